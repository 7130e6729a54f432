/*
 * Builds the filter options window from the inherited and own fields, runs it modally and writes
 * every control's state back into the fields. Build creates form_ with two tabs and an OK/Cancel
 * row; Execute builds it on its first call, moves the focus to OK and runs exec. The finished
 * signal runs ReadBack, so the fields follow the controls after OK, Cancel, Escape or the close
 * box alike. form_ has no parent and is deleted by the destructor, taking its child controls with
 * it.
 */
#include "filelist/OBLFileFilterOptionsDialog.h"

#include "base/OBLBasicStrings.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/OptionsPanel.h"
#include "controls/RawPanel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ombrix {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

// Characters below code 33 (blanks, tabs, control characters).
const TByteSet &BelowCode33() {
  // Built once, on first use, from the 33 codes 0 to 32.
  static const TByteSet set = [] {
    std::string chars;
    for (int c = 0; c < 33; ++c) chars.push_back(char(c));
    return TByteSet(chars);
  }();
  return set;
}

// Spacing of a page control: left 10, right 10, bottom 5, top by its kind.
QWidget *Spaced(QWidget *control, int top, int right = 10) {
  control->setContentsMargins(0, 0, 0, 0);
  // The holder gets the control's parent; addWidget then moves the control into the holder, whose
  // margins do the spacing.
  auto *holder = new QWidget(control->parentWidget());
  auto *layout = new QVBoxLayout(holder);
  layout->setContentsMargins(10, top, right, 5);
  layout->addWidget(control);
  return holder;
}

// A panel whose radio buttons form one group, spaced as the page controls.
QWidget *RadioPanel(QWidget *page) {
  // Callers add their radio buttons to this panel's layout, with 5 pixels between them.
  auto *panel = new TRawPanel(page);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(10, 0, 10, 5);
  layout->setSpacing(5);
  return panel;
}

} // namespace

// Nothing is built here; the window appears on the first Execute.
TFileFilterOptionsDialog::TFileFilterOptionsDialog() = default;

// form_ is still null if Execute never ran, and deleting null does nothing.
TFileFilterOptionsDialog::~TFileFilterOptionsDialog() { delete form_; }

QLabel *TFileFilterOptionsDialog::AddHeading(QVBoxLayout *page, const std::string &text, bool first) {
  QLabel *label = NewHeadingLabel(text, page->parentWidget());
  // The first heading of a page sits 10 pixels below the top, later ones 15 below the control
  // above.
  page->addWidget(Spaced(label, first ? 10 : 15));
  return label;
}

void TFileFilterOptionsDialog::Build() {
  // No parent: a top-level window owned by this object, not by any other widget.
  form_ = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowCloseButtonHint);
  // BidiMode is read only here; changing it after the first Execute does not affect the existing
  // window.
  form_->setLayoutDirection(BidiMode);
  form_->resize(400, 450);
  form_->setMinimumSize(250, 350);
  form_->setWindowTitle(Q(StrCaption));
  auto *formLayout = new QVBoxLayout(form_);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(0);

  pages_ = new QTabWidget(form_);
  auto *pagesHolder = new QWidget(form_);
  auto *pagesLayout = new QVBoxLayout(pagesHolder);
  pagesLayout->setContentsMargins(10, 10, 10, 0);
  pagesLayout->addWidget(pages_);
  formLayout->addWidget(pagesHolder, 1);

  // First page: the filters and the adding options.
  auto *first = new QWidget;
  auto *firstLayout = new QVBoxLayout(first);
  firstLayout->setContentsMargins(0, 0, 0, 0);
  firstLayout->setSpacing(0);
  AddHeading(firstLayout, StrName, true);
  nameEdit_ = new QLineEdit(Q(FilterNameStr), first);
  firstLayout->addWidget(Spaced(nameEdit_, 0));
  matchCase_ = new TCheckBoxML(StrMatchCase, first);
  matchCase_->setChecked(FilterNameMatchCase);
  firstLayout->addWidget(Spaced(matchCase_, 0));
  regEx_ = new TCheckBoxML(StrInterpretAsRegex, first);
  regEx_->setChecked(FilterNameIsRegEx);
  firstLayout->addWidget(Spaced(regEx_, 0));
  // Exactly one of extensionGrid_ and extensionEdit_ is created, which ReadBack relies on: a
  // four-column grid of choices when general extensions are given, otherwise a free-text edit.
  if (!FilterExtensionGeneral.empty()) {
    AddHeading(firstLayout, StrFormat, false);
    extensionGrid_ = new TOptionsPanel(first);
    extensionGrid_->SetColumns(4);
    extensionGrid_->SetOptions(FilterExtensionCurrent, FilterExtensionGeneral);
    // The grid gets no right margin, unlike the other controls.
    firstLayout->addWidget(Spaced(extensionGrid_, 0, 0));
  } else {
    AddHeading(firstLayout, StrExtension, false);
    extensionEdit_ = new QLineEdit(Q(FilterExtensionCurrent), first);
    extensionEdit_->setToolTip(Q(StrFilterDesMultiCommaSemicolon));
    firstLayout->addWidget(Spaced(extensionEdit_, 0));
  }
  AddHeading(firstLayout, StrOptionen, false);
  subDirs_ = new TCheckBoxML(StrSearchSubDirs, first);
  subDirs_->setChecked(SearchSubDirs);
  firstLayout->addWidget(Spaced(subDirs_, 0));
  hidden_ = new TCheckBoxML(StrIncludeHiddenFilesAndFolders, first);
  hidden_->setChecked(AddHiddenFiles);
  firstLayout->addWidget(Spaced(hidden_, 0));
  textOnly_ = new TCheckBoxML(StrOnlyTextFiles, first);
  textOnly_->setChecked(AddOnlyTextFiles);
  QWidget *textOnlyHolder = Spaced(textOnly_, 0);
  // When hidden, the box is still built and read back, so AddOnlyTextFiles keeps the value it came
  // in with.
  textOnlyHolder->setVisible(ShowOptionOnlyTextFiles);
  firstLayout->addWidget(textOnlyHolder);
  firstLayout->addStretch(1);
  pages_->addTab(first, Q(StrCaption));

  // Second page: where the filters apply, and the update after a change.
  auto *second = new QWidget;
  auto *secondLayout = new QVBoxLayout(second);
  secondLayout->setContentsMargins(0, 0, 0, 0);
  secondLayout->setSpacing(0);
  AddHeading(secondLayout, StrApplicationApply, true);
  // Radio buttons stay direct children of their panel: that is their group.
  auto *applyPanel = RadioPanel(second);
  folderSearchOnly_ = new TRadioButtonML(StrApplyFilterOnlyForFolderSearch, applyPanel);
  singleFilesToo_ = new TRadioButtonML(StrApplyFilterAlsoForSingleFiles, applyPanel);
  // Exactly one of the two is checked, whatever the field holds.
  folderSearchOnly_->setChecked(!ApplyFilterForSingleFiles);
  singleFilesToo_->setChecked(ApplyFilterForSingleFiles);
  applyPanel->layout()->addWidget(folderSearchOnly_);
  applyPanel->layout()->addWidget(singleFilesToo_);
  secondLayout->addWidget(applyPanel);
  AddHeading(secondLayout, StrUpdateN, false);
  auto *updateLabel = new QLabel(Q(StrUpdateFileListAfterFilterChange), second);
  updateLabel->setWordWrap(true);
  secondLayout->addWidget(Spaced(updateLabel, 0));
  // A panel of their own makes these three a group apart from the two above.
  auto *updatePanel = RadioPanel(second);
  always_ = new TRadioButtonML(StrAlways, updatePanel);
  never_ = new TRadioButtonML(StrNever, updatePanel);
  ask_ = new TRadioButtonML(StrAsk, updatePanel);
  // A value other than these three checks none of them; ReadBack then stores anaOptAsk.
  always_->setChecked(UpdateFileListAfterFilterChange == anaOptAlways);
  never_->setChecked(UpdateFileListAfterFilterChange == anaOptNever);
  ask_->setChecked(UpdateFileListAfterFilterChange == anaOptAsk);
  for (TRadioButtonML *radio : {always_, never_, ask_}) updatePanel->layout()->addWidget(radio);
  secondLayout->addWidget(updatePanel);
  secondLayout->addStretch(1);
  pages_->addTab(second, Q(StrSettings));

  // Bottom: OK left of Cancel (mirrored right-to-left by the layout).
  auto *bottom = new TRawPanel(form_);
  auto *bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(10, 10, 10, 10);
  bottomLayout->setSpacing(12);
  cancelButton_ = new QPushButton(Q(StrCancel), bottom);
  // Cancel is created first, but the layout order below puts OK on the left.
  okButton_ = new QPushButton(Q(StrOk), bottom);
  okButton_->setDefault(true);
  for (QPushButton *button : {okButton_, cancelButton_}) button->setMinimumWidth(75);
  bottomLayout->addWidget(okButton_);
  bottomLayout->addWidget(cancelButton_);
  bottomLayout->addStretch(1);
  formLayout->addWidget(bottom);
  // mrOk and mrCancel become exec's return value, 1 and 2 per the header.
  QObject::connect(okButton_, &QPushButton::clicked, form_, [this] { form_->done(mrOk); });
  QObject::connect(cancelButton_, &QPushButton::clicked, form_, [this] { form_->done(mrCancel); });
  // finished follows every close, including Escape and the close box, so ReadBack always runs
  // before exec returns.
  QObject::connect(form_, &QDialog::finished, form_, [this] { ReadBack(); });
}

int32_t TFileFilterOptionsDialog::Execute() {
  if (!form_) Build();
  // The zero-delay timer fires once exec's event loop is running, so the focus lands on the shown
  // window; the button is the timer's context.
  QTimer::singleShot(0, okButton_, [button = okButton_] { button->setFocus(); });
  const int result = form_->exec();
  // Closed by the window manager or Escape: QDialog's 0, never OK.
  return result;
}

// The extension grid's checked options are joined with commas; the edit's text goes through
// TrimCharSet with the blank and control-character set.
void TFileFilterOptionsDialog::ReadBack() {
  if (extensionGrid_)
    FilterExtensionCurrent = extensionGrid_->GetCheckedOptions(",");
  else
    FilterExtensionCurrent = TrimCharSet(extensionEdit_->text().toStdString(), BelowCode33());
  SearchSubDirs = subDirs_->isChecked();
  AddHiddenFiles = hidden_->isChecked();
  AddOnlyTextFiles = textOnly_->isChecked();
  ApplyFilterForSingleFiles = singleFilesToo_->isChecked();
  // The name filter is stored as typed, without trimming.
  FilterNameStr = nameEdit_->text().toStdString();
  FilterNameMatchCase = matchCase_->isChecked();
  FilterNameIsRegEx = regEx_->isChecked();
  // When neither Always nor Never is checked, Ask is stored.
  if (always_->isChecked())
    UpdateFileListAfterFilterChange = anaOptAlways;
  else if (never_->isChecked())
    UpdateFileListAfterFilterChange = anaOptNever;
  else
    UpdateFileListAfterFilterChange = anaOptAsk;
}

} // namespace ombrix
