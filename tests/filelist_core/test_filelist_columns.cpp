// The column registry, the key maps, the file categories and the slot plan.
#include "filelist/core/FileListCategories.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist_test_util.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLImageInfo.h"
#include "readers/OBLVideoInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace ombrix;
using namespace testutil;

namespace {

// The enumerators in their stored order (ordinals 0 to 75).
const char *const kTypeNames[] = {
    "flvColNone", "flvColName", "flvColExt", "flvColType", "flvColSize", "flvColDate", "flvColPath",
    "flvColFolder", "flvColNumbering", "flvColFileCountDirect", "flvColFolderCountDirect",
    "flvColFileCountAll", "flvColFolderCountAll", "flvColPathLength", "flvColFolderLevel",
    "flvColFolderDeepness", "flvColVolumeName", "flvColDateModified", "flvColDateAccessed",
    "flvColDateCreated", "flvColTextEncoding", "flvColTextBOM", "flvColTextEncodingWithBOM",
    "flvColTextLineBreakType", "flvColTextLineCount", "flvColTextCharCount", "flvColTextWordCount",
    "flvColImageWidth", "flvColImageHeight", "flvColImageAspectRatio", "flvColImageColorDepth",
    "flvColImageResHoriz", "flvColImageResVert", "flvColImageImgCount", "flvColAudioArtist",
    "flvColAudioTitle", "flvColAudioAlbum", "flvColAudioTrack", "flvColAudioDiscNumber",
    "flvColAudioDuration", "flvColAudioYear", "flvColAudioGenre", "flvColAudioComment",
    "flvColAudioSampleRate", "flvColAudioBitRate", "flvColAudioChannels", "flvColVideoWidth",
    "flvColVideoHeight", "flvColVideoAspectRatio", "flvColVideoDuration", "flvColVideoFPS",
    "flvColVideoBitrate", "flvColDocumentAuthor", "flvColDocumentTitle", "flvColDocumentPageCount",
    "flvColAttributeHidden", "flvColAttributeReadOnly", "flvColAttributeRating", "flvColAttributeLink",
    "flvColCheckSumMD5", "flvColCheckSumCRC32", "flvColCheckSumCRC32B", "flvColCheckSumSHA1",
    "flvColCheckSumSHA2_224", "flvColCheckSumSHA2_256", "flvColCheckSumSHA2_384", "flvColCheckSumSHA2_512",
    "flvColCombinedWidth", "flvColCombinedHeight", "flvColCombinedAspectRatio", "flvColCombinedDuration",
    "flvColStatus", "flvColCustomStr", "flvColCustomInt", "flvColCustomDynamicContent", "flvColMax",};

// One expected registry row. The enumerator name is turned into its ordinal by OrdinalOf and the
// letters into need flags by NeedsOf; caption, width and alignment are checked against a fresh
// core's column info.
struct TRegRow {
  const char *type;
  const char *key;
  const char *caption;
  // Expected as both the current and the default width of a fresh core.
  int width;
  // True expects taRightJustify, false taLeftJustify.
  bool right;
  // NeedsOf ignores "-" and any letter not listed, so "-" means no records, and two letters such
  // as "ID" combine both flags.
  const char *needs; // V volume, F folder, T text, A audio, D video, I image, C document, S shell, K checksums
};
// Typed apart from the library's table, in registration order.
const TRegRow kRows[] = {
    {"flvColName", "name", "Name", 150, false, "-"},
    {"flvColSize", "size", "Size", 100, true, "-"},
    {"flvColDate", "date", "Date", 135, false, "-"},
    {"flvColExt", "ext", "Format", 80, false, "-"},
    {"flvColType", "type", "Type", 90, false, "-"},
    {"flvColPath", "path", "Path", 300, false, "-"},
    {"flvColPathLength", "path_length", "Path Length", 90, true, "-"},
    {"flvColDateModified", "date_modified", "Modified", 135, false, "-"},
    {"flvColDateAccessed", "date_accessed", "Accessed", 135, false, "-"},
    {"flvColDateCreated", "date_created", "Created", 135, false, "-"},
    {"flvColVolumeName", "volume_name", "Volume Name", 110, false, "V"},
    {"flvColFolderLevel", "folder_level", "Folder Level", 90, true, "-"},
    {"flvColFolderDeepness", "folder_deepness", "Deepness", 90, true, "F"},
    {"flvColFileCountAll", "filecount_all", "File Count", 90, true, "F"},
    {"flvColFolderCountAll", "foldercount_all", "Folder Count", 90, true, "F"},
    {"flvColFileCountDirect", "filecount_direct", "File Count Direct", 90, true, "F"},
    {"flvColFolderCountDirect", "foldercount_direct", "Folder Count Direct", 90, true, "F"},
    {"flvColFolder", "folder", "Folder", 90, false, "-"},
    {"flvColNumbering", "numbering", "Number", 90, true, "-"},
    {"flvColStatus", "status", "Status", 110, false, "-"},
    {"flvColTextEncoding", "text_encoding", "Encoding", 100, false, "T"},
    {"flvColTextEncodingWithBOM", "text_encodingwithbom", "Encoding", 110, false, "T"},
    {"flvColTextBOM", "text_bom", "BOM", 45, false, "T"},
    {"flvColTextLineBreakType", "text_linebreaktype", "Line Break", 95, false, "T"},
    {"flvColTextLineCount", "text_linecount", "Lines", 70, true, "T"},
    {"flvColTextCharCount", "text_charcount", "Characters", 70, true, "T"},
    {"flvColTextWordCount", "text_wordcount", "Words", 70, true, "T"},
    {"flvColAudioArtist", "audio_artist", "Artist", 100, false, "A"},
    {"flvColAudioTitle", "audio_title", "Title", 120, false, "A"},
    {"flvColAudioAlbum", "audio_album", "Album", 120, false, "A"},
    {"flvColAudioTrack", "audio_track", "Track", 60, false, "A"},
    {"flvColAudioDiscNumber", "audio_discnumber", "Disc Number", 60, false, "A"},
    {"flvColAudioDuration", "audio_duration", "Duration", 70, false, "A"},
    {"flvColAudioYear", "audio_year", "Year", 60, false, "A"},
    {"flvColAudioGenre", "audio_genre", "Genre", 90, false, "A"},
    {"flvColAudioComment", "audio_comment", "Comment", 120, false, "A"},
    {"flvColAudioSampleRate", "audio_samplerate", "SampleRate", 75, true, "A"},
    {"flvColAudioBitRate", "audio_bitrate", "BitRate", 75, true, "A"},
    {"flvColAudioChannels", "audio_channels", "Channels", 75, false, "A"},
    {"flvColVideoWidth", "video_width", "Width", 80, true, "D"},
    {"flvColVideoHeight", "video_height", "Height", 80, true, "D"},
    {"flvColVideoAspectRatio", "video_aspectratio", "Aspect Ratio", 110, true, "D"},
    {"flvColVideoDuration", "video_duration", "Duration", 70, true, "D"},
    {"flvColVideoFPS", "video_fps", "FPS", 60, true, "D"},
    {"flvColVideoBitrate", "video_bitrate", "BitRate", 75, true, "D"},
    {"flvColImageWidth", "image_width", "Width", 80, true, "I"},
    {"flvColImageHeight", "image_height", "Height", 80, true, "I"},
    {"flvColImageAspectRatio", "image_aspectratio", "Aspect Ratio", 110, true, "I"},
    {"flvColImageColorDepth", "image_colordepth", "Color Depth", 80, true, "I"},
    {"flvColImageResHoriz", "image_reshoriz", "Horizontal Resolution", 80, true, "I"},
    {"flvColImageResVert", "image_resvert", "Vertical Resolution", 80, true, "I"},
    {"flvColImageImgCount", "image_imgcount", "Image Count", 80, true, "I"},
    {"flvColDocumentAuthor", "document_author", "Author", 120, false, "C"},
    {"flvColDocumentTitle", "document_title", "Title", 120, false, "C"},
    {"flvColDocumentPageCount", "document_pagecount", "Page Count", 75, true, "C"},
    {"flvColAttributeHidden", "attribute_hidden", "Hidden", 110, false, "-"},
    {"flvColAttributeReadOnly", "attribute_readonly", "ReadOnly", 110, false, "-"},
    {"flvColAttributeRating", "attribute_rating", "Rating", 75, true, "S"},
    {"flvColAttributeLink", "attribute_link", "Link", 150, false, "S"},
    {"flvColCombinedWidth", "combined_width", "Width", 80, true, "ID"},
    {"flvColCombinedHeight", "combined_height", "Height", 80, true, "ID"},
    {"flvColCombinedAspectRatio", "combined_aspectratio", "Aspect Ratio", 110, true, "ID"},
    {"flvColCombinedDuration", "combined_duration", "Duration", 70, true, "AD"},
    {"flvColCheckSumMD5", "checksum_md5", "MD5", 90, false, "K"},
    {"flvColCheckSumCRC32", "checksum_crc32", "CRC32", 90, false, "K"},
    {"flvColCheckSumCRC32B", "checksum_crc32b", "CRC32B", 90, false, "K"},
    {"flvColCheckSumSHA1", "checksum_sha1", "SHA1", 90, false, "K"},
    {"flvColCheckSumSHA2_224", "checksum_sha224", "SHA224", 90, false, "K"},
    {"flvColCheckSumSHA2_256", "checksum_sha256", "SHA256", 90, false, "K"},
    {"flvColCheckSumSHA2_384", "checksum_sha384", "SHA384", 90, false, "K"},
    {"flvColCheckSumSHA2_512", "checksum_sha512", "SHA512", 90, false, "K"},};

// Linear search over the 76 names; the position equals the enumerator's value only while
// kTypeNames keeps the stored order. A name not in the list gives -1.
int OrdinalOf(const std::string &name) {
  for (int i = 0; i < 76; ++i)
    if (name == kTypeNames[i]) return i;
  return -1;
}

// ORs in one flag per letter, so "AD" gives flnAudio | flnVideo and "-" gives 0.
uint32_t NeedsOf(const std::string &letters) {
  uint32_t n = 0;
  for (char c : letters) {
    switch (c) {
    case 'V': n |= flnVolume; break;
    case 'F': n |= flnFolderInfo; break;
    case 'T': n |= flnText; break;
    case 'A': n |= flnAudio; break;
    case 'D': n |= flnVideo; break;
    case 'I': n |= flnImage; break;
    case 'C': n |= flnDocument; break;
    case 'S': n |= flnAttributes; break;
    case 'K': n |= flnCheckSums; break;
    default: break;
    }
  }
  return n;
}

} // namespace

// Row i of kRows, registry entry i and the fresh core's column info i must all describe the same
// type, so the core registers in registry order, which differs from enumerator order (Size comes
// before Ext). Of the 76 ordinals, the 71 registered are all except None, Max and the three custom
// types.
TEST(FileListColumns, RegistryMatchesTheTranscription) {
  ASSERT_EQ(std::size(kRows), 71u);
  ASSERT_EQ(FileListColumnRegistry().size(), 71u);
  // Pins the last name to position 75, which both confirms the list's length and matches
  // OrdinalOf's bound.
  EXPECT_EQ(OrdinalOf("flvColMax"), 75);
  TFileListCore core;
  ASSERT_EQ(core.ColumnInfos().size(), 71u);
  for (size_t i = 0; i < 71; ++i) {
    // Failures are labelled with the enumerator name, not the row number.
    SCOPED_TRACE(kRows[i].type);
    const TFileListColumnRegistryRec &rec = FileListColumnRegistry()[i];
    EXPECT_EQ(static_cast<int>(rec.ColumnType), OrdinalOf(kRows[i].type));
    EXPECT_STREQ(rec.Key, kRows[i].key);
    EXPECT_EQ(rec.Needs, NeedsOf(kRows[i].needs));
    const TFileListViewColumnInfo &info = core.ColumnInfos()[i];
    EXPECT_EQ(static_cast<int>(info.ColumnType), OrdinalOf(kRows[i].type));
    EXPECT_EQ(info.Caption, kRows[i].caption);
    EXPECT_EQ(info.Width, kRows[i].width);
    EXPECT_EQ(info.DefaultWidth, kRows[i].width);
    EXPECT_EQ(info.Alignment, kRows[i].right ? taRightJustify : taLeftJustify);
    // Registered columns start with sub index 0, ID 0 and neither default flag, which is why a
    // fresh core's default column order is empty.
    EXPECT_EQ(info.SubIndex, 0);
    EXPECT_EQ(info.ColumnID, 0);
    EXPECT_FALSE(info.DefaultVisible);
    EXPECT_FALSE(info.DefaultColumn);
    EXPECT_EQ(info.EditType, flvEditNone);
    EXPECT_EQ(info.FormatType, flvFormatDefault);
    // Built-in keys use sub index 0 and round-trip: parsing the key gives the same type back and
    // sets sub to 0.
    EXPECT_EQ(ColumnTypeToKey(info.ColumnType, 0), kRows[i].key);
    TFileListViewColumnType back = flvColNone;
    int32_t sub = -1;
    EXPECT_TRUE(KeyToColumnType(kRows[i].key, back, sub));
    EXPECT_EQ(back, info.ColumnType);
    EXPECT_EQ(sub, 0);
  }
  EXPECT_TRUE(core.IsConsistent());
}

// The on-screen header shows Date before Size, while the export columns list Size before Date.
// Constructing the core also pushes that header to the notifier, so the notifier receives it
// without any other call.
TEST(FileListColumns, NewCoreShowsNameDateSizePathAndExportsNameSizeDatePath) {
  FakeNotifier notifier;
  TFileListServices services;
  services.Notifier = &notifier;
  TFileListCore core(services);
  const TFileListViewHeader expected{
      {"Name", 150, taLeftJustify}, {"Date", 135, taLeftJustify}, {"Size", 100, taRightJustify}, {"Path", 300, taLeftJustify}};
  EXPECT_EQ(core.ViewColumns(), expected);
  EXPECT_EQ(notifier.header, expected);
  const TFileListViewColumnTypeIndexRecArr exports{{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};
  EXPECT_EQ(core.ExportColumns, exports);
  EXPECT_EQ(core.ExportGroupColumns(), TFileListViewColumnTypeArr{flvColType});
  EXPECT_EQ(core.ExportFormatInfo().MonospaceFontName, kNotGiven);
  // Of the readout switches checked, only folder info starts on.
  EXPECT_TRUE(core.ReadOutFolderInfo());
  EXPECT_FALSE(core.ReadOutAudioInfo() || core.ReadOutCheckSums() || core.ReadOutVolumeInfo());
  EXPECT_EQ(core.FileListExportExt, "filelist");
  EXPECT_EQ(core.UpdateFileListAfterFilterChange, anaOptAsk);
  EXPECT_TRUE(core.FileExtensionFilter().AllowAllExtensions);
  EXPECT_TRUE(core.FileNameFilter().AllowAllNames);
  // Sizes of the duplicate filter as a core builds it with no options given.
  EXPECT_EQ(core.DuplicateFilter().Bloom().FilterSize(), 4027u);
  EXPECT_EQ(core.DuplicateFilter().GrowthThreshold(), 3500);
  EXPECT_EQ(core.GetColumnGroupCaption(flvColName), "NOT IMPLEMENTED");
  EXPECT_TRUE(core.IsConsistent());
}

// The core asks the font service during construction, passing kNotGiven as the default, and stores
// the returned name in the export format info. Without a service the name stays kNotGiven, as the
// previous test checks.
TEST(FileListColumns, MonospaceFontComesFromTheFontService) {
  struct Fonts : TFileListMonospaceFont {
    std::string GetMonospaceFontName(const std::string &def) override {
      asked = def;
      return "Liberation Mono";
    }
    std::string asked;
  } fonts;
  TFileListServices services;
  services.MonospaceFont = &fonts;
  TFileListCore core(services);
  EXPECT_EQ(fonts.asked, kNotGiven);
  EXPECT_EQ(core.ExportFormatInfo().MonospaceFontName, "Liberation Mono");
}

// A str, int or dyn prefix followed by an integer gives the matching custom type, with the
// integer, which may be negative, as sub index. A bare prefix, a non-numeric tail or a number too
// large for int32 fails. Built-in keys match case-sensitively, so "Name" fails, and "unknown" is
// not itself a key.
TEST(FileListColumns, KeyMaps) {
  struct Case {
    const char *key;
    bool ok;
    TFileListViewColumnType type;
    int32_t sub;
  };
  const Case cases[] = {
      {"str12", true, flvColCustomStr, 12},   {"int0", true, flvColCustomInt, 0},
      {"dyn7", true, flvColCustomDynamicContent, 7},
      {"str", false, flvColNone, 0},          {"strx", false, flvColNone, 0},
      {"Name", false, flvColNone, 0},         {"name", true, flvColName, 0},
      {"date", true, flvColDate, 0},          {"date_modified", true, flvColDateModified, 0},
      {"abc5", false, flvColNone, 5},         {"", false, flvColNone, 0},
      {"str-3", true, flvColCustomStr, -3},   {"str99999999999", false, flvColNone, 0},
      {"unknown", false, flvColNone, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    // Both start values differ from every expected result, so each case shows that the function
    // wrote both outputs, including on failure.
    TFileListViewColumnType type = flvColSize;
    int32_t sub = 42;
    EXPECT_EQ(KeyToColumnType(c.key, type, sub), c.ok);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(sub, c.sub);
  }
  EXPECT_EQ(ColumnTypeToKey(flvColCustomInt, 0), "int0");
  EXPECT_EQ(ColumnTypeToKey(flvColCustomStr, 3), "str3");
  EXPECT_EQ(ColumnTypeToKey(flvColCustomDynamicContent, 12), "dyn12");
  // None, Max and an out-of-range value all map to "unknown".
  EXPECT_EQ(ColumnTypeToKey(flvColNone, 0), "unknown");
  EXPECT_EQ(ColumnTypeToKey(flvColMax, 0), "unknown");
  EXPECT_EQ(ColumnTypeToKey(static_cast<TFileListViewColumnType>(200), 0), "unknown");
}

// Custom columns aren't registered up front. With create false, FindColumnInfo returns -1; with
// create true, it appends one entry right after the 71 registered ones, and a second call finds
// that entry instead of adding another.
TEST(FileListColumns, FindColumnInfoCreatesOnceOnDemand) {
  TFileListCore core;
  EXPECT_EQ(core.FindColumnInfo(flvColCustomStr, 2, false), -1);
  const int32_t created = core.FindColumnInfo(flvColCustomStr, 2, true);
  EXPECT_EQ(created, 71);
  EXPECT_EQ(core.FindColumnInfo(flvColCustomStr, 2, true), created);
  EXPECT_EQ(core.ColumnInfos().size(), 72u);
  const TFileListViewColumnInfo &info = core.ColumnInfos()[71];
  EXPECT_EQ(info.ColumnType, flvColCustomStr);
  EXPECT_EQ(info.SubIndex, 2);
  EXPECT_EQ(info.Caption, "");
  // A created column starts with an empty caption, width 0 and hidden.
  EXPECT_EQ(info.Width, 0);
  EXPECT_FALSE(info.Visible);
  // SetColumnInfo rejects index -1; on success the width passed, 77, is read back as DefaultWidth,
  // along with the caption and drop-down values.
  EXPECT_FALSE(core.SetColumnInfo(-1, "x", 1, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, false, true));
  EXPECT_TRUE(core.SetColumnInfo(created, "Mine", 77, 5, taCenter, flvEditNone, flvFormatDefault, {"a", "b"}, true, true));
  EXPECT_EQ(core.ColumnInfos()[71].Caption, "Mine");
  EXPECT_EQ(core.ColumnInfos()[71].DefaultWidth, 77);
  EXPECT_EQ(core.ColumnInfos()[71].DropDownValues, (TStrArray{"a", "b"}));
  EXPECT_TRUE(core.IsConsistent());
}

// Categories run from 0 to 12. Categories 0 and 12 list no extensions: 0 is the folder category,
// captioned "Folder", and 12 is the fallback for anything unlisted, captioned "Others". Each
// listed word must appear only once across all rows and map to its category in both upper and
// lower case.
TEST(FileListCategories, AllListedExtensionsAndTheEdges) {
  const std::pair<int, const char *> rows[] = {
    {0, ""},
    {1, "TXT"},
    {2, "BMP CUR DIB GIF ICNS ICO JFIF JIF JPE JPEG JPG PAM PBM PDD PGM PNG PNM PPM PSD SVG TGA TIF TIFF WEBP"},
    {3, "AAC AC3 AIFF AMR APE AU BWF FLAC M4A MID MKA MP2 MP3 OGA OGG OPUS RA SPX VOC WAV WAVE WMA WV"},
    {4, "3G2 3GP 3GPP ASF AVI DIVX F4V FLV M2TS M4V MKV MOV MP4 MPEG MPG OGV QT TS VOB WEBM WMV"},
    {5, "DOC DOCX EPUB ODT PDF RTF"},
    {6, "ODS XLSX XLX"},
    {7, "HTM HTML"},
    {8, "AFM DFONT FNT FON FOT MMM OTF PFA PFB PFM TTC TTF"},
    {9, "APP BAT EXE JAR SH"},
    {10, "7Z GZ ISO RAR TAR ZIP"},
    {11, "ASX EMP M3U M3U8 PLS WPL XSPF"},
    {12, ""},  };
  std::set<std::string> seen;
  for (const auto &[category, list] : rows) {
    std::istringstream words(list);
    std::string ext;
    while (words >> ext) {
      SCOPED_TRACE(ext);
      // insert returns false for a word already seen, so a word listed under two categories fails
      // here.
      EXPECT_TRUE(seen.insert(ext).second);
      EXPECT_EQ(GetFileCategory(ext), category);
      std::string lower = ext;
      for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(GetFileCategory(lower), category);
    }
  }
  // 110 distinct words here, 110 table entries and every entry seen, so the rows and the table
  // match one for one.
  EXPECT_EQ(seen.size(), 110u);
  EXPECT_EQ(FileCategoryExtensions().size(), 110u);
  for (const TFileCategoryExtRec &rec : FileCategoryExtensions()) EXPECT_TRUE(seen.count(rec.Ext)) << rec.Ext;
  EXPECT_EQ(GetFileCategory("jpg"), 2);
  // XLS is not listed (XLSX and XLX are), so it falls to 12, as do the empty name and DIR.
  EXPECT_EQ(GetFileCategory("XLS"), 12);
  EXPECT_EQ(GetFileCategory(""), 12);
  EXPECT_EQ(GetFileCategory("3GV"), 12);
  EXPECT_EQ(GetFileCategory("DIR"), 12);
  // M2TS is video by category but is not a video-reader extension, while 3GV is a reader extension
  // with no category; the slot plan cases depend on both.
  EXPECT_EQ(GetFileCategory("M2TS"), 4);
  EXPECT_FALSE(IsVideoReaderExtension("M2TS"));
  EXPECT_TRUE(IsVideoReaderExtension("3GV"));
  // Category names outside 0..12 give an empty string.
  EXPECT_EQ(GetFileCategoryName(13, false), "");
  EXPECT_EQ(GetFileCategoryName(-1, true), "");
  EXPECT_EQ(GetFileCategoryName(7, false), "Website");
  EXPECT_EQ(GetFileCategoryName(12, true), "Others");
  TFileListCore core;
  EXPECT_EQ(core.GetFileCategoryCaption(1, true), "Text Files");
  EXPECT_EQ(core.GetFileCategoryCaption(0, false), "Folder");
}

// The hashed look-up gives what a scan of the table after ASCII upper-casing
// gives: for every listed extension in several letter cases, with a byte
// more or less, and for names near them (case folding beyond ASCII, bytes
// above 127, NUL, too long).
TEST(FileListCategories, HashedLookUpAgreesWithAScanOfTheTable) {
  // Reference result: upper-cases only a..z, then compares the bytes with each table entry;
  // anything unmatched gives 12. So non-ASCII letters, embedded NUL and extra bytes must all miss.
  auto scan = [](std::string_view ext) {
    std::string upper(ext);
    for (char &c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const TFileCategoryExtRec &rec : FileCategoryExtensions())
      if (upper == rec.Ext) return rec.Category;
    return 12;
  };
  // Fixed names near the table: empty, one byte short or long, non-ASCII bytes, NUL at either end
  // or inside, and spaces before or after.
  std::vector<std::string> cases = {"", "X", "DIR", "XLS", "3GV", "JPGX", "TIFFS", "DFONTS", "M3U88",
                                    "jp\xc4\x9f", "\xff", std::string("A\0", 2), std::string("TXT\0", 4),
                                    std::string("\0TXT", 4), "tx", "TXTT", "ТХТ", "a.b", " TXT", "TXT "};
  for (const TFileCategoryExtRec &rec : FileCategoryExtensions()) {
    const std::string ext = rec.Ext;
    std::string lower = ext, mixed = ext;
    for (size_t i = 0; i < ext.size(); ++i) {
      lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(ext[i])));
      if (i % 2 == 0) mixed[i] = lower[i];
    }
    // Each table entry adds nine variants. For JPG these are JPG, jpg, jPg (even positions
    // lowered), PG, JP, JPGA, AJPG, JPG followed by NUL, and JPG followed by byte 0xE9.
    for (const std::string &c : {ext, lower, mixed, ext.substr(1), ext.substr(0, ext.size() - 1), ext + "A",
                                 "A" + ext, ext + std::string(1, '\0'), ext + "\xe9"})
      cases.push_back(c);
  }
  // Letters that only ASCII folding turns into table letters: 0x80 apart.
  cases.push_back("\xd4\xd8\xd4");
  // The hashed look-up must give the same category as the scan for every case, including the 12 of
  // each miss.
  for (const std::string &ext : cases) EXPECT_EQ(GetFileCategory(ext), scan(ext)) << '"' << ext << '"';
}

// The audio and video extensions that get a slot are exactly those the
// readers' format rows claim, and each of them is of the reader's category;
// images reach their reader by category alone, so every extension an image
// row claims must be of the image category, or its files are never read.
TEST(FileListCategories, ReaderExtensionsAreTheOnesTheReaderRowsClaim) {
  // Splits on whitespace; an empty list gives no words.
  auto words = [](std::string_view list) {
    std::vector<std::string> out;
    std::istringstream in{std::string(list)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  // candidates holds every table extension plus every word any reader row mentions, including
  // UnclaimedExtensions. The reader predicate must be true exactly for the words claimed in
  // Extensions or SignatureExtensions, so unclaimed words must test false.
  auto check = [&](const auto &rows, bool (*isReaderExt)(std::string_view), int32_t category) {
    std::set<std::string> claimed, candidates;
    for (const TFileCategoryExtRec &rec : FileCategoryExtensions()) candidates.insert(rec.Ext);
    for (const auto &row : rows) {
      for (const std::string &ext : words(row.Extensions)) claimed.insert(ext), candidates.insert(ext);
      for (const std::string &ext : words(row.SignatureExtensions)) claimed.insert(ext), candidates.insert(ext);
      for (const std::string &ext : words(row.UnclaimedExtensions)) candidates.insert(ext);
    }
    // Keeps the check from passing on an empty set of claims.
    EXPECT_FALSE(claimed.empty());
    for (const std::string &ext : candidates) EXPECT_EQ(isReaderExt(ext), claimed.count(ext) == 1) << ext;
    // 3GV is claimed by the video reader though no category makes it video.
    for (const std::string &ext : claimed) EXPECT_EQ(GetFileCategory(ext), ext == "3GV" ? 12 : category) << ext;
  };
  check(AudioReaderRows(), IsAudioReaderExtension, fcAudio);
  check(VideoReaderRows(), IsVideoReaderExtension, fcVideo);
  // Images have no extension predicate here, so only each claimed word's category is checked; the
  // count keeps an empty image table from passing.
  size_t imageClaims = 0;
  for (const TImageReaderRow &row : ImageReaderRows())
    for (std::string_view list : {row.Extensions, row.SignatureExtensions})
      for (const std::string &ext : words(list)) {
        EXPECT_EQ(GetFileCategory(ext), fcImage) << ext;
        ++imageClaims;
      }
  EXPECT_GT(imageClaims, 0u);
}

// Codes 0, 5 and 10 have texts and code 3 maps to an empty string; codes outside the table, such
// as -1 and 11, give "?".
TEST(FileListCategories, StatusTexts) {
  TFileListCore core;
  EXPECT_EQ(core.GetStatusText(0), "New");
  EXPECT_EQ(core.GetStatusText(3), "");
  EXPECT_EQ(core.GetStatusText(5), "Error - File not found");
  EXPECT_EQ(core.GetStatusText(10), "Error - Saving Failed");
  EXPECT_EQ(core.GetStatusText(-1), "?");
  EXPECT_EQ(core.GetStatusText(11), "?");
  EXPECT_EQ(core.Texts().DataMedium, "Data Medium");
}

// Slot codes of a new entry: category x switch x folder/file x listed extension.
TEST(FileListSlots, PlanByCategorySwitchAndExtension) {
  // None, Pending and Create, written short so each plan fits on one line.
  constexpr int32_t N = kSlotNone, P = kSlotPending, C = kSlotCreate;
  struct Case {
    const char *what;
    bool folder;
    const char *ext;
    bool on;
    // audio, video, image, document, text, attributes, volume, checksums, folder info
    TFileListSlotPlan plan;
  };
  // With switches on, the extension's reader slot gets Create: MP3, MP2 and OGA audio; MKV and QT
  // video; JPG image; PDF and HTM document; and folder info for a folder. AAC, M2TS, 3GV, 3G2 and
  // TXT get no slot at all. With switches off, the category's slot turns Pending and text,
  // attributes and volume get Create. For example, mp3 off gives {P, N, N, N, C, C, C, N, N}.
  // Checksums stay None in every case.
  const Case cases[] = {
      {"mp3 on", false, "MP3", true, {C, N, N, N, N, N, N, N, N}},
      {"mp3 off", false, "MP3", false, {P, N, N, N, C, C, C, N, N}},
      {"mp2 on", false, "MP2", true, {C, N, N, N, N, N, N, N, N}},
      {"oga on", false, "OGA", true, {C, N, N, N, N, N, N, N, N}},
      {"aac on", false, "AAC", true, {N, N, N, N, N, N, N, N, N}},
      {"aac off", false, "AAC", false, {P, N, N, N, C, C, C, N, N}},
      {"mkv on", false, "MKV", true, {N, C, N, N, N, N, N, N, N}},
      {"m2ts on", false, "M2TS", true, {N, N, N, N, N, N, N, N, N}},
      {"m2ts off", false, "M2TS", false, {N, P, N, N, C, C, C, N, N}},
      {"3gv on", false, "3GV", true, {N, N, N, N, N, N, N, N, N}},
      {"qt on", false, "QT", true, {N, C, N, N, N, N, N, N, N}},
      {"3g2 on", false, "3G2", true, {N, N, N, N, N, N, N, N, N}},
      {"jpg on", false, "JPG", true, {N, N, C, N, N, N, N, N, N}},
      {"jpg off", false, "JPG", false, {N, N, P, N, C, C, C, N, N}},
      {"pdf on", false, "PDF", true, {N, N, N, C, N, N, N, N, N}},
      {"htm on", false, "HTM", true, {N, N, N, C, N, N, N, N, N}},
      {"htm off", false, "HTM", false, {N, N, N, P, C, C, C, N, N}},
      {"txt on", false, "TXT", true, {N, N, N, N, N, N, N, N, N}},
      {"folder on", true, "DIR", true, {N, N, N, N, N, N, N, N, C}},
      {"folder off", true, "DIR", false, {N, N, N, N, C, C, C, N, P}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // All nine switches take the case's flag, so each case tests either all on or all off.
    TFileListReadOutSwitches sw;
    sw.Audio = sw.Video = sw.Image = sw.Document = sw.Text = sw.Attributes = sw.Volume = sw.CheckSums =
        sw.FolderInfo = c.on;
    // Folders take fcFolder whatever the extension; DIR is not in the table and would otherwise
    // give 12.
    const int32_t category = c.folder ? fcFolder : GetFileCategory(c.ext);
    EXPECT_EQ(PlanSlotCodes(c.folder, category, c.ext, sw), c.plan);
  }
}
