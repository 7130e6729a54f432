/*
 * Picks apart "/"-separated path texts: extensions, bare names, the folder at a given level, the
 * tail from a level, and depth. These splitters work on the text alone, comparing bytes with kSep
 * and "."; extension comparison folds only ASCII letters. GetProgramFolder and HasParam read
 * /proc/self entries, IsProgramInZipFolder tests GetProgramFolder's result, and FolderExists asks
 * stat.
 */
#include "base/OBLBasicPaths.h"

#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLUnicode.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix {

namespace {

constexpr char kSep = '/';
// The same nine characters that IsValidFileName searches for; kept as texts for
// IllegalFileNameCharsText.
constexpr std::string_view kIllegalChars[] = {"/", "\\", ":", "*", "?", "\"", ">", "<", "|"};

// Extensions compare with ASCII case folding and all dots dropped, so ".JPG" matches "jpg".
std::string AsciiLowerNoDots(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '.') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  }
  return out;
}

// The extension as HasFileExt sees it: not for a name that starts with its only dot.
std::string_view NameExtension(std::string_view fileName) {
  const size_t sep = fileName.rfind(kSep);
  const size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  const size_t dot = fileName.rfind('.');
  // ".bashrc" has no extension here, and neither does "a.b/c", whose last dot lies in a folder
  // name.
  if (dot == std::string_view::npos || dot < nameStart || dot == nameStart) return {};
  return fileName.substr(dot);
}

std::string_view NamePart(std::string_view path) {
  const size_t sep = path.rfind(kSep);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// The folder that holds the item: a trailing "/" is removed, then the last name.
std::string_view HoldingFolder(std::string_view path) {
  // The size test keeps "/" intact; "/a/b/" first becomes "/a/b", whose holding folder is "/a".
  if (path.size() > 1 && path.back() == kSep) path.remove_suffix(1);
  const size_t sep = path.rfind(kSep);
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep);
}

} // namespace

bool HasFileExt(std::string_view fileName, std::string_view extension) {
  // Two empty sides compare equal: a name without an extension matches an empty extension.
  return AsciiLowerNoDots(NameExtension(fileName)) == AsciiLowerNoDots(extension);
}

bool HasOneOfFileExts(std::string_view fileName, std::string_view extension1, std::string_view extension2) {
  return HasFileExt(fileName, extension1) || HasFileExt(fileName, extension2);
}

std::string ExtractFileExtNoDot(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  // Unlike NameExtension, a name that starts with its only dot yields the text after it: ".bashrc"
  // gives "bashrc".
  const std::string_view after = path.substr(dot + 1);
  if (after.find(kSep) != std::string_view::npos) return {};
  return std::string(after);
}

std::string ExtractFileNameOnly(std::string_view path) {
  const std::string_view name = NamePart(path);
  const size_t dot = name.rfind('.');
  // "/x/a.tar.gz" gives "a.tar", and ".bashrc" gives an empty name.
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string ExtractFileNameBeforeFirstDot(std::string_view path) {
  const std::string name = ExtractFileNameOnly(path);
  return name.substr(0, name.find('.'));
}

bool SplitPathAtLastBackslash(std::string_view path, std::string &folder, std::string &name) {
  folder.clear();
  name.clear();
  const size_t sep = path.rfind(kSep);
  // Without a separator both outputs stay empty; "/x" gives folder "" and name "x".
  if (sep == std::string_view::npos) return false;
  folder = path.substr(0, sep);
  name = path.substr(sep + 1);
  return true;
}

bool SplitFileNameAndExt(std::string_view fileName, std::string &withoutExtension, std::string &extension) {
  const size_t sep = fileName.rfind(kSep);
  const size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  const size_t dot = fileName.rfind('.');
  // Only a dot inside the last name removes anything; ".bashrc" yields "" and "bashrc" and returns
  // true.
  if (dot == std::string_view::npos || dot < nameStart)
    withoutExtension = fileName;
  else
    withoutExtension = fileName.substr(0, dot);
  extension = ExtractFileExtNoDot(fileName);
  return !extension.empty();
}

bool SplitFolderNameExt(std::string_view fullName, std::string &folder, std::string &name, std::string &extension) {
  folder.clear();
  name.clear();
  extension.clear();
  const size_t dot = fullName.rfind('.');
  if (dot == std::string_view::npos) return false;
  extension = fullName.substr(dot + 1);
  const std::string_view head = fullName.substr(0, dot);
  const size_t sep = head.rfind(kSep);
  // Without a separator the name and extension are still filled but the result is false.
  if (sep == std::string_view::npos) {
    name = head;
    return false;
  }
  folder = head.substr(0, sep);
  name = head.substr(sep + 1);
  return true;
}

std::string_view FolderNameAtLevelView(std::string_view path, int32_t level) {
  const bool absolute = !path.empty() && path[0] == kSep;
  const std::string_view holding = HoldingFolder(path);
  // The holding folder's pieces between separators, an empty one included.
  const auto count = static_cast<int64_t>(std::count(holding.begin(), holding.end(), kSep)) + 1;
  int64_t index = level;
  if (level < 0) {
    index = count + level;
    if (index <= 0) return {}; // the root is not reached from the end
  }
  if (index >= count) return {};
  if (index == 0 && absolute) return "/";
  size_t start = 0;
  // index < count guarantees enough separators, so find never returns npos here.
  for (int64_t k = 0; k < index; ++k) start = holding.find(kSep, start) + 1;
  const size_t end = holding.find(kSep, start);
  return holding.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string GetFolderNameAtLevel(std::string_view path, int32_t level) {
  return std::string(FolderNameAtLevelView(path, level));
}

std::string GetPathFromLevel(std::string_view path, int32_t level) {
  if (level == 0) return std::string(path);
  if (level > 0) {
    int32_t seen = 0;
    for (size_t i = 0; i < path.size(); ++i)
      if (path[i] == kSep && ++seen == level) return std::string(path.substr(i));
    return "/";
  }
  // Widening before negating keeps INT32_MIN from overflowing. On "/a/b/c", level -1 stops at the
  // second separator from the end and gives "/b/c", as level 2 does; too few separators return the
  // whole path.
  const int64_t wanted = -static_cast<int64_t>(level) + 1;
  int64_t seen = 0;
  for (size_t i = path.size(); i-- > 0;)
    if (path[i] == kSep && ++seen == wanted) return std::string(path.substr(i));
  return std::string(path);
}

int32_t PathDepth(std::string_view path) {
  int32_t count = 0;
  for (char c : path)
    if (c == kSep) ++count;
  // "/a/b" gives 1; "/" and "a" give 0.
  return count > 0 ? count - 1 : 0;
}

std::string GetProgramFolder() {
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  // readlink adds no NUL and cuts long targets silently, so a result filling the whole buffer is
  // refused; the folder returned keeps its trailing "/".
  if (n <= 0 || static_cast<size_t>(n) >= exe.size()) return {};
  exe.resize(static_cast<size_t>(n));
  return exe.substr(0, exe.rfind(kSep) + 1);
}

std::string GetProgramFolder2() { return GetProgramFolder(); }

bool IsProgramInZipFolder() { return IsZipFolderPath(GetProgramFolder()); }

bool IsZipFolderPath(std::string_view folder) {
  std::string upper = UTF8UpperCase(folder);
  // Appending "/" makes "x.zip" and "x.zip/" match alike; the upper-casing makes ".Zip" match too.
  if (upper.empty() || upper.back() != '/') upper += '/';
  const std::string_view tail = ".ZIP/";
  return upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0;
}

bool HasParam(std::string_view text) {
  // The command line as the program was started, NUL after each element.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pos = all.find('\0'); // skip the program path
  // The first element is skipped, and the loop stops at the final NUL; an unreadable file gives an
  // empty text and so false. Matches are exact bytes.
  while (pos != std::string::npos && pos + 1 < all.size()) {
    const size_t start = pos + 1;
    pos = all.find('\0', start);
    const size_t end = pos == std::string::npos ? all.size() : pos;
    if (std::string_view(all).substr(start, end - start) == text) return true;
  }
  return false;
}

std::string IllegalFileNameCharsText(std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < std::size(kIllegalChars); ++i) {
    if (i > 0) out.append(separator);
    out.append(kIllegalChars[i]);
  }
  return out;
}

bool IsValidFileName(std::string_view name) { return name.find_first_of("/\\:*?\"><|") == std::string_view::npos; }

bool FolderExists(std::string_view path) {
  if (path.empty()) return false;
  std::string p(path);
  while (p.size() > 1 && p.back() == kSep) p.pop_back();
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace ombrix
