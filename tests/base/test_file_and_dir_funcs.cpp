// Folder content counts against find(1), subfolder listings, the special
// folders in their XDG forms and the shared path tests.
#include "base/OBLFileAndDirFuncs.h"

#include <gtest/gtest.h>

#include "base/find_test_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::RunFind;
using testutil::WriteFile;

std::string TestFolder() { return testutil::TestFolderNoSlash("dirfuncs_"); }

struct TContent {
  int64_t files = 0, directFiles = 0, folders = 0, directFolders = 0, size = 0;
  int32_t depth = 0;
  bool ok = false;
};

TContent Content(const std::string &dir, bool includeHidden = false) {
  TContent c;
  c.ok = GetDirContentInfo(dir, c.files, c.directFiles, c.folders, c.directFolders, c.size, c.depth,
                           includeHidden);
  return c;
}

// The same counts from find: hidden names pruned, links counted as what they
// point to (-xtype), with the target's size (stat -L), never entered.
TContent ContentByFind(const std::string &dir) {
  const std::string prune = "-mindepth 1 \\( -name '.*' -prune \\) -o ";
  TContent c;
  c.ok = true;
  c.files = int64_t(RunFind(dir, prune + "! -xtype d -print0").size());
  c.folders = int64_t(RunFind(dir, prune + "-xtype d -print0").size());
  c.directFiles = int64_t(RunFind(dir, "-mindepth 1 -maxdepth 1 ! -name '.*' ! -xtype d -print0").size());
  c.directFolders = int64_t(RunFind(dir, "-mindepth 1 -maxdepth 1 ! -name '.*' -xtype d -print0").size());
  c.size = testutil::SumOfTargetSizes(dir, prune + "! -xtype d");
  for (const std::string &s : RunFind(dir, prune + "-xtype d -printf '%d\\0'")) c.depth = std::max(c.depth, std::stoi(s));
  return c;
}

void ExpectSame(const TContent &a, const TContent &b, const std::string &what) {
  EXPECT_EQ(a.ok, b.ok) << what;
  EXPECT_EQ(a.files, b.files) << what;
  EXPECT_EQ(a.directFiles, b.directFiles) << what;
  EXPECT_EQ(a.folders, b.folders) << what;
  EXPECT_EQ(a.directFolders, b.directFolders) << what;
  EXPECT_EQ(a.size, b.size) << what;
  EXPECT_EQ(a.depth, b.depth) << what;
}

TEST(DirContentInfo, CountsOfTheWholeContent) {
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  WriteFile(dir + "/one.txt", "1");
  WriteFile(dir + "/two.txt", "22");
  WriteFile(dir + "/sub/three.txt", "333");
  fs::create_directories(dir + "/sub/subsub");
  ExpectSame(Content(dir), TContent{3, 2, 2, 1, 6, 2, true}, "example");
  ExpectSame(Content(dir), ContentByFind(dir), "example by find");

  fs::create_directories(dir + "/empty");
  ExpectSame(Content(dir + "/empty"), TContent{0, 0, 0, 0, 0, 0, true}, "empty");
  ExpectSame(Content(dir + "/missing"), TContent{}, "missing");
  ExpectSame(Content(dir + "/one.txt"), TContent{}, "a file");
}

TEST(DirContentInfo, HiddenEntriesAndLinks) {
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  WriteFile(dir + "/a.txt", "a");
  WriteFile(dir + "/.hidden.txt", "hh");
  WriteFile(dir + "/.hid/deep/x.txt", "xxx");
  WriteFile(dir + "/sub/b\n\\\xff.txt", "bbbb");
  fs::create_directory_symlink("..", dir + "/sub/up");
  fs::create_directory_symlink("/", dir + "/root");
  fs::create_symlink("missing", dir + "/dangling");
  WriteFile(dir + "/big.bin", std::string(100000, 'b'));
  fs::create_symlink("big.bin", dir + "/to-big");
  ExpectSame(Content(dir), ContentByFind(dir), "links");
  const TContent plain = Content(dir);
  EXPECT_EQ(plain.folders, 3); // sub, and the links up and root
  EXPECT_EQ(plain.depth, 2);
  EXPECT_EQ(plain.size, 1 + 4 + 7 + 100000 + 100000);

  const TContent all = Content(dir, true);
  EXPECT_EQ(all.files, plain.files + 2);
  EXPECT_EQ(all.folders, 5);
  EXPECT_EQ(all.depth, 2);
}

TEST(DirContentInfo, GeneratedTreesAgainstFind) {
  REQUIRE_FIND();
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const std::string dir = TestFolder() + "/t" + std::to_string(seed);
    testutil::GenerateTree(dir, 60, 500, seed);
    ExpectSame(Content(dir), ContentByFind(dir), "seed " + std::to_string(seed));
  }
}

TEST(SubFolders, ListingAndHasSubFolders) {
  const std::string dir = TestFolder();
  fs::create_directories(dir + "/plain/inner");
  fs::create_directories(dir + "/.hidden");
  fs::create_directories(dir + "/onlyhidden/.inner");
  fs::create_directories(dir + "/empty");
  WriteFile(dir + "/file.txt", "x");
  fs::create_directory_symlink("plain", dir + "/link");

  std::set<std::tuple<std::string, std::string, bool>> found;
  for (const TDirInfoRec &rec : GetSubFolders(dir)) found.insert({rec.Name, rec.Path, rec.HasSubFolders});
  const std::set<std::tuple<std::string, std::string, bool>> expected = {
      {"plain", dir + "/plain", true},
      {".hidden", dir + "/.hidden", false},
      {"onlyhidden", dir + "/onlyhidden", false},
      {"empty", dir + "/empty", false},
      {"link", dir + "/link", true},
  };
  EXPECT_EQ(found, expected);
  EXPECT_EQ(GetSubFolders(dir + "/").size(), 5u);
  EXPECT_TRUE(GetSubFolders(dir + "/missing").empty());
  EXPECT_TRUE(HasSubFolders(dir));
  EXPECT_FALSE(HasSubFolders(dir + "/missing"));
  // The hidden folder alone does not count; a link to a folder does.
  EXPECT_TRUE(HasSubFolders(dir + "/plain"));
  fs::remove(dir + "/link");
  fs::create_directory_symlink("/", dir + "/link");
  fs::remove_all(dir + "/onlyhidden");
  fs::remove_all(dir + "/empty");
  fs::remove_all(dir + "/plain");
  EXPECT_TRUE(HasSubFolders(dir));
  fs::remove(dir + "/link");
  fs::remove_all(dir + "/onlyhidden");
  fs::remove_all(dir + "/empty");
  EXPECT_FALSE(HasSubFolders(dir));
}

TEST(SpecialFolders, XdgForms) {
  const std::string home = TestFolder();
  const std::string config = home + "/config";
  fs::create_directories(home + "/Schreibtisch");
  fs::create_directories(home + "/Desktop");
  WriteFile(config + "/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(GetSpecialFolderPath(sfDesktop), home + "/Schreibtisch");
  EXPECT_EQ(GetSpecialFolderPath(sfProfile), home);
  EXPECT_EQ(GetSpecialFolderPath(sfNetwork), "");
  EXPECT_EQ(GetSpecialFolderPath(3), "");
  EXPECT_EQ(GetSpecialFolderPath(-1), "");

  WriteFile(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + home + "/Desktop/\"\n");
  EXPECT_EQ(GetSpecialFolderPath(sfDesktop), home + "/Desktop");
  // Without the file the desktop is ~/Desktop, and only while it exists.
  fs::remove(config + "/user-dirs.dirs");
  EXPECT_EQ(GetSpecialFolderPath(sfDesktop), home + "/Desktop");
  fs::remove_all(home + "/Desktop");
  EXPECT_EQ(GetSpecialFolderPath(sfDesktop), "");
}

TEST(PathTests, RegularFileAndExistence) {
  const std::string dir = TestFolder();
  WriteFile(dir + "/file.txt", "x");
  fs::create_symlink("file.txt", dir + "/link");
  fs::create_symlink("missing", dir + "/dangling");
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  struct Row {
    const char *name;
    bool regular, exists;
  };
  const Row rows[] = {
      {"/file.txt", true, true}, {"/link", true, true},     {"/dangling", false, true},
      {"/pipe", false, true},    {"", false, true},         {"/missing", false, false},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(IsRegularFile(dir + row.name), row.regular) << row.name;
    EXPECT_EQ(PathExists(dir + row.name), row.exists) << row.name;
  }
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(IsRegularFile(""));
}

} // namespace
