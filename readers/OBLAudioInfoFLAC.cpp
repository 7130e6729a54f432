#include "readers/OBLAudioInfoFLAC.h"

#include "readers/OBLAudioInfoComments.h"

#include <algorithm>
#include <optional>

namespace ombrix {

std::string TVorbisComment::GetText() const {
  if (FrameType != 1) return {};
  std::string bytes(Stream.begin(), Stream.end());
  for (char &c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') c = ' ';
  return UTF8OrReplaced(bytes);
}

void TFlacTag::ClearStreamValues() {
  Container = 0;
  Channels = 0;
  SampleRate = 0;
  BitsPerSample = 0;
  Samples = 0;
  FileSize = 0;
  AudioDataPos = 0;
  BitRate = 0;
  TagsRead = false;
  MetaBlocks.clear();
  keptBytes_ = 0;
  std::fill(std::begin(nativeHeader_), std::end(nativeHeader_), 0);
  std::fill(std::begin(oggHeader_), std::end(oggHeader_), 0);
}

void TFlacTag::Clear() {
  ClearStreamValues();
  Comments.clear();
  Vendor.clear();
  Album.clear(), Artist.clear(), Comment.clear(), Genre.clear();
  Title.clear(), Year.clear(), Track.clear(), DiscNumber.clear();
  ResultCode = flacResultReadError;
}

bool TFlacTag::IsValid() const {
  const bool marker = (Container == 1 && std::memcmp(nativeHeader_, "fLaC", 4) == 0) ||
                      (Container == 2 && std::memcmp(oggHeader_ + 9, "fLaC", 4) == 0);
  return marker && Channels != 0 && SampleRate > 0 && BitsPerSample != 0 && Samples > 0;
}

double TFlacTag::GetDuration() const {
  return IsValid() && SampleRate > 0 ? double(Samples) / double(SampleRate) : 0.0;
}

TAudioInfoChannels TFlacTag::GetChannels() const {
  if (!IsValid()) return aicUnknown;
  return ChannelsFromCount(Channels);
}

std::string TFlacTag::GetCommentValue(std::string_view name) const {
  const std::string key = AsciiUpperCase(name);
  for (const auto &c : Comments)
    if (c->Name == key) return c->FrameType == 1 ? c->GetText() : std::string();
  return {};
}

TVorbisComment *TFlacTag::AddComment(const std::string &name) {
  Comments.push_back(std::make_unique<TVorbisComment>(this, name, static_cast<int32_t>(Comments.size())));
  return Comments.back().get();
}

int32_t TFlacTag::AddMetaBlock(const uint8_t *header, TByteStream &source, int64_t length, int32_t type) {
  TMetaData block;
  std::memcpy(block.Header, header, 4);
  block.BlockType = type;
  TMemoryStream data;
  if (!data.CopyFrom(source, length)) return -1;
  block.Data = std::move(data.Data);
  MetaBlocks.push_back(std::move(block));
  return static_cast<int32_t>(MetaBlocks.size()) - 1;
}

// p: the 42 bytes from "fLaC" on.
void TFlacTag::DecodeStreamInfo(const uint8_t *p) {
  SampleRate = int32_t(p[18]) * 4096 + int32_t(p[19]) * 16 + (p[20] >> 4);
  Channels = static_cast<uint8_t>(((p[20] >> 1) & 7) + 1);
  BitsPerSample = static_cast<uint8_t>(((p[20] & 1) * 16 + (p[21] >> 4)) + 1);
  Samples = (int64_t(p[21] & 0x0F) << 32) | int64_t(GetU32BE(p + 22)); // 36 bits
}

bool TFlacTag::ReadVorbisComment(TByteStream &s, const TEnsure &ensure, bool readTags) {
  // Every length is checked against the bytes really left before anything is
  // copied, so a hostile count or length ends the read at the end of the data.
  auto readLength = [&](int32_t &v) {
    uint8_t b[4];
    if (!ensure(4) || !s.ReadExact(b, 4)) return false;
    v = static_cast<int32_t>(GetU32LE(b));
    return true;
  };
  auto readBytes = [&](int32_t n, std::string &out) {
    if (n > kMaxTagItemBytes || !ensure(n) || n > s.Left()) return false;
    out.resize(static_cast<size_t>(n));
    return s.ReadExact(out.data(), out.size());
  };
  int32_t v = 0, c = 0;
  std::string bytes;
  if (!readLength(v)) return false;
  if (v > 0) {
    if (!readBytes(v, bytes)) return false;
    Vendor = UTF8OrReplaced(bytes);
  }
  if (!readLength(c)) return false;
  for (int32_t i = 0; i < c; ++i) {
    int32_t m = 0;
    if (!readLength(m)) return false;
    if (m < 1) continue;
    if (!readBytes(m, bytes)) return false;
    if (!readTags) continue;
    const size_t eq = bytes.find('=');
    if (eq == std::string::npos) continue;
    TVorbisComment *comment = AddComment(AsciiUpperCase(bytes.substr(0, eq)));
    comment->Stream.assign(bytes.begin() + static_cast<ptrdiff_t>(eq) + 1, bytes.end());
    comment->FrameType = 1;
  }
  FillVorbisCommentFields(*this, [this](std::string_view name) { return GetCommentValue(name); });
  return true;
}

bool TFlacTag::WalkMetadata(TByteStream &s, const TEnsure &ensure, bool readTags, int32_t &code) {
  bool firstPadding = true;
  for (;;) {
    uint8_t header[4];
    // A file that ends before the block marked as the last one: keep what was
    // read, the values are as good as they get.
    if (!ensure(4) || !s.ReadExact(header, 4)) break;
    const int64_t length = GetU24BE(header + 1);
    const int32_t type = header[0] & 0x7F;
    if (length >= 1) {
      if (type == 4) {
        if (!ensure(length) || !ReadVorbisComment(s, ensure, readTags)) return false;
      } else if (type == 1 && firstPadding) {
        firstPadding = false;
        if (!ensure(length)) return false;
        s.Seek(s.Position() + length);
      } else if (type > 6) {
        code = flacResultOK;
        return true;
      } else if (type == 6) {
        if (!ensure(length)) return false;
        s.Seek(s.Position() + length);
      } else {
        if (type == 1) firstPadding = false;
        // Kept blocks stay in memory: their total is capped like a whole-file read.
        keptBytes_ += length;
        if (keptBytes_ > kMaxTagItemBytes || !ensure(length) || AddMetaBlock(header, s, length, type) < 0)
          return false;
      }
    } else if (type == 1) {
      firstPadding = false;
    }
    if (header[0] & 0x80) {
      TagsRead = true;
      break;
    }
  }
  code = flacResultOK;
  return true;
}

int32_t TFlacTag::ReadFromStream(TByteStream &stream, bool buffered, bool readTags) {
  int32_t code = flacResultReadError;
  ClearStreamValues();
  std::optional<TBufferedStream> bufferedStream;
  if (buffered) bufferedStream.emplace(stream);
  TByteStream &s = buffered ? static_cast<TByteStream &>(*bufferedStream) : stream;
  TMemoryStream packets;

  auto finish = [&]() {
    if (IsValid()) {
      AudioDataPos = s.Position();
      const double duration = GetDuration();
      BitRate = static_cast<int32_t>(RoundHalfEven(double(FileSize - AudioDataPos) / 1000.0 * 8.0 / duration));
    } else if (code == flacResultReadError) {
      code = flacResultNotFLAC;
    }
    ResultCode = code;
    return code;
  };

  if (s.Size() == 0) {
    code = flacResultNoFile;
    return finish();
  }
  FileSize = s.Size();
  const int64_t skip = GetID3v2Size(s);
  s.Seek(skip);
  s.ReadZeroFilled(nativeHeader_, sizeof nativeHeader_);
  if (std::memcmp(nativeHeader_, "fLaC", 4) == 0) {
    Container = 1;
    DecodeStreamInfo(nativeHeader_);
    if (nativeHeader_[4] & 0x80) {
      code = flacResultNoTag;
      return finish();
    }
    auto always = [](int64_t) { return true; };
    if (!WalkMetadata(s, always, readTags, code)) code = flacResultReadError;
    return finish();
  }

  s.Seek(skip);
  uint8_t page[TOGGStream::kHeaderBytes];
  s.ReadZeroFilled(page, sizeof page);
  if (std::memcmp(page, "OggS", 4) != 0) {
    code = flacResultNotFLAC;
    return finish();
  }
  s.Seek(skip + 28);
  s.ReadZeroFilled(oggHeader_, sizeof oggHeader_);
  if (std::memcmp(oggHeader_, "\x7F" "FLAC", 5) != 0 || oggHeader_[5] != 1 ||
      std::memcmp(oggHeader_ + 9, "fLaC", 4) != 0) {
    code = oggHeader_[5] == 1 ? flacResultNotFLAC : flacResultBadMapping;
    std::fill(std::begin(oggHeader_), std::end(oggHeader_), 0);
    return finish();
  }
  Container = 2;
  DecodeStreamInfo(oggHeader_ + 9);
  if (oggHeader_[13] & 0x80) {
    code = flacResultNoTag;
    return finish();
  }
  TOGGStream ogg(&s);
  ogg.ReadNextPage(packets);
  packets.Seek(0);
  auto ensure = [&](int64_t n) { return ogg.EnsurePacketBytes(packets, n, kMaxTagItemBytes); };
  if (!WalkMetadata(packets, ensure, readTags, code)) code = flacResultReadError;
  return finish();
}

bool TFlacTag::ReadFromFile(const std::string &path) {
  Clear();
  ResultCode = flacResultNoFile;
  if (!IsExistingFile(path)) return false;
  TFileReader file;
  if (!file.Open(path)) return false;
  TFileStream stream(file);
  ReadFromStream(stream, true, true);
  return ResultCode == flacResultOK;
}

} // namespace ombrix
