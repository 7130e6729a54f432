// Every writer family replaces a file the same way: the old file's mode and
// extended attributes stay, and a read-only file is refused with a reason and
// left as it was.
#include "fake_file_list.h"
#include "test_util.h"

#include "base/OBLTextFiles.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <string>

using namespace ombrix;
using namespace outtest;

namespace {

constexpr int32_t kUTF8 = 65001;
const char *kAttribute = "user.ombrix.test";

// The text writers hand their text to WriteTextFile, as the program's save does.
template <void (*GetList)(const TFileListExportSource &, std::string &)>
bool SaveAsText(const TFileListExportSource &list, const std::string &fileName, std::string *error,
                const TOutputProgress &) {
  std::string text;
  GetList(list, text);
  return WriteTextFile(text, fileName, kUTF8, false, false, error);
}

struct TWriterCase {
  const char *name;
  const char *file;
  bool (*save)(const TFileListExportSource &, const std::string &, std::string *, const TOutputProgress &);
};

const TWriterCase kWriters[] = {
    {"CSV", "list.csv", SaveAsText<GetListAsCSV>},
    {"HTML", "list.html", SaveAsText<GetListAsHTML>},
    {"XLSX", "list.xlsx", SaveAsXLSX},
    {"ODS", "list.ods", SaveAsODS},
    {"BMP", "list.bmp", SaveAsBMP},
    {"PNG", "list.png", SaveAsPNG},
};

void FillList(TFakeFileList &list) {
  list.Add("/home/user/notes.txt", 1234);
  list.Add("/home/user/song.mp3", 4567890);
  list.SetColumns({flvColName, flvColSize, flvColPath});
}

bool SupportsUserAttributes(const std::string &dir) {
  const std::string probe = dir + "probe";
  testutil::WriteBytes(probe, "");
  const bool supported = ::setxattr(probe.c_str(), kAttribute, "p", 1, 0) == 0;
  ::unlink(probe.c_str());
  return supported;
}

} // namespace

TEST(WriterReplace, AReplacedFileKeepsItsModeAndExtendedAttributes) {
  TFakeFileList list;
  FillList(list);
  const std::string dir = testutil::TestFolder("replace_keeps_");
  const bool attributes = SupportsUserAttributes(dir);
  for (const TWriterCase &c : kWriters) {
    const std::string file = dir + c.file;
    testutil::WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    if (attributes) {
      ASSERT_EQ(::setxattr(file.c_str(), kAttribute, "v1", 2, 0), 0) << c.name;
    }
    std::string error;
    ASSERT_TRUE(c.save(list, file, &error, {})) << c.name << ": " << error;
    EXPECT_NE(testutil::ReadBytes(file), "old") << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0604u) << c.name;
    if (attributes) {
      char value[8] = {};
      EXPECT_EQ(::getxattr(file.c_str(), kAttribute, value, sizeof value), 2) << c.name;
      EXPECT_STREQ(value, "v1") << c.name;
    }
  }
  if (!attributes) GTEST_SKIP() << "the file system of " << dir << " has no user extended attributes: modes checked only";
}

// The writers run as another user and as the one running the test: the file's
// mode decides, also for root, who may write anything.
TEST(WriterReplace, AReadOnlyFileIsRefusedWithAReasonAndLeftUnchanged) {
  TFakeFileList list;
  FillList(list);
  const testutil::TNobodyFolder scratch("replace_readonly");
  const std::string dir = scratch.Path() + "/";
  for (const bool asNobody : {true, false}) {
    for (const TWriterCase &c : kWriters) {
      const std::string file = dir + c.file;
      const std::string reasonFile = dir + c.name + ".reason";
      testutil::WriteBytes(file, "keep me");
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), testutil::kNobodyUid, testutil::kNobodyGid), 0);
      }
      const auto save = [&] {
        std::string error;
        const bool refused = !c.save(list, file, &error, {});
        std::ofstream(reasonFile) << error;
        return refused ? 0 : 1;
      };
      const int code = asNobody ? testutil::RunAsNobody(scratch, save) : save();
      EXPECT_EQ(code, 0) << c.name << " replaced a read-only file" << (asNobody ? " as nobody" : "");
      const std::string reason = testutil::ReadBytes(reasonFile);
      EXPECT_NE(reason.find("read-only"), std::string::npos) << c.name << ": " << reason;
      EXPECT_NE(reason.find(file), std::string::npos) << c.name << ": " << reason;
      EXPECT_EQ(testutil::ReadBytes(file), "keep me") << c.name;
    }
  }
}
