// A million rows: the view must ask only for what it shows.
#include "filelist_view_test_util.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <filesystem>
#include <set>
#include <unistd.h>

using namespace ombrix;
using namespace testutil;

namespace {

// count distinct paths of one file: ten links "0".."9" to the folder itself
// make "<dir>/3/1/4/1/5/9/x" name the file x for every digit string.
void FillSameFile(TFileListCore &core, int count, const std::string &dir) {
  WriteFile(dir + "x", "x");
  for (char d = '0'; d <= '9'; ++d) std::filesystem::create_directory_symlink(".", dir + d);
  core.BeginBatchAdding();
  char digits[] = "0/0/0/0/0/0/x";
  for (int i = 0; i < count; ++i) {
    int v = i;
    for (int k = 5; k >= 0; --k, v /= 10) digits[k * 2] = static_cast<char>('0' + v % 10);
    core.AddFile(dir + digits, false);
  }
  core.EndBatchAdding();
  core.AddingDone();
}

} // namespace

TEST(FileListViewBig, ARepaintOfAMillionRowsAsksOnlyForTheVisibleCells) {
  RecordingView view;
  view.resize(725, 255);
  // A short folder path: a million of them are held.
  const TTmpFolder scratch("olv");
  FillSameFile(view.Core(), 1000000, scratch.Path() + "/");
  ASSERT_EQ(view.model()->rowCount(), 1000000);
  view.show();
  (void)QTest::qWaitForWindowExposed(&view, 2000);
  QApplication::processEvents();

  std::set<std::pair<int, int>> cells;
  view.FileListModel().DataProbe = [&](const QModelIndex &index, int) { cells.insert({index.row(), index.column()}); };
  for (int pass = 0; pass < 2; ++pass) {
    cells.clear();
    view.viewport()->repaint();
    const int top = view.indexAt(QPoint(1, 1)).row();
    int bottom = view.indexAt(QPoint(1, view.viewport()->height() - 1)).row();
    if (bottom < 0) bottom = view.model()->rowCount() - 1;
    const int visibleRows = bottom - top + 1;
    ASSERT_GT(visibleRows, 3);
    ASSERT_LT(visibleRows, 40);
    EXPECT_LE(cells.size(), static_cast<size_t>(visibleRows * 4));
    for (const auto &[row, column] : cells) {
      EXPECT_GE(row, top);
      EXPECT_LE(row, bottom);
    }
    // Then at the end of the list.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QApplication::processEvents();
  }
  view.FileListModel().DataProbe = nullptr;

  // A select-all reports every row, walking one range.
  view.SetMultiSelect(true);
  int64_t reported = 0;
  view.OnSelectFileListItem = [&](TFileListView &, const QModelIndex &, bool, int32_t, int32_t, const std::string &) {
    ++reported;
  };
  view.selectAll();
  EXPECT_EQ(reported, 1000000);
  EXPECT_EQ(view.SelectedIndices().size(), 1000000u);
}
