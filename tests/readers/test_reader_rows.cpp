// The format rows of the audio, image and video readers: every row is whole,
// no extension has two owners, the rule that checks this catches each kind of
// broken row, and every signature picks its own row and no other.
#include "readers/OBLAudioInfo.h"
#include "readers/OBLImageInfo.h"
#include "readers/OBLVideoInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ombrix;
using namespace std::string_literals;

namespace {

// Splits a blank-separated extension list through readerrows::ForEachWord, which reports whether
// the list is well formed; a malformed list fails the test, but the words found so far are still
// returned.
std::vector<std::string> Words(std::string_view list) {
  std::vector<std::string> words;
  bool wellFormed = readerrows::ForEachWord(list, [&](std::string_view w) { words.emplace_back(w); });
  EXPECT_TRUE(wellFormed) << list;
  return words;
}

// Every row has a read function and an extension or a signature, no
// extension is in two rows, and each extension tested by name leads to its
// own row.
template <class TRow> void ExpectRowsWhole(std::span<const TRow> rows) {
  // The per-row checks below test the same properties one by one, so a failure names the format
  // and the offending extension rather than only the table.
  EXPECT_TRUE(RowsAreWhole(rows));
  // One set spans all rows and all three lists, so an extension repeated inside one row fails
  // insert just as one shared between two rows does.
  std::set<std::string> seen;
  for (const TRow &row : rows) {
    SCOPED_TRACE(testing::Message() << "format " << int(row.Format));
    EXPECT_NE(row.Read.Member, nullptr);
    EXPECT_TRUE(!row.Extensions.empty() || !row.UnclaimedExtensions.empty() || row.Signature != nullptr);
    for (std::string_view list : {row.Extensions, row.UnclaimedExtensions, row.SignatureExtensions})
      for (const std::string &ext : Words(list)) EXPECT_TRUE(seen.insert(ext).second) << ext;
    for (const std::string &ext : Words(row.Extensions)) EXPECT_EQ(RowOfExtension(rows, ext), &row) << ext;
    for (const std::string &ext : Words(row.UnclaimedExtensions)) EXPECT_EQ(RowOfExtension(rows, ext), &row) << ext;
    // Extensions that belong only to a signature must have no owner in a lookup by name, so
    // RowOfExtension has to return nullptr for them.
    for (const std::string &ext : Words(row.SignatureExtensions)) EXPECT_EQ(RowOfExtension(rows, ext), nullptr) << ext;
  }
}

// Pads the given bytes with spaces up to kSignatureMinBytes, so every signature function gets at
// least that many bytes; a longer head is kept whole. For example, "BM" becomes "BM" followed by
// spaces.
std::vector<uint8_t> Head(std::string_view bytes) {
  std::vector<uint8_t> head(bytes.begin(), bytes.end());
  head.resize(std::max<size_t>(head.size(), kSignatureMinBytes), 0x20);
  return head;
}

// Each head is accepted by the row of its format and by no other row; every
// row with a signature has a head here.
template <class TRow, class TFormat>
void ExpectSignaturesOwnTheirHeads(std::span<const TRow> rows, const std::multimap<TFormat, std::string> &heads) {
  // Every row with a signature needs at least one head in the map, or its signature would go
  // untested.
  for (const TRow &row : rows)
    EXPECT_TRUE(row.Signature == nullptr || heads.count(row.Format)) << "no head for format " << int(row.Format);
  for (const auto &[format, bytes] : heads) {
    const std::vector<uint8_t> head = Head(bytes);
    for (const TRow &row : rows) {
      if (row.Signature == nullptr) continue;
      // The result must be true exactly when the formats match, so a head that also satisfies
      // another row's signature fails here.
      EXPECT_EQ(row.Signature(head), row.Format == format)
          << "head of format " << int(format) << " against the row of format " << int(row.Format);
    }
  }
}

// An Ogg page of one segment whose packet starts with the given bytes.
std::string OggPage(std::string_view packet) {
  // Four bytes "OggS", 22 zero bytes for the rest of the header, a segment count of 1 and one
  // lacing value equal to the packet length, so the packet starts at byte 28.
  std::string page = "OggS";
  page.append(22, '\0');
  page.push_back('\x01');
  page.push_back(char(packet.size()));
  return page + std::string(packet);
}

} // namespace

TEST(ReaderRows, EveryRowIsWholeAndEveryExtensionHasOneOwner) {
  ExpectRowsWhole(AudioReaderRows());
  ExpectRowsWhole(ImageReaderRows());
  ExpectRowsWhole(VideoReaderRows());
}

TEST(ReaderRows, TheCheckCatchesEveryKindOfBrokenRow) {
  using TRow = TAudioReaderRow;
  // This signature returns false for any input; the cases below break only the extension rules.
  auto sig = [](std::span<const uint8_t>) { return false; };
  // Fields left out of the designated initializers take their defaults, so this row has no
  // unclaimed or signature-only extensions.
  const TRow good{.Format = aifMP3, .Extensions = "MP3", .Signature = sig, .Read = &TAudioInfo::ReadMP3};
  struct TCase {
    const char *fault;
    std::vector<TRow> rows;
  } cases[] = {
      {"extension in two rows", {good, {.Format = aifWAV, .Extensions = "WAV MP3", .Read = &TAudioInfo::ReadWAV}}},
      {"extension twice in one row",
       {{.Format = aifMP3, .Extensions = "MP3", .UnclaimedExtensions = "MP3", .Read = &TAudioInfo::ReadMP3}}},
      {"lower case", {{.Format = aifMP3, .Extensions = "mp3", .Read = &TAudioInfo::ReadMP3}}},
      {"two blanks", {{.Format = aifMP3, .Extensions = "MP3  MP2", .Read = &TAudioInfo::ReadMP3}}},
      {"trailing blank", {{.Format = aifMP3, .Extensions = "MP3 ", .Read = &TAudioInfo::ReadMP3}}},
  };
  // The good row must pass on its own, so each failing case is shown to fail for its named fault
  // alone.
  EXPECT_TRUE(RowsAreWhole(std::span<const TRow>(&good, 1)));
  for (const TCase &c : cases) EXPECT_FALSE(RowsAreWhole(std::span<const TRow>(c.rows))) << c.fault;
}

TEST(ReaderRows, EverySignatureAcceptsItsOwnFormatOnly) {
    // The multimap holds several heads per format. The Ogg page carrying a FLAC packet must match
    // only FLAC, while a bare "OggS" head must match OGG, so the signatures have to tell the two
    // apart by the first packet.
    ExpectSignaturesOwnTheirHeads<TAudioReaderRow, TAudioInfoFormat>(
      AudioReaderRows(), {{aifMP3, "\xFF\xFB\x90"},
                          {aifMP3, "ID3\x04"},
                          {aifFLAC, "fLaC"},
                          {aifFLAC, OggPage("\x7F" "FLAC")},
                          {aifOGG, OggPage("\x01vorbis")},
                          {aifOGG, "OggS"},
                          {aifWMA, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"s},
                          {aifWMA, "\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s},
                          {aifWAV, "RIFF\x24\0\0\0WAVE"s},
                          {aifAPE, "MAC "},
                          {aifWV, "wvpk"}});
  // The heads starting with P differ only in their second byte, and each must reach its own
  // format's row alone.
  ExpectSignaturesOwnTheirHeads<TImageReaderRow, TImageInfoFormat>(
      ImageReaderRows(), {{iifJPG, "\xFF\xD8\xFF"},
                          {iifPNG, "\x89PNG\r\n\x1A\n"},
                          {iifBMP, "BM"},
                          {iifGIF, "GIF87a"},
                          {iifGIF, "GIF89a"},
                          {iifTIFF, "II\x2A\0"s},
                          {iifTIFF, "MM\0\x2A"s},
                          {iifICO, "\0\0\1\0"s},
                          {iifCUR, "\0\0\2\0"s},
                          {iifPSD, "8BPS"},
                          {iifWEBP, "RIFF\x24\0\0\0WEBP"s},
                          {iifPBM, "P1"},
                          {iifPBM, "P4"},
                          {iifPGM, "P2"},
                          {iifPGM, "P5"},
                          {iifPPM, "P3"},
                          {iifPPM, "P6"},
                          {iifPAM, "P7"},
                          {iifPFM, "PF"},
                          {iifPFM, "Pf"}});
  // Every RIFF head, whether WAVE, WEBP or AVI, is checked only against the rows of its own table.
  ExpectSignaturesOwnTheirHeads<TVideoReaderRow, TVideoInfoFormat>(
      VideoReaderRows(), {{vifMKV, "\x1A\x45\xDF\xA3"},
                          {vifFLV, "FLV\x01"},
                          {vifAVI, "RIFF\x24\0\0\0AVI "s},
                          {vifMP4, "\0\0\0\x18" "ftypisom"s}});
}
