#include "readers/OBLDocDOM.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::HaveTool;
using testutil::RunCommand;

// The tree as a compact text: tag(children) with text nodes quoted and closing
// kinds marked: "/" self-closing, "!" never ended.
std::string Shape(const TDOMNode *n) {
  std::string out;
  for (const TDOMNode *c : n->Children()) {
    if (!out.empty()) out += ' ';
    if (c->NodeType() == dntText) {
      out += '"' + c->Text() + '"';
      continue;
    }
    out += c->TagName();
    if (c->ClosingType() == dncSelfClosing) out += '/';
    if (c->ClosingType() == dncNone) out += '!';
    if (!c->IsEmpty()) out += "(" + Shape(c) + ")";
  }
  return out;
}

} // namespace

TEST(DocDOM, ParsesAndRepairsMarkup) {
  struct Case {
    const char *text;
    const char *shape;
    const char *prolog;
  };
  const Case cases[] = {
      {"<p>a<br>b</p>", "p(\"a\" br!(\"b\"))", ""},
      {"<img src='x' />", "img/", ""},
      {"<p>x</P>y", "p(\"x\")", ""},
      {"<?xml version='1.0'?><!-- c --><root><a/></root>", "root(a/)", "<?xml version='1.0'?><!-- c -->"},
      {"<a><b><c>t</a>z<d>", "a(b!(c!(\"t\"))) \"z\" d", ""},
      {"</x><a></x>q</a>", "a(\"q\")", ""},
      {"<br/>", "br/", ""},
      {"x>y<a>b>c</a>", "\"x>y\" a(\"b>c\")", ""},
      {"<!-- only a comment -->", "", "<!-- only a comment -->"},
      {"<a>\n <b>t</b>\n</a>tail", "a(\"\n \" b(\"t\") \"\n\")", ""},
      {"<>< a>", "", ""},
  };
  for (const auto &c : cases) {
    TDocDOM dom;
    EXPECT_TRUE(dom.LoadFromString(c.text));
    EXPECT_EQ(Shape(dom.Document()), c.shape) << c.text;
    EXPECT_EQ(dom.Prolog(), c.prolog) << c.text;
  }
}

TEST(DocDOM, AttributesIdAndClasses) {
  TDocDOM dom;
  dom.LoadFromString("<div ID='main' class=' big  note ' data-x=\"1\" bare>t</div><x a=\"1\" \"2\">");
  TDOMNode *div = dom.GetElementByTag("div");
  ASSERT_NE(div, nullptr);
  EXPECT_EQ(div->ID(), "main");
  EXPECT_EQ(div->Classes(), (TStrArray{"big", "note"}));
  EXPECT_EQ(div->GetAttribute("id"), "main");
  EXPECT_EQ(div->GetAttributeAsInt("DATA-X", -1), 1);
  EXPECT_TRUE(div->HasClass(".NOTE"));
  div->SetCaseSensitive(true);
  EXPECT_FALSE(div->HasClass("NOTE"));
  EXPECT_EQ(div->GetAttribute("id"), "");
  div->SetID("other");
  EXPECT_EQ(div->GetAttribute("ID"), "other");
  TDOMNode *x = dom.GetElementByTag("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Attributes(), (TStrStrArray{{"a", "1"}, {"a", "2"}}));
}

TEST(DocDOM, SelectorMatching) {
  TDocDOM dom;
  dom.LoadFromString("<body><div id='top' class='big note'><p class='note'>1</p>text<span>2</span>"
                     "<meta property='schema:numberOfPages' content='12'/><a title='x'>y</a></div>"
                     "<ul><li>a</li><li>b</li></ul><div></div></body>");
  struct Case {
    const char *selector;
    const char *expectTagOrNull; // tag of QuerySelector's answer
    const char *expectText;      // its GetText(" ")
  };
  const Case cases[] = {
      {"p.note", "p", "1"},
      {".NOTE", "div", "1 text 2 y"},
      {"#TOP", "div", "1 text 2 y"},
      {"div > p", "p", "1"},
      {"body p", "p", "1"},
      {"p + span", "span", "2"},
      {"p ~ a", "a", "y"},
      {"meta[property=schema:numberOfPages]", "meta", ""},
      {"meta[content*=2]", "meta", ""},
      {"[title]", "a", "y"},
      {"meta[\tcontent*=2]", "meta", ""},
      {"meta[content*=]", nullptr, ""},
      {"meta[content=1]", nullptr, ""},
      {"a[\ttitle]", nullptr, ""},
      {"a[title~=x]", nullptr, ""},
      {"li", "li", "b"},
      {"li:first-child", "li", "b"},
      {"div:empty", "div", ""},
      {"span, li", "li", "b"},
      {"p ", nullptr, ""},
      {">p", nullptr, ""},
      {"div > + p", nullptr, ""},
      {"*", "", "1 text 2 y a b"},
      {"", nullptr, ""},
  };
  for (const auto &c : cases) {
    TDOMNode *n = dom.QuerySelector(c.selector);
    if (!c.expectTagOrNull) {
      EXPECT_EQ(n, nullptr) << c.selector;
      continue;
    }
    ASSERT_NE(n, nullptr) << c.selector;
    EXPECT_EQ(n->TagName(), c.expectTagOrNull) << c.selector;
    EXPECT_EQ(n->GetText(" "), c.expectText) << c.selector;
  }
  // ":empty" matches text nodes and childless elements; "div:empty" every div.
  TDOMNode *text = dom.GetElementByTag("p")->Parent()->Child(1);
  ASSERT_EQ(text->NodeType(), dntText);
  EXPECT_TRUE(text->MatchesSelector(":empty"));
  EXPECT_TRUE(dom.GetElementByTag("div")->MatchesSelector("div:empty"));
  dom.SetCaseSensitive(true);
  EXPECT_EQ(dom.QuerySelector(".NOTE"), nullptr);
  EXPECT_NE(dom.QuerySelector("#top"), nullptr);
}

TEST(DocDOM, TagQueriesAndText) {
  TDocDOM dom;
  dom.LoadFromString("<r><item>1</item><item>2</item><item><item>3</item></item>"
                     "<dc:title> A </dc:title><t><b>A</b></t><n> 42 </n><m>4x</m></r>");
  EXPECT_EQ(dom.GetElementByTag("item")->GetText(""), "1");
  EXPECT_EQ(dom.QuerySelector("item")->GetText(""), "3");
  TDOMNodeArray all;
  dom.GetElementsByTag(all, "item", true);
  EXPECT_EQ(all.size(), 4u);
  dom.GetElementsByTag(all, "item", false);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(dom.GetTagText("dc:title", true, "-"), "A");
  EXPECT_EQ(dom.GetTagText("dc:title", false, "-"), " A ");
  EXPECT_EQ(dom.GetTagText("t", true, "-"), "<b>A</b>");
  EXPECT_EQ(dom.GetTagText("missing", true, " d "), " d ");
  EXPECT_EQ(dom.GetTagTextAsInt("n", -1), 42);
  EXPECT_EQ(dom.GetTagTextAsInt("m", -1), -1);
  EXPECT_EQ(dom.GetTagTextAsInt("missing", -1), -1);
  EXPECT_EQ(dom.GetSelectorText("r > t", true, ""), "<b>A</b>");
  EXPECT_EQ(dom.GetSelectorAttribute("item", "x", true, "none"), "none");
}

TEST(DocDOM, OuterAndInnerHTML) {
  TDocDOM dom;
  dom.LoadFromString("<p class=\"c\" id='i'>a<br>b</p><img src='x' />");
  EXPECT_EQ(dom.Document()->OuterHTML(), "<p class=\"c\" id=\"i\">a<br>b</p><img src=\"x\"/>");
  EXPECT_EQ(dom.GetElementByTag("p")->InnerHTML(), "a<br>b");
  EXPECT_EQ(dom.GetElementByTag("br")->OuterHTML(), "<br>b");
}

TEST(DocDOM, HostileNestingDepth) {
  // 100,000 unclosed elements: parsing, every walk and freeing must not recurse.
  const int depth = 100000;
  std::string text;
  text.reserve(depth * 6 + depth * 7);
  for (int i = 0; i < depth; ++i) text += "<div>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</span>";
  text += "<q>";
  TDocDOM dom;
  dom.LoadFromString(text);
  EXPECT_EQ(dom.Document()->Count(), 1);
  EXPECT_EQ(dom.Document()->InnerHTML().size(), size_t(depth) * 11 + 1 + 3 + 4);
  EXPECT_EQ(dom.Document()->GetText("|"), "x");
  EXPECT_NE(dom.QuerySelector("div > q"), nullptr);
  EXPECT_EQ(dom.QuerySelector("div:empty"), dom.Document()->Child(0));
  dom.SetCaseSensitive(true);
  dom.LoadFromString(text + "</div>");
}

TEST(DocDOM, LoadFromFileDecodesUTF16) {
  std::string path = testutil::ScratchRoot() + "/dom_utf16.xml";
  {
    std::ofstream f(path, std::ios::binary);
    std::string s = "\xFF\xFE";
    for (char c : std::string("<a>\xE9</a>")) {
      s += c;
      s += '\0';
    }
    f << s;
  }
  TDocDOM dom;
  EXPECT_TRUE(dom.LoadFromFile(path));
  EXPECT_EQ(dom.GetTagText("a", true, ""), "\xC3\xA9");
  EXPECT_TRUE(dom.LoadFromFile(testutil::ScratchRoot() + "/missing.xml"));
  EXPECT_EQ(dom.Document()->Count(), 0);
}

// Our answers for the text of elements of a real HTML page, compared with
// libxml2's HTML parser through xmllint.
TEST(DocDOM, MatchesXmllintOnRealHtml) {
  if (!HaveTool("xmllint")) OMBRIX_ORACLE_MISSING("xmllint (libxml2-utils) not installed");
  std::string page = std::string(OMBRIX_FIXTURES_DIR) + "/dom/sample.html";
  TDocDOM dom;
  ASSERT_TRUE(dom.LoadFromFile(page));
  struct Case {
    const char *tag;
    const char *xpath;
  };
  const Case cases[] = {
      {"title", "string(//title)"},
      {"h1", "string(//h1)"},
      {"code", "string((//code)[1])"},
  };
  for (const auto &c : cases) {
    std::string ref = RunCommand("xmllint --html --xpath '" + std::string(c.xpath) + "' '" + page + "' 2>/dev/null");
    while (!ref.empty() && (ref.back() == '\n' || ref.back() == ' ')) ref.pop_back();
    EXPECT_EQ(dom.GetElementByTag(c.tag)->GetText(""), ref) << c.tag;
  }
  std::string count = RunCommand("xmllint --html --xpath 'count(//li)' '" + page + "' 2>/dev/null");
  TDOMNodeArray items;
  dom.GetElementsByTag(items, "li", true);
  EXPECT_EQ(std::to_string(items.size()), count.substr(0, count.find('\n')));
  std::string href =
      RunCommand("xmllint --html --xpath 'string(//a[@class=\"ext\"]/@href)' '" + page + "' 2>/dev/null");
  EXPECT_EQ(dom.GetSelectorAttribute("a.ext", "href", true, ""), href.substr(0, href.find('\n')));
}

// Titles and link counts of HTML documentation that Debian packages install.
TEST(DocDOM, MatchesXmllintOnInstalledDocumentation) {
  if (!HaveTool("xmllint")) OMBRIX_ORACLE_MISSING("xmllint (libxml2-utils) not installed");
  std::vector<fs::path> pages;
  std::error_code ec;
  for (const char *dir : {"/usr/share/doc/libffi8/html", "/usr/share/doc/python3"})
    for (const auto &e : fs::directory_iterator(dir, ec)) {
      if (e.path().extension() == ".html" && pages.size() < 12) pages.push_back(e.path());
    }
  if (pages.empty()) GTEST_SKIP() << "no HTML documentation installed under /usr/share/doc";
  for (const auto &page : pages) {
    TDocDOM dom;
    ASSERT_TRUE(dom.LoadFromFile(page.string()));
    std::string title = dom.GetTagText("title", true, "");
    std::string ref = RunCommand("xmllint --html --xpath 'string(//title)' '" + page.string() + "' 2>/dev/null");
    while (!ref.empty() && static_cast<unsigned char>(ref.back()) <= 32) ref.pop_back();
    if (title.find('&') == std::string::npos) {
      EXPECT_EQ(title, ref) << page;
    }
    std::string count = RunCommand("xmllint --html --xpath 'count(//a)' '" + page.string() + "' 2>/dev/null");
    TDOMNodeArray links;
    dom.GetElementsByTag(links, "a", true);
    EXPECT_EQ(std::to_string(links.size()), count.substr(0, count.find('\n'))) << page;
  }
}

namespace {

// What a tree holds, counted as the node budget counts it: every node but
// the root with its attributes and classes.
size_t Entries(const TDOMNode *root) {
  size_t count = 0;
  std::vector<const TDOMNode *> stack(root->Children().begin(), root->Children().end());
  while (!stack.empty()) {
    const TDOMNode *n = stack.back();
    stack.pop_back();
    count += 1 + n->Attributes().size() + n->Classes().size();
    stack.insert(stack.end(), n->Children().begin(), n->Children().end());
  }
  return count;
}

std::string Repeated(const std::string &piece, size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

// A text loaded with kept entries under a node budget: the tree stays within
// the budget, keeps the text of t, and has the shape given (where one is).
struct TKeptRow {
  const char *what;
  std::string text;
  const char *shape;
};
void ExpectKeptRows(const std::vector<TKeptRow> &rows, const TStrArray &kept, size_t budget,
                    bool caseSensitive = false) {
  for (const TKeptRow &r : rows) {
    SCOPED_TRACE(r.what);
    TDocDOM dom;
    if (caseSensitive) dom.SetCaseSensitive(true);
    dom.SetNodeBudget(budget);
    dom.SetKeptTags(kept);
    dom.LoadFromString(r.text);
    EXPECT_LE(Entries(dom.Document()), budget);
    EXPECT_EQ(dom.GetTagText("t", true, ""), "A");
    if (r.shape) {
      EXPECT_EQ(Shape(dom.Document()), r.shape);
    }
  }
}

} // namespace

// A load with a node budget stops where the next node would pass it, however
// the text spends it: elements, text runs, or the attributes and classes of
// one element. What came before is read; one long text is one node.
TEST(DocDOM, ANodeBudgetBoundsWhatALoadMakes) {
  constexpr size_t kBudget = 1000, kMiB = size_t{1} << 20;
  const std::string head = "<r><t> A </t>";
  const struct Row {
    const char *what;
    std::string text;
  } rows[] = {
      {"empty elements", head + Repeated("<x/>", 16 * kMiB) + "</r>"},
      {"text runs", head + Repeated("<y>b</y>", kMiB) + "</r>"},
      {"attributes of one element", head + "<x " + Repeated("a='' ", kMiB) + "/></r>"},
      {"classes of one element", head + "<x class='" + Repeated("c ", kMiB) + "'/></r>"},
      {"unclosed elements", head + Repeated("<d>", kMiB)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    TDocDOM dom;
    dom.SetNodeBudget(kBudget);
    dom.LoadFromString(r.text);
    EXPECT_LE(Entries(dom.Document()), kBudget);
    EXPECT_EQ(dom.GetTagText("t", true, ""), "A");
  }
  // Within the budget the tree is the one made without it.
  const std::string page = "<html lang='en'><p id='a' class='b c'>x<br>y</p><img src='s'/></html>";
  TDocDOM bounded, free;
  bounded.SetNodeBudget(kBudget);
  bounded.LoadFromString(page);
  free.LoadFromString(page);
  EXPECT_EQ(bounded.Document()->OuterHTML(), free.Document()->OuterHTML());
  EXPECT_EQ(Shape(bounded.Document()), Shape(free.Document()));
  const std::string title(16 * kMiB, 'T');
  TDocDOM one;
  one.SetNodeBudget(3);
  one.LoadFromString("<r><t>" + title + "</t></r>");
  EXPECT_EQ(one.GetTagText("t", true, ""), title);
}

// With kept tags a load keeps the elements of those names, all that lies
// inside them and the elements around them: a list that no reader looks at
// costs nothing however long it is, while the tree stays the same where it
// is kept, an unended element is still ended by its ancestor's end tag, and
// texts that spend the budget otherwise stay within it.
TEST(DocDOM, KeptTagsLeaveOutWhatNoReaderLooksAt) {
  constexpr size_t kBudget = 1000, kMiB = size_t{1} << 20;
  const TStrArray kept = {"t", "u", "x"};
  ExpectKeptRows({
      {"a long list first",
       "<r><s>\n<list>" + Repeated("<li a='1'><v>x</v> <w/></li>\n", 8 * kMiB) +
           "</list><t lang='en'> A </t></s>\n<u/></r>",
       "r(s(t(\" A \")) u/)"},
      {"an element ended by its ancestor", "<r><a><t> A </a><b><u>U</u></b></r>", "r(a(t!(\" A \")) b(u(\"U\")))"},
      {"unkept unended elements", "<r><t> A </t>" + Repeated("<d>", kMiB), nullptr},
      {"kept empty elements", "<r><t> A </t>" + Repeated("<x/>", 16 * kMiB) + "</r>", nullptr},
      {"empty elements inside a kept one", "<r><t> A </t><x>" + Repeated("<y/>", 16 * kMiB) + "</x></r>", nullptr},
                 },
                 kept, kBudget);
  // A kept element's tree is the one made without kept tags, with its empty
  // and self-closing elements that no field reads.
  const std::string page = "<r><v>skip</v><t id='a' class='b c'><e></e><w/>x<br>y<p>z</p></t></r>";
  TDocDOM filtered, whole;
  filtered.SetKeptTags(kept);
  filtered.LoadFromString(page);
  whole.LoadFromString(page);
  ASSERT_NE(filtered.GetElementByTag("t"), nullptr);
  EXPECT_EQ(filtered.GetElementByTag("t")->OuterHTML(), whole.GetElementByTag("t")->OuterHTML());
  EXPECT_EQ(filtered.GetElementByTag("v"), nullptr);
}

// A kept entry may ask for attributes ("meta[property=...]") or for the
// element alone ("metadata/", without what lies inside it): elements that
// only look like the kept ones cost nothing however many there are, and
// those kept, however many, stay within the budget.
TEST(DocDOM, KeptEntriesByAttributesOrAloneLeaveOutTheRest) {
  constexpr size_t kBudget = 1000, kMiB = size_t{1} << 20;
  const TStrArray kept = {"t", "u", "meta[property=schema:numberOfPages]", "metadata/"};
  ExpectKeptRows({
      {"only the meta whose attribute matches",
       "<r><meta property='role'>aut</meta><meta property='schema:numberOfPages'>12</meta><meta>x</meta>"
       "<meta property='schema:numberOfPages' id='b'/><meta property='schema:numberOfPagesX'/><t> A </t></r>",
       "r(meta(\"12\") meta/ t(\" A \"))"},
      {"the element alone", "<r><metadata>text<c id='x'>y</c><d/></metadata><t> A </t><metadata/></r>",
       "r(metadata t(\" A \") metadata/)"},
      {"what is kept inside the element alone",
       "<r><metadata><c>y</c><t> A </t><meta property='schema:numberOfPages'>3</meta></metadata></r>",
       "r(metadata(t(\" A \") meta(\"3\")))"},
      {"inside an element kept whole", "<r><u><metadata><c>y</c></metadata><meta/></u><t> A </t></r>",
       "r(u(metadata(c(\"y\")) meta/) t(\" A \"))"},
      {"a long list of look-alikes first",
       "<r><metadata>" + Repeated("<c id='c1'>x</c><meta refines='#c1' property='role'>aut</meta>\n", 8 * kMiB) +
           "<t> A </t></metadata></r>",
       "r(metadata(t(\" A \")))"},
      {"matching elements without end",
       "<r><t> A </t>" + Repeated("<meta property='schema:numberOfPages'>1</meta>", 16 * kMiB), nullptr},
      {"elements alone without end", "<r><t> A </t>" + Repeated("<metadata><c/></metadata>", 16 * kMiB), nullptr},
                 },
                 kept, kBudget, true);
}

// An element is kept as the strongest entry that matches it says, whatever
// the order of the entries: with its insides over alone, alone over not.
TEST(DocDOM, KeptEntriesKeepTheSameInAnyOrder) {
  const std::string text = "<r><meta property='p'><c>x</c></meta><meta><c>y</c><c id='k'><d/></c></meta>"
                           "<c id='k'><e>z</e></c><t>A</t></r>";
  std::vector<std::string> kept = {"meta[property=p]", "meta/", "t", "c[id=k]/", "c[id=k]"};
  std::sort(kept.begin(), kept.end());
  do {
    SCOPED_TRACE(kept[0] + " " + kept[1] + " " + kept[2] + " " + kept[3] + " " + kept[4]);
    TDocDOM dom;
    dom.SetKeptTags(TStrArray(kept.begin(), kept.end()));
    dom.LoadFromString(text);
    EXPECT_EQ(Shape(dom.Document()), "r(meta(c(\"x\")) meta(c(d/)) c(e(\"z\")) t(\"A\"))");
  } while (std::next_permutation(kept.begin(), kept.end()));
}
