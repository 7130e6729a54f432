#include "readers/OBLAudioInfo.h"

#include "base/OBLBasic.h"
#include "readers/OBLAudioInfoFLAC.h"
#include "readers/OBLAudioInfoMONKEY.h"
#include "readers/OBLAudioInfoMP3.h"
#include "readers/OBLAudioInfoVORBIS.h"
#include "readers/OBLAudioInfoWAV.h"
#include "readers/OBLAudioInfoWAVPACK.h"
#include "readers/OBLAudioInfoWMA.h"

#include <cstring>
#include <exception>

namespace ombrix {

namespace {

std::string TrimTag(std::string_view text) { return Trim(text); }

// A track of exactly "0" means "no track".
std::string TrackOrEmpty(std::string track) { return track == "0" ? std::string() : track; }

int32_t ClampToInt32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

} // namespace

TAudioInfo::TAudioInfo(const std::string &fileName) {
  RemoveLineBreaks = false;
  Clear();
  if (!fileName.empty()) LoadFromFile(fileName);
}

void TAudioInfo::Clear() {
  FileName.clear();
  Format = aifUnknow;
  Artist.clear(), Title.clear(), Album.clear(), Year.clear(), Genre.clear();
  Track.clear(), DiscNumber.clear(), Comment.clear();
  Duration = 0;
  DurationExact = 0.0;
  BitRate = 0;
  Channels = aicUnknown;
  Codec = "Unknown";
  SampleRate = 0;
}

void TAudioInfo::SetDuration(double seconds) {
  DurationExact = seconds;
  Duration = ClampToInt32(RoundHalfEven(seconds));
}

std::string TAudioInfo::GetTrackNumber() const { return AudioTrackToStr(Track, true); }

bool TAudioInfo::LoadFromFile(const std::string &fileName) {
  // The readers report bad input through their results; this guard only keeps
  // an allocation failure or a file-system error from reaching a reader thread.
  try {
    return LoadFromFileUnguarded(fileName);
  } catch (const std::exception &) {
    CleanTextFields(true, RemoveLineBreaks, true);
    return false;
  }
}

bool TAudioInfo::LoadFromFileUnguarded(const std::string &fileName) {
  Clear();
  FileName = fileName;
  const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(fileName));
  bool result;
  if (ext == "WV") result = ReadWavPack(fileName);
  else if (ext == "WMA") result = ReadWMA(fileName);
  else if (ext == "WAVE" || ext == "WAV") result = ReadWAV(fileName);
  else if (ext == "SPX" || ext == "OPUS" || ext == "OGG") result = ReadOgg(fileName);
  else if (ext == "MP3" || ext == "MP2" || ext == "MP1") result = ReadMP3(fileName);
  else if (ext == "FLAC") result = ReadFLAC(fileName);
  else if (ext == "BWF") result = ReadWAV(fileName);
  else if (ext == "APE") result = ReadMonkeysAudio(fileName);
  else result = ReadFromFileName(fileName);

  if (!result) {
    switch (DetectAudioFormat(fileName)) {
    case aifMP3: result = ReadMP3(fileName); break;
    case aifFLAC: result = ReadFLAC(fileName); break;
    case aifOGG:
    case aifOPUS:
    case aifSPX: result = ReadOgg(fileName); break;
    case aifWMA: result = ReadWMA(fileName); break;
    case aifWAV: result = ReadWAV(fileName); break;
    case aifAPE: result = ReadMonkeysAudio(fileName); break;
    case aifWV: result = ReadWavPack(fileName); break;
    case aifUnknow: break;
    }
  }
  CleanTextFields(true, RemoveLineBreaks, true);
  return result;
}

TAudioInfoFormat DetectAudioFormat(const std::string &fileName) {
  TFileReader f;
  uint8_t b[12];
  if (!f.Open(fileName) || !f.ReadExact(b, 12)) return aifUnknow;
  static const uint8_t kAsfFirst[8] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
  static const uint8_t kAsfSecond[8] = {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  if (b[0] == 0xFF && b[1] == 0xFB) return aifMP3;
  if (std::memcmp(b, "ID3", 3) == 0) return aifMP3;
  if (std::memcmp(b, "fLaC", 4) == 0) return aifFLAC;
  if (std::memcmp(b, "OggS", 4) == 0) {
    // An Ogg stream whose first packet is the FLAC mapping header belongs to
    // the FLAC reader; every other Ogg stream to the Vorbis, Opus and Speex one.
    uint8_t page[27 + 255];
    uint8_t packet[5];
    if (f.Seek(0) && f.ReadExact(page, 27) && f.ReadExact(page + 27, page[26]) && f.ReadExact(packet, 5) &&
        page[26] > 0 && std::memcmp(packet, "\x7F" "FLAC", 5) == 0)
      return aifFLAC;
    return aifOGG;
  }
  if (std::memcmp(b, kAsfFirst, 8) == 0 || std::memcmp(b, kAsfSecond, 8) == 0) return aifWMA;
  if (std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0) return aifWAV;
  if (std::memcmp(b, "MAC ", 4) == 0) return aifAPE;
  if (std::memcmp(b, "wvpk", 4) == 0) return aifWV;
  return aifUnknow;
}

bool TAudioInfo::ReadMP3(const std::string &path) {
  if (!IsExistingFile(path)) return false;
  TID3v1Tag v1;
  TID3v2Tag v2;
  TMpegInfo mpeg;
  bool found = false;
  {
    TFileReader f;
    if (f.Open(path)) {
      v1.ReadFromStream(f);
      v2.ReadFromStream(f);
      // A tag that claims more bytes than the file has leaves no place where
      // frames could start; scanning from 0 would take tag bytes for audio.
      const bool tagFits = !v2.Exists || int64_t(v2.Size) <= f.Size();
      if (tagFits && f.Seek(v2.Exists ? int64_t(v2.Size) : 0)) found = mpeg.ReadFromStream(f) == 0 && mpeg.Valid;
    }
  }
  if (!found) return ReadFromFileName(path);

  auto pick = [](std::string fromV2, const std::string &fromV1) {
    std::string v = TrimTag(fromV2);
    return v.empty() ? TrimTag(fromV1) : v;
  };
  const bool hasV1 = v1.Exists;
  Artist = pick(v2.Exists ? v2.GetText(id3fArtist) : "", hasV1 ? v1.Artist : "");
  Title = pick(v2.Exists ? v2.GetText(id3fTitle) : "", hasV1 ? v1.Title : "");
  Album = pick(v2.Exists ? v2.GetText(id3fAlbum) : "", hasV1 ? v1.Album : "");
  Year = pick(v2.Exists ? v2.GetText(id3fYear) : "", hasV1 ? v1.Year : "");
  Genre = pick(v2.Exists ? v2.GetGenre() : "", hasV1 ? v1.GetGenre() : "");
  Track = TrackOrEmpty(pick(v2.Exists ? v2.GetText(id3fTrack) : "", hasV1 ? v1.GetTrack() : ""));
  Comment = pick(v2.Exists ? v2.GetTextEx(id3fComment, "*", "") : "", hasV1 ? v1.Comment : "");
  DiscNumber = v2.Exists ? TrimTag(v2.GetText(id3fPartOfSet)) : std::string();
  SetDuration(mpeg.Duration);
  SampleRate = ClampToInt32(mpeg.SampleRate);
  BitRate = ClampToInt32(mpeg.BitRate);
  Channels = mpeg.GetChannels();
  Format = aifMP3;
  return true;
}

namespace {

// The text fields every tagged format carries under the same names.
template <class TTag> void MapCommonTags(TAudioInfo &info, const TTag &tag) {
  info.Artist = TrimTag(tag.Artist);
  info.Album = TrimTag(tag.Album);
  info.Year = TrimTag(tag.Year);
  info.Genre = TrimTag(tag.Genre);
  info.Comment = TrimTag(tag.Comment);
  info.DiscNumber = TrimTag(tag.DiscNumber);
}

// FLAC and Ogg both carry Vorbis comments and map alike.
template <class TTag> void MapCommentTags(TAudioInfo &info, const TTag &tag, const std::string &path) {
  MapCommonTags(info, tag);
  info.Title = TrimTag(tag.Title);
  if (info.Title.empty()) info.Title = ExtractFileNameOnly(path);
  info.Track = TrackOrEmpty(TrimTag(tag.Track));
}

// WavPack and Monkey's Audio map alike.
template <class TTag> void MapApeTags(TAudioInfo &info, const TTag &tag, const std::string &path) {
  MapCommonTags(info, tag);
  std::string title = tag.Title.empty() ? ExtractFileNameOnly(path) : tag.Title;
  info.Title = TrimRightCharSet(title, TagTrimBytes());
  info.Track = TrimTag(TrackOrEmpty(tag.Track));
  info.SampleRate = ClampToInt32(tag.SampleRate);
  info.Channels = tag.GetChannels();
  info.BitRate = ClampToInt32(RoundHalfEven(double(tag.Bitrate) / 1024.0));
}

// The steps every tag reader shares: a missing file is no result, a file the
// reader rejects falls back to the file name, else `map` fills the fields.
template <class TTag, class TMap>
bool ReadTagged(TAudioInfo &info, const std::string &path, TAudioInfoFormat format, TMap map) {
  if (!IsExistingFile(path)) return false;
  TTag tag;
  if (!tag.ReadFromFile(path)) return info.ReadFromFileName(path);
  map(tag);
  info.Format = format;
  return true;
}

} // namespace

bool TAudioInfo::ReadFLAC(const std::string &path) {
  return ReadTagged<TFlacTag>(*this, path, aifFLAC, [&](const TFlacTag &tag) {
    MapCommentTags(*this, tag, path);
    SetDuration(tag.GetDuration());
    SampleRate = tag.SampleRate;
    BitRate = tag.BitRate;
    Channels = tag.GetChannels();
  });
}

bool TAudioInfo::ReadOgg(const std::string &path) {
  return ReadTagged<TVorbisTag>(*this, path, aifOGG, [&](const TVorbisTag &tag) {
    MapCommentTags(*this, tag, path);
    SetDuration(tag.GetDuration());
    SampleRate = tag.GetSampleRate();
    BitRate = tag.GetBitRate();
    Channels = tag.GetChannels();
  });
}

bool TAudioInfo::ReadWMA(const std::string &path) {
  return ReadTagged<TWMATag>(*this, path, aifWMA, [&](const TWMATag &tag) {
    MapCommonTags(*this, tag);
    Title = tag.Title.empty() ? ExtractFileNameOnly(path) : tag.Title;
    Track = TrackOrEmpty(std::to_string(tag.TrackNo));
    SetDuration(tag.Duration);
    SampleRate = ClampToInt32(tag.SampleRate);
    BitRate = ClampToInt32(tag.BitRate);
    Channels = tag.GetChannels();
  });
}

bool TAudioInfo::ReadWavPack(const std::string &path) {
  return ReadTagged<TWavePackTag>(*this, path, aifWV, [&](const TWavePackTag &tag) {
    MapApeTags(*this, tag, path);
    SetDuration(tag.Duration);
  });
}

bool TAudioInfo::ReadMonkeysAudio(const std::string &path) {
  return ReadTagged<TMonkeysAudioTag>(*this, path, aifAPE, [&](const TMonkeysAudioTag &tag) {
    MapApeTags(*this, tag, path);
    SetDuration(tag.Duration);
  });
}

bool TAudioInfo::ReadWAV(const std::string &path) {
  return ReadTagged<TWAVTag>(*this, path, aifWAV, [&](const TWAVTag &tag) {
    Title = Trim(tag.Title.empty() ? ExtractFileNameOnly(path) : tag.Title);
    Artist = Trim(tag.Artist);
    Track.clear(), Year.clear(), Album.clear(), Genre.clear(), Comment.clear();
    SetDuration(tag.Duration);
    SampleRate = tag.SampleRate;
    Channels = tag.GetChannels();
    BitRate = ClampToInt32(RoundHalfEven(double(tag.BitRate) / 1024.0));
  });
}

bool TAudioInfo::ReadFromFileName(const std::string &path) {
  const std::string name = ExtractFileNameOnly(path);
  const size_t sep = name.find(" - ");
  if (sep != std::string::npos) {
    Artist = Trim(std::string_view(name).substr(0, sep));
    Title = Trim(std::string_view(name).substr(sep + 3));
  } else {
    Artist.clear();
    Title = name;
  }
  return false;
}

void TAudioInfo::CleanTextFields(bool replaceNul, bool replaceLineBreaks, bool replaceTabs) {
  for (std::string *field : {&Artist, &Title, &Album, &Year, &Genre, &Track, &DiscNumber, &Comment, &Codec}) {
    if (field->empty()) continue;
    for (char &c : *field) {
      if ((c == '\0' && replaceNul) || (c == '\t' && replaceTabs) || ((c == '\r' || c == '\n') && replaceLineBreaks))
        c = ' ';
    }
    if (field->find("  ") != std::string::npos) *field = CollapseSpaces(*field);
  }
}

std::string AudioChannelsToStr(TAudioInfoChannels channels) {
  switch (channels) {
  case aicMono: return "Mono";
  case aicStereo: return "Stereo";
  case aicMultiChannel: return "MultiChannel";
  default: return "Unknown";
  }
}

std::string AudioBitRateToStr(int32_t bitRate, bool withUnit) {
  return std::to_string(bitRate) + (withUnit ? " kb/s" : "");
}

std::string AudioSampleRateToStr(int32_t sampleRate, bool withUnit) {
  return std::to_string(sampleRate) + (withUnit ? " Hz" : "");
}

std::string AudioTrackToStr(const std::string &track, bool numberOnly) {
  if (!numberOnly) return track;
  return track.empty() ? std::string() : FirstDigitRun(track);
}

} // namespace ombrix
