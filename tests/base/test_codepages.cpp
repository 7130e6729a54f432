/*
 * Tests the code page module: its tables of display names, short ids and standard names for each
 * numeric id, the parsing of free-form names back to ids, the fixed list of standard pages, and
 * byte-level detection. Detection is checked three ways for every table row: on a whole buffer,
 * through a TCodePageDetector fed one byte at a time, and on a scratch file. Each way must give
 * the same id and the same signature verdict. Files that are missing, folders and FIFOs must give
 * id 0.
 */
#include "base/OBLCodePages.h"
#include "base/OBLTextFiles.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace ombrix;

namespace {

using testutil::WriteBytes;

// Each scratch file gets a "cp_" prefix inside the shared scratch area.
std::string TmpFile(const std::string &name) { return testutil::ScratchPath("cp_" + name); }

// Builds a byte string from int literals, so table rows can spell bytes above 127 without escape
// sequences; the cast to char keeps the low eight bits of each value.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

} // namespace

// For every known id, all four name functions must agree with the row. Unassigned ids such as 4,
// negative ids and 101200 must all give the "unknown" set of names.
TEST(CodePages, NamesOfEveryId) {
  struct Row {
    int32_t id;
    const char *longName, *shortName, *strId, *stdName;
  };
  const Row rows[] = {
      {0, "ASCII (7 BIT)", "ASCII", "ascii", "US-ASCII"},
      {1, "WINDOWS-ANSI", "WINDOWS ANSI", "win-ansi", "WIN-ANSI"},
      {2, "Auto Detect", "AUTO", "auto", "AUTO"},
      {3, "Keep", "KEEP", "keep", "KEEP"},
      {5, "BINARY", "BINARY", "binary", "BINARY"},
      {100, "UTF-1", "UTF-1", "utf1", "UTF-1"},
      {101, "SCSU", "SCSU", "scsu", "SCSU"},
      {102, "BOCU-1", "BOCU-1", "bocu1", "BOCU-1"},
      {103, "UTF-EBCDIC", "UTF-EBCDIC", "utf-ebcdic", "UTF-EBCDIC"},
      {1200, "UTF-16 Little Endian", "UTF-16 LE", "utf16le", "UTF-16LE"},
      {1201, "UTF-16 Big Endian", "UTF-16 BE", "utf16be", "UTF-16BE"},
      {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250", "win1250", "WIN-1250"},
      {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251", "win1251", "WIN-1251"},
      {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252", "win1252", "WIN-1252"},
      {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253", "win1253", "WIN-1253"},
      {12000, "UTF-32 Little Endian", "UTF-32 LE", "utf32le", "UTF-32LE"},
      {12001, "UTF-32 Big Endian", "UTF-32 BE", "utf32be", "UTF-32BE"},
      {54936, "GB-18030", "GB-18030", "gb18030", "GB-18030"},
      // Distinct settings ids, so that these two survive a save and load.
      {64999, "UTF-7 ANSI", "UTF-7 ANSI", "utf7-ansi", "UTF-7"},
      {65000, "UTF-7", "UTF-7", "utf7", "UTF-7"},
      {65001, "UTF-8", "UTF-8", "utf8", "UTF-8"},
      {65002, "UTF-8 BOM", "UTF-8 BOM", "utf8-bom", "UTF-8"},
      {88591, "LATIN-1 (ISO 8859-1)", "LATIN-1", "latin1", "ISO-8859-1"},
      {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2", "latin2", "ISO-8859-2"},
      {4, "Unknown", "UNKOWN", "unknown", "UNKOWN"},
      {-5, "Unknown", "UNKOWN", "unknown", "UNKOWN"},
      {101200, "Unknown", "UNKOWN", "unknown", "UNKOWN"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(CodePageToDisplayName(r.id, true), r.longName);
    EXPECT_EQ(CodePageToDisplayName(r.id, false), r.shortName);
    EXPECT_EQ(CodePageToStrId(r.id), r.strId);
    EXPECT_EQ(CodePageToStdName(r.id), r.stdName);
    // Unknown ids are not parsed back, because many ids share the same unknown names and no single
    // id could come back.
    if (std::string(r.strId) == "unknown") continue;
    // Every name parses back, except the standard names shared by two ids.
    EXPECT_EQ(StrToCodePage(r.longName), r.id);
    EXPECT_EQ(StrToCodePage(r.shortName), r.id);
    EXPECT_EQ(StrToCodePage(r.strId), r.id);
    // The two ids that share a standard name parse to the other id: "UTF-7" gives 65000, so row
    // 64999 expects 65000, and "UTF-8" gives 65001 for row 65002.
    const int32_t stdExpected = r.id == 64999 ? 65000 : r.id == 65002 ? 65001 : r.id;
    EXPECT_EQ(StrToCodePage(r.stdName), stdExpected);
  }
  // With the flag set, the BOM variant appends " BOM" to the standard name; 1200 gives "UTF-16LE
  // BOM", and with the flag clear it gives plain "UTF-16LE".
  EXPECT_EQ(CodePageToStdNameBOM(65001, true), "UTF-8 BOM");
  EXPECT_EQ(CodePageToStdNameBOM(1200, true), "UTF-16LE BOM");
  EXPECT_EQ(CodePageToStdNameBOM(1200, false), "UTF-16LE");
}

// The rows show what the parser tolerates: any letter case, surrounding blanks and tabs,
// parentheses, and underscores in place of hyphens or blanks. Text it cannot place, such as
// "cp1252", a bare "1252", "Unknown" or empty text, falls back to 65001.
TEST(CodePages, ParsingSpellings) {
  struct Row {
    const char *text;
    int32_t id;
  };
  const Row rows[] = {
      {"  utf-16 (le)\t", 1200}, {"LaTiN-1 (iso 8859-1)", 88591}, {"cp1252", 65001}, {"1252", 65001},
      {"Unknown", 65001},       {"UNKOWN", 65001},              {"", 65001},        {"utf_32_big endian", 12001},
      {"Windows Code Page", 1}, {"win ansi", 1},                {"iso-8859-2", 88592}, {"ascii", 0},
      {"US-ASCII", 0},          {"auto detect", 2},             {"utf7", 65000},    {"utf8", 65001},
      {"utf-7 ansi", 64999},    {"utf8 bom", 65002},            {"gb-18030", 54936}, {"Windows-1253 (Greek)", 1253},
  };
  for (const auto &r : rows) EXPECT_EQ(StrToCodePage(r.text), r.id) << r.text;
}

TEST(CodePages, StandardList) {
  // The list is filled first, so the exact match below proves that GetStandardCodePages replaces
  // the contents rather than appending to them.
  TIntArray list = {7, 8};
  GetStandardCodePages(list);
  EXPECT_EQ(list, (TIntArray{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001}));
}

// Builds a buffer whose odd bytes below 1000 are zero, so it reads as UTF-16 little endian, and
// that has a single non-ASCII byte at 1000. A second 2000-byte buffer carries one lone high byte
// far in, at 1500, followed by a blank, which is not valid UTF-8.
TEST(CodePages, DetectionTable) {
  std::string utf16Late(2000, 'a');
  for (size_t i = 1; i < 1000; i += 2) utf16Late[i] = '\0';
  utf16Late[1000] = '\x80';
  std::string longLatin(2000, 'x');
  longLatin[1500] = '\xE9';
  longLatin[1501] = ' ';

  struct Row {
    const char *name;
    std::string bytes;
    int32_t id;
    bool bySignature;
  };
  const Row rows[] = {
      {"empty", "", 0, false},
      {"one byte", B({0xFF}), 0, false},
      {"FF FE only", B({0xFF, 0xFE}), 1200, true},
      {"FF FE 00 00", B({0xFF, 0xFE, 0, 0}), 12000, true},
      {"FF FE 00", B({0xFF, 0xFE, 0}), 1200, true},
      {"UTF-32 BE", B({0, 0, 0xFE, 0xFF, 0, 0, 0, 'A'}), 12001, true},
      {"UTF-16 BE", B({0xFE, 0xFF, 0, 'A'}), 1201, true},
      {"UTF-8 BOM", "\xEF\xBB\xBF" "abc", 65001, true},
      {"UTF-7 8", "+/v8-abc", 65000, true},
      {"UTF-7 9", "+/v9abc", 65000, true},
      {"UTF-7 plus", "+/v+abc", 65000, true},
      {"UTF-7 slash", "+/v/abc", 65000, true},
      {"UTF-7 other", "+/vAabc", 0, false},
      {"UTF-1", B({0xF7, 0x64, 0x4C, 'a'}), 100, true},
      {"SCSU", B({0x0E, 0xFE, 0xFF, 'a'}), 101, true},
      {"BOCU-1", B({0xFB, 0xEE, 0x28, 'a'}), 102, true},
      {"UTF-EBCDIC", B({0xDD, 0x73, 0x66, 0x73}), 103, true},
      {"GB-18030", B({0x84, 0x31, 0x95, 0x33, 'a'}), 54936, true},
      {"UTF-16 LE no BOM", std::string("W\0o\0r\0d\0", 8), 1200, false},
      {"UTF-16 BE no BOM", std::string("\0W\0o\0r\0d", 8), 1201, false},
      {"UTF-32 LE no BOM", std::string("A\0\0\0B\0\0\0", 8), 12000, false},
      {"UTF-32 BE no BOM", std::string("\0\0\0A\0\0\0B", 8), 12001, false},
      {"zeros at 0 and 1", std::string("\0\0abcdef", 8), 0, false},
      {"valid UTF-8", "caf\xC3\xA9!", 65001, false},
      {"latin byte", "caf\xE9!", 1, false},
      {"latin byte last", "caf\xE9", 1, false},
      {"cut sequence", "ab\xE2\x82", 1, false},
      {"overlong counts valid", "ab\xC0\x80", 65001, false},
      {"surrogate counts valid", "ab\xED\xA0\x80", 65001, false},
      {"lead F8 invalid", "ab\xF8\x88\x80\x80\x80", 1, false},
      {"stray continuation", "ab\x80", 1, false},
      {"late non-ASCII stops zero scan", utf16Late, 1200, false},
      {"late latin", longLatin, 1, false},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    // bySig starts true, so rows that expect false prove that the function writes the flag.
    bool bySig = true;
    EXPECT_EQ(DetectCodePageOfBytes(r.bytes, bySig), r.id);
    EXPECT_EQ(bySig, r.bySignature);
    // Fed byte by byte, the detection decides the same.
    TCodePageDetector detector;
    for (char c : r.bytes) {
      // Feeding stops as soon as the detector reports that it has decided, so the result must not
      // depend on the bytes after that point.
      if (detector.Done()) break;
      auto b = static_cast<uint8_t>(c);
      detector.Feed(&b, 1);
    }
    EXPECT_EQ(detector.Result(bySig), r.id);
    // And on a file, with and without the signature offset.
    const std::string path = TmpFile("detect.bin");
    WriteBytes(path, r.bytes);
    EXPECT_EQ(DetectCodePage(path, false), r.id);
    // When the id came from a signature, the flag adds 100000: a UTF-16 LE signature gives 101200,
    // a value that the name functions treat as unknown.
    EXPECT_EQ(DetectCodePage(path, true), r.id + (r.bySignature ? 100000 : 0));
    int32_t cp = -1;
    // hasSig starts at the opposite of the expected value, so the check below proves that
    // DetectCodePageAndBOM sets it.
    bool hasSig = !r.bySignature;
    EXPECT_TRUE(DetectCodePageAndBOM(path, cp, hasSig));
    EXPECT_EQ(cp, r.id);
    EXPECT_EQ(hasSig, r.bySignature);
  }
}

TEST(CodePages, DetectionOfMissingAndSpecialFiles) {
  // A missing path and a folder both give 0, the ASCII id.
  EXPECT_EQ(DetectCodePage(TmpFile("does-not-exist"), true), 0);
  EXPECT_EQ(DetectCodePage(testutil::ScratchRoot(), true), 0); // a folder
  const std::string fifo = TmpFile("fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading blocks until a writer appears, so returning 0 here shows that
  // detection does not open it as if it were a regular file.
  EXPECT_EQ(DetectCodePage(fifo, true), 0); // must not wait for a writer
  std::filesystem::remove(fifo);
}
