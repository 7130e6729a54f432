// Action-list text format, parsing and the table operations.
#include "action_host.h"
#include "base/OBLBasicStrings.h"

#include <gtest/gtest.h>

#include <random>

using namespace ombrix;

namespace {

// Pairs an action list holding the host's definitions with a table that has the action columns.
struct TFixture {
  TFixture() {
    testhost::FillActionList(list);
    testhost::SetUpActionTable(view);
  }
  TActionListObj list;
  TVirtualListView view;

  // Multi-select is switched on before selecting, so several positions can be selected together.
  // Each position selects a whole row.
  void Select(std::initializer_list<int> positions) {
    view.SetMultiSelect(true);
    view.clearSelection();
    for (int p : positions)
      view.selectionModel()->select(view.model()->index(p, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Cells are read as stored strings in column order: name, scope, first parameter, second
  // parameter, options.
  std::string CellOf(int32_t row, int32_t cell) { return view.Model().Item(row).StrCells[size_t(cell)]; }
};

} // namespace

// Splits lines into words by the action's definition. Runs of spaces collapse, and quoted words
// keep spaces and undouble their quotes. Words beyond the parameters the action takes are dropped,
// as "extra" shows.
TEST(ActionList, WordsByKindAndTypes) {
  struct TCase {
    const char *line;
    int32_t action;
    const char *scope, *p1, *p2, *options;
  } cases[] = {
      {"replace  word", 0, "", "word", "", ""},
      {"replace 1-2 a b -cr", 0, "1-2", "a", "b", "-cr"},
      {"replace ALL \"a b\" \"say \"\"hi\"\"\"", 0, "ALL", "a b", "say \"hi\"", ""},
      {"sort desc extra", 1, "", "desc", "", ""},
      {"copy ALL:2 -r", 3, "ALL:2", "", "", "-r"},
      {"note a\\nb", 4, "", "a\\nb", "", ""},
      {"limit 3 7 1,5", 2, "3", "7", "1,5", ""},
  };
  for (const auto &c : cases) {
    TActionListObj list;
    testhost::FillActionList(list);
    ASSERT_TRUE(list.LoadFromText(c.line)) << c.line;
    ASSERT_EQ(list.Count(), 1);
    const auto &r = list.Lines[0];
    EXPECT_EQ(r.ActionIndex, c.action) << c.line;
    EXPECT_EQ(r.Scope, c.scope) << c.line;
    EXPECT_EQ(r.Param1, c.p1) << c.line;
    EXPECT_EQ(r.Param2, c.p2) << c.line;
    EXPECT_EQ(r.Options, c.options) << c.line;
  }
}

// The "2,5" in the sample shows that a comma is accepted as decimal separator. In "-xac", x adds
// nothing, and the mask 5 is two bits, 1 and 4.
TEST(ActionList, NumbersAndOptionMask) {
  TFixture f;
  f.list.LoadFromText("limit SELECTED 12 2,5 \r\nreplace 1 a b -xac\r\n");
  ASSERT_EQ(f.list.Count(), 2);
  EXPECT_EQ(f.list.Lines[0].Param1Int, 12);
  EXPECT_DOUBLE_EQ(f.list.Lines[0].Param2Float, 2.5);
  EXPECT_EQ(f.list.Lines[0].Group, 3);
  EXPECT_EQ(f.list.Lines[1].OptionMask, 5);
}

// Scope words become row lists (zero-based, reversed ranges and repeats merged), plus ALL and
// SELECTED flags, with one entry per scope. Only upper-case SELECTED sets its flag.
TEST(ActionList, Scopes) {
  struct TCase {
    const char *line;
    TIntArray2D rows;
    TBooleanArray all, selected;
  } cases[] = {
      {"replace SELECTED a b", {{}}, {0}, {1}},
      {"replace selected a b", {{}}, {0}, {0}},
      {"replace ALL a b", {{}}, {1}, {0}},
      {"replace 3-1;2,2 a b", {{0, 1, 2}}, {0}, {0}},
      {"copy \"ALL : 1-2\"", {{}, {0, 1}}, {1, 0}, {0, 0}},
      {"copy 1-2:SELECTED:3", {{0, 1}, {}}, {0, 0}, {0, 0}},
      {"copy 1-2", {{}, {}}, {0, 0}, {0, 0}},
  };
  for (const auto &c : cases) {
    TActionListObj list;
    testhost::FillActionList(list);
    list.LoadFromText(c.line);
    ASSERT_EQ(list.Count(), 1) << c.line;
    EXPECT_EQ(list.Lines[0].ScopeRows, c.rows) << c.line;
    EXPECT_EQ(list.Lines[0].ScopeAll, c.all) << c.line;
    EXPECT_EQ(list.Lines[0].ScopeSelected, c.selected) << c.line;
  }
}

// Action names match case-sensitively. LoadFromText reports false for unknown names, while loading
// into a table skips those lines and keeps the rest.
TEST(ActionList, UnknownNameSkipsTheLine) {
  TFixture f;
  EXPECT_EQ(f.list.FindAction("Replace"), -1);
  EXPECT_EQ(f.list.FindAction("replace"), 0);
  EXPECT_FALSE(f.list.LoadFromText("Replace ALL a b\r\nbogus x\r\n"));
  EXPECT_EQ(f.list.Count(), 0);
  LoadActionListIntoListView(f.view, f.list, "bogus 1 2\r\nsort asc\r\n", true);
  ASSERT_EQ(f.view.Model().GetItemCount(), 1);
  EXPECT_EQ(f.CellOf(0, 0), "sort");
  // The host defines actions 0 to 5, so 6 and -1 are out of range and give -1.
  EXPECT_EQ(f.list.AddAction(6, "", "", "", ""), -1);
  EXPECT_EQ(f.list.AddAction(-1, "", "", "", ""), -1);
}

// Loading into the table numbers rows from ID 1, stores the action index in Data and leaves the
// list object empty. Writing back quotes only where needed.
TEST(ActionList, TableCellsAndWriting) {
  TFixture f;
  LoadActionListIntoListView(f.view, f.list, "sort asc\nnote hello\nreplace 2 \"\" \"x \"\"y\"\"\" -c\n", true);
  const auto &m = f.view.Model();
  ASSERT_EQ(m.GetItemCount(), 3);
  EXPECT_EQ(m.Item(0).ID, 1);
  EXPECT_EQ(m.Item(2).ID, 3);
  EXPECT_EQ(m.Item(2).Data, 0);
  EXPECT_EQ(f.CellOf(0, 1), "All");
  EXPECT_EQ(f.CellOf(2, 3), "x \"y\"");
  EXPECT_EQ(f.list.Count(), 0);
  const std::string text = ActionListTextFromListView(f.view, f.list, false);
  EXPECT_EQ(text, "sort asc\r\n"
                  "note hello\r\n"
                  "replace 2  \"x \"\"y\"\"\" -c\r\n");
  // Passing false appends instead of replacing, so IDs continue at 4.
  LoadActionListIntoListView(f.view, f.list, "limit 1 2 3\r\n", false);
  EXPECT_EQ(m.Item(3).ID, 4);
  // A row whose Data is -1 is left out of the written text, whether or not it is selected.
  f.view.Model().ItemRef(0).Data = -1;
  f.Select({1, 3});
  EXPECT_EQ(ActionListTextFromListView(f.view, f.list, true), "note hello\r\nlimit 1 2 3\r\n");
  EXPECT_EQ(ActionListTextFromListView(f.view, f.list, false).substr(0, 4), "note");
}

// Adding an option touches only rows that accept it and lack it. Removing applies to the selected
// rows when there are any.
TEST(ActionList, OptionRowOperations) {
  TFixture f;
  LoadActionListIntoListView(f.view, f.list, "replace 1 a b\r\nreplace 1 a b -r\r\nreplace 1 a b -c\r\n", true);
  ActionRowsAddOption(f.view, f.list, alOptTypeCase);
  EXPECT_EQ(f.CellOf(0, 4), "-c");
  EXPECT_EQ(f.CellOf(1, 4), "-rc");
  EXPECT_EQ(f.CellOf(2, 4), "-c");
  // This option adds no letter, so the options cell stays "-c".
  ActionRowsAddOption(f.view, f.list, alOptTypeScopeAll1);
  EXPECT_EQ(f.CellOf(0, 4), "-c");
  f.Select({1});
  ActionRowsRemoveOption(f.view, f.list, alOptTypeCase);
  EXPECT_EQ(f.CellOf(1, 4), "-r");
  EXPECT_EQ(f.CellOf(0, 4), "-c");
  ActionRowsRemoveOption(f.view, f.list, alOptTypeRegex);
  EXPECT_EQ(f.CellOf(1, 4), "");

  uint32_t first = 0, second = 0;
  f.view.clearSelection();
  ActionRowsGetOptionMasks(f.view, f.list, true, first, second);
  EXPECT_EQ(first & 7u, 7u);
  EXPECT_EQ(second, 1u);
  f.Select({0});
  ActionRowsGetOptionMasks(f.view, f.list, true, first, second);
  EXPECT_EQ(first & 7u, 6u);
  EXPECT_NE(first & ActionOptionBit(alOptTypeScopeAll1), 0u);
  // Passing false reads the masks from the definitions instead of the rows: here the allowed
  // options of action 0.
  ActionRowsGetOptionMasks(f.view, f.list, false, first, second);
  EXPECT_EQ(first, f.list.Definitions()[0].AllowedOptions);
}

// The limit row cannot swap, and swapping with it selected changes nothing. With no selection,
// replace rows swap and the limit row is skipped.
TEST(ActionList, SwapParameters) {
  TFixture f;
  LoadActionListIntoListView(f.view, f.list, "replace 1 a b\r\nlimit 1 2 3\r\n", true);
  f.Select({1});
  EXPECT_FALSE(ActionRowsCanSwapParameters(f.view, f.list));
  ActionRowsSwapParameters(f.view, f.list);
  EXPECT_EQ(f.CellOf(1, 2), "2");
  f.view.clearSelection();
  EXPECT_TRUE(ActionRowsCanSwapParameters(f.view, f.list));
  ActionRowsSwapParameters(f.view, f.list);
  EXPECT_EQ(f.CellOf(0, 2), "b");
  EXPECT_EQ(f.CellOf(1, 2), "2");
}

// Option type 1 has letter r, and type 5 has none. Of the seven option types in 0x7F, three have
// letters.
TEST(ActionList, OptionHelpers) {
  EXPECT_EQ(OptionTypeToLetter(1), 'r');
  EXPECT_EQ(OptionTypeToLetter(5), '\0');
  EXPECT_EQ(CountOptionTypes(0x7F, true), 3);
  EXPECT_EQ(CountOptionTypes(0x7F, false), 7);
  TActionListOptionTypeArr types;
  GetOptionTypes(types, false);
  EXPECT_EQ(types.size(), 7u);
}

TEST(ActionList, RoundTripOfGeneratedLines) {
  TFixture f;
  // A fixed seed makes every run generate the same 2000 lines, so a failing index repeats.
  std::mt19937 rng(55);
  // The pieces include quotes, doubled quotes, empty words, tabs, non-ASCII text, line breaks and
  // colons to stress quoting.
  const char *pieces[] = {"a", "b c", "\"", "x\"\"y", "", "-", "tab\tx", "ü", "\r\n", "\\r", ":"};
  auto word = [&]() {
    std::string w;
    const int n = int(rng() % 4);
    for (int i = 0; i < n; ++i) w += pieces[rng() % std::size(pieces)];
    return w;
  };
  const char *names[] = {"replace", "tag", "note", "limit"};
  TStrArray2D expected;
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = names[rng() % 4];
    const auto *def = f.list.Definition(f.list.FindAction(name));
    std::string scope = def->Kind == 4 ? FixedScopeText(*def) : (rng() % 2 ? "ALL" : std::to_string(i + 1));
    std::string p1 = word(), p2 = word();
    // Parameters of type 2 escape line breaks first. Raw CR and LF are then stripped, because a
    // line break would end the line.
    if (def->Param1Type == 2) p1 = EscapeLineBreaks(p1);
    p1 = StrReplaceAll(StrReplaceAll(p1, "\r", ""), "\n", "");
    p2 = StrReplaceAll(StrReplaceAll(p2, "\r", ""), "\n", "");
    if (def->Param2Type == 0) p2.clear();
    // The "-c" option is only generated for actions that accept option letters.
    const std::string options = ActionAcceptsLetters(*def) && rng() % 2 ? "-c" : "";
    expected.push_back({name, scope, p1, p2, options});
    TStrArray words{name};
    if (def->Kind != 4) words.push_back(scope);
    words.push_back(p1);
    if (def->Param2Type != 0) words.push_back(p2);
    if (!options.empty()) words.push_back(options);
    text += ActionWordsToLine(words) + "\r\n";
  }
  LoadActionListIntoListView(f.view, f.list, text, true);
  ASSERT_EQ(f.view.Model().GetItemCount(), 2000);
  for (int32_t i = 0; i < 2000; ++i) ASSERT_EQ(f.view.Model().Item(i).StrCells, expected[size_t(i)]) << i;
  // The written text must equal the generated text byte for byte.
  EXPECT_EQ(ActionListTextFromListView(f.view, f.list, false), text);
}
