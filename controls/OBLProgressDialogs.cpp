/*
 * Shows a progress window during long file work and keeps the program's other windows below it
 * while it is up. TBaseProgressDialogObj holds the counters and texts the work sets, and builds
 * its window on the first Show. RefreshGUI copies those values into the labels at most once per
 * interval and lets queued events run, so a Cancel click reaches canceled_. A dialog registers
 * with the TRunningWork singleton on Show and leaves it in its destructor. While any dialog is
 * registered, the singleton makes newly shown ordinary windows stay on top, undoes that when the
 * last one goes, and emits AllEnded.
 */
#include "controls/OBLProgressDialogs.h"

#include "controls/OBLControlHelpers.h"
#include "controls/RawPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <new>
#include <utility>

namespace ombrix {

namespace {

constexpr int kMinWindowWidth = 700;
constexpr int kIconSize = 48;
constexpr int kCaptionRoom = 20;
constexpr int kEdge = 20;
// Taken off a label's width before eliding, so the elided text keeps a gap to the edge.
constexpr int kElideRoom = 15;
constexpr int kTitlePointSize = 12;
constexpr int kMinButtonWidth = 80;

// The placeholders in angle brackets stay in the text as they are.
const char *const kOverwriteDesc =
    "A file with the name \"<X>\" already exists in the folder \"<Y>\". If you want to replace this file with "
    "the changed file and thereby override it, please click on \"Yes\". Please note that overwritten files can "
    "not be restored.";
const char *const kLosslessNoteSingle =
    "If you click \"Yes\", the file will be stored without the affected character. If you want to select "
    "another encoding, please click on \"No\" (for this file only) or \"Cancel\" (for all files). All characters "
    "contained in the file can be stored, for example, with the encoding UTF-8.";
const char *const kLosslessNotePlural =
    "If you click \"Yes\", the file will be stored without the affected characters. If you want to select "
    "another encoding, please click on \"No\" (for this file only) or \"Cancel\" (for all files). All characters "
    "contained in the file can be stored, for example, with the encoding UTF-8.";

// Milliseconds since the first call, cut to 32 bits, so the value wraps after about 49.7 days;
// RefreshGUI allows for that.
uint32_t SteadyTicks() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return uint32_t(timer.elapsed());
}

// No close box; a close by the window manager counts as Cancel and, like
// Cancel, leaves the window open. Escape is Cancel too, as in any dialog.
class TProgressWindow : public QWidget {
public:
  explicit TProgressWindow(std::function<void()> onClose) : onClose_(std::move(onClose)) {
    // A title bar without a close box, kept above ordinary windows.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  }

protected:
  void closeEvent(QCloseEvent *event) override {
    // Ignored so the window stays open; the callback only flags the cancel.
    event->ignore();
    if (onClose_) onClose_();
  }
  void keyPressEvent(QKeyEvent *event) override {
    // Escape with a modifier, and every other key, get QWidget's usual handling.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
      QWidget::keyPressEvent(event);
      return;
    }
    event->accept();
    if (onClose_) onClose_();
  }

private:
  std::function<void()> onClose_;
};

// Layout margins stay where they are given; a mirrored window swaps them.
void SetMargins(QLayout *layout, const QWidget *window, int left, int top, int right, int bottom) {
  // The icon panel asks for 20 on the left and 26 on the right; in a right-to-left window it gets
  // 26 on the left and 20 on the right.
  if (window->layoutDirection() == Qt::RightToLeft) std::swap(left, right);
  layout->setContentsMargins(left, top, right, bottom);
}

void Elide(QLabel *label, const std::string &text) {
  if (!label) return;
  // 15 pixels short of the label's current width, never below zero. The middle of the text is cut,
  // so a path keeps its start and its end.
  const int width = std::max(0, label->width() - kElideRoom);
  label->setText(label->fontMetrics().elidedText(ToQ(text), Qt::ElideMiddle, width));
}

} // namespace

TBaseProgressDialogObj::TBaseProgressDialogObj(QObject *owner, int32_t fileCount)
    : QObject(owner), fileCount_(fileCount), tick_(SteadyTicks) {
  StrCanOverwriteFileQuestionDesc = kOverwriteDesc;
  // The question texts are built once here, with the shared sentence between the opening and the
  // note and a CR LF line break before the note.
  const std::string lost = " contained in the file \"<F>\" can not be represented and would be lost during storage.";
  StrCanStoreLosslessQuestionDescSingle =
      "With the encoding <E>, the character <C>" + lost + "\r\n" + kLosslessNoteSingle;
  StrCanStoreLosslessQuestionDescList =
      "With the encoding <E>, the characters <C1> and <C2>" + lost + "\r\n" + kLosslessNotePlural;
  StrCanStoreLosslessQuestionDescAndOthers =
      "With the encoding <E>, the characters <C> and others" + lost + "\r\n" + kLosslessNotePlural;
}

TBaseProgressDialogObj::~TBaseProgressDialogObj() {
  // Only Show builds the window and registers the dialog, so window_ marks the registration.
  if (window_) TRunningWork::Instance().Gone(this);
}

QWidget *TBaseProgressDialogObj::Window() const { return window_.get(); }

// An empty source restores SteadyTicks, so tick_ can always be called.
void TBaseProgressDialogObj::SetTickSource(TTickSource source) { tick_ = source ? std::move(source) : SteadyTicks; }

void TBaseProgressDialogObj::AutoRefresh() {
  // Setters redraw at once only when AutoRefreshGUIOnValueChange is set, and even then
  // RefreshGUI's interval applies.
  if (AutoRefreshGUIOnValueChange) RefreshGUI();
}

void TBaseProgressDialogObj::SetCurrentFile(std::string_view text) {
  currentFile_ = std::string(text);
  // Every call counts one file, even when the name repeats; SetCurrentFileNumber sets the count
  // directly.
  ++currentFileNumber_;
  AutoRefresh();
}

void TBaseProgressDialogObj::SetCurrentFileNumber(int32_t number) {
  // An unchanged value causes no refresh. The same holds for the folder and count setters below,
  // but not for SetTargetFile.
  if (number == currentFileNumber_) return;
  currentFileNumber_ = number;
  AutoRefresh();
}

void TBaseProgressDialogObj::SetTargetFile(std::string_view text) {
  targetFile_ = std::string(text);
  AutoRefresh();
}

void TBaseProgressDialogObj::SetCurrentFolder(std::string_view text) {
  if (text == currentFolder_) return;
  currentFolder_ = std::string(text);
  AutoRefresh();
}

void TBaseProgressDialogObj::SetSearchedFiles(int32_t count) {
  if (count == searchedFiles_) return;
  searchedFiles_ = count;
  AutoRefresh();
}

void TBaseProgressDialogObj::SetSearchedFolders(int32_t count) {
  if (count == searchedFolders_) return;
  searchedFolders_ = count;
  AutoRefresh();
}

// Only raises the flag: the window stays open, and the running work must check canceled_ and stop.
void TBaseProgressDialogObj::ButtonCancelClick() { canceled_ = true; }

void TBaseProgressDialogObj::Show() {
  // The window is built and registered once; each later call shows and raises it again.
  if (!window_) {
    BuildWindow();
    TRunningWork::Instance().Shown(this);
  }
  window_->show();
  window_->raise();
}

void TBaseProgressDialogObj::BuildWindow() {
  // A close from the window manager, or Escape, leads to the same cancel as the button.
  window_ = std::make_unique<TProgressWindow>([this] { ButtonCancelClick(); });
  QWidget *window = window_.get();
  window->setWindowTitle(ToQ(StrCaption));
  auto *root = new QHBoxLayout(window);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto *left = new TRawPanel;
  left->setObjectName(QStringLiteral("panelIcon"));
  auto *leftLayout = new QVBoxLayout(left);
  // The icon column: 20 at the outer edge and the top, 26 toward the text.
  SetMargins(leftLayout, window, kEdge, kEdge, 26, 0);
  auto *icon = new QLabel;
  icon->setObjectName(QStringLiteral("icon"));
  icon->setFixedSize(kIconSize, kIconSize);
  icon->setScaledContents(true);
  // The application icon at 48 by 48.
  icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
  leftLayout->addWidget(icon);
  leftLayout->addStretch();
  root->addWidget(left);

  auto *client = new TRawPanel;
  auto *clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  root->addWidget(client, 1);

  clientLayout->addSpacing(kEdge);
  auto *title = new QLabel(ToQ(StrCaption));
  title->setObjectName(QStringLiteral("title"));
  title->setTextFormat(Qt::PlainText);
  QFont titleFont = title->font();
  titleFont.setPointSize(kTitlePointSize);
  title->setFont(titleFont);
  clientLayout->addWidget(title);
  clientLayout->addSpacing(14);

  // A bar appears only when the file count is known, running from 0 to that count.
  if (fileCount_ > 0) {
    bar_ = new QProgressBar;
    bar_->setRange(0, fileCount_);
    bar_->setValue(0);
    auto *barRow = new QHBoxLayout;
    SetMargins(barRow, window, 0, 0, kEdge, kEdge);
    barRow->addWidget(bar_);
    clientLayout->addLayout(barRow);
  }

  // Rows in their fixed order; the caption column is as wide as the widest
  // caption of the rows shown, plus 20.
  struct RowSpec {
    bool shown;
    const std::string &caption;
    QLabel **value;
    const char *name;
    bool followsRow; // a path: elided to the row's width
  };
  // Each entry points at the member label pointer it fills. A row not shown makes no label and
  // leaves its pointer as it was, and RefreshGUI tests each pointer before use. When the target
  // row is shown, the current file row gets the source caption.
  const RowSpec rows[] = {
      {ShowLabelStatus, StrStatus, &valueStatus_, "valueStatus", false},
      {ShowLabelCurrentFile, ShowLabelTargetFile ? StrSourceFile : StrCurrentFile, &valueCurrentFile_,
       "valueCurrentFile", true},
      {ShowLabelTargetFile, StrTargetFile, &valueTargetFile_, "valueTargetFile", true},
      {ShowLabelSearchedFiles, StrSearchedFiles, &valueSearchedFiles_, "valueSearchedFiles", false},
      {ShowLabelCurrentFolder, StrCurrentFolder, &valueCurrentFolder_, "valueCurrentFolder", true},
      {ShowLabelSearchedFolders, StrSearchedFolders, &valueSearchedFolders_, "valueSearchedFolders", false},
  };
  const QFontMetrics metrics(window->font());
  int captionWidth = 0;
  for (const auto &row : rows)
    if (row.shown) captionWidth = std::max(captionWidth, metrics.horizontalAdvance(ToQ(row.caption)));
  // Shown captions 90 and 120 pixels wide give a caption column of 140.
  captionWidth += kCaptionRoom;

  auto *rowsPanel = new TRawPanel;
  auto *rowsLayout = new QVBoxLayout(rowsPanel);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(0);
  for (const auto &row : rows) {
    if (!row.shown) continue;
    auto *rowPanel = new TRawPanel;
    auto *rowLayout = new QHBoxLayout(rowPanel);
    SetMargins(rowLayout, window, 0, 0, kEdge, 5);
    rowLayout->setSpacing(0);
    auto *caption = new QLabel(ToQ(row.caption));
    caption->setTextFormat(Qt::PlainText);
    caption->setMinimumWidth(captionWidth);
    auto *value = new QLabel;
    value->setObjectName(QString::fromLatin1(row.name));
    value->setTextFormat(Qt::PlainText);
    // A path label claims no width of its own, so a long path cannot widen the fixed-size window;
    // Elide fits the text to the label instead.
    if (row.followsRow) value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rowLayout->addWidget(caption);
    rowLayout->addWidget(value, 1);
    rowsLayout->addWidget(rowPanel);
    *row.value = value;
  }
  clientLayout->addWidget(rowsPanel);

  auto *buttonRow = new QHBoxLayout;
  SetMargins(buttonRow, window, 0, 15, 7, kEdge);
  auto *cancel = new QPushButton(ToQ(StrCancel));
  cancel->setObjectName(QStringLiteral("buttonCancel"));
  cancel->setMinimumWidth(std::max(kMinButtonWidth, cancel->sizeHint().width()));
  // The button and a close of the window both end in ButtonCancelClick.
  connect(cancel, &QPushButton::clicked, this, &TBaseProgressDialogObj::ButtonCancelClick);
  buttonRow->addWidget(cancel);
  buttonRow->addStretch();
  clientLayout->addLayout(buttonRow);
  clientLayout->addStretch();

  // Not sizeable: as large as the content asks, at least 700 wide.
  const QSize hint = window->sizeHint();
  // Fixed to the size hint, but at least 700 wide: a hint of 520 by 300 gives 700 by 300.
  window->setFixedSize(std::max(kMinWindowWidth, hint.width()), hint.height());
  // Centred on the primary screen's available area.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

bool TBaseProgressDialogObj::RefreshGUI() {
  if (!window_) return false;
  const uint32_t now = tick_();
  // A negative interval counts as 0, which redraws on every call.
  const auto interval = uint32_t(std::max(RefreshGUIInterval, 0));
  // The first draw is never held back; each later one waits until interval milliseconds have
  // passed since the last.
  if (drawn_) {
    if (lastRedraw_ > now) lastRedraw_ = now - interval; // the clock went backwards or wrapped
    // After that reset the difference equals the interval, so the call draws: interval 100, last
    // 5000 and now 200 set last to 100, and 200 - 100 = 100.
    if (now - lastRedraw_ < interval) return false;
  }
  // Paths are elided against the labels' widths at each draw.
  if (valueCurrentFile_) Elide(valueCurrentFile_, currentFile_);
  if (valueTargetFile_) Elide(valueTargetFile_, targetFile_);
  if (valueStatus_) {
    if (fileCount_ > 0) {
      if (bar_) bar_->setValue(currentFileNumber_);
      // With a total, the status reads "3 / 10" and the bar stands at 3; without one it is just
      // the number.
      valueStatus_->setText(QStringLiteral("%1 / %2").arg(currentFileNumber_).arg(fileCount_));
    } else {
      valueStatus_->setText(QString::number(currentFileNumber_));
    }
  }
  if (valueSearchedFiles_) valueSearchedFiles_->setText(QString::number(searchedFiles_));
  if (valueSearchedFolders_) valueSearchedFolders_->setText(QString::number(searchedFolders_));
  if (valueCurrentFolder_) Elide(valueCurrentFolder_, currentFolder_);
  // Lets the window paint and handles queued input, a Cancel click among it, before the work goes
  // on; other events of the program run here too.
  QCoreApplication::processEvents();
  // The time recorded is from before the events ran.
  lastRedraw_ = now;
  drawn_ = true;
  return true;
}

TRunningWork &TRunningWork::Instance() {
  // Created on first use and never deleted, so it still exists when a dialog's destructor calls
  // Gone.
  static TRunningWork *instance = new TRunningWork;
  return *instance;
}

bool TRunningWork::CancelNewest() {
  // Cancels the dialog shown last; gives false when none is up.
  if (shown_.empty()) return false;
  shown_.back()->ButtonCancelClick();
  return true;
}

bool TRunningWork::HoldsEscapeOf(const QWidget *window) const {
  // A dialog without a work window claims Escape for every window; otherwise only the top-level
  // window that holds its work window matches.
  for (const TBaseProgressDialogObj *work : shown_)
    if (!work->WorkWindow || work->WorkWindow->window() == window) return true;
  return false;
}

void TRunningWork::CancelAll() {
  // Only flags every dialog; none is closed here.
  for (TBaseProgressDialogObj *window : shown_) window->ButtonCancelClick();
}

void TRunningWork::Shown(TBaseProgressDialogObj *window) {
  // The filter is installed with the first dialog only, however many dialogs follow.
  if (shown_.empty() && qApp) qApp->installEventFilter(this);
  shown_.push_back(window);
}

void TRunningWork::Gone(TBaseProgressDialogObj *window) {
  // Removes every entry of this dialog; the teardown below runs only when none remain.
  std::erase(shown_, window);
  if (!shown_.empty()) return;
  if (qApp) qApp->removeEventFilter(this);
  // Windows lifted while dialogs were up become ordinary again before AllEnded is sent.
  LetDown();
  emit AllEnded();
}

// A widget hears of its showing before the window system maps it.
bool TRunningWork::eventFilter(QObject *watched, QEvent *event) {
  // Only shows sent by Qt itself count, not those reported back by the window system; the event
  // always goes on to its target.
  if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType())
    KeepAbove(static_cast<QWidget *>(watched));
  return false;
}

void TRunningWork::KeepAbove(QWidget *window) {
  // Child widgets are skipped; only top-level windows are lifted.
  if (!window->isWindow()) return;
  // Popups, tooltips and the splash screen place themselves.
  const Qt::WindowType type = window->windowType();
  if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return;
  const Qt::WindowFlags flags = window->windowFlags();
  // A window that already stays on top or at the bottom keeps its own setting, and LetDown never
  // touches it because it is not recorded.
  if (flags & (Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint)) return;
  // Kept in mind first: a window that could not be let down again stays
  // ordinary.
  try {
    // Held as a QPointer, so a window destroyed meanwhile reads as null in LetDown.
    keptAbove_.emplace_back(window);
  } catch (const std::bad_alloc &) {
    return;
  }
  // The widget's flags change as the window system's do, so that the widget
  // never sets the old ones again.
  window->overrideWindowFlags(flags | Qt::WindowStaysOnTopHint);
  // A window without a native handle yet gets the new flags from the widget when its handle is
  // created.
  if (QWindow *handle = window->windowHandle()) handle->setFlags(window->windowFlags());
}

void TRunningWork::LetDown() {
  for (const QPointer<QWidget> &window : keptAbove_) {
    if (!window) continue;
    // Clears only the stay-on-top hint; the other flags stay as the window has them now.
    window->overrideWindowFlags(window->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow *handle = window->windowHandle()) handle->setFlags(window->windowFlags());
  }
  // Cleared, so the next run of dialogs starts with an empty list.
  keptAbove_.clear();
}

// A count of 0 means no bar, and the status shows the plain number found, counted by
// SetCurrentFile calls.
TFileSearchProgressObj::TFileSearchProgressObj(QObject *owner) : TBaseProgressDialogObj(owner, 0) {
  ShowLabelStatus = true;
  ShowLabelCurrentFile = true;
  ShowLabelCurrentFolder = true;
  ShowLabelSearchedFiles = true;
  ShowLabelSearchedFolders = true;
  StrStatus = "Found:";
  StrCurrentFile = "Last found:";
}

} // namespace ombrix
