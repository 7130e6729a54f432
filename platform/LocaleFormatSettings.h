#pragma once
// The user's locale as the program's format settings: separators, month and
// day names, AM/PM texts, and the date and time patterns turned from Qt's
// pattern letters into the program's own (minutes "n", hours "h", day half
// "ampm"; month letters stay Qt's capital "M", which our codes read as the
// month whatever the case). Time-zone letters are dropped with the brackets
// around them (entries show local times without a zone), and so is a day
// period ("B"), which our codes cannot write. The shell calls this once at start-up, before any
// thread runs, and passes the result to SetFormatSettings.
#include "base/OBLDateTime.h"

#include <QLocale>
#include <QString>

#include <string>

namespace ombrix {

TFormatSettings FormatSettingsFromLocale(const QLocale &locale);

// One Qt date/time pattern in the program's letter codes. Literal text is
// quoted; "/" and ":" stay bare only when they equal the separator given.
std::string ConvertQtDateTimePattern(const QString &pattern, char dateSeparator, char timeSeparator);

} // namespace ombrix
