#include "app/ProgObjLanguage.h"

#include "app/OBLInfoDialogObj.h"
#include "app/ProgObj.h"
#include "base/OBLConfig.h"
#include "texts/SprResGlobal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>
#include <array>
#include <cctype>

namespace ombrix {

namespace {

struct TLanguageCode {
  const char *code;
  int32_t id;
  TLanguages member;
};
// Search order matters: a later hit overwrites an earlier one.
constexpr std::array<TLanguageCode, 13> kLanguageCodes = {{
    {"da", 2, langDA},
    {"pt", 3, langPTBR},
    {"es", 4, langES},
    {"de", 1, langDE},
    {"fr", 6, langFR},
    {"zh", 5, langZHSIMP},
    {"ru", 7, langRU},
    {"nl", 8, langNL},
    {"it", 9, langIT},
    {"ja", 10, langJA},
    {"pl", 12, langPL},
    {"sr", 11, langSR},
    {"ar", 13, langAR},
}};

std::string CutCode(std::string code) {
  std::replace(code.begin(), code.end(), '_', '-');
  const size_t dash = code.find('-');
  if (dash == std::string::npos) return code;
  return QString::fromStdString(code.substr(0, dash)).trimmed().toStdString();
}

std::string Text(int32_t id) { return TextTable[id]; }

} // namespace

std::string ReadLanguageFileValue(const std::string &programFolder, const std::string &programName) {
  std::string value = ReadFolderConfigValue(programFolder, "lang.cfg", "lang");
  if (value.empty()) value = ReadUserConfigValue(programName, "lang.cfg", "lang");
  return value;
}

int32_t LanguageFromCodes(const std::string &first, const std::string &second, const TLanguageSet &offered) {
  const std::string haystack =
      QString::fromStdString(" " + CutCode(first) + " " + CutCode(second) + " ").toLower().toStdString();
  int32_t id = 0;
  for (const TLanguageCode &c : kLanguageCodes)
    if (haystack.find(c.code) != std::string::npos && offered.Contains(c.member)) id = c.id;
  return id;
}

void SystemLanguageCodes(const QLocale &locale, std::string &withCountry, std::string &language) {
  withCountry = locale.name().toStdString();
  language = QLocale::languageToCode(locale.language()).toStdString();
}

int32_t ChooseStartLanguage(const std::string &fileValue, const QLocale &locale, const TLanguageSet &offered) {
  std::string first = fileValue, second;
  if (first.empty()) SystemLanguageCodes(locale, first, second);
  return LanguageFromCodes(first, second, offered);
}

std::string ProgramTitle(int32_t languageId, const std::string &progName, const std::string &progNameDE) {
  // The part a program may add at run time stays empty here.
  return languageId == 1 ? progNameDE : progName;
}

void ApplyProgramTitle(const std::string &title, QWidget *window) {
  const QString text = QString::fromStdString(title);
  QGuiApplication::setApplicationDisplayName(text);
  if (window) window->setWindowTitle(text);
}

void ApplyWritingDirection(QWidget *window, int32_t languageId) {
  if (window) window->setLayoutDirection(IsRightToLeftLanguage(languageId) ? Qt::RightToLeft : Qt::LeftToRight);
}

void TOBTProgObj::DetectLanguage() {
  ApplyLanguageToMenus(ChooseStartLanguage(ReadLanguageFileValue(ProgramFolder(), ProgName), QLocale(), Languages));
}

void TOBTProgObj::SetTitle() { ApplyProgramTitle(ProgramTitle(language_, ProgName, ProgNameDE), owner_); }

void TOBTProgObj::ApplyLanguageToMenus(int32_t languageId) {
  language_ = languageId;
  SO->SetContainersURLAppendix(GetLinkRef("w"), kPublisherDomainWord);
  // The settings object's language: the texts are loaded only on a change.
  if (SO->Language != languageId) {
    SO->Language = languageId;
    LoadLanguage(languageId);
  }
  SO->ApplyLanguageToRegisteredControls(languageId);
  SO->ProgURLRef = GetLinkRef("e");
  if (InfoDialog) {
    InfoDialog->SetLanguage(languageId);
    InfoDialog->ProgURLRef = GetLinkRef("h");
  }
  if (!ProgNameDE.empty()) SetTitle();
  if (!owner_) return;
  ApplyWritingDirection(owner_, languageId);
  ApplyLanguageToMenuItems();
}

void TOBTProgObj::SettingsLanguageChange(int32_t languageId) {
  language_ = languageId;
  ApplyLanguageToMenus(languageId);
  if (OnLanguageChange) OnLanguageChange(languageId);
}

// Captions of the menus built by BuildMainMenu, found by their names.
void TOBTProgObj::ApplyLanguageToMenuItems() {
  const auto caption = [this](const QString &name, const std::string &text) {
    if (auto *menu = owner_->findChild<QMenu *>(name)) {
      menu->setTitle(QString::fromStdString(text));
      return;
    }
    for (QAction *action : owner_->findChildren<QAction *>(name)) action->setText(QString::fromStdString(text));
  };
  const auto link = [this](int32_t kind, int32_t textId) { return GetLink(kind) + " - " + Text(textId); };

  caption("m_settings", Text(11));
  for (int32_t n = 0; n < SO->CustomTabCount(); ++n)
    caption("m_settings_tab" + QString::number(n), SO->GetCustomTabMenuCaption(n));
  caption("m_settings_codepage", Text(220) + " " + Text(548));
  caption("m_settings_systemintegeration", Text(715));
  caption("m_settings_filefolderassociations", Text(717));
  caption("m_settings_fileassociations", Text(718));
  caption("m_settings_language", Text(758));
  caption("m_settings_save", Text(766) + "...");
  caption("m_settings_reset", Text(775));

  // "&" doubled so that it shows instead of marking an accelerator.
  std::string info = Text(755);
  if (const size_t amp = info.find('&'); amp != std::string::npos) info.insert(amp, "&");
  caption("m_info", info);
  const int32_t infoTexts[] = {781, 782, 784, 786, 787, 788};
  for (int32_t i = 0; i < 6; ++i) caption("m_info" + QString::number(i), Text(infoTexts[i]));
  const int32_t linkKinds[] = {1, 3, 4, 5, 11, 0, 7};
  const int32_t linkTexts[] = {796, 797, 798, 799, 801, 802, 803};
  for (int32_t i = 0; i < 7; ++i) caption("m_info" + QString::number(7 + i), link(linkKinds[i], linkTexts[i]));

  caption("m_software", Text(754));
  caption("m_software19", Text(804));
  caption("m_software21", link(6, 805));
  caption("m_software22", link(7, 806));
  caption("MacPreferences", language_ == 0 ? std::string("Preferences") : Text(11));

  for (QLabel *label : linkLabels_) label->setText(QString::fromStdString(link(0, 757)));
  if (trayIcon_) {
    trayIcon_->setToolTip(QGuiApplication::applicationDisplayName());
    if (trayMenu_) {
      if (auto *open = trayMenu_->findChild<QAction *>("tray_open")) open->setText(QString::fromStdString(Text(214)));
      if (auto *exit = trayMenu_->findChild<QAction *>("tray_exit")) exit->setText(QString::fromStdString(Text(216)));
    }
  }
}

} // namespace ombrix
