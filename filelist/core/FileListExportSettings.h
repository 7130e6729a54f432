#pragma once
// The output settings the list holds for every writer: the record of all
// formatting options with the defaults the list gives it at creation, and the
// caption and alignment each column type gets in output. The main window
// overwrites most fields from its options later; these are the record's own
// defaults, not the program's effective ones.
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"
#include "filelist/core/FileListTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// Alignment: a TAlignment, as stored (0 left, 1 right, 2 center).
struct TFileListViewExportColumnFormatInfo {
  std::string Caption;
  int32_t Alignment = 0;
  friend bool operator==(const TFileListViewExportColumnFormatInfo &,
                         const TFileListViewExportColumnFormatInfo &) = default;
};
// One element per export column.
using TFileListViewExportColumnFormatInfoArray = std::vector<TFileListViewExportColumnFormatInfo>;
// Indexed by the column type itself. The flvColNone element stands for no
// type: it keeps an empty caption and left alignment.
using TFileListViewExportColumnFormats =
    std::array<TFileListViewExportColumnFormatInfo, static_cast<size_t>(kFileListColumnTypeCount)>;

// Output alignment differs from the list view's: the aspect ratios are left,
// track, disc number and duration right.
bool IsExportColumnRightAligned(TFileListViewColumnType type);
// Captions of the registry (English) for flvColName to flvColStatus, empty for
// the custom types and flvColMax; alignments as above.
TFileListViewExportColumnFormats DefaultExportColumnFormats();

// How much the HTML writer formats; the numbers are those of the settings files.
enum THTMLStyle : int32_t {
  hsRaw = 0,        // plain HTML
  hsMinimal = 1,    // alignment styles and full-width tables
  hsStyleSheet = 2, // as hsMinimal, with a style sheet of the HTML font and colours
};

struct TFileListViewExportFormatInfo {
  bool NameWithPath = false;
  bool NameWithExtension = true;
  bool LinkHTML = false;
  bool LinkSpreadsheet = false;
  // The list copies its DateFormat into these four when it is created.
  std::string DateFormatModified;
  std::string DateFormatCreated;
  std::string DateFormatAccessed;
  std::string DateFormatDate;
  TSizeType SizeType = sizeTypeBestUnit;
  int32_t SizeDecimalPlaces = 3;
  bool SizeIncludeUnit = true;
  bool SizeThousandSeparator = false;
  // 0 full path, 1 name of the direct folder, 2 short form (on Linux the path
  // itself), 3 from a folder level, 4 shortened to a length.
  int32_t PathMode = 0;
  bool PathTrailingDelimiter = true;
  bool PathWithFileName = true;
  bool PathWithExtension = true;
  int32_t PathFromLevel = 2;
  int32_t PathMaxLength = 65;
  int32_t FolderLevel = -1;
  std::string HiddenYes = "1";
  std::string HiddenNo = "0";
  std::string ReadOnlyYes = "1";
  std::string ReadOnlyNo = "0";
  std::string BOMYes = "1";
  std::string BOMNo = "0";
  bool EncodingWithBOM = false;
  int32_t ImageAspectRatioMode = 0;
  bool ColorDepthShowUnit = false;
  // 0 bits, 1 number of colours, 2 name.
  int32_t ColorDepthMode = 0;
  bool ResolutionHorizShowUnit = false;
  // 0 as stored, 1 per inch, 2 per centimetre, 3 print size in inches, 4 in centimetres.
  int32_t ResolutionHorizMode = 0;
  bool ResolutionVertShowUnit = false;
  int32_t ResolutionVertMode = 0;
  bool SampleRateShowUnit = true;
  bool AudioBitRateShowUnit = true;
  bool TrackNumberOnly = false;
  bool AudioDurationWithMS = false;
  int32_t VideoAspectRatioMode = 0;
  bool VideoDurationWithMS = false;
  bool VideoBitRateShowUnit = false;
  int32_t CombinedAspectRatioMode = 0;
  bool CombinedDurationWithMS = false;
  bool ShowHeading = false;
  std::string Heading = "File List";
  bool ShowColumnHeaders = true;
  bool SummaryFileCount = true;
  bool SummaryTotalSize = true;
  bool SummaryDuration = true;
  bool SummaryLines = true;
  bool SummaryCharacters = true;
  bool SummaryWords = false;
  // Not-given marker when no font service answered at construction.
  std::string MonospaceFontName = kNotGiven;
  bool GroupCaptionRows = true;
  bool GroupColumnHeaders = true;
  bool GroupSummary = true;
  std::string TXTPaddingChar = " ";
  std::string TXTHorizontalSeparator = "-";
  std::string TXTVerticalSeparator = "  ";
  bool TXTSeparatorLines = true;
  std::string CSVSeparator = ";";
  std::string CSVQuote = "\"";
  bool CSVQuoteOnlyIfNecessary = true;
  bool FreezeColumnHeaders = false;
  // A THTMLStyle as stored; another number writes raw HTML.
  int32_t HTMLStyle = hsStyleSheet;
  std::string HTMLFontName = "Arial";
  std::string HTMLFontSize = "12px";
  TColor HTMLFontColor = 0;
  std::string HTMLLineHeight = "1.5";
  TColor HTMLBackgroundColor = 0xFFFFFF;
  bool ImageAsText = false;
  std::string ImageFontName = "Arial";
  int32_t ImageFontSize = 12;
  TColor ImageFontColor = 0;
  int32_t ImageLineSpacing = 0;
  TColor ImageBackgroundColor = 0xFFFFFF;
  int32_t ImageMarginTop = 20;
  int32_t ImageMarginRight = 20;
  int32_t ImageMarginLeft = 20;
  int32_t ImageMarginBottom = 20;
  bool PrintAsText = false;
  std::string PrintFontName = "Arial";
  int32_t PrintFontSize = 12;
  TColor PrintFontColor = 0;
  float PrintLineSpacing = 0.0f;
  float PrintMarginTop = 2.0f;
  float PrintMarginRight = 2.0f;
  float PrintMarginLeft = 2.0f;
  float PrintMarginBottom = 2.0f;
  TFileListViewExportColumnFormats ColumnFormats = DefaultExportColumnFormats();

  // The caption and alignment of a type; the empty, left-aligned format for
  // flvColNone and for values outside the type range.
  const TFileListViewExportColumnFormatInfo &ColumnFormat(TFileListViewColumnType type) const;
  friend bool operator==(const TFileListViewExportFormatInfo &, const TFileListViewExportFormatInfo &) = default;
};

} // namespace ombrix
