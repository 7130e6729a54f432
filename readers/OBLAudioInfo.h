#pragma once
// Audio information of one file: the format reader is chosen by extension,
// with a signature test of the first bytes when that reader does not
// recognise the file, and what it found is mapped onto one flat set of
// fields. A file no reader takes still gets artist and title from its name.
#include "readers/OBLAudioInfoConsts.h"
#include "readers/OBLReaderRows.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

enum TAudioInfoFormat : int32_t {
  aifUnknow = 0,
  aifMP3 = 1,
  aifFLAC = 2,
  aifOGG = 3,
  aifOPUS = 4, // never set: every Ogg file reports aifOGG
  aifSPX = 5,  // never set
  aifWMA = 6,
  aifWAV = 7,
  aifAPE = 8, // Monkey's Audio
  aifWV = 9,  // WavPack
};

class TAudioInfo {
public:
  explicit TAudioInfo(const std::string &fileName = std::string());

  void Clear();
  // True when a format reader recognised the file. Bad input never throws;
  // memory that runs out throws std::bad_alloc.
  bool LoadFromFile(const std::string &fileName);
  void CleanTextFields(bool replaceNul, bool replaceLineBreaks, bool replaceTabs);

  bool ReadMP3(const std::string &path);
  bool ReadFLAC(const std::string &path);
  bool ReadOgg(const std::string &path);
  bool ReadWMA(const std::string &path);
  bool ReadWavPack(const std::string &path);
  bool ReadMonkeysAudio(const std::string &path);
  bool ReadWAV(const std::string &path);
  bool ReadFromFileName(const std::string &path);

  std::string GetTrackNumber() const;

  std::string FileName;
  TAudioInfoFormat Format = aifUnknow;
  std::string Artist;
  bool RemoveLineBreaks = false;
  std::string Title;
  std::string Album;
  std::string Year;
  std::string Genre;
  std::string Track;
  std::string DiscNumber;
  std::string Comment;
  int32_t Duration = 0; // whole seconds, halves to even
  double DurationExact = 0.0;
  int32_t BitRate = 0; // kbit/s
  TAudioInfoChannels Channels = aicUnknown;
  std::string Codec = "Unknown";
  int32_t SampleRate = 0;
  int32_t Tag = 0;

private:
  void SetDuration(double seconds);
  bool LoadFromFileUnguarded(const std::string &fileName);
};

// The signature test: aifUnknow for a file that cannot be opened, is shorter
// than 12 bytes, or matches no signature.
TAudioInfoFormat DetectAudioFormat(const std::string &fileName);

using TAudioReaderRow = TReaderRow<TAudioInfo, TAudioInfoFormat>;
// The formats LoadFromFile reads, one row each (see OBLReaderRows.h).
std::span<const TAudioReaderRow> AudioReaderRows();
// Whether a file list hands files of the extension (upper case) to the reader.
bool AudioReaderClaims(std::string_view upperExt);

std::string AudioChannelsToStr(TAudioInfoChannels channels);
std::string AudioBitRateToStr(int32_t bitRate, bool withUnit);
std::string AudioSampleRateToStr(int32_t sampleRate, bool withUnit);
// numberOnly: the first run of digits ("3/12" gives "3").
std::string AudioTrackToStr(const std::string &track, bool numberOnly);

} // namespace ombrix
