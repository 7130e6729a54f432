/*
 * Tests the TDateTime functions. A TDateTime is a double whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. The tests cover encoding and decoding, the
 * fourteen-digit YYYYMMDDHHNNSS form, ISO and pattern parsing, duration texts, formatting by
 * pattern under a TFormatSettings locale, and the timestamp keys of FormatDateTimeCustom. They end
 * with a check that formatting in several threads keeps each thread's results apart. Most tests
 * pass a local TFormatSettings; only GlobalLocaleIsReplaceable changes the process-wide one, and
 * it resets it before finishing.
 */
#include "base/OBLDateTime.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <cstdlib>
#include <cstdio>
#include <clocale>
#include <cmath>
#include <string>
#include <thread>
#include <vector>
#include "test_util.h"

using namespace ombrix;

namespace {
// Before the epoch the time fraction counts away from zero. For 1899-12-29 06:00 the date is -1
// and the time 0.25, giving -1.25, the value that the fourteen-digit parse is checked against.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, date));
  EXPECT_TRUE(TryEncodeTime(h, n, s, ms, time));
  return date < 0 ? date - time : date + time;
}
// Parsers return this default when they reject text, and the tables expect it in those rows.
constexpr TDateTime kDefault = -12345;

// A locale that differs from the built-in one in every item the formatter reads.
TFormatSettings TestLocale() {
  // TNumberFormat's first field is the decimal separator, as GlobalLocaleIsReplaceable reads back.
  // Day name index 4 is Thursday, matching dayOfWeek 5 from DecodeDateTime, so the name arrays are
  // zero-based from Sunday.
  TFormatSettings fs;
  fs.numbers = TNumberFormat{",", "."};
  fs.dateSeparator = '.';
  fs.timeSeparator = 'h';
  fs.shortMonthNames[0] = "janv.";
  fs.longMonthNames[0] = "janvier";
  fs.shortDayNames[4] = "jeu.";
  fs.longDayNames[4] = "jeudi";
  fs.timeAMString = "vorm";
  fs.timePMString = "nachm";
  fs.shortDateFormat = "dd/mm/yyyy";
  fs.longTimeFormat = "hh:nn:ss";
  return fs;
}
} // namespace

TEST(DateTime, EncodeDecode) {
  // Anchors of the scale: the epoch is 0, 1970-01-01 is 25569 days later, and noon adds 0.5.
  EXPECT_DOUBLE_EQ(DT(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(DT(1970, 1, 1), 25569.0);
  EXPECT_DOUBLE_EQ(DT(2000, 1, 1, 12), 36526.5);
  EXPECT_DOUBLE_EQ(YYYYMMDDHHNNSSToDateTime("18991229060000", kDefault), -1.25);
  TDateTimeParts p;
  ASSERT_TRUE(DecodeDateTime(-1.25, p));
  // The date parts are packed into one number so that a single comparison checks all three.
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 18991229);
  EXPECT_EQ(p.hour, 6);
  ASSERT_TRUE(DecodeDateTime(DT(2023, 1, 5, 23, 59, 59, 999), p));
  EXPECT_EQ(p.millisecond, 999);
  EXPECT_EQ(p.dayOfWeek, 5); // Thursday
  TDateTime v;
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
  // 1900 is not a leap year, and years 0 and 10000 fall outside the encodable range.
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, v));
  // A value far beyond the last encodable day cannot be decoded.
  EXPECT_FALSE(DecodeDateTime(1e300, p));
}

TEST(DateTime, FourteenDigitForm) {
  struct Case {
    const char *text;
    TDateTime value;
    const char *readable;
  };
  // Eight, ten and fourteen digits are accepted, with missing parts taken as zero. An out-of-range
  // month or hour gives the default, yet the readable form still lays out the digits. A wrong
  // length, a stray blank or a non-digit gives empty readable text, while empty input reads as all
  // zeros.
  const Case cases[] = {
      {"20230105", DT(2023, 1, 5), "2023-01-05 00:00:00"},
      {"2023010512", DT(2023, 1, 5, 12), "2023-01-05 12:00:00"},
      {"20230105102030", DT(2023, 1, 5, 10, 20, 30), "2023-01-05 10:20:30"},
      {"", kDefault, "0000-00-00 00:00:00"},
      {"20231301000000", kDefault, "2023-13-01 00:00:00"},
      {"20230105246000", kDefault, "2023-01-05 24:60:00"},
      {"202301051020301", kDefault, ""},
      {"2023x105", kDefault, ""},
      {" 2023010", kDefault, ""},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(YYYYMMDDHHNNSSToDateTime(c.text, kDefault), c.value) << c.text;
    EXPECT_EQ(YYYYMMDDHHNNSSToReadable(c.text), c.readable) << c.text;
  }
  // Milliseconds are dropped, not rounded: 30.999 seconds is written as 30.
  EXPECT_EQ(DateTimeToYYYYMMDDHHNNSS(DT(2023, 1, 5, 10, 20, 30, 999)), "20230105102030");
  // The year is zero-padded to four digits, so year 9 becomes 0009.
  EXPECT_EQ(DateTimeToYYYYMMDDHHNNSS(DT(9, 2, 3, 4, 5, 6)), "00090203040506");
}

TEST(DateTime, ParseISO) {
  struct Case {
    const char *text;
    TDateTime value;
  };
  // Date and time are judged separately, and a part that fails adds nothing. A bad time such as
  // 25:00 keeps the date, while a bad date with a good time gives only 10/24 of a day. A trailing
  // Z drops the time, and one-digit fields fail outright.
  const Case cases[] = {
      {"2023-01-05T10:20:30", DT(2023, 1, 5, 10, 20, 30)},
      {"2023/01/05 10:20:30", DT(2023, 1, 5, 10, 20, 30)},
      {"  2023-01-05  ", DT(2023, 1, 5)},
      {"2023-02-30", 0},
      {"2023-02-03T25:00:00", DT(2023, 2, 3)},
      {"2023-02-30 10:00:00", DT(1899, 12, 30, 10)},
      {"2023-01-05T10:20:30Z", DT(2023, 1, 5)},
      {"20x3-01-05T10:20:30", 0},
      {"2023-1-5", 0},
      {"", 0},
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(ParseDateTimeISO(c.text), c.value) << c.text;
}

TEST(DateTime, ParseByPatternAndValidDateText) {
  struct Case {
    const char *text;
    const char *pattern;
    TDateTime value;
  };
  // Text with no date gives the default, as do unpadded fields, uppercase pattern letters, a day
  // past the month's end, an eleven-digit year and empty text.
  const Case cases[] = {
      {"05.01.2023", "dd.mm.yyyy", DT(2023, 1, 5)},
      {"10:30", "hh:nn", kDefault},
      {"5.1.2023 12", "dd.mm.yyyy", kDefault},
      {"05.01.2023", "DD.MM.YYYY", kDefault},
      {"2023-01-05 07:08:09", "yyyy-mm-dd hh:nn:ss", DT(2023, 1, 5, 7, 8, 9)},
      {"1/5 2023/3", "mm/mm dd yyyy/mm", DT(2023, 3, 5)},
      {"31.02.2023", "dd.mm.yyyy", kDefault},
      {"99999999999.1.1", "yyyy.mm.dd", kDefault},
      {"", "dd", kDefault},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(ParseDateTimeByPattern(c.text, c.pattern, kDefault), c.value) << c.text << " " << c.pattern;

  // The separator must be exactly the one given: a different or doubled one fails, and so do
  // fields of the wrong width.
  EXPECT_TRUE(IsValidDateText("2024-02-29", "-"));
  EXPECT_FALSE(IsValidDateText("2023-02-29", "-"));
  EXPECT_FALSE(IsValidDateText("2024-02-29", "."));
  EXPECT_FALSE(IsValidDateText("2024-02-29", "--"));
  EXPECT_FALSE(IsValidDateText("2024-2-290", "-"));
}

TEST(DateTime, Durations) {
  // Hours are not capped at 24, so 360000 seconds is "100:00:00".
  EXPECT_EQ(SecondsToHMS(3725, ":"), "01:02:05");
  EXPECT_EQ(SecondsToHMS(360000, ":"), "100:00:00");
  // Below one hour only minutes and seconds are written; from 3600 seconds on, hours are added.
  EXPECT_EQ(SecondsToMSOrHMS(125, ":"), "02:05");
  EXPECT_EQ(SecondsToMSOrHMS(3600, ":"), "01:00:00");
  EXPECT_EQ(SecondsToMSOrHMSWithMS(65.25, ":"), "01:05:250");
  EXPECT_EQ(SecondsToMSOrHMSWithMS(3725.5, ":"), "01:02:05:500");
  // 59.9996 rounds to 60.000 seconds, which carries into a full minute.
  EXPECT_EQ(SecondsToMSOrHMSWithMS(59.9996, "."), "01.00.000"); // carries into the seconds
  EXPECT_EQ(SecondsToTimeText(2.5, false, ":"), "00:02");        // ties to even
  EXPECT_EQ(SecondsToTimeText(3.5, false, ":"), "00:04");
  // 0.0625 seconds is 62.5 ms, and ties to even rounds it to 062.
  EXPECT_EQ(SecondsToTimeText(3.0625, true, ":"), "00:03:062");
}

TEST(DateTime, PatternFormatter) {
  const TFormatSettings fs = TestLocale();
  const TDateTime v = DT(2023, 1, 5, 14, 7, 9, 45); // a Thursday
  struct Case {
    const char *pattern;
    const char *expected;
  };
  // ":" becomes the locale's time separator "h" and "/" its date separator ".", while other
  // punctuation stays. "ampm" takes the locale's strings and switches hours to the 12-hour clock.
  // The literal forms am/pm and A/P keep their own case, and text in single or double quotes is
  // copied without its quotes.
  const Case cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2023-01-05 14h07h09.045"},
      {"yy/m/d h:n:s z", "23.1.5 14h7h9 45"},
      {"ddd dddd mmm mmmm", "jeu. jeudi janv. janvier"},
      {"hh ampm", "02 nachm"},
      {"h am/pm", "2 pm"},
      {"h A/P", "2 P"},
      {"'yyyy' \"mm\" yyyy", "yyyy mm 2023"},
      {"c", "05.01.2023 14h07h09"},
      {"ddddd", "05.01.2023"},
      {"tt", "14h07h09"},
      {"x ÿ", "x ÿ"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatDateTimeByPattern(c.pattern, v, fs), c.expected) << c.pattern;
  // At midnight "c" writes the date alone.
  EXPECT_EQ(FormatDateTimeByPattern("c", DT(2023, 1, 5), fs), "05.01.2023");
  // Hour 0 on the 12-hour clock is written as 12, with the AM string.
  EXPECT_EQ(FormatDateTimeByPattern("hh ampm", DT(2023, 1, 5, 0, 30), fs), "12 vorm");
}

TEST(DateTime, FormatCustomAndSpecialKeys) {
  const TFormatSettings fs = TestLocale();
  struct Case {
    const char *pattern;
    TDateTime value;
    const char *expected;
  };
  // The key names match in any case. Unix counts seconds from 1970, so one second before it is -1.
  // The Julian date has five decimals and uses the locale's comma.
  const Case cases[] = {
      {"unix time stamp", DT(2023, 1, 5, 10, 20, 30), "1672914030"},
      {"UNIX", DT(1969, 12, 31, 23, 59, 59), "-1"},
      {"Mac", DT(1904, 1, 1, 0, 1, 0), "60"},
      {"MACTIMESTAMP", DT(1903, 12, 31), "86400"},
      {"jd", DT(2000, 1, 1, 12), "2451545,00000"},
      {"Julian Date", DT(1970, 1, 1), "2440587,50000"},
      {"dd/mm/yyyy", DT(2023, 1, 5), "05/01/2023"},
      {"hh:nn a/p", DT(2023, 1, 5, 13, 5), "13h05 /p"},
      {"'at' hh 'a/p'", DT(2023, 1, 5, 13, 5), "at 13 a/p"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatDateTimeCustom(c.pattern, c.value, fs), c.expected) << c.pattern;
  // Preparing quotes each "/" and drops every "a" outside quotes. That is why "dd/mm/yyyy" keeps
  // its slashes and "a/p" prints as "/p" with hours on the 24-hour clock.
  EXPECT_EQ(PrepareDateFormatPattern("dd/mm 'a/A' ampm"), "dd'/'mm 'a/A' mpm");
  EXPECT_DOUBLE_EQ(DateToJulianDate(DT(2000, 1, 1, 12)), 2451545.0);
  EXPECT_DOUBLE_EQ(DateToJulianDate(DT(1970, 1, 1)), 2440587.5);
}

// What a locale's pattern keeps for the outputs: no day half, with the
// blanks that set it apart, so that dropping every "a" leaves no stray text.
TEST(DateTime, WithoutDayHalf) {
  struct Case {
    const char *pattern;
    const char *expected;
  };
  const Case cases[] = {
      {"m/d/yy h:nn:ss ampm", "m/d/yy h:nn:ss"},
      {"yy. m. d. ampm h시 n분 s초", "yy. m. d. h시 n분 s초"},
      {"d/m/yy ampmh:nn:ss", "d/m/yy h:nn:ss"},
      {"ampmh:nn:ss", "h:nn:ss"},
      {"ampm  hh:nn", "hh:nn"},
      {"h:nn AM/PM", "h:nn"},
      {"h:nn a/p x", "h:nn x"},
      {"m/d/yy ampm 'ga' h:nn:ss", "m/d/yy 'ga' h:nn:ss"},
      {"hh 'ampm' \"a/p\" nn", "hh 'ampm' \"a/p\" nn"},
      {"dd.mm.yyyy hh:nn:ss", "dd.mm.yyyy hh:nn:ss"},
      {"dd 'open", "dd 'open"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(WithoutDayHalf(c.pattern), c.expected) << c.pattern;
  // Written by the outputs: the hours on the 24-hour clock, nothing stray.
  const TFormatSettings fs = TestLocale();
  // Unprepared for the day half, "ampm" has become "mpm", which prints month 3, a literal p, then
  // month 3 again.
  EXPECT_EQ(FormatDateTimeCustom("m/d/yy h:nn:ss ampm", DT(2024, 3, 5, 14, 7, 9), fs), "3/5/24 14h07h09 3p3");
  EXPECT_EQ(FormatDateTimeCustom(WithoutDayHalf("m/d/yy h:nn:ss ampm"), DT(2024, 3, 5, 14, 7, 9), fs),
            "3/5/24 14h07h09");
}

TEST(DateTime, GlobalLocaleIsReplaceable) {
  TFormatSettings fs = TestLocale();
  // The overloads without a settings argument read this process-wide copy; the default settings
  // are restored before the test ends, so other code sees the point again.
  SetFormatSettings(fs);
  EXPECT_EQ(FormatDateTimeCustom("jd", DT(1970, 1, 1)), "2440587,50000");
  EXPECT_EQ(GetNumberFormat().decimalSeparator, ","); // one locale value for numbers and dates
  SetFormatSettings(TFormatSettings{});
  EXPECT_EQ(FormatDateTimeCustom("jd", DT(1970, 1, 1)), "2440587.50000");
}

// The C library's locale (a GUI toolkit sets it from the environment) plays no
// part: the separator is the program's own.
TEST(DateTime, JulianDateIgnoresTheCLibraryLocale) {
  const std::string dir = testutil::FreshFolder("locales");
  // Builds a German locale into a private folder, so the test does not depend on the locales
  // installed on the machine; when that fails, the test is skipped.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir + "/de_DE.UTF-8"))
    GTEST_SKIP() << "localedef could not build de_DE (package locales)";
  ::setenv("LOCPATH", dir.c_str(), 1);
  const char *german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  ::unsetenv("LOCPATH");
  if (german == nullptr) GTEST_SKIP() << "the de_DE locale does not load";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  // The probe proves that the C library really switched to a comma, so the point and semicolon
  // results below show that the formatter ignores it.
  EXPECT_STREQ(probe, "0,5"); // the C library now writes a comma
  const std::string withPoint = FormatDateTimeCustom("jd", DT(1970, 1, 1), TFormatSettings{});
  TFormatSettings semicolon;
  semicolon.numbers.decimalSeparator = ";";
  const std::string withOther = FormatDateTimeCustom("jd", DT(1970, 1, 1), semicolon);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(withPoint, "2440587.50000");
  EXPECT_EQ(withOther, "2440587;50000");
}

// Patterns at the edges of the language: long runs, nesting through the
// locale's own formats, quotes left open, day halves found anywhere. Many
// patterns in turn under two locales: a text read once and kept is never
// used for another pattern or another locale's names.
TEST(DateTime, PatternEdgeCasesAndManyPatternsInTurn) {
  TFormatSettings fs = TestLocale();
  const TDateTime v = DT(2023, 1, 5, 14, 7, 9, 45); // a Thursday
  struct Case {
    const char *pattern;
    TDateTime value;
    const char *expected;
  };
  // Extra letters fall back to the longest form: five y's give four digits and five m's the long
  // month name. Six or seven d's both give the default long date format. A lone "t" is the short
  // time, and an unclosed quote makes the rest literal. In "aampm" only the trailing "ampm" is a
  // token, and a lone "y" gives the two-digit year.
  const Case cases[] = {
      {"yyyyy y", v, "2023 23"},
      {"mmmmm m", v, "janvier 1"},
      {"dddddd|ddddddd", v, "jeudi, 5 janvier 2023|jeudi, 5 janvier 2023"},
      {"hhh zz zzzz", v, "14 45 045"},
      {"t", v, "14h07"},
      {"cc", v, "05.01.2023 14h07h0905.01.2023 14h07h09"},
      {"'unclosed yyyy", v, "unclosed yyyy"},
      {"aampm hh", v, "anachm 02"},
      {"AM/PM h a/P", v, "PM 2 p"},
      {"hh 'ampm'", v, "14 ampm"},
      {"'x ampm' hh", v, "x ampm 14"},
      {"x:y/", v, "xh23."},
      {"\"q'q\" mm", v, "q'q 01"},
      {"h a/p", DT(2023, 1, 5, 0, 30), "12 a"},
      {"yyyy-mm-dd yy", DT(5, 3, 7), "0005-03-07 05"},
      {"c", DT(2023, 1, 5), "05.01.2023"},
      {"é yyyy ä", v, "é 2023 ä"},
      {"", v, ""},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto &c : cases) EXPECT_EQ(FormatDateTimeByPattern(c.pattern, c.value, fs), c.expected) << c.pattern;
  // A NaN value formats as empty text.
  EXPECT_EQ(FormatDateTimeByPattern("yyyy", std::nan(""), fs), "");
  // The locale's formats nest two levels deep, no further.
  fs.shortDateFormat = "c";
  EXPECT_EQ(FormatDateTimeByPattern("c", v, fs), "  14h07h09 14h07h09");
  // The same pattern under another locale takes that locale's names.
  const TFormatSettings english;
  // The default settings carry English names and a long date format that writes the weekday, the
  // day, the month name and the year.
  EXPECT_EQ(FormatDateTimeByPattern("mmmm dddddd", v, english), "January Thursday, 5 January 2023");
  EXPECT_EQ(FormatDateTimeByPattern("mmmm dddddd", v, TestLocale()), "janvier jeudi, 5 janvier 2023");
  // A hundred different quoted literals in turn: each output must carry its own number, so a
  // result kept for one pattern is never reused for another.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(FormatDateTimeByPattern("'" + std::to_string(i) + "' yyyy", v, fs), std::to_string(i) + " 2023");
  EXPECT_EQ(FormatDateTimeCustom("dd/mm/yyyy", v, fs), "05/01/2023");
  // Under the test locale, 14:07:09 on the same day is 1672927629 seconds after 1970.
  EXPECT_EQ(FormatDateTimeCustom("unix", v, fs), "1672927629");
}

// Each thread keeps the patterns it formats by and gives them back when it
// ends (a leak check finds any it kept), and threads formatting side by
// side by the same and by other patterns each get their own values.
TEST(DateTime, ThreadsKeepTheirOwnPatternsAndGiveThemBackWhenTheyEnd) {
  const TFormatSettings fs = TestLocale();
  const TDateTime v = DT(2023, 1, 5, 14, 7, 9, 45);
  std::vector<std::string> wrong(4);
  std::vector<std::thread> threads;
  // Four threads each format 200 times across 40 different literals. A mismatch is noted only in
  // that thread's own element of wrong, so no two threads write the same string.
  for (size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string mark = std::to_string(i % 40);
        if (FormatDateTimeByPattern("'" + mark + "' yyyy-mm-dd", v, fs) != mark + " 2023-01-05" ||
            FormatDateTimeCustom("unix", v, fs) != "1672927629")
          wrong[t] = mark;
      }
    });
  for (std::thread &thread : threads) thread.join();
  for (const std::string &w : wrong) EXPECT_EQ(w, "");
}
