// Our PDF reader against poppler's pdfinfo on files written by real
// producers: LibreOffice, Ghostscript, qpdf rewrites of its output (classic table,
// cross-reference stream, linearized), a hand-made incremental update, and
// the PDFs that Debian packages install as documentation.
#include "readers/OBLDocumentInfoPDF.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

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

// Which fields the reader can know: the Info dictionary and pages are read
// only from objects outside compressed object streams.
enum Scope { kAll, kVersionOnly };

void CompareWithPdfInfo(const std::string &path, Scope scope) {
  auto ref = PdfInfo(path);
  ASSERT_FALSE(ref.empty()) << path;
  TDocumentInfoPDF pdf(path);
  EXPECT_EQ(pdf.PDFVersion(), ref["PDF version"]) << path;
  if (scope == kVersionOnly) return;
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
  if (!HaveTool("pdfinfo")) OMBRIX_ORACLE_MISSING("pdfinfo (poppler-utils) not installed");
  const std::pair<const char *, Scope> files[] = {
      {"libreoffice.pdf", kAll},  {"gs.pdf", kAll},           {"gs14.pdf", kAll},           {"gs-qpdf.pdf", kAll},
      {"gs-linear.pdf", kAll},    {"gs-incremental.pdf", kAll}, {"gs-objstm.pdf", kVersionOnly},
      {"info-strings.pdf", kAll}, {"xref-stream-pred12.pdf", kAll}, {"xref-stream-plain.pdf", kAll},
  };
  for (const auto &[name, scope] : files) CompareWithPdfInfo(std::string(OMBRIX_FIXTURES_DIR) + "/pdf/" + name, scope);
}

// The Info dictionary of documentation PDFs (pdfTeX writes it outside its
// object streams, with an unpredicted cross-reference stream).
TEST(PdfReference, InstalledDocumentation) {
  if (!HaveTool("pdfinfo")) OMBRIX_ORACLE_MISSING("pdfinfo (poppler-utils) not installed");
  std::vector<std::string> pdfs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/doc", ec); it != fs::recursive_directory_iterator() && pdfs.size() < 8;
       it.increment(ec)) {
    if (ec) break;
    if (it->path().extension() == ".pdf" && it->is_regular_file(ec)) pdfs.push_back(it->path().string());
  }
  if (pdfs.empty()) GTEST_SKIP() << "no PDF documentation installed under /usr/share/doc";
  for (const auto &path : pdfs) {
    auto ref = PdfInfo(path);
    TDocumentInfoPDF pdf(path);
    EXPECT_EQ(pdf.PDFVersion(), ref["PDF version"]) << path;
    // Fields the reader found must agree; pages hidden in object streams count 0.
    if (!pdf.MetaCreatedWith().empty()) {
      EXPECT_EQ(pdf.MetaCreatedWith(), ref["Producer"]) << path;
    }
    if (!pdf.MetaApplication().empty()) {
      EXPECT_EQ(pdf.MetaApplication(), ref["Creator"]) << path;
    }
    if (!pdf.MetaCreated().empty()) {
      EXPECT_EQ(pdf.MetaCreated(), ReadableDate(ref["CreationDate"])) << path;
    }
    if (pdf.PageCount() > 0) {
      EXPECT_EQ(std::to_string(pdf.PageCount()), ref["Pages"]) << path;
    }
  }
}
