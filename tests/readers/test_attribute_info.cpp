/*
 * Checks the readers behind file attributes: shell-link (.lnk) parsing against fixture rows and
 * against the output of the lnkinfo tool, URL lookup in internet shortcuts, star ratings from
 * shell values and from the user.baloo.rating extended attribute, symbolic-link targets, and
 * TAttributeInfo::LoadFromFile, which picks one of these by the kind and extension of the file.
 * Each test that writes files gets its own scratch folder. The folder name carries the process id,
 * and the folder is removed when the test ends. RunCommand feeds external tools and hands back
 * their stdout and wait status. When such a tool is absent, the test goes through
 * OMBRIX_ORACLE_MISSING.
 */
#include "readers/OBLAttributeInfo.h"
#include "readers/OBLShellHelpers.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::ReadBytes;

// The trailing slash lets fixture names be appended directly, as in kShortcuts + "site.url".
const std::string kShortcuts = std::string(OMBRIX_FIXTURES_DIR) + "/shortcuts/";

// A scratch folder per test process, removed at the end.
struct TScratch {
  std::string dir;
  // The process id in the name keeps test processes that run at once out of each other's folders.
  // The folder is wiped before it is created, so files left behind by an earlier run under the
  // same id cannot leak into the expected results.
  explicit TScratch(const std::string &name)
      : dir(testutil::ScratchRoot() + "/" + name + std::to_string(::getpid())) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The error_code overload of remove_all reports failure through ec instead of throwing, so the
  // destructor cannot throw during stack unwinding.
  ~TScratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Write(const std::string &name, const std::string &content) const {
    const std::string path = dir + "/" + name;
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

// Runs a command with our own fixture paths; stdout, and the exit status.
std::string RunCommand(const std::string &command, int &status) {
  std::string out;
  // The status stays -1 when popen fails, so callers that test for 0 treat a shell that cannot
  // start as a failed command.
  status = -1;
  // stderr is thrown away so that only the tool's stdout is collected and parsed.
  if (FILE *p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose yields the wait status, so 0 means the command exited normally with code 0.
    status = ::pclose(p);
  }
  return out;
}

} // namespace

// Each row is checked through both entry points. ParseShellLink works on the bytes, and
// GetShortcutTarget works on the path and must give the same target. For rows that fail to parse,
// the target is expected to be empty.
TEST(ShellLink, Fixtures) {
  struct Row {
    const char *file;
    bool ok;
    const char *target, *description, *relativePath, *workingDir, *arguments, *iconLocation;
  };
  const Row rows[] = {
      {"local_unicode.lnk", true, "C:\\Users\\Public\\Documents\\Bericht Über – Ω.txt", "Quarterly report",
       "..\\Documents\\Bericht Über – Ω.txt", "C:\\Users\\Public\\Documents", "/print",
       "%SystemRoot%\\system32\\shell32.dll"},
      // Windows-1252 text without the Unicode flag; base path + suffix.
      {"local_ansi.lnk", true, "C:\\Programme\\Café\\notes.txt", "Café notes", "", "C:\\Programme\\Café", "", ""},
      {"network.lnk", true, "\\\\server\\share\\folder\\file.docx", "", ".\\file.docx", "", "", ""},
      // Only the item id list names the target: a drive, or long names of file entries.
      {"idlist_only.lnk", true, "C:\\", "", "..\\x.txt", "", "", ""},
      {"idlist_path.lnk", true, "D:\\Program Files\\Meine Fotos Ü\\Urlaub am See.jpg", "", "", "", "", ""},
      {"idlist_old_entry.lnk", true, "D:\\Daten\\README.TXT", "", "", "", "", ""},
      {"truncated.lnk", false, "", "", "", "", "", ""},
      {"bad_clsid.lnk", false, "", "", "", "", "", ""},
      {"huge_linkinfo.lnk", false, "", "", "", "", "", ""},
      {"bad_offsets.lnk", false, "", "", "", "", "", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.file);
    TShellLinkInfo info;
    EXPECT_EQ(ParseShellLink(ReadBytes(kShortcuts + r.file), info), r.ok);
    EXPECT_EQ(GetShortcutTarget(kShortcuts + r.file), r.target);
    // For damaged fixtures only the return value and the empty target are compared. No field
    // values are expected from them.
    if (!r.ok) continue;
    EXPECT_EQ(info.TargetPath, r.target);
    EXPECT_EQ(info.Description, r.description);
    EXPECT_EQ(info.RelativePath, r.relativePath);
    EXPECT_EQ(info.WorkingDir, r.workingDir);
    EXPECT_EQ(info.Arguments, r.arguments);
    EXPECT_EQ(info.IconLocation, r.iconLocation);
  }
}

TEST(ShellLink, AgreesWithLnkinfo) {
  int status = 0;
  // "lnkinfo -V" only probes whether the tool runs. A nonzero status, including the -1 from a
  // failed popen, counts as missing.
  RunCommand("lnkinfo -V", status);
  if (status != 0) OMBRIX_ORACLE_MISSING("lnkinfo (liblnk-utils) not installed; shell links not compared");
  for (const auto &entry : fs::directory_iterator(kShortcuts)) {
    if (entry.path().extension() != ".lnk") continue;
    const std::string file = entry.path().string();
    SCOPED_TRACE(file);
    // The path is wrapped in single quotes for the shell. This holds as long as no fixture name
    // contains a single quote.
    const std::string out = RunCommand("lnkinfo '" + file + "'", status);
    std::map<std::string, std::string> fields;
    // The item id list's path from the volume and the file entries' names.
    std::string itemPath, shortName;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      const size_t sep = line.find(": ");
      // Lines with two leading tabs belong to item id list entries. Their volume name starts the
      // path, and each file entry contributes its short Name followed by an optional Long name.
      if (line.rfind("\t\t", 0) == 0 && sep != std::string::npos) {
        const std::string value = line.substr(sep + 2);
        if (line.rfind("\t\tVolume name", 0) == 0) itemPath = value;
        // A new Name while an earlier short name is still pending means the earlier entry had no
        // Long name line, so its short name is appended first.
        if (line.rfind("\t\tName\t", 0) == 0) {
          // A separator is added only when the path does not already end in a backslash. For
          // example, volume "C:\" plus "Daten" gives "C:\Daten", not "C:\\Daten".
          if (!shortName.empty()) itemPath += (itemPath.back() == '\\' ? "" : "\\") + shortName;
          shortName = value;
        }
        if (line.rfind("\t\tLong name", 0) == 0 && !shortName.empty()) {
          // An empty long name falls back to the pending short name. Either way the short name is
          // then consumed.
          itemPath += (itemPath.back() == '\\' ? "" : "\\") + (value.empty() ? shortName : value);
          shortName.clear();
        }
      }
      const size_t colon = line.find(": ");
      // Top-level fields are lines with exactly one leading tab and a ": " separator. Deeper
      // lines, including the item id list ones handled above, are skipped here.
      if (line.size() < 2 || line[0] != '\t' || line[1] == '\t' || colon == std::string::npos) continue;
      // The key runs from after the tab up to the colon, and its tab or blank padding is stripped
      // next. For example, "\tLocal path\t\t: C:\x" gives the key "Local path".
      std::string key = line.substr(1, colon - 1);
      while (!key.empty() && (key.back() == '\t' || key.back() == ' ')) key.pop_back();
      // emplace keeps the first value when a key repeats later in the output.
      fields.emplace(key, line.substr(colon + 2));
    }
    TShellLinkInfo info;
    const bool ok = ParseShellLink(ReadBytes(file), info);
    // The parser must accept a file exactly when lnkinfo exits with status 0. The tool's output is
    // printed on mismatch for diagnosis.
    EXPECT_EQ(ok, status == 0) << out;
    if (!ok || status != 0) continue;
    // The last file entry may end without a Long name line, so any pending short name is flushed
    // here.
    if (!shortName.empty()) itemPath += (itemPath.back() == '\\' ? "" : "\\") + shortName;
    // The expected target takes the local path first, then the network path, and only then the
    // path rebuilt from the item id list. This matches the idlist_* fixture rows.
    const std::string target = fields.count("Local path")     ? fields["Local path"]
                               : fields.count("Network path") ? fields["Network path"]
                                                              : itemPath;
    EXPECT_EQ(info.IDListPath, itemPath);
    EXPECT_EQ(info.TargetPath, target);
    // operator[] gives an empty string for fields lnkinfo did not print, which is what the parser
    // leaves for absent strings.
    EXPECT_EQ(info.Description, fields["Description"]);
    EXPECT_EQ(info.RelativePath, fields["Relative path"]);
    EXPECT_EQ(info.WorkingDir, fields["Working directory"]);
    EXPECT_EQ(info.Arguments, fields["Command line arguments"]);
    EXPECT_EQ(info.IconLocation, fields["Icon location"]);
  }
}

TEST(ShellLink, EveryCutOfAGoodLinkIsSafe) {
  const std::string bytes = ReadBytes(kShortcuts + "local_unicode.lnk");
  for (size_t length = 0; length < bytes.size(); ++length) {
    TShellLinkInfo info;
    // The result is ignored. The loop only drives the parser over every prefix of a valid file,
    // from 0 bytes up to one short of its full length.
    ParseShellLink(std::string_view(bytes).substr(0, length), info); // must not read past the end
  }
  TShellLinkInfo info;
  // A prefix of 300 bytes is expected to be rejected.
  EXPECT_FALSE(ParseShellLink(std::string_view(bytes).substr(0, 300), info));
  // A nonexistent path yields an empty target rather than an error.
  EXPECT_EQ(GetShortcutTarget(kShortcuts + "no-such.lnk"), "");
}

TEST(InternetShortcut, Fixtures) {
  struct Row {
    const char *file;
    const char *url;
  };
  const Row rows[] = {
      // Everything after the first "=" of the line, untrimmed.
      {"site.url", "https://example.org/page?a=1&b=2 "},
      // Only the named section counts; its first URL wins.
      {"two_sections.url", "ftp://files.example.org/pub/x=y.txt"},
      {"no_url.url", ""},
      {"no_section.url", ""},
      {"no-such.url", ""},
  };
  // A missing file, a file with no URL key and a file without the [InternetShortcut] section all
  // yield an empty string.
  for (const Row &r : rows) EXPECT_EQ(GetInternetShortcutURL(kShortcuts + r.file), r.url) << r.file;
}

// A huge file named .url is read only as far as its first MiB.
TEST(InternetShortcut, OnlyTheFirstMegabyteIsRead) {
  // TestFolder gives a fresh folder path ending in a separator, so file names are appended
  // directly.
  const std::string dir = testutil::TestFolder("shortcut_");
  // Each padding line is a 104-byte comment: "; ", 100 letters, then CR LF.
  const std::string padding = "; " + std::string(100, 'p') + "\r\n";
  std::string early = "[InternetShortcut]\r\nURL=https://early.example/\r\n";
  std::string late = "[Other]\r\n";
  while (late.size() < (3u << 20)) late += padding;
  // The loop stops once late reaches 3 << 20 = 3145728 bytes, so this second section starts well
  // beyond the first MiB.
  late += "[InternetShortcut]\r\nURL=https://late.example/\r\n";
  testutil::WriteFile(dir + "early.url", early + late);
  testutil::WriteFile(dir + "late.url", late);
  // In early.url the wanted section is at offset 0, inside the part that is read.
  EXPECT_EQ(GetInternetShortcutURL(dir + "early.url"), "https://early.example/");
  // In late.url the only [InternetShortcut] section lies beyond the first MiB, so nothing is
  // found.
  EXPECT_EQ(GetInternetShortcutURL(dir + "late.url"), "");
}

TEST(Rating, ShellValuesToStars) {
  // The pairs fix the bands: 1–11 gives 1 star, 12–35 gives 2, 36–66 gives 3, 67–85 gives 4, and
  // 86–99 gives 5. Zero and negative values give 0.
  const int32_t values[] = {0, 1, 11, 12, 35, 36, 66, 67, 85, 86, 99, -5};
  const int32_t stars[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0};
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(RatingValueToStars(values[i]), stars[i]) << values[i];
}

TEST(Rating, IndexerAttributeToStars) {
  TScratch scratch("rating");
  const std::string file = scratch.Write("song.mp3", "x");
  // The first write doubles as a probe. Filesystems without user extended attributes make setxattr
  // fail, and the test skips with the errno.
  if (::setxattr(file.c_str(), "user.baloo.rating", "1", 1, 0) != 0)
    GTEST_SKIP() << "user extended attributes are not supported here (errno " << errno << ")";
  struct Row {
    const char *value;
    int32_t stars;
  };
  // The rows agree with half-star rounding capped at five, (n + 1) / 2: "3" gives 2, "9" gives 5,
  // and "12" gives 5. Surrounding whitespace such as " 6\n" is accepted. Trailing letters,
  // non-numbers, negatives and an empty value all give 0.
  const Row rows[] = {{"0", 0},  {"1", 1},  {"2", 1},   {"3", 2},   {"4", 2},      {"5", 3},
                      {"6", 3},  {"7", 4},  {"8", 4},   {"9", 5},   {"10", 5},     {"12", 5},
                      {"-3", 0}, {" 6\n", 3}, {"abc", 0}, {"4x", 0}, {"", 0}};
  for (const Row &r : rows) {
    // strlen passes the value without its terminator, so "" stores a zero-length attribute rather
    // than a lone NUL byte.
    ASSERT_EQ(::setxattr(file.c_str(), "user.baloo.rating", r.value, strlen(r.value), 0), 0);
    EXPECT_EQ(GetFileRating(file), r.stars) << '"' << r.value << '"';
  }
  ASSERT_EQ(::removexattr(file.c_str(), "user.baloo.rating"), 0);
  // With the attribute removed, and for a file that does not exist, the rating is 0 rather than an
  // error.
  EXPECT_EQ(GetFileRating(file), 0);
  EXPECT_EQ(GetFileRating(scratch.dir + "/missing.mp3"), 0);
}

TEST(SymbolicLink, Targets) {
  TScratch scratch("symlinks");
  const std::string &d = scratch.dir;
  // Expected targets are built from the canonical folder, because the scratch root may itself pass
  // through symbolic links.
  const std::string real = fs::canonical(d).string();
  scratch.Write("file.txt", "x");
  fs::create_directories(d + "/sub/inner");
  fs::create_symlink("file.txt", d + "/relative");
  fs::create_symlink(real + "/file.txt", d + "/absolute");
  fs::create_symlink("missing.txt", d + "/dangling");
  fs::create_symlink("../file.txt", d + "/sub/up");
  fs::create_symlink("sub", d + "/folder");
  fs::create_symlink("relative", d + "/chain");
  fs::create_symlink("inner/..", d + "/sub/dotdot");
  struct Row {
    const char *link;
    std::string target;
  };
  // Only one level is followed and the result is absolute and normalized. "chain" stops at the
  // link "relative". "sub/dotdot" (inner/..) becomes real/sub. A target that does not exist yields
  // "", as does a plain file.
  const Row rows[] = {
      {"relative", real + "/file.txt"}, {"absolute", real + "/file.txt"}, {"dangling", ""},
      {"sub/up", real + "/file.txt"},   {"folder", real + "/sub"},        {"chain", real + "/relative"},
      {"sub/dotdot", real + "/sub"},    {"file.txt", ""}, // not a link
  };
  for (const Row &r : rows) EXPECT_EQ(GetSymbolicLinkTarget(d + "/" + r.link), r.target) << r.link;
}

TEST(AttributeInfo, LoadFromFile) {
  TScratch scratch("attrinfo");
  const std::string &d = scratch.dir;
  const std::string real = fs::canonical(d).string();
  fs::copy_file(kShortcuts + "local_unicode.lnk", d + "/doc.LNK");
  fs::copy_file(kShortcuts + "bad_clsid.lnk", d + "/damaged.lnk");
  fs::copy_file(kShortcuts + "site.url", d + "/site.url");
  scratch.Write("photo.jpg", "x");
  scratch.Write("photo.jpeg", "x");
  scratch.Write("notes.txt", "x");
  scratch.Write("clip.tıf", "x"); // dotless i upper-cases to I: a rated extension
  fs::create_directories(d + "/folder.lnk");
  fs::create_symlink("notes.txt", d + "/to-notes.lnk"); // the link itself is the shortcut
  fs::create_symlink("gone.txt", d + "/dangling");
  ::mkfifo((d + "/pipe.lnk").c_str(), 0600);
  // Ratings are expected only when all three attributes could be set. Otherwise every expected
  // rating in the rows falls back to 0.
  const bool xattrs = ::setxattr((d + "/photo.jpg").c_str(), "user.baloo.rating", "8", 1, 0) == 0 &&
                      ::setxattr((d + "/photo.jpeg").c_str(), "user.baloo.rating", "8", 1, 0) == 0 &&
                      ::setxattr((d + "/clip.tıf").c_str(), "user.baloo.rating", "10", 2, 0) == 0;

  struct Row {
    const char *name;
    bool result;
    std::string link;
    int32_t rating;
  };
  // The extension match is case-insensitive ("doc.LNK"). A damaged shortcut, a folder or FIFO
  // named .lnk, and a dangling link still load with true and an empty link. Only a missing file
  // returns false. The value 8 becomes 4 stars for photo.jpg, and 10 becomes 5 for clip.tıf.
  const Row rows[] = {
      {"doc.LNK", true, "C:\\Users\\Public\\Documents\\Bericht Über – Ω.txt", 0},
      {"damaged.lnk", true, "", 0},
      {"site.url", true, "https://example.org/page?a=1&b=2 ", 0},
      {"photo.jpg", true, "", xattrs ? 4 : 0},
      {"photo.jpeg", true, "", 0}, // not among the rated extensions
      {"notes.txt", true, "", 0},
      {"clip.tıf", true, "", xattrs ? 5 : 0},
      {"folder.lnk", true, "", 0},
      {"to-notes.lnk", true, real + "/notes.txt", 0},
      {"dangling", true, "", 0},
      {"pipe.lnk", true, "", 0}, // never opened for reading
      {"missing.lnk", false, "", 0},
  };
  // One object is reused for every row, so each load must replace FileName, Link and Rating from
  // the previous row. For example, damaged.lnk must not keep the target read for doc.LNK.
  TAttributeInfo info;
  info.Tag = 7;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = d + "/" + r.name;
    EXPECT_EQ(info.LoadFromFile(path), r.result);
    EXPECT_EQ(info.FileName(), path);
    EXPECT_EQ(info.Link(), r.link);
    EXPECT_EQ(info.Rating(), r.rating);
  }
  // Tag is caller data. Neither LoadFromFile nor Clear touches it.
  EXPECT_EQ(info.Tag, 7);
  info.Clear();
  EXPECT_EQ(info.FileName(), "");
  EXPECT_EQ(info.Tag, 7);

  // The path constructor loads the file right away and starts Tag at 0.
  const TAttributeInfo created(d + "/site.url");
  EXPECT_EQ(created.Link(), "https://example.org/page?a=1&b=2 ");
  EXPECT_EQ(created.Tag, 0);
}
