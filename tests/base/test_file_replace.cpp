// Replacing a file whole or not at all: saves killed on the way leave no
// temporary file that outlives the next save.
#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace ombrix;
namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

std::vector<std::string> Names(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a child that the parent kills with SIGKILL after delay, or
// that kills itself; true when the child ended by SIGKILL.
bool KilledChild(const std::function<void()> &body, std::chrono::milliseconds delay) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    body();
    ::_exit(0);
  }
  if (delay.count() > 0) {
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

TEST(FileReplace, TemporaryNamesAreRecognised) {
  struct TCase {
    const char *name;
    bool temporary;
  };
  const TCase cases[] = {
      {".list.txt.tmp12345678", true}, {".list.txt.tmp0", true},          {".list.txt.tmp", false},
      {".list.txt.tmp123456789", false}, {".list.txt.tmp12a", false},    {"list.txt.tmp123", false},
      {".other.txt.tmp123", false},      {".list.txt.tmp123.tmp1", false}, {".list.txt", false},
  };
  for (const TCase &c : cases) EXPECT_EQ(TFileReplacer::IsTemporaryOf(c.name, "list.txt"), c.temporary) << c.name;
  EXPECT_FALSE(TFileReplacer::IsTemporaryOf("..tmp1", ""));
}

// A name as long as the folder takes (255 bytes, the longest of Linux's file
// systems): the temporary beside it carries only the name's start, cut
// between characters, so the save creates and replaces the file and leaves
// nothing beside it, and a stale temporary of that form goes at the next save.
TEST(FileReplace, ANameOfTheLongestLengthSavesAndLeavesNoTemporary) {
  std::string twoByte = "a", threeByte, fourByte;
  for (int i = 0; i < 127; ++i) twoByte += "\xc3\xa9"; // é
  for (int i = 0; i < 85; ++i) threeByte += "\xe2\x82\xac"; // €
  for (int i = 0; i < 63; ++i) fourByte += "\xf0\x9f\x8e\xb5"; // 🎵
  fourByte += "abc";
  struct TCase {
    const char *what;
    std::string name;
    size_t carried; // bytes of the name a temporary carries
  };
  const TCase cases[] = {
      {"ASCII", std::string(251, 'n') + ".txt", 242},
      {"two-byte characters", twoByte, 241},
      {"three-byte characters", threeByte, 240},
      {"four-byte characters", fourByte, 240},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const TCase &c = cases[k];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.name.size(), 255u);
    const std::string dir = testutil::TestFolder("replace_long_" + std::to_string(k) + "_");
    const std::string file = dir + c.name;
    const std::string stale = "." + c.name.substr(0, c.carried) + ".tmp7";
    EXPECT_TRUE(TFileReplacer::IsTemporaryOf(stale, c.name));
    EXPECT_FALSE(TFileReplacer::IsTemporaryOf("." + c.name.substr(0, c.carried - 1) + ".tmp7", c.name));
    ASSERT_TRUE(WriteTextFile("new", file, 65001, false, false)) << "created";
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(Names(dir), std::vector<std::string>{c.name});
    WriteBytes(dir + stale, "left");
    ASSERT_TRUE(WriteTextFile("newer", file, 65001, false, false)) << "replaced";
    EXPECT_EQ(ReadBytes(file), "newer");
    EXPECT_EQ(Names(dir), std::vector<std::string>{c.name});
  }
}

// Killed while writing, and killed while the whole save runs in a loop: the
// target is the old file or a complete new one, and after the next save the
// folder holds the target alone.
TEST(FileReplace, KilledSaveLeavesNoTemporaryBehindTheNextSave) {
  const std::string dir = testutil::TestFolder("replace_kill");
  const std::string file = dir + "list.txt";
  WriteBytes(file, "old");
  ASSERT_TRUE(KilledChild(
      [&] {
        TFileReplacer replacer(file);
        if (!replacer.Open() || !replacer.Write("half of the n", 13)) ::_exit(1);
        ::raise(SIGKILL);
      },
      std::chrono::milliseconds(0)));
  EXPECT_EQ(ReadBytes(file), "old");

  const std::string big(8 << 20, 'n');
  ASSERT_TRUE(KilledChild(
      [&] {
        for (;;) WriteTextFile(big, file, 65001, false, false);
      },
      std::chrono::milliseconds(150)));
  const std::string after = ReadBytes(file);
  EXPECT_TRUE(after == "old" || after == big) << after.size();

  ASSERT_TRUE(WriteTextFile("new", file, 65001, false, false));
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"list.txt"});
}

// Temporaries of the target that nobody holds go at the next save; one that a
// living writer holds, other files' temporaries and look-alikes stay.
TEST(FileReplace, StaleTemporariesOfTheTargetGoUnlessTheirWriterLives) {
  const std::string dir = testutil::TestFolder("replace_stale");
  const std::string file = dir + "list.txt";
  WriteBytes(file, "old");
  for (const char *name : {".list.txt.tmp12345678", ".list.txt.tmp7", ".list.txt.tmpx", ".other.txt.tmp1",
                           "list.txt.tmp1", ".list.txt.tmp123456789", ".list.txt.tmp55"})
    WriteBytes(dir + name, "left");
  fs::remove(dir + ".list.txt.tmp55");
  fs::create_directory(dir + ".list.txt.tmp55");
  // A writer of another save still at work.
  const int held = ::open((dir + ".list.txt.tmp99").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(WriteTextFile("new", file, 65001, false, false));
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{".list.txt.tmp123456789", ".list.txt.tmp55", ".list.txt.tmp99",
                                                  ".list.txt.tmpx", ".other.txt.tmp1", "list.txt",
                                                  "list.txt.tmp1"}));
  ::close(held);
  ASSERT_TRUE(WriteTextFile("newer", file, 65001, false, false));
  EXPECT_FALSE(fs::exists(dir + ".list.txt.tmp99"));
}

// However the target's name is spelt (relative, with doubled slashes), the
// new file and the stale temporaries the save clears are those of its own
// folder.
TEST(FileReplace, EverySpellingOfTheTargetsNameReplacesItInItsOwnFolder) {
  const std::string dir = testutil::TestFolder("replace_names");
  fs::create_directory(dir + "sub");
  const std::string before = fs::current_path().string();
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  struct TCase {
    std::string name, folder;
  };
  const TCase cases[] = {
      {"list.txt", dir}, {"sub/list.txt", dir + "sub/"}, {"sub//list.txt", dir + "sub/"},
      {dir + "sub//list.txt", dir + "sub/"}, {"./sub/./list.txt", dir + "sub/"},
  };
  for (const TCase &c : cases) {
    WriteBytes(c.folder + "list.txt", "old");
    WriteBytes(c.folder + ".list.txt.tmp12345678", "left");
    EXPECT_TRUE(WriteTextFile("new", c.name, 65001, false, false)) << c.name;
    EXPECT_EQ(ReadBytes(c.folder + "list.txt"), "new") << c.name;
    const std::vector<std::string> names = Names(c.folder);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string &n) { return n[0] == '.'; }), 0)
        << c.name;
  }
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

// What the old file was stays with the new one: mode, and a failed write
// leaves the old content and no temporary.
TEST(FileReplace, FailedCommitKeepsTheTargetAndLeavesNothing) {
  const std::string dir = testutil::TestFolder("replace_fail");
  const std::string file = dir + "list.txt";
  WriteBytes(file, "old");
  {
    // The target's place is taken by a folder with content: the rename fails.
    TFileReplacer replacer(dir + "busy");
    fs::create_directories(dir + "busy/inside");
    ASSERT_TRUE(replacer.Open());
    ASSERT_TRUE(replacer.Write("x", 1));
    EXPECT_FALSE(replacer.Commit(nullptr));
    EXPECT_EQ(replacer.FailedStep(), TFileReplacer::TStep::Replace);
    EXPECT_NE(replacer.Error(), 0);
  }
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"busy", "list.txt"}));
  {
    // A write cut short by the file size limit, and a writer that commits all
    // the same: the target keeps every byte of its old content.
    const std::string old = "old content of " + std::string(64, 'o');
    WriteBytes(file, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
      int code = 0;
      {
        TFileReplacer replacer(file);
        const std::string big(3 * 4096, 'n');
        if (!replacer.Open()) code = 11;
        else if (replacer.Write(big.data(), big.size())) code = 12;
        else if (replacer.FailedStep() != TFileReplacer::TStep::Write || replacer.Error() != EFBIG) code = 13;
        else if (replacer.Commit(nullptr)) code = 14;
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no limit, 11 no file, 12 the write passed, 13 another failure, 14 committed";
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"busy", "list.txt"}));
  }
  TFileReplacer missing(dir + "no/such/folder.txt");
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.FailedStep(), TFileReplacer::TStep::Create);
  EXPECT_EQ(missing.Error(), ENOENT);
}

namespace {

// Who owns a folder or link of the link cases, and who saves.
enum class TUser { Root, Nobody, Stranger };

uid_t Uid(TUser user) {
  switch (user) {
  case TUser::Root:
    return 0;
  case TUser::Nobody:
    return testutil::kNobodyUid;
  case TUser::Stranger:
    break;
  }
  return 1234;
}

// Runs save as root here or as nobody in a child: 0 saved, 1 refused with a
// reason that holds every text of expected, 2 refused with another reason.
int SaveAs(TUser saver, const testutil::TNobodyFolder &folder, const std::string &fileName,
           const std::vector<std::string> &expected) {
  const auto save = [&] {
    TFileWriteFailure failure;
    if (ReplaceFileContent(fileName, FillWith("new"), &failure)) return 0;
    const std::string error = failure.Text();
    for (const std::string &text : expected)
      if (error.find(text) == std::string::npos) {
        std::fprintf(stderr, "refused: %s\n", error.c_str());
        return 2;
      }
    return 1;
  };
  return saver == TUser::Nobody ? testutil::RunAsNobody(folder, save) : save();
}

} // namespace

// A link is followed only where the kernel's rule for protected links would
// follow it: in a sticky folder that everyone may write to, only a link of
// the saver's own or of the folder's owner. Every link on the way counts.
TEST(FileReplace, ALinkInASharedFolderIsFollowedOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving links to other users needs root";
  enum class TWay { Direct, SecondLink, FolderLink };
  struct TCase {
    const char *name;
    TUser saver;
    mode_t folderMode;
    TUser folderOwner;
    TUser planter; // owner of the link that leads to the victim
    TWay way;
    bool followed;
  };
  const TCase cases[] = {
      {"nobody's link in root's shared folder, root saves", TUser::Root, 01777, TUser::Root, TUser::Nobody, TWay::Direct, false},
      {"root's own link", TUser::Root, 01777, TUser::Root, TUser::Root, TWay::Direct, true},
      {"a link of the folder's owner", TUser::Root, 01777, TUser::Nobody, TUser::Nobody, TWay::Direct, true},
      {"a folder without the sticky bit", TUser::Root, 0777, TUser::Root, TUser::Nobody, TWay::Direct, true},
      {"a sticky folder only its group may write", TUser::Root, 01775, TUser::Root, TUser::Nobody, TWay::Direct, true},
      {"a stranger's link, nobody saves", TUser::Nobody, 01777, TUser::Root, TUser::Stranger, TWay::Direct, false},
      {"nobody's own link", TUser::Nobody, 01777, TUser::Root, TUser::Nobody, TWay::Direct, true},
      {"root's link in root's folder, nobody saves", TUser::Nobody, 01777, TUser::Root, TUser::Root, TWay::Direct, true},
      {"own link to nobody's link", TUser::Root, 01777, TUser::Root, TUser::Nobody, TWay::SecondLink, false},
      {"own link through nobody's link to a folder", TUser::Root, 01777, TUser::Root, TUser::Nobody, TWay::FolderLink, false},
      {"own link to own link", TUser::Root, 01777, TUser::Root, TUser::Root, TWay::SecondLink, true},
  };
  // The file a planted link would aim at: nobody's, writable by both savers.
  const testutil::TNobodyFolder victimFolder("victim");
  const std::string victim = victimFolder.Path() + "/victim.txt";
  for (const TCase &c : cases) {
    WriteBytes(victim, "old");
    ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
    ASSERT_EQ(::chown(victim.c_str(), testutil::kNobodyUid, testutil::kNobodyGid), 0);
    const testutil::TTmpFolder shared("shared");
    ASSERT_EQ(::chown(shared.Path().c_str(), Uid(c.folderOwner), Uid(c.folderOwner)), 0);
    ASSERT_EQ(::chmod(shared.Path().c_str(), c.folderMode), 0);
    const std::string named = shared.Path() + "/list.csv";
    std::string planted = named;
    if (c.way == TWay::Direct) {
      ASSERT_EQ(::symlink(victim.c_str(), named.c_str()), 0);
    } else if (c.way == TWay::SecondLink) {
      planted = shared.Path() + "/planted";
      ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
      ASSERT_EQ(::symlink("planted", named.c_str()), 0);
    } else {
      planted = shared.Path() + "/dir";
      ASSERT_EQ(::symlink(victimFolder.Path().c_str(), planted.c_str()), 0);
      ASSERT_EQ(::symlink("dir/victim.txt", named.c_str()), 0);
    }
    ASSERT_EQ(::lchown(planted.c_str(), Uid(c.planter), Uid(c.planter)), 0) << c.name;
    if (planted != named) {
      ASSERT_EQ(::lchown(named.c_str(), Uid(c.saver), Uid(c.saver)), 0) << c.name;
    }

    EXPECT_EQ(SaveAs(c.saver, victimFolder, named, {planted, "another user"}), c.followed ? 0 : 1) << c.name;
    EXPECT_EQ(ReadBytes(victim), c.followed ? "new" : "old") << c.name;
    EXPECT_TRUE(fs::is_symlink(named)) << c.name;
  }
}

// Refusals say why, and mean the same for every user: a file without a
// write bit is read-only for root too; a folder that allows no new file
// refuses a file that may be written, as replacing it needs a new file.
TEST(FileReplace, ReadOnlyFilesAndFoldersAreRefusedWithTheirReason) {
  struct TCase {
    const char *name;
    TUser saver;
    mode_t fileMode;
    mode_t folderMode;
    const char *reason; // null: saved
  };
  const TCase cases[] = {
      {"0444 file, root saves", TUser::Root, 0444, 0755, "The file is read-only"},
      {"0444 file, nobody saves", TUser::Nobody, 0444, 0755, "The file is read-only"},
      {"0555 file, root saves", TUser::Root, 0555, 0755, "The file is read-only"},
      {"writable file in a read-only folder, nobody saves", TUser::Nobody, 0644, 0555,
       "its folder does not allow new files"},
      {"another user's 0644 file, root saves", TUser::Root, 0644, 0755, nullptr},
      {"a file only its owner may write, root saves", TUser::Root, 0200, 0755, nullptr},
  };
  const bool root = ::geteuid() == 0;
  for (const TCase &c : cases) {
    if (!root && c.saver == TUser::Root) continue; // as a user these are the nobody rows
    const testutil::TNobodyFolder folder("refuse");
    const std::string file = folder.Path() + "/list.csv";
    WriteBytes(file, "keep me");
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    if (root) {
      ASSERT_EQ(::chown(file.c_str(), testutil::kNobodyUid, testutil::kNobodyGid), 0);
    }
    ASSERT_EQ(::chmod(folder.Path().c_str(), c.folderMode), 0);
    const std::vector<std::string> expected =
        c.reason ? std::vector<std::string>{c.reason, file} : std::vector<std::string>{};
    EXPECT_EQ(SaveAs(c.saver, folder, file, expected), c.reason ? 1 : 0) << c.name;
    EXPECT_EQ(ReadBytes(file), c.reason ? "keep me" : "new") << c.name;
    ::chmod(folder.Path().c_str(), 0755);
  }
}

// While a waiting scope lives, the final sync runs on a helper thread and the
// saving thread polls: a poll that saves another file itself syncs that one
// directly, both files are whole, and the scope ends as it began.
TEST(FileReplace, AWaitingScopePollsOnTheSavingThreadUntilTheSyncEnds) {
  const std::string dir = testutil::TestFolder("replace_sync_wait");
  const std::string file = dir + "list.txt", inner = dir + "inner.txt";
  const std::string big(1 << 20, 'b');
  const std::thread::id self = std::this_thread::get_id();
  int polls = 0, otherThreads = 0, depth = 0, reentered = 0;
  {
    const TSyncWaitScope wait(
        [&] {
          if (std::this_thread::get_id() != self) ++otherThreads;
          if (depth++ > 0) ++reentered;
          if (polls++ == 0) {
            EXPECT_TRUE(WriteTextFile("inner", inner, 65001, false, false));
          }
          --depth;
          return true;
        },
        std::chrono::milliseconds(0));
    ASSERT_TRUE(WriteTextFile(big, file, 65001, false, false));
    EXPECT_GT(polls, 0) << "the sync did not wait on a helper thread";
    EXPECT_EQ(otherThreads, 0);
    EXPECT_EQ(reentered, 0) << "the inner save polled from inside the poll";
    // The scope is back for the next save.
    const int before = polls;
    ASSERT_TRUE(WriteTextFile("again", dir + "again.txt", 65001, false, false));
    EXPECT_GT(polls, before);
  }
  EXPECT_EQ(ReadBytes(file), big);
  EXPECT_EQ(ReadBytes(inner), "inner");
  // No scope: nothing polls.
  const int after = polls;
  ASSERT_TRUE(WriteTextFile("plain", file, 65001, false, false));
  EXPECT_EQ(polls, after);
  EXPECT_EQ(ReadBytes(file), "plain");
}

// A poll that gives up the wait (Cancel pressed while a slow disk syncs)
// comes before the rename: the old file stays byte for byte, nothing of the
// new one is left and the failure is a cancel, with nothing to say. The poll
// is asked before the first wait, so a quick disk does not slip past it.
TEST(FileReplace, AnAbandonedSyncKeepsTheOldFileAndLeavesNothing) {
  const std::string dir = testutil::TestFolder("replace_sync_abandon");
  const std::string file = dir + "list.txt";
  const std::string old("old\0content\r\n", 13);
  WriteBytes(file, old);
  int polls = 0;
  {
    const TSyncWaitScope wait(
        [&] {
          ++polls;
          return false;
        },
        std::chrono::milliseconds(0));
    TFileWriteFailure failure;
    EXPECT_FALSE(WriteTextFile(std::string(1 << 20, 'n'), file, 65001, false, false, &failure));
    EXPECT_EQ(failure.Kind, TFileWriteFailure::TKind::Canceled);
    EXPECT_EQ(failure.Path, file);
    EXPECT_EQ(failure.Text(), "");
    TFileReplacer replacer(file);
    ASSERT_TRUE(replacer.Open());
    ASSERT_TRUE(replacer.Write("new", 3));
    EXPECT_FALSE(replacer.Commit(nullptr));
    EXPECT_EQ(replacer.FailedStep(), TFileReplacer::TStep::Canceled);
  }
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"list.txt"});
  // The next save, without the scope, goes through.
  ASSERT_TRUE(WriteTextFile("new", file, 65001, false, false));
  EXPECT_EQ(ReadBytes(file), "new");
}
