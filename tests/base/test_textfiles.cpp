/*
 * Tests the text file layer by its code page ids. Each sample is round-tripped through
 * WriteTextFile and ReadTextFileAsUTF8 or ReadTextFileAutoDetect. Where the iconv tool is
 * installed, the results are compared with iconv's. Further tests check byte-level decoding and
 * encoding, the UTF-7 codec, and how writes replace, append to or refuse targets on disk. Every
 * test uses its own scratch folder from TmpDir. The iconv name beside each id is the encoding the
 * test expects behind it: 1 and 1252 both as CP1252, and 65000 and 64999 as UTF-7.
 */
#include "base/OBLTextFiles.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace ombrix;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

// Each test passes its own name, so files of one test never meet another's.
std::string TmpDir(const std::string &name) { return testutil::FreshFolder("tf_" + name); }

// Only the exit status of "iconv --version" counts; all output is discarded.
bool HaveIconv() { return std::system("iconv --version >/dev/null 2>&1") == 0; }

// Paths come from the test's own scratch folder, never from outside input.
bool Iconv(const std::string &from, const std::string &to, const std::string &in, const std::string &out,
           bool dropInvalid = false) {
  // The paths are single-quoted for the shell. The encoding names come from this file's fixed
  // tables. -c makes iconv drop what it cannot convert.
  std::string cmd = "iconv " + std::string(dropInvalid ? "-c " : "") + "-f " + from + " -t " + to + " '" + in +
                    "' > '" + out + "' 2>/dev/null";
  int rc = std::system(cmd.c_str());
  // With -c, iconv can report a nonzero status just for having dropped input, so the status is not
  // taken as failure then.
  return dropInvalid ? true : rc == 0;
}

struct Sample {
  int32_t codePage;
  const char *iconvName; // nullptr: iconv has no twin
  std::string text;
};

// Holds an emoji beyond U+FFFF, so UTF-16 needs a surrogate pair and UTF-32 and UTF-8 need
// four-unit or four-byte forms.
const std::string kUnicodeText = "Grüße 日本語 😀 € A+B-C ~\\ \"q\" tab\there\r\nline 2\n";
// The same text without the emoji. Id 65000 writes "?" for characters beyond U+10000 (see
// WritingEdgeCases), so kUnicodeText would not read back unchanged there.
const std::string kBmpText = "Grüße 日本語 € A+B-C ~\\ \"q\" tab\there\r\nline 2\n";

// Each text uses only characters its code page can hold, so writing and reading back must give it
// unchanged.
const Sample kSamples[] = {
    {0, "ASCII", "Hello, world! ~\\ 123\r\nline 2\ttab\n"},
    {88591, "ISO-8859-1", "Grüße, café, naïve ½ ÿ ©\r\n"},
    {88592, "ISO-8859-2", "Zażółć gęślą jaźń ŘŠŤ ő\r\n"},
    {1, "CP1252", "Grüße € „Zitat“ — œ Ÿ ™\r\n"},
    {1250, "CP1250", "Příliš žluťoučký kůň € ‰ ő\r\n"},
    {1251, "CP1251", "Съешь же ещё этих мягких булок € №\r\n"},
    {1252, "CP1252", "Grüße € „Zitat“ — œ Ÿ ™\r\n"},
    {1253, "CP1253", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία € ΐ\r\n"},
    {1200, "UTF-16LE", kUnicodeText},
    {1201, "UTF-16BE", kUnicodeText},
    {12000, "UTF-32LE", kUnicodeText},
    {12001, "UTF-32BE", kUnicodeText},
    {65001, "UTF-8", kUnicodeText},
    {65002, "UTF-8", kUnicodeText},
    {65000, nullptr, kBmpText},
    {64999, nullptr, kUnicodeText},
};

// The signature bytes that EncodeText puts before iconv's own output when asked to sign, and empty
// for pages without one. 12000 gives FF FE 00 00, which needs the explicit length because of the
// NULs.
std::string Signature(int32_t cp) {
  switch (cp) {
  case 1200: return "\xFF\xFE";
  case 1201: return "\xFE\xFF";
  case 12000: return std::string("\xFF\xFE\0\0", 4);
  case 12001: return std::string("\0\0\xFE\xFF", 4);
  case 65001:
  case 65002: return "\xEF\xBB\xBF";
  default: return "";
  }
}

} // namespace

TEST(TextFiles, RoundTripEveryCodePage) {
  const std::string dir = TmpDir("roundtrip");
  for (const auto &s : kSamples) {
    // Each sample is written twice: once without a signature and once with one.
    for (bool sig : {false, true}) {
      SCOPED_TRACE(std::to_string(s.codePage) + (sig ? " with signature" : ""));
      const std::string path = dir + "/t.txt";
      ASSERT_TRUE(WriteTextFile(s.text, path, s.codePage, sig, false));
      EXPECT_EQ(ReadTextFileAsUTF8(path, s.codePage), s.text);
      // The range 1200..12001 also takes the single-byte ids 1250 to 1253, which are excluded. For
      // example, 1251 gives false, 12000 gives true, and 65002 falls to the second range and gives
      // true.
      const bool unicode = s.codePage >= 1200 && s.codePage <= 12001 ? s.codePage != 1250 && s.codePage != 1251 &&
                                                                           s.codePage != 1252 && s.codePage != 1253
                                                                     : s.codePage >= 65000 && s.codePage <= 65002;
      // Auto-detection can only be checked where something marks the encoding. UTF-16 and UTF-32
      // without a signature look like nothing in particular, so 1200 unsigned is skipped, while
      // 65001 unsigned is checked because the text is valid UTF-8.
      if (unicode && (sig || s.codePage == 65001 || s.codePage == 65002 || s.codePage == 64999)) {
        // Detection finds these by signature or UTF-8 validity.
        EXPECT_EQ(ReadTextFileAutoDetect(path), s.text);
      }
    }
  }
}

TEST(TextFiles, AgreesWithIconv) {
  if (!HaveIconv()) OMBRIX_ORACLE_MISSING("iconv not installed (Debian package libc-bin)");
  const std::string dir = TmpDir("iconv");
  const std::string utf8 = dir + "/utf8.txt", other = dir + "/other.bin", back = dir + "/back.txt";
  for (const auto &s : kSamples) {
    SCOPED_TRACE(s.codePage);
    // The UTF-8 text is the input for iconv in both branches.
    WriteBytes(utf8, s.text);
    if (s.iconvName) {
      // Reading what iconv wrote, and writing what iconv writes (plus our signature).
      ASSERT_TRUE(Iconv("UTF-8", s.iconvName, utf8, other));
      const std::string reference = ReadBytes(other);
      EXPECT_EQ(ReadTextFileAsUTF8(other, s.codePage), s.text);
      // Unsigned output must match iconv byte for byte. Signed output is the same bytes behind
      // Signature.
      EXPECT_EQ(EncodeText(s.text, s.codePage, false), reference);
      EXPECT_EQ(EncodeText(s.text, s.codePage, true), Signature(s.codePage) + reference);
    } else {
      // UTF-7 has several valid spellings: compare decoded texts both ways.
      ASSERT_TRUE(WriteTextFile(s.text, other, s.codePage, false, false));
      ASSERT_TRUE(Iconv("UTF-7", "UTF-8", other, back));
      EXPECT_EQ(ReadBytes(back), s.text);
      ASSERT_TRUE(Iconv("UTF-8", "UTF-7", utf8, other));
      EXPECT_EQ(ReadTextFileAsUTF8(other, s.codePage), s.text);
    }
  }
}

TEST(TextFiles, SingleByteTablesAgreeWithIconv) {
  if (!HaveIconv()) OMBRIX_ORACLE_MISSING("iconv not installed (Debian package libc-bin)");
  const std::string dir = TmpDir("tables");
  const std::string all = dir + "/all.bin", ref = dir + "/ref.txt";
  std::string bytes;
  // The file holds every byte value from 0 to 255 once, so each table is checked whole.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  WriteBytes(all, bytes);
  const std::pair<int32_t, const char *> pages[] = {{1250, "CP1250"},     {1251, "CP1251"}, {1252, "CP1252"},
                                                    {1253, "CP1253"},     {1, "CP1252"},    {88591, "ISO-8859-1"},
                                                    {88592, "ISO-8859-2"}, {0, "ISO-8859-1"}};
  for (const auto &[cp, name] : pages) {
    SCOPED_TRACE(name);
    // iconv -c drops the bytes that the table leaves undefined, as we do.
    Iconv(name, "UTF-8", all, ref, true);
    EXPECT_EQ(ReadTextFileAsUTF8(all, cp), ReadBytes(ref));
  }
}

TEST(TextFiles, ReadingEdgeCases) {
  struct Row {
    const char *name;
    std::string bytes;
    int32_t codePage;
    std::string text;
  };
  // A lone UTF-16 surrogate becomes U+FFFD, while a UTF-32 surrogate or a value above U+10FFFF
  // becomes "?". A tail shorter than one unit is dropped, as the odd-byte and trailing-byte rows
  // show. A UTF-8 signature is stripped only for 65001 and reads as three Latin characters
  // otherwise. Id 54936 passes bytes through unchanged.
  const Row rows[] = {
      {"UTF-8 BOM as UTF-8", "\xEF\xBB\xBFok", 65001, "ok"},
      {"UTF-8 BOM as ASCII", "\xEF\xBB\xBFok", 0, "ï»¿ok"},
      {"UTF-8 BOM as 1252", "\xEF\xBB\xBFok", 1252, "ï»¿ok"},
      {"UTF-16 LE signature only", "\xFF\xFE", 1200, ""},
      {"UTF-16 LE odd byte", std::string("\xFF\xFE" "A\0B", 5), 1200, "A"},
      {"UTF-16 LE pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), 1200, "😀"},
      {"UTF-16 LE lone surrogate", std::string("\xFF\xFE\x3D\xD8" "A\0", 6), 1200, "\xEF\xBF\xBD" "A"},
      {"UTF-16 BE", std::string("\xFE\xFF\0A", 4), 1201, "A"},
      {"UTF-32 LE", std::string("\xFF\xFE\0\0" "A\0\0\0", 8), 12000, "A"},
      {"UTF-32 LE surrogate", std::string("\xFF\xFE\0\0\0\xD8\0\0", 8), 12000, "?"},
      {"UTF-32 LE too large", std::string("\xFF\xFE\0\0\0\0\x11\0", 8), 12000, "?"},
      {"UTF-32 LE trailing bytes", std::string("\xFF\xFE\0\0" "A\0\0\0B\0", 10), 12000, "A"},
      {"UTF-32 LE three bytes", std::string("\xFF\xFE\0", 3), 12000, ""},
      {"UTF-32 BE", std::string("\0\0\xFE\xFF\0\x01\xF6\x00", 8), 12001, "😀"},
      {"UTF-7 signature", "+/v8-abc", 65000, "abc"},
      {"UTF-7 signature kept", UTF16ToUTF7(u"\uFEFF\u00E9"), 65000, "\xEF\xBB\xBF" "é"},
      {"UTF-7 pair joined", "+2D3eAA-", 64999, "😀"},
      {"Latin-1", "caf\xE9", 88591, "café"},
      {"ASCII reads as Latin-1", "\xFF", 0, "ÿ"},
      {"Windows ANSI", "\x80", 1, "€"},
      {"1252 undefined dropped", "a\x81" "b", 1252, "ab"},
      {"1253 undefined dropped", "a\xAA\xD2\xFF" "b", 1253, "ab"},
      {"Latin-2", "\xB1", 88592, "ą"},
      {"unknown id raw", "\xFF\xFE" "ab", 54936, "\xFF\xFE" "ab"},
  };
  // One path serves every row and is overwritten each time.
  const std::string path = TmpDir("read") + "/r.bin";
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    WriteBytes(path, r.bytes);
    EXPECT_EQ(ReadTextFileAsUTF8(path, r.codePage), r.text);
    // Fed in pieces of one byte, the decoder gives the same text.
    TTextDecoder decoder(r.codePage);
    std::string pieces;
    for (char c : r.bytes) {
      auto b = static_cast<uint8_t>(c);
      decoder.Feed(&b, 1, pieces);
    }
    decoder.Finish(pieces);
    EXPECT_EQ(pieces, r.text);
  }
}

TEST(TextFiles, WritingEdgeCases) {
  struct Row {
    const char *name;
    std::string text;
    int32_t codePage;
    bool sig;
    std::string bytes;
  };
  // Some rows show how unmappable text is handled. Id 0 writes no signature even with sig on and
  // gives one "?" per byte above 0x7F, so ü and ß, two bytes each, become four. Id 1252 drops what
  // it lacks, while 1 and 88591 write "?". Id 64999 writes no signature though sig is true.
  const Row rows[] = {
      {"UTF-16 LE", "A", 1200, true, "\xFF\xFE" "A\0"s},
      {"UTF-32 BE", "A", 12001, true, "\0\0\xFE\xFF\0\0\0A"s},
      {"UTF-8 BOM without signature", "A", 65002, false, "A"},
      {"UTF-8 with signature", "A", 65001, true, "\xEF\xBB\xBF" "A"},
      {"ASCII", "Grüße", 0, true, "Gr????e"},
      {"1252 drops what it lacks", "a日b", 1252, false, "ab"},
      {"1252 has no C1 controls", "a\xC2\x81" "b", 1252, false, "ab"},
      {"1253 lacks the ordinal", "aªb", 1253, false, "ab"},
      {"ANSI substitutes", "a日b", 1, false, "a?b"},
      {"Latin-1 substitutes", "a€b", 88591, false, "a?b"},
      {"Latin-2", "ą", 88592, false, "\xB1"},
      {"UTF-7 ANSI never signs", "a", 64999, true, "a"},
      {"UTF-7 replaces beyond U+10000", "a😀b", 65000, false, "a?b"},
      {"UTF-7 keeps U+10000", "\xF0\x90\x80\x80", 65000, false, "+2ADcAA"},
      {"unknown id raw", "é", 54936, true, "é"},
  };
  const std::string path = TmpDir("write") + "/w.bin";
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(WriteTextFile(r.text, path, r.codePage, r.sig, false));
    EXPECT_EQ(ReadBytes(path), r.bytes);
  }
  // UTF-7 with signature starts with the encoded U+FEFF.
  for (const std::string text : {"", "a", "+", "Z", "é", "-x"}) {
    const std::string bytes = EncodeText(text, 65000, true);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 3), "+/v");
    EXPECT_NE(std::string("89+/").find(bytes[3]), std::string::npos) << bytes;
    EXPECT_NE(EncodeText(text, 64999, true).substr(0, 3), "+/v");
  }
}

TEST(TextFiles, UTF7Codec) {
  struct Row {
    std::u16string units;
    std::string utf7;
  };
  // These rows must survive both directions. A sequence ends without "-" when followed by a blank,
  // another direct character or the text's end, and needs it before a literal "-".
  const Row encode[] = {
      {u"A+B", "A+-B"},
      {u"£1", "+AKM-1"},
      {u"aé", "a+AOk"},           // ends inside the sequence: no "-"
      {u"é x", "+AOk x"},         // a blank needs no "-"
      {u"é-", "+AOk--"},          // "-" after a sequence needs one
      {u"Hi Mom -☺-!", "Hi Mom -+Jjo--!"}, // RFC 2152 example
      {u"A≢Α.", "A+ImIDkQ."},     // RFC 2152 example
      {u"日本語", "+ZeVnLIqe"},   // RFC 2152 example without its closing "-"
      {u"~\\", "+AH4AXA"},
      {u"é+", "+AOkAKw"},         // a plus inside a sequence is shifted
      {u"", ""},
  };
  for (const auto &r : encode) {
    EXPECT_EQ(UTF16ToUTF7(r.units), r.utf7);
    EXPECT_EQ(UTF7ToUTF16(r.utf7), r.units) << r.utf7;
  }
  // These rows are checked in the decode direction only, since several spellings decode to one
  // text. "+x" gives nothing, "+!" gives "!", and the byte FF is taken as U+00FF.
  const Row decode[] = {
      {u"+", "+-"}, {u"£1", "+AKM-1"}, {u"£", "+AKM"}, {u"a+b", "a+-b"}, {u"\u00ff", "\xFF"}, {u"", "+x"}, {u"!", "+!"}, {u"a+", "+AGE-+-"},
  };
  for (const auto &r : decode) EXPECT_EQ(UTF7ToUTF16(r.utf7), r.units) << r.utf7;
}

TEST(TextFiles, UTF16Helpers) {
  EXPECT_EQ(CodePointToUTF16(0x41), u"A");
  EXPECT_EQ(CodePointToUTF16(0xFFFF), u"\uFFFF");
  EXPECT_EQ(CodePointToUTF16(0x1F600), u"😀");
  EXPECT_EQ(CodePointToUTF16(0x10FFFF), u"\U0010FFFF");
  // Values above U+10FFFF and surrogate code points cannot be encoded and come back as "?".
  EXPECT_EQ(CodePointToUTF16(0x110000), u"?");
  EXPECT_EQ(CodePointToUTF16(0xD800), u"?");
  EXPECT_EQ(CodePointToUTF16(0xDFFF), u"?");
  std::u16string units = u"\x0102\xFEFF";
  // Swaps the two bytes within each unit in place, so 0x0102 becomes 0x0201.
  SwapUTF16ByteOrder(units);
  EXPECT_EQ(units, u"\x0201\xFFFE");
}

TEST(TextFiles, WritingKeepsOldContentOnFailure) {
  const std::string dir = TmpDir("safe");
  // A new file in a missing folder chain.
  const std::string deep = dir + "/a/b/c.txt";
  // The missing folders a and a/b are created on the way.
  ASSERT_TRUE(WriteTextFile("x", deep, 65001, false, false));
  EXPECT_EQ(ReadBytes(deep), "x");
  // Replacing keeps the file's permissions and leaves no temporary behind.
  const std::string file = dir + "/f.txt";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(WriteTextFile("new", file, 65001, false, false));
  EXPECT_EQ(ReadBytes(file), "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // a/ and f.txt
  // Appending, signature included, goes after the old content.
  ASSERT_TRUE(WriteTextFile("+1", file, 65001, true, true));
  // With append, the UTF-8 signature goes at the write position, after the old bytes, and not at
  // the start of the file.
  EXPECT_EQ(ReadBytes(file), "new\xEF\xBB\xBF+1");
  // Writing through a symbolic link changes the file it points to.
  const std::string link = dir + "/link.txt";
  fs::create_symlink(file, link);
  // The link stays a link, and the file it names receives the text.
  ASSERT_TRUE(WriteTextFile("via link", link, 65001, false, false));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(file), "via link");
  // Targets that are no regular files are refused without blocking.
  EXPECT_FALSE(WriteTextFile("x", dir + "/a", 65001, false, false));
  EXPECT_TRUE(fs::is_directory(dir + "/a"));
  const std::string fifo = dir + "/fifo";
  // Opening a FIFO for writing with no reader would block. Both the replace and the append path
  // must refuse it instead of hanging.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(WriteTextFile("x", fifo, 65001, false, false));
  EXPECT_FALSE(WriteTextFile("x", fifo, 65001, false, true));
  EXPECT_FALSE(WriteTextFile("x", file + "/below-a-file.txt", 65001, false, false));
  EXPECT_FALSE(WriteTextFile("x", "", 65001, false, false));
  // A folder where no temporary file can be made: false, and the target is unchanged.
  if (fs::is_regular_file("/proc/version")) {
    const std::string before = ReadBytes("/proc/version");
    EXPECT_FALSE(WriteTextFile("x", "/proc/version", 65001, false, false));
    EXPECT_EQ(ReadBytes("/proc/version"), before);
  }
}

// Replacing a file keeps what describes it: owner, mode and extended
// attributes; a hard link keeps the old content (the link is split).
TEST(TextFiles, ReplacingKeepsOwnerModeAndAttributes) {
  const std::string dir = TmpDir("keeps");
  const std::string file = dir + "/f.txt";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0604);
  // Only root can hand the file to uid 65534. User attributes are checked only if the file system
  // accepts setxattr.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  }
  const bool xattrs = ::setxattr(file.c_str(), "user.ombrix.test", "v1", 2, 0) == 0;
  fs::create_hard_link(file, dir + "/hard.txt");
  ASSERT_TRUE(WriteTextFile("new", file, 65001, false, false));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask 07777 includes the setuid, setgid and sticky bits, so replacing must not add any of
  // them either.
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
  if (xattrs) {
    char value[8] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.ombrix.test", value, sizeof value), 2);
    EXPECT_STREQ(value, "v1");
  }
  // The hard link still shows "old", so the new content went into a new file put in the old name's
  // place, not into the shared inode.
  EXPECT_EQ(ReadBytes(dir + "/hard.txt"), "old");
}

// A file the user made read-only is not replaced, though its folder is
// writable. Root may write anything, so the check runs as another user.
TEST(TextFiles, ReadOnlyFileIsNotReplaced) {
  const testutil::TNobodyFolder scratch("readonly");
  const std::string dir = scratch.Path();
  const std::string file = dir + "/ro.txt";
  WriteBytes(file, "keep me");
  ::chmod(file.c_str(), 0444);
  // The file is nobody's own, in nobody's folder.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), testutil::kNobodyUid, testutil::kNobodyGid), 0);
  }
  const int code = testutil::RunAsNobody(scratch, [&] {
    // other.txt proves the folder is writable for this user, so the refusal comes from the file's
    // own read-only mode.
    const bool refused = !WriteTextFile("lost?", file, 65001, false, false);
    const bool otherStillWritten = WriteTextFile("fine", dir + "/other.txt", 65001, false, false);
    return refused && otherStillWritten ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(file), "keep me");
  EXPECT_EQ(ReadBytes(dir + "/other.txt"), "fine");
}

TEST(TextFiles, WritingIntoLockedFolderFails) {
  // Root ignores folder permissions, so the refusal could not be observed.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: folder permissions do not hold";
  const std::string dir = TmpDir("locked");
  const std::string locked = dir + "/locked";
  fs::create_directories(locked);
  WriteBytes(locked + "/keep.txt", "precious");
  ::chmod(locked.c_str(), 0555);
  EXPECT_FALSE(WriteTextFile("lost?", locked + "/keep.txt", 65001, false, false));
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(ReadBytes(locked + "/keep.txt"), "precious");
}

TEST(TextFiles, ReadingRefusesWhatIsNoFileOrTooLarge) {
  const std::string dir = TmpDir("refuse");
  // A missing path, a folder and a FIFO all read as empty text and count as not binary.
  EXPECT_EQ(ReadTextFileAsUTF8(dir + "/missing", 65001), "");
  EXPECT_EQ(ReadTextFileAutoDetect(dir + "/missing"), "");
  EXPECT_FALSE(FileHasBinaryChars(dir + "/missing"));
  EXPECT_EQ(ReadTextFileAsUTF8(dir, 65001), "");
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadTextFileAsUTF8(fifo, 65001), "");
  EXPECT_EQ(ReadTextFileAutoDetect(fifo), "");
  EXPECT_FALSE(FileHasBinaryChars(fifo));
  // A sparse file past the whole-read cap reads as empty instead of filling memory.
  const std::string huge = dir + "/huge.txt";
  WriteBytes(huge, "abc");
  // resize_file extends the file with zero bytes without writing them, so the file is one byte
  // over the cap while taking little disk space.
  fs::resize_file(huge, kMaxWholeFileRead + 1);
  EXPECT_EQ(ReadTextFileAsUTF8(huge, 65001), "");
  EXPECT_EQ(ReadTextFileAutoDetect(huge), "");
}

TEST(TextFiles, BinaryTest) {
  const std::string dir = TmpDir("binary");
  struct Row {
    const char *name;
    std::string bytes;
    bool binary;
  };
  // Tab, CR, LF, VT, FF, 0x15 and 0x1A count as text, but NUL and ESC do not. With a UTF-16
  // signature the test goes by units, so the zero high bytes of "A" and "\n" are no NULs while a
  // zero unit is. An empty file is not binary.
  const Row rows[] = {
      {"plain text", "a\tb\r\nc\x0B\x0C\x15\x1A", false},
      {"NUL in UTF-8", std::string("a\0b", 3), true},
      {"escape", "a\x1B[0m", true},
      {"UTF-16 LE text", std::string("\xFF\xFE" "A\0\n\0", 6), false},
      {"UTF-16 LE with NUL", std::string("\xFF\xFE" "A\0\0\0", 6), true},
      {"empty", "", false},
  };
  for (const auto &r : rows) {
    WriteBytes(dir + "/b.bin", r.bytes);
    EXPECT_EQ(FileHasBinaryChars(dir + "/b.bin"), r.binary) << r.name;
  }
}
