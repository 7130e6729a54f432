// Damaged files: every truncation and a sweep of byte changes over real and
// hand-built files must give clean results from every audio reader.
#include "readers/OBLAudioInfoAPE.h"
#include "readers/OBLAudioInfoMP3.h"
#include "readers/OBLAudioInfoWAV.h"
#include "readers/OBLAudioInfoWMA.h"

#include "base/OBLUnicode.h"

#include "audio_test_util.h"

#include <gtest/gtest.h>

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
  for (const auto &fr : v2.Frames) stored += fr.Header.size();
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

// The compressed frames of one tag inflate to at most 16 MiB together, as one
// frame may: frames past that keep no content, the frames before and the
// uncompressed ones after are read. Compressed frames that no field looks up
// are not inflated at all.
TEST(AudioHostile, CompressedFramesOfATagInflateToOneFramesCapTogether) {
  constexpr uint32_t kBomb = 4u << 20, kTagCap = 16u << 20;
  const std::string zeros = Deflated(std::string(kBomb, '\0'));
  auto text = [](const std::string &s) { return std::string(1, '\0') + s; };
  auto frame = [](const std::string &id, const std::string &data) {
    return id + U32BE(uint32_t(data.size())) + std::string(2, '\0') + data;
  };
  auto bombs = [&](const std::string &id) {
    std::string out;
    for (int i = 0; i < 8; ++i) out += DeflatedFrame23(id, kBomb, zeros);
    return out;
  };
  const struct Row {
    const char *what;
    std::string body;
    size_t frames;
    std::string title, artist, composer, year;
  } rows[] = {
      {"bombs under a field's ID",
       frame("TIT2", text("Kept title")) + DeflatedFrame23("TPE1", 7, Deflated(text("Artist"))) + bombs("TALB") +
           DeflatedFrame23("TCOM", 9, Deflated(text("Composer"))) + frame("TYER", text("1999")),
       12, "Kept title", "Artist", "", "1999"},
      {"bombs that no field looks up",
       frame("TIT2", text("Kept title")) + bombs("PRIV") + bombs("GEOB") +
           DeflatedFrame23("TCOM", 9, Deflated(text("Composer"))) + frame("TYER", text("1999")),
       19, "Kept title", "", "Composer", "1999"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string tag = "ID3" + std::string("\3\0\0", 3) + SynchSafe(uint32_t(r.body.size())) + r.body;
    TFileReader f(WriteTemp("bombs.mp3", tag));
    TID3v2Tag v2;
    ASSERT_EQ(v2.ReadFromStream(f), 0);
    EXPECT_EQ(v2.Frames.size(), r.frames);
    size_t inflated = 0;
    for (const auto &fr : v2.Frames)
      if (fr.Header[9] & 0x80) inflated += fr.Data.size();
    EXPECT_LE(inflated, size_t{kTagCap});
    EXPECT_EQ(v2.GetText(id3fTitle), r.title);
    EXPECT_EQ(v2.GetText(id3fArtist), r.artist);
    EXPECT_EQ(v2.GetText(id3fComposer), r.composer);
    EXPECT_EQ(v2.GetText(id3fYear), r.year);
  }
}
