/*
 * Describes the export options of the settings window as two constant tables, plus one function
 * that fills in defaults that depend on the machine. kExportOptionTabs lists the six tabs in
 * tab-index order. Each row of kExportOptions names its tab by that index, and its Id always
 * equals its array position; the eo constants in the header read options by those positions. A
 * radio button points to its radio group by the group's Id in its Group field.
 * ExportOptionDefaultText turns a row's Computed kind into the text its control starts with, using
 * the monospace font and the number format it is given.
 */
#include "app/ProgExportOptionsData.h"
#include "texts/SprTextIds.h"

namespace ombrix {

namespace {
using K = TExportOptionKind;
using D = TExportOptionDefault;
// One-letter names for the Beside column keep each table row on a single line. Only edits placed
// next to a preceding control, such as a font size beside its font name, use B.
constexpr bool B = true;  // beside the previous control
constexpr bool N = false; // on a new line
} // namespace

// The array index is the tab number that the Tab column of kExportOptions refers to: 0 is text, 1
// HTML and so on up to 5 for print. Reordering these rows would move every control to another tab.
// Each Name is also the INI section that its controls' keys are stored under.
const std::array<TExportOptionTab, 6> kExportOptionTabs = {{
    {txText, txExportText, "export_text"},
    {txHTML, txExportHTML, "export_html"},
    {txCSV, txExportCSV, "export_csv"},
    {txSpreadsheet, txExportSpreadsheet, "export_spreadsheet"},
    {txImage, txExportImage, "export_image"},
    {txPrint, txExportPrint, "export_print"},
}};

// id, tab, kind, key, text, number, computed default, caption, beside, group
const std::array<TExportOptionRec, 67> kExportOptions = {{
    // Text
    {0, 0, K::Heading, "", "", 0, D::Given, txExportAsText, N, -1},
    {1, 0, K::Edit, "paddingcharacter", " ", 0, D::Given, txPaddingCharacter, N, -1},
    {2, 0, K::Edit, "horizontalseparator", "-", 0, D::Given, txHorizontalSeparator, N, -1},
    {3, 0, K::Edit, "verticalseparator", "  ", 0, D::Given, txVerticalSeparator, N, -1},
    {4, 0, K::Heading, "", "", 0, D::Given, txStructure, N, -1},
    {5, 0, K::CheckBox, "inserthorizontallines", "", 1, D::Given, txInsertHorizotalSeparatorLines, N, -1},
    {6, 0, K::Heading, "", "", 0, D::Given, txPreview, N, -1},
    {7, 0, K::FontNameEdit, "preview_fontname", "", 0, D::MonospaceName, txFont, N, -1},
    {8, 0, K::Edit, "preview_fontsize", "", 0, D::MonospaceSize, txFontSize, N, -1},
    {9, 0, K::Heading, "", "", 0, D::Given, txStorageFormat, N, -1},
    {10, 0, K::CodePageComboBox, "encoding", "", 65001, D::Given, txEncoding, N, -1},
    {11, 0, K::CheckBox, "bom", "", 0, D::Given, txWriteByteOrderMarkBOMInto, N, -1},
    // HTML
    {12, 1, K::Heading, "", "", 0, D::Given, txExportAsHTML, N, -1},
    {13, 1, K::RadioGroup, "formattinglevel", "", 2, D::Given, -1, N, -1},
    {14, 1, K::RadioButton, "", "0", 0, D::Given, txCreateRawHTMLWithoutAnyFormattings, N, 13},
    {15, 1, K::RadioButton, "", "1", 1, D::Given, txCreateHTMLWithMinimalFormattings, N, 13},
    {16, 1, K::RadioButton, "", "2", 2, D::Given, txCreateFormattedHTMLUsingTheFollowing, N, 13},
    {17, 1, K::Heading, "", "", 0, D::Given, txFont, N, -1},
    {18, 1, K::FontNameEdit, "fontname", "Arial", 0, D::Given, txFont, N, -1},
    {19, 1, K::Edit, "fontsize", "12px", 0, D::Given, txFontSize, B, -1},
    {20, 1, K::ColorEdit, "color_font", "#000000", 0, D::Given, txColor, N, -1},
    {21, 1, K::Edit, "linespacing", "1.5", 0, D::Given, txLineSpacing, B, -1},
    {22, 1, K::Heading, "", "", 0, D::Given, txBackground, N, -1},
    {23, 1, K::ColorEdit, "color_background", "#FFFFFF", 0, D::Given, txColor, N, -1},
    {24, 1, K::Heading, "", "", 0, D::Given, txPreview, N, -1},
    {25, 1, K::FontNameEdit, "preview_fontname", "", 0, D::MonospaceName, txFont, N, -1},
    {26, 1, K::Edit, "preview_fontsize", "", 0, D::MonospaceSize, txFontSize, B, -1},
    // CSV
    {27, 2, K::Heading, "", "", 0, D::Given, txExportAsCSV, N, -1},
    {28, 2, K::Edit, "fieldseparator", "", 0, D::CSVSeparator, txFieldSeparatorSeparatorBetweenFields, N, -1},
    {29, 2, K::Edit, "quotecharacter", "\"", 0, D::Given, txFieldDelimiterQuoteCharacterForQuoting, N, -1},
    {30, 2, K::Note, "", "", 0, D::Given, txYouCanUseThePlaceholderTab, N, -1},
    {31, 2, K::Heading, "", "", 0, D::Given, txStructure, N, -1},
    {32, 2, K::CheckBox, "quoteonlyifnecessary", "", 1, D::Given, txQuoteFieldsOnlyIfNecessary, N, -1},
    {33, 2, K::Heading, "", "", 0, D::Given, txPreview, N, -1},
    {34, 2, K::FontNameEdit, "preview_fontname", "", 0, D::MonospaceName, txFont, N, -1},
    {35, 2, K::Edit, "preview_fontsize", "", 0, D::MonospaceSize, txFontSize, N, -1},
    {36, 2, K::Heading, "", "", 0, D::Given, txStorageFormat, N, -1},
    {37, 2, K::CodePageComboBox, "encoding", "", 65001, D::Given, txEncoding, N, -1},
    {38, 2, K::CheckBox, "bom", "", 0, D::Given, txWriteByteOrderMarkBOMInto, N, -1},
    // Spreadsheet
    {39, 3, K::Heading, "", "", 0, D::Given, txExportAsSpreadsheet, N, -1},
    {40, 3, K::CheckBox, "fixed_header", "", 1, D::Given, txFreezeColumnHeadings, N, -1},
    // Image
    {41, 4, K::Heading, "", "", 0, D::Given, txFont, N, -1},
    {42, 4, K::FontNameEdit, "fontname", "Arial", 0, D::Given, txFont, N, -1},
    {43, 4, K::Edit, "fontsize", "11", 0, D::Given, txFontSize, B, -1},
    {44, 4, K::ColorEdit, "color_font", "#000000", 0, D::Given, txColor, N, -1},
    {45, 4, K::Edit, "linespacing", "0", 0, D::Given, txLineSpacing, B, -1},
    {46, 4, K::Heading, "", "", 0, D::Given, txBackground, N, -1},
    {47, 4, K::ColorEdit, "color_background", "#FFFFFF", 0, D::Given, txColor, N, -1},
    {48, 4, K::Heading, "", "", 0, D::Given, txMargins, N, -1},
    {49, 4, K::Edit, "margin_top", "15", 0, D::Given, txTop, N, -1},
    {50, 4, K::Edit, "margin_left", "15", 0, D::Given, txLeft, B, -1},
    {51, 4, K::Edit, "margin_bottom", "15", 0, D::Given, txBottom, N, -1},
    {52, 4, K::Edit, "margin_right", "15", 0, D::Given, txRight, B, -1},
    {53, 4, K::Heading, "", "", 0, D::Given, txOptions, N, -1},
    {54, 4, K::CheckBox, "textstyle", "", 0, D::Given, txUseTextExportStyleForImages, N, -1},
    // Print
    {55, 5, K::Heading, "", "", 0, D::Given, txFont, N, -1},
    {56, 5, K::FontNameEdit, "fontname", "Arial", 0, D::Given, txFont, N, -1},
    {57, 5, K::Edit, "fontsize", "11", 0, D::Given, txFontSize, B, -1},
    {58, 5, K::ColorEdit, "color_font", "#000000", 0, D::Given, txColor, N, -1},
    {59, 5, K::Edit, "linespacing", "", 0, D::PrintLineSpacing, txLineSpacing, B, -1},
    {60, 5, K::Heading, "", "", 0, D::Given, txPageMargins, N, -1},
    {61, 5, K::Edit, "margin_top", "", 0, D::PrintMargin, txTop, N, -1},
    {62, 5, K::Edit, "margin_left", "", 0, D::PrintMargin, txLeft, B, -1},
    {63, 5, K::Edit, "margin_bottom", "", 0, D::PrintMargin, txBottom, N, -1},
    {64, 5, K::Edit, "margin_right", "", 0, D::PrintMargin, txRight, B, -1},
    {65, 5, K::Heading, "", "", 0, D::Given, txOptions, N, -1},
    {66, 5, K::CheckBox, "textstyle", "", 0, D::Given, txUseTextExportStyleForPrinting, N, -1},
}};

// Returns the starting text for an edit-like row. For Given rows it is the table's own Text. For
// the other kinds it is worked out from the arguments, and the Text column of those rows is empty
// and ignored.
std::string ExportOptionDefaultText(const TExportOptionRec &option, const std::string &monospaceName,
                                    int32_t monospaceSize, const TNumberFormat &format) {
  // Radio buttons, check boxes and headings are all Given, so for them this returns their Text
  // column. A radio button's Text is the value stored for its group, for example "2" for the
  // formatted-HTML choice.
  switch (option.Computed) {
  case D::Given: return option.Text;
  // Used by the three preview font-name edits (Text, HTML and CSV tabs), so each preview starts
  // with the machine's monospace font.
  case D::MonospaceName: return monospaceName;
  // Written as a plain decimal number: a monospace size of 10 gives "10".
  case D::MonospaceSize: return std::to_string(monospaceSize);
  // Keeps the CSV field separator from clashing with decimal numbers. A format whose decimal
  // separator is "," gives ";", and one with "." gives ",".
  case D::CSVSeparator: return format.decimalSeparator == "," ? ";" : ",";
  // Print line spacing, whose header note says 0.1 with the locale's separator, so a comma locale
  // shows "0,1". The digit count and flag arguments are passed as the print margins pass them.
  case D::PrintLineSpacing: return FormatFloatFixed(0.1, 1, true, format);
  // Shared by all four print margins, so each starts at 2.0 written with the format's separator.
  case D::PrintMargin: return FormatFloatFixed(2.0, 1, true, format);
  }
  // Reached only when Computed holds a value outside the enum; it falls back to the row's Text.
  return option.Text;
}

} // namespace ombrix
