#include "readers/OBLAudioInfoMONKEY.h"

#include "base/OBLBasicNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ombrix {

void TMonkeysAudioTag::ClearHeader() {
  Version = 0;
  VersionStr.clear();
  PeakLevel = 0;
  PeakLevelRatio = 0.0;
  TotalSamples = 0;
  CompressionMode = 0;
  CompressionModeStr.clear();
  FormatFlags = 0;
  HasPeakLevel = HasSeekElements = WavNotStored = false;
  Bits = 0;
  SampleRate = 0;
  Bitrate = 0;
  ChannelCount = 0;
}

TAudioInfoChannels TMonkeysAudioTag::GetChannels() const {
  return ChannelsFromCount(ChannelCount);
}

bool TMonkeysAudioTag::ReadHeader(TFileReader &stream) {
  uint8_t head[6];
  if (!stream.Seek(0) || !stream.ReadExact(head, 6) || std::memcmp(head, "MAC ", 4) != 0) return false;
  Version = GetU16LE(head + 4);
  // Version / 1000 with two decimals and a full stop, whatever the C
  // library's locale says (a program may have switched it to a comma).
  const int64_t hundredths = RoundHalfEven(Version / 10.0);
  VersionStr = std::to_string(hundredths / 100) + "." + char('0' + hundredths % 100 / 10) + char('0' + hundredths % 10);
  if (VersionStr.size() < 4) VersionStr.insert(0, 4 - VersionStr.size(), ' ');

  uint32_t blocksPerFrame = 0, finalFrameBlocks = 0, totalFrames = 0;
  if (Version < 3980) {
    // Old layout, from byte 6: level, flags, channels, sample rate, header
    // bytes, terminating bytes, frames, blocks in the last frame, peak level.
    uint8_t h[30];
    if (!stream.ReadExact(h, 30)) return false;
    CompressionMode = GetU16LE(h);
    FormatFlags = GetU16LE(h + 2);
    ChannelCount = GetU16LE(h + 4);
    SampleRate = GetU32LE(h + 6);
    totalFrames = GetU32LE(h + 18);
    finalFrameBlocks = GetU32LE(h + 22);
    Bits = (FormatFlags & 8) ? 24 : (FormatFlags & 1) ? 8 : 16;
    HasPeakLevel = FormatFlags & 4;
    HasSeekElements = FormatFlags & 16;
    WavNotStored = FormatFlags & 32;
    if (HasPeakLevel) {
      PeakLevel = GetU32LE(h + 26);
      PeakLevelRatio = double(PeakLevel) / std::ldexp(1.0, Bits) * 0.5 * 100.0;
    }
    if (Version >= 3950) blocksPerFrame = 294912;
    else if (Version >= 3900 || (Version >= 3800 && CompressionMode == 4000)) blocksPerFrame = 73728;
    else blocksPerFrame = 9216;
  } else {
    // Descriptor (52 bytes from the start), then the header.
    uint8_t d[46];
    if (!stream.ReadExact(d, 46)) return false;
    const uint32_t descriptorSize = GetU32LE(d + 2);
    const uint32_t headerSize = GetU32LE(d + 6);
    if (descriptorSize != 52 && !stream.Seek(stream.Position() + (int64_t(descriptorSize) - 52))) return false;
    uint8_t h[24] = {};
    const size_t want = headerSize < 24 ? headerSize : 24;
    if (!stream.ReadExact(h, want)) return false;
    CompressionMode = GetU16LE(h);
    FormatFlags = GetU16LE(h + 2);
    blocksPerFrame = GetU32LE(h + 4);
    finalFrameBlocks = GetU32LE(h + 8);
    totalFrames = GetU32LE(h + 12);
    Bits = GetU16LE(h + 16);
    ChannelCount = GetU16LE(h + 18);
    SampleRate = GetU32LE(h + 20);
  }
  if (totalFrames > 0) {
    // Two 32-bit factors and a 32-bit addend always fit 64 unsigned bits.
    const uint64_t total = uint64_t(totalFrames - 1) * blocksPerFrame + finalFrameBlocks;
    TotalSamples = total > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(total);
  }

  static const char *const names[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
  if (CompressionMode % 1000 == 0 && CompressionMode <= 6000) CompressionModeStr = names[CompressionMode / 1000];
  else CompressionModeStr = std::to_string(CompressionMode);

  if (SampleRate != 0) Duration = double(TotalSamples) / double(SampleRate);
  if (TotalSamples > 0) {
    const float bitrate = static_cast<float>(SampleRate) * (static_cast<float>(stream.Size()) * 8.0f) /
                          static_cast<float>(TotalSamples);
    Bitrate = RoundHalfEven(double(bitrate));
  }
  return Bits > 0 && SampleRate != 0 && TotalSamples > 0 && ChannelCount != 0;
}

bool TMonkeysAudioTag::ReadFromFile(const std::string &path) {
  ClearHeader();
  return ReadFileWithHeader(path, [this](TFileReader &file) { return ReadHeader(file); });
}

} // namespace ombrix
