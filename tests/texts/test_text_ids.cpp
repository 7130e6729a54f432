#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "texts/SprTextIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

using namespace ombrix;

namespace {

void LoadEnglish() {
  RegisterProgramTexts();
  LoadLanguage(0);
}

// The header's comments escape these so that every comment stays on its line.
std::string Escaped(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// The comments keep the address tokens of the data file; a cut comment may
// end inside one.
std::string WithAddresses(std::string comment, bool cut) {
  if (cut) {
    const size_t open = comment.rfind('{');
    if (open != std::string::npos && comment.find('}', open) == std::string::npos) comment.resize(open);
  }
  for (const auto &[token, address] : {std::pair<std::string, std::string>{"{SITE}", OMBRIX_PUBLISHER_SITE},
                                       std::pair<std::string, std::string>{"{HOST}", OMBRIX_PUBLISHER_HOST}}) {
    for (size_t at = comment.find(token); at != std::string::npos; at = comment.find(token, at + address.size()))
      comment.replace(at, token.size(), address);
  }
  return comment;
}

struct TNamedId {
  std::string name;
  int32_t id = 0;
  std::string comment; // the escaped English text, or its beginning
  bool cut = false;
};

// Lines `constexpr int32_t txName = id; // "text"` (or `"text"...` when cut).
std::vector<TNamedId> ReadHeader(const std::string &path) {
  std::vector<TNamedId> out;
  std::ifstream in(path);
  const std::string lead = "constexpr int32_t ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(lead, 0) != 0) continue;
    TNamedId n;
    const size_t eq = line.find(" = ");
    const size_t semi = line.find("; // \"");
    if (eq == std::string::npos || semi == std::string::npos) {
      ADD_FAILURE() << "unreadable line: " << line;
      continue;
    }
    n.name = line.substr(lead.size(), eq - lead.size());
    n.id = std::stoi(line.substr(eq + 3, semi - eq - 3));
    std::string rest = line.substr(semi + 6);
    if (rest.ends_with("\"")) {
      rest.pop_back();
    } else if (rest.ends_with("\"...")) {
      rest.resize(rest.size() - 4);
      n.cut = true;
    } else {
      ADD_FAILURE() << "unreadable comment: " << line;
    }
    n.comment = WithAddresses(rest, n.cut);
    out.push_back(n);
  }
  return out;
}

} // namespace

// Names follow the English text; texts that read alike get names that tell
// them apart, and the texts written by code have names too.
TEST(TextIds, NamesSayTheirEnglishText) {
  LoadEnglish();
  struct TRow {
    int32_t id;
    const char *text;
  };
  const TRow rows[] = {
      {txInformation, "Information"},
      {txOK, "OK"},
      {txYes, "Yes"},
      {txNo, "No"},
      {txYesLowerCase, "yes"},
      {txNoLowerCase, "no"},
      {txSaveList, "Save List"},
      {txCopyXToClipboard, "Copy <X> to clipboard."},
      {txPrint, "Print"},
      {txPrintVerb, "Print"},
      {txConfigureColumnsDots, "Configure Columns..."},
      {txEspanolSpanish, "Español (Spanish)"},
      {txURLEncodeAbCdAb20cd, "URL-Encode (ab cd → ab%20cd)"},
      {txDateModified, "Date - Modified"},
      {txHTML, "HTML"},
      {txCheckSumSHA512, "Check Sum - SHA512"},
  };
  for (const TRow &row : rows) EXPECT_EQ(TextTable[row.id], row.text) << "id " << row.id;
  EXPECT_NE(txYes, txYesLowerCase);
  EXPECT_NE(txPrint, txPrintVerb);
}

// Every text of the loaded English table has exactly one name, and each
// name's comment is the text of its id: a stale header, or a `#=` line of
// the data file that no longer matches what the code writes, fails here.
TEST(TextIds, HeaderAndTableAgree) {
  std::string root = OMBRIX_FIXTURES_DIR;
  root.erase(root.rfind("/tests/fixtures"));
  const std::vector<TNamedId> named = ReadHeader(root + "/texts/SprTextIds.h");
  ASSERT_FALSE(named.empty());
  LoadEnglish();
  std::set<std::string> names;
  std::map<int32_t, std::string> byId;
  for (const TNamedId &n : named) {
    EXPECT_TRUE(n.name.starts_with("tx")) << n.name;
    EXPECT_TRUE(names.insert(n.name).second) << "name twice: " << n.name;
    EXPECT_TRUE(byId.emplace(n.id, n.name).second) << "id " << n.id << " named twice";
    ASSERT_TRUE(n.id > 0 && n.id < TextTable.Length()) << n.name;
    const std::string text = Escaped(TextTable[n.id]);
    if (n.cut) {
      EXPECT_TRUE(text.starts_with(n.comment) && text.size() > n.comment.size()) << n.name;
    } else {
      EXPECT_EQ(text, n.comment) << n.name;
    }
  }
  for (int32_t id = 1; id < TextTable.Length(); ++id) {
    EXPECT_EQ(byId.count(id) == 1, !TextTable[id].empty()) << "id " << id;
  }
}
