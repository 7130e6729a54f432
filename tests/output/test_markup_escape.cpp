// The shared escaper and the file URL, with Python's XML parser and urllib as
// the readers that must get the original text back.
#include "base/OBLFileURL.h"
#include "output/OBLMarkupEscape.h"
#include "output_test_util.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ombrix;

namespace {

// One row of the escape table: the raw input, then the exact output expected from text escaping
// and from attribute escaping.
struct TEscapeCase {
  std::string input, text, attribute;
};

// The two escapes differ only for tab, LF and CR, which attribute escaping writes as character
// references while text escaping keeps them. Other control bytes become a space in both. Bad UTF-8
// gives one replacement sequence per bad byte: the overlong row has 2 bytes and gets 2, the
// surrogate row has 3 and gets 3, the cut row has 2 and gets 2.
const TEscapeCase kEscapeCases[] = {
    {"", "", ""},
    {"plain name.txt", "plain name.txt", "plain name.txt"},
    {"R&D <1>", "R&amp;D &lt;1&gt;", "R&amp;D &lt;1&gt;"},
    {"'\"", "&#39;&quot;", "&#39;&quot;"},
    {"</td><script>x</script>", "&lt;/td&gt;&lt;script&gt;x&lt;/script&gt;",
     "&lt;/td&gt;&lt;script&gt;x&lt;/script&gt;"},
    {"a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
    {"a\x01" "b\x1f" "c", "a b c", "a b c"},
    {std::string("\0x", 2), " x", " x"},
    {"\x7f", "\x7f", "\x7f"},                                     // allowed by XML 1.0
    {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD", " | |\xEF\xBF\xBD", " | |\xEF\xBF\xBD"}, // U+FFFE, U+FFFF, U+FFFD
    {"a\xFFz", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},                             // no UTF-8 byte
    {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},                      // overlong "/"
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
    {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},                      // cut sequence
    {"\xE2\x82\xAC\xC3\xBC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xC3\xBC\xF0\x9F\x98\x80",
     "\xE2\x82\xAC\xC3\xBC\xF0\x9F\x98\x80"},
};

} // namespace

TEST(MarkupEscape, TableOfTextsAndAttributes) {
  for (const TEscapeCase &c : kEscapeCases) {
    EXPECT_EQ(EscapeMarkupText(c.input), c.text) << c.input;
    EXPECT_EQ(EscapeMarkupAttribute(c.input), c.attribute) << c.input;
    // The "x" prefix checks that AppendMarkupText adds after existing content and does not replace
    // it.
    std::string appended = "x";
    AppendMarkupText(appended, c.input);
    EXPECT_EQ(appended, "x" + c.text);
  }
}

// Every byte value inside a text and an attribute: the XML parser accepts the
// document and reads the same value from both, the original for every byte
// that is a character XML allows.
TEST(MarkupEscape, EveryByteGivesADocumentAnXMLParserReadsBack) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("xml.etree.ElementTree"), "python3");
  const std::string folder = testutil::TestFolder("escape");
  std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>";
  // Each byte from 0 to 255 goes between "a" and "z", into both an attribute and the element text,
  // with its number in attribute b so the script knows what to expect.
  for (int b = 0; b < 256; ++b) {
    const std::string value = std::string("a") + static_cast<char>(b) + "z";
    doc += "<c b=\"" + std::to_string(b) + "\" v=\"" + EscapeMarkupAttribute(value) + "\">" +
           EscapeMarkupText(value) + "</c>";
  }
  // The row numbered -1 carries a CRLF and a tab and uses attribute escaping for its element text
  // too, so the CR reaches the parser as a character reference and is not turned into LF the way a
  // literal CR would be.
  doc += "<c b=\"-1\" v=\"" + EscapeMarkupAttribute("x\r\ny\tz") + "\">" + EscapeMarkupAttribute("x\r\ny\tz") +
         "</c></r>";
  testutil::WriteBytes(folder + "doc.xml", doc);
  // The script rebuilds each expected value: in text, CR reads back as LF, other bytes below 0x20
  // except tab and LF as a space, and lone bytes from 0x80 as U+FFFD; in the attribute, tab, LF
  // and CR come back unchanged because they were written as references. It prints "ok" or the
  // failing byte numbers.
  const std::string out = outtest::RunPython(folder, R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
bad = []
for c in root:
    b = int(c.get('b'))
    text = c.text or ''
    if b == -1:
        if c.get('v') != 'x\r\ny\tz' or text != 'x\r\ny\tz': bad.append('crlf')
        continue
    if b in (13,):
        want_text = 'a\nz'  # a parser turns a literal CR of element text into LF
    elif b < 0x20 and b not in (9, 10):
        want_text = 'a z'
    elif b >= 0x80:
        want_text = 'a\ufffdz'  # a lone byte is no UTF-8
    else:
        want_text = 'a' + chr(b) + 'z'
    want_attr = want_text if b not in (9, 10, 13) else 'a' + chr(b) + 'z'
    if text != want_text or c.get('v') != want_attr: bad.append(str(b))
print('ok' if not bad else 'bad ' + ' '.join(bad))
)", folder + "doc.xml");
  EXPECT_EQ(out, "ok\n");
  // When xmllint is installed it is a second parser; its exit status is 0 only for a well-formed
  // document.
  if (testutil::HaveTool("xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout " + folder + "doc.xml").c_str()), 0);
  }
}

TEST(FileURL, KeepsUnreservedCharactersAndSlashes) {
  EXPECT_EQ(FileURLFromPath("/home/a/x.txt"), "file:///home/a/x.txt");
  // Reserved characters become percent escapes with uppercase hex: & as %26, space as %20, # as
  // %23 and % itself as %25, so a literal percent cannot be read as an escape.
  EXPECT_EQ(FileURLFromPath("/R&D/a b#%.txt"), "file:///R%26D/a%20b%23%25.txt");
  EXPECT_EQ(FileURLFromPath("/A-Z_a.z~0/9"), "file:///A-Z_a.z~0/9");
  EXPECT_EQ(FileURLFromPath("/\"<>\\?\n"), "file:///%22%3C%3E%5C%3F%0A");
  // Bytes are escaped one by one with no UTF-8 check, so a valid two-byte character and a stray
  // 0xFF both turn into %XX.
  EXPECT_EQ(FileURLFromPath("/\xC3\xBC\xFF"), "file:///%C3%BC%FF");
}

// Python's urllib is the reference: the same text, and the path back.
TEST(FileURL, AgreesWithPythonUrllib) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("urllib.parse"), "python3");
  const std::string folder = testutil::TestFolder("url");
  const std::vector<std::string> paths = {
      "/home/u/a b.txt", "/R&D/a b#%.txt", "/q/\"quoted\".txt", "/line\nbreak", "/bad\xFF\xFE.txt",
      "/\xE2\x82\xAC/\xC3\xBC ~-_.txt", "/semi;colon=eq+plus,comma@at!$'()*[]"};
  std::ostringstream hex;
  std::ostringstream urls;
  for (const std::string &p : paths) {
    // Paths go to Python as hex, one per line, so the newline in "/line\nbreak" and the invalid
    // bytes arrive exactly; the URLs can be plain lines since escaping turns a newline into %0A.
    for (unsigned char c : p) hex << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    hex << "\n";
    urls << FileURLFromPath(p) << "\n";
  }
  testutil::WriteBytes(folder + "paths.hex", hex.str());
  testutil::WriteBytes(folder + "urls.txt", urls.str());
  // quote_from_bytes with only "/" kept is the reference escaping, and unquote_to_bytes must give
  // back the original bytes.
  const std::string out = outtest::RunPython(folder, R"(
import sys, urllib.parse as up
paths = [bytes.fromhex(l) for l in open(sys.argv[1]).read().split('\n') if l]
urls = [l for l in open(sys.argv[2]).read().split('\n') if l]
for p, u in zip(paths, urls):
    want = 'file://' + up.quote_from_bytes(p, safe='/')
    if u != want: print('differs', u, want)
    if up.unquote_to_bytes(urllib_path := u[len('file://'):]) != p: print('not back', u)
print('done', len(urls))
)", folder + "paths.hex " + folder + "urls.txt");
  // The exact output "done 7" means all seven paths were compared and no "differs" or "not back"
  // line was printed.
  EXPECT_EQ(out, "done 7\n");
}
