// The small choice boxes: alignment, vertical alignment, size unit, number
// range, font style and file format.
#include "combo_test_util.h"
#include "controls/SprComboBoxesChoice.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace combotest;

// Stored text is matched case-sensitively, so "Right" is ignored and the box stays on
// taLeftJustify while "right" selects entry 1. Setting the value from code, whether by text or by
// enum, never fires OnChange, which is why events ends at 0.
TEST(AlignmentComboBox, TextFormsAreExact) {
  TAlignmentComboBox box;
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"Left", "Right", "Center"}));
  EXPECT_EQ(box.maxVisibleItems(), 3);
  EXPECT_EQ(box.AlignmentAsText(), "left");
  EXPECT_EQ(box.currentIndex(), 0);
  int events = 0;
  box.OnChange = [&events](QWidget *) { ++events; };
  box.SetAlignmentAsText("Right");
  EXPECT_EQ(box.Alignment(), taLeftJustify);
  box.SetAlignmentAsText("right");
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.AlignmentAsText(), "right");
  box.SetAlignment(taCenter);
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(events, 0);
}

// Renaming one caption or all three changes only the shown entries: StrAlignLeft still returns
// "Left", so the caption properties are held apart from the list text.
TEST(AlignmentComboBox, CaptionsAndPick) {
  TAlignmentComboBox box;
  box.SetStrAlignRight("Rechts");
  EXPECT_EQ(box.itemText(1), "Rechts");
  box.SetItemCaptions("L", "R", "C");
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"L", "R", "C"}));
  EXPECT_EQ(box.StrAlignLeft(), "Left") << "the captions stay";
  std::vector<std::string> order;
  TAlignment reported = taLeftJustify;
  box.OnSelectionChange = [&](QWidget *, TAlignment a) {
    order.push_back("selection");
    reported = a;
  };
  box.OnChange = [&](QWidget *) { order.push_back("change"); };
  // A user pick fires OnSelectionChange, carrying the new value, before OnChange.
  PickEntry(box, 2);
  EXPECT_EQ(reported, taCenter);
  EXPECT_EQ(box.Alignment(), taCenter);
  EXPECT_EQ(order, (std::vector<std::string>{"selection", "change"}));
}

// The entries run Top, Bottom, Center, but the enum order puts center at 1. Picking entry 2
// therefore reports tavCenter, and Alignment() casts to 1.
TEST(AlignmentVerticalComboBox, EntryOrderDiffersFromValueOrder) {
  TAlignmentVerticalComboBox box;
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"Top", "Bottom", "Center"}));
  TAlignmentVertical reported = tavTop;
  box.OnSelectionChange = [&](QWidget *, TAlignmentVertical a) { reported = a; };
  PickEntry(box, 1);
  EXPECT_EQ(reported, tavBottom);
  EXPECT_EQ(box.AlignmentAsText(), "bottom");
  PickEntry(box, 2);
  EXPECT_EQ(reported, tavCenter);
  EXPECT_EQ(int(box.Alignment()), 1);
  box.SetAlignmentAsText("top");
  EXPECT_EQ(box.currentIndex(), 0);
  box.SetAlignment(tavBottom);
  EXPECT_EQ(box.currentIndex(), 1);
  // The text setter is case-sensitive, so "Center" matches nothing and tavBottom is kept.
  box.SetAlignmentAsText("Center");
  EXPECT_EQ(box.Alignment(), tavBottom);

  struct Case {
    const char *text;
    TAlignmentVertical value;
  };
  // TextToAlignmentVertical returns the given fallback, here tavCenter, for any text that is not
  // an exact lowercase name; "Bottom" and the empty string both fall through to it.
  for (const Case &c : {Case{"top", tavTop}, Case{"center", tavCenter}, Case{"bottom", tavBottom},
                        Case{"Bottom", tavCenter}, Case{"", tavCenter}})
    EXPECT_EQ(TextToAlignmentVertical(c.text, tavCenter), c.value) << c.text;
  // Integers 0 to 2 map in enum order. Anything outside that, such as 3 or -1, becomes tavTop.
  EXPECT_EQ(IntToAlignmentVertical(0), tavTop);
  EXPECT_EQ(IntToAlignmentVertical(1), tavCenter);
  EXPECT_EQ(IntToAlignmentVertical(2), tavBottom);
  EXPECT_EQ(IntToAlignmentVertical(3), tavTop);
  EXPECT_EQ(IntToAlignmentVertical(-1), tavTop);
}

// Unit names match case-sensitively. An unmatched "mb" falls back to entry 0, which reads back as
// "BestUnit" with no space, unlike its "Best Unit" caption.
TEST(SizeTypeComboBox, StoredNamesAreCaseSensitive) {
  TSizeTypeComboBox box;
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"Best Unit", "Byte", "KB", "MB", "GB", "TB"}));
  box.SetSizeTypeAsString("MB");
  EXPECT_EQ(box.currentIndex(), 3);
  EXPECT_EQ(box.SizeTypeAsString(), "MB");
  box.SetSizeTypeAsString("mb");
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.SizeTypeAsString(), "BestUnit");
  // Storing an unchanged value still selects its entry.
  box.setCurrentIndex(4);
  box.SetSizeType(sizeTypeBestUnit);
  EXPECT_EQ(box.currentIndex(), 0);
  // Renaming the best-unit caption changes entry 0 only, and picking the last entry, 5, reports
  // sizeTypeTB.
  box.SetStrBestUnit("Beste Einheit");
  EXPECT_EQ(box.itemText(0), "Beste Einheit");
  TSizeType reported = sizeTypeBestUnit;
  box.OnSelectionChange = [&](QWidget *, TSizeType t) { reported = t; };
  PickEntry(box, 5);
  EXPECT_EQ(reported, sizeTypeTB);
}

// The default box lists 11 entries. Setting the range 5..20 with step 5 rebuilds the list to four
// entries and selects nothing, yet Value stays 0 even though 0 is not an entry.
TEST(NumberComboBox, RangeStepsAndValues) {
  TNumberComboBox box;
  EXPECT_EQ(Entries(box).size(), 11u);
  EXPECT_EQ(box.maxVisibleItems(), 15);
  box.SetValueMin(5);
  box.SetValueMax(20);
  box.SetValueInterval(5);
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"5", "10", "15", "20"}));
  EXPECT_EQ(box.currentIndex(), -1) << "a rebuild selects nothing";
  EXPECT_EQ(box.Value(), 0) << "and keeps the value";
  box.SetValue(15);
  EXPECT_EQ(box.currentText(), "15");
  // SetValue takes only numbers that are entries: 12 is off the step, 25 is above the range and 0
  // is below it, so each leaves 15 in place.
  for (int32_t rejected : {12, 25, 0}) {
    box.SetValue(rejected);
    EXPECT_EQ(box.Value(), 15) << rejected;
  }
  // Text must be a whole integer with nothing around it: "1.5" and "20x" are rejected just like
  // "x" and "".
  for (const char *text : {"x", "", "1.5", "20x"}) {
    box.SetValueAsString(text);
    EXPECT_EQ(box.Value(), 15) << text;
  }
  box.SetValueAsString("20");
  EXPECT_EQ(box.ValueAsString(), "20");
  EXPECT_EQ(box.currentIndex(), 3);
}

// With max below min the list holds just the minimum, so 10..7 gives "10". Lowering min to 3 then
// yields 3..7, because the stored max of 7 was kept.
TEST(NumberComboBox, ReversedRangeHoldsTheMinimumOnlyUntilABoundMendsIt) {
  TNumberComboBox box;
  box.SetValueMin(10);
  box.SetValueMax(7);
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"10"}));
  box.SetValueMin(3);
  EXPECT_EQ(box.ValueMin(), 3);
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"3", "4", "5", "6", "7"}));

  // Declared 20..40 one bound after the other, from the starting 0..10.
  TNumberComboBox declared;
  // Raising min to 20, above the default max of 10, leaves a single entry. Setting max to 40 then
  // gives the 21 entries 20..40.
  declared.SetValueMin(20);
  EXPECT_EQ(Entries(declared), (std::vector<std::string>{"20"}));
  declared.SetValueMax(40);
  EXPECT_EQ(declared.ValueMax(), 40);
  EXPECT_EQ(Entries(declared).size(), 21u);
  declared.SetValue(30);
  EXPECT_EQ(declared.Value(), 30);
  EXPECT_EQ(declared.currentText(), "30");

  // SetRange sets both bounds at once and ends with the same list, without passing through the
  // one-entry state.
  TNumberComboBox together;
  together.SetRange(20, 40);
  EXPECT_EQ(Entries(together), Entries(declared));
}

// A step of 0 or a negative step acts as 1, so 0..5 gives 6 entries. A range wider than MaxEntries
// is cut: from 0 with step 1 the last entry is 9999, so the cap is 10000. Near the top of int32,
// 2147483600 stepping by 10 stops at 2147483640 because the next step would overflow. At the
// bottom, INT32_MIN..-2147483647 gives exactly two entries.
TEST(NumberComboBox, BadIntervalsAndHugeRangesStayBounded) {
  struct Case {
    int32_t min, max, interval;
    size_t entries;
    const char *last;
  };
  const Case cases[] = {
      {0, 5, 0, 6, "5"},
      {0, 5, -3, 6, "5"},
      {0, 2000000000, 1, size_t(TNumberComboBox::MaxEntries), "9999"},
      {2147483600, 2147483647, 10, 5, "2147483640"}, // no wrap-around at the top
      {-2147483647 - 1, -2147483647, 1, 2, "-2147483647"},
  };
  for (const auto &c : cases) {
    TNumberComboBox box;
    // The interval is set first, so the rebuild done by SetRange already uses the bad step being
    // tested.
    box.SetValueInterval(c.interval);
    box.SetRange(c.min, c.max);
    ASSERT_EQ(box.ValueMin(), c.min);
    ASSERT_EQ(box.ValueMax(), c.max);
    const auto entries = Entries(box);
    EXPECT_EQ(entries.size(), c.entries) << c.min << ".." << c.max << " step " << c.interval;
    if (!entries.empty()) {
      EXPECT_EQ(entries.back(), c.last);
    }
  }
}

// With editing on, typed text is parsed as it changes and taken even outside the range: 42 is
// accepted though the list covers only 0..10. A non-number keeps the last value.
TEST(NumberComboBox, TypedNumbersAreTakenAsTheyAre) {
  TNumberComboBox box;
  box.SetAllowEditing(true);
  EXPECT_TRUE(box.isEditable());
  int changes = 0;
  box.OnChange = [&changes](QWidget *) { ++changes; };
  TypeInto(box.lineEdit(), "42");
  EXPECT_EQ(box.Value(), 42) << "outside the range, still taken";
  TypeInto(box.lineEdit(), "x");
  EXPECT_EQ(box.Value(), 42);
  // The three keystrokes are "4", "2" and "x". Each one reports a change, even the last, which
  // leaves the value alone.
  EXPECT_EQ(changes, 3) << "every keystroke reports a change";
  PickEntry(box, 3);
  // Entries start at 0 with step 1 here, so entry 3 holds the value 3.
  EXPECT_EQ(box.Value(), 3);
  box.SetAllowEditing(false);
  EXPECT_FALSE(box.isEditable());
}

// Style text uses the form "bold-italic". An out-of-range integer such as 7 falls to regular at
// index 0, and so does the wrong-case "BOLD".
TEST(FontStyleComboBox, FormsAndDefaults) {
  TFontStyleComboBox box;
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
  EXPECT_EQ(box.maxVisibleItems(), 4);
  box.SetFontStyleTypeAsString("bold-italic");
  EXPECT_EQ(box.currentIndex(), 3);
  EXPECT_EQ(box.FontStyleTypeAsInt(), 3);
  box.SetFontStyleTypeAsInt(7);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.FontStyleTypeAsString(), "regular");
  box.SetFontStyleTypeAsInt(2);
  EXPECT_EQ(box.FontStyleTypeAsString(), "italic");
  box.SetFontStyleTypeAsString("BOLD");
  EXPECT_EQ(box.FontStyleType(), fstRegular);
  int changes = 0;
  box.OnChange = [&changes](QWidget *) { ++changes; };
  PickEntry(box, 1);
  EXPECT_EQ(box.FontStyleType(), fstBold);
  EXPECT_EQ(changes, 1);
}

// SetLanguage takes its captions from the global TextTable, and an empty table leaves the
// defaults. After texts are loaded, relabelling keeps the selected index, so italic stays at 2.
TEST(FontStyleComboBoxSpr, CaptionsFromTheTextTable) {
  TextTable.Clear();
  TFontStyleComboBoxSpr box;
  box.SetLanguage();
  EXPECT_EQ(box.itemText(0), "Regular") << "an empty table changes nothing";
  LoadTexts(1);
  box.SetFontStyleType(fstItalic);
  box.SetLanguage();
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"Normal", "Fett", "Kursiv", "Fett Kursiv"}));
  EXPECT_EQ(box.currentIndex(), 2);
}

// A new box has no entries and can be edited. Image profiles fill a fixed list and turn editing
// off, while the text profile chosen by integer 6 turns it back on. Extension reads the part
// before " - ".
TEST(FileFormatComboBox, ProfilesAndTheirStyles) {
  TFileFormatComboBox box;
  EXPECT_EQ(box.count(), 0);
  EXPECT_TRUE(box.isEditable());
  box.SetProfile(ffpImgDefNew);
  EXPECT_EQ(Entries(box),
            (std::vector<std::string>{"JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap"}));
  EXPECT_FALSE(box.isEditable());
  EXPECT_EQ(box.Extension(), "JPG");
  box.SetProfile(ffpImgAllFromFile);
  // The full image list has 29 entries but shows at most 25 at a time.
  EXPECT_EQ(box.count(), 29);
  EXPECT_EQ(box.maxVisibleItems(), 25);
  box.SetProfileAsInt(6);
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"TXT", "LOG", "DAT"}));
  EXPECT_TRUE(box.isEditable());
  EXPECT_EQ(box.maxVisibleItems(), 10);
  // Integer 9 maps to ffpTextDefNew.
  box.SetProfileAsInt(9);
  EXPECT_EQ(box.Profile(), ffpTextDefNew);
}

TEST(FileFormatComboBox, ExtensionMatching) {
  struct Case {
    TFileFormatComboBoxProfile profile;
    const char *written;
    const char *shown;
    const char *read;
  };
  const Case cases[] = {
      {ffpImgAllNew, "tiff", "TIFF - Tagged Image File Format", "TIFF"},
      {ffpImgAllNew, "tif", "TIF - Tagged Image File Format", "TIF"},
      {ffpImgAllNew, "jpeg", "JPEG - JPEG-Image", "JPEG"},
      {ffpImgAllNew, "JPG", "JPG - JPEG-Image", "JPG"},
      {ffpImgAllNew, "JP", "PNG - Portable Network Graphics", "PNG"}, // no entry: the list keeps its choice
      {ffpImgAllNew, "csv", "PNG - Portable Network Graphics", "PNG"},
      {ffpTextDefNew, "csv", "csv", "csv"},
      {ffpTextDefNew, "log", "LOG", "LOG"},
      {ffpTextDefFromFile, " md ", " md ", "md"},
  };
  // Each case first selects "png", so an extension with no entry, such as the partial "JP" or
  // "csv" under an image profile, leaves PNG shown. Image matching ignores case. Editable text
  // profiles show unmatched text as it was written, but Extension trims it: " md " reads back as
  // "md".
  for (const auto &c : cases) {
    TFileFormatComboBox box;
    box.SetProfile(c.profile);
    box.SetExtension("png");
    box.SetExtension(c.written);
    EXPECT_EQ(box.currentText().toStdString(), c.shown) << c.written;
    EXPECT_EQ(box.Extension(), c.read) << c.written;
  }
}

TEST(FileFormatComboBox, LanguagesRenameTheFormatsAndKeepTheExtension) {
  struct Case {
    int32_t language;
    const char *first;
    const char *jfif;
  };
  const Case cases[] = {
      {1, "JPG - JPEG-Bild", "JFIF - JPEG-Bild"},
      {4, "JPG - Imagen JPEG", "JFIF - Imagen JPEG"},
      {6, "JPG - Image JPEG", "JFIF - Image JPEG"},
      {0, "JPG - JPEG-Image", "JFIF - JPEG-Image"},
      {7, "JPG - JPEG-Image", "JFIF - JPEG-Image"},
  };
  // Language codes 1, 4 and 6 translate the descriptions, while 0 and 7 give the English ones.
  // Index 12 is the JFIF entry. The chosen extension, GIF, survives each relabelling.
  for (const auto &c : cases) {
    TFileFormatComboBox box;
    box.SetProfile(ffpImgAllNew);
    box.SetLanguage(1);
    box.SetExtension("gif");
    box.SetLanguage(c.language);
    EXPECT_EQ(box.itemText(0).toStdString(), c.first) << c.language;
    EXPECT_EQ(box.itemText(12).toStdString(), c.jfif) << c.language;
    EXPECT_EQ(box.Extension(), "GIF") << c.language;
  }
  // Under the text profile, a written "csv" is kept as it was after a language change.
  TFileFormatComboBox text;
  text.SetProfile(ffpTextDefNew);
  text.SetExtension("csv");
  text.SetLanguage(1);
  EXPECT_EQ(text.Extension(), "csv");
}

// Clearing the field and typing "md" reports two changes, and Extension returns the typed text as
// it stands.
TEST(FileFormatComboBox, TypingReportsAChange) {
  TFileFormatComboBox box;
  box.SetProfile(ffpTextDefNew);
  int changes = 0;
  box.OnChange = [&changes](QWidget *) { ++changes; };
  box.lineEdit()->clear();
  TypeInto(box.lineEdit(), "md");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(box.Extension(), "md");
}
