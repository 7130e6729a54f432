// In-place cell editing of the virtual list view: keys, mouse, scrolling and
// the event order, each as a scripted sequence with its event log.
#include "controls/VirtualListView.h"

#include "qt_test_util.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// Columns: 0 Name (text), 1 Size (integer, right-aligned, text), 2 Note (not
// editable), 3 State (string options on=Yes/off=No, free drop-down),
// 4 Level (integer options Low/Mid/High, list only).
struct THost {
  // The view under test; each host builds its own, so cases never share rows, handlers or editor
  // state.
  TVirtualListView View;
  // Events in the order they fire, as "init pos/col idN value", "change pos/col old->new", "done
  // item/col" and "onchange", which the tests compare whole.
  std::vector<std::string> Log;
  std::string InitValue = "";     // empty: leave the start value
  // Handed back as the init handler's can flag; false refuses the start, as the second block of
  // StartsThatOpenNothing checks.
  bool InitCanChange = true;
  // Handed back as show; false applies the init value at once without opening an editor.
  bool InitShow = true;
  // Handed back by the change handler; false refuses the typed value, which then logs no done or
  // onchange.
  bool Accept = true;

  // The second AddColumn argument picks the slot in the item's string or integer values, so row r
  // reads Name "n<r>", Note "note", State "on", Size 10*r and Level 1; row 2's Size is therefore
  // 20, as "init 2/1 id102 20" expects.
  explicit THost(int rows = 3, bool lastEditable = true) {
    View.resize(700, 200);
    View.AddColumn(vlvColCustomStr, 0, "Name", 120, 10, Qt::AlignLeft, vlvEditText);
    View.AddColumn(vlvColCustomInt, 0, "Size", 100, 11, Qt::AlignRight, vlvEditText);
    View.AddColumn(vlvColCustomStr, 1, "Note", 120, 12);
    View.AddColumn(vlvColCustomStr, 2, "State", 100, 13, Qt::AlignLeft, vlvEditDropDown, vlvFormatShowOption,
                   {"on=Yes", "off=No"});
    View.AddColumn(vlvColCustomInt, 1, "Level", 100, 14, Qt::AlignLeft,
                   lastEditable ? vlvEditDropDownList : vlvEditNone, vlvFormatShowOption, {"Low", "Mid", "High"});
    auto &m = View.Model();
    for (int r = 0; r < rows; ++r)
      m.AddItem(100 + r, 0, {"n" + std::to_string(r), "note", "on"}, {10 * r, 1}, false);
    // Logs the position, column, id and incoming value before the overrides, so the log shows what
    // the view offered rather than what was substituted.
    View.OnCellChangeInit = [this](TVirtualListView &, const TVirtualListViewCellInfo &cell, int32_t pos, int32_t id,
                                   std::string &value, bool &can, bool &show) {
      Log.push_back("init " + std::to_string(pos) + "/" + std::to_string(cell.ColumnIndex) + " id" +
                    std::to_string(id) + " " + value);
      if (!InitValue.empty()) value = InitValue;
      can = InitCanChange;
      show = InitShow;
    };
    View.OnCellChange = [this](TVirtualListView &, const TVirtualListViewCellInfo &cell, int32_t pos, int32_t,
                               const std::string &oldValue, const std::string &newValue, bool &can) {
      Log.push_back("change " + std::to_string(pos) + "/" + std::to_string(cell.ColumnIndex) + " " + oldValue +
                    "->" + newValue);
      can = Accept;
    };
    // Logs ItemIndex, which in every case here matches the position passed to init.
    View.OnCellChangeDone = [this](TVirtualListView &, const TVirtualListViewCellInfo &cell) {
      Log.push_back("done " + std::to_string(cell.ItemIndex) + "/" + std::to_string(cell.ColumnIndex));
    };
    // The model's own change signal, logged after "done" in every expected sequence, even when the
    // value did not change.
    m.OnChange = [this](TVirtualListViewModel &) { Log.push_back("onchange"); };
    View.show();
    // Lets show and layout finish so visualRect and editor geometry are valid before any test uses
    // them.
    QApplication::processEvents();
  }

  void Open(int pos, int col) {
    View.BeginCellEdit(View.GetCellInfo(pos, col));
  }
  // For a non-editable list-only combo Qt's lineEdit() is null, so this yields null and callers
  // must not type into it.
  QLineEdit *Edit() const {
    if (auto *e = qobject_cast<QLineEdit *>(View.Editor())) return e;
    if (auto *c = qobject_cast<QComboBox *>(View.Editor())) return c->lineEdit();
    return nullptr;
  }
  // Keys go to the line edit when there is one, otherwise to the list-only combo itself.
  QWidget *KeyTarget() const { return Edit() != nullptr ? static_cast<QWidget *>(Edit()) : View.Editor(); }
  void Type(const std::string &text) {
    // Clears first so the typed text replaces the start value instead of being appended to it.
    Edit()->clear();
    QTest::keyClicks(Edit(), QString::fromStdString(text));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(KeyTarget(), key, mods); }
  std::string Cell(int pos, int col) const { return View.Model().GetCellText(pos, col); }
  std::string At() const {
    if (!View.IsEditing()) return "none";
    return std::to_string(View.CurrentCell().ItemIndex) + "/" + std::to_string(View.CurrentCell().ColumnIndex);
  }
  using TLog = std::vector<std::string>;
};

} // namespace

TEST(VirtualListViewEdit, KeySequencesAndTheirEvents) {
  struct TCase {
    const char *name;
    int pos, col;
    std::function<void(THost &)> keys;
    std::vector<std::string> log;
    std::string at;        // where editing stands afterwards
  };
  const TCase cases[] = {
      {"escape cancels", 0, 0, [](THost &h) { h.Type("zz"); h.Key(Qt::Key_Escape); }, {"init 0/0 id100 n0"}, "none"},
      {"enter moves down", 0, 0, [](THost &h) { h.Type("a"); h.Key(Qt::Key_Return); },
       {"init 0/0 id100 n0", "change 0/0 n0->a", "done 0/0", "onchange", "init 1/0 id101 n1"}, "1/0"},
      {"enter on last row", 2, 1, [](THost &h) { h.Type("7"); h.Key(Qt::Key_Return); },
       {"init 2/1 id102 20", "change 2/1 20->7", "done 2/1", "onchange"}, "none"},
      {"unchanged commit", 1, 0, [](THost &h) { h.Key(Qt::Key_Return); },
       {"init 1/0 id101 n1", "done 1/0", "onchange", "init 2/0 id102 n2"}, "2/0"},
      {"tab skips the note", 0, 1, [](THost &h) { h.Key(Qt::Key_Tab); },
       {"init 0/1 id100 0", "done 0/1", "onchange", "init 0/3 id100 on"}, "0/3"},
      {"tab wraps forward", 0, 4, [](THost &h) { h.Key(Qt::Key_Tab); },
       {"init 0/4 id100 1", "done 0/4", "onchange", "init 1/0 id101 n1"}, "1/0"},
      {"shift tab wraps back", 1, 0, [](THost &h) { h.Key(Qt::Key_Tab, Qt::ShiftModifier); },
       {"init 1/0 id101 n1", "done 1/0", "onchange", "init 0/4 id100 1"}, "0/4"},
      {"tab in the last cell", 2, 4, [](THost &h) { h.Key(Qt::Key_Tab); },
       {"init 2/4 id102 1", "done 2/4", "onchange"}, "none"},
      {"shift tab in the first cell", 0, 0, [](THost &h) { h.Key(Qt::Key_Tab, Qt::ShiftModifier); },
       {"init 0/0 id100 n0", "done 0/0", "onchange"}, "none"},
      {"tab into a disabled row", 0, 4,
       [](THost &h) {
         // Item() is read-only; the cast disables row 1 in place so Tab from the last cell of row
         // 0 cannot enter it and editing stops.
         const_cast<TVirtualListViewItem &>(h.View.Model().Item(1)).Enabled = false;
         h.Key(Qt::Key_Tab);
       },
       {"init 0/4 id100 1", "done 0/4", "onchange"}, "none"},
      {"refused value", 0, 0, [](THost &h) { h.Accept = false; h.Type("q"); h.Key(Qt::Key_Return); },
       {"init 0/0 id100 n0", "change 0/0 n0->q", "init 1/0 id101 n1"}, "1/0"},
      {"4x2 refused by the cell", 0, 1, [](THost &h) { h.Type("4x2"); h.Key(Qt::Key_Escape); h.Open(0, 1); h.Type("4x2"); h.View.EditorExit(); },
       {"init 0/1 id100 0", "init 0/1 id100 0", "change 0/1 0->4x2", "done 0/1", "onchange"}, "0/1"},
  };
  // A fresh host per case keeps Accept and the log from leaking between cases.
  for (const auto &c : cases) {
    THost h;
    h.Open(c.pos, c.col);
    ASSERT_TRUE(h.View.IsEditing()) << c.name;
    c.keys(h);
    EXPECT_EQ(h.Log, c.log) << c.name;
    EXPECT_EQ(h.At(), c.at) << c.name;
  }
}

TEST(VirtualListViewEdit, StoredValues) {
  THost h;
  h.Open(0, 0);
  h.Type("alpha");
  h.Key(Qt::Key_Escape);
  // Escape leaves the stored name untouched.
  EXPECT_EQ(h.Cell(0, 0), "n0");
  struct TCase {
    int col;
    std::string typed;
    std::string stored;
  };
  const TCase cases[] = {
      {1, " 42 ", "42"}, {1, "4x2", "10"}, {1, "2147483648", "10"}, {1, "-2147483648", "-2147483648"},
      {0, "", ""},       {3, "No", "off"}, {3, "Maybe", "on"},       {3, "off", "on"},
  };
  for (const auto &c : cases) {
    THost k;
    k.Open(1, c.col);
    if (c.col == 3) {
      // The stored key "on" is shown as its label "Yes".
      EXPECT_EQ(k.Edit()->text().toStdString(), "Yes");
    }
    k.Type(c.typed);
    k.View.EditorExit();
    EXPECT_EQ(k.Cell(1, c.col), c.stored) << c.typed;
    EXPECT_TRUE(k.View.IsEditing()); // committing alone leaves the editor open
  }
}

TEST(VirtualListViewEdit, ListOnlyDropDownShowsAndStoresTheIndex) {
  THost h;
  h.Open(1, 4);
  auto *combo = qobject_cast<QComboBox *>(h.View.Editor());
  ASSERT_NE(combo, nullptr);
  // List-only means the combo cannot be typed into, only chosen from.
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->maxVisibleItems(), 16);
  EXPECT_EQ(combo->count(), 3);
  // Stored Level 1 is shown as the option at index 1.
  EXPECT_EQ(combo->currentText(), "Mid");
  combo->setCurrentIndex(2);
  // Goes to the combo itself, since Edit() is null here.
  h.Key(Qt::Key_Return);
  // The chosen index is stored as its number, not its label.
  EXPECT_EQ(h.Cell(1, 4), "2");
}

TEST(VirtualListViewEdit, StartsThatOpenNothing) {
  {
    THost h; // NUL from the init handler
    h.InitValue = TVirtualListView::kNoValue;
    h.Open(0, 0);
    EXPECT_FALSE(h.View.IsEditing());
    // Only the init entry: returning kNoValue cancels before any change or done.
    EXPECT_EQ(h.Log.size(), 1u);
  }
  {
    THost h;
    h.InitCanChange = false;
    h.Open(0, 0);
    EXPECT_FALSE(h.View.IsEditing());
  }
  {
    THost h; // not editable, disabled row
    h.Open(0, 2);
    EXPECT_FALSE(h.View.IsEditing());
    const_cast<TVirtualListViewItem &>(h.View.Model().Item(1)).Enabled = false;
    h.Open(1, 0);
    EXPECT_FALSE(h.View.IsEditing());
    // Neither a non-editable column nor a disabled row reaches the init handler.
    EXPECT_TRUE(h.Log.empty());
  }
  {
    THost h; // applied without an editor
    h.InitShow = false;
    h.InitValue = "direct";
    h.Open(1, 0);
    EXPECT_FALSE(h.View.IsEditing());
    EXPECT_EQ(h.Cell(1, 0), "direct");
    // Without an editor, the substituted value still passes through change, done and onchange.
    EXPECT_EQ(h.Log, (THost::TLog{"init 1/0 id101 n1", "change 1/0 n1->direct", "done 1/0", "onchange"}));
    h.Log.clear();
    h.InitValue = "direct"; // unchanged: nothing
    h.Open(1, 0);
    // The stored value already equals the substitute, so nothing follows init.
    EXPECT_EQ(h.Log, (THost::TLog{"init 1/0 id101 direct"}));
  }
}

TEST(VirtualListViewEdit, MouseScrollAndDividerEndTheEdit) {
  // Forty rows give the vertical scroll bar room to move.
  THost h(40);
  // Double click on a cell opens its editor, on the note column nothing.
  const QRect size = h.View.visualRect(h.View.Model().index(1, 1));
  QTest::mouseDClick(h.View.viewport(), Qt::LeftButton, {}, size.center());
  EXPECT_EQ(h.At(), "1/1") << h.Log.size();
  const QRect note = h.View.visualRect(h.View.Model().index(1, 2));
  QTest::mouseDClick(h.View.viewport(), Qt::LeftButton, {}, note.center());
  EXPECT_EQ(h.At(), "none");
  // Scrolling drops the typed text.
  h.Open(0, 0);
  h.Type("lost");
  // Scrolling cancels rather than commits, so the cell keeps "n0".
  h.View.verticalScrollBar()->setValue(h.View.verticalScrollBar()->value() + 3);
  EXPECT_EQ(h.At(), "none");
  EXPECT_EQ(h.Cell(0, 0), "n0");
  // So does pressing a header divider.
  h.View.verticalScrollBar()->setValue(0);
  h.Open(0, 0);
  h.Type("lost");
  // The divider is the right edge of section 0 in header viewport coordinates.
  const int divider = h.View.header()->sectionViewportPosition(0) + h.View.header()->sectionSize(0);
  QTest::mousePress(h.View.header()->viewport(), Qt::LeftButton, {}, QPoint(divider, 5));
  QTest::mouseRelease(h.View.header()->viewport(), Qt::LeftButton, {}, QPoint(divider, 5));
  EXPECT_EQ(h.At(), "none");
  EXPECT_EQ(h.Cell(0, 0), "n0");
  // A single click ends the edit (committed by the focus change first).
  h.Open(0, 0);
  h.Type("kept");
  // The focus change commits "kept" before the click ends the edit.
  QTest::mouseClick(h.View.viewport(), Qt::LeftButton, {}, note.center());
  EXPECT_EQ(h.At(), "none");
  EXPECT_EQ(h.Cell(0, 0), "kept");
}

TEST(VirtualListViewEdit, ScrollsACutOffColumnFiftyPixelsPastItsEnd) {
  THost h;
  // Too narrow to show every column, so column 3 ends beyond the viewport.
  h.View.resize(300, 200);
  QApplication::processEvents();
  h.View.horizontalScrollBar()->setValue(0);
  const int width = h.View.viewport()->width();
  const int right = h.View.header()->sectionPosition(3) + h.View.header()->sectionSize(3);
  ASSERT_GT(right, width);
  // With the widths above, column 3 ends at 440; a 280-pixel viewport would scroll to 440 - 280 +
  // 50 = 210, capped at the bar's maximum.
  const QRect rect = h.View.GetCellRect(0, 3, true);
  EXPECT_EQ(h.View.horizontalScrollBar()->value(), std::min(right - width + 50, h.View.horizontalScrollBar()->maximum()));
  // The returned rectangle is in viewport coordinates, shifted by the scroll.
  EXPECT_EQ(rect.left(), h.View.header()->sectionPosition(3) - h.View.horizontalScrollBar()->value());
  // After that scroll column 1's left edge lies off-screen, so the view scrolls until it starts at
  // the viewport's left edge.
  h.View.GetCellRect(0, 1, true); // left end hidden: scrolled to it
  EXPECT_EQ(h.View.horizontalScrollBar()->value(), h.View.header()->sectionPosition(1));
  h.View.GetCellRect(0, 0, true);
  EXPECT_EQ(h.View.horizontalScrollBar()->value(), 0);
}

TEST(VirtualListViewEdit, EditorOverTheCellScreenshot) {
  {
    THost h;
    h.View.setFocus();
    h.Open(1, 1);
    QApplication::processEvents();
    auto *edit = qobject_cast<QLineEdit *>(h.View.Editor());
    ASSERT_NE(edit, nullptr);
    // The editor covers exactly the cell rectangle.
    EXPECT_EQ(edit->geometry(), h.View.visualRect(h.View.Model().index(1, 1)));
    // The editor takes the Size column's right alignment.
    EXPECT_TRUE(edit->alignment().testFlag(Qt::AlignRight));
    testutil::SaveScreenshot(h.View, "virtual_list_view_edit_text");
  }
  {
    THost h;
    h.Open(0, 4);
    auto *combo = qobject_cast<QComboBox *>(h.View.Editor());
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QApplication::processEvents();
    // The popup is a separate window, so the screen is captured rather than only the view.
    testutil::SaveScreenScreenshot(h.View, combo->view()->window(), "virtual_list_view_edit_dropdown");
    combo->hidePopup();
  }
}
