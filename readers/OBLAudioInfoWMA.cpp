#include "readers/OBLAudioInfoWMA.h"

#include "base/OBLBasic.h"
#include "base/OBLTextFiles.h"

#include <algorithm>
#include <cstring>

namespace ombrix {

namespace {

// Object identifiers as stored (little-endian GUID layout).
constexpr uint8_t kHeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr uint8_t kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr uint8_t kStreamProperties[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                           0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr uint8_t kContentDescription[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr uint8_t kExtendedContent[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                          0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

constexpr const char *kAttributeNames[8] = {"WM/TITLE", "WM/AUTHOR", "WM/ALBUMTITLE", "WM/TRACK",
                                            "WM/YEAR",  "WM/GENRE",  "WM/DESCRIPTION", "WM/PARTOFSET"};

bool ReadContentDescription(TFileReader &f, int64_t s, TWMAFileData &data) {
  uint16_t len[5];
  if (!f.Seek(s + 24)) return false;
  for (auto &l : len)
    if (!f.ReadU16LE(l)) return false;
  // title, author, rights notice, description, rating
  const int slot[5] = {0, 1, -1, 6, -1};
  for (int i = 0; i < 5; ++i) {
    if (len[i] == 0) continue;
    std::string text;
    if (!ReadWideString(f, len[i], text)) return false;
    if (slot[i] >= 0) data.Strings[slot[i]] = std::move(text);
  }
  return true;
}

bool ReadExtendedContent(TFileReader &f, int64_t s, TWMAFileData &data) {
  uint16_t count = 0;
  if (!f.Seek(s + 24) || !f.ReadU16LE(count)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t nameLen = 0, type = 0, valueLen = 0;
    std::string name;
    if (!f.ReadU16LE(nameLen) || !ReadWideString(f, nameLen, name)) return false;
    if (!f.ReadU16LE(type) || !f.ReadU16LE(valueLen)) return false;
    const std::string key = AsciiUpperCase(Trim(name));
    if (key == "WM/TRACKNUMBER" && (type == 3 || type == 5) && valueLen == (type == 3 ? 4 : 2)) {
      // A DWORD or WORD, as Windows Media Player writes it.
      uint32_t number = 0;
      uint16_t word = 0;
      if (type == 3 ? !f.ReadU32LE(number) : !f.ReadU16LE(word)) return false;
      data.TrackNumber = std::to_string(type == 3 ? number : word);
      continue;
    }
    if (type != 0) {
      if (!f.Skip(valueLen)) return false;
      continue;
    }
    std::string value;
    if (!ReadWideString(f, valueLen, value)) return false;
    if (key == "WM/TRACKNUMBER") data.TrackNumber = value;
    for (int k = 0; k < 8; ++k)
      if (key == kAttributeNames[k]) data.Strings[k] = value;
  }
  return true;
}

} // namespace

bool ReadWideString(TFileReader &stream, uint16_t length, std::string &out) {
  const size_t n = std::min<size_t>(length / 2, 250);
  uint8_t buf[500];
  if (!stream.ReadExact(buf, 2 * n)) return false;
  if (!stream.Skip(int64_t(length) - int64_t(2 * n))) return false;
  out = DecodeText(std::string_view(reinterpret_cast<const char *>(buf), 2 * n), cpUTF16LE);
  return true;
}

bool ReadASFHeader(const std::string &path, TWMAFileData &data) {
  TFileReader f;
  if (!f.Open(path)) return false;
  data.FileSize = f.Size();
  uint8_t id[16];
  if (!f.ReadExact(id, 16)) return false;
  if (std::memcmp(id, kHeaderObject, 16) != 0) return true;
  uint32_t objectCount = 0;
  if (!f.Skip(8) || !f.ReadU32LE(objectCount) || !f.Skip(2)) return false;
  for (uint32_t i = 0; i < objectCount; ++i) {
    const int64_t s = f.Position();
    uint32_t z = 0;
    if (!f.ReadExact(id, 16) || !f.ReadU32LE(z)) return false;
    if (z < 24) break;
    if (std::memcmp(id, kFileProperties, 16) == 0) {
      if (!f.Seek(s + 64) || !f.ReadU64LE(data.PlayDuration) || !f.Seek(s + 80) || !f.ReadU64LE(data.Preroll) ||
          !f.Seek(s + 100) || !f.ReadU32LE(data.MaxBitRate))
        return false;
    } else if (std::memcmp(id, kStreamProperties, 16) == 0) {
      if (!f.Seek(s + 80) || !f.ReadU16LE(data.Channels) || !f.ReadU32LE(data.SampleRate) ||
          !f.ReadU32LE(data.ByteRate))
        return false;
    } else if (std::memcmp(id, kContentDescription, 16) == 0) {
      if (!ReadContentDescription(f, s, data)) return false;
    } else if (std::memcmp(id, kExtendedContent, 16) == 0) {
      if (!ReadExtendedContent(f, s, data)) return false;
    }
    if (!f.Seek(s + z)) return false;
  }
  return true;
}

void TWMATag::Clear() {
  Valid = false;
  FileSize = 0;
  ChannelCount = 0;
  SampleRate = 0;
  Duration = 0.0;
  BitRate = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  TrackNo = 0;
  Year.clear();
  Genre.clear();
  Comment.clear();
  DiscNumber.clear();
}

bool TWMATag::ReadFromFile(const std::string &path) {
  Clear();
  TWMAFileData data;
  const bool r = ReadASFHeader(path, data);
  if (r && data.MaxBitRate > 0 && data.MaxBitRate < 320000 && (data.Channels == 1 || data.Channels == 2) &&
      data.SampleRate >= 8000 && data.SampleRate <= 96000 && data.ByteRate > 0 && data.ByteRate < 40000) {
    Valid = true;
    FileSize = data.FileSize;
    ChannelCount = uint8_t(data.Channels);
    SampleRate = data.SampleRate;
    // The play duration includes the preroll; the estimate from the file size
    // and the maximum bit rate runs long (the header and packet padding count
    // too), so it serves only when the header holds no play duration.
    const double play = double(data.PlayDuration) / 1e7 - double(data.Preroll) / 1000.0;
    Duration = play > 0 ? play : double(data.FileSize) * 8.0 / double(data.MaxBitRate);
    BitRate = data.ByteRate * 8 / 1000;
    Title = Trim(data.Strings[0]);
    Artist = Trim(data.Strings[1]);
    Album = Trim(data.Strings[2]);
    Year = Trim(data.Strings[4]);
    Genre = Trim(data.Strings[5]);
    Comment = Trim(data.Strings[6]);
    DiscNumber = Trim(data.Strings[7]);
    int32_t track = 0;
    const std::string trackText = Trim(data.TrackNumber.empty() ? data.Strings[3] : data.TrackNumber);
    TrackNo = TryStrToInt(trackText, track) ? track : 0;
  }
  return r;
}

TAudioInfoChannels TWMATag::GetChannels() const {
  switch (ChannelCount) {
  case 1: return aicMono;
  case 2: return aicStereo;
  default: return aicUnknown;
  }
}

} // namespace ombrix
