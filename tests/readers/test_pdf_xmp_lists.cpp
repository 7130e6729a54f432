// XMP values that are lists, in PDFs with no Info dictionary whose packet is
// written with line breaks and indents as exiftool and most writers write it:
// an rdf:Alt gives its x-default entry (else its first), an rdf:Seq or
// rdf:Bag its non-empty entries in order joined with "; ", and the blanks
// between the entries enter no value. Plain text and single entries read
// whole.
#include "hostile_pdf.h"
#include "readers/OBLDocumentInfoPDF.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace ombrix;

namespace {

// A classic PDF of one page, its catalog with catalogEntries, a fourth
// object and trailerEntries.
std::string OnePagePDF(const std::string &catalogEntries, const std::string &fourth,
                       const std::string &trailerEntries) {
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R" + catalogEntries + " >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      fourth,
  };
  std::string s = "%PDF-1.4\n";
  std::vector<size_t> at;
  for (size_t i = 0; i < std::size(objects); ++i) {
    at.push_back(s.size());
    s += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xrefAt = s.size();
  s += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t offset : at) s += hostilepdf::Padded(offset) + " 00000 n \n";
  s += "trailer\n<< /Size 5 /Root 1 0 R" + trailerEntries + " >>\nstartxref\n" + std::to_string(xrefAt) +
       "\n%%EOF\n";
  return s;
}

// A PDF whose catalog names an XMP packet with these properties in its
// description, written as exiftool writes a packet, and whose trailer names
// no Info dictionary.
std::string XmpListPDF(const std::string &properties) {
  const std::string xmp = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n\n"
                          " <rdf:Description rdf:about=''\n"
                          "  xmlns:dc='http://purl.org/dc/elements/1.1/'\n"
                          "  xmlns:pdf='http://ns.adobe.com/pdf/1.3/'\n"
                          "  xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n" +
                          properties +
                          " </rdf:Description>\n"
                          "</rdf:RDF>\n"
                          "</x:xmpmeta>\n"
                          "<?xpacket end='w'?>";
  return OnePagePDF(" /Metadata 4 0 R",
                    "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) + " >>\nstream\n" +
                        xmp + "\nendstream",
                    "");
}

// A property whose value is a container of entries, indented as exiftool
// writes it.
std::string ListProperty(const std::string &tag, const std::string &container, const std::vector<std::string> &items) {
  std::string out = "  <" + tag + ">\n   <rdf:" + container + ">\n";
  for (const std::string &item : items) out += "    " + item + "\n";
  return out + "   </rdf:" + container + ">\n  </" + tag + ">\n";
}

using TField = const std::string &(TDocumentInfoPDF::*)() const;

} // namespace

TEST(PdfXmpLists, ValuesOfListsAndPlainText) {
  const struct Case {
    const char *what;
    TField field;
    std::string properties;
    const char *expected;
  } cases[] = {
      {"Alt, x-default first", &TDocumentInfoPDF::MetaTitle,
       ListProperty("dc:title", "Alt",
                    {"<rdf:li xml:lang='x-default'>Default title</rdf:li>",
                     "<rdf:li xml:lang='de'>Deutscher Titel</rdf:li>", "<rdf:li xml:lang='fr'>Titre</rdf:li>"}),
       "Default title"},
      {"Alt, x-default last", &TDocumentInfoPDF::MetaTitle,
       ListProperty("dc:title", "Alt",
                    {"<rdf:li xml:lang=\"de\">Deutscher Titel</rdf:li>", "<rdf:li xml:lang=\"fr\">Titre</rdf:li>",
                     "<rdf:li xml:lang=\"x-default\">Default title</rdf:li>"}),
       "Default title"},
      {"Alt, x-default in capitals in the middle", &TDocumentInfoPDF::MetaTitle,
       ListProperty("dc:title", "Alt",
                    {"<rdf:li xml:lang='de'>Deutscher Titel</rdf:li>",
                     "<rdf:li xml:lang='X-Default'>Default title</rdf:li>", "<rdf:li xml:lang='fr'>Titre</rdf:li>"}),
       "Default title"},
      {"Alt without x-default: the first entry", &TDocumentInfoPDF::MetaTitle,
       ListProperty("dc:title", "Alt",
                    {"<rdf:li xml:lang='de'>Deutscher Titel</rdf:li>", "<rdf:li xml:lang='fr'>Titre</rdf:li>"}),
       "Deutscher Titel"},
      {"Alt of one entry with references", &TDocumentInfoPDF::MetaTitle,
       ListProperty("dc:title", "Alt", {"<rdf:li xml:lang='x-default'>  A &amp; B &#x263A; &lt;1&gt;  </rdf:li>"}),
       "A & B \u263A <1>"},
      {"Seq of two creators with references", &TDocumentInfoPDF::MetaAuthor,
       ListProperty("dc:creator", "Seq", {"<rdf:li>Smith &amp; Co</rdf:li>", "<rdf:li>Ünal &lt;U&gt;</rdf:li>"}),
       "Smith & Co; Ünal <U>"},
      {"Seq of three creators, one written over lines", &TDocumentInfoPDF::MetaAuthor,
       ListProperty("dc:creator", "Seq",
                    {"<rdf:li>Ann</rdf:li>", "<rdf:li>\n     Bob\n    </rdf:li>", "<rdf:li>Cy</rdf:li>"}),
       "Ann; Bob; Cy"},
      {"Seq of one creator", &TDocumentInfoPDF::MetaAuthor,
       ListProperty("dc:creator", "Seq", {"<rdf:li>Only &#220;nal</rdf:li>"}), "Only Ünal"},
      {"Bag of subjects", &TDocumentInfoPDF::MetaSubject,
       ListProperty("dc:subject", "Bag", {"<rdf:li>alpha</rdf:li>", "<rdf:li>beta</rdf:li>"}), "alpha; beta"},
      // exiftool keeps an empty entry ("alpha; ; gamma"); it holds no value.
      {"Bag of subjects with an empty entry", &TDocumentInfoPDF::MetaSubject,
       ListProperty("dc:subject", "Bag",
                    {"<rdf:li>alpha</rdf:li>", "<rdf:li></rdf:li>", "<rdf:li/>", "<rdf:li>gamma</rdf:li>"}),
       "alpha; gamma"},
      {"Bag of one subject", &TDocumentInfoPDF::MetaSubject,
       ListProperty("dc:subject", "Bag", {"<rdf:li>alpha</rdf:li>"}), "alpha"},
      {"plain title", &TDocumentInfoPDF::MetaTitle, "  <dc:title>Plain</dc:title>\n", "Plain"},
      {"plain title over lines with references", &TDocumentInfoPDF::MetaTitle,
       "  <dc:title>\n   Plain &amp; simple &#x263A;\n  </dc:title>\n", "Plain & simple \u263A"},
      {"plain keywords", &TDocumentInfoPDF::MetaKeywords, "  <pdf:Keywords>map, river</pdf:Keywords>\n",
       "map, river"},
      {"plain creator tool", &TDocumentInfoPDF::MetaApplication,
       "  <xmp:CreatorTool>Writer &amp; Co 7</xmp:CreatorTool>\n", "Writer & Co 7"},
      {"plain producer", &TDocumentInfoPDF::MetaCreatedWith,
       "  <pdf:Producer>Adobe PDF library 9.90</pdf:Producer>\n", "Adobe PDF library 9.90"},
      {"plain creation date", &TDocumentInfoPDF::MetaCreated,
       "  <xmp:CreateDate>2021-05-06T07:08:09+02:00</xmp:CreateDate>\n", "2021-05-06 07:08:09"},
      {"plain modification date", &TDocumentInfoPDF::MetaModified,
       "  <xmp:ModifyDate>\n   2022-11-12T13:14:15Z\n  </xmp:ModifyDate>\n", "2022-11-12 13:14:15"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = testutil::ScratchPath("xmp-list.pdf");
    testutil::WriteFile(path, XmpListPDF(c.properties));
    TDocumentInfoPDF pdf(path);
    EXPECT_EQ(pdf.PageCount(), 1);
    EXPECT_EQ((pdf.*c.field)(), c.expected);
  }
}

// All the lists in one packet, each value from its own property.
TEST(PdfXmpLists, EveryFieldOfOnePacket) {
  const std::string path = testutil::ScratchPath("xmp-lists-all.pdf");
  testutil::WriteFile(
      path, XmpListPDF(ListProperty("dc:title", "Alt",
                                    {"<rdf:li xml:lang='fr'>Titre</rdf:li>",
                                     "<rdf:li xml:lang='x-default'>Default title</rdf:li>"}) +
                       ListProperty("dc:creator", "Seq", {"<rdf:li>Ann</rdf:li>", "<rdf:li>Bob</rdf:li>"}) +
                       ListProperty("dc:subject", "Bag", {"<rdf:li>alpha</rdf:li>", "<rdf:li>beta</rdf:li>"}) +
                       "  <pdf:Keywords>map, river</pdf:Keywords>\n"
                       "  <xmp:CreatorTool>Writer</xmp:CreatorTool>\n"
                       "  <pdf:Producer>Library</pdf:Producer>\n"));
  TDocumentInfoPDF pdf(path);
  EXPECT_EQ(pdf.MetaTitle(), "Default title");
  EXPECT_EQ(pdf.MetaAuthor(), "Ann; Bob");
  EXPECT_EQ(pdf.MetaSubject(), "alpha; beta");
  EXPECT_EQ(pdf.MetaKeywords(), "map, river");
  EXPECT_EQ(pdf.MetaApplication(), "Writer");
  EXPECT_EQ(pdf.MetaCreatedWith(), "Library");
}

// exiftool writes lists into the XMP packet of a PDF whose Info dictionary
// holds none of those fields (only XMP-dc tags are written, so the Info
// dictionary stays as it is): the values read as exiftool reads them, its
// lists joined with "; ".
TEST(PdfReference, XmpListsAsExiftoolReadsThem) {
  OMBRIX_REQUIRE_TOOL("exiftool");
  const std::string path = testutil::TestFolder("pdf") + "exiftool-lists.pdf";
  testutil::WriteFile(path, OnePagePDF("", "<< /Producer (Ombrix tests) >>", " /Info 4 0 R"));
  {
    TDocumentInfoPDF before(path);
    ASSERT_EQ(before.MetaTitle(), "");
    ASSERT_EQ(before.MetaAuthor(), "");
    ASSERT_EQ(before.MetaSubject(), "");
  }
  const std::string quoted = testutil::ShellQuote(path);
  testutil::RunCommand("exiftool -q -overwrite_original '-XMP-dc:Title-de=Deutscher Titel' "
                       "'-XMP-dc:Title=Default title' -XMP-dc:Title-fr=Titre '-XMP-dc:Creator=Smith & Co' "
                       "'-XMP-dc:Creator+=Ünal <U>' '-XMP-dc:Creator+=Third, Author' -XMP-dc:Subject=alpha "
                       "-XMP-dc:Subject+=beta -XMP-dc:Subject+=gamma " +
                       quoted + " 2>&1");
  // The Info dictionary still has no title: exiftool wrote only the packet.
  ASSERT_EQ(testutil::RunCommand("exiftool -s3 -f -PDF:Title -PDF:Producer " + quoted), "-\nOmbrix tests\n");
  // -f prints a missing tag as "-", so each line is the tag asked for there.
  const std::string theirs =
      testutil::RunCommand("exiftool -s3 -f -sep '; ' -XMP-dc:Title -XMP-dc:Creator -XMP-dc:Subject " + quoted);
  ASSERT_EQ(theirs, "Default title\nSmith & Co; Ünal <U>; Third, Author\nalpha; beta; gamma\n")
      << "exiftool did not write the lists as asked";
  TDocumentInfoPDF pdf(path);
  EXPECT_EQ(pdf.PageCount(), 1);
  EXPECT_EQ(pdf.MetaCreatedWith(), "Ombrix tests");
  EXPECT_EQ(pdf.MetaTitle() + "\n" + pdf.MetaAuthor() + "\n" + pdf.MetaSubject() + "\n", theirs);
}
