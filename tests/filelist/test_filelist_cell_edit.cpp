// In-place cell editing of the file list. No column of the program is
// editable, so the host registers custom string and number columns with edit
// types and drop-down values, as an application using them would.
#include "filelist/FileListView.h"
#include "qt_test_util.h"
#include "test_util.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace ombrix;

namespace {

// Columns: 0 Name (not editable), 1 Label (custom text 0, edit), 2 Count
// (custom number 0, edit, right-aligned), 3 Note (custom text 1, not
// editable), 4 Level (custom number 1, options Low/Mid/High, list only),
// 5 Tag (custom text 2, options red/green/blue, free drop-down).
// Row r: Label "l<r>", Count 10*r, Note "note", Level 1, Tag "1"; the last
// row's Level is 9 and its Tag "9" (outside the options).
struct EditHost {
  TFileListView View;
  std::vector<std::string> Log;
  std::string InitValue;  // empty: leave the start value
  bool InitCanChange = true;
  bool InitShow = true;
  bool Accept = true;
  std::function<void()> OnDone;

  explicit EditHost(int rows = 3) {
    View.resize(760, 220);
    TFileListCore &c = View.Core();
    c.OpenFileOnDoubleClick = false;
    c.SetCustomColumnCounts(3, 2);
    c.OnFetchCustomColumnContent = [rows](TFileListCore &, int32_t index, const std::string &, int32_t &id,
                                          TStrArray &str, TInt64Array &ints) {
      const bool last = index == rows - 1;
      id = 100 + index;
      str = {"l" + std::to_string(index), "note", last ? "9" : "1"};
      ints = {10 * index, last ? 9 : 1};
    };
    c.AddColumn(flvColCustomStr, 0, "Label", 110, 10, taLeftJustify, flvEditText, flvFormatDefault, {}, false, true);
    c.AddColumn(flvColCustomInt, 0, "Count", 100, 11, taRightJustify, flvEditText, flvFormatDefault, {}, false, true);
    c.AddColumn(flvColCustomStr, 1, "Note", 100, 12, taLeftJustify, flvEditNone, flvFormatDefault, {}, false, true);
    c.AddColumn(flvColCustomInt, 1, "Level", 100, 13, taLeftJustify, flvEditDropDownList, flvFormatShowOption,
                {"Low", "Mid", "High"}, false, true);
    c.AddColumn(flvColCustomStr, 2, "Tag", 100, 14, taLeftJustify, flvEditDropDown, flvFormatShowOption,
                {"red", "green", "blue"}, false, true);
    c.SetVisibleColumns({{flvColName, 0},
                         {flvColCustomStr, 0},
                         {flvColCustomInt, 0},
                         {flvColCustomStr, 1},
                         {flvColCustomInt, 1},
                         {flvColCustomStr, 2}});
    const std::string dir = testutil::TestFolder("celledit_view_");
    for (int r = 0; r < rows; ++r) {
      const std::string path = dir + "f" + std::to_string(r) + ".txt";
      testutil::WriteFile(path, "x");
      c.AddFile(path, false);
    }
    c.AddingDone();
    View.OnCellChangeInit = [this](TFileListView &, const TFileListViewCellInfo &cell, int32_t index, int32_t id,
                                   std::string &value, bool &can, bool &show) {
      Log.push_back("init " + std::to_string(index) + "/" + std::to_string(cell.Column) + " id" +
                    std::to_string(id) + " " + value);
      if (!InitValue.empty()) value = InitValue;
      can = InitCanChange;
      show = InitShow;
    };
    View.OnCellChange = [this](TFileListView &, const TFileListViewCellInfo &cell, int32_t index, int32_t,
                               const std::string &oldValue, const std::string &newValue, bool &can) {
      Log.push_back("change " + std::to_string(index) + "/" + std::to_string(cell.Column) + " " + oldValue + "->" +
                    newValue);
      can = Accept;
    };
    View.OnCellChangeDone = [this](TFileListView &) {
      Log.push_back("done");
      if (OnDone) OnDone();
    };
    View.show();
    (void)QTest::qWaitForWindowExposed(&View, 2000);
    QApplication::processEvents();
  }

  void Open(int row, int column) { View.BeginCellEdit(Cell(row, column)); }
  TFileListViewCellInfo Cell(int row, int column) const {
    TFileListViewCellInfo cell = View.GetFirstCellOfRow(row);
    while (cell.Exists() && cell.Column < column) cell = View.GetCellRight(cell);
    return cell;
  }
  QLineEdit *Edit() const {
    if (auto *e = qobject_cast<QLineEdit *>(View.CellEditor())) return e;
    if (auto *c = qobject_cast<QComboBox *>(View.CellEditor())) return c->lineEdit();
    return nullptr;
  }
  QComboBox *Combo() const { return qobject_cast<QComboBox *>(View.CellEditor()); }
  QWidget *KeyTarget() const { return Edit() != nullptr ? static_cast<QWidget *>(Edit()) : View.CellEditor(); }
  void Type(const std::string &text) {
    Edit()->clear();
    QTest::keyClicks(Edit(), QString::fromStdString(text));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(KeyTarget(), key, mods); }
  std::string Text(int row, int column) const { return View.GetCellText(row, column); }
  std::string At() const {
    if (!View.IsEditingCell()) return "none";
    return std::to_string(View.EditedCell().Row) + "/" + std::to_string(View.EditedCell().Column);
  }
  QPoint CellPoint(int row, int column) const {
    return View.visualRect(View.model()->index(row, column)).center();
  }
};

} // namespace

TEST(FileListCellEdit, KeySequencesAndTheirEvents) {
  struct Case {
    const char *name;
    int row, column;
    std::function<void(EditHost &)> keys;
    std::vector<std::string> log;
    std::string at; // where editing stands afterwards
  };
  const Case cases[] = {
      {"escape cancels", 0, 1, [](EditHost &h) { h.Type("zz"); h.Key(Qt::Key_Escape); }, {"init 0/1 id100 l0"},
       "none"},
      {"enter moves down", 0, 1, [](EditHost &h) { h.Type("a"); h.Key(Qt::Key_Return); },
       {"init 0/1 id100 l0", "change 0/1 l0->a", "done", "init 1/1 id101 l1"}, "1/1"},
      {"enter on the last row", 2, 2, [](EditHost &h) { h.Type("7"); h.Key(Qt::Key_Enter); },
       {"init 2/2 id102 20", "change 2/2 20->7", "done"}, "none"},
      {"unchanged commit", 1, 1, [](EditHost &h) { h.Key(Qt::Key_Return); },
       {"init 1/1 id101 l1", "done", "init 2/1 id102 l2"}, "2/1"},
      {"tab skips the note", 0, 2, [](EditHost &h) { h.Key(Qt::Key_Tab); },
       {"init 0/2 id100 0", "done", "init 0/4 id100 1"}, "0/4"},
      {"tab wraps forward past the name", 0, 5, [](EditHost &h) { h.Key(Qt::Key_Tab); },
       {"init 0/5 id100 1", "done", "init 1/1 id101 l1"}, "1/1"},
      {"shift tab wraps back", 1, 1, [](EditHost &h) { h.Key(Qt::Key_Tab, Qt::ShiftModifier); },
       {"init 1/1 id101 l1", "done", "init 0/5 id100 1"}, "0/5"},
      {"backtab wraps back", 1, 1, [](EditHost &h) { h.Key(Qt::Key_Backtab, Qt::ShiftModifier); },
       {"init 1/1 id101 l1", "done", "init 0/5 id100 1"}, "0/5"},
      {"tab in the last cell", 2, 5, [](EditHost &h) { h.Key(Qt::Key_Tab); }, {"init 2/5 id102 9", "done"}, "none"},
      {"shift tab in the first cell", 0, 1, [](EditHost &h) { h.Key(Qt::Key_Tab, Qt::ShiftModifier); },
       {"init 0/1 id100 l0", "done"}, "none"},
      {"tab into a row without editable cells", 0, 5,
       [](EditHost &h) {
         // The owner makes every column read-only while the value is applied.
         h.OnDone = [&h] {
           TFileListCore &c = h.View.Core();
           for (int32_t i = 0; i < static_cast<int32_t>(c.ColumnInfos().size()); ++i) {
             const TFileListViewColumnInfo info = c.ColumnInfos()[static_cast<size_t>(i)];
             c.SetColumnInfo(i, info.Caption, info.Width, info.ColumnID, info.Alignment, flvEditNone,
                             info.FormatType, info.DropDownValues, info.DefaultColumn, info.Visible);
           }
         };
         h.Key(Qt::Key_Tab);
       },
       {"init 0/5 id100 1", "done"}, "none"},
      {"focus-out commit, then enter", 0, 1,
       [](EditHost &h) { h.Type("a"); h.View.CommitCellEdit(); h.Key(Qt::Key_Return); },
       {"init 0/1 id100 l0", "change 0/1 l0->a", "done", "done", "init 1/1 id101 l1"}, "1/1"},
      {"refused value", 0, 1, [](EditHost &h) { h.Accept = false; h.Type("q"); h.Key(Qt::Key_Return); },
       {"init 0/1 id100 l0", "change 0/1 l0->q", "init 1/1 id101 l1"}, "1/1"},
      {"4x2 is not stored", 2, 2, [](EditHost &h) { h.Type("4x2"); h.Key(Qt::Key_Return); },
       {"init 2/2 id102 20", "change 2/2 20->4x2", "done"}, "none"},
  };
  for (const Case &k : cases) {
    EditHost h;
    h.Open(k.row, k.column);
    ASSERT_TRUE(h.View.IsEditingCell()) << k.name;
    k.keys(h);
    EXPECT_EQ(h.Log, k.log) << k.name;
    EXPECT_EQ(h.At(), k.at) << k.name;
  }
}

// The window's own Escape command (the main window's Exit) waits until the
// editor has taken its Escape; the keys the editor uses reach it past any
// window shortcut, for each kind of editor.
TEST(FileListCellEdit, EditorKeysComeBeforeTheWindowsShortcuts) {
  const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab};
  for (int column : {1, 4, 5}) { // text, drop-down list, drop-down
    for (Qt::Key key : keys) {
      SCOPED_TRACE(std::to_string(column) + " " + QKeySequence(key).toString().toStdString());
      EditHost h;
      QAction command;
      command.setShortcut(QKeySequence(key));
      int runs = 0;
      QObject::connect(&command, &QAction::triggered, [&runs] { ++runs; });
      h.View.addAction(&command);
      h.Open(0, column);
      ASSERT_TRUE(h.View.IsEditingCell());
      h.Key(key);
      EXPECT_EQ(runs, 0);
      EXPECT_NE(h.At(), "0/" + std::to_string(column));
      if (key != Qt::Key_Escape) continue;
      // Nothing open: the window's command has the key.
      EXPECT_EQ(h.At(), "none");
      QTest::keyClick(&h.View, key);
      EXPECT_EQ(runs, 1);
    }
  }
}

TEST(FileListCellEdit, StoredValues) {
  struct Case {
    int row, column;
    std::string typed;
    std::string stored; // the editing text afterwards
  };
  const Case cases[] = {
      {0, 1, "alpha", "alpha"},
      {0, 1, "", ""},
      {0, 2, " 42 ", "42"},
      {0, 2, "4x2", "0"},
      {0, 2, "2147483648", "0"},
      {0, 2, "-2147483648", "-2147483648"},
      {0, 5, "blue", "2"},     // a caption stores its index
      {0, 5, "purple", "1"},   // no caption: nothing applied
      {0, 5, "Blue", "1"},     // captions compare case-sensitively
  };
  for (const Case &k : cases) {
    EditHost h;
    h.Open(k.row, k.column);
    h.Type(k.typed);
    h.Key(Qt::Key_Tab);
    EXPECT_EQ(h.Text(k.row, k.column), k.stored) << k.typed;
  }
}

TEST(FileListCellEdit, OptionColumnsShowCaptions) {
  EditHost h;
  // List only: 16 visible, the options in order, the caption of index 1.
  h.Open(0, 4);
  QComboBox *combo = h.Combo();
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->maxVisibleItems(), 16);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(2), "High");
  EXPECT_EQ(combo->currentText(), "Mid");
  combo->setCurrentIndex(2);
  h.Key(Qt::Key_Return);
  EXPECT_EQ(h.Text(0, 4), "2");
  EXPECT_EQ(h.At(), "1/4");
  // A stored number outside the options: the number itself, which a list-only
  // box cannot show; a free drop-down shows it.
  h.View.EndCellEdit();
  h.Open(2, 4);
  EXPECT_EQ(h.Combo()->currentIndex(), -1);
  h.View.EndCellEdit();
  h.Open(2, 5);
  ASSERT_NE(h.Combo(), nullptr);
  EXPECT_TRUE(h.Combo()->isEditable());
  EXPECT_EQ(h.Combo()->currentText(), "9");
  h.Open(1, 5);
  EXPECT_EQ(h.Combo()->currentText(), "green");
  // Committing the unmatched number applies nothing but is no refusal.
  h.Log.clear();
  h.Open(2, 5);
  h.View.CommitCellEdit();
  EXPECT_EQ(h.Log, (std::vector<std::string>{"init 2/5 id102 9", "done"}));
  EXPECT_EQ(h.Text(2, 5), "9");
  EXPECT_EQ(h.View.GetOptionCaption(1, h.View.EditedCell().ColumnInfoIndex), "green");
  EXPECT_EQ(h.View.GetOptionCaption(3, h.View.EditedCell().ColumnInfoIndex), "3");
  EXPECT_EQ(h.View.GetOptionCaption(-1, h.View.EditedCell().ColumnInfoIndex), "-1");
  EXPECT_EQ(h.View.GetOptionIndex("blue", h.View.EditedCell().ColumnInfoIndex), 2);
  EXPECT_EQ(h.View.GetOptionIndex("Blue", h.View.EditedCell().ColumnInfoIndex), -1);
}

TEST(FileListCellEdit, StartsThatOpenNothingAndTheNoEditorPath) {
  struct Case {
    const char *name;
    std::string initValue;
    bool can, show, accept;
    int column;
    std::vector<std::string> log;
    std::string after;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {"no-value mark", nul, true, true, true, 1, {"init 0/1 id100 l0"}, "l0"},
      {"refused start", "", false, true, true, 1, {"init 0/1 id100 l0"}, "l0"},
      {"no editor, new value", "fresh", true, false, true, 1,
       {"init 0/1 id100 l0", "change 0/1 l0->fresh", "done"}, "fresh"},
      {"no editor, same value", "l0", true, false, true, 1, {"init 0/1 id100 l0"}, "l0"},
      {"no editor, refused", "fresh", true, false, false, 1, {"init 0/1 id100 l0", "change 0/1 l0->fresh"}, "l0"},
      {"no editor, bad number", " 5x", true, false, true, 2, {"init 0/2 id100 0", "change 0/2 0-> 5x", "done"}, "0"},
  };
  for (const Case &k : cases) {
    EditHost h;
    h.InitValue = k.initValue;
    h.InitCanChange = k.can;
    h.InitShow = k.show;
    h.Accept = k.accept;
    h.Open(0, k.column);
    EXPECT_FALSE(h.View.IsEditingCell()) << k.name;
    EXPECT_EQ(h.View.CellEditor(), nullptr) << k.name;
    EXPECT_EQ(h.Log, k.log) << k.name;
    EXPECT_EQ(h.Text(0, k.column), k.after) << k.name;
  }
  // A column without an edit type, and no cell at all.
  EditHost h;
  h.Open(0, 3);
  h.View.BeginCellEdit(TFileListViewCellInfo());
  EXPECT_TRUE(h.Log.empty());
  EXPECT_FALSE(h.View.IsEditingCell());
}

TEST(FileListCellEdit, SetCellValueByViewColumn) {
  EditHost h;
  EXPECT_TRUE(h.View.SetCellValue(1, 1, "set"));
  EXPECT_EQ(h.Text(1, 1), "set");
  EXPECT_TRUE(h.View.SetCellValue(1, 4, "2"));
  EXPECT_EQ(h.Text(1, 4), "2");
  EXPECT_FALSE(h.View.SetCellValue(1, 0, "name.txt"));
  EXPECT_FALSE(h.View.SetCellValue(1, 6, "x"));
  EXPECT_FALSE(h.View.SetCellValue(1, -1, "x"));
  EXPECT_FALSE(h.View.SetCellValue(5, 1, "x"));
  EXPECT_EQ(h.View.GetCellText(1, 6), "");
}

TEST(FileListCellEdit, MouseScrollAndDividerEndTheEdit) {
  EditHost h;
  int dblClicks = 0;
  h.View.OnDblClickItem = [&](TFileListView &, const QModelIndex &, int32_t, int32_t, const std::string &) {
    ++dblClicks;
  };
  // A double click opens the editor, fires the item event, and the release
  // that ends it leaves the editor open.
  // Press, release, double click, release, as a window system delivers them.
  QTest::mouseClick(h.View.viewport(), Qt::LeftButton, Qt::NoModifier, h.CellPoint(1, 1));
  QTest::mouseDClick(h.View.viewport(), Qt::LeftButton, Qt::NoModifier, h.CellPoint(1, 1));
  QTest::mouseRelease(h.View.viewport(), Qt::LeftButton, Qt::NoModifier, h.CellPoint(1, 1));
  QApplication::processEvents();
  EXPECT_EQ(h.At(), "1/1");
  EXPECT_EQ(dblClicks, 1);
  // A click on another row applies once (unchanged: done only) and closes.
  h.Log.clear();
  QTest::mouseClick(h.View.viewport(), Qt::LeftButton, Qt::NoModifier, h.CellPoint(0, 3));
  QApplication::processEvents();
  EXPECT_EQ(h.Log, (std::vector<std::string>{"done"}));
  EXPECT_EQ(h.At(), "none");
  // A double click on a column without an edit type opens nothing.
  QTest::mouseDClick(h.View.viewport(), Qt::LeftButton, Qt::NoModifier, h.CellPoint(1, 3));
  EXPECT_EQ(h.At(), "none");
  // Typed, then a click elsewhere: the text is applied.
  h.Open(1, 1);
  h.Type("clicked");
  QTest::mouseClick(h.View.viewport(), Qt::LeftButton, Qt::NoModifier, h.CellPoint(0, 3));
  QApplication::processEvents();
  EXPECT_EQ(h.Text(1, 1), "clicked");
  EXPECT_EQ(h.At(), "none");
  // Scrolling drops the typed text.
  h.View.resize(300, 220);
  QApplication::processEvents();
  h.Open(0, 1);
  h.Type("scrolled");
  h.View.horizontalScrollBar()->setValue(h.View.horizontalScrollBar()->value() + 20);
  EXPECT_EQ(h.At(), "none");
  EXPECT_EQ(h.Text(0, 1), "l0");
  // So does a press on a header divider.
  h.View.horizontalScrollBar()->setValue(0);
  h.Open(0, 1);
  h.Type("dragged");
  const int divider = h.View.header()->sectionViewportPosition(1) + h.View.header()->sectionSize(1);
  QTest::mousePress(h.View.header()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(divider, 5));
  QTest::mouseRelease(h.View.header()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(divider, 5));
  QApplication::processEvents();
  EXPECT_EQ(h.At(), "none");
  EXPECT_EQ(h.Text(0, 1), "l0");
}

TEST(FileListCellEdit, ScrollsACutOffColumnFiftyPixelsPastItsEnd) {
  EditHost h;
  h.View.resize(330, 220);
  QApplication::processEvents();
  QScrollBar *bar = h.View.horizontalScrollBar();
  const int width = h.View.viewport()->width();
  QHeaderView *head = h.View.header();
  // Count is cut off on the right.
  const int right = head->sectionPosition(2) + head->sectionSize(2);
  ASSERT_GT(right, width);
  const QRect rect = h.View.GetCellRect(0, 2, true);
  EXPECT_EQ(bar->value(), right - width + 50);
  EXPECT_EQ(rect, h.View.visualRect(h.View.model()->index(0, 2)));
  h.View.GetCellRect(0, 1, true); // left end in view: no scrolling
  EXPECT_EQ(bar->value(), right - width + 50);
  bar->setValue(head->sectionPosition(1) + 30);
  h.View.GetCellRect(0, 1, true); // left end hidden: to the left end
  EXPECT_EQ(bar->value(), head->sectionPosition(1));
  h.View.GetCellRect(0, 5, true); // the last column: fully right
  EXPECT_EQ(bar->value(), bar->maximum());
  h.View.ScrollToColumn(0);
  EXPECT_EQ(bar->value(), 0);
  h.View.ScrollToColumn(6); // no such column: nothing
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(h.View.GetCellRect(0, 1, false), h.View.visualRect(h.View.model()->index(0, 1)));
  // The editor lies exactly over the cell it edits.
  h.Open(1, 2);
  ASSERT_NE(h.View.CellEditor(), nullptr);
  EXPECT_EQ(h.View.CellEditor()->geometry(), h.View.visualRect(h.View.model()->index(1, 2)));
}

TEST(FileListCellEdit, EditorOverTheCellScreenshot) {
  {
    EditHost h;
    h.Open(1, 2);
    QApplication::processEvents();
    auto *edit = qobject_cast<QLineEdit *>(h.View.CellEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), h.View.visualRect(h.View.model()->index(1, 2)));
    EXPECT_TRUE(edit->alignment().testFlag(Qt::AlignRight));
    testutil::SaveScreenshot(h.View, "filelist_cell_edit_text");
  }
  {
    EditHost h;
    h.Open(0, 4);
    QComboBox *combo = h.Combo();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QApplication::processEvents();
    testutil::SaveScreenScreenshot(h.View, combo->view()->window(), "filelist_cell_edit_dropdown");
    combo->hidePopup();
  }
}

TEST(FileListCellEdit, EnterScrollsTheRowAfterTheNextIntoView) {
  EditHost h(40);
  h.View.resize(760, 140);
  QApplication::processEvents();
  const int last = h.View.indexAt(QPoint(5, h.View.viewport()->height() - 2)).row();
  ASSERT_GT(last, 1);
  h.Open(last - 1, 1);
  h.Key(Qt::Key_Return);
  ASSERT_EQ(h.At(), std::to_string(last) + "/1");
  const QRect after = h.View.visualRect(h.View.model()->index(last + 1, 1));
  EXPECT_TRUE(h.View.viewport()->rect().contains(after)) << after.y();
  // The editor opened after the scrolling and sits over its cell.
  EXPECT_EQ(h.View.CellEditor()->geometry(), h.View.visualRect(h.View.model()->index(last, 1)));
}
