#pragma once
// Helpers of the checksum tests: the digest of a text, and the generated files
// and digest listings of the comparisons with outside tools.
#include "checksums/OBLHashBase.h"
#include "test_util.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cktest {

// The hex digest of the text's bytes.
inline std::string Hex(ombrix::THashBase &h, std::string_view msg) {
  return h.ComputeBytes(ombrix::THashLibByteArray(msg.begin(), msg.end()))->ToString();
}

// Feeds msg to the initialised h in random pieces of 1 to maxPiece bytes and
// returns the final digest (h is initialised again for the next message).
inline std::string FeedInPieces(ombrix::THashBase &h, const ombrix::THashLibByteArray &msg, std::mt19937 &rng,
                                size_t maxPiece) {
  size_t pos = 0;
  while (pos < msg.size()) {
    const size_t n = std::min(msg.size() - pos, size_t(1 + rng() % maxPiece));
    h.TransformBytes(msg.data(), pos, n);
    pos += n;
  }
  return h.TransformFinal()->ToString();
}

inline std::string Upper(std::string s) {
  for (auto &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct TFile {
  std::string path;
  ombrix::THashLibByteArray data;
};

// Files of the given sizes plus randomCount random ones below maxRandom bytes,
// random content from seed. Names are our own plain ASCII, so they are safe on
// a command line. Each test gets its own folder and each file is renamed into
// place whole: the tests run as parallel processes and must not read each
// other's half-written files.
inline std::vector<TFile> WriteFiles(const std::string &folderPrefix, const std::string &namePrefix, uint32_t seed,
                                     std::vector<size_t> sizes, int randomCount, uint32_t maxRandom) {
  const std::string dir = testutil::ScratchRoot() + "/" + folderPrefix +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  std::mt19937 rng(seed);
  for (int i = 0; i < randomCount; ++i) sizes.push_back(rng() % maxRandom);
  std::vector<TFile> out;
  for (size_t i = 0; i < sizes.size(); ++i) {
    TFile f;
    f.data.resize(sizes[i]);
    for (auto &b : f.data) b = static_cast<uint8_t>(rng());
    f.path = dir + "/" + namePrefix + std::to_string(i) + ".bin";
    const std::string part = f.path + ".part";
    std::ofstream(part, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(f.data.data()), std::streamsize(f.data.size()));
    std::filesystem::rename(part, f.path);
    out.push_back(std::move(f));
  }
  return out;
}

// The paths quoted for a command line, each after a space.
inline std::string FileList(const std::vector<TFile> &files) {
  std::string s;
  for (const auto &f : files) s += " '" + f.path + "'";
  return s;
}

// "<digest> <path>" or "<digest> *<path>" lines into path -> upper-case digest.
inline std::map<std::string, std::string> ParseDigestLines(const std::string &text) {
  std::map<std::string, std::string> m;
  std::istringstream in(text);
  std::string digest, path;
  while (in >> digest >> path) m[path.front() == '*' ? path.substr(1) : path] = Upper(digest);
  return m;
}

} // namespace cktest
