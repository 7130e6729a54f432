// Audio tag and stream readers on files written once to a temporary folder.
#include "readers/OBLAudioInfoAPE.h"
#include "readers/OBLAudioInfoMP3.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace ombrix;

namespace {

std::string BenchFile(const std::string &name, const std::string &bytes) {
  auto dir = std::filesystem::temp_directory_path() / "ombrix_bench_audio";
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A 4 MiB file without a single frame sync: the worst case of the frame scan.
const std::string &NoFramesFile() {
  static const std::string path = BenchFile("noframes.bin", std::string(4 << 20, '\x55'));
  return path;
}

// An ID3v2.3 tag of 40 text frames in front of a short CBR stream.
const std::string &TaggedMp3() {
  static const std::string path = [] {
    std::string frames;
    for (int i = 0; i < 40; ++i) {
      std::string data = std::string(1, '\0') + "Some text value number " + std::to_string(i);
      frames += "TXXX" + Be32(uint32_t(data.size())) + std::string(2, '\0') + data;
    }
    frames += "TIT2" + Be32(6) + std::string(2, '\0') + std::string(1, '\0') + "Title";
    std::string tag = std::string("ID3\x03\x00\x00", 6) +
                      std::string{char((frames.size() >> 21) & 0x7F), char((frames.size() >> 14) & 0x7F),
                                  char((frames.size() >> 7) & 0x7F), char(frames.size() & 0x7F)} +
                      frames;
    std::string frame(417, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90);
    for (int i = 0; i < 200; ++i) tag += frame;
    return BenchFile("tagged.mp3", tag);
  }();
  return path;
}

const std::string &ApeFile() {
  static const std::string path = [] {
    std::string items;
    for (int i = 0; i < 30; ++i) {
      std::string value = "value " + std::to_string(i);
      items += Le32(uint32_t(value.size())) + Le32(0) + "Key" + std::to_string(i) + '\0' + value;
    }
    return BenchFile("tag.ape", std::string(10000, '\x11') + items + "APETAGEX" + Le32(2000) +
                                    Le32(uint32_t(items.size() + 32)) + Le32(30) + std::string(12, '\0'));
  }();
  return path;
}

// An ID3v2.3 tag of one compressed title of 16,777,116 characters (24 KB on
// disk), just below what the frames of a tag may inflate to.
const std::string &CompressedTitleMp3() {
  static const std::string path = [] {
    std::string data(1, '\0');
    while (data.size() < 16'777'117) data += "Title 0 ";
    data.resize(16'777'117);
    uLongf size = compressBound(uLong(data.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
              uLong(data.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    const std::string body = Be32(uint32_t(data.size())) + packed;
    const std::string frame = "TIT2" + Be32(uint32_t(body.size())) + std::string("\0\x80", 2) + body;
    return BenchFile("compressed-title.mp3",
                     std::string("ID3\x03\x00\x00", 6) +
                         std::string{char((frame.size() >> 21) & 0x7F), char((frame.size() >> 14) & 0x7F),
                                     char((frame.size() >> 7) & 0x7F), char(frame.size() & 0x7F)} +
                         frame);
  }();
  return path;
}

void BM_MpegScanWithoutFrames(benchmark::State &state) {
  for (auto _ : state) {
    TFileReader f(NoFramesFile());
    TMpegInfo m;
    benchmark::DoNotOptimize(m.ReadFromStream(f));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (4 << 20));
}
BENCHMARK(BM_MpegScanWithoutFrames);

void BM_Mp3TagsAndFirstFrame(benchmark::State &state) {
  for (auto _ : state) {
    TFileReader f(TaggedMp3());
    TID3v1Tag v1;
    v1.ReadFromStream(f);
    TID3v2Tag v2;
    v2.ReadFromStream(f);
    benchmark::DoNotOptimize(v2.GetText(id3fTitle));
    f.Seek(v2.Size);
    TMpegInfo m;
    benchmark::DoNotOptimize(m.ReadFromStream(f));
  }
}
BENCHMARK(BM_Mp3TagsAndFirstFrame);

void BM_Mp3CompressedTitleNearTheCap(benchmark::State &state) {
  for (auto _ : state) {
    TFileReader f(CompressedTitleMp3());
    TID3v2Tag v2;
    v2.ReadFromStream(f);
    benchmark::DoNotOptimize(v2.GetText(id3fTitle).size());
  }
}
BENCHMARK(BM_Mp3CompressedTitleNearTheCap)->Unit(benchmark::kMillisecond);

void BM_APEv2Tag(benchmark::State &state) {
  for (auto _ : state) {
    TFileReader f(ApeFile());
    TAPEv2Tag tag;
    benchmark::DoNotOptimize(tag.ReadFromStream(f));
  }
}
BENCHMARK(BM_APEv2Tag);

} // namespace
