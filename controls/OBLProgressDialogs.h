#pragma once
// A small non-modal progress window for long work on the main thread: a
// title, an optional progress bar, up to six label rows and a Cancel button.
// It is built on the first Show, redraws at most once per RefreshGUIInterval
// and lets pending events run while it redraws, which is where a click on
// Cancel (or a close by the window manager) sets Canceled. The caller checks
// Canceled after each redraw; the window goes away with the object.
//
// The texts and switches are read once, when the window is built; later
// changes do not reach it. Escape in the window is its Cancel. Main thread
// only.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ombrix {

class TBaseProgressDialogObj;

// The progress windows shown and not yet freed, oldest first. Each stands
// for work that runs on the main thread and lets events run meanwhile, so
// that a window's commands (Escape, close) must wait for it or cancel it.
//
// A progress window stays on top, so while one is shown every window that
// opens (a print or file dialog an output opens, any message) stays on top
// too: it then shows above the progress window and takes input. Once the last
// progress window has gone, those windows are ordinary again.
class TRunningWork : public QObject {
  Q_OBJECT
public:
  static TRunningWork &Instance();
  bool Any() const { return !shown_.empty(); }
  // True while work runs that window's Escape must wait for: work of that
  // window (WorkWindow), or work that names no window.
  bool HoldsEscapeOf(const QWidget *window) const;
  // Cancel of the newest window: the work whose events run now (an output
  // started during a walk runs inside it). False when none is shown.
  bool CancelNewest();
  void CancelAll();

signals:
  // The last shown window went away: no work lets events run any more.
  void AllEnded();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class TBaseProgressDialogObj;
  void Shown(TBaseProgressDialogObj *window);
  void Gone(TBaseProgressDialogObj *window);
  void KeepAbove(QWidget *window);
  void LetDown();
  std::vector<TBaseProgressDialogObj *> shown_;
  std::vector<QPointer<QWidget>> keptAbove_;
};

class TBaseProgressDialogObj : public QObject {
  Q_OBJECT
public:
  // Milliseconds of a monotonic clock as a 32-bit count that may wrap.
  using TTickSource = std::function<uint32_t()>;

  // fileCount 0: no total is known and there is no progress bar.
  TBaseProgressDialogObj(QObject *owner, int32_t fileCount);
  ~TBaseProgressDialogObj() override;

  const std::string &CurrentFile() const { return currentFile_; }
  // Counts up CurrentFileNumber also when the text is unchanged.
  void SetCurrentFile(std::string_view text);
  const std::string &TargetFile() const { return targetFile_; }
  void SetTargetFile(std::string_view text);
  // The three setters below do nothing when the value is unchanged.
  const std::string &CurrentFolder() const { return currentFolder_; }
  void SetCurrentFolder(std::string_view text);
  int32_t SearchedFiles() const { return searchedFiles_; }
  void SetSearchedFiles(int32_t count);
  int32_t SearchedFolders() const { return searchedFolders_; }
  void SetSearchedFolders(int32_t count);

  int32_t FileCount() const { return fileCount_; }
  int32_t CurrentFileNumber() const { return currentFileNumber_; }
  // For work that counts steps rather than names files (rows written of a
  // list): the number the status row and the bar show; nothing when unchanged.
  void SetCurrentFileNumber(int32_t number);
  // Set by Cancel or a window-manager close; never reset.
  bool Canceled() const { return canceled_; }

  // A widget of the window whose work this is (the list that walks, the main
  // window that saves): while the work runs, that window's own Escape
  // command waits and its Escape cancels the work; other windows keep
  // theirs. Without one, every window's Escape command waits.
  QPointer<QWidget> WorkWindow;

  // Rows present (all off after construction).
  bool ShowLabelStatus = false;
  bool ShowLabelCurrentFile = false;
  bool ShowLabelTargetFile = false;
  bool ShowLabelCurrentFolder = false;
  bool ShowLabelSearchedFiles = false;
  bool ShowLabelSearchedFolders = false;
  // Every value setter calls RefreshGUI.
  bool AutoRefreshGUIOnValueChange = true;
  // Least time in milliseconds between two redraws.
  int32_t RefreshGUIInterval = 200;
  // The interval of long work that lets input run: a new popup is mapped in
  // one round and painted in the next, so two rounds must fit in 100 ms.
  static constexpr int32_t kAnsweringInterval = 25;

  std::string StrCaption = "Caption";
  std::string StrCancel = "Cancel";
  std::string StrStatus = "Status:";
  std::string StrCurrentFile = "Current File:";
  std::string StrSourceFile = "Source File:";
  std::string StrTargetFile = "Target File:";
  std::string StrCurrentFolder = "Current Folder:";
  std::string StrSearchedFiles = "Searched Files:";
  std::string StrSearchedFolders = "Searched Folders:";
  // Texts of the overwrite and encoding-loss questions; no window shows
  // them yet. The placeholders in angle brackets are not replaced here.
  std::string StrYes = "Yes";
  std::string StrYesToAll = "Yes to all";
  std::string StrNo = "No";
  std::string StrNoToAll = "No to all";
  std::string StrRememberDecisionForFurtherConflicts = "Remember decision for further conflicts";
  std::string StrCanOverwriteFileDialogTitle = "File already exists";
  std::string StrCanOverwriteFileQuestionTitle = "Do you want to overwrite this file?";
  std::string StrCanOverwriteFileQuestionDesc;
  std::string StrCanStoreLosslessDialogTitle = "Encoding does not support all required characters";
  std::string StrCanStoreLosslessQuestionTitle = "Do you nevertheless want to save in this encoding?";
  std::string StrCanStoreLosslessQuestionDescSingle;
  std::string StrCanStoreLosslessQuestionDescList;
  std::string StrCanStoreLosslessQuestionDescAndOthers;

  // Builds the window on the first call and shows it, not modal.
  void Show();
  // Redraws the values and runs pending events, unless less than the
  // interval has passed since the last redraw (a clock that went backwards
  // redraws). Nothing before the first Show. True when events ran.
  bool RefreshGUI();
  // What the Cancel button does: sets Canceled; the window stays open.
  void ButtonCancelClick();

  // For tests: the clock the redraw throttle reads.
  void SetTickSource(TTickSource source);
  // The window, null before the first Show.
  QWidget *Window() const;

private:
  struct TRow;
  void BuildWindow();
  void AutoRefresh();

  std::string currentFile_, targetFile_, currentFolder_;
  int32_t searchedFiles_ = 0;
  int32_t searchedFolders_ = 0;
  int32_t fileCount_ = 0;
  int32_t currentFileNumber_ = 0;
  bool canceled_ = false;

  TTickSource tick_;
  uint32_t lastRedraw_ = 0;
  bool drawn_ = false;

  std::unique_ptr<QWidget> window_;
  QProgressBar *bar_ = nullptr;
  QLabel *valueStatus_ = nullptr;
  QLabel *valueCurrentFile_ = nullptr;
  QLabel *valueTargetFile_ = nullptr;
  QLabel *valueSearchedFiles_ = nullptr;
  QLabel *valueCurrentFolder_ = nullptr;
  QLabel *valueSearchedFolders_ = nullptr;
};

// The folder search's variant: found count, last found, searched files,
// current folder and searched folders; no total, no target file.
class TFileSearchProgressObj : public TBaseProgressDialogObj {
  Q_OBJECT
public:
  explicit TFileSearchProgressObj(QObject *owner = nullptr);
};

} // namespace ombrix
