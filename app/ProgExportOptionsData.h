#pragma once
// The export options of the settings window as data: six custom tabs and the
// controls on them, in declaration order. A control's position in the table
// is its id, by which the program reads the option and by which changes are
// reported.
#include "base/OBLBasicNumbers.h"

#include <array>
#include <cstdint>
#include <string>

namespace ombrix {

struct TExportOptionTab {
  int32_t CaptionID;
  int32_t MenuCaptionID;
  const char *Name; // also the INI section of its controls
};

enum class TExportOptionKind : int32_t {
  Heading,
  Note,
  CheckBox,
  Edit,
  ColorEdit,
  FontNameEdit,
  CodePageComboBox,
  RadioGroup,
  RadioButton, // member of the radio group Group
};

// Defaults that depend on the machine, worked out when the options are declared.
enum class TExportOptionDefault : int32_t {
  Given,
  MonospaceName,
  MonospaceSize,
  CSVSeparator,     // ";" where the decimal separator is a comma, else ","
  PrintLineSpacing, // 0.1 with the locale's separator
  PrintMargin,      // 2.0 with the locale's separator
};

struct TExportOptionRec {
  int32_t Id;
  int32_t Tab;
  TExportOptionKind Kind;
  const char *Key;
  // Edits: the default text; radio buttons: the text stored for the group.
  const char *Text;
  // Check boxes 1/0, code page, radio group default, radio button value.
  int32_t Number;
  TExportOptionDefault Computed;
  int32_t CaptionID;
  bool Beside;
  int32_t Group;
};

// Edits, font-name edits, colour edits and code-page boxes.
inline constexpr int32_t kExportOptionEditWidth = 185;
// Where a control placed beside the previous one starts.
inline constexpr int32_t kExportOptionBesideIndent = 325;

extern const std::array<TExportOptionTab, 6> kExportOptionTabs;
extern const std::array<TExportOptionRec, 67> kExportOptions;

// The default text of an edit-like option on this machine.
std::string ExportOptionDefaultText(const TExportOptionRec &option, const std::string &monospaceName,
                                    int32_t monospaceSize, const TNumberFormat &format);

// Ids the program reads by.
namespace eo {
inline constexpr int32_t TXTPaddingChar = 1, TXTHorizontalSeparator = 2, TXTVerticalSeparator = 3,
                         TXTSeparatorLines = 5, TXTPreviewFont = 7, TXTPreviewFontSize = 8, TXTEncoding = 10,
                         TXTBOM = 11;
inline constexpr int32_t HTMLStyle = 13, HTMLFontName = 18, HTMLFontSize = 19, HTMLFontColor = 20,
                         HTMLLineHeight = 21, HTMLBackgroundColor = 23, HTMLPreviewFont = 25,
                         HTMLPreviewFontSize = 26;
inline constexpr int32_t CSVSeparator = 28, CSVQuote = 29, CSVQuoteOnlyIfNecessary = 32, CSVPreviewFont = 34,
                         CSVPreviewFontSize = 35, CSVEncoding = 37, CSVBOM = 38;
inline constexpr int32_t FreezeColumnHeaders = 40;
inline constexpr int32_t ImageFontName = 42, ImageFontSize = 43, ImageFontColor = 44, ImageLineSpacing = 45,
                         ImageBackgroundColor = 47, ImageMarginTop = 49, ImageMarginLeft = 50,
                         ImageMarginBottom = 51, ImageMarginRight = 52, ImageAsText = 54;
inline constexpr int32_t PrintFontName = 56, PrintFontSize = 57, PrintFontColor = 58, PrintLineSpacing = 59,
                         PrintMarginTop = 61, PrintMarginLeft = 62, PrintMarginBottom = 63, PrintMarginRight = 64,
                         PrintAsText = 66;
} // namespace eo

} // namespace ombrix
