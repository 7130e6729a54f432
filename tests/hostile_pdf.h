#pragma once
// PDF files made at test time whose streams inflate to far more than they
// hold: a Prev chain of cross-reference stream sections that all inflate one
// shared run of zeros, object streams of tens of megabytes each, and an XMP
// packet of millions of tiny elements; cross-reference streams of
// millions of rows; and one whose Index numbers its rows from below 0.
#include "packed_pdf.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hostilepdf {

// A zlib stream of prefix and then zeros zero bytes, deflated piece by piece.
inline std::string DeflatedZeros(size_t zeros, const std::string &prefix = {}) {
  z_stream zs{};
  deflateInit(&zs, 9);
  std::string out;
  const std::string piece(size_t{1} << 20, '\0');
  unsigned char buffer[1 << 16];
  auto feed = [&](const char *data, size_t size, int flush) {
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = static_cast<uInt>(size);
    do {
      zs.next_out = buffer;
      zs.avail_out = sizeof buffer;
      deflate(&zs, flush);
      out.append(reinterpret_cast<char *>(buffer), sizeof buffer - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && zs.avail_in > 0));
  };
  feed(prefix.data(), prefix.size(), Z_NO_FLUSH);
  for (size_t left = zeros; left > 0;) {
    const size_t n = std::min(left, piece.size());
    feed(piece.data(), n, Z_NO_FLUSH);
    left -= n;
  }
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&zs);
  return out;
}

inline std::string Padded(size_t value) {
  std::string s = std::to_string(value);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
}

// sections cross-reference stream sections, each one's Prev naming the next.
// Every section's stream is a zlib header and a stored block that takes in
// the next section's text up to its own stored block, so that all of them
// run on into the one deflated run of zeros at the end: each section alone
// inflates to that run (its check sum fails but the last one's).
inline std::string PrevChainPDF(int sections, size_t zeros) {
  auto head = [](int k, size_t prev) {
    return std::to_string(k) + " 0 obj\n<< /Type /XRef /Size 1 /W [1 2 1] /Prev " + Padded(prev) +
           " /Length 999999999 >>\nstream\n";
  };
  std::string s = "%PDF-1.5\n";
  std::vector<size_t> at(size_t(sections) + 1, 0);
  size_t pos = s.size();
  for (int k = 1; k <= sections; ++k) {
    at[size_t(k)] = pos;
    pos += head(k, 0).size() + (k < sections ? 2 + 5 : 0);
  }
  for (int k = 1; k <= sections; ++k) {
    s += head(k, k < sections ? at[size_t(k) + 1] : 0);
    if (k == sections) break;
    // The stored block takes the next head and its two-byte zlib header.
    const size_t stored = head(k + 1, 0).size() + 2;
    s += std::string("\x78\x01", 2);
    s += char(0);
    s += char(stored & 0xFF);
    s += char(stored >> 8);
    s += char(~stored & 0xFF);
    s += char((~stored >> 8) & 0xFF);
  }
  s += DeflatedZeros(zeros);
  s += "\nendstream\nendobj\nstartxref\n" + std::to_string(at[1]) + "\n%%EOF\n";
  return s;
}

// One row of a cross-reference stream with the widths /W [1 4 2].
inline void AppendRow(std::string &rows, int type, uint32_t field2, int field3) {
  rows += char(type);
  for (int k = 3; k >= 0; --k) rows += char((field2 >> (8 * k)) & 0xFF);
  rows += char(field3 >> 8);
  rows += char(field3 & 0xFF);
}

// An Info dictionary and a catalog as plain objects 1 and 2, then streams
// object streams (objects 3 on) of one object and zeros zero bytes each,
// found through type-2 rows of a cross-reference stream. With infoPacked,
// object 1 is an object stream that holds the Info dictionary, the last
// object of the file. A padding makes the file that many bytes larger.
inline std::string ObjectStreamsPDF(int streams, size_t zeros, bool infoPacked = false, size_t padding = 0) {
  const std::string blob = DeflatedZeros(zeros, "20 0 ");
  const int xrefNumber = 3 + streams;
  const int info = infoPacked ? xrefNumber + 1 + streams : 1;
  std::string s = "%PDF-1.5\n";
  if (padding > 0) s += "%" + std::string(padding, ' ') + "\n";
  std::vector<size_t> at;
  at.push_back(s.size());
  if (infoPacked) {
    const std::string head = std::to_string(info) + " 0 ";
    const std::string packedInfo = DeflatedZeros(0, head + "<< /Title (Streams of zeros) /Author (Zed) >>");
    s += "1 0 obj\n<< /Type /ObjStm /N 1 /First " + std::to_string(head.size()) + " /Length " +
         std::to_string(packedInfo.size()) + " >>\nstream\n" + packedInfo + "\nendstream\nendobj\n";
  } else {
    s += "1 0 obj\n<< /Title (Streams of zeros) /Author (Zed) >>\nendobj\n";
  }
  at.push_back(s.size());
  s += "2 0 obj\n<< /Type /Catalog >>\nendobj\n";
  for (int i = 0; i < streams; ++i) {
    at.push_back(s.size());
    s += std::to_string(3 + i) + " 0 obj\n<< /Type /ObjStm /N 1 /First 5 /Length " + std::to_string(blob.size()) +
         " >>\nstream\n" + blob + "\nendstream\nendobj\n";
  }
  const size_t xrefAt = s.size();
  std::string rows;
  AppendRow(rows, 0, 0, 65535);
  for (size_t offset : at) AppendRow(rows, 1, uint32_t(offset), 0);
  AppendRow(rows, 1, uint32_t(xrefAt), 0);
  for (int i = 0; i < streams; ++i) AppendRow(rows, 2, uint32_t(3 + i), 0); // objects xrefNumber + 1 on
  if (infoPacked) AppendRow(rows, 2, 1, 0);
  const std::string packed = DeflatedZeros(0, rows);
  s += std::to_string(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(info + 1) +
       " /W [1 4 2] /Root 2 0 R /Info " + std::to_string(info) + " 0 R /Length " + std::to_string(packed.size()) +
       " >>\nstream\n" + packed +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return s;
}

// A cross-reference stream of rows type-2 rows, objects 1 on all in object
// stream rows + 1 (a plain object of the file), that deflates about
// a thousand to one, in a file padded with a comment to about fileBytes.
inline std::string PackedRowsPDF(size_t rows, size_t fileBytes) {
  const uint32_t stream = uint32_t(rows + 1);
  std::string s = "%PDF-1.5\n";
  const size_t streamAt = s.size();
  const std::string head = "1 0 ";
  const std::string packed = DeflatedZeros(0, head + "<< /Type /Page >>");
  s += std::to_string(stream) + " 0 obj\n<< /Type /ObjStm /N 1 /First " + std::to_string(head.size()) +
       " /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed + "\nendstream\nendobj\n";
  if (fileBytes > s.size() + 200) s += "%" + std::string(fileBytes - s.size() - 200, ' ') + "\n";
  const size_t xrefAt = s.size();
  std::string table;
  table.reserve((rows + 3) * 7);
  AppendRow(table, 0, 0, 65535);
  for (size_t k = 0; k < rows; ++k) AppendRow(table, 2, stream, 0);
  AppendRow(table, 1, uint32_t(streamAt), 0);
  AppendRow(table, 1, uint32_t(xrefAt), 0);
  const std::string data = DeflatedZeros(0, table);
  s += std::to_string(rows + 2) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(rows + 3) +
       " /W [1 4 2] /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return s;
}

// Shapes of IndexPairsPDF that tests read: millions of rows in one stream,
// and in a Prev chain of four.
struct TIndexPairsShape {
  const char *name;
  int sections;
  size_t rows;
};
inline constexpr TIndexPairsShape kIndexPairsShapes[] = {{"index-pairs.pdf", 1, size_t{16} << 20},
                                                         {"index-pairs-chain.pdf", 4, size_t{4} << 20}};

// sections cross-reference streams, each one's Prev naming the one before,
// of rows one-byte rows of zeros (free objects) whose Index lists them in two
// pairs: all but the last from 0 on, and 0 again. A padding in front makes
// the file that many bytes larger.
inline std::string IndexPairsPDF(int sections, size_t rows, size_t padding = 0) {
  const std::string data = DeflatedZeros(rows);
  std::string s = "%PDF-1.5\n";
  if (padding > 0) s += "%" + std::string(padding, ' ') + "\n";
  size_t prev = 0;
  for (int k = 1; k <= sections; ++k) {
    const size_t at = s.size();
    s += std::to_string(k) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(rows - 1) + " /W [1 0 0] /Index [0 " +
         std::to_string(rows - 1) + " 0 1]" + (prev > 0 ? " /Prev " + std::to_string(prev) : std::string()) +
         " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    prev = at;
  }
  return s + "startxref\n" + std::to_string(prev) + "\n%%EOF\n";
}

// One cross-reference stream of pairs one-byte rows in use, whose Index
// gives each row a pair of its own (numbers 0, 4, 8 ...): the Index is most
// of the file.
inline std::string OneRowPairsPDF(size_t pairs) {
  std::string index;
  index.reserve(pairs * 10);
  for (size_t k = 0; k < pairs; ++k) index += std::to_string(4 * k) + " 1 ";
  const std::string data = DeflatedZeros(0, std::string(pairs, '\1'));
  std::string s = "%PDF-1.5\n";
  const size_t at = s.size();
  s += "1 0 obj\n<< /Type /XRef /Size 8388608 /W [1 0 0] /Index [" + index + "] /Length " +
       std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
  return s + "startxref\n" + std::to_string(at) + "\n%%EOF\n";
}

// One cross-reference stream of sixteen one-byte rows in use whose Index
// (or, with widths, whose W) is a run of one-digit numbers, "1 1 1 ...",
// that makes the file about bytes long: the most numbers a section's text
// can hold.
inline std::string OneDigitNumbersPDF(size_t bytes, bool widths = false) {
  const std::string data = DeflatedZeros(0, std::string(16, '\1'));
  const std::string numbers = bytes > 4096 ? std::string((bytes - 4096) / 2 * 2, ' ') : std::string();
  std::string list = numbers;
  for (size_t k = 0; k < list.size(); k += 2) list[k] = '1';
  std::string s = "%PDF-1.5\n";
  const size_t at = s.size();
  s += "1 0 obj\n<< /Type /XRef /Size 2 /W [" + (widths ? list : std::string("1 0 0")) + "] /Index [" +
       (widths ? std::string("0 16") : list) + "] /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
       "\nendstream\nendobj\n";
  return s + "startxref\n" + std::to_string(at) + "\n%%EOF\n";
}

// The history of a drawing saved entries times, as a drawing program writes
// it into its XMP packet: an element of five values for each save.
inline std::string XmpHistory(size_t entries) {
  std::string out = "<xmpMM:History><rdf:Seq>";
  for (size_t i = 0; i < entries; ++i)
    out += "\n <rdf:li rdf:parseType=\"Resource\">\n  <stEvt:action>saved</stEvt:action>\n  "
           "<stEvt:instanceID>xmp.iid:" +
           Padded(i) + "8C6B3F3A8D0D4E9</stEvt:instanceID>\n  <stEvt:when>2012-03-05T10:21:43+01:00</stEvt:when>\n"
           "  <stEvt:softwareAgent>Adobe Illustrator CS5.1</stEvt:softwareAgent>\n  <stEvt:changed>/</stEvt:changed>"
           "\n </rdf:li>";
  return out + "</rdf:Seq></xmpMM:History>";
}

// A classic PDF whose catalog's XMP packet holds a title (as XML writes it)
// and creator tool, then inside (tiny elements, say).
inline std::string XmpPDF(const std::string &inside = {}, const std::string &title = "Packet title") {
  const std::string xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description rdf:about=\"\">"
                          "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                          title + "</rdf:li></rdf:Alt></dc:title><xmp:CreatorTool>Packet tool</xmp:CreatorTool>" +
                          inside + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  std::string s = "%PDF-1.4\n";
  std::vector<size_t> at;
  at.push_back(s.size());
  s += "1 0 obj\n<< /Type /Catalog /Metadata 2 0 R >>\nendobj\n";
  at.push_back(s.size());
  s += "2 0 obj\n<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp +
       "\nendstream\nendobj\n";
  const size_t xrefAt = s.size();
  s += "xref\n0 3\n0000000000 65535 f \n";
  for (size_t offset : at) s += Padded(offset) + " 00000 n \n";
  s += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return s;
}

// The hostile section of NegativeIndexPDF: its rows' widths, whether a PNG
// predictor (Up) filters them, and the first number of its Index.
struct TNegativeIndexShape {
  std::array<int, 3> w;
  bool png;
};
inline constexpr TNegativeIndexShape kNegativeIndexShapes[] = {
    {{1, 0, 0}, false}, {{1, 2, 1}, false}, {{2, 0, 0}, false}, {{1, 0, 0}, true}, {{1, 2, 1}, true}};
inline constexpr int32_t kNegativeIndexStarts[] = {-5, -64, -1, std::numeric_limits<int32_t>::min()};

// The hostile section's rows: from start up to 63 (100 rows from a start
// below -64), the type of the row numbered n: below 0 mostly free, else in
// use or packed; from 0 on free or in use.
inline int64_t NegativeIndexRows(int32_t start) { return start < -64 ? 100 : 64 - int64_t(start); }
inline int NegativeIndexRowType(int64_t n) {
  if (n >= 0) return n % 3 == 1 ? 1 : 0;
  return n % 3 == 0 ? 1 : n % 7 == 0 ? 2 : 0;
}
// Where the rows of the hostile section in use point, where they can.
inline constexpr size_t kNegativeIndexRowOffset = 0x10;

// A catalog, a page tree, one page and two Info dictionaries as plain
// objects 100 to 104; an oldest cross-reference stream (object 105) that
// defines 100 to 105 and names the older Info dictionary (103); an older one
// (object 106) of the hostile shape; and a newest classic table that
// defines the newer Info dictionary (104) and names it.
inline std::string NegativeIndexPDF(const TNegativeIndexShape &shape, int32_t start) {
  std::string s = "%PDF-1.5\n";
  std::vector<size_t> at;
  for (const char *text : {"<< /Type /Catalog /Pages 101 0 R >>", "<< /Type /Pages /Kids [102 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 101 0 R /MediaBox [0 0 612 792] >>",
                           "<< /Title (Older title) >>", "<< /Title (Newest title) >>"}) {
    at.push_back(s.size());
    s += std::to_string(100 + at.size() - 1) + " 0 obj\n" + text + "\nendobj\n";
  }
  auto row = [](const std::array<int, 3> &w, const std::array<uint64_t, 3> &fields) {
    std::string out;
    for (size_t f = 0; f < 3; ++f)
      for (int b = w[f] - 1; b >= 0; --b) out += char(uint8_t(fields[f] >> (8 * b)));
    return out;
  };
  const size_t oldestAt = s.size();
  std::string rows;
  for (size_t offset : at) rows += row({1, 2, 1}, {1, offset, 0});
  rows += row({1, 2, 1}, {1, oldestAt, 0});
  std::string data = packedpdf::Deflated(rows, 9);
  s += "105 0 obj\n<< /Type /XRef /Size 106 /W [1 2 1] /Index [100 6] /Root 100 0 R /Info 103 0 R "
       "/Filter /FlateDecode /Length " +
       std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";

  const size_t olderAt = s.size();
  const int64_t count = NegativeIndexRows(start);
  const size_t width = size_t(shape.w[0] + shape.w[1] + shape.w[2]);
  std::string above(width, '\0');
  rows.clear();
  for (int64_t n = start; n < start + count; ++n) {
    const int type = NegativeIndexRowType(n);
    const std::string fields = row(shape.w, {uint64_t(type), type == 2 ? 105 : kNegativeIndexRowOffset, 0});
    if (!shape.png) {
      rows += fields;
      continue;
    }
    rows += char(2);
    for (size_t i = 0; i < width; ++i) rows += char(uint8_t(fields[i] - above[i]));
    above = fields;
  }
  data = packedpdf::Deflated(rows, 9);
  s += "106 0 obj\n<< /Type /XRef /Size 107 /W [" + std::to_string(shape.w[0]) + " " + std::to_string(shape.w[1]) +
       " " + std::to_string(shape.w[2]) + "] /Index [" + std::to_string(start) + " " +
       std::to_string(count) + "]" +
       (shape.png ? " /DecodeParms << /Predictor 12 /Columns " + std::to_string(width) + " >>" : std::string()) +
       " /Prev " + std::to_string(oldestAt) + " /Filter /FlateDecode /Length " + std::to_string(data.size()) +
       " >>\nstream\n" + data + "\nendstream\nendobj\n";

  const size_t newestAt = s.size();
  s += "xref\n104 1\n" + Padded(at[4]) + " 00000 n \ntrailer\n<< /Size 107 /Root 100 0 R /Info 104 0 R /Prev " +
       std::to_string(olderAt) + " >>\nstartxref\n" + std::to_string(newestAt) + "\n%%EOF\n";
  return s;
}

} // namespace hostilepdf
