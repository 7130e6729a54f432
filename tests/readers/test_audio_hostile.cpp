// Damaged files: every truncation and a sweep of byte changes over real and
// hand-built files must give clean results from every audio reader.
#include "readers/OBLAudioInfo.h"
#include "readers/OBLAudioInfoAPE.h"
#include "readers/OBLAudioInfoMP3.h"
#include "readers/OBLAudioInfoWAV.h"
#include "readers/OBLAudioInfoWMA.h"

#include "base/OBLUnicode.h"

#include "audio_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

using namespace ombrix;
using namespace audiotest;

namespace {

void ReadEverything(const std::string &path, int64_t size) {
  TFileReader f(path);
  ASSERT_TRUE(f.IsOpen());
  TID3v1Tag v1;
  v1.ReadFromStream(f);
  EXPECT_TRUE(IsValidUTF8(v1.Title) && IsValidUTF8(v1.Comment));
  TID3v2Tag v2;
  v2.ReadFromStream(f);
  size_t stored = 0;
  for (const auto &fr : v2.Frames) stored += fr.Stored.size();
  EXPECT_LE(int64_t(stored), size);
  for (int field = 0; field < id3fCount; ++field) EXPECT_TRUE(IsValidUTF8(v2.GetText(field)));
  EXPECT_TRUE(IsValidUTF8(v2.GetTextEx(id3fComment, "*", "")));
  EXPECT_TRUE(IsValidUTF8(v2.GetGenre()));
  f.Seek(v2.Exists && int64_t(v2.Size) <= size ? v2.Size : 0);
  TMpegInfo m;
  m.ReadFromStream(f);
  EXPECT_LT(m.FirstFramePos, size);
  EXPECT_TRUE(std::isfinite(m.Duration) && m.Duration >= 0);
  TAPEv2Tag ape;
  ape.ReadFromStream(f);
  for (const auto &fr : ape.Frames) EXPECT_LE(int64_t(fr->Stream.size()), size);
  EXPECT_TRUE(IsValidUTF8(ape.Title) && IsValidUTF8(ape.Artist));
  TWMATag wma;
  wma.ReadFromFile(path);
  EXPECT_TRUE(IsValidUTF8(wma.Title));
  TWAVTag wav;
  wav.ReadFromFile(path);
  EXPECT_TRUE(std::isfinite(wav.Duration));
}

std::string HandBuiltTags() {
  // ID3v2.4: unsynchronisation, extended header and footer flags.
  std::string frames = std::string("TIT2") + SynchSafe(6) + '\0' + '\x02' + "\x01\xFF" + std::string(1, '\0') + "\xFE" +
                       "A" + std::string(1, '\0') + "TCON" + SynchSafe(5) + std::string(2, '\0') + std::string("\0(17)", 5);
  std::string ext = SynchSafe(6) + "\x01" + std::string(1, '\0');
  std::string body = ext + frames + std::string(16, '\0');
  std::string tag = std::string("ID3\x04\x00\xD0", 6) + SynchSafe(uint32_t(body.size())) + body + "3DI" +
                    std::string(7, '\0');
  std::string frame(417, '\0');
  frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90);
  std::string audio;
  for (int i = 0; i < 4; ++i) audio += frame;
  // APEv2 tag followed by an ID3v1 tag.
  std::string item = U32LE(4) + U32LE(0) + "Title" + '\0' + "Tune";
  std::string ape = item + "APETAGEX" + U32LE(2000) + U32LE(uint32_t(item.size() + 32)) + U32LE(1) +
                    std::string(12, '\0');
  std::string v1 = "TAG" + std::string(124, 'x') + "\x11";
  return tag + audio + ape + v1;
}

std::vector<std::pair<std::string, std::string>> Inputs() {
  std::vector<std::pair<std::string, std::string>> in;
  for (const char *name : {"mp3_cbr32_mono_id3v1.mp3", "mp3_cbr64_js_id3v2utf16.mp3", "mp3_vbr_xing_latin1.mp3",
                           "mp3_ffmpeg_v23.mp3", "mp3_ffmpeg_v24.mp3", "mp3_mpeg25_8k_mono.mp3",
                           "mp2_mpeg2_24k_stereo.mp2", "wma_v2_mono.wma", "wav_pcm8_mono.wav", "wav_ext_6ch.wav"})
    in.emplace_back(name, ReadBytes(Fixture(name)));
  in.emplace_back("handbuilt", HandBuiltTags());
  return in;
}

} // namespace

TEST(AudioHostile, EveryTruncation) {
  for (const auto &[name, bytes] : Inputs()) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    // Every length where the tags and first frames end, then a stride.
    for (size_t n = 0; n <= bytes.size(); n += (n < 700 || n + 300 > bytes.size() ? 1 : 37)) {
      SCOPED_TRACE(n);
      ReadEverything(WriteTemp("cut.bin", bytes.substr(0, n)), int64_t(n));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(AudioHostile, ByteSweepOverHeaders) {
  for (const auto &[name, bytes] : Inputs()) {
    SCOPED_TRACE(name);
    // The tags and first frames sit in the first bytes; the tail holds the end tags.
    std::vector<size_t> spots;
    for (size_t i = 0; i < std::min<size_t>(bytes.size(), 300); ++i) spots.push_back(i);
    for (size_t i = bytes.size() > 170 ? bytes.size() - 170 : 0; i < bytes.size(); ++i) spots.push_back(i);
    for (size_t i : spots)
      for (char v : {'\x00', '\xFF'}) {
        std::string changed = bytes;
        changed[i] = v;
        SCOPED_TRACE(i);
        ReadEverything(WriteTemp("swept.bin", changed), int64_t(changed.size()));
        if (HasFatalFailure()) return;
      }
  }
}

TEST(AudioHostile, HandBuiltTagsReadWhole) {
  const std::string path = WriteTemp("handbuilt.mp3", HandBuiltTags());
  TFileReader f(path);
  TID3v2Tag v2;
  ASSERT_EQ(v2.ReadFromStream(f), 0);
  EXPECT_TRUE(v2.FooterPresent);
  EXPECT_TRUE(v2.Unsynchronisation);
  EXPECT_EQ(v2.GetText(id3fTitle), "A");
  EXPECT_EQ(v2.GetGenre(), "Rock");
  f.Seek(v2.Size);
  TMpegInfo m;
  EXPECT_EQ(m.ReadFromStream(f), 0);
  EXPECT_EQ(m.FirstFramePos, int64_t(v2.Size));
  TAPEv2Tag ape;
  EXPECT_EQ(ape.ReadFromStream(f), 0);
  EXPECT_EQ(ape.Title, "Tune");
  TID3v1Tag v1;
  EXPECT_EQ(v1.ReadFromStream(f), 0);
  EXPECT_EQ(v1.GetGenre(), "Rock");
}

namespace {

std::string TextFrame23(const std::string &id, const std::string &text) {
  const std::string data = std::string(1, '\0') + text;
  return id + U32BE(uint32_t(data.size())) + std::string(2, '\0') + data;
}

std::string Tag23(const std::string &body) {
  return "ID3" + std::string("\3\0\0", 3) + SynchSafe(uint32_t(body.size())) + body;
}

// A compressed text frame of 2.3 whose text inflates from a few bytes.
std::string DeflatedText23(const std::string &id, const std::string &text) {
  const std::string data = std::string(1, '\0') + text;
  return DeflatedFrame23(id, uint32_t(data.size()), Deflated(data));
}

} // namespace

// Compressed frames inflate when a field is read, and only those count
// against the tag's 16 MiB: frames read after that keep no content, frames
// no field reads (pictures, private data) neither inflate nor count.
TEST(AudioHostile, CompressedFramesInflateWhenReadAndTogetherToOneFramesCap) {
  constexpr uint32_t kBomb = 4u << 20, kTagCap = 16u << 20;
  const std::string xs(kBomb, 'x');
  std::string body = TextFrame23("TIT2", "Kept title");
  for (const char *id : {"APIC", "PRIV", "GEOB", "APIC"}) body += DeflatedText23(id, std::string(kBomb, '\0'));
  // Read in field order: album, composer and source artist inflate 12 MiB,
  // the rights would pass the cap, the encoder comes after it.
  for (const char *id : {"TALB", "TCOM", "TOPE", "TCOP"}) body += DeflatedText23(id, xs);
  body += DeflatedText23("TENC", "Encoder") + TextFrame23("TYER", "1999");
  TFileReader f(WriteTemp("bombs.mp3", Tag23(body)));
  TID3v2Tag v2;
  ASSERT_EQ(v2.ReadFromStream(f), 0);
  // The frames no field reads are not kept.
  EXPECT_EQ(v2.Frames.size(), 9u);
  const struct {
    int32_t field;
    std::string text;
  } reads[] = {{id3fTitle, "Kept title"}, {id3fAlbum, xs}, {id3fComposer, xs}, {id3fSourceArtist, xs},
               {id3fRights, ""},         {id3fEncodedBy, ""}, {id3fYear, "1999"}, {id3fPicture, ""}};
  for (const auto &r : reads) EXPECT_EQ(v2.GetText(r.field), r.text) << v2.FrameID(r.field);
  size_t inflated = 0;
  for (const auto &fr : v2.Frames)
    if (fr.Flags & 0x80) inflated += fr.Data.size();
  EXPECT_LE(inflated, size_t{kTagCap});
}

// Two compressed pictures of 9 MiB each before a compressed title and
// artist, as a tagger writes them, in a file of 21 KB: title and artist read.
TEST(AudioHostile, CompressedPicturesLeaveTheBudgetToTheTitleAndArtist) {
  const std::string picture = std::string("\0image/png\0\3\0", 13) + std::string(9u << 20, '\x89');
  std::string body;
  for (int i = 0; i < 2; ++i) body += DeflatedFrame23("APIC", uint32_t(picture.size()), Deflated(picture));
  body += DeflatedText23("TIT2", "Night Drive") + DeflatedText23("TPE1", "Mira Kos");
  const std::string bytes = Tag23(body) + ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3"));
  EXPECT_LT(bytes.size(), 100000u);
  const std::string path = WriteTemp("pictures.mp3", bytes);
  TAudioInfo info;
  ASSERT_TRUE(info.LoadFromFile(path));
  EXPECT_EQ(info.Title, "Night Drive");
  EXPECT_EQ(info.Artist, "Mira Kos");
  if (!HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool is not installed");
  const std::string out = RunCommand("exiftool -s3 -Title -Artist " + testutil::ShellQuote(path));
  EXPECT_EQ(out, "Night Drive\nMira Kos\n");
}

// A title compressed to 24 KB that inflates to just below the tag's 16 MiB
// reads whole, and its content holds no more room than the frame declares:
// room grown past that for the last bytes was twice the title's size.
TEST(AudioHostile, ACompressedTitleNearTheTagsCapReadsWholeInItsOwnRoom) {
  std::string title;
  title.reserve(16'777'116);
  for (size_t k = 0; title.size() < 16'777'116; ++k) title += "Title " + std::to_string(k % 10) + ' ';
  title.resize(16'777'116);
  const std::string data = std::string(1, '\0') + title, packed = Deflated(data);
  EXPECT_LT(packed.size(), 100'000u);
  const std::string path =
      WriteTemp("long-title.mp3", Tag23(DeflatedFrame23("TIT2", uint32_t(data.size()), packed)) +
                                      ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3")));
  TAudioInfo info;
  ASSERT_TRUE(info.LoadFromFile(path));
  EXPECT_EQ(info.Title.size(), title.size());
  EXPECT_TRUE(info.Title == title);

  TFileReader f(path);
  TID3v2Tag v2;
  ASSERT_EQ(v2.ReadFromStream(f), 0);
  EXPECT_EQ(v2.GetText(id3fTitle).size(), title.size());
  ASSERT_EQ(v2.Frames.size(), 1u);
  EXPECT_EQ(v2.Frames[0].Data.size(), data.size());
  EXPECT_LE(v2.Frames[0].Data.capacity(), data.size() + 1);
}

// A tag of 64 MB of 6-byte ID3v2.2 frames (a frame record each took 1.8 GB):
// the tag keeps only frames that fields read, a few of each ID, and the
// values are those of the frames the fields take.
TEST(AudioHostile, ATagOfTinyFramesKeepsAFewFramesPerField) {
  auto frame22 = [](const std::string &id, const std::string &data) { return id + U24BE(uint32_t(data.size())) + data; };
  std::string body = frame22("TP1", std::string("\0Artist", 7)) + frame22("COM", std::string("\0eng\0Comment", 12));
  const std::string tiny = frame22("XYZ", "") + frame22("TT2", "") + frame22("COM", "") + frame22("TAL", "");
  body.reserve(size_t{64} << 20);
  while (body.size() < (size_t{64} << 20)) body += tiny;
  body += frame22("TT2", std::string("\0Last title", 11));
  const std::string path = WriteTemp("tiny.mp3", "ID3" + std::string("\2\0\0", 3) + SynchSafe(uint32_t(body.size())) +
                                                     body + ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3")));
  TFileReader f(path);
  TID3v2Tag v2;
  ASSERT_EQ(v2.ReadFromStream(f), 0);
  size_t stored = 0;
  for (const auto &fr : v2.Frames) stored += fr.Stored.size() + fr.ID.capacity();
  EXPECT_LE(v2.Frames.size(), 4u * 17u);
  EXPECT_LE(stored, 4096u);
  // The first sixteen of an ID and the last; comments also the first
  // without description after them.
  const auto kept = [&](const std::string &id) {
    return std::count_if(v2.Frames.begin(), v2.Frames.end(), [&](const TID3v2Frame &fr) { return fr.ID == id; });
  };
  EXPECT_EQ(kept("TT2"), 17);
  EXPECT_EQ(kept("TAL"), 17);
  EXPECT_EQ(kept("COM"), 18);
  EXPECT_EQ(v2.GetText(id3fTitle), "Last title");
  EXPECT_EQ(v2.GetText(id3fArtist), "Artist");
  EXPECT_EQ(v2.GetText(id3fAlbum), "");
  EXPECT_EQ(v2.GetTextEx(id3fComment, "*", ""), "Comment");
  TAudioInfo info;
  ASSERT_TRUE(info.LoadFromFile(path));
  EXPECT_EQ(info.Title, "Last title");
  EXPECT_EQ(info.Comment, "Comment");
}

// Comments are told apart by their descriptions: 8 MB of tiny described
// comments, each one's description looked at, keep a few frames, and the
// comment without description after them is the one read, also when
// described ones and another without description follow.
TEST(AudioHostile, ATagOfTinyDescribedCommentsKeepsAFewFrames) {
  auto frame22 = [](const std::string &id, const std::string &data) { return id + U24BE(uint32_t(data.size())) + data; };
  const std::string tiny = frame22("COM", std::string("\0engd\0x", 7)) + frame22("COM", std::string("\1eng\xFF\xFE\xE9\0\0\0", 10));
  std::string body;
  body.reserve(size_t{8} << 20);
  while (body.size() < (size_t{8} << 20)) body += tiny;
  body += frame22("COM", std::string("\0eng\0The user comment", 21)) + tiny + frame22("COM", std::string("\0eng\0Later", 10));
  const std::string path = WriteTemp("described.mp3", "ID3" + std::string("\2\0\0", 3) +
                                                          SynchSafe(uint32_t(body.size())) + body +
                                                          ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3")));
  TFileReader f(path);
  TID3v2Tag v2;
  ASSERT_EQ(v2.ReadFromStream(f), 0);
  size_t stored = 0;
  for (const auto &fr : v2.Frames) stored += fr.Stored.size() + fr.Data.size() + fr.ID.capacity();
  EXPECT_LE(v2.Frames.size(), 18u);
  EXPECT_LE(stored, 4096u);
  EXPECT_EQ(v2.GetTextEx(id3fComment, "*", ""), "The user comment");
}
