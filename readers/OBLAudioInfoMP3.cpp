#include "readers/OBLAudioInfoMP3.h"

#include "base/OBLUnicode.h"
#include "readers/OBLAudioInfoAPE.h"
#include "base/OBLBasic.h"
#include "base/OBLInflate.h"
#include "base/OBLTextFiles.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ombrix {

namespace {

std::string_view AsView(const uint8_t *p, size_t n) { return {reinterpret_cast<const char *>(p), n}; }

std::string AnsiToUTF8(std::string_view bytes) { return ombrix::DecodeText(bytes, kSystemAnsiCodePage); }

uint32_t SynchSafe(const uint8_t *p) {
  return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) | (uint32_t(p[2] & 0x7F) << 7) |
         uint32_t(p[3] & 0x7F);
}

// Undoes the unsynchronisation scheme: every FF 00 pair stands for FF.
TBuffer Resynchronise(const uint8_t *p, size_t n) {
  TBuffer out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(p[i]);
    if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00) ++i;
  }
  return out;
}

// What the compressed frames of one tag may inflate to, all together, so that
// a hostile tag cannot make us allocate more than a tag could sensibly hold,
// neither with one frame nor with many.
constexpr size_t kMaxInflatedTag = 16u << 20;

// Frames of one ID that a tag keeps: the first ones (a lookup by language
// and description takes the first that fits), the first one after them
// whose description is empty for frames that have one (the comment's lookup
// takes it; taggers write many described comments, such as iTunNORM, before
// the user's), and, in one more place, the last one so far (a field's text
// is the last frame's). A tag of millions of tiny frames keeps a few hundred.
constexpr size_t kKeptFramesPerID = 16;

// Fields whose frames carry a language and a description.
bool IsDescribedField(int32_t field) { return field == id3fComment || field == id3fLyrics; }

// Whether text of that ID3v2 encoding holds a visible ASCII character, which
// its decoding and trimming (TID3v2Tag::DecodeText) keep whatever else it
// holds: most descriptions are then known not to be empty without decoding.
bool HasVisibleASCII(const uint8_t *p, size_t n, int encoding) {
  auto visible = [](uint32_t c) { return c > 32 && c < 128; };
  if (encoding == 0 || encoding == 3) {
    for (size_t i = 0; i < n; ++i)
      if (visible(p[i])) return true;
    return false;
  }
  if (encoding != 1 && encoding != 2) return false;
  // Encoding 1 starts with its byte order mark, as DecodeText takes it.
  const size_t first = encoding == 1 ? 2 : 0;
  const bool bigEndian = encoding == 2 || (n >= 2 && p[0] == 0xFE && p[1] == 0xFF);
  for (size_t i = first; i + 1 < n; i += 2)
    if (visible(bigEndian ? uint32_t(p[i]) << 8 | p[i + 1] : uint32_t(p[i + 1]) << 8 | p[i])) return true;
  return false;
}

bool IsFrameIDChar(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

constexpr const char *kFrameIDs22 =
    "TP1TT2TALTYETCOCOMTRKULTPICTCMTOATCRTENTLATSSTMTTLETPBTOFTOLTORTOTTPA";
constexpr const char *kFrameIDs23 = "TPE1TIT2TALBTYERTCONCOMMTRCKUSLTAPICTCOMTOPETCOPTENCTLANTSSETMEDTLENTPUB"
                                    "TOFNTOLYTORYTOALTPOS";
constexpr const char *kFrameIDs24 = "TPE1TIT2TALBTDRCTCONCOMMTRCKUSLTAPICTCOMTOPETCOPTENCTLANTSSETMEDTLENTPUB"
                                    "TOFNTOLYTDORTOALTPOS";

} // namespace

// ---------------------------------------------------------------- ID3v1

void TID3v1Tag::Clear() {
  const std::string zeros(30, '\0');
  Title = Artist = Album = Year = Comment = zeros;
  TrackNo = 0;
  GenreNo = 0;
  Exists = false;
  HasTrackNo = false;
}

int32_t TID3v1Tag::ReadFromStream(TFileReader &stream) {
  Clear();
  uint8_t b[128];
  if (stream.Size() < 128 || !stream.Seek(stream.Size() - 128) || !stream.ReadExact(b, 128))
    return id3ResultShort;
  if (std::memcmp(b, "TAG", 3) != 0) return id3ResultNoTag;
  Exists = true;
  HasTrackNo = b[125] == 0 && b[126] != 0;
  // Raw bytes would be invalid UTF-8 as soon as one letter is outside ASCII.
  Title = AnsiToUTF8(AsView(b + 3, 30));
  Artist = AnsiToUTF8(AsView(b + 33, 30));
  Album = AnsiToUTF8(AsView(b + 63, 30));
  Year = TrimRightCharSet(AnsiToUTF8(AsView(b + 93, 4)), TagTrimBytes());
  if (HasTrackNo) {
    Comment = AnsiToUTF8(AsView(b + 97, 28)) + std::string(2, '\0');
    TrackNo = b[126];
  } else {
    Comment = AnsiToUTF8(AsView(b + 97, 30));
    TrackNo = 0;
  }
  GenreNo = b[127];
  return id3ResultOK;
}

std::string TID3v1Tag::GetGenre() const { return ID3v1GenreName(GenreNo); }

std::string TID3v1Tag::GetTrack() const { return std::to_string(TrackNo); }

// ---------------------------------------------------------------- ID3v2

void TID3v2Tag::Clear() {
  Frames.clear();
  Exists = false;
  VersionMajor = 3;
  VersionRevision = 0;
  Unsynchronisation = ExtendedHeader = Experimental = FooterPresent = false;
  PaddingSize = 0;
  Size = 0;
}

int32_t TID3v2Tag::ReadFromStream(TFileReader &stream) {
  Clear();
  int32_t code = ReadHeader(stream);
  if (code == id3ResultOK && Exists) return ReadFrames(stream.Position(), stream);
  return code;
}

int32_t TID3v2Tag::ReadHeader(TFileReader &stream) {
  Exists = false;
  Size = PaddingSize = 0;
  Unsynchronisation = ExtendedHeader = Experimental = FooterPresent = false;
  VersionRevision = 0;
  VersionMajor = 3;
  uint8_t h[10];
  if (!stream.Seek(0) || !stream.ReadExact(h, 10)) return id3ResultShort;
  if (std::memcmp(h, "ID3", 3) != 0) return id3ResultNoTag;
  if (h[3] < 2 || h[3] > 4) return id3ResultBadVersion;
  Size = SynchSafe(h + 6) + 10;
  Exists = true;
  Unsynchronisation = (h[5] & 0x80) != 0;
  if (h[3] >= 3) {
    ExtendedHeader = (h[5] & 0x40) != 0;
    Experimental = (h[5] & 0x20) != 0;
  }
  if (h[3] == 4) {
    FooterPresent = (h[5] & 0x10) != 0;
    if (FooterPresent) Size += 10;
  }
  VersionMajor = h[3];
  VersionRevision = h[4];
  if (ExtendedHeader) {
    uint8_t e[6];
    if (!stream.ReadExact(e, 6)) return id3ResultShort;
    uint32_t rest = 0;
    if (VersionMajor == 4) {
      uint32_t sz = SynchSafe(e);
      rest = sz > 6 ? sz - 6 : 0;
    } else {
      uint32_t sz = GetU32BE(e);
      rest = sz > 2 ? sz - 2 : 0;
    }
    // The extended header must end inside the tag and the file.
    if (stream.Position() + int64_t(rest) > int64_t(Size)) return id3ResultError;
    if (!stream.Skip(rest)) return id3ResultShort;
  }
  return id3ResultOK;
}

int32_t TID3v2Tag::ReadFrames(int64_t start, TFileReader &stream) {
  const size_t h = VersionMajor == 2 ? 6 : 10;
  const size_t idLen = VersionMajor == 2 ? 3 : 4;
  Frames.clear();
  inflateBudget_ = kMaxInflatedTag;
  const int64_t tagEnd = int64_t(Size) - (FooterPresent ? 10 : 0);
  const int64_t end = std::min<int64_t>(tagEnd, stream.Size());
  if (start >= end) return id3ResultOK;
  const bool truncated = tagEnd > stream.Size();

  // The tag is at most 256 MiB by its 28-bit size and is cut to the bytes the
  // file really has, so reading it whole is bounded.
  TBuffer body;
  if (!stream.Seek(start) || !stream.ReadBytes(body, size_t(end - start))) return id3ResultShort;
  // Versions 2.2 and 2.3 unsynchronise the whole tag; frame sizes count the
  // restored bytes, so the walk must run over the restored tag.
  const bool wholeResync = Unsynchronisation && VersionMajor < 4;
  if (wholeResync) body = Resynchronise(body.data(), body.size());

  // Per field: how many of its frames were met, the place that the frame
  // met last holds until a later one takes it over (none while the first
  // frames are met, or after a frame that must stay), and whether a frame
  // with an empty description stays after the first ones.
  constexpr size_t kNoPlace = size_t(-1);
  size_t seen[id3fCount] = {};
  size_t openPlace[id3fCount];
  std::fill(std::begin(openPlace), std::end(openPlace), kNoPlace);
  bool plainKept[id3fCount] = {};
  size_t pos = 0;
  while (pos < body.size()) {
    size_t left = body.size() - pos;
    if (left < h) {
      if (truncated) return id3ResultShort;
      PaddingSize = uint32_t(left);
      break;
    }
    const uint8_t *fh = body.data() + pos;
    bool idOk = true;
    for (size_t i = 0; i < idLen; ++i) idOk = idOk && IsFrameIDChar(fh[i]);
    if (!idOk) {
      PaddingSize = wholeResync ? uint32_t(left) : uint32_t(int64_t(Size) - (start + int64_t(pos)));
      break;
    }
    uint32_t size = VersionMajor == 2 ? GetU24BE(fh + 3) : VersionMajor == 4 ? SynchSafe(fh + 4) : GetU32BE(fh + 4);
    if (size > left - h) return truncated ? id3ResultShort : id3ResultError;
    pos += h + size;
    const int32_t field = FieldOfFrame(AsView(fh, idLen));
    if (field < 0) continue;
    const size_t met = seen[field]++;
    if (openPlace[field] == kNoPlace) {
      openPlace[field] = Frames.size();
      Frames.emplace_back();
    }
    // A place taken over keeps its buffers' room: a tag of millions of tiny
    // frames then costs no allocation per frame. Only a content that telling
    // the description decoded goes.
    TID3v2Frame &frame = Frames[openPlace[field]];
    if (frame.Decoded) {
      frame.Data = TBuffer();
      frame.Decoded = false;
    }
    frame.ID.assign(reinterpret_cast<const char *>(fh), idLen);
    frame.Size = size;
    frame.Flags = VersionMajor == 2 ? 0 : fh[9];
    frame.Stored.assign(fh + h, fh + h + size);
    // Telling the description decodes the frame, as the lookup would; a
    // compressed one inflates against the tag's budget.
    bool stays = met < kKeptFramesPerID;
    if (!stays && IsDescribedField(field) && !plainKept[field] && DescriptionIsEmpty(frame))
      stays = plainKept[field] = true;
    if (stays) openPlace[field] = kNoPlace;
  }
  return id3ResultOK;
}

const TBuffer &TID3v2Tag::Content(const TID3v2Frame &frame) const {
  if (frame.Decoded) return frame.Data;
  // Memory that runs out on the way leaves the frame as it was, to be
  // decoded anew, never as an empty content that would read as a value.
  TBuffer content;
  if (VersionMajor == 2) {
    content = std::move(frame.Stored);
  } else {
    // Frame format flags: extra bytes before the content, compression,
    // encryption and (2.4) per-frame unsynchronisation.
    const uint8_t flags = frame.Flags;
    const bool resync = VersionMajor == 4 && ((flags & 0x02) || Unsynchronisation);
    TBuffer resynced;
    if (resync) resynced = Resynchronise(frame.Stored.data(), frame.Stored.size());
    const TBuffer &in = resync ? resynced : frame.Stored;
    size_t skip = 0;
    bool compressed = false, encrypted = false;
    size_t declared = 0;
    if (VersionMajor == 3) {
      compressed = flags & 0x80;
      encrypted = flags & 0x40;
      if (compressed && in.size() >= 4) declared = GetU32BE(in.data());
      skip = (compressed ? 4 : 0) + (encrypted ? 1 : 0) + ((flags & 0x20) ? 1 : 0);
    } else {
      compressed = flags & 0x08;
      encrypted = flags & 0x04;
      size_t dli = (flags & 0x40 ? 1 : 0) + (encrypted ? 1 : 0);
      if ((flags & 0x01) && in.size() >= dli + 4) declared = SynchSafe(in.data() + dli);
      skip = dli + ((flags & 0x01) ? 4 : 0);
    }
    if (skip > in.size() || encrypted) {
      // no content
    } else if (compressed) {
      // Only frames that are read inflate, and only they count against the
      // budget: a picture that no column shows takes nothing from a title.
      if (inflateBudget_ > 0) {
        const size_t cap = declared > 0 ? std::min(declared, inflateBudget_) : inflateBudget_;
        size_t inflated = 0;
        InflateWhole(in.data() + skip, in.size() - skip, cap, content, &inflated);
        inflateBudget_ -= std::min(inflated, inflateBudget_);
      }
    } else {
      content = resync ? std::move(resynced) : std::move(frame.Stored);
      content.erase(content.begin(), content.begin() + ptrdiff_t(skip));
    }
  }
  frame.Data = std::move(content);
  frame.Stored = TBuffer();
  frame.Decoded = true;
  return frame.Data;
}

std::string TID3v2Tag::FrameID(int32_t field) const {
  if (field < 0 || field >= id3fCount) return {};
  switch (VersionMajor) {
  case 2: return std::string(kFrameIDs22 + 3 * field, 3);
  case 3: return std::string(kFrameIDs23 + 4 * field, 4);
  case 4: return std::string(kFrameIDs24 + 4 * field, 4);
  default: return {};
  }
}

int32_t TID3v2Tag::FieldOfFrame(std::string_view id) const {
  const char *table = VersionMajor == 2 ? kFrameIDs22 : VersionMajor == 3 ? kFrameIDs23 : VersionMajor == 4 ? kFrameIDs24 : nullptr;
  const size_t idLen = VersionMajor == 2 ? 3 : 4;
  if (!table || id.size() != idLen) return -1;
  for (int32_t field = 0; field < id3fCount; ++field)
    if (id == std::string_view(table + idLen * size_t(field), idLen)) return field;
  return -1;
}

int32_t TID3v2Tag::FindFrame(int32_t field) const {
  const std::string id = FrameID(field);
  if (id.empty()) return -1;
  for (size_t i = Frames.size(); i-- > 0;)
    if (Frames[i].ID == id) return int32_t(i);
  return -1;
}

int32_t TID3v2Tag::FindFrameEx(int32_t field, std::string_view language, std::string_view description) const {
  const std::string id = FrameID(field);
  if (id.empty()) return -1;
  for (size_t i = 0; i < Frames.size(); ++i) {
    const TID3v2Frame &f = Frames[i];
    if (f.ID != id) continue;
    if (!language.empty() && language != "*") {
      const TBuffer &d = Content(f);
      if (d.size() < 1 + language.size()) continue;
      if (AsView(d.data() + 1, std::min<size_t>(3, d.size() - 1)) != language) continue;
    }
    if (description != "*" && GetDescription(f) != description) continue;
    return int32_t(i);
  }
  return -1;
}

std::string TID3v2Tag::GetText(int32_t field) const {
  int32_t i = FindFrame(field);
  if (i < 0) return {};
  const TBuffer &d = Content(Frames[i]);
  if (d.empty()) return {};
  return DecodeText(d, 1, d[0], int64_t(d.size()) - 1);
}

bool TID3v2Tag::FindDescriptionEnd(const TID3v2Frame &frame, size_t &end, size_t &next) const {
  const TBuffer &d = Content(frame);
  if (d.empty()) return false;
  const int e = d[0];
  if (e == 1 || e == 2) {
    for (size_t i = 4; i + 1 < d.size(); i += 2)
      if (d[i] == 0 && d[i + 1] == 0) {
        end = i;
        next = i + 2;
        return true;
      }
  } else {
    for (size_t i = 4; i < d.size(); ++i)
      if (d[i] == 0) {
        end = i;
        next = i + 1;
        return true;
      }
  }
  return false;
}

std::string TID3v2Tag::GetDescription(const TID3v2Frame &frame) const {
  size_t end = 0, next = 0;
  if (!FindDescriptionEnd(frame, end, next)) return {};
  const TBuffer &d = Content(frame);
  return DecodeText(d, 4, d[0], int64_t(end) - 4);
}

bool TID3v2Tag::DescriptionIsEmpty(const TID3v2Frame &frame) const {
  size_t end = 0, next = 0;
  if (!FindDescriptionEnd(frame, end, next)) return true;
  const TBuffer &d = Content(frame);
  if (HasVisibleASCII(d.data() + 4, end - 4, d[0])) return false;
  return GetDescription(frame).empty();
}

std::string TID3v2Tag::GetTextEx(int32_t field, std::string_view language, std::string_view description) const {
  int32_t i = FindFrameEx(field, language, description);
  if (i < 0) return {};
  const TID3v2Frame &f = Frames[i];
  size_t end = 0, next = 0;
  if (!FindDescriptionEnd(f, end, next)) return {};
  const TBuffer &d = Content(f);
  return DecodeText(d, next, d[0], int64_t(d.size()) - int64_t(next));
}

std::string TID3v2Tag::DecodeText(const TBuffer &data, size_t start, int encoding, int64_t length) {
  if (length <= 0 || start >= data.size()) return {};
  size_t n = std::min<size_t>(size_t(length), data.size() - start);
  const uint8_t *p = data.data() + start;
  switch (encoding) {
  case 0: {
    std::string_view bytes = AsView(p, n);
    return Trim(IsPrintableText(bytes) ? ombrix::DecodeText(bytes, cpLatin1) : AnsiToUTF8(bytes));
  }
  case 1: {
    if (n <= 2) return {};
    bool bigEndian = p[0] == 0xFE && p[1] == 0xFF;
    return Trim(ombrix::DecodeText(AsView(p + 2, n - 2), bigEndian ? cpUTF16BE : cpUTF16LE));
  }
  case 2: return Trim(ombrix::DecodeText(AsView(p, n), cpUTF16BE));
  case 3: {
    // Some taggers mark Latin-1 text as UTF-8; such bytes must not pass on as
    // invalid UTF-8.
    std::string_view bytes = AsView(p, n);
    return Trim(IsValidUTF8(bytes) ? std::string(bytes) : AnsiToUTF8(bytes));
  }
  default: return {};
  }
}

std::string TID3v2Tag::GetGenre() const {
  std::string t = GetText(id3fGenre);
  // Positions counted from 1, 0 when absent.
  size_t open = t.find('('), close = t.find(')');
  size_t a = open == std::string::npos ? 0 : open + 1;
  size_t b = close == std::string::npos ? 0 : close + 1;
  if (a < b) {
    int32_t v = 255;
    if (!TryStrToInt(std::string_view(t).substr(a, b - 1 - a), v)) v = 255;
    int32_t n = v & 0xFF;
    if (n < kID3v1GenreCount) return ID3v1GenreName(n);
  }
  return t;
}

} // namespace ombrix
