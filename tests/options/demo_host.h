/*
 * Declares a demo options panel on a TSettingsContainerSpr and returns the id of every tab and
 * control it adds. SetDemoTexts must run first so that the captions T() points at hold text.
 * DeclareDemo then adds three sections in order, each closed by EndTabNesting, plus a header tab
 * between the first two. Each control is attached to the tab whose id it is given. A few controls
 * get extra settings through ControlRecord after they are added.
 */
#pragma once
// A demo options panel that declares every control kind (0 to 39) in three
// sections, with captions from free slots of the text table.
#include "options/SettingsContainerSpr.h"
#include "texts/SprResGlobal.h"

#include <string>

namespace demo {

using namespace ombrix;

// Text ids 816 to 872 are empty in every language; the demo writes its own
// captions there, after the language is loaded.
constexpr int32_t kText = 816;

// Writes the English or German captions into consecutive text ids from kText. The loop count comes
// from the English array, so the German array needs at least as many entries; both hold 39, which
// fills ids 816 to 854. For example, index 10, "Path format" or "Pfadformat", goes to id 826.
inline void SetDemoTexts(bool german) {
  const char *en[] = {"File Columns", "Path", "Size", "Name", "Display", "Text Options", "Formats", "Encodings",
                      "Lists", "Entries", "Path format", "Full path", "Folder only", "Maximum length",
                      "Size unit", "Alignment", "Show hidden files", "Sort order", "Ascending", "Descending",
                      "Width", "Notes", "Description", "Start", "Code page", "Line break", "Separator",
                      "Date", "Folder", "Column order", "First", "Second", "Third", "Header & footer",
                      "Untitled", "Level", "Apply", "Format", "Presets"};
  const char *de[] = {"Dateispalten", "Pfad", "Größe", "Name", "Anzeige", "Textoptionen", "Formate", "Kodierungen",
                      "Listen", "Einträge", "Pfadformat", "Voller Pfad", "Nur Ordner", "Maximale Länge",
                      "Größeneinheit", "Ausrichtung", "Versteckte Dateien zeigen", "Sortierung", "Aufsteigend",
                      "Absteigend", "Breite", "Notizen", "Beschreibung", "Start", "Codepage", "Zeilenumbruch",
                      "Trennzeichen", "Datum", "Ordner", "Spaltenfolge", "Erste", "Zweite", "Dritte",
                      "Kopf- & Fußzeile", "Unbenannt", "Stufe", "Anwenden", "Format", "Vorlagen"};
  // Both arrays list the same captions in the same order, so index n means the same caption in
  // either language.
  const char **texts = german ? de : en;
  for (int32_t i = 0; i < int32_t(sizeof(en) / sizeof(en[0])); ++i) TextTable.Set(kText + i, texts[i]);
}

// Maps a caption index of SetDemoTexts to its text id; T(11) is 827, the id for "Full path". Every
// id used stays below 65536, so the uint16_t cast loses nothing.
inline uint16_t T(int32_t n) { return uint16_t(kText + n); }

// DeclareDemo assigns each member, so no id is left at the zero set by its value-initialisation.
struct TDemoIds {
  int32_t sectionColumns, tabPath, tabSize, tabName, heading, tabText, sectionFormats, tabFormats, sectionLists,
      tabLists;
  int32_t editMaxLen, radioGroup, radioFull, radioFolder, sizeType, alignment, checkHidden, comboSort;
  int32_t label, label0, comboPlain, columnLabel, html, checkPanel, collapsible, editPlain, editRow, editMulti, button1, button2,
      memo, memoCaptioned, radioAlone, freeCombo, numberPlain, numberCaptioned;
  int32_t fileFormat, fileFormatCaptioned, codePage, lineBreak, lineBreakFree, csv, dateTime, dateTimeCaptioned,
      folder;
  int32_t listView, nothing, listButtons, itemListPlain, itemList, entry1, entry2, entry3, actionList;
};

// The order of calls sets the layout: tabs and controls appear in the order they are added, and a
// tab's controls must be added before the next tab.
inline TDemoIds DeclareDemo(TSettingsContainerSpr &sc) {
  TDemoIds d{};
  // A section-type tab heads the first group; the three checkbox tabs after it belong to it until
  // EndTabNesting.
  d.sectionColumns = sc.AddTabByTextID(T(0), "columns", -1, true, true, scTabTypeLabel, scTabContentSection, 1,
                                       false, false, false);
  d.tabPath = sc.AddTabByTextID(T(1), "column_path", -1, true, true, scTabTypeCheckBox, scTabContentDefault, 1,
                                false, false, false);
  d.radioGroup = sc.AddRadioGroup(d.tabPath, "format", 0, -1);
  // The option is added with caption 0 and then given a text id through its record, so its caption
  // follows the text table.
  d.radioFull = sc.AddRadioOption(d.tabPath, d.radioGroup, 0, "full", TSettingsCaption(int32_t(0)));
  sc.ControlRecord(d.radioFull).CaptionTextID = T(11);
  d.radioFolder = sc.AddRadioOption(d.tabPath, d.radioGroup, 1, "folder", TSettingsCaption(int32_t(0)));
  sc.ControlRecord(d.radioFolder).CaptionTextID = T(12);
  // The edit starts with the text "65", and its caption is set by text id right after, as with the
  // radio options.
  d.editMaxLen = sc.AddCaptionedEdit(d.tabPath, "path_max_len", "65", TSettingsCaption(int32_t(0)), -1, -1, true);
  sc.ControlRecord(d.editMaxLen).CaptionTextID = T(13);
  // The default "asc" matches the key of the first item added below.
  d.comboSort = sc.AddCaptionedComboBox(d.tabPath, "sort", 0, "asc", T(17), -1, false, false, true);
  sc.AddComboBoxItemByTextID(d.comboSort, 0, "asc", T(18), false);
  sc.AddComboBoxItemByTextID(d.comboSort, 1, "desc", T(19), false);
  d.tabSize = sc.AddTabByTextID(T(2), "column_size", -1, false, false, scTabTypeCheckBox, scTabContentDefault, 2,
                                false, false, false);
  d.sizeType = sc.AddSizeTypeComboBox(d.tabSize, "unit", sizeTypeKB, T(14), -1, false);
  d.alignment = sc.AddAlignmentComboBox(d.tabSize, "align", 1, T(15), -1, false);
  d.tabName = sc.AddTabByTextID(T(3), "column_name", -1, false, false, scTabTypeCheckBox, scTabContentDefault, 2,
                                false, false, false);
  d.checkHidden = sc.AddCheckBoxByTextID(d.tabName, "hidden", false, T(16), -1, false);
  sc.EndTabNesting();

  // A header tab with an empty key, placed between the first section and the next tab.
  d.heading = sc.AddTabByTextID(T(4), "", -1, true, true, scTabTypeHeader, scTabContentDefault, 1, true, true,
                                false);
  d.tabText = sc.AddTabByTextID(T(5), "text", -1, true, true, scTabTypeCheckBox, scTabContentDefault, 1, false,
                                false, false);
  // The lambda below captures t, so every control it adds lands on the text tab.
  const int32_t t = d.tabText;
  d.label = sc.AddLabelByTextID(t, T(22), false);
  d.label0 = sc.AddControl(sckPlainLabel, t, T(34), {}, false, {}, -1, 0, {}, false);
  // A caption index below 0 passes -1, meaning no text id; otherwise T maps it. The fifth argument
  // is true exactly when a key is given.
  auto add = [&sc, t](TSettingsContainerControlKind kind, int32_t caption, const std::string &key, int32_t def,
                      const std::string &text, bool space) {
    return sc.AddControl(kind, t, caption < 0 ? -1 : T(caption), {}, !key.empty(), key, -1, def, text, space);
  };
  d.columnLabel = add(sckColumnLabel, -1, "", 0, "", false);
  // The caption is set as literal text rather than by text id, with tab and CR LF separated cells.
  sc.ControlRecord(d.columnLabel).Caption = "Column\tLabel\r\n\\b bold\tcells";
  d.html = add(sckHTMLPanel, -1, "", 0, "", false);
  sc.ControlRecord(d.html).Caption = "<b>Mark-up</b> panel with a link https://example.org";
  d.checkPanel = add(sckCheckPanel, 33, "check_panel", 0, "0", true);
  d.collapsible = add(sckCollapsiblePanel, 37, "", 0, "", false);
  d.editPlain = sc.AddEdit(t, "plain", " 12 ", -1, false, -1);
  d.editRow = add(sckEditInRow, 20, "row_width", 80, "80", false);
  d.editMulti = add(sckEditMultiLabel, 23, "multi", 0, "", false);
  // The control takes two text ids, "Start" and "Level", in IntValues.
  sc.ControlRecord(d.editMulti).IntValues = {T(23), T(35)};
  d.button1 = add(sckButton, 36, "", 0, "", true);
  sc.ControlRecord(d.button1).ComboMode = 1;
  d.button2 = add(sckButton, 38, "", 0, "", false);
  d.memo = add(sckMemo, 21, "memo", 0, "first line", false);
  sc.ControlRecord(d.memo).IntValues = {80};
  d.memoCaptioned = add(sckMemoCaptioned, 22, "memo2", 0, "", false);
  sc.ControlRecord(d.memoCaptioned).IntValues = {70};
  d.radioAlone = add(sckRadioButton, 34, "alone", 0, "0", false);

  d.sectionFormats = sc.AddTabByTextID(T(6), "formats", -1, true, true, scTabTypeLabel, scTabContentSection, 1,
                                       false, true, false);
  d.tabFormats = sc.AddTabByTextID(T(7), "encodings", -1, true, true, scTabTypeCheckBox, scTabContentDefault, 1,
                                   false, false, false);
  // Same pattern as the text tab, but addF always passes true for the key flag and false for the
  // last flag.
  const int32_t f = d.tabFormats;
  auto addF = [&sc, f](TSettingsContainerControlKind kind, int32_t caption, const std::string &key, int32_t def,
                       const std::string &text) {
    return sc.AddControl(kind, f, caption < 0 ? -1 : T(caption), {}, true, key, -1, def, text, false);
  };
  // The default "b" matches the second item, "Item B".
  d.comboPlain = sc.AddComboBoxEx(f, "plain_combo", 0, "b", false, {}, -1, -1, false, true, false);
  sc.AddComboBoxItemEx(d.comboPlain, 0, "a", -1, "Item A", false);
  sc.AddComboBoxItemEx(d.comboPlain, 1, "b", -1, "Item B", false);
  d.freeCombo = sc.AddAdvancedComboBox(f, "free", {"alpha", "beta", "gamma"}, "beta", T(26), -1, false);
  d.numberPlain = sc.AddNumberComboBox(f, "number", 4, 0, 10, 2, -1, false, false);
  d.numberCaptioned = sc.AddCaptionedNumberComboBox(f, "level", 3, 1, 9, 1, T(35), -1, true, false);
  d.fileFormat = addF(sckFileFormatComboBox, -1, "ext", 0, "png");
  sc.ControlRecord(d.fileFormat).ComboMode = 2;
  d.fileFormatCaptioned = addF(sckFileFormatComboBoxCaptioned, 37, "ext2", 0, "txt");
  sc.ControlRecord(d.fileFormatCaptioned).ComboMode = 6;
  d.codePage = addF(sckCodePageComboBox, 24, "codepage", 65001, "utf8");
  d.lineBreak = addF(sckLineBreakComboBox, 25, "linebreak", 1310, "CRLF");
  d.lineBreakFree = addF(sckFreeLineBreakComboBox, 25, "linebreak2", 0, "");
  d.csv = addF(sckCSVParamComboBox, 26, "separator", 0, "");
  d.dateTime = addF(sckDateTimeEdit, -1, "date", 0, "20240102030405");
  d.dateTimeCaptioned = addF(sckDateTimeEditCaptioned, 27, "date2", 0, "");
  d.folder = addF(sckFolderEdit, 28, "folder", 0, "/tmp");
  sc.EndTabNesting();

  d.sectionLists = sc.AddTabByTextID(T(8), "lists", -1, true, false, scTabTypeLabel, scTabContentSection, 2,
                                     false, true, false);
  d.tabLists = sc.AddTabByTextID(T(9), "entries", -1, true, true, scTabTypeCheckBox, scTabContentDefault, 1,
                                 false, false, false);
  const int32_t l = d.tabLists;
  d.listView = sc.AddControl(sckListView, l, -1, {}, false, {}, -1, 0, {}, false);
  // ListViewColumns belongs to the panel, not to the control; Members then picks columns 0, 1 and
  // 2 of it for this list view.
  sc.ListViewColumns = {{0, T(23)}, {1, T(21)}, {2, T(28)}};
  sc.ControlRecord(d.listView).Members = {0, 1, 2};
  d.listButtons = sc.AddControl(sckListButtons, l, -1, {}, false, {}, -1, 0, {}, false);
  d.nothing = sc.AddControl(sckNothing, l, -1, {}, false, {}, -1, 0, {}, false);
  // Two item lists: the three entries below pass d.itemList, so they join the second list with
  // values 1, 2 and 3, and the first list stays empty.
  d.itemListPlain = sc.AddItemList(l, "plain_order", false, -1, false);
  d.itemList = sc.AddItemList(l, "order", true, -1, true);
  d.entry1 = sc.AddListEntryByTextID(l, d.itemList, 1, "first", T(30));
  d.entry2 = sc.AddListEntryByTextID(l, d.itemList, 2, "second", T(31));
  d.entry3 = sc.AddListEntryByTextID(l, d.itemList, 3, "third", T(32));
  d.actionList = sc.AddControl(sckActionList, l, -1, {}, true, "actions", -1, 0, {}, false);
  // Closes the last section before the ids are returned.
  sc.EndTabNesting();
  return d;
}

} // namespace demo
