#pragma once
// TOBTProgObj: the program object as far as the main window needs it now.
// A small stand-in: it records the registrations in order, loads the start
// settings file of the configuration folder, hands the command line's files
// and folders on and builds the top-level menus with their captions. The full
// program object (settings object, profiles, menus, single instance, tray)
// replaces it.
#include "base/OBLBasicTypes.h"
#include "base/OBLDocINI.h"
#include "app/OBLSettingsObject.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QLabel;
class QMainWindow;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace ombrix {

class TInfoDialogObj;
class TInstanceManager;
class TSettingsContainer;

class TOBTProgObj : public QObject {
  Q_OBJECT
public:
  explicit TOBTProgObj(QMainWindow *owner);

  // The program-wide settings object (owned).
  TSettingsObj *SO = nullptr;

  // Declarations of the settings window's custom tabs, forwarded unchanged.
  int32_t AddCustomTab(int32_t captionID, const std::string &name) { return SO->AddCustomTab(captionID, name); }
  void SetCustomTabMenuCaptionID(int32_t tab, int32_t textID) { SO->SetCustomTabMenuCaptionID(tab, textID); }
  int32_t AddCustomLabel(int32_t tab, int32_t captionID, bool header, bool addBeside, int32_t indent, int32_t width,
                         int32_t id) {
    return SO->AddCustomLabel(tab, captionID, header, addBeside, indent, width, id);
  }
  int32_t AddCustomCheckBox(int32_t tab, int32_t captionID, bool radio, const std::string &iniKey, bool checked,
                            int32_t id, bool addBeside, int32_t indent) {
    return SO->AddCustomCheckBox(tab, captionID, radio, iniKey, checked, id, addBeside, indent);
  }
  int32_t AddCustomRadioGroup(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t id) {
    return SO->AddCustomRadioGroup(tab, iniKey, defaultValue, id);
  }
  int32_t AddCustomGroupRadioButton(int32_t tab, int32_t groupIndex, int32_t memberValue,
                                    const std::string &memberStringID, int32_t captionID, bool addBeside,
                                    int32_t indent, int32_t width, int32_t id) {
    return SO->AddCustomGroupRadioButton(tab, groupIndex, memberValue, memberStringID, captionID, addBeside, indent,
                                         width, id);
  }
  int32_t AddCustomEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                        const std::string &defaultText, int32_t id, bool addBeside, int32_t indent, int32_t width) {
    return SO->AddCustomEdit(tab, captionID, captionRight, iniKey, defaultText, id, addBeside, indent, width);
  }
  int32_t AddCustomColorEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                             const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                             int32_t width) {
    return SO->AddCustomColorEdit(tab, captionID, captionRight, iniKey, defaultText, id, addBeside, indent, width);
  }
  int32_t AddCustomFontNameEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                int32_t width) {
    return SO->AddCustomFontNameEdit(tab, captionID, captionRight, iniKey, defaultText, id, addBeside, indent, width);
  }
  int32_t AddCustomCodePageComboBox(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                    int32_t codePage, int32_t id, bool addBeside, int32_t indent, int32_t width) {
    return SO->AddCustomCodePageComboBox(tab, captionID, captionRight, iniKey, codePage, id, addBeside, indent, width);
  }
  std::string GetCustomValueString(int32_t index, const std::string &def) const {
    return SO->GetCustomValueString(index, def);
  }
  bool GetCustomValueBool(int32_t index, bool def) const { return SO->GetCustomValueBool(index, def); }
  int32_t GetCustomValueInt(int32_t index, int32_t def) const { return SO->GetCustomValueInt(index, def); }
  double GetCustomValueFloat(int32_t index, double def) const { return SO->GetCustomValueFloat(index, def); }
  uint32_t GetCustomValueColor(int32_t index, uint32_t def) const { return SO->GetCustomValueColor(index, def); }

  // The command line without the program name.
  QStringList Parameters;
  int32_t Language() const { return language_; }

  // Registrations: recorded as "kind:name" in their order.
  void RegisterCheckBox(QAbstractButton *box, const std::string &section, const std::string &key, bool defaultValue);
  void RegisterSettingsContainer(TSettingsContainer *container);
  void RegisterFileListView(QWidget *list);
  void RegisterFlipPanel(QWidget *panel, bool flag);
  void RegisterPanelState(QWidget *panel, const std::string &section, const std::string &key, int32_t defaultValue);
  void RegisterSplitterRatio(QWidget *splitter, const std::string &section, const std::string &key);
  void RegisterCollapsibleSplitter(QWidget *splitter, const std::string &section, const std::string &ratioKey,
                                   const std::string &stateKey);
  const TStrArray &Registrations() const { return registrations_; }

  void AddLinkLabel(QLabel *label);
  void SetInfoHelpTexts(int32_t first, int32_t second, int32_t third);

  // The start settings file: <config folder>/start.oxs.
  static std::string StartSettingsFileName();
  bool LoadSettingsFile(const std::string &fileName);
  bool SaveSettingsFile(const std::string &fileName);
  void ResetSettings();
  void ChangeLanguage(int32_t languageId);

  std::function<void(const TStrArray &files, const TStrArray &folders)> OnOpenFiles;
  std::function<void(TDocINI &settings)> OnSettingsLoad;
  std::function<void(TDocINI &settings)> OnSettingsSave;
  std::function<void()> OnSettingsReset;
  std::function<void(int32_t language)> OnLanguageChange;
  std::function<void()> OnWindowSizeLoad;
  std::function<void()> OnWindowSizeSave;

  // Identity and switches of the program the start-up reads.
  std::string ProgID = "XX";
  std::string ProgName = "ProgName";
  std::string ProgNameDE;
  std::string ProgFileExtSettings = "cfg";
  std::string ProgYear = "2008";
  std::string ProgCompilationYear = "2022";
  std::string ProgVersion = "22.3.3";
  std::string ProgVersionAsYYMMDD = "220303";
  int32_t CodePage = 65001;
  bool CodePageWriteBOM = false;
  TStrArray FileExtensions, InfoThanks;
  bool FileExtensionSettings = true;
  uint32_t ColorLinks = 0xB57254;
  bool SettingsSaveToAppDir = false, SettingsSaveWindowSize = true, SettingsSaveNoDefaultValues = true,
       SettingsLoadDefaultValueIfNoKey = true;
  TLanguageSet Languages = {langEN, langDE};
  bool SettingsTabCodePage = false, SettingsTabLanguage = true, SettingsTabSaveSettings = true;
  bool SettingsTabAutoStart = false, SettingsTabContextMenu = false, SettingsTabFileAssociations = true,
       SettingsTabProgramShortCut = false;
  bool TrayMinimizeToTrayIcon = false, TrayCloseToTrayIcon = false, TrayIconAlwaysVisible = false;
  TInfoDialogObj *InfoDialog = nullptr;
  // Menus, links, tray and command line as far as the start-up needs them.
  void ProcessCommandLine(const TStrArray &params, bool batch);
  void BuildMainMenu();
  void BuildProfilesMenu();
  void CreateTrayIcon();
  void MaximizeIfTooBigForScreen();
  std::string GetLinkRef(const std::string &kindLetter) const;
  std::string GetLink(int32_t kind) const;
  QSystemTrayIcon *TrayIcon() const { return trayIcon_; }
  void TrayRestore();
  void TrayExit();

  // --- Start-up: language and title, splash, single instance, the start
  // sequence and the take-over of the owner window's close and show events.
  ~TOBTProgObj() override;
  bool Start();
  void DetectLanguage();
  void ApplyLanguageToMenus(int32_t languageId);
  void SetTitle();
  void ShowSplashScreen();
  void OwnerFormCloseQuery(QObject *sender, bool &canClose);
  void OwnerFormShow(QObject *sender);
  void NewInstanceNotification();
  void NewInstanceParams(const TStrArray &params, bool batch);
  // Relay of the settings object's language switch.
  void SettingsLanguageChange(int32_t languageId);
  // The command line the start-up looks at (Parameters as texts).
  TStrArray CommandLineParams() const;
  // The program's folder with a trailing "/"; tests put another in place.
  std::string ProgramFolder() const;
  void SetProgramFolder(const std::string &folder) {
    programFolder_ = folder;
    SO->SetProgramFolder(folder);
  }
  // The single-instance manager's folder; empty for its default.
  std::string InstanceFolder;
  TInstanceManager *InstanceManager() const { return instanceManager_.get(); }

  bool ShowWarningIfAppIsNotExtracted = true;
  bool SplashScreenAutoShow = true;
  int32_t SplashScreenDuration = 2500;
  QImage ImgSplashScreenEN, ImgSplashScreenDE;
  bool AllowMultipleInstances = true;
  bool EnableParameterHide = false, EnableParameterTray = false, EnableBatchProcessor = false;
  bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
  bool BatchMode = false, BatchLoadStartSettingsInBatchMode = false;
  bool InstanceWillBeClosed = false;
  // Read by the program's body: the main window is not to be shown.
  bool DoNotShowMainWindow = false;
  // Set when the start asked the application to end (the quit is queued,
  // so that it also works before the event loop runs).
  bool TerminateRequested = false;
  std::function<void(const TStrArray &params, bool batch)> OnNewInstance;
  // Called with each step number of Start as it begins (1 to 14).
  std::function<void(int32_t step)> OnStartStep;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void RequestTerminate();
  void ApplyLanguageToMenuItems();
  void ApplyLoadedSettings(TDocINI &ini);

  std::string programFolder_;
  std::unique_ptr<TInstanceManager> instanceManager_;
  QSystemTrayIcon *trayIcon_ = nullptr;
  QMenu *trayMenu_ = nullptr;
  bool exitRequested_ = false;

private:
  struct TCheckBoxReg {
    QAbstractButton *box;
    std::string section, key;
    bool defaultValue;
  };

  QMainWindow *owner_;
  int32_t language_ = 0;
  TStrArray registrations_;
  std::vector<TCheckBoxReg> checkBoxes_;
  std::vector<QLabel *> linkLabels_;
  std::vector<TSettingsContainer *> containers_;
  QMenu *software_ = nullptr;
  QMenu *info_ = nullptr;
};

} // namespace ombrix
