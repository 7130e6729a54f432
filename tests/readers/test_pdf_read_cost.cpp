// What a PDF read costs the process that reads it, measured in a program of
// its own (tests/hosts/pdf_read_host.cpp): the memory a row of the
// cross-reference table takes, the room object streams inflate into, and
// what the Index pairs of a cross-reference stream cost a row and a number.
#include "hostile_pdf.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#ifdef OMBRIX_PDF_READ_HOST

namespace {

// The host's values by name: "pages" → "1", "title" → its text, "rss" and
// "peak" → KiB ...
std::map<std::string, std::string> HostRead(const std::string &path) {
  std::map<std::string, std::string> values;
  std::istringstream out(testutil::RunCommand(testutil::ShellQuote(OMBRIX_PDF_READ_HOST) + " " +
                                              testutil::ShellQuote(path)));
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    for (std::string key, value; words >> key;) {
      // Texts take the rest of their line; numbers come in pairs.
      if (key == "title" || key == "author" || key == "producer") {
        std::getline(words >> std::ws, value);
        values[key] = value;
        break;
      }
      words >> value;
      values[key] = value;
    }
  }
  return values;
}

long Number(const std::map<std::string, std::string> &values, const std::string &key) {
  auto it = values.find(key);
  return it == values.end() ? -1 : std::stol(it->second);
}

std::string WriteTemp(const std::string &name, const std::string &bytes) {
  const std::string path = testutil::TestFolder("pdf-cost") + name;
  testutil::WriteFile(path, bytes);
  return path;
}

} // namespace

// A million type-2 rows of seven bytes, which deflate a thousand to one, in
// a file of four bytes a row: the read holds the rows inflated, an entry of
// twelve bytes for each and the page count's index of four, some 25 MB in
// all. A tree node for each took over a hundred bytes a row.
TEST(PdfReadCost, APackedRowCostsAFewBytes) {
  const size_t rows = 1'000'000;
  const auto read = HostRead(WriteTemp("packed-rows.pdf", hostilepdf::PackedRowsPDF(rows, 4 * rows + 1024)));
  ASSERT_EQ(Number(read, "pages"), 1) << "the host read nothing";
  const long rss = Number(read, "rss"), peak = Number(read, "peak");
  ASSERT_GT(rss, 0);
  EXPECT_LT(size_t(peak - rss) << 10, 40 * rows) << "peak " << peak << " KiB from " << rss << " KiB";
}

// Four object streams of 60 MiB of zeros each, in a file large enough that
// its budget lets all of them inflate: they inflate into one room, so the
// read touches the pages of one stream's data and not of four (each fresh
// 60 MiB buffer is new memory from the system, page by page).
TEST(PdfReadCost, ObjectStreamsInflateIntoOneRoom) {
  const size_t zeros = size_t{60} << 20;
  const std::string bytes = hostilepdf::ObjectStreamsPDF(4, zeros, false, size_t{8} << 20);
  ASSERT_GE(32 * bytes.size(), 4 * zeros + 1024);
  const auto read = HostRead(WriteTemp("zero-streams.pdf", bytes));
  ASSERT_EQ(read.count("inflated"), 1u) << "the host read nothing";
  EXPECT_GE(size_t(Number(read, "inflated")), 4 * zeros);
  const long pages = long(zeros / 4096);
  EXPECT_LT(Number(read, "faults"), pages + pages / 2);
  EXPECT_EQ(read.at("title"), "Streams of zeros");
}

// Cross-reference streams of one-byte rows whose Index lists them in two
// pairs: the rows' numbers come from the pairs as the rows go, so the read
// holds the inflated rows and nothing for each of them (a list of their
// numbers took eight bytes a row), in one stream and in a Prev chain.
TEST(PdfReadCost, IndexPairsCostNoMemoryARow) {
  for (const hostilepdf::TIndexPairsShape &c : hostilepdf::kIndexPairsShapes) {
    SCOPED_TRACE(c.name);
    const auto read = HostRead(WriteTemp(c.name, hostilepdf::IndexPairsPDF(c.sections, c.rows)));
    ASSERT_EQ(read.count("inflated"), 1u) << "the host read nothing";
    ASSERT_EQ(size_t(Number(read, "inflated")), size_t(c.sections) * c.rows);
    const long rss = Number(read, "rss"), peak = Number(read, "peak");
    ASSERT_GT(rss, 0);
    EXPECT_LT(size_t(peak - rss) << 10, c.rows + (size_t{8} << 20)) << "peak " << peak << " KiB from " << rss << " KiB";
  }
}

// A cross-reference stream whose Index gives each of 2,097,152 rows a pair
// of its own, 20 MB of numbers: they are read in place, so the read holds
// the section's text, the numbers and the table, about three times the
// file (a string of each number took over twelve times).
TEST(PdfReadCost, AnIndexOfMillionsOfPairsCostsNoStringANumber) {
  const std::string bytes = hostilepdf::OneRowPairsPDF(size_t{1} << 21);
  const auto read = HostRead(WriteTemp("one-row-pairs.pdf", bytes));
  ASSERT_EQ(Number(read, "inflated"), long(1) << 21) << "the host read nothing";
  const long rss = Number(read, "rss"), peak = Number(read, "peak");
  ASSERT_GT(rss, 0);
  EXPECT_LT(size_t(peak - rss) << 10, 6 * bytes.size()) << "peak " << peak << " KiB from " << rss << " KiB";
}

// A cross-reference stream whose Index, or whose W, is 64 MiB of one-digit
// numbers: the Index keeps a byte a number and the W its first four, so the
// read costs what reading the section's text costs, twice the text (numbers
// of four bytes took three times, and three and a half while their array
// grew).
TEST(PdfReadCost, MillionsOfOneDigitNumbersCostLessThanTheirText) {
  for (const bool widths : {false, true}) {
    SCOPED_TRACE(widths ? "W" : "Index");
    const std::string bytes = hostilepdf::OneDigitNumbersPDF(size_t{64} << 20, widths);
    const auto read = HostRead(WriteTemp("one-digit-numbers.pdf", bytes));
    ASSERT_EQ(Number(read, "inflated"), 16) << "the host read nothing";
    const long rss = Number(read, "rss"), peak = Number(read, "peak");
    ASSERT_GT(rss, 0);
    EXPECT_LT(size_t(peak - rss) << 10, 5 * bytes.size() / 2) << "peak " << peak << " KiB from " << rss << " KiB";
  }
}

#endif
