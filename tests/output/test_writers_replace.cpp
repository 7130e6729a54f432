// Every writer family replaces a file the same way: the old file's mode and
// extended attributes stay, and a read-only file is refused with a reason and
// left as it was.
#include "fake_file_list.h"
#include "recording_dialogs.h"
#include "test_util.h"

#include "base/OBLFileReplace.h"
#include "base/OBLTextFiles.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprResGlobal.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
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
  TFileWriteFailure failure;
  if (WriteTextFile(text, fileName, kUTF8, false, false, &failure)) return true;
  SetFailureText(error, failure);
  return false;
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

namespace {

constexpr int32_t EN = 0, DE = 1, AR = 13;

// The failure reasons of one language, word for word: <F> the file or
// folder, <E> the system's reason, <W> and <H> a picture's size.
struct TReasonTexts {
  int32_t Language;
  const char *ReadOnly, *FolderClosed, *CannotWrite, *TooLarge, *TooHigh;
};

const TReasonTexts kReasonTexts[] = {
    {EN, "The file is read-only: <F>",
     "Cannot create the new file for <F>: its folder does not allow new files (<E>).", "Cannot write <F>: <E>",
     "The picture would be <W> x <H> pixels, more than a picture can hold.",
     "The picture would be at least <H> pixels high, more than a picture can hold."},
    {DE, "Die Datei ist schreibgeschützt: <F>",
     "Die neue Datei für <F> kann nicht erstellt werden: Ihr Ordner erlaubt keine neuen Dateien (<E>).",
     "<F> kann nicht geschrieben werden: <E>", "Das Bild wäre <W> x <H> Pixel groß, mehr als ein Bild fassen kann.",
     "Das Bild wäre mindestens <H> Pixel hoch, mehr als ein Bild fassen kann."},
    {AR, "الملف للقراءة فقط: <F>", "تعذّر إنشاء الملف الجديد لـ <F>: مجلده لا يسمح بملفات جديدة (<E>).",
     "تعذّرت كتابة <F>: <E>", "ستكون الصورة <W> x <H> بكسل، وهذا أكبر مما يمكن أن تتسع له الصورة.",
     "سيكون ارتفاع الصورة <H> بكسل على الأقل، وهذا أكبر مما يمكن أن تتسع له الصورة."},
};

std::string Filled(std::string text, const std::string &mark, const std::string &value) {
  const size_t at = text.find(mark);
  return at == std::string::npos ? text : text.replace(at, mark.size(), value);
}

const std::string kLeftToRightIsolate = "\xE2\x81\xA6", kPopIsolate = "\xE2\x81\xA9";

// A pattern of the text whose <W> and <H> stand for any number; "<W> x <H>"
// stands between the marks that paint it left to right.
std::regex SizePattern(const std::string &text) {
  std::string pattern;
  for (const char c : text)
    if (std::strchr(".^$|()[]{}*+?\\", c))
      pattern += std::string("\\") + c;
    else
      pattern += c;
  pattern = Filled(pattern, "<W> x <H>", kLeftToRightIsolate + "([0-9]+) x ([0-9]+)" + kPopIsolate);
  return std::regex(Filled(pattern, "<H>", "([0-9]+)"));
}

// The text as a paragraph of the given direction paints it, read from the
// left of the screen to the right, without the direction marks (the
// reordering of the Unicode bidirectional algorithm, as ICU does it).
std::string Painted(const std::string &text, bool rightToLeft) {
  const icu::UnicodeString logical = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  UBiDi *bidi = ubidi_open();
  ubidi_setPara(bidi, logical.getBuffer(), logical.length(), rightToLeft ? 1 : 0, nullptr, &status);
  icu::UnicodeString shown;
  UChar *buffer = shown.getBuffer(logical.length() + 1);
  const int32_t length =
      ubidi_writeReordered(bidi, buffer, logical.length() + 1, UBIDI_REMOVE_BIDI_CONTROLS, &status);
  shown.releaseBuffer(U_SUCCESS(status) ? length : 0);
  ubidi_close(bidi);
  std::string out;
  shown.toUTF8String(out);
  return U_SUCCESS(status) ? out : "(reordering failed)";
}

} // namespace

// Why a save failed is said in the user's language; only the system's own
// reason stays as the system words it.
TEST(WriterReplace, TheReasonsOfAFailedSaveAreInTheUsersLanguage) {
  TFakeFileList list;
  FillList(list);
  const testutil::TNobodyFolder scratch("replace_reasons");
  const std::string dir = scratch.Path() + "/";
  const std::string readOnly = dir + "locked.csv";
  testutil::WriteBytes(readOnly, "keep me");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string closed = dir + "closed/";
  ASSERT_EQ(::mkdir(closed.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(closed.c_str(), testutil::kNobodyUid, testutil::kNobodyGid), 0);
  }
  const std::string big = dir + "big.csv";
  // A list whose rows alone are taller than a JPEG may be, and a picture
  // allowed fewer pixels than it has.
  TFakeFileList tall;
  for (int i = 0; i < 6000; ++i) tall.Add("/home/user/file" + std::to_string(i) + ".txt", i);
  tall.SetColumns({flvColName});
  TListPictureLimits small;
  small.MaxPixels = 1000;
  for (const TReasonTexts &texts : kReasonTexts) {
    SCOPED_TRACE(texts.Language);
    LoadLanguage(texts.Language);
    std::string error;
    EXPECT_FALSE(SaveAsCSV(list, readOnly, kUTF8, false, &error, {}));
    EXPECT_EQ(error, Filled(texts.ReadOnly, "<F>", testutil::InMessage(readOnly)));
    EXPECT_EQ(testutil::ReadBytes(readOnly), "keep me");
    {
      const testutil::TFileAccessAsNobody nobody;
      ASSERT_TRUE(nobody.Active());
      error.clear();
      EXPECT_FALSE(SaveAsXLSX(list, closed + "list.xlsx", &error, {}));
    }
    EXPECT_EQ(error, Filled(Filled(texts.FolderClosed, "<F>", testutil::InMessage(closed + "list.xlsx")), "<E>",
                            std::strerror(EACCES)));
    {
      const testutil::TFileSizeLimit limit(16);
      error.clear();
      EXPECT_FALSE(SaveAsCSV(list, big, kUTF8, false, &error, {}));
    }
    EXPECT_EQ(error, Filled(Filled(texts.CannotWrite, "<F>", testutil::InMessage(big)), "<E>", std::strerror(EFBIG)));
    EXPECT_FALSE(std::filesystem::exists(big));
    error.clear();
    EXPECT_FALSE(SaveAsJPG(tall, dir + "tall.jpg", &error, {}));
    EXPECT_TRUE(std::regex_match(error, SizePattern(texts.TooHigh))) << error;
    error.clear();
    EXPECT_EQ(CreateListImage(list, limImage, small, &error), nullptr);
    EXPECT_TRUE(std::regex_match(error, SizePattern(texts.TooLarge))) << error;
  }
  LoadLanguage(EN);
}

// In Arabic the reason of a save over a read-only file showed
// "home/user/out/ro.csv/" for "/home/user/out/ro.csv", and a picture's size
// "4441 340404 x" where German reads "4434 x 340404": the sentence was
// isolated as a whole, not the path or the size inside it. As painted in the
// sentence's own direction, the path reads from its root on and the two
// numbers stay in order, in every language; a name that would turn text
// round is shown as the list shows it.
TEST(WriterReplace, ReasonsPaintThePathAndTheSizeInTheirOwnOrder) {
  TFakeFileList list;
  FillList(list);
  const std::string dir = testutil::TestFolder("replace_painted");
  const std::string readOnly = dir + "out/ro.csv";
  const std::string reversing = dir + "out/abc\xE2\x80\xAEvsc.exe";
  std::filesystem::create_directories(dir + "out");
  for (const std::string &file : {readOnly, reversing}) {
    testutil::WriteBytes(file, "keep me");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  }
  TListPictureLimits small;
  small.MaxPixels = 1000;
  for (const TReasonTexts &texts : kReasonTexts) {
    SCOPED_TRACE(texts.Language);
    LoadLanguage(texts.Language);
    const bool rightToLeft = texts.Language == AR;
    std::string error;
    EXPECT_FALSE(SaveAsCSV(list, readOnly, kUTF8, false, &error, {}));
    EXPECT_NE(Painted(error, rightToLeft).find(readOnly), std::string::npos) << Painted(error, rightToLeft);
    // The reversal shows as U+FFFD and turns nothing round.
    error.clear();
    EXPECT_FALSE(SaveAsCSV(list, reversing, kUTF8, false, &error, {}));
    EXPECT_NE(Painted(error, rightToLeft).find(dir + "out/abc\xEF\xBF\xBDvsc.exe"), std::string::npos)
        << Painted(error, rightToLeft);
    error.clear();
    EXPECT_EQ(CreateListImage(list, limImage, small, &error), nullptr);
    std::smatch size;
    ASSERT_TRUE(std::regex_match(error, size, SizePattern(texts.TooLarge))) << error;
    const std::string inOrder = size[1].str() + " x " + size[2].str();
    EXPECT_NE(Painted(error, rightToLeft).find(inOrder), std::string::npos) << Painted(error, rightToLeft);
  }
  LoadLanguage(EN);
}
