#include "readers/OBLTextInfo.h"

#include "base/OBLTextFiles.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(OMBRIX_FIXTURES_DIR) + "/text/";

using testutil::WriteBytes;

std::string TmpPath(const std::string &name) { return testutil::ScratchPath("ti_" + name); }

// The streamed counts of LoadFromFile must equal AnalyseText of the whole decoded text.
void ExpectSameAsWholeRead(const std::string &path, const TTextInfo &info) {
  TTextInfo whole;
  whole.AnalyseText(ReadTextFileAsUTF8(path, static_cast<int32_t>(info.Encoding())));
  EXPECT_EQ(info.Chars(), whole.Chars());
  EXPECT_EQ(info.Words(), whole.Words());
  EXPECT_EQ(info.LineBreak(), whole.LineBreak());
  EXPECT_EQ(info.Lines(), whole.Lines());
}

} // namespace

TEST(TextInfo, FilesTable) {
  struct Row {
    const char *name;
    std::string path;
    bool result;
    uint32_t encoding;
    bool bom;
    uint32_t lineBreak;
    int32_t lines, chars, words;
    const char *encodingStr;
  };
  const std::string empty = TmpPath("empty.txt");
  WriteBytes(empty, "");
  const std::string oneLine = TmpPath("oneline.txt");
  WriteBytes(oneLine, "no break here. Really");
  const std::string unicodeBreaks = TmpPath("ls.txt");
  WriteBytes(unicodeBreaks, "a\xE2\x80\xA8" "b\xE2\x80\xA8" "c\xC2\x85" "d");
  const std::string invalidUTF8 = TmpPath("invalid.txt");
  WriteBytes(invalidUTF8, "\xEF\xBB\xBF" "a\xFF" "b\xE2\x82");
  const std::string utf16NoBom = TmpPath("utf16.txt");
  WriteBytes(utf16NoBom, std::string("H\0i\0\n\0", 6));
  const std::string tabs = TmpPath("tabs.txt");
  WriteBytes(tabs, "a\tb\vc\fd\x15" "e\x1A");

  const Row rows[] = {
      {"empty", empty, true, 0, false, 0, 0, 0, 0, "ASCII"},
      {"UTF-8 BOM CRLF", kFixtures + "utf8_bom_crlf.txt", true, 65001, true, 1310, 2, 4, 2, "UTF-8"},
      {"UTF-16 LE BOM with NUL", kFixtures + "utf16le_bom_nul.txt", false, 5, true, 4, 0, 0, 0, "BINARY"},
      {"UTF-16 LE BOM", kFixtures + "utf16le_bom.txt", true, 1200, true, 1310, 3, 15, 3, "UTF-16 LE"},
      {"mixed breaks", kFixtures + "mixed_breaks.txt", true, 0, false, 1310, 3, 20, 4, "ASCII"},
      {"Latin-1", kFixtures + "latin1.txt", true, 1, false, 10, 2, 19, 4, "WINDOWS ANSI"},
      {"UTF-7 signature", kFixtures + "utf7_sig.txt", true, 65000, true, 0, 1, 11, 3, "UTF-7"},
      {"no line break", oneLine, true, 0, false, 0, 1, 21, 4, "ASCII"},
      {"LS before NEL", unicodeBreaks, true, 65001, false, 85, 2, 7, 1, "UTF-8"},
      {"invalid UTF-8 after BOM", invalidUTF8, true, 65001, true, 0, 1, 5, 1, "UTF-8"},
      {"UTF-16 LE without BOM", utf16NoBom, true, 1200, false, 10, 2, 3, 1, "UTF-16 LE"},
      {"tab VT FF NL EOF are text", tabs, true, 0, false, 21, 2, 10, 1, "ASCII"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    TTextInfo info;
    EXPECT_EQ(info.LoadFromFile(r.path), r.result);
    EXPECT_EQ(info.Encoding(), r.encoding);
    EXPECT_EQ(info.BOM(), r.bom);
    EXPECT_EQ(info.LineBreak(), r.lineBreak);
    EXPECT_EQ(info.Lines(), r.lines);
    EXPECT_EQ(info.Chars(), r.chars);
    EXPECT_EQ(info.Words(), r.words);
    EXPECT_EQ(info.EncodingAsStr(), r.encodingStr);
    if (r.result) ExpectSameAsWholeRead(r.path, info);
  }
  TTextInfo info(empty);
  EXPECT_EQ(info.LineBreakAsStr(), "UNKOWN");
  EXPECT_EQ(info.LineBreakAsISOStr(), "unknown");
}

TEST(TextInfo, LineBreakNames) {
  struct Row {
    uint32_t code;
    const char *str, *iso;
  };
  const Row rows[] = {
      {1, "AUTO", "auto"},
      {2, "KEEP", "keep"},
      {3, "SYSTEM", "system"},
      {4, "BINARY", "binary"},
      {7, "NO LINEBREAK", "nochar"},
      {9, "TAB - Horizontal Tab (U+0009)", "tab"},
      {10, "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", "lf"},
      {11, "VT - Vertical Tab (U+000B)", "vt"},
      {12, "FF - Unicode Form Feed (U+000C)", "ff"},
      {13, "CR - Classic Mac OS, Apple II, Commodore (U+000D)", "cr"},
      {21, "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", "nl"},
      {85, "NEL - Unicode New Line (U+0085)", "nel"},
      {1310, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", "crlf"},
      {2028, "LS - Unicode Line Separator (U+2028)", "ls"},
      {2029, "PS - Unicode Paragraph Separator (U+2029)", "ps"},
      {0, "UNKOWN", "unknown"},
      {110, "UNKOWN", "unknown"},
  };
  // Reading yields only some of the kinds; the names of the others go through a text.
  for (const auto &r : rows) {
    TTextInfo info;
    std::string text = "x";
    switch (r.code) {
    case 10: text = "a\nb"; break;
    case 11: text = "a\vb"; break;
    case 12: text = "a\fb"; break;
    case 13: text = "a\rb"; break;
    case 21: text = "a\x15" "b"; break;
    case 85: text = "a\xC2\x85" "b"; break;
    case 1310: text = "a\r\nb"; break;
    case 2028: text = "a\xE2\x80\xA8" "b"; break;
    case 2029: text = "a\xE2\x80\xA9" "b"; break;
    default: continue; // not produced by reading
    }
    info.AnalyseText(text);
    ASSERT_EQ(info.LineBreak(), r.code);
    EXPECT_EQ(info.LineBreakAsStr(), r.str);
    EXPECT_EQ(info.LineBreakAsISOStr(), r.iso);
    EXPECT_EQ(info.Lines(), 2);
  }
}

TEST(TextInfo, MissingSpecialAndTag) {
  TTextInfo info(kFixtures + "utf8_bom_crlf.txt");
  info.SetTag(42);
  EXPECT_EQ(info.Tag(), 42);
  // Missing: false, fields untouched.
  EXPECT_FALSE(info.LoadFromFile(TmpPath("missing.txt")));
  EXPECT_EQ(info.Encoding(), 65001u);
  EXPECT_EQ(info.Lines(), 2);
  EXPECT_FALSE(info.LoadFromFile(testutil::ScratchRoot())); // a folder
  EXPECT_EQ(info.Lines(), 2);
  // A FIFO does not block and is not read.
  const std::string fifo = TmpPath("fifo");
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(info.LoadFromFile(fifo));
  fs::remove(fifo);
  // An unreadable file gives false with cleared fields, never an exception.
  if (::geteuid() != 0) {
    const std::string locked = TmpPath("locked.txt");
    WriteBytes(locked, "text");
    ::chmod(locked.c_str(), 0);
    EXPECT_FALSE(info.LoadFromFile(locked));
    EXPECT_EQ(info.Lines(), 0);
    EXPECT_EQ(info.Tag(), 42);
    ::chmod(locked.c_str(), 0600);
  }
  // Reading another file overwrites the fields and keeps the tag.
  EXPECT_FALSE(info.LoadFromFile(kFixtures + "utf16le_bom_nul.txt"));
  EXPECT_EQ(info.Tag(), 42);
  EXPECT_EQ(info.Encoding(), 5u);
  EXPECT_EQ(info.Chars(), 0);
  TTextInfo fresh;
  EXPECT_EQ(fresh.Tag(), 0);
  EXPECT_EQ(fresh.Encoding(), 0u);
}

TEST(TextInfo, LargeFilesStreamWithTheSameCounts) {
  // Above the in-memory limit, with multi-byte characters, CR LF pairs and
  // surrogate pairs falling across every chunk boundary sooner or later.
  std::mt19937 rng(7);
  const char *pieces[] = {"word", " ", "\r\n", "ü", "日本", "😀", ".", "\n", "x"};
  std::string text;
  while (text.size() < 17u * 1024 * 1024) text += pieces[rng() % 9];
  struct Case {
    const char *name;
    int32_t codePage;
    bool sig;
  };
  for (const Case c : {Case{"UTF-8", 65001, false}, Case{"UTF-16 LE", 1200, true}, Case{"UTF-8 BOM", 65001, true}}) {
    SCOPED_TRACE(c.name);
    const std::string path = TmpPath("large.txt");
    ASSERT_TRUE(WriteTextFile(text, path, c.codePage, c.sig, false));
    TTextInfo info;
    ASSERT_TRUE(info.LoadFromFile(path));
    EXPECT_EQ(info.Encoding(), static_cast<uint32_t>(c.codePage));
    EXPECT_EQ(info.BOM(), c.sig);
    TTextInfo whole;
    whole.AnalyseText(text);
    EXPECT_EQ(info.Chars(), whole.Chars());
    EXPECT_EQ(info.Words(), whole.Words());
    EXPECT_EQ(info.LineBreak(), whole.LineBreak());
    EXPECT_EQ(info.Lines(), whole.Lines());
    fs::remove(path);
  }
  // A binary byte deep inside a large file is still found.
  std::string binary = text;
  binary[binary.size() - 10] = '\0';
  const std::string path = TmpPath("large.bin");
  WriteBytes(path, binary);
  TTextInfo info;
  EXPECT_FALSE(info.LoadFromFile(path));
  EXPECT_EQ(info.Encoding(), 5u);
  EXPECT_EQ(info.LineBreak(), 4u);
  fs::remove(path);
}

TEST(TextInfo, AgreesWithWc) {
  if (std::system("wc --version >/dev/null 2>&1") != 0) OMBRIX_ORACLE_MISSING("wc not installed (Debian package coreutils)");
  // Where the definitions agree: LF breaks, words separated by blanks and LF
  // only, valid UTF-8. The defined differences:
  // - wc -l counts LF characters; Lines counts the breaks of the detected kind
  //   plus one, so a text not ending in LF has one line more than wc -l says;
  // - wc -w also splits at tabs, VT and FF but not at ".", "?" and "!";
  //   CountWords splits at blank, CR, LF, ".", "?" and "!" only.
  std::mt19937 rng(11);
  const char *pieces[] = {"alpha", "ü", "日本語", "😀", " ", " ", "\n", "z9"};
  std::string text;
  while (text.size() < 200000) text += pieces[rng() % 8];
  text += "end";
  const std::string path = TmpPath("wc.txt");
  WriteBytes(path, text);
  const std::string cmd = "LC_ALL=C.UTF-8 wc -l -m -w < '" + path + "'";
  FILE *pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  long lines = -1, words = -1, chars = -1;
  ASSERT_EQ(std::fscanf(pipe, "%ld %ld %ld", &lines, &words, &chars), 3);
  ::pclose(pipe);
  TTextInfo info(path);
  EXPECT_EQ(info.Lines(), lines + 1);
  EXPECT_EQ(info.Words(), words);
  EXPECT_EQ(info.Chars(), chars);
  // The differences in word splitting, shown on a small text.
  info.AnalyseText("a.b?c!d\te");
  EXPECT_EQ(info.Words(), 4); // wc -w: 2
}

// Zero bytes in the pattern of UTF-16 or UTF-32 are common in binary files;
// only a sample that decodes as such is text.
TEST(TextInfo, WideTextFindingsThatDoNotDecodeAreBinary) {
  auto le32 = [](const std::vector<uint32_t> &units) {
    std::string s;
    for (uint32_t u : units)
      for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
    return s;
  };
  auto be16 = [](const std::vector<uint32_t> &units) {
    std::string s;
    for (uint32_t u : units) s += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return s;
  };
  // A byte-order mark, then 100 units of which the first ones are SUB, a
  // control that the word count takes as an ordinary character.
  auto hundredWithControls = [](size_t controls) {
    std::vector<uint32_t> units(101, 'a');
    units[0] = 0xFEFF;
    for (size_t i = 1; i <= controls; ++i) units[i] = 0x1A;
    return units;
  };
  struct Row {
    const char *name;
    std::string bytes;
    uint32_t encoding;
  };
  const Row rows[] = {
      // Zero bytes where UTF-32 LE has them, but chunk tags read as units far
      // above U+10FFFF. Every other row keeps to its code page's zero pattern too.
      {"WebP-like head", "RIFF" + le32({0x1F2A, 0x50424557, 0x20385056, 0x112A, 0x2A01009D, 0x01F2A001}), 5},
      {"UTF-32 LE with a surrogate", le32({'a', 0xD801, 'b', 'c'}), 5},
      {"UTF-32 LE text", le32({'a', 0xE4, 0x1F601, '\n', 'b'}), 12000},
      {"UTF-16 BE lone low surrogate", be16({'a', 0xDC01, 'b', 'c', 'd'}), 5},
      {"UTF-16 BE reversed pair", be16({'a', 0xDE01, 0xD83D, 'b'}), 5},
      {"UTF-16 BE pair", be16({'a', 0xD83D, 0xDE01, 'b', '\n', 'c'}), 1201},
      {"UTF-16 BE with BOM and controls", be16({0xFEFF, 'a', 0x01, 'b', 0x02, 'c'}), 5},
      // The bounds: the last code point and one above it, one control in a hundred and two.
      {"UTF-32 LE with BOM and U+10FFFF", le32({0xFEFF, 'a', 0x10FFFF, 'b'}), 12000},
      {"UTF-32 LE with BOM and 0x110000", le32({0xFEFF, 'a', 0x110000, 'b'}), 5},
      {"UTF-16 BE, one control in 100 units", be16(hundredWithControls(1)), 1201},
      {"UTF-16 BE, two controls in 100 units", be16(hundredWithControls(2)), 5},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = TmpPath("wide.bin");
    WriteBytes(path, r.bytes);
    TTextInfo info;
    EXPECT_EQ(info.LoadFromFile(path), r.encoding != 5);
    EXPECT_EQ(info.Encoding(), r.encoding);
    if (r.encoding == 5) {
      EXPECT_EQ(info.Chars(), 0);
      EXPECT_EQ(info.Lines(), 0);
    }
  }
}

TEST(TextInfo, MediaFixturesAreBinaryAndIconvTextsAreText) {
  // The images, audio and video of the fixtures: none is UTF-16 or UTF-32.
  int media = 0;
  for (const char *folder : {"images", "audio", "video"})
    for (const auto &entry : fs::recursive_directory_iterator(std::string(OMBRIX_FIXTURES_DIR) + "/" + folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext == ".sh" || ext == ".txt" || ext == ".md" || ext == ".svg") continue;
      ++media;
      TTextInfo info(entry.path().string());
      const uint32_t e = info.Encoding();
      EXPECT_TRUE(e != 1200 && e != 1201 && e != 12000 && e != 12001) << entry.path() << " taken for " << e;
    }
  EXPECT_GT(media, 50);

  if (!testutil::HaveTool("iconv")) OMBRIX_ORACLE_MISSING("iconv not installed (Debian package libc-bin)");
  const std::string source = TmpPath("iconv-source.txt");
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Zeile " + std::to_string(i) + ": äöü € שלום\n";
  WriteBytes(source, text);
  TTextInfo utf8(source);
  ASSERT_EQ(utf8.Encoding(), 65001u);
  const struct {
    const char *to;
    uint32_t encoding;
    bool bom;
  } targets[] = {{"UTF-16LE", 1200, false}, {"UTF-16BE", 1201, false}, {"UTF-32LE", 12000, false},
                 {"UTF-32BE", 12001, false}, {"UTF-16", 1200, true},  {"UTF-32", 12000, true}};
  for (const auto &t : targets) {
    SCOPED_TRACE(t.to);
    const std::string path = TmpPath(std::string("iconv-") + t.to + ".txt");
    ASSERT_EQ(std::system(("iconv -f UTF-8 -t " + std::string(t.to) + " '" + source + "' > '" + path + "'").c_str()), 0);
    TTextInfo info(path);
    EXPECT_EQ(info.Encoding(), t.encoding);
    EXPECT_EQ(info.BOM(), t.bom);
    EXPECT_EQ(info.Chars(), utf8.Chars());
    EXPECT_EQ(info.Lines(), utf8.Lines());
  }
}
