#pragma once
// Registering the program with the desktop: autostart entries, launchers and
// file associations, as freedesktop.org files in the XDG folders.
//
// - Autostart: "<name>.desktop" in $XDG_CONFIG_HOME/autostart (one user) or in
//   the first $XDG_CONFIG_DIRS folder + "/autostart" (all users, root only).
// - Shortcuts: launchers "<name>.desktop" in the folder of a kind (below).
// - File associations: the extension's MIME type (shared-mime-info; a type of
//   our own in $XDG_DATA_HOME/mime/packages when none exists), our desktop
//   entry $XDG_DATA_HOME/applications/ombrix.desktop listing the types, and
//   the user's default in $XDG_CONFIG_HOME/mimeapps.list.
// Removing takes away only what is ours; another program's entries stay.
// Exec lines follow the Desktop Entry quoting, so any program path survives.
// Main thread only; nothing is kept between calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrix {

// Shortcut folder kinds.
constexpr int32_t skUserDesktop = 0;
constexpr int32_t skUserStartup = 1;
constexpr int32_t skCommonDesktop = 2; // no Linux form
constexpr int32_t skCommonStartup = 3;
constexpr int32_t skSendTo = 4; // no Linux form
constexpr int32_t skCustomFolder = 5;

// The desktop id that file associations point to.
constexpr std::string_view kAssociationDesktopId = "ombrix.desktop";
// Our own MIME types are kOwnMimeTypePrefix + the extension (without dot;
// bytes other than a-z and 0-9 as "_" + two hex digits), described by the
// package file kOwnMimePackagePrefix + the same + ".xml".
constexpr std::string_view kOwnMimeTypePrefix = "application/x-ombrix-";
constexpr std::string_view kOwnMimePackagePrefix = "ombrix-";

// The autostart folder without a trailing "/"; empty when the XDG folders
// cannot be found.
std::string GetAutostartFolder(bool allUsers);

// Writes (or with remove deletes) the autostart entry "<name>.desktop" that
// runs the program with the parameters (split at blanks, double quotes
// group). False for an empty name or path, a name holding "/", an all-users
// write without root, or a write whose entry does not read back the same.
// Removing deletes the entry only when it runs this program; a missing entry,
// or one of another program, counts as removed (true).
// The icon path, when given, becomes the entry's icon.
bool SetAutostartValue(std::string_view name, std::string_view programPath, std::string_view parameters,
                       bool allUsers, bool remove, std::string_view iconPath = {});
// True when the entry exists, is not hidden and its Exec runs exactly this
// program path; parameters are then its further arguments joined by blanks.
bool GetAutostartValue(std::string_view name, std::string_view programPath, bool allUsers,
                       std::string &parameters);

// "<folder>/<name>.desktop" for the kinds 0 (the desktop folder), 1 (the
// user's autostart folder), 3 (the all-users one) and 5 (the given folder,
// joined by exactly one "/"). Empty for the kinds 2, 4 and any other, for a
// folder that cannot be found, an empty or root custom folder, and an empty
// name or one holding "/".
std::string GetShortcutPath(std::string_view name, int32_t kind, std::string_view customFolder);
// A launcher of the target (a program with its arguments, or a folder as a
// link), starting in the target's folder, with the description as comment.
// False when the target does not exist, the path is empty, the kind is the
// all-users one without root, or the write fails.
// The icon path, when given, becomes the launcher's icon.
bool CreateShortcut(std::string_view target, std::string_view arguments, std::string_view name, int32_t kind,
                    std::string_view customFolder, std::string_view description, std::string_view iconPath = {});
bool ShortcutExists(std::string_view name, int32_t kind, std::string_view customFolder);
// True when no file is at the path afterwards (also with an empty path).
bool DeleteShortcut(std::string_view name, int32_t kind, std::string_view customFolder);

// Associates the extension (any case, dot optional) with the program; the
// argument "%1" stands for the file ("%f" in Exec), another one is passed
// as it is. The type name describes a type of our own; the icon path, when
// given, becomes the entry's icon. With notify, update-desktop-database runs
// when installed. True when the user's default for the type is our entry
// afterwards.
bool SetFileAssociation(std::string_view extension, std::string_view typeName, std::string_view programPath,
                        std::string_view argument, std::string_view iconPath, bool notify);
// Removes our default line, our entry's claim on the type and our own type of
// the extension. False for an empty or unknown extension or a failed write.
bool DeleteFileAssociation(std::string_view extension, bool notify);
// The first Exec argument of the default application for the extension's
// type, or the one-character text of code 0 when there is none.
std::string GetFileAssociationProgram(std::string_view extension);

// Installs an application icon into the user's icon theme:
// $XDG_DATA_HOME/icons/hicolor/<n>x<n>/apps/<name>.png for each (n, PNG data)
// pair, each file replaced only by a complete new one. Returns the path of
// the largest, which desktop entries name as their icon; empty when the name
// is not a plain file name, a size is not positive, nothing is given or a
// write fails.
std::string InstallIconFiles(std::string_view name, const std::vector<std::pair<int32_t, std::string>> &pngs);

// The effective user is root.
bool IsRunningAsAdmin();
// There is no elevation: per-user files need no rights, and what needs root
// fails and is reported by the caller. Starts and ends nothing.
void RestartAsAdmin(std::string_view parameters);
// Always true without asking.
bool AskRestartAsAdmin(std::string_view parameters);

// Tests stand in for the effective user: 0 not root, 1 root, -1 asks the system.
void OverrideRunningAsAdmin(int32_t state);

} // namespace ombrix
