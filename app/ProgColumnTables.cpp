#include "app/ProgColumnTables.h"

#include "filelist/core/FileListColumnRegistry.h"

#include <algorithm>
#include <iterator>

namespace ombrix {

namespace {

using K = TColumnControlKind;
using F = TFileListViewExportFormatInfo;

constexpr int32_t L = 0; // left
constexpr int32_t R = 1; // right

// tab, section, caption, section?, active, type, reported when off, header id, header text, align id, align
constexpr TColumnTabDef kTabs[] = {
    {0, "columns_general", 14, true, false, flvColNone, false, -1, 0, -1, 0},
    {1, "column_name", 229, false, true, flvColName, false, 5, 229, 6, L},
    {2, "column_format", 284, false, true, flvColExt, false, 7, 284, 8, L},
    {3, "column_type", 230, false, false, flvColType, false, 9, 230, 10, L},
    {4, "column_size", 232, false, true, flvColSize, false, 15, 232, 16, R},
    {5, "column_path", 235, false, true, flvColPath, true, 29, 235, 30, L},
    {6, "column_pathlength", 292, false, false, flvColPathLength, false, 31, 292, 32, R},
    {7, "column_numbering", 642, false, false, flvColNumbering, false, 33, 643, 34, R},
    {8, "columns_dates", 106, true, false, flvColNone, false, -1, 0, -1, 0},
    {9, "column_date_modified", 318, false, false, flvColDateModified, false, 36, 318, 37, L},
    {10, "column_date_created", 317, false, false, flvColDateCreated, false, 39, 317, 40, L},
    {11, "column_date_accessed", 319, false, false, flvColDateAccessed, false, 42, 319, 43, L},
    {12, "columns_folder", 239, true, false, flvColNone, false, -1, 0, -1, 0},
    {13, "column_folder", 239, false, false, flvColFolder, true, 48, 239, 49, L},
    {14, "column_folderlevel", 293, false, false, flvColFolderLevel, false, 50, 293, 51, R},
    {15, "column_filecount_all", 290, false, false, flvColFileCountAll, false, 52, 10, 53, R},
    {16, "column_filecount_direct", 1025, false, false, flvColFileCountDirect, false, 54, 1023, 55, R},
    {17, "column_foldercount_all", 291, false, false, flvColFolderCountAll, false, 56, 241, 57, R},
    {18, "column_foldercount_direct", 1026, false, false, flvColFolderCountDirect, false, 58, 1024, 59, R},
    {19, "column_folderdeepness", 294, false, false, flvColFolderDeepness, false, 60, 294, 61, R},
    {20, "columns_datamedium", 296, true, false, flvColNone, false, -1, 0, -1, 0},
    {21, "column_volume_name", 297, false, false, flvColVolumeName, false, 62, 297, 63, L},
    {22, "columns_audio", 692, true, false, flvColNone, false, -1, 0, -1, 0},
    {23, "column_audio_artist", 696, false, false, flvColAudioArtist, false, 64, 696, 65, L},
    {24, "column_audio_title", 697, false, false, flvColAudioTitle, false, 66, 697, 67, L},
    {25, "column_audio_album", 698, false, false, flvColAudioAlbum, false, 68, 698, 69, L},
    {26, "column_audio_track", 699, false, false, flvColAudioTrack, false, 72, 699, 74, R},
    {27, "column_audio_discnumber", 700, false, false, flvColAudioDiscNumber, false, 75, 700, 76, R},
    {28, "column_audio_duration", 701, false, false, flvColAudioDuration, false, 79, 701, 80, R},
    {29, "column_audio_year", 466, false, false, flvColAudioYear, false, 82, 466, 83, L},
    {30, "column_audio_genre", 702, false, false, flvColAudioGenre, false, 84, 702, 85, L},
    {31, "column_audio_comment", 703, false, false, flvColAudioComment, false, 86, 703, 87, L},
    {32, "column_audio_samplerate", 704, false, false, flvColAudioSampleRate, true, 90, 704, 91, R},
    {33, "column_audio_bitrate", 705, false, false, flvColAudioBitRate, true, 94, 705, 95, R},
    {34, "column_audio_channels", 706, false, false, flvColAudioChannels, false, 96, 706, 97, L},
    {35, "columns_video", 709, true, false, flvColNone, false, -1, 0, -1, 0},
    {36, "column_video_width", 613, false, false, flvColVideoWidth, false, 98, 613, 99, R},
    {37, "column_video_height", 614, false, false, flvColVideoHeight, false, 101, 614, 102, R},
    {38, "column_video_aspectratio", 615, false, false, flvColVideoAspectRatio, false, 105, 615, 106, L},
    {39, "column_video_duration", 701, false, false, flvColVideoDuration, false, 110, 701, 111, R},
    {40, "column_video_bitrate", 705, false, false, flvColVideoBitrate, true, 115, 705, 116, R},
    {41, "column_video_fps", 711, false, false, flvColVideoFPS, false, 118, 1045, 119, R},
    {42, "columns_images", 567, true, false, flvColNone, false, -1, 0, -1, 0},
    {43, "column_image_width", 613, false, false, flvColImageWidth, false, 120, 613, 121, R},
    {44, "column_image_height", 614, false, false, flvColImageHeight, false, 123, 614, 124, R},
    {45, "column_image_aspectratio", 615, false, false, flvColImageAspectRatio, false, 127, 615, 128, L},
    {46, "column_image_colordepth", 621, false, false, flvColImageColorDepth, true, 132, 621, 133, R},
    {47, "column_image_resolution_x", 623, false, false, flvColImageResHoriz, false, 136, 623, 137, R},
    {48, "column_image_resolution_y", 624, false, false, flvColImageResVert, false, 140, 624, 141, R},
    {49, "column_image_imagecount", 625, false, false, flvColImageImgCount, false, 142, 625, 143, R},
    {50, "columns_text", 546, true, false, flvColNone, false, -1, 0, -1, 0},
    {51, "column_text_encoding", 285, false, false, flvColTextEncoding, true, 146, 285, 147, L},
    {52, "column_text_bom", 301, false, false, flvColTextBOM, true, 150, 1054, 151, L},
    {53, "column_text_linebreaktype", 129, false, false, flvColTextLineBreakType, false, 152, 122, 153, L},
    {54, "column_text_linecount", 127, false, false, flvColTextLineCount, false, 154, 126, 155, R},
    {55, "column_text_charcount", 385, false, false, flvColTextCharCount, false, 156, 384, 157, R},
    {56, "column_text_wordcount", 387, false, false, flvColTextWordCount, false, 158, 387, 159, R},
    {57, "columns_document", 561, true, false, flvColNone, false, -1, 0, -1, 0},
    {58, "column_document_author", 712, false, false, flvColDocumentAuthor, false, 160, 712, 161, L},
    {59, "column_document_title", 697, false, false, flvColDocumentTitle, false, 162, 697, 163, L},
    {60, "column_document_pagecount", 607, false, false, flvColDocumentPageCount, false, 164, 607, 165, R},
    {61, "columns_attributes", 323, true, false, flvColNone, false, -1, 0, -1, 0},
    {62, "column_attribute_hidden", 327, false, false, flvColAttributeHidden, true, 168, 327, 169, L},
    {63, "column_attribute_readonly", 325, false, false, flvColAttributeReadOnly, true, 172, 325, 173, L},
    {64, "column_attribute_rating", 332, false, false, flvColAttributeRating, false, 174, 332, 175, R},
    {65, "column_attribute_link", 553, false, false, flvColAttributeLink, false, 176, 553, 177, L},
    {66, "columns_hashes", 340, true, false, flvColNone, false, -1, 0, -1, 0},
    {67, "column_hash_md5", 1046, false, false, flvColCheckSumMD5, false, 178, 1046, 179, L},
    {68, "column_hash_crc32", 1047, false, false, flvColCheckSumCRC32, false, 180, 1047, 181, L},
    {69, "column_hash_crc32b", 1048, false, false, flvColCheckSumCRC32B, false, 182, 1048, 183, L},
    {70, "column_hash_sha1", 1049, false, false, flvColCheckSumSHA1, false, 184, 1049, 185, L},
    {71, "column_hash_sha224", 1050, false, false, flvColCheckSumSHA2_224, false, 186, 1050, 187, L},
    {72, "column_hash_sha256", 1051, false, false, flvColCheckSumSHA2_256, false, 188, 1051, 189, L},
    {73, "column_hash_sha384", 1052, false, false, flvColCheckSumSHA2_384, false, 190, 1052, 191, L},
    {74, "column_hash_sha512", 1053, false, false, flvColCheckSumSHA2_512, false, 192, 1053, 193, L},
    {75, "columns_combinations", 915, true, false, flvColNone, false, -1, 0, -1, 0},
    {76, "column_combinations_width", 1039, false, false, flvColCombinedWidth, false, 194, 613, 195, R},
    {77, "column_combinations_height", 1040, false, false, flvColCombinedHeight, false, 196, 614, 197, R},
    {78, "column_combinations_aspectratio", 1041, false, false, flvColCombinedAspectRatio, false, 199, 615, 200, L},
    {79, "column_combinations_duration", 1042, false, false, flvColCombinedDuration, false, 203, 701, 204, R},
};

constexpr TLayoutTabDef kLayoutTabs[] = {
    {80, "table_structure", 921},        {81, "order_files", 944},
    {82, "order_columns", 942},          {83, "additional_information", 922},
    {84, "grouping", 935},               {85, "format_specific_options", 923},
};

constexpr TChoiceItem kAspectRatio[] = {{0, "adaptive", 626}, {2, "ratio", 616}, {1, "factor", 628}};
constexpr TChoiceItem kColorDepth[] = {{0, "bitdepth", 620}, {1, "colors", 588}, {2, "notation", 350}};
constexpr TChoiceItem kResolution[] = {
    {0, "image", 1056}, {1, "dpi", 1055}, {2, "dpc", 1057}, {3, "inch", 1058}, {4, "cm", 1059}};
constexpr TChoiceItem kGroupOrder[] = {{0, "up", 373}, {1, "down", 374}, {2, "list", 940}};

constexpr TChoiceItem kGroupColumns[] = {
    {0, "none", 937},
    {1, "type", 230},
    {2, "ext", 284},
    {3, "name", 279},
    {4, "path", 235},
    {5, "folder", 239},
    {6, "path_length", 292},
    {7, "folder_level", 293},
    {8, "volume_name", 297},
    {9, "audio_artist", 988},
    {10, "audio_title", 989},
    {11, "audio_album", 990},
    {12, "audio_year", 994},
    {13, "audio_genre", 995},
    {14, "audio_samplerate", 997},
    {15, "audio_bitrate", 998},
    {16, "audio_channels", 999},
    {17, "video_width", 1000},
    {18, "video_height", 1001},
    {19, "image_width", 1006},
    {20, "image_height", 1007},
    {21, "image_colordepth", 1009},
    {22, "image_imagecount", 1012},
    {23, "text_encoding", 1013},
    {24, "text_encoding_bom", 1015},
    {25, "text_bom", 1014},
    {26, "text_linebreaktype", 1016},
    {27, "document_author", 1020},
    {28, "document_title", 1021},
    {29, "attribute_hidden", 1031},
    {30, "attribute_readonly", 1032},
    {31, "attribute_rating", 1033},
    {32, "combined_width", 1027},
    {33, "combined_height", 1028},
};

// Shorthands for the rows below.
constexpr TColumnControlDef Label(int32_t id, int32_t tab, uint16_t text, bool space = false) {
  return {.Id = id, .Tab = tab, .Kind = K::Label, .TextId = text, .SpaceAbove = space};
}
constexpr TColumnControlDef Check(int32_t id, int32_t tab, const char *key, bool ticked, uint16_t text,
                                  bool space = false) {
  return {.Id = id, .Tab = tab, .Kind = K::CheckBox, .Key = key, .Default = ticked ? 1 : 0, .TextId = text,
          .SpaceAbove = space};
}
constexpr TColumnControlDef Radio(int32_t id, int32_t tab, int32_t group, int32_t value, const char *strId,
                                  uint16_t text) {
  return {.Id = id, .Tab = tab, .Kind = K::RadioOption, .DefaultStr = strId, .TextId = text, .Group = group,
          .Value = value};
}
constexpr TColumnControlDef Level(int32_t id, int32_t tab, const char *key, int32_t value) {
  return {.Id = id, .Tab = tab, .Kind = K::Number, .Key = key, .Default = value, .Min = -7, .Max = 7,
          .Editable = true};
}
constexpr TColumnControlDef Choice(int32_t id, int32_t tab, const char *key, const char *value, uint16_t text,
                                   std::span<const TChoiceItem> items, bool space = false) {
  return {.Id = id, .Tab = tab, .Kind = K::CaptionedChoice, .Key = key, .DefaultStr = value, .TextId = text,
          .SpaceAbove = space, .Items = items};
}
constexpr TColumnControlDef GroupColumn(int32_t id, const char *key, const char *value) {
  return {.Id = id, .Tab = kTabGrouping, .Kind = K::PlainChoice, .Key = key, .DefaultStr = value,
          .Items = kGroupColumns};
}
constexpr TColumnControlDef YesNo(int32_t id, int32_t tab, const char *key, int32_t defaultText, uint16_t text,
                                  bool space) {
  return {.Id = id, .Tab = tab, .Kind = K::CaptionedEdit, .Key = key, .TextId = text, .SpaceAbove = space,
          .DefaultTextId = defaultText};
}
constexpr TColumnControlDef Date(int32_t id, int32_t tab) {
  return {.Id = id, .Tab = tab, .Kind = K::DateCombo, .Key = "format", .TextId = 284};
}

constexpr uint16_t tFormat = 284;
constexpr uint16_t tShowUnit = 903;
constexpr uint16_t tShowMilliseconds = 468;

const TColumnControlDef kControls[] = {
    // Name
    Label(0, 1, tFormat),
    Check(1, 1, "path", false, 902),
    Check(2, 1, "extension", true, 901),
    Check(3, 1, "link_html", false, 904),
    Check(4, 1, "link_spreadsheet", false, 905),
    // Size
    {.Id = 11, .Tab = 4, .Kind = K::SizeUnit, .Key = "unit", .Default = 0, .TextId = 351},
    Check(12, 4, "unit_show", true, tShowUnit),
    Check(13, 4, "thousandseparator", true, 906),
    {.Id = 14, .Tab = 4, .Kind = K::CaptionedNumber, .Key = "decimalplaces", .Default = 3, .TextId = 371,
     .Min = 0, .Max = 12, .Step = 1, .Editable = false},
    // Path
    Label(17, 5, tFormat),
    {.Id = kIdPathFormat, .Tab = 5, .Kind = K::RadioGroup, .Key = "format", .Default = 0},
    Radio(19, 5, kIdPathFormat, 0, "full", 907),
    Radio(20, 5, kIdPathFormat, 1, "directfolder", 908),
    Radio(21, 5, kIdPathFormat, 2, "short", 910),
    Radio(22, 5, kIdPathFormat, 3, "fromfolderlevel", 909),
    Level(23, 5, "fromlevel", 2),
    Radio(24, 5, kIdPathFormat, 4, "maxcharlength", 1037),
    {.Id = 25, .Tab = 5, .Kind = K::Edit, .Key = "path_max_len", .Default = 65, .DefaultStr = "65"},
    Check(26, 5, "trailingpathdelimiter", true, 289),
    Check(27, 5, "name", true, 229),
    Check(28, 5, "extension", true, 288),
    // Dates
    Date(35, 9),
    Date(38, 10),
    Date(41, 11),
    // Folder
    {.Id = kIdFolderFormat, .Tab = 13, .Kind = K::RadioGroup, .Key = "format", .Default = kFolderFormatDirect},
    Radio(45, 13, kIdFolderFormat, kFolderFormatDirect, "directfolder", 908),
    Radio(46, 13, kIdFolderFormat, kFolderFormatLevel, "folderlevel", 1038),
    Level(kIdFolderLevel, 13, "level", 1),
    // Audio
    Label(70, 26, tFormat),
    Check(71, 26, "number_only", false, 911),
    Label(77, 28, tFormat),
    Check(78, 28, "show_milliseconds", false, tShowMilliseconds),
    Label(81, 28, 919, true),
    Label(88, 32, tFormat),
    Check(89, 32, "unit_show", true, tShowUnit),
    Label(92, 33, tFormat),
    Check(93, 33, "unit_show", true, tShowUnit),
    // Video
    Label(100, 36, 916, true),
    Label(103, 37, 917, true),
    Choice(104, 38, "format", "adaptive", tFormat, kAspectRatio),
    Label(107, 38, 918, true),
    Label(108, 39, tFormat),
    Check(109, 39, "show_milliseconds", false, tShowMilliseconds),
    Label(112, 39, 919, true),
    Label(113, 40, tFormat),
    Check(114, 40, "unit_show", true, tShowUnit),
    // Images
    Label(122, 43, 916, true),
    Label(125, 44, 917, true),
    Choice(126, 45, "format", "adaptive", tFormat, kAspectRatio),
    Label(129, 45, 918, true),
    Choice(130, 46, "format", "bitdepth", tFormat, kColorDepth),
    Check(131, 46, "unit", false, tShowUnit),
    Choice(134, 47, "format", "image", tFormat, kResolution),
    Check(135, 47, "unit", true, tShowUnit),
    Choice(138, 48, "format", "image", tFormat, kResolution),
    Check(139, 48, "unit", true, tShowUnit),
    // Text
    Label(144, 51, tFormat),
    Check(145, 51, "bom", false, 301),
    YesNo(148, 52, "yes", 1035, 912, false),
    YesNo(149, 52, "no", 1036, 913, true),
    // Attributes
    YesNo(166, 62, "yes", 1035, 912, false),
    YesNo(167, 62, "no", 1036, 913, true),
    YesNo(170, 63, "yes", 1035, 912, false),
    YesNo(171, 63, "no", 1036, 913, true),
    // Combinations
    Choice(198, 78, "format", "adaptive", tFormat, kAspectRatio),
    Label(201, 79, tFormat),
    Check(202, 79, "show_milliseconds", false, tShowMilliseconds),
    // Order of files and columns
    Label(205, 81, 945),
    Label(206, 82, 943),
    {.Id = kIdColumnOrder, .Tab = kTabOrderColumns, .Kind = K::ItemList, .Key = "column_order"},
    // Additional information (entries 208 to 275 come between)
    Label(276, 83, 925),
    Check(277, 83, "overallheading", false, 927),
    {.Id = 278, .Tab = 83, .Kind = K::Edit, .Key = "overallheading_text", .DefaultTextId = 245},
    Check(279, 83, "columnheaders", true, 924),
    Label(280, 83, 926, true),
    Check(281, 83, "number", true, 929),
    Check(282, 83, "size", true, 928),
    Check(283, 83, "linecount", true, 930),
    Check(284, 83, "charcount", true, 931),
    Check(285, 83, "wordcount", true, 932),
    Check(286, 83, "duration", true, 933),
    // Grouping
    Check(kIdGrouping, kTabGrouping, "grouping", false, 936),
    GroupColumn(kIdGroupColumn1, "groupingcol1", "type"),
    GroupColumn(kIdGroupColumn2, "groupingcol2", "none"),
    GroupColumn(kIdGroupColumn3, "groupingcol3", "none"),
    Choice(kIdGroupOrder, kTabGrouping, "group_order", "up", 641, kGroupOrder, true),
    Check(kIdGroupCaptionRows, kTabGrouping, "group_headers", true, 938, true),
    Check(kIdGroupColumnHeaders, kTabGrouping, "column_headers", true, 939),
    Check(kIdGroupSummary, kTabGrouping, "file_infos", true, 941),
    // Format-specific settings
    Label(296, 85, 934),
};

constexpr TColumnOrderEntry kOrder[] = {
    {7, "number", 643},
    {1, "name", 229},
    {2, "format", 284},
    {3, "type", 230},
    {4, "size", 232},
    {6, "path_length", 292},
    {13, "folder", 239},
    {14, "folder_level", 293},
    {9, "date_modified", 985},
    {10, "date_created", 986},
    {11, "date_accessed", 987},
    {15, "filecount_all", 290},
    {16, "filecount_direct", 1025},
    {17, "foldercount_all", 291},
    {18, "foldercount_direct", 1026},
    {19, "folder_deepness", 295},
    {21, "volume_name", 297},
    {23, "audio_artist", 988},
    {24, "audio_title", 989},
    {25, "audio_album", 990},
    {26, "audio_track", 991},
    {27, "audio_discnumber", 992},
    {28, "audio_duration", 993},
    {29, "audio_year", 994},
    {30, "audio_genre", 995},
    {31, "audio_comment", 996},
    {32, "audio_samplerate", 997},
    {33, "audio_bitrate", 998},
    {34, "audio_channels", 999},
    {36, "video_width", 1000},
    {37, "video_height", 1001},
    {38, "video_aspectratio", 1002},
    {39, "video_duration", 1003},
    {40, "video_bitrate", 1004},
    {41, "video_fps", 1005},
    {43, "image_width", 1006},
    {44, "image_height", 1007},
    {45, "image_aspectratio", 1008},
    {46, "image_colordepth", 1009},
    {47, "image_resx", 1010},
    {48, "image_resy", 1011},
    {49, "image_imagecount", 1012},
    {51, "text_encoding", 1013},
    {52, "text_bom", 1014},
    {53, "text_linebreaktype", 1016},
    {54, "text_linecount", 1017},
    {55, "text_charcount", 1018},
    {56, "text_wordcount", 1019},
    {58, "document_author", 1020},
    {59, "document_title", 1021},
    {60, "document_pagecount", 1022},
    {76, "combined_width", 1027},
    {77, "combined_height", 1028},
    {78, "combined_aspectratio", 1029},
    {79, "combined_duration", 1030},
    {62, "attribute_hidden", 1031},
    {63, "attribute_readonly", 1032},
    {64, "attribute_rating", 1033},
    {65, "attribute_link", 1034},
    {67, "checksum_md5", 1060},
    {68, "checksum_crc32", 1061},
    {69, "checksum_crc32b", 1062},
    {70, "checksum_sha1", 1063},
    {71, "checksum_sha224", 1064},
    {72, "checksum_sha256", 1065},
    {73, "checksum_sha384", 1066},
    {74, "checksum_sha512", 1067},
    // Last, although its tab stands fifth: the path closes the default row.
    {5, "path", 235},
};

constexpr const char *kDatePatterns[] = {
    "dd.mm.yyyy hh:nn:ss", "dd.mm.yyyy hh:nn", "dd.mm.yy hh:nn:ss", "dd.mm.yy hh:nn", "dd.mm.yy",
    "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd hh:nn", "yy-mm-dd hh:nn:ss", "yy-mm-dd hh:nn", "yy-mm-dd",
    "yyyy/mm/dd hh:nn:ss", "yyyy/mm/dd hh:nn", "yy/mm/dd hh:nn:ss", "yy/mm/dd hh:nn", "yy/mm/dd",
    "dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:nn", "dd/mm/yy hh:nn:ss", "dd/mm/yy hh:nn", "dd/mm/yy",
    "mm/dd/yyyy hh:nn:ss", "mm/dd/yyyy hh:nn", "mm/dd/yy hh:nn:ss", "mm/dd/yy hh:nn", "mm/dd/yy",
    "Unix Timestamp",      "Mac Timestamp",    "Julian Date",
};

using O = TOptionRead;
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

constexpr int32_t kShownInList[] = {44,  47,  71,  78,  89,  93,  104, 109, 114, 126,
                                    130, 131, 134, 135, 138, 139, 145, 198, 202};

// Readers by ranges of column types.
struct TReaderRange {
  TFileListViewColumnType First, Last;
  uint32_t Readers;
};
constexpr TReaderRange kReaderRanges[] = {
    {flvColVolumeName, flvColVolumeName, flnVolume},
    {flvColTextEncoding, flvColTextWordCount, flnText},
    {flvColImageWidth, flvColImageImgCount, flnImage},
    {flvColAudioArtist, flvColAudioChannels, flnAudio},
    {flvColVideoWidth, flvColVideoFPS, flnVideo},
    // The bit rate comes from the video reader as the other video columns do.
    {flvColVideoBitrate, flvColVideoBitrate, flnVideo},
    {flvColDocumentAuthor, flvColDocumentPageCount, flnDocument},
    {flvColAttributeRating, flvColAttributeLink, flnAttributes},
    {flvColCheckSumMD5, flvColCheckSumSHA2_512, flnCheckSums},
    {flvColCombinedWidth, flvColCombinedAspectRatio, flnVideo | flnImage},
    {flvColCombinedDuration, flvColCombinedDuration, flnVideo | flnAudio},
};

// Choices whose stored names differ from the list's column keys.
struct TKeyAlias {
  std::string_view Choice, Key;
};
constexpr TKeyAlias kKeyAliases[] = {
    {"text_encoding_bom", "text_encodingwithbom"},
    {"image_imagecount", "image_imgcount"},
};

} // namespace

std::span<const TColumnTabDef> ColumnTabs() { return kTabs; }

const TColumnTabDef *FindColumnTab(int32_t tab) {
  if (tab < 0 || tab >= static_cast<int32_t>(std::size(kTabs))) return nullptr;
  return &kTabs[static_cast<size_t>(tab)];
}

std::span<const TLayoutTabDef> LayoutTabs() { return kLayoutTabs; }
std::span<const TColumnControlDef> ColumnControls() { return kControls; }
std::span<const TColumnOrderEntry> ColumnOrderEntries() { return kOrder; }
std::span<const TChoiceItem> GroupColumnItems() { return kGroupColumns; }
std::span<const char *const> DatePatterns() { return kDatePatterns; }
std::span<const TColumnOptionTarget> ColumnOptionTargets() { return kTargets; }

std::string_view GroupChoiceToColumnKey(std::string_view choice) {
  for (const TKeyAlias &alias : kKeyAliases)
    if (alias.Choice == choice) return alias.Key;
  return choice;
}

const TColumnOptionTarget *FindColumnOptionTarget(int32_t id) {
  const auto *it = std::find_if(std::begin(kTargets), std::end(kTargets),
                                [id](const TColumnOptionTarget &target) { return target.Id == id; });
  return it == std::end(kTargets) ? nullptr : it;
}

bool ColumnOptionShownInList(int32_t id) {
  return std::find(std::begin(kShownInList), std::end(kShownInList), id) != std::end(kShownInList);
}

uint32_t GroupColumnReaders(TFileListViewColumnType type) {
  uint32_t readers = 0;
  for (const TReaderRange &range : kReaderRanges)
    if (type >= range.First && type <= range.Last) readers |= range.Readers;
  return readers;
}

} // namespace ombrix
