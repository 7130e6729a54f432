// Start-up of the program object and the relays of the settings object's
// and the info dialog's events.
#include "app/OBLInfoDialogObj.h"
#include "app/ProgObj.h"
#include "options/SettingsContainer.h"
#include "texts/SprResGlobal.h"

#include <QWidget>

#include <algorithm>

namespace ombrix {

bool TOBTProgObj::Start() {
  const auto hasParam = [this](const char *text) {
    return std::find(Parameters.begin(), Parameters.end(), text) != Parameters.end();
  };
  BatchMode = EnableBatchProcessor && (hasParam("-cl") || hasParam("-batch"));
  SO->BatchMode = BatchMode;
  SO->BatchLoadStartSettingsInBatchMode = BatchLoadStartSettingsInBatchMode;

  SO->Language = language_;
  SO->Languages = languages_;
  SO->TabCodePage = settingsTabCodePage_;
  SO->TabLanguage = settingsTabLanguage_;
  SO->TabSaveSettings = settingsTabSaveSettings_;
  SO->TabAutoStart = SettingsTabAutoStart;
  SO->TabContextMenu = SettingsTabContextMenu;
  SO->TabFileAssociations = SettingsTabFileAssociations;
  SO->TabProgramShortCut = SettingsTabProgramShortCut;
  SO->ProgName = progName_;
  SO->ProgURLRef = GetLinkRef("e");
  SO->SetProgFileExtSettings(progFileExtSettings_);
  SO->CodePage = CodePage;
  SO->CodePageWriteBOM = CodePageWriteBOM;
  SO->EnableParameterTray = enableParameterTray_;
  SO->EnableBatchProcessor = EnableBatchProcessor;
  SO->FileExtensionSettings = fileExtensionSettings_;
  SO->FileExtensions = fileExtensions_;
  SO->ColorLinks = ColorLinks;
  SO->SaveNoDefaultValues = settingsSaveNoDefaultValues_;
  SO->LoadDefaultValueIfNoKey = settingsLoadDefaultValueIfNoKey_;
  SO->SetSaveToAppDir(settingsSaveToAppDir_);
  SO->SetSaveWindowSize(settingsSaveWindowSize_);
  SO->CommandLineParams = Parameters;

  // Without a start file the options panels show their declared defaults.
  for (const TSORegisteredControlRec &rec : SO->RegisteredControls())
    if (auto *container = dynamic_cast<TSettingsContainer *>(rec.Control);
        container && rec.TypeCode == soSettingsContainer)
      container->ResetToDefaults();
  SO->LoadStartSettings();
  SO->RefreshSettingsContainers();

  Info->SetLanguage(language_);
  Info->ProgCompilationYear = ProgCompilationYear();
  Info->ProgYear = ProgYear;
  Info->ProgID = ProgID;
  Info->ProgURLRef = GetLinkRef("h");
  Info->ProgVersion = ProgVersion();
  Info->ProgVersionAsYYMMDD = ProgVersionAsYYMMDD();
  Info->SetInfoThanks(infoThanks_);
  Info->ColorLinks = ColorLinks;

  if (!Parameters.empty()) ProcessCommandLine(Parameters, BatchMode);
  if (BatchMode) return false;
  BuildMainMenu();
  BuildProfilesMenu();
  if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || enableParameterTray_ || TrayIconAlwaysVisible)
    CreateTrayIcon();
  if (EnableAutoMaximizeIfProgIsTooBigForScreen) MaximizeIfTooBigForScreen();
  ApplyLanguage(language_);
  return true;
}

void TOBTProgObj::ApplyLanguage(int32_t languageId) {
  language_ = languageId;
  SO->SetContainersURLAppendix(GetLinkRef("w"), PublisherDomain());
  if (SO->Language != languageId || TextTable.IsEmpty()) LoadLanguage(languageId);
  SO->Language = languageId;
  SO->ApplyLanguageToRegisteredControls(languageId);
  SO->ProgURLRef = GetLinkRef("e");
  Info->SetLanguage(languageId);
  Info->ProgURLRef = GetLinkRef("h");
  if (!ownerForm_) {
    ApplyLanguageToMenuItems();
    return;
  }
  ownerForm_->setLayoutDirection(IsRightToLeftLanguage(languageId) ? Qt::RightToLeft : Qt::LeftToRight);
  ApplyLanguageToMenuItems();
}

void TOBTProgObj::ChangeLanguage(int32_t languageId) {
  ApplyLanguage(languageId);
  if (OnLanguageChange) OnLanguageChange(languageId);
}

// --- Relays ------------------------------------------------------------------------------------------

void TOBTProgObj::SettingsLanguageChange(int32_t language) {
  language_ = language;
  ApplyLanguage(language);
  if (OnLanguageChange) OnLanguageChange(language);
}

void TOBTProgObj::SettingsCodePageChange(int32_t codePage, bool writeBOM) {
  CodePage = codePage;
  CodePageWriteBOM = writeBOM;
  if (OnCodePageChange) OnCodePageChange(codePage, writeBOM);
}

void TOBTProgObj::SettingsSaveSettingsChange() {
  settingsSaveToAppDir_ = SO->SaveToAppDir();
  settingsSaveWindowSize_ = SO->SaveWindowSize();
  settingsAutoSaveOnExit_ = SO->AutoSaveOnExit();
}

void TOBTProgObj::SettingsProfilesChange() { BuildProfilesMenu(); }

void TOBTProgObj::SettingsCustomControlChange(int32_t id, const std::string &value, int32_t valueInt) {
  if (OnSettingsCustomInputChange) OnSettingsCustomInputChange(id, value, valueInt);
}

void TOBTProgObj::SettingsButtonClick(int32_t id) {
  if (OnSettingsButtonClick) OnSettingsButtonClick(id);
}

void TOBTProgObj::SettingsLoad(TConfigSaver &settings) {
  if (settingsSaveWindowSize_) LoadWindowSize(settings);
  if (OnSettingsLoad) OnSettingsLoad(settings);
}

void TOBTProgObj::SettingsSave(TConfigSaver &settings) {
  if (settingsSaveWindowSize_) SaveWindowSize(settings);
  if (OnSettingsSave) OnSettingsSave(settings);
}

void TOBTProgObj::SettingsReset(QObject *sender) {
  if (OnSettingsReset) OnSettingsReset(sender);
}

void TOBTProgObj::FetchHeaderImage(int32_t language, QImage &headerImage) {
  if (language == 1 && !imgHeaderDE_.isNull())
    headerImage = imgHeaderDE_.copy();
  else if (!imgHeaderEN_.isNull())
    headerImage = imgHeaderEN_.copy();
}

} // namespace ombrix
