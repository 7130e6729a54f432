#include "filelist/FileListServicesQt.h"

#include "controls/OBLProgressDialogs.h"
#include "filelist/FilePropertiesDialog.h"

#include <QWidget>

namespace ombrix {

TFileListProgressAdapter::TFileListProgressAdapter(QWidget *owner) : owner_(owner) {}

TFileListProgressAdapter::~TFileListProgressAdapter() = default;

void TFileListProgressAdapter::Open(const TFileListProgressTexts &texts) {
  window_ = std::make_unique<TFileSearchProgressObj>(nullptr);
  // The walk is the work of the list's window.
  window_->WorkWindow = owner_;
  window_->StrCaption = texts.Caption;
  window_->StrStatus = texts.Status;
  window_->StrCurrentFile = texts.CurrentFile;
  window_->StrCurrentFolder = texts.CurrentFolder;
  window_->StrSearchedFiles = texts.SearchedFiles;
  window_->StrSearchedFolders = texts.SearchedFolders;
  window_->StrCancel = texts.Cancel;
  // The window answers a key or a menu within 100 ms however long the
  // search takes.
  window_->RefreshGUIInterval = TBaseProgressDialogObj::kAnsweringInterval;
  // The list sets the found file and then its counts before each Refresh; a
  // redraw in between would show one more found than searched.
  window_->AutoRefreshGUIOnValueChange = false;
  window_->Show();
  if (OnOpened) OnOpened(*window_);
}

void TFileListProgressAdapter::SetCurrentFile(const std::string &path) {
  if (window_) window_->SetCurrentFile(path);
}

void TFileListProgressAdapter::SetCurrentFolder(const std::string &folder) {
  if (window_) window_->SetCurrentFolder(folder);
}

void TFileListProgressAdapter::SetCounts(int64_t searchedFiles, int64_t searchedFolders) {
  if (!window_) return;
  // The window counts in 32 bits; a larger count stays at the top.
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
  window_->SetSearchedFiles(clamp(searchedFiles));
  window_->SetSearchedFolders(clamp(searchedFolders));
}

void TFileListProgressAdapter::Refresh() {
  if (window_) window_->RefreshGUI();
}

bool TFileListProgressAdapter::Canceled() const { return window_ && window_->Canceled(); }

void TFileListProgressAdapter::Close() { window_.reset(); }

TFileListDesktopAdapter::TFileListDesktopAdapter(QWidget *dialogParent) : dialogParent_(dialogParent) {
  Desktop.PropertiesFallback = [this](const std::string &path) {
    auto *dialog = new TFilePropertiesDialog(path, DateFormat ? DateFormat() : std::string(), dialogParent_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
  };
}

bool TFileListDesktopAdapter::OpenFileWithDefaultApp(const std::string &path) {
  return Desktop.OpenFileWithDefaultApp(path);
}

void TFileListDesktopAdapter::CopyFilesToClipboard(const TStrArray &paths, int32_t dropEffect) {
  Desktop.CopyFilesToClipboard(paths, dropEffect);
}

void TFileListDesktopAdapter::ShowFileProperties(const std::string &path) { Desktop.ShowFileProperties(path); }

} // namespace ombrix
