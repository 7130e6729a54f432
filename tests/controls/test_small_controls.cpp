// Raw panel, padding button, style splitter and the wrapping check box and
// radio button.
#include "controls/MultiLineButtons.h"
#include "controls/OBLTextMeasurerQt.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/StyleSplitter.h"
#include "qt_test_util.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ombrix;

// An empty string measures 0, and the UTF-8 word is compared against QString::fromUtf8, so the
// measurer has to decode its std::string input as UTF-8 rather than measure it byte by byte; the
// height is the font's line height.
TEST(TextMeasurerQt, MeasuresUtf8LikeTheFontMetrics) {
  QFont font;
  const TQtTextMeasurer measurer(font);
  const QFontMetrics metrics(font);
  EXPECT_EQ(measurer.TextWidth(""), 0);
  EXPECT_EQ(measurer.TextWidth("Wg"), metrics.horizontalAdvance(QStringLiteral("Wg")));
  EXPECT_EQ(measurer.TextWidth("Größe"), metrics.horizontalAdvance(QString::fromUtf8("Größe")));
  EXPECT_EQ(measurer.TextHeight(), metrics.height());
}

// TextWidthInFont has to use the font it is given: the 30-point bold result matches that font's
// own metrics and is wider than the default font's width for the same text, and an empty string
// measures 0 in any font.
TEST(TextMeasurerQt, TextWidthInFontMeasuresInThatFont) {
  QFont big;
  big.setPointSize(30);
  big.setBold(true);
  const std::string text = "Größe Wg";
  EXPECT_EQ(TextWidthInFont(big, text), QFontMetrics(big).horizontalAdvance(QString::fromStdString(text)));
  EXPECT_GT(TextWidthInFont(big, text), TextWidthInFont(QFont(), text));
  EXPECT_EQ(TextWidthInFont(big, ""), 0);
}

// A fresh panel is 100 x 100 and takes no focus; OnClick fires on the press of each of the three
// mouse buttons and passes the panel itself as the sender.
TEST(RawPanel, EveryButtonClicksOnceAtThePressAndNeverAtTheRelease) {
  TRawPanel panel;
  EXPECT_EQ(panel.size(), QSize(100, 100));
  EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
  int clicks = 0;
  TRawPanel *sender = nullptr;
  panel.OnClick = [&](TRawPanel *s) {
    ++clicks;
    sender = s;
  };
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    const int before = clicks;
    QTest::mousePress(&panel, button, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, before + 1) << int(button);
    QTest::mouseRelease(&panel, button, {}, QPoint(10, 10));
    // Checked again after the release, so a handler that fired on both press and release would
    // reach before + 2 and fail here.
    EXPECT_EQ(clicks, before + 1) << int(button);
  }
  EXPECT_EQ(sender, &panel);
}

// sizeHint is the caption advance plus twice each padding, so 12 adds 24 to the width and 3 adds 6
// to the height. Raising the vertical padding from 3 to 7 adds 2 x 4 = 8, and the setter also
// resizes the button to the new hint.
TEST(PaddingButton, PreferredSizeIsCaptionPlusPadding) {
  TPaddingButton button(QStringLiteral("Add files"));
  EXPECT_EQ(button.PaddingHorizontal(), 12);
  EXPECT_EQ(button.PaddingVertical(), 3);
  const QFontMetrics metrics(button.font());
  EXPECT_EQ(button.sizeHint(), QSize(metrics.horizontalAdvance(QStringLiteral("Add files")) + 24,
                                     metrics.height() + 6));
  const int before = button.sizeHint().height();
  button.SetPaddingVertical(7);
  EXPECT_EQ(button.sizeHint().height(), before + 8);
  EXPECT_EQ(button.size(), button.sizeHint());
}

// Setters given the value already held (3 and 12 are the defaults) leave a hand-set 10 x 10 size
// alone; only a real change, 12 to 2, resizes the button to its sizeHint.
TEST(PaddingButton, SettingTheSameValueDoesNotResize) {
  TPaddingButton button(QStringLiteral("Filter"));
  button.resize(10, 10);
  button.SetPaddingVertical(3);
  button.SetPaddingHorizontal(12);
  EXPECT_EQ(button.size(), QSize(10, 10));
  button.SetPaddingHorizontal(2);
  EXPECT_EQ(button.size(), button.sizeHint());
}

namespace {

// Pixels of the splitter bar drawn in the dark (button shadow) colour.
QList<QPoint> DarkPixels(TStyleSplitterStyle style, Qt::Orientation orientation, QSize size) {
  // A handle width of 6 and two child widgets give one bar, handle 1, between them.
  TStyleSplitterHost host(orientation);
  QPalette palette = host.palette();
  // A pure white background and a pure black Dark colour let the exact colour test below count
  // only the pixels painted in the Dark colour.
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::Dark, Qt::black);
  host.setPalette(palette);
  host.setHandleWidth(6);
  host.addWidget(new QWidget);
  host.addWidget(new QWidget);
  host.SetHandleStyle(style);
  auto *bar = qobject_cast<TStyleSplitter *>(host.handle(1));
  EXPECT_NE(bar, nullptr);
  // A failed cast is reported above and yields an empty list instead of dereferencing null.
  if (!bar) return {};
  host.resize(orientation == Qt::Horizontal ? QSize(200, size.height()) : QSize(size.width(), 200));
  host.show();
  QApplication::processEvents();
  // Resized after the layout pass, so the bar has exactly the size that the expected coordinates
  // are computed for.
  bar->resize(size);
  const QImage image = bar->grab().toImage();
  QList<QPoint> dark;
  // The scan runs row by row, so the points come ordered by y and then x, which is the order the
  // expected lists are written in.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(Qt::black)) dark.append(QPoint(x, y));
  return dark;
}

} // namespace

TEST(StyleSplitter, PaintsEachStyle) {
  // A vertical bar (side-by-side widgets) 6 x 100, a horizontal one 100 x 6.
  EXPECT_TRUE(DarkPixels(ssStyleNone, Qt::Horizontal, {6, 100}).isEmpty());

  // On a 6 x 100 bar the five dots sit in column 3, half the thickness. They are three pixels
  // apart and centred on 50, half the length, which gives 44 to 56; the horizontal bar has x and y
  // swapped.
  const QList<QPoint> verticalDots = DarkPixels(ssStyleDots, Qt::Horizontal, {6, 100});
  EXPECT_EQ(verticalDots, (QList<QPoint>{{3, 44}, {3, 47}, {3, 50}, {3, 53}, {3, 56}}));
  const QList<QPoint> horizontalDots = DarkPixels(ssStyleDots, Qt::Vertical, {100, 6});
  EXPECT_EQ(horizontalDots, (QList<QPoint>{{44, 3}, {47, 3}, {50, 3}, {53, 3}, {56, 3}}));

  // The line crosses the whole thickness, so it has exactly 6 dark pixels, all at offset 45 along
  // the 100-pixel bar.
  const QList<QPoint> line = DarkPixels(ssStyleOrthLine, Qt::Horizontal, {6, 100});
  ASSERT_EQ(line.size(), 6);
  for (const QPoint &p : line) EXPECT_EQ(p.y(), 45);
  const QList<QPoint> across = DarkPixels(ssStyleOrthLine, Qt::Vertical, {100, 6});
  ASSERT_EQ(across.size(), 6);
  for (const QPoint &p : across) EXPECT_EQ(p.x(), 45);
  // A bar of 45 pixels or less has no room for the line.
  EXPECT_TRUE(DarkPixels(ssStyleOrthLine, Qt::Horizontal, {6, 45}).isEmpty());
}

// A CRLF pair reads back as one blank, like a lone LF or CR, not as two; the check box and the
// radio button both behave this way.
TEST(CheckBoxML, LineBreaksInTheCaptionReadBackAsOneBlank) {
  struct Case {
    const char *caption;
    const char *expected;
  } cases[] = {
      {"two\r\nwords", "two words"},
      {"two\nwords", "two words"},
      {"two\rwords", "two words"},
      {"one line", "one line"},
  };
  for (const auto &c : cases) {
    TCheckBoxML box(c.caption);
    EXPECT_EQ(box.Caption(), c.expected) << c.caption;
    TRadioButtonML radio(c.caption);
    EXPECT_EQ(radio.Caption(), c.expected) << c.caption;
  }
}

// With wrapping off, the caption is stored verbatim with the CRLF included. The control reports no
// height-for-width, and its height at 80 equals that of a one-line box at 400.
TEST(CheckBoxML, WithoutWordWrapTheCaptionStaysAndHasOneLine) {
  TCheckBoxML box;
  box.SetWordWrap(false);
  box.SetCaption("two\r\nwords and a rather long tail that would wrap in a narrow column");
  EXPECT_EQ(box.Caption(), "two\r\nwords and a rather long tail that would wrap in a narrow column");
  EXPECT_FALSE(box.hasHeightForWidth());
  EXPECT_EQ(box.CaptionLines(80).size(), 1u);
  TCheckBoxML single("x");
  EXPECT_EQ(box.heightForWidth(80), single.heightForWidth(400));
  // Switching it on again rewrites the caption once.
  box.SetWordWrap(true);
  EXPECT_EQ(box.Caption(), "two words and a rather long tail that would wrap in a narrow column");
}

TEST(CheckBoxML, WrapsGreedilyIntoANarrowColumn) {
  QWidget column;
  // At 200 pixels wide, the long caption below has to wrap to at least three lines.
  column.setFixedWidth(200);
  auto *layout = new QVBoxLayout(&column);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *box = new TCheckBoxML(
      "Open the output file with its default program once it has been written to the chosen folder");
  layout->addWidget(box);
  layout->addStretch();
  column.resize(200, 400);
  column.show();
  QApplication::processEvents();

  const TStrArray lines = box->CaptionLines(box->width());
  EXPECT_GE(lines.size(), 3u);
  const TQtTextMeasurer measurer(box->fontMetrics());
  // The room for text is the box width less what the one-line sizeHint spends beside the caption,
  // taken here as the sizeHint width minus the caption width minus 2.
  const int available = box->width() - (box->sizeHint().width() - measurer.TextWidth(box->Caption()) - 2);
  std::string joined;
  for (const auto &line : lines) {
    EXPECT_LE(measurer.TextWidth(line), available) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  // Joining the lines with single blanks gives the caption back, so breaks fall only at blanks and
  // no word is dropped.
  EXPECT_EQ(joined, box->Caption());
  // The height is exactly lines x line height, so the layout applied heightForWidth.
  EXPECT_EQ(box->height(), int(lines.size()) * box->fontMetrics().height());

  // A caption that fits keeps the one-line height.
  TCheckBoxML shortBox("Short");
  EXPECT_EQ(shortBox.heightForWidth(200), shortBox.heightForWidth(2000));
}

TEST(CheckBoxML, AWordWiderThanTheColumnStandsAloneOnItsLine) {
  const std::string word(60, 'm');
  TCheckBoxML box("a " + word + " b");
  // The 60-letter word is never split, even though it is wider than 120; the words beside it each
  // get their own line.
  EXPECT_EQ(box.CaptionLines(120), (TStrArray{"a", word, "b"}));
  // Outside a layout the control takes the height its lines need.
  box.show();
  // A height of 5 is too small; the box grows back to the three lines it needs.
  box.resize(120, 5);
  QApplication::processEvents();
  EXPECT_EQ(box.height(), 3 * box.fontMetrics().height());
}

// Space toggles the check box both ways, and radio exclusivity spans only siblings under the same
// parent.
TEST(CheckBoxML, SpaceTogglesAndRadioButtonsAreExclusiveWithinTheirParent) {
  QWidget parent;
  auto *box = new TCheckBoxML("Check", &parent);
  auto *first = new TRadioButtonML("First", &parent);
  auto *second = new TRadioButtonML("Second", &parent);
  QWidget other;
  auto *elsewhere = new TRadioButtonML("Elsewhere", &other);
  parent.show();
  other.show();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(box->isChecked());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(box->isChecked());

  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, first->height() / 2));
  elsewhere->setChecked(true);
  // Checking a radio button under another parent leaves first checked.
  EXPECT_TRUE(first->isChecked());
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(first->isChecked());
  EXPECT_TRUE(elsewhere->isChecked());
}

// Lays out one wrapped check box, three radio buttons and two padded buttons side by side and
// saves an image, then checks the wrapping and the padding in that layout.
TEST(SmallControls, Screenshot) {
  QWidget window;
  auto *row = new QHBoxLayout(&window);
  auto *column = new QWidget;
  column->setFixedWidth(200);
  auto *left = new QVBoxLayout(column);
  left->setContentsMargins(0, 0, 0, 0);
  auto *box = new TCheckBoxML(
      "Open the output file with its default program after it was created");
  box->setChecked(true);
  left->addWidget(box);
  left->addStretch();
  row->addWidget(column, 0, Qt::AlignTop);

  auto *radios = new QWidget;
  auto *middle = new QVBoxLayout(radios);
  middle->setContentsMargins(0, 0, 0, 0);
  auto *radio = new TRadioButtonML("Sort by name");
  radio->setChecked(true);
  middle->addWidget(radio);
  middle->addWidget(new TRadioButtonML("Sort by size, largest first, then by name"));
  middle->addWidget(new TRadioButtonML("Keep the order"));
  middle->addStretch();
  radios->setFixedWidth(180);
  row->addWidget(radios, 0, Qt::AlignTop);

  auto *buttons = new QVBoxLayout;
  auto *add = new TPaddingButton(QStringLiteral("Add Files"));
  add->SetPaddingVertical(4);
  auto *filter = new TPaddingButton(QStringLiteral("Filter"));
  filter->SetPaddingVertical(2);
  buttons->addWidget(add);
  buttons->addWidget(filter);
  buttons->addStretch();
  row->addLayout(buttons);
  window.resize(560, 140);
  testutil::SaveScreenshot(window, "small_controls");
  // The 200-wide column wraps this caption to three lines.
  EXPECT_EQ(box->CaptionLines(box->width()).size(), 3u);
  // Vertical padding counts above and below, so 2 x (4 - 2) = 4 pixels.
  EXPECT_EQ(add->height() - filter->height(), 4);
}

// The indicator is found as the columns at mid-height that differ from the top-middle pixel. It
// has to start within 5 pixels of the left edge, or end within 5 pixels of the right edge when
// mirrored.
TEST(CheckBoxML, RightToLeftPutsTheIndicatorOnTheRight) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    TCheckBoxML box("Mirrored caption");
    box.setLayoutDirection(direction);
    box.setChecked(true);
    box.resize(300, box.heightForWidth(300));
    const QImage image = box.grab().toImage();
    // Where the indicator is drawn: the columns that differ from the background.
    const QColor background = image.pixelColor(image.width() / 2, 0);
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, image.height() / 2) != background) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    ASSERT_GE(last, 0);
    if (direction == Qt::LeftToRight)
      EXPECT_LT(first, 5);
    else
      EXPECT_GT(last, image.width() - 5);
  }
}
