#pragma once
// A host for what the program leaves switched off: custom text, number and
// dynamic-content columns, and the view filter's rules. It registers the
// columns, supplies their values when entries are added, answers the
// dynamic-content requests and fills the rule list, as an application that
// used these facilities would.
#include "filelist_test_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace testutil {

struct ListHost : CoreHost {
  std::string dir;
  int sortingDone = 0;
  // Values of the custom columns by file name, handed over when adding.
  std::map<std::string, std::pair<TStrArray, TInt64Array>> customValues;
  // Dynamic content by file name and fetch id; calls are recorded.
  std::function<std::string(const std::string &name, int32_t fetchId)> dynamicContent;
  std::vector<std::pair<int32_t, std::string>> dynamicCalls;
  // The paths in list order at every dynamic-content call (nothing may move).
  std::vector<TStrArray> orderAtCalls;

  explicit ListHost(std::string folder) : dir(std::move(folder)) {
    core->OnSortingDone = [this](TFileListCore &) { ++sortingDone; };
  }

  // Custom columns: counts first (they size the values of each new entry).
  void UseCustomColumns(int32_t strColumns, int32_t intColumns) {
    core->SetCustomColumnCounts(strColumns, intColumns);
    core->OnFetchCustomColumnContent = [this](TFileListCore &, int32_t, const std::string &path, int32_t &id,
                                              TStrArray &str, TInt64Array &ints) {
      const std::string name = path.substr(path.rfind('/') + 1);
      auto it = customValues.find(name);
      if (it == customValues.end()) return;
      id = 1000 + static_cast<int32_t>(std::distance(customValues.begin(), it));
      // The entry keeps as many values as were given (fewer than columns too).
      str = it->second.first;
      ints = it->second.second;
    };
  }
  int32_t AddColumn(TFileListViewColumnType type, int32_t subIndex, TFileListViewFormatType format = flvFormatDefault,
                    const TStrArray &options = {}) {
    return core->AddColumn(type, subIndex, ColumnTypeToKeyForTest(type, subIndex), 80, 7, taLeftJustify,
                           flvEditNone, format, options, false, false);
  }
  void UseDynamicContent() {
    core->OnFetchDynamicColumnContent = [this](TFileListCore &c, int32_t index, int32_t fetchId,
                                               const std::string &path, int32_t &id, std::string &content) {
      const std::string name = path.substr(path.rfind('/') + 1);
      dynamicCalls.push_back({index, name});
      TStrArray order;
      for (const auto &e : c.Items()) order.push_back(e.FullPath());
      orderAtCalls.push_back(order);
      id = -index;
      content = dynamicContent ? dynamicContent(name, fetchId) : name;
    };
  }

  // One empty file per name, added in the order given.
  void AddNamed(const TStrArray &names) {
    for (const std::string &name : names) {
      const std::string path = dir + name;
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
      core->AddFile(path, false);
    }
    core->AddingDone();
  }

  // The texts of a view column, row by row.
  TStrArray Column(int32_t viewColumn) {
    TStrArray out;
    std::string cell;
    for (int32_t row = 0; row < core->RowCount(); ++row) {
      core->GetCellText(row, viewColumn, cell);
      out.push_back(cell);
    }
    return out;
  }
  TStrArray Names() const {
    TStrArray out;
    for (const auto &e : core->Items()) out.emplace_back(e.FileName());
    return out;
  }

private:
  static std::string ColumnTypeToKeyForTest(TFileListViewColumnType type, int32_t subIndex) {
    return std::to_string(static_cast<int>(type)) + "/" + std::to_string(subIndex);
  }
};

} // namespace testutil
