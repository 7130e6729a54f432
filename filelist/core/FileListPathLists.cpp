// Path lists: one full path per line, CR LF after each, UTF-8 without BOM.
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLLineBreaks.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLTextFiles.h"
#include "filelist/core/FileListCore.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace ombrix {

namespace {

bool IsWideCodePage(int32_t codePage) {
  return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
}

// The file's bytes as they stand, within the whole-file cap.
std::string ReadRawBytes(const std::string &fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxWholeFileRead) return {};
  in.seekg(0);
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The usable lines of a path list: the paths of existing regular files.
TStrArray ReadPathList(const std::string &fileName) {
  const int32_t codePage = DetectCodePage(fileName, false);
  const std::string text = ReadTextFileAutoDetect(fileName);
  const std::string lineBreak = DetectLineBreakStr(text);
  TStrArray lines;
  Explode(lines, lineBreak, text);
  // Names with edge blanks or bytes that are no valid UTF-8 come back only from
  // the bytes as they stand; in a byte-wise code page the lines pair up.
  TStrArray rawLines;
  if (!IsWideCodePage(codePage) && !lineBreak.empty() && static_cast<unsigned char>(lineBreak[0]) < 0x80) {
    std::string raw = ReadRawBytes(fileName);
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    Explode(rawLines, lineBreak, raw);
    if (rawLines.size() != lines.size()) rawLines.clear();
  }
  const TByteSet blanks = TByteSet().IncludeRange(0, 32);
  TStrArray paths;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!rawLines.empty() && !rawLines[i].empty() && IsRegularFile(rawLines[i])) {
      paths.push_back(std::move(rawLines[i]));
      continue;
    }
    std::string path = TrimCharSet(lines[i], blanks);
    if (!path.empty() && IsRegularFile(path)) paths.push_back(std::move(path));
  }
  return paths;
}

// Reads of lists this adding has read already, when duplicates are allowed:
// a list named twice by each list of a chain would be read twice as often at
// every level.
constexpr int32_t kMaxRepeatedListReads = 1000;

} // namespace

bool TFileListCore::ExportFileList(const std::string &fileName) const {
  std::string text;
  for (const TFileListViewItem &e : entries_) {
    text += e.FullPath();
    text += "\r\n";
  }
  return WriteTextFile(text, fileName, 65001, false, false);
}

bool TFileListCore::ImportFileList(const std::string &fileName, bool finish) {
  // Lists that name lists are followed on a work stack, not by recursion, so
  // a chain of any length needs no more than this frame of the call stack.
  struct TOpenList {
    std::pair<uint64_t, uint64_t> id;
    TStrArray paths;
    size_t next = 0;
    std::string listFile; // becomes an entry once its lines are in; empty for the first list
  };
  std::vector<TOpenList> open;
  // False when the name is no regular file; a list that is not read again
  // still counts as opened.
  auto openList = [&](const std::string &name, const std::string &listFile, bool &opened) {
    opened = false;
    struct stat st {};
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
    open.push_back({id, ReadPathList(name), 0, listFile});
    opened = true;
    return true;
  };
  bool opened = false;
  if (!openList(fileName, {}, opened)) return false;
  while (!open.empty()) {
    TOpenList &top = open.back();
    if (top.next < top.paths.size()) {
      const std::string path = std::move(top.paths[top.next++]);
      // A list met on the way is asked for as any list is, then read first.
      if (AddFiles && IsPathListName(path)) {
        if (!AskCanAdd(path, false)) continue;
        if (openList(path, path, opened) && opened) continue;
        AddImportedList(path);
      } else {
        AddFile(path, false);
      }
      continue;
    }
    const std::string listFile = std::move(top.listFile);
    importing_.erase(top.id);
    open.pop_back();
    if (!listFile.empty()) AddImportedList(listFile);
  }
  if (finish) AddingDone();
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
  if (fileNames.empty() || searching_) return false;
  for (const std::string &name : fileNames) ImportFileList(name, false);
  if (finish) AddingDone();
  return true;
}

} // namespace ombrix
