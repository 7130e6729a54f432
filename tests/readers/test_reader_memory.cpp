// The real readers and checksums with their allocations failing one after the
// other, in a program of their own (tests/hosts/allocation_sweep_host.cpp):
// a read that memory fails must say so, so that the reader threads read the
// file again once there is room instead of keeping other values as its own.
#include "audio_test_util.h"
#include "hostile_pdf.h"
#include "package_test_util.h"
#include "sparse_archive.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <map>
#include <sstream>
#include <string>

#ifdef OMBRIX_ALLOCATION_SWEEP_HOST

namespace {

using audiotest::U32BE;

// Counts of one file's sweep, as the host's line names them.
struct TSweep {
  long Reads = 0, Memory = 0, Right = 0, Faults = 0;
  std::string Line;
};

// The host's lines by "<reader> <file>".
std::map<std::string, TSweep> RunSweep(const std::string &mode, const std::vector<std::string> &readsOf) {
  std::string command = testutil::ShellQuote(OMBRIX_ALLOCATION_SWEEP_HOST) + " " + mode;
  for (const std::string &arg : readsOf) command += " " + testutil::ShellQuote(arg);
  std::map<std::string, TSweep> sweeps;
  std::istringstream out(testutil::RunCommand(command));
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string reader, file, word;
    TSweep sweep;
    words >> reader >> file >> word >> sweep.Reads >> word >> sweep.Memory >> word >> sweep.Right >> word >>
        sweep.Faults;
    sweep.Line = line;
    sweeps[reader + ":" + file] = sweep;
  }
  return sweeps;
}

// An MP3 whose title sits in a deflated ID3v2.3 frame.
std::string Mp3WithDeflatedTitle() {
  const std::string text = std::string("\0", 1) + "Deflated title";
  uLongf n = compressBound(text.size());
  std::string packed(n, '\0');
  compress(reinterpret_cast<Bytef *>(packed.data()), &n, reinterpret_cast<const Bytef *>(text.data()), text.size());
  packed.resize(n);
  const std::string data = U32BE(uint32_t(text.size())) + packed;
  const std::string frame = "TIT2" + U32BE(uint32_t(data.size())) + std::string("\0\x80", 2) + data;
  return "ID3" + std::string("\3\0\0", 3) + audiotest::SynchSafe(uint32_t(frame.size())) + frame +
         testutil::ReadBytes(audiotest::Fixture("mp3_cbr40_32k_stereo_noTag.mp3"));
}

// An MP3 of 1 MB whose ID3v2 tag holds a title, then 64 compressed frames
// that inflate to 16 MiB of zeros each, then an artist.
std::string Mp3WithInflatingTag() {
  const std::string zeros = audiotest::Deflated(std::string(size_t{16} << 20, '\0'));
  std::string frames = "TIT2" + U32BE(11) + std::string(3, '\0') + "Kept title";
  for (int i = 0; i < 64; ++i) frames += audiotest::DeflatedFrame23(i % 2 ? "COMM" : "TALB", 16u << 20, zeros);
  frames += "TPE1" + U32BE(7) + std::string(3, '\0') + "Artist";
  return "ID3" + std::string("\3\0\0", 3) + audiotest::SynchSafe(uint32_t(frames.size())) + frames +
         testutil::ReadBytes(audiotest::Fixture("mp3_cbr40_32k_stereo_noTag.mp3"));
}

} // namespace

// Files that declare or inflate to gigabytes read in bounded memory, with
// 256 MiB of room, and never tell memory: archives whose end records declare
// 2 or 8 GiB of central directory (4 KB on disk, libzip sized its table by
// them) read as damaged ones, and an MP3 whose tag would inflate to 1 GiB
// keeps the frames around the ones past its cap.
TEST(ReaderMemory, FilesThatDeclareOrInflateToGigabytesReadInBoundedMemory) {
  const std::string dir = testutil::TestFolder("readermemory_");
  constexpr uint64_t GiB = uint64_t{1} << 30;
  const struct {
    const char *name;
    uint64_t declared;
  } archives[] = {{"declared2g.docx", 2 * GiB}, {"declared8g.odt", 8 * GiB}, {"declared2g.epub", 2 * GiB}};
  std::vector<std::string> readsOf = {"document:" + dir + "damaged.docx"};
  testutil::WriteFile(dir + "damaged.docx", "PK\x03\x04 and nothing of an archive after it");
  for (const auto &a : archives) {
    ASSERT_TRUE(sparsezip::WriteSparse(dir + a.name, a.declared + 4096,
                                       sparsezip::Zip64End(a.declared + 4096, a.declared / 46, a.declared, 0)));
    readsOf.push_back("document:" + dir + a.name);
  }
  testutil::WriteFile(dir + "inflating.mp3", Mp3WithInflatingTag());
  readsOf.push_back("audio:" + dir + "inflating.mp3");
  // Metadata parts of 16 MiB of tiny elements (a node each took a gigabyte)
  // read as the same parts without them.
  using namespace packagetest;
  const std::string junk = TinyElements();
  WritePackage(dir + "plain.docx", {{"docProps/core.xml", CoreXml()}, {"docProps/app.xml", AppXml()}});
  WritePackage(dir + "tinycore.docx", {{"docProps/core.xml", CoreXml(junk)}, {"docProps/app.xml", AppXml()}});
  WritePackage(dir + "tinyapp.docx", {{"docProps/core.xml", CoreXml()}, {"docProps/app.xml", AppXml(junk)}});
  WritePackage(dir + "plain.odt", {{"meta.xml", MetaXml()}});
  WritePackage(dir + "tinymeta.odt", {{"meta.xml", MetaXml(junk)}});
  // The same in a PDF's XMP packet (up to the 16 MiB an object may have), and
  // five object streams of 60 MiB each (all of them were kept for the read).
  testutil::WriteFile(dir + "plainxmp.pdf", hostilepdf::XmpPDF());
  testutil::WriteFile(dir + "tinyxmp.pdf", hostilepdf::XmpPDF(junk.substr(0, size_t{15} << 20)));
  testutil::WriteFile(dir + "objstm.pdf", hostilepdf::ObjectStreamsPDF(5, size_t{60} << 20));
  for (const char *name : {"plain.docx", "tinycore.docx", "tinyapp.docx", "plain.odt", "tinymeta.odt", "plainxmp.pdf",
                           "tinyxmp.pdf", "objstm.pdf"})
    readsOf.push_back(std::string("document:") + dir + name);
  // 64 MB of 6-byte ID3v2.2 frames (a frame record each took 1.8 GB).
  {
    std::string body = "TT2" + audiotest::U24BE(6) + std::string(1, '\0') + "Title";
    body.reserve(size_t{64} << 20);
    while (body.size() < (size_t{64} << 20)) body += "TT2" + std::string(3, '\0') + "XYZ" + std::string(3, '\0');
    body += "TP1" + audiotest::U24BE(7) + std::string(1, '\0') + "Artist";
    testutil::WriteFile(dir + "tinyframes.mp3",
                        "ID3" + std::string("\2\0\0", 3) + audiotest::SynchSafe(uint32_t(body.size())) + body +
                            testutil::ReadBytes(audiotest::Fixture("mp3_cbr40_32k_stereo_noTag.mp3")));
    readsOf.push_back("audio:" + dir + "tinyframes.mp3");
  }
  std::string command = testutil::ShellQuote(OMBRIX_ALLOCATION_SWEEP_HOST) + " room";
  for (const std::string &arg : readsOf) command += " " + testutil::ShellQuote(arg);
  // Each file's values but its name, the first.
  std::map<std::string, std::string> values;
  std::istringstream out(testutil::RunCommand(command));
  for (std::string line; std::getline(out, line);) {
    SCOPED_TRACE(line);
    const size_t file = line.find(' ') + 1, memory = line.find(" memory 0 values ");
    ASSERT_NE(memory, std::string::npos);
    const std::string read = line.substr(memory + 17);
    ASSERT_NE(read.find('|'), std::string::npos);
    values[line.substr(file, memory - file)] = read.substr(read.find('|'));
  }
  ASSERT_EQ(values.size(), readsOf.size());
  for (const auto &a : archives) EXPECT_EQ(values[dir + a.name], values[dir + "damaged.docx"]) << a.name;
  // Artist, title, album: the album's frames lie past the cap.
  EXPECT_EQ(values[dir + "inflating.mp3"].substr(0, 20), "|Artist|Kept title||");
  EXPECT_NE(values[dir + "plain.docx"].find("|Quarterly Report|"), std::string::npos) << values[dir + "plain.docx"];
  EXPECT_EQ(values[dir + "tinycore.docx"], values[dir + "plain.docx"]);
  EXPECT_EQ(values[dir + "tinyapp.docx"], values[dir + "plain.docx"]);
  EXPECT_NE(values[dir + "plain.odt"].find("|Field Notes|"), std::string::npos) << values[dir + "plain.odt"];
  EXPECT_EQ(values[dir + "tinymeta.odt"], values[dir + "plain.odt"]);
  EXPECT_NE(values[dir + "plainxmp.pdf"].find("|Packet title|"), std::string::npos) << values[dir + "plainxmp.pdf"];
  EXPECT_EQ(values[dir + "tinyxmp.pdf"], values[dir + "plainxmp.pdf"]);
  EXPECT_NE(values[dir + "objstm.pdf"].find("|Streams of zeros|"), std::string::npos) << values[dir + "objstm.pdf"];
  // The last title frame is an empty one.
  EXPECT_EQ(values[dir + "tinyframes.mp3"].substr(0, 10), "|Artist|||");
}

// Each allocation of a read fails in turn (only that one, or that one and all
// after it): the read says that memory ran out or has the values of a read
// without failures, never other values; some failures reach the readers'
// own paths (zlib, libzip, the flag of the checksums), so the sweep is real.
TEST(ReaderMemory, AReadThatMemoryFailsSaysSoInsteadOfGivingOtherValues) {
  const std::string dir = testutil::TestFolder("readermemory_");
  testutil::WriteFile(dir + "small.bin", "a few bytes to hash");
  // Big enough for the checksums' helper threads.
  std::string big(size_t{5} << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 2654435761u) >> 13);
  testutil::WriteFile(dir + "big.bin", big);
  testutil::WriteFile(dir + "deflated.mp3", Mp3WithDeflatedTitle());
  // Text read whole, and text larger than is read whole, streamed in pieces.
  std::string lines;
  while (lines.size() < (size_t{17} << 20)) lines += "Zeile mit W\xC3\xB6rtern und einem Umbruch\r\n";
  testutil::WriteFile(dir + "short.txt", lines.substr(0, 4000));
  testutil::WriteFile(dir + "long.txt", lines);
  const std::string docs = std::string(OMBRIX_FIXTURES_DIR) + "/documents/";
  const std::vector<std::string> readsOf = {
      "checksums:" + dir + "small.bin",
      "checksums:" + dir + "big.bin",
      "audio:" + dir + "deflated.mp3",
      "audio:" + audiotest::Fixture("flac_native_tags.flac"),
      "document:" + docs + "lo-known.docx",
      "document:" + docs + "lo-known.odt",
      "document:" + std::string(OMBRIX_FIXTURES_DIR) + "/pdf/gs-objstm.pdf",
      "text:" + dir + "short.txt",
      "text:" + dir + "long.txt",
      "video:" + std::string(OMBRIX_FIXTURES_DIR) + "/video/clip_isom.mp4",
  };
  for (const char *mode : {"once", "from"}) {
    SCOPED_TRACE(mode);
    const std::map<std::string, TSweep> sweeps = RunSweep(mode, readsOf);
    for (const std::string &read : readsOf) {
      SCOPED_TRACE(read);
      const auto found = sweeps.find(read);
      ASSERT_NE(found, sweeps.end());
      const TSweep &sweep = found->second;
      EXPECT_EQ(sweep.Faults, 0) << sweep.Line;
      EXPECT_GT(sweep.Memory, 0) << sweep.Line;
      // Every read but the last met a failure; the last one read right.
      EXPECT_EQ(sweep.Memory + sweep.Right, sweep.Reads) << sweep.Line;
    }
  }
}

#endif
