#pragma once
// Action lists: one text command per line (action name, optional scope, up
// to two parameters, option letters), their parsed form, their text format
// and their rows in a virtual list view. The definitions come from whoever
// declares an action-list control.
#include "base/OBLBasicTypes.h"
#include "base/OBLHashTables.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

class TVirtualListView;

enum TActionListOptionType : int32_t {
  alOptTypeCase = 0,
  alOptTypeRegex = 1,
  alOptTypeWholeMatch = 2,
  alOptTypeScopeAll1 = 3,
  alOptTypeScopeAll2 = 4,
  alOptTypeScopeSelected1 = 5,
  alOptTypeScopeSelected2 = 6,
};
using TActionListOptionTypeArr = std::vector<TActionListOptionType>;

// Bit n of a mask stands for option ordinal n.
constexpr uint32_t ActionOptionBit(TActionListOptionType type) { return 1u << static_cast<uint32_t>(type); }

struct TActionListActionDefinition {
  std::string Name;
  int32_t Group = 0;
  int32_t ScopeCount = 0;
  // 0 no scope word, 1 and 2 one scope, 3 two scopes, 4 comment.
  int32_t Kind = 0;
  // 0 none, 1 one-line, 2 multi-line, 3 whole number, 4 decimal, 5 choice.
  int32_t Param1Type = 0;
  int32_t Param2Type = 0;
  bool Swappable = false;
  uint32_t AllowedOptions = 0;
  // 0 parameters, options, scope; 1 scope, parameters, options.
  int32_t Layout = 0;
  int32_t DescriptionTextId = -1;
  int32_t Param1CaptionTextId = -1;
  int32_t Param2CaptionTextId = -1;
  int32_t Scope1CaptionTextId = -1;
  int32_t Scope1AllTextId = -1;
  int32_t Scope1SelectedTextId = -1;
  int32_t Scope2CaptionTextId = -1;
  int32_t Scope2AllTextId = -1;
  int32_t Scope2SelectedTextId = -1;
};

struct TActionListChoice {
  int32_t ActionIndex = 0;
  // Only entries with 1 are offered.
  int32_t Selector = 0;
  std::string Id;
  std::string Caption;
};

struct TActionListActionRecord {
  int32_t ActionIndex = 0;
  int32_t Group = 0;
  std::string Param1;
  std::string Param2;
  int32_t Param1Int = 0;
  int32_t Param2Int = 0;
  double Param1Float = 0;
  double Param2Float = 0;
  std::string Scope;
  TIntArray2D ScopeRows;
  TBooleanArray ScopeAll;
  TBooleanArray ScopeSelected;
  std::string Options;
  int32_t OptionMask = 0;
};
using TActionListActionRecordArr = std::vector<TActionListActionRecord>;

class TActionListObj {
public:
  TActionListObj();

  TActionListActionRecordArr Lines;
  std::vector<TActionListChoice> Choices;

  // Replaces the definitions and rebuilds the name index.
  void SetDefinitions(std::vector<TActionListActionDefinition> definitions);
  const std::vector<TActionListActionDefinition> &Definitions() const { return definitions_; }
  // Null when the index is out of range.
  const TActionListActionDefinition *Definition(int32_t index) const;

  bool LoadFromText(std::string_view text);
  int32_t AddActionFromWords(const TStrArray &words);
  int32_t AddAction(int32_t actionIndex, const std::string &param1, const std::string &param2,
                    const std::string &scope, const std::string &options);
  // -1 for a name that is not defined, so that a mistyped line is skipped
  // instead of being taken for the first action.
  int32_t FindAction(std::string_view name) const;
  std::string GetActionName(int32_t lineIndex) const;
  int32_t Count() const { return static_cast<int32_t>(Lines.size()); }
  int32_t ActionDefinitionCount() const { return static_cast<int32_t>(definitions_.size()); }
  void Clear() { Lines.clear(); }

private:
  std::vector<TActionListActionDefinition> definitions_;
  TStrIntHashTable nameIndex_;
};

// One scope word: "ALL", "SELECTED" (exact) or a 1-based row list.
void ParseActionScope(std::string_view word, TIntArray &rows, bool &all, bool &selected);
// The words of one line quoted and joined as the text format asks, without line end.
std::string ActionWordsToLine(const TStrArray &words);

char OptionTypeToLetter(int32_t type);
int32_t OptionMaskFromText(std::string_view text);
int32_t CountOptionTypes(uint32_t mask, bool onlyLetters);
void GetOptionTypes(TActionListOptionTypeArr &array, bool onlyLetters);
// The action accepts at least one of the letters c, r, a.
bool ActionAcceptsLetters(const TActionListActionDefinition &definition);

void LoadActionListIntoListView(TVirtualListView &listView, TActionListObj &actionList, std::string_view text,
                                bool replace);
std::string ActionListTextFromListView(const TVirtualListView &listView, const TActionListObj &actionList,
                                       bool onlySelected);

bool ActionRowsCanSwapParameters(const TVirtualListView &listView, const TActionListObj &actionList);
void ActionRowsSwapParameters(TVirtualListView &listView, const TActionListObj &actionList);
void ActionRowsGetOptionMasks(const TVirtualListView &listView, const TActionListObj &actionList, bool forAdding,
                              uint32_t &firstMask, uint32_t &secondMask);
void ActionRowsAddOption(TVirtualListView &listView, const TActionListObj &actionList, int32_t type);
void ActionRowsRemoveOption(TVirtualListView &listView, const TActionListObj &actionList, int32_t type);

// The scope cell of a Kind 0 or 4 row ("All" when the text id is unusable).
std::string FixedScopeText(const TActionListActionDefinition &definition);

} // namespace ombrix
