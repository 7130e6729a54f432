// The program object: identity and version texts, forwarding, declarations,
// the command line, menus, links, window size and the tray icon.
#include "app/OBLInfoDialogObj.h"
#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLFileFilterObjects.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "filelist/core/FileListCore.h"
#include "options/SettingsContainerSpr.h"
#include "output/SaveSettingsContainer.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace ombrix;
using testutil::TestFolder;
using testutil::WriteFile;

namespace {

// Fixture that gives every test a fresh program object on an 800 x 600 main window, with settings
// folders inside a per-test temporary folder, a fixed screen size and a link opener that records
// instead of opening.
class ProgObj : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The program texts are registered once for the whole suite; each test then reads them through
    // TextTable and the language set by LoadLanguage.
    RegisterProgramTexts();
    (void)QFontDatabase::families();
  }
  void SetUp() override {
    folder_ = TestFolder("progobj_");
    // Pointing the configuration home into the test folder keeps the start settings file and any
    // settings the program writes away from the real user configuration.
    setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
    host_ = std::make_unique<QMainWindow>();
    host_->resize(800, 600);
    // The program object is built on the window, so window steps such as menus, size and tray have
    // a target; tests that need a second clean object call SetUp again, which also replaces the
    // window.
    QP = new TOBTProgObj(host_.get());
    QP->SO->SetUserFolder(folder_ + "user");
    QP->SO->SetProgramFolder(folder_ + "program");
    // A fixed 1920 x 1080 screen makes the centring and maximising results below the same on every
    // machine.
    QP->ScreenSizeSource = [] { return QSize(1920, 1080); };
    // URLs are only collected in opened_, so the link tests can compare the exact text that would
    // be opened.
    QP->LinkOpener = [this](const std::string &url) { opened_.push_back(url); };
  }
  // TextTable is global, so the language is set back to index 0 after each test; otherwise a test
  // that switches to German would change the captions the next test expects.
  void TearDown() override {
    host_.reset();
    LoadLanguage(0);
  }
  // The values the main window gives its program object.
  void MainWindowValues() {
    QP->ProgID = "OX";
    QP->SetProgName("Ombrix");
    QP->SetProgFileExtSettings("oxs");
    QP->SettingsTabAutoStart = true;
    QP->ProgWebsiteEN = "www.velmora-works.example/ombrix";
    QP->ProgWebsiteDE = "www.velmora-works.example/de/ombrix";
    QP->ProgWebsiteES = "www.velmora-works.example/es/ombrix";
    QP->ProgWebsiteFR = "www.velmora-works.example/fr/ombrix";
  }
  // Object names of the settings menu's entries in menu order, or an empty list when no menu named
  // m_settings exists yet.
  TStrArray SettingsMenuNames() const {
    TStrArray names;
    if (QMenu *menu = host_->findChild<QMenu *>("m_settings"))
      for (const QAction *item : menu->actions()) names.push_back(item->objectName().toStdString());
    return names;
  }
  QAction *Item(const char *name) const { return host_->findChild<QAction *>(name); }
  // "<missing>" stands for an absent entry, so a test can assert that an entry does not exist
  // without crashing on a null action.
  std::string Caption(const char *name) const {
    const QAction *item = Item(name);
    return item ? item->text().toStdString() : "<missing>";
  }

  std::string folder_;
  std::unique_ptr<QMainWindow> host_;
  // Raw pointer: the object is created with the window as its owner form and is not deleted by the
  // fixture.
  TOBTProgObj *QP = nullptr;
  TStrArray opened_;
};

// Compact version of this build's release date; every referrer suffix checked below ends with it.
const std::string kRef = TOBTProgObj::VersionAsYYMMDDOf(kProgCompilationDate);

} // namespace

// --- Identity and version texts ----------------------------------------------------------------------

TEST_F(ProgObj, VersionTextsFromTheReleaseDate) {
  struct Case {
    const char *date, *year, *version, *compact;
  };
  // Both slash (year first) and dotted (day first) dates give the same year, dotted version and
  // six-digit compact form; a lone year yields no year text, and any text that is not one of these
  // forms, including "2022-3-3" and the empty string, is passed through unchanged as the version.
  // Note that "2022-3-3" still yields the year 2022.
  const Case cases[] = {
      {"2022/03/03", "2022", "22.3.3", "220303"}, {"03.03.2022", "2022", "22.3.3", "220303"},
      {"2022", "", "2022", "2022"},               {"2019/12/31", "2019", "19.12.31", "191231"},
      {"31.12.2019", "2019", "19.12.31", "191231"}, {"abcdefgh", "", "abcdefgh", "abcdefgh"},
      {"", "", "", ""},                           {"2022-3-3", "2022", "2022-3-3", "2022-3-3"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TOBTProgObj::CompilationYearOf(c.date), c.year) << c.date;
    EXPECT_EQ(TOBTProgObj::VersionOf(c.date), c.version) << c.date;
    EXPECT_EQ(TOBTProgObj::VersionAsYYMMDDOf(c.date), c.compact) << c.date;
  }
  // This build's own texts come from its release date.
  EXPECT_EQ(QP->ProgCompilationDate(), kProgCompilationDate);
  EXPECT_EQ(QP->ProgVersion(), TOBTProgObj::VersionOf(kProgCompilationDate));
  // These sizes hold because the build's own date is a full date, giving a four-digit year and a
  // YYMMDD text.
  EXPECT_EQ(QP->ProgCompilationYear().size(), 4u);
  EXPECT_EQ(QP->ProgVersionAsYYMMDD().size(), 6u);
}

// Defaults of an object that no main window has configured yet, including the exact order of its
// fifteen batch option keys.
TEST_F(ProgObj, DefaultsOptionTableAndTexts) {
  EXPECT_EQ(QP->OwnerForm(), host_.get());
  EXPECT_EQ(QP->ProgID, "XX");
  EXPECT_EQ(QP->ProgName(), "ProgName");
  EXPECT_EQ(QP->ProgFileExtSettings(), "cfg");
  EXPECT_EQ(QP->ProgYear, kProgFirstYear);
  EXPECT_EQ(QP->ColorLinks, 0xB57254u);
  EXPECT_EQ(QP->Languages(), (TLanguageSet{langEN, langDE}));
  EXPECT_EQ(QP->Language(), 0);
  EXPECT_EQ(QP->CodePage, 65001);
  EXPECT_EQ(QP->SplashScreenDuration, 2500);
  EXPECT_TRUE(QP->SettingsSaveWindowSize() && QP->SettingsSaveNoDefaultValues() && QP->MenuInfo);
  EXPECT_FALSE(QP->EnableBatchProcessor || QP->BatchMode || QP->SettingsTabAutoStart);
  EXPECT_EQ(QP->SO->ProgName, "ProgName");
  EXPECT_EQ(TextTable[11], "Settings");
  TStrArray pairs;
  for (const TKeyValueArrayObjItem &item : QP->OptionTable().Items) pairs.push_back(item.Key + "=" + item.Value);
  // The order is part of the contract: the batch tests count these same fifteen entries.
  EXPECT_EQ(pairs, (TStrArray{"save=", "save-folder=keep", "save-name=keep", "save-ext=keep", "save-format=keep",
                              "search-subdirs=1", "keep-subdirs=0", "filter-ext=", "filter-name=",
                              "filter-name-matchcase=0", "filter-name-regex=0", "filter-hiddenfiles=0",
                              "filter-onlytextfiles=0", "openfile=0", "delfile=0"}));
  // Without a window every window step is skipped.
  TOBTProgObj alone(nullptr);
  // An object without an owner form must tolerate every window call; the absent "top" key proves
  // SaveWindowSize wrote nothing.
  EXPECT_EQ(alone.OwnerForm(), nullptr);
  alone.BuildMainMenu();
  alone.MaximizeIfTooBigForScreen();
  TConfigSaver ini;
  alone.SaveWindowSize(ini);
  EXPECT_FALSE(ini.ReadString("windowsize", "top", "<none>") != "<none>");
  // The language switch ends before the link labels.
  QLabel label;
  // The label is registered but, without a window, ApplyLanguageToMenus returns before labels are
  // given text, so it stays empty.
  alone.AddLinkLabel(&label);
  alone.ApplyLanguageToMenus(0);
  EXPECT_EQ(alone.Language(), 0);
  EXPECT_TRUE(label.text().isEmpty());
}

// Each setter compares the new value with the program object's own copy, not with the settings
// object, and forwards only when that copy changes; writing the settings object directly is
// therefore not undone by a repeated set.
TEST_F(ProgObj, SettersForwardOnlyOnChange) {
  QP->SetProgName("Ombrix");
  EXPECT_EQ(QP->SO->ProgName, "Ombrix");
  QP->SO->ProgName = "other";
  // Same value as before, so nothing is forwarded and the directly written "other" survives.
  QP->SetProgName("Ombrix");
  EXPECT_EQ(QP->SO->ProgName, "other");

  // The settings extension decides the start file name, here start.oxs.
  QP->SetProgFileExtSettings("oxs");
  EXPECT_EQ(QP->SO->StartFileName(), "start.oxs");
  TLanguageSet all = TLanguageSet::All();
  all.Exclude(langSR);
  QP->SetLanguages(all);
  EXPECT_EQ(QP->SO->Languages, all);
  QP->SetSettingsTabLanguage(false);
  QP->SetSettingsSaveNoDefaultValues(false);
  QP->SetSettingsSaveWindowSize(false);
  QP->SetEnableParameterTray(true);
  EXPECT_FALSE(QP->SO->TabLanguage);
  EXPECT_FALSE(QP->SO->SaveNoDefaultValues);
  EXPECT_FALSE(QP->SO->SaveWindowSize());
  EXPECT_TRUE(QP->SO->EnableParameterTray);
  // The object still holds false from the earlier call, so this second false is not forwarded and
  // the direct true remains.
  QP->SO->TabLanguage = true;
  QP->SetSettingsTabLanguage(false);
  EXPECT_TRUE(QP->SO->TabLanguage);

  // The settings window's save tab changes the settings object; the fields follow without forwarding back.
  QP->SO->SetAutoSaveOnExit(true);
  // The auto-save flag is read from the settings object, so a change made there is seen at once.
  EXPECT_TRUE(QP->SettingsAutoSaveOnExit());
  QP->SetFileExtensions({"txt|Text"});
  EXPECT_EQ(QP->SO->FileExtensions, TStrArray{"txt|Text"});
  QP->SetInfoThanks({"Someone"});
  EXPECT_EQ(QP->Info->InfoThanks(), TStrArray{"Someone"});
}

// Integer ordinals are mapped to text ids by adding 897 (0 gives 897, 5 gives 902); strings,
// doubles and empty variants give -1 and are refused.
TEST_F(ProgObj, ProgramTextOrdinalsAndHelpTexts) {
  EXPECT_EQ(TOBTProgObj::ProgramTextId(QVariant(5)), 902);
  EXPECT_EQ(TOBTProgObj::ProgramTextId(QVariant(qlonglong(0))), 897);
  EXPECT_EQ(TOBTProgObj::ProgramTextId(QVariant(QString("5"))), -1);
  EXPECT_EQ(TOBTProgObj::ProgramTextId(QVariant(2.0)), -1);
  EXPECT_EQ(TOBTProgObj::ProgramTextId(QVariant()), -1);

  // A string in the middle is skipped: 171 and 173 map to 1068 and 1070, leaving a two-entry list.
  QP->SetInfoHelpTexts(171, QString("text"), 173);
  EXPECT_EQ(QP->Info->HelpTexts, (TIntArray{1068, 1070}));
  QP->SetInfoHelpTexts(171, 172, 173);
  EXPECT_EQ(QP->Info->HelpTexts, (TIntArray{1068, 1069, 1070}));

  // Declaring a page with ordinal 1 stores caption id 898 and returns its index 0; the page's menu
  // caption id starts out equal to its caption id.
  const int32_t tab = QP->AddCustomTab(QVariant(1), "export_text");
  ASSERT_EQ(tab, 0);
  EXPECT_EQ(QP->SO->CustomTabs()[0].CaptionID, 898);
  // A refused caption adds no page, so the page count stays at one.
  EXPECT_EQ(QP->AddCustomTab(QVariant(QString("1")), "nothing"), -1);
  EXPECT_EQ(QP->SO->CustomTabCount(), 1);
  const size_t before = QP->SO->CustomControls().size();
  // A refused caption returns -1 and leaves the control list as long as before.
  EXPECT_EQ(QP->AddCustomCheckBox(tab, QVariant(QString("x")), false, "key", true, 0, false, 0), -1);
  EXPECT_EQ(QP->SO->CustomControls().size(), before);
  const int32_t box = QP->AddCustomCheckBox(tab, QVariant(3), false, "key", true, 0, false, 0);
  ASSERT_GE(box, 0);
  EXPECT_EQ(QP->SO->CustomControls()[size_t(box)].CaptionID, 900);
  // A string ordinal is ignored here too, so the menu caption keeps 898; the integer 7 then gives
  // 897 + 7 = 904.
  QP->SetCustomTabMenuCaptionID(tab, QVariant(QString("7")));
  EXPECT_EQ(QP->SO->CustomTabs()[0].MenuCaptionID, 898);
  QP->SetCustomTabMenuCaptionID(tab, QVariant(7));
  EXPECT_EQ(QP->SO->CustomTabs()[0].MenuCaptionID, 904);
  // The text-id forms pass the id unchanged.
  EXPECT_EQ(QP->SO->CustomControls()[size_t(QP->AddCustomLabel(tab, 11, true, false, 0, 0, 1))].CaptionID, 11);
  // The checkbox was declared with true among its arguments, and that value is returned instead of
  // the false fallback.
  EXPECT_TRUE(QP->GetCustomValueBool(box, false));
  // An index with no control returns the fallback.
  EXPECT_EQ(QP->GetCustomValueInt(999, 42), 42);
}

// A registered settings container receives the referrer suffix for the letter "w" and the domain
// part used to decide which links get the suffix.
TEST_F(ProgObj, ContainersGetTheReferrerSuffixAndTheDomain) {
  MainWindowValues();
  TSettingsContainerSpr container;
  QP->RegisterSettingsContainer(&container);
  // The suffix is the lower-case program ID "ox", the letter, "w", the language code "en" and the
  // compact version.
  EXPECT_EQ(container.URLAppendix, "&rf=oxwwen" + kRef);
  EXPECT_EQ(container.URLAppendixForURLPart, "velmora-works");
  ASSERT_EQ(QP->SO->RegisteredControls().size(), 1u);
  EXPECT_EQ(QP->SO->RegisteredControls()[0].TypeCode, soSettingsContainer);
}

// Each registration appends one entry to the settings object's registered controls and returns
// that entry's index, even when the ratio and state keys are empty.
TEST_F(ProgObj, CollapsibleSplitterRegistrationGivesTheSettingsObjectsIndex) {
  TCollapsibleSplitterPanel panel;
  EXPECT_EQ(QP->RegisterCollapsibleSplitter(&panel, "windowsize", "", ""), 0);
  const int32_t last = QP->RegisterCollapsibleSplitter(&panel, "windowsize", "ratio_vertical", "state_vertical");
  ASSERT_EQ(QP->SO->RegisteredControls().size(), 2u);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(QP->SO->RegisteredControls()[size_t(last)].TypeCode, soCollapsibleSplitterState);
  EXPECT_EQ(QP->RegisterCollapsibleSplitter(&panel, "windowsize", "ratio_horizontal", ""), 2);
}

// --- Command line ------------------------------------------------------------------------------------

TEST_F(ProgObj, CommandLineSortsItsParameters) {
  // Each case feeds one command line and checks whether OnOpenFiles fires, with which files and
  // folders, and how many settings files were loaded.
  MainWindowValues();
  const std::string data = TestFolder("progobj_cl_");
  WriteFile(data + "one.txt", "1");
  QDir().mkpath(QString::fromStdString(data + "sub"));
  QDir().mkpath(QString::fromStdString(data + "a=b"));
  QDir().mkpath(QString::fromStdString(folder_ + "user"));
  // Found by name in the settings folders although no such path exists here.
  WriteFile(folder_ + "user/x.OXS", "[main]\r\nmarker=loaded\r\n");

  // Collected per case; each pair is one OnOpenFiles call.
  std::vector<std::pair<TStrArray, TStrArray>> opened;
  TStrArray loaded;
  QP->OnOpenFiles = [&](const TStrArray &files, const TStrArray &folders) { opened.emplace_back(files, folders); };
  // Records the marker of every settings file loaded, so a load by name can be told from no load.
  QP->OnSettingsLoad = [&](TConfigSaver &ini) { loaded.push_back(ini.ReadString("main", "marker", "?")); };

  struct Case {
    TStrArray parameters;
    bool fires;
    TStrArray files, folders;
    size_t loads;
  };
  // A trailing slash is dropped from folders; a bare settings file name is looked up in the user
  // folder regardless of the extension's case; a missing settings path is ignored; an existing
  // folder whose name contains "=" is still a folder, not an option; options and dash switches
  // open nothing; anything left after the switches that names no file goes to the file list as it
  // stands.
  const Case cases[] = {
      {{data + "sub/", data + "one.txt"}, true, {data + "one.txt"}, {data + "sub"}, 0},
      {{"x.OXS"}, false, {}, {}, 1},
      {{data + "missing.oxs"}, false, {}, {}, 0},
      {{data + "a=b"}, true, {}, {data + "a=b"}, 0},
      {{"save-name=list"}, false, {}, {}, 0},
      {{"-hide", "-tray", "-batch", "-cl", "-wait750"}, false, {}, {}, 0},
      // Paths that name nothing go to the list, which reports them.
      {{"-tray", data + "gone.txt", "other"}, true, {data + "gone.txt", "other"}, {}, 0},
  };
  for (const Case &c : cases) {
    opened.clear();
    loaded.clear();
    QP->ProcessCommandLine(c.parameters, false);
    // The first parameter labels the failing case.
    ASSERT_EQ(opened.size(), c.fires ? 1u : 0u) << c.parameters[0];
    if (c.fires) {
      EXPECT_EQ(opened[0].first, c.files) << c.parameters[0];
      EXPECT_EQ(opened[0].second, c.folders) << c.parameters[0];
    }
    EXPECT_EQ(loaded.size(), c.loads) << c.parameters[0];
  }
  // The list is cleared at the start of each case and the last case loads nothing, so it is empty
  // here.
  EXPECT_EQ(loaded, TStrArray{});
  // Run once more on its own to show which settings file the name load reads.
  QP->ProcessCommandLine({"x.OXS"}, false);
  EXPECT_EQ(loaded, TStrArray{"loaded"});
}

// With the batch processor enabled and the batch flag on, the options are applied to the batch
// file list and output panel before OnBatchProcess runs once with the files, folders, other
// parameters and option table.
TEST_F(ProgObj, BatchHostTakesTheOptions) {
  const std::string data = TestFolder("progobj_batch_");
  WriteFile(data + "keep.txt", "source");
  QDir().mkpath(QString::fromStdString(data + "in"));
  // Without this flag the batch host would not be used for these command lines.
  QP->EnableBatchProcessor = true;

  struct Case {
    TStrArray parameters;
    bool subFolders;
    const char *folder, *name, *format;
  };
  // Only the exact value "1" turns the subfolder search on; "true" and " 1" turn it off. A save
  // extension overrides a format of "keep"; a folder of only spaces keeps the folder; a full
  // "save" path is split into folder, name and format and wins over an earlier save-folder.
  const Case cases[] = {
      {{"search-subdirs=1"}, true, "<keep>", "<keep>", "<keep>"},
      {{"search-subdirs=true"}, false, "<keep>", "<keep>", "<keep>"},
      {{"search-subdirs= 1"}, false, "<keep>", "<keep>", "<keep>"},
      {{"save-format=keep", "save-ext=pdf"}, true, "<keep>", "<keep>", "pdf"},
      {{"save-folder=   ", "save-name=list", "save-format=csv"}, true, "<keep>", "list", "csv"},
      {{"save-folder=/out", "save=/lists/all.xlsx"}, true, "/lists", "all", "xlsx"},
  };
  for (const Case &c : cases) {
    TFileListCore list;
    TSaveSettingsContainer panel;
    // Fresh list and panel per case, so no setting leaks from the previous case.
    QP->BatchFileList = &list;
    QP->BatchOutputPanel = &panel;
    TStrArray parameters = c.parameters;
    parameters.push_back(data + "in");
    parameters.push_back("-batch");
    int calls = 0;
    QP->OnBatchProcess = [&](const TStrArray &, const TStrArray &folders, const TStrArray &others,
                             TKeyValueArrayObj &options) {
      ++calls;
      EXPECT_EQ(folders, TStrArray{data + "in"});
      EXPECT_TRUE(others.empty());
      // Only known keys were given, so the table passed on still has exactly the fifteen default
      // entries.
      EXPECT_EQ(options.Count(), 15);
    };
    QP->ProcessCommandLine(parameters, true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.SearchSubDirectories, c.subFolders) << c.parameters[0];
    EXPECT_FALSE(list.ShowFileSearchProgressDialog);
    EXPECT_FALSE(list.ShowFileIcons);
    EXPECT_EQ(panel.ValFolder(), c.folder) << c.parameters[0];
    EXPECT_EQ(panel.ValName(), c.name) << c.parameters[0];
    EXPECT_EQ(panel.ValFormat(), c.format) << c.parameters[0];
    // Cleared so the object does not keep pointers to the locals that are destroyed at the end of
    // this iteration.
    QP->BatchFileList = nullptr;
    QP->BatchOutputPanel = nullptr;
  }

  // Filters and flags; "delfile" only sets the panel's option.
  TFileListCore list;
  TSaveSettingsContainer panel;
  QP->BatchFileList = &list;
  QP->BatchOutputPanel = &panel;
  TKeyValueArrayObj seen;
  QP->OnBatchProcess = [&](const TStrArray &files, const TStrArray &, const TStrArray &others,
                           TKeyValueArrayObj &options) {
    EXPECT_EQ(files, TStrArray{data + "keep.txt"});
    EXPECT_EQ(others, TStrArray{"free"});
    seen = options;
  };
  // One file, one folder, one free word, several filters and flags, and an unknown key that must
  // still reach the option table.
  QP->ProcessCommandLine({data + "keep.txt", data + "in", "free", "filter-name= rep ", "filter-ext=txt-csv",
                          "filter-name-regex=1", "filter-hiddenfiles=1", "keep-subdirs=1", "delfile=1", "openfile=1",
                          "unknown=x"},
                         true);
  // The list receives the name filter trimmed, while the table passed on keeps the raw " rep ".
  EXPECT_EQ(list.FileNameFilter().FilterStr, "rep");
  EXPECT_TRUE(list.FileNameFilter().FilterStrIsRegex);
  EXPECT_FALSE(list.FileNameFilter().FilterStrMatchCase);
  // The extension filter value is split on "-" into separate extensions.
  EXPECT_EQ(list.FileExtensionFilter().CurrentExtensions(), (TStrArray{"txt", "csv"}));
  EXPECT_TRUE(list.AddHiddenFiles);
  EXPECT_FALSE(list.AddOnlyTextFiles);
  EXPECT_TRUE(list.SaveBaseDir);
  EXPECT_TRUE(panel.OptKeepSubDirs);
  // The delete option is only set on the panel; the source file is checked next to show it was not
  // removed.
  EXPECT_TRUE(panel.OptDeleteOriginalFile());
  EXPECT_TRUE(panel.OptOpenFileAfterCreating());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(data + "keep.txt")));
  // The unknown key is added as a sixteenth entry.
  EXPECT_EQ(seen.Count(), 16);
  EXPECT_EQ(seen.GetValue("unknown", ""), "x");
  EXPECT_EQ(seen.GetValue("filter-name", ""), " rep ");
  // The program object's own table is untouched.
  EXPECT_EQ(QP->OptionTable().Count(), 15);
  EXPECT_EQ(QP->OptionTable().GetValue("delfile", ""), "0");
}

// --- Menus -------------------------------------------------------------------------------------------

TEST_F(ProgObj, SettingsMenuDividersFollowTheRules) {
  // Each case sets which settings-window pages exist and checks the exact settings menu, dividers
  // included.
  struct Case {
    int tabs;
    bool codePage, language, autoStart, associations, contextMenu;
    TStrArray names;
  };
  // From these cases: the first divider appears only when something precedes system integration
  // and a language page follows it; the second sits before the language entry; the third precedes
  // save only when anything comes before it; with a context menu the associations entry gets its
  // file-and-folder name.
  const Case cases[] = {
      // The main window's values.
      {2, false, true, true, true, false,
       {"m_settings_tab0", "m_settings_tab1", "m_settings_divider1", "m_settings_systemintegeration",
        "m_settings_fileassociations", "m_settings_divider2", "m_settings_language", "m_settings_divider3",
        "m_settings_save", "m_settings_reset"}},
      // No language tab: no divider before system integration.
      {2, false, false, true, true, false,
       {"m_settings_tab0", "m_settings_tab1", "m_settings_systemintegeration", "m_settings_fileassociations",
        "m_settings_divider3", "m_settings_save", "m_settings_reset"}},
      // Nothing before save: no divider at all.
      {0, false, false, false, false, false, {"m_settings_save", "m_settings_reset"}},
      {0, true, true, false, true, true,
       {"m_settings_codepage", "m_settings_divider1", "m_settings_systemintegeration",
        "m_settings_filefolderassociations", "m_settings_divider2", "m_settings_language", "m_settings_divider3",
        "m_settings_save", "m_settings_reset"}},
  };
  for (const Case &c : cases) {
    // A fresh window and program object per case, since BuildMainMenu adds to whatever menus the
    // window already has.
    SetUp();
    // Text ids 900 and 901 give pages named tab0 and tab1.
    for (int i = 0; i < c.tabs; ++i) QP->AddCustomTab(900 + i, "tab" + std::to_string(i));
    QP->SetSettingsTabCodePage(c.codePage);
    QP->SetSettingsTabLanguage(c.language);
    QP->SettingsTabAutoStart = c.autoStart;
    QP->SettingsTabFileAssociations = c.associations;
    QP->SettingsTabContextMenu = c.contextMenu;
    QP->BuildMainMenu();
    EXPECT_EQ(SettingsMenuNames(), c.names) << c.tabs << c.language;
  }
}

// Start builds the three menus, fills their captions in English and lists the saved profiles from
// the user folder.
TEST_F(ProgObj, MenusOfTheMainWindowCaptionsAndProfiles) {
  MainWindowValues();
  QP->AddCustomTab(897, "export_text");
  QP->AddCustomTab(898, "export_html");
  QDir().mkpath(QString::fromStdString(folder_ + "user"));
  WriteFile(folder_ + "user/Work.oxs", "[main]\r\nmarker=work\r\n");
  WriteFile(folder_ + "user/A&B.oxs", "[main]\r\nmarker=ab\r\n");
  WriteFile(folder_ + "user/start.oxs", "[main]\r\n");
  // Start has to succeed before the menus can be inspected.
  ASSERT_TRUE(QP->Start());

  // Bar order: the three menus appended after what the window had.
  TStrArray bar;
  for (const QAction *menu : host_->menuBar()->actions())
    if (menu->menu()) bar.push_back(menu->menu()->objectName().toStdString());
  // The bare window had no menus, so only the three built ones are in the bar.
  EXPECT_EQ(bar, (TStrArray{"m_settings", "m_software", "m_info"}));
  const TStrArray names = SettingsMenuNames();
  EXPECT_EQ(TStrArray(names.end() - 3, names.end()),
            (TStrArray{"m_settings_profiles_divider", "m_settings_profiles_0", "m_settings_profiles_1"}));
  // Profiles are sorted by name, start.oxs is left out, and an ampersand is doubled so it is shown
  // and not taken as a shortcut marker.
  EXPECT_EQ(Caption("m_settings_profiles_0"), "A&&B");
  EXPECT_EQ(Caption("m_settings_profiles_1"), "Work");
  EXPECT_EQ(Caption("m_settings_tab0"), TextTable[897]);
  EXPECT_EQ(Caption("m_settings_language"), "Language Settings");
  EXPECT_EQ(Caption("m_settings_save"), "Save or Load Settings...");
  EXPECT_EQ(Caption("m_settings_fileassociations"), "File Associations");
  // Menu titles double their ampersand in the same way.
  EXPECT_EQ(host_->findChild<QMenu *>("m_info")->title().toStdString(), "Info && Help");
  EXPECT_EQ(host_->findChild<QMenu *>("m_settings")->title().toStdString(), "Settings");
  EXPECT_EQ(Item("m_info0")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(Caption("m_info0"), "Help and Introduction");
  EXPECT_TRUE(Item("m_info6")->isSeparator());
  EXPECT_EQ(Caption("m_info7"), "www.velmora-works.example/ombrix - Website of this software");
  EXPECT_EQ(Caption("m_info8"), "www.velmora-works.example/ombrix-help - Introduction to this software");
  // The test only checks the value stored as the entry's data.
  EXPECT_EQ(Item("m_info3")->data().toInt(), 5003);
  // The software menu: this program's own entry is hidden.
  EXPECT_FALSE(Item("m_software0")->isVisible());
  EXPECT_EQ(Caption("m_software19"), "Brief Description of all Applications");
  EXPECT_TRUE(Item("m_software20")->isSeparator());
  EXPECT_EQ(Item("m_software19")->data().toInt(), 5002);

  // A new profile appears when the settings object says so.
  WriteFile(folder_ + "user/Zed.oxs", "[main]\r\nmarker=zed\r\n");
  // A file written after Start is not listed until the settings object reports a profile change.
  EXPECT_EQ(Caption("m_settings_profiles_2"), "<missing>");
  // This rebuilds the profile entries, adding exactly one.
  QP->SO->OnProfilesChange();
  EXPECT_EQ(Caption("m_settings_profiles_2"), "Zed");
  EXPECT_EQ(SettingsMenuNames().size(), names.size() + 1);

  // Clicks: a profile loads, reset resets, links open with the menu suffix.
  std::string marker;
  int resets = 0;
  QP->OnSettingsLoad = [&](TConfigSaver &ini) { marker = ini.ReadString("main", "marker", ""); };
  QP->OnSettingsReset = [&](QObject *) { ++resets; };
  // Triggering a profile loads that file, so the loader sees the marker of A&B.oxs.
  Item("m_settings_profiles_0")->trigger();
  EXPECT_EQ(marker, "ab");
  Item("m_settings_reset")->trigger();
  EXPECT_EQ(resets, 1);
  Item("m_info12")->trigger();
  ASSERT_EQ(opened_.size(), 1u);
  // The donation entry opens its link over https with the menu letter "m" suffix.
  EXPECT_EQ(opened_[0], "https://www.velmora-works.example/donate&rf=oxmwen" + kRef);

  // German captions.
  QP->ChangeLanguage(1);
  // Switching the language recaptions the existing menus; the German texts come from TextTable,
  // and the website captions use the German site address.
  EXPECT_EQ(QP->Language(), 1);
  EXPECT_EQ(host_->findChild<QMenu *>("m_settings")->title().toStdString(), TextTable[11]);
  EXPECT_NE(TextTable[11], "Settings");
  EXPECT_EQ(Caption("m_info7"), "www.velmora-works.example/de/ombrix - " + TextTable[796]);
  // 42 characters are the 41-character German help address plus the space before its description.
  EXPECT_EQ(Caption("m_info8").substr(0, 42), "www.velmora-works.example/de/ombrix-hilfe ");
  // A menu the window fills itself is not touched.
  SetUp();
  // A menu the window already owns under the settings name is reused as it is; BuildMainMenu
  // leaves its single entry alone.
  auto *own = host_->menuBar()->addMenu("mine");
  own->setObjectName("m_settings");
  own->addAction("kept");
  QP->BuildMainMenu();
  EXPECT_EQ(own->actions().size(), 1);
}

// --- Links ---------------------------------------------------------------------------------------------

TEST_F(ProgObj, LinksAreNormalisedAndOpenedOverHttps) {
  // Each address is normalised and opened once; the expected URL gets kRef appended wherever it
  // carries the suffix.
  MainWindowValues();
  struct Case {
    const char *address, *letter, *url;
  };
  // Unused below; the expected URLs spell the suffix out.
  const std::string m = "&rf=oxmwen" + kRef;
  const Case cases[] = {
      {"www.x.example/a", "", "https://www.x.example/a"},
      {"www.x.example/a", "m", "https://www.x.example/a"},
      {"host.example/p - Text", "m", "https://www.host.example/p"},
      {"de.host.example/p", "", "https://de.host.example/p"},
      {"https://other.example/x", "m", "https://other.example/x"},
      {"http://other.example/x", "", "http://other.example/x"},
      {"www.x.example/&a&b", "", "https://www.x.example/ab"},
      {"www.velmora-works.example/ombrix - Website", "m", "https://www.velmora-works.example/ombrix&rf=oxmwen"},
      {"www.VELMORA-Works.example/faq", "m", "https://www.VELMORA-Works.example/faq&rf=oxmwen"},
      {"www.velmora-works.example/help#top", "m", "https://www.velmora-works.example/help#top"},
      {"www.velmora-works.de", "m", "https://www.velmora-works.de/&rf=oxmwen"},
      {"velmora-works.com", "m", "https://www.velmora-works.com/&rf=oxmwen"},
  };
  for (const Case &c : cases) {
    opened_.clear();
    QP->OpenLink(c.address, c.letter);
    ASSERT_EQ(opened_.size(), 1u);
    std::string expected = c.url;
    // Cases whose URL contains the suffix start are completed with this build's compact version.
    if (expected.find("&rf=") != std::string::npos) expected += kRef;
    EXPECT_EQ(opened_[0], expected) << c.address;
  }
}

// Link kinds are numbered; an unknown kind such as 12 or -1 gives an empty text.
TEST_F(ProgObj, LinkKindsFollowTheLanguage) {
  MainWindowValues();
  EXPECT_EQ(QP->GetLink(1), "www.velmora-works.example/ombrix");
  EXPECT_EQ(QP->GetLink(2), "www.velmora-works.example/ombrix-download");
  EXPECT_EQ(QP->GetLink(5), "www.velmora-works.example/ombrix-faq");
  // Empty instead of a default link, so callers can test for an unknown kind.
  EXPECT_EQ(QP->GetLink(12), "");
  EXPECT_EQ(QP->GetLink(-1), "");
  EXPECT_EQ(QP->GetLinkRef("m"), "&rf=oxmwen" + kRef);
  struct Case {
    int32_t language;
    const char *help, *portal, *iso;
  };
  // German, Spanish and French have their own help pages; Italian and the unknown index 99 fall
  // back to the English help, the portal is localised only in German, and index 99 uses the code
  // "xx" in the suffix.
  const Case cases[] = {
      {1, "www.velmora-works.example/de/ombrix-hilfe", "www.velmora-works.example/de/ask/", "de"},
      {4, "www.velmora-works.example/es/ombrix-ayuda", "www.velmora-works.example/ask/", "es"},
      {6, "www.velmora-works.example/fr/ombrix-aide", "www.velmora-works.example/ask/", "fr"},
      {9, "www.velmora-works.example/ombrix-help", "www.velmora-works.example/ask/", "it"},
      {99, "www.velmora-works.example/ombrix-help", "www.velmora-works.example/ask/", "xx"},
  };
  for (const Case &c : cases) {
    QP->ChangeLanguage(c.language);
    EXPECT_EQ(QP->GetLink(3), c.help) << c.language;
    EXPECT_EQ(QP->GetLink(10), c.portal) << c.language;
    EXPECT_EQ(QP->GetLinkRef("s"), std::string("&rf=oxsw") + c.iso + kRef) << c.language;
  }
}

// A donation label gets a hand cursor, the donation link with a thanks text, and opens the link
// when clicked.
TEST_F(ProgObj, DonationLabelShowsAndOpensTheDonationLink) {
  MainWindowValues();
  auto *label = new QLabel(host_.get());
  QP->AddLinkLabel(label);
  // A null label is accepted without effect.
  QP->AddLinkLabel(nullptr);
  QP->ApplyLanguageToMenus(0);
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(label->text().toStdString(), "www.velmora-works.example/donate - Thank you");
  QTest::mouseClick(label, Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 1u);
  // A click on the label uses the letter "s", unlike the donation menu entry's "m".
  EXPECT_EQ(opened_[0], "https://www.velmora-works.example/donate&rf=oxswen" + kRef);
  // Applying another language rewrites the registered label with the German donation address and
  // thanks text.
  QP->ApplyLanguageToMenus(1);
  EXPECT_EQ(label->text().toStdString(), "www.velmora-works.example/de/spenden - " + TextTable[757]);
}

// --- Window size ---------------------------------------------------------------------------------------

TEST_F(ProgObj, WindowValuesAreWrittenAndReadWithinTheScreen) {
  // With default values left out, a normal window writes its position and size but no "maximized"
  // key.
  host_->move(100, 120);
  host_->resize(900, 700);
  TConfigSaver ini;
  QP->SaveWindowSize(ini);
  EXPECT_FALSE(ini.ReadString("windowsize", "maximized", "<none>") != "<none>");
  EXPECT_EQ(ini.ReadString("windowsize", "top", ""), "120");
  EXPECT_EQ(ini.ReadString("windowsize", "left", ""), "100");
  EXPECT_EQ(ini.ReadString("windowsize", "width", ""), "900");
  EXPECT_EQ(ini.ReadString("windowsize", "height", ""), "700");
  // Once default values are written too, the not-maximised state appears as "0".
  QP->SetSettingsSaveNoDefaultValues(false);
  QP->SaveWindowSize(ini);
  EXPECT_EQ(ini.ReadString("windowsize", "maximized", ""), "0");

  struct Case {
    const char *top, *left, *width, *height;
    QPoint pos;
    QSize size;
  };
  // Screen 1920 x 1080; the window starts at (10, 20), 800 x 600, at least
  // 300 x 200. A position that leaves under 50 pixels of the title edge on
  // the screen, across or down, centres the window; a size beyond the screen or below the
  // minimum counts as not given.
  const Case cases[] = {
      {"30", "40", "1000", "650", {40, 30}, {1000, 650}},
      {"2000", "30", "1000", "650", {460, 215}, {1000, 650}},
      {"-30", "-40", "700", "500", {610, 290}, {700, 500}},
      {"-5000", "-5000", "", "", {560, 240}, {800, 600}},
      {"1030", "1870", "800", "600", {1870, 1030}, {800, 600}},
      {"1029", "1871", "800", "600", {560, 240}, {800, 600}},
      {"1079", "40", "800", "600", {560, 240}, {800, 600}},
      {"1031", "40", "800", "600", {560, 240}, {800, 600}},
      {"100", "-750", "800", "600", {-750, 100}, {800, 600}},
      {"100", "-751", "800", "600", {560, 240}, {800, 600}},
      {"abc", "", "x", "640", {10, 20}, {800, 640}},
      {"", "", "2147483647", "2147483647", {10, 20}, {800, 600}},
      {"", "", "1920", "1081", {10, 20}, {1920, 600}},
      {"", "", "299", "199", {10, 20}, {800, 600}},
      {"", "", "300", "-200", {10, 20}, {300, 600}},
  };
  // Sizes below this minimum count as not given in the cases above.
  host_->setMinimumSize(300, 200);
  // Each case resets the window to (10, 20), 800 x 600 and then loads its four values. Worked
  // examples: top 2000 with 1000 x 650 centres to ((1920 - 1000) / 2, (1080 - 650) / 2) = (460,
  // 215); left 1870 leaves exactly 50 pixels and stays, 1871 leaves 49 and centres to (560, 240);
  // left -750 with width 800 leaves 50 and stays, -751 centres; a negative top centres even though
  // the width fits.
  for (const Case &c : cases) {
    host_->move(10, 20);
    host_->resize(800, 600);
    TConfigSaver load;
    load.WriteString("windowsize", "top", c.top);
    load.WriteString("windowsize", "left", c.left);
    load.WriteString("windowsize", "width", c.width);
    load.WriteString("windowsize", "height", c.height);
    // Text that is not a number leaves that value unchanged, so "abc" keeps the position and only
    // the height 640 is applied.
    QP->LoadWindowSize(load);
    EXPECT_EQ(host_->pos(), c.pos) << c.top << " " << c.left << " " << c.width;
    EXPECT_EQ(host_->size(), c.size) << c.top << " " << c.left << " " << c.width;
  }
  // Without window values in the settings nothing is read.
  QP->SetSettingsSaveWindowSize(false);
  // With window sizes not saved, loading skips the section and the earlier position stays.
  TConfigSaver other;
  other.WriteString("windowsize", "top", "5");
  QP->LoadWindowSize(other);
  EXPECT_EQ(host_->pos().y(), 20);
}

// A maximised window is written as "maximized=1" through a full settings save, and a second
// program object loading that file maximises its own window.
TEST_F(ProgObj, MaximisedWindowReopensMaximisedThroughTheSettingsFile) {
  MainWindowValues();
  std::vector<std::string> sections;
  // Called once per save with the section name used for window values.
  QP->OnWindowSizeSave = [&](const std::string &section, TConfigSaver &) { sections.push_back(section); };
  host_->resize(900, 700);
  host_->setWindowState(Qt::WindowMaximized);
  const std::string file = folder_ + "max.oxs";
  // Mode 2 and no prompt are passed unchanged; the test needs the save to succeed.
  ASSERT_TRUE(QP->SO->SaveSettings(2, file, false));
  EXPECT_EQ(sections, TStrArray{"windowsize"});
  TDocINI written;
  ASSERT_TRUE(written.LoadFromFile(file));
  EXPECT_EQ(written.ReadString("windowsize", "maximized", ""), "1");

  QMainWindow second;
  second.resize(640, 480);
  // The second object gets the same fixed screen, so loading does not depend on the real display.
  auto *secondQP = new TOBTProgObj(&second);
  secondQP->ScreenSizeSource = [] { return QSize(1920, 1080); };
  ASSERT_TRUE(secondQP->SO->LoadSettings(file, false));
  EXPECT_TRUE(second.windowState() & Qt::WindowMaximized);
  // The stored width and height are not applied to the maximised window; it keeps its own 640 x
  // 480.
  EXPECT_EQ(second.size(), QSize(640, 480));
}

// A window is maximised once it comes within 50 pixels of the screen in either direction: on 1280
// x 1024, width 1229 leaves 51 and stays, 1230 leaves 50 and is maximised, and height 980 leaves
// 44.
TEST_F(ProgObj, TooBigForTheScreenIsMaximised) {
  struct Case {
    QSize window, screen;
    bool maximised;
  };
  const Case cases[] = {
      {{1300, 700}, {1280, 1024}, true},  {{1200, 700}, {1280, 1024}, false},
      {{1229, 700}, {1280, 1024}, false}, {{1230, 700}, {1280, 1024}, true},
      {{1000, 980}, {1280, 1024}, true},
  };
  for (const Case &c : cases) {
    // Cleared first so a maximised state from the previous case does not carry over.
    host_->setWindowState(Qt::WindowNoState);
    host_->resize(c.window);
    QP->ScreenSizeSource = [&c] { return c.screen; };
    QP->MaximizeIfTooBigForScreen();
    EXPECT_EQ(bool(host_->windowState() & Qt::WindowMaximized), c.maximised) << c.window.width();
  }
}

// --- Tray ----------------------------------------------------------------------------------------------

TEST_F(ProgObj, TrayIconIsDormantAndItsExitClosesTheWindow) {
  // The tray icon is not created by Start; it exists only after CreateTrayIcon with
  // TrayIconAlwaysVisible set.
  ASSERT_TRUE(QP->Start());
  EXPECT_EQ(QP->TrayIcon(), nullptr);
  QP->TrayIconAlwaysVisible = true;
  QP->CreateTrayIcon();
  ASSERT_NE(QP->TrayIcon(), nullptr);
  QSystemTrayIcon *icon = QP->TrayIcon();
  // A second call keeps the icon it already has.
  QP->CreateTrayIcon();
  EXPECT_EQ(QP->TrayIcon(), icon);
  // Visibility follows whether the platform offers a system tray, so the test holds with and
  // without one.
  EXPECT_EQ(icon->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());
  const QList<QAction *> entries = icon->contextMenu()->actions();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0]->text().toStdString(), "Open");
  EXPECT_TRUE(entries[1]->isSeparator());
  EXPECT_EQ(entries[2]->text().toStdString(), "Exit");
  host_->show();
  // Exit from the tray menu sets the exit request and hides the window.
  EXPECT_FALSE(QP->ExitRequested());
  entries[2]->trigger();
  EXPECT_TRUE(QP->ExitRequested());
  EXPECT_FALSE(host_->isVisible());
}

namespace {

// The window with one of its menus drawn open below its title.
void SaveMenuScreenshot(QMainWindow &window, QMenu *menu, const std::string &name) {
  // The plain window is saved as well, under the same name with "_window" added.
  testutil::SaveScreenshot(window, name + "_window");
  QPixmap shot = window.grab();
  const QRect title = window.menuBar()->actionGeometry(menu->menuAction());
  menu->adjustSize();
  const QPixmap open = menu->grab();
  // The canvas is large enough for both the window and the menu drawn under its title, whichever
  // reaches further right or down.
  QPixmap canvas(std::max(shot.width(), title.left() + open.width()),
                 std::max(shot.height(), window.menuBar()->height() + open.height()));
  // Filled white so any area that neither picture covers is not left undefined.
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.drawPixmap(0, 0, shot);
  // The menu is drawn at its title's left edge, one pixel below the menu bar.
  painter.drawPixmap(title.left(), window.menuBar()->geometry().bottom() + 1, open);
  painter.end();
  canvas.save(QString::fromStdString(std::string(OMBRIX_SCREENSHOT_DIR) + "/" + name + ".png"));
}

} // namespace

// --- The main window -------------------------------------------------------------------------------------

TEST_F(ProgObj, MainWindowValuesAndMenusScreenshot) {
  // Set before the window is built so its own program object uses the fixed screen from the start.
  TOBTProgObj::SetDefaultScreenSizeSource([] { return QSize(1920, 1080); });
  Tprog prog;
  TOBTProgObj *qp = prog.QP;
  EXPECT_EQ(qp->ProgID, "OX");
  EXPECT_EQ(qp->ProgName(), "Ombrix");
  EXPECT_EQ(qp->ProgFileExtSettings(), "oxs");
  EXPECT_EQ(qp->SO->StartFileName(), "start.oxs");
  EXPECT_EQ(qp->ColorLinks, 0x03764Eu);
  EXPECT_TRUE(qp->SettingsTabAutoStart);
  EXPECT_TRUE(qp->Languages().Contains(langAR));
  EXPECT_FALSE(qp->Languages().Contains(langSR));
  EXPECT_EQ(qp->Info->HelpTexts, (TIntArray{1068, 1069, 1070}));
  EXPECT_FALSE(qp->ImgHeaderEN().isNull());
  EXPECT_FALSE(prog.isMaximized());
  // The start settings file lives under the configuration home that SetUp points into the test
  // folder.
  EXPECT_EQ(TOBTProgObj::StartSettingsFileName(),
            std::string(getenv("XDG_CONFIG_HOME")) + "/Velmora Works/Ombrix/start.oxs");
  TStrArray bar;
  for (const QAction *menu : prog.menuBar()->actions())
    if (menu->menu()) bar.push_back(menu->menu()->objectName().toStdString());
  EXPECT_EQ(bar, (TStrArray{"m_file", "m_settings", "m_view", "m_software", "m_info"}));
  EXPECT_EQ(prog.findChild<QAction *>("m_settings_language")->text().toStdString(), "Language Settings");
  EXPECT_EQ(prog.la_donate->text().toStdString(), qp->GetLink(0) + " - Thank you");
  // One entry per declared page of the settings window, then the fixed entries.
  const QList<QAction *> items = prog.m_settings->actions();
  // The first entries of the settings menu match the declared pages one by one, by name and menu
  // caption.
  const int32_t tabs = qp->SO->CustomTabCount();
  ASSERT_GT(items.size(), tabs);
  for (int32_t tab = 0; tab < tabs; ++tab) {
    EXPECT_EQ(items[tab]->objectName().toStdString(), "m_settings_tab" + std::to_string(tab));
    EXPECT_EQ(items[tab]->text().toStdString(), qp->SO->GetCustomTabMenuCaption(tab));
  }
  // The reset entry always comes last in these cases, so the count check above confirms fixed
  // entries follow the pages.
  EXPECT_EQ(items.last()->objectName().toStdString(), "m_settings_reset");
  SaveMenuScreenshot(prog, prog.m_settings, "prog_obj_main_window_settings_menu");
  // Cleared again so later tests and objects use no fixed default screen.
  TOBTProgObj::SetDefaultScreenSizeSource({});
}

// --- Screenshots -------------------------------------------------------------------------------------------


TEST_F(ProgObj, MenusScreenshot) {
  // The same setup as the menu test, with two profiles and a window title, drawn for each of the
  // three menus.
  MainWindowValues();
  QP->AddCustomTab(897, "export_text");
  QP->AddCustomTab(898, "export_html");
  QDir().mkpath(QString::fromStdString(folder_ + "user"));
  WriteFile(folder_ + "user/Work.oxs", "[main]\r\n");
  WriteFile(folder_ + "user/Holiday photos.oxs", "[main]\r\n");
  host_->setWindowTitle("Ombrix");
  host_->setCentralWidget(new QLabel("  window content"));
  ASSERT_TRUE(QP->Start());
  for (const char *menu : {"m_settings", "m_software", "m_info"})
    SaveMenuScreenshot(*host_, host_->findChild<QMenu *>(menu), std::string("prog_obj_menu_") + menu);
  // After the switch to German the settings and info menus are drawn again.
  QP->ChangeLanguage(1);
  SaveMenuScreenshot(*host_, host_->findChild<QMenu *>("m_settings"), "prog_obj_menu_m_settings_de");
  SaveMenuScreenshot(*host_, host_->findChild<QMenu *>("m_info"), "prog_obj_menu_m_info_de");
}
