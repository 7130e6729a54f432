#include "readers/OBLShellHelpers.h"

#include "base/OBLCodePages.h"
#include "base/OBLDocINI.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "readers/OBLFileReader.h"

#include <algorithm>
#include <cstring>

namespace ombrix {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

constexpr uint32_t kHasLinkTargetIDList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kHasName = 0x4;
constexpr uint32_t kHasRelativePath = 0x8;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kHasIconLocation = 0x40;
constexpr uint32_t kIsUnicode = 0x80;

constexpr uint32_t kVolumeIDAndLocalBasePath = 0x1;
constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x2;

std::string UTF16LEToUTF8(const uint8_t *p, size_t units) {
  std::u16string text(units, u'\0');
  for (size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(GetU16LE(p + 2 * i));
  return UTF16ToUTF8(text);
}

std::string AnsiToUTF8(std::string_view bytes) { return DecodeText(bytes, kSystemAnsiCodePage); }

// A zero-terminated string at offset inside block; false when the offset or the
// terminator lies outside it.
bool BlockString(std::string_view block, uint32_t offset, bool wide, std::string &out) {
  if (offset >= block.size()) return false;
  const auto *p = reinterpret_cast<const uint8_t *>(block.data());
  if (!wide) {
    const size_t end = block.find('\0', offset);
    if (end == std::string_view::npos) return false;
    out = AnsiToUTF8(block.substr(offset, end - offset));
    return true;
  }
  for (size_t pos = offset; pos + 1 < block.size(); pos += 2)
    if (p[pos] == 0 && p[pos + 1] == 0) {
      out = UTF16LEToUTF8(p + offset, (pos - offset) / 2);
      return true;
    }
  return false;
}

bool ParseLinkInfo(std::string_view block, TShellLinkInfo &info) {
  const auto *p = reinterpret_cast<const uint8_t *>(block.data());
  if (block.size() < 0x1C) return false;
  const uint32_t headerSize = GetU32LE(p + 4);
  const uint32_t flags = GetU32LE(p + 8);
  const uint32_t localBasePathOffset = GetU32LE(p + 16);
  const uint32_t networkLinkOffset = GetU32LE(p + 20);
  const uint32_t suffixOffset = GetU32LE(p + 24);
  if (headerSize < 0x1C || headerSize > block.size()) return false;
  uint32_t localBasePathOffsetUnicode = 0, suffixOffsetUnicode = 0;
  if (headerSize >= 0x24) {
    localBasePathOffsetUnicode = GetU32LE(p + 28);
    suffixOffsetUnicode = GetU32LE(p + 32);
  }

  if (flags & kVolumeIDAndLocalBasePath) {
    if (!BlockString(block, localBasePathOffset, false, info.LocalBasePath)) return false;
    if (localBasePathOffsetUnicode != 0 && !BlockString(block, localBasePathOffsetUnicode, true, info.LocalBasePath))
      return false;
  }
  if (flags & kCommonNetworkRelativeLinkAndPathSuffix) {
    if (networkLinkOffset >= block.size() || block.size() - networkLinkOffset < 20) return false;
    const std::string_view link = block.substr(networkLinkOffset);
    const auto *q = reinterpret_cast<const uint8_t *>(link.data());
    const uint32_t linkSize = GetU32LE(q);
    if (linkSize < 20 || linkSize > link.size()) return false;
    const std::string_view linkBlock = link.substr(0, linkSize);
    const uint32_t netNameOffset = GetU32LE(q + 8);
    if (!BlockString(linkBlock, netNameOffset, false, info.NetName)) return false;
    if (netNameOffset > 0x14 && linkSize >= 0x1C) {
      const uint32_t netNameOffsetUnicode = GetU32LE(q + 20);
      if (netNameOffsetUnicode != 0 && !BlockString(linkBlock, netNameOffsetUnicode, true, info.NetName))
        return false;
    }
  }
  if (flags & (kVolumeIDAndLocalBasePath | kCommonNetworkRelativeLinkAndPathSuffix)) {
    if (!BlockString(block, suffixOffset, false, info.CommonPathSuffix)) return false;
    if (suffixOffsetUnicode != 0 && !BlockString(block, suffixOffsetUnicode, true, info.CommonPathSuffix))
      return false;
  }

  if (flags & kVolumeIDAndLocalBasePath)
    info.TargetPath = info.LocalBasePath + info.CommonPathSuffix;
  else if (flags & kCommonNetworkRelativeLinkAndPathSuffix)
    info.TargetPath = info.CommonPathSuffix.empty() ? info.NetName : info.NetName + "\\" + info.CommonPathSuffix;
  return true;
}

constexpr uint8_t kMyComputerGuid[16] = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                        0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
constexpr uint32_t kFileEntryExtension = 0xBEEF0004;

// The long name kept in a file entry's 0xBEEF0004 block, found through the
// block offset that ends the item; empty when there is none.
std::string FileEntryLongName(std::string_view item) {
  const auto *p = reinterpret_cast<const uint8_t *>(item.data());
  const size_t size = item.size();
  if (size < 16) return {};
  const size_t ext = GetU16LE(p + size - 2);
  if (ext < 14 || ext + 8 > size - 2 || GetU32LE(p + ext + 4) != kFileEntryExtension) return {};
  const size_t extSize = GetU16LE(p + ext);
  if (extSize < 8 || extSize > size - ext) return {};
  size_t nameOffset = 0;
  switch (GetU16LE(p + ext + 2)) {
  case 3: nameOffset = 20; break;
  case 7: nameOffset = 38; break;
  case 8: nameOffset = 42; break;
  case 9: nameOffset = 46; break;
  default: return {};
  }
  std::string name;
  // The block ends with its own offset, which is not part of the name.
  if (!BlockString(item.substr(ext, extSize - 2), uint32_t(nameOffset), true, name)) return {};
  return name;
}

// Spells the path of an item id list: My Computer (optional), a volume such
// as "C:\", then file entries. Any other item gives the empty text.
std::string IDListToPath(std::string_view list) {
  const auto *p = reinterpret_cast<const uint8_t *>(list.data());
  std::string path;
  bool first = true;
  for (size_t pos = 0;; first = false) {
    if (list.size() - pos < 2) return {};
    const size_t size = GetU16LE(p + pos);
    if (size == 0) return path;
    if (size < 3 || size > list.size() - pos) return {};
    const std::string_view item = list.substr(pos, size);
    const uint8_t classType = p[pos + 2];
    pos += size;
    if (classType == 0x1F) {
      if (!first || size < 20 || std::memcmp(item.data() + 4, kMyComputerGuid, 16) != 0) return {};
    } else if ((classType & 0x70) == 0x20) {
      if (!path.empty() || !BlockString(item, 3, false, path) || path.empty()) return {};
    } else if ((classType & 0x70) == 0x30) {
      std::string name;
      if (path.empty() || size < 16 || !BlockString(item, 14, (classType & 0x04) != 0, name)) return {};
      std::string longName = FileEntryLongName(item);
      if (!longName.empty()) name = std::move(longName);
      if (name.empty()) return {};
      if (path.back() != '\\') path += '\\';
      path += name;
    } else {
      return {};
    }
  }
}

// One counted string of the string data; pos advances past it.
bool CountedString(std::string_view bytes, size_t &pos, bool wide, std::string &out) {
  if (bytes.size() - pos < 2) return false;
  const size_t count = GetU16LE(reinterpret_cast<const uint8_t *>(bytes.data()) + pos);
  pos += 2;
  const size_t length = wide ? 2 * count : count;
  if (bytes.size() - pos < length) return false;
  const auto *p = reinterpret_cast<const uint8_t *>(bytes.data()) + pos;
  out = wide ? UTF16LEToUTF8(p, count) : AnsiToUTF8(bytes.substr(pos, length));
  pos += length;
  return true;
}

} // namespace

bool ParseShellLink(std::string_view bytes, TShellLinkInfo &info) {
  info = TShellLinkInfo();
  const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
  if (bytes.size() < kHeaderSize || GetU32LE(p) != kHeaderSize || std::memcmp(p + 4, kLinkClsid, 16) != 0)
    return false;
  info.LinkFlags = GetU32LE(p + 20);
  info.FileAttributes = GetU32LE(p + 24);
  size_t pos = kHeaderSize;

  if (info.LinkFlags & kHasLinkTargetIDList) {
    if (bytes.size() - pos < 2) return false;
    const size_t idListSize = GetU16LE(p + pos);
    pos += 2;
    if (bytes.size() - pos < idListSize) return false;
    info.IDListPath = IDListToPath(bytes.substr(pos, idListSize));
    pos += idListSize;
  }

  if (info.LinkFlags & kHasLinkInfo) {
    if (bytes.size() - pos < 4) return false;
    const uint32_t linkInfoSize = GetU32LE(p + pos);
    if (linkInfoSize < 4 || linkInfoSize > kMaxLinkInfoSize || linkInfoSize > bytes.size() - pos) return false;
    if (!ParseLinkInfo(bytes.substr(pos, linkInfoSize), info)) return false;
    pos += linkInfoSize;
  }

  const bool wide = (info.LinkFlags & kIsUnicode) != 0;
  const std::pair<uint32_t, std::string *> strings[] = {{kHasName, &info.Description},
                                                        {kHasRelativePath, &info.RelativePath},
                                                        {kHasWorkingDir, &info.WorkingDir},
                                                        {kHasArguments, &info.Arguments},
                                                        {kHasIconLocation, &info.IconLocation}};
  for (const auto &[flag, field] : strings)
    if ((info.LinkFlags & flag) && !CountedString(bytes, pos, wide, *field)) return false;
  if (info.TargetPath.empty()) info.TargetPath = info.IDListPath;
  return true;
}

std::string GetShortcutTarget(const std::string &path) {
  TFileReader reader;
  if (!reader.Open(path)) return {};
  const size_t length = static_cast<size_t>(std::min<int64_t>(reader.Size(), kMaxShellLinkRead));
  std::string bytes;
  if (!reader.ReadString(bytes, length)) return {};
  TShellLinkInfo info;
  if (!ParseShellLink(bytes, info)) return {};
  return info.TargetPath;
}

std::string GetInternetShortcutURL(const std::string &path) {
  // A shortcut is a few lines; a huge file named .url is read only so far.
  constexpr int64_t kMaxInternetShortcutRead = 1 << 20;
  TFileReader reader;
  if (!reader.Open(path)) return {};
  const size_t length = static_cast<size_t>(std::min<int64_t>(reader.Size(), kMaxInternetShortcutRead));
  std::string bytes;
  if (!reader.ReadString(bytes, length)) return {};
  TDocINI doc;
  doc.LoadFromString(DecodeText(bytes, cpUTF8));
  return doc.ReadString("InternetShortcut", "URL", "");
}

int32_t RatingValueToStars(int32_t value) {
  if (value <= 0) return 0;
  if (value <= 11) return 1;
  if (value <= 35) return 2;
  if (value <= 66) return 3;
  if (value <= 85) return 4;
  return 5;
}

int32_t GetFileRating(const std::string &path) {
  // Half stars round up; each star count is then given the value the shell
  // stores for it, so both sources go through the same mapping.
  static constexpr int32_t kShellValueOfStars[6] = {0, 1, 25, 50, 75, 99};
  const int32_t halfStars = std::clamp(ReadRatingAttribute(path), 0, 10);
  return RatingValueToStars(kShellValueOfStars[(halfStars + 1) / 2]);
}

} // namespace ombrix
