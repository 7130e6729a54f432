// Desktop Entry quoting, key files, globs and mimeapps.list editing, on texts
// and on a scratch XDG home.
#include "platform/OBLDesktopEntry.h"
#include "xdg_test_util.h"

#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// One Exec round trip: Args with FieldCode must be written as Stored, and splitting Stored must
// give Args back, plus the field code as its own last argument when FieldCode is not empty.
struct ExecCase {
  TStrArray Args;
  const char *FieldCode;
  const char *Stored; // the Exec value as it stands in the file
};

// Each Stored value is the file text after the C++ escapes: a quote, dollar, backquote or
// backslash inside quotes gets two backslashes (the Exec escape, then the string escape), so
// "/opt/a\"b" is stored with a doubled backslash before its quote. A percent sign is doubled even
// unquoted ("50%" becomes "50%%"). Blanks, apostrophes, semicolons, tabs, a leading tilde or an
// empty argument make an argument quoted, while "a=b" stays bare.
const ExecCase kExecCases[] = {
    {{"/usr/bin/ombrix"}, "", "/usr/bin/ombrix"},
    {{"/usr/bin/ombrix", "-tray"}, "", "/usr/bin/ombrix -tray"},
    {{"/opt/my app/ombrix"}, "%f", "\"/opt/my app/ombrix\" %f"},
    {{"/opt/a\"b"}, "", "\"/opt/a\\\\\"b\""},
    {{"/opt/$HOME/x"}, "", "\"/opt/\\\\$HOME/x\""},
    {{"/opt/`id`"}, "", "\"/opt/\\\\`id\\\\`\""},
    {{"/opt/back\\slash"}, "", "\"/opt/back\\\\\\\\slash\""},
    {{"/opt/50%/x"}, "%F", "/opt/50%%/x %F"},
    {{"/opt/it's;here"}, "", "\"/opt/it's;here\""},
    {{"/opt/tab\there"}, "", "\"/opt/tab\\there\""},
    {{"/p", ""}, "", "/p \"\""},
    {{"/p", "a=b", "~x"}, "", "/p a=b \"~x\""},
};

} // namespace

// Runs every case both ways, so the writer and the splitter must keep the same rules.
TEST(DesktopExec, ArgumentsAreQuotedAndEscapedAsTheDesktopEntryRulesSay) {
  for (const auto &c : kExecCases) {
    EXPECT_EQ(DesktopExecValue(c.Args, c.FieldCode), c.Stored) << c.Stored;
    TStrArray back;
    ASSERT_TRUE(DesktopExecSplit(c.Stored, back)) << c.Stored;
    TStrArray expected = c.Args;
    // The splitter gives the field code back as its own argument.
    if (*c.FieldCode) expected.emplace_back(c.FieldCode);
    EXPECT_EQ(back, expected) << c.Stored;
  }
}

// Exec lines from other writers, with runs of blanks, single quotes, and quotes that join with the
// text next to them into one argument.
TEST(DesktopExec, SplitReadsWhatOtherProgramsWrite) {
  struct Case {
    const char *Stored;
    TStrArray Args;
  } cases[] = {
      {"\"/opt/other app/run\" %F", {"/opt/other app/run", "%F"}},
      {"  gedit   %U ", {"gedit", "%U"}},
      {"sh -c 'echo a  b'", {"sh", "-c", "echo a  b"}},
      {"a\\sb", {"a", "b"}},            // "\s" is a blank after the string escape
      {"x\\\\ y", {"x y"}},             // outside quotes the backslash escapes the blank
      {"\"a\\\\nb\"", {"a\\nb"}},       // "\\n" stays a backslash and n
      {"run --x=\"a b\"c", {"run", "--x=a bc"}},
  };
  for (const auto &c : cases) {
    TStrArray args;
    ASSERT_TRUE(DesktopExecSplit(c.Stored, args)) << c.Stored;
    EXPECT_EQ(args, c.Args) << c.Stored;
  }
  // An unclosed double quote, a bare apostrophe, and "x\\", which leaves a lone backslash at the
  // end once the string escape is undone, are all refused.
  for (const char *bad : {"\"open", "it's", "x\\\\"}) {
    TStrArray args{"old"};
    EXPECT_FALSE(DesktopExecSplit(bad, args)) << bad;
    // A refused split leaves the output empty, not holding its old contents.
    EXPECT_TRUE(args.empty());
  }
}

// A quoted empty string survives as an empty argument. JoinExecParams starts at the given index,
// so index 1 leaves out the program and a lone program joins to "".
TEST(DesktopExec, ParametersSplitAtBlanksAndJoinBack) {
  EXPECT_EQ(SplitExecParams(""), TStrArray{});
  EXPECT_EQ(SplitExecParams(" -tray "), TStrArray{"-tray"});
  EXPECT_EQ(SplitExecParams("-a \"b c\" \"\""), (TStrArray{"-a", "b c", ""}));
  EXPECT_EQ(JoinExecParams({"/p", "-a", "b c", ""}, 1), "-a \"b c\" \"\"");
  EXPECT_EQ(JoinExecParams({"/p"}, 1), "");
}

// Only leading blanks become \s, and the trailing one stays literal. Backslash, newline, tab and
// carriage return get their escapes.
TEST(DesktopString, EscapesRoundTrip) {
  EXPECT_EQ(DesktopEscapeString("  a\\b\nc\td\re "), "\\s\\sa\\\\b\\nc\\td\\re ");
  for (const char *text : {"", "plain", " lead", "a\\b\\\\c", "line\nbreak", "\\s literal"})
    EXPECT_EQ(DesktopUnescapeString(DesktopEscapeString(text)), text) << text;
  // An unknown escape and a trailing lone backslash are kept as they stand when unescaped.
  EXPECT_EQ(DesktopUnescapeString("a\\;b\\"), "a\\;b\\");
}

// The text checks that a key before any group is dropped, and that CRLF line ends and blanks
// around "=" are trimmed. "Name[de]" is its own key, and a line with no "=" is skipped. A repeated
// group keeps its first value, so Name stays "My App", not "dup". List items split at ";" but not
// at "\;", and empty items are dropped.
TEST(KeyFile, GroupsKeysListsAndBooleans) {
  TKeyFile file;
  file.LoadFromText("stray=1\n# comment\n[Desktop Entry]\r\nName = My App\nName[de]=Meine\nHidden=true\n"
                    "MimeType=a/b;c/d\\;e;;\nnoequals\n[Other]\nName=second\n[Desktop Entry]\nName=dup\n");
  EXPECT_EQ(file.GetString("Desktop Entry", "Name", "-"), "My App");
  EXPECT_EQ(file.GetString("Desktop Entry", "Name[de]", "-"), "Meine");
  EXPECT_EQ(file.GetString("Other", "Name", "-"), "second");
  EXPECT_EQ(file.GetString("Other", "Missing", "-"), "-");
  EXPECT_EQ(file.GetString("Nowhere", "Name", "-"), "-");
  EXPECT_TRUE(file.GetBool("Desktop Entry", "Hidden", false));
  EXPECT_EQ(file.GetList("Desktop Entry", "MimeType"), (TStrArray{"a/b", "c/d;e"}));
  EXPECT_FALSE(file.HasGroup("stray"));
}

// A missing path and a directory both fail to load. The size limit is inclusive: the 2000-byte
// file fails at a limit of 1000 and passes at 2000.
TEST(KeyFile, RefusesWhatIsNoSmallRegularFile) {
  const std::string dir = testutil::TestFolder("keyfile");
  TKeyFile file;
  EXPECT_FALSE(file.LoadFromFile(dir + "missing"));
  EXPECT_FALSE(file.LoadFromFile(dir));
  std::string bytes;
  testutil::WriteFile(dir + "big", std::string(2000, 'x'));
  EXPECT_FALSE(ReadSmallFile(dir + "big", bytes, 1000));
  EXPECT_TRUE(ReadSmallFile(dir + "big", bytes, 2000));
  EXPECT_EQ(bytes.size(), 2000u);
}

// ---- mimeapps.list editing -----------------------------------------------

TEST(MimeApps, SetDefaultKeepsEveryOtherLineAndRemoveRestoresIt) {
  // Set adds the group when it is missing. It inserts the line after the group's last key, ahead
  // of a blank line, and puts our id first in an existing list, moving it there if it was already
  // listed. The file's CRLF ends are kept, and a final line without a newline gets one.
  struct Case {
    const char *Before;
    const char *AfterSet;
  } cases[] = {
      {"", "[Default Applications]\nx/y=ombrix.desktop;\n"},
      {"[Added Associations]\nx/y=a.desktop;\n",
       "[Added Associations]\nx/y=a.desktop;\n[Default Applications]\nx/y=ombrix.desktop;\n"},
      {"[Default Applications]\ntext/plain=other.desktop\n\n[Added Associations]\nx/y=b;\n",
       "[Default Applications]\ntext/plain=other.desktop\nx/y=ombrix.desktop;\n\n[Added Associations]\nx/y=b;\n"},
      {"[Default Applications]\r\nx/y=other.desktop\r\n# keep\r\n",
       "[Default Applications]\r\nx/y=ombrix.desktop;other.desktop\r\n# keep\r\n"},
      {"[Default Applications]\nx/y=a.desktop;ombrix.desktop;b.desktop;",
       "[Default Applications]\nx/y=ombrix.desktop;a.desktop;b.desktop;\n"},
      {"[Default Applications]\nlast=z", "[Default Applications]\nlast=z\nx/y=ombrix.desktop;\n"},
  };
  for (const auto &c : cases) {
    const std::string set = MimeAppsSetDefault(c.Before, "x/y", "ombrix.desktop");
    EXPECT_EQ(set, c.AfterSet) << c.Before;
    // Setting a second time must change nothing.
    EXPECT_EQ(MimeAppsSetDefault(set, "x/y", "ombrix.desktop"), set) << "twice: " << c.Before;
  }
  // Taking a line over and giving it back leaves the file as it was.
  for (const char *before : {"[Default Applications]\ntext/plain=other.desktop\n",
                             "[Default Applications]\r\nx/y=other.desktop\r\n# keep\r\n",
                             "[Default Applications]\nx/y=a.desktop;b.desktop;\n[X]\nx/y=ombrix.desktop;\n"}) {
    // Remove must undo Set exactly: our id is dropped from the front of the list, or the line we
    // added is dropped, and our id in group [X] is untouched.
    EXPECT_EQ(MimeAppsRemoveDefault(MimeAppsSetDefault(before, "x/y", "ombrix.desktop"), "x/y", "ombrix.desktop"),
              before);
  }
  // A line that held only our id goes away entirely.
  const std::string only = "[Default Applications]\nx/y=ombrix.desktop;\ntext/plain=other.desktop\n";
  EXPECT_EQ(MimeAppsRemoveDefault(only, "x/y", "ombrix.desktop"),
            "[Default Applications]\ntext/plain=other.desktop\n");
  // Another program's line and our id in other groups stay untouched.
  const std::string foreign = "[Default Applications]\nx/y=other.desktop\n[Added Associations]\nx/y=ombrix.desktop;\n";
  // Only a line whose list begins with our id counts as ours, so this text comes back unchanged.
  EXPECT_EQ(MimeAppsRemoveDefault(foreign, "x/y", "ombrix.desktop"), foreign);
}

// ---- lookups in a scratch XDG home -----------------------------------------

TEST(MimeLookup, GlobsOfTheUserFolderAndTheSystemFolders) {
  // The scratch home holds the user's globs2 and a system globs2; the real /usr/share/mime is
  // still read.
  testutil::ScratchXdgHome home(testutil::TestFolder("globs"));
  testutil::WriteFile(home.DataHome() + "/mime/globs2",
                      "# comment\n50:application/x-mine:*.mine\n40:text/x-low:*.both\n"
                      "50:text/x-case:*.CaSe:cs\n");
  testutil::WriteFile(home.SystemData() + "/mime/globs2",
                      "60:text/x-high:*.both\n50:text/x-sys:*.mine\n50:application/x-replaced:*.gone\n"
                      "55:image/x-upper:*.UP\n");
  EXPECT_EQ(MimeTypeForExtension(".mine"), "application/x-mine"); // equal weight: the user folder
  EXPECT_EQ(MimeTypeForExtension(".both"), "text/x-high");        // the higher weight
  EXPECT_EQ(MimeTypeForExtension(".up"), "image/x-upper");        // globs compare without case
  EXPECT_EQ(MimeTypeForExtension(".case"), "");                   // unless marked case-sensitive
  EXPECT_EQ(MimeTypeForExtension(".txt"), "text/plain");          // /usr/share/mime
  EXPECT_EQ(MimeTypeForExtension(".no-such-extension-here"), "");

  // A __NOGLOBS__ line in the user folder drops the system folder's globs for that type, so
  // ".gone" now finds nothing.
  testutil::WriteFile(home.DataHome() + "/mime/globs2", "0:application/x-replaced:__NOGLOBS__\n");
  EXPECT_EQ(MimeTypeForExtension(".gone"), "");
}

// Each step adds a file with a higher rule and checks the answer it now gives.
TEST(MimeLookup, DefaultApplicationFollowsTheMimeAppsRules) {
  testutil::ScratchXdgHome home(testutil::TestFolder("defaults"));
  const std::string apps = home.DataHome() + "/applications/";
  const std::string entry = "[Desktop Entry]\nType=Application\nName=X\nExec=x\nMimeType=x/a;\n";
  for (const char *id : {"user.desktop", "sys.desktop", "added.desktop", "cached.desktop"})
    testutil::WriteFile(apps + id, entry);
  testutil::WriteFile(apps + "kde/sub.desktop", entry);
  testutil::WriteFile(apps + "hidden.desktop", entry + "Hidden=true\n");
  // A stale cache names an entry that no longer claims the type.
  testutil::WriteFile(apps + "stale.desktop", "[Desktop Entry]\nType=Application\nName=S\nExec=s\nMimeType=x/b;\n");

  EXPECT_EQ(DefaultDesktopIdForMimeType("x/none"), "");
  // The cache list is read in order. missing.desktop is not installed, and stale.desktop does not
  // claim x/a, so cached.desktop is chosen.
  testutil::WriteFile(apps + "mimeinfo.cache", "[MIME Cache]\nx/a=missing.desktop;stale.desktop;cached.desktop;\n");
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/a"), "cached.desktop");
  // Added Associations in a config list come before the cache.
  testutil::WriteFile(home.SystemConfig() + "/mimeapps.list", "[Added Associations]\nx/a=added.desktop;\n");
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/a"), "added.desktop");
  // The user's Removed Associations cancels the system's added.desktop, so the answer falls back
  // to the cache.
  testutil::WriteFile(home.ConfigHome() + "/mimeapps.list", "[Removed Associations]\nx/a=added.desktop;\n");
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/a"), "cached.desktop");
  // Default Applications beats added associations and the cache.
  testutil::WriteFile(home.SystemConfig() + "/mimeapps.list", "[Default Applications]\nx/a=sys.desktop\n");
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/a"), "sys.desktop");
  // The user's list comes first; ids that are not installed or hidden are passed over.
  testutil::WriteFile(home.ConfigHome() + "/mimeapps.list",
                      "[Default Applications]\nx/a=gone.desktop;hidden.desktop;user.desktop;\nx/b=kde-sub.desktop\n"
                      "x/c=../evil.desktop\n");
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/a"), "user.desktop");
  // "kde-sub.desktop" names applications/kde/sub.desktop: a dash stands for the subfolder.
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/b"), "kde-sub.desktop");
  // An id with ".." in it resolves to nothing.
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/c"), "");
  EXPECT_EQ(FindDesktopFile("kde-sub.desktop"), apps + "kde/sub.desktop");
  EXPECT_EQ(FindDesktopFile("hidden.desktop"), "");
  // A desktop-specific list wins over the plain one in the same folder.
  ::setenv("XDG_CURRENT_DESKTOP", "X-Test:Other", 1);
  testutil::WriteFile(home.ConfigHome() + "/x-test-mimeapps.list", "[Default Applications]\nx/a=sys.desktop\n");
  EXPECT_EQ(DefaultDesktopIdForMimeType("x/a"), "sys.desktop");
}
