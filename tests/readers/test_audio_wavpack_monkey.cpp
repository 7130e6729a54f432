// WavPack and Monkey's Audio readers: hand-built headers for the exact
// layouts, and fixtures made by wavpack and by build_ape_fixtures.py.
#include "audio_test_util.h"
#include "test_util.h"
#include "readers/OBLAudioInfoMONKEY.h"
#include "readers/OBLAudioInfoWAVPACK.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace ombrix;
using namespace audiotest;

namespace {

// A minimal APEv2 tag (footer only, no header) with one TITLE item.
std::string ApeTag(const std::string &title = "T") {
  // Builds the one item: the value's length, the item flags, the key with its closing NUL, then
  // the value. For the default title "T" that is 4 + 4 + 5 + 1 + 1 = 15 bytes.
  const std::string item = U32LE(uint32_t(title.size())) + U32LE(0) + "Title" + std::string(1, '\0') + title;
  // The 32-byte footer comes straight after the item, with no tag header. Its size field counts
  // the item plus the footer, 15 + 32 = 47 for "T", so a reader looking back from the file's end
  // finds the item just before the footer.
  return item + "APETAGEX" + U32LE(2000) + U32LE(uint32_t(item.size() + 32)) + U32LE(1) + U32LE(0) +
         std::string(8, '\0');
}

// Lays out a 32-byte block header. blockSize, the total sample count, the block's own sample count
// and the flags sit at fixed places, and the other fields are constant or zero. The unknown-total
// row pads a block of stated size 100 to 108 bytes, so the next block starts 8 + blockSize bytes
// on.
std::string WvBlock(uint32_t blockSize, uint32_t total, uint32_t blockSamples, uint32_t flags) {
  return "wvpk" + U32LE(blockSize) + U16LE(0x410) + U16LE(0) + U32LE(total) + U32LE(0) + U32LE(blockSamples) +
         U32LE(flags) + U32LE(0);
}

// 2 bytes per sample (bits 0-1 = 1), sample-rate index in bits 23-27.
uint32_t WvFlags(uint32_t rateIndex, bool mono = false, bool hybrid = false) {
  // Mono sets bit 2 and hybrid sets bit 3. WvFlags(9) is 1 | 9 << 23 = 0x04800001, which the rows
  // read as 44100 Hz; index 10 gives 48000, index 1 gives 8000, and index 15 also comes back as
  // 44100.
  return 1u | (mono ? 4u : 0u) | (hybrid ? 8u : 0u) | (rateIndex << 23);
}

// Fills with zero bytes, or cuts s when it is already longer than size.
std::string PadTo(std::string s, size_t size) {
  s.resize(size, '\0');
  return s;
}

std::string MonkeyNew(uint16_t version, uint16_t level, uint32_t blocksPerFrame, uint32_t finalBlocks,
                      uint32_t frames, uint16_t bits, uint16_t channels, uint32_t rate, uint32_t descriptor = 52) {
  // The descriptor holds the magic, the version, its own length and the header length 24, then
  // zeros up to 52 bytes.
  std::string d = "MAC " + U16LE(version) + U16LE(0) + U32LE(descriptor) + U32LE(24) + std::string(36, '\0');
  // A descriptor stated longer than 52 gets extra zeros here, so the header starts at the stated
  // length; 56 adds four bytes. descriptor must be at least 52.
  d += std::string(descriptor - 52, '\0');
  // The 24-byte header holds the compression level, zero flags, blocks per frame, blocks in the
  // final frame, frame count, bits, channels and rate. The rows expect (frames - 1) *
  // blocksPerFrame + finalBlocks, e.g. 9 * 294912 + 1000 = 2655208.
  return d + U16LE(level) + U16LE(0) + U32LE(blocksPerFrame) + U32LE(finalBlocks) + U32LE(frames) + U16LE(bits) +
         U16LE(channels) + U32LE(rate);
}

std::string MonkeyOld(uint16_t version, uint16_t level, uint16_t flags, uint16_t channels, uint32_t rate,
                      uint32_t frames, uint32_t finalBlocks) {
  // This older single header has no blocks-per-frame field. The rows expect the reader to derive
  // it from version and level, and to take bits from flags: 0 gives 16, 1 gives 8 and 9 gives 24.
  return "MAC " + U16LE(version) + U16LE(level) + U16LE(flags) + U16LE(channels) + U32LE(rate) + U32LE(44) +
         U32LE(0) + U32LE(frames) + U32LE(finalBlocks) + U32LE(0);
}

} // namespace

TEST(AudioWavPack, Version4Headers) {
  const std::string tag = ApeTag();
  // These three bytes sit straight after the block header and earn the encoder text its "(normal)"
  // suffix. The very fast row changes only the last byte.
  const std::string normal = std::string("\x65\x02\x00", 3);
  struct Row {
    const char *name;
    std::string file;
    bool result;
    double duration;
    TAudioInfoChannels channels;
    int32_t rate;
    const char *encoder;
    int64_t bitrate; // -1: not checked
  } rows[] = {
      {"stereo 44100, 1,000,000 bytes",
       PadTo(WvBlock(1000, 441000, 441000, WvFlags(9)) + normal, 1000000 - tag.size()) + tag, true, 10.0,
       aicStereo, 44100, "lossless (normal)", 800000},
      {"mono bit", PadTo(WvBlock(1000, 44100, 44100, WvFlags(9, true)), 2000) + tag, true, 1.0, aicMono, 44100,
       "lossless", -1},
      {"rate index 15", PadTo(WvBlock(1000, 44100, 44100, WvFlags(15)), 2000) + tag, true, 1.0, aicStereo, 44100,
       "lossless", -1},
      {"very fast config after the header",
       PadTo(WvBlock(1000, 48000, 48000, WvFlags(10)) + std::string("\x65\x02\x06", 3), 2000) + tag, true, 1.0,
       aicStereo, 48000, "lossless (very fast)", -1},
      {"hybrid", PadTo(WvBlock(1000, 8000, 8000, WvFlags(1, false, true)), 2000) + tag, true, 1.0, aicStereo, 8000,
       "hybrid lossy", -1},
      {"unknown total: blocks counted",
       PadTo(WvBlock(100, 0xFFFFFFFF, 24000, WvFlags(10)), 108) + PadTo(WvBlock(100, 0, 24000, WvFlags(10)), 108) +
           tag,
       true, 1.0, aicStereo, 48000, "lossless", -1},
      {"no APE tag", PadTo(WvBlock(1000, 44100, 44100, WvFlags(9)), 2000), false, 1.0, aicStereo, 44100, "lossless",
       -1},
  };
  // In the unknown-total row the reader has to walk the blocks. The second block starts at byte 8
  // + 100 = 108, and 24000 + 24000 samples at 48000 Hz make 1.0 s.
  for (const auto &r : rows) {
    TWavePackTag wv;
    EXPECT_EQ(wv.ReadFromFile(WriteTemp("x.wv", r.file)), r.result) << r.name;
    // Valid and the stream fields are checked on every row, even the no-APE-tag row, whose read
    // returns false. The return value follows the tag, while the audio values are still filled.
    EXPECT_TRUE(wv.Valid) << r.name;
    EXPECT_DOUBLE_EQ(wv.Duration, r.duration) << r.name;
    EXPECT_EQ(wv.GetChannels(), r.channels) << r.name;
    EXPECT_EQ(wv.SampleRate, r.rate) << r.name;
    EXPECT_EQ(wv.Bits, 16) << r.name;
    EXPECT_EQ(wv.Encoder, r.encoder) << r.name;
    // Only the first row checks the bitrate. Its padding makes the whole file, tag included,
    // exactly 1,000,000 bytes, and 1,000,000 * 8 / 10 s = 800000.
    if (r.bitrate >= 0) {
      EXPECT_EQ(wv.Bitrate, r.bitrate) << r.name;
    }
  }
}

TEST(AudioWavPack, Version3RiffWalk) {
  // The RIFF size counts the four bytes of "WAVE" plus the chunks.
  auto riff = [](const std::string &chunks) { return "RIFF" + U32LE(uint32_t(chunks.size() + 4)) + "WAVE" + chunks; };
  // A 16-byte PCM format chunk: 2 channels, 44100 Hz, 176400 bytes/s, block align 4, 16 bits.
  const std::string fmt = "fmt " + U32LE(16) + U16LE(1) + U16LE(2) + U32LE(44100) + U32LE(176400) + U16LE(4) +
                          U16LE(16);
  // A data chunk header is followed at once by a version 3 wvpk header. The bits and flags fields
  // together pick the encoder text, and 441000 samples at the format chunk's 44100 Hz give the 10
  // s every passing row expects.
  auto v3 = [](uint16_t bits, uint16_t flags) {
    return "data" + U32LE(1000) + "wvpk" + U32LE(500) + U16LE(3) + U16LE(bits) + U16LE(flags) + U16LE(0) +
           U32LE(441000) + std::string(16, '\0');
  };
  struct Row {
    const char *name;
    std::string file;
    bool result;
    const char *encoder;
  } rows[] = {
      {"lossless fast", riff(fmt + v3(0, 0)), true, "lossless (fast mode)"},
      {"lossless high", riff(fmt + v3(0, 0x10)), true, "lossless"},
      {"lossless extra high", riff(fmt + v3(0, 0x8010)), true, "lossless (high mode)"},
      {"hybrid lossless high", riff(fmt + v3(5, 0x8480)), true, "hybrid lossless (high)"},
      {"lossy b=13 fast", riff(fmt + v3(13, 0x02)), true, "16-bit lossy fast"},
      {"lossy b=13 high", riff(fmt + v3(13, 0x10)), true, "16-bit lossy high"},
      {"lossy b=5", riff(fmt + v3(5, 0)), true, "8-bit lossy"},
      {"LIST before fmt", riff("LIST" + U32LE(4) + "INFO" + fmt + v3(0, 0)), false, ""},
  };
  // The LIST row shows the walk needs the format chunk first. Its read fails, its encoder stays
  // empty and the stream fields go unchecked.
  for (const auto &r : rows) {
    TWavePackTag wv;
    EXPECT_EQ(wv.ReadFromFile(WriteTemp("v3.wv", r.file + ApeTag())), r.result) << r.name;
    EXPECT_EQ(wv.Encoder, r.encoder) << r.name;
    if (r.result) {
      EXPECT_EQ(wv.Version, 3) << r.name;
      EXPECT_DOUBLE_EQ(wv.Duration, 10.0) << r.name;
      EXPECT_EQ(wv.GetChannels(), aicStereo) << r.name;
    }
  }
}

TEST(AudioWavPack, FixturesMadeByWavpack) {
  // Sample rate, channels and duration as wvunpack -s reports them; the mode
  // suffix from the configuration sub-block that wavpack writes.
  struct Row {
    const char *file;
    const char *title;
    int32_t rate;
    TAudioInfoChannels channels;
    double duration;
    const char *encoder;
  } rows[] = {
      {"wv_normal.wv", "WV Normal", 16000, aicStereo, 0.5, "lossless (normal)"},
      {"wv_fast_mono.wv", "WV Fast", 8000, aicMono, 0.5, "lossless (fast)"},
      {"wv_high.wv", "WV High", 16000, aicStereo, 0.5, "lossless (high)"},
      {"wv_veryhigh.wv", "WV Very High", 16000, aicStereo, 0.5, "lossless"},
      {"wv_hybrid_lossy.wv", "WV Hybrid", 44100, aicStereo, 0.25, "hybrid lossy"},
  };
  for (const auto &r : rows) {
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromFile(Fixture(r.file))) << r.file;
    EXPECT_EQ(wv.Title, r.title) << r.file;
    EXPECT_EQ(wv.SampleRate, r.rate) << r.file;
    EXPECT_EQ(wv.GetChannels(), r.channels) << r.file;
    EXPECT_DOUBLE_EQ(wv.Duration, r.duration) << r.file;
    EXPECT_EQ(wv.Encoder, r.encoder) << r.file;
  }
  // This fixture has no tag, so the read returns false, yet the duration is still taken from the
  // stream.
  TWavePackTag noTag;
  EXPECT_FALSE(noTag.ReadFromFile(Fixture("wv_notag.wv")));
  EXPECT_DOUBLE_EQ(noTag.Duration, 0.5);
}

TEST(AudioMonkey, HeadersOfBothLayouts) {
  struct Row {
    const char *name;
    std::string header;
    int64_t totalSamples;
    int32_t bits;
    TAudioInfoChannels channels;
    const char *mode;
    const char *versionStr;
  } rows[] = {
      {"3.99 Normal", MonkeyNew(3990, 2000, 294912, 1000, 10, 16, 2, 44100), 2655208, 16, aicStereo, "Normal", "3.99"},
      {"descriptor of 56 bytes", MonkeyNew(3990, 1500, 1000, 10, 2, 24, 6, 48000, 56), 1010, 24, aicMultiChannel,
       "1500", "3.99"},
      {"3.97 old layout", MonkeyOld(3970, 5000, 0, 1, 44100, 2, 10), 294922, 16, aicMono, "Insane", "3.97"},
      {"3.89 level 4000", MonkeyOld(3890, 4000, 0, 2, 44100, 2, 10), 73738, 16, aicStereo, "Extra High", "3.89"},
      {"3.89 level 3000", MonkeyOld(3890, 3000, 1, 2, 44100, 2, 10), 9226, 8, aicStereo, "High", "3.89"},
      {"flags 9: 24 bits", MonkeyOld(3970, 1000, 9, 2, 44100, 1, 10), 10, 24, aicStereo, "Fast", "3.97"},
      {"version 990", MonkeyOld(990, 6000, 0, 2, 44100, 1, 10), 10, 16, aicStereo, "BrainDead", "0.99"},
      // Halves of a hundredth go to the even neighbour.
      {"version 3985", MonkeyNew(3985, 1000, 10, 10, 1, 16, 2, 44100), 10, 16, aicStereo, "Fast", "3.98"},
      {"version 3995", MonkeyNew(3995, 1000, 10, 10, 1, 16, 2, 44100), 10, 16, aicStereo, "Fast", "4.00"},
  };
  // For old-layout rows the totals show the frame size the reader derives. 3.97 gives (2 - 1) *
  // 294912 + 10 = 294922. 3.89 gives 73728 per frame at level 4000 and 9216 at level 3000. Level
  // 1500 has no name and comes back as its number.
  for (const auto &r : rows) {
    TMonkeysAudioTag ape;
    // 100 zero bytes separate the header from the tag.
    EXPECT_TRUE(ape.ReadFromFile(WriteTemp("x.ape", r.header + std::string(100, '\0') + ApeTag()))) << r.name;
    EXPECT_EQ(ape.TotalSamples, r.totalSamples) << r.name;
    EXPECT_EQ(ape.Bits, r.bits) << r.name;
    EXPECT_EQ(ape.GetChannels(), r.channels) << r.name;
    EXPECT_EQ(ape.CompressionModeStr, r.mode) << r.name;
    EXPECT_EQ(ape.VersionStr, r.versionStr) << r.name;
    EXPECT_EQ(ape.Title, "T") << r.name;
  }
  TMonkeysAudioTag ape;
  // With no padding, 2655208 samples / 44100 Hz = 60.2088 s.
  EXPECT_TRUE(ape.ReadFromFile(WriteTemp("x.ape", MonkeyNew(3990, 2000, 294912, 1000, 10, 16, 2, 44100) + ApeTag())));
  EXPECT_NEAR(ape.Duration, 60.209, 0.001);

  // Each of these must fail: the bare magic, zero frames, zero channels, zero rate, an old header
  // cut to 20 bytes and a new one cut to 60 of its 52 + 24 = 76 bytes.
  const std::string broken[] = {"MAC ", MonkeyNew(3990, 2000, 294912, 1000, 0, 16, 2, 44100),
                                MonkeyNew(3990, 2000, 294912, 1000, 10, 16, 0, 44100),
                                MonkeyNew(3990, 2000, 294912, 1000, 10, 16, 2, 0), MonkeyOld(3970, 2000, 0, 2, 44100, 2, 10).substr(0, 20),
                                MonkeyNew(3990, 2000, 294912, 1000, 10, 16, 2, 44100).substr(0, 60)};
  for (const auto &b : broken) EXPECT_FALSE(TMonkeysAudioTag().ReadFromFile(WriteTemp("bad.ape", b + ApeTag())));
  // A well-formed header with no tag after it also gives false.
  EXPECT_FALSE(TMonkeysAudioTag().ReadFromFile(WriteTemp("notag.ape", MonkeyNew(3990, 2000, 9, 1, 1, 16, 2, 44100))));
}

// A Qt program switches the C library to the user's locale; a German one
// writes 3,99 where printf is asked for 3.99. The version text keeps its
// full stop.
TEST(AudioMonkey, VersionTextIgnoresTheCLocale) {
  OMBRIX_REQUIRE_TOOL("localedef");
  const std::string dir = TmpPath("locales");
  std::filesystem::create_directories(dir);
  // Compiles the German locale into a scratch directory. Setting LOCPATH then lets the C library's
  // setlocale find it without a system-wide install.
  if (std::system(("localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no de_DE locale source (Debian package locales)";
  setenv("LOCPATH", dir.c_str(), 1);
  // The outcome is stored rather than asserted here, so the locale is put back before any ASSERT
  // can return from the test.
  const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  char printed[16];
  // This is printed while the locale is in force, as proof that it took effect.
  std::snprintf(printed, sizeof printed, "%4.2f", 3.99);
  TMonkeysAudioTag ape;
  const bool read = ape.ReadFromFile(WriteTemp("x.ape", MonkeyNew(3990, 2000, 294912, 1000, 10, 16, 2, 44100) + ApeTag()));
  // Restored before the checks, so a failed assertion leaves no German numeric locale for later
  // tests in the same process.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  ASSERT_TRUE(switched);
  EXPECT_STREQ(printed, "3,99"); // the locale really was in force
  EXPECT_TRUE(read);
  EXPECT_EQ(ape.VersionStr, "3.99");
}

TEST(AudioMonkey, HandBuiltFixturesWithMutagenTags) {
  TMonkeysAudioTag ape;
  ASSERT_TRUE(ape.ReadFromFile(Fixture("ape_new_399.ape")));
  EXPECT_EQ(ape.Title, "APE Tïtle");
  EXPECT_EQ(ape.Artist, "APE Artist");
  EXPECT_EQ(ape.Track, "5");
  EXPECT_EQ(ape.DiscNumber, "1");
  EXPECT_EQ(ape.TotalSamples, 2655208);
  // The same object reads each fixture in turn, so every read must replace the previous file's
  // values.
  ASSERT_TRUE(ape.ReadFromFile(Fixture("ape_old_397.ape")));
  EXPECT_EQ(ape.Bits, 24);
  EXPECT_TRUE(ape.HasPeakLevel);
  // 2^22 / 2^24 * 0.5 * 100 = 12.5.
  EXPECT_DOUBLE_EQ(ape.PeakLevelRatio, double(1 << 22) / double(1 << 24) * 0.5 * 100.0);
  EXPECT_EQ(ape.GetChannels(), aicMono);
  ASSERT_TRUE(ape.ReadFromFile(Fixture("ape_new_desc56.ape")));
  EXPECT_EQ(ape.GetChannels(), aicMultiChannel);
  // A fixture without a tag gives false, as the synthetic headers do.
  EXPECT_FALSE(ape.ReadFromFile(Fixture("ape_old_notag.ape")));
}
