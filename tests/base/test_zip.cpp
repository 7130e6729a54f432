// Zip entry extraction (with its size cap) and zip packing, checked against
// libzip's own view of the archive, the raw central directory, and the
// archive tools unzip, zipinfo, python3's zipfile and file.
#include "base/OBLZIPObjects.h"
#include "sparse_archive.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

const std::string kDocs = std::string(OMBRIX_FIXTURES_DIR) + "/documents/";

// A fresh folder per test: ctest runs the tests of this program in parallel.
using testutil::HaveTool;
using testutil::ReadBytes;
using testutil::RunCommand;
using testutil::WriteFile;

std::string TestFolder() { return testutil::TestFolder("zip_"); }

std::string Repeat(size_t n) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + i % 26);
  return s;
}

struct TEntryView {
  std::string name;
  uint16_t method;
  uint16_t flags;
};

// Entries as the central directory lists them, read without libzip.
std::vector<TEntryView> CentralDirectory(const std::string &bytes) {
  std::vector<TEntryView> out;
  auto u16 = [&](size_t p) { return uint16_t(uint8_t(bytes[p]) | uint8_t(bytes[p + 1]) << 8); };
  for (size_t p = bytes.find("PK\x01\x02"); p != std::string::npos && p + 46 <= bytes.size();
       p = bytes.find("PK\x01\x02", p + 4)) {
    uint16_t nameLength = u16(p + 28);
    if (p + 46 + nameLength > bytes.size()) break;
    out.push_back({bytes.substr(p + 46, nameLength), u16(p + 10), u16(p + 8)});
  }
  return out;
}

// An ODS-like work folder: mimetype first, the rest below it.
struct TPackage {
  std::string folder, target;
  TStrArray files;
};

TPackage MakePackage(const std::string &dir) {
  TPackage p;
  p.folder = dir + "work.temp/";
  p.target = dir + "out.ods";
  WriteFile(p.folder + "mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  WriteFile(p.folder + "content.xml", "<office:document-content>" + Repeat(3000) + "</office:document-content>");
  WriteFile(p.folder + "META-INF/manifest.xml", "<manifest:manifest/>");
  WriteFile(p.folder + "Grüße/Ärger ß.xml", "<a>ü</a>");
  WriteFile(p.folder + "empty.txt", "");
  p.files = {p.folder + "mimetype", p.folder + "content.xml", p.folder + "META-INF/manifest.xml",
             p.folder + "Grüße/Ärger ß.xml", p.folder + "empty.txt"};
  return p;
}

} // namespace

TEST(ZipFileExtractor, ReadsEntriesOfAPackageWrittenByLibreOffice) {
  TZipFileExtractor zip(kDocs + "lo-known.odt");
  EXPECT_TRUE(zip.IsZipArchive());
  EXPECT_EQ(zip.ExtractToString("mimetype"), "application/vnd.oasis.opendocument.text");
  std::string meta = zip.ExtractToString("meta.xml");
  EXPECT_NE(meta.find("<dc:title>Grüße aus Köln</dc:title>"), std::string::npos);
  EXPECT_EQ(zip.ExtractToString("no/such/entry.xml"), "");
  EXPECT_EQ(zip.ExtractToString("MIMETYPE"), ""); // names compare exactly
  EXPECT_EQ(zip.ExtractToString(""), "");
}

TEST(ZipFileExtractor, ArchivesThatCannotBeReadGiveEmptyTexts) {
  std::string dir = TestFolder();
  WriteFile(dir + "text.docx", "This is not a zip archive at all, just text.");
  WriteFile(dir + "short.zip", "PK\x03\x04");
  std::string truncated = ReadBytes(kDocs + "lo-known.odt");
  WriteFile(dir + "truncated.odt", truncated.substr(0, truncated.size() / 2));
  ASSERT_EQ(mkfifo((dir + "pipe.odt").c_str(), 0600), 0);
  for (std::string name : {"text.docx", "short.zip", "truncated.odt", "pipe.odt", "missing.odt", ""}) {
    TZipFileExtractor zip(dir + name);
    EXPECT_EQ(zip.ExtractToString("meta.xml"), "") << name;
    EXPECT_FALSE(zip.IsZipArchive()) << name;
  }
}

TEST(ZipFileExtractor, PerEntryCapStopsZipBombs) {
  struct Row {
    const char *file, *entry;
    uint64_t cap;
    bool readable;
  } rows[] = {
      // 40 MiB of blanks deflated to 40 KB, declared honestly.
      {"bomb.docx", "docProps/core.xml", 16u << 20, false},
      {"bomb.docx", "docProps/core.xml", kMaxZipEntryBytes, true},
      // Both headers claim 100 bytes; only counting the inflated bytes stops it.
      {"bomb-lying.odt", "meta.xml", 16u << 20, false},
      // libzip checks the CRC, not the claimed size: under a cap above the
      // real size the data reads whole.
      {"bomb-lying.odt", "meta.xml", kMaxZipEntryBytes, true},
  };
  for (const Row &r : rows) {
    TZipFileExtractor zip(kDocs + r.file, r.cap);
    std::string data = zip.ExtractToString(r.entry);
    if (r.readable) {
      EXPECT_EQ(data.size(), (40u << 20) + 7) << r.file;
      EXPECT_FALSE(zip.LastEntryTooLarge());
    } else {
      EXPECT_EQ(data.size(), 0u) << r.file << " cap " << r.cap;
      EXPECT_TRUE(zip.LastEntryTooLarge()) << r.file;
    }
    // A small entry of the same archive still reads after a refused one.
    if (std::string(r.file) == "bomb.docx") {
      EXPECT_EQ(zip.ExtractToString("[Content_Types].xml"), "<Types/>");
    }
  }
  TZipFileExtractor zip(kDocs + "bomb.docx", 1000);
  EXPECT_EQ(zip.ExtractToString("docProps/core.xml"), "");
  EXPECT_TRUE(zip.LastEntryTooLarge());
}

// libzip sizes its entry table by what the end records declare before it
// reads one entry (2 GiB of declared directory in a 4 KB file took 1.4 GB;
// it reads every end record in the last 64 KiB, each sized anew). Each row
// is a sparse file of that size with only its end records written.
TEST(ZipEndRecords, DeclarationsNoDocumentNeedsAreRefusedBeforeLibzipSeesThem) {
  using sparsezip::EndRecord;
  using sparsezip::Zip64End;
  const std::string dir = TestFolder();
  constexpr uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
  constexpr uint64_t maxBytes = kMaxZipDirectoryBytes, maxEntries = kMaxZipEntries;
  // One ZIP64 record and its locator take 98 bytes at the end.
  const uint64_t zip64At = MiB - 98;
  std::string otherDisk = EndRecord(65535, 1000, 0);
  otherDisk[4] = 1;
  const std::string stray = EndRecord(1, 46, 0x7FFFFFF0);
  const struct Row {
    const char *what;
    uint64_t fileSize;
    std::string tail;
    bool sound;
  } rows[] = {
      {"2 GiB declared in a 4 KB file", 2 * GiB + 4 * KiB, Zip64End(2 * GiB + 4 * KiB, 2 * GiB / 46, 2 * GiB, 0),
       false},
      {"8 GiB declared", 8 * GiB, Zip64End(8 * GiB, 8 * GiB / 46, 8 * GiB, 0), false},
      {"at both bounds", maxBytes + 4 * KiB, Zip64End(maxBytes + 4 * KiB, maxEntries, maxBytes, 0), true},
      {"one entry more", maxBytes + 4 * KiB, Zip64End(maxBytes + 4 * KiB, maxEntries + 1, maxBytes, 0), false},
      {"one directory byte more", maxBytes + 8 * KiB, Zip64End(maxBytes + 8 * KiB, 10, maxBytes + 1, 0), false},
      {"entries that fit in the directory", MiB, Zip64End(MiB, 1000, 46000, 0), true},
      {"one entry more than fits", MiB, Zip64End(MiB, 1000, 45999, 0), false},
      {"a directory larger than the file", 512 * KiB, Zip64End(512 * KiB, 10, MiB, 0), false},
      {"a directory up to the ZIP64 record", MiB, Zip64End(MiB, 10, zip64At - 100, 100), true},
      {"a directory one byte into it", MiB, Zip64End(MiB, 10, zip64At - 99, 100), false},
      {"an offset beyond the file", MiB, Zip64End(MiB, 0, 0, 2 * GiB), false},
      // The counts of all end records libzip reads add up.
      {"25 records of 40,000 entries", 64 * MiB, Zip64End(64 * MiB, 40000, 40000 * 46, 0, 25), true},
      {"26 records of 40,000 entries", 64 * MiB, Zip64End(64 * MiB, 40000, 40000 * 46, 0, 26), false},
      {"one record of 40 MiB", 128 * MiB, Zip64End(128 * MiB, 10, 40 * MiB, 0), true},
      {"two records of 40 MiB", 128 * MiB, Zip64End(128 * MiB, 10, 40 * MiB, 0, 2), false},
      // Classic records: at most 65,535 entries, but the same rules.
      {"classic, sound", 4 * KiB, EndRecord(2, 92, 4 * KiB - 22 - 92), true},
      {"classic, more entries than fit", 4 * KiB, EndRecord(65535, 1000, 0), false},
      {"classic, a directory beyond the file", 4 * KiB, EndRecord(10, 0xFFFFFFFF, 0), false},
      {"classic, over the bound", 128 * MiB, EndRecord(10, uint32_t(maxBytes + 1), 0), false},
      // Records libzip passes over before it sizes anything.
      {"classic, of another disk", 4 * KiB, otherDisk, true},
      // A record whose directory does not fit before it (as a stray one in a
      // comment) beside one that libzip uses: the other one decides.
      {"a stray record after a sound one", 4 * KiB, EndRecord(2, 92, 4 * KiB - 44 - 92) + stray, true},
      {"a stray record before a sound one", 4 * KiB, stray + EndRecord(2, 92, 4 * KiB - 22 - 92), true},
      {"a stray record beside one over the bound", 128 * MiB, EndRecord(10, uint32_t(maxBytes + 1), 0) + stray,
       false},
      {"a stray ZIP64 record beside a sound one", MiB, Zip64End(MiB - 22, 10, 2 * MiB, 0) + EndRecord(0, 0, 0), true},
      // libzip bounds a ZIP64 record's directory by the record's offset
      // counted from the start of the 64 KiB it searched: in an archive
      // larger than those, a directory that runs into its record is within
      // that bound, and libzip uses the record instead of passing over it.
      {"a ZIP64 directory one byte into its record, beside a sound record", MiB,
       Zip64End(MiB - 22, 10, zip64At - 22 - 99, 100) + EndRecord(0, 0, 0), false},
      {"two stray records", 4 * KiB, stray + stray, false},
      {"a locator that points to no ZIP64 record", 2 * GiB,
       "PK\x06\x07" + sparsezip::LittleEndian(0, 4) + sparsezip::LittleEndian(4096, 8) +
           sparsezip::LittleEndian(1, 4) + EndRecord(65535, 0xFFFFFFFF, 0xFFFFFFFF),
       true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = dir + "end.docx";
    ASSERT_TRUE(sparsezip::WriteSparse(path, r.fileSize, r.tail));
    EXPECT_EQ(ZipEndRecordsAreSound(path), r.sound);
    if (r.sound) continue;
    TZipFileExtractor zip(path);
    EXPECT_NO_THROW(EXPECT_FALSE(zip.IsZipArchive()));
    EXPECT_NO_THROW(EXPECT_EQ(zip.ExtractToString("docProps/core.xml"), ""));
  }
}

namespace {

// An archive of one stored entry that ends with ZIP64 end records, as a
// writer makes it that cannot know the sizes in advance.
std::string Zip64Archive(const std::string &name, const std::string &content) {
  using sparsezip::LittleEndian;
  const std::string crc =
      LittleEndian(crc32(0, reinterpret_cast<const Bytef *>(content.data()), uInt(content.size())), 4);
  const std::string sizes = LittleEndian(content.size(), 4) + LittleEndian(content.size(), 4);
  const std::string local = "PK\x03\x04" + LittleEndian(20, 2) + LittleEndian(0, 2) + LittleEndian(0, 2) +
                            LittleEndian(0, 4) + crc + sizes + LittleEndian(name.size(), 2) + LittleEndian(0, 2) +
                            name + content;
  const std::string central = "PK\x01\x02" + LittleEndian(45, 2) + LittleEndian(20, 2) + LittleEndian(0, 2) +
                              LittleEndian(0, 2) + LittleEndian(0, 4) + crc + sizes + LittleEndian(name.size(), 2) +
                              LittleEndian(0, 6) + LittleEndian(0, 2) + LittleEndian(0, 4) + LittleEndian(0, 4) +
                              name;
  const std::string archive = local + central;
  return archive + sparsezip::Zip64End(archive.size() + 98, 1, central.size(), local.size());
}

} // namespace

// Archives that real writers make pass the check and read as before.
TEST(ZipEndRecords, RealArchivesAndAZip64EndAreRead) {
  const std::string dir = TestFolder();
  WriteFile(dir + "zip64.odt", Zip64Archive("meta.xml", "<meta>ZIP64 end</meta>"));
  EXPECT_TRUE(ZipEndRecordsAreSound(dir + "zip64.odt"));
  TZipFileExtractor zip64(dir + "zip64.odt");
  EXPECT_EQ(zip64.ExtractToString("meta.xml"), "<meta>ZIP64 end</meta>");
  // Every fixture that libzip opens by itself.
  int archives = 0;
  for (const auto &entry : fs::recursive_directory_iterator(OMBRIX_FIXTURES_DIR)) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file()) continue;
    zip_t *plain = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!plain) continue;
    zip_discard(plain);
    SCOPED_TRACE(path);
    ++archives;
    EXPECT_TRUE(ZipEndRecordsAreSound(path));
    TZipFileExtractor zip(path);
    EXPECT_TRUE(zip.IsZipArchive());
  }
  EXPECT_GE(archives, 10);
}

// A stray end record that libzip passes over, since its directory does not
// fit before it, leaves a real package readable: in the archive's comment
// (libzip reads it; zipinfo and python3 take the last record there and
// refuse it) or in the data of a stored entry (all of them read it).
TEST(ZipEndRecords, AStrayRecordLeavesARealPackageReadable) {
  const std::string dir = TestFolder();
  const std::string stray = sparsezip::EndRecord(1, 46, 0x7FFFFFF0);
  const std::string core = "<cp:coreProperties><dc:title>Stray</dc:title></cp:coreProperties>";
  WriteFile(dir + "parts/aaa.bin", "embedded " + stray + " archive end");
  WriteFile(dir + "parts/docProps/core.xml", core);
  TZipperFilelist z({dir + "parts/aaa.bin", dir + "parts/docProps/core.xml"}, dir + "stored.docx");
  z.SetFirstEntryStored(true);
  ASSERT_TRUE(z.Zip()) << z.LastError();
  const std::string stored = ReadBytes(dir + "stored.docx");
  ASSERT_NE(stored.find(stray), std::string::npos);
  WriteFile(dir + "comment.docx", sparsezip::WithComment(stored, "Written by a tool " + stray + " that says so"));
  for (const char *name : {"stored.docx", "comment.docx"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + name;
    zip_t *plain = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(zip_get_num_entries(plain, 0), 2);
    zip_discard(plain);
    EXPECT_TRUE(ZipEndRecordsAreSound(path));
    TZipFileExtractor zip(path);
    EXPECT_EQ(zip.ExtractToString("docProps/core.xml"), core);
  }
  const std::string q = testutil::ShellQuote(dir + "stored.docx");
  bool ranOne = false;
  if (HaveTool("zipinfo")) {
    ranOne = true;
    EXPECT_EQ(RunCommand("zipinfo -1 " + q + " 2>&1"), "aaa.bin\ndocProps/core.xml\n");
  }
  if (HaveTool(testutil::kPython)) {
    ranOne = true;
    const std::string script = "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "print(z.namelist(), z.read(\"docProps/core.xml\").decode())\n";
    EXPECT_EQ(RunCommand(testutil::kPython + " -c " + testutil::ShellQuote(script) + " " + q + " 2>&1"),
              "['aaa.bin', 'docProps/core.xml'] " + core + "\n");
  }
  if (!ranOne) OMBRIX_ORACLE_MISSING("neither zipinfo nor python3 is installed");
}

TEST(ZipperFilelist, EntryNamesAreRelativeSafeUTF8) {
  TZipperFilelist z({"/work/x.temp/xl/workbook.xml"}, "/work/x.zip");
  EXPECT_EQ(z.BaseFolder(), "/work/x.temp/xl/");
  z.SetBaseFolder("/work/x.temp");
  EXPECT_EQ(z.BaseFolder(), "/work/x.temp/");
  struct Row {
    const char *path, *name;
  } rows[] = {
      {"/work/x.temp/xl/workbook.xml", "xl/workbook.xml"},
      {"/work/x.temp/[Content_Types].xml", "[Content_Types].xml"},
      {"/work/x.temp/Grüße/ß.xml", "Grüße/ß.xml"},
      {"/work/x.temp/a\\b.xml", "a\\b.xml"},
      // A file outside the base folder would keep its absolute path.
      {"/elsewhere/a.xml", ""},
      // The base folder in the middle of a path is not cut out.
      {"/y/work/x.temp/a.xml", ""},
      {"/work/x.temp/../x.temp/a.xml", ""},
      {"/work/x.temp/xl/../../a.xml", ""},
      {"/work/x.temp/..", ""},
      {"/work/x.temp/..\\evil.xml", ""},
      {"/work/x.temp/a..b/c..", "a..b/c.."},
      {"/work/x.temp/\xff\xfe.xml", ""}, // not UTF-8
  };
  for (const Row &r : rows) EXPECT_EQ(z.EntryNameFor(r.path), r.name) << r.path;
}

TEST(ZipperFilelist, PacksInOrderWithStoredFirstEntryAndUTF8Names) {
  std::string dir = TestFolder();
  TPackage p = MakePackage(dir);
  TStrArray files = p.files;
  files.insert(files.begin() + 2, p.folder + "missing.xml"); // passed over
  files.push_back(p.folder + "META-INF");                    // a folder: passed over
  TZipperFilelist z(files, p.target);
  EXPECT_EQ(z.BaseFolder(), p.folder);
  z.SetFirstEntryStored(true);
  ASSERT_TRUE(z.Zip()) << z.LastError();
  EXPECT_EQ(z.LastError(), "");

  std::vector<TEntryView> entries = CentralDirectory(ReadBytes(p.target));
  const char *names[] = {"mimetype", "content.xml", "META-INF/manifest.xml", "Grüße/Ärger ß.xml", "empty.txt"};
  ASSERT_EQ(entries.size(), std::size(names));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].method, i == 0 ? 0 : 8) << names[i] << ": only mimetype is stored";
    EXPECT_EQ(bool(entries[i].flags & 0x0800), i == 3) << names[i] << ": UTF-8 flag on the non-ASCII name";
  }
  // The archive starts with the stored mimetype, as ODF readers expect.
  std::string head = ReadBytes(p.target).substr(0, 38 + 46);
  EXPECT_EQ(head.substr(30, 8), "mimetype");
  EXPECT_EQ(head.substr(38), "application/vnd.oasis.opendocument.spreadsheet");

  TZipFileExtractor back(p.target);
  EXPECT_EQ(back.ExtractToString("content.xml"), ReadBytes(p.folder + "content.xml"));
  EXPECT_EQ(back.ExtractToString("Grüße/Ärger ß.xml"), "<a>ü</a>");
  EXPECT_EQ(back.ExtractToString("empty.txt"), "");
}

TEST(ZipperFilelist, WithoutStoredFirstEntryEverythingIsDeflated) {
  std::string dir = TestFolder();
  TPackage p = MakePackage(dir);
  TZipperFilelist z(p.files, p.target);
  ASSERT_TRUE(z.Zip()) << z.LastError();
  for (const TEntryView &e : CentralDirectory(ReadBytes(p.target))) EXPECT_EQ(e.method, 8) << e.name;
}

TEST(ZipperFilelist, FailuresAreReportedAndLeaveNothingBehind) {
  std::string dir = TestFolder();
  TPackage p = MakePackage(dir);

  // An existing target stays as it was.
  WriteFile(p.target, "old content");
  TZipperFilelist existing(p.files, p.target);
  EXPECT_FALSE(existing.Zip());
  EXPECT_NE(existing.LastError(), "");
  EXPECT_EQ(ReadBytes(p.target), "old content");
  fs::remove(p.target);

  struct Row {
    const char *what;
    TStrArray files;
    std::string target;
  } rows[] = {
      {"file outside the base folder", {p.folder + "mimetype", dir + "outside.txt"}, p.target},
      {"nothing to pack", {p.folder + "missing1", p.folder + "missing2"}, p.target},
      {"empty list", {}, p.target},
      {"target folder missing", p.files, dir + "no/such/folder/out.ods"},
  };
  WriteFile(dir + "outside.txt", "x");
  for (const Row &r : rows) {
    TZipperFilelist z(r.files, r.target);
    z.SetBaseFolder(p.folder);
    EXPECT_FALSE(z.Zip()) << r.what;
    EXPECT_NE(z.LastError(), "") << r.what;
    EXPECT_FALSE(fs::exists(r.target)) << r.what;
  }
  // No temporary files were left beside the target.
  size_t count = 0;
  for (const auto &e : fs::directory_iterator(dir)) count += e.is_regular_file();
  EXPECT_EQ(count, 1u); // outside.txt
}

// Another process creates the target while the archive is being written: the
// last step refuses it instead of renaming over it.
TEST(ZipperFilelist, TargetMadeWhileWritingIsNeverOverwritten) {
  const std::string dir = TestFolder();
  const std::string out = dir + "out/";
  fs::create_directories(out);
  // Enough data to keep the writer busy while the other side looks on.
  std::mt19937 random(7);
  std::string noise(24u << 20, ' ');
  for (char &c : noise) c = char(random());
  WriteFile(dir + "in/big.bin", noise);
  const std::string target = out + "book.xlsx";
  TZipperFilelist z({dir + "in/big.bin"}, target);

  std::atomic<bool> done{false}, madeIt{false};
  std::thread other([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < until) {
      // The work file shows that writing has begun.
      if (!fs::is_empty(out)) {
        WriteFile(target, "made by someone else");
        madeIt = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const bool zipped = z.Zip();
  done = true;
  other.join();
  ASSERT_TRUE(madeIt) << "the writer finished before the target could be made";
  EXPECT_FALSE(zipped);
  EXPECT_NE(z.LastError(), "");
  EXPECT_EQ(ReadBytes(target), "made by someone else");
  // The work file is gone.
  size_t count = 0;
  for (const auto &e : fs::directory_iterator(out)) count += e.is_regular_file();
  EXPECT_EQ(count, 1u);
}

TEST(ZipperFilelist, UnreadableFileFailsTheWholeArchive) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file; cannot make one unreadable";
  std::string dir = TestFolder();
  TPackage p = MakePackage(dir);
  fs::permissions(p.folder + "content.xml", fs::perms::none);
  TZipperFilelist z(p.files, p.target);
  EXPECT_FALSE(z.Zip());
  EXPECT_NE(z.LastError(), "");
  EXPECT_FALSE(fs::exists(p.target));
}

TEST(ZipperFilelist, ArchiveToolsAcceptOurPackage) {
  std::string dir = TestFolder();
  TPackage p = MakePackage(dir);
  TZipperFilelist z(p.files, p.target);
  z.SetFirstEntryStored(true);
  ASSERT_TRUE(z.Zip()) << z.LastError();
  const std::string q = "'" + p.target + "'";
  bool ranOne = false;

  if (HaveTool("unzip")) {
    ranOne = true;
    EXPECT_NE(RunCommand("unzip -t " + q + " 2>&1").find("No errors detected"), std::string::npos);
  }
  if (HaveTool("zipinfo")) {
    ranOne = true;
    std::string v = RunCommand("zipinfo -v " + q + " 2>&1");
    EXPECT_NE(v.find("compression method:                             none (stored)"), std::string::npos) << v;
    EXPECT_NE(v.find("compression method:                             deflated"), std::string::npos);
    EXPECT_EQ(v.find("error"), std::string::npos) << v;
  }
  if (HaveTool(testutil::kPython)) {
    ranOne = true;
    std::string script = "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "for i in z.infolist(): print(i.filename, i.compress_type, i.flag_bits & 0x800)\n";
    std::string out = RunCommand(testutil::kPython + " -c '" + script + "' " + q + " 2>&1");
    EXPECT_EQ(out, "mimetype 0 0\ncontent.xml 8 0\nMETA-INF/manifest.xml 8 0\nGrüße/Ärger ß.xml 8 2048\n"
                   "empty.txt 8 0\n");
  }
  if (HaveTool("file")) {
    ranOne = true;
    EXPECT_NE(RunCommand("file -b " + q).find("OpenDocument Spreadsheet"), std::string::npos) << RunCommand("file -b " + q);
  }
  if (!ranOne) OMBRIX_ORACLE_MISSING("none of unzip, zipinfo, python3, file is installed");
}
