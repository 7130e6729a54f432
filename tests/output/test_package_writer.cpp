// The zip package writer: entries, refused names, and failed writes that
// keep the old file and leave nothing behind.
#include "base/OBLZIPObjects.h"
#include "output/OBLDocXLSXMinimal.h"
#include "output/OBLZipPackageWriter.h"
#include "output_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

// Collects the plain names of the folder's entries, so a test can show that a save left no
// temporary or partial file beside the target.
std::set<std::string> NamesIn(const std::string &folder) {
  std::set<std::string> names;
  for (const auto &e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A tmpfs of the given size, mounted while the object lives (root only).
class TSmallTmpfs {
public:
  // mounted_ becomes true only for effective user id 0 and a mount with exit status 0; mount
  // errors go to /dev/null, and a false Mounted() lets callers skip the case.
  explicit TSmallTmpfs(const std::string &folder, const std::string &size) : folder_(folder) {
    fs::create_directories(folder);
    mounted_ = ::geteuid() == 0 &&
               std::system(("mount -t tmpfs -o size=" + size + " tmpfs " + outtest::Quote(folder) + " 2>/dev/null")
                               .c_str()) == 0;
  }
  // Unmounts only what this object mounted; the command's result is not checked.
  ~TSmallTmpfs() {
    if (mounted_) [[maybe_unused]] int rc = std::system(("umount " + outtest::Quote(folder_)).c_str());
  }
  bool Mounted() const { return mounted_; }
  // Returns whether the remount command's exit status was 0.
  bool RemountReadOnly() {
    return std::system(("mount -o remount,ro " + outtest::Quote(folder_)).c_str()) == 0;
  }

private:
  std::string folder_;
  bool mounted_ = false;
};

// A table whose package does not fit into a few KB: random hex texts.
void FillBig(TDocXLSXMinimal &doc) {
  // The fixed seed gives the same table every run. 2000 rows × 4 cells × 24 random hex characters
  // make 192,000 characters, which compression cannot fold the way it would fold a repeated text.
  std::mt19937 random(7);
  TStrArray2D table;
  for (int r = 0; r < 2000; ++r) {
    TStrArray row;
    for (int c = 0; c < 4; ++c) {
      std::string cell;
      for (int i = 0; i < 24; ++i) cell.push_back("0123456789abcdef"[random() % 16]);
      row.push_back(cell);
    }
    table.push_back(row);
  }
  doc.SetData(table);
}

} // namespace

TEST(PackageWriter, PartsInOrderFirstOneStoredOnRequest) {
  const std::string folder = testutil::TestFolder("pkg");
  TZipPackageWriter writer;
  writer.AddPart("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  writer.AddPart("content.xml", std::string(5000, 'x'));
  writer.AddPart("META-INF/manifest.xml", "<m/>");
  // The stored flag is set after the parts were added and still applies to the first part at save
  // time.
  writer.SetFirstEntryStored(true);
  ASSERT_TRUE(writer.SaveToFile(folder + "a.ods")) << writer.LastError();
  TZipFileExtractor reader(folder + "a.ods");
  EXPECT_EQ(reader.ExtractToString("content.xml"), std::string(5000, 'x'));
  EXPECT_EQ(reader.ExtractToString("META-INF/manifest.xml"), "<m/>");
  const std::string bytes = testutil::ReadBytes(folder + "a.ods");
  // The stored first entry: its name at 30 and its text right after it.
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  // A ZIP local file header has 30 fixed bytes, so the 8-byte name spans 30–37. With no extra
  // field, the 46 uncompressed bytes of the stored entry start at 38.
  EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
  // Only the package itself is in the folder, with no temporary from the save.
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"a.ods"}));
  if (outtest::HavePythonModule("zipfile")) {
    const std::string out = outtest::RunPython(folder, R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print([(i.filename, i.compress_type, i.extra) for i in z.infolist()])
)", folder + "a.ods");
    // compress_type 0 is stored and 8 is deflate; the empty extra fields confirm the offsets used
    // above.
    EXPECT_EQ(out, "[('mimetype', 0, b''), ('content.xml', 8, b''), ('META-INF/manifest.xml', 8, b'')]\n");
  }
}

TEST(PackageWriter, RefusesUnsafeOrDoubledNames) {
  const std::string folder = testutil::TestFolder("pkgnames");
  // Each case must fail: no parts at all, a parent step, an absolute name, a parent step in the
  // middle, a byte that is no UTF-8, an empty name, and the same name twice.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"../up.xml"}, {"/abs.xml"}, {"a/../../b"}, {"bad\xFF.xml"}, {""}, {"x.xml", "x.xml"}};
  for (const auto &names : cases) {
    TZipPackageWriter writer;
    for (const std::string &n : names) writer.AddPart(n, "data");
    EXPECT_FALSE(writer.SaveToFile(folder + "out.zip")) << (names.empty() ? "(none)" : names.back());
    EXPECT_FALSE(writer.LastError().empty());
  }
  // No failing case may create out.zip or a temporary.
  EXPECT_TRUE(NamesIn(folder).empty());
}

TEST(PackageWriter, ReplacesAnOldFileKeepingItsModeAndFollowsLinks) {
  const std::string folder = testutil::TestFolder("pkgreplace");
  testutil::WriteBytes(folder + "old.xlsx", "old content");
  ::chmod((folder + "old.xlsx").c_str(), 0640);
  // The save goes through link.xlsx. The checks below show that the new package lands in old.xlsx,
  // the link stays a link and the 0640 mode survives the replacement.
  fs::create_symlink(folder + "old.xlsx", folder + "link.xlsx");
  TDocXLSXMinimal doc;
  doc.SetData({{"new"}});
  ASSERT_TRUE(doc.SaveToFile(folder + "link.xlsx")) << doc.LastError();
  EXPECT_TRUE(fs::is_symlink(folder + "link.xlsx"));
  TZipFileExtractor reader(folder + "old.xlsx");
  EXPECT_NE(reader.ExtractToString("xl/worksheets/sheet1.xml").find("<t>new</t>"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((folder + "old.xlsx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"old.xlsx", "link.xlsx"}));
}

// A temporary left by a save that was killed goes with the next save.
TEST(PackageWriter, SaveRemovesTheTemporaryOfAKilledSave) {
  const std::string folder = testutil::TestFolder("pkgstale");
  testutil::WriteBytes(folder + "list.xlsx", "old content");
  // This leftover, named after the target, must be gone after the next save of list.xlsx.
  testutil::WriteBytes(folder + ".list.xlsx.tmp4711", "half a package");
  TDocXLSXMinimal doc;
  doc.SetData({{"new"}});
  ASSERT_TRUE(doc.SaveToFile(folder + "list.xlsx")) << doc.LastError();
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"list.xlsx"}));
}

TEST(PackageWriter, FailuresKeepTheOldFileAndLeaveNothingBehind) {
  const std::string folder = testutil::TestFolder("pkgfail");
  TDocXLSXMinimal doc;
  FillBig(doc);

  // A target that is a folder.
  fs::create_directories(folder + "target.xlsx/inner");
  // The folder is refused with a message that names it, and its contents stay.
  EXPECT_FALSE(doc.SaveToFile(folder + "target.xlsx"));
  EXPECT_NE(doc.LastError().find("folder"), std::string::npos) << doc.LastError();
  EXPECT_TRUE(fs::is_directory(folder + "target.xlsx/inner"));
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"target.xlsx"}));

  // A missing folder.
  EXPECT_FALSE(doc.SaveToFile(folder + "missing/x.xlsx"));
  // The system's message for a missing path appears in LastError.
  EXPECT_NE(doc.LastError().find("No such file"), std::string::npos) << doc.LastError();

  // A read-only folder: by its mode for a normal user, as a read-only mount for root.
  const std::string ro = folder + "ro";
  std::unique_ptr<TSmallTmpfs> roMount;
  fs::create_directories(ro);
  // Root ignores permission bits, so for root the folder becomes a tmpfs that is later remounted
  // read-only; other users get mode 0555 instead.
  if (::geteuid() == 0) roMount = std::make_unique<TSmallTmpfs>(ro, "1m");
  testutil::WriteBytes(ro + "/old.xlsx", "old bytes");
  bool readOnly = false;
  if (::geteuid() != 0)
    readOnly = ::chmod(ro.c_str(), 0555) == 0;
  else if (roMount->Mounted())
    readOnly = roMount->RemountReadOnly();
  // When neither way makes the folder read-only, this case is not checked.
  if (readOnly) {
    EXPECT_FALSE(doc.SaveToFile(ro + "/old.xlsx"));
    // No temporary can be created in the folder, so the old file keeps its bytes and no new name
    // appears.
    EXPECT_NE(doc.LastError().find("Cannot create"), std::string::npos) << doc.LastError();
    EXPECT_EQ(testutil::ReadBytes(ro + "/old.xlsx"), "old bytes");
    EXPECT_EQ(NamesIn(ro), (std::set<std::string>{"old.xlsx"}));
  }
  // Gives the folder its write permission back; reset() then unmounts root's tmpfs.
  if (::geteuid() != 0) ::chmod(ro.c_str(), 0755);
  roMount.reset();

  // A full file system (root only: a small tmpfs).
  const std::string full = folder + "full";
  // 64 KB holds the 30,000-byte old file but, as the checks below expect, not the old file plus
  // the new package.
  TSmallTmpfs tmpfs(full, "64k");
  // GTEST_SKIP ends the test here; the cases above have already run and counted.
  if (!tmpfs.Mounted()) GTEST_SKIP() << "a small tmpfs needs root; the full-disk case was skipped";
  const std::string old(30000, 'o');
  testutil::WriteBytes(full + "/old.xlsx", old);
  EXPECT_FALSE(doc.SaveToFile(full + "/old.xlsx"));
  // The no-space message must reach LastError, the partly written temporary must be gone and the
  // old bytes must be intact.
  EXPECT_NE(doc.LastError().find("No space"), std::string::npos) << doc.LastError();
  EXPECT_EQ(testutil::ReadBytes(full + "/old.xlsx"), old);
  EXPECT_EQ(NamesIn(full), (std::set<std::string>{"old.xlsx"}));
}
