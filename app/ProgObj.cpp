#include "app/ProgObj.h"

#include "options/SettingsContainer.h"
#include "texts/SprResGlobal.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

namespace ombrix {

namespace {
constexpr int32_t tSettings = 11;
constexpr int32_t tSoftware = 754;
constexpr int32_t tInfoHelp = 755;
constexpr int32_t tWhyDonate = 787;

QString Text(int32_t id) { return QString::fromStdString(TextTable[id]); }
std::string NameOf(const QObject *object) { return object ? object->objectName().toStdString() : std::string(); }
} // namespace

TOBTProgObj::TOBTProgObj(QMainWindow *owner) : QObject(owner), owner_(owner) {
  setObjectName("QP");
  SO = new TSettingsObj(this);
}

void TOBTProgObj::RegisterCheckBox(QAbstractButton *box, const std::string &section, const std::string &key,
                                   bool defaultValue) {
  registrations_.push_back("checkbox:" + NameOf(box));
  checkBoxes_.push_back({box, section, key, defaultValue});
}
void TOBTProgObj::RegisterSettingsContainer(TSettingsContainer *container) {
  registrations_.push_back("container:" + NameOf(container));
  containers_.push_back(container);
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

std::string TOBTProgObj::StartSettingsFileName() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return QDir(folder).filePath("settings.ini").toStdString();
}

void TOBTProgObj::Start() {
  LoadLanguage(language_);
  if (owner_ && !software_) {
    QMenuBar *bar = owner_->menuBar();
    software_ = bar->addMenu(QString());
    software_->setObjectName("m_software");
    info_ = bar->addMenu(QString());
    info_->setObjectName("m_info");
  }
  ApplyMenuCaptions();
  for (TSettingsContainer *container : containers_) container->ResetToDefaults();
  const std::string start = StartSettingsFileName();
  if (QFileInfo(QString::fromStdString(start)).isFile()) LoadSettingsFile(start);
  TStrArray files, folders;
  for (const QString &parameter : Parameters) {
    if (parameter.startsWith('-')) continue;
    const QFileInfo info(parameter);
    if (info.isDir())
      folders.push_back(info.absoluteFilePath().toStdString());
    else if (info.isFile())
      files.push_back(info.absoluteFilePath().toStdString());
  }
  if ((!files.empty() || !folders.empty()) && OnOpenFiles) OnOpenFiles(files, folders);
}

bool TOBTProgObj::LoadSettingsFile(const std::string &fileName) {
  TDocINI ini;
  if (!ini.LoadFromFile(fileName)) return false;
  for (const TCheckBoxReg &reg : checkBoxes_)
    reg.box->setChecked(ini.ReadBool(reg.section, reg.key, reg.box->isChecked()));
  for (TSettingsContainer *container : containers_) container->LoadFromINI(ini, false);
  if (OnSettingsLoad) OnSettingsLoad(ini);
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

void TOBTProgObj::ChangeLanguage(int32_t languageId) {
  language_ = languageId;
  LoadLanguage(languageId);
  ApplyMenuCaptions();
  if (OnLanguageChange) OnLanguageChange(languageId);
}

void TOBTProgObj::ApplyMenuCaptions() {
  if (!owner_) return;
  if (auto *settings = owner_->findChild<QMenu *>("m_settings")) settings->setTitle(Text(tSettings));
  if (software_) software_->setTitle(Text(tSoftware));
  // "&" doubled so that it shows instead of marking an accelerator.
  if (info_) info_->setTitle(Text(tInfoHelp).replace("&", "&&"));
  for (QLabel *label : linkLabels_) label->setText(Text(tWhyDonate));
}

} // namespace ombrix
