/*
 * Puts the program into a freedesktop desktop: autostart entries, desktop shortcuts, file
 * associations and hicolor icons, all written as plain files through the text helpers of
 * OBLDesktopEntry. Entries are built as text with EntryLine over values that are already escaped,
 * and each is written through WriteUTF8File, which creates the folders first. A file association
 * goes through four steps in order: find or register the extension's MIME type, rewrite our own
 * desktop entry, put our desktop id first in mimeapps.list, and finally check the default that the
 * mime-apps rules now resolve. The only shared state is adminOverride, which decides what
 * IsRunningAsAdmin answers.
 */
#include "platform/OBLSystemIntegration.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLCodePages.h"
#include "base/OBLConfig.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "platform/OBLDesktopEntry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

// Warnings from deletes and tool runs go to this category.
Q_LOGGING_CATEGORY(lcSystemIntegration, "ombrix.platform.sysint")

namespace ombrix {

namespace {

// Every entry written or read here uses this group name.
constexpr std::string_view kEntryGroup = "Desktop Entry";
// The result of every failure path of GetFileAssociationProgram; a path cannot hold a NUL, so it
// never clashes with a real program path.
const std::string kNul(1, '\0');
// -1 means ask the effective user id; 0 and 1 are forced answers set by OverrideRunningAsAdmin.
int32_t adminOverride = -1;

// A name used as a single path component before ".desktop" or ".png" is appended: empty names,
// slashes, NULs, "." and ".." are refused.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         name != "." && name != "..";
}

// lstat does not follow links, so a symlink (even a dangling one) counts as a file; anything that
// is not a directory counts.
bool IsFile(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Errors of create_directories are ignored; success is judged by is_directory, so a folder that
// already exists counts.
bool EnsureFolder(const std::string &folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

// Parent folders are made first, so a write into a fresh autostart or applications folder works.
bool WriteUTF8File(const std::string &path, const std::string &text) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!EnsureFolder(folder)) return false;
  return WriteTextFile(text, path, cpUTF8, false, false);
}

// Deletes a file; true when nothing is at the path afterwards.
bool RemoveFile(const std::string &path) {
  // A missing file is no failure; other errors are logged, but the result still comes from the
  // later IsFile check.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    qCWarning(lcSystemIntegration) << "cannot delete" << QString::fromStdString(path) << ":" << strerror(errno);
  return !IsFile(path);
}

// Nothing is escaped here; callers pass values already in stored form.
std::string EntryLine(std::string_view key, std::string_view storedValue) {
  return std::string(key) + "=" + std::string(storedValue) + "\n";
}

// The Exec arguments of a desktop entry, empty when it has none or is hidden.
TStrArray EntryExecArgs(const TKeyFile &entry) {
  TStrArray args;
  std::string raw;
  // Hidden is checked first, so a hidden entry gives no arguments even when it has an Exec; a
  // failed split leaves args empty.
  if (entry.GetBool(kEntryGroup, "Hidden", false) || !entry.TryGetRaw(kEntryGroup, "Exec", raw)) return args;
  DesktopExecSplit(raw, args);
  return args;
}

// An empty path means the folder is unknown or the name is not plain; callers treat it as failure.
std::string AutostartEntryPath(std::string_view name, bool allUsers) {
  const std::string folder = GetAutostartFolder(allUsers);
  if (folder.empty() || !IsPlainName(name)) return {};
  return folder + "/" + std::string(name) + ".desktop";
}

// Runs one of the database tools on a folder; false when it is missing or fails.
bool RunTool(const char *tool, const std::string &folder) {
  // The tool is looked up on PATH; when it is absent the call returns false without a warning.
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments({QString::fromStdString(folder)});
  // Standard output is discarded; standard error is kept for the failure warning.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start();
  // Waits up to 60 s; on a timeout the process is killed and given one more second to be reaped.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(1000);
    qCWarning(lcSystemIntegration) << tool << "did not finish";
    return false;
  }
  // Only a normal exit with code 0 counts; a crash is a failure.
  const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  if (!ok)
    qCWarning(lcSystemIntegration) << tool << "failed:" << process.readAllStandardError().trimmed();
  return ok;
}

// Lower case with one leading dot: "TXT" -> ".txt", ".Md" -> ".md"; empty stays empty.
std::string NormalisedExtension(std::string_view extension) {
  std::string ext = UTF8LowerCase(extension);
  if (ext.empty()) return ext;
  if (ext.front() != '.') ext.insert(ext.begin(), '.');
  return ext;
}

// An extension that can stand in a glob and a file name as it is.
bool IsUsableExtension(const std::string &ext) {
  // At least one character must follow the dot, and control characters, "/", backslash and the
  // glob characters * ? [ ] are refused, because the extension goes into a "*<ext>" glob.
  if (ext.size() < 2) return false;
  return std::none_of(ext.begin() + 1, ext.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '*' || c == '?' || c == '[' || c == ']' ||
           c == '\\';
  });
}

// Drops the dot, keeps a-z and 0-9, and writes every other byte as "_" plus two hex digits:
// ".tar-gz" -> "tar_2dgz". A "_" itself becomes "_5f", so different extensions never give the same
// suffix.
std::string OwnTypeSuffix(const std::string &ext) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 1; i < ext.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ext[i]);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += char(c);
    } else {
      out += '_';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string OwnMimeType(const std::string &ext) { return std::string(kOwnMimeTypePrefix) + OwnTypeSuffix(ext); }

// A package file under $XDG_DATA_HOME/mime/packages, the folder that update-mime-database reads;
// empty when the data home is unusable.
std::string OwnMimePackagePath(const std::string &ext) {
  const std::string home = XDGDataHome();
  if (home.empty()) return {};
  return home + "/mime/packages/" + std::string(kOwnMimePackagePrefix) + OwnTypeSuffix(ext) + ".xml";
}

// Drops control characters other than tab, replaces invalid UTF-8, then escapes & < > " so the
// text can stand in an element or an attribute.
std::string XmlText(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') clean += c;
  return QString::fromStdString(UTF8OrReplaced(clean)).toHtmlEscaped().toStdString();
}

// One type with an optional comment and a single "*<ext>" glob of default weight.
std::string OwnMimePackage(const std::string &mimeType, const std::string &ext, std::string_view typeName) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  xml += "  <mime-type type=\"" + XmlText(mimeType) + "\">\n";
  if (!typeName.empty()) xml += "    <comment>" + XmlText(typeName) + "</comment>\n";
  xml += "    <glob pattern=\"*" + XmlText(ext) + "\"/>\n";
  xml += "  </mime-type>\n</mime-info>\n";
  return xml;
}

std::string AssociationEntryPath() {
  const std::string home = XDGDataHome();
  if (home.empty()) return {};
  return home + "/applications/" + std::string(kAssociationDesktopId);
}

// XDGConfigHome failing means there is no usable config folder, and so no list to edit.
std::string MimeAppsListPath() {
  std::string configHome;
  if (!XDGConfigHome(configHome)) return {};
  return configHome + "/mimeapps.list";
}

// The Qt application name is preferred; otherwise the file name of the program path.
std::string ApplicationName(std::string_view programPath) {
  QString name = QCoreApplication::applicationName();
  if (name.isEmpty()) name = QFileInfo(QString::fromStdString(std::string(programPath))).fileName();
  return name.toStdString();
}

// Writes a key file back from its groups; values keep their escapes.
std::string KeyFileText(const TKeyFile &file) {
  std::string out;
  for (const auto &group : file.Groups) {
    // Groups are separated by a blank line; comments and lines before the first group were not
    // kept by TKeyFile and are not written back.
    if (!out.empty()) out += "\n";
    out += "[" + group.Name + "]\n";
    for (const auto &[key, value] : group.Entries) out += EntryLine(key, value);
  }
  return out;
}

bool EditMimeAppsList(const std::string &mimeType, bool setDefault) {
  const std::string path = MimeAppsListPath();
  if (path.empty()) return false;
  std::string text;
  // A missing list is edited as empty text, so SetDefault creates it; a list that exists but
  // cannot be read fails without writing.
  if (IsFile(path) && !ReadSmallFile(path, text, TKeyFile::kMaxKeyFileSize)) return false;
  const std::string edited = setDefault ? MimeAppsSetDefault(text, mimeType, kAssociationDesktopId)
                                        : MimeAppsRemoveDefault(text, mimeType, kAssociationDesktopId);
  // Unchanged text is not written, so removing from a list that does not exist succeeds without
  // creating a file.
  if (edited == text) return true;
  return WriteUTF8File(path, edited);
}

// Our desktop entry with the type added: Exec is written again from the
// current program path, the types claimed before are kept.
bool AddTypeToOwnEntry(const std::string &mimeType, std::string_view programPath, std::string_view argument,
                       std::string_view iconPath) {
  const std::string path = AssociationEntryPath();
  if (path.empty()) return false;
  TKeyFile old;
  // The load result is ignored: a missing entry just starts with no claimed types.
  old.LoadFromFile(path);
  TStrArray types = old.GetList(kEntryGroup, "MimeType");
  if (std::find(types.begin(), types.end(), mimeType) == types.end()) types.push_back(mimeType);
  std::string typeList;
  for (const auto &t : types) typeList += t + ";"; // type names hold no ";" or escapes

  // "%1" stands for the opened file and becomes the "%f" field code; any other non-empty argument
  // is added as a fixed argument, so "-open" gives the Exec value "prog -open".
  const std::string fieldCode = argument == "%1" ? "%f" : "";
  TStrArray args{std::string(programPath)};
  if (!argument.empty() && argument != "%1") args.emplace_back(argument);
  // The whole entry is written anew; keys of the old entry other than MimeType are not carried
  // over.
  std::string text = "[Desktop Entry]\n";
  text += EntryLine("Type", "Application");
  text += EntryLine("Name", DesktopEscapeString(ApplicationName(programPath)));
  text += EntryLine("Exec", DesktopExecValue(args, fieldCode));
  if (!iconPath.empty()) text += EntryLine("Icon", DesktopEscapeString(iconPath));
  text += EntryLine("MimeType", typeList);
  return WriteUTF8File(path, text);
}

// Our entry without the types; deleted when it claims no type any more.
bool RemoveTypesFromOwnEntry(const TStrArray &mimeTypes) {
  const std::string path = AssociationEntryPath();
  if (path.empty()) return false;
  TKeyFile entry;
  // A load failure counts as success only when nothing is at the path.
  if (!entry.LoadFromFile(path)) return !IsFile(path);
  TStrArray types = entry.GetList(kEntryGroup, "MimeType");
  const size_t before = types.size();
  for (const auto &t : mimeTypes) types.erase(std::remove(types.begin(), types.end(), t), types.end());
  // When none of the types was claimed, nothing is written.
  if (types.size() == before) return true;
  if (types.empty()) return RemoveFile(path);
  std::string typeList;
  for (const auto &t : types) typeList += t + ";"; // type names hold no ";" or escapes
  // Only MimeType in the first Desktop Entry group is replaced; every other key keeps its raw
  // stored value.
  for (auto &group : entry.Groups) {
    if (group.Name != kEntryGroup) continue;
    for (auto &[key, value] : group.Entries)
      if (key == "MimeType") value = typeList;
    break;
  }
  return WriteUTF8File(path, KeyFileText(entry));
}

} // namespace

std::string GetAutostartFolder(bool allUsers) {
  if (allUsers) {
    const TStrArray dirs = XDGConfigDirs();
    // The system-wide folder is the first entry of XDGConfigDirs only.
    return dirs.empty() ? std::string() : dirs.front() + "/autostart";
  }
  std::string configHome;
  if (!XDGConfigHome(configHome)) return {};
  return configHome + "/autostart";
}

bool SetAutostartValue(std::string_view name, std::string_view programPath, std::string_view parameters,
                       bool allUsers, bool remove, std::string_view iconPath) {
  if (name.empty() || programPath.empty()) return false;
  const std::string path = AutostartEntryPath(name, allUsers);
  if (path.empty()) return false;
  if (remove) {
    std::string found;
    // Only an entry whose Exec starts with this program is deleted; another program's entry of the
    // same name is left alone and true is returned.
    if (!GetAutostartValue(name, programPath, allUsers, found)) return true;
    return RemoveFile(path);
  }
  // Writing for all users needs admin rights; removal does not check them.
  if (allUsers && !IsRunningAsAdmin()) return false;
  TStrArray args{std::string(programPath)};
  for (auto &p : SplitExecParams(parameters)) args.push_back(std::move(p));
  const std::string exec = DesktopExecValue(args, "");
  std::string text = "[Desktop Entry]\n";
  text += EntryLine("Type", "Application");
  text += EntryLine("Name", DesktopEscapeString(name));
  text += EntryLine("Exec", exec);
  if (!iconPath.empty()) text += EntryLine("Icon", DesktopEscapeString(iconPath));
  if (!WriteUTF8File(path, text)) return false;
  TKeyFile back;
  std::string raw;
  // The entry is read back and its raw Exec compared with what was written, to confirm that it
  // round-trips.
  return back.LoadFromFile(path) && back.TryGetRaw(kEntryGroup, "Exec", raw) && raw == exec;
}

bool GetAutostartValue(std::string_view name, std::string_view programPath, bool allUsers,
                       std::string &parameters) {
  // Cleared first, so it stays empty on every false return.
  parameters.clear();
  if (name.empty() || programPath.empty()) return false;
  const std::string path = AutostartEntryPath(name, allUsers);
  TKeyFile entry;
  if (path.empty() || !entry.LoadFromFile(path)) return false;
  const TStrArray args = EntryExecArgs(entry);
  // The entry counts only when its first Exec argument equals programPath exactly.
  if (args.empty() || args.front() != programPath) return false;
  parameters = JoinExecParams(args, 1);
  return true;
}

std::string GetShortcutPath(std::string_view name, int32_t kind, std::string_view customFolder) {
  if (!IsPlainName(name)) return {};
  std::string folder;
  switch (kind) {
  case skUserDesktop: folder = GetSpecialFolderPath(sfDesktop); break;
  case skUserStartup: folder = GetAutostartFolder(false); break;
  case skCommonStartup: folder = GetAutostartFolder(true); break;
  case skCustomFolder:
    folder = std::string(customFolder);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    break;
  // An unknown kind leaves the folder empty, and so the path too.
  default: break;
  }
  if (folder.empty()) return {};
  return folder + "/" + std::string(name) + ".desktop";
}

bool CreateShortcut(std::string_view target, std::string_view arguments, std::string_view name, int32_t kind,
                    std::string_view customFolder, std::string_view description, std::string_view iconPath) {
  const std::string targetPath(target);
  struct stat st {};
  // stat follows links; the target must exist, and st is used below to tell folders from programs.
  if (targetPath.empty() || ::stat(targetPath.c_str(), &st) != 0) return false;
  const std::string path = GetShortcutPath(name, kind, customFolder);
  if (path.empty()) return false;
  if (kind == skCommonStartup && !IsRunningAsAdmin()) return false;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The autostart folders belong to us to create; the others must exist.
  if (kind != skUserStartup && kind != skCommonStartup && !FolderExists(folder)) return false;

  std::string text = "[Desktop Entry]\n";
  // A folder target becomes a Link entry with a percent-encoded file URL; anything else becomes an
  // Application whose Path is the target's parent folder.
  if (S_ISDIR(st.st_mode)) {
    text += EntryLine("Type", "Link");
    text += EntryLine("Name", DesktopEscapeString(name));
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(targetPath));
    text += EntryLine("URL", DesktopEscapeString(url.toEncoded().toStdString()));
  } else {
    TStrArray args{targetPath};
    for (auto &p : SplitExecParams(arguments)) args.push_back(std::move(p));
    text += EntryLine("Type", "Application");
    text += EntryLine("Name", DesktopEscapeString(name));
    text += EntryLine("Exec", DesktopExecValue(args, ""));
    const std::string workFolder = std::filesystem::path(targetPath).parent_path().string();
    if (!workFolder.empty()) text += EntryLine("Path", DesktopEscapeString(workFolder));
  }
  if (!description.empty()) text += EntryLine("Comment", DesktopEscapeString(description));
  if (!iconPath.empty()) text += EntryLine("Icon", DesktopEscapeString(iconPath));
  return WriteUTF8File(path, text);
}

bool ShortcutExists(std::string_view name, int32_t kind, std::string_view customFolder) {
  const std::string path = GetShortcutPath(name, kind, customFolder);
  // A symlink at the path counts as an existing shortcut.
  return !path.empty() && IsFile(path);
}

bool DeleteShortcut(std::string_view name, int32_t kind, std::string_view customFolder) {
  const std::string path = GetShortcutPath(name, kind, customFolder);
  // A name that gives no path has nothing to delete, so this counts as success.
  if (path.empty()) return true;
  return RemoveFile(path);
}

bool SetFileAssociation(std::string_view extension, std::string_view typeName, std::string_view programPath,
                        std::string_view argument, std::string_view iconPath, bool notify) {
  const std::string ext = NormalisedExtension(extension);
  if (!IsUsableExtension(ext) || programPath.empty()) return false;
  std::string mimeType = MimeTypeForExtension(ext);
  if (mimeType.empty()) {
    // No type knows the extension: register one of our own.
    mimeType = OwnMimeType(ext);
    const std::string package = OwnMimePackagePath(ext);
    if (package.empty() || !WriteUTF8File(package, OwnMimePackage(mimeType, ext, typeName))) return false;
    const std::string mimeFolder = XDGDataHome() + "/mime";
    // After the database update, the extension must resolve to our type; a glob of higher weight
    // elsewhere makes this fail.
    if (!RunTool("update-mime-database", mimeFolder) || MimeTypeForExtension(ext) != mimeType) {
      qCWarning(lcSystemIntegration) << "the type of" << QString::fromStdString(ext) << "did not register";
      return false;
    }
  }
  if (!AddTypeToOwnEntry(mimeType, programPath, argument, iconPath)) return false;
  if (!EditMimeAppsList(mimeType, true)) return false;
  if (notify) RunTool("update-desktop-database", XDGDataHome() + "/applications");
  // True only when the mime-apps rules now resolve to our id, even though every file was already
  // written.
  return DefaultDesktopIdForMimeType(mimeType) == kAssociationDesktopId;
}

bool DeleteFileAssociation(std::string_view extension, bool notify) {
  const std::string ext = NormalisedExtension(extension);
  if (!IsUsableExtension(ext)) return false;
  TStrArray types;
  const std::string found = MimeTypeForExtension(ext);
  // Up to two types are undone: the one the extension resolves to now, and our own type when our
  // package exists and is not already that one.
  if (!found.empty()) types.push_back(found);
  const std::string package = OwnMimePackagePath(ext);
  const bool ownPackage = !package.empty() && IsFile(package);
  if (ownPackage && found != OwnMimeType(ext)) types.push_back(OwnMimeType(ext));
  if (types.empty()) return false;

  bool ok = true;
  // "ok = X && ok" runs every step even after an earlier one failed.
  for (const auto &t : types) ok = EditMimeAppsList(t, false) && ok;
  ok = RemoveTypesFromOwnEntry(types) && ok;
  // The package is deleted and the database rebuilt only when the package is ours.
  if (ownPackage) {
    ok = RemoveFile(package) && ok;
    ok = RunTool("update-mime-database", XDGDataHome() + "/mime") && ok;
  }
  if (notify) RunTool("update-desktop-database", XDGDataHome() + "/applications");
  return ok;
}

std::string GetFileAssociationProgram(std::string_view extension) {
  const std::string ext = NormalisedExtension(extension);
  if (ext.empty()) return kNul;
  const std::string id = DefaultDesktopIdForMimeType(MimeTypeForExtension(ext));
  const std::string path = id.empty() ? std::string() : FindDesktopFile(id);
  TKeyFile entry;
  if (path.empty() || !entry.LoadFromFile(path)) return kNul;
  const TStrArray args = EntryExecArgs(entry);
  if (args.empty() || args.front().empty()) return kNul;
  // Only the program is returned; the entry's other arguments are dropped.
  return args.front();
}

std::string InstallIconFiles(std::string_view name, const std::vector<std::pair<int32_t, std::string>> &pngs) {
  const std::string home = XDGDataHome();
  if (!IsPlainName(name) || pngs.empty() || home.empty()) return {};
  std::string largestPath;
  int32_t largest = 0;
  for (const auto &[size, data] : pngs) {
    // A size that is not positive or a failing write returns empty, leaving the sizes written
    // before it in place.
    if (size <= 0) return {};
    const std::string folder =
        home + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    if (!EnsureFolder(folder)) return {};
    const std::string path = folder + "/" + std::string(name) + ".png";
    TFileWriteFailure failure;
    if (!ReplaceFileContent(path, FillWith(data), &failure)) {
      qCWarning(lcSystemIntegration) << QString::fromStdString(failure.Text());
      return {};
    }
    // The strict ">" keeps the first of equal sizes as the returned path.
    if (size > largest) {
      largest = size;
      largestPath = path;
    }
  }
  return largestPath;
}

bool IsRunningAsAdmin() {
  // A forced answer wins; otherwise effective user id 0 means admin.
  if (adminOverride >= 0) return adminOverride == 1;
  return ::geteuid() == 0;
}

void RestartAsAdmin(std::string_view) {}

bool AskRestartAsAdmin(std::string_view) { return true; }

// Any negative state restores the user id check; any non-zero state forces true, and zero forces
// false.
void OverrideRunningAsAdmin(int32_t state) { adminOverride = state < 0 ? -1 : (state ? 1 : 0); }

} // namespace ombrix
