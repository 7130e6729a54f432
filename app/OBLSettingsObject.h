#pragma once
// TSettingsObj: the program-wide keeper of persisted settings. Controls are
// registered with a type code, an INI section, a key and a default; from
// these it writes and reads whole settings files, resets, lists profiles and
// saves at exit. It also holds the values of the options declared for the
// settings window (custom tabs and controls).
#include "base/OBLBasicTypes.h"
#include "base/OBLConfig.h"
#include "texts/SprConsts.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ombrix {

class TFileListView;
class TSettingsContainerSpr;
class TSaveSettingsContainerSpr;
class TSOWindow;

// Right-to-left reading of a page laid out from the left: every child widget
// changes sides (x := page width - x - width).
void TurnPageOver(QWidget *page);

// What registration type 1 needs of a file list. RegisterFileListView with a
// TFileListView wraps the list in an adapter; tests may register their own.
class ISettingsFileList {
public:
  virtual ~ISettingsFileList() = default;
  // The settings object always passes a TConfigSaver.
  virtual void SaveSettingsToINI(TDocINI &ini, const std::string &section, bool saveColumnWidths,
                                 bool onlyChanges) = 0;
  virtual void LoadSettingsFromINI(const TDocINI &ini, const std::string &section, bool useDefaults) = 0;
  virtual void ResetSettings() = 0;
  virtual void SetLanguage(int32_t languageId) = 0;
};

enum TSORegisteredType : int32_t {
  soSettingsContainer = 0,
  soFileListView = 1,
  soSaveSettingsContainer = 2,
  soCheckBox = 3,
  soRadioButton = 4,
  soComboBox = 5,
  soTextComboBox = 6,
  soSplitterRatio = 7,
  soPanelState = 8,
  soCollapsibleSplitterRatio = 9,
  soCollapsibleSplitterState = 10,
  soFlipPanel = 11,
  soVirtualListView = 12,
};

struct TSORegisteredControlRec {
  QObject *Control = nullptr;           // not owned
  ISettingsFileList *FileList = nullptr; // type 1 only
  std::string Section;
  std::string Key;
  int32_t DefaultInt = 0;
  std::string DefaultStr;
  int32_t TypeCode = 0;
  bool Flag1 = false;
  bool Flag2 = false;
};

struct TSOPendingWindowValueRec {
  QObject *Control = nullptr;
  int32_t TypeCode = 0;
  int32_t Value = 0;
  std::string Text;
};

// Kinds of custom controls.
enum TSOCustomControlKind : int32_t {
  ctLabelHeader = 0, ctLabel, ctCheckBox, ctRadioButton, ctEdit, ctEditTextTop, ctEditTextRight, ctComboBox,
  ctComboBoxTextTop, ctComboBoxTextRight, ctButtonEditText, ctButton, ctRadioGroup, ctRadioGroupButton,
  ctColorEditTextTop, ctColorEditTextRight, ctFontNameEditTextTop, ctFontNameEditTextRight,
  ctCodePageComboBoxTextTop, ctCodePageComboBoxTextRight, ctFontStyleComboBoxTextRight,
  ctFontStyleComboBoxTextTop, ctAlignmentComboBoxTextTop, ctAlignmentComboBoxTextRight,
  ctAlignmentVerticalComboBoxTextTop, ctAlignmentVerticalComboBoxTextRight, ctButtonResetControls,
  ctButtonColumns, ctCheckBoxCharSet,
};

constexpr int32_t kSaveSettingsTab = 7002;

struct TSOCustomTabRec {
  int32_t CaptionID = 0;
  int32_t MenuCaptionID = 0;
  bool SeparatorAfter = false;
  std::string Name;
};

struct TSOCustomControlRec {
  int32_t TabIndex = 0;
  int32_t Kind = 0;
  int32_t CaptionID = 0;
  bool Stored = false;
  std::string INIKey;
  int32_t ValueInt = 0;
  int32_t DefaultInt = 0;
  std::string ValueStr;
  std::string DefaultStr;
  int32_t ID = 0;
  std::string StringID;
  int32_t GroupIndex = -1;
  int32_t LinkedIndex = -1;
  bool AddBeside = false;
  int32_t Indent = 0;
  int32_t Width = 0;
  TIntArray Members;
  bool Used = true;
  int32_t DescriptionID = 0;
  TStrArray Items;                  // item texts of the plain combo boxes
  QObject *LinkedObject = nullptr;  // the file list of the column-choice button
  QWidget *Control = nullptr;       // while the settings window exists
  QWidget *LabelControl = nullptr;
};

using TSettingsObjChangeNotification = std::function<void()>;
using TTabCustomControlChangeNotification =
    std::function<void(int32_t controlID, const std::string &newValue, int32_t newValueInt)>;
using TSettingsButtonClickNotification = std::function<void(int32_t controlID)>;
using TCodePageChangeNotification = std::function<void(int32_t newCodePage, bool writeBOM)>;
using TSettingsObjNotify = std::function<void(QObject *sender)>;

// A settings file named on the command line, as LoadSettings takes it: a
// file that exists as given (the current folder included) becomes its full
// path; anything else stays as it is.
std::string CommandLineSettingsPath(const std::string &parameter);

class TSettingsObj : public QObject {
public:
  explicit TSettingsObj(QObject *owner = nullptr);
  ~TSettingsObj() override;

  // Published properties.
  std::string ProgName;
  std::string ProgURLRef;
  int32_t Language = 0;
  int32_t CodePage = 65001;
  bool CodePageWriteBOM = false;
  TLanguageSet Languages;
  bool TabCodePage = false, TabLanguage = true, TabSaveSettings = true;
  bool TabAutoStart = false, TabContextMenu = false, TabFileAssociations = false, TabProgramShortCut = false;
  bool EnableBatchProcessor = false, EnableParameterTray = false;
  // File types offered for association, one "extension|description" line each.
  TStrArray FileExtensions;
  bool FileExtensionSettings = true;
  uint32_t ColorLinks = 0xB57254; // 0xBBGGRR
  bool SaveNoDefaultValues = true;
  bool LoadDefaultValueIfNoKey = true;
  bool BatchMode = false, BatchLoadStartSettingsInBatchMode = false;
  int32_t ControlArrangementStartPositionLeft = 12;
  int32_t ControlArrangementStartPositionTop = 16;
  int32_t ControlArrangementSpaceVertical = 12;
  int32_t ControlArrangementSpaceVerticalBetweenControls = 7;

  const std::string &ProgFileExtSettings() const { return progFileExtSettings_; }
  void SetProgFileExtSettings(const std::string &ext);
  const std::string &StartFileName() const { return startFileName_; }
  bool AutoSaveOnExit() const { return autoSaveOnExit_; }
  void SetAutoSaveOnExit(bool value);
  bool SaveToAppDir() const { return saveToAppDir_; }
  void SetSaveToAppDir(bool value);
  bool SaveWindowSize() const { return saveWindowSize_; }
  void SetSaveWindowSize(bool value);

  // Folders with a trailing "/". The program folder is that of the executable
  // and the user folder that of ProgName unless set (tests set both).
  std::string ProgramFolder() const;
  std::string UserFolder() const;
  void SetProgramFolder(const std::string &folder) { programFolder_ = folder; }
  void SetUserFolder(const std::string &folder) { userFolder_ = folder; }
  // The command-line parameters LoadStartSettings looks at.
  TStrArray CommandLineParams;

  // Events.
  TSettingsLoadOrSaveNotification OnLoadSettings;
  TSettingsLoadOrSaveNotification OnSaveSettings;
  TSettingsObjNotify OnResetSettings;
  TSettingsObjChangeNotification OnSaveSettingsChange;
  TSettingsObjChangeNotification OnProfilesChange;
  TLanguageChangeNotification OnLanguageChange;
  TCodePageChangeNotification OnCodePageChange;
  TTabCustomControlChangeNotification OnCustomControlChange;
  TSettingsButtonClickNotification OnButtonClick;

  // Registration; each returns the index of the new record.
  int32_t RegisterControl(QObject *control, int32_t typeCode, const std::string &section, const std::string &key,
                          int32_t defaultInt, const std::string &defaultStr);
  int32_t RegisterSettingsContainer(TSettingsContainerSpr *container);
  int32_t RegisterFileListView(ISettingsFileList *list, const std::string &section);
  // The file list itself; the adapter is owned by this object and lets go of
  // the list when the list is destroyed.
  int32_t RegisterFileListView(TFileListView *list, const std::string &section);
  int32_t RegisterSaveSettingsContainer(TSaveSettingsContainerSpr *panel, const std::string &section);
  int32_t RegisterCheckBox(QObject *box, const std::string &section, const std::string &key, bool defaultState);
  int32_t RegisterRadioButton(QObject *button, const std::string &section, const std::string &key,
                              bool defaultState);
  int32_t RegisterComboBox(QObject *box, const std::string &section, const std::string &key,
                           const std::string &defaultText);
  int32_t RegisterTextComboBox(QObject *box, const std::string &section, const std::string &key,
                               const std::string &defaultText);
  int32_t RegisterSplitterRatio(QObject *panel, const std::string &section, const std::string &key);
  int32_t RegisterPanelState(QObject *panel, const std::string &section, const std::string &key, bool defaultOpen);
  int32_t RegisterCollapsibleSplitter(QObject *panel, const std::string &section, const std::string &ratioKey,
                                      const std::string &stateKey);
  int32_t RegisterFlipPanel(QWidget *panel, bool flip);
  int32_t RegisterVirtualListView(QObject *list, const std::string &key);
  const std::vector<TSORegisteredControlRec> &RegisteredControls() const { return registered_; }

  // Files. Location: 0 program folder, 1 per-user folder, 2 full path.
  bool SaveSettings(int32_t location, const std::string &fileName, bool showResult);
  // A name with a folder part is read from there; a bare name only from the
  // settings folders (program folder, then per-user folder), never from the
  // process's current folder, so no stray file there replaces the settings.
  bool LoadSettings(const std::string &fileName, bool showResult);
  bool LoadStartSettings();
  void SaveOnExit();
  bool SaveWindowValues(TConfigSaver &ini);
  bool LoadPanelStates(TConfigSaver &ini);
  int32_t AddPendingWindowValue(QObject *control, int32_t typeCode, int32_t value, const std::string &text);
  bool ApplyPendingWindowValues();
  void OwnerFormShow();
  int32_t PendingWindowValueCount() const { return int32_t(pending_.size()); }

  TStrArray ListProfiles(bool programFolder, bool userFolder) const;
  TStrArray ListProfileNames(bool programFolder, bool userFolder) const;

  void ResetSettings();
  void RefreshSettingsContainers();
  void ApplyLanguageToRegisteredControls(int32_t languageId);
  void SetContainersURLAppendix(const std::string &appendix, const std::string &urlPart);

  // Custom tabs and controls of the settings window.
  int32_t CustomTabCount() const { return int32_t(customTabs_.size()); }
  int32_t AddCustomTab(int32_t captionID, const std::string &name);
  int32_t AddCustomControl(int32_t tab, int32_t captionID, bool stored, const std::string &iniKey, int32_t valueInt,
                           const std::string &valueStr, int32_t id, bool addBeside, int32_t indent, int32_t width);
  int32_t AddCustomCheckBox(int32_t tab, int32_t captionID, bool radio, const std::string &iniKey, bool checked,
                            int32_t id, bool addBeside, int32_t indent);
  int32_t AddCustomEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                        const std::string &defaultText, int32_t id, bool addBeside, int32_t indent, int32_t width);
  int32_t AddCustomRadioGroup(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t id);
  int32_t AddCustomGroupRadioButton(int32_t tab, int32_t groupIndex, int32_t memberValue,
                                    const std::string &memberStringID, int32_t captionID, bool addBeside,
                                    int32_t indent, int32_t width, int32_t id);
  std::vector<TSOCustomControlRec> &CustomControls() { return customControls_; }
  const std::vector<TSOCustomTabRec> &CustomTabs() const { return customTabs_; }
  int32_t AddCustomLabel(int32_t tab, int32_t captionID, bool header, bool addBeside, int32_t indent, int32_t width,
                         int32_t id);
  int32_t AddCustomColorEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                             const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                             int32_t width);
  int32_t AddCustomFontNameEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                int32_t width);
  int32_t AddCustomCodePageComboBox(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                    int32_t codePage, int32_t id, bool addBeside, int32_t indent, int32_t width);
  std::string GetCustomValueString(int32_t index, const std::string &defaultValue) const;
  bool GetCustomValueBool(int32_t index, bool defaultValue) const;
  int32_t GetCustomValueInt(int32_t index, int32_t defaultValue) const;
  double GetCustomValueFloat(int32_t index, double defaultValue) const;
  uint32_t GetCustomValueColor(int32_t index, uint32_t defaultColor) const; // 0xBBGGRR
  bool GetCustomTabSeparator(int32_t tab) const;
  std::string GetCustomTabMenuCaption(int32_t tab) const;
  void SetCustomTabMenuCaptionID(int32_t tab, int32_t textID);

  // Custom tab pages of the settings window (OBLSettingsCustomTabs.cpp).
  // BuildCustomTab builds the controls of one tab on a page, named by prefix
  // and index, the index as their "tag" property, each with its value before
  // its handler is connected. ArrangeCustomTab sets the captions in the
  // current language, lays the tab out and returns the bottom of the lowest
  // control. For kSaveSettingsTab only its check boxes are built, below what
  // the page holds; arranging them places them one below the other under
  // "cb_save_windowsize" (else under the page's lowest other child) and
  // returns their bottom, from where the window goes on.
  // PutCustomValuesIntoControls shows the records' values in the built
  // controls without reporting changes; ReleaseCustomControls forgets the
  // controls (a destroyed control is forgotten by itself).
  void BuildCustomTab(int32_t tab, QWidget *page);
  int32_t ArrangeCustomTab(int32_t tab, QWidget *page);
  // Turns a page that ArrangeCustomTab laid out over for right-to-left
  // reading; until its next layout, resizes keep it turned over (controls
  // at their distance from the right edge, stretched ones stretched from
  // the right).
  void TurnCustomTabOver(QWidget *page);
  void PutCustomValuesIntoControls();
  void ReleaseCustomControls();

  // The settings window, built on demand; page is a custom tab number or
  // 7000..7003 (-1 keeps the page).
  void ShowSettingsWindow(int32_t page);
  TSOWindow *SettingsWindow() const { return window_; }
  // Switches the user-interface language (loads the texts only when it
  // changes) and, when the window is open, its captions and the layout of
  // its visible page.
  void SetLanguage(int32_t languageId);

private:
  friend class TSOWindow; // forgets itself here when it closes
  // Null for an index outside the array or an unused slot.
  const TSOCustomControlRec *DeclaredControl(int32_t index) const;
  // Custom tab pages.
  void BuildCustomControl(int32_t index, QWidget *page, int32_t &top);
  void ConnectCustomControl(int32_t index);
  void CustomControlChange(QWidget *sender);
  void CustomButtonClick(QWidget *sender);
  void CharSetClick(QWidget *sender);
  void PutCustomValueIntoControl(int32_t index);
  void SyncCharSetBoxes(int32_t linkedIndex);
  bool quietCustomControls_ = false;

  bool ReadCustomControl(const TConfigSaver &ini, const std::string &section, TSOCustomControlRec &rec,
                         bool onlyIntegers);
  void WriteCustomControl(TConfigSaver &ini, const std::string &section, const TSOCustomControlRec &rec) const;
  void ShowResult(bool ok, int32_t okText, int32_t failText);

  std::string progFileExtSettings_ = "cfg";
  std::string startFileName_ = "start.cfg";
  bool autoSaveOnExit_ = false;
  bool saveToAppDir_ = false;
  bool saveWindowSize_ = true;
  std::string programFolder_;
  std::string userFolder_;
  std::vector<TSORegisteredControlRec> registered_;
  std::vector<TSOPendingWindowValueRec> pending_;
  std::vector<TSOCustomTabRec> customTabs_;
  std::vector<TSOCustomControlRec> customControls_;
  TSOWindow *window_ = nullptr;
};

} // namespace ombrix
