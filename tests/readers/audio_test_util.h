#pragma once
// Byte builders and helpers shared by the audio reader tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <zlib.h>

#include "test_util.h"

namespace audiotest {

// ctest runs the tests as parallel processes: each test gets its own folder.
inline std::string TmpPath(const std::string &name) {
  std::string dir = testutil::ScratchRoot();
  if (const auto *info = ::testing::UnitTest::GetInstance()->current_test_info())
    dir += std::string("/") + info->test_suite_name() + "." + info->name();
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

inline std::string WriteTemp(const std::string &name, const std::string &bytes) {
  std::string path = TmpPath(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

inline std::string Fixture(const std::string &name) { return std::string(OMBRIX_FIXTURES_DIR) + "/audio/" + name; }

using testutil::ReadBytes;

inline std::string U32LE(uint32_t v) {
  return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
inline std::string U16LE(uint32_t v) { return {char(v), char(v >> 8)}; }
inline std::string U32BE(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline std::string U24BE(uint32_t v) { return {char(v >> 16), char(v >> 8), char(v)}; }
inline std::string SynchSafe(uint32_t v) {
  return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

// The zlib stream of bytes, as a compressed ID3v2 frame holds it.
inline std::string Deflated(const std::string &bytes) {
  uLongf n = compressBound(uLong(bytes.size()));
  std::string packed(n, '\0');
  compress2(reinterpret_cast<Bytef *>(packed.data()), &n, reinterpret_cast<const Bytef *>(bytes.data()),
            uLong(bytes.size()), Z_BEST_COMPRESSION);
  packed.resize(n);
  return packed;
}

// An ID3v2.3 frame whose content is compressed: the inflated size in front of
// the zlib stream (format flag 0x80).
inline std::string DeflatedFrame23(const std::string &id, uint32_t inflatedSize, const std::string &stream) {
  const std::string data = U32BE(inflatedSize) + stream;
  return id + U32BE(uint32_t(data.size())) + '\0' + '\x80' + data;
}

// UTF-16LE bytes of ASCII text.
inline std::string Wide(const std::string &ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// The reference tools are optional; they run on our fixture paths only.
using testutil::HaveTool;
using testutil::RunCommand;

// The value of "key=value" in ffprobe's flat output, without its quotes.
inline std::string FlatField(const std::string &out, const std::string &key) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) {
      std::string v = line.substr(key.size() + 1);
      if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
  return {};
}

} // namespace audiotest
