#pragma once
// Folder queries for the folder tree and the folder columns of the file list,
// the user's special folders, and the plain existence tests of paths.
// As in the folder walker, a link to a folder counts as a folder and a link to
// a file as a file of the target's size; the recursive count never enters a
// link, so it can neither loop nor leave the folder it was given.
#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

struct TDirInfoRec {
  std::string Name;
  std::string Path;
  bool HasSubFolders = false;
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// Every subfolder (hidden ones and links to folders too), not recursive, in
// listing order.
// Empty when the folder does not exist.
TDirInfoRecArr GetSubFolders(const std::string &folder);
// The folder holds a subfolder (or a link to one) whose name does not begin with ".".
bool HasSubFolders(const std::string &folder);

// Counts of the whole content below a folder. False with all outputs 0 when the
// folder does not exist; otherwise true, also when (parts of) it cannot be read.
// Depth is the number of folder levels below it. Hidden entries (and what lies
// below hidden folders) count only with includeHidden.
bool GetDirContentInfo(const std::string &folder, int64_t &files, int64_t &directFiles, int64_t &folders,
                       int64_t &directFolders, int64_t &totalSize, int32_t &depth, bool includeHidden);

constexpr int32_t sfDesktop = 0;
constexpr int32_t sfProfile = 1;
constexpr int32_t sfNetwork = 2;
// 0 the desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop),
// 1 the home folder. 2 (the network neighbourhood) has no folder on Linux and,
// like every other kind or a folder that does not exist, gives the empty text.
std::string GetSpecialFolderPath(int32_t kind);

// Where the user keeps temporary files: TMPDIR when it is set, else /tmp.
std::string UserTemporaryFolder();

// The path names a regular file, links followed.
bool IsRegularFile(const std::string &path);
// Something of that name exists; a dangling link counts.
bool PathExists(const std::string &path);

} // namespace ombrix
