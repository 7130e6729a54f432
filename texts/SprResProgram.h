#pragma once
// The program's own texts, ids ProgramTextBase (897) to 1114. They are loaded
// through LanguageLoadedProc after the common texts of the same language.
#include <cstdint>

namespace ombrix {

// Sets LanguageLoadedProc to LoadProgramTexts. The start-up code calls it
// once, before the first LoadLanguage.
void RegisterProgramTexts();

// Grows TextTable to 1115 entries and fills the program texts of a language;
// English stands in for every id the language lacks, and for every value
// that is no language. Expects the common texts of that language in place.
void LoadProgramTexts(int32_t languageId);

// The steps of LoadProgramTexts, in its order. Each writes the text of
// ordinal n at base + n; base is always ProgramTextBase.
void SetFixedProgramTexts(int32_t base);
void LoadProgramTextsEN(int32_t base);
void LoadProgramTextsDE(int32_t base);
void LoadProgramTextsDA(int32_t base);
void LoadProgramTextsPTBR(int32_t base);
void LoadProgramTextsES(int32_t base);
void LoadProgramTextsZHSIMP(int32_t base);
void LoadProgramTextsFR(int32_t base);
void LoadProgramTextsRU(int32_t base);
void LoadProgramTextsNL(int32_t base);
void LoadProgramTextsIT(int32_t base);
void LoadProgramTextsJA(int32_t base);
void LoadProgramTextsPL(int32_t base);
void LoadProgramTextsAR(int32_t base);
void BuildDerivedProgramTexts(int32_t base);

} // namespace ombrix
