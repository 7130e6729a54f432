// Screenshots of the font selection dialog, the font list box and the edit
// controls.
#include "controls/AdvancedEdit.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/FontListBox.h"
#include "controls/OBLFontSelectDialog.h"
#include "modal_answer.h"
#include "qt_test_util.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

using namespace ombrix;

namespace {

// Opens the advanced dialog, reveals the filter column, selects a middle row and saves the shot
// from inside the modal loop; reject ends Execute. processEvents lets the answering timer finish
// before the file is checked.
void ShootFontDialog(Qt::LayoutDirection direction, const std::string &name) {
  TFontSelectDialog dialog(true);
  dialog.InitialFont = "DejaVu Sans";
  dialog.BiDiMode = direction;
  std::string path;
  testutil::AnswerNextModal([&](QWidget *modal) {
    auto *form = qobject_cast<QDialog *>(modal);
    form->findChild<QPushButton *>("AdvancedButton")->click();
    auto *list = form->findChild<TFontListBox *>("FontList");
    // Count()/2 picks a row away from the edges, so the shot shows a selection in the middle of
    // the list.
    list->SelectIndex(list->Count() / 2, true);
    path = testutil::SaveScreenshot(*form, name);
    form->reject();
  });
  dialog.Execute();
  QApplication::processEvents();
  EXPECT_TRUE(std::filesystem::exists(path)) << name;
}

} // namespace

TEST(FontScreenshot, FontSelectDialogWithTheFilterColumn) {
  ShootFontDialog(Qt::LeftToRight, "font_select_dialog");
  ShootFontDialog(Qt::RightToLeft, "font_select_dialog_rtl");
}

TEST(FontScreenshot, FontListBoxWithSubtitles) {
  TFontListBox list;
  list.resize(320, 260);
  list.OwnerData = true;
  list.SetShowSubTitle(true);
  list.SetFontSize(14);
  // A family that does not exist, a two-line CRLF text for item 1 and bold for item 2 give the
  // shot rows that differ from each other.
  const char *names[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans Condensed", "Missing Font"};
  list.OnData = [&](TFontListBox *, std::string &fontName, std::string &textFont, std::string &textSubTitle,
                    int32_t &styles, int32_t index) {
    fontName = names[index % 5];
    textFont = index == 1 ? "Two lines\r\nin " + fontName : "The quick brown fox";
    textSubTitle = fontName;
    styles = index == 2 ? fsBold : 0;
  };
  list.SetCount(5);
  list.SelectIndex(2, true);
  EXPECT_FALSE(testutil::SaveScreenshot(list, "font_list_box").empty());
}

TEST(FontScreenshot, EditControls) {
  // The format settings are changed so that the date edits show a dotted day-month-year layout,
  // and they are restored at the end. The expectation before the restore does not stop the test,
  // so the restore still runs.
  TFormatSettings saved = FormatSettings();
  TFormatSettings german = saved;
  german.shortDateFormat = "dd.MM.yyyy";
  german.longTimeFormat = "hh:nn:ss";
  german.dateSeparator = '.';
  SetFormatSettings(german);

  QWidget window;
  window.resize(420, 10);
  auto *form = new QFormLayout(&window);
  auto *green = new TColorEdit;
  green->SetColorAsHexColor("00FF00");
  auto *navy = new TColorEdit;
  navy->SetColorAsHexColor("000080");
  auto *path = new TEditWithButton;
  path->SetValue("/home/someone/Documents/Projects/2024/a rather long folder name/lists/output.csv");
  auto *fontName = new TFontNameEditSpr;
  fontName->SetFontName("DejaVu Serif");
  auto *full = new TDateTimeEdit;
  full->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20241231235959");
  auto *masked = new TDateTimeEdit;
  // This date edit is cleared and focused, so the shot shows its empty input.
  masked->clear();
  masked->setFocus();
  auto *digits = new TAdvancedEdit;
  digits->SetAllowedCharacters(acOnlyDigits);
  digits->setText("12345");
  form->addRow("Colour (green)", green);
  form->addRow("Colour (navy)", navy);
  form->addRow("Edit with button", path);
  form->addRow("Font name", fontName);
  form->addRow("Date and time", full);
  form->addRow("Date and time (empty)", masked);
  form->addRow("Digits only", digits);
  EXPECT_FALSE(testutil::SaveScreenshot(window, "edit_controls").empty());
  SetFormatSettings(saved);
}
