/*
 * Checks the English text table byte for byte after the program texts are registered and language
 * 0 is loaded: sample rows, fixed and derived rows, which ids are empty, control characters and
 * trailing blanks, and the texts built around the publisher's site. TextTable is shared state that
 * a previous test may have changed, so each test loads a language before it reads anything. The
 * derived-text tests overwrite source entries with Set and then run BuildDerivedTexts and
 * BuildDerivedProgramTexts, so the composed entries follow those sources. The failure-text test
 * switches between languages 0 and 1 and ends on 0, so the table is English again afterwards.
 */
#include "texts/SprFailureTexts.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <gtest/gtest.h>

#include <string>

using namespace ombrix;

namespace {

// One expected entry. The id indexes TextTable and EXPECT_EQ compares the exact bytes, so the
// UTF-8 in the literals must match what the table holds.
struct TextRow {
  int32_t id;
  const char *text;
};

// Registration comes before the load so that the load fills the program texts as well as the
// common ones.
void LoadEnglish() {
  RegisterProgramTexts();
  LoadLanguage(0);
}

// The size guard keeps s.size() - tail.size() from wrapping around as an unsigned value. For s =
// "ab" and tail = "xab", compare is never reached. For s = "a<p2>x" and tail = "x", compare(5, 1,
// "x") returns 0.
bool EndsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// Rows with inner quotes, placeholders, non-ASCII letters, blanks at the end,
// CR LF pairs, and ids that share one English text.
TEST(EnglishTexts, SampleRowsByteForByte) {
  LoadEnglish();
  const TextRow rows[] = {
      {1, "Information"},
      {8, "Errors"},
      {9, "File"},
      {14, "General"},
      {21, "If the automatic preview is turned off, you can click on \"Refresh Preview\" (CTRL+R) to see an updated preview."},
      {32, "Update"},
      {33, "Update"},
      {61, "Change"},
      {62, "Change"},
      {73, "Rotate by <X>°"},
      {88, "Filter"},
      {89, "Filter"},
      {97, "The contents of the \"Find\" and \"Replace\" fields do not differ."},
      {98, "Please enter something in the field \"<X>\"."},
      {150, "The File was not found. "},
      {155, "A file with the name \"<X>\" already exists in the folder \"<Y>\"."},
      {183, "Yes"},
      {184, "No"},
      {190, "Cancel"},
      {198, "Import"},
      {199, "Import"},
      {201, "Export"},
      {202, "Export"},
      {203, "Export as"},
      {204, "Export as"},
      {221, "Print"},
      {222, "Print"},
      {232, "Size"},
      {289, "Trailing Path Delimiter"},
      {299, "Content"},
      {300, "Write Byte Order Mark (BOM) into Files"},
      {304, "With the encoding <E>, the character <C> contained in the file \"<F>\" can not be represented and would be lost during storage."},
      {305, "With the encoding <E>, the characters <C1> and <C2> contained in the file \"<F>\" can not be represented and would be lost during storage."},
      {306, "With the encoding <E>, the characters <C> and others contained in the file \"<F>\" can not be represented and would be lost during storage."},
      {307, "If you click \"Yes\", the file will be stored without the affected characters."},
      {309, "If you want to select another encoding, please click on \"No\" (for this file only) or \"Cancel\" (for all files)."},
      {311, "Click \"Save as UTF-8\" to apply this encoding for the file."},
      {357, "Number"},
      {362, "Average"},
      {363, "Average"},
      {379, "Number"},
      {397, "Separate CamelCase (AbcDe → Abc De)"},
      {398, "Replace Diacritics (ä → ae)"},
      {399, "Remove Diacritics (ä → a)"},
      {437, "Greek"},
      {444, "English"},
      {445, "German"},
      {446, "French"},
      {447, "Spanish"},
      {448, "Russian"},
      {469, "Centimeter"},
      {497, "Add Files"},
      {499, "Search Folder"},
      {500, "You can drag Files onto the Application or you can click on \"Add Files/Folder\"."},
      {506, "Configure Columns"},
      {546, "Text"},
      {570, "Example Text"},
      {571, "Font"},
      {643, "Number"},
      {651, "Without leading zeros "},
      {654, "You can use the placeholder %tab% for entering a tab."},
      {681, "Do you want to save the changes on the Action List? "},
      {682, "Do you want to save the Action List? "},
      {683, "Do you really want to delete the Action List \"<X>\"?"},
      {726, "The file extension <EXT> has been associated with this program successfully."},
      {730, "<EXT>-files are currently associated with the following program:"},
      {763, "Loads the saved startup settings if available. "},
      {782, "Report Bug or Improvement"},
      {810, "Report Bug or Improvement"},
      {812, "If you wish, you can also enter your e-mail address (of course, this is voluntary). Then we can answer your mail and you can quickly benefit from the modification or improvement of the software."},
      {815, "This function is not available on your system."},
      {887, "Encode Named Characters (ä → &auml;)"},
      {888, "Decode Named Characters (&auml; → ä)"},
      {889, "Encode XML/HTML-Syntax Characters (<>&\"' → &lt;...)"},
      {890, "Decode XML/HTML-Syntax Characters (&lt;... → <>&\"')"},
      {895, "Remove double Underscores"},
      {896, "Characters from <X> to <Y>"},
      {897, "Save List"},
      {899, "Copy List to Clipboard"},
      {911, "Track Number Only (\"7\" instead of \"7/20\")"},
      {916, "Note: Use \"Combinations > Width\" if you want to list the width of images and videos in the same column."},
      {932, "Total Number of Words of all Text Files "},
      {934, "More format specific options can be found in the menu \"Settings\"."},
      {945, "The order of files and folders corresponds to the order in the file list.\r\n\r\nWith clicking a column header in the file list, you can sort the files and folders alphabetically within this column. Individual files and folders can also be moved with the mouse in the file list."},
      {948, "Please select at least one column for the export from the section \"Colums\"."},
      {963, "Freeze Column Headings"},
      {1068, "This tool by Velmora Works can be used to create and save a list of files and/or folders in different formats."},
      {1069, "Files and folders can be dragged onto the tool from an arbitrary folder or you can use the buttons \"Add Files\" or \"Search Folder\". On the right, you can determine whether files and/or folders should be added, which columns should be included and which export format should be used for your list. When you are done, you can click on \"Save List\" in order to save the list as file."},
  };
  // The id goes into the failure message so a mismatch names its row. EXPECT rather than ASSERT
  // keeps checking the remaining rows after one fails.
  for (const TextRow &r : rows) EXPECT_EQ(TextTable[r.id], r.text) << "id " << r.id;
}

TEST(EnglishTexts, FixedAndDerivedTexts) {
  LoadEnglish();
  // Ids 873 to 878 and 885/886 hold texts that stay the same in every language. Entries such as
  // 879, 881, 400, 507 and 1035 are built from other entries, so these rows check them as built
  // from the English sources.
  const TextRow rows[] = {
      {0, ""},
      {873, "Deutsch"},
      {874, "Ελληνικά"},
      {875, "English"},
      {876, "Español"},
      {877, "Français"},
      {878, "Русский"},
      {885, "URL-Encode (ab cd → ab%20cd)"},
      {886, "URL-Decode (ab%20cd → ab cd)"},
      {400, "Capitalize Words (Abc)"},
      {401, "First Letter Uppercase (Abc)"},
      {402, "All Letters Uppercase (ABC)"},
      {403, "All Letters Lowercase (abc)"},
      {404, "All Uppercase (ABC)"},
      {405, "All Lowercase (abc)"},
      {406, "Randomly Mixed (aBc)"},
      {470, "Digits (0-9)"},
      {471, "Uppercase Latin Letters (A-Z)"},
      {472, "Lowercase Latin Letters (a-z)"},
      {473, "Uppercase Latin Diacritics (ÄÁÅ...)"},
      {474, "Lowercase Latin Diacritics (äáå...)"},
      {475, "Uppercase Cyrillic Letters (А-Я)"},
      {476, "Lowercase Cyrillic Letters (а-я)"},
      {477, "Uppercase Greek Letters (Α-Ω)"},
      {478, "Lowercase Greek Letters (α-ω)"},
      {507, "Configure Columns..."},
      {879, "Deutsch (German)"},
      {880, "Ελληνικά (Greek)"},
      {881, "English"},
      {882, "Español (Spanish)"},
      {883, "Français (French)"},
      {884, "Русский (Russian)"},
      {1043, "HTML"},
      {1044, "CSV"},
      {1045, "FPS"},
      {1046, "MD5"},
      {1047, "CRC32"},
      {1048, "CRC32B"},
      {1049, "SHA1"},
      {1050, "SHA224"},
      {1051, "SHA256"},
      {1052, "SHA384"},
      {1053, "SHA512"},
      {1054, "BOM"},
      {964, "Export Text"},
      {965, "Export Print"},
      {966, "Export Image"},
      {967, "Export HTML"},
      {968, "Export CSV"},
      {969, "Export Spreadsheet"},
      {970, "Export as Text"},
      {971, "Export as Image"},
      {972, "Export as HTML"},
      {973, "Export as CSV"},
      {974, "Export as Spreadsheet"},
      {975, "Text File (TXT)"},
      {976, "Image (BMP)"},
      {977, "Image (PNG)"},
      {978, "Image (JPG)"},
      {979, "Comma Separated Values (CSV)"},
      {980, "Web Page (HTML)"},
      {981, "Excel Spreadsheet (XLSX)"},
      {982, "Open Document Spreadsheet (ODS)"},
      {983, "Data Interchange Format (DIF)"},
      {984, "Print"},
      {985, "Date - Modified"},
      {986, "Date - Created"},
      {987, "Date - Accessed"},
      {988, "Audio - Artist"},
      {989, "Audio - Title"},
      {990, "Audio - Album"},
      {991, "Audio - Track"},
      {992, "Audio - Disc Number"},
      {993, "Audio - Duration"},
      {994, "Audio - Year"},
      {995, "Audio - Genre"},
      {996, "Audio - Comment"},
      {997, "Audio - Sample Rate"},
      {998, "Audio - Bit Rate"},
      {999, "Audio - Channels"},
      {1000, "Video - Width"},
      {1001, "Video - Height"},
      {1002, "Video - Aspect Ratio"},
      {1003, "Video - Duration"},
      {1004, "Video - Bit Rate"},
      {1005, "Video - Frames per Second"},
      {1006, "Images - Width"},
      {1007, "Images - Height"},
      {1008, "Images - Aspect Ratio"},
      {1009, "Images - Color Depth"},
      {1010, "Images - Horizontal Resolution"},
      {1011, "Images - Vertical Resolution"},
      {1012, "Images - Image Count"},
      {1013, "Text - Encoding"},
      {1014, "Text - BOM"},
      {1015, "Text - Encoding + BOM"},
      {1016, "Text - Line Break"},
      {1017, "Text - Lines"},
      {1018, "Text - Characters"},
      {1019, "Text - Words"},
      {1020, "Document - Author"},
      {1021, "Document - Title"},
      {1022, "Document - Number of Pages"},
      {1023, "Files Direct"},
      {1024, "Folders Direct"},
      {1025, "File Count Direct"},
      {1026, "Folder Count Direct"},
      {1027, "Combinations - Width"},
      {1028, "Combinations - Height"},
      {1029, "Combinations - Aspect Ratio"},
      {1030, "Combinations - Duration"},
      {1031, "Attribute - Hidden"},
      {1032, "Attribute - Read Only"},
      {1033, "Attribute - Rating"},
      {1034, "Attribute - Link"},
      {1035, "yes"},
      {1036, "no"},
      {1037, "Maximum Length (Characters):"},
      {1038, "Folder Level:"},
      {1039, "Width (Images/Videos)"},
      {1040, "Height (Images/Videos)"},
      {1041, "Aspect Ratio (Images/Videos)"},
      {1042, "Duration (Audio/Videos)"},
      {1055, "Resolution - Dots per Inch (dpi)"},
      {1056, "Resolution - Image"},
      {1057, "Resolution - Dots per Centimeter (dpc)"},
      {1058, "Size - Inch (in)"},
      {1059, "Size - Centimeter (cm)"},
      {1060, "Check Sum - MD5"},
      {1061, "Check Sum - CRC32"},
      {1062, "Check Sum - CRC32B"},
      {1063, "Check Sum - SHA1"},
      {1064, "Check Sum - SHA224"},
      {1065, "Check Sum - SHA256"},
      {1066, "Check Sum - SHA384"},
      {1067, "Check Sum - SHA512"},
  };
  for (const TextRow &r : rows) EXPECT_EQ(TextTable[r.id], r.text) << "id " << r.id;
}

TEST(EnglishTexts, ExactlyTheTextlessIdsAreEmpty) {
  LoadEnglish();
  // ASSERT stops here if the length differs, because the loop below would otherwise check the
  // wrong range of ids. A length of 1115 means ids 0 to 1114.
  ASSERT_EQ(TextTable.Length(), 1115);
  for (int32_t id = 0; id < TextTable.Length(); ++id) {
    // Only id 0 and the block 816 to 872 may be empty. Any other id left without English text
    // fails, and so does text put into the empty block.
    const bool textless = id == 0 || (id >= 816 && id <= 872);
    EXPECT_EQ(TextTable[id].empty(), textless) << "id " << id;
  }
}

TEST(EnglishTexts, SpecialCharactersAndBlanks) {
  LoadEnglish();
  // CR LF pairs: two paragraph breaks and a line break before the address.
  const std::string &zip = TextTable[814];
  size_t pairs = 0;
  // Each search resumes two bytes after the hit, past the pair just found, so "\r\n\r\n" counts as
  // exactly 2.
  for (size_t p = zip.find("\r\n"); p != std::string::npos; p = zip.find("\r\n", p + 2)) ++pairs;
  // The text of 814 checked in the test below holds two "\r\n\r\n" breaks and one trailing "\r\n",
  // which gives 2 + 2 + 1 = 5.
  EXPECT_EQ(pairs, 5u);
  // The first LF must sit right after the first CR, so no lone LF comes before the first pair.
  EXPECT_EQ(zip.find('\n'), zip.find("\r\n") + 1);
  EXPECT_NE(TextTable[945].find(".\r\n\r\nWith"), std::string::npos);
  // Arrow U+2192 is three bytes, ä two.
  EXPECT_NE(TextTable[398].find("\xC3\xA4 \xE2\x86\x92 ae"), std::string::npos);
  // These texts must keep their final blank. The textless-ids test shows that none of these ids is
  // empty, so back() has a character to read.
  for (int32_t id : {150, 651, 681, 682, 763, 932}) EXPECT_EQ(TextTable[id].back(), ' ') << id;
}

TEST(EnglishTexts, OwnWordingAndLinks) {
  LoadEnglish();
  // Both constants are turned into std::string so they can be joined with +. The check ties the
  // site to the host under the https scheme.
  const std::string site(kPublisherSite);
  const std::string host(kPublisherHost);
  EXPECT_EQ(site, "https://" + host);
  // Builds the link markup the texts use, with the same URL as target and as visible text. For
  // "/contact" the result is "<a=" + site + "/contact>" + site + "/contact</a>".
  auto link = [&](const std::string &path) {
    return "<a=" + site + path + ">" + site + path + "</a>";
  };
  // For these two ids only presence is checked, not wording.
  EXPECT_FALSE(TextTable[788].empty());
  EXPECT_FALSE(TextTable[789].empty());
  EXPECT_TRUE(EndsWith(TextTable[808], "<p2>" + link("/contact")));
  // rfind starting at 0 can match only at offset 0, so this is a starts-with test. 809 must open
  // with a link to site + "/questions" whose visible text is the bare host, followed by a blank.
  EXPECT_EQ(TextTable[809].rfind("<a=" + site + "/questions>" + host + "</a> ", 0), 0u);
  // tail is a std::string so that head + tail uses std::string's operator+ to join the literal
  // with a link built at run time.
  struct Row {
    int32_t id;
    const char *head;
    std::string tail;
  };
  // 814 ends in the bare URL after a CR LF, not in link markup, while the others end in link(...).
  const Row rows[] = {
      {811,
       "We are constantly endeavored to offer you the best software possible. Therefore, our "
       "applications are frequently updated and extended. If you should have noticed an error in the "
       "software or want to suggest any improvement or suggestion, you can always do that on the "
       "following website:<p2>",
       link("/support")},
      {813,
       "Under circumstances, maybe a custom-made software solution is most suitable for your "
       "individual needs and can solve your individual tasks in the best manner. This need not be "
       "expensive, but you can save a lot of work and time. Such a solution can be both an individual "
       "adaptation of an existing software as well as the programming of a new application for "
       "Windows, macOS, Linux or the Web. For further information and some examples, visit the "
       "following website:<p2>",
       link("/individual-software")},
      {814,
       "Apparently, the program file is still located in the ZIP archive. This may cause that not "
       "all program functions can be executed correctly.\r\n\r\nPlease unzip the program from the ZIP "
       "folder and start the unpacked program again afterwards.\r\n\r\nYou can find more information "
       "about that on:\r\n",
       site + "/questions/program-in-zip-archive"},
      {1070, "For a detailed explanation of all functions in detail, go to ",
       link("/ombrix/help") + "."},
  };
  for (const Row &r : rows) EXPECT_EQ(TextTable[r.id], r.head + r.tail) << "id " << r.id;
}

// The recipes read the loaded language's entries: a language's word for a
// language name, its "Yes" and "No", and untranslated pieces in English.
TEST(DerivedTexts, FollowTheEntriesTheyRead) {
  LoadEnglish();
  // Each Set replaces a source entry that the derived recipes read. The values stand in for
  // another language's words while the rest of the table stays English.
  TextTable.Set(445, "Deutsch");   // German word for German: own name alone
  TextTable.Set(444, "Englisch");
  TextTable.Set(446, "Française"); // differs from the fixed "Français"
  TextTable.Set(183, "Sí");
  TextTable.Set(184, "NEIN");
  TextTable.Set(388, "Wörter");
  // Both builders must run after the Sets. Together they recompute every entry checked below.
  BuildDerivedTexts();
  BuildDerivedProgramTexts(ProgramTextBase);
  // Traces: 445 "Deutsch" equals the fixed own name, so 879 is the name alone. 444 "Englisch"
  // differs from "English", giving "English (Englisch)". 447 still reads "Spanish". 388 "Wörter"
  // becomes the word before " (Abc)". 183 and 184 come out lowercased. 507's source was not set.
  const TextRow rows[] = {
      {879, "Deutsch"},
      {881, "English (Englisch)"},
      {883, "Français (Française)"},
      {882, "Español (Spanish)"},
      {400, "Wörter (Abc)"},
      {507, "Configure Columns..."},
      {1035, "sí"},
      {1036, "nein"},
  };
  for (const TextRow &r : rows) EXPECT_EQ(TextTable[r.id], r.text) << "id " << r.id;
  // Composed afresh: building again does not grow the texts.
  BuildDerivedTexts();
  BuildDerivedProgramTexts(ProgramTextBase);
  // If a builder appended to its own earlier output, 400 would have grown. Equality shows it is
  // composed again from 388.
  EXPECT_EQ(TextTable[400], "Wörter (Abc)");
  EXPECT_EQ(TextTable[1035], "sí");
}

TEST(DerivedTexts, ProgramTextsUseTheGivenBase) {
  // Program writers write relative to the base and read sources at absolute ids.
  LoadEnglish();
  // Widens the table so that writes at 1000 plus offsets such as 146 land inside it; the writers
  // ignore ids at or beyond the length.
  TextTable.SetLength(1200);
  SetFixedProgramTexts(1000);
  BuildDerivedProgramTexts(1000);
  // SetFixedProgramTexts writes the fixed text at offset 146 from the given base, so it appears at
  // id 1146.
  EXPECT_EQ(TextTable[1000 + 146], "HTML");
  EXPECT_EQ(TextTable[1000 + 67], "Export Text");
  // The derived text is written at 1000 + 117, while its source "BOM" is read at absolute id 1054,
  // which this test never moved.
  EXPECT_EQ(TextTable[1000 + 117], "Text - BOM"); // reads 1054 of the real base
}

// A thread the system refused while there was room for it is told by its
// cause: the limit of the user's processes where one holds, else the
// system's refusal; the command that could not be done, or the reading
// that waits, is named after it. In German as well.
TEST(FailureTexts, ARefusedThreadIsToldByTheLimitOfProcesses) {
  // Language 0 gives English and 1 gives German. A limit of 0 stands for no process limit, which
  // selects the system's refusal as the cause.
  struct Row {
    int32_t language;
    uint64_t limit;
    const char *cause;
  } const rows[] = {
      {0, 7, "the processes of this user are limited to 7 (ulimit -u)"},
      {0, 0, "the system refuses new threads"},
      {1, 7, "die Prozesse dieses Benutzers sind auf 7 begrenzt (ulimit -u)"},
      {1, 0, "das System verweigert neue Threads"},
  };
  // Registered once; each LoadLanguage then replaces the table, so ThreadRefusalCause words its
  // result in the language just loaded.
  RegisterProgramTexts();
  for (const Row &r : rows) {
    LoadLanguage(r.language);
    EXPECT_EQ(ThreadRefusalCause(r.limit), r.cause) << r.language << " " << r.limit;
  }
  // Back to English before the checks below, which compare with English wording; later tests also
  // start from English.
  LoadLanguage(0);
  // The tests run as root, whom no limit holds.
  const std::string cause = ThreadRefusalCause();
  // With false the text reports that the command could not be done. With true it says the command
  // waits and adds a second line, after CR LF, saying it resumes once the system allows a new
  // thread.
  EXPECT_EQ(ThreadRefusedText("Open", false), "This could not be done, since " + cause + ": Open");
  EXPECT_EQ(ThreadRefusedText("Reading out Check Sums", true),
            "This waits, since " + cause + ": Reading out Check Sums\r\nIt goes on as soon as the system allows a "
            "new thread.");
}
