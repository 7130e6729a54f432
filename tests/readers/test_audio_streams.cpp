// Buffered stream, Ogg pages, FLAC and Ogg Vorbis/Opus/Speex readers on
// hand-built streams (exact layouts and hostile values) and on fixtures made by
// flac, oggenc, opusenc and speexenc.
#include "audio_test_util.h"
#include "readers/OBLAudioInfoFLAC.h"
#include "readers/OBLAudioInfoVORBIS.h"

#include "base/OBLBasicNumbers.h"

#include <cmath>

using namespace ombrix;
using namespace audiotest;

namespace {

// A source that counts how often it is read.
class TCountingStream : public TMemoryStream {
public:
  // Counts every call before passing it on, so a test can tell whether a TBufferedStream answered
  // a read from its own block or went back to the source.
  size_t Read(void *buffer, size_t count) override {
    ++reads;
    return TMemoryStream::Read(buffer, count);
  }
  // Starts at 0 and goes up once per Read call, whatever the count or result.
  int reads = 0;
};

// n copies of fill, zero bytes by default; used for padding, filler bodies and audio-like
// payloads.
std::string Bytes(size_t n, char fill = '\0') { return std::string(n, fill); }

// One Ogg page; the checksum is left 0 (the readers never verify it).
std::string OggPage(const std::string &body, uint64_t granule = 0, uint8_t type = 0) {
  // The lacing table has one byte per 255-byte segment, and the page carries the whole body as one
  // packet.
  std::string lacing;
  size_t left = body.size();
  // Each full segment pushes 255 and loops; the first value below 255 ends the table. An empty
  // body gives {0}, 300 bytes give {255, 45}, and exactly 255 bytes give {255, 0}.
  do {
    const size_t n = std::min<size_t>(left, 255);
    lacing.push_back(char(n));
    left -= n;
    if (n < 255) break;
  } while (true);
  // Header: capture pattern, version 0, header type (2 marks a stream's first page in these
  // tests), then the granule position as 8 little-endian bytes.
  std::string page = "OggS";
  page += char(0);
  page += char(type);
  for (int i = 0; i < 8; ++i) page += char(granule >> (8 * i));
  // Serial number 1, sequence 0 and a zero checksum; every page of a test stream shares the
  // serial.
  page += U32LE(1) + U32LE(0) + U32LE(0);
  // The segment count sits at offset 26, so the header is 27 bytes plus the table: "abc" gives a
  // 28-byte header and a 31-byte page.
  page += char(lacing.size());
  return page + lacing + body;
}

// Splits a packet over pages of at most maxBody bytes.
std::string OggPages(const std::string &packet, size_t maxBody) {
  // Every piece becomes its own page with type 0 and granule 0. A 9000-byte packet at maxBody 4096
  // gives bodies of 4096, 4096 and 808 bytes; an empty packet gives no page.
  std::string out;
  for (size_t at = 0; at < packet.size(); at += maxBody) out += OggPage(packet.substr(at, maxBody));
  return out;
}

std::string CommentBlock(const std::string &vendor, const std::vector<std::string> &comments) {
  // Vorbis comment layout: LE32 vendor length, vendor, LE32 count, then LE32 length and text for
  // each entry, with no framing bit. ("v", {"TITLE=T"}) is 4+1+4+4+7 = 20 bytes.
  std::string b = U32LE(uint32_t(vendor.size())) + vendor + U32LE(uint32_t(comments.size()));
  for (const auto &c : comments) b += U32LE(uint32_t(c.size())) + c;
  return b;
}

// STREAMINFO body (34 bytes) of rate, channels, bits and a 36-bit sample count.
std::string StreamInfo(uint32_t rate, uint32_t channels, uint32_t bits, uint64_t samples) {
  // Ten zero bytes for the block and frame size fields, then 20 bits of rate, 3 bits of
  // channels-1, 5 bits of bits-1 and 36 bits of samples, then a zero 16-byte MD5: 34 bytes. For
  // 44100 Hz (0xAC44), 2 channels and 16 bits, bytes 10-12 come out 0x0A, 0xC4, 0x42.
  std::string s = Bytes(10);
  s += char(rate >> 12);
  s += char(rate >> 4);
  s += char(((rate & 15) << 4) | ((channels - 1) << 1) | ((bits - 1) >> 4));
  // The low 4 bits of bits-1 share a byte with the top 4 bits of the 36-bit count; the next four
  // bytes hold its low 32 bits, big-endian.
  s += char((((bits - 1) & 15) << 4) | ((samples >> 32) & 15));
  s += U32BE(uint32_t(samples));
  return s + Bytes(16);
}

std::string FlacBlock(uint8_t type, const std::string &body, bool last) {
  // The type byte gets 0x80 when the block is the last one, then a 24-bit big-endian body length.
  return std::string(1, char(type | (last ? 0x80 : 0))) + U24BE(uint32_t(body.size())) + body;
}

std::string NativeFlac(const std::string &blocksAfterInfo, uint64_t samples = 441000) {
  // STREAMINFO for 44100 Hz, stereo, 16 bits, marked last only when nothing follows; the caller
  // must mark its own final block. The default 441000 samples make 10 s.
  return "fLaC" + FlacBlock(0, StreamInfo(44100, 2, 16, samples), blocksAfterInfo.empty()) + blocksAfterInfo;
}

// Version 3.0, no flags, and a synchsafe size that excludes the 10-byte header, so the result is
// exactly total bytes long; total must be at least 10.
std::string ID3v2(size_t total) { return "ID3" + std::string("\x03\x00\x00", 3) + SynchSafe(uint32_t(total - 10)) + Bytes(total - 10); }

std::string VorbisIdent(uint8_t channels, uint32_t rate, int32_t nominal) {
  // Packet type 1, version 0, channels, rate, maximum bit rate 0, nominal, minimum 0: 28 bytes,
  // padded with 0x01 to 31.
  std::string p = "\x01vorbis" + U32LE(0) + std::string(1, char(channels)) + U32LE(rate) + U32LE(0) +
                  U32LE(uint32_t(nominal)) + U32LE(0);
  return p + Bytes(30 - p.size() + 1, '\x01');
}

std::string OpusHead(uint8_t channels, uint32_t rate) {
  // Version 1, pre-skip 312, the input rate, gain 0 and mapping family 0: 19 bytes. The rate
  // written here is what the reader reports, not 48 kHz.
  return "OpusHead" + std::string(1, '\x01') + std::string(1, char(channels)) + U16LE(312) + U32LE(rate) +
         U16LE(0) + std::string(1, '\0');
}

std::string SpeexHead(uint32_t rate, uint32_t channels) {
  // The rate lands at offset 36 and the channel count at offset 48; the rest is zero up to 80
  // bytes.
  std::string p = "Speex   " + Bytes(28) + U32LE(rate) + Bytes(8) + U32LE(channels);
  return p + Bytes(80 - p.size());
}

} // namespace

// ---------------------------------------------------------------- buffered stream

TEST(AudioBufferedStream, ServesSmallReadsFromOneBlockAndClampsSeeks) {
  TCountingStream source;
  // Byte i holds i*7 mod 256, so any position's content can be checked after a seek.
  for (int i = 0; i < 3000; ++i) source.Data.push_back(uint8_t(i * 7));
  TBufferedStream s(source);
  uint8_t b[8];
  ASSERT_EQ(s.Read(b, 4), 4u);
  EXPECT_EQ(source.reads, 1);
  // One 4-byte read pulled a whole 1024-byte block from the source in a single call.
  EXPECT_EQ(s.BufLen, 1024);
  // Stepping back over bytes just read does not touch the source.
  EXPECT_EQ(s.SeekRelative(-4), 0);
  ASSERT_EQ(s.Read(b, 4), 4u);
  EXPECT_EQ(source.reads, 1);
  // Bytes 1020-1027 straddle the block end at 1024, so this read needs a second source read.
  EXPECT_EQ(s.Seek(1020), 1020);
  ASSERT_EQ(s.Read(b, 8), 8u);
  EXPECT_EQ(source.reads, 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], uint8_t((1020 + i) * 7));
  // Seeks past the end clamp to the size (3000), where reads return 0; negative seeks clamp to 0.
  EXPECT_EQ(s.Seek(5000), 3000);
  EXPECT_EQ(s.Read(b, 8), 0u);
  EXPECT_EQ(s.Seek(-5), 0);
}

TEST(AudioBufferedStream, WritesReachTheSourceBeforeReadsAndOnDestruction) {
  TMemoryStream target;
  target.Data.assign(10, 'x');
  {
    TBufferedStream s(target);
    // Writing 2000 bytes at 8 overwrites the last two 'x' bytes and extends the data to 2008.
    s.Seek(8);
    const std::string text(2000, 'w');
    EXPECT_EQ(s.Write(text.data(), text.size()), text.size());
    // Size already counts the buffered bytes.
    EXPECT_EQ(s.Size(), 2008);
    s.Seek(0);
    char two[2];
    ASSERT_EQ(s.Read(two, 2), 2u);
    // Bytes 0-1 still read "xx": the write touched nothing before offset 8.
    EXPECT_EQ(std::string(two, 2), "xx");
    s.Seek(2008);
    EXPECT_EQ(s.Write("end", 3), 3u);
  }
  // After the destructor the source holds 2008 + 3 bytes, with byte 7 untouched and byte 8 the
  // first written one.
  ASSERT_EQ(target.Data.size(), 2011u);
  EXPECT_EQ(target.Data[7], 'x');
  EXPECT_EQ(target.Data[8], 'w');
  EXPECT_EQ(std::string(target.Data.end() - 3, target.Data.end()), "end");
}

TEST(AudioOggStream, PageSizesAndBodies) {
  // 27 header bytes plus the largest lacing table of 255 entries.
  uint8_t header[282] = {};
  // Three segments of 255, 255 and 10 give a body of 520, a header of 27+3 = 30, and a page of
  // 550.
  header[26] = 3, header[27] = 255, header[28] = 255, header[29] = 10;
  EXPECT_EQ(TOGGStream::GetBodySize(header), 520u);
  EXPECT_EQ(TOGGStream::GetHeaderSize(header), 30u);
  EXPECT_EQ(TOGGStream::GetPageSize(header), 550u);

  TMemoryStream src;
  // The third page is cut to 30 bytes: its 28-byte header and 2 of its 4 body bytes.
  const std::string pages = OggPage("") + OggPage("abc") + OggPage("defg").substr(0, 30);
  src.Data.assign(pages.begin(), pages.end());
  TOGGStream ogg(&src);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ogg.FirstHeader), 4), "OggS");
  // The constructor keeps a copy of the first header but leaves the source at position 0.
  EXPECT_EQ(src.Position(), 0);
  TMemoryStream dest;
  EXPECT_TRUE(ogg.ReadNextPage(dest));
  EXPECT_EQ(dest.Size(), 0);
  EXPECT_TRUE(ogg.ReadNextPage(dest));
  EXPECT_EQ(std::string(dest.Data.begin(), dest.Data.end()), "abc");
  // A body cut short by the end of the file, then no page at all.
  EXPECT_FALSE(ogg.ReadNextPage(dest));
  EXPECT_FALSE(ogg.ReadNextPage(dest));
  // Only the two complete pages are counted.
  EXPECT_EQ(ogg.PageCount, 2);
}

TEST(AudioOggStream, ID3v2SizeAtTheStart) {
  struct Row {
    const char *name;
    std::string bytes;
    uint32_t size;
  } rows[] = {
      {"size bytes 00 00 02 01", "ID3\x03" + Bytes(2) + std::string("\x00\x00\x02\x01", 4) + Bytes(300), 267},
      {"tag longer than the stream", "ID3\x03" + Bytes(2) + std::string("\x00\x00\x02\x01", 4) + Bytes(90), 0},
      {"FLAC marker", "fLaC" + Bytes(96), 0},
      {"shorter than a header", "ID3", 0},
  };
  // Synchsafe 00 00 02 01 is 2*128+1 = 257, plus the 10-byte header gives 267; a tag longer than
  // the 100-byte stream, a non-ID3 start, or fewer than 10 bytes all give 0.
  for (const auto &r : rows) {
    TMemoryStream m;
    m.Data.assign(r.bytes.begin(), r.bytes.end());
    EXPECT_EQ(GetID3v2Size(m), r.size) << r.name;
  }
  uint8_t sync[4] = {0x7F, 0x7F, 0x7F, 0x7F};
  // Each byte contributes 7 bits, so four 0x7F bytes give 28 set bits.
  EXPECT_EQ(DecodeSyncSafe(sync), 0x0FFFFFFFu);
}

// ---------------------------------------------------------------- FLAC

TEST(AudioFlac, StreamValuesBitRateAndComments) {
  // Keys match case-insensitively and the first ARTIST and DATE win; "no equals" is dropped (7 of
  // 8 entries kept), and the tab in COMMENT becomes a space while the newline stays.
  const std::string comments = CommentBlock("vendor", {"title=Abc", "ARTIST=First", "Artist=Second", "no equals",
                                                       "DATE=2001", "DATE=2002", "COMMENT=a\tb\nc", "TRACKNUMBER=0"});
  std::string file = NativeFlac(FlacBlock(4, comments, true));
  // About 1,000,100 bytes over 10 s: 1,000,100*8/10/1000 rounds to 800 kbit/s.
  file += Bytes(1000000);
  TFlacTag tag;
  ASSERT_TRUE(tag.ReadFromFile(WriteTemp("tags.flac", file)));
  EXPECT_EQ(tag.ResultCode, 0);
  // 1 for native FLAC; Ogg FLAC reports 2.
  EXPECT_EQ(tag.Container, 1);
  EXPECT_DOUBLE_EQ(tag.GetDuration(), 10.0);
  EXPECT_EQ(tag.GetChannels(), aicStereo);
  EXPECT_EQ(tag.BitsPerSample, 16);
  EXPECT_EQ(tag.BitRate, 800);
  EXPECT_EQ(tag.Title, "Abc");
  EXPECT_EQ(tag.Artist, "First");
  EXPECT_EQ(tag.Year, "2001");
  EXPECT_EQ(tag.Comment, "a b\nc");
  EXPECT_EQ(tag.Vendor, "vendor");
  EXPECT_EQ(tag.Comments.size(), 7u);
  EXPECT_TRUE(tag.TagsRead);
}

TEST(AudioFlac, ResultCodesOfTheWalk) {
  // This block is not marked last, so the rows that use it add a closing block after it.
  const std::string comments = FlacBlock(4, CommentBlock("v", {"TITLE=T"}), false);
  struct Row {
    const char *name;
    std::string bytes;
    int32_t code;
    const char *title;
  } rows[] = {
      {"only STREAMINFO", NativeFlac(""), 1, ""},
      {"picture before comments", NativeFlac(FlacBlock(6, Bytes(5000), false) + FlacBlock(4, CommentBlock("v", {"TITLE=P"}), true)), 0, "P"},
      {"padding, a second padding is kept", NativeFlac(FlacBlock(1, Bytes(100), false) + FlacBlock(1, Bytes(10), false) + comments + FlacBlock(1, "", true)), 0, "T"},
      {"type 7 ends the walk", NativeFlac(comments + FlacBlock(7, Bytes(4), false) + FlacBlock(4, CommentBlock("v", {"TITLE=later"}), true)), 0, "T"},
      {"title with nothing after =", NativeFlac(FlacBlock(4, CommentBlock("v", {"Title="}), true)), 0, ""},
      {"behind a 2048-byte ID3v2 tag", ID3v2(2048) + NativeFlac(comments + FlacBlock(1, "", true)), 0, "T"},
      {"marker 1 byte after the tag", ID3v2(2048) + " " + NativeFlac(comments), 8, ""},
      {"not FLAC at all", Bytes(100, 'z'), 8, ""},
      {"empty", "", 4, ""},
      {"kept block past the end", NativeFlac(FlacBlock(3, Bytes(100), true).substr(0, 50)), 65535, ""},
  };
  for (const auto &r : rows) {
    TFlacTag tag;
    TMemoryStream m;
    m.Data.assign(r.bytes.begin(), r.bytes.end());
    // ReadFromStream returns the result code itself. GetCommentValue finds "TITLE=T" under
    // "title", and rows whose walk stops early or fails show an empty title.
    EXPECT_EQ(tag.ReadFromStream(m, true, true), r.code) << r.name;
    EXPECT_EQ(tag.GetCommentValue("title"), r.title) << r.name;
  }
}

// The stream info holds 36 bits of sample count: 2^32 + 44100 samples at
// 44100 Hz last 97392.5 s, not 1 s.
TEST(AudioFlac, SampleCountUsesAll36Bits) {
  TFlacTag tag;
  // With all 36 bits kept, the count's top nibble is 1; the second file sets every bit, 2^36-1.
  ASSERT_TRUE(tag.ReadFromFile(WriteTemp("big.flac", NativeFlac(FlacBlock(1, "", true), (1ULL << 32) + 44100))));
  EXPECT_EQ(tag.Samples, (int64_t(1) << 32) + 44100);
  EXPECT_DOUBLE_EQ(tag.GetDuration(), ((1ULL << 32) + 44100) / 44100.0);
  ASSERT_TRUE(tag.ReadFromFile(WriteTemp("max.flac", NativeFlac(FlacBlock(1, "", true), (1ULL << 36) - 1))));
  EXPECT_EQ(tag.Samples, (int64_t(1) << 36) - 1);
}

TEST(AudioFlac, HostileCountsAndLengthsStopAtTheEndOfTheData) {
  // A comment count near 2^31 in a truncated block, a length of 2 GiB, and a
  // vendor length far past the end: each read ends at once with False.
  const std::string rows[] = {
      NativeFlac(FlacBlock(4, U32LE(1) + "v" + U32LE(0x7FFFFFF0) + U32LE(3) + "a=b", true)),
      NativeFlac(FlacBlock(4, U32LE(1) + "v" + U32LE(1) + U32LE(0x7FFFFFFF) + "TITLE=x", true)),
      NativeFlac(FlacBlock(4, U32LE(0x7FFFFFFF) + "v", true)),
  };
  // Each of the three rows fails with the same code as a block cut short by the end of the data.
  for (const auto &bytes : rows) {
    TFlacTag tag;
    EXPECT_FALSE(tag.ReadFromFile(WriteTemp("hostile.flac", bytes)));
    EXPECT_EQ(tag.ResultCode, 65535);
    EXPECT_TRUE(tag.Title.empty());
  }
}

TEST(AudioFlac, OggFlacWithACommentBlockOverThreePages) {
  // Ogg FLAC first packet: 0x7F "FLAC", mapping version 1.0, one header packet to follow (16-bit
  // big-endian), the native marker and STREAMINFO for 8000 Hz mono, 8000 samples (1 s).
  std::string first = "\x7F" "FLAC" + std::string("\x01\x00", 2) + std::string("\x00\x01", 2) + "fLaC" +
                      FlacBlock(0, StreamInfo(8000, 1, 16, 8000), false);
  ASSERT_EQ(first.size(), 51u);
  const std::string big(9000, 'x');
  // A picture and a padding block before the comments: stepping over them
  // needs the pages they span as well.
  const std::string block = FlacBlock(6, Bytes(7000, 'p'), false) + FlacBlock(1, Bytes(5000), false) +
                            FlacBlock(4, CommentBlock("v", {"TITLE=Spanning", "ARTIST=" + big}), true);
  // The metadata is 7004 + 5004 + 9042 = 21050 bytes in 4000-byte pages. The comment block starts
  // at 12008, so it fills pages four to six. The audio page's granule of 8000 gives 1 s.
  const std::string file = OggPage(first, 0, 2) + OggPages(block, 4000) + OggPage("\xFF\xF8 audio", 8000);
  TFlacTag tag;
  ASSERT_TRUE(tag.ReadFromFile(WriteTemp("ogg.flac", file)));
  EXPECT_EQ(tag.Container, 2);
  EXPECT_EQ(tag.Title, "Spanning");
  EXPECT_EQ(tag.Artist, big);
  EXPECT_DOUBLE_EQ(tag.GetDuration(), 1.0);

  std::string otherMapping = first;
  // Byte 5 is the mapping's major version; version 2 makes the read return 7.
  otherMapping[5] = 2;
  TMemoryStream m;
  const std::string bad = OggPage(otherMapping, 0, 2);
  m.Data.assign(bad.begin(), bad.end());
  EXPECT_EQ(tag.ReadFromStream(m, true, true), 7);
}

TEST(AudioFlac, FixturesMadeByFlac) {
  // Values as metaflac and ffprobe report them for these files.
  struct Row {
    const char *file;
    const char *title, *artist, *year, *track;
    int32_t rate;
    TAudioInfoChannels channels;
    int64_t samples;
  } rows[] = {
      {"flac_native_tags.flac", "Flac Tïtle", "Flac Artist", "2019", "3/12", 8000, aicMono, 4000},
      {"flac_picture_first.flac", "After Picture", "Pic Artist", "", "", 16000, aicStereo, 8000},
      {"flac_padding.flac", "Padded", "", "", "0", 8000, aicMono, 4000},
      {"flac_id3v2_front.flac", "Flac Tïtle", "Flac Artist", "2019", "3/12", 8000, aicMono, 4000},
      {"flac_ogg.flac", "Ogg Flac", "Ogg Artist", "", "", 8000, aicMono, 4000},
  };
  // The fixture with an ID3v2 tag in front must give the same values as flac_native_tags.flac, and
  // the track stays as the text "3/12".
  for (const auto &r : rows) {
    TFlacTag tag;
    ASSERT_TRUE(tag.ReadFromFile(Fixture(r.file))) << r.file;
    EXPECT_EQ(tag.Title, r.title) << r.file;
    EXPECT_EQ(tag.Artist, r.artist) << r.file;
    EXPECT_EQ(tag.Year, r.year) << r.file;
    EXPECT_EQ(tag.Track, r.track) << r.file;
    EXPECT_EQ(tag.SampleRate, r.rate) << r.file;
    EXPECT_EQ(tag.GetChannels(), r.channels) << r.file;
    EXPECT_EQ(tag.Samples, r.samples) << r.file;
  }
}

// ---------------------------------------------------------------- Ogg Vorbis, Opus, Speex

TEST(AudioVorbis, CodecHeadersDurationAndBitRate) {
  // ARTIST twice and an entry without '=' check that the first value wins and junk is dropped.
  const std::string tags = CommentBlock("vendor", {"TITLE=t", "ARTIST=a1", "ARTIST=a2", "junk"});
  struct Row {
    const char *name;
    std::string file;
    int32_t kind;
    double duration;
    int32_t rate;
    TAudioInfoChannels channels;
    int32_t bitRate; // -1: from the size
  } rows[] = {
      {"Opus", OggPage(OpusHead(2, 44100), 0, 2) + OggPage("OpusTags" + tags) + OggPage(Bytes(100), 4800000),
       oggKindOpus, 100.0, 44100, aicStereo, -1},
      {"Vorbis nominal 128000", OggPage(VorbisIdent(1, 44100, 128000), 0, 2) + OggPage("\x03vorbis" + tags) +
       OggPage(Bytes(100), 441000), oggKindVorbis, 10.0, 44100, aicMono, 128},
      {"Vorbis nominal 0", OggPage(VorbisIdent(6, 48000, 0), 0, 2) + OggPage("\x03vorbis" + tags) +
       OggPage(Bytes(1000), 48000), oggKindVorbis, 1.0, 48000, aicMultiChannel, -1},
      {"Speex", OggPage(SpeexHead(16000, 1), 0, 2) + OggPage(tags) + OggPage(Bytes(10), 160000),
       oggKindSpeex, 10.0, 16000, aicMono, -1},
  };
  for (const auto &r : rows) {
    TVorbisTag tag;
    ASSERT_TRUE(tag.ReadFromFile(WriteTemp("v.ogg", r.file))) << r.name;
    // Opus's 4800000 granules at 48 kHz give 100 s whatever rate OpusHead holds; Vorbis and Speex
    // divide by their own rates: 441000/44100 = 10 s, 160000/16000 = 10 s.
    EXPECT_EQ(tag.StreamKind, r.kind) << r.name;
    EXPECT_DOUBLE_EQ(tag.GetDuration(), r.duration) << r.name;
    EXPECT_EQ(tag.GetSampleRate(), r.rate) << r.name;
    EXPECT_EQ(tag.GetChannels(), r.channels) << r.name;
    const int32_t expected =
        r.bitRate >= 0 ? r.bitRate : int32_t(std::nearbyint(double(tag.FileSize - tag.AudioStart) / r.duration / 125.0));
    EXPECT_EQ(tag.GetBitRate(), expected) << r.name;
    EXPECT_EQ(tag.Title, "t") << r.name;
    EXPECT_EQ(tag.Artist, "a1") << r.name;
    // Three frames: TITLE and both ARTIST entries, without "junk".
    EXPECT_EQ(tag.Frames.size(), 3u) << r.name;

    // An ID3v2 tag in front changes nothing but the sizes.
    TVorbisTag behind;
    ASSERT_TRUE(behind.ReadFromFile(WriteTemp("id3.ogg", ID3v2(300) + r.file))) << r.name;
    // ID3Size covers the whole tag, header included.
    EXPECT_EQ(behind.ID3Size, 300);
    EXPECT_DOUBLE_EQ(behind.GetDuration(), r.duration) << r.name;
    EXPECT_EQ(behind.Title, "t") << r.name;
  }
}

TEST(AudioVorbis, CommentHeaderOverSeveralPagesAndCoverArt) {
  const std::string picture(20000, 'Q');
  const std::string packet = "OpusTags" + CommentBlock("v", {"METADATA_BLOCK_PICTURE=" + picture, "TITLE=After"});
  const std::string file = OggPage(OpusHead(1, 48000), 0, 2) + OggPages(packet, 4096) + OggPage(Bytes(10), 48000);
  TVorbisTag tag;
  ASSERT_TRUE(tag.ReadFromFile(WriteTemp("cover.opus", file)));
  EXPECT_EQ(tag.Title, "After");
  SetNumberFormat(TNumberFormat{".", ","});
  // 20000/1024 = 19.53 KB; the number format is set first because the text follows the global
  // decimal separator.
  EXPECT_EQ(tag.GetFrameText("metadata_block_picture"), "COVER ART BINARY 19.53 KB");
  EXPECT_DOUBLE_EQ(tag.GetDuration(), 1.0);

  // A comment length that runs past the last page fails the read.
  TVorbisTag cut;
  // With 4140-byte pages, 9000 bytes keep two pages and part of a third, well short of the
  // 20023-byte picture entry.
  const std::string broken = OggPage(OpusHead(1, 48000), 0, 2) + OggPages(packet, 4096).substr(0, 9000);
  EXPECT_FALSE(cut.ReadFromFile(WriteTemp("cut.opus", broken)));
}

TEST(AudioVorbis, TheoraFirstAndUnrecognisedStreams) {
  const std::string tags = CommentBlock("v", {"TITLE=Video"});
  const std::string theora = OggPage("\x80theora" + Bytes(40), 0, 2) + OggPage(VorbisIdent(2, 44100, 0), 0, 2) +
                             OggPage("\x81theora" + tags) + OggPage(Bytes(10), 999);
  TVorbisTag tag;
  ASSERT_TRUE(tag.ReadFromFile(WriteTemp("video.ogg", theora)));
  EXPECT_EQ(tag.StreamKind, oggKindTheora);
  EXPECT_EQ(tag.Title, "Video");
  EXPECT_EQ(tag.GetDuration(), 0.0);
  EXPECT_EQ(tag.GetSampleRate(), 0);
  EXPECT_EQ(tag.GetChannels(), aicUnknown);
  EXPECT_EQ(tag.GetBitRate(), 0);

  // An empty file, a bare "OggS", 200 bytes with no page, two Theora headers with no audio header,
  // and an Opus vendor length of 2^31: each read fails.
  const std::string rows[] = {"", "OggS", Bytes(200, 'x'), OggPage("\x80theora") + OggPage("\x81theora" + tags),
                              OggPage(OpusHead(2, 1)) + OggPage("OpusTags" + U32LE(0x80000000))};
  for (const auto &bytes : rows) EXPECT_FALSE(TVorbisTag().ReadFromFile(WriteTemp("bad.ogg", bytes)));
}

TEST(AudioVorbis, LastGranuleFromOneTailReadMatchesProbingEveryPosition) {
  // The old way: probe 4 bytes at each position from the end, 40961 positions.
  auto probe = [](const std::string &d) -> int64_t {
    // Scans at most 40961 start positions back from the end; a granule cut short by the end reads
    // as zero bytes.
    for (int64_t i = 0; i <= 40960; ++i) {
      const int64_t p = int64_t(d.size()) - 4 - i;
      if (p < 0) break;
      if (d.compare(size_t(p), 4, "OggS") != 0) continue;
      std::string h = d.substr(size_t(p), 14);
      h.resize(14, '\0');
      int64_t g = 0;
      for (int k = 7; k >= 0; --k) g = (g << 8) | uint8_t(h[6 + k]);
      return g;
    }
    return 0;
  };
  // Rows two and three put their last page more than 40964 bytes from the end, so both expect 0.
  // "OggS\0\0\x01\x02" gives 0x0201, "Ogg" gives 0, and a bare trailing "OggS" gives 0 rather than
  // the page before it.
  const std::string rows[] = {
      OggPage("abc", 1234),
      OggPage("x", 5) + OggPage(Bytes(3000), 77) + Bytes(40000, 'j'),
      OggPage("x", 5) + Bytes(41000, 'j'),
      Bytes(100, 'a') + "OggS\x00\x00\x01\x02",
      "Ogg",
      OggPage("x", 0x0102030405060708ULL) + "OggS",
  };
  for (const auto &d : rows) {
    TMemoryStream m;
    m.Data.assign(d.begin(), d.end());
    EXPECT_EQ(TVorbisTag::GetLastGranulePos(m), probe(d)) << d.size();
  }
}

TEST(AudioVorbis, FormatByteSize) {
  SetNumberFormat(TNumberFormat{".", ","});
  // Below 1024 the count is shown in Byte; above, two decimals in powers of 1024, up to INT64_MAX
  // as 8.00 EB.
  const std::pair<int64_t, const char *> rows[] = {
      {0, "0 Byte"}, {1023, "1023 Byte"}, {1024, "1.00 KB"}, {1536, "1.50 KB"}, {1048576, "1.00 MB"},
      {20000, "19.53 KB"}, {1LL << 50, "1.00 PB"}, {INT64_MAX, "8.00 EB"},
  };
  for (const auto &[n, text] : rows) EXPECT_EQ(FormatByteSize(n), text) << n;
  // The decimal separator follows the number format; the last line restores '.' for later tests.
  SetNumberFormat(TNumberFormat{",", "."});
  EXPECT_EQ(FormatByteSize(1536), "1,50 KB");
  SetNumberFormat(TNumberFormat{".", ","});
}

TEST(AudioVorbis, FixturesMadeByEncoders) {
  // Values as ogginfo and opusinfo report them; the Opus duration keeps the
  // pre-skip (312 samples at 48 kHz), which the reader does not subtract.
  struct Row {
    const char *file;
    int32_t kind;
    const char *title, *artist, *track;
    int32_t rate;
    TAudioInfoChannels channels;
    double duration;
    int32_t bitRate; // 0: not checked
  } rows[] = {
      {"vorbis_tags.ogg", oggKindVorbis, "Vorbis Tïtle", "Vorbis Artist", "7", 44100, aicStereo, 0.25, 64},
      {"vorbis_id3v2_front.ogg", oggKindVorbis, "Vorbis Tïtle", "Vorbis Artist", "7", 44100, aicStereo, 0.25, 64},
      {"opus_tags.opus", oggKindOpus, "Opus Tïtle", "Opus Artist", "4", 16000, aicStereo, 0.5 + 312 / 48000.0, 0},
      {"opus_picture.opus", oggKindOpus, "Opus Cover", "Cover Artist", "", 8000, aicMono, 0.5 + 312 / 48000.0, 0},
      {"speex_tags.spx", oggKindSpeex, "Speex Title", "", "", 8000, aicMono, 0.5, 0},
  };
  for (const auto &r : rows) {
    TVorbisTag tag;
    ASSERT_TRUE(tag.ReadFromFile(Fixture(r.file))) << r.file;
    EXPECT_EQ(tag.StreamKind, r.kind) << r.file;
    EXPECT_EQ(tag.Title, r.title) << r.file;
    EXPECT_EQ(tag.Artist, r.artist) << r.file;
    EXPECT_EQ(tag.Track, r.track) << r.file;
    EXPECT_EQ(tag.GetSampleRate(), r.rate) << r.file;
    EXPECT_EQ(tag.GetChannels(), r.channels) << r.file;
    EXPECT_NEAR(tag.GetDuration(), r.duration, 0.001) << r.file;
    // A bitRate of 0 skips the check.
    if (r.bitRate) {
      EXPECT_EQ(tag.GetBitRate(), r.bitRate) << r.file;
    }
  }
}
