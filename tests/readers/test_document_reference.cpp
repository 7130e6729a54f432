// TDocumentInfo against exiftool and against the package parts read with
// unzip -p and xmllint --xpath, on documents written by LibreOffice and
// pandoc. Each tool's check skips when the tool is missing.
#include "readers/OBLDocumentInfo.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

using namespace ombrix;

namespace {

const std::string kDocs = std::string(OMBRIX_FIXTURES_DIR) + "/documents/";

using testutil::HaveTool;
using testutil::RunCommand;

// Our fields keep XML entities as written; the tools decode them.
std::string DecodeEntities(std::string s) {
  const std::pair<const char *, const char *> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto &[from, to] : entities)
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1)) s.replace(p, strlen(from), to);
  return s;
}

// The text of the first element (or its attribute) of that name in a part.
std::string XPathText(const std::string &file, const std::string &part, const std::string &element,
                      const std::string &attribute = "") {
  std::string path = "(//*[name()=\"" + element + "\"])[1]";
  if (!attribute.empty()) path += "/@*[name()=\"" + attribute + "\"]";
  std::string out = RunCommand("unzip -p '" + file + "' '" + part + "' | xmllint --xpath 'normalize-space(" + path +
                               ")' - 2>/dev/null");
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// "[Group] Tag : value" lines of exiftool -a -G1 -s; the first value of a tag counts.
std::map<std::string, std::string> ExifTool(const std::string &file) {
  std::map<std::string, std::string> tags;
  std::istringstream lines(RunCommand("exiftool -a -G1 -s '" + file + "' 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    size_t close = line.find(']');
    size_t colon = line.find(": ", close);
    if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos) continue;
    std::string group = line.substr(1, close - 1);
    std::string tag = line.substr(close + 1, colon - close - 1);
    tag.erase(0, tag.find_first_not_of(' '));
    tag.erase(tag.find_last_not_of(' ') + 1);
    tags.emplace(group + ":" + tag, line.substr(colon + 2));
  }
  return tags;
}

// exiftool writes ISO dates as "yyyy:mm:dd hh:nn:ss".
std::string ExifDate(std::string iso) {
  for (size_t i = 0; i < iso.size() && i < 10; ++i)
    if (iso[i] == '-') iso[i] = ':';
  if (iso.size() > 10 && iso[10] == 'T') iso[10] = ' ';
  return iso;
}

std::string Num(int32_t v) { return std::to_string(v); }

} // namespace

TEST(DocumentReference, PackagePartsReadWithXmllint) {
  if (!HaveTool("unzip") || !HaveTool("xmllint")) OMBRIX_ORACLE_MISSING("unzip and xmllint (libxml2-utils) are needed");
  for (const char *name : {"lo-known.docx", "lo-template-letter.docx", "pandoc.docx"}) {
    const std::string f = kDocs + name;
    TDocumentInfo d(f);
    SCOPED_TRACE(name);
    const std::string core = "docProps/core.xml", app = "docProps/app.xml";
    EXPECT_EQ(DecodeEntities(d.MetaTitle()), XPathText(f, core, "dc:title"));
    EXPECT_EQ(DecodeEntities(d.MetaAuthor()), XPathText(f, core, "dc:creator"));
    EXPECT_EQ(DecodeEntities(d.MetaDescription()), XPathText(f, core, "dc:description"));
    EXPECT_EQ(DecodeEntities(d.MetaKeywords()), XPathText(f, core, "cp:keywords"));
    EXPECT_EQ(d.MetaCreated(), XPathText(f, core, "dcterms:created"));
    EXPECT_EQ(d.MetaModified(), XPathText(f, core, "dcterms:modified"));
    EXPECT_EQ(d.MetaApplication(), XPathText(f, app, "Application"));
    EXPECT_EQ(Num(d.PageCount()), XPathText(f, app, "Pages"));
    EXPECT_EQ(Num(d.WordCount()), XPathText(f, app, "Words"));
    EXPECT_EQ(Num(d.CharCountWithSpaces()), XPathText(f, app, "CharactersWithSpaces"));
  }
  for (const char *name : {"lo-known.odt", "lo-template-letter.odt", "pandoc.odt"}) {
    const std::string f = kDocs + name;
    TDocumentInfo d(f);
    SCOPED_TRACE(name);
    EXPECT_EQ(DecodeEntities(d.MetaTitle()), XPathText(f, "meta.xml", "dc:title"));
    EXPECT_EQ(DecodeEntities(d.MetaAuthor()), XPathText(f, "meta.xml", "dc:creator"));
    EXPECT_EQ(DecodeEntities(d.MetaDescription()), XPathText(f, "meta.xml", "dc:description"));
    EXPECT_EQ(DecodeEntities(d.MetaKeywords()), XPathText(f, "meta.xml", "meta:keyword"));
    EXPECT_EQ(d.MetaCreated(), XPathText(f, "meta.xml", "meta:creation-date"));
    EXPECT_EQ(d.Language(), XPathText(f, "meta.xml", "dc:language"));
    const std::string stats = "meta:document-statistic";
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
  struct Row {
    const char *file;
    // Pairs of exiftool tag and our value; "date:" marks a date to convert.
    std::vector<std::pair<std::string, std::string>> (*fields)(const TDocumentInfo &);
  };
  auto docx = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{
        {"XMP-dc:Title", d.MetaTitle()},
        {"XMP-dc:Creator", d.MetaAuthor()},
        {"XMP-dc:Subject", d.MetaSubject()},
        {"XMP-dc:Description", DecodeEntities(d.MetaDescription())},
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
  auto odt = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{
        {"XMP-dc:Title", d.MetaTitle()},
        {"XMP-dc:Creator", d.MetaAuthor()},
        {"XMP-dc:Subject", d.MetaSubject()},
        {"XMP-dc:Description", DecodeEntities(d.MetaDescription())},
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
  auto epub = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{
        {"XML-dc:Title", d.MetaTitle()}, {"XML-dc:Creator", d.MetaAuthor()}, {"XML-dc:Language", d.Language()}};
  };
  auto html = [](const TDocumentInfo &d) {
    return std::vector<std::pair<std::string, std::string>>{{"HTML:Title", d.MetaTitle()},
                                                            {"HTML:Author", d.MetaAuthor()},
                                                            {"HTML:Keywords", d.MetaKeywords()},
                                                            {"HTML:Description", DecodeEntities(d.MetaDescription())}};
  };
  // RTF escapes stay in our fields; only the plain ones compare directly.
  auto rtf = [](const TDocumentInfo &d) {
    auto time = [](std::string t) { // yr2021\mo3\dy4\hr5\min6 -> 2021:03:04 05:06:00
      int y = 0, mo = 0, dy = 0, h = 0, mi = 0;
      std::sscanf(t.c_str(), "yr%d\\mo%d\\dy%d\\hr%d\\min%d", &y, &mo, &dy, &h, &mi);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%04d:%02d:%02d %02d:%02d:00", y, mo, dy, h, mi);
      return std::string(buf);
    };
    return std::vector<std::pair<std::string, std::string>>{{"RTF:Comments", d.MetaDescription()},
                                                            {"RTF:CreateDate", time(d.MetaCreated())},
                                                            {"RTF:ModifyDate", time(d.MetaModified())},
                                                            {"RTF:LastPrinted", time(d.MetaPrinted())}};
  };
  const Row rows[] = {
      {"lo-known.docx", docx}, {"lo-known.odt", odt},   {"lo-known.epub", epub}, {"pandoc.epub", epub},
      {"lo-known.html", html}, {"pandoc.html", html},   {"lo-known.rtf", rtf},   {"lo-template-letter.odt", odt},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.file);
    TDocumentInfo d(kDocs + r.file);
    auto tags = ExifTool(kDocs + r.file);
    ASSERT_FALSE(tags.empty());
    for (const auto &[tag, ours] : r.fields(d)) {
      auto it = tags.find(tag);
      // exiftool leaves out what the file does not hold; we give empty or 0.
      std::string theirs = it == tags.end() ? "" : it->second;
      if (it == tags.end() && ours == "0") continue;
      EXPECT_EQ(ours, theirs) << tag;
    }
  }
}
