#pragma once
// A small definitions table for the action-list tests: every Kind, every
// parameter type, a swappable action and choices with both selectors.
#include "controls/VirtualListView.h"
#include "options/OBLActionListObjetcs.h"

namespace testhost {

using namespace ombrix;

inline void FillActionList(TActionListObj &list) {
  std::vector<TActionListActionDefinition> defs(6);
  // 0: replace, one scope, two swappable one-line parameters, c r a.
  defs[0].Name = "replace";
  defs[0].Kind = 1;
  defs[0].ScopeCount = 1;
  defs[0].Param1Type = 1;
  defs[0].Param2Type = 1;
  defs[0].Swappable = true;
  defs[0].AllowedOptions = ActionOptionBit(alOptTypeCase) | ActionOptionBit(alOptTypeRegex) |
                           ActionOptionBit(alOptTypeWholeMatch) | ActionOptionBit(alOptTypeScopeAll1) |
                           ActionOptionBit(alOptTypeScopeSelected1);
  defs[0].DescriptionTextId = 93;
  defs[0].Param1CaptionTextId = 79;
  defs[0].Param2CaptionTextId = 80;
  defs[0].Scope1CaptionTextId = 126;
  defs[0].Scope1AllTextId = 360;
  defs[0].Scope1SelectedTextId = 100;
  // 1: sort, no scope word, a choice parameter, group 2.
  defs[1].Name = "sort";
  defs[1].Kind = 0;
  defs[1].Group = 2;
  defs[1].Param1Type = 5;
  defs[1].DescriptionTextId = 120;
  defs[1].Param1CaptionTextId = 119;
  // 2: limit, Kind 2, a whole number and a decimal number, group 3.
  defs[2].Name = "limit";
  defs[2].Kind = 2;
  defs[2].Group = 3;
  defs[2].ScopeCount = 1;
  defs[2].Param1Type = 3;
  defs[2].Param2Type = 4;
  defs[2].AllowedOptions = ActionOptionBit(alOptTypeScopeAll1);
  defs[2].DescriptionTextId = 127;
  defs[2].Param1CaptionTextId = 357;
  defs[2].Param2CaptionTextId = 348;
  // 3: copy, two scopes, layout 1, option r only.
  defs[3].Name = "copy";
  defs[3].Kind = 3;
  defs[3].ScopeCount = 2;
  defs[3].Layout = 1;
  defs[3].AllowedOptions = ActionOptionBit(alOptTypeRegex) | ActionOptionBit(alOptTypeScopeAll1) |
                           ActionOptionBit(alOptTypeScopeSelected1) | ActionOptionBit(alOptTypeScopeAll2) |
                           ActionOptionBit(alOptTypeScopeSelected2);
  defs[3].DescriptionTextId = 38;
  defs[3].Scope1CaptionTextId = 258;
  defs[3].Scope2CaptionTextId = 257;
  defs[3].Scope1AllTextId = 360;
  defs[3].Scope1SelectedTextId = 100;
  defs[3].Scope2AllTextId = 360;
  defs[3].Scope2SelectedTextId = 100;
  // 4: note, a comment with a multi-line text.
  defs[4].Name = "note";
  defs[4].Kind = 4;
  defs[4].Param1Type = 2;
  defs[4].DescriptionTextId = 4;
  defs[4].Param1CaptionTextId = 546;
  // 5: tag, Kind 1, multi-line and one-line parameters, group 2.
  defs[5].Name = "tag";
  defs[5].Kind = 1;
  defs[5].Group = 2;
  defs[5].ScopeCount = 1;
  defs[5].Param1Type = 2;
  defs[5].Param2Type = 1;
  defs[5].AllowedOptions = ActionOptionBit(alOptTypeCase);
  defs[5].DescriptionTextId = 122;
  defs[5].Param1CaptionTextId = 546;
  defs[5].Param2CaptionTextId = 348;
  list.SetDefinitions(std::move(defs));
  list.Choices = {{1, 1, "asc", "Ascending"}, {1, 0, "hidden", "Hidden"}, {1, 1, "desc", "Descending"},
                  {0, 1, "other", "Other action"}};
}

inline void SetUpActionTable(TVirtualListView &view) {
  view.Model().EnsureStrCellCount(5);
  for (int32_t i = 0; i < 5; ++i) view.AddColumn(vlvColCustomStr, i, "c" + std::to_string(i), 80);
}

} // namespace testhost
