/*
 * Checks TImageInfo and DetectImageFormat on small files built byte by byte and on the committed
 * fixtures. Encoders such as U8, LE32 and BE16 compose each format's header, WriteTemp stores the
 * bytes under a chosen name, and each test loads that path with LoadFromFile or the path
 * constructor. Check compares the result, format, size, bits per pixel and frame count with a
 * TExpect row and names the row on failure. Rows that expect failure also fix which fields a
 * reader leaves set after it gives up.
 */
#include "readers/OBLImageInfo.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

std::string TempDir() {
  const std::string dir = testutil::ScratchRoot() + "/images";
  fs::create_directories(dir);
  return dir;
}

std::string WriteTemp(const std::string &name, const Bytes &bytes) {
  const std::string path = TempDir() + "/" + name;
  // Truncation matters because quality.jpg, long.tif and detect.bin are rewritten with different
  // contents within one test.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string Fixture(const std::string &name) { return std::string(OMBRIX_FIXTURES_DIR) + "/images/" + name; }

Bytes ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps only the low byte, so U8(256) writes 0; the wider encoders build on it, e.g. LE16(0x0605)
// gives 05 06 and BE32(13) gives 00 00 00 0D.
Bytes U8(unsigned v) { return Bytes(1, static_cast<char>(v & 0xFF)); }
Bytes LE16(uint32_t v) { return U8(v) + U8(v >> 8); }
Bytes BE16(uint32_t v) { return U8(v >> 8) + U8(v); }
Bytes LE32(uint32_t v) { return LE16(v & 0xFFFF) + LE16(v >> 16); }
Bytes BE32(uint32_t v) { return BE16(v >> 16) + BE16(v & 0xFFFF); }
Bytes Zeros(size_t n) { return Bytes(n, '\0'); }

const Bytes kPngSig("\x89PNG\r\n\x1a\n", 8);

// Signature, a 13-byte IHDR chunk (width, height, depth, colour type, three zero bytes), then an
// empty IEND chunk. All CRC fields are zero, yet the PNG rows still expect success.
Bytes Png(uint32_t w, uint32_t h, unsigned depth, unsigned colourType) {
  return kPngSig + BE32(13) + "IHDR" + BE32(w) + BE32(h) + U8(depth) + U8(colourType) + Zeros(3) + BE32(0) +
         BE32(0) + "IEND" + BE32(0);
}

// A 14-byte file header with pixel offset 54, a 40-byte info header, then 8 spare zeros: 62 bytes.
// Width and height keep their two's-complement bits, so Bmp(800, -600, 24) stores a top-down
// bitmap that is expected back as 600 high.
Bytes Bmp(int32_t w, int32_t h, unsigned bits) {
  return "BM" + LE32(54) + Zeros(4) + LE32(54) + LE32(40) + LE32(uint32_t(w)) + LE32(uint32_t(h)) + LE16(1) +
         LE16(bits) + Zeros(24) + Zeros(8);
}

// Header, logical screen, optional global colour table of 2 entries.
Bytes GifHead(const char *version, unsigned w, unsigned h, bool table) {
  // 6 + 2 + 2 + 1 + 2 = 13 header bytes; flag byte 0x80 marks the global table, 0 leaves it out.
  return Bytes(version) + LE16(w) + LE16(h) + U8(table ? 0x80 : 0x00) + Zeros(2) + (table ? Zeros(6) : Bytes());
}
Bytes GifImage(unsigned left) {
  // Left position, top 0, a 1x1 size, no local table, then code size 2, one 2-byte data sub-block
  // and the zero block terminator.
  return "," + LE16(left) + LE16(0) + LE16(1) + LE16(1) + U8(0) + U8(2) + U8(2) + U8(0x4C) + U8(0x01) + U8(0);
}

Bytes Psd(uint32_t w, uint32_t h, unsigned depth) {
  // Height comes before width. The header proper is 26 bytes, so short.psd, cut to 25, lacks its
  // last byte and must fail.
  return "8BPS" + BE16(1) + Zeros(6) + BE16(3) + BE32(h) + BE32(w) + BE16(depth) + BE16(3) + Zeros(8);
}

Bytes Riff(const Bytes &chunks) { return "RIFF" + LE32(uint32_t(chunks.size() + 4)) + "WEBP" + chunks; }

Bytes WebPLossless(unsigned w, unsigned h) {
  // Width-1 fills bits 0 to 13 and height-1 bits 14 to 27, so a 1x1 image stores v = 1 << 28.
  const uint32_t v = (w - 1) | ((h - 1) << 14) | (1u << 28);
  return Riff("VP8L" + LE32(5) + U8(0x2F) + LE32(v) + Zeros(15));
}
Bytes WebPLossy(unsigned w, unsigned h) {
  // Three zero frame-tag bytes, the start code, then 16-bit width and height. The lossy.webp row
  // passes 1920 | 0x4000 and 1080 | 0x8000 and expects 1920 and 1080, so only the low 14 bits
  // count.
  return Riff("VP8 " + LE32(10) + Zeros(3) + "\x9d\x01\x2a" + LE16(w) + LE16(h) + Zeros(12));
}
Bytes WebPExtended(unsigned w, unsigned h) {
  const Bytes c = U8((w - 1)) + U8((w - 1) >> 8) + U8((w - 1) >> 16) + U8((h - 1)) + U8((h - 1) >> 8) + U8((h - 1) >> 16);
  return Riff("VP8X" + LE32(10) + LE32(0x10) + c + Zeros(12));
}

struct TIcoEntry {
  unsigned size;  // 256 is stored as 0
  unsigned bits;
  bool png;
};

// A 6-byte header (reserved, type 1 for icons or 2 for cursors, count), one 16-byte entry per
// image, then the images, each entry's offset pointing at its own; with two entries the first
// image starts at 6 + 32 = 38. A bitmap image has a height twice its width; a 256 entry stores 0
// while its PNG says 256.
Bytes Ico(const std::vector<TIcoEntry> &entries, unsigned type = 1) {
  Bytes dir = LE16(0) + LE16(type) + LE16(uint32_t(entries.size()));
  Bytes data;
  size_t offset = 6 + 16 * entries.size();
  for (const TIcoEntry &e : entries) {
    Bytes img = e.png ? Png(e.size, e.size, 8, 6)
                      : LE32(40) + LE32(e.size) + LE32(e.size * 2) + LE16(1) + LE16(e.bits) + Zeros(24);
    dir += U8(e.size) + U8(e.size) + U8(0) + U8(0) + LE16(1) + LE16(e.bits) + LE32(uint32_t(img.size())) +
           LE32(uint32_t(offset + data.size()));
    data += img;
  }
  return dir + data;
}

// JPEG pieces.
const Bytes kSOI("\xff\xd8", 2);
Bytes Segment(unsigned code, const Bytes &body) { return "\xff" + U8(code) + BE16(uint32_t(body.size() + 2)) + body; }
Bytes Jfif(unsigned units, unsigned x, unsigned y) {
  return Segment(0xE0, Bytes("JFIF\0", 5) + U8(1) + U8(1) + U8(units) + BE16(x) + BE16(y) + U8(0) + U8(0));
}
Bytes Sof(unsigned code, unsigned w, unsigned h, unsigned comps) {
  // Precision 8, height before width, then id, sampling 0x11 and table 0 per component; the rows
  // expect 8 bits each, so 1, 3 and 4 components give 8, 24 and 32.
  Bytes body = U8(8) + BE16(h) + BE16(w) + U8(comps);
  for (unsigned i = 0; i < comps; ++i) body += U8(i + 1) + U8(0x11) + U8(0);
  return Segment(code, body);
}
// One table, id 0, of 64 zeros: a 69-byte segment, which cutsegs.jpg cuts at 30.
Bytes Dqt() { return Segment(0xDB, U8(0) + Zeros(64)); }
Bytes Eoi() { return Bytes("\xff\xd9", 2); }

// A small TIFF writer: entries in one directory plus extra data after it.
struct TTiffEntry {
  uint16_t tag, type;
  uint32_t count;
  Bytes value;  // 4 bytes in file order, or the data stored at an offset
};

struct TTiff {
  bool be;
  Bytes U16(uint32_t v) const { return be ? BE16(v) : LE16(v); }
  Bytes U32(uint32_t v) const { return be ? BE32(v) : LE32(v); }
  Bytes Short(uint32_t v) const { return U16(v) + Zeros(2); }
  // Directory at 8, data blocks after it, then extra pages chained.
  Bytes Build(const std::vector<TTiffEntry> &entries, unsigned extraPages = 0, bool loop = false) const {
    Bytes head = (be ? Bytes("MM\0*", 4) : Bytes("II*\0", 4)) + U32(8);
    // For n entries the directory takes 2 + 12n + 4 bytes; with six entries that is 78, so
    // out-of-line data starts at 86.
    const size_t dirSize = 2 + 12 * entries.size() + 4;
    size_t dataAt = 8 + dirSize;
    Bytes dir = U16(uint32_t(entries.size())), data;
    for (const TTiffEntry &e : entries) {
      dir += U16(e.tag) + U16(e.type) + U32(e.count);
      // Up to 4 bytes go in the entry itself; longer values, such as a RATIONAL, go to the data
      // block and the entry holds their offset.
      if (e.value.size() <= 4) {
        dir += e.value + Zeros(4 - e.value.size());
      } else {
        dir += U32(uint32_t(dataAt + data.size()));
        data += e.value;
      }
    }
    size_t pageAt = dataAt + data.size();
    Bytes pages;
    // The next-directory pointer follows the entries at 8 + 2 + 12n, which is 34 for two entries
    // and where outside.tif overwrites it. It names the first extra page, else 8 when loop is set,
    // else 0.
    uint32_t next = extraPages ? uint32_t(pageAt) : (loop ? 8u : 0u);
    dir += U32(next);
    // Each extra page is an empty 6-byte directory, a zero count and a next offset, chained to the
    // following page; the last ends with 0, or with 8 to close a cycle when loop is set.
    for (unsigned p = 0; p < extraPages; ++p) {
      const size_t here = pageAt + pages.size();
      uint32_t following = p + 1 < extraPages ? uint32_t(here + 6) : (loop ? 8u : 0u);
      pages += U16(0) + U32(following);
    }
    return head + dir + data + pages;
  }
};

struct TExpect {
  bool ok;
  TImageInfoFormat format;
  int32_t width, height, bits, frames;
};

void Check(const TImageInfo &info, bool ok, const TExpect &e, const std::string &what) {
  EXPECT_EQ(ok, e.ok) << what;
  EXPECT_EQ(info.Format(), e.format) << what;
  EXPECT_EQ(info.Width(), e.width) << what;
  EXPECT_EQ(info.Height(), e.height) << what;
  EXPECT_EQ(info.BitsPerPixel(), e.bits) << what;
  EXPECT_EQ(info.FrameCount(), e.frames) << what;
}

// A hand-made file, what the reader gives for it, and its resolution.
struct TResolutionRow {
  const char *name;
  Bytes bytes;
  TExpect expect;
  int32_t unit, resX, resY;
};

void CheckWithResolution(const TResolutionRow &row) {
  TImageInfo info;
  const bool ok = info.LoadFromFile(WriteTemp(row.name, row.bytes));
  Check(info, ok, row.expect, row.name);
  EXPECT_EQ(info.ResolutionUnit(), row.unit) << row.name;
  EXPECT_EQ(info.ResolutionX(), row.resX) << row.name;
  EXPECT_EQ(info.ResolutionY(), row.resY) << row.name;
}

} // namespace

// Header readers on hand-made files: one row per edge case.
TEST(ImageInfo, FixedHeaderReaders) {
  // Twelve frames at left 0 for anim12.gif. In cut.gif, flag byte 10 becomes 0x87: size field 7
  // means 768 table bytes, more than the 10 zeros that follow. The rows expect bits per pixel of
  // that field plus one: 1 for 0, 8 for 7.
  Bytes gif12 = GifHead("GIF89a", 30, 20, true);
  for (int i = 0; i < 12; ++i) gif12 += GifImage(0);
  gif12 += ";";
  // PNG rows expect depth times channels: colour type 2 gives 3, 4 gives 2, 6 gives 4, palette
  // type 3 one index, unknown type 5 the depth alone. A failed read keeps what it parsed, so
  // zero.png still reports height 4 and 24 bits. minheight.bmp expects height 0 for INT32_MIN,
  // which has no positive counterpart.
  struct Row {
    const char *name;
    Bytes bytes;
    TExpect expect;
  } rows[] = {
      {"wide.png", Png(70000, 10, 8, 2), {true, iifPNG, 70000, 10, 24, 1}},
      {"rgba16.png", Png(5, 4, 16, 6), {true, iifPNG, 5, 4, 64, 1}},
      {"palette.png", Png(5, 4, 8, 3), {true, iifPNG, 5, 4, 8, 1}},
      {"greyalpha.png", Png(5, 4, 8, 4), {true, iifPNG, 5, 4, 16, 1}},
      {"oddtype.png", Png(5, 4, 8, 5), {true, iifPNG, 5, 4, 8, 1}},
      {"zero.png", Png(0, 4, 8, 2), {false, iifUnknow, 0, 4, 24, 1}},
      // Sizes beyond 2^31-1 are not valid PNG sizes; they read as 0.
      {"huge.png", Png(0xFFFFFFFFu, 0x80000000u, 8, 2), {false, iifUnknow, 0, 0, 24, 1}},
      {"topdown.bmp", Bmp(800, -600, 24), {true, iifBMP, 800, 600, 24, 1}},
      {"minheight.bmp", Bmp(8, INT32_MIN, 8), {true, iifBMP, 8, 0, 8, 1}},
      {"core.bmp", "BM" + LE32(26) + Zeros(4) + LE32(26) + LE32(12) + LE16(300) + LE16(200) + LE16(1) + LE16(8),
       {true, iifBMP, 300, 200, 8, 1}},
      {"short.bmp", "BM" + Zeros(12) + LE32(40) + Zeros(20), {false, iifUnknow, 0, 0, 0, 0}},
      {"single87.gif", GifHead("GIF87a", 16, 12, true) + GifImage(0) + ";", {true, iifGIF, 16, 12, 1, 1}},
      {"anim12.gif", gif12, {true, iifGIF, 30, 20, 1, 12}},
      // Only image descriptors at left position 0 are counted.
      {"moved.gif", GifHead("GIF89a", 16, 12, false) + GifImage(0) + GifImage(5) + ";", {true, iifGIF, 16, 12, 1, 1}},
      {"bad88.gif", GifHead("GIF88a", 16, 12, true) + GifImage(0), {false, iifUnknow, 0, 0, 0, 0}},
      // A colour table that claims more than the file holds: no frames, no over-read.
      {"cut.gif", GifHead("GIF89a", 16, 12, false).replace(10, 1, U8(0x87)) + Zeros(10), {true, iifGIF, 16, 12, 8, 0}},
      {"rgb16.psd", Psd(40, 30, 16), {true, iifPSD, 40, 30, 16, 1}},
      {"short.psd", Psd(40, 30, 16).substr(0, 25), {false, iifUnknow, 0, 0, 0, 0}},
      {"one.webp", WebPLossless(1, 1), {true, iifWEBP, 1, 1, 24, 1}},
      {"lossy.webp", WebPLossy(1920 | 0x4000, 1080 | 0x8000), {true, iifWEBP, 1920, 1080, 24, 1}},
      {"ext.webp", WebPExtended(4000, 3000), {true, iifWEBP, 4000, 3000, 24, 1}},
      {"other.webp", Riff("VP9 " + Zeros(24)), {false, iifUnknow, 0, 0, 0, 0}},
      {"sizezero.webp", WebPLossless(1, 1).replace(4, 4, LE32(0)), {false, iifUnknow, 0, 0, 0, 0}},
      {"multi.ico", Ico({{16, 32, false}, {32, 8, false}, {48, 4, false}, {256, 32, true}}), {true, iifICO, 256, 256, 32, 4}},
      // Among equal widths the first entry wins.
      {"equal.ico", Ico({{32, 4, false}, {32, 32, false}}), {true, iifICO, 32, 32, 4, 2}},
      {"pointer.cur", Ico({{32, 1, false}}, 2), {true, iifCUR, 32, 32, 1, 1}},
      {"empty.ico", Ico({}), {false, iifUnknow, 0, 0, 0, 0}},
      {"outside.ico", Ico({{16, 8, false}}).substr(0, 30), {false, iifUnknow, 0, 0, 0, 0}},
      {"hugecount.ico", LE16(0) + LE16(1) + LE16(65535) + Zeros(40), {false, iifUnknow, 0, 0, 0, 0}},
  };
  // outside.ico keeps 30 bytes, so its 40-byte bitmap header at offset 22 runs past the end.
  // multi.ico reports the widest entry, the 256 PNG, and counts every entry as a frame.
  for (const Row &row : rows) {
    TImageInfo info;
    const bool ok = info.LoadFromFile(WriteTemp(row.name, row.bytes));
    Check(info, ok, row.expect, row.name);
  }
}

// The frame scan streams the file in blocks; separators that straddle a block
// boundary count as in one piece.
TEST(ImageInfo, GifScanAcrossBlocks) {
  Bytes gif = GifHead("GIF89a", 8, 8, false);  // the scan starts at byte 13
  // Separators land 65535, 131070 and 196615 bytes after the scan start: one byte before 65536,
  // two before 131072 and seven past 196608.
  for (size_t at : {size_t(65535), size_t(2 * 65536 - 2), size_t(3 * 65536 + 7)}) {
    // Pads with 'x', never a separator, up to offset 13 + at; the first pass adds 65535 bytes.
    gif += Bytes(13 + at - gif.size(), 'x');
    gif += GifImage(0);
  }
  gif += ";";
  TImageInfo info(WriteTemp("blocks.gif", gif));
  EXPECT_EQ(info.Format(), iifGIF);
  EXPECT_EQ(info.FrameCount(), 3);
}

TEST(ImageInfo, JpegReader) {
  const Bytes body = Dqt() + Sof(0xC0, 1920, 1080, 3) + Zeros(100) + Eoi();
  // Unit and densities come back as stored in APP0. restart.jpg places an RST0 marker and FF 01
  // before the frame header, both crossed without a length field. overlong.jpg holds a comment
  // segment whose length 0xFFF0 runs past the end, ffff.jpg fill bytes with no code, tiny.jpg a
  // frame header of length 0.
  const TResolutionRow rows[] = {
      {"rgb.jpg", kSOI + Jfif(1, 300, 300) + body, {true, iifJPG, 1920, 1080, 24, 1}, 1, 300, 300},
      {"grey.jpg", kSOI + Jfif(0, 1, 1) + Sof(0xC0, 64, 48, 1) + Zeros(20), {true, iifJPG, 64, 48, 8, 1}, 0, 1, 1},
      {"cmyk.jpg", kSOI + Sof(0xC1, 64, 48, 4) + Zeros(20), {true, iifJPG, 64, 48, 32, 1}, 0, 0, 0},
      {"progressive.jpg", kSOI + Jfif(2, 118, 118) + Sof(0xC2, 64, 48, 3) + Zeros(20), {true, iifJPG, 64, 48, 24, 1}, 2, 118, 118},
      {"lossless.jpg", kSOI + Sof(0xC3, 64, 48, 3) + Zeros(20), {true, iifJPG, 64, 48, 24, 1}, 0, 0, 0},
      {"exif.jpg", kSOI + Segment(0xE1, "Exif" + Zeros(30)) + Sof(0xC0, 64, 48, 3) + Zeros(20), {true, iifJPG, 64, 48, 24, 1}, 0, 0, 0},
      // A fill byte before the APP0 code.
      {"fill.jpg", kSOI + "\xff" + Jfif(1, 72, 96) + Sof(0xC0, 64, 48, 3) + Zeros(20), {true, iifJPG, 64, 48, 24, 1}, 1, 72, 96},
      {"restart.jpg", kSOI + "\xff\xd0\xff\x01" + Sof(0xC0, 8, 8, 3) + Zeros(20), {true, iifJPG, 8, 8, 24, 1}, 0, 0, 0},
      // Arithmetic-coded frame header first: no size.
      {"arith.jpg", kSOI + Sof(0xC9, 64, 48, 3) + Zeros(20), {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
      // Density read even when no frame header follows.
      {"noframe.jpg", kSOI + Jfif(1, 200, 200) + Dqt() + Zeros(20), {false, iifUnknow, 0, 0, 0, 0}, 1, 200, 200},
      // Scan data where a marker is due.
      {"scan.jpg", kSOI + Segment(0xDA, Zeros(10)) + "\x12\x34" + Sof(0xC0, 8, 8, 3) + Zeros(20), {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
      {"overlong.jpg", kSOI + "\xff\xfe\xff\xf0" + Zeros(40), {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
      {"cutsegs.jpg", kSOI + Jfif(1, 5, 5) + Dqt().substr(0, 30), {false, iifUnknow, 0, 0, 0, 0}, 1, 5, 5},
      // Length 0 steps back into the segment; the walk still ends.
      {"zerolen.jpg", kSOI + "\xff\xe1" + BE16(0) + "\xff\xe2" + BE16(0) + Zeros(40), {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
      {"ffff.jpg", kSOI + Bytes(5000, '\xff'), {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
      {"tiny.jpg", kSOI + "\xff\xc0\0\0\0\0", {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
      // Zero height (a DNL segment would follow): still read, no estimate.
      {"dnl.jpg", kSOI + Sof(0xC0, 64, 0, 3) + Zeros(20), {true, iifJPG, 64, 0, 24, 1}, 0, 0, 0},
  };
  for (const TResolutionRow &row : rows) CheckWithResolution(row);
}

TEST(ImageInfo, JpegQualityEstimate) {
  struct Row {
    unsigned w, h;
    size_t size;
    int32_t quality;
  } rows[] = {{640, 480, 100000, 55}, {1920, 1080, 512000, 42}, {1, 1, 3000000, 510000000}, {16, 16, 10000, 6641}};
  for (const Row &row : rows) {
    // Pads to exactly row.size bytes. The estimate rises with bytes per pixel and has no upper
    // cap: a 1x1 file of 3,000,000 bytes reads as 510,000,000.
    Bytes b = kSOI + Sof(0xC0, row.w, row.h, 3);
    b += Zeros(row.size - b.size());
    TImageInfo info(WriteTemp("quality.jpg", b));
    EXPECT_EQ(info.Quality(), row.quality) << row.w << "x" << row.h;
  }
}

TEST(ImageInfo, TiffReader) {
  const TTiff le{false}, be{true};
  // rgb_le.tif expects X 300/1 = 300, Y 145/2 read as 72, and TIFF unit 2 (inch) as 1;
  // greyalpha_be.tif has Y 7/0, read as 0, and unit 3 as 2, while unit 1 leaves 0. Bits per pixel
  // sums the sample sizes: 8+8+8 = 24, 4×16 = 64. loop.tif counts its 3 directories before meeting
  // the first again.
  const TResolutionRow rows[] = {
      {"rgb_le.tif",
       le.Build({{256, 3, 1, le.Short(640)}, {257, 4, 1, le.U32(480)}, {258, 3, 3, le.U16(8) + le.U16(8) + le.U16(8)},
                 {282, 5, 1, le.U32(300) + le.U32(1)}, {283, 5, 1, le.U32(145) + le.U32(2)}, {296, 3, 1, le.Short(2)}}),
       {true, iifTIFF, 640, 480, 24, 1}, 1, 300, 72},
      {"greyalpha_be.tif",
       be.Build({{256, 4, 1, be.U32(640)}, {257, 3, 1, be.Short(480)}, {258, 3, 2, be.U16(8) + be.U16(8)},
                 {282, 5, 1, be.U32(118) + be.U32(1)}, {283, 5, 1, be.U32(7) + be.U32(0)}, {296, 3, 1, be.Short(3)}}),
       {true, iifTIFF, 640, 480, 16, 1}, 2, 118, 0},
      {"greyalpha_le.tif", le.Build({{256, 3, 1, le.Short(9)}, {257, 3, 1, le.Short(9)}, {258, 3, 2, le.U16(8) + le.U16(8)}}),
       {true, iifTIFF, 9, 9, 16, 1}, 0, 0, 0},
      {"rgba16_be.tif",
       be.Build({{256, 3, 1, be.Short(9)}, {257, 3, 1, be.Short(9)},
                 {258, 3, 4, be.U16(16) + be.U16(16) + be.U16(16) + be.U16(16)}, {296, 3, 1, be.Short(1)}}),
       {true, iifTIFF, 9, 9, 64, 1}, 0, 0, 0},
      {"fax3.tif", le.Build({{256, 4, 1, le.U32(1728)}, {257, 4, 1, le.U32(1100)}, {258, 3, 1, le.Short(1)}}, 2),
       {true, iifTIFF, 1728, 1100, 1, 3}, 0, 0, 0},
      // Last directory points back to the first: fails at once, sizes kept.
      {"loop.tif", le.Build({{256, 3, 1, le.Short(10)}, {257, 3, 1, le.Short(10)}}, 2, true),
       {false, iifUnknow, 10, 10, 0, 3}, 0, 0, 0},
      {"selfloop.tif", be.Build({{256, 3, 1, be.Short(10)}, {257, 3, 1, be.Short(10)}}, 0, true),
       {false, iifUnknow, 10, 10, 0, 1}, 0, 0, 0},
      {"nowidth.tif", le.Build({{257, 3, 1, le.Short(10)}}), {false, iifUnknow, 0, 10, 0, 1}, 0, 0, 0},
      // BYTE-typed sample sizes with three values: the 16-bit walk stops at
      // the three bytes those values take (one 16-bit value).
      {"bytes.tif", le.Build({{256, 3, 1, le.Short(4)}, {257, 3, 1, le.Short(4)}, {258, 1, 3, Bytes("\x08\x00\x08", 3)}}),
       {true, iifTIFF, 4, 4, 8, 1}, 0, 0, 0},
      // A huge count whose values lie beyond the end of the file.
      {"hugecount.tif", le.Build({{256, 3, 1, le.Short(4)}, {257, 3, 1, le.Short(4)}, {258, 3, 0xFFFFFFFFu, le.U32(0x7FFFFFF0)}}),
       {true, iifTIFF, 4, 4, 0, 1}, 0, 0, 0},
      // A next-directory offset outside the file ends the chain.
      {"outside.tif", le.Build({{256, 3, 1, le.Short(4)}, {257, 3, 1, le.Short(4)}}).replace(8 + 2 + 24, 4, le.U32(0xFFFFFF00u)),
       {true, iifTIFF, 4, 4, 0, 1}, 0, 0, 0},
      {"badmagic.tif", Bytes("II+\0", 4) + Zeros(20), {false, iifUnknow, 0, 0, 0, 0}, 0, 0, 0},
  };
  for (const TResolutionRow &row : rows) CheckWithResolution(row);
}

TEST(ImageInfo, TiffChainBound) {
  // 100,001 distinct empty directories: stops at the bound with False.
  const TTiff le{false};
  Bytes b = le.Build({{256, 3, 1, le.Short(2)}, {257, 3, 1, le.Short(2)}}, 100000);
  TImageInfo info(WriteTemp("long.tif", b));
  EXPECT_EQ(info.Format(), iifUnknow);
  // FrameCount stops at 100000, so that is the bound; one more directory makes the load fail.
  EXPECT_EQ(info.FrameCount(), 100000);
  EXPECT_FALSE(info.LoadFromFile(WriteTemp("long.tif", b)));
  // One fewer is still a valid file.
  b = le.Build({{256, 3, 1, le.Short(2)}, {257, 3, 1, le.Short(2)}}, 99999);
  EXPECT_TRUE(info.LoadFromFile(WriteTemp("long.tif", b)));
  EXPECT_EQ(info.FrameCount(), 100000);
}

TEST(ImageInfo, AnymapReader) {
  // A maximum sample of 65535 gives 16 bits for PGM and 32 for PPM; PAM reports its DEPTH value,
  // or 32 with none; PFM reports 1. Comments, tabs and CRLF runs all separate numbers.
  // nonumbers.ppm loads with zero sizes, while short.pgm, missing its maximum value, fails.
  struct Row {
    const char *name;
    Bytes bytes;
    TExpect expect;
  } rows[] = {
      {"comment.ppm", "P6\n# made by hand\n640\n480\n255\n" + Zeros(30), {true, iifPPM, 640, 480, 24, 1}},
      {"deep.ppm", "P6\n640 480\n65535\n" + Zeros(30), {true, iifPPM, 640, 480, 32, 1}},
      {"deep.pgm", "P5 640 480 65535\n" + Zeros(30), {true, iifPGM, 640, 480, 16, 1}},
      {"plain.pbm", "P1\n3 2\n0 1 0\n1 0 1\n", {true, iifPBM, 3, 2, 1, 1}},
      {"float.pfm", "PF\n640 480\n-1.0\n" + Zeros(30), {true, iifPFM, 640, 480, 1, 1}},
      {"inline.pgm", "P2\n640 # width\n480\n255\n0 0 0\n", {true, iifPGM, 640, 480, 8, 1}},
      {"pam.pam", "P7\nWIDTH 227\nHEIGHT 149\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" + Zeros(20),
       {true, iifPAM, 227, 149, 3, 1}},
      {"noDepth.pam", "P7\nWIDTH 4\nHEIGHT 2\nENDHDR\n", {true, iifPAM, 4, 2, 32, 1}},
      {"blanks.ppm", "P3   640\t\t\t480 \r\n\r\n  255   1 2 3", {true, iifPPM, 640, 480, 24, 1}},
      {"nonumbers.ppm", "P6 hello world\n", {true, iifPPM, 0, 0, 24, 1}},
      {"p9.ppm", "P9 640 480 255\n", {false, iifUnknow, 0, 0, 0, 0}},
      {"short.pgm", "P5 1 1\n", {false, iifUnknow, 0, 0, 0, 0}},
  };
  for (const Row &row : rows) {
    TImageInfo info;
    const bool ok = info.LoadFromFile(WriteTemp(row.name, row.bytes));
    Check(info, ok, row.expect, row.name);
    if (row.expect.ok) {
      EXPECT_EQ(info.Quality(), 100) << row.name;
    }
  }
  // The header is read up to the first NUL only.
  TImageInfo info(WriteTemp("nul.pgm", Bytes("P5 12\0 34 255\n", 14) + Zeros(10)));
  EXPECT_EQ(info.Width(), 12);
  EXPECT_EQ(info.Height(), 0);
}

TEST(ImageInfo, PicksReaderByExtensionThenSignature) {
  const Bytes jpeg = ReadAll(Fixture("jpeg_baseline_q90.jpg"));
  const Bytes png = ReadAll(Fixture("png_rgb8.png"));
  ASSERT_FALSE(jpeg.empty());
  ASSERT_FALSE(png.empty());
  struct Row {
    const char *name;
    Bytes bytes;
    bool ok;
    TImageInfoFormat format;
  } rows[] = {
      {"photo.JPG", jpeg, true, iifJPG},
      {"photo.jpeg", jpeg, true, iifJPG},
      {"photo.jfif", jpeg, true, iifJPG},
      {"photo.jpe", jpeg, true, iifJPG},
      {"x.jpg", png, true, iifPNG},
      {"x.dat", GifHead("GIF89a", 4, 4, false) + GifImage(0) + ";", true, iifGIF},
      {"layers.xyz", Psd(3, 3, 8), true, iifPSD},
      {"scan.PDD", Psd(3, 3, 8), true, iifPSD},
      {"old.dib", Bmp(3, 3, 8), true, iifBMP},
      {"png.ico", png, true, iifPNG},
      {"anymap.pnm", Bytes("P6 3 3 255\n") + Zeros(27), true, iifPPM},
      {"tiff.bin", TTiff{true}.Build({{256, 3, 1, TTiff{true}.Short(3)}, {257, 3, 1, TTiff{true}.Short(3)}}), true, iifTIFF},
      {"riff.bin", WebPLossless(3, 3), true, iifWEBP},
      // A TGA is never read; one starting 00 00 02 00 is taken for a cursor.
      {"pic.tga", Bytes("\0\0\x02\0\0\0\0\0\0\0\0\0", 12) + LE16(3) + LE16(3) + U8(24) + U8(0) + Zeros(27), false, iifUnknow},
      {"text.txt", Bytes("hello, world, nothing to see"), false, iifUnknow},
  };
  // Extensions match regardless of case (photo.JPG, scan.PDD); content that contradicts the
  // extension, such as PNG bytes in x.jpg or png.ico, is read by its signature, and x.dat and
  // tiff.bin rely on the signature alone.
  for (const Row &row : rows) {
    TImageInfo info;
    const std::string path = WriteTemp(row.name, row.bytes);
    EXPECT_EQ(info.LoadFromFile(path), row.ok) << row.name;
    EXPECT_EQ(info.Format(), row.format) << row.name;
    // FileName keeps the path even when the read fails, as for pic.tga and text.txt;
    // LifecycleAndTag shows that only a file that cannot be opened clears it.
    EXPECT_EQ(info.FileName(), path) << row.name;
  }
}

TEST(ImageInfo, DetectImageFormat) {
  struct Row {
    Bytes head;
    TImageInfoFormat format;
  } rows[] = {
      {Bytes("\0\0\x01\0", 4), iifICO}, {Bytes("\0\0\x02\0", 4), iifCUR}, {"8BPS", iifPSD},       {"BM", iifBMP},
      {"GIF87a", iifGIF},                {"GIF89a", iifGIF},               {"GIF88a", iifUnknow},   {"GIF87b", iifUnknow},
      {Bytes("II*\0", 4), iifTIFF},      {Bytes("MM\0*", 4), iifTIFF},     {Bytes("MM*\0", 4), iifUnknow},
      {"P1", iifPBM},                    {"P4", iifPBM},                   {"P2", iifPGM},          {"P5", iifPGM},
      {"P3", iifPPM},                    {"P6", iifPPM},                   {"P7", iifPAM},          {"PF", iifPFM},
      {"Pf", iifPFM},                    {"P8", iifUnknow},                {"RIFF....WEBP", iifWEBP}, {"RIFF....WAVE", iifUnknow},
      {kPngSig, iifPNG},                 {Bytes("\xff\xd8", 2), iifJPG},   {Bytes("\xff\xd9", 2), iifUnknow},
      {Bytes("\0\0\x0a\0", 4), iifUnknow},
  };
  for (const Row &row : rows) {
    // Twelve zero bytes pad every head so length never decides the result; the dots in
    // RIFF....WEBP fill the size field. After 00 00, a type word of 01 00 or 02 00 picks icon or
    // cursor, and 0A 00 is unknown.
    Bytes b = row.head + Zeros(12);
    EXPECT_EQ(DetectImageFormat(WriteTemp("detect.bin", b)), row.format) << row.head;
  }
  // Eleven bytes are not enough for any signature.
  EXPECT_EQ(DetectImageFormat(WriteTemp("eleven.bin", kPngSig + "abc")), iifUnknow);
  EXPECT_EQ(DetectImageFormat(WriteTemp("twelve.bin", kPngSig + "abcd")), iifPNG);
  EXPECT_EQ(DetectImageFormat(TempDir() + "/does-not-exist.png"), iifUnknow);
}

TEST(ImageInfo, AspectRatio) {
  struct Row {
    uint32_t w, h;
    const char *text;
    double factor;
  } rows[] = {{1080, 1920, "16:9", 1920.0 / 1080.0},
              {1920, 1080, "16:9", 1920.0 / 1080.0},
              {640, 640, "1:1", 1.0},
              {1366, 768, "683:384", 1366.0 / 768.0},
              {7, 5, "7:5", 1.4}};
  // The ratio is reduced by the greatest common divisor and written long side first, so 1080x1920
  // and 1920x1080 both give 16:9 and a factor above 1; 1366x768 divides by 2 to 683:384.
  for (const Row &row : rows) {
    TImageInfo info(WriteTemp("ratio.png", Png(row.w, row.h, 8, 2)));
    EXPECT_EQ(info.AspectRatioStr(), row.text);
    EXPECT_DOUBLE_EQ(info.AspectRatioFactor(), row.factor);
  }
  // A reader that fails still leaves a ratio when both sides were read.
  TImageInfo info;
  EXPECT_FALSE(info.LoadFromFile(WriteTemp("loopratio.tif", TTiff{false}.Build(
                                                               {{256, 3, 1, TTiff{false}.Short(40)}, {257, 3, 1, TTiff{false}.Short(30)}}, 1, true))));
  EXPECT_EQ(info.AspectRatioStr(), "4:3");
  EXPECT_FALSE(info.LoadFromFile(WriteTemp("zero.png", Png(0, 10, 8, 2))));
  EXPECT_EQ(info.AspectRatioStr(), "");
  EXPECT_EQ(info.AspectRatioFactor(), 0.0);
}

TEST(ImageInfo, LifecycleAndTag) {
  TImageInfo info(Fixture("jpeg_baseline_q90.jpg"));
  EXPECT_EQ(info.Tag(), 0);
  EXPECT_EQ(info.Format(), iifJPG);
  EXPECT_EQ(info.ResolutionX(), 300);
  info.SetTag(42);
  // A second load clears every field but Tag.
  EXPECT_TRUE(info.LoadFromFile(Fixture("png_rgb8.png")));
  EXPECT_EQ(info.Tag(), 42);
  EXPECT_EQ(info.Format(), iifPNG);
  EXPECT_EQ(info.ResolutionX(), 0);
  EXPECT_EQ(info.ResolutionUnit(), 0);
  EXPECT_EQ(info.Quality(), 0);
  // Missing file and folder: False, FileName empty, fields cleared.
  for (const std::string &path : {TempDir() + "/missing.png", TempDir(), std::string()}) {
    EXPECT_FALSE(info.LoadFromFile(path)) << path;
    EXPECT_EQ(info.FileName(), "") << path;
    EXPECT_EQ(info.Width(), 0) << path;
    EXPECT_EQ(info.Format(), iifUnknow) << path;
    EXPECT_EQ(info.Tag(), 42);
  }
  // A FIFO is not read as a file: it could block for ever.
  const std::string fifo = TempDir() + "/pipe.png";
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(info.LoadFromFile(fifo));
  EXPECT_EQ(info.FileName(), "");
  EXPECT_EQ(DetectImageFormat(fifo), iifUnknow);
  fs::remove(fifo);
  TImageInfo empty;
  EXPECT_EQ(empty.FileName(), "");
  EXPECT_EQ(empty.Format(), iifUnknow);
  EXPECT_EQ(empty.FrameCount(), 0);
}

// Every prefix of every fixture, read under its own name and as an unknown
// extension: no crash, no hang, and a short file never claims more than the
// full one.
TEST(ImageInfo, TruncatedFixtures) {
  for (const auto &entry : fs::directory_iterator(std::string(OMBRIX_FIXTURES_DIR) + "/images")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".sh") continue;
    const Bytes full = ReadAll(entry.path().string());
    TImageInfo whole(entry.path().string());
    ASSERT_TRUE(whole.LoadFromFile(entry.path().string())) << name;
    const size_t step = 13;
    // Every prefix length up to 300 is tried, then every 13th, which keeps large fixtures quick; n
    // starts at 0, so the empty file is read too.
    for (size_t n = 0; n < full.size(); n += (n < 300 ? 1 : step)) {
      for (const std::string &as : {name, name + ".bin"}) {
        TImageInfo info;
        const bool ok = info.LoadFromFile(WriteTemp("cut_" + as, full.substr(0, n)));
        // Counts are compared only when the cut file read as the same format with a width, since a
        // failed or misdetected read has nothing to compare.
        if (ok && info.Format() == whole.Format() && info.Width() > 0) {
          EXPECT_LE(info.FrameCount(), whole.FrameCount()) << as << " cut at " << n;
        }
      }
    }
  }
}
