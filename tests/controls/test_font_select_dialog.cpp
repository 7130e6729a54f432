// Font selection dialog, driven through its modal loop from a timer.
#include "controls/FontListBox.h"
#include "controls/OBLFontSelectDialog.h"
#include "modal_answer.h"
#include "texts/SprResGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ombrix;

namespace {

template <typename T> T *Child(QWidget *form, const char *name) { return form->findChild<T *>(name); }

// Runs Execute while the action works on the open form; the action closes it.
bool RunDialog(TFontSelectDialog &dialog, std::function<void(QDialog *)> action) {
  testutil::AnswerNextModal([action](QWidget *modal) {
    // Focus checks need the active window; under load activation can lag the first show.
    modal->activateWindow();
    (void)QTest::qWaitForWindowActive(modal, 2000);
    action(qobject_cast<QDialog *>(modal));
  });
  // The result tells whether OK closed the form: tests expect true after OK and false after
  // Cancel.
  const bool result = dialog.Execute();
  QApplication::processEvents(); // lets the answering timer go
  return result;
}

// The text the list draws for an item, asked the way the list asks.
std::string ItemText(TFontListBox *list, int32_t index, std::string *subTitle = nullptr) {
  std::string fontName, textFont, textSubTitle;
  int32_t styles = -1;
  list->OnData(list, fontName, textFont, textSubTitle, styles, index);
  if (subTitle) *subTitle = textSubTitle;
  return textFont;
}

void ClickItem(TFontListBox *list, int32_t index) {
  (void)list->grab();
  int32_t y = 0;
  for (int32_t i = list->TopItem(); i < index; ++i) y += list->Items()[size_t(i)].Height;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, y + 2));
}

} // namespace

TEST(FontSelectDialog, DefaultsAndLanguageCaptions) {
  // With the text table cleared the dialog uses its built-in English captions and an empty filter
  // description, and its manager is already filled with fonts.
  TextTable.Clear();
  TFontSelectDialogSpr empty(false);
  EXPECT_EQ(empty.InitialFont, "Arial");
  EXPECT_EQ(empty.StrCaption, "Select Font");
  EXPECT_EQ(empty.StrFilterDesMultiCommaSemicolon, "");
  EXPECT_TRUE(empty.FilterNameMatchCase);
  EXPECT_FALSE(empty.FilterNameIsRegEx);
  EXPECT_GT(empty.FontManager().FontCountAll(), 0);

  // After loading language 1 the captions come from TextTable, except Serif and Sans Serif, which
  // stay the same.
  LoadLanguage(1);
  TFontSelectDialogSpr dialog(true);
  EXPECT_EQ(dialog.StrCaption, TextTable[573]);
  EXPECT_NE(dialog.StrCaption, "Select Font");
  EXPECT_EQ(dialog.StrThick, TextTable[617]);
  EXPECT_EQ(dialog.StrFilterDesMultiCommaSemicolon, TextTable[90]);
  EXPECT_EQ(dialog.StrFormat, TextTable[284]);
  EXPECT_EQ(dialog.StrSerif, "Serif");
  EXPECT_EQ(dialog.StrSansSerif, "Sans Serif");
  // Language 0 is loaded back so that later tests do not run with language 1's captions.
  LoadLanguage(0);
}

TEST(FontSelectDialog, OkReturnsTheEditedName) {
  // The edit starts with InitialFont and has the focus. OK writes the edited text back to
  // InitialFont, and Execute releases the form, so Form() is null afterwards.
  TFontSelectDialog dialog(false);
  dialog.InitialFont = "Some Font";
  std::string shown;
  const bool ok = RunDialog(dialog, [&](QDialog *form) {
    auto *edit = Child<QLineEdit>(form, "FontNameEdit");
    shown = edit->text().toStdString();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(form->windowTitle(), "Select Font");
    EXPECT_EQ(form->size(), QSize(400, 550));
    EXPECT_EQ(form->minimumSize(), QSize(350, 470));
    EXPECT_GE(Child<QPushButton>(form, "OkButton")->width(), 75);
    // Without the advanced flag: no button, no filter column.
    EXPECT_TRUE(Child<QPushButton>(form, "AdvancedButton")->isHidden());
    EXPECT_TRUE(Child<QWidget>(form, "FilterColumn")->isHidden());
    edit->setText("DejaVu Serif");
    Child<QPushButton>(form, "OkButton")->click();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, "Some Font");
  EXPECT_EQ(dialog.InitialFont, "DejaVu Serif");
  EXPECT_EQ(dialog.Form(), nullptr);
}

TEST(FontSelectDialog, ListChoiceOnlyWhenTheEditHasNoFocusAndCancelStillWritesBack) {
  // A select report that arrives while the edit has focus is ignored. A real click takes the focus
  // away first, so its choice is copied into the edit, and Cancel does not undo that: InitialFont
  // still ends as the clicked name.
  TFontSelectDialog dialog(true);
  dialog.InitialFont = "Typed";
  const bool ok = RunDialog(dialog, [&](QDialog *form) {
    auto *edit = Child<QLineEdit>(form, "FontNameEdit");
    auto *list = Child<TFontListBox>(form, "FontList");
    ASSERT_GE(list->Count(), 2);
    // The focus is in the edit: the click moves the focus but leaves the text.
    edit->setFocus();
    list->OnSelectFont(list, "Not Taken");
    EXPECT_EQ(edit->text(), "Typed");
    ClickItem(list, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(edit->text(), QString::fromStdString(dialog.FontManager().GetVisibleFont(1).Name));
    Child<QPushButton>(form, "CancelButton")->click();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialog.InitialFont, dialog.FontManager().GetVisibleFont(1).Name);
}

TEST(FontSelectDialog, ExampleTextReplacesOnlyTheLowerCaseToken) {
  // Only the exact lower-case %name% is replaced, at every occurrence; text without the token is
  // shown as it is, and the subtitle is the font name.
  TFontSelectDialog dialog(true);
  RunDialog(dialog, [&](QDialog *form) {
    auto *list = Child<TFontListBox>(form, "FontList");
    auto *example = Child<QLineEdit>(form, "ExampleEdit");
    const std::string name = dialog.FontManager().GetVisibleFont(0).Name;
    std::string subTitle;
    EXPECT_EQ(example->text(), "%name%");
    EXPECT_EQ(ItemText(list, 0, &subTitle), name);
    EXPECT_EQ(subTitle, name);
    example->setText("A %name% and %name%, not %NAME%");
    EXPECT_EQ(ItemText(list, 0), "A " + name + " and " + name + ", not %NAME%");
    example->setText("Plain");
    EXPECT_EQ(ItemText(list, 0), "Plain");
    form->reject();
  });
}

TEST(FontSelectDialog, AdvancedColumnFiltersTheList) {
  // Clicking Advanced widens the form by 200, shows the filter column and hides the button.
  TFontSelectDialog dialog(true);
  dialog.FilterNameStr = "mono";
  RunDialog(dialog, [&](QDialog *form) {
    auto *list = Child<TFontListBox>(form, "FontList");
    auto *advanced = Child<QPushButton>(form, "AdvancedButton");
    auto *filter = Child<QLineEdit>(form, "FilterEdit");
    const int32_t all = dialog.FontManager().FontCountAll();
    EXPECT_EQ(advanced->text(), "Advanced...");
    EXPECT_FALSE(advanced->isHidden());
    const int width = form->width();
    advanced->click();
    EXPECT_EQ(form->width(), width + 200);
    EXPECT_FALSE(Child<QWidget>(form, "FilterColumn")->isHidden());
    EXPECT_TRUE(advanced->isHidden());
    // The preset filter text is shown but filters only once it changes.
    EXPECT_EQ(filter->text(), "mono");
    EXPECT_EQ(list->Count(), all);
    filter->setText("-mono");
    EXPECT_EQ(list->Count(), dialog.FontManager().FontCountVisible());
    EXPECT_LT(list->Count(), all);
    // Clearing the filter shows every family again.
    filter->clear();
    EXPECT_EQ(list->Count(), all);

    // With the three class boxes unchecked the list is empty; checking Serif alone leaves only
    // fcSerif families, checked one by one.
    for (const char *name : {"Serif", "SansSerif", "Others"}) Child<QCheckBox>(form, name)->setChecked(false);
    EXPECT_EQ(list->Count(), 0);
    Child<QCheckBox>(form, "Serif")->setChecked(true);
    EXPECT_GT(list->Count(), 0);
    for (int32_t i = 0; i < list->Count(); ++i)
      EXPECT_EQ(dialog.FontManager().GetVisibleFont(i).FontClass, fcSerif);
    form->reject();
  });
}
