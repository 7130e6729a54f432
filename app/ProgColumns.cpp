// Column options of the options panel and the column selection: a small
// stand-in with the general columns only, until the full column catalogue,
// its option tabs and the reader switches are built.
#include "app/Prog.h"

#include "filelist/FileListView.h"
#include "options/SettingsContainerSpr.h"

#include <vector>

namespace ombrix {

namespace {

constexpr uint16_t tGeneral = 14;

struct TColumnTab {
  uint16_t TextId;
  const char *Section;
  TFileListViewColumnType Type;
  bool DefaultActive;
};

// Name, Type, Size, Modified, Path.
constexpr TColumnTab kGeneralColumns[] = {
    {229, "column_name", flvColName, true},
    {230, "column_type", flvColType, false},
    {232, "column_size", flvColSize, true},
    {318, "column_modified", flvColDateModified, true},
    {235, "column_path", flvColPath, true},
};

} // namespace

void Tprog::DeclareColumnOptions() {
  SC->AddTabByTextID(tGeneral, "general", -1, true, true, scTabTypeLabel, scTabContentSection, 1, false, false,
                     false);
  std::vector<int32_t> &ids = columnTabIds_;
  ids.clear();
  for (const TColumnTab &column : kGeneralColumns)
    ids.push_back(SC->AddTabByTextID(column.TextId, column.Section, -1, column.DefaultActive, false,
                                     scTabTypeCheckBox, scTabContentDefault, 1, false, false, false));
  SC->EndTabNesting();
  SC->BuildControls();
}

void Tprog::RefreshColumns(bool apply, bool preview) {
  if (!ProgramReady) return;
  (void)apply;
  TFileListCore &core = lv_files->Core();
  const std::vector<int32_t> &ids = columnTabIds_;
  TFileListViewColumnTypeIndexRecArr columns;
  for (size_t i = 0; i < ids.size() && i < std::size(kGeneralColumns); ++i)
    if (TSettingsContainerTab *tab = SC->Tab(ids[i]); tab && tab->TabActive())
      columns.push_back({kGeneralColumns[i].Type, 0});
  core.SetVisibleColumns(columns);
  core.ExportColumns = columns;
  core.StartNeededReadOuts();
  RefreshGrouping(preview);
}

void Tprog::RefreshGrouping(bool preview) {
  if (preview) CreatePreview();
}

void Tprog::SCTabActivationChange(int32_t, bool) { RefreshColumns(true, true); }

void Tprog::SCCustomTabValueChange(int32_t, const std::string &, int32_t) {}

} // namespace ombrix
