// The CSV parameter box: its entries, the characters and colons of their
// captions, and custom values that survive a language switch.
#include "combo_test_util.h"
#include "controls/SprComboBoxesCSV.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace combotest;

// A new box with the English texts loaded shows only the six field separators, and comma is
// preselected at index 0 with int id 11 and str id "comma"; the drop-down may show up to 16 rows.
TEST(CSVParamComboBox, NewBoxListsTheSixSeparatorsWithComma) {
  LoadTexts(0);
  TCSVParamComboBox box;
  box.CaptionFunc = CSVParamToCaptionSpr;
  // CaptionFunc is assigned after construction, so the captions built then are the base names;
  // RefreshCaptions rebuilds them through the function, which turns the base "Pipe |" into
  // "Vertical Bar |".
  box.RefreshCaptions();
  EXPECT_EQ(Entries(*box.ComboBox()),
            (std::vector<std::string>{"Comma ,", "Semicolon ;", "Vertical Bar |", "Hyphen -", "Space", "Tab"}));
  EXPECT_EQ(box.SelectedStrId(), "comma");
  EXPECT_EQ(box.SelectedIntId(), 11);
  EXPECT_EQ(box.ComboBox()->currentIndex(), 0);
  EXPECT_EQ(box.ComboBox()->maxVisibleItems(), 16);
}

TEST(CSVParamComboBox, WithoutCaptionFunctionTheBaseNamesShow) {
  // The options panel always installs CSVParamToCaptionSpr; a bare box shows
  // the base library's own English names.
  TCSVParamComboBox box;
  // The custom-string entry is appended after the six separators under the base caption "Custom
  // String:"; the CSV caption function labels the same entry "Custom Character:".
  box.SetShowItemCustomStr(true);
  EXPECT_EQ(Entries(*box.ComboBox()), (std::vector<std::string>{"Comma ,", "Semicolon ;", "Pipe |", "Hyphen -",
                                                                 "Space", "Tab", "Custom String:"}));
}

TEST(CSVParamComboBox, EveryEntryInOrder) {
  LoadTexts(0);
  TCSVParamComboBox box;
  box.CaptionFunc = CSVParamToCaptionSpr;
  // All eleven show flags are on, which gives the seventeen entries of the table below.
  box.SetShowItems({true, true, true, true, true, true, true, true, true, true, true});
  EXPECT_EQ(box.SelectedIntId(), -1) << "a rebuild selects nothing";
  struct Row {
    int32_t id;
    const char *strId;
    bool edit;
    const char *caption;
  };
  // The list order is not the order of the int ids: double quote 21 precedes single quote 20, the
  // edit entries run 30, 32, 31, 33, 40, and "nochar" 17 comes last. Only entries with an edit
  // have a str id ending in "-", the prefix the typed value follows.
  const Row rows[] = {
      {1, "auto", false, "Auto Detect"},
      {2, "keep", false, "Keep"},
      {10, "system", false, "System"},
      {11, "comma", false, "Comma ,"},
      {12, "semicolon", false, "Semicolon ;"},
      {13, "pipe", false, "Vertical Bar |"},
      {14, "hyphen", false, "Hyphen -"},
      {15, "space", false, "Space"},
      {16, "tab", false, "Tab"},
      {21, "dquote", false, "Double Quote \""},
      {20, "squote", false, "Single Quote '"},
      {30, "customstr-", true, "Custom Character:"},
      {32, "customcp-", true, "Custom Code Point:"},
      {31, "customstrs-", true, "New Field after each of these Characters (comma-separated):"},
      {33, "customcps-", true, "New Field after each of these Code Points (comma-separated):"},
      {40, "fixedlength-", true, "New Field after this Number of Characters (Fixed Field Length):"},
      {17, "nochar", false, "No Character"},
  };
  ASSERT_EQ(box.Count(), int32_t(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto &item = box.Items()[i];
    EXPECT_EQ(item.IntId, rows[i].id) << i;
    EXPECT_EQ(item.StrId, rows[i].strId) << i;
    EXPECT_EQ(item.HasEdit, rows[i].edit) << i;
    EXPECT_EQ(box.ComboBox()->itemText(int(i)).toStdString(), rows[i].caption) << i;
  }
  // Ids without an entry, and -1, give an empty caption rather than a fallback text.
  for (int32_t id : {0, 3, 18, 41, -1}) EXPECT_EQ(CSVParamToCaptionSpr(id), "") << id;
}

TEST(CSVParamComboBox, QuotesAloneDoubleBeforeSingle) {
  TCSVParamComboBox box;
  // With the quotes shown and the separators hidden, exactly two entries remain, again double
  // quote before single quote.
  box.SetShowItemsQuotes(true);
  box.SetShowItemsFieldSeparators(false);
  ASSERT_EQ(box.Count(), 2);
  EXPECT_EQ(box.Items()[0].IntId, 21);
  EXPECT_EQ(box.Items()[1].IntId, 20);
}

TEST(CSVParamComboBox, TypedCustomStringGrowsTheValue) {
  TCSVParamComboBox box;
  box.SetShowItemCustomStr(true);
  int changes = 0;
  box.OnChange = [&changes](QWidget *) { ++changes; };
  // The setter splits "customstr-;;" into the entry's prefix and the edit text ";;" and shows the
  // edit, without raising OnChange.
  box.SetSelectedStrId("customstr-;;");
  EXPECT_EQ(box.ComboBox()->currentText(), "Custom String:");
  EXPECT_EQ(box.Edit()->text(), ";;");
  EXPECT_FALSE(box.Edit()->isHidden());
  // Moving the cursor to the end makes the typed "x" land after ";;", so the value becomes
  // "customstr-;;x" and the single change counted comes from typing.
  box.Edit()->end(false);
  TypeInto(box.Edit(), "x");
  EXPECT_EQ(box.SelectedStrId(), "customstr-;;x");
  EXPECT_EQ(changes, 1);
}

TEST(CSVParamComboBox, GermanRefreshKeepsEntryIdsAndTypedText) {
  LoadTexts(0);
  TCSVParamComboBox box;
  box.CaptionFunc = CSVParamToCaptionSpr;
  box.SetShowItemCustomStr(true);
  box.SetSelectedStrId("customstr-#");
  const int index = box.ComboBox()->currentIndex();
  // Switching to German text set 1 and refreshing must keep the index, the ids and the typed "#";
  // only the captions change, e.g. "Komma ,".
  LoadTexts(1);
  box.RefreshCaptions();
  EXPECT_EQ(box.ComboBox()->currentIndex(), index);
  EXPECT_EQ(box.ComboBox()->currentText(), "Benutzerdefiniertes Zeichen:");
  EXPECT_EQ(box.ComboBox()->itemText(0), "Komma ,");
  EXPECT_EQ(box.SelectedStrId(), "customstr-#");
  EXPECT_EQ(box.SelectedIntId(), 30);
  EXPECT_EQ(box.Edit()->text(), "#");

  // A plain entry hides the edit, and the refresh that follows must not show it again.
  box.SetSelectedStrId("semicolon");
  box.RefreshCaptions();
  EXPECT_EQ(box.ComboBox()->currentText(), "Semikolon ;");
  EXPECT_EQ(box.SelectedStrId(), "semicolon");
  EXPECT_EQ(box.SelectedIntId(), 12);
  EXPECT_TRUE(box.Edit()->isHidden());
}

TEST(CSVParamComboBox, StoredValueWithoutEntryLeavesNoSelection) {
  TCSVParamComboBox box;
  // The rebuild leaves nothing selected, and since the custom entry is not shown, "customstr-x"
  // matches no entry: both the id and the index stay -1.
  box.SetShowItemsQuotes(true); // rebuild: nothing selected
  box.SetSelectedStrId("customstr-x");
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.ComboBox()->currentIndex(), -1);
}
