// Screenshots of every combo box in one form, in English and German, and of
// the opened CSV and code-page lists.
#include "combo_test_util.h"
#include "qt_test_util.h"
#include "controls/SprComboBoxSpr.h"
#include "controls/SprComboBoxesCSV.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesEncoding.h"
#include "controls/SprComboBoxesText.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace ombrix;
using namespace combotest;

namespace {

// One box of each kind, filled the way the options panel and the main window do.
struct ComboForm {
  // The window owns every box once the form layout adds it as a row, so the raw pointers need no
  // deleting; each stays null until the constructor creates it.
  QWidget window;
  TIDComboBox *ids = nullptr;
  TComboBoxSpr *formats = nullptr;
  TTextComboBox *text = nullptr;
  TCodePageComboBox *codePage = nullptr;
  TLineBreakComboBox *lineBreak = nullptr;
  TAdvancedLineBreakComboBox *advanced = nullptr;
  TCSVParamComboBox *csv = nullptr;
  TAlignmentComboBox *alignment = nullptr;
  TAlignmentVerticalComboBox *vertical = nullptr;
  TSizeTypeComboBox *sizeType = nullptr;
  TNumberComboBox *number = nullptr;
  TFontStyleComboBoxSpr *fontStyle = nullptr;
  TFileFormatComboBox *fileFormat = nullptr;

  // The texts of the language are loaded before any box is built, so boxes that read captions
  // while being filled get them in that language; language 0 gives the English and 1 the German
  // screenshots.
  explicit ComboForm(int32_t language) {
    LoadTexts(language);
    auto *form = new QFormLayout(&window);
    ids = new TIDComboBox;
    // Each item gets the current count as its integer id, so the ids are 0 to 3 in the order
    // added; sorting is switched on after the items are in, and the selection is made by string
    // id.
    for (const char *caption : {"Zebra", "éclair", "Apple", "Eagle"}) ids->AddItem(caption, caption, ids->Count());
    ids->SetSorted(true);
    ids->SetSelectedStrId("éclair");
    formats = new TComboBoxSpr;
    formats->SetEditableStyle(false);
    // Number captions 78 and 79 become program texts, which the TComboBoxSpr tests show as text
    // ids 975 and 976; each item's integer id equals its number.
    for (int64_t n : {78, 79}) formats->AddItemSpr(TSprCaption(n), std::to_string(n), int32_t(n));
    formats->SetSelectedIntId(78);
    text = new TTextComboBox;
    text->AddEntry("<linebreak>");
    text->AddEntry("<tab>");
    // The raw text holds placeholder words and is set before SetLanguage, so in German the words
    // get reworded the way the TTextComboBox tests check, e.g. <linebreak> becoming
    // <zeilenumbruch>.
    text->SetTextRaw("a<space>b<linebreak>");
    text->SetLanguage(language);
    codePage = new TCodePageComboBox;
    // The caption function has to be set before RefreshCaptions, which builds the shown captions
    // from it; code page 1252 then shows as WIN-1252 (Western European) in English.
    codePage->CaptionFunc = CodePageToCaptionSpr;
    codePage->SetCodePage(1252);
    codePage->RefreshCaptions();
    lineBreak = new TLineBreakComboBox;
    lineBreak->CaptionFunc = LineBreakToCaptionSpr;
    lineBreak->RefreshCaptions();
    advanced = new TAdvancedLineBreakComboBox;
    advanced->CaptionFunc = LineBreakToCaptionSpr;
    // The custom entry is shown before the selection is made, because the test below expects the
    // id customstr-; to put ; into a visible edit.
    advanced->SetShowItemCustomStr(true);
    advanced->SetSelectedStrId("customstr-;");
    csv = new TCSVParamComboBox;
    csv->CaptionFunc = CSVParamToCaptionSpr;
    csv->RefreshCaptions();
    alignment = new TAlignmentComboBox;
    vertical = new TAlignmentVerticalComboBox;
    vertical->SetAlignment(tavBottom);
    sizeType = new TSizeTypeComboBox;
    sizeType->SetSizeTypeAsString("MB");
    number = new TNumberComboBox;
    number->SetValueMin(5);
    number->SetValueMax(20);
    number->SetValueInterval(5);
    number->SetValue(15);
    fontStyle = new TFontStyleComboBoxSpr;
    fontStyle->SetFontStyleType(fstBoldItalic);
    fontStyle->SetLanguage();
    fileFormat = new TFileFormatComboBox;
    fileFormat->SetProfile(ffpImgAllNew);
    fileFormat->SetLanguage(language);
    fileFormat->SetExtension("jpeg");
    // Only the German form gets its captions set here; the English one keeps the boxes' own
    // captions.
    if (language == 1) {
      alignment->SetItemCaptions("Links", "Rechts", "Zentriert");
      vertical->SetItemCaptions("Oben", "Unten", "Zentriert");
      sizeType->SetStrBestUnit("Beste Einheit");
    }
    const std::pair<const char *, QWidget *> rows[] = {
        {"TIDComboBox", ids},
        {"TComboBoxSpr", formats},
        {"TTextComboBox", text},
        {"TCodePageComboBox", codePage},
        {"TLineBreakComboBox", lineBreak},
        {"TAdvancedLineBreakComboBox", advanced},
        {"TCSVParamComboBox", csv},
        {"TAlignmentComboBox", alignment},
        {"TAlignmentVerticalComboBox", vertical},
        {"TSizeTypeComboBox", sizeType},
        {"TNumberComboBox", number},
        {"TFontStyleComboBoxSpr", fontStyle},
        {"TFileFormatComboBox", fileFormat},
    };
    for (const auto &[label, box] : rows) form->addRow(label, box);
    // The width is fixed at 560, while the height comes from the size hint, so the window is as
    // tall as its rows need.
    window.resize(560, window.sizeHint().height());
  }
};

// The window with an opened list drawn over it where the list really is.
std::string SaveWithPopup(ComboForm &form, QComboBox &box, const std::string &name) {
  // The window must be shown and exposed before a list can open over it and be grabbed; a
  // timed-out wait only leads to a poorer picture, so its result is ignored.
  form.window.show();
  (void)QTest::qWaitForWindowExposed(&form.window, 2000);
  box.showPopup();
  // The opened list lives in its own top-level window, reached as the window of the box's view,
  // and it needs its own wait.
  QWidget *popup = box.view()->window();
  (void)QTest::qWaitForWindowExposed(popup, 2000);
  // A short wait lets the opened list finish painting before it is grabbed.
  QTest::qWait(100);
  const QRect windowRect = form.window.frameGeometry();
  const QRect popupRect = popup->frameGeometry();
  // Both rectangles are in screen coordinates, and the picture covers their union: a window at
  // (100,100) of 560×400 and a list at (300,450) of 200×150 give a 560×500 picture with its corner
  // at (100,100).
  const QRect all = windowRect.united(popupRect);
  QPixmap picture(all.size());
  // The white fill keeps the parts covered by neither window white instead of undefined.
  picture.fill(Qt::white);
  {
    // The painter is scoped so that it has finished before the picture is saved.
    QPainter painter(&picture);
    // The window's client area, not its frame, is drawn, offset by its distance from the union's
    // corner; the list is drawn second at its frame position, so it lands on top, where it appears
    // on screen.
    painter.drawPixmap(form.window.geometry().topLeft() - all.topLeft(), form.window.grab());
    painter.drawPixmap(popupRect.topLeft() - all.topLeft(), popup->grab());
  }
  // The file goes into OMBRIX_SCREENSHOT_DIR as name.png.
  const std::string path = std::string(OMBRIX_SCREENSHOT_DIR) + "/" + name + ".png";
  picture.save(QString::fromStdString(path));
  // Closing the list lets the next call on the same form open another one.
  box.hidePopup();
  return path;
}

} // namespace

TEST(ComboBoxScreenshot, EveryBoxInEnglishAndGerman) {
  // A fresh form is built for each language, so nothing from the English pass remains in the
  // German one.
  for (int32_t language : {0, 1}) {
    ComboForm form(language);
    const std::string suffix = language == 0 ? "en" : "de";
    testutil::SaveScreenshot(form.window, "combo_boxes_" + suffix);
    // The selected id customstr-; puts ; into the edit and makes the edit visible.
    EXPECT_EQ(form.advanced->Edit()->text(), ";");
    EXPECT_TRUE(form.advanced->Edit()->isVisible());
    // The code page caption is translated along with the language.
    EXPECT_EQ(form.codePage->currentText().toStdString(),
              language == 0 ? "WIN-1252 (Western European)" : "WIN-1252 (Westeuropäisch)");
  }
}

TEST(ComboBoxScreenshot, OpenedCSVAndCodePageLists) {
  for (int32_t language : {0, 1}) {
    ComboForm form(language);
    const std::string suffix = language == 0 ? "en" : "de";
    // The CSV box wraps an inner QComboBox, reached through ComboBox(), and that is the list
    // opened; it holds six parameters, and the code-page list holds 14 code pages.
    SaveWithPopup(form, *form.csv->ComboBox(), "combo_csv_open_" + suffix);
    EXPECT_EQ(form.csv->ComboBox()->count(), 6);
    SaveWithPopup(form, *form.codePage, "combo_codepage_open_" + suffix);
    EXPECT_EQ(form.codePage->count(), 14);
  }
}
