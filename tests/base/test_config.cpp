/*
 * Tests where per-user configuration lives and how it is read and written. The folder comes from
 * XDG_CONFIG_HOME or HOME, and small key=value files are written and read there. A file in the
 * program folder can win over the user's copy, TConfigSaver saves and loads with a fallback
 * between the two places, and the user folder can be deleted under guards. The tests set
 * environment variables directly, and each one points XDG_CONFIG_HOME at its own fresh folder
 * through UseConfigHome before it touches any file.
 */
#include "base/OBLConfig.h"

#include "base/OBLBasicPaths.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

// Gives each test a folder from testutil::FreshFolder, with a "config_" prefix.
std::string TmpDir(const std::string &name) { return testutil::FreshFolder("config_" + name); }

// Each test program runs one test (ctest), so the environment is ours to set.
void SetEnv(const char *name, const std::optional<std::string> &value) {
  // An empty optional unsets the variable, so the tables can tell an absent variable from one set
  // to empty text.
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

// A private configuration home for one test.
std::string UseConfigHome(const std::string &name) {
  const std::string dir = TmpDir(name);
  // Every path the config functions compute now lands under this folder.
  SetEnv("XDG_CONFIG_HOME", dir);
  return dir;
}

} // namespace

// The rows show the rules. An absolute XDG_CONFIG_HOME is used, with or without a trailing slash.
// An unset, empty or relative one falls back to HOME plus ".config". A missing, empty or relative
// HOME then gives "". A non-empty result always ends in a slash, and the root "/" yields no
// doubled slash.
TEST(Config, UserFolderTable) {
  struct Row {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"/x/cfg", "/home/u", "/x/cfg/Velmora Works/Ombrix/"},
      {"/x/cfg/", "/home/u", "/x/cfg/Velmora Works/Ombrix/"},
      {std::nullopt, "/home/u", "/home/u/.config/Velmora Works/Ombrix/"},
      {"", "/home/u/", "/home/u/.config/Velmora Works/Ombrix/"},
      {"relative/cfg", "/home/u", "/home/u/.config/Velmora Works/Ombrix/"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
      {std::nullopt, "relative", ""},
      {"/", "/home/u", "/Velmora Works/Ombrix/"},
  };
  for (const auto &row : rows) {
    SetEnv("XDG_CONFIG_HOME", row.xdg);
    SetEnv("HOME", row.home);
    // Both variable values are streamed, so a failure names the row that broke.
    EXPECT_EQ(GetUserConfigFolder("Ombrix"), row.expected) << row.xdg.value_or("(unset)") << " "
                                                           << row.home.value_or("(unset)");
  }
}

TEST(Config, SmallFilesAndValues) {
  const std::string home = UseConfigHome("values");
  // An empty program name or an empty file name is refused before anything is written.
  EXPECT_FALSE(WriteUserConfigFile("", "a.cfg", "x"));
  EXPECT_FALSE(WriteUserConfigFile("Ombrix", "", "x"));
  // The text has CRLF line ends, a duplicated key and a value that itself contains "=", so that
  // the lookups below can test each case.
  ASSERT_TRUE(WriteUserConfigFile("Ombrix", "a.cfg", "a=1\r\nlang=de\r\nlang=fr\r\nv=de=x\r\n"));
  EXPECT_EQ(ReadBytes(home + "/Velmora Works/Ombrix/a.cfg"), "a=1\r\nlang=de\r\nlang=fr\r\nv=de=x\r\n");

  struct Row {
    std::string key, expected;
  };
  // The first "lang" wins over the second, a key prefix such as "lan" does not match, the value is
  // split at the first "=" only, the key match is case-sensitive, and an empty key finds nothing.
  for (const Row &row : std::vector<Row>{{"lang", "de"}, {"lan", ""}, {"v", "de=x"}, {"LANG", ""}, {"", ""}})
    EXPECT_EQ(ReadUserConfigValue("Ombrix", "a.cfg", row.key), row.expected) << row.key;
  // A missing file and an empty program name both give empty text rather than an error.
  EXPECT_EQ(ReadUserConfigValue("Ombrix", "missing.cfg", "lang"), "");
  EXPECT_EQ(ReadUserConfigValue("", "a.cfg", "lang"), "");

  // Written again: only the second text, in 7-bit ASCII, one "?" per UTF-8 byte.
  ASSERT_TRUE(WriteUserConfigFile("Ombrix", "a.cfg", "lang=ß"));
  EXPECT_EQ(ReadBytes(home + "/Velmora Works/Ombrix/a.cfg"), "lang=??");
  // The whole-file read returns the stored text unchanged.
  EXPECT_EQ(ReadUserConfigFile("Ombrix", "a.cfg"), "lang=??");

  // Any code page and line break detection recognises is read.
  WriteBytes(home + "/Velmora Works/Ombrix/u16.cfg", std::string("\xFF\xFEl\0=\0d\0e\0\n\0", 12));
  // The file is 12 bytes of UTF-16 little endian with a signature and a bare LF line end, and the
  // key still resolves to "de".
  EXPECT_EQ(ReadUserConfigValue("Ombrix", "u16.cfg", "l"), "de");
}

// The program folder is not a scratch folder, so any copy of the file is removed before and after
// the test to leave other runs unaffected.
TEST(Config, LangFileInProgramFolderWins) {
  UseConfigHome("lang");
  const std::string programFile = GetProgramFolder() + "lang.cfg";
  fs::remove(programFile);
  ASSERT_TRUE(WriteUserConfigFile("Ombrix", "lang.cfg", "lang=fr"));
  EXPECT_EQ(ReadConfigValue("Ombrix", "lang.cfg", "lang", true), "fr");

  // Empty content is refused for the program folder file.
  EXPECT_FALSE(WriteProgramFolderConfigFile("lang.cfg", ""));
  ASSERT_TRUE(WriteProgramFolderConfigFile("lang.cfg", "lang=de"));
  // With the flag true, the program folder's "de" wins over the user's "fr". With it false, the
  // user's value comes back even though the program file exists.
  EXPECT_EQ(ReadConfigValue("Ombrix", "lang.cfg", "lang", true), "de");
  EXPECT_EQ(ReadConfigValue("Ombrix", "lang.cfg", "lang", false), "fr");
  EXPECT_EQ(ReadProgramFolderConfigValue("lang.cfg", "lang"), "de");
  fs::remove(programFile);
}

TEST(Config, SaverPlacesAndFallback) {
  const std::string home = UseConfigHome("saver");
  const std::string name = "saver_test_settings.ini";
  // Starting with no program-folder copy makes the first fallback load depend on the user folder
  // alone.
  fs::remove(GetProgramFolder() + name);

  TConfigSaver empty;
  // With neither copy present, loading fails and leaves no sections behind.
  EXPECT_FALSE(empty.LoadWithFallback(name, "Ombrix", true));
  EXPECT_TRUE(empty.Sections.empty());

  TConfigSaver saver;
  saver.WriteString("main", "where", "user");
  ASSERT_TRUE(saver.SaveToUserFolder(name, "Ombrix"));
  // The saved form is one bracketed section line and one key=value line, each ended by CRLF.
  EXPECT_EQ(ReadBytes(home + "/Velmora Works/Ombrix/" + name), "[main]\r\nwhere=user\r\n");

  TConfigSaver fromUser;
  EXPECT_TRUE(fromUser.LoadWithFallback(name, "Ombrix", true));
  EXPECT_EQ(fromUser.ReadString("main", "where", ""), "user");

  saver.WriteString("main", "where", "program");
  ASSERT_TRUE(saver.SaveToProgramFolder(name));
  TConfigSaver fromProgram;
  // Both copies now exist: the flag true picks the program folder's "program", and false picks the
  // user's "user".
  EXPECT_TRUE(fromProgram.LoadWithFallback(name, "Ombrix", true));
  EXPECT_EQ(fromProgram.ReadString("main", "where", ""), "program");
  TConfigSaver userFirst;
  EXPECT_TRUE(userFirst.LoadWithFallback(name, "Ombrix", false));
  EXPECT_EQ(userFirst.ReadString("main", "where", ""), "user");
  fs::remove(GetProgramFolder() + name);

  // Used through its base, as the load and save events receive it.
  TDocINI *asDocument = new TConfigSaver();
  delete asDocument;
}

// A load or save event hands its handler the one saver of that operation.
TEST(Config, LoadOrSaveNotificationWorksOnTheSaver) {
  // The notification type holds any callable that takes the saver by reference. It can be built
  // from a lambda or default-constructed and assigned later.
  TSettingsLoadOrSaveNotification onSave = [](TConfigSaver &saver) { saver.WriteString("Main", "width", "800"); };
  TSettingsLoadOrSaveNotification onLoad;
  std::string seen;
  onLoad = [&seen](TConfigSaver &saver) { seen = saver.ReadString("Main", "width", "?"); };
  TConfigSaver saver;
  onSave(saver);
  onLoad(saver);
  // The load handler can only see "800" if it works on the very object that the save handler wrote
  // to; a copy would leave the default "?".
  EXPECT_EQ(seen, "800");
}

TEST(Config, DeleteUserFolder) {
  const std::string home = UseConfigHome("delete");
  const std::string folder = home + "/Velmora Works/Ombrix";
  // A folder that does not exist counts as deleted.
  EXPECT_TRUE(DeleteUserConfigFolder("Ombrix")) << "missing folder";

  fs::create_directories(folder + "/deep/er");
  WriteBytes(folder + "/a.ini", "x");
  WriteBytes(folder + "/deep/er/b.ini", "x");
  // Links inside point out of the tree: they go, their targets stay.
  const std::string outside = TmpDir("delete_outside");
  WriteBytes(outside + "/keep.txt", "keep");
  fs::create_directory_symlink(outside, folder + "/deep/linkdir");
  fs::create_symlink(outside + "/keep.txt", folder + "/linkfile");
  EXPECT_TRUE(DeleteUserConfigFolder("Ombrix"));
  // Only the program's own folder goes. The company folder above it stays, and the file that a
  // deleted link pointed to keeps its content.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(home + "/Velmora Works"));
  EXPECT_EQ(ReadBytes(outside + "/keep.txt"), "keep");
}

TEST(Config, DeleteUserFolderRefusals) {
  const std::string home = UseConfigHome("refuse");
  const std::string company = home + "/Velmora Works";
  fs::create_directories(company + "/Ombrix");
  WriteBytes(company + "/Ombrix/a.ini", "x");
  WriteBytes(company + "/sibling.txt", "x");

  // Every name here is refused: empty, a bare dot segment, anything with a separator, and anything
  // holding "..", even inside a name as in "x..y".
  for (const char *name : {"", ".", "..", "../Velmora Works", "Ombrix/..", "a/b", "x..y"})
    EXPECT_FALSE(DeleteUserConfigFolder(name)) << name;
  // The refusals removed nothing, neither inside the program folder nor beside it.
  EXPECT_TRUE(fs::exists(company + "/Ombrix/a.ini"));
  EXPECT_TRUE(fs::exists(company + "/sibling.txt"));

  // The program folder as a link to somewhere else is not ours to empty.
  const std::string elsewhere = TmpDir("refuse_elsewhere");
  WriteBytes(elsewhere + "/precious.txt", "p");
  fs::create_directory_symlink(elsewhere, company + "/Linked");
  EXPECT_FALSE(DeleteUserConfigFolder("Linked"));
  EXPECT_TRUE(fs::exists(elsewhere + "/precious.txt"));

  // Nor is a company folder that is a link.
  const std::string other = TmpDir("refuse_otherhome");
  fs::create_directories(elsewhere + "/Ombrix");
  WriteBytes(elsewhere + "/Ombrix/precious.txt", "p");
  // The second home's company folder is itself a link into the first outside tree, so deleting
  // through it would reach files outside that home.
  fs::create_directory_symlink(elsewhere, other + "/Velmora Works");
  SetEnv("XDG_CONFIG_HOME", other);
  EXPECT_FALSE(DeleteUserConfigFolder("Ombrix"));
  EXPECT_TRUE(fs::exists(elsewhere + "/Ombrix/precious.txt"));

  // No usable home: nothing is computed, nothing deleted.
  SetEnv("XDG_CONFIG_HOME", std::nullopt);
  SetEnv("HOME", "");
  EXPECT_FALSE(DeleteUserConfigFolder("Ombrix"));
  EXPECT_EQ(GetUserConfigFolder("Ombrix"), "");
  EXPECT_FALSE(WriteUserConfigFile("Ombrix", "a.cfg", "x"));
  TConfigSaver saver;
  saver.WriteString("s", "k", "v");
  EXPECT_FALSE(saver.SaveToUserFolder("a.ini", "Ombrix"));
}
