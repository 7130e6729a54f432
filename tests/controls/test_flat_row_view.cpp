// The flat row view: what a long list costs (nothing per row), the first
// row's height, selection ranges, keys, scrolling to the end, hit testing
// both ways round and the copy key.
#include "controls/FlatRowView.h"

#include "controls/CellTexts.h"

#include "qt_test_util.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace ombrix;
using namespace testutil;

namespace {

// Rows "r<row>c<column>" in three columns; counts what the view asks.
class TCountingModel : public QAbstractTableModel {
public:
  mutable int64_t DataCalls = 0;
  mutable int64_t FlagsCalls = 0;
  // Rows whose text was asked for; the text carries the generation of the data.
  mutable std::set<int> TextRows;
  int Generation = 0;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex &index, int role) const override {
    ++DataCalls;
    if (role == Qt::SizeHintRole && index.row() == 0 && index.column() == 0 && firstRowHeight_ > 0)
      return QSize(20, firstRowHeight_);
    if (role != Qt::DisplayRole) return {};
    TextRows.insert(index.row());
    if (Generation > 0) return QStringLiteral("r%1c%2g%3").arg(index.row()).arg(index.column()).arg(Generation);
    return QStringLiteral("r%1c%2").arg(index.row()).arg(index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QStringLiteral("Column %1").arg(section);
  }
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    ++FlagsCalls;
    return QAbstractTableModel::flags(index);
  }
  void SetRows(int rows) {
    if (rows > rows_) {
      beginInsertRows(QModelIndex(), rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    } else if (rows < rows_) {
      beginRemoveRows(QModelIndex(), rows, rows_ - 1);
      rows_ = rows;
      endRemoveRows();
    }
  }

  // New texts for rows first..last, told as one change.
  void ChangeRows(int first, int last) {
    ++Generation;
    emit dataChanged(index(first, 0), index(last, 2));
  }

  // The first cell's own height (0: as its text needs), told as a change of
  // the cells from the first one to (lastRow, lastColumn).
  void ChangeFirstRowHeight(int height, int lastRow, int lastColumn) {
    firstRowHeight_ = height;
    emit dataChanged(index(0, 0), index(lastRow, lastColumn), {Qt::SizeHintRole});
  }

private:
  int rows_ = 0;
  int firstRowHeight_ = 0;
};

// Counts what a change asks of the geometry: Qt's own handler of a changed
// range asks for the rectangle of every cell in it.
class TCountingView : public TFlatRowView {
public:
  mutable int64_t VisualRects = 0;
  QRect visualRect(const QModelIndex &index) const override {
    ++VisualRects;
    return TFlatRowView::visualRect(index);
  }
};

// The region a widget is painted in, summed up.
class TPaintRecorder : public QObject {
public:
  QRegion Painted;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent *>(event)->region();
    return QObject::eventFilter(watched, event);
  }
};

// A desktop style's choice of the vertical scroll mode, by row or by pixel.
class TScrollModeStyle : public QProxyStyle {
public:
  explicit TScrollModeStyle(QAbstractItemView::ScrollMode mode) : mode_(mode) {}
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *data) const override {
    if (hint == SH_ItemView_ScrollMode) return mode_;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

private:
  QAbstractItemView::ScrollMode mode_;
};

constexpr QAbstractItemView::ScrollMode kScrollModes[] = {QAbstractItemView::ScrollPerItem,
                                                           QAbstractItemView::ScrollPerPixel};

struct TViewHost {
  TCountingModel Model;
  TScrollModeStyle Style;
  TCountingView View;

  explicit TViewHost(int rows, Qt::LayoutDirection direction = Qt::LeftToRight,
                     QAbstractItemView::ScrollMode scrollMode = QAbstractItemView::ScrollPerItem)
      : Style(scrollMode) {
    View.setStyle(&Style);
    View.setLayoutDirection(direction);
    View.setModel(&Model);
    View.header()->setStretchLastSection(false);
    View.resize(400, 240);
    Model.SetRows(rows);
    View.setColumnWidth(0, 120);
    View.setColumnWidth(1, 90);
    View.setColumnWidth(2, 70);
    View.show();
    (void)QTest::qWaitForWindowExposed(&View, 2000);
    QApplication::processEvents();
  }

  QModelIndex At(int row, int column = 0) const { return Model.index(row, column); }
  bool FullyShown(int row) const { return View.viewport()->rect().contains(View.visualRect(At(row))); }
};

} // namespace

TEST(FlatRowView, AMillionRowsArriveAndPaintWithoutAPerRowPass) {
  TViewHost host(10);
  host.Model.DataCalls = 0;
  host.Model.FlagsCalls = 0;
  host.Model.SetRows(1000000);
  host.View.viewport()->repaint();
  QApplication::processEvents();
  // Only the rows in view (about a dozen, three columns, a few roles each).
  EXPECT_LT(host.Model.DataCalls, 2000);
  EXPECT_LT(host.Model.FlagsCalls, 200);
  // And back down to a few rows.
  host.Model.DataCalls = 0;
  host.Model.SetRows(5);
  host.View.viewport()->repaint();
  EXPECT_LT(host.Model.DataCalls, 2000);
  EXPECT_EQ(host.View.verticalScrollBar()->maximum(), 0);
}

// A change of every row of a long list (as a reader's hand-over is) costs what
// the rows in view cost, not the length of the list, and the changed rows in
// view are painted again with their new text; a change off view paints nothing.
TEST(FlatRowView, AChangeOfManyRowsCostsAndRepaintsOnlyTheRowsInView) {
  constexpr int kRows = 200000;
  struct Where {
    const char *name;
    int topRow;
    bool halfRow; // scrolled by pixels to half a row further
  } const places[] = {{"top", 0, false}, {"middle", 100000, false}, {"middle, half a row on", 100000, true},
                      {"end", kRows, false}};
  for (const QAbstractItemView::ScrollMode mode : kScrollModes) {
    TViewHost host(kRows, Qt::LeftToRight, mode);
    TPaintRecorder recorder;
    host.View.viewport()->installEventFilter(&recorder);
    for (const Where &where : places) {
      if (where.halfRow && mode != QAbstractItemView::ScrollPerPixel) continue;
      const int rowHeight = host.View.RowHeight();
      QScrollBar *bar = host.View.verticalScrollBar();
      const int pixels = where.topRow * rowHeight + (where.halfRow ? rowHeight / 2 : 0);
      bar->setValue(mode == QAbstractItemView::ScrollPerItem ? where.topRow : pixels);
      QApplication::processEvents();
      const int top = host.View.indexAt(QPoint(1, 0)).row();
      int bottom = host.View.indexAt(QPoint(1, host.View.viewport()->height() - 1)).row();
      if (bottom < 0) bottom = kRows - 1;
      ASSERT_GE(top, 0);
      const int inView = bottom - top + 1;
      ASSERT_GT(inView, 3);
      ASSERT_LT(inView, 40);
      struct Range {
        const char *name;
        int first, last;
      } const ranges[] = {{"all rows", 0, kRows - 1},
                          {"from the middle of the view on", top + inView / 2, kRows - 1},
                          {"up to the middle of the view", 0, top + inView / 2},
                          {"above the view", 0, top - 1},
                          {"below the view", bottom + 1, kRows - 1}};
      for (const Range &range : ranges) {
        if (range.first > range.last) continue;
        SCOPED_TRACE(std::string(where.name) + ", " + range.name + ", mode " + std::to_string(mode));
        QApplication::processEvents();
        recorder.Painted = QRegion();
        host.Model.TextRows.clear();
        host.View.VisualRects = 0;
        host.Model.ChangeRows(range.first, range.last);
        QApplication::processEvents();
        QApplication::processEvents();
        // Each cell in view once for the change, and what a paint may ask.
        EXPECT_LE(host.View.VisualRects, int64_t(inView) * 3 * 2 + 10);
        const int first = std::max(range.first, top);
        const int last = std::min(range.last, bottom);
        if (first > last) {
          EXPECT_TRUE(recorder.Painted.isEmpty());
        }
        for (int row = first; row <= last; ++row) {
          for (int column = 0; column < 3; ++column) {
            const QRect cell = host.View.visualRect(host.At(row, column)).intersected(host.View.viewport()->rect());
            EXPECT_TRUE(recorder.Painted.contains(cell)) << "row " << row << " column " << column;
          }
          EXPECT_EQ(host.Model.TextRows.count(row), 1u) << "row " << row;
          const QString generation = QStringLiteral("g%1").arg(host.Model.Generation);
          EXPECT_TRUE(host.Model.index(row, 0).data().toString().endsWith(generation));
        }
      }
    }
    host.View.viewport()->removeEventFilter(&recorder);
  }
}

namespace {

// The first cell's heights a change gives it in turn: taller, less tall, and
// back to what its text needs.
std::vector<int> FirstRowHeights(int textHeight) { return {textHeight + 12, textHeight + 4, 0}; }

} // namespace

// The first row gives every row its height: a change of that row that changes
// its height measures it again, and every row moves to its new place, whether
// the change names one cell of that row, the whole row or every row.
TEST(FlatRowView, AChangeOfTheFirstRowsHeightGivesEveryRowTheNewHeight) {
  constexpr int kRows = 200;
  const struct {
    const char *name;
    int lastRow, lastColumn;
  } changes[] = {{"its first cell", 0, 0}, {"the first row", 0, 2}, {"every row", kRows - 1, 2}};
  for (const QAbstractItemView::ScrollMode mode : kScrollModes) {
    for (const auto &change : changes) {
      SCOPED_TRACE(std::string(change.name) + ", mode " + std::to_string(mode));
      TViewHost host(kRows, Qt::LeftToRight, mode);
      const int textHeight = host.View.RowHeight();
      for (const int height : FirstRowHeights(textHeight)) {
        host.Model.ChangeFirstRowHeight(height, change.lastRow, change.lastColumn);
        const int rowHeight = height > 0 ? height : textHeight;
        ASSERT_EQ(host.View.RowHeight(), rowHeight);
        EXPECT_EQ(host.View.visualRect(host.At(5, 1)), QRect(120, 5 * rowHeight, 90, rowHeight));
        EXPECT_EQ(host.View.indexAt(QPoint(130, 5 * rowHeight + rowHeight / 2)), host.At(5, 1));
        // The scroll bar reaches the last row at its new height.
        host.View.scrollToBottom();
        EXPECT_TRUE(host.FullyShown(kRows - 1));
        EXPECT_FALSE(host.View.indexAt(QPoint(1, host.View.visualRect(host.At(kRows - 1)).bottom() + 1)).isValid());
        host.View.scrollToTop();
      }
    }
  }
}

// A change of the first cell alone that changes the height of every row paints
// every row in view again (Qt's own handler would paint that one cell, and
// the rows below would stay where they were painted at the old height).
TEST(FlatRowView, AChangeOfTheFirstRowsHeightRepaintsEveryRowInView) {
  for (const QAbstractItemView::ScrollMode mode : kScrollModes) {
    TViewHost host(200, Qt::LeftToRight, mode);
    TPaintRecorder recorder;
    host.View.viewport()->installEventFilter(&recorder);
    const int textHeight = host.View.RowHeight();
    for (const int height : FirstRowHeights(textHeight)) {
      SCOPED_TRACE("height " + std::to_string(height) + ", mode " + std::to_string(mode));
      QApplication::processEvents();
      recorder.Painted = QRegion();
      host.Model.ChangeFirstRowHeight(height, 0, 0);
      QApplication::processEvents();
      QApplication::processEvents();
      const int bottom = host.View.indexAt(QPoint(1, host.View.viewport()->height() - 1)).row();
      ASSERT_GT(bottom, 3);
      for (int row = 0; row <= bottom; ++row) {
        for (int column = 0; column < 3; ++column) {
          const QRect cell = host.View.visualRect(host.At(row, column)).intersected(host.View.viewport()->rect());
          EXPECT_TRUE(recorder.Painted.contains(cell)) << "row " << row << " column " << column;
        }
      }
    }
    host.View.viewport()->removeEventFilter(&recorder);
  }
}

// The copy key copies the current cell's whole text where the model gives one
// (its shown text may be a part), its shown text where the model gives none,
// and nothing without a current cell: in the flat row view, and in any view
// that asks for it.
TEST(FlatRowView, TheCopyKeyCopiesTheCurrentCellsWholeText) {
  QStandardItemModel model(2, 2);
  QString whole;
  for (int i = 0; i < 1000; ++i) whole += QStringLiteral("Night Drive ");
  model.setData(model.index(0, 0), whole.left(4096), Qt::DisplayRole);
  model.setData(model.index(0, 0), whole, WholeTextRole);
  model.setData(model.index(1, 1), QStringLiteral("Shown only"), Qt::DisplayRole);
  TFlatRowView flat;
  QTableView table;
  CopyWholeCellTexts(table);
  const struct {
    QModelIndex current;
    QString copied;
  } cases[] = {{model.index(0, 0), whole}, {model.index(1, 1), "Shown only"}, {QModelIndex(), "before"}};
  for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{&flat, &table}) {
    view->setModel(&model);
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(view->metaObject()->className()) + ", row " + std::to_string(c.current.row()));
      view->setCurrentIndex(c.current);
      ASSERT_EQ(view->currentIndex(), c.current);
      QGuiApplication::clipboard()->setText("before");
      QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QGuiApplication::clipboard()->text().size(), c.copied.size());
      EXPECT_TRUE(QGuiApplication::clipboard()->text() == c.copied);
    }
  }
}

TEST(FlatRowView, ShiftEndAndCtrlAOverAMillionRowsMakeOneRange) {
  TViewHost host(1000000);
  host.View.setSelectionMode(QAbstractItemView::ExtendedSelection);
  host.View.setFocus();
  QTest::mouseClick(host.View.viewport(), Qt::LeftButton, Qt::NoModifier, host.View.visualRect(host.At(2)).center());
  ASSERT_EQ(host.View.currentIndex().row(), 2);
  QTest::keyClick(&host.View, Qt::Key_End, Qt::ShiftModifier);
  const QItemSelection shifted = host.View.selectionModel()->selection();
  ASSERT_EQ(shifted.size(), 1);
  EXPECT_EQ(shifted.front().top(), 2);
  EXPECT_EQ(shifted.front().bottom(), 999999);
  EXPECT_EQ(shifted.front().left(), 0);
  EXPECT_EQ(shifted.front().right(), 2);
  EXPECT_EQ(host.View.currentIndex().row(), 999999);
  EXPECT_TRUE(host.FullyShown(999999));
  // Shift+Home from there: rows 0..2 stay one range too.
  QTest::keyClick(&host.View, Qt::Key_Home, Qt::ShiftModifier);
  const QItemSelection back = host.View.selectionModel()->selection();
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.front().top(), 0);
  EXPECT_EQ(back.front().bottom(), 2);
  QTest::keyClick(&host.View, Qt::Key_A, Qt::ControlModifier);
  const QItemSelection all = host.View.selectionModel()->selection();
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all.front().top(), 0);
  EXPECT_EQ(all.front().bottom(), 999999);
}

// In both vertical scroll modes a desktop style may choose.
TEST(FlatRowView, KeysMoveByRowAndPageAndScrollTheCurrentRowIntoView) {
  for (const QAbstractItemView::ScrollMode mode : kScrollModes) {
    TViewHost host(500, Qt::LeftToRight, mode);
    ASSERT_EQ(host.View.verticalScrollMode(), mode);
    host.View.setFocus();
    host.View.setCurrentIndex(host.At(0));
    const int page = host.View.FullyVisibleRows();
    ASSERT_GT(page, 3);
    struct Step {
      Qt::Key key;
      int row;
    };
    for (const Step step : {Step{Qt::Key_Down, 1}, Step{Qt::Key_PageDown, 1 + page}, Step{Qt::Key_Up, page},
                            Step{Qt::Key_PageUp, 0}, Step{Qt::Key_Up, 0}, Step{Qt::Key_End, 499},
                            Step{Qt::Key_Down, 499}, Step{Qt::Key_PageUp, 499 - page}, Step{Qt::Key_Home, 0}}) {
      QTest::keyClick(&host.View, step.key);
      EXPECT_EQ(host.View.currentIndex().row(), step.row) << step.key << " mode " << mode;
      EXPECT_TRUE(host.FullyShown(step.row)) << step.key << " mode " << mode;
      // Single selection follows the current row.
      EXPECT_TRUE(host.View.selectionModel()->isRowSelected(step.row, QModelIndex())) << step.key << " mode " << mode;
    }
  }
}

TEST(FlatRowView, ScrollToTheLastRowShowsItWhole) {
  for (const QAbstractItemView::ScrollMode mode : kScrollModes) {
    TViewHost host(1000000, Qt::LeftToRight, mode);
    ASSERT_EQ(host.View.verticalScrollMode(), mode);
    host.View.scrollTo(host.At(999999, 1));
    QApplication::processEvents();
    EXPECT_TRUE(host.FullyShown(999999)) << mode;
    EXPECT_EQ(host.View.verticalScrollBar()->value(), host.View.verticalScrollBar()->maximum()) << mode;
    const QRect last = host.View.visualRect(host.At(999999, 1));
    EXPECT_EQ(host.View.indexAt(last.center()), host.At(999999, 1)) << mode;
    // Nothing below the last row.
    EXPECT_FALSE(host.View.indexAt(QPoint(last.center().x(), last.bottom() + 2)).isValid()) << mode;
    host.View.scrollTo(host.At(500000), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(host.View.indexAt(QPoint(5, 1)).row(), 500000) << mode;
    host.View.scrollToTop();
    EXPECT_EQ(host.View.indexAt(QPoint(5, 1)).row(), 0) << mode;
  }
}

TEST(FlatRowView, HitTestingFollowsTheColumnsBothWaysRound) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    TViewHost host(20, direction);
    const int width = host.View.viewport()->width();
    const bool rtl = direction == Qt::RightToLeft;
    // Column 0 starts at the leading edge: left, or right when right to left.
    const QRect first = host.View.visualRect(host.At(3, 0));
    EXPECT_EQ(rtl ? first.right() : first.left(), rtl ? width - 1 : 0) << rtl;
    EXPECT_EQ(first.width(), 120);
    struct Case {
      int offset; // from the leading edge
      int column;
    };
    for (const Case c : {Case{0, 0}, Case{119, 0}, Case{120, 1}, Case{209, 1}, Case{210, 2}, Case{279, 2},
                         Case{280, -1}}) {
      const int x = rtl ? width - 1 - c.offset : c.offset;
      const QModelIndex index = host.View.indexAt(QPoint(x, first.center().y()));
      EXPECT_EQ(index.isValid() ? index.column() : -1, c.column) << rtl << " " << c.offset;
      if (index.isValid()) {
        EXPECT_EQ(index.row(), 3);
        EXPECT_TRUE(host.View.visualRect(index).contains(QPoint(x, first.center().y())));
      }
    }
    // A click in column 2 selects its row.
    QTest::mouseClick(host.View.viewport(), Qt::LeftButton, Qt::NoModifier,
                      host.View.visualRect(host.At(5, 2)).center());
    EXPECT_TRUE(host.View.selectionModel()->isRowSelected(5, QModelIndex())) << rtl;
  }
}

TEST(FlatRowView, ScrolledColumnsMoveTheCellsAndTheHeaderTogether) {
  TViewHost host(20);
  host.View.resize(200, 240);
  QApplication::processEvents();
  QScrollBar *bar = host.View.horizontalScrollBar();
  ASSERT_EQ(bar->maximum(), 280 - host.View.viewport()->width());
  bar->setValue(50);
  EXPECT_EQ(host.View.visualRect(host.At(0, 1)).left(), 70);
  EXPECT_EQ(host.View.header()->sectionViewportPosition(1), 70);
  EXPECT_EQ(host.View.indexAt(QPoint(69, 5)).column(), 0);
  EXPECT_EQ(host.View.indexAt(QPoint(70, 5)).column(), 1);
  // scrollTo brings a cut-off column back.
  host.View.scrollTo(host.At(0, 0));
  EXPECT_EQ(bar->value(), 0);
}

namespace {

// The part of a cell picture that differs from its background (the top-left
// pixel), as grey levels; a null image when nothing is drawn.
QImage Ink(const QImage &cell) {
  const QImage grey = cell.convertToFormat(QImage::Format_Grayscale8);
  const int background = grey.pixelColor(0, 0).value();
  QRect box;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      if (std::abs(grey.pixelColor(x, y).value() - background) > 40) box |= QRect(x, y, 1, 1);
  return box.isEmpty() ? QImage() : grey.copy(box);
}

// Share of the pixels of two inks that differ clearly. Glyphs placed at a
// fraction of a pixel may leave the inks one pixel apart in width: they are
// laid over each other flush left and flush right, the better fit counts.
double InkDifference(const QImage &a, const QImage &b) {
  if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1)
    return 1.0;
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  double best = 1.0;
  for (const bool right : {false, true}) {
    const int ax = right ? a.width() - w : 0, bx = right ? b.width() - w : 0;
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (std::abs(a.pixelColor(ax + x, y).value() - b.pixelColor(bx + x, y).value()) > 96) ++differing;
    best = std::min(best, double(differing) / (w * h));
  }
  return best;
}

// The ink of each row's first cell with the view running one way round.
std::vector<QImage> CellInks(const QStringList &texts, Qt::LayoutDirection direction) {
  QStandardItemModel model(int(texts.size()), 1);
  for (int row = 0; row < texts.size(); ++row) model.setItem(row, new QStandardItem(texts[row]));
  TFlatRowView view;
  view.setLayoutDirection(direction);
  view.setModel(&model);
  view.header()->setStretchLastSection(false);
  view.resize(420, 240);
  view.setColumnWidth(0, 360);
  view.show();
  (void)QTest::qWaitForWindowExposed(&view, 2000);
  QApplication::processEvents();
  const QImage shot = view.viewport()->grab().toImage();
  std::vector<QImage> inks;
  for (int row = 0; row < texts.size(); ++row) inks.push_back(Ink(shot.copy(view.visualRect(model.index(row, 0)))));
  return inks;
}

} // namespace

// A right-to-left view paints every cell's text as a left-to-right one does:
// "-rf.txt" does not become "rf.txt-", nor a path "home/a/b.txt/".
TEST(FlatRowView, CellsPaintTheirTextAsTypedBothWaysRound) {
  const QStringList texts = {QStringLiteral("-rf.txt"), QStringLiteral("/home/a/b.txt"), QStringLiteral("(1) copy.txt"),
                             QStringLiteral("12 - 3"), QString::fromUtf8("ملف 12.txt"),
                             QString::fromUtf8("abc ملف/ف.txt"),
                             // What a scrambled cell would look like, to show that the inks tell it apart.
                             QStringLiteral("rf.txt-")};
  const std::vector<QImage> ltr = CellInks(texts, Qt::LeftToRight);
  const std::vector<QImage> rtl = CellInks(texts, Qt::RightToLeft);
  for (int row = 0; row + 1 < texts.size(); ++row) {
    ASSERT_FALSE(ltr[size_t(row)].isNull()) << texts[row].toStdString();
    EXPECT_LT(InkDifference(ltr[size_t(row)], rtl[size_t(row)]), 0.15) << texts[row].toStdString();
  }
  EXPECT_GT(InkDifference(ltr[0], ltr.back()), 0.25);
}

TEST(FlatRowViewScreenshot, RowsSelectedRightToLeft) {
  TViewHost host(200, Qt::RightToLeft);
  host.View.setSelectionMode(QAbstractItemView::ExtendedSelection);
  host.View.setAlternatingRowColors(true);
  host.View.setFocus();
  host.View.setCurrentIndex(host.At(1));
  QTest::keyClick(&host.View, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&host.View, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(host.View.selectionModel()->selection().size(), 1);
  SaveScreenshot(host.View, "flat_row_view_rtl");
}
