// Throughput of the checksum algorithms over a 64 MiB buffer, over the
// same bytes as a file in the page cache, and of rhash / coreutils on that file.
#include "checksums/OBLChecksums.h"
#include "checksums/OBLHashSHA1.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace ombrix;
namespace id = ombrix::ChecksumAlgorithmId;

namespace {

// The file size the comparison with rhash is stated for (page cache warm).
constexpr size_t kSize = 256u << 20;

const THashLibByteArray &Data() {
  static const THashLibByteArray data = [] {
    THashLibByteArray d(kSize);
    std::mt19937_64 rng(1);
    for (size_t i = 0; i + 8 <= d.size(); i += 8) {
      const uint64_t v = rng();
      memcpy(&d[i], &v, 8);
    }
    return d;
  }();
  return data;
}

const std::string &DataFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "ombrix_bench_checksums.bin").string();
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(Data().data()), std::streamsize(kSize));
    return p;
  }();
  return path;
}

void BM_Memory(benchmark::State &state, int32_t algorithm) {
  const THashLibByteArray &data = Data();
  auto hash = CreateChecksumHash(algorithm);
  for (auto _ : state) benchmark::DoNotOptimize(hash->ComputeBytes(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

// The same without the processor-specific code paths (SHA extensions, AVX2, BMI2).
void BM_MemoryPortable(benchmark::State &state, int32_t algorithm) {
  SetHashCpuExtensionsAllowed(false);
  BM_Memory(state, algorithm);
  SetHashCpuExtensionsAllowed(true);
}

void BM_File(benchmark::State &state, int32_t algorithm) {
  const std::string &path = DataFile();
  GetFileChecksum(path, algorithm);  // into the page cache
  for (auto _ : state) benchmark::DoNotOptimize(GetFileChecksum(path, algorithm));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

// An outside tool on the same file; the time is that of the whole process.
void BM_Tool(benchmark::State &state, const char *command) {
  const std::string tool = std::string(command).substr(0, std::string(command).find(' '));
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError((tool + " is not installed").c_str());
    return;
  }
  const std::string cmd = std::string(command) + " '" + DataFile() + "' >/dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the tool failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

// The comparison the speed goal is stated for: a 512 MiB file in the page
// cache, our file checksum and rhash (OpenSSL's code here) timed in turn in
// each iteration. Counters: ours_ms, rhash_ms and ratio = ours / rhash.
const std::string &LargeFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "ombrix_bench_checksums_512.bin").string();
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 2; ++i) out.write(reinterpret_cast<const char *>(Data().data()), std::streamsize(kSize));
    return p;
  }();
  return path;
}

void BM_RatioToRhash(benchmark::State &state, int32_t algorithm, const char *option) {
  if (std::system("command -v rhash >/dev/null 2>&1") != 0) {
    state.SkipWithError("rhash is not installed");
    return;
  }
  const std::string &path = LargeFile();
  const std::string cmd = std::string("rhash ") + option + " '" + path + "' >/dev/null";
  GetFileChecksum(path, algorithm); // into the page cache
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(GetFileChecksum(path, algorithm));
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("rhash failed");
      return;
    }
    theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = ours * 1000 / n;
  state.counters["rhash_ms"] = theirs * 1000 / n;
  state.counters["ratio"] = ours / theirs;
}

} // namespace

#define OMBRIX_RATIO(name, algorithm, option)                                                                \
  BENCHMARK_CAPTURE(BM_RatioToRhash, name, algorithm, option)->Iterations(3)->Unit(benchmark::kMillisecond)
OMBRIX_RATIO(MD4, id::MD4, "--md4");
OMBRIX_RATIO(MD5, id::MD5, "--md5");
OMBRIX_RATIO(SHA1, id::SHA1, "--sha1");
OMBRIX_RATIO(SHA224, id::SHA2_224, "--sha224");
OMBRIX_RATIO(SHA256, id::SHA2_256, "--sha256");
OMBRIX_RATIO(SHA384, id::SHA2_384, "--sha384");
OMBRIX_RATIO(SHA512, id::SHA2_512, "--sha512");
OMBRIX_RATIO(RIPEMD160, id::RIPEMD160, "--ripemd160");
OMBRIX_RATIO(CRC32, id::CRC32_PKZIP, "--crc32");
OMBRIX_RATIO(SHA3_256, id::SHA3_256, "--sha3-256");
OMBRIX_RATIO(SHA3_512, id::SHA3_512, "--sha3-512");
OMBRIX_RATIO(Whirlpool, id::Whirlpool, "--whirlpool");
OMBRIX_RATIO(GOST94, id::Gost, "--gost94");

BENCHMARK_CAPTURE(BM_Memory, MD4, id::MD4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, MD5, id::MD5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, SHA1, id::SHA1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, SHA256, id::SHA2_256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, SHA512, id::SHA2_512)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, CRC32, id::CRC32_PKZIP)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, CRC32_BZIP2, id::CRC32_BZIP2_Reversed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, Adler32, id::Adler32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, SHA3_256, id::SHA3_256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, SHA3_512, id::SHA3_512)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, RIPEMD, id::RIPEMD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, RIPEMD128, id::RIPEMD128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, RIPEMD160, id::RIPEMD160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, RIPEMD256, id::RIPEMD256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, RIPEMD320, id::RIPEMD320)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, Whirlpool, id::Whirlpool)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, GOST94, id::Gost)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, MD2, id::MD2)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_MemoryPortable, SHA1, id::SHA1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryPortable, SHA256, id::SHA2_256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryPortable, SHA512, id::SHA2_512)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryPortable, SHA3_256, id::SHA3_256)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_File, MD5, id::MD5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, SHA1, id::SHA1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, SHA256, id::SHA2_256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, SHA512, id::SHA2_512)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, CRC32, id::CRC32_PKZIP)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, SHA3_256, id::SHA3_256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, RIPEMD160, id::RIPEMD160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, Whirlpool, id::Whirlpool)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, GOST94, id::Gost)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Tool, rhash_MD5, "rhash --md5")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_SHA1, "rhash --sha1")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_SHA256, "rhash --sha256")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_SHA512, "rhash --sha512")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_CRC32, "rhash --crc32")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_SHA3_256, "rhash --sha3-256")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_SHA3_512, "rhash --sha3-512")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_RIPEMD160, "rhash --ripemd160")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_Whirlpool, "rhash --whirlpool")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, rhash_GOST94, "rhash --gost94")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, md5sum, "md5sum")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, sha256sum, "sha256sum")->UseManualTime()->Unit(benchmark::kMillisecond);
