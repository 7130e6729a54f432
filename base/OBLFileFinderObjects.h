#pragma once
// Recursive folder search: walks a start folder depth-first, tests files with
// an extension filter, a name filter and optionally the text-file test, counts
// what it meets, reports kept entries through callbacks and collects them.
//
// Linux rules: names that begin with "." are hidden. A link to a file is a file
// entry with the target's size and times; a link to a folder is a folder entry
// that is never entered, so no link can loop or lead out of the tree; a
// dangling link is a file entry with the link's own data. A folder that cannot
// be opened or read is skipped and counted in FoldersSkipped; the walk goes on.
#include "base/OBLBasicTypes.h"
#include "base/OBLDateTime.h"
#include "base/OBLFileFilterObjects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ombrix {

// One found item. Its full path is not kept twice: the record names the entry
// of FoundFiles (or FoundFolders) that holds it, and the walker gives the
// path, the folder (with its trailing "/") and the name (without folder and
// last extension) through RecordPath, RecordFolder and RecordName. Date is the
// local last-write time in 2-second steps.
struct TAdvandedFileRec {
  size_t PathIndex = 0;
  uint32_t FolderLength = 0;
  int64_t Size = 0;
  TDateTime Date = 0;
};
using TAdvancedFileRec = TAdvandedFileRec;
using TAdvancedFileRecArr = std::vector<TAdvandedFileRec>;

// Attribute bits of a search record.
constexpr int32_t faReadOnly = 1;
constexpr int32_t faHidden = 2;
constexpr int32_t faDirectory = 16;
constexpr int32_t faSymLink = 0x400;

// A file time as the system keeps it: seconds and nanoseconds since 1970 (UTC).
struct TFileTimeStamp {
  int64_t Seconds = 0;
  int32_t Nanoseconds = 0;
  bool Valid = false; // false where the file system keeps no such time
  friend bool operator==(const TFileTimeStamp &, const TFileTimeStamp &) = default;
};

// What the listing knows of one entry. Time is the exact local last-write time;
// the three stamps come from the same single status call. An entry that can
// be listed but whose status is refused (a folder with read but no search
// permission) keeps its name, hidden, folder and link bits; StatusError then
// holds the errno and size, times and the read-only bit are unknown, not 0.
struct TFileSearchRec {
  std::string Name;
  int64_t Size = 0;
  int32_t Attr = 0;
  TDateTime Time = 0;
  TFileTimeStamp Modified;
  TFileTimeStamp Accessed;
  TFileTimeStamp Created;
  int32_t StatusError = 0;
};

// The status of a path in the walker's terms (links followed when follow is
// set): false when it cannot be examined. Name is the path's last component.
bool GetFileSearchRec(const std::string &path, bool follow, TFileSearchRec &rec, bool &isFolder);

class TFileFinderObj;

using TFileFinderEnterFolderProc =
    std::function<void(TFileFinderObj &sender, const std::string &folder, int64_t filesFound,
                       int64_t filesSearched, int64_t foldersFound, int64_t foldersSearched)>;
using TFileFinderFoundProc =
    std::function<void(TFileFinderObj &sender, const std::string &fullPath, int64_t filesFound,
                       int64_t filesSearched, int64_t foldersFound, int64_t foldersSearched, bool isFolder)>;
using TFileFinderFoundDetailsProc = std::function<void(
    TFileFinderObj &sender, const std::string &fullPath, int64_t size, TDateTime date, int64_t totalSize,
    int64_t filesFound, int64_t filesSearched, int64_t foldersFound, int64_t foldersSearched, bool isFolder)>;
using TFileFinderFoundSearchRecProc = std::function<void(
    TFileFinderObj &sender, const std::string &fullPath, const TFileSearchRec &searchRec, int64_t totalSize,
    int64_t filesFound, int64_t filesSearched, int64_t foldersFound, int64_t foldersSearched, bool isFolder)>;
using TFileFinderEntryDoneProc =
    std::function<void(TFileFinderObj &sender, const std::string &folder, const std::string &fullPath,
                       int64_t filesFound, int64_t filesSearched, int64_t foldersFound, int64_t foldersSearched)>;

class TFileFinderObj {
public:
  TFileFinderObj();
  TFileFinderObj(const std::string &folder, bool searchSubFolders);
  static std::unique_ptr<TFileFinderObj> CreateForFolder(const std::string &folder, bool searchSubFolders);
  TFileFinderObj(const TFileFinderObj &) = delete;
  TFileFinderObj &operator=(const TFileFinderObj &) = delete;

  // False when StartFolder is not an existing folder; otherwise walks it, sorts
  // and returns true, also when cancelled. Found paths, records and TotalSize
  // are not emptied: a second Find appends.
  bool Find();
  // Entries of FoundFiles that begin with the prefix and end with "." + extension,
  // both with case; an empty prefix gives nothing.
  TStrArray GetFilesWithPrefixAndExt(const std::string &prefix, const std::string &extension) const;

  // The parts of a record of FoundFileRecords (isFolder false) or of
  // FoundFolderRecords (isFolder true); empty when its list entry is gone.
  const std::string &RecordPath(const TAdvandedFileRec &rec, bool isFolder = false) const;
  std::string RecordFolder(const TAdvandedFileRec &rec, bool isFolder = false) const;
  std::string RecordName(const TAdvandedFileRec &rec, bool isFolder = false) const;

  std::string StartFolder;
  bool Cancel = false;
  TStrArray FoundFolders;
  TAdvancedFileRecArr FoundFolderRecords;
  bool KeepLists = true;
  bool OnlyTextFiles = false;
  TFileFinderFoundDetailsProc OnFoundDetails;
  TFileFinderFoundSearchRecProc OnFoundSearchRec;
  bool IncludeFiles = true;
  bool IncludeFolders = false;
  bool SearchSubFolders = true;
  bool UpperCaseExtensions = true;
  bool IncludeHidden = false;
  // The folders are listed and their entries examined on a second thread,
  // a little ahead of the callbacks, which still run on the calling thread,
  // in the same order and with the same values. For long walks that keep no
  // lists (KeepLists false; with lists the walk stays on one thread).
  bool WalkOnOwnThread = false;
  TFileExtensionFilterObj ExtensionFilter;
  TFileNameFilterObj NameFilter;
  TStrArray FoundFiles;
  TAdvancedFileRecArr FoundFileRecords;
  int64_t TotalSize = 0;
  TFileFinderFoundProc OnFound;
  TFileFinderEntryDoneProc OnEntryDone;
  TFileFinderEnterFolderProc OnEnterFolder;
  bool SortAscending = true;
  bool SortByDate = false;
  bool SortFolderFirst = true;
  bool SortByName = false;
  bool KeepRecords = true;
  bool SortBySize = false;

  // Counters of the last Find (each starts at 0).
  int64_t FilesFound = 0;
  int64_t FilesSearched = 0;
  int64_t FoldersFound = 0;
  int64_t FoldersSearched = 0;
  // Folders that could not be opened or read to their end, or that would have
  // closed a loop or gone too deep.
  int64_t FoldersSkipped = 0;
  // The first of them, without a trailing "/"; empty when none was skipped.
  std::string FirstSkippedFolder;

  // Folder levels below the start folder that are entered at most.
  static constexpr int kMaxDepth = 512;
  // Folder descriptors one walk keeps open at most; deeper levels are opened
  // again by path.
  static constexpr int kMaxOpenFolders = 16;

private:
  struct TAncestor {
    uint64_t dev, ino;
  };
  void WalkFolder(int parentFd, const char *nameInParent, const std::string &folder, int depth);
  void WalkOnSecondThread();
  void SkipFolder(const std::string &folder);
  void SortResults();

  bool extFilterActive_ = false;
  bool nameFilterActive_ = false;
  int openFolders_ = 0;
  std::vector<TAncestor> ancestors_;
  std::vector<std::unique_ptr<char[]>> buffers_;
};

} // namespace ombrix
