// The settings window, offscreen: pages and their controls, language switch
// and direction, growth, and the save, load, delete and language buttons
// driving the settings object in a scratch XDG home and program folder.
// Messages and input dialogs are answered by a recording provider, the file
// dialog by an injected one.
#include "app/OBLSettingsObject.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "app/OBLSettingsWindow.h"
#include "app/OBLSystemIntegrationDialogsSpr.h"
#include "base/OBLBasicPaths.h"
#include "controls/HTMLPanel.h"
#include "controls/OBLDialogs.h"
#include "controls/modal_answer.h"
#include "platform/OBLSystemIntegration.h"
#include "platform/xdg_test_util.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <map>

using namespace ombrix;

namespace {

namespace fs = std::filesystem;

// Uses symlink_status so that a link counts as present even when its target is missing. The
// error_code overload returns false for a missing path instead of throwing.
bool Exists(const std::string &path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Each test gets a new settings object in a new scratch XDG home, with a program folder below it
// and one registered check box. Message and input dialogs go to a recording provider. TearDown
// undoes all of this in the reverse order.
class SettingsWindow : public ::testing::Test {
protected:
  // The language is loaded before the settings object exists, so the captions, titles and notice
  // texts that the tests compare are the language-0 texts.
  void SetUp() override {
    (void)QFontDatabase::families(); // fontconfig reads below the scratch home otherwise
    LoadLanguage(0);
    root_ = testutil::TestFolder("sowindow");
    // The scratch home sets the config home that UserFolder builds on, so per-user files land
    // below root_ and not in the real home.
    home_ = std::make_unique<testutil::ScratchXdgHome>(root_);
    program_ = root_ + "prog/";
    fs::create_directories(program_);
    so_ = std::make_unique<TSettingsObj>();
    so_->ProgName = "Ombrix";
    so_->SetProgFileExtSettings("oxs");
    so_->SetProgramFolder(program_);
    // All languages are enabled so the language page shows a radio per language. The two
    // integration tabs are switched on so the system integration page has its file association and
    // autostart rows.
    so_->Languages = TLanguageSet::All();
    so_->TabFileAssociations = true;
    so_->TabAutoStart = true;
    so_->Language = 0;
    // The tests expect this count to rise only when a profile save or a delete succeeds. Refused,
    // cancelled and failed attempts leave it unchanged.
    so_->OnProfilesChange = [this] { ++profilesChanges_; };
    // The check box is read and written under section "main", key "add_files", with default true.
    // Saved files are checked for "add_files=0" after the box is unchecked.
    so_->RegisterCheckBox(&addFiles_, "main", "add_files", true);
    // ResetSettings applies the defaults, so addFiles_ starts checked. The load tests rely on this
    // to tell a real load (unchecked) from no load (still checked).
    so_->ResetSettings();
    // The previous provider is kept so that TearDown can put it back, and tests in other suites
    // see their own dialogs again.
    previous_ = SetDialogProvider(&dialogs_);
  }
  void TearDown() override {
    // so_ is reset explicitly and first. Members are destroyed in reverse order of declaration, so
    // otherwise dialogs_ and addFiles_ would be destroyed while so_ still points at the check box
    // and its window is still open.
    so_.reset();
    SetDialogProvider(previous_);
    SetSettingsFileDialogProvider(nullptr);
    // Later tests expect the language-0 texts even when this test switched language.
    LoadLanguage(0);
    home_.reset();
  }

  // This is the per-user settings folder below the scratch config home, with a trailing slash.
  // File names are appended to it directly.
  std::string UserFolder() const { return home_->ConfigHome() + "/Velmora Works/Ombrix/"; }
  // The result is null before the first showing and right after the window closes.
  TSOWindow *Window() const { return so_->SettingsWindow(); }
  // Returns null when no window is open instead of dereferencing it. The search includes controls
  // on pages that are not shown.
  template <class T = QWidget> T *Find(const char *name) const {
    return Window() ? Window()->findChild<T *>(name) : nullptr;
  }
  // ASSERT_NE in a void helper ends only the helper, not the test. The control's name goes into
  // the failure message to show which button was missing.
  void Click(const char *name) {
    auto *button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  // Requires an open window. The page's object name (tab0, tab_save, ...) identifies the active
  // page.
  QString ActivePageName() const { return Window()->PageControl()->currentWidget()->objectName(); }
  // Closed windows have WA_DeleteOnClose and are only queued for deletion. Sending the
  // DeferredDelete events frees them, so a QPointer to a closed window becomes null.
  static void FreeClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  std::string root_, program_;
  std::unique_ptr<testutil::ScratchXdgHome> home_;
  std::unique_ptr<TSettingsObj> so_;
  // The check box is owned by the fixture and only registered with the settings object, which
  // reads and writes its checked state.
  QCheckBox addFiles_;
  testutil::TRecordingDialogs dialogs_;
  TDialogProvider *previous_ = nullptr;
  int profilesChanges_ = 0;
};

// Rows of controls from top to bottom; the controls of one row stand side by
// side, left to right.
using TRows = std::vector<std::vector<const char *>>;

// Checks a layout given as rows. Each control must be visible relative to its parent. Its top must
// lie strictly below the lowest bottom of the previous row, its left edge strictly right of the
// previous control in the same row, and its right edge inside the parent's width.
void ExpectRows(QWidget *window, const TRows &rows) {
  // Starts at -1 so a control at y = 0 or x = 0 still passes the strict comparisons. For example,
  // a first row ending at bottom 40 requires every control of the next row to have y > 40.
  int previousBottom = -1;
  for (const auto &row : rows) {
    int rowBottom = -1, previousRight = -1;
    for (const char *name : row) {
      auto *w = window->findChild<QWidget *>(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_TRUE(w->isVisibleTo(w->parentWidget())) << name;
      EXPECT_GT(w->y(), previousBottom) << name << " stands below the row before";
      EXPECT_GT(w->x(), previousRight) << name << " stands right of its neighbour";
      EXPECT_LE(w->x() + w->width(), w->parentWidget()->width()) << name << " is not cut off";
      previousRight = w->x() + w->width();
      rowBottom = std::max(rowBottom, w->y() + w->height());
    }
    // The next row is compared with the lowest bottom of this row, not the bottom of its last
    // control, so one tall control pushes the whole next row down.
    previousBottom = rowBottom;
  }
}

} // namespace

// Custom tabs come first, as tab0 and tab1 in the order they were added, followed by the built-in
// pages. Their captions come from the text table and not from the second argument.
TEST_F(SettingsWindow, WindowAndPagesInTheirOrder) {
  so_->AddCustomTab(220, "first");
  so_->AddCustomTab(219, "second");
  so_->TabCodePage = true; // off in the program, on here to see its place
  // Id 7001 opens the language page, as the active-page check below shows.
  so_->ShowSettingsWindow(7001);
  TSOWindow *window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Settings");
  // The width is fixed at 720. The height is only bounded below because pages can grow the window.
  EXPECT_EQ(window->width(), 720);
  EXPECT_GE(window->height(), 480);
  EXPECT_EQ(window->minimumSize(), QSize(500, 300));
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  QTabWidget *pc = window->PageControl();
  EXPECT_EQ(pc->objectName(), "pc");
  const std::vector<std::pair<QString, QString>> pages = {
      {"tab0", "Storage Format"}, {"tab1", "Storage Options"},    {"tab_codepage", "Text Files"},
      {"tab_systemintegration", "System Integration"}, {"tab_lang", "Language"}, {"tab_save", "Save"}};
  ASSERT_EQ(pc->count(), int(pages.size()));
  for (int i = 0; i < pc->count(); ++i) {
    EXPECT_EQ(pc->widget(i)->objectName(), pages[size_t(i)].first);
    EXPECT_EQ(pc->tabText(i), pages[size_t(i)].second);
  }
  EXPECT_EQ(ActivePageName(), "tab_lang");
  // Page takes either a custom tab's index or one of the built-in page ids.
  EXPECT_EQ(window->Page(1), pc->widget(1));
  EXPECT_EQ(window->Page(7003)->objectName(), "tab_systemintegration");
}

TEST_F(SettingsWindow, ControlsStandInTheListedOrder) {
  so_->TabCodePage = true;
  so_->TabContextMenu = so_->TabProgramShortCut = true;
  so_->ShowSettingsWindow(7002);
  // The save page from top to bottom: the start block, the profile and file block, the location
  // choice, the delete block and the help panel.
  ExpectRows(Window(), {{"la_save_10"},
                        {"la_save_11"},
                        {"la_save_12"},
                        {"bt_save_save_start", "bt_save_load_start", "cb_save_auto"},
                        {"la_save_20"},
                        {"la_save_21"},
                        {"la_save_22"},
                        {"bt_save_save_profile", "bt_save_load_profile", "bt_save_save_file", "bt_save_load_file"},
                        {"la_save_30"},
                        {"rb_save_appdir"},
                        {"rb_save_system"},
                        {"cb_save_windowsize"},
                        {"la_save_40"},
                        {"la_save_41"},
                        {"bt_save_delete"},
                        {"hp_save"}});
  EXPECT_EQ(Find<QPushButton>("bt_save_save_profile")->text(), "Save as Profile...");
  EXPECT_EQ(Find<QPushButton>("bt_save_save_start")->text(), "Save");
  EXPECT_TRUE(Find<QLabel>("la_save_10")->font().bold());
  EXPECT_FALSE(Find<QLabel>("la_save_11")->font().bold());
  // A button of a row is at least as wide as its caption.
  auto *profile = Find<QPushButton>("bt_save_save_profile");
  // A button must be at least its caption's advance plus 20 pixels wide, so a translated caption
  // is never clipped.
  EXPECT_GE(profile->width(), profile->fontMetrics().horizontalAdvance(profile->text()) + 20);

  so_->ShowSettingsWindow(7003);
  ExpectRows(Window(), {{"la_fileassociations"},
                        {"la_fileassociations_desc"},
                        {"bt_fileassociations"},
                        {"la_programshortcut"},
                        {"la_programshortcut_desc"},
                        {"bt_programshortcut"},
                        {"la_contextmenu"},
                        {"la_contextmenu_desc"},
                        {"bt_contextmenu"},
                        {"la_autostart"},
                        {"la_autostart_desc"},
                        {"bt_autostart"},
                        {"hp_systemintegration"}});
  EXPECT_EQ(Find<QPushButton>("bt_autostart")->text(), "Configure...");

  so_->ShowSettingsWindow(7001);
  // The radios follow this fixed list and not the numeric order of the language ids. The object
  // name of each radio carries its language id.
  ExpectRows(Window(), {{"la_languagesettings"},
                        {"rb_language_0"},
                        {"rb_language_1"},
                        {"rb_language_2"},
                        {"rb_language_4"},
                        {"rb_language_6"},
                        {"rb_language_9"},
                        {"rb_language_8"},
                        {"rb_language_12"},
                        {"rb_language_3"},
                        {"rb_language_7"},
                        {"rb_language_11"},
                        {"rb_language_13"},
                        {"rb_language_10"},
                        {"rb_language_5"},
                        {"bt_savelanguage"},
                        {"la_languagemissing_head"},
                        {"la_languagemissing_text"},
                        {"hp_languagemissing"}});
  EXPECT_TRUE(Find<QRadioButton>("rb_language_0")->isChecked());
  EXPECT_EQ(Find<QRadioButton>("rb_language_1")->text(), "Deutsch");

  so_->ShowSettingsWindow(7000);
  // Only listed code pages get a radio, so the ids next to 65001 have none. After the reset in
  // SetUp, 65001 is the checked one.
  ExpectRows(Window(), {{"la_storageformat"}, {"rb_codepage_65001"}, {"cb_writebom"}, {"hp_codepage"}});
  EXPECT_EQ(Window()->findChild<QWidget *>("rb_codepage_65002"), nullptr);
  EXPECT_EQ(Window()->findChild<QWidget *>("rb_codepage_64999"), nullptr);
  EXPECT_TRUE(Find<QRadioButton>("rb_codepage_65001")->isChecked());
}

TEST_F(SettingsWindow, HelpPanelsLinkThePublisherSitePerLanguage) {
  struct Case {
    int32_t Language;
    const char *Path;
  };
  // Each language has its own path on the publisher site. Language 13 falls back to the language-0
  // path.
  for (const Case &c : {Case{0, "/help/settings"}, Case{1, "/de/hilfe/einstellungen"},
                        Case{4, "/es/ayuda/configuracion"}, Case{6, "/fr/aide/parametres"},
                        Case{13, "/help/settings"}}) {
    const std::string address = std::string(kPublisherSite) + c.Path;
    EXPECT_EQ(SettingsHelpAddress(shSettings, c.Language), address) << c.Language;
    // rfind from position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(address.rfind("https://", 0), 0u);
  }
  so_->ProgURLRef = "?ref=ombrix";
  so_->ShowSettingsWindow(7002);
  auto *panel = Find<THTMLPanel>("hp_save");
  ASSERT_NE(panel, nullptr);
  const std::string address = SettingsHelpAddress(shSettings, 0);
  // The panel's markup uses the address both as the link target and as the visible text.
  EXPECT_EQ(panel->HTML(), "Help and more information on <a=" + address + ">" + address + "</a>");
  // ProgURLRef is kept apart from the markup, in URLAppendix, and not written into the HTML
  // itself.
  EXPECT_EQ(panel->URLAppendix, "?ref=ombrix");
  EXPECT_GE(panel->height(), 20);
  EXPECT_EQ(panel->Settings().LinkColor, so_->ColorLinks);
  // Anchored right: it follows the window's width.
  const int before = panel->width();
  // The panel is anchored to the right, so widening the window by 100 pixels widens the panel by
  // exactly 100.
  Window()->resize(Window()->width() + 100, Window()->height());
  QApplication::processEvents();
  EXPECT_EQ(panel->width(), before + 100);
  // A language switch rewrites the markup of open panels, which must now contain the language-1
  // address.
  so_->SetLanguage(1);
  EXPECT_NE(panel->HTML().find(SettingsHelpAddress(shSettings, 1)), std::string::npos);
  EXPECT_EQ(Find<THTMLPanel>("hp_languagemissing")->HTML().find("Hilfe"), std::string::npos); // only a link
}

TEST_F(SettingsWindow, AMissingPageLeavesTheActivePage) {
  so_->ShowSettingsWindow(7002);
  EXPECT_EQ(ActivePageName(), "tab_save");
  // The window is hidden first to show that every call below makes it visible again, even when the
  // page id matches no page.
  Window()->hide();
  for (int32_t page : {7000, 42, -1}) { // code-page tab off; no custom tab 42; -1 keeps
    so_->ShowSettingsWindow(page);
    EXPECT_TRUE(Window()->isVisible()) << page;
    EXPECT_EQ(ActivePageName(), "tab_save") << page;
  }
}

// Language 13 turns the window and its page control right to left. A header 12 pixels from the
// left edge ends up 12 pixels from the right edge, and switching back restores both.
TEST_F(SettingsWindow, ArabicMirrorsTheWindowAndBackAgain) {
  so_->ShowSettingsWindow(7001);
  auto *header = Find<QLabel>("la_languagesettings");
  EXPECT_EQ(header->x(), 12);
  so_->SetLanguage(13);
  EXPECT_EQ(Window()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Window()->PageControl()->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(header->x() + header->width(), header->parentWidget()->width() - 12);
  // The title is text 11 of the table. SetLanguage reloads the table, so the title follows the
  // language.
  EXPECT_EQ(Window()->windowTitle(), QString::fromStdString(TextTable[11]));
  EXPECT_NE(Window()->windowTitle(), "Settings");
  so_->SetLanguage(0);
  EXPECT_EQ(Window()->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Window()->PageControl()->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(header->x(), 12);
  EXPECT_EQ(Window()->windowTitle(), "Settings");
}

// Clicking German also unchecks English, which sends two toggles. Only the toggle to checked
// changes the language, so the callback runs once with 1.
TEST_F(SettingsWindow, LanguageRadiosActOnlyWhenChecked) {
  std::vector<int32_t> changes;
  so_->OnLanguageChange = [&](int32_t language) { changes.push_back(language); };
  so_->ShowSettingsWindow(7001);
  auto *english = Find<QRadioButton>("rb_language_0");
  auto *german = Find<QRadioButton>("rb_language_1");
  german->click(); // unchecks English on the way
  EXPECT_EQ(changes, std::vector<int32_t>{1});
  EXPECT_EQ(so_->Language, 1);
  // TextTable is global: after the switch, entry 11 and the page captions are in German.
  EXPECT_EQ(TextTable[11], "Einstellungen");
  EXPECT_EQ(Window()->PageControl()->tabText(Window()->PageControl()->indexOf(Window()->Page(7001))), "Sprache");
  EXPECT_FALSE(english->isChecked());
  // A radio reported as unchecked switches nothing.
  Window()->LanguageRadioChange(english, false);
  EXPECT_EQ(so_->Language, 1);
  EXPECT_EQ(changes.size(), 1u);
  // Nothing is stored by a choice alone.
  EXPECT_FALSE(Exists(UserFolder() + "lang.cfg"));
}

// lang.cfg holds only "lang=" and the language code, with no newline. It goes to the per-user
// folder, or to the program folder once SaveToAppDir is on.
TEST_F(SettingsWindow, SaveLanguageWritesOnlyTheCode) {
  so_->ShowSettingsWindow(7001);
  so_->SetLanguage(3); // Brazilian Portuguese
  Click("bt_savelanguage");
  EXPECT_EQ(testutil::ReadBytes(UserFolder() + "lang.cfg"), "lang=ptbr");
  // The language-saved notice uses the same text, entry 175, as the notice after saving the start
  // settings.
  EXPECT_EQ(dialogs_.LastText(), TextTable[175]);
  EXPECT_FALSE(Exists(program_ + "lang.cfg"));

  so_->SetSaveToAppDir(true);
  so_->SetLanguage(0);
  Click("bt_savelanguage");
  // After switching to the program folder, the language code written there is "en" for language 0.
  EXPECT_EQ(testutil::ReadBytes(program_ + "lang.cfg"), "lang=en");
  EXPECT_EQ(dialogs_.Messages.back().Caption, "Information");
}

// Every notice of the settings window and the settings object has its OK
// button captioned.
TEST_F(SettingsWindow, EveryNoticeHasItsOKCaption) {
  // These clicks give six notices: language saved, start saved, start loaded, no stored profiles,
  // name refused and deleted.
  so_->ShowSettingsWindow(7001);
  Click("bt_savelanguage");
  so_->ShowSettingsWindow(7002);
  Click("bt_save_save_start");
  Click("bt_save_load_start");
  Click("bt_save_load_profile"); // none saved yet
  dialogs_.InputAnswers = {"a/b"};
  Click("bt_save_save_profile"); // refused
  Click("bt_save_delete");
  ASSERT_EQ(dialogs_.Messages.size(), 6u);
  for (const auto &shown : dialogs_.Messages) EXPECT_EQ(shown.Buttons, "OK") << shown.Text;
  // The first two notices share text 175, which shows the same "saved" text serves both the
  // language file and the start file.
  EXPECT_EQ(dialogs_.Messages[0].Text, TextTable[175]);
  EXPECT_EQ(dialogs_.Messages[1].Text, TextTable[175]);
}

TEST_F(SettingsWindow, SavedNoticeScreenshot) {
  so_->ShowSettingsWindow(7002);
  // A real Qt provider replaces the recording one, for the lifetime of scope only, so the notice
  // is an actual modal widget.
  TQtDialogProvider real;
  TScopedDialogProvider scope(real);
  QString button;
  // The handler runs when the next modal opens: it saves a screenshot, then clicks the notice's
  // push button to close it. If the notice had no push button, button would stay empty and the
  // expectation would fail.
  testutil::AnswerNextModal([&button](QWidget *notice) {
    testutil::SaveScreenshot(*notice, "settings_saved_notice");
    if (auto *ok = notice->findChild<QPushButton *>()) {
      button = ok->text();
      ok->click();
    }
  });
  Click("bt_save_save_start");
  EXPECT_EQ(button, "OK");
}

TEST_F(SettingsWindow, AProgramFolderThatCannotBeWrittenReportsFailure) {
  // A path below a plain file cannot be written, not even by root.
  testutil::WriteFile(root_ + "plainfile", "x");
  // The program folder lies below a plain file, so creating it fails. Both the start file and
  // lang.cfg then report the same error.
  so_->SetProgramFolder(root_ + "plainfile/prog");
  so_->SetSaveToAppDir(true);
  so_->ShowSettingsWindow(7002);
  Click("bt_save_save_start");
  // Exactly one message: a failed save shows the error and no saved notice.
  ASSERT_EQ(dialogs_.Messages.size(), 1u);
  EXPECT_EQ(dialogs_.Messages.back().Caption, "Error");
  EXPECT_EQ(dialogs_.LastText(), "File could not be created.");
  so_->ShowSettingsWindow(7001);
  Click("bt_savelanguage");
  EXPECT_EQ(dialogs_.Messages.back().Caption, "Error");
  EXPECT_EQ(dialogs_.LastText(), "File could not be created.");
}

// The start file is "start" plus the extension set in SetUp. Loading writes the stored value back
// into the registered check box, turning it from checked to unchecked.
TEST_F(SettingsWindow, SaveAndLoadTheStartSettings) {
  so_->ShowSettingsWindow(7002);
  addFiles_.setChecked(false);
  Click("bt_save_save_start");
  EXPECT_EQ(dialogs_.LastText(), TextTable[175]);
  EXPECT_NE(testutil::ReadBytes(UserFolder() + "start.oxs").find("add_files=0"), std::string::npos);
  addFiles_.setChecked(true);
  Click("bt_save_load_start");
  EXPECT_EQ(dialogs_.LastText(), TextTable[176]);
  EXPECT_FALSE(addFiles_.isChecked());
}

TEST_F(SettingsWindow, ProfileNamesStayInsideTheSettingsFolder) {
  so_->ShowSettingsWindow(7002);
  addFiles_.setChecked(false);
  // "start" is the start file's base name: it overwrites the start file.
  testutil::WriteFile(UserFolder() + "start.oxs", "[main]\nadd_files=1\n");
  // The recording provider answers the next input dialog with the first queued answer.
  dialogs_.InputAnswers = {"start"};
  Click("bt_save_save_profile");
  EXPECT_NE(testutil::ReadBytes(UserFolder() + "start.oxs").find("add_files=0"), std::string::npos);
  EXPECT_EQ(dialogs_.LastText(), TextTable[175]);
  EXPECT_EQ(profilesChanges_, 1);

  // A refused name shows text 143, then CRLF, then the list of illegal characters joined by
  // spaces.
  const std::string refused = TextTable[143] + "\r\n" + IllegalFileNameCharsText(" ");
  // Path separators, dot names, a colon and a pipe are each refused with one "Note" message. No
  // file is written and the profile count stays at 1.
  for (const char *name : {"../x", "a/b", "..", ".", "c:d", "e|f"}) {
    dialogs_.Messages.clear();
    dialogs_.InputAnswers = {name};
    Click("bt_save_save_profile");
    ASSERT_EQ(dialogs_.Messages.size(), 1u) << name;
    EXPECT_EQ(dialogs_.Messages[0].Caption, "Note") << name;
    EXPECT_EQ(dialogs_.Messages[0].Text, refused) << name;
  }
  EXPECT_EQ(profilesChanges_, 1);
  // Neither "../x" nor "a/b" has left anything behind, whether one folder up or in a subfolder.
  EXPECT_FALSE(Exists(home_->ConfigHome() + "/Velmora Works/x.oxs"));
  EXPECT_FALSE(Exists(UserFolder() + "a"));
  // Cancelled or empty: nothing.
  dialogs_.Messages.clear();
  dialogs_.InputAnswers = {""};
  Click("bt_save_save_profile");
  Click("bt_save_save_profile"); // no answer: cancelled
  EXPECT_TRUE(dialogs_.Messages.empty());
  // Counting every regular file below the config home shows that the empty and the cancelled
  // answers wrote nothing beyond start.oxs.
  size_t files = 0;
  for (const auto &entry : fs::recursive_directory_iterator(home_->ConfigHome()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u); // start.oxs only

  dialogs_.InputAnswers = {"work"};
  Click("bt_save_save_profile");
  EXPECT_TRUE(Exists(UserFolder() + "work.oxs"));
  EXPECT_EQ(profilesChanges_, 2);
}

// With no profiles there is an Error message and no input dialog. With files in both folders, the
// offered names come from both, and the start file is left out.
TEST_F(SettingsWindow, LoadProfileOffersTheNamesOrSaysThereAreNone) {
  so_->ShowSettingsWindow(7002);
  Click("bt_save_load_profile");
  ASSERT_EQ(dialogs_.Messages.size(), 1u);
  EXPECT_EQ(dialogs_.Messages[0].Text, "At the moment, you do not have any stored settings.");
  EXPECT_EQ(dialogs_.Messages[0].Caption, "Error");
  EXPECT_TRUE(dialogs_.InputItems.empty()); // no dialog

  testutil::WriteFile(UserFolder() + "beta.oxs", "[main]\nadd_files=0\n");
  testutil::WriteFile(program_ + "alpha.oxs", "[main]\nadd_files=1\n");
  testutil::WriteFile(program_ + "start.oxs", "");
  dialogs_.InputAnswers = {"beta"};
  Click("bt_save_load_profile");
  ASSERT_EQ(dialogs_.InputItems.size(), 1u);
  EXPECT_EQ(dialogs_.InputItems[0], (TStrArray{"alpha", "beta"}));
  EXPECT_EQ(dialogs_.InputCaptions[0], "Select Profile");
  // "beta" comes from the per-user file, which has add_files=0, so the box is unchecked after the
  // load.
  EXPECT_FALSE(addFiles_.isChecked());
  EXPECT_EQ(dialogs_.LastText(), TextTable[176]);
}

// The real drop-down list, the rest recorded.
class TRealInputDialogs : public testutil::TRecordingDialogs {
public:
  // Only the input dialog is real, so the drop-down can be driven by keys. Messages are still
  // recorded in Messages.
  std::string InputDialog(const std::string &caption, const std::string &text, const std::string &ok,
                          const std::string &cancel, const std::string &defaultValue, const TStrArray &items,
                          int32_t kind, bool password, const TStrArray &descriptions) override {
    return TQtDialogProvider().InputDialog(caption, text, ok, cancel, defaultValue, items, kind, password,
                                           descriptions);
  }
};

// The drop-down opens with no entry selected (index -1), so pressing Enter at once loads nothing
// and shows no message.
TEST_F(SettingsWindow, LoadProfileStartsWithNoNameChosen) {
  testutil::WriteFile(program_ + "alpha.oxs", "[main]\nadd_files=0\n");
  testutil::WriteFile(program_ + "beta.oxs", "[main]\nadd_files=0\n");
  so_->ShowSettingsWindow(7002);
  TRealInputDialogs real;
  TScopedDialogProvider scope(real);
  // The value 99 makes the test fail if the modal handler never runs.
  int current = 99;
  QStringList offered;
  // Enter pressed at once, by mistake.
  testutil::AnswerNextModal([&](QWidget *dialog) {
    auto *combo = dialog->findChild<QComboBox *>();
    current = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    QTest::keyClick(combo, Qt::Key_Return);
  });
  Click("bt_save_load_profile");
  EXPECT_EQ(current, -1);
  EXPECT_EQ(offered, (QStringList{"alpha", "beta"}));
  EXPECT_TRUE(addFiles_.isChecked()); // nothing loaded
  EXPECT_TRUE(real.Messages.empty());
  // A chosen name is loaded.
  testutil::AnswerNextModal([&](QWidget *dialog) {
    auto *combo = dialog->findChild<QComboBox *>();
    // Index 1 is "beta". Loading it unchecks the box, since both files store add_files=0.
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
  });
  Click("bt_save_load_profile");
  EXPECT_FALSE(addFiles_.isChecked());
  EXPECT_EQ(real.LastText(), TextTable[176]);
}

TEST_F(SettingsWindow, SaveAndLoadAFileThroughTheFileDialog) {
  std::vector<TSettingsFileDialogRequest> requests;
  std::string answer = root_ + "elsewhere/mine.oxs";
  // The injected provider records each request and returns answer. An empty answer counts as
  // cancelled.
  SetSettingsFileDialogProvider([&](const TSettingsFileDialogRequest &r) {
    requests.push_back(r);
    return answer;
  });
  fs::create_directories(root_ + "elsewhere");
  so_->ShowSettingsWindow(7002);
  addFiles_.setChecked(false);
  Click("bt_save_save_file");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Save);
  EXPECT_EQ(requests[0].Title, "Save Settings");
  EXPECT_EQ(requests[0].Filter, "Ombrix Settings (*.oxs)");
  // The default name "Settings" and the suffix set in SetUp prefill the save dialog. The filter
  // names the program and the suffix.
  EXPECT_EQ(requests[0].DefaultName, "Settings");
  EXPECT_EQ(requests[0].DefaultSuffix, "oxs");
  EXPECT_NE(testutil::ReadBytes(answer).find("add_files=0"), std::string::npos);
  EXPECT_EQ(dialogs_.LastText(), TextTable[175]);

  addFiles_.setChecked(true);
  Click("bt_save_load_file");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[1].Save);
  EXPECT_EQ(requests[1].Title, "Load Settings");
  EXPECT_EQ(requests[1].Filter, "Ombrix Settings (*.oxs)");
  EXPECT_FALSE(addFiles_.isChecked());

  answer.clear(); // cancelled: nothing, no message
  dialogs_.Messages.clear();
  Click("bt_save_save_file");
  Click("bt_save_load_file");
  EXPECT_TRUE(dialogs_.Messages.empty());
}

// Each of the four clicks fires OnSaveSettingsChange once. Switching the location moves no
// existing start file. The auto-save box starts unchecked and the window-size box starts checked.
TEST_F(SettingsWindow, StorageOptionsSetTheObjectAndMoveNoFile) {
  int changes = 0;
  so_->OnSaveSettingsChange = [&] { ++changes; };
  testutil::WriteFile(UserFolder() + "start.oxs", "[main]\n");
  so_->ShowSettingsWindow(7002);
  Click("rb_save_appdir");
  EXPECT_TRUE(so_->SaveToAppDir());
  EXPECT_FALSE(Find<QRadioButton>("rb_save_system")->isChecked());
  EXPECT_TRUE(Exists(UserFolder() + "start.oxs"));
  EXPECT_FALSE(Exists(program_ + "start.oxs"));
  Click("rb_save_system");
  EXPECT_FALSE(so_->SaveToAppDir());
  Click("cb_save_auto");
  EXPECT_TRUE(so_->AutoSaveOnExit());
  Click("cb_save_windowsize");
  EXPECT_FALSE(so_->SaveWindowSize());
  EXPECT_EQ(changes, 4);
}

TEST_F(SettingsWindow, BuiltInControlsFollowALoadAndAReset) {
  so_->TabCodePage = true;
  std::vector<std::pair<int32_t, bool>> codePages;
  so_->OnCodePageChange = [&](int32_t cp, bool bom) { codePages.emplace_back(cp, bom); };
  so_->ShowSettingsWindow(7002);
  // Loading updates the open window's controls. location=1 selects the program-folder radio, and
  // the code page named in the file maps to a number other than 65001 whose radio becomes checked.
  testutil::WriteFile(root_ + "other.oxs", "[settings]\nautosave=1\nlocation=1\nwindowsize=0\n"
                                           "[textfiles]\ncodepage=UTF-16LE\nbom=1\n");
  ASSERT_TRUE(so_->LoadSettings(root_ + "other.oxs", false));
  EXPECT_TRUE(Find<QCheckBox>("cb_save_auto")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cb_save_windowsize")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("rb_save_appdir")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("rb_save_system")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(("rb_codepage_" + std::to_string(so_->CodePage)).c_str())->isChecked());
  EXPECT_NE(so_->CodePage, 65001);
  EXPECT_TRUE(Find<QCheckBox>("cb_writebom")->isChecked());
  // The reset brings back 65001 without a BOM. The refresh of the controls fires no
  // OnCodePageChange.
  so_->ResetSettings();
  EXPECT_TRUE(Find<QRadioButton>("rb_codepage_65001")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cb_writebom")->isChecked());
  EXPECT_TRUE(codePages.empty()); // refreshing reports nothing
}

TEST_F(SettingsWindow, CodePageControlsSetAndReport) {
  so_->TabCodePage = true;
  std::vector<std::pair<int32_t, bool>> changes;
  so_->OnCodePageChange = [&](int32_t cp, bool bom) { changes.emplace_back(cp, bom); };
  so_->ShowSettingsWindow(7000);
  Click("rb_codepage_1252");
  Click("cb_writebom");
  EXPECT_EQ(so_->CodePage, 1252);
  EXPECT_TRUE(so_->CodePageWriteBOM);
  // Each click reports the current pair. The first click reports false because the BOM box was
  // still off.
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{1252, false}, {1252, true}}));
}

// The whole per-user folder goes, lang.cfg included, while the program folder's files stay, even
// with SaveToAppDir on. There is one Information notice and one profile change.
TEST_F(SettingsWindow, DeleteRemovesOnlyThePerUserFolder) {
  testutil::WriteFile(UserFolder() + "start.oxs", "[main]\n");
  testutil::WriteFile(UserFolder() + "lang.cfg", "lang=de");
  testutil::WriteFile(program_ + "start.oxs", "[main]\n");
  testutil::WriteFile(program_ + "lang.cfg", "lang=en");
  so_->SetSaveToAppDir(true);
  so_->ShowSettingsWindow(7002);
  Click("bt_save_delete");
  EXPECT_FALSE(Exists(UserFolder()));
  EXPECT_TRUE(Exists(program_ + "start.oxs"));
  EXPECT_TRUE(Exists(program_ + "lang.cfg"));
  EXPECT_EQ(dialogs_.Messages.back().Caption, "Information");
  EXPECT_EQ(dialogs_.LastText(), "Deleted successfully.");
  EXPECT_EQ(profilesChanges_, 1);
}

// A per-user folder that is a symlink is refused with an Error. The target's files and the link
// itself survive.
TEST_F(SettingsWindow, DeleteRefusesAnEmptyNameAndALinkedFolder) {
  // The per-user folder is a link to a folder elsewhere: neither is touched.
  const std::string target = root_ + "elsewhere/";
  testutil::WriteFile(target + "keep.txt", "keep");
  fs::create_directories(home_->ConfigHome() + "/Velmora Works");
  fs::create_directory_symlink(target, home_->ConfigHome() + "/Velmora Works/Ombrix");
  so_->ShowSettingsWindow(7002);
  Click("bt_save_delete");
  EXPECT_EQ(dialogs_.Messages.back().Caption, "Error");
  EXPECT_EQ(dialogs_.LastText(), "The deletion was not successfully.");
  EXPECT_EQ(testutil::ReadBytes(target + "keep.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(home_->ConfigHome() + "/Velmora Works/Ombrix"));

  // With an empty ProgName, delete is refused again and a file beside the per-user folder stays.
  // Neither refusal counts as a profile change.
  so_->ProgName.clear();
  testutil::WriteFile(home_->ConfigHome() + "/Velmora Works/other.txt", "keep");
  Click("bt_save_delete");
  EXPECT_EQ(dialogs_.LastText(), "The deletion was not successfully.");
  EXPECT_TRUE(Exists(home_->ConfigHome() + "/Velmora Works/other.txt"));
  EXPECT_EQ(profilesChanges_, 0);
}

TEST_F(SettingsWindow, FileAssociationPairsAndTheAutostartOptions) {
  // Each entry is split at its first '|' and both halves are trimmed, so " csv | Comma | Separated
  // " gives key "csv" and value "Comma | Separated". An entry without '|' is dropped. An empty key
  // is kept.
  so_->FileExtensions = {"txt|Text Files", "no bar here", " csv | Comma | Separated ", "|empty"};
  so_->ShowSettingsWindow(7003);
  // While FileExtensionSettings is on, the settings extension comes first, paired with "Settings".
  TKeyValueArrayObj pairs = Window()->FileAssociationPairs();
  const TKeyValueArrayObjItems expected = {
      {"oxs", "Settings"}, {"txt", "Text Files"}, {"csv", "Comma | Separated"}, {"", "empty"}};
  EXPECT_EQ(pairs.Items, expected);
  so_->FileExtensionSettings = false;
  // Switching the settings extension off removes that first pair, so "txt" comes first.
  EXPECT_EQ(Window()->FileAssociationPairs().Items.front().Key, "txt");

  // The buttons open the dialogs of the system integration with the offered options.
  for (bool tray : {false, true}) {
    so_->EnableParameterTray = tray;
    // trayOffered starts at the opposite of the expected value, so a handler that never ran fails
    // the check.
    bool trayOffered = !tray;
    testutil::AnswerNextModal([&](QWidget *modal) {
      auto *dialog = dynamic_cast<TSystemIntegrationAutostartDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      // The tray option is offered exactly when EnableParameterTray is set.
      trayOffered = dialog->OptionRadio(siAutoStartTray) != nullptr;
      dialog->CancelButton()->click();
    });
    Click("bt_autostart");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(trayOffered, tray);
  }
  int rows = -1;
  testutil::AnswerNextModal([&](QWidget *modal) {
    auto *dialog = dynamic_cast<TSystemIntegrationFileAssociationsDialog *>(modal);
    ASSERT_NE(dialog, nullptr);
    rows = int(dialog->Records().size());
    dialog->CloseButton()->click();
  });
  Click("bt_fileassociations");
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  // With the settings extension switched off, three pairs remain, and the dialog shows one record
  // per pair.
  EXPECT_EQ(rows, 3);
}

TEST_F(SettingsWindow, DormantEntriesShowTheirNotices) {
  so_->TabContextMenu = so_->TabProgramShortCut = true;
  so_->ShowSettingsWindow(7003);
  Click("bt_contextmenu");
  Click("bt_programshortcut");
  ASSERT_EQ(dialogs_.Messages.size(), 2u);
  EXPECT_EQ(dialogs_.Messages[0].Text, "\"ShowSettingsDialogContextMenu NOT IMPLEMENTED\"");
  EXPECT_EQ(dialogs_.Messages[1].Text, "\"ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED\"");
}

// The system integration page keeps the minimum height of 480. The code-page page grows the window
// until its help panel fits. Going back to a short page keeps the taller height.
TEST_F(SettingsWindow, ALongPageMakesTheWindowTallerAndAShortOneLeavesIt) {
  so_->TabCodePage = true; // a radio button per code page: the longest page
  so_->ShowSettingsWindow(7003);
  EXPECT_EQ(Window()->height(), 480);
  so_->ShowSettingsWindow(7000);
  const int taller = Window()->height();
  EXPECT_GT(taller, 480);
  auto *help = Find<QWidget>("hp_codepage");
  // mapTo turns the panel's bottom into window coordinates, so it can be compared with the
  // window's height.
  EXPECT_LE(help->mapTo(Window(), QPoint(0, help->height())).y(), Window()->height());
  so_->ShowSettingsWindow(7003);
  EXPECT_EQ(Window()->height(), taller);
}

// Closing clears SettingsWindow at once, but the widget is only freed by the deferred delete. The
// next showing builds a new window from the object's current state.
TEST_F(SettingsWindow, ClosingFreesTheWindowAndTheNextShowingBuildsAnew) {
  so_->ShowSettingsWindow(7002);
  QPointer<TSOWindow> first = Window();
  first->close();
  EXPECT_EQ(so_->SettingsWindow(), nullptr);
  FreeClosedWindows();
  EXPECT_TRUE(first.isNull());
  so_->SetAutoSaveOnExit(true);
  so_->ShowSettingsWindow(7002);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Find<QCheckBox>("cb_save_auto")->isChecked());
  // Freed with the settings object when still open.
  QPointer<TSOWindow> second = Window();
  // A window still open when the settings object is destroyed is freed with it, immediately.
  so_.reset();
  EXPECT_TRUE(second.isNull());
}

TEST_F(SettingsWindow, ALongCustomTabMakesTheWindowTallerAndAShortOneLeavesIt) {
  // The returned tab id is also the page index: the first custom tab is "tab0".
  const int32_t shortTab = so_->AddCustomTab(220, "short");
  so_->AddCustomCheckBox(shortTab, 300, false, "one", true, -1, false, 0);
  const int32_t longTab = so_->AddCustomTab(219, "long");
  int32_t last = -1;
  for (int i = 0; i < 30; ++i)
    last = so_->AddCustomCheckBox(longTab, 300, false, "box" + std::to_string(i), false, -1, false, 0);
  so_->ShowSettingsWindow(shortTab);
  EXPECT_EQ(ActivePageName(), "tab0");
  EXPECT_EQ(Window()->height(), 480);
  so_->ShowSettingsWindow(longTab);
  const int taller = Window()->height();
  EXPECT_GT(taller, 480);
  // CustomControls is indexed by the id that AddCustomCheckBox returned. Control points to the
  // live widget while the window is open.
  QWidget *lastBox = so_->CustomControls()[size_t(last)].Control;
  ASSERT_NE(lastBox, nullptr);
  EXPECT_LE(lastBox->mapTo(Window(), QPoint(0, lastBox->height())).y(), Window()->height());
  so_->ShowSettingsWindow(shortTab);
  EXPECT_EQ(Window()->height(), taller);
  // Closing lets go of the custom controls.
  Window()->close();
  // Closing clears the stored pointer at once, so it never refers to a widget freed later by the
  // deferred delete.
  EXPECT_EQ(so_->CustomControls()[size_t(last)].Control, nullptr);
  FreeClosedWindows();
}

TEST_F(SettingsWindow, DeclaredSaveCheckBoxesStandBelowTheWindowSizeBox) {
  // kSaveSettingsTab places a custom box on the save page. Its object name is "cb" plus its id.
  const int32_t box = so_->AddCustomCheckBox(kSaveSettingsTab, 774, false, "extra", false, -1, false, 0);
  std::vector<std::string> values;
  so_->OnCustomControlChange = [&](int32_t id, const std::string &value, int32_t) {
    if (id == box) values.push_back(value);
  };
  so_->ShowSettingsWindow(7002);
  const std::string name = "cb" + std::to_string(box);
  ExpectRows(Window(), {{"la_save_30"},
                        {"rb_save_appdir"},
                        {"rb_save_system"},
                        {"cb_save_windowsize"},
                        {name.c_str()},
                        {"la_save_40"},
                        {"la_save_41"},
                        {"bt_save_delete"},
                        {"hp_save"}});
  auto *extra = Find<QCheckBox>(name.c_str());
  EXPECT_EQ(extra->x(), Find<QWidget>("cb_save_windowsize")->x());
  EXPECT_EQ(extra->text(), QString::fromStdString(TextTable[774]));
  extra->click();
  // A click reports the value "1" through OnCustomControlChange, with the box's id.
  EXPECT_EQ(values, std::vector<std::string>{"1"});
  // Arabic turns the declared box over with the rest of the page.
  so_->SetLanguage(13);
  auto *windowSize = Find<QWidget>("cb_save_windowsize");
  // In Arabic the extra box is aligned on its right edge with the window-size box.
  EXPECT_EQ(extra->x() + extra->width(), windowSize->x() + windowSize->width());
  so_->SetLanguage(0);
}

// ---- screenshots -----------------------------------------------------------------

// Resized in Arabic, a custom page stays turned over: every control where a
// fresh layout at the new width puts it, the stretched edit with its margin
// at the left and its indent at the right.
TEST_F(SettingsWindow, ArabicCustomPageResizedStaysTurnedOverScreenshot) {
  // The wide edit's argument 20 keeps its far edge 20 pixels further in. The narrow edit is 185
  // pixels wide with its caption beside it.
  const int32_t tab = so_->AddCustomTab(219, "rtl");
  so_->AddCustomLabel(tab, 220, true, false, 0, 0, -1);
  const int32_t wide = so_->AddCustomEdit(tab, 300, false, "wide", "a", -1, false, 20, -1);
  const int32_t box = so_->AddCustomCheckBox(tab, 774, false, "box", true, -1, false, 0);
  const int32_t right = so_->AddCustomEdit(tab, 300, true, "narrow", "b", -1, false, 0, 185);
  so_->SetLanguage(13);
  so_->ShowSettingsWindow(tab);
  testutil::SaveScreenshot(*Window(), "settings_window_custom_ar");
  QWidget *page = Window()->Page(tab);
  ASSERT_NE(page, nullptr);
  // Lists the object name and geometry of each direct child as text, so a layout after a resize
  // can be compared with a fresh one.
  const auto geometries = [page] {
    std::vector<std::string> all;
    for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      const QRect r = w->geometry();
      all.push_back(QStringLiteral("%1 %2,%3 %4x%5")
                        .arg(w->objectName())
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height())
                        .toStdString());
    }
    return all;
  };
  const int widthBefore = page->width();
  Window()->resize(Window()->width() + 200, Window()->height());
  // Waits at most 200 × 10 ms for the resize to reach the page before comparing.
  for (int i = 0; i < 200 && page->width() != widthBefore + 200; ++i) QTest::qWait(10);
  ASSERT_EQ(page->width(), widthBefore + 200);

  const auto resized = geometries();
  so_->SetLanguage(13); // a fresh layout at the new width
  EXPECT_EQ(geometries(), resized);
  const int w = page->width();
  auto *edit = Find<QWidget>(("ed" + std::to_string(wide)).c_str());
  EXPECT_EQ(edit->x(), 12);
  // For example, with a page 600 pixels wide the edit spans from x 12 to 568.
  EXPECT_EQ(edit->x() + edit->width(), w - 12 - 20);
  auto *check = Find<QWidget>(("cb" + std::to_string(box)).c_str());
  EXPECT_EQ(check->x() + check->width(), w - 12);
  auto *narrow = Find<QWidget>(("ed" + std::to_string(right)).c_str());
  auto *caption = Find<QWidget>(("la" + std::to_string(right)).c_str());
  EXPECT_EQ(narrow->width(), 185);
  EXPECT_EQ(narrow->x() + narrow->width(), w - 12);
  // The caption ends 7 pixels before the narrow edit's left edge.
  EXPECT_EQ(caption->x() + caption->width(), narrow->x() - 7); // the caption at its left
  testutil::SaveScreenshot(*Window(), "settings_window_custom_ar_resized");
  so_->SetLanguage(0);
}

TEST_F(SettingsWindow, PagesScreenshot) {
  so_->TabCodePage = true;
  struct Shot {
    int32_t Page, Language;
    const char *Name;
  };
  std::map<QString, QRect> english; // the language page's controls, left to right
  // The English language shot comes before the Arabic one, so the English geometries are recorded
  // before they are compared.
  for (const Shot &shot : {Shot{7003, 0, "settings_window_systemintegration"}, Shot{7001, 0, "settings_window_lang"},
                           Shot{7002, 0, "settings_window_save"}, Shot{7002, 1, "settings_window_save_de"},
                           Shot{7001, 13, "settings_window_lang_ar"}, Shot{7000, 0, "settings_window_codepage"}}) {
    so_->SetLanguage(shot.Language);
    so_->ShowSettingsWindow(shot.Page);
    testutil::SaveScreenshot(*Window(), shot.Name);
    // Every control of the page is whole inside the window, in every language.
    QWidget *page = Window()->PageControl()->currentWidget();
    const QRect window(QPoint(0, 0), Window()->size());
    for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (!w->isVisibleTo(page)) continue;
      const QRect place(w->mapTo(Window(), QPoint(0, 0)), w->size());
      // Every visible direct child must lie wholly inside the window, in each language and on each
      // page.
      EXPECT_TRUE(window.contains(place)) << shot.Name << " " << w->objectName().toStdString();
      if (shot.Page != 7001 || w->objectName().isEmpty()) continue;
      if (shot.Language == 0) english[w->objectName()] = w->geometry();
      // Arabic: each control stands where the English one stands, mirrored.
      if (shot.Language == 13 && english.count(w->objectName())) {
        // QRect::right is x + width - 1. For example, with a page 700 wide and an English left
        // edge of 12, the Arabic right edge must be 687.
        EXPECT_EQ(page->width() - 1 - w->geometry().right(), english[w->objectName()].left())
            << w->objectName().toStdString();
      }
    }
  }
  // Fails if the language page had no named controls, which would make the mirror check above
  // empty.
  EXPECT_FALSE(english.empty());
  so_->SetLanguage(0);
}

TEST_F(SettingsWindow, TallerAfterALongCustomTabScreenshot) {
  const int32_t longTab = so_->AddCustomTab(219, "long");
  so_->AddCustomLabel(longTab, 220, true, false, 0, 0, -1);
  for (int i = 0; i < 24; ++i)
    so_->AddCustomCheckBox(longTab, 300, false, "b" + std::to_string(i), i % 3 == 0, -1, false, 0);
  so_->ShowSettingsWindow(7002);
  // The save page is shown before the long tab, so the screenshot after it shows a short page
  // keeping the taller window.
  so_->ShowSettingsWindow(longTab);
  EXPECT_GT(Window()->height(), 480);
  testutil::SaveScreenshot(*Window(), "settings_window_long_custom_tab");
  so_->ShowSettingsWindow(7002);
  testutil::SaveScreenshot(*Window(), "settings_window_save_after_long_tab");
}

// The program's own settings window: its export tabs and its save page.
TEST(SettingsWindowOfTheProgram, ExportTabsScreenshot) {
  // The program texts are registered before the language is loaded so their entries are filled.
  // The screen size that the program object reads is fixed at 1920 × 1080.
  RegisterProgramTexts();
  LoadLanguage(0);
  (void)QFontDatabase::families();
  TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  const std::string config = testutil::FreshFolder("sowindow_program_config");
  testutil::ScratchXdgHome home(config + "/");
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  {
    Tprog prog(QStringList{});
    TSettingsObj *so = prog.QP->SO;
    ASSERT_GT(so->CustomTabCount(), 0);
    so->ShowSettingsWindow(0);
    TSOWindow *window = so->SettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PageControl()->currentWidget()->objectName(), "tab0");
    // The program adds no code-page tab: only its custom tabs plus the three built-in pages.
    EXPECT_EQ(window->PageControl()->count(), so->CustomTabCount() + 3); // integration, language, save
    testutil::SaveScreenshot(*window, "settings_window_program_tab0");
    // The last custom tab's id is CustomTabCount() - 1.
    so->ShowSettingsWindow(so->CustomTabCount() - 1);
    testutil::SaveScreenshot(*window, "settings_window_program_last_tab");
    so->ShowSettingsWindow(7003);
    testutil::SaveScreenshot(*window, "settings_window_program_systemintegration");
    // The closed window is freed before the program object is destroyed at the end of the block.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  LoadLanguage(0);
}

// A language chosen from the program's menu reaches a settings window that is open.
TEST(SettingsWindowOfTheProgram, FollowsALanguageSwitchOfTheProgram) {
  RegisterProgramTexts();
  LoadLanguage(0);
  TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  const std::string config = testutil::FreshFolder("sowindow_program_language");
  testutil::ScratchXdgHome home(config + "/");
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  {
    Tprog prog(QStringList{});
    TSettingsObj *so = prog.QP->SO;
    so->ShowSettingsWindow(7002);
    TSOWindow *window = so->SettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Settings");
    // Changing the language through the program object sets the settings object's language and
    // retitles the open window.
    prog.QP->ChangeLanguage(1);
    EXPECT_EQ(so->Language, 1);
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(TextTable[11]));
    EXPECT_NE(window->windowTitle(), "Settings");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Restores language 0 for tests that run afterwards.
  LoadLanguage(0);
}
