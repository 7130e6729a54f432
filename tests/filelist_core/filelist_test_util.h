#pragma once
// Fakes of the file-list core's services and a few helpers for its tests.
#include "filelist/core/FileListCore.h"
#include "test_util.h"

#include <string>
#include <utility>
#include <vector>

namespace testutil {

using namespace ombrix;

// Counts reader starts per category and records their order.
class FakeScheduler : public TFileListReaderScheduler {
public:
  void StartReader(TFileListReaderCategory category, bool fromStart) override {
    starts.push_back({category, fromStart});
  }
  bool IsReaderRunning(TFileListReaderCategory category) const override { return running[category]; }
  void EntriesRemoved() override { ++entriesRemoved; }
  void ListEmptied() override { ++listEmptied; }
  void StopAndJoinAll() override { ++stopped; }
  void HoldHandOvers(bool) override {}

  int Count(TFileListReaderCategory category) const {
    int n = 0;
    for (const auto &s : starts) n += s.first == category ? 1 : 0;
    return n;
  }
  std::vector<std::pair<TFileListReaderCategory, bool>> starts;
  bool running[kFileListReaderCategoryCount] = {};
  int entriesRemoved = 0;
  int listEmptied = 0;
  int stopped = 0;
};

// Records what the model adapter would be told.
class FakeNotifier : public TFileListModelNotifier {
public:
  void ItemCountChanged(int32_t rows) override { counts.push_back(rows); }
  void RowsChanged(int32_t first, int32_t last) override { changed.push_back({first, last}); }
  void RowsReordered() override { ++reordered; }
  void HeaderChanged(const TFileListViewHeader &h) override {
    header = h;
    ++headerChanges;
  }
  std::vector<int32_t> counts;
  std::vector<std::pair<int32_t, int32_t>> changed;
  int reordered = 0;
  TFileListViewHeader header;
  int headerChanges = 0;
};

// Icons by a hash of the extension, as a cache of icon-theme lookups would give.
class FakeIcons : public TFileListIconIndex {
public:
  int32_t FolderIconIndex() override { return 1; }
  int32_t FileIconIndex(const std::string &, const std::string &ext) override {
    ++fileCalls;
    return 2 + static_cast<int32_t>(std::hash<std::string>{}(ext) % 50);
  }
  int fileCalls = 0;
};

} // namespace testutil

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace testutil {

// The progress window: records what it is told; cancels after a number of
// redraws; runs a hook per redraw, as pending events would run there.
class FakeProgress : public TFileListProgressSink {
public:
  void Open(const TFileListProgressTexts &t) override {
    texts = t;
    ++opened;
    canceled = false;
    refreshes = 0;
  }
  void SetCurrentFile(const std::string &p) override { currentFile = p; }
  void SetCurrentFolder(const std::string &f) override { currentFolder = f; }
  void SetCounts(int64_t files, int64_t folders) override {
    searchedFiles = files;
    searchedFolders = folders;
  }
  void Refresh() override {
    ++refreshes;
    ++totalRefreshes;
    if (onRefresh) onRefresh();
    if (cancelAfter > 0 && refreshes >= cancelAfter) canceled = true;
  }
  bool Canceled() const override { return canceled; }
  void Close() override { ++closed; }

  TFileListProgressTexts texts;
  int opened = 0, closed = 0, refreshes = 0, totalRefreshes = 0, cancelAfter = 0;
  bool canceled = false;
  std::string currentFile, currentFolder;
  int64_t searchedFiles = 0, searchedFolders = 0;
  std::function<void()> onRefresh;
};

// Records the desktop calls; runs no process.
class FakeDesktop : public TFileListDesktopServices {
public:
  bool OpenFileWithDefaultApp(const std::string &path) override {
    opened.push_back(path);
    return true;
  }
  void CopyFilesToClipboard(const TStrArray &paths, int32_t effect) override {
    copied = paths;
    dropEffect = effect;
  }
  void ShowFileProperties(const std::string &path) override { properties.push_back(path); }
  TStrArray opened, copied, properties;
  int32_t dropEffect = -1;
};

// All fakes wired into one core.
struct CoreHost {
  FakeScheduler scheduler;
  FakeNotifier notifier;
  FakeProgress progress;
  FakeIcons icons;
  FakeDesktop desktop;
  std::unique_ptr<TFileListCore> core;
  CoreHost() {
    TFileListServices services;
    services.Readers = &scheduler;
    services.Notifier = &notifier;
    services.Progress = &progress;
    services.Icons = &icons;
    services.Desktop = &desktop;
    core = std::make_unique<TFileListCore>(services);
  }
  TStrArray Paths() const {
    TStrArray out;
    for (const auto &e : core->Items()) out.push_back(e.FullPath());
    return out;
  }
};

inline void Touch(const std::string &path, const std::string &bytes = "") { WriteFile(path, bytes); }

} // namespace testutil
