// Checks every language's compiled-in translation tables against the English
// ones: which ids a table sets, and that each text keeps the form the code
// that shows it relies on (placeholders, links, paragraph marks, line breaks).
//
// A language whose table is still empty is skipped by the "sets exactly its
// ids" check (its texts are simply English until someone adds them); every
// other check runs over whatever a table holds. As soon as a table holds one
// text, it must hold exactly its language's ids.
#include "base/OBLUnicode.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextData.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace ombrix;

namespace {

struct LanguageTables {
  const char *code;
  TTextPairs common;
  TTextPairs program;
  int32_t commonCount;       // distinct common ids the table sets
  int32_t programCount;      // program ids the table sets
  const char *commonEnglish; // common ids left to English, as ranges
  const char *programEnglish; // program ids left to English, as ranges
};

// Ids that stay English, per language, as "a-b, c" lists.
constexpr const char *kLeftDA =
    "13, 17-23, 32, 43, 47, 49-50, 52, 54-55, 57-60, 64, 66-67, 69-76, 81-82, 86-87, 92, 94-100, "
    "108-111, 114, 119, 124-147, 150, 153, 155, 181, 187-189, 191, 193, 196, 198-200, 205, 209-210, "
    "227-228, 234, 236-238, 240, 246-248, 250-254, 263-264, 267-276, 278-282, 286, 289-298, 301-312, "
    "315-316, 324, 326, 328, 331-332, 338-339, 342-343, 350, 354, 361, 379-380, 385, 407-411, 414-420, "
    "422-424, 434-451, 468-469, 483, 488-491, 506, 508, 518-525, 534-535, 549, 553-554, 575, 577, 607, "
    "612, 615-616, 620-628, 631, 643, 647-651, 657-658, 661-664, 666-691, 700, 703-707, 711-714, "
    "734-735, 746-747, 764, 799, 801, 804-806, 887-896";
constexpr const char *kLeftPTBRNL =
    "17-22, 43, 49-50, 57, 64, 66, 71-76, 81-82, 87, 94-98, 110-111, 114, 119, 128, 130-141, 143, 147, "
    "150, 155, 181, 191, 200, 210, 236-238, 246-248, 250-254, 278-279, 289, 296-298, 302-312, 316, 324, "
    "326, 328, 331, 342-343, 354, 407-411, 414-420, 422-424, 439-443, 449, 468, 489, 518, 520-521, 535, "
    "575, 577, 631, 650, 657-658, 664, 666, 668-691, 700, 746-747, 799, 801, 804-806, 887-896";
constexpr const char *kLeftES =
    "21, 43, 71, 114, 119, 289, 298, 331, 657-658, 672, 675, 677-683";
constexpr const char *kLeftZHSIMP =
    "17-22, 43, 49-50, 57, 64, 66, 71-76, 87, 95, 97-98, 110-111, 114, 128, 131-141, 143, 150, 155, 181, "
    "191, 200, 210, 236-238, 247-248, 250-252, 278-279, 289, 296-298, 302-312, 316, 331, 354, 414-420, "
    "439-443, 449, 489, 518, 520-521, 535, 575, 577, 631, 650, 657-658, 664, 668, 672, 675-683, 687-691, "
    "700, 795, 889-896";
constexpr const char *kLeftFR =
    "21, 43, 71, 114, 119, 267-268, 289, 298, 331, 657-658, 672, 675, 677-683";
constexpr const char *kLeftRU =
    "17-22, 43, 49-50, 57, 64, 66, 71-76, 87, 95, 97-98, 110-111, 114, 128, 131-141, 143, 150, 155, 181, "
    "191, 200, 210, 236-238, 247-248, 250-252, 278-279, 289, 296-298, 302-312, 316, 331, 354, 414-420, "
    "439-443, 449, 489, 518, 520-521, 535, 575, 577, 631, 650, 657-658, 664, 668, 672, 675, 677-683, "
    "687-691, 700, 889-896";
constexpr const char *kLeftIT =
    "17-22, 43, 49-50, 57-58, 64, 66, 71-76, 81-82, 86-87, 94-98, 110-111, 114, 119, 128, 130-141, 143, "
    "147, 150, 155, 181, 191, 200, 210, 236-238, 246-248, 250-254, 263-264, 278-279, 289-291, 294-298, "
    "302-312, 316, 324, 326, 328, 331-332, 342-343, 354, 361, 407-411, 414-420, 422-424, 439-443, 449, "
    "468, 489, 518-525, 535, 553-554, 575, 577, 607, 627, 631, 650, 657-658, 664, 666, 668-691, 700, "
    "703-707, 712, 744, 746-747, 799, 801, 804-806, 887-896";
constexpr const char *kLeftJA =
    "17-22, 43, 49-50, 57, 64, 66, 71-76, 81-82, 87, 94-98, 110-111, 114, 128, 131-141, 143, 147, 150, "
    "155, 181, 191, 200, 210, 236-238, 246-248, 250-254, 278-279, 289, 296-298, 302-312, 316, 324, 326, "
    "328, 331, 342-343, 354, 407-411, 414-420, 439-443, 449, 468, 489, 518, 520-521, 535, 575, 577, 631, "
    "650, 657-658, 664, 668, 672, 675-683, 687-691, 700, 795, 887-896";
constexpr const char *kLeftPL =
    "17-21, 43, 49-50, 57, 64, 66, 72-76, 87, 95, 97-98, 110-111, 114, 128, 131-141, 143, 150, 155, 181, "
    "191, 200, 210, 236-237, 247-248, 250-252, 278-279, 289, 296-298, 302-312, 331, 414-420, 439-443, "
    "449, 489, 518, 520-521, 535, 575, 577, 631, 650, 657-658, 664, 668, 672, 675, 677-683, 687-691, "
    "700, 891-896";
constexpr const char *kLeftAR =
    "17-21, 49-50, 66, 72-76, 87, 98, 110-111, 114, 131-141, 143, 150, 155, 181, 210, 247, 252, "
    "302-312, 414-420, 440-443, 449, 489, 520-521, 535, 575, 577, 631, 650, 668, 672, 675-683, "
    "687-691, 795";

constexpr const char *kProgramLeftShort =
    "905, 909, 914, 921-923, 925-933, 936-941, 963";

const LanguageTables kLanguages[] = {
    {"DE", CommonTextsDE, ProgramTextsDE, 807, 114, "289", ""},
    {"DA", CommonTextsDA, ProgramTextsDA, 508, 86, kLeftDA,
     "905, 909, 911, 914-919, 921-923, 925-933, 936-941, 963"},
    {"PTBR", CommonTextsPTBR, ProgramTextsPTBR, 644, 92, kLeftPTBRNL, kProgramLeftShort},
    {"ES", CommonTextsES, ProgramTextsES, 789, 113, kLeftES, "914"},
    {"ZHSIMP", CommonTextsZHSIMP, ProgramTextsZHSIMP, 685, 92, kLeftZHSIMP, kProgramLeftShort},
    {"FR", CommonTextsFR, ProgramTextsFR, 787, 113, kLeftFR, "914"},
    {"RU", CommonTextsRU, ProgramTextsRU, 687, 92, kLeftRU, kProgramLeftShort},
    {"NL", CommonTextsNL, ProgramTextsNL, 644, 92, kLeftPTBRNL, kProgramLeftShort},
    {"IT", CommonTextsIT, ProgramTextsIT, 618, 91, kLeftIT,
     "905, 909, 911, 914, 921-923, 925-933, 936-941, 963"},
    {"JA", CommonTextsJA, ProgramTextsJA, 664, 92, kLeftJA, kProgramLeftShort},
    {"PL", CommonTextsPL, ProgramTextsPL, 694, 92, kLeftPL, kProgramLeftShort},
    {"AR", CommonTextsAR, ProgramTextsAR, 724, 112, kLeftAR, "905, 963"},
};

std::set<int32_t> ParseRanges(const char *list) {
  std::set<int32_t> ids;
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    int32_t first = 0, last = 0;
    const size_t dash = item.find('-');
    first = std::stoi(item.substr(0, dash));
    last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
    for (int32_t id = first; id <= last; ++id) ids.insert(id);
  }
  return ids;
}

bool IsFixedOrDerived(int32_t id) {
  return id == 0 || (id >= 400 && id <= 406) || (id >= 470 && id <= 478) || id == 507 ||
         (id >= 873 && id <= 886) || (id >= 964 && id <= 1067);
}

// English text by absolute id, common and program.
std::map<int32_t, std::string_view> EnglishTexts() {
  std::map<int32_t, std::string_view> english;
  for (const TTextPair &p : CommonTextsEN) english[p.key] = p.text;
  for (const TTextPair &p : ProgramTextsEN) english[ProgramTextBase + p.key] = p.text;
  return english;
}

int Count(std::string_view text, std::string_view what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The marks that code finds by their exact spelling: placeholders filled by
// the program, the tab keyword, link and paragraph mark-up, CR LF pairs.
constexpr std::string_view kMarks[] = {
    "<X>", "<Y>", "<E>", "<C>", "<C1>", "<C2>", "<F>", "<N>", "<EXT>", "%tab%",
    "<a=", "</a>", "<p2>", "\r\n",
};

// Control characters other than the CR LF pairs, and the directional marks
// that would fight the right-to-left mode of the controls.
std::string BadCharacter(std::string_view text) {
  if (!IsValidUTF8(text)) return "invalid UTF-8";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return "control character " + std::to_string(c);
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = 0;
    const int32_t cp = UTF8DecodeAt(text, pos, length);
    pos += length > 0 ? length : 1;
    if (cp < 0) return "undecodable";
    if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
        (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) {
      return "control code point " + std::to_string(cp);
    }
  }
  return "";
}

// Checks one text against its English text; returns the faults found.
std::vector<std::string> FormFaults(std::string_view text, std::string_view english) {
  std::vector<std::string> faults;
  if (text.empty()) faults.push_back("empty text");
  for (std::string_view mark : kMarks) {
    const int want = Count(english, mark), got = Count(text, mark);
    if (want != got) {
      faults.push_back("\"" + std::string(mark == "\r\n" ? "CR LF" : mark) + "\" " + std::to_string(got) +
                       " times instead of " + std::to_string(want));
    }
  }
  // Every link opens with "<a=target>" and is closed after its label.
  for (size_t at = text.find("<a="); at != std::string_view::npos; at = text.find("<a=", at + 3)) {
    const size_t close = text.find('>', at);
    const size_t end = text.find("</a>", at);
    if (close == std::string_view::npos || end == std::string_view::npos || close + 1 >= end ||
        close == at + 3) {
      faults.push_back("malformed link");
    }
  }
  const std::string bad = BadCharacter(text);
  if (!bad.empty()) faults.push_back(bad);
  return faults;
}

// Absolute ids of a table with how often each stands in it.
std::map<int32_t, int> IdCounts(TTextPairs pairs, int32_t offset) {
  std::map<int32_t, int> counts;
  for (const TTextPair &p : pairs) ++counts[offset + p.key];
  return counts;
}

} // namespace

// The data above must describe each language consistently: the ids left to
// English plus the ids set are exactly the English ids.
TEST(TranslationTables, LanguageDataIsConsistent) {
  const auto english = EnglishTexts();
  int32_t englishCommon = 0, englishProgram = 0;
  for (const auto &[id, text] : english) (id < ProgramTextBase ? englishCommon : englishProgram)++;
  ASSERT_EQ(englishCommon, 808);
  ASSERT_EQ(englishProgram, 114);
  for (const LanguageTables &lang : kLanguages) {
    const auto commonLeft = ParseRanges(lang.commonEnglish);
    const auto programLeft = ParseRanges(lang.programEnglish);
    for (int32_t id : commonLeft) EXPECT_TRUE(english.count(id) && id < ProgramTextBase) << lang.code << " " << id;
    for (int32_t id : programLeft) EXPECT_TRUE(english.count(id) && id >= ProgramTextBase) << lang.code << " " << id;
    EXPECT_EQ(englishCommon - int32_t(commonLeft.size()), lang.commonCount) << lang.code;
    EXPECT_EQ(englishProgram - int32_t(programLeft.size()), lang.programCount) << lang.code;
  }
}

// Every table sets exactly its language's ids; an emptied table fails.
TEST(TranslationTables, EachTableSetsExactlyItsIds) {
  const auto english = EnglishTexts();
  for (const LanguageTables &lang : kLanguages) {
    struct Part {
      const char *name;
      TTextPairs pairs;
      int32_t offset;
      const char *left;
      bool common;
    };
    const Part parts[] = {
        {"common", lang.common, 0, lang.commonEnglish, true},
        {"program", lang.program, ProgramTextBase, lang.programEnglish, false},
    };
    for (const Part &part : parts) {
      const auto counts = IdCounts(part.pairs, part.offset);
      std::set<int32_t> want;
      const auto left = ParseRanges(part.left);
      for (const auto &[id, text] : english) {
        if ((id < ProgramTextBase) == part.common && !left.count(id)) want.insert(id);
      }
      std::set<int32_t> got;
      for (const auto &[id, n] : counts) got.insert(id);
      for (int32_t id : want) EXPECT_TRUE(got.count(id)) << lang.code << " " << part.name << " lacks " << id;
      for (int32_t id : got) EXPECT_TRUE(want.count(id)) << lang.code << " " << part.name << " sets " << id;
    }
  }
}

TEST(TranslationTables, NoFixedDerivedOrForeignIdAndNoRepeats) {
  const auto english = EnglishTexts();
  for (const LanguageTables &lang : kLanguages) {
    for (const auto &[id, n] : IdCounts(lang.common, 0)) {
      EXPECT_TRUE(id >= 1 && id < ProgramTextBase) << lang.code << " " << id;
      EXPECT_FALSE(IsFixedOrDerived(id)) << lang.code << " " << id;
      EXPECT_TRUE(english.count(id)) << lang.code << " " << id;
      // Danish alone sets 232 twice; the later text wins.
      const bool danishSize = std::string_view(lang.code) == "DA" && id == 232;
      EXPECT_EQ(n, danishSize ? 2 : 1) << lang.code << " " << id;
    }
    for (const auto &[id, n] : IdCounts(lang.program, ProgramTextBase)) {
      EXPECT_TRUE(id >= ProgramTextBase && id < TextTableLength) << lang.code << " " << id;
      EXPECT_FALSE(IsFixedOrDerived(id)) << lang.code << " " << id;
      EXPECT_TRUE(english.count(id)) << lang.code << " " << id;
      EXPECT_EQ(n, 1) << lang.code << " " << id;
    }
  }
}

TEST(TranslationTables, DanishSizeEndsAsAbbreviation) {
  std::vector<std::string_view> sizes;
  for (const TTextPair &p : CommonTextsDA) {
    if (p.key == 232) sizes.push_back(p.text);
  }
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], "Størrelse");
  EXPECT_EQ(sizes[1], "Str.");
}

// Every text keeps the marks of its English text, each as often.
TEST(TranslationTables, TextsKeepTheFormOfTheirEnglishText) {
  const auto english = EnglishTexts();
  for (const LanguageTables &lang : kLanguages) {
    for (auto [pairs, offset] : {std::pair{lang.common, 0}, std::pair{lang.program, ProgramTextBase}}) {
      for (const TTextPair &p : pairs) {
        const auto it = english.find(offset + p.key);
        if (it == english.end()) continue; // reported by the id check
        for (const std::string &fault : FormFaults(p.text, it->second)) {
          ADD_FAILURE() << lang.code << " " << offset + p.key << ": " << fault;
        }
      }
    }
  }
}

// The checker itself finds the faults it is there for.
TEST(TranslationTables, FormCheckCatchesFaults) {
  struct Row {
    std::string_view text, english;
    bool ok;
  };
  const Row rows[] = {
      {"Datei <X> fehlt", "File <X> missing", true},
      {"<X> Datei fehlt", "File <X> missing", true}, // order is free
      {"Datei <x> fehlt", "File <X> missing", false}, // exact spelling
      {"Datei fehlt", "File <X> missing", false},
      {"<X> und <X>", "<X> and <Y>", false},
      {"<C1> <C2>", "<C1> <C2>", true},
      {"<C> <C>", "<C1> <C2>", false},
      {"<E>", "<EXT>", false},
      {"%TAB%", "%tab%", false},
      {"", "Text", false},
      {"a\r\nb", "a\r\nb", true},
      {"a\nb", "a\r\nb", false},
      {"a\r\nb", "a b", false},
      {"a\tb", "a b", false},
      {"a\u200Fb", "a b", false},
      {"a\xC2\x85" "b", "a b", false},
      {"x<p2><a=http://h/x>h/x</a>", "y<p2><a=http://h/y>h/y</a>", true},
      {"x <a=http://h/x>h/x", "y<a=http://h/y>h/y</a>", false},
      {"x<a=>h</a>", "y<a=http://h/y>h/y</a>", false},
      {"x <a=http://h/x>h/x</a>", "y<p2><a=http://h/y>h/y</a>", false},
      {"\xFF", "x", false},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(FormFaults(r.text, r.english).empty(), r.ok) << r.text;
  }
}
