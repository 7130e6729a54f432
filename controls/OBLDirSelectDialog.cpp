/*
 * A modal folder picker that can also act as a file-search dialog, with a path edit above a
 * directory tree, a column of name, extension and option filters, and OK, Cancel and Filter
 * buttons. Execute builds the Qt form on first use, loads it in FormShown, runs it modally and
 * then drops it, so each call starts from a freshly built form. Every control's change goes
 * through Changed, which copies the control's value into the public fields. The path edit and the
 * tree keep each other in step through MoveTreeToEdit and TreeSelectionChanged. While one of them
 * writes into the other, pathHandlersOn_ is switched off so the echo is not handled. The Spr
 * subclass loads the captions from the global text table.
 */
#include "controls/OBLDirSelectDialog.h"

#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "controls/DirTreeView.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLControlArranger.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OptionsPanel.h"
#include "controls/RawPanel.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace ombrix {

namespace {

// Uses toStdString, so the result is UTF-8.
std::string S(const QString &text) { return text.toStdString(); }

// Width of the options column; the Filter button widens the form by as much.
constexpr int kOptionsColumnWidth = 200;

// Enter in the path edit moves the tree and goes no further (not to OK).
class TEnterKeyFilter : public QObject {
public:
  // The filter is parented to the watched edit, so Qt frees it together with the edit.
  TEnterKeyFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
  // Returning true consumes Return and Enter, so the dialog never receives those keys. All other
  // events pass on unchanged.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        onEnter_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onEnter_;
};

} // namespace

// File-search dialogs start with the filter column collapsed, and the Filter button opens it.
// Plain folder pickers get dsfoNone, and BuildForm then never shows the column.
TDirSelectDialog::TDirSelectDialog(bool fileSearchDialog)
    : FileSearchDialog(fileSearchDialog), FilterOptions(fileSearchDialog ? dsfoCollapsible : dsfoNone) {
  StrCaption = fileSearchDialog ? "Add Files from Folder" : "Select Directory";
}

// Once Execute has returned, form_ is null and this delete does nothing.
TDirSelectDialog::~TDirSelectDialog() { delete form_.data(); }

bool TDirSelectDialog::Execute() {
  // Each finished Execute has already dropped its form, so every run builds a new one here.
  if (!form_) BuildForm();
  FormShown();
  // exec blocks in a local event loop until OK (accept), Cancel or the close box (reject) ends it.
  const bool ok = form_->exec() == QDialog::Accepted;
  // The window frees itself on closing; the next Execute builds a new one.
  if (form_) form_->deleteLater();
  form_ = nullptr;
  pathEdit_ = nullptr;
  tree_ = nullptr;
  searchSubDirsTop_ = searchSubDirsOption_ = matchCase_ = regEx_ = hidden_ = textOnly_ = nullptr;
  optionsColumn_ = nullptr;
  nameEdit_ = extensionEdit_ = nullptr;
  extensionGrid_ = nullptr;
  okButton_ = cancelButton_ = filterButton_ = nullptr;
  return ok;
}

QLabel *TDirSelectDialog::AddHeading(const std::string &text, bool first) {
  QLabel *label = NewHeadingLabel(text, optionsColumn_);
  auto *layout = static_cast<QVBoxLayout *>(optionsColumn_->layout());
  // A heading after the first gets extra space of 15 less the column's spacing. BuildForm sets
  // that spacing to 5, so 10 pixels are added.
  if (!first) layout->addSpacing(15 - layout->spacing());
  layout->addWidget(label);
  return label;
}

void TDirSelectDialog::BuildForm() {
  // The dialog has no parent window, and its flags give it a title bar, a system menu and a close
  // box.
  form_ = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowCloseButtonHint);
  QDialog *form = form_;
  form->setLayoutDirection(BiDiMode);
  form->resize(400, 550);
  form->setMinimumSize(400, 350);
  auto *formLayout = new QVBoxLayout(form);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(0);

  // Top: the path edit and the first "Search Subfolders" box.
  auto *topPanel = new TRawPanel(form);
  auto *topLayout = new QVBoxLayout(topPanel);
  topLayout->setContentsMargins(10, 10, 10, 0);
  topLayout->setSpacing(6);
  // FormShown sets this text again with the path handlers off.
  pathEdit_ = new QLineEdit(ToQ(selectedDir_), topPanel);
  topLayout->addWidget(pathEdit_);
  // This box and searchSubDirsOption_ both show SearchSubDirs, and at most one of them is visible
  // at a time.
  searchSubDirsTop_ = new TCheckBoxML(StrSearchSubDirs, topPanel);
  searchSubDirsTop_->setChecked(SearchSubDirs);
  topLayout->addWidget(searchSubDirsTop_);
  formLayout->addWidget(topPanel);

  // Middle: the tree and the options column (the layout mirrors it).
  auto *middlePanel = new TRawPanel(form);
  auto *middleLayout = new QHBoxLayout(middlePanel);
  middleLayout->setContentsMargins(0, 10, 0, 0);
  middleLayout->setSpacing(0);
  auto *treePanel = new TRawPanel(middlePanel);
  auto *treeLayout = new QVBoxLayout(treePanel);
  treeLayout->setContentsMargins(10, 0, 10, 0);
  tree_ = new TDirTreeView(treePanel);
  tree_->SetMultiSelect(MultiSelect);
  if (TreeIconSource) tree_->SetIconSource(TreeIconSource);
  if (TreeFolderIconSource) tree_->SetFolderIconSource(TreeFolderIconSource);
  treeLayout->addWidget(tree_);
  // Stretch 1 gives the tree all the width the options column does not take.
  middleLayout->addWidget(treePanel, 1);

  optionsColumn_ = new TRawPanel(middlePanel);
  optionsColumn_->setFixedWidth(kOptionsColumnWidth);
  // setFixedWidth set both limits to 200, and this lowers the minimum again, so the column may
  // range from 100 to 200 pixels.
  optionsColumn_->setMinimumWidth(100);
  auto *column = new QVBoxLayout(optionsColumn_);
  column->setContentsMargins(10, 0, 10, 0);
  column->setSpacing(5);
  AddHeading(StrName, true);
  nameEdit_ = new QLineEdit(ToQ(FilterNameStr), optionsColumn_);
  column->addWidget(nameEdit_);
  matchCase_ = new TCheckBoxML(StrMatchCase, optionsColumn_);
  matchCase_->setChecked(FilterNameMatchCase);
  column->addWidget(matchCase_);
  regEx_ = new TCheckBoxML(StrInterpretAsRegex, optionsColumn_);
  regEx_->setChecked(FilterNameIsRegEx);
  column->addWidget(regEx_);
  // Exactly one of extensionGrid_ and extensionEdit_ is created and the other stays null. Changed
  // and the connections below depend on that.
  if (!FilterExtensionGeneral.empty()) {
    AddHeading(StrFormat, false);
    extensionGrid_ = new TOptionsPanel(optionsColumn_);
    extensionGrid_->SetColumns(3);
    extensionGrid_->SetOptions(FilterExtensionCurrent, FilterExtensionGeneral);
    column->addWidget(extensionGrid_);
  } else {
    AddHeading(StrExtension, false);
    extensionEdit_ = new QLineEdit(ToQ(FilterExtensionCurrent), optionsColumn_);
    extensionEdit_->setToolTip(ToQ(StrFilterDesMultiCommaSemicolon));
    column->addWidget(extensionEdit_);
  }
  AddHeading(StrOptionen, false);
  searchSubDirsOption_ = new TCheckBoxML(StrSearchSubDirs, optionsColumn_);
  searchSubDirsOption_->setChecked(SearchSubDirs);
  column->addWidget(searchSubDirsOption_);
  hidden_ = new TCheckBoxML(StrIncludeHiddenFilesAndFolders, optionsColumn_);
  hidden_->setChecked(AddHiddenFiles);
  column->addWidget(hidden_);
  textOnly_ = new TCheckBoxML(StrOnlyTextFiles, optionsColumn_);
  textOnly_->setChecked(AddOnlyTextFiles);
  // The box always exists but is hidden unless ShowOptionOnlyTextFiles is set, so Changed can
  // handle it like the other boxes.
  textOnly_->setVisible(ShowOptionOnlyTextFiles);
  column->addWidget(textOnly_);
  column->addStretch(1);
  middleLayout->addWidget(optionsColumn_);
  formLayout->addWidget(middlePanel, 1);

  // Bottom: OK and Cancel from the leading edge, Filter at the trailing one.
  auto *bottomPanel = new TRawPanel(form);
  auto *bottomLayout = new QHBoxLayout(bottomPanel);
  bottomLayout->setContentsMargins(10, 10, 10, 10);
  bottomLayout->setSpacing(12);
  okButton_ = new QPushButton(bottomPanel);
  cancelButton_ = new QPushButton(bottomPanel);
  filterButton_ = new QPushButton(bottomPanel);
  // Turning autoDefault off keeps a focused button from becoming the default button that Return
  // would press.
  for (QPushButton *button : {okButton_, cancelButton_, filterButton_}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
  }
  bottomLayout->addWidget(okButton_);
  bottomLayout->addWidget(cancelButton_);
  bottomLayout->addStretch(1);
  bottomLayout->addWidget(filterButton_);
  filterButton_->setVisible(FileSearchDialog);
  formLayout->addWidget(bottomPanel);
  QObject::connect(okButton_, &QPushButton::clicked, form, &QDialog::accept);
  QObject::connect(cancelButton_, &QPushButton::clicked, form, &QDialog::reject);
  QObject::connect(filterButton_, &QPushButton::clicked, form, [this] { ShowFilterColumn(); });

  // With file search and dsfoCollapsible, the column is hidden while the top box and the Filter
  // button show. With dsfoVisible, the column shows and the top box hides. A plain picker shows
  // none of the three.
  const bool column_shown = FileSearchDialog && FilterOptions == dsfoVisible;
  searchSubDirsTop_->setVisible(FileSearchDialog && !column_shown);
  optionsColumn_->setVisible(column_shown);

  // One change handler for every control; the sender tells which.
  auto changed = [this](QObject *sender) { return [this, sender] { Changed(sender); }; };
  QObject::connect(nameEdit_, &QLineEdit::textChanged, form, changed(nameEdit_));
  if (extensionEdit_) QObject::connect(extensionEdit_, &QLineEdit::textChanged, form, changed(extensionEdit_));
  for (TCheckBoxML *box : {searchSubDirsTop_, searchSubDirsOption_, matchCase_, regEx_, hidden_, textOnly_})
    QObject::connect(box, &QAbstractButton::toggled, form, changed(box));
  if (extensionGrid_) extensionGrid_->OnChange = [this](TOptionsPanel *grid) { Changed(grid); };
  // The path handlers are gated by pathHandlersOn_, which lets code write into the edit or the
  // tree without running them.
  pathEdit_->installEventFilter(new TEnterKeyFilter(pathEdit_, [this] {
    if (pathHandlersOn_) MoveTreeToEdit();
  }));
  QObject::connect(pathEdit_, &QLineEdit::textChanged, form, [this] {
    if (pathHandlersOn_) Changed(pathEdit_);
  });
  tree_->OnSelectionChanged = [this] {
    if (pathHandlersOn_) TreeSelectionChanged();
  };
}

void TDirSelectDialog::AttachPathHandlers(bool attach) { pathHandlersOn_ = attach; }

void TDirSelectDialog::FormShown() {
  // The handlers stay off while the tree is filled and both views are set to selectedDir_.
  // Otherwise each view would feed back into the other and into selectedDirs_.
  AttachPathHandlers(false);
  tree_->FillRoot();
  tree_->SetPath(selectedDir_);
  pathEdit_->setText(ToQ(selectedDir_));
  // The selection starts as the single preset folder, even in multi-select mode.
  selectedDirs_ = {selectedDir_};
  AttachPathHandlers(true);

  form_->setWindowTitle(ToQ(StrCaption));
  searchSubDirsTop_->SetCaption(StrSearchSubDirs);
  searchSubDirsOption_->SetCaption(StrSearchSubDirs);
  hidden_->SetCaption(StrIncludeHiddenFilesAndFolders);
  okButton_->setText(ToQ(StrOk));
  cancelButton_->setText(ToQ(StrCancel));
  filterButton_->setText(ToQ(StrFilter + "..."));
  TControlArranger arranger;
  // Each button's minimum is pinned to the width AutoWidth gave it, so the layout cannot squeeze
  // the caption.
  arranger.AutoWidth(okButton_);
  arranger.AutoWidth(cancelButton_);
  for (QPushButton *button : {okButton_, cancelButton_}) button->setMinimumWidth(button->width());
  pathEdit_->setFocus();
}

void TDirSelectDialog::Changed(QObject *sender) {
  if (sender == pathEdit_) {
    const std::string text = S(pathEdit_->text());
    // The tree moves only when the text differs from its path. The text is then read again, and
    // that fresh text decides the selection.
    if (text != tree_->Path()) MoveTreeToEdit();
    const std::string now = S(pathEdit_->text());
    // Suppose the separator is ';' and the split yields "a", " " and "b". The blank part is
    // dropped, the others are kept untrimmed, and selectedDirs_ becomes {"a", "b"}.
    if (MultiSelect && now.find(MultiSelectSeparator) != std::string::npos) {
      TStrArray parts;
      ExplodeCharSetEx(parts, now, false, false, false, TByteSet(std::string(1, MultiSelectSeparator)));
      selectedDirs_.clear();
      for (const std::string &part : parts)
        if (!Trim(part).empty()) selectedDirs_.push_back(part);
      // If every part is blank, the selection is empty and selectedDir_ is the empty string.
      selectedDir_ = selectedDirs_.empty() ? std::string() : selectedDirs_.front();
    } else {
      selectedDir_ = now;
      selectedDirs_ = {now};
    }
  } else if (sender == nameEdit_) {
    FilterNameStr = S(nameEdit_->text());
  } else if (sender == extensionEdit_) {
    FilterExtensionCurrent = S(extensionEdit_->text());
  } else if (sender == searchSubDirsTop_ || sender == searchSubDirsOption_) {
    SearchSubDirs = static_cast<TCheckBoxML *>(sender)->isChecked();
    // Keep the twin equal without firing its handler.
    SetCheckedWithoutEvents(sender == searchSubDirsTop_ ? searchSubDirsOption_ : searchSubDirsTop_, SearchSubDirs);
  } else if (sender == matchCase_) {
    FilterNameMatchCase = matchCase_->isChecked();
  } else if (sender == regEx_) {
    FilterNameIsRegEx = regEx_->isChecked();
  } else if (sender == hidden_) {
    AddHiddenFiles = hidden_->isChecked();
  } else if (sender == textOnly_) {
    AddOnlyTextFiles = textOnly_->isChecked();
  } else if (sender == extensionGrid_) {
    // The grid's checked options, joined by commas, become the extension filter.
    FilterExtensionCurrent = extensionGrid_->GetCheckedOptions(",");
  }
}

void TDirSelectDialog::MoveTreeToEdit() {
  const std::string text = S(pathEdit_->text());
  // The handlers are off only while the selection is cleared, so the cleared selection is not
  // written into the edit. During SetPath they are on, and TreeSelectionChanged returns early
  // while the edit has focus or already shows the value.
  pathHandlersOn_ = false;
  tree_->clearSelection();
  pathHandlersOn_ = true;
  if (MultiSelect && text.find(MultiSelectSeparator) != std::string::npos) {
    TStrArray parts;
    ExplodeCharSetEx(parts, text, false, false, false, TByteSet(std::string(1, MultiSelectSeparator)));
    // SetPath is called once for each part, in order.
    for (const std::string &part : parts) tree_->SetPath(part);
  } else {
    tree_->SetPath(text + "/");
  }
}

void TDirSelectDialog::TreeSelectionChanged() {
  // In multi-select mode the tree's paths are joined by MultiSelectSeparator, so two selected
  // folders give "first", separator, "second".
  const std::string value = MultiSelect ? Implode(tree_->Paths(), std::string(1, MultiSelectSeparator)) : tree_->Path();
  // While the edit has focus the user's typing is left alone. This also ends the echo of a tree
  // move that MoveTreeToEdit started.
  if (S(pathEdit_->text()) == value || pathEdit_->hasFocus()) return;
  pathHandlersOn_ = false;
  pathEdit_->setText(ToQ(value));
  pathHandlersOn_ = true;
  // selectedDir_ takes the tree's single Path even in multi-select mode, while selectedDirs_ takes
  // every selected path.
  selectedDir_ = tree_->Path();
  selectedDirs_ = MultiSelect ? tree_->Paths() : TStrArray{tree_->Path()};
}

void TDirSelectDialog::ShowFilterColumn() {
  // The form grows by the column's width so the tree keeps its own width; for example, 400 pixels
  // become 600.
  form_->resize(form_->width() + kOptionsColumnWidth, form_->height());
  searchSubDirsTop_->hide();
  optionsColumn_->show();
  filterButton_->hide();
}

TDirSelectDialogSpr::TDirSelectDialogSpr(bool fileSearchDialog) : TDirSelectDialog(fileSearchDialog) {
  // The strings are filled before any form exists, so BuildForm and FormShown already use the
  // translated texts.
  SetLanguage();
}

void TDirSelectDialogSpr::SetLanguage() {
  // With an empty table, every caption keeps the value it already had, such as StrCaption from the
  // base constructor.
  if (TextTable.IsEmpty()) return;
  // The caption depends on the mode, as in the base constructor.
  StrCaption = TextTable[FileSearchDialog ? txAddFilesFromFolder : txSelectDirectory];
  StrOk = TextTable[txOK];
  StrCancel = TextTable[txCancel];
  StrSearchSubDirs = TextTable[txSearchSubfolders];
  StrExtension = TextTable[txExtension];
  StrFilterDesMultiCommaSemicolon = TextTable[txMultipleTermsCanBeSeparatedBy];
  StrIncludeHiddenFilesAndFolders = TextTable[txIncludeHiddenFilesAndFolders];
  StrInterpretAsRegex = TextTable[txInterpretAsRegularExpression];
  StrName = TextTable[txName];
  StrOptionen = TextTable[txOptions];
  StrFilter = TextTable[txFilter];
  StrFormat = TextTable[txFormat];
  StrMatchCase = TextTable[txMatchCase];
}

} // namespace ombrix
