#pragma once
// Two thin classes over libzip: reading single entries of an archive into
// memory, and packing files from disk into a new archive.
#include "base/OBLBasicTypes.h"

#include <cstdint>
#include <string>

struct zip;

namespace ombrix {

// Default per-entry cap of TZipFileExtractor: larger entries read as empty,
// so that a small "zip bomb" cannot inflate into gigabytes of memory.
constexpr uint64_t kMaxZipEntryBytes = 64ull * 1024 * 1024;

// What the end records of an archive may declare, all of them together: far
// more than any document has, far less than the memory libzip would size
// by hostile values.
constexpr uint64_t kMaxZipEntries = 1000000;
constexpr uint64_t kMaxZipDirectoryBytes = 64ull * 1024 * 1024;

// False when the end records that libzip would read in the last 64 KiB of the
// file (the end of central directory and, where a locator points to one, the
// ZIP64 end record) declare more than kMaxZipEntries entries or
// kMaxZipDirectoryBytes of central directory, more entries than fit in the
// directory's bytes, or a directory that does not lie in the file before the
// records. libzip sizes its entry table by these values before it reads one
// entry, so such an archive is damaged and never given to libzip. A record
// whose directory does not fit before it libzip passes over, and so does
// this check, unless no other record is left. True when the file cannot be
// read or has no such records: libzip tells those.
bool ZipEndRecordsAreSound(const std::string &zipFileName);

class TZipFileExtractor {
public:
  explicit TZipFileExtractor(const std::string &zipFileName, uint64_t maxEntryBytes = kMaxZipEntryBytes);
  ~TZipFileExtractor();
  TZipFileExtractor(const TZipFileExtractor &) = delete;
  TZipFileExtractor &operator=(const TZipFileExtractor &) = delete;

  // The bytes of the entry stored under that name ("/" between folders),
  // unconverted. Empty when the archive cannot be read as a zip file, has no
  // such entry, the entry is damaged or encrypted, or it inflates to more
  // than the cap. Memory that libzip or zlib cannot get throws
  // std::bad_alloc, as the archive's own failures do not.
  std::string ExtractToString(const std::string &entryName);
  // True once the archive was opened as a zip file (opened on first use);
  // memory that runs out while opening throws std::bad_alloc. An archive
  // whose end records are not sound (ZipEndRecordsAreSound) is not opened.
  bool IsZipArchive();
  // The last entry was refused because it grew past the cap.
  bool LastEntryTooLarge() const { return lastTooLarge_; }

  const std::string &ZipFileName() const { return zipFileName_; }
  uint64_t MaxEntryBytes() const { return maxEntryBytes_; }

private:
  bool Open();

  std::string zipFileName_;
  uint64_t maxEntryBytes_;
  zip *archive_ = nullptr;
  bool openTried_ = false;
  bool lastTooLarge_ = false;
};

// Packs files into an archive that does not exist yet. It never overwrites:
// an existing target, even an empty one, is refused and left as it is, so it
// takes no part in the saves that replace a file (ReplaceFileContent in
// base/OBLFileReplace.h); a caller that means to replace an archive packs it
// with the list output's package writer or removes the old one first.
class TZipperFilelist {
public:
  // The base folder becomes the folder of the first file.
  TZipperFilelist(const TStrArray &files, const std::string &zipFileName);

  // A "/" is appended unless the folder already ends in one.
  void SetBaseFolder(const std::string &folder);
  // Writes the archive: each listed regular file in list order, named by its
  // path without the leading base folder, deflated at the default level (the
  // first one stored when FirstEntryStored is on). Names are UTF-8 and carry
  // the UTF-8 flag. False, with LastError set and no archive left behind, when
  // the target exists already, a name is not valid UTF-8, is absolute or
  // climbs out with "..", no file was found, or writing fails.
  bool Zip();

  const std::string &BaseFolder() const { return baseFolder_; }
  const TStrArray &Files() const { return files_; }
  const std::string &ZipFileName() const { return zipFileName_; }
  bool FirstEntryStored() const { return firstEntryStored_; }
  void SetFirstEntryStored(bool value) { firstEntryStored_ = value; }
  const std::string &LastError() const { return lastError_; }

  // The name a path is stored under, or empty when it may not be stored.
  std::string EntryNameFor(const std::string &path) const;

private:
  std::string baseFolder_;
  TStrArray files_;
  std::string zipFileName_;
  bool firstEntryStored_ = false;
  std::string lastError_;
};

} // namespace ombrix
