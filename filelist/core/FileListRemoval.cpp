// Removal, the end of removal, and the operations on chosen entries (open,
// containing folder, clipboard, properties).
#include "base/OBLBasicPaths.h"
#include "base/OBLFileAndDirFuncs.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListTimes.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>

namespace ombrix {

namespace {

// The valid entry indices of a selection, in list order, each once.
TIntArray NormalisedSelection(const TIntArray &selected, int32_t count) {
  TIntArray out;
  for (int32_t i : selected)
    if (i >= 0 && i < count) out.push_back(i);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

} // namespace

// --- Removal -----------------------------------------------------------------------

void TFileListCore::CutEntries(const std::vector<uint8_t> &keep) {
  // The room the removal needs is taken while nothing has changed: memory
  // that runs out (std::bad_alloc) leaves the list as it was. The removed
  // entries' paths move into the removed list.
  const auto kept = static_cast<size_t>(std::count_if(keep.begin(), keep.end(), [](uint8_t k) { return k != 0; }));
  if (CollectFilesRemoved) {
    CheckArrayRoom((entries_.size() - kept) * sizeof(std::string));
    removedPaths_.reserve(removedPaths_.size() + entries_.size() - kept);
  }
  TFileListDuplicateFilter::TReindexRoom room = duplicates_.PrepareReindex(kept);
  NoteChange();
  size_t to = 0;
  for (size_t from = 0; from < entries_.size(); ++from) {
    if (keep[from]) {
      if (to != from) entries_[to] = std::move(entries_[from]);
      ++to;
    } else if (CollectFilesRemoved) {
      removedPaths_.push_back(entries_[from].TakeFullPath());
    }
  }
  entries_.resize(to);
  duplicates_.Reindex(entries_, std::move(room));
}

bool TFileListCore::RemoveByTest(const std::function<bool(int32_t)> &goes) {
  // Walks the entries themselves, not the view's row count, which lags behind
  // while adding runs.
  const int32_t count = ItemCount();
  CheckArrayRoom(static_cast<size_t>(count));
  std::vector<uint8_t> keep(static_cast<size_t>(count), 1);
  for (int32_t i = 0; i < count && i < ItemCount(); ++i) {
    if (!goes(i)) continue;
    bool canDelete = true;
    if (OnDeleteItem) OnDeleteItem(*this, i, Item(i).ID, canDelete);
    if (canDelete) keep[static_cast<size_t>(i)] = 0;
  }
  // A handler may have added entries meanwhile; those stay.
  keep.resize(entries_.size(), 1);
  CutEntries(keep);
  RefreshItemCount();
  DeletionDone();
  return true;
}

bool TFileListCore::RemoveAll() {
  if (IsSearching()) return false;
  if (CollectFilesRemoved) {
    CheckArrayRoom(entries_.size() * sizeof(std::string));
    removedPaths_.reserve(removedPaths_.size() + entries_.size());
    for (TFileListViewItem &e : entries_) removedPaths_.push_back(e.TakeFullPath());
  }
  NoteChange();
  entries_.clear();
  duplicates_.Reindex(entries_);
  RefreshItemCount();
  DeletionDone();
  return true;
}

bool TFileListCore::RemoveSelected(const TIntArray &selected, bool inverted) {
  if (IsSearching()) return false;
  const TIntArray chosen = NormalisedSelection(selected, ItemCount());
  if (!OnDeleteItem) {
    if (chosen.empty()) return inverted ? RemoveAll() : true;
    if (static_cast<int32_t>(chosen.size()) == ItemCount()) return inverted ? true : RemoveAll();
  }
  std::vector<uint8_t> isChosen(entries_.size(), 0);
  for (int32_t i : chosen) isChosen[static_cast<size_t>(i)] = 1;
  return RemoveByTest([&](int32_t i) { return (isChosen[static_cast<size_t>(i)] != 0) != inverted; });
}

bool TFileListCore::RemoveFilesOrFolders(bool removeFiles, bool removeFolders) {
  if (IsSearching()) return false;
  return RemoveByTest([&](int32_t i) { return Item(i).IsFolder ? removeFolders : removeFiles; });
}

bool TFileListCore::RemoveNotMatchingFilter() {
  if (IsSearching()) return false;
  return RemoveByTest([&](int32_t i) { return !ItemMatchesFilter(i); });
}

bool TFileListCore::RemoveNonexistent() {
  if (IsSearching()) return false;
  return RemoveByTest([&](int32_t i) {
    const TFileListViewItem &e = Item(i);
    errno = 0;
    if (e.IsFolder ? FolderExists(e.FullPath()) : PathExists(e.FullPath())) return false;
    // A path whose status is refused may well exist: only one that is gone
    // (or is no folder any more) leaves the list.
    return errno == 0 || errno == ENOENT || errno == ENOTDIR;
  });
}

bool TFileListCore::RemoveByStatus(int32_t status, bool equal) {
  if (IsSearching()) return false;
  return RemoveByTest([&](int32_t i) { return (Item(i).Status == status) == equal; });
}

void TFileListCore::DeletionDone() {
  ForgetListsRead();
  if (!entries_.empty()) {
    if (services_.Readers) services_.Readers->EntriesRemoved();
  } else {
    duplicates_.Clear();
    if (services_.Readers) services_.Readers->ListEmptied();
    RefreshItemCount(); // empties the category arrays
  }
  if (OnDeletionDone) OnDeletionDone(*this);
  removedPaths_.clear();
}

// --- Operations on chosen entries ------------------------------------------------------

bool TFileListCore::MayOpenAtOnce(size_t count) {
  if (count <= static_cast<size_t>(kOpenWithoutAsking)) return true;
  const int32_t shown = static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max()));
  return OnConfirmOpenMany && OnConfirmOpenMany(*this, shown);
}

void TFileListCore::OpenSelectedFiles(const TIntArray &selected) {
  if (!services_.Desktop) return;
  // The question counts the chosen entries and comes at once; only after Yes
  // is each looked up on disk (a whole list of a million takes seconds), and
  // one gone meanwhile is left out. Never more than the user agreed to.
  const TIntArray chosen = NormalisedSelection(selected, ItemCount());
  if (chosen.empty() || !MayOpenAtOnce(chosen.size())) return;
  for (int32_t i : chosen) {
    if (i >= ItemCount()) break;
    const TFileListViewItem &e = Item(i);
    if (e.IsFolder ? FolderExists(e.FullPath()) : PathExists(e.FullPath()))
      services_.Desktop->OpenFileWithDefaultApp(e.FullPath());
  }
}

std::string TFileListCore::GetContainingFolder(int32_t index) const {
  if (index < 0 || index >= ItemCount()) return {};
  std::string path = Item(index).FullPath();
  if (Item(index).IsFolder)
    while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void TFileListCore::OpenSelectedFolders(const TIntArray &selected) {
  if (!services_.Desktop) return;
  std::set<std::string> seen;
  TStrArray folders;
  // Nothing is looked up on disk. Entries of one folder mostly stand
  // together: the folder just seen needs no search.
  for (int32_t i : NormalisedSelection(selected, ItemCount())) {
    std::string folder = GetContainingFolder(i);
    if (folder.empty() || (!folders.empty() && folder == folders.back())) continue;
    if (seen.insert(folder).second) folders.push_back(std::move(folder));
  }
  if (folders.empty() || !MayOpenAtOnce(folders.size())) return;
  for (const std::string &folder : folders) services_.Desktop->OpenFileWithDefaultApp(folder);
}

void TFileListCore::CopySelectedToClipboard(const TIntArray &selected) {
  const TIntArray chosen = NormalisedSelection(selected, ItemCount());
  if (chosen.empty() || !services_.Desktop) return;
  TStrArray paths;
  for (int32_t i : chosen) paths.push_back(Item(i).FullPath());
  services_.Desktop->CopyFilesToClipboard(paths, 0);
}

void TFileListCore::ShowItemProperties(int32_t index) {
  if (index < 0 || index >= ItemCount() || !services_.Desktop) return;
  services_.Desktop->ShowFileProperties(PathForProperties(Item(index).FullPath()));
}

void TFileListCore::ShowSelectedProperties(const TIntArray &selected) {
  for (int32_t i : NormalisedSelection(selected, ItemCount())) ShowItemProperties(i);
}

bool TFileListCore::IsReadingOutDone() const {
  if (!services_.Readers) return true;
  for (int32_t c = 0; c < kFileListReaderCategoryCount; ++c)
    if (services_.Readers->IsReaderRunning(static_cast<TFileListReaderCategory>(c))) return false;
  return true;
}

} // namespace ombrix
