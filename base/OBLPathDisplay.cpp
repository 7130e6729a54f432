#include "base/OBLPathDisplay.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLBasicTypes.h"
#include "base/OBLUnicode.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace ombrix {

namespace {

int64_t CodePoints(std::string_view text) { return static_cast<int64_t>(UTF8Length(text)); }

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string CleanComponent(std::string_view part, bool first) {
  std::string out;
  for (unsigned char c : part) {
    if (IsAsciiLetterOrDigit(c) || c == '(' || c == ')' || c == '-' || c == '.' || c == '_')
      out += char(c);
    else if (c == '+' || c == ',' || c == ';' || c == '=' || c == '[' || c == ']')
      out += '_';
    else if (c == ':' && first)
      out += ':';
  }
  return out;
}

std::string ShortComponent(const std::string &part) {
  const size_t dot = part.rfind('.');
  if (dot == std::string::npos) {
    if (part.size() <= 8) return part;
    return AsciiUpperCase(part.substr(0, 6) + "~1");
  }
  if (part.size() <= 12) return part;
  return AsciiUpperCase(part.substr(0, std::min<size_t>(dot, 6)) + "~1." + part.substr(dot + 1, 3));
}

// udev writes bytes outside its safe set as "\xHH" in the link names.
std::string DecodeUdevName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigitValue(name[i + 2]) >= 0 &&
        HexDigitValue(name[i + 3]) >= 0) {
      out += char(HexDigitValue(name[i + 2]) * 16 + HexDigitValue(name[i + 3]));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

// Block devices named as the source of the mounts whose device number is dev.
void MountSourceDevices(const std::string &mountInfoFile, dev_t dev, std::vector<dev_t> &devices) {
  std::ifstream in(mountInfoFile);
  const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  std::string line;
  while (std::getline(in, line)) {
    TStrArray fields;
    Explode(fields, " ", line);
    if (fields.size() < 3 || fields[2] != wanted) continue;
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (dash == fields.end() || fields.end() - dash < 3) continue;
    const std::string &source = *(dash + 2);
    struct stat st {};
    if (!source.empty() && source[0] == '/' && ::stat(source.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
      devices.push_back(st.st_rdev);
  }
}

} // namespace

std::string ShortenPathForDisplay(std::string_view path, int32_t maxLength) {
  const int64_t n = maxLength;
  if (path.find('/') == std::string_view::npos || CodePoints(path) <= n) return std::string(path);

  // No drive on Linux: the root's leading "/" characters take its place.
  const size_t lastSlash = path.rfind('/');
  const std::string name(path.substr(lastSlash + 1));
  std::string rest(path.substr(0, lastSlash + 1));
  const size_t firstNonSlash = rest.find_first_not_of('/');
  std::string drive = rest.substr(0, std::min(firstNonSlash, rest.size()));
  rest.erase(0, drive.size());
  if (rest.empty()) return name;

  std::string candidate;
  do {
    const size_t slash = rest.find('/');
    rest.erase(0, slash == std::string::npos ? rest.size() : slash + 1);
    candidate = drive + ".../" + rest + name;
  } while (CodePoints(candidate) > n && !rest.empty());

  if (CodePoints(candidate) <= n) return candidate;
  if (n < 6) return name;
  const size_t half = static_cast<size_t>(n / 2);
  const std::vector<size_t> starts = UTF8CodePointStarts(candidate);
  const std::string head = candidate.substr(0, starts[half - 2]);
  const std::string tail = candidate.substr(starts[starts.size() - (half - 1)]);
  return head + "..." + tail;
}

std::string GetShortPath83(const std::string &path) {
  std::string shortPath = SystemShortPathName(path);
  if (shortPath.empty()) shortPath = GetShortPath83Computed(path);
  return shortPath;
}

std::string GetShortPath83Computed(std::string_view path) {
  TStrArray parts;
  Explode(parts, "/", path);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += ShortComponent(CleanComponent(parts[i], i == 0));
  }
  return out;
}

std::string GetVolumeLabel(const std::string &path) {
  return VolumeLabelFromFolder(path, "/dev/disk/by-label", "/proc/self/mountinfo");
}

std::string SystemShortPathName(const std::string &path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
  return path;
}

std::string VolumeLabelFromFolder(const std::string &path, const std::string &byLabelFolder,
                                  const std::string &mountInfoFile) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  std::vector<dev_t> devices{st.st_dev};
  MountSourceDevices(mountInfoFile, st.st_dev, devices);

  DIR *dir = ::opendir(byLabelFolder.c_str());
  if (!dir) return {};
  TStrArray names;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat target {};
    const std::string full = byLabelFolder + "/" + name;
    if (::stat(full.c_str(), &target) == 0 && S_ISBLK(target.st_mode) &&
        std::find(devices.begin(), devices.end(), target.st_rdev) != devices.end())
      names.push_back(name);
  }
  ::closedir(dir);
  if (names.empty()) return {};
  std::sort(names.begin(), names.end());
  return DecodeUdevName(names.front());
}

} // namespace ombrix
