/*
 * Turns the CSV parameters that the show_ switches allow into entries of the box. GetCSVParams
 * lists them, and each caption comes from CaptionFunc, or from the display name when that gives
 * nothing, then the value and a colon for entries that take typed input. CSVParamToCaptionSpr maps
 * ids to text-table captions and fits CaptionFunc.
 */
#include "controls/SprComboBoxesCSV.h"

#include "base/OBLLineBreaks.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

namespace ombrix {

namespace {

// Ids of the space and tab entries, the same as 15 and 16 in the caption table.
constexpr int32_t kIdSpace = 15;
constexpr int32_t kIdTab = 16;

} // namespace

std::string CSVParamToCaptionSpr(int32_t id) {
  struct TRow {
    int32_t id;
    int32_t textId;
  };
  static constexpr TRow kRows[] = {
      {1, txAutoDetect}, {2, txKeep}, {10, txSystem}, {11, txComma},
      {12, txSemicolon}, {13, txVerticalBar}, {14, txHyphen}, {15, txSpace},
      {16, txTab}, {17, txNoCharacter}, {20, txSingleQuote}, {21, txDoubleQuote},
      {30, txCustomCharacter}, {31, txNewFieldAfterEachCharacter},
      {32, txCustomCodePoint}, {33, txNewFieldAfterEachCodePoint},
  };
  // Id 40 has no table row; its caption joins two texts, the second in parentheses.
  if (id == 40) return TextTable[txNewFieldAfterThisNumberOf] + " (" + TextTable[txFixedFieldLength] + ")";
  for (const auto &row : kRows)
    if (row.id == id) return TextTable[row.textId];
  // An empty text makes RebuildItems fall back to the parameter's display name.
  return {};
}

TCSVParamComboBox::TCSVParamComboBox(QWidget *parent) : TIDComboBoxWithSwitches(parent) {
  RebuildItems();
  SelectFirstItem();
}

void TCSVParamComboBox::RebuildItems() {
  TCSVParamArray params;
  GetCSVParams(params, show_.AutoDetect, show_.Keep, show_.FieldSeparatorSystem, show_.FieldSeparators,
               show_.Quotes, show_.CustomStr, show_.CustomStrs, show_.CustomCP, show_.CustomCPs, show_.FixedLength,
               show_.NoChar);
  BeginUpdate();
  Clear();
  for (const auto &param : params) {
    std::string caption = CaptionFunc ? CaptionFunc(param.code) : std::string();
    if (caption.empty()) caption = param.displayName;
    // A blank or a tab after the name would show nothing.
    if (!param.value.empty() && param.code != kIdSpace && param.code != kIdTab) caption += " " + param.value;
    if (param.needsValue) caption += ":";
    AddItem(caption, param.key, param.code, param.needsValue);
  }
  EndUpdate();
}

} // namespace ombrix
