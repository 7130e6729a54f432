// The decoder of character references that the document readers run over
// each value they take, case by case, and HTML's table of names against
// Python's.
#include "readers/OBLCharacterReferences.h"
#include "readers/OBLCharacterReferencesData.h"
#include "readers/OBLDocDOM.h"

#include "base/OBLUnicode.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

using namespace ombrix;

namespace {

constexpr TReferenceNames kXML = TReferenceNames::xml, kHTML = TReferenceNames::html;
const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD

struct Case {
  std::string in, xml, html;
};

} // namespace

TEST(CharacterReferences, DecodesOnceAndLeavesWhatNamesNothing) {
  const std::string fffd = kReplacement;
  const Case cases[] = {
      // XML's five, in both sets.
      {"Terms &amp; Conditions &quot;2024&quot; &lt;draft&gt;", "Terms & Conditions \"2024\" <draft>",
       "Terms & Conditions \"2024\" <draft>"},
      {"it&apos;s", "it's", "it's"},
      // Numbers: decimal, hexadecimal with either x, leading zeros.
      {"Fish &amp; Chips &#233;", "Fish & Chips é", "Fish & Chips é"},
      {"&#xE9;&#XE9;&#xe9;&#0000233;", "éééé", "éééé"},
      {"&#65;&#x1F600;&#x10FFFF;", "A😀\xF4\x8F\xBF\xBF", "A😀\xF4\x8F\xBF\xBF"},
      {"&#9;&#10;&#32;", "\t\n ", "\t\n "},
      // HTML's names only in HTML.
      {"Tom &amp; Jerry &#8211; &raquo;", "Tom & Jerry – &raquo;", "Tom & Jerry – »"},
      {"caf&eacute;&nbsp;&mdash;&Omega;&thetasym;&sup1;&frac12;",
       "caf&eacute;&nbsp;&mdash;&Omega;&thetasym;&sup1;&frac12;", "café\u00a0—Ωϑ¹½"},
      {"&euro;&hellip;&trade;&copy;&szlig;&AElig;&yuml;&Yuml;", "&euro;&hellip;&trade;&copy;&szlig;&AElig;&yuml;&Yuml;",
       "€…™©ßÆÿŸ"},
      // No character: U+FFFD, never a NUL or a surrogate.
      {"a&#0;b", "a" + fffd + "b", "a" + fffd + "b"},
      {"&#x0;&#xD800;&#xDFFF;&#55296;", fffd + fffd + fffd + fffd, fffd + fffd + fffd + fffd},
      {"&#x110000;&#1114112;", fffd + fffd, fffd + fffd},
      {"&#99999999999;&#xFFFFFFFFFFFFFFFFFFFF;", fffd + fffd, fffd + fffd},
      // Numbers that wrap past 32 bits to 65 ("A") still name no character.
      {"&#4294967361;&#x100000041;&#18446744073709551681;", fffd + fffd + fffd, fffd + fffd + fffd},
      // Names nothing: as written.
      {"&unknown; &amp &; &#; &#x; &# ; &#x41 &#12a; &#xG; &", "&unknown; &amp &; &#; &#x; &# ; &#x41 &#12a; &#xG; &",
       "&unknown; &amp &; &#; &#x; &# ; &#x41 &#12a; &#xG; &"},
      {"&AMP; &Amp; &eacute &thetasymx; &apos", "&AMP; &Amp; &eacute &thetasymx; &apos",
       "&AMP; &Amp; &eacute &thetasymx; &apos"},
      {"&&amp;&&&lt;", "&&&&<", "&&&&<"},
      {"&amp;amp; &#38;amp; &#x26;lt;", "&amp; &amp; &lt;", "&amp; &amp; &lt;"},
      // No "&": as it is.
      {"", "", ""},
      {"plain text, <b>markup</b> and ;#x", "plain text, <b>markup</b> and ;#x", "plain text, <b>markup</b> and ;#x"},
      {"&lt", "&lt", "&lt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DecodeCharacterReferences(c.in, kXML), c.xml);
    EXPECT_EQ(DecodeCharacterReferences(c.in, kHTML), c.html);
    // Without CDATA sections an element's text decodes the same.
    EXPECT_EQ(DecodeElementText(c.in, kXML), c.xml);
    EXPECT_EQ(DecodeElementText(c.in, kHTML), c.html);
  }
  // A value without "&", however long, comes back in its own room: the
  // readers' values cost next to nothing to pass through.
  for (auto decode : {&DecodeCharacterReferences, &DecodeElementText}) {
    std::string value(1000, 'v');
    value += "<![CDATA[x]]>";
    const char *room = value.data();
    const std::string back = decode(std::move(value), kHTML);
    EXPECT_EQ(back.data(), room);
    EXPECT_EQ(back, std::string(1000, 'v') + "<![CDATA[x]]>");
  }
}

// CDATA text is literal: an element's text keeps its sections as written,
// and decodes what stands around them. An attribute's value has none.
TEST(CharacterReferences, CDATASectionsOfAnElementStayAsWritten) {
  const Case cases[] = {
      {"<![CDATA[A &amp; B]]>", "<![CDATA[A &amp; B]]>", "<![CDATA[A &amp; B]]>"},
      {"x &lt; <![CDATA[&lt;&#233;]]> &gt; y", "x < <![CDATA[&lt;&#233;]]> > y", "x < <![CDATA[&lt;&#233;]]> > y"},
      {"<![CDATA[a]]>&amp;<![CDATA[&amp;]]]]>&eacute;", "<![CDATA[a]]>&<![CDATA[&amp;]]]]>&eacute;",
       "<![CDATA[a]]>&<![CDATA[&amp;]]]]>é"},
      // A section that does not end runs to the end.
      {"&amp;<![CDATA[&amp; <b>", "&<![CDATA[&amp; <b>", "&<![CDATA[&amp; <b>"},
      {"<![CDATA[]]>&amp;", "<![CDATA[]]>&", "<![CDATA[]]>&"},
      {"<![CDATA[no reference]]>", "<![CDATA[no reference]]>", "<![CDATA[no reference]]>"},
      // Not a section: "<![CDATA" without its "[", or written in other case.
      {"<![CDATA&amp;]]> <![cdata[&amp;]]>", "<![CDATA&]]> <![cdata[&]]>", "<![CDATA&]]> <![cdata[&]]>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DecodeElementText(c.in, kXML), c.xml);
    EXPECT_EQ(DecodeElementText(c.in, kHTML), c.html);
  }
  EXPECT_EQ(DecodeCharacterReferences("<![CDATA[A &amp; B]]>", kXML), "<![CDATA[A & B]]>");
}

// Numbers from 0 past 10FFFF in both bases: each gives one character, valid
// UTF-8, never a NUL; U+FFFD exactly where the number names no character.
TEST(CharacterReferences, EveryNumberGivesValidUTF8) {
  // Every number near the edges, every seventh elsewhere.
  const auto edge = [](uint32_t cp) { return cp < 0x1000 || (cp >= 0xD7F0 && cp <= 0xE010) || cp >= 0x10FFF0; };
  for (uint32_t cp = 0; cp <= 0x110010; cp += edge(cp) ? 1 : 7) {
    std::ostringstream hex;
    hex << std::hex << cp;
    const bool character = cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    std::string expected;
    UTF8Append(expected, character ? cp : 0xFFFD);
    for (const std::string &ref : {"&#" + std::to_string(cp) + ";", "&#x" + hex.str() + ";"}) {
      const std::string out = DecodeCharacterReferences(ref, kXML);
      ASSERT_EQ(out, expected) << ref;
      ASSERT_TRUE(IsValidUTF8(out)) << ref;
      ASSERT_EQ(out.find('\0'), std::string::npos) << ref;
    }
  }
}

// Pieces of references in random order, decoded in their own room: never
// longer than what was read, valid UTF-8 without NUL, and as a decoder of
// Python's own (a regular expression over html.entities) decodes them.
TEST(CharacterReferences, RandomPiecesDecodeAsPythonDecodesThem) {
  const char *const pieces[] = {"&", "#", "x", "X", ";", "amp", "lt", "apos", "eacute", "thetasym", "Mu", "9", "0",
                                "233", "1F600", "D800", "110000", "99999999999", "a", "é", "<![CDATA[", "]]>", " "};
  std::mt19937 random(20240607);
  std::string inputs, ours;
  auto hex = [](const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) out += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    return out;
  };
  for (int round = 0; round < 5000; ++round) {
    std::string in;
    const int count = int(random() % 24);
    for (int i = 0; i < count; ++i) in += pieces[random() % std::size(pieces)];
    inputs += in + "\n";
    for (TReferenceNames names : {kXML, kHTML})
      for (auto decode : {&DecodeCharacterReferences, &DecodeElementText}) {
        const std::string out = decode(in, names);
        ASSERT_LE(out.size(), in.size()) << in;
        ASSERT_TRUE(IsValidUTF8(out)) << in;
        ASSERT_EQ(out.find('\0'), std::string::npos) << in;
        ours += hex(out) + "\n";
      }
  }
  if (!testutil::HaveTool(testutil::kPython)) OMBRIX_ORACLE_MISSING("python3 is not installed");
  const std::string dir = testutil::TestFolder("charrefs_");
  testutil::WriteFile(dir + "inputs.txt", inputs);
  testutil::WriteFile(dir + "oracle.py", R"(import html.entities, re, sys
XML = {'amp': '&', 'lt': '<', 'gt': '>', 'quot': '"', 'apos': "'"}
HTML = dict(XML, **{n: chr(c) for n, c in html.entities.name2codepoint.items()})
def character(m, names):
    ref = m.group(1)
    if ref.startswith('#'):
        n = int(ref[2:], 16) if ref[1] in 'xX' else int(ref[1:])
        return chr(n) if 0 < n <= 0x10FFFF and not 0xD800 <= n <= 0xDFFF else '\uFFFD'
    return names.get(ref, m.group(0))
REF = re.compile(r'&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z0-9]+);')
def decode(text, names):
    return REF.sub(lambda m: character(m, names), text)
def element(text, names):
    parts = re.split(r'(<!\[CDATA\[.*?(?:\]\]>|$))', text, flags=re.S)
    return ''.join(p if i % 2 else decode(p, names) for i, p in enumerate(parts))
for line in open(sys.argv[1], encoding='utf-8').read().split('\n')[:-1]:
    for names in (XML, HTML):
        for f in (decode, element):
            print(f(line, names).encode().hex())
)");
  const std::string theirs = testutil::RunCommand(testutil::kPython + " " + testutil::ShellQuote(dir + "oracle.py") +
                                                  " " + testutil::ShellQuote(dir + "inputs.txt"));
  std::istringstream a(ours), b(theirs), in(inputs);
  std::string x, y, line;
  for (int n = 0; std::getline(a, x); ++n) {
    if (n % 4 == 0) std::getline(in, line);
    ASSERT_TRUE(std::getline(b, y)) << "Python gave fewer lines";
    ASSERT_EQ(x, y) << line << " (names " << (n % 4 < 2 ? "xml" : "html") << ", " << (n % 2 ? "element" : "attribute")
                    << ")";
  }
}

// The tree keeps the text and attributes as written; decoding is the
// reader's step as it takes a value.
TEST(CharacterReferences, TheTreeKeepsReferencesAReaderDecodesThem) {
  const std::string text = "<r><dc:title a=\"x&amp;y\">A &amp; B &#233;<![CDATA[&lt;]]></dc:title></r>";
  TDocDOM dom;
  dom.LoadFromString(text);
  EXPECT_EQ(dom.Document()->OuterHTML(), text);
  EXPECT_EQ(dom.GetTagText("dc:title", true, ""), "A &amp; B &#233;<![CDATA[&lt;]]>");
  const TDOMNode *title = dom.GetElementByTag("dc:title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetAttribute("a"), "x&amp;y");
  EXPECT_EQ(DecodeElementText(dom.GetTagText("dc:title", true, ""), kXML), "A & B é<![CDATA[&lt;]]>");
  EXPECT_EQ(DecodeCharacterReferences(title->GetAttribute("a"), kXML), "x&y");
}

// The table holds HTML 4's 252 names, sorted for the binary search, each
// one decoded in HTML and, but for XML's own, left alone in XML.
TEST(CharacterReferences, HTMLNamesAreThoseOfPython) {
  ASSERT_EQ(kHTMLEntityCount, 252u);
  std::string ours;
  for (size_t i = 0; i < kHTMLEntityCount; ++i) {
    const THTMLEntity &e = kHTMLEntities[i];
    if (i > 0) {
      EXPECT_LT(std::strcmp(kHTMLEntities[i - 1].name, e.name), 0) << e.name;
    }
    std::string expected;
    UTF8Append(expected, e.codePoint);
    const std::string ref = std::string("&") + e.name + ";";
    EXPECT_EQ(DecodeCharacterReferences(ref, kHTML), expected) << ref;
    const bool xmlName = ref == "&amp;" || ref == "&lt;" || ref == "&gt;" || ref == "&quot;";
    EXPECT_EQ(DecodeCharacterReferences(ref, kXML), xmlName ? expected : ref) << ref;
    ours += std::string(e.name) + " " + std::to_string(uint32_t(e.codePoint)) + "\n";
  }
  if (!testutil::HaveTool(testutil::kPython)) OMBRIX_ORACLE_MISSING("python3 is not installed");
  EXPECT_EQ(testutil::RunCommand(testutil::kPython +
                                 " -c 'import html.entities as h\n"
                                 "for n, c in sorted(h.entitydefs.items(), key=lambda kv: kv[0].encode()):\n"
                                 "    print(n, ord(c))'"),
            ours);
}
