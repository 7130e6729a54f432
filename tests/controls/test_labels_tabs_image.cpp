// Multi label, tabbed label, tab panel and stretch image.
#include "controls/MultiLabel.h"
#include "controls/OBLTextMeasurerQt.h"
#include "controls/StretchImage.h"
#include "controls/TabbedLabel.h"
#include "qt_test_util.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// 10 pixels per byte.
class TTenPixels final : public TTextMeasurer {
public:
  // Each byte is 10 pixels wide, so every width below is a character count times 10.
  int32_t TextWidth(std::string_view text) const override { return static_cast<int32_t>(text.size()) * 10; }
};

// 10 pixels per byte, 12 in bold.
class TTwelvePixels final : public TTextMeasurer {
public:
  // Each byte is 12 pixels wide; it is passed as the bold measurer to TabbedLabelGeometry.
  int32_t TextWidth(std::string_view text) const override { return static_cast<int32_t>(text.size()) * 12; }
};

} // namespace

TEST(MultiLabel, ShorteningRulesTable) {
  const TTenPixels m;
  struct Case {
    const char *left;
    TMultiLabelWordWrapType leftType;
    const char *center;
    const char *right;
    TMultiLabelWordWrapType rightType;
    int width;
    const char *eLeft, *eCenter, *eRight;
  };
  // In the dots case the 140 pixels hold 14 characters, 11 of the text plus three dots. With a
  // 100-pixel right side in 120 the room is 10, so only the dots remain. HideOthers empties the
  // other captions only when everything does not fit together: 200 + 10 + 40 exceeds 240 and 230 +
  // 10 + 40 exceeds 250, while 40 + 10 + 40 fits in 250.
  const Case cases[] = {
      // Unshortened, overlapping.
      {"aaaaaaaaaa", mwtNone, "", "bbbbbbbbbb", mwtNone, 150, "aaaaaaaaaa", "", "bbbbbbbbbb"},
      // Room 200 - 50 - 10 = 140: 14 characters of the 20 with dots.
      {"aaaaaaaaaaaaaaaaaaaa", mwtDotsRight, "", "right", mwtNone, 200, "aaaaaaaaaaa...", "", "right"},
      // Room 10 or less: only dots.
      {"aaaaaaaaaaaaaaaaaaaa", mwtDotsRight, "", "rrrrrrrrrr", mwtNone, 120, "...", "", "rrrrrrrrrr"},
      // Hiding the others.
      {"aaaaaaaaaaaaaaaaaaaa", mwtDotsRightAndHideOthers, "c", "rrrr", mwtNone, 240, "aaaaaaaaaaaaaaaaaaaa", "",
       ""},
      {"llll", mwtNone, "c", "rrrrrrrrrrrrrrrrrrrrrrr", mwtDotsRightAndHideOthers, 250, "", "",
       "rrrrrrrrrrrrrrrrrrrrrrr"},
      // Fits: nothing hidden.
      {"llll", mwtDotsRightAndHideOthers, "c", "rrrr", mwtNone, 250, "llll", "c", "rrrr"},
  };
  for (const Case &c : cases) {
    const TMultiLabelTexts t = MultiLabelTexts(c.left, c.leftType, c.center, c.right, c.rightType, c.width, m);
    EXPECT_EQ(t.Left, c.eLeft) << c.left << "|" << c.right;
    EXPECT_EQ(t.Center, c.eCenter) << c.left << "|" << c.right;
    EXPECT_EQ(t.Right, c.eRight) << c.left << "|" << c.right;
  }
  // Width 100: "rr" is placed at 100 - 20 = 80 and "ccc" is centred at (100 - 30) / 2 = 35.
  const TMultiLabelTexts placed = MultiLabelTexts("l", mwtNone, "ccc", "rr", mwtNone, 100, m);
  EXPECT_EQ(placed.RightX, 80);
  EXPECT_EQ(placed.CenterX, 35);
}

TEST(MultiLabel, FileNamesShortenInTheMiddle) {
  const TTenPixels m;
  const std::string path = "/home/user/documents/projects/2024/report.pdf";
  // Room 300 - 20 - 10 = 270: 27 characters.
  const TMultiLabelTexts t = MultiLabelTexts(path, mwtMinimizeFileName, "", "rr", mwtNone, 300, m);
  // The first folder and the trailing ones that fit are kept around the dots: 25 characters, 250
  // pixels, within the 270.
  EXPECT_EQ(t.Left, "/home/.../2024/report.pdf");
  // Backslashes separate folders as well, and the drive part stays in front of the dots.
  EXPECT_EQ(MinimizeFileName("C:\\a\\b\\c\\file.txt", 130, m), "C:\\...\\file.txt");
  // Still too wide after every folder is gone: the middle gives way.
  const std::string narrow = MultiLabelTexts(path, mwtMinimizeFileName, "", "rr", mwtNone, 160, m).Left;
  // Room 160 - 20 - 10 = 130: the result fits, holds the dots and still begins with the path's
  // first two characters.
  EXPECT_LE(m.TextWidth(narrow), 130);
  EXPECT_NE(narrow.find("..."), std::string::npos);
  EXPECT_EQ(narrow.substr(0, 2), "/h");
}

TEST(MultiLabel, RightToLeftSwapsTheSideCaptions) {
  TMultiLabel label;
  label.resize(300, 25);
  EXPECT_EQ(label.CaptionLeft(), "Left");
  EXPECT_EQ(label.CaptionCenter(), "Center");
  label.setLayoutDirection(Qt::RightToLeft);
  // Under right-to-left layout Texts puts the left caption on the right and the right caption on
  // the left.
  const TMultiLabelTexts t = label.Texts();
  EXPECT_EQ(t.Left, "Right");
  EXPECT_EQ(t.Right, "Left");
  // The height hint is exactly one line of the label's font.
  EXPECT_EQ(label.sizeHint().height(), QFontMetrics(label.font()).height());
}

TEST(TabbedLabel, GeometryWithSpacingAndCaption) {
  const TTenPixels normal;
  const TTwelvePixels bold;
  TTabbedLabelOptions o;
  o.Tabs = {"A", "B", "C"};
  o.TabIndex = 1;
  // Tab 1 is selected and so measured bold. Without a caption the first text starts at 0; each
  // later text starts 15 after the previous edge, and each tab ends 15 after its normal-width
  // text: A 0 + 10 + 15 = 25, B 25 + 15 + 10 + 15 = 65. B's 12 bold pixels start one pixel before
  // 40, at 39.
  TTabbedLabelGeometry g = TabbedLabelGeometry(o, normal, bold);
  EXPECT_EQ(g.TextX, (TIntArray{0, 39, 80})); // B bold, centred on its normal text
  EXPECT_EQ(g.Edges, (TIntArray{25, 65, 105}));
  EXPECT_EQ(g.TabsStartX, 0);
  o.Caption = "Cap";
  o.TabStartPosition = 5;
  g = TabbedLabelGeometry(o, normal, bold);
  // The caption is measured bold, 3 x 12 = 36, after TabStartPosition 5; with a caption the first
  // text also gets the 15-pixel lead.
  EXPECT_EQ(g.TabsStartX, 5 + 36);
  EXPECT_EQ(g.TextX[0], 5 + 36 + 15);
  o.Caption.clear();
  o.FixedTabWidth = 100;
  g = TabbedLabelGeometry(o, normal, bold);
  // A fixed width of 100 puts an edge every 100 pixels and centres each text in its tab: (100 -
  // 10) / 2 = 45.
  EXPECT_EQ(g.Edges, (TIntArray{100, 200, 300}));
  EXPECT_EQ(g.TextX[0], 45);
}

TEST(TabbedLabel, ClicksSelectAndReportEvenTheSelectedTab) {
  TTabbedLabel label;
  label.SetTabs({"Alpha", "Beta", "Gamma"});
  EXPECT_EQ(label.TabIndex(), 0);
  std::vector<int> clicks;
  label.OnTabClick = [&](TTabbedLabel *, int tab) { clicks.push_back(tab); };
  const TTabbedLabelGeometry g = label.Geometry();
  // Two pixels before edge 1 lies in tab 1; the right and the left button both select it and
  // report it, the second time although it is already selected.
  QTest::mousePress(&label, Qt::RightButton, {}, QPoint(g.Edges[1] - 2, 5));
  QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(g.Edges[1] - 2, 5));
  EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
  EXPECT_EQ(label.TabIndex(), 1);
  // Points past the last edge, or before TabsStartX once a caption is set, hit no tab.
  EXPECT_EQ(label.TabAtX(g.Edges[2] + 1), -1);
  label.SetCaption("Options");
  EXPECT_EQ(label.TabAtX(label.Geometry().TabsStartX - 1), -1);
  // Setting text at index 5 of three tabs pads with empty tabs up to six; a negative index changes
  // nothing.
  label.SetTabText(5, "F");
  EXPECT_EQ(label.TabCount(), 6);
  EXPECT_EQ(label.Tabs()[4], "");
  label.SetTabText(-1, "x");
  EXPECT_EQ(label.TabCount(), 6);
  const QFontMetrics metrics(label.font());
  // The height hint is one and a half font lines, rounded down by the integer division.
  EXPECT_EQ(label.sizeHint().height(), metrics.height() * 3 / 2);
}

TEST(TabbedLabel, SeparatorsStandAfterAllButTheLastTab) {
  TTabbedLabel label;
  label.resize(300, 25);
  label.SetTabs({"A", "B", "C"});
  label.SetTabBorderColor(QColor(255, 0, 0));
  QImage image(300, 25, QImage::Format_RGB32);
  image.fill(Qt::white);
  label.render(&image);
  const TTabbedLabelGeometry g = label.Geometry();
  // Sampled at mid height, separator lines in the border colour stand on the first two edges and
  // not on the last.
  EXPECT_EQ(QColor(image.pixel(g.Edges[0], 12)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(g.Edges[1], 12)), QColor(255, 0, 0));
  EXPECT_NE(QColor(image.pixel(g.Edges[2], 12)), QColor(255, 0, 0));
}

TEST(TabPanel, PagesNamesSelectionAndEvents) {
  TTabPanel panel;
  std::vector<int> changes;
  panel.OnTabChange = [&](TTabPanel *, int index) { changes.push_back(index); };
  // The first tab added is selected at once and reports 0 through OnTabChange.
  TTabPanelTab *first = panel.AddTab("Files");
  EXPECT_EQ(panel.TabIndex(), 0);
  EXPECT_EQ(changes, std::vector<int>{0});
  panel.AddTab("Folders");
  // An unnamed tab is called "Tab" followed by its 1-based number.
  TTabPanelTab *third = panel.AddTab();
  EXPECT_EQ(third->Caption(), "Tab3");
  EXPECT_EQ(third->Index(), 2);
  EXPECT_EQ(panel.Strip()->Tabs(), (TStrArray{"Files", "Folders", "Tab3"}));
  panel.resize(300, 150);
  panel.show();
  // Only the selected page is visible.
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(third->isVisible());
  // Clicking the selected tab changes nothing.
  QTest::mousePress(panel.Strip(), Qt::LeftButton, {}, QPoint(panel.Strip()->Geometry().Edges[0] - 2, 5));
  EXPECT_EQ(changes, std::vector<int>{0});
  // Index 3 is beyond the three tabs and is ignored; -1 then hides every page and reports no
  // change.
  panel.SetTabIndex(3);
  EXPECT_EQ(panel.TabIndex(), 0);
  panel.SetTabIndex(-1);
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(changes, std::vector<int>{0});
  // A control on a hidden page that is to be shown selects its page.
  auto *edit = new QLineEdit(third);
  // ShowControl finds the page holding the control, selects it, shows it and reports index 2.
  panel.ShowControl(edit);
  EXPECT_EQ(panel.TabIndex(), 2);
  EXPECT_TRUE(third->isVisible());
  EXPECT_EQ(changes, (std::vector<int>{0, 2}));
  third->SetCaption("Renamed");
  // Renaming a page updates its caption in the strip as well.
  EXPECT_EQ(panel.Strip()->Tabs()[2], "Renamed");
}

namespace {

// 100 x 40: a horizontal gradient in red, the last column green, the last
// row blue, the bottom-right pixel yellow.
QImage Banner() {
  // Red is 2 x and blue 3 y, so the inner pixels differ from one another and from the green column
  // and the blue row that the extensions copy.
  QImage image(100, 40, QImage::Format_ARGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) image.setPixelColor(x, y, QColor(x * 2, 0, y * 3));
  for (int y = 0; y < 40; ++y) image.setPixelColor(99, y, QColor(0, 200, y));
  for (int x = 0; x < 100; ++x) image.setPixelColor(x, 39, QColor(x, 0, 250));
  image.setPixelColor(99, 39, QColor(255, 255, 0));
  return image;
}

} // namespace

TEST(StretchImage, EdgesAndCornerExtendPixelByPixel) {
  const QImage banner = Banner();
  // Top-left in 300 x 60: columns 100 to 299 repeat column 99 row by row, rows 40 to 59 repeat row
  // 39, and the area beyond both takes the yellow corner pixel.
  const QImage out = StretchImageRender(banner, 300, 60, ohLeft, ovTop, Qt::white);
  for (int y = 0; y < 40; ++y)
    for (int x : {100, 200, 299}) ASSERT_EQ(out.pixelColor(x, y), banner.pixelColor(99, y)) << x << "," << y;
  for (int y : {40, 59})
    for (int x = 0; x < 100; ++x) ASSERT_EQ(out.pixelColor(x, y), banner.pixelColor(x, 39)) << x << "," << y;
  EXPECT_EQ(out.pixelColor(250, 50), QColor(255, 255, 0));
  EXPECT_EQ(out.pixelColor(10, 10), banner.pixelColor(10, 10));

  // Larger than the control: clipped, nothing extended.
  const QImage clipped = StretchImageRender(banner, 50, 20, ohLeft, ovTop, Qt::white);
  EXPECT_EQ(clipped.pixelColor(49, 19), banner.pixelColor(49, 19));

  // Centred with an odd difference: starts at (W - pw) div 2, the odd
  // column goes to the right.
  const QImage centred = StretchImageRender(banner, 103, 40, ohCenter, ovTop, Qt::white);
  EXPECT_EQ(centred.pixelColor(1, 5), banner.pixelColor(0, 5));
  EXPECT_EQ(centred.pixelColor(0, 5), banner.pixelColor(0, 5)); // left extension
  EXPECT_EQ(centred.pixelColor(100, 5), banner.pixelColor(99, 5));
  EXPECT_EQ(centred.pixelColor(101, 5), banner.pixelColor(99, 5));
  EXPECT_EQ(centred.pixelColor(102, 5), banner.pixelColor(99, 5));
  EXPECT_EQ(centred.pixelColor(2, 5), banner.pixelColor(1, 5));

  // Corners in all four places.
  const QImage middle = StretchImageRender(banner, 120, 60, ohCenter, ovMiddle, Qt::white);
  EXPECT_EQ(middle.pixelColor(0, 0), banner.pixelColor(0, 0));
  EXPECT_EQ(middle.pixelColor(119, 0), banner.pixelColor(99, 0));
  EXPECT_EQ(middle.pixelColor(0, 59), banner.pixelColor(0, 39));
  EXPECT_EQ(middle.pixelColor(119, 59), banner.pixelColor(99, 39));
}

TEST(StretchImage, WidgetPaintsExtensionsAndBordersOnlyWithAPicture) {
  TStretchImage image;
  image.resize(300, 60);
  image.DrawBorderBottom = true;
  image.BorderColor = QColor(0, 0, 255);
  QImage empty(300, 60, QImage::Format_RGB32);
  empty.fill(Qt::white);
  image.render(&empty);
  // Without a picture nothing is painted, not even the bottom border.
  EXPECT_NE(empty.pixelColor(10, 59), QColor(0, 0, 255)); // no picture: no border either
  image.SetPicture(Banner());
  EXPECT_EQ(image.OriginalImageWidth(), 100);
  QImage drawn(300, 60, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  image.render(&drawn);
  // With a picture the widget paints the same right extension as StretchImageRender and the bottom
  // border on the last row.
  EXPECT_EQ(drawn.pixelColor(200, 10), Banner().pixelColor(99, 10));
  EXPECT_EQ(drawn.pixelColor(10, 59), QColor(0, 0, 255));
}
