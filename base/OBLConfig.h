#pragma once
// Where settings live: the per-user folder ($XDG_CONFIG_HOME or ~/.config,
// then "Velmora Works/<program name>/") and the program's own folder; small
// key=value files such as lang.cfg; and TConfigSaver, the INI document that
// loads and saves itself in either place.
#include "base/OBLDocINI.h"

#include <functional>
#include <string>
#include <string_view>

namespace ombrix {

constexpr const char *kCompanyFolderName = "Velmora Works";

// $XDG_CONFIG_HOME when absolute, else $HOME/.config, without a trailing "/";
// false when neither gives an absolute folder.
bool XDGConfigHome(std::string &base);

// With a trailing "/"; not created here. Empty when neither $XDG_CONFIG_HOME
// nor $HOME gives an absolute folder.
std::string GetUserConfigFolder(std::string_view programName);

// Small files are written in 7-bit ASCII without signature (other bytes become "?").
bool WriteUserConfigFile(std::string_view programName, std::string_view fileName, std::string_view text);
bool WriteProgramFolderConfigFile(std::string_view fileName, std::string_view text);
std::string ReadUserConfigFile(std::string_view programName, std::string_view fileName);
std::string ReadProgramFolderConfigFile(std::string_view fileName);
// The text after the first "=" of the first line that begins with key + "=".
std::string ReadUserConfigValue(std::string_view programName, std::string_view fileName, std::string_view key);
std::string ReadProgramFolderConfigValue(std::string_view fileName, std::string_view key);
// The same for a file of the given folder (with or without a trailing "/").
std::string ReadFolderConfigValue(std::string_view folder, std::string_view fileName, std::string_view key);
// Asks the second place only when the first gives the empty text.
std::string ReadConfigValue(std::string_view programName, std::string_view fileName, std::string_view key,
                            bool programFolderFirst);

// Deletes the per-user folder with everything in it; true when it is gone or
// was never there. Refuses (false) unless the folder is exactly
// <config>/Velmora Works/<program name>/ with a plain program name, and never
// follows a symbolic link: a link inside is removed as a link, and a link in
// place of either of the two folders is left alone.
bool DeleteUserConfigFolder(std::string_view programName);

class TConfigSaver : public TDocINI {
public:
  TConfigSaver() = default;
  ~TConfigSaver() override = default;

  bool SaveToUserFolder(std::string_view fileName, std::string_view programName) const;
  bool SaveToProgramFolder(std::string_view fileName) const;
  bool LoadFromUserFolder(std::string_view fileName, std::string_view programName);
  bool LoadFromProgramFolder(std::string_view fileName);
  // Tries the second place only when the first load fails.
  bool LoadWithFallback(std::string_view fileName, std::string_view programName, bool programFolderFirst);
};

// The load and save events of the program object and the settings object:
// each receives the saver of that one load or save.
using TSettingsLoadOrSaveNotification = std::function<void(TConfigSaver &saver)>;

} // namespace ombrix
