// The code-page, line-break and advanced line-break boxes and their
// language-aware caption functions.
#include "combo_test_util.h"
#include "base/OBLCodePages.h"
#include "controls/SprComboBoxesEncoding.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace combotest;

// ------------------------------------------------------------ TCodePageComboBox

TEST(CodePageComboBox, NewBoxListsTheStandardCodePagesWithUTF8) {
  TCodePageComboBox box;
  // The default list holds fourteen code pages and allows fourteen visible rows, so it opens
  // without scrolling; 65001 is selected and shown as "UTF-8".
  EXPECT_EQ(box.EntryIds(), (TIntArray{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000,
                                       12001}));
  EXPECT_EQ(box.count(), 14);
  EXPECT_EQ(box.maxVisibleItems(), 14);
  EXPECT_EQ(box.CodePage(), 65001);
  EXPECT_EQ(box.currentText(), "UTF-8");
  EXPECT_FALSE(box.isEditable());
  // Index 6 holds 1252, shown in the short "WIN-" form with its region, while the caption
  // function's long form writes "WINDOWS-".
  EXPECT_EQ(box.GetDisplayedText(6), "WIN-1252 (Western European)");
  EXPECT_EQ(box.GetDisplayedText(3), "WIN-ANSI");
  // Auto detect (2) is inserted in front, so the row limit grows from 14 to 15 and every other
  // index moves up by one; the code page held before is selected again after the rebuild.
  box.SetShowItemAutoDetect(true);
  EXPECT_EQ(box.EntryIds().front(), 2);
  EXPECT_EQ(box.GetDisplayedText(0), "Auto Detect");
  EXPECT_EQ(box.maxVisibleItems(), 15);
  EXPECT_EQ(box.currentText(), "UTF-8") << "a rebuild selects the value again";
}

TEST(CodePageComboBox, ExtraEntriesAreSelectedOnlyByTheSetter) {
  TCodePageComboBox box;
  // Auto detect is not shown yet, so the setter finds no entry and 65001 stays.
  box.SetCodePage(2);
  EXPECT_EQ(box.CodePage(), 65001) << "hidden entry";
  // This shows auto detect (2) and keep (3) as the first two entries.
  box.SetShowItems(true, true);
  EXPECT_EQ(box.EntryIds()[1], 3);
  box.SetCodePage(2);
  EXPECT_EQ(box.CodePage(), 2);
  EXPECT_EQ(box.currentIndex(), 0);
  // After the rebuild the shown index is -1, yet the stored code page stays 2 and its str id still
  // reads "auto".
  box.RebuildItems();
  EXPECT_EQ(box.currentIndex(), -1) << "a rebuild never selects auto detect";
  EXPECT_EQ(box.CodePage(), 2);
  EXPECT_EQ(box.CodePageAsStrId(), "auto");
}

TEST(CodePageComboBox, TextFormsReadAndWrite) {
  struct Case {
    const char *written;
    int32_t codePage;
  };
  // Text that names no code page, even the bare number "1252", yields 65001; text naming a code
  // page the box does not offer leaves the previous value 1253 in place.
  const Case cases[] = {
      {"Windows-1252", 1252}, {"win1252", 1252}, {"latin1", 88591}, {"UTF-16LE", 1200},
      {"1252", 65001},        {"nonsense", 65001}, {"GB-18030", 1253}, // offered nowhere: unchanged
  };
  TCodePageComboBox box;
  box.SetCodePage(1253);
  for (const auto &c : cases) {
    // Resetting to 1253 each round lets an unchanged value be told apart from a newly set one.
    box.SetCodePage(1253);
    box.SetCodePageAsString(c.written);
    EXPECT_EQ(box.CodePage(), c.codePage) << c.written;
    // The shown index must point at the same code page, so the stored value and the selection
    // never drift apart.
    EXPECT_EQ(box.EntryIds()[size_t(box.currentIndex())], c.codePage) << c.written;
  }
  EXPECT_EQ(StrToCodePage("GB-18030"), cpGB18030) << "recognised, only not offered";
  // The ISO form reads back as "WIN-1250", while CodePageAsString gives the long name
  // "WINDOWS-1250".
  box.SetCodePageAsIsoString("WIN-1250");
  EXPECT_EQ(box.CodePageAsIsoString(), "WIN-1250");
  EXPECT_EQ(box.CodePageAsString(), "WINDOWS-1250");
  box.SetCodePageAsStrId("utf16be");
  EXPECT_EQ(box.CodePageAsStrId(), "utf16be");
}

TEST(CodePageComboBox, PickReportsTheCodePage) {
  TCodePageComboBox box;
  std::vector<std::string> order;
  int32_t reported = 0;
  box.OnSelectionChange = [&](QWidget *, int32_t cp) {
    order.push_back("selection");
    reported = cp;
  };
  box.OnChange = [&](QWidget *) { order.push_back("change"); };
  // The setter raises no event; only a pick does.
  box.SetCodePage(1252);
  EXPECT_TRUE(order.empty());
  // Index 4 of the default list is 1250; the pick reports it through OnSelectionChange first and
  // raises OnChange after that.
  PickEntry(box, 4);
  EXPECT_EQ(order, (std::vector<std::string>{"selection", "change"}));
  EXPECT_EQ(reported, 1250);
  EXPECT_EQ(box.CodePage(), 1250);
}

TEST(CodePageComboBox, GermanCaptionsThroughTheCaptionFunction) {
  LoadTexts(1);
  TCodePageComboBox box;
  // Auto detect in front moves WIN-1252 from index 6 to 7.
  box.SetShowItemAutoDetect(true);
  box.CaptionFunc = CodePageToCaptionSpr;
  box.SetCodePage(1252);
  box.RefreshCaptions();
  // Only the region inside the parentheses comes from text table entry 451; the "WIN-1252" part
  // stays the same in every language.
  EXPECT_EQ(box.GetDisplayedText(7), "WIN-1252 (" + TextTable[451] + ")");
  EXPECT_EQ(box.GetDisplayedText(7), "WIN-1252 (Westeuropäisch)");
  EXPECT_EQ(box.GetDisplayedText(0), "Automatisch erkennen");
  // The refresh keeps both the index and the code page.
  EXPECT_EQ(box.currentIndex(), 7);
  EXPECT_EQ(box.CodePage(), 1252);
}

TEST(CodePageCaption, LongAndShortForms) {
  LoadTexts(0);
  struct Case {
    int32_t id;
    bool longForm;
    const char *caption;
  };
  // Long forms spell out names and regions, e.g. "WINDOWS-1250 (Central European)"; short forms
  // give upper-case tokens such as "AUTO" for 2 and "UTF-16 LE" for 1200.
  const Case cases[] = {
      {0, true, "ASCII (7 BIT)"},
      {1, true, "WINDOWS-ANSI"},
      {2, true, "Auto Detect"},
      {3, true, "Keep"},
      {1250, true, "WINDOWS-1250 (Central European)"},
      {1251, true, "WINDOWS-1251 (Cyrillic)"},
      {1253, true, "WINDOWS-1253 (Greek)"},
      {64999, true, "UTF-7 ANSI"},
      {65002, true, "UTF-8 BOM"},
      {88592, true, "LATIN-2 (ISO 8859-2)"},
      {12001, true, "UTF-32 Big Endian"},
      {2, false, "AUTO"},
      {3, false, "KEEP"},
      {1200, false, "UTF-16 LE"},
  };
  for (const auto &c : cases) EXPECT_EQ(CodePageToCaptionSpr(c.id, c.longForm), c.caption) << c.id;
  // An id without a caption of its own, like -7, gives the same text as CodePageToDisplayName.
  EXPECT_EQ(CodePageToCaptionSpr(-7, true), CodePageToDisplayName(-7, true));
}

// ----------------------------------------------------------- TLineBreakComboBox

TEST(LineBreakComboBox, NewBoxAndTextForms) {
  TLineBreakComboBox box;
  EXPECT_EQ(box.LineBreak(), 1310);
  EXPECT_EQ(box.LineBreakAsIsoString(), "crlf");
  // Nine entries by default, with CRLF (1310) first and selected, and its ISO form "crlf".
  EXPECT_EQ(box.EntryIds(), (TIntArray{1310, 10, 13, 21, 12, 85, 2028, 2029, 11}));
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.GetDisplayedText(6), "LS - Unicode Line Separator (U+2028)");

  struct Case {
    int32_t code;
    const char *iso;
    const char *text;
  };
  const Case cases[] = {
      {1, "auto", "AUTO"},       {2, "keep", "KEEP"},     {3, "system", "SYSTEM"},
      {4, "binary", "BINARY"},   {7, "nochar", "NO LINEBREAK"},
      {9, "tab", "TAB - Horizontal Tab (U+0009)"},
      {10, "lf", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)"},
      {11, "vt", "VT - Vertical Tab (U+000B)"},
      {12, "ff", "FF - Unicode Form Feed (U+000C)"},
      {13, "cr", "CR - Classic Mac OS, Apple II, Commodore (U+000D)"},
      {21, "nl", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)"},
      {85, "nel", "NEL - Unicode New Line (U+0085)"},
      {1310, "crlf", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)"},
      {2028, "ls", "LS - Unicode Line Separator (U+2028)"},
      {2029, "ps", "PS - Unicode Paragraph Separator (U+2029)"},
      {0, "unknown", "UNKOWN"},  {130, "unknown", "UNKOWN"},
  };
  // 4, 7, 9 and unknown codes have no entry, so the setter cannot reach
  // them: the text forms are checked on their own.
  for (const auto &c : cases) {
    EXPECT_EQ(TLineBreakComboBox::IsoStringOf(c.code), c.iso) << c.code;
    EXPECT_EQ(TLineBreakComboBox::StringOf(c.code), c.text) << c.code;
  }
  // With all four extra groups shown, each listed code is set and read back in all three forms, so
  // the setter, the getter and the static text functions agree for every entry shown.
  box.SetShowItems(true, true, true, true);
  for (int32_t code : box.EntryIds()) {
    box.SetLineBreak(code);
    EXPECT_EQ(box.LineBreak(), code);
    EXPECT_EQ(box.LineBreakAsIsoString(), TLineBreakComboBox::IsoStringOf(code));
    EXPECT_EQ(box.LineBreakAsString(), TLineBreakComboBox::StringOf(code));
  }
}

TEST(LineBreakComboBox, UnknownTextMeansTheSystemBreak) {
  TLineBreakComboBox box;
  // "lf" gives 10. Text that matches no line break stands for the system break (3), but while no
  // system entry is shown the setter finds no entry and 10 stays.
  box.SetLineBreakAsIsoString("lf");
  EXPECT_EQ(box.LineBreak(), 10);
  box.SetLineBreakAsIsoString("whatever");
  EXPECT_EQ(box.LineBreak(), 10) << "no system entry: unchanged";
  box.SetShowItemSystem(true);
  box.SetLineBreakAsString("whatever");
  // With the system entry shown, the same text selects 3 at index 0.
  EXPECT_EQ(box.LineBreak(), 3);
  EXPECT_EQ(box.currentIndex(), 0);
}

TEST(LineBreakComboBox, StandardListDropsDownWhole) {
  TLineBreakComboBox box;
  // Without the extended items only CRLF, LF and CR remain, and the row limit follows the count,
  // so the list always opens whole.
  box.SetShowExtendedItems(false);
  EXPECT_EQ(box.EntryIds(), (TIntArray{1310, 10, 13}));
  EXPECT_EQ(box.maxVisibleItems(), 3);
  // Auto (1) and keep (2) go in front, which moves CRLF to index 2 while keeping it selected, and
  // index 3 becomes LF.
  box.SetShowItems(true, true, false, false);
  EXPECT_EQ(box.EntryIds(), (TIntArray{1, 2, 1310, 10, 13}));
  EXPECT_EQ(box.maxVisibleItems(), 5);
  EXPECT_EQ(box.currentIndex(), 2) << "CRLF stays selected";
  int32_t reported = 0;
  box.OnSelectionChange = [&](QWidget *, int32_t code) { reported = code; };
  PickEntry(box, 3);
  EXPECT_EQ(reported, 10);
  EXPECT_EQ(box.LineBreak(), 10);
}

TEST(LineBreakCaption, LongAndShortForms) {
  LoadTexts(0);
  struct Case {
    int32_t code;
    bool longForm;
    const char *caption;
  };
  // Long captions read like sentences, except 4, which gives the token "BINARY"; short forms give
  // upper-case tokens such as "CUSTOM_STR" for 110. For 2028 both forms give the same text, and
  // code 0 gives "Unknown" long and an upper-case token short.
  const Case cases[] = {
      {1, true, "Auto Detect"},
      {2, true, "Keep"},
      {3, true, "System Line Break"},
      {4, true, "BINARY"},
      {7, true, "No Character"},
      {110, true, "Custom Character"},
      {111, true, "Line Break at each of these Characters (comma-separated)"},
      {120, true, "Custom Code Point"},
      {121, true, "Line Break at each of these Code Points (comma-separated)"},
      {130, true, "Line Break after this Number of Characters (Fixed Line Length)"},
      {2028, true, "LS - Unicode Line Seperator (U+2028)"},
      {2028, false, "LS - Unicode Line Seperator (U+2028)"},
      {2029, false, "PS - Unicode Paragraph Separator (U+2029)"},
      {1310, false, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)"},
      {9, true, "TAB - Horizontal Tab (U+0009)"},
      {1, false, "AUTO"},
      {7, false, "NO"},
      {110, false, "CUSTOM_STR"},
      {111, false, "CUSTOM_STRS"},
      {120, false, "CUSTOM_CP"},
      {121, false, "CUSTOM_CPS"},
      {130, false, "FIXED"},
      {0, false, "UNKOWN"},
      {0, true, "Unknown"},
  };
  for (const auto &c : cases) EXPECT_EQ(LineBreakToCaptionSpr(c.code, c.longForm), c.caption) << c.code;
}

// --------------------------------------------------- TAdvancedLineBreakComboBox

TEST(AdvancedLineBreakComboBox, NewBoxShowsNineEntriesWithCRLF) {
  TAdvancedLineBreakComboBox box;
  // The advanced box defaults to the nine breaks of TLineBreakComboBox in the same order, with its
  // str ids being their ISO forms; CRLF takes no typed value, so the edit stays hidden.
  EXPECT_EQ(box.Count(), 9);
  EXPECT_EQ(box.ComboBox()->maxVisibleItems(), 9);
  EXPECT_EQ(box.SelectedStrId(), "crlf");
  EXPECT_EQ(box.SelectedIntId(), 1310);
  EXPECT_EQ(box.ComboBox()->currentIndex(), 0);
  EXPECT_TRUE(box.Edit()->isHidden());
  std::vector<std::string> ids;
  for (const auto &item : box.Items()) ids.push_back(item.StrId);
  EXPECT_EQ(ids, (std::vector<std::string>{"crlf", "lf", "cr", "nl", "ff", "nel", "ls", "ps", "vt"}));
}

TEST(AdvancedLineBreakComboBox, EveryEntryWithTheCaptionFunction) {
  LoadTexts(0);
  TAdvancedLineBreakComboBox box;
  box.CaptionFunc = LineBreakToCaptionSpr;
  TAdvancedLineBreakComboBox::TShowItems all;
  // All ten flags of TShowItems are on, giving the nineteen rows below.
  all.AutoDetect = all.Keep = all.System = all.Tab = all.CustomStr = all.CustomStrs = all.CustomCP =
      all.CustomCPs = all.FixedLineLength = all.NoChar = true;
  box.SetShowItems(all);
  EXPECT_EQ(box.SelectedIntId(), -1) << "a rebuild selects nothing";
  EXPECT_EQ(box.SelectedStrId(), "");
  struct Row {
    int32_t code;
    const char *strId;
    bool edit;
    const char *caption;
  };
  // Entries with an edit show the caption function's text plus a colon: 110 gives "Custom
  // Character" from LineBreakToCaptionSpr and "Custom Character:" here. The custom entries are
  // ordered 110, 120, 111, 121, 130, with "nochar" last.
  const Row rows[] = {
      {1, "auto", false, "Auto Detect"},
      {2, "keep", false, "Keep"},
      {3, "system", false, "System Line Break"},
      {1310, "crlf", false, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)"},
      {10, "lf", false, "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)"},
      {13, "cr", false, "CR - Classic Mac OS, Apple II, Commodore (U+000D)"},
      {21, "nl", false, "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)"},
      {12, "ff", false, "FF - Unicode Form Feed (U+000C)"},
      {85, "nel", false, "NEL - Unicode New Line (U+0085)"},
      {2028, "ls", false, "LS - Unicode Line Seperator (U+2028)"},
      {2029, "ps", false, "PS - Unicode Paragraph Separator (U+2029)"},
      {11, "vt", false, "VT - Vertical Tab (U+000B)"},
      {9, "tab", false, "TAB - Horizontal Tab (U+0009)"},
      {110, "customstr-", true, "Custom Character:"},
      {120, "customcp-", true, "Custom Code Point:"},
      {111, "customstrs-", true, "Line Break at each of these Characters (comma-separated):"},
      {121, "customcps-", true, "Line Break at each of these Code Points (comma-separated):"},
      {130, "fixedlength-", true, "Line Break after this Number of Characters (Fixed Line Length):"},
      {7, "nochar", false, "No Character"},
  };
  ASSERT_EQ(box.Count(), int32_t(std::size(rows)));
  // The row limit equals the count (nineteen), so the full list opens without scrolling.
  EXPECT_EQ(box.ComboBox()->maxVisibleItems(), box.Count());
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto &item = box.Items()[i];
    EXPECT_EQ(item.IntId, rows[i].code) << i;
    EXPECT_EQ(item.StrId, rows[i].strId) << i;
    EXPECT_EQ(item.HasEdit, rows[i].edit) << i;
    EXPECT_EQ(box.ComboBox()->itemText(int(i)).toStdString(), rows[i].caption) << i;
  }
}

TEST(AdvancedLineBreakComboBox, CustomEntrySurvivesAGermanRefresh) {
  LoadTexts(0);
  TAdvancedLineBreakComboBox box;
  box.CaptionFunc = LineBreakToCaptionSpr;
  box.SetShowItemCustomStr(true);
  box.SetShowItemCustomCP(true);
  // The setter shows ";" without remembering it as the entry's value; only typing does that.
  box.SetSelectedStrId("customstr-;");
  const int index = box.ComboBox()->currentIndex();
  EXPECT_EQ(box.ComboBox()->currentText(), "Custom Character:");
  EXPECT_EQ(box.Edit()->text(), ";");
  EXPECT_FALSE(box.Edit()->isHidden());
  // A value typed for another custom entry is remembered too.
  PickEntry(*box.ComboBox(), index + 1);
  TypeInto(box.Edit(), "0x2028");
  // Picking back shows the remembered value of the custom character entry, which is still empty,
  // so the setter runs again to show ";".
  PickEntry(*box.ComboBox(), index);
  box.SetSelectedStrId("customstr-;");

  LoadTexts(1);
  int changes = 0;
  // OnChange is attached only now, so the count covers the refresh alone, which must raise no
  // change.
  box.OnChange = [&changes](QWidget *) { ++changes; };
  box.RefreshCaptions();
  EXPECT_EQ(box.ComboBox()->currentIndex(), index);
  EXPECT_EQ(box.ComboBox()->currentText(), "Benutzerdefiniertes Zeichen:");
  EXPECT_EQ(box.SelectedStrId(), "customstr-;");
  EXPECT_EQ(box.SelectedIntId(), 110);
  EXPECT_EQ(box.Edit()->text(), ";");
  EXPECT_FALSE(box.Edit()->isHidden());
  EXPECT_EQ(changes, 0);
  PickEntry(*box.ComboBox(), index + 1);
  // Each custom entry keeps its own typed value across the refresh, so picking the code point
  // entry restores "customcp-0x2028".
  EXPECT_EQ(box.SelectedStrId(), "customcp-0x2028");
}

TEST(AdvancedLineBreakComboBox, WithoutCaptionFunctionTheBaseNamesShow) {
  TAdvancedLineBreakComboBox box;
  box.SetShowItemCustomStr(true);
  box.SetShowItemKeep(true);
  // Without a caption function, keep shows as "KEEP", and being first it moves LS from index 6 to
  // 7; the custom entry is last, under "Custom String:".
  EXPECT_EQ(box.ComboBox()->itemText(0), "KEEP");
  EXPECT_EQ(box.ComboBox()->itemText(box.Count() - 1), "Custom String:");
  EXPECT_EQ(box.ComboBox()->itemText(7), "LS - Unicode Line Separator (U+2028)");
}
