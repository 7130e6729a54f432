// Differential test of both engines against PCRE2 (8- and 16-bit) on generated patterns.
// PCRE2 is loaded at run time, so it is needed only here; without it the test skips.
//
// Dialect differences masked by construction:
// - "\w" has no underscore here and "\s" no VT: subjects contain neither.
// - "$" matches only at the very end here: PCRE2 runs with DOLLAR_ENDONLY.
// - "." matches line breaks here ("s" on by default): PCRE2 runs with DOTALL.
// - A back-reference to an empty capture repeated by "+" or braces finds no copy at
//   the input end here (a repetition counts at most the units left): not generated.
// - A "*", "+" or brace quantifier on an atom that can match empty is an error here
//   (error 106); such patterns are skipped, as are all that do not compile here.
#include "base/OBLRegExprA.h"
#include "base/OBLRegExprW.h"
#include "test_util.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

struct Pcre2 {
  using Compile = void *(*)(const void *, size_t, uint32_t, int *, size_t *, void *);
  using MatchDataCreate = void *(*)(const void *, void *);
  using Match = int (*)(const void *, const void *, size_t, size_t, uint32_t, void *, void *);
  using Ovector = size_t *(*)(void *);
  using FreeFn = void (*)(void *);
  void *lib = nullptr;
  Compile compile = nullptr;
  MatchDataCreate matchDataCreate = nullptr;
  Match match = nullptr;
  Ovector ovector = nullptr;
  FreeFn codeFree = nullptr, matchDataFree = nullptr;

  explicit Pcre2(int width) {
    const std::string w = std::to_string(width);
    lib = dlopen(("libpcre2-" + w + ".so.0").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    auto sym = [&](const char *name) { return dlsym(lib, (std::string(name) + "_" + w).c_str()); };
    compile = reinterpret_cast<Compile>(sym("pcre2_compile"));
    matchDataCreate = reinterpret_cast<MatchDataCreate>(sym("pcre2_match_data_create_from_pattern"));
    match = reinterpret_cast<Match>(sym("pcre2_match"));
    ovector = reinterpret_cast<Ovector>(sym("pcre2_get_ovector_pointer"));
    codeFree = reinterpret_cast<FreeFn>(sym("pcre2_code_free"));
    matchDataFree = reinterpret_cast<FreeFn>(sym("pcre2_match_data_free"));
  }
  ~Pcre2() {
    if (lib) dlclose(lib);
  }
  bool Usable() const { return compile && matchDataCreate && match && ovector && codeFree && matchDataFree; }
};

constexpr uint32_t kDollarEndOnly = 0x10, kDotAll = 0x20;
constexpr size_t kUnset = ~size_t(0);

class PatternGen {
public:
  explicit PatternGen(uint32_t seed) : rng_(seed) {}

  std::string Pattern() {
    closed_.clear();
    groupCount_ = 0;
    return Alternation(0);
  }
  std::string Subject() {
    static const char alphabet[] = "aabbc1 \nAB-";
    std::string s;
    const int len = Pick(13);
    for (int i = 0; i < len; ++i) s += alphabet[Pick(sizeof(alphabet) - 1)];
    return s;
  }

private:
  int Pick(int n) { return int(rng_() % uint32_t(n)); }

  std::string Alternation(int depth) {
    std::string s = Sequence(depth);
    bool nullable = nullable_;
    while (Pick(5) == 0) {
      s += "|" + Sequence(depth);
      nullable = nullable || nullable_;
    }
    nullable_ = nullable;
    return s;
  }
  std::string Sequence(int depth) {
    std::string s;
    const int n = 1 + Pick(4);
    bool nullable = true;
    for (int i = 0; i < n; ++i) {
      s += Piece(depth);
      nullable = nullable && nullable_;
    }
    nullable_ = nullable;
    return s;
  }
  std::string Piece(int depth) {
    bool quantifiable = true, nullable = false;
    std::string atom = Atom(depth, quantifiable, nullable);
    nullable_ = nullable;
    if (!quantifiable || Pick(3) != 0) return atom;
    static const char *quants[] = {"*", "+?", "?", "{1,}", "*?", "??", "+", "{2}", "{0,2}", "{1,3}", "{1,2}?"};
    // Bounded repeats of a group that can match empty differ from PCRE2, which
    // skips empty passes; unbounded ones end after an empty pass in both.
    const int q = Pick(nullable ? 7 : 11);
    nullable_ = nullable || q == 0 || q == 2 || q == 4 || q == 5 || q == 8;
    return atom + quants[q];
  }
  std::string Atom(int depth, bool &quantifiable, bool &nullable) {
    const int kind = Pick(depth < 3 ? 14 : 11);
    switch (kind) {
    case 0: case 1: case 2: return std::string(1, "abc"[Pick(3)]);
    case 3: return ".";
    case 4: { static const char *c[] = {"[ab]", "[^a]", "[a-c1]", "[^ \\n]", "[bA]"}; return c[Pick(5)]; }
    case 5: { static const char *c[] = {"\\d", "\\D", "\\s", "\\S", "\\w", "\\W"}; return c[Pick(6)]; }
    case 6: {
      static const char *c[] = {"^", "$", "\\b", "\\B"};
      quantifiable = false;
      nullable = true;
      return c[Pick(4)];
    }
    case 7:
      // only groups already closed: a reference inside its own group is a dialect matter
      // A repeated reference to an empty capture counts at most the units left, so
      // at the input end it matches no copy here: only "*" and "?" are put on it.
      if (!closed_.empty()) {
        quantifiable = false;
        nullable = true;
        static const char *q[] = {"", "", "*", "?", "*?"};
        return "\\" + std::to_string(closed_[size_t(Pick(int(closed_.size())))]) + q[Pick(5)];
      }
      return "a";
    case 8: return "ab";
    case 9: return "A";
    case 10: return "b";
    default: {
      if (groupCount_ >= 9) return "c";
      const int number = ++groupCount_;
      std::string inner = (Pick(4) == 0 ? "(?i)" : "") + Alternation(depth + 1);
      closed_.push_back(number);
      nullable = nullable_;
      return "(" + inner + ")";
    }
    }
  }

  std::mt19937 rng_;
  std::vector<int> closed_;
  bool nullable_ = false;
  int groupCount_ = 0;
};

} // namespace

namespace {

template <typename Engine, typename String>
void CompareWithPcre2(int width) {
  Pcre2 pcre(width);
  if (!pcre.Usable()) OMBRIX_ORACLE_MISSING("libpcre2-" << width << " is not installed");
  PatternGen gen(20261213);
  int compared = 0;
  for (int p = 0; p < 3000; ++p) {
    const std::string pattern8 = gen.Pattern();
    const String pattern(pattern8.begin(), pattern8.end());
    Engine re;
    re.SetExpression(pattern);
    if (!re.Compile() || !re.OK) continue;
    int err = 0;
    size_t errOffset = 0;
    void *code = pcre.compile(pattern.data(), pattern.size(), kDollarEndOnly | kDotAll, &err, &errOffset, nullptr);
    if (!code) continue;
    void *md = pcre.matchDataCreate(code, nullptr);
    for (int s = 0; s < 12; ++s) {
      const std::string subject8 = gen.Subject();
      const String subject(subject8.begin(), subject8.end());
      const int rc = pcre.match(code, subject.data(), subject.size(), 0, 0, md, nullptr);
      const bool found = re.Exec(subject);
      ASSERT_TRUE(re.OK) << pattern8 << " on \"" << subject8 << "\": " << re.ErrorText;
      ASSERT_EQ(found, rc > 0) << "pattern " << pattern8 << " on \"" << subject8 << "\"";
      ++compared;
      if (!found) continue;
      const size_t *ov = pcre.ovector(md);
      for (int g = 0; g < rc || g < 10; ++g) {
        const bool set = g < rc && ov[2 * g] != kUnset;
        const int32_t pos = set ? int32_t(ov[2 * g]) + 1 : -1;
        const int32_t len = set ? int32_t(ov[2 * g + 1] - ov[2 * g]) : -1;
        ASSERT_EQ(re.GetMatchPos(g), pos) << "group " << g << " of " << pattern8 << " on \"" << subject8 << "\"";
        ASSERT_EQ(re.GetMatchLen(g), len) << "group " << g << " of " << pattern8 << " on \"" << subject8 << "\"";
      }
    }
    pcre.matchDataFree(md);
    pcre.codeFree(code);
  }
  EXPECT_GT(compared, 15000);
}

} // namespace

TEST(RegExprPcre, EightBitEngineAgreesWithPcre2) { CompareWithPcre2<TRegExprA, std::string>(8); }

TEST(RegExprPcre, WideEngineAgreesWithPcre2) { CompareWithPcre2<TRegExprW, std::u16string>(16); }
