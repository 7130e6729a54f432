// The content table over a fake list: cell texts of every column type with
// and without each category's information, under both separator pairs;
// number, path and link texts; the plain table and its link mask; the
// settings record's defaults; the real list core behind the same interface.
#include "fake_file_list.h"
#include "output_test_util.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLDateTime.h"
#include "base/OBLPathDisplay.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"
#include "output/OBLDocBaseSpreadsheetMinimal.h"
#include "output/OBLFileListExport.h"
#include "output/export_table_rows.h"
#include "platform/LocaleFormatSettings.h"
#include "base/OBLFileURL.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>
#include <sstream>

using namespace ombrix;
using namespace outtest;

namespace {

// Adds the encoded day and the encoded time of day into one value. The encoders' success flags are
// ignored, so every date and time passed here must be valid.
TDateTime Date(int y, int m, int d, int h, int n, int s) {
  TDateTime date = 0, time = 0;
  TryEncodeDate(y, m, d, date);
  TryEncodeTime(h, n, s, 0, time);
  return date + time;
}

// Entries 0..6: audio file, image, video, text file, document with
// attributes and checksums, folder with counts and volume, file without any
// record.
void FillSample(TFakeFileList &list) {
  // Entry 0 has 5000000 bytes, 4.768 MB in the best unit: 5000000 / 1048576 = 4.76837, cut to
  // three decimals. It is 4882.8 KB with one decimal. The expected Unix text 1709993107 is its
  // modification moment taken as UTC.
  TFileListViewItem &song = list.Add("/home/u/Music/Song One.mp3", 5000000);
  song.FileDate = Date(2024, 3, 9, 14, 5, 7);
  song.DateModified = Date(2024, 3, 9, 14, 5, 7);
  song.DateCreated = Date(2020, 1, 2, 3, 4, 5);
  song.DateAccessed = Date(2025, 12, 31, 23, 59, 58);
  song.Hidden = true;
  // Status 1 shows as Changed, while entry 6, left at the default status, shows New.
  song.Status = 1;
  TFileListViewAudioInfo a;
  a.Artist = "Artist";
  a.Title = "Title";
  a.Album = "Album";
  a.Track = "3/12";
  a.DiscNumber = "1";
  a.Year = "2001";
  a.Genre = "Rock";
  a.Comment = "Note";
  // 185.5 seconds is 3:05.5. It rounds to 03:06 without milliseconds and reads 03:05:500 with
  // them.
  a.Duration = 185.5;
  a.Channels = 1;
  a.SampleRate = 44100;
  a.BitRate = 320;
  list.AddAudio(a);

  // 1048575 bytes is one byte short of 1 MB, so the best unit is KB. 1048575 / 1024 = 1023.999,
  // and the expected 1023 KB with no decimals shows the fraction is cut, not rounded.
  list.Add("/home/u/Pictures/p.jpg", 1048575).ReadOnly = true;
  TFileListViewImageInfo im;
  im.Width = 1920;
  im.Height = 1080;
  im.BitsPerPixel = 24;
  im.FrameCount = 1;
  // In resolution mode 3, 1920 pixels at 300 dpi give 6.40 in and 1080 at 150 dpi give 7.20 in. In
  // colour mode 1, 24 bits is 2^24 = 16777216 colours. 1920 / 1080 = 1.777 shows as 16:9, or as
  // 1.78 in ratio mode 1.
  im.ResolutionX = 300;
  im.ResolutionY = 150;
  im.ResolutionUnit = 1;
  list.AddImage(im);

  list.Add("/home/u/Videos/v.mp4", 123456789);
  TFileListViewVideoInfo v;
  v.Width = 1280;
  v.Height = 720;
  // 3725.25 seconds is 1 h 2 min 5.25 s: 01:02:05, or 01:02:05:250 with milliseconds. 123456789
  // bytes is 120563.27 KB and 0.115 GB, and both are cut to whole numbers.
  v.Duration = 3725.25;
  v.FramesPerSecond = 29.97;
  v.Bitrate = 1500;
  list.AddVideo(v);

  list.Add("/home/u/Docs/readme.txt", 999);
  TFileListViewTextInfo t;
  // The cases expect this encoding value to read as UTF-8 and this line break value as CRLF. BOM
  // adds its suffix only when EncodingWithBOM asks for it or in the combined encoding column.
  t.Encoding = 65001;
  t.BOM = true;
  t.LineBreak = 1310;
  t.Lines = 10;
  t.Chars = 200;
  t.Words = 30;
  list.AddText(t);

  list.Add("/home/u/Docs/paper.pdf", 2048);
  TFileListViewDocumentInfo d;
  d.Author = "Author";
  d.Title = "Paper";
  d.PageCount = 12;
  list.AddDocument(d);
  // Rating 4 and link target /target/file, as the rating and link columns read them.
  list.AddAttributes(4, "/target/file");
  TFileListViewCheckSumInfo &sums = list.AddCheckSums();
  // Checksum slots 0 and 5 feed the MD5 and SHA2_256 columns. The SHA1 slot stays empty, and so
  // does its cell.
  sums[0] = "d41d8cd98f00b204e9800998ecf8427e";
  sums[5] = "e3b0c44298fc1c149afbf4c8996fb924";

  // Entry 5 is a folder of 4096 bytes, shown as 4.000 KB with extension DIR. Its counts map to all
  // files 5, direct files 2, all folders 3, direct folders 1 and depth 4.
  list.Add("/home/u/Music", 4096, true);
  list.AddFolderInfo({5, 2, 3, 1, 4});
  list.AddVolume("DATA");

  // Entry 6 has no category record at all and backs the empty-cell checks.
  list.Add("/home/u/noinfo.bin", 0);
}

// "{d}" and "{t}" stand for the decimal and thousands separators.
std::string WithSeparators(std::string text, const std::string &decimal, const std::string &thousands) {
  // Each placeholder is replaced until none is left, so one expected text serves both separator
  // pairs.
  for (size_t at; (at = text.find("{d}")) != std::string::npos;) text.replace(at, 3, decimal);
  for (size_t at; (at = text.find("{t}")) != std::string::npos;) text.replace(at, 3, thousands);
  return text;
}

using TSetFormat = std::function<void(TFileListViewExportFormatInfo &)>;
// Leaves the record at its defaults.
const TSetFormat kDefaults = [](TFileListViewExportFormatInfo &) {};

struct TCellCase {
  int32_t entry;
  TFileListViewColumnType type;
  TSetFormat set;
  const char *expected;
};

// Each case runs on a fresh sample with its own settings. The path /home/u/Music/Song One.mp3 is
// 26 characters long and three folders deep. FolderLevel -1 gives the last folder, Music, and 1
// gives the first, home. Numbering is one-based, so entry 3 reads 4. Combined columns take the
// image, video or audio value of the entry. flvColNone, the custom columns and flvColMax give
// empty text.
const TCellCase kCellCases[] = {
    {0, flvColName, kDefaults, "Song One.mp3"},
    {0, flvColName, [](auto &f) { f.NameWithPath = true; }, "/home/u/Music/Song One.mp3"},
    {0, flvColName, [](auto &f) { f.NameWithExtension = false; }, "Song One"},
    {0, flvColName, [](auto &f) { f.NameWithExtension = false; f.NameWithPath = true; }, "/home/u/Music/Song One"},
    {5, flvColName, kDefaults, "Music"},
    {0, flvColExt, kDefaults, "MP3"},
    {5, flvColExt, kDefaults, "DIR"},
    {0, flvColType, kDefaults, "Audio"},
    {5, flvColType, kDefaults, "Folder"},
    {0, flvColSize, kDefaults, "4{d}768 MB"},
    {1, flvColSize, [](auto &f) { f.SizeDecimalPlaces = 0; }, "1023 KB"},
    {1, flvColSize, [](auto &f) { f.SizeDecimalPlaces = 0; f.SizeIncludeUnit = false; }, "1023"},
    {3, flvColSize, kDefaults, "999 Byte"},
    {0, flvColSize, [](auto &f) { f.SizeType = sizeTypeByte; f.SizeThousandSeparator = true; }, "5{t}000{t}000 Byte"},
    {0, flvColSize, [](auto &f) { f.SizeType = sizeTypeKB; f.SizeDecimalPlaces = 1; f.SizeThousandSeparator = true; },
     "4{t}882{d}8 KB"},
    {2, flvColSize, [](auto &f) { f.SizeType = sizeTypeGB; f.SizeDecimalPlaces = 0; }, "0 GB"},
    {2, flvColSize, [](auto &f) { f.SizeType = sizeTypeKB; f.SizeDecimalPlaces = 0; }, "120563 KB"},
    {5, flvColSize, kDefaults, "4{d}000 KB"},
    {0, flvColDate, kDefaults, "2024-03-09 14:05:07"},
    {0, flvColDate, [](auto &f) { f.DateFormatDate = "dd mmm yyyy"; }, "09 Mar 2024"},
    {0, flvColDate, [](auto &f) { f.DateFormatDate = "unix"; }, "1709993107"},
    {0, flvColDateModified, [](auto &f) { f.DateFormatModified = "yyyy/mm/dd"; }, "2024/03/09"},
    {0, flvColDateCreated, kDefaults, "2020-01-02 03:04:05"},
    {0, flvColDateAccessed, [](auto &f) { f.DateFormatAccessed = "hh:nn"; }, "23:59"},
    {0, flvColPath, kDefaults, "/home/u/Music/Song One.mp3"},
    {0, flvColFolder, kDefaults, "Music"},
    {0, flvColFolder, [](auto &f) { f.FolderLevel = 1; }, "home"},
    {3, flvColNumbering, kDefaults, "4"},
    {5, flvColFileCountDirect, kDefaults, "2"},
    {5, flvColFolderCountDirect, kDefaults, "1"},
    {5, flvColFileCountAll, kDefaults, "5"},
    {5, flvColFolderCountAll, kDefaults, "3"},
    {5, flvColFolderDeepness, kDefaults, "4"},
    {0, flvColPathLength, kDefaults, "26"},
    {0, flvColFolderLevel, kDefaults, "3"},
    {5, flvColVolumeName, kDefaults, "DATA"},
    {3, flvColTextEncoding, kDefaults, "UTF-8"},
    {3, flvColTextEncoding, [](auto &f) { f.EncodingWithBOM = true; }, "UTF-8 BOM"},
    {3, flvColTextBOM, kDefaults, "1"},
    {3, flvColTextBOM, [](auto &f) { f.BOMYes = "yes"; }, "yes"},
    {3, flvColTextEncodingWithBOM, kDefaults, "UTF-8 BOM"},
    {3, flvColTextLineBreakType, kDefaults, "CRLF"},
    {3, flvColTextLineCount, kDefaults, "10"},
    {3, flvColTextCharCount, kDefaults, "200"},
    {3, flvColTextWordCount, kDefaults, "30"},
    {1, flvColImageWidth, kDefaults, "1920"},
    {1, flvColImageHeight, kDefaults, "1080"},
    {1, flvColImageImgCount, kDefaults, "1"},
    {1, flvColImageAspectRatio, kDefaults, "16:9"},
    {1, flvColImageAspectRatio, [](auto &f) { f.ImageAspectRatioMode = 1; }, "1{d}78"},
    {1, flvColImageColorDepth, kDefaults, "24"},
    {1, flvColImageColorDepth, [](auto &f) { f.ColorDepthMode = 2; }, "True Color"},
    {1, flvColImageColorDepth, [](auto &f) { f.ColorDepthMode = 1; f.ColorDepthShowUnit = true; }, "16777216 Colors"},
    {1, flvColImageResHoriz, kDefaults, "300"},
    {1, flvColImageResHoriz, [](auto &f) { f.ResolutionHorizShowUnit = true; }, "300 dpi"},
    {1, flvColImageResHoriz, [](auto &f) { f.ResolutionHorizMode = 3; }, "6{d}40"},
    {1, flvColImageResVert, [](auto &f) { f.ResolutionVertMode = 3; f.ResolutionVertShowUnit = true; }, "7{d}20 in"},
    {0, flvColAudioArtist, kDefaults, "Artist"},
    {0, flvColAudioTitle, kDefaults, "Title"},
    {0, flvColAudioAlbum, kDefaults, "Album"},
    {0, flvColAudioTrack, kDefaults, "3/12"},
    {0, flvColAudioTrack, [](auto &f) { f.TrackNumberOnly = true; }, "3"},
    {0, flvColAudioDiscNumber, kDefaults, "1"},
    {0, flvColAudioDuration, kDefaults, "03:06"},
    {0, flvColAudioDuration, [](auto &f) { f.AudioDurationWithMS = true; }, "03:05:500"},
    {0, flvColAudioYear, kDefaults, "2001"},
    {0, flvColAudioGenre, kDefaults, "Rock"},
    {0, flvColAudioComment, kDefaults, "Note"},
    {0, flvColAudioSampleRate, kDefaults, "44100 Hz"},
    {0, flvColAudioSampleRate, [](auto &f) { f.SampleRateShowUnit = false; }, "44100"},
    {0, flvColAudioBitRate, kDefaults, "320 kb/s"},
    {0, flvColAudioChannels, kDefaults, "Stereo"},
    {2, flvColVideoWidth, kDefaults, "1280"},
    {2, flvColVideoHeight, kDefaults, "720"},
    {2, flvColVideoAspectRatio, kDefaults, "16:9"},
    {2, flvColVideoDuration, kDefaults, "01:02:05"},
    {2, flvColVideoDuration, [](auto &f) { f.VideoDurationWithMS = true; }, "01:02:05:250"},
    {2, flvColVideoFPS, kDefaults, "29{d}97"},
    {2, flvColVideoBitrate, kDefaults, "1500"},
    {2, flvColVideoBitrate, [](auto &f) { f.VideoBitRateShowUnit = true; }, "1500 kb/s"},
    {4, flvColDocumentAuthor, kDefaults, "Author"},
    {4, flvColDocumentTitle, kDefaults, "Paper"},
    {4, flvColDocumentPageCount, kDefaults, "12"},
    {0, flvColAttributeHidden, kDefaults, "1"},
    {1, flvColAttributeHidden, [](auto &f) { f.HiddenNo = "no"; }, "no"},
    {1, flvColAttributeReadOnly, kDefaults, "1"},
    {0, flvColAttributeReadOnly, kDefaults, "0"},
    {6, flvColAttributeHidden, kDefaults, "0"},
    {4, flvColAttributeRating, kDefaults, "4"},
    {4, flvColAttributeLink, kDefaults, "/target/file"},
    {4, flvColCheckSumMD5, kDefaults, "d41d8cd98f00b204e9800998ecf8427e"},
    {4, flvColCheckSumSHA2_256, kDefaults, "e3b0c44298fc1c149afbf4c8996fb924"},
    {4, flvColCheckSumSHA1, kDefaults, ""},
    {1, flvColCombinedWidth, kDefaults, "1920"},
    {2, flvColCombinedWidth, kDefaults, "1280"},
    {2, flvColCombinedHeight, kDefaults, "720"},
    {1, flvColCombinedAspectRatio, [](auto &f) { f.CombinedAspectRatioMode = 1; }, "1{d}78"},
    {0, flvColCombinedDuration, kDefaults, "03:06"},
    {2, flvColCombinedDuration, [](auto &f) { f.CombinedDurationWithMS = true; }, "01:02:05:250"},
    {0, flvColStatus, kDefaults, "Changed"},
    {6, flvColStatus, kDefaults, "New"},
    {0, flvColNone, kDefaults, ""},
    {0, flvColCustomStr, kDefaults, ""},
    {0, flvColCustomInt, kDefaults, ""},
    {0, flvColCustomDynamicContent, kDefaults, ""},
    {0, flvColMax, kDefaults, ""},
};

} // namespace

// The separators are set for the scope of each pair; the expected texts carry placeholders for
// them.
TEST(FileListExportCells, EveryColumnTypeUnderBothSeparatorPairs) {
  for (const auto &[decimal, thousands] : {std::pair{".", ","}, std::pair{",", "."}}) {
    TScopedSeparators separators(decimal, thousands);
    for (const TCellCase &c : kCellCases) {
      // Each case's settings go onto a fresh list, so no change carries over to the next case.
      TFakeFileList list;
      FillSample(list);
      c.set(list.format);
      const TFileListExportCellTexts texts(list);
      EXPECT_EQ(texts.CellText(c.entry, c.type), WithSeparators(c.expected, decimal, thousands))
          << "entry " << c.entry << " type " << c.type << " separator " << decimal;
    }
  }
}

// Every category column (combined ones too) stays empty without information,
// while each has a value where the record exists.
TEST(FileListExportCells, NoInformationGivesEmptyCells) {
  TFakeFileList list;
  FillSample(list);
  // Entry 7 has its audio slot pending and an image index past the image array; Last() is the
  // entry just added.
  list.Add("/home/u/pending.mp3").AudioInfoIndex = kSlotPending;
  list.Last().ImageInfoIndex = 7; // past the array: treated as no record
  const TFileListExportCellTexts texts(list);
  // Every column type from flvColNone through flvColMax is checked. Types that need no category
  // information are skipped unless they are combined columns, which draw on the image, video or
  // audio record.
  for (int32_t t = flvColNone; t <= flvColMax; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    const uint32_t needs = ColumnTypeNeeds(type);
    const bool combined = type >= flvColCombinedWidth && type <= flvColCombinedDuration;
    if (needs == flnNone && !combined) continue;
    // Entry 6 has no record of any category.
    EXPECT_EQ(texts.CellText(6, type), "") << "type " << t;
    EXPECT_EQ(texts.CellText(7, type), "") << "type " << t;
  }
}

TEST(FileListExportCells, ColorDepthTexts) {
  // Mode 2 names depth classes: 1 is Monochrom, 15 and 16 High Color, 24 True Color, and 30, 32
  // and 48 Deep Color. 17 falls back to its bit count with the unit even when no unit is asked
  // for. Mode 0 gives the bit count, with " bit" when asked. Mode 1 gives 2^bits: 0 gives 1, 64
  // one past the largest 64-bit unsigned value, and -1 gives 0. Unknown mode 7 gives the bit
  // count.
  struct Row {
    int32_t bits, mode;
    bool unit;
    const char *expected;
  } rows[] = {
      {32, 2, false, "Deep Color"}, {17, 2, false, "17 bit"},    {17, 2, true, "17 bit"},
      {1, 2, false, "Monochrom"},   {15, 2, false, "High Color"}, {16, 2, false, "High Color"},
      {24, 2, false, "True Color"}, {30, 2, false, "Deep Color"}, {48, 2, false, "Deep Color"},
      {8, 0, false, "8"},           {8, 0, true, "8 bit"},        {8, 1, false, "256"},
      {8, 1, true, "256 Colors"},   {0, 1, false, "1"},           {64, 1, false, "18446744073709551616"},
      {-1, 1, false, "0"},          {8, 7, false, "8"},
  };
  for (const Row &r : rows)
    EXPECT_EQ(ExportColorDepthText(r.bits, r.mode, r.unit, "Colors"), r.expected) << r.bits << " mode " << r.mode;
}

// Modes 1-4 for units 0, 1, 2; 25 dpc is 63.5 dpi and 75 dpc 190.5 dpi: the
// halves go to the even neighbour.
TEST(FileListExportCells, ResolutionModesAndUnits) {
  // Mode 0 keeps the stored unit, and resolution 0 gives one blank. Mode 2 gives dpc: 300 dpi /
  // 2.54 = 118.11, so 118. Mode 3 divides pixels by dots per inch: 1000 / 300 = 3.33 in and 1000 /
  // (100 × 2.54) = 3.94 in. Mode 4 gives centimetres: 1000 / 300 × 2.54 = 8.47 cm. Unit 0 counts
  // as dpi for inches and as dpc for centimetres. Zero pixels and negative resolution give 0, and
  // unknown mode 9 keeps 72 dpi.
  struct Row {
    int32_t r, unit, pixels, mode;
    const char *expected;
  } rows[] = {
      {0, 1, 1000, 0, " "},        {0, 2, 1000, 3, " "},        {300, 1, 1000, 0, "300 dpi"},
      {25, 2, 1000, 0, "25 dpc"},  {100, 0, 1000, 0, "100"},    {300, 1, 1000, 1, "300 dpi"},
      {25, 2, 1000, 1, "64 dpi"},  {75, 2, 1000, 1, "190 dpi"}, {100, 0, 1000, 1, "100 dpi"},
      {300, 1, 1000, 2, "118 dpc"}, {25, 2, 1000, 2, "25 dpc"}, {100, 0, 1000, 2, "100 dpc"},
      {300, 1, 1000, 3, "3{d}33 in"}, {100, 2, 1000, 3, "3{d}94 in"}, {100, 0, 1000, 3, "10{d}00 in"},
      {300, 1, 1000, 4, "8{d}47 cm"}, {100, 2, 1000, 4, "10{d}00 cm"}, {100, 0, 1000, 4, "10{d}00 cm"},
      {300, 1, 0, 3, "0 in"},      {-5, 1, 1000, 4, "0 cm"},    {72, 1, 1000, 9, "72 dpi"},
  };
  for (const auto &[decimal, thousands] : {std::pair{".", ","}, std::pair{",", "."}}) {
    TNumberFormat format{decimal, thousands};
    for (const Row &r : rows) {
      EXPECT_EQ(FormatImageResolution(r.r, r.pixels, r.unit, r.mode, true, format),
                WithSeparators(r.expected, decimal, thousands))
          << r.r << " unit " << r.unit << " mode " << r.mode;
    }
  }
  // Without the unit and with a default number format, the decimal sign is a point.
  EXPECT_EQ(FormatImageResolution(300, 1000, 1, 3, false, TNumberFormat{}), "3.33");
}

TEST(FileListExportCells, UpToTwoDecimals) {
  // The pattern keeps at most two decimals and drops trailing zeros: 23.976 rounds to 23.98, and
  // 0.5 loses its leading zero. Values that round to 0 give empty text, and 1000.1 shows no
  // thousands separator.
  struct Row {
    double value;
    const char *expected;
  } rows[] = {{29.97, "29{d}97"}, {25, "25"}, {23.976, "23{d}98"}, {24.5, "24{d}5"}, {0.5, "{d}5"},
              {0, ""},          {0.001, ""}, {1000.1, "1000{d}1"}, {-2.25, "-2{d}25"}};
  for (const auto &[decimal, thousands] : {std::pair{".", ","}, std::pair{",", "."}}) {
    const TNumberFormat format{decimal, thousands};
    for (const Row &r : rows)
      EXPECT_EQ(FormatFloatHashPattern2(r.value, format), WithSeparators(r.expected, decimal, thousands))
          << r.value;
  }
}

// Linux twins of Windows paths: "/" for the backslash, the root for the drive.
TEST(FileListExportCells, PathModes) {
  const std::string f = "/home/user/docs/report.txt";
  // With PathWithFileName false, the folder stays, with or without its trailing delimiter. Mode 1
  // keeps the last folder and the name. Mode 3 starts at PathFromLevel: the default 2 starts at
  // the second folder, -1 keeps only the last folder, and 0 keeps the whole path. Mode 4 shortens
  // to PathMaxLength unless it is 0. A relative name keeps its extension, a backslash is an
  // ordinary character, and only the last extension of c d.tar.gz goes.
  struct Row {
    TSetFormat set;
    std::string path;
    std::string expected;
  } rows[] = {
      {kDefaults, f, f},
      {[](auto &x) { x.PathWithFileName = false; }, f, "/home/user/docs/"},
      {[](auto &x) { x.PathWithFileName = false; x.PathTrailingDelimiter = false; }, f, "/home/user/docs"},
      {[](auto &x) { x.PathWithExtension = false; }, f, "/home/user/docs/report"},
      {[](auto &x) { x.PathMode = 1; }, f, "docs/report.txt"},
      {[](auto &x) { x.PathMode = 1; x.PathWithFileName = false; }, f, "docs/"},
      {[](auto &x) { x.PathMode = 1; x.PathWithFileName = false; x.PathTrailingDelimiter = false; }, f, "docs"},
      {[](auto &x) { x.PathMode = 2; }, f, f},
      {[](auto &x) { x.PathMode = 2; x.PathWithExtension = false; }, f, "/home/user/docs/report"},
      {[](auto &x) { x.PathMode = 3; }, f, "/user/docs/report.txt"},
      {[](auto &x) { x.PathMode = 3; x.PathFromLevel = -1; }, f, "/docs/report.txt"},
      {[](auto &x) { x.PathMode = 3; x.PathFromLevel = 0; }, f, f},
      {[](auto &x) { x.PathMode = 3; x.PathWithFileName = false; }, f, "/user/docs/"},
      {[](auto &x) { x.PathMode = 4; x.PathMaxLength = 0; }, f, f},
      {[](auto &x) { x.PathMode = 4; x.PathMaxLength = 20; }, f, ShortenPathForDisplay(f, 20)},
      {[](auto &x) { x.PathWithExtension = false; }, "/x.txt", "/x"},
      {[](auto &x) { x.PathWithFileName = false; }, "/x.txt", "/"},
      {[](auto &x) { x.PathWithExtension = false; }, "relative.txt", "relative.txt"},
      {[](auto &x) { x.PathMode = 0; x.PathWithExtension = false; }, "/a\\b/c d.tar.gz", "/a\\b/c d.tar"},
  };
  for (const Row &r : rows) {
    TFakeFileList list;
    r.set(list.format);
    const TFileListExportCellTexts texts(list);
    EXPECT_EQ(texts.PathText(r.path), r.expected) << r.path;
  }
  // The path column reads the same text.
  TFakeFileList list;
  list.Add(f);
  list.format.PathMode = 1;
  EXPECT_EQ(TFileListExportCellTexts(list).CellText(0, flvColPath), "docs/report.txt");
  // The shortened text must really be shorter, or the mode 4 case would prove nothing.
  EXPECT_LT(ShortenPathForDisplay(f, 20).size(), f.size());
}

TEST(FileListExportTable, PlainTableWithAndWithoutHeader) {
  TFakeFileList list;
  FillSample(list);
  // flvColNone keeps its slot with an empty caption and empty cells, so every row still has four
  // cells.
  list.SetColumns({flvColName, flvColSize, flvColNone, flvColExt});
  TStrArray2D table;
  table = outtest::ExportTableRows(list, true, false, true, false);
  // A caption row plus seven entries; the last entry's size 0 shows as 0 Byte and its extension as
  // BIN.
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0], (TStrArray{"Name", "Size", "", "Format"}));
  EXPECT_EQ(table[1], (TStrArray{"Song One.mp3", "4.768 MB", "", "MP3"}));
  EXPECT_EQ(table[7], (TStrArray{"noinfo.bin", "0 Byte", "", "BIN"}));
  for (const TStrArray &row : table) EXPECT_EQ(row.size(), 4u);

  // With the first argument false there is no caption row.
  table = outtest::ExportTableRows(list, false, false, false, false);
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0][0], "Song One.mp3");

  // ShowColumnHeaders off drops the caption row even when the caller asks for it.
  list.format.ShowColumnHeaders = false;
  table = outtest::ExportTableRows(list, true, false, false, false);
  EXPECT_EQ(table.size(), 7u);

  TFileListViewExportColumnFormatInfoArray info;
  // One caption and alignment per column: Size is right-aligned (1), and flvColNone has an empty
  // caption and left alignment.
  GetExportColumnFormatInfo(list, info);
  ASSERT_EQ(info.size(), 4u);
  EXPECT_EQ(info[1], (TFileListViewExportColumnFormatInfo{"Size", 1}));
  EXPECT_EQ(info[2], (TFileListViewExportColumnFormatInfo{"", 0}));
}

TEST(FileListExportTable, EmptyListWithHeaderIsOneCaptionRow) {
  TFakeFileList list;
  // The stale content must be replaced. An empty list still gives the caption row of the fake
  // list's columns: Name, Size, Date and Path.
  TStrArray2D table{{"old"}};
  table = outtest::ExportTableRows(list, true, false, true, true);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0], (TStrArray{"Name", "Size", "Date", "Path"}));
  table = outtest::ExportTableRows(list, false, false, false, false);
  EXPECT_TRUE(table.empty());
}

// Only name cells of entry rows become links, only with withLinks and
// LinkSpreadsheet together; the mask says which, and the spreadsheet base
// takes exactly those cells apart again.
TEST(FileListExportTable, LinksAndLinkMask) {
  TFakeFileList list;
  list.Add("/home/u/R&D/a b#1%.txt");
  list.Add("/home/u/<tag>.txt");
  list.AddAudio().Title = "<a href=\"http://x\">t</a>";
  list.SetColumns({flvColSize, flvColName, flvColAudioTitle});
  TStrArray2D table;
  TBooleanArray2D mask;
  // Either switch alone leaves names as plain text and the mask all zero, still sized three rows
  // by three columns.
  for (const auto &[withLinks, linkSpreadsheet] : {std::pair{true, false}, std::pair{false, true}}) {
    list.format.LinkSpreadsheet = linkSpreadsheet;
    table = outtest::ExportTableRows(list, true, false, false, withLinks, &mask);
    EXPECT_EQ(table[1][1], "a b#1%.txt");
    ASSERT_EQ(mask.size(), 3u);
    for (const TBooleanArray &row : mask) EXPECT_EQ(row, TBooleanArray(3, 0));
  }
  list.format.LinkSpreadsheet = true;
  table = outtest::ExportTableRows(list, true, false, false, true, &mask);
  EXPECT_EQ(table[0][1], "Name");
  // The URL escapes &, space, # and % as %26, %20, %23 and %25 and keeps /, while the label is the
  // raw name.
  EXPECT_EQ(table[1][1], "<a href=\"file:///home/u/R%26D/a%20b%231%25.txt\">a b#1%.txt</a>");
  // Angle brackets in the label stay as they are; the URL comes from FileURLFromPath.
  EXPECT_EQ(table[2][1], "<a href=\"" + FileURLFromPath("/home/u/<tag>.txt") + "\"><tag>.txt</a>");
  // Only the name column of the two entry rows is marked; the caption row and the anchor-like
  // audio title are not.
  EXPECT_EQ(mask, (TBooleanArray2D{{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}));

  TDocBaseSpreadsheetMinimal sheet;
  sheet.CreateLinks = true;
  sheet.SetData(table);
  // The mask decides which cells are split back into URL and label; an unmarked cell keeps its
  // markup as text.
  sheet.SetLinkMask(mask);
  TLinkCellParts parts;
  ASSERT_TRUE(sheet.GetLinkCell(1, 1, parts));
  EXPECT_EQ(parts.URL, "file:///home/u/R%26D/a%20b%231%25.txt");
  EXPECT_EQ(parts.Label, "a b#1%.txt");
  EXPECT_FALSE(sheet.GetLinkCell(2, 2, parts)); // a title holding an anchor stays text
}

// The URL in a link cell is Python's quote_from_bytes(path, safe="/") behind
// "file://", and unquote_to_bytes gives the path back.
TEST(FileListExportTable, LinkURLsAgreeWithPython) {
  OUTPUT_REQUIRE(outtest::HavePythonModule("urllib.parse"), "python3");
  TFakeFileList list;
  // Paths with characters that need escaping, a line break, and bytes that are not valid UTF-8.
  const std::vector<std::string> paths = {"/m/a b.txt",   "/m/R&D.txt",     "/m/#1.txt",      "/m/100%.txt",
                                          "/m/\"q\".txt", "/m/line\nbreak", "/m/bad\xFF\xFE.txt"};
  for (const std::string &p : paths) list.Add(p);
  list.format.LinkSpreadsheet = true;
  list.SetColumns({flvColName});
  TStrArray2D table;
  table = outtest::ExportTableRows(list, false, false, false, true);
  std::ostringstream hex, urls;
  for (size_t i = 0; i < paths.size(); ++i) {
    // Each byte is written as two lowercase hex digits, so Python gets the exact bytes, line break
    // and invalid bytes included.
    for (unsigned char c : paths[i]) hex << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    hex << "\n";
    TLinkCellParts parts;
    // Each cell of the name-only table must split into a URL and a label.
    ASSERT_TRUE(TDocBaseSpreadsheetMinimal::SplitLinkCell(table[i][0], parts));
    urls << parts.URL << "\n";
  }
  const std::string folder = testutil::TestFolder("export_links");
  testutil::WriteBytes(folder + "paths.hex", hex.str());
  testutil::WriteBytes(folder + "urls.txt", urls.str());
  const std::string out = outtest::RunPython(folder, R"(
import sys, urllib.parse as up
paths = [bytes.fromhex(l) for l in open(sys.argv[1]).read().split('\n') if l]
urls = [l for l in open(sys.argv[2]).read().split('\n') if l]
for p, u in zip(paths, urls):
    if u != 'file://' + up.quote_from_bytes(p, safe='/'): print('differs', u)
    if up.unquote_to_bytes(u[len('file://'):]) != p: print('not back', u)
print('done', len(urls))
)",
                                             folder + "paths.hex " + folder + "urls.txt");
  // No differs or not back line and a count of 7 mean every URL matched and decoded back to its
  // path.
  EXPECT_EQ(out, "done 7\n");
}

TEST(FileListExportSettings, RecordDefaultsAndColumnFormats) {
  // A default-built record, checked field by field against its defaults.
  const TFileListViewExportFormatInfo f;
  EXPECT_FALSE(f.NameWithPath);
  EXPECT_TRUE(f.NameWithExtension);
  EXPECT_EQ(f.SizeType, sizeTypeBestUnit);
  EXPECT_EQ(f.SizeDecimalPlaces, 3);
  EXPECT_EQ(f.PathFromLevel, 2);
  EXPECT_EQ(f.PathMaxLength, 65);
  EXPECT_EQ(f.FolderLevel, -1);
  EXPECT_TRUE(f.SampleRateShowUnit);
  EXPECT_FALSE(f.VideoBitRateShowUnit);
  EXPECT_EQ(f.Heading, "File List");
  EXPECT_FALSE(f.SummaryWords);
  EXPECT_EQ(f.TXTVerticalSeparator, "  ");
  EXPECT_EQ(f.CSVSeparator, ";");
  EXPECT_EQ(f.HTMLStyle, 2);
  EXPECT_EQ(f.HTMLBackgroundColor, 0xFFFFFFu);
  EXPECT_EQ(f.ImageMarginLeft, 20);
  EXPECT_FLOAT_EQ(f.PrintMarginBottom, 2.0f);

  // Right in output; the aspect ratios left although the list shows them right.
  for (auto t : {flvColSize, flvColAudioTrack, flvColAudioDiscNumber, flvColAudioDuration, flvColVideoFPS,
                 flvColCombinedDuration, flvColImageResVert})
    EXPECT_EQ(f.ColumnFormat(t).Alignment, 1) << t;
  for (auto t : {flvColName, flvColImageAspectRatio, flvColVideoAspectRatio, flvColCombinedAspectRatio,
                 flvColAudioArtist, flvColStatus, flvColCustomStr, flvColMax})
    EXPECT_EQ(f.ColumnFormat(t).Alignment, 0) << t;
  // Summing the alignments over every type from flvColName on catches a type whose default
  // alignment changes.
  int32_t right = 0;
  for (int32_t t = flvColName; t < kFileListColumnTypeCount; ++t) right += f.ColumnFormats[size_t(t)].Alignment;
  EXPECT_EQ(right, 33);
  // Every registered column's default caption is the registry's caption.
  for (const TFileListColumnRegistryRec &rec : FileListColumnRegistry())
    EXPECT_EQ(f.ColumnFormat(rec.ColumnType).Caption, rec.Caption);
  EXPECT_EQ(f.ColumnFormat(flvColName).Caption, "Name");
  EXPECT_EQ(f.ColumnFormat(flvColCustomInt).Caption, "");
  // flvColNone and values outside the type range, 200 and -3, give an empty default record.
  EXPECT_EQ(f.ColumnFormat(flvColNone), TFileListViewExportColumnFormatInfo{});
  EXPECT_EQ(f.ColumnFormat(static_cast<TFileListViewColumnType>(200)), TFileListViewExportColumnFormatInfo{});
  EXPECT_EQ(f.ColumnFormat(static_cast<TFileListViewColumnType>(-3)), TFileListViewExportColumnFormatInfo{});
}

// The real core behind the interface: its entries, settings and texts.
TEST(FileListExportSource, RealCoreAnswersThroughTheInterface) {
  const std::string folder = testutil::TestFolder("export_core");
  testutil::WriteBytes(folder + "one.txt", "hello\n");
  TFileListCore core;
  // The core's export settings take the format of both dates from its DateFormat. Grouping
  // defaults to the Type column, switched off, with sort order 0.
  EXPECT_EQ(core.ExportFormatInfo().DateFormatDate, core.DateFormat);
  EXPECT_EQ(core.ExportFormatInfo().DateFormatModified, core.DateFormat);
  EXPECT_EQ(core.ExportGroupColumns(), TFileListViewColumnTypeArr{flvColType});
  EXPECT_FALSE(core.ExportGroupOn);
  EXPECT_EQ(core.ExportGroupSortOrder, 0);
  // The file is written first, so AddFile finds it on disk.
  core.AddFile(folder + "one.txt", true);
  ASSERT_EQ(core.ItemCount(), 1);
  // NameWithPath turns the name cell into the full path; a file just added has status New.
  core.ExportColumns = {{flvColName, 0}, {flvColExt, 0}, {flvColType, 0}, {flvColStatus, 0}};
  core.ExportFormatInfo().NameWithPath = true;
  const TFileListCoreExportSource source(core);
  TStrArray2D table;
  table = outtest::ExportTableRows(source, true, false, false, false);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], (TStrArray{"Name", "Format", "Type", "Status"}));
  EXPECT_EQ(table[1], (TStrArray{folder + "one.txt", "TXT", "Text", "New"}));
}

// A locale whose time shows a day half (en_US): the list shows it, and the
// outputs write the same moment on the 24-hour clock, not "ampm" with its
// "a"s dropped.
TEST(FileListExportSource, TheLocalesDateIsWrittenWithoutItsDayHalf) {
  // The process-wide format settings are saved, switched to en_US and restored at the end.
  const TFormatSettings saved = FormatSettings();
  SetFormatSettings(FormatSettingsFromLocale(QLocale(QStringLiteral("en_US"))));
  const std::string folder = testutil::TestFolder("export_date");
  testutil::WriteBytes(folder + "one.txt", "hello\n");
  ASSERT_TRUE(testutil::SetLocalFileTime(folder + "one.txt", 2024, 3, 5, 14, 7, 9));
  {
    TFileListCore core;
    core.AddFile(folder + "one.txt", true);
    ASSERT_EQ(core.ItemCount(), 1);
    std::string shown;
    // The list shows the locale's 12-hour time with PM.
    ASSERT_TRUE(core.GetCellText(0, 1, shown)); // the Date column
    EXPECT_EQ(shown, "03/05/2024 2:07:09 PM");
    core.ExportColumns = {{flvColDate, 0}};
    const TFileListCoreExportSource source(core);
    const TStrArray2D table = outtest::ExportTableRows(source, false, false, false, false);
    ASSERT_EQ(table.size(), 1u);
    // The export keeps the locale's date order and writes the time on the 24-hour clock.
    EXPECT_EQ(table[0], TStrArray{"03/05/2024 14:07:09"});
  }
  SetFormatSettings(saved);
}
