/*
 * Static tables describing a column-options dialog for file-list export: column tabs with section
 * rows between them, the layout tabs after them, the controls on each tab, the default column
 * order, date patterns, and a mapping from control ids to fields of the export format record. The
 * tables refer to one another only by integer ids. A control's Tab must be a number from kTabs or
 * kLayoutTabs, and each kTargets or kShownInList entry names a control Id. The grouping column
 * list is filled from the column registry during static initialization, before the control table
 * that points at it. The exported functions return read-only spans or pointers into these tables,
 * or search them linearly.
 */
#include "app/ProgColumnTables.h"

#include "filelist/core/FileListColumnRegistry.h"
#include "texts/SprTextIds.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ombrix {

namespace {

using K = TColumnControlKind;
using F = TFileListViewExportFormatInfo;

// Alignment codes for the last field of kTabs rows. Section rows also hold 0 there, but each pairs
// it with an align id of -1.
constexpr int32_t L = 0; // left
constexpr int32_t R = 1; // right

// tab, section, caption, section?, active, type, reported when off, header id, header text, align id, align
constexpr TColumnTabDef kTabs[] = {
    {0, "columns_general", txGeneral, true, false, flvColNone, false, -1, 0, -1, 0},
    {1, "column_name", txName, false, true, flvColName, false, 5, txName, 6, L},
    {2, "column_format", txFormat, false, true, flvColExt, false, 7, txFormat, 8, L},
    {3, "column_type", txType, false, false, flvColType, false, 9, txType, 10, L},
    {4, "column_size", txSize, false, true, flvColSize, false, 15, txSize, 16, R},
    {5, "column_path", txPath, false, true, flvColPath, true, 29, txPath, 30, L},
    {6, "column_pathlength", txPathLength, false, false, flvColPathLength, false, 31, txPathLength, 32, R},
    {7, "column_numbering", txNumbering, false, false, flvColNumbering, false, 33, txNumberSerial, 34, R},
    {8, "columns_dates", txDate, true, false, flvColNone, false, -1, 0, -1, 0},
    {9, "column_date_modified", txModified, false, false, flvColDateModified, false, 36, txModified, 37, L},
    {10, "column_date_created", txCreated, false, false, flvColDateCreated, false, 39, txCreated, 40, L},
    {11, "column_date_accessed", txAccessed, false, false, flvColDateAccessed, false, 42, txAccessed, 43, L},
    {12, "columns_folder", txFolder, true, false, flvColNone, false, -1, 0, -1, 0},
    {13, "column_folder", txFolder, false, false, flvColFolder, true, 48, txFolder, 49, L},
    {14, "column_folderlevel", txFolderLevel, false, false, flvColFolderLevel, false, 50, txFolderLevel, 51, R},
    {15, "column_filecount_all", txFileCount, false, false, flvColFileCountAll, false, 52, txFiles, 53, R},
    {16, "column_filecount_direct", txFileCountDirect, false, false, flvColFileCountDirect, false,
     54, txFilesDirect, 55, R},
    {17, "column_foldercount_all", txFolderCount, false, false, flvColFolderCountAll, false, 56, txFolders, 57, R},
    {18, "column_foldercount_direct", txFolderCountDirect, false, false, flvColFolderCountDirect, false,
     58, txFoldersDirect, 59, R},
    {19, "column_folderdeepness", txDeepness, false, false, flvColFolderDeepness, false, 60, txDeepness, 61, R},
    {20, "columns_datamedium", txDataMedium, true, false, flvColNone, false, -1, 0, -1, 0},
    {21, "column_volume_name", txVolumeName, false, false, flvColVolumeName, false, 62, txVolumeName, 63, L},
    {22, "columns_audio", txAudio, true, false, flvColNone, false, -1, 0, -1, 0},
    {23, "column_audio_artist", txArtist, false, false, flvColAudioArtist, false, 64, txArtist, 65, L},
    {24, "column_audio_title", txTitle, false, false, flvColAudioTitle, false, 66, txTitle, 67, L},
    {25, "column_audio_album", txAlbum, false, false, flvColAudioAlbum, false, 68, txAlbum, 69, L},
    {26, "column_audio_track", txTrack, false, false, flvColAudioTrack, false, 72, txTrack, 74, R},
    {27, "column_audio_discnumber", txDiscNumber, false, false, flvColAudioDiscNumber, false, 75, txDiscNumber, 76, R},
    {28, "column_audio_duration", txDuration, false, false, flvColAudioDuration, false, 79, txDuration, 80, R},
    {29, "column_audio_year", txYear, false, false, flvColAudioYear, false, 82, txYear, 83, L},
    {30, "column_audio_genre", txGenre, false, false, flvColAudioGenre, false, 84, txGenre, 85, L},
    {31, "column_audio_comment", txComment, false, false, flvColAudioComment, false, 86, txComment, 87, L},
    {32, "column_audio_samplerate", txSampleRate, false, false, flvColAudioSampleRate, true, 90, txSampleRate, 91, R},
    {33, "column_audio_bitrate", txBitRate, false, false, flvColAudioBitRate, true, 94, txBitRate, 95, R},
    {34, "column_audio_channels", txChannels, false, false, flvColAudioChannels, false, 96, txChannels, 97, L},
    {35, "columns_video", txVideo, true, false, flvColNone, false, -1, 0, -1, 0},
    {36, "column_video_width", txWidth, false, false, flvColVideoWidth, false, 98, txWidth, 99, R},
    {37, "column_video_height", txHeight, false, false, flvColVideoHeight, false, 101, txHeight, 102, R},
    {38, "column_video_aspectratio", txAspectRatio, false, false, flvColVideoAspectRatio, false,
     105, txAspectRatio, 106, L},
    {39, "column_video_duration", txDuration, false, false, flvColVideoDuration, false, 110, txDuration, 111, R},
    {40, "column_video_bitrate", txBitRate, false, false, flvColVideoBitrate, true, 115, txBitRate, 116, R},
    {41, "column_video_fps", txFramesPerSecond, false, false, flvColVideoFPS, false, 118, txFPS, 119, R},
    {42, "columns_images", txImages, true, false, flvColNone, false, -1, 0, -1, 0},
    {43, "column_image_width", txWidth, false, false, flvColImageWidth, false, 120, txWidth, 121, R},
    {44, "column_image_height", txHeight, false, false, flvColImageHeight, false, 123, txHeight, 124, R},
    {45, "column_image_aspectratio", txAspectRatio, false, false, flvColImageAspectRatio, false,
     127, txAspectRatio, 128, L},
    {46, "column_image_colordepth", txColorDepth, false, false, flvColImageColorDepth, true, 132, txColorDepth, 133, R},
    {47, "column_image_resolution_x", txHorizontalResolution, false, false, flvColImageResHoriz, false,
     136, txHorizontalResolution, 137, R},
    {48, "column_image_resolution_y", txVerticalResolution, false, false, flvColImageResVert, false,
     140, txVerticalResolution, 141, R},
    {49, "column_image_imagecount", txImageCount, false, false, flvColImageImgCount, false, 142, txImageCount, 143, R},
    {50, "columns_text", txText, true, false, flvColNone, false, -1, 0, -1, 0},
    {51, "column_text_encoding", txEncoding, false, false, flvColTextEncoding, true, 146, txEncoding, 147, L},
    {52, "column_text_bom", txByteOrderMarkBOM, false, false, flvColTextBOM, true, 150, txBOM, 151, L},
    {53, "column_text_linebreaktype", txLineBreakType, false, false, flvColTextLineBreakType, false,
     152, txLineBreak, 153, L},
    {54, "column_text_linecount", txLineCount, false, false, flvColTextLineCount, false, 154, txLines, 155, R},
    {55, "column_text_charcount", txCharacterCount, false, false, flvColTextCharCount, false,
     156, txCharacters, 157, R},
    {56, "column_text_wordcount", txWords, false, false, flvColTextWordCount, false, 158, txWords, 159, R},
    {57, "columns_document", txDocuments, true, false, flvColNone, false, -1, 0, -1, 0},
    {58, "column_document_author", txAuthor, false, false, flvColDocumentAuthor, false, 160, txAuthor, 161, L},
    {59, "column_document_title", txTitle, false, false, flvColDocumentTitle, false, 162, txTitle, 163, L},
    {60, "column_document_pagecount", txNumberOfPages, false, false, flvColDocumentPageCount, false,
     164, txNumberOfPages, 165, R},
    {61, "columns_attributes", txAttributes, true, false, flvColNone, false, -1, 0, -1, 0},
    {62, "column_attribute_hidden", txHidden, false, false, flvColAttributeHidden, true, 168, txHidden, 169, L},
    {63, "column_attribute_readonly", txReadOnly, false, false, flvColAttributeReadOnly, true, 172, txReadOnly, 173, L},
    {64, "column_attribute_rating", txRating, false, false, flvColAttributeRating, false, 174, txRating, 175, R},
    {65, "column_attribute_link", txLink, false, false, flvColAttributeLink, false, 176, txLink, 177, L},
    {66, "columns_hashes", txCheckSums, true, false, flvColNone, false, -1, 0, -1, 0},
    {67, "column_hash_md5", txMD5, false, false, flvColCheckSumMD5, false, 178, txMD5, 179, L},
    {68, "column_hash_crc32", txCRC32, false, false, flvColCheckSumCRC32, false, 180, txCRC32, 181, L},
    {69, "column_hash_crc32b", txCRC32B, false, false, flvColCheckSumCRC32B, false, 182, txCRC32B, 183, L},
    {70, "column_hash_sha1", txSHA1, false, false, flvColCheckSumSHA1, false, 184, txSHA1, 185, L},
    {71, "column_hash_sha224", txSHA224, false, false, flvColCheckSumSHA2_224, false, 186, txSHA224, 187, L},
    {72, "column_hash_sha256", txSHA256, false, false, flvColCheckSumSHA2_256, false, 188, txSHA256, 189, L},
    {73, "column_hash_sha384", txSHA384, false, false, flvColCheckSumSHA2_384, false, 190, txSHA384, 191, L},
    {74, "column_hash_sha512", txSHA512, false, false, flvColCheckSumSHA2_512, false, 192, txSHA512, 193, L},
    {75, "columns_combinations", txCombinations, true, false, flvColNone, false, -1, 0, -1, 0},
    {76, "column_combinations_width", txWidthImagesVideos, false, false, flvColCombinedWidth, false,
     194, txWidth, 195, R},
    {77, "column_combinations_height", txHeightImagesVideos, false, false, flvColCombinedHeight, false,
     196, txHeight, 197, R},
    {78, "column_combinations_aspectratio", txAspectRatioImagesVideos, false, false, flvColCombinedAspectRatio, false,
     199, txAspectRatio, 200, L},
    {79, "column_combinations_duration", txDurationAudioVideos, false, false, flvColCombinedDuration, false,
     203, txDuration, 204, R},
};

// Layout tabs are numbered 80 to 85, continuing after the last column tab (79), so all tab numbers
// share one range. Controls on tabs 81, 82, 83 and 85 belong here, not to kTabs, and FindColumnTab
// returns null for these numbers.
constexpr TLayoutTabDef kLayoutTabs[] = {
    {80, "table_structure", txTableStructure},     {81, "order_files", txOrderOfFiles},
    {82, "order_columns", txOrderOfColumns},       {83, "additional_information", txAdditionalInformation},
    {84, "grouping", txGrouping},                  {85, "format_specific_options", txFormatSpecificSettings},
};

// Value is independent of list position: "ratio" is listed second but carries 2, and "factor" is
// third with 1. Tabs 38, 45 and 78 share this list, and their Choice rows default to the
// "adaptive" key.
constexpr TChoiceItem kAspectRatio[] = {{0, "adaptive", txAdaptive}, {2, "ratio", txRatio}, {1, "factor", txFactor}};
// Color-depth choice for tab 46, defaulting to "bitdepth"; here the values follow list order.
constexpr TChoiceItem kColorDepth[] = {
    {0, "bitdepth", txBitDepth}, {1, "colors", txColors}, {2, "notation", txNotation}};
// Shared by the horizontal (tab 47) and vertical (tab 48) resolution columns, both defaulting to
// "image".
constexpr TChoiceItem kResolution[] = {
    {0, "image", txResolutionImage}, {1, "dpi", txResolutionDotsPerInchDpi}, {2, "dpc", txResolutionDotsPerCentimeterDpc},
    {3, "inch", txSizeInchIn}, {4, "cm", txSizeCentimeterCm}};
// Sort direction for groups; the grouping Choice row defaults to the "up" key.
constexpr TChoiceItem kGroupOrder[] = {
    {0, "up", txAscending}, {1, "down", txDescending}, {2, "list", txAsInTheFileList}};

// The grouping's column choice: "none", then every column that offers itself
// there, by its stored number.
std::vector<TChoiceItem> BuildGroupColumns() {
  // "none" has Value 0, and only rows with GroupChoice above 0 are added, so after sorting "none"
  // always stays first. A row without its own GroupChoiceKey falls back to its column Key. This is
  // why GroupChoiceToColumnKey can pass unmatched choices through unchanged.
  std::vector<TChoiceItem> items{{0, "none", txOtherColumn}};
  for (const TFileListColumnRec &row : FileListColumnValues())
    if (row.GroupChoice > 0)
      items.push_back({row.GroupChoice, row.GroupChoiceKey ? row.GroupChoiceKey : row.Key,
                       static_cast<uint16_t>(row.GroupChoiceText)});
  // std::sort is not stable, so rows sharing a GroupChoice number end up in unspecified relative
  // order. Example: registry rows with GroupChoice 3 and then 1 give the order none (0), 1, 3.
  std::sort(items.begin(), items.end(), [](const TChoiceItem &a, const TChoiceItem &b) { return a.Value < b.Value; });
  return items;
}
// Built before the control table below, which points at it.
const std::vector<TChoiceItem> kGroupColumns = BuildGroupColumns();

// Shorthands for the rows below.
constexpr TColumnControlDef Label(int32_t id, int32_t tab, uint16_t text, bool space = false) {
  // Designated initializers must name members in their declaration order within TColumnControlDef,
  // so a field added to any helper has to be placed in that order. Members left unnamed take their
  // default initializers or zero.
  return {.Id = id, .Tab = tab, .Kind = K::Label, .TextId = text, .SpaceAbove = space};
}
constexpr TColumnControlDef Check(int32_t id, int32_t tab, const char *key, bool ticked, uint16_t text,
                                  bool space = false) {
  // A ticked box stores Default 1 and an unticked one 0.
  return {.Id = id, .Tab = tab, .Kind = K::CheckBox, .Key = key, .Default = ticked ? 1 : 0, .TextId = text,
          .SpaceAbove = space};
}
constexpr TColumnControlDef Radio(int32_t id, int32_t tab, int32_t group, int32_t value, const char *strId,
                                  uint16_t text) {
  // Group holds the Id of the RadioGroup row the option belongs to. Value is the number this
  // option stands for inside that group, and DefaultStr receives its string id, such as "full".
  return {.Id = id, .Tab = tab, .Kind = K::RadioOption, .DefaultStr = strId, .TextId = text, .Group = group,
          .Value = value};
}
constexpr TColumnControlDef Level(int32_t id, int32_t tab, const char *key, int32_t value) {
  // The range is fixed at -7 to 7 for every use. The path tab passes default 2 and the folder tab
  // default 1.
  return {.Id = id, .Tab = tab, .Kind = K::Number, .Key = key, .Default = value, .Min = -7, .Max = 7,
          .Editable = true};
}
constexpr TColumnControlDef Choice(int32_t id, int32_t tab, const char *key, const char *value, uint16_t text,
                                   std::span<const TChoiceItem> items, bool space = false) {
  // Items is a non-owning span, so the array it views must outlive the table. Every call in this
  // file passes a namespace-scope array.
  return {.Id = id, .Tab = tab, .Kind = K::CaptionedChoice, .Key = key, .DefaultStr = value, .TextId = text,
          .SpaceAbove = space, .Items = items};
}
// Unlike the other helpers this is not constexpr, because Items views kGroupColumns, which holds
// entries only after BuildGroupColumns has run. All three grouping-column rows share that one
// list.
TColumnControlDef GroupColumn(int32_t id, const char *key, const char *value) {
  return {.Id = id, .Tab = kTabGrouping, .Kind = K::PlainChoice, .Key = key, .DefaultStr = value,
          .Items = kGroupColumns};
}
constexpr TColumnControlDef YesNo(int32_t id, int32_t tab, const char *key, int32_t defaultText, uint16_t text,
                                  bool space) {
  // The default text is given as a text id in DefaultTextId, such as txYesLowerCase, rather than
  // through Default or DefaultStr. In each yes/no pair, only the "no" row sets SpaceAbove.
  return {.Id = id, .Tab = tab, .Kind = K::CaptionedEdit, .Key = key, .TextId = text, .SpaceAbove = space,
          .DefaultTextId = defaultText};
}
constexpr TColumnControlDef Date(int32_t id, int32_t tab) {
  // All three date tabs use the same key "format"; their rows differ only in Id and Tab.
  return {.Id = id, .Tab = tab, .Kind = K::DateCombo, .Key = "format", .TextId = txFormat};
}

// Rows are grouped by tab. Gaps in the Id sequence match the header and align ids in kTabs: 5 and
// 6 for the name tab fall between 4 and 11, and 15 and 16 between 14 and 17. Keys repeat across
// tabs, for example "extension" on tabs 1 and 5 and "format" on many, so a key alone does not
// identify a control. Labels, the folder format group, the grouping choices and the column order
// list have no row in kTargets.
const TColumnControlDef kControls[] = {
    // Name
    Label(0, 1, txFormat),
    Check(1, 1, "path", false, txShowPath),
    Check(2, 1, "extension", true, txShowFileExtension),
    Check(3, 1, "link_html", false, txLinkInHTMLFormat),
    Check(4, 1, "link_spreadsheet", false, txLinkInXLSXAndODSFormat),
    // Size
    {.Id = 11, .Tab = 4, .Kind = K::SizeUnit, .Key = "unit", .Default = 0, .TextId = txUnit},
    Check(12, 4, "unit_show", true, txShowUnit),
    Check(13, 4, "thousandseparator", true, txShowThousandSeparator),
    {.Id = 14, .Tab = 4, .Kind = K::CaptionedNumber, .Key = "decimalplaces", .Default = 3, .TextId = txDecimalPlaces,
     .Min = 0, .Max = 12, .Step = 1, .Editable = false},
    // Path
    Label(17, 5, txFormat),
    {.Id = kIdPathFormat, .Tab = 5, .Kind = K::RadioGroup, .Key = "format", .Default = 0},
    Radio(19, 5, kIdPathFormat, 0, "full", txFullPath),
    Radio(20, 5, kIdPathFormat, 1, "directfolder", txDirectFolder),
    Radio(21, 5, kIdPathFormat, 2, "short", txShortPathIn83Format),
    Radio(22, 5, kIdPathFormat, 3, "fromfolderlevel", txFromFolderLevel),
    Level(23, 5, "fromlevel", 2),
    Radio(24, 5, kIdPathFormat, 4, "maxcharlength", txMaximumLengthCharacters),
    {.Id = 25, .Tab = 5, .Kind = K::Edit, .Key = "path_max_len", .Default = 65, .DefaultStr = "65"},
    Check(26, 5, "trailingpathdelimiter", true, txTrailingPathDelimiter),
    Check(27, 5, "name", true, txName),
    Check(28, 5, "extension", true, txExtension),
    // Dates
    Date(35, 9),
    Date(38, 10),
    Date(41, 11),
    // Folder
    {.Id = kIdFolderFormat, .Tab = 13, .Kind = K::RadioGroup, .Key = "format", .Default = kFolderFormatDirect},
    Radio(45, 13, kIdFolderFormat, kFolderFormatDirect, "directfolder", txDirectFolder),
    Radio(46, 13, kIdFolderFormat, kFolderFormatLevel, "folderlevel", txFolderLevelColon),
    Level(kIdFolderLevel, 13, "level", 1),
    // Audio
    Label(70, 26, txFormat),
    Check(71, 26, "number_only", false, txTrackNumberOnly7InsteadOf),
    Label(77, 28, txFormat),
    Check(78, 28, "show_milliseconds", false, txShowMilliseconds),
    Label(81, 28, txNoteUseCombinationsDurationIfYou, true),
    Label(88, 32, txFormat),
    Check(89, 32, "unit_show", true, txShowUnit),
    Label(92, 33, txFormat),
    Check(93, 33, "unit_show", true, txShowUnit),
    // Video
    Label(100, 36, txNoteUseCombinationsWidthIfYou, true),
    Label(103, 37, txNoteUseCombinationsHeightIfYou, true),
    Choice(104, 38, "format", "adaptive", txFormat, kAspectRatio),
    Label(107, 38, txNoteUseCombinationsAspectRatioIf, true),
    Label(108, 39, txFormat),
    Check(109, 39, "show_milliseconds", false, txShowMilliseconds),
    Label(112, 39, txNoteUseCombinationsDurationIfYou, true),
    Label(113, 40, txFormat),
    Check(114, 40, "unit_show", true, txShowUnit),
    // Images
    Label(122, 43, txNoteUseCombinationsWidthIfYou, true),
    Label(125, 44, txNoteUseCombinationsHeightIfYou, true),
    Choice(126, 45, "format", "adaptive", txFormat, kAspectRatio),
    Label(129, 45, txNoteUseCombinationsAspectRatioIf, true),
    Choice(130, 46, "format", "bitdepth", txFormat, kColorDepth),
    Check(131, 46, "unit", false, txShowUnit),
    Choice(134, 47, "format", "image", txFormat, kResolution),
    Check(135, 47, "unit", true, txShowUnit),
    Choice(138, 48, "format", "image", txFormat, kResolution),
    Check(139, 48, "unit", true, txShowUnit),
    // Text
    Label(144, 51, txFormat),
    Check(145, 51, "bom", false, txByteOrderMarkBOM),
    YesNo(148, 52, "yes", txYesLowerCase, txTextIfYes, false),
    YesNo(149, 52, "no", txNoLowerCase, txTextIfNo, true),
    // Attributes
    YesNo(166, 62, "yes", txYesLowerCase, txTextIfYes, false),
    YesNo(167, 62, "no", txNoLowerCase, txTextIfNo, true),
    YesNo(170, 63, "yes", txYesLowerCase, txTextIfYes, false),
    YesNo(171, 63, "no", txNoLowerCase, txTextIfNo, true),
    // Combinations
    Choice(198, 78, "format", "adaptive", txFormat, kAspectRatio),
    Label(201, 79, txFormat),
    Check(202, 79, "show_milliseconds", false, txShowMilliseconds),
    // Order of files and columns
    Label(205, 81, txTheOrderOfFilesAndFolders),
    Label(206, 82, txTheOrderOfColumnsCorrespondsTo),
    {.Id = kIdColumnOrder, .Tab = kTabOrderColumns, .Kind = K::ItemList, .Key = "column_order"},
    // Additional information (entries 208 to 275 come between)
    Label(276, 83, txAboveTheTable),
    Check(277, 83, "overallheading", false, txOverallHeading),
    {.Id = 278, .Tab = 83, .Kind = K::Edit, .Key = "overallheading_text", .DefaultTextId = txFileList},
    Check(279, 83, "columnheaders", true, txShowColumnHeaders),
    Label(280, 83, txUnderTheTable, true),
    Check(281, 83, "number", true, txTotalNumberOfFiles),
    Check(282, 83, "size", true, txTotalFileSizeOfAllFiles),
    Check(283, 83, "linecount", true, txTotalNumberOfLinesOfAll),
    Check(284, 83, "charcount", true, txTotalNumberOfCharactersOfAll),
    Check(285, 83, "wordcount", true, txTotalNumberOfWordsOfAll),
    Check(286, 83, "duration", true, txTotalPlayingTimeDurationOfAll),
    // Grouping
    Check(kIdGrouping, kTabGrouping, "grouping", false, txGroupFilesAccordingTo),
    GroupColumn(kIdGroupColumn1, "groupingcol1", "type"),
    GroupColumn(kIdGroupColumn2, "groupingcol2", "none"),
    GroupColumn(kIdGroupColumn3, "groupingcol3", "none"),
    Choice(kIdGroupOrder, kTabGrouping, "group_order", "up", txSorting, kGroupOrder, true),
    Check(kIdGroupCaptionRows, kTabGrouping, "group_headers", true, txHeaderOverEachGroup, true),
    Check(kIdGroupColumnHeaders, kTabGrouping, "column_headers", true, txColumnHeadersForEachGroup),
    Check(kIdGroupSummary, kTabGrouping, "file_infos", true, txFileInformationUnderEachGroup),
    // Format-specific settings
    Label(296, 85, txMoreFormatSpecificOptionsCanBe),
};

// Each number is a kTabs tab index, and every non-section column tab appears exactly once; section
// tabs such as 0, 8 and 12 are absent. The order differs from tab order. Numbering comes first,
// folder and folder level precede the dates, and the combination columns come before the
// attributes.
constexpr TColumnOrderEntry kOrder[] = {
    {7, "number", txNumberSerial},
    {1, "name", txName},
    {2, "format", txFormat},
    {3, "type", txType},
    {4, "size", txSize},
    {6, "path_length", txPathLength},
    {13, "folder", txFolder},
    {14, "folder_level", txFolderLevel},
    {9, "date_modified", txDateModified},
    {10, "date_created", txDateCreated},
    {11, "date_accessed", txDateAccessed},
    {15, "filecount_all", txFileCount},
    {16, "filecount_direct", txFileCountDirect},
    {17, "foldercount_all", txFolderCount},
    {18, "foldercount_direct", txFolderCountDirect},
    {19, "folder_deepness", txFolderDeepness},
    {21, "volume_name", txVolumeName},
    {23, "audio_artist", txAudioArtist},
    {24, "audio_title", txAudioTitle},
    {25, "audio_album", txAudioAlbum},
    {26, "audio_track", txAudioTrack},
    {27, "audio_discnumber", txAudioDiscNumber},
    {28, "audio_duration", txAudioDuration},
    {29, "audio_year", txAudioYear},
    {30, "audio_genre", txAudioGenre},
    {31, "audio_comment", txAudioComment},
    {32, "audio_samplerate", txAudioSampleRate},
    {33, "audio_bitrate", txAudioBitRate},
    {34, "audio_channels", txAudioChannels},
    {36, "video_width", txVideoWidth},
    {37, "video_height", txVideoHeight},
    {38, "video_aspectratio", txVideoAspectRatio},
    {39, "video_duration", txVideoDuration},
    {40, "video_bitrate", txVideoBitRate},
    {41, "video_fps", txVideoFramesPerSecond},
    {43, "image_width", txImagesWidth},
    {44, "image_height", txImagesHeight},
    {45, "image_aspectratio", txImagesAspectRatio},
    {46, "image_colordepth", txImagesColorDepth},
    {47, "image_resx", txImagesHorizontalResolution},
    {48, "image_resy", txImagesVerticalResolution},
    {49, "image_imagecount", txImagesImageCount},
    {51, "text_encoding", txTextEncoding},
    {52, "text_bom", txTextBOM},
    {53, "text_linebreaktype", txTextLineBreak},
    {54, "text_linecount", txTextLines},
    {55, "text_charcount", txTextCharacters},
    {56, "text_wordcount", txTextWords},
    {58, "document_author", txDocumentAuthor},
    {59, "document_title", txDocumentTitle},
    {60, "document_pagecount", txDocumentNumberOfPages},
    {76, "combined_width", txCombinationsWidth},
    {77, "combined_height", txCombinationsHeight},
    {78, "combined_aspectratio", txCombinationsAspectRatio},
    {79, "combined_duration", txCombinationsDuration},
    {62, "attribute_hidden", txAttributeHidden},
    {63, "attribute_readonly", txAttributeReadOnly},
    {64, "attribute_rating", txAttributeRating},
    {65, "attribute_link", txAttributeLink},
    {67, "checksum_md5", txCheckSumMD5},
    {68, "checksum_crc32", txCheckSumCRC32},
    {69, "checksum_crc32b", txCheckSumCRC32B},
    {70, "checksum_sha1", txCheckSumSHA1},
    {71, "checksum_sha224", txCheckSumSHA224},
    {72, "checksum_sha256", txCheckSumSHA256},
    {73, "checksum_sha384", txCheckSumSHA384},
    {74, "checksum_sha512", txCheckSumSHA512},
    // Last, although its tab stands fifth: the path closes the default row.
    {5, "path", txPath},
};

// Returned by DatePatterns() in this order. In these patterns "mm" sits in the date part and "nn"
// follows "hh:", so month and minute are separate tokens. The last three entries are names rather
// than patterns.
constexpr const char *kDatePatterns[] = {
    "dd.mm.yyyy hh:nn:ss", "dd.mm.yyyy hh:nn", "dd.mm.yy hh:nn:ss", "dd.mm.yy hh:nn", "dd.mm.yy",
    "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd hh:nn", "yy-mm-dd hh:nn:ss", "yy-mm-dd hh:nn", "yy-mm-dd",
    "yyyy/mm/dd hh:nn:ss", "yyyy/mm/dd hh:nn", "yy/mm/dd hh:nn:ss", "yy/mm/dd hh:nn", "yy/mm/dd",
    "dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:nn", "dd/mm/yy hh:nn:ss", "dd/mm/yy hh:nn", "dd/mm/yy",
    "mm/dd/yyyy hh:nn:ss", "mm/dd/yyyy hh:nn", "mm/dd/yy hh:nn:ss", "mm/dd/yy hh:nn", "mm/dd/yy",
    "Unix Timestamp",      "Mac Timestamp",    "Julian Date",
};

using O = TOptionRead;
// Binds a control Id to a read kind and the member of F it fills. Choices using kAspectRatio or
// kColorDepth are read as EnumA, while the path radio group and the kResolution choices are read
// as EnumC. Date combos, yes/no edits and the heading edit are read as Str, and the numeric inputs
// 14, 23 and 25 as Int. The lookup takes the first match, so a repeated Id would hide the later
// row.
const TColumnOptionTarget kTargets[] = {
    {1, O::Bool, &F::NameWithPath},
    {2, O::Bool, &F::NameWithExtension},
    {3, O::Bool, &F::LinkHTML},
    {4, O::Bool, &F::LinkSpreadsheet},
    {11, O::SizeType, &F::SizeType},
    {12, O::Bool, &F::SizeIncludeUnit},
    {13, O::Bool, &F::SizeThousandSeparator},
    {14, O::Int, &F::SizeDecimalPlaces},
    {kIdPathFormat, O::EnumC, &F::PathMode},
    {23, O::Int, &F::PathFromLevel},
    {25, O::Int, &F::PathMaxLength},
    {26, O::Bool, &F::PathTrailingDelimiter},
    {27, O::Bool, &F::PathWithFileName},
    {28, O::Bool, &F::PathWithExtension},
    {35, O::Str, &F::DateFormatModified},
    {38, O::Str, &F::DateFormatCreated},
    {41, O::Str, &F::DateFormatAccessed},
    {71, O::Bool, &F::TrackNumberOnly},
    {78, O::Bool, &F::AudioDurationWithMS},
    {89, O::Bool, &F::SampleRateShowUnit},
    {93, O::Bool, &F::AudioBitRateShowUnit},
    {104, O::EnumA, &F::VideoAspectRatioMode},
    {109, O::Bool, &F::VideoDurationWithMS},
    {114, O::Bool, &F::VideoBitRateShowUnit},
    {126, O::EnumA, &F::ImageAspectRatioMode},
    {130, O::EnumA, &F::ColorDepthMode},
    {131, O::Bool, &F::ColorDepthShowUnit},
    {134, O::EnumC, &F::ResolutionHorizMode},
    {135, O::Bool, &F::ResolutionHorizShowUnit},
    {138, O::EnumC, &F::ResolutionVertMode},
    {139, O::Bool, &F::ResolutionVertShowUnit},
    {145, O::Bool, &F::EncodingWithBOM},
    {148, O::Str, &F::BOMYes},
    {149, O::Str, &F::BOMNo},
    {166, O::Str, &F::HiddenYes},
    {167, O::Str, &F::HiddenNo},
    {170, O::Str, &F::ReadOnlyYes},
    {171, O::Str, &F::ReadOnlyNo},
    {198, O::EnumA, &F::CombinedAspectRatioMode},
    {202, O::Bool, &F::CombinedDurationWithMS},
    {277, O::Bool, &F::ShowHeading},
    {278, O::Str, &F::Heading},
    {279, O::Bool, &F::ShowColumnHeaders},
    {281, O::Bool, &F::SummaryFileCount},
    {282, O::Bool, &F::SummaryTotalSize},
    {283, O::Bool, &F::SummaryLines},
    {284, O::Bool, &F::SummaryCharacters},
    {285, O::Bool, &F::SummaryWords},
    {286, O::Bool, &F::SummaryDuration},
    {kIdGroupCaptionRows, O::Bool, &F::GroupCaptionRows},
    {kIdGroupColumnHeaders, O::Bool, &F::GroupColumnHeaders},
    {kIdGroupSummary, O::Bool, &F::GroupSummary},
};

// Control ids tested by ColumnOptionShownInList. The check is a linear scan, so entry order has no
// effect.
constexpr int32_t kShownInList[] = {44,  47,  71,  78,  89,  93,  104, 109, 114, 126,
                                    130, 131, 134, 135, 138, 139, 145, 198, 202};

} // namespace

// The span views a namespace-scope array and stays valid for the whole program.
std::span<const TColumnTabDef> ColumnTabs() { return kTabs; }

// Indexes by position, which works only because each kTabs row's first field equals its array
// index, 0 to 79. Inserting or reordering rows without renumbering them would return the wrong
// tab.
const TColumnTabDef *FindColumnTab(int32_t tab) {
  // Negative numbers and anything from the array size upward, including the layout tabs 80 to 85,
  // give null.
  if (tab < 0 || tab >= static_cast<int32_t>(std::size(kTabs))) return nullptr;
  return &kTabs[static_cast<size_t>(tab)];
}

// Layout tabs are not part of ColumnTabs, so a caller needing both tab kinds must ask for both.
std::span<const TLayoutTabDef> LayoutTabs() { return kLayoutTabs; }
// Covers the controls of every tab at once; each row's Tab field tells which tab it belongs to.
std::span<const TColumnControlDef> ColumnControls() { return kControls; }
std::span<const TColumnOrderEntry> ColumnOrderEntries() { return kOrder; }
// The same sorted vector the grouping controls point at, so both see identical entries.
std::span<const TChoiceItem> GroupColumnItems() { return kGroupColumns; }
std::span<const char *const> DatePatterns() { return kDatePatterns; }
std::span<const TColumnOptionTarget> ColumnOptionTargets() { return kTargets; }

// Translates a stored grouping choice into a column key. Only registry rows with their own
// GroupChoiceKey can match. Anything else, including "none" and choices that already are column
// keys, is returned as given.
std::string_view GroupChoiceToColumnKey(std::string_view choice) {
  for (const TFileListColumnRec &row : FileListColumnValues())
    if (row.GroupChoiceKey && choice == row.GroupChoiceKey) return row.Key;
  // When nothing matches, the returned view aliases the caller's argument, so the caller's string
  // must outlive the result.
  return choice;
}

const TColumnOptionTarget *FindColumnOptionTarget(int32_t id) {
  // Linear search returning a pointer into kTargets. An id without a row gives null; label
  // controls such as 0 or 17 are examples.
  const auto *it = std::find_if(std::begin(kTargets), std::end(kTargets),
                                [id](const TColumnOptionTarget &target) { return target.Id == id; });
  return it == std::end(kTargets) ? nullptr : it;
}

bool ColumnOptionShownInList(int32_t id) {
  // True only for ids listed in kShownInList. For example, 104 (the video aspect-ratio choice) is
  // listed, while 14 (size decimal places) is not.
  return std::find(std::begin(kShownInList), std::end(kShownInList), id) != std::end(kShownInList);
}

} // namespace ombrix
