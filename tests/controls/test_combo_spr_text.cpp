// The language-aware combo box and the text combo box with placeholder words.
#include "combo_test_util.h"
#include "base/OBLBasicNumbers.h"
#include "controls/SprComboBoxSpr.h"
#include "controls/SprComboBoxesText.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace combotest;

// ---------------------------------------------------------------- TComboBoxSpr

TEST(ComboBoxSpr, NumberCaptionIsAProgramTextStringIsRefused) {
  // Captions resolve against the English table loaded here.
  LoadTexts(0);
  TComboBoxSpr box;
  // AddItemSpr returns the index of the new item, or -1 when the caption is refused.
  EXPECT_EQ(box.AddItemSpr(TSprCaption(int64_t(78)), "xlsx", 6), 0);
  // An integer caption names a program text and is stored as the item's TextId; 78 gives 975.
  EXPECT_EQ(box.Items()[0].TextId, 975);
  EXPECT_FALSE(TextTable[975].empty());
  EXPECT_EQ(box.GetDisplayedText(0), TextTable[975]);
  // A floating caption is rounded to a whole number first: 2.0 gives 899, and 2.5 rounds to 2 and
  // so gives the same 899.
  EXPECT_EQ(box.AddItemSpr(TSprCaption(2.0), "html", 2), 1);
  EXPECT_EQ(box.Items()[1].TextId, 899);
  EXPECT_EQ(box.AddItemSpr(TSprCaption(2.5), "x", 3), 2);
  EXPECT_EQ(box.Items()[2].TextId, 899) << "a fraction rounds half to even";
  // A string caption, even one that reads as a number, and an empty caption are both refused
  // without adding an item.
  for (const TSprCaption &refused : {TSprCaption(std::string("78")), TSprCaption()}) {
    EXPECT_EQ(box.AddItemSpr(refused, "no", 9), -1);
  }
  // Count() and Qt's count() agree, and adding items selects none of them.
  EXPECT_EQ(box.Count(), 3);
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), -1);
}

TEST(ComboBoxSpr, CaptionsFollowTheLanguageAndKeepTheSelection) {
  // With the text table cleared, every program-text caption is empty.
  TextTable.Clear();
  TComboBoxSpr box;
  box.setEditable(false);
  box.AddItemSpr(TSprCaption(int64_t(78)), "a", 10);
  box.AddItemSpr(TSprCaption(int64_t(79)), "b", 20);
  // A text id of -1 keeps a literal caption that no language change touches, as the German check
  // below shows.
  box.AddItemInternal(-1, "Literal", "c", 30);
  EXPECT_EQ(box.GetDisplayedText(0), "") << "no language loaded yet";
  box.SetLanguage(); // an empty table changes nothing
  EXPECT_EQ(box.GetDisplayedText(0), "");
  EventLog log;
  box.OnChange = [&log](QWidget *) { ++log.changes; };
  // A selection made in code leaves OnChange silent, so the count stays 0 through both language
  // switches.
  box.SetSelectedIntId(20);

  LoadTexts(0);
  box.SetLanguage();
  // The English caption is kept to prove that switching to German really changed it.
  const std::string english = TextTable[976];
  EXPECT_EQ(box.GetDisplayedText(1), english);
  LoadTexts(1);
  box.SetLanguage();
  EXPECT_EQ(box.GetDisplayedText(0), TextTable[975]);
  EXPECT_EQ(box.GetDisplayedText(1), TextTable[976]);
  EXPECT_NE(box.GetDisplayedText(1), english);
  EXPECT_EQ(box.GetDisplayedText(2), "Literal");
  // Recaptioning keeps the selected index and both ids of the selected item.
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.SelectedIntId(), 20);
  EXPECT_EQ(box.SelectedStrId(), "b");
  EXPECT_EQ(log.changes, 0);
}

TEST(ComboBoxSpr, UserPickFiresBothEventsCodeFiresNone) {
  LoadTexts(0);
  TComboBoxSpr box;
  box.setEditable(false);
  box.AddItemSpr(TSprCaption(int64_t(1)), "txt", 0);
  box.AddItemSpr(TSprCaption(int64_t(2)), "csv", 1);
  EventLog log;
  box.OnSelectionChange = [&log](QWidget *, const std::string &strId, int32_t intId) {
    log.order.push_back("selection");
    log.strId = strId;
    log.intId = intId;
  };
  box.OnChange = [&log](QWidget *) { log.order.push_back("change"); };
  // Selecting from code fires neither event, and an unknown string id leaves the selection where
  // it was.
  box.SetSelectedIntId(0);
  box.SetSelectedStrId("nope");
  EXPECT_TRUE(log.order.empty());
  EXPECT_EQ(box.SelectedIntId(), 0);
  EXPECT_EQ(box.SelectedStrId(), "txt");
  // The key moves the selection from txt to csv; the selection event comes first with the new
  // item's ids, then the change event.
  QTest::keyClick(&box, Qt::Key_Down); // the user's own keyboard choice
  EXPECT_EQ(log.order, (std::vector<std::string>{"selection", "change"}));
  EXPECT_EQ(log.strId, "csv");
  EXPECT_EQ(log.intId, 1);
  EXPECT_EQ(box.SelectedIntId(), 1);
}

// ---------------------------------------------------------------- TTextComboBox

TEST(TextComboBox, PlaceholdersToCharacters) {
  // Each flag allows one kind of placeholder word to be replaced: space, tab, line break or empty.
  struct Case {
    const char *raw;
    const char *replaced;
    bool space, tab, lineBreak, empty;
  };
  // Words match regardless of case and in several languages, whatever the box's language; an empty
  // word vanishes, so <space><empty> gives one space, and a kind that is switched off stays as
  // written, as <leerzeichen> does with space off.
  const Case cases[] = {
      {"LineBreak", "LineBreak", true, true, true, true},
      {"<LineBreak>", "\r\n", true, true, true, true},
      {"a<space>b<tab>", "a b\t", true, true, true, true},
      {"<empty>", "", true, true, true, true},
      {"<leerzeichen>", " ", true, true, true, true},
      {"<leerzeichen>", "<leerzeichen>", false, true, true, true},
      {"<tab>", "<tab>", true, false, true, true},
      {"<SALTO-DE-LINEA><Espacio><saut-de-ligne><vide><vacio><leer>", "\r\n \r\n", true, true, true, true},
      {"<space><empty>", " ", true, true, true, true},
      {"<linebreak>", "<linebreak>", true, true, false, true},
      {"x<TAB>y", "x\ty", true, true, true, true},
      {"no words", "no words", true, true, true, true},
  };
  for (const auto &c : cases) {
    TTextComboBox box;
    box.ReplaceSpace = c.space;
    box.ReplaceTab = c.tab;
    box.ReplaceLinebreak = c.lineBreak;
    box.ReplaceEmpty = c.empty;
    // ReplacePlaceholders converts any string; SetTextRaw stores the words unchanged, and
    // GetTextReplaced gives the same conversion of the stored text.
    EXPECT_EQ(box.ReplacePlaceholders(c.raw), c.replaced) << c.raw;
    box.SetTextRaw(c.raw);
    EXPECT_EQ(box.TextRaw(), c.raw);
    EXPECT_EQ(box.GetTextReplaced(), c.replaced) << c.raw;
  }
}

TEST(TextComboBox, CharactersToWordsOfTheLanguage) {
  struct Case {
    int32_t language;
    const char *text;
    const char *words;
  };
  // Empty text becomes the language's empty word, and language 5 gets the English one. Only a CR
  // LF pair becomes a line-break word, so a lone CR or LF stays as it is, and the tab word is
  // <tab> in German too.
  const Case cases[] = {
      {0, "", "<empty>"},
      {1, "", "<leer>"},
      {4, "", "<vacio>"},
      {6, "", "<vide>"},
      {5, "", "<empty>"},
      {0, "a b\r\nc\td", "a<space>b<linebreak>c<tab>d"},
      {1, "a b\r\nc\td", "a<leerzeichen>b<zeilenumbruch>c<tab>d"},
      {4, "a b\r\n", "a<espacio>b<salto-de-linea>"},
      {6, "a b\r\n", "a<espace>b<saut-de-ligne>"},
      {0, "lone\rcr\nlf", "lone\rcr\nlf"},
  };
  for (const auto &c : cases) {
    TTextComboBox box;
    box.SetLanguage(c.language);
    EXPECT_EQ(box.InsertPlaceholders(c.text), c.words) << c.language << " " << c.text;
  }
}

TEST(TextComboBox, SetLanguageRewordsOnlyTextsWithWords) {
  struct Case {
    int32_t language;
    const char *before;
    const char *after;
  };
  const Case cases[] = {
      {1, "<linebreak>", "<zeilenumbruch>"},
      {1, "<empty>", "<leer>"},
      {1, "x<tab>y z", "x<tab>y<leerzeichen>z"},
      {1, "y z", "y z"},
      {5, "<leer>", "<empty>"},
      {6, "<space>", "<espace>"},
      {0, "<zeilenumbruch>", "<linebreak>"},
  };
  for (const auto &c : cases) {
    TTextComboBox box;
    box.AddEntry(c.before);
    box.AddEntry("plain entry");
    box.SetTextRaw(c.before);
    int changes = 0;
    box.OnChange = [&changes](QWidget *) { ++changes; };
    // SetLanguage rewords the raw text and each entry that holds words into the target language,
    // e.g. <leer> to <empty> for language 5; plain text and plain entries stay as they are, and
    // OnChange stays silent.
    box.SetLanguage(c.language);
    EXPECT_EQ(box.TextRaw(), c.after) << c.before;
    EXPECT_EQ(box.GetDisplayedText(0), c.after) << c.before;
    EXPECT_EQ(box.GetDisplayedText(1), "plain entry");
    EXPECT_EQ(changes, 0);
  }
}

TEST(TextComboBox, DecimalSeparatorFollowsTheLanguage) {
  const TNumberFormat saved = GetNumberFormat();
  // A test separator that no language uses shows where the number format is consulted: language 6
  // takes it, so 0.5 and 0,5 both become 0#5, while English and German use the full stop and the
  // comma.
  SetNumberFormat({"#", " "}); // a separator no language has, to see where it is used
  struct Case {
    int32_t language;
    const char *before;
    const char *after;
  };
  // German turns every full stop into a comma, so 1.000,5 becomes 1,000,5.
  const Case cases[] = {
      {1, "0.5", "0,5"},   {0, "0,5", "0.5"},   {0, "0.5", "0.5"}, {1, "0,5", "0,5"},
      {6, "0.5", "0#5"},   {6, "0,5", "0#5"},   {1, "1.000,5", "1,000,5"},
      {0, "1.000,5", "1.000,5"}, // the full stops decide; English leaves them
  };
  for (const auto &c : cases) {
    TTextComboBox box;
    box.ReplaceDecimalSeparatorForLanguage = true;
    box.AddEntry(c.before);
    box.SetTextRaw(c.before);
    box.SetLanguage(c.language);
    EXPECT_EQ(box.TextRaw(), c.after) << c.language << " " << c.before;
    EXPECT_EQ(box.GetDisplayedText(0), c.after);
  }
  // Without ReplaceDecimalSeparatorForLanguage the separator stays as typed.
  TTextComboBox off;
  off.SetTextRaw("0.5");
  off.SetLanguage(1);
  EXPECT_EQ(off.TextRaw(), "0.5");
  // EXPECT checks do not stop the test, so the saved number format is put back even after a
  // failure.
  SetNumberFormat(saved);
}

TEST(TextComboBox, TypingReportsRawAndReplacedText) {
  TTextComboBox box;
  std::vector<std::pair<std::string, std::string>> seen;
  int changes = 0;
  box.OnSelectionChange = [&seen](QWidget *, const std::string &raw, const std::string &replaced) {
    seen.emplace_back(raw, replaced);
  };
  box.OnChange = [&changes](QWidget *) { ++changes; };
  // Each keystroke reports the raw text and its replacement, and OnChange fires once per report;
  // typing adds no entry.
  TypeInto(box.lineEdit(), "<LineBreak>");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, "<LineBreak>");
  EXPECT_EQ(seen.back().second, "\r\n");
  EXPECT_EQ(changes, int(seen.size()));
  EXPECT_EQ(box.count(), 0);

  box.AddEntry("<tab>");
  // Picking an entry reports it the same way typing does.
  PickEntry(box, 0);
  EXPECT_EQ(seen.back().first, "<tab>");
  EXPECT_EQ(seen.back().second, "\t");
}

TEST(TextComboBox, AddingEntriesKeepsTheText) {
  TTextComboBox box;
  box.SetTextRaw("typed");
  // Adding an entry leaves the typed text in the edit.
  box.AddEntry("<space>");
  EXPECT_EQ(box.TextRaw(), "typed");
  // A change of layout direction neither selects the text nor alters it.
  box.setLayoutDirection(Qt::RightToLeft);
  EXPECT_FALSE(box.lineEdit()->hasSelectedText());
  EXPECT_EQ(box.TextRaw(), "typed");
}
