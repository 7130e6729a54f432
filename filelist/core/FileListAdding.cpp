// Adding files and folders: the add operations, the admission tests, the
// entry fill, the folder search under the progress sink and the end of adding.
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLFileFinderObjects.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "filelist/core/FileListArray.h"
#include "filelist/core/FileListCategories.h"
#include "filelist/core/FileListCore.h"

#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace ombrix {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string UpperExtension(std::string_view fileName) {
  const std::string ext = ExtractFileExtNoDot(fileName);
  return IsAscii(ext) ? AsciiUpperCase(ext) : UTF8UpperCase(ext);
}

int32_t ClampCount(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// The system reads a path up to its first NUL byte: a path that holds one
// would name another file (its first part), so it names none.
bool NamesNoFile(const std::string &path) { return path.find('\0') != std::string::npos; }

} // namespace

// --- The room held back ----------------------------------------------------------

size_t TFileListCore::ReserveBytesFor(size_t entries, size_t pathBytes) {
  // The most a command takes beyond the list. The groups by a column that
  // differs for every entry, the path the longest of them, hold each key
  // three times (as it is, upper-cased, as the caption) besides about 170
  // bytes per entry. A copy's text may take a third of what the entries and
  // their paths take, grown by doubling, and its UTF-16 copy twice the text:
  // four thirds of the list, 203 bytes per entry and four thirds of its path.
  // A sort by path takes about half of that. The adding benchmark prints
  // what each command needed at a million entries.
  constexpr size_t kPerEntry = 208, kPerPathByte = 3;
  // What the commands on a list of a few entries take besides: a print or a
  // picture of a few rows (the room its drawing starts with and the room it
  // holds to end its job), a save with its dialog, the readers' threads.
  constexpr size_t kSmallList = kDrawingRoomBytes + kPrintEndRoomBytes + (size_t{8} << 20);
  static const size_t window = [] {
    // Qt's painting runs parts of its work on its pool's threads and waits
    // for them: each needs its stack, of the pool's size or else the default
    // one. The window, its dialogs and the readers' threads need the rest.
    const QThreadPool *pool = QThreadPool::globalInstance();
    size_t stack = pool && pool->stackSize() > 0 ? pool->stackSize() : size_t{8} << 20;
    pthread_attr_t attr;
    if ((!pool || pool->stackSize() == 0) && pthread_getattr_default_np(&attr) == 0) {
      size_t size = 0;
      if (pthread_attr_getstacksize(&attr, &size) == 0 && size > 0) stack = size;
      pthread_attr_destroy(&attr);
    }
    const int threads = pool ? pool->maxThreadCount() : QThread::idealThreadCount();
    return (size_t{96} << 20) + static_cast<size_t>(std::clamp(threads, 1, 256)) * (stack + (size_t{64} << 10));
  }();
  // The window's room, which the program took and gave back while it started,
  // is held back as the list grows: an adding cannot take more of it than
  // the list takes itself, its arrays grown by doubling. So a small list is
  // listed whole where it and its commands fit, and a large one leaves the
  // window all of it.
  const size_t listBytes = 2 * (entries * sizeof(TFileListViewItem) + pathBytes);
  return kSmallList + std::min(window - kSmallList, listBytes) + entries * kPerEntry + pathBytes * kPerPathByte;
}

// --- Entry fill ------------------------------------------------------------------

int32_t TFileListCore::FillEntry(const std::string &path, const TFileSearchRec &found, bool isFolder) {
  const int32_t n = ItemCount();
  NoteChange();
  entries_.emplace_back();
  recentlyAdded_.push_back(n);
  TFileListViewItem &entry = entries_.back();
  entry.SetFullPath(path);
  entry.Size = found.Size;
  entry.IsFolder = isFolder;
  std::string ext;
  if (isFolder) {
    entry.IconIndex = services_.Icons ? services_.Icons->FolderIconIndex() : -1;
    entry.SetExt(pool_.Intern("DIR"));
    entry.FileCategory = fcFolder;
  } else {
    ext = UpperExtension(entry.FileName());
    entry.SetExt(pool_.Intern(ext));
    entry.IconIndex = services_.Icons ? services_.Icons->FileIconIndex(path, ext) : -1;
    entry.FileCategory = static_cast<int8_t>(GetFileCategory(ext));
  }
  entry.FileDate = found.Time;
  entry.Hidden = (found.Attr & faHidden) != 0;
  entry.ReadOnly = (found.Attr & faReadOnly) != 0;
  if (found.StatusError != 0) {
    entry.StatusUnknown = true;
    if (leftOut_.WithoutStatus++ == 0) {
      leftOut_.FirstWithoutStatus = path;
      leftOut_.StatusError = found.StatusError;
    }
  }
  if (ReadOutDates) {
    auto local = [&](const TFileTimeStamp &t) {
      return t.Valid ? timeConverter_.Convert(t.Seconds, t.Nanoseconds) : TDateTime(0);
    };
    entry.DateAccessed = local(found.Accessed);
    entry.DateModified = local(found.Modified);
    entry.DateCreated = local(found.Created);
  }
  if (SaveBaseDir) entry.SetBaseDir(pool_.Intern(searchBaseDir_));

  if (customStrColumnCount_ > 0 || customIntColumnCount_ > 0) {
    TFileListViewCustomValues values;
    values.Str.assign(static_cast<size_t>(customStrColumnCount_), std::string());
    values.Int.assign(static_cast<size_t>(customIntColumnCount_), 0);
    int32_t id = 0;
    // The handler may call back into the list: it works on copies.
    if (OnFetchCustomColumnContent) OnFetchCustomColumnContent(*this, n, path, id, values.Str, values.Int);
    customValues_.push_back(std::move(values));
    entries_[static_cast<size_t>(n)].ID = id;
    entries_[static_cast<size_t>(n)].CustomIndex = static_cast<int32_t>(customValues_.size()) - 1;
  }

  TFileListViewItem &e = entries_[static_cast<size_t>(n)];
  const TFileListSlotPlan plan = PlanSlotCodes(isFolder, e.FileCategory, e.Ext(), switches_);
  if (plan.FolderInfo == kSlotCreate) {
    int64_t files = 0, directFiles = 0, folders = 0, directFolders = 0, size = 0;
    int32_t depth = 0;
    e.FolderInfoIndex = kSlotPending;
    if (GetDirContentInfo(path, files, directFiles, folders, directFolders, size, depth, false)) {
      folderInfos_.reserve(folderInfos_.size() + 1);
      e.FolderInfoIndex = CreateFolderSlot(ClampCount(files), ClampCount(directFiles), ClampCount(folders),
                                           ClampCount(directFolders), depth);
      e.Size = size;
    }
  } else {
    e.FolderInfoIndex = plan.FolderInfo;
  }
  // A record where the plan asks for one, its array given room first.
  using TCreate = int32_t (TFileListCore::*)(const std::string &);
  auto record = [&](int32_t code, auto &array, TCreate create) {
    if (code != kSlotCreate) return code;
    array.reserve(array.size() + 1);
    return (this->*create)(path);
  };
  e.AudioInfoIndex = record(plan.Audio, audioInfos_, &TFileListCore::CreateAudioSlot);
  e.VideoInfoIndex = record(plan.Video, videoInfos_, &TFileListCore::CreateVideoSlot);
  e.ImageInfoIndex = record(plan.Image, imageInfos_, &TFileListCore::CreateImageSlot);
  e.DocumentInfoIndex = record(plan.Document, documentInfos_, &TFileListCore::CreateDocumentSlot);
  e.TextInfoIndex = record(plan.Text, textInfos_, &TFileListCore::CreateTextSlot);
  e.AttributeInfoIndex =
      record(plan.Attributes, attributeInfos_, &TFileListCore::CreateAttributeSlot);
  e.VolumeInfoIndex = record(plan.Volume, volumeInfos_, &TFileListCore::CreateVolumeSlot);
  e.CheckSumInfoIndex = plan.CheckSums;
  duplicates_.Add(n, entries_);
  return n;
}

int32_t TFileListCore::AddEntry(const std::string &path, const TFileSearchRec &found, bool isFolder) {
  if (memoryFull_) return -1;
  // What the list held before, to take back an entry that was half made.
  const size_t entries = entries_.size(), recent = recentlyAdded_.size(), custom = customValues_.size();
  const size_t folders = folderInfos_.size(), volumes = volumeInfos_.size(), texts = textInfos_.size(),
               audio = audioInfos_.size(), video = videoInfos_.size(), images = imageInfos_.size(),
               documents = documentInfos_.size(), attributes = attributeInfos_.size();
  try {
    HoldReserveFor(path);
    return FillEntry(path, found, isFolder);
  } catch (const std::bad_alloc &) {
    auto cut = [](auto &array, size_t size) {
      if (array.size() > size) array.erase(array.begin() + static_cast<std::ptrdiff_t>(size), array.end());
    };
    cut(entries_, entries);
    cut(recentlyAdded_, recent);
    cut(customValues_, custom);
    cut(folderInfos_, folders);
    cut(volumeInfos_, volumes);
    cut(textInfos_, texts);
    cut(audioInfos_, audio);
    cut(videoInfos_, video);
    cut(imageInfos_, images);
    cut(documentInfos_, documents);
    cut(attributeInfos_, attributes);
    duplicates_.Truncate(entries);
    MemoryRanOut();
    return -1;
  }
}

void TFileListCore::MemoryRanOut() {
  // Adding stops; the list keeps what it holds, and the end of adding says
  // so. The room held back is free from here on.
  memoryFull_ = true;
  reserve_.Release();
  if (walker_) walker_->Cancel = true;
}

void TFileListCore::HoldReserveFor(const std::string &path) {
  if (!reserveCounted_) {
    reserveEntries_ = entries_.size();
    reservePathBytes_ = 0;
    for (const TFileListViewItem &e : entries_) reservePathBytes_ += e.FullPath().size();
    reserveCounted_ = true;
  }
  const size_t need = ReserveBytesFor(reserveEntries_ + 1, reservePathBytes_ + path.size());
  if (need > reserve_.Bytes()) {
    // A step ahead, so that the room grows seldom; near the limit, only what is needed.
    try {
      reserve_.Hold(need + need / 8);
    } catch (const std::bad_alloc &) {
      reserve_.Hold(need);
    }
  }
  ++reserveEntries_;
  reservePathBytes_ += path.size();
}

// --- Admission -------------------------------------------------------------------

bool TFileListCore::AskCanAdd(const std::string &path, bool isFolder) {
  if (!OnCanAdd) return true;
  bool canAdd = true;
  OnCanAdd(*this, path, ItemCount(), isFolder, canAdd);
  return canAdd;
}

bool TFileListCore::PassesAdmission(const std::string &path, bool isFolder, bool hidden) {
  // A list whose lines an import has just added was asked for already.
  if (!listAdmitted_) {
    if (!AskCanAdd(path, isFolder)) return false;
    // A path list is imported first; the list file itself goes on to the tests.
    if (!isFolder && IsPathListName(path)) ImportFileList(path, false);
  }
  if (FileLimit > 0 && ItemCount() >= FileLimit) {
    ++rejectedLimit_;
    return false;
  }
  if (!AllowDublicates && duplicates_.Contains(path, entries_)) {
    ++rejectedDuplicate_;
    return false;
  }
  if (ApplyFilterForSingleFiles) {
    if (!nameFilter_.AllowAllNames && !nameFilter_.Matches(path)) {
      ++rejectedName_;
      return false;
    }
    if (!AddHiddenFiles && hidden) return false;
    if (AddOnlyTextFiles && !searching_ && !isFolder && FileHasBinaryChars(path)) return false;
  }
  if (!isFolder && !extFilter_.AllowAllExtensions) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!extFilter_.Matches(UpperExtension(name), !ApplyFilterForSingleFiles)) {
      ++rejectedExt_;
      return false;
    }
  }
  return true;
}

// --- Add operations ----------------------------------------------------------------

int32_t TFileListCore::AddFile(const std::string &path, bool finish) {
  int32_t result = -1;
  TFileSearchRec rec;
  bool isFolder = false;
  // Once memory ran out, nothing more is added before the end of adding.
  if (!memoryFull_) {
    try {
      // A link the user names is followed: a link to a folder is searched like one.
      if (!NamesNoFile(path) && GetFileSearchRec(path, true, rec, isFolder)) {
        if (isFolder) {
          if (AddFolders && PassesAdmission(path, true, (rec.Attr & faHidden) != 0))
            result = AddEntry(path, rec, true);
          if (AddFilesFromFolders) SearchFolder(path, SearchSubDirectories, false);
        } else if (AddFiles) {
          if (PassesAdmission(path, false, (rec.Attr & faHidden) != 0)) result = AddEntry(path, rec, false);
        }
      } else {
        NoteNotSearched(1, path);
      }
    } catch (const std::bad_alloc &) {
      MemoryRanOut();
    }
  }
  if (finish) AddingDone();
  return result;
}

void TFileListCore::AddFolder(const std::string &path) { SearchFolder(path, SearchSubDirectories, true); }

void TFileListCore::AddFilesAndFolders(const TStrArray &files, const TStrArray &folders, bool finish) {
  if (files.empty() && folders.empty()) return;
  for (const std::string &p : folders) AddFile(p, false);
  for (const std::string &p : files) AddFile(p, false);
  if (finish) AddingDone();
}

void TFileListCore::AddFileList(const TStrArray &paths, bool finish) {
  if (paths.empty()) return;
  if (IsSearching()) {
    // Dropped while a search pumps events: added after it, in order.
    if (queuedDrops_.empty()) PostQueuedDrops();
    queuedDrops_.insert(queuedDrops_.end(), paths.begin(), paths.end());
    return;
  }
  BeginBatchAdding();
  for (const std::string &p : paths) AddFile(p, false);
  if (finish) AddingDone();
  EndBatchAdding();
}

void TFileListCore::AddFilesFromStrings(const TStrArray &lines, bool finish) {
  if (lines.empty()) return;
  for (const std::string &p : lines) AddFile(p, false);
  if (finish) AddingDone();
}

void TFileListCore::BeginBatchAdding() { batch_ = true; }

void TFileListCore::EndBatchAdding() {
  batch_ = false;
  CloseProgress();
}

// --- Folder search -----------------------------------------------------------------

void TFileListCore::OpenProgress() {
  TFileListProgressTexts texts;
  texts.Caption = AddFolders ? texts_.SearchFolder : texts_.AddFiles;
  texts.Status = texts_.Found + ":";
  texts.CurrentFile = texts_.LastFound + ":";
  texts.CurrentFolder = texts_.CurrentFolder + ":";
  texts.SearchedFiles = texts_.SearchedFiles + ":";
  texts.SearchedFolders = texts_.SearchedFolders + ":";
  texts.Cancel = texts_.Cancel;
  services_.Progress->Open(texts);
  progressOpen_ = true;
}

void TFileListCore::CloseProgress() {
  if (!progressOpen_) return;
  progressOpen_ = false;
  if (services_.Progress) services_.Progress->Close();
}

void TFileListCore::SearchFolder(const std::string &path, bool subFolders, bool finish) {
  if (!AddFiles && !AddFolders) return;
  if (memoryFull_) {
    if (finish) AddingDone();
    return;
  }
  if (NamesNoFile(path)) {
    NoteNotSearched(1, path);
    if (finish) AddingDone();
    return;
  }
  const bool useProgress = ShowFileSearchProgressDialog && services_.Progress != nullptr;
  if (useProgress) {
    // An earlier folder of the same batch was cancelled.
    if (progressOpen_ && services_.Progress->Canceled()) return;
    if (!progressOpen_) OpenProgress();
  }
  const bool outer = !searching_;
  searching_ = true;
  const std::string savedBase = searchBaseDir_;
  searchBaseDir_ = path;

  TFileFinderObj walker(path, subFolders);
  walker.KeepLists = false;
  walker.KeepRecords = false;
  walker.IncludeFiles = AddFiles;
  walker.IncludeFolders = AddFolders;
  walker.IncludeHidden = AddHiddenFiles;
  walker.WalkOnOwnThread = true;
  walker.OnlyTextFiles = AddOnlyTextFiles;
  walker.ExtensionFilter.Assign(extFilter_);
  walker.NameFilter.Assign(nameFilter_);
  walker.OnFoundSearchRec = [this](TFileFinderObj &, const std::string &fullPath, const TFileSearchRec &rec,
                                   int64_t, int64_t, int64_t filesSearched, int64_t, int64_t foldersSearched,
                                   bool isFolder) { FoundItem(fullPath, rec, filesSearched, foldersSearched, isFolder); };
  if (useProgress)
    walker.OnEnterFolder = [this](TFileFinderObj &, const std::string &folder, int64_t, int64_t filesSearched,
                                  int64_t, int64_t foldersSearched) {
      ProgressReport(folder, filesSearched, foldersSearched);
    };
  TFileFinderObj *savedWalker = walker_;
  walker_ = &walker;
  try {
    if (walker.Find())
      NoteNotSearched(walker.FoldersSkipped, walker.FirstSkippedFolder);
    else
      NoteNotSearched(1, path);
  } catch (const std::bad_alloc &) {
    // The walk's own memory: its open folders are closed on the way out.
    MemoryRanOut();
  }
  walker_ = savedWalker;

  searchBaseDir_ = savedBase;
  if (outer) searching_ = false;
  if (useProgress && !batch_ && outer) CloseProgress();
  if (finish) AddingDone();
  if (outer && !queuedDrops_.empty()) PostQueuedDrops();
}

std::string TFileListCore::StillAddingQuestion() const {
  return StrReplaceAll(texts_.StillAdding, "<N>", std::to_string(ItemCount())) + "\r\n\r\n" +
         texts_.SaveUnfinishedList;
}

void TFileListCore::PostQueuedDrops() {
  // Runs from the event loop, after the handler that dropped has returned; a
  // search still running then posts again when it ends. Outside any command
  // of the user's: memory that runs out in the handlers the adding calls
  // ends this command, not the program.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (IsSearching() || queuedDrops_.empty()) return;
        TStrArray queued;
        queued.swap(queuedDrops_);
        RunCommand(texts_.AddFiles, [&] { AddFileList(queued, true); });
      },
      Qt::QueuedConnection);
}

void TFileListCore::FoundItem(const std::string &path, const TFileSearchRec &rec, int64_t searchedFiles,
                              int64_t searchedFolders, bool isFolder) {
  if (PassesAdmission(path, isFolder, (rec.Attr & faHidden) != 0)) AddEntry(path, rec, isFolder);
  if (progressOpen_ && services_.Progress) {
    services_.Progress->SetCurrentFile(path);
    services_.Progress->SetCounts(searchedFiles, searchedFolders);
    services_.Progress->Refresh();
    if (services_.Progress->Canceled() && walker_) walker_->Cancel = true;
  }
}

void TFileListCore::ProgressReport(const std::string &folder, int64_t searchedFiles, int64_t searchedFolders) {
  if (!progressOpen_ || !services_.Progress) return;
  services_.Progress->SetCurrentFolder(folder);
  services_.Progress->SetCounts(searchedFiles, searchedFolders);
  services_.Progress->Refresh();
  if (services_.Progress->Canceled() && walker_) walker_->Cancel = true;
}

// --- End of adding -------------------------------------------------------------------

void TFileListCore::ForgetListsRead() {
  listsRead_.clear();
  repeatedListReads_ = 0;
}

void TFileListCore::NoteNotSearched(int64_t count, const std::string &first) {
  if (count <= 0) return;
  if (leftOut_.NotSearched == 0) leftOut_.FirstNotSearched = first;
  leftOut_.NotSearched += count;
}

void TFileListCore::AddingDone() {
  // The room held back is for what follows now: the handlers' preview and
  // notices, the readers, the user's commands.
  reserve_.Release();
  reserveCounted_ = false;
  ForgetListsRead();
  RefreshItemCount();
  const int64_t added = static_cast<int64_t>(recentlyAdded_.size());
  if (OnAddingDone) OnAddingDone(*this, recentlyAdded_);
  recentlyAdded_.clear();
  if (memoryFull_) {
    // The next adding tries again.
    memoryFull_ = false;
    if (OnMemoryRanOut) OnMemoryRanOut(*this, added);
  }
  if (leftOut_.NotSearched > 0 || leftOut_.WithoutStatus > 0) {
    const TFileListLeftOut leftOut = std::exchange(leftOut_, TFileListLeftOut{});
    if (OnNotSearched) OnNotSearched(*this, leftOut);
  }
  const std::pair<bool, TFileListReaderCategory> order[] = {
      {switches_.Audio, flrcAudio},          {switches_.Video, flrcVideo},
      {switches_.Text, flrcText},            {switches_.CheckSums, flrcCheckSums},
      {switches_.Image, flrcImage},          {switches_.Document, flrcDocument},
      {switches_.Attributes, flrcAttributes}, {switches_.Volume, flrcVolume},
  };
  for (const auto &[on, category] : order)
    if (on) StartReader(category, false);
}

} // namespace ombrix
