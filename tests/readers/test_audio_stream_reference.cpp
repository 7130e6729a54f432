// FLAC, Ogg and WavPack values compared with the tools of the formats' own
// projects (metaflac, ffprobe, wvunpack) on the fixtures and on files the
// encoders make during the test: a FLAC file with default padding, an Ogg FLAC
// file whose comment block spans three pages and an Opus file whose comment
// header spans pages because of a cover picture. Skips when a tool is missing.
#include "audio_test_util.h"
#include "test_util.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLAudioInfoFLAC.h"
#include "readers/OBLAudioInfoVORBIS.h"
#include "readers/OBLAudioInfoWAVPACK.h"
#include "readers/OBLAudioInfoWMA.h"

#include <cstdlib>
#include <map>
#include <sstream>

using namespace ombrix;
using namespace audiotest;

namespace {

// key=value lines; keys in upper case, the first value of a key wins.
std::map<std::string, std::string> ParseLines(const std::string &text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    for (char &c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    out.emplace(key, line.substr(eq + 1));
  }
  return out;
}

std::map<std::string, std::string> FFprobe(const std::string &path) {
  return ParseLines(RunCommand("ffprobe -v error -show_entries stream=sample_rate,channels:stream_tags=title,artist:"
                            "format_tags=title,artist:format=duration -of default=nw=1 '" + path + "'"));
}

bool RunQuiet(const std::string &cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

} // namespace

TEST(AudioStreamReference, FlacAgainstMetaflac) {
  if (!HaveTool("metaflac")) OMBRIX_ORACLE_MISSING("metaflac (Debian package flac) not installed");
  std::vector<std::string> files = {Fixture("flac_native_tags.flac"), Fixture("flac_picture_first.flac"),
                                    Fixture("flac_padding.flac")};
  // Made here: the encoder's default padding.
  if (HaveTool("flac") && HaveTool("sox")) {
    const std::string sine = TmpPath("sine.wav");
    ASSERT_TRUE(RunQuiet("sox -n -r 22050 -c 2 -b 16 '" + sine + "' synth 0.3 sine 300 vol 0.1"));
    const std::string padded = TmpPath("default padding.flac");
    ASSERT_TRUE(RunQuiet("flac -s -f -T TITLE=Padded -T ARTIST=Me -o '" + padded + "' '" + sine + "'"));
    files.push_back(padded);
  }
  for (const auto &path : files) {
    const std::string numbers = RunCommand("metaflac --show-sample-rate --show-channels --show-total-samples '" + path + "'");
    std::istringstream in(numbers);
    int64_t rate = 0, channels = 0, samples = 0;
    in >> rate >> channels >> samples;
    const auto tags = ParseLines(RunCommand("metaflac --export-tags-to=- '" + path + "'"));
    TFlacTag tag;
    ASSERT_TRUE(tag.ReadFromFile(path)) << path;
    EXPECT_EQ(tag.SampleRate, rate) << path;
    EXPECT_EQ(tag.Channels, channels) << path;
    EXPECT_EQ(tag.Samples, samples) << path;
    EXPECT_EQ(tag.Title, tags.count("TITLE") ? tags.at("TITLE") : "") << path;
    EXPECT_EQ(tag.Artist, tags.count("ARTIST") ? tags.at("ARTIST") : "") << path;
    EXPECT_EQ(tag.Year, tags.count("DATE") ? tags.at("DATE") : "") << path;
  }
}

// Sample depths other than the common 16 bits: the field sits across byte
// boundaries of the stream info, so a slip shows at 8, 24 and 32.
TEST(AudioStreamReference, FlacBitsPerSampleAgainstMetaflac) {
  if (!HaveTool("metaflac") || !HaveTool("flac") || !HaveTool("sox"))
    OMBRIX_ORACLE_MISSING("metaflac, flac (Debian package flac) and sox are needed");
  for (int bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    const std::string wav = TmpPath("depth" + std::to_string(bits) + ".wav");
    const std::string flac = TmpPath("depth" + std::to_string(bits) + ".flac");
    // WAV keeps 8-bit samples unsigned.
    const std::string encoding = bits == 8 ? "unsigned-integer" : "signed-integer";
    ASSERT_TRUE(RunQuiet("sox -n -r 44100 -c 2 -e " + encoding + " -b " + std::to_string(bits) + " '" + wav +
                         "' synth 0.2 sine 440 vol 0.2"));
    ASSERT_TRUE(RunQuiet("flac -s -f -o '" + flac + "' '" + wav + "'"));
    const int expected = std::atoi(RunCommand("metaflac --show-bps '" + flac + "'").c_str());
    ASSERT_EQ(expected, bits);
    TFlacTag tag;
    ASSERT_TRUE(tag.ReadFromFile(flac));
    EXPECT_EQ(int(tag.BitsPerSample), expected);
    TAudioInfo info(flac);
    EXPECT_EQ(info.SampleRate, 44100);
  }
}

TEST(AudioStreamReference, OggAgainstFfprobe) {
  if (!HaveTool("ffprobe")) OMBRIX_ORACLE_MISSING("ffprobe (Debian package ffmpeg) not installed");
  std::vector<std::string> files = {Fixture("vorbis_tags.ogg"), Fixture("opus_tags.opus"),
                                    Fixture("opus_picture.opus"), Fixture("speex_tags.spx"),
                                    Fixture("flac_ogg.flac"), Fixture("vorbis_id3v2_front.ogg")};
  if (HaveTool("sox") && HaveTool("flac") && HaveTool("opusenc") && HaveTool("convert")) {
    const std::string sine = TmpPath("sine.wav"), comment = TmpPath("comment.txt"), cover = TmpPath("cover.png");
    ASSERT_TRUE(RunQuiet("sox -n -r 16000 -c 1 -b 16 '" + sine + "' synth 0.3 sine 300 vol 0.1"));
    // 150,000 bytes of comment: more than two full Ogg pages of 65,025 bytes.
    std::ofstream(comment) << std::string(150000, 'c');
    const std::string oggFlac = TmpPath("spanning.flac");
    ASSERT_TRUE(RunQuiet("flac -s -f --ogg -T TITLE=Spans -T ARTIST=Pages --tag-from-file='COMMENT=" + comment +
                    "' -o '" + oggFlac + "' '" + sine + "'"));
    files.push_back(oggFlac);
    // A noise picture of about 100 KB does not fit one page.
    ASSERT_TRUE(RunQuiet("/usr/bin/convert -size 180x180 xc: +noise Random '" + cover + "'"));
    const std::string opus = TmpPath("cover spanning.opus");
    ASSERT_TRUE(RunQuiet("opusenc --quiet --title 'Big Cover' --artist Someone --picture '" + cover + "' '" + sine +
                    "' '" + opus + "'"));
    files.push_back(opus);
  }
  for (const auto &path : files) {
    auto ref = FFprobe(path);
    TAudioInfo info;
    ASSERT_TRUE(info.LoadFromFile(path)) << path;
    std::string rate = ref["SAMPLE_RATE"];
    // Opus decodes at 48 kHz; the reader reports the input rate, which opusinfo shows.
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".opus") == 0) {
      const std::string out = RunCommand("opusinfo '" + path + "' 2>&1");
      const size_t at = out.find("Original sample rate: ");
      rate = at == std::string::npos ? std::to_string(info.SampleRate) : out.substr(at + 22, out.find(' ', at + 22) - at - 22);
    }
    EXPECT_EQ(std::to_string(info.SampleRate), rate) << path;
    const int channels = std::atoi(ref["CHANNELS"].c_str());
    EXPECT_EQ(info.Channels, channels == 1 ? aicMono : channels == 2 ? aicStereo : aicMultiChannel) << path;
    EXPECT_EQ(info.Title, ref["TAG:TITLE"]) << path;
    EXPECT_EQ(info.Artist, ref["TAG:ARTIST"]) << path;
    // ffprobe ends Speex and Opus at the last packet; the readers take the
    // last granule position as it stands (with Opus pre-skip).
    EXPECT_NEAR(info.DurationExact, testutil::ToolNumber(ref["DURATION"].c_str()), 0.03) << path;
  }
}

TEST(AudioStreamReference, WavPackAgainstWvunpack) {
  if (!HaveTool("wvunpack")) OMBRIX_ORACLE_MISSING("wvunpack (Debian package wavpack) not installed");
  const char *files[] = {"wv_normal.wv", "wv_fast_mono.wv", "wv_high.wv", "wv_veryhigh.wv", "wv_hybrid_lossy.wv"};
  for (const char *file : files) {
    const std::string out = RunCommand(std::string("wvunpack -s '") + Fixture(file) + "' 2>&1");
    auto field = [&](const std::string &key) {
      const size_t at = out.find(key + ":");
      if (at == std::string::npos) return std::string();
      size_t b = out.find_first_not_of(' ', at + key.size() + 1);
      return out.substr(b, out.find('\n', b) - b);
    };
    TWavePackTag wv;
    ASSERT_TRUE(wv.ReadFromFile(Fixture(file))) << file;
    // "16-bit ints at 16000 Hz"
    EXPECT_NE(field("source").find(std::to_string(wv.Bits) + "-bit"), std::string::npos) << file;
    EXPECT_NE(field("source").find(std::to_string(wv.SampleRate) + " Hz"), std::string::npos) << file;
    EXPECT_EQ(field("channels").substr(0, 1), wv.GetChannels() == aicMono ? "1" : "2") << file;
    const bool lossy = field("modalities").find("lossy") != std::string::npos;
    EXPECT_EQ(wv.Encoder.find("lossy") != std::string::npos, lossy) << file;
    // "0:00:00.50"
    const std::string duration = field("duration");
    EXPECT_NEAR(wv.Duration, testutil::ToolNumber(duration.substr(duration.rfind(':') + 1).c_str()), 0.01) << file;
  }
}

// Ogg FLAC as flac --ogg writes it, named .oga and .ogg: the FLAC reader
// takes it (the Vorbis reader knows no FLAC), with the values metaflac
// shows for the native twin.
TEST(AudioStreamReference, OggFlacNamedOgaAndOgg) {
  OMBRIX_REQUIRE_TOOL("flac");
  OMBRIX_REQUIRE_TOOL("metaflac");
  OMBRIX_REQUIRE_TOOL("sox");
  const std::string sine = TmpPath("sine.wav"), native = TmpPath("twin.flac"), oga = TmpPath("Artist - Song.oga");
  ASSERT_TRUE(RunQuiet("sox -n -r 22050 -c 2 -b 16 '" + sine + "' synth 2.5 sine 300 vol 0.1"));
  const std::string tags = " -T TITLE=Oga\\ title -T ARTIST=Oga\\ artist -T TRACKNUMBER=4 -T DATE=2019 ";
  ASSERT_TRUE(RunQuiet("flac -s -f" + tags + "-o '" + native + "' '" + sine + "'"));
  ASSERT_TRUE(RunQuiet("flac -s -f --ogg" + tags + "-o '" + oga + "' '" + sine + "'"));
  const std::string ogg = TmpPath("Artist - Song.ogg");
  std::filesystem::copy_file(oga, ogg, std::filesystem::copy_options::overwrite_existing);

  std::istringstream numbers(
      RunCommand("metaflac --show-sample-rate --show-channels --show-total-samples '" + native + "'"));
  int64_t rate = 0, channels = 0, samples = 0;
  numbers >> rate >> channels >> samples;
  auto tagMap = ParseLines(RunCommand("metaflac --export-tags-to=- '" + native + "'"));
  ASSERT_GT(rate, 0);
  for (const std::string &path : {oga, ogg}) {
    EXPECT_EQ(DetectAudioFormat(path), aifFLAC) << path;
    TAudioInfo info;
    ASSERT_TRUE(info.LoadFromFile(path)) << path;
    EXPECT_EQ(info.Format, aifFLAC) << path;
    EXPECT_EQ(info.SampleRate, rate) << path;
    EXPECT_EQ(info.Channels, channels == 1 ? aicMono : aicStereo) << path;
    EXPECT_DOUBLE_EQ(info.DurationExact, double(samples) / double(rate)) << path;
    EXPECT_EQ(info.Title, "Oga title") << path;
    EXPECT_EQ(tagMap["TITLE"], "Oga title");
    EXPECT_EQ(info.Artist, tagMap["ARTIST"]) << path;
    EXPECT_EQ(info.Track, tagMap["TRACKNUMBER"]) << path;
    EXPECT_EQ(info.Year, tagMap["DATE"]) << path;
  }
  // An Ogg Vorbis file keeps its way to the Vorbis reader.
  EXPECT_EQ(DetectAudioFormat(Fixture("vorbis_tags.ogg")), aifOGG);
}

// A real FLAC file whose stream info claims 2^32 + 4410 samples (the 36-bit
// field that long recordings need): metaflac and the reader agree.
TEST(AudioStreamReference, FlacSampleCountBeyond32Bits) {
  OMBRIX_REQUIRE_TOOL("metaflac");
  std::string bytes = ReadBytes(Fixture("flac_native_tags.flac"));
  ASSERT_GT(bytes.size(), 42u);
  ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
  const uint64_t samples = (uint64_t(1) << 32) + 4410;
  // Bytes 21-25: the low 4 bits of byte 21 and bytes 22-25 hold the count.
  bytes[21] = char((uint8_t(bytes[21]) & 0xF0) | uint8_t(samples >> 32));
  for (int k = 0; k < 4; ++k) bytes[22 + k] = char(uint8_t(samples >> (8 * (3 - k))));
  const std::string path = WriteTemp("long recording.flac", bytes);
  EXPECT_EQ(RunCommand("metaflac --show-total-samples '" + path + "'"), std::to_string(samples) + "\n");
  TAudioInfo info;
  ASSERT_TRUE(info.LoadFromFile(path));
  const int64_t rate = std::atoll(RunCommand("metaflac --show-sample-rate '" + path + "'").c_str());
  EXPECT_DOUBLE_EQ(info.DurationExact, double(samples) / double(rate));
}

// WMA as ffmpeg writes it (wmav1, wmav2): duration from the file properties
// within 1 % of ffprobe's, and the track from WM/TrackNumber.
TEST(AudioStreamReference, WmaFromFfmpeg) {
  OMBRIX_REQUIRE_TOOL("ffmpeg");
  OMBRIX_REQUIRE_TOOL("ffprobe");
  const std::string sine = TmpPath("sine.wav");
  ASSERT_TRUE(RunQuiet("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=7.3 -ac 2 '" +
                       sine + "'"));
  struct Clip {
    const char *codec, *bitRate, *track;
  } clips[] = {{"wmav1", "64k", "5"}, {"wmav2", "128k", "12"}, {"wmav2", "32k", "3/9"}};
  for (const auto &c : clips) {
    const std::string path = TmpPath(std::string(c.codec) + "-" + c.bitRate + ".wma");
    ASSERT_TRUE(RunQuiet(std::string("ffmpeg -loglevel error -y -i '") + sine + "' -c:a " + c.codec + " -b:a " +
                         c.bitRate + " -metadata title=Clip -metadata track=" + c.track + " '" + path + "'"));
    auto ref = ParseLines(RunCommand("ffprobe -v error -show_entries format=duration:format_tags=track "
                                     "-of default=nw=1 '" + path + "'"));
    TAudioInfo info;
    ASSERT_TRUE(info.LoadFromFile(path)) << path;
    const double duration = testutil::ToolNumber(ref["DURATION"].c_str());
    EXPECT_NEAR(info.DurationExact, duration, duration / 100) << path;
    // A track "3/9" is no integer: the reader shows none.
    const std::string track = ref["TAG:TRACK"];
    EXPECT_EQ(info.Track, track.find('/') == std::string::npos ? track : "") << path;
    EXPECT_EQ(info.Title, "Clip") << path;
  }
}
