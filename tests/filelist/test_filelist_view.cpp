/*
 * Drives the Qt view of the file list through ViewHost, which gives each test a list of files
 * named f0.txt, f1.txt and so on in host.dir, and records the paths the view opens or shows
 * properties for in host.opened and host.properties. Each test acts on the widget through the
 * model, simulated keys, mouse clicks and drag calls, then checks the core's entries, the model
 * rows and the callbacks the view fires. Host.Order() spells the remaining entries' numbers in
 * list order, so "0345" means f0, f3, f4 and f5 are left. Most tests end by asking the core's
 * IsConsistent(), so every change must keep the core and the view in step.
 */
#include "filelist_view_test_util.h"
#include "qt_test_util.h"
#include "base/OBLUnicodeShown.h"
#include "controls/SprAlignment.h"
#include "controls/OBLProgressDialogs.h"
#include "filelist/core/FileListTypes.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>

#include <filesystem>
#include <functional>
#include <new>

using namespace ombrix;
using namespace testutil;

// Controls and the file list share one alignment type; its values are stored in settings.
static_assert(taLeftJustify == 0 && taRightJustify == 1 && taCenter == 2);

// --- Model shape ------------------------------------------------------------------

TEST(FileListView, NewListShowsTheCoreHeaderFlatAndWithoutSortIndicator) {
  // Three files give three rows; the checks below cover the four default columns and their widths
  // in the header.
  ViewHost host(3);
  TFileListView &view = *host.view;
  QAbstractItemModel *model = view.model();
  ASSERT_EQ(model->columnCount(), 4);
  const char *captions[] = {"Name", "Date", "Size", "Path"};
  const int widths[] = {150, 135, 100, 300};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString().toStdString(), captions[i]);
    EXPECT_EQ(view.header()->sectionSize(i), widths[i]);
  }
  // Size is right-aligned, in the cells and in the header.
  EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_EQ(model->rowCount(), 3);
  // A flat list: no row has children and no expand decoration is drawn, which fits uniform row
  // heights.
  EXPECT_FALSE(model->hasChildren(model->index(0, 0)));
  EXPECT_FALSE(view.rootIsDecorated());
  EXPECT_TRUE(view.uniformRowHeights());
  EXPECT_FALSE(view.header()->isSortIndicatorShown());
  EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(view.header()->sectionResizeMode(0), QHeaderView::Interactive);
  // Each row has its icon; icons can be switched off.
  EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  // Only the Name column carries an icon; other columns return an invalid variant for the
  // decoration role.
  EXPECT_FALSE(model->index(0, 1).data(Qt::DecorationRole).isValid());
  view.SetShowFileIcons(false);
  EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).isValid());
  EXPECT_TRUE(view.Core().IsConsistent());
}

TEST(FileListView, MultiSelectSwitchesBetweenExtendedAndSingleSelection) {
  ViewHost host(2);
  // A new view starts in single selection; SetMultiSelect(true) turns on extended selection, where
  // Ctrl and Shift clicks add ranges.
  EXPECT_EQ(host.view->selectionMode(), QAbstractItemView::SingleSelection);
  host.view->SetMultiSelect(true);
  EXPECT_EQ(host.view->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(host.view->MultiSelect());
}

TEST(FileListView, HandOverIsOneDataChangedOverTheVisibleColumns) {
  ViewHost host(8);
  // The spies count the model signals the core's notifier raises, so the test sees what any
  // attached Qt view would see.
  QSignalSpy changed(host.view->model(), &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(host.view->model(), &QAbstractItemModel::rowsInserted);
  TFileListModelNotifier &notifier = host.view->FileListModel();
  // RowsChanged(2, 5) is inclusive: one dataChanged from (2, 0) to (5, 3), spanning all four
  // visible columns, and no rows are inserted.
  notifier.RowsChanged(2, 5);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), host.view->model()->index(2, 0));
  EXPECT_EQ(changed[0][1].toModelIndex(), host.view->model()->index(5, 3));
  EXPECT_EQ(inserted.count(), 0);
  // Rows past the end are cut off, an empty range says nothing.
  notifier.RowsChanged(6, 100);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][1].toModelIndex(), host.view->model()->index(7, 3));
  // A first row past the last one is an empty range, and no signal is raised.
  notifier.RowsChanged(5, 4);
  EXPECT_EQ(changed.count(), 2);
}

TEST(FileListView, RowCountFollowsOnlyTheCoreRefresh) {
  const std::string dir = TestFolder("view_");
  ViewHost host(0, dir);
  WriteFile(dir + "a.txt", "a");
  WriteFile(dir + "b.txt", "b");
  // AddFile only stores the entry; the second argument is passed as false for both files.
  host.view->Core().AddFile(dir + "a.txt", false);
  host.view->Core().AddFile(dir + "b.txt", false);
  // Entries exist, but the view learns of them at the end of adding.
  EXPECT_EQ(host.view->model()->rowCount(), 0);
  QSignalSpy inserted(host.view->model(), &QAbstractItemModel::rowsInserted);
  // AddingDone is the point at which the model learns of the new entries, in a single rowsInserted
  // for both rows.
  host.view->Core().AddingDone();
  EXPECT_EQ(host.view->model()->rowCount(), 2);
  EXPECT_EQ(inserted.count(), 1);
}

// --- FileLimit ----------------------------------------------------------------------

TEST(FileListView, FileLimitCutsTheEntriesAndTheViewFollows) {
  ViewHost host(25);
  // The selection is made first to check that cutting entries also drops any selection on them.
  host.Select({3, 20});
  // The first ten entries survive, so f9.txt is the last one left; rows 3 and 20 were selected,
  // and afterwards nothing is.
  host.view->SetFileLimit(10);
  EXPECT_EQ(host.view->Core().ItemCount(), 10);
  EXPECT_EQ(host.view->model()->rowCount(), 10);
  EXPECT_TRUE(host.view->SelectedIndices().empty());
  EXPECT_EQ(std::string(host.view->Core().Item(9).FileName()), "f9.txt");
  // A limit of zero does not bring back the entries already cut; the row count stays at ten.
  host.view->SetFileLimit(0);
  EXPECT_EQ(host.view->model()->rowCount(), 10);
  EXPECT_TRUE(host.view->Core().IsConsistent());
  // A limit above the count cuts nothing.
  host.view->SetFileLimit(50);
  EXPECT_EQ(host.view->model()->rowCount(), 10);
}

// --- Keys -----------------------------------------------------------------------------

TEST(FileListView, KeysActOnExactModifierSets) {
  // Each case gives a key with its modifiers, single or multi selection, the AllowDelKey setting,
  // and the expected entries and selected rows afterwards, with rows 1 and 2 selected before the
  // key.
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool multi;
    bool allowDel;
    int rowsLeft;
    int selectedAfter;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  // Traced from the table on six entries: Ctrl+A or Meta+A selects all six, the keypad flag does
  // not change that, Ctrl+Shift+A leaves the two selected, and in single selection Ctrl+A keeps
  // one. Delete, Alt+Delete and Ctrl+Shift+Delete remove the two selected, Shift+Delete removes
  // the four others, Ctrl+Delete removes every entry, and with AllowDelKey off no Delete variant
  // removes anything.
  const Case cases[] = {
      {Qt::Key_A, Qt::ControlModifier, true, true, 6, 6},
      {Qt::Key_A, Qt::MetaModifier, true, true, 6, 6},
      {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true, true, 6, 2},
      {Qt::Key_A, Qt::ControlModifier | Qt::KeypadModifier, true, true, 6, 6},
      {Qt::Key_A, Qt::ControlModifier, false, true, 6, 1},
      {Qt::Key_Delete, none, true, true, 4, 0},
      {Qt::Key_Delete, Qt::AltModifier, true, true, 4, 0},
      {Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, true, true, 4, 0},
      {Qt::Key_Delete, Qt::ShiftModifier, true, true, 2, 0},
      {Qt::Key_Delete, Qt::ControlModifier, true, true, 0, 0},
      {Qt::Key_Delete, none, true, false, 6, 2},
      {Qt::Key_Delete, Qt::ShiftModifier, true, false, 6, 2},
      {Qt::Key_Delete, Qt::ControlModifier, true, false, 6, 2},
  };
  for (const Case &c : cases) {
    // A fresh host for each case, so one case's deletions or selection cannot leak into the next.
    ViewHost host(6);
    host.Show();
    host.Select({1, 2});
    // For the single-selection case the view is switched back and only row 1 is selected, since
    // Select({1, 2}) made two.
    if (!c.multi) {
      host.view->SetMultiSelect(false);
      host.view->clearSelection();
      host.view->selectionModel()->select(host.view->model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    host.view->Core().AllowDelKey = c.allowDel;
    QTest::keyClick(host.view.get(), c.key, c.mods);
    EXPECT_EQ(host.view->Core().ItemCount(), c.rowsLeft) << c.key << " " << c.mods.toInt();
    EXPECT_EQ(host.view->model()->rowCount(), c.rowsLeft);
    EXPECT_EQ(static_cast<int>(host.view->SelectedIndices().size()), c.selectedAfter)
        << c.key << " " << c.mods.toInt();
    // Four left means the selected f1 and f2 went; two left means only they stayed.
    if (c.rowsLeft == 4) {
      EXPECT_EQ(host.Order(), "0345");
    }
    if (c.rowsLeft == 2) {
      EXPECT_EQ(host.Order(), "12");
    }
    EXPECT_TRUE(host.view->Core().IsConsistent());
  }
}

// --- Check-box click --------------------------------------------------------------------

TEST(FileListView, CheckBoxClickTogglesWithinEighteenPixelsOfTheLeadingEdgeForAnyButton) {
  // Each case gives whether check boxes are on, the x offset from the leading edge, the mouse
  // button, the target row and whether the row's check state should flip.
  struct Case {
    bool checkboxes;
    int x;
    Qt::MouseButton button;
    int row; // -1: below the last row
    bool toggles;
  };
  // The boundary sits between 17 and 18: x 0 to 17 toggles and x 18 does not; right and middle
  // buttons toggle too, a click below the last row toggles nothing, and with boxes off nothing
  // toggles.
  const Case cases[] = {
      {true, 17, Qt::LeftButton, 2, true},    {true, 18, Qt::LeftButton, 2, false},
      {true, 0, Qt::LeftButton, 2, true},     {true, 5, Qt::RightButton, 2, true},
      {true, 5, Qt::MiddleButton, 2, true},   {true, 5, Qt::LeftButton, -1, false},
      {false, 5, Qt::LeftButton, 2, false},
  };
  // x counts from the leading edge: the left one, or the right one in a
  // right-to-left list, where the boxes stand.
  for (const Case &c : cases) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      ViewHost host(4);
      host.view->setLayoutDirection(direction);
      host.view->SetCheckboxes(c.checkboxes);
      host.Show();
      // Mirrors the offset for right-to-left: in a viewport 300 pixels wide, offset 17 becomes x
      // 282, the 18th pixel from the right edge.
      const int x = direction == Qt::RightToLeft ? host.view->viewport()->width() - 1 - c.x : c.x;
      int fired = 0;
      bool lastValue = false;
      int32_t lastIndex = -1;
      // The handler counts calls and keeps the last state and entry index, so the test can check
      // that exactly one report came for a toggle.
      host.view->OnCheckItem = [&](TFileListView &, const QModelIndex &, bool checked, int32_t index, int32_t,
                                   const std::string &) {
        ++fired;
        lastValue = checked;
        lastIndex = index;
      };
      // For the below-the-last-row case the click lands three pixels above the viewport's bottom
      // edge, under the four rows.
      const QPoint pos = c.row >= 0 ? host.RowPoint(c.row, x) : QPoint(x, host.view->viewport()->height() - 3);
      QTest::mouseClick(host.view->viewport(), c.button, Qt::NoModifier, pos);
      // The below-the-last-row case checks entry 0, which must stay unchecked.
      const int row = c.row >= 0 ? c.row : 0;
      EXPECT_EQ(host.view->Core().Item(row).Checked, c.toggles)
          << "x " << c.x << " button " << c.button << " direction " << direction;
      EXPECT_EQ(fired, c.toggles ? 1 : 0);
      if (c.toggles) {
        EXPECT_TRUE(lastValue);
        EXPECT_EQ(lastIndex, row);
        EXPECT_EQ(host.view->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
      }
      // Without check boxes a click in the first pixels only selects.
      if (!c.checkboxes) {
        // Without check boxes the same click must select row 2, the clicked row, which shows the
        // click was handled as a normal press.
        EXPECT_EQ(host.view->SelectedIndices(), TIntArray{2});
      }
    }
  }
}

TEST(FileListView, CheckboxesFillTheTwoStateImagesAndShowTheCheckState) {
  ViewHost host(2);
  // With check boxes off there are no state images and the Name cell has no check-state data at
  // all.
  EXPECT_TRUE(host.view->StateImages().empty());
  EXPECT_FALSE(host.view->model()->index(0, 0).data(Qt::CheckStateRole).isValid());
  host.view->SetCheckboxes(true);
  // Switching boxes on fills two images, one for each state, and Name cells report Unchecked.
  EXPECT_EQ(host.view->StateImages().size(), 2);
  EXPECT_EQ(host.view->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(host.view->model()->index(0, 1).data(Qt::CheckStateRole).isValid());
  // The view toggles itself; the item view must not toggle a second time.
  EXPECT_FALSE(host.view->model()->flags(host.view->model()->index(0, 0)) & Qt::ItemIsUserCheckable);
  host.view->SetCheckboxes(false);
  EXPECT_TRUE(host.view->StateImages().empty());
}

// --- Double click ------------------------------------------------------------------------

namespace {
// As a person does it: the first click selects, the second is the double click.
void DoubleClick(ViewHost &host, QPoint pos) {
  // The plain click first, so the row is selected before the double click arrives, as in real use.
  QTest::mouseClick(host.view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseDClick(host.view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}
} // namespace

TEST(FileListView, DoubleClickOpensTheFileAndFiresTheEvent) {
  ViewHost host(3);
  host.Show();
  std::vector<int32_t> fired;
  // The handler records the entry index of each double click, to compare with the opened path.
  host.view->OnDblClickItem = [&](TFileListView &, const QModelIndex &, int32_t index, int32_t, const std::string &) {
    fired.push_back(index);
  };
  DoubleClick(host, host.RowPoint(1));
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0], host.dir + "f1.txt");
  EXPECT_EQ(fired, std::vector<int32_t>{1});
  // Switched off: only the event.
  host.view->Core().OpenFileOnDoubleClick = false;
  DoubleClick(host, host.RowPoint(2));
  EXPECT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(fired, (std::vector<int32_t>{1, 2}));
}

// An open that memory refuses ends with the memory message, as the popup
// menu's Open does; the list and the double-click event go on.
TEST(FileListView, DoubleClickOpenThatMemoryRefusesIsTold) {
  ViewHost host(3);
  host.Show();
  // The desktop service used to open files throws bad_alloc on every call, which stands for an
  // allocation failure while opening.
  host.view->DesktopServices().Desktop.OpenUrl = [](const QUrl &) -> bool { throw std::bad_alloc(); };
  std::vector<std::string> told;
  // The core reports the failed command by its text; the test expects the Open caption from the
  // core's Texts().
  host.view->Core().OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) {
    told.push_back(command);
  };
  int fired = 0;
  host.view->OnDblClickItem = [&](TFileListView &, const QModelIndex &, int32_t, int32_t, const std::string &) {
    ++fired;
  };
  DoubleClick(host, host.RowPoint(1));
  EXPECT_EQ(told, std::vector<std::string>{host.view->Core().Texts().Open});
  EXPECT_EQ(fired, 1);
  // All three entries remain, and the double-click event still fired once.
  EXPECT_EQ(host.view->Core().ItemCount(), 3);
}

TEST(FileListView, DoubleClickOnADeletedFileOnlyFiresTheEvent) {
  ViewHost host(3);
  host.Show();
  int fired = 0;
  host.view->OnDblClickItem = [&](TFileListView &, const QModelIndex &, int32_t, int32_t, const std::string &) {
    ++fired;
  };
  // Deleting f2.txt from disk leaves its entry in the list; the view then does not open it but
  // still reports the double click.
  std::filesystem::remove(host.dir + "f2.txt");
  DoubleClick(host, host.RowPoint(2));
  EXPECT_TRUE(host.opened.empty());
  EXPECT_EQ(fired, 1);
}

TEST(FileListView, DoubleClickOnAnEditableCellBeginsEditingInsteadOfOpening) {
  ViewHost host(3);
  TFileListCore &core = host.view->Core();
  // Make the Size column editable (no registered column is).
  const int32_t info = core.VisibleColumns()[2];
  const TFileListViewColumnInfo c = core.ColumnInfos()[static_cast<size_t>(info)];
  // Every field is copied back unchanged except the column ID, set to 77, and the edit type, set
  // from the value 1, which is what makes the column editable here.
  core.SetColumnInfo(info, c.Caption, c.Width, 77, c.Alignment, static_cast<TFileListViewEditType>(1), c.FormatType,
                     c.DropDownValues, c.DefaultColumn, c.Visible);
  host.Show();
  int fired = 0;
  host.view->OnDblClickItem = [&](TFileListView &, const QModelIndex &, int32_t, int32_t, const std::string &) {
    ++fired;
  };
  // Ten pixels into the Size section on row 1, so the double click lands on the editable cell.
  const QPoint onSize(host.view->header()->sectionViewportPosition(2) + 10, host.RowPoint(1).y());
  DoubleClick(host, onSize);
  // editsBegun records each edit the view starts; exactly one edit on row 1, column 2, with the
  // column ID 77 given above.
  ASSERT_EQ(host.view->editsBegun.size(), 1u);
  EXPECT_EQ(host.view->editsBegun[0].Row, 1);
  EXPECT_EQ(host.view->editsBegun[0].Column, 2);
  EXPECT_EQ(host.view->editsBegun[0].ColumnID, 77);
  EXPECT_TRUE(host.opened.empty());
  // The double-click event still fires once even though editing replaced opening.
  EXPECT_EQ(fired, 1);
}

// --- Cells ----------------------------------------------------------------------------------

// x counts from the leading edge: a right-to-left list mirrors its columns.
TEST(FileListView, CellQueriesFollowColumnsAndHorizontalScroll) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    ViewHost host(3);
    host.view->setLayoutDirection(direction);
    // The narrow width of 300 leaves Size and Path partly out of sight, so the horizontal scroll
    // bar has range for the scroll check below.
    host.view->resize(300, 200);
    host.Show();
    TFileListView &view = *host.view;
    // Turns an offset from the leading edge into a viewport x, mirrored for right-to-left as in
    // the check-box test.
    auto x = [&](int fromEdge) {
      return direction == Qt::RightToLeft ? view.viewport()->width() - 1 - fromEdge : fromEdge;
    };
    const int y = host.RowPoint(1).y();
    // Name 0..149, Date 150..284, Size 285..384, Path 385..684.
    struct Case {
      int x;
      int column;
    };
    // Both sides of each column border: 149 and 150 straddle Name and Date, 284 and 285 straddle
    // Date and Size.
    for (const Case c : {Case{0, 0}, Case{149, 0}, Case{150, 1}, Case{284, 1}, Case{285, 2}}) {
      const TFileListViewCellInfo cell = view.GetCellInfoAt(x(c.x), y);
      EXPECT_TRUE(cell.Exists());
      EXPECT_EQ(cell.Row, 1);
      EXPECT_EQ(cell.Column, c.column) << c.x;
    }
    EXPECT_EQ(view.GetCellInfoAt(x(5), y).ColumnType, flvColName);
    EXPECT_EQ(view.GetCellInfoAt(x(5), y).Content, "f1.txt");
    // Scrolled 100 pixels on: x 60 is in Date.
    view.horizontalScrollBar()->setValue(100);
    QApplication::processEvents();
    EXPECT_EQ(view.GetCellInfoAt(x(60), y).Column, 1);
    view.horizontalScrollBar()->setValue(0);
    // Beyond the last column: a row but no column.
    view.resize(900, 200);
    QApplication::processEvents();
    const TFileListViewCellInfo beyond = view.GetCellInfoAt(x(700), y);
    EXPECT_TRUE(beyond.Exists());
    EXPECT_EQ(beyond.Row, 1);
    EXPECT_EQ(beyond.Column, -1);
    EXPECT_EQ(beyond.EditType, flvEditNone);
    // Below the last row: nothing.
    EXPECT_FALSE(view.GetCellInfoAt(x(5), view.viewport()->height() - 2).Exists());
    // Neighbours and their ends.
    const TFileListViewCellInfo first = view.GetFirstCellOfRow(2);
    EXPECT_EQ(first.Column, 0);
    EXPECT_FALSE(view.GetCellLeft(first).Exists());
    EXPECT_FALSE(view.GetCellBelow(first).Exists());
    const TFileListViewCellInfo last = view.GetLastCellOfRow(0);
    EXPECT_EQ(last.Column, 3);
    EXPECT_EQ(last.ColumnType, flvColPath);
    EXPECT_FALSE(view.GetCellRight(last).Exists());
    EXPECT_EQ(view.GetCellLeft(last).Column, 2);
    // Going below from the last cell of row 0 keeps the column, giving row 1 and column 3.
    EXPECT_EQ(view.GetCellBelow(last).Row, 1);
    EXPECT_EQ(view.GetCellBelow(last).Column, 3);
    EXPECT_EQ(view.GetCellRight(view.GetFirstCellOfRow(1)).ColumnType, flvColDate);
    // Row 3 does not exist in a three-row list, so it has no first cell.
    EXPECT_FALSE(view.GetFirstCellOfRow(3).Exists());
  }
}

// Row 0 sets the height of every row: a name that would break its line there
// keeps every row one line high and its text on one line.
TEST(FileListView, ANameThatBreaksLinesInRowZeroKeepsRowsOneLineHigh) {
  ViewHost plain(2);
  plain.Show();
  // The row height of a list of plain names is the one-line height every case must match.
  const int oneLine = plain.view->RowHeight();
  // Each name carries a character that could break the line or reorder the text; the loop below
  // checks that none of these categories is left in the shown text.
  for (const char *name : {"line\nbreak.txt", "line\xE2\x80\xA8sep.txt", "para\xE2\x80\xA9sep.txt",
                           "next\xC2\x85line.txt", "csi\xC2\x9B" "2J.txt", "\xE2\x80\xAETXT.exe"}) {
    SCOPED_TRACE(name);
    // A fresh empty host per name, so the odd name becomes entry 0 and sets the shared row height.
    ViewHost host(0);
    for (const std::string &file : {std::string(name), std::string("plain.txt")}) {
      WriteFile(host.dir + file, "x");
      host.view->Core().AddFile(host.dir + file, false);
    }
    host.view->Core().AddingDone();
    host.Show();
    const QAbstractItemModel &model = *host.view->model();
    const QString shown = model.data(model.index(0, 0)).toString();
    // The shown name keeps its length in UTF-16 units: each unwanted character is swapped for one
    // other character, not dropped.
    ASSERT_EQ(shown.size(), QString::fromUtf8(name).size());
    for (const QChar c : shown) {
      EXPECT_FALSE(c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                   c.category() == QChar::Separator_Paragraph || c.category() == QChar::Other_Format)
          << int(c.unicode());
    }
    EXPECT_EQ(host.view->RowHeight(), oneLine);
  }
}

TEST(FileListView, SelectedItemInfoAndStoredColumnWidths) {
  ViewHost host(3);
  std::string path;
  // Both outputs start at 5, so the test sees that a failed call resets them to index -1 and ID 0.
  int32_t id = 5, index = 5;
  QModelIndex item;
  EXPECT_FALSE(host.view->GetSelectedItemInfo(path, id, index, item));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(id, 0);
  host.Select({2});
  EXPECT_TRUE(host.view->GetSelectedItemInfo(path, id, index, item));
  EXPECT_EQ(path, host.dir + "f2.txt");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(item.row(), 2);
  // A width the user dragged survives into the column infos.
  host.view->header()->resizeSection(1, 222);
  host.view->StoreColumnWidths();
  const TFileListCore &core = host.view->Core();
  EXPECT_EQ(core.ColumnInfos()[static_cast<size_t>(core.VisibleColumns()[1])].Width, 222);
  // The Name column was not touched and keeps its default of 150.
  EXPECT_EQ(core.ColumnInfos()[static_cast<size_t>(core.VisibleColumns()[0])].Width, 150);
}

// --- Header click -----------------------------------------------------------------------------

TEST(FileListView, HeaderClicksSortDescendingFirstAndClearTheSelection) {
  ViewHost host(4);
  host.Show();
  QHeaderView *head = host.view->header();
  // Clicks ten pixels into a section at half the header's height, which lands on that section's
  // caption.
  auto clickHeader = [&](int section) {
    QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(head->sectionViewportPosition(section) + 10, head->height() / 2));
  };
  // The selection is set again after setCurrentIndex, since moving the current index can change
  // the selection.
  host.Select({1, 2});
  host.view->setCurrentIndex(host.view->model()->index(1, 0));
  host.Select({1, 2});
  clickHeader(2);
  EXPECT_TRUE(host.view->SelectedIndices().empty());
  // The click clears the selection but keeps the current row at 1.
  EXPECT_EQ(host.view->currentIndex().row(), 1);
  // The first click sorts descending (by size here), the next ascending, on any column.
  EXPECT_EQ(host.Order(), "3210");
  EXPECT_EQ(host.view->model()->index(0, 0).data().toString(), "f3.txt");
  // A click on another column starts that column at descending again, and further clicks
  // alternate; here the Name order runs 0123 then back to 3210.
  clickHeader(0);
  EXPECT_EQ(host.Order(), "0123");
  clickHeader(0);
  EXPECT_EQ(host.Order(), "3210");
  // No sort indicator is shown, although every header click sorts.
  EXPECT_FALSE(host.view->header()->isSortIndicatorShown());
  // Header sorting off: the selection still goes, nothing sorts.
  host.view->Core().AllowSortingColumnHeaders = false;
  host.Select({0});
  clickHeader(0);
  EXPECT_EQ(host.Order(), "3210");
  EXPECT_TRUE(host.view->SelectedIndices().empty());
  EXPECT_TRUE(host.view->Core().IsConsistent());
}

// --- Drag rearranging ---------------------------------------------------------------------------

TEST(FileListView, DropsRearrangeTheSelectedEntries) {
  // Each case gives the selected rows, the row the drop lands on and the expected order of the six
  // entries afterwards.
  struct Case {
    std::initializer_list<int> selected;
    int target; // -1: below the last row
    const char *order;
  };
  // Traced: the selected entries are taken out, then put back in their order at the target row's
  // index in the shortened list. For {0, 4} on row 2 the rest is 1235 and insertion at index 2
  // gives 120435; a drop below the last row appends, so {1, 3} gives 024513; an empty selection
  // changes nothing.
  const Case cases[] = {
      {{1}, 4, "023415"},   {{4}, 1, "041235"},  {{0, 4}, 2, "120435"},
      {{2, 3}, 3, "014235"}, {{1, 3}, -1, "024513"}, {{}, 2, "012345"},
  };
  for (const Case &c : cases) {
    ViewHost host(6);
    host.Show();
    host.Select(c.selected);
    int done = 0;
    // OnRearrangingDone fires exactly once for each drop, even the one with nothing selected.
    host.view->Core().OnRearrangingDone = [&](TFileListCore &) { ++done; };
    const QPoint pos =
        c.target >= 0 ? host.RowPoint(c.target) : QPoint(20, host.view->viewport()->height() - 3);
    host.view->DragDropRearrange(host.view.get(), pos);
    EXPECT_EQ(host.Order(), c.order) << "target " << c.target;
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(host.view->SelectedIndices().empty());
    // Row 0 must show the entry now first in the order, which shows the model was refreshed after
    // the move.
    EXPECT_EQ(host.view->model()->index(0, 0).data().toString().toStdString(),
              std::string("f") + c.order[0] + ".txt");
    EXPECT_TRUE(host.view->Core().IsConsistent());
  }
}

TEST(FileListView, DragsFromElsewhereOrWithRearrangingOffAreRefused) {
  ViewHost host(6);
  host.Show();
  host.Select({1});
  int done = 0;
  host.view->Core().OnRearrangingDone = [&](TFileListCore &) { ++done; };
  QWidget other;
  // A rearranging drag is only accepted from the list itself; another widget or a null source is
  // refused.
  EXPECT_TRUE(host.view->DragOverRearrange(host.view.get()));
  EXPECT_FALSE(host.view->DragOverRearrange(&other));
  EXPECT_FALSE(host.view->DragOverRearrange(nullptr));
  host.view->DragDropRearrange(&other, host.RowPoint(4));
  EXPECT_EQ(host.Order(), "012345");
  // A drag from another program or widget: the enter event is not accepted.
  QMimeData data;
  // The mime data carries the list's own rows type but comes through a plain Qt drag event, whose
  // source is not this list, so it is refused.
  data.setData(QString::fromLatin1(TFileListModel::kRowsMimeType), QByteArray());
  QDragEnterEvent enter(host.RowPoint(3), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host.view->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  // A drop sent without an accepted enter must leave the order as it was.
  QDropEvent drop(QPointF(host.RowPoint(3)), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host.view->viewport(), &drop);
  EXPECT_EQ(host.Order(), "012345");
  // Rearranging off: the list itself is refused too.
  host.view->SetAllowItemRearranging(false);
  EXPECT_FALSE(host.view->dragEnabled());
  EXPECT_FALSE(host.view->DragOverRearrange(host.view.get()));
  host.view->DragDropRearrange(host.view.get(), host.RowPoint(4));
  EXPECT_EQ(host.Order(), "012345");
  // None of the refused drops fired OnRearrangingDone.
  EXPECT_EQ(done, 0);
  host.view->SetAllowItemRearranging(true);
  EXPECT_TRUE(host.view->dragEnabled());
}

// --- Selection report ------------------------------------------------------------------------------

TEST(FileListView, SelectionReportsEveryChangedRowOnce) {
  ViewHost host(6);
  host.view->SetMultiSelect(true);
  std::vector<std::pair<int32_t, bool>> reports;
  std::vector<std::string> paths;
  // Each report must carry the row of its model index as the entry index, which holds while no
  // view filter is on.
  host.view->OnSelectFileListItem = [&](TFileListView &, const QModelIndex &item, bool selected, int32_t index,
                                        int32_t, const std::string &fileName) {
    EXPECT_EQ(item.row(), index);
    reports.push_back({index, selected});
    paths.push_back(fileName);
  };
  host.Select({1, 2});
  EXPECT_EQ(reports, (std::vector<std::pair<int32_t, bool>>{{1, true}, {2, true}}));
  EXPECT_EQ(paths[0], host.dir + "f1.txt");
  reports.clear();
  // selectAll reports only the rows whose state changed: 0, 3, 4 and 5, not 1 and 2 again.
  host.view->selectAll();
  EXPECT_EQ(reports.size(), 4u); // 0, 3, 4, 5: the rows selected before are not reported again
  reports.clear();
  host.view->clearSelection();
  // Clearing reports all six rows once, each as deselected.
  EXPECT_EQ(reports.size(), 6u);
  for (const auto &r : reports) EXPECT_FALSE(r.second);
}

// --- Entry operations on the selection --------------------------------------------------------------

TEST(FileListView, EntryOperationsActOnTheSelectedEntries) {
  ViewHost host(4);
  host.Select({0, 3});
  // Opening acts on every selected entry in row order, f0 then f3.
  host.view->OpenSelectedFiles();
  EXPECT_EQ(host.opened, (std::vector<std::string>{host.dir + "f0.txt", host.dir + "f3.txt"}));
  host.view->ShowSelectedProperties();
  EXPECT_EQ(host.properties, (std::vector<std::string>{host.dir + "f0.txt", host.dir + "f3.txt"}));
  host.opened.clear();
  // Both selected files sit in host.dir, so the folder is opened once.
  host.view->OpenSelectedFolders();
  EXPECT_EQ(host.opened, std::vector<std::string>{host.dir});
  // Removing the unselected entries leaves f0 and f3, giving the order "03".
  EXPECT_TRUE(host.view->RemoveNotSelectedItems());
  EXPECT_EQ(host.Order(), "03");
}

// --- Reader hand-over ----------------------------------------------------------------------------------

TEST(FileListView, ReaderHandOversRepaintThroughOneDataChangedEach) {
  const std::string dir = TestFolder("view_");
  ViewHost host(0, dir);
  TFileListCore &core = host.view->Core();
  // Shows the Name column and the line-count column, which the core fills by reading the files
  // after they are added.
  core.SetVisibleColumnTypeList(flvColName, flvColTextLineCount);
  core.StartNeededReadOuts();
  for (int i = 0; i < 5; ++i) {
    std::string text;
    // File ti.txt gets i + 1 lines, each ended by a line break.
    for (int line = 0; line <= i; ++line) text += "line\n";
    WriteFile(dir + "t" + std::to_string(i) + ".txt", text);
    core.AddFile(dir + "t" + std::to_string(i) + ".txt", false);
  }
  QSignalSpy changed(host.view->model(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(host.view->model(), &QAbstractItemModel::modelReset);
  core.AddingDone();
  // Waits up to 500 times 10 ms for the reader, then runs pending events so its last hand-over
  // reaches the model.
  for (int i = 0; i < 500 && !core.IsReadingOutDone(); ++i) QTest::qWait(10);
  QApplication::processEvents();
  ASSERT_TRUE(core.IsReadingOutDone());
  // row + 1 lines, each ended by a line break: the reader counts the empty last line too.
  for (int row = 0; row < 5; ++row) {
    // Row 0 has one line plus the empty last line, so "2"; row 4 has five plus one, so "6".
    EXPECT_EQ(host.view->model()->index(row, 1).data().toString().toStdString(), std::to_string(row + 2));
  }
  // Every notification covers whole rows over the visible columns; no reset.
  ASSERT_GE(changed.count(), 1);
  for (const QList<QVariant> &args : changed) {
    // Every dataChanged spans column 0 to column 1, that is whole rows across both visible
    // columns.
    EXPECT_EQ(args[0].toModelIndex().column(), 0);
    EXPECT_EQ(args[1].toModelIndex().column(), 1);
  }
  EXPECT_EQ(reset.count(), 0);
}

TEST(FileListView, ColumnAutoSizeFollowsTheViewportWidth) {
  ViewHost host(2);
  host.Show();
  auto sections = [&] {
    TIntArray widths;
    for (int i = 0; i < host.view->header()->count(); ++i) widths.push_back(host.view->header()->sectionSize(i));
    return widths;
  };
  // The stored widths are the defaults; auto-size sets the widths to what AutoSizeColumnWidths
  // gives for them and the viewport width, and turning it off restores them.
  const TIntArray stored{150, 135, 100, 300};
  EXPECT_EQ(sections(), stored);
  host.view->SetColumnAutoSize(true);
  EXPECT_EQ(sections(), AutoSizeColumnWidths(stored, host.view->viewport()->width()));
  // A resize while auto-size is on must recompute the widths for the new viewport width.
  host.view->resize(500, 200);
  QApplication::processEvents();
  EXPECT_EQ(sections(), AutoSizeColumnWidths(stored, host.view->viewport()->width()));
  host.view->SetColumnAutoSize(false);
  EXPECT_EQ(sections(), stored);
  // Without auto-size a resize keeps what the user dragged.
  host.view->header()->resizeSection(0, 90);
  host.view->resize(700, 200);
  QApplication::processEvents();
  EXPECT_EQ(host.view->header()->sectionSize(0), 90);
}

// --- View filter: rows are not entries ----------------------------------------------------------------

namespace {

// Six files with the view filter on, showing f1, f3 and f5 as rows 0, 1 and 2.
void FilterOddFiles(ViewHost &host) {
  TFileListCore &core = host.view->Core();
  for (const char *name : {"f1.txt", "f3.txt", "f5.txt"}) {
    // Three path rules, one for each odd file; the match mode is given as 1, and these three rules
    // make the filter show only f1, f3 and f5.
    TFileListViewFilterRec rule;
    rule.ColumnType = flvColPath;
    rule.Text = name;
    rule.MatchMode = 1;
    core.ViewFilterRules().push_back(rule);
  }
  // Turning the filter on drops the model to three rows while the core keeps all six entries.
  core.SetFilterOn(true);
  ASSERT_EQ(host.view->model()->rowCount(), 3);
}

} // namespace

TEST(FileListView, WithTheViewFilterOnTheSelectedRowsActOnTheEntriesTheyShow) {
  struct Case {
    const char *what;
    std::initializer_list<int> rows;
    std::function<void(ViewHost &)> act;
    const char *order;
    std::vector<std::string> opened;
  };
  // Rows map to entries 1, 3 and 5. Removing rows 0 and 2 removes f1 and f5; keeping only row 1
  // removes every other entry, hidden ones too, leaving "3"; Delete on row 1 removes f3; opening
  // rows 1 and 2 opens f3 and f5; dropping row 0 on row 2 leaves entry 1 just after entry 5.
  const Case cases[] = {
      {"remove selected", {0, 2}, [](ViewHost &h) { EXPECT_TRUE(h.view->RemoveSelectedItems()); }, "0234", {}},
      {"remove not selected", {1}, [](ViewHost &h) { EXPECT_TRUE(h.view->RemoveNotSelectedItems()); }, "3", {}},
      {"delete key", {1}, [](ViewHost &h) { QTest::keyClick(h.view.get(), Qt::Key_Delete); }, "01245", {}},
      {"open", {1, 2}, [](ViewHost &h) { h.view->OpenSelectedFiles(); }, "012345", {"f3.txt", "f5.txt"}},
      {"drop row 0 on row 2", {0}, [](ViewHost &h) { h.view->DragDropRearrange(h.view.get(), h.RowPoint(2)); },
       "023451", {}},
  };
  for (const Case &c : cases) {
    ViewHost host(6);
    host.Show();
    FilterOddFiles(host);
    host.Select(c.rows);
    c.act(host);
    EXPECT_EQ(host.Order(), c.order) << c.what;
    std::vector<std::string> opened;
    // The expected opened paths are built from host.dir, so an empty list means nothing was
    // opened.
    for (const std::string &name : c.opened) opened.push_back(host.dir + name);
    EXPECT_EQ(host.opened, opened) << c.what;
  }
}

TEST(FileListView, WithTheViewFilterOnEventsAndCellsGetTheEntryOfTheRow) {
  ViewHost host(6);
  host.Show();
  FilterOddFiles(host);
  TFileListView &view = *host.view;
  // Row 1 shows entry 3 under the filter.
  EXPECT_EQ(view.model()->index(1, 0).data().toString(), "f3.txt");

  std::vector<int32_t> reported;
  // Under the filter the model index has row 1 while the reported index is entry 3, and the file
  // name is f3's path.
  view.OnSelectFileListItem = [&](TFileListView &, const QModelIndex &item, bool, int32_t index, int32_t,
                                  const std::string &fileName) {
    EXPECT_EQ(item.row(), 1);
    EXPECT_EQ(fileName, host.dir + "f3.txt");
    reported.push_back(index);
  };
  host.Select({1});
  // Both the report and SelectedIndices give entry indices, not rows.
  EXPECT_EQ(reported, TIntArray{3});
  EXPECT_EQ(view.SelectedIndices(), TIntArray{3});
  std::string path;
  int32_t id = 0, index = -1;
  QModelIndex item;
  ASSERT_TRUE(view.GetSelectedItemInfo(path, id, index, item));
  EXPECT_EQ(path, host.dir + "f3.txt");
  EXPECT_EQ(index, 3);
  EXPECT_EQ(item.row(), 1);
  // Cleared so the later selection changes caused by the double click do not run the checks above.
  view.OnSelectFileListItem = nullptr;

  // The cell holds the row (1) but the ID and content of entry 3.
  const TFileListViewCellInfo cell = view.GetCellInfoAt(5, host.RowPoint(1).y());
  EXPECT_EQ(cell.Row, 1);
  EXPECT_EQ(cell.ID, view.Core().Item(3).ID);
  EXPECT_EQ(cell.Content, "f3.txt");
  EXPECT_EQ(view.GetCellBelow(cell).Content, "f5.txt");
  // Row 2 is the last shown row, so nothing is below it although entry 5 is not the last entry.
  EXPECT_FALSE(view.GetCellBelow(view.GetFirstCellOfRow(2)).Exists());
  EXPECT_FALSE(view.GetFirstCellOfRow(3).Exists());
  // GetCellText on the view takes a row and column, so row 2 gives f5.txt.
  EXPECT_EQ(view.GetCellText(2, 0), "f5.txt");

  // A double click reports and opens the entry of the row.
  int32_t clicked = -1;
  view.OnDblClickItem = [&](TFileListView &, const QModelIndex &, int32_t i, int32_t, const std::string &) {
    clicked = i;
  };
  view.Core().OpenFileOnDoubleClick = true;
  // A double click on row 2 reports entry 5 and opens f5.txt.
  DoubleClick(host, host.RowPoint(2));
  EXPECT_EQ(clicked, 5);
  EXPECT_EQ(host.opened, std::vector<std::string>{host.dir + "f5.txt"});
  EXPECT_TRUE(view.Core().IsConsistent());
}

// --- Search window ----------------------------------------------------------------

// A walk of files only, each one added: every redraw of the search window
// shows as many found as searched, never one found ahead of its count.
TEST(FileListView, SearchWindowNeverShowsMoreFoundThanSearched) {
  ViewHost host(0);
  const std::string tree = host.dir + "tree/";
  // Every third file, ten of the thirty, goes into the sub folder, so the walk spans two levels.
  for (int i = 0; i < 30; ++i) WriteFile(tree + (i % 3 == 0 ? "sub/" : "") + "g" + std::to_string(i) + ".txt", "x");
  TFileListCore &core = host.view->Core();
  core.ShowFileSearchProgressDialog = true;
  // Only files are added, so the thirty files are the expected count.
  core.AddFolders = false;
  int draws = 0, ahead = 0;
  std::string firstAhead;
  uint32_t clock = 0;
  // OnOpened runs when the search window opens; the window pointer is copied into the tick source
  // so the lambda can find its labels later.
  host.view->ProgressWindow().OnOpened = [&](TFileSearchProgressObj &window) {
    TFileSearchProgressObj *shown = &window;
    // Asked at every redraw request; the labels still show the previous redraw.
    window.SetTickSource([&, shown] {
      if (QWidget *w = shown->Window()) {
        auto *found = w->findChild<QLabel *>(QStringLiteral("valueStatus"));
        auto *searched = w->findChild<QLabel *>(QStringLiteral("valueSearchedFiles"));
        // Only counts a redraw once the found label has text, so ticks before the first redraw are
        // not checked.
        if (found && searched && !found->text().isEmpty()) {
          ++draws;
          // The first case with more found than searched is kept for the failure message; later
          // ones only raise ahead.
          if (found->text().toInt() > searched->text().toInt() && ahead++ == 0)
            firstAhead = found->text().toStdString() + " found of " + searched->text().toStdString();
        }
      }
      // Moving the clock on by 1000 each call makes every request count as time for a redraw.
      clock += 1000; // every request redraws
      return clock;
    });
  };
  core.SearchFolder(tree, true, true);
  EXPECT_EQ(core.ItemCount(), 30);
  // More than thirty draws shows the window redrew during the walk, not only at the end.
  EXPECT_GT(draws, 30);
  EXPECT_EQ(ahead, 0) << firstAhead;
}

// --- Long values ---------------------------------------------------------------------------------

namespace {

// Words up to 16 MiB, as a hostile tag's title holds them.
std::string SixteenMebibyteText() {
  std::string text;
  // 16 << 20 is 16,777,216 bytes; reserving once avoids regrowth while appending.
  text.reserve(size_t{16} << 20);
  while (text.size() + 12 <= (size_t{16} << 20)) text += "Night Drive ";
  // 1,398,101 copies of the 12-byte phrase fill 16,777,212 bytes; the last four bytes are padded
  // with 'x' to reach exactly 16 MiB.
  text.resize(size_t{16} << 20, 'x');
  return text;
}

// A list of two files whose second column shows the long value for f0 and
// a short one for f1 (a dynamic-content column, whose handler answers).
void ShowLongValueColumn(ViewHost &host, const std::string &value) {
  TFileListCore &core = host.view->Core();
  // Adds a dynamic-content column with ID 77 and caption "Title", whose cells the core fills
  // through OnFetchDynamicColumnContent.
  core.AddColumn(flvColCustomDynamicContent, 0, "Title", 150, 77, taLeftJustify, flvEditNone, flvFormatDefault, {},
                 false, false);
  // The handler captures value by reference, so the caller's string must outlive the host.
  core.OnFetchDynamicColumnContent = [&value](TFileListCore &, int32_t index, int32_t, const std::string &,
                                              int32_t &, std::string &content) {
    content = index == 0 ? value : std::string("Short");
  };
  // Only Name and the new column are shown, which is why the model has two columns.
  core.SetVisibleColumns({{flvColName, 0}, {flvColCustomDynamicContent, 0}});
}

} // namespace

// A cell of 16 MiB is handed to the style, painted and measured, as its
// shown part: the view costs what that part costs at every paint.
TEST(FileListView, ACellOfSixteenMebibytesIsLaidOutAsItsShownPart) {
  const std::string value = SixteenMebibyteText();
  // Declared before the host so it is destroyed after the view that uses it; the test also clears
  // the view's style before returning.
  TLaidOutTextStyle style; // outlives the view
  ViewHost host(2);
  ShowLongValueColumn(host, value);
  ASSERT_EQ(host.view->model()->columnCount(), 2);
  host.view->setStyle(&style);
  host.Show();
  QImage image(host.view->size(), QImage::Format_RGB32);
  host.view->render(&image);
  // Rendering twice, before and after resizing column 1 to its contents, makes the style paint and
  // measure the long cell more than once.
  host.view->resizeColumnToContents(1);
  host.view->render(&image);
  EXPECT_GE(style.Cells, 4);
  // The shown part and the two isolation marks, at most two UTF-16 units a code point.
  const qsizetype bound = 2 * qsizetype{kShownPartCodePoints} + 2;
  EXPECT_LE(style.Longest, bound);
  EXPECT_GE(style.Longest, qsizetype{kShownPartCodePoints});
  const QString shown = host.view->model()->index(0, 1).data().toString();
  EXPECT_LE(shown.size(), bound);
  EXPECT_TRUE(shown.startsWith("Night Drive Night Drive"));
  EXPECT_EQ(host.view->model()->index(1, 1).data().toString(), "Short");
  // The list itself keeps the whole value.
  std::string cell;
  // GetCellText on the core returns the full value, all 16,777,216 bytes, unlike the model's shown
  // text.
  ASSERT_TRUE(host.view->Core().GetCellText(0, 1, cell));
  EXPECT_EQ(cell.size(), value.size());
  host.view->setStyle(nullptr);
}

// Ctrl+C on a cell, after a click on it, copies the whole value, however long,
// with its characters as they are; the view is still handed the shown part.
TEST(FileListView, CtrlCOnACellCopiesItsWholeValue) {
  std::string eleven(11014, 'x');
  // 917 copies of the 12-byte phrase cover 11,004 characters; the last ten stay 'x'.
  for (size_t i = 0; i + 12 <= eleven.size(); i += 12) eleven.replace(i, 12, "Night Drive ");
  // Two bytes and one UTF-16 unit a character: the bound counts characters.
  std::string accented;
  // 6,000 characters of two UTF-8 bytes each: 12,000 bytes but 6,000 UTF-16 units.
  for (int i = 0; i < 6000; ++i) accented += "\xC3\xA9";
  const struct {
    const char *name;
    std::string value;
  } cases[] = {{"short", "Night Drive"},
               {"11,014 characters", eleven},
               {"6,000 two-byte characters", accented},
               {"16 MiB", SixteenMebibyteText()},
               // The list shows it on one line in its own order; the copy is data.
               {"a line break and a right-to-left override", "Night\nDrive \xE2\x80\xAEgnos"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ViewHost host(2);
    ShowLongValueColumn(host, c.value);
    host.Show();
    const QModelIndex cell = host.view->model()->index(0, 1);
    // A click at the centre of the long cell makes it the current index, which Ctrl+C then copies.
    QTest::mouseClick(host.view->viewport(), Qt::LeftButton, {}, host.view->visualRect(cell).center());
    ASSERT_EQ(host.view->currentIndex(), cell);
    // The clipboard is set to a known text first, so a copy that does nothing cannot pass.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(host.view.get(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    const QString whole = QString::fromStdString(c.value);
    EXPECT_EQ(copied.size(), whole.size());
    EXPECT_TRUE(copied == whole);
    // The model still shows at most kShownPartCodePoints units for the cell, while the copy is
    // whole.
    EXPECT_LE(cell.data().toString().size(), qsizetype{kShownPartCodePoints});
    // The short cell beside it is copied as it is.
    host.view->setCurrentIndex(host.view->model()->index(1, 1));
    QTest::keyClick(host.view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Short");
  }
}

TEST(FileListViewScreenshot, ASixteenMebibyteValueIsElidedInItsColumn) {
  const std::string value = SixteenMebibyteText();
  // A list of plain names whose row height the long-value list must match.
  ViewHost plain(2);
  plain.Show();
  ViewHost host(2);
  ShowLongValueColumn(host, value);
  // A 400-pixel column, narrower than the value, so the text has to be elided within it for the
  // screenshot.
  host.view->setColumnWidth(1, 400);
  SaveScreenshot(*host.view, "filelist_sixteen_mebibyte_value");
  // One line like every other row, ending in the ellipsis inside its column.
  EXPECT_EQ(host.view->RowHeight(), plain.view->RowHeight());
}
