// TDocumentInfo against exiftool and against the package parts read with
// unzip -p and xmllint --xpath, on documents written by LibreOffice and
// pandoc, some of them at test time. Each tool's check skips when the tool
// is missing.
#include "base/OBLZIPObjects.h"
#include "hostile_pdf.h"
#include "readers/OBLDocumentInfo.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

using namespace ombrix;

namespace {

const std::string kDocs = std::string(OMBRIX_FIXTURES_DIR) + "/documents/";

using testutil::HaveTool;
using testutil::RunCommand;

// The text of the first element (or its attribute) of that name in a part.
std::string XPathText(const std::string &file, const std::string &part, const std::string &element,
                      const std::string &attribute = "") {
  std::string path = "(//*[name()=\"" + element + "\"])[1]";
  if (!attribute.empty()) path += "/@*[name()=\"" + attribute + "\"]";
  // unzip writes the part to stdout and xmllint reads it from stdin ("-"). normalize-space trims
  // and collapses whitespace, and it yields an empty string when nothing matches. A missing
  // element or attribute therefore compares as "".
  std::string out = RunCommand("unzip -p '" + file + "' '" + part + "' | xmllint --xpath 'normalize-space(" + path +
                               ")' - 2>/dev/null");
  // Only one trailing newline is dropped, so the result is the bare normalized text that the
  // getters return.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// "[Group] Tag : value" lines of exiftool -a -G1 -s; the first value of a tag counts.
std::map<std::string, std::string> ExifTool(const std::string &file) {
  // Keys are "Group:Tag". A line "[XMP-dc] Title   : Fish" becomes the key "XMP-dc:Title" with the
  // value "Fish".
  std::map<std::string, std::string> tags;
  // -a keeps duplicate tags, -G1 prints the group in brackets before each tag, and -s prints tag
  // names instead of descriptions. This is the line shape parsed below.
  std::istringstream lines(RunCommand("exiftool -a -G1 -s '" + file + "' 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    size_t close = line.find(']');
    // The search for ": " starts after the bracket, so a colon inside the group name is never
    // taken. If close is npos, find from npos also gives npos, and the check below drops the line.
    size_t colon = line.find(": ", close);
    // Blank lines, lines without a leading '[' and lines missing either delimiter are skipped, so
    // exiftool's other output never reaches the map.
    if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos) continue;
    std::string group = line.substr(1, close - 1);
    std::string tag = line.substr(close + 1, colon - close - 1);
    // exiftool pads tag names with spaces to line up the colons. Trimming both ends turns " Pages
    // " into "Pages".
    tag.erase(0, tag.find_first_not_of(' '));
    tag.erase(tag.find_last_not_of(' ') + 1);
    // emplace never overwrites. With -a listing duplicates, the first value printed for a key is
    // the one kept.
    tags.emplace(group + ":" + tag, line.substr(colon + 2));
  }
  return tags;
}

// exiftool writes ISO dates as "yyyy:mm:dd hh:nn:ss".
std::string ExifDate(std::string iso) {
  // Dashes are replaced only within the first ten characters, the date part, so a zone offset such
  // as "-05:00" after the time is left alone. "2021-03-04T05:06:07Z" becomes "2021:03:04
  // 05:06:07Z". An empty date stays empty.
  for (size_t i = 0; i < iso.size() && i < 10; ++i)
    if (iso[i] == '-') iso[i] = ':';
  if (iso.size() > 10 && iso[10] == 'T') iso[10] = ' ';
  return iso;
}

// Counts are turned into decimal text so that they compare with the strings read from XML and from
// exiftool.
std::string Num(int32_t v) { return std::to_string(v); }

} // namespace

TEST(DocumentReference, PackagePartsReadWithXmllint) {
  if (!HaveTool("unzip") || !HaveTool("xmllint")) OMBRIX_ORACLE_MISSING("unzip and xmllint (libxml2-utils) are needed");
  // In DOCX the core properties and the application statistics sit in two different parts,
  // core.xml and app.xml.
  for (const char *name : {"lo-known.docx", "lo-template-letter.docx", "pandoc.docx"}) {
    const std::string f = kDocs + name;
    TDocumentInfo d(f);
    SCOPED_TRACE(name);
    const std::string core = "docProps/core.xml", app = "docProps/app.xml";
    EXPECT_EQ(d.MetaTitle(), XPathText(f, core, "dc:title"));
    EXPECT_EQ(d.MetaAuthor(), XPathText(f, core, "dc:creator"));
    EXPECT_EQ(d.MetaDescription(), XPathText(f, core, "dc:description"));
    EXPECT_EQ(d.MetaKeywords(), XPathText(f, core, "cp:keywords"));
    EXPECT_EQ(d.MetaCreated(), XPathText(f, core, "dcterms:created"));
    EXPECT_EQ(d.MetaModified(), XPathText(f, core, "dcterms:modified"));
    EXPECT_EQ(d.MetaApplication(), XPathText(f, app, "Application"));
    // Unlike the ODT loop, an empty XPath result is not mapped to "0" here. Num always gives
    // digits, so each DOCX fixture must carry Pages, Words and CharactersWithSpaces or these
    // checks fail.
    EXPECT_EQ(Num(d.PageCount()), XPathText(f, app, "Pages"));
    EXPECT_EQ(Num(d.WordCount()), XPathText(f, app, "Words"));
    EXPECT_EQ(Num(d.CharCountWithSpaces()), XPathText(f, app, "CharactersWithSpaces"));
  }
  // In ODT all metadata lives in meta.xml, and the statistics are attributes of a single
  // meta:document-statistic element.
  for (const char *name : {"lo-known.odt", "lo-template-letter.odt", "pandoc.odt"}) {
    const std::string f = kDocs + name;
    TDocumentInfo d(f);
    SCOPED_TRACE(name);
    EXPECT_EQ(d.MetaTitle(), XPathText(f, "meta.xml", "dc:title"));
    EXPECT_EQ(d.MetaAuthor(), XPathText(f, "meta.xml", "dc:creator"));
    EXPECT_EQ(d.MetaDescription(), XPathText(f, "meta.xml", "dc:description"));
    EXPECT_EQ(d.MetaKeywords(), XPathText(f, "meta.xml", "meta:keyword"));
    EXPECT_EQ(d.MetaCreated(), XPathText(f, "meta.xml", "meta:creation-date"));
    EXPECT_EQ(d.Language(), XPathText(f, "meta.xml", "dc:language"));
    const std::string stats = "meta:document-statistic";
    // An absent statistic becomes "0", because TDocumentInfo reports 0 for a count the file does
    // not hold.
    auto stat = [&](const char *attribute) {
      std::string v = XPathText(f, "meta.xml", stats, attribute);
      return v.empty() ? "0" : v;
    };
    EXPECT_EQ(Num(d.PageCount()), stat("meta:page-count"));
    EXPECT_EQ(Num(d.WordCount()), stat("meta:word-count"));
    EXPECT_EQ(Num(d.CharCountWithoutSpaces()), stat("meta:non-whitespace-character-count"));
  }
  for (const char *name : {"lo-known.epub", "pandoc.epub"}) {
    const std::string f = kDocs + name;
    TDocumentInfo d(f);
    SCOPED_TRACE(name);
    // The package document's path is read from the full-path attribute of container.xml's first
    // rootfile. An ASSERT failure here returns from the whole test, so any remaining EPUB files
    // are not checked.
    std::string opf = XPathText(f, "META-INF/container.xml", "rootfile", "full-path");
    ASSERT_NE(opf, "");
    EXPECT_EQ(d.MetaTitle(), XPathText(f, opf, "dc:title"));
    EXPECT_EQ(d.MetaAuthor(), XPathText(f, opf, "dc:creator"));
    EXPECT_EQ(d.Language(), XPathText(f, opf, "dc:language"));
  }
}

TEST(DocumentReference, FieldsMatchExifTool) {
  if (!HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool (libimage-exiftool-perl) is needed");
  // Without Archive::Zip exiftool sees DOCX, ODT and EPUB only as zip files.
  if (std::system("perl -MArchive::Zip -e 1 >/dev/null 2>&1") != 0)
    OMBRIX_ORACLE_MISSING("exiftool needs Archive::Zip (libarchive-zip-perl) for zip-packaged documents");
  // fields is a plain function pointer. The captureless lambdas below convert to it, so each row
  // pairs a fixture file with the tag mapping for its format.
  struct Row {
    const char *file;
    // Pairs of exiftool tag and our value; "date:" marks a date to convert.
    std::vector<std::pair<std::string, std::string>> (*fields)(const TDocumentInfo &);
  };
  // exiftool reports DOCX Dublin Core fields under XMP-dc and the other core and app properties
  // under the XML group.
  auto docx = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{
        {"XMP-dc:Title", d.MetaTitle()},
        {"XMP-dc:Creator", d.MetaAuthor()},
        {"XMP-dc:Subject", d.MetaSubject()},
        {"XMP-dc:Description", d.MetaDescription()},
        {"XML:Keywords", d.MetaKeywords()},
        {"XML:CreateDate", ExifDate(d.MetaCreated())},
        {"XML:ModifyDate", ExifDate(d.MetaModified())},
        {"XML:LastPrinted", ExifDate(d.MetaPrinted())},
        {"XML:Application", d.MetaApplication()},
        {"XML:Pages", Num(d.PageCount())},
        {"XML:Words", Num(d.WordCount())},
        {"XML:Characters", Num(d.CharCountWithoutSpaces())},
        {"XML:CharactersWithSpaces", Num(d.CharCountWithSpaces())},
        {"XML:Paragraphs", Num(d.ParagraphCount())},
        {"XML:RevisionNumber", Num(d.Revision())},
    };
  };
  // exiftool names each ODT statistic by joining the element and attribute names, for example
  // Document-statisticWord-count.
  auto odt = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{
        {"XMP-dc:Title", d.MetaTitle()},
        {"XMP-dc:Creator", d.MetaAuthor()},
        {"XMP-dc:Subject", d.MetaSubject()},
        {"XMP-dc:Description", d.MetaDescription()},
        {"XMP-dc:Language", d.Language()},
        {"XMP-meta:Keyword", d.MetaKeywords()},
        {"XMP-dc:Date", ExifDate(d.MetaModified())},
        {"XMP-meta:Creation-date", ExifDate(d.MetaCreated())},
        {"XMP-meta:Print-date", ExifDate(d.MetaPrinted())},
        {"XMP-meta:Generator", d.MetaApplication()},
        {"XMP-meta:Editing-cycles", Num(d.Revision())},
        {"XMP-meta:Document-statisticPage-count", Num(d.PageCount())},
        {"XMP-meta:Document-statisticParagraph-count", Num(d.ParagraphCount())},
        {"XMP-meta:Document-statisticWord-count", Num(d.WordCount())},
        {"XMP-meta:Document-statisticCharacter-count", Num(d.CharCountWithSpaces())},
        {"XMP-meta:Document-statisticNon-whitespace-character-count", Num(d.CharCountWithoutSpaces())},
    };
  };
  // EPUB package metadata appears under the XML-dc group.
  auto epub = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{
        {"XML-dc:Title", d.MetaTitle()}, {"XML-dc:Creator", d.MetaAuthor()}, {"XML-dc:Language", d.Language()}};
  };
  // HTML title and meta elements appear under the HTML group.
  auto html = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{{"HTML:Title", d.MetaTitle()},
                                                            {"HTML:Author", d.MetaAuthor()},
                                                            {"HTML:Keywords", d.MetaKeywords()},
                                                            {"HTML:Description", d.MetaDescription()}};
  };
  // RTF escapes stay in our fields; only the plain ones compare directly.
  auto rtf = [](const TDocumentInfo &d) {
    // sscanf stops at the first part that does not match, and any group not read stays 0. The
    // pattern reads no seconds, so the seconds are always written as 00.
    auto time = [](std::string t) { // yr2021\mo3\dy4\hr5\min6 -> 2021:03:04 05:06:00
      int y = 0, mo = 0, dy = 0, h = 0, mi = 0;
      std::sscanf(t.c_str(), "yr%d\\mo%d\\dy%d\\hr%d\\min%d", &y, &mo, &dy, &h, &mi);
      char buf[32];
      // With in-range values the result is 19 characters, which fits in buf. snprintf truncates
      // anything longer.
      std::snprintf(buf, sizeof buf, "%04d:%02d:%02d %02d:%02d:00", y, mo, dy, h, mi);
      return std::string(buf);
    };
    return std::vector<std::pair<std::string, std::string>>{{"RTF:Comments", d.MetaDescription()},
                                                            {"RTF:CreateDate", time(d.MetaCreated())},
                                                            {"RTF:ModifyDate", time(d.MetaModified())},
                                                            {"RTF:LastPrinted", time(d.MetaPrinted())}};
  };
  // lo-template-letter.odt reuses the ODT mapping. Only lo-known.rtf exercises the RTF mapping.
  const Row rows[] = {
      {"lo-known.docx", docx}, {"lo-known.odt", odt},   {"lo-known.epub", epub}, {"pandoc.epub", epub},
      {"lo-known.html", html}, {"pandoc.html", html},   {"lo-known.rtf", rtf},   {"lo-template-letter.odt", odt},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.file);
    TDocumentInfo d(kDocs + r.file);
    auto tags = ExifTool(kDocs + r.file);
    // ASSERT_FALSE ends the whole test if exiftool printed nothing for a file, rather than letting
    // every tag in every row fail.
    ASSERT_FALSE(tags.empty());
    for (const auto &[tag, ours] : r.fields(d)) {
      auto it = tags.find(tag);
      // exiftool leaves out what the file does not hold; we give empty or 0.
      std::string theirs = it == tags.end() ? "" : it->second;
      // Three cases. An absent tag with "0" is skipped. An absent tag with "" matches the empty
      // theirs, as with ExifDate("") for a date never set. An absent tag with any other value
      // fails.
      if (it == tags.end() && ours == "0") continue;
      EXPECT_EQ(ours, theirs) << tag;
    }
  }
}

// Values that XML must write with references: "&", quotes, "<" and ">", as
// LibreOffice and pandoc write them into their parts, and HTML pages and XMP
// packets with named and numeric references. Each is read decoded, once, as
// exiftool reads it.
namespace {

using testutil::ShellQuote;

// These constants hold the decoded forms of values that the fixtures below write with references.
// Each getter must return exactly these.
const std::string kRefTitle = "Terms & Conditions \"2024\" <draft>";
const std::string kRefAuthor = "Hanna & Barbera <HB>";
// The é is stored as UTF-8 in the source, while the fixture writes it as the numeric reference
// &#233;.
const std::string kRefSubject = "Fish & Chips é 'x'";
// The text of a reference itself, read once, stays such a text.
const std::string kRefDescription = "A <b> &amp; literal";
// The keywords are written as "R&amp;D" and must read back as "R&D".
const std::string kRefKeywords = "R&D";

// exiftool for zip-packaged documents, or the message why it cannot be one.
std::string ExifToolForPackagesMissing() {
  // An empty result means exiftool can read zip packages. Callers test emptiness and otherwise
  // pass the message on.
  if (!HaveTool("exiftool")) return "exiftool (libimage-exiftool-perl) is needed";
  // perl exits with a nonzero status when it cannot load Archive::Zip.
  if (std::system("perl -MArchive::Zip -e 1 >/dev/null 2>&1") != 0)
    return "exiftool needs Archive::Zip (libarchive-zip-perl) for zip-packaged documents";
  return {};
}

// Each (exiftool tag, our value) pair against exiftool's first value of it.
void ExpectExifTool(const std::string &file, const std::vector<std::pair<std::string, std::string>> &fields) {
  SCOPED_TRACE(file);
  const auto tags = ExifTool(file);
  for (const auto &[tag, ours] : fields) {
    auto it = tags.find(tag);
    // Unlike the loop in FieldsMatchExifTool, an absent tag becomes "(no TAG)". Every listed tag
    // must therefore be present in exiftool's output, and an empty value of ours cannot match an
    // absence.
    EXPECT_EQ(ours, it == tags.end() ? "(no " + tag + ")" : it->second);
  }
}

} // namespace

TEST(DocumentReference, LibreOfficeValuesWithReferencesReadDecoded) {
  if (!HaveTool("soffice")) OMBRIX_ORACLE_MISSING("soffice (libreoffice-writer-nogui) is not installed");
  const std::string dir = testutil::TestFolder("docref_");
  // As LibreOffice's own flat format writes the values.
  testutil::WriteFile(
      dir + "refs.fodt",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n <office:meta>\n"
      "  <dc:title>Terms &amp; Conditions &quot;2024&quot; &lt;draft&gt;</dc:title>\n"
      "  <dc:subject>Fish &amp; Chips &#233; &apos;x&apos;</dc:subject>\n"
      "  <dc:description>A &lt;b&gt; &amp;amp; literal</dc:description>\n"
      "  <dc:creator>Hanna &amp; Barbera &lt;HB&gt;</dc:creator>\n"
      // The DOCX export names the initial author as creator.
      "  <meta:initial-creator>Hanna &amp; Barbera &lt;HB&gt;</meta:initial-creator>\n"
      "  <meta:keyword>R&amp;D</meta:keyword>\n </office:meta>\n"
      " <office:body><office:text><text:p>Body</text:p></office:text></office:body>\n</office:document>\n");
  // One start of LibreOffice for each format, side by side, each with a
  // profile of its own.
  std::string command = "cd " + ShellQuote(dir) + " && (";
  // This builds one command of the form cd dir && (HOME=dir soffice …profile-odt … & HOME=dir
  // soffice …profile-docx … & wait). The two conversions run in the background, and wait keeps the
  // subshell open until both have finished.
  for (const char *format : {"odt", "docx"})
    command += "HOME=" + ShellQuote(dir) + " timeout 600 soffice -env:UserInstallation=file://" + dir + "profile-" +
               format + " --headless --norestore --convert-to " + format + " --outdir " + ShellQuote(dir + "out") +
               " refs.fodt >/dev/null 2>&1 & ";
  RunCommand(command + "wait)");
  // Each output is named after refs.fodt with the target extension, inside the out directory
  // passed as --outdir.
  const std::string odt = dir + "out/refs.odt", docx = dir + "out/refs.docx";
  // If either output is missing, the test goes to OMBRIX_ORACLE_MISSING.
  if (!std::filesystem::exists(odt) || !std::filesystem::exists(docx))
    OMBRIX_ORACLE_MISSING("LibreOffice wrote no ODT or DOCX: Writer (libreoffice-writer-nogui) is needed");
  // LibreOffice writes the references itself.
  EXPECT_NE(TZipFileExtractor(odt).ExtractToString("meta.xml").find("Terms &amp; Conditions &quot;2024&quot; &lt;"),
            std::string::npos);
  // Both raw parts are checked for the escaped text first, so the equalities below show that
  // references were decoded, not passed through unchanged.
  EXPECT_NE(TZipFileExtractor(docx).ExtractToString("docProps/core.xml").find("<dc:creator>Hanna &amp; Barbera &lt;"),
            std::string::npos);
  for (const std::string &file : {odt, docx}) {
    SCOPED_TRACE(file);
    // The description must come back as "A <b> &amp; literal": one decoding of "&amp;amp;" leaves
    // "&amp;" as text.
    const TDocumentInfo d(file);
    EXPECT_EQ(d.MetaTitle(), kRefTitle);
    EXPECT_EQ(d.MetaAuthor(), kRefAuthor);
    EXPECT_EQ(d.MetaSubject(), kRefSubject);
    EXPECT_EQ(d.MetaDescription(), kRefDescription);
    EXPECT_EQ(d.MetaKeywords(), kRefKeywords);
  }
  // Our own checks run before this point, so a missing exiftool or Archive::Zip only drops the
  // comparison with exiftool.
  if (const std::string missing = ExifToolForPackagesMissing(); !missing.empty()) OMBRIX_ORACLE_MISSING(missing);
  const TDocumentInfo o(odt), x(docx);
  ExpectExifTool(odt, {{"XMP-dc:Title", o.MetaTitle()},
                       {"XMP-dc:Creator", o.MetaAuthor()},
                       {"XMP-dc:Subject", o.MetaSubject()},
                       {"XMP-dc:Description", o.MetaDescription()},
                       {"XMP-meta:Keyword", o.MetaKeywords()}});
  // For DOCX, exiftool reports keywords under XML:Keywords, while for ODT they appear under
  // XMP-meta:Keyword.
  ExpectExifTool(docx, {{"XMP-dc:Title", x.MetaTitle()},
                        {"XMP-dc:Creator", x.MetaAuthor()},
                        {"XMP-dc:Subject", x.MetaSubject()},
                        {"XMP-dc:Description", x.MetaDescription()},
                        {"XML:Keywords", x.MetaKeywords()}});
}

TEST(DocumentReference, PandocValuesWithReferencesReadDecoded) {
  if (!HaveTool("pandoc")) OMBRIX_ORACLE_MISSING("pandoc is not installed");
  const std::string dir = testutil::TestFolder("docref_");
  testutil::WriteFile(dir + "p.md", "Hello.\n");
  // The title and description differ from the kRef constants and add quotes to "<" and "&". Both
  // subject and keywords are given kRefKeywords, so either getter can be checked against it.
  const std::string title = "Tom & Jerry \"2024\" <draft>", description = "A \"quoted\" <b> & more";
  const std::string metadata = " --metadata title=" + ShellQuote(title) + " --metadata author=" +
                               ShellQuote(kRefAuthor) + " --metadata subject=" + ShellQuote(kRefKeywords) +
                               " --metadata keywords=" + ShellQuote(kRefKeywords) + " --metadata description=" +
                               ShellQuote(description) + " --metadata lang=en";
  // Each row names a pandoc writer and its output file. Only html5 gives HTML, and the other
  // writers give EPUB.
  const struct Row {
    const char *writer, *file;
  } rows[] = {{"epub2", "book2.epub"}, {"epub3", "book3.epub"}, {"html5", "page.html"}};
  for (const Row &r : rows)
    RunCommand("cd " + ShellQuote(dir) + " && pandoc -s -t " + r.writer + metadata + " -o " + r.file +
               " p.md 2>&1");
  for (const Row &r : rows) {
    SCOPED_TRACE(r.file);
    const TDocumentInfo d(dir + r.file);
    ASSERT_EQ(d.Format(), std::string(r.writer) == "html5" ? difHTML : difEPUB);
    EXPECT_EQ(d.MetaTitle(), title);
    EXPECT_EQ(d.MetaAuthor(), kRefAuthor);
    EXPECT_EQ(d.MetaDescription(), description);
    // For EPUB the subject getter is compared, and for HTML the keywords getter. Both hold "R&D"
    // because both were set to kRefKeywords.
    if (d.Format() == difEPUB)
      EXPECT_EQ(d.MetaSubject(), kRefKeywords);
    else
      EXPECT_EQ(d.MetaKeywords(), kRefKeywords);
  }
  // pandoc writes the references itself.
  const std::string opf = TZipFileExtractor(dir + "book3.epub").ExtractToString("EPUB/content.opf");
  // book3.epub keeps its package document at EPUB/content.opf. On failure the whole OPF is printed
  // to show what pandoc actually wrote.
  EXPECT_NE(opf.find("Tom &amp; Jerry &quot;2024&quot; &lt;draft&gt;"), std::string::npos) << opf;
  if (const std::string missing = ExifToolForPackagesMissing(); !missing.empty()) OMBRIX_ORACLE_MISSING(missing);
  for (const Row &r : rows) {
    // The document is read again here, and its format decides which exiftool group holds the tags.
    const TDocumentInfo d(dir + r.file);
    if (d.Format() == difEPUB)
      ExpectExifTool(dir + r.file, {{"XML-dc:Title", d.MetaTitle()},
                                    {"XML-dc:Creator", d.MetaAuthor()},
                                    {"XML-dc:Subject", d.MetaSubject()},
                                    {"XML-dc:Description", d.MetaDescription()}});
    else
      ExpectExifTool(dir + r.file, {{"HTML:Title", d.MetaTitle()},
                                    {"HTML:Author", d.MetaAuthor()},
                                    {"HTML:Keywords", d.MetaKeywords()},
                                    {"HTML:Description", d.MetaDescription()}});
  }
}

// HTML's names and numbers in a page's title and meta elements.
TEST(DocumentReference, HTMLReferencesReadDecoded) {
  // None of the decoding checks before the exiftool gate need an external tool. Only the final
  // comparison does.
  const std::string dir = testutil::TestFolder("docref_");
  const std::string page = dir + "refs.html";
  // The page covers several reference forms. &#X2D; is hex with an uppercase X. &eacute;&#x301;
  // must stay two code points. &nbsp; must become U+00A0, not a space. &#38;amp; must decode once,
  // to "&amp;". &unknown; and a final &amp with no semicolon must stay as written.
  testutil::WriteFile(
      page, "<!DOCTYPE html>\n<html lang=\"en&#X2D;GB\"><head><meta charset=\"utf-8\">\n"
            "<title>Tom &amp; Jerry &#8211; &raquo;</title>\n"
            "<meta name=\"author\" content=\"A &amp; B &eacute;&#x301;\">\n"
            "<meta name=\"keywords\" content=\"caf&eacute;, cr&egrave;me&nbsp;br&ucirc;l&eacute;e, &lt;tag&gt;\">\n"
            "<meta name=\"description\" content=\"&quot;Quoted&quot; &mdash; it&apos;s &#38;amp; &unknown; &amp\">\n"
            "<meta name=\"application-name\" content=\"Ombrix&trade;\">\n"
            "</head><body><p>Text</p></body></html>\n");
  const TDocumentInfo d(page);
  EXPECT_EQ(d.MetaTitle(), "Tom & Jerry – »");
  // The precomposed é from &eacute; is followed by the combining acute from &#x301;. They are not
  // merged into one character.
  EXPECT_EQ(d.MetaAuthor(), "A & B \u00e9\u0301");
  EXPECT_EQ(d.MetaKeywords(), "café, crème\u00a0brûlée, <tag>");
  // "&#38;amp;" decodes once to "&amp;", and the unknown name and the unterminated "&amp" pass
  // through unchanged.
  EXPECT_EQ(d.MetaDescription(), "\"Quoted\" — it's &amp; &unknown; &amp");
  EXPECT_EQ(d.MetaApplication(), "Ombrix™");
  // The lang attribute is decoded as well: "en&#X2D;GB" gives "en-GB".
  EXPECT_EQ(d.Language(), "en-GB");
  if (!HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool (libimage-exiftool-perl) is needed");
  ExpectExifTool(page, {{"HTML:Title", d.MetaTitle()},
                        {"HTML:Author", d.MetaAuthor()},
                        {"HTML:Keywords", d.MetaKeywords()},
                        {"HTML:Description", d.MetaDescription()}});
}

// An XMP packet in a PDF, written by hand with names and numbers, and
// written by exiftool.
TEST(DocumentReference, XmpReferencesReadDecoded) {
  const std::string dir = testutil::TestFolder("docref_");
  const std::string pdf = dir + "xmp.pdf";
  // The first argument holds the packet's creator, subject, keywords and producer. The title given
  // as the second argument is what MetaTitle reads back. The packet mixes named references, &#xE9;
  // in lowercase hex, &#233; in decimal and &#38;amp;.
  testutil::WriteFile(pdf, hostilepdf::XmpPDF("<dc:creator><rdf:Seq><rdf:li>Hanna &amp; Barbera &lt;HB&gt;</rdf:li>"
                                              "</rdf:Seq></dc:creator><dc:subject><rdf:Bag><rdf:li>caf&#xE9;"
                                              "</rdf:li></rdf:Bag></dc:subject><pdf:Keywords>a &lt; b, "
                                              "&quot;c&quot;, &#38;amp;</pdf:Keywords>"
                                              "<pdf:Producer>AT&amp;T &apos;84</pdf:Producer>",
                                              "Fish &amp; Chips &#233;"));
  const TDocumentInfo d(pdf);
  EXPECT_EQ(d.MetaTitle(), "Fish & Chips é");
  EXPECT_EQ(d.MetaAuthor(), kRefAuthor);
  EXPECT_EQ(d.MetaSubject(), "café");
  // "&#38;amp;" must decode once, to the literal "&amp;", as in the HTML test.
  EXPECT_EQ(d.MetaKeywords(), "a < b, \"c\", &amp;");
  EXPECT_EQ(d.MetaCreatedWith(), "AT&T '84");
  if (!HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool (libimage-exiftool-perl) is needed");
  ExpectExifTool(pdf, {{"XMP-dc:Title", d.MetaTitle()},
                       {"XMP-dc:Creator", d.MetaAuthor()},
                       {"XMP-dc:Subject", d.MetaSubject()},
                       {"XMP-pdf:Keywords", d.MetaKeywords()},
                       {"XMP-pdf:Producer", d.MetaCreatedWith()}});
  // exiftool as the writer: a new packet in an update of the file.
  const std::string written = dir + "exiftool.pdf";
  // exiftool -o writes a new file from xmp.pdf with Title and Creator set. The creator is set to
  // kRefSubject, which differs from the packet's original creator, so the reads below can only
  // pass if the new packet is the one read.
  RunCommand("exiftool -q -o " + ShellQuote(written) + " -XMP-dc:Title=" + ShellQuote(kRefTitle) +
             " -XMP-dc:Creator=" + ShellQuote(kRefSubject) + " " + ShellQuote(pdf) + " 2>&1");
  // This confirms that exiftool itself escaped the title in the raw file bytes, so the next reads
  // test decoding of exiftool's own references.
  ASSERT_NE(testutil::ReadBytes(written).find("Terms &amp; Conditions &quot;2024&quot; &lt;draft&gt;"),
            std::string::npos);
  const TDocumentInfo e(written);
  EXPECT_EQ(e.MetaTitle(), kRefTitle);
  EXPECT_EQ(e.MetaAuthor(), kRefSubject);
  ExpectExifTool(written, {{"XMP-dc:Title", e.MetaTitle()}, {"XMP-dc:Creator", e.MetaAuthor()}});
}
