#include "readers/OBLVideoInfo.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace ombrix;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

const std::string kVideoDir = std::string(OMBRIX_FIXTURES_DIR) + "/video/";

std::string TempPath(const std::string &name) {
  return testutil::ScratchRoot() + "/" + name;
}

std::string WriteFile(const std::string &name, const std::string &bytes, int64_t padTo = 0) {
  std::string path = TempPath(name);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  if (padTo > static_cast<int64_t>(bytes.size())) fs::resize_file(path, static_cast<uintmax_t>(padTo)); // sparse
  return path;
}

std::string LE32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}
std::string BE(uint64_t v, int bytes) {
  std::string s(static_cast<size_t>(bytes), '\0');
  for (int i = 0; i < bytes && i < 8; ++i) s[static_cast<size_t>(bytes - 1 - i)] = static_cast<char>(v >> (8 * i));
  return s;
}
std::string BEDouble(double d) { return BE(std::bit_cast<uint64_t>(d), 8); }
std::string BEFloat(float f) { return BE(std::bit_cast<uint32_t>(f), 4); }

// ---- AVI ----
std::string Avi(uint32_t usPerFrame, uint32_t frames, uint32_t w, uint32_t h) {
  std::string s = "RIFF" + LE32(0) + "AVI " + "LIST" + LE32(0) + "hdrl" + "avih" + LE32(56);
  s += LE32(usPerFrame);            // 32
  s += std::string(12, '\0');       // 36..47
  s += LE32(frames);                // 48
  s += std::string(12, '\0');       // 52..63
  s += LE32(w) + LE32(h);           // 64, 68
  s += std::string(16, '\0');
  return s;
}

// ---- FLV ----
std::string FlvName(const std::string &name, double v) {
  return BE(name.size(), 2) + name + '\0' + BEDouble(v);
}
std::string Flv(uint8_t flags, const std::string &meta) {
  std::string body = std::string("\x02", 1) + BE(10, 2) + "onMetaData" + "\x08" + BE(4, 4) + meta + BE(9, 3);
  std::string s = std::string("FLV\x01", 4) + static_cast<char>(flags) + BE(9, 4) + BE(0, 4);
  s += "\x12" + BE(body.size(), 3) + BE(0, 3) + '\0' + BE(0, 3) + body;
  s += BE(body.size() + 11, 4);
  s += std::string(64, '\0');
  return s;
}

// ---- ISO boxes ----
std::string Box(const std::string &type, const std::string &payload) { return BE(payload.size() + 8, 4) + type + payload; }
// The same box with its size in the 64-bit form (size 1, then 8 bytes).
std::string Box64(const std::string &type, const std::string &payload) {
  return BE(1, 4) + type + BE(payload.size() + 16, 8) + payload;
}
std::string Ftyp(const std::string &brand) { return Box("ftyp", brand + BE(0, 4) + "isommp42"); }
std::string Matrix(bool rotate90) {
  if (!rotate90) return BE(0x10000, 4) + BE(0, 4) + BE(0, 4) + BE(0, 4) + BE(0x10000, 4) + BE(0, 4) + BE(0, 4) + BE(0, 4) + BE(0x40000000, 4);
  return BE(0, 4) + BE(0x10000, 4) + BE(0, 4) + BE(0xFFFF0000, 4) + BE(0, 4) + BE(0, 4) + BE(0, 4) + BE(0, 4) + BE(0x40000000, 4);
}
std::string Mvhd(int version, uint32_t timescale, uint64_t duration) {
  std::string p = std::string(1, static_cast<char>(version)) + BE(0, 3);
  if (version == 1) p += BE(0, 16) + BE(timescale, 4) + BE(duration, 8);
  else p += BE(0, 8) + BE(timescale, 4) + BE(duration, 4);
  p += BE(0x10000, 4) + BE(0x100, 2) + BE(0, 10) + Matrix(false) + BE(0, 24) + BE(2, 4);
  return Box("mvhd", p);
}
std::string Tkhd(uint16_t w, uint16_t h, bool rotate90 = false, uint32_t trackId = 1) {
  std::string p = std::string(1, '\0') + BE(0, 3) + BE(0, 8) + BE(trackId, 4) + BE(0, 4) + BE(0, 4);
  p += BE(0, 8) + BE(0, 2) + BE(0, 2) + BE(0, 2) + BE(0, 2) + Matrix(rotate90) + BE(w, 2) + BE(0, 2) + BE(h, 2) + BE(0, 2);
  return Box("tkhd", p);
}
std::string Trak(uint16_t w, uint16_t h, uint32_t samples, bool compact = false, bool rotate90 = false) {
  std::string sizes = compact ? Box("stz2", BE(0, 4) + BE(16, 4) + BE(samples, 4)) : Box("stsz", BE(0, 4) + BE(0, 4) + BE(samples, 4));
  return Box("trak", Tkhd(w, h, rotate90) + Box("mdia", Box("minf", Box("stbl", sizes))));
}

// ---- Fragmented ISO files ----
std::string FullBox(const std::string &type, int version, uint32_t flags, const std::string &payload) {
  return Box(type, std::string(1, char(version)) + BE(flags, 3) + payload);
}
std::string Mdhd(uint32_t timescale, uint32_t duration) {
  return FullBox("mdhd", 0, 0, BE(0, 8) + BE(timescale, 4) + BE(duration, 4) + BE(0, 4));
}
// A track for a fragmented movie: header, media header, empty sample table.
std::string FragTrak(uint32_t id, uint16_t w, uint16_t h, uint32_t timescale, uint32_t mediaDuration = 0,
                     uint32_t samples = 0) {
  return Box("trak", Tkhd(w, h, false, id) + Box("mdia", Mdhd(timescale, mediaDuration) +
                                                            Box("minf", Box("stbl", Box("stsz", BE(0, 8) + BE(samples, 4))))));
}
std::string Trex(uint32_t id, uint32_t defaultDuration) {
  return FullBox("trex", 0, 0, BE(id, 4) + BE(1, 4) + BE(defaultDuration, 4) + BE(0, 8));
}
std::string Mehd(int version, uint64_t duration) { return FullBox("mehd", version, 0, BE(duration, version == 1 ? 8 : 4)); }
// tfhd with a base data offset and, when given, a default sample duration.
std::string Tfhd(uint32_t id, int64_t defaultDuration = -1) {
  uint32_t flags = 0x01 | (defaultDuration >= 0 ? 0x08 : 0);
  std::string p = BE(id, 4) + BE(0, 8);
  if (defaultDuration >= 0) p += BE(uint64_t(defaultDuration), 4);
  return FullBox("tfhd", 0, flags, p);
}
// trun with a data offset, and per-sample durations (and sizes) when given.
std::string Trun(uint32_t count, const std::vector<uint32_t> &durations = {}) {
  uint32_t flags = 0x01 | (durations.empty() ? 0 : 0x300);
  std::string p = BE(count, 4) + BE(0, 4);
  for (uint32_t d : durations) p += BE(d, 4) + BE(100, 4);
  return FullBox("trun", 0, flags, p);
}
std::string Moof(const std::string &trafs) { return Box("moof", FullBox("mfhd", 0, 0, BE(1, 4)) + trafs); }
std::string Traf(const std::string &children) { return Box("traf", children); }

// ---- EBML ----
std::string Vint(uint64_t v, int len = 0) {
  if (len == 0) {
    len = 1;
    while (len < 8 && v >= (1ull << (7 * len)) - 1) ++len;
  }
  uint64_t marked = v | (1ull << (7 * len));
  return BE(marked, len);
}
std::string El(uint32_t id, const std::string &data) {
  int idLen = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  return BE(id, idLen) + Vint(data.size()) + data;
}
std::string UnknownSizeEl(uint32_t id) { return BE(id, 4) + std::string("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8); }
std::string EbmlHeader() { return El(0x1A45DFA3, El(0x4282, "webm") + El(0x4287, BE(4, 1))); }
std::string Info(uint64_t scale, const std::string &durationBytes) { return El(0x1549A966, El(0x2AD7B1, BE(scale, 3)) + El(0x4489, durationBytes)); }
std::string VideoTrack(uint32_t w, uint32_t h) { return El(0xAE, El(0xD7, BE(1, 1)) + El(0x83, BE(1, 1)) + El(0xE0, El(0xB0, BE(w, 2)) + El(0xBA, BE(h, 2)))); }
std::string AudioTrack() { return El(0xAE, El(0xD7, BE(2, 1)) + El(0x83, BE(2, 1)) + El(0xE1, El(0xB5, BEFloat(48000.f)))); }
std::string Segment(const std::string &children) { return El(0x18538067, children); }

} // namespace

// ---------------------------------------------------------------------------

TEST(VideoInfo, AviMainHeader) {
  struct Row { uint32_t us, frames; double fps, exact; int32_t dur; };
  const Row rows[] = {
      {40000, 90000, 25.0, 3600.0, 3600},
      {33367, 1798, 1e6 / 33367, 1798 * 33367 / 1e6, 60},
      {0, 500, 0.0, 0.0, 0},
      {0xFFFFFFFF, 10, 0.0, 0.0, 0}, // negative as a signed number
  };
  for (const auto &r : rows) {
    TVideoInfo v(WriteFile("a.avi", Avi(r.us, r.frames, 640, 480)));
    EXPECT_EQ(v.Format(), vifAVI);
    EXPECT_NEAR(v.FramesPerSecond(), r.fps, 1e-9) << r.us;
    EXPECT_NEAR(v.DurationExact(), r.exact, 1e-6) << r.us;
    EXPECT_EQ(v.Duration(), r.dur);
    EXPECT_EQ(v.Width(), 640);
    EXPECT_EQ(v.AspectRatioStr(), "4:3");
  }
  // A file that is only the signature still counts as AVI with zeros.
  TVideoInfo v;
  EXPECT_TRUE(v.ReadAVI(WriteFile("short.avi", "RIFF\0\0\0\0AVI "s)));
  EXPECT_EQ(v.Width(), 0);
}

TEST(VideoInfo, FlvMetadata) {
  const std::string meta = FlvName("duration", 125.3) + FlvName("width", 640) + FlvName("height", 360) + FlvName("framerate", 25);
  TVideoInfo v(WriteFile("m.flv", Flv(5, meta)));
  EXPECT_EQ(v.Format(), vifFLV);
  EXPECT_EQ(v.StreamKind(), 1);
  EXPECT_DOUBLE_EQ(v.DurationExact(), 125.3);
  EXPECT_EQ(v.Duration(), 125);
  EXPECT_EQ(v.Width(), 640);
  EXPECT_EQ(v.Height(), 360);
  EXPECT_DOUBLE_EQ(v.FramesPerSecond(), 25.0);
  EXPECT_EQ(v.AspectRatioStr(), "16:9");

  struct Row { double w; int32_t expected; };
  for (Row r : {Row{639.5, 640}, Row{638.5, 638}, Row{1e300, INT32_MAX}, Row{NAN, 0}}) {
    TVideoInfo x(WriteFile("w.flv", Flv(1, FlvName("width", r.w))));
    EXPECT_EQ(x.Width(), r.expected) << r.w;
    EXPECT_EQ(x.StreamKind(), 3);
  }
  TVideoInfo audio(WriteFile("a.flv", Flv(4, FlvName("duration", 3.0))));
  EXPECT_EQ(audio.StreamKind(), 2);
  EXPECT_EQ(audio.Width(), 0);
  EXPECT_EQ(audio.Duration(), 3);

  TVideoInfo bad;
  EXPECT_FALSE(bad.LoadFromFile(WriteFile("f0.flv", Flv(0, meta))));
  EXPECT_EQ(bad.Format(), vifUnknown);
  // A first tag that claims more data than the file holds.
  std::string lying = Flv(5, meta);
  lying[14] = '\x7F';
  EXPECT_FALSE(bad.LoadFromFile(WriteFile("lie.flv", lying)));
}

TEST(VideoInfo, Mp4MovieAndTrackHeaders) {
  // timescale 600, duration 36000: 60 s; 1500 video samples: 25 fps; the audio
  // track after the video track leaves the count alone.
  std::string file = Ftyp("isom") + Box("moov", Mvhd(0, 600, 36000) + Trak(640, 360, 1500) + Trak(0, 0, 2800));
  TVideoInfo v(WriteFile("a.mp4", file));
  EXPECT_EQ(v.Format(), vifMP4);
  EXPECT_EQ(v.Duration(), 60);
  EXPECT_DOUBLE_EQ(v.FramesPerSecond(), 25.0);
  EXPECT_EQ(v.Width(), 640);
  EXPECT_EQ(v.Height(), 360);

  TVideoInfo v1(WriteFile("b.mp4", Ftyp("mp42") + Box("moov", Mvhd(1, 1000, 5400000) + Trak(320, 240, 135000, true))));
  EXPECT_EQ(v1.Duration(), 5400);
  EXPECT_DOUBLE_EQ(v1.FramesPerSecond(), 25.0); // compact sample sizes count the same

  TVideoInfo rot(WriteFile("r.mp4", Ftyp("isom") + Box("moov", Mvhd(0, 1000, 2000) + Trak(1920, 1080, 50, false, true))));
  EXPECT_EQ(rot.Width(), 1080);
  EXPECT_EQ(rot.Height(), 1920);
  EXPECT_EQ(rot.AspectRatioStr(), "9:16");
  EXPECT_NEAR(rot.AspectRatioFactor(), 1920.0 / 1080.0, 1e-12);
}

TEST(VideoInfo, Mp4BrandTest) {
  const std::string moov = Box("moov", Mvhd(0, 1000, 3000));
  // Every ISO base media file names itself by its "ftyp" box: the brands the
  // reader knew by name and all others (mp41, avc1, f4v, 3g2a, M4A, dash).
  for (const char *brand : {"isom", "iso5", "mp42", "qt  ", "M4V ", "3gp4", "MSNV", "avc1", "dash", "mp41", "f4v ",
                            "3g2a", "M4A ", "M4B ", "iso8", "cmfc"}) {
    TVideoInfo v;
    EXPECT_TRUE(v.ReadMP4(WriteFile("brand.mp4", Ftyp(brand) + moov))) << brand;
    EXPECT_EQ(v.Format(), vifMP4) << brand;
    EXPECT_EQ(v.Duration(), 3) << brand;
    // Found by the signature too, whatever the extension.
    const std::string path = WriteFile("brand.bin", Ftyp(brand) + moov);
    EXPECT_EQ(DetectVideoFormat(path), vifMP4) << brand;
    TVideoInfo bySignature(path);
    EXPECT_EQ(bySignature.Format(), vifMP4) << brand;
    EXPECT_EQ(bySignature.Duration(), 3) << brand;
  }
  // Without "ftyp", a byte 9 that selects one of the named brands still
  // refuses the file; any other byte 9 lets the walk proceed.
  TVideoInfo v;
  EXPECT_FALSE(v.ReadMP4(WriteFile("no-ftyp.mp4", BE(16, 4) + "free" + "xsxxxxxx" + moov)));
  EXPECT_EQ(v.Format(), vifUnknown);
  EXPECT_TRUE(v.ReadMP4(WriteFile("moov-first.mov", moov)));
  EXPECT_EQ(DetectVideoFormat(WriteFile("free.bin", BE(16, 4) + "free" + "xxxxxxxx" + moov)), vifUnknown);
}

// Fragmented files: the movie header covers only the samples inside the
// movie box; the fragment duration (mehd) holds the whole, and without it
// the track fragments are summed (tfhd and trex defaults, trun entries).
TEST(VideoInfo, Mp4FragmentedDurations) {
  struct Row {
    const char *what;
    std::string file;
    double duration;
    double fps;
  };
  const std::string video = FragTrak(1, 320, 240, 12800), audio = FragTrak(2, 0, 0, 48000);
  auto movie = [](const std::string &traks, const std::string &mvex, uint32_t mvhdDuration = 0) {
    return Ftyp("iso5") + Box("moov", Mvhd(0, 1000, mvhdDuration) + traks + Box("mvex", mvex));
  };
  // Two fragments of 25 frames of 512 ticks (1 s each at 12800 Hz).
  const std::string fragments = Moof(Traf(Tfhd(1, 512) + Trun(25))) + Box("mdat", "xx") +
                                Moof(Traf(Tfhd(1) + Trun(25))) + Box("mdat", "xx");
  const Row rows[] = {
      {"mehd version 0", movie(video, Mehd(0, 4200) + Trex(1, 512)) + fragments, 4.2, 50 / 4.2},
      {"mehd version 1", movie(video, Mehd(1, 4200) + Trex(1, 512)) + fragments, 4.2, 50 / 4.2},
      {"tfhd default, then trex default", movie(video, Trex(1, 512)) + fragments, 2.0, 25.0},
      {"per-sample durations win over defaults",
       movie(video, Trex(1, 512)) + Moof(Traf(Tfhd(1, 512) + Trun(2, {6400, 6400}))), 1.0, 2.0},
      {"samples inside the movie box count too", movie(FragTrak(1, 320, 240, 12800, 12800, 25), Trex(1, 512), 1000) + fragments,
       3.0, 25.0},
      {"the longest track counts",
       movie(video + audio, Trex(1, 512) + Trex(2, 1024)) + fragments + Moof(Traf(Tfhd(2) + Trun(141))), 141 * 1024 / 48000.0,
       50 / (141 * 1024 / 48000.0)},
      {"mehd of all ones is no duration", movie(video, Mehd(1, ~uint64_t(0)) + Trex(1, 512)) + fragments, 2.0, 25.0},
      {"no fragments, no duration", movie(video, Trex(1, 512)), 0.0, 0.0},
  };
  for (const auto &r : rows) {
    TVideoInfo v;
    EXPECT_EQ(v.LoadFromFile(WriteFile("frag.mp4", r.file)), r.duration > 0) << r.what;
    EXPECT_EQ(v.Format(), vifMP4) << r.what;
    EXPECT_NEAR(v.DurationExact(), r.duration, 1e-9) << r.what;
    EXPECT_NEAR(v.FramesPerSecond(), r.fps, 1e-9) << r.what;
    EXPECT_EQ(v.Width(), 320) << r.what;
  }
}

// Fragment boxes built to mislead: a run claiming 2^32 - 1 entries in a few
// bytes, the same without per-sample fields, runs of unknown tracks, and
// durations that would overflow. Each gives a clear result at once.
TEST(VideoInfo, Mp4HostileFragments) {
  const std::string head = Ftyp("iso5") + Box("moov", Mvhd(0, 1000, 0) + FragTrak(1, 64, 48, 1000) +
                                                       Box("mvex", Trex(1, 40)));
  struct Row {
    const char *what;
    std::string file;
    double duration;
  };
  const Row rows[] = {
      // The box holds 3 entries of 8 bytes: only they count.
      {"trun of 2^32-1 entries", head + Moof(Traf(Tfhd(1) + Trun(0xFFFFFFFF, {1000, 1000, 1000}))), 3.0},
      {"trun of 2^32-1 default samples", head + Moof(Traf(Tfhd(1) + Trun(0xFFFFFFFF))), 0xFFFFFFFFull * 40 / 1000.0},
      {"trun of an unknown track", head + Moof(Traf(Tfhd(7) + Trun(25))), 0.0},
      {"trun without tfhd", head + Moof(Traf(Trun(25))), 0.0},
      {"durations that overflow 64 bits",
       head + Moof(Traf(Tfhd(1, 0xFFFFFFFF) + Trun(0xFFFFFFFF))) + Moof(Traf(Tfhd(1, 0xFFFFFFFF) + Trun(0xFFFFFFFF))) +
           Moof(Traf(Tfhd(1, 0xFFFFFFFF) + Trun(0xFFFFFFFF))),
       double(~uint64_t(0)) / 1000.0},
      {"mehd of 2^64-1 and no fragments",
       Ftyp("iso5") + Box("moov", Mvhd(0, 1000, 0) + FragTrak(1, 64, 48, 1000) + Box("mvex", Mehd(1, ~uint64_t(0)))), 0.0},
      {"truncated trun", (head + Moof(Traf(Tfhd(1) + Trun(3, {1000, 1000, 1000})))).substr(0, head.size() + 60), 0.0},
  };
  for (const auto &r : rows) {
    TVideoInfo v;
    v.LoadFromFile(WriteFile("hostile-frag.mp4", r.file));
    EXPECT_EQ(v.Format(), vifMP4) << r.what;
    EXPECT_DOUBLE_EQ(v.DurationExact(), r.duration) << r.what;
    EXPECT_TRUE(std::isfinite(v.FramesPerSecond())) << r.what;
  }
}

// Movie and movie-header boxes whose sizes take the 64-bit form: the payload
// starts 16 bytes in, not 8.
TEST(VideoInfo, Mp4MovieBoxesWith64BitSizes) {
  const std::string mvhd = Mvhd(0, 600, 36000);
  const std::string mvhd64 = Box64("mvhd", mvhd.substr(8));
  for (const auto &[what, moov] : {
           std::pair{"moov 64-bit", Box64("moov", mvhd + Trak(640, 360, 1500))},
           std::pair{"mvhd 64-bit", Box("moov", mvhd64 + Trak(640, 360, 1500))},
           std::pair{"both 64-bit", Box64("moov", mvhd64 + Trak(640, 360, 1500))},
           std::pair{"version 1 inside", Box64("moov", Box64("mvhd", Mvhd(1, 600, 36000).substr(8)) + Trak(640, 360, 1500))},
       }) {
    SCOPED_TRACE(what);
    TVideoInfo v(WriteFile("box64.mp4", Ftyp("isom") + moov));
    EXPECT_EQ(v.Format(), vifMP4);
    EXPECT_EQ(v.Duration(), 60);
    EXPECT_DOUBLE_EQ(v.FramesPerSecond(), 25.0);
    EXPECT_EQ(v.Width(), 640);
    EXPECT_EQ(v.Height(), 360);
  }
}

TEST(VideoInfo, Mp4MoovAfterHugeMdatAndSearchFallback) {
  // A 64-bit sized media box of 2 GiB before the movie box: the walk passes
  // over it by its size (the file is sparse, nothing is read).
  const uint64_t mdatSize = (2ull << 30) + 16;
  std::string head = Ftyp("isom") + BE(1, 4) + "mdat" + BE(mdatSize, 8);
  const std::string moov = Box("moov", Mvhd(0, 1000, 4000) + Trak(320, 240, 100));
  std::string path = WriteFile("big.mp4", head, static_cast<int64_t>(head.size() - 16 + mdatSize));
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::app);
    out << moov;
  }
  TVideoInfo v(path);
  EXPECT_EQ(v.Duration(), 4);
  EXPECT_DOUBLE_EQ(v.FramesPerSecond(), 25.0);

  // A movie header without duration and no fragments: the search finds the
  // same box again, and the result stays False with the format set.
  TVideoInfo frag;
  EXPECT_FALSE(frag.ReadMP4(WriteFile("frag.mp4", Ftyp("iso5") + Box("moov", Mvhd(0, 1000, 0) + Trak(64, 48, 0)))));
  EXPECT_EQ(frag.Format(), vifMP4);
  EXPECT_EQ(frag.Width(), 64);

  // A movie box hidden behind a box of size 0 is found by the search.
  TVideoInfo hidden(WriteFile("hidden.mp4", Ftyp("isom") + BE(0, 4) + "free" + moov));
  EXPECT_EQ(hidden.Duration(), 4);
}

TEST(VideoInfo, Mp4HostileSizesEndTheWalk) {
  const std::string moovOk = Box("moov", Mvhd(0, 1000, 5000));
  struct Row { const char *what; std::string file; };
  const Row rows[] = {
      // 64-bit size that wraps the end position backwards
      {"wrapping size", Ftyp("isom") + BE(1, 4) + "free" + BE(0xFFFFFFFFFFFFFFF0ull, 8) + moovOk},
      // sizes below the header length would move backwards or stand still
      {"size 4", Ftyp("isom") + BE(4, 4) + "free" + moovOk},
      {"64-bit size 8", Ftyp("isom") + BE(1, 4) + "free" + BE(8, 8) + moovOk},
      {"child size 1 inside moov", Ftyp("isom") + Box("moov", BE(1, 4) + "trak" + BE(3, 8) + Mvhd(0, 1000, 5000))},
      {"child past parent", Ftyp("isom") + Box("moov", BE(4000, 4) + "trak" + Mvhd(0, 1000, 5000))},
      {"truncated moov", Ftyp("isom") + BE(100000, 4) + "moov" + Mvhd(0, 1000, 5000)},
  };
  for (const auto &r : rows) {
    TVideoInfo v;
    v.LoadFromFile(WriteFile("hostile.mp4", r.file)); // must return, whatever it finds
    EXPECT_EQ(v.Format(), vifMP4) << r.what;
  }
  // The truncated movie box is still read as far as it goes.
  TVideoInfo t(WriteFile("trunc.mp4", rows[5].file));
  EXPECT_EQ(t.Duration(), 5);
}

TEST(VideoInfo, MatroskaSegmentInfoAndTracks) {
  const std::string seekHeadless = Info(1000000, BEDouble(12345.0)) + El(0x1654AE6B, VideoTrack(1280, 720));
  TVideoInfo v(WriteFile("a.webm", EbmlHeader() + Segment(El(0x114D9B74, "") + seekHeadless)));
  EXPECT_EQ(v.Format(), vifMKV);
  EXPECT_EQ(v.Width(), 1280);
  EXPECT_EQ(v.Height(), 720);
  EXPECT_DOUBLE_EQ(v.DurationExact(), 12.345);
  EXPECT_EQ(v.Duration(), 12);

  TVideoInfo f32(WriteFile("b.webm", EbmlHeader() + Segment(Info(1000000, BEFloat(12345.0f)) + El(0x1654AE6B, VideoTrack(1280, 720)))));
  EXPECT_DOUBLE_EQ(f32.DurationExact(), 12.345);

  TVideoInfo scale(WriteFile("c.mkv", EbmlHeader() + Segment(Info(100000, BEDouble(600000.0)))));
  EXPECT_EQ(scale.Duration(), 60);
  EXPECT_EQ(scale.Width(), 0);

  // A CRC-32 element in front of the first track entry, as ffmpeg writes it.
  TVideoInfo crc(WriteFile("crc.mkv", EbmlHeader() + Segment(Info(1000000, BEDouble(1000.0)) + El(0x1654AE6B, El(0xBF, BE(0x12345678, 4)) + VideoTrack(320, 240)))));
  EXPECT_EQ(crc.Width(), 320);

  TVideoInfo audioFirst(WriteFile("d.mkv", EbmlHeader() + Segment(Info(1000000, BEDouble(1000.0)) + El(0x1654AE6B, AudioTrack() + VideoTrack(320, 240)))));
  EXPECT_EQ(audioFirst.Width(), 0);
  EXPECT_EQ(audioFirst.Duration(), 1);

  TVideoInfo noSegment;
  EXPECT_FALSE(noSegment.ReadMKV(WriteFile("e.mkv", EbmlHeader() + El(0x1549A966, std::string(40, '\0')))));
  EXPECT_EQ(noSegment.Format(), vifUnknown);
  EXPECT_FALSE(noSegment.ReadMKV(WriteFile("tiny.mkv", std::string("\x1A\x45\xDF\xA3\x81", 5))));
}

TEST(VideoInfo, MatroskaSeekHeadAfterUnknownSizeCluster) {
  // SeekHead first, then a cluster of unknown size ends the walk before Info
  // and Tracks; the SeekHead leads to both.
  const std::string info = El(0x1549A966, El(0x4489, BEDouble(5000.0)) + El(0x2AD7B1, BE(1000000, 3)));
  const std::string tracks = El(0x1654AE6B, VideoTrack(640, 480));
  auto seekHeadFor = [&](uint64_t infoOff, uint64_t tracksOff) {
    std::string seeks = El(0x4DBB, El(0x53AB, BE(0x1549A966, 4)) + El(0x53AC, BE(infoOff, 4))) +
                        El(0x4DBB, El(0x53AB, BE(0x1654AE6B, 4)) + El(0x53AC, BE(tracksOff, 4)));
    return El(0x114D9B74, seeks);
  };
  const size_t seekHeadLen = seekHeadFor(0, 0).size();
  const std::string cluster = UnknownSizeEl(0x1F43B675) + El(0xE7, BE(0, 1)) + El(0xA3, std::string(20, 'x'));
  const uint64_t infoOff = seekHeadLen + cluster.size();
  const uint64_t tracksOff = infoOff + info.size();
  const std::string body = seekHeadFor(infoOff, tracksOff) + cluster + info + tracks + std::string(64, '\0');
  const std::string file = EbmlHeader() + BE(0x18538067, 4) + std::string("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) + body;
  TVideoInfo v(WriteFile("live.mkv", file));
  EXPECT_EQ(v.Format(), vifMKV);
  EXPECT_EQ(v.Duration(), 5);
  EXPECT_EQ(v.Width(), 640);
  EXPECT_EQ(v.Height(), 480);
}

TEST(VideoInfo, MatroskaFrameRateOnRequest) {
  std::string cluster;
  for (int i = 0; i < 250; ++i) cluster += El(0xA3, std::string(4, 'b'));
  const std::string file = EbmlHeader() + Segment(Info(1000000, BEDouble(10000.0)) + El(0x1654AE6B, VideoTrack(320, 240)) +
                                                  El(0x1F43B675, El(0xE7, BE(0, 1)) + cluster) + std::string(16, '\0'));
  const std::string path = WriteFile("fps.mkv", file);
  TVideoInfo off(path);
  EXPECT_EQ(off.FramesPerSecond(), 0.0);
  TVideoInfo on;
  on.ReadFramesPerSecondMKV = true;
  on.Tag = 42;
  on.LoadFromFile(path);
  EXPECT_DOUBLE_EQ(on.FramesPerSecond(), 25.0);
  EXPECT_TRUE(on.ReadFramesPerSecondMKV);
  EXPECT_EQ(on.Tag, 42);
}

TEST(VideoInfo, FrontEndDispatchAndDerivedValues) {
  const std::string avi = Avi(40000, 15000, 1080, 1920);
  // An AVI named .divx fails in the MP4 reader and is read through its signature.
  TVideoInfo divx(WriteFile("x.divx", avi));
  EXPECT_EQ(divx.Format(), vifAVI);
  EXPECT_EQ(divx.AspectRatioStr(), "9:16");
  // 104,857,600 bytes lasting 600 seconds: 1365 kbit/s.
  TVideoInfo rate(WriteFile("rate.avi", avi, 104857600));
  EXPECT_EQ(rate.Duration(), 600);
  EXPECT_EQ(rate.Bitrate(), 1365);

  TVideoInfo v;
  EXPECT_FALSE(v.LoadFromFile(TempPath("missing.mp4")));
  EXPECT_FALSE(v.LoadFromFile(testutil::ScratchRoot())); // a folder is not a file
  // Text with an MP4 extension gets past the brand test (byte 9 selects no
  // brand) and is walked, but holds no movie.
  EXPECT_FALSE(v.LoadFromFile(WriteFile("text.mp4", "just some text, not a movie")));
  EXPECT_EQ(v.Format(), vifMP4);
  EXPECT_FALSE(v.LoadFromFile(WriteFile("text.bin", "just some text, not a movie")));
  EXPECT_EQ(v.Format(), vifUnknown);
  EXPECT_EQ(v.Bitrate(), 0);
  EXPECT_EQ(v.AspectRatioStr(), "");
}

// Files made by real encoders, with the values ffprobe reports for them.
struct EncodedClip {
  const char *file;
  TVideoInfoFormat format;
  int32_t width, height;
  double duration; // 0: not readable by design
  double fps;      // 0: not read for this container
  bool result;
};

const EncodedClip kClips[] = {
    {"clip_isom.mp4", vifMP4, 64, 48, 2.0, 10.0, true},
    {"clip_mp42.mp4", vifMP4, 64, 48, 2.0, 10.0, true},
    {"clip_faststart.mp4", vifMP4, 64, 48, 2.0, 10.0, true},
    {"clip_rotated.mp4", vifMP4, 48, 64, 2.0, 10.0, true},   // displayed size
    {"clip_fragmented.mp4", vifMP4, 64, 48, 2.0, 10.0, true}, // summed over the fragments
    {"clip.mov", vifMP4, 64, 48, 2.0, 10.0, true},
    {"clip.3gp", vifMP4, 176, 144, 2.0, 10.0, true},
    {"clip.m4v", vifMP4, 64, 48, 2.0, 10.0, true},
    {"clip_divx.avi", vifAVI, 64, 48, 2.0, 10.0, true},
    {"clip.flv", vifFLV, 64, 48, 2.0, 10.0, true},
    {"clip.mkv", vifMKV, 64, 48, 2.0, 0.0, true},
    {"clip_mkvmerge.mkv", vifMKV, 64, 48, 2.0, 0.0, true},
    {"clip_piped.mkv", vifMKV, 64, 48, 0.0, 0.0, true}, // unknown sizes, no duration
    {"clip.webm", vifMKV, 64, 48, 2.0, 0.0, true},
};

TEST(VideoInfo, FilesFromRealEncoders) {
  for (const auto &c : kClips) {
    TVideoInfo v;
    EXPECT_EQ(v.LoadFromFile(kVideoDir + c.file), c.result) << c.file;
    EXPECT_EQ(v.Format(), c.format) << c.file;
    EXPECT_EQ(v.Width(), c.width) << c.file;
    EXPECT_EQ(v.Height(), c.height) << c.file;
    EXPECT_NEAR(v.DurationExact(), c.duration, 0.05) << c.file;
    EXPECT_NEAR(v.FramesPerSecond(), c.fps, 0.3) << c.file;
  }
  // With block counting, the Matroska frame rate comes out too.
  TVideoInfo mkv;
  mkv.ReadFramesPerSecondMKV = true;
  mkv.LoadFromFile(kVideoDir + "clip.mkv");
  EXPECT_NEAR(mkv.FramesPerSecond(), 10.0, 0.01);
}

namespace {
struct Probe {
  int width = 0, height = 0;
  double duration = 0, fps = 0;
};
// ffprobe's first video stream and the container's duration; the size is
// the displayed one (swapped for a rotation of 90 degrees), as we report it.
Probe FfprobeVideo(const std::string &path) {
  const std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,avg_frame_rate:"
                          "stream_side_data=rotation:format=duration -of default=nw=1 '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(cmd.c_str(), "r"), pclose);
  Probe p;
  if (!pipe) return p;
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe.get())) out += buf;
  int rotation = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string k = line.substr(0, eq), val = line.substr(eq + 1);
    if (k == "width") {
      p.width = std::stoi(val);
    } else if (k == "height") {
      p.height = std::stoi(val);
    } else if (k == "rotation") {
      rotation = std::stoi(val);
    } else if (k == "duration" && val != "N/A") {
      p.duration = testutil::ToolNumber(val);
    } else if (k == "avg_frame_rate" && val.find('/') != std::string::npos) {
      double num = testutil::ToolNumber(val.substr(0, val.find('/'))),
             den = testutil::ToolNumber(val.substr(val.find('/') + 1));
      p.fps = den != 0 ? num / den : 0;
    }
  }
  if (rotation == 90 || rotation == -90 || rotation == 270) std::swap(p.width, p.height);
  return p;
}
} // namespace

// ISO base media files as ffmpeg writes them with brands the reader once
// refused, audio only, and fragmented (with and without the moof-relative
// base, with the first fragment inside the movie box): each named by its
// extension and once more with an extension no reader owns.
TEST(VideoInfo, IsoMediaFilesAgreeWithFfprobe) {
  OMBRIX_REQUIRE_TOOL("ffmpeg");
  OMBRIX_REQUIRE_TOOL("ffprobe");
  const std::string dir = testutil::TestFolder("video");
  const std::string video = "-f lavfi -i testsrc=size=176x144:rate=25:duration=4.2 ";
  const std::string audio = "-f lavfi -i sine=frequency=440:duration=3.5 ";
  struct Clip {
    const char *name, *inputs, *options;
  } clips[] = {
      {"brand-mp41.mp4", "v", "-c:v mpeg4 -brand mp41"},
      {"brand-avc1.mp4", "va", "-c:v mpeg4 -c:a aac -brand avc1"},
      {"audio.m4a", "a", "-c:a aac"},
      {"phone.3g2", "va", "-c:v mpeg4 -c:a aac -f 3g2"},
      {"fragmented.mp4", "va", "-c:v mpeg4 -g 25 -c:a aac -movflags frag_keyframe+empty_moov"},
      {"fragmented-moof-base.mp4", "v", "-c:v mpeg4 -g 25 -movflags frag_keyframe+empty_moov+default_base_moof"},
      {"fragmented-first-in-moov.mp4", "v", "-c:v mpeg4 -g 25 -movflags frag_keyframe"},
      {"fragmented-small.mp4", "v", "-c:v mpeg4 -g 10 -movflags frag_keyframe+empty_moov -frag_duration 200000"},
  };
  for (const auto &c : clips) {
    const std::string path = dir + c.name;
    std::string inputs;
    for (const char *k = c.inputs; *k; ++k) inputs += *k == 'v' ? video : audio;
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y " + inputs + c.options + " '" + path + "'").c_str()), 0) << c.name;
    const std::string other = path + ".data";
    fs::copy_file(path, other, fs::copy_options::overwrite_existing);
    const Probe ref = FfprobeVideo(path);
    ASSERT_GT(ref.duration, 0) << c.name;
    for (const std::string &file : {path, other}) {
      TVideoInfo v;
      EXPECT_TRUE(v.LoadFromFile(file)) << file;
      EXPECT_EQ(v.Format(), vifMP4) << file;
      EXPECT_EQ(v.Width(), ref.width) << file;
      EXPECT_EQ(v.Height(), ref.height) << file;
      EXPECT_NEAR(v.DurationExact(), ref.duration, ref.duration / 100) << file;
      EXPECT_NEAR(v.FramesPerSecond(), ref.fps, ref.fps / 100) << file;
      EXPECT_GT(v.Bitrate(), 0) << file;
    }
  }
}

TEST(VideoInfo, AgreesWithFfprobe) {
  if (std::system("ffprobe -version > /dev/null 2>&1") != 0) OMBRIX_ORACLE_MISSING("ffprobe not installed (package ffmpeg)");
  for (const auto &c : kClips) {
    const Probe p = FfprobeVideo(kVideoDir + c.file);
    const int w = p.width, h = p.height;
    const double duration = p.duration, fps = p.fps;
    TVideoInfo v(kVideoDir + c.file);
    EXPECT_EQ(v.Width(), w) << c.file;
    EXPECT_EQ(v.Height(), h) << c.file;
    // Where the container's header has no duration (piped Matroska) or no
    // frame rate (Matroska without block counting) we report 0.
    if (c.duration > 0) {
      EXPECT_NEAR(v.DurationExact(), duration, 0.05) << c.file;
    }
    if (c.fps > 0) {
      EXPECT_NEAR(v.FramesPerSecond(), fps, 0.3) << c.file;
    }
  }
}
