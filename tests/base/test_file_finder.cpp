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
#include <stdexcept>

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

// The hidden .h.txt is neither found nor counted as searched, so FilesSearched is 2.
// FoldersSearched is 1 because only s counts, not the start folder. TotalSize is 1 + 2 = 3 bytes.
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
    // RecordFolder ends with a slash and RecordName has no extension, so folder + name + ".txt"
    // rebuilds the full path. PathIndex points back into FoundFiles.
    EXPECT_EQ(finder.RecordFolder(rec) + finder.RecordName(rec) + ".txt", finder.RecordPath(rec));
    EXPECT_EQ(finder.RecordPath(rec), finder.FoundFiles[rec.PathIndex]);
    EXPECT_GT(rec.Date, 40000.0); // after the year 2009
  }
}

// Without sorting, the walker must produce find's exact sequence, entry by entry. Both follow the
// folder listing order, so equal vectors show that the walk visits entries in the same order.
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
    // kVisibleFolders lists only entries at depth 1 or more, so this also shows that the start
    // folder is not counted in FoldersSearched.
    EXPECT_EQ(finder.FoldersSearched, static_cast<int64_t>(RunFind(dir, kVisibleFolders).size()));
    EXPECT_EQ(finder.FoldersSkipped, 0);

    // This is a second walk over the same tree that reports folders only. Files are still examined
    // and counted even when IncludeFiles is false, so FilesSearched matches the first walk.
    TFileFinderObj folders(dir, true);
    folders.IncludeFiles = false;
    folders.IncludeFolders = true;
    ASSERT_TRUE(folders.Find());
    EXPECT_EQ(folders.FoundFolders, RunFind(dir, kVisibleFolders));
    EXPECT_TRUE(folders.FoundFiles.empty());
    EXPECT_EQ(folders.FilesSearched, finder.FilesSearched);
  }
}

// Only the set of paths is compared here: both lists are sorted first, so the order is not checked
// on this tree. The sizes and the folder count are still checked exactly.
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
  // Expected counts: 7 non-folders (a.txt, the newline, backslash and two bad-byte names,
  // link.txt, dangling) and 4 folders (sub, sub/up, sub/self, root). find's -print0 output keeps
  // the name with a newline in one piece.
  REQUIRE_FIND();
  const std::string dir = TestFolder();
  WriteFile(dir + "/a.txt", "abc");
  WriteFile(dir + "/.dot.txt", "x");
  WriteFile(dir + "/.dotdir/x.txt", "x");
  WriteFile(dir + "/new\nline.txt", "1234");
  WriteFile(dir + "/back\\slash.txt", "12");
  WriteFile(dir + "/bad\xff\xfe.txt", "1");
  WriteFile(dir + "/sub/bad\xc3.txt", "123456");
  // up points to the parent and self to the folder itself, so entering either would loop forever.
  // root would list the whole filesystem. The expected lists from find do not follow links either.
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
    // Folder records take the extra true argument. Here the path rebuilds from folder + full file
    // name, with no extension split.
    EXPECT_EQ(finder.RecordPath(finder.FoundFolderRecords[i], true), finder.FoundFolders[i]);
    EXPECT_EQ(finder.RecordFolder(finder.FoundFolderRecords[i], true) +
                  fs::path(finder.FoundFolders[i]).filename().string(),
              finder.FoundFolders[i]);
  }
  // Following the rules in LinksCarryTheTargetsData, the total is 3 + 4 + 2 + 1 + 6, plus 3 for
  // link.txt (its target a.txt) and 7 for dangling (the length of "nowhere"), which is 26 bytes.
  // Folder entries add nothing.
  EXPECT_EQ(finder.TotalSize,
            testutil::SumOfTargetSizes(dir, "-mindepth 1 \\( -name '.*' -prune \\) -o ! -xtype d"));
  EXPECT_EQ(finder.FoldersSkipped, 0);
  // No found path passes through the up link, which shows the loop was never entered.
  for (const std::string &path : finder.FoundFiles) EXPECT_EQ(path.find("/up/"), std::string::npos);

  // A second Find appends to FoundFiles, so it is emptied first. The 9 found then covers only this
  // walk: the 7 from before plus .dot.txt and .dotdir/x.txt.
  finder.FoundFiles.clear();
  finder.IncludeHidden = true;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles.size(), 9u);
}

// Every column of a link describes the same file: the target's size and time
// (as stat -L gives them), a link to a folder is a folder, a dangling link
// keeps its own data.
TEST(FileFinder, LinksCarryTheTargetsData) {
  // No REQUIRE_FIND here, because stat -L is the only outside tool used.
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

  // Each entry is keyed by its path relative to dir. It keeps the search record and whether the
  // walker called the entry a folder.
  std::map<std::string, std::pair<TFileSearchRec, bool>> seen;
  TFileFinderObj finder(dir, true);
  finder.IncludeFolders = true;
  finder.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &rec, int64_t,
                                int64_t, int64_t, int64_t, int64_t, bool isFolder) {
    // Cutting dir.size() + 1 characters drops the folder and its slash, which leaves names like
    // "folder/inside.txt".
    seen[path.substr(dir.size() + 1)] = {rec, isFolder};
  };
  ASSERT_TRUE(finder.Find());
  // stat -L follows links, so it reports the target's size. The Size check compares it as text.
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
  // FoldersSearched counts folder entries met, not folders entered: "folder" and "to-folder" make
  // 2, even though to-folder itself is never entered.
  EXPECT_EQ(finder.FoldersSearched, 2);
  // The sum is big.bin plus to-file (which has the same target), inside.txt (2 bytes) and dangling
  // (7 bytes). Folder entries add no size.
  EXPECT_EQ(finder.TotalSize, 100000 + 100000 + 2 + 7);

  // The records agree with the search records.
  for (const TAdvandedFileRec &rec : finder.FoundFileRecords) {
    const std::string &path = finder.RecordPath(rec);
    // Only three sizes are possible among the file records: 7 for dangling, 2 for the one file
    // under /folder/, and 100000 for big.bin and its link.
    EXPECT_EQ(rec.Size, path == dir + "/dangling" ? 7 : path.find("/folder/") != std::string::npos ? 2 : 100000);
  }
}

// 600 levels with a file in each: under a low open-file limit the walk keeps
// what find lists, down to the depth bound (folders deeper than 512 levels
// below the start are not entered).
TEST(FileFinder, DeepTreeUnderLowDescriptorLimit) {
  // Folder at level k sits at depth k and its file at depth k + 1. With -maxdepth kMaxDepth + 1,
  // find lists files of levels 1..kMaxDepth (kMaxDepth files, as asserted) and folders of levels
  // 1..kMaxDepth + 1. The last of these is listed but not entered.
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
  // 64 open files is far below the hundreds of levels walked. The walk must therefore reach the
  // depth bound without holding one descriptor per level open.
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
  // The loop adds kMaxDepth + 1 "/d" parts, which gives the one folder at level kMaxDepth + 1.
  // Deeper levels are never even listed, so FoldersSkipped is 1.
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
  // Every folder gets 0755 and every file 0644, so user nobody can walk the scratch tree. Only
  // locked is closed off below.
  for (const auto &e : fs::recursive_directory_iterator(base))
    fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644));
  fs::permissions(dir + "/locked", fs::perms::none);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The walk runs in the child, and its counters and paths come back through the pipe as lines. If
  // Find fails, the report stays empty and the line-count assert below fails, showing the report.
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
  // Code 99 from RunAsNobody is treated as not being able to switch users. This check comes after
  // the pipe has been drained and closed, so skipping leaks no descriptors.
  if (code == 99) GTEST_SKIP() << "cannot switch to user nobody";
  ASSERT_EQ(code, 0);

  TStrArray lines;
  ExplodeLines(lines, report);
  ASSERT_GE(lines.size(), 2u) << report;
  EXPECT_EQ(lines[0], "1");  // the locked folder
  EXPECT_EQ(lines[1], "2");  // locked and z were met
  std::set<std::string> files(lines.begin() + 2, lines.end());
  // The report ends with a newline, which may yield an empty last line. It is removed before the
  // set is compared.
  files.erase("");
  EXPECT_EQ(files, (std::set<std::string>{dir + "/a.txt", dir + "/z/b.txt"}));
}

// A folder with read but no search permission lists its names, but no
// status of them can be read: such an entry is found with StatusError set and
// no stand-in size or time that would read as real.
TEST(FileFinder, EntriesOfAFolderThatCannotBeEnteredCarryTheirStatusError) {
  // locked is given 0644, which is read without search permission. Its names can be listed, but
  // stat on a.txt fails with EACCES.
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
    // Access runs as nobody only inside this block. Leaving the block before the checks restores
    // normal access.
    const testutil::TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    ASSERT_TRUE(finder.Find());
  }
  // locked/a.txt is found even though it could not be examined. The folder itself is not in the
  // map because IncludeFolders is false.
  ASSERT_EQ(found.size(), 2u);
  const TFileSearchRec &open = found[dir + "/open.txt"];
  EXPECT_EQ(open.StatusError, 0);
  EXPECT_EQ(open.Size, 6);
  EXPECT_TRUE(open.Modified.Valid);
  const TFileSearchRec &locked = found[dir + "/locked/a.txt"];
  EXPECT_EQ(locked.StatusError, EACCES);
  EXPECT_EQ(locked.Name, "a.txt");
  EXPECT_FALSE(locked.Modified.Valid);
  // No read-only bit is inferred from a failed status.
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
  // Row fields: includeFolders, searchSub, includeHidden, expected files, expected folders.
  // Without subfolder search (row 2), nothing below dir is listed, and dir itself holds no files.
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
    // Each row runs with and without a trailing slash. The expected paths are always built from
    // dir, so both start forms must give identical paths.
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
  // A start folder that does not exist, or one that is a file, makes Find return false.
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
  // ff, fs_, df and ds are files found, files searched, folders found and folders searched, as the
  // expected lines below show. For example, "0011" after s is met, and "1111" after b.txt.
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
  // For each entry the order is found, then details, then rec. A folder is entered right after its
  // own three callbacks, depth first. Its "done" comes only after its whole subtree. Entered
  // folders carry a trailing slash, and faDirectory shows as 16.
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

// Files that vanish after their folder was listed, before the walk came to
// them, are dropped (on the calling thread; on its own thread the walk
// examines them earlier, so fewer are dropped, and the walk still ends).
TEST(FileFinder, EntriesThatVanishAfterTheListingAreDropped) {
  // Each pass gets its own subfolder, so the second pass starts again with 20 files.
  for (const bool ownThread : {false, true}) {
    SCOPED_TRACE(ownThread ? "own thread" : "calling thread");
    const std::string dir = TestFolder() + (ownThread ? "/own" : "/one");
    for (int i = 0; i < 20; ++i) WriteFile(dir + "/f" + std::to_string(i) + ".txt", "text");
    TFileFinderObj finder(dir, true);
    finder.KeepLists = false;
    finder.WalkOnOwnThread = ownThread;
    std::vector<std::string> found;
    // At the first report, every other file is removed. The listing already holds all 20 names, so
    // FilesSearched stays 20 while the removed files are not reported.
    finder.OnFound = [&](TFileFinderObj &, const std::string &path, int64_t, int64_t, int64_t, int64_t, bool) {
      if (found.empty()) {
        for (int i = 0; i < 20; ++i) {
          const std::string file = dir + "/f" + std::to_string(i) + ".txt";
          if (file != path) fs::remove(file);
        }
      }
      found.push_back(path);
    };
    ASSERT_TRUE(finder.Find());
    // FilesFound counts only the files that were reported, not the ones dropped.
    EXPECT_EQ(finder.FilesFound, static_cast<int64_t>(found.size()));
    EXPECT_EQ(finder.FilesSearched, 20);
    if (!ownThread) {
      EXPECT_EQ(found.size(), 1u);
    }
    EXPECT_GE(found.size(), 1u);
  }
}

TEST(FileFinder, CancelStopsTheWalk) {
  const std::string dir = TestFolder();
  for (const char *name : {"a1.txt", "a2.txt", "s/b1.txt", "s/b2.txt", "t/c.txt", "z.txt"}) WriteFile(dir + "/" + name, "x");
  TFileFinderObj finder(dir, true);
  int afterCancel = 0;
  bool cancelled = false;
  // The start folder arrives as dir + "/", so the first subfolder entered (s or t) sets Cancel.
  // Every callback after that increments afterCancel, which must stay 0.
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
  // a1, a2 and z may come before the cancel. Nothing from s or t may be found.
  EXPECT_LT(finder.FoundFiles.size(), 6u);
  for (const std::string &path : finder.FoundFiles) EXPECT_EQ(path.find("/s/"), std::string::npos);
  for (const std::string &path : finder.FoundFiles) EXPECT_EQ(path.find("/t/"), std::string::npos);

  // The next Find starts afresh and appends.
  finder.OnEnterFolder = nullptr;
  // Find clears Cancel and walks again. The 6 new paths are appended to what the cancelled walk
  // kept.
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
  // Name sorting ignores case: b comes before D. The second Find sorts the combined list, so paths
  // from both folders interleave.
  finder.SortByName = true;
  finder.SortFolderFirst = false;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, (TStrArray{one + "/b.txt", one + "/D.txt"}));
  finder.StartFolder = two;
  ASSERT_TRUE(finder.Find());
  EXPECT_EQ(finder.FoundFiles, (TStrArray{two + "/a.txt", one + "/b.txt", two + "/C.txt", one + "/D.txt"}));
  // TotalSize covers all four kept files (1 + 1 + 2 + 3 = 7), while FilesFound counts only the
  // second Find's 2.
  EXPECT_EQ(finder.TotalSize, 7);
  EXPECT_EQ(finder.FilesFound, 2); // counters are per Find
  ASSERT_EQ(finder.FoundFileRecords.size(), 4u);
  EXPECT_EQ(finder.RecordPath(finder.FoundFileRecords[0]), two + "/a.txt");
  EXPECT_EQ(finder.RecordFolder(finder.FoundFileRecords[0]), two + "/");
  EXPECT_EQ(finder.RecordName(finder.FoundFileRecords[3]), "D");
  // Sorting moves the records too and renumbers PathIndex to their new positions.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(finder.FoundFileRecords[i].PathIndex, i);

  finder.FoundFiles.clear();
  finder.FoundFileRecords.clear();
  // With folders first and descending order, entries group by folder ("two" before "one"). Names
  // then descend case-insensitively within each group: C before a, D before b.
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
  // Sizes are small 1, medium 3, large 5. Times are large oldest, small next, medium newest.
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
  // 5 << 30 is 5368709120, beyond both 32-bit signed and unsigned ranges. resize_file sets the
  // length without writing any data.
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
  // The running total passed to OnFoundDetails must be 64-bit as well: 5368709122 after both
  // files.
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
  // Rows test a NUL byte at the start, after 300000 text bytes, and between two 70000-byte halves.
  // Tab, form feed and 0x1a still count as text.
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
  // A FIFO blocks any reader until a writer opens it, so the text check must not open it. It is
  // also not expected as text.
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  fs::create_symlink("plain.txt", dir + "/to-text");
  fs::create_symlink("nul.bin", dir + "/to-binary");
  fs::create_directory(dir + "/folder");
  fs::create_directory_symlink("folder", dir + "/to-folder");

  TFileFinderObj finder(dir, true);
  finder.OnlyTextFiles = true;
  ASSERT_TRUE(finder.Find()); // must not wait on the pipe
  // Of the links, only to-text is expected: it follows plain.txt. to-binary follows nul.bin and is
  // left out.
  std::set<std::string> expected{dir + "/to-text"};
  for (const Row &row : rows)
    if (row.isText) expected.insert(dir + "/" + row.name);
  EXPECT_EQ(std::set<std::string>(finder.FoundFiles.begin(), finder.FoundFiles.end()), expected);
  // The 10 entries searched are 7 row files, the pipe, to-text and to-binary. folder and to-folder
  // count as folders.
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
  // Both the prefix and the extension are compared with case, which drops img1.PNG and /x/im.png
  // for the first query. /x/img has no extension at all.
  finder.FoundFiles = {"/x/img1.png", "/x/img1.PNG", "/x/img2.png", "/y/img3.png", "/x/im.png", "/x/img"};
  EXPECT_EQ(finder.GetFilesWithPrefixAndExt("/x/img", "png"), (TStrArray{"/x/img1.png", "/x/img2.png"}));
  // An empty prefix gives no matches at all, not every path.
  EXPECT_TRUE(finder.GetFilesWithPrefixAndExt("", "png").empty());
  EXPECT_EQ(finder.GetFilesWithPrefixAndExt("/x/", "PNG"), (TStrArray{"/x/img1.PNG"}));
}

} // namespace

namespace {

// Every callback of a walk as a line, with the counters and the walker's own
// counters after it (not the access time: the first walk's listing changes
// a folder's); options and the step at which a callback cancels or
// throws come from the case.
struct TWalkLog {
  std::vector<std::string> lines;
  // These are the walker's counters, copied after Find returns or throws, so both walks can be
  // compared even after a stop.
  int64_t filesFound = 0, filesSearched = 0, foldersFound = 0, foldersSearched = 0, foldersSkipped = 0;
  int64_t totalSize = 0;
  std::string firstSkipped;
  bool threw = false;
};

struct TWalkCase {
  const char *what;
  bool includeFolders = false;
  bool includeHidden = false;
  const char *extensions = nullptr; // an extension filter ("txt;jpg")
  // Every callback kind shares this one count. A value of -1 is never reached, so the walk runs to
  // its end.
  int stopAt = -1;                   // the callback (counted from 0) that cancels or throws
  bool stopThrows = false;
};

TWalkLog LogWalk(const std::string &dir, const TWalkCase &c, bool ownThread) {
  TFileFinderObj finder(dir, true);
  finder.KeepLists = false;
  finder.WalkOnOwnThread = ownThread;
  finder.IncludeFolders = c.includeFolders;
  finder.IncludeHidden = c.includeHidden;
  if (c.extensions) finder.ExtensionFilter.SetCurrentExtensions(c.extensions);
  TWalkLog log;
  int calls = 0;
  // Each line also records the walker's own FilesFound and FoldersSearched as seen during that
  // callback. The line is stored before any stop, so the stopping callback is always logged.
  auto note = [&](TFileFinderObj &sender, std::string line) {
    log.lines.push_back(std::move(line) + " | " + std::to_string(sender.FilesFound) + "/" +
                        std::to_string(sender.FoldersSearched));
    // After Cancel, later callbacks must not occur. When stopThrows is set, the exception has to
    // leave Find on both threads to be caught below.
    if (calls++ == c.stopAt) {
      if (c.stopThrows) throw std::runtime_error("stop");
      sender.Cancel = true;
    }
  };
  auto counts = [](int64_t ff, int64_t fs_, int64_t df, int64_t ds) {
    return " " + std::to_string(ff) + "," + std::to_string(fs_) + "," + std::to_string(df) + "," + std::to_string(ds);
  };
  finder.OnEnterFolder = [&](TFileFinderObj &s, const std::string &folder, int64_t ff, int64_t fs_, int64_t df,
                             int64_t ds) { note(s, "enter " + folder.substr(dir.size()) + counts(ff, fs_, df, ds)); };
  finder.OnFound = [&](TFileFinderObj &s, const std::string &path, int64_t ff, int64_t fs_, int64_t df, int64_t ds,
                       bool isFolder) {
    note(s, "found " + path.substr(dir.size()) + counts(ff, fs_, df, ds) + (isFolder ? " folder" : ""));
  };
  finder.OnFoundDetails = [&](TFileFinderObj &s, const std::string &path, int64_t size, TDateTime date,
                              int64_t total, int64_t ff, int64_t fs_, int64_t df, int64_t ds, bool isFolder) {
    note(s, "details " + path.substr(dir.size()) + " " + std::to_string(size) + " " + std::to_string(date) + " " +
                std::to_string(total) + counts(ff, fs_, df, ds) + (isFolder ? " folder" : ""));
  };
  finder.OnFoundSearchRec = [&](TFileFinderObj &s, const std::string &path, const TFileSearchRec &rec,
                                int64_t total, int64_t ff, int64_t fs_, int64_t df, int64_t ds, bool isFolder) {
    note(s, "rec " + path.substr(dir.size()) + " " + rec.Name + " " + std::to_string(rec.Size) + " " +
                std::to_string(rec.Attr) + " " + std::to_string(rec.Time) + " " +
                std::to_string(rec.Modified.Seconds) + "." + std::to_string(rec.Modified.Nanoseconds) + " " +
                std::to_string(rec.Accessed.Valid) + " " + std::to_string(rec.Created.Valid) + " " +
                std::to_string(rec.StatusError) + " " + std::to_string(total) + counts(ff, fs_, df, ds) +
                (isFolder ? " folder" : ""));
  };
  finder.OnEntryDone = [&](TFileFinderObj &s, const std::string &folder, const std::string &path, int64_t ff,
                           int64_t fs_, int64_t df, int64_t ds) {
    note(s, "done " + folder.substr(dir.size()) + " " + path.substr(dir.size()) + counts(ff, fs_, df, ds));
  };
  try {
    // Find is expected to return true even when a callback cancelled it.
    EXPECT_TRUE(finder.Find());
  } catch (const std::runtime_error &) {
    log.threw = true;
  }
  log.filesFound = finder.FilesFound;
  log.filesSearched = finder.FilesSearched;
  log.foldersFound = finder.FoldersFound;
  log.foldersSearched = finder.FoldersSearched;
  log.foldersSkipped = finder.FoldersSkipped;
  log.totalSize = finder.TotalSize;
  log.firstSkipped = finder.FirstSkippedFolder;
  return log;
}

} // namespace

// The walk on its own thread makes the same callbacks, in the same order and
// with the same values, as the walk on the calling thread: over a generated
// tree of several batches, with links, dot-files, odd names and a folder
// deeper than the limit, with each option, and where a callback of each kind
// cancels or throws. A walk that threw can walk again.
TEST(FileFinder, WalkOnItsOwnThreadMakesTheSameCallbacks) {
  const std::string dir = TestFolder();
  GenerateTree(dir + "/gen", 60, 1500, 7);
  WriteFile(dir + "/a.txt", "abc");
  WriteFile(dir + "/.dot.txt", "x");
  WriteFile(dir + "/bad\xff.jpg", "1234");
  fs::create_symlink("a.txt", dir + "/link.txt");
  fs::create_symlink("nowhere", dir + "/dangling");
  fs::create_directory_symlink("gen", dir + "/genlink");
  std::string deep = dir + "/deep";
  // Building kMaxDepth + 2 "/d" levels below deep puts the bottom folders beyond the depth limit.
  // Exactly one of them is expected to be skipped.
  for (int i = 0; i <= TFileFinderObj::kMaxDepth + 1; ++i) deep += "/d";
  fs::create_directories(deep);
  WriteFile(deep + "/bottom.txt", "b");

  // The names give the callback each stop index is expected to hit. What the test checks is that
  // both walks agree line for line.
  const TWalkCase cases[] = {
      {"files"},
      {"folders too", true},
      {"hidden too", true, true},
      {"extension filter", false, false, "txt;jpg"},
      {"cancel entering the first folder", false, false, nullptr, 0},
      {"cancel at a found file", false, false, nullptr, 41},
      {"cancel at its details", false, false, nullptr, 42},
      {"cancel at its record", false, false, nullptr, 43},
      {"cancel at an entry done", false, false, nullptr, 44},
      {"cancel late", true, false, nullptr, 3000},
      {"throw", false, false, nullptr, 500, true},
  };
  for (const TWalkCase &c : cases) {
    SCOPED_TRACE(c.what);
    const TWalkLog one = LogWalk(dir, c, false);
    const TWalkLog own = LogWalk(dir, c, true);
    // A stopped walk must have logged at least stopAt + 1 lines. A full walk of this tree logs
    // over 1000.
    EXPECT_GT(one.lines.size(), c.stopAt >= 0 ? size_t(c.stopAt) : size_t{1000});
    ASSERT_EQ(own.lines.size(), one.lines.size());
    // The ASSERT stops at the first differing callback and names its index, so a long log does not
    // flood the output.
    for (size_t i = 0; i < one.lines.size(); ++i) ASSERT_EQ(own.lines[i], one.lines[i]) << "callback " << i;
    EXPECT_EQ(own.filesFound, one.filesFound);
    EXPECT_EQ(own.filesSearched, one.filesSearched);
    EXPECT_EQ(own.foldersFound, one.foldersFound);
    EXPECT_EQ(own.foldersSearched, one.foldersSearched);
    EXPECT_EQ(own.totalSize, one.totalSize);
    EXPECT_EQ(own.threw, one.threw);
    EXPECT_EQ(own.threw, c.stopThrows);
    // Only walks that run to the end are sure to reach the folder past the depth limit.
    if (c.stopAt < 0) {
      // The folder past the depth limit is skipped.
      EXPECT_EQ(one.foldersSkipped, 1);
      EXPECT_EQ(own.foldersSkipped, 1);
      EXPECT_EQ(own.firstSkipped, one.firstSkipped);
    }
  }
}
