// Image check box, column label, splitter panels and the collapsible,
// check and expandable panels as widgets.
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/ColumnLabel.h"
#include "controls/ImageCheckBox.h"
#include "controls/OBLTextMeasurerQt.h"
#include "controls/SplitterPanel.h"
#include "qt_test_util.h"

#include <QAction>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// A pixel counts as dark when its grey level is under 64, which separates the drawn arrow from the
// white host background.
bool IsDark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }

// The dark pixels of one row as [first, last], or {-1, -1}.
std::pair<int, int> DarkRun(const QImage &image, int y) {
  // Only the leftmost and rightmost dark pixels are kept, so the pair does not show whether the
  // run between them is solid.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (IsDark(image, x, y)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

QImage Grab(QWidget &widget) {
  // Converted to RGB32 so every grab is read in one fixed pixel format.
  QImage image = widget.grab().toImage();
  return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ImageCheckBox, UncheckedArrowIsRowsOf11To1FromX7Y10Down) {
  QWidget host;
  // A filled white background keeps every pixel outside the arrow above the dark threshold.
  host.setAutoFillBackground(true);
  host.setPalette(QPalette(Qt::white));
  host.resize(25, 25);
  TImageCheckBox box(&host);
  EXPECT_EQ(box.size(), QSize(25, 25));
  EXPECT_EQ(box.IconSize(), 11);
  EXPECT_EQ(box.sizeHint(), QSize(13, 13));
  const QImage image = Grab(host);
  // Row i starts at x 7 + i and spans lengths[i] pixels: row 2, at y 12, covers x 9 to 15, and row
  // 5, at y 15, is the single pixel x 12.
  const int lengths[] = {11, 9, 7, 5, 3, 1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(DarkRun(image, 10 + i), std::make_pair(7 + i, 7 + i + lengths[i] - 1)) << "row " << i;
  }
  // Rows 9 and 16 must hold no dark pixel, so the arrow is exactly these six rows.
  EXPECT_EQ(DarkRun(image, 9).first, -1);
  EXPECT_EQ(DarkRun(image, 16).first, -1);

  box.SetChecked(true); // points up: the long line at y 10 + 5 = 15
  const QImage up = Grab(host);
  // Checking mirrors the arrow vertically: the same runs are expected counting upward from y 15.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(DarkRun(up, 15 - i), std::make_pair(7 + i, 7 + i + lengths[i] - 1));
}

TEST(ImageCheckBox, LeftClickTogglesOnceOtherButtonsDoNothing) {
  TImageCheckBox box;
  int changes = 0;
  box.OnChange = [&](TImageCheckBox *) { ++changes; };
  // Right and middle clicks must neither toggle the state nor fire OnChange.
  QTest::mouseClick(&box, Qt::RightButton);
  QTest::mouseClick(&box, Qt::MiddleButton);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(changes, 0);
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(changes, 1);
  // Setting the state it already has fires no further change.
  box.SetChecked(true);
  EXPECT_EQ(changes, 1);
}

TEST(ColumnLabel, SkippedTitleDoesNotWidenItsColumnAndLosesItsMarker) {
  TColumnLabel label;
  EXPECT_EQ(label.sizeHint().height(), 21);
  // Rows split on CR LF and cells on tabs; the #CLS# prefix marks the cell as skipped and is
  // removed from its text.
  label.SetCaption("Name\tSize\r\n#CLS#A very long title that runs across the columns");
  ASSERT_EQ(label.Cells().Cells.size(), 2u);
  EXPECT_EQ(label.Cells().Cells[1][0], "A very long title that runs across the columns");
  EXPECT_TRUE(label.Cells().Skip[1][0]);
  EXPECT_FALSE(label.Cells().Skip[0][0]);
  const TQtTextMeasurer measurer(label.font());
  const TIntArray starts = label.ColumnStarts();
  ASSERT_EQ(starts.size(), 2u);
  // The skipped title does not widen the first column, so column 1 starts at the measured width of
  // Name plus 20.
  EXPECT_EQ(starts[1], measurer.TextWidth("Name") + 20);
  EXPECT_EQ(label.sizeHint().height(), 2 * QFontMetrics(label.font()).height());
  label.SetFixedColumnWidth(100);
  // A fixed column width replaces the measured one, putting the second column at 100.
  EXPECT_EQ(label.ColumnStarts()[1], 100);
}

TEST(ColumnLabel, FormatCodesGiveBoldAndColour) {
  // The codes must be followed by a blank before the text; the backslash-b code gives bold and the
  // backslash-c code takes six hex digits for red, green and blue.
  const TColumnLabelCellFormat format = ParseColumnLabelCell("\\b\\cFF8000 word");
  EXPECT_EQ(format.Text, "word");
  EXPECT_TRUE(format.Bold);
  EXPECT_EQ(format.Color, 0x0080FFu); // red in the lowest byte
  // Hex digits that do not parse leave the colour at 0.
  const TColumnLabelCellFormat bad = ParseColumnLabelCell("\\cXYZ123 word");
  EXPECT_EQ(bad.Color, 0u);
  EXPECT_EQ(ParseColumnLabelCell("\\bword").Text, "\\bword"); // no blank: unchanged

  // Drawn: the coloured word shows orange pixels only with formatting on.
  auto orangePixels = [](TColumnLabel &label) {
    const QImage image = Grab(label);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c(image.pixel(x, y));
        // Orange here means strong red, middling green and little blue, so black text and a white
        // background do not match.
        if (c.red() > 200 && c.green() > 60 && c.green() < 200 && c.blue() < 60) ++count;
      }
    return count;
  };
  TColumnLabel label;
  label.resize(200, 30);
  label.SetCaption("\\b\\cFF8000 word");
  // Before formatting is enabled the codes are not drawn as colour, so no orange pixels are
  // expected.
  EXPECT_EQ(orangePixels(label), 0);
  label.SetFormattingEnabled(true);
  EXPECT_GT(orangePixels(label), 5);
}

TEST(SplitterPanel, WidgetAppliesTheModelAndRefusesAThirdSide) {
  TSplitterPanel panel;
  panel.resize(1000, 600);
  panel.show();
  // Processing events after show lets the panel lay out at 1000 by 600 before the proportion is
  // set.
  QApplication::processEvents();
  // Returns true once shown; side A is expected at 248, and the proportion int 2505 matches (248 +
  // 2.5) / 1000 scaled by 10000, half of the 5-pixel bar added.
  EXPECT_TRUE(panel.SetSplitterProportion(0.25));
  EXPECT_EQ(panel.GetSide(0)->width(), 248);
  EXPECT_EQ(panel.Bar()->geometry(), QRect(248, 0, 5, 600));
  EXPECT_EQ(panel.GetSide(1)->geometry(), QRect(253, 0, 747, 600));
  EXPECT_EQ(panel.GetSplitterProportionAsInt(), 2505);

  // A third side created with the panel as parent stays hidden and is not counted as a side, so
  // GetSide(2) is null and the bar keeps its place.
  auto *third = new TSplitterPanelSide(&panel);
  EXPECT_FALSE(third->isVisible());
  EXPECT_NE(panel.GetSide(0), third);
  EXPECT_NE(panel.GetSide(1), third);
  EXPECT_EQ(panel.GetSide(2), nullptr);
  EXPECT_EQ(panel.Bar()->geometry(), QRect(248, 0, 5, 600));

  // With side B fixed, widening by 100 pixels leaves B at 747 and gives the growth to A, 248 to
  // 348.
  panel.SetResizeBehavior(rbFixedSideB);
  panel.resize(1100, 600);
  QApplication::processEvents();
  EXPECT_EQ(panel.GetSide(0)->width(), 348);
  EXPECT_EQ(panel.GetSide(1)->width(), 747);
}

TEST(SplitterPanel, DraggingTheBarMovesSideAAndTheProportion) {
  TSplitterPanel panel;
  panel.SetSplitterOrientation(soVertical);
  panel.resize(400, 1000);
  panel.show();
  QApplication::processEvents();
  panel.SetSplitterPosition(500);
  ASSERT_EQ(panel.GetSide(0)->height(), 500);
  QTest::mousePress(panel.Bar(), Qt::LeftButton, {}, QPoint(10, 2));
  // Built by hand so the move carries the held left button in its buttons state; it moves the bar
  // 200 pixels up, taking side A from 500 to 300.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 2 - 200), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(panel.Bar(), &move);
  QTest::mouseRelease(panel.Bar(), Qt::LeftButton, {}, QPoint(10, 2));
  EXPECT_EQ(panel.GetSide(0)->height(), 300);
  EXPECT_EQ(panel.GetSplitterProportionAsInt(), 3025); // (2.5 + 300) / 1000
}

namespace {

// Vertical two-side collapsible splitter with captions, caption spacing, minimum tab sizes and a
// menu action tied to each side.
struct FilesPreview {
  TCollapsibleSplitterPanel panel;
  QAction filesItem{QStringLiteral("Files")};
  QAction previewItem{QStringLiteral("Preview")};
  FilesPreview() {
    panel.SetSplitterOrientation(soVertical);
    panel.SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
    const char *captions[] = {"Files", "Preview"};
    for (int i = 0; i < 2; ++i) {
      TCollapsibleSplitterPanelSide *side = panel.GetSide(i);
      side->SetCaption(captions[i]);
      side->SetCaptionBorderSpacingLeft(10);
      side->SetCaptionBorderSpacingRight(10);
      side->SetCaptionBorderSpacingTop(10);
      side->SetCaptionBorderSpacingBottom(7);
    }
    panel.GetSide(0)->GetTab()->setMinimumSize(150, 120);
    panel.GetSide(1)->GetTab()->setMinimumSize(50, 70);
    panel.GetSide(0)->SetMenuItem(&filesItem);
    panel.GetSide(1)->SetMenuItem(&previewItem);
    panel.resize(700, 600);
  }
};

} // namespace

TEST(CollapsibleSplitterPanel, AnyButtonOnHeaderOrCaptionTogglesAndMenuFollows) {
  FilesPreview host;
  host.panel.show();
  QApplication::processEvents();
  TCollapsibleSplitterPanelSide *preview = host.panel.GetSide(1);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    // Each pass presses the caption and then the header once; the first press must flip the open
    // state and the second restore it, for each mouse button.
    const bool before = preview->Open();
    QTest::mousePress(preview->CaptionLabel(), button);
    EXPECT_NE(preview->Open(), before) << int(button);
    QTest::mousePress(preview->Header(), button, {}, QPoint(preview->Header()->width() / 2, 3));
    EXPECT_EQ(preview->Open(), before) << int(button);
  }
  // Triggering the action closes Preview; the actions' checked states follow their sides' open
  // states, and the bar hides while only one side is open.
  host.previewItem.trigger();
  EXPECT_FALSE(preview->Open());
  EXPECT_FALSE(host.previewItem.isChecked());
  EXPECT_TRUE(host.filesItem.isChecked());
  EXPECT_FALSE(host.panel.Bar()->isVisible());
  // Docked at the bottom: header only.
  EXPECT_EQ(preview->geometry().bottom(), host.panel.height() - 1);
  EXPECT_EQ(preview->height(), preview->Header()->sizeHint().height());
  QTest::mouseClick(preview->Arrow(), Qt::LeftButton);
  EXPECT_TRUE(preview->Open());
  EXPECT_TRUE(host.panel.Bar()->isVisible());
}

TEST(CollapsibleSplitterPanel, OrientationTurnsLiveWithoutNewWidgets) {
  TCollapsibleSplitterPanel panel;
  panel.SetOpenSideOnCollapsingOtherSide(false);
  panel.resize(800, 400);
  panel.show();
  QApplication::processEvents();
  TCollapsibleSplitterPanelSide *a = panel.GetSide(0);
  // With side B closed the panel reports the vertical orientation and side A, still the same
  // widget, takes the full 800 width.
  panel.GetSide(1)->SetOpen(false);
  EXPECT_EQ(panel.SplitterOrientation(), soVertical);
  EXPECT_EQ(panel.GetSide(0), a);
  EXPECT_EQ(a->width(), 800);
  // Closing A too switches back to horizontal, and the 800 width splits into two 400-pixel halves
  // with B starting at x 400.
  panel.GetSide(0)->SetOpen(false);
  EXPECT_EQ(panel.SplitterOrientation(), soHorizontal);
  EXPECT_EQ(a->width(), 400);
  EXPECT_EQ(panel.GetSide(1)->x(), 400);
}

TEST(CollapsiblePanel, ShrinkRuleOpenAsIntAndEvents) {
  TCollapsiblePanel panel;
  QAction item(QStringLiteral("Storage"));
  panel.SetMenuItem(&item);
  panel.SetCaptionBorderSpacingBottom(2);
  // With the shrink rule, closing drops the header's bottom margin to 0 and opening brings back
  // the set spacing.
  panel.SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  int changes = 0;
  panel.OnChange = [&](QWidget *) { ++changes; };
  auto bottom = [&] { return panel.Header()->layout()->contentsMargins().bottom(); };
  EXPECT_EQ(bottom(), 2);
  // Already open, so no change event fires.
  panel.SetOpen(true);
  EXPECT_EQ(changes, 0);
  // 0 closes: one change, the menu item unchecked and the tab hidden.
  panel.SetOpenAsInt(0);
  EXPECT_EQ(bottom(), 0);
  EXPECT_FALSE(item.isChecked());
  EXPECT_EQ(panel.GetOpen(), 0);
  EXPECT_TRUE(panel.GetTab()->isHidden());
  panel.SetCaptionBorderSpacingBottom(4); // applies at once although closed
  EXPECT_EQ(bottom(), 4);
  panel.SetOpenAsInt(1);
  EXPECT_EQ(bottom(), 4);
  // A value of 7 also closes; the three changes are the close by 0, the open by 1 and the close by
  // 7.
  panel.SetOpenAsInt(7);
  EXPECT_EQ(panel.GetOpen(), 0);
  EXPECT_EQ(changes, 3);

  // Without the shrink rule the closed header keeps its bottom margin of 2.
  TCollapsiblePanel keep;
  keep.SetCaptionBorderSpacingBottom(2);
  keep.SetOpen(false);
  EXPECT_EQ(keep.Header()->layout()->contentsMargins().bottom(), 2);
}

TEST(CheckPanel, TickingAClosedSectionOpensItAndFiresTwice) {
  TCheckPanel panel;
  panel.SetOpen(false);
  int changes = 0;
  panel.OnChange = [&](QWidget *) { ++changes; };
  // Ticking while closed fires once for the check and once for opening.
  panel.CheckBox()->click();
  EXPECT_TRUE(panel.Checked());
  EXPECT_TRUE(panel.Open());
  EXPECT_EQ(changes, 2);
  changes = 0;
  panel.CheckBox()->click(); // clearing closes
  EXPECT_FALSE(panel.Open());
  EXPECT_EQ(changes, 2);
  changes = 0;
  // Opening from closed fires one change; with the check below that makes two.
  panel.SetOpen(true);
  panel.SetChecked(true); // already open: once for the check
  EXPECT_EQ(changes, 2);
  // A press in the header 30 pixels from its right edge closes the panel without touching the
  // check.
  QTest::mousePress(panel.Header(), Qt::LeftButton, {}, QPoint(panel.Header()->width() - 30, 2));
  EXPECT_FALSE(panel.Open());
  EXPECT_TRUE(panel.Checked());
  QTest::mouseClick(panel.Arrow(), Qt::LeftButton);
  EXPECT_TRUE(panel.Open());
  EXPECT_TRUE(panel.Checked());
}

TEST(ExpandablePanel, GripFollowsTheMouseAndThePlusCornerNeverResizes) {
  TExpandablePanel panel;
  panel.resize(150, 150);
  panel.SetShowButtonPlus(true);
  int plus = 0;
  panel.OnButtonPlusClick = [&](TExpandablePanel *) { ++plus; };
  // Hit zone 12 x 12.
  EXPECT_TRUE(panel.InButtonPlus(QPoint(139, 139)));
  // x 138 lies just outside the zone, so this point is not in the button even at y 145.
  EXPECT_FALSE(panel.InButtonPlus(QPoint(138, 145)));
  // A press inside the plus zone fires the click once and starts no resize.
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(145, 145));
  EXPECT_EQ(plus, 1);
  EXPECT_FALSE(panel.Resizing());
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(145, 145));

  // A press near the bottom edge but outside the plus zone starts the grip resize.
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(50, 145));
  EXPECT_TRUE(panel.Resizing());
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 182), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&panel, &move);
  // The height grows by the mouse travel: 150 + (182 - 145) = 187.
  EXPECT_EQ(panel.height(), 187);
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(50, 182));
  EXPECT_FALSE(panel.Resizing());

  // A zero bottom resize area removes the grip zone, even on the last pixel row.
  panel.SetResizeAreaBottom(0);
  EXPECT_FALSE(panel.InGripZone(QPoint(50, panel.height() - 1)));

  // The drawn box: 10 x 10 in grey 112 at the corner.
  panel.resize(150, 150);
  QImage image(150, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  panel.render(&image);
  // Pixels 140 and 149 bound the box on both axes, while 139, just outside, must not be grey.
  EXPECT_EQ(QColor(image.pixel(140, 140)), QColor(112, 112, 112));
  EXPECT_EQ(QColor(image.pixel(149, 149)), QColor(112, 112, 112));
  EXPECT_EQ(QColor(image.pixel(144, 144)), QColor(112, 112, 112)); // plus centre
  EXPECT_NE(QColor(image.pixel(139, 139)), QColor(112, 112, 112));
}

TEST(SplitterPanel, ProportionBeforeTheFirstShowBecomesTheFixedSize) {
  TSplitterPanel panel;
  panel.SetResizeBehavior(rbFixedSideA);
  EXPECT_FALSE(panel.SetSplitterProportion(0.3)); // no window yet: kept for later
  panel.resize(1005, 400);
  panel.show();
  QApplication::processEvents();
  EXPECT_EQ(panel.GetSide(0)->width(), 300); // round((1005 - 5) x 0.3)
  panel.resize(1205, 400);
  QApplication::processEvents();
  // Side A is fixed, so widening by 200 leaves it at 300.
  EXPECT_EQ(panel.GetSide(0)->width(), 300);
}

TEST(CollapsibleHeaders, RightToLeftPutsTheArrowLeftAndTheCaptionRight) {
  TCollapsibleSplitterPanel splitter;
  splitter.resize(400, 300);
  TCollapsiblePanel section;
  section.resize(300, 100);
  TCheckPanel check;
  check.resize(300, 100);
  struct Header {
    QWidget *widget;
    QWidget *caption;
    QWidget *arrow;
  };
  const Header headers[] = {
      {&splitter, splitter.GetSide(0)->CaptionLabel(), splitter.GetSide(0)->Arrow()},
      {&section, section.CaptionLabel(), section.Arrow()},
      {&check, check.CheckBox(), check.Arrow()},
  };
  // Each host is shown alone, checked left to right and then right to left, and hidden again
  // before the next.
  for (const Header &h : headers) {
    h.widget->show();
    QApplication::processEvents();
    // Left to right the caption is expected left of the arrow; switching the direction must swap
    // them.
    EXPECT_LT(h.caption->x(), h.arrow->x());
    h.widget->setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_GT(h.caption->x(), h.arrow->x());
    h.widget->hide();
  }
}
