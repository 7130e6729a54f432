/*
 * Tests the settings object, which maps registered checkboxes, custom controls and splitter panels
 * onto sections and keys of INI-style files. The fixture gives each test fresh program and user
 * folders and registers three checkboxes in section "main" with defaults on, off and on. Each test
 * then saves or loads files and checks the written text, the widget states, the parsed custom
 * values, the splitter values waiting for the window to show, or the dialog text shown on failure.
 */
#include "app/OBLSettingsObject.h"
#include "controls/OBLDialogs.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/SplitterPanel.h"
#include "recording_dialogs.h"
#include "texts/SprResGlobal.h"
#include "test_util.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ombrix;

namespace {

std::string Scratch(const std::string &name) {
  // Removing the folder first keeps files from an earlier run out of the profile lookups; the
  // trailing slash lets callers append file names directly.
  const std::string dir = testutil::ScratchRoot() + "/settingsobj/" + name + "/";
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir + "prog"));
  QDir().mkpath(QString::fromStdString(dir + "user"));
  return dir;
}

std::string ReadAll(const std::string &path) {
  // Binary mode keeps "\r\n" line ends intact, which the custom-values test checks for; a missing
  // file yields an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is flushed and closed at the end of this statement, so the file is complete
// before the next call reads it.
void WriteAll(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

struct Fixture {
  std::string dir;
  TSettingsObj so;
  QCheckBox addFiles, addFolders, openAfter;
  // ResetSettings runs after every checkbox is registered, so each test starts with the boxes at
  // 1,0,1.
  explicit Fixture(const std::string &name) : dir(Scratch(name)) {
    so.ProgName = "Ombrix";
    so.SetProgFileExtSettings("oxs");
    so.SetProgramFolder(dir + "prog");
    so.SetUserFolder(dir + "user");
    so.RegisterCheckBox(&addFiles, "main", "add_files", true);
    so.RegisterCheckBox(&addFolders, "main", "add_folders", false);
    so.RegisterCheckBox(&openAfter, "main", "open_after_creation", true);
    so.ResetSettings();
  }
};

} // namespace

TEST(SettingsObject, SettingsSectionWithAndWithoutNoDefaultValues) {
  Fixture f("settingskeys");
  // While SaveNoDefaultValues is on, values equal to their defaults are left out, so an untouched
  // object writes neither the "settings" section nor add_files.
  ASSERT_TRUE(f.so.SaveSettings(2, f.dir + "a.oxs", false));
  EXPECT_EQ(ReadAll(f.dir + "a.oxs").find("[settings]"), std::string::npos);
  EXPECT_EQ(ReadAll(f.dir + "a.oxs").find("add_files"), std::string::npos);
  f.so.SaveNoDefaultValues = false;
  // With the flag off, every value is written, including the three flags in "settings";
  // windowsize=1 because window-size saving starts on.
  ASSERT_TRUE(f.so.SaveSettings(2, f.dir + "b.oxs", false));
  const std::string text = ReadAll(f.dir + "b.oxs");
  EXPECT_NE(text.find("autosave=0"), std::string::npos);
  EXPECT_NE(text.find("location=0"), std::string::npos);
  EXPECT_NE(text.find("windowsize=1"), std::string::npos);
  EXPECT_NE(text.find("add_folders=0"), std::string::npos);
}

TEST(SettingsObject, RoundTripAndMissingKeys) {
  Fixture f("roundtrip");
  f.addFiles.setChecked(false);
  f.addFolders.setChecked(true);
  f.so.SetSaveWindowSize(false);
  // With a bare file name and 1, the file goes to the user folder, as the read below shows.
  ASSERT_TRUE(f.so.SaveSettings(1, "p.oxs", false));
  EXPECT_NE(ReadAll(f.dir + "user/p.oxs").find("windowsize=0"), std::string::npos);
  f.so.ResetSettings();
  EXPECT_FALSE(f.so.SaveWindowSize()); // a reset keeps the flags
  EXPECT_TRUE(f.addFiles.isChecked());
  // The name "p" is found without its extension, in the user folder.
  ASSERT_TRUE(f.so.LoadSettings("p", false));
  EXPECT_FALSE(f.addFiles.isChecked());
  EXPECT_TRUE(f.addFolders.isChecked());

  // A file without "main": with the default flag on the boxes return to 1,0,1.
  WriteAll(f.dir + "empty.oxs", "[other]\nx=1\n");
  // Without "main" and with this flag off, loading leaves the boxes as they were, false and true.
  f.so.LoadDefaultValueIfNoKey = false;
  ASSERT_TRUE(f.so.LoadSettings(f.dir + "empty.oxs", false));
  EXPECT_FALSE(f.addFiles.isChecked());
  EXPECT_TRUE(f.addFolders.isChecked());
  f.so.LoadDefaultValueIfNoKey = true;
  ASSERT_TRUE(f.so.LoadSettings(f.dir + "empty.oxs", false));
  EXPECT_TRUE(f.addFiles.isChecked());
  EXPECT_FALSE(f.addFolders.isChecked());
  EXPECT_TRUE(f.so.SaveWindowSize());
}

TEST(SettingsObject, LookupOrderProfilesAndCommandLine) {
  Fixture f("profiles");
  WriteAll(f.dir + "prog/work.oxs", "[main]\nadd_folders=1\n");
  WriteAll(f.dir + "user/work.oxs", "[main]\nadd_folders=0\n");
  WriteAll(f.dir + "user/home.oxs", "[main]\n");
  WriteAll(f.dir + "user/start.oxs", "[main]\nadd_files=0\n");
  WriteAll(f.dir + "prog/start.oxs", "[main]\n");
  // The names are listed sorted, with "work" given once although it exists in both folders, and
  // "start" left out; ListProfiles counts three entries against these two names.
  EXPECT_EQ(f.so.ListProfileNames(true, true), (TStrArray{"home", "work"}));
  EXPECT_EQ(f.so.ListProfiles(true, true).size(), 3u);
  ASSERT_TRUE(f.so.LoadSettings("work", false));
  EXPECT_TRUE(f.addFolders.isChecked()); // program folder first
  // Only user/start.oxs now remains, and it sets add_files=0, so a checked box below can only come
  // from the command-line file.
  QFile::remove(QString::fromStdString(f.dir + "prog/start.oxs"));
  WriteAll(f.dir + "cmd.oxs", "[main]\nadd_files=1\nopen_after_creation=0\n");
  // "other.txt" is skipped, and the upper-case ".OXS" is still taken as a settings file; the
  // rename makes that name exist on case-sensitive file systems.
  f.so.CommandLineParams = {"other.txt", f.dir + "cmd.OXS"};
  QFile::rename(QString::fromStdString(f.dir + "cmd.oxs"), QString::fromStdString(f.dir + "cmd.OXS"));
  ASSERT_TRUE(f.so.LoadStartSettings());
  EXPECT_TRUE(f.addFiles.isChecked()); // the command-line file wins over start
  EXPECT_FALSE(f.openAfter.isChecked());
  // An unknown profile name gives false rather than an exception.
  EXPECT_FALSE(f.so.LoadSettings("nothere", false));
}

TEST(SettingsObject, CustomValuesParsedByKind) {
  Fixture f("custom");
  const int tab = f.so.AddCustomTab(10, "export_text");
  const int edit = f.so.AddCustomEdit(tab, 11, false, "width", "7", -1, false, 0, 0);
  const int group = f.so.AddCustomRadioGroup(tab, "mode", 2, -1);
  f.so.AddCustomGroupRadioButton(tab, group, 1, "one", 12, false, 0, 0, -1);
  f.so.AddCustomGroupRadioButton(tab, group, 2, "two", 13, false, 0, 0, -1);
  const int saveBox = f.so.AddCustomCheckBox(kSaveSettingsTab, 14, false, "extra", false, -1, false, 0);
  // Reusing id 11 is rejected with std::runtime_error.
  EXPECT_THROW(f.so.AddCustomEdit(tab, 11, false, "k", "", 3, false, 0, 0), std::runtime_error);
  WriteAll(f.dir + "c.oxs", "[export_text]\nwidth= 12 \nmode=one\n[settings]\nextra=1\n");
  ASSERT_TRUE(f.so.LoadSettings(f.dir + "c.oxs", false));
  // The string keeps the blanks from the file, while the integer read ignores them.
  EXPECT_EQ(f.so.GetCustomValueString(edit, ""), " 12 ");
  EXPECT_EQ(f.so.GetCustomValueInt(edit, 0), 12);
  // The group yields the value of the button whose name matches, here "one" with value 1.
  EXPECT_EQ(f.so.GetCustomValueInt(group, 0), 1);
  EXPECT_TRUE(f.so.GetCustomValueBool(saveBox, false));
  WriteAll(f.dir + "d.oxs", "[export_text]\nwidth=2,5\nmode=nomember\n");
  ASSERT_TRUE(f.so.LoadSettings(f.dir + "d.oxs", false));
  // A name that matches no button gives 2, the value passed when the group was created, not the 1
  // loaded before.
  EXPECT_EQ(f.so.GetCustomValueInt(group, 0), 2);
  EXPECT_EQ(f.so.GetCustomValueInt(edit, 0), 2);
  f.so.CustomControls()[size_t(edit)].ValueStr = "3.5";
  // "2,5" read as 2 above, while "3.5" here rounds up to 4.
  EXPECT_EQ(f.so.GetCustomValueInt(edit, 0), 4);
  // An index with no control returns the caller's default.
  EXPECT_EQ(f.so.GetCustomValueInt(1000, 5), 5);
  // Written with the blanks, the save-tab box in "settings".
  f.so.CustomControls()[size_t(edit)].ValueStr = " 12 ";
  f.so.CustomControls()[size_t(saveBox)].ValueStr = "1";
  ASSERT_TRUE(f.so.SaveSettings(2, f.dir + "e.oxs", false));
  const std::string text = ReadAll(f.dir + "e.oxs");
  EXPECT_NE(text.find("width= 12 "), std::string::npos);
  // The file uses CRLF line ends, and the save-tab box is written under "settings", not under the
  // tab's section.
  EXPECT_NE(text.find("[settings]\r\nextra=1"), std::string::npos) << text;
}

TEST(SettingsObject, SplittersQueuedUntilShown) {
  Fixture f("splitters");
  TSplitterPanel panel;
  panel.resize(400, 300);
  f.so.RegisterSplitterRatio(&panel, "windowsize", "ratio_horizontal");
  f.so.OnLoadSettings = [&](TConfigSaver &ini) { f.so.LoadPanelStates(ini); };
  WriteAll(f.dir + "s.oxs", "[windowsize]\nratio_horizontal=2500\n");
  WriteAll(f.dir + "m.oxs", "[windowsize]\n");
  // A section without the key queues nothing.
  ASSERT_TRUE(f.so.LoadSettings(f.dir + "m.oxs", false));
  EXPECT_EQ(f.so.PendingWindowValueCount(), 0);
  ASSERT_TRUE(f.so.LoadSettings(f.dir + "s.oxs", false));
  EXPECT_EQ(f.so.PendingWindowValueCount(), 1);
  f.so.SetSaveWindowSize(false);
  // With window-size saving off, showing the owner form neither applies the queued value nor drops
  // it.
  f.so.OwnerFormShow();
  EXPECT_EQ(f.so.PendingWindowValueCount(), 1); // neither applied nor emptied
  f.so.SetSaveWindowSize(true);
  f.so.OwnerFormShow();
  EXPECT_EQ(f.so.PendingWindowValueCount(), 0);
  // The proportion is checked within 100 of 2500 rather than exactly.
  EXPECT_NEAR(panel.GetSplitterProportionAsInt(), 2500, 100);
  TConfigSaver ini;
  // The panel's current proportion is written as a decimal string under the registered section and
  // key.
  f.so.SaveWindowValues(ini);
  EXPECT_EQ(ini.ReadString("windowsize", "ratio_horizontal", "<none>"),
            std::to_string(panel.GetSplitterProportionAsInt()));
}

TEST(SettingsObject, SplitterProportionsBelowOneTenThousandthAreNotWritten) {
  Fixture f("splitter_zero");
  TSplitterPanel zero, one;
  TCollapsibleSplitterPanel collapsibleZero, collapsibleOne;
  // Not shown yet: each keeps the proportion it is given.
  zero.SetSplitterProportionAsInt(0);
  one.SetSplitterProportionAsInt(1);
  collapsibleZero.SetSplitterProportionAsInt(0);
  collapsibleOne.SetSplitterProportionAsInt(1);
  ASSERT_EQ(zero.GetSplitterProportionAsInt(), 0);
  ASSERT_EQ(one.GetSplitterProportionAsInt(), 1);
  ASSERT_EQ(collapsibleZero.GetSplitterProportionAsInt(), 0);
  ASSERT_EQ(collapsibleOne.GetSplitterProportionAsInt(), 1);
  f.so.RegisterSplitterRatio(&zero, "windowsize", "zero");
  f.so.RegisterSplitterRatio(&one, "windowsize", "one");
  f.so.RegisterCollapsibleSplitter(&collapsibleZero, "windowsize", "collapsible_zero", "");
  f.so.RegisterCollapsibleSplitter(&collapsibleOne, "windowsize", "collapsible_one", "");
  TConfigSaver ini;
  f.so.SaveWindowValues(ini);
  struct Case {
    const char *key, *written;
  } cases[] = {{"zero", "<none>"}, {"one", "1"}, {"collapsible_zero", "<none>"}, {"collapsible_one", "1"}};
  // A proportion of 0 writes no key at all, while 1 is written as "1", for both panel kinds.
  for (const Case &c : cases) EXPECT_EQ(ini.ReadString("windowsize", c.key, "<none>"), c.written) << c.key;
}

TEST(SettingsObject, UnwritablePathGivesFalseAndText148) {
  Fixture f("unwritable");
  WriteAll(f.dir + "plain", "x");
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  // The target's parent is a plain file, so the save fails; with the last argument true, exactly
  // one dialog appears with text 148.
  EXPECT_FALSE(f.so.SaveSettings(2, f.dir + "plain/start.oxs", true));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, TextTable[148]);
  // This call must also fail; with the last argument false, the check concerns only the result.
  EXPECT_FALSE(f.so.SaveSettings(5, "start.oxs", false));
  // Something is there afterwards, but the save failed all the same.
  QDir().mkpath(QString::fromStdString(f.dir + "busy.oxs/inner"));
  // A folder already holds the target name, so the save fails and text 148 is shown again.
  EXPECT_FALSE(f.so.SaveSettings(2, f.dir + "busy.oxs", true));
  EXPECT_EQ(dialogs.LastText(), TextTable[148]);
}

TEST(SettingsObject, ReadOnlyFolderFailsVisiblyAndKeepsOldFile) {
  Fixture f("readonly");
  const std::string file = f.dir + "prog/start.oxs";
  WriteAll(file, "[main]\nold=1\n");
  // The program folder is made read-only and so is the file, so the save cannot replace it.
  QFile::setPermissions(QString::fromStdString(f.dir + "prog"), QFile::ReadOwner | QFile::ExeOwner);
  QFile::setPermissions(QString::fromStdString(file), QFile::ReadOwner);
  testutil::TRecordingDialogs dialogs;
  TScopedDialogProvider scope(dialogs);
  f.so.SaveNoDefaultValues = false;
  const bool ok = f.so.SaveSettings(0, "start.oxs", true);
  // Write rights come back before any skip or assert, so later runs can delete the scratch folder.
  QFile::setPermissions(QString::fromStdString(f.dir + "prog"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // An account that can write anyway, such as root, makes the save succeed, so the test is
  // skipped.
  if (ok) GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_EQ(ReadAll(file), "[main]\nold=1\n");
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, TextTable[148]);
  // A failed load with the dialog argument true shows text 149.
  EXPECT_FALSE(f.so.LoadSettings("nothing", true));
  EXPECT_EQ(dialogs.LastText(), TextTable[149]);
}

TEST(SettingsObject, MainWindowSetReadByPythonConfigparser) {
  if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
  Fixture f("configparser");
  TSplitterPanel horizontal;
  horizontal.resize(400, 300);
  horizontal.show();
  horizontal.SetSplitterProportionAsInt(3000);
  f.so.RegisterSplitterRatio(&horizontal, "windowsize", "ratio_horizontal");
  const int tab = f.so.AddCustomTab(1, "export_text");
  f.so.AddCustomEdit(tab, 2, false, "spaces", "2", -1, false, 0, 0);
  // The save hook adds a key of its own to "windowsize" and then writes the registered splitter,
  // so both keys share that section.
  f.so.OnSaveSettings = [&](TConfigSaver &ini) {
    ini.WriteString("windowsize", "left", "10");
    f.so.SaveWindowValues(ini);
  };
  f.so.SaveNoDefaultValues = false;
  const std::string file = f.dir + "start.oxs";
  ASSERT_TRUE(f.so.SaveSettings(2, file, false));
  // optionxform=str keeps key case, interpolation=None leaves "%" as it is, and strict=False
  // tolerates repeated sections or keys; the script prints each section with its keys in file
  // order.
  const std::string cmd = "/usr/bin/python3 -c \"import configparser,sys\n"
                          "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                          "c.optionxform=str\n"
                          "c.read(sys.argv[1],encoding='utf-8')\n"
                          "print(';'.join(s+':'+','.join(c[s]) for s in c.sections()))\" '" +
                          file + "'";
  FILE *pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // The zeroed buffer and the read of one byte less keep room for a terminator.
  char buffer[1024] = {};
  const size_t n = fread(buffer, 1, sizeof(buffer) - 1, pipe);
  pclose(pipe);
  // The expected line fixes the order in which sections and keys are written: main, then the
  // custom tab, then "settings", then the window values.
  EXPECT_EQ(std::string(buffer, n),
            "main:add_files,add_folders,open_after_creation;export_text:spaces;"
            "settings:autosave,location,windowsize;windowsize:left,ratio_horizontal\n");
}
