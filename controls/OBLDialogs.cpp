/*
 * Builds modal message, question and input dialogs by hand from fixed pixel metrics, and routes
 * each public call through a replaceable TDialogProvider whose default is the Qt implementation
 * here. A hand-built dialog splits its text into lines and fits them to the screen. It derives the
 * client width from the widest line, then places a plain-text label, any input control and a
 * right-aligned button row through TCodeDialog::Place, which mirrors positions for right-to-left
 * layouts, and finally fixes the size. Buttons end exec with an mr result, while Escape and a
 * window close give results set per dialog. Yes/No questions can instead go through a QMessageBox
 * subclass.
 */
#include "controls/OBLDialogs.h"

#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "controls/AdvancedMemo.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLTextMeasurerQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace ombrix {

namespace {

// The fixed metrics every dialog here shares.
constexpr int kMargin = 14;
constexpr int kSpacing = 8;
constexpr int kButtonHeight = 27;
constexpr int kButtonGap = 10;
// Added to a caption's measured width to give a button's width.
constexpr int kButtonTextRoom = 40;
// Added to each text line's width when the client width is derived.
constexpr int kLineRoom = 50;
// Added to each drop-down item's width when the client width is derived.
constexpr int kItemRoom = 80;
constexpr int kMinWidthOK = 330;
constexpr int kMinWidthInput = 300;
constexpr int kMinWidthQuestion = 350;
constexpr int kMinInputButtonWidth = 85;
constexpr int kMemoHeight = 140;
// Column at which question texts are wrapped before they are fitted to the screen in pixels.
constexpr int kQuestionWrapColumn = 80;
// Pixels of the screen left free at each side of a dialog, and the room of
// its title bar and frame.
constexpr int kScreenRoom = 20;
constexpr int kFrameRoom = 40;
// The platform question box: the width up to which it leaves its text
// unwrapped, and its room beside the text (icon and margins).
constexpr int kStdBoxSoftWidth = 500;
constexpr int kStdBoxRoom = 120;
const char *const kIconOk = ":/controls/icon_ok_small.png";
const char *const kIconCancel = ":/controls/icon_cancel_small.png";

// A dialog placed by hand. Escape gives the result of the button marked as
// cancel button (nothing when there is none); a close by the window manager
// gives the dialog's starting result.
class TCodeDialog : public QDialog {
public:
  explicit TCodeDialog(QWidget *parent) : QDialog(parent) {
    // CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual window
    // buttons; the dialog is modal and stays above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);
  }

  // What reject returns; a close by the window manager reaches reject through QDialog's close
  // handling.
  int closeResult = mrNone;
  // Left empty, Escape is swallowed and the dialog stays open.
  std::optional<int> escapeResult;
  std::function<void()> onResize;

  void reject() override { done(closeResult); }

  // Left edge in the dialog's reading direction.
  void Place(QWidget *w, int left, int top, int width, int height) const {
    // Mirrors around the dialog's current width: at width 330, left 14 and width 100 give x 216.
    // The dialog must therefore already have its final width before children are placed.
    const int x = layoutDirection() == Qt::RightToLeft ? this->width() - left - width : left;
    w->setGeometry(x, top, width, height);
  }

protected:
  void keyPressEvent(QKeyEvent *event) override {
    // Only a bare Escape is handled here; with modifiers the key goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      if (escapeResult) done(*escapeResult);
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void resizeEvent(QResizeEvent *event) override {
    QDialog::resizeEvent(event);
    // Runs after the base class, so the new size is already in place when children are moved.
    if (onResize) onResize();
  }
};

// The question and input dialogs stand over the main window.
QWidget *MainWindow() { return QApplication::activeWindow(); }

// The larger of height and lineSpacing, used as the height of every line of dialog text.
int LineHeight(const QFontMetrics &metrics) { return std::max(metrics.height(), metrics.lineSpacing()); }

int TextWidth(const QFontMetrics &metrics, std::string_view text) {
  return text.empty() ? 0 : metrics.horizontalAdvance(ToQ(text));
}

// Widest line plus kLineRoom, but not below the minimum: lines of 200 and 320 pixels with minimum
// 330 give max(330, 250, 370) = 370.
int ClientWidth(const QFontMetrics &metrics, const TStrArray &lines, int minimum) {
  int width = minimum;
  for (const auto &line : lines) width = std::max(width, TextWidth(metrics, line) + kLineRoom);
  return width;
}

// Plain text, so markup characters in a message show as typed; the label's height is the number of
// lines times the line height.
QLabel *AddTextLabel(TCodeDialog &dialog, const TStrArray &lines, int clientWidth, int lineHeight) {
  auto *label = new QLabel(&dialog);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QStringList texts;
  for (const auto &line : lines) texts << ToQ(line);
  label->setText(texts.join(QLatin1Char('\n')));
  dialog.Place(label, kMargin, kMargin, clientWidth - 2 * kMargin, int(lines.size()) * lineHeight);
  return label;
}

// Top of whatever follows the text: three lines of 16 pixels give 14 + 48 + 8 = 70.
int ContentTop(const TStrArray &lines, int lineHeight) { return kMargin + int(lines.size()) * lineHeight + kSpacing; }

// The screen's free area that a dialog opens on.
QRect DialogArea() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  // Without a primary screen, a 1024 by 768 area is assumed.
  return {0, 0, 1024, 768};
}

// The widest client area a dialog may take.
int MaxClientWidth(int minimum) { return std::max(minimum, DialogArea().width() - 2 * kScreenRoom); }

// Text lines that fit the screen beside otherHeight pixels of the dialog's
// other parts: a long line (a path) wraps, and the middle of a text taller
// than the screen gives way to "…".
TStrArray FitToScreen(const TStrArray &lines, const QFontMetrics &metrics, int textWidth, int otherHeight) {
  const QRect area = DialogArea();
  // Height left for the text: the screen height minus room at both sides, the frame room and the
  // other parts. For example, 1040 - 40 - 40 - 63 = 897 allows 56 lines of 16 pixels, and at least
  // one line is allowed.
  const int roomHeight = area.height() - 2 * kScreenRoom - kFrameRoom - otherHeight;
  return FitLinesToBox(lines, textWidth, std::max(1, roomHeight / LineHeight(metrics)), TQtTextMeasurer(metrics));
}

QPushButton *MakeButton(TCodeDialog &dialog, const std::string &caption, const char *icon, int result) {
  // The dialog becomes the button's parent and deletes it along with itself.
  auto *button = new QPushButton(ToQ(caption), &dialog);
  if (icon) button->setIcon(QIcon(QString::fromLatin1(icon)));
  // The dialog is the connection's context, so the connection ends with the dialog; a click ends
  // exec with this button's result.
  QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
  return button;
}

// Left to right, the last one at the right margin, 10 pixels apart.
void PlaceButtonRow(TCodeDialog &dialog, const std::vector<QPushButton *> &buttons, int width, int top,
                    int clientWidth) {
  // Walks the buttons backwards from the right margin: with clientWidth 350 and width 80, the last
  // button starts at 256 and the one before it at 166. Place mirrors this for right-to-left, which
  // puts the last button at the left margin.
  int left = clientWidth - kMargin - width;
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    dialog.Place(*it, left, top, width, kButtonHeight);
    left -= width + kButtonGap;
  }
}

void CenterOnScreen(QWidget &dialog) {
  // Uses the primary screen's free area; without a screen the dialog keeps its position.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
  }
}

// toStdString gives UTF-8, the counterpart of ToQ.
std::string FromQ(const QString &text) { return text.toStdString(); }

// The platform's question box; a close that picks no button answers Cancel.
class TStdQuestionBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;
  QAbstractButton *cancelButton = nullptr;

protected:
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      // Clicking the cancel button makes it the clickedButton; without one, reject closes with no
      // button clicked. AskInStdBox maps both to mrCancel.
      if (cancelButton)
        cancelButton->click();
      else
        QDialog::reject();
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  // QMessageBox ignores a close without an escape button; we let it close.
  void closeEvent(QCloseEvent *event) override { QDialog::closeEvent(event); }
};

// Asks in that box; Return answers with the default button: Yes, or No where
// noByDefault.
int32_t AskInStdBox(const std::string &caption, const std::string &text, const std::string &yesCaption,
                    const std::string &noCaption, const std::string &cancelCaption, bool noByDefault) {
  // The box stands over the active window and takes the same window flags as TCodeDialog.
  TStdQuestionBox box(MainWindow());
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(ToQ(caption));
  box.setTextFormat(Qt::PlainText);
  TStrArray lines;
  // The text width below is, on a 1920-pixel screen, min(960, 500) - 120 = 380; the other height
  // is 2 * 14 + 27 + 120 = 175.
  ExplodeLines(lines, text);
  // Within the width up to which the box keeps its text unwrapped.
  lines = FitToScreen(lines, box.fontMetrics(), std::min(DialogArea().width() / 2, kStdBoxSoftWidth) - kStdBoxRoom,
                      2 * kMargin + kButtonHeight + kStdBoxRoom);
  QStringList shown;
  for (const auto &line : lines) shown << ToQ(line);
  box.setText(shown.join(QLatin1Char('\n')));
  QPushButton *yes = box.addButton(ToQ(yesCaption), QMessageBox::YesRole);
  QPushButton *no = box.addButton(ToQ(noCaption), QMessageBox::NoRole);
  QPushButton *cancel = nullptr;
  // IsNotGiven decides whether a Cancel button is added; without one, Escape and a close still end
  // as mrCancel.
  if (!IsNotGiven(cancelCaption)) {
    cancel = box.addButton(ToQ(cancelCaption), QMessageBox::RejectRole);
    box.cancelButton = cancel;
  }
  box.setDefaultButton(noByDefault ? no : yes);
  box.exec();
  const QAbstractButton *clicked = box.clickedButton();
  // Any outcome other than Yes or No, a close without a click included, is mrCancel.
  if (clicked && clicked == yes) return mrYes;
  if (clicked && clicked == no) return mrNo;
  return mrCancel;
}

// Used until SetDialogProvider installs another provider; every public dialog function calls
// through currentProvider.
TQtDialogProvider qtProvider;
TDialogProvider *currentProvider = &qtProvider;

} // namespace

void TQtDialogProvider::ShowOKDialog(const std::string &caption, const std::string &text,
                                     const std::string &okCaption) {
  // No parent, so the dialog is centred on the screen by hand further down.
  TCodeDialog dialog(nullptr);
  const QFontMetrics metrics(dialog.font());
  TStrArray lines;
  ExplodeLines(lines, text);
  // The other height is the top margin, one spacing, the button and the bottom margin.
  lines = FitToScreen(lines, metrics, MaxClientWidth(kMinWidthOK) - kLineRoom,
                      kMargin + kSpacing + kButtonHeight + kMargin);
  const int clientWidth = ClientWidth(metrics, lines, kMinWidthOK);
  const int lineHeight = LineHeight(metrics);
  dialog.setWindowTitle(ToQ(caption));
  // A provisional height: the width must be final before Place mirrors positions, and setFixedSize
  // sets the height later.
  dialog.resize(clientWidth, 100);
  AddTextLabel(dialog, lines, clientWidth, lineHeight);
  const int top = ContentTop(lines, lineHeight);
  QPushButton *ok = MakeButton(dialog, okCaption, kIconOk, mrOk);
  ok->setDefault(true);
  // Escape gives mrOk, the same result as the button, so this dialog ends alike either way.
  dialog.escapeResult = mrOk;
  PlaceButtonRow(dialog, {ok}, TextWidth(metrics, okCaption) + kButtonTextRoom, top, clientWidth);
  // The height is the button row's top plus the button and the bottom margin.
  dialog.setFixedSize(clientWidth, top + kButtonHeight + kMargin);
  CenterOnScreen(dialog);
  dialog.exec();
}

int32_t TQtDialogProvider::QuestionDialogEx(const std::string &caption, const std::string &text,
                                            const std::string &yesCaption, const std::string &noCaption,
                                            const std::string &cancelCaption, const std::string &checkBoxCaption,
                                            bool showIcons) {
  TCodeDialog dialog(MainWindow());
  const QFontMetrics metrics(dialog.font());
  TStrArray lines;
  ExplodeLines(lines, text);
  // The text is wrapped by column first, at column 80, and only then fitted to the screen in
  // pixels.
  WrapStrArray(lines, lines, kQuestionWrapColumn, " ");
  // Four spacings and two button heights keep room for an optional check-box row above the
  // buttons.
  lines = FitToScreen(lines, metrics, MaxClientWidth(kMinWidthQuestion) - kLineRoom,
                      kMargin + 4 * kSpacing + 2 * kButtonHeight + kMargin);
  const int clientWidth = ClientWidth(metrics, lines, kMinWidthQuestion);
  const int lineHeight = LineHeight(metrics);
  dialog.setWindowTitle(ToQ(caption));
  dialog.resize(clientWidth, 100);
  AddTextLabel(dialog, lines, clientWidth, lineHeight);

  int top = ContentTop(lines, lineHeight);
  QCheckBox *check = nullptr;
  if (!IsNotGiven(checkBoxCaption)) {
    check = new QCheckBox(ToQ(checkBoxCaption), &dialog);
    const QSize hint = check->sizeHint();
    // No wider than the space between the margins.
    dialog.Place(check, kMargin, top, std::min(hint.width(), clientWidth - 2 * kMargin), hint.height());
    top += hint.height() + kSpacing;
  }
  // One more spacing before the buttons, with or without the check box.
  top += kSpacing;

  // Every button gets one width: the wider of the Yes and No captions plus 40.
  const int width = std::max(TextWidth(metrics, yesCaption), TextWidth(metrics, noCaption)) + kButtonTextRoom;
  std::vector<QPushButton *> buttons;
  QPushButton *yes = MakeButton(dialog, yesCaption, showIcons ? kIconOk : nullptr, mrYes);
  yes->setDefault(true);
  buttons.push_back(yes);
  buttons.push_back(MakeButton(dialog, noCaption, showIcons ? kIconCancel : nullptr, mrNo));
  // Escape answers No, unless a Cancel button exists, in which case it answers Cancel.
  dialog.escapeResult = mrNo;
  if (!IsNotGiven(cancelCaption)) {
    buttons.push_back(MakeButton(dialog, cancelCaption, showIcons ? kIconCancel : nullptr, mrCancel));
    dialog.escapeResult = mrCancel;
  }
  PlaceButtonRow(dialog, buttons, width, top, clientWidth);
  dialog.setFixedSize(clientWidth, top + kButtonHeight + kMargin);
  // Closing the window picks no button: it cancels, also where no Cancel
  // button is offered, and the box never turns that into an answer for all.
  dialog.closeResult = mrCancel;

  int result = dialog.exec();
  // A checked box turns Yes into mrYesToAll and No into mrNoToAll; Cancel and a close stay
  // mrCancel.
  if (result != mrCancel && check && check->isChecked()) {
    if (result == mrYes) result = mrYesToAll;
    if (result == mrNo) result = mrNoToAll;
  }
  return result;
}

int32_t TQtDialogProvider::QuestionDialogStd(const std::string &caption, const std::string &text,
                                             const std::string &yesCaption, const std::string &noCaption,
                                             const std::string &cancelCaption) {
  // The platform box with Yes as the default button.
  return AskInStdBox(caption, text, yesCaption, noCaption, cancelCaption, false);
}

int32_t TQtDialogProvider::SafeQuestionDialog(const std::string &caption, const std::string &text,
                                              const std::string &yesCaption, const std::string &noCaption) {
  // No is the default, so Return answers No; no Cancel button is offered.
  return AskInStdBox(caption, text, yesCaption, noCaption, kNotGiven, true);
}

std::string TQtDialogProvider::InputDialog(const std::string &caption, const std::string &text,
                                           const std::string &okCaption, const std::string &cancelCaption,
                                           const std::string &defaultValue, const TStrArray &items, int32_t kind,
                                           bool password, const TStrArray &descriptions) {
  TCodeDialog dialog(MainWindow());
  const QFontMetrics metrics(dialog.font());
  // Surrounding blanks are trimmed; an empty result later makes radio buttons start at the top
  // margin.
  const std::string trimmed = Trim(text);
  TStrArray lines;
  ExplodeLines(lines, trimmed);
  const int maxWidth = MaxClientWidth(kMinWidthInput);
  // Height reserved for the input control in the screen fit: the memo's fixed height, nothing for
  // radio buttons, and one button height for the other kinds.
  const int controlsHeight = kind == ikMemo ? kMemoHeight : kind == ikRadioButtons ? 0 : kButtonHeight;
  lines = FitToScreen(lines, metrics, maxWidth - kLineRoom,
                      kMargin + kSpacing + controlsHeight + kMargin + kButtonHeight + kMargin + 12);
  int clientWidth = ClientWidth(metrics, lines, kMinWidthInput);
  // Drop-down kinds widen to the widest item plus kItemRoom; the result is then capped at the
  // screen's maximum.
  if (kind == ikDropDownList || kind == ikDropDownListNoChoice || kind == ikComboBox)
    for (const auto &item : items) clientWidth = std::max(clientWidth, TextWidth(metrics, item) + kItemRoom);
  // A long item shows shortened in the closed box and whole in its list.
  clientWidth = std::min(clientWidth, maxWidth);
  const int lineHeight = LineHeight(metrics);
  const int innerWidth = clientWidth - 2 * kMargin;
  dialog.setWindowTitle(ToQ(caption));
  dialog.resize(clientWidth, 100);
  AddTextLabel(dialog, lines, clientWidth, lineHeight);
  const int contentTop = ContentTop(lines, lineHeight);

  int buttonsTop = contentTop;
  QLineEdit *edit = nullptr;
  QComboBox *combo = nullptr;
  TAdvancedMemo *memo = nullptr;
  std::vector<QRadioButton *> radios;
  switch (kind) {
  case ikEdit: {
    edit = new QLineEdit(ToQ(defaultValue), &dialog);
    if (password) {
      edit->setEchoMode(QLineEdit::Password);
      edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    const int h = edit->sizeHint().height();
    dialog.Place(edit, kMargin, contentTop, innerWidth, h);
    buttonsTop = contentTop + h + kMargin;
    break;
  }
  case ikDropDownList:
  case ikDropDownListNoChoice:
  case ikComboBox: {
    combo = new QComboBox(&dialog);
    // Only ikComboBox accepts typed text; the drop-down list kinds can only choose an item.
    combo->setEditable(kind == ikComboBox);
    for (const auto &item : items) combo->addItem(ToQ(item));
    // With no choice, OK before a choice returns the empty text.
    combo->setCurrentIndex(items.empty() || kind == ikDropDownListNoChoice ? -1 : 0);
    const int h = combo->sizeHint().height();
    dialog.Place(combo, kMargin, contentTop, innerWidth, h);
    buttonsTop = contentTop + h + kMargin;
    break;
  }
  case ikMemo: {
    memo = new TAdvancedMemo(&dialog);
    memo->SetText(defaultValue);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dialog.Place(memo, kMargin, contentTop, innerWidth, kMemoHeight);
    // 10 pixels below the memo, instead of kMargin as after the other controls.
    buttonsTop = contentTop + kMemoHeight + 10;
    break;
  }
  case ikRadioButtons: {
    // With no text, the radio buttons start at the top margin instead of below the label.
    int y = trimmed.empty() ? kMargin : contentTop;
    std::string previousHeading;
    size_t group = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string &item = items[i];
      std::string heading = previousHeading;
      std::string radioCaption;
      // An item "Heading||Caption" starts or continues a group under that heading, and an item
      // without "||" keeps the previous heading. With "Colours||Red", "Blue" and "Shapes||Circle",
      // Red and Blue sit under Colours and Circle under Shapes.
      const size_t bar = item.find("||");
      if (bar == std::string::npos) {
        radioCaption = Trim(item);
      } else {
        heading = Trim(std::string_view(item).substr(0, bar));
        radioCaption = Trim(std::string_view(item).substr(bar + 2));
      }
      // A heading label appears only when the heading is non-empty and differs from the previous
      // one; a heading that comes back after another one is shown again.
      if (!heading.empty() && heading != previousHeading) {
        if (!previousHeading.empty()) y += kSpacing;
        auto *headingLabel = new QLabel(ToQ(heading), &dialog);
        headingLabel->setTextFormat(Qt::PlainText);
        QFont bold = headingLabel->font();
        bold.setBold(true);
        headingLabel->setFont(bold);
        const int h = headingLabel->sizeHint().height();
        dialog.Place(headingLabel, kMargin, y, innerWidth, h);
        y += h + 2;
        previousHeading = heading;
        // descriptions[n] goes under the n-th heading shown; headings past the end of the list get
        // no description.
        if (group < descriptions.size()) {
          auto *description = new QLabel(ToQ(descriptions[group]), &dialog);
          description->setTextFormat(Qt::PlainText);
          description->setWordWrap(true);
          const int dh = description->heightForWidth(innerWidth);
          dialog.Place(description, kMargin, y, innerWidth, dh);
          y += dh + 2;
        }
        ++group;
      }
      // Every radio button has the dialog as its parent, so Qt's auto-exclusivity lets only one be
      // checked.
      auto *radio = new QRadioButton(ToQ(radioCaption), &dialog);
      // The name rbN ties the button to items[N] for the lookup after exec.
      radio->setObjectName(QStringLiteral("rb%1").arg(i));
      // Checked when the whole item, heading part included, equals the default value.
      radio->setChecked(item == defaultValue);
      const int h = radio->sizeHint().height();
      dialog.Place(radio, kMargin, y, innerWidth, h);
      y += h;
      radios.push_back(radio);
    }
    buttonsTop = y + 10;
    break;
  }
  default:
    // Any other kind shows no input control, and the buttons follow the text directly.
    break;
  }

  // At least 85 pixels; OK and Cancel share the width of the wider caption plus 40.
  const int width = std::max(kMinInputButtonWidth,
                             std::max(TextWidth(metrics, okCaption), TextWidth(metrics, cancelCaption)) +
                                 kButtonTextRoom);
  std::vector<QPushButton *> buttons;
  QPushButton *ok = MakeButton(dialog, okCaption, kIconOk, mrOk);
  ok->setDefault(true);
  buttons.push_back(ok);
  // Only a non-empty Cancel caption gives a Cancel button, and only then does Escape answer;
  // otherwise Escape does nothing.
  if (!cancelCaption.empty()) {
    buttons.push_back(MakeButton(dialog, cancelCaption, kIconCancel, mrCancel));
    dialog.escapeResult = mrCancel;
  }
  PlaceButtonRow(dialog, buttons, width, buttonsTop, clientWidth);
  // 12 pixels below the bottom margin, the same 12 reserved in the screen fit.
  const int clientHeight = buttonsTop + kButtonHeight + kMargin + 12;
  if (kind == ikMemo) {
    // The memo grows with the dialog; the buttons keep to the bottom right.
    const int bottomRoom = clientHeight - buttonsTop;
    // The minimum size is clientWidth by buttonsTop; below the buttons, a fixed room of 27 + 14 +
    // 12 = 53 pixels is kept.
    dialog.setMinimumSize(clientWidth, buttonsTop);
    dialog.resize(clientWidth, clientHeight);
    // The lambda is stored in the dialog and run only from its resizeEvent, so the captured
    // reference lives as long as the dialog. At height 400 the buttons go to 347, and the memo
    // gets 347 - 10 - contentTop pixels, never less than 0.
    dialog.onResize = [&dialog, memo, buttons, width, bottomRoom, contentTop] {
      const int w = dialog.width();
      const int top = dialog.height() - bottomRoom;
      dialog.Place(memo, kMargin, contentTop, w - 2 * kMargin, std::max(0, top - 10 - contentTop));
      PlaceButtonRow(dialog, buttons, width, top, w);
    };
  } else {
    dialog.setFixedSize(clientWidth, clientHeight);
  }
  if (edit) edit->setFocus();
  if (combo) combo->setFocus();
  if (memo) memo->setFocus();
  // A window close returns mrNone, which is treated like Cancel below.
  dialog.closeResult = mrNone;

  // Anything but OK, Escape and a close included, returns kNotGiven.
  if (dialog.exec() != mrOk) return kNotGiven;
  if (edit) return FromQ(edit->text());
  // A no-choice list left at index -1 gives an empty currentText; an editable box gives what was
  // typed.
  if (combo) return FromQ(combo->currentText());
  if (memo) return memo->Text();
  // The checked radio button's whole item, heading part included, is returned; with none checked,
  // the result is kNotGiven.
  for (size_t i = 0; i < items.size(); ++i) {
    const auto *radio = dialog.findChild<QRadioButton *>(QStringLiteral("rb%1").arg(i));
    if (radio && radio->isChecked()) return items[i];
  }
  return kNotGiven;
}

TDialogProvider &CurrentDialogProvider() { return *currentProvider; }

TDialogProvider *SetDialogProvider(TDialogProvider *provider) {
  TDialogProvider *previous = currentProvider;
  // Null restores the built-in Qt provider; the previous provider is returned so a caller can put
  // it back.
  currentProvider = provider ? provider : &qtProvider;
  return previous;
}

void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &okCaption) {
  currentProvider->ShowOKDialog(caption, text, okCaption);
}

void ShowTextDialog(const std::string &caption, const std::string &text, int32_t limit) {
  // Lengths are in bytes, and a negative limit counts as 0. With ShowString's limit of 400, a
  // 399-byte text shows in quotes in an OK dialog, while a 400-byte text shows in a memo dialog
  // that has no Cancel button because its caption is empty.
  if (text.size() < size_t(std::max(limit, 0)))
    ShowOKDialog(caption, "\"" + text + "\"", "OK");
  else
    (void)InputDialog(caption, "", "", "", text, {}, ikMemo);
}

void ShowString(const std::string &text) { ShowTextDialog("String", text, 400); }

std::string InputDialog(const std::string &caption, const std::string &text, const std::string &okCaption,
                        const std::string &cancelCaption, const std::string &defaultValue, const TStrArray &items,
                        int32_t kind, bool password, const TStrArray &descriptions) {
  return currentProvider->InputDialog(caption, text, okCaption, cancelCaption, defaultValue, items, kind, password,
                                      descriptions);
}

std::string InputDialogEdit(const std::string &caption, const std::string &text, const std::string &okCaption,
                            const std::string &cancelCaption, const std::string &defaultValue, bool password) {
  return InputDialog(caption, text, okCaption, cancelCaption, defaultValue, {}, ikEdit, password);
}

std::string InputDialogComboBox(const std::string &caption, const std::string &text, const std::string &okCaption,
                                const std::string &cancelCaption, const std::string &defaultValue,
                                const TStrArray &items) {
  // The list is not editable, so the user can only pick one of the items.
  return InputDialog(caption, text, okCaption, cancelCaption, defaultValue, items, ikDropDownList);
}

std::string InputDialogMemo(const std::string &caption, const std::string &text, const std::string &okCaption,
                            const std::string &cancelCaption, const std::string &defaultValue) {
  return InputDialog(caption, text, okCaption, cancelCaption, defaultValue, {}, ikMemo);
}

int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &yesCaption,
                         const std::string &noCaption, const std::string &cancelCaption,
                         const std::string &checkBoxCaption, bool showIcons) {
  return currentProvider->QuestionDialogEx(caption, text, yesCaption, noCaption, cancelCaption, checkBoxCaption,
                                           showIcons);
}

int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &yesCaption,
                          const std::string &noCaption, const std::string &cancelCaption) {
  return currentProvider->QuestionDialogStd(caption, text, yesCaption, noCaption, cancelCaption);
}

bool AskYesNo(const std::string &caption, const std::string &text, const std::string &yesCaption,
              const std::string &noCaption, bool ownDialog) {
  // Only mrYes counts as yes; ownDialog picks the dialog with icons over the platform box.
  const int32_t result = ownDialog
                             ? QuestionDialogEx(caption, text, yesCaption, noCaption, kNotGiven, kNotGiven, true)
                             : QuestionDialogStd(caption, text, yesCaption, noCaption, kNotGiven);
  return result == mrYes;
}

bool AskYesNoSafely(const std::string &caption, const std::string &text, const std::string &yesCaption,
                    const std::string &noCaption) {
  // Goes through the provider's safe question, where the Qt provider makes No the default.
  return currentProvider->SafeQuestionDialog(caption, text, yesCaption, noCaption) == mrYes;
}

int32_t QuestionDialog(const std::string &caption, const std::string &text, const std::string &yesCaption,
                       const std::string &noCaption, const std::string &cancelCaption, bool ownDialog) {
  // ownDialog is also passed as showIcons, so in this branch the dialog shows icons.
  if (ownDialog) return QuestionDialogEx(caption, text, yesCaption, noCaption, cancelCaption, kNotGiven, ownDialog);
  return QuestionDialogStd(caption, text, yesCaption, noCaption, cancelCaption);
}

} // namespace ombrix
