#include "app/ProgObj.h"

#include "app/OBLInfoDialogObj.h"
#include "app/OBTInstanceManager.h"
#include "base/OBLConfig.h"
#include "options/SettingsContainer.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

namespace ombrix {

namespace {
std::string NameOf(const QObject *object) { return object ? object->objectName().toStdString() : std::string(); }
} // namespace

TOBTProgObj::TOBTProgObj(QMainWindow *owner) : QObject(owner), owner_(owner) {
  setObjectName("QP");
  SO = new TSettingsObj(this);
  SO->OnLoadSettings = [this](TConfigSaver &ini) { ApplyLoadedSettings(ini); };
  SO->OnLanguageChange = [this](int32_t languageId) { SettingsLanguageChange(languageId); };
  InfoDialog = new TInfoDialogObj(this);
  // Every text exists before a language is chosen.
  LoadLanguage(0);
}

void TOBTProgObj::RegisterCheckBox(QAbstractButton *box, const std::string &section, const std::string &key,
                                   bool defaultValue) {
  registrations_.push_back("checkbox:" + NameOf(box));
  checkBoxes_.push_back({box, section, key, defaultValue});
}
void TOBTProgObj::RegisterSettingsContainer(TSettingsContainer *container) {
  registrations_.push_back("container:" + NameOf(container));
  containers_.push_back(container);
  // Defaults first, so that a start file without the section leaves them.
  if (container) container->ResetToDefaults();
}
void TOBTProgObj::RegisterFileListView(QWidget *list) { registrations_.push_back("filelist:" + NameOf(list)); }
void TOBTProgObj::RegisterFlipPanel(QWidget *panel, bool) { registrations_.push_back("flip:" + NameOf(panel)); }
void TOBTProgObj::RegisterPanelState(QWidget *panel, const std::string &, const std::string &, int32_t) {
  registrations_.push_back("panel:" + NameOf(panel));
}
void TOBTProgObj::RegisterSplitterRatio(QWidget *splitter, const std::string &, const std::string &) {
  registrations_.push_back("splitter:" + NameOf(splitter));
}
void TOBTProgObj::RegisterCollapsibleSplitter(QWidget *splitter, const std::string &, const std::string &,
                                              const std::string &) {
  registrations_.push_back("collapsible:" + NameOf(splitter));
}

void TOBTProgObj::AddLinkLabel(QLabel *label) {
  if (!label) return;
  label->setCursor(Qt::PointingHandCursor);
  linkLabels_.push_back(label);
}

void TOBTProgObj::SetInfoHelpTexts(int32_t, int32_t, int32_t) {}

std::string TOBTProgObj::StartSettingsFileName() { return GetUserConfigFolder("Ombrix") + "start.oxs"; }

void TOBTProgObj::ProcessCommandLine(const TStrArray &params, bool) {
  TStrArray files, folders;
  for (const std::string &p : params) {
    const QString parameter = QString::fromStdString(p);
    if (parameter.startsWith('-')) continue;
    const QFileInfo info(parameter);
    if (info.isDir())
      folders.push_back(info.absoluteFilePath().toStdString());
    else if (info.isFile())
      files.push_back(info.absoluteFilePath().toStdString());
  }
  if ((!files.empty() || !folders.empty()) && OnOpenFiles) OnOpenFiles(files, folders);
}

void TOBTProgObj::BuildMainMenu() {
  if (!owner_ || software_) return;
  QMenuBar *bar = owner_->menuBar();
  software_ = bar->addMenu(QString());
  software_->setObjectName("m_software");
  info_ = bar->addMenu(QString());
  info_->setObjectName("m_info");
}

void TOBTProgObj::BuildProfilesMenu() {}

void TOBTProgObj::CreateTrayIcon() {
  if (trayIcon_) return;
  trayIcon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
  trayMenu_ = new QMenu();
  QAction *open = trayMenu_->addAction(QString(), this, &TOBTProgObj::TrayRestore);
  open->setObjectName("tray_open");
  trayMenu_->addSeparator();
  QAction *exit = trayMenu_->addAction(QString(), this, &TOBTProgObj::TrayExit);
  exit->setObjectName("tray_exit");
  trayIcon_->setContextMenu(trayMenu_);
  connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) TrayRestore();
  });
  trayIcon_->setVisible(TrayIconAlwaysVisible ||
                        (EnableParameterTray && Parameters.contains(QStringLiteral("-tray"))));
}

void TOBTProgObj::TrayRestore() {
  if (!owner_ || !trayIcon_) return;
  owner_->showNormal();
  owner_->activateWindow();
  if (!TrayIconAlwaysVisible) trayIcon_->hide();
}

void TOBTProgObj::TrayExit() {
  if (!owner_) return;
  exitRequested_ = true;
  owner_->close();
}

// Window size and position belong to the full program object.
void TOBTProgObj::MaximizeIfTooBigForScreen() {}

std::string TOBTProgObj::GetLinkRef(const std::string &kindLetter) const {
  return "&rf=" + QString::fromStdString(ProgID).toLower().toStdString() + kindLetter + "w" +
         GetLanguageISOCode(language_, false) + ProgVersionAsYYMMDD;
}

std::string TOBTProgObj::GetLink(int32_t kind) const {
  const std::string host(kPublisherHost);
  switch (kind) {
  case 0: return host + (language_ == 1 ? "/spenden" : "/donate");
  case 1: return host + "/" + QString::fromStdString(ProgName).toLower().toStdString();
  default: return host;
  }
}

void TOBTProgObj::ApplyLoadedSettings(TDocINI &ini) {
  for (const TCheckBoxReg &reg : checkBoxes_)
    reg.box->setChecked(ini.ReadBool(reg.section, reg.key, reg.box->isChecked()));
  for (TSettingsContainer *container : containers_) container->LoadFromINI(ini, false);
  if (OnSettingsLoad) OnSettingsLoad(ini);
}

bool TOBTProgObj::LoadSettingsFile(const std::string &fileName) {
  TDocINI ini;
  if (!ini.LoadFromFile(fileName)) return false;
  ApplyLoadedSettings(ini);
  return true;
}

bool TOBTProgObj::SaveSettingsFile(const std::string &fileName) {
  TDocINI ini;
  ini.LoadFromFile(fileName);
  for (const TCheckBoxReg &reg : checkBoxes_)
    ini.WriteString(reg.section, reg.key, reg.box->isChecked() ? "1" : "0");
  for (TSettingsContainer *container : containers_) container->SaveToINI(ini, false);
  if (OnSettingsSave) OnSettingsSave(ini);
  QDir().mkpath(QFileInfo(QString::fromStdString(fileName)).absolutePath());
  return ini.SaveToFile(fileName);
}

void TOBTProgObj::ResetSettings() {
  for (const TCheckBoxReg &reg : checkBoxes_) reg.box->setChecked(reg.defaultValue);
  for (TSettingsContainer *container : containers_) container->ResetToDefaults();
  if (OnSettingsReset) OnSettingsReset();
}

void TOBTProgObj::ChangeLanguage(int32_t languageId) { SettingsLanguageChange(languageId); }

} // namespace ombrix
