/*
 * Builds ASF headers and RIFF/WAVE files byte by byte, writes them to temporary files and checks
 * what TWMATag and TWAVTag read back: stream values, tags, duration, bit rate and the return value
 * on damaged input. Each ASF helper makes one object (GUID, 64-bit size, content), and Asf wraps
 * them in a header object whose count it finds by walking the stated sizes. The RIFF helpers make
 * chunks with their pad byte. Fixture files check the readers against real encoder output, and
 * when ffprobe and exiftool are installed their reports are compared as well.
 */
#include "readers/OBLAudioInfoWAV.h"
#include "readers/OBLAudioInfoWMA.h"

#include "audio_test_util.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ombrix;
using namespace audiotest;

namespace {

// ---- ASF builder: objects are GUID (16), size (8), content.
const std::string kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kFilePropsGuid("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kStreamPropsGuid("\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kContentGuid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kExtContentGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);

std::string Object(const std::string &guid, const std::string &content) {
  // The 64-bit size is written as two 32-bit halves with the high half zero. It counts the 24
  // bytes of GUID and size plus the content.
  return guid + U32LE(uint32_t(24 + content.size())) + U32LE(0) + content;
}
std::string FileProps(uint32_t maxBitRate, uint64_t playDuration = 0, uint64_t preroll = 0) {
  // File ID, size, date, packet count (offsets 24-63), play duration (64),
  // send duration (72), preroll (80), flags and packet sizes, then at offset
  // 100 the maximum bit rate.
  auto u64 = [](uint64_t v) { return U32LE(uint32_t(v)) + U32LE(uint32_t(v >> 32)); };
  // The content is 40 + 24 + 12 + 4 = 80 bytes, so the object is 104 bytes and the maximum bit
  // rate lands at offset 24 + 40 + 24 + 12 = 100.
  return Object(kFilePropsGuid, std::string(40, '\0') + u64(playDuration) + u64(0) + u64(preroll) +
                                    std::string(12, '\0') + U32LE(maxBitRate));
}
std::string StreamProps(uint16_t channels, uint32_t sampleRate, uint32_t byteRate) {
  // Stream type, error correction, offsets ... up to offset 78: WAVEFORMATEX.
  return Object(kStreamPropsGuid, std::string(54, '\0') + U16LE(0x161) + U16LE(channels) + U32LE(sampleRate) +
                                      U32LE(byteRate) + U16LE(0) + U16LE(16));
}
std::string ContentDescription(const std::string &title, const std::string &author, const std::string &description) {
  std::string t = Wide(title), a = Wide(author), d = Wide(description);
  return Object(kContentGuid, U16LE(uint32_t(t.size())) + U16LE(uint32_t(a.size())) + U16LE(0) +
                                  U16LE(uint32_t(d.size())) + U16LE(0) + t + a + d);
}
struct Attr {
  std::string name;
  uint16_t type;
  std::string value; // raw bytes
};
std::string ExtContent(const std::vector<Attr> &attrs, int countOverride = -1) {
  // countOverride lets a test state more descriptors than actually follow.
  std::string c = U16LE(countOverride >= 0 ? uint32_t(countOverride) : uint32_t(attrs.size()));
  for (const Attr &a : attrs) {
    std::string n = Wide(a.name);
    // Each descriptor holds the name's byte length, the name, the value type, the value's length
    // and the raw value.
    c += U16LE(uint32_t(n.size())) + n + U16LE(a.type) + U16LE(uint32_t(a.value.size())) + a.value;
  }
  return Object(kExtContentGuid, c);
}
std::string Asf(const std::vector<std::string> &objects, const std::string &tail = "") {
  std::string body;
  for (const auto &o : objects) body += o;
  // Count the objects by their stated sizes (one string may hold several).
  uint32_t count = 0;
  // Basic() is one string but two objects, 104 + 94 bytes, so the walk counts 2 for that single
  // vector entry.
  for (size_t p = 0; p + 24 <= body.size(); ++count) {
    uint32_t z = uint8_t(body[p + 16]) | uint8_t(body[p + 17]) << 8 | uint8_t(body[p + 18]) << 16 |
                 uint32_t(uint8_t(body[p + 19])) << 24;
    // A stated size below 24 cannot move past its own header, and zero would loop forever. The
    // walk therefore counts that object once and stops, and the header's count includes it.
    if (z < 24) {
      ++count;
      break;
    }
    p += z;
  }
  // The header object is 30 bytes before its children: GUID, 64-bit size, object count and two
  // reserved bytes. tail follows outside the stated size.
  return kHeaderGuid + U32LE(uint32_t(30 + body.size())) + U32LE(0) + U32LE(count) + "\x01\x02" + body + tail;
}
// The maximum bit rate of 128000 reads back as BitRate 128 and is the divisor of the size-based
// duration estimates.
std::string Basic() { return FileProps(128000) + StreamProps(2, 44100, 16000); }

// Writes the bytes to a temp file and reads them; callers who want the return value pass result.
TWMATag ReadWma(const std::string &bytes, bool *result = nullptr) {
  TWMATag t;
  bool r = t.ReadFromFile(WriteTemp("t.wma", bytes));
  if (result) *result = r;
  return t;
}

// ---- RIFF builder.
std::string Chunk(const std::string &id, const std::string &data, int64_t sizeOverride = -1) {
  // sizeOverride lets the stated size differ from the data actually written.
  std::string c = id + U32LE(sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(data.size())) + data;
  // Odd data gets one pad byte that the size does not count, e.g. 27 bytes of LIST data take 8 +
  // 27 + 1 = 36 bytes.
  if (data.size() & 1) c += '\0';
  return c;
}
std::string Fmt(uint16_t channels, uint32_t rate, uint32_t byteRate) {
  // Block align 4 and 16 bits are fixed, so only channels, rate and byte rate vary between calls.
  return Chunk("fmt ", U16LE(1) + U16LE(channels) + U32LE(rate) + U32LE(byteRate) + U16LE(4) + U16LE(16));
}
std::string Riff(const std::string &chunks, const char *form = "WAVE") {
  return "RIFF" + U32LE(uint32_t(4 + chunks.size())) + form + chunks;
}

} // namespace

// ---------------------------------------------------------------- WMA

TEST(AudioWMA, HeaderValuesAndEstimate) {
  bool r = false;
  auto t = ReadWma(Asf({Basic(), ContentDescription("Title", "Author", "Descr")}), &r);
  EXPECT_TRUE(r);
  EXPECT_TRUE(t.Valid);
  EXPECT_EQ(t.ChannelCount, 2);
  EXPECT_EQ(t.GetChannels(), aicStereo);
  EXPECT_EQ(t.SampleRate, 44100u);
  EXPECT_EQ(t.BitRate, 128u);
  EXPECT_EQ(t.Title, "Title");
  EXPECT_EQ(t.Artist, "Author");
  EXPECT_EQ(t.Comment, "Descr");
  // 128 kbit/s and 4 000 000 bytes: 250 seconds.
  std::string big = Asf({Basic()});
  // The zero bytes past the header change only the file size. The file properties carry no play
  // duration, so the size-based estimate applies.
  big.resize(4000000, '\0');
  t = ReadWma(big);
  EXPECT_DOUBLE_EQ(t.Duration, 250.0);
  EXPECT_EQ(t.FileSize, 4000000);
  // With a play duration (100 ns units) the duration is that less the
  // preroll (ms), whatever the file size.
  big = Asf({FileProps(128000, 1230000000, 3100) + StreamProps(2, 44100, 16000)});
  big.resize(4000000, '\0');
  EXPECT_DOUBLE_EQ(ReadWma(big).Duration, 123.0 - 3.1);
  // A play duration that the preroll eats up counts as none.
  big = Asf({FileProps(128000, 10000000, 5000) + StreamProps(2, 44100, 16000)});
  big.resize(4000000, '\0');
  EXPECT_DOUBLE_EQ(ReadWma(big).Duration, 250.0);
}

TEST(AudioWMA, NotAsfShortAndImplausible) {
  bool r = false;
  // These bytes are not ASF: the read succeeds, but Valid stays false and no tag is taken.
  auto t = ReadWma("RIFF....WAVEfmt not an asf file", &r);
  EXPECT_TRUE(r);
  EXPECT_FALSE(t.Valid);
  EXPECT_EQ(t.Title, "");
  // Five bytes are too short for any header, and this read returns false.
  ReadWma("short", &r);
  EXPECT_FALSE(r);
  // Six channels make the stream implausible: the read succeeds, yet Valid is false and the
  // content description's title is dropped.
  t = ReadWma(Asf({FileProps(128000), StreamProps(6, 44100, 16000), ContentDescription("T", "A", "")}), &r);
  EXPECT_TRUE(r);
  EXPECT_FALSE(t.Valid);
  EXPECT_EQ(t.Title, "");
  EXPECT_EQ(t.GetChannels(), aicUnknown);
}

TEST(AudioWMA, ExtendedAttributes) {
  struct Row {
    const char *what;
    std::vector<Attr> attrs;
    int32_t track;
    std::string album, title;
  };
  // A WM/Track of value type 3, or a string with a slash, leaves TrackNo 0. A type-3
  // WM/TrackNumber only 2 bytes long is skipped, so the WM/Track string "4" is used. Names match
  // whatever their case.
  const Row rows[] = {
      {"track as number type", {{"WM/Track", 3, U32LE(5)}}, 0, "", "CD"},
      {"track string 5", {{"WM/Track", 0, Wide("5")}}, 5, "", "CD"},
      {"track string 5/12", {{"WM/Track", 0, Wide("5/12")}}, 0, "", "CD"},
      // WM/TrackNumber (1-based) wins over WM/Track (0-based), in either order.
      {"track number string", {{"WM/TrackNumber", 0, Wide("7")}}, 7, "", "CD"},
      {"track number before track", {{"WM/TrackNumber", 0, Wide("7")}, {"WM/Track", 0, Wide("6")}}, 7, "", "CD"},
      {"track number after track", {{"WM/Track", 0, Wide("6")}, {"WM/TrackNumber", 0, Wide("7")}}, 7, "", "CD"},
      {"track number as DWORD", {{"WM/TrackNumber", 3, U32LE(9)}}, 9, "", "CD"},
      {"track number as WORD", {{"WM/TRACKNUMBER", 5, U16LE(11)}}, 11, "", "CD"},
      {"track number DWORD of odd length", {{"WM/TrackNumber", 3, U16LE(9)}, {"WM/Track", 0, Wide("4")}}, 4, "", "CD"},
      {"lower-case name", {{"wm/albumtitle", 0, Wide("Rec")}}, 0, "Rec", "CD"},
      {"later attribute overrides description", {{"WM/Title", 0, Wide("Ext")}}, 0, "", "Ext"},
      {"title cut to 250 units", {{"WM/Title", 0, Wide(std::string(300, 'x'))}}, 0, "", std::string(250, 'x')},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Every row has a content description titled "CD" ahead of the extended object. That order is
    // what lets an extended WM/Title replace it.
    auto t = ReadWma(Asf({Basic(), ContentDescription("CD", "", ""), ExtContent(r.attrs)}));
    EXPECT_TRUE(t.Valid);
    EXPECT_EQ(t.TrackNo, r.track);
    EXPECT_EQ(t.Album, r.album);
    EXPECT_EQ(t.Title, r.title);
  }
}

TEST(AudioWMA, DamagedHeaders) {
  // r starts true, so each false afterwards shows the read itself failed.
  bool r = true;
  // A descriptor count far beyond the object: the reads run out, no hang or allocation.
  ReadWma(Asf({Basic(), ExtContent({{"WM/Genre", 0, Wide("Pop")}}, 65535)}), &r);
  EXPECT_FALSE(r);
  // An object size below 24 ends the walk; what came before counts.
  std::string tiny = kFilePropsGuid + U32LE(3) + U32LE(0);
  auto t = ReadWma(Asf({Basic(), tiny}), &r);
  EXPECT_TRUE(r);
  EXPECT_TRUE(t.Valid);
  // An object size beyond the file.
  std::string huge = kContentGuid + U32LE(0xFFFFFFF0) + U32LE(0) + std::string(10, '\0');
  ReadWma(Asf({Basic(), huge}), &r);
  EXPECT_FALSE(r);
  // Strings longer than the object are cut by the file's end, not allocated.
  std::string longer = Object(kContentGuid, U16LE(0xFFFF) + U16LE(0) + U16LE(0) + U16LE(0) + U16LE(0) + "ab");
  ReadWma(Asf({Basic(), longer}), &r);
  EXPECT_FALSE(r);
}

TEST(AudioWMA, EncoderFile) {
  // Made by ffmpeg -c:a wmav2 -b:a 32k -ar 22050 mono (see make_fixtures.sh).
  const std::string path = Fixture("wma_v2_mono.wma");
  TWMATag t;
  ASSERT_TRUE(t.ReadFromFile(path));
  ASSERT_TRUE(t.Valid);
  EXPECT_EQ(t.GetChannels(), aicMono);
  EXPECT_EQ(t.SampleRate, 22050u);
  EXPECT_EQ(t.BitRate, 32u);
  EXPECT_EQ(t.Title, "WMA Tïtle");
  EXPECT_EQ(t.Artist, "WMA Artist");
  EXPECT_EQ(t.Album, "WMA Album");
  EXPECT_EQ(t.Genre, "Pop");
  // ffmpeg names the track WM/TrackNumber.
  EXPECT_EQ(t.TrackNo, 6);
  // Play duration less preroll from the file properties (exiftool: 0.51 s);
  // the size over the maximum bit rate would give 4106 * 8 / 32000 = 1.03 s.
  EXPECT_NEAR(t.Duration, 0.51, 1e-9);
}

TEST(AudioWMA, EncoderFileAgreesWithTools) {
  const std::string path = Fixture("wma_v2_mono.wma");
  TWMATag t;
  // The read happens before the tool check. Further down, BitRate is multiplied by 1000 because it
  // holds kbit/s and ffprobe reports bit/s.
  t.ReadFromFile(path);
  if (!HaveTool("ffprobe") || !HaveTool("exiftool"))
    OMBRIX_ORACLE_MISSING("ffprobe (ffmpeg) or exiftool (libimage-exiftool-perl) not installed");
  std::string probe =
      RunCommand("ffprobe -v error -of flat -show_entries stream=sample_rate,channels,bit_rate '" + path + "'");
  EXPECT_EQ(std::to_string(t.SampleRate), FlatField(probe, "streams.stream.0.sample_rate"));
  EXPECT_EQ("1", FlatField(probe, "streams.stream.0.channels"));
  EXPECT_EQ(std::to_string(t.BitRate * 1000), FlatField(probe, "streams.stream.0.bit_rate"));
  // With -s -s -s exiftool prints only the values, one line each in the order asked for, and -n
  // leaves numbers unformatted. The getline calls below take them in that order.
  std::string exif = RunCommand("exiftool -s -s -s -n -charset UTF8 -Title -AlbumTitle -Genre -FileLength -MaxBitrate '" +
                             path + "'");
  std::istringstream in(exif);
  std::string title, album, genre, length, maxRate;
  std::getline(in, title), std::getline(in, album), std::getline(in, genre), std::getline(in, length),
      std::getline(in, maxRate);
  EXPECT_EQ(t.Title, title);
  EXPECT_EQ(t.Album, album);
  EXPECT_EQ(t.Genre, genre);
  // The estimate from size and maximum bit rate is what the file would show
  // without a play duration; the real duration is shorter.
  EXPECT_LT(t.Duration, testutil::ToolNumber(length) * 8 / testutil::ToolNumber(maxRate));
}

// ---------------------------------------------------------------- WAV

TEST(AudioWAV, ChunkWalkTable) {
  struct Row {
    const char *what;
    std::string bytes;
    bool result;
    uint16_t channels;
    double duration;
    int64_t bitRate;
  };
  // Stereo 16-bit at 44100 Hz is 176400 bytes per second, so 1764000 data bytes last 10 s and the
  // bit rate is 176400 * 8 = 1411200.
  const std::string stereo = Fmt(2, 44100, 176400);
  // Duration is data size over byte rate, cut to whole milliseconds: 2 bytes at 3 bytes/s give
  // 0.666, not 0.667. The truncated row keeps its stated 1764000 bytes, so 10 s. The 35-byte row
  // is one byte short of the 12 + 24 of RIFF header and format chunk. With a byte rate of
  // 0xFFFFFFFF, 4 bytes give 0 s, and the bit rate 34359738360 needs 64 bits.
  const Row rows[] = {
      {"plain", Riff(stereo + Chunk("data", std::string(1764000, '\0'))), true, 2, 10.0, 1411200},
      {"data before fmt", Riff(Chunk("data", std::string(176400, '\0')) + stereo), true, 2, 1.0, 1411200},
      {"odd LIST chunk and its pad byte", Riff(Chunk("LIST", std::string(27, 'L')) + stereo + Chunk("data", std::string(17640, '\0'))),
       true, 2, 0.1, 1411200},
      {"six channels", Riff(Fmt(6, 8000, 96000) + Chunk("data", std::string(9600, '\0'))), true, 6, 0.1, 768000},
      {"zero channels", Riff(Fmt(0, 8000, 16000) + Chunk("data", std::string(160, '\0'))), true, 0, 0.01, 128000},
      {"truncated data keeps stated size", Riff(stereo) + "data" + U32LE(1764000) + std::string(100, '\0'), true, 2,
       10.0, 1411200},
      {"whole milliseconds", Riff(Fmt(1, 3, 3) + Chunk("data", std::string(2, '\0'))), true, 1, 0.666, 24},
      {"RIFX", Riff(stereo + Chunk("data", std::string(100, '\0'))).replace(3, 1, "X"), false, 0, 0, 0},
      {"35 bytes", Riff(stereo).substr(0, 35), false, 0, 0, 0},
      {"zero-size chunk first", Riff(Chunk("junk", "") + stereo + Chunk("data", std::string(100, '\0'))), false, 0, 0,
       0},
      {"chunk id starting with 0", Riff(stereo + std::string(8, '\0') + Chunk("data", "xx")), false, 0, 0, 0},
      {"format chunk too short", Riff(Chunk("fmt ", std::string(8, '\x01')) + Chunk("data", std::string(64, '\0'))),
       false, 0, 0, 0},
      {"huge chunk size", Riff(Chunk("junk", "abcd", 0xFFFFFFFF) + stereo + Chunk("data", "xx")), false, 0, 0, 0},
      {"huge byte rate", Riff(Fmt(2, 44100, 0xFFFFFFFF) + Chunk("data", "xxxx")), true, 2, 0.0,
       int64_t(0xFFFFFFFF) * 8},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    TWAVTag t;
    // Artist and title come from the file name split at " - ", and are checked even on rows whose
    // read fails.
    EXPECT_EQ(t.ReadFromFile(WriteTemp("Some Artist - Some Title.wav", r.bytes)), r.result);
    EXPECT_EQ(t.Artist, "Some Artist");
    EXPECT_EQ(t.Title, "Some Title");
    // Rows that fail leave the stream values unchecked.
    if (!r.result) continue;
    EXPECT_EQ(t.ChannelCount, r.channels);
    EXPECT_DOUBLE_EQ(t.Duration, r.duration);
    EXPECT_EQ(t.BitRate, r.bitRate);
  }
}

TEST(AudioWAV, NamesAndChannels) {
  TWAVTag t;
  // A file that cannot be opened fails and leaves the title empty.
  EXPECT_FALSE(t.ReadFromFile(TmpPath("missing - file.wav")));
  EXPECT_EQ(t.Title, "");
  // A directory fails as well.
  EXPECT_FALSE(t.ReadFromFile(testutil::ScratchRoot()));
  // The result is ignored: only the name is checked, and with no " - " in it the whole stem
  // becomes the title.
  t.ReadFromFile(WriteTemp("Title.wav", "x"));
  EXPECT_EQ(t.Artist, "");
  EXPECT_EQ(t.Title, "Title");
  const std::pair<uint16_t, TAudioInfoChannels> rows[] = {
      {0, aicUnknown}, {1, aicMono}, {2, aicStereo}, {3, aicMultiChannel}, {8, aicMultiChannel}};
  // Sets ChannelCount directly, so GetChannels is tested apart from any file: 0 is unknown, 1
  // mono, 2 stereo, and 3 and 8 multichannel.
  for (auto [n, c] : rows) {
    t.ChannelCount = n;
    EXPECT_EQ(t.GetChannels(), c);
  }
}

namespace {
// Expected values for each WAV fixture, shared by the plain test and the ffprobe comparison.
struct WavFixture {
  const char *file;
  uint16_t channels;
  int32_t sampleRate;
  int64_t bitRate; // ffprobe's stream bit rate
  double duration; // ffprobe's duration
};
const WavFixture kWav[] = {
    {"wav_pcm8_mono.wav", 1, 8000, 64000, 0.25},
    {"wav_pcm16_stereo.wav", 2, 11025, 352800, 0.249977},
    {"wav_pcm24_stereo.wav", 2, 8000, 384000, 0.25},
    {"wav_ext_6ch.wav", 6, 8000, 768000, 0.1},
};
} // namespace

TEST(AudioWAV, EncoderFiles) {
  for (const auto &fx : kWav) {
    SCOPED_TRACE(fx.file);
    TWAVTag t;
    ASSERT_TRUE(t.ReadFromFile(Fixture(fx.file)));
    EXPECT_EQ(t.ChannelCount, fx.channels);
    EXPECT_EQ(t.SampleRate, fx.sampleRate);
    EXPECT_EQ(t.BitRate, fx.bitRate);
    // Whole milliseconds.
    EXPECT_NEAR(t.Duration, fx.duration, 0.001);
  }
}

TEST(AudioWAV, EncoderFilesAgreeWithFfprobe) {
  if (!HaveTool("ffprobe")) OMBRIX_ORACLE_MISSING("ffprobe (Debian package ffmpeg) not installed");
  for (const auto &fx : kWav) {
    SCOPED_TRACE(fx.file);
    TWAVTag t;
    ASSERT_TRUE(t.ReadFromFile(Fixture(fx.file)));
    std::string out = RunCommand("ffprobe -v error -of flat -show_entries stream=sample_rate,channels,bit_rate:format=duration '" +
                              Fixture(fx.file) + "'");
    EXPECT_EQ(std::to_string(t.SampleRate), FlatField(out, "streams.stream.0.sample_rate"));
    EXPECT_EQ(std::to_string(t.ChannelCount), FlatField(out, "streams.stream.0.channels"));
    EXPECT_EQ(std::to_string(t.BitRate), FlatField(out, "streams.stream.0.bit_rate"));
    // Within a millisecond, since the reader keeps whole milliseconds while ffprobe prints more
    // digits.
    EXPECT_NEAR(t.Duration, testutil::ToolNumber(FlatField(out, "format.duration")), 0.001);
  }
}

// Files of 2 GiB and more: sizes and the arithmetic on them stay 64-bit. The
// file is sparse, so it costs no disk space.
TEST(AudioWMA, FilesBeyondTwoGiB) {
  const std::string path = WriteTemp("big.wma", Asf({Basic()}));
  // 3 GiB is 3221225472 bytes, past the signed 32-bit range.
  const uint64_t size = 3ull << 30;
  std::error_code ec;
  std::filesystem::resize_file(path, size, ec);
  // Skips where the filesystem cannot grow the file this way.
  if (ec) GTEST_SKIP() << "cannot make a sparse 3 GiB file here: " << ec.message();
  TWMATag t;
  EXPECT_TRUE(t.ReadFromFile(path));
  EXPECT_EQ(t.FileSize, int64_t(size));
  // Basic() has no play duration, so the estimate is 3221225472 * 8 / 128000 = 201326.592 s.
  EXPECT_DOUBLE_EQ(t.Duration, double(size) * 8 / 128000);
  // The EXPECTs above let the test reach this line even when they fail, and the error_code
  // overload keeps a failed delete from throwing.
  std::filesystem::remove(path, ec);
}
