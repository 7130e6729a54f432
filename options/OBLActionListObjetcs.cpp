#include "options/OBLActionListObjetcs.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "controls/VirtualListView.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <algorithm>

namespace ombrix {

namespace {

constexpr size_t kCellName = 0, kCellScope = 1, kCellParam1 = 2, kCellParam2 = 3, kCellOptions = 4;

// Row indexes the row operations work on: the selected rows, else all.
TIntArray AffectedRows(const TVirtualListView &view) {
  const TVirtualListViewModel &model = view.Model();
  TIntArray rows;
  if (view.HasSelectedItems()) {
    const TBooleanArray flags = view.SelectedFlags();
    for (size_t p = 0; p < flags.size(); ++p) {
      if (!flags[p]) continue;
      const int32_t index = model.RowIndexOfPosition(static_cast<int32_t>(p));
      if (index >= 0) rows.push_back(index);
    }
  } else {
    for (int32_t i = 0; i < model.GetItemCount(); ++i) rows.push_back(i);
  }
  return rows;
}

std::string Cell(const TVirtualListViewItem &item, size_t cell) {
  return cell < item.StrCells.size() ? item.StrCells[cell] : std::string();
}

} // namespace

TActionListObj::TActionListObj() : nameIndex_(256) {}

void TActionListObj::SetDefinitions(std::vector<TActionListActionDefinition> definitions) {
  definitions_ = std::move(definitions);
  nameIndex_.Clear();
  for (size_t i = 0; i < definitions_.size(); ++i) nameIndex_.SetValue(definitions_[i].Name, static_cast<int32_t>(i));
}

const TActionListActionDefinition *TActionListObj::Definition(int32_t index) const {
  if (index < 0 || index >= ActionDefinitionCount()) return nullptr;
  return &definitions_[static_cast<size_t>(index)];
}

bool TActionListObj::LoadFromText(std::string_view text) {
  Lines.clear();
  TStrArray lines;
  ExplodeLines(lines, text);
  bool added = false;
  for (const auto &line : lines) {
    if (line.empty()) continue;
    TStrArray words;
    ExplodeQuoted(words, line, " ", "\"");
    if (AddActionFromWords(words) >= 0) added = true;
  }
  return added;
}

int32_t TActionListObj::AddActionFromWords(const TStrArray &words) {
  if (words.empty()) return -1;
  const int32_t index = FindAction(words[0]);
  const TActionListActionDefinition *def = Definition(index);
  if (def == nullptr) return -1;
  size_t next = 1;
  std::string scope, param1, param2, options;
  if (words.size() >= 2 && def->Kind != 0 && def->Kind != 4) scope = words[next++];
  if (next < words.size() && def->Param1Type != 0) param1 = words[next++];
  if (next < words.size() && def->Param2Type != 0) param2 = words[next++];
  if (next < words.size() && CountOptionTypes(def->AllowedOptions, true) > 0) options = words[next];
  return AddAction(index, param1, param2, scope, options);
}

void ParseActionScope(std::string_view word, TIntArray &rows, bool &all, bool &selected) {
  rows.clear();
  all = word == "ALL";
  selected = word == "SELECTED";
  if (!all && !selected) ParseIntList(rows, word, true, true, -1);
}

int32_t TActionListObj::AddAction(int32_t actionIndex, const std::string &param1, const std::string &param2,
                                  const std::string &scope, const std::string &options) {
  const TActionListActionDefinition *def = Definition(actionIndex);
  if (def == nullptr) return -1;
  TActionListActionRecord rec;
  rec.ActionIndex = actionIndex;
  rec.Param1 = param1;
  rec.Param2 = param2;
  rec.Scope = scope;
  if (def->Param1Type == 3) rec.Param1Int = StrToIntDef(Trim(param1), 0);
  if (def->Param2Type == 3) rec.Param2Int = StrToIntDef(Trim(param2), 0);
  if (def->Param1Type == 4) rec.Param1Float = StrToFloatAnySep(param1, 0);
  if (def->Param2Type == 4) rec.Param2Float = StrToFloatAnySep(param2, 0);
  rec.Group = def->Group;
  if (def->ScopeCount > 0) {
    const size_t n = static_cast<size_t>(def->ScopeCount);
    rec.ScopeRows.assign(n, {});
    rec.ScopeAll.assign(n, 0);
    rec.ScopeSelected.assign(n, 0);
    bool all = false, selected = false;
    if (def->ScopeCount == 1) {
      ParseActionScope(scope, rec.ScopeRows[0], all, selected);
      rec.ScopeAll[0] = all;
      rec.ScopeSelected[0] = selected;
    } else {
      const size_t colon = scope.find(':');
      if (colon != std::string::npos) {
        const std::string parts[2] = {Trim(std::string_view(scope).substr(0, colon)),
                                      Trim(std::string_view(scope).substr(colon + 1))};
        for (size_t i = 0; i < 2; ++i) {
          ParseActionScope(parts[i], rec.ScopeRows[i], all, selected);
          rec.ScopeAll[i] = all;
          rec.ScopeSelected[i] = selected;
        }
      }
    }
  }
  rec.Options = options;
  rec.OptionMask = OptionMaskFromText(options);
  Lines.push_back(std::move(rec));
  return Count() - 1;
}

int32_t TActionListObj::FindAction(std::string_view name) const { return nameIndex_.GetValue(name, -1); }

std::string TActionListObj::GetActionName(int32_t lineIndex) const {
  if (lineIndex < 0 || lineIndex >= Count()) return {};
  const TActionListActionDefinition *def = Definition(Lines[static_cast<size_t>(lineIndex)].ActionIndex);
  return def != nullptr ? def->Name : std::string();
}

std::string ActionWordsToLine(const TStrArray &words) { return ImplodeQuoted(words, ' ', '"'); }

char OptionTypeToLetter(int32_t type) {
  switch (type) {
  case alOptTypeCase: return 'c';
  case alOptTypeRegex: return 'r';
  case alOptTypeWholeMatch: return 'a';
  default: return '\0';
  }
}

int32_t OptionMaskFromText(std::string_view text) {
  int32_t mask = 0;
  if (text.find('c') != std::string_view::npos) mask |= 1;
  if (text.find('r') != std::string_view::npos) mask |= 2;
  if (text.find('a') != std::string_view::npos) mask |= 4;
  return mask;
}

int32_t CountOptionTypes(uint32_t mask, bool onlyLetters) {
  const int last = onlyLetters ? 2 : 6;
  int32_t n = 0;
  for (int b = 0; b <= last; ++b)
    if (mask & (1u << b)) ++n;
  return n;
}

void GetOptionTypes(TActionListOptionTypeArr &array, bool onlyLetters) {
  array.clear();
  const int last = onlyLetters ? 2 : 6;
  for (int b = 0; b <= last; ++b) array.push_back(static_cast<TActionListOptionType>(b));
}

bool ActionAcceptsLetters(const TActionListActionDefinition &definition) {
  return CountOptionTypes(definition.AllowedOptions, true) > 0;
}

std::string FixedScopeText(const TActionListActionDefinition &definition) {
  if (definition.Kind == 4) return TextTable[txComment];
  const int32_t id = definition.Scope1AllTextId;
  if (id < 0 || id >= TextTable.Length()) return "All";
  return TextTable[id];
}

void LoadActionListIntoListView(TVirtualListView &listView, TActionListObj &actionList, std::string_view text,
                                bool replace) {
  actionList.LoadFromText(text);
  TVirtualListViewModel &model = listView.Model();
  model.EnsureStrCellCount(5);
  model.BeginUpdate();
  int32_t first = 1;
  if (replace)
    model.ClearItems();
  else
    first = std::max(1, model.GetNextFreeID(1));
  for (int32_t i = 0; i < actionList.Count(); ++i) {
    const TActionListActionRecord &line = actionList.Lines[static_cast<size_t>(i)];
    const TActionListActionDefinition *def = actionList.Definition(line.ActionIndex);
    if (def == nullptr) continue;
    const std::string scope = (def->Kind == 0 || def->Kind == 4) ? FixedScopeText(*def) : line.Scope;
    const int32_t index = model.NewItem(first + i, false);
    TVirtualListViewItem &item = model.ItemRef(index);
    item.StrCells = {actionList.GetActionName(i), scope, line.Param1, line.Param2, line.Options};
    item.Data = line.ActionIndex;
  }
  model.EndUpdate();
  actionList.Clear();
}

std::string ActionListTextFromListView(const TVirtualListView &listView, const TActionListObj &actionList,
                                       bool onlySelected) {
  const TVirtualListViewModel &model = listView.Model();
  TBooleanArray flags;
  if (onlySelected) flags = listView.SelectedFlags();
  std::string text;
  const int32_t count = model.rowCount();
  for (int32_t p = 0; p < count; ++p) {
    if (onlySelected && (static_cast<size_t>(p) >= flags.size() || !flags[static_cast<size_t>(p)])) continue;
    const int32_t index = model.RowIndexOfPosition(p);
    if (index < 0) continue;
    const TVirtualListViewItem &item = model.Item(index);
    const TActionListActionDefinition *def = actionList.Definition(item.Data);
    if (def == nullptr) continue;
    TStrArray words{Cell(item, kCellName)};
    if (def->Kind != 0 && def->Kind != 4) words.push_back(Cell(item, kCellScope));
    if (def->Param1Type != 0) words.push_back(Cell(item, kCellParam1));
    if (def->Param2Type != 0) words.push_back(Cell(item, kCellParam2));
    const std::string options = Cell(item, kCellOptions);
    if (!options.empty()) words.push_back(options);
    text += ActionWordsToLine(words);
    text += "\r\n";
  }
  return text;
}

bool ActionRowsCanSwapParameters(const TVirtualListView &listView, const TActionListObj &actionList) {
  for (const int32_t index : AffectedRows(listView)) {
    const TActionListActionDefinition *def = actionList.Definition(listView.Model().Item(index).Data);
    if (def != nullptr && def->Swappable) return true;
  }
  return false;
}

void ActionRowsSwapParameters(TVirtualListView &listView, const TActionListObj &actionList) {
  TVirtualListViewModel &model = listView.Model();
  bool changed = false;
  for (const int32_t index : AffectedRows(listView)) {
    TVirtualListViewItem &item = model.ItemRef(index);
    const TActionListActionDefinition *def = actionList.Definition(item.Data);
    if (def == nullptr || !def->Swappable) continue;
    if (item.StrCells.size() < 5) item.StrCells.resize(5);
    std::swap(item.StrCells[kCellParam1], item.StrCells[kCellParam2]);
    changed = true;
  }
  if (changed) model.Repaint();
}

void ActionRowsGetOptionMasks(const TVirtualListView &listView, const TActionListObj &actionList, bool forAdding,
                              uint32_t &firstMask, uint32_t &secondMask) {
  firstMask = 0;
  secondMask = 0;
  const TVirtualListViewModel &model = listView.Model();
  std::string letters;
  const TIntArray rows = AffectedRows(listView);
  for (const int32_t index : rows) {
    const TVirtualListViewItem &item = model.Item(index);
    if (item.Data == -1) continue;
    const std::string own = StrReplaceAll(Cell(item, kCellOptions), "-", "");
    if (letters.find(own) == std::string::npos) letters += own;
  }
  for (const int32_t index : rows) {
    const TVirtualListViewItem &item = model.Item(index);
    const TActionListActionDefinition *def = actionList.Definition(item.Data);
    if (def == nullptr) continue;
    if (!forAdding) {
      firstMask |= def->AllowedOptions;
      continue;
    }
    const std::string own = Cell(item, kCellOptions);
    for (int32_t b = 0; b <= 6; ++b) {
      if (!(def->AllowedOptions & (1u << b))) continue;
      const char letter = OptionTypeToLetter(b);
      if (letter == '\0' || own.find(letter) == std::string::npos) firstMask |= 1u << b;
    }
  }
  for (int32_t b = 0; b <= 2; ++b)
    if (letters.find(OptionTypeToLetter(b)) != std::string::npos) secondMask |= 1u << b;
}

void ActionRowsAddOption(TVirtualListView &listView, const TActionListObj &actionList, int32_t type) {
  const char letter = OptionTypeToLetter(type);
  if (letter == '\0') return;
  TVirtualListViewModel &model = listView.Model();
  for (const int32_t index : AffectedRows(listView)) {
    TVirtualListViewItem &item = model.ItemRef(index);
    const TActionListActionDefinition *def = actionList.Definition(item.Data);
    if (def == nullptr || !(def->AllowedOptions & (1u << type))) continue;
    if (item.StrCells.size() < 5) item.StrCells.resize(5);
    std::string &cell = item.StrCells[kCellOptions];
    if (cell.find(letter) != std::string::npos) continue;
    if (cell.empty()) cell = "-";
    cell.push_back(letter);
  }
  model.Repaint();
}

void ActionRowsRemoveOption(TVirtualListView &listView, const TActionListObj &actionList, int32_t type) {
  (void)actionList;
  const char letter = OptionTypeToLetter(type);
  if (letter == '\0') return;
  TVirtualListViewModel &model = listView.Model();
  for (const int32_t index : AffectedRows(listView)) {
    TVirtualListViewItem &item = model.ItemRef(index);
    if (item.StrCells.size() < 5) continue;
    std::string &cell = item.StrCells[kCellOptions];
    if (cell.find(letter) == std::string::npos) continue;
    cell.erase(std::remove(cell.begin(), cell.end(), letter), cell.end());
    if (cell == "-") cell.clear();
  }
  model.Repaint();
}

} // namespace ombrix
