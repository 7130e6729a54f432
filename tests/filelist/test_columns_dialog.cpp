// The columns dialog, through a host that gives a dozen columns DefaultColumn
// and distinct default positions (the program's registry gives none).
#include "filelist/OBLFileListViewColumnsDialog.h"

#include "filelist/FileListView.h"

#include "base/OBLUnicode.h"
#include "controls/VirtualListView.h"
#include "filelist/core/FileListColumnOrder.h"
#include "controls/modal_answer.h"
#include "qt_test_util.h"
#include "texts/SprResGlobal.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace ombrix;

namespace {

// Twelve column types, in the default order given to the host; the first kDefaultVisible of them
// start out visible.
constexpr TFileListViewColumnType kHostTypes[] = {
    flvColName,          flvColExt,       flvColType,        flvColSize,          flvColDate,       flvColPath,
    flvColFolder,        flvColNumbering, flvColPathLength,  flvColFolderLevel,   flvColDateModified, flvColVolumeName,
};
constexpr int kDefaultVisible = 4;

// A core whose host columns take part in the dialog: default positions 0..11,
// the first four visible by default, and that default order in force.
struct TColumnsHost {
  TFileListCore core;
  TIntArray infos; // column info index of each host column, in default order

  // For each type, the caption of the column the core already has is copied into a new column of
  // that type, so the dialog rows show the known captions.
  TColumnsHost() {
    int32_t position = 0;
    for (TFileListViewColumnType type : kHostTypes) {
      const int32_t existing = core.FindColumnInfo(type, 0, false);
      const std::string caption = core.ColumnInfos()[static_cast<size_t>(existing)].Caption;
      // The second flag makes only positions 0 to 3 visible, namely Name, Ext, Type and Size.
      const int32_t index = core.AddColumn(type, 0, caption, 100, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                                           true, position < kDefaultVisible);
      // The list index becomes the column's default position, so GetDefaultColumnOrder returns
      // these columns in kHostTypes order.
      core.SetColumnListIndex(index, position++);
      infos.push_back(index);
    }
    // The default order is applied as the current order, so the dialog opens with the same twelve
    // rows in that order.
    core.SetColumnOrder(GetDefaultColumnOrder(core), true, false);
  }
  int32_t Info(TFileListViewColumnType type) { return core.FindColumnInfo(type, 0, false); }
  const TFileListViewColumnInfos &Infos() const { return core.ColumnInfos(); }
};

TVirtualListView *ListViewOf(QWidget *dialog) {
  return dialog->findChild<TVirtualListView *>("lv_columns");
}

// x counts from the row's left edge, so a small x such as 5 lands on the check box and 40 lands on
// the text.
QPoint RowPoint(TVirtualListView &view, int row, int x) {
  const QRect rect = view.visualRect(view.model()->index(row, 0));
  return QPoint(rect.left() + x, rect.center().y());
}

void SelectRow(TVirtualListView &view, int row) {
  view.clearSelection();
  view.selectionModel()->select(view.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The model's row of a column info id, so tests do not depend on where a row sits after a change.
int32_t RowOfId(TVirtualListView &view, int32_t id) {
  return view.Model().IndexOfID(id);
}

// Runs the chooser for the host; the action plays the user inside the window.
int RunDialog(TColumnsHost &host, std::function<void(QDialog &, TVirtualListView &)> action,
              Qt::LayoutDirection direction = Qt::LeftToRight, int *widthStores = nullptr) {
  // The answer runs once the dialog is modal. The ASSERT macros return only from this lambda, so a
  // failed check still reaches the reject below.
  testutil::AnswerNextModal([action](QWidget *modal) {
    auto *dialog = qobject_cast<QDialog *>(modal);
    ASSERT_NE(dialog, nullptr);
    TVirtualListView *view = ListViewOf(dialog);
    ASSERT_NE(view, nullptr);
    action(*dialog, *view);
    // A dialog the action left open is rejected, so the modal loop always ends and
    // ShowColumnsDialog returns.
    if (dialog->isVisible()) dialog->reject();
  });
  // widthStores, when given, counts each call of the width-store callback, so a test can tell
  // whether OK stored the widths.
  return ShowColumnsDialog(host.core, direction, [widthStores] {
    if (widthStores) ++*widthStores;
  });
}

} // namespace

TEST(ColumnsDialog, DragToTopAndUntickThenOkShowsTheTickedColumnsInThatOrder) {
  TColumnsHost host;
  // Before the dialog, the visible columns are the first four host columns: Name, Ext, Type, Size.
  ASSERT_EQ(host.core.VisibleColumns(), TIntArray(host.infos.begin(), host.infos.begin() + kDefaultVisible));
  int stores = 0;
  const int result = RunDialog(
      host,
      [&](QDialog &dialog, TVirtualListView &view) {
        ASSERT_EQ(view.Model().GetItemCount(), 12);
        // Type (row 2) dragged onto the first row.
        SelectRow(view, 2);
        // Dropping row 2 at row 0 gives the order Type, Name, Ext, Size and so on, which puts Name
        // on row 1.
        view.DropAt(&view, RowPoint(view, 0, 40));
        // Name, now row 1, unticked by a click on its check box.
        ASSERT_EQ(view.Model().Item(1).ID, host.Info(flvColName));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(view, 1, 5));
        EXPECT_FALSE(view.Model().Item(1).Checked);
        testutil::ClickButton(&dialog, "OK");
      },
      Qt::LeftToRight, &stores);
  // OK returns 1 and runs the width store once; the visible columns lose Name and keep the
  // dialog's order: Type, Ext, Size.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(stores, 1);
  EXPECT_EQ(host.core.VisibleColumns(), TIntArray({host.Info(flvColType), host.Info(flvColExt), host.Info(flvColSize)}));
  ASSERT_EQ(host.core.ColumnOrder().size(), 12u);
  EXPECT_EQ(host.core.ColumnOrder()[0], host.Info(flvColType));
  EXPECT_EQ(host.core.ColumnOrder()[1], host.Info(flvColName));
  EXPECT_FALSE(host.Infos()[static_cast<size_t>(host.Info(flvColName))].Visible);
  EXPECT_EQ(host.core.ViewColumns().size(), 3u);
}

TEST(ColumnsDialog, DeleteKeyRemovesAColumnFromTheOrder) {
  TColumnsHost host;
  const int result = RunDialog(host, [&](QDialog &dialog, TVirtualListView &view) {
    // The row is looked up by id, because Ext is found through the model and not by a fixed
    // position.
    SelectRow(view, RowOfId(view, host.Info(flvColExt)));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(view.Model().GetItemCount(), 11);
    testutil::ClickButton(&dialog, "OK");
  });
  EXPECT_EQ(result, 1);
  const TIntArray &order = host.core.ColumnOrder();
  EXPECT_EQ(order.size(), 11u);
  // The deleted column is gone from the order itself, not just unticked: 11 entries, none of them
  // Ext.
  EXPECT_EQ(std::count(order.begin(), order.end(), host.Info(flvColExt)), 0);
  EXPECT_EQ(host.core.VisibleColumns(), TIntArray({host.Info(flvColName), host.Info(flvColType), host.Info(flvColSize)}));
}

TEST(ColumnsDialog, ResetRefillsTheDefaultOrderAndCancelChangesNothing) {
  TColumnsHost host;
  // A current order other than the default one.
  TFileListViewColumnVisInfoArray current = GetDefaultColumnOrder(host.core);
  // Reversed, the first row is the last host column, Volume name, which is also made visible, so
  // the order and visibility both differ from the defaults.
  std::reverse(current.begin(), current.end());
  current[0].Visible = true;
  host.core.SetColumnOrder(current, true, false);
  const TIntArray orderBefore = host.core.ColumnOrder();
  const TIntArray visibleBefore = host.core.VisibleColumns();
  int stores = 0;
  const int result = RunDialog(
      host,
      [&](QDialog &dialog, TVirtualListView &view) {
        EXPECT_EQ(view.Model().Item(0).ID, host.infos.back());
        SelectRow(view, 0);
        // A Delete before Reset checks that Reset brings back the deleted row too.
        QTest::keyClick(&view, Qt::Key_Delete);
        QPushButton *reset = qobject_cast<QPushButton *>(testutil::ButtonWithText(&dialog, "Reset"));
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->toolTip(), "Reset to Default");
        reset->click();
        ASSERT_EQ(view.Model().GetItemCount(), 12);
        for (int i = 0; i < 12; ++i) {
          EXPECT_EQ(view.Model().Item(i).ID, host.infos[static_cast<size_t>(i)]);
          EXPECT_EQ(view.Model().Item(i).Checked, i < kDefaultVisible);
        }
        testutil::ClickButton(&dialog, "Cancel");
      },
      Qt::LeftToRight, &stores);
  // Cancel returns 2, unlike a plain reject, which returns 0. Neither the width store nor the
  // core's order and visibility change.
  EXPECT_EQ(result, 2);
  EXPECT_EQ(stores, 0);
  EXPECT_EQ(host.core.ColumnOrder(), orderBefore);
  EXPECT_EQ(host.core.VisibleColumns(), visibleBefore);
}

TEST(ColumnsDialog, HeaderClickSortsTheRowsAndOkAppliesThatOrder) {
  TColumnsHost host;
  const int result = RunDialog(host, [&](QDialog &dialog, TVirtualListView &view) {
    // Emitting sectionClicked for the Column header sorts the rows by caption, the same way a
    // click would.
    view.header()->sectionClicked(0);
    testutil::ClickButton(&dialog, "OK");
  });
  EXPECT_EQ(result, 1);
  TIntArray expected = host.infos;
  // The expected order is a stable sort of the default order on upper-cased captions, the
  // comparison the dialog is checked against.
  std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
    return UTF8UpperCase(host.Infos()[static_cast<size_t>(a)].Caption) <
           UTF8UpperCase(host.Infos()[static_cast<size_t>(b)].Caption);
  });
  EXPECT_EQ(host.core.ColumnOrder(), expected);
  // The ticks travel with their rows.
  TIntArray visible;
  for (int32_t info : expected)
    if (std::find(host.infos.begin(), host.infos.begin() + kDefaultVisible, info) != host.infos.begin() + kDefaultVisible)
      visible.push_back(info);
  EXPECT_EQ(host.core.VisibleColumns(), visible);
}

TEST(ColumnsDialog, WithoutDefaultColumnsItOpensEmptyAndOkLeavesNoVisibleColumn) {
  // A bare core has visible columns but none marked DefaultColumn, so the dialog has no rows to
  // list.
  TFileListCore core;
  ASSERT_FALSE(core.VisibleColumns().empty());
  testutil::AnswerNextModal([](QWidget *modal) {
    TVirtualListView *view = ListViewOf(modal);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Model().GetItemCount(), 0);
    EXPECT_EQ(view->model()->rowCount(), 0);
    testutil::ClickButton(modal, "OK");
  });
  // An empty function is passed as the width-store callback; OK still returns 1 and clears both
  // the visible and view columns.
  EXPECT_EQ(ShowColumnsDialog(core, Qt::LeftToRight, {}), 1);
  EXPECT_TRUE(core.VisibleColumns().empty());
  EXPECT_TRUE(core.ViewColumns().empty());
}

TEST(ColumnsDialog, TheListWidgetStoresItsDraggedWidthsOnOkOnly) {
  TFileListView view;
  TFileListCore &core = view.Core();
  TIntArray infos;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t index = core.AddColumn(kHostTypes[i], 0, "C" + std::to_string(i), 100, 0, taLeftJustify,
                                         flvEditNone, flvFormatDefault, {}, true, true);
    core.SetColumnListIndex(index, i);
    infos.push_back(index);
  }
  core.SetColumnOrder(GetDefaultColumnOrder(core), true, false);
  ASSERT_EQ(view.header()->count(), 3);
  // Visible flags out of step with the shown columns: the dialog ticks what is shown.
  core.SetVisibleColumns({{kHostTypes[0], 0}, {kHostTypes[2], 0}});
  // Header section 1 is info 2's column, the second shown one, so its dragged width of 77 is what
  // OK stores into info 2.
  view.header()->resizeSection(1, 77);
  for (bool ok : {false, true}) {
    testutil::AnswerNextModal([ok](QWidget *modal) {
      TVirtualListView *list = ListViewOf(modal);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->Model().GetItemCount(), 3);
      EXPECT_TRUE(list->Model().Item(0).Checked);
      EXPECT_FALSE(list->Model().Item(1).Checked);
      EXPECT_TRUE(list->Model().Item(2).Checked);
      testutil::ClickButton(modal, ok ? "OK" : "Cancel");
    });
    // The first pass cancels and the second accepts: info 2's width stays 100 after Cancel and
    // becomes 77 after OK.
    EXPECT_EQ(ShowColumnsDialog(view), ok ? 1 : 2);
    EXPECT_EQ(core.ColumnInfos()[static_cast<size_t>(infos[2])].Width, ok ? 77 : 100);
  }
  // Neither pass changes the ticks, so the visible columns stay infos 0 and 2.
  EXPECT_EQ(core.VisibleColumns(), TIntArray({infos[0], infos[2]}));
}

TEST(ColumnsDialog, WindowLayoutTextsAndASecondExecute) {
  // The captions and title checked below are the English texts, so the language is loaded again
  // here.
  LoadLanguage(0);
  TColumnsHost host;
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    int result = RunDialog(
        host,
        [&](QDialog &dialog, TVirtualListView &view) {
          EXPECT_EQ(dialog.windowTitle(), "Columns");
          // The window opens at 430 by 480 and cannot shrink below 350 by 350.
          EXPECT_EQ(dialog.size(), QSize(430, 480));
          EXPECT_EQ(dialog.minimumSize(), QSize(350, 350));
          EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Column");
          EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), "Category");
          EXPECT_EQ(view.header()->sectionSize(0), 190);
          EXPECT_EQ(view.header()->sectionSize(1), 190);
          EXPECT_TRUE(view.Checkboxes());
          EXPECT_FALSE(view.CheckboxViaRow);
          EXPECT_EQ(view.Model().GetCellDisplayText(0, 1), "NOT IMPLEMENTED");
          // The list sits 10 pixels from the left and top edges of the window.
          EXPECT_EQ(view.geometry().left(), 10);
          EXPECT_EQ(view.mapTo(&dialog, QPoint(0, 0)).y(), 10);
          auto *ok = testutil::ButtonWithText(&dialog, "OK");
          auto *cancel = testutil::ButtonWithText(&dialog, "Cancel");
          auto *reset = testutil::ButtonWithText(&dialog, "Reset");
          ASSERT_TRUE(ok && cancel && reset);
          EXPECT_TRUE(qobject_cast<QPushButton *>(ok)->isDefault());
          EXPECT_TRUE(ok->hasFocus() || QApplication::focusWidget() == nullptr);
          const int okX = ok->mapTo(&dialog, QPoint(0, 0)).x();
          const int cancelX = cancel->mapTo(&dialog, QPoint(0, 0)).x();
          const int resetX = reset->mapTo(&dialog, QPoint(0, 0)).x();
          EXPECT_GE(ok->width(), 75);
          if (direction == Qt::LeftToRight) {
            // From left to right: OK at the 10-pixel margin, Cancel 12 pixels after it, and Reset
            // ending 10 pixels from the right edge. Right to left mirrors all three.
            EXPECT_EQ(okX, 10);
            EXPECT_EQ(cancelX, okX + ok->width() + 12);
            EXPECT_EQ(resetX + reset->width(), dialog.width() - 10);
          } else {
            EXPECT_EQ(okX + ok->width(), dialog.width() - 10);
            EXPECT_EQ(cancelX + cancel->width() + 12, okX);
            EXPECT_EQ(resetX, 10);
          }
          dialog.reject();
        },
        direction);
    // The action rejects the dialog directly, which returns 0 in both directions.
    EXPECT_EQ(result, 0);
  }

  // One dialog object shows the same window again.
  TFileListViewColumnsDialog dialog(host.core);
  // A dialog object built directly has no window until its first Execute.
  dialog.SetColumns(GetColumnOrder(host.core));
  EXPECT_EQ(dialog.Rows().size(), 12u);
  EXPECT_EQ(dialog.Window(), nullptr);
  testutil::AnswerNextModal([](QWidget *modal) { testutil::ClickButton(modal, "Cancel"); });
  EXPECT_EQ(dialog.Execute(), 2);
  QDialog *first = dialog.Window();
  ASSERT_NE(first, nullptr);
  testutil::AnswerNextModal([](QWidget *modal) { testutil::ClickButton(modal, "OK"); });
  EXPECT_EQ(dialog.Execute(), 1);
  // The second Execute shows the window object made by the first.
  EXPECT_EQ(dialog.Window(), first);
  // An OK with no change hands back the core's own order.
  EXPECT_EQ(dialog.GetColumns(), GetColumnOrder(host.core));
}

TEST(ColumnsDialog, Screenshot) {
  LoadLanguage(0);
  TColumnsHost host;
  TFileListViewColumnsDialog dialog(host.core);
  dialog.SetColumns(GetColumnOrder(host.core));
  testutil::AnswerNextModal([](QWidget *modal) {
    // The image is saved while the window is up, before Cancel closes it.
    testutil::SaveScreenshot(*modal, "columns_dialog");
    testutil::ClickButton(modal, "Cancel");
  });
  EXPECT_EQ(dialog.Execute(), 2);
}
