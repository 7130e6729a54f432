#pragma once
// Extensions, file names, folder levels and the program's own folder. Linux
// paths: "/" is the only separator, "\" and ":" are ordinary characters, and
// the root "/" takes the place a drive has in a drive-rooted path.
#include "base/OBLBasicTypes.h"

#include <string>
#include <string_view>

namespace ombrix {

// The name's extension (after its last ".", not for a name that starts with its
// only dot) and the given one, both without dots and in ASCII lower case, equal.
bool HasFileExt(std::string_view fileName, std::string_view extension);
bool HasOneOfFileExts(std::string_view fileName, std::string_view extension1, std::string_view extension2);
// After the last "." when no "/" follows it; ".profile" gives "profile".
std::string ExtractFileExtNoDot(std::string_view path);
// The name after the last "/" without its last extension.
std::string ExtractFileNameOnly(std::string_view path);
std::string ExtractFileNameBeforeFirstDot(std::string_view path);

// Cuts at the last folder separator (the name keeps its Windows-era spelling).
bool SplitPathAtLastBackslash(std::string_view path, std::string &folder, std::string &name);
bool SplitFileNameAndExt(std::string_view fileName, std::string &withoutExtension, std::string &extension);
bool SplitFolderNameExt(std::string_view fullName, std::string &folder, std::string &name, std::string &extension);

// Level 0 is the root ("/" for an absolute path), 1 the first folder below it;
// negative levels count back from the holding folder (-1).
std::string GetFolderNameAtLevel(std::string_view path, int32_t level);
// The same as a view into path (or of a static "/"), for callers that must not allocate.
std::string_view FolderNameAtLevelView(std::string_view path, int32_t level);
std::string GetPathFromLevel(std::string_view path, int32_t level);
// Folders below the root that hold the item: "/a/b/c.txt" has depth 2.
int32_t PathDepth(std::string_view path);

// The folder of the running executable, with a trailing "/".
std::string GetProgramFolder();
std::string GetProgramFolder2();
bool IsProgramInZipFolder();
// The folder, upper-cased and with a trailing "/", ends with ".ZIP/".
bool IsZipFolderPath(std::string_view folder);
// True when a command-line parameter (not the program path) equals the text.
bool HasParam(std::string_view text);

std::string IllegalFileNameCharsText(std::string_view separator);
bool IsValidFileName(std::string_view name);
// The path itself is looked up (no wildcard expansion); symbolic links are followed.
bool FolderExists(std::string_view path);

} // namespace ombrix
