// The info window: page mark-up from the text table in four language
// variants, one window for many requests, the header picture, language
// switches of an open window and the wheel over a page.
#include "app/OBLInfoDialogObj.h"
#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "qt_test_util.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <memory>
#include <string>

using namespace ombrix;

namespace {

// Language numbers as LoadLanguage and SetLanguage take them; the donation cases below show that 7
// has no variant of its own and gets the English picture and thanks caption.
constexpr int32_t EN = 0, DE = 1, ES = 4, FR = 6;
// Kept as std::string so it can be joined into expected mark-up; every maker link on pages 5000 to
// 5004 must begin with it.
const std::string kSite(kPublisherSite);

// A resource that fails to load counts as a test failure naming the resource, but the null image
// is still returned so the caller goes on.
QImage Header(const char *resource) {
  QImage image(resource);
  EXPECT_FALSE(image.isNull()) << resource;
  return image;
}

// Each test gets a fresh dialog object with fixed program data, created after the English text
// table is loaded.
class InfoDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // Program texts are registered before any language is loaded, so TextTable lookups in the
    // tests see the program's entries.
    RegisterProgramTexts();
    LoadLanguage(EN);
    info = std::make_unique<TInfoDialogObj>();
    // These values come back in the checks: "1.2.3" in the about page, ProgURLRef as each panel's
    // URLAppendix, and the two differing years shown as "2024-2026".
    info->ProgID = "ombrix";
    info->ProgYear = "2024";
    info->ProgCompilationYear = "2026";
    info->ProgVersion = "1.2.3";
    info->ProgURLRef = "ref=ombrix";
  }
  void TearDown() override {
    // The dialog object goes first, which also frees its window, and English is loaded again so no
    // test starts with another language left over.
    info.reset();
    LoadLanguage(EN);
  }
  // Works only while a window exists, i.e. after ShowInfoDialog; the tab control is found by its
  // object name "pc".
  QTabWidget *Pages() const { return info->Window()->findChild<QTabWidget *>("pc"); }
  // Page panels are named "hp" plus the page id, e.g. "hp5005".
  THTMLPanel *Panel(int32_t id) const {
    return info->Window()->findChild<THTMLPanel *>("hp" + QString::number(id));
  }

  std::unique_ptr<TInfoDialogObj> info;
};

} // namespace

TEST_F(InfoDialog, StartsEmptyWithoutAWindow) {
  TInfoDialogObj fresh;
  EXPECT_EQ(fresh.Language(), 0);
  // The default link colour; the window test requires each panel's LinkColor to equal ColorLinks.
  EXPECT_EQ(fresh.ColorLinks, 0xB57254u);
  EXPECT_EQ(fresh.Window(), nullptr);
  EXPECT_TRUE(fresh.HelpTexts.empty());
  EXPECT_TRUE(fresh.InfoThanks().empty());
  EXPECT_TRUE(fresh.ProgID.empty() && fresh.ProgYear.empty() && fresh.ProgVersion.empty() &&
              fresh.ProgURLRef.empty() && fresh.ProgVersionAsYYMMDD.empty());
  // With no handler assigned the header picture stays hidden, as the header test checks first.
  EXPECT_FALSE(fresh.OnFetchHeaderImage);
}

TEST_F(InfoDialog, IntroductionAndBugPagesComeFromTheTextTable) {
  for (int32_t language : {EN, ES}) {
    LoadLanguage(language);
    info->SetLanguage(language);
    // The concerns block: bold caption, "<p2>", then two paragraphs joined by "<p>"; with no help
    // texts the introduction page is exactly this block.
    const std::string concerns =
        "<b>" + TextTable[807] + "</b><p2>" + TextTable[808] + "<p>" + TextTable[809];
    info->HelpTexts.clear();
    EXPECT_EQ(info->PageMarkup(5000), concerns) << language;
    // With help texts the page starts with caption 753, puts each help entry followed by "<p>",
    // and ends with the concerns block, e.g. three entries give three "<p>" before it.
    info->HelpTexts = {1068, 1069, 1070};
    EXPECT_EQ(info->PageMarkup(5000), "<b>" + TextTable[753] + "</b><p2>" + TextTable[1068] + "<p>" +
                                          TextTable[1069] + "<p>" + TextTable[1070] + "<p>" + concerns)
        << language;
    // The bug page is built from four fixed entries, the first as bold caption.
    EXPECT_EQ(info->PageMarkup(5001), "<b>" + TextTable[810] + "</b><p2>" + TextTable[811] + "<p>" +
                                          TextTable[812] + "<p>" + TextTable[813]);
    // Makes sure the comparisons above do not pass merely because the entries are empty in this
    // language.
    EXPECT_NE(TextTable[1068], "");
  }
  // The maker links all point at the publisher's https site.
  for (int32_t id = 5000; id <= 5004; ++id) {
    const std::string markup = info->PageMarkup(id);
    EXPECT_NE(markup.find("<a=" + kSite), std::string::npos) << id;
    EXPECT_EQ(markup.find("<a=http:"), std::string::npos) << id;
  }
  // An id below the page range yields empty mark-up.
  EXPECT_EQ(info->PageMarkup(4999), "");
}

TEST_F(InfoDialog, DonationAndAboutPagesUseTheLanguageVariants) {
  struct Case {
    int32_t language;
    const char *picture, *version, *thanks;
  };
  const Case cases[] = {
      {EN, "<img=donen>", "<p>Version ", "<b>Thanks</b><p2>"},
      {DE, "<img=donde>", "<p>Version ", "<b>Danke</b><p2>"},
      {ES, "<img=dones>", "<p>Versión ", "<b>Agradecimientos</b><p2>"},
      {FR, "<img=donfr>", "<p>Version ", "<b>Remerciements</b><p2>"},
      {7, "<img=donen>", "<p>Version ", "<b>Thanks</b><p2>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.language);
    LoadLanguage(c.language);
    info->SetLanguage(c.language);
    const std::string donate = info->PageMarkup(5004);
    // rfind with position 0 equal to 0 is a starts-with test: caption 787, the language's donation
    // picture, then a link to the site's donate path.
    EXPECT_EQ(donate.rfind("<b>" + TextTable[787] + "</b><p2>" + c.picture + "<p><a=" + kSite + "/donate>", 0), 0u)
        << donate;
    // With an empty thanks list the about page holds no "<br>" at all.
    info->SetInfoThanks({});
    const std::string about = info->PageMarkup(5005);
    EXPECT_EQ(about.rfind("<b>" + TextTable[789] + "</b><p2>", 0), 0u);
    EXPECT_NE(about.find(std::string(c.version) + "1.2.3<p>"), std::string::npos) << about;
    EXPECT_EQ(about.find("<br>"), std::string::npos);
    info->SetInfoThanks({"Ana", "Ben"});
    const std::string thanked = info->PageMarkup(5005);
    // Names only append a block to the plain page: "<br>", the caption, then each name followed by
    // "<br>", e.g. English gives about + "<br><b>Thanks</b><p2>Ana<br>Ben<br>".
    EXPECT_EQ(thanked, about + "<br>" + c.thanks + "Ana<br>Ben<br>");
  }
}

TEST_F(InfoDialog, AboutPageJoinsDifferingYears) {
  struct Case {
    const char *first, *build, *shown, *absent;
  };
  // Differing years are joined by a hyphen, equal ones shown once, and an empty build year leaves
  // "2024-"; the shown text must be followed by a space.
  for (const Case &c : {Case{"2024", "2026", "2024-2026", nullptr}, Case{"2026", "2026", "2026", "2026-2026"},
                        Case{"2024", "", "2024-", nullptr}}) {
    info->ProgYear = c.first;
    info->ProgCompilationYear = c.build;
    const std::string about = info->PageMarkup(5005);
    EXPECT_NE(about.find(std::string(c.shown) + " "), std::string::npos) << about;
    if (c.absent) {
      // For equal years the doubled form "2026-2026" must not appear.
      EXPECT_EQ(about.find(c.absent), std::string::npos) << about;
    }
  }
}

TEST_F(InfoDialog, WindowHasTheNamedPartsAndOneWindowServesEveryRequest) {
  info->ShowInfoDialog(5000);
  // QPointer goes null when the widget is deleted, so the test can see the window being freed.
  QPointer<QWidget> window = info->Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->size(), QSize(730, 600));
  EXPECT_EQ(window->minimumSize(), QSize(660, 550));
  EXPECT_EQ(window->windowTitle().toStdString(), TextTable[781]);
  EXPECT_TRUE(window->findChild<TStretchImage *>("headerimg"));
  ASSERT_TRUE(Pages());
  EXPECT_EQ(Pages()->count(), 6);
  // Tab captions for pages 5000 to 5005 in order, indexed by id minus 5000.
  const int captions[] = {753, 783, 754, 786, 787, 789};
  for (int32_t id = 5000; id <= 5005; ++id) {
    const QString n = QString::number(id);
    QWidget *tab = window->findChild<QWidget *>("tab" + n);
    ASSERT_TRUE(tab) << id;
    EXPECT_EQ(Pages()->tabText(Pages()->indexOf(tab)).toStdString(), TextTable[captions[id - 5000]]);
    auto *sb = window->findChild<QScrollArea *>("sb" + n);
    ASSERT_TRUE(sb) << id;
    // Scroll boxes and panels both carry their page id in a "tag" property.
    EXPECT_EQ(sb->property("tag").toInt(), id);
    THTMLPanel *hp = Panel(id);
    ASSERT_TRUE(hp) << id;
    EXPECT_EQ(hp->property("tag").toInt(), id);
    // A panel's mark-up must equal PageMarkup for its id, so the window and the mark-up builder
    // agree.
    EXPECT_EQ(hp->HTML(), info->PageMarkup(id));
    EXPECT_EQ(hp->Settings().LinkColor, info->ColorLinks);
    EXPECT_EQ(hp->Settings().ParagraphHeight, 12);
    EXPECT_EQ(hp->Settings().ParagraphHeight2, 6);
    EXPECT_EQ(hp->URLAppendix, "ref=ombrix");
    EXPECT_EQ(hp->URLAppendixForURLPart, "velmora-works");
  }
  EXPECT_EQ(Pages()->currentWidget()->objectName(), "tab5000");

  // A second request reuses the same window and only switches the current tab.
  info->ShowInfoDialog(5001);
  EXPECT_EQ(info->Window(), window.data());
  EXPECT_EQ(Pages()->currentWidget()->objectName(), "tab5001");
  info->ShowInfoDialog(7000); // not a page: nothing switches
  EXPECT_EQ(Pages()->currentWidget()->objectName(), "tab5001");
  // Counts visible top-level windows that hold a "pc" tab control; repeated requests must not have
  // opened another.
  int windows = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->findChild<QTabWidget *>("pc") && !w->isHidden()) ++windows;
  EXPECT_EQ(windows, 1);

  // Closing frees the window; the next request builds a new one, and a page
  // outside the range shows the first tab.
  window->close();
  // Closing leaves a deferred delete pending; flushing those events now deletes the window, so the
  // QPointer and Window() must both be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  EXPECT_EQ(info->Window(), nullptr);
  // 42 is outside 5000 to 5005, so the new window opens at index 0.
  info->ShowInfoDialog(42);
  ASSERT_TRUE(info->Window());
  EXPECT_EQ(Pages()->currentIndex(), 0);

  QPointer<QWidget> second = info->Window();
  // Destroying the dialog object destroys its window too.
  info.reset();
  EXPECT_FALSE(second);
}

TEST_F(InfoDialog, HeaderPictureComesFromTheHandlerOrIsHidden) {
  info->ShowInfoDialog(5000);
  auto *header = info->Window()->findChild<TStretchImage *>("headerimg");
  EXPECT_TRUE(header->isHidden());

  int32_t asked = -1;
  bool give = true;
  // Records which language was asked for and fills the picture only while give is true.
  info->OnFetchHeaderImage = [&](int32_t language, QImage &picture) {
    asked = language;
    if (give) picture = Header(language == DE ? ":/app/header_de.png" : ":/app/header_en.png");
  };
  LoadLanguage(DE);
  info->SetLanguage(DE);
  // SetLanguage calls the handler with the new language.
  EXPECT_EQ(asked, DE);
  EXPECT_FALSE(header->isHidden());
  // The header keeps the loaded picture's own width; its height is checked as 81.
  EXPECT_EQ(header->OriginalImageWidth(), 500);
  EXPECT_EQ(header->height(), 81);
  // When the handler leaves the picture null, the header is hidden again on the next language
  // switch.
  give = false;
  info->SetLanguage(DE);
  EXPECT_TRUE(header->isHidden());
  // The four donation pictures named by the "<img=don..>" tags must exist as resources.
  for (const char *name : {":/donen", ":/donde", ":/dones", ":/donfr"}) EXPECT_FALSE(QPixmap(name).isNull()) << name;
}

TEST_F(InfoDialog, LanguageChangeRewritesAnOpenWindow) {
  info->SetInfoThanks({"Ana"});
  info->ShowInfoDialog(5005);
  const std::string english = Panel(5005)->HTML();
  LoadLanguage(ES);
  info->SetLanguage(ES);
  EXPECT_NE(Panel(5005)->HTML(), english);
  EXPECT_NE(Panel(5005)->HTML().find("<p>Versión 1.2.3<p>"), std::string::npos);
  EXPECT_NE(Panel(5005)->HTML().find("<b>Agradecimientos</b><p2>"), std::string::npos);
  // Tab captions and the title are re-read from the new table, and the open tab, the about page at
  // index 5, stays current.
  EXPECT_EQ(Pages()->tabText(5).toStdString(), TextTable[789]);
  EXPECT_EQ(Pages()->tabText(0).toStdString(), TextTable[753]);
  EXPECT_EQ(info->Window()->windowTitle().toStdString(), TextTable[781]);
  EXPECT_EQ(Pages()->currentIndex(), 5);
}

TEST_F(InfoDialog, WheelOverAPageScrollsItsScrollBox) {
  TStrArray many;
  // 80 thanks lines make the about page taller than its scroll box, so the bar's range exceeds
  // 200.
  for (int i = 0; i < 80; ++i) many.push_back("Person " + std::to_string(i));
  info->SetInfoThanks(many);
  info->ShowInfoDialog(5005);
  // Showing the window and processing events lays it out, which gives the scroll bar its range.
  info->Window()->show();
  QCoreApplication::processEvents();
  auto *sb = info->Window()->findChild<QScrollArea *>("sb5005");
  QScrollBar *bar = sb->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 200);
  THTMLPanel *hp = Panel(5005);
  // The wheel event goes to the panel itself, not to the scroll area; the panel must hand it on to
  // its scroll box.
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(10, 10), hp->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(hp, &event);
  };
  wheel(-120); // towards the user: down
  // Each notch moves the bar by its delta with the sign reversed: -120 twice gives 120 then 240,
  // and +120 brings it back to 120.
  EXPECT_EQ(bar->value(), 120);
  wheel(-120);
  EXPECT_EQ(bar->value(), 240);
  wheel(120); // away from the user: up
  EXPECT_EQ(bar->value(), 120);
}

TEST_F(InfoDialog, ScreenshotsIntroductionAndAboutPages) {
  info->HelpTexts = {1068, 1069, 1070};
  info->SetInfoThanks({"Ana Beispiel", "Ben Example"});
  info->OnFetchHeaderImage = [](int32_t language, QImage &picture) {
    picture = Header(language == DE ? ":/app/header_de.png" : ":/app/header_en.png");
  };
  struct Shot {
    int32_t language, page;
    const char *name;
  };
  // One window serves all shots; each shot switches language first, then shows the page.
  for (const Shot &shot : {Shot{EN, 5000, "info_dialog_intro_en"}, Shot{EN, 5005, "info_dialog_about_en"},
                           Shot{DE, 5000, "info_dialog_intro_de"}, Shot{ES, 5005, "info_dialog_about_es"},
                           Shot{EN, 5004, "info_dialog_donate_en"}}) {
    LoadLanguage(shot.language);
    info->SetLanguage(shot.language);
    info->ShowInfoDialog(shot.page);
    // SaveScreenshot must give a non-empty result for each shot.
    EXPECT_FALSE(testutil::SaveScreenshot(*info->Window(), shot.name).empty());
  }
}
