// The walker's search record carries the three file times of its one status
// call; the single-path form of it; extension matching in either case.
#include "base/OBLFileFilterObjects.h"
#include "base/OBLFileFinderObjects.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

using namespace ombrix;

TEST(FileSearchRec, WalkerRecordsCarryStatTimes) {
  const std::string dir = testutil::TestFolder("searchrec");
  testutil::WriteFile(dir + "a.txt", "abc");
  testutil::WriteFile(dir + "sub/b.txt", "b");
  // Both times carry nanoseconds, so the checks below show that the record keeps the sub-second
  // part. utimensat takes access first and modification second, and flag 0 follows links.
  const struct timespec times[2] = {{1600000000, 123456789}, {1650000000, 987654321}}; // access, modify
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "a.txt").c_str(), times, 0), 0);
  TFileFinderObj finder(dir, true);
  finder.IncludeFolders = true;
  std::map<std::string, TFileSearchRec> found;
  finder.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &path, const TFileSearchRec &rec, int64_t,
                                int64_t, int64_t, int64_t, int64_t, bool) { found[path] = rec; };
  ASSERT_TRUE(finder.Find());
  // With IncludeFolders set, the folder "sub" is reported next to the files, and every entry is
  // kept by its full path.
  ASSERT_EQ(found.size(), 3u);
  const TFileSearchRec &a = found[dir + "a.txt"];
  EXPECT_EQ(a.Accessed, (TFileTimeStamp{1600000000, 123456789, true}));
  EXPECT_EQ(a.Modified, (TFileTimeStamp{1650000000, 987654321, true}));
  EXPECT_EQ(a.Size, 3);
  struct statx sx {};
  // Not every file system keeps a birth time. statx reports one only when STATX_BTIME comes back
  // in stx_mask, so Created must either equal it or be marked invalid.
  ASSERT_EQ(::statx(AT_FDCWD, (dir + "a.txt").c_str(), 0, STATX_BTIME, &sx), 0);
  if (sx.stx_mask & STATX_BTIME)
    EXPECT_EQ(a.Created, (TFileTimeStamp{sx.stx_btime.tv_sec, static_cast<int32_t>(sx.stx_btime.tv_nsec), true}));
  else
    EXPECT_FALSE(a.Created.Valid);
  EXPECT_TRUE(found[dir + "sub"].Attr & faDirectory);
  EXPECT_TRUE(found[dir + "sub"].Modified.Valid);
}

TEST(FileSearchRec, SinglePathFollowsLinksUnlessAsked) {
  const std::string dir = testutil::TestFolder("singlerec");
  testutil::WriteFile(dir + "real/x.txt", "xx");
  ASSERT_EQ(::symlink((dir + "real").c_str(), (dir + "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "nowhere").c_str(), (dir + "dangling").c_str()), 0);
  testutil::WriteFile(dir + ".hidden", "");
  ::chmod((dir + ".hidden").c_str(), 0444);
  TFileSearchRec rec;
  bool isFolder = false;
  // The second argument picks whether a link is followed: true describes the folder it points at,
  // false describes the link itself with faSymLink set.
  ASSERT_TRUE(GetFileSearchRec(dir + "link", true, rec, isFolder));
  EXPECT_TRUE(isFolder);
  ASSERT_TRUE(GetFileSearchRec(dir + "link", false, rec, isFolder));
  EXPECT_FALSE(isFolder);
  EXPECT_TRUE(rec.Attr & faSymLink);
  // A dangling link still yields a record when following is asked for, but not a folder.
  ASSERT_TRUE(GetFileSearchRec(dir + "dangling", true, rec, isFolder));
  EXPECT_FALSE(isFolder);
  // The leading dot gives faHidden, and mode 0444 gives faReadOnly.
  ASSERT_TRUE(GetFileSearchRec(dir + ".hidden", true, rec, isFolder));
  EXPECT_TRUE(rec.Attr & faHidden);
  EXPECT_TRUE(rec.Attr & faReadOnly);
  EXPECT_EQ(rec.Name, ".hidden");
  // A trailing slash does not end up in the reported name.
  ASSERT_TRUE(GetFileSearchRec(dir + "real/", true, rec, isFolder));
  EXPECT_EQ(rec.Name, "real");
  EXPECT_FALSE(GetFileSearchRec(dir + "missing", true, rec, isFolder));
  // A missing path and an empty path both give false.
  EXPECT_FALSE(GetFileSearchRec("", true, rec, isFolder));
}

TEST(FileSearchRec, ExtensionFilterFoldsCaseItself) {
  TFileExtensionFilterObj filter;
  // Extensions are split at semicolons, and matching folds case both ways, including non-ASCII
  // letters such as Ä and ä.
  filter.SetCurrentExtensions("jpg;TXT;ÄÖ");
  for (const char *ext : {"jpg", "JPG", "Jpg", "txt", "TXT", "äö", "ÄÖ"}) EXPECT_TRUE(filter.Matches(ext, false)) << ext;
  // An empty extension and the prefix "jp" fail, so only a whole extension matches.
  for (const char *ext : {"png", "", "jp"}) EXPECT_FALSE(filter.Matches(ext, false)) << ext;
}
