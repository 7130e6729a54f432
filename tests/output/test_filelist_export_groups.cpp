// Output groups over a fake list: keys, group order against the base
// library's sort, the grouped table for the caption switches, totals and
// summary texts.
#include "fake_file_list.h"

#include "base/OBLBasicArrays.h"
#include "output/OBLFileListExport.h"
#include "output/export_table_rows.h"
#include "output/OBLFileListExportGroups.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace ombrix;
using namespace outtest;

namespace {

// Collects the caption of each group in group order, for comparing whole group lists at once.
TStrArray Captions(const TFileListViewExportGroupArray &groups) {
  TStrArray captions;
  for (const auto &g : groups) captions.push_back(g.Caption);
  return captions;
}

// Adds an audio file with artist and album (empty texts stay empty).
void AddSong(TFakeFileList &list, const std::string &path, const std::string &artist, const std::string &album) {
  list.Add(path);
  TFileListViewAudioInfo a;
  a.Artist = artist;
  a.Album = album;
  list.AddAudio(a);
}

} // namespace

// Each row gives three keys, the expected return and the resulting columns: kNotGiven is skipped,
// unknown keys such as "nope", "Name" or "" add nothing, and the return is the count of columns
// set minus one, so -1 when none is set.
TEST(FileListExportGroups, SetGroupColumnsSkipsNotGivenAndUnknownKeys) {
  struct Row {
    std::string k1, k2, k3;
    int32_t result;
    TFileListViewColumnTypeArr columns;
  } rows[] = {
      {"audio_artist", "audio_album", kNotGiven, 1, {flvColAudioArtist, flvColAudioAlbum}},
      {kNotGiven, "ext", kNotGiven, 0, {flvColExt}},
      {"nope", "Name", "", -1, {}},
      {"type", "str4", "size", 2, {flvColType, flvColCustomStr, flvColSize}},
  };
  for (const Row &r : rows) {
    // The list starts as {flvColPath}, and no expected result contains it, so the call replaces
    // the columns instead of appending to them, also when it returns -1.
    TFileListViewColumnTypeArr columns{flvColPath};
    EXPECT_EQ(SetExportGroupColumns(columns, r.k1, r.k2, r.k3), r.result) << r.k1;
    EXPECT_EQ(columns, r.columns) << r.k1;
  }
}

// Three unknown keys leave no group column: grouping is out of force even
// with ExportGroupOn, and the table is the plain one.
TEST(FileListExportGroups, NoGroupColumnsMeansThePlainTable) {
  TFakeFileList list;
  list.Add("/a/one.txt");
  list.Add("/a/two.mp3");
  list.groupOn = true;
  // All three keys are unknown, so groupColumns ends empty and GroupingInForce is false although
  // groupOn is set.
  EXPECT_EQ(SetExportGroupColumns(list.groupColumns, "x", "y", "z"), -1);
  EXPECT_FALSE(list.GroupingInForce());
  TStrArray2D table;
  // The plain table is the header row, one row for each of the two entries, and the summary row.
  table = outtest::ExportTableRows(list, true, true, true, false);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0][0], "Name");
  // The summary text sits in the first of the four cells; the entries were added with no size, so
  // the total is "0 Byte".
  EXPECT_EQ(table[3], (TStrArray{"2 Files - 0 Byte", "", "", ""}));
}

// Keys of the group columns: empty parts, trimmed values, columns that give no
// key part, by group columns and entry values.
TEST(FileListExportGroups, KeysOfGroupColumns) {
  // Cases traced: an empty artist before "X" gives "X", an empty album after "A" gives "A > ", an
  // empty album between "A" and "T" gives "A > T", " A " is trimmed, flvColSize gives no part, and
  // a comment column alone gives "".
  struct Row {
    std::string artist, album, title;
    TFileListViewColumnTypeArr columns;
    std::string key;
  } rows[] = {
      {"", "X", "", {flvColAudioArtist, flvColAudioAlbum}, "X"},
      {"A", "", "", {flvColAudioArtist, flvColAudioAlbum}, "A > "},
      {"A", "B", "", {flvColAudioArtist, flvColAudioAlbum}, "A > B"},
      {"A", "", "T", {flvColAudioArtist, flvColAudioAlbum, flvColAudioTitle}, "A > T"},
      {"", "", "T", {flvColAudioArtist, flvColAudioAlbum, flvColAudioTitle}, "T"},
      {"", "", "", {flvColAudioArtist, flvColAudioAlbum, flvColAudioTitle}, ""},
      {" A ", "B", "", {flvColAudioArtist, flvColAudioAlbum}, "A > B"},
      {"A", "B", "", {flvColAudioArtist, flvColSize, flvColAudioAlbum}, "A > B"},
      {"A", "B", "", {flvColAudioComment}, ""},
  };
  for (const Row &r : rows) {
    TFakeFileList list;
    list.Add("/m/song.mp3");
    TFileListViewAudioInfo a;
    a.Artist = r.artist;
    a.Album = r.album;
    a.Title = r.title;
    list.AddAudio(a);
    list.groupColumns = r.columns;
    // The cell texts are built after the group columns are set, and the key is read for entry 0.
    const TFileListExportCellTexts texts(list);
    EXPECT_EQ(ExportGroupKey(texts, 0, r.columns), r.key) << r.artist << "|" << r.album << "|" << r.title;
  }
}

// One entry of 2048 bytes at depth three, read through each column type that gives a key value.
TEST(FileListExportGroups, KeyValuesByColumnType) {
  TFakeFileList list;
  list.Add("/home/u/Docs/My.Report.pdf", 2048);
  list.format.NameWithExtension = true;
  list.format.PathMode = 1;
  const TFileListExportCellTexts texts(list);
  // The name value has no extension although NameWithExtension is on.
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColName), "My.Report");
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColType), "Documents");
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColExt), "PDF");
  // With PathMode 1 the path value is "Docs/My.Report.pdf" instead of the full path.
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColPath), "Docs/My.Report.pdf");
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColFolder), "Docs");
  // "/home/u/Docs" has three folder levels, so the value is "3".
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColFolderLevel), "3");
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColAttributeHidden), "0");
  EXPECT_EQ(ExportGroupKeyValue(texts, 0, flvColStatus), "New");
  // Sizes, dates, numbering, durations, comments, checksums, image and video numbers, links, page
  // counts, custom strings and the flvColNone and flvColMax bounds all give an empty value.
  for (auto t : {flvColSize, flvColDate, flvColDateModified, flvColNumbering, flvColAudioDuration,
                 flvColAudioComment, flvColCheckSumMD5, flvColImageAspectRatio, flvColImageResHoriz, flvColVideoFPS,
                 flvColAttributeLink, flvColDocumentPageCount, flvColCustomStr, flvColNone, flvColMax})
    EXPECT_EQ(ExportGroupKeyValue(texts, 0, t), "") << t;
}

// Grouping as rows (empty keys, case variants, the three orders): entries
// (path, artist, album), group columns, order, and the captions with their
// entry indices.
TEST(FileListExportGroups, GroupsOfEdgeCases) {
  // Each row gives songs, group columns, a sort order and the expected captions with the entry
  // indices of each group; order 0 sorts ascending, 1 descending, and 2 or any other value such as
  // 7 keeps the order of first appearance.
  struct Song {
    const char *path, *artist, *album;
  };
  struct Row {
    const char *what;
    std::vector<Song> songs;
    TFileListViewColumnTypeArr columns;
    int32_t order;
    TStrArray captions;
    std::vector<TIntArray> entries;
  } rows[] = {
      {"artist and album",
       {{"/m/1.mp3", "", "X"}, {"/m/2.mp3", "A", ""}, {"/m/3.mp3", "A", "B"}, {"/m/4.mp3", "", "X"}},
       {flvColAudioArtist, flvColAudioAlbum},
       0,
       {"A > ", "A > B", "X"},
       {{1}, {2}, {0, 3}}},
      {"case variants are two groups side by side",
       {{"/m/b.mp3", "zed", ""}, {"/m/a.mp3", "abc", ""}, {"/m/c.mp3", "ABC", ""}, {"/m/d.mp3", "Mid", ""}},
       {flvColAudioArtist},
       0,
       {"ABC", "abc", "Mid", "zed"},
       {{2}, {1}, {3}, {0}}},
      {"descending",
       {{"/m/b.mp3", "zed", ""}, {"/m/a.mp3", "abc", ""}, {"/m/d.mp3", "Mid", ""}},
       {flvColAudioArtist},
       1,
       {"zed", "Mid", "abc"},
       {{0}, {2}, {1}}},
      {"order 2 follows the first appearance",
       {{"/m/1.mp3", "zed", ""}, {"/m/2.mp3", "abc", ""}, {"/m/3.mp3", "zed", ""}, {"/m/4.mp3", "Mid", ""}},
       {flvColAudioArtist},
       2,
       {"zed", "abc", "Mid"},
       {{0, 2}, {1}, {3}}},
      {"another order counts as 2",
       {{"/m/1.mp3", "b", ""}, {"/m/2.mp3", "a", ""}},
       {flvColAudioArtist},
       7,
       {"b", "a"},
       {{0}, {1}}},
      {"all keys empty give one group with an empty caption",
       {{"/m/1.mp3", "", ""}, {"/m/2.mp3", "", ""}},
       {flvColAudioArtist, flvColAudioAlbum},
       0,
       {""},
       {{0, 1}}},
  };
  for (const Row &r : rows) {
    TFakeFileList list;
    for (const Song &s : r.songs) AddSong(list, s.path, s.artist, s.album);
    list.groupColumns = r.columns;
    list.groupSortOrder = r.order;
    TFileListViewExportGroupArray groups;
    // The groups are built from the list's own groupColumns and groupSortOrder.
    GetExportGroups(list, groups, false);
    EXPECT_EQ(Captions(groups), r.captions) << r.what;
    ASSERT_EQ(groups.size(), r.entries.size()) << r.what;
    for (size_t g = 0; g < groups.size(); ++g) {
      // EntryIndices is copied into a TIntArray so that it compares directly with the expected
      // indices; for "artist and album" group "X" holds entries 0 and 3.
      EXPECT_EQ(TIntArray(groups[g].EntryIndices.begin(), groups[g].EntryIndices.end()), r.entries[g]) << r.what;
      EXPECT_EQ(groups[g].FileCount, int64_t(r.entries[g].size())) << r.what;
      ASSERT_EQ(groups[g].EntryIndices.size(), r.entries[g].size()) << r.what;
      const TFileListExportCellTexts texts(list);
      TStrArray row;
      for (size_t k = 0; k < groups[g].EntryIndices.size(); ++k) {
        // GetExportGroupRow takes an entry index, not a position in the group, and its first cell
        // must be that entry's file name.
        GetExportGroupRow(texts, groups, groups[g].EntryIndices[k], row);
        EXPECT_EQ(row[0], list.items[size_t(r.entries[g][k])].FileName()) << r.what;
      }
    }
  }
}

// 2,000 generated keys full of case-only ties: the group order is the order
// of first appearance in the base library's sort of all keys.
TEST(FileListExportGroups, OrderEqualsBaseSortOfTheKeys) {
  // A fixed seed makes the 2,000 keys and the expected order the same on every run.
  std::mt19937 rng(2026);
  const char *stems[] = {"alpha", "beta", "gamma", "straße", "éclair", "zeta", "x"};
  TFakeFileList list;
  TStrArray keys;
  for (int i = 0; i < 2000; ++i) {
    std::string name = stems[rng() % 7];
    // Each lowercase ASCII letter is upper-cased with even chance; bytes outside ASCII in "straße"
    // and "éclair" stay as they are.
    for (char &c : name)
      if (c >= 'a' && c <= 'z' && rng() % 2) c = static_cast<char>(c - 'a' + 'A');
    // About one key in four gets a digit from 0 to 4 appended, so "x" and "x3" are different
    // groups.
    if (rng() % 4 == 0) name += std::to_string(rng() % 5);
    list.Add("/k/" + name + ".txt");
    keys.push_back(name);
  }
  list.groupColumns = {flvColName};
  for (int32_t order : {0, 1}) {
    list.groupSortOrder = order;
    TStrArray sorted = keys;
    // The expected order is the base library's sort of all 2,000 keys, with each exact string kept
    // at its first appearance; the std::set compares case-sensitively, so "Beta" and "beta" stay
    // two groups.
    order == 0 ? SortStrArrayCaseInsensitive(sorted) : SortStrArrayCaseInsensitiveDesc(sorted);
    TStrArray expected;
    std::set<std::string> seen;
    for (const std::string &k : sorted)
      if (seen.insert(k).second) expected.push_back(k);
    TFileListViewExportGroupArray groups;
    GetExportGroups(list, groups, false);
    EXPECT_EQ(Captions(groups), expected) << "order " << order;
    int64_t entries = 0;
    for (const auto &g : groups) {
      entries += g.FileCount;
      // Every entry of a group must have that group's caption as its key, and the counts must add
      // up to all 2,000 entries.
      for (int32_t i : g.EntryIndices) EXPECT_EQ(keys[size_t(i)], g.Caption);
    }
    EXPECT_EQ(entries, 2000);
  }
}

// Caption rows and per-group column captions for the four combinations,
// and the switch of the caller that the second one needs as well.
TEST(FileListExportGroups, FlattenedTableForTheCaptionSwitches) {
  // Grouping by extension gives MP3 with b.mp3 and c.mp3, then TXT with a.txt.
  TFakeFileList list;
  list.Add("/m/b.mp3", 10);
  list.Add("/m/a.txt", 20);
  list.Add("/m/c.mp3", 30);
  list.SetColumns({flvColName, flvColSize});
  list.groupColumns = {flvColExt};
  // A blank row always separates two groups; the caption row holds the caption in its first cell
  // only.
  const TStrArray blank{"", ""}, heads{"Name", "Size"};
  const TStrArray a{"a.txt", "20 Byte"}, b{"b.mp3", "10 Byte"}, c{"c.mp3", "30 Byte"};
  // The last row has GroupColumnHeaders on but withHeaders false, and it gets no per-group header
  // rows: both switches are needed for them.
  struct Row {
    bool captionRows, columnHeaders, withHeaders;
    TStrArray2D table;
  } rows[] = {
      {true, true, true, {{"MP3", ""}, heads, b, c, blank, {"TXT", ""}, heads, a}},
      {true, false, true, {{"MP3", ""}, b, c, blank, {"TXT", ""}, a}},
      {false, true, true, {heads, b, c, blank, heads, a}},
      {false, false, true, {b, c, blank, a}},
      {true, true, false, {{"MP3", ""}, b, c, blank, {"TXT", ""}, a}},
  };
  for (const Row &r : rows) {
    list.format.GroupCaptionRows = r.captionRows;
    list.format.GroupColumnHeaders = r.columnHeaders;
    TFileListViewExportGroupArray groups;
    GetExportGroups(list, groups, false);
    TContentTable table;
    FlattenExportGroups(list, table, groups, r.withHeaders);
    EXPECT_EQ(outtest::RowsOf(table), r.table) << r.captionRows << r.columnHeaders << r.withHeaders;
    // GetExportTable gives the same with grouping on; header and summary play no part.
    list.groupOn = true;
    TStrArray2D viaTable;
    viaTable = outtest::ExportTableRows(list, true, true, r.withHeaders, false);
    EXPECT_EQ(viaTable, r.table);
    list.groupOn = false;
  }
}

// In the grouped table only entry rows' name cells are links; captions never.
TEST(FileListExportGroups, GroupedLinksAndMask) {
  // Grouping by name gives the captions "a" and "b c", each with one entry.
  TFakeFileList list;
  list.Add("/m/b c.mp3");
  list.Add("/m/a.txt");
  list.SetColumns({flvColName, flvColExt});
  list.groupColumns = {flvColName};
  list.groupOn = true;
  list.format.LinkSpreadsheet = true;
  TStrArray2D table;
  TBooleanArray2D mask;
  // With the default caption switches the seven rows are caption "a", header, a.txt, blank,
  // caption "b c", header and b c.mp3.
  table = outtest::ExportTableRows(list, true, false, true, true, &mask);
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0], (TStrArray{"a", ""}));
  EXPECT_EQ(table[2][0], "<a href=\"file:///m/a.txt\">a.txt</a>");
  // The space in the path is percent-encoded as %20 in the link, while the label keeps it.
  EXPECT_EQ(table[6][0], "<a href=\"file:///m/b%20c.mp3\">b c.mp3</a>");
  EXPECT_EQ(mask, (TBooleanArray2D{{0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}}));
  // Without links the name cell is the plain file name and every mark of the mask is false.
  table = outtest::ExportTableRows(list, true, false, true, false, &mask);
  EXPECT_EQ(table[2][0], "a.txt");
  for (const TBooleanArray &row : mask) EXPECT_EQ(row, (TBooleanArray{0, 0}));
}

// The grouped rows made one at a time are the rows and link marks of the
// held table for every caption switch, also when asked for out of order.
TEST(FileListExportGroups, GroupedRowsMadeOneAtATimeEqualTheTable) {
  // Five entries of 5 bytes give groups by extension; the size column first puts the name link in
  // column 1.
  TFakeFileList list;
  for (const char *path : {"/m/b c.mp3", "/m/a.txt", "/m/d.mp3", "/n/e.png", "/n/f.txt"}) list.Add(path, 5);
  list.SetColumns({flvColSize, flvColName, flvColExt});
  list.groupColumns = {flvColExt};
  list.groupOn = true;
  list.format.LinkSpreadsheet = true;
  // Bits 0 to 3 of switches give caption rows, group column headers, withHeaders and withLinks, so
  // all sixteen combinations are run.
  for (int switches = 0; switches < 16; ++switches) {
    list.format.GroupCaptionRows = switches & 1;
    list.format.GroupColumnHeaders = switches & 2;
    const bool withHeaders = switches & 4, withLinks = switches & 8;
    TStrArray2D table;
    TBooleanArray2D mask;
    table = outtest::ExportTableRows(list, true, false, withHeaders, withLinks, &mask);
    size_t rows = 0, columns = 0;
    TExportRowFiller fill;
    // GetExportGroupedTableRows sets the row and column counts and a filler that makes the cells
    // and link marks of any one row.
    GetExportGroupedTableRows(list, withHeaders, withLinks, rows, columns, fill);
    ASSERT_EQ(rows, table.size()) << switches;
    EXPECT_EQ(columns, 3u);
    TStrArray cells;
    TBooleanArray marks;
    // First, last and middle rows are asked for out of order before the full pass, so the filler
    // must give each row no matter which row came before.
    for (size_t r : {size_t(0), size_t(1), rows - 1, size_t(2), rows / 2, rows - 2}) {
      fill(r, cells, marks);
      EXPECT_EQ(cells, table[r]) << switches << " row " << r;
      EXPECT_EQ(marks, mask[r]) << switches << " row " << r;
    }
    for (size_t r = 0; r < rows; ++r) {
      fill(r, cells, marks);
      EXPECT_EQ(cells, table[r]) << switches << " row " << r;
      EXPECT_EQ(marks, mask[r]) << switches << " row " << r;
    }
  }
}

// Totals of the list and of its groups against sums taken here from the
// records, on generated entries with and without each kind of information.
TEST(FileListExportGroups, TotalsAgainstTheRecords) {
  // 300 entries of five kinds; the sums are kept here next to each record for comparing with the
  // library's totals.
  std::mt19937 rng(11);
  TFakeFileList list;
  int64_t size = 0, unknown = 0, lines = 0, chars = 0, words = 0;
  double duration = 0;
  for (int i = 0; i < 300; ++i) {
    const int kind = int(rng() % 5);
    const char *ext[] = {".txt", ".mp3", ".mp4", ".jpg", ".bin"};
    list.Add("/t/f" + std::to_string(i) + ext[kind], int64_t(rng() % 100000));
    // Every seventh size could not be read: out of the sum, counted apart.
    if (i % 7 == 3) {
      list.Last().StatusUnknown = true;
      ++unknown;
    } else {
      size += list.Last().Size;
    }
    if (kind == 0) {
      TFileListViewTextInfo t;
      t.Lines = int32_t(rng() % 50);
      t.Chars = int32_t(rng() % 5000);
      t.Words = int32_t(rng() % 700);
      list.AddText(t);
      lines += t.Lines;
      chars += t.Chars;
      words += t.Words;
    }
    if (kind == 1 || kind == 2) {
      TFileListViewAudioInfo a;
      // The added fractions make the duration sum a non-integer, which EXPECT_DOUBLE_EQ then
      // compares.
      a.Duration = double(rng() % 400) + 0.25;
      list.AddAudio(a);
      duration += a.Duration;
    }
    if (kind == 2) {
      TFileListViewVideoInfo v;
      v.Duration = double(rng() % 4000) + 0.5;
      list.AddVideo(v);
      // A video entry also carries audio info, and both durations go into the expected total.
      duration += v.Duration;
    }
    // A .bin entry gets kSlotPending as its text info index and adds no lines, characters or words
    // to the sums.
    if (kind == 4) list.Last().TextInfoIndex = kSlotPending;
  }
  EXPECT_EQ(GetTotalSize(list), size);
  EXPECT_EQ(GetTotalLines(list), lines);
  EXPECT_EQ(GetTotalCharacters(list), chars);
  EXPECT_EQ(GetTotalWords(list), words);
  EXPECT_DOUBLE_EQ(GetTotalDuration(list), duration);
  list.groupColumns = {flvColExt};
  TFileListViewExportGroupArray groups;
  // Groups by extension must split the totals without losing or counting any entry twice.
  GetExportGroups(list, groups, false);
  int64_t gCount = 0, gSize = 0, gUnknown = 0, gLines = 0, gChars = 0, gWords = 0;
  double gDuration = 0;
  for (const auto &g : groups) {
    gCount += g.FileCount;
    gSize += g.TotalSize;
    gUnknown += g.UnknownSizeCount;
    gLines += g.TotalLines;
    gChars += g.TotalCharacters;
    gWords += g.TotalWords;
    gDuration += g.TotalDuration;
    // Only .txt entries have text info, so every group but "TXT" has 0 lines.
    if (g.Caption != "TXT") {
      EXPECT_EQ(g.TotalLines, 0) << g.Caption;
    }
  }
  EXPECT_EQ(gCount, 300);
  EXPECT_EQ(gSize, size);
  EXPECT_EQ(gUnknown, unknown);
  EXPECT_GT(unknown, 0);
  EXPECT_EQ(gLines, lines);
  EXPECT_EQ(gChars, chars);
  EXPECT_EQ(gWords, words);
  EXPECT_DOUBLE_EQ(gDuration, duration);
}

// Each row gives a list setup, the expected HasExportSummary and the summary text, where {d} and
// {t} stand for the decimal and thousands separator in force.
TEST(FileListExportGroups, SummaryTexts) {
  using TSet = std::function<void(TFakeFileList &)>;
  // 1536 bytes shown in KB is 1536 / 1024 = 1.5, written "1{d}500 KB".
  auto textFile = [](TFakeFileList &l) {
    l.Add("/s/a.txt", 1536);
    TFileListViewTextInfo t;
    t.Lines = 1;
    t.Chars = 1200;
    t.Words = 200;
    l.AddText(t);
  };
  // Listed without its status: the size field holds no real value.
  auto unknownSize = [](TFakeFileList &l) {
    l.Add("/s/locked.bin", 4096);
    l.Last().StatusUnknown = true;
  };
  // 65.25 seconds is shown as "01:05", or "01:05:250" with milliseconds; with two songs, 130.5
  // seconds is "02:10".
  auto song = [](TFakeFileList &l) {
    l.Add("/s/b.mp3", 1000);
    TFileListViewAudioInfo a;
    a.Duration = 65.25;
    l.AddAudio(a);
  };
  struct Row {
    const char *what;
    TSet set;
    bool has;
    std::string expected;
  } rows[] = {
      {"one entry takes the singular word", [&](auto &l) { textFile(l); }, true,
       "1 File - 1{d}500 KB - 1 Line - 1200 Characters"},
      {"all parts", [&](auto &l) { textFile(l); song(l); l.format.SummaryWords = true; }, true,
       "2 Files - 2{d}477 KB - 1 Line - 1200 Characters - 200 Words - 01:05"},
      {"milliseconds from any of the three switches",
       [&](auto &l) { song(l); l.format.CombinedDurationWithMS = true; }, true, "1 File - 0{d}977 KB - 01:05:250"},
      {"no text files leave the lines part out", [&](auto &l) { song(l); song(l); }, true,
       "2 Files - 1{d}953 KB - 02:10"},
      {"only the lines part and no text files",
       [&](auto &l) {
         song(l);
         l.format.SummaryFileCount = l.format.SummaryTotalSize = l.format.SummaryDuration = false;
         l.format.SummaryCharacters = false;
       },
       true, ""},
      {"nothing switched on",
       [&](auto &l) {
         textFile(l);
         l.format.SummaryFileCount = l.format.SummaryTotalSize = l.format.SummaryDuration = false;
         l.format.SummaryCharacters = l.format.SummaryLines = l.format.SummaryWords = false;
       },
       false, ""},
      {"empty list", [](auto &) {}, true, "0 Files - 0 Byte"},
      // A size that could not be read is no 0: the summary says how many
      // sizes are unknown instead of giving their sum as 0 bytes.
      {"no size known", [&](auto &l) { unknownSize(l); unknownSize(l); }, true, "2 Files - 2 of unknown size"},
      {"one size known, two unknown",
       [&](auto &l) { unknownSize(l); textFile(l); unknownSize(l); }, true,
       "3 Files - 1{d}500 KB + 2 of unknown size - 1 Line - 1200 Characters"},
      {"a known 0 beside an unknown size",
       [&](auto &l) { l.Add("/s/empty.txt", 0); unknownSize(l); }, true, "2 Files - 0 Byte + 1 of unknown size"},
      {"the size part alone",
       [&](auto &l) { unknownSize(l); l.format.SummaryFileCount = l.format.SummaryDuration = false; }, true,
       "1 of unknown size"},
  };
  // Every row runs under both separator settings, set by TScopedSeparators for one pass of the
  // loop.
  for (const auto &[decimal, thousands] : {std::pair{".", ","}, std::pair{",", "."}}) {
    TScopedSeparators separators(decimal, thousands);
    for (const Row &r : rows) {
      TFakeFileList list;
      r.set(list);
      EXPECT_EQ(HasExportSummary(list), r.has) << r.what;
      std::string expected = r.expected;
      for (size_t at; (at = expected.find("{d}")) != std::string::npos;) expected.replace(at, 3, decimal);
      for (size_t at; (at = expected.find("{t}")) != std::string::npos;) expected.replace(at, 3, thousands);
      EXPECT_EQ(GetExportSummary(list), expected) << r.what;
      // One group of everything has the same summary.
      list.groupColumns = {};
      TFileListViewExportGroupArray groups;
      GetExportGroups(list, groups, false);
      if (!groups.empty()) {
        EXPECT_EQ(GetExportGroupSummary(list, groups[0]), expected) << r.what;
      }
    }
  }
  // The summary row of the plain table holds the text in its first cell.
  TFakeFileList list;
  textFile(list);
  TStrArray2D table;
  // With the summary asked for but no header row, the table is the entry row and the summary row,
  // spread over four cells.
  table = outtest::ExportTableRows(list, false, true, false, false);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1], (TStrArray{GetExportSummary(list), "", "", ""}));
  list.format.SummaryFileCount = list.format.SummaryTotalSize = list.format.SummaryLines = false;
  list.format.SummaryCharacters = false;
  table = outtest::ExportTableRows(list, false, true, false, false);
  // Only the duration switch is left on and the text file has no duration, so the summary text is
  // empty and no summary row is added.
  EXPECT_EQ(table.size(), 1u);
}
