#pragma once
// Writing a file that takes another's place whole or not at all: the new
// content goes into a file of the target's folder, which is synced and then
// renamed over the target, so the folder always holds the old file or the
// complete new one.
//
// Where the file system allows it the new file has no name until it is
// complete (O_TMPFILE): a save killed while writing leaves nothing behind.
// Otherwise, and for the instant between naming and renaming, it is
// ".<target name>.tmp<digits>" beside the target (with only the start of a
// name too long for that in the folder, cut between characters), locked
// (flock) while its writer lives; every save first removes such names of its
// target that no living writer holds.
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ombrix {

// Why a file could not be written: what failed, the file or folder it
// concerns and the system's error number (0 where none), so that the caller
// can say it in the user's words. Text() says it in plain English.
struct TFileWriteFailure {
  enum class TKind {
    None,
    NoName,
    LinkNotFollowed,   // a link on the way cannot be read (Error)
    LinkOfAnotherUser, // Path: a link that the rule for protected links refuses
    Folder,            // a folder has the file's name
    NotRegularFile,    // a FIFO, device or socket has the file's name
    ReadOnly,          // the user made the file read-only
    FolderClosed,      // its folder allows no new file (Error)
    CannotCreate,      // no new file could be made in its folder (Error)
    CannotCreateFolder, // Path: the missing folder (Error)
    CannotWrite,       // writing or syncing the content failed (Error), as on a full disk
    CannotReplace,     // the new file could not take the old one's place (Error)
    Canceled,          // the wait for the last sync was abandoned: nothing to say
  };
  TKind Kind = TKind::None;
  std::string Path;
  int Error = 0;

  std::string Text() const;
};

class TFileReplacer {
public:
  // target: the path to replace or create, links already resolved.
  explicit TFileReplacer(std::string target);
  ~TFileReplacer();
  TFileReplacer(const TFileReplacer &) = delete;
  TFileReplacer &operator=(const TFileReplacer &) = delete;

  // Removes stale temporaries of the target and opens the new file. False
  // with Error() when no file can be made in the folder.
  bool Open();
  // Appends bytes; false with Error() on a failed write (a full disk).
  bool Write(const char *data, size_t size);
  // Empties the new file and starts it again, for a writer that begins anew
  // once it knows more; false as Write.
  bool Rewind();
  // Writes bytes at an offset of the new file, for writers that go back to
  // fill in a header; the append position stays. False as Write.
  bool WriteAt(const char *data, size_t size, uint64_t offset);
  // The new file takes the target's place. With existing (the old file's
  // status) it first takes the old file's owner where this user may set it,
  // its extended attributes (ACLs among them) where allowed, and its mode.
  // False with Error(), and after any earlier failure; the target is then
  // untouched. A TSyncWaitScope whose poll abandons the sync also gives
  // false (FailedStep Canceled): the target stays as it was.
  bool Commit(const struct stat *existing);

  int Fd() const { return fd_; }
  // errno of the failure.
  int Error() const { return error_; }
  // Which step failed: the folder refused a new file, the content could not
  // be written and synced, the new file could not take the target's place,
  // or the wait for the sync was abandoned.
  enum class TStep { None, Create, Write, Replace, Canceled };
  TStep FailedStep() const { return failed_; }

  // Whether name (without folder) has the form of a temporary of the file
  // called targetName in a folder whose names have at most nameMax bytes:
  // the form the clean-up of stale temporaries removes.
  static bool IsTemporaryOf(const std::string &name, const std::string &targetName, size_t nameMax = NAME_MAX);

private:
  bool Fail(TStep step, int error);
  int Sync(bool &abandoned) const;
  void RemoveStaleTemporaries() const;
  bool CreateNamed();
  bool LinkUnnamed();

  std::string target_;
  std::string temp_; // the named temporary, once it exists
  size_t nameMax_ = NAME_MAX; // the longest name of the target's folder
  int fd_ = -1;
  bool unnamed_ = false;
  int error_ = 0;
  TStep failed_ = TStep::None;
};

// The final sync of a replace waits for the disk, which may take hundreds of
// milliseconds for a large file, and seconds on a slow stick or share. While
// one of these lives on a thread, a replace of that thread syncs on a helper
// thread and calls poll once and then about every interval until the sync is
// done, so that a window can keep answering. A poll that gives false
// abandons the replace at once: the target stays as it was and the new file
// goes (the helper finishes its sync on its own). The previous scope is
// restored when this one ends.
class TSyncWaitScope {
public:
  explicit TSyncWaitScope(std::function<bool()> poll, std::chrono::milliseconds interval = std::chrono::milliseconds(10));
  ~TSyncWaitScope();
  TSyncWaitScope(const TSyncWaitScope &) = delete;
  TSyncWaitScope &operator=(const TSyncWaitScope &) = delete;

private:
  friend class TFileReplacer;
  std::function<bool()> poll_;
  std::chrono::milliseconds interval_;
  TSyncWaitScope *previous_;
};

// A save's target: the file a link leads to, and its status when it exists.
struct TReplaceTarget {
  std::string Path;
  bool Exists = false;
  struct stat Status {};
};

// Follows a symbolic link to the file it names (the link stays, its file is
// replaced) and reads that file's status. A link is followed only where the
// kernel's rule for protected links allows it: not in a sticky folder that
// everyone may write to unless it belongs to this user or to the folder's
// owner. False with failure saying why for an empty name, a link that cannot
// or may not be followed, a folder or a file that is no regular file (a FIFO
// would block the save).
bool ResolveReplaceTarget(const std::string &fileName, TReplaceTarget &target, TFileWriteFailure *failure);

// Fills the new file; false when it could not. A fill that fails without a
// failed TFileReplacer::Write keeps a reason of the caller's own: the
// failure then stays at None.
using TReplaceFill = std::function<bool(TFileReplacer &file)>;
// The fill that writes bytes (which must outlive it).
TReplaceFill FillWith(std::string_view bytes);

// Every save over a file decides the same way here: a file the user made
// read-only (no write bit, or one that this user may not write) is refused,
// and a folder that allows no new file refuses the save; else the new
// content goes through TFileReplacer and takes the old file's owner, mode
// and extended attributes. False with failure saying why; the old file is
// then as it was and no temporary is left.
bool ReplaceFileContent(const TReplaceTarget &target, const TReplaceFill &fill, TFileWriteFailure *failure);
// The same from a file name (ResolveReplaceTarget first).
bool ReplaceFileContent(const std::string &fileName, const TReplaceFill &fill, TFileWriteFailure *failure);

// What ReplaceFileContent can tell before anything is written: false, with
// failure saying why, for a name it would refuse (ResolveReplaceTarget's
// refusals, a read-only file). True says nothing about the folder or the
// writing itself.
bool CanReplaceFile(const std::string &fileName, TFileWriteFailure *failure);

} // namespace ombrix
