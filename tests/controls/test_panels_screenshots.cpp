// Screenshots of the panels: a main-window-like layout, a stacked
// collapsible splitter, an expandable panel and a column label.
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/ColumnLabel.h"
#include "controls/SplitterPanel.h"
#include "qt_test_util.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

void Fill(QWidget *page, QWidget *content) {
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(content);
}

} // namespace

TEST(PanelsScreenshot, MainWindowLikeHostThenPreviewCollapsed) {
  TSplitterPanel client;
  client.resize(1000, 600);
  client.SetResizeBehavior(rbFixedSideB);
  client.GetSide(1)->setMinimumWidth(275);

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

  client.show();
  QApplication::processEvents();
  client.SetSplitterPosition(720);
  left->SetSplitterPosition(375);
  testutil::SaveScreenshot(client, "panels_main_window");
  EXPECT_TRUE(left->Bar()->isVisible());
  EXPECT_EQ(client.GetSide(1)->width(), 1000 - 720 - 5);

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
  inner->setContentsMargins(0, 0, 0, 12);
  inner->addWidget(new QPlainTextEdit("A memo inside an expandable panel"));
  layout->addWidget(panel);
  testutil::SaveScreenshot(host, "panels_expandable");
}

TEST(PanelsScreenshot, ColumnLabelWithTitleAndFormattedCell) {
  QWidget host;
  host.resize(420, 110);
  auto *layout = new QVBoxLayout(&host);
  auto *label = new TColumnLabel;
  label->SetFormattingEnabled(true);
  label->SetCaption(
      "#CLS#A title line that runs across all three columns\r\n"
      "Name\tSize\tModified\r\n"
      "report.pdf\t\\b\\cC00000 12 KB\t2024-05-01\r\n"
      "holiday.jpg\t2 MB\t2023-08-14");
  layout->addWidget(label);
  layout->addStretch(1);
  testutil::SaveScreenshot(host, "panels_column_label");
}
