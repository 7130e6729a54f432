// TAudioInfo: dispatch by extension with the signature fallback, the
// file-name fallback, the mapping of every reader, the clean-up and the
// column formatters.
#include "audio_test_util.h"
#include "readers/OBLAudioInfo.h"

#include <filesystem>

using namespace ombrix;
using namespace audiotest;

namespace {

// A fixture is copied under a chosen name, so the reader is first picked by that name's extension.
std::string CopyFixture(const std::string &fixture, const std::string &name) {
  return WriteTemp(name, ReadBytes(Fixture(fixture)));
}

} // namespace

// None of these files holds audio, so loading fails. Artist and title then come from the name
// without extension, split at the first " - ". "A - B - C" gives "A" and "B - C", and " - Intro"
// gives an empty artist.
TEST(AudioInfoFront, FileNameFallback) {
  struct Row {
    const char *name;
    const char *artist, *title;
  } rows[] = {
      {"Queen - Bohemian Rhapsody.xyz", "Queen", "Bohemian Rhapsody"},
      {"A - B - C.xyz", "A", "B - C"},
      {"Intro.xyz", "", "Intro"},
      {" - Intro.xyz", "", "Intro"},
      {"no extension", "", "no extension"},
  };
  for (const auto &r : rows) {
    const std::string path = WriteTemp(r.name, "nothing audio in here at all");
    TAudioInfo info;
    EXPECT_FALSE(info.LoadFromFile(path)) << r.name;
    EXPECT_EQ(info.Artist, r.artist) << r.name;
    EXPECT_EQ(info.Title, r.title) << r.name;
    // Even on failure the format and channels are Unknown, Codec is "Unknown", and FileName holds
    // the path.
    EXPECT_EQ(info.Format, aifUnknow) << r.name;
    EXPECT_EQ(info.Channels, aicUnknown) << r.name;
    EXPECT_EQ(info.Codec, "Unknown") << r.name;
    EXPECT_EQ(info.FileName, path) << r.name;
  }
  // A missing file: every reader step refuses, only the name fallback of an
  // unknown extension fills the texts.
  TAudioInfo missing;
  // A missing .mp3 gets no title, while a missing .xyz gets "away" from its name.
  EXPECT_FALSE(missing.LoadFromFile(TmpPath("gone - away.mp3")));
  EXPECT_TRUE(missing.Title.empty());
  EXPECT_FALSE(missing.LoadFromFile(TmpPath("gone - away.xyz")));
  EXPECT_EQ(missing.Title, "away");
  // A folder is not a file.
  std::filesystem::create_directories(TmpPath("folder.flac"));
  EXPECT_FALSE(missing.LoadFromFile(TmpPath("folder.flac")));
  EXPECT_EQ(DetectAudioFormat(TmpPath("folder.flac")), aifUnknow);
}

// "X - Y.mp3" and "m.bin" show the signature fallback. The extension either points at the wrong
// reader or at none, and the first bytes pick the right one. The WAV row has no tags, so artist
// and title come from "Art - Song". Duration is in whole seconds.
TEST(AudioInfoFront, EveryReaderThroughTheFrontEnd) {
  struct Row {
    const char *fixture;
    const char *name; // the name it is read under
    TAudioInfoFormat format;
    const char *artist, *title, *track;
    int32_t sampleRate;
    TAudioInfoChannels channels;
    int32_t duration;
  } rows[] = {
      {"flac_native_tags.flac", "a.flac", aifFLAC, "Flac Artist", "Flac Tïtle", "3/12", 8000, aicMono, 0},
      {"flac_padding.flac", "Padded file.flac", aifFLAC, "", "Padded", "", 8000, aicMono, 0},
      {"flac_ogg.flac", "o.flac", aifFLAC, "Ogg Artist", "Ogg Flac", "", 8000, aicMono, 0},
      // A FLAC file named mp3: the MP3 reader finds no frames, the signature
      // leads to the FLAC reader, which overwrites the name fallback.
      {"flac_native_tags.flac", "X - Y.mp3", aifFLAC, "Flac Artist", "Flac Tïtle", "3/12", 8000, aicMono, 0},
      {"vorbis_tags.ogg", "v.OGG", aifOGG, "Vorbis Artist", "Vorbis Tïtle", "7", 44100, aicStereo, 0},
      {"opus_tags.opus", "o.opus", aifOGG, "Opus Artist", "Opus Tïtle", "4", 16000, aicStereo, 1},
      {"speex_tags.spx", "s.spx", aifOGG, "", "Speex Title", "", 8000, aicMono, 0},
      {"wv_normal.wv", "w.wv", aifWV, "WV Artist", "WV Normal", "2/9", 16000, aicStereo, 0},
      {"ape_new_399.ape", "m.ape", aifAPE, "APE Artist", "APE Tïtle", "5", 44100, aicStereo, 60},
      {"ape_new_399.ape", "m.bin", aifAPE, "APE Artist", "APE Tïtle", "5", 44100, aicStereo, 60},
      {"mp3_ffmpeg_v24.mp3", "t.Mp3", aifMP3, "Ártist", "Tïtle v24 €", "11", 44100, aicStereo, 1},
      {"wav_pcm16_stereo.wav", "Art - Song.bwf", aifWAV, "Art", "Song", "", 11025, aicStereo, 0},
      {"wma_v2_mono.wma", "w.wma", aifWMA, "WMA Artist", "WMA Tïtle", "6", 22050, aicMono, 1},
  };
  for (const auto &r : rows) {
    TAudioInfo info;
    info.RemoveLineBreaks = true;
    EXPECT_TRUE(info.LoadFromFile(CopyFixture(r.fixture, r.name))) << r.name;
    EXPECT_EQ(info.Format, r.format) << r.name;
    EXPECT_EQ(info.Artist, r.artist) << r.name;
    EXPECT_EQ(info.Title, r.title) << r.name;
    EXPECT_EQ(info.Track, r.track) << r.name;
    EXPECT_EQ(info.SampleRate, r.sampleRate) << r.name;
    EXPECT_EQ(info.Channels, r.channels) << r.name;
    EXPECT_EQ(info.Duration, r.duration) << r.name;
    // No reader in this table sets a codec name, so every row keeps "Unknown".
    EXPECT_EQ(info.Codec, "Unknown") << r.name;
  }
}

TEST(AudioInfoFront, MappingDetails) {
  TAudioInfo info;
  ASSERT_TRUE(info.LoadFromFile(Fixture("flac_native_tags.flac")));
  // Without RemoveLineBreaks the LF stays; the TAB always becomes a blank.
  EXPECT_EQ(info.Comment, "Line one\nLine two");
  EXPECT_EQ(info.Year, "2019");
  EXPECT_EQ(info.DiscNumber, "1/2");
  EXPECT_EQ(info.Genre, "Ambient");
  EXPECT_EQ(info.GetTrackNumber(), "3");
  // The integer Duration of this file is 0, while DurationExact keeps 0.5 seconds.
  EXPECT_DOUBLE_EQ(info.DurationExact, 0.5);
  info.RemoveLineBreaks = true;
  ASSERT_TRUE(info.LoadFromFile(Fixture("flac_native_tags.flac")));
  EXPECT_EQ(info.Comment, "Line one Line two");
  EXPECT_TRUE(info.RemoveLineBreaks);

  // The WavPack bit rate is bit/s / 1024, rounded.
  ASSERT_TRUE(info.LoadFromFile(Fixture("wv_fast_mono.wv")));
  // 58320 / 1024 = 56.95, which rounds to 57.
  EXPECT_EQ(info.BitRate, 57); // 58320 bit/s

  // An ID3v2 tag that claims more bytes than the file holds leaves no place
  // for frames: no MPEG values are taken from inside the tag.
  std::string frames = ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3"));
  // The size field encodes four times the length of the MPEG data, so the tag reaches past the end
  // of the file and leaves no frames to read.
  std::string tag = "ID3" + std::string("\x03\x00\x00", 3) + SynchSafe(uint32_t(frames.size() * 4));
  TAudioInfo mp3;
  EXPECT_FALSE(mp3.LoadFromFile(WriteTemp("Big - Tag.mp3", tag + frames)));
  EXPECT_EQ(mp3.Format, aifUnknow);
  EXPECT_EQ(mp3.SampleRate, 0);
  // With no reader accepting the file, the title "Tag" comes from the name "Big - Tag".
  EXPECT_EQ(mp3.Title, "Tag");
}

TEST(AudioInfoFront, Mp3TagsV2FirstThenV1) {
  // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417-byte frames.
  std::string frame(417, '\0');
  // 20 frames of 417 bytes make the MPEG data.
  frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90);
  std::string frames;
  for (int i = 0; i < 20; ++i) frames += frame;
  // This builds a 128-byte ID3v1 block: "TAG", 30 bytes each for title, artist and album, 4 for
  // the year, 30 for the comment, and 1 genre byte. With a track, the comment is cut to 28 bytes
  // and followed by a zero byte and the track number 5.
  auto v1 = [](const std::string &artist, bool withTrack) {
    auto pad = [](std::string s, size_t n) {
      s.resize(n, '\0');
      return s;
    };
    std::string comment = withTrack ? pad("note", 28) + std::string(1, '\0') + std::string(1, '\x05') : pad("note", 30);
    return "TAG" + pad("V1 Title", 30) + pad(artist, 30) + pad("V1 Album", 30) + "1999" + comment + std::string(1, '\x11');
  };
  auto textFrame = [](const std::string &id, const std::string &text) {
    // A text frame is its id, the big-endian size of the encoding byte plus the text, two flag
    // bytes, encoding byte 0, then the text.
    return id + U32BE(uint32_t(text.size() + 1)) + std::string(2, '\0') + std::string(1, '\0') + text;
  };
  const std::string body = textFrame("TIT2", "V2 Title") + textFrame("TPOS", "2/3");
  // The 10-byte tag header holds "ID3", three bytes, then the synch-safe size of the frames after
  // it.
  const std::string v2 = "ID3" + std::string("\x03\x00\x00", 3) + SynchSafe(uint32_t(body.size())) + body;

  TAudioInfo info;
  // The ID3v2 tag supplies title and disc. The ID3v1 block fills the fields it lacks: artist,
  // album, year, track 5, and genre byte 0x11, which the test expects as "Rock".
  ASSERT_TRUE(info.LoadFromFile(WriteTemp("both.mp3", v2 + frames + v1("V1 Artist", true))));
  EXPECT_EQ(info.Format, aifMP3);
  EXPECT_EQ(info.Title, "V2 Title");
  EXPECT_EQ(info.Artist, "V1 Artist");
  EXPECT_EQ(info.Album, "V1 Album");
  EXPECT_EQ(info.Year, "1999");
  EXPECT_EQ(info.Genre, "Rock");
  EXPECT_EQ(info.Track, "5");
  EXPECT_EQ(info.DiscNumber, "2/3");
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(info.BitRate, 128);
  EXPECT_EQ(info.Channels, aicStereo);

  // ID3v1.0 without a track byte, and no tag at all: no track; no name
  // fallback for the title of an MP3 file.
  ASSERT_TRUE(info.LoadFromFile(WriteTemp("v10.mp3", frames + v1("A", false))));
  // Without the track byte, the ID3v1.0 comment yields no track. The same object's earlier disc is
  // cleared as well.
  EXPECT_EQ(info.Track, "");
  EXPECT_EQ(info.DiscNumber, "");
  ASSERT_TRUE(info.LoadFromFile(WriteTemp("Some - Name.mp3", frames)));
  EXPECT_EQ(info.Track, "");
  // Once the MP3 reader accepts the frames, no name fallback runs, so "Some - Name" leaves title
  // and artist empty.
  EXPECT_EQ(info.Title, "");
  EXPECT_EQ(info.Artist, "");
}

TEST(AudioInfoFront, TagAndRemoveLineBreaksSurviveLoading) {
  TAudioInfo info;
  info.Tag = 42;
  info.RemoveLineBreaks = true;
  info.LoadFromFile(Fixture("vorbis_tags.ogg"));
  info.Clear();
  // Clear resets the read values but keeps the caller's Tag and RemoveLineBreaks.
  EXPECT_EQ(info.Tag, 42);
  EXPECT_TRUE(info.RemoveLineBreaks);
  TAudioInfo created(Fixture("vorbis_tags.ogg"));
  EXPECT_EQ(created.Format, aifOGG);
  // The constructor loads the file with RemoveLineBreaks off and Tag at 0.
  EXPECT_FALSE(created.RemoveLineBreaks);
  EXPECT_EQ(created.Tag, 0);
}

// The three flags turn NUL, line-break and tab handling on or off. Every replaced run and every
// run of blanks shrinks to one blank, with no trimming: "  a   b  " becomes " a b ", and CR LF
// becomes one blank.
TEST(AudioInfoFront, CleanTextFields) {
  struct Row {
    const char *name;
    std::string in;
    bool nul, breaks, tabs;
    std::string out;
  } rows[] = {
      {"CR LF to one blank", "two\r\nwords", true, true, true, "two words"},
      {"line breaks kept", "two\r\nwords", true, false, true, "two\r\nwords"},
      {"tab and NUL", std::string("a\tb\0c", 5), true, false, true, "a b c"},
      {"NUL kept", std::string("a\0b", 3), false, false, true, std::string("a\0b", 3)},
      {"runs collapse, no trim", "  a   b  ", true, true, true, " a b "},
  };
  for (const auto &r : rows) {
    TAudioInfo info;
    info.Comment = r.in;
    // Codec is set too, to show that cleaning covers it as well as Comment.
    info.Codec = r.in;
    info.CleanTextFields(r.nul, r.breaks, r.tabs);
    EXPECT_EQ(info.Comment, r.out) << r.name;
    EXPECT_EQ(info.Codec, r.out) << r.name;
  }
}

TEST(AudioInfoFront, SignatureTest) {
  struct Row {
    std::string bytes;
    TAudioInfoFormat format;
  } rows[] = {
      {std::string("\xFF\xFB\x90\x00", 4) + std::string(8, '\0'), aifMP3},
      {"ID3\x04" + std::string(8, '\0'), aifMP3},
      {"fLaC" + std::string(8, '\0'), aifFLAC},
      {"OggS" + std::string(8, '\0'), aifOGG},
      {std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + "abcd", aifWMA},
      {std::string("\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 8) + "abcd", aifWMA},
      {"RIFF" + U32LE(100) + "WAVE", aifWAV},
      {"RIFF" + U32LE(100) + "AVI ", aifUnknow},
      {"MAC " + std::string(8, '\0'), aifAPE},
      {"wvpk" + std::string(8, '\0'), aifWV},
      {"fLaC" + std::string(7, '\0'), aifUnknow}, // 11 bytes
      {"anything else", aifUnknow},
  };
  // Every row rewrites the same temporary file. The 11-byte "fLaC" row fails because detection
  // needs a 12-byte header, and RIFF counts as WAV only with "WAVE" at offset 8.
  for (const auto &r : rows) EXPECT_EQ(DetectAudioFormat(WriteTemp("sig.bin", r.bytes)), r.format) << r.bytes;
  EXPECT_EQ(DetectAudioFormat(TmpPath("missing")), aifUnknow);
}

TEST(AudioInfoFront, AnEmptyWmaIsStillTakenByTheWmaReader) {
  TAudioInfo info;
  // The .wma extension leads to the WMA reader, which accepts even 64 junk bytes. Format is WMA
  // with zero rates, and the title comes from the file name.
  EXPECT_TRUE(info.LoadFromFile(WriteTemp("x.wma", std::string(64, 'z'))));
  EXPECT_EQ(info.Format, aifWMA);
  EXPECT_EQ(info.Title, "x");
  EXPECT_EQ(info.SampleRate, 0);
  EXPECT_EQ(info.BitRate, 0);
}

TEST(AudioInfoFront, ColumnFormatters) {
  EXPECT_EQ(AudioChannelsToStr(aicMono), "Mono");
  EXPECT_EQ(AudioChannelsToStr(aicStereo), "Stereo");
  EXPECT_EQ(AudioChannelsToStr(aicMultiChannel), "MultiChannel");
  EXPECT_EQ(AudioChannelsToStr(aicUnknown), "Unknown");
  EXPECT_EQ(AudioBitRateToStr(128, true), "128 kb/s");
  // Without units, the number is printed as it is, negative values included.
  EXPECT_EQ(AudioBitRateToStr(-5, false), "-5");
  EXPECT_EQ(AudioSampleRateToStr(44100, false), "44100");
  EXPECT_EQ(AudioSampleRateToStr(8000, true), "8000 Hz");
  // With the flag set, the first run of digits is taken: "07/12" gives "07" and "A12b3" gives
  // "12". With no digits the result is "". Without the flag the text is returned unchanged.
  const std::pair<const char *, const char *> tracks[] = {{"07/12", "07"}, {"3/12", "3"}, {"", ""}, {"side A", ""},
                                                           {"A12b3", "12"}};
  for (const auto &[in, out] : tracks) {
    EXPECT_EQ(AudioTrackToStr(in, true), out) << in;
    EXPECT_EQ(AudioTrackToStr(in, false), in) << in;
  }
}
