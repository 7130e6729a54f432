// The mark-up layout with a fixed-width fake canvas, and the panel's links.
#include "controls/HTMLPanel.h"
#include "controls/MarkupLayout.h"

#include "base/OBLUnicode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <string>
#include <vector>

using namespace ombrix;

namespace {

// 10 pixels per code point (12 in bold), lines of 16; records what is drawn.
class TFakeCanvas final : public TMarkupCanvas {
public:
  struct Drawn {
    int x, y;
    std::string text;
    uint32_t style;
    TColor color;
  };
  std::vector<Drawn> drawn;
  uint32_t style = 0;
  TColor color = kMarkupDefaultColor;
  int widthCalls = 0;

  void SetFont(uint32_t s, TColor c) override {
    style = s;
    color = c;
  }
  int32_t TextWidth(std::string_view text) override {
    ++widthCalls;
    return static_cast<int32_t>(UTF8Length(text)) * ((style & msBold) ? 12 : 10);
  }
  int32_t TextHeight() override { return 16; }
  void DrawText(int32_t x, int32_t y, std::string_view text) override {
    drawn.push_back({x, y, std::string(text), style, color});
  }
  bool DrawPicture(std::string_view name, int32_t, int32_t, int32_t &w, int32_t &h) override {
    if (name != "logo") return false;
    w = 40;
    h = 30;
    return true;
  }
};

std::vector<TFakeCanvas::Drawn> Render(const std::string &markup, int width = 250,
                                       TMarkupLayout *layout = nullptr) {
  TMarkupLayout own;
  TMarkupLayout &l = layout != nullptr ? *layout : own;
  l.Settings.Width = width;
  TFakeCanvas canvas;
  l.Render(markup, canvas, true);
  return canvas.drawn;
}

std::string Texts(const std::vector<TFakeCanvas::Drawn> &drawn) {
  std::string out;
  for (const auto &d : drawn) out += "[" + d.text + "]@" + std::to_string(d.x) + "," + std::to_string(d.y);
  return out;
}

} // namespace

TEST(MarkupLayout, TagsAndFlowTable) {
  struct Case {
    const char *markup;
    int width;
    const char *expected;
  };
  const Case cases[] = {
      {"Hello <b>World</b>", 250, "[Hello ]@0,0[World]@60,0"},
      {"<b>one</b> <i>two</i>", 250, "[one]@0,0[two]@36,0"}, // lone blank dropped
      {"<col=GG0000>x", 250, "[x]@0,0"},                    // nothing drawn for the tag
      {"<col=FF00>x", 250, "[<col=FF00>]@0,0[x]@100,0"},    // other length: literal
      {"</a>x", 250, "[</a>]@0,0[x]@40,0"},
      {"a<br>b<p>c<p2>d", 250, "[a]@0,0[b]@0,16[c]@0,42[d]@0,68"},
      {"<setx=50>x", 250, "[x]@50,0"},
      {"<sety=7><movex=3><movey=2>x", 250, "[x]@3,9"},
      {"<setx=>x", 250, "[<setx=>]@0,0[x]@70,0"}, // shorter than its minimum
      {"<setx=abc>x", 250, "[x]@0,0"},            // not a number: nothing
      // Numbers in the platform's integer syntax: "$" and "0x" hexadecimal,
      // "&" octal, "%" binary, signs before the prefix.
      {"<setx=$1F>x", 250, "[x]@31,0"},
      {"<setx=0x10><movex=-$8><sety=&17><movey=%11>x", 250, "[x]@8,18"},
      {"<setx=$>x<setx=$1G>y<setx= 0x>z", 250, "[x]@0,0[y]@10,0[z]@20,0"}, // no number: nothing
      {"<setstartx=$A>a<br>b", 250, "[a]@10,0[b]@10,16"},
      {"<setendx=$DC>aa bb", 250, "[aa]@0,0[bb]@0,16"}, // 250 - 220 = 30 left
      {"<setendx=$DX>aa bb", 250, "[aa bb]@0,0"},
      {"<remx><remy><movex=30>a<setremx>b", 250, "[a]@30,0[b]@0,0"},
      {"aaaa bbbb cccc", 100, "[aaaa]@0,0[bbbb cccc]@0,16"}, // the second blank does not fit
      {"abcdefghijklmn", 100, "[abcdefghi]@0,0[jklmn]@0,16"}, // broken where it stops fitting
      {"<column=0>ab cd<b>ef</b>", 250, "[ab cd]@0,0[ef]@0,16"},
      {"word <img=logo>next", 250, "[word ]@0,0[next]@90,14"},
      {"unterminated <b attempt", 250, "[unterminated ]@0,0[<b attempt]@130,0"},
  };
  for (const Case &c : cases) EXPECT_EQ(Texts(Render(c.markup, c.width)), c.expected) << c.markup;
}

TEST(MarkupLayout, StylesAndColours) {
  const auto drawn = Render("Hello <b>World</b> <col=FF0000>red</col><col=F80>o<a=x.org/a>l</a>n");
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_EQ(drawn[0].style, 0u);
  EXPECT_EQ(drawn[1].style, uint32_t(msBold));
  EXPECT_EQ(drawn[2].color, 0x0000FFu);               // red in the lowest byte
  EXPECT_EQ(drawn[3].color, 0x0088FFu);               // F80 doubled: FF 88 00
  EXPECT_EQ(drawn[4].color, kMarkupDefaultLinkColor); // link in blue
  EXPECT_EQ(drawn[5].color, 0x0088FFu);
  // The saved colour comes back after the link.
  const auto after = Render("<col=F80><a=x.org/a>l</a>n");
  EXPECT_EQ(after.back().color, 0x0088FFu);
}

TEST(MarkupLayout, ContentHeightAndPaddings) {
  TMarkupLayout layout;
  layout.Settings.Padding = 5;
  layout.Settings.PaddingTop = 2;
  layout.Settings.PaddingBottom = 4;
  layout.Settings.StartY = 3;
  layout.Settings.LineHeight = 1;
  TFakeCanvas canvas;
  layout.Render("", canvas, false);
  EXPECT_EQ(layout.ContentHeight(), 5 + 2 + 3 + 17 + 5 + 4);

  layout.Settings.Padding = 5;
  layout.Settings.PaddingLeft = 3;
  const auto drawn = Render("<setstartx=20>a<br>b", 250, &layout);
  EXPECT_EQ(drawn[0].x, 28);
  EXPECT_EQ(drawn[1].x, 28);
}

TEST(MarkupLayout, LinksAndHintsAreRegions) {
  TMarkupLayout layout;
  Render("go <a=link:7>here</a> and <hint=Tip>there</hint>", 250, &layout);
  ASSERT_EQ(layout.Links().size(), 1u);
  const TMarkupRegion &link = layout.Links()[0];
  EXPECT_EQ(link.Text, "link:7");
  EXPECT_EQ(link.Left, 30);
  EXPECT_EQ(link.Right, 70);
  EXPECT_EQ(link.Top, 0);
  EXPECT_EQ(link.Bottom, 16);
  ASSERT_EQ(layout.Hints().size(), 1u);
  EXPECT_EQ(layout.Hints()[0].Text, "Tip");
  EXPECT_EQ(layout.Hints()[0].Left, 120);
  EXPECT_TRUE(layout.ShowHint());

  // A wrapped link covers its last line only.
  Render("<a=x.org/y>aaaa bbbb cccc</a>", 100, &layout);
  ASSERT_EQ(layout.Links().size(), 1u);
  EXPECT_EQ(layout.Links()[0].Top, 16);
  EXPECT_EQ(layout.Links()[0].Left, 0);
  EXPECT_EQ(layout.Links()[0].Right, 90);
}

TEST(MarkupLayout, StyleCarriesOverBetweenPaintingsNotMeasurings) {
  TMarkupLayout layout;
  Render("<b>bold left on", 250, &layout);
  const auto next = Render("plain?", 250, &layout);
  EXPECT_EQ(next[0].style, uint32_t(msBold));
  TFakeCanvas measuring;
  layout.Render("x", measuring, false);
  EXPECT_EQ(measuring.style, 0u);
}

TEST(MarkupLayout, WrappingMeasuresLogarithmicallyWithTheSameResult) {
  TMarkupLayout layout;
  layout.Settings.Width = 500;
  TFakeCanvas canvas;
  const std::string word(3000, 'x');
  layout.Render(word, canvas, true);
  ASSERT_GE(canvas.drawn.size(), 60u);
  EXPECT_EQ(canvas.drawn[0].text.size(), 49u); // 49 x 10 < 500
  EXPECT_LT(canvas.widthCalls, 62 * 16);        // not one per code point
}

TEST(MarkupLayout, WideCharactersAndInvalidBytesBreakSafely) {
  // Code points above 10000 allow a break before them.
  const auto cjk = Render("ab\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97", 45);
  ASSERT_FALSE(cjk.empty());
  EXPECT_EQ(cjk[0].text, "ab\xe6\xbc\xa2");
  // Invalid UTF-8 ends the fitting scan; the rendering ends.
  const auto bad = Render(std::string("abcdef\xff\xfeghijkl"), 40);
  EXPECT_FALSE(bad.empty());
}

TEST(MarkupLinks, AddressesTable) {
  struct Case {
    const char *target;
    const char *address;
  };
  const Case cases[] = {
      {"link:7", "link:7"},
      {"http://www.a.org", "http://www.a.org"},
      {"https://www.a.org", "https://www.a.org"},
      {"https://host/x", "https://host/x"}, // a web or mail scheme stays unchanged
      {"HTTP://host/x", "HTTP://host/x"},
      {"mailto:a@b.org", "mailto:a@b.org"},
      {"MailTo:a@b.org", "MailTo:a@b.org"},
      // Any other scheme is not opened at all.
      {"ftp://host/x", ""},
      {"file:///home/a/run.desktop", ""},
      {"FILE:///etc/passwd", ""},
      {"file:/etc/passwd", ""},
      {"smb://server/share", ""},
      {"javascript:alert(1)", ""},
      {"http:/no-slashes", ""},
      {"a.org:8080/p", "http://www.a.org:8080/p"}, // a port, not a scheme
      {"www.a.org", "http://www.a.org"},
      {"es.a.org", "http://es.a.org"},
      {"a.org/page", "http://www.a.org/page"},
  };
  for (const Case &c : cases) EXPECT_EQ(MarkupLinkAddress(c.target), c.address) << c.target;
  int32_t n = 0;
  EXPECT_TRUE(MarkupLinkNumber("link: 7 ", n));
  EXPECT_EQ(n, 7);
  EXPECT_FALSE(MarkupLinkNumber("link:x", n));
  EXPECT_EQ(MarkupAddressWithAppendix("http://www.Example.org/a", "?ref=1", "EXAMPLE"),
            "http://www.Example.org/a?ref=1");
  EXPECT_EQ(MarkupAddressWithAppendix("http://www.other.org/a", "?ref=1", "example"), "http://www.other.org/a");
}

TEST(MarkupLinks, CreateLinksAndLineBreaks) {
  EXPECT_EQ(MarkupCreateLinks("one\r\ntwo", true, false), "one<p>two");
  EXPECT_EQ(MarkupCreateLinks("see example.com/page. Then", false, true),
            "see <a=example.com/page>example.com/page</a>. Then");
  EXPECT_EQ(MarkupCreateLinks("see example.com/page.", false, true),
            "see <a=example.com/page>example.com/page</a>.");
  EXPECT_EQ(MarkupCreateLinks("see example.com/page", false, true),
            "see <a=example.com/page>example.com/page</a>");
  EXPECT_EQ(MarkupCreateLinks("see example.com here", false, true), "see example.com here");
  EXPECT_EQ(MarkupCreateLinks("example.com/page first", false, true), "example.com/page first");
}

// The 6 x 4 fixture bitmap is magenta with a black 2 x 2 square at (2, 1);
// the test program holds it as the bitmap resource "magenta_frame.bmp" and
// as the plain picture "markup_pictures/magenta_frame.bmp".
TEST(HTMLPanel, BitmapResourcesLeaveOutTheirTransparentColour) {
  const QColor background(Qt::white), magenta(255, 0, 255), black(Qt::black);
  struct Case {
    const char *markup;
    TColor transparent;
    QColor corner; // the magenta pixel at (0, 0) as shown
  };
  const Case cases[] = {
      {"<img=magenta_frame.bmp>", 0xFF00FF, background},
      {"<img=magenta_frame.bmp>", kMarkupNoColor, magenta},
      {"<img=magenta_frame.bmp>", 0x00FF00, magenta},                     // another colour: all shown
      {"<img=markup_pictures/magenta_frame.bmp>", 0xFF00FF, magenta},      // a plain picture is drawn as it is
  };
  for (const Case &c : cases) {
    THTMLPanel panel;
    panel.resize(30, 20);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, background);
    panel.setPalette(palette);
    panel.setAutoFillBackground(true);
    panel.TransparentColorBitmapRes = c.transparent;
    panel.SetHTML(c.markup);
    const QImage shot = panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), c.corner) << c.markup << " " << c.transparent;
    EXPECT_EQ(shot.pixelColor(5, 3), c.corner) << c.markup;
    EXPECT_EQ(shot.pixelColor(2, 1), black) << c.markup;
    EXPECT_EQ(shot.pixelColor(3, 2), black) << c.markup;
    EXPECT_EQ(shot.pixelColor(6, 0), background) << c.markup; // beside the picture
  }
  // Picture numbers take the integer syntax of the tags; the panel's own
  // pictures are never made transparent.
  QPixmap red(3, 3), blue(3, 3);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  THTMLPanel panel;
  panel.resize(30, 20);
  panel.Pictures = {{"r", red}, {"b", blue}};
  panel.TransparentColorBitmapRes = 0xFF0000; // blue
  for (const char *markup : {"<img=$1>", "<img=0x1>", "<img=b>"}) {
    panel.SetHTML(markup);
    EXPECT_EQ(panel.grab().toImage().pixelColor(1, 1), QColor(Qt::blue)) << markup;
  }
}

TEST(HTMLPanel, ClicksReportLinkNumbersAndOpenOthers) {
  THTMLPanel panel;
  panel.resize(400, 60);
  std::vector<std::string> opened;
  std::vector<int> ids;
  panel.OpenUrl = [&](const std::string &address) { opened.push_back(address); };
  panel.OnLinkClick = [&](THTMLPanel *, int id) { ids.push_back(id); };
  // Link numbers in the integer forms the tags read; "$1G" is none.
  panel.SetHTML("<a=link:7>seven</a> <a=link:x>bad</a> <a=https://host/x>web</a> <a=a.org/p>plain</a> "
                "<a=file:///tmp/x.desktop>file</a> <a=link:$1F>hex</a> <a=link: 0x20 >hex</a> <a=link:-%101>bin</a> "
                "<a=link:$1G>bad</a>");
  panel.MeasureHeight(400);
  const auto &links = panel.Layout().Links();
  ASSERT_EQ(links.size(), 9u);
  for (const TMarkupRegion &link : links) panel.ClickAt(QPoint(link.Left + 1, link.Top + 1));
  EXPECT_EQ(ids, (std::vector<int>{7, 31, 32, -5}));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://host/x", "http://www.a.org/p"}));

  // Paragraphs from line breaks: two lines L + ParagraphHeight apart.
  THTMLPanel breaks;
  breaks.AutoCreateLineBreaks = true;
  breaks.SetHTML("one\r\ntwo");
  EXPECT_EQ(breaks.HTML(), "one<p>two");
  const int line = QFontMetrics(breaks.font()).height();
  EXPECT_EQ(breaks.MeasureHeight(300), line + 10 + line);
}
