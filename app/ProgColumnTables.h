#pragma once
// The column options of the main window's options panel as data: the tabs
// with their column types, every control with id, key, default and caption,
// the entries of the column order list, the group column choices, the date
// patterns, the option-to-export-setting mapping and the readers each group
// column needs. ProgColumns.cpp declares and applies them; the tests read the
// same tables.
#include "filelist/core/FileListExportSettings.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace ombrix {

// Tabs 0 to 79: sections and column tabs. A section has no column type and
// no header or alignment control.
struct TColumnTabDef {
  int32_t Tab;
  const char *Section;
  uint16_t CaptionId;
  bool IsSection;
  bool Active;
  TFileListViewColumnType Type;
  // Its option changes are reported while the tab is off.
  bool ReportedWhenInactive;
  int32_t HeaderId;
  uint16_t HeaderTextId;
  int32_t AlignId;
  // 0 left, 1 right.
  int32_t Align;
};
std::span<const TColumnTabDef> ColumnTabs();
// The tab's row, nullptr for a tab outside 0..79.
const TColumnTabDef *FindColumnTab(int32_t tab);

// Tabs 80 to 85: label tabs without a column; 80 opens the section that
// holds the others.
struct TLayoutTabDef {
  int32_t Tab;
  const char *Section;
  uint16_t CaptionId;
};
std::span<const TLayoutTabDef> LayoutTabs();

// Tab indices and control ids the code addresses by name.
inline constexpr int32_t kTabTableStructure = 80;
inline constexpr int32_t kTabOrderColumns = 82;
inline constexpr int32_t kTabGrouping = 84;
inline constexpr int32_t kIdPathFormat = 18;
inline constexpr int32_t kIdFolderFormat = 44;
inline constexpr int32_t kIdFolderLevel = 47;
inline constexpr int32_t kIdColumnOrder = 207;
inline constexpr int32_t kIdGrouping = 288;
inline constexpr int32_t kIdGroupColumn1 = 289;
inline constexpr int32_t kIdGroupColumn2 = 290;
inline constexpr int32_t kIdGroupColumn3 = 291;
inline constexpr int32_t kIdGroupOrder = 292;
inline constexpr int32_t kIdGroupCaptionRows = 293;
inline constexpr int32_t kIdGroupColumnHeaders = 294;
inline constexpr int32_t kIdGroupSummary = 295;
// The folder radio group's value for the direct folder.
inline constexpr int32_t kFolderFormatDirect = 1;
inline constexpr int32_t kFolderFormatLevel = 2;

// One item of a combo box: value number, string id (stored), caption.
struct TChoiceItem {
  int32_t Value;
  const char *StrId;
  uint16_t TextId;
};

enum class TColumnControlKind {
  Label,
  CheckBox,
  SizeUnit,          // size-unit combo box with caption
  CaptionedNumber,   // number combo box with caption
  Number,            // number combo box without caption
  RadioGroup,
  RadioOption,       // Group holds its radio group, Value its value
  Edit,              // edit without caption
  CaptionedEdit,
  DateCombo,         // editable combo box with the date patterns
  CaptionedChoice,   // combo box with caption and Items
  PlainChoice,       // combo box without caption and Items
  ItemList,          // the column order list
};

// Every control except the header edits and alignment combos of the column
// tabs (those come from TColumnTabDef). Ascending ids; labels, radio options
// and list entries take the next free id, so their Id is what the panel must
// hand out.
struct TColumnControlDef {
  int32_t Id;
  int32_t Tab;
  TColumnControlKind Kind;
  const char *Key = "";
  // Check boxes: 1 ticked; radio groups and combos: value number; numbers:
  // the default number.
  int32_t Default = 0;
  // Default text of edits and choice combos (string id); empty when a text
  // id gives it (DefaultTextId) or for the date combos (the locale's).
  const char *DefaultStr = "";
  uint16_t TextId = 0;
  bool SpaceAbove = false;
  int32_t DefaultTextId = -1;
  // Radio options: group id and value and string id (in DefaultStr).
  int32_t Group = -1;
  int32_t Value = 0;
  // Number combos.
  int32_t Min = 0, Max = 0, Step = 1;
  bool Editable = false;
  std::span<const TChoiceItem> Items = {};
};
std::span<const TColumnControlDef> ColumnControls();

// Entries of the column order list in their default order: the tab of the
// column, the string id stored in the settings, the caption.
struct TColumnOrderEntry {
  int32_t Tab;
  const char *StrId;
  uint16_t TextId;
};
std::span<const TColumnOrderEntry> ColumnOrderEntries();

// The choices of the three group column combo boxes.
std::span<const TChoiceItem> GroupColumnItems();
// A stored group column choice as the file list's column key: two choices
// carry names the list does not know; everything else is its own key.
std::string_view GroupChoiceToColumnKey(std::string_view choice);

// The 28 patterns of the date combos (program letter codes).
std::span<const char *const> DatePatterns();

// How one control reaches the export settings: the field it sets and how
// its value is read.
enum class TOptionRead {
  Bool,     // value number 1
  Int,      // value number
  Str,      // value text
  EnumA,    // 0..2, else the default
  EnumC,    // 0..4, else the default
  SizeType, // the size unit named by the text
};
using TExportField = std::variant<bool TFileListViewExportFormatInfo::*, int32_t TFileListViewExportFormatInfo::*,
                                  std::string TFileListViewExportFormatInfo::*,
                                  TSizeType TFileListViewExportFormatInfo::*>;
struct TColumnOptionTarget {
  int32_t Id;
  TOptionRead Read;
  TExportField Field;
};
// Ascending ids. The folder level (44, 47), grouping (288, 292) and the
// header and alignment controls are handled by the code.
std::span<const TColumnOptionTarget> ColumnOptionTargets();
const TColumnOptionTarget *FindColumnOptionTarget(int32_t id);

// Controls whose value the list also shows on screen.
bool ColumnOptionShownInList(int32_t id);

} // namespace ombrix
