// TDocumentInfo over documents written by LibreOffice and pandoc, the
// format choice by extension and first bytes, and hand-made RTF, HTML and
// zip packages for the rules of each reader.
#include "readers/OBLDocumentInfo.h"

#include "base/OBLZIPObjects.h"
#include "hostile_pdf.h"
#include "package_test_util.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

// Folder of the fixture documents; it ends in a slash, so each row's file name is appended
// directly to build the path.
const std::string kDocs = std::string(OMBRIX_FIXTURES_DIR) + "/documents/";
// Application string that both LibreOffice rows of each format expect, through MetaApplication and
// through MetaCreatedWith alike.
const char *const kLibreOffice = "LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2";

using testutil::WriteFile;

// Scratch folder for the tests that write their own files; each such test calls it once and builds
// every path from it by plain concatenation.
std::string TestFolder() { return testutil::TestFolder("docinfo_"); }

using packagetest::WritePackage;

// One expected reading of a fixture: the format, every text field as a C string compared to the
// matching getter, and the counts as the getter's int32_t values.
struct Expected {
  const char *file;
  TDocumentInfoFormat format;
  const char *title, *author, *subject, *description, *keywords, *created, *modified, *printed, *application,
      *language;
  // Counts stay 0 where the format holds none. editingTime is in seconds: the DOCX row's 65
  // minutes of TotalTime is expected as 65 * 60 = 3900.
  int32_t pages, paragraphs, words, charsWithSpaces, charsWithoutSpaces, editingTime, revision;
};

// Compares every getter of one loaded document with one row, so a single table drives the whole
// check; SCOPED_TRACE prefixes each failure with the fixture's name.
void ExpectFields(const TDocumentInfo &d, const Expected &e) {
  SCOPED_TRACE(e.file);
  EXPECT_EQ(d.Format(), e.format);
  EXPECT_EQ(d.MetaTitle(), e.title);
  EXPECT_EQ(d.MetaAuthor(), e.author);
  EXPECT_EQ(d.MetaSubject(), e.subject);
  EXPECT_EQ(d.MetaDescription(), e.description);
  EXPECT_EQ(d.MetaKeywords(), e.keywords);
  EXPECT_EQ(d.MetaCreated(), e.created);
  EXPECT_EQ(d.MetaModified(), e.modified);
  EXPECT_EQ(d.MetaPrinted(), e.printed);
  EXPECT_EQ(d.MetaApplication(), e.application);
  // MetaCreatedWith is held to the same value as MetaApplication, so the test expects the two
  // getters to agree for every fixture format.
  EXPECT_EQ(d.MetaCreatedWith(), e.application);
  EXPECT_EQ(d.Language(), e.language);
  EXPECT_EQ(d.PageCount(), e.pages);
  EXPECT_EQ(d.ParagraphCount(), e.paragraphs);
  EXPECT_EQ(d.WordCount(), e.words);
  EXPECT_EQ(d.CharCountWithSpaces(), e.charsWithSpaces);
  EXPECT_EQ(d.CharCountWithoutSpaces(), e.charsWithoutSpaces);
  EXPECT_EQ(d.EditingTime(), e.editingTime);
  EXPECT_EQ(d.Revision(), e.revision);
}

} // namespace

// The values were checked against the packages' XML (unzip -p, xmllint) and
// exiftool; character references are decoded, RTF escapes stay as the file
// writes them.
TEST(DocumentInfo, ReadsDocumentsOfLibreOfficeAndPandoc) {
  const Expected rows[] = {
      {"lo-known.odt", difODT, "Grüße aus Köln", "Jürgen Weiß", "Städte am Rhein", "Ein kurzer Beispieltext & mehr",
       "Köln", "2021-03-04T05:06:07", "2022-08-09T10:11:12", "2023-01-02T03:04:05", kLibreOffice, "de-DE", 2, 3, 13,
       84, 74, 0, 7},
      // The DOCX export names the initial author as creator; TotalTime is minutes.
      {"lo-known.docx", difDOCX, "Grüße aus Köln", "Anna Schmidt", "Städte am Rhein",
       "Ein kurzer Beispieltext & mehr", "Köln Beispiel", "2021-03-04T05:06:07Z", "2022-08-09T10:11:12Z",
       "2023-01-02T03:04:05Z", kLibreOffice, "", 2, 3, 13, 84, 74, 65 * 60, 7},
      // Two author groups: the later one (the last editor) wins.
      {"lo-known.rtf", difRTF, "Gr\\u252\\'fc\\u223\\'dfe aus K\\u246\\'f6ln", "J\\u252\\'fcrgen Wei\\u223\\'df",
       "St\\u228\\'e4dte am Rhein", "Ein kurzer Beispieltext & mehr", "K\\u246\\'f6ln, Beispiel",
       "yr2021\\mo3\\dy4\\hr5\\min6", "yr2022\\mo8\\dy9\\hr10\\min11", "yr2023\\mo1\\dy2\\hr3\\min4", "", "", 0, 0, 0,
       0, 0, 0, 0},
      {"lo-known.epub", difEPUB, "Grüße aus Köln", "Anna Schmidt", "", "", "", "", "", "", "", "de-DE", 0, 0, 0, 0, 0,
       0, 0},
      // lang sits on body, not on html.
      {"lo-known.html", difHTML, "Grüße aus Köln", "Anna Schmidt", "", "Ein kurzer Beispieltext & mehr",
       "Köln, Beispiel", "", "", "", "", "", 1, 0, 0, 0, 0, 0, 0},
      {"lo-template-letter.odt", difODT, "Modern business letter sans-serif", "", "",
       "Modern business letter with sans-serif font", "", "2026-12-13T13:58:42.874104603", "", "", kLibreOffice, "", 1,
       10, 145, 988, 846, 0, 1},
      {"lo-template-letter.docx", difDOCX, "Modern business letter sans-serif", "", "",
       "Modern business letter with sans-serif font", "", "2026-12-13T13:58:42Z", "", "", kLibreOffice, "", 1, 10,
       145, 988, 846, 0, 1},
      {"pandoc.docx", difDOCX, "Pandoc Titel é", "Zoë Pan", "", "", "", "2026-12-13T13:58:44Z", "2026-12-13T13:58:44Z",
       "", "Microsoft Word 12.0.0", "", 1, 8, 83, 583, 475, 360, 0},
      {"pandoc.odt", difODT, "Pandoc Titel é", "Zoë Pan", "", "", "", "2026-12-13T13:58:44Z", "2026-12-13T13:58:44Z",
       "", "Pandoc/2.17.1.1", "fr", 0, 0, 0, 0, 0, 0, 0},
      {"pandoc.epub", difEPUB, "Pandoc Titel é", "Zoë Pan", "", "", "", "", "", "", "", "fr", 0, 0, 0, 0, 0, 0, 0},
      {"pandoc.html", difHTML, "Pandoc Titel é", "Zoë Pan", "", "", "", "", "", "", "", "fr", 1, 0, 0, 0, 0, 0, 0},
      // No info group: nothing to read, still an RTF file.
      {"pandoc.rtf", difRTF, "", "", "", "", "", "", "", "", "", "", 0, 0, 0, 0, 0, 0, 0},
  };
  // Each row gets a fresh object whose tag is set before loading, to show that LoadFromFile leaves
  // the tag alone and records the path exactly as given.
  for (const Expected &e : rows) {
    TDocumentInfo d;
    d.SetTag(42);
    EXPECT_TRUE(d.LoadFromFile(kDocs + e.file)) << e.file;
    EXPECT_EQ(d.FileName(), kDocs + e.file);
    EXPECT_EQ(d.Tag(), 42);
    ExpectFields(d, e);
  }
}

// The path constructor loads at once, so Format and the fields are read without a LoadFromFile
// call; this PDF holds no language, so Language stays empty.
TEST(DocumentInfo, PDFGoesThroughThePDFReader) {
  const std::string pdf = std::string(OMBRIX_FIXTURES_DIR) + "/pdf/gs.pdf";
  // Loads in the constructor; the checks below depend on that, as nothing else reads the file.
  TDocumentInfo d(pdf);
  EXPECT_EQ(d.Format(), difPDF);
  EXPECT_EQ(d.PageCount(), 3);
  EXPECT_EQ(d.MetaAuthor(), "Ada Lovelace");
  EXPECT_EQ(d.MetaSubject(), "Folder lists (draft)");
  EXPECT_EQ(d.MetaKeywords(), "files, folders");
  EXPECT_EQ(d.MetaApplication(), "Ombrix fixture script");
  EXPECT_EQ(d.PDFVersion(), "1.7");
  EXPECT_EQ(d.Language(), "");
}

// A known extension picks the reader first; when that reader fails, or the name has no known
// extension, the first bytes decide. A failed load still keeps the path in FileName.
TEST(DocumentInfo, FormatByExtensionThenByFirstBytes) {
  std::string dir = TestFolder();
  // Reads the whole PDF fixture as binary, so its bytes can be written under names whose
  // extensions do not say PDF.
  std::ifstream pdfIn(std::string(OMBRIX_FIXTURES_DIR) + "/pdf/gs.pdf", std::ios::binary);
  std::string pdf((std::istreambuf_iterator<char>(pdfIn)), {});
  // Smallest RTF with an info title; its recognized title "Sniffed" shows that the RTF reader, not
  // another one, took the file.
  const std::string rtf = "{\\rtf1{\\info{\\title Sniffed}}}";
  // content is a std::string, not a C string, so the PDF bytes, which may hold zero bytes, survive
  // the copy intact.
  struct Row {
    const char *name;
    std::string content;
    bool result;
    TDocumentInfoFormat format;
    const char *title;
  } rows[] = {
      {"x.txt", pdf, true, difPDF, "Liste été Ω"}, // sniffed
      {"x.PDF", pdf, true, difPDF, "Liste été Ω"}, // extension in any case
      {"x.rtf.bak", rtf, true, difRTF, "Sniffed"},
      {"x.html", rtf, true, difHTML, ""},        // the extension's reader does not fail
      {"short.bin", "{\\rtf1 }}", false, difUnknow, ""}, // 9 bytes: too short to sniff
      {"x.bin", "just some bytes here", false, difUnknow, ""},
      {"old.doc", "\xd0\xcf\x11\xe0 binary word", true, difDOC, ""},
      {"noext", rtf, true, difRTF, "Sniffed"},
      // Not a zip file: the package reader fails, sniffing finds nothing.
      {"fake.docx", "This is not a zip archive, only text.", false, difUnknow, ""},
      {"fake.odt", "PK\x03\x04 truncated", false, difUnknow, ""},
      {"fake.epub", "", false, difUnknow, ""},
      // A PDF behind a package extension is read through sniffing.
      {"pdf.docx", pdf, true, difPDF, "Liste été Ω"},
  };
  // Every row is written to the scratch folder, then loaded into a fresh object; even the rows
  // that fail still expect FileName to equal the path, unlike missing files.
  for (const Row &r : rows) {
    WriteFile(dir + r.name, r.content);
    TDocumentInfo d;
    EXPECT_EQ(d.LoadFromFile(dir + r.name), r.result) << r.name;
    EXPECT_EQ(d.Format(), r.format) << r.name;
    EXPECT_EQ(d.MetaTitle(), r.title) << r.name;
    EXPECT_EQ(d.FileName(), dir + r.name) << r.name;
  }
  // DetectDocumentFormat applies the same choice without loading: the PDF bytes in x.txt give
  // difPDF, the 9-byte file and a file that does not exist both give difUnknow.
  EXPECT_EQ(DetectDocumentFormat(dir + "x.txt"), difPDF);
  EXPECT_EQ(DetectDocumentFormat(dir + "noext"), difRTF);
  EXPECT_EQ(DetectDocumentFormat(dir + "short.bin"), difUnknow);
  EXPECT_EQ(DetectDocumentFormat(dir + "missing"), difUnknow);
}

// The object first holds a loaded ODT, so each failed load must clear FileName, Format, title and
// page count back to empty or zero, while Tag keeps 7.
TEST(DocumentInfo, MissingFilesFoldersAndPipesGiveFalseAndEmptyFields) {
  std::string dir = TestFolder();
  // A folder with a package extension, so the extension alone would pick the DOCX reader for
  // something that is no file.
  fs::create_directories(dir + "folder.docx");
  // Opening a FIFO for reading blocks until a writer appears, so the loop below would hang if the
  // loader opened the pipe like a regular file.
  ASSERT_EQ(mkfifo((dir + "pipe.rtf").c_str(), 0600), 0);
  TDocumentInfo d(kDocs + "lo-known.odt");
  d.SetTag(7);
  // The empty name is passed as it stands, not joined to the folder, so LoadFromFile is tested
  // with an empty path.
  for (std::string name : {"missing.odt", "folder.docx", "pipe.rtf", ""}) {
    EXPECT_FALSE(d.LoadFromFile(name.empty() ? name : dir + name)) << name;
    EXPECT_EQ(d.FileName(), "");
    EXPECT_EQ(d.Format(), difUnknow);
    EXPECT_EQ(d.MetaTitle(), "");
    EXPECT_EQ(d.PageCount(), 0);
    EXPECT_EQ(d.Tag(), 7);
  }
}

// Root passes permission checks, so the files would still be readable; the test is skipped rather
// than failing there.
TEST(DocumentInfo, UnreadableFilesGiveFalse) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file; cannot make one unreadable";
  std::string dir = TestFolder();
  // Same RTF text behind three extensions, so the RTF, HTML and package readers each meet a file
  // they cannot open.
  for (const char *name : {"locked.rtf", "locked.html", "locked.docx"}) {
    WriteFile(dir + name, "{\\rtf1{\\info{\\title T}}}");
    fs::permissions(dir + name, fs::perms::none);
    TDocumentInfo d;
    EXPECT_FALSE(d.LoadFromFile(dir + name)) << name;
    EXPECT_EQ(d.Format(), difUnknow) << name;
  }
}

// Fixture archives whose entries expand to far more than their size; only the outcome is checked:
// no format and no title.
TEST(DocumentInfo, ZipBombsGiveFalseQuickly) {
  for (const char *name : {"bomb.docx", "bomb-lying.odt"}) {
    TDocumentInfo d(kDocs + name);
    EXPECT_EQ(d.Format(), difUnknow) << name;
    EXPECT_EQ(d.MetaTitle(), "");
  }
}

namespace {

// The deflated data of each named entry overwritten in the middle.
std::string WithDamagedEntries(std::string zip, const std::vector<std::string> &names) {
  // Damages each name in turn; for each one the scan restarts at the first local file header, so
  // the order of names does not matter.
  for (const std::string &name : names) {
    size_t header = zip.find("PK\x03\x04");
    // Walks the zip's local file headers by their signature, resuming 4 bytes past the current one
    // so the same header is not found twice.
    for (; header != std::string::npos; header = zip.find("PK\x03\x04", header + 4)) {
      // Little-endian 16-bit read, as zip stores its fields; bytes 0x05 0x01 give 0x0105 = 261.
      const auto u16 = [&](size_t i) { return size_t(uint8_t(zip[i])) | size_t(uint8_t(zip[i + 1])) << 8; };
      // In a zip local file header, the file name length sits at offset 26 and the extra field
      // length at offset 28; the name itself starts at offset 30.
      const size_t nameLength = u16(header + 26), extraLength = u16(header + 28);
      // Entries with other names are skipped; compare bounds the match to nameLength bytes, so a
      // longer name that only starts with the wanted one also differs.
      if (zip.compare(header + 30, nameLength, name) != 0) continue;
      // Entry data starts after the fixed 30 bytes, the name and the extra field.
      const size_t data = header + 30 + nameLength + extraLength;
      // Inverts up to 20 bytes from 4 bytes into the data, never past the end of the string; with
      // data at 100, bytes 104 to 123 change.
      for (size_t i = data + 4; i < data + 24 && i < zip.size(); ++i) zip[i] = char(~zip[i]);
      // Only the first entry with the name is damaged; header stays set, so the check below
      // passes.
      break;
    }
    // header reaches npos only when no local header carried the name, which flags a name missing
    // from the package.
    EXPECT_NE(header, std::string::npos) << name;
  }
  return zip;
}

} // namespace

// A damaged package is a file that cannot be read, not memory that ran out:
// false and empty fields, without std::bad_alloc.
TEST(DocumentInfo, DamagedPackagesGiveFalseWithoutAMemoryError) {
  const std::string dir = TestFolder();
  // Both damaged sets are cut from the real LibreOffice packages, so every damage sits in a
  // package that reads correctly when whole.
  const std::string docx = testutil::ReadBytes(kDocs + "lo-known.docx");
  const std::string odt = testutil::ReadBytes(kDocs + "lo-known.odt");
  // Halves, a tail cut and inverted bytes inside the metadata parts, so the reader meets a broken
  // directory and broken deflated data.
  const struct Row {
    const char *name;
    std::string content;
  } rows[] = {
      {"half.docx", docx.substr(0, docx.size() / 2)},
      {"noend.docx", docx.substr(0, docx.size() - 22)},
      {"damaged.docx", WithDamagedEntries(docx, {"docProps/core.xml", "docProps/app.xml"})},
      {"half.odt", odt.substr(0, odt.size() / 2)},
      {"damaged.odt", WithDamagedEntries(odt, {"meta.xml"})},
  };
  for (const Row &r : rows) {
    WriteFile(dir + r.name, r.content);
    TDocumentInfo d;
    bool read = true;
    // read starts true, so if LoadFromFile throws, EXPECT_FALSE below fails too instead of passing
    // on a value that was never set.
    EXPECT_NO_THROW(read = d.LoadFromFile(dir + r.name)) << r.name;
    EXPECT_FALSE(read) << r.name;
    EXPECT_EQ(d.Format(), difUnknow) << r.name;
    EXPECT_EQ(d.MetaTitle(), "") << r.name;
    EXPECT_EQ(d.PageCount(), 0) << r.name;
  }
}

// The RTF info group's rules: trimming, later duplicates winning, number parsing and clamping, and
// that .rtf files load even without an info group.
TEST(DocumentInfo, RTFInfoGroups) {
  std::string dir = TestFolder();
  struct Row {
    // comment holds the \doccomm value, which the test reads through MetaDescription.
    const char *what, *text, *title, *author, *created, *comment;
    // chars is \nofchars and charsWithSpaces is \nofcharsws; editingTime is \edmins in seconds, so
    // \edmins2 gives 120.
    int32_t pages, words, editingTime, revision, chars, charsWithSpaces;
  } rows[] = {
      {"example", "{\\rtf1{\\info{\\title T}{\\author A}{\\nofpages3}{\\edmins2}}}", "T", "A", "", "", 3, 0, 120, 0, 0,
       0},
      // A line break after each group keeps the closing brace in the value.
      {"line breaks", "{\\rtf1{\\info\r\n{\\title T}\r\n{\\author A}}\r\n}", "T}", "A", "", "", 0, 0, 0, 0, 0, 0},
      {"all keys",
       "{\\rtf1\\ansi{\\info{\\title  Spaced  title }{\\doccomm note}{\\creatim\\yr2020\\mo1\\dy2\\hr3\\min4}"
       "{\\version12}{\\nofwords345}{\\nofpages 9}{\\nofchars99}{\\nofcharsws120}{\\vern7}{\\*\\company X}}}",
       "Spaced  title", "", "yr2020\\mo1\\dy2\\hr3\\min4", "note", 0, 345, 0, 12, 99, 120},
      // {\nofpages 9} above holds a blank, so it is a text key and dropped.
      // Numbers: the whole rest when it is an integer, else its first digit run.
      {"numbers", "{\\info{\\nofpages12abc}{\\nofwords99999999999}{\\edmins99999999}}", "", "", "", "", 12, 0,
       2147483647, 0, 0, 0},
      {"later wins", "{\\info{\\title One}{\\title Two}}", "Two", "", "", "", 0, 0, 0, 0, 0, 0},
      {"no info group", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Body}", "", "", "", "", 0, 0, 0, 0, 0, 0},
      // Without "}}" only the first character stays: nothing is read.
      {"unclosed", "{\\info{\\title T}{\\author A", "", "", "", "", 0, 0, 0, 0, 0, 0},
      {"empty", "", "", "", "", "", 0, 0, 0, 0, 0, 0},
  };
  // All rows share one path, rewritten each time; every row, even the empty file, must load true
  // as RTF, because the extension picks the RTF reader.
  for (const Row &r : rows) {
    const std::string path = dir + "doc.rtf";
    WriteFile(path, r.text);
    TDocumentInfo d;
    EXPECT_TRUE(d.LoadFromFile(path)) << r.what;
    EXPECT_EQ(d.Format(), difRTF) << r.what;
    EXPECT_EQ(d.MetaTitle(), r.title) << r.what;
    EXPECT_EQ(d.MetaAuthor(), r.author) << r.what;
    EXPECT_EQ(d.MetaCreated(), r.created) << r.what;
    EXPECT_EQ(d.MetaDescription(), r.comment) << r.what;
    EXPECT_EQ(d.PageCount(), r.pages) << r.what;
    EXPECT_EQ(d.WordCount(), r.words) << r.what;
    EXPECT_EQ(d.EditingTime(), r.editingTime) << r.what;
    EXPECT_EQ(d.Revision(), r.revision) << r.what;
    EXPECT_EQ(d.CharCountWithoutSpaces(), r.chars) << r.what;
    EXPECT_EQ(d.CharCountWithSpaces(), r.charsWithSpaces) << r.what;
  }
}

// Shows author beating dc.creator in either order, trimmed title and lang, the head/body cut, and
// references decoded exactly once.
TEST(DocumentInfo, HTMLTitleLanguageAndMetaPrecedence) {
  std::string dir = TestFolder();
  struct Row {
    // Each row is a page body and the five values expected from it; the language comes from the
    // html element's lang attribute.
    const char *what, *html, *title, *author, *language, *keywords, *application;
  } rows[] = {
      {"dc.creator first", "<html><head><meta name=\"dc.creator\" content=\"D\"><meta name=\"author\" content=\"A\">",
       "", "A", "", "", ""},
      {"author first", "<html><head><meta name=\"author\" content=\"A\"><meta name=\"dc.creator\" content=\"D\">", "",
       "A", "", "", ""},
      {"dc.creator alone", "<meta name=\"dc.creator\" content=\"D\">", "", "D", "", "", ""},
      {"no title", "<html><body><p>text</p></body></html>", "", "", "", "", ""},
      {"title and lang", "<html lang=\" en-GB \"><head><title>\n  A title \n</title></head></html>", "A title", "",
       "en-GB", "", ""},
      // Names compare exactly; attribute names in any case; empty values skip.
      {"exact names",
       "<meta NAME=\"keywords\" CONTENT=\"k1\"><meta name=\"Keywords\" content=\"k2\"><META name=\"author\" "
       "content=\"X\"><meta name=\"application-name\" content=\"\"><meta name=\"application-name\" content=\"App\">",
       "", "", "", "k1", "App"},
      {"nested meta", "<div><span><meta name=\"keywords\" content=\"deep\"></span></div>", "", "", "", "deep", ""},
      // Only the head is read: what stands in the body is not metadata.
      {"meta in body", "<html><head><title>T</title></HEAD><body><meta name=\"author\" content=\"B\"></body>", "T",
       "", "", "", ""},
      {"body without head end", "<html lang=\"en\"><title>T</title><BODY class=x><meta name=\"author\" content=\"B\">",
       "T", "", "en", "", ""},
      {"head-like names", "<headline><bodyguard><meta name=\"author\" content=\"A\">", "", "A", "", "", ""},
      // References decode in names and values, HTML's names too, once.
      {"references",
       "<html lang=\"fr&#x2D;CA\"><title>Caf&eacute; &amp;amp; &#x263A;</title><meta name=\"auth&#111;r\" "
       "content=\"A &amp; B\"><meta name=\"keywords\" content=\"&lt;k&gt;&nbsp;&unknown;\">",
       "Café &amp; ☺", "A & B", "fr-CA", "<k>\u00a0&unknown;", ""},
  };
  // All rows share page.htm, whose .htm extension picks the HTML reader; every row expects one
  // page whatever the content.
  for (const Row &r : rows) {
    const std::string path = dir + "page.htm";
    WriteFile(path, r.html);
    // The constructor loads the page, so no LoadFromFile result is checked here; Format proves the
    // read took place.
    TDocumentInfo d(path);
    EXPECT_EQ(d.Format(), difHTML) << r.what;
    EXPECT_EQ(d.PageCount(), 1) << r.what;
    EXPECT_EQ(d.MetaTitle(), r.title) << r.what;
    EXPECT_EQ(d.MetaAuthor(), r.author) << r.what;
    EXPECT_EQ(d.Language(), r.language) << r.what;
    EXPECT_EQ(d.MetaKeywords(), r.keywords) << r.what;
    EXPECT_EQ(d.MetaApplication(), r.application) << r.what;
  }
}

// A large page is read only up to the end of its head, and never beyond its
// first 16 MiB: the tree of a whole page would take many times its size.
TEST(DocumentInfo, LargeHTMLPagesAreReadOnlyAsFarAsNeeded) {
  const std::string dir = TestFolder();
  std::string body;
  // Reserves the 20 MiB (20 << 20 = 20,971,520 bytes) once, so the loop appends without
  // reallocating.
  body.reserve(20u << 20);
  while (body.size() < (20u << 20)) body += "<p><b>x</b><i>y</i></p>\n";
  const std::string withHead = dir + "big.html";
  // Title, author and lang all sit in the head before a 20 MiB body; they are still read, because
  // reading stops at </head>.
  WriteFile(withHead, "<html lang=\"de\"><head><title>Groß</title><meta name=\"author\" content=\"A\"></head><body>" +
                          body + "</body></html>");
  TDocumentInfo d(withHead);
  EXPECT_EQ(d.MetaTitle(), "Groß");
  EXPECT_EQ(d.MetaAuthor(), "A");
  EXPECT_EQ(d.Language(), "de");
  // Without any head, a title past the first 16 MiB is not reached (plain
  // text before it keeps the tree small).
  const std::string headless = dir + "headless.html";
  // 17 MiB of plain text puts the title past the first 16 MiB, so the test expects it unread while
  // the format is still HTML.
  WriteFile(headless, "<p>" + std::string(17u << 20, 't') + "</p><title>late</title>");
  TDocumentInfo late(headless);
  EXPECT_EQ(late.Format(), difHTML);
  EXPECT_EQ(late.MetaTitle(), "");
  // Nor one behind a quarter of a million tags.
  std::string tags = "<title>first</title>";
  // The title's two tags plus 124,998 pairs make 249,998 tags, so the following meta is tag
  // 249,999.
  for (int i = 0; i < 124998; ++i) tags += "<b></b>"; // 249,998 tags with the title
  WriteFile(headless, tags + "<meta name=\"author\" content=\"A\">");
  // With 249,998 tags before it, the meta is still inside the tag budget and its author is read.
  EXPECT_EQ(TDocumentInfo(headless).MetaAuthor(), "A");
  // One more pair puts 250,000 tags before the meta; the title, read early, stays "first", and the
  // author stays empty.
  WriteFile(headless, tags + "<b></b><meta name=\"author\" content=\"A\">");
  TDocumentInfo tooMany(headless);
  EXPECT_EQ(tooMany.MetaTitle(), "first");
  EXPECT_EQ(tooMany.MetaAuthor(), "");
}

// Package rules: which parts each format needs, a trimmed title, backslash paths, the last
// rootfile, where the description may sit, and case-sensitive names.
TEST(DocumentInfo, PackageRules) {
  std::string dir = TestFolder();
  // Title " T " checks trimming; revision "x" checks that text which is no number gives 0.
  const std::string core = "<cp:coreProperties><dc:title> T </dc:title><dc:creator>A</dc:creator>"
                           "<cp:revision>x</cp:revision></cp:coreProperties>";
  const std::string container = "<container><rootfiles><rootfile full-path=\"%s\"/></rootfiles></container>";
  // Puts the rootfile path in place of the "%s" marker; c is a copy because container is const.
  auto containerFor = [&](const std::string &path) {
    std::string c = container;
    return c.replace(c.find("%s"), 2, path);
  };
  // The page count " 321 " is trimmed before parsing and read from the schema:numberOfPages
  // property.
  const std::string opf = "<package><metadata><dc:title>E</dc:title><dc:creator>C</dc:creator>"
                          "<meta property=\"schema:numberOfPages\"> 321 </meta></metadata></package>";
  struct Row {
    const char *what, *name;
    std::vector<std::pair<std::string, std::string>> entries;
    bool result;
    TDocumentInfoFormat format;
    const char *title, *author, *description;
    int32_t pages;
  } rows[] = {
      {"docx without app.xml", "a.docx", {{"docProps/core.xml", core}}, true, difDOCX, "T", "A", "", 0},
      {"docx with app.xml only", "b.docx",
       {{"docProps/app.xml", "<Properties><Pages>4</Pages><TotalTime>2</TotalTime></Properties>"}}, true, difDOCX,
       "", "", "", 4},
      {"docx without either part", "c.docx", {{"word/document.xml", "<w:document/>"}}, false, difUnknow, "", "", "",
       0},
      {"odt without statistics", "a.odt", {{"meta.xml", "<office:meta><dc:title>O</dc:title></office:meta>"}}, true,
       difODT, "O", "", "", 0},
      {"odt without meta.xml", "b.odt", {{"content.xml", "<x/>"}}, false, difUnknow, "", "", "", 0},
      {"odt with empty meta.xml", "c.odt", {{"meta.xml", ""}}, false, difUnknow, "", "", "", 0},
      {"epub with backslash path", "a.epub",
       {{"META-INF/container.xml", containerFor("OEBPS\\content.opf")}, {"OEBPS/content.opf", opf}}, true, difEPUB,
       "E", "C", "", 321},
      {"epub with prefixed metadata", "b.epub",
       {{"META-INF/container.xml", containerFor("content.opf")},
        {"content.opf", "<package><opf:metadata><dc:title>E</dc:title></opf:metadata></package>"}},
       false, difUnknow, "", "", "", 0},
      {"epub description fallback", "c.epub",
       {{"META-INF/container.xml", containerFor("content.opf")},
        {"content.opf", "<package><metadata><dc:title>E</dc:title></metadata><description> D </description>"
                        "</package>"}},
       true, difEPUB, "E", "", "D", 0},
      {"epub: last rootfile counts", "d.epub",
       {{"META-INF/container.xml", "<container><rootfile full-path=\"one.opf\"/><rootfile full-path=\"two.opf\"/>"
                                   "</container>"},
        {"two.opf", opf}},
       true, difEPUB, "E", "C", "", 321},
      {"epub without rootfile", "e.epub", {{"META-INF/container.xml", "<container/>"}}, false, difUnknow, "", "", "",
       0},
      {"epub with missing package", "f.epub", {{"META-INF/container.xml", containerFor("gone.opf")}}, false,
       difUnknow, "", "", "", 0},
      {"epub whose metadata holds no value read", "h.epub",
       {{"META-INF/container.xml", containerFor("h.opf")},
        {"h.opf", "<package><metadata><dc:identifier>x</dc:identifier><meta property=\"role\">aut</meta>"
                  "</metadata></package>"}},
       true, difEPUB, "", "", "", 0},
      {"epub: names are case-sensitive", "g.epub",
       {{"META-INF/container.xml", containerFor("c.opf")},
        {"c.opf", "<package><METADATA><dc:title>E</dc:title></METADATA></package>"}},
       false, difUnknow, "", "", "", 0},
  };
  // Each package is written with exactly the listed entries, then loaded into a fresh object, so a
  // missing part is really absent.
  for (const Row &r : rows) {
    WritePackage(dir + r.name, r.entries);
    TDocumentInfo d;
    EXPECT_EQ(d.LoadFromFile(dir + r.name), r.result) << r.what;
    EXPECT_EQ(d.Format(), r.format) << r.what;
    EXPECT_EQ(d.MetaTitle(), r.title) << r.what;
    EXPECT_EQ(d.MetaAuthor(), r.author) << r.what;
    EXPECT_EQ(d.MetaDescription(), r.description) << r.what;
    EXPECT_EQ(d.PageCount(), r.pages) << r.what;
  }
  // TotalTime 2 in minutes is expected as EditingTime 120 seconds, as with the DOCX fixture.
  TDocumentInfo b(dir + "b.docx");
  EXPECT_EQ(b.EditingTime(), 120);
  TDocumentInfo a(dir + "a.docx");
  EXPECT_EQ(a.Revision(), 0); // "x" is no number
}

namespace {

// Joins the format number, ten text fields and five counts with '|' into one string, so a whole
// reading compares in one check and a failure prints everything.
std::string AllFields(const TDocumentInfo &d) {
  std::string out = std::to_string(int(d.Format()));
  for (const std::string &v : {d.MetaTitle(), d.MetaAuthor(), d.MetaSubject(), d.MetaDescription(),
                               d.MetaKeywords(), d.MetaCreated(), d.MetaModified(), d.MetaPrinted(),
                               d.MetaApplication(), d.Language()})
    out += '|' + v;
  // Order is pages, paragraphs, words, editing time and revision; "|12|0|3456|300|7" means 12
  // pages, no paragraphs, 3456 words, 300 seconds and revision 7.
  for (int32_t v : {d.PageCount(), d.ParagraphCount(), d.WordCount(), d.EditingTime(), d.Revision()})
    out += '|' + std::to_string(v);
  return out;
}

} // namespace

// A metadata part of 16 MiB of tiny elements (a few kilobytes deflated; a
// node each cost a gigabyte) is read only as far as its tree's budget: the
// package reads as it does without them. A title of one long text is read.
TEST(DocumentInfo, MetadataPartsOfTinyElementsReadTheirValues) {
  using namespace packagetest;
  const std::string dir = TestFolder();
  // The junk of tiny elements, placed into one metadata part per row below, while the other parts
  // stay as in the plain packages.
  const std::string junk = TinyElements();
  const std::string core = "docProps/core.xml", app = "docProps/app.xml";
  // Plain packages give the reference readings each junk row must match, and the two expected
  // strings pin those readings down.
  WritePackage(dir + "plain.docx", {{core, CoreXml()}, {app, AppXml()}});
  WritePackage(dir + "plain.odt", {{"meta.xml", MetaXml()}});
  const TDocumentInfo docx(dir + "plain.docx"), odt(dir + "plain.odt");
  EXPECT_EQ(AllFields(docx), std::to_string(int(difDOCX)) +
                                 "|Quarterly Report|Anna Berg|||sales, north|2023-04-01T09:30:00Z|||"
                                 "Microsoft Office Word||12|0|3456|300|7");
  EXPECT_EQ(AllFields(odt), std::to_string(int(difODT)) + "|Field Notes|Jon Lind|||||||LibreOffice/7.4||3|0|812|0|0");
  const struct Row {
    const char *what;
    std::vector<std::pair<std::string, std::string>> entries;
    const TDocumentInfo &plain;
  } rows[] = {
      {"core.xml", {{core, CoreXml(junk)}, {app, AppXml()}}, docx},
      {"app.xml", {{core, CoreXml()}, {app, AppXml(junk)}}, docx},
      {"meta.xml", {{"meta.xml", MetaXml(junk)}}, odt},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // The row's reference object decides the extension: the ODT reference gives .odt, the others
    // .docx.
    const std::string path = dir + "tiny" + (&r.plain == &odt ? ".odt" : ".docx");
    WritePackage(path, r.entries);
    // The junk must stay small once deflated, under 200,000 bytes on disk, although it expands to
    // 16 MiB.
    EXPECT_LT(fs::file_size(path), 200000u);
    EXPECT_EQ(AllFields(TDocumentInfo(path)), AllFields(r.plain));
    // Removed after each row, so the next row writes a new package instead of leaving a large
    // scratch file behind.
    fs::remove(path);
  }
  // One text of 15 MiB (15 << 20 = 15,728,640 bytes) is a single node, so it fits the tree budget
  // and must come back whole.
  const std::string title(15u << 20, 'T');
  WritePackage(dir + "title.docx", {{core, "<cp:coreProperties><dc:title>" + title + "</dc:title></cp:coreProperties>"}});
  EXPECT_EQ(TDocumentInfo(dir + "title.docx").MetaTitle(), title);
}

// A long list before a part's values, such as the history of 40,000 saves
// that a drawing program writes (13 MB), costs the part's tree nothing: the
// package reads as it does without it.
TEST(DocumentInfo, MetadataPartsReadTheirValuesAfterLongLists) {
  using namespace packagetest;
  const std::string dir = TestFolder();
  // A save history of 40,000 entries, placed before a part's values by CoreXml, AppXml or MetaXml.
  const std::string list = hostilepdf::XmpHistory(40000);
  // The list stays below the per-part byte limit, so a failure here would come from how the part
  // is read, not from its size.
  ASSERT_LT(list.size(), TDocumentInfo::kMaxPackagePartBytes);
  const std::string core = "docProps/core.xml", app = "docProps/app.xml";
  WritePackage(dir + "plain.docx", {{core, CoreXml()}, {app, AppXml()}});
  WritePackage(dir + "plain.odt", {{"meta.xml", MetaXml()}});
  const TDocumentInfo docx(dir + "plain.docx"), odt(dir + "plain.odt");
  // The plain readings must hold their titles, so the comparisons below cannot pass by matching
  // two empty readings.
  ASSERT_NE(AllFields(docx).find("|Quarterly Report|"), std::string::npos);
  ASSERT_NE(AllFields(odt).find("|Field Notes|"), std::string::npos);
  const struct Row {
    const char *what;
    std::vector<std::pair<std::string, std::string>> entries;
    const TDocumentInfo &plain;
  } rows[] = {
      {"core.xml", {{core, CoreXml({}, list)}, {app, AppXml()}}, docx},
      {"app.xml", {{core, CoreXml()}, {app, AppXml({}, list)}}, docx},
      {"meta.xml", {{"meta.xml", MetaXml({}, list)}}, odt},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = dir + "list" + (&r.plain == &odt ? ".odt" : ".docx");
    WritePackage(path, r.entries);
    EXPECT_EQ(AllFields(TDocumentInfo(path)), AllFields(r.plain));
    fs::remove(path);
  }
}

// A book may name thousands of contributors before its title, each with a
// role that refines it: its title, author, subject, description, language
// and page count read as they do without them, and as exiftool reads them.
TEST(DocumentInfo, EpubValuesReadAfterThousandsOfContributors) {
  using namespace packagetest;
  const std::string dir = TestFolder();
  // Every book must read the same, whatever the number of contributors; the page count of 212
  // comes from the part's text.
  const std::string expected = std::to_string(int(difEPUB)) +
                               "|A Field Guide to Mosses|Ida Marsh|Botany|Mosses of the northern woods.||||||en-GB|"
                               "212|0|0|0|0";
  std::string path;
  // path keeps the last book, the one with 10,000 contributors, for the exiftool comparison below.
  for (int count : {0, 3000, 10000}) {
    SCOPED_TRACE(count);
    path = dir + "book" + std::to_string(count) + ".epub";
    WriteEpub(path, OpfXml(Contributors(count)));
    EXPECT_EQ(AllFields(TDocumentInfo(path)), expected);
  }
  // exiftool lists the metas without telling which property a value has: the
  // page count is compared with the part's text above only.
  OMBRIX_REQUIRE_TOOL("exiftool");
  // exiftool reads zip packages through Perl's Archive::Zip; system returns nonzero when Perl
  // cannot load that module.
  if (std::system("perl -MArchive::Zip -e 1 >/dev/null 2>&1") != 0)
    OMBRIX_ORACLE_MISSING("exiftool needs Archive::Zip (libarchive-zip-perl) for zip-packaged documents");
  const TDocumentInfo d(path);
  // -s3 prints the bare values one per line in the order asked, so they are joined the same way
  // with a newline after each.
  EXPECT_EQ(testutil::RunCommand("exiftool -s3 -XML-dc:Title -XML-dc:Creator -XML-dc:Subject -XML-dc:Description "
                                 "-XML-dc:Language " +
                                 testutil::ShellQuote(path) + " 2>/dev/null"),
            d.MetaTitle() + "\n" + d.MetaAuthor() + "\n" + d.MetaSubject() + "\n" + d.MetaDescription() + "\n" +
                d.Language() + "\n");
}

// Every value a package reader takes decodes XML's references once: the
// five names and numbers, while HTML's names ("&eacute;") name nothing in
// XML and stay, as does a CDATA section's literal text.
TEST(DocumentInfo, PackageValuesDecodeTheirReferencesOnce) {
  const std::string dir = TestFolder();
  // Decimal, lower-case and upper-case hex references all give é; &#38;amp; decodes once to &amp;;
  // "&amp" without a semicolon stays.
  const std::string values = "<dc:title>Terms &amp; Conditions &quot;2024&quot; &lt;draft&gt;</dc:title>"
                             "<dc:creator>Hanna &amp; Barbera</dc:creator><dc:subject>Fish &amp; Chips &#233;&#xE9;"
                             "&#XE9;</dc:subject><dc:description>&#38;amp; &eacute; &amp <![CDATA[&lt;]]> &#0;"
                             "</dc:description>";
  // The three fffd bytes that &#0; is expected to become in the description.
  const std::string fffd = "\xEF\xBF\xBD";
  // The same values go to DOCX's core.xml and to ODT's meta.xml, so both package readers must
  // decode them alike.
  WritePackage(dir + "refs.docx",
               {{"docProps/core.xml", "<cp:coreProperties>" + values +
                                          "<cp:keywords>R&amp;D, it&apos;s</cp:keywords><dcterms:created>2024-01-02"
                                          "&#x54;03:04:05Z</dcterms:created></cp:coreProperties>"},
                {"docProps/app.xml", "<Properties><Application>AT&amp;T Writer</Application></Properties>"}});
  WritePackage(dir + "refs.odt",
               {{"meta.xml", "<office:meta>" + values +
                                 "<meta:keyword>R&amp;D, it&apos;s</meta:keyword><meta:generator>AT&amp;T Writer"
                                 "</meta:generator><dc:language>de&#x2D;AT</dc:language></office:meta>"}});
  // Both packages must give the same title, author, subject, description, keywords and
  // application.
  for (const char *name : {"refs.docx", "refs.odt"}) {
    SCOPED_TRACE(name);
    const TDocumentInfo d(dir + name);
    EXPECT_EQ(d.MetaTitle(), "Terms & Conditions \"2024\" <draft>");
    EXPECT_EQ(d.MetaAuthor(), "Hanna & Barbera");
    EXPECT_EQ(d.MetaSubject(), "Fish & Chips ééé");
    EXPECT_EQ(d.MetaDescription(), "&amp; &eacute; &amp <![CDATA[&lt;]]> " + fffd);
    EXPECT_EQ(d.MetaKeywords(), "R&D, it's");
    EXPECT_EQ(d.MetaApplication(), "AT&T Writer");
    EXPECT_EQ(d.MetaCreatedWith(), "AT&T Writer");
  }
  // Only DOCX carries the created date with &#x54; in it, and only ODT carries the language with
  // &#x2D; in it.
  EXPECT_EQ(TDocumentInfo(dir + "refs.docx").MetaCreated(), "2024-01-02T03:04:05Z");
  EXPECT_EQ(TDocumentInfo(dir + "refs.odt").Language(), "de-AT");
}

// A book's package named with a reference in its container, its values
// after thousands of contributors whose names hold references too: read
// decoded, as exiftool reads them.
TEST(DocumentInfo, EpubValuesWithReferencesReadAfterThousandsOfContributors) {
  // Same check as the thousands-of-contributors test, but each contributor and value holds
  // references, and one container names its package with a reference.
  const std::string dir = TestFolder();
  std::string contributors;
  // 10,000 contributors, each with &amp; and a numeric reference from &#1000; upward, all before
  // the title.
  for (int i = 0; i < 10000; ++i)
    contributors += "<dc:contributor id=\"c" + std::to_string(i) + "\">Helper &amp; Son &#" + std::to_string(1000 + i) +
                    ";</dc:contributor>\n";
  // The metadata has no page-count property, so the expected reading below ends in five zeros.
  const std::string opf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
      "unique-identifier=\"uid\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" +
      contributors +
      "<dc:identifier id=\"uid\">urn:uuid:0b5c3e2a-1d44-4f7e-9a51-3c2d1e0f9a77</dc:identifier>\n"
      "<dc:title>Mosses &amp; Lichens &#8211; &quot;North&quot;</dc:title>\n"
      "<dc:creator id=\"author\">Ida Marsh &lt;ed.&gt;</dc:creator>\n<dc:language>en&#x2D;GB</dc:language>\n"
      "<dc:subject>Botany &amp; Ecology</dc:subject>\n<dc:description>&lt;p&gt;Woods &#x26; moors&lt;/p&gt;"
      "</dc:description>\n</metadata>\n<manifest/>\n<spine/>\n</package>\n";
  // exiftool takes the container's path as written: it reads the book
  // whose path holds no reference.
  const auto write = [&](const std::string &path, const std::string &fullPath, const std::string &entry) {
    // Each book gets the mimetype entry, a container naming fullPath, and the package stored under
    // entry, which may differ from fullPath.
    WritePackage(path, {{"mimetype", "application/epub+zip"},
                        {"META-INF/container.xml",
                         "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile full-path=\"" +
                             fullPath + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>"},
                        {entry, opf}});
  };
  // The container writes &amp; in the path while the entry holds a plain &, so the package is
  // found only if the path's reference is decoded.
  write(dir + "named.epub", "OEBPS/mosses&amp;lichens.opf", "OEBPS/mosses&lichens.opf");
  const std::string path = dir + "book.epub";
  write(path, "OEBPS/content.opf", "OEBPS/content.opf");
  // Expected values are decoded once; the description's &lt;p&gt; becomes <p> as text.
  const TDocumentInfo d(path);
  EXPECT_EQ(AllFields(d), std::to_string(int(difEPUB)) +
                              "|Mosses & Lichens – \"North\"|Ida Marsh <ed.>|Botany & Ecology|<p>Woods & moors</p>"
                              "||||||en-GB|0|0|0|0|0");
  // The book found through the decoded container path must read exactly like the plain one.
  EXPECT_EQ(AllFields(TDocumentInfo(dir + "named.epub")), AllFields(d));
  OMBRIX_REQUIRE_TOOL("exiftool");
  if (std::system("perl -MArchive::Zip -e 1 >/dev/null 2>&1") != 0)
    OMBRIX_ORACLE_MISSING("exiftool needs Archive::Zip (libarchive-zip-perl) for zip-packaged documents");
  // Compared on book.epub only, since exiftool takes the container path as written and would miss
  // the package in named.epub.
  EXPECT_EQ(testutil::RunCommand("exiftool -s3 -XML-dc:Title -XML-dc:Creator -XML-dc:Subject -XML-dc:Description "
                                 "-XML-dc:Language " +
                                 testutil::ShellQuote(path) + " 2>/dev/null"),
            d.MetaTitle() + "\n" + d.MetaAuthor() + "\n" + d.MetaSubject() + "\n" + d.MetaDescription() + "\n" +
                d.Language() + "\n");
}
