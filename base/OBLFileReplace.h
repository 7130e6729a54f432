#pragma once
// Writing a file that takes another's place whole or not at all: the new
// content goes into a file of the target's folder, which is synced and then
// renamed over the target, so the folder always holds the old file or the
// complete new one.
//
// Where the file system allows it the new file has no name until it is
// complete (O_TMPFILE): a save killed while writing leaves nothing behind.
// Otherwise, and for the instant between naming and renaming, it is
// ".<target name>.tmp<digits>" beside the target, locked (flock) while its
// writer lives; every save first removes such names of its target that no
// living writer holds.
#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace ombrix {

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
  // The new file takes the target's place. With existing (the old file's
  // status) it first takes the old file's owner where this user may set it,
  // its extended attributes (ACLs among them) where allowed, and its mode.
  // False with Error(); the target is then untouched.
  bool Commit(const struct stat *existing);

  int Fd() const { return fd_; }
  // errno of the failure.
  int Error() const { return error_; }
  // Which step failed: the folder refused a new file, the content could not
  // be written and synced, or the new file could not take the target's place.
  enum class TStep { None, Create, Write, Replace };
  TStep FailedStep() const { return failed_; }

  // Whether name (without folder) has the form of a temporary of the file
  // called targetName: the form the clean-up of stale temporaries removes.
  static bool IsTemporaryOf(const std::string &name, const std::string &targetName);

private:
  bool Fail(TStep step, int error);
  void RemoveStaleTemporaries() const;
  bool CreateNamed();
  bool LinkUnnamed();

  std::string target_;
  std::string temp_; // the named temporary, once it exists
  int fd_ = -1;
  bool unnamed_ = false;
  int error_ = 0;
  TStep failed_ = TStep::None;
};

} // namespace ombrix
