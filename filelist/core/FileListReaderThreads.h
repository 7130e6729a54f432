#pragma once
// The background readers of the file list: at most one thread per information
// category (audio, video, image, text, document, attributes, volume,
// checksums). A thread gets a work list of (path, slot) pairs, reads file
// after file without touching the list and hands its results to the main
// thread in batches; only the main thread writes the category arrays.
//
// Hand-overs are queued calls to the main thread (the batch travels in a
// shared_ptr), so a worker never waits for the main thread. Every hand-over
// carries its run and the category's generation: a run's results reach the
// arrays only while its generation is current (emptying the list starts a new
// one). Destroying the scheduler, or the core it serves, stops and joins every
// thread; hand-overs still queued afterwards do nothing. While hand-overs are
// held (an output reads the list), they wait in order and run at the release.
//
// The model learns of hand-overs through the core: TFileListModelNotifier::
// RowsChanged over all rows after each merge, TFileListCore::OnReadingOutStatus
// with the status of the running readers, and TFileListCore::OnReadingOutDone
// when the last reader has ended.
#include "filelist/core/FileListInterfaces.h"
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListTypes.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace ombrix {

class TFileListCore;

// What the attribute and volume readers give; the hand-over interns the texts.
struct TFileListAttributeValue {
  std::string Link;
  int32_t Rating = 0;
};
struct TFileListVolumeValue {
  std::string VolumeName;
};
using TFileListReadValue =
    std::variant<TFileListViewAudioInfo, TFileListViewVideoInfo, TFileListViewImageInfo, TFileListViewTextInfo,
                 TFileListViewDocumentInfo, TFileListAttributeValue, TFileListVolumeValue>;

// The cleared values a category keeps for a file that cannot be read.
TFileListReadValue ClearedReadValue(TFileListReaderCategory category);

// Thrown by a read that the stop cut short.
struct TFileListReadStopped {};

// Reads the files of one run, one after the other, on the run's thread.
class TFileListCategoryReader {
public:
  virtual ~TFileListCategoryReader() = default;
  // stop turns true when the run should end; a long read may give up then
  // and throw TFileListReadStopped, so that the file stays unread. A file it
  // cannot read gives the cleared values (or any exception); std::bad_alloc
  // says that memory kept it from reading the file, which then stays unread
  // until there is room.
  virtual TFileListReadValue Read(const std::string &path, const std::atomic<bool> &stop) = 0;
};
// The program's readers of the seven information categories (null for checksums).
std::unique_ptr<TFileListCategoryReader> CreateCategoryReader(TFileListReaderCategory category);

// Builds, once per process, what the readers and checksums would otherwise
// build on first use, before reader threads call them side by side.
void PrepareReaderLibraries();

// Checksums of one file: one text per id (ids as GetFileChecksum takes them).
// std::bad_alloc says that memory kept it from reading the file.
using TFileListChecksumFunc = std::function<std::vector<std::string>(
    const std::string &path, const std::vector<int32_t> &algorithmIds, const std::atomic<bool> &stop)>;

// Carries a call from a reader thread to the main thread. Called from reader
// threads; must not wait for the main thread.
class TFileListPostTarget {
public:
  virtual ~TFileListPostTarget() = default;
  virtual void Post(std::function<void()> call) = 0;
};

// Replaceable parts, for tests; each empty one takes the program's own.
struct TFileListReaderHooks {
  std::function<std::unique_ptr<TFileListCategoryReader>(TFileListReaderCategory)> CreateReader;
  TFileListChecksumFunc Checksums;
  // Default: a queued call to the scheduler object (its thread's event loop).
  TFileListPostTarget *Post = nullptr;
  // How often a start that memory refused is tried again while it waits.
  int32_t RetryStartMs = 5000;
  // Told on a reader thread, for tests: the bytes of room a batch of results
  // takes anew (none when a merged batch's room is enough for it).
  std::function<void(size_t bytes)> BatchRoomTaken;
  // Told on a reader thread, for tests: a batch handed over, its results and
  // the bytes of its room.
  std::function<void(size_t results, size_t roomBytes)> BatchHandedOver;
};

// Tests refuse a reader thread's start here, as the system does: return the
// error pthread_create would give (EAGAIN, or ENOMEM, where the thread's
// stack finds no room; EAGAIN at the process limit), or 0 to start it.
using TReaderThreadStartCheck = int (*)();
inline TReaderThreadStartCheck &ReaderThreadStartCheck() {
  static TReaderThreadStartCheck check = nullptr;
  return check;
}

// Tests refuse the start of the retry timer here, as memory does that has no
// room for the timer's registration (QTimer::start stops the timer first):
// return false to refuse.
using TRetryTimerStartCheck = bool (*)();
inline TRetryTimerStartCheck &RetryTimerStartCheck() {
  static TRetryTimerStartCheck check = nullptr;
  return check;
}

// The checksum service's algorithm id of each checksum slot (see
// TFileListViewCheckSumInfo).
extern const std::array<int32_t, kCheckSumSlotCount> kCheckSumAlgorithmOfSlot;

// (algorithm id, checksum slot) per visible checksum column, in visible order.
using TFileListCheckSumAlgorithms = std::vector<std::pair<int32_t, int32_t>>;
TFileListCheckSumAlgorithms WantedCheckSumAlgorithms(const TFileListCore &core);

// Checksum work item: the texts already known travel with it.
struct TFileListCheckSumWorkItem {
  TFileListViewCheckSumInfo CheckSums;
  std::string FileName;
  int32_t SlotIndex = 0;
};

class TFileListReaderThreads : public QObject, public TFileListReaderScheduler {
public:
  // Does not register itself; see Attach.
  explicit TFileListReaderThreads(TFileListCore &core, TFileListReaderHooks hooks = {});
  ~TFileListReaderThreads() override;
  TFileListReaderThreads(const TFileListReaderThreads &) = delete;
  TFileListReaderThreads &operator=(const TFileListReaderThreads &) = delete;

  // A scheduler owned by core (a child object) and set as its scheduler.
  static TFileListReaderThreads *Attach(TFileListCore &core, TFileListReaderHooks hooks = {});

  // TFileListReaderScheduler.
  void StartReader(TFileListReaderCategory category, bool fromStart) override;
  bool IsReaderRunning(TFileListReaderCategory category) const override;
  void EntriesRemoved() override;
  void ListEmptied() override;
  void StopAndJoinAll() override;
  void HoldHandOvers(bool hold) override;
  // Hand-overs waiting for the end of a hold, the ends of runs included.
  size_t HeldHandOvers() const;

  bool IsReadingOutDone() const;
  // Fires OnReadingOutDone of the core when no reader runs.
  void CheckReadingOutDone();
  // Builds the status of the running readers and fires OnReadingOutStatus:
  // per reader, how many results of its present run are in the list (those
  // held during an output are not), of how many in its work list. Fired at
  // every hand-over and when a run starts.
  void DoReadingOutStatus();

  bool ReadingOutRerun(TFileListReaderCategory category) const { return state_[category].Rerun; }
  bool ReadingOutRestart(TFileListReaderCategory category) const { return state_[category].Restart; }
  // (results of the present run that reached the list; length of its work list).
  std::pair<int32_t, int32_t> ReadingOutStatus(TFileListReaderCategory category) const {
    return {state_[category].Delivered, state_[category].WorkCount};
  }
  // Runs started so far.
  int32_t RunCount(TFileListReaderCategory category) const { return state_[category].Runs; }
  // The status name of a category, from the core's texts.
  std::string StatusName(TFileListReaderCategory category) const;

  // The work list a start would take now (slots are created for pending
  // entries as the start would); empty when nothing is pending.
  std::vector<TFileListCheckSumWorkItem> BuildCheckSumWorkList(bool fromStart,
                                                               const TFileListCheckSumAlgorithms &wanted);

  struct TRun;
  struct TInfoResult;
  struct TCheckSumResult;
  class TThread;

private:
  struct TState {
    bool Running = false;
    bool Rerun = false;
    bool Restart = false;
    int32_t Delivered = 0;
    int32_t WorkCount = 0;
    uint64_t Generation = 0;
    int32_t Runs = 0;
    // A start found entries to read but memory (or the process limit)
    // refused its thread, or memory its work list, or memory kept a run from
    // reading some of its files: the reading is not done and is tried again
    // from the start.
    bool Waiting = false;
    // The process limit refused the run's thread, since WaitsForThreadSince
    // (the clock's milliseconds) without a thread started in between.
    bool WaitsForThread = false;
    uint64_t WaitsForThreadSince = 0;
    // The last run ended with files that memory kept from being read; until
    // a run ends without such files, a refusal is not told again.
    bool ShortOfMemory = false;
    // How often memory kept a slot's file from being read while there was
    // room to spare: a file that needs more room than is ever free (a
    // hostile one under a limit) is not tried for ever.
    std::unordered_map<int32_t, uint8_t> MemoryFailures;
    std::shared_ptr<TRun> Run;
  };

  void StartInfoReader(TFileListReaderCategory category, bool fromStart);
  void StartCheckSumReader(bool fromStart);
  void NothingToRead(TFileListReaderCategory category);
  // A start that memory refused, or a run that memory cut short: the reading
  // waits, and the user hears it once. A thread that the process limit
  // refused (forMemory false) waits: programs of the user's, or openers of
  // ours, hold the places, and the values come once one ends.
  void StartRefused(TFileListReaderCategory category, bool forMemory = true);
  // A start that the process limit refused: once one has waited for its
  // thread as long as an opener does (kProcessLimitPatience), the user hears
  // the cause, once a reading; the reading goes on waiting.
  void WaitsForAThread(TFileListReaderCategory category);
  // Tells the user of a refused start (memory, or the process limit) from
  // the event loop, once the present call has returned: a message box run
  // inside the retry timer's slot would keep the timer from firing, and the
  // reading it speaks of would not go on while the box is open. Dropped with
  // this object.
  void TellRefusal(const std::string &command, bool forMemory);
  void TellRefusalNow(const std::string &command, bool forMemory);
  // "Reading out <category>", as the messages name it; empty where memory
  // has no room for it.
  std::string ReadingOutCommand(TFileListReaderCategory category) const;
  uint64_t Tick() const;
  // Tries again every start that memory refused.
  void RetryWaitingStarts();
  // Forgets the refusal told once no start waits.
  void NoneWaits();
  // std::bad_alloc where memory refuses the timer.
  void StartRetryTimer();
  void Launch(const std::shared_ptr<TRun> &run);
  // False when the call could not be posted (no memory for it).
  bool Post(std::function<void()> call);
  // Posts a run's results; what cannot be posted is read again later.
  template <typename TResult> void PostResults(const std::shared_ptr<TRun> &run, std::vector<TResult> &results);
  // Posts a run's end, again and again while memory refuses it.
  void PostRunEnd(const std::shared_ptr<TRun> &run);
  // The main-thread ends of the hand-overs: now, or after the hold.
  template <typename TResult>
  void DeliverResults(const std::shared_ptr<TRun> &run, const std::shared_ptr<std::vector<TResult>> &batch);
  void DeliverRunEnd(const std::shared_ptr<TRun> &run);
  // Ends the runs whose end waited for a hold to end.
  void EndHeldRuns();
  // Runs one hand-over; memory that runs out in it ends that hand-over.
  static void HandOver(const std::function<void()> &call);
  // Main-thread ends of the hand-overs.
  bool AcceptHandOver(const std::shared_ptr<TRun> &run);
  void FinishHandOver(const std::shared_ptr<TRun> &run, size_t delivered);
  void Merge(const std::shared_ptr<TRun> &run, const std::vector<TInfoResult> &batch);
  void MergeInto(const std::shared_ptr<TRun> &run, const std::vector<TInfoResult> &batch);
  void Merge(const std::shared_ptr<TRun> &run, const std::vector<TCheckSumResult> &batch);
  void RunEnded(const std::shared_ptr<TRun> &run);
  // Counts the files a run found no room for while there was room to spare,
  // and forgets the counts of those it read.
  static void CountMemoryFailures(TState &s, const TRun &run);
  void Invalidate();
  void JoinThread(uint64_t runId);
  // Thread bodies.
  void InfoBody(const std::shared_ptr<TRun> &run);
  void CheckSumBody(const std::shared_ptr<TRun> &run);

  TFileListCore &core_;
  TFileListReaderHooks hooks_;
  TState state_[kFileListReaderCategoryCount];
  std::vector<std::pair<uint64_t, std::unique_ptr<TThread>>> threads_;
  uint64_t nextRunId_ = 1;
  // Hand-overs hold it weakly: once it is gone they do nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool coreGone_ = false;
  bool holding_ = false;
  std::deque<std::function<void()>> held_;
  // Runs RetryWaitingStarts from the construction on, whether or not a start
  // waits: a start that memory refuses then needs no room for a timer.
  QTimer retryTimer_;
  // The user was told that memory refused a start; cleared when none waits.
  bool refusalTold_ = false;
  // The user was told that a start waits for a thread; cleared when the
  // reading is done or the list emptied.
  bool limitTold_ = false;
};

} // namespace ombrix
