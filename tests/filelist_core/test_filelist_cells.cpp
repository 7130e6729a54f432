// Cell texts: the cell function over a table of cases in two number formats,
// dates under a pinned locale, packed file dates, the caption and sub-item
// forms, the list's row and column look-up, and the value rows of the column
// types that the cells, the sort and the output read.
#include "base/OBLDosDateTime.h"
#include "base/OBLCodePages.h"
#include "filelist/core/FileListCellTexts.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ombrix;
using namespace testutil;

namespace {

// Two number formats: "." decimal with "," grouping, and the reverse.
TFormatSettings Locale(bool pointDecimal) {
  TFormatSettings fs;
  // TNumberFormat takes the decimal separator first and the grouping separator second, as the two
  // strings of each case show, such as "1,177.376" against "1.177,376".
  fs.numbers = pointDecimal ? TNumberFormat{".", ","} : TNumberFormat{",", "."};
  fs.dateSeparator = '.';
  fs.timeSeparator = ':';
  // The date and time settings match those pinned in the editing test, so both files expect the
  // same date layouts.
  fs.shortDateFormat = "dd/mm/yyyy";
  fs.longTimeFormat = "hh:nn:ss";
  return fs;
}

// One entry with every record, owned here, and the settings of a cell.
struct Cell {
  TFileListStringPool pool;
  TFileListViewItem entry;
  TFileListViewFolderInfo folder;
  TFileListViewVolumeInfo volume;
  TFileListViewTextInfo text;
  TFileListViewAudioInfo audio;
  TFileListViewVideoInfo video;
  TFileListViewImageInfo image;
  TFileListViewDocumentInfo document;
  TFileListViewAttributeInfo attribute;
  TFileListViewCheckSumInfo checkSum;
  TStrArray customStr;
  TInt64Array customInt;
  // Every pointer starts null, so a fresh Cell is an entry with no records at all; the With
  // helpers and the cases set them one at a time.
  TFileListCellRecords records; // which records the entry has
  TFileListCellFormat format;
  TFormatSettings locale;
  // With the default texts, status 0 shows "New", while 11 and -1 fall outside and give "?".
  TStrArray status = DefaultStatusTexts();
  TFileListViewColumnInfo column;

  // format keeps pointers to this Cell's own locale and status texts, so a change to cell.locale,
  // as in DatesUnderAPinnedLocale, shows in the next Text call.
  explicit Cell(bool pointDecimal = true) : locale(Locale(pointDecimal)) {
    // This path gives the name track.mp3, the holding folder music, the first folder data and a
    // folder level of 2, as the cases expect.
    entry.SetFullPath("/data/music/track.mp3");
    entry.SetExt(pool.Intern("MP3"));
    format.Locale = &locale;
    format.StatusTexts = &status;
  }
  void WithAudio() { records.Audio = &audio; }
  // Each count its own value, so that a column reading another one shows it.
  void WithFolder() {
    records.Folder = &folder;
    // Distinct counts let each column show which field it reads: the cases expect 37 for all
    // files, 25 for direct files, 12 for all folders, 4 for direct folders and 3 for deepness.
    folder = TFileListViewFolderInfo{37, 25, 12, 4, 3};
  }
  void WithVideo() { records.Video = &video; }
  void WithImage() { records.Image = &image; }
  // Type and sub-index go into the one shared column field, so each call replaces what the
  // previous one set.
  std::string Text(TFileListViewColumnType type, TFileListCellForm form = flcfCaption, int32_t subIndex = 0) {
    column.ColumnType = type;
    column.SubIndex = subIndex;
    // Starting from "stale" shows that the formatter replaces the buffer instead of appending to
    // it.
    std::string out = "stale";
    // Row index 4 is passed and the numbering case expects "5", so numbering shows the index plus
    // one.
    FormatFileListCell(entry, 4, column, records, format, form, out);
    return out;
  }
};

// Every record of the cell, custom values included.
TFileListCellRecords AllRecords(Cell &c) {
  // Fields follow TFileListCellRecords' declared order: nine record pointers, then the custom
  // strings and integers.
  return TFileListCellRecords{&c.folder, &c.volume,    &c.text,     &c.audio,     &c.video,    &c.image,
                              &c.document, &c.attribute, &c.checkSum, &c.customStr, &c.customInt};
}

// Used in failure messages: the type's key from ColumnTypeToKey followed by its number in
// parentheses.
std::string TypeName(TFileListViewColumnType type) { return ColumnTypeToKey(type, 1) + " (" + std::to_string(type) + ")"; }

struct CellCase {
  const char *what;
  TFileListViewColumnType type;
  std::function<void(Cell &)> setup;
  // Each case runs in both number formats; equal strings mean the separators play no part.
  const char *pointDecimal; // "." decimal, "," grouping
  const char *commaDecimal; // "," decimal, "." grouping
};

// Worked numbers behind some cases: 1536 / 1024 = 1.5 KB with three decimals; 1366 x 768 reduces
// by 2 to 683:384, which adaptive mode shows as the factor 1.78, while 1920 x 1080 reduces to
// 16:9; 3725.4 s is 1 h 2 min 5 s; 59.6 s rounds to 01:00 unless milliseconds are shown; 2.5 s
// rounds half to even, giving 00:02; 23.976 fps shows 23.98, and 0.5 shows .5 with no leading
// zero.
const CellCase kCases[] = {
    {"1,000 bytes, best unit, 3 decimals, unit", flvColSize, [](Cell &c) { c.entry.Size = 1000; }, "1,000 Byte",
     "1.000 Byte"},
    {"1,536 bytes", flvColSize, [](Cell &c) { c.entry.Size = 1536; }, "1.500 KB", "1,500 KB"},
    {"size in MB without unit", flvColSize,
     [](Cell &c) {
       // 1234567890 / 1048576 = 1177.3759..., shown with three decimals as 1177.376 and grouped as
       // 1,177.376.
       c.entry.Size = 1234567890;
       c.format.FileSizeType = sizeTypeMB;
       c.format.FileSizeIncludeUnit = false;
     },
     "1,177.376", "1.177,376"},
    {"1920 x 1080 adaptive", flvColImageAspectRatio, [](Cell &c) { c.WithImage(), c.image.Width = 1920, c.image.Height = 1080; },
     "16:9", "16:9"},
    {"1920 x 1080 factor", flvColImageAspectRatio,
     [](Cell &c) { c.WithImage(), c.image.Width = 1920, c.image.Height = 1080, c.format.Display.ImageAspectRatioMode = 1; },
     "1.78", "1,78"},
    {"1366 x 768 adaptive", flvColImageAspectRatio, [](Cell &c) { c.WithImage(), c.image.Width = 1366, c.image.Height = 768; },
     "1.78", "1,78"},
    {"1366 x 768 ratio", flvColImageAspectRatio,
     [](Cell &c) { c.WithImage(), c.image.Width = 1366, c.image.Height = 768, c.format.Display.ImageAspectRatioMode = 2; },
     "683:384", "683:384"},
    {"equal sides", flvColVideoAspectRatio, [](Cell &c) { c.WithVideo(), c.video.Width = 500, c.video.Height = 500; }, "1:1",
     "1:1"},
    {"zero height", flvColImageAspectRatio, [](Cell &c) { c.WithImage(), c.image.Width = 500; }, "", ""},
    {"24 bit notation", flvColImageColorDepth,
     [](Cell &c) { c.WithImage(), c.image.BitsPerPixel = 24, c.format.Display.ImageColorDepthMode = 2; }, "True Color",
     "True Color"},
    {"24 bit colours with unit", flvColImageColorDepth,
     [](Cell &c) {
       // 24 bits give 2^24 = 16777216 colours; mode 2 instead names 24 bits "True Color".
       c.WithImage(), c.image.BitsPerPixel = 24, c.format.Display.ImageColorDepthMode = 1;
       // The 64-bit case below expects 2^64 = 18446744073709551616, one more than a uint64_t can
       // hold.
       c.format.Display.ImageColorDepthIncludeUnit = true;
     },
     "16777216 Colors", "16777216 Colors"},
    {"64 bit colours, beyond 64-bit integers", flvColImageColorDepth,
     [](Cell &c) { c.WithImage(), c.image.BitsPerPixel = 64, c.format.Display.ImageColorDepthMode = 1; },
     "18446744073709551616", "18446744073709551616"},
    {"24 bit depth with unit", flvColImageColorDepth,
     [](Cell &c) { c.WithImage(), c.image.BitsPerPixel = 24, c.format.Display.ImageColorDepthIncludeUnit = true; }, "24 bit",
     "24 bit"},
    {"8 bit notation", flvColImageColorDepth,
     [](Cell &c) { c.WithImage(), c.image.BitsPerPixel = 8, c.format.Display.ImageColorDepthMode = 2; }, "8 bit", "8 bit"},
    {"16 bit notation", flvColImageColorDepth,
     [](Cell &c) { c.WithImage(), c.image.BitsPerPixel = 16, c.format.Display.ImageColorDepthMode = 2; }, "High Color",
     "High Color"},
    {"3000 px at 300 dpi in inch with unit", flvColImageResHoriz,
     [](Cell &c) {
       // ResolutionUnit 1 is per inch here: 3000 px / 300 dpi = 10 inches, shown with two decimals
       // and " in".
       c.WithImage(), c.image.Width = 3000, c.image.ResolutionX = 300, c.image.ResolutionUnit = 1;
       c.format.Display.ImageResolutionXMode = 3, c.format.Display.ImageResolutionXIncludeUnit = true;
     },
     "10.00 in", "10,00 in"},
    {"3000 px at 300 dpi in cm", flvColImageResHoriz,
     [](Cell &c) {
       // Mode 4 gives centimetres: 10 inches x 2.54 = 25.40.
       c.WithImage(), c.image.Width = 3000, c.image.ResolutionX = 300, c.image.ResolutionUnit = 1;
       c.format.Display.ImageResolutionXMode = 4;
     },
     "25.40", "25,40"},
    {"3000 px at 300 dpi in dpc", flvColImageResHoriz,
     [](Cell &c) {
       // Mode 2 gives dots per centimetre: 300 / 2.54 = 118.11, shown as 118.
       c.WithImage(), c.image.Width = 3000, c.image.ResolutionX = 300, c.image.ResolutionUnit = 1;
       c.format.Display.ImageResolutionXMode = 2;
     },
     "118", "118"},
    {"118 dpc as dpi", flvColImageResVert,
     [](Cell &c) {
       // ResolutionUnit 2 stores per centimetre: 118 x 2.54 = 299.72, which mode 1 rounds to 300
       // dpi.
       c.WithImage(), c.image.Height = 100, c.image.ResolutionY = 118, c.image.ResolutionUnit = 2;
       c.format.Display.ImageResolutionYMode = 1, c.format.Display.ImageResolutionYIncludeUnit = true;
     },
     "300 dpi", "300 dpi"},
    {"as stored per cm with unit", flvColImageResVert,
     [](Cell &c) {
       // With no mode set the value shows as stored, with its own unit "dpc".
       c.WithImage(), c.image.ResolutionY = 40, c.image.ResolutionUnit = 2;
       c.format.Display.ImageResolutionYIncludeUnit = true;
     },
     "40 dpc", "40 dpc"},
    {"inch with a width below 1", flvColImageResHoriz,
     [](Cell &c) { c.WithImage(), c.image.ResolutionX = 300, c.format.Display.ImageResolutionXMode = 3; }, "0", "0"},
    {"resolution 0", flvColImageResHoriz, [](Cell &c) { c.WithImage(), c.image.Width = 3000, c.format.Display.ImageResolutionXMode = 3; }, " ",
     " "},
    {"CR LF", flvColTextLineBreakType, [](Cell &c) { c.records.Text = &c.text, c.text.LineBreak = 1310; }, "CRLF", "CRLF"},
    {"unknown line break", flvColTextLineBreakType, [](Cell &c) { c.records.Text = &c.text, c.text.LineBreak = 77; },
     "UNKNOWN", "UNKNOWN"},
    {"no text slot: line break", flvColTextLineBreakType, [](Cell &) {}, "UNKNOWN", "UNKNOWN"},
    {"no text slot: encoding", flvColTextEncoding, [](Cell &) {}, "BINARY", "BINARY"},
    {"no text slot: BOM", flvColTextBOM, [](Cell &) {}, "0", "0"},
    {"no text slot: words", flvColTextWordCount, [](Cell &) {}, "0", "0"},
    {"BOM set", flvColTextBOM, [](Cell &c) { c.records.Text = &c.text, c.text.BOM = true; }, "Yes", "Yes"},
    {"encoding with BOM", flvColTextEncodingWithBOM,
     [](Cell &c) { c.records.Text = &c.text, c.text.BOM = true, c.text.Encoding = cpUTF16LE; }, "UTF-16LE BOM",
     "UTF-16LE BOM"},
    {"encoding hides the BOM unless asked", flvColTextEncoding,
     [](Cell &c) { c.records.Text = &c.text, c.text.BOM = true, c.text.Encoding = cpUTF16LE; }, "UTF-16LE", "UTF-16LE"},
    {"3725.4 s", flvColAudioDuration, [](Cell &c) { c.WithAudio(), c.audio.Duration = 3725.4; }, "01:02:05", "01:02:05"},
    {"59.6 s", flvColAudioDuration, [](Cell &c) { c.WithAudio(), c.audio.Duration = 59.6; }, "01:00", "01:00"},
    {"2.5 s halves to even", flvColVideoDuration, [](Cell &c) { c.WithVideo(), c.video.Duration = 2.5; }, "00:02", "00:02"},
    {"59.6 s with milliseconds", flvColAudioDuration,
     [](Cell &c) { c.WithAudio(), c.audio.Duration = 59.6, c.format.Display.AudioDurationShowMilliseconds = true; },
     "00:59:600", "00:59:600"},
    {"track number only", flvColAudioTrack,
     [](Cell &c) { c.WithAudio(), c.audio.Track = "3/12", c.format.Display.AudioTrackNumberOnly = true; }, "3", "3"},
    {"track as stored", flvColAudioTrack, [](Cell &c) { c.WithAudio(), c.audio.Track = "3/12"; }, "3/12", "3/12"},
    {"sample rate", flvColAudioSampleRate, [](Cell &c) { c.WithAudio(), c.audio.SampleRate = 44100; }, "44100 Hz",
     "44100 Hz"},
    {"bit rate", flvColAudioBitRate, [](Cell &c) { c.WithAudio(), c.audio.BitRate = 320; }, "320 kb/s", "320 kb/s"},
    {"unread channels", flvColAudioChannels, [](Cell &c) { c.WithAudio(); }, "Unknown", "Unknown"},
    {"no audio slot", flvColAudioArtist, [](Cell &) {}, " ", " "},
    {"video bit rate without unit", flvColVideoBitrate, [](Cell &c) { c.WithVideo(), c.video.Bitrate = 5000; }, "5000",
     "5000"},
    {"29.97 frames", flvColVideoFPS, [](Cell &c) { c.WithVideo(), c.video.FramesPerSecond = 29.97; }, "29.97", "29,97"},
    {"25 frames", flvColVideoFPS, [](Cell &c) { c.WithVideo(), c.video.FramesPerSecond = 25; }, "25", "25"},
    {"23.976 frames", flvColVideoFPS, [](Cell &c) { c.WithVideo(), c.video.FramesPerSecond = 23.976; }, "23.98", "23,98"},
    {"half a frame", flvColVideoFPS, [](Cell &c) { c.WithVideo(), c.video.FramesPerSecond = 0.5; }, ".5", ",5"},
    {"no frame rate read", flvColVideoFPS, [](Cell &c) { c.WithVideo(); }, "", ""},
    {"not an image", flvColImageWidth, [](Cell &) {}, " ", " "},
    {"unread document", flvColDocumentPageCount, [](Cell &c) { c.records.Document = &c.document; }, "0", "0"},
    {"combined width prefers the image", flvColCombinedWidth,
     [](Cell &c) { c.WithImage(), c.WithVideo(), c.image.Width = 640, c.video.Width = 1280; }, "640", "640"},
    {"combined width from the video", flvColCombinedWidth, [](Cell &c) { c.WithVideo(), c.video.Width = 1280; }, "1280",
     "1280"},
    {"combined duration prefers audio", flvColCombinedDuration,
     [](Cell &c) { c.WithAudio(), c.WithVideo(), c.audio.Duration = 61, c.video.Duration = 7; }, "01:01", "01:01"},
    {"combined aspect without records", flvColCombinedAspectRatio, [](Cell &) {}, " ", " "},
    {"status 0", flvColStatus, [](Cell &) {}, "New", "New"},
    {"status 11", flvColStatus, [](Cell &c) { c.entry.Status = 11; }, "?", "?"},
    {"status -1", flvColStatus, [](Cell &c) { c.entry.Status = -1; }, "?", "?"},
    {"numbering", flvColNumbering, [](Cell &) {}, "5", "5"},
    {"name", flvColName, [](Cell &) {}, "track.mp3", "track.mp3"},
    {"type", flvColType, [](Cell &c) { c.entry.FileCategory = fcAudio; }, "Audio", "Audio"},
    {"holding folder", flvColFolder, [](Cell &) {}, "music", "music"},
    {"first folder", flvColFolder, [](Cell &c) { c.format.Display.FolderColumnLevel = 1; }, "data", "data"},
    {"hidden", flvColAttributeHidden, [](Cell &c) { c.entry.Hidden = true; }, "Yes", "Yes"},
    {"read-only", flvColAttributeReadOnly, [](Cell &) {}, "No", "No"},
    {"no folder slot", flvColFileCountAll, [](Cell &) {}, " ", " "},
    {"folder count", flvColFolderCountAll, [](Cell &c) { c.WithFolder(); }, "12", "12"},
    {"folder count direct", flvColFolderCountDirect, [](Cell &c) { c.WithFolder(); }, "4", "4"},
    {"file count", flvColFileCountAll, [](Cell &c) { c.WithFolder(); }, "37", "37"},
    {"file count direct", flvColFileCountDirect, [](Cell &c) { c.WithFolder(); }, "25", "25"},
    {"folder deepness", flvColFolderDeepness, [](Cell &c) { c.WithFolder(); }, "3", "3"},
    {"path length in code points", flvColPathLength, [](Cell &c) { c.entry.SetFullPath("/ä/ß.txt"); }, "8", "8"},
    {"folder level", flvColFolderLevel, [](Cell &) {}, "2", "2"},
    {"checksum not computed yet", flvColCheckSumSHA1, [](Cell &c) { c.records.CheckSum = &c.checkSum; }, "", ""},
    {"checksum", flvColCheckSumCRC32B,
     [](Cell &c) { c.records.CheckSum = &c.checkSum, c.checkSum[2] = "CBF43926"; }, "CBF43926", "CBF43926"},
    {"rating", flvColAttributeRating, [](Cell &c) { c.records.Attribute = &c.attribute, c.attribute.Rating = 4; }, "4",
     "4"},
    {"custom text beyond the entry's values", flvColCustomStr, [](Cell &c) { c.records.CustomStr = &c.customStr; }, "",
     ""},
};

} // namespace

TEST(FileListCells, EdgeCasesInBothNumberFormats) {
  for (const CellCase &c : kCases) {
    for (const bool point : {true, false}) {
      // A fresh Cell per run so no setup carries over into the other number format.
      Cell cell(point);
      c.setup(cell);
      // The message names the case and the format that failed.
      EXPECT_EQ(cell.Text(c.type), point ? c.pointDecimal : c.commaDecimal) << c.what << (point ? " (.)" : " (,)");
    }
  }
}

TEST(FileListCells, CaptionAndSubItemDifferOnlyInThreeTypes) {
  Cell cell;
  // The same text in both forms for the other types, among them an image
  // column of an entry that is no image.
  for (int t = flvColName; t < flvColCustomStr; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    // The checksum types are skipped as the range from flvColCheckSumMD5 to flvColCheckSumSHA2_512
    // of the enum.
    if (type == flvColVolumeName || type == flvColAttributeLink || (type >= flvColCheckSumMD5 && type <= flvColCheckSumSHA2_512))
      continue;
    EXPECT_EQ(cell.Text(type, flcfCaption), cell.Text(type, flcfSubItem)) << t;
  }
  // The entry has no image record, and the sub-item form still gives " ".
  EXPECT_EQ(cell.Text(flvColImageWidth, flcfSubItem), " ");
  // Volume name: a trailing blank as a later column; no slot is " " in both.
  EXPECT_EQ(cell.Text(flvColVolumeName, flcfSubItem), " ");
  cell.records.Volume = &cell.volume;
  cell.volume.VolumeName = cell.pool.Intern("Backup");
  EXPECT_EQ(cell.Text(flvColVolumeName, flcfCaption), "Backup");
  // Only the sub-item form appends the trailing blank.
  EXPECT_EQ(cell.Text(flvColVolumeName, flcfSubItem), "Backup ");
  // Link: empty link is "" as caption, " " as sub-item; no slot " " in both.
  EXPECT_EQ(cell.Text(flvColAttributeLink, flcfCaption), " ");
  EXPECT_EQ(cell.Text(flvColAttributeLink, flcfSubItem), " ");
  cell.records.Attribute = &cell.attribute;
  // With the record but no link, the caption is empty while the sub-item keeps " ".
  EXPECT_EQ(cell.Text(flvColAttributeLink, flcfCaption), "");
  EXPECT_EQ(cell.Text(flvColAttributeLink, flcfSubItem), " ");
  cell.attribute.Link = cell.pool.Intern("/target");
  EXPECT_EQ(cell.Text(flvColAttributeLink, flcfSubItem), "/target");
  // Checksums without a slot: " " as caption, "" as sub-item.
  EXPECT_EQ(cell.Text(flvColCheckSumMD5, flcfCaption), " ");
  EXPECT_EQ(cell.Text(flvColCheckSumMD5, flcfSubItem), "");
}

TEST(FileListCells, TypesWithoutATextGiveNothing) {
  Cell cell;
  // 200 and -3 lie outside the enum; flvColCustomDynamicContent is listed with the types that have
  // no text.
  for (const int t : {int(flvColNone), int(flvColMax), 200, -3, int(flvColCustomDynamicContent)}) {
    cell.column.ColumnType = static_cast<TFileListViewColumnType>(t);
    std::string out = "stale";
    // Each call returns false and empties the buffer that started as "stale".
    EXPECT_FALSE(FormatFileListCell(cell.entry, 0, cell.column, cell.records, cell.format, flcfCaption, out)) << t;
    EXPECT_EQ(out, "");
  }
}

TEST(FileListCells, DatesUnderAPinnedLocale) {
  Cell cell;
  // A format with a time part, so a date without one shows 00:00:00 below.
  cell.format.DateFormat = "dd.mm.yyyy hh:nn:ss";
  // Never read (no creation time kept): unknown, an empty cell, never 1899.
  EXPECT_EQ(cell.Text(flvColDateCreated), "");
  // TryEncodeDate gives a day number and TryEncodeTime a day fraction; their sum is the full date
  // and time.
  TDateTime d = 0, t = 0;
  ASSERT_TRUE(TryEncodeDate(2026, 12, 13, d));
  ASSERT_TRUE(TryEncodeTime(17, 5, 9, 0, t));
  cell.entry.FileDate = d + t;
  // The date alone, which is midnight of that day.
  cell.entry.DateModified = d;
  EXPECT_EQ(cell.Text(flvColDate), "13.12.2026 17:05:09");
  EXPECT_EQ(cell.Text(flvColDateModified), "13.12.2026 00:00:00");
  // "/" and ":" are the locale's separators.
  cell.locale.dateSeparator = '-';
  cell.locale.timeSeparator = '.';
  cell.format.DateFormat = "yyyy/mm/dd hh:nn";
  EXPECT_EQ(cell.Text(flvColDate), "2026-12-13 17.05");
}

TEST(FileListCells, PackedFileDates) {
  // Cases with valid false set no fields, and their default zeros are never compared.
  struct {
    uint32_t packed;
    bool valid;
    int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  } const cases[] = {
      {(44u << 25) | (3u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 15u, true, 2024, 3, 15, 13, 45, 30},
      {0x00210000u, true, 1980, 1, 1, 0, 0, 0},
      {(127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u, true, 2107, 12, 31, 23, 59, 58},
      {(20u << 25) | (2u << 21) | (29u << 16), true, 2000, 2, 29, 0, 0, 0},
      {0, false},
      {(21u << 25) | (2u << 21) | (29u << 16), false}, // 2001 has no 29 February
      {(1u << 25) | (13u << 21) | (1u << 16), false},  // month 13
      {0x00210000u | (24u << 11), false},              // hour 24
      {0x00210000u | (60u << 5), false},               // minute 60
      {0x00210000u | 30u, false},                      // second 60
  };
  // The packing holds year minus 1980 in bits 25-31, month in 21-24, day in 16-20, hour in 11-15,
  // minute in 5-10 and seconds halved in 0-4: 44 gives 2024 and 15 gives 30 s, 127 gives 2107 and
  // 29 gives 58 s, and 0x00210000 sets month 1 and day 1.
  for (const auto &c : cases) {
    // Starting at -1 shows that a failed decode writes 0 instead of leaving the value untouched.
    TDateTime value = -1;
    EXPECT_EQ(DosDateTimeToDateTime(c.packed, value), c.valid) << std::hex << c.packed;
    if (!c.valid) {
      EXPECT_EQ(value, 0);
      continue;
    }
    // Decoding back to parts lets all six fields be compared at once.
    TDateTimeParts p;
    ASSERT_TRUE(DecodeDateTime(value, p));
    EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second}),
              (std::array{c.y, c.mo, c.d, c.h, c.mi, c.s}))
        << std::hex << c.packed;
  }
}

TEST(FileListCells, EveryCustomIntegerFormat) {
  // The same packed value as the afternoon case in PackedFileDates: 15 March 2024, 13:45:30.
  const uint32_t afternoon = (44u << 25) | (3u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 15u;
  // All time bits are zero, and the custom date format then drops the time, giving 15.03.2024.
  const uint32_t midnight = (44u << 25) | (3u << 21) | (15u << 16);
  struct {
    TFileListViewFormatType format;
    int64_t value;
    const char *point, *comma;
  } const cases[] = {
      {flvFormatDefault, 1234567890123, "1234567890123", "1234567890123"},
      {flvFormatDefault, -7, "-7", "-7"},
      {flvFormatShowOption, 1, "one", "one"},
      {flvFormatShowOption, (int64_t{1} << 32) + 1, "one", "one"}, // low 32 bits
      {flvFormatShowOption, 2, "2", "2"},
      {flvFormatShowOption, -1, "-1", "-1"},
      {flvFormatSecToHMS, 3725, "01:02:05", "01:02:05"},
      {flvFormatSecToHMS, 59, "00:00:59", "00:00:59"},
      {flvFormatSecToMSorHMS, 125, "02:05", "02:05"},
      {flvFormatSecToMSorHMS, 3725, "01:02:05", "01:02:05"},
      {flvFormatBytesToBestUnit, 1536, "1.500 KB", "1,500 KB"},
      {flvFormatBytesToBestUnit, int64_t{5} << 40, "5.000 TB", "5,000 TB"},
      {flvFormatFileDate, afternoon, "15.03.2024 13:45:30", "15.03.2024 13:45:30"},
      {flvFormatFileDate, midnight, "15.03.2024", "15.03.2024"},
      {flvFormatFileDate, 0, "", ""},
      {flvFormatLeadingZeros2, 5, "05", "05"},
      {flvFormatLeadingZeros3, 5, "005", "005"},
      {flvFormatLeadingZeros4, 12345, "12345", "12345"},
      {flvFormatPercentFromInt, 42, "42 %", "42 %"},
      {static_cast<TFileListViewFormatType>(99), 8, "8", "8"},
  };
  // ShowOption picks from DropDownValues by the low 32 bits, so 2^32 + 1 picks "one", while 2 and
  // -1 find no option and show the number; 5 << 40 bytes is 5 x 1024^4 = 5.000 TB; the unknown
  // format 99 shows the plain number.
  for (const auto &c : cases) {
    for (const bool point : {true, false}) {
      Cell cell(point);
      cell.column.FormatType = c.format;
      // Two options, so only the values 0 and 1 name one.
      cell.column.DropDownValues = {"zero", "one"};
      // The tested value sits at sub-index 1 behind a 0 at sub-index 0, so a wrong slot shows up
      // as a wrong text.
      cell.customInt = {0, c.value};
      cell.records.CustomInt = &cell.customInt;
      EXPECT_EQ(cell.Text(flvColCustomInt, flcfCaption, 1), point ? c.point : c.comma)
          << int(c.format) << " " << c.value;
      // Beyond the entry's values: empty.
      EXPECT_EQ(cell.Text(flvColCustomInt, flcfCaption, 2), "");
      EXPECT_EQ(cell.Text(flvColCustomInt, flcfCaption, -1), "");
    }
  }
}

TEST(FileListCells, BufferIsClearedAndKeepsItsCapacity) {
  Cell cell;
  // 500 characters leave room for the short result without a new allocation.
  std::string out(500, 'x');
  const size_t capacity = out.capacity();
  cell.column.ColumnType = flvColName;
  ASSERT_TRUE(FormatFileListCell(cell.entry, 0, cell.column, cell.records, cell.format, flcfCaption, out));
  EXPECT_EQ(out, "track.mp3");
  // Clearing and rewriting kept the same buffer.
  EXPECT_EQ(out.capacity(), capacity);
}

TEST(FileListCells, ListRowsColumnsAndSettings) {
  const std::string dir = TestFolder("cells");
  // Five bytes of content give the "5 Byte" size below.
  Touch(dir + "a.png", "12345");
  Touch(dir + "b.txt");
  CoreHost host;
  TFileListCore &core = *host.core;
  core.DateFormat = "dd.mm.yyyy hh:nn:ss";
  core.AddFile(dir + "a.png", false);
  core.AddFile(dir + "b.txt", true);
  // ImageWidth stands at positions 0 and 2, so one type is read both as the first column (caption)
  // and as a later column (sub-item).
  core.SetVisibleColumnTypeList(flvColImageWidth, flvColName, flvColImageWidth, flvColSize, flvColVolumeName);
  std::string out;
  ASSERT_TRUE(core.GetCellText(1, 0, out));
  EXPECT_EQ(out, " "); // no image slot, as caption
  ASSERT_TRUE(core.GetCellText(1, 2, out));
  EXPECT_EQ(out, " "); // the same as a later column
  ASSERT_TRUE(core.GetCellText(0, 1, out));
  EXPECT_EQ(out, "a.png");
  ASSERT_TRUE(core.GetCellText(0, 3, out));
  EXPECT_EQ(out, "5 Byte");
  // The settings are plain fields: the next cell follows a change.
  core.FileSizeIncludeUnit = false;
  ASSERT_TRUE(core.GetCellText(0, 3, out));
  EXPECT_EQ(out, "5");
  // With FolderLevel 0 the folder column of a.png shows "/".
  core.ExportFormatInfo().FolderLevel = 0;
  core.SetVisibleColumnTypeList(flvColFolder, flvColDate);
  ASSERT_TRUE(core.GetCellText(0, 0, out));
  EXPECT_EQ(out, "/");
  core.DateFormat = "yyyy";
  ASSERT_TRUE(core.GetCellText(0, 1, out));
  // "yyyy" gives four characters whatever the file's year.
  EXPECT_EQ(out.size(), 4u);
  // Status texts replaced by a language show at once.
  core.SetVisibleColumnTypeList(flvColStatus);
  // StatusTexts returns a reference the cells read, so the replaced text shows in the next cell.
  core.StatusTexts()[0] = "Neu";
  ASSERT_TRUE(core.GetCellText(0, 0, out));
  EXPECT_EQ(out, "Neu");
  // Rows and columns that do not exist leave the cell alone.
  EXPECT_FALSE(core.GetCellText(2, 0, out));
  EXPECT_EQ(out, "");
  // The list now has one visible column, so column 1 is outside it.
  EXPECT_FALSE(core.GetCellText(0, 1, out));
  EXPECT_FALSE(core.GetCellText(-1, 0, out));
  // A slot code beyond its array reads as no slot.
  core.SetVisibleColumnTypeList(flvColAudioArtist);
  // 99 lies beyond the audio array and reads as no slot, giving " ".
  core.ItemRef(0).AudioInfoIndex = 99;
  ASSERT_TRUE(core.GetCellText(0, 0, out));
  EXPECT_EQ(out, " ");
  // Put back to kSlotNone before the consistency check.
  core.ItemRef(0).AudioInfoIndex = kSlotNone;
  EXPECT_TRUE(core.IsConsistent());
}

TEST(FileListCells, NamesThatAreNotUtf8KeepTheirBytes) {
  Cell cell;
  // Three bytes of this name do not form valid UTF-8 sequences.
  const std::string name = "caf\xE9 \xFF\xC3.txt";
  cell.entry.SetFullPath("/x/" + name);
  EXPECT_EQ(cell.Text(flvColName), name);
  EXPECT_EQ(cell.Text(flvColPath), "/x/" + name);
  // 3 bytes of "/x/" plus 11 of the name, each stray byte counting as one unit, make 14.
  EXPECT_EQ(cell.Text(flvColPathLength), "14"); // each stray byte counts once
}

TEST(FileListColumnValues, EveryColumnTypeHasItsOwnRow) {
  // Walks the whole range including both bounds, which alone have no row.
  for (int32_t t = flvColNone; t <= flvColMax; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    const TFileListColumnValueRec *row = ColumnValueRec(type);
    if (type == flvColNone || type == flvColMax) {
      EXPECT_EQ(row, nullptr) << TypeName(type);
      continue;
    }
    ASSERT_NE(row, nullptr) << TypeName(type) << " has no value row";
    EXPECT_EQ(row->ColumnType, type) << TypeName(type);
    EXPECT_NE(row->Value, nullptr) << TypeName(type);
  }
  // One row per type except flvColNone and flvColMax.
  EXPECT_EQ(FileListColumnValues().size(), size_t(kFileListColumnTypeCount - 2));
  // Values just outside the enum also give nullptr.
  EXPECT_EQ(ColumnValueRec(static_cast<TFileListViewColumnType>(-1)), nullptr);
  EXPECT_EQ(ColumnValueRec(static_cast<TFileListViewColumnType>(kFileListColumnTypeCount)), nullptr);
}

// A row that leaves out a field a place of the program reads fails here: the
// settings key, the captions, the caption group, the editor's text, and for
// the grouping choice a number of its own, a caption and a key the output
// groups by.
TEST(FileListColumnValues, EveryRowNamesWhatEachPlaceReadsOfIt) {
  // The sets catch a key or a grouping choice number used by two types.
  std::set<std::string> keys;
  std::set<int32_t> choices;
  for (int32_t t = flvColName; t < flvColMax; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    SCOPED_TRACE(TypeName(type));
    const TFileListColumnRec &row = *ColumnValueRec(type);
    ASSERT_NE(row.Key, nullptr);
    EXPECT_NE(std::string(row.Key), "");
    EXPECT_TRUE(keys.insert(row.Key).second) << "key used twice";
    EXPECT_NE(row.Group, flgUnset);
    EXPECT_NE(row.Editing, fletUnset);
    // Exactly the non-custom types have a registry record.
    EXPECT_EQ(FindColumnRegistryRec(type) != nullptr, !row.Custom);
    if (!row.Custom) {
      ASSERT_NE(row.Caption, nullptr);
      EXPECT_NE(std::string(row.Caption), "");
      EXPECT_GT(row.Width, 0);
      // A caption comes either from a text id or from a fixed caption.
      EXPECT_TRUE(row.TextId > 0 || std::string(row.FixedCaption) != "");
      TFileListViewColumnType back = flvColNone;
      int32_t sub = -1;
      // The key must map back to the same type.
      EXPECT_TRUE(KeyToColumnType(row.Key, back, sub));
      EXPECT_EQ(back, type);
    }
    if (row.GroupChoice > 0) {
      EXPECT_TRUE(choices.insert(row.GroupChoice).second) << "choice number used twice";
      EXPECT_GT(row.GroupChoiceText, 0);
      EXPECT_TRUE(row.GroupKey);
    }
    // Only text-kind columns may carry a view filter.
    if (row.ViewFilter) {
      EXPECT_EQ(row.Kind, flvkText);
    }
  }
  // The choices are numbered 1..n without gaps: stored settings name them.
  ASSERT_FALSE(choices.empty());
  // With unique positive numbers, the largest equal to the count means they are exactly 1..n.
  EXPECT_EQ(*choices.rbegin(), static_cast<int32_t>(choices.size()));
  // The registration order lists as many columns as the registry holds.
  EXPECT_EQ(FileListRegistrationOrder().size(), FileListColumnRegistry().size());
}

// A value is missing exactly when the column needs information the entry has
// none of: a row that read the wrong record would show or sort by nothing.
TEST(FileListColumnValues, ValuesAreMissingExactlyWithoutTheRecordsTheColumnNeeds) {
  Cell cell;
  // Dates as read (a date of 0 was never read: unknown).
  cell.entry.FileDate = cell.entry.DateModified = cell.entry.DateAccessed = cell.entry.DateCreated = 46000.5;
  cell.customStr = {"a", "b"};
  cell.customInt = {1, 2};
  const TFileListCellRecords records = AllRecords(cell);
  for (const TFileListColumnValueRec &row : FileListColumnValues()) {
    const TFileListViewColumnType type = row.ColumnType;
    // Custom types are those from flvColCustomStr on.
    const bool custom = type >= flvColCustomStr;
    const bool needsRecords = ColumnTypeNeeds(type) != flnNone || custom;
    const TFileListValueContext context{1, -1};
    // With no records at all, a value is present only for columns that need none.
    const TFileListRawValue bare = row.Value(cell.entry, TFileListCellRecords{}, context);
    EXPECT_EQ(bare.Present, !needsRecords) << TypeName(type);
    const TFileListRawValue full = row.Value(cell.entry, records, context);
    // With every record present, only rows whose Show is flvsDynamic lack a value.
    EXPECT_EQ(full.Present, row.Show != flvsDynamic) << TypeName(type);
    // Each single needed record is enough (combined columns take either).
    for (uint32_t need = flnFolderInfo; need <= flnCheckSums; need <<= 1) {
      if ((ColumnTypeNeeds(type) & need) == 0) continue;
      TFileListCellRecords one;
      const TFileListCellRecords &all = records;
      if (need == flnFolderInfo) one.Folder = all.Folder;
      if (need == flnVolume) one.Volume = all.Volume;
      if (need == flnText) one.Text = all.Text;
      if (need == flnImage) one.Image = all.Image;
      if (need == flnAudio) one.Audio = all.Audio;
      if (need == flnVideo) one.Video = all.Video;
      if (need == flnDocument) one.Document = all.Document;
      if (need == flnAttributes) one.Attribute = all.Attribute;
      if (need == flnCheckSums) one.CheckSum = all.CheckSum;
      EXPECT_TRUE(row.Value(cell.entry, one, context).Present) << TypeName(type) << " need " << need;
    }
  }
}

// Texts are views into the entry and its records: nothing is copied per cell.
TEST(FileListColumnValues, TextValuesPointIntoTheEntryAndItsRecords) {
  Cell cell;
  // Long texts, beyond typical small-string buffers, so their characters sit in storage owned by
  // that one string.
  cell.audio.Artist = "An artist whose name is longer than any short string";
  cell.checkSum[2] = "a checksum of more than sixteen characters";
  cell.customStr = {"a", "a custom text of more than sixteen characters"};
  const TFileListCellRecords records = AllRecords(cell);
  // True when the whole view lies inside the owner's characters, which only a view into that very
  // string can satisfy.
  auto inside = [](std::string_view view, const std::string &owner) {
    return view.data() >= owner.data() && view.data() + view.size() <= owner.data() + owner.size();
  };
  const TFileListValueContext context{1, 2};
  auto text = [&](TFileListViewColumnType type) { return ColumnValueRec(type)->Value(cell.entry, records, context).Text; };
  // Name, path and folder are all slices of the entry's full path; the folder slice is "music".
  EXPECT_TRUE(inside(text(flvColName), cell.entry.FullPath()));
  EXPECT_TRUE(inside(text(flvColPath), cell.entry.FullPath()));
  EXPECT_TRUE(inside(text(flvColFolder), cell.entry.FullPath()));
  EXPECT_EQ(text(flvColFolder), "music");
  EXPECT_TRUE(inside(text(flvColAudioArtist), cell.audio.Artist));
  EXPECT_TRUE(inside(text(flvColCheckSumCRC32B), cell.checkSum[2]));
  EXPECT_TRUE(inside(text(flvColCustomStr), cell.customStr[1]));
}
