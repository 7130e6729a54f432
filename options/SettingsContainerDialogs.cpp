/*
 * Provides two free-floating editor windows for the settings container. The memo window is opened
 * by Execute with a text, an optional font and a change callback. Every edit, an OK click, and a
 * discard that restores the starting text are all reported through OnChange with the control
 * index, and the window deletes itself on close. The list-view window collects entries through
 * AddControl, then Execute builds one labelled field per entry and shows it, bringing back the
 * same window on later calls. Both windows centre on the active window, or on the screen when none
 * is active.
 */
#include "options/SettingsContainerDialogs.h"

#include "controls/AdvancedMemo.h"
#include "controls/MultiLineButtons.h"
#include "controls/RawPanel.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ombrix {

namespace {

// Centres on the active window's frame, or on the available area of the window's screen when none
// is active; the window must be sized before this call.
void CenterOnMainWindow(QWidget *window) {
  QWidget *main = QApplication::activeWindow();
  const QRect area = main ? main->frameGeometry() : window->screen()->availableGeometry();
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QString TextOr(int32_t id, const char *fallback) {
  // An empty table entry falls back to the given literal.
  const std::string &text = TextTable[id];
  return QString::fromStdString(text.empty() ? std::string(fallback) : text);
}

} // namespace

// ------------------------------------------------------------ memo window

TSettingsContainerMemoDialogSpr::TSettingsContainerMemoDialogSpr(QWidget *parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(TextOr(txEdit, "Edit"));
  // Replaces the flags given to the constructor: a window with title, system menu and close button
  // that stays on top.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  resize(500, 250);
  setMinimumSize(400, 200);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *content = new TRawPanel(this);
  auto *contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(10, 10, 10, 2);
  memo_ = new TAdvancedMemo(content);
  contentLayout->addWidget(memo_);
  layout->addWidget(content, 1);

  auto *bar = new TRawPanel(this);
  auto *barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->setSpacing(0);
  ok_ = new QPushButton(TextOr(txOK, "OK"), bar);
  ok_->setMinimumWidth(80);
  discard_ = new QPushButton(TextOr(txDiscardChanges, "Discard Changes"), bar);
  discard_->setMinimumWidth(80);
  // Each button sits in its own holder with its own margins, so the outer gaps are 10 and the gap
  // between the buttons is 5 plus 5.
  auto wrap = [bar](QPushButton *button, QMargins margins) {
    auto *holder = new QWidget(bar);
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(margins);
    button->setParent(holder);
    holderLayout->addWidget(button);
    return holder;
  };
  barLayout->addWidget(wrap(ok_, QMargins(10, 5, 5, 10)));
  barLayout->addWidget(wrap(discard_, QMargins(5, 5, 10, 10)));
  barLayout->addStretch(1);
  layout->addWidget(bar);
  setTabOrder(memo_, ok_);
  setTabOrder(ok_, discard_);

  // Every edit reports the current text, so the caller sees changes live, not only on OK.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { Report(memo_->Text()); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    Report(memo_->Text());
    close();
  });
  connect(discard_, &QPushButton::clicked, this, [this] {
    // Discard reports the text the window opened with, undoing the live edits on the caller's
    // side, then closes.
    Report(startingText_);
    close();
  });
}

void TSettingsContainerMemoDialogSpr::Report(const std::string &text) {
  if (OnChange) OnChange(this, controlIndex_, text);
}

TSettingsContainerMemoDialogSpr *TSettingsContainerMemoDialogSpr::Execute(
    int32_t AControlIndex, const std::string &ACaption, const std::string &AText, const std::string &AFontName,
    int32_t AFontSize, TSettingsContainerMemoDialogSprChange AOnChange) {
  // Created without a parent, so it is a top-level window not tied to the container.
  auto *window = new TSettingsContainerMemoDialogSpr;
  // Released on close, so that no hidden window outlives its use.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // An empty caption keeps the "Edit" title set by the constructor.
  if (!ACaption.empty()) window->setWindowTitle(QString::fromStdString(ACaption));
  window->controlIndex_ = AControlIndex;
  window->startingText_ = AText;
  window->memo_->SetText(AText);
  QFont font = window->memo_->font();
  if (!AFontName.empty()) font.setFamily(QString::fromStdString(AFontName));
  if (AFontSize > 0) font.setPointSize(AFontSize);
  window->memo_->setFont(font);
  window->OnChange = std::move(AOnChange); // only now: placing the text reports nothing
  CenterOnMainWindow(window);
  window->show();
  return window;
}

// ------------------------------------------------------- list-view window

int32_t TSettingsContainerVirtualListViewDialog::AddControl(int32_t AControlType, const std::string &ACaption,
                                                            const std::string &AValue) {
  // Entries are shown in insertion order; the return value is the new entry's index.
  entries_.push_back({AControlType, ACaption, AValue});
  return int32_t(entries_.size()) - 1;
}

bool TSettingsContainerVirtualListViewDialog::Execute() {
  // A later Execute only shows and raises the window already built, so entries added since then do
  // not appear.
  if (window_) {
    window_->show();
    window_->raise();
    return true;
  }
  auto *window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QString::fromStdString(StrCaption));
  window->resize(400, 500);
  window->setMinimumSize(400, 100);
  auto *layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The minimum-size constraint keeps the window from shrinking below what its entries need.
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  auto *entries = new TRawPanel(window);
  auto *entryLayout = new QVBoxLayout(entries);
  entryLayout->setContentsMargins(10, 10, 10, 10);
  entryLayout->setSpacing(5);
  auto boldLabel = [entries](const std::string &text) {
    auto *label = new QLabel(QString::fromStdString(text), entries);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
  };
  bool optionsShown = false;
  for (const auto &entry : entries_) {
    // Type 0 is a bold caption over a multi-line text box at least 120 high, type 1 a caption over
    // a line edit, type 2 a check box checked only when the value is exactly "1"; other types add
    // nothing.
    if (entry.ControlType == 0) {
      entryLayout->addWidget(boldLabel(entry.Caption));
      auto *text = new QPlainTextEdit(QString::fromStdString(entry.Value), entries);
      text->setMinimumHeight(120);
      text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      entryLayout->addWidget(text);
    } else if (entry.ControlType == 1) {
      entryLayout->addWidget(boldLabel(entry.Caption));
      entryLayout->addWidget(new QLineEdit(QString::fromStdString(entry.Value), entries));
    } else if (entry.ControlType == 2) {
      // All check boxes share one bold "Options" heading, added before the first of them.
      if (!optionsShown) entryLayout->addWidget(boldLabel("Options"));
      optionsShown = true;
      auto *box = new TCheckBoxML(entry.Caption, entries);
      box->setChecked(entry.Value == "1");
      entryLayout->addWidget(box);
    }
  }
  layout->addWidget(entries);

  auto *bar = new TRawPanel(window);
  auto *barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(10, 10, 10, 10);
  barLayout->setSpacing(6);
  // Modal results mean nothing in a modeless window: the buttons stay inert.
  auto *cancel = new QPushButton(QString::fromStdString(StrCancel), bar);
  auto *ok = new QPushButton(QString::fromStdString(StrOk), bar);
  ok->setDefault(true);
  barLayout->addWidget(cancel);
  barLayout->addWidget(ok);
  barLayout->addStretch(1);
  layout->addWidget(bar);
  // The trailing stretch takes any extra height below the button bar.
  layout->addStretch(1);

  window_ = window;
  CenterOnMainWindow(window);
  window->show();
  return true;
}

} // namespace ombrix
