#include "texts/SprResGlobal.h"

#include "texts/SprTextData.h"
#include "texts/SprTextIds.h"

#include <cassert>

namespace ombrix {

constinit TTextTable TextTable;
TLanguageLoadedProc LanguageLoadedProc = nullptr;

namespace {

const std::string kNoText;

// Writes a common table in its order; a later pair for the same id wins.
void ApplyCommonTexts(TTextPairs pairs) {
  for (const TTextPair &p : pairs) TextTable.Set(p.key, p.text);
}

using TLoader = void (*)();

// By language id; null where a language has no table of its own.
constexpr TLoader kCommonLoaders[] = {
    nullptr,        // 0 EN: the base, already loaded
    LoadTextsDE,    // 1
    LoadTextsDA,    // 2
    LoadTextsPTBR,  // 3
    LoadTextsES,    // 4
    LoadTextsZHSIMP, // 5
    LoadTextsFR,    // 6
    LoadTextsRU,    // 7
    LoadTextsNL,    // 8
    LoadTextsIT,    // 9
    LoadTextsJA,    // 10
    nullptr,        // 11 SR: English only
    LoadTextsPL,    // 12
    LoadTextsAR,    // 13
};

// The own name stands alone when the loaded language calls it by that name.
std::string LanguageNameCaption(int32_t ownNameId, int32_t localNameId) {
  const std::string &own = TextTable[ownNameId];
  const std::string &local = TextTable[localNameId];
  if (own == local) return own;
  return own + " (" + local + ")";
}

} // namespace

const std::string &TTextTable::operator[](int32_t id) const {
  CheckThread();
  if (id < 0 || id >= Length()) return kNoText;
  return entries_[size_t(id)];
}

void TTextTable::SetLength(int32_t length) {
  CheckThread();
  if (!owner_) owner_ = std::this_thread::get_id();
  entries_.resize(length > 0 ? size_t(length) : 0);
}

void TTextTable::Set(int32_t id, std::string_view text) {
  CheckThread();
  if (id < 0 || id >= Length()) return;
  entries_[size_t(id)].assign(text);
}

void TTextTable::Clear() {
  CheckThread();
  entries_.clear();
  entries_.shrink_to_fit();
  owner_.reset();
}

void TTextTable::CheckThread() const {
  // The table has no lock: only the thread that loaded it may touch it.
  assert(!owner_ || *owner_ == std::this_thread::get_id());
}

void SetFixedTexts() {
  TextTable.Set(0, "");
  TextTable.Set(txDeutsch, "Deutsch");
  TextTable.Set(txEllinika, "Ελληνικά");
  TextTable.Set(txEnglishOwnName, "English");
  TextTable.Set(txEspanol, "Español");
  TextTable.Set(txFrancais, "Français");
  TextTable.Set(txRusskiy, "Русский");
  TextTable.Set(txURLEncodeAbCdAb20cd, "URL-Encode (ab cd → ab%20cd)");
  TextTable.Set(txURLDecodeAb20cdAbCd, "URL-Decode (ab%20cd → ab cd)");
}

void LoadTextsEN() { ApplyCommonTexts(CommonTextsEN); }
void LoadTextsDE() { ApplyCommonTexts(CommonTextsDE); }
void LoadTextsDA() { ApplyCommonTexts(CommonTextsDA); }
void LoadTextsPTBR() { ApplyCommonTexts(CommonTextsPTBR); }
void LoadTextsES() { ApplyCommonTexts(CommonTextsES); }
void LoadTextsZHSIMP() { ApplyCommonTexts(CommonTextsZHSIMP); }
void LoadTextsFR() { ApplyCommonTexts(CommonTextsFR); }
void LoadTextsRU() { ApplyCommonTexts(CommonTextsRU); }
void LoadTextsNL() { ApplyCommonTexts(CommonTextsNL); }
void LoadTextsIT() { ApplyCommonTexts(CommonTextsIT); }
void LoadTextsJA() { ApplyCommonTexts(CommonTextsJA); }
void LoadTextsPL() { ApplyCommonTexts(CommonTextsPL); }
void LoadTextsAR() { ApplyCommonTexts(CommonTextsAR); }

void BuildDerivedTexts() {
  const TTextTable &t = TextTable;
  // Case conversions and character classes with an example.
  TextTable.Set(txCapitalizeWordsExample, t[txCapitalizeWords] + " (Abc)");
  TextTable.Set(txFirstLetterUppercaseExample, t[txFirstLetterUppercase] + " (Abc)");
  TextTable.Set(txAllLettersUppercaseExample, t[txAllLettersUppercase] + " (ABC)");
  TextTable.Set(txAllLettersLowercaseExample, t[txAllLettersLowercase] + " (abc)");
  TextTable.Set(txAllUppercaseExample, t[txAllUppercase] + " (ABC)");
  TextTable.Set(txAllLowercaseExample, t[txAllLowercase] + " (abc)");
  TextTable.Set(txRandomlyMixedExample, t[txRandomlyMixed] + " (aBc)");
  TextTable.Set(txDigitsExample, t[txDigits] + " (0-9)");
  TextTable.Set(txUppercaseLatinLettersExample, t[txUppercaseLatinLetters] + " (A-Z)");
  TextTable.Set(txLowercaseLatinLettersExample, t[txLowercaseLatinLetters] + " (a-z)");
  TextTable.Set(txUppercaseLatinDiacriticsExample, t[txUppercaseLatinDiacritics] + " (ÄÁÅ...)");
  TextTable.Set(txLowercaseLatinDiacriticsExample, t[txLowercaseLatinDiacritics] + " (äáå...)");
  TextTable.Set(txUppercaseCyrillicLettersExample, t[txUppercaseCyrillicLetters] + " (А-Я)");
  TextTable.Set(txLowercaseCyrillicLettersExample, t[txLowercaseCyrillicLetters] + " (а-я)");
  TextTable.Set(txUppercaseGreekLettersExample, t[txUppercaseGreekLetters] + " (Α-Ω)");
  TextTable.Set(txLowercaseGreekLettersExample, t[txLowercaseGreekLetters] + " (α-ω)");
  TextTable.Set(txConfigureColumnsDots, t[txConfigureColumns] + "...");
  // Own names of German, Greek, English, Spanish, French, Russian.
  TextTable.Set(txDeutschGerman, LanguageNameCaption(txDeutsch, txGerman));
  TextTable.Set(txEllinikaGreek, LanguageNameCaption(txEllinika, txGreek));
  TextTable.Set(txEnglishCaption, LanguageNameCaption(txEnglishOwnName, txEnglish));
  TextTable.Set(txEspanolSpanish, LanguageNameCaption(txEspanol, txSpanish));
  TextTable.Set(txFrancaisFrench, LanguageNameCaption(txFrancais, txFrench));
  TextTable.Set(txRusskiyRussian, LanguageNameCaption(txRusskiy, txRussian));
}

void LoadLanguage(int32_t languageId) {
  // Entries from ProgramTextBase on are dropped; the common ones are all
  // rewritten below, so nothing of the previous language survives.
  TextTable.SetLength(ProgramTextBase);
  SetFixedTexts();
  LoadTextsEN();
  if (languageId >= 0 && languageId < int32_t(std::size(kCommonLoaders)) &&
      kCommonLoaders[languageId] != nullptr) {
    kCommonLoaders[languageId]();
  }
  BuildDerivedTexts();
  if (LanguageLoadedProc != nullptr) LanguageLoadedProc(languageId);
}

} // namespace ombrix
