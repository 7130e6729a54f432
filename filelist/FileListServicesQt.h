#pragma once
// The widget side of the core's services: the folder-search progress window
// and the desktop services (open, clipboard, properties with our own dialog
// where no file manager answers).
#include "filelist/core/FileListInterfaces.h"
#include "platform/DesktopServices.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace ombrix {

class TFileSearchProgressObj;

// One progress window per search (or batch of searches).
class TFileListProgressAdapter : public TFileListProgressSink {
public:
  explicit TFileListProgressAdapter(QWidget *owner = nullptr);
  ~TFileListProgressAdapter() override;

  void Open(const TFileListProgressTexts &texts) override;
  void SetCurrentFile(const std::string &path) override;
  void SetCurrentFolder(const std::string &folder) override;
  void SetCounts(int64_t searchedFiles, int64_t searchedFolders) override;
  void Refresh() override;
  bool Canceled() const override;
  void Close() override;

  // The open window's object, null between searches (tests press Cancel).
  TFileSearchProgressObj *Window() const { return window_.get(); }
  // Called once a window was created and shown.
  std::function<void(TFileSearchProgressObj &window)> OnOpened;

private:
  QPointer<QWidget> owner_;
  std::unique_ptr<TFileSearchProgressObj> window_;
};

// TDesktopServices behind the core's interface. The properties fallback is
// our own dialog, shown without blocking, unless a caller replaced the hook.
class TFileListDesktopAdapter : public TFileListDesktopServices {
public:
  explicit TFileListDesktopAdapter(QWidget *dialogParent = nullptr);

  bool OpenFileWithDefaultApp(const std::string &path) override;
  void CopyFilesToClipboard(const TStrArray &paths, int32_t dropEffect) override;
  void ShowFileProperties(const std::string &path) override;

  TDesktopServices Desktop;
  // Date pattern of the dialog's three dates; the list sets its DateFormat.
  std::function<std::string()> DateFormat;

private:
  QPointer<QWidget> dialogParent_;
};

} // namespace ombrix
