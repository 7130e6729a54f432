/*
 * Picks the interface language at start from lang.cfg or the system locale, then applies a
 * language change to the settings object, Qt's own translations, the info dialog, the title and,
 * when there is a window, the writing direction and menu items. DetectLanguage and ChangeLanguage
 * both go through ApplyLanguageToMenus, which stores language_ first so that SetTitle reads the
 * new id. ApplyQtTranslations keeps one installed Qt translator in function-static state and
 * replaces it on each change of language.
 */
#include "app/ProgObjLanguage.h"

#include "app/OBLInfoDialogObj.h"
#include "app/ProgObj.h"
#include "base/OBLConfig.h"
#include "texts/SprResGlobal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cctype>

namespace ombrix {

namespace {

// Links a two-letter code to the id that LanguageFromCodes returns and to the member it checks in
// the offered set.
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

// "pt_BR" becomes "pt-BR" and then "pt"; a code without "_" or "-" comes back whole and untrimmed.
std::string CutCode(std::string code) {
  std::replace(code.begin(), code.end(), '_', '-');
  const size_t dash = code.find('-');
  if (dash == std::string::npos) return code;
  return QString::fromStdString(code.substr(0, dash)).trimmed().toStdString();
}

// Qt names its translation files by locale; two of ours need the country.
QString QtLocaleName(int32_t languageId) {
  // Ids 3 and 5 are the Portuguese and Chinese entries of kLanguageCodes; the other ids use what
  // GetLanguageISOCode gives.
  switch (languageId) {
  case 3: return QStringLiteral("pt_BR");
  case 5: return QStringLiteral("zh_CN");
  default: return QString::fromStdString(GetLanguageISOCode(languageId, false));
  }
}

} // namespace

std::string ReadLanguageFileValue(const std::string &programFolder, const std::string &programName) {
  std::string value = ReadFolderConfigValue(programFolder, "lang.cfg", "lang");
  if (value.empty()) value = ReadUserConfigValue(programName, "lang.cfg", "lang");
  return value;
}

int32_t LanguageFromCodes(const std::string &first, const std::string &second, const TLanguageSet &offered) {
  // With the system's "de_DE" and "de" this is " de de ", so "de" matches and 1 is returned when
  // German is offered.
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

bool ApplyQtTranslations(int32_t languageId) {
  // Owned by the application, so that it goes with it.
  static QPointer<QTranslator> installed;
  static int32_t installedLanguage = 0;
  // The same language is still installed, so nothing is reloaded.
  if (installed && installedLanguage == languageId) return true;
  // The old translator is removed before a new one loads; after the delete the QPointer reads as
  // null.
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  // Cleared here so that a failed load leaves no language recorded.
  installedLanguage = 0;
  // English (0) needs no translator and returns true; a negative or too large id, or no
  // application, returns false.
  if (languageId <= 0 || languageId >= LanguageIdCount || !QCoreApplication::instance()) return languageId == 0;
  auto *translator = new QTranslator(QCoreApplication::instance());
  // Looks in Qt's translations folder for qtbase_ plus the locale name, such as qtbase_pt_BR.
  if (!translator->load(QLocale(QtLocaleName(languageId)), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  installedLanguage = languageId;
  return true;
}

// When nothing offered in languages_ matches, id 0 is applied.
void TOBTProgObj::DetectLanguage() {
  ApplyLanguageToMenus(
      ChooseStartLanguage(ReadLanguageFileValue(ProgramFolder(), progName_), QLocale(), languages_));
}

void TOBTProgObj::SetTitle() { ApplyProgramTitle(ProgramTitle(language_, progName_, ProgNameDE), ownerForm_); }

void TOBTProgObj::ApplyLanguageToMenus(int32_t languageId) {
  // Stored first, because SetTitle below reads language_.
  language_ = languageId;
  SO->SetContainersURLAppendix(GetLinkRef("w"), PublisherDomain());
  // Loads the texts only on a change and relabels an open settings window.
  SO->SetLanguage(languageId);
  ApplyQtTranslations(languageId);
  SO->ApplyLanguageToRegisteredControls(languageId);
  SO->ProgURLRef = GetLinkRef("e");
  Info->SetLanguage(languageId);
  Info->ProgURLRef = GetLinkRef("h");
  // Without a German name the title is left as it is.
  if (!ProgNameDE.empty()) SetTitle();
  // Without a window the switch ends here: menus, link labels and the tray
  // belong to the window.
  if (!ownerForm_) return;
  ApplyWritingDirection(ownerForm_, languageId);
  ApplyLanguageToMenuItems();
}

void TOBTProgObj::ChangeLanguage(int32_t languageId) {
  ApplyLanguageToMenus(languageId);
  // The callback runs only after the language has been applied everywhere above.
  if (OnLanguageChange) OnLanguageChange(languageId);
}

} // namespace ombrix
