// Our PDF reader against poppler's pdfinfo on files written by real
// producers: LibreOffice, Ghostscript, qpdf rewrites of its output (classic table,
// cross-reference stream, object streams, linearized), a hand-made incremental
// update, and the PDFs that Debian packages install as documentation.
#include "hostile_pdf.h"
#include "packed_pdf.h"
#include "readers/OBLDocumentInfoPDF.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using testutil::HaveTool;
using testutil::RunCommand;

std::map<std::string, std::string> PdfInfo(const std::string &path) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(RunCommand("pdfinfo -isodates '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t v = line.find_first_not_of(' ', colon + 1);
    fields[line.substr(0, colon)] = v == std::string::npos ? "" : line.substr(v);
  }
  return fields;
}

// pdfinfo's ISO date without its zone, in our form.
std::string ReadableDate(std::string iso) {
  iso = iso.substr(0, 19);
  for (char &c : iso)
    if (c == 'T') c = ' ';
  return iso;
}

void CompareWithPdfInfo(const std::string &path) {
  auto ref = PdfInfo(path);
  ASSERT_FALSE(ref.empty()) << path;
  TDocumentInfoPDF pdf(path);
  EXPECT_EQ(pdf.PDFVersion(), ref["PDF version"]) << path;
  EXPECT_EQ(std::to_string(pdf.PageCount()), ref["Pages"]) << path;
  // A field missing from the Info dictionary comes from the XMP packet,
  // which pdfinfo -meta prints.
  const std::string xmp = RunCommand("pdfinfo -meta '" + path + "' 2>/dev/null");
  auto check = [&](const std::string &ours, const std::string &key, bool isDate) {
    std::string theirs = isDate ? ReadableDate(ref[key]) : ref[key];
    if (!theirs.empty() || ours.empty()) {
      EXPECT_EQ(ours, theirs) << path << " " << key;
      return;
    }
    std::string inXmp = ours;
    if (isDate) inXmp[10] = 'T';
    EXPECT_NE(xmp.find(inXmp), std::string::npos) << path << " " << key << ": " << ours;
  };
  check(pdf.MetaTitle(), "Title", false);
  check(pdf.MetaAuthor(), "Author", false);
  check(pdf.MetaSubject(), "Subject", false);
  check(pdf.MetaKeywords(), "Keywords", false);
  check(pdf.MetaApplication(), "Creator", false);
  check(pdf.MetaCreatedWith(), "Producer", false);
  check(pdf.MetaCreated(), "CreationDate", true);
  check(pdf.MetaModified(), "ModDate", true);
}

} // namespace

TEST(PdfReference, FixturesFromRealProducers) {
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  for (const char *name : {"libreoffice.pdf", "gs.pdf", "gs14.pdf", "gs-qpdf.pdf", "gs-linear.pdf", "gs-incremental.pdf",
                           "gs-objstm.pdf", "info-strings.pdf", "xref-stream-pred12.pdf", "xref-stream-plain.pdf"})
    CompareWithPdfInfo(std::string(OMBRIX_FIXTURES_DIR) + "/pdf/" + name);
}

// qpdf packs the Info dictionary, the catalog and the pages of real files
// into compressed object streams; in a file as small as the last one its
// cross-reference rows name their stream in one byte (/W [ 1 1 1 ]).
TEST(PdfReference, ObjectStreamsWrittenByQpdf) {
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  OMBRIX_REQUIRE_TOOL("qpdf");
  const std::string dir = testutil::TestFolder("pdf");
  std::string tiny = "%PDF-1.4\n", table;
  for (const char *text : {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                           "<</Type/Page/Parent 2 0 R>>", "<</Title(T)/Author(A)>>"}) {
    table += hostilepdf::Padded(tiny.size()) + " 00000 n \n";
    tiny += std::to_string(table.size() / 20) + " 0 obj\n" + text + "\nendobj\n";
  }
  const size_t xrefAt = tiny.size();
  tiny += "xref\n0 5\n0000000000 65535 f \n" + table + "trailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
          std::to_string(xrefAt) + "\n%%EOF\n";
  testutil::WriteFile(dir + "tiny.pdf", tiny);
  int made = 0;
  for (const std::string name : {"libreoffice.pdf", "gs.pdf", "gs14.pdf", "gs-incremental.pdf", "info-strings.pdf",
                                 "tiny.pdf"}) {
    const std::string in = name == "tiny.pdf" ? dir + name : std::string(OMBRIX_FIXTURES_DIR) + "/pdf/" + name;
    const std::string out = dir + "packed-" + name;
    RunCommand("qpdf --object-streams=generate " + testutil::ShellQuote(in) + " " + testutil::ShellQuote(out) +
               " 2>/dev/null");
    ASSERT_TRUE(fs::exists(out)) << name;
    // Only a file that really holds an object stream shows the case.
    EXPECT_NE(testutil::ReadBytes(out).find("/ObjStm"), std::string::npos) << name;
    CompareWithPdfInfo(out);
    ++made;
  }
  EXPECT_EQ(made, 6);
  EXPECT_TRUE(std::regex_search(testutil::ReadBytes(dir + "packed-tiny.pdf"), std::regex("/W *\\[ *1 +1 +1 *\\]")));
  TDocumentInfoPDF pdf(dir + "packed-tiny.pdf");
  EXPECT_EQ(pdf.MetaTitle(), "T");
  EXPECT_EQ(pdf.MetaAuthor(), "A");
}

// Sound files whose objects all sit in object streams, the Info dictionary
// made last (3,000 pages in 34 KB, 4,500 streams, 66 MiB of objects in the
// streams of a file of 9 MB, 102,000 objects in some 14 bytes each, streams
// that hold their data as written), and the first one as qpdf packs it
// again: the pages and values that pdfinfo reads.
TEST(PdfReference, ManyPackedObjectsAsPdfinfoReadsThem) {
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  OMBRIX_REQUIRE_TOOL("qpdf");
  const std::string dir = testutil::TestFolder("pdf");
  const packedpdf::TShape shapes[] = {
      {3000, 0, 100}, {4500, 0, 1}, {10000, 30, 100}, {2000, 50, 1000, 9, true}, {1000, 3, 100, 1, false, true}};
  for (const auto &shape : shapes) {
    const std::string path = dir + "packed-" + std::to_string(shape.pages) + ".pdf";
    testutil::WriteFile(path, packedpdf::PackedPDF(shape));
    CompareWithPdfInfo(path);
  }
  const std::string repacked = dir + "repacked-3000.pdf";
  RunCommand("qpdf --object-streams=generate '" + dir + "packed-3000.pdf' '" + repacked + "' 2>/dev/null");
  ASSERT_TRUE(fs::exists(repacked));
  CompareWithPdfInfo(repacked);
  TDocumentInfoPDF pdf(repacked);
  EXPECT_EQ(pdf.PageCount(), 3000);
  EXPECT_EQ(pdf.MetaTitle(), "Many objects, 3000 pages");
}

// A file whose incremental update replaces the object stream that holds its
// pages and its Info dictionary, the rows of its cross-reference streams
// given in one or several Index pairs: the newest definition of each object
// counts, so each page counts once and the updated title reads, as pdfinfo
// reads them.
TEST(PdfReference, AnUpdatedObjectStreamReplacesTheOlderOne) {
  const struct {
    int perPair;
    bool updated;
    const char *title;
  } cases[] = {{9, true, "Updated title"}, {2, true, "Updated title"}, {4, true, "Updated title"},
               {1, false, "First title"},  {9, false, "First title"}};
  const std::string dir = testutil::TestFolder("pdf");
  std::vector<std::string> paths;
  for (const auto &c : cases) {
    paths.push_back(dir + "updated-" + std::to_string(c.perPair) + (c.updated ? "" : "-once") + ".pdf");
    SCOPED_TRACE(paths.back());
    testutil::WriteFile(paths.back(), packedpdf::UpdatedPDF(c.perPair, c.updated));
    TDocumentInfoPDF pdf(paths.back());
    EXPECT_EQ(pdf.PageCount(), 3);
    EXPECT_EQ(pdf.MetaTitle(), c.title);
    EXPECT_EQ(pdf.MetaCreatedWith(), "Ombrix tests");
  }
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  for (const std::string &path : paths) CompareWithPdfInfo(path);
}

// Cross-reference streams that list many free rows before a live one, as a
// writer leaves the numbers of deleted objects, in a file much smaller than
// its rows: the Info dictionary after them reads however many there are, as
// pdfinfo reads it.
TEST(PdfReference, AnInfoDictionaryAfterManyFreeRowsIsRead) {
  const struct {
    uint32_t rows, infoAt;
    int sections;
    size_t padding;
  } cases[] = {{1000, 999, 1, 0},         {300, 299, 1, 0},         {1'000'000, 999'999, 1, 0},
               {100'000, 39'999, 1, 100'000}, {200'000, 199'999, 4, 0}, {50, 20, 1, 0}};
  const std::string dir = testutil::TestFolder("pdf");
  std::vector<std::string> paths;
  for (const auto &c : cases) {
    paths.push_back(dir + "sparse-" + std::to_string(c.rows) + "-" + std::to_string(c.sections) + ".pdf");
    SCOPED_TRACE(paths.back());
    testutil::WriteFile(paths.back(), packedpdf::SparsePDF(c.rows, c.infoAt, c.sections, c.padding));
    TDocumentInfoPDF pdf(paths.back());
    EXPECT_EQ(pdf.PageCount(), 1);
    EXPECT_EQ(pdf.MetaTitle(), "Sparse title");
    EXPECT_EQ(pdf.MetaAuthor(), "Sparse author");
    EXPECT_EQ(pdf.MetaCreatedWith(), "Ombrix tests");
  }
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  for (const std::string &path : paths) CompareWithPdfInfo(path);
}

// Files whose older cross-reference stream numbers its rows from below 0,
// in every shape of row of the reader's own test: the newest section's
// values, as pdfinfo reads them.
TEST(PdfReference, RowsNumberedBelowZeroAsPdfinfoReadsThem) {
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("pdf");
  for (const hostilepdf::TNegativeIndexShape &shape : hostilepdf::kNegativeIndexShapes)
    for (int32_t start : hostilepdf::kNegativeIndexStarts) {
      const std::string path = dir + "below-zero-" + std::to_string(shape.w[0]) + std::to_string(shape.w[1]) +
                               std::to_string(shape.w[2]) + (shape.png ? "-png" : "") + std::to_string(start) + ".pdf";
      testutil::WriteFile(path, hostilepdf::NegativeIndexPDF(shape, start));
      CompareWithPdfInfo(path);
    }
}

// exiftool writes an edit as an incremental update whose cross-reference
// stream names no filter. After the cross-reference streams of a file that
// qpdf packed into object streams, the edited Info values read as pdfinfo
// reads them, and an edited XMP title (with no Info dictionary) as exiftool
// reads it; so do the values of a file whose streams qpdf wrote as they are.
TEST(PdfReference, AnEditByExiftoolAfterCrossReferenceStreamsIsRead) {
  OMBRIX_REQUIRE_TOOL("qpdf");
  OMBRIX_REQUIRE_TOOL("exiftool");
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("pdf");
  auto packed = [&](const std::string &from, const std::string &name, const char *options) {
    const std::string out = dir + name;
    RunCommand("qpdf " + std::string(options) + " '" + from + "' '" + out + "' 2>/dev/null");
    EXPECT_NE(testutil::ReadBytes(out).find("/Type /XRef"), std::string::npos) << name;
    return out;
  };
  const std::string gs = std::string(OMBRIX_FIXTURES_DIR) + "/pdf/gs.pdf";
  const std::string info = packed(gs, "exiftool-info.pdf", "--object-streams=generate");
  RunCommand("exiftool -q -overwrite_original '-PDF:Title=Edited in Info' '-PDF:Author=Info Author' '" + info + "'");
  {
    TDocumentInfoPDF pdf(info);
    EXPECT_EQ(pdf.MetaTitle(), "Edited in Info");
    EXPECT_EQ(pdf.MetaAuthor(), "Info Author");
    EXPECT_EQ(pdf.PageCount(), 3);
  }
  CompareWithPdfInfo(info);

  const std::string source = dir + "exiftool-xmp-source.pdf";
  testutil::WriteFile(source, hostilepdf::XmpPDF());
  const std::string xmp = packed(source, "exiftool-xmp.pdf", "--object-streams=generate");
  RunCommand("exiftool -q -overwrite_original '-XMP-dc:Title=XMP title <edited>' '" + xmp + "'");
  {
    TDocumentInfoPDF pdf(xmp);
    EXPECT_EQ(pdf.MetaTitle(), "XMP title <edited>");
    std::string theirs = RunCommand("exiftool -s3 -XMP-dc:Title '" + xmp + "'");
    while (!theirs.empty() && theirs.back() == '\n') theirs.pop_back();
    EXPECT_EQ(pdf.MetaTitle(), theirs);
  }
  CompareWithPdfInfo(packed(gs, "as-written.pdf", "--object-streams=generate --stream-data=uncompress"));
}

// exiftool deletes metadata with an update that marks the Info dictionary
// free and leaves /Info out of its trailer, so that the older trailer still
// names it. After "-all=" (also after two earlier edits) no value is left,
// and after "-PDF:all=" what pdfinfo reads, in files with cross-reference
// streams (packed into object streams by qpdf) as in their classic twins;
// likewise the installed documentation that has cross-reference streams
// (pdfTeX writes them).
TEST(PdfReference, MetadataDeletedByExiftoolStaysDeleted) {
  OMBRIX_REQUIRE_TOOL("qpdf");
  OMBRIX_REQUIRE_TOOL("exiftool");
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("pdf");
  std::vector<std::string> sources;
  for (const char *name : {"libreoffice.pdf", "gs.pdf"}) {
    const std::string classic = std::string(OMBRIX_FIXTURES_DIR) + "/pdf/" + name;
    const std::string packed = dir + "xref-streams-" + name;
    RunCommand("qpdf --object-streams=generate " + testutil::ShellQuote(classic) + " " + testutil::ShellQuote(packed) +
               " 2>/dev/null");
    ASSERT_NE(testutil::ReadBytes(packed).find("/Type /XRef"), std::string::npos) << name;
    ASSERT_EQ(testutil::ReadBytes(classic).find("/Type /XRef"), std::string::npos) << name;
    sources.push_back(classic);
    sources.push_back(packed);
  }
  std::error_code ec;
  int documentation = 0;
  for (auto it = fs::recursive_directory_iterator("/usr/share/doc", ec);
       it != fs::recursive_directory_iterator() && documentation < 3; it.increment(ec)) {
    if (ec) break;
    if (it->path().extension() != ".pdf" || !it->is_regular_file(ec) || it->file_size(ec) > (8u << 20)) continue;
    if (testutil::ReadBytes(it->path().string()).find("/Type /XRef") == std::string::npos) continue;
    sources.push_back(it->path().string());
    ++documentation;
  }
  const struct {
    const char *name;
    std::vector<std::string> edits;
    const char *deletion;
  } cases[] = {{"all", {}, "-all="},
               {"pdf-all", {}, "-PDF:all="},
               {"edited-all", {"-PDF:Title=First edit", "-PDF:Author=Second edit"}, "-all="}};
  int made = 0;
  for (const std::string &source : sources)
    for (const auto &c : cases) {
      const std::string path = dir + "deleted-" + c.name + "-" + std::to_string(made++) + ".pdf";
      SCOPED_TRACE(source + " " + c.name);
      testutil::WriteFile(path, testutil::ReadBytes(source));
      for (const std::string &edit : c.edits)
        RunCommand("exiftool -q -q -overwrite_original " + testutil::ShellQuote(edit) + " " + testutil::ShellQuote(path));
      RunCommand("exiftool -q -q -overwrite_original " + std::string(c.deletion) + " " + testutil::ShellQuote(path));
      ASSERT_NE(testutil::ReadBytes(path), testutil::ReadBytes(source));
      CompareWithPdfInfo(path);
      if (std::string(c.deletion) != "-all=") continue;
      auto ref = PdfInfo(path);
      for (const char *key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"})
        EXPECT_EQ(ref[key], "") << key;
      TDocumentInfoPDF pdf(path);
      EXPECT_EQ(pdf.MetaTitle() + pdf.MetaAuthor() + pdf.MetaSubject() + pdf.MetaKeywords() + pdf.MetaApplication() +
                    pdf.MetaCreatedWith() + pdf.MetaCreated() + pdf.MetaModified(),
                "");
      EXPECT_GT(pdf.PageCount(), 0);
    }
}

// Every PDF that Debian packages install as documentation, the gzipped ones
// unpacked into the scratch folder: the page count must equal pdfinfo's, and
// the fields the reader found must agree.
TEST(PdfReference, InstalledDocumentation) {
  OMBRIX_REQUIRE_TOOL("pdfinfo");
  const std::string dir = testutil::TestFolder("pdf");
  std::vector<std::string> pdfs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/doc", ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || it->file_size(ec) > (32u << 20)) continue;
    if (it->path().extension() == ".pdf") {
      pdfs.push_back(it->path().string());
    } else if (name.size() > 7 && name.compare(name.size() - 7, 7, ".pdf.gz") == 0) {
      const std::string out = dir + std::to_string(pdfs.size()) + "-" + name.substr(0, name.size() - 3);
      RunCommand("gzip -dc '" + it->path().string() + "' > '" + out + "' 2>/dev/null");
      pdfs.push_back(out);
    }
  }
  if (pdfs.empty()) GTEST_SKIP() << "no PDF documentation installed under /usr/share/doc";
  for (const auto &path : pdfs) {
    auto ref = PdfInfo(path);
    if (ref.empty()) continue; // not a PDF that poppler can open
    TDocumentInfoPDF pdf(path);
    EXPECT_EQ(pdf.PDFVersion(), ref["PDF version"]) << path;
    EXPECT_EQ(std::to_string(pdf.PageCount()), ref["Pages"]) << path;
    if (!pdf.MetaCreatedWith().empty()) {
      EXPECT_EQ(pdf.MetaCreatedWith(), ref["Producer"]) << path;
    }
    if (!pdf.MetaApplication().empty()) {
      EXPECT_EQ(pdf.MetaApplication(), ref["Creator"]) << path;
    }
    if (!pdf.MetaTitle().empty()) {
      EXPECT_EQ(pdf.MetaTitle(), ref["Title"]) << path;
    }
    if (!pdf.MetaCreated().empty()) {
      EXPECT_EQ(pdf.MetaCreated(), ReadableDate(ref["CreationDate"])) << path;
    }
  }
}
