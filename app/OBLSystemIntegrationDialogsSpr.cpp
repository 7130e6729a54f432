/*
 * Builds and runs two modal dialogs for system integration, one for starting the program with the
 * system and one for file associations. The autostart dialog reads the current entries through
 * GetAutostartState to preselect its radios. When the dialog returns Save, ApplyAutostartChoice
 * removes every entry and writes the chosen one. The associations dialog shows one row per
 * (extension, description) pair: FileAssociationStateText builds a tab- and line-separated caption
 * that StateCaptionHtml turns into a table, and each row's buttons carry a signed tag that
 * AssociateButtonClick decodes. Both Show functions run AskRestartAsAdmin first and do nothing
 * when it returns false.
 */
#include "app/OBLSystemIntegrationDialogsSpr.h"
#include "app/ProgIcon.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"
#include "controls/OBLDialogs.h"
#include "controls/RawPanel.h"
#include "platform/OBLSystemIntegration.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace ombrix {

namespace {

// Modal results of the buttons.
constexpr int kResultSave = 1;
// Close shares the value 1 with Save; the associations dialog's exec result is never read.
constexpr int kResultCancel = 3;
constexpr int kResultClose = 1;

constexpr int kAutostartMinimumWidth = 450;
constexpr int kAssociationsMinimumWidth = 400;

// Name of the dynamic property in which each association button keeps its signed row tag.
const char *const kTagProperty = "Tag";
const std::string kCrLf = "\r\n";
// A single NUL character; FileAssociationStateText and AssociateButtonClick treat an associated
// program equal to it as "no association".
const std::string kNul(1, '\0');

QString Text(int32_t id) { return QString::fromStdString(TextTable[id]); }

// Puts the upper-cased extension in place of every "<EXT>" in the text, so "pdf" is shown as
// "PDF".
std::string WithExtension(int32_t id, std::string_view extension) {
  return StrReplaceAll(TextTable[id], "<EXT>", UTF8UpperCase(extension));
}

// The title and the message are both picked by ok, so one call serves success and failure.
void InformOrWarn(bool ok, const std::string &okText, const std::string &errorText) {
  ShowOKDialog(TextTable[ok ? txInformation : txError], ok ? okText : errorText, TextTable[txOK]);
}

// The building blocks: controls stack in creation order inside their panel.
TRawPanel *SectionPanel(QWidget *form, QBoxLayout *formLayout, int stretch) {
  // The stretch is handed to the form layout. The panel layout has 10 px side margins and no
  // spacing, so all vertical gaps come from the addSpacing calls of the helpers below.
  auto *panel = new TRawPanel(form);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->setSpacing(0);
  formLayout->addWidget(panel, stretch);
  return panel;
}

// The static_cast relies on the panel having a box layout, which holds for the panels from
// SectionPanel and for the row panels of the associations dialog.
QBoxLayout *PanelLayout(QWidget *panel) { return static_cast<QBoxLayout *>(panel->layout()); }

// Plain text keeps a description containing "<" from being read as markup. A heading is bold and
// gets 10 px above it; every label gets 5 px below it.
QLabel *AddLabel(QWidget *panel, const QString &text, bool heading) {
  auto *label = new QLabel(text, panel);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  if (heading) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    PanelLayout(panel)->addSpacing(10);
  }
  PanelLayout(panel)->addWidget(label);
  PanelLayout(panel)->addSpacing(5);
  return label;
}

QRadioButton *AddRadio(QWidget *panel, const QString &text, bool checked, const char *name) {
  auto *radio = new QRadioButton(text, panel);
  radio->setObjectName(QString::fromLatin1(name));
  radio->setChecked(checked);
  PanelLayout(panel)->addWidget(radio);
  PanelLayout(panel)->addSpacing(5);
  return radio;
}

// A row of buttons: left-aligned ones first, right-aligned ones after a stretch.
QHBoxLayout *ButtonRow(QWidget *panel) {
  // A nested horizontal layout with 5 px above, 10 px below and 5 px between buttons.
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 5, 0, 10);
  row->setSpacing(5);
  PanelLayout(panel)->addLayout(row);
  return row;
}

QPushButton *MakeButton(QWidget *panel, const QString &text, const char *name) {
  auto *button = new QPushButton(text, panel);
  button->setObjectName(QString::fromLatin1(name));
  // Without auto-default, a focused button does not become the default button that Enter presses.
  button->setAutoDefault(false);
  return button;
}

// CustomizeWindowHint together with the listed hints gives a title bar with a system menu and a
// close button, and no minimize or maximize button. The zero margins leave all spacing to the
// panels.
void MakeDialogForm(QDialog *form, int32_t captionId, int minimumWidth) {
  form->setWindowTitle(Text(captionId));
  form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
  form->setMinimumWidth(minimumWidth);
  form->setModal(true);
  auto *layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

// The state label's caption as rich text: one table row per line, one cell
// per tab-separated part; a cell's leading codes "\b" and "\cRRGGBB" (ended
// by a blank) make it bold and coloured.
QString StateCaptionHtml(const std::string &caption) {
  // For example "Status: \t\b\c007500 OK" gives one row with two cells: "Status: ", padded 12 px
  // on the right, and "OK", wrapped in <b> and then in a span coloured #007500.
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
  size_t start = 0;
  // Because the test is "<=", an empty caption, or one ending in CRLF, still yields a final empty
  // row. After the last line, start becomes size + 2 and the loop ends.
  while (start <= caption.size()) {
    size_t end = caption.find(kCrLf, start);
    if (end == std::string::npos) end = caption.size();
    const std::string line = caption.substr(start, end - start);
    html += QStringLiteral("<tr>");
    size_t cellStart = 0;
    bool first = true;
    // In the same way, an empty line still gives one empty cell.
    while (cellStart <= line.size()) {
      size_t cellEnd = line.find('\t', cellStart);
      if (cellEnd == std::string::npos) cellEnd = line.size();
      std::string cell = line.substr(cellStart, cellEnd - cellStart);
      bool bold = false;
      QString color;
      // The codes run up to the first blank. Without a blank, the whole cell is taken as codes and
      // its text is empty.
      if (!cell.empty() && cell[0] == '\\') {
        const size_t blank = cell.find(' ');
        const std::string codes = cell.substr(0, blank);
        cell = blank == std::string::npos ? std::string() : cell.substr(blank + 1);
        size_t pos = 0;
        // Splits the codes at each backslash. For "\b\c9B0000": pos 0 gives code "b"; then pos 2
        // gives "c9B0000", which is seven characters long, so color becomes "#9B0000". Any other
        // code is ignored.
        while (pos < codes.size()) {
          size_t next = codes.find('\\', pos + 1);
          const std::string code = codes.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
          if (code == "b") bold = true;
          if (code.size() == 7 && code[0] == 'c') color = QStringLiteral("#") + QString::fromStdString(code.substr(1));
          pos = next == std::string::npos ? codes.size() : next;
        }
      }
      // Escaping happens before the tags are added, so the cell text itself never becomes markup.
      QString text = QString::fromStdString(cell).toHtmlEscaped();
      if (bold) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
      if (!color.isEmpty()) text = QStringLiteral("<span style=\"color:") + color + QStringLiteral("\">") + text +
                                   QStringLiteral("</span>");
      html += QStringLiteral("<td style=\"padding-right:") + QString::number(first ? 12 : 0) +
              QStringLiteral("px\">") + text + QStringLiteral("</td>");
      first = false;
      cellStart = cellEnd + 1;
    }
    html += QStringLiteral("</tr>");
    start = end + kCrLf.size();
  }
  html += QStringLiteral("</table>");
  return html;
}

QWidget *ActiveWindow() { return QApplication::activeWindow(); }

// The form takes the size of all its panels and keeps it: the border is not
// meant to be dragged. Called again when a row's state changes its height.
void FitToContent(QDialog *form, int minimumWidth) {
  // The maximum size is reset first; otherwise the fixed size from an earlier call would stop
  // adjustSize from changing the size.
  form->setMinimumSize(minimumWidth, 0);
  form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  form->adjustSize();
  form->setFixedSize(form->size());
}

} // namespace

// ---- autostart ---------------------------------------------------------------

std::string GetAutostartName(std::string_view programName) {
  // Removes every space and then trims, so "My Tool" becomes "MyTool". The tray variant appends
  // "Tray" to this name.
  return Trim(StrReplaceAll(programName, " ", ""));
}

// Later checks overwrite earlier ones. A value for all users beats one for the current user,
// shortcuts beat values, and among shortcuts the common folder beats the user folder and tray
// beats normal. A value counts as tray only when its parameters equal kTrayParameter. When nothing
// is found, the default-constructed state is returned.
TSystemIntegrationAutostartState GetAutostartState(std::string_view programName, std::string_view programPath,
                                                   int32_t method) {
  const std::string name = GetAutostartName(programName);
  const std::string trayName = name + "Tray";
  TSystemIntegrationAutostartState state;
  std::string params;
  if (GetAutostartValue(name, programPath, false, params))
    state = {params == kTrayParameter ? siAutoStartTray : siAutoStartNormal, false};
  if (GetAutostartValue(name, programPath, true, params))
    state = {params == kTrayParameter ? siAutoStartTray : siAutoStartNormal, true};
  if (method == siMethodShortcut) {
    if (ShortcutExists(name, skUserStartup, "")) state = {siAutoStartNormal, false};
    if (ShortcutExists(trayName, skUserStartup, "")) state = {siAutoStartTray, false};
    if (ShortcutExists(name, skCommonStartup, "")) state = {siAutoStartNormal, true};
    if (ShortcutExists(trayName, skCommonStartup, "")) state = {siAutoStartTray, true};
  }
  return state;
}

bool ApplyAutostartChoice(std::string_view programName, std::string_view programPath, int32_t method,
                          TSystemIntegrationAutoStartOption option, bool allUsers) {
  const std::string name = GetAutostartName(programName);
  const std::string trayName = name + "Tray";
  // Clears both scopes, and with the shortcut method all four shortcuts, so that at most the newly
  // written entry remains. Because of &&, the removals after a failed one are not attempted.
  bool ok = SetAutostartValue(name, programPath, "", true, true) && SetAutostartValue(name, programPath, "", false, true);
  if (method == siMethodShortcut)
    ok = ok && DeleteShortcut(name, skUserStartup, "") && DeleteShortcut(trayName, skUserStartup, "") &&
         DeleteShortcut(name, skCommonStartup, "") && DeleteShortcut(trayName, skCommonStartup, "");
  if (option == siAutoStartOff) return ok;
  const bool tray = option == siAutoStartTray;
  // The entry shows the program's icon; without one it still starts the program.
  const std::string icon = InstallProgramIcon();
  // A tray shortcut is told apart by its name and the tray parameter. A value entry always uses
  // the plain name and carries only the parameter.
  if (method == siMethodShortcut)
    return CreateShortcut(programPath, tray ? kTrayParameter : "", tray ? trayName : name,
                          allUsers ? skCommonStartup : skUserStartup, "", "", icon);
  return SetAutostartValue(name, programPath, tray ? kTrayParameter : "", allUsers, false, icon);
}

TSystemIntegrationAutostartDialog::TSystemIntegrationAutostartDialog(std::string_view programName,
                                                                     std::string_view programPath,
                                                                     int32_t offeredOptions, int32_t method,
                                                                     QWidget *parent)
    : QDialog(parent) {
  // The state is read before the radios are made, so they open on what is installed now.
  MakeDialogForm(this, txAutoStartSettings, kAutostartMinimumWidth);
  auto *formLayout = static_cast<QBoxLayout *>(layout());
  const TSystemIntegrationAutostartState state = GetAutostartState(programName, programPath, method);

  TRawPanel *options = SectionPanel(this, formLayout, 0);
  options->setObjectName(QStringLiteral("optionsPanel"));
  AddLabel(options, Text(txAutoStartSettings), true);
  const struct {
    int32_t Bit;
    int32_t TextId;
    TSystemIntegrationAutoStartOption Option;
    const char *Name;
  } offered[] = {{siOfferOff, txNoAutoStart, siAutoStartOff, "rbOff"},
                 {siOfferNormal, txNormalAutoStart, siAutoStartNormal, "rbNormal"},
                 {siOfferTray, txAutoStartAsTrayIcon, siAutoStartTray, "rbTray"}};
  // Only options whose bit is set in offeredOptions get a radio. If the installed option is not
  // offered, no option radio starts checked.
  for (const auto &o : offered)
    if (offeredOptions & o.Bit) optionRadios_[o.Option] = AddRadio(options, Text(o.TextId), state.Option == o.Option, o.Name);

  // Stretch 1 lets the scope panel take any extra height, which keeps the buttons at the bottom.
  TRawPanel *scope = SectionPanel(this, formLayout, 1);
  scope->setObjectName(QStringLiteral("scopePanel"));
  AddLabel(scope, Text(txOptions), true);
  currentUserRadio_ = AddRadio(scope, Text(txOnlyForTheCurrentUser), !state.AllUsers, "rbCurrentUser");
  allUsersRadio_ = AddRadio(scope, Text(txForAllUsersOfThisComputer), state.AllUsers, "rbAllUsers");

  TRawPanel *buttons = SectionPanel(this, formLayout, 0);
  buttons->setObjectName(QStringLiteral("buttonPanel"));
  QHBoxLayout *row = ButtonRow(buttons);
  row->addStretch(1);
  saveButton_ = MakeButton(buttons, Text(txSave), "btSave");
  cancelButton_ = MakeButton(buttons, Text(txCancel), "btCancel");
  row->addWidget(saveButton_);
  row->addWidget(cancelButton_);
  connect(saveButton_, &QPushButton::clicked, this, [this] { done(kResultSave); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

// Checked in the order tray, normal. When neither is checked or neither exists, the result is Off.
TSystemIntegrationAutoStartOption TSystemIntegrationAutostartDialog::SelectedAutoStartOption() const {
  if (optionRadios_[siAutoStartTray] && optionRadios_[siAutoStartTray]->isChecked()) return siAutoStartTray;
  if (optionRadios_[siAutoStartNormal] && optionRadios_[siAutoStartNormal]->isChecked()) return siAutoStartNormal;
  return siAutoStartOff;
}

bool TSystemIntegrationAutostartDialog::ForAllUsers() const { return allUsersRadio_->isChecked(); }

QRadioButton *TSystemIntegrationAutostartDialog::OptionRadio(TSystemIntegrationAutoStartOption option) const {
  // Out-of-range options give null instead of indexing past optionRadios_.
  return option >= siAutoStartOff && option <= siAutoStartTray ? optionRadios_[option] : nullptr;
}

QRadioButton *TSystemIntegrationAutostartDialog::ScopeRadio(bool allUsers) const {
  return allUsers ? allUsersRadio_ : currentUserRadio_;
}

void TSystemIntegrationAutostartDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example after a restore. Only the
  // show the program asks for refits the form.
  if (!event->spontaneous()) FormShowProc();
}

// Every panel stays visible, the scope panel included.
void TSystemIntegrationAutostartDialog::FormShowProc() { FitToContent(this, kAutostartMinimumWidth); }

void ShowSystemIntegrationAutostartDialog(std::string_view programName, std::string_view programPath,
                                          int32_t offeredOptions, int32_t method) {
  if (!AskRestartAsAdmin(kElevatedRestartParameter)) return;
  TSystemIntegrationAutostartDialog dialog(programName, programPath, offeredOptions, method, ActiveWindow());
  // Only the Save button's result applies anything. Closing through the title bar leaves the
  // entries untouched.
  if (dialog.exec() != kResultSave) return;
  const bool ok = ApplyAutostartChoice(programName, programPath, method, dialog.SelectedAutoStartOption(),
                                       dialog.ForAllUsers());
  InformOrWarn(ok, TextTable[txTheAutoStartSettingsHaveBeen], TextTable[txItWasNotPossibleToChange]);
}

// ---- file associations ---------------------------------------------------------

std::string FileAssociationStateText(std::string_view extension, std::string_view associatedProgram,
                                     std::string_view programPath, bool &ours) {
  // ours becomes true only when the associated program equals programPath as a string. For another
  // program, a third line is added whose first cell is a blank and whose second cell holds that
  // program's path.
  std::string status;
  ours = false;
  if (associatedProgram == kNul) {
    status = "\\b\\c9B0000 " + TextTable[txNotAssociated];
  } else if (associatedProgram == programPath) {
    ours = true;
    status = "\\b\\c007500 " + TextTable[txAssociated];
  } else {
    status =
        "\\b\\c9B0000 " + TextTable[txAssociatedWithAnotherProgram] + kCrLf + " \t" + std::string(associatedProgram);
  }
  return TextTable[txFileExtension] + ":\t" + UTF8UpperCase(extension) + kCrLf + TextTable[txStatus] + ": \t" + status;
}

TSystemIntegrationFileAssociationsDialog::TSystemIntegrationFileAssociationsDialog(std::string_view programName,
                                                                                   std::string_view programPath,
                                                                                   const TKeyValueArrayObj &pairs,
                                                                                   QWidget *parent)
    : QDialog(parent), programName_(programName), programPath_(programPath) {
  MakeDialogForm(this, txFileAssociations, kAssociationsMinimumWidth);
  // records_ is sized before the loop, so the reference rec stays valid while widgets are added.
  records_.resize(size_t(pairs.Count()));
  TRawPanel *rows = SectionPanel(this, static_cast<QBoxLayout *>(layout()), 1);
  rows->setObjectName(QStringLiteral("rowsPanel"));
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    TSystemIntegrationFileAssociationsRec &rec = records_[size_t(i)];
    rec.Extension = pairs.GetKeyAt(i);
    rec.Description = pairs.GetValueAt(i);
    AddLabel(rows, QString::fromStdString(rec.Description), true);

    rec.StateLabel = new QLabel(rows);
    rec.StateLabel->setObjectName(QStringLiteral("state%1").arg(i));
    rec.StateLabel->setTextFormat(Qt::RichText);
    PanelLayout(rows)->addSpacing(10);
    PanelLayout(rows)->addWidget(rec.StateLabel);
    PanelLayout(rows)->addSpacing(8);

    auto *rowPanel = new TRawPanel(rows);
    auto *rowPanelLayout = new QVBoxLayout(rowPanel);
    rowPanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout(rows)->addWidget(rowPanel);
    PanelLayout(rows)->addSpacing(5);
    QHBoxLayout *buttonRow = ButtonRow(rowPanel);
    rec.AssociateButton = MakeButton(rowPanel, Text(txAssociate), "btAssociate");
    rec.AssociateButton->setObjectName(QStringLiteral("associate%1").arg(i));
    // The tag's sign selects the action. Row 0 gets 1 for associate and ~0 = -1 for remove; row 2
    // gets 3 and -3.
    rec.AssociateButton->setProperty(kTagProperty, i + 1);
    rec.RemoveButton = MakeButton(rowPanel, Text(txDeleteAssociation), "btRemove");
    rec.RemoveButton->setObjectName(QStringLiteral("remove%1").arg(i));
    rec.RemoveButton->setProperty(kTagProperty, ~i);
    buttonRow->addWidget(rec.AssociateButton);
    buttonRow->addWidget(rec.RemoveButton);
    buttonRow->addStretch(1);
    for (QPushButton *b : {rec.AssociateButton, rec.RemoveButton})
      connect(b, &QPushButton::clicked, this, [this, b] { AssociateButtonClick(b); });
    // During construction the dialog is not yet visible, so RefreshRow sets the texts without
    // refitting.
    RefreshRow(size_t(i));
    // The Close button goes only into the last row, after the stretch, so it sits at the right.
    // With no pairs, no Close button is made.
    if (i + 1 == pairs.Count()) {
      closeButton_ = MakeButton(rowPanel, Text(txClose), "btClose");
      buttonRow->addWidget(closeButton_);
      connect(closeButton_, &QPushButton::clicked, this, [this] { done(kResultClose); });
    }
  }
}

TSystemIntegrationFileAssociationsDialog::~TSystemIntegrationFileAssociationsDialog() { FormDestroyProc(); }

void TSystemIntegrationFileAssociationsDialog::FormDestroyProc() { records_.clear(); }

void TSystemIntegrationFileAssociationsDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShowProc();
}

void TSystemIntegrationFileAssociationsDialog::FormShowProc() {
  FitToContent(this, kAssociationsMinimumWidth);
  if (closeButton_) closeButton_->setFocus();
}

void TSystemIntegrationFileAssociationsDialog::RefreshRow(size_t row) {
  TSystemIntegrationFileAssociationsRec &rec = records_[row];
  bool ours = false;
  const std::string state =
      FileAssociationStateText(rec.Extension, GetFileAssociationProgram(rec.Extension), programPath_, ours);
  // Exactly one of the two buttons is shown: remove when the extension is ours, associate
  // otherwise.
  rec.AssociateButton->setVisible(!ours);
  rec.RemoveButton->setVisible(ours);
  rec.StateLabel->setText(StateCaptionHtml(state));
  // "Another program" takes one line more than the other states.
  if (isVisible()) FitToContent(this, kAssociationsMinimumWidth);
}

void TSystemIntegrationFileAssociationsDialog::AssociateButtonClick(QPushButton *sender) {
  // A missing sender gives tag 0, which takes the remove branch. There size_t(~0) is the largest
  // size_t, so the range check returns without acting.
  const int32_t tag = sender ? sender->property(kTagProperty).toInt() : 0;
  if (tag <= 0) {
    const size_t row = size_t(~tag);
    if (row >= records_.size()) return;
    const bool ok = DeleteFileAssociation(records_[row].Extension, true);
    RefreshRow(row);
    InformOrWarn(ok, TextTable[txTheAssociationHasBeenDeletedSuccessfully],
                 TextTable[txTheAssociationCouldNotBeDeleted]);
    return;
  }
  const size_t row = size_t(tag - 1);
  if (row >= records_.size()) return;
  const std::string &ext = records_[row].Extension;
  // The file type's name is the program name and the row's description joined by a blank.
  const std::string typeName = programName_ + " " + records_[row].Description;
  const std::string current = GetFileAssociationProgram(ext);
  // The user is asked only when another program holds the extension. Answering No leaves
  // everything as it was.
  if (current != kNul && current != programPath_) {
    const std::string question = WithExtension(txEXTFilesAreCurrentlyAssociatedWith, ext) + kCrLf + kCrLf +
                                 UTF8ShownInMessage(current) + kCrLf + kCrLf +
                                 WithExtension(txDoYouWantToDeleteThis, ext);
    if (!AskYesNo(TextTable[txWarning], question, TextTable[txYes], TextTable[txNo], false)) return;
  }
  // The row is refreshed before the message box, so the new state is already visible behind it.
  const bool ok = SetFileAssociation(ext, typeName, programPath_, "%1", InstallProgramIcon(), true);
  RefreshRow(row);
  InformOrWarn(ok, WithExtension(txTheFileExtensionEXTHasBeen, ext), WithExtension(txTheFileExtensionEXTCouldNot, ext));
}

void ShowSystemIntegrationFileAssociationsDialog(std::string_view programName, std::string_view programPath,
                                                 const TKeyValueArrayObj &pairs) {
  // The exec result is ignored because each button click applies its change at once.
  if (!AskRestartAsAdmin(kElevatedRestartParameter)) return;
  TSystemIntegrationFileAssociationsDialog dialog(programName, programPath, pairs, ActiveWindow());
  dialog.exec();
}

} // namespace ombrix
