// Path lists: one full path per line, CR LF after each, UTF-8 without BOM.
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
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A list that names itself, directly or through others, is read once.
  const std::pair<uint64_t, uint64_t> id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  if (!importing_.insert(id).second) return false;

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
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string path;
    if (!rawLines.empty() && !rawLines[i].empty() && IsRegularFile(rawLines[i])) {
      path = rawLines[i];
    } else {
      path = TrimCharSet(lines[i], blanks);
      if (path.empty() || !IsRegularFile(path)) continue;
    }
    AddFile(path, false);
  }
  importing_.erase(id);
  if (finish) AddingDone();
  return true;
}

bool TFileListCore::ImportFileListFromStrings(const TStrArray &fileNames, bool finish) {
  if (fileNames.empty() || searching_) return false;
  for (const std::string &name : fileNames) ImportFileList(name, false);
  if (finish) AddingDone();
  return true;
}

} // namespace ombrix
