// Reader threads with the program's readers and checksums, through Qt's
// queued calls: records against the readers themselves and outside tools.
#include "checksums/OBLChecksums.h"
#include "checksums/OBLMultiChecksum.h"
#include "hostile_pdf.h"
#include "reader_test_util.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLDocumentInfo.h"
#include "readers/OBLDocumentInfoPDF.h"
#include "readers/OBLImageInfo.h"
#include "readers/OBLTextInfo.h"
#include "readers/OBLVideoInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace ombrix;
using namespace testutil;

namespace {

// Returns true when the tool is found. When it is missing the caller skips, but a run with CI set
// to exactly "true" also records a non-fatal failure, so a missing tool cannot go unnoticed there.
bool RequireTool(const std::string &tool) {
  if (HaveTool(tool)) return true;
  if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") ADD_FAILURE() << tool << " missing";
  return false;
}

// Runs the event loop until no reader runs (guarded against a hang).
bool RunEventsUntilDone(TFileListCore &core) {
  // The guard caps the wait at 120'000 ms, two minutes. Each processEvents call spends at most 50
  // ms, so the done flag and the guard are both checked often.
  QElapsedTimer guard;
  guard.start();
  while (!core.IsReadingOutDone()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (guard.elapsed() > 120'000) return false;
  }
  // One more drain after the last reader reports done, so events posted right at the end are
  // handled before the test checks the list.
  QCoreApplication::processEvents();
  return true;
}

// Bundles a core with reader threads attached to it. The Checksums hook runs on reader threads, so
// checksumCalls is written only under m; done is bumped from OnReadingOutDone.
struct RealHost {
  FakeNotifier notifier;
  PostQueue queue;
  std::unique_ptr<TFileListCore> core;
  TFileListReaderThreads *threads = nullptr;
  std::mutex m;
  // One entry per checksum call, in call order, holding the path and the checksum ids asked for.
  // Tests compare both the order and the ids.
  std::vector<std::pair<std::string, std::vector<int32_t>>> checksumCalls;
  int done = 0;
  // testQueue: hand-overs through a queue this thread drains instead of Qt's
  // (ThreadSanitizer cannot see through Qt's own event queue).
  explicit RealHost(bool testQueue = false) : testQueue_(testQueue) {
    // Only the notifier service is set; the core's changes land in notifier for the checks.
    TFileListServices services;
    services.Notifier = &notifier;
    core = std::make_unique<TFileListCore>(services);
    TFileListReaderHooks hooks;
    // The program's checksums, counted.
    hooks.Checksums = [this](const std::string &path, const std::vector<int32_t> &ids, const std::atomic<bool> &stop) {
      {
        std::lock_guard lock(m);
        checksumCalls.push_back({path, ids});
      }
      // Passing &stop lets a raised stop end the hashing early, which the test of destroying the
      // list during a large checksum depends on.
      return GetFileChecksums(path, ids, 16, &stop);
    };
    // Post is set only in test-queue mode and is left unset otherwise.
    if (testQueue) hooks.Post = &queue;
    // The returned pointer is kept so tests can ask for RunCount and IsReaderRunning.
    threads = TFileListReaderThreads::Attach(*core, hooks);
    core->OnReadingOutDone = [this](TFileListCore &) { ++done; };
  }
  // Linear search by full path. A missing path throws, which gtest reports as a failure of the
  // test. The returned reference points into the core's item list.
  const TFileListViewItem &Entry(const std::string &path) const {
    for (const auto &e : core->Items())
      if (e.FullPath() == path) return e;
    throw std::runtime_error("no entry " + path);
  }
  bool RunUntilDone() {
    // Drains the test queue or the Qt event loop, matching the mode the host was built in.
    return testQueue_ ? queue.RunUntil([this] { return core->IsReadingOutDone(); }) : RunEventsUntilDone(*core);
  }

private:
  bool testQueue_;
};

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127. It is used to
  // compare hex digests regardless of letter case.
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The first word a tool writes for a file.
std::string ToolWord(const std::string &command) {
  std::string out = RunCommand(command);
  // With no whitespace, find_first_of gives npos and substr returns the whole output. For "abc123
  // /tmp/x" the result is "abc123".
  const size_t end = out.find_first_of(" \t\n");
  return out.substr(0, end);
}

// "key=value" lines of ffprobe.
std::map<std::string, std::string> Probe(const std::string &path) {
  std::map<std::string, std::string> values;
  // default=nw=1 drops the section wrappers, so each output line is a bare key=value such as
  // "width=320" or "duration=2.000000".
  const std::string out = RunCommand("ffprobe -v error -show_entries stream=width,height,sample_rate:format=duration "
                                     "-of default=nw=1 '" + path + "'");
  size_t pos = 0;
  while (pos < out.size()) {
    size_t nl = out.find('\n', pos);
    if (nl == std::string::npos) nl = out.size();
    const std::string line = out.substr(pos, nl - pos);
    const size_t eq = line.find('=');
    // Values of "N/A" are dropped, so at() throws for them later. emplace keeps the first value
    // when a key repeats across streams.
    if (eq != std::string::npos && line.substr(eq + 1) != "N/A") values.emplace(line.substr(0, eq), line.substr(eq + 1));
    pos = nl + 1;
  }
  return values;
}

} // namespace

namespace {

// Builds one file of each media kind with ffmpeg's synthetic lavfi sources, adds a CRLF text file
// and a fixture PDF, and turns on every reader. It then checks each record against a direct read
// with the same reader class and, where possible, against ffprobe or exiftool.
void CheckMediaRecords(bool testQueue) {
  const std::string dir = TestFolder("media");
  const std::pair<std::string, std::string> make[] = {
      {"tone.mp3", "-f lavfi -i sine=frequency=440:duration=1.5:sample_rate=44100 -ac 2"},
      {"tone.flac", "-f lavfi -i sine=frequency=440:duration=1.25:sample_rate=48000"},
      {"tone.wav", "-f lavfi -i sine=frequency=300:duration=0.5:sample_rate=22050"},
      {"clip.mp4", "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -pix_fmt yuv420p"},
      {"clip.mkv", "-f lavfi -i testsrc=size=176x144:rate=10:duration=1"},
      {"pic.png", "-f lavfi -i testsrc=size=123x45 -frames:v 1"},
      {"pic.jpg", "-f lavfi -i testsrc=size=64x48 -frames:v 1"},
  };
  TStrArray files;
  for (const auto &[name, args] : make) {
    files.push_back(dir + name);
    // ASSERT inside the loop returns from the function, so a failed encode stops the whole check.
    ASSERT_EQ(std::system(("ffmpeg -v error -y " + args + " '" + files.back() + "'").c_str()), 0) << name;
  }
  files.push_back(dir + "notes.txt");
  // CRLF line ends. The three words are checked at the end.
  WriteBytes(files.back(), "one two\r\nthree\r\n");
  files.push_back(dir + "doc.pdf");
  std::filesystem::copy_file(std::string(OMBRIX_FIXTURES_DIR) + "/pdf/gs.pdf", files.back());

  RealHost h(testQueue);
  h.core->SetReadOutAudioInfo(true);
  h.core->SetReadOutVideoInfo(true);
  h.core->SetReadOutImageInfo(true);
  h.core->SetReadOutTextInfo(true);
  h.core->SetReadOutDocumentInfo(true);
  h.core->SetReadOutAttributes(true);
  h.core->SetReadOutVolumeInfo(true);
  h.core->AddFilesAndFolders(files, {}, true);
  // Only files are added, so there is exactly one item per path.
  ASSERT_EQ(h.core->ItemCount(), static_cast<int32_t>(files.size()));
  ASSERT_TRUE(h.RunUntilDone());

  for (const std::string &path : files) {
    SCOPED_TRACE(path);
    const TFileListViewItem &e = h.Entry(path);
    const auto probe = Probe(path);
    // A negative index means the list holds no record of that kind for this file, so that block is
    // skipped.
    if (e.AudioInfoIndex >= 0) {
      const auto &rec = h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)];
      TAudioInfo direct;
      // Set before the direct read so its Title and Artist are compared under the same line-break
      // handling as the record.
      direct.RemoveLineBreaks = true;
      direct.LoadFromFile(path);
      EXPECT_TRUE(rec.IsRead);
      EXPECT_EQ(rec.Title, direct.Title);
      EXPECT_EQ(rec.Artist, direct.Artist);
      EXPECT_EQ(rec.SampleRate, direct.SampleRate);
      EXPECT_EQ(rec.BitRate, direct.BitRate);
      EXPECT_EQ(rec.Channels, static_cast<int32_t>(direct.Channels));
      EXPECT_EQ(rec.Duration, direct.DurationExact);
      // Compared as text, because ffprobe prints the rate as a plain integer such as "44100".
      EXPECT_EQ(std::to_string(rec.SampleRate), probe.at("sample_rate"));
      // A tolerance of 0.06 s lets the reader's exact duration and ffprobe's duration differ
      // slightly. Video uses 0.05 s.
      EXPECT_NEAR(rec.Duration, testutil::ToolNumber(probe.at("duration")), 0.06);
    }
    if (e.VideoInfoIndex >= 0) {
      const auto &rec = h.core->VideoInfos()[static_cast<size_t>(e.VideoInfoIndex)];
      TVideoInfo direct;
      direct.LoadFromFile(path);
      EXPECT_TRUE(rec.IsRead);
      EXPECT_EQ(rec.Width, direct.Width());
      EXPECT_EQ(rec.Height, direct.Height());
      EXPECT_EQ(rec.Duration, direct.DurationExact());
      EXPECT_EQ(rec.FramesPerSecond, direct.FramesPerSecond());
      EXPECT_EQ(rec.Bitrate, direct.Bitrate());
      EXPECT_EQ(std::to_string(rec.Width), probe.at("width"));
      EXPECT_EQ(std::to_string(rec.Height), probe.at("height"));
      EXPECT_NEAR(rec.Duration, testutil::ToolNumber(probe.at("duration")), 0.05);
    }
    if (e.ImageInfoIndex >= 0) {
      const auto &rec = h.core->ImageInfos()[static_cast<size_t>(e.ImageInfoIndex)];
      TImageInfo direct;
      direct.LoadFromFile(path);
      EXPECT_TRUE(rec.IsRead);
      EXPECT_EQ(rec.Width, direct.Width());
      EXPECT_EQ(rec.Height, direct.Height());
      EXPECT_EQ(rec.BitsPerPixel, direct.BitsPerPixel());
      EXPECT_EQ(rec.ResolutionUnit, direct.ResolutionUnit());
      // -n gives numbers and -s3 gives the bare value, so the first word is for example "123" for
      // pic.png.
      EXPECT_EQ(std::to_string(rec.Width), ToolWord("exiftool -n -s3 -ImageWidth '" + path + "'"));
      EXPECT_EQ(std::to_string(rec.Height), ToolWord("exiftool -n -s3 -ImageHeight '" + path + "'"));
    }
    if (e.DocumentInfoIndex >= 0) {
      const auto &rec = h.core->DocumentInfos()[static_cast<size_t>(e.DocumentInfoIndex)];
      TDocumentInfo direct;
      direct.LoadFromFile(path);
      EXPECT_TRUE(rec.IsRead);
      EXPECT_EQ(rec.PageCount, direct.PageCount());
      EXPECT_EQ(rec.Author, direct.MetaAuthor());
      EXPECT_EQ(rec.Title, direct.MetaTitle());
      // Guards against the record and the direct read both reporting zero pages.
      EXPECT_GT(rec.PageCount, 0);
    }
    // Every file, media and PDF included, must get text, attribute and volume records. A missing
    // one ends the function.
    ASSERT_GE(e.TextInfoIndex, 0);
    const auto &text = h.core->TextInfos()[static_cast<size_t>(e.TextInfoIndex)];
    TTextInfo direct;
    direct.LoadFromFile(path);
    EXPECT_TRUE(text.IsRead);
    EXPECT_EQ(text.Lines, direct.Lines());
    EXPECT_EQ(text.Words, direct.Words());
    EXPECT_EQ(text.Encoding, direct.Encoding());
    ASSERT_GE(e.AttributeInfoIndex, 0);
    EXPECT_TRUE(h.core->AttributeInfos()[static_cast<size_t>(e.AttributeInfoIndex)].IsRead);
    ASSERT_GE(e.VolumeInfoIndex, 0);
    EXPECT_TRUE(h.core->VolumeInfos()[static_cast<size_t>(e.VolumeInfoIndex)].IsRead);
  }
  // "one two\r\nthree\r\n" holds the words one, two and three, so 3.
  const auto &notes = h.core->TextInfos()[static_cast<size_t>(h.Entry(dir + "notes.txt").TextInfoIndex)];
  EXPECT_EQ(notes.Words, 3);
  EXPECT_GE(h.done, 1);
  EXPECT_FALSE(h.notifier.changed.empty());
}

} // namespace

TEST(FileListReadersReal, MediaRecordsEqualTheReadersAndTheTools) {
  // All three tools are needed. The skip message names only two of them, but the check covers
  // ffprobe as well.
  if (!RequireTool("ffmpeg") || !RequireTool("ffprobe") || !RequireTool("exiftool")) GTEST_SKIP() << "ffmpeg/exiftool missing";
  CheckMediaRecords(false);
}

TEST(FileListReadersReal, MediaRecordsThroughTheTestQueue) {
  if (!RequireTool("ffmpeg") || !RequireTool("ffprobe") || !RequireTool("exiftool")) GTEST_SKIP() << "ffmpeg/exiftool missing";
  // The same checks, with hand-overs through the test queue instead of Qt's.
  CheckMediaRecords(true);
}

TEST(FileListReadersReal, ChecksumsEqualTheToolsAndSmallFilesComeFirst) {
  if (!RequireTool("rhash") || !RequireTool("sha224sum")) GTEST_SKIP() << "rhash or coreutils missing";
  const std::string dir = TestFolder("sums");
  // 50 k, 5 M, 50 k, 700 M (sparse) in list order.
  const std::pair<std::string, int64_t> files[] = {
      {"a.bin", 50'000}, {"b.bin", 5'000'000}, {"c.bin", 50'000}, {"d.bin", 700'000'000}};
  // A linear congruential generator seeded at 1. Each byte is the top 8 bits (>> 24) of the next
  // state, so the contents are the same on every run.
  uint32_t seed = 1;
  TStrArray paths;
  for (const auto &[name, size] : files) {
    paths.push_back(dir + name);
    // Only d.bin exceeds 10'000'000 bytes. It gets four real bytes, and truncate extends it as a
    // sparse file that reads as zeros.
    if (size > 10'000'000) {
      WriteBytes(paths.back(), "head");
      ASSERT_EQ(::truncate(paths.back().c_str(), size), 0);
    } else {
      std::string bytes(static_cast<size_t>(size), '\0');
      for (char &c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
      WriteBytes(paths.back(), bytes);
    }
  }
  RealHost h;
  // Only the MD5 column is visible, so each of the four calls is expected to ask for the single id
  // 5003.
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  h.core->SetReadOutCheckSums(true);
  h.core->AddFilesAndFolders(paths, {}, true);
  ASSERT_TRUE(RunEventsUntilDone(*h.core));
  ASSERT_EQ(h.checksumCalls.size(), 4u);
  // Calls come in ascending size: a and c, both 50'000, in list order, then b at 5 M, then d at
  // 700 M.
  const TStrArray order{paths[0], paths[2], paths[1], paths[3]};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(h.checksumCalls[i].first, order[i]);
    EXPECT_EQ(h.checksumCalls[i].second, (std::vector<int32_t>{5003}));
  }
  // Slot 0 of the record is compared with md5sum's digest for the sparse file.
  const auto &big = h.core->CheckSumInfos()[static_cast<size_t>(h.Entry(paths[3]).CheckSumInfoIndex)];
  EXPECT_EQ(Lower(big[0]), Lower(ToolWord("md5sum '" + paths[3] + "'")));
  // The rest of the columns for the small files only: the big one is cut from the list.
  h.core->RemoveSelected({3}, false);
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumCRC32, flvColCheckSumCRC32B,
                                 flvColCheckSumSHA1, flvColCheckSumSHA2_224, flvColCheckSumSHA2_256,
                                 flvColCheckSumSHA2_384, flvColCheckSumSHA2_512});
  ASSERT_TRUE(RunEventsUntilDone(*h.core));
  ASSERT_EQ(h.checksumCalls.size(), 7u);
  // The first new call asks for seven ids. 5003 is absent because the MD5 values are already held.
  EXPECT_EQ(h.checksumCalls[4].second, (std::vector<int32_t>{2001, 2002, 7001, 7002, 7003, 7004, 7005}));
  // Maps record slots to tools. Slot 1 has no tool here and is checked against the program's own
  // single checksum below. rhash --simple prints the hash first.
  const std::pair<int32_t, std::string> tools[] = {
      {0, "md5sum"},    {3, "sha1sum"},   {4, "sha224sum"}, {5, "sha256sum"},
      {6, "sha384sum"}, {7, "sha512sum"}, {2, "rhash --crc32 --simple"}};
  for (int i = 0; i < 3; ++i) {
    const TFileListViewItem &e = h.Entry(paths[static_cast<size_t>(i)]);
    const auto &rec = h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)];
    for (const auto &[slot, tool] : tools)
      EXPECT_EQ(Lower(rec[static_cast<size_t>(slot)]), Lower(ToolWord(tool + " '" + e.FullPath() + "'"))) << tool;
    // GetFileChecksum with id 2001 must give the same value as the list. The non-empty check stops
    // two empty strings from passing.
    EXPECT_EQ(rec[1], GetFileChecksum(e.FullPath(), 2001));
    EXPECT_FALSE(rec[1].empty());
  }
}

// Opening a FIFO for reading blocks until a writer appears, and no writer ever comes here. The run
// must still finish for fifos, a folder, and a file that is deleted after it is listed.
TEST(FileListReadersReal, FifosAndFoldersNeverBlockAndDeletedFilesEnd) {
  const std::string dir = TestFolder("fifo");
  ASSERT_EQ(::mkfifo((dir + "pipe.mp3").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir + "pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir + "pipe.url").c_str(), 0644), 0);
  std::filesystem::create_directories(dir + "sub");
  Touch(dir + "gone.mp3", "x");
  RealHost h(true);
  // The folder becomes an item of its own and its contents are not added: three fifos, gone.mp3
  // and sub make 5 items.
  h.core->AddFolders = true;
  h.core->AddFilesFromFolders = false;
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA1});
  for (auto set : {&TFileListCore::SetReadOutAudioInfo, &TFileListCore::SetReadOutTextInfo,
                   &TFileListCore::SetReadOutAttributes, &TFileListCore::SetReadOutVolumeInfo,
                   &TFileListCore::SetReadOutCheckSums})
    (h.core.get()->*set)(true);
  h.core->AddFilesAndFolders({dir + "pipe.mp3", dir + "pipe.txt", dir + "pipe.url", dir + "gone.mp3"},
                             {dir + "sub"}, false);
  // Deleted after it is listed but before AddingDone, so its readers meet a path that no longer
  // exists.
  std::filesystem::remove(dir + "gone.mp3");
  h.core->AddingDone();
  ASSERT_EQ(h.core->ItemCount(), 5);
  ASSERT_TRUE(h.RunUntilDone());
  for (const auto &e : h.core->Items()) {
    EXPECT_TRUE(h.core->TextInfos()[static_cast<size_t>(e.TextInfoIndex)].IsRead) << e.FullPath();
    // Slot 3 is compared with sha1sum in the checksum test, and it must be empty for every item
    // here.
    EXPECT_EQ(h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][3], "") << e.FullPath();
  }
  // An empty checksum is asked for again by the next start, which ends as well.
  const int runs = h.threads->RunCount(flrcCheckSums);
  h.core->StartReader(flrcCheckSums, true);
  ASSERT_TRUE(h.RunUntilDone());
  EXPECT_EQ(h.threads->RunCount(flrcCheckSums), runs + 1);
}

TEST(FileListReadersReal, UnreadableFileGivesEmptyValuesAndTheRunEnds) {
  // RunAsNobody's result is the lambda's return code. Codes 2 to 5 name the step that failed, and
  // 0 is success.
  const TNobodyFolder scratch("unreadable");
  const std::string dir = scratch.Path();
  const std::string path = dir + "/secret.txt";
  WriteBytes(path, "hidden words here\n");
  ::chmod(path.c_str(), 0);
  const int code = RunAsNobody(scratch, [&] {
    // A fresh core in this process; hand-overs through a queue drained here.
    FakeNotifier notifier;
    PostQueue queue;
    TFileListServices services;
    services.Notifier = &notifier;
    TFileListCore core(services);
    TFileListReaderHooks hooks;
    hooks.Post = &queue;
    TFileListReaderThreads::Attach(core, hooks);
    core.SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
    core.SetReadOutTextInfo(true);
    core.SetReadOutCheckSums(true);
    core.AddFilesAndFolders({path}, {}, true);
    if (core.ItemCount() != 1) return 2;
    if (!queue.RunUntil([&] { return core.IsReadingOutDone(); })) return 3;
    const auto &e = core.Item(0);
    const auto &text = core.TextInfos()[static_cast<size_t>(e.TextInfoIndex)];
    // An unreadable file still counts as read, with zero lines and words rather than a pending
    // record.
    if (!text.IsRead || text.Words != 0 || text.Lines != 0) return 4;
    if (!core.CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][0].empty()) return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

TEST(FileListReadersReal, DestroyingTheListDuringALargeChecksumReturnsSoon) {
  const std::string dir = TestFolder("bigstop");
  const std::string path = dir + "huge.bin";
  WriteBytes(path, "x");
  // A 20'000'000'000-byte sparse file, far too large to hash before the deadline below.
  ASSERT_EQ(::truncate(path.c_str(), 20'000'000'000LL), 0); // sparse: reads as zeros
  auto h = std::make_unique<RealHost>();
  // Two algorithms: the hashes run side by side on helper threads.
  h->core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA2_512, flvColCheckSumMD5});
  h->core->SetReadOutCheckSums(true);
  h->core->AddFilesAndFolders({path}, {}, true);
  // The checksum reader must already be running, otherwise the timing below would not measure a
  // stop in the middle of hashing.
  ASSERT_TRUE(h->threads->IsReaderRunning(flrcCheckSums));
  // Hashing 20 GB takes minutes; the stop is polled between blocks.
  const auto start = std::chrono::steady_clock::now();
  // Destroying the core must raise the stop and join the readers. The check allows 20 seconds for
  // that.
  h->core.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

namespace {

// The PDF reader's section hook for the tests below: the first section read
// waits (a minute at most) until the read's stop is raised.
std::atomic<int> pdfSections{0};
// Set by the hook once the first section is reached. FirstSectionReached polls it from the test
// thread.
std::atomic<bool> pdfFirstSectionWaits{false};
void WaitForStopAtFirstSection(const std::atomic<bool> *stop) {
  // Only the first section waits. Every later call returns at once.
  if (++pdfSections != 1) return;
  pdfFirstSectionWaits = true;
  // Up to 60'000 sleeps of 1 ms, about a minute. With a null stop it returns right away.
  for (int i = 0; i < 60'000 && stop && !stop->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
struct PdfHookInPlace {
  // Resets both counters before installing the hook. The destructor removes the hook, so later
  // tests read PDFs without it.
  PdfHookInPlace() {
    pdfSections = 0;
    pdfFirstSectionWaits = false;
    PDFSectionHook() = &WaitForStopAtFirstSection;
  }
  ~PdfHookInPlace() { PDFSectionHook() = nullptr; }
  // Polls for up to about a minute and returns false if no section was ever reached.
  static bool FirstSectionReached() {
    for (int i = 0; i < 60'000 && !pdfFirstSectionWaits; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pdfFirstSectionWaits;
  }
};

} // namespace

// A PDF whose Prev chain of 900 sections each inflate a run of zeros: the
// list destroyed while its first section is read ends the read there.
TEST(FileListReadersReal, DestroyingTheListDuringAPdfReadEndsItAtTheSection) {
  const std::string dir = TestFolder("pdfstop");
  // Second argument size_t{1} << 20 equals 1'048'576.
  WriteBytes(dir + "chain.pdf", hostilepdf::PrevChainPDF(900, size_t{1} << 20));
  const PdfHookInPlace hook;
  auto h = std::make_unique<RealHost>();
  h->core->SetReadOutDocumentInfo(true);
  h->core->AddFilesAndFolders({dir + "chain.pdf"}, {}, true);
  // The reader is now parked inside the first section, so the reset below happens in the middle of
  // the read.
  ASSERT_TRUE(PdfHookInPlace::FirstSectionReached());
  h->core.reset();
  // The stop raised by the reset releases the hook, and the read ends there: no second section is
  // counted.
  EXPECT_EQ(pdfSections, 1);
}

// A PDF read that the restart after a removal cuts short is no value: the
// next run reads the file again, and its values reach the list.
TEST(FileListReadersReal, APdfReadCutShortByARestartIsReadAgain) {
  const std::string dir = TestFolder("pdfrestart");
  const std::string pdf = dir + "paper.pdf";
  std::filesystem::copy_file(std::string(OMBRIX_FIXTURES_DIR) + "/pdf/gs.pdf", pdf);
  WriteBytes(dir + "notes.txt", "gone soon\n");
  const PdfHookInPlace hook;
  RealHost h;
  h.core->SetReadOutDocumentInfo(true);
  h.core->AddFilesAndFolders({pdf, dir + "notes.txt"}, {}, true);
  ASSERT_EQ(h.core->ItemCount(), 2);
  ASSERT_TRUE(PdfHookInPlace::FirstSectionReached());
  // The index of notes.txt: 1 when item 0 is the PDF, otherwise 0.
  const int32_t notes = h.core->Item(0).FullPath() == pdf ? 1 : 0;
  // The removal restarts the reader while the hook holds the PDF read, cutting that read short.
  ASSERT_TRUE(h.core->RemoveSelected({notes}, false));
  ASSERT_TRUE(h.RunUntilDone());
  // At least two sections: the cut-short first one plus those of the fresh read.
  EXPECT_GE(pdfSections, 2);
  TDocumentInfo direct(pdf);
  // A non-empty title from the direct read makes the equality checks below meaningful.
  ASSERT_FALSE(direct.MetaTitle().empty());
  const auto &rec = h.core->DocumentInfos()[static_cast<size_t>(h.Entry(pdf).DocumentInfoIndex)];
  EXPECT_TRUE(rec.IsRead);
  EXPECT_EQ(rec.Title, direct.MetaTitle());
  EXPECT_EQ(rec.Author, direct.MetaAuthor());
}
