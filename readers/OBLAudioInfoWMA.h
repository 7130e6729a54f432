#pragma once
// Windows Media Audio (ASF): stream and file properties and the two content
// description objects of the header.
#include "readers/OBLAudioInfoConsts.h"
#include "readers/OBLFileReader.h"

#include <array>
#include <cstdint>
#include <string>

namespace ombrix {

// Values gathered while the header objects are walked.
struct TWMAFileData {
  int64_t FileSize = 0;
  uint32_t MaxBitRate = 0; // bit/s
  // File Properties: play duration (100 ns units) and preroll (ms); the play
  // duration is 0 for a broadcast or when the writer did not know it.
  uint64_t PlayDuration = 0;
  uint64_t Preroll = 0;
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  uint32_t ByteRate = 0;
  // UTF-8: title, author, album, track, year, genre, description, part of set.
  std::array<std::string, 8> Strings;
  // WM/TrackNumber (1-based), which writers store in place of the 0-based
  // WM/Track; empty when the file has none.
  std::string TrackNumber;
};

bool ReadASFHeader(const std::string &path, TWMAFileData &data);
// A UTF-16LE string of the given byte length, cut to 250 units, as UTF-8.
// False when the stream ends first.
bool ReadWideString(TFileReader &stream, uint16_t length, std::string &out);

class TWMATag {
public:
  TWMATag() { Clear(); }
  void Clear();
  bool ReadFromFile(const std::string &path);
  TAudioInfoChannels GetChannels() const;

  bool Valid = false;
  int64_t FileSize = 0;
  uint8_t ChannelCount = 0;
  uint32_t SampleRate = 0;
  double Duration = 0.0;
  uint32_t BitRate = 0; // kbit/s
  std::string Title;
  std::string Artist;
  std::string Album;
  int32_t TrackNo = 0;
  std::string Year;
  std::string Genre;
  std::string Comment;
  std::string DiscNumber;
};

} // namespace ombrix
