// Column options of the options panel: declaring the catalogue of
// ProgColumnTables, choosing the list's columns from the active tabs, the
// readers that grouping needs, and copying the options into the file list's
// export settings, one change at a time or all at once.
#include "app/Prog.h"
#include "app/ProgColumnTables.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLDateTime.h"
#include "base/OBLUnicode.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListSettings.h"
#include "options/SettingsContainerSpr.h"
#include "output/OBLFileListExportGroups.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <climits>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

namespace ombrix {

namespace {

// The file list's key for "no column".
const std::string kNoColumnKey(1, '\0');

// Letter codes are read in any case, but quoted literals are the locale's
// own text and keep theirs.
std::string LowerCaseCodes(const std::string &pattern) {
  // Unquoted characters collect in run and are lower-cased in one piece when a quote opens or the
  // pattern ends, so "HH 'AT' MM" becomes "hh 'AT' mm". A quote closes only on the same quote
  // character; a pattern that ends inside an open quote keeps the rest of its text unchanged.
  std::string result;
  std::string run;
  char quote = 0;
  for (char c : pattern) {
    // Inside a literal every character is copied as it is, and the matching quote is copied as
    // well before the literal closes.
    if (quote != 0) {
      result += c;
      if (c == quote) quote = 0;
      continue;
    }
    // The pending codes are flushed lower-cased before the literal starts, which keeps the order
    // of codes and literals.
    if (c == '\'' || c == '"') {
      result += UTF8LowerCase(run);
      run.clear();
      result += c;
      quote = c;
      continue;
    }
    run += c;
  }
  // Flushes the codes after the last literal; when the pattern ended inside a quote, run is empty
  // here.
  result += UTF8LowerCase(run);
  return result;
}

// The locale's short date and long time, already in the program's letter
// codes (the start-up turns Qt's patterns into them). The outputs drop every
// "a" of a pattern, so the day half goes and the hours are 24-hour.
std::string LocaleDatePattern() {
  const TFormatSettings &settings = FormatSettings();
  // The result is the default text of every date combo, since DeclareColumnOptions passes it to
  // DeclareControl.
  return WithoutDayHalf(LowerCaseCodes(settings.shortDateFormat + " " + settings.longTimeFormat));
}

// Returns the Value of the first item whose StrId equals strId, or 0 when no item matches.
int32_t ChoiceValue(std::span<const TChoiceItem> items, const std::string &strId) {
  for (const TChoiceItem &item : items)
    if (strId == item.StrId) return item.Value;
  return 0;
}

// Labels, radio options and list entries take the next free id: a table
// that does not match what the panel hands out is a declaration error.
void Expect(int32_t declared, int32_t expected) {
  // A mismatch throws, for example "SC-CONTROL-ID 210 DECLARED AS 209", so declaration stops at
  // the first control whose id differs from the table.
  if (declared != expected)
    throw ESettingsContainerError("SC-CONTROL-ID " + std::to_string(expected) + " DECLARED AS " +
                                  std::to_string(declared));
}

void DeclareControl(TSettingsContainerSpr &sc, const TColumnControlDef &def, const std::string &datePattern) {
  using K = TColumnControlKind;
  // Calls made through base reach the TSettingsContainer versions of AddRadioOption and
  // AddCaptionedEdit, not TSettingsContainerSpr's.
  TSettingsContainer &base = sc;
  switch (def.Kind) {
  case K::Label:
    // Labels take no id argument, so the id the container returns is checked against the table
    // row.
    Expect(sc.AddLabelByTextID(def.Tab, def.TextId, def.SpaceAbove), def.Id);
    break;
  case K::CheckBox:
    // Only a Default of 1 ticks the box; any other value leaves it unticked.
    sc.AddCheckBoxByTextID(def.Tab, def.Key, def.Default == 1, def.TextId, def.Id, def.SpaceAbove);
    break;
  case K::SizeUnit:
    sc.AddSizeTypeComboBox(def.Tab, def.Key, static_cast<TSizeType>(def.Default), def.TextId, def.Id,
                           def.SpaceAbove);
    break;
  case K::CaptionedNumber:
    sc.AddCaptionedNumberComboBox(def.Tab, def.Key, def.Default, def.Min, def.Max, def.Step, def.TextId, def.Id,
                                  def.Editable, def.SpaceAbove);
    break;
  case K::Number:
    sc.AddNumberComboBox(def.Tab, def.Key, def.Default, def.Min, def.Max, def.Step, def.Id, def.Editable,
                         def.SpaceAbove);
    break;
  case K::RadioGroup:
    sc.AddRadioGroup(def.Tab, def.Key, def.Default, def.Id);
    break;
  case K::RadioOption:
    // The option's stored string id comes from DefaultStr, and its value from Value; the returned
    // id is checked like a label's.
    Expect(base.AddRadioOption(def.Tab, def.Group, def.Value, def.DefaultStr, def.TextId), def.Id);
    break;
  case K::Edit: {
    // A text id of 0 or more takes the text from TextTable and wins over DefaultStr; the id is
    // also handed to AddEdit.
    const std::string text = def.DefaultTextId >= 0 ? TextTable[def.DefaultTextId] : std::string(def.DefaultStr);
    sc.AddEdit(def.Tab, def.Key, text, def.Id, def.SpaceAbove, def.DefaultTextId);
    break;
  }
  case K::CaptionedEdit:
    // Indexes TextTable without a check, so every CaptionedEdit row needs a DefaultTextId of 0 or
    // more.
    base.AddCaptionedEdit(def.Tab, def.Key, TextTable[def.DefaultTextId], def.TextId, def.Id, def.DefaultTextId,
                          def.SpaceAbove);
    break;
  case K::DateCombo: {
    // Every date combo offers the same 28 patterns, and the locale pattern is its default text.
    const std::span<const char *const> patterns = DatePatterns();
    sc.AddAdvancedComboBox(def.Tab, def.Key, TStrArray(patterns.begin(), patterns.end()), datePattern, def.TextId,
                           def.Id, def.SpaceAbove);
    break;
  }
  case K::CaptionedChoice:
  case K::PlainChoice: {
    // The stored default string is turned into its value number here; a DefaultStr that matches no
    // item gives 0.
    const int32_t value = ChoiceValue(def.Items, def.DefaultStr);
    const int32_t id =
        def.Kind == K::CaptionedChoice
            ? sc.AddCaptionedComboBox(def.Tab, def.Key, value, def.DefaultStr, def.TextId, def.Id, false,
                                      def.SpaceAbove, false)
            : sc.AddComboBox(def.Tab, def.Key, value, def.DefaultStr, def.Id, false, def.SpaceAbove, false);
    // Items are added to the id returned by the Add call, which is the combo actually created.
    for (const TChoiceItem &item : def.Items) sc.AddComboBoxItemByTextID(id, item.Value, item.StrId, item.TextId, false);
    break;
  }
  case K::ItemList: {
    // Entries must take the ids right after the list, in ColumnOrderEntries order: a list at 207
    // puts its first entry at 208 and its second at 209.
    const int32_t list = sc.AddItemList(def.Tab, def.Key, true, def.Id, def.SpaceAbove);
    int32_t next = list + 1;
    for (const TColumnOrderEntry &entry : ColumnOrderEntries())
      Expect(sc.AddListEntryByTextID(def.Tab, list, entry.Tab, entry.StrId, entry.TextId), next++);
    break;
  }
  }
}

// Reading a control for the export settings: from a change event (number
// and text as reported) or from the panel (its getters, the field's current
// value as default).
void ApplyFromChange(TFileListViewExportFormatInfo &format, const TColumnOptionTarget &target,
                     const std::string &text, int32_t number) {
  std::visit(
      [&](auto field) {
        using T = std::remove_reference_t<decltype(format.*field)>;
        if constexpr (std::is_same_v<T, bool>) {
          format.*field = number == 1;
        } else if constexpr (std::is_same_v<T, std::string>) {
          format.*field = text;
        } else if constexpr (std::is_same_v<T, TSizeType>) {
          format.*field = StrToSizeType(text, format.*field);
        } else {
          format.*field = number;
        }
      },
      target.Field);
}

void ApplyFromPanel(TFileListViewExportFormatInfo &format, const TColumnOptionTarget &target,
                    const TSettingsContainer &sc) {
  std::visit(
      [&](auto field) {
        using T = std::remove_reference_t<decltype(format.*field)>;
        if constexpr (std::is_same_v<T, bool>) {
          format.*field = sc.GetValueBool(target.Id, format.*field);
        } else if constexpr (std::is_same_v<T, std::string>) {
          format.*field = sc.GetValueStr(target.Id, format.*field);
        } else if constexpr (std::is_same_v<T, TSizeType>) {
          format.*field = sc.GetValueSizeType(target.Id, format.*field);
        } else {
          switch (target.Read) {
          case TOptionRead::EnumA: format.*field = sc.GetValueEnumA(target.Id, format.*field); break;
          case TOptionRead::EnumC: format.*field = sc.GetValueEnumC(target.Id, format.*field); break;
          default: format.*field = sc.GetValueInt(target.Id, format.*field); break;
          }
        }
      },
      target.Field);
}

// The column tab whose header edit or alignment combo the id is.
const TColumnTabDef *TabOfHeaderOrAlign(int32_t id) {
  for (const TColumnTabDef &tab : ColumnTabs())
    if (!tab.IsSection && (tab.HeaderId == id || tab.AlignId == id)) return &tab;
  return nullptr;
}

} // namespace

void Tprog::DeclareColumnOptions() {
  // One index, next, walks the controls across all tabs, so the table must list each tab's
  // controls together, in the order the tabs are declared below; otherwise declareBefore stops
  // early and controls are skipped.
  TSettingsContainerSpr &sc = *SC;
  const std::string datePattern = LocaleDatePattern();
  const std::span<const TColumnControlDef> controls = ColumnControls();
  size_t next = 0;
  // Declares the tab's controls in id order up to (not including) the id.
  auto declareBefore = [&](int32_t tab, int32_t beforeId) {
    // Stops at the first control of another tab or at the first id reaching beforeId.
    while (next < controls.size() && controls[next].Tab == tab && controls[next].Id < beforeId)
      DeclareControl(sc, controls[next++], datePattern);
  };

  // Label tabs are always on: their default says so too, so that a reset
  // keeps the options inside them reporting.
  for (const TColumnTabDef &tab : ColumnTabs()) {
    // Each section after tab 0 first closes the nesting of the one before it; only tab 0 is
    // declared open.
    if (tab.IsSection) {
      if (tab.Tab != 0) sc.EndTabNesting();
      const bool open = tab.Tab == 0;
      sc.AddTabByTextID(tab.CaptionId, tab.Section, tab.Tab, true, open, scTabTypeLabel, scTabContentSection,
                        open ? 1 : 2, false, false, false);
      continue;
    }
    // Column tabs are check-box tabs whose default state is Active.
    sc.AddTabByTextID(tab.CaptionId, tab.Section, tab.Tab, tab.Active, false, scTabTypeCheckBox,
                      scTabContentDefault, 2, false, false, tab.ReportedWhenInactive);
    // Switching on the active tabs here also sets their current state, not only the default.
    if (tab.Active) sc.SetTabActiveByIndex(tab.Tab, true);
    // Whether the tab has controls with ids below its header edit; this becomes the header edit's
    // SpaceAbove flag.
    const bool preceded =
        next < controls.size() && controls[next].Tab == tab.Tab && controls[next].Id < tab.HeaderId;
    // Declares those lower-id controls before the header edit and alignment combo, so the panel's
    // ids stay in ascending order.
    declareBefore(tab.Tab, tab.HeaderId);
    sc.TSettingsContainer::AddCaptionedEdit(tab.Tab, "header", TextTable[tab.HeaderTextId], txColumnHeader,
                                            tab.HeaderId, tab.HeaderTextId, preceded);
    sc.AddAlignmentComboBox(tab.Tab, "align", tab.Align, txAlignment, tab.AlignId, true);
    // Declares the rest of the tab's controls, whose ids lie above the header and alignment ids.
    declareBefore(tab.Tab, INT_MAX);
  }
  // Closes the last column section before the label tabs follow.
  sc.EndTabNesting();

  for (const TLayoutTabDef &tab : LayoutTabs()) {
    // Tab 80 is declared as a section, so the label tabs that follow sit inside it until the
    // closing EndTabNesting.
    if (tab.Tab == kTabTableStructure)
      sc.AddTabByTextID(tab.CaptionId, tab.Section, tab.Tab, true, false, scTabTypeLabel, scTabContentSection, 2,
                        true, true, false);
    else
      sc.AddTabByTextID(tab.CaptionId, tab.Section, tab.Tab, true, false, scTabTypeLabel, scTabContentDefault, 2,
                        false, false, false);
    declareBefore(tab.Tab, INT_MAX);
  }
  sc.EndTabNesting();
  // Called once, after every tab and control has been declared.
  sc.BuildControls();
}

// With apply, the order list becomes the visible and export columns; preview alone only rebuilds
// the preview. The reader switches are recomputed in either case.
void Tprog::RefreshColumns(bool apply, bool preview) {
  // Does nothing until the program is ready.
  if (!ProgramReady) return;
  TIntArray ids;
  // Each id read from the order list is looked up as a tab number, because every list entry was
  // declared with the tab of its column.
  SC->ReadOrderAsIntIDs(ids, kIdColumnOrder, true);
  TFileListViewColumnTypeIndexRecArr columns;
  // Ids outside 0..79 and column tabs with no column type are skipped.
  for (int32_t id : ids)
    if (const TColumnTabDef *tab = FindColumnTab(id); tab != nullptr && tab->Type != flvColNone)
      columns.push_back({tab->Type, 0});

  TFileListCore &core = lv_files->Core();
  if (apply) {
    core.SetVisibleColumns(columns);
    core.ExportColumns = columns;
  }

  // Readers for grouping. The list reads what its visible columns need on
  // top of these: setting a switch off must not stop a visible column's
  // reader, so those needs are kept on.
  uint32_t readers = 0;
  // With grouping on, the readers that the group columns need are collected as bit flags.
  if (SC->GetValueBool(kIdGrouping, false))
    for (TFileListViewColumnType type : core.ExportGroupColumns()) readers |= ColumnTypeNeeds(type);
  // Each switch is on if grouping needs it or a visible column needs it, so turning grouping off
  // cannot stop a reader a column still uses.
  const TFileListReadOutSwitches needed = core.NeededReadOuts();
  core.SetReadOutAudioInfo((readers & flnAudio) != 0 || needed.Audio);
  core.SetReadOutVideoInfo((readers & flnVideo) != 0 || needed.Video);
  core.SetReadOutImageInfo((readers & flnImage) != 0 || needed.Image);
  core.SetReadOutTextInfo((readers & flnText) != 0 || needed.Text);
  core.SetReadOutDocumentInfo((readers & flnDocument) != 0 || needed.Document);
  core.SetReadOutAttributes((readers & flnAttributes) != 0 || needed.Attributes);
  core.SetReadOutCheckSums((readers & flnCheckSums) != 0 || needed.CheckSums);
  core.SetReadOutVolumeInfo((readers & flnVolume) != 0 || needed.Volume);
  // Folder info depends only on the visible columns and is set only when the columns are applied.
  if (apply) core.SetReadOutFolderInfo(needed.FolderInfo);
  if (apply || preview) CreatePreview();
}

// Reads the three group column combos; "none", also the fallback for an unread value, becomes the
// list's no-column key.
void Tprog::RefreshGrouping() {
  std::string keys[3];
  const int32_t ids[3] = {kIdGroupColumn1, kIdGroupColumn2, kIdGroupColumn3};
  for (size_t i = 0; i < 3; ++i) {
    const std::string choice = SC->GetValueStr(ids[i], "none");
    keys[i] = choice == "none" ? kNoColumnKey : std::string(GroupChoiceToColumnKey(choice));
  }
  // Writes the keys into the core's group column list. RefreshColumns then recomputes the readers
  // for the new group columns and rebuilds the preview without changing the visible columns.
  SetExportGroupColumns(lv_files->Core().ExportGroupColumns(), keys[0], keys[1], keys[2]);
  RefreshColumns(false, true);
}

// Turning any tab on or off changes the set of columns, so the columns are applied again.
void Tprog::SCTabActivationChange(int32_t, bool) { RefreshColumns(true, true); }

void Tprog::SCCustomTabValueChange(int32_t controlId, const std::string &newValue, int32_t newValueInt) {
  TFileListCore &core = lv_files->Core();
  TFileListViewExportFormatInfo &format = core.ExportFormatInfo();
  // Order of lookup: table-mapped options first, then header edits and alignment combos of the
  // column tabs, then the ids handled by name.
  if (const TColumnOptionTarget *target = FindColumnOptionTarget(controlId)) {
    ApplyFromChange(format, *target, newValue, newValueInt);
  } else if (const TColumnTabDef *tab = TabOfHeaderOrAlign(controlId)) {
    // ColumnFormats is indexed by the tab's column type.
    TFileListViewExportColumnFormatInfo &column = format.ColumnFormats[static_cast<size_t>(tab->Type)];
    if (controlId == tab->HeaderId)
      column.Caption = newValue;
    else
      column.Alignment = newValueInt;
  } else {
    switch (controlId) {
    case kIdFolderFormat:
      // Direct folder gives FolderLevel -1; any other format reads the level control, so a level
      // of 3 gives 3.
      format.FolderLevel =
          newValueInt == kFolderFormatDirect ? -1 : SC->GetValueInt(kIdFolderLevel, format.FolderLevel);
      break;
    case kIdFolderLevel:
      // A new level counts only while the level format is selected; under the direct format
      // FolderLevel stays -1.
      if (SC->GetValueInt(kIdFolderFormat, kFolderFormatDirect) == kFolderFormatLevel)
        format.FolderLevel = newValueInt;
      break;
    case kIdColumnOrder:
      // No preview flag is needed because the preview is rebuilt at the end of this method anyway.
      RefreshColumns(true, false);
      break;
    case kIdGrouping:
      core.ExportGroupOn = newValueInt == 1;
      // Switching grouping changes which readers the group columns need.
      RefreshColumns(false, true);
      break;
    case kIdGroupColumn1:
    case kIdGroupColumn2:
    case kIdGroupColumn3:
      RefreshGrouping();
      break;
    case kIdGroupOrder:
      core.ExportGroupSortOrder = IntToGroupingSortOrder(newValueInt);
      break;
    default:
      break;
    }
  }
  // Only options the list also shows repaint it; every change rebuilds the preview.
  if (ColumnOptionShownInList(controlId)) lv_files->viewport()->update();
  CreatePreview();
}

void Tprog::ApplySettingsToFileList() {
  TFileListCore &core = lv_files->Core();
  TFileListViewExportFormatInfo &format = core.ExportFormatInfo();
  const std::span<const TColumnOptionTarget> targets = ColumnOptionTargets();
  // 1: the column tabs.
  for (const TColumnTabDef &tab : ColumnTabs()) {
    if (tab.IsSection) continue;
    // The bound check keeps Control() from being asked for an id the panel never declared.
    for (const TColumnOptionTarget &target : targets)
      if (target.Id < SC->ControlCount() && SC->Control(target.Id).TabIndex == tab.Tab)
        ApplyFromPanel(format, target, *SC);
    // The folder level is derived once, on the tab that holds the folder format control.
    if (tab.Tab == SC->Control(kIdFolderFormat).TabIndex)
      format.FolderLevel = SC->GetValueInt(kIdFolderFormat, kFolderFormatDirect) == kFolderFormatDirect
                               ? -1
                               : SC->GetValueInt(kIdFolderLevel, format.FolderLevel);
    // Every column tab also carries a header caption and alignment, read with the current values
    // as fallbacks.
    TFileListViewExportColumnFormatInfo &column = format.ColumnFormats[static_cast<size_t>(tab.Type)];
    column.Caption = SC->GetValueStr(tab.HeaderId, column.Caption);
    column.Alignment = SC->GetValueAlignment(tab.AlignId, column.Alignment);
  }
  // 2: the export options of the settings window.
  ApplyExportSettingsToFileList();
  // 3: heading, column headers, summaries.
  for (const TColumnOptionTarget &target : targets)
    if (target.Id >= 277 && target.Id <= 286) ApplyFromPanel(format, target, *SC);
  // 4: grouping; RefreshGrouping rebuilds the preview.
  core.ExportGroupOn = SC->GetValueBool(kIdGrouping, core.ExportGroupOn);
  // Runs after ExportGroupOn is set; it also recomputes the readers and rebuilds the preview.
  RefreshGrouping();
  // Without a stored value the sort order is taken from 0.
  core.ExportGroupSortOrder = IntToGroupingSortOrder(SC->GetValueInt(kIdGroupOrder, 0));
  for (const TColumnOptionTarget &target : targets)
    if (target.Id >= kIdGroupCaptionRows && target.Id <= kIdGroupSummary) ApplyFromPanel(format, target, *SC);
  // 5
  lv_files->viewport()->update();
}

} // namespace ombrix
