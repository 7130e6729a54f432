// Every save writes in pieces the same bytes as the whole-text writers did
// when the saves held the whole text: hashes of each file for a table of
// lists and formats, taken from those saves. Zip packages are compared with
// their entries' DOS times set to zero (libzip stamps the time of packing).
// A stopped save leaves the old file; the sheet rows' temporary file follows
// TMPDIR.
#include "fake_file_list.h"
#include "mount_namespace.h"
#include "test_util.h"

#include "base/OBLCodePages.h"
#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListExportSource.h"
#include "texts/SprFailureTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace ombrix;
using namespace outtest;

namespace {

// A 64-bit FNV-1a hash: each byte is XORed into the running value, which is then multiplied by the
// FNV prime. The hash depends on byte order, so any moved, added or changed byte in a saved file
// changes the golden value.
uint64_t Fnv1a(const std::string &bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Reads four bytes at the offset as a little-endian number. If fewer than four bytes remain it
// returns 0, and 0 matches neither zip signature, so the loops below end there instead of reading
// past the end.
uint32_t U32(const std::string &b, size_t at) {
  return at + 4 > b.size() ? 0
                           : uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                                 uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
// Reads two bytes as little-endian by padding them with two zero bytes and reusing U32. Out of
// range it also gives 0.
uint32_t U16(const std::string &b, size_t at) { return at + 2 > b.size() ? 0 : U32(b.substr(at, 2) + '\0' + '\0', 0); }

// Zeroes the DOS time and date of every local header and central directory
// entry; anything that is no zip comes back unchanged.
std::string WithoutZipTimes(std::string b) {
  // Local headers come first and the central directory follows them, so one offset carries on from
  // the first loop into the second. A file that does not start with a local header signature never
  // enters either loop and is returned as it came.
  size_t at = 0;
  while (U32(b, at) == 0x04034b50) {
    // Bytes 10 to 13 of a local header hold its DOS modification time and date.
    std::fill_n(b.begin() + long(at) + 10, 4, '\0');
    // The next entry starts after the 30-byte fixed header, the name, the extra field and the
    // compressed data. For example, a 9-byte name, no extra field and 100 compressed bytes move
    // the offset by 139.
    at += 30 + U16(b, at + 26) + U16(b, at + 28) + U32(b, at + 18);
  }
  while (U32(b, at) == 0x02014b50) {
    // Bytes 12 to 15 of a central directory entry hold the same time and date fields.
    std::fill_n(b.begin() + long(at) + 12, 4, '\0');
    // A central entry is 46 fixed bytes plus its name, extra field and comment lengths, read at
    // offsets 28, 30 and 32.
    at += 46 + U16(b, at + 28) + U16(b, at + 30) + U16(b, at + 32);
  }
  return b;
}

// --- The lists --------------------------------------------------------------------------------------

void Plain(TFakeFileList &list) {
  // Three files and one folder, the folder with size 0, spread over two top-level trees.
  list.Add("/home/user/notes.txt", 1234).FileDate = 45000.5;
  list.Add("/home/user/song.mp3", 4567890).FileDate = 45001.25;
  list.Add("/home/user/Pictures", 0, true).FileDate = 45002;
  list.Add("/srv/data/report.pdf", 99).FileDate = 44000.75;
}

// Adds a heading, summary words, a two-character padding string and a wider vertical separator on
// top of the plain list. These change only the writers that show them, which is why the CSV, DIF
// and sheet hashes below equal those of the plain list.
void Summaries(TFakeFileList &list) {
  Plain(list);
  list.AddText({}).Lines = 12;
  list.format.ShowHeading = true;
  list.format.Heading = "  My list  ";
  list.format.SummaryWords = true;
  list.format.TXTVerticalSeparator = " | ";
  list.format.TXTPaddingChar = ".:";
  list.format.HTMLStyle = hsMinimal;
}

// Adds two more files with other extensions and groups the rows by type, so that files of one type
// come together under a group.
void Grouped(TFakeFileList &list) {
  Plain(list);
  list.Add("/home/user/b.txt", 10);
  list.Add("/home/user/a.mp3", 20);
  list.groupOn = true;
  list.groupColumns = {flvColType};
}

// The same groups, but with the column headers shown once instead of per group, no group
// summaries, no separator lines and the raw HTML style.
void GroupedCaptionsOnly(TFakeFileList &list) {
  Grouped(list);
  list.format.GroupColumnHeaders = false;
  list.format.GroupSummary = false;
  list.format.ShowColumnHeaders = true;
  list.format.TXTSeparatorLines = false;
  list.format.HTMLStyle = hsRaw;
}

// Names with line breaks, a leading equals sign, markup, quotes, a semicolon, a tab and raw
// non-ASCII bytes. Each format's quoting and escaping therefore shows up in the saved bytes. Links
// are on for HTML and sheets, and CSV quotes every field.
void Hostile(TFakeFileList &list) {
  list.Add("/tmp/line\r\nbreak.txt", 1);
  list.Add("/tmp/=1+1.csv", 2);
  list.Add("/tmp/<script>alert(\"x\")</script>.html", 3);
  list.Add("/tmp/semi;colon \"quoted\".txt", 4);
  list.Add(std::string("/tmp/bad\xff\xfe utf8.txt"), 5);
  list.Add("/tmp/\xe2\x80\xae" "fdp.exe", 6);
  list.Add("/tmp/tab\there.txt", 7);
  list.Add("/tmp/\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.txt", 8);
  list.format.LinkHTML = true;
  list.format.LinkSpreadsheet = true;
  list.format.CSVQuoteOnlyIfNecessary = false;
}

// Groups the hostile names by path and switches the CSV separator to the tab placeholder, so the
// group captions are escaped too.
void HostileGrouped(TFakeFileList &list) {
  Hostile(list);
  list.groupOn = true;
  list.groupColumns = {flvColPath};
  list.format.CSVSeparator = "%tab%";
}

// Enough rows that every writer hands on many pieces.
void Long(TFakeFileList &list) {
  // A 220-character folder makes every row long, so the 8000 rows add up to many megabytes of
  // text.
  const std::string folder = "/home/user/" + std::string(220, 'f') + "/";
  // Every third file (i = 0, 3, 6, …) is an .mp3 and the rest are .txt, which gives the grouped
  // variant two groups. Sizes grow by 7 per row.
  for (int i = 0; i < 8000; ++i) list.Add(folder + "file" + std::to_string(i) + (i % 3 ? ".txt" : ".mp3"), i * 7);
}

void LongGrouped(TFakeFileList &list) {
  Long(list);
  list.groupOn = true;
  list.groupColumns = {flvColType};
}

// Pairs a list's name, used in test names and golden lookups, with the function that fills it.
struct TListCase {
  const char *name;
  void (*fill)(TFakeFileList &);
};
const TListCase kLists[] = {
    {"plain", Plain},       {"summaries", Summaries}, {"grouped", Grouped}, {"grouped_captions", GroupedCaptionsOnly},
    {"hostile", Hostile},   {"hostile_grouped", HostileGrouped}, {"long", Long}, {"long_grouped", LongGrouped},
};

// --- The saves --------------------------------------------------------------------------------------

using TSave = bool (*)(const TFileListExportSource &, const std::string &, std::string *, const TOutputProgress &);

// The text a save once held whole, written at once.
template <void (*GetList)(const TFileListExportSource &, std::string &), int32_t CodePage, bool BOM>
bool SaveWhole(const TFileListExportSource &list, const std::string &fileName, std::string *error,
               const TOutputProgress &) {
  // Builds the complete text in memory first and then hands it to the text file writer in one
  // call. This is the reference that the piecewise saves must match.
  std::string text;
  GetList(list, text);
  TFileWriteFailure failure;
  // The `false` argument is passed for every format here. On failure the writer's failure record
  // is turned into text for the caller.
  if (WriteTextFile(text, fileName, CodePage, BOM, false, &failure)) return true;
  SetFailureText(error, failure);
  return false;
}

template <bool (*Save)(const TFileListExportSource &, const std::string &, int32_t, bool, std::string *,
                       const TOutputProgress &),
          int32_t CodePage, bool BOM>
bool SaveText(const TFileListExportSource &list, const std::string &fileName, std::string *error,
              const TOutputProgress &progress) {
  // Fixes the code page and BOM at compile time, so that each text save fits the common TSave
  // signature.
  return Save(list, fileName, CodePage, BOM, error, progress);
}

struct TFormatCase {
  const char *name;
  TSave save;
  TSave whole; // the same bytes from the whole text, where that still exists
};
// Eleven formats. Only the text, CSV and HTML rows have a whole-text counterpart. The DIF, XLSX
// and ODS rows are checked against golden hashes alone.
const TFormatCase kFormats[] = {
    {"txt", SaveText<SaveAsTXT, cpUTF8, false>, SaveWhole<GetListAsTXT, cpUTF8, false>},
    {"txt_bom", SaveText<SaveAsTXT, cpUTF8, true>, SaveWhole<GetListAsTXT, cpUTF8, true>},
    {"txt_utf16le", SaveText<SaveAsTXT, cpUTF16LE, true>, SaveWhole<GetListAsTXT, cpUTF16LE, true>},
    {"txt_utf7", SaveText<SaveAsTXT, cpUTF7, true>, SaveWhole<GetListAsTXT, cpUTF7, true>},
    {"txt_1252", SaveText<SaveAsTXT, cpWindows1252, false>, SaveWhole<GetListAsTXT, cpWindows1252, false>},
    {"csv", SaveText<SaveAsCSV, cpUTF8, false>, SaveWhole<GetListAsCSV, cpUTF8, false>},
    {"csv_utf16be", SaveText<SaveAsCSV, cpUTF16BE, true>, SaveWhole<GetListAsCSV, cpUTF16BE, true>},
    {"html", [](const TFileListExportSource &l, const std::string &f, std::string *e,
                const TOutputProgress &p) { return SaveAsHTML(l, f, e, p); },
     SaveWhole<GetListAsHTML, cpUTF8, false>},
    {"dif", SaveAsDIF, nullptr},
    {"xlsx", SaveAsXLSX, nullptr},
    {"ods", SaveAsODS, nullptr},
};

// One expected hash per list and format. For the plain, summaries and grouped lists, the txt and
// txt_1252 hashes are equal because their rows come out the same in both encodings. For the
// hostile lists they differ.
struct TGolden {
  const char *list, *format;
  uint64_t hash;
};
// From the saves that held the whole text (and the whole archive).
const TGolden kGolden[] = {
    {"plain", "txt", 0xd78bf1f8344c5c8full},
    {"plain", "txt_bom", 0x5a1a9486af7d8764ull},
    {"plain", "txt_utf16le", 0x48d6b341a4c19f16ull},
    {"plain", "txt_utf7", 0x75b7ce853221e150ull},
    {"plain", "txt_1252", 0xd78bf1f8344c5c8full},
    {"plain", "csv", 0x2484bf92bdb1a09full},
    {"plain", "csv_utf16be", 0x8e55f6c20fb1d324ull},
    {"plain", "html", 0xd2452a4b9104ff83ull},
    {"plain", "dif", 0x3186d9d4b022acccull},
    {"plain", "xlsx", 0x813144954e77e534ull},
    {"plain", "ods", 0xced10e2280cb3f5full},
    {"summaries", "txt", 0xc5fb89a8c075015aull},
    {"summaries", "txt_bom", 0x1b4d530e2c4204bfull},
    {"summaries", "txt_utf16le", 0x5fc2da4cf4930515ull},
    {"summaries", "txt_utf7", 0x71424b222970e5aaull},
    {"summaries", "txt_1252", 0xc5fb89a8c075015aull},
    {"summaries", "csv", 0x2484bf92bdb1a09full},
    {"summaries", "csv_utf16be", 0x8e55f6c20fb1d324ull},
    {"summaries", "html", 0x3ba8643edb8b9de7ull},
    {"summaries", "dif", 0x3186d9d4b022acccull},
    {"summaries", "xlsx", 0x813144954e77e534ull},
    {"summaries", "ods", 0xced10e2280cb3f5full},
    {"grouped", "txt", 0x3a485519fdcb4db9ull},
    {"grouped", "txt_bom", 0x62a8df3bcacc15b6ull},
    {"grouped", "txt_utf16le", 0xed26ee5fa51c01eeull},
    {"grouped", "txt_utf7", 0xb28794c284bd5262ull},
    {"grouped", "txt_1252", 0x3a485519fdcb4db9ull},
    {"grouped", "csv", 0x2bb4730ac8a122f6ull},
    {"grouped", "csv_utf16be", 0x0faa5defc2283b77ull},
    {"grouped", "html", 0xba5f6303c449511dull},
    {"grouped", "dif", 0x11e4e22fa352fcf1ull},
    {"grouped", "xlsx", 0x2184ef117845fcc6ull},
    {"grouped", "ods", 0x1060583920f83e7aull},
    {"grouped_captions", "txt", 0x8016f3e6acefcf2full},
    {"grouped_captions", "txt_bom", 0x8f570e7b1fc96ca2ull},
    {"grouped_captions", "txt_utf16le", 0xc7db72865c69b8aaull},
    {"grouped_captions", "txt_utf7", 0x0b44218ab76c9c2eull},
    {"grouped_captions", "txt_1252", 0x8016f3e6acefcf2full},
    {"grouped_captions", "csv", 0x2bb4730ac8a122f6ull},
    {"grouped_captions", "csv_utf16be", 0x0faa5defc2283b77ull},
    {"grouped_captions", "html", 0xa7947406a3434dd4ull},
    {"grouped_captions", "dif", 0xade0e4699429f99full},
    {"grouped_captions", "xlsx", 0xa21671b01a585516ull},
    {"grouped_captions", "ods", 0xe3b0b5055a88612eull},
    {"hostile", "txt", 0x98e8196f5a60b8cfull},
    {"hostile", "txt_bom", 0x98884f60cb30cf6aull},
    {"hostile", "txt_utf16le", 0xeb869d923ee9e294ull},
    {"hostile", "txt_utf7", 0xb0034b3b412debe8ull},
    {"hostile", "txt_1252", 0x4bfa49fa7e328201ull},
    {"hostile", "csv", 0x7d6dfdf4e68bf234ull},
    {"hostile", "csv_utf16be", 0xd8b83595524805a3ull},
    {"hostile", "html", 0xb8454d562f132f7dull}, // names shown as the list shows them
    {"hostile", "dif", 0xb2d9542bdd64914aull},   // a line break in a value is a blank
    {"hostile", "xlsx", 0x865e9f4bde5e2bf5ull},
    {"hostile", "ods", 0x819bfc20913ad367ull},
    {"hostile_grouped", "txt", 0x657bb952b96498ecull},
    {"hostile_grouped", "txt_bom", 0x5cb461df04f1da21ull},
    {"hostile_grouped", "txt_utf16le", 0xb2b609aed9eecd31ull},
    {"hostile_grouped", "txt_utf7", 0x3e639db4a60b6e8aull},
    {"hostile_grouped", "txt_1252", 0x6d29e8953e3749ccull},
    {"hostile_grouped", "csv", 0x21b3ea0c31e684eeull},
    {"hostile_grouped", "csv_utf16be", 0xeebcd92c2d31bc04ull},
    {"hostile_grouped", "html", 0x2014c34c9154c3caull},
    {"hostile_grouped", "dif", 0xc80b0812ec61f2fdull},
    {"hostile_grouped", "xlsx", 0x551b29926c0d9795ull},
    {"hostile_grouped", "ods", 0x337c8a160cdbcf3full},
    {"long", "txt", 0x63fb4040ba81ddc9ull},
    {"long", "txt_bom", 0x583718f8a5021af6ull},
    {"long", "txt_utf16le", 0xc0cb5420a73250b2ull},
    {"long", "txt_utf7", 0xe8d36206563aa2daull},
    {"long", "txt_1252", 0x63fb4040ba81ddc9ull},
    {"long", "csv", 0xfd57fb1172864dabull},
    {"long", "csv_utf16be", 0xe53c275f85aaf0f4ull},
    {"long", "html", 0x765721dc1738ed49ull},
    {"long", "dif", 0x8504f00b45fc1256ull},
    {"long", "xlsx", 0xd5d46f6557cec365ull},
    {"long", "ods", 0xa9e5e68da8bb26daull},
    {"long_grouped", "txt", 0x4beead82bca8b8e4ull},
    {"long_grouped", "txt_bom", 0x5dbd45259816a3dbull},
    {"long_grouped", "txt_utf16le", 0x2f62899b37962833ull},
    {"long_grouped", "txt_utf7", 0xb777a5cf0b5fe8cfull},
    {"long_grouped", "txt_1252", 0x4beead82bca8b8e4ull},
    {"long_grouped", "csv", 0xb512d3f92bd4be64ull},
    {"long_grouped", "csv_utf16be", 0xb35776b081f58215ull},
    {"long_grouped", "html", 0x47dce8f94b7f69b3ull},
    {"long_grouped", "dif", 0xc416a7f899123cbeull},
    {"long_grouped", "xlsx", 0x45ecf65aabc9f5c8ull},
    {"long_grouped", "ods", 0x452af87c460543f7ull},
};

// Finds the golden hash by linear search over both names. A pair with no entry returns 0, so the
// comparison then fails with the real hash in the message.
uint64_t GoldenOf(const std::string &list, const std::string &format) {
  for (const TGolden &g : kGolden)
    if (list == g.list && format == g.format) return g.hash;
  return 0;
}

// Runs once for each list in kLists. Each run saves that list in every format.
class FileListSaveBytes : public ::testing::TestWithParam<TListCase> {};

TEST_P(FileListSaveBytes, EveryFormatWritesTheBytesOfTheWholeText) {
  const TListCase &l = GetParam();
  // A fresh folder per run keeps the files of one list apart from those of another.
  const std::string dir = testutil::TestFolder("save_bytes_");
  TFakeFileList list;
  l.fill(list);
  for (const TFormatCase &f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string file = dir + l.name + "." + f.name;
    std::string error;
    int64_t reports = 0, last = 0, total = 0;
    // Checks that progress never goes backwards and never passes its total. It also counts the
    // reports and keeps the last total for the long-list checks. Returning true lets the save go
    // on.
    const TOutputProgress progress = [&](int64_t done, int64_t all) {
      EXPECT_GE(done, last);
      EXPECT_LE(done, all);
      last = done;
      total = all;
      ++reports;
      return true;
    };
    ASSERT_TRUE(f.save(list, file, &error, progress)) << error;
    // Zip times are zeroed before hashing, so packages made at different moments still match. Text
    // files pass through unchanged.
    EXPECT_EQ(Fnv1a(WithoutZipTimes(testutil::ReadBytes(file))), GoldenOf(l.name, f.name));
    // Only the 8000-row lists are large enough to require more than ten reports and a total of at
    // least one per row.
    if (list.ItemCount() > 1000) {
      EXPECT_GT(reports, 10) << "a long save reports how far it is";
      EXPECT_GE(total, list.ItemCount());
    }
    if (f.whole) {
      // The whole-text save overwrites the same file, and its hash must equal the same golden
      // value. Both routes are therefore held to one set of bytes.
      ASSERT_TRUE(f.whole(list, file, &error, {})) << error;
      EXPECT_EQ(Fnv1a(testutil::ReadBytes(file)), GoldenOf(l.name, f.name)) << "whole text";
    }
  }
}

// Names each instance after its list, so a failure reads as
// Lists/FileListSaveBytes.EveryFormatWritesTheBytesOfTheWholeText/hostile and similar.
INSTANTIATE_TEST_SUITE_P(Lists, FileListSaveBytes, ::testing::ValuesIn(kLists),
                         [](const auto &info) { return std::string(info.param.name); });

// The copy command's text is the text of the whole-text getter when joined
// from its pieces, and a put that refuses stops it at once.
TEST(FileListSavePieces, PiecesJoinToTheWholeTextAndARefusalStops) {
  // Two long lists and one with summaries, each in the four copy syntaxes.
  for (void (*fill)(TFakeFileList &) : {Long, LongGrouped, Summaries}) {
    TFakeFileList list;
    fill(list);
    for (int32_t syntax : {int32_t(etsTXT), int32_t(etsCSV), int32_t(etsHTML), int32_t(etsDIF)}) {
      std::string whole, joined;
      GetExportText(list, whole, syntax);
      int pieces = 0;
      // The sink counts the pieces and appends them in order. Joined, they must equal the getter's
      // text byte for byte.
      EXPECT_TRUE(WriteExportText(list, syntax, [&](std::string_view piece) {
        ++pieces;
        joined += piece;
        return true;
      }));
      EXPECT_EQ(joined, whole) << syntax;
      // Above 3 MiB (3 << 20 = 3145728 bytes), the text must arrive in more than two pieces.
      if (whole.size() > (size_t{3} << 20)) {
        EXPECT_GT(pieces, 2) << syntax;
      }
      int calls = 0;
      // A sink that refuses its first piece must make the writer return false. The `&&
      // whole.size() > 0` allows an empty text, where no piece is offered, to pass.
      EXPECT_FALSE(WriteExportText(list, syntax, [&](std::string_view) { return ++calls, false; }) &&
                   whole.size() > 0);
      // At most one call shows that the writer stops at the first refusal instead of offering
      // further pieces.
      EXPECT_LE(calls, 1);
    }
  }
}

// A list that counts the cells of its status column as they are made.
class TCountingList : public TFakeFileList {
public:
  // Every status cell built for output passes through here, so `made` counts the rows whose cells
  // have been made so far.
  std::string GetStatusText(int32_t s) const override {
    ++made;
    return TFakeFileList::GetStatusText(s);
  }
  // Mutable because the override is a const method.
  mutable int64_t made = 0;
};

// A grouped save or copy holds no table of all rows: each row's cells are
// made as the row is written, so when the first rows are reported written
// only about that many rows have been made (a held table had them all).
TEST(FileListSavePieces, AGroupedOutputMakesEachRowAsItIsWritten) {
  const std::string dir = testutil::TestFolder("save_grouped_rows_");
  TCountingList list;
  constexpr int kEntries = 2000;
  // The files are spread over seven folders by i % 7. Grouping by path therefore sends rows of one
  // folder together, in an order that differs from the order in which they were added.
  for (int i = 0; i < kEntries; ++i) list.Add("/d" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".txt");
  list.SetColumns({flvColName, flvColStatus});
  list.groupOn = true;
  list.groupColumns = {flvColPath};
  // Resets the counter, records how many rows had been made at the first progress report, and
  // requires that all rows are made by the end.
  auto check = [&](const std::string &what, const std::function<bool(const TOutputProgress &)> &output) {
    list.made = 0;
    int64_t madeAtFirstReport = -1;
    EXPECT_TRUE(output([&](int64_t, int64_t) {
      if (madeAtFirstReport < 0) madeAtFirstReport = list.made;
      return true;
    })) << what;
    EXPECT_GE(madeAtFirstReport, 0) << what;
    // With 2000 entries, fewer than 500 rows may exist when progress is first reported. A writer
    // that built the whole table first would already be at 2000.
    EXPECT_LT(madeAtFirstReport, kEntries / 4) << what;
    EXPECT_GE(list.made, kEntries) << what;
  };
  for (const TFormatCase &f : kFormats)
    check(f.name, [&](const TOutputProgress &p) {
      std::string error;
      return f.save(list, dir + "list." + f.name, &error, p);
    });
  // The copies are checked with a sink that accepts and drops every piece, since only the order of
  // row making matters here.
  const TTextPieceSink ignore = [](std::string_view) { return true; };
  for (int32_t syntax : {int32_t(etsTXT), int32_t(etsCSV), int32_t(etsHTML), int32_t(etsDIF)})
    check("copy " + std::to_string(syntax), [&](const TOutputProgress &p) { return WriteExportText(list, syntax, ignore, p); });
  check("copy tab-separated", [&](const TOutputProgress &p) { return WriteTabSeparatedText(list, ignore, p); });
}

// Cancel from the progress: false, no error, the old file byte for byte and
// nothing left beside it.
TEST(FileListSavePieces, AStoppedSaveLeavesTheOldFile) {
  const std::string dir = testutil::TestFolder("save_stop_");
  TFakeFileList list;
  Long(list);
  for (const TFormatCase &f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string file = dir + "list." + f.name;
    // Each format starts over a file holding known bytes, which a stopped save must leave intact.
    testutil::WriteBytes(file, "the old list");
    // At once, half-way, and (XLSX, ODS) while packing.
    for (int64_t tenths : {int64_t(0), int64_t(5), int64_t(9)}) {
      int64_t seen = 0;
      std::string error = "unset";
      EXPECT_FALSE(f.save(list, file, &error, [&](int64_t done, int64_t all) {
        ++seen;
        // Progress stops once done reaches the given tenth of all. With 0 the first report already
        // refuses. With 5 and 8000 rows it refuses at the first report where done is 4000 or more.
        return done < all * tenths / 10;
      }));
      // A stopped save may clear the error text or leave it as it was, but must not fill it in.
      EXPECT_TRUE(error.empty() || error == "unset") << error;
      EXPECT_GT(seen, 0);
      // Neither a partial file nor an emptied one may replace the old content.
      EXPECT_TRUE(testutil::ReadBytes(file) == "the old list");
      size_t entries = 0;
      // Counting the folder's entries catches temporary files left beside the target. The old file
      // must be the only entry.
      for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir)) ++entries;
      EXPECT_EQ(entries, 1u) << "a temporary was left";
    }
    // Removing the file before the next format keeps the one-entry count valid for it.
    std::filesystem::remove(file);
  }
}

// --- The temporary file of the sheet rows -----------------------------------------------------------

using testutil::TScopedTmpDir;

// Enough rows that the sheet cannot fit in 64 KiB.
void Sheet(TFakeFileList &list) {
  // 3000 rows with long names make the sheet rows too large for 64 KiB, which the comment above
  // gives as the reason for the temporary file.
  for (int i = 0; i < 3000; ++i) list.Add("/data/" + std::to_string(i) + "-some-longer-name.txt", i);
}

TEST(FileListSaveTemporary, TheRowsGoWhereTMPDIRSays) {
  const std::string dir = testutil::TestFolder("save_tmpdir_");
  TFakeFileList list;
  Sheet(list);
  {
    // Points TMPDIR at a folder that does not exist for the length of this block only.
    TScopedTmpDir tmp(dir + "missing");
    for (TSave save : {TSave(SaveAsXLSX), TSave(SaveAsODS)}) {
      std::string error;
      EXPECT_FALSE(save(list, dir + "list.xlsx", &error, {}));
      // The error must name the temporary folder and carry the system's reason, so a user can tell
      // where the save failed.
      EXPECT_NE(error.find(dir + "missing"), std::string::npos) << error;
      EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    }
  }
  std::filesystem::create_directories(dir + "roomy");
  TScopedTmpDir tmp(dir + "roomy");
  std::string error;
  EXPECT_TRUE(SaveAsXLSX(list, dir + "list.xlsx", &error, {})) << error;
  // After a successful save the temporary folder is empty again, which shows that the rows' file
  // is removed.
  EXPECT_TRUE(std::filesystem::is_empty(dir + "roomy"));
}

TEST(FileListSaveTemporary, AFullTMPDIRGivesTheSystemsReasonAndAFullTmpDoesNotMatter) {
  const std::string dir = testutil::TestFolder("save_full_");
  std::filesystem::create_directories(dir + "small");
  std::filesystem::create_directories(dir + "roomy");
  const std::string reasonFile = dir + "reason";
  // The lambda's return value is the result. 77 marks that the tmpfs could not be mounted, 1 that
  // a save wrongly succeeded, and 2 that the reason text lacked the system's message.
  const int full = RunWithMounts([&] {
    if (!MountFullTmpfs(dir + "small")) return 77;
    ::setenv("TMPDIR", (dir + "small").c_str(), 1);
    TFakeFileList list;
    Sheet(list);
    int result = 0;
    for (TSave save : {TSave(SaveAsXLSX), TSave(SaveAsODS)}) {
      std::string error;
      if (save(list, dir + "list.ods", &error, {})) result = 1;
      // The error is written to a file so it can be shown outside the lambda. Each save overwrites
      // it, and the last error is what the failure message prints.
      testutil::WriteBytes(reasonFile, error);
      if (error.find("No space left on device") == std::string::npos) result = 2;
    }
    return result;
  });
  if (full == 77) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  // Zero only if both XLSX and ODS failed and both reported that no space was left.
  EXPECT_EQ(full, 0) << testutil::ReadBytes(reasonFile);

  const int roomy = RunWithMounts([&] {
    // The scratch folder may lie below /tmp itself, which the full file
    // system hides: the roomy folder and the targets get one of their own.
    if (::mount("tmpfs", "/mnt", "tmpfs", 0, "size=16m") != 0 || !MountFullTmpfs("/tmp")) return 77;
    std::filesystem::create_directories("/mnt/roomy");
    ::setenv("TMPDIR", "/mnt/roomy", 1);
    TFakeFileList list;
    Sheet(list);
    std::string error;
    // Both packages must be written. The first failure's error goes to stderr, since only the exit
    // code leaves the lambda.
    const bool ok = SaveAsXLSX(list, "/mnt/list.xlsx", &error, {}) && SaveAsODS(list, "/mnt/list.ods", &error, {});
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    return ok ? 0 : 1;
  });
  // Skips when either mount is refused, as in the first half.
  if (roomy == 77) GTEST_SKIP() << "mounting a tmpfs on /tmp is not permitted here";
  EXPECT_EQ(roomy, 0);
}

} // namespace
