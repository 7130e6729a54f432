/*
 * Saves and restores the file list's filter options, search folder and column layout as keys in
 * one section of a settings document. Columns are stored as bar-separated key=number entries: the
 * view order with each column's visibility, and the widths that differ from their defaults.
 * LoadSettings reads both through one entry parser and skips entries it cannot place. It rebuilds
 * the columns once at the end. ResetAllSettings returns to the defaults and rebuilds in the same
 * way.
 */
#include "filelist/core/FileListSettings.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLConfig.h"
#include "filelist/core/FileListColumnOrder.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace ombrix {

namespace {

// Accepts only a text that is wholly a decimal int32_t. "12" gives true, while "", "12px", " 12"
// or a number out of range give false.
bool ParseInt(std::string_view text, int32_t &value) {
  if (text.empty()) return false;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

} // namespace

int32_t AddToColumnTypeArr(TFileListViewColumnTypeArr &arr, TFileListViewColumnType type) {
  arr.push_back(type);
  return static_cast<int32_t>(arr.size()) - 1;
}

int32_t IntToGroupingSortOrder(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }

void TFileListCore::SaveSettings(TConfigSaver &ini, bool saveWidths, const std::string &section, bool onlyChanged) {
  const TFileNameFilterObj &name = nameFilter_;
  const std::string ext = extFilter_.GetCurrentExtensionsText(",");
  // With onlyChanged, a key is written only when its value differs from what LoadSettings takes
  // under builtInDefaults. Those defaults are empty filter texts, match case on, no regex,
  // subfolders on, hidden files and single-file filtering off, and no initial folder.
  if (!onlyChanged || !name.FilterStr.empty()) ini.WriteString(section, "filter_name", name.FilterStr);
  if (!onlyChanged || !name.FilterStrMatchCase) ini.WriteBool(section, "filter_name_matchcase", name.FilterStrMatchCase);
  if (!onlyChanged || name.FilterStrIsRegex) ini.WriteBool(section, "filter_name_regex", name.FilterStrIsRegex);
  if (!onlyChanged || !ext.empty()) ini.WriteString(section, "filter_extension", ext);
  if (!onlyChanged || !SearchSubDirectories) ini.WriteBool(section, "subdirectories", SearchSubDirectories);
  if (!onlyChanged || AddHiddenFiles) ini.WriteBool(section, "hiddenfiles", AddHiddenFiles);
  if (!onlyChanged || ApplyFilterForSingleFiles) ini.WriteBool(section, "filtersinglefiles", ApplyFilterForSingleFiles);
  if (!onlyChanged || !InitialDir.empty()) ini.WriteString(section, "initialdir_search", InitialDir);
  if (ShowFilterOptOnlyTextFiles && (!onlyChanged || AddOnlyTextFiles != AddOnlyTextFilesDefault))
    ini.WriteBool(section, "onlytextfiles", AddOnlyTextFiles);
  if (AllowColumnCustomization) {
    SyncColumnVisibleFlags();
    std::string columns;
    // The visible flags are synced first, so each entry, in view order, records the column's
    // current visibility as key=1 or key=0.
    for (int32_t index : columnOrder_) {
      const TFileListViewColumnInfo &info = columnInfos_[static_cast<size_t>(index)];
      if (!columns.empty()) columns += "|";
      columns += ColumnTypeToKey(info.ColumnType, info.SubIndex) + (info.Visible ? "=1" : "=0");
    }
    if (!columns.empty()) ini.WriteString(section, "columns", columns);
  }
  // Only widths that differ from their defaults are written, in columnInfos_ order. An unchanged
  // layout writes no columnwidths key at all.
  if (saveWidths) {
    std::string widths;
    for (const TFileListViewColumnInfo &info : columnInfos_) {
      if (info.Width == info.DefaultWidth) continue;
      if (!widths.empty()) widths += "|";
      widths += ColumnTypeToKey(info.ColumnType, info.SubIndex) + "=" + std::to_string(info.Width);
    }
    if (!widths.empty()) ini.WriteString(section, "columnwidths", widths);
  }
}

// A key that is absent keeps the current value, unless builtInDefaults is set; then the built-in
// default is taken instead.
void TFileListCore::LoadSettings(const TConfigSaver &ini, const std::string &section, bool builtInDefaults) {
  TFileNameFilterObj &name = nameFilter_;
  const std::string ext =
      ini.ReadString(section, "filter_extension", builtInDefaults ? "" : extFilter_.GetCurrentExtensionsText(","));
  const std::string text = ini.ReadString(section, "filter_name", builtInDefaults ? "" : name.FilterStr);
  const bool regex = ini.ReadBool(section, "filter_name_regex", builtInDefaults ? false : name.FilterStrIsRegex);
  const bool matchCase = ini.ReadBool(section, "filter_name_matchcase", builtInDefaults ? true : name.FilterStrMatchCase);
  name.SetFilter(text, regex, matchCase);
  extFilter_.SetCurrentExtensions(ext);
  SearchSubDirectories = ini.ReadBool(section, "subdirectories", builtInDefaults ? true : SearchSubDirectories);
  AddHiddenFiles = ini.ReadBool(section, "hiddenfiles", builtInDefaults ? false : AddHiddenFiles);
  ApplyFilterForSingleFiles =
      ini.ReadBool(section, "filtersinglefiles", builtInDefaults ? false : ApplyFilterForSingleFiles);
  std::string dir;
  // A stored folder that is empty or no longer exists leaves InitialDir as it is, even with
  // builtInDefaults. Only an absent key clears it then.
  if (ini.TryReadString(section, "initialdir_search", dir)) {
    if (!dir.empty() && FolderExists(dir)) InitialDir = dir;
  } else if (builtInDefaults) {
    InitialDir.clear();
  }
  if (ShowFilterOptOnlyTextFiles)
    AddOnlyTextFiles =
        ini.ReadBool(section, "onlytextfiles", builtInDefaults ? AddOnlyTextFilesDefault : AddOnlyTextFiles);

  // Entries "key=number" between bars: the column the key names and the number.
  auto columnEntry = [this](std::string_view entry, int32_t &index, int32_t &value) {
    // The number is parsed before the key is looked up. An entry without '=', with a bad number,
    // or with a key that finds no column info gives false.
    const size_t eq = entry.find('=');
    int32_t subIndex = 0;
    TFileListViewColumnType type = flvColNone;
    if (eq == std::string_view::npos || !ParseInt(entry.substr(eq + 1), value)) return false;
    if (!KeyToColumnType(entry.substr(0, eq), type, subIndex)) return false;
    index = FindColumnInfo(type, subIndex, false);
    return index >= 0;
  };
  bool columnsApplied = false;
  std::string columns;
  if (AllowColumnCustomization && ini.TryReadString(section, "columns", columns) && !columns.empty()) {
    TFileListViewColumnVisInfoArray order;
    std::set<int32_t> named;
    TStrArray entries;
    Explode(entries, "|", columns);
    for (const std::string &entry : entries) {
      int32_t index = -1, value = 0;
      // Only default columns take part in the stored order. Any number but 1 stores the column as
      // hidden.
      if (!columnEntry(entry, index, value) || !columnInfos_[static_cast<size_t>(index)].DefaultColumn) continue;
      // A key that stands twice is taken once.
      if (!named.insert(index).second) continue;
      order.push_back({index, value == 1});
      columnsApplied = true;
    }
    // Default columns the text does not name follow in columnInfos_ order with their present
    // visibility. Every default column therefore appears exactly once in the order.
    for (size_t i = 0; i < columnInfos_.size(); ++i) {
      const int32_t index = static_cast<int32_t>(i);
      if (columnInfos_[i].DefaultColumn && !named.count(index)) order.push_back({index, columnInfos_[i].Visible});
    }
    SetColumnOrder(order, false, true);
  }
  bool widthsApplied = false;
  std::string widths;
  if (ini.TryReadString(section, "columnwidths", widths) && !widths.empty()) {
    TStrArray entries;
    Explode(entries, "|", widths);
    for (const std::string &entry : entries) {
      int32_t index = -1, value = 0;
      if (!columnEntry(entry, index, value)) continue;
      // A damaged file must not give a negative or absurd width.
      columnInfos_[static_cast<size_t>(index)].Width = std::clamp(value, 0, kMaxStoredColumnWidth);
      widthsApplied = true;
    }
  }
  // A new order needs the full rebuild, while widths alone need only the narrower one.
  if (columnsApplied)
    RebuildColumns(true, true, true);
  else if (widthsApplied)
    RebuildColumns(false, true, false);
}

void TFileListCore::ResetAllSettings() {
  bool widthChanged = false;
  // This is measured before ResetSettings, so the choice of rebuild below depends on the widths as
  // they stood before the reset.
  for (const TFileListViewColumnInfo &info : columnInfos_) widthChanged |= info.Width != info.DefaultWidth;
  ResetSettings();
  if (AllowColumnCustomization) {
    // With customisation allowed, the default order is always reapplied and the columns fully
    // rebuilt, whatever changed.
    SetColumnOrder(GetDefaultColumnOrder(*this), false, true);
    RebuildColumns(true, true, true);
  } else if (widthChanged) {
    RebuildColumns(false, true, false);
  }
}

} // namespace ombrix
