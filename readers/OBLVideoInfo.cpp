#include "readers/OBLVideoInfo.h"

#include "base/OBLBasic.h"
#include "base/OBLReadPieces.h"
#include "readers/OBLFileReader.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>
#include <sys/stat.h>

namespace ombrix {

namespace {

// Halves go to the even neighbour; values outside the 32-bit range are clamped
// and NaN gives 0, so damaged headers cannot make the conversion undefined.
int32_t RoundToInt32(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT32_MAX : (v < 0 ? INT32_MIN : 0);
  double r = std::nearbyint(v);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

int32_t ClampToInt32(uint64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

double GetDoubleBE(const uint8_t *p) { return std::bit_cast<double>(GetU64BE(p)); }
float GetFloatBE(const uint8_t *p) { return std::bit_cast<float>(GetU32BE(p)); }

bool IsRegularFile(const std::string &path, int64_t &size) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<int64_t>(st.st_size);
  return true;
}

// Byte 9 of the first 12 bytes that selects one of the brands the reader
// knew by name ("MSNV", "iso?", "mp42", "qt  ", "M4V ", "3gp?"): a file
// with such a byte but without an "ftyp" box is not taken for a movie.
bool Byte9SelectsBrand(uint8_t b) { return b == 'S' || b == 's' || b == 'p' || b == 't' || b == '4' || b == 'g'; }

// ---- ISO media boxes ------------------------------------------------------

// Reads the box header at the position. A size below the header length, or one
// that does not end inside limit, is refused: trusting it would move the walk
// backwards or loop forever.
bool ReadBoxHeader(TFileReader &f, int64_t limit, TChunkInfo &box) {
  box.StartPos = f.Position();
  uint8_t h[8];
  if (!f.ReadExact(h, 8)) return false;
  box.Size = GetU32BE(h);
  box.Name.assign(reinterpret_cast<const char *>(h + 4), 4);
  int64_t headerLen = 8;
  if (box.Size == 1) {
    uint64_t big = 0;
    if (!f.ReadU64BE(big)) return false;
    box.Size = big;
    headerLen = 16;
  }
  box.DataPos = box.StartPos + headerLen;
  if (box.Size == 0) {
    box.EndPos = box.StartPos;
    return true; // caller ends the level
  }
  if (box.Size < static_cast<uint64_t>(headerLen)) return false;
  if (box.Size > static_cast<uint64_t>(limit - box.StartPos)) return false;
  box.EndPos = box.StartPos + static_cast<int64_t>(box.Size);
  return true;
}

// Finds the first "moov" in the file by reading it in pieces, so that files
// larger than memory are searched too. Returns its position or -1.
int64_t FindFirstMoov(TFileReader &f) {
  constexpr size_t kPiece = 1 << 20;
  const TReadPiece buf(kPiece + 3);
  int64_t base = 0;
  size_t carried = 0;
  if (!f.Seek(0)) return -1;
  for (;;) {
    size_t n = f.Read(buf.data() + carried, kPiece);
    size_t have = carried + n;
    if (have >= 4) {
      for (size_t i = 0; i + 4 <= have; ++i)
        if (std::memcmp(buf.data() + i, "moov", 4) == 0) return base + static_cast<int64_t>(i);
    }
    if (n == 0) return -1;
    size_t keep = std::min<size_t>(3, have);
    std::memmove(buf.data(), buf.data() + have - keep, keep);
    base += static_cast<int64_t>(have - keep);
    carried = keep;
  }
}

// ---- EBML -----------------------------------------------------------------

constexpr uint32_t kEBMLHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kSeekHead = 0x114D9B74;
constexpr uint32_t kSeek = 0x4DBB;
constexpr uint32_t kSeekID = 0x53AB;
constexpr uint32_t kSeekPosition = 0x53AC;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kTimecodeScale = 0x2AD7B1;
constexpr uint32_t kDuration = 0x4489;
constexpr uint32_t kTracks = 0x1654AE6B;
constexpr uint32_t kTrackEntry = 0xAE;
constexpr uint32_t kVideo = 0xE0;
constexpr uint32_t kPixelWidth = 0xB0;
constexpr uint32_t kPixelHeight = 0xBA;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kSimpleBlock = 0xA3;
constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kCrc32 = 0xBF;
constexpr uint32_t kVoid = 0xEC;
constexpr uint32_t kNoID = 0; // IDs longer than 4 bytes match nothing

int LeadingLength(uint8_t first) { return first == 0 ? 9 : std::countl_zero(first) + 1; }

bool ReadEbmlID(TFileReader &f, uint32_t &id) {
  uint8_t b[8];
  if (!f.ReadU8(b[0])) return false;
  int len = LeadingLength(b[0]);
  if (len > 4) {
    id = kNoID;
    return f.Skip(std::min(len, 8) - 1);
  }
  if (len > 1 && !f.ReadExact(b + 1, static_cast<size_t>(len - 1))) return false;
  id = 0;
  for (int i = 0; i < len; ++i) id = (id << 8) | b[i];
  return true;
}

// A variable-size integer with its marker bit cleared; the all-ones value of
// unknown-sized elements stays the plain number it forms.
bool ReadEbmlSize(TFileReader &f, uint64_t &size) {
  uint8_t b[8];
  if (!f.ReadU8(b[0])) return false;
  if (b[0] == 0) {
    size = 0;
    return f.Skip(std::min<int64_t>(7, f.Remaining()));
  }
  int len = LeadingLength(b[0]);
  if (len > 1 && !f.ReadExact(b + 1, static_cast<size_t>(len - 1))) return false;
  size = b[0] & (0xFFu >> len);
  for (int i = 1; i < len; ++i) size = (size << 8) | b[i];
  return true;
}

struct EbmlElement {
  int64_t start = 0;
  uint32_t id = 0;
  int64_t dataStart = 0;
  int64_t dataEnd = 0;
  uint64_t size = 0;
};

bool ReadEbmlElement(TFileReader &f, EbmlElement &e) {
  e.start = f.Position();
  if (!ReadEbmlID(f, e.id) || !ReadEbmlSize(f, e.size)) return false;
  e.dataStart = f.Position();
  // Sizes hold at most 56 bits, so the sum cannot overflow.
  e.dataEnd = e.dataStart + static_cast<int64_t>(e.size);
  return true;
}

bool ReadEbmlUnsigned(TFileReader &f, const EbmlElement &e, uint64_t &value) {
  if (e.size > 8 || !f.Seek(e.dataStart)) return false;
  uint8_t b[8];
  if (!f.ReadExact(b, static_cast<size_t>(e.size))) return false;
  value = 0;
  for (uint64_t i = 0; i < e.size; ++i) value = (value << 8) | b[i];
  return true;
}

} // namespace

// ---- front end --------------------------------------------------------------

// ---- the rows -----------------------------------------------------------------

namespace {

bool IsMKVHead(std::span<const uint8_t> head) { return head.size() >= 4 && GetU32BE(head.data()) == kEBMLHeader; }
bool IsFLVHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "FLV"); }
bool IsAVIHead(std::span<const uint8_t> head) {
  return HeadStartsWith(head, "RIFF") && HeadStartsWith(head, "AVI ", 8);
}
// The ISO base media file (MP4, M4A, F4V, 3GP, 3G2, QuickTime with "ftyp",
// fragmented and DASH files) by its first box, whatever the brand.
bool IsMP4Head(std::span<const uint8_t> head) {
  return head.size() >= 8 && head[0] == 0 && HeadStartsWith(head, "ftyp", 4);
}

// One row per container, in the order the extensions were always tested.
// The signatures exclude each other, so the fallback finds at most one row.
constexpr std::array<TVideoReaderRow, 4> kVideoRows{{
    {.Format = vifMKV, .Extensions = "WEBM MKV", .Signature = IsMKVHead, .Read = &TVideoInfo::ReadMKV},
    // 3G2 files are read when asked for by name, but a list leaves them
    // unread. QT (QuickTime) files are handed over but not tested by name:
    // the signature finds the reader. 3GV likewise, though no list category
    // makes it video, so a list never reaches it.
    {.Format = vifMP4,
     .Extensions = "MP4 MOV M4V F4V DIVX 3GPP 3GP",
     .UnclaimedExtensions = "3G2",
     .SignatureExtensions = "QT 3GV",
     .Signature = IsMP4Head,
     .Read = &TVideoInfo::ReadMP4},
    {.Format = vifFLV, .Extensions = "FLV", .Signature = IsFLVHead, .Read = &TVideoInfo::ReadFLV},
    {.Format = vifAVI, .Extensions = "AVI", .Signature = IsAVIHead, .Read = &TVideoInfo::ReadAVI},
}};
static_assert(RowsAreWhole(std::span<const TVideoReaderRow>(kVideoRows)));

} // namespace

std::span<const TVideoReaderRow> VideoReaderRows() { return kVideoRows; }

bool VideoReaderClaims(std::string_view upperExt) { return RowsClaim(VideoReaderRows(), upperExt); }

TVideoInfoFormat DetectVideoFormat(const std::string &path) {
  const TVideoReaderRow *row = RowOfSignature(VideoReaderRows(), path);
  return row != nullptr ? row->Format : vifUnknown;
}

TVideoInfo::TVideoInfo(const std::string &fileName) {
  Clear();
  if (!fileName.empty()) LoadFromFile(fileName);
}

void TVideoInfo::Clear() {
  format = vifUnknown;
  width = height = duration = 0;
  durationExact = framesPerSecond = 0.0;
  streamKind = 0;
  aspectRatioFactor = 0.0;
  aspectRatioStr.clear();
  bitrate = 0;
}

void TVideoInfo::SetDuration(double seconds) {
  durationExact = std::isfinite(seconds) ? seconds : 0.0;
  duration = RoundToInt32(durationExact);
}

bool TVideoInfo::LoadFromFile(const std::string &fileName) {
  Clear();
  int64_t fileSize = 0;
  if (!IsRegularFile(fileName, fileSize)) return false;

  const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(fileName));
  bool ok = false;
  const TVideoReaderRow *byName = RowOfExtension(VideoReaderRows(), ext);
  if (byName != nullptr) ok = byName->Read(*this, fileName);
  if (byName == nullptr || !ok) {
    if (const TVideoReaderRow *bySignature = RowOfSignature(VideoReaderRows(), fileName))
      ok = bySignature->Read(*this, fileName);
  }

  if (width >= 1 && height >= 1) {
    aspectRatioFactor = static_cast<double>(std::max(width, height)) / std::min(width, height);
    aspectRatioStr = FormatRatio(width, height, 2, false, ":");
  }
  if (durationExact > 0) bitrate = RoundToInt32(static_cast<double>(fileSize) / 1024.0 / durationExact * 8.0);
  return ok;
}

// ---- AVI and FLV -------------------------------------------------------------

bool TVideoInfo::ReadAVI(const std::string &path) {
  TFileReader f;
  uint8_t h[72];
  if (!f.Open(path) || !f.ReadExact(h, 12)) return false;
  if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "AVI ", 4) != 0) return false;
  // The main header sits at fixed places in the usual layout; a file too short
  // for them reads as zeros.
  std::memset(h + 12, 0, sizeof(h) - 12);
  f.Read(h + 12, sizeof(h) - 12);
  const int32_t usPerFrame = static_cast<int32_t>(GetU32LE(h + 32));
  const uint32_t totalFrames = GetU32LE(h + 48);
  if (usPerFrame > 0) {
    framesPerSecond = 1000000.0 / usPerFrame;
    SetDuration(totalFrames / framesPerSecond);
  } else {
    framesPerSecond = 0.0;
    SetDuration(0.0);
  }
  width = static_cast<int32_t>(GetU32LE(h + 64));
  height = static_cast<int32_t>(GetU32LE(h + 68));
  format = vifAVI;
  return true;
}

bool TVideoInfo::ReadFLV(const std::string &path) {
  TFileReader f;
  if (!f.Open(path) || f.Size() < 30) return false;
  uint8_t h[5];
  if (!f.ReadExact(h, 5) || std::memcmp(h, "FLV\x01", 4) != 0) return false;
  switch (h[4]) {
  case 5: streamKind = 1; break;
  case 4: streamKind = 2; break;
  case 1: streamKind = 3; break;
  default: return false;
  }
  uint32_t tagSize = 0;
  if (!f.Seek(14) || !f.ReadU24BE(tagSize)) return false;
  const int64_t n = static_cast<int64_t>(tagSize) + 24;
  if (f.Size() < n + 48) return false;
  std::vector<uint8_t> data;
  if (!f.Seek(24) || !f.ReadBytes(data, static_cast<size_t>(n))) return false;

  const uint8_t *d = data.data();
  for (int64_t i = 0; i <= n - 20; ++i) {
    const uint8_t *p = d + i;
    if (std::memcmp(p, "duration", 8) == 0) {
      SetDuration(GetDoubleBE(p + 9));
    } else if (std::memcmp(p, "framerate", 9) == 0) {
      double v = GetDoubleBE(p + 10);
      framesPerSecond = std::isfinite(v) ? v : 0.0;
    } else if (std::memcmp(p, "height", 6) == 0) {
      height = RoundToInt32(GetDoubleBE(p + 7));
    } else if (std::memcmp(p, "width", 5) == 0) {
      width = RoundToInt32(GetDoubleBE(p + 6));
    }
    if (i > 125 && duration > 0 && width > 0 && height > 0 && framesPerSecond > 0) break;
  }
  format = vifFLV;
  return true;
}

// ---- MP4 and QuickTime --------------------------------------------------------

namespace {

constexpr uint64_t kAllOnes32 = 0xFFFFFFFFu;
constexpr uint64_t kAllOnes64 = ~uint64_t(0);
// Track fragments taken from one file; beyond that the rest is passed over.
constexpr uint32_t kMaxTrackFragments = 1u << 20;
constexpr size_t kMaxTracks = 4096;

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > kAllOnes64 - b ? kAllOnes64 : a + b; }
uint64_t SaturatingMul(uint64_t a, uint64_t b) { return b != 0 && a > kAllOnes64 / b ? kAllOnes64 : a * b; }

// A duration of a full box: 64 bits in version 1, 32 bits otherwise. All ones
// at either width means the writer did not know it.
bool ReadVersionedDuration(TFileReader &f, uint8_t version, uint64_t &dur, bool &known) {
  if (version == 1) {
    if (!f.ReadU64BE(dur)) return false;
    known = dur != kAllOnes64;
    return true;
  }
  uint32_t d32 = 0;
  if (!f.ReadU32BE(d32)) return false;
  dur = d32;
  known = d32 != kAllOnes32;
  return true;
}

// The timescale and duration of a movie or media header ("mvhd", "mdhd"),
// which differ only in what follows them.
bool ReadHeaderTimes(TFileReader &f, const TChunkInfo &box, uint32_t &ts, uint64_t &dur, bool &known) {
  uint8_t version = 0;
  return f.Seek(box.DataPos) && f.ReadU8(version) && f.Skip(3) && f.Skip(version == 1 ? 16 : 8) &&
         f.ReadU32BE(ts) && ReadVersionedDuration(f, version, dur, known);
}

// One track of a movie, as far as fragments need it.
struct Mp4Track {
  uint32_t timescale = 0;        // media header
  uint64_t mediaDuration = 0;    // media header: the samples inside the movie box
  uint32_t defaultDuration = 0;  // trex
  uint64_t fragmentDuration = 0; // sum over the track's fragments, in its timescale
  uint64_t fragmentSamples = 0;
};

} // namespace

struct TVideoInfo::TMP4Walk {
  bool video = false;   // the current track has a picture
  bool rotated = false;
  uint32_t timescale = 0; // movie header
  uint32_t frames = 0;    // sample table of the last video track
  uint32_t trackId = 0;   // the track being walked
  uint32_t videoTrackId = 0;
  bool haveVideoTrack = false;
  // Fragmented files: the movie extends box, its fragment duration (mehd,
  // in the movie's timescale), and the tracks by their ids.
  bool extended = false;
  uint64_t movieFragmentDuration = 0;
  std::map<uint32_t, Mp4Track> tracks;
  uint32_t trackFragments = 0;
  // The track fragment being walked: its track and default duration.
  uint32_t fragmentTrack = 0;
  uint32_t fragmentDefault = 0;
  bool fragmentHasDefault = false;
  // Entries of a track run, read in pieces; one buffer serves every run.
  std::vector<uint8_t> runEntries;
};

void TVideoInfo::WalkMP4Level(TFileReader &f, const TChunkInfo &parent, int depth, TMP4Walk &walk) {
  // Only moov > trak > mdia > minf > stbl, moov > mvex and moof > traf are
  // descended into; the bound keeps any future change from recursing on
  // hostile nesting.
  if (depth > 8) return;
  int64_t pos = parent.DataPos;
  while (pos < parent.EndPos) {
    TChunkInfo box;
    if (!f.Seek(pos) || !ReadBoxHeader(f, parent.EndPos, box) || box.Size == 0) break;
    const std::string &name = box.Name;
    if (name == "mvhd") {
      uint32_t ts = 0;
      uint64_t dur = 0;
      bool known = false;
      if (ReadHeaderTimes(f, box, ts, dur, known)) {
        walk.timescale = ts;
        if (ts != 0 && dur != 0) SetDuration(static_cast<double>(dur) / ts);
        uint8_t matrix[36];
        if (f.Skip(16) && f.ReadExact(matrix, 36) && matrix[13] != 0) walk.rotated = true;
      }
    } else if (name == "trak") {
      walk.video = false;
      walk.trackId = 0;
      WalkMP4Level(f, box, depth + 1, walk);
    } else if (name == "tkhd") {
      uint8_t version = 0;
      uint32_t id = 0;
      bool okRead = f.Seek(box.DataPos) && f.ReadU8(version) && f.Skip(3);
      okRead = okRead && (version == 1 ? f.Skip(16) && f.ReadU32BE(id) && f.Skip(4 + 8)
                                       : f.Skip(8) && f.ReadU32BE(id) && f.Skip(4 + 4));
      uint8_t matrix[36];
      uint16_t w = 0, h = 0;
      okRead = okRead && f.Skip(8 + 2 + 2 + 2 + 2) && f.ReadExact(matrix, 36) && f.ReadU16BE(w) && f.Skip(2) &&
               f.ReadU16BE(h);
      if (okRead) {
        walk.trackId = id;
        if (w > width) width = w;
        if (h > height) height = h;
        if (h > 0) {
          walk.video = true;
          walk.videoTrackId = id;
          walk.haveVideoTrack = true;
        }
        if (walk.video && matrix[13] != 0) walk.rotated = true;
      }
    } else if (name == "mdhd") {
      uint32_t ts = 0;
      uint64_t dur = 0;
      bool known = false;
      if (ReadHeaderTimes(f, box, ts, dur, known) &&
          (walk.tracks.count(walk.trackId) || walk.tracks.size() < kMaxTracks)) {
        Mp4Track &t = walk.tracks[walk.trackId];
        t.timescale = ts;
        t.mediaDuration = known ? dur : 0;
      }
    } else if (name == "mdia" || name == "minf" || name == "stbl") {
      WalkMP4Level(f, box, depth + 1, walk);
    } else if (name == "stsz" || name == "stz2") {
      uint32_t count = 0;
      if (f.Seek(box.DataPos) && f.Skip(8) && f.ReadU32BE(count) && walk.video) walk.frames = count;
    } else if (name == "mvex") {
      walk.extended = true;
      WalkMP4Level(f, box, depth + 1, walk);
    } else if (name == "mehd") {
      uint8_t version = 0;
      uint64_t dur = 0;
      bool known = false;
      if (f.Seek(box.DataPos) && f.ReadU8(version) && f.Skip(3) && ReadVersionedDuration(f, version, dur, known) &&
          known)
        walk.movieFragmentDuration = dur;
    } else if (name == "trex") {
      uint32_t id = 0, description = 0, defaultDuration = 0;
      if (f.Seek(box.DataPos) && f.Skip(4) && f.ReadU32BE(id) && f.ReadU32BE(description) &&
          f.ReadU32BE(defaultDuration) && (walk.tracks.count(id) || walk.tracks.size() < kMaxTracks))
        walk.tracks[id].defaultDuration = defaultDuration;
    } else if (name == "traf") {
      if (walk.trackFragments < kMaxTrackFragments) {
        ++walk.trackFragments;
        walk.fragmentTrack = 0;
        walk.fragmentHasDefault = false;
        WalkMP4Level(f, box, depth + 1, walk);
      }
    } else if (name == "tfhd") {
      // Flags: 0x01 base data offset (8 bytes), 0x02 sample description
      // index (4), 0x08 default sample duration (4).
      uint32_t versionFlags = 0, id = 0, value = 0;
      if (f.Seek(box.DataPos) && f.ReadU32BE(versionFlags) && f.ReadU32BE(id)) {
        walk.fragmentTrack = id;
        const uint32_t flags = versionFlags & 0xFFFFFF;
        if ((flags & 0x08) && f.Skip((flags & 0x01) ? 8 : 0) && f.Skip((flags & 0x02) ? 4 : 0) && f.ReadU32BE(value)) {
          walk.fragmentDefault = value;
          walk.fragmentHasDefault = true;
        }
      }
    } else if (name == "trun") {
      ReadTrackRun(f, box, walk);
    }
    pos = box.EndPos;
  }
}

// A track run adds its samples and their durations to its track. Entries are
// read only as far as the box holds them; without per-sample durations the
// count is multiplied by the default, saturating instead of overflowing.
void TVideoInfo::ReadTrackRun(TFileReader &f, const TChunkInfo &box, TMP4Walk &walk) {
  auto it = walk.tracks.find(walk.fragmentTrack);
  if (it == walk.tracks.end()) return;
  Mp4Track &track = it->second;
  uint32_t versionFlags = 0, count = 0;
  if (!f.Seek(box.DataPos) || !f.ReadU32BE(versionFlags) || !f.ReadU32BE(count)) return;
  const uint32_t flags = versionFlags & 0xFFFFFF;
  if (!f.Skip(((flags & 0x01) ? 4 : 0) + ((flags & 0x04) ? 4 : 0))) return;
  const int entryBytes = 4 * (((flags & 0x100) ? 1 : 0) + ((flags & 0x200) ? 1 : 0) + ((flags & 0x400) ? 1 : 0) +
                              ((flags & 0x800) ? 1 : 0));
  uint64_t samples = count;
  uint64_t total = 0;
  if (flags & 0x100) {
    const int64_t left = box.EndPos - f.Position();
    samples = std::min<uint64_t>(count, left > 0 ? uint64_t(left) / uint64_t(entryBytes) : 0);
    std::vector<uint8_t> &entries = walk.runEntries;
    entries.resize(static_cast<size_t>(std::min<uint64_t>(samples, 4096)) * size_t(entryBytes));
    for (uint64_t done = 0; done < samples;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(4096, samples - done));
      if (!f.ReadExact(entries.data(), n * size_t(entryBytes))) return;
      for (size_t k = 0; k < n; ++k) total = SaturatingAdd(total, GetU32BE(entries.data() + k * size_t(entryBytes)));
      done += n;
    }
  } else {
    const uint32_t duration = walk.fragmentHasDefault ? walk.fragmentDefault : track.defaultDuration;
    total = SaturatingMul(samples, duration);
  }
  track.fragmentDuration = SaturatingAdd(track.fragmentDuration, total);
  track.fragmentSamples = SaturatingAdd(track.fragmentSamples, samples);
}

void TVideoInfo::WalkMP4Top(TFileReader &f, int64_t start, TMP4Walk &walk) {
  // A second walk (after the search for the movie box) counts the fragments
  // anew.
  for (auto &[id, t] : walk.tracks) t.fragmentDuration = t.fragmentSamples = 0;
  walk.trackFragments = 0;
  int64_t pos = start;
  const int64_t fileSize = f.Size();
  while (pos < fileSize) {
    TChunkInfo box;
    if (!f.Seek(pos)) break;
    // The top level may hold a box cut short by a truncated file: a movie box
    // is still walked as far as it goes; the walk ends after it.
    if (!ReadBoxHeader(f, INT64_MAX, box) || box.Size == 0) break;
    if (box.Name == "moov" || box.Name == "moof") {
      TChunkInfo clipped = box;
      clipped.EndPos = std::min(box.EndPos, fileSize);
      walk.video = false;
      WalkMP4Level(f, clipped, 1, walk);
    }
    if (box.EndPos >= fileSize) break;
    pos = box.EndPos;
  }
}

bool TVideoInfo::ReadMP4(const std::string &path) {
  TFileReader f;
  uint8_t h[12];
  if (!f.Open(path) || !f.ReadExact(h, 12)) return false;
  // An ISO base media file names itself by its "ftyp" box, whatever its
  // brand; without that box the brands that byte 9 selects are required.
  if (std::memcmp(h + 4, "ftyp", 4) != 0) {
    if (Byte9SelectsBrand(h[9])) return false;
  }
  format = vifMP4;
  TMP4Walk walk;
  WalkMP4Top(f, 0, walk);
  if (duration == 0 && !walk.extended) {
    int64_t found = FindFirstMoov(f);
    int64_t p = found - 4;
    if (found >= 0 && p > 0) WalkMP4Top(f, p, walk);
  }
  uint64_t frames = walk.frames;
  if (walk.extended) {
    // A fragmented file: the movie header covers at most the samples inside
    // the movie box. The fragment duration of the movie extends header holds
    // the whole; without it the longest track counts, its own samples plus
    // those of its fragments.
    double seconds = 0.0;
    if (walk.movieFragmentDuration > 0 && walk.timescale > 0) {
      seconds = static_cast<double>(walk.movieFragmentDuration) / walk.timescale;
    } else {
      for (const auto &[id, t] : walk.tracks)
        if (t.timescale > 0 && t.fragmentSamples > 0)
          seconds = std::max(seconds, static_cast<double>(SaturatingAdd(t.mediaDuration, t.fragmentDuration)) / t.timescale);
    }
    if (seconds > durationExact) SetDuration(seconds);
    if (walk.haveVideoTrack) {
      auto it = walk.tracks.find(walk.videoTrackId);
      if (it != walk.tracks.end()) frames = SaturatingAdd(frames, it->second.fragmentSamples);
    }
  }
  if (walk.timescale != 0 && frames != 0 && durationExact > 0)
    framesPerSecond = static_cast<double>(frames) / durationExact;
  if (walk.rotated) std::swap(width, height);
  format = vifMP4;
  return durationExact > 0;
}

// ---- Matroska and WebM -------------------------------------------------------------

bool TVideoInfo::ReadMKV(const std::string &path) {
  TFileReader f;
  if (!f.Open(path) || f.Size() < 10) return false;
  const int64_t fileSize = f.Size();
  uint32_t magic = 0;
  if (!f.ReadU32BE(magic) || magic != kEBMLHeader) return false;
  uint64_t headerSize = 0;
  if (!ReadEbmlSize(f, headerSize)) return false;
  const int64_t headerEnd = f.Position() + static_cast<int64_t>(headerSize);
  if (fileSize < headerEnd + 16) return false;
  uint32_t segmentId = 0;
  uint64_t segmentSize = 0;
  if (!f.Seek(headerEnd) || !f.ReadU32BE(segmentId) || segmentId != kSegment) return false;
  if (!ReadEbmlSize(f, segmentSize)) return false;
  const int64_t segmentEnd = f.Position() + static_cast<int64_t>(segmentSize);

  EbmlElement seekHead, info, tracks;
  bool haveSeekHead = false, haveInfo = false, haveTracks = false;
  uint64_t blocks = 0;

  int64_t pos = f.Position();
  while (pos < segmentEnd) {
    EbmlElement e;
    if (!f.Seek(pos) || !ReadEbmlElement(f, e)) break;
    if (e.id == kSeekHead) {
      seekHead = e;
      haveSeekHead = true;
    } else if (e.id == kInfo) {
      info = e;
      haveInfo = true;
    } else if (e.id == kTracks) {
      tracks = e;
      haveTracks = true;
    } else if (e.id == kCluster && ReadFramesPerSecondMKV) {
      int64_t p = e.dataStart;
      while (p < e.dataEnd) {
        EbmlElement child;
        if (!f.Seek(p) || !ReadEbmlElement(f, child)) break;
        if (child.id == kSimpleBlock || child.id == kBlockGroup) ++blocks;
        p = child.dataEnd;
      }
    }
    if (!ReadFramesPerSecondMKV && haveSeekHead && haveInfo && haveTracks) break;
    pos = e.dataEnd;
    if (pos + 8 >= fileSize) break;
  }

  if (haveSeekHead && (!haveInfo || !haveTracks)) {
    int64_t p = seekHead.dataStart;
    while (p < seekHead.dataEnd) {
      if (!f.Seek(p)) break;
      uint16_t seekId = 0;
      if (!f.ReadU16BE(seekId)) break;
      p = f.Position();
      if (seekId != kSeek) continue;
      uint64_t seekSize = 0;
      if (!ReadEbmlSize(f, seekSize)) break;
      const int64_t seekEnd = f.Position() + static_cast<int64_t>(seekSize);
      EbmlElement idElem, posElem;
      uint64_t sought = 0, offset = 0;
      if (ReadEbmlElement(f, idElem) && idElem.id == kSeekID && ReadEbmlUnsigned(f, idElem, sought) &&
          ReadEbmlElement(f, posElem) && posElem.id == kSeekPosition && ReadEbmlUnsigned(f, posElem, offset) &&
          (sought == kInfo || sought == kTracks) && offset < static_cast<uint64_t>(fileSize)) {
        EbmlElement target;
        if (f.Seek(seekHead.start + static_cast<int64_t>(offset)) && ReadEbmlElement(f, target) &&
            target.id == sought) {
          if (sought == kInfo) {
            info = target;
            haveInfo = true;
          } else {
            tracks = target;
            haveTracks = true;
          }
        }
      }
      p = seekEnd;
    }
  }

  if (haveTracks) {
    // Writers such as ffmpeg put a CRC-32 (or a Void) element in front of the
    // first TrackEntry; those are stepped over rather than ending the search.
    EbmlElement entry;
    bool haveEntry = f.Seek(tracks.dataStart) && ReadEbmlElement(f, entry);
    while (haveEntry && (entry.id == kCrc32 || entry.id == kVoid))
      haveEntry = f.Seek(entry.dataEnd) && ReadEbmlElement(f, entry);
    if (haveEntry && entry.id == kTrackEntry) {
      int64_t p = entry.dataStart;
      bool done = false;
      while (!done && p < entry.dataEnd) {
        EbmlElement child;
        if (!f.Seek(p) || !ReadEbmlElement(f, child)) break;
        if (child.id == kVideo) {
          int64_t q = child.dataStart;
          while (q < child.dataEnd) {
            EbmlElement g;
            uint64_t v = 0;
            if (!f.Seek(q) || !ReadEbmlElement(f, g)) break;
            if (g.id == kPixelWidth && ReadEbmlUnsigned(f, g, v)) width = ClampToInt32(v);
            if (g.id == kPixelHeight && ReadEbmlUnsigned(f, g, v)) height = ClampToInt32(v);
            if (width > 0 && height > 0) {
              done = true;
              break;
            }
            q = g.dataEnd;
          }
        }
        p = child.dataEnd;
      }
    }
  }

  double floatDuration = 0.0;
  uint64_t timecodeScale = 1000000;
  if (haveInfo) {
    int64_t p = info.dataStart;
    while (p < info.dataEnd) {
      EbmlElement child;
      if (!f.Seek(p) || !ReadEbmlElement(f, child)) break;
      if (child.id == kDuration) {
        uint8_t b[8];
        if (child.size == 4 && f.ReadExact(b, 4))
          floatDuration = GetFloatBE(b);
        else if (child.size == 8 && f.ReadExact(b, 8))
          floatDuration = GetDoubleBE(b);
        else
          floatDuration = 0.0;
      } else if (child.id == kTimecodeScale) {
        uint64_t v = 0;
        if (ReadEbmlUnsigned(f, child, v)) timecodeScale = v;
      }
      p = child.dataEnd;
    }
  }
  if (std::isfinite(floatDuration) && floatDuration > 0) {
    if (timecodeScale < 1) timecodeScale = 1000000;
    SetDuration(floatDuration * static_cast<double>(timecodeScale) / 1e9);
    if (blocks > 0 && duration > 0) framesPerSecond = static_cast<double>(blocks) / durationExact;
  }
  format = vifMKV;
  return true;
}

} // namespace ombrix
