// Start-up of the program object: the start sequence, the take-over of the
// owner window's close and show events, the splash and the single-instance
// step; and the relays of the settings object's and the info dialog's events.
#include "app/OBLInfoDialogObj.h"
#include "app/OBTInstanceManager.h"
#include "app/OBTSplash.h"
#include "app/ProgObj.h"
#include "base/OBLBasicPaths.h"
#include "controls/OBLDialogs.h"
#include "options/SettingsContainer.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace ombrix {

// An empty programFolder_ falls back to GetProgramFolder.
std::string TOBTProgObj::ProgramFolder() const { return programFolder_.empty() ? GetProgramFolder() : programFolder_; }

void TOBTProgObj::SetProgramFolder(const std::string &folder) {
  // The settings object is told too, so both use the same folder.
  programFolder_ = folder;
  SO->SetProgramFolder(folder);
}

void TOBTProgObj::RequestTerminate() {
  // The flag is set at once, so code that checks TerminateRequested sees it even before the queued
  // quit runs.
  TerminateRequested = true;
  // Queued: a quit asked for before the event loop runs would be lost.
  if (QCoreApplication *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Returns false when the program should end (another instance runs, or batch mode has finished)
// and true when the window is to be used. OnStartStep hears each numbered step, 1 to 14, before it
// runs.
bool TOBTProgObj::Start() {
  const auto hasParam = [this](const char *text) {
    return std::find(Parameters.begin(), Parameters.end(), text) != Parameters.end();
  };
  const auto step = [this](int32_t n) {
    if (OnStartStep) OnStartStep(n);
  };

  step(1);
  // -cl or -batch count only when the batch processor is enabled.
  BatchMode = EnableBatchProcessor && (hasParam("-cl") || hasParam("-batch"));
  SO->BatchMode = BatchMode;
  SO->BatchLoadStartSettingsInBatchMode = BatchLoadStartSettingsInBatchMode;

  step(2);
  // Routes the owner form's close and show events through eventFilter to OwnerFormEvent.
  if (ownerForm_) ownerForm_->installEventFilter(this);

  step(3);
  if (!AllowMultipleInstances) {
    // The wait callback sleeps the given number of milliseconds. The manager is kept even when
    // another instance answered.
    TSingleInstanceStep single = RunSingleInstanceStep(ProgID, ownerForm_, Parameters, InstanceFolder,
                                                       [](int32_t ms) { QThread::msleep(ulong(ms)); });
    instanceManager_ = std::move(single.Manager);
    if (single.OtherInstance) {
      InstanceWillBeClosed = true;
      DoNotShowMainWindow = true;
      RequestTerminate();
      return false;
    }
    // Only the instance that stays running handles later instances' notifications and parameters.
    instanceManager_->OnNewInstanceNotification = [this] { NewInstanceNotification(); };
    instanceManager_->OnNewInstanceParams = [this](const TStrArray &p, bool batch) { NewInstanceParams(p, batch); };
  }

  step(4);
  DetectLanguage();

  step(5);
  SetTitle();

  step(6);
  if (ShowWarningIfAppIsNotExtracted && IsZipFolderPath(ProgramFolder()))
    ShowOKDialog(TextTable[txWarning], TextTable[txApparentlyTheProgramFileIsStill], TextTable[txOK]);

  step(7);
  // Every hidden start (-hide, -tray or batch mode) also suppresses the splash.
  if ((EnableParameterHide && hasParam("-hide")) || (enableParameterTray_ && hasParam("-tray")) || BatchMode) {
    DoNotShowMainWindow = true;
    SplashScreenAutoShow = false;
  }

  step(8);
  if (SplashScreenAutoShow) ShowSplashScreen();

  step(9);
  // The language is loaded only when it differs from the one the settings object holds.
  if (SO->Language != language_) {
    SO->Language = language_;
    LoadLanguage(language_);
  }
  // Everything from here to step 10 is set on the settings object before LoadStartSettings runs.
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

  step(10);
  // Without a start file the options panels show their declared defaults.
  for (const TSORegisteredControlRec &rec : SO->RegisteredControls())
    if (auto *container = dynamic_cast<TSettingsContainer *>(rec.Control);
        container && rec.TypeCode == soSettingsContainer)
      container->ResetToDefaults();
  // Containers are reset to their defaults first, so anything the start file does not set keeps
  // its default.
  SO->LoadStartSettings();

  step(11);
  SO->RefreshSettingsContainers();

  step(12);
  Info->SetLanguage(language_);
  Info->ProgCompilationYear = ProgCompilationYear();
  Info->ProgYear = ProgYear;
  Info->ProgID = ProgID;
  Info->ProgURLRef = GetLinkRef("h");
  Info->ProgVersion = ProgVersion();
  Info->ProgVersionAsYYMMDD = ProgVersionAsYYMMDD();
  Info->SetInfoThanks(infoThanks_);
  Info->ColorLinks = ColorLinks;

  step(13);
  // Command-line parameters are processed only when there are any, together with the batch flag.
  if (!Parameters.empty()) ProcessCommandLine(Parameters, BatchMode);

  step(14);
  // Batch mode ends here, without menus, tray or window sizing.
  if (BatchMode) {
    RequestTerminate();
    return false;
  }
  // Items are created before ApplyLanguageToMenus, which gives them their captions.
  BuildMainMenu();
  BuildProfilesMenu();
  if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || enableParameterTray_ || TrayIconAlwaysVisible)
    CreateTrayIcon();
  if (EnableAutoMaximizeIfProgIsTooBigForScreen) MaximizeIfTooBigForScreen();
  ApplyLanguageToMenus(language_);
  return true;
}

void TOBTProgObj::ShowSplashScreen() {
  // The German splash needs language 1 and a German image; otherwise the English image is used.
  // With neither image, no splash is shown.
  if (language_ == 1 && !imgSplashScreenDE_.isNull())
    ShowSplash(SplashScreenDuration, "", imgSplashScreenDE_);
  else if (!imgSplashScreenEN_.isNull())
    ShowSplash(SplashScreenDuration, "", imgSplashScreenEN_);
}

// --- Close and show of the owner window ---------------------------------------------------------------

void TOBTProgObj::OwnerFormCloseQuery(QObject *, bool &canClose) {
  // On every close request, also one that only hides the window.
  SO->SaveOnExit();
  // Close-to-tray applies only when a tray icon exists. An exit from the tray menu closes the
  // window. Otherwise the window is hidden to the tray if a tray is available; TrayAvailable, when
  // set, replaces the platform check.
  if (TrayCloseToTrayIcon && trayIcon_ && ownerForm_) {
    if (exitRequested_) {
      canClose = true;
    } else if (TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable()) {
      canClose = false;
      ownerForm_->hide();
      trayIcon_->show();
    }
    // Without a tray to come back from, hiding would strand the program:
    // the window closes.
  }
}

void TOBTProgObj::OwnerFormShow(QObject *) { SO->OwnerFormShow(); }

bool TOBTProgObj::OwnerFormEvent(QEvent *event) {
  // A refused close is ignored and consumed, so the window stays open. Every other case returns
  // false and the event goes on.
  if (event->type() == QEvent::Close) {
    bool canClose = true;
    OwnerFormCloseQuery(ownerForm_, canClose);
    if (!canClose) {
      event->ignore();
      return true;
    }
  } else if (event->type() == QEvent::Show) {
    OwnerFormShow(ownerForm_);
  }
  return false;
}

// --- Another instance ---------------------------------------------------------------------------------

void TOBTProgObj::NewInstanceParams(const TStrArray &params, bool batch) {
  // The batch flag passes through only when the batch processor is enabled.
  if (OnNewInstance) OnNewInstance(params, batch && EnableBatchProcessor);
}

void TOBTProgObj::NewInstanceNotification() {
  if (!ownerForm_ || BatchMode) return;
  // A visible window is just brought to front. A hidden one, for example in the tray, is shown
  // normally, and the icon is hidden unless it is always visible.
  if (ownerForm_->isVisible()) {
    TInstanceManager::BringToFront(ownerForm_);
    ownerForm_->setFocus();
    return;
  }
  ownerForm_->showNormal();
  ownerForm_->activateWindow();
  ownerForm_->setFocus();
  if (trayIcon_ && !TrayIconAlwaysVisible) trayIcon_->hide();
}

// --- Relays ------------------------------------------------------------------------------------------

void TOBTProgObj::SettingsLanguageChange(int32_t language) {
  // language_ is updated first, so the menus are captioned in the new language.
  language_ = language;
  ApplyLanguageToMenus(language);
  if (OnLanguageChange) OnLanguageChange(language);
}

void TOBTProgObj::SettingsCodePageChange(int32_t codePage, bool writeBOM) {
  CodePage = codePage;
  CodePageWriteBOM = writeBOM;
  if (OnCodePageChange) OnCodePageChange(codePage, writeBOM);
}

void TOBTProgObj::SettingsSaveSettingsChange() {
  // Copies the settings object's current choices back into the program object.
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
  // The window size is loaded, and saved below, only when that option is on; the hook runs in
  // either case.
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
  // copy() gives a detached image. headerImage is left untouched when neither image is set.
  if (language == 1 && !imgHeaderDE_.isNull())
    headerImage = imgHeaderDE_.copy();
  else if (!imgHeaderEN_.isNull())
    headerImage = imgHeaderEN_.copy();
}

} // namespace ombrix
