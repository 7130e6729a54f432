// Autostart entries, launchers and file associations in a scratch XDG home,
// checked with the desktop's own tools: desktop-file-validate, xdg-mime,
// update-mime-database and gio, which launches our entries for real.
#include "platform/OBLDesktopEntry.h"
#include "platform/OBLSystemIntegration.h"
#include "xdg_test_util.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace ombrix;

namespace {

// What GetFileAssociationProgram returns when no program is associated with an extension; the
// tests compare it against this one-character string, not against an empty string.
const std::string kNul(1, '\0');

// One finished tool run. ExitCode stays -1 when the tool timed out or did not end normally, so a
// hung or crashed tool never passes as exit 0.
struct ToolResult {
  int ExitCode = -1;
  std::string Output; // stdout and stderr
};

// Runs a tool without a shell, so odd paths need no quoting.
ToolResult RunTool(const std::string &program, const TStrArray &args, const TStrArray &extraEnv = {}) {
  // Each call uses its own QProcess and blocks until the tool ends, so a test step sees the tool's
  // effects as soon as RunTool returns.
  QProcess process;
  QStringList qargs;
  for (const auto &a : args) qargs << QString::fromStdString(a);
  // The child inherits this process's environment unchanged unless extra "NAME=value" pairs are
  // given. In that case they are laid over a copy of the system environment, and a later pair
  // overrides an earlier one with the same name.
  if (!extraEnv.empty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &e : extraEnv) {
      const size_t eq = e.find('=');
      // The split is at the first '=', so "A=b=c" sets A to "b=c".
      env.insert(QString::fromStdString(e.substr(0, eq)), QString::fromStdString(e.substr(eq + 1)));
    }
    process.setProcessEnvironment(env);
  }
  // stderr is merged into stdout so that Output shows everything the tool said. Callers that
  // compare Output exactly depend on the tool writing nothing to stderr.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(program), qargs);
  ToolResult result;
  // After 30 s the tool is killed and given one more second to end. The result then keeps ExitCode
  // -1 and an empty Output.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(1000);
    return result;
  }
  result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.Output = process.readAll().toStdString();
  return result;
}

// Strips only trailing newlines and blanks, enough to compare a tool's one-line answer such as
// "ombrix.desktop\n" with the expected text.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// desktop-file-validate prints nothing for a file without errors or warnings
// worth a line; "hint:" lines are advice and do not count.
void ExpectValidDesktopFile(const std::string &path) {
  // The exit code and the problem lines are both checked. A nonzero exit fails the test even if no
  // line is marked "error:" or "warning:".
  const ToolResult r = RunTool("desktop-file-validate", {path});
  std::string problems;
  size_t start = 0;
  while (start < r.Output.size()) {
    size_t end = r.Output.find('\n', start);
    if (end == std::string::npos) end = r.Output.size();
    const std::string line = r.Output.substr(start, end - start);
    // A line counts as a problem if it contains either marker anywhere. Each such line is kept
    // with its newline so the failure message lists them one per line.
    if (line.find("error:") != std::string::npos || line.find("warning:") != std::string::npos)
      problems += line + "\n";
    start = end + 1;
  }
  EXPECT_EQ(r.ExitCode, 0) << path << "\n" << r.Output;
  EXPECT_EQ(problems, "") << path;
}

// Mode 0755 lets gio and xdg-mime treat the file as a runnable program; a plain written file would
// not be launched.
void WriteExecutable(const std::string &path, const std::string &text) {
  testutil::WriteFile(path, text);
  ::chmod(path.c_str(), 0755);
}

// Another program's desktop entry, for text/plain, whose program is missing.
const std::string kOtherEntryText = "[Desktop Entry]\nType=Application\nName=Other\nExec=\"/opt/other app/run\" %F\n"
                                    "MimeType=text/plain;\n";

// A program that writes its argv (one per line, argv[0] first) to the file
// named by $OMBRIX_ARGV_OUT. Its folder's name holds the characters a command
// line must protect. GLib refuses a program path holding "%" (it looks for
// the program before undoing "%%"), so gio can only check the others.
std::string MakeArgvScript(const std::string &root) {
  // The folder is built from root plus a bare name, so root is expected to end in '/'. The quote,
  // dollar, backtick, backslash and semicolon all have to reach the program unchanged through the
  // desktop entry's Exec quoting.
  const std::string folder = root + "odd dir \"q' $HOME `id` \\ ;end";
  const std::string script = folder + "/write argv.sh";
  // The script writes to a .tmp file and then renames it. The poll in LaunchAndReadArgv therefore
  // sees the output file only once it is complete, never half written.
  WriteExecutable(script, "#!/bin/sh\n"
                          "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OMBRIX_ARGV_OUT.tmp\"\n"
                          "mv \"$OMBRIX_ARGV_OUT.tmp\" \"$OMBRIX_ARGV_OUT\"\n");
  return script;
}

// Launches a desktop file with gio and returns the argv the program wrote.
TStrArray LaunchAndReadArgv(const std::string &root, const std::string &desktopFile, const TStrArray &files) {
  // The old output is deleted first, so the wait below can only end on the file written by this
  // launch.
  const std::string out = root + "argv.txt";
  ::unlink(out.c_str());
  ::setenv("OMBRIX_ARGV_OUT", out.c_str(), 1);
  TStrArray args{"launch", desktopFile};
  args.insert(args.end(), files.begin(), files.end());
  const ToolResult r = RunTool("gio", args);
  // gio launch can return before the launched program has run, so its exit code says nothing about
  // the program's output.
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  QElapsedTimer timer;
  timer.start();
  while (::access(out.c_str(), F_OK) != 0 && timer.elapsed() < 10000) QThread::msleep(20);
  TStrArray argv;
  const std::string text = testutil::ReadBytes(out);
  size_t start = 0;
  // Splits on '\n'. The script ends every argument with a newline, so "a\nb\n" yields {"a", "b"}
  // with no empty last element.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    argv.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return argv;
}

// Each test gets a fresh scratch folder and a scratch XDG home rooted in it, so entries, mime data
// and mimeapps.list never touch the real user's files.
class SystemIntegration : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = testutil::TestFolder("sysint");
    home_ = std::make_unique<testutil::ScratchXdgHome>(root_);
  }
  void TearDown() override {
    // Clears any admin override a test set before the scratch home is released. A test that
    // pretends to be root or non-root cannot leak that state into the next test.
    OverrideRunningAsAdmin(-1);
    home_.reset();
  }
  const testutil::ScratchXdgHome &Home() const { return *home_; }
  std::string root_;
  std::unique_ptr<testutil::ScratchXdgHome> home_;
};

} // namespace

// ---- autostart -------------------------------------------------------------

TEST_F(SystemIntegration, AutostartEntryRoundTripsItsParameters) {
  const std::string program = root_ + "my programs/ombrix";
  const std::string entry = Home().ConfigHome() + "/autostart/Ombrix.desktop";
  // Starts non-empty to show that a failed lookup clears params instead of leaving the old text.
  std::string params = "stale";
  EXPECT_FALSE(GetAutostartValue("Ombrix", program, false, params));
  EXPECT_EQ(params, "");

  // The program path contains a blank, so the written Exec quotes it. The params follow unquoted
  // after one space.
  ASSERT_TRUE(SetAutostartValue("Ombrix", program, "-tray", false, false));
  EXPECT_EQ(testutil::ReadBytes(entry),
            "[Desktop Entry]\nType=Application\nName=Ombrix\nExec=\"" + program + "\" -tray\n");
  EXPECT_TRUE(GetAutostartValue("Ombrix", program, false, params));
  EXPECT_EQ(params, "-tray");
  // The same name and program in the all-users scope is a different entry, so no entry is found
  // there.
  EXPECT_FALSE(GetAutostartValue("Ombrix", program, true, params)); // the other scope
  EXPECT_FALSE(GetAutostartValue("Ombrix", program + "2", false, params));
  EXPECT_FALSE(GetAutostartValue("Ombrix", "/MY PROGRAMS/OMBRIX", false, params)); // names are case-sensitive

  // Rewriting with empty params keeps the entry. Only the trailing params vanish from Exec.
  ASSERT_TRUE(SetAutostartValue("Ombrix", program, "", false, false));
  EXPECT_TRUE(GetAutostartValue("Ombrix", program, false, params));
  EXPECT_EQ(params, "");
  if (testutil::HaveTool("desktop-file-validate")) ExpectValidDesktopFile(entry);

  // The last argument true removes the entry; a second removal still succeeds because a missing
  // entry counts as already removed.
  EXPECT_TRUE(SetAutostartValue("Ombrix", program, "", false, true));
  EXPECT_NE(::access(entry.c_str(), F_OK), 0);
  EXPECT_FALSE(GetAutostartValue("Ombrix", program, false, params));
  EXPECT_TRUE(SetAutostartValue("Ombrix", program, "", false, true)); // missing counts as removed
}

// An entry with our file name but another program's Exec is not ours. Lookup misses, and removal
// reports success without changing a byte.
TEST_F(SystemIntegration, AutostartLeavesAnotherProgramsEntryAlone) {
  const std::string entry = Home().ConfigHome() + "/autostart/Ombrix.desktop";
  const std::string other = "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other -tray\n";
  testutil::WriteFile(entry, other);
  std::string params;
  EXPECT_FALSE(GetAutostartValue("Ombrix", "/opt/ombrix", false, params));
  EXPECT_TRUE(SetAutostartValue("Ombrix", "/opt/ombrix", "", false, true));
  EXPECT_EQ(testutil::ReadBytes(entry), other);
  // A hidden entry is a deleted one.
  testutil::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=O\nExec=/opt/ombrix\nHidden=true\n");
  EXPECT_FALSE(GetAutostartValue("Ombrix", "/opt/ombrix", false, params));
}

// An empty name, an empty program and a name that would climb out of the autostart folder are all
// refused.
TEST_F(SystemIntegration, AutostartRefusesBadNamesAndAllUsersWithoutRoot) {
  std::string params;
  EXPECT_FALSE(SetAutostartValue("", "/opt/ombrix", "", false, false));
  EXPECT_FALSE(SetAutostartValue("Ombrix", "", "", false, false));
  EXPECT_FALSE(SetAutostartValue("../Ombrix", "/opt/ombrix", "", false, false));
  EXPECT_FALSE(GetAutostartValue("", "/opt/ombrix", false, params));

  const std::string allUsers = Home().SystemConfig() + "/autostart/Ombrix.desktop";
  EXPECT_EQ(GetAutostartFolder(true), Home().SystemConfig() + "/autostart");
  // Pretends not to be root. Writing to the all-users folder then fails and creates nothing, while
  // removing an absent entry still succeeds.
  OverrideRunningAsAdmin(0);
  EXPECT_FALSE(SetAutostartValue("Ombrix", "/opt/ombrix", "", true, false));
  EXPECT_NE(::access(allUsers.c_str(), F_OK), 0);
  EXPECT_TRUE(SetAutostartValue("Ombrix", "/opt/ombrix", "", true, true)); // nothing there to remove
  // Pretends to be root. The all-users entry is then written under SystemConfig and is invisible
  // to the per-user lookup.
  OverrideRunningAsAdmin(1);
  EXPECT_TRUE(SetAutostartValue("Ombrix", "/opt/ombrix", "-tray", true, false));
  EXPECT_TRUE(GetAutostartValue("Ombrix", "/opt/ombrix", true, params));
  EXPECT_EQ(params, "-tray");
  EXPECT_FALSE(GetAutostartValue("Ombrix", "/opt/ombrix", false, params));
}

// End to end: the entry must validate, and gio must start the script with exactly its odd path and
// "-tray" as two separate arguments.
TEST_F(SystemIntegration, AutostartEntryLaunchesTheProgramWithTray) {
  OMBRIX_REQUIRE_TOOL("gio");
  OMBRIX_REQUIRE_TOOL("desktop-file-validate");
  const std::string script = MakeArgvScript(root_);
  ASSERT_TRUE(SetAutostartValue("Ombrix", script, "-tray", false, false));
  const std::string entry = Home().ConfigHome() + "/autostart/Ombrix.desktop";
  ExpectValidDesktopFile(entry);
  EXPECT_EQ(LaunchAndReadArgv(root_, entry, {}), (TStrArray{script, "-tray"}));
  std::string params;
  EXPECT_TRUE(GetAutostartValue("Ombrix", script, false, params));
  EXPECT_EQ(params, "-tray");
}

// Without an override, the admin check follows the effective user id. Values 1 and 0 force the
// answer, and -1 returns to the real check.
TEST(SystemIntegrationAdmin, ElevationHasNoLinuxForm) {
  EXPECT_EQ(IsRunningAsAdmin(), ::geteuid() == 0);
  OverrideRunningAsAdmin(1);
  EXPECT_TRUE(IsRunningAsAdmin());
  OverrideRunningAsAdmin(0);
  EXPECT_FALSE(IsRunningAsAdmin());
  EXPECT_TRUE(AskRestartAsAdmin("-wait750")); // asks nothing: per-user files need no rights
  RestartAsAdmin("-wait750");                   // starts and ends nothing: we are still here
  OverrideRunningAsAdmin(-1);
  EXPECT_EQ(IsRunningAsAdmin(), ::geteuid() == 0);
}

// ---- shortcuts -------------------------------------------------------------

TEST_F(SystemIntegration, InstalledIconIsWhatTheEntriesName) {
  // Both payloads begin with the eight-byte PNG signature. The 16-pixel one also holds a NUL, to
  // show the bytes are written as binary and not cut short at the NUL.
  const std::string png16 = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1, '\0') + "sixteen",
                    png48 = std::string("\x89PNG\r\n\x1a\n", 8) + "forty-eight";
  // Sizes are given out of order; here the returned path is the 48-pixel file under the user's
  // hicolor theme.
  const std::string icon = InstallIconFiles("ombrix", {{48, png48}, {16, png16}});
  const std::string apps = Home().DataHome() + "/icons/hicolor/";
  ASSERT_EQ(icon, apps + "48x48/apps/ombrix.png");
  // Bytes as given, NUL included; a second install replaces them.
  EXPECT_EQ(testutil::ReadBytes(apps + "16x16/apps/ombrix.png"), png16);
  EXPECT_EQ(testutil::ReadBytes(icon), png48);
  // Installing again at the same size overwrites the file in place and returns the same path.
  EXPECT_EQ(InstallIconFiles("ombrix", {{48, "new"}}), icon);
  EXPECT_EQ(testutil::ReadBytes(icon), "new");
  // An empty name, a name with a slash and ".." are refused with an empty path, as are no sizes at
  // all and size 0.
  for (const std::string &bad : {std::string(), std::string("a/b"), std::string("..")})
    EXPECT_EQ(InstallIconFiles(bad, {{16, png16}}), "") << bad;
  EXPECT_EQ(InstallIconFiles("ombrix", {}), "");
  EXPECT_EQ(InstallIconFiles("ombrix", {{0, png16}}), "");

  // The autostart entry and a launcher name the icon.
  const std::string program = root_ + "bin/ombrix";
  WriteExecutable(program, "#!/bin/sh\n");
  // The extra trailing argument is the icon path, written into the entry as an Icon= line.
  ASSERT_TRUE(SetAutostartValue("Ombrix", program, "", false, false, icon));
  const std::string autostart = testutil::ReadBytes(Home().ConfigHome() + "/autostart/Ombrix.desktop");
  EXPECT_NE(autostart.find("\nIcon=" + icon + "\n"), std::string::npos) << autostart;
  ASSERT_TRUE(CreateShortcut(program, "", "OmbrixLauncher", skCustomFolder, root_, "", icon));
  const std::string launcher = testutil::ReadBytes(root_ + "OmbrixLauncher.desktop");
  EXPECT_NE(launcher.find("\nIcon=" + icon + "\n"), std::string::npos) << launcher;
  if (testutil::HaveTool("desktop-file-validate")) {
    ExpectValidDesktopFile(Home().ConfigHome() + "/autostart/Ombrix.desktop");
    ExpectValidDesktopFile(root_ + "OmbrixLauncher.desktop");
  }
}

TEST_F(SystemIntegration, ShortcutPathsPerKind) {
  const std::string desktop = root_ + "home/Desktop";
  // The user desktop kind resolves only once root_/home/Desktop exists; until then the path is
  // empty.
  EXPECT_EQ(GetShortcutPath("Ombrix", skUserDesktop, ""), ""); // no desktop folder yet
  std::filesystem::create_directories(desktop);
  struct Case {
    int32_t Kind;
    std::string Folder;
    std::string Expected;
  } cases[] = {
      {skUserDesktop, "", desktop + "/Ombrix.desktop"},
      {skUserStartup, "", Home().ConfigHome() + "/autostart/Ombrix.desktop"},
      {skCommonDesktop, "", ""},
      {skCommonStartup, "", Home().SystemConfig() + "/autostart/Ombrix.desktop"},
      {skSendTo, "", ""},
      {skCustomFolder, "/some/where", "/some/where/Ombrix.desktop"},
      {skCustomFolder, "/some/where/", "/some/where/Ombrix.desktop"},
      {skCustomFolder, "/some/where//", "/some/where/Ombrix.desktop"},
      {skCustomFolder, "", ""},
      {skCustomFolder, "/", ""},
      {6, "/x", ""},
      {-1, "/x", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetShortcutPath("Ombrix", c.Kind, c.Folder), c.Expected) << c.Kind << " " << c.Folder;
  // Shortcut names are checked like autostart names: empty or slash-holding names give no path.
  EXPECT_EQ(GetShortcutPath("", skCustomFolder, "/x"), "");
  EXPECT_EQ(GetShortcutPath("a/b", skCustomFolder, "/x"), "");
}

TEST_F(SystemIntegration, KindsWithoutLinuxFormWriteNothing) {
  const std::string target = root_ + "prog";
  testutil::WriteFile(target, "#!/bin/sh\n");
  // For kinds that have no path, creating fails, nothing is found, and deleting reports success
  // because there is nothing to remove.
  for (int32_t kind : {skCommonDesktop, skSendTo, skCustomFolder}) {
    EXPECT_FALSE(CreateShortcut(target, "", "Ombrix", kind, "", "")) << kind;
    EXPECT_FALSE(ShortcutExists("Ombrix", kind, "")) << kind;
    EXPECT_TRUE(DeleteShortcut("Ombrix", kind, "")) << kind;
  }
  // A custom folder of "/" is refused before anything is written at the file-system root.
  EXPECT_FALSE(CreateShortcut(target, "", "Ombrix", skCustomFolder, "/", ""));
  EXPECT_NE(::access("/Ombrix.desktop", F_OK), 0);
  EXPECT_FALSE(CreateShortcut(target, "", "Ombrix", skUserDesktop, "", "")); // no desktop folder
}

TEST_F(SystemIntegration, ShortcutCreateExistsDelete) {
  OMBRIX_REQUIRE_TOOL("desktop-file-validate");
  const std::string target = root_ + "bin dir/prog";
  testutil::WriteFile(target, "#!/bin/sh\n");
  const std::string folder = root_ + "links";
  std::filesystem::create_directories(folder);
  // Creation checks that both the target and the custom folder exist.
  EXPECT_FALSE(CreateShortcut(root_ + "missing", "", "Ombrix", skCustomFolder, folder, ""));
  EXPECT_FALSE(CreateShortcut(target, "", "Ombrix", skCustomFolder, root_ + "no folder", ""));

  ASSERT_TRUE(CreateShortcut(target, "-tray", "OmbrixTray", skCustomFolder, folder + "/", "Lists files"));
  const std::string link = folder + "/OmbrixTray.desktop";
  EXPECT_TRUE(ShortcutExists("OmbrixTray", skCustomFolder, folder));
  ExpectValidDesktopFile(link);
  TKeyFile file;
  ASSERT_TRUE(file.LoadFromFile(link));
  // The Path key is the target's own folder, so the program starts with that folder as its working
  // directory.
  EXPECT_EQ(file.GetString("Desktop Entry", "Path", ""), root_ + "bin dir");
  EXPECT_EQ(file.GetString("Desktop Entry", "Comment", ""), "Lists files");
  TStrArray args;
  std::string raw;
  ASSERT_TRUE(file.TryGetRaw("Desktop Entry", "Exec", raw));
  // Splitting Exec back into arguments must give the full target path as one argument despite the
  // blank in "bin dir".
  ASSERT_TRUE(DesktopExecSplit(raw, args));
  EXPECT_EQ(args, (TStrArray{target, "-tray"}));

  // A folder becomes a link entry.
  ASSERT_TRUE(CreateShortcut(root_ + "bin dir", "", "Folder", skCustomFolder, folder, ""));
  ExpectValidDesktopFile(folder + "/Folder.desktop");

  // The startup folders: the user's is made when missing; all users need root.
  ASSERT_TRUE(CreateShortcut(target, "", "Ombrix", skUserStartup, "", ""));
  EXPECT_TRUE(ShortcutExists("Ombrix", skUserStartup, ""));
  // From here on the test runs as non-root, so the all-users startup shortcut is refused and not
  // found.
  OverrideRunningAsAdmin(0);
  EXPECT_FALSE(CreateShortcut(target, "", "Ombrix", skCommonStartup, "", ""));
  EXPECT_FALSE(ShortcutExists("Ombrix", skCommonStartup, ""));

  EXPECT_TRUE(DeleteShortcut("OmbrixTray", skCustomFolder, folder));
  EXPECT_FALSE(ShortcutExists("OmbrixTray", skCustomFolder, folder));
  // Deleting an already-deleted shortcut still succeeds.
  EXPECT_TRUE(DeleteShortcut("OmbrixTray", skCustomFolder, folder)); // already gone
}

// ---- file associations -------------------------------------------------------

TEST_F(SystemIntegration, UnknownExtensionGetsOurOwnTypeSeenByXdgMime) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  OMBRIX_REQUIRE_TOOL("xdg-mime");
  OMBRIX_REQUIRE_TOOL("gio");
  OMBRIX_REQUIRE_TOOL("desktop-file-validate");
  const std::string program = root_ + "my programs/ombrix";
  WriteExecutable(program, "#!/bin/sh\n");
  // Another program's default for another type, which must survive byte for byte.
  const std::string mimeapps = Home().ConfigHome() + "/mimeapps.list";
  const std::string other = Home().DataHome() + "/applications/other.desktop";
  testutil::WriteFile(other, kOtherEntryText);
  testutil::WriteFile(mimeapps, "[Default Applications]\ntext/plain=other.desktop\n");
  const std::string sample = root_ + "x.oxs";
  testutil::WriteFile(sample, "[main]\nlang=en\n");
  const TStrArray gnome{"XDG_CURRENT_DESKTOP=GNOME"}; // xdg-mime asks gio for file types there

  EXPECT_EQ(GetFileAssociationProgram("oxs"), kNul);
  // The extension is given in upper case, yet the package file and mime type are named in lower
  // case. The "%1" placeholder ends up as %f in Exec.
  ASSERT_TRUE(SetFileAssociation("OXS", "Ombrix Settings", program, "%1", "", true));
  const std::string package = Home().DataHome() + "/mime/packages/ombrix-oxs.xml";
  EXPECT_EQ(::access(package.c_str(), F_OK), 0);
  // Proves update-mime-database took our package: the desktop's own type detection now names our
  // type for the sample file.
  EXPECT_EQ(Trimmed(RunTool("xdg-mime", {"query", "filetype", sample}, gnome).Output), "application/x-ombrix-oxs");
  EXPECT_EQ(Trimmed(RunTool("xdg-mime", {"query", "default", "application/x-ombrix-oxs"}).Output), "ombrix.desktop");
  EXPECT_EQ(GetFileAssociationProgram("oxs"), program);
  // A leading dot and any letter case name the same extension.
  EXPECT_EQ(GetFileAssociationProgram(".OXS"), program);
  const std::string ours = Home().DataHome() + "/applications/ombrix.desktop";
  ExpectValidDesktopFile(ours);
  TKeyFile entry;
  ASSERT_TRUE(entry.LoadFromFile(ours));
  EXPECT_EQ(entry.GetList("Desktop Entry", "MimeType"), TStrArray{"application/x-ombrix-oxs"});
  std::string exec;
  entry.TryGetRaw("Desktop Entry", "Exec", exec);
  EXPECT_EQ(exec, "\"" + program + "\" %f");

  // Removal drops the package and, since our entry listed no other type, the entry file too. The
  // other program's default and entry stay byte for byte.
  ASSERT_TRUE(DeleteFileAssociation("oxs", true));
  EXPECT_EQ(GetFileAssociationProgram("oxs"), kNul);
  EXPECT_NE(::access(package.c_str(), F_OK), 0);
  EXPECT_NE(::access(ours.c_str(), F_OK), 0); // it claimed nothing else
  EXPECT_NE(Trimmed(RunTool("xdg-mime", {"query", "filetype", sample}, gnome).Output), "application/x-ombrix-oxs");
  EXPECT_EQ(testutil::ReadBytes(mimeapps), "[Default Applications]\ntext/plain=other.desktop\n");
  EXPECT_EQ(testutil::ReadBytes(other), kOtherEntryText);
  // Once removed, the extension is unknown, so a second removal fails.
  EXPECT_FALSE(DeleteFileAssociation("oxs", true)); // unknown extension now
}

TEST_F(SystemIntegration, TakingOverAnotherProgramsTypeAndGivingItBack) {
  OMBRIX_REQUIRE_TOOL("xdg-mime");
  OMBRIX_REQUIRE_TOOL("desktop-file-validate");
  const std::string program = root_ + "ombrix";
  WriteExecutable(program, "#!/bin/sh\n");
  const std::string mimeapps = Home().ConfigHome() + "/mimeapps.list";
  const std::string other = Home().DataHome() + "/applications/other.desktop";
  const std::string listText = "# mine\n[Added Associations]\ntext/plain=other.desktop;\n\n"
                               "[Default Applications]\ntext/plain=other.desktop\nimage/png=viewer.desktop;\n";
  testutil::WriteFile(other, kOtherEntryText);
  testutil::WriteFile(mimeapps, listText);

  // xdg-mime passes over entries whose program is missing, as /opt/other app/run is.
  EXPECT_EQ(GetFileAssociationProgram("TXT"), "/opt/other app/run");

  // text/plain is an existing type, so only the default changes; no package of our own is written
  // for it.
  ASSERT_TRUE(SetFileAssociation("TXT", "Ombrix Text", program, "%1", "", true));
  EXPECT_EQ(GetFileAssociationProgram("txt"), program);
  EXPECT_EQ(Trimmed(RunTool("xdg-mime", {"query", "default", "text/plain"}).Output), "ombrix.desktop");
  EXPECT_NE(::access((Home().DataHome() + "/mime/packages/ombrix-txt.xml").c_str(), F_OK), 0);
  ExpectValidDesktopFile(Home().DataHome() + "/applications/ombrix.desktop");

  // Giving the type back restores mimeapps.list exactly, comment and blank line included.
  ASSERT_TRUE(DeleteFileAssociation("txt", true));
  EXPECT_EQ(testutil::ReadBytes(mimeapps), listText);
  EXPECT_EQ(testutil::ReadBytes(other), kOtherEntryText);
  EXPECT_EQ(GetFileAssociationProgram("txt"), "/opt/other app/run");
}

TEST_F(SystemIntegration, AssociatedProgramOpensAFileWithBlanksAsOneArgument) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  OMBRIX_REQUIRE_TOOL("gio");
  const std::string script = MakeArgvScript(root_);
  ASSERT_TRUE(SetFileAssociation("oxs", "Ombrix Settings", script, "%1", "", false));
  // The file name holds a blank, a percent sign and a semicolon. It must still arrive as one
  // argument, unlike the program path whose '%' GLib refuses.
  const std::string file = root_ + "my lists/100% done; list.oxs";
  testutil::WriteFile(file, "[main]\n");
  EXPECT_EQ(GetFileAssociationProgram("oxs"), script);
  EXPECT_EQ(LaunchAndReadArgv(root_, Home().DataHome() + "/applications/ombrix.desktop", {file}),
            (TStrArray{script, file}));
}

TEST_F(SystemIntegration, SeveralExtensionsShareOurEntry) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  const std::string program = root_ + "ombrix";
  // Both extensions go into the single ombrix.desktop entry. The icon from the second call becomes
  // the entry's Icon.
  ASSERT_TRUE(SetFileAssociation("oxs", "Ombrix Settings", program, "%1", "", false));
  ASSERT_TRUE(SetFileAssociation("filelist", "Ombrix File List", program, "%1", root_ + "icon.png", false));
  const std::string ours = Home().DataHome() + "/applications/ombrix.desktop";
  TKeyFile entry;
  ASSERT_TRUE(entry.LoadFromFile(ours));
  // MimeType keeps the types in the order they were added.
  EXPECT_EQ(entry.GetList("Desktop Entry", "MimeType"),
            (TStrArray{"application/x-ombrix-oxs", "application/x-ombrix-filelist"}));
  EXPECT_EQ(entry.GetString("Desktop Entry", "Icon", ""), root_ + "icon.png");
  // Deleting one extension removes only its type. The entry stays because it still serves
  // filelist.
  ASSERT_TRUE(DeleteFileAssociation("OXS", false));
  ASSERT_TRUE(entry.LoadFromFile(ours));
  EXPECT_EQ(entry.GetList("Desktop Entry", "MimeType"), TStrArray{"application/x-ombrix-filelist"});
  EXPECT_EQ(GetFileAssociationProgram("filelist"), program);
  EXPECT_EQ(GetFileAssociationProgram("oxs"), kNul);
}

TEST_F(SystemIntegration, AssociationRefusesUnusableExtensions) {
  // Empty, dot-only, slash-holding and wildcard extensions are refused by both set and delete.
  for (const char *ext : {"", ".", "a/b", "*", "x?"}) {
    EXPECT_FALSE(SetFileAssociation(ext, "T", "/opt/ombrix", "%1", "", false)) << ext;
    EXPECT_FALSE(DeleteFileAssociation(ext, false)) << ext;
  }
  EXPECT_EQ(GetFileAssociationProgram(""), kNul);
  // An empty program is refused even for a usable extension, and deleting an extension that was
  // never set fails.
  EXPECT_FALSE(SetFileAssociation("oxs", "T", "", "%1", "", false));
  EXPECT_FALSE(DeleteFileAssociation("no-such-ext-anywhere", false));
}
