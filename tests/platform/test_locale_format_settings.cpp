// The locale converter: a fixed moment formatted by Qt with the locale's own
// patterns equals our formatter's text with the converted patterns.
#include "platform/LocaleFormatSettings.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <set>
#include <vector>

using namespace ombrix;

namespace {

// Qt's long time patterns end in a zone letter, which a bare time has not.
QString WithoutZone(QString pattern) {
  pattern.remove(QLatin1Char('t'));
  return pattern.trimmed();
}

} // namespace

TEST(LocaleFormatSettings, PatternsAgreeWithQtForSixLocales) {
  const char *const names[] = {"de_DE", "en_US", "en_GB", "fr_FR", "ru_RU", "ja_JP"};
  struct Moment {
    QDate date;
    QTime time;
  };
  const Moment moments[] = {{QDate(2026, 3, 7), QTime(14, 5, 9)}, {QDate(1999, 12, 31), QTime(0, 59, 1)},
                            {QDate(2004, 11, 2), QTime(9, 30, 45)}};
  for (const char *name : names) {
    const QLocale locale(QString::fromLatin1(name));
    const TFormatSettings fs = FormatSettingsFromLocale(locale);
    for (const Moment &m : moments) {
      SCOPED_TRACE(std::string(name) + " " + m.date.toString(Qt::ISODate).toStdString() + " short date " +
                   fs.shortDateFormat + " long time " + fs.longTimeFormat);
      TDateTime date = 0, time = 0;
      ASSERT_TRUE(TryEncodeDate(m.date.year(), m.date.month(), m.date.day(), date));
      ASSERT_TRUE(TryEncodeTime(m.time.hour(), m.time.minute(), m.time.second(), 0, time));
      EXPECT_EQ(FormatDateTimeByPattern(fs.shortDateFormat, date + time, fs),
                locale.toString(m.date, QLocale::ShortFormat).toStdString());
      EXPECT_EQ(FormatDateTimeByPattern(fs.longTimeFormat, date + time, fs),
                locale.toString(m.time, WithoutZone(locale.timeFormat(QLocale::LongFormat))).toStdString());
      EXPECT_EQ(FormatDateTimeByPattern(fs.longDateFormat, date + time, fs),
                locale.toString(m.date, QLocale::LongFormat).toStdString());
    }
    EXPECT_EQ(fs.numbers.decimalSeparator, locale.decimalPoint().toStdString());
  }
}

TEST(LocaleFormatSettings, PatternLetters) {
  struct Case {
    const char *qt;
    const char *ours;
  };
  const Case cases[] = {
      {"HH:mm:ss", "hh:nn:ss"},
      {"h:mm:ss AP", "h:nn:ss ampm"},
      {"h:mm ap", "h:nn ampm"},
      {"HH:mm:ss t", "hh:nn:ss"},
      {"HH:mm:ss tttt", "hh:nn:ss"},
      {"M/d/yy", "M/d/yy"},
      {"dd.MM.yyyy", "dd.MM.yyyy"},
      {"dddd, d MMMM yyyy", "dddd, d MMMM yyyy"},
      {"d 'de' MMMM", "d 'de' MMMM"},
      {"H 'h' mm", "h 'h' nn"},
      {"hh 'o''clock'", "hh \"o'clock\""},
      {"yyyy年M月d日", "yyyy年M月d日"},
      {"HH.mm.ss", "hh.nn.ss"},
      {"zzz", "zzz"},
      // The zone goes with its brackets and the comma before it; a day
      // period, which no code of ours writes, goes too.
      {"HH:mm:ss (t)", "hh:nn:ss"},
      {"Bh:mm:ss [t]", "h:nn:ss"},
      {"h:mm:ss AP, t", "h:nn:ss ampm"},
      {"t APh:mm:ss", "ampmh:nn:ss"},
      {"HH:mm:ss, t", "hh:nn:ss"},
      {"'Klock' H.mm:ss (t)", "'Klock' h.nn:ss"},
      {"(HH:mm)", "(hh:nn)"},
  };
  for (const Case &c : cases) EXPECT_EQ(ConvertQtDateTimePattern(QString::fromUtf8(c.qt), '/', ':'), c.ours) << c.qt;
  // A slash that is not the date separator is literal text.
  EXPECT_EQ(ConvertQtDateTimePattern(QStringLiteral("dd/MM"), '.', ':'), "dd'/'MM");
}

TEST(LocaleFormatSettings, NamesAndDayHalves) {
  const TFormatSettings fs = FormatSettingsFromLocale(QLocale(QStringLiteral("de_DE")));
  EXPECT_EQ(fs.longMonthNames[2], "März");
  EXPECT_EQ(fs.longDayNames[0], "Sonntag");
  EXPECT_EQ(fs.shortDayNames[1], "Mo.");
  EXPECT_EQ(fs.dateSeparator, '.');
  EXPECT_EQ(fs.numbers.decimalSeparator, ",");
  const TFormatSettings us = FormatSettingsFromLocale(QLocale(QStringLiteral("en_US")));
  EXPECT_EQ(us.timeAMString, "AM");
  EXPECT_EQ(us.dateSeparator, '/');
}

namespace {

// The text without the pattern's quoted literals and the locale's names, the
// only letters a written date may hold.
QString WithoutNamesAndLiterals(QString text, const std::string &pattern, const TFormatSettings &fs) {
  QStringList known;
  const QRegularExpression quoted(QStringLiteral("'([^']*)'|\"([^\"]*)\""));
  for (auto match = quoted.globalMatch(QString::fromStdString(pattern)); match.hasNext();) {
    const auto m = match.next();
    known << m.captured(1) + m.captured(2);
  }
  for (const std::string *name : {&fs.longMonthNames[2], &fs.shortMonthNames[2], &fs.longDayNames[2],
                                  &fs.shortDayNames[2], &fs.timeAMString, &fs.timePMString})
    known << QString::fromStdString(*name);
  // The longest first, so that a short one takes no letter of a longer one.
  std::sort(known.begin(), known.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
  for (const QString &k : known)
    if (!k.isEmpty()) text.remove(k);
  return text;
}

// The pattern as the date reader takes it: quoted text is no field, and a
// month name stands as its number.
std::string ReadBackPattern(const std::string &pattern) {
  QString p = QString::fromStdString(pattern).toLower();
  p.remove(QRegularExpression(QStringLiteral("'[^']*'|\"[^\"]*\"")));
  p.replace(QRegularExpression(QStringLiteral("mmm+")), QStringLiteral("m"));
  return p.toStdString();
}

} // namespace

// Every locale Qt knows: the outputs' pattern drawn from it (its short date
// and long time without the day half) writes a date that reads back as the
// value, on the 24-hour clock, with no stray letter or empty bracket; the
// list's own pattern writes none either.
TEST(LocaleFormatSettings, EveryLocalesDateWritesAndReadsBack) {
  std::set<std::string> seen;
  int checked = 0;
  for (const QLocale &locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const TFormatSettings fs = FormatSettingsFromLocale(locale);
    const std::string list = fs.shortDateFormat + " " + fs.longTimeFormat;
    if (!seen.insert(list + "|" + fs.longMonthNames[2] + fs.timePMString).second) continue;
    ++checked;
    const std::string output = WithoutDayHalf(list);
    SCOPED_TRACE(locale.name().toStdString() + " list " + list + " output " + output);
    TDateTime date = 0, time = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 5, date));
    ASSERT_TRUE(TryEncodeTime(14, 7, 9, 0, time));
    const std::string written = FormatDateTimeCustom(output, date + time, fs);
    const std::string shown = FormatDateTimeByPattern(list, date + time, fs);
    for (const auto &[text, pattern] : {std::pair{written, output}, std::pair{shown, list}}) {
      const QString rest = WithoutNamesAndLiterals(QString::fromStdString(text), pattern, fs);
      EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]|\\(\\s*\\)|\\[\\s*\\]"))))
          << text;
    }
    // Read back by the fields' order: a two-digit year reads as 24.
    const bool fullYear = QString::fromStdString(output).toLower().contains(QStringLiteral("yyyy"));
    QString digits = QString::fromStdString(written);
    for (const std::string *name : {&fs.longMonthNames[2], &fs.shortMonthNames[2]})
      if (!name->empty()) digits.replace(QString::fromStdString(*name), QStringLiteral("3"));
    TDateTimeParts read;
    ASSERT_TRUE(DecodeDateTime(ParseDateTimeByPattern(digits.toStdString(), ReadBackPattern(output), 0), read))
        << written;
    EXPECT_EQ(std::vector<int>({read.year, read.month, read.day, read.hour, read.minute, read.second}),
              std::vector<int>({fullYear ? 2024 : 24, 3, 5, 14, 7, 9}))
        << written;
  }
  EXPECT_GT(checked, 80);
}
