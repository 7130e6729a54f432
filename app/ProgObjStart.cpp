// The start-up sequence of the program object and its take-over of the owner
// window's close and show events; the splash and the single-instance step.
#include "app/OBLInfoDialogObj.h"
#include "app/OBTInstanceManager.h"
#include "app/OBTSplash.h"
#include "app/ProgObj.h"
#include "base/OBLBasicPaths.h"
#include "controls/OBLDialogs.h"
#include "texts/SprResGlobal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>

#include <algorithm>

namespace ombrix {

namespace {
constexpr int32_t tWarning = 3;
constexpr int32_t tOK = 182;
constexpr int32_t tNotExtracted = 814;

bool Contains(const TStrArray &params, const std::string &text) {
  return std::find(params.begin(), params.end(), text) != params.end();
}
} // namespace

TOBTProgObj::~TOBTProgObj() {
  if (owner_) owner_->removeEventFilter(this);
  instanceManager_.reset();
  delete trayMenu_;
}

TStrArray TOBTProgObj::CommandLineParams() const {
  TStrArray params;
  for (const QString &p : Parameters) params.push_back(p.toStdString());
  return params;
}

std::string TOBTProgObj::ProgramFolder() const { return programFolder_.empty() ? GetProgramFolder() : programFolder_; }

void TOBTProgObj::RequestTerminate() {
  TerminateRequested = true;
  // Queued: a quit asked for before the event loop runs would be lost.
  if (QCoreApplication *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TOBTProgObj::Start() {
  const TStrArray params = CommandLineParams();
  const auto step = [this](int32_t n) {
    if (OnStartStep) OnStartStep(n);
  };

  step(1);
  BatchMode = EnableBatchProcessor && (Contains(params, "-cl") || Contains(params, "-batch"));
  SO->BatchMode = BatchMode;
  SO->BatchLoadStartSettingsInBatchMode = BatchLoadStartSettingsInBatchMode;

  step(2);
  if (owner_) owner_->installEventFilter(this);

  step(3);
  if (!AllowMultipleInstances) {
    TSingleInstanceStep single = RunSingleInstanceStep(ProgID, owner_, params, InstanceFolder,
                                                       [](int32_t ms) { QThread::msleep(ulong(ms)); });
    instanceManager_ = std::move(single.Manager);
    if (single.OtherInstance) {
      InstanceWillBeClosed = true;
      DoNotShowMainWindow = true;
      RequestTerminate();
      return false;
    }
    instanceManager_->OnNewInstanceNotification = [this] { NewInstanceNotification(); };
    instanceManager_->OnNewInstanceParams = [this](const TStrArray &p, bool batch) { NewInstanceParams(p, batch); };
  }

  step(4);
  DetectLanguage();

  step(5);
  SetTitle();

  step(6);
  if (ShowWarningIfAppIsNotExtracted && IsZipFolderPath(ProgramFolder()))
    ShowOKDialog(TextTable[tWarning], TextTable[tNotExtracted], TextTable[tOK]);

  step(7);
  if ((EnableParameterHide && Contains(params, "-hide")) || (EnableParameterTray && Contains(params, "-tray")) ||
      BatchMode) {
    DoNotShowMainWindow = true;
    SplashScreenAutoShow = false;
  }

  step(8);
  if (SplashScreenAutoShow) ShowSplashScreen();

  step(9);
  if (SO->Language != language_) {
    SO->Language = language_;
    LoadLanguage(language_);
  }
  SO->Languages = Languages;
  SO->TabCodePage = SettingsTabCodePage;
  SO->TabLanguage = SettingsTabLanguage;
  SO->TabSaveSettings = SettingsTabSaveSettings;
  SO->TabAutoStart = SettingsTabAutoStart;
  SO->TabContextMenu = SettingsTabContextMenu;
  SO->TabFileAssociations = SettingsTabFileAssociations;
  SO->TabProgramShortCut = SettingsTabProgramShortCut;
  SO->ProgName = ProgName;
  SO->ProgURLRef = GetLinkRef("e");
  SO->SetProgFileExtSettings(ProgFileExtSettings);
  SO->CodePage = CodePage;
  SO->CodePageWriteBOM = CodePageWriteBOM;
  SO->EnableParameterTray = EnableParameterTray;
  SO->EnableBatchProcessor = EnableBatchProcessor;
  SO->FileExtensionSettings = FileExtensionSettings;
  SO->FileExtensions = FileExtensions;
  SO->ColorLinks = ColorLinks;
  SO->SaveNoDefaultValues = SettingsSaveNoDefaultValues;
  SO->LoadDefaultValueIfNoKey = SettingsLoadDefaultValueIfNoKey;
  SO->SetSaveToAppDir(SettingsSaveToAppDir);
  SO->SetSaveWindowSize(SettingsSaveWindowSize);
  SO->CommandLineParams = params;

  step(10);
  SO->LoadStartSettings();

  step(11);
  SO->RefreshSettingsContainers();

  step(12);
  if (InfoDialog) {
    InfoDialog->SetLanguage(language_);
    InfoDialog->ProgCompilationYear = ProgCompilationYear;
    InfoDialog->ProgYear = ProgYear;
    InfoDialog->ProgID = ProgID;
    InfoDialog->ProgURLRef = GetLinkRef("h");
    InfoDialog->ProgVersion = ProgVersion;
    InfoDialog->ProgVersionAsYYMMDD = ProgVersionAsYYMMDD;
    InfoDialog->SetInfoThanks(InfoThanks);
    InfoDialog->ColorLinks = ColorLinks;
  }

  step(13);
  if (!params.empty()) ProcessCommandLine(params, BatchMode);

  step(14);
  if (BatchMode) {
    RequestTerminate();
    return false;
  }
  BuildMainMenu();
  BuildProfilesMenu();
  if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || EnableParameterTray || TrayIconAlwaysVisible)
    CreateTrayIcon();
  if (EnableAutoMaximizeIfProgIsTooBigForScreen) MaximizeIfTooBigForScreen();
  ApplyLanguageToMenus(language_);
  return true;
}

void TOBTProgObj::ShowSplashScreen() {
  if (language_ == 1 && !ImgSplashScreenDE.isNull())
    ShowSplash(SplashScreenDuration, "", ImgSplashScreenDE);
  else if (!ImgSplashScreenEN.isNull())
    ShowSplash(SplashScreenDuration, "", ImgSplashScreenEN);
}

void TOBTProgObj::OwnerFormCloseQuery(QObject *, bool &canClose) {
  // On every close request, also one that only hides the window.
  SO->SaveOnExit();
  if (TrayCloseToTrayIcon && trayIcon_ && owner_) {
    if (exitRequested_) {
      canClose = true;
    } else {
      canClose = false;
      owner_->hide();
      trayIcon_->show();
    }
  }
}

void TOBTProgObj::OwnerFormShow(QObject *) { SO->OwnerFormShow(); }

// The owner's close and show events reach the program object first; the
// window's own handlers run afterwards unless the close was refused here.
bool TOBTProgObj::eventFilter(QObject *watched, QEvent *event) {
  if (watched == owner_ && owner_) {
    if (event->type() == QEvent::Close) {
      bool canClose = true;
      OwnerFormCloseQuery(owner_, canClose);
      if (!canClose) {
        event->ignore();
        return true;
      }
    } else if (event->type() == QEvent::Show) {
      OwnerFormShow(owner_);
    }
  }
  return QObject::eventFilter(watched, event);
}

void TOBTProgObj::NewInstanceParams(const TStrArray &params, bool batch) {
  if (OnNewInstance) OnNewInstance(params, batch && EnableBatchProcessor);
}

void TOBTProgObj::NewInstanceNotification() {
  if (!owner_ || BatchMode) return;
  if (owner_->isVisible()) {
    TInstanceManager::BringToFront(owner_);
    owner_->setFocus();
    return;
  }
  owner_->showNormal();
  owner_->activateWindow();
  owner_->setFocus();
  if (trayIcon_ && !TrayIconAlwaysVisible) trayIcon_->hide();
}

} // namespace ombrix
