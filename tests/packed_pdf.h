#pragma once
// Sound PDFs made at test time whose objects all sit in object streams, as
// pdfTeX and qpdf write them (or "qpdf --stream-data=uncompress" with their
// data as written): pages with link annotations, packed in the
// order they were made into streams of a given number of objects, the Info
// dictionary made last, found through one cross-reference stream; a file
// whose incremental update replaces the object stream of its pages; and
// files whose cross-reference streams list many free rows.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace packedpdf {

struct TShape {
  int pages = 0;
  int links = 0;     // link annotations on each page
  int perStream = 0; // objects in each object stream
  int level = 1;     // zlib's: the fastest for the big shapes, 9 for the densest files
  bool internal = false; // links to other pages of the file instead of to web pages
  bool asWritten = false; // streams hold their data as written and name no filter
};

inline std::string Deflated(const std::string &raw, int level = 1) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  const auto *in = reinterpret_cast<const Bytef *>(raw.data());
  compress2(reinterpret_cast<Bytef *>(out.data()), &size, in, uLong(raw.size()), level);
  out.resize(size);
  return out;
}

inline std::string Title(const TShape &shape) { return "Many objects, " + std::to_string(shape.pages) + " pages"; }

inline std::string PackedPDF(const TShape &shape) {
  constexpr int perNode = 100; // pages under each node of the page tree
  const int nodes = (shape.pages + perNode - 1) / perNode;
  // Objects 1 (the tree's root) and 2 .. nodes + 1 (its nodes), then each
  // page's annotations and the page, then the catalog and the Info dictionary.
  std::vector<std::string> objects(static_cast<size_t>(nodes) + 2);
  std::vector<std::string> kids(static_cast<size_t>(nodes));
  objects.reserve(objects.size() + size_t(shape.pages) * size_t(shape.links + 1) + 2);
  for (int p = 0; p < shape.pages; ++p) {
    std::string annots;
    for (int k = 0; k < shape.links; ++k) {
      char text[320];
      const int y = 700 - 20 * k;
      if (shape.internal) // to the first page, whose number is known before it is made
        std::snprintf(text, sizeof text, "<< /Type /Annot /Subtype /Link /Rect [72 %d 300 %d] /Dest [%d 0 R /XYZ 0 %d 0] >>",
                      y, y + 12, int(nodes) + 2 + shape.links, 792 - (k * 13 + p) % 700);
      else
        std::snprintf(text, sizeof text,
                    "<< /Type /Annot /Subtype /Link /Border [0 0 0] /H /I /C [0 1 1] /Rect [72.%03d %d.%03d %d.%03d "
                    "%d.%03d] /A << /Type /Action /S /URI /URI (http://www.example.org/volume-%d/chapter-%d/"
                    "section-%d.html) >> >>",
                    k, y, p % 1000, 300 + k, (p * 7) % 1000, y + 12, k * 3, p / 100, p, k);
      objects.emplace_back(text);
      annots += (annots.empty() ? "" : " ") + std::to_string(objects.size() - 1) + " 0 R";
    }
    const int node = 2 + p / perNode;
    std::string page = "<< /Type /Page /Parent " + std::to_string(node) + " 0 R /MediaBox [0 0 612 792]";
    if (!annots.empty()) page += " /Annots [" + annots + "]";
    objects.push_back(page + " >>");
    kids[size_t(p / perNode)] += std::to_string(objects.size() - 1) + " 0 R ";
  }
  std::string nodeRefs;
  for (int n = 0; n < nodes; ++n) {
    const int count = std::min(perNode, shape.pages - n * perNode);
    objects[size_t(2 + n)] = "<< /Type /Pages /Parent 1 0 R /Kids [" + kids[size_t(n)] + "] /Count " +
                             std::to_string(count) + " >>";
    nodeRefs += std::to_string(2 + n) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + nodeRefs + "] /Count " + std::to_string(shape.pages) + " >>";
  const size_t catalog = objects.size();
  objects.push_back("<< /Type /Catalog /Pages 1 0 R >>");
  const size_t info = objects.size();
  objects.push_back("<< /Title (" + Title(shape) +
                    ") /Author (Ada Lovelace) /Subject (Packed objects) /Keywords (object streams) /Producer "
                    "(Ombrix tests) >>");

  // Objects 1 .. info go into the streams, numbered on from info + 1; the
  // cross-reference stream comes last.
  const std::string filter = shape.asWritten ? " " : " /Filter /FlateDecode ";
  std::string s = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> streamAt;
  std::vector<std::pair<uint32_t, uint16_t>> where(objects.size()); // stream, index
  for (size_t first = 1; first < objects.size(); first += size_t(shape.perStream)) {
    const uint32_t number = uint32_t(info + 1 + streamAt.size());
    const size_t held = std::min(size_t(shape.perStream), objects.size() - first);
    std::string head, body;
    for (size_t o = first; o < first + held; ++o) {
      head += std::to_string(o) + " " + std::to_string(body.size()) + " ";
      body += objects[o] + "\n";
      where[o] = {number, uint16_t(o - first)};
    }
    const std::string data = shape.asWritten ? head + body : Deflated(head + body, shape.level);
    streamAt.push_back(s.size());
    s += std::to_string(number) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(held) + " /First " +
         std::to_string(head.size()) + " /Length " + std::to_string(data.size()) + filter + ">>\nstream\n" + data +
         "\nendstream\nendobj\n";
  }
  const size_t xrefNumber = info + 1 + streamAt.size();
  const size_t xrefAt = s.size();
  std::string rows;
  auto row = [&](int type, uint32_t field2, uint16_t field3) {
    rows += char(type);
    for (int k = 3; k >= 0; --k) rows += char((field2 >> (8 * k)) & 0xFF);
    rows += char(field3 >> 8);
    rows += char(field3 & 0xFF);
  };
  row(0, 0, 65535);
  for (size_t o = 1; o < objects.size(); ++o) row(2, where[o].first, where[o].second);
  for (size_t at : streamAt) row(1, uint32_t(at), 0);
  row(1, uint32_t(xrefAt), 0);
  const std::string packed = shape.asWritten ? rows : Deflated(rows, shape.level);
  s += std::to_string(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(xrefNumber + 1) +
       " /W [1 4 2] /Root " + std::to_string(catalog) + " 0 R /Info " + std::to_string(info) + " 0 R /Length " +
       std::to_string(packed.size()) + filter + ">>\nstream\n" + packed +
       "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return s;
}

// Three pages, the catalog, the page tree and the Info dictionary in an
// object stream, found through a cross-reference stream whose Index gives its
// rows in pairs of at most perPair; with updated, an incremental update
// whose object stream replaces the pages and the Info dictionary, found
// through a cross-reference stream of two Index pairs.
inline std::string UpdatedPDF(int perPair, bool updated) {
  std::string s = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  // Objects from first on into one object stream, and its text.
  auto objectStream = [&](int number, int first, const std::vector<std::string> &objects) {
    std::string head, body;
    for (size_t k = 0; k < objects.size(); ++k) {
      head += std::to_string(first + int(k)) + " " + std::to_string(body.size()) + " ";
      body += objects[k] + "\n";
    }
    const std::string data = Deflated(head + body, 9);
    s += std::to_string(number) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
         std::to_string(head.size()) + " /Length " + std::to_string(data.size()) +
         " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream\nendobj\n";
  };
  // Rows of the widths /W [1 4 2]: type, then stream or offset, then index.
  auto row = [](std::string &rows, int type, uint32_t field2, int field3) {
    rows += char(type);
    for (int k = 3; k >= 0; --k) rows += char((field2 >> (8 * k)) & 0xFF);
    rows += char(field3 >> 8);
    rows += char(field3 & 0xFF);
  };
  auto xrefStream = [&](int number, const std::string &index, const std::string &rows, size_t prev) {
    const std::string data = Deflated(rows, 9);
    s += std::to_string(number) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(number + 1) +
         " /W [1 4 2] /Index [" + index + "] /Root 1 0 R /Info 6 0 R" +
         (prev > 0 ? " /Prev " + std::to_string(prev) : std::string()) + " /Length " + std::to_string(data.size()) +
         " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream\nendobj\n";
  };
  auto page = [](const char *more) {
    return std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]") + more + " >>";
  };
  const size_t firstStream = s.size();
  objectStream(7, 1,
               {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", page(""),
                page(""), page(""), "<< /Title (First title) /Producer (Ombrix tests) >>"});
  const size_t firstXRef = s.size();
  std::string rows, index;
  row(rows, 0, 0, 65535);
  for (int k = 1; k <= 6; ++k) row(rows, 2, 7, k - 1);
  row(rows, 1, uint32_t(firstStream), 0);
  row(rows, 1, uint32_t(firstXRef), 0);
  for (int from = 0; from < 9; from += perPair)
    index += (index.empty() ? "" : " ") + std::to_string(from) + " " + std::to_string(std::min(perPair, 9 - from));
  xrefStream(8, index, rows, 0);
  size_t newest = firstXRef;
  if (updated) {
    s += "startxref\n" + std::to_string(firstXRef) + "\n%%EOF\n";
    const size_t secondStream = s.size();
    objectStream(9, 3,
                 {page(" /Rotate 90"), page(" /Rotate 90"), page(" /Rotate 90"),
                  "<< /Title (Updated title) /Producer (Ombrix tests) >>"});
    newest = s.size();
    rows.clear();
    for (int k = 0; k < 4; ++k) row(rows, 2, 9, k);
    row(rows, 1, uint32_t(secondStream), 0);
    row(rows, 1, uint32_t(newest), 0);
    xrefStream(10, "3 4 9 2", rows, firstXRef);
  }
  return s + "startxref\n" + std::to_string(newest) + "\n%%EOF\n";
}

// A catalog, a page tree and one page as plain objects 1 to 3 and the Info
// dictionary as object infoAt, found through a cross-reference stream
// (object 4) of rows rows, all others free, as a writer leaves the numbers
// of deleted objects. With sections above 1, a Prev chain of that many
// streams (objects 4 on), each newer one listing the same numbers again, all
// free but its own, and leaving out the four live ones, which only the
// oldest lists. padding bytes of a comment stand in front of the objects.
inline std::string SparsePDF(uint32_t rows, uint32_t infoAt, int sections = 1, size_t padding = 0) {
  std::string s = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  if (padding > 0) s += "%" + std::string(padding, ' ') + "\n";
  std::vector<std::pair<uint32_t, size_t>> plain; // number, offset
  auto object = [&](uint32_t number, const std::string &text) {
    plain.emplace_back(number, s.size());
    s += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  object(infoAt, "<< /Title (Sparse title) /Author (Sparse author) /Producer (Ombrix tests) >>");
  const uint32_t size = std::max(rows, uint32_t(4 + sections));
  size_t prev = 0;
  for (int k = 0; k < sections; ++k) {
    const uint32_t own = 4 + uint32_t(k);
    const size_t at = s.size();
    std::string table(size_t(size) * 7, '\0');
    auto row = [&](uint32_t number, int type, uint32_t field2, int field3) {
      char *r = table.data() + size_t(number) * 7;
      r[0] = char(type);
      for (int b = 0; b < 4; ++b) r[1 + b] = char((field2 >> (8 * (3 - b))) & 0xFF);
      r[5] = char(field3 >> 8);
      r[6] = char(field3 & 0xFF);
    };
    row(0, 0, 0, 65535);
    std::string index;
    if (k == 0) {
      for (const auto &[number, offset] : plain) row(number, 1, uint32_t(offset), 0);
    } else {
      // Rows 0, 4 to infoAt - 1 and the ones after infoAt.
      table.erase(size_t(infoAt) * 7, 7);
      table.erase(7, 3 * 7);
      index = " /Index [0 1 4 " + std::to_string(infoAt - 4) +
              (size > infoAt + 1 ? " " + std::to_string(infoAt + 1) + " " + std::to_string(size - infoAt - 1) : "") +
              "]";
    }
    row(k == 0 ? own : own - 3, 1, uint32_t(at), 0);
    const std::string data = Deflated(table, 9);
    s += std::to_string(own) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size) + index +
         " /W [1 4 2] /Root 1 0 R /Info " + std::to_string(infoAt) + " 0 R" +
         (prev > 0 ? " /Prev " + std::to_string(prev) : std::string()) + " /Length " + std::to_string(data.size()) +
         " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream\nendobj\n";
    prev = at;
  }
  return s + "startxref\n" + std::to_string(prev) + "\n%%EOF\n";
}

} // namespace packedpdf
