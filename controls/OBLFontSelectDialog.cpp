/*
 * A modal font chooser whose window is built anew at each Execute: a name edit whose text becomes
 * InitialFont, a font list that asks for each row, and a filter column the Advanced button
 * reveals. The list gets its rows from ListData, which reads the TFontManager. The filter edit and
 * check boxes push their state into the manager, then reset the list's count. The manager is
 * loaded with the system families once, in the constructor, and outlives every window.
 */
#include "controls/OBLFontSelectDialog.h"

#include "base/OBLBasicStrings.h"
#include "controls/FontListBox.h"
#include "controls/OBLControlArranger.h"
#include "controls/OBLControlHelpers.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ombrix {

namespace {

constexpr int kFormWidth = 400, kFormHeight = 550;
constexpr int kFormMinWidth = 350, kFormMinHeight = 470;
constexpr int kColumnWidth = 200;
constexpr int kButtonMinWidth = 75;
constexpr int32_t kListFontSize = 16;
// Placeholder in the example text; each row replaces every occurrence with that row's font name.
const std::string kNameToken = "%name%";

} // namespace

// Loads the installed families once, so families installed later do not appear in this object's
// list.
TFontSelectDialog::TFontSelectDialog(bool advanced)
    : advanced_(advanced), fontManager_(std::make_unique<TFontManager>()) {
  fontManager_->LoadSystemFonts();
}

TFontSelectDialog::~TFontSelectDialog() {
  // Deletes a window still open; the QPointer reads null once it has been deleted.
  delete form_.data();
  fontManager_.reset();
}

QDialog *TFontSelectDialog::Form() const { return form_.data(); }

// FormClose deletes the window, so each call builds a new one; InitialFont is written back even
// when the user cancels.
bool TFontSelectDialog::Execute() {
  if (!form_) BuildForm();
  FormShow();
  const int result = form_->exec();
  FormClose();
  return result == QDialog::Accepted;
}

void TFontSelectDialog::BuildForm() {
  auto *form = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form_ = form;
  form->setLayoutDirection(BiDiMode);
  form->resize(kFormWidth, kFormHeight);
  form->setMinimumSize(kFormMinWidth, kFormMinHeight);
  // Centres by the starting size, not by the window's final frame.
  if (QScreen *screen = QApplication::primaryScreen())
    form->move(screen->availableGeometry().center() - QPoint(kFormWidth / 2, kFormHeight / 2));

  auto *outer = new QVBoxLayout(form);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Top: the font name edit, whose text is the result.
  auto *top = new QVBoxLayout;
  top->setContentsMargins(10, 10, 10, 3);
  fontNameEdit_ = new QLineEdit(ToQ(InitialFont), form);
  fontNameEdit_->setObjectName("FontNameEdit");
  top->addWidget(fontNameEdit_);
  outer->addLayout(top);

  // Middle: the list, and the filter column beside it.
  auto *middle = new QHBoxLayout;
  middle->setContentsMargins(0, 7, 0, 0);
  middle->setSpacing(0);
  auto *listPanel = new QHBoxLayout;
  listPanel->setContentsMargins(10, 0, 10, 0);
  list_ = new TFontListBox(form);
  list_->setObjectName("FontList");
  // The list holds no strings: it knows only a count and asks ListData for each row.
  list_->OwnerData = true;
  list_->SetShowFont(true);
  list_->SetShowSubTitle(true);
  list_->SetFontSize(kListFontSize);
  list_->OnData = [this](TFontListBox *, std::string &fontName, std::string &textFont, std::string &textSubTitle,
                         int32_t &fontStyles, int32_t index) {
    ListData(fontName, textFont, textSubTitle, fontStyles, index);
  };
  list_->OnSelectFont = [this](TFontListBox *, const std::string &fontName) { ListSelectFont(fontName); };
  // This equals StyleFontCountVisible while the manager has only its one default style.
  list_->SetCount(fontManager_->FontCountVisible());
  listPanel->addWidget(list_);
  middle->addLayout(listPanel, 1);

  filterColumn_ = new QWidget(form);
  filterColumn_->setObjectName("FilterColumn");
  auto *column = new QVBoxLayout(filterColumn_);
  column->setContentsMargins(10, 0, 10, 0);
  column->setSpacing(0);
  bool firstLabel = true;
  // Each control gets 5 pixels beneath it, and every heading but the first gets 15 more above it.
  auto addControl = [column](QWidget *control) {
    column->addWidget(control);
    column->addSpacing(5);
  };
  auto addLabel = [&](const std::string &caption) {
    if (!firstLabel) column->addSpacing(15);
    firstLabel = false;
    addControl(NewHeadingLabel(caption, filterColumn_));
  };
  auto addCheckBox = [&](const std::string &caption, const char *name) {
    auto *box = new QCheckBox(ToQ(caption), filterColumn_);
    box->setObjectName(name);
    // All boxes start checked, matching the manager's show flags as its constructor leaves them;
    // each toggle reads all eight boxes again.
    box->setChecked(true);
    QObject::connect(box, &QCheckBox::toggled, form, [this] { CheckBoxChange(); });
    addControl(box);
    return box;
  };
  addLabel(StrExampleText);
  exampleEdit_ = new QLineEdit(ToQ(kNameToken), filterColumn_);
  exampleEdit_->setObjectName("ExampleEdit");
  addControl(exampleEdit_);
  addLabel(StrFilter);
  filterEdit_ = new QLineEdit(ToQ(FilterNameStr), filterColumn_);
  filterEdit_->setObjectName("FilterEdit");
  filterEdit_->setToolTip(ToQ(StrFilterDesMultiCommaSemicolon));
  addControl(filterEdit_);
  addLabel(StrType);
  serif_ = addCheckBox(StrSerif, "Serif");
  sansSerif_ = addCheckBox(StrSansSerif, "SansSerif");
  others_ = addCheckBox(StrOthers, "Others");
  addLabel(StrCharacterWidth);
  fixedWidth_ = addCheckBox(StrFixedWidth, "FixedWidth");
  variableWidth_ = addCheckBox(StrVariableWidth, "VariableWidth");
  addLabel(StrLineWeight);
  thin_ = addCheckBox(StrThin, "Thin");
  average_ = addCheckBox(StrAverage, "Average");
  thick_ = addCheckBox(StrThick, "Thick");
  column->addStretch(1);
  // Fixed at kColumnWidth so that AdvancedClick, which widens the window by the same amount,
  // leaves the list's width unchanged.
  filterColumn_->setMinimumWidth(kColumnWidth);
  filterColumn_->setMaximumWidth(kColumnWidth);
  filterColumn_->hide();
  middle->addWidget(filterColumn_);
  outer->addLayout(middle, 1);

  // The example text changes only how rows are painted, not how many there are, so a repaint is
  // enough.
  QObject::connect(exampleEdit_, &QLineEdit::textChanged, form, [this] { list_->viewport()->update(); });
  QObject::connect(filterEdit_, &QLineEdit::textChanged, form, [this] { FilterChange(); });

  // Bottom: OK and Cancel at the left, the advanced button at the right.
  auto *bottom = new QHBoxLayout;
  bottom->setContentsMargins(10, 10, 10, 10);
  bottom->setSpacing(0);
  okButton_ = new QPushButton(form);
  okButton_->setObjectName("OkButton");
  // OK is the default, and the buttons have auto-default off, so Enter accepts whichever button
  // has focus.
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton(form);
  cancelButton_->setObjectName("CancelButton");
  advancedButton_ = new QPushButton(form);
  advancedButton_->setObjectName("AdvancedButton");
  for (QPushButton *button : {okButton_, cancelButton_, advancedButton_}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(kButtonMinWidth);
  }
  bottom->addWidget(okButton_);
  bottom->addSpacing(12);
  bottom->addWidget(cancelButton_);
  bottom->addStretch(1);
  bottom->addWidget(advancedButton_);
  // Without the advanced flag there is no way to open the filter column.
  advancedButton_->setVisible(advanced_);
  outer->addLayout(bottom);

  QObject::connect(okButton_, &QPushButton::clicked, form, &QDialog::accept);
  QObject::connect(cancelButton_, &QPushButton::clicked, form, &QDialog::reject);
  QObject::connect(advancedButton_, &QPushButton::clicked, form, [this] { AdvancedClick(); });
}

// Captions are set here rather than in BuildForm, so Str fields changed before Execute take
// effect.
void TFontSelectDialog::FormShow() {
  form_->setWindowTitle(ToQ(StrCaption));
  okButton_->setText(ToQ(StrOk));
  cancelButton_->setText(ToQ(StrCancel));
  advancedButton_->setText(ToQ(StrAdvanced + "..."));
  TControlArranger arranger;
  arranger.AutoWidth(okButton_);
  arranger.AutoWidth(cancelButton_);
  // Pins each button at the width AutoWidth gave it, so the layout cannot shrink it below its
  // caption.
  for (QPushButton *button : {okButton_, cancelButton_}) button->setMinimumWidth(button->width());
  fontNameEdit_->setFocus();
}

// The edit is read before the window is deleted; the child widget pointers point at deleted
// widgets until the next BuildForm.
void TFontSelectDialog::FormClose() {
  InitialFont = fontNameEdit_->text().toStdString();
  delete form_.data();
  form_ = nullptr;
}

// index is a place in the visible list; outside it GetVisibleFont gives an empty record, so the
// row gets empty names and style 0.
void TFontSelectDialog::ListData(std::string &fontName, std::string &textFont, std::string &textSubTitle,
                                 int32_t &fontStyles, int32_t index) {
  const TFMFontRec font = fontManager_->GetVisibleFont(index);
  fontName = font.Name;
  fontStyles = font.FontStyles;
  textFont = StrReplaceAll(exampleEdit_->text().toStdString(), kNameToken, font.Name);
  textSubTitle = font.Name;
}

// Picking in the list does not overwrite what the user is typing in the name edit.
void TFontSelectDialog::ListSelectFont(const std::string &fontName) {
  if (!fontNameEdit_->hasFocus()) fontNameEdit_->setText(ToQ(fontName));
}

void TFontSelectDialog::CheckBoxChange() {
  fontManager_->SetShowFlags(serif_->isChecked(), sansSerif_->isChecked(), others_->isChecked(),
                             thin_->isChecked(), average_->isChecked(), thick_->isChecked(),
                             fixedWidth_->isChecked(), variableWidth_->isChecked());
  // The list only resets on a new count; another set of the same size must
  // not keep the names and heights of the fonts it showed before.
  list_->SetCount(0);
  list_->SetCount(fontManager_->StyleFontCountVisible());
}

// Resets the count the same way as CheckBoxChange, since a new filter can give a list of the same
// length.
void TFontSelectDialog::FilterChange() {
  fontManager_->SetFilter(filterEdit_->text().toStdString());
  list_->SetCount(0);
  list_->SetCount(fontManager_->StyleFontCountVisible());
}

// Widens the window by the column's width; hiding the button keeps the column from being added
// twice.
void TFontSelectDialog::AdvancedClick() {
  form_->resize(form_->width() + kColumnWidth, form_->height());
  filterColumn_->show();
  advancedButton_->hide();
}

// Captions come from the text table at construction; later table changes need another SetLanguage.
TFontSelectDialogSpr::TFontSelectDialogSpr(bool advanced) : TFontSelectDialog(advanced) { SetLanguage(); }

void TFontSelectDialogSpr::SetLanguage() {
  // With an empty text table the default English captions stay.
  if (TextTable.IsEmpty()) return;
  StrCaption = TextTable[txSelectFont];
  StrOk = TextTable[txOK];
  StrCancel = TextTable[txCancel];
  StrFilter = TextTable[txFilter];
  StrAdvanced = TextTable[txAdvanced];
  StrExampleText = TextTable[txExampleText];
  StrCharacterWidth = TextTable[txCharacterWidth];
  StrFixedWidth = TextTable[txFixedWidth];
  StrVariableWidth = TextTable[txVariableWidth];
  StrLineWeight = TextTable[txLineWeight];
  StrThin = TextTable[txThin];
  StrAverage = TextTable[txAverageAdjective];
  StrThick = TextTable[txThick];
  StrType = TextTable[txType];
  StrOthers = TextTable[txOthers];
  StrFilterDesMultiCommaSemicolon = TextTable[txMultipleTermsCanBeSeparatedBy];
  StrName = TextTable[txName];
  StrInterpretAsRegex = TextTable[txInterpretAsRegularExpression];
  StrOptionen = TextTable[txOptions];
  StrFormat = TextTable[txFormat];
}

} // namespace ombrix
