// The folder walker against find(1) on generated trees, on a tree with link
// loops, dot-files and odd names, on an unreadable folder, and its options,
// callbacks, cancelling, appending and sorting.
#include "base/OBLFileFinderObjects.h"

#include "base/OBLBasic.h"
#include "base/OBLTextFiles.h"

#include <gtest/gtest.h>

#include "base/find_test_util.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::GenerateTree;
using testutil::ReadBytes;
using testutil::RunFind;
using testutil::WriteFile;

std::string TestFolder() { return testutil::TestFolderNoSlash("finder_"); }

const char *kVisibleFiles = "-mindepth 1 \\( -name '.*' -prune \\) -o -type f -print0";
// Links count as what they point to: -xtype tests the target.
const char *kVisibleNonFolders = "-mindepth 1 \\( -name '.*' -prune \\) -o ! -xtype d -print0";
const char *kVisibleFolders = "-mindepth 1 \\( -name '.*' -prune \\) -o -xtype d -print0";

int64_t SumOfSizes(const std::string &dir, const std::string &typeTest) {
  int64_t sum = 0;
  for (const std::string &s :
       RunFind(dir, "-mindepth 1 \\( -name '.*' -prune \\) -o " + typeTest + " -printf '%s\\0'"))
    sum += std::stoll(s);
  return sum;
}

TEST(FileFinder, DefaultsFindVisibleFilesInListingOrder) {
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  WriteFile(dir + "/a.txt", "a");
  WriteFile(dir + "/.h.txt", "h");
  WriteFile(dir + "/s/b.txt", "bb");
  TFileFinderObj finder(dir, true);
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, RunFind(dir, kVisibleFiles));
  EXPECT_EQ(finder.FoundFiles.size(), 2u);
  EXPECT_TRUE(finder.FoundFolders.empty());
  EXPECT_EQ(finder.FoldersSearched, 1);
  EXPECT_EQ(finder.FilesSearched, 2);
  EXPECT_EQ(finder.FilesFound, 2);
  EXPECT_EQ(finder.FoldersFound, 0);
  EXPECT_EQ(finder.TotalSize, 3);
  ASSERT_EQ(finder.FoundFileRecords.size(), 2u);
  for (const TAdvandedFileRec &rec : finder.FoundFileRecords) {
    EXPECT_EQ(finder.RecordFolder(rec) + finder.RecordName(rec) + ".txt", finder.RecordPath(rec));
    EXPECT_EQ(finder.RecordPath(rec), finder.FoundFiles[rec.PathIndex]);
    EXPECT_GT(rec.Date, 40000.0); // after the year 2009
  }
}

TEST(FileFinder, SameSequenceAsFindOnSmallTrees) {
  REQUIRE_FIND();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string dir = TestFolder() + "/t" + std::to_string(seed);
    GenerateTree(dir, 40, 300, seed);
    TFileFinderObj finder(dir, true);
    ASSERT_TRUE(finder.Find());
    EXPECT_EQ(finder.FoundFiles, RunFind(dir, kVisibleFiles)) << "seed " << seed;
    EXPECT_EQ(finder.FilesFound, static_cast<int64_t>(finder.FoundFiles.size()));
    EXPECT_EQ(finder.TotalSize, SumOfSizes(dir, "-type f"));
    EXPECT_EQ(finder.FoldersSearched, static_cast<int64_t>(RunFind(dir, kVisibleFolders).size()));
    EXPECT_EQ(finder.FoldersSkipped, 0);

    TFileFinderObj folders(dir, true);
    folders.IncludeFiles = false;
    folders.IncludeFolders = true;
    ASSERT_TRUE(folders.Find());
    EXPECT_EQ(folders.FoundFolders, RunFind(dir, kVisibleFolders));
    EXPECT_TRUE(folders.FoundFiles.empty());
    EXPECT_EQ(folders.FilesSearched, finder.FilesSearched);
  }
}

TEST(FileFinder, SameSetAsFindOnALargeTree) {
  REQUIRE_FIND();
  const std::string dir = TestFolder() + "/big";
  GenerateTree(dir, 400, 15000, 99);
  TFileFinderObj finder(dir, true);
  ASSERT_TRUE(finder.Find());
  TStrArray expected = RunFind(dir, kVisibleFiles);
  TStrArray found = finder.FoundFiles;
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(finder.TotalSize, SumOfSizes(dir, "-type f"));
  EXPECT_EQ(finder.FoldersSearched, static_cast<int64_t>(RunFind(dir, kVisibleFolders).size()));
}

// Links to folders are folder entries that are never entered: a loop ends,
// nothing outside the tree is listed; a link to a file has the target's size;
// odd bytes in names pass through unchanged.
TEST(FileFinder, LinksDotFilesAndOddNames) {
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  WriteFile(dir + "/a.txt", "abc");
  WriteFile(dir + "/.dot.txt", "x");
  WriteFile(dir + "/.dotdir/x.txt", "x");
  WriteFile(dir + "/new\nline.txt", "1234");
  WriteFile(dir + "/back\\slash.txt", "12");
  WriteFile(dir + "/bad\xff\xfe.txt", "1");
  WriteFile(dir + "/sub/bad\xc3.txt", "123456");
  fs::create_directory_symlink("..", dir + "/sub/up");
  fs::create_directory_symlink(".", dir + "/sub/self");
  fs::create_directory_symlink("/", dir + "/root");
  fs::create_symlink("a.txt", dir + "/link.txt");
  fs::create_symlink("nowhere", dir + "/dangling");

  TFileFinderObj finder(dir, true);
  finder.IncludeFolders = true;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, RunFind(dir, kVisibleNonFolders));
  EXPECT_EQ(finder.FoundFolders, RunFind(dir, kVisibleFolders));
  EXPECT_EQ(finder.FoundFiles.size(), 7u);
  EXPECT_EQ(finder.FoundFolders.size(), 4u);
  ASSERT_EQ(finder.FoundFolderRecords.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(finder.RecordPath(finder.FoundFolderRecords[i], true), finder.FoundFolders[i]);
    EXPECT_EQ(finder.RecordFolder(finder.FoundFolderRecords[i], true) +
                  fs::path(finder.FoundFolders[i]).filename().string(),
              finder.FoundFolders[i]);
  }
  EXPECT_EQ(finder.TotalSize,
            testutil::SumOfTargetSizes(dir, "-mindepth 1 \\( -name '.*' -prune \\) -o ! -xtype d"));
  EXPECT_EQ(finder.FoldersSkipped, 0);
  for (const std::string &path : finder.FoundFiles) EXPECT_EQ(path.find("/up/"), std::string::npos);

  finder.FoundFiles.clear();
  finder.IncludeHidden = true;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles.size(), 9u);
}

// Every column of a link describes the same file: the target's size and time
// (as stat -L gives them), a link to a folder is a folder, a dangling link
// keeps its own data.
TEST(FileFinder, LinksCarryTheTargetsData) {
  const std::string dir = TestFolder();
  WriteFile(dir + "/big.bin", std::string(100000, 'x'));
  fs::create_directory(dir + "/folder");
  WriteFile(dir + "/folder/inside.txt", "in");
  ::utimensat(AT_FDCWD, (dir + "/big.bin").c_str(), nullptr, 0);
  fs::create_symlink("big.bin", dir + "/to-file");
  fs::create_directory_symlink("folder", dir + "/to-folder");
  fs::create_symlink("nowhere", dir + "/dangling");
  // Link times differ from the targets'.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (dir + "/to-file").c_str(), old, AT_SYMLINK_NOFOLLOW);

  std::map<std::string, std::pair<TFileSearchRec, bool>> seen;
  TFileFinderObj finder(dir, true);
  finder.IncludeFolders = true;
  finder.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &rec, int64_t,
                                int64_t, int64_t, int64_t, int64_t, bool isFolder) {
    seen[path.substr(dir.size() + 1)] = {rec, isFolder};
  };
  ASSERT_TRUE(finder.Find());
  const auto statL = [&](const std::string &name, const char *format) {
    return testutil::RunCommand("stat -L --printf '" + std::string(format) + "' '" + dir + "/" + name + "'");
  };
  ASSERT_EQ(seen.count("to-file"), 1u);
  EXPECT_FALSE(seen["to-file"].second);
  EXPECT_EQ(std::to_string(seen["to-file"].first.Size), statL("to-file", "%s"));
  EXPECT_EQ(seen["to-file"].first.Size, 100000);
  EXPECT_EQ(seen["to-file"].first.Time, seen["big.bin"].first.Time);
  EXPECT_NE(seen["to-file"].first.Attr & faSymLink, 0);
  EXPECT_TRUE(seen["to-folder"].second);
  EXPECT_NE(seen["to-folder"].first.Attr & faDirectory, 0);
  EXPECT_FALSE(seen["dangling"].second);
  EXPECT_EQ(seen["dangling"].first.Size, 7); // the length of "nowhere"
  // The folder is listed through its link but never entered there.
  EXPECT_EQ(seen.count("folder/inside.txt"), 1u);
  EXPECT_EQ(seen.count("to-folder/inside.txt"), 0u);
  EXPECT_EQ(finder.FoldersSearched, 2);
  EXPECT_EQ(finder.TotalSize, 100000 + 100000 + 2 + 7);

  // The records agree with the search records.
  for (const TAdvandedFileRec &rec : finder.FoundFileRecords) {
    const std::string &path = finder.RecordPath(rec);
    EXPECT_EQ(rec.Size, path == dir + "/dangling" ? 7 : path.find("/folder/") != std::string::npos ? 2 : 100000);
  }
}

// 600 levels with a file in each: under a low open-file limit the walk keeps
// what find lists, down to the depth bound (folders deeper than 512 levels
// below the start are not entered).
TEST(FileFinder, DeepTreeUnderLowDescriptorLimit) {
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  std::string path = dir;
  for (int level = 0; level < 600; ++level) {
    path += "/d";
    fs::create_directory(path);
    WriteFile(path + "/f", "12");
  }
  const int maxDepth = TFileFinderObj::kMaxDepth;
  const std::string depthTest = "-mindepth 1 -maxdepth " + std::to_string(maxDepth + 1) + " ";
  const TStrArray expectedFiles = RunFind(dir, depthTest + "-type f -print0");
  const TStrArray expectedFolders = RunFind(dir, depthTest + "-type d -print0");
  ASSERT_EQ(expectedFiles.size(), static_cast<size_t>(maxDepth));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  TFileFinderObj finder(dir, true);
  finder.IncludeFolders = true;
  const bool found = finder.Find();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(found);
  EXPECT_EQ(finder.FoundFiles, expectedFiles);
  EXPECT_EQ(finder.FoundFolders, expectedFolders);
  EXPECT_EQ(finder.FoldersSkipped, 1);
  // The first folder that was not entered: level kMaxDepth + 1.
  std::string first = dir;
  for (int level = 0; level <= maxDepth; ++level) first += "/d";
  EXPECT_EQ(finder.FirstSkippedFolder, first);
}

TEST(FileFinder, UnreadableFolderIsSkippedAndCounted) {
  // Root reads every folder, so the walk runs as "nobody" in a child process.
  const testutil::TNobodyFolder scratch("finder");
  const std::string base = scratch.Path();
  const std::string dir = base + "/tree";
  WriteFile(dir + "/a.txt", "a");
  WriteFile(dir + "/locked/secret.txt", "s");
  WriteFile(dir + "/locked/deeper/more.txt", "m");
  WriteFile(dir + "/z/b.txt", "b");
  for (const auto &e : fs::recursive_directory_iterator(base))
    fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644));
  fs::permissions(dir + "/locked", fs::perms::none);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int code = testutil::RunAsNobody(scratch, [&] {
    TFileFinderObj finder(dir, true);
    std::string report;
    if (finder.Find()) {
      report = std::to_string(finder.FoldersSkipped) + "\n" + std::to_string(finder.FoldersSearched) + "\n";
      for (const std::string &path : finder.FoundFiles) report += path + "\n";
    }
    // Far below a pipe's buffer, so no reader is needed yet.
    [[maybe_unused]] ssize_t n = ::write(fds[1], report.data(), report.size());
    return 0;
  });
  ::close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
  ::close(fds[0]);
  if (code == 99) GTEST_SKIP() << "cannot switch to user nobody";
  ASSERT_EQ(code, 0);

  TStrArray lines;
  ExplodeLines(lines, report);
  ASSERT_GE(lines.size(), 2u) << report;
  EXPECT_EQ(lines[0], "1");  // the locked folder
  EXPECT_EQ(lines[1], "2");  // locked and z were met
  std::set<std::string> files(lines.begin() + 2, lines.end());
  files.erase("");
  EXPECT_EQ(files, (std::set<std::string>{dir + "/a.txt", dir + "/z/b.txt"}));
}

// A folder with read but no search permission lists its names, but no
// status of them can be read: such an entry is found with StatusError set and
// no stand-in size or time that would read as real.
TEST(FileFinder, EntriesOfAFolderThatCannotBeEnteredCarryTheirStatusError) {
  const testutil::TNobodyFolder scratch("finder_status");
  const std::string dir = scratch.Path();
  WriteFile(dir + "/open.txt", "123456");
  WriteFile(dir + "/locked/a.txt", "abcdef");
  ASSERT_EQ(::chmod((dir + "/locked").c_str(), 0644), 0);
  std::map<std::string, TFileSearchRec> found;
  TFileFinderObj finder(dir, true);
  finder.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &rec, int64_t,
                                int64_t, int64_t, int64_t, int64_t, bool) { found[path] = rec; };
  {
    const testutil::TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    ASSERT_TRUE(finder.Find());
  }
  ASSERT_EQ(found.size(), 2u);
  const TFileSearchRec &open = found[dir + "/open.txt"];
  EXPECT_EQ(open.StatusError, 0);
  EXPECT_EQ(open.Size, 6);
  EXPECT_TRUE(open.Modified.Valid);
  const TFileSearchRec &locked = found[dir + "/locked/a.txt"];
  EXPECT_EQ(locked.StatusError, EACCES);
  EXPECT_EQ(locked.Name, "a.txt");
  EXPECT_FALSE(locked.Modified.Valid);
  EXPECT_EQ(locked.Attr & faReadOnly, 0);
}

TEST(FileFinder, FolderOptions) {
  const std::string dir = TestFolder();
  WriteFile(dir + "/s/b.txt", "b");
  WriteFile(dir + "/.hidden/c.txt", "c");
  struct Row {
    bool includeFolders, searchSub, includeHidden;
    std::set<std::string> files, folders;
  };
  const Row rows[] = {
      {false, true, false, {dir + "/s/b.txt"}, {}},
      {true, false, false, {}, {dir + "/s"}},
      {true, true, false, {dir + "/s/b.txt"}, {dir + "/s"}},
      {true, true, true, {dir + "/s/b.txt", dir + "/.hidden/c.txt"}, {dir + "/s", dir + "/.hidden"}},
  };
  for (const Row &row : rows) {
    TFileFinderObj finder(dir, row.searchSub);
    finder.IncludeFolders = row.includeFolders;
    finder.IncludeHidden = row.includeHidden;
    ASSERT_TRUE(finder.Find());
    EXPECT_EQ(std::set<std::string>(finder.FoundFiles.begin(), finder.FoundFiles.end()), row.files);
    EXPECT_EQ(std::set<std::string>(finder.FoundFolders.begin(), finder.FoundFolders.end()), row.folders);
  }
}

TEST(FileFinder, FiltersAndStartFolderForms) {
  const std::string dir = TestFolder();
  WriteFile(dir + "/Photo.jpg", "j");
  WriteFile(dir + "/report.txt", "t");
  WriteFile(dir + "/sub/Report2.TXT", "t");
  struct Row {
    const char *extensions;
    bool upperCase;
    const char *name;
    bool regex, matchCase;
    std::set<std::string> expected;
  };
  const Row rows[] = {
      {"jpg", true, "", false, true, {"/Photo.jpg"}},
      // The filter folds case itself, so the walker's upper-casing changes nothing.
      {"jpg", false, "", false, true, {"/Photo.jpg"}},
      {"txt", true, "", false, true, {"/report.txt", "/sub/Report2.TXT"}},
      {"", true, "report", false, true, {"/report.txt"}},
      {"", true, "report", false, false, {"/report.txt", "/sub/Report2.TXT"}},
      {"txt", true, "rep\\w+\\d", true, false, {"/sub/Report2.TXT"}},
      {"", true, "p*o", false, false, {"/Photo.jpg"}},
  };
  for (const Row &row : rows) {
    for (const std::string &start : {dir, dir + "/"}) {
      TFileFinderObj finder(start, true);
      finder.ExtensionFilter.SetCurrentExtensions(row.extensions);
      finder.UpperCaseExtensions = row.upperCase;
      finder.NameFilter.SetFilter(row.name, row.regex, row.matchCase);
      ASSERT_TRUE(finder.Find());
      std::set<std::string> expected;
      for (const std::string &e : row.expected) expected.insert(dir + e);
      EXPECT_EQ(std::set<std::string>(finder.FoundFiles.begin(), finder.FoundFiles.end()), expected)
          << row.extensions << " " << row.name << " start " << start;
    }
  }
  TFileFinderObj missing(dir + "/nothing", true);
  EXPECT_FALSE(missing.Find());
  TFileFinderObj file(dir + "/Photo.jpg", true);
  EXPECT_FALSE(file.Find());
}

TEST(FileFinder, CallbacksInOrder) {
  const std::string dir = TestFolder();
  WriteFile(dir + "/s/b.txt", "bb");
  TFileFinderObj finder(dir, true);
  finder.IncludeFolders = true;
  std::vector<std::string> events;
  finder.OnEnterFolder = [&](TFileFinderObj &, const std::string &folder, int64_t ff, int64_t fs_, int64_t df,
                             int64_t ds) {
    events.push_back("enter " + folder.substr(dir.size()) + " " + std::to_string(ff) + std::to_string(fs_) +
                     std::to_string(df) + std::to_string(ds));
  };
  finder.OnFound = [&](TFileFinderObj &, const std::string &path, int64_t ff, int64_t fs_, int64_t df, int64_t ds,
                       bool isFolder) {
    events.push_back("found " + path.substr(dir.size()) + " " + std::to_string(ff) + std::to_string(fs_) +
                     std::to_string(df) + std::to_string(ds) + (isFolder ? " folder" : " file"));
  };
  finder.OnFoundDetails = [&](TFileFinderObj &, const std::string &path, int64_t size, TDateTime date,
                              int64_t total, int64_t, int64_t, int64_t, int64_t, bool isFolder) {
    events.push_back("details " + path.substr(dir.size()) + " " + std::to_string(size) + " " +
                     std::to_string(total) + (date > 0 ? " dated" : " undated") + (isFolder ? " folder" : " file"));
  };
  finder.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &rec,
                                int64_t total, int64_t, int64_t, int64_t, int64_t, bool isFolder) {
    events.push_back("rec " + path.substr(dir.size()) + " " + rec.Name + " " + std::to_string(rec.Size) + " " +
                     std::to_string(rec.Attr & faDirectory) + " " + std::to_string(total) +
                     (isFolder ? " folder" : " file"));
  };
  finder.OnEntryDone = [&](TFileFinderObj &, const std::string &folder, const std::string &path, int64_t ff,
                           int64_t fs_, int64_t df, int64_t ds) {
    events.push_back("done " + folder.substr(dir.size()) + " " + path.substr(dir.size()) + " " +
                     std::to_string(ff) + std::to_string(fs_) + std::to_string(df) + std::to_string(ds));
  };
  ASSERT_TRUE(finder.Find());
  const std::vector<std::string> expected = {
      "enter / 0000",
      "found /s 0011 folder",
      "details /s 0 0 dated folder",
      "rec /s s 0 16 0 folder",
      "enter /s/ 0011",
      "found /s/b.txt 1111 file",
      "details /s/b.txt 2 2 dated file",
      "rec /s/b.txt b.txt 2 0 2 file",
      "done /s/ /s/b.txt 1111",
      "done / /s 1111",
  };
  EXPECT_EQ(events, expected);
}

TEST(FileFinder, CancelStopsTheWalk) {
  const std::string dir = TestFolder();
  for (const char *name : {"a1.txt", "a2.txt", "s/b1.txt", "s/b2.txt", "t/c.txt", "z.txt"}) WriteFile(dir + "/" + name, "x");
  TFileFinderObj finder(dir, true);
  int afterCancel = 0;
  bool cancelled = false;
  finder.OnEnterFolder = [&](TFileFinderObj &sender, const std::string &folder, int64_t, int64_t, int64_t,
                             int64_t) {
    if (cancelled) ++afterCancel;
    if (folder != dir + "/") {
      sender.Cancel = true;
      cancelled = true;
    }
  };
  finder.OnFound = [&](TFileFinderObj &, const std::string &, int64_t, int64_t, int64_t, int64_t, bool) {
    if (cancelled) ++afterCancel;
  };
  finder.OnEntryDone = [&](TFileFinderObj &, const std::string &, const std::string &, int64_t, int64_t, int64_t,
                           int64_t) {
    if (cancelled) ++afterCancel;
  };
  EXPECT_TRUE(finder.Find());
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(afterCancel, 0);
  EXPECT_LT(finder.FoundFiles.size(), 6u);
  for (const std::string &path : finder.FoundFiles) EXPECT_EQ(path.find("/s/"), std::string::npos);
  for (const std::string &path : finder.FoundFiles) EXPECT_EQ(path.find("/t/"), std::string::npos);

  // The next Find starts afresh and appends.
  finder.OnEnterFolder = nullptr;
  const size_t before = finder.FoundFiles.size();
  EXPECT_TRUE(finder.Find());
  EXPECT_FALSE(finder.Cancel);
  EXPECT_EQ(finder.FoundFiles.size(), before + 6);
}

TEST(FileFinder, SecondFindAppendsAndSortsEverything) {
  const std::string one = TestFolder() + "/one", two = TestFolder() + "/two";
  WriteFile(one + "/b.txt", "1");
  WriteFile(one + "/D.txt", "1");
  WriteFile(two + "/a.txt", "22");
  WriteFile(two + "/C.txt", "333");
  TFileFinderObj finder(one, true);
  finder.SortByName = true;
  finder.SortFolderFirst = false;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, (TStrArray{one + "/b.txt", one + "/D.txt"}));
  finder.StartFolder = two;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, (TStrArray{two + "/a.txt", one + "/b.txt", two + "/C.txt", one + "/D.txt"}));
  EXPECT_EQ(finder.TotalSize, 7);
  EXPECT_EQ(finder.FilesFound, 2); // counters are per Find
  ASSERT_EQ(finder.FoundFileRecords.size(), 4u);
  EXPECT_EQ(finder.RecordPath(finder.FoundFileRecords[0]), two + "/a.txt");
  EXPECT_EQ(finder.RecordFolder(finder.FoundFileRecords[0]), two + "/");
  EXPECT_EQ(finder.RecordName(finder.FoundFileRecords[3]), "D");
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(finder.FoundFileRecords[i].PathIndex, i);

  finder.FoundFiles.clear();
  finder.FoundFileRecords.clear();
  finder.SortFolderFirst = true;
  finder.SortAscending = false;
  finder.StartFolder = one;
  ASSERT_TRUE(finder.Find());
  finder.StartFolder = two;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, (TStrArray{two + "/C.txt", two + "/a.txt", one + "/D.txt", one + "/b.txt"}));
}

TEST(FileFinder, SortBySizeAndDate) {
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  WriteFile(dir + "/small.txt", "1");
  WriteFile(dir + "/large.txt", "12345");
  WriteFile(dir + "/medium.txt", "123");
  auto setTime = [](const std::string &path, time_t t) {
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  };
  setTime(dir + "/small.txt", 1600000000);
  setTime(dir + "/large.txt", 1500000000);
  setTime(dir + "/medium.txt", 1700000000);
  struct Row {
    bool byDate, bySize, ascending;
    TStrArray expected;
  };
  const Row rows[] = {
      {false, true, true, {"/small.txt", "/medium.txt", "/large.txt"}},
      {false, true, false, {"/large.txt", "/medium.txt", "/small.txt"}},
      {true, false, true, {"/large.txt", "/small.txt", "/medium.txt"}},
      {true, true, false, {"/medium.txt", "/small.txt", "/large.txt"}}, // the date wins
  };
  for (const Row &row : rows) {
    TFileFinderObj finder(dir, true);
    finder.SortByDate = row.byDate;
    finder.SortBySize = row.bySize;
    finder.SortAscending = row.ascending;
    ASSERT_TRUE(finder.Find());
    TStrArray expected;
    for (const std::string &e : row.expected) expected.push_back(dir + e);
    EXPECT_EQ(finder.FoundFiles, expected);
  }
  // Without records there is nothing to sort: listing order stays.
  TFileFinderObj finder(dir, true);
  finder.SortBySize = true;
  finder.KeepRecords = false;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, RunFind(dir, kVisibleFiles));
  EXPECT_TRUE(finder.FoundFileRecords.empty());
}

TEST(FileFinder, TotalSizeAndCountsAre64Bit) {
  const std::string dir = TestFolder();
  const int64_t big = int64_t(5) << 30;
  std::ofstream(dir + "/sparse.bin").close();
  fs::resize_file(dir + "/sparse.bin", static_cast<uintmax_t>(big));
  WriteFile(dir + "/x.txt", "12");
  TFileFinderObj finder(dir, true);
  int64_t reportedTotal = 0;
  finder.OnFoundDetails = [&](TFileFinderObj &, const std::string &, int64_t, TDateTime, int64_t total, int64_t,
                              int64_t, int64_t, int64_t, bool) { reportedTotal = total; };
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.TotalSize, big + 2);
  EXPECT_EQ(reportedTotal, big + 2);
}

TEST(FileFinder, OnlyTextFiles) {
  const std::string dir = TestFolder();
  const std::string text(300000, 'a');
  struct Row {
    const char *name;
    std::string content;
    bool isText;
  };
  const Row rows[] = {
      {"plain.txt", "line one\r\nline two\n", true},
      {"empty.txt", "", true},
      {"nul.bin", std::string("\0abc", 4), false},
      {"big.txt", text, true},
      {"late.bin", text + "\x01", false},
      {"middle.bin", text.substr(0, 70000) + std::string(1, '\0') + text.substr(0, 70000), false},
      {"tabs.txt", "a\tb\x0c\x1a", true},
  };
  for (const Row &row : rows) {
    WriteFile(dir + "/" + row.name, row.content);
    // The streamed test gives what a test of the whole content gives.
    EXPECT_EQ(FileHasBinaryChars(dir + "/" + row.name), ContainsBinaryChars(ReadBytes(dir + "/" + row.name)))
        << row.name;
  }
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  fs::create_symlink("plain.txt", dir + "/to-text");
  fs::create_symlink("nul.bin", dir + "/to-binary");
  fs::create_directory(dir + "/folder");
  fs::create_directory_symlink("folder", dir + "/to-folder");

  TFileFinderObj finder(dir, true);
  finder.OnlyTextFiles = true;
  ASSERT_TRUE(finder.Find()); // must not wait on the pipe
  std::set<std::string> expected{dir + "/to-text"};
  for (const Row &row : rows)
    if (row.isText) expected.insert(dir + "/" + row.name);
  EXPECT_EQ(std::set<std::string>(finder.FoundFiles.begin(), finder.FoundFiles.end()), expected);
  EXPECT_EQ(finder.FilesSearched, 10); // the link to the folder is a folder
}

TEST(FileFinder, CreateForFolderSetsFolderAndSubfolderFlag) {
  const std::string dir = TestFolder();
  WriteFile(dir + "/a.txt", "a");
  WriteFile(dir + "/s/b.txt", "b");
  for (bool sub : {false, true}) {
    std::unique_ptr<TFileFinderObj> finder = TFileFinderObj::CreateForFolder(dir, sub);
    EXPECT_EQ(finder->StartFolder, dir);
    EXPECT_EQ(finder->SearchSubFolders, sub);
    ASSERT_TRUE(finder->Find());
    EXPECT_EQ(finder->FoundFiles.size(), sub ? 2u : 1u);
  }
}

TEST(FileFinder, FilesWithPrefixAndExtension) {
  TFileFinderObj finder;
  finder.FoundFiles = {"/x/img1.png", "/x/img1.PNG", "/x/img2.png", "/y/img3.png", "/x/im.png", "/x/img"};
  EXPECT_EQ(finder.GetFilesWithPrefixAndExt("/x/img", "png"), (TStrArray{"/x/img1.png", "/x/img2.png"}));
  EXPECT_TRUE(finder.GetFilesWithPrefixAndExt("", "png").empty());
  EXPECT_EQ(finder.GetFilesWithPrefixAndExt("/x/", "PNG"), (TStrArray{"/x/img1.PNG"}));
}

} // namespace
