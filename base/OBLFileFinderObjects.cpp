#include "base/OBLFileFinderObjects.h"

#include "base/OBLBasic.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace ombrix {

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a TDateTime

// Local time, exact to the second.
TDateTime LocalDateTime(time_t t) {
  struct tm parts {};
  long offset = 0;
  if (::localtime_r(&t, &parts) != nullptr) offset = parts.tm_gmtoff;
  return static_cast<double>(static_cast<int64_t>(t) + offset) / 86400.0 + kUnixEpochDays;
}

// Local time rounded down to an even second, as found-item records keep it.
TDateTime RecordDateTime(time_t t) {
  struct tm parts {};
  long offset = 0;
  if (::localtime_r(&t, &parts) != nullptr) offset = parts.tm_gmtoff;
  int64_t local = static_cast<int64_t>(t) + offset;
  local -= ((local % 2) + 2) % 2;
  return static_cast<double>(local) / 86400.0 + kUnixEpochDays;
}

constexpr size_t kListingBufferSize = 32768;

// The fields of one status call the walk uses, with the three file times.
struct TStatus {
  mode_t mode = 0;
  off_t size = 0;
  time_t mtime = 0;
  TFileTimeStamp modified, accessed, created;
};

TFileTimeStamp Stamp(const struct statx_timestamp &t) { return {t.tv_sec, static_cast<int32_t>(t.tv_nsec), true}; }

// One statx gives size, mode and all three times; the creation time only
// where the file system keeps it.
bool StatusAt(int dirFd, const char *name, int flags, TStatus &out) {
  struct statx sx {};
  if (::statx(dirFd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  out.mode = sx.stx_mode;
  out.size = static_cast<off_t>(sx.stx_size);
  out.mtime = sx.stx_mtime.tv_sec;
  out.modified = Stamp(sx.stx_mtime);
  out.accessed = Stamp(sx.stx_atime);
  out.created = (sx.stx_mask & STATX_BTIME) ? Stamp(sx.stx_btime) : TFileTimeStamp{};
  return true;
}

bool IsDotOrDotDot(const char *name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// What one listed entry is, with its stat data once asked for. For a link the
// data are the target's when the target exists, so that size, times and the
// readers that open the path all describe the same file; a dangling link keeps
// its own.
struct TEntryInfo {
  int dirFd;
  const char *name;
  unsigned char type; // DT_ value, never DT_UNKNOWN after Classify
  bool statDone = false;
  bool statOk = false;
  bool isLink = false;
  int statErrno = 0;
  TStatus st {};

  bool Stat() {
    if (!statDone) {
      statDone = true;
      statOk = StatusAt(dirFd, name, AT_SYMLINK_NOFOLLOW, st);
      if (!statOk) {
        statErrno = errno;
      } else if (S_ISLNK(st.mode)) {
        isLink = true;
        TStatus target;
        if (StatusAt(dirFd, name, 0, target)) st = target;
      }
    }
    return statOk;
  }
  void Classify(unsigned char listedType) {
    type = listedType;
    if (type != DT_UNKNOWN) return;
    if (!Stat()) return;
    if (isLink)
      type = DT_LNK;
    else if (S_ISDIR(st.mode))
      type = DT_DIR;
    else if (S_ISREG(st.mode))
      type = DT_REG;
  }
  // A link whose target is a folder: listed as a folder, never entered.
  bool IsLinkToFolder() { return type == DT_LNK && Stat() && isLink && S_ISDIR(st.mode); }
  // The text test reads only regular files; a link counts when its target is one.
  bool IsReadableFileKind() {
    if (type == DT_REG) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    return Stat() && S_ISREG(st.mode);
  }
};

TFileSearchRec MakeSearchRec(TEntryInfo &entry, bool isFolder) {
  TFileSearchRec rec;
  rec.Name = entry.name;
  if (entry.name[0] == '.') rec.Attr |= faHidden;
  if (isFolder) rec.Attr |= faDirectory;
  if (entry.type == DT_LNK) rec.Attr |= faSymLink;
  if (entry.Stat()) {
    if (!isFolder) rec.Size = static_cast<int64_t>(entry.st.size);
    rec.Time = LocalDateTime(entry.st.mtime);
    if ((entry.st.mode & S_IWUSR) == 0) rec.Attr |= faReadOnly;
    rec.Modified = entry.st.modified;
    rec.Accessed = entry.st.accessed;
    rec.Created = entry.st.created;
  } else {
    rec.StatusError = entry.statErrno != 0 ? entry.statErrno : EIO;
  }
  return rec;
}

// A record of the path just appended to a list.
TAdvandedFileRec MakeRecord(const std::string &dir, const TStrArray &list, TEntryInfo &entry, int64_t size) {
  TAdvandedFileRec rec;
  rec.PathIndex = list.size() - 1;
  rec.FolderLength = static_cast<uint32_t>(dir.size());
  rec.Size = size;
  if (entry.Stat()) rec.Date = RecordDateTime(entry.st.mtime);
  return rec;
}

// Sort keys of one file record, taken once instead of per comparison.
struct TSortKey {
  std::string folder;
  std::string name;
  TDateTime date = 0;
  int64_t size = 0;
  size_t index = 0;
};

enum class TSortMode { name, date, size };

int CompareKeys(const TSortKey &a, const TSortKey &b, TSortMode mode, bool folderFirst) {
  if (folderFirst) {
    const int c = a.folder.compare(b.folder);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  switch (mode) {
  case TSortMode::name: {
    const int c = a.name.compare(b.name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  case TSortMode::date: return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
  case TSortMode::size: return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
  }
  return 0;
}

// Partition sort with the middle element as pivot. The smaller side is sorted
// by recursion and the larger one in the loop: the ranges are disjoint, so the
// order in which they are done does not change the result, and the stack stays
// logarithmic.
void QuickSortKeys(std::vector<TSortKey> &keys, int64_t left, int64_t right, TSortMode mode, bool folderFirst,
                   bool ascending) {
  while (left < right) {
    const TSortKey pivot = keys[static_cast<size_t>((left + right) / 2)];
    auto before = [&](const TSortKey &k) {
      const int c = CompareKeys(k, pivot, mode, folderFirst);
      return ascending ? c < 0 : c > 0;
    };
    auto after = [&](const TSortKey &k) {
      const int c = CompareKeys(k, pivot, mode, folderFirst);
      return ascending ? c > 0 : c < 0;
    };
    int64_t i = left, j = right;
    do {
      while (before(keys[static_cast<size_t>(i)])) ++i;
      while (after(keys[static_cast<size_t>(j)])) --j;
      if (i <= j) {
        std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - left < right - i) {
      if (left < j) QuickSortKeys(keys, left, j, mode, folderFirst, ascending);
      left = i;
    } else {
      if (i < right) QuickSortKeys(keys, i, right, mode, folderFirst, ascending);
      right = j;
    }
  }
}

// One callback of a walk on its second thread, made again on the calling one.
struct TWalkEvent {
  enum TKind : uint8_t { kEnterFolder, kFound, kFoundDetails, kFoundSearchRec, kEntryDone };
  TKind kind = kFound;
  bool isFolder = false;
  std::string path; // the folder of kEnterFolder and kEntryDone, else the full path
  std::string fullPath; // kEntryDone
  TFileSearchRec rec;
  int64_t size = 0;
  TDateTime date = 0;
  int64_t totalSize = 0;
  int64_t filesFound = 0, filesSearched = 0, foldersFound = 0, foldersSearched = 0, foldersSkipped = 0;
};

using TWalkBatch = std::vector<TWalkEvent>;

// Batches of events from the walking thread to the calling one; a few
// batches at most, so that the walk runs only a little ahead.
class TWalkQueue {
public:
  static constexpr size_t kMaxBatches = 8;

  // The walking thread: false once the calling thread wants no more.
  bool Push(TWalkBatch &&batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    notFull_.wait(lock, [&] { return stopped_ || batches_.size() < kMaxBatches; });
    if (stopped_) return false;
    batches_.push_back(std::move(batch));
    notEmpty_.notify_one();
    return true;
  }
  void Close(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    error_ = error;
    notEmpty_.notify_one();
  }
  // The calling thread: false once the walk has ended and everything is taken.
  bool Pop(TWalkBatch &batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    notEmpty_.wait(lock, [&] { return closed_ || !batches_.empty(); });
    if (batches_.empty()) return false;
    batch = std::move(batches_.front());
    batches_.pop_front();
    notFull_.notify_one();
    return true;
  }
  void Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    batches_.clear();
    notFull_.notify_one();
  }
  std::exception_ptr Error() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

private:
  std::mutex mutex_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<TWalkBatch> batches_;
  bool stopped_ = false;
  bool closed_ = false;
  std::exception_ptr error_;
};

} // namespace

bool GetFileSearchRec(const std::string &path, bool follow, TFileSearchRec &rec, bool &isFolder) {
  rec = TFileSearchRec{};
  isFolder = false;
  if (path.empty()) return false;
  TStatus st;
  if (!StatusAt(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW, st)) {
    // A dangling link still exists as a link.
    if (!follow || !StatusAt(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, st)) return false;
  }
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  rec.Name = trimmed.substr(trimmed.rfind('/') + 1);
  isFolder = S_ISDIR(st.mode);
  if (!rec.Name.empty() && rec.Name[0] == '.' && rec.Name != "." && rec.Name != "..") rec.Attr |= faHidden;
  if (isFolder) rec.Attr |= faDirectory;
  if (S_ISLNK(st.mode)) rec.Attr |= faSymLink;
  if (!isFolder) rec.Size = static_cast<int64_t>(st.size);
  if ((st.mode & S_IWUSR) == 0) rec.Attr |= faReadOnly;
  rec.Time = LocalDateTime(st.mtime);
  rec.Modified = st.modified;
  rec.Accessed = st.accessed;
  rec.Created = st.created;
  return true;
}

TFileFinderObj::TFileFinderObj() = default;

TFileFinderObj::TFileFinderObj(const std::string &folder, bool searchSubFolders)
    : StartFolder(folder), SearchSubFolders(searchSubFolders) {}

std::unique_ptr<TFileFinderObj> TFileFinderObj::CreateForFolder(const std::string &folder, bool searchSubFolders) {
  return std::make_unique<TFileFinderObj>(folder, searchSubFolders);
}

bool TFileFinderObj::Find() {
  Cancel = false;
  FilesFound = FilesSearched = FoldersFound = FoldersSearched = FoldersSkipped = 0;
  FirstSkippedFolder.clear();
  if (!FolderExists(StartFolder)) return false;
  extFilterActive_ = !ExtensionFilter.AllowAllExtensions;
  nameFilterActive_ = !NameFilter.AllowAllNames;
  ancestors_.clear();
  openFolders_ = 0;
  if (WalkOnOwnThread && !KeepLists)
    WalkOnSecondThread();
  else
    WalkFolder(-1, nullptr, StartFolder, 0);
  ancestors_.clear();
  buffers_.clear();
  SortResults();
  return true;
}

void TFileFinderObj::WalkOnSecondThread() {
  // The walk itself is a second finder of the same settings, used only by
  // the thread; its callbacks note events, which this thread replays.
  TFileFinderObj walk(StartFolder, SearchSubFolders);
  walk.KeepLists = false;
  walk.OnlyTextFiles = OnlyTextFiles;
  walk.IncludeFiles = IncludeFiles;
  walk.IncludeFolders = IncludeFolders;
  walk.UpperCaseExtensions = UpperCaseExtensions;
  walk.IncludeHidden = IncludeHidden;
  walk.ExtensionFilter.Assign(ExtensionFilter);
  walk.NameFilter.Assign(NameFilter);
  walk.extFilterActive_ = extFilterActive_;
  walk.nameFilterActive_ = nameFilterActive_;

  TWalkQueue queue;
  using Clock = std::chrono::steady_clock;
  // A batch goes when full, or when its first event has waited a few
  // milliseconds (a slow disk must not hold back the progress shown).
  constexpr size_t kBatchEvents = 256;
  constexpr auto kBatchWait = std::chrono::milliseconds(5);
  TWalkBatch batch;
  Clock::time_point batchStart;
  auto note = [&](TWalkEvent &&event) {
    if (batch.empty()) {
      batch.reserve(kBatchEvents);
      batchStart = Clock::now();
    }
    event.foldersSkipped = walk.FoldersSkipped;
    batch.push_back(std::move(event));
    if (batch.size() >= kBatchEvents || Clock::now() - batchStart >= kBatchWait) {
      if (!queue.Push(std::move(batch))) walk.Cancel = true;
      batch = TWalkBatch();
    }
  };
  auto counted = [](TWalkEvent::TKind kind, int64_t filesFound, int64_t filesSearched, int64_t foldersFound,
                    int64_t foldersSearched) {
    TWalkEvent e;
    e.kind = kind;
    e.filesFound = filesFound;
    e.filesSearched = filesSearched;
    e.foldersFound = foldersFound;
    e.foldersSearched = foldersSearched;
    return e;
  };
  if (OnEnterFolder)
    walk.OnEnterFolder = [&](TFileFinderObj &, const std::string &folder, int64_t ff, int64_t fs, int64_t df,
                             int64_t ds) {
      TWalkEvent e = counted(TWalkEvent::kEnterFolder, ff, fs, df, ds);
      e.path = folder;
      note(std::move(e));
    };
  if (OnFound)
    walk.OnFound = [&](TFileFinderObj &, const std::string &fullPath, int64_t ff, int64_t fs, int64_t df, int64_t ds,
                       bool isFolder) {
      TWalkEvent e = counted(TWalkEvent::kFound, ff, fs, df, ds);
      e.path = fullPath;
      e.isFolder = isFolder;
      note(std::move(e));
    };
  if (OnFoundDetails)
    walk.OnFoundDetails = [&](TFileFinderObj &, const std::string &fullPath, int64_t size, TDateTime date,
                              int64_t totalSize, int64_t ff, int64_t fs, int64_t df, int64_t ds, bool isFolder) {
      TWalkEvent e = counted(TWalkEvent::kFoundDetails, ff, fs, df, ds);
      e.path = fullPath;
      e.size = size;
      e.date = date;
      e.totalSize = totalSize;
      e.isFolder = isFolder;
      note(std::move(e));
    };
  if (OnFoundSearchRec)
    walk.OnFoundSearchRec = [&](TFileFinderObj &, const std::string &fullPath, const TFileSearchRec &rec,
                                int64_t totalSize, int64_t ff, int64_t fs, int64_t df, int64_t ds, bool isFolder) {
      TWalkEvent e = counted(TWalkEvent::kFoundSearchRec, ff, fs, df, ds);
      e.path = fullPath;
      e.rec = rec;
      e.totalSize = totalSize;
      e.isFolder = isFolder;
      note(std::move(e));
    };
  if (OnEntryDone)
    walk.OnEntryDone = [&](TFileFinderObj &, const std::string &folder, const std::string &fullPath, int64_t ff,
                           int64_t fs, int64_t df, int64_t ds) {
      TWalkEvent e = counted(TWalkEvent::kEntryDone, ff, fs, df, ds);
      e.path = folder;
      e.fullPath = fullPath;
      note(std::move(e));
    };

  std::thread thread;
  try {
    thread = std::thread([&] {
      std::exception_ptr error;
      try {
        walk.WalkFolder(-1, nullptr, walk.StartFolder, 0);
        if (!batch.empty() && !walk.Cancel) queue.Push(std::move(batch));
      } catch (...) {
        error = std::current_exception();
      }
      queue.Close(error);
    });
  } catch (const std::system_error &) {
    // No second thread to be had: the walk runs on this one.
    WalkFolder(-1, nullptr, StartFolder, 0);
    return;
  }
  // Also when a callback throws: the walk is stopped and waited for first.
  struct TJoin {
    TWalkQueue &queue;
    std::thread &thread;
    ~TJoin() {
      queue.Stop();
      if (thread.joinable()) thread.join();
    }
  } join{queue, thread};

  const int64_t totalBefore = TotalSize;
  TWalkBatch taken;
  // Where a callback cancelled: as on one thread, the other found-callbacks
  // of that entry still come, then nothing.
  int cancelKind = -1;
  std::string cancelPath;
  bool ended = false;
  while (!ended && queue.Pop(taken)) {
    for (TWalkEvent &e : taken) {
      if (Cancel) {
        const bool sameEntry = (e.kind == TWalkEvent::kFoundDetails || e.kind == TWalkEvent::kFoundSearchRec) &&
                               cancelKind >= TWalkEvent::kFound && e.kind > cancelKind && e.path == cancelPath;
        if (!sameEntry) {
          ended = true;
          break;
        }
      }
      FilesFound = e.filesFound;
      FilesSearched = e.filesSearched;
      FoldersFound = e.foldersFound;
      FoldersSearched = e.foldersSearched;
      FoldersSkipped = e.foldersSkipped;
      switch (e.kind) {
      case TWalkEvent::kEnterFolder:
        OnEnterFolder(*this, e.path, e.filesFound, e.filesSearched, e.foldersFound, e.foldersSearched);
        break;
      case TWalkEvent::kFound:
        OnFound(*this, e.path, e.filesFound, e.filesSearched, e.foldersFound, e.foldersSearched, e.isFolder);
        break;
      case TWalkEvent::kFoundDetails:
        TotalSize = totalBefore + e.totalSize;
        OnFoundDetails(*this, e.path, e.size, e.date, TotalSize, e.filesFound, e.filesSearched, e.foldersFound,
                       e.foldersSearched, e.isFolder);
        break;
      case TWalkEvent::kFoundSearchRec:
        TotalSize = totalBefore + e.totalSize;
        OnFoundSearchRec(*this, e.path, e.rec, TotalSize, e.filesFound, e.filesSearched, e.foldersFound,
                         e.foldersSearched, e.isFolder);
        break;
      case TWalkEvent::kEntryDone:
        OnEntryDone(*this, e.path, e.fullPath, e.filesFound, e.filesSearched, e.foldersFound, e.foldersSearched);
        break;
      }
      if (Cancel) {
        if (cancelKind < 0) cancelPath = std::move(e.path);
        cancelKind = e.kind;
      }
    }
  }
  const bool cancelled = Cancel;
  queue.Stop();
  thread.join();
  if (!cancelled) {
    if (const std::exception_ptr error = queue.Error()) std::rethrow_exception(error);
    FilesFound = walk.FilesFound;
    FilesSearched = walk.FilesSearched;
    FoldersFound = walk.FoldersFound;
    FoldersSearched = walk.FoldersSearched;
    FoldersSkipped = walk.FoldersSkipped;
    TotalSize = totalBefore + walk.TotalSize;
  }
  if (FoldersSkipped > 0) FirstSkippedFolder = walk.FirstSkippedFolder;
}

void TFileFinderObj::SkipFolder(const std::string &folder) {
  if (FoldersSkipped++ == 0) {
    FirstSkippedFolder = folder;
    while (FirstSkippedFolder.size() > 1 && FirstSkippedFolder.back() == '/') FirstSkippedFolder.pop_back();
  }
}

void TFileFinderObj::WalkFolder(int parentFd, const char *nameInParent, const std::string &folder, int depth) {
  if (Cancel) return;
  std::string dir = folder;
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  if (OnEnterFolder) {
    OnEnterFolder(*this, dir, FilesFound, FilesSearched, FoldersFound, FoldersSearched);
    if (Cancel) return;
  }
  if (depth > kMaxDepth) {
    SkipFolder(folder);
    return;
  }

  // Below the start folder nothing is opened through a link: a folder that was
  // swapped for a link after it was listed fails here instead of being followed.
  // A level whose parent gave up its descriptor is opened by path.
  const int belowStart = depth > 0 ? O_NOFOLLOW : 0;
  int fd = parentFd >= 0 ? ::openat(parentFd, nameInParent, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                         : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | belowStart | O_CLOEXEC);
  if (fd < 0) {
    SkipFolder(folder);
    return;
  }
  struct stat self {};
  if (::fstat(fd, &self) != 0) {
    ::close(fd);
    SkipFolder(folder);
    return;
  }
  // A bind mount can show a folder inside itself.
  for (const TAncestor &a : ancestors_) {
    if (a.dev == self.st_dev && a.ino == self.st_ino) {
      ::close(fd);
      SkipFolder(folder);
      return;
    }
  }
  ++openFolders_;
  struct TLevel {
    TFileFinderObj &owner;
    int &fd;
    ~TLevel() {
      if (fd >= 0) {
        ::close(fd);
        --owner.openFolders_;
      }
      owner.ancestors_.pop_back();
    }
  } level{*this, fd};
  ancestors_.push_back({static_cast<uint64_t>(self.st_dev), static_cast<uint64_t>(self.st_ino)});
  // One listing buffer per level, kept between folders.
  if (buffers_.size() <= static_cast<size_t>(depth)) buffers_.resize(static_cast<size_t>(depth) + 1);
  std::unique_ptr<char[]> &slot = buffers_[static_cast<size_t>(depth)];
  if (!slot) slot = std::make_unique<char[]>(kListingBufferSize);
  char *const buffer = slot.get(); // stays put when deeper levels grow buffers_

  std::string fullPath;
  size_t pos = 0, filled = 0;
  for (;;) {
    if (Cancel) break;
    if (pos >= filled) {
      // The raw listing call spares the checks and copies of the C library's
      // directory stream; the entries are the same, in the same order.
      const ssize_t n = ::getdents64(fd, buffer, kListingBufferSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) SkipFolder(folder);
      if (n <= 0) break;
      pos = 0;
      filled = static_cast<size_t>(n);
    }
    const auto *de = reinterpret_cast<const struct dirent64 *>(buffer + pos);
    if (de->d_reclen == 0) break;
    pos += de->d_reclen;
    const char *name = de->d_name;
    if (IsDotOrDotDot(name)) continue;
    if (name[0] == '.' && !IncludeHidden) continue;

    TEntryInfo entry{fd, name, DT_UNKNOWN};
    entry.Classify(de->d_type);
    fullPath.assign(dir).append(name);

    const bool linkToFolder = entry.IsLinkToFolder();
    if (entry.type == DT_DIR || linkToFolder) {
      ++FoldersSearched;
      if (IncludeFolders) {
        ++FoldersFound;
        if (KeepLists) {
          FoundFolders.push_back(fullPath);
          if (KeepRecords) FoundFolderRecords.push_back(MakeRecord(dir, FoundFolders, entry, 0));
        }
        if (OnFound) OnFound(*this, fullPath, FilesFound, FilesSearched, FoldersFound, FoldersSearched, true);
        if (OnFoundDetails) {
          const TDateTime date = entry.Stat() ? RecordDateTime(entry.st.mtime) : 0;
          OnFoundDetails(*this, fullPath, 0, date, TotalSize, FilesFound, FilesSearched, FoldersFound,
                         FoldersSearched, true);
        }
        if (OnFoundSearchRec) {
          const TFileSearchRec rec = MakeSearchRec(entry, true);
          OnFoundSearchRec(*this, fullPath, rec, TotalSize, FilesFound, FilesSearched, FoldersFound,
                           FoldersSearched, true);
        }
      }
      if (SearchSubFolders && !linkToFolder && !Cancel) {
        // Deep trees would hold one descriptor per level; past a fixed number
        // this level lets go of its own and takes it up again by path after
        // the subfolder, at the listing position it had reached.
        const bool release = openFolders_ >= kMaxOpenFolders;
        const off_t resumeAt = static_cast<off_t>(de->d_off);
        if (release) {
          ::close(fd);
          fd = -1;
          --openFolders_;
        }
        WalkFolder(release ? -1 : fd, name, fullPath, depth + 1);
        if (release) {
          fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | belowStart | O_CLOEXEC);
          if (fd < 0) {
            SkipFolder(folder);
            break;
          }
          ++openFolders_;
          struct stat again {};
          if (::fstat(fd, &again) != 0 || again.st_dev != self.st_dev || again.st_ino != self.st_ino ||
              ::lseek(fd, resumeAt, SEEK_SET) < 0) {
            SkipFolder(folder);
            break;
          }
          pos = filled = 0;
        }
      }
    } else {
      ++FilesSearched;
      if (IncludeFiles) {
        bool keep = true;
        if (extFilterActive_) {
          std::string ext = ExtractFileExtNoDot(name);
          if (UpperCaseExtensions) ext = UTF8UpperCase(ext);
          keep = ExtensionFilter.Matches(ext, false);
        }
        if (keep && nameFilterActive_) keep = NameFilter.Matches(name);
        if (keep && OnlyTextFiles) keep = entry.IsReadableFileKind() && !FileHasBinaryChars(fullPath);
        // The size is needed for every kept file; an entry that vanished since
        // the listing is dropped.
        if (keep && !entry.Stat() && entry.statErrno == ENOENT) keep = false;
        if (keep) {
          const int64_t size = entry.statOk ? static_cast<int64_t>(entry.st.size) : 0;
          ++FilesFound;
          TotalSize += size;
          if (KeepLists) {
            FoundFiles.push_back(fullPath);
            if (KeepRecords) FoundFileRecords.push_back(MakeRecord(dir, FoundFiles, entry, size));
          }
          if (OnFound) OnFound(*this, fullPath, FilesFound, FilesSearched, FoldersFound, FoldersSearched, false);
          if (OnFoundDetails) {
            const TDateTime date = entry.statOk ? RecordDateTime(entry.st.mtime) : 0;
            OnFoundDetails(*this, fullPath, size, date, TotalSize, FilesFound, FilesSearched, FoldersFound,
                           FoldersSearched, false);
          }
          if (OnFoundSearchRec) {
            const TFileSearchRec rec = MakeSearchRec(entry, false);
            OnFoundSearchRec(*this, fullPath, rec, TotalSize, FilesFound, FilesSearched, FoldersFound,
                             FoldersSearched, false);
          }
        }
      }
    }
    if (OnEntryDone && !Cancel)
      OnEntryDone(*this, dir, fullPath, FilesFound, FilesSearched, FoldersFound, FoldersSearched);
  }
}

void TFileFinderObj::SortResults() {
  if (!(SortByName || SortByDate || SortBySize) || FoundFileRecords.size() < 2) return;
  const TSortMode mode = SortByName ? TSortMode::name : (SortByDate ? TSortMode::date : TSortMode::size);
  std::vector<TSortKey> keys(FoundFileRecords.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const TAdvandedFileRec &rec = FoundFileRecords[i];
    TSortKey &key = keys[i];
    key.index = i;
    if (SortFolderFirst) key.folder = UTF8UpperCase(RecordFolder(rec));
    if (mode == TSortMode::name) key.name = UTF8UpperCase(RecordName(rec));
    key.date = rec.Date;
    key.size = rec.Size;
  }
  QuickSortKeys(keys, 0, static_cast<int64_t>(keys.size()) - 1, mode, SortFolderFirst, SortAscending);
  // FoundFiles becomes the paths of the records in their new order.
  TAdvancedFileRecArr sorted;
  sorted.reserve(keys.size());
  TStrArray paths;
  paths.reserve(keys.size());
  for (const TSortKey &key : keys) {
    TAdvandedFileRec rec = FoundFileRecords[key.index];
    paths.push_back(rec.PathIndex < FoundFiles.size() ? std::move(FoundFiles[rec.PathIndex]) : std::string());
    rec.PathIndex = paths.size() - 1;
    sorted.push_back(rec);
  }
  FoundFileRecords = std::move(sorted);
  FoundFiles = std::move(paths);
}

const std::string &TFileFinderObj::RecordPath(const TAdvandedFileRec &rec, bool isFolder) const {
  static const std::string none;
  const TStrArray &list = isFolder ? FoundFolders : FoundFiles;
  return rec.PathIndex < list.size() ? list[rec.PathIndex] : none;
}

std::string TFileFinderObj::RecordFolder(const TAdvandedFileRec &rec, bool isFolder) const {
  const std::string &path = RecordPath(rec, isFolder);
  return path.substr(0, std::min<size_t>(rec.FolderLength, path.size()));
}

std::string TFileFinderObj::RecordName(const TAdvandedFileRec &rec, bool isFolder) const {
  const std::string &path = RecordPath(rec, isFolder);
  return ExtractFileNameOnly(path.substr(std::min<size_t>(rec.FolderLength, path.size())));
}

TStrArray TFileFinderObj::GetFilesWithPrefixAndExt(const std::string &prefix, const std::string &extension) const {
  TStrArray result;
  if (prefix.empty()) return result;
  const std::string tail = "." + extension;
  for (const std::string &path : FoundFiles) {
    if (path.size() < tail.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    if (path.compare(path.size() - tail.size(), tail.size(), tail) == 0) result.push_back(path);
  }
  return result;
}

} // namespace ombrix
