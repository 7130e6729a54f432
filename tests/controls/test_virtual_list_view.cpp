// The virtual list view: rows, update bracket and events; columns, formats
// and check boxes; sorting, filter and rearranging; the string table.
#include "controls/VirtualListView.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLDateTime.h"
#include "qt_test_util.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// Pins the locale value for one test and puts the old one back.
class TPinnedFormat {
public:
  // Copies the current settings, then sets the given decimal separator and the other of "." and
  // "," as thousands separator; the "/" of the date format is written with dateSeparator, so the
  // file date below reads 2024-03-15.
  explicit TPinnedFormat(const char *decimalSeparator) : saved_(FormatSettings()) {
    TFormatSettings settings = saved_;
    settings.numbers.decimalSeparator = decimalSeparator;
    settings.numbers.thousandsSeparator = std::string(decimalSeparator) == "," ? "." : ",";
    settings.shortDateFormat = "yyyy/mm/dd";
    settings.longTimeFormat = "hh:nn:ss";
    settings.dateSeparator = '-';
    settings.timeSeparator = ':';
    SetFormatSettings(settings);
  }
  // Restores the copy taken at construction; in IntegerFormatsTable the comma object is destroyed
  // first and brings back the "." settings, then the outer object brings back the original ones.
  ~TPinnedFormat() { SetFormatSettings(saved_); }

private:
  TFormatSettings saved_;
};

// Counts the model's events.
struct TEventLog {
  int adding = 0, change = 0, deletion = 0, sorting = 0, rearranging = 0, replacing = 0;
  TIntArray lastAdded;
  // Installs a counting handler for each model event; a handler assigned later, as in the first
  // test, replaces the one set here.
  explicit TEventLog(TVirtualListViewModel &m) {
    m.OnAddingDone = [this](TVirtualListViewModel &, const TIntArray &added) {
      ++adding;
      lastAdded = added;
    };
    m.OnChange = [this](TVirtualListViewModel &) { ++change; };
    m.OnDeletionDone = [this](TVirtualListViewModel &) { ++deletion; };
    m.OnSortingDone = [this](TVirtualListViewModel &) { ++sorting; };
    m.OnRearrangingDone = [this](TVirtualListViewModel &) { ++rearranging; };
    m.OnReplacingDone = [this](TVirtualListViewModel &, int32_t) { ++replacing; };
  }
};

// Reads string cell cell of every item in Items() order, which is the full list regardless of the
// filter; the cell index must be below StrCellCount.
TStrArray Column(const TVirtualListViewModel &m, int32_t cell) {
  TStrArray out;
  for (const TVirtualListViewItem &item : m.Items()) out.push_back(item.StrCells[static_cast<size_t>(cell)]);
  return out;
}

TIntArray Ids(const TVirtualListViewModel &m) {
  TIntArray out;
  for (const TVirtualListViewItem &item : m.Items()) out.push_back(item.ID);
  return out;
}

// A view with one string column and rows with the given texts (IDs 0, 1, ...).
void FillLetters(TVirtualListView &view, const TStrArray &letters) {
  // Binds the single column to string cell 0 and appends the rows with false as last argument, so
  // each row's position equals its ID.
  view.AddColumn(vlvColCustomStr, 0, "Letter", 100);
  for (size_t i = 0; i < letters.size(); ++i) view.Model().AddItemData(static_cast<int32_t>(i), {letters[i]}, {}, false);
}

void SelectPositions(TVirtualListView &view, std::initializer_list<int> positions) {
  // Multi-select is switched on so several rows can stay selected; whole rows are selected through
  // the selection model, and an empty list leaves nothing selected.
  view.SetMultiSelect(true);
  view.clearSelection();
  for (int p : positions)
    view.selectionModel()->select(view.model()->index(p, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QPoint RowPoint(TVirtualListView &view, int row, int x) {
  // visualRect is in viewport coordinates, so the point, x pixels right of the row's left edge and
  // at its vertical centre, is meant for clicks on the viewport.
  const QRect rect = view.visualRect(view.model()->index(row, 0));
  return QPoint(rect.left() + x, rect.center().y());
}

} // namespace

// --- Rows and the update bracket ---------------------------------------------------

TEST(VirtualListView, AddItemFiresOnceAfterDataOutsideABracketAndNotAtAllInside) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "A", 50);
  TEventLog log(m);
  int32_t dataSeen = -1;
  // Replaces the log's handler to read Data of the new row inside the event, showing that the row
  // is complete when OnAddingDone fires.
  m.OnAddingDone = [&](TVirtualListViewModel &sender, const TIntArray &added) {
    ++log.adding;
    log.lastAdded = added;
    dataSeen = sender.Item(added[0]).Data;
  };
  // ID 4 with Data 77; outside a bracket the add reports the index list {0} once and OnChange
  // once.
  const int32_t index = m.AddItem(4, 77, {"x"}, {}, false);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(log.adding, 1);
  EXPECT_EQ(log.lastAdded, TIntArray({0}));
  EXPECT_EQ(dataSeen, 77);
  EXPECT_EQ(log.change, 1);
  EXPECT_EQ(m.rowCount(), 1);

  // The bracket does not nest: the first EndUpdate ends it.
  m.BeginUpdate();
  m.BeginUpdate();
  // Inside the bracket nothing is reported and rowCount stays at 1; the true last argument puts
  // row 5 in front, so the IDs read 5, 4, 6 once EndUpdate publishes the rows.
  m.AddItem(5, 0, {"y"}, {}, true);
  m.AddItemData(6, {"z"}, {}, false);
  EXPECT_EQ(log.adding, 1);
  EXPECT_EQ(log.change, 1);
  EXPECT_EQ(m.rowCount(), 1);
  // One EndUpdate closes the bracket even after two BeginUpdate calls.
  m.EndUpdate();
  EXPECT_FALSE(m.IsUpdating());
  EXPECT_EQ(m.rowCount(), 3);
  EXPECT_EQ(Ids(m), TIntArray({5, 4, 6}));
}

TEST(VirtualListView, TooManyCellsLeaveAllCellsOfThatKindEmpty) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 1, "S", 50);
  m.AddColumn(vlvColCustomInt, 0, "I", 50);
  ASSERT_EQ(m.StrCellCount(), 2);
  ASSERT_EQ(m.IntCellCount(), 1);
  // With two string cells, three strings leave all string cells empty while the int cell keeps 7;
  // with one int cell, two ints leave the int cell at 0 while the lone string is padded with an
  // empty one.
  m.AddItemData(1, {"a", "b", "c"}, {7}, false);
  m.AddItemData(2, {"a"}, {7, 8}, false);
  EXPECT_EQ(m.Item(0).StrCells, TStrArray({"", ""}));
  EXPECT_EQ(m.Item(0).IntCells, TInt64Array({7}));
  EXPECT_EQ(m.Item(1).StrCells, TStrArray({"a", ""}));
  EXPECT_EQ(m.Item(1).IntCells, TInt64Array({0}));
  // New rows have the defaults of a row.
  EXPECT_EQ(m.Item(0).ImageIndex, -1);
  EXPECT_TRUE(m.Item(0).Enabled);
  EXPECT_FALSE(m.Item(0).Checked);
  EXPECT_EQ(m.Item(0).BackColor, 0xFFFFFFu);
}

TEST(VirtualListView, AddItemStringsSkipsNotGivenCellsAndLaterOnesWithoutTheFourth) {
  // AddItemStrings takes six strings, and the column on string cell 5 makes six string cells to
  // receive them.
  const std::string no = TVirtualListViewModel::kNotGivenMarker;
  struct Case {
    TStrArray args;
    TStrArray cells;
  } cases[] = {
      {{"a", no, no, no, no, no}, {"a", "", "", "", "", ""}},
      {{"a", "b", no, "d", "e", "f"}, {"a", "b", "", "d", "e", "f"}},
      {{"a", "b", "c", no, "e", "f"}, {"a", "b", "c", "", "", ""}},
      {{"a", "", "", "d", no, "f"}, {"a", "", "", "d", "", "f"}},
  };
  // A marker in the fourth place blanks that cell and every one after it, even ones that were
  // given; elsewhere only the marked cell stays empty. The leading true sets Checked and 9 is the
  // ID.
  for (const Case &c : cases) {
    TVirtualListViewModel m;
    m.AddColumn(vlvColCustomStr, 5, "F", 50);
    const int32_t index = m.AddItemStrings(true, 9, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]);
    EXPECT_EQ(m.Item(index).StrCells, c.cells);
    EXPECT_TRUE(m.Item(index).Checked);
    EXPECT_EQ(m.Item(index).ID, 9);
  }
}

TEST(VirtualListView, ReplacingFindsTheFirstIdAndReportsIt) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "S", 50);
  m.AddColumn(vlvColCustomInt, 0, "I", 50);
  m.AddItemData(3, {"a"}, {1}, false);
  m.AddItemData(3, {"b"}, {2}, false);
  TEventLog log(m);
  // Index 2 is past the two rows and -1 is before them; both are refused without OnReplacingDone.
  EXPECT_FALSE(m.SetItemByIndex(2, {"x"}, {}));
  EXPECT_FALSE(m.SetItemByIndex(-1, {"x"}, {}));
  EXPECT_EQ(log.replacing, 0);
  // Two rows share ID 3; SetItem replaces only the first one (index 0), drops the surplus string
  // and int, and reports one replacement and one change.
  EXPECT_EQ(m.SetItem(3, {"x", "ignored"}, {9, 10}, false), 0);
  EXPECT_EQ(m.Item(0).StrCells, TStrArray({"x"}));
  EXPECT_EQ(m.Item(0).IntCells, TInt64Array({9}));
  EXPECT_EQ(m.Item(1).StrCells, TStrArray({"b"}));
  EXPECT_EQ(log.replacing, 1);
  EXPECT_EQ(log.change, 1);
  // An unknown ID returns -1 unless the last argument is true, which appends the row at index 2
  // and reports it as an add.
  EXPECT_EQ(m.SetItem(8, {"n"}, {}, false), -1);
  EXPECT_EQ(m.SetItem(8, {"n"}, {}, true), 2);
  EXPECT_EQ(log.adding, 1);
  EXPECT_EQ(m.IndexOfID(8), 2);
  EXPECT_EQ(m.IndexOfID(99), -1);
}

TEST(VirtualListView, NextFreeIdIsAboveTheGreatestOrTheStart) {
  TVirtualListViewModel m;
  // The result is the start or one above the greatest ID, whichever is larger: with IDs 5 and 2,
  // start 0 gives 6 and start 10 gives 10; an empty list gives the start.
  EXPECT_EQ(m.GetNextFreeID(0), 0);
  EXPECT_EQ(m.GetNextFreeID(4), 4);
  m.NewItem(5, false);
  m.NewItem(2, false);
  EXPECT_EQ(m.GetNextFreeID(0), 6);
  EXPECT_EQ(m.GetNextFreeID(10), 10);
}

TEST(VirtualListView, ItemLimitCutsAndZeroKeepsTheRows) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "S", 50);
  for (int i = 0; i < 5; ++i) m.AddItemData(i, {std::to_string(i)}, {}, false);
  TEventLog log(m);
  // Limit 3 keeps the first three rows and the view follows; the trimming fires no OnDeletionDone.
  m.SetItemLimit(3);
  EXPECT_EQ(Ids(m), TIntArray({0, 1, 2}));
  EXPECT_EQ(m.rowCount(), 3);
  // 0 is "no limit" here as for the file list: the rows stay.
  m.SetItemLimit(0);
  EXPECT_EQ(m.GetItemCount(), 3);
  EXPECT_EQ(m.rowCount(), 3);
  // Adding never checks the limit.
  m.SetItemLimit(2);
  // The add leaves three rows against a limit of 2, so the limit is applied only when it is set.
  m.AddItemData(9, {"9"}, {}, false);
  EXPECT_EQ(m.GetItemCount(), 3);
  EXPECT_EQ(log.deletion, 0);
}

TEST(VirtualListView, ClearingColumnsKeepsTheCellCounts) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 2, "S", 50);
  m.AddColumn(vlvColCustomInt, 1, "I", 50);
  m.AddItemData(1, {"a"}, {}, false);
  // ClearColumnsAndItems drops the rows and column infos but keeps the cell counts (3 string and 2
  // int, one above the highest cells 2 and 1), so a new row still gets three string cells.
  m.ClearColumnsAndItems();
  EXPECT_EQ(m.GetItemCount(), 0);
  EXPECT_EQ(m.columnCount(), 0);
  EXPECT_TRUE(m.ColumnInfos().empty());
  EXPECT_EQ(m.StrCellCount(), 3);
  EXPECT_EQ(m.IntCellCount(), 2);
  EXPECT_EQ(m.NewItem(0, false), 0);
  EXPECT_EQ(m.Item(0).StrCells.size(), 3u);
  // EnsureStrCellCount(0) lowers the count and also empties the string cells of the existing row.
  m.EnsureStrCellCount(0);
  EXPECT_EQ(m.StrCellCount(), 0);
  EXPECT_TRUE(m.Item(0).StrCells.empty());
}

TEST(VirtualListView, DeletionShortcutsAndTheApplyToAllAnswer) {
  struct Case {
    const char *name;
    std::initializer_list<int> selected;
    bool deleteSelected;
    TIntArray remaining;
  } cases[] = {
      {"unselected with none selected deletes all", {}, false, {}},
      {"selected with none selected does nothing", {}, true, {0, 1, 2, 3}},
      {"selected with all selected deletes all", {0, 1, 2, 3}, true, {}},
      {"unselected with all selected does nothing", {0, 1, 2, 3}, false, {0, 1, 2, 3}},
      {"selected", {1, 3}, true, {0, 2}},
      {"unselected", {1, 3}, false, {1, 3}},
  };
  // Each case builds a fresh four-row view: deleting unselected rows with none selected clears the
  // list, deleting selected rows with none selected keeps it, and with rows 1 and 3 selected the
  // list splits either way.
  for (const Case &c : cases) {
    TVirtualListView view;
    FillLetters(view, {"a", "b", "c", "d"});
    TEventLog log(view.Model());
    SelectPositions(view, c.selected);
    if (c.deleteSelected)
      view.DeleteSelectedItems();
    else
      view.DeleteUnselectedItems();
    EXPECT_EQ(Ids(view.Model()), c.remaining) << c.name;
    EXPECT_EQ(view.model()->rowCount(), static_cast<int>(c.remaining.size())) << c.name;
  }

  // A handler that says no for all at the first row keeps every selected row.
  TVirtualListView view;
  FillLetters(view, {"a", "b", "c", "d"});
  TEventLog log(view.Model());
  int asked = 0;
  // The handler is asked only about the first selected row (index 1, ID 1); answering no with
  // applyToAll keeps that row and every later selected one without asking again.
  view.Model().OnDeleteItem = [&](TVirtualListViewModel &, int32_t index, int32_t id, bool &canDelete,
                                  bool &applyToAll) {
    ++asked;
    EXPECT_EQ(index, 1);
    EXPECT_EQ(id, 1);
    canDelete = false;
    applyToAll = true;
  };
  SelectPositions(view, {1, 2, 3});
  view.DeleteSelectedItems();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Ids(view.Model()), TIntArray({0, 1, 2, 3}));
  // Although nothing was deleted, OnDeletionDone and OnChange each fire once and the selection is
  // cleared.
  EXPECT_EQ(log.deletion, 1);
  EXPECT_EQ(log.change, 1);
  EXPECT_FALSE(view.HasSelectedItems());
}

// --- Columns, formats and check boxes -------------------------------------------------

TEST(VirtualListView, StringOptionsSplitAtTheFirstEqualsSignAndTrimmed) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "S", 50, 0, Qt::AlignLeft, vlvEditNone, vlvFormatShowOption,
              {"a=Alpha", " b = Beta ", "c=d=e", "plain"});
  const TVirtualListViewColumnInfo &info = m.ColumnInfos()[0];
  // Each option is split at its first "=" and both halves trimmed, so "c=d=e" shows "d=e"; an
  // option without "=" is its own key and shown text. Options keeps the shown texts and OptionMap
  // maps key to text.
  EXPECT_EQ(info.Options, TStrArray({"Alpha", "Beta", "d=e", "plain"}));
  EXPECT_EQ(info.OptionMap.GetValue("b", "?"), "Beta");
  for (auto [cell, shown] : {std::pair{"b", "Beta"}, {"c", "d=e"}, {"a", "Alpha"}, {"plain", "plain"}, {"z", "z"},
                             {"B", "B"}}) {
    // Each pass holds a single row: the display text maps the raw cell through the options,
    // matching keys case-sensitively ("B" stays "B") and showing unknown cells as they are, while
    // GetCellText returns the raw cell.
    m.ClearItems();
    m.AddItemData(0, {cell}, {}, false);
    EXPECT_EQ(m.GetCellDisplayText(0, 0), shown) << cell;
    EXPECT_EQ(m.GetCellText(0, 0), cell);
  }
  // Without options the list empties but the map stays; a dynamic column keeps its options.
  m.AddColumn(vlvColCustomStr, 0, "S", 50, 0, Qt::AlignLeft, vlvEditNone, vlvFormatShowOption, {});
  // The second column on string cell 0 shares the first one's info entry, so ColumnInfos stays at
  // one while ListColumnCount counts two; its empty option list cleared Options, but OptionMap
  // keeps the four keys.
  EXPECT_TRUE(m.ColumnInfos()[0].Options.empty());
  EXPECT_EQ(m.ColumnInfos()[0].OptionMap.Count(), 4);
  EXPECT_EQ(m.ListColumnCount(), 2);
  EXPECT_EQ(m.ColumnInfos().size(), 1u);
}

TEST(VirtualListView, IntegerFormatsTable) {
  TPinnedFormat pinned(".");
  // 2024-03-15 13:45:30 packed as a file date: date high, time low.
  const int64_t packed = (int64_t{(44 << 9) | (3 << 5) | 15} << 16) | ((13 << 11) | (45 << 5) | 15);
  struct Case {
    TVirtualListViewFormatType format;
    int64_t value;
    std::string shown;
  } cases[] = {
      {vlvFormatDefault, 5000000000LL, "5000000000"},
      {vlvFormatDefault, -7, "-7"},
      {vlvFormatShowOption, 1, "On"},
      {vlvFormatShowOption, 0, "Off"},
      {vlvFormatShowOption, 5, "5"},
      {vlvFormatShowOption, -1, "-1"},
      {vlvFormatShowOption, 4294967297LL, "On"},
      {vlvFormatSecToHMS, 3661, "01:01:01"},
      {vlvFormatSecToHMS, 59, "00:00:59"},
      {vlvFormatSecToMSorHMS, 3599, "59:59"},
      {vlvFormatSecToMSorHMS, 3661, "01:01:01"},
      {vlvFormatBytesToBestUnit, 5000000000LL, FormatFileSize(5000000000LL)},
      {vlvFormatFileDate, packed, "2024-03-15 13:45:30"},
      {vlvFormatFileDate, 0, ""},
      {vlvFormat100To1Percent, 1234, "12.34 %"},
      {vlvFormat100To1Percent, 5, "0.05 %"},
      {vlvFormat100To1Percent, -1234, "-12.34 %"},
      {vlvFormat100To1Percent, 100, "1.00 %"},
      {vlvFormatLeadingZeros2, 7, "07"},
      {vlvFormatLeadingZeros3, 7, "007"},
      {vlvFormatLeadingZeros3, 12345, "12345"},
      {vlvFormatLeadingZeros4, 42, "0042"},
  };
  // Every case gets the options Off and On. Option formats index them by the value and fall back
  // to the number outside 0 and 1; 2^32 + 1 shows On, so the index comes from the low 32 bits.
  // Percent divides by 100 with two decimals (1234 gives 12.34 %, 100 gives 1.00 %), leading-zero
  // formats pad but never cut (12345 stays), and a file date of 0 shows nothing.
  for (const Case &c : cases) {
    TVirtualListViewModel m;
    m.AddColumn(vlvColCustomInt, 0, "I", 50, 0, Qt::AlignRight, vlvEditNone, c.format, {"Off", "On"});
    m.NewItem(0, false);
    // NewItem gives the row one int cell, and the value is written straight into it through
    // ItemRef.
    m.ItemRef(0).IntCells[0] = c.value;
    EXPECT_EQ(m.GetCellDisplayText(0, 0), c.shown) << c.format << " " << c.value;
  }
  // A second pin switches to a decimal comma, which reaches both GetCellDisplayText and the
  // model's DisplayRole.
  TPinnedFormat comma(",");
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomInt, 0, "I", 50, 0, Qt::AlignRight, vlvEditNone, vlvFormat100To1Percent);
  m.AddItemData(0, {}, {1234}, false);
  EXPECT_EQ(m.GetCellDisplayText(0, 0), "12,34 %");
  EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), "12,34 %");
}

TEST(VirtualListView, CellTextIsRawAndIntegerInputMustBeAWhole32BitNumber) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomInt, 0, "I", 50, 0, Qt::AlignRight, vlvEditNone, vlvFormatLeadingZeros3);
  m.AddColumn(vlvColCustomStr, 0, "S", 50);
  m.AddItemData(0, {"s"}, {7}, false);
  // GetCellText takes list column indexes and returns the raw value without the leading-zero
  // format; a column past the last one gives "?".
  EXPECT_EQ(m.GetCellText(0, 0), "7");
  EXPECT_EQ(m.GetCellText(0, 1), "s");
  EXPECT_EQ(m.GetCellText(0, 2), "?");
  struct Case {
    const char *text;
    bool stored;
    int64_t value;
  } cases[] = {{" 42 ", true, 42}, {"4x2", false, 7}, {"", false, 7}, {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 7}, {"+5", true, 5}};
  // Integer input may have surrounding spaces and a plus sign, but it must be a whole number
  // within 32 bits: 2147483648 is refused while -2147483648 is stored, and a refused input leaves
  // the cell at 7.
  for (const Case &c : cases) {
    m.ItemRef(0).IntCells[0] = 7;
    EXPECT_EQ(m.SetCellText(0, 0, c.text), c.stored) << c.text;
    EXPECT_EQ(m.Item(0).IntCells[0], c.value) << c.text;
  }
  // String cells are stored exactly, spaces included; a column beyond the list is refused.
  EXPECT_TRUE(m.SetCellText(0, 1, " x "));
  EXPECT_EQ(m.Item(0).StrCells[0], " x ");
  EXPECT_FALSE(m.SetCellText(0, 5, "x"));
}

TEST(VirtualListView, DynamicColumnsAskTheOwnerThenMapTheOption) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "S", 50, 0, Qt::AlignLeft, vlvEditNone, vlvFormatShowOption, {"k=Key"});
  m.AddColumn(vlvColCustomStrDynamic, 0, "D", 50, 0, Qt::AlignLeft, vlvEditNone, vlvFormatShowOption, {"x=y"});
  // The dynamic column also reads string cell 0 and gets its own info entry, which has no options.
  m.AddItemData(12, {"raw"}, {}, false);
  // The dynamic column found the string setting of the same cell and kept its options.
  EXPECT_EQ(m.ColumnInfos().size(), 2u);
  EXPECT_EQ(m.ColumnInfos()[1].Options, TStrArray());
  EXPECT_EQ(m.GetCellDisplayText(0, 1), "raw");
  int32_t seenId = -1, seenCell = -1;
  // The handler gets the row's ID (12) and the cell index (0), with content preset to the stored
  // "raw"; the text it writes back is what the column shows.
  m.OnFetchDynamicStrColumnContent = [&](TVirtualListViewModel &, int32_t, int32_t cell, int32_t &id,
                                         std::string &content) {
    seenId = id;
    seenCell = cell;
    EXPECT_EQ(content, "raw");
    content = "k";
  };
  EXPECT_EQ(m.GetCellDisplayText(0, 1), "k");
  EXPECT_EQ(seenId, 12);
  EXPECT_EQ(seenCell, 0);
}

TEST(VirtualListView, RowFontAndColoursGoThroughTheModelRoles) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "A", 50);
  m.AddColumn(vlvColCustomStr, 1, "B", 50);
  m.AddColumn(vlvColCustomStr, 2, "C", 50);
  m.AddItemData(0, {"a", "b", "c"}, {}, false);
  TVirtualListViewItem &item = m.ItemRef(0);
  // Font style flags apply to every column of the row.
  item.FontStyle = vlvFontBold | vlvFontItalic;
  item.FontColor = 0x0000FF; // red
  // Colours are read as 0xBBGGRR: column 0 takes 0x00FF00 (green), column 1 takes 0xFF0000 (blue),
  // and column 2, past the per-column list, falls back to FontColor 0x0000FF (red).
  item.ColumnFontColors = {0x00FF00, 0xFF0000};
  EXPECT_TRUE(m.data(m.index(0, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(m.data(m.index(0, 2), Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(m.data(m.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
  EXPECT_EQ(m.data(m.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
  EXPECT_EQ(m.data(m.index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  // With default drawing the model supplies no font and no foreground.
  m.SetDefaultDraw(true);
  EXPECT_FALSE(m.data(m.index(0, 0), Qt::FontRole).isValid());
  EXPECT_FALSE(m.data(m.index(0, 1), Qt::ForegroundRole).isValid());
}

TEST(VirtualListView, AutoSizeSharesTheWidthLessThirtyAndKeepsWidthsWithoutRoom) {
  struct Case {
    int width;
    TIntArray stored;
    TIntArray shown;
  } cases[] = {
      {430, {100, 300}, {100, 300}}, {230, {100, 300}, {50, 150}}, {130, {100, 200}, {33, 66}},
      {30, {100, 300}, {100, 300}},  {20, {100, 300}, {100, 300}}, {430, {0, 0}, {0, 0}},
  };
  // The view width less 30 is shared in proportion to the stored widths: 230 gives 200, split 1:3
  // into 50 and 150; 130 gives 100, split 1:2 into 33 and 66 with the fractions dropped. At 30 or
  // less there is no room and the stored widths stay; all-zero widths stay zero.
  for (const Case &c : cases) {
    TVirtualListView view;
    view.resize(c.width, 200);
    for (size_t i = 0; i < c.stored.size(); ++i)
      view.AddColumn(vlvColCustomStr, static_cast<int32_t>(i), "C", c.stored[i]);
    view.SetColumnAutoSize(true);
    for (size_t i = 0; i < c.shown.size(); ++i)
      EXPECT_EQ(view.header()->sectionSize(static_cast<int>(i)), c.shown[i]) << c.width << " column " << i;
  }
  // Resizing recomputes; switching auto-size off leaves the current widths.
  TVirtualListView view;
  view.resize(430, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.AddColumn(vlvColCustomStr, 0, "C", 100);
  view.AddColumn(vlvColCustomStr, 1, "D", 300);
  EXPECT_EQ(view.header()->sectionSize(1), 300);
  // With auto size on, the resize to 230 rescales column 1 to 150; after auto size is switched
  // off, widening back to 430 leaves it at 150.
  view.SetColumnAutoSize(true);
  view.resize(230, 200);
  EXPECT_EQ(view.header()->sectionSize(1), 150);
  view.SetColumnAutoSize(false);
  view.resize(430, 200);
  EXPECT_EQ(view.header()->sectionSize(1), 150);
}

TEST(VirtualListView, CheckBoxTogglesOnlyNearTheLeftEdgeOrViaTheRowOnEnabledRows) {
  TVirtualListView view;
  view.resize(400, 200);
  FillLetters(view, {"a", "b", "c"});
  view.SetCheckboxes(true);
  // Switching check boxes on puts two images in the model, unchecked then checked, and turns icons
  // on.
  ASSERT_EQ(view.Model().Images().size(), 2);
  EXPECT_TRUE(view.ShowIcons());
  view.Model().ItemRef(2).Enabled = false;
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  std::vector<std::tuple<int32_t, bool, int32_t>> checks;
  view.OnCheckItem = [&](TVirtualListView &, int32_t, bool checked, int32_t index, int32_t id) {
    checks.emplace_back(index, checked, id);
  };
  // A click 30 pixels in selects row 0 without toggling it; only the click 5 pixels from the left
  // edge toggles, and the row's decoration then becomes the second image.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 0, 30));
  EXPECT_TRUE(checks.empty());
  EXPECT_FALSE(view.Model().Item(0).Checked);
  EXPECT_TRUE(view.selectionModel()->isRowSelected(0, QModelIndex()));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 0, 5));
  EXPECT_TRUE(view.Model().Item(0).Checked);
  EXPECT_EQ(view.model()->data(view.model()->index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage(),
            view.Model().Images()[1].toImage());
  // Row 2 is disabled, so its check box ignores the click and nothing is reported.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 2, 5));
  EXPECT_FALSE(view.Model().Item(2).Checked);
  // With CheckboxViaRow a click elsewhere in the row toggles it, here at 60 pixels on row 1.
  view.CheckboxViaRow = true;
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 1, 60));
  EXPECT_TRUE(view.Model().Item(1).Checked);
  // Only the two real toggles are reported, each as row index, new state and ID.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0], std::make_tuple(0, true, 0));
  EXPECT_EQ(checks[1], std::make_tuple(1, true, 1));
  // Off again: the images go.
  view.SetCheckboxes(false);
  EXPECT_TRUE(view.Model().Images().empty());
  EXPECT_FALSE(view.ShowIcons());
}

TEST(VirtualListView, KeysCopyPasteSelectAllAndDelete) {
  TVirtualListView view;
  FillLetters(view, {"a", "b", "c"});
  int copies = 0, pastes = 0;
  view.OnCopy = [&](TVirtualListView &) { ++copies; };
  view.OnPaste = [&](TVirtualListView &) { ++pastes; };
  // Only plain Ctrl+C copies; with Shift added the handler is not called.
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(copies, 0);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pastes, 1);
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view.selectionModel()->selectedRows().size(), 3);
  view.clearSelection();
  SelectPositions(view, {1});
  // Delete removes the selected row only while AllowDelKey is set.
  view.AllowDelKey = false;
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(view.Model().GetItemCount(), 3);
  view.AllowDelKey = true;
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(Column(view.Model(), 0), TStrArray({"a", "c"}));
}

TEST(VirtualListView, SelectionIsReportedWithRowIndexAndId) {
  TVirtualListView view;
  FillLetters(view, {"a", "b"});
  view.Model().ItemRef(1).ID = 40;
  std::vector<std::tuple<int32_t, bool, int32_t>> seen;
  view.OnSelectVirtualListItem = [&](TVirtualListView &, int32_t, bool selected, int32_t index, int32_t id) {
    seen.emplace_back(index, selected, id);
  };
  // Moving the current row from 1 to 0 reports the deselection of row 1 before the selection of
  // row 0, each with its ID, 40 having been set through ItemRef.
  view.setCurrentIndex(view.model()->index(1, 0));
  view.setCurrentIndex(view.model()->index(0, 0));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_tuple(1, true, 40));
  EXPECT_EQ(seen[1], std::make_tuple(1, false, 40));
  EXPECT_EQ(seen[2], std::make_tuple(0, true, 0));
}

// --- Sorting, filter and rearranging ----------------------------------------------------

TEST(VirtualListView, StableSortKeepsEqualKeysInTheirFormerOrder) {
  struct Case {
    TStrArray rows;
    bool descending;
    TStrArray sorted;
  } cases[] = {
      {{"b", "A", "a"}, false, {"A", "a", "b"}},
      {{"b", "A", "a"}, true, {"b", "A", "a"}},
      {{"x", "a", "B", "b"}, false, {"a", "B", "b", "x"}},
      {{"x", "a", "B", "b"}, true, {"x", "B", "b", "a"}},
      {{"ß", "SS", "ss", "a"}, false, {"a", "ß", "SS", "ss"}},
      {{"é", "É", "e"}, false, {"e", "é", "É"}},
  };
  // Comparison ignores case, and equal keys keep their former order in both directions, so a
  // descending sort does not reverse "A" and "a"; the last two cases pin where "ß" falls among
  // "SS" and "ss" and where accented letters fall among plain ones.
  for (const Case &c : cases) {
    TVirtualListViewModel m;
    m.AddColumn(vlvColCustomStr, 0, "S", 50);
    for (const std::string &s : c.rows) m.AddItemData(0, {s}, {}, false);
    TEventLog log(m);
    // One sort reports OnSortingDone and OnChange once each.
    m.SortByColumn(vlvColCustomStr, 0, c.descending);
    EXPECT_EQ(Column(m, 0), c.sorted) << c.rows[0] << c.descending;
    EXPECT_EQ(log.sorting, 1);
    EXPECT_EQ(log.change, 1);
  }
  // Integers as signed 64-bit numbers; a type without key or one row does nothing.
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomInt, 0, "I", 50);
  for (int64_t v : {int64_t{10}, int64_t{-5}, int64_t{3}, int64_t{5000000000}}) {
    // The IDs are the values modulo 1000 (10, -5, 3, 0), so the sorted IDs show 5000000000 last,
    // compared as a signed 64-bit number.
    m.NewItem(static_cast<int32_t>(v % 1000), false);
    m.ItemRef(m.GetItemCount() - 1).IntCells[0] = v;
  }
  TEventLog log(m);
  m.SortAscending(vlvColCustomInt, 0);
  EXPECT_EQ(Ids(m), TIntArray({-5, 3, 10, 0}));
  // A dynamic string column and vlvColNone have no sort key; these calls change nothing and report
  // nothing.
  m.SortByColumn(vlvColCustomStrDynamic, 0, false);
  m.SortByColumn(vlvColNone, 0, false);
  EXPECT_EQ(log.sorting, 1);
}

TEST(VirtualListView, StableSortOverManyEqualKeysMatchesAStableReference) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomInt, 0, "I", 50);
  std::vector<std::pair<int64_t, int32_t>> reference;
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 500; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The same generator as the table-band test gives 500 keys from 0 to 6, so long runs of equal
    // keys test stability; the IDs follow insertion order.
    const int64_t key = (seed >> 16) % 7;
    m.NewItem(i, false);
    m.ItemRef(i).IntCells[0] = key;
    reference.emplace_back(key, i);
  }
  m.SortDescending(vlvColCustomInt, 0);
  // std::stable_sort with greater-than is the reference: equal keys keep ascending IDs even in a
  // descending sort.
  std::stable_sort(reference.begin(), reference.end(), [](auto &a, auto &b) { return a.first > b.first; });
  TIntArray expected;
  for (auto &r : reference) expected.push_back(r.second);
  EXPECT_EQ(Ids(m), expected);
}

TEST(VirtualListView, HeaderClicksAlternateTheDirectionAcrossColumns) {
  TVirtualListView view;
  view.AddColumn(vlvColCustomStr, 0, "S", 50);
  view.AddColumn(vlvColCustomStr, 1, "T", 50);
  view.AddColumn(vlvColCustomStrDynamic, 2, "D", 50);
  view.Model().AddItemData(0, {"b", "1", "z"}, {}, false);
  view.Model().AddItemData(1, {"a", "2", "y"}, {}, false);
  view.Model().AddItemData(2, {"c", "3", "x"}, {}, false);
  TEventLog log(view.Model());
  SelectPositions(view, {0});
  // Emitting sectionClicked directly takes the same path as a real click: it sorts ascending and
  // clears the selection.
  view.header()->sectionClicked(0);
  EXPECT_FALSE(view.HasSelectedItems());
  EXPECT_EQ(Column(view.Model(), 0), TStrArray({"a", "b", "c"}));
  // The direction flag is shared across columns and alternates with each sort, so the first click
  // on column 1 sorts descending.
  view.ColClick(1);
  EXPECT_EQ(Column(view.Model(), 1), TStrArray({"3", "2", "1"}));
  EXPECT_EQ(log.sorting, 2);
  // A dynamic column sorts nothing but flips the flag.
  EXPECT_TRUE(view.NextHeaderClickAscending());
  // A dynamic column sorts nothing but still flips the flag, so the next click on column 0 sorts
  // descending.
  view.ColClick(2);
  EXPECT_EQ(log.sorting, 2);
  EXPECT_FALSE(view.NextHeaderClickAscending());
  view.ColClick(0);
  EXPECT_EQ(Column(view.Model(), 0), TStrArray({"c", "b", "a"}));
  // With header sorting off, a click neither sorts nor flips the flag.
  view.AllowSortingColumnHeaders = false;
  view.ColClick(0);
  EXPECT_EQ(Column(view.Model(), 0), TStrArray({"c", "b", "a"}));
  EXPECT_TRUE(view.NextHeaderClickAscending());
}

TEST(VirtualListView, DroppedRowsLandAfterATargetBelowAndBeforeOneAbove) {
  struct Case {
    std::initializer_list<int> selected;
    int target; // -1: below the last row
    const char *result;
  } cases[] = {
      {{1}, 3, "ACDBE"}, {{3}, 1, "ADBCE"}, {{1, 3}, -1, "ACEBD"}, {{0, 1}, 3, "CDABE"}, {{4}, 0, "EABCD"},
  };
  for (const Case &c : cases) {
    TVirtualListView view;
    view.resize(300, 300);
    FillLetters(view, {"A", "B", "C", "D", "E"});
    TEventLog log(view.Model());
    SelectPositions(view, c.selected);
    // The target point is 20 pixels into the target row, or for -1 two pixels above the viewport's
    // bottom, below the five rows.
    const QPoint pos = c.target >= 0 ? RowPoint(view, c.target, 20) : QPoint(20, view.viewport()->height() - 2);
    // Rows dropped on a target below the selection land after it, and on one above it they land
    // before it: B on D gives ACDBE, D on B gives ADBCE, A and B on D give CDABE. Each drop
    // reports one rearrangement and one change and clears the selection.
    view.DropAt(&view, pos);
    std::string result;
    for (const std::string &s : Column(view.Model(), 0)) result += s;
    EXPECT_EQ(result, c.result) << c.target;
    EXPECT_EQ(log.rearranging, 1);
    EXPECT_EQ(log.change, 1);
    EXPECT_FALSE(view.HasSelectedItems());
  }
  // A drag from another control, or with rearranging off, is refused.
  TVirtualListView view;
  QLineEdit other;
  // Drags are accepted only from the view itself, and not at all once rearranging is off, which
  // also turns dragging off.
  EXPECT_TRUE(view.DragOverAccepts(&view));
  EXPECT_FALSE(view.DragOverAccepts(&other));
  view.SetAllowItemRearranging(false);
  EXPECT_FALSE(view.DragOverAccepts(&view));
  EXPECT_FALSE(view.dragEnabled());
}

// The program never adds filter rules; a host adds them directly.
TEST(VirtualListView, FilterShowsRowsTheLastApplicableRuleAccepts) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "S", 50);
  m.AddColumn(vlvColCustomInt, 0, "I", 50);
  m.AddItemData(0, {"apple"}, {1}, false);
  m.AddItemData(1, {"banana"}, {2}, false);
  m.AddItemData(2, {"cherry"}, {1}, false);
  // Turning the filter on with no rules shows no rows; turning it off shows all three again.
  m.SetFilterOn(true);
  EXPECT_EQ(m.rowCount(), 0);
  m.SetFilterOn(false);
  EXPECT_EQ(m.rowCount(), 3);
  struct Case {
    std::vector<TVirtualListViewFilterRec> rules;
    TIntArray shown;
  } cases[] = {
      {{{vlvColCustomStr, 0, "an", 0, 2, 0, 0}}, {1}},
      {{{vlvColCustomStr, 0, "ch", 0, 3, 0, 0}}, {2}},
      {{{vlvColCustomStr, 0, "apple", 0, 1, 0, 0}}, {1, 2}},
      {{{vlvColCustomStr, 0, "Apple", 0, 0, 0, 0}}, {}},
      {{{vlvColCustomInt, 0, "", 1, 0, 0, 1}}, {0, 2}},
      // The later rule decides; a rule of a mismatched kind never applies.
      {{{vlvColCustomInt, 0, "", 1, 0, 0, 1}, {vlvColCustomStr, 0, "apple", 0, 1, 0, 0}}, {1, 2}},
      {{{vlvColCustomInt, 0, "", 1, 0, 0, 0}}, {}},
  };
  // FilterRules() hands over the rule list for the host to overwrite. The cases set it while the
  // filter is off and switch the filter on to compute FilteredItems, the item indexes shown in
  // order. With the int rule and the string rule together, the result {1, 2} is the string rule's
  // alone.
  for (const Case &c : cases) {
    m.FilterRules() = c.rules;
    m.SetFilterOn(true);
    EXPECT_EQ(m.FilteredItems(), c.shown);
    EXPECT_EQ(m.rowCount(), static_cast<int>(c.shown.size()));
    if (!c.shown.empty()) {
      // View row 0 shows the first filtered item, so view rows are mapped through FilteredItems.
      EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString().toStdString(), m.Item(c.shown[0]).StrCells[0]);
    }
    m.SetFilterOn(false);
  }
}

// --- String table --------------------------------------------------------------------

TEST(VirtualListView, StringTableLayoutAndRoundTrip) {
  // Two string columns on cells 0 and 1 and an int column on cell 0, so each row has two string
  // cells and one int cell.
  auto make = [](TVirtualListViewModel &m) {
    m.AddColumn(vlvColCustomStr, 0, "X", 50);
    m.AddColumn(vlvColCustomStr, 1, "Y", 50);
    m.AddColumn(vlvColCustomInt, 0, "N", 50);
  };
  TVirtualListViewModel m;
  make(m);
  m.AddItem(7, 0, {"x", "y"}, {12}, false);
  m.ItemRef(0).Checked = true;
  m.AddItem(8, 3, {"", "q"}, {}, false);
  m.ItemRef(1).IntCells[0] = 5000000000LL;
  TStrArray2D table;
  // With the first two flags each row starts with ID, Data and "1" or "0" for Checked, then the
  // string cells, then the int cells: 7, 0, 1, x, y, 12. 5000000000 is written in full.
  m.SaveToStrArray2D(table, true, true, false);
  EXPECT_EQ(table, TStrArray2D({{"7", "0", "1", "x", "y", "12"}, {"8", "3", "0", "", "q", "5000000000"}}));

  TVirtualListViewModel back;
  make(back);
  TEventLog log(back);
  // Loading the same layout back fires neither OnAddingDone nor OnChange.
  back.LoadFromStrArray2D(table, true, true, true);
  EXPECT_EQ(log.adding + log.change, 0);
  ASSERT_EQ(back.GetItemCount(), 2);
  EXPECT_EQ(back.Item(0).ID, 7);
  EXPECT_TRUE(back.Item(0).Checked);
  EXPECT_EQ(back.Item(0).StrCells, TStrArray({"x", "y"}));
  EXPECT_EQ(back.Item(0).IntCells, TInt64Array({12}));
  EXPECT_EQ(back.Item(1).Data, 3);
  // Integer cells beyond 32 bits survive the round trip.
  EXPECT_EQ(back.Item(1).IntCells, TInt64Array({5000000000LL}));
  EXPECT_EQ(back.rowCount(), 2);

  // The same table without IDs and checked column: 7 and 0 are the strings, 1 the number.
  TVirtualListViewModel plain;
  make(plain);
  // Without the prefix the cells are taken left to right: 7 and 0 fill the two string cells, 1 the
  // int cell, and the rest of the row is ignored.
  plain.LoadFromStrArray2D({table[0]}, false, false, false);
  EXPECT_EQ(plain.Item(0).StrCells, TStrArray({"7", "0"}));
  EXPECT_EQ(plain.Item(0).IntCells, TInt64Array({1}));
  EXPECT_FALSE(plain.Item(0).Checked);

  // Header row: prefix cells empty, then the captions.
  TStrArray2D withHeader;
  // The header row comes first, with one empty cell each for ID and Data and then the column
  // captions; there is no checked column here.
  m.SaveToStrArray2D(withHeader, true, false, true);
  ASSERT_EQ(withHeader.size(), 3u);
  EXPECT_EQ(withHeader[0], TStrArray({"", "", "X", "Y", "N"}));
  EXPECT_EQ(withHeader[1], TStrArray({"7", "0", "x", "y", "12"}));
  TVirtualListViewModel header;
  make(header);
  // Loading reads the header row as an ordinary row: ID 0 from its empty cell, the captions as
  // strings, and N as int 0.
  header.LoadFromStrArray2D(withHeader, true, false, true);
  ASSERT_EQ(header.GetItemCount(), 3);
  EXPECT_EQ(header.Item(0).ID, 0);
  EXPECT_EQ(header.Item(0).StrCells, TStrArray({"X", "Y"}));
  EXPECT_EQ(header.Item(0).IntCells, TInt64Array({0}));
}

TEST(VirtualListView, StringTableImportReadsBadCellsAsZeroAndSkipsShortRows) {
  TVirtualListViewModel m;
  m.AddColumn(vlvColCustomStr, 0, "S", 50);
  m.AddColumn(vlvColCustomInt, 0, "N", 50);
  m.AddItemData(1, {"old"}, {}, false);
  // Each bad number reads as 0: for ID "x", "" and out-of-range 2147483648, for the int cell "1e3"
  // and a 20-digit value; "true" is not "1", so that row stays unchecked. A leading space and a
  // plus sign are accepted, INT64_MIN fits, a trailing extra cell is ignored, and the four-cell
  // row, two short of six, is skipped.
  const TStrArray2D table = {
      {"x", "", "true", "a", "1e3"},
      {"2147483648", "-4", "1", "b", "99999999999999999999"},
      {"5", "6", "1", "short"},
      {" 9", "+2", "1", "c", "-9223372036854775808", "extra"},
  };
  m.BeginUpdate();
  m.LoadFromStrArray2D(table, true, true, true);
  // Inside the bracket the view still shows the one earlier row; EndUpdate publishes the three
  // loaded rows, and the earlier row is not among them.
  EXPECT_EQ(m.rowCount(), 1);
  m.EndUpdate();
  ASSERT_EQ(m.GetItemCount(), 3);
  EXPECT_EQ(m.rowCount(), 3);
  EXPECT_EQ(m.Item(0).ID, 0);
  EXPECT_EQ(m.Item(0).Data, 0);
  EXPECT_FALSE(m.Item(0).Checked);
  EXPECT_EQ(m.Item(0).IntCells[0], 0);
  EXPECT_EQ(m.Item(1).ID, 0);
  EXPECT_EQ(m.Item(1).Data, -4);
  EXPECT_TRUE(m.Item(1).Checked);
  EXPECT_EQ(m.Item(1).IntCells[0], 0);
  EXPECT_EQ(m.Item(2).ID, 9);
  EXPECT_EQ(m.Item(2).Data, 2);
  EXPECT_EQ(m.Item(2).StrCells[0], "c");
  EXPECT_EQ(m.Item(2).IntCells[0], INT64_MIN);
}

// --- Screenshot --------------------------------------------------------------------

TEST(VirtualListView, Screenshot) {
  TVirtualListView view;
  view.resize(520, 220);
  view.setWindowTitle("Virtual list view");
  view.AddColumn(vlvColCustomStr, 0, "Name", 140);
  view.AddColumn(vlvColCustomStr, 1, "Note", 120);
  view.AddColumn(vlvColCustomInt, 0, "Size", 110, 0, Qt::AlignRight, vlvEditNone, vlvFormatBytesToBestUnit);
  view.AddColumn(vlvColCustomInt, 1, "Share", 100, 0, Qt::AlignRight, vlvEditNone, vlvFormat100To1Percent);
  TVirtualListViewModel &m = view.Model();
  m.AddItemData(1, {"Coloured columns", "green note"}, {2048, 1234}, false);
  // In 0xBBGGRR order these colour the first three columns dark red, green and dark blue.
  m.ItemRef(0).ColumnFontColors = {0x0000C0, 0x008000, 0xC00000};
  m.AddItemData(2, {"Bold row", "bold"}, {0, 9900}, false);
  m.ItemRef(1).FontStyle = vlvFontBold;
  // Written through ItemRef after adding, to show a size beyond 32 bits in the best-unit format.
  m.ItemRef(1).IntCells[0] = 5000000000LL;
  m.AddItemData(3, {"Selected row", ""}, {0, 0}, false);
  m.AddItemData(4, {"Plain row", "plain"}, {512, 50}, false);
  view.ColorHighlight = QColor(255, 200, 60);
  view.show();
  view.activateWindow();
  view.setFocus();
  (void)QTest::qWaitForWindowActive(&view, 2000);
  // Row 2 becomes current and selected while the view has focus, so the screenshot shows the
  // focused selection.
  view.setCurrentIndex(view.model()->index(2, 0));
  ASSERT_TRUE(view.hasFocus());
  // SaveScreenshot returns the saved file's path, and the image is loaded back from it to read
  // pixels.
  const QImage shot(QString::fromStdString(testutil::SaveScreenshot(view, "virtual_list_view")));
  ASSERT_FALSE(shot.isNull());
  // Maps a cell's centre from viewport to view coordinates, because the screenshot covers the
  // whole view, frame and header included.
  const auto centre = [&view](int row, int column) {
    return view.viewport()->mapTo(&view, view.visualRect(view.model()->index(row, column)).center());
  };
  // The empty "Note" cell of the selected row shows the highlight colour
  // (under the style's light focus tint); its filled "Name" cell keeps the
  // style's selection.
  const QColor note = shot.pixelColor(centre(2, 1));
  // Each channel may differ from the highlight colour by up to 32.
  EXPECT_NEAR(note.red(), view.ColorHighlight.red(), 32);
  EXPECT_NEAR(note.green(), view.ColorHighlight.green(), 32);
  EXPECT_NEAR(note.blue(), view.ColorHighlight.blue(), 32);
  const QRect name = view.visualRect(view.model()->index(2, 0));
  EXPECT_NE(shot.pixelColor(view.viewport()->mapTo(&view, QPoint(name.right() - 3, name.center().y()))),
            view.ColorHighlight);
}
