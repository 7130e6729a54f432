#include "base/OBLZIPObjects.h"

#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLFileDescriptor.h"
#include "base/OBLUnicode.h"

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <type_traits>

namespace ombrix {

namespace {

// A name that extractors would place outside their target folder. Both
// slashes count: zip names should only use "/", but some extractors also
// split at "\".
bool IsUnsafeEntryName(const std::string &name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// A name beside the target that nothing else uses (checked again on creation).
std::string WorkNameBeside(const std::string &target) {
  // Without a destructor: glibc ends the program when it finds no memory to
  // register one on a thread's first use.
  static_assert(std::is_trivially_destructible_v<std::mt19937_64>);
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx~", static_cast<unsigned long long>(random()));
  return target + suffix;
}

// Renames, or fails with EEXIST when the target exists, even one made a moment
// before. File systems without the no-replace rename get a hard link instead,
// which refuses an existing name as well.
bool MoveWithoutReplacing(const std::string &from, const std::string &to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// libzip reports an allocation that failed as a code, not as an exception:
// its own as ZIP_ER_MEMORY, zlib's as ZIP_ER_ZLIB with zlib's code, and some
// (while it looks for the central directory, or opens the file) only as a
// damaged archive, with the failed malloc's ENOMEM left in errno (cleared
// before the call). The caller tells memory from a damaged archive by the
// exception.
void ThrowIfMemory(int zipError, int systemError = 0) {
  if (zipError == ZIP_ER_MEMORY || (zipError == ZIP_ER_ZLIB && systemError == Z_MEM_ERROR) || errno == ENOMEM)
    throw std::bad_alloc();
}

void ThrowIfMemory(zip_error_t *error) { ThrowIfMemory(zip_error_code_zip(error), zip_error_code_system(error)); }

// The end records as libzip reads them (the end of central directory, the
// ZIP64 locator before it and the ZIP64 end record it points to), and the
// smallest central directory entry.
constexpr uint64_t kEndRecordBytes = 22;
constexpr uint64_t kZip64LocatorBytes = 20;
constexpr uint64_t kZip64EndRecordBytes = 56;
constexpr uint64_t kDirectoryEntryBytes = 46;
// libzip looks for end records in this much of the file's end: the longest
// comment, the record and a locator before it.
constexpr uint64_t kEndSearchBytes = 65536 + kEndRecordBytes + kZip64LocatorBytes;

uint64_t LittleEndian(const char *p, int bytes) {
  uint64_t value = 0;
  for (int i = bytes; i-- > 0;) value = value << 8 | uint8_t(p[i]);
  return value;
}

bool ReadAt(int fd, char *to, uint64_t count, uint64_t offset) {
  while (count > 0) {
    const ssize_t got = ::pread(fd, to, size_t(count), off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    count -= uint64_t(got);
    offset += uint64_t(got);
  }
  return true;
}

} // namespace

bool ZipEndRecordsAreSound(const std::string &zipFileName) {
  // Non-blocking: a FIFO under this name must not hold the read up.
  TFd file(::open(zipFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return true;
  const uint64_t fileSize = uint64_t(st.st_size);
  const uint64_t tailStart = fileSize - std::min(fileSize, kEndSearchBytes);
  std::string tail(size_t(fileSize - tailStart), '\0');
  if (!ReadAt(file.get(), tail.data(), tail.size(), tailStart)) return true;
  // libzip reads every end record it finds there, not only the last one, and
  // sizes a table for each: what they declare counts together. A record whose
  // directory does not fit before it libzip passes over before it sizes
  // anything (a stray one in the comment of a real archive); only when no
  // record is left is the archive damaged.
  uint64_t entries = 0, directoryBytes = 0;
  bool passedOver = false, used = false;
  for (size_t at = tail.find("PK\5\6"); at != std::string::npos && at + kEndRecordBytes <= tail.size();
       at = tail.find("PK\5\6", at + 1)) {
    const char *record = tail.data() + at;
    uint64_t count = 0, size = 0, offset = 0, directoryEnd = 0, libzipDirectoryEnd = 0;
    if (at >= kZip64LocatorBytes && std::memcmp(record - kZip64LocatorBytes, "PK\6\7", 4) == 0) {
      // The ZIP64 end record's values stand for the others. One that is not
      // there, or not before its locator, libzip passes over.
      const uint64_t zip64At = LittleEndian(record - kZip64LocatorBytes + 8, 8);
      const uint64_t locatorAt = tailStart + at - kZip64LocatorBytes;
      char zip64[kZip64EndRecordBytes];
      if (zip64At > locatorAt || locatorAt - zip64At < kZip64EndRecordBytes ||
          !ReadAt(file.get(), zip64, sizeof zip64, zip64At) || std::memcmp(zip64, "PK\6\6", 4) != 0)
        continue;
      count = LittleEndian(zip64 + 32, 8);
      size = LittleEndian(zip64 + 40, 8);
      offset = LittleEndian(zip64 + 48, 8);
      directoryEnd = zip64At;
      // libzip's own bound for it counts the record's offset from the start
      // of the bytes it searched, not from the file's: a directory within
      // that bound it uses, and refusing those stays with the check below.
      libzipDirectoryEnd = tailStart + zip64At;
    } else {
      // A record of another disk, or whose two entry counts differ, libzip
      // passes over before it sizes anything.
      if (LittleEndian(record + 4, 4) != 0 || LittleEndian(record + 8, 2) != LittleEndian(record + 10, 2)) continue;
      count = LittleEndian(record + 10, 2);
      size = LittleEndian(record + 12, 4);
      offset = LittleEndian(record + 16, 4);
      directoryEnd = libzipDirectoryEnd = tailStart + at;
    }
    if (offset > libzipDirectoryEnd || size > libzipDirectoryEnd - offset) {
      passedOver = true;
      continue;
    }
    used = true;
    if (offset > directoryEnd || size > directoryEnd - offset) return false;
    if (count > size / kDirectoryEntryBytes) return false;
    // Each is at most the file's size now, so the sums cannot overflow.
    entries += count;
    directoryBytes += size;
    if (entries > kMaxZipEntries || directoryBytes > kMaxZipDirectoryBytes) return false;
  }
  return used || !passedOver;
}

// ------------------------------------------------------------ TZipFileExtractor

TZipFileExtractor::TZipFileExtractor(const std::string &zipFileName, uint64_t maxEntryBytes)
    : zipFileName_(zipFileName), maxEntryBytes_(maxEntryBytes) {}

TZipFileExtractor::~TZipFileExtractor() {
  if (archive_) zip_discard(archive_);
}

bool TZipFileExtractor::Open() {
  if (openTried_) return archive_ != nullptr;
  openTried_ = true;
  // libzip would block on a FIFO and read a device without end.
  if (!IsRegularFile(zipFileName_)) return false;
  // Refused as a damaged archive, never as memory that ran out.
  if (!ZipEndRecordsAreSound(zipFileName_)) return false;
  int error = 0;
  errno = 0;
  archive_ = zip_open(zipFileName_.c_str(), ZIP_RDONLY, &error);
  if (!archive_) {
    // Opened again on the next call, once there may be room.
    openTried_ = false;
    ThrowIfMemory(error);
    openTried_ = true;
  }
  return archive_ != nullptr;
}

bool TZipFileExtractor::IsZipArchive() { return Open(); }

std::string TZipFileExtractor::ExtractToString(const std::string &entryName) {
  lastTooLarge_ = false;
  std::string result;
  if (!Open()) return result;
  errno = 0;
  zip_int64_t index = zip_name_locate(archive_, entryName.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) index = zip_name_locate(archive_, entryName.c_str(), 0);
  if (index < 0) {
    ThrowIfMemory(zip_get_error(archive_));
    return result;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  errno = 0;
  if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) {
    ThrowIfMemory(zip_get_error(archive_));
  } else if ((st.valid & ZIP_STAT_SIZE) && st.size > maxEntryBytes_) {
    lastTooLarge_ = true;
    return result;
  }
  errno = 0;
  zip_file_t *file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
  if (!file) {
    ThrowIfMemory(zip_get_error(archive_));
    return result;
  }
  // Chunks double from 1 KiB, so a big entry takes few reads; the declared
  // size is not trusted: reading stops once the cap is passed.
  size_t chunk = 1024;
  bool ok = true;
  try {
    for (;;) {
      uint64_t room = maxEntryBytes_ + 1 - result.size();
      size_t ask = size_t(std::min<uint64_t>(chunk, room));
      size_t old = result.size();
      result.resize(old + ask);
      errno = 0;
      zip_int64_t got = zip_fread(file, result.data() + old, ask);
      if (got < 0) {
        ThrowIfMemory(zip_file_get_error(file));
        ok = false;
        break;
      }
      result.resize(old + size_t(got));
      if (result.size() > maxEntryBytes_) {
        lastTooLarge_ = true;
        ok = false;
        break;
      }
      if (size_t(got) < ask) break;
      if (chunk < (size_t(1) << 24)) chunk *= 2;
    }
  } catch (const std::bad_alloc &) {
    zip_fclose(file);
    throw;
  }
  // Closing reports a CRC or length mismatch of the entry.
  if (zip_fclose(file) != 0) ok = false;
  if (!ok) result.clear();
  return result;
}

// ------------------------------------------------------------ TZipperFilelist

TZipperFilelist::TZipperFilelist(const TStrArray &files, const std::string &zipFileName)
    : files_(files), zipFileName_(zipFileName) {
  if (!files_.empty()) {
    const std::string &first = files_.front();
    size_t slash = first.rfind('/');
    SetBaseFolder(slash == std::string::npos ? std::string() : first.substr(0, slash + 1));
  }
}

void TZipperFilelist::SetBaseFolder(const std::string &folder) {
  if (folder == baseFolder_) return;
  baseFolder_ = folder;
  if (!baseFolder_.empty() && baseFolder_.back() != '/') baseFolder_ += '/';
}

std::string TZipperFilelist::EntryNameFor(const std::string &path) const {
  // Only a leading base folder is removed: one met in the middle of a path
  // would splice two unrelated parts into a name.
  std::string name = path;
  if (!baseFolder_.empty() && name.compare(0, baseFolder_.size(), baseFolder_) == 0)
    name.erase(0, baseFolder_.size());
  if (!IsValidUTF8(name) || IsUnsafeEntryName(name)) return {};
  return name;
}

bool TZipperFilelist::Zip() {
  lastError_.clear();
  if (PathExists(zipFileName_)) {
    lastError_ = "The file exists already: " + zipFileName_;
    return false;
  }
  struct TEntry {
    std::string path, name;
  };
  std::vector<TEntry> entries;
  for (const std::string &path : files_) {
    if (!IsRegularFile(path)) continue;
    std::string name = EntryNameFor(path);
    if (name.empty()) {
      lastError_ = "This file cannot be stored under a safe name: " + path;
      return false;
    }
    entries.push_back({path, std::move(name)});
  }
  if (entries.empty()) {
    lastError_ = "No files to pack.";
    return false;
  }

  // libzip would rename its finished file over the target, also over one that
  // another process made in the meantime. It writes to a name of our own in
  // the same folder instead, and the last step refuses an existing target.
  std::string workName;
  zip_t *archive = nullptr;
  int error = 0;
  for (int attempt = 0; attempt < 8 && !archive; ++attempt) {
    workName = WorkNameBeside(zipFileName_);
    archive = zip_open(workName.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive && error != ZIP_ER_EXISTS) break;
  }
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    lastError_ = std::string("Cannot create the archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  auto fail = [&](const std::string &what) {
    lastError_ = what + ": " + zip_strerror(archive);
    zip_discard(archive);
    return false;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    zip_source_t *source = zip_source_file(archive, entries[i].path.c_str(), 0, 0);
    if (!source) return fail("Cannot read " + entries[i].path);
    zip_int64_t index = zip_file_add(archive, entries[i].name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return fail("Cannot add " + entries[i].name);
    }
    bool stored = i == 0 && firstEntryStored_;
    if (zip_set_file_compression(archive, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
      return fail("Cannot set the compression of " + entries[i].name);
  }
  // libzip writes to a temporary file beside the target and renames it at
  // the end, so a failure leaves no half-written archive.
  if (zip_close(archive) != 0) return fail("Cannot write the archive");
  if (!MoveWithoutReplacing(workName, zipFileName_)) {
    lastError_ = errno == EEXIST ? "The file exists already: " + zipFileName_
                                 : "The archive was not written: " + zipFileName_;
    ::unlink(workName.c_str());
    return false;
  }
  return IsRegularFile(zipFileName_);
}

} // namespace ombrix
