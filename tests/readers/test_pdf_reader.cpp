#include "hostile_pdf.h"
#include "packed_pdf.h"
#include "readers/OBLDocumentInfo.h"
#include "readers/OBLDocumentInfoPDF.h"
#include "test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {
std::string Fixture(const std::string &name) { return std::string(OMBRIX_FIXTURES_DIR) + "/pdf/" + name; }

std::string WriteTemp(const std::string &name, const std::string &bytes) {
  std::string path = testutil::ScratchRoot() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A PDF with one cross-reference stream whose data and dictionary the caller gives.
std::string XRefStreamPDF(const std::string &dict, const std::string &data, size_t padding = 0) {
  std::string s = "%PDF-1.5\n" + std::string(padding, ' ');
  size_t xref = s.size();
  s += "1 0 obj\n<< /Type /XRef " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\r\n";
  s += data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return s;
}

std::string Deflate(const std::string &raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.data()), raw.size(), 9);
  out.resize(size);
  return out;
}

// A row of three big-endian fields of the widths w (a width of 0 leaves its
// field out).
std::vector<uint8_t> XRefRow(const std::array<int, 3> &w, const std::array<uint64_t, 3> &fields) {
  std::vector<uint8_t> row;
  for (size_t f = 0; f < 3; ++f)
    for (int b = w[f] - 1; b >= 0; --b) row.push_back(uint8_t(fields[f] >> (8 * b)));
  return row;
}

std::string Bytes(const std::vector<uint8_t> &row) { return std::string(row.begin(), row.end()); }

// One row of a cross-reference stream with the widths /W [1 4 2].
void AppendXRefRow(std::string &rows, int type, uint32_t field2, int field3) {
  rows += Bytes(XRefRow({1, 4, 2}, {uint64_t(type), field2, uint64_t(uint16_t(field3))}));
}

// A row under a PNG filter type (5 and past predict nothing), from the row
// above, as PNG defines it.
std::string PNGRow(int filter, const std::vector<uint8_t> &raw, const std::vector<uint8_t> &above) {
  auto paeth = [](int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  std::string out(1, char(filter));
  for (size_t i = 0; i < raw.size(); ++i) {
    const int left = i > 0 ? raw[i - 1] : 0, up = above[i], upLeft = i > 0 ? above[i - 1] : 0;
    const int pred = filter == 1   ? left
                     : filter == 2 ? up
                     : filter == 3 ? (left + up) / 2
                     : filter == 4 ? paeth(left, up, upLeft)
                                   : 0;
    out += char(uint8_t(raw[i] - pred));
  }
  return out;
}

// Rows under the PNG predictor, the filter of row k given by filter(k).
template <typename TFilter> std::string PNGRows(const std::vector<std::vector<uint8_t>> &rows, TFilter filter) {
  std::string out;
  std::vector<uint8_t> above(rows.empty() ? 0 : rows[0].size(), 0);
  for (size_t k = 0; k < rows.size(); ++k) {
    out += PNGRow(filter(k), rows[k], above);
    above = rows[k];
  }
  return out;
}

} // namespace

TEST(PdfReader, HandMadeStructures) {
  struct Case {
    const char *file;
    const char *version;
    int pages;
    const char *title;
    const char *author;
    const char *created;
  };
  const Case cases[] = {
      {"info-strings.pdf", "1.4", 2, "A(1)", "B", "2020-01-02 03:04:05"},
      {"subsections.pdf", "1.4", 0, "Six", "", ""},
      {"xmp-only.pdf", "1.4", 2, "XMP title", "", "2021-05-06 07:08:09"},
      {"prev-loop.pdf", "1.4", 2, "A(1)", "B", "2020-01-02 03:04:05"},
      {"xref-stream-pred12.pdf", "1.4", 2, "A(1)", "B", "2020-01-02 03:04:05"},
      {"xref-stream-plain.pdf", "1.4", 2, "A(1)", "B", "2020-01-02 03:04:05"},
      {"xref-stream-loop.pdf", "1.4", 2, "A(1)", "B", "2020-01-02 03:04:05"},
      {"no-eof.pdf", "1.4", 2, "", "", ""},
      {"short34.pdf", "", 1, "", "", ""},
  };
  for (const auto &c : cases) {
    TDocumentInfoPDF pdf;
    EXPECT_TRUE(pdf.LoadFromFile(Fixture(c.file))) << c.file;
    EXPECT_EQ(pdf.PDFVersion(), c.version) << c.file;
    EXPECT_EQ(pdf.PageCount(), c.pages) << c.file;
    EXPECT_EQ(pdf.MetaTitle(), c.title) << c.file;
    EXPECT_EQ(pdf.MetaAuthor(), c.author) << c.file;
    EXPECT_EQ(pdf.MetaCreated(), c.created) << c.file;
  }
}

TEST(PdfReader, InfoDictionaryDetails) {
  TDocumentInfoPDF pdf(Fixture("info-strings.pdf"));
  // /Trapped /False in front of /Subject does not hide it; balanced
  // parentheses and escaped backslashes stay inside the string.
  EXPECT_EQ(pdf.MetaSubject(), "S (nested) \\");
  EXPECT_EQ(pdf.MetaModified(), "");
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDate(2020, 1, 2, expected));
  EXPECT_NEAR(pdf.MetaCreatedAsDateTime(), expected + (3 * 3600 + 4 * 60 + 5) / 86400.0, 1e-9);
  EXPECT_EQ(pdf.MetaModifiedAsDateTime(), 0);

  TDocumentInfoPDF xmp(Fixture("xmp-only.pdf"));
  EXPECT_EQ(xmp.MetaApplication(), "Hand made");
  EXPECT_EQ(xmp.MetaModified(), "");
}

TEST(PdfReader, SubsectionsAndNewestDefinitionWins) {
  TDocumentInfoPDF pdf(Fixture("subsections.pdf"));
  std::vector<int32_t> numbers;
  for (const TXRefEntry &e : pdf.XRefTable()) numbers.push_back(e.Number());
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 5, 6}));

  TDocumentInfoPDF update(Fixture("gs-incremental.pdf"));
  EXPECT_EQ(update.MetaTitle(), "Updated title");
  EXPECT_EQ(update.MetaCreatedWith(), "hand-made update");
  EXPECT_EQ(update.MetaModified(), "2024-01-02 03:04:05");
}

TEST(PdfReader, MetaReadingSwitchedOffAndMissingFiles) {
  TDocumentInfoPDF pdf(Fixture("gs.pdf"), false);
  EXPECT_EQ(pdf.PageCount(), 3);
  EXPECT_EQ(pdf.PDFVersion(), "");
  EXPECT_EQ(pdf.MetaTitle(), "");
  pdf.SetTag(7);
  EXPECT_FALSE(pdf.LoadFromFile(Fixture("missing.pdf")));
  EXPECT_FALSE(pdf.LoadFromFile(std::string(OMBRIX_FIXTURES_DIR)));
  EXPECT_EQ(pdf.PageCount(), 0);
  EXPECT_EQ(pdf.Tag(), 7);
}

TEST(PdfReader, TextRules) {
  struct Case {
    const char *raw;
    const char *decoded;
  };
  const Case strings[] = {
      {"(A\\(1\\))", "A(1)"},
      {"<FEFF0042>", "B"},
      {"<feff00e9 20ac>", "\xC3\xA9\xE2\x82\xAC"},
      {"<414>", "A@"},
      {"(\\376\\377\\000A\\003\\251)", "A\xCE\xA9"},
      {"(M\\374ller\\n\\\\)", "M\xC3\xBCller\n\\"},
      {"(\x80\xA0\xE9)", "\xE2\x80\xA2\xE2\x82\xAC\xC3\xA9"},
      {"(\xEF\xBB\xBF\xC3\xA9)", "\xC3\xA9"},
      {"(a\\\nb)", "ab"},
      {"/Name", "/Name"},
  };
  for (const auto &c : strings) EXPECT_EQ(TDocumentInfoPDF::DecodePDFString(c.raw), c.decoded) << c.raw;

  const std::pair<const char *, const char *> dates[] = {
      {"D:20200102030405+01'00'", "2020-01-02 03:04:05"},
      {"D:2020", "2020-00-00 00:00:00"},
      {"20200102", "2020-01-02 00:00:00"},
      {"D:2020x", ""},
      {"", ""},
  };
  for (const auto &[raw, readable] : dates) EXPECT_EQ(TDocumentInfoPDF::PDFDateToReadable(raw), readable) << raw;

  TXRefTrailer t = TDocumentInfoPDF::ParseTrailer(
      "/Type /XRef /Size 17 /W [ 1 2 1 ] /Index[0 5 9 x 2 -1 63 64 8191 8192 -2147483648 2147483647]/Info 3 0 R "
      "/Root 2 0 R /Prev 99999999999 /DecodeParms << /Columns 4 /Predictor 12 >> /Length 42 /Encrypt 9 0 R");
  EXPECT_EQ(t.size, 17);
  EXPECT_EQ(t.w, (TIntArray{1, 2, 1}));
  EXPECT_EQ(t.index.Values(), (TIntArray{0, 5, 9, 2, -1, 63, 64, 8191, 8192, INT32_MIN, INT32_MAX}));
  // Widths other than three are refused: four tell it.
  EXPECT_EQ(TDocumentInfoPDF::ParseTrailer("/W [1 2 1 0 7 9]").w, (TIntArray{1, 2, 1, 0}));
  EXPECT_EQ(t.info, 3);
  EXPECT_EQ(t.root, 2);
  EXPECT_EQ(t.prev, 99999999999);
  EXPECT_EQ(t.columns, 4);
  EXPECT_EQ(t.predictor, 12);
  EXPECT_EQ(t.length, 42);
}

TEST(PdfReader, PageCountRules) {
  std::string text = "%PDF-1.4\n/Type /Page /Type/Pages /Type /PageLabels x/Type\n\n /Page\n(/Type /Page)/Type /Page";
  TDocumentInfoPDF pdf(WriteTemp("pages.pdf", text), false);
  EXPECT_EQ(pdf.PageCount(), 4);
  // A key that straddles the 1 MiB blocks of the streaming scan counts once.
  std::string big(1 << 20, ' ');
  big.replace((1 << 20) - 8, 8, "/Type /P");
  big += "age\n/Type /Page";
  pdf.LoadFromFile(WriteTemp("pages-big.pdf", big));
  EXPECT_EQ(pdf.PageCount(), 2);

  // The longest marks (eight bytes in front of "/Page") with the byte that
  // decides them, across the end of the first 1 MiB at every offset: the
  // scan carries all that the last undecided mark needs to the next block.
  struct Straddle {
    const char *name, *mark;
    int32_t pages;
  } const straddles[] = {
      {"three blanks", "/Type   /Page\n", 1},
      {"CR LF and a blank", "/Type\r\n /Page>", 1},
      {"a letter after", "/Type   /Pages", 0},
  };
  constexpr size_t kBlock = size_t{1} << 20;
  std::string padded(kBlock + 16, ' ');
  for (const Straddle &s : straddles) {
    const size_t length = std::strlen(s.mark);
    for (size_t start = kBlock - length + 1; start < kBlock; ++start) {
      SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(kBlock - start) + " bytes before 1 MiB");
      padded.replace(start, length, s.mark);
      pdf.LoadFromFile(WriteTemp("pages-straddle.pdf", padded));
      padded.replace(start, length, length, ' ');
      EXPECT_EQ(pdf.PageCount(), s.pages);
    }
  }
}

// Cross-reference streams: Up-predicted rows with 16-bit offsets, a zlib bomb, a Length far
// beyond the file, huge Index counts and widths that are not three.
TEST(PdfReader, HostileCrossReferenceStreams) {
  // W [1 2 1], Predictor 12: rows of 5 bytes with filter byte 2 (Up), and
  // a last row that its filter byte 0 leaves as it is.
  std::string rows;
  const uint8_t raw[][4] = {{1, 0x00, 0x09, 0}, {1, 0x01, 0x10, 0}};
  uint8_t prev[4] = {0, 0, 0, 0};
  for (const auto &r : raw) {
    rows += char(2);
    for (int i = 0; i < 4; ++i) rows += char(uint8_t(r[i] - prev[i]));
    std::copy(r, r + 4, prev);
  }
  rows += std::string("\0\1\0\x20\0", 5);
  // The padding puts the offsets 9 and 0x110 inside the file.
  TDocumentInfoPDF pdf(WriteTemp(
      "xs-up-rows.pdf",
      XRefStreamPDF("/W [1 2 1] /Index [3 3] /DecodeParms << /Predictor 12 /Columns 4 >>", Deflate(rows), 0x120)));
  ASSERT_TRUE(pdf.XRefTable().Find(3));
  EXPECT_EQ(pdf.XRefTable().Find(3)->Offset(), 9);
  ASSERT_TRUE(pdf.XRefTable().Find(4));
  EXPECT_EQ(pdf.XRefTable().Find(4)->Offset(), 0x110);
  ASSERT_TRUE(pdf.XRefTable().Find(5));
  EXPECT_EQ(pdf.XRefTable().Find(5)->Offset(), 0x20);

  const struct {
    const char *name;
    std::string dict;
    std::string data;
  } hostile[] = {
      {"bomb", "/W [1 2 1] /Index [0 1]", Deflate(std::string(100u << 20, '\0'))},
      {"length", "/W [1 2 1]", Deflate(std::string(16, '\1'))},
      {"index", "/W [1 2 1] /Index [0 2000000000 5 2000000000]", Deflate(std::string(8, '\1'))},
      {"widths", "/W [1 2]", Deflate(std::string(12, '\1'))},
      {"garbage", "/W [1 2 1]", "not zlib data at all"},
      {"entries", "/W [0 2 0]", Deflate(std::string(2u << 20, '\0'))},
      {"packed", "/W [1 2 1]", Deflate([] {
         std::string rows;
         for (int i = 0; i < 1'000'000; ++i) rows += std::string("\2\0\5\0", 4); // in stream 5
         return rows;
       }())},
  };
  for (const auto &h : hostile) {
    std::string body = XRefStreamPDF(h.dict, h.data);
    if (std::string(h.name) == "length") {
      size_t at = body.find("/Length ");
      body.replace(at, body.find(' ', at + 8) - at, "/Length 9223372036854775807");
    }
    TDocumentInfoPDF p(WriteTemp(std::string("xs-") + h.name + ".pdf", body));
    // A million rows in a small file: the table stays within what the size
    // allows, one plain entry per 16 bytes, one packed entry per 4.
    const std::string name = h.name;
    size_t most = name == "entries" ? body.size() / 16 + 64 : name == "packed" ? body.size() / 4 + 64 + 1 : 3u;
    EXPECT_LE(p.XRefTable().size(), most) << h.name;
    EXPECT_EQ(p.MetaTitle(), "") << h.name;
  }
}

TEST(PdfReader, HostileClassicTables) {
  // Huge object numbers, an offset beyond the file, a Prev chain that loops
  // through two sections, and a tail pointing outside the file.
  std::string s = "%PDF-1.4\n";
  size_t first = s.size();
  s += "xref\n2000000000 2\n0000000009 00000 n \n0000000009 00000 n \n"
       "1 1\n9999999999 00000 n \ntrailer\n<< /Size 3 /Prev 0000 >>\n";
  size_t second = s.size();
  s += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 3 /Prev " + std::to_string(first) + " >>\n";
  s.replace(s.find("/Prev 0000"), 10, "/Prev " + std::to_string(second).insert(0, 4 - std::to_string(second).size(), '0'));
  s += "startxref\n" + std::to_string(second) + "\n%%EOF\n";
  TDocumentInfoPDF pdf(WriteTemp("classic-hostile.pdf", s));
  EXPECT_EQ(pdf.XRefTable().size(), 1u); // object 0 only
  EXPECT_EQ(pdf.PDFVersion(), "1.4");

  TDocumentInfoPDF outside(WriteTemp("tail-outside.pdf", "%PDF-1.4\n" + std::string(40, ' ') +
                                                            "\nstartxref\n99999999\n%%EOF\n"));
  EXPECT_TRUE(outside.XRefTable().empty());
}

namespace {
// A PDF 1.5 file whose objects 3 to 7 (Info, catalog, page tree, two pages)
// sit in the object stream 1, found through type-2 rows of the
// cross-reference stream 2. header replaces the stream's number pairs when
// given; extra goes into the object stream's dictionary, zeros after its
// objects.
struct PackedPDF {
  std::string header;
  std::string extra;
  int streamOfRows = 1; // the stream number the type-2 rows name
  std::string count;    // /N, default the real count
  size_t zeros = 0;     // zero bytes after the objects
  bool asWritten = false;      // the data as written, naming no filter
  bool indirectLength = false; // /Length in object 8, as writers that stream their output give it
};

std::string ObjectStreamPDF(const PackedPDF &p) {
  const std::vector<std::string> objects = {
      "<</Title (Packed title) /Author (Zed)>>", "<</Type /Catalog /Pages 5 0 R>>",
      "<</Type /Pages /Kids [6 0 R 7 0 R] /Count 2>>", "<</Type /Page /Parent 5 0 R>>", "<</Type/Page/Parent 5 0 R>>"};
  std::string pairs, body;
  for (size_t i = 0; i < objects.size(); ++i) {
    pairs += std::to_string(3 + i) + " " + std::to_string(body.size()) + " ";
    body += objects[i] + "\n";
  }
  if (!p.header.empty()) pairs = p.header;
  const std::string data = p.asWritten  ? pairs + body
                           : p.zeros > 0 ? hostilepdf::DeflatedZeros(p.zeros, pairs + body)
                                         : Deflate(pairs + body);
  std::string s = "%PDF-1.5\n";
  const size_t streamAt = s.size();
  s += "1 0 obj\n<< /Type /ObjStm /N " + (p.count.empty() ? std::to_string(objects.size()) : p.count) + " /First " +
       std::to_string(pairs.size()) + " " + p.extra + " /Length " +
       (p.indirectLength ? std::string("8 0 R") : std::to_string(data.size())) +
       " >>\nstream\n" + data + "\nendstream\nendobj\n";
  const size_t lengthAt = s.size();
  if (p.indirectLength) s += "8 0 obj\n" + std::to_string(data.size()) + "\nendobj\n";
  const size_t xrefAt = s.size();
  std::string rows;
  auto row = [&](int type, uint32_t field2, int field3) { AppendXRefRow(rows, type, field2, field3); };
  row(0, 0, 65535);
  row(1, uint32_t(streamAt), 0);
  row(1, uint32_t(xrefAt), 0);
  for (int i = 0; i < int(objects.size()); ++i) row(2, uint32_t(p.streamOfRows), i);
  if (p.indirectLength) row(1, uint32_t(lengthAt), 0);
  const std::string packed = Deflate(rows);
  s += "2 0 obj\n<< /Type /XRef /Size " + std::string(p.indirectLength ? "9" : "8") +
       " /W [1 4 2] /Root 4 0 R /Info 3 0 R /Length " + std::to_string(packed.size()) +
       " >>\nstream\n" + packed + "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return s;
}
} // namespace

TEST(PdfReader, ObjectsInsideObjectStreams) {
  TDocumentInfoPDF pdf(WriteTemp("objstm.pdf", ObjectStreamPDF({})));
  EXPECT_EQ(pdf.PDFVersion(), "1.5");
  EXPECT_EQ(pdf.PageCount(), 2);
  EXPECT_EQ(pdf.MetaTitle(), "Packed title");
  EXPECT_EQ(pdf.MetaAuthor(), "Zed");
  const TXRefEntry *packed = pdf.XRefTable().Find(6);
  ASSERT_TRUE(packed);
  EXPECT_TRUE(packed->InStream());
  EXPECT_EQ(packed->Stream(), 1);
  EXPECT_EQ(packed->StreamIndex(), 3);

  // A stop flag that stays down changes nothing.
  const std::atomic<bool> down{false};
  TDocumentInfoPDF watched;
  EXPECT_TRUE(watched.LoadFromFile(WriteTemp("objstm.pdf", ObjectStreamPDF({})), &down));
  EXPECT_EQ(watched.MetaTitle(), "Packed title");
  EXPECT_EQ(watched.MetaAuthor(), "Zed");
  EXPECT_EQ(watched.PageCount(), 2);

  // The page count alone needs the table too.
  TDocumentInfoPDF pagesOnly(WriteTemp("objstm.pdf", ObjectStreamPDF({})), false);
  EXPECT_EQ(pagesOnly.PageCount(), 2);
  EXPECT_EQ(pagesOnly.MetaTitle(), "");

  // Pairs in another order than the rows' indices: the header's numbers decide.
  PackedPDF shuffled;
  shuffled.header = "7 149 6 119 5 72 4 40 3 0 ";
  TDocumentInfoPDF reordered(WriteTemp("objstm-order.pdf", ObjectStreamPDF(shuffled)));
  EXPECT_EQ(reordered.MetaTitle(), "Packed title");
  EXPECT_EQ(reordered.PageCount(), 2);
}

// A small file may inflate more than 32 times its size, up to the least
// budget of 64 MiB: its object stream of 60 MiB (the objects, then zeros)
// in 60 KB reads its title and pages.
// An object stream's Length given directly or in an object of its own (the
// data then runs up to "endstream"), its data deflated or as written: its
// objects read the same.
TEST(PdfReader, ObjectStreamsWithEitherLengthRead) {
  for (bool asWritten : {false, true})
    for (bool indirect : {false, true}) {
      SCOPED_TRACE(std::string(asWritten ? "as written" : "deflated") + (indirect ? ", indirect" : ", direct"));
      PackedPDF shape;
      shape.asWritten = asWritten;
      shape.indirectLength = indirect;
      TDocumentInfoPDF pdf(WriteTemp("objstm-length.pdf", ObjectStreamPDF(shape)));
      EXPECT_EQ(pdf.MetaTitle(), "Packed title");
      EXPECT_EQ(pdf.MetaAuthor(), "Zed");
      EXPECT_EQ(pdf.PageCount(), 2);
    }
}

TEST(PdfReader, SmallFilesInflateUpToTheLeastBudget) {
  PackedPDF padded;
  padded.zeros = size_t{60} << 20;
  const std::string bytes = ObjectStreamPDF(padded);
  ASSERT_GT(padded.zeros, 32 * bytes.size());
  ASSERT_LT(padded.zeros + 1024, size_t{64} << 20);
  TDocumentInfoPDF pdf(WriteTemp("objstm-60MiB.pdf", bytes));
  EXPECT_EQ(pdf.MetaTitle(), "Packed title");
  EXPECT_EQ(pdf.MetaAuthor(), "Zed");
  EXPECT_EQ(pdf.PageCount(), 2);
  EXPECT_GT(pdf.InflatedBytes(), padded.zeros);
}

// Object streams built to mislead: offsets outside the stream, a count of
// 2^31 objects, streams that extend each other or themselves, rows that name
// a stream inside a stream or one that does not exist, and every object at
// one offset. Each gives a clear result at once.
TEST(PdfReader, HostileObjectStreams) {
  struct Case {
    const char *name;
    PackedPDF pdf;
    int pages;
    const char *title;
  };
  const Case cases[] = {
      {"offsets-outside", {"3 99999 4 5000000 5 72 6 119 7 4294967296 ", "", 1, ""}, 0, ""},
      {"count-2-31", {"", "", 1, "2147483648"}, 2, "Packed title"},
      {"count-huge-header-short", {"3 0 ", "", 1, "99999999999"}, 2, "Packed title"},
      {"extends-itself", {"", "/Extends 1 0 R", 1, ""}, 2, "Packed title"},
      {"rows-name-xref-stream", {"", "", 2, ""}, 0, ""},
      {"rows-name-missing-stream", {"", "", 1000, ""}, 0, ""},
      {"rows-name-packed-object", {"", "", 5, ""}, 0, ""},
      {"all-at-one-offset", {"3 0 4 0 5 0 6 0 7 0 ", "", 1, ""}, 2, "Packed title"},
      {"not-numbers", {"x y z ", "", 1, ""}, 0, ""},
  };
  for (const auto &c : cases) {
    TDocumentInfoPDF p(WriteTemp(std::string("objstm-") + c.name + ".pdf", ObjectStreamPDF(c.pdf)));
    EXPECT_EQ(p.PageCount(), c.pages) << c.name;
    EXPECT_EQ(p.MetaTitle(), c.title) << c.name;
  }
}

// Sound files whose objects all sit in object streams, the Info dictionary
// made last: 3,000 pages in 34 KB (more packed objects than one per 16 bytes
// of the file), 4,500 streams of one object each (more streams than one read
// would take), 10,000 pages of 30 links each, whose streams hold 66 MiB
// of objects (the page count used up the inflate budget of 64 MiB before the
// values were read), and 2,000 pages of 50 links each in streams of 1,000
// objects at zlib's best, the densest a producer writes (under 16 bytes of
// the file a packed object).
TEST(PdfReader, SoundFilesWithManyPackedObjectsKeepTheirValues) {
  const packedpdf::TShape shapes[] = {{3000, 0, 100}, {4500, 0, 1}, {10000, 30, 100}, {2000, 50, 1000, 9, true}};
  for (const auto &shape : shapes) {
    const std::string name = "packed-" + std::to_string(shape.pages) + "-" + std::to_string(shape.links) + "-" +
                             std::to_string(shape.perStream) + ".pdf";
    const std::string bytes = packedpdf::PackedPDF(shape);
    if (shape.level == 9) {
      EXPECT_LT(bytes.size(), 16 * size_t(shape.pages) * size_t(shape.links + 1)) << name;
    }
    TDocumentInfoPDF pdf(WriteTemp(name, bytes));
    EXPECT_EQ(pdf.PageCount(), shape.pages) << name;
    EXPECT_EQ(pdf.MetaTitle(), packedpdf::Title(shape)) << name;
    EXPECT_EQ(pdf.MetaAuthor(), "Ada Lovelace") << name;
    EXPECT_EQ(pdf.MetaKeywords(), "object streams") << name;
    EXPECT_EQ(pdf.MetaCreatedWith(), "Ombrix tests") << name;
    if (shape.links > 0 && shape.level == 1) {
      EXPECT_GT(pdf.InflatedBytes(), TDocumentInfoPDF::kLeastInflateBudget) << name;
    }
  }
}

// Four thousand rows naming four thousand object streams that all sit at one
// offset of a file without "endobj": the file is read a bounded number of
// times, not once per stream.
TEST(PdfReader, ManyObjectStreamsAtOneOffsetReadABoundedAmount) {
  std::string s = "%PDF-1.5\n" + std::string(256u << 10, ' ') + "\n";
  const size_t xrefAt = s.size();
  const int n = 4000;
  std::string rows;
  auto row = [&](int type, uint32_t field2, int field3) { AppendXRefRow(rows, type, field2, field3); };
  row(0, 0, 65535);
  for (int i = 1; i <= n; ++i) row(2, uint32_t(n + i), 0); // objects 1..n in streams n+1..2n
  for (int i = 1; i <= n; ++i) row(1, 9, 0);               // every stream at offset 9
  row(1, uint32_t(xrefAt), 0);
  const std::string packed = Deflate(rows);
  s += std::to_string(2 * n + 1) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(2 * n + 2) +
       " /W [1 4 2] /Root 1 0 R /Info 2 0 R /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  TDocumentInfoPDF pdf(WriteTemp("many-streams.pdf", s));
  EXPECT_EQ(pdf.PageCount(), 0);
  EXPECT_EQ(pdf.MetaTitle(), "");
  EXPECT_EQ(pdf.XRefTable().size(), size_t(2 * n + 1)); // type-0 rows add nothing
  // Twice the file at most (the page count, then the values), and the last
  // read's piece past that.
  EXPECT_LE(pdf.ObjectStreamBytesRead(), 2 * s.size() + 2000);
  EXPECT_GE(pdf.ObjectStreamBytesRead(), 2 * s.size());
}

// Twelve thousand rows naming as many object streams that are one object
// ending at once: each read takes a piece of the file but finds only a few
// bytes of object, so each stream costs the least a real one takes of the
// file (64 bytes) against twice the file, and the reads stop there.
TEST(PdfReader, TinyObjectStreamsCostTheLeastARealOneTakes) {
  std::string s = "%PDF-1.5\n1 0 obj\nendobj\n" + std::string(256u << 10, ' ') + "\n";
  const size_t xrefAt = s.size();
  const int n = 12000;
  std::string rows;
  auto row = [&](int type, uint32_t field2, int field3) { AppendXRefRow(rows, type, field2, field3); };
  row(0, 0, 65535);
  for (int i = 1; i <= n; ++i) row(2, uint32_t(n + i), 0); // objects 1..n in streams n+1..2n
  for (int i = 1; i <= n; ++i) row(1, 9, 0);               // every stream the empty object at offset 9
  row(1, uint32_t(xrefAt), 0);
  const std::string packed = Deflate(rows);
  s += std::to_string(2 * n + 1) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(2 * n + 2) +
       " /W [1 4 2] /Root 1 0 R /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  TDocumentInfoPDF pdf(WriteTemp("tiny-streams.pdf", s));
  EXPECT_EQ(pdf.PageCount(), 0);
  ASSERT_EQ(pdf.XRefTable().size(), size_t(2 * n + 1));
  // A read takes a piece of 1,000 bytes; the least cost lets this many.
  const size_t reads = (2 * s.size() + 1000) / 64 + 1;
  ASSERT_LT(reads, size_t(n));
  EXPECT_LE(pdf.ObjectStreamBytesRead(), reads * 1000);
}

// In a file large enough that its inflate budget passes what one stream may
// inflate, an object stream of 100 MiB is given up at that bound instead of
// being inflated and kept whole.
TEST(PdfReader, OneStreamInflatesNoMoreThanItsOwnBound) {
  const std::string bytes = hostilepdf::ObjectStreamsPDF(1, size_t{100} << 20, false, size_t{3} << 20);
  ASSERT_GT(TDocumentInfoPDF::InflateBudget(int64_t(bytes.size())), TDocumentInfoPDF::kMaxStreamBytes + 16384);
  TDocumentInfoPDF pdf(WriteTemp("one-big-stream.pdf", bytes));
  EXPECT_GE(pdf.InflatedBytes(), TDocumentInfoPDF::kMaxStreamBytes);
  // One piece of zlib's output past it, and the cross-reference stream's rows.
  EXPECT_LE(pdf.InflatedBytes(), TDocumentInfoPDF::kMaxStreamBytes + 16384 + 1024);
  EXPECT_EQ(pdf.MetaTitle(), "Streams of zeros");
}

// Everything one file inflates counts against one budget, its least one for
// files this small: a Prev chain of 900 cross-reference stream sections that
// each inflate the same run of 4 MiB of zeros (3.6 GB in all), and five
// object streams of 60 MiB each, use it up and no more. The chain's sections
// are all read still, and the values stay, also from an object stream after
// the big ones: they are read before the page count goes through the streams.
TEST(PdfReader, OneInflateBudgetForTheWholeFile) {
  const struct {
    const char *name;
    std::string bytes;
    size_t entries;
    const char *title;
  } cases[] = {
      {"prev-chain.pdf", hostilepdf::PrevChainPDF(900, size_t{4} << 20), 900, ""},
      {"big-object-streams.pdf", hostilepdf::ObjectStreamsPDF(5, size_t{60} << 20), 13, "Streams of zeros"},
      // The Info dictionary in a stream of its own after them is read first.
      {"big-object-streams-packed-info.pdf", hostilepdf::ObjectStreamsPDF(5, size_t{60} << 20, true), 14,
       "Streams of zeros"},
  };
  for (const auto &c : cases) {
    TDocumentInfoPDF pdf(WriteTemp(c.name, c.bytes));
    // The last stream may pass the budget by one piece of zlib's output.
    EXPECT_GE(pdf.InflatedBytes(), TDocumentInfoPDF::kLeastInflateBudget) << c.name;
    EXPECT_LE(pdf.InflatedBytes(), TDocumentInfoPDF::kLeastInflateBudget + 16384) << c.name;
    EXPECT_EQ(pdf.XRefTable().size(), c.entries) << c.name;
    EXPECT_EQ(pdf.MetaTitle(), c.title) << c.name;
  }
}

// Sound files inflate six to fourteen times their size: a file of object
// streams of 60 MiB of zeros each (61 KB on disk) large enough for a budget
// beyond the least one inflates at most 32 times its size, and the values
// read all the same.
TEST(PdfReader, AFileInflatesInProportionToItsSize) {
  const std::string bytes = hostilepdf::ObjectStreamsPDF(8, size_t{60} << 20, true, size_t{4} << 20);
  ASSERT_GT(32 * bytes.size(), TDocumentInfoPDF::kLeastInflateBudget + (size_t{60} << 20));
  TDocumentInfoPDF pdf(WriteTemp("zero-streams.pdf", bytes));
  EXPECT_GT(pdf.InflatedBytes(), size_t{120} << 20);
  EXPECT_LE(pdf.InflatedBytes(), 32 * bytes.size() + 1);
  EXPECT_EQ(pdf.MetaTitle(), "Streams of zeros");
  EXPECT_EQ(pdf.PageCount(), 0);
}

// A million type-2 rows that deflate a thousand to one, in a file of four
// bytes a row: every row is an entry of the table, and no more are.
TEST(PdfReader, PackedRowsUpToTheirBoundAreAllKept) {
  const size_t rows = 1'000'000;
  for (size_t fileBytes : {4 * rows + 1024, 2 * rows}) {
    const std::string bytes = hostilepdf::PackedRowsPDF(rows, fileBytes);
    TDocumentInfoPDF pdf(WriteTemp("packed-rows.pdf", bytes));
    // The type-0 row adds nothing.
    const size_t kept = fileBytes > 4 * rows ? rows : bytes.size() / 4 + 64;
    EXPECT_EQ(pdf.XRefTable().size(), kept + 2) << fileBytes;
    EXPECT_EQ(pdf.PageCount(), 1) << fileBytes;
    const TXRefEntry *last = pdf.XRefTable().Find(int32_t(rows));
    ASSERT_EQ(last != nullptr, fileBytes > 4 * rows);
    if (last) {
      EXPECT_EQ(last->Stream(), int32_t(rows + 1));
    }
  }
}

// Millions of free rows whose Index lists them in two pairs, the first
// running far past the object numbers, in one stream and in a Prev chain:
// every row numbered within the object numbers is read, the last pair's
// too; of the rows past them only the first is taken, and the rest of its
// pair passed over. Where no later pair is within the object numbers, the
// stream ends at that first row; where one is, its rows are kept.
TEST(PdfReader, RowsAreReadUpToTheObjectNumbersLimit) {
  constexpr size_t kNumbers = size_t{8388607} + 1;
  for (const hostilepdf::TIndexPairsShape &c : hostilepdf::kIndexPairsShapes) {
    const std::string bytes = hostilepdf::IndexPairsPDF(c.sections, c.rows);
    TDocumentInfoPDF pdf(WriteTemp(c.name, bytes));
    EXPECT_EQ(pdf.InflatedBytes(), size_t(c.sections) * c.rows) << c.name;
    const size_t pastTheLimit = c.rows - 1 > kNumbers ? 1 : 0;
    EXPECT_EQ(pdf.XRefStreamRowsRead(), size_t(c.sections) * (std::min(c.rows - 1, kNumbers) + pastTheLimit + 1))
        << c.name;
    // The newest stream's own object: its free rows hide the older streams' numbers.
    EXPECT_EQ(pdf.XRefTable().size(), 1u) << c.name;
    EXPECT_EQ(pdf.PageCount(), 0) << c.name;
  }
  // A hundred rows of plain objects at offset 9, numbered across the limit.
  std::string rows;
  for (int k = 0; k < 100; ++k) rows += std::string("\1\0\x09\0", 4);
  const struct {
    const char *index;
    size_t read;
    std::vector<int32_t> kept;
  } cases[] = {{"/Index [8388600 100]", 9, {8388600, 8388607}},
               {"/Index [8388600 95 9000000 5]", 9, {8388600, 8388607}},
               {"/Index [8388600 90 8388605 5 9000000 5]", 9 + 4, {8388600, 8388607}},
               {"/Index [8388600 95 3 2]", 11, {8388600, 8388607, 3, 4}}};
  for (const auto &c : cases) {
    TDocumentInfoPDF pdf(WriteTemp("xs-limit.pdf", XRefStreamPDF(std::string("/W [1 2 1] ") + c.index, Deflate(rows), 0x20)));
    EXPECT_EQ(pdf.XRefStreamRowsRead(), c.read) << c.index;
    for (int32_t number : c.kept) EXPECT_TRUE(pdf.XRefTable().Find(number)) << c.index << " " << number;
    EXPECT_FALSE(pdf.XRefTable().Find(8388608)) << c.index;
  }
}

// Index pairs that all count no rows number none, however many rows the
// stream holds: only the stream's own object is in the table.
TEST(PdfReader, IndexPairsThatAllCountNothingNumberNoRows) {
  std::string rows;
  for (int k = 0; k < 3; ++k) rows += std::string("\1\0\x09\0", 4);
  for (const char *index : {"/Index [0 0 5 0]", "/Index [3 0 7 0 9 0]", "/Index [2 0 4 -3]"}) {
    TDocumentInfoPDF pdf(WriteTemp("xs-count-0.pdf", XRefStreamPDF(std::string("/W [1 2 1] ") + index, Deflate(rows), 0x20)));
    EXPECT_EQ(pdf.XRefStreamRowsRead(), 0u) << index;
    EXPECT_EQ(pdf.XRefTable().size(), 1u) << index;
    EXPECT_TRUE(pdf.XRefTable().Find(1)) << index;
  }
  // One pair more that counts rows: those rows are numbered from its start.
  TDocumentInfoPDF pdf(WriteTemp("xs-count-0.pdf", XRefStreamPDF("/W [1 2 1] /Index [0 0 5 2]", Deflate(rows), 0x20)));
  EXPECT_EQ(pdf.XRefStreamRowsRead(), 2u);
  EXPECT_TRUE(pdf.XRefTable().Find(5));
  EXPECT_TRUE(pdf.XRefTable().Find(6));
  EXPECT_FALSE(pdf.XRefTable().Find(0));
}

// Rows an Index numbers below 0 keep nothing and hide nothing, in every
// shape of row, deflated or under a predictor, from starts that stand in a
// word of 64 numbers with 0 or far below it: the newest section's values
// read, the oldest section's objects stay, and the rows from 0 on keep
// their own (hostile_pdf.h).
TEST(PdfReader, RowsNumberedBelowZeroKeepAndHideNothing) {
  for (const hostilepdf::TNegativeIndexShape &shape : hostilepdf::kNegativeIndexShapes)
    for (int32_t start : hostilepdf::kNegativeIndexStarts) {
      SCOPED_TRACE(testing::Message() << "/W [" << shape.w[0] << " " << shape.w[1] << " " << shape.w[2] << "]"
                                      << (shape.png ? " under a predictor" : "") << " from " << start);
      const std::string bytes = hostilepdf::NegativeIndexPDF(shape, start);
      TDocumentInfoPDF pdf(WriteTemp("xs-below-zero.pdf", bytes));
      EXPECT_EQ(pdf.MetaTitle(), "Newest title");
      EXPECT_EQ(pdf.PageCount(), 1);
      const int64_t end = start + hostilepdf::NegativeIndexRows(start);
      EXPECT_EQ(pdf.XRefStreamRowsRead(), size_t(end - start) + 6); // and the oldest section's
      size_t inUse = 0;
      for (int64_t n = 0; n < end; ++n) {
        const TXRefEntry *entry = pdf.XRefTable().Find(int32_t(n));
        if (hostilepdf::NegativeIndexRowType(n) == 0) {
          EXPECT_FALSE(entry) << n;
          continue;
        }
        ++inUse;
        ASSERT_TRUE(entry) << n;
        EXPECT_EQ(size_t(entry->Offset()), shape.w[1] > 0 ? hostilepdf::kNegativeIndexRowOffset : 0) << n;
      }
      for (int32_t n = 100; n <= 104; ++n) {
        const TXRefEntry *entry = pdf.XRefTable().Find(n);
        ASSERT_TRUE(entry) << n;
        EXPECT_EQ(bytes.compare(size_t(entry->Offset()), 4, std::to_string(n) + " "), 0) << n;
      }
      // And the two streams' own objects.
      EXPECT_EQ(pdf.XRefTable().size(), inUse + 7);
    }
}

// A stream that names no filter holds its rows as written, as exiftool
// writes an update's cross-reference stream; one that names a filter, or
// names none but is a zlib stream (as files have been read all along), is
// inflated. Rows point at offsets 9 and 0x10 of objects 3 and 4.
TEST(PdfReader, StreamsThatNameNoFilterAreReadAsWritten) {
  const std::string rows = std::string("\1\0\x09\0\1\0\x10\0", 8);
  // The same rows under PNG's Up predictor, each after a filter byte of 2.
  const std::string upRows = std::string("\2\1\0\x09\0\2\0\0\x07\0", 10);
  const std::string wide = std::string("\0\0\0\x09\0\0\0\0\0\x10\0\0", 12); // no type field: type 1
  const struct {
    const char *name;
    std::string dict;
    std::string data;
    bool read;
  } cases[] = {
      {"as-written", "/W [1 2 1] /Index [3 2]", rows, true},
      {"as-written-up", "/W [1 2 1] /Index [3 2] /DecodeParms << /Predictor 12 /Columns 4 >>", upRows, true},
      {"as-written-no-type", "/W [0 4 2] /Index [3 2]", wide, true},
      {"deflated-no-filter", "/W [1 2 1] /Index [3 2]", Deflate(rows), true},
      {"deflated-no-type", "/W [0 4 2] /Index [3 2] /Filter /FlateDecode", Deflate(wide), true},
      {"deflated", "/W [1 2 1] /Index [3 2] /Filter /FlateDecode", Deflate(rows), true},
      {"deflated-array", "/W [1 2 1] /Index [3 2] /Filter[/FlateDecode]", Deflate(rows), true},
      // A filter named but the rows as written: nothing inflates.
      // A Filter of null or of an empty array names none.
      {"filter-null", "/W [1 2 1] /Index [3 2] /Filter null", rows, true},
      {"filter-null-deflated", "/W [1 2 1] /Index [3 2] /Filter null", Deflate(rows), true},
      {"filter-empty", "/W [1 2 1] /Index [3 2] /Filter []", rows, true},
      {"filter-empty-blank", "/W [1 2 1] /Index [3 2] /Filter [ ]/DecodeParms null", rows, true},
      {"filter-nulled", "/W [1 2 1] /Index [3 2] /Filter nullish", rows, false},
      {"named-not-deflated", "/W [1 2 1] /Index [3 2] /Filter /FlateDecode", rows, false},
      {"named-array-not-deflated", "/W [1 2 1] /Index [3 2] /Filter[/FlateDecode]", rows, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TDocumentInfoPDF pdf(WriteTemp(std::string("xs-") + c.name + ".pdf", XRefStreamPDF(c.dict, c.data, 0x20)));
    const TXRefEntry *three = pdf.XRefTable().Find(3), *four = pdf.XRefTable().Find(4);
    ASSERT_EQ(three != nullptr, c.read);
    ASSERT_EQ(four != nullptr, c.read);
    if (c.read) {
      EXPECT_EQ(three->Offset(), 9);
      EXPECT_EQ(four->Offset(), 0x10);
    }
  }
  // A Filter of null that ends the dictionary, with or without a blank
  // before ">>", names none either.
  for (const char *end : {"null>>", "null >>", "null\r\n>>"}) {
    std::string body = "%PDF-1.5\n" + std::string(0x20, ' ');
    const size_t xref = body.size();
    body += "1 0 obj\n<</Length 8 /Type /XRef /W [1 2 1] /Index [3 2] /Filter " + std::string(end) + "\nstream\r\n" +
            rows + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    TDocumentInfoPDF pdf(WriteTemp("xs-filter-null-last.pdf", body));
    ASSERT_TRUE(pdf.XRefTable().Find(3)) << end;
    EXPECT_EQ(pdf.XRefTable().Find(3)->Offset(), 9) << end;
    ASSERT_TRUE(pdf.XRefTable().Find(4)) << end;
    EXPECT_EQ(pdf.XRefTable().Find(4)->Offset(), 0x10) << end;
  }
  // Rows as written whose Length claims more than the file holds, or a row
  // less than it holds, are not whole: nothing is read, also where rows of
  // one byte would divide what the file holds.
  const struct {
    const char *dict;
    std::string data;
    int64_t length;
  } partial[] = {{"/W [1 2 1] /Index [3 2]", rows, int64_t(rows.size()) + 100},
                 {"/W [1 2 1] /Index [3 2]", rows, int64_t(rows.size()) - 1},
                 {"/W [1 0 0] /Index [3 2]", "\1\1", 102}};
  for (const auto &c : partial) {
    std::string body = XRefStreamPDF(c.dict, c.data, 0x20);
    const size_t at = body.find("/Length ") + 8;
    body.replace(at, body.find(' ', at) - at, std::to_string(c.length));
    TDocumentInfoPDF pdf(WriteTemp("xs-as-written-length.pdf", body));
    EXPECT_FALSE(pdf.XRefTable().Find(3)) << c.dict << " " << c.length;
  }
  // Rows as written whose first bytes could begin a zlib stream but for its
  // preset dictionary ("80", 0x38 0x30), which a PDF never uses.
  TDocumentInfoPDF like(WriteTemp("xs-as-written-80.pdf", XRefStreamPDF("/W [0 2 1] /Index [3 1]", std::string("80\0", 3), 0x3900)));
  ASSERT_TRUE(like.XRefTable().Find(3));
  EXPECT_EQ(like.XRefTable().Find(3)->Offset(), 0x3830);
}

namespace {
// A PDF whose Info dictionary (object 1) stands at infoAt, found with its
// catalog, page tree and page (objects 2 to 4) through a cross-reference
// stream (object 5) whose rows are written as they are: /W [0 2 0], or with
// a type field /W [1 2 0]. filter goes into its dictionary.
std::string AsWrittenRowsPDF(size_t infoAt, const std::string &filter, bool typed) {
  std::string s = "%PDF-1.5\n%" + std::string(infoAt - 11, ' ') + "\n";
  std::vector<size_t> at;
  for (const char *text : {"<< /Title (Rows as written) /Author (Row writer) >>", "<< /Type /Catalog /Pages 3 0 R >>",
                           "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"}) {
    at.push_back(s.size());
    s += std::to_string(at.size()) + " 0 obj\n" + text + "\nendobj\n";
  }
  at.push_back(s.size());
  std::string rows;
  for (size_t offset : at) rows += Bytes(XRefRow({typed ? 1 : 0, 2, 0}, {1, offset, 0}));
  s += "5 0 obj\n<< /Type /XRef /Size 6 /Index [1 5] /W [" + std::string(typed ? "1" : "0") +
       " 2 0] /Root 2 0 R /Info 1 0 R " + filter + " /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(at.back()) + "\n%%EOF\n";
  return s;
}
} // namespace

// Rows as written that begin like a zlib stream (the offsets 2077 and 30814
// are the bytes 08 1D and 78 5E) but do not inflate are taken as written, as
// are rows under a Filter of null or of an empty array.
TEST(PdfReader, RowsAsWrittenThatDoNotInflateAreRead) {
  const struct {
    size_t infoAt;
    const char *filter;
    bool typed;
  } cases[] = {{2077, "", false},          {30814, "", false},       {2077, "/Filter null", true},
               {0x100, "/Filter []", true}, {0x100, "/Filter [ ]", false}, {30814, "/Filter null", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.infoAt) + " " + c.filter + (c.typed ? " typed" : ""));
    const std::string bytes = AsWrittenRowsPDF(c.infoAt, c.filter, c.typed);
    ASSERT_EQ(bytes.find("1 0 obj"), c.infoAt);
    TDocumentInfoPDF pdf(WriteTemp("xs-as-written-rows.pdf", bytes));
    EXPECT_EQ(pdf.MetaTitle(), "Rows as written");
    EXPECT_EQ(pdf.MetaAuthor(), "Row writer");
    EXPECT_EQ(pdf.PageCount(), 1);
    ASSERT_TRUE(pdf.XRefTable().Find(1));
    EXPECT_EQ(pdf.XRefTable().Find(1)->Offset(), int64_t(c.infoAt));
  }
}

namespace {
// Objects 3 to 6 (Info, catalog, page tree, page), defined by an older
// cross-reference stream (object 1), and a newer one (object 2) whose
// dictionary and rows the caller gives, as an update whose trailer leaves
// /Info out, as exiftool writes one that deletes the Info dictionary.
std::string UpdatedRowsPDF(const std::string &newerDict, const std::string &newerData) {
  std::string s = "%PDF-1.5\n";
  std::vector<size_t> at(7, 0);
  auto object = [&](int n, const std::string &text) {
    at[size_t(n)] = s.size();
    s += std::to_string(n) + " 0 obj\n" + text + "\nendobj\n";
  };
  object(3, "<< /Title (Old title) /Author (Old author) >>");
  object(4, "<< /Type /Catalog /Pages 5 0 R >>");
  object(5, "<< /Type /Pages /Kids [6 0 R] /Count 1 >>");
  object(6, "<< /Type /Page /Parent 5 0 R >>");
  const size_t olderAt = s.size();
  std::string rows;
  AppendXRefRow(rows, 0, 0, 65535);
  AppendXRefRow(rows, 1, uint32_t(olderAt), 0);
  AppendXRefRow(rows, 0, 0, 0);
  for (int n = 3; n <= 6; ++n) AppendXRefRow(rows, 1, uint32_t(at[size_t(n)]), 0);
  const std::string data = Deflate(rows);
  s += "1 0 obj\n<< /Type /XRef /Size 7 /W [1 4 2] /Root 4 0 R /Info 3 0 R /Filter /FlateDecode /Length " +
       std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
  const size_t newerAt = s.size();
  s += "2 0 obj\n<< /Type /XRef /Size 7 /Root 4 0 R /Prev " + std::to_string(olderAt) + " " + newerDict +
       " /Length " + std::to_string(newerData.size()) + " >>\nstream\n" + newerData +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(newerAt) + "\n%%EOF\n";
  return s;
}
} // namespace

// A free row of a newer cross-reference stream hides every older definition
// of its number, as a free entry of a classic table does: the Info
// dictionary that an update deletes (and whose number the older trailer
// still names) has no values, in rows deflated or as written, under a
// predictor, and of a type byte alone. A free row of another number hides
// nothing else.
TEST(PdfReader, AFreeRowHidesOlderDefinitionsOfItsNumber) {
  const std::vector<uint8_t> in2 = XRefRow({1, 2, 1}, {1, 9, 0}), free3 = XRefRow({1, 2, 1}, {0, 0, 1});
  std::string typeBytes(70, '\2'); // in no stream: they keep nothing
  typeBytes[3] = typeBytes[64] = typeBytes[69] = '\0';
  const struct {
    const char *name;
    std::string dict, data;
    bool hidden;
  } cases[] = {
      {"deflated", "/W [1 2 1] /Index [3 1] /Filter /FlateDecode", Deflate(Bytes(free3)), true},
      {"as written", "/W [1 2 1] /Index [3 1]", Bytes(free3), true},
      {"up", "/W [1 2 1] /Index [2 2] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>",
       Deflate(PNGRows({in2, free3}, [](size_t) { return 2; })), true},
      {"paeth", "/W [1 2 1] /Index [2 2] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>",
       Deflate(PNGRows({in2, free3}, [](size_t k) { return k == 0 ? 1 : 4; })), true},
      {"type byte alone", "/W [1 0 0] /Index [0 70] /Filter /FlateDecode", Deflate(typeBytes), true},
      {"another number", "/W [1 2 1] /Index [7 1] /Filter /FlateDecode", Deflate(Bytes(free3)), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TDocumentInfoPDF pdf(WriteTemp("xs-free-row.pdf", UpdatedRowsPDF(c.dict, c.data)));
    EXPECT_EQ(pdf.XRefTable().Find(3) == nullptr, c.hidden);
    EXPECT_EQ(pdf.MetaTitle(), c.hidden ? "" : "Old title");
    EXPECT_EQ(pdf.MetaAuthor(), c.hidden ? "" : "Old author");
    EXPECT_EQ(pdf.PageCount(), 1);
    for (int32_t n : {4, 5, 6}) EXPECT_TRUE(pdf.XRefTable().Find(n)) << n;
  }
}

// The rows of an older stream whose numbers a newer section defines or
// frees keep nothing, and the others keep theirs or, where free, hide the
// oldest section's, wherever they stand among words of eight and of 64 rows
// (numbered from 37 on), in rows of a type byte alone, of three fields,
// under a predictor, without a type field and with a type of two bytes.
TEST(PdfReader, RowsOfNumbersANewerSectionDefinesOrFreesKeepNothing) {
  constexpr int kFirst = 37, kCount = 300;
  std::set<int> inUse = {37, 38, 100, 101, 163, 164, 336};
  for (int n = 200; n < 264; ++n) inUse.insert(n);
  const std::set<int> freed = {39, 99, 102, 165, 299, 335};
  // The older rows' types cross every word: free, in use, and packed in
  // stream 9 where the rows have a field to name it.
  auto olderType = [](int n) { return n % 5 == 0 ? 0 : n % 7 == 0 ? 2 : 1; };
  std::string newer, newerIndex;
  for (int n = kFirst; n < kFirst + kCount; ++n) {
    if (!inUse.count(n) && !freed.count(n)) continue;
    newer += Bytes(XRefRow({1, 2, 1}, {freed.count(n) ? 0u : 1u, 0x10, 0}));
    newerIndex += std::to_string(n) + " 1 ";
  }
  const struct {
    std::array<int, 3> w;
    bool png;
  } shapes[] = {{{1, 0, 0}, false}, {{1, 2, 1}, false}, {{1, 2, 1}, true}, {{0, 2, 1}, false}, {{2, 2, 1}, false}};
  for (const auto &shape : shapes) {
    const std::string w = std::to_string(shape.w[0]) + " " + std::to_string(shape.w[1]) + " " + std::to_string(shape.w[2]);
    SCOPED_TRACE(w + (shape.png ? " under a predictor" : ""));
    std::vector<std::vector<uint8_t>> rows;
    for (int n = kFirst; n < kFirst + kCount; ++n) rows.push_back(XRefRow(shape.w, {uint64_t(olderType(n)), 9, 0}));
    std::string older, decodeParms;
    if (shape.png) {
      older = PNGRows(rows, [](size_t k) { return int(k % 5); });
      decodeParms = " /DecodeParms << /Predictor 12 /Columns " + std::to_string(rows[0].size()) + " >>";
    } else {
      for (const auto &row : rows) older += Bytes(row);
    }
    older = Deflate(older);
    const std::string newerData = Deflate(newer);
    std::string oldest;
    for (int n = kFirst; n < kFirst + kCount; ++n) oldest += Bytes(XRefRow({1, 2, 1}, {1, 0x20, 0}));
    oldest = Deflate(oldest);
    std::string s = "%PDF-1.5\n%" + std::string(0x2000, ' ') + "\n";
    const size_t oldestAt = s.size();
    s += "3 0 obj\n<< /Type /XRef /W [1 2 1] /Index [" + std::to_string(kFirst) + " " + std::to_string(kCount) +
         "] /Filter /FlateDecode /Length " + std::to_string(oldest.size()) + " >>\nstream\n" + oldest +
         "\nendstream\nendobj\n";
    const size_t olderAt = s.size();
    s += "1 0 obj\n<< /Type /XRef /W [" + w + "] /Index [" + std::to_string(kFirst) + " " + std::to_string(kCount) +
         "]" + decodeParms + " /Prev " + std::to_string(oldestAt) + " /Filter /FlateDecode /Length " +
         std::to_string(older.size()) + " >>\nstream\n" + older + "\nendstream\nendobj\n";
    const size_t newerAt = s.size();
    s += "2 0 obj\n<< /Type /XRef /W [1 2 1] /Index [" + newerIndex + "] /Prev " + std::to_string(olderAt) +
         " /Filter /FlateDecode /Length " + std::to_string(newerData.size()) + " >>\nstream\n" + newerData +
         "\nendstream\nendobj\nstartxref\n" + std::to_string(newerAt) + "\n%%EOF\n";
    TDocumentInfoPDF pdf(WriteTemp("xs-newer-numbers.pdf", s));
    for (int n = kFirst; n < kFirst + kCount; ++n) {
      const TXRefEntry *entry = pdf.XRefTable().Find(n);
      const int type = shape.w[0] == 0 ? 1 : olderType(n);
      if (inUse.count(n)) {
        ASSERT_TRUE(entry) << n;
        EXPECT_EQ(entry->Offset(), 0x10) << n;
      } else if (freed.count(n) || type == 0) {
        EXPECT_FALSE(entry) << n;
      } else if (type == 2 && shape.w[1] == 0) { // in no stream: the oldest section's
        ASSERT_TRUE(entry) << n;
        EXPECT_EQ(entry->Offset(), 0x20) << n;
      } else if (type == 1) {
        ASSERT_TRUE(entry) << n;
        EXPECT_FALSE(entry->InStream()) << n;
        EXPECT_EQ(entry->Offset(), shape.w[1] == 0 ? 0 : 9) << n;
      } else {
        ASSERT_TRUE(entry) << n;
        EXPECT_TRUE(entry->InStream()) << n;
        EXPECT_EQ(entry->Stream(), 9) << n;
      }
    }
  }
}

// Once the plain entries' bound is full, free rows of a type byte alone still
// hide their numbers from older sections that may keep packed ones: the
// newest section fills the bound, the middle one frees object 50 among rows
// that keep nothing, and the oldest packs it in stream 9.
TEST(PdfReader, FreeRowsHideTheirNumbersAfterThePlainBoundIsFull) {
  std::string newest;
  for (int k = 0; k < 4096; ++k) newest += Bytes(XRefRow({1, 2, 1}, {1, 0x10, 0}));
  for (const char *middle : {"\2\2\0\2", "\2\2\2\2"}) {
    const bool freed = std::string(middle, 4).find('\0') != std::string::npos;
    SCOPED_TRACE(freed ? "freed" : "not freed");
    std::string s = "%PDF-1.5\n";
    size_t prev = 0;
    const struct {
      std::string dict, data;
    } sections[] = {{"/W [1 2 1] /Index [50 1]", Bytes(XRefRow({1, 2, 1}, {2, 9, 0}))},
                    {"/W [1 0 0] /Index [48 4]", std::string(middle, 4)},
                    {"/W [1 2 1] /Index [1000 4096]", newest}};
    for (int k = 0; k < 3; ++k) {
      const std::string data = Deflate(sections[k].data);
      const size_t at = s.size();
      s += std::to_string(k + 1) + " 0 obj\n<< /Type /XRef " + sections[k].dict +
           (prev > 0 ? " /Prev " + std::to_string(prev) : std::string()) + " /Filter /FlateDecode /Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
      prev = at;
    }
    s += "startxref\n" + std::to_string(prev) + "\n%%EOF\n";
    TDocumentInfoPDF pdf(WriteTemp("xs-free-after-bound.pdf", s));
    ASSERT_LT(s.size() / 16 + 64, 4096u);
    EXPECT_TRUE(pdf.XRefTable().Find(1000));
    EXPECT_FALSE(pdf.XRefTable().Find(5095)); // past the bound
    const TXRefEntry *fifty = pdf.XRefTable().Find(50);
    ASSERT_EQ(fifty == nullptr, freed);
    if (fifty) {
      EXPECT_EQ(fifty->Stream(), 9);
    }
  }
}

// Rows of every width a type byte leads, from one byte to more than eight,
// their types mixed across words of 64 rows (free ones in turn with others;
// 64 rows of which only the last is packed; free ones alone among rows that
// cannot keep once the plain bound is full; none; single free ones among
// others, the last row free): each row keeps its own fields or hides its
// number where its type lets it, while the table keeps plain entries and once
// their bound is full (a newest section fills it); the oldest section packs
// every number in stream 7, for the free rows to hide. A row that keeps
// nothing leaves no entry of its own.
TEST(PdfReader, RowsOfEveryWidthKeepByTheirTypesBeforeAndAfterThePlainBound) {
  constexpr int kFirst = 37, kCount = 300;
  auto typeOf = [](int k) {
    if (k < 64) return k % 2 == 0 ? 0 : 1 + k % 4; // 4: no type of the three
    if (k == 128 || k == 150 || k == kCount - 1 || (k >= 264 && k % 11 == 0)) return 0;
    if (k == 127) return 2;
    if (k < 256) return k % 2 == 0 ? 1 : 3;
    return 1 + k % 4;
  };
  std::string oldest;
  for (int k = 0; k < kCount; ++k) oldest += Bytes(XRefRow({1, 2, 1}, {2, 7, 3}));
  std::string newest;
  for (int k = 0; k < 8192; ++k) newest += Bytes(XRefRow({1, 2, 1}, {1, 0x10, 0}));
  const std::array<int, 3> widths[] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 1, 1}, {1, 2, 1}, {1, 4, 0},
                                       {1, 3, 2}, {1, 4, 2}, {1, 4, 3}, {1, 4, 4}, {1, 4, 8}};
  for (const auto &w : widths) {
    for (const bool full : {false, true}) {
      const std::string ws = std::to_string(w[0]) + " " + std::to_string(w[1]) + " " + std::to_string(w[2]);
      SCOPED_TRACE(ws + (full ? ", plain bound full" : ""));
      std::string middle;
      for (int k = 0; k < kCount; ++k) {
        const int n = kFirst + k;
        middle += Bytes(XRefRow(w, {uint64_t(typeOf(k)), uint64_t(typeOf(k) == 2 ? 9 + n % 5 : 16 + n % 200),
                                    uint64_t(n % 250)}));
      }
      std::string s = "%PDF-1.5\n%" + std::string(0x4000, ' ') + "\n";
      size_t prev = 0;
      const struct {
        std::string dict, data;
      } sections[] = {{"/W [1 2 1] /Index [37 300]", oldest},
                      {"/W [" + ws + "] /Index [37 300]", middle},
                      {"/W [1 2 1] /Index [1000 8192]", full ? newest : std::string()}};
      for (int k = 0; k < 3; ++k) {
        if (sections[k].data.empty()) continue;
        const std::string data = Deflate(sections[k].data);
        const size_t at = s.size();
        s += std::to_string(k + 1) + " 0 obj\n<< /Type /XRef " + sections[k].dict +
             (prev > 0 ? " /Prev " + std::to_string(prev) : std::string()) + " /Filter /FlateDecode /Length " +
             std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
        prev = at;
      }
      s += "startxref\n" + std::to_string(prev) + "\n%%EOF\n";
      ASSERT_GT(s.size() / 16 + 64, size_t(2 * kCount));
      ASSERT_LT(s.size() / 16 + 64, 8192u);
      TDocumentInfoPDF pdf(WriteTemp("xs-every-width.pdf", s));
      EXPECT_EQ(pdf.XRefTable().Find(1000) != nullptr, full);
      for (int k = 0; k < kCount; ++k) {
        const int n = kFirst + k, type = typeOf(k);
        const TXRefEntry *entry = pdf.XRefTable().Find(n);
        if (type == 0) {
          EXPECT_FALSE(entry) << n;
          continue;
        }
        const bool own = (type == 1 && !full) || (type == 2 && w[1] > 0);
        if (!own) {
          if (entry) {
            EXPECT_EQ(entry->Stream(), 7) << n;
          }
          continue;
        }
        ASSERT_TRUE(entry) << n;
        if (type == 1) {
          EXPECT_FALSE(entry->InStream()) << n;
          EXPECT_EQ(entry->Offset(), w[1] == 0 ? 0 : 16 + n % 200) << n;
        } else {
          EXPECT_EQ(entry->Stream(), 9 + n % 5) << n;
          EXPECT_EQ(entry->StreamIndex(), w[2] == 0 || w[2] > 4 ? 0 : n % 250) << n;
        }
      }
    }
  }
}

// Streams as written count against the one inflate budget of the file: a
// Prev chain of sections whose streams each take in all that follows them,
// a megabyte of filler, copy no more than the budget allows.
TEST(PdfReader, StreamsAsWrittenCountAgainstTheInflateBudget) {
  constexpr int kSections = 300;
  auto head = [](int k, size_t prev, size_t length) {
    return std::to_string(k) + " 0 obj\n<< /Type /XRef /W [1 0 0] /Prev " + hostilepdf::Padded(prev) +
           " /Length " + hostilepdf::Padded(length) + " >>\nstream\n";
  };
  const size_t filler = size_t{1} << 20;
  std::string s = "%PDF-1.5\n";
  std::vector<size_t> at(kSections + 2, s.size());
  for (int k = 1; k <= kSections; ++k) at[size_t(k) + 1] = at[size_t(k)] + head(k, 0, 0).size();
  const size_t first = at[1], dataEnd = at[kSections + 1] + filler;
  for (int k = 1; k <= kSections; ++k)
    s += head(k, k < kSections ? at[size_t(k) + 1] : 0, dataEnd - at[size_t(k) + 1]);
  s += std::string(filler, 'z') + "\nendstream\nendobj\nstartxref\n" + std::to_string(first) + "\n%%EOF\n";
  ASSERT_EQ(s.find("\nendstream"), dataEnd);
  TDocumentInfoPDF pdf(WriteTemp("as-written-chain.pdf", s));
  EXPECT_GE(pdf.InflatedBytes(), TDocumentInfoPDF::kLeastInflateBudget - dataEnd);
  EXPECT_LE(pdf.InflatedBytes(), TDocumentInfoPDF::kLeastInflateBudget);
}

// A file whose object streams and cross-reference stream all hold their
// data as written, as "qpdf --stream-data=uncompress" writes it: its values
// read, and its pages count once though its page objects stand in the file's
// own bytes too.
TEST(PdfReader, ObjectStreamsAsWrittenCountTheirPagesOnce) {
  for (const packedpdf::TShape &shape :
       {packedpdf::TShape{30, 2, 10, 1, false, true}, packedpdf::TShape{250, 0, 100, 1, true, true}}) {
    TDocumentInfoPDF pdf(WriteTemp("packed-as-written.pdf", packedpdf::PackedPDF(shape)));
    EXPECT_EQ(pdf.PageCount(), shape.pages);
    EXPECT_EQ(pdf.MetaTitle(), packedpdf::Title(shape));
    EXPECT_EQ(pdf.MetaAuthor(), "Ada Lovelace");
  }
}

// Rows numbered past the last object number are passed over exactly: the
// rows after them, each unlike the others, keep their own offsets. Under a
// predictor each row is undone from the one above, so the rows past the
// limit are undone too; without one they are passed over unread.
TEST(PdfReader, RowsPastTheLimitArePassedOverExactly) {
  // Ten rows from 8388600 on (the last two past the limit), then objects 3
  // and 4; row k points at offset 0x10 + k.
  std::string rows, upRows;
  uint8_t above[4] = {0, 0, 0, 0};
  for (int k = 0; k < 12; ++k) {
    const uint8_t row[4] = {1, 0, uint8_t(0x10 + k), uint8_t(k)};
    rows.append(reinterpret_cast<const char *>(row), 4);
    upRows += char(2);
    for (int i = 0; i < 4; ++i) upRows += char(uint8_t(row[i] - above[i]));
    std::copy(row, row + 4, above);
  }
  const struct {
    const char *dict;
    std::string data;
    size_t read; // the first row past the limit, and under a predictor all of them
  } cases[] = {
      {"/W [1 2 1] /Index [8388600 10 3 2]", rows, 8 + 1 + 2},
      {"/W [1 2 1] /Index [8388600 10 3 2] /DecodeParms << /Predictor 12 /Columns 4 >>", upRows, 8 + 2 + 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dict);
    TDocumentInfoPDF pdf(WriteTemp("xs-past-the-limit.pdf", XRefStreamPDF(c.dict, Deflate(c.data), 0x20)));
    EXPECT_EQ(pdf.XRefStreamRowsRead(), c.read);
    for (int32_t number : {8388600, 8388607, 3, 4}) {
      const TXRefEntry *entry = pdf.XRefTable().Find(number);
      ASSERT_TRUE(entry) << number;
      EXPECT_EQ(entry->Offset(), number < 10 ? 0x10 + 10 + (number - 3) : 0x10 + (number - 8388600)) << number;
    }
  }
}

// A section read once the table is full reads no rows: the newest section
// fills both bounds, and the million rows of the older one are not read.
TEST(PdfReader, ASectionAfterTheTableIsFullReadsNoRows) {
  std::string older, newer;
  for (int k = 0; k < 1'000'000; ++k) older += std::string("\1\0\x09\0", 4);
  for (int k = 0; k < 1000; ++k) newer += std::string("\1\0\x09\0", 4);
  for (int k = 0; k < 2000; ++k) newer += std::string("\2\0\x05\0", 4);
  const std::string olderData = Deflate(older), newerData = Deflate(newer);
  std::string s = "%PDF-1.5\n" + std::string(0x20, ' ') + "\n";
  const size_t olderAt = s.size();
  s += "1 0 obj\n<< /Type /XRef /W [1 2 1] /Index [0 1000000] /Length " + std::to_string(olderData.size()) +
       " >>\nstream\n" + olderData + "\nendstream\nendobj\n";
  const size_t newerAt = s.size();
  s += "2 0 obj\n<< /Type /XRef /W [1 2 1] /Index [10 3000] /Prev " + std::to_string(olderAt) + " /Length " +
       std::to_string(newerData.size()) + " >>\nstream\n" + newerData + "\nendstream\nendobj\nstartxref\n" +
       std::to_string(newerAt) + "\n%%EOF\n";
  TDocumentInfoPDF pdf(WriteTemp("xs-full-then-more.pdf", s));
  EXPECT_EQ(pdf.XRefTable().size(), s.size() / 16 + 64 + s.size() / 4 + 64);
  EXPECT_LE(pdf.XRefStreamRowsRead(), 3000u);
}

// An update of rows of every width without a predictor, their first run
// as long as an update of a few objects or of 63, 64, 127 or 130 makes it,
// then a second run: rows free, in use and packed by turns (the Info
// dictionary among those in use) hide, replace or pack the older section's
// definitions of their own numbers, and of no other; the number after the
// first run keeps the older one.
TEST(PdfReader, RunsOfRowsOfEveryWidthKeepTheirOwnNumbers) {
  constexpr int kFirst = 2, kSecond = 200, kSecondRows = 5;
  auto type = [](int n) { return n % 3 == 0 ? 0 : n % 3 == 1 ? 1 : 2; };
  const std::array<int, 3> widths[] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 1, 1}, {1, 2, 1}, {1, 4, 2}};
  for (const auto &w : widths)
    for (int run : {5, 63, 64, 127, 130}) {
      SCOPED_TRACE(testing::Message() << "/W [" << w[0] << " " << w[1] << " " << w[2] << "], " << run << " rows");
      std::string s = "%PDF-1.5\n";
      const size_t newerInfo = s.size();
      s += "4 0 obj\n<< /Title (Newer title) /Author (Newer author) >>\nendobj\n";
      const size_t olderInfo = s.size();
      s += "4 0 obj\n<< /Title (Older title) /Author (Older author) >>\nendobj\n";
      s += "%" + std::string(0x2000, ' ') + "\n"; // so that the plain entries' bound holds them all
      std::string older, newer;
      for (int n = kFirst; n <= kFirst + run; ++n) older += Bytes(XRefRow({1, 2, 1}, {1, olderInfo, 0}));
      for (int n = kFirst; n < kFirst + run; ++n)
        newer += Bytes(XRefRow(w, {uint64_t(type(n)), type(n) == 2 ? 9u : newerInfo, uint64_t(n % 5)}));
      for (int k = 0; k < kSecondRows; ++k) newer += Bytes(XRefRow(w, {1, newerInfo, 0}));
      const size_t olderAt = s.size();
      older = Deflate(older);
      s += "300 0 obj\n<< /Type /XRef /W [1 2 1] /Index [" + std::to_string(kFirst) + " " + std::to_string(run + 1) +
           "] /Info 4 0 R /Filter /FlateDecode /Length " + std::to_string(older.size()) + " >>\nstream\n" + older +
           "\nendstream\nendobj\n";
      const size_t newerAt = s.size();
      newer = Deflate(newer);
      s += "301 0 obj\n<< /Type /XRef /W [" + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
           std::to_string(w[2]) + "] /Index [" + std::to_string(kFirst) + " " + std::to_string(run) + " " +
           std::to_string(kSecond) + " " + std::to_string(kSecondRows) + "] /Prev " + std::to_string(olderAt) +
           " /Filter /FlateDecode /Length " + std::to_string(newer.size()) + " >>\nstream\n" + newer +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(newerAt) + "\n%%EOF\n";
      TDocumentInfoPDF pdf(WriteTemp("xs-runs.pdf", s));
      EXPECT_EQ(pdf.MetaTitle(), "Newer title");
      EXPECT_EQ(pdf.MetaAuthor(), "Newer author");
      // Rows without an offset field point at 0; type 2 rows without a
      // stream field keep nothing.
      const int64_t inUseAt = w[1] > 0 ? int64_t(newerInfo) : 0;
      size_t kept = 0;
      for (int n = kFirst; n < kFirst + run; ++n) {
        const TXRefEntry *entry = pdf.XRefTable().Find(n);
        if (type(n) == 0) {
          EXPECT_FALSE(entry) << n;
          continue;
        }
        ASSERT_TRUE(entry) << n;
        ++kept;
        if (type(n) == 2 && w[1] > 0) {
          EXPECT_TRUE(entry->InStream()) << n;
          EXPECT_EQ(entry->Stream(), 9) << n;
          EXPECT_EQ(entry->StreamIndex(), w[2] > 0 ? n % 5 : 0) << n;
        } else {
          EXPECT_FALSE(entry->InStream()) << n;
          EXPECT_EQ(entry->Offset(), type(n) == 1 ? inUseAt : int64_t(olderInfo)) << n;
        }
      }
      ASSERT_TRUE(pdf.XRefTable().Find(kFirst + run));
      EXPECT_EQ(pdf.XRefTable().Find(kFirst + run)->Offset(), int64_t(olderInfo));
      for (int n = kSecond; n < kSecond + kSecondRows; ++n) {
        ASSERT_TRUE(pdf.XRefTable().Find(n)) << n;
        EXPECT_EQ(pdf.XRefTable().Find(n)->Offset(), inUseAt) << n;
      }
      // And the number after the run, the second run and the streams' own objects.
      EXPECT_EQ(pdf.XRefTable().size(), kept + 1 + kSecondRows + 2);
    }
}

// Rows of a type byte alone (/W [1 0 0]), free ones around rows in use
// (plain objects at offset 0) and rows of type 2 (in no stream, so they keep
// nothing), wherever they stand among words of eight rows: every row in use
// is kept, and no other.
TEST(PdfReader, RowsOfATypeByteAloneKeepEveryRowInUse) {
  const struct {
    const char *name;
    std::vector<size_t> inUse, packed;
  } cases[] = {
      {"scattered", {0, 7, 8, 9, 63, 64, 500, 998, 999}, {1, 15, 16, 997}},
      {"run", {16, 17, 18, 19, 20, 21, 22, 23, 24}, {}},
      {"after type 2", {41, 50}, {40, 49}},
      {"none", {}, {3, 300}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows(1000, '\0');
    for (size_t k : c.inUse) rows[k] = '\1';
    for (size_t k : c.packed) rows[k] = '\2';
    TDocumentInfoPDF pdf(WriteTemp("xs-type-byte.pdf", XRefStreamPDF("/W [1 0 0] /Index [100 1000]", Deflate(rows))));
    EXPECT_EQ(pdf.XRefStreamRowsRead(), 1000u);
    ASSERT_EQ(pdf.XRefTable().size(), c.inUse.size() + 1); // and the stream's own object
    for (size_t k : c.inUse) EXPECT_TRUE(pdf.XRefTable().Find(int32_t(100 + k))) << k;
  }
}

// Rows under each of PNG's five filters (and a type past them), encoded as
// PNG defines them, in rows of a few fields and of more than eight bytes,
// numbered from 3 on or after rows past the last object number: every row
// gives its own type and fields. The rows are free, plain and packed ones
// whose every byte changes from row to row (but the high bytes of numbers
// and offsets, which no value here reaches), so that a byte taken from the
// wrong neighbour shows.
TEST(PdfReader, PNGPredictorsAreUndoneAsPNGDefinesThem) {
  // Filter types in turn; 5 and past predict nothing.
  const int filters[] = {4, 4, 0, 1, 2, 3, 4, 2, 3, 1, 4, 4, 6, 3, 2, 4, 3, 3, 4, 1};
  constexpr size_t kPadding = 0xB000;
  uint32_t seed = 2024;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int fieldBytes : {2, 4}) {
    const uint64_t most = fieldBytes == 2 ? 0xFFFF : 0x7FFFFF; // a number's bound in the field
    // Of 11 rows from 8388600 on, the three past the limit end in a Paeth row
    // after a Sub row, which the next row needs; of 13, in a row that needs
    // none; of 6000, in thousands of Up rows, which keep any error in the row
    // above the first.
    for (int past : {0, 11, 13, 6000}) {
      const std::array<int, 3> w = {1, fieldBytes, fieldBytes};
      const int count = 60;
      std::vector<std::vector<uint8_t>> rows;
      std::vector<std::array<uint64_t, 3>> fields;
      for (int k = 0; k < past + count; ++k) {
        const uint64_t type = next() % 3;
        const std::array<uint64_t, 3> f =
            type == 0   ? std::array<uint64_t, 3>{0, next() & most, next() & 0xFFFF}
            : type == 1 ? std::array<uint64_t, 3>{1, 0x20 + next() % (kPadding - 0x40), next()}
                        : std::array<uint64_t, 3>{2, 0x100 + next() % (most - 0x100), next() % (most + 1)};
        fields.push_back(f);
        rows.push_back(XRefRow(w, f));
      }
      const std::string encoded = PNGRows(rows, [&](size_t k) {
        return past > 1000 && k >= 8 && k < size_t(past) ? 2 : filters[k % std::size(filters)];
      });
      const std::string width = std::to_string(fieldBytes);
      const std::string index = past > 0 ? "8388600 " + std::to_string(past) + " 3 " + std::to_string(count)
                                         : "3 " + std::to_string(count);
      const std::string dict = "/W [1 " + width + " " + width + "] /Index [" + index +
                               "] /DecodeParms << /Predictor 12 /Columns " + std::to_string(rows[0].size()) + " >>";
      SCOPED_TRACE(dict);
      TDocumentInfoPDF pdf(WriteTemp("xs-png-filters.pdf", XRefStreamPDF(dict, Deflate(encoded), kPadding)));
      auto check = [&](int32_t number, const std::array<uint64_t, 3> &f) {
        const TXRefEntry *entry = pdf.XRefTable().Find(number);
        ASSERT_EQ(entry != nullptr, f[0] != 0) << number;
        if (f[0] == 1) {
          EXPECT_FALSE(entry->InStream()) << number;
          EXPECT_EQ(entry->Offset(), int64_t(f[1])) << number;
        } else if (f[0] == 2) {
          EXPECT_TRUE(entry->InStream()) << number;
          EXPECT_EQ(entry->Stream(), int32_t(f[1])) << number;
          EXPECT_EQ(entry->StreamIndex(), int32_t(f[2])) << number;
        }
      };
      for (int k = 0; k < count; ++k) check(3 + k, fields[size_t(past + k)]);
      if (past > 0) {
        for (int k = 0; k < 8; ++k) check(8388600 + k, fields[size_t(k)]);
      }
    }
  }
}

namespace {
std::atomic<bool> stopFlag{false};
std::atomic<int> sectionsRead{0};
void RaiseStopAfterFirstSection(const std::atomic<bool> *) {
  if (++sectionsRead == 1) stopFlag = true;
}
std::atomic<int> piecesScanned{0};
void RaiseStopAfterFirstPiece(const std::atomic<bool> *) {
  if (++piecesScanned == 1) stopFlag = true;
}
struct HookInPlace {
  HookInPlace(TPDFStepHook &slot, TPDFStepHook hook) : slot_(slot) { slot_ = hook; }
  ~HookInPlace() { slot_ = nullptr; }
  TPDFStepHook &slot_;
};
} // namespace

// A stop raised after the first section of a long chain, or before the read,
// ends the read there: no further section or stream, every field empty, and
// the document reader does not try the file once more by its content.
TEST(PdfReader, StopEndsTheReadAtTheNextSection) {
  const std::string path = WriteTemp("stop-chain.pdf", hostilepdf::PrevChainPDF(900, size_t{1} << 20));
  const HookInPlace hook(PDFSectionHook(), &RaiseStopAfterFirstSection);
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "raised before" : "raised after the first section");
    sectionsRead = 0;
    stopFlag = before;
    TDocumentInfoPDF pdf;
    EXPECT_FALSE(pdf.LoadFromFile(path, &stopFlag));
    EXPECT_EQ(sectionsRead, before ? 0 : 1);
    EXPECT_LE(pdf.InflatedBytes(), before ? 0 : (size_t{1} << 20) + 100'000);
    EXPECT_TRUE(pdf.XRefTable().empty());
    EXPECT_EQ(pdf.PDFVersion(), "");

    sectionsRead = 0;
    stopFlag = before;
    TDocumentInfo info;
    EXPECT_FALSE(info.LoadFromFile(path, &stopFlag));
    EXPECT_EQ(sectionsRead, before ? 0 : 1);
  }
  // Without a stop the whole chain is read.
  sectionsRead = 0;
  TDocumentInfoPDF whole;
  EXPECT_TRUE(whole.LoadFromFile(path));
  EXPECT_EQ(sectionsRead, 900);
}

// A stop raised while the page count scans the raw bytes ends the scan at
// the next piece: a file of six pieces is scanned one piece far, and the
// read ends with no values.
TEST(PdfReader, StopEndsThePageScanAtTheNextPiece) {
  const std::string path = WriteTemp("stop-scan.pdf", hostilepdf::XmpPDF(std::string(size_t{5} << 20, ' ')));
  const HookInPlace hook(PDFPageScanHook(), &RaiseStopAfterFirstPiece);
  piecesScanned = 0;
  stopFlag = false;
  TDocumentInfoPDF pdf;
  EXPECT_FALSE(pdf.LoadFromFile(path, &stopFlag));
  EXPECT_EQ(piecesScanned, 1);
  EXPECT_EQ(pdf.PDFVersion(), "");
  EXPECT_EQ(pdf.MetaTitle(), "");
  // Without a stop every piece is scanned and the values are read.
  piecesScanned = 0;
  stopFlag = false;
  TDocumentInfoPDF whole;
  EXPECT_TRUE(whole.LoadFromFile(path));
  EXPECT_EQ(piecesScanned, 7); // and the read that finds the end
  EXPECT_EQ(whole.MetaTitle(), "Packet title");
}

// A drawing program writes the history of every save, and an image editor
// the documents placed into it, into the XMP packet before the producer and
// keywords: a PDF whose Info dictionary has neither reads them from the
// packet however long those lists are, as exiftool does.
TEST(PdfReader, XmpValuesAfterLongHistoriesRead) {
  const auto ancestors = [](size_t entries) {
    std::string out = "<photoshop:DocumentAncestors><rdf:Bag>";
    for (size_t i = 0; i < entries; ++i)
      out += "\n <rdf:li>xmp.did:" + hostilepdf::Padded(i) + "A1B2C3D4E5F6</rdf:li>";
    return out + "</rdf:Bag></photoshop:DocumentAncestors>";
  };
  const struct Row {
    const char *what;
    std::string list;
  } rows[] = {{"2,000 saves", hostilepdf::XmpHistory(2000)},
              {"40,000 saves", hostilepdf::XmpHistory(40000)},
              {"200,000 ancestors", ancestors(200000)}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = WriteTemp(
        "history.pdf", hostilepdf::XmpPDF(r.list + "<pdf:Producer>Adobe PDF library 9.90</pdf:Producer>"
                                                   "<pdf:Keywords>map, river</pdf:Keywords>"));
    TDocumentInfoPDF pdf(path);
    EXPECT_EQ(pdf.MetaTitle(), "Packet title");
    EXPECT_EQ(pdf.MetaApplication(), "Packet tool");
    EXPECT_EQ(pdf.MetaCreatedWith(), "Adobe PDF library 9.90");
    EXPECT_EQ(pdf.MetaKeywords(), "map, river");
    if (!testutil::HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool is not installed");
    EXPECT_EQ(testutil::RunCommand("exiftool -s3 -XMP-pdf:Producer -XMP-pdf:Keywords " + testutil::ShellQuote(path)),
              "Adobe PDF library 9.90\nmap, river\n");
  }
}
