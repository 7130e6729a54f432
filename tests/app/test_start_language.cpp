// The start language: from lang.cfg or the locale, limited to the offered
// languages; the title; the writing direction and captions of the window.
#include "app/ProgObj.h"
#include "app/ProgObjLanguage.h"
#include "base/OBLConfig.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

// Offering every language but Serbian shows that Serbian (11) is chosen only where it is offered.
TLanguageSet AllButSerbian() {
  TLanguageSet set = TLanguageSet::All();
  set.Exclude(langSR);
  return set;
}

} // namespace

TEST(StartLanguage, ChosenFromFileOrLocale) {
  struct TCase {
    const char *file;
    const char *locale;
    TLanguageSet offered;
    int32_t expected;
  };
  // A known file value wins over the locale: "ptbr" under en_US gives 3. An unknown or unoffered
  // value falls back to 0 and not to the locale, as "sr" under de_DE shows; it gives 11 only when
  // Serbian is offered. Codes match case-insensitively: "PL" gives 12.
  const TCase cases[] = {
      {"", "de_DE", {langEN, langDE}, 1},
      {"", "de_DE", {langEN}, 0},
      {"xx", "de_DE", AllButSerbian(), 0}, // a file value keeps the system out
      {"", "pt_BR", AllButSerbian(), 3},
      {"", "pt_BR", {langEN, langDE}, 0},
      {"ptbr", "en_US", AllButSerbian(), 3},
      {"zhsimp", "en_US", AllButSerbian(), 5},
      {"sr", "de_DE", AllButSerbian(), 0},
      {"sr", "de_DE", TLanguageSet::All(), 11},
      {"ar", "en_US", AllButSerbian(), 13},
      {"de", "fr_FR", AllButSerbian(), 1},
      {"", "fr_CA", AllButSerbian(), 6},
      {"", "ja_JP", AllButSerbian(), 10},
      {"", "en_GB", AllButSerbian(), 0},
      {"PL", "en_US", AllButSerbian(), 12},
      {"nl_BE", "en_US", AllButSerbian(), 8}, // cut at "_" as at "-"
  };
  for (const TCase &c : cases)
    EXPECT_EQ(ChooseStartLanguage(c.file, QLocale(c.locale), c.offered), c.expected)
        << "file '" << c.file << "' locale " << c.locale;
}

TEST(StartLanguage, LaterCodeInTableOrderWins) {
  // "pt" comes before "de" in the search order, "ar" after both.
  EXPECT_EQ(LanguageFromCodes("pt", "de", AllButSerbian()), 1);
  EXPECT_EQ(LanguageFromCodes("de", "pt", AllButSerbian()), 1);
  EXPECT_EQ(LanguageFromCodes("ar-EG", "de", AllButSerbian()), 13);
  EXPECT_EQ(LanguageFromCodes("pt", "de", {langEN, langPTBR}), 3);
  // Only the text before "-" counts: the region "-de" is no German.
  EXPECT_EQ(LanguageFromCodes("fr-de", "", AllButSerbian()), 6);
}

TEST(StartLanguage, FileOfTheProgramFolderBeforeTheUsersOne) {
  (void)QFontDatabase::families(); // see ProgLanguage
  const std::string config = testutil::TestFolder("lang_config_");
  const std::string program = testutil::TestFolder("lang_program_");
  // Points the user's configuration folder into the test folder, so the user's lang.cfg is written
  // there and not in the real home.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string userFile = GetUserConfigFolder("LangTest") + "lang.cfg";
  EXPECT_EQ(ReadLanguageFileValue(program, "LangTest"), "");
  testutil::WriteFile(userFile, "lang=fr\r\n");
  // The user's file is read when the program folder has none.
  EXPECT_EQ(ReadLanguageFileValue(program, "LangTest"), "fr");
  testutil::WriteFile(program + "lang.cfg", "other=1\r\nlang=ptbr\r\n");
  EXPECT_EQ(ReadLanguageFileValue(program, "LangTest"), "ptbr");
  testutil::WriteFile(program + "lang.cfg", "lang=\r\n");
  // An empty lang= in the program folder's file does not hide the user's "fr".
  EXPECT_EQ(ReadLanguageFileValue(program, "LangTest"), "fr");
  unsetenv("XDG_CONFIG_HOME");
}

TEST(StartLanguage, Title) {
  // Only language 1 takes the second name; 0 and 6 both take the first.
  EXPECT_EQ(ProgramTitle(0, "Lister", "Auflister"), "Lister");
  EXPECT_EQ(ProgramTitle(1, "Lister", "Auflister"), "Auflister");
  EXPECT_EQ(ProgramTitle(6, "Lister", "Auflister"), "Lister");
  QWidget window;
  ApplyProgramTitle("Lister", &window);
  EXPECT_EQ(window.windowTitle(), "Lister");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Lister");
  // With no window, only the application's display name is set.
  ApplyProgramTitle("Only the application", nullptr);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Only the application");
}

// The program object applying a language to its window.
class ProgLanguage : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Fontconfig parses its configuration once, under the real folder: parsed
    // again under the tests' folder it leaks.
    (void)QFontDatabase::families();
  }
  // The texts are registered and English loaded before the program object exists, and
  // XDG_CONFIG_HOME is set before it is built. Each test starts from language 0 with its
  // configuration in a test folder.
  void SetUp() override {
    RegisterProgramTexts();
    LoadLanguage(0);
    config = testutil::TestFolder("proglang_config_");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    window = std::make_unique<QMainWindow>();
    QP = new TOBTProgObj(window.get());
    QP->SetProgName("Ombrix");
    QP->ProgNameDE = "OmbrixDE";
    QP->SetProgramFolder(testutil::TestFolder("proglang_program_"));
  }
  void TearDown() override {
    // Destroys the window first, which also ends QP since the window is its parent. Then it
    // restores the C locale, the environment and the English texts for the next test.
    window.reset();
    QLocale::setDefault(QLocale::c());
    unsetenv("XDG_CONFIG_HOME");
    LoadLanguage(0);
  }
  std::string config;
  std::unique_ptr<QMainWindow> window;
  TOBTProgObj *QP = nullptr;
};

TEST_F(ProgLanguage, DetectsTheLocalesLanguageWhenOffered) {
  QLocale::setDefault(QLocale("de_DE"));
  // DetectLanguage takes the default QLocale set above. German is offered, so 1 reaches the
  // settings object, the title and the text table.
  QP->DetectLanguage();
  EXPECT_EQ(QP->Language(), 1);
  EXPECT_EQ(QP->SO->Language, 1);
  EXPECT_EQ(window->windowTitle(), "OmbrixDE");
  EXPECT_EQ(TextTable[3], "Warnung");
  QP->SetLanguages({langEN});
  QP->DetectLanguage();
  EXPECT_EQ(QP->Language(), 0);
  EXPECT_EQ(window->windowTitle(), "Ombrix");
  EXPECT_EQ(TextTable[3], "Warning");
}

TEST_F(ProgLanguage, ArabicTurnsTheWindowRightToLeftAndBack) {
  QP->SetLanguages(AllButSerbian());
  QP->BuildMainMenu();
  QP->ApplyLanguageToMenus(13);
  // Arabic (13) turns the whole window right to left, and English turns it back.
  EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
  QP->ApplyLanguageToMenus(0);
  EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
  // Captions follow; the "&" of the info menu shows as a character.
  auto *info = window->findChild<QMenu *>("m_info");
  ASSERT_NE(info, nullptr);
  // The doubled "&" makes Qt show a literal ampersand instead of marking a shortcut key.
  EXPECT_EQ(info->title().toStdString(), "Info && Help");
  EXPECT_EQ(window->findChild<QMenu *>("m_software")->title().toStdString(), TextTable[754]);
}

TEST_F(ProgLanguage, WithoutAGermanNameTheTitleIsLeftAlone) {
  QP->ProgNameDE.clear();
  window->setWindowTitle("set by the window");
  // With ProgNameDE empty, applying German leaves a title set by the window untouched. SetTitle,
  // called directly, writes an empty title.
  QP->ApplyLanguageToMenus(1);
  EXPECT_EQ(window->windowTitle(), "set by the window");
  QP->SetTitle();
  EXPECT_EQ(window->windowTitle(), "");
}

TEST_F(ProgLanguage, SwitchInTheSettingsWindowReachesTheWindowOnce) {
  std::vector<int32_t> heard;
  QP->OnLanguageChange = [&](int32_t id) { heard.push_back(id); };
  // The settings object has taken the language and loaded its texts already.
  QP->SO->Language = 1;
  LoadLanguage(1);
  // Calls the settings object's handler as its own window would. The program object takes the
  // language, and OnLanguageChange hears 1 exactly once.
  QP->SO->OnLanguageChange(1);
  EXPECT_EQ(QP->Language(), 1);
  EXPECT_EQ(heard, std::vector<int32_t>{1});
  EXPECT_EQ(window->windowTitle(), "OmbrixDE");
  EXPECT_EQ(TextTable[3], "Warnung");
}
