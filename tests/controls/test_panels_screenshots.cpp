// Screenshots of the panels: a main-window-like layout, a stacked
// collapsible splitter, an expandable panel and a column label.
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/ColumnLabel.h"
#include "controls/SplitterPanel.h"
#include "qt_test_util.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace ombrix;

namespace {

// The smallest rectangle around the pixels of the area that match.
QRect BoundsOf(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &match) {
  // A default QRect is null, and uniting it with each matching 1 x 1 rectangle grows the bounds;
  // with no match the result stays empty.
  QRect bounds;
  // The loops include the area's bottom and right edges, which QRect reports as the last pixels
  // inside.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (match(image.pixelColor(x, y))) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

QImage Shot(QWidget &widget, const std::string &name) {
  // Saves the screenshot and reads the written file back; a file that cannot be read gives a null
  // image, which the callers assert against.
  return QImage(QString::fromStdString(testutil::SaveScreenshot(widget, name)));
}

void Fill(QWidget *page, QWidget *content) {
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(content);
}

} // namespace

TEST(PanelsScreenshot, MainWindowLikeHostThenPreviewCollapsed) {
  TSplitterPanel client;
  client.resize(1000, 600);
  // Side B is fixed, and its 275 minimum width is met exactly once the bar sits at 720: 1000 - 720
  // - 5 = 275.
  client.SetResizeBehavior(rbFixedSideB);
  client.GetSide(1)->setMinimumWidth(275);

  // The left side holds a nested vertical collapsible splitter with Files above Preview.
  auto *left = new TCollapsibleSplitterPanel(client.GetSide(0));
  auto *leftLayout = new QVBoxLayout(client.GetSide(0));
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(left);
  left->SetSplitterOrientation(soVertical);
  left->SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  const char *captions[] = {"Files", "Preview"};
  for (int i = 0; i < 2; ++i) {
    TCollapsibleSplitterPanelSide *side = left->GetSide(i);
    side->SetCaption(captions[i]);
    side->SetCaptionBorderSpacingLeft(10);
    side->SetCaptionBorderSpacingRight(10);
    side->SetCaptionBorderSpacingTop(10);
    side->SetCaptionBorderSpacingBottom(7);
  }
  auto *list = new QListWidget;
  list->addItems({"report.pdf", "holiday.jpg", "song.mp3", "notes.txt"});
  Fill(left->GetSide(0)->GetTab(), list);
  auto *preview = new QPlainTextEdit("Name\tSize\nreport.pdf\t12 KB\nholiday.jpg\t2 MB");
  Fill(left->GetSide(1)->GetTab(), preview);
  left->GetSide(0)->GetTab()->setMinimumSize(150, 120);
  left->GetSide(1)->GetTab()->setMinimumSize(50, 70);

  auto *right = new QVBoxLayout(client.GetSide(1));
  right->setContentsMargins(0, 0, 0, 0);
  auto *include = new TCollapsiblePanel;
  include->SetCaption("Include");
  include->SetCaptionBorderSpacingLeft(5);
  include->SetCaptionBorderSpacingRight(10);
  include->SetCaptionBorderSpacingTop(10);
  include->SetCaptionBorderSpacingBottom(5);
  // Each right-hand section has auto size on, and the trailing stretch below takes any height they
  // leave.
  include->SetAutoSize(true);
  Fill(include->GetTab(), new QLabel("Files and folders"));
  auto *storage = new TCollapsiblePanel;
  storage->SetCaption("Storage format");
  storage->SetCaptionBorderSpacingLeft(5);
  storage->SetCaptionBorderSpacingRight(10);
  storage->SetCaptionBorderSpacingTop(5);
  storage->SetCaptionBorderSpacingBottom(2);
  storage->SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  storage->SetAutoSize(true);
  auto *formats = new QComboBox;
  formats->addItems({"Text file (TXT)", "CSV"});
  Fill(storage->GetTab(), formats);
  auto *check = new TCheckPanel;
  check->SetCaption("Open the file after its creation");
  check->SetCaptionBorderSpacingLeft(5);
  check->SetCaptionBorderSpacingRight(10);
  check->SetCaptionBorderSpacingTop(5);
  check->SetAutoSize(true);
  Fill(check->GetTab(), new QLabel("Options of the opened file"));
  check->SetChecked(true);
  right->addWidget(include);
  right->addWidget(storage);
  right->addWidget(check);
  right->addStretch(1);

  // Positions are set after showing and processing events, so both splitters have their laid-out
  // sizes.
  client.show();
  QApplication::processEvents();
  client.SetSplitterPosition(720);
  left->SetSplitterPosition(375);
  testutil::SaveScreenshot(client, "panels_main_window");
  EXPECT_TRUE(left->Bar()->isVisible());
  EXPECT_EQ(client.GetSide(1)->width(), 1000 - 720 - 5);

  // Closing Preview hides the inner bar and docks Preview's header at the bottom edge of the inner
  // splitter.
  left->GetSide(1)->SetOpen(false);
  testutil::SaveScreenshot(client, "panels_main_window_preview_collapsed");
  EXPECT_FALSE(left->Bar()->isVisible());
  EXPECT_EQ(left->GetSide(1)->geometry().bottom(), left->height() - 1);
}

TEST(PanelsScreenshot, HorizontalCollapsibleSplitterWithOneSideClosedStacks) {
  TCollapsibleSplitterPanel panel;
  panel.resize(500, 300);
  panel.SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  const char *captions[] = {"Left side", "Right side"};
  for (int i = 0; i < 2; ++i) {
    TCollapsibleSplitterPanelSide *side = panel.GetSide(i);
    side->SetCaption(captions[i]);
    side->SetCaptionBorderSpacingLeft(8);
    side->SetCaptionBorderSpacingRight(8);
    side->SetCaptionBorderSpacingTop(6);
    side->SetCaptionBorderSpacingBottom(4);
    Fill(side->GetTab(), new QPlainTextEdit(QString("Content of the ") + captions[i]));
  }
  panel.show();
  QApplication::processEvents();
  // Closing one side of a horizontal splitter makes it report the vertical orientation, stacking
  // the closed header with the open side.
  panel.GetSide(0)->SetOpen(false);
  EXPECT_EQ(panel.SplitterOrientation(), soVertical);
  testutil::SaveScreenshot(panel, "panels_horizontal_one_closed");
}

TEST(PanelsScreenshot, ExpandablePanelWithPlusButton) {
  QWidget host;
  host.resize(220, 140);
  auto *layout = new QVBoxLayout(&host);
  auto *panel = new TExpandablePanel;
  panel->SetShowButtonPlus(true);
  auto *inner = new QVBoxLayout(panel);
  // The 12-pixel bottom margin keeps the memo out of the plus corner, so its bottom row sits at
  // panel height - 1 - 12.
  inner->setContentsMargins(0, 0, 0, 12);
  auto *memo = new QPlainTextEdit("A memo inside an expandable panel");
  inner->addWidget(memo);
  layout->addWidget(panel);
  const QImage shot = Shot(host, "panels_expandable");
  ASSERT_FALSE(shot.isNull());
  // The memo keeps clear of the corner, so the plus box shows in full there.
  EXPECT_EQ(memo->geometry().bottom(), panel->height() - 13);
  // The panel's geometry is in host coordinates, and the checks read the host screenshot at those
  // points.
  const QRect box = panel->geometry();
  const QColor grey(112, 112, 112);
  // The five points are the box's four corners and its centre; the point 10 in from the corner
  // lies outside the 10 x 10 box.
  for (const QPoint &at : {box.bottomRight(), box.bottomRight() - QPoint(9, 9), box.bottomRight() - QPoint(4, 4),
                           box.bottomRight() - QPoint(0, 9), box.bottomRight() - QPoint(9, 0)})
    EXPECT_EQ(shot.pixelColor(at), grey) << at.x() << "," << at.y();
  EXPECT_NE(shot.pixelColor(box.bottomRight() - QPoint(10, 10)), grey);
}

TEST(PanelsScreenshot, ColumnLabelWithTitleAndFormattedCell) {
  QWidget host;
  host.resize(420, 110);
  auto *layout = new QVBoxLayout(&host);
  auto *label = new TColumnLabel;
  label->SetFormattingEnabled(true);
  // The title row is skipped in column sizing, leaving three columns from the header row; the
  // formatted size cell is in the third line.
  label->SetCaption(
      "#CLS#A title line that runs across all three columns\r\n"
      "Name\tSize\tModified\r\n"
      "report.pdf\t\\b\\cC00000 12 KB\t2024-05-01\r\n"
      "holiday.jpg\t2 MB\t2023-08-14");
  layout->addWidget(label);
  layout->addStretch(1);
  const QImage shot = Shot(host, "panels_column_label");
  ASSERT_FALSE(shot.isNull());
  const QRect area = label->geometry();
  const int line = QFontMetrics(label->font()).height();
  // Four caption lines give four font lines of height, the title included.
  EXPECT_EQ(area.height(), 4 * line);
  const TIntArray starts = label->ColumnStarts();
  ASSERT_EQ(starts.size(), 3u);
  // The red "12 KB" stands in the size column of the third line, nowhere else.
  const QRect red =
      BoundsOf(shot, area, [](const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; });
  ASSERT_FALSE(red.isEmpty());
  EXPECT_GE(red.top(), area.top() + 2 * line);
  EXPECT_LT(red.bottom(), area.top() + 3 * line);
  EXPECT_GE(red.left(), area.left() + starts[1]);
  EXPECT_LT(red.right(), area.left() + starts[2]);
  // The title runs on past the start of the third column.
  const QRect title = BoundsOf(shot, QRect(area.left(), area.top(), area.width(), line),
                               [](const QColor &c) { return c.lightness() < 100; });
  EXPECT_GT(title.right(), area.left() + starts[2]);
}
