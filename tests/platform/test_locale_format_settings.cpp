// The locale converter: a fixed moment formatted by Qt with the locale's own
// patterns equals our formatter's text with the converted patterns.
#include "platform/LocaleFormatSettings.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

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
