// The file list's background readers as the main window runs them: from the
// end of adding to the moment the last reader has ended (Qt's queued
// hand-overs, an event loop), next to an outside tool over the same files.
//
// Media: 1,000 files (audio, image, video, documents, text) made by copying a
// few ffmpeg-generated and fixture files, against exiftool -fast -n.
// Checksums: MD5, SHA-1, SHA-256 and CRC32B over about 1 GiB of mixed sizes,
// warm, against rhash --md5 --sha1 --sha256 --crc32 -r in one pass.
#include "bench_tree_util.h"
#include "filelist/core/FileListCore.h"
#include "checksums/OBLMultiChecksum.h"
#include "filelist/core/FileListReaderThreads.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <random>

using namespace ombrix;
using namespace benchtree;

namespace {

// Creates the one QCoreApplication only when none exists yet, so repeated calls from each
// benchmark are harmless. The arguments are static because Qt requires argc and argv to stay valid
// for the application's whole lifetime.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "ombrix_bench";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the shell's `command -v` with all output discarded and counts the tool as present only when
// the exit status is zero.
bool Have(const std::string &tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// mkdtemp overwrites the six X characters in place, so the buffer itself becomes the new
// directory's path. An empty string means creation failed, and callers take that as "set not
// made".
std::string MakeTempDir(const char *stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Builds 1,000 media files once, from seven ffmpeg-generated files, five fixtures and one text
// file. Any early return leaves files_ empty, and the media benchmarks then skip instead of timing
// nothing.
class TMediaSet {
public:
  TMediaSet() {
    if (!Have("ffmpeg")) return;
    const std::string dir = MakeTempDir("ombrix_bench_media_");
    if (dir.empty()) return;
    const std::string tmpl = dir + "/templates";
    fs::create_directory(tmpl);
    // Each pair is an output file name and its ffmpeg input arguments; the lavfi inputs synthesize
    // sine tones and a test pattern, so no source media is needed.
    const std::pair<const char *, const char *> make[] = {
        {"tone.mp3", "-f lavfi -i sine=frequency=440:duration=3:sample_rate=44100 -ac 2"},
        {"tone.flac", "-f lavfi -i sine=frequency=440:duration=3:sample_rate=48000"},
        {"tone.wav", "-f lavfi -i sine=frequency=300:duration=1:sample_rate=22050"},
        {"clip.mp4", "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -pix_fmt yuv420p"},
        {"clip.mkv", "-f lavfi -i testsrc=size=176x144:rate=10:duration=2"},
        {"pic.png", "-f lavfi -i testsrc=size=640x480 -frames:v 1"},
        {"pic.jpg", "-f lavfi -i testsrc=size=800x600 -frames:v 1"},
    };
    std::vector<std::string> templates;
    for (const auto &[name, args] : make) {
      const std::string out = tmpl + "/" + name;
      // A single failed ffmpeg run abandons the whole set.
      if (std::system(("ffmpeg -v error -y " + std::string(args) + " '" + out + "'").c_str()) != 0) return;
      templates.push_back(out);
    }
    const std::string fixtures = OMBRIX_FIXTURES_DIR;
    for (const char *f : {"/pdf/gs.pdf", "/pdf/libreoffice.pdf", "/documents/lo-known.docx", "/documents/lo-known.odt",
                          "/documents/lo-known.html"}) {
      // Fixtures are renamed doc<N><ext>, where N is the count of templates so far: the first
      // becomes doc7.pdf and the second doc8.pdf. This keeps the two PDFs from clashing.
      const std::string to = tmpl + "/doc" + std::to_string(templates.size()) + fs::path(f).extension().string();
      fs::copy_file(fixtures + f, to);
      templates.push_back(to);
    }
    {
      std::string text;
      // 400 numbered lines make a text file of roughly 20 KB.
      for (int i = 0; i < 400; ++i) text += "The quick brown fox jumps over the lazy dog, line " + std::to_string(i) + "\n";
      const std::string to = tmpl + "/notes.txt";
      std::FILE *f = std::fopen(to.c_str(), "wb");
      if (!f) return;
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
      templates.push_back(to);
    }
    root_ = dir + "/files";
    fs::create_directory(root_);
    // The copies cycle through the 13 templates, so file 13 is again the MP3, named "13 -
    // tone.mp3". The number prefix keeps every name unique.
    for (int i = 0; i < 1000; ++i) {
      const fs::path from = templates[static_cast<size_t>(i) % templates.size()];
      const std::string to = root_ + "/" + std::to_string(i) + " - " + from.stem().string() + from.extension().string();
      fs::copy_file(from, to);
      files_.push_back(to);
    }
    // base_ is set only once every file exists, and only then does the destructor remove the tree,
    // templates included.
    base_ = dir;
  }
  ~TMediaSet() {
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }
  const std::string &Root() const { return root_; }
  const TStrArray &Files() const { return files_; }

private:
  std::string base_, root_;
  TStrArray files_;
};

// The function-local static builds the set on first use and shares it between both media
// benchmarks.
const TMediaSet &Media() {
  static TMediaSet set;
  return set;
}

// About 1 GiB: many small files, some medium, a few large.
class TChecksumSet {
public:
  // Sizes are 20,000 to 179,600 bytes (small), 3,000,000 to 5,950,000 (medium) and 150,000,000
  // (large), totalling 1,058,420,000 bytes, just under 1 GiB.
  TChecksumSet() {
    root_ = MakeTempDir("ombrix_bench_sums_");
    if (root_.empty()) return;
    // A fixed seed makes the file contents identical on every run.
    std::mt19937_64 gen(42);
    auto write = [&](const std::string &path, size_t size) {
      // The buffer is rounded up to whole 8-byte words, but only size bytes are written: 20,004
      // bytes needs 2,501 words (20,008 bytes) and the last four are dropped.
      std::vector<uint64_t> words((size + 7) / 8);
      for (uint64_t &w : words) w = gen();
      std::FILE *f = std::fopen(path.c_str(), "wb");
      // A file that cannot be opened is left out of both files_ and bytes_, so Bytes() counts only
      // files actually written.
      if (!f) return;
      std::fwrite(words.data(), 1, size, f);
      std::fclose(f);
      files_.push_back(path);
      bytes_ += static_cast<int64_t>(size);
    };
    for (int i = 0; i < 400; ++i) write(root_ + "/small" + std::to_string(i), 20'000 + static_cast<size_t>(i) * 400);
    for (int i = 0; i < 60; ++i) write(root_ + "/medium" + std::to_string(i), 3'000'000 + static_cast<size_t>(i) * 50'000);
    for (int i = 0; i < 5; ++i) write(root_ + "/large" + std::to_string(i), 150'000'000);
  }
  ~TChecksumSet() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  const std::string &Root() const { return root_; }
  const TStrArray &Files() const { return files_; }
  int64_t Bytes() const { return bytes_; }

private:
  std::string root_;
  TStrArray files_;
  int64_t bytes_ = 0;
};

// Shared by the checksum, rhash and single-file benchmarks, so the 1 GiB is written once per
// process.
const TChecksumSet &Sums() {
  static TChecksumSet set;
  return set;
}

// Adds the files untimed, then times the end of adding until the last reader ended.
double TimeReaders(const TStrArray &files, const std::function<void(TFileListCore &)> &setUp, int64_t &read) {
  EnsureApplication();
  auto core = std::make_unique<TFileListCore>();
  // Readers are attached to a fresh core before setUp chooses what they read.
  TFileListReaderThreads::Attach(*core);
  setUp(*core);
  // Adding happens before the clock starts and is not part of the time.
  core->AddFilesAndFolders(files, {}, false);
  const auto start = std::chrono::steady_clock::now();
  // Timing begins right before AddingDone, matching the span from the end of adding to the last
  // reader ending.
  core->AddingDone();
  while (!core->IsReadingOutDone()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The returned count is of records that hold data, not of files. A media record counts when
  // IsRead is set; a checksum row counts when its first entry is non-empty.
  read = 0;
  for (const auto &r : core->AudioInfos()) read += r.IsRead;
  for (const auto &r : core->VideoInfos()) read += r.IsRead;
  for (const auto &r : core->ImageInfos()) read += r.IsRead;
  for (const auto &r : core->DocumentInfos()) read += r.IsRead;
  for (const auto &r : core->CheckSumInfos()) read += !r[0].empty();
  return seconds;
}

void BM_FileListReadersMedia(benchmark::State &state) {
  const TMediaSet &media = Media();
  // With no media files made, the benchmark is skipped instead of timed.
  if (media.Files().empty()) return state.SkipWithError("ffmpeg missing or files not made");
  int64_t read = 0;
  for (auto _ : state) {
    // Categories by bit: audio 1, video 2, image 4, text 8, document 16.
    const int64_t mask = state.range(0);
    const double s = TimeReaders(media.Files(), [mask](TFileListCore &core) {
      core.SetReadOutAudioInfo(mask & 1);
      core.SetReadOutVideoInfo(mask & 2);
      core.SetReadOutImageInfo(mask & 4);
      core.SetReadOutTextInfo(mask & 8);
      core.SetReadOutDocumentInfo(mask & 16);
    }, read);
    // With UseManualTime, only the span measured in TimeReaders is reported, not core creation or
    // adding.
    state.SetIterationTime(s);
  }
  // Both counters reflect the last iteration only.
  state.counters["files"] = double(media.Files().size());
  state.counters["media_records_read"] = double(read);
}
BENCHMARK(BM_FileListReadersMedia)->Arg(31)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FileListReadersExiftool(benchmark::State &state) {
  const TMediaSet &media = Media();
  if (media.Files().empty() || !Have("exiftool")) return state.SkipWithError("exiftool or files missing");
  int64_t peak = 0, lines = 0;
  // One exiftool process reads the whole folder, and the benchmark times its wall clock through
  // CountOutputLines.
  const std::string command = "exiftool -fast -n -q '" + media.Root() + "'";
  for (auto _ : state) lines = CountOutputLines(command, peak);
  state.counters["output_lines"] = double(lines);
}
// Real time is used because the work runs in a child process.
BENCHMARK(BM_FileListReadersExiftool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FileListChecksums(benchmark::State &state) {
  const TChecksumSet &sums = Sums();
  if (sums.Files().empty()) return state.SkipWithError("files not made");
  int64_t done = 0;
  for (auto _ : state) {
    // The four checksum columns are made visible before checksum reading is switched on.
    const double s = TimeReaders(sums.Files(), [](TFileListCore &core) {
      core.SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumSHA1, flvColCheckSumSHA2_256,
                                  flvColCheckSumCRC32B});
      core.SetReadOutCheckSums(true);
    }, done);
    state.SetIterationTime(s);
  }
  // With three iterations this reports 3 × Bytes() bytes, about 3.2 GB when every file was
  // written.
  state.SetBytesProcessed(state.iterations() * sums.Bytes());
  state.counters["files_with_sums"] = double(done);
}
BENCHMARK(BM_FileListChecksums)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_FileListChecksumsRhash(benchmark::State &state) {
  const TChecksumSet &sums = Sums();
  if (sums.Files().empty() || !Have("rhash")) return state.SkipWithError("rhash or files missing");
  int64_t peak = 0, lines = 0;
  const std::string command = "rhash --md5 --sha1 --sha256 --crc32 -r '" + sums.Root() + "'";
  for (auto _ : state) lines = CountOutputLines(command, peak);
  state.SetBytesProcessed(state.iterations() * sums.Bytes());
  state.counters["output_lines"] = double(lines);
}
BENCHMARK(BM_FileListChecksumsRhash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

namespace {

// One large file, the four algorithms in one pass (helpers per hash).
void BM_MultiChecksumLargeFile(benchmark::State &state) {
  const TChecksumSet &sums = Sums();
  if (sums.Files().empty()) return state.SkipWithError("files not made");
  // This is the last file written, one of 150,000,000 bytes when all were made.
  const std::string &path = sums.Files().back();
  const std::vector<int32_t> ids = {5003, 7001, 7003, 2002};
  // DoNotOptimize keeps the result so the call is not dropped.
  for (auto _ : state) benchmark::DoNotOptimize(GetFileChecksums(path, ids));
  // Throughput uses the file's size on disk.
  state.SetBytesProcessed(state.iterations() * int64_t(fs::file_size(path)));
}
BENCHMARK(BM_MultiChecksumLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
