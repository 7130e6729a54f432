// The digit edit, the edits with a button (plain, colour, font name) and
// the date-time edit.
#include "controls/AdvancedEdit.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "modal_answer.h"
#include "platform/LocaleFormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// Packs red into the low byte, green into the next and blue into bits 16 to 23, the layout the
// colour tests compare against. For example, QColor(0x56, 0x34, 0x12) becomes 0x123456, which is
// why SetColor(0x123456) is expected to open the dialog on that QColor.
TColor ColorOf(const QColor &c) { return TColor(c.red()) | TColor(c.green()) << 8 | TColor(c.blue()) << 16; }

// The date and the time of day are encoded separately and added, so the day count and the fraction
// of the day end up in one value.
TDateTime Moment(int y, int m, int d, int h, int n, int s) {
  TDateTime date = 0, time = 0;
  TryEncodeDate(y, m, d, date);
  TryEncodeTime(h, n, s, 0, time);
  return date + time;
}

// Pins the format settings for one test and puts the old ones back.
class TPinnedFormat {
public:
  // Starts from a copy of the current settings, so only these four fields change and every other
  // setting stays as it was. saved_ is filled in the initialiser list, before the body reads it.
  TPinnedFormat(const char *shortDate, const char *longTime, char dateSeparator, char timeSeparator = ':')
      : saved_(FormatSettings()) {
    TFormatSettings settings = saved_;
    settings.shortDateFormat = shortDate;
    settings.longTimeFormat = longTime;
    settings.dateSeparator = dateSeparator;
    settings.timeSeparator = timeSeparator;
    SetFormatSettings(settings);
  }
  // As a stack object the restore runs when the scope ends, even when an ASSERT leaves the test
  // early. Inside a loop, each iteration restores before the next one pins.
  ~TPinnedFormat() { SetFormatSettings(saved_); }

private:
  TFormatSettings saved_;
};

} // namespace

// The digit filter acts on keystrokes only. Typed 'a' and '-' are dropped and Backspace still
// works, but a Ctrl+V paste and setText both pass anything through, giving "1x9" and "by code".
TEST(AdvancedEdit, DigitsOnlyFiltersTypedCharactersNotPastedOnes) {
  TAdvancedEdit edit;
  EXPECT_EQ(edit.AllowedCharacters(), acAllowAll);
  QTest::keyClicks(&edit, "a1-2");
  EXPECT_EQ(edit.text(), "a1-2");
  edit.clear();
  edit.SetAllowedCharacters(acOnlyDigits);
  QTest::keyClicks(&edit, "a1-2");
  EXPECT_EQ(edit.text(), "12");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "1");
  QApplication::clipboard()->setText("x9");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "1x9");
  edit.setText("by code");
  EXPECT_EQ(edit.text(), "by code");
}

// OnChange fires once per real change: setting the same value again does not fire, while each
// typed character fires once, so 1 + 2 = 3. The tooltip follows the whole value, typing included.
TEST(EditWithButton, ValueAndTypingFireOnChangeAndSetTheHint) {
  TEditWithButton edit;
  EXPECT_EQ(edit.width(), 100);
  EXPECT_EQ(edit.Button()->text(), "...");
  EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
  int changes = 0, clicks = 0;
  edit.OnChange = [&](TEditWithButton *) { ++changes; };
  edit.OnButtonClick = [&](TEditWithButton *) { ++clicks; };
  edit.SetValue("/home/user/a/long/path");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.Edit()->text(), "/home/user/a/long/path");
  EXPECT_EQ(edit.Edit()->toolTip(), "/home/user/a/long/path");
  edit.SetValue("/home/user/a/long/path");
  EXPECT_EQ(changes, 1);
  QTest::keyClicks(edit.Edit(), "xy");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(edit.Value(), "/home/user/a/long/pathxy");
  EXPECT_EQ(edit.Edit()->toolTip(), "/home/user/a/long/pathxy");
  edit.Button()->click();
  QApplication::processEvents(); // lets the answering timer go
  EXPECT_EQ(clicks, 1);
}

// The widget is widened and shown first so its children get real geometry. processEvents after the
// direction change lets the relayout run before the positions are read.
TEST(EditWithButton, RightToLeftPutsTheButtonOnTheLeft) {
  TEditWithButton edit;
  edit.resize(200, edit.height());
  edit.show();
  EXPECT_GT(edit.Button()->x(), edit.Edit()->x());
  edit.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  EXPECT_LT(edit.Button()->x(), edit.Edit()->x());
}

// Six hex digits are taken with or without '#' and with surrounding spaces. The three-digit form,
// colour names and the empty text all end as white. The line edit always shows '#' followed by the
// upper-case digits.
TEST(ColorEdit, HexTextsTable) {
  const struct {
    const char *Text;
    const char *Hex; // what ColorAsHexColor reads afterwards
  } cases[] = {
      {"#00ff00", "00FF00"}, {"00FF00", "00FF00"}, {" 000080 ", "000080"},
      {"#0f0", "FFFFFF"},    {"green", "FFFFFF"},  {"", "FFFFFF"},
  };
  for (const auto &c : cases) {
    TColorEdit edit;
    edit.SetColorAsHexColor(c.Text);
    EXPECT_EQ(edit.ColorAsHexColor(), c.Hex) << c.Text;
    EXPECT_EQ(edit.Edit()->text().toStdString(), std::string("#") + c.Hex) << c.Text;
  }
}

// Text is black on light backgrounds and white on dark ones. In the TColor layout, 0x800000 is
// pure dark blue, so its text is white. 0x80FFFF is full red and green with half blue, so its text
// is black.
TEST(ColorEdit, BackgroundIsTheColourAndTheTextContrasts) {
  const struct {
    TColor Color;
    TColor Text;
  } cases[] = {{0x00FF00, 0x000000}, {0x800000, 0xFFFFFF}, {0x80FFFF, 0x000000}, {0xFFFFFF, 0x000000}};
  for (const auto &c : cases) {
    TColorEdit edit;
    edit.SetColor(c.Color);
    EXPECT_EQ(ColorOf(edit.Edit()->palette().color(QPalette::Base)), c.Color);
    EXPECT_EQ(ColorOf(edit.Edit()->palette().color(QPalette::Text)), c.Text);
  }
}

// Removing the last digit leaves five digits, which is not a whole colour, so the colour stays
// FFFFFF and OnChange stays at 0. "#gz" is dropped entirely, a second '#' included. The sixth
// digit completes a colour and fires once.
TEST(ColorEdit, TypingAppliesOnlyWholeColoursAndDropsOtherCharacters) {
  TColorEdit edit;
  int changes = 0;
  edit.OnChange = [&](TColorEdit *) { ++changes; };
  QLineEdit *line = edit.Edit();
  line->setFocus();
  // Moves the cursor to the end without selecting, so Backspace removes only the last digit.
  line->end(false);
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(line->text(), "#FFFFF");
  EXPECT_EQ(edit.ColorAsTColor(), 0xFFFFFFu);
  EXPECT_EQ(changes, 0);
  QTest::keyClicks(line, "#gz");
  EXPECT_EQ(line->text(), "#FFFFF");
  QTest::keyClick(line, Qt::Key_0);
  EXPECT_EQ(line->text(), "#FFFFF0");
  EXPECT_EQ(edit.ColorAsHexColor(), "FFFFF0");
  EXPECT_EQ(changes, 1);
  line->end(false);
  // This Backspace leaves an incomplete colour again and adds no change. The typed lower-case 'a'
  // then counts twice, as the expectation below says.
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClicks(line, "a");
  EXPECT_EQ(line->text(), "#FFFFFA") << "rewritten in the normal form";
  EXPECT_EQ(changes, 3) << "once for the typed text, once for the rewrite";
  EXPECT_EQ(edit.ColorAsHexColor(), "FFFFFA");
}

// The hex string is in RRGGBB order while TColor keeps red low. So 0x123456 reads back as
// "563412", and the accepted QColor(0, 0, 128) reads back as "000080".
TEST(ColorEdit, ButtonTakesTheColourOnlyWhenConfirmed) {
  TColorEdit edit;
  edit.SetColor(0x123456);
  // The answer is registered before the click that opens the dialog. Rejecting must leave the
  // colour untouched even though the dialog's current colour was changed.
  testutil::AnswerNextModal([](QWidget *modal) {
    auto *dialog = qobject_cast<QColorDialog *>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentColor(), QColor(0x56, 0x34, 0x12));
    dialog->setCurrentColor(QColor(0, 0, 128));
    dialog->reject();
  });
  edit.Button()->click();
  QApplication::processEvents(); // lets the answering timer go
  EXPECT_EQ(edit.ColorAsHexColor(), "563412");
  testutil::AnswerNextModal([](QWidget *modal) {
    auto *dialog = qobject_cast<QColorDialog *>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(0, 0, 128));
    dialog->accept();
  });
  edit.Button()->click();
  QApplication::processEvents(); // lets the answering timer go
  EXPECT_EQ(edit.ColorAsHexColor(), "000080");
  EXPECT_EQ(edit.Edit()->text(), "#000080");
}

// Cancel keeps the name and fires nothing, even after the name field in the dialog was edited. OK
// sets the name, the text and the tooltip, and fires exactly one more change.
TEST(FontNameEditSpr, DialogChoiceSetsTheNameCancelKeepsIt) {
  TFontNameEditSpr edit;
  int changes = 0;
  edit.OnChange = [&](TFontNameEditSpr *) { ++changes; };
  edit.SetFontName("DejaVu Sans");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.Edit()->toolTip(), "DejaVu Sans");
  testutil::AnswerNextModal([](QWidget *modal) {
    auto *name = modal->findChild<QLineEdit *>("FontNameEdit");
    EXPECT_EQ(name->text(), "DejaVu Sans");
    // Offered with the advanced column.
    EXPECT_FALSE(modal->findChild<QPushButton *>("AdvancedButton")->isHidden());
    name->setText("Other");
    testutil::ClickButton(modal, "Cancel");
  });
  edit.Button()->click();
  QApplication::processEvents(); // lets the answering timer go
  EXPECT_EQ(edit.FontName(), "DejaVu Sans");
  EXPECT_EQ(changes, 1);
  testutil::AnswerNextModal([](QWidget *modal) {
    modal->findChild<QLineEdit *>("FontNameEdit")->setText("DejaVu Serif");
    testutil::ClickButton(modal, "OK");
  });
  edit.Button()->click();
  QApplication::processEvents(); // lets the answering timer go
  EXPECT_EQ(edit.FontName(), "DejaVu Serif");
  EXPECT_EQ(edit.Edit()->text(), "DejaVu Serif");
  EXPECT_EQ(edit.Edit()->toolTip(), "DejaVu Serif");
  EXPECT_EQ(changes, 2);
}

// Every short-date order is turned into two-digit day and month, a four-digit year and a 24-hour
// time with seconds. Day-half markers and milliseconds are dropped. The mask and the shown text
// take the separator from the settings, not from the format: the third case keeps '/' in the
// pattern but shows '-'.
TEST(DateTimeEdit, PatternAndMaskFromTheLocaleTable) {
  const struct {
    const char *ShortDate, *LongTime;
    char DateSeparator;
    const char *Pattern, *Mask, *Shown;
  } cases[] = {
      {"dd.MM.yyyy", "hh:nn:ss", '.', "dd.mm.yyyy hh:nn:ss", "99.99.9999 99:99:99", "31.12.2024 23:59:59"},
      {"M/d/yyyy", "h:nn:ss ampm", '/', "mm/dd/yyyy hh:nn:ss", "99/99/9999 99:99:99", "12/31/2024 23:59:59"},
      {"yyyy/mm/dd", "hh:nn:ss", '-', "yyyy/mm/dd hh:nn:ss", "9999-99-99 99:99:99", "2024-12-31 23:59:59"},
      {"d/M/yy", "AM/PM h:nn:ss.zzz", '/', "dd/mm/yyyy hh:nn:ss", "99/99/9999 99:99:99", "31/12/2024 23:59:59"},
  };
  const TDateTime moment = Moment(2024, 12, 31, 23, 59, 59);
  for (const auto &c : cases) {
    // Built inside the loop, so each case starts from the settings saved before the test.
    TPinnedFormat pinned(c.ShortDate, c.LongTime, c.DateSeparator);
    std::string pattern, mask;
    BuildDateTimeEditPattern(FormatSettings(), pattern, mask);
    EXPECT_EQ(pattern, c.Pattern) << c.ShortDate;
    EXPECT_EQ(mask, c.Mask) << c.ShortDate;

    TDateTimeEdit edit;
    EXPECT_EQ(edit.Pattern(), c.Pattern);
    // The edit's input mask is the built mask with "_" as its blank character.
    EXPECT_EQ(edit.inputMask().toStdString(), std::string(c.Mask) + ";_");
    // SetDateTime(0) below clears the value before setText, so the final check proves the text was
    // parsed and not left over.
    edit.SetDateTime(moment);
    EXPECT_EQ(edit.text().toStdString(), c.Shown);
    // Parsing the same text back.
    edit.SetDateTime(0);
    edit.setText(QString::fromUtf8(c.Shown));
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20241231235959") << c.ShortDate;
  }
}

// Locales whose time shows a day half, a day period or a bracketed zone: the
// edit shows the 24-hour time without them and reads its text back.
TEST(DateTimeEdit, LocalesWithDayHalvesAndZones) {
  const struct {
    const char *Locale, *Shown;
  } cases[] = {
      {"en_US", "03/05/2024 14:07:09"},       {"ko_KR", "2024. 03. 05. 14시 07분 09초"},
      {"zh_TW", "2024/03/05 14:07:09"},       {"fa_IR", "2024/03/05 14:07:09"},
      {"sq_AL", "05.03.2024 14:07:09"},       {"zh_HK", "05/03/2024 14:07:09"},
  };
  // The loop uses only EXPECT, so the restore after the loop is reached.
  const TFormatSettings saved = FormatSettings();
  for (const auto &c : cases) {
    // Each locale's own settings are applied. The expected texts all show 14:07:09, the 24-hour
    // form of the afternoon time.
    SetFormatSettings(FormatSettingsFromLocale(QLocale(QString::fromLatin1(c.Locale))));
    TDateTimeEdit edit;
    edit.SetDateTime(Moment(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(edit.text().toStdString(), c.Shown) << c.Locale << " " << edit.Pattern();
    edit.SetDateTime(0);
    edit.setText(QString::fromUtf8(c.Shown));
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240305140709") << c.Locale;
  }
  SetFormatSettings(saved);
}

// Only fourteen digits forming a valid moment are taken. A text with dashes, month 13, fifteen
// digits and the empty text each leave the last value in place.
TEST(DateTimeEdit, FourteenDigitsRoundTripAndBadTextsChangeNothing) {
  TPinnedFormat pinned("dd.MM.yyyy", "hh:nn:ss", '.');
  TDateTimeEdit edit;
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240131235959");
  EXPECT_EQ(edit.text(), "31.01.2024 23:59:59");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240131235959");
  for (const char *bad : {"2024-01-31", "20241331000000", "202401312359590", ""}) {
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(bad);
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240131235959") << bad;
  }
  // A text that does not fit keeps the value.
  edit.setText("31.13.2024 23:59:59");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240131235959");
}

// The handlers are attached after the first SetDateTime, so that set is not counted.
TEST(DateTimeEdit, TypingTakesTheValueAndEditingDoneReportsOnlyANewOne) {
  TPinnedFormat pinned("dd.MM.yyyy", "hh:nn:ss", '.');
  TDateTimeEdit edit;
  edit.SetDateTime(Moment(2024, 1, 31, 8, 0, 0));
  int changes = 0, dateChanges = 0, done = 0;
  edit.OnChange = [&](TDateTimeEdit *) { ++changes; };
  edit.OnDateTimeChange = [&](TDateTimeEdit *, TDateTime) { ++dateChanges; };
  edit.OnEditingDone = [&](TDateTimeEdit *) { ++done; };
  edit.setFocus();
  // The cursor is put at the start without a selection, so the masked edit overwrites the two day
  // digits in place. Each keystroke fires OnChange and takes the value at once, which is why
  // Return reports editing done but no further date change.
  edit.home(false);
  QTest::keyClicks(&edit, "25");
  EXPECT_EQ(edit.text(), "25.01.2024 08:00:00");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240125080000");
  EXPECT_EQ(changes, 2);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dateChanges, 0) << "the change already took the value";
}
