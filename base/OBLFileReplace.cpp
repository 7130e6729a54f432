#include "base/OBLFileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace ombrix {

namespace {

constexpr std::string_view kTempMark = ".tmp";
constexpr size_t kTempDigits = 8;
// What a temporary's name adds to the part of the target's name it carries.
constexpr size_t kTempExtraBytes = 1 + kTempMark.size() + kTempDigits;

// Names are taken apart as plain text: std::filesystem::path's list of parts
// is left broken by an allocation that fails inside it (GCC 12), and the next
// use of that path ends the program.
size_t NameStart(const std::string &target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string FolderOf(const std::string &target) {
  size_t end = NameStart(target);
  if (end == 0) return ".";
  while (end > 0 && target[end - 1] == '/') --end;
  return end == 0 ? std::string("/") : target.substr(0, end);
}

std::string NameOf(const std::string &target) { return target.substr(NameStart(target)); }

// The longest name the folder takes.
size_t NameMaxOf(const std::string &folder) {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<size_t>(longest) : size_t{NAME_MAX};
}

// The part of the target's name that its temporaries carry: the whole name
// where the temporary's name still fits the folder, else the name's start,
// cut between UTF-8 characters. Targets that share that start share the
// form; the digits keep each temporary apart.
std::string_view TempBase(std::string_view targetName, size_t nameMax) {
  const size_t room = nameMax > kTempExtraBytes ? nameMax - kTempExtraBytes : 0;
  if (targetName.size() <= room) return targetName;
  size_t cut = room;
  // A character has at most three bytes after its first.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(targetName[cut]) & 0xC0) == 0x80; ++back)
    --cut;
  return targetName.substr(0, cut);
}

// A name beside the target that no one else uses.
std::string TempNameBeside(const std::string &target, size_t nameMax) {
  static std::atomic<uint64_t> counter{0};
  const uint64_t stamp = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const uint64_t n = counter.fetch_add(1) ^ (stamp * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(::getpid());
  const size_t nameStart = NameStart(target);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of "+".
  std::string temp = target.substr(0, nameStart);
  temp.append(".");
  temp.append(TempBase(std::string_view(target).substr(nameStart), nameMax));
  temp.append(kTempMark);
  temp.append(std::to_string(n % 100000000));
  return temp;
}

void CopyExtendedAttributes(const std::string &from, int toFd) {
  std::vector<char> names(4096);
  ssize_t length = ::listxattr(from.c_str(), names.data(), names.size());
  if (length < 0 && errno == ERANGE) {
    const ssize_t needed = ::listxattr(from.c_str(), nullptr, 0);
    if (needed <= 0 || needed > (1 << 20)) return;
    names.resize(static_cast<size_t>(needed));
    length = ::listxattr(from.c_str(), names.data(), names.size());
  }
  if (length <= 0) return;
  std::vector<char> value(65536);
  for (const char *name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
    const ssize_t size = ::getxattr(from.c_str(), name, value.data(), value.size());
    // One that this user may not set (or that is too large) is left behind.
    if (size >= 0 && ::fsetxattr(toFd, name, value.data(), static_cast<size_t>(size), 0) != 0) continue;
  }
}

// False, with the failure told where the caller asked for it.
bool Failed(TFileWriteFailure *failure, TFileWriteFailure::TKind kind, std::string path, int error = 0) {
  if (failure) *failure = {kind, std::move(path), error};
  return false;
}

// As many links as the kernel follows in one name before it gives ELOOP.
constexpr int kMaxLinkHops = 40;

// The kernel's rule for protected links: in a sticky folder that everyone
// may write to, anyone could have put the link, so only its owner follows it,
// or it belongs to the folder's owner.
bool MayFollowLink(const struct stat &link, const struct stat &folder) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string JoinParts(const std::vector<std::string> &parts) {
  std::string path;
  for (const std::string &part : parts) path += "/" + part;
  return path.empty() ? std::string("/") : path;
}

// The name with every link in it followed, part by part, as an open of it
// would; a part that does not exist ends the walk, the rest is kept as
// written. Each link is checked by MayFollowLink, since following it here
// goes past the kernel's own check.
bool FollowLinks(const std::string &fileName, std::string &resolved, TFileWriteFailure *failure) {
  using TKind = TFileWriteFailure::TKind;
  std::vector<std::string> parts; // the resolved folders, none a link
  std::vector<std::string> pending;
  const auto push = [&pending](const std::string &path) {
    std::vector<std::string> ahead;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      if (end > start) ahead.push_back(path.substr(start, end - start));
      start = end + 1;
    }
    pending.insert(pending.end(), ahead.rbegin(), ahead.rend());
  };
  if (fileName[0] != '/') {
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    if (ec) return Failed(failure, TKind::LinkNotFollowed, fileName, ec.value());
    push(fileName);
    push(cwd);
  } else {
    push(fileName);
  }
  int hops = 0;
  bool missing = false;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
    if (missing) continue;
    const std::string path = JoinParts(parts);
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
      if (errno != ENOENT) return Failed(failure, TKind::LinkNotFollowed, fileName, errno);
      missing = true;
      continue;
    }
    if (!S_ISLNK(link.st_mode)) continue;
    parts.pop_back();
    struct stat folder {};
    if (++hops > kMaxLinkHops || ::stat(JoinParts(parts).c_str(), &folder) != 0)
      return Failed(failure, TKind::LinkNotFollowed, fileName, hops > kMaxLinkHops ? ELOOP : errno);
    if (!MayFollowLink(link, folder)) return Failed(failure, TKind::LinkOfAnotherUser, path);
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
      return Failed(failure, TKind::LinkNotFollowed, path, length < 0 ? errno : ENAMETOOLONG);
    const std::string next(target.data(), static_cast<size_t>(length));
    if (next[0] == '/') parts.clear();
    push(next);
  }
  resolved = JoinParts(parts);
  return true;
}

} // namespace

std::string TFileWriteFailure::Text() const {
  const std::string reason = Error != 0 ? std::strerror(Error) : std::string();
  switch (Kind) {
  case TKind::None:
  case TKind::Canceled: return {};
  case TKind::NoName: return "No file name was given.";
  case TKind::LinkNotFollowed: return "Cannot follow the link " + Path + ": " + reason;
  case TKind::LinkOfAnotherUser:
    return "The link " + Path + " belongs to another user in a folder that everyone may write to: it is not followed.";
  case TKind::Folder: return "A folder of that name exists: " + Path;
  case TKind::NotRegularFile: return "This is not a regular file: " + Path;
  case TKind::ReadOnly: return "The file is read-only: " + Path;
  case TKind::FolderClosed:
    return "Cannot create the new file for " + Path + ": its folder does not allow new files (" + reason + ").";
  case TKind::CannotCreate: return "Cannot create a file in the folder of " + Path + ": " + reason;
  case TKind::CannotCreateFolder: return "Cannot create the folder " + Path + ": " + reason;
  case TKind::CannotWrite: return "Cannot write " + Path + ": " + reason;
  case TKind::CannotReplace: return "Cannot replace " + Path + ": " + reason;
  }
  return {};
}

TFileReplacer::TFileReplacer(std::string target) : target_(std::move(target)) {}

TFileReplacer::~TFileReplacer() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

bool TFileReplacer::Fail(TStep step, int error) {
  failed_ = step;
  error_ = error;
  return false;
}

bool TFileReplacer::IsTemporaryOf(const std::string &name, const std::string &targetName, size_t nameMax) {
  const std::string_view base = TempBase(targetName, nameMax);
  const size_t head = 1 + base.size() + kTempMark.size();
  if (base.empty() || name.size() <= head || name.size() > head + kTempDigits) return false;
  if (name[0] != '.' || name.compare(1, base.size(), base) != 0 ||
      name.compare(1 + base.size(), kTempMark.size(), kTempMark) != 0)
    return false;
  for (size_t i = head; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// A temporary whose writer lives is locked by it; one that nobody holds was
// left by a save that was killed or lost its machine.
void TFileReplacer::RemoveStaleTemporaries() const {
  const std::string folder = FolderOf(target_);
  const std::string targetName = NameOf(target_);
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent *entry = ::readdir(dir))
    if (IsTemporaryOf(entry->d_name, targetName, nameMax_)) stale.push_back(folder + "/" + entry->d_name);
  ::closedir(dir);
  for (const std::string &path : stale) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    // The name must still be the file that was found unlocked.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

bool TFileReplacer::CreateNamed() {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string temp = TempNameBeside(target_, nameMax_);
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ >= 0) {
      temp_ = temp;
      // A file system without locks still saves; its stale temporaries stay.
      [[maybe_unused]] const int locked = ::flock(fd_, LOCK_EX | LOCK_NB);
      return true;
    }
    if (errno != EEXIST) return Fail(TStep::Create, errno);
  }
  return Fail(TStep::Create, EEXIST);
}

bool TFileReplacer::Open() {
  if (fd_ >= 0 || target_.empty()) return Fail(TStep::Create, EINVAL);
  nameMax_ = NameMaxOf(FolderOf(target_));
  RemoveStaleTemporaries();
  // Naming the unnamed file later goes through /proc (linkat with
  // AT_EMPTY_PATH needs a privilege).
  if (::access("/proc/self/fd", X_OK) == 0) {
    fd_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      unnamed_ = true;
      [[maybe_unused]] const int locked = ::flock(fd_, LOCK_EX | LOCK_NB);
      return true;
    }
  }
  // No unnamed files here (or an error the named attempt reports as well).
  return CreateNamed();
}

bool TFileReplacer::Write(const char *data, size_t size) {
  if (fd_ < 0) return Fail(TStep::Write, EBADF);
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(TStep::Write, errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TFileReplacer::WriteAt(const char *data, size_t size, uint64_t offset) {
  if (fd_ < 0) return Fail(TStep::Write, EBADF);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(TStep::Write, errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool TFileReplacer::Rewind() {
  if (fd_ < 0) return Fail(TStep::Write, EBADF);
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return Fail(TStep::Write, errno);
  return true;
}

bool TFileReplacer::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string temp = TempNameBeside(target_, nameMax_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = temp;
      return true;
    }
    if (errno != EEXIST) return Fail(TStep::Replace, errno);
  }
  return Fail(TStep::Replace, EEXIST);
}

namespace {
thread_local TSyncWaitScope *syncWait = nullptr;
} // namespace

TSyncWaitScope::TSyncWaitScope(std::function<bool()> poll, std::chrono::milliseconds interval)
    : poll_(std::move(poll)), interval_(interval), previous_(syncWait) {
  syncWait = this;
}

TSyncWaitScope::~TSyncWaitScope() { syncWait = previous_; }

// errno of a failed fsync, else 0; abandoned when the scope's poll gave up
// the wait (the result is then 0 and means nothing).
int TFileReplacer::Sync(bool &abandoned) const {
  abandoned = false;
  const auto sync = [](int fd) { return ::fsync(fd) == 0 ? 0 : errno; };
  TSyncWaitScope *wait = syncWait;
  if (!wait || !wait->poll_) return sync(fd_);
  // The helper syncs a descriptor of its own and is not waited for once the
  // poll gives up: a sync held for seconds must not hold the answer to Cancel.
  std::promise<int> result;
  std::future<int> done = result.get_future();
  const int own = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return sync(fd_);
  try {
    std::thread([own, sync, result = std::move(result)]() mutable {
      const int error = sync(own);
      ::close(own);
      result.set_value(error);
    }).detach();
  } catch (...) {
    // A thread that cannot be started, for the system or for memory, leaves
    // the sync to this one.
    ::close(own);
    return sync(fd_);
  }
  // The poll may start another replace: it must not find this scope.
  struct TRestore {
    TSyncWaitScope *scope;
    ~TRestore() { syncWait = scope; }
  } restore{wait};
  syncWait = nullptr;
  // Polled once before the first wait, so that a Cancel already given is
  // seen even when the disk is quick.
  do {
    if (!wait->poll_()) {
      abandoned = true;
      return 0;
    }
  } while (done.wait_for(wait->interval_) != std::future_status::ready);
  return done.get();
}

bool TFileReplacer::Commit(const struct stat *existing) {
  if (fd_ < 0) return Fail(TStep::Write, EBADF);
  // A writer that carried on after a failed Write (some image encoders do)
  // would otherwise put an incomplete file in the target's place.
  if (failed_ != TStep::None) return false;
  if (existing) {
    // Owner, extended attributes, then the mode, last because a change of
    // owner clears the set-id bits.
    [[maybe_unused]] const int owned = ::fchown(fd_, existing->st_uid, existing->st_gid);
    CopyExtendedAttributes(target_, fd_);
    if (::fchmod(fd_, existing->st_mode & 07777) != 0) return Fail(TStep::Write, errno);
  }
  bool abandoned = false;
  const int error = Sync(abandoned);
  if (abandoned) return Fail(TStep::Canceled, ECANCELED);
  if (error != 0) return Fail(TStep::Write, error);
  // linkat cannot replace a name: the complete file gets a temporary name
  // first, which the rename then moves over the target.
  if (unnamed_ && !LinkUnnamed()) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(TStep::Replace, errno);
  temp_.clear();
  // The lock ends with the descriptor, after the rename.
  ::close(fd_);
  fd_ = -1;
  return true;
}

bool ResolveReplaceTarget(const std::string &fileName, TReplaceTarget &target, TFileWriteFailure *failure) {
  namespace fs = std::filesystem;
  using TKind = TFileWriteFailure::TKind;
  target = TReplaceTarget{};
  if (fileName.empty()) return Failed(failure, TKind::NoName, fileName);
  std::error_code ec;
  target.Path = fileName;
  // Links in the folders of a name that is no link are the kernel's to follow.
  if (fs::is_symlink(fileName, ec) && !FollowLinks(fileName, target.Path, failure)) return false;
  target.Exists = ::stat(target.Path.c_str(), &target.Status) == 0;
  if (target.Exists && S_ISDIR(target.Status.st_mode)) return Failed(failure, TKind::Folder, target.Path);
  if (target.Exists && !S_ISREG(target.Status.st_mode)) return Failed(failure, TKind::NotRegularFile, target.Path);
  return true;
}

namespace {

// A file without any write bit is read-only for every user, root too (for
// whom access() allows anything). Else refused as opening it for writing
// would be: only the folder's write permission would let the rename
// through. A read-only file system is no property of the file; the folder
// refuses the new file and says so.
bool RefusedAsReadOnly(const TReplaceTarget &target, TFileWriteFailure *failure) {
  if (!target.Exists) return false;
  if ((target.Status.st_mode & 0222) != 0 && (::access(target.Path.c_str(), W_OK) == 0 || errno == EROFS))
    return false;
  Failed(failure, TFileWriteFailure::TKind::ReadOnly, target.Path);
  return true;
}

} // namespace

bool ReplaceFileContent(const TReplaceTarget &target, const TReplaceFill &fill, TFileWriteFailure *failure) {
  using TKind = TFileWriteFailure::TKind;
  if (failure) *failure = {};
  if (RefusedAsReadOnly(target, failure)) return false;
  TFileReplacer file(target.Path);
  if (!file.Open()) {
    const int code = file.Error();
    // The new content goes into a new file beside the old one, so a folder
    // closed to new files refuses even a file that may be written.
    const bool closed = code == EACCES || code == EPERM || code == EROFS;
    return Failed(failure, closed ? TKind::FolderClosed : TKind::CannotCreate, target.Path, code);
  }
  if (fill(file) && file.Commit(target.Exists ? &target.Status : nullptr)) return true;
  switch (file.FailedStep()) {
  case TFileReplacer::TStep::Replace: return Failed(failure, TKind::CannotReplace, target.Path, file.Error());
  case TFileReplacer::TStep::Canceled: return Failed(failure, TKind::Canceled, target.Path);
  case TFileReplacer::TStep::Create:
  case TFileReplacer::TStep::Write: return Failed(failure, TKind::CannotWrite, target.Path, file.Error());
  case TFileReplacer::TStep::None: break;
  }
  return false;
}

bool ReplaceFileContent(const std::string &fileName, const TReplaceFill &fill, TFileWriteFailure *failure) {
  TReplaceTarget target;
  return ResolveReplaceTarget(fileName, target, failure) && ReplaceFileContent(target, fill, failure);
}

bool CanReplaceFile(const std::string &fileName, TFileWriteFailure *failure) {
  TReplaceTarget target;
  return ResolveReplaceTarget(fileName, target, failure) && !RefusedAsReadOnly(target, failure);
}

TReplaceFill FillWith(std::string_view bytes) {
  return [bytes](TFileReplacer &file) { return file.Write(bytes.data(), bytes.size()); };
}

} // namespace ombrix
