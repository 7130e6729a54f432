#pragma once
// Compiler and backtracking matcher shared by the 8-bit engine (TRegExprA) and
// the UTF-16 engine (TRegExprW). One character is one unit of CharT: a byte for
// char, a UTF-16 code unit for char16_t.
//
// The matcher keeps its choice points on an explicit heap stack and counts its
// steps, so hostile patterns or long inputs can neither overflow the C++ stack
// nor run without end: a search that hits either bound fails and reports
// kRegExprErrStepBudget or kRegExprErrBacktrackLimit. The step budget grows with
// the input and is shared by Exec and the ExecNext calls that follow it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ombrix {

// Codes of our own, beside those the engines share (all >= 1000 give "Unknown Error").
constexpr int kRegExprErrStepBudget = 1016;     // the search took too many steps
constexpr int kRegExprErrBacktrackLimit = 1017; // too many open choice points

// Modifier bits (index 1..6 of SetModifier is bit index-1).
constexpr uint32_t kRegExprModI = 1, kRegExprModR = 2, kRegExprModS = 4, kRegExprModG = 8,
                   kRegExprModM = 16, kRegExprModX = 32;

// The message of an error code, English or (language 1) German, as UTF-8.
std::string RegExprMessageUTF8(int code, int language);

template <typename CharT>
class TRegExprBase {
public:
  using TString = std::basic_string<CharT>;
  using TUnit = std::make_unsigned_t<CharT>;
  using TInvertCaseFunc = CharT (*)(CharT);

  static constexpr int kSubExpCount = 15; // index 0 is the whole match
  static constexpr bool kWide = sizeof(CharT) == 2;

  virtual ~TRegExprBase() = default;
  TRegExprBase(const TRegExprBase &) = delete;
  TRegExprBase &operator=(const TRegExprBase &) = delete;

  void SetExpression(const TString &expression);
  bool Compile();
  bool Exec(const TString &input);
  // Takes the text over instead of copying it (the caller's string is left
  // empty); otherwise the same as Exec of a copy.
  bool Exec(TString &&input);
  bool ExecNext();
  int32_t GetMatchPos(int n) const;
  int32_t GetMatchLen(int n) const;
  void SetModifier(int index, bool on);
  void SetLinePairedSeparator(const TString &separator);
  TString Substitute(const TString &templ);

  virtual void Error(int code) = 0;
  virtual TString ErrorMsg(int code) const = 0;

  int32_t Language = 0;
  std::string ErrorText;
  int32_t ErrorPosition = 0;
  bool OK = true;

  TString SpaceCharacters;
  TString WordCharacters;
  TString LineSeparators;
  TInvertCaseFunc InvertCase = nullptr;

protected:
  TRegExprBase();
  bool GetModifierBit(int index);
  // Number of pattern units consumed, while compiling; 0 otherwise.
  int32_t CompilePosition() const;
  // For tests of the compiler and the search hints.
  const std::vector<TUnit> &ProgramUnits() const { return program_; }
  uint64_t LastSearchSteps() const { return steps_; }

private:
  struct TFrame {
    int32_t kind, node, pos, depth;
    uint32_t undoMark;
    int32_t a, b, c, step;
  };
  struct TUndo {
    int32_t slot, old;
  };

  // compiling
  bool CompileProgram();
  int ParseReg(bool paren, int &flags);
  int ParseBranch(int &flags);
  int ParsePiece(int &flags);
  int ParseAtom(int &flags);
  int ParseClass(int &flags);
  int EmitByteSet(const std::vector<uint64_t> &set, bool negated);
  bool UnQuoteChar(uint32_t &value);
  bool ParseModifiers(size_t from, size_t to, uint32_t &mods) const;
  int EmitNode(int op);
  void EmitUnit(uint32_t c);
  void EmitInt(int32_t v);
  void InsertOperator(int op, int at, int size);
  void Tail(int p, int val);
  void OpTail(int p, int val);
  void WriteInt(size_t at, int32_t v);
  int32_t ReadInt(size_t at) const;
  int NextNode(int p) const;
  TUnit PatAt(size_t i) const { return i < pattern_.size() ? pattern_[i] : TUnit(0); }
  void BuildHints();
  void FirstCharWalk(int node, int depth);
  void AddFirst(uint32_t c) { firstSet_[c >> 6] |= uint64_t(1) << (c & 63); }
  void AddAllFirst();
  bool IsProgramUsable();

  // matching
  bool StartInput();
  // Finds the first zero of the input once: until then inputLen_ is only an
  // upper bound and zeroFreeTo_ says how far the input is known to hold none.
  void EnsureInputEnd();
  bool SearchLiteral(int32_t startIndex);
  const TUnit *InputData() const { return reinterpret_cast<const TUnit *>(input_.c_str()); }
  bool Search(int32_t startIndex);
  bool MatchAt(int32_t start);
  bool MatchClassUnit(int node, TUnit ch) const;
  bool FirstConsumed(int node, uint64_t (&bits)[4]) const;
  bool IsPossessive(int node, int operand, int next);
  int32_t CountRepeat(int node, int32_t max);
  bool InList(const TUnit *list, TUnit ch) const;
  bool IsWordAt(int32_t i) const;
  bool IsLineSep(TUnit ch) const;
  bool IsSpace(TUnit ch) const;
  void PrepareSets();
  void SetSlot(int slot, int32_t v);
  void ClearSubMatches();
  bool PushFrame(const TFrame &f);

  // pattern, program and modifiers
  std::vector<TUnit> pattern_;  // zero-terminated copy; empty when none
  bool hasPattern_ = false;
  std::vector<TUnit> program_;
  bool compiled_ = false;
  uint32_t modifiers_ = 0, compModifiers_ = 0, progModifiers_ = 0;
  bool pairedSet_ = true;
  TUnit pairHead_ = 13, pairTail_ = 10;

  // compiler state
  bool compiling_ = false;
  bool sizing_ = false;
  size_t parse_ = 0;
  size_t emit_ = 0;
  size_t progSize_ = 0;
  int groupCount_ = 1;

  // hints
  uint32_t firstChar_ = 0;
  bool anchored_ = false;
  int32_t mustAt_ = -1, mustLen_ = 0;
  std::vector<uint64_t> firstSet_; // 8-bit engine only
  int hintVisits_ = 0;
  int topFlags_ = 0;

  // input and match state
  TString input_; // own copy; the string keeps a zero after it
  bool hasInput_ = false;
  int32_t inputLen_ = 0;  // up to the first zero once endKnown_, else the whole copy
  int32_t zeroFreeTo_ = 0;
  bool endKnown_ = false;
  // A pattern that is one plain literal (no case folding): searched without
  // the matcher and without finding the input's end first.
  int32_t literalAt_ = -1, literalLen_ = 0;
  int32_t start_[kSubExpCount], end_[kSubExpCount];

  // matcher state: slots 0..14 group starts, 15..29 group ends, 30..40 loop counters,
  // 41..51 where the current pass through each counted loop's body began
  int32_t slots_[52];
  bool groupsTouched_ = true;
  std::vector<int8_t> possessive_; // per node: -1 unknown, 0 no, 1 yes
  int32_t depth_ = 0, pos_ = 0;
  std::vector<TFrame> frames_;
  std::vector<TUndo> undo_;
  uint64_t steps_ = 0, stepBudget_ = 0;
  bool aborted_ = false;

  // character sets rebuilt when their texts change
  std::vector<uint64_t> wordBits_, spaceBits_, lineBits_;
  TString wordCache_, spaceCache_, lineCache_;
  bool setsBuilt_ = false;
};

extern template class TRegExprBase<char>;
extern template class TRegExprBase<char16_t>;

} // namespace ombrix
