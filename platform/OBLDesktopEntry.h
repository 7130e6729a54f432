#pragma once
// The freedesktop.org text files that autostart entries, launchers and file
// associations are made of: desktop entries, mimeapps.list, mimeinfo.cache and
// the shared-mime-info glob lists. Reading them, quoting Exec command lines,
// and the XDG base folders they live in. No Qt here: plain text in and out.
#include "base/OBLBasicTypes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrix {

// The XDG base folders without a trailing "/" ($XDG_CONFIG_HOME is base's
// XDGConfigHome). A variable that is unset, empty or not absolute falls back
// to its documented default; relative entries of the lists are dropped. An
// empty result means $HOME is unusable too.
std::string XDGDataHome();
TStrArray XDGConfigDirs();
TStrArray XDGDataDirs();

// Values of type string: "\" -> "\\", LF -> "\n", TAB -> "\t", CR -> "\r",
// and a leading blank -> "\s" (a value's leading blanks are otherwise lost).
std::string DesktopEscapeString(std::string_view value);
// The reverse; an unknown escape keeps its backslash.
std::string DesktopUnescapeString(std::string_view value);

// One argument of an Exec line before the string escape: "%" is doubled (a
// single one would start a field code), and an argument holding a reserved
// character (blank, tab, LF, " ' \ > < ~ | & ; $ * ? # ( ) `) or none at all
// is enclosed in double quotes, with " ` $ \ escaped by a backslash.
std::string DesktopExecQuoteArg(std::string_view arg);
// The Exec value as stored in the file: the quoted arguments joined by
// blanks, an optional field code (such as "%f") appended unquoted, and then
// the string escape over the whole.
std::string DesktopExecValue(const TStrArray &args, std::string_view fieldCode);
// Splits a stored Exec value (string escape undone first) into arguments:
// double quotes group, and inside them a backslash escapes " ` $ \; single
// quotes group literally; outside quotes a backslash escapes the next
// character. "%%" becomes "%"; field codes stay as they are ("%f"). False
// (args empty) for an unbalanced quote or a trailing lone backslash.
bool DesktopExecSplit(std::string_view storedValue, TStrArray &args);

// Splits parameters given as one text (such as "-tray") into arguments: blanks
// separate, double quotes group. JoinExecParams is the reverse: an argument
// holding a blank or a double quote or being empty comes back quoted.
TStrArray SplitExecParams(std::string_view params);
std::string JoinExecParams(const TStrArray &args, size_t first);

// A key file (desktop entry, mimeapps.list, mimeinfo.cache) as groups of raw
// key=value pairs, in file order. Comments and blank lines are skipped; blanks
// around "=" are dropped; values keep their escapes. Lines before the first
// group and lines without "=" are ignored.
struct TKeyFileGroup {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Entries;
};

class TKeyFile {
public:
  // Files larger than kMaxKeyFileSize, missing and non-regular files give
  // false and an empty key file.
  static constexpr size_t kMaxKeyFileSize = 8 * 1024 * 1024;
  bool LoadFromFile(const std::string &path);
  void LoadFromText(std::string_view text);

  bool HasGroup(std::string_view group) const;
  // The raw value of the first such key in the first group of that name.
  bool TryGetRaw(std::string_view group, std::string_view key, std::string &value) const;
  // The value with the string escape undone; the default when missing.
  std::string GetString(std::string_view group, std::string_view key, std::string_view defaultValue) const;
  // "true" only ("1" is accepted too, as older files wrote it).
  bool GetBool(std::string_view group, std::string_view key, bool defaultValue) const;
  // A ";"-separated list: "\;" is a ";" inside an item; empty items dropped.
  TStrArray GetList(std::string_view group, std::string_view key) const;

  std::vector<TKeyFileGroup> Groups;
};

// Reads a whole small text file; false for missing, non-regular or oversized files.
bool ReadSmallFile(const std::string &path, std::string &bytes, size_t maxSize);

// The MIME type that shared-mime-info gives to a file name ending in the
// extension (with its leading dot, lower case): the "*<extension>" globs of
// the globs2 files in $XDG_DATA_HOME/mime and each $XDG_DATA_DIRS/mime. The
// highest weight wins; on equal weight the folder listed first; a type that a
// folder marks "__NOGLOBS__" loses the globs of the folders after it. Empty
// when no folder knows the extension.
std::string MimeTypeForExtension(std::string_view extension);

// mimeapps.list editing on the text, so that every line we do not own stays
// byte for byte. SetDefault puts the desktop id first in the type's line of
// [Default Applications], keeping the ids listed there after it (they are the
// fallback when ours is gone), and adds the group or the line when missing.
// RemoveDefault takes only that id out of the type's line and drops the line
// when nothing else is left in it.
std::string MimeAppsSetDefault(std::string_view text, std::string_view mimeType, std::string_view desktopId);
std::string MimeAppsRemoveDefault(std::string_view text, std::string_view mimeType, std::string_view desktopId);

// The desktop file of an installed desktop id, searched in the applications
// folders of $XDG_DATA_HOME and $XDG_DATA_DIRS in that order ("a-b.desktop"
// may also be "a/b.desktop"). Empty when no folder has it, when the first one
// found is Hidden, or when the id is no plain file name.
std::string FindDesktopFile(std::string_view desktopId);

// The default application's desktop id for a MIME type by the XDG mime-apps
// rules: [Default Applications] of the mimeapps.list files (desktop-specific
// ones first) in $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the applications
// folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, the first installed id;
// otherwise the [Added Associations] in the same order, then each folder's
// mimeinfo.cache, skipping ids of [Removed Associations]. Empty when none.
std::string DefaultDesktopIdForMimeType(std::string_view mimeType);

} // namespace ombrix
