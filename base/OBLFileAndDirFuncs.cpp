#include "base/OBLFileAndDirFuncs.h"

#include "base/OBLConfig.h"

#include "base/OBLBasic.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace ombrix {

namespace {

// Deeper folder levels are not entered (each open level holds a descriptor).
constexpr int kMaxDirDepth = 512;

bool IsDotOrDotDot(const char *name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

struct TDirCloser {
  DIR *dir;
  ~TDirCloser() {
    if (dir != nullptr) ::closedir(dir);
  }
};

// Opens a folder for listing: the given path itself (links followed), or a
// name inside an open folder (never through a link).
DIR *OpenListing(int parentFd, const char *name) {
  const int fd = parentFd < 0 ? ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR *d = ::fdopendir(fd);
  if (d == nullptr) ::close(fd);
  return d;
}

// The entry's own type without following a link; DT_UNKNOWN when it cannot be told.
unsigned char EntryType(int dirFd, const dirent *de, struct stat &st, bool &statDone) {
  statDone = false;
  if (de->d_type != DT_UNKNOWN) return de->d_type;
  if (::fstatat(dirFd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  statDone = true;
  if (S_ISDIR(st.st_mode)) return DT_DIR;
  if (S_ISLNK(st.st_mode)) return DT_LNK;
  if (S_ISREG(st.st_mode)) return DT_REG;
  return DT_UNKNOWN;
}

// A link whose target is a folder counts as a folder wherever a folder is
// listed; only the recursive count leaves it unentered.
bool IsLinkToFolder(int dirFd, const char *name, unsigned char type) {
  struct stat target {};
  return type == DT_LNK && ::fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
}

struct TContentCounts {
  int64_t files = 0, folders = 0, size = 0;
};

struct TAncestorId {
  dev_t dev;
  ino_t ino;
};

// Counts below one open folder; returns the depth of the levels below it.
int32_t CountContent(DIR *d, bool includeHidden, int level, std::vector<TAncestorId> &ancestors,
                     TContentCounts &counts, int64_t *directFiles, int64_t *directFolders) {
  const int dirFd = ::dirfd(d);
  struct stat self {};
  if (::fstat(dirFd, &self) == 0) {
    for (const TAncestorId &a : ancestors)
      if (a.dev == self.st_dev && a.ino == self.st_ino) return 0;
    ancestors.push_back({self.st_dev, self.st_ino});
  } else {
    return 0;
  }
  int32_t depth = 0;
  while (const dirent *de = ::readdir(d)) {
    const char *name = de->d_name;
    if (IsDotOrDotDot(name) || (name[0] == '.' && !includeHidden)) continue;
    struct stat st {};
    bool statDone = false;
    const unsigned char type = EntryType(dirFd, de, st, statDone);
    if (type == DT_DIR) {
      ++counts.folders;
      if (directFolders) ++*directFolders;
      int32_t below = 0;
      if (level < kMaxDirDepth) {
        if (DIR *sub = OpenListing(dirFd, name)) {
          TDirCloser closer{sub};
          below = CountContent(sub, includeHidden, level + 1, ancestors, counts, nullptr, nullptr);
        }
      }
      depth = std::max(depth, below + 1);
    } else if (IsLinkToFolder(dirFd, name, type)) {
      ++counts.folders;
      if (directFolders) ++*directFolders;
      depth = std::max(depth, 1);
    } else {
      ++counts.files;
      if (directFiles) ++*directFiles;
      // A link to a file counts with the target's size, a dangling one with its own.
      if (type == DT_LNK || type == DT_UNKNOWN) {
        if (::fstatat(dirFd, name, &st, 0) == 0 || ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
          counts.size += static_cast<int64_t>(st.st_size);
      } else if (statDone || ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        counts.size += static_cast<int64_t>(st.st_size);
      }
    }
  }
  ancestors.pop_back();
  return depth;
}

std::string HomeFolder() {
  const char *home = std::getenv("HOME");
  std::string result;
  if (home && home[0] == '/') {
    result = home;
  } else if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    result = pw->pw_dir;
  }
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

// XDG_DESKTOP_DIR from user-dirs.dirs: "$HOME/..." or an absolute path in quotes.
std::string DesktopFromUserDirs(const std::string &home) {
  std::string configHome;
  if (!XDGConfigHome(configHome)) {
    if (home.empty()) return {};
    configHome = home + "/.config";
  }
  std::ifstream in(configHome + "/user-dirs.dirs");
  std::string line;
  // The file holds a handful of lines; a huge one is not ours to read whole.
  for (int count = 0; count < 1000 && std::getline(in, line); ++count) {
    const std::string text = Trim(line);
    const std::string key = "XDG_DESKTOP_DIR=";
    if (text.compare(0, key.size(), key) != 0) continue;
    std::string value = text.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value.front() != '/')
      return {};
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
  }
  return {};
}

} // namespace

bool HasSubFolders(const std::string &folder) {
  DIR *d = OpenListing(-1, folder.c_str());
  if (d == nullptr) return false;
  TDirCloser closer{d};
  const int dirFd = ::dirfd(d);
  while (const dirent *de = ::readdir(d)) {
    if (de->d_name[0] == '.') continue; // hidden, ".", ".."
    struct stat st {};
    bool statDone = false;
    const unsigned char type = EntryType(dirFd, de, st, statDone);
    if (type == DT_DIR || IsLinkToFolder(dirFd, de->d_name, type)) return true;
  }
  return false;
}

TDirInfoRecArr GetSubFolders(const std::string &folder) {
  TDirInfoRecArr result;
  DIR *d = OpenListing(-1, folder.c_str());
  if (d == nullptr) return result;
  TDirCloser closer{d};
  std::string dir = folder;
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  const int dirFd = ::dirfd(d);
  while (const dirent *de = ::readdir(d)) {
    if (IsDotOrDotDot(de->d_name)) continue;
    struct stat st {};
    bool statDone = false;
    const unsigned char type = EntryType(dirFd, de, st, statDone);
    if (type != DT_DIR && !IsLinkToFolder(dirFd, de->d_name, type)) continue;
    TDirInfoRec rec;
    rec.Name = de->d_name;
    rec.Path = dir + rec.Name;
    rec.HasSubFolders = HasSubFolders(rec.Path);
    result.push_back(std::move(rec));
  }
  return result;
}

bool GetDirContentInfo(const std::string &folder, int64_t &files, int64_t &directFiles, int64_t &folders,
                       int64_t &directFolders, int64_t &totalSize, int32_t &depth, bool includeHidden) {
  files = directFiles = folders = directFolders = totalSize = 0;
  depth = 0;
  if (!FolderExists(folder)) return false;
  DIR *d = OpenListing(-1, folder.c_str());
  if (d == nullptr) return true;
  TDirCloser closer{d};
  TContentCounts counts;
  std::vector<TAncestorId> ancestors;
  depth = CountContent(d, includeHidden, 0, ancestors, counts, &directFiles, &directFolders);
  files = counts.files;
  folders = counts.folders;
  totalSize = counts.size;
  return true;
}

std::string GetSpecialFolderPath(int32_t kind) {
  std::string path;
  const std::string home = HomeFolder();
  if (kind == sfDesktop) {
    path = DesktopFromUserDirs(home);
    if (path.empty() && !home.empty()) path = home + "/Desktop";
  } else if (kind == sfProfile) {
    path = home;
  }
  if (path.empty() || !FolderExists(path)) return {};
  return path;
}

bool IsRegularFile(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string UserTemporaryFolder() {
  const char *env = std::getenv("TMPDIR");
  return env && *env ? env : "/tmp";
}

bool PathExists(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

} // namespace ombrix
