// Export options of the settings window: declared from the table in
// ProgExportOptionsData.cpp through the program object, applied one by one
// when a value changes and all together by ApplySettingsToFileList.
#include "app/Prog.h"
#include "app/ProgExportOptionsData.h"
#include "app/ProgObj.h"
#include "controls/AdvancedMemo.h"
#include "filelist/FileListView.h"

#include <QFont>

namespace ombrix {

namespace {

// Maps the option's kind to one program-object call and returns the id that call gives, or -1 for
// a kind not handled. Options placed beside another are indented by kExportOptionBesideIndent;
// every edit and code page combo gets the same width.
int32_t DeclareExportOption(TOBTProgObj &qp, int32_t tab, const TExportOptionRec &option,
                            const std::string &defaultText) {
  const int32_t indent = option.Beside ? kExportOptionBesideIndent : 0;
  const int32_t width = kExportOptionEditWidth;
  switch (option.Kind) {
  case TExportOptionKind::Heading:
  case TExportOptionKind::Note:
    // Headings and notes are both labels; the flag passed third is true only for headings.
    return qp.AddCustomLabel(tab, option.CaptionID, option.Kind == TExportOptionKind::Heading, option.Beside, indent,
                             0, option.Id);
  case TExportOptionKind::CheckBox:
    // Number is the default state: 1 ticks the box.
    return qp.AddCustomCheckBox(tab, option.CaptionID, false, option.Key, option.Number == 1, option.Id,
                                option.Beside, indent);
  case TExportOptionKind::Edit:
    return qp.AddCustomEdit(tab, option.CaptionID, true, option.Key, defaultText, option.Id, option.Beside, indent,
                            width);
  case TExportOptionKind::ColorEdit:
    return qp.AddCustomColorEdit(tab, option.CaptionID, true, option.Key, defaultText, option.Id, option.Beside,
                                 indent, width);
  case TExportOptionKind::FontNameEdit:
    return qp.AddCustomFontNameEdit(tab, option.CaptionID, true, option.Key, defaultText, option.Id, option.Beside,
                                    indent, width);
  case TExportOptionKind::CodePageComboBox:
    // Number holds the default code page.
    return qp.AddCustomCodePageComboBox(tab, option.CaptionID, true, option.Key, option.Number, option.Id,
                                        option.Beside, indent, width);
  case TExportOptionKind::RadioGroup:
    // Number is the group's default value.
    return qp.AddCustomRadioGroup(tab, option.Key, option.Number, option.Id);
  case TExportOptionKind::RadioButton:
    // Number is this button's value within Group, and Text its stored string.
    return qp.AddCustomGroupRadioButton(tab, option.Group, option.Number, option.Text, option.CaptionID,
                                        option.Beside, indent, 0, option.Id);
  }
  return -1;
}

} // namespace

// Declares one custom tab per entry of kExportOptionTabs. Options are matched by their Tab against
// the position t in that table, not against the index AddCustomTab returns, and each tab walks
// every option. Default texts come from ExportOptionDefaultText, using the preview font, the
// preview font size and the number format.
void Tprog::DeclareExportOptions() {
  // The locale was read once at start-up; these defaults follow it.
  const TNumberFormat &format = GetNumberFormat();
  for (size_t t = 0; t < kExportOptionTabs.size(); ++t) {
    const TExportOptionTab &tab = kExportOptionTabs[t];
    const int32_t tabIndex = QP->AddCustomTab(tab.CaptionID, tab.Name);
    QP->SetCustomTabMenuCaptionID(tabIndex, tab.MenuCaptionID);
    for (const TExportOptionRec &option : kExportOptions)
      if (option.Tab == int32_t(t))
        DeclareExportOption(*QP, tabIndex, option,
                            ExportOptionDefaultText(option, PreviewFontName, PreviewFontSize, format));
  }
}

// Reads every export option with the fallback used when it has no value, so a missing CSV
// separator gives ";". Called from ApplySettingsToFileList between the column tabs and the heading
// options.
void Tprog::ApplyExportSettingsToFileList() {
  TFileListViewExportFormatInfo &x = lv_files->Core().ExportFormatInfo();
  const TOBTProgObj &qp = *QP;
  x.TXTPaddingChar = qp.GetCustomValueString(eo::TXTPaddingChar, " ");
  x.TXTVerticalSeparator = qp.GetCustomValueString(eo::TXTVerticalSeparator, "  ");
  x.TXTHorizontalSeparator = qp.GetCustomValueString(eo::TXTHorizontalSeparator, "-");
  x.TXTSeparatorLines = qp.GetCustomValueBool(eo::TXTSeparatorLines, true);
  x.CSVSeparator = qp.GetCustomValueString(eo::CSVSeparator, ";");
  x.CSVQuote = qp.GetCustomValueString(eo::CSVQuote, "\"");
  x.CSVQuoteOnlyIfNecessary = qp.GetCustomValueBool(eo::CSVQuoteOnlyIfNecessary, true);
  x.FreezeColumnHeaders = qp.GetCustomValueBool(eo::FreezeColumnHeaders, false);
  x.HTMLStyle = qp.GetCustomValueInt(eo::HTMLStyle, hsStyleSheet);
  x.HTMLFontSize = qp.GetCustomValueString(eo::HTMLFontSize, "12px");
  x.HTMLLineHeight = qp.GetCustomValueString(eo::HTMLLineHeight, "1.5");
  x.HTMLFontColor = qp.GetCustomValueColor(eo::HTMLFontColor, 0);
  x.HTMLFontName = qp.GetCustomValueString(eo::HTMLFontName, "Arial");
  x.HTMLBackgroundColor = qp.GetCustomValueColor(eo::HTMLBackgroundColor, 0xFFFFFF);
  x.ImageAsText = qp.GetCustomValueBool(eo::ImageAsText, false);
  x.ImageFontSize = qp.GetCustomValueInt(eo::ImageFontSize, 11);
  x.ImageLineSpacing = qp.GetCustomValueInt(eo::ImageLineSpacing, 0);
  x.ImageFontColor = qp.GetCustomValueColor(eo::ImageFontColor, 0);
  x.ImageFontName = qp.GetCustomValueString(eo::ImageFontName, "Arial");
  x.ImageBackgroundColor = qp.GetCustomValueColor(eo::ImageBackgroundColor, 0xFFFFFF);
  x.ImageMarginTop = qp.GetCustomValueInt(eo::ImageMarginTop, 15);
  x.ImageMarginRight = qp.GetCustomValueInt(eo::ImageMarginRight, 15);
  x.ImageMarginLeft = qp.GetCustomValueInt(eo::ImageMarginLeft, 15);
  x.ImageMarginBottom = qp.GetCustomValueInt(eo::ImageMarginBottom, 15);
  x.PrintAsText = qp.GetCustomValueBool(eo::PrintAsText, false);
  x.PrintFontSize = qp.GetCustomValueInt(eo::PrintFontSize, 12);
  // Print spacing and margins are read as double and stored as float.
  x.PrintLineSpacing = float(qp.GetCustomValueFloat(eo::PrintLineSpacing, 0.1));
  x.PrintFontColor = qp.GetCustomValueColor(eo::PrintFontColor, 0);
  x.PrintFontName = qp.GetCustomValueString(eo::PrintFontName, "Arial");
  x.PrintMarginTop = float(qp.GetCustomValueFloat(eo::PrintMarginTop, 2.0));
  x.PrintMarginRight = float(qp.GetCustomValueFloat(eo::PrintMarginRight, 2.0));
  x.PrintMarginLeft = float(qp.GetCustomValueFloat(eo::PrintMarginLeft, 2.0));
  x.PrintMarginBottom = float(qp.GetCustomValueFloat(eo::PrintMarginBottom, 2.0));
}

// Text and check box changes use the reported value, colours take newValueInt as TColor, and
// numbers are read back through the getters. Preview font options change no export field and only
// act on the preview.
void Tprog::QPSettingsCustomInputChange(int32_t controlId, const std::string &newValue, int32_t newValueInt) {
  TFileListViewExportFormatInfo &x = lv_files->Core().ExportFormatInfo();
  const bool on = newValueInt == 1;
  // Numbers are read back through the same getters as ApplySettingsToFileList
  // uses, so that a value means the same after a change and after a restart.
  // The settings object has recorded the new value before it reports it.
  const auto integer = [&](int32_t def) { return QP->GetCustomValueInt(controlId, def); };
  const auto number = [&](double def) { return float(QP->GetCustomValueFloat(controlId, def)); };
  // A preview font option applies at once where the shown preview uses it.
  const auto previewFont = [&] {
    // Leaves the preview alone when there is no shown format, no preview memo, or the shown
    // format's preview is not text.
    const TStorageFormatRec *shown = StorageFormatRec(CurrentStorageFormat);
    if (!shown || !memo_preview || shown->Preview != TStorageFormatPreview::Text) return;
    // Only the shown format's own font or font size option changes the preview font.
    if (shown->PreviewFontOption == controlId || shown->PreviewFontSizeOption == controlId)
      SetPreviewFont(shown->PreviewFontOption, shown->PreviewFontSizeOption);
  };
  switch (controlId) {
  case eo::TXTPaddingChar: x.TXTPaddingChar = newValue; break;
  case eo::TXTHorizontalSeparator: x.TXTHorizontalSeparator = newValue; break;
  case eo::TXTVerticalSeparator: x.TXTVerticalSeparator = newValue; break;
  case eo::TXTSeparatorLines: x.TXTSeparatorLines = on; break;
  case eo::TXTPreviewFont:
  case eo::TXTPreviewFontSize: previewFont(); break;
  case eo::HTMLStyle: x.HTMLStyle = integer(hsStyleSheet); break;
  case eo::HTMLFontName: x.HTMLFontName = newValue; break;
  case eo::HTMLFontSize: x.HTMLFontSize = newValue; break;
  case eo::HTMLFontColor: x.HTMLFontColor = TColor(newValueInt); break;
  case eo::HTMLLineHeight: x.HTMLLineHeight = newValue; break;
  case eo::HTMLBackgroundColor: x.HTMLBackgroundColor = TColor(newValueInt); break;
  case eo::HTMLPreviewFont:
  case eo::HTMLPreviewFontSize:
    previewFont();
    break;
  case eo::CSVSeparator: x.CSVSeparator = newValue; break;
  case eo::CSVQuote: x.CSVQuote = newValue; break;
  case eo::CSVQuoteOnlyIfNecessary: x.CSVQuoteOnlyIfNecessary = on; break;
  case eo::CSVPreviewFont:
  case eo::CSVPreviewFontSize:
    previewFont();
    break;
  case eo::FreezeColumnHeaders: x.FreezeColumnHeaders = on; break;
  case eo::ImageFontName: x.ImageFontName = newValue; break;
  case eo::ImageFontSize: x.ImageFontSize = integer(11); break;
  case eo::ImageFontColor: x.ImageFontColor = TColor(newValueInt); break;
  case eo::ImageLineSpacing: x.ImageLineSpacing = integer(0); break;
  case eo::ImageBackgroundColor: x.ImageBackgroundColor = TColor(newValueInt); break;
  case eo::ImageMarginTop: x.ImageMarginTop = integer(15); break;
  case eo::ImageMarginLeft: x.ImageMarginLeft = integer(15); break;
  case eo::ImageMarginBottom: x.ImageMarginBottom = integer(15); break;
  case eo::ImageMarginRight: x.ImageMarginRight = integer(15); break;
  case eo::ImageAsText: x.ImageAsText = on; break;
  case eo::PrintFontName: x.PrintFontName = newValue; break;
  case eo::PrintFontSize: x.PrintFontSize = integer(12); break;
  case eo::PrintFontColor: x.PrintFontColor = TColor(newValueInt); break;
  case eo::PrintLineSpacing: x.PrintLineSpacing = number(0.1); break;
  case eo::PrintMarginTop: x.PrintMarginTop = number(2.0); break;
  case eo::PrintMarginLeft: x.PrintMarginLeft = number(2.0); break;
  case eo::PrintMarginBottom: x.PrintMarginBottom = number(2.0); break;
  case eo::PrintMarginRight: x.PrintMarginRight = number(2.0); break;
  case eo::PrintAsText: x.PrintAsText = on; break;
  default: break;
  }
  // Every change, including ids with no case, rebuilds the preview.
  CreatePreview();
}

} // namespace ombrix
