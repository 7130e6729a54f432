// Path lists: one full path per line, CR LF after each, UTF-8 without BOM.
#include "base/OBLBasicPaths.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLTextFiles.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListPathListReader.h"

#include <sys/stat.h>

#include <vector>

namespace ombrix {

namespace {

// Reads of lists this adding has read already, when duplicates are allowed:
// a list named twice by each list of a chain would be read twice as often at
// every level.
constexpr int32_t kMaxRepeatedListReads = 1000;

} // namespace

bool TFileListCore::ExportFileList(const std::string &fileName, int64_t *leftOut, TFileWriteFailure *failure) const {
  // Written a piece at a time: the whole text is never held, so a list of
  // any length exports in little memory.
  constexpr size_t kPieceBytes = size_t{1} << 20;
  int64_t skipped = 0;
  const bool written = WriteTextFileInPieces(
      fileName, 65001, false,
      [&](const TTextPieceSink &put) {
        std::string piece;
        piece.reserve(kPieceBytes + 4096);
        for (const TFileListViewItem &e : entries_) {
          // Lines end with CR LF and are split there only, so a lone CR or LF
          // reads back as part of its name; a CR LF inside would read back as
          // two lines, the second naming a file that was never in the list.
          if (e.FullPath().find("\r\n") != std::string::npos) {
            ++skipped;
            continue;
          }
          piece += e.FullPath();
          piece += "\r\n";
          if (piece.size() >= kPieceBytes) {
            if (!put(piece)) return false;
            piece.clear();
          }
        }
        return piece.empty() || put(piece);
      },
      failure);
  if (leftOut) *leftOut = skipped;
  return written;
}

bool TFileListCore::ImportFileList(const std::string &fileName, bool finish) {
  // Lists that name lists are followed on a work stack, not by recursion, so
  // a chain of any length needs no more than this frame of the call stack.
  struct TOpenList {
    std::pair<uint64_t, uint64_t> id;
    TPathListReader reader;
    std::string listFile; // becomes an entry once its lines are in; empty for the first list
  };
  std::vector<TOpenList> open;
  // False when the name is no regular file; a list that is not read again
  // still counts as opened.
  auto openList = [&](const std::string &name, const std::string &listFile, bool &opened) {
    opened = false;
    struct stat st {};
    // A NUL would end the name early, naming another file.
    if (name.find('\0') != std::string::npos) return false;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::pair<uint64_t, uint64_t> id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    // A list that names itself, directly or through others, is not read again.
    if (importing_.count(id) != 0) return true;
    if (!listsRead_.insert(id).second) {
      // Without duplicates a second read adds nothing; with them it is bounded.
      if (!AllowDublicates) return true;
      if (repeatedListReads_ >= kMaxRepeatedListReads) {
        NoteNotSearched(1, name);
        return true;
      }
      ++repeatedListReads_;
    }
    importing_.insert(id);
    open.push_back({id, TPathListReader(name, MaxPathListBytes), listFile});
    opened = true;
    return true;
  };
  const bool useProgress = ShowFileSearchProgressDialog && services_.Progress != nullptr;
  auto canceled = [&] { return progressOpen_ && services_.Progress && services_.Progress->Canceled(); };
  bool opened = false;
  if (!openList(fileName, {}, opened)) return false;
  // Lines are read a step at a time with a redraw between, so the window
  // answers and Cancel is seen within a big list, not only after it.
  const bool ownsProgress = opened && useProgress && !progressOpen_;
  if (ownsProgress) OpenProgress();
  if (opened && canceled()) {
    importing_.erase(open.back().id);
    open.clear();
  }
  while (!open.empty()) {
    std::string path;
    const TPathListReader::TStep step = open.back().reader.Next(path);
    if (progressOpen_ && services_.Progress) {
      if (step == TPathListReader::plsPath) services_.Progress->SetCurrentFile(path);
      services_.Progress->Refresh();
    }
    if (canceled() || memoryFull_) {
      // What was read so far stays; the open lists end without their own entries.
      for (const TOpenList &list : open) importing_.erase(list.id);
      open.clear();
      break;
    }
    if (step == TPathListReader::plsBusy) continue;
    if (step == TPathListReader::plsEnd) {
      TOpenList &top = open.back();
      if (top.reader.Cut()) NoteNotSearched(1, top.reader.FileName());
      const std::string listFile = std::move(top.listFile);
      importing_.erase(top.id);
      open.pop_back();
      if (!listFile.empty()) AddImportedList(listFile);
      continue;
    }
    // A list met on the way is asked for as any list is, then read first.
    if (AddFiles && IsPathListName(path)) {
      if (!AskCanAdd(path, false)) continue;
      if (openList(path, path, opened) && opened) continue;
      AddImportedList(path);
    } else {
      AddFile(path, false);
    }
  }
  if (ownsProgress && !batch_) CloseProgress();
  if (finish) AddingDone();
  if (!IsSearching() && !queuedDrops_.empty()) PostQueuedDrops();
  return true;
}

bool TFileListCore::IsPathListName(const std::string &path) const {
  return AllowFileListImport && HasFileExt(path, FileListExportExt);
}

void TFileListCore::AddImportedList(const std::string &path) {
  listAdmitted_ = true;
  AddFile(path, false);
  listAdmitted_ = false;
}

bool TFileListCore::ImportFileListFromStrings(const TStrArray &fileNames, bool finish) {
  if (fileNames.empty() || IsSearching()) return false;
  for (const std::string &name : fileNames) ImportFileList(name, false);
  if (finish) AddingDone();
  return true;
}

} // namespace ombrix
