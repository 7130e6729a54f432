// Reader threads with fake readers, clock and hand-over queue: when results
// are handed over, reruns and restarts, emptying, destruction, failing readers.
#include "reader_test_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>

using namespace ombrix;
using namespace testutil;

namespace {

// n files of the given extension in a fresh folder, in list order.
TStrArray MakeFiles(const std::string &dir, const std::string &stem, int n, const std::string &ext) {
  TStrArray paths;
  for (int i = 0; i < n; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d.%s", stem.c_str(), i, ext.c_str());
    paths.push_back(dir + name);
    Touch(paths.back(), "x");
  }
  return paths;
}

void AddAll(TFileListCore &core, const TStrArray &paths) {
  core.AddFilesAndFolders(paths, {}, true);
}

// Every audio entry's slot holds what the reader read for that very entry.
void ExpectAudioSlotsMatchEntries(const TFileListCore &core) {
  for (const auto &e : core.Items()) {
    if (e.AudioInfoIndex < 0) continue;
    const auto &rec = core.AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)];
    if (rec.IsRead) {
      EXPECT_EQ(rec.Title, e.FullPath());
    }
  }
}

// While it lives, reader threads' starts fail with the error refuseWith
// holds (0 lets them start), and refusals counts the failed ones.
struct TRefusedStarts {
  static inline std::atomic<int> refuseWith{0};
  static inline std::atomic<int> refusals{0};
  TRefusedStarts() {
    refuseWith = 0;
    refusals = 0;
    ReaderThreadStartCheck() = [] {
      const int error = refuseWith;
      refusals += error != 0 ? 1 : 0;
      return error;
    };
  }
  ~TRefusedStarts() {
    ReaderThreadStartCheck() = nullptr;
    ArrayRoomCheck() = nullptr;
    refuseWith = 0;
  }
  TRefusedStarts(const TRefusedStarts &) = delete;
  TRefusedStarts &operator=(const TRefusedStarts &) = delete;
};

} // namespace

TEST(FileListReaderThreads, HandOversOnlyAfterOddFilesOnceTheIntervalPassed) {
  struct Row {
    uint64_t stepMs;
    int files;
    std::vector<int32_t> positions; // FileCurrent at the start and at each hand-over
  };
  const Row rows[] = {
      {1600, 6, {0, 2, 4, 6}},  // even files never hand over, though 1600 ms passed
      {700, 8, {0, 4, 8}},      // 1400 ms after two files is not enough
      {700, 10, {0, 4, 8, 10}}, // the rest at the end
      {751, 2, {0, 2}},         // 1502 ms after the 2nd file
      {750, 2, {0, 2}},         // exactly 1500: only the end hands over
      {0, 1, {0, 1}},           // one file: one hand-over at the end
      {0, 5, {0, 5}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.stepMs);
    SCOPED_TRACE(row.files);
    ReaderHost h;
    h.gates[flrcAudio].StepMs = row.stepMs;
    h.core->SetReadOutAudioInfo(true);
    AddAll(*h.core, MakeFiles(TestFolder("odd"), "song", row.files, "mp3"));
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.StatusPositions("Audio Files"), row.positions);
    for (const auto &rec : h.core->AudioInfos()) EXPECT_TRUE(rec.IsRead);
    ExpectAudioSlotsMatchEntries(*h.core);
    EXPECT_EQ(h.threads->ReadingOutStatus(flrcAudio), std::make_pair(row.files, row.files));
  }
}

TEST(FileListReaderThreads, ChecksumsHandOverAfterAnyFileOnceTheIntervalPassed) {
  ReaderHost h;
  h.gates[flrcCheckSums].StepMs = 1600;
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  h.core->SetReadOutCheckSums(true);
  AddAll(*h.core, MakeFiles(TestFolder("sumodd"), "f", 3, "bin"));
  ASSERT_TRUE(h.RunToEnd());
  // At the start, after the 1st, 2nd and 3rd file, and once more at the end.
  EXPECT_EQ(h.StatusPositions("Check Sums"), (std::vector<int32_t>{0, 1, 2, 3, 3}));
  for (const auto &e : h.core->Items())
    EXPECT_EQ(h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][0], "5003:" + e.FullPath());
}

TEST(FileListReaderThreads, StatusSumsRunningReadersInCategoryOrder) {
  ReaderHost h;
  const std::string dir = TestFolder("status");
  // Audio and image wait at their gates; text reads its first two files.
  h.gates[flrcAudio].Allow(0);
  h.gates[flrcImage].Allow(0);
  h.gates[flrcText].Allow(2);
  h.gates[flrcText].StepMs = 800;
  h.core->SetReadOutAudioInfo(true);
  h.core->SetReadOutImageInfo(true);
  h.core->SetReadOutTextInfo(true);
  const int doneBefore = h.doneCount;
  TStrArray files = MakeFiles(dir, "a", 2, "mp3");
  for (const auto &p : MakeFiles(dir, "i", 1, "png")) files.push_back(p);
  AddAll(*h.core, files);
  // Each start tells its reader's work, with nothing of it in the list yet.
  ASSERT_EQ(h.statuses.size(), 3u);
  const TFileListViewReadingOutStatusInfoArray started{{"Audio Files", 0, 2}, {"Images", 0, 1}, {"Text Files", 0, 3}};
  EXPECT_EQ(h.statuses[2], started);
  EXPECT_EQ(h.statusSums[2], std::make_pair(0, 6));
  ASSERT_TRUE(h.queue.RunUntil([&] { return h.statuses.size() > 3; }));
  // Audio and image have handed nothing over: none of theirs is counted.
  const TFileListViewReadingOutStatusInfoArray expected{
      {"Audio Files", 0, 2}, {"Images", 0, 1}, {"Text Files", 2, 3}};
  EXPECT_EQ(h.statuses[3], expected);
  EXPECT_EQ(h.statusSums[3], std::make_pair(2, 6));
  for (TFileListReaderCategory c : {flrcAudio, flrcImage, flrcText}) h.gates[c].Allow(INT_MAX);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.doneCount, doneBefore + 1);
}

TEST(FileListReaderThreads, AddingWhileRunningRerunsOverTheNewEntries) {
  ReaderHost h;
  const std::string dir = TestFolder("rerun");
  h.gates[flrcAudio].Allow(1);
  h.core->SetReadOutAudioInfo(true);
  const int doneBefore = h.doneCount;
  AddAll(*h.core, MakeFiles(dir, "a", 3, "mp3"));
  ASSERT_TRUE(h.gates[flrcAudio].WaitStarted(2));
  AddAll(*h.core, MakeFiles(dir, "b", 2, "mp3"));
  EXPECT_TRUE(h.threads->ReadingOutRerun(flrcAudio));
  EXPECT_EQ(h.threads->RunCount(flrcAudio), 1);
  h.gates[flrcAudio].Allow(INT_MAX);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.threads->RunCount(flrcAudio), 2);
  EXPECT_FALSE(h.threads->ReadingOutRerun(flrcAudio));
  EXPECT_EQ(h.doneCount, doneBefore + 1);
  // Each file read once: the rerun takes only what was still unread.
  auto paths = h.gates[flrcAudio].Paths();
  EXPECT_EQ(paths.size(), 5u);
  for (const auto &rec : h.core->AudioInfos()) EXPECT_TRUE(rec.IsRead);
  ExpectAudioSlotsMatchEntries(*h.core);
}

// While held (an output reads the list), results and the run's end wait;
// the release hands them over in order, as if they had just arrived.
TEST(FileListReaderThreads, HeldHandOversReachTheListInOrderAtTheRelease) {
  ReaderHost h;
  h.core->SetReadOutAudioInfo(true);
  const int doneBefore = h.doneCount;
  h.core->HoldReaderResults(true);
  AddAll(*h.core, MakeFiles(TestFolder("held"), "a", 3, "mp3"));
  const uint64_t changes = h.core->ChangeCount();
  const size_t statuses = h.statuses.size();
  // The results and the end of the run.
  ASSERT_TRUE(h.queue.RunUntil([&] { return h.threads->HeldHandOvers() == 2; }));
  EXPECT_EQ(h.core->ChangeCount(), changes);
  for (const auto &rec : h.core->AudioInfos()) EXPECT_FALSE(rec.IsRead);
  EXPECT_EQ(h.statuses.size(), statuses);
  EXPECT_TRUE(h.threads->IsReaderRunning(flrcAudio));
  EXPECT_EQ(h.doneCount, doneBefore);
  h.core->HoldReaderResults(false);
  EXPECT_EQ(h.threads->HeldHandOvers(), 0u);
  EXPECT_GT(h.core->ChangeCount(), changes);
  for (const auto &rec : h.core->AudioInfos()) EXPECT_TRUE(rec.IsRead);
  ExpectAudioSlotsMatchEntries(*h.core);
  EXPECT_EQ(h.statuses.size(), statuses + 1);
  EXPECT_TRUE(h.core->IsReadingOutDone());
  EXPECT_EQ(h.doneCount, doneBefore + 1);
}

// The status tells what the list shows. A reader whose results are held (an
// output runs) is at 0 of its files however far its thread has read; a run
// started again (files added while it ran) starts at 0 of its own files,
// not at the end of the run before, which once read "3808/3808 - 100 %"
// over a column still empty.
TEST(FileListReaderThreads, StatusCountsWhatReachedTheListNotWhatWasRead) {
  ReaderHost h;
  const std::string dir = TestFolder("statusheld");
  h.core->SetReadOutAudioInfo(true);
  h.core->HoldReaderResults(true);
  AddAll(*h.core, MakeFiles(dir, "a", 3, "mp3"));
  ASSERT_FALSE(h.statuses.empty());
  const TFileListViewReadingOutStatusInfoArray none{{"Audio Files", 0, 3}};
  EXPECT_EQ(h.statuses.back(), none);
  // The thread has read all three and ended; nothing of it is in the list.
  ASSERT_TRUE(h.queue.RunUntil([&] { return h.threads->HeldHandOvers() == 2; }));
  EXPECT_EQ(h.gates[flrcAudio].Paths().size(), 3u);
  EXPECT_EQ(h.statuses.back(), none);
  EXPECT_EQ(h.statusSums.back(), std::make_pair(0, 3));
  EXPECT_EQ(h.threads->ReadingOutStatus(flrcAudio), std::make_pair(0, 3));
  // Two more files while it still counts as running: a second run follows.
  AddAll(*h.core, MakeFiles(dir, "b", 2, "mp3"));
  EXPECT_TRUE(h.threads->ReadingOutRerun(flrcAudio));
  const size_t before = h.statuses.size();
  h.core->HoldReaderResults(false);
  ASSERT_EQ(h.statuses.size(), before + 2);
  const TFileListViewReadingOutStatusInfoArray all{{"Audio Files", 3, 3}};
  EXPECT_EQ(h.statuses[before], all);
  const TFileListViewReadingOutStatusInfoArray second{{"Audio Files", 0, 2}};
  EXPECT_EQ(h.statuses[before + 1], second);
  ASSERT_TRUE(h.RunToEnd());
  const TFileListViewReadingOutStatusInfoArray secondDone{{"Audio Files", 2, 2}};
  EXPECT_EQ(h.statuses.back(), secondDone);
  for (const auto &rec : h.core->AudioInfos()) EXPECT_TRUE(rec.IsRead);
}

// Results held across an emptying of the list never reach the new entries.
TEST(FileListReaderThreads, HeldResultsOfAnEmptiedListAreDropped) {
  ReaderHost h;
  const std::string dir = TestFolder("heldempty");
  h.core->SetReadOutAudioInfo(true);
  h.core->HoldReaderResults(true);
  AddAll(*h.core, MakeFiles(dir, "a", 2, "mp3"));
  ASSERT_TRUE(h.queue.RunUntil([&] { return h.threads->HeldHandOvers() == 2; }));
  h.core->RemoveAll();
  AddAll(*h.core, MakeFiles(dir, "b", 2, "mp3"));
  h.core->HoldReaderResults(false);
  ASSERT_TRUE(h.RunToEnd());
  for (const auto &rec : h.core->AudioInfos()) EXPECT_TRUE(rec.IsRead);
  ExpectAudioSlotsMatchEntries(*h.core);
  for (const auto &e : h.core->Items()) EXPECT_NE(e.FullPath().find("/b"), std::string::npos);
}

TEST(FileListReaderThreads, StartFromEndCollectsOnlyAfterTheLastReadEntry) {
  ReaderHost h;
  const std::string dir = TestFolder("fromend");
  h.core->SetReadOutAudioInfo(true);
  AddAll(*h.core, MakeFiles(dir, "a", 3, "mp3"));
  ASSERT_TRUE(h.RunToEnd());
  // Entry 0 becomes unread again (as if rearranged before read ones), then new files arrive.
  h.core->AudioInfos()[static_cast<size_t>(h.core->Item(0).AudioInfoIndex)].IsRead = false;
  AddAll(*h.core, MakeFiles(dir, "b", 2, "mp3"));
  ASSERT_TRUE(h.RunToEnd());
  auto paths = h.gates[flrcAudio].Paths();
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_EQ(paths[3], dir + "b000.mp3");
  EXPECT_FALSE(h.core->AudioInfos()[static_cast<size_t>(h.core->Item(0).AudioInfoIndex)].IsRead);
  // Switching the reader on again reads from the start.
  h.core->SetReadOutAudioInfo(false);
  h.core->SetReadOutAudioInfo(true);
  ASSERT_TRUE(h.RunToEnd());
  paths = h.gates[flrcAudio].Paths();
  ASSERT_EQ(paths.size(), 6u);
  EXPECT_EQ(paths[5], dir + "a000.mp3");
}

TEST(FileListReaderThreads, RemovingSomeEntriesRestartsOverWhatIsLeft) {
  ReaderHost h;
  const std::string dir = TestFolder("restart");
  h.gates[flrcAudio].Allow(2);
  h.gates[flrcAudio].StepMs = 2000;
  h.core->SetReadOutAudioInfo(true);
  AddAll(*h.core, MakeFiles(dir, "a", 6, "mp3"));
  // First hand-over after the 2nd file, then the reader waits at the 3rd.
  ASSERT_TRUE(h.queue.RunUntil([&] { return !h.statuses.empty(); }));
  ASSERT_TRUE(h.gates[flrcAudio].WaitStarted(3));
  ASSERT_TRUE(h.core->RemoveSelected({4}, false));
  EXPECT_TRUE(h.threads->ReadingOutRestart(flrcAudio));
  h.gates[flrcAudio].Allow(INT_MAX);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.threads->RunCount(flrcAudio), 2);
  EXPECT_FALSE(h.threads->ReadingOutRestart(flrcAudio));
  // The 3rd file's result landed; the rest were read by the second run, once each.
  auto paths = h.gates[flrcAudio].Paths();
  EXPECT_EQ(paths.size(), 5u);
  for (const auto &e : h.core->Items())
    EXPECT_TRUE(h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)].IsRead) << e.FullPath();
  ExpectAudioSlotsMatchEntries(*h.core);
  EXPECT_GE(h.doneCount, 1);
}

TEST(FileListReaderThreads, EmptiedAndRefilledListNeverGetsOldResults) {
  ReaderHost h;
  const std::string dir = TestFolder("refill");
  h.gates[flrcAudio].Allow(1);
  h.core->SetReadOutAudioInfo(true);
  AddAll(*h.core, MakeFiles(dir, "old", 4, "mp3"));
  ASSERT_TRUE(h.gates[flrcAudio].WaitStarted(2));
  ASSERT_TRUE(h.core->RemoveAll());
  EXPECT_TRUE(h.core->AudioInfos().empty());
  // New entries get slots 0.. again while the old run still holds results for 0..
  AddAll(*h.core, MakeFiles(dir, "new", 3, "mp3"));
  EXPECT_TRUE(h.threads->ReadingOutRerun(flrcAudio));
  h.gates[flrcAudio].Allow(INT_MAX);
  ASSERT_TRUE(h.RunToEnd());
  ASSERT_EQ(h.core->AudioInfos().size(), 3u);
  for (const auto &rec : h.core->AudioInfos()) {
    EXPECT_TRUE(rec.IsRead);
    EXPECT_EQ(rec.Title.find("old"), std::string::npos) << rec.Title;
  }
  ExpectAudioSlotsMatchEntries(*h.core);
}

TEST(FileListReaderThreads, ClearAllAlsoKeepsOldResultsOut) {
  ReaderHost h;
  const std::string dir = TestFolder("clearall");
  h.gates[flrcAudio].Allow(1);
  h.core->SetReadOutAudioInfo(true);
  AddAll(*h.core, MakeFiles(dir, "old", 3, "mp3"));
  ASSERT_TRUE(h.gates[flrcAudio].WaitStarted(2));
  ASSERT_TRUE(h.core->ClearAll());
  AddAll(*h.core, MakeFiles(dir, "new", 2, "mp3"));
  h.gates[flrcAudio].Allow(INT_MAX);
  ASSERT_TRUE(h.RunToEnd());
  for (const auto &rec : h.core->AudioInfos()) EXPECT_EQ(rec.Title.find("old"), std::string::npos);
  ExpectAudioSlotsMatchEntries(*h.core);
}

TEST(FileListReaderThreads, RemovingAllEndsTheRunAndReportsDone) {
  ReaderHost h;
  h.gates[flrcAudio].Allow(1);
  h.core->SetReadOutAudioInfo(true);
  const int doneBefore = h.doneCount;
  AddAll(*h.core, MakeFiles(TestFolder("removeall"), "a", 4, "mp3"));
  ASSERT_TRUE(h.gates[flrcAudio].WaitStarted(2));
  ASSERT_TRUE(h.core->RemoveAll());
  // The reader is stopped at once; it does not need the gate to open.
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.doneCount, doneBefore + 1);
  EXPECT_EQ(h.threads->RunCount(flrcAudio), 1);
  EXPECT_TRUE(h.core->AudioInfos().empty());
}

TEST(FileListReaderThreads, DestroyingWithBlockedReadersStopsAndJoinsThem) {
  auto h = std::make_unique<ReaderHost>();
  const std::string dir = TestFolder("destroy");
  for (Gate &g : h->gates) g.Allow(0);
  h->core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA1});
  for (auto set : {&TFileListCore::SetReadOutAudioInfo, &TFileListCore::SetReadOutVideoInfo,
                   &TFileListCore::SetReadOutImageInfo, &TFileListCore::SetReadOutTextInfo,
                   &TFileListCore::SetReadOutDocumentInfo, &TFileListCore::SetReadOutAttributes,
                   &TFileListCore::SetReadOutVolumeInfo, &TFileListCore::SetReadOutCheckSums})
    (h->core.get()->*set)(true);
  TStrArray files;
  for (const char *ext : {"mp3", "mp4", "png", "pdf", "txt"})
    for (const auto &p : MakeFiles(dir, ext, 2, ext)) files.push_back(p);
  AddAll(*h->core, files);
  for (int c = 0; c < kFileListReaderCategoryCount; ++c) {
    EXPECT_TRUE(h->core->Services().Readers->IsReaderRunning(static_cast<TFileListReaderCategory>(c))) << c;
    EXPECT_TRUE(h->gates[c].WaitStarted(1)) << c;
  }
  h->core.reset();
  // The end steps were queued by the stopped threads; running them does nothing.
  EXPECT_GE(h->queue.Size(), 8u);
  h->queue.DrainQueued();
  EXPECT_EQ(h->queue.Size(), 0u);
}

TEST(FileListReaderThreads, AThrowingReaderClearsThatFileAndGoesOn) {
  ReaderHost h;
  const std::string dir = TestFolder("fail");
  h.core->SetReadOutAudioInfo(true);
  TStrArray files = MakeFiles(dir, "a", 2, "mp3");
  files.insert(files.begin() + 1, dir + "throw.mp3");
  Touch(files[1], "x");
  AddAll(*h.core, files);
  ASSERT_TRUE(h.RunToEnd());
  ASSERT_EQ(h.core->ItemCount(), 3);
  const auto &broken = h.core->AudioInfos()[static_cast<size_t>(h.core->Item(1).AudioInfoIndex)];
  EXPECT_TRUE(broken.IsRead);
  EXPECT_EQ(broken.Title, ""); // cleared, not the name guess
  EXPECT_EQ(broken.Channels, 3);
  EXPECT_EQ(h.core->AudioInfos()[static_cast<size_t>(h.core->Item(2).AudioInfoIndex)].Title, files[2]);
}

TEST(FileListReaderThreads, ChecksumThatStaysEmptyEndsAfterAtMostTwoRuns) {
  ReaderHost h;
  const std::string dir = TestFolder("gone");
  h.gates[flrcCheckSums].Allow(0);
  // A deleted file has no checksum.
  h.checksumOverride = [](const std::string &, const std::vector<int32_t> &ids) {
    return std::vector<std::string>(ids.size());
  };
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  h.core->SetReadOutCheckSums(true);
  const int doneBefore = h.doneCount;
  AddAll(*h.core, MakeFiles(dir, "f", 2, "bin"));
  ASSERT_TRUE(h.gates[flrcCheckSums].WaitStarted(1));
  h.core->StartReader(flrcCheckSums, false); // a rerun request while it runs
  EXPECT_TRUE(h.threads->ReadingOutRerun(flrcCheckSums));
  h.gates[flrcCheckSums].Allow(INT_MAX);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.threads->RunCount(flrcCheckSums), 2);
  EXPECT_EQ(h.doneCount, doneBefore + 1);
  EXPECT_EQ(h.queue.Size(), 0u);
  EXPECT_FALSE(h.threads->ReadingOutRerun(flrcCheckSums));
}

TEST(FileListReaderThreads, ChecksumWorkListTakesSmallFilesFirst) {
  ReaderHost h;
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256});
  const std::string dir = TestFolder("classes");
  // Sizes set on the entries: the work list looks only at them.
  const int64_t sizes[] = {50'000, 5'000'000, 50'000, 700'000'000, -1};
  TStrArray files = MakeFiles(dir, "f", 5, "bin");
  AddAll(*h.core, files);
  for (int i = 0; i < 5; ++i) h.core->ItemRef(i).Size = sizes[i];
  auto items = h.threads->BuildCheckSumWorkList(true, WantedCheckSumAlgorithms(*h.core));
  TStrArray order;
  for (const auto &it : items) order.push_back(it.FileName);
  EXPECT_EQ(order, (TStrArray{files[0], files[2], files[1], files[3]}));
  EXPECT_EQ(WantedCheckSumAlgorithms(*h.core), (TFileListCheckSumAlgorithms{{5003, 0}, {7003, 5}}));
}

TEST(FileListReaderThreads, OnlyMissingChecksumsAreComputed) {
  ReaderHost h;
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5});
  h.core->SetReadOutCheckSums(true);
  AddAll(*h.core, MakeFiles(TestFolder("missing"), "f", 2, "bin"));
  ASSERT_TRUE(h.RunToEnd());
  h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumSHA1});
  ASSERT_TRUE(h.RunToEnd());
  ASSERT_EQ(h.checksumCalls.size(), 4u);
  EXPECT_EQ(h.checksumCalls[0].second, (std::vector<int32_t>{5003}));
  EXPECT_EQ(h.checksumCalls[2].second, (std::vector<int32_t>{7001}));
  EXPECT_EQ(h.checksumCalls[3].second, (std::vector<int32_t>{7001}));
  for (const auto &e : h.core->Items()) {
    const auto &rec = h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)];
    EXPECT_EQ(rec[0], "5003:" + e.FullPath());
    EXPECT_EQ(rec[3], "7001:" + e.FullPath());
  }
}

TEST(FileListReaderThreads, NoChecksumColumnReportsDoneWithoutAThread) {
  ReaderHost h;
  h.core->SetReadOutCheckSums(true);
  AddAll(*h.core, MakeFiles(TestFolder("nocol"), "f", 2, "bin"));
  EXPECT_EQ(h.threads->RunCount(flrcCheckSums), 0);
  EXPECT_TRUE(h.core->IsReadingOutDone());
  EXPECT_GE(h.doneCount, 1);
}

TEST(FileListReaderThreads, StatusHandlerMayAddAndRemove) {
  ReaderHost h;
  const std::string dir = TestFolder("reentrant");
  h.gates[flrcAudio].StepMs = 2000;
  h.core->SetReadOutAudioInfo(true);
  const TStrArray later = MakeFiles(dir, "late", 2, "mp3");
  int calls = 0;
  h.core->OnReadingOutStatus = [&](TFileListCore &core, int32_t, int32_t, const auto &) {
    // As the main window's handler does: run what is pending, here adding and removal.
    if (++calls == 1) {
      core.AddFilesAndFolders(later, {}, true);
      core.RemoveSelected({0}, false);
      h.queue.DrainQueued();
    }
  };
  AddAll(*h.core, MakeFiles(dir, "a", 6, "mp3"));
  ASSERT_TRUE(h.RunToEnd());
  std::string why;
  EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
  for (const auto &e : h.core->Items())
    EXPECT_TRUE(h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)].IsRead) << e.FullPath();
  ExpectAudioSlotsMatchEntries(*h.core);
}

// Memory that runs out on the main thread's side of the readers, in the
// status a run's start or a hand-over reports: the call ends, the run goes
// on to its end and reading is done; nothing reaches the caller that started
// the readers or the event loop that runs the hand-overs.
TEST(FileListReaderThreads, MemoryRunningOutInAStartOrAHandOverEndsThatCallOnly) {
  const std::string dir = TestFolder("nomemory");
  struct Row {
    const char *name;
    bool atStart; // else in the hand-overs
  } const rows[] = {{"start", true}, {"hand-over", false}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ReaderHost h;
    h.core->SetReadOutAudioInfo(true);
    int refused = 0;
    h.core->OnReadingOutStatus = [&](TFileListCore &, int32_t current, int32_t, const auto &) {
      // A start reports nothing read yet; a hand-over reports what came in.
      if ((current == 0) == row.atStart) {
        ++refused;
        throw std::bad_alloc();
      }
    };
    EXPECT_NO_THROW(AddAll(*h.core, MakeFiles(dir, row.name, 3, "mp3")));
    bool ended = false;
    EXPECT_NO_THROW(ended = h.RunToEnd());
    EXPECT_TRUE(ended);
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(h.core->IsReadingOutDone());
    EXPECT_GE(h.doneCount, 1);
    // The refused call came after the results were in.
    for (const auto &rec : h.core->AudioInfos()) EXPECT_TRUE(rec.IsRead);
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
    ExpectAudioSlotsMatchEntries(*h.core);
  }
}

// A reader start that memory refuses (no room for the thread's stack, or
// for the work list and its slots): reading is not done, so an output asks
// before it writes the values empty; the user hears it once; a later adding
// and the retry after a while try again, and once there is room every entry
// is read, those of the refused start too.
TEST(FileListReaderThreads, AStartThatMemoryRefusesIsNotDoneAndIsTriedAgain) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext, *message;
    bool workList; // else the thread
  } const rows[] = {
      {"audio thread", flrcAudio, "mp3", "Reading out Audio Files", false},
      {"checksum thread", flrcCheckSums, "bin", "Reading out Check Sums", false},
      {"audio work list", flrcAudio, "mp3", "Reading out Audio Files", true},
  };
  static bool refuse = false;
  struct Seam {
    Seam() {
      ReaderThreadStartCheck() = [] { return refuse ? ENOMEM : 0; };
    }
    ~Seam() {
      ReaderThreadStartCheck() = nullptr;
      ArrayRoomCheck() = nullptr;
      refuse = false;
    }
  } seam;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const std::string dir = TestFolder("refused");
    ReaderHost h(true, true, 20);
    if (row.category == flrcCheckSums) {
      h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA2_256});
      h.core->SetReadOutCheckSums(true);
    } else {
      h.core->SetReadOutAudioInfo(true);
    }
    const int doneBefore = h.doneCount;
    std::vector<std::string> messages;
    h.core->OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) { messages.push_back(command); };
    // The adding itself has room; its readers' start has none.
    h.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) {
      refuse = true;
      if (row.workList) ArrayRoomCheck() = [](size_t) { throw std::bad_alloc(); };
    };
    AddAll(*h.core, MakeFiles(dir, "a", 3, row.ext));
    ArrayRoomCheck() = nullptr;
    EXPECT_FALSE(h.core->IsReadingOutDone());
    EXPECT_TRUE(h.threads->IsReaderRunning(row.category));
    EXPECT_EQ(h.doneCount, doneBefore);
    // The message comes from the event loop, after the start that met it.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, std::vector<std::string>{row.message});
    // Refused again, by a later adding and by the retries: told only once.
    AddAll(*h.core, MakeFiles(dir, "b", 1, row.ext));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(h.core->IsReadingOutDone());
    EXPECT_EQ(h.doneCount, doneBefore);
    EXPECT_EQ(messages.size(), 1u);
    // Room again, but an output reads the list (hand-overs held): no start
    // makes slots before its end.
    h.core->OnAddingDone = {};
    refuse = false;
    h.threads->HoldHandOvers(true);
    const int32_t runs = h.threads->RunCount(row.category);
    waited.restart();
    while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(h.threads->RunCount(row.category), runs);
    h.threads->HoldHandOvers(false);
    // Then the next retry reads every entry.
    waited.restart();
    while (h.queue.Size() == 0 && waited.elapsed() < 20'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.doneCount, doneBefore + 1);
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_EQ(h.core->ItemCount(), 4);
    for (const auto &e : h.core->Items()) {
      if (row.category == flrcCheckSums) {
        ASSERT_GE(e.CheckSumInfoIndex, 0);
        EXPECT_EQ(h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][5], "7003:" + e.FullPath());
      } else {
        ASSERT_GE(e.AudioInfoIndex, 0);
        EXPECT_TRUE(h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)].IsRead);
      }
    }
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
    ExpectAudioSlotsMatchEntries(*h.core);
  }
}

// Runs the retry timer and the hand-overs until pred holds; false when it
// never does (a reading that hangs, reported by the test).
bool RunEventsUntil(ReaderHost &h, const std::function<bool()> &pred) {
  QElapsedTimer guard;
  guard.start();
  while (!pred()) {
    if (guard.elapsed() > 20'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    h.queue.DrainQueued();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Switches on the audio reader or the SHA-256 column; the memory messages
// go to messages.
void ReadAudioOrSha256(ReaderHost &h, TFileListReaderCategory category, std::vector<std::string> &messages) {
  if (category == flrcCheckSums) {
    h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA2_256});
    h.core->SetReadOutCheckSums(true);
  } else {
    h.core->SetReadOutAudioInfo(true);
  }
  h.core->OnCommandMemoryRanOut = [&messages](TFileListCore &, const std::string &command) {
    messages.push_back(command);
  };
}

// Every entry has its audio values or its SHA-256 text from the fake checksum
// function of the batch tests.
void ExpectEveryEntryRead(ReaderHost &h, TFileListReaderCategory category) {
  for (const auto &e : h.core->Items())
    if (category == flrcCheckSums) {
      ASSERT_GE(e.CheckSumInfoIndex, 0);
      EXPECT_EQ(h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][5], "7003:" + e.FullPath());
    } else {
      ASSERT_GE(e.AudioInfoIndex, 0);
      EXPECT_TRUE(h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)].IsRead) << e.FullPath();
    }
}

// A reader thread that the system refuses with EAGAIN while there is room for
// its stack (the process limit is reached: openers of ours or other programs
// of the user hold the places) is not told as memory running out: the
// reading waits, within the patience without a word, and reads every entry
// once a thread can be had. Without room for the stack the same EAGAIN is
// memory, and told so.
TEST(FileListReaderThreads, AThreadThatTheProcessLimitRefusesWaitsWithoutAMemoryMessage) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext;
    int error;
    bool roomForTheStack;
    std::vector<std::string> told;
  } const rows[] = {
      {"checksums at the process limit", flrcCheckSums, "bin", EAGAIN, true, {}},
      {"audio at the process limit", flrcAudio, "mp3", EAGAIN, true, {}},
      {"checksums without room for the stack", flrcCheckSums, "bin", EAGAIN, false, {"Reading out Check Sums"}},
      {"audio refused for memory", flrcAudio, "mp3", ENOMEM, true, {"Reading out Audio Files"}},
  };
  const TRefusedStarts seam;
  auto &refuseWith = TRefusedStarts::refuseWith;
  auto &refusals = TRefusedStarts::refusals;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ReaderHost h(true, true, 20);
    std::vector<std::string> messages;
    ReadAudioOrSha256(h, row.category, messages);
    const int doneBefore = h.doneCount;
    refusals = 0;
    // The adding itself has room; its readers' start finds no place.
    h.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) {
      refuseWith = row.error;
      if (!row.roomForTheStack)
        ArrayRoomCheck() = [](size_t bytes) {
          if (bytes >= (size_t{4} << 20)) throw std::bad_alloc();
        };
    };
    AddAll(*h.core, MakeFiles(TestFolder("nothread"), "a", 3, row.ext));
    h.core->OnAddingDone = {};
    // Refused, and again by the retries: not done, told only by its cause.
    ASSERT_TRUE(RunEventsUntil(h, [&] { return refusals >= 3; }));
    EXPECT_FALSE(h.core->IsReadingOutDone());
    EXPECT_TRUE(h.threads->IsReaderRunning(row.category));
    EXPECT_EQ(h.doneCount, doneBefore);
    EXPECT_EQ(messages, row.told);
    // A place again: every entry is read.
    refuseWith = 0;
    ArrayRoomCheck() = nullptr;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
    EXPECT_EQ(h.doneCount, doneBefore + 1);
    EXPECT_EQ(messages, row.told);
    ExpectEveryEntryRead(h, row.category);
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
  }
}

// A reading whose threads the process limit refuses for good keeps trying;
// once it has waited as long as an opener's patience, the user hears the
// cause once (not as memory), however long it waits on; once a place frees
// every value comes. A new reading that waits as long is told again.
TEST(FileListReaderThreads, AReadingThatTheProcessLimitKeepsWaitingIsToldOnceAfterThePatience) {
  struct Row {
    TFileListReaderCategory category;
    const char *ext, *command;
  } const rows[] = {
      {flrcCheckSums, "bin", "Reading out Check Sums"},
      {flrcAudio, "mp3", "Reading out Audio Files"},
  };
  static std::atomic<bool> refuse{false};
  static std::atomic<int> refusals{0};
  struct Seam {
    Seam() {
      ReaderThreadStartCheck() = [] {
        if (!refuse) return 0;
        ++refusals;
        return EAGAIN;
      };
    }
    ~Seam() {
      ReaderThreadStartCheck() = nullptr;
      refuse = false;
    }
  } seam;
  const uint64_t patience = static_cast<uint64_t>(kProcessLimitPatience.count());
  for (const Row &row : rows) {
    SCOPED_TRACE(row.command);
    ReaderHost h(true, true, 20);
    std::vector<std::string> memory;
    ReadAudioOrSha256(h, row.category, memory);
    std::vector<std::pair<std::string, bool>> told;
    h.core->OnThreadRefused = [&](TFileListCore &, const std::string &command, bool waits) {
      told.push_back({command, waits});
    };
    const std::string dir = TestFolder("limit");
    // Refused from the adding's start of the readers on, and by the retries.
    auto readingRefused = [&](const char *name) {
      h.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { refuse = true; };
      refusals = 0;
      AddAll(*h.core, MakeFiles(dir, name, 3, row.ext));
      h.core->OnAddingDone = {};
      const int after = refusals;
      return RunEventsUntil(h, [&] { return refusals >= after + 3; });
    };
    auto moreRefusals = [&] {
      const int now = refusals;
      return RunEventsUntil(h, [&] { return refusals >= now + 3; });
    };
    ASSERT_TRUE(readingRefused("a"));
    // Just short of the patience: not yet.
    h.clock.now += patience - 1;
    ASSERT_TRUE(moreRefusals());
    EXPECT_TRUE(told.empty());
    h.clock.now += 1;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return !told.empty(); }));
    const std::vector<std::pair<std::string, bool>> once = {{row.command, true}};
    EXPECT_EQ(told, once);
    // Waiting on, however long: not told again.
    h.clock.now += 10 * patience;
    ASSERT_TRUE(moreRefusals());
    EXPECT_EQ(told, once);
    EXPECT_FALSE(h.core->IsReadingOutDone());
    // A place frees: every value comes.
    refuse = false;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
    ExpectEveryEntryRead(h, row.category);
    EXPECT_EQ(told, once);
    // A new reading that waits as long is told again.
    ASSERT_TRUE(readingRefused("b"));
    h.clock.now += patience;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return told.size() == 2; }));
    EXPECT_EQ(told.back(), once.front());
    // The list emptied while its reading waits: the next one is told again.
    ASSERT_TRUE(h.core->RemoveAll());
    ASSERT_TRUE(readingRefused("c"));
    h.clock.now += patience;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return told.size() == 3; }));
    EXPECT_EQ(told.back(), once.front());
    refuse = false;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
    ExpectEveryEntryRead(h, row.category);
    EXPECT_TRUE(memory.empty());
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
  }
}

// The box that tells of a reading's refused start says that it goes on as
// soon as the system allows: a box that stays open (its own event loop runs)
// while the other processes end sees every value come, and is shown once.
// Told from inside the retry timer's call, the box would keep the timer from
// firing, and no value would come until it was closed.
TEST(FileListReaderThreads, TheValuesOfAWaitingReadingComeWhileItsBoxIsOpen) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext;
    int retriedWith; // the error of the retries, after a first EAGAIN
    bool memory;     // told as memory, else as the process limit
  } const rows[] = {
      {"checksums at the process limit", flrcCheckSums, "bin", EAGAIN, false},
      {"audio at the process limit", flrcAudio, "mp3", EAGAIN, false},
      {"checksums refused for memory at a retry", flrcCheckSums, "bin", ENOMEM, true},
  };
  const TRefusedStarts seam;
  auto &refuseWith = TRefusedStarts::refuseWith;
  auto &refusals = TRefusedStarts::refusals;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Hand-overs through the event loop, as in the program: the box's loop runs them.
    ReaderHost h(true, false, 20);
    std::vector<std::string> memory;
    ReadAudioOrSha256(h, row.category, memory);
    const int doneBefore = h.doneCount;
    int shown = 0;
    bool doneWhileOpen = false;
    auto box = [&] {
      ++shown;
      // The processes that held the places end while the box is open.
      refuseWith = 0;
      QEventLoop loop;
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (h.core->IsReadingOutDone()) loop.quit();
      });
      look.start(5);
      // A guard against a hang, not a measure of speed.
      QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
      loop.exec();
      doneWhileOpen = h.core->IsReadingOutDone();
    };
    std::vector<std::pair<std::string, bool>> told;
    h.core->OnThreadRefused = [&](TFileListCore &, const std::string &command, bool waits) {
      told.push_back({command, waits});
      box();
    };
    h.core->OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) {
      memory.push_back(command);
      box();
    };
    h.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { refuseWith = EAGAIN; };
    AddAll(*h.core, MakeFiles(TestFolder("boxopen"), "a", 3, row.ext));
    h.core->OnAddingDone = {};
    ASSERT_GE(refusals, 1);
    // Later starts come from the retry timer only.
    refuseWith = row.retriedWith;
    h.clock.now += static_cast<uint64_t>(kProcessLimitPatience.count());
    ASSERT_TRUE(RunEventsUntil(h, [&] { return shown > 0; }));
    EXPECT_TRUE(doneWhileOpen);
    ExpectEveryEntryRead(h, row.category);
    EXPECT_EQ(h.doneCount, doneBefore + 1);
    // Once, however long the events run on.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(shown, 1);
    const std::string command = row.category == flrcCheckSums ? "Reading out Check Sums" : "Reading out Audio Files";
    if (row.memory) {
      EXPECT_EQ(memory, std::vector<std::string>{command});
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_TRUE(memory.empty());
      EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{command, true}}));
    }
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
  }
}

// A refusal told after the call that met it goes with the list: a list
// destroyed before its message came tells nothing.
TEST(FileListReaderThreads, TheMessageOfARefusedStartGoesWithTheList) {
  static std::atomic<bool> refuse{false};
  struct Seam {
    Seam() {
      ReaderThreadStartCheck() = [] { return refuse ? ENOMEM : 0; };
    }
    ~Seam() {
      ReaderThreadStartCheck() = nullptr;
      refuse = false;
    }
  } seam;
  auto h = std::make_unique<ReaderHost>(true, false, 20);
  std::vector<std::string> memory;
  ReadAudioOrSha256(*h, flrcAudio, memory);
  h->core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { refuse = true; };
  AddAll(*h->core, MakeFiles(TestFolder("gone"), "a", 3, "mp3"));
  // Not yet: the message comes from the event loop.
  EXPECT_TRUE(memory.empty());
  h.reset();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(memory.empty());
}

// A value that memory kept from being read (the reader or the checksums fail
// with std::bad_alloc) is no value: the entry stays unread, the reading is
// not done (so an output asks before it writes the value empty), the user
// hears it once, and the reading is tried again until every value is right.
// A file that fails for its own reason still ends read and empty.
TEST(FileListReaderThreads, ValuesThatMemoryKeepsFromBeingReadAreReadOnceThereIsRoom) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext, *message;
  } const rows[] = {
      {"audio", flrcAudio, "mp3", "Reading out Audio Files"},
      {"checksums", flrcCheckSums, "bin", "Reading out Check Sums"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Every read after the first finds no memory while refuse holds.
    std::atomic<bool> refuse{true};
    std::atomic<int> reads{0};
    TNoRoomToSpare noRoom;
    ReaderHost h(true, true, 20);
    const std::string dir = TestFolder(std::string("short_") + row.name);
    h.gates[row.category].Fault = [&](const std::string &) {
      if (reads++ > 0 && refuse) throw std::bad_alloc();
    };
    // The checksums of the broken file cannot be had.
    h.checksumOverride = [](const std::string &path, const std::vector<int32_t> &ids) {
      std::vector<std::string> out(ids.size());
      if (path.find("throw") == std::string::npos)
        for (size_t i = 0; i < ids.size(); ++i) out[i] = std::to_string(ids[i]) + ":" + path;
      return out;
    };
    std::vector<std::string> messages;
    ReadAudioOrSha256(h, row.category, messages);
    const int doneBefore = h.doneCount;
    TStrArray files = MakeFiles(dir, "a", 3, row.ext);
    files.insert(files.begin() + 1, dir + "throw." + row.ext);
    Touch(files[1], "x");
    AddAll(*h.core, files);
    ASSERT_EQ(h.core->ItemCount(), 4);

    // The value of entry i as the list holds it ("" while unread).
    auto value = [&](int i) -> std::string {
      const TFileListViewItem &e = h.core->Item(i);
      if (row.category == flrcCheckSums)
        return e.CheckSumInfoIndex < 0 ? "" : h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][5];
      const TFileListViewAudioInfo &rec = h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)];
      return rec.IsRead ? "read:" + rec.Title : "";
    };
    auto right = [&](int i) {
      if (i == 1) return std::string(row.category == flrcCheckSums ? "" : "read:");
      return (row.category == flrcCheckSums ? "7003:" : "read:") + files[static_cast<size_t>(i)];
    };

    // The message comes from the event loop, after the hand-over that met it.
    ASSERT_TRUE(RunEventsUntil(h, [&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<std::string>{row.message});
    EXPECT_FALSE(h.core->IsReadingOutDone());
    EXPECT_TRUE(h.threads->IsReaderRunning(row.category));
    EXPECT_EQ(h.doneCount, doneBefore);
    EXPECT_EQ(value(0), right(0));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(value(i), "") << files[static_cast<size_t>(i)];

    // Tried again while there is still no room: told only once, still not done.
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.threads->RunCount(row.category) >= 3; }));
    EXPECT_FALSE(h.core->IsReadingOutDone());
    EXPECT_EQ(h.doneCount, doneBefore);
    EXPECT_EQ(messages.size(), 1u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(value(i), "") << files[static_cast<size_t>(i)];

    // Room again: the next retry reads what is left, and every value is right.
    refuse = false;
    TNoRoomToSpare::Short = false;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
    EXPECT_EQ(h.doneCount, doneBefore + 1);
    EXPECT_EQ(messages.size(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(value(i), right(i)) << files[static_cast<size_t>(i)];
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
  }
}

// A retry that memory keeps from being planned (no room for the retry timer
// when the last run ends short of memory, or when a later run does while a
// retry is planned) still comes: once there is room, every value is read
// and the reading is done.
TEST(FileListReaderThreads, ARetryThatMemoryKeepsFromBeingPlannedStillComes) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext;
    int plannedBefore; // timer starts let through before the refusals
  } const rows[] = {
      {"audio, first plan", flrcAudio, "mp3", 0},
      {"checksums, first plan", flrcCheckSums, "bin", 0},
      {"audio, a later plan", flrcAudio, "mp3", 1},
  };
  static std::atomic<bool> refuseTimer{false};
  static std::atomic<int> letThrough{0}, timerRefused{0};
  struct Seam {
    Seam() {
      RetryTimerStartCheck() = [] {
        if (!refuseTimer || letThrough-- > 0) return true;
        ++timerRefused;
        return false;
      };
    }
    ~Seam() {
      RetryTimerStartCheck() = nullptr;
      refuseTimer = false;
    }
  } seam;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    std::atomic<bool> refuse{true};
    TNoRoomToSpare noRoom;
    ReaderHost h(true, true, 20);
    h.gates[row.category].Fault = [&](const std::string &) {
      if (refuse) throw std::bad_alloc();
    };
    std::vector<std::string> messages;
    ReadAudioOrSha256(h, row.category, messages);
    const int doneBefore = h.doneCount;
    letThrough = row.plannedBefore;
    timerRefused = 0;
    refuseTimer = true;
    AddAll(*h.core, MakeFiles(TestFolder("unplanned"), "a", 3, row.ext));
    // A run ends short of memory while no timer can be started: the timer is
    // refused, or a retry that needed none came.
    const int32_t runs = 2 + row.plannedBefore;
    ASSERT_TRUE(
        RunEventsUntil(h, [&] { return timerRefused > 0 || h.threads->RunCount(row.category) >= runs; }));
    EXPECT_FALSE(h.core->IsReadingOutDone());
    EXPECT_EQ(messages.size(), 1u);
    // Room again, for the readers and for timers.
    refuse = false;
    TNoRoomToSpare::Short = false;
    refuseTimer = false;
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
    EXPECT_EQ(h.doneCount, doneBefore + 1);
    ExpectEveryEntryRead(h, row.category);
    std::string why;
    EXPECT_TRUE(h.core->IsConsistent(&why)) << why;
    ExpectAudioSlotsMatchEntries(*h.core);
  }
}

// Memory that refuses a run's hand-overs on their way to the main thread:
// results that were lost are read again once there is room, and the run's
// end arrives however often it is refused, so that the category never counts
// as running for good.
TEST(FileListReaderThreads, HandOversThatMemoryRefusesAreReadAgainAndTheEndStillComes) {
  struct Row {
    const char *name;
    int pass, refuse;
    bool told;
  } const rows[] = {
      {"the end", 1, 3, false},
      {"the results and the end", 0, 4, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ReaderHost h(true, true, 20);
    h.core->SetReadOutAudioInfo(true);
    std::vector<std::string> messages;
    h.core->OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) { messages.push_back(command); };
    const int doneBefore = h.doneCount;
    h.gates[flrcAudio].Allow(0);
    AddAll(*h.core, MakeFiles(TestFolder("refusedposts"), "a", 2, "mp3"));
    h.queue.RefuseAfter(row.pass, row.refuse);
    h.gates[flrcAudio].Allow(INT_MAX);
    ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
    EXPECT_EQ(h.queue.Refused(), row.refuse);
    EXPECT_EQ(h.doneCount, doneBefore + 1);
    EXPECT_EQ(messages, row.told ? std::vector<std::string>{"Reading out Audio Files"} : std::vector<std::string>{});
    for (const auto &e : h.core->Items()) {
      const TFileListViewAudioInfo &rec = h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)];
      EXPECT_TRUE(rec.IsRead) << e.FullPath();
      EXPECT_EQ(rec.Title, e.FullPath());
    }
  }
}

// A run that memory cuts short leaves its category waiting for room: the end
// of another category's run meanwhile does not report the reading done.
TEST(FileListReaderThreads, ReadingIsNotDoneWhileOneCategoryWaitsForRoomAndAnotherEnds) {
  std::atomic<bool> refuse{true};
  std::atomic<int> reads{0};
  TNoRoomToSpare noRoom;
  ReaderHost h(true, true, 20);
  h.gates[flrcAudio].Fault = [&](const std::string &) {
    if (reads++ > 0 && refuse) throw std::bad_alloc();
  };
  h.core->SetReadOutAudioInfo(true);
  h.core->SetReadOutTextInfo(true);
  std::vector<std::string> messages;
  h.core->OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) { messages.push_back(command); };
  const int doneBefore = h.doneCount;
  h.gates[flrcText].Allow(0);
  AddAll(*h.core, MakeFiles(TestFolder("twocategories"), "a", 3, "mp3"));
  // The audio run ends short of memory while the text run still reads.
  // The message comes from the event loop, after the hand-over that met it.
  ASSERT_TRUE(RunEventsUntil(h, [&] { return !messages.empty(); }));
  EXPECT_TRUE(h.threads->IsReaderRunning(flrcText));
  EXPECT_FALSE(h.core->IsReadingOutDone());
  // Then the text run ends.
  h.gates[flrcText].Allow(INT_MAX);
  ASSERT_TRUE(h.queue.RunUntil([&] { return !h.threads->IsReaderRunning(flrcText); }));
  EXPECT_TRUE(h.threads->IsReaderRunning(flrcAudio));
  EXPECT_FALSE(h.core->IsReadingOutDone());
  EXPECT_EQ(h.doneCount, doneBefore);
  // Room again: done once, with every value in.
  refuse = false;
  TNoRoomToSpare::Short = false;
  ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
  EXPECT_EQ(h.doneCount, doneBefore + 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Reading out Audio Files"});
  for (const auto &e : h.core->Items()) {
    EXPECT_TRUE(h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)].IsRead) << e.FullPath();
    EXPECT_TRUE(h.core->TextInfos()[static_cast<size_t>(e.TextInfoIndex)].IsRead) << e.FullPath();
  }
  ExpectAudioSlotsMatchEntries(*h.core);
}

// A file that finds no room however much is free (a hostile one that asks
// for more than the limit allows) is not tried for ever: after three runs
// that found room to spare once it had failed, it ends read and empty, as a
// file that cannot be read, and the reading ends. A failure after which
// memory is short for everyone does not count, the last try's neither; less
// than 64 MiB free after it is short for everyone.
TEST(FileListReaderThreads, AFileThatFindsNoRoomWhileThereIsRoomToSpareEndsReadAndEmpty) {
  struct Category {
    const char *name;
    TFileListReaderCategory category;
    const char *ext;
  } const categories[] = {
      {"audio", flrcAudio, "mp3"},
      {"checksums", flrcCheckSums, "bin"},
  };
  struct Room {
    const char *name;
    // Whether memory is short for everyone right after the file's n-th
    // failure (n counted from 1; room to spare after those not named), and
    // the room still free when it is.
    std::vector<bool> shortAfter;
    size_t free;
    int runs;
  } const rooms[] = {
      {"room to spare every time", {}, 0, 3},
      {"short for the first three runs", {true, true, true}, 0, 6},
      {"short after the last try", {false, false, true}, 0, 4},
      {"63 MiB free for the first three runs", {true, true, true}, size_t{63} << 20, 6},
  };
  for (const Category &row : categories) {
    for (const Room &room : rooms) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(room.name);
      TNoRoomToSpare noRoom;
      TNoRoomToSpare::Short = false;
      TNoRoomToSpare::Free = room.free;
      ReaderHost h(true, true, 20);
      std::atomic<size_t> failures{0};
      // The room is set on the reader thread before it looks for room to
      // spare, so every run sees what the row says, in any timing.
      h.gates[row.category].Fault = [&](const std::string &path) {
        if (path.find("/greedy.") == std::string::npos) return;
        const size_t n = failures++;
        TNoRoomToSpare::Short = n < room.shortAfter.size() && room.shortAfter[n];
        throw std::bad_alloc();
      };
      std::vector<std::string> messages;
      ReadAudioOrSha256(h, row.category, messages);
      const int doneBefore = h.doneCount;
      const std::string dir = TestFolder(std::string("roomtospare_") + row.name);
      TStrArray files = MakeFiles(dir, "a", 2, row.ext);
      files.insert(files.begin() + 1, dir + "greedy." + row.ext);
      Touch(files[1], "x");
      AddAll(*h.core, files);
      ASSERT_EQ(h.core->ItemCount(), 3);

      ASSERT_TRUE(RunEventsUntil(h, [&] { return h.core->IsReadingOutDone(); }));
      EXPECT_EQ(h.doneCount, doneBefore + 1);
      // Told once while it was tried again.
      EXPECT_EQ(messages.size(), 1u);
      EXPECT_EQ(h.threads->RunCount(row.category), room.runs);
      EXPECT_EQ(failures, size_t(room.runs));
      for (int i = 0; i < 3; ++i) {
        const TFileListViewItem &e = h.core->Item(i);
        const bool greedy = i == 1;
        if (row.category == flrcCheckSums) {
          const std::string sum = h.core->CheckSumInfos()[static_cast<size_t>(e.CheckSumInfoIndex)][5];
          EXPECT_EQ(sum, greedy ? "" : "7003:" + e.FullPath()) << e.FullPath();
        } else {
          const TFileListViewAudioInfo &rec = h.core->AudioInfos()[static_cast<size_t>(e.AudioInfoIndex)];
          EXPECT_TRUE(rec.IsRead) << e.FullPath();
          EXPECT_EQ(rec.Title, greedy ? "" : e.FullPath());
        }
      }
    }
  }
}

// Memory failures counted against a file are forgotten once it reads: a
// later reading of the same entry gives it three tries of its own, rather
// than one for what the earlier reading left. Checksums read an entry again
// for a column switched on; the info readers when memory kept the read
// values from reaching the list.
TEST(FileListReaderThreads, AFileThatReadsForgetsTheMemoryFailuresCountedAgainstIt) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext;
  } const rows[] = {
      {"checksums", flrcCheckSums, "bin"},
      {"audio", flrcAudio, "mp3"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ReaderHost h(true, true, 20);
    std::atomic<int> tries{0};
    // Fails for memory, with room to spare, on its 1st, 2nd and 4th try; the
    // audio values of the 3rd find no room on their way to the list.
    h.gates[row.category].Fault = [&](const std::string &path) {
      if (path.find("/greedy.") == std::string::npos) return;
      const int n = ++tries;
      if (n == 1 || n == 2 || n == 4) throw std::bad_alloc();
      if (n == 3 && row.category == flrcAudio) h.queue.RefuseAfter(0, 1);
    };
    std::vector<std::string> messages;
    ReadAudioOrSha256(h, row.category, messages);
    const std::string dir = TestFolder(std::string("forgotten_") + row.name);
    TStrArray files = MakeFiles(dir, "a", 1, row.ext);
    files.push_back(dir + "greedy." + row.ext);
    Touch(files[1], "x");
    const int doneBefore = h.doneCount;
    AddAll(*h.core, files);
    if (row.category == flrcCheckSums) {
      ASSERT_TRUE(RunEventsUntil(h, [&] { return h.doneCount == doneBefore + 1; }));
      EXPECT_EQ(tries, 3);
      h.core->SetVisibleColumnTypes({flvColName, flvColCheckSumSHA2_256, flvColCheckSumMD5});
      ASSERT_TRUE(RunEventsUntil(h, [&] { return h.doneCount == doneBefore + 2; }));
      EXPECT_EQ(tries, 5);
      const TFileListViewCheckSumInfo &sums =
          h.core->CheckSumInfos()[static_cast<size_t>(h.core->Item(1).CheckSumInfoIndex)];
      EXPECT_EQ(sums[5], "7003:" + files[1]);
      EXPECT_EQ(sums[0], "5003:" + files[1]);
    } else {
      ASSERT_TRUE(RunEventsUntil(h, [&] { return h.doneCount == doneBefore + 1; }));
      EXPECT_EQ(tries, 5);
      EXPECT_EQ(h.queue.Refused(), 1);
      const TFileListViewAudioInfo &rec = h.core->AudioInfos()[static_cast<size_t>(h.core->Item(1).AudioInfoIndex)];
      EXPECT_TRUE(rec.IsRead);
      EXPECT_EQ(rec.Title, files[1]);
    }
  }
}

// What the reader threads tell of their batches, for the guards below.
struct BatchLog {
  std::mutex m;
  int roomTaken = 0;
  std::vector<std::pair<size_t, size_t>> handedOver; // (results, room bytes)
  void Hook(TFileListReaderHooks &hooks) {
    hooks.BatchRoomTaken = [this](size_t) {
      std::lock_guard lock(m);
      ++roomTaken;
    };
    hooks.BatchHandedOver = [this](size_t results, size_t bytes) {
      std::lock_guard lock(m);
      handedOver.push_back({results, bytes});
    };
  }
};

// The room of a batch that the main thread merged goes back to the reader
// thread and holds its next batch: over a run of many hand-overs, each merged
// before the next is full, room is taken anew twice (the first batch and the
// one read while the first travels), not once a batch.
TEST(FileListReaderThreads, MergedBatchesGiveTheirRoomToTheNextBatches) {
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    const char *ext;
  } const rows[] = {{"audio", flrcAudio, "mp3"}, {"checksums", flrcCheckSums, "bin"}};
  constexpr int kFiles = 40;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    BatchLog log;
    ReaderHost h(true, true, 5000, [&](TFileListReaderHooks &hooks) { log.Hook(hooks); });
    std::vector<std::string> messages;
    ReadAudioOrSha256(h, row.category, messages);
    Gate &gate = h.gates[row.category];
    // Every read moves the clock on by 1 s: a hand-over after every second file.
    gate.StepMs = 1000;
    gate.Allow(0);
    AddAll(*h.core, MakeFiles(TestFolder(std::string("reuse_") + row.name), "a", kFiles, row.ext));
    for (int read = 2; read <= kFiles; read += 2) {
      gate.Allow(read);
      // The thread handed the batch over and took room for the next one.
      if (read < kFiles) {
        ASSERT_TRUE(gate.WaitStarted(read + 1));
      } else {
        ASSERT_TRUE(gate.WaitFinished(read));
      }
      ASSERT_TRUE(h.queue.RunUntil([&] {
        std::lock_guard lock(log.m);
        return log.handedOver.size() >= static_cast<size_t>(read / 2);
      }));
      h.queue.DrainQueued();
    }
    ASSERT_TRUE(h.RunToEnd());
    std::lock_guard lock(log.m);
    EXPECT_GE(log.handedOver.size(), static_cast<size_t>(kFiles / 2));
    EXPECT_LE(log.roomTaken, 2);
    ExpectEveryEntryRead(h, row.category);
  }
}

// However quickly the files are read (here the clock stands still, so no
// hand-over is due by time), a batch holds at most 4 MiB of results: a run
// of more results than that hands them over in several batches, each within
// the bound, and every value arrives.
TEST(FileListReaderThreads, ABatchHoldsAtMostFourMebibytesOfResults) {
  constexpr size_t kHandOverBytes = size_t{4} << 20;
  struct Row {
    const char *name;
    TFileListReaderCategory category;
    size_t resultBytes; // at most what one result takes
  } const rows[] = {
      {"audio", flrcAudio, sizeof(TFileListReadValue)},
      {"checksums", flrcCheckSums, sizeof(TFileListViewCheckSumInfo)},
  };
  size_t most = 0;
  for (const Row &row : rows) most = std::max(most, kHandOverBytes / row.resultBytes + 64);
  const TStrArray files = MakeFiles(TestFolder("bound"), "a", static_cast<int>(most), "mp3");
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    BatchLog log;
    ReaderHost h(true, true, 5000, [&](TFileListReaderHooks &hooks) { log.Hook(hooks); });
    std::vector<std::string> messages;
    ReadAudioOrSha256(h, row.category, messages);
    const TStrArray some(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(kHandOverBytes / row.resultBytes + 64));
    AddAll(*h.core, some);
    ASSERT_TRUE(h.RunToEnd());
    std::lock_guard lock(log.m);
    EXPECT_GE(log.handedOver.size(), 2u);
    size_t results = 0;
    for (const auto &[n, bytes] : log.handedOver) {
      results += n;
      EXPECT_LE(bytes, kHandOverBytes) << n << " results";
    }
    EXPECT_EQ(results, some.size());
    EXPECT_TRUE(messages.empty());
    ExpectEveryEntryRead(h, row.category);
  }
}

TEST(FileListReaderThreads, AudioSlotGuessesArtistAndTitleFromTheName) {
  struct Row {
    const char *name, *artist, *title;
  };
  const Row rows[] = {
      {"Artist - Song Title.mp3", "Artist", "Song Title"},
      {"01 - Song.mp3", "", "01 - Song"},
      {" - Song.mp3", "", "Song"},
      {"Song.mp3", "", "Song"},
      {"A - B - C.mp3", "A", "B - C"},
  };
  TFileListCore core;
  for (const Row &r : rows) {
    const auto &rec = core.AudioInfos()[static_cast<size_t>(core.CreateAudioSlot(std::string("/m/") + r.name))];
    EXPECT_EQ(rec.Artist, r.artist) << r.name;
    EXPECT_EQ(rec.Title, r.title) << r.name;
    EXPECT_EQ(rec.Channels, 3);
    EXPECT_FALSE(rec.IsRead);
  }
}
