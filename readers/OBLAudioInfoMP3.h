#pragma once
// MP3 files: the ID3v1 tag at the end, the ID3v2 tag at the start, and the
// MPEG audio frames after it (MPEG-1, 2 and 2.5, Layers I to III).
#include "readers/OBLAudioInfoConsts.h"
#include "readers/OBLFileReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

using TBuffer = std::vector<uint8_t>;

// Result codes of the ID3 and MPEG readers.
enum : int32_t {
  id3ResultOK = 0,
  id3ResultShort = 6,
  id3ResultNoTag = 9,
  id3ResultBadVersion = 10,
  id3ResultError = 11,
  mpegResultNoFrame = 12,
};

constexpr int32_t kID3v1GenreCount = 126;
// Entry of the genre list; empty outside 0..125.
std::string ID3v1GenreName(int32_t index);

class TID3v1Tag {
public:
  TID3v1Tag() { Clear(); }
  void Clear();
  int32_t ReadFromStream(TFileReader &stream);
  std::string GetGenre() const;
  std::string GetTrack() const;

  // Texts are UTF-8, decoded from the Windows ANSI code page; zero bytes of a
  // slot stay in the text, the consumer trims them.
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Comment;
  uint8_t TrackNo = 0;
  std::string Year;
  uint8_t GenreNo = 0;
  bool Exists = false;
  bool HasTrackNo = false;
};

// A frame that some field looks up (TID3v2Tag::FrameID); the tag keeps no
// other frames.
struct TID3v2Frame {
  std::string ID;
  uint32_t Size = 0;  // data size as the frame header states it
  uint8_t Flags = 0;  // the format flags of 2.3 and 2.4 (compression, ...); 0 in 2.2
  // The frame's data as the tag holds it (the whole tag's unsynchronisation
  // undone), until the content is first asked for.
  mutable TBuffer Stored;
  // The content (TID3v2Tag::Content), made on first use: unsynchronisation of
  // the frame undone and a compressed frame inflated; byte 0 is the text
  // encoding in text frames. Empty for a compressed frame that would inflate
  // past what the tag's frames read so far have left of 16 MiB.
  mutable TBuffer Data;
  mutable bool Decoded = false;
};

// Field indexes of TID3v2Tag::FrameID.
enum : int32_t {
  id3fArtist = 0, id3fTitle, id3fAlbum, id3fYear, id3fGenre, id3fComment, id3fTrack,
  id3fLyrics, id3fPicture, id3fComposer, id3fSourceArtist, id3fRights, id3fEncodedBy,
  id3fLanguage, id3fEncoderSettings, id3fMediaType, id3fLength, id3fPublisher,
  id3fSourceFileName, id3fSourceLyricist, id3fSourceYear, id3fSourceAlbum, id3fPartOfSet,
  id3fCount
};

class TID3v2Tag {
public:
  TID3v2Tag() { Clear(); }
  void Clear();
  int32_t ReadFromStream(TFileReader &stream);
  int32_t ReadHeader(TFileReader &stream);
  int32_t ReadFrames(int64_t start, TFileReader &stream);

  std::string FrameID(int32_t field) const;
  int32_t FindFrame(int32_t field) const;
  // The first frame of the field that has that language and description
  // ("*" for any). Beyond the first sixteen comments or lyrics of a tag, only
  // the first one with an empty description is found.
  int32_t FindFrameEx(int32_t field, std::string_view language, std::string_view description) const;
  std::string GetText(int32_t field) const;
  std::string GetTextEx(int32_t field, std::string_view language, std::string_view description) const;
  std::string GetDescription(const TID3v2Frame &frame) const;
  // The frame's content, made on first use; only then does a compressed
  // frame inflate and count against the tag's budget.
  const TBuffer &Content(const TID3v2Frame &frame) const;
  std::string GetGenre() const;
  static std::string DecodeText(const TBuffer &data, size_t start, int encoding, int64_t length);

  bool Exists = false;
  uint8_t VersionMajor = 3;
  uint8_t VersionRevision = 0;
  bool Unsynchronisation = false;
  bool ExtendedHeader = false;
  bool Experimental = false;
  bool FooterPresent = false;
  uint32_t PaddingSize = 0;
  uint32_t Size = 0; // whole tag: header, frames, padding and footer
  std::vector<TID3v2Frame> Frames;

private:
  // The field whose FrameID in this version the frame ID is, or -1.
  int32_t FieldOfFrame(std::string_view id) const;
  // What the compressed frames read so far have left to inflate to.
  mutable size_t inflateBudget_ = 0;
  // End of the description of a comment-like frame (terminator excluded) and
  // the start of what follows it; false without a terminator.
  bool FindDescriptionEnd(const TID3v2Frame &frame, size_t &end, size_t &next) const;
  // GetDescription(frame).empty(), mostly without decoding the description.
  bool DescriptionIsEmpty(const TID3v2Frame &frame) const;
};

struct TMpegHeader {
  uint32_t Version = 0; // 1, 2, 3 (= 2.5)
  uint32_t Layer = 0;
  bool Protection = false;
  uint32_t BitRate = 0; // kbit/s
  uint32_t SampleRate = 0;
  bool Padding = false;
  uint8_t ChannelMode = 0;
  uint8_t ModeExtension = 0;
  bool RightsFlag = false;
  bool FirstGenerationFlag = false;
  uint8_t Emphasis = 0;
  uint16_t FrameLength = 0;
  bool Valid = false;
};

class TMpegInfo {
public:
  int32_t ReadFromStream(TFileReader &stream);
  static TMpegHeader DecodeHeader(const uint8_t *bytes);
  static uint32_t FrameLength(uint32_t version, uint32_t layer, uint32_t bitRate, uint32_t sampleRate,
                              bool padding);
  // Looks for a Xing header in the frame that starts at frame[0]; size is the
  // number of bytes available from there.
  static bool CheckXing(const TMpegHeader &header, const uint8_t *frame, size_t size, uint32_t &frameCount);
  TAudioInfoChannels GetChannels() const { return ChannelMode == 3 ? aicMono : aicStereo; }

  int64_t FileSize = 0;
  uint32_t Version = 0;
  uint32_t Layer = 0;
  bool Protection = false;
  uint32_t BitRate = 0; // kbit/s
  uint32_t SampleRate = 0;
  uint8_t ChannelMode = 0;
  uint8_t ModeExtension = 0;
  bool RightsFlag = false;
  bool FirstGenerationFlag = false;
  uint8_t Emphasis = 0;
  uint32_t FrameCount = 0;
  double Duration = 0.0;
  bool VBR = false;
  bool Valid = false;
  int64_t FirstFramePos = 0;
};

} // namespace ombrix
