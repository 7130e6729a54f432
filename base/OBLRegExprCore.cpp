#include "base/OBLRegExprCore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrix {

namespace {

enum : int {
  opEnd = 0, opInputStart = 1, opInputEnd = 2, opAnyChar = 3, opCharList = 4, opNotCharList = 5,
  opAlternative = 6, opBackLink = 7, opLiteral = 8, opEmpty = 9, opStar = 10, opPlus = 11,
  opDigit = 12, opNotDigit = 13, opWordChar = 14, opNotWordChar = 15, opSpaceChar = 16,
  opNotSpaceChar = 17, opRepeat = 18, opComment = 19, opLiteralCI = 20, opCharListCI = 21,
  opNotCharListCI = 22, opLoopStart = 23, opLoopEnd = 24, opOneOfThree = 25, opNoneOfThree = 26,
  opCharSet = 27, opBackRef = 28, opBackRefCI = 29, opStarLazy = 30, opPlusLazy = 31,
  opRepeatLazy = 32, opLoopEndLazy = 33, opLineStart = 34, opLineEnd = 35,
  opAnyButLineBreak = 36, opWordBoundary = 37, opNotWordBoundary = 38, opGroupOpen = 39,
  opGroupClose = 54
};

constexpr int kMagic = 216;
constexpr int kMaxGroups = 14;
constexpr int kMaxLoopDepth = 10;
constexpr int32_t kMaxBraces = 0x7FFFFFFE;
constexpr int kDummy = -2; // node handle while the first pass only counts
constexpr int kFail = -1;

// piece flags
constexpr int fHasWidth = 1, fSimple = 2, fSpStart = 4;

// Bounds that keep a search finite on hostile input.
constexpr size_t kMaxFrames = size_t(1) << 20;   // 36 MB of choice points
constexpr size_t kMaxUndo = size_t(1) << 21;     // 16 MB of undo records
constexpr uint64_t kBaseSteps = 20'000'000;      // plus kStepsPerUnit per input unit
constexpr uint64_t kStepsPerUnit = 32;
constexpr int kMaxHintVisits = 100'000;
constexpr size_t kMaxProgramUnits = size_t(1) << 28;

enum FrameKind : int32_t { kAlt, kRepGreedy, kRepLazy, kLoopExit, kLoopBody };

constexpr int kSlotStart = 0, kSlotEnd = 15, kSlotCounter = 30, kSlotIterStart = 41; // 52 slots in all

struct MsgRow {
  int code;
  const char *en;
  const char *de;
};
// Texts as the users of this engine have always seen them, typos included.
const MsgRow kMessages[] = {
    {0, "No Errors", "Keine Fehler"},
    {100, "Null Argument", "Null Argument"},
    {101, "Regular Expression Too Big", "Regulärer Ausdruck ist zu lang"},
    {102, "Too Many Brackets ()", "Zu viele Klammern"},
    {103, "Unmatched Bracket ()", "Fehlende Klammer ()"},
    {104, "Unmatched Bracket ()", "Fehlende Klammer ()"},
    {105, "Junk On End", "Fehlerhaftes Ende des regulären Ausdrucks"},
    {106, "*+ Operand Could Be Empty", "*+ Operant kann leer sein"},
    {107, "Nested *?+", "Verschachteltes *?+"},
    {108, "Bad Hex Digit", "Falsche HEX Zahl"},
    {109, "Invalid [] Range", "Invalide Menge []"},
    {110, "Trailing \\", "Abschließendes \\"},
    {111, "No Hex Code After \\x", "Kein HEX Code nach \\x"},
    {112, "Hex Code After \\x Too Big", "HEX Code nach \\x zu groß"},
    {113, "Unmatched []", "Fehlende Klammer []"},
    {114, "Internal Urp", "Internal Urp"},
    {115, "Meta Character ?+*{ without reference", "Metazeichen ?+*{ ohne Bezug"},
    {116, "Trailing \\", "Abschließendes \\"},
    {119, "RarseAtom Internal Disaster", "RarseAtom Internal Disaster"},
    {122, "Braces Argument Too Big", "Quantor {} zu groß"},
    {124, "Brace Min Param Greater then Max", "Min-Quantor größer als Max-Quantor"},
    {125, "Unclosed (?#Comment)", "Ungeschlossener (?#Kommentar)"},
    {127, "Urecognized Modifier", "Unbekannter Modifikator"},
    {128, "LinePairedSeparator must countain two different chars or no chars at all",
     "LinePairedSeparator muss zwei verschiedene oder kein Char enthalten"},
};

inline bool IsDigitU(uint32_t c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(uint32_t c) { return c == ' ' || c == 9 || c == 10 || c == 13; }
inline bool IsMeta(uint32_t c) {
  switch (c) {
  case '^': case '$': case '.': case '[': case '(': case ')': case '|': case '?': case '+':
  case '*': case '\\': case '{':
    return true;
  default:
    return false;
  }
}
inline bool IsQuant(uint32_t c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

inline bool TestBit(const std::vector<uint64_t> &bits, uint32_t c) {
  return (bits[c >> 6] >> (c & 63)) & 1;
}
inline void SetBit(std::vector<uint64_t> &bits, uint32_t c) { bits[c >> 6] |= uint64_t(1) << (c & 63); }

// Cyrillic letters in Windows-1251 and in UTF-16, for the "r" modifier.
constexpr uint32_t kRusLoLow8 = 0xE0, kRusLoHigh8 = 0xFF, kRusHiLow8 = 0xC0, kRusHiHigh8 = 0xDF,
                   kRusYoLo8 = 0xB8, kRusYoHi8 = 0xA8;
constexpr uint32_t kRusLoLowW = 0x430, kRusLoHighW = 0x44F, kRusHiLowW = 0x410, kRusHiHighW = 0x42F,
                   kRusYoLoW = 0x451, kRusYoHiW = 0x401;

} // namespace

std::string RegExprMessageUTF8(int code, int language) {
  for (const auto &row : kMessages)
    if (row.code == code) return language == 1 ? row.de : row.en;
  return language == 1 ? "Unbekannter Fehler" : "Unknown Error";
}

// ---------------------------------------------------------------------------
// settings and interface

template <typename CharT>
TRegExprBase<CharT>::TRegExprBase() {
  modifiers_ = kRegExprModR | kRegExprModS | kRegExprModG; // i off, m off, x off
  SpaceCharacters = TString{CharT(' '), CharT(9), CharT(10), CharT(13), CharT(12)};
  LineSeparators = TString{CharT(13), CharT(10)};
  firstSet_.assign(4, 0);
  ClearSubMatches();
}

template <typename CharT>
void TRegExprBase<CharT>::ClearSubMatches() {
  for (int i = 0; i < kSubExpCount; ++i) start_[i] = end_[i] = -1;
}

template <typename CharT>
int32_t TRegExprBase<CharT>::CompilePosition() const {
  return compiling_ ? int32_t(std::min(parse_, size_t(std::numeric_limits<int32_t>::max()))) : 0;
}

template <typename CharT>
void TRegExprBase<CharT>::SetExpression(const TString &expression) {
  // The engine sees the pattern only up to its first zero unit.
  TString text(expression.c_str());
  bool same = hasPattern_ && pattern_.size() == text.size() + 1 &&
              std::equal(text.begin(), text.end(), pattern_.begin(),
                         [](CharT a, TUnit b) { return TUnit(a) == b; });
  if (same && compiled_) return;
  compiled_ = false;
  pattern_.clear();
  hasPattern_ = false;
  program_.clear(); // also for the empty text: a later search reports the missing pattern
  if (!text.empty()) {
    for (CharT c : text) pattern_.push_back(TUnit(c));
    pattern_.push_back(0);
    hasPattern_ = true;
  }
}

template <typename CharT>
bool TRegExprBase<CharT>::Compile() {
  if (!hasPattern_) {
    Error(1003);
    return false;
  }
  return CompileProgram();
}

template <typename CharT>
bool TRegExprBase<CharT>::GetModifierBit(int index) {
  if (index < 1 || index > 6) {
    Error(1013);
    return false;
  }
  return (modifiers_ >> (index - 1)) & 1;
}

template <typename CharT>
void TRegExprBase<CharT>::SetModifier(int index, bool on) {
  if (index < 1 || index > 6) {
    Error(1013);
    return;
  }
  uint32_t mask = uint32_t(1) << (index - 1);
  if (on)
    modifiers_ |= mask;
  else
    modifiers_ &= ~mask;
}

template <typename CharT>
void TRegExprBase<CharT>::SetLinePairedSeparator(const TString &separator) {
  if (separator.size() == 2 && separator[0] != separator[1]) {
    if (!pairedSet_ || pairHead_ != TUnit(separator[0]) || pairTail_ != TUnit(separator[1])) {
      pairedSet_ = true;
      pairHead_ = TUnit(separator[0]);
      pairTail_ = TUnit(separator[1]);
      program_.clear();
      compiled_ = false;
    }
  } else if (separator.empty()) {
    if (pairedSet_) {
      pairedSet_ = false;
      pairHead_ = pairTail_ = 0;
      program_.clear();
      compiled_ = false;
    }
  } else {
    Error(128);
  }
}

template <typename CharT>
int32_t TRegExprBase<CharT>::GetMatchPos(int n) const {
  if (n < 0 || n >= kSubExpCount || !hasInput_ || start_[n] < 0 || end_[n] < 0) return -1;
  return start_[n] + 1;
}

template <typename CharT>
int32_t TRegExprBase<CharT>::GetMatchLen(int n) const {
  if (n < 0 || n >= kSubExpCount || !hasInput_ || start_[n] < 0 || end_[n] < 0) return -1;
  return end_[n] - start_[n];
}

namespace {

// Positions are 32-bit: a longer text is seen up to this length.
constexpr size_t kMaxInputLen = size_t(std::numeric_limits<int32_t>::max() - 2);

// Where the first zero unit of p[0..n) is, or n.
template <typename CharT>
size_t FirstZero(const CharT *p, size_t n) {
  if constexpr (sizeof(CharT) == 1) {
    const void *z = std::memchr(p, 0, n);
    return z ? size_t(static_cast<const CharT *>(z) - p) : n;
  } else {
    return size_t(std::find(p, p + n, CharT(0)) - p);
  }
}

} // namespace

template <typename CharT>
bool TRegExprBase<CharT>::Exec(const TString &input) {
  // The engine sees the text up to its first zero; that zero is looked for
  // only when a search needs the end (a plain literal search never does).
  input_.assign(input.data(), std::min(input.size(), kMaxInputLen));
  return StartInput();
}

template <typename CharT>
bool TRegExprBase<CharT>::Exec(TString &&input) {
  input_ = std::move(input);
  input.clear();
  if (input_.size() > kMaxInputLen) input_.resize(kMaxInputLen);
  return StartInput();
}

template <typename CharT>
bool TRegExprBase<CharT>::StartInput() {
  ClearSubMatches();
  hasInput_ = true;
  inputLen_ = int32_t(input_.size());
  zeroFreeTo_ = 0;
  endKnown_ = false;
  // One budget for all searches over this input, so that a loop of ExecNext
  // (a replace over the whole text) stays bounded as well.
  steps_ = 0;
  stepBudget_ = kBaseSteps + kStepsPerUnit * uint64_t(inputLen_);
  return Search(0);
}

template <typename CharT>
[[gnu::noinline]] void TRegExprBase<CharT>::EnsureInputEnd() {
  if (endKnown_) return;
  const size_t from = size_t(zeroFreeTo_);
  inputLen_ = int32_t(from + FirstZero(input_.data() + from, input_.size() - from));
  zeroFreeTo_ = inputLen_;
  endKnown_ = true;
}

template <typename CharT>
bool TRegExprBase<CharT>::ExecNext() {
  if (start_[0] < 0 || end_[0] < 0) {
    Error(1007);
    return false;
  }
  int32_t next = end_[0];
  if (start_[0] == end_[0]) ++next;
  return Search(next);
}

template <typename CharT>
typename TRegExprBase<CharT>::TString TRegExprBase<CharT>::Substitute(const TString &templ) {
  if (!IsProgramUsable()) return TString();
  if (!hasInput_) {
    Error(1005);
    return TString();
  }
  if (templ.empty()) return TString();
  const size_t n = templ.size();
  // Two passes: the first measures, the second writes.
  TString result;
  for (int pass = 0; pass < 2; ++pass) {
    size_t length = 0;
    auto put = [&](const CharT *p, size_t len) {
      if (pass == 1) result.append(p, len);
      length += len;
    };
    size_t i = 0;
    while (i < n) {
      CharT c = templ[i];
      if (c == CharT('$') && i + 1 < n) {
        size_t j = i + 1;
        bool brace = templ[j] == CharT('{');
        if (brace) ++j;
        int64_t number = -1;
        bool ok = true;
        if (j < n && templ[j] == CharT('&')) {
          number = 0;
          ++j;
        } else {
          size_t d = j;
          int64_t v = 0;
          while (j < n && IsDigitU(uint32_t(TUnit(templ[j])))) {
            if (v < 1000) v = v * 10 + (TUnit(templ[j]) - '0');
            ++j;
          }
          if (j == d && !brace) ok = false; // "$" followed by nothing usable
          number = v;
        }
        if (ok && brace) {
          if (j < n && templ[j] == CharT('}'))
            ++j;
          else
            ok = false;
        }
        if (!ok) {
          put(&templ[i], 1);
          ++i;
          continue;
        }
        if (number >= 0 && number < kSubExpCount && start_[number] >= 0 && end_[number] >= 0 &&
            end_[number] > start_[number]) {
          const TUnit *src = InputData() + start_[number];
          size_t len = size_t(end_[number] - start_[number]);
          if (pass == 1)
            for (size_t k = 0; k < len; ++k) result.push_back(CharT(src[k]));
          length += len;
        }
        i = j;
      } else if (c == CharT('\\') && i + 1 < n) {
        put(&templ[i + 1], 1);
        i += 2;
      } else {
        put(&templ[i], 1);
        ++i;
      }
    }
    if (pass == 0) result.reserve(length);
  }
  return result;
}

// ---------------------------------------------------------------------------
// program layout

template <typename CharT>
void TRegExprBase<CharT>::WriteInt(size_t at, int32_t v) {
  std::memcpy(program_.data() + at, &v, 4);
}

template <typename CharT>
int32_t TRegExprBase<CharT>::ReadInt(size_t at) const {
  int32_t v;
  std::memcpy(&v, program_.data() + at, 4);
  return v;
}

namespace {
template <typename CharT> constexpr int kIntUnits = 4 / int(sizeof(CharT));
template <typename CharT> constexpr int kHdr = 1 + kIntUnits<CharT>;
} // namespace

template <typename CharT>
int TRegExprBase<CharT>::NextNode(int p) const {
  if (p < 0 || size_t(p) + kHdr<CharT> > program_.size()) return -1;
  int32_t off = ReadInt(size_t(p) + 1);
  if (off == 0) return -1;
  int64_t target = int64_t(p) + off;
  if (target < 0 || size_t(target) >= program_.size()) return -1;
  return int(target);
}

template <typename CharT>
int TRegExprBase<CharT>::EmitNode(int op) {
  if (sizing_) {
    progSize_ += kHdr<CharT>;
    return kDummy;
  }
  if (emit_ + kHdr<CharT> > program_.size()) program_.resize(emit_ + kHdr<CharT>);
  int at = int(emit_);
  program_[emit_] = TUnit(op);
  WriteInt(emit_ + 1, 0);
  emit_ += kHdr<CharT>;
  return at;
}

template <typename CharT>
void TRegExprBase<CharT>::EmitUnit(uint32_t c) {
  if (sizing_) {
    ++progSize_;
    return;
  }
  if (emit_ + 1 > program_.size()) program_.resize(emit_ + 1);
  program_[emit_++] = TUnit(c);
}

template <typename CharT>
void TRegExprBase<CharT>::EmitInt(int32_t v) {
  if (sizing_) {
    progSize_ += kIntUnits<CharT>;
    return;
  }
  if (emit_ + kIntUnits<CharT> > program_.size()) program_.resize(emit_ + kIntUnits<CharT>);
  WriteInt(emit_, v);
  emit_ += kIntUnits<CharT>;
}

template <typename CharT>
void TRegExprBase<CharT>::InsertOperator(int op, int at, int size) {
  if (sizing_ || at < 0) {
    progSize_ += size_t(size);
    return;
  }
  program_.resize(std::max(program_.size(), emit_ + size_t(size)));
  std::memmove(program_.data() + at + size, program_.data() + at, (emit_ - size_t(at)) * sizeof(TUnit));
  emit_ += size_t(size);
  std::fill(program_.begin() + at, program_.begin() + at + size, TUnit(0));
  program_[size_t(at)] = TUnit(op);
}

template <typename CharT>
void TRegExprBase<CharT>::Tail(int p, int val) {
  if (sizing_ || p < 0 || val < 0) return;
  int scan = p;
  for (size_t guard = 0; guard <= program_.size(); ++guard) {
    int32_t off = ReadInt(size_t(scan) + 1);
    if (off == 0) break;
    scan += off;
  }
  WriteInt(size_t(scan) + 1, val - scan);
}

template <typename CharT>
void TRegExprBase<CharT>::OpTail(int p, int val) {
  if (sizing_ || p < 0 || program_[size_t(p)] != opAlternative) return;
  Tail(p + kHdr<CharT>, val);
}

// ---------------------------------------------------------------------------
// compiling

template <typename CharT>
bool TRegExprBase<CharT>::CompileProgram() {
  compiled_ = false;
  program_.clear();
  if (!hasPattern_) {
    Error(100);
    return false;
  }
  compiling_ = true;
  compModifiers_ = progModifiers_ = modifiers_;
  bool ok = true;
  // pass 1: count
  sizing_ = true;
  parse_ = 0;
  progSize_ = 0;
  groupCount_ = 1;
  EmitUnit(kMagic);
  int flags = 0;
  if (ParseReg(false, flags) == kFail) ok = false;
  if (ok && progSize_ > kMaxProgramUnits) {
    // node offsets are 32-bit
    Error(101);
    ok = false;
  }
  if (ok) {
    // pass 2: write
    program_.assign(progSize_, 0);
    compModifiers_ = modifiers_;
    sizing_ = false;
    parse_ = 0;
    emit_ = 0;
    groupCount_ = 1;
    EmitUnit(kMagic);
    if (ParseReg(false, flags) == kFail) ok = false;
    topFlags_ = flags;
  }
  possessive_.clear();
  if (ok) {
    program_.resize(emit_);
    BuildHints();
  }
  compiling_ = false;
  sizing_ = false;
  if (!ok) program_.clear();
  compiled_ = ok;
  return ok;
}

template <typename CharT>
int TRegExprBase<CharT>::ParseReg(bool paren, int &flags) {
  uint32_t savedMods = compModifiers_;
  flags = fHasWidth;
  int ret = kFail, groupNo = 0;
  if (paren) {
    if (groupCount_ > kMaxGroups) {
      Error(102);
      return kFail;
    }
    groupNo = groupCount_++;
    ret = EmitNode(opGroupOpen + groupNo);
  }
  int branchFlags = 0;
  int br = ParseBranch(branchFlags);
  if (br == kFail) return kFail;
  if (ret != kFail)
    Tail(ret, br);
  else
    ret = br;
  if (!(branchFlags & fHasWidth)) flags &= ~fHasWidth;
  flags |= branchFlags & fSpStart;
  while (PatAt(parse_) == '|') {
    ++parse_;
    br = ParseBranch(branchFlags);
    if (br == kFail) return kFail;
    Tail(ret, br);
    if (!(branchFlags & fHasWidth)) flags &= ~fHasWidth;
    flags |= branchFlags & fSpStart;
  }
  int ender = EmitNode(paren ? opGroupClose + groupNo : opEnd);
  Tail(ret, ender);
  if (!sizing_) {
    for (int b = ret, guard = 0; b >= 0 && guard < int(program_.size()); b = NextNode(b), ++guard)
      OpTail(b, ender);
  }
  if (paren) {
    if (PatAt(parse_) != ')') {
      Error(103);
      return kFail;
    }
    ++parse_;
  } else if (PatAt(parse_) != 0) {
    Error(PatAt(parse_) == ')' ? 104 : 105);
    return kFail;
  }
  compModifiers_ = savedMods;
  return ret;
}

template <typename CharT>
int TRegExprBase<CharT>::ParseBranch(int &flags) {
  flags = 0;
  int ret = EmitNode(opAlternative);
  int chain = kFail;
  bool any = false;
  while (true) {
    TUnit c = PatAt(parse_);
    if (c == 0 || c == '|' || c == ')') break;
    int pieceFlags = 0;
    int latest = ParsePiece(pieceFlags);
    if (latest == kFail) return kFail;
    flags |= pieceFlags & fHasWidth;
    if (!any)
      flags |= pieceFlags & fSpStart;
    else
      Tail(chain, latest);
    chain = latest;
    any = true;
  }
  if (!any) EmitNode(opEmpty);
  return ret;
}

template <typename CharT>
int TRegExprBase<CharT>::ParsePiece(int &flags) {
  int atomFlags = 0;
  int ret = ParseAtom(atomFlags);
  if (ret == kFail) return kFail;
  flags = atomFlags;
  TUnit op = PatAt(parse_);
  if (!IsQuant(op)) return ret;
  if (op == '{') {
    // a "{" without the brace syntax is no quantifier but the start of a literal run
    size_t at = parse_ + 1, digits = 0;
    while (IsDigitU(PatAt(at))) ++at, ++digits;
    bool brace = digits > 0 && PatAt(at) == '}';
    if (digits > 0 && PatAt(at) == ',') {
      ++at;
      while (IsDigitU(PatAt(at))) ++at;
      brace = PatAt(at) == '}';
    }
    if (!brace) return ret;
  }
  if (!(atomFlags & fHasWidth) && op != '?') {
    Error(106);
    return ret;
  }
  const int hdr = kHdr<CharT>, intU = kIntUnits<CharT>;
  auto lazyFor = [&](size_t at) {
    return PatAt(at) == '?' || !(compModifiers_ & kRegExprModG);
  };
  auto emitLoop = [&](int32_t mn, int32_t mx, bool lazy) {
    InsertOperator(opLoopStart, ret, hdr);
    int loop = EmitNode(lazy ? opLoopEndLazy : opLoopEnd);
    if (!sizing_) {
      int32_t off = (ret + hdr) - loop;
      EmitInt(mn);
      EmitInt(mx);
      EmitInt(off);
    } else {
      progSize_ += size_t(3 * intU);
    }
    Tail(ret, loop);
    if (!sizing_) Tail(ret + hdr, loop);
  };
  auto emitBraces = [&](int32_t mn, int32_t mx, bool lazy) {
    InsertOperator(lazy ? opRepeatLazy : opRepeat, ret, hdr + 2 * intU);
    if (!sizing_) {
      WriteInt(size_t(ret) + hdr, mn);
      WriteInt(size_t(ret) + hdr + intU, mx);
    }
  };
  bool lazyMark = PatAt(parse_ + 1) == '?';
  bool lazy = lazyFor(parse_ + 1);
  switch (op) {
  case '*':
    flags = fSpStart;
    if (!(atomFlags & fSimple)) {
      if (lazy) {
        emitLoop(0, kMaxBraces, true);
      } else {
        InsertOperator(opAlternative, ret, hdr);
        OpTail(ret, EmitNode(opBackLink));
        OpTail(ret, ret);
        Tail(ret, EmitNode(opAlternative));
        Tail(ret, EmitNode(opEmpty));
      }
    } else {
      InsertOperator(lazy ? opStarLazy : opStar, ret, hdr);
    }
    if (lazyMark) ++parse_;
    break;
  case '+':
    flags = fSpStart | fHasWidth;
    if (!(atomFlags & fSimple)) {
      if (lazy) {
        emitLoop(1, kMaxBraces, true);
      } else {
        int next = EmitNode(opAlternative);
        Tail(ret, next);
        Tail(EmitNode(opBackLink), ret);
        Tail(next, EmitNode(opAlternative));
        Tail(ret, EmitNode(opEmpty));
      }
    } else {
      InsertOperator(lazy ? opPlusLazy : opPlus, ret, hdr);
    }
    if (lazyMark) ++parse_;
    break;
  case '?':
    flags = 0;
    if (lazy) {
      if (!(atomFlags & fSimple))
        emitLoop(0, 1, true);
      else
        emitBraces(0, 1, true);
    } else {
      InsertOperator(opAlternative, ret, hdr);
      Tail(ret, EmitNode(opAlternative));
      int next = EmitNode(opEmpty);
      Tail(ret, next);
      OpTail(ret, next);
    }
    if (lazyMark) ++parse_;
    break;
  case '{': {
    size_t saved = parse_;
    ++parse_;
    size_t p = parse_;
    while (IsDigitU(PatAt(parse_))) ++parse_;
    if ((PatAt(parse_) != '}' && PatAt(parse_) != ',') || p == parse_) {
      parse_ = saved;
      return ret;
    }
    auto parseNum = [&](size_t from, size_t to) -> int32_t {
      if (to - from > 8) {
        Error(122);
        return 0;
      }
      int32_t v = 0;
      for (size_t k = from; k < to; ++k) v = v * 10 + int32_t(PatAt(k) - '0');
      return v;
    };
    int32_t mn = parseNum(p, parse_), mx;
    if (PatAt(parse_) == ',') {
      ++parse_;
      p = parse_;
      while (IsDigitU(PatAt(parse_))) ++parse_;
      if (PatAt(parse_) != '}') {
        parse_ = saved;
        return ret;
      }
      mx = p == parse_ ? kMaxBraces : parseNum(p, parse_);
    } else {
      mx = mn;
    }
    if (mn > mx) {
      Error(124);
      return ret; // the parse goes on at the "}"
    }
    flags = 0;
    if (mx > 0) flags = fHasWidth | fSpStart;
    lazyMark = PatAt(parse_ + 1) == '?';
    lazy = lazyFor(parse_ + 1);
    if (atomFlags & fSimple)
      emitBraces(mn, mx, lazy);
    else
      emitLoop(mn, mx, lazy);
    if (lazyMark) ++parse_;
    break;
  }
  default:
    break;
  }
  ++parse_;
  if (IsQuant(PatAt(parse_))) Error(107);
  return ret;
}

template <typename CharT>
bool TRegExprBase<CharT>::ParseModifiers(size_t from, size_t to, uint32_t &mods) const {
  bool on = true;
  for (size_t i = from; i < to; ++i) {
    TUnit c = PatAt(i);
    uint32_t mask;
    switch (c) {
    case '-': on = false; continue;
    case 'i': case 'I': mask = kRegExprModI; break;
    case 'r': case 'R': mask = kRegExprModR; break;
    case 's': case 'S': mask = kRegExprModS; break;
    case 'g': case 'G': mask = kRegExprModG; break;
    case 'm': case 'M': mask = kRegExprModM; break;
    case 'x': case 'X': mask = kRegExprModX; break;
    default: return false;
    }
    if (on)
      mods |= mask;
    else
      mods &= ~mask;
  }
  return true;
}

namespace {
inline int HexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}
} // namespace

// Reads the escape whose letter is at parse_; leaves parse_ on its last unit.
// False only for the errors that end the compilation (111).
template <typename CharT>
bool TRegExprBase<CharT>::UnQuoteChar(uint32_t &value) {
  TUnit c = PatAt(parse_);
  switch (c) {
  case 't': value = 9; return true;
  case 'n': value = 10; return true;
  case 'r': value = 13; return true;
  case 'f': value = 12; return true;
  case 'a': value = 7; return true;
  case 'e': value = 27; return true;
  case 'x': break;
  default: value = c; return true;
  }
  constexpr int shift = int(sizeof(CharT)) * 8 - 4;
  auto hexDig = [&](uint32_t ch) -> uint32_t {
    int v = HexValue(ch);
    if (v < 0) {
      Error(108);
      return 0;
    }
    return uint32_t(v);
  };
  uint32_t result = 0;
  value = 0;
  ++parse_;
  if (PatAt(parse_) == 0) {
    Error(111);
    return false;
  }
  if (PatAt(parse_) == '{') {
    while (true) {
      ++parse_;
      TUnit d = PatAt(parse_);
      if (d == 0) {
        Error(111);
        return false;
      }
      if (d == '}') break;
      if ((result >> shift) & 0xF) {
        Error(112);
        value = result;
        return true;
      }
      result = ((result << 4) | hexDig(d)) & ((uint32_t(1) << (8 * sizeof(CharT))) - 1);
    }
  } else {
    result = hexDig(PatAt(parse_));
    ++parse_;
    if (PatAt(parse_) == 0) {
      Error(111);
      return false;
    }
    result = ((result << 4) | hexDig(PatAt(parse_))) & ((uint32_t(1) << (8 * sizeof(CharT))) - 1);
  }
  value = result;
  return true;
}

template <typename CharT>
int TRegExprBase<CharT>::ParseClass(int &flags) {
  // parse_ is just after "["
  const bool ci = compModifiers_ & kRegExprModI;
  bool negated = false;
  if (PatAt(parse_) == '^') {
    negated = true;
    ++parse_;
  }
  int ret = kFail;
  std::vector<uint64_t> set; // 8-bit: collected members
  if constexpr (kWide) {
    ret = EmitNode(ci ? (negated ? opNotCharListCI : opCharListCI) : (negated ? opNotCharList : opCharList));
  } else {
    set.assign(4, 0);
  }
  auto add = [&](uint32_t c) {
    if constexpr (kWide) {
      EmitUnit(c);
    } else {
      c &= 0xFF;
      SetBit(set, c);
      if (ci && InvertCase) SetBit(set, uint32_t(TUnit(InvertCase(CharT(c)))));
    }
  };
  auto addStr = [&](const TString &s) {
    for (CharT ch : s) add(uint32_t(TUnit(ch)));
  };
  bool canBeRange = false;
  uint32_t rangeBeg = 0;
  if (PatAt(parse_) == ']') {
    add(']');
    rangeBeg = ']';
    canBeRange = true;
    ++parse_;
  }
  const bool modR = compModifiers_ & kRegExprModR;
  while (PatAt(parse_) != 0 && PatAt(parse_) != ']') {
    if (PatAt(parse_) == '-' && PatAt(parse_ + 1) != 0 && PatAt(parse_ + 1) != ']' && canBeRange) {
      ++parse_;
      uint32_t rangeEnd = PatAt(parse_);
      if (rangeEnd == '\\') {
        uint32_t nx = PatAt(parse_ + 1);
        if (nx < 256 && (nx == 'd' || nx == 'D' || nx == 's' || nx == 'S' || nx == 'w' || nx == 'W')) {
          add('-');
          canBeRange = false;
          continue; // the escape is the next item
        }
        ++parse_;
        if (!UnQuoteChar(rangeEnd)) return kFail;
      }
      const uint32_t loLow = kWide ? kRusLoLowW : kRusLoLow8, loHigh = kWide ? kRusLoHighW : kRusLoHigh8,
                     hiLow = kWide ? kRusHiLowW : kRusHiLow8, hiHigh = kWide ? kRusHiHighW : kRusHiHigh8;
      auto addRusLo = [&] {
        if constexpr (kWide) {
          for (uint32_t ch = 0x430; ch <= 0x435; ++ch) add(ch);
          add(kRusYoLoW);
          for (uint32_t ch = 0x436; ch <= 0x44F; ++ch) add(ch);
        } else {
          for (uint32_t ch = kRusLoLow8; ch <= kRusLoHigh8; ++ch) add(ch);
          add(kRusYoLo8);
        }
      };
      auto addRusHi = [&] {
        if constexpr (kWide) {
          for (uint32_t ch = 0x410; ch <= 0x415; ++ch) add(ch);
          add(kRusYoHiW);
          for (uint32_t ch = 0x416; ch <= 0x42F; ++ch) add(ch);
        } else {
          for (uint32_t ch = kRusHiLow8; ch <= kRusHiHigh8; ++ch) add(ch);
          add(kRusYoHi8);
        }
      };
      if (modR && rangeBeg == loLow && rangeEnd == loHigh) {
        addRusLo();
      } else if (modR && rangeBeg == hiLow && rangeEnd == hiHigh) {
        addRusHi();
      } else if (modR && rangeBeg == loLow && rangeEnd == hiHigh) {
        addRusLo();
        addRusHi();
      } else {
        if (rangeBeg > rangeEnd) {
          Error(109);
          return kFail;
        }
        add(rangeEnd);
        for (uint32_t ch = rangeBeg + 1; ch < rangeEnd; ++ch) add(ch);
      }
      canBeRange = false;
      ++parse_;
    } else {
      if (PatAt(parse_) == '\\') {
        ++parse_;
        TUnit e = PatAt(parse_);
        if (e == 0) {
          Error(110);
          return kFail;
        }
        if (e == 'd') {
          for (uint32_t ch = '0'; ch <= '9'; ++ch) add(ch);
          canBeRange = false;
        } else if (e == 'w') {
          addStr(WordCharacters);
          canBeRange = false;
        } else if (e == 's') {
          addStr(SpaceCharacters);
          canBeRange = false;
        } else {
          uint32_t v;
          if (!UnQuoteChar(v)) return kFail;
          add(v);
          rangeBeg = v;
          canBeRange = true;
        }
      } else {
        add(PatAt(parse_));
        rangeBeg = PatAt(parse_);
        canBeRange = true;
      }
      ++parse_;
    }
  }
  if constexpr (kWide) EmitUnit(0);
  if (PatAt(parse_) != ']') {
    Error(113);
    return kFail;
  }
  ++parse_;
  if constexpr (!kWide) ret = EmitByteSet(set, negated);
  flags |= fHasWidth | fSimple;
  return ret;
}

// An 8-bit set of up to three members becomes a one-of-three node (the
// largest member fills the unused places), a larger one a 256-bit map.
template <typename CharT>
int TRegExprBase<CharT>::EmitByteSet(const std::vector<uint64_t> &set, bool negated) {
  int count = 0;
  uint32_t members[3] = {0, 0, 0};
  for (uint32_t c = 0; c < 256; ++c)
    if (TestBit(set, c)) {
      if (count < 3) members[count] = c;
      ++count;
    }
  if (count <= 3) {
    const int ret = EmitNode(negated ? opNoneOfThree : opOneOfThree);
    uint32_t largest = count > 0 ? members[count - 1] : 0;
    for (int k = 0; k < 3; ++k) EmitUnit(k < count ? members[k] : largest);
    return ret;
  }
  const int ret = EmitNode(opCharSet);
  for (int byte = 0; byte < 32; ++byte) {
    uint32_t v = uint32_t(set[byte / 8] >> ((byte % 8) * 8)) & 0xFF;
    EmitUnit(negated ? (~v & 0xFF) : v);
  }
  return ret;
}

template <typename CharT>
int TRegExprBase<CharT>::ParseAtom(int &flags) {
  flags = 0;
  int ret = kFail;
  const uint32_t c = PatAt(parse_);
  ++parse_;
  switch (c) {
  case '^':
    ret = EmitNode((!(compModifiers_ & kRegExprModM) || (LineSeparators.empty() && !pairedSet_))
                       ? opInputStart
                       : opLineStart);
    break;
  case '$':
    ret = EmitNode((!(compModifiers_ & kRegExprModM) || (LineSeparators.empty() && !pairedSet_))
                       ? opInputEnd
                       : opLineEnd);
    break;
  case '.':
    if (compModifiers_ & kRegExprModS) {
      ret = EmitNode(opAnyChar);
      flags |= fHasWidth | fSimple;
    } else {
      ret = EmitNode(opAnyButLineBreak);
      flags |= fHasWidth;
    }
    break;
  case '[':
    ret = ParseClass(flags);
    break;
  case '(':
    if (PatAt(parse_) == '?') {
      if (PatAt(parse_ + 1) == '#') {
        parse_ += 2;
        while (PatAt(parse_) != 0 && PatAt(parse_) != ')') ++parse_;
        if (PatAt(parse_) != ')') {
          Error(125);
          return kFail;
        }
        ++parse_;
        ret = EmitNode(opComment);
      } else {
        ++parse_;
        size_t begin = parse_;
        while (PatAt(parse_) != 0 && PatAt(parse_) != ')') ++parse_;
        uint32_t mods = compModifiers_;
        if (PatAt(parse_) != ')' || !ParseModifiers(begin, parse_, mods)) {
          Error(127);
          return kFail;
        }
        compModifiers_ = mods;
        ++parse_;
        ret = EmitNode(opComment);
      }
    } else {
      int groupFlags = 0;
      ret = ParseReg(true, groupFlags);
      if (ret == kFail) return kFail;
      flags |= groupFlags & (fHasWidth | fSpStart);
    }
    break;
  case 0:
  case '|':
  case ')':
    Error(114);
    return kFail;
  case '?':
  case '+':
  case '*':
    Error(115);
    return kFail;
  case '\\': {
    const uint32_t e = PatAt(parse_);
    if (e == 0) {
      Error(116);
      return kFail;
    }
    switch (e) {
    case 'd':
      ret = EmitNode(opDigit);
      flags |= fHasWidth | fSimple;
      break;
    case 'D':
      ret = EmitNode(opNotDigit);
      flags |= fHasWidth | fSimple;
      break;
    case 's': case 'S': case 'w': case 'W': {
      const bool negated = e == 'S' || e == 'W';
      const bool word = e == 'w' || e == 'W';
      if constexpr (kWide) {
        ret = EmitNode(word ? (negated ? opNotWordChar : opWordChar) : (negated ? opNotSpaceChar : opSpaceChar));
      } else {
        std::vector<uint64_t> set(4, 0);
        for (CharT ch : (word ? WordCharacters : SpaceCharacters)) SetBit(set, uint32_t(TUnit(ch)));
        ret = EmitByteSet(set, negated);
      }
      flags |= fHasWidth | fSimple;
      break;
    }
    case 'b': ret = EmitNode(opWordBoundary); break;
    case 'B': ret = EmitNode(opNotWordBoundary); break;
    case 'A': ret = EmitNode(opInputStart); break;
    case 'Z': ret = EmitNode(opInputEnd); break;
    default:
      if (e >= '1' && e <= '9') {
        ret = EmitNode((compModifiers_ & kRegExprModI) ? opBackRefCI : opBackRef);
        EmitUnit(e - '0');
        flags |= fHasWidth | fSimple;
      } else {
        uint32_t v;
        if (!UnQuoteChar(v)) return kFail;
        ret = EmitNode((compModifiers_ & kRegExprModI) ? opLiteralCI : opLiteral);
        EmitUnit(v);
        EmitUnit(0);
        flags |= fHasWidth | fSimple;
      }
      break;
    }
    ++parse_;
    break;
  }
  default: {
    --parse_;
    const bool modX = compModifiers_ & kRegExprModX;
    if (modX && (c == '#' || IsBlank(c))) {
      if (c == '#') {
        while (PatAt(parse_) != 0 && PatAt(parse_) != 13 && PatAt(parse_) != 10) ++parse_;
        while (PatAt(parse_) == 13 || PatAt(parse_) == 10) ++parse_;
      } else {
        while (IsBlank(PatAt(parse_))) ++parse_;
      }
      ret = EmitNode(opComment);
      break;
    }
    size_t len = 0;
    while (PatAt(parse_ + len) != 0 && !IsMeta(PatAt(parse_ + len))) ++len;
    if (len == 0) {
      if (PatAt(parse_) != '{') {
        Error(119);
        return kFail;
      }
      len = 1;
      while (PatAt(parse_ + len) != 0 && !IsMeta(PatAt(parse_ + len))) ++len;
    }
    if (len > 1 && IsQuant(PatAt(parse_ + len))) --len;
    flags |= fHasWidth;
    if (len == 1) flags |= fSimple;
    ret = EmitNode((compModifiers_ & kRegExprModI) ? opLiteralCI : opLiteral);
    while (len > 0 && (!modX || PatAt(parse_) != '#')) {
      if (!modX || !IsBlank(PatAt(parse_))) EmitUnit(PatAt(parse_));
      ++parse_;
      --len;
    }
    EmitUnit(0);
    break;
  }
  }
  return ret;
}

// ---------------------------------------------------------------------------
// hints

template <typename CharT>
void TRegExprBase<CharT>::AddAllFirst() {
  std::fill(firstSet_.begin(), firstSet_.end(), ~uint64_t(0));
}

template <typename CharT>
void TRegExprBase<CharT>::FirstCharWalk(int node, int depth) {
  const int hdr = kHdr<CharT>, intU = kIntUnits<CharT>;
  // A walk that grows too large only widens the set, which never changes a result.
  while (true) {
    if (++hintVisits_ > kMaxHintVisits || depth > 200 || node < 0) {
      AddAllFirst();
      return;
    }
    const int op = program_[size_t(node)];
    const size_t opnd = size_t(node) + hdr;
    switch (op) {
    case opEnd:
      AddAllFirst();
      return;
    case opInputStart: case opLineStart: case opBackLink: case opEmpty: case opComment:
    case opWordBoundary: case opNotWordBoundary:
      node = NextNode(node);
      continue;
    case opInputEnd:
      AddFirst(0);
      if (progModifiers_ & kRegExprModM)
        for (CharT ch : LineSeparators) AddFirst(uint32_t(TUnit(ch)) & 0xFF);
      return;
    case opLineEnd:
      // the separators may change before the search: any character may be a line end
      AddAllFirst();
      return;
    case opAnyChar: case opAnyButLineBreak: case opBackRef: case opBackRefCI:
      AddAllFirst();
      return;
    case opAlternative: {
      int next = NextNode(node);
      if (next >= 0 && program_[size_t(next)] == opAlternative) {
        for (int alt = node; alt >= 0 && program_[size_t(alt)] == opAlternative; alt = NextNode(alt))
          FirstCharWalk(alt + hdr, depth + 1);
        return;
      }
      node = node + hdr;
      continue;
    }
    case opLiteral:
      AddFirst(program_[opnd]);
      return;
    case opLiteralCI:
      AddFirst(program_[opnd]);
      if (InvertCase) AddFirst(uint32_t(TUnit(InvertCase(CharT(program_[opnd])))) & 0xFF);
      return;
    case opDigit:
      for (uint32_t c = '0'; c <= '9'; ++c) AddFirst(c);
      return;
    case opNotDigit:
      for (uint32_t c = 0; c < 256; ++c)
        if (!IsDigitU(c)) AddFirst(c);
      return;
    case opOneOfThree:
      for (int k = 0; k < 3; ++k) AddFirst(program_[opnd + k]);
      return;
    case opNoneOfThree:
      for (uint32_t c = 0; c < 256; ++c)
        if (c != program_[opnd] && c != program_[opnd + 1] && c != program_[opnd + 2]) AddFirst(c);
      return;
    case opCharSet:
      for (uint32_t c = 0; c < 256; ++c)
        if ((program_[opnd + c / 8] >> (c % 8)) & 1) AddFirst(c);
      return;
    case opStar: case opStarLazy:
      FirstCharWalk(int(opnd), depth + 1);
      node = NextNode(node);
      continue;
    case opPlus: case opPlusLazy:
      FirstCharWalk(int(opnd), depth + 1);
      return;
    case opRepeat: case opRepeatLazy: {
      int32_t mn = ReadInt(opnd);
      FirstCharWalk(int(opnd + 2 * intU), depth + 1);
      if (mn > 0) return;
      node = NextNode(node);
      continue;
    }
    case opLoopStart:
      FirstCharWalk(NextNode(node), depth + 1);
      return;
    case opLoopEnd: case opLoopEndLazy: {
      int32_t mn = ReadInt(opnd);
      int32_t back = ReadInt(opnd + 2 * intU);
      FirstCharWalk(node + back, depth + 1);
      if (mn != 0) return;
      FirstCharWalk(NextNode(node), depth + 1);
      return;
    }
    default:
      if (op >= opGroupOpen + 1 && op <= opGroupClose + kMaxGroups && op != opGroupClose) {
        FirstCharWalk(NextNode(node), depth + 1);
        return;
      }
      Error(1001);
      AddAllFirst();
      return;
    }
  }
}

template <typename CharT>
void TRegExprBase<CharT>::BuildHints() {
  const int hdr = kHdr<CharT>;
  firstChar_ = 0;
  anchored_ = false;
  mustAt_ = -1;
  mustLen_ = 0;
  literalAt_ = -1;
  literalLen_ = 0;
  std::fill(firstSet_.begin(), firstSet_.end(), 0);
  int first = 1; // the top-level opAlternative after the magic unit
  if constexpr (!kWide) {
    hintVisits_ = 0;
    FirstCharWalk(first, 0);
  }
  int next = NextNode(first);
  if (next < 0 || program_[size_t(next)] != opEnd) return;
  int scan = first + hdr;
  if (program_[size_t(scan)] == opLiteral) {
    firstChar_ = program_[size_t(scan) + hdr];
    const int after = NextNode(scan);
    if constexpr (!kWide) {
      if (after >= 0 && program_[size_t(after)] == opEnd) {
        size_t len = 0;
        while (size_t(scan) + hdr + len < program_.size() && program_[size_t(scan) + hdr + len] != 0) ++len;
        if (len > 0) {
          literalAt_ = scan + hdr;
          literalLen_ = int32_t(len);
        }
      }
    }
  }
  else if (program_[size_t(scan)] == opInputStart)
    anchored_ = true;
  int32_t bestAt = -1, bestLen = 0;
  if (!(topFlags_ & fSpStart)) return;
  for (int guard = 0; scan >= 0 && guard < int(program_.size()); ++guard) {
    if (program_[size_t(scan)] == opLiteral) {
      int32_t len = 0;
      size_t at = size_t(scan) + hdr;
      while (at + size_t(len) < program_.size() && program_[at + size_t(len)] != 0) ++len;
      if (len >= bestLen) {
        bestAt = int32_t(at);
        bestLen = len;
      }
    }
    scan = NextNode(scan);
  }
  if (bestAt >= 0 && bestLen > 0) {
    mustAt_ = bestAt;
    mustLen_ = bestLen;
  }
}

// ---------------------------------------------------------------------------
// searching and matching

template <typename CharT>
bool TRegExprBase<CharT>::IsProgramUsable() {
  if (program_.empty() || !compiled_ || progModifiers_ != modifiers_) {
    if (!CompileProgram()) return false;
  }
  if (program_.empty() || program_[0] != kMagic) {
    Error(1004);
    return false;
  }
  return true;
}

template <typename CharT>
void TRegExprBase<CharT>::PrepareSets() {
  if (setsBuilt_ && wordCache_ == WordCharacters && spaceCache_ == SpaceCharacters &&
      lineCache_ == LineSeparators)
    return;
  const size_t words = kWide ? 1024 : 4;
  auto build = [&](std::vector<uint64_t> &bits, const TString &text) {
    bits.assign(words, 0);
    for (CharT c : text) SetBit(bits, uint32_t(TUnit(c)));
  };
  build(wordBits_, WordCharacters);
  build(spaceBits_, SpaceCharacters);
  build(lineBits_, LineSeparators);
  wordCache_ = WordCharacters;
  spaceCache_ = SpaceCharacters;
  lineCache_ = LineSeparators;
  setsBuilt_ = true;
}

template <typename CharT>
bool TRegExprBase<CharT>::IsWordAt(int32_t i) const {
  return i >= 0 && i < inputLen_ && TestBit(wordBits_, InputData()[i]);
}
template <typename CharT>
bool TRegExprBase<CharT>::IsLineSep(TUnit ch) const {
  return TestBit(lineBits_, ch);
}
template <typename CharT>
bool TRegExprBase<CharT>::IsSpace(TUnit ch) const {
  return TestBit(spaceBits_, ch);
}

template <typename CharT>
bool TRegExprBase<CharT>::InList(const TUnit *list, TUnit ch) const {
  for (; *list; ++list)
    if (*list == ch) return true;
  return false;
}

// One unit against a single-character node; the unit is never the input end.
template <typename CharT>
bool TRegExprBase<CharT>::MatchClassUnit(int node, TUnit ch) const {
  const TUnit *opnd = program_.data() + node + kHdr<CharT>;
  switch (program_[size_t(node)]) {
  case opDigit: return IsDigitU(ch);
  case opNotDigit: return !IsDigitU(ch);
  case opOneOfThree: return ch == opnd[0] || ch == opnd[1] || ch == opnd[2];
  case opNoneOfThree: return ch != opnd[0] && ch != opnd[1] && ch != opnd[2];
  case opCharSet: return ch < 256 && ((opnd[ch / 8] >> (ch % 8)) & 1);
  case opCharList: return InList(opnd, ch);
  case opNotCharList: return !InList(opnd, ch);
  case opCharListCI:
    return InList(opnd, ch) || (InvertCase && InList(opnd, TUnit(InvertCase(CharT(ch)))));
  case opNotCharListCI:
    return !(InList(opnd, ch) || (InvertCase && InList(opnd, TUnit(InvertCase(CharT(ch))))));
  case opWordChar: return TestBit(wordBits_, ch);
  case opNotWordChar: return !TestBit(wordBits_, ch);
  case opSpaceChar: return IsSpace(ch);
  case opNotSpaceChar: return !IsSpace(ch);
  default: return false;
  }
}

template <typename CharT>
int32_t TRegExprBase<CharT>::CountRepeat(int node, int32_t max) {
  const TUnit *in = InputData();
  const int32_t avail = inputLen_ - pos_;
  if (max > avail) max = avail;
  const int op = program_[size_t(node)];
  const TUnit *opnd = program_.data() + node + kHdr<CharT>;
  int32_t n = 0;
  const TUnit *p = in + pos_;
  switch (op) {
  case opAnyChar:
    n = max;
    break;
  case opLiteral: {
    const TUnit c = opnd[0];
    while (n < max && p[n] == c) ++n;
    break;
  }
  case opLiteralCI: {
    const TUnit c = opnd[0];
    while (n < max && p[n] == c) ++n;
    if (n < max && InvertCase) {
      const TUnit ic = TUnit(InvertCase(CharT(c)));
      while (n < max && (p[n] == c || p[n] == ic)) ++n;
    }
    break;
  }
  case opBackRef:
  case opBackRefCI: {
    const int g = opnd[0];
    if (g < 1 || g > kMaxGroups || slots_[kSlotStart + g] < 0 || slots_[kSlotEnd + g] < 0) return 0;
    const int32_t gs = slots_[kSlotStart + g], len = slots_[kSlotEnd + g] - gs;
    if (len <= 0) return max > 0 ? 1 : 0;
    int32_t at = pos_;
    while (n < max && at + len <= inputLen_) {
      bool same = true;
      for (int32_t k = 0; k < len && same; ++k) {
        TUnit a = in[at + k], b = in[gs + k];
        same = a == b || (op == opBackRefCI && InvertCase && a == TUnit(InvertCase(CharT(b))));
      }
      if (!same) break;
      ++n;
      at += len;
    }
    pos_ = at;
    steps_ += uint64_t(at - (p - in));
    return n;
  }
  case opDigit: case opNotDigit: case opOneOfThree: case opNoneOfThree: case opCharSet:
    while (n < max && MatchClassUnit(node, p[n])) ++n;
    break;
  case opCharList: case opNotCharList: case opCharListCI: case opNotCharListCI: case opWordChar:
  case opNotWordChar: case opSpaceChar: case opNotSpaceChar:
    if (!kWide) {
      Error(1000);
      return 0;
    }
    while (n < max && MatchClassUnit(node, p[n])) ++n;
    break;
  default:
    Error(1000);
    return 0;
  }
  pos_ += n;
  steps_ += uint64_t(n);
  return n;
}

template <typename CharT>
void TRegExprBase<CharT>::SetSlot(int slot, int32_t v) {
  if (!frames_.empty()) {
    if (undo_.size() >= kMaxUndo) {
      if (!aborted_) Error(kRegExprErrBacktrackLimit);
      aborted_ = true;
    } else {
      undo_.push_back({slot, slots_[slot]});
    }
  }
  slots_[slot] = v;
}

template <typename CharT>
bool TRegExprBase<CharT>::PushFrame(const TFrame &f) {
  if (frames_.size() >= kMaxFrames) {
    if (!aborted_) Error(kRegExprErrBacktrackLimit);
    aborted_ = true;
    return false;
  }
  frames_.push_back(f);
  return true;
}

// The characters a node must consume first, for nodes that consume exactly one
// character to begin with; false for every other node.
template <typename CharT>
bool TRegExprBase<CharT>::FirstConsumed(int node, uint64_t (&bits)[4]) const {
  const int hdr = kHdr<CharT>, intU = kIntUnits<CharT>;
  for (int guard = 0; node >= 0 && guard < 32; ++guard) {
    const int op = program_[size_t(node)];
    if ((op > opGroupOpen && op <= opGroupOpen + kMaxGroups) || (op > opGroupClose && op <= opGroupClose + kMaxGroups)) {
      node = NextNode(node);
      continue;
    }
    const TUnit *opnd = program_.data() + node + hdr;
    bits[0] = bits[1] = bits[2] = bits[3] = 0;
    auto add = [&](uint32_t c) { bits[c >> 6] |= uint64_t(1) << (c & 63); };
    switch (op) {
    case opLiteral:
      if (opnd[0] == 0) return false;
      add(opnd[0]);
      return true;
    case opDigit:
      for (uint32_t c = '0'; c <= '9'; ++c) add(c);
      return true;
    case opNotDigit:
      for (uint32_t c = 1; c < 256; ++c)
        if (!IsDigitU(c)) add(c);
      return true;
    case opOneOfThree:
      for (int k = 0; k < 3; ++k)
        if (opnd[k] != 0) add(opnd[k]);
      return true;
    case opNoneOfThree:
      for (uint32_t c = 1; c < 256; ++c)
        if (c != opnd[0] && c != opnd[1] && c != opnd[2]) add(c);
      return true;
    case opCharSet:
      for (uint32_t c = 1; c < 256; ++c)
        if ((opnd[c / 8] >> (c % 8)) & 1) add(c);
      return true;
    case opPlus: case opPlusLazy:
      node = node + hdr;
      continue;
    case opRepeat: case opRepeatLazy:
      if (ReadInt(size_t(node) + hdr) < 1) return false;
      node = node + hdr + 2 * intU;
      continue;
    default:
      return false;
    }
  }
  return false;
}

template <typename CharT>
bool TRegExprBase<CharT>::IsPossessive(int node, int operand, int next) {
  if constexpr (kWide) {
    return false;
  } else {
    if (possessive_.size() != program_.size()) possessive_.assign(program_.size(), -1);
    int8_t &known = possessive_[size_t(node)];
    if (known < 0) {
      uint64_t a[4], b[4];
      known = 0;
      if (next >= 0 && FirstConsumed(operand, a) && FirstConsumed(next, b))
        known = ((a[0] & b[0]) | (a[1] & b[1]) | (a[2] & b[2]) | (a[3] & b[3])) == 0 ? 1 : 0;
    }
    return known == 1;
  }
}

template <typename CharT>
bool TRegExprBase<CharT>::MatchAt(int32_t start) {
  const int hdr = kHdr<CharT>, intU = kIntUnits<CharT>;
  const TUnit *in = InputData();
  const TUnit *prog = program_.data();
  const int progLen = int(program_.size());
  frames_.clear();
  undo_.clear();
  // counters and pass starts are always written before they are read
  if (groupsTouched_) std::fill(slots_, slots_ + kSlotCounter, -1);
  groupsTouched_ = false;
  pos_ = start;
  depth_ = 0;
  int pc = 1;
  auto undoTo = [&](uint32_t mark) {
    while (undo_.size() > mark) {
      slots_[undo_.back().slot] = undo_.back().old;
      undo_.pop_back();
    }
  };
  auto frame = [&](int32_t kind, int node, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t step = 0) {
    return TFrame{kind, node, pos_, depth_, uint32_t(undo_.size()), a, b, c, step};
  };
  while (true) {
    if (++steps_ > stepBudget_ && !aborted_) {
      Error(kRegExprErrStepBudget);
      aborted_ = true;
    }
    if (aborted_) return false;
    bool ok = true;
    if (pc < 0 || pc >= progLen) {
      Error(1002);
      ok = false;
    } else {
      const int op = prog[pc];
      const TUnit *opnd = prog + pc + hdr;
      const TUnit ch = in[pos_];
      switch (op) {
      case opEnd:
        return true;
      case opInputStart:
        ok = pos_ == 0;
        break;
      case opInputEnd:
        ok = ch == 0;
        break;
      case opAnyChar:
        ok = ch != 0;
        if (ok) ++pos_;
        break;
      case opLineStart:
        if (pos_ > 0) {
          const TUnit prev = in[pos_ - 1];
          if (!(pairedSet_ && prev == pairTail_ && pos_ >= 2 && in[pos_ - 2] == pairHead_)) {
            if (pairedSet_ && prev == pairHead_ && ch == pairTail_)
              ok = false;
            else
              ok = IsLineSep(prev);
          }
        }
        break;
      case opLineEnd:
        if (ch != 0) {
          if (!(pairedSet_ && ch == pairHead_ && in[pos_ + 1] == pairTail_)) {
            if (pairedSet_ && pos_ > 0 && in[pos_ - 1] == pairHead_ && ch == pairTail_)
              ok = false;
            else
              ok = IsLineSep(ch);
          }
        }
        break;
      case opAnyButLineBreak:
        ok = ch != 0 && !(pairedSet_ && ch == pairHead_ && in[pos_ + 1] == pairTail_) && !IsLineSep(ch);
        if (ok) ++pos_;
        break;
      case opWordBoundary:
      case opNotWordBoundary: {
        const bool before = IsWordAt(pos_ - 1), at = IsWordAt(pos_);
        const bool boundary = (!before && at) || (pos_ > 0 && before && !at);
        ok = boundary == (op == opWordBoundary);
        break;
      }
      case opDigit: case opNotDigit: case opOneOfThree: case opNoneOfThree: case opCharSet:
        ok = ch != 0 && MatchClassUnit(pc, ch);
        if (ok) ++pos_;
        break;
      case opCharList: case opNotCharList: case opCharListCI: case opNotCharListCI: case opWordChar:
      case opNotWordChar: case opSpaceChar: case opNotSpaceChar:
        if (!kWide) {
          Error(1001);
          ok = false;
          break;
        }
        ok = ch != 0 && MatchClassUnit(pc, ch);
        if (ok) ++pos_;
        break;
      case opLiteral: {
        const TUnit *p = in + pos_;
        int32_t k = 0;
        while (opnd[k] != 0 && p[k] == opnd[k]) ++k;
        ok = opnd[k] == 0;
        if (ok) pos_ += k;
        break;
      }
      case opLiteralCI: {
        const TUnit *p = in + pos_;
        int32_t k = 0;
        for (; opnd[k] != 0; ++k) {
          if (p[k] == opnd[k]) continue;
          if (p[k] == 0 || !InvertCase || p[k] != TUnit(InvertCase(CharT(opnd[k])))) break;
        }
        ok = opnd[k] == 0;
        if (ok) pos_ += k;
        break;
      }
      case opBackRef:
      case opBackRefCI: {
        const int g = opnd[0];
        if (g < 1 || g > kMaxGroups || slots_[kSlotStart + g] < 0 || slots_[kSlotEnd + g] < 0) {
          ok = false;
          break;
        }
        const int32_t gs = slots_[kSlotStart + g], ge = slots_[kSlotEnd + g];
        int32_t at = pos_;
        for (int32_t k = gs; k < ge && ok; ++k, ++at) {
          const TUnit a = in[at], b = in[k];
          ok = a != 0 && (a == b || (op == opBackRefCI && InvertCase && a == TUnit(InvertCase(CharT(b)))));
        }
        if (ok) pos_ = at;
        break;
      }
      case opAlternative: {
        const int next = NextNode(pc);
        if (next >= 0 && prog[next] == opAlternative && !PushFrame(frame(kAlt, next))) return false;
        pc += hdr;
        continue;
      }
      case opBackLink: {
        // A pass through a greedy "*" or "+" body that consumed nothing ends the
        // repetition: trying it again would loop for ever on the same position.
        const int target = NextNode(pc);
        const bool starForm = target >= 0 && prog[target] == opAlternative;
        const int exitAlt = starForm ? NextNode(target) : NextNode(pc - hdr);
        int32_t passStart = -1;
        int seen = 0;
        for (size_t i = frames_.size(); i-- > 0;) {
          ++steps_;
          const TFrame &f = frames_[i];
          if (f.kind == kAlt && f.node == exitAlt) {
            if (starForm || seen == 1) {
              passStart = f.pos;
              break;
            }
            ++seen;
          }
        }
        if (passStart == pos_ && exitAlt >= 0) {
          pc = exitAlt;
          continue;
        }
        break;
      }
      case opEmpty: case opComment:
        break;
      case opStar: case opStarLazy: case opPlus: case opPlusLazy: case opRepeat: case opRepeatLazy: {
        int32_t mn = 0, mx = std::numeric_limits<int32_t>::max();
        int operand = pc + hdr;
        if (op == opPlus || op == opPlusLazy) mn = 1;
        if (op == opRepeat || op == opRepeatLazy) {
          mn = ReadInt(size_t(pc) + hdr);
          mx = ReadInt(size_t(pc) + hdr + intU);
          operand = pc + hdr + 2 * intU;
        }
        const int next = NextNode(pc);
        const int32_t look = (next >= 0 && prog[next] == opLiteral) ? prog[next + hdr] : 0;
        const int32_t save = pos_;
        const int32_t count = CountRepeat(operand, mx);
        const int32_t step = count > 0 ? (pos_ - save) / count : 1;
        pos_ = save;
        const bool lazy = op == opStarLazy || op == opPlusLazy || op == opRepeatLazy;
        int32_t k = lazy ? mn : count;
        if (lazy) {
          while (k <= count && look != 0 && in[save + int64_t(k) * step] != TUnit(look)) ++k;
          if (k > count) {
            ok = false;
            break;
          }
          if (k < count && !PushFrame(frame(kRepLazy, next, k + 1, count, look, step))) return false;
        } else if (IsPossessive(pc, operand, next)) {
          // backing off would leave a repeated character where the next node must
          // consume one it cannot match: only the longest count can succeed
          if (k < mn || (look != 0 && in[save + int64_t(k) * step] != TUnit(look))) {
            ok = false;
            break;
          }
        } else {
          while (k >= mn && look != 0 && in[save + int64_t(k) * step] != TUnit(look)) --k;
          if (k < mn) {
            ok = false;
            break;
          }
          if (k > mn && !PushFrame(frame(kRepGreedy, next, k - 1, mn, look, step))) return false;
        }
        pos_ = save + k * step;
        pc = next;
        continue;
      }
      case opLoopStart:
        if (depth_ + 1 > kMaxLoopDepth) {
          Error(1014);
          ok = false;
          break;
        }
        ++depth_;
        SetSlot(kSlotCounter + depth_, 0);
        break;
      case opLoopEnd:
      case opLoopEndLazy: {
        if (depth_ <= 0) {
          Error(1015);
          ok = false;
          break;
        }
        const int32_t mn = ReadInt(size_t(pc) + hdr), mx = ReadInt(size_t(pc) + hdr + intU);
        const int body = pc + ReadInt(size_t(pc) + hdr + 2 * intU);
        const int32_t c = slots_[kSlotCounter + depth_];
        if (mx == kMaxBraces && c > 0 && slots_[kSlotIterStart + depth_] == pos_) {
          // the last pass through an unbounded body consumed nothing: more passes
          // would not either, and would only run into the step budget
          --depth_;
          break;
        }
        if (c < mn) {
          SetSlot(kSlotCounter + depth_, c + 1);
          SetSlot(kSlotIterStart + depth_, pos_);
          pc = body;
          continue;
        }
        if (op == opLoopEnd) {
          if (c < mx) {
            if (!PushFrame(frame(kLoopExit, pc))) return false;
            SetSlot(kSlotCounter + depth_, c + 1);
            SetSlot(kSlotIterStart + depth_, pos_);
            pc = body;
            continue;
          }
          --depth_;
          break;
        }
        if (c < mx && !PushFrame(frame(kLoopBody, pc))) return false;
        --depth_;
        break;
      }
      default:
        if (op > opGroupOpen && op <= opGroupOpen + kMaxGroups) {
          SetSlot(kSlotStart + (op - opGroupOpen), pos_);
          groupsTouched_ = true;
        } else if (op > opGroupClose && op <= opGroupClose + kMaxGroups) {
          SetSlot(kSlotEnd + (op - opGroupClose), pos_);
          groupsTouched_ = true;
        } else {
          Error(1001);
          ok = false;
        }
        break;
      }
      if (ok) {
        pc = NextNode(pc);
        continue;
      }
    }
    // backtrack to the latest choice point that still has a way to try
    while (true) {
      if (aborted_) return false;
      if (frames_.empty()) return false;
      if (++steps_ > stepBudget_) {
        Error(kRegExprErrStepBudget);
        aborted_ = true;
        return false;
      }
      TFrame &f = frames_.back();
      undoTo(f.undoMark);
      pos_ = f.pos;
      depth_ = f.depth;
      if (f.kind == kAlt) {
        const int alt = f.node;
        frames_.pop_back();
        if (alt < 0 || prog[alt] != opAlternative) continue;
        const int next = NextNode(alt);
        if (next >= 0 && prog[next] == opAlternative && !PushFrame(frame(kAlt, next))) return false;
        pc = alt + hdr;
        break;
      }
      if (f.kind == kRepGreedy || f.kind == kRepLazy) {
        const int32_t save = f.pos, look = f.c, step = f.step;
        int32_t k = f.a;
        const int next = f.node;
        if (f.kind == kRepGreedy) {
          const int32_t mn = f.b;
          while (k >= mn && look != 0 && in[save + int64_t(k) * step] != TUnit(look)) --k;
          if (k < mn) {
            frames_.pop_back();
            continue;
          }
          if (k > mn)
            f.a = k - 1;
          else
            frames_.pop_back();
        } else {
          const int32_t count = f.b;
          while (k <= count && look != 0 && in[save + int64_t(k) * step] != TUnit(look)) ++k;
          if (k > count) {
            frames_.pop_back();
            continue;
          }
          if (k < count)
            f.a = k + 1;
          else
            frames_.pop_back();
        }
        pos_ = save + k * step;
        pc = next;
        break;
      }
      const int loop = f.node;
      const int32_t kind = f.kind;
      frames_.pop_back();
      if (kind == kLoopExit) {
        --depth_;
        pc = NextNode(loop);
      } else {
        SetSlot(kSlotCounter + depth_, slots_[kSlotCounter + depth_] + 1);
        SetSlot(kSlotIterStart + depth_, pos_);
        pc = loop + ReadInt(size_t(loop) + hdr + 2 * intU);
      }
      break;
    }
  }
}

namespace {

// The first unit equal to c or to zero in [p, end), or end. Sixteen bytes at a
// time on x86-64 (four blocks per step), so that one pass finds both the next
// candidate and the end of the text.
const uint8_t *FindByteOrZero(const uint8_t *p, const uint8_t *end, uint8_t c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(char(c)), zero = _mm_setzero_si128();
  auto hits = [&](const uint8_t *at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, wanted), _mm_cmpeq_epi8(v, zero));
  };
  while (end - p >= 64) {
    const __m128i a = hits(p), b = hits(p + 16), d = hits(p + 32), e = hits(p + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(d, e))) != 0) {
      for (const __m128i &m : {a, b, d, e}) {
        if (const int bits = _mm_movemask_epi8(m)) return p + std::countr_zero(unsigned(bits));
        p += 16;
      }
    }
    p += 64;
  }
  while (end - p >= 16) {
    if (const int bits = _mm_movemask_epi8(hits(p))) return p + std::countr_zero(unsigned(bits));
    p += 16;
  }
#endif
  for (; p < end; ++p)
    if (*p == c || *p == 0) return p;
  return end;
}

} // namespace

// A plain literal: candidates by their first unit, checked by comparison. The
// same scan meets the input's first zero, which ends the search; a match never
// spans a zero because the literal holds none.
template <typename CharT>
[[gnu::noinline]] bool TRegExprBase<CharT>::SearchLiteral(int32_t startIndex) {
  if constexpr (kWide) {
    return false;
  } else {
    const TUnit *in = InputData();
    const TUnit *lit = program_.data() + literalAt_;
    const size_t len = size_t(literalLen_);
    const TUnit *end = in + input_.size();
    // The part before the start must be free of zeros, too.
    if (startIndex > zeroFreeTo_) {
      const size_t from = size_t(zeroFreeTo_);
      const size_t zero = FirstZero(input_.data() + from, size_t(startIndex) - from);
      if (from + zero < size_t(startIndex)) {
        inputLen_ = zeroFreeTo_ = int32_t(from + zero);
        endKnown_ = true;
        return false;
      }
      zeroFreeTo_ = startIndex;
    }
    if (startIndex > int32_t(input_.size())) return false;
    for (const TUnit *p = in + startIndex;;) {
      const TUnit *q = FindByteOrZero(p, end, lit[0]);
      if (q == end || *q == 0) {
        // The end of the text is known now.
        inputLen_ = zeroFreeTo_ = int32_t(q - in);
        endKnown_ = true;
        return false;
      }
      zeroFreeTo_ = std::max(zeroFreeTo_, int32_t(q - in) + 1);
      if (size_t(end - q) >= len && std::memcmp(q, lit, len) == 0) {
        start_[0] = int32_t(q - in);
        end_[0] = int32_t(q - in + int32_t(len));
        for (int g = 1; g < kSubExpCount; ++g) start_[g] = end_[g] = -1;
        return true;
      }
      p = q + 1;
    }
  }
}

template <typename CharT>
bool TRegExprBase<CharT>::Search(int32_t startIndex) {
  ClearSubMatches();
  if (!IsProgramUsable()) return false;
  PrepareSets();
  if (!hasInput_) {
    Error(1005);
    return false;
  }
  if (startIndex < 0) {
    Error(1006);
    return false;
  }
  if (!endKnown_) [[unlikely]] {
    if (literalAt_ >= 0) return SearchLiteral(startIndex);
    EnsureInputEnd();
  }
  if (startIndex > inputLen_) return false;
  const TUnit *in = InputData();
  const TUnit *end = in + inputLen_;
  if (mustAt_ >= 0) {
    const TUnit *lit = program_.data() + mustAt_;
    if (std::search(in + startIndex, end, lit, lit + mustLen_) == end) return false;
  }
  aborted_ = false;
  auto attempt = [&](int32_t at) {
    if (MatchAt(at)) {
      start_[0] = at;
      end_[0] = pos_;
      for (int g = 1; g < kSubExpCount; ++g) {
        start_[g] = slots_[kSlotStart + g];
        end_[g] = slots_[kSlotEnd + g];
      }
      frames_.clear();
      undo_.clear();
      return true;
    }
    return false;
  };
  bool found = false;
  if (anchored_) {
    found = attempt(startIndex);
  } else if (firstChar_ != 0) {
    const TUnit c = TUnit(firstChar_);
    for (const TUnit *p = in + startIndex; !found && !aborted_; ++p) {
      if constexpr (!kWide)
        p = static_cast<const TUnit *>(std::memchr(p, c, size_t(end - p)));
      else
        p = std::find(p, end, c);
      if (p == nullptr || p == end) break;
      found = attempt(int32_t(p - in));
    }
  } else {
    for (int32_t at = startIndex; at <= inputLen_ && !found && !aborted_; ++at) {
      if constexpr (!kWide) {
        while (at < inputLen_ && !TestBit(firstSet_, in[at])) ++at;
        if (at == inputLen_ && !TestBit(firstSet_, 0)) break;
      }
      found = attempt(at);
    }
  }
  if (!found) ClearSubMatches();
  frames_.clear();
  undo_.clear();
  if (frames_.capacity() > 65536 || undo_.capacity() > 65536) {
    // a deep search keeps no large buffers after it
    frames_.shrink_to_fit();
    undo_.shrink_to_fit();
  }
  return found;
}

template class TRegExprBase<char>;
template class TRegExprBase<char16_t>;

} // namespace ombrix
