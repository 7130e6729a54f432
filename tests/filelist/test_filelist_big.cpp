// A million rows: the view must ask only for what it shows.
#include "filelist_view_test_util.h"

#include "filelist/core/FileListReaderThreads.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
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

// Hand-overs wait here until the test runs them, one at a time.
class HandOverQueue : public TFileListPostTarget {
public:
  void Post(std::function<void()> call) override {
    std::lock_guard lock(m_);
    calls_.push_back(std::move(call));
    cv_.notify_all();
  }
  // The next one, waited for; empty when none came for a long while.
  std::function<void()> Next() {
    std::unique_lock lock(m_);
    if (!cv_.wait_for(lock, std::chrono::seconds(60), [&] { return !calls_.empty(); })) return {};
    std::function<void()> call = std::move(calls_.front());
    calls_.pop_front();
    return call;
  }

private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> calls_;
};

// Counts what a change of rows asks of the geometry: Qt's own handler of a
// changed range asks for the rectangle of every cell in it.
class CountingView : public RecordingView {
public:
  mutable int64_t VisualRects = 0;
  QRect visualRect(const QModelIndex &index) const override {
    ++VisualRects;
    return RecordingView::visualRect(index);
  }
};

} // namespace

// Each hand-over of checksums tells the model that every row changed; on a
// long list that must cost the window what the rows in view cost, and the
// rows in view must show their new values at once.
TEST(FileListViewBig, AHandOverOfEveryRowCostsTheWindowTheRowsInView) {
  constexpr int kRows = 200000;
  CountingView view;
  view.resize(725, 255);
  const TTmpFolder scratch("olh");
  const std::string dir = scratch.Path() + "/";
  FillSameFile(view.Core(), kRows, dir);
  ASSERT_EQ(view.model()->rowCount(), kRows);
  // Checksums that name their entry, handed over when the test says so.
  HandOverQueue queue;
  delete dynamic_cast<TFileListReaderThreads *>(view.Core().Services().Readers);
  TFileListReaderHooks hooks;
  hooks.Checksums = [&dir](const std::string &path, const std::vector<int32_t> &ids, const std::atomic<bool> &) {
    return std::vector<std::string>(ids.size(), "sum " + path.substr(dir.size()));
  };
  hooks.Post = &queue;
  TFileListReaderThreads::Attach(view.Core(), hooks);
  view.show();
  (void)QTest::qWaitForWindowExposed(&view, 2000);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
  QApplication::processEvents();
  const int top = view.indexAt(QPoint(1, 1)).row();
  const int bottom = view.indexAt(QPoint(1, view.viewport()->height() - 1)).row();
  ASSERT_GT(top, 0);
  ASSERT_GT(bottom, top + 3);
  ASSERT_LT(bottom, top + 40);
  const int inView = bottom - top + 1;

  TFileListCore &core = view.Core();
  core.SetVisibleColumnTypes({flvColName, flvColCheckSumSHA2_256});
  ASSERT_EQ(view.model()->columnCount(), 2);
  core.SetReadOutCheckSums(true);
  QApplication::processEvents();
  auto shown = [&](int row) { return view.FileListModel().CellText(row, 1).toStdString(); };
  auto expected = [&](int row) {
    return "sum " + core.Item(core.RowToEntryIndex(row)).FullPath().substr(dir.size());
  };
  std::set<int> asked;
  view.FileListModel().DataProbe = [&](const QModelIndex &index, int role) {
    if (role == Qt::DisplayRole && index.column() == 1) asked.insert(index.row());
  };
  int handOvers = 0, changedInView = 0;
  while (!core.IsReadingOutDone()) {
    std::function<void()> call = queue.Next();
    ASSERT_TRUE(call) << "the reading stalled";
    std::vector<std::string> before;
    for (int row = top; row <= bottom; ++row) before.push_back(shown(row));
    view.VisualRects = 0;
    view.FileListModel().ResetDataCalls();
    asked.clear();
    call();
    QApplication::processEvents();
    QApplication::processEvents();
    ++handOvers;
    // Each cell in view once for the change, and what a paint may ask.
    EXPECT_LE(view.VisualRects, int64_t(inView) * 2 * 2 + 10) << "hand-over " << handOvers;
    EXPECT_LE(view.FileListModel().DataCalls(), int64_t(inView) * 2 * 20) << "hand-over " << handOvers;
    // A row in view whose value came is painted again, with that value.
    for (int row = top; row <= bottom; ++row) {
      if (shown(row) == before[size_t(row - top)]) continue;
      ++changedInView;
      EXPECT_EQ(shown(row), expected(row));
      EXPECT_EQ(asked.count(row), 1u) << "row " << row << " not painted again";
    }
  }
  view.FileListModel().DataProbe = nullptr;
  // Several hand-overs, and the one that brought the rows in view repainted them.
  EXPECT_GT(handOvers, 3);
  EXPECT_EQ(changedInView, inView);
  for (int row = top; row <= bottom; ++row) EXPECT_EQ(shown(row), expected(row));
}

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
