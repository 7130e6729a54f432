#pragma once
// Video container headers: frame size, duration, frame rate, aspect ratio and
// average bit rate, read without decoding any media data.
#include "readers/OBLReaderRows.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

class TFileReader;

enum TVideoInfoFormat : int32_t {
  vifUnknown = 0,
  vifAVI = 1,
  vifMP4 = 2,
  vifFLV = 3,
  vifMKV = 4,
};

// One box of an ISO media / QuickTime file while the tree is walked.
struct TChunkInfo {
  int64_t StartPos = 0;
  int64_t DataPos = 0;
  uint64_t Size = 0;
  std::string Name;
  int64_t EndPos = 0;
};

// Container kind from the first 12 bytes of a file.
TVideoInfoFormat DetectVideoFormat(const std::string &path);

class TVideoInfo {
public:
  explicit TVideoInfo(const std::string &fileName = std::string());

  void Clear();
  // Picks a reader by extension, falls back on the signature, then derives
  // the aspect ratio and bit rate. Bad input never throws; memory that runs
  // out throws std::bad_alloc.
  bool LoadFromFile(const std::string &fileName);

  bool ReadAVI(const std::string &path);
  bool ReadFLV(const std::string &path);
  bool ReadMP4(const std::string &path);
  bool ReadMKV(const std::string &path);

  TVideoInfoFormat Format() const { return format; }
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  int32_t Duration() const { return duration; }
  double DurationExact() const { return durationExact; }
  double FramesPerSecond() const { return framesPerSecond; }
  int32_t StreamKind() const { return streamKind; }
  double AspectRatioFactor() const { return aspectRatioFactor; }
  const std::string &AspectRatioStr() const { return aspectRatioStr; }
  int32_t Bitrate() const { return bitrate; }

  int32_t Tag = 0;
  bool ReadFramesPerSecondMKV = false;

private:
  void SetDuration(double seconds);
  struct TMP4Walk;
  void WalkMP4Level(TFileReader &f, const TChunkInfo &parent, int depth, TMP4Walk &walk);
  void WalkMP4Top(TFileReader &f, int64_t start, TMP4Walk &walk);
  void ReadTrackRun(TFileReader &f, const TChunkInfo &box, TMP4Walk &walk);

  TVideoInfoFormat format = vifUnknown;
  int32_t width = 0;
  int32_t height = 0;
  int32_t duration = 0;
  double durationExact = 0.0;
  double framesPerSecond = 0.0;
  int32_t streamKind = 0;
  double aspectRatioFactor = 0.0;
  std::string aspectRatioStr;
  int32_t bitrate = 0;
};

using TVideoReaderRow = TReaderRow<TVideoInfo, TVideoInfoFormat>;
// The containers LoadFromFile reads, one row each (see OBLReaderRows.h).
std::span<const TVideoReaderRow> VideoReaderRows();
// Whether a file list hands files of the extension (upper case) to the reader.
bool VideoReaderClaims(std::string_view upperExt);

} // namespace ombrix
