#include "readers/OBLAudioInfo.h"

#include "base/OBLBasic.h"
#include "readers/OBLAudioInfoFLAC.h"
#include "readers/OBLAudioInfoMONKEY.h"
#include "readers/OBLAudioInfoMP3.h"
#include "readers/OBLAudioInfoVORBIS.h"
#include "readers/OBLAudioInfoWAV.h"
#include "readers/OBLAudioInfoWAVPACK.h"
#include "readers/OBLAudioInfoWMA.h"

#include <array>
#include <cstring>
#include <exception>
#include <new>

namespace ombrix {

namespace {

std::string TrimTag(std::string_view text) { return Trim(text); }

// A track of exactly "0" means "no track".
std::string TrackOrEmpty(std::string track) { return track == "0" ? std::string() : track; }

int32_t ClampToInt32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// ---- Signatures of the first bytes -------------------------------------------

// An Ogg stream whose first packet is the FLAC mapping header belongs to the
// FLAC reader; every other Ogg stream to the Vorbis, Opus and Speex one.
bool IsOggFlac(std::span<const uint8_t> head) {
  if (!HeadStartsWith(head, "OggS") || head.size() < 27) return false;
  const size_t segments = head[26];
  return segments > 0 && HeadStartsWith(head, "\x7F" "FLAC", 27 + segments);
}

bool IsMP3Head(std::span<const uint8_t> head) {
  return HeadStartsWith(head, "\xFF\xFB") || HeadStartsWith(head, "ID3");
}
bool IsFLACHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "fLaC") || IsOggFlac(head); }
bool IsOggHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "OggS") && !IsOggFlac(head); }
// Either half of the ASF header object's identifier.
bool IsWMAHead(std::span<const uint8_t> head) {
  return HeadStartsWith(head, std::string_view("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8)) ||
         HeadStartsWith(head, std::string_view("\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 8));
}
bool IsWAVHead(std::span<const uint8_t> head) {
  return HeadStartsWith(head, "RIFF") && HeadStartsWith(head, "WAVE", 8);
}
bool IsAPEHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "MAC "); }
bool IsWVHead(std::span<const uint8_t> head) { return HeadStartsWith(head, "wvpk"); }

// One row per format, in the order the extensions were always tested. The
// signatures exclude each other, so the fallback finds at most one row.
constexpr std::array<TAudioReaderRow, 7> kAudioRows{{
    {.Format = aifWV, .Extensions = "WV", .Signature = IsWVHead, .Read = &TAudioInfo::ReadWavPack},
    {.Format = aifWMA, .Extensions = "WMA", .Signature = IsWMAHead, .Read = &TAudioInfo::ReadWMA},
    // A broadcast wave file is a WAV file with extra chunks.
    {.Format = aifWAV, .Extensions = "WAVE WAV BWF", .Signature = IsWAVHead, .Read = &TAudioInfo::ReadWAV},
    // OGA may hold FLAC as well as Vorbis, so its name picks no reader: the
    // signature does, and a list still hands it over as audio.
    {.Format = aifOGG,
     .Extensions = "SPX OPUS OGG",
     .SignatureExtensions = "OGA",
     .Signature = IsOggHead,
     .Read = &TAudioInfo::ReadOgg},
    // MP1 files are read by name, but no list category makes them audio, so
    // a list never hands them over.
    {.Format = aifMP3,
     .Extensions = "MP3 MP2",
     .UnclaimedExtensions = "MP1",
     .Signature = IsMP3Head,
     .Read = &TAudioInfo::ReadMP3},
    {.Format = aifFLAC, .Extensions = "FLAC", .Signature = IsFLACHead, .Read = &TAudioInfo::ReadFLAC},
    {.Format = aifAPE, .Extensions = "APE", .Signature = IsAPEHead, .Read = &TAudioInfo::ReadMonkeysAudio},
}};
static_assert(RowsAreWhole(std::span<const TAudioReaderRow>(kAudioRows)));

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
  // a file-system error from reaching a reader thread. Memory that runs out
  // is the caller's to tell from a file it cannot read.
  try {
    return LoadFromFileUnguarded(fileName);
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    CleanTextFields(true, RemoveLineBreaks, true);
    return false;
  }
}

bool TAudioInfo::LoadFromFileUnguarded(const std::string &fileName) {
  Clear();
  FileName = fileName;
  const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(fileName));
  const TAudioReaderRow *byName = RowOfExtension(AudioReaderRows(), ext);
  bool result = byName != nullptr ? byName->Read(*this, fileName) : ReadFromFileName(fileName);
  if (!result) {
    if (const TAudioReaderRow *bySignature = RowOfSignature(AudioReaderRows(), fileName))
      result = bySignature->Read(*this, fileName);
  }
  CleanTextFields(true, RemoveLineBreaks, true);
  return result;
}

TAudioInfoFormat DetectAudioFormat(const std::string &fileName) {
  const TAudioReaderRow *row = RowOfSignature(AudioReaderRows(), fileName);
  return row != nullptr ? row->Format : aifUnknow;
}

std::span<const TAudioReaderRow> AudioReaderRows() { return kAudioRows; }

bool AudioReaderClaims(std::string_view upperExt) { return RowsClaim(AudioReaderRows(), upperExt); }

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
