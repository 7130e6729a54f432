#include "base/OBLDocINI.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

std::string TmpDir(const std::string &name) { return testutil::FreshFolder("docini_" + name); }

// "[a]x=1;y=2[c]y=2": every section with its stored pairs.
std::string DumpSections(const TDocINI &doc) {
  std::string out;
  for (const auto &section : doc.Sections) {
    out += "[" + section.Name + "]";
    for (size_t j = 0; j < section.Pairs.size(); ++j) {
      if (j > 0) out += ";";
      out += section.Pairs[j].Key + "=" + section.Pairs[j].Value;
    }
  }
  return out;
}

// "(1,0)=# c1 (1,1)=# c2": the filled comment cells.
std::string DumpComments(const TDocINI &doc) {
  std::string out;
  for (size_t r = 0; r < doc.Comments.Items.size(); ++r)
    for (size_t c = 0; c < doc.Comments.Items[r].size(); ++c) {
      if (doc.Comments.Items[r][c].empty()) continue;
      if (!out.empty()) out += " ";
      out += "(" + std::to_string(r) + "," + std::to_string(c) + ")=" + doc.Comments.Items[r][c];
    }
  return out;
}

std::vector<std::string> Keys(const TDocINI &doc, const std::string &section) {
  std::vector<std::string> keys;
  const int32_t s = doc.IndexOfSection(section);
  if (s >= 0)
    for (const auto &pair : doc.Sections[s].Pairs) keys.push_back(pair.Key);
  return keys;
}

} // namespace

TEST(DocINI, EscapingTable) {
  struct Row {
    std::string value, stored, readBack;
  };
  const std::vector<Row> rows = {
      {"plain", "plain", "plain"},
      {"", "", ""},
      {"a\r\nb", "a\\r\\nb", "a\r\nb"},
      {"x\\ry", "x\\\\ry", "x\\ry"},
      {"x\\ny", "x\\\\ny", "x\\ny"},
      {"C:\\new\\root", "C:\\\\new\\\\root", "C:\\new\\root"},
      {"one\ntwo\rthree", "one\\ntwo\\rthree", "one\ntwo\rthree"},
      {"\\\\", "\\\\", "\\\\"},
  };
  for (const auto &row : rows) {
    TDocINI doc;
    doc.WriteString("s", "k", row.value);
    EXPECT_EQ(doc.Sections[0].Pairs[0].Value, row.stored) << row.value;
    EXPECT_EQ(doc.ReadString("s", "k", "?"), row.readBack) << row.value;
  }
  TDocINI doc;
  doc.WriteString("s", "k", "a\r\nb");
  EXPECT_EQ(doc.SaveToString(), "[s]\r\nk=a\\r\\nb\r\n");
}

// Stored files rely on the format as it is: a backslash right before a line
// break comes back, with that break, as the two characters backslash r or n.
TEST(DocINI, BackslashBeforeLineBreakIsLossy) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"\\\n", "\\n"},
      {"\\\r", "\\r"},
      {"a\\\r\nb", "a\\r\nb"},
  };
  for (const auto &[value, readBack] : rows) {
    TDocINI doc;
    doc.WriteString("s", "k", value);
    EXPECT_EQ(doc.ReadString("s", "k", ""), readBack);
  }
}

TEST(DocINI, TypedValues) {
  TDocINI doc;
  doc.WriteBool("s", "b", true);
  EXPECT_EQ(doc.ReadString("s", "b", ""), "1");
  doc.WriteString("s", "yes", "yes");
  EXPECT_TRUE(doc.ReadBool("s", "yes", true));
  EXPECT_FALSE(doc.ReadBool("s", "yes", false));
  EXPECT_FALSE(doc.ReadBool("s", "missing", false));
  bool flag = true;
  EXPECT_TRUE(doc.TryReadBool("s", "yes", flag));
  EXPECT_FALSE(flag);
  EXPECT_FALSE(doc.TryReadBool("s", "missing", flag));

  doc.WriteInteger("s", "n", -42);
  int32_t n = 0;
  EXPECT_TRUE(doc.TryReadInteger("s", "n", n));
  EXPECT_EQ(n, -42);
  doc.WriteString("s", "t", "12 ");
  n = 7;
  EXPECT_FALSE(doc.TryReadInteger("s", "t", n));
  EXPECT_EQ(n, 0);
  std::string text = "x";
  EXPECT_FALSE(doc.TryReadString("s", "missing", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(doc.ReadString("nosection", "k", "def"), "def");
}

TEST(DocINI, ReadBoolTakesLastSectionReadStringTheFirst) {
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromString("[s]\r\nb=0\r\nv=first\r\n[s]\r\nb=1\r\nv=second\r\nonly=2"));
  ASSERT_EQ(doc.Sections.size(), 2u);
  EXPECT_TRUE(doc.ReadBool("s", "b", false));
  EXPECT_EQ(doc.ReadString("s", "v", ""), "first");
  EXPECT_EQ(doc.ReadString("s", "only", ""), "2");
  EXPECT_EQ(doc.IndexOfKey("s", "only"), 2);
  // Writing looks only at the first section of the name.
  doc.WriteString("s", "only", "3");
  EXPECT_EQ(doc.Sections[0].Pairs.size(), 3u);
  EXPECT_EQ(doc.ReadString("s", "only", ""), "3");
}

TEST(DocINI, LoadRulesTable) {
  struct Row {
    const char *name;
    std::string text;
    std::string sections;
    std::string comments;
  };
  const std::vector<Row> rows = {
      {"section without keys is not created", "[a]\r\nx=1\r\n[b]\r\n[c]\r\ny=2", "[a]x=1[c]y=2", ""},
      {"comments kept at their places", "# head\r\n[s]\r\n# c1\r\nk=v\r\n# c2", "[s]k=v",
       "(0,0)=# head (1,0)=# c1 (1,1)=# c2"},
      {"blanks around = are kept", "[s]\r\nkey = value", "[s]key = value", ""},
      {"key lines before the first section are comments", "k=v\r\n[s]\r\nx=1", "[s]x=1", "(0,0)=k=v"},
      {"blank then # makes a key line", "[s]\r\n  #k=v", "[s]  #k=v", ""},
      {"first character # is a comment", "[s]\r\n#k=v\r\nx=1", "[s]x=1", "(1,0)=#k=v"},
      {"[a]b] and [] are no section lines", "[s]\r\n[a]b]\r\n[]\r\nx=1", "[s]x=1", "(1,0)=[a]b]\r\n[]"},
      {"section line trimmed outside, not inside", "  [ n ]  \r\nx=1", "[ n ]x=1", ""},
      {"= at the first position is no key line", "[s]\r\n=v\r\nx=1", "[s]x=1", "(1,0)==v"},
      {"one-byte lines are skipped", "[s]\r\nx\r\nx=1", "[s]x=1", ""},
      {"value keeps further = and escapes as stored", "[s]\r\nk=a=b\\nc", "[s]k=a=b\\nc", ""},
      {"LF line ends", "[a]\nx=1\n[b]\ny=2\n", "[a]x=1[b]y=2", ""},
      {"CR line ends", "[a]\rx=1", "[a]x=1", ""},
      {"repeated sections stay separate", "[a]\r\nx=1\r\n[a]\r\nx=2", "[a]x=1[a]x=2", ""},
      {"duplicate keys kept in order", "[a]\r\nx=1\r\nx=2", "[a]x=1;x=2", ""},
      {"comments of a keyless section go to the next section", "[a]\r\nx=1\r\n[b]\r\n# nb\r\n[c]\r\ny=2",
       "[a]x=1[c]y=2", "(2,0)=# nb"},
      {"comments after a last keyless section follow the last pair", "[a]\r\nx=1\r\n[b]\r\n# tail",
       "[a]x=1", "(1,1)=# tail"},
      {"no section at all", "just text\r\nmore=text", "", "(0,0)=just text\r\nmore=text"},
  };
  for (const auto &row : rows) {
    TDocINI doc;
    EXPECT_TRUE(doc.LoadFromString(row.text)) << row.name;
    EXPECT_EQ(DumpSections(doc), row.sections) << row.name;
    EXPECT_EQ(DumpComments(doc), row.comments) << row.name;
  }
  TDocINI empty;
  EXPECT_FALSE(empty.LoadFromString(""));
  EXPECT_TRUE(empty.Sections.empty());
}

TEST(DocINI, CommentsRoundTripExactly) {
  TDocINI doc;
  const std::string text = "# head\r\n[s]\r\n# c1\r\nk=v\r\n# c2\r\n";
  ASSERT_TRUE(doc.LoadFromString(text));
  EXPECT_EQ(doc.SaveToString(), text);

  TDocINI without;
  without.KeepComments = false;
  ASSERT_TRUE(without.LoadFromString(text));
  EXPECT_EQ(without.SaveToString(), "[s]\r\nk=v\r\n");
  EXPECT_EQ(TDocINI().SaveToString(), "");
}

TEST(DocINI, LoadIntoFilledDocumentMerges) {
  TDocINI doc;
  doc.WriteString("a", "old", "1");
  doc.WriteString("b", "keep", "2");
  ASSERT_TRUE(doc.LoadFromString("[a]\r\nnew=3\r\n[c]\r\nz=4\r\n[c]\r\nz=5"));
  // Same-named sections take the loaded pairs; repeats fold into one.
  EXPECT_EQ(DumpSections(doc), "[a]new=3[b]keep=2[c]z=5");
}

TEST(DocINI, GroupsFromSectionNames) {
  TDocINI doc;
  doc.AddSection("files|recent", false);
  doc.AddSection("files|recent", false);
  doc.AddSection("files|other", true);
  doc.AddSection("files|recent", true);
  ASSERT_EQ(doc.IndexOfGroup("files"), 0);
  EXPECT_EQ(doc.Groups[0].Sections, (TIntArray{0, 1}));
  EXPECT_EQ(doc.Sections.size(), 3u);
  EXPECT_EQ(doc.IndexOfGroup("recent"), -1);

  TDocINI loaded;
  ASSERT_TRUE(loaded.LoadFromString("[x|a]\r\nk=1\r\n[y]\r\nk=1\r\n[x|b|c]\r\nk=1\r\n[x|a]\r\nk=2"));
  ASSERT_EQ(loaded.Groups.size(), 1u);
  EXPECT_EQ(loaded.Groups[0].Name, "x");
  EXPECT_EQ(loaded.Groups[0].Sections, (TIntArray{0, 2}));
}

TEST(DocINI, TablesWriteReadAndShrink) {
  TDocINI doc;
  doc.WriteStrArray2D("s", "t", {{"a", "b"}, {"c"}});
  EXPECT_EQ(Keys(doc, "s"), (std::vector<std::string>{"t|0|0", "t|0|1", "t|1|0"}));
  TStrArray2D table;
  EXPECT_TRUE(doc.TryReadStrArray2D("s", "t", table));
  EXPECT_EQ(table, (TStrArray2D{{"a", "b"}, {"c"}}));
  EXPECT_FALSE(doc.TryReadStrArray2D("s", "never", table));
  EXPECT_TRUE(table.empty());

  doc.WriteStrArray2D("s", "t", {{"big", "row", "x\r\ny"}, {"1", "2"}, {"3"}});
  doc.WriteStrArray2D("s", "t", {{"z"}});
  EXPECT_EQ(Keys(doc, "s"), (std::vector<std::string>{"t|0|0"}));
  EXPECT_TRUE(doc.TryReadStrArray2D("s", "t", table));
  EXPECT_EQ(table, (TStrArray2D{{"z"}}));

  // A row whose cell 0 is missing ends the table.
  doc.WriteString("s", "u|0|0", "a");
  doc.WriteString("s", "u|2|0", "c");
  doc.ReadStrArray2D("s", "u", table);
  EXPECT_EQ(table, (TStrArray2D{{"a"}}));
}

TEST(DocINI, DeleteListKeyRenumbersOnlyThatList) {
  TDocINI doc;
  for (const char *key : {"list|0", "list|1", "other|5", "t|0|0", "list|2", "t|0|1", "plain"})
    doc.WriteString("s", key, key);
  EXPECT_TRUE(doc.DeleteKey("s", "list|1"));
  EXPECT_EQ(Keys(doc, "s"), (std::vector<std::string>{"list|0", "other|5", "t|0|0", "list|1", "t|0|1", "plain"}));
  EXPECT_EQ(doc.ReadString("s", "list|1", ""), "list|2");
  TStrArray2D table;
  doc.ReadStrArray2D("s", "t", table);
  EXPECT_EQ(table, (TStrArray2D{{"t|0|0", "t|0|1"}}));

  // Rewriting one table does not rename another table or a list in the section.
  doc.WriteStrArray2D("s", "u", {{"1"}, {"2"}});
  doc.WriteStrArray2D("s", "u", {{"3"}});
  doc.ReadStrArray2D("s", "t", table);
  EXPECT_EQ(table, (TStrArray2D{{"t|0|0", "t|0|1"}}));
  EXPECT_EQ(doc.ReadString("s", "other|5", ""), "other|5");

  EXPECT_FALSE(doc.DeleteKey("s", "missing"));
  EXPECT_FALSE(doc.DeleteKey("nosection", "list|0"));
  EXPECT_FALSE(doc.DeleteKeysWithPrefix("nosection", "x"));
}

// A key held by the document itself stays valid through the erase and the
// renumbering (the sanitizer build catches a read of the freed pair).
TEST(DocINI, DeleteKeyTakenFromTheDocument) {
  TDocINI doc;
  for (const char *key : {"list|0", "a-long-key-beyond-the-short-string-buffer|0", "list|1", "list|2"})
    doc.WriteString("s", key, key);
  EXPECT_TRUE(doc.DeleteKey(doc.Sections[0].Name, doc.Sections[0].Pairs[0].Key));
  EXPECT_EQ(Keys(doc, "s"), (std::vector<std::string>{"a-long-key-beyond-the-short-string-buffer|0", "list|0", "list|1"}));
  EXPECT_TRUE(doc.DeleteKey("s", doc.Sections[0].Pairs[0].Key));
  EXPECT_EQ(Keys(doc, "s"), (std::vector<std::string>{"list|0", "list|1"}));
  EXPECT_EQ(doc.ReadString("s", "list|1", ""), "list|2");
}

TEST(DocINI, RenumberListKeysPerStem) {
  TDocINI doc;
  for (const char *key : {"list|3", "list|5", "other", "list|9", "b|7", "t|4|4"}) doc.WriteString("s", key, "v");
  doc.RenumberListKeys(0);
  EXPECT_EQ(Keys(doc, "s"), (std::vector<std::string>{"list|0", "list|1", "other", "list|2", "b|0", "t|4|4"}));
  doc.RenumberListKeys(5);
}

TEST(DocINI, FileRoundTripGivesEverythingBack) {
  const std::string dir = TmpDir("roundtrip");
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromString("# settings\r\n[main]\r\n# about main\r\nname=x\r\n# after name\r\n"));
  doc.WriteString("main", "multi", "line one\r\nline two\nthree");
  doc.WriteString("main", "path", "C:\\new\\root");
  doc.WriteString("main", "unicode", "Größe – 東京 ✓");
  doc.WriteBool("main", "flag", true);
  doc.WriteInteger("main", "count", -7);
  doc.WriteStrArray2D("cols", "col", {{"name", "120"}, {"size", "80", "right"}, {""}});
  doc.WriteString("list", "recent|0", "/a");
  doc.WriteString("list", "recent|1", "/b");

  const std::string file = dir + "/sub/folder/settings.ini";
  ASSERT_TRUE(doc.SaveToFile(file));
  const std::string bytes = ReadBytes(file);
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes, doc.SaveToString());
  EXPECT_EQ(bytes.find("\n\r\n"), std::string::npos) << "no blank lines";

  TDocINI back(file);
  EXPECT_EQ(DumpSections(back), DumpSections(doc));
  EXPECT_EQ(DumpComments(back), DumpComments(doc));
  EXPECT_EQ(back.ReadString("main", "multi", ""), "line one\r\nline two\nthree");
  EXPECT_EQ(back.ReadString("main", "path", ""), "C:\\new\\root");
  EXPECT_EQ(back.ReadString("main", "unicode", ""), "Größe – 東京 ✓");
  EXPECT_TRUE(back.ReadBool("main", "flag", false));
  int32_t count = 0;
  EXPECT_TRUE(back.TryReadInteger("main", "count", count));
  EXPECT_EQ(count, -7);
  TStrArray2D table;
  back.ReadStrArray2D("cols", "col", table);
  EXPECT_EQ(table, (TStrArray2D{{"name", "120"}, {"size", "80", "right"}, {""}}));
  EXPECT_EQ(back.ReadString("list", "recent|1", ""), "/b");
  EXPECT_EQ(back.SaveToString(), bytes);

  // A UTF-8 signature in front changes nothing.
  WriteBytes(dir + "/bom.ini", "\xEF\xBB\xBF" + bytes);
  TDocINI withBom(dir + "/bom.ini");
  EXPECT_EQ(withBom.SaveToString(), bytes);

  TDocINI missing;
  EXPECT_FALSE(missing.LoadFromFile(dir + "/nope.ini"));
  WriteBytes(dir + "/empty.ini", "");
  EXPECT_FALSE(missing.LoadFromFile(dir + "/empty.ini"));
}

TEST(DocINI, FailedSaveKeepsThePreviousFile) {
  const std::string dir = TmpDir("failsave");
  TDocINI doc;
  doc.WriteString("s", "k", "new");

  // A write that the file size limit cuts short, which fails also for root
  // (in a child, whose limit ends with it): the old file stays as it was.
  const std::string target = dir + "/settings.ini";
  WriteBytes(target, "[s]\r\nk=old\r\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4, 4};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    ::_exit(doc.SaveToFile(target) ? 11 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no limit, 11 saved";
  EXPECT_EQ(ReadBytes(target), "[s]\r\nk=old\r\n");

  // A file where the folder should be: nothing is written.
  WriteBytes(dir + "/blocker", "x");
  EXPECT_FALSE(doc.SaveToFile(dir + "/blocker/settings.ini"));
  EXPECT_EQ(ReadBytes(dir + "/blocker"), "x");
  EXPECT_FALSE(doc.SaveToFile(""));
}

TEST(DocINI, HostileCommentLayoutStaysLinear) {
  // One long section with a comment after its last pair, then many sections
  // with comments: padding rows to one width would need rows x pairs cells.
  std::string text = "[long]\n";
  for (int i = 0; i < 20000; ++i) text += "k=v\n";
  text += "#c\n";
  for (int i = 0; i < 20000; ++i) text += "[s]\n#c\nk=v\n";
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromString(text));
  size_t cells = 0;
  for (const auto &row : doc.Comments.Items) cells += row.size();
  EXPECT_LT(cells, 100000u);
  EXPECT_EQ(doc.Sections.size(), 20001u);
}

// Python's configparser reads our files and finds the same plain pairs.
TEST(DocINI, ConfigParserSeesTheSamePairs) {
  if (!testutil::HavePythonModule("configparser"))
    OMBRIX_ORACLE_MISSING("python3 with configparser is not installed");
  const std::string dir = TmpDir("configparser");
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromString("# kept comment\r\n[General]\r\n# note\r\nlang=de\r\n"));
  doc.WriteString("General", "Title", "Ombrix – list of files");
  doc.WriteString("General", "path", "/home/u/My Files/a=b.txt");
  doc.WriteString("General", "percent", "100% done");
  doc.WriteString("General", "multi", "a\r\nb");
  doc.WriteBool("Options", "autosave", false);
  doc.WriteInteger("Options", "width", 1024);
  doc.WriteStrArray2D("Columns", "col", {{"name", "200"}, {"size", "90"}});
  doc.WriteString("Gruppe|Kind", "schlüssel", "wert");
  const std::string file = dir + "/settings.ini";
  ASSERT_TRUE(doc.SaveToFile(file));

  const std::string script = std::string(OMBRIX_FIXTURES_DIR) + "/docini/configparser_dump.py";
  // Both paths are this test's own; quoted for the shell all the same.
  const std::string command = testutil::kPython + " '" + script + "' '" + file + "'";
  FILE *pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << output;

  const auto fromHex = [](const std::string &hex) {
    std::string out;
    if (hex == "-") return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      out += static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16));
    return out;
  };
  std::map<std::pair<std::string, std::string>, std::string> seen;
  std::istringstream lines(output);
  std::string s, k, v;
  while (lines >> s >> k >> v) seen[{fromHex(s), fromHex(k)}] = fromHex(v);

  std::map<std::pair<std::string, std::string>, std::string> ours;
  for (const auto &section : doc.Sections)
    for (const auto &pair : section.Pairs) ours[{section.Name, pair.Key}] = pair.Value;
  EXPECT_EQ(seen, ours);
  EXPECT_EQ(seen[std::make_pair(std::string("General"), std::string("multi"))], "a\\r\\nb");
  EXPECT_EQ(seen.size(), 12u);
}
