#include "base/OBLConfig.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLCodePages.h"
#include "base/OBLFileDescriptor.h"
#include "base/OBLLineBreaks.h"
#include "base/OBLTextFiles.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ombrix {

namespace {

std::string ExistingFile(const std::string &folder, std::string_view fileName) {
  if (folder.empty() || fileName.empty()) return {};
  std::string path = folder + std::string(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  return path;
}

std::string ValueOfKey(const std::string &text, std::string_view key) {
  if (key.empty() || text.empty()) return {};
  TStrArray lines;
  ExplodeLinesDetected(lines, text);
  const std::string head = std::string(key) + "=";
  for (const std::string &line : lines)
    if (line.compare(0, head.size(), head) == 0) return line.substr(line.find('=') + 1);
  return {};
}

bool WriteSmallFile(const std::string &path, std::string_view text) {
  std::error_code ec;
  return WriteTextFile(text, path, cpASCII, false, false) && std::filesystem::exists(path, ec);
}

bool PlainProgramName(std::string_view name) {
  return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

constexpr int kMaxTreeDepth = 256;

// Removes everything inside the open folder. Entries are opened relative to
// their parent and never followed when they are symbolic links, so nothing
// outside the tree can be reached, also when the tree changes meanwhile.
bool RemoveContents(int folderFd, int depth) {
  if (depth > kMaxTreeDepth) return false;
  const int listFd = ::dup(folderFd);
  if (listFd < 0) return false;
  DIR *dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  bool ok = true;
  for (const std::string &name : names) {
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        ok = false;
        continue;
      }
      TFd guard(sub);
      if (!RemoveContents(sub, depth + 1) || ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) {
      ok = false;
    }
  }
  return ok;
}

// Opens a folder entry that must be a real folder. Returns -1 with missing
// set when nothing is there.
int OpenRealFolderAt(int parentFd, const char *name, bool &missing) {
  missing = false;
  struct stat st {};
  if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    missing = errno == ENOENT;
    return -1;
  }
  if (!S_ISDIR(st.st_mode)) {
    // A file of that name is not our folder; nothing of ours is there.
    missing = !S_ISLNK(st.st_mode);
    return -1;
  }
  return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

// The XDG base folder for configuration files, without a trailing "/" (so
// the root gives the empty text). Relative values are ignored, as the XDG base
// directory rules ask; false when no absolute folder is known.
bool XDGConfigHome(std::string &base) {
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return false;
    base = home;
    while (!base.empty() && base.back() == '/') base.pop_back();
    base += "/.config";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return true;
}


std::string GetUserConfigFolder(std::string_view programName) {
  std::string base;
  if (!XDGConfigHome(base)) return {};
  return base + "/" + kCompanyFolderName + "/" + std::string(programName) + "/";
}

bool WriteUserConfigFile(std::string_view programName, std::string_view fileName, std::string_view text) {
  if (programName.empty() || fileName.empty()) return false;
  const std::string folder = GetUserConfigFolder(programName);
  if (folder.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return false;
  return WriteSmallFile(folder + std::string(fileName), text);
}

bool WriteProgramFolderConfigFile(std::string_view fileName, std::string_view text) {
  if (fileName.empty() || text.empty()) return false;
  return WriteSmallFile(GetProgramFolder() + std::string(fileName), text);
}

std::string ReadUserConfigFile(std::string_view programName, std::string_view fileName) {
  if (programName.empty()) return {};
  const std::string path = ExistingFile(GetUserConfigFolder(programName), fileName);
  return path.empty() ? std::string() : ReadTextFileAutoDetect(path);
}

std::string ReadProgramFolderConfigFile(std::string_view fileName) {
  const std::string path = ExistingFile(GetProgramFolder(), fileName);
  return path.empty() ? std::string() : ReadTextFileAutoDetect(path);
}

std::string ReadUserConfigValue(std::string_view programName, std::string_view fileName, std::string_view key) {
  if (key.empty()) return {};
  return ValueOfKey(ReadUserConfigFile(programName, fileName), key);
}

std::string ReadProgramFolderConfigValue(std::string_view fileName, std::string_view key) {
  if (key.empty()) return {};
  return ValueOfKey(ReadProgramFolderConfigFile(fileName), key);
}

std::string ReadFolderConfigValue(std::string_view folder, std::string_view fileName, std::string_view key) {
  if (key.empty() || folder.empty()) return {};
  std::string base(folder);
  if (base.back() != '/') base += '/';
  const std::string path = ExistingFile(base, fileName);
  return path.empty() ? std::string() : ValueOfKey(ReadTextFileAutoDetect(path), key);
}

std::string ReadConfigValue(std::string_view programName, std::string_view fileName, std::string_view key,
                            bool programFolderFirst) {
  std::string value = programFolderFirst ? ReadProgramFolderConfigValue(fileName, key)
                                         : ReadUserConfigValue(programName, fileName, key);
  if (!value.empty()) return value;
  return programFolderFirst ? ReadUserConfigValue(programName, fileName, key)
                            : ReadProgramFolderConfigValue(fileName, key);
}

bool DeleteUserConfigFolder(std::string_view programName) {
  if (!PlainProgramName(programName)) return false;
  std::string base;
  if (!XDGConfigHome(base)) return false;
  // The configuration home itself may be a link (dotfile setups do that);
  // the two folders below it must be real ones.
  const int baseFd = ::open(base.empty() ? "/" : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (baseFd < 0) return errno == ENOENT;
  TFd baseGuard(baseFd);
  bool missing = false;
  const int companyFd = OpenRealFolderAt(baseFd, kCompanyFolderName, missing);
  if (companyFd < 0) return missing;
  TFd companyGuard(companyFd);
  const std::string name(programName);
  const int programFd = OpenRealFolderAt(companyFd, name.c_str(), missing);
  if (programFd < 0) return missing;
  {
    TFd programGuard(programFd);
    if (!RemoveContents(programFd, 0)) return false;
  }
  return ::unlinkat(companyFd, name.c_str(), AT_REMOVEDIR) == 0;
}

bool TConfigSaver::SaveToUserFolder(std::string_view fileName, std::string_view programName) const {
  if (fileName.empty() || programName.empty()) return false;
  const std::string folder = GetUserConfigFolder(programName);
  if (folder.empty()) return false;
  return SaveToFile(folder + std::string(fileName));
}

bool TConfigSaver::SaveToProgramFolder(std::string_view fileName) const {
  if (fileName.empty()) return false;
  return SaveToFile(GetProgramFolder() + std::string(fileName));
}

bool TConfigSaver::LoadFromUserFolder(std::string_view fileName, std::string_view programName) {
  const std::string path = ExistingFile(GetUserConfigFolder(programName), fileName);
  return !programName.empty() && !path.empty() && LoadFromFile(path);
}

bool TConfigSaver::LoadFromProgramFolder(std::string_view fileName) {
  const std::string path = ExistingFile(GetProgramFolder(), fileName);
  return !path.empty() && LoadFromFile(path);
}

bool TConfigSaver::LoadWithFallback(std::string_view fileName, std::string_view programName,
                                    bool programFolderFirst) {
  const bool first = programFolderFirst ? LoadFromProgramFolder(fileName) : LoadFromUserFolder(fileName, programName);
  if (first) return true;
  return programFolderFirst ? LoadFromUserFolder(fileName, programName) : LoadFromProgramFolder(fileName);
}

} // namespace ombrix
