#pragma once
// The program-wide text table and the loading of a language's common texts.
// Everything here belongs to the user-interface thread: the table is written
// by a load and read by the controls on that thread only, without a lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ombrix {

// Ids 0 to 896 are the common texts, 897 to 1114 the program's own texts;
// the program text with ordinal n has id ProgramTextBase + n.
constexpr int32_t ProgramTextBase = 897;
constexpr int32_t ProgramTextCount = 218;
constexpr int32_t TextTableLength = ProgramTextBase + ProgramTextCount; // 1115

// Texts by text id. Empty until the first load; 1115 entries after a
// complete load, of which 0 and 816 to 872 are empty.
class TTextTable {
public:
  // The text of an id; the empty text for an id outside the table, so that a
  // stray id or a read before the first load shows nothing instead of
  // reading past the end.
  const std::string &operator[](int32_t id) const;
  int32_t Length() const { return int32_t(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }

  // Writers, for the loaders of this folder only. SetLength keeps the
  // entries below the new length and adds empty ones; Set writes only ids
  // below the current length.
  void SetLength(int32_t length);
  void Set(int32_t id, std::string_view text);
  void Clear();

private:
  void CheckThread() const;

  std::vector<std::string> entries_;
  // The thread of the first write; unset while the table is empty.
  std::optional<std::thread::id> owner_;
};

extern TTextTable TextTable;

// Called at the end of every LoadLanguage with the same language id; set by
// RegisterProgramTexts (SprResProgram.h) at start-up, null before.
using TLanguageLoadedProc = void (*)(int32_t languageId);
extern TLanguageLoadedProc LanguageLoadedProc;

// Makes TextTable hold the texts of a language. Any integer is accepted: a
// language without texts of its own (Serbian, 11) and any value that is no
// language give the English texts. Then calls LanguageLoadedProc.
void LoadLanguage(int32_t languageId);

// The steps of a load, in the order LoadLanguage calls them.
void SetFixedTexts();
void LoadTextsEN();
void LoadTextsDE();
void LoadTextsDA();
void LoadTextsPTBR();
void LoadTextsES();
void LoadTextsZHSIMP();
void LoadTextsFR();
void LoadTextsRU();
void LoadTextsNL();
void LoadTextsIT();
void LoadTextsJA();
void LoadTextsPL();
void LoadTextsAR();
void BuildDerivedTexts();

} // namespace ombrix
