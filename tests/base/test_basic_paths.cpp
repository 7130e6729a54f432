#include "base/OBLBasic.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ombrix;

TEST(BasicPaths, Extensions) {
  struct Row {
    const char *fileName, *extension;
    bool has;
  };
  const Row rows[] = {
      {"Photo.JPG", "jpg", true},          {"Photo.JPG", ".jpg", true},      {"Photo.JPG", ".JPG", true},
      {"archive.tar.gz", "tar.gz", false}, {"archive.tar.gz", "gz", true},   {"README", "", true},
      {"/x/.profile", "", true},           {"/x/.profile", "profile", false}, {"/a.b/file", "b", false},
      {"/a.b/file", "", true},             {"x.txt", "", false},              {"/x/a\\b.TxT", "txt", true},
  };
  for (const auto &r : rows) EXPECT_EQ(HasFileExt(r.fileName, r.extension), r.has) << r.fileName << " " << r.extension;
  EXPECT_TRUE(HasOneOfFileExts("a.htm", "html", "htm"));
  EXPECT_FALSE(HasOneOfFileExts("a.php", "html", "htm"));

  struct NameRow {
    const char *path, *ext, *nameOnly, *beforeFirstDot;
  };
  const NameRow names[] = {
      {"/a.b/file", "", "file", "file"},
      {"/x/.profile", "profile", "", ""},
      {"/x/report.final.pdf", "pdf", "report.final", "report"},
      {"archive.tar.gz", "gz", "archive.tar", "archive"},
      {"/x/back\\slash.txt", "txt", "back\\slash", "back\\slash"}, // "\" is part of the name
      {"/x/time 10:30.log", "log", "time 10:30", "time 10:30"},
      {"/x/file.a:b", "a:b", "file", "file"},
      {"", "", "", ""},
      {"/x/dir/", "", "", ""},
  };
  for (const auto &r : names) {
    EXPECT_EQ(ExtractFileExtNoDot(r.path), r.ext) << r.path;
    EXPECT_EQ(ExtractFileNameOnly(r.path), r.nameOnly) << r.path;
    EXPECT_EQ(ExtractFileNameBeforeFirstDot(r.path), r.beforeFirstDot) << r.path;
  }
}

TEST(BasicPaths, SplittingFullNames) {
  std::string a = "?", b = "?", c = "?";
  EXPECT_TRUE(SplitPathAtLastBackslash("/x/y.txt", a, b));
  EXPECT_EQ(a, "/x");
  EXPECT_EQ(b, "y.txt");
  EXPECT_TRUE(SplitPathAtLastBackslash("/y.txt", a, b));
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "y.txt");
  EXPECT_FALSE(SplitPathAtLastBackslash("a\\b", a, b));
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "");

  struct ExtRow {
    const char *fileName, *without, *ext;
    bool ok;
  };
  const ExtRow exts[] = {
      {"/x/file", "/x/file", "", false},     {"/x/a.txt", "/x/a", "txt", true},
      {"/a.b/file", "/a.b/file", "", false}, {"/x/.profile", "/x/", "profile", true},
      {"a.b.c", "a.b", "c", true},           {"", "", "", false},
  };
  for (const auto &r : exts) {
    EXPECT_EQ(SplitFileNameAndExt(r.fileName, a, b), r.ok) << r.fileName;
    EXPECT_EQ(a, r.without) << r.fileName;
    EXPECT_EQ(b, r.ext) << r.fileName;
  }

  struct FullRow {
    const char *fullName, *folder, *name, *ext;
    bool ok;
  };
  const FullRow full[] = {
      {"/dir.old/file", "", "dir", "old/file", true}, // the last dot may sit in a folder name
      {"/x/y/a.txt", "/x/y", "a", "txt", true},
      {"a.txt", "", "a", "txt", false},
      {"noext", "", "", "", false},
      {"/x/noext", "", "", "", false},
  };
  for (const auto &r : full) {
    EXPECT_EQ(SplitFolderNameExt(r.fullName, a, b, c), r.ok) << r.fullName;
    EXPECT_EQ(a, r.folder) << r.fullName;
    EXPECT_EQ(b, r.name) << r.fullName;
    EXPECT_EQ(c, r.ext) << r.fullName;
  }
}

TEST(BasicPaths, FolderLevels) {
  struct Row {
    const char *path;
    int32_t level;
    const char *expected;
  };
  const Row rows[] = {
      {"/a/b/c.txt", 0, "/"}, {"/a/b/c.txt", 1, "a"},  {"/a/b/c.txt", 2, "b"},  {"/a/b/c.txt", 3, ""},
      {"/a/b/c.txt", -1, "b"}, {"/a/b/c.txt", -2, "a"}, {"/a/b/c.txt", -3, ""}, {"/a/b/", -1, "a"},
      {"/a/b/", 1, "a"},      {"/a/b/", 2, ""},        {"/c.txt", 0, "/"},     {"/c.txt", -1, ""},
      {"/a\\x/c.txt", 1, "a\\x"}, {"", 0, ""},          {"/a/b/c.txt", INT32_MIN, ""},
  };
  for (const auto &r : rows) EXPECT_EQ(GetFolderNameAtLevel(r.path, r.level), r.expected) << r.path << " " << r.level;

  const Row from[] = {
      {"/a/b/c.txt", 0, "/a/b/c.txt"},  {"/a/b/c.txt", 1, "/a/b/c.txt"}, {"/a/b/c.txt", 2, "/b/c.txt"},
      {"/a/b/c.txt", 3, "/c.txt"},      {"/a/b/c.txt", 4, "/"},          {"/a/b/c.txt", -1, "/b/c.txt"},
      {"/a/b/c.txt", -2, "/a/b/c.txt"}, {"/a/b/c.txt", -3, "/a/b/c.txt"}, {"/x/docs/a.txt", -1, "/docs/a.txt"},
      {"name", 1, "/"},                 {"name", -1, "name"},            {"/a/b", INT32_MIN, "/a/b"},
  };
  for (const auto &r : from) EXPECT_EQ(GetPathFromLevel(r.path, r.level), r.expected) << r.path << " " << r.level;

  EXPECT_EQ(PathDepth("/a/b/c.txt"), 2);
  EXPECT_EQ(PathDepth("/c.txt"), 0);
  EXPECT_EQ(PathDepth("c.txt"), 0);
  EXPECT_EQ(PathDepth("/a\\b/c.txt"), 1);
}

TEST(BasicPaths, ProgramAndParameters) {
  const std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "test_base")) << folder;
  EXPECT_EQ(GetProgramFolder2(), folder);
  EXPECT_FALSE(IsProgramInZipFolder());
  EXPECT_FALSE(HasParam("--no-such-parameter-for-ombrix"));
  EXPECT_FALSE(HasParam(""));
}

TEST(BasicPaths, FileNameValidity) {
  EXPECT_EQ(IllegalFileNameCharsText(", "), "/, \\, :, *, ?, \", >, <, |");
  EXPECT_EQ(IllegalFileNameCharsText(""), "/\\:*?\"><|");
  const struct {
    const char *name;
    bool valid;
  } rows[] = {{"a?b", false}, {"", true}, {"report 2024.txt", true}, {"a\\b", false}, {"a/b", false},
              {"x:y", false}, {"ä€.txt", true}, {"a|b", false}, {"\"q\"", false}};
  for (const auto &r : rows) EXPECT_EQ(IsValidFileName(r.name), r.valid) << r.name;
}

TEST(BasicPaths, FolderExists) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(testutil::ScratchRoot()) / "folder_exists";
  fs::remove_all(base);
  fs::create_directories(base / "dir1");
  std::ofstream(base / "file.txt") << "x";
  fs::create_directory_symlink(base / "dir1", base / "link");

  EXPECT_FALSE(FolderExists(""));
  EXPECT_TRUE(FolderExists("/"));
  EXPECT_TRUE(FolderExists((base / "dir1").string()));
  EXPECT_TRUE(FolderExists((base / "dir1").string() + "/"));
  EXPECT_TRUE(FolderExists((base / "link").string()));
  EXPECT_FALSE(FolderExists((base / "file.txt").string()));
  EXPECT_FALSE(FolderExists((base / "missing").string()));
  EXPECT_FALSE(FolderExists((base / "dir?").string())); // no wildcard expansion
  EXPECT_FALSE(FolderExists((base / "d*").string()));
  fs::remove_all(base);
}
