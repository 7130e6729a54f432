/*
 * Turns a QLocale into the program's TFormatSettings: number separators, month and day names,
 * AM/PM texts and four date/time patterns. FormatSettingsFromLocale first takes the date and time
 * separators from the short date and long time patterns, then passes both to
 * ConvertQtDateTimePattern for each pattern, so a "/" or ":" is written bare only where it matches
 * the chosen separator. The converter walks a pattern once, gathering literal text in a buffer
 * that is flushed, quoted, before each letter code and each character copied as it is.
 */
#include "platform/LocaleFormatSettings.h"

#include <algorithm>
#include <string_view>

namespace ombrix {

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Our formatter reads most letters and the two separators as codes: literal
// text goes into quotes of the kind it does not contain.
void AppendLiteral(std::string &out, const QString &literal) {
  if (literal.isEmpty()) return;
  const std::string text = literal.toStdString();
  // Single quotes are used unless the text holds one; "o'clock" comes out as "o'clock" in double
  // quotes.
  const char quote = text.find('\'') == std::string::npos ? '\'' : '"';
  out += quote;
  out += text;
  out += quote;
}

void DropTrailing(std::string &out, std::string_view chars) {
  while (!out.empty() && chars.find(out.back()) != std::string_view::npos) out.pop_back();
}

// Returns the first candidate outside quoted text, e.g. '.' for "dd.MM.yyyy" with "/.-"; an
// escaped quote pair toggles twice and so leaves the quoted state unchanged.
char FirstSeparator(const QString &pattern, const char *candidates, char fallback) {
  bool quoted = false;
  for (QChar c : pattern) {
    if (c == u'\'') quoted = !quoted;
    if (quoted || c.unicode() > 127) continue;
    for (const char *p = candidates; *p; ++p)
      if (c == QLatin1Char(*p)) return *p;
  }
  return fallback;
}

} // namespace

std::string ConvertQtDateTimePattern(const QString &pattern, char dateSeparator, char timeSeparator) {
  std::string out;
  QString literal;
  auto flush = [&] {
    AppendLiteral(out, literal);
    literal.clear();
  };
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      // Quoted text; two quotes stand for one quote character.
      if (i + 1 < n && pattern[i + 1] == u'\'') {
        literal += u'\'';
        i += 2;
        continue;
      }
      // An unclosed quote takes the rest of the pattern as literal; i then passes n and the loop
      // ends.
      qsizetype j = i + 1;
      while (j < n) {
        if (pattern[j] == u'\'') {
          if (j + 1 < n && pattern[j + 1] == u'\'') {
            literal += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        literal += pattern[j++];
      }
      i = j + 1;
      continue;
    }
    // run counts the repeats of the letter, so "dddd" is one token of length 4.
    qsizetype run = 1;
    while (i + run < n && pattern[i + run] == c) ++run;
    const char16_t u = c.unicode();
    std::string code;
    bool token = true;
    switch (u) {
    // Longer runs are capped: "ddddd" gives "dddd".
    case u'd': code.assign(static_cast<size_t>(std::min<qsizetype>(run, 4)), 'd'); break;
    case u'M': code.assign(static_cast<size_t>(std::min<qsizetype>(run, 4)), 'M'); break;
    // "y" and "yy" give "yy"; three or more give "yyyy".
    case u'y': code = run <= 2 ? "yy" : "yyyy"; break;
    case u'h':
    case u'H': code = run == 1 ? "h" : "hh"; break;
    case u'm': code = run == 1 ? "n" : "nn"; break;
    case u's': code = run == 1 ? "s" : "ss"; break;
    case u'z': code = run == 1 ? "z" : "zzz"; break;
    case u'a':
    case u'A':
      code = "ampm";
      // "AP", "ap", "Ap", "aP" or a lone "a"/"A".
      run = (i + 1 < n && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P')) ? 2 : 1;
      break;
    case u'B': code.clear(); break; // a day period, which our codes cannot write: dropped
    case u't': {
      // The zone is dropped with the brackets around it and the blanks or
      // comma that join it to the time.
      flush();
      // For "HH:mm:ss (t)" the blank after "ss" stays here because out ends with "("; the ")"
      // after the zone is then matched, the "(" popped and the blank before it dropped below,
      // leaving "hh:nn:ss".
      DropTrailing(out, " ");
      qsizetype after = i + run;
      while (after < n && pattern[after] == u' ') ++after;
      // An empty out looks up '\0', which is not in "([", so no opener is assumed.
      const size_t opener = std::string_view("([").find(out.empty() ? '\0' : out.back());
      if (opener != std::string_view::npos && after < n && pattern[after] == QLatin1Char(")]"[opener])) {
        out.pop_back();
        run = after + 1 - i;
      }
      DropTrailing(out, " ,");
      i += run;
      continue;
    }
    default: token = false; break;
    }
    if (token) {
      flush();
      out += code;
      i += run;
      continue;
    }
    // A "/" that differs from the date separator falls through to the literal branch and is
    // quoted.
    if (c == u'/' && dateSeparator == '/') {
      flush();
      out += '/';
    } else if (c == u':' && timeSeparator == ':') {
      flush();
      out += ':';
    } else if (IsAsciiLetter(c) || c == u'/' || c == u':' || c == u'"') {
      literal += c;
    } else {
      // Blanks, digits, punctuation and non-ASCII text are copied as they are.
      flush();
      out += QString(c).toStdString();
    }
    ++i;
  }
  flush();
  // A zone dropped at the start leaves the blank after it.
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  DropTrailing(out, " ");
  return out;
}

TFormatSettings FormatSettingsFromLocale(const QLocale &locale) {
  TFormatSettings fs;
  fs.numbers.decimalSeparator = locale.decimalPoint().toStdString();
  fs.numbers.thousandsSeparator = locale.groupSeparator().toStdString();
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  const QString longTime = locale.timeFormat(QLocale::LongFormat);
  // Quoted text is skipped, so a "." inside quotes does not become the separator; '/' and ':' are
  // the fallbacks.
  fs.dateSeparator = FirstSeparator(shortDate, "/.-", '/');
  fs.timeSeparator = FirstSeparator(longTime, ":.", ':');
  for (int m = 1; m <= 12; ++m) {
    fs.shortMonthNames[static_cast<size_t>(m - 1)] = locale.monthName(m, QLocale::ShortFormat).toStdString();
    fs.longMonthNames[static_cast<size_t>(m - 1)] = locale.monthName(m, QLocale::LongFormat).toStdString();
  }
  // Qt counts Monday as 1 and Sunday as 7; ours start with Sunday.
  for (int d = 0; d < 7; ++d) {
    // d 0 maps to Qt's 7 (Sunday); d 1 to 6 map straight to Monday through Saturday.
    const int qtDay = d == 0 ? 7 : d;
    fs.shortDayNames[static_cast<size_t>(d)] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
    fs.longDayNames[static_cast<size_t>(d)] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
  }
  fs.timeAMString = locale.amText().toStdString();
  fs.timePMString = locale.pmText().toStdString();
  // The same separators go to all four conversions, so every pattern agrees on which "/" and ":"
  // stay bare.
  fs.shortDateFormat = ConvertQtDateTimePattern(shortDate, fs.dateSeparator, fs.timeSeparator);
  fs.longDateFormat = ConvertQtDateTimePattern(locale.dateFormat(QLocale::LongFormat), fs.dateSeparator,
                                               fs.timeSeparator);
  fs.shortTimeFormat = ConvertQtDateTimePattern(locale.timeFormat(QLocale::ShortFormat), fs.dateSeparator,
                                                fs.timeSeparator);
  fs.longTimeFormat = ConvertQtDateTimePattern(longTime, fs.dateSeparator, fs.timeSeparator);
  return fs;
}

} // namespace ombrix
