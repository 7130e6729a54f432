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
