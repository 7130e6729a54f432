#pragma once
// Choosing the user-interface language at start and the window title: the
// parts that need no program object, so that they can be checked alone.
#include "texts/SprConsts.h"

#include <cstdint>
#include <string>

class QLocale;
class QWidget;

namespace ombrix {

// The value of "lang" in "lang.cfg": the program folder's file first, the
// per-user one of programName only when that gives nothing.
std::string ReadLanguageFileValue(const std::string &programFolder, const std::string &programName);

// The language id for a code from the language file (first) or the system's
// language with country and without (first, second): "_" becomes "-", each is
// cut at its first "-", and the known codes are sought in a fixed order in
// " first second " in lower case; the last one found that is offered wins.
// 0 (English) when none is.
int32_t LanguageFromCodes(const std::string &first, const std::string &second, const TLanguageSet &offered);

// The system's codes: "de_DE" and "de" for German (Germany).
void SystemLanguageCodes(const QLocale &locale, std::string &withCountry, std::string &language);

// The language id chosen at start: the file's value when it has one (the
// system is then not asked), else the locale's.
int32_t ChooseStartLanguage(const std::string &fileValue, const QLocale &locale, const TLanguageSet &offered);

// The program's title: the German name for German when there is one.
std::string ProgramTitle(int32_t languageId, const std::string &progName, const std::string &progNameDE);
// The application's title and, with a window, its caption.
void ApplyProgramTitle(const std::string &title, QWidget *window);
// Right to left for Arabic, left to right for everything else.
void ApplyWritingDirection(QWidget *window, int32_t languageId);
// Qt's own texts (the file and print dialogs, standard buttons) in the
// language: its translation from Qt's translations folder replaces the one
// installed before; English needs none. False when the language has no
// translation there (Qt's texts then stay English).
bool ApplyQtTranslations(int32_t languageId);

} // namespace ombrix
