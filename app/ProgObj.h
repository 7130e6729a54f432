#pragma once
// TOBTProgObj: the program object on the main window. It owns the settings
// object and the info dialog object, holds the program's identity and derives
// the version texts from the release date, forwards the declarations of the
// settings schema, reads the command line, builds the settings, software and
// info menus, opens web links and keeps the window's size and position in the
// settings files. Without an owner window every step that needs one is
// skipped. Main thread only.
#include "app/OBLSettingsObject.h"
#include "base/OBLArrayObjects.h"
#include "base/OBLBasicTypes.h"
#include "base/OBLConfig.h"
#include "texts/SprConsts.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QWidget;

namespace ombrix {

class TFileListCore;
class TFileListViewSpr;
class TInfoDialogObj;
class TInstanceManager;
class TSaveSettingsContainer;
class TSettingsContainer;
class TSettingsContainerSpr;

// The release this build is: the version texts and the referrer suffix of
// links are made from it.
inline constexpr const char *kProgCompilationDate = "2026/12/13";
// The year of the first release.
inline constexpr const char *kProgFirstYear = "2026";

using TProgObjOpenFilesNotification = std::function<void(const TStrArray &files, const TStrArray &folders)>;
// The handler may change the option pairs.
using TProgObjBatchProcessProc = std::function<void(const TStrArray &files, const TStrArray &folders,
                                                    const TStrArray &parameters, TKeyValueArrayObj &keyValues)>;
using TProgObjNewInstanceProc = std::function<void(const TStrArray &parameters, bool batchProcess)>;
using TWindowSizeLoadOrSaveNotification =
    std::function<void(const std::string &preferredSection, TConfigSaver &settings)>;
using TProgObjNotifyEvent = std::function<void(QObject *sender)>;
// Opens an address in the web browser; tests put their own in.
using TLinkOpener = std::function<void(const std::string &address)>;


class TOBTProgObj : public QObject {
  Q_OBJECT
public:
  // owner: the main window; the owner form is it when it is a window.
  explicit TOBTProgObj(QObject *owner);
  ~TOBTProgObj() override;

  // The program-wide settings object and the info dialog object (owned).
  TSettingsObj *SO = nullptr;
  TInfoDialogObj *Info = nullptr;
  QWidget *OwnerForm() const { return ownerForm_; }

  // --- Identity ----------------------------------------------------------------
  std::string ProgID = "XX";
  const std::string &ProgName() const { return progName_; }
  void SetProgName(const std::string &value);
  std::string ProgNameDE;
  std::string ProgWebsiteDE, ProgWebsiteEN, ProgWebsiteES, ProgWebsiteFR;
  std::string ProgYear = kProgFirstYear;
  std::string ProgCompilationDate() const { return kProgCompilationDate; }
  std::string ProgCompilationYear() const { return CompilationYearOf(kProgCompilationDate); }
  std::string ProgVersion() const { return VersionOf(kProgCompilationDate); }
  std::string ProgVersionAsYYMMDD() const { return VersionAsYYMMDDOf(kProgCompilationDate); }
  // The three texts for any date: "2022/03/03" and "03.03.2022" give 2022,
  // 22.3.3 and 220303; other forms give no year and the date itself.
  static std::string CompilationYearOf(std::string_view date);
  static std::string VersionOf(std::string_view date);
  static std::string VersionAsYYMMDDOf(std::string_view date);
  const std::string &ProgFileExtSettings() const { return progFileExtSettings_; }
  void SetProgFileExtSettings(const std::string &value);
  bool ShowWarningIfAppIsNotExtracted = true;

  // --- Language and code page ------------------------------------------------------
  int32_t CodePage = 65001;
  bool CodePageWriteBOM = false;
  int32_t Language() const { return language_; }
  const TLanguageSet &Languages() const { return languages_; }
  void SetLanguages(const TLanguageSet &value);

  // --- Splash, pictures, links ---------------------------------------------------------
  bool SplashScreenAutoShow = true;
  int32_t SplashScreenDuration = 2500;
  const QImage &ImgSplashScreenEN() const { return imgSplashScreenEN_; }
  const QImage &ImgSplashScreenDE() const { return imgSplashScreenDE_; }
  const QImage &ImgHeaderEN() const { return imgHeaderEN_; }
  const QImage &ImgHeaderDE() const { return imgHeaderDE_; }
  void SetImgSplashScreenEN(const QImage &value);
  void SetImgSplashScreenDE(const QImage &value);
  void SetImgHeaderEN(const QImage &value);
  void SetImgHeaderDE(const QImage &value);
  uint32_t ColorLinks = 0xB57254; // 0xBBGGRR

  // --- Switches ------------------------------------------------------------------------
  bool AllowMultipleInstances = true;
  bool EnableParameterHide = false;
  bool EnableParameterTray() const { return enableParameterTray_; }
  void SetEnableParameterTray(bool value);
  bool EnableBatchProcessor = false;
  bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
  bool BatchMode = false;
  bool BatchLoadStartSettingsInBatchMode = false;
  bool InstanceWillBeClosed = false;

  // --- Settings window and settings files ------------------------------------------------
  bool SettingsTabCodePage() const { return settingsTabCodePage_; }
  void SetSettingsTabCodePage(bool value);
  bool SettingsTabLanguage() const { return settingsTabLanguage_; }
  void SetSettingsTabLanguage(bool value);
  bool SettingsTabSaveSettings() const { return settingsTabSaveSettings_; }
  void SetSettingsTabSaveSettings(bool value);
  bool SettingsTabFileAssociations = true;
  bool SettingsTabContextMenu = false;
  bool SettingsTabProgramShortCut = false;
  bool SettingsTabAutoStart = false;
  bool MenuSettings = true;
  bool MenuSettingsShowReset = true;
  bool MenuSoftware = true;
  bool MenuInfo = true;
  bool SettingsSaveToAppDir() const { return settingsSaveToAppDir_; }
  void SetSettingsSaveToAppDir(bool value);
  bool SettingsAutoSaveOnExit() const { return settingsAutoSaveOnExit_; }
  void SetSettingsAutoSaveOnExit(bool value);
  bool SettingsSaveWindowSize() const { return settingsSaveWindowSize_; }
  void SetSettingsSaveWindowSize(bool value);
  bool SettingsSaveNoDefaultValues() const { return settingsSaveNoDefaultValues_; }
  void SetSettingsSaveNoDefaultValues(bool value);
  bool SettingsLoadDefaultValueIfNoKey() const { return settingsLoadDefaultValueIfNoKey_; }
  void SetSettingsLoadDefaultValueIfNoKey(bool value);

  // --- Tray ------------------------------------------------------------------------------
  bool TrayMinimizeToTrayIcon = false;
  bool TrayCloseToTrayIcon = false;
  bool TrayIconAlwaysVisible = false;

  // --- Lists ---------------------------------------------------------------------------
  const TStrArray &InfoThanks() const { return infoThanks_; }
  void SetInfoThanks(const TStrArray &lines);
  // One "extension|description" line each.
  const TStrArray &FileExtensions() const { return fileExtensions_; }
  void SetFileExtensions(const TStrArray &lines);
  bool FileExtensionSettings() const { return fileExtensionSettings_; }
  void SetFileExtensionSettings(bool value);

  // --- Events --------------------------------------------------------------------------
  TProgObjOpenFilesNotification OnOpenFiles;
  TProgObjBatchProcessProc OnBatchProcess;
  TProgObjNewInstanceProc OnNewInstance;
  TLanguageChangeNotification OnLanguageChange;
  TCodePageChangeNotification OnCodePageChange;
  TTabCustomControlChangeNotification OnSettingsCustomInputChange;
  TSettingsLoadOrSaveNotification OnSettingsLoad;
  TSettingsLoadOrSaveNotification OnSettingsSave;
  TProgObjNotifyEvent OnSettingsReset;
  TSettingsButtonClickNotification OnSettingsButtonClick;
  TWindowSizeLoadOrSaveNotification OnWindowSizeLoad;
  TWindowSizeLoadOrSaveNotification OnWindowSizeSave;

  // --- Declaring the settings schema --------------------------------------------------
  // A program text ordinal n (an integer variant) is text id 897 + n; any
  // other variant gives -1, and a declaration given -1 is not made.
  static int32_t ProgramTextId(const QVariant &ordinal);

  int32_t AddCustomTab(int32_t captionID, const std::string &name) { return SO->AddCustomTab(captionID, name); }
  int32_t AddCustomTab(const QVariant &caption, const std::string &name);
  void SetCustomTabMenuCaptionID(int32_t tab, int32_t textID) { SO->SetCustomTabMenuCaptionID(tab, textID); }
  void SetCustomTabMenuCaptionID(int32_t tab, const QVariant &caption);
  int32_t AddCustomLabel(int32_t tab, int32_t captionID, bool header, bool addBeside, int32_t indent, int32_t width,
                         int32_t id) {
    return SO->AddCustomLabel(tab, captionID, header, addBeside, indent, width, id);
  }
  int32_t AddCustomLabel(int32_t tab, const QVariant &caption, bool header, bool addBeside, int32_t indent,
                         int32_t width, int32_t id);
  int32_t AddCustomCheckBox(int32_t tab, int32_t captionID, bool radio, const std::string &iniKey, bool checked,
                            int32_t id, bool addBeside, int32_t indent) {
    return SO->AddCustomCheckBox(tab, captionID, radio, iniKey, checked, id, addBeside, indent);
  }
  int32_t AddCustomCheckBox(int32_t tab, const QVariant &caption, bool radio, const std::string &iniKey, bool checked,
                            int32_t id, bool addBeside, int32_t indent);
  int32_t AddCustomRadioGroup(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t id) {
    return SO->AddCustomRadioGroup(tab, iniKey, defaultValue, id);
  }
  int32_t AddCustomGroupRadioButton(int32_t tab, int32_t groupIndex, int32_t memberValue,
                                    const std::string &memberStringID, int32_t captionID, bool addBeside,
                                    int32_t indent, int32_t width, int32_t id) {
    return SO->AddCustomGroupRadioButton(tab, groupIndex, memberValue, memberStringID, captionID, addBeside, indent,
                                         width, id);
  }
  int32_t AddCustomGroupRadioButton(int32_t tab, int32_t groupIndex, int32_t memberValue,
                                    const std::string &memberStringID, const QVariant &caption, bool addBeside,
                                    int32_t indent, int32_t width, int32_t id);
  int32_t AddCustomEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                        const std::string &defaultText, int32_t id, bool addBeside, int32_t indent, int32_t width) {
    return SO->AddCustomEdit(tab, captionID, captionRight, iniKey, defaultText, id, addBeside, indent, width);
  }
  int32_t AddCustomEdit(int32_t tab, const QVariant &caption, bool captionRight, const std::string &iniKey,
                        const std::string &defaultText, int32_t id, bool addBeside, int32_t indent, int32_t width);
  int32_t AddCustomColorEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                             const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                             int32_t width) {
    return SO->AddCustomColorEdit(tab, captionID, captionRight, iniKey, defaultText, id, addBeside, indent, width);
  }
  int32_t AddCustomColorEdit(int32_t tab, const QVariant &caption, bool captionRight, const std::string &iniKey,
                             const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                             int32_t width);
  int32_t AddCustomFontNameEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                int32_t width) {
    return SO->AddCustomFontNameEdit(tab, captionID, captionRight, iniKey, defaultText, id, addBeside, indent, width);
  }
  int32_t AddCustomFontNameEdit(int32_t tab, const QVariant &caption, bool captionRight, const std::string &iniKey,
                                const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                int32_t width);
  int32_t AddCustomCodePageComboBox(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                    int32_t codePage, int32_t id, bool addBeside, int32_t indent, int32_t width) {
    return SO->AddCustomCodePageComboBox(tab, captionID, captionRight, iniKey, codePage, id, addBeside, indent, width);
  }
  int32_t AddCustomCodePageComboBox(int32_t tab, const QVariant &caption, bool captionRight,
                                    const std::string &iniKey, int32_t codePage, int32_t id, bool addBeside,
                                    int32_t indent, int32_t width);
  std::string GetCustomValueString(int32_t index, const std::string &def) const {
    return SO->GetCustomValueString(index, def);
  }
  bool GetCustomValueBool(int32_t index, bool def) const { return SO->GetCustomValueBool(index, def); }
  int32_t GetCustomValueInt(int32_t index, int32_t def) const { return SO->GetCustomValueInt(index, def); }
  double GetCustomValueFloat(int32_t index, double def) const { return SO->GetCustomValueFloat(index, def); }
  uint32_t GetCustomValueColor(int32_t index, uint32_t def) const { return SO->GetCustomValueColor(index, def); }

  // Registrations of persisted controls with the settings object.
  int32_t RegisterSettingsContainer(TSettingsContainerSpr *container);
  int32_t RegisterFileListView(ISettingsFileList *list, const std::string &section);
  // The program's file list view.
  int32_t RegisterFileListView(TFileListViewSpr *list, const std::string &section);
  int32_t RegisterCheckBox(QAbstractButton *box, const std::string &section, const std::string &key,
                           bool defaultValue);
  int32_t RegisterSplitterRatio(QWidget *splitter, const std::string &section, const std::string &key);
  int32_t RegisterPanelState(QWidget *panel, const std::string &section, const std::string &key, bool defaultOpen);
  // Each key only when given; the index of the last registration (0 with no key).
  int32_t RegisterCollapsibleSplitter(QWidget *splitter, const std::string &section, const std::string &ratioKey,
                                      const std::string &stateKey);
  int32_t RegisterFlipPanel(QWidget *panel, bool flip);

  // The info dialog's help texts: ids 897 + n of the integer ordinals, in order.
  void SetInfoHelpTexts(const QVariant &first, const QVariant &second, const QVariant &third);

  // --- Command line ----------------------------------------------------------------------
  // The command line without the program name (main() and tests set it).
  TStrArray Parameters;
  // The fifteen batch options and their defaults, in order.
  const TKeyValueArrayObj &OptionTable() const { return optionTable_; }
  // References used in batch mode only; none in this program.
  TFileListCore *BatchFileList = nullptr;
  TSaveSettingsContainer *BatchOutputPanel = nullptr;
  void ProcessCommandLine(const TStrArray &parameters, bool batch);

  // --- Start-up: language and title, splash, single instance, the start sequence --------------
  // True when the program goes on interactively; False when this instance
  // ends (another one runs) or ran in batch mode.
  bool Start();
  void DetectLanguage();
  void SetTitle();
  void ShowSplashScreen();
  // The take-over of the owner window's close and show events: these run
  // first, then the window's own handlers (unless the close was refused).
  void OwnerFormCloseQuery(QObject *sender, bool &canClose);
  void OwnerFormShow(QObject *sender);
  void NewInstanceNotification();
  void NewInstanceParams(const TStrArray &params, bool batch);
  // The program's folder with a trailing "/"; tests put another in place.
  std::string ProgramFolder() const;
  void SetProgramFolder(const std::string &folder);
  // The single-instance manager's folder; empty for its default.
  std::string InstanceFolder;
  TInstanceManager *InstanceManager() const { return instanceManager_.get(); }
  // Read by the program's body: the main window is not to be shown.
  bool DoNotShowMainWindow = false;
  // Set when the start asked the application to end (the quit is queued, so
  // that it also works before the event loop runs).
  bool TerminateRequested = false;
  // Whether the desktop has a tray; empty asks the system (tests answer).
  std::function<bool()> TrayAvailable;
  // Called with each step number of Start as it begins (1 to 14).
  std::function<void(int32_t step)> OnStartStep;

  // --- Menus -----------------------------------------------------------------------------
  void BuildMainMenu();
  void BuildProfilesMenu();
  // New item owned by menu: name, caption := name, tag; the settings handler when asked.
  QAction *CreateMenuItem(QMenu *menu, const std::string &name, int32_t tag, bool settingsHandler);
  QAction *AddDivider(QMenu *menu, const std::string &name);
  void SettingsMenuClick(QAction *item);
  void InfoMenuClick(QAction *item);
  void LinkMenuClick(QAction *item);
  void ProfileMenuClick(QAction *item);
  void ResetMenuClick();
  // Captions of the menus, link labels and tray entries in the loaded language.
  void ApplyLanguageToMenuItems();
  // Language := id, texts loaded, menus relabelled, OnLanguageChange fired.
  void ChangeLanguage(int32_t languageId);
  // The language to the settings object, the info dialog, the title, the
  // window's direction and the menus.
  void ApplyLanguageToMenus(int32_t languageId);

  // --- Links -----------------------------------------------------------------------------
  std::string GetLink(int32_t kind) const;
  std::string GetLinkRef(const std::string &kindLetter) const;
  // The address as it is opened: "&" removed, https added, cut before " - ",
  // suffix for the publisher's own pages.
  static std::string NormalizeLink(std::string address, const std::string &suffix);
  void OpenLink(const std::string &address, const std::string &kindLetter);
  void AddLinkLabel(QLabel *label);
  void DonationLinkClick();
  TLinkOpener LinkOpener;
  // The word of the publisher's domain that link suffixes are for.
  static std::string PublisherDomain();

  // --- Window size -----------------------------------------------------------------------
  void SaveWindowSize(TConfigSaver &settings);
  void LoadWindowSize(TConfigSaver &settings);
  void MaximizeIfTooBigForScreen();
  // The primary screen's size; tests put their own in.
  std::function<QSize()> ScreenSizeSource;
  // For every program object without a source of its own (tests).
  static void SetDefaultScreenSizeSource(std::function<QSize()> source);
  QSize ScreenSize() const;
  // The areas a window may take on each screen, the primary first: the
  // screen size source's one screen where a source is set.
  std::vector<QRect> ScreenAreas() const;

  // --- Tray icon (dormant unless a tray property is on) ---------------------------------------
  void CreateTrayIcon();
  void TrayMinimize(QObject *sender);
  void TrayRestore();
  void TrayExit();
  QSystemTrayIcon *TrayIcon() const { return trayIcon_; }
  bool ExitRequested() const { return exitRequested_; }

  // --- Relays of the settings object's events ----------------------------------------------
  void SettingsLanguageChange(int32_t language);
  void SettingsCodePageChange(int32_t codePage, bool writeBOM);
  void SettingsSaveSettingsChange();
  void SettingsProfilesChange();
  void SettingsCustomControlChange(int32_t id, const std::string &value, int32_t valueInt);
  void SettingsButtonClick(int32_t id);
  void SettingsLoad(TConfigSaver &settings);
  void SettingsSave(TConfigSaver &settings);
  void SettingsReset(QObject *sender);
  void FetchHeaderImage(int32_t language, QImage &headerImage);

  // --- Shortcuts the main window's tests use -------------------------------------------------
  // The main window's start settings file in the per-user folder.
  static std::string StartSettingsFileName();
  bool LoadSettingsFile(const std::string &fileName) { return SO->LoadSettings(fileName, false); }
  bool SaveSettingsFile(const std::string &fileName) { return SO->SaveSettings(2, fileName, false); }
  void ResetSettings() { SO->ResetSettings(); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void RequestTerminate();
  // Close and show of the owner window; true when the event is used up.
  bool OwnerFormEvent(QEvent *event);
  std::string programFolder_;
  std::unique_ptr<TInstanceManager> instanceManager_;

  QMenuBar *MainMenu();
  QMenu *FindMenu(const char *name) const;
  QAction *FindItem(const std::string &name) const;
  void SetCaption(const std::string &name, const QString &caption) const;

  QPointer<QWidget> ownerForm_;
  QPointer<QMenuBar> mainMenu_;
  std::string progName_ = "ProgName";
  std::string progFileExtSettings_ = "cfg";
  int32_t language_ = 0;
  TLanguageSet languages_{langEN, langDE};
  QImage imgSplashScreenEN_, imgSplashScreenDE_, imgHeaderEN_, imgHeaderDE_;
  bool enableParameterTray_ = false;
  bool settingsTabCodePage_ = false;
  bool settingsTabLanguage_ = true;
  bool settingsTabSaveSettings_ = true;
  bool settingsSaveToAppDir_ = false;
  bool settingsAutoSaveOnExit_ = false;
  bool settingsSaveWindowSize_ = true;
  bool settingsSaveNoDefaultValues_ = true;
  bool settingsLoadDefaultValueIfNoKey_ = true;
  TStrArray infoThanks_;
  TStrArray fileExtensions_;
  bool fileExtensionSettings_ = true;
  TKeyValueArrayObj optionTable_;
  std::vector<QPointer<QLabel>> linkLabels_;
  QSystemTrayIcon *trayIcon_ = nullptr;
  QMenu *trayMenu_ = nullptr;
  QAction *trayOpen_ = nullptr;
  QAction *trayExit_ = nullptr;
  bool trayIconCreated_ = false;
  bool exitRequested_ = false;
};

} // namespace ombrix
