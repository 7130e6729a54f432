#pragma once
// TOBTProgObj: the program object as far as the main window needs it now.
// A small stand-in: it records the registrations in order, loads the start
// settings file of the configuration folder, hands the command line's files
// and folders on and builds the top-level menus with their captions. The full
// program object (settings object, profiles, menus, single instance, tray)
// replaces it.
#include "base/OBLBasicTypes.h"
#include "base/OBLDocINI.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <string>

class QAbstractButton;
class QLabel;
class QMainWindow;
class QMenu;
class QWidget;

namespace ombrix {

class TSettingsContainer;

class TOBTProgObj : public QObject {
  Q_OBJECT
public:
  explicit TOBTProgObj(QMainWindow *owner);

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

  // Language, start settings, command line.
  void Start();
  // The start settings file: <config folder>/settings.ini.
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

private:
  struct TCheckBoxReg {
    QAbstractButton *box;
    std::string section, key;
    bool defaultValue;
  };
  void ApplyMenuCaptions();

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
