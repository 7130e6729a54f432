// Reader threads: starts, thread bodies, hand-overs and the end of a run.
#include "filelist/core/FileListReaderThreads.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLReadPieces.h"
#include "base/OBLThreadLimit.h"
#include "checksums/OBLChecksums.h"
#include "checksums/OBLMultiChecksum.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListReserve.h"

#include <QMetaObject>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>

namespace ombrix {

namespace {

constexpr uint64_t kHandOverIntervalMs = 1500;
// A batch is handed over sooner once it holds this much: the room of a batch
// is then the same whatever the pace of the reading, and used again from one
// batch to the next (TRun::GiveBack).
constexpr size_t kHandOverBytes = size_t{4} << 20;
template <typename TResult> constexpr size_t kHandOverResults = kHandOverBytes / sizeof(TResult);
constexpr uint32_t kReaderStackBytes = 4u * 1024 * 1024;
// Runs that may find no room for one file while there is room to spare,
// before the file ends read and empty as one that cannot be read.
constexpr uint8_t kMemoryTries = 3;
constexpr size_t kRoomThatIsNotShort = size_t{64} << 20;

// Which entries a category considers and how its slot field reads.
struct TCategoryTraits {
  int32_t TFileListViewItem::*Field;
  int32_t Pending;
  // File categories considered; -1 in the first: every entry.
  int32_t Considered1, Considered2;
};

const TCategoryTraits &Traits(TFileListReaderCategory category) {
  static const TCategoryTraits kTraits[kFileListReaderCategoryCount] = {
      {&TFileListViewItem::AudioInfoIndex, kSlotPending, fcAudio, fcAudio},
      {&TFileListViewItem::VideoInfoIndex, kSlotPending, fcVideo, fcVideo},
      {&TFileListViewItem::ImageInfoIndex, kSlotPending, fcImage, fcImage},
      {&TFileListViewItem::TextInfoIndex, kSlotNone, -1, -1},
      {&TFileListViewItem::DocumentInfoIndex, kSlotPending, fcDocument, fcWebsite},
      {&TFileListViewItem::AttributeInfoIndex, kSlotNone, -1, -1},
      {&TFileListViewItem::VolumeInfoIndex, kSlotNone, -1, -1},
      {&TFileListViewItem::CheckSumInfoIndex, kSlotNone, -1, -1},
  };
  return kTraits[category];
}

bool Considers(const TCategoryTraits &t, const TFileListViewItem &e) {
  if (t.Considered1 < 0) return true;
  return !e.IsFolder && (e.FileCategory == t.Considered1 || e.FileCategory == t.Considered2);
}

uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

int32_t ToInt32(size_t n) {
  return n > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                       : static_cast<int32_t>(n);
}

} // namespace

const std::array<int32_t, kCheckSumSlotCount> kCheckSumAlgorithmOfSlot = {
    ChecksumAlgorithmId::MD5,      ChecksumAlgorithmId::CRC32_BZIP2_Reversed, ChecksumAlgorithmId::CRC32_PKZIP,
    ChecksumAlgorithmId::SHA1,     ChecksumAlgorithmId::SHA2_224,             ChecksumAlgorithmId::SHA2_256,
    ChecksumAlgorithmId::SHA2_384, ChecksumAlgorithmId::SHA2_512};

// --- Runs and their results --------------------------------------------------------

struct TFileListReaderThreads::TInfoResult {
  int32_t SlotIndex;
  TFileListReadValue Value;
};

struct TFileListReaderThreads::TCheckSumResult {
  int32_t SlotIndex;
  TFileListViewCheckSumInfo CheckSums;
};

struct TFileListReaderThreads::TRun {
  TFileListReaderCategory Category = flrcAudio;
  uint64_t Id = 0;
  uint64_t Generation = 0;
  std::atomic<bool> Stop{false};
  TFileListClock *Clock = nullptr;
  // The scheduler's life token, taken on the main thread.
  std::weak_ptr<int> Alive;
  // Fixed before the thread starts; the thread only reads them.
  std::vector<std::pair<std::string, int32_t>> Files;
  std::vector<TFileListCheckSumWorkItem> CheckSumItems;
  TFileListCheckSumAlgorithms Algorithms;
  int32_t WorkCount = 0;
  // Memory kept files of this run from being read or their results from
  // reaching the list (set on either thread): they wait for room.
  std::atomic<bool> ShortOfMemory{false};
  // Reader thread, read on the main thread after the join: the slots whose
  // file found no room while there was room for others, and the counted
  // slots whose file was read after all.
  std::vector<int32_t> MemoryFailed;
  std::vector<int32_t> ReadAfterAll;
  // Fixed before the thread starts: the slots with memory failures counted
  // against them, and those of them on their last try, whose file ends read
  // and empty when memory keeps it from being read once more.
  std::vector<int32_t> Counted;
  std::vector<int32_t> LastTry;
  bool IsLastTry(int32_t slot) const { return std::binary_search(LastTry.begin(), LastTry.end(), slot); }
  // Reader thread: memory kept the file of slot from being read; false when
  // that is its last try and it counts as a file that cannot be read.
  bool MemoryKept(int32_t slot) {
    try {
      // Room to spare right after: the file asked for more than there is.
      CheckFreeRoom(kRoomThatIsNotShort);
    } catch (const std::bad_alloc &) {
      // Memory is short for everyone: the file is not to blame.
      ShortOfMemory = true;
      return true;
    }
    if (IsLastTry(slot)) return false;
    ShortOfMemory = true;
    try {
      MemoryFailed.push_back(slot);
    } catch (const std::bad_alloc &) {
      // Not counted: the file gets one more try than otherwise.
    }
    return true;
  }
  // Reader thread: memory let the file of slot be read; what was counted
  // against it in other readings does not add up with later failures.
  void NoteRead(int32_t slot) {
    if (!std::binary_search(Counted.begin(), Counted.end(), slot)) return;
    try {
      ReadAfterAll.push_back(slot);
    } catch (const std::bad_alloc &) {
      // Still counted: the file gets fewer tries next time.
    }
  }
  // Main thread: the run's end came during a hold and waits for its end.
  bool EndHeld = false;

  // A batch of results that the main thread merged comes back here emptied,
  // with its room, for the thread's next batch. A batch grown anew from
  // nothing for every hand-over would be mapped and faulted in again at each
  // doubling from 1 MiB on where the address space is limited (every such
  // block is mapped on its own there), where glibc's own bounds reuse the
  // room freed in the heap.
  std::mutex SpareLock;
  std::vector<TInfoResult> SpareInfoResults;
  std::vector<TCheckSumResult> SpareCheckSumResults;
  template <typename TResult> std::vector<TResult> &Spare() {
    if constexpr (std::is_same_v<TResult, TInfoResult>)
      return SpareInfoResults;
    else
      return SpareCheckSumResults;
  }
  // Main thread: batch is merged; the larger room is kept.
  template <typename TResult> void GiveBack(std::vector<TResult> &batch) {
    batch.clear();
    const std::lock_guard lock(SpareLock);
    std::vector<TResult> &spare = Spare<TResult>();
    if (batch.capacity() > spare.capacity()) spare.swap(batch);
  }
  // Reader thread: room for the next count results in results, which is
  // empty: a merged batch's, or taken at once rather than step by step.
  // roomTaken hears of room taken anew.
  template <typename TResult>
  void TakeRoom(std::vector<TResult> &results, size_t count, const std::function<void(size_t)> &roomTaken) {
    {
      const std::lock_guard lock(SpareLock);
      std::vector<TResult> &spare = Spare<TResult>();
      if (spare.capacity() > results.capacity()) results.swap(spare);
    }
    if (results.capacity() >= count) return;
    try {
      results.reserve(count);
    } catch (const std::bad_alloc &) {
      // The batch grows as it fills, as far as there is room.
      return;
    }
    if (roomTaken) roomTaken(results.capacity() * sizeof(TResult));
  }

  uint64_t Tick() const { return Clock ? Clock->TickCountMs() : SteadyMs(); }
};

// A joinable thread with the stack size the readers get.
class TFileListReaderThreads::TThread {
public:
  explicit TThread(std::function<void()> body) : body_(std::move(body)) {}
  ~TThread() { Join(); }
  TThread(const TThread &) = delete;
  TThread &operator=(const TThread &) = delete;

  // 0, or the error that refused the thread (pthread_create's).
  int Start(size_t stackBytes) {
    if (TReaderThreadStartCheck check = ReaderThreadStartCheck())
      if (const int error = check(); error != 0) return error;
    pthread_attr_t attr;
    if (const int error = pthread_attr_init(&attr); error != 0) return error;
    pthread_attr_setstacksize(&attr, stackBytes);
    const int error = pthread_create(&id_, &attr, &TThread::Entry, this);
    started_ = error == 0;
    pthread_attr_destroy(&attr);
    return error;
  }
  void Join() {
    if (started_) pthread_join(id_, nullptr);
    started_ = false;
  }

private:
  static void *Entry(void *self) {
    try {
      static_cast<TThread *>(self)->body_();
    } catch (...) {
      // The bodies catch everything themselves; nothing may leave a thread.
    }
    return nullptr;
  }
  std::function<void()> body_;
  pthread_t id_{};
  bool started_ = false;
};

// --- Construction ----------------------------------------------------------------

TFileListReaderThreads::TFileListReaderThreads(TFileListCore &core, TFileListReaderHooks hooks)
    : core_(core), hooks_(std::move(hooks)) {
  if (!hooks_.CreateReader) hooks_.CreateReader = CreateCategoryReader;
  if (!hooks_.Checksums)
    hooks_.Checksums = [](const std::string &path, const std::vector<int32_t> &ids, const std::atomic<bool> &stop) {
      bool memoryRanOut = false;
      std::vector<std::string> texts = GetFileChecksums(path, ids, 16, &stop, &memoryRanOut);
      if (memoryRanOut) throw std::bad_alloc();
      return texts;
    };
  retryTimer_.setInterval(hooks_.RetryStartMs);
  connect(&retryTimer_, &QTimer::timeout, this, [this] { RetryWaitingStarts(); });
  // Started here, while there is room, and kept running: a timer started
  // only when memory refuses a start could not be had just then, and a
  // retry planned before would go with the failed restart.
  StartRetryTimer();
  PrepareReaderLibraries();
}

TFileListReaderThreads::~TFileListReaderThreads() {
  const bool coreGone = coreGone_;
  StopAndJoinAll();
  if (!coreGone && core_.Services().Readers == this) core_.SetReaderScheduler(nullptr);
}

TFileListReaderThreads *TFileListReaderThreads::Attach(TFileListCore &core, TFileListReaderHooks hooks) {
  auto *threads = new TFileListReaderThreads(core, std::move(hooks));
  threads->setParent(&core);
  core.SetReaderScheduler(threads);
  return threads;
}

void TFileListReaderThreads::StopAndJoinAll() {
  // Called by the core's destructor: from here on nothing touches the core.
  coreGone_ = true;
  retryTimer_.stop();
  alive_.reset();
  for (TState &s : state_)
    if (s.Run) s.Run->Stop = true;
  for (auto &[id, thread] : threads_) thread->Join();
  threads_.clear();
  for (TState &s : state_) s.Run.reset();
  held_.clear();
}

void TFileListReaderThreads::HoldHandOvers(bool hold) {
  holding_ = hold;
  // A hand-over may run the event loop, in which a new hold can begin.
  while (!holding_ && !held_.empty()) {
    std::function<void()> call = std::move(held_.front());
    held_.pop_front();
    HandOver(call);
  }
  EndHeldRuns();
}

size_t TFileListReaderThreads::HeldHandOvers() const {
  size_t ends = 0;
  for (const TState &s : state_)
    if (s.Run && s.Run->EndHeld) ++ends;
  return held_.size() + ends;
}

template <typename TResult>
void TFileListReaderThreads::DeliverResults(const std::shared_ptr<TRun> &run,
                                            const std::shared_ptr<std::vector<TResult>> &batch) {
  // Behind held ones, so that results keep their order.
  if (holding_ || !held_.empty()) {
    try {
      held_.push_back([this, run, batch] {
        Merge(run, *batch);
        run->GiveBack(*batch);
      });
    } catch (const std::bad_alloc &) {
      // Not kept: those entries are read again once there is room.
      run->ShortOfMemory = true;
    }
    return;
  }
  try {
    Merge(run, *batch);
  } catch (const std::bad_alloc &) {
    // After the merge (which marks what it could not take): only the status is lost.
  }
  run->GiveBack(*batch);
}

void TFileListReaderThreads::DeliverRunEnd(const std::shared_ptr<TRun> &run) {
  // After every result of the run: a held end waits for the hold's end. A
  // mark, not a queued call, so that no memory is needed for it.
  if (holding_ || !held_.empty()) {
    run->EndHeld = true;
    return;
  }
  try {
    RunEnded(run);
  } catch (const std::bad_alloc &) {
    // In the handlers it calls, after the run's state is settled.
  }
}

void TFileListReaderThreads::EndHeldRuns() {
  for (int32_t c = 0; c < kFileListReaderCategoryCount && !holding_ && held_.empty(); ++c) {
    const std::shared_ptr<TRun> run = state_[c].Run;
    if (!run || !run->EndHeld) continue;
    run->EndHeld = false;
    DeliverRunEnd(run);
  }
}

void TFileListReaderThreads::HandOver(const std::function<void()> &call) {
  try {
    call();
  } catch (const std::bad_alloc &) {
    // A hand-over runs from the event loop: memory that runs out in it ends
    // that hand-over, not the program (a merge marks what it could not take).
  }
}

void TFileListReaderThreads::JoinThread(uint64_t runId) {
  for (auto it = threads_.begin(); it != threads_.end(); ++it)
    if (it->first == runId) {
      it->second->Join();
      threads_.erase(it);
      return;
    }
}

std::string TFileListReaderThreads::StatusName(TFileListReaderCategory category) const {
  const TFileListViewStrRes &t = core_.Texts();
  switch (category) {
  case flrcAudio: return t.AudioFiles;
  case flrcVideo: return t.Videos;
  case flrcImage: return t.Images;
  case flrcText: return t.TextFiles;
  case flrcDocument: return t.Documents;
  case flrcAttributes: return t.Attributes;
  case flrcVolume: return "Data Medium";
  case flrcCheckSums: return t.CheckSums;
  }
  return {};
}

// --- Scheduler interface -----------------------------------------------------------

bool TFileListReaderThreads::IsReaderRunning(TFileListReaderCategory category) const {
  return state_[category].Running || state_[category].Waiting;
}

bool TFileListReaderThreads::IsReadingOutDone() const {
  for (const TState &s : state_)
    if (s.Running || s.Waiting) return false;
  return true;
}

void TFileListReaderThreads::EntriesRemoved() {
  // Slots stay valid (removal never shortens the arrays): a running reader
  // finishes its current file, hands over and starts again from the top.
  for (TState &s : state_)
    if (s.Running) {
      s.Restart = true;
      if (s.Run) s.Run->Stop = true;
    }
}

void TFileListReaderThreads::ListEmptied() {
  for (TState &s : state_) {
    ++s.Generation;
    s.Rerun = false;
    s.Restart = false;
    s.Waiting = false;
    s.WaitsForThread = false;
    s.ShortOfMemory = false;
    s.MemoryFailures.clear();
    if (s.Run) s.Run->Stop = true;
  }
  limitTold_ = false;
  NoneWaits();
}

void TFileListReaderThreads::StartReader(TFileListReaderCategory category, bool fromStart) {
  if (coreGone_ || category < 0 || category >= kFileListReaderCategoryCount) return;
  // A refused start may have made slots that a start after the last read
  // entry would not collect (checksums collect only entries without one).
  if (state_[category].Waiting) fromStart = true;
  try {
    if (category == flrcCheckSums)
      StartCheckSumReader(fromStart);
    else
      StartInfoReader(category, fromStart);
  } catch (const std::bad_alloc &) {
    // No room for the work list: as when no thread can be had (every slot
    // made is in its entry).
    StartRefused(category);
  }
}

void TFileListReaderThreads::NothingToRead(TFileListReaderCategory category) {
  state_[category].Rerun = false;
  state_[category].Waiting = false;
  state_[category].WaitsForThread = false;
  state_[category].ShortOfMemory = false;
  NoneWaits();
  CheckReadingOutDone();
}

void TFileListReaderThreads::StartRefused(TFileListReaderCategory category, bool forMemory) {
  // Not done: an output asks before it writes these values empty, and the
  // start is tried again when a run ends, at the next start and at the
  // retry timer's next look, which needs no memory now.
  TState &s = state_[category];
  s.Waiting = true;
  s.Rerun = false;
  if (!forMemory) return WaitsForAThread(category);
  if (refusalTold_) return;
  refusalTold_ = true;
  TellRefusal(ReadingOutCommand(category), true);
}

void TFileListReaderThreads::TellRefusal(const std::string &command, bool forMemory) {
  try {
    QMetaObject::invokeMethod(
        this, [this, command, forMemory] { TellRefusalNow(command, forMemory); }, Qt::QueuedConnection);
  } catch (const std::bad_alloc &) {
    // No room to post it: told now, though its box then holds up the retries.
    TellRefusalNow(command, forMemory);
  }
}

void TFileListReaderThreads::TellRefusalNow(const std::string &command, bool forMemory) {
  if (coreGone_) return;
  if (forMemory)
    core_.CommandMemoryRanOut(command);
  else
    core_.ThreadRefused(command, true);
}

std::string TFileListReaderThreads::ReadingOutCommand(TFileListReaderCategory category) const {
  try {
    return StrReplaceAll(core_.Texts().ReadingOut, "<X>", StatusName(category));
  } catch (const std::bad_alloc &) {
    return {};
  }
}

void TFileListReaderThreads::WaitsForAThread(TFileListReaderCategory category) {
  TState &s = state_[category];
  const uint64_t now = Tick();
  if (!s.WaitsForThread) {
    s.WaitsForThread = true;
    s.WaitsForThreadSince = now;
    return;
  }
  if (limitTold_ || now - s.WaitsForThreadSince < static_cast<uint64_t>(kProcessLimitPatience.count())) return;
  limitTold_ = true;
  TellRefusal(ReadingOutCommand(category), false);
}

uint64_t TFileListReaderThreads::Tick() const {
  TFileListClock *clock = core_.Services().Clock;
  return clock ? clock->TickCountMs() : SteadyMs();
}

void TFileListReaderThreads::StartRetryTimer() {
  if (TRetryTimerStartCheck check = RetryTimerStartCheck(); check && !check()) {
    // As QTimer::start, which stops the timer before it registers it anew.
    retryTimer_.stop();
    throw std::bad_alloc();
  }
  retryTimer_.start();
}

void TFileListReaderThreads::NoneWaits() {
  bool shortOfMemory = false;
  for (const TState &s : state_) {
    if (s.Waiting) return;
    shortOfMemory |= s.ShortOfMemory;
  }
  // The next refusal is told again once every run has had its room; a run
  // that retries what memory kept from being read has not yet.
  if (!shortOfMemory) refusalTold_ = false;
}

void TFileListReaderThreads::RetryWaitingStarts() {
  // An output reads the list: its slots are made after it, at a later look.
  if (holding_) return;
  for (int32_t c = 0; c < kFileListReaderCategoryCount && !coreGone_; ++c)
    if (state_[c].Waiting) StartReader(static_cast<TFileListReaderCategory>(c), true);
}

// --- Starts --------------------------------------------------------------------------

namespace {

bool SlotIsRead(TFileListCore &core, TFileListReaderCategory category, int32_t slot, bool &inRange) {
  auto look = [&](const auto &array) {
    inRange = slot >= 0 && static_cast<size_t>(slot) < array.size();
    return inRange && array[static_cast<size_t>(slot)].IsRead;
  };
  switch (category) {
  case flrcAudio: return look(core.AudioInfos());
  case flrcVideo: return look(core.VideoInfos());
  case flrcImage: return look(core.ImageInfos());
  case flrcText: return look(core.TextInfos());
  case flrcDocument: return look(core.DocumentInfos());
  case flrcAttributes: return look(core.AttributeInfos());
  case flrcVolume: return look(core.VolumeInfos());
  case flrcCheckSums: break;
  }
  inRange = false;
  return false;
}

int32_t CreateSlot(TFileListCore &core, TFileListReaderCategory category, const std::string &path) {
  switch (category) {
  case flrcAudio: return core.CreateAudioSlot(path);
  case flrcVideo: return core.CreateVideoSlot(path);
  case flrcImage: return core.CreateImageSlot(path);
  case flrcText: return core.CreateTextSlot(path);
  case flrcDocument: return core.CreateDocumentSlot(path);
  case flrcAttributes: return core.CreateAttributeSlot(path);
  case flrcVolume: return core.CreateVolumeSlot(path);
  case flrcCheckSums: return core.CreateCheckSumSlot();
  }
  return kSlotNone;
}

} // namespace

void TFileListReaderThreads::StartInfoReader(TFileListReaderCategory category, bool fromStart) {
  TState &s = state_[category];
  if (core_.ItemCount() == 0) return NothingToRead(category);
  if (s.Running) {
    s.Rerun = true;
    return;
  }
  const TCategoryTraits &t = Traits(category);
  const int32_t count = core_.ItemCount();
  int32_t first = -1;
  if (fromStart) {
    first = 0;
  } else {
    // The lowest pending entry after the last one already read.
    for (int32_t i = count - 1; i >= 0; --i) {
      const TFileListViewItem &e = core_.Item(i);
      if (!Considers(t, e)) continue;
      const int32_t v = e.*t.Field;
      if (v == t.Pending) {
        first = i;
        continue;
      }
      if (v < 0) continue;
      bool inRange = false;
      if (SlotIsRead(core_, category, v, inRange)) break;
      if (inRange) first = i;
    }
  }
  if (first < 0) return NothingToRead(category);

  auto run = std::make_shared<TRun>();
  run->Category = category;
  // The entries to read from first on: (entry, its slot or t.Pending).
  auto eachToRead = [&](auto &&take) {
    for (int32_t i = first; i < count; ++i) {
      const TFileListViewItem &e = core_.Item(i);
      if (!Considers(t, e)) continue;
      const int32_t v = e.*t.Field;
      bool inRange = false;
      if (v == t.Pending || (v >= 0 && !SlotIsRead(core_, category, v, inRange) && inRange)) take(i, v);
    }
  };
  // Counted first, so that the work list and the category's array take
  // their room at once: grown step by step, each step from 1 MiB on would be
  // mapped and faulted in anew where the address space is limited.
  size_t listed = 0, pending = 0;
  eachToRead([&](int32_t, int32_t v) {
    ++listed;
    pending += v == t.Pending ? 1 : 0;
  });
  core_.ReserveReaderSlots(category, pending);
  run->Files.reserve(listed);
  eachToRead([&](int32_t i, int32_t v) {
    if (v == t.Pending) {
      v = CreateSlot(core_, category, core_.Item(i).FullPath());
      core_.ItemRef(i).*t.Field = v;
    }
    run->Files.emplace_back(core_.Item(i).FullPath(), v);
  });
  if (run->Files.empty()) return NothingToRead(category);
  run->WorkCount = ToInt32(run->Files.size());
  Launch(run);
}

TFileListCheckSumAlgorithms WantedCheckSumAlgorithms(const TFileListCore &core) {
  TFileListCheckSumAlgorithms wanted;
  for (int32_t index : core.VisibleColumns()) {
    if (index < 0 || static_cast<size_t>(index) >= core.ColumnInfos().size()) continue;
    const int32_t slot = CheckSumSlotOfColumnType(core.ColumnInfos()[static_cast<size_t>(index)].ColumnType);
    if (slot >= 0) wanted.emplace_back(kCheckSumAlgorithmOfSlot[static_cast<size_t>(slot)], slot);
  }
  return wanted;
}

std::vector<TFileListCheckSumWorkItem>
TFileListReaderThreads::BuildCheckSumWorkList(bool fromStart, const TFileListCheckSumAlgorithms &wanted) {
  std::vector<TFileListCheckSumWorkItem> items;
  const int32_t count = core_.ItemCount();
  int32_t first = -1;
  if (fromStart) {
    first = count > 0 ? 0 : -1;
  } else {
    for (int32_t i = count - 1; i >= 0 && core_.Item(i).CheckSumInfoIndex == kSlotNone; --i) first = i;
  }
  if (first < 0 || wanted.empty()) return items;

  // Small files first: class after class, each in list order.
  static constexpr int64_t kUpper[] = {100'000, 1'000'000, 10'000'000, 100'000'000, 500'000'000,
                                       std::numeric_limits<int64_t>::max()};
  int64_t largest = -1;
  for (int32_t i = first; i < count; ++i) largest = std::max(largest, core_.Item(i).Size);
  // An entry without a slot, or whose record misses a wanted text.
  auto toRead = [&](const TFileListViewItem &e) {
    const int32_t slot = e.CheckSumInfoIndex;
    if (slot == kSlotNone) return true;
    if (slot < 0 || static_cast<size_t>(slot) >= core_.CheckSumInfos().size()) return false;
    const TFileListViewCheckSumInfo &known = core_.CheckSumInfos()[static_cast<size_t>(slot)];
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](const auto &w) { return known[static_cast<size_t>(w.second)].empty(); });
  };
  // Counted first, so that the work list and the slot array take their room
  // at once: grown step by step, each step from 1 MiB on would be mapped and
  // faulted in anew where the address space is limited.
  size_t listed = 0, newSlots = 0;
  for (int32_t i = first; i < count; ++i) {
    const TFileListViewItem &e = core_.Item(i);
    if (e.Size < 0 || !toRead(e)) continue;
    ++listed;
    newSlots += e.CheckSumInfoIndex == kSlotNone ? 1 : 0;
  }
  core_.ReserveReaderSlots(flrcCheckSums, newSlots);
  items.reserve(listed);
  int64_t lower = 0;
  for (int64_t upper : kUpper) {
    for (int32_t i = first; i < count; ++i) {
      const TFileListViewItem &e = core_.Item(i);
      if (e.Size < lower || e.Size >= upper || !toRead(e)) continue;
      if (e.CheckSumInfoIndex == kSlotNone) {
        const int32_t slot = core_.CreateCheckSumSlot();
        core_.ItemRef(i).CheckSumInfoIndex = slot;
        items.push_back({{}, core_.Item(i).FullPath(), slot});
        continue;
      }
      const int32_t slot = e.CheckSumInfoIndex;
      const TFileListViewCheckSumInfo &known = core_.CheckSumInfos()[static_cast<size_t>(slot)];
      TFileListCheckSumWorkItem item{{}, e.FullPath(), slot};
      for (const auto &[id, s] : wanted) item.CheckSums[static_cast<size_t>(s)] = known[static_cast<size_t>(s)];
      items.push_back(std::move(item));
    }
    if (largest < upper) break;
    lower = upper;
  }
  return items;
}

void TFileListReaderThreads::StartCheckSumReader(bool fromStart) {
  TState &s = state_[flrcCheckSums];
  if (core_.ItemCount() == 0) return NothingToRead(flrcCheckSums);
  if (s.Running) {
    s.Rerun = true;
    return;
  }
  auto run = std::make_shared<TRun>();
  run->Category = flrcCheckSums;
  run->Algorithms = WantedCheckSumAlgorithms(core_);
  run->CheckSumItems = BuildCheckSumWorkList(fromStart, run->Algorithms);
  if (run->CheckSumItems.empty()) return NothingToRead(flrcCheckSums);
  run->WorkCount = ToInt32(run->CheckSumItems.size());
  Launch(run);
}

void TFileListReaderThreads::Launch(const std::shared_ptr<TRun> &run) {
  TState &s = state_[run->Category];
  run->Id = nextRunId_++;
  run->Generation = s.Generation;
  run->Clock = core_.Services().Clock;
  run->Alive = alive_;
  for (const auto &[slot, count] : s.MemoryFailures) {
    run->Counted.push_back(slot);
    if (count >= kMemoryTries - 1) run->LastTry.push_back(slot);
  }
  std::sort(run->Counted.begin(), run->Counted.end());
  std::sort(run->LastTry.begin(), run->LastTry.end());
  auto thread = std::make_unique<TThread>([this, run] {
    // The readers' large pieces stay with the thread from file to file.
    const TKeptReadPieces keep;
    if (run->Category == flrcCheckSums)
      CheckSumBody(run);
    else
      InfoBody(run);
  });
  // Its place first: once the thread runs, nothing here may fail.
  threads_.reserve(threads_.size() + 1);
  s.Run = run;
  s.Running = true;
  ++s.Runs;
  // A new run has delivered nothing yet; the status says so at once rather
  // than showing the last run's numbers over entries still unread.
  s.Delivered = 0;
  s.WorkCount = run->WorkCount;
  if (const int error = thread->Start(kReaderStackBytes); error != 0) {
    // No room for the thread's stack, or no place under the process limit.
    s.Run.reset();
    s.Running = false;
    StartRefused(run->Category, ThreadRefusedForMemory(error, kReaderStackBytes));
    return;
  }
  threads_.emplace_back(run->Id, std::move(thread));
  s.Waiting = false;
  s.WaitsForThread = false;
  NoneWaits();
  try {
    DoReadingOutStatus();
  } catch (const std::bad_alloc &) {
    // Only the status is lost; the run goes on.
  }
}

// --- Thread bodies (reader threads) --------------------------------------------------

bool TFileListReaderThreads::Post(std::function<void()> call) {
  try {
    if (hooks_.Post)
      hooks_.Post->Post(std::move(call));
    else
      QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    return true;
  } catch (...) {
    // Nothing may leave the thread.
    return false;
  }
}

template <typename TResult>
void TFileListReaderThreads::PostResults(const std::shared_ptr<TRun> &run, std::vector<TResult> &results) {
  if (hooks_.BatchHandedOver) hooks_.BatchHandedOver(results.size(), results.capacity() * sizeof(TResult));
  bool posted = false;
  try {
    auto batch = std::make_shared<std::vector<TResult>>(std::move(results));
    const std::weak_ptr<int> alive = run->Alive;
    posted = Post([this, alive, run, batch] {
      if (alive.lock()) DeliverResults(run, batch);
    });
  } catch (const std::bad_alloc &) {
    posted = false;
  }
  results.clear();
  // Lost results: their entries are read again once there is room.
  if (!posted) run->ShortOfMemory = true;
}

void TFileListReaderThreads::PostRunEnd(const std::shared_ptr<TRun> &run) {
  // Without its end the category would count as running for good, so the
  // thread waits for room to post it; a scheduler that is gone (it stops and
  // joins its threads) needs no end.
  const std::weak_ptr<int> alive = run->Alive;
  for (;;) {
    try {
      if (Post([this, alive, run] {
            if (alive.lock()) DeliverRunEnd(run);
          }))
        return;
    } catch (const std::bad_alloc &) {
      // The call itself found no room.
    }
    if (alive.expired()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TFileListReaderThreads::InfoBody(const std::shared_ptr<TRun> &run) {
  std::vector<TInfoResult> results;
  try {
    std::unique_ptr<TFileListCategoryReader> reader;
    try {
      reader = hooks_.CreateReader(run->Category);
    } catch (const std::bad_alloc &) {
      throw;
    } catch (...) {
      reader.reset();
    }
    uint64_t t0 = run->Tick();
    const int32_t last = ToInt32(run->Files.size()) - 1;
    const size_t batchSize = kHandOverResults<TInfoResult>;
    run->TakeRoom(results, std::min(batchSize, run->Files.size()), hooks_.BatchRoomTaken);
    for (int32_t i = 0; i <= last; ++i) {
      if (run->Stop.load()) break;
      const auto &[path, slot] = run->Files[static_cast<size_t>(i)];
      TFileListReadValue value = ClearedReadValue(run->Category);
      try {
        if (reader) {
          value = reader->Read(path, run->Stop);
          run->NoteRead(slot);
        }
      } catch (const std::bad_alloc &) {
        // Memory, not the file, kept it from being read: no result, so the
        // slot stays unread and is read again once there is room.
        if (run->MemoryKept(slot)) continue;
        value = ClearedReadValue(run->Category);
      } catch (const TFileListReadStopped &) {
        // Cut short by the stop: no value, the next run reads the file.
        break;
      } catch (...) {
        // A failing reader leaves the file's values cleared; the slot still counts as read.
        value = ClearedReadValue(run->Category);
      }
      results.push_back({slot, std::move(value)});
      if ((i % 2 == 1 && run->Tick() - t0 > kHandOverIntervalMs) || results.size() >= batchSize) {
        PostResults(run, results);
        run->TakeRoom(results, std::min(batchSize, static_cast<size_t>(last - i)), hooks_.BatchRoomTaken);
        t0 = run->Tick();
      }
    }
    reader.reset();
    if (!results.empty()) PostResults(run, results);
  } catch (...) {
    // Only memory ends the loop early (a reader's own failures stay with its
    // file): the entries left unread wait for room.
    run->ShortOfMemory = true;
  }
  PostRunEnd(run);
}

void TFileListReaderThreads::CheckSumBody(const std::shared_ptr<TRun> &run) {
  std::vector<TCheckSumResult> finished;
  try {
    uint64_t t0 = run->Tick();
    const int32_t last = ToInt32(run->CheckSumItems.size()) - 1;
    const size_t batchSize = kHandOverResults<TCheckSumResult>;
    run->TakeRoom(finished, std::min(batchSize, run->CheckSumItems.size()), hooks_.BatchRoomTaken);
    for (int32_t i = 0; i <= last; ++i) {
      if (run->Stop.load()) break;
      const TFileListCheckSumWorkItem &item = run->CheckSumItems[static_cast<size_t>(i)];
      TCheckSumResult result{item.SlotIndex, item.CheckSums};
      std::vector<int32_t> ids, wantedSlots;
      for (const auto &[id, slot] : run->Algorithms)
        if (result.CheckSums[static_cast<size_t>(slot)].empty()) {
          ids.push_back(id);
          wantedSlots.push_back(slot);
        }
      if (!ids.empty()) {
        std::vector<std::string> texts;
        try {
          texts = hooks_.Checksums(item.FileName, ids, run->Stop);
          run->NoteRead(item.SlotIndex);
        } catch (const std::bad_alloc &) {
          // Memory, not the file: its checksums stay missing and are
          // computed again once there is room.
          if (run->MemoryKept(item.SlotIndex)) continue;
          texts.clear();
        } catch (...) {
          texts.clear();
        }
        bool any = false;
        for (size_t k = 0; k < wantedSlots.size() && k < texts.size(); ++k) {
          result.CheckSums[static_cast<size_t>(wantedSlots[k])] = texts[k];
          any |= !texts[k].empty();
        }
        // Cut off by a stop: the file is not finished.
        if (!any && run->Stop.load()) break;
      }
      finished.push_back(std::move(result));
      if (run->Tick() - t0 > kHandOverIntervalMs || finished.size() >= batchSize) {
        PostResults(run, finished);
        run->TakeRoom(finished, std::min(batchSize, static_cast<size_t>(last - i)), hooks_.BatchRoomTaken);
        t0 = run->Tick();
      }
    }
    if (last >= 0) PostResults(run, finished);
  } catch (...) {
    // Only memory ends the loop early: the checksums left missing wait for room.
    run->ShortOfMemory = true;
  }
  PostRunEnd(run);
}

// --- Hand-overs (main thread) ----------------------------------------------------------

bool TFileListReaderThreads::AcceptHandOver(const std::shared_ptr<TRun> &run) {
  if (coreGone_) return false;
  TState &s = state_[run->Category];
  if (s.Run != run) return false;
  if (core_.ItemCount() == 0) {
    // Emptied while the reader ran: its results have no wantedSlots any more.
    s.Rerun = false;
    s.Restart = false;
    run->Stop = true;
    return false;
  }
  if (run->Generation != s.Generation) {
    run->Stop = true;
    return false;
  }
  return true;
}

void TFileListReaderThreads::FinishHandOver(const std::shared_ptr<TRun> &run, size_t delivered) {
  TState &s = state_[run->Category];
  if (s.Restart) run->Stop = true;
  // What reached the list, not what the thread has read: results held by an
  // output are not counted before they are in.
  s.Delivered = ToInt32(static_cast<size_t>(s.Delivered) + delivered);
  core_.NoteChange();
  // The merge is complete before the handler runs: it may run the event loop.
  Invalidate();
  DoReadingOutStatus();
}

void TFileListReaderThreads::Merge(const std::shared_ptr<TRun> &run, const std::vector<TInfoResult> &batch) {
  if (!AcceptHandOver(run)) return;
  try {
    MergeInto(run, batch);
  } catch (const std::bad_alloc &) {
    // The rest of the batch stays unread and waits for room.
    run->ShortOfMemory = true;
  }
  FinishHandOver(run, batch.size());
}

void TFileListReaderThreads::MergeInto(const std::shared_ptr<TRun> &run, const std::vector<TInfoResult> &batch) {
  for (const TInfoResult &r : batch) {
    if (r.SlotIndex < 0) continue;
    const size_t slot = static_cast<size_t>(r.SlotIndex);
    auto put = [&](auto &array, auto record) {
      if (slot >= array.size()) return;
      record.IsRead = true;
      array[slot] = std::move(record);
    };
    switch (run->Category) {
    case flrcAudio: put(core_.AudioInfos(), std::get<TFileListViewAudioInfo>(r.Value)); break;
    case flrcVideo: put(core_.VideoInfos(), std::get<TFileListViewVideoInfo>(r.Value)); break;
    case flrcImage: put(core_.ImageInfos(), std::get<TFileListViewImageInfo>(r.Value)); break;
    case flrcText: put(core_.TextInfos(), std::get<TFileListViewTextInfo>(r.Value)); break;
    case flrcDocument: put(core_.DocumentInfos(), std::get<TFileListViewDocumentInfo>(r.Value)); break;
    case flrcAttributes: {
      const auto &v = std::get<TFileListAttributeValue>(r.Value);
      TFileListViewAttributeInfo record;
      record.Link = core_.StringPool().Intern(v.Link);
      record.Rating = v.Rating;
      put(core_.AttributeInfos(), record);
      break;
    }
    case flrcVolume: {
      TFileListViewVolumeInfo record;
      record.VolumeName = core_.StringPool().Intern(std::get<TFileListVolumeValue>(r.Value).VolumeName);
      put(core_.VolumeInfos(), record);
      break;
    }
    case flrcCheckSums: break;
    }
  }
}

void TFileListReaderThreads::Merge(const std::shared_ptr<TRun> &run, const std::vector<TCheckSumResult> &batch) {
  if (!AcceptHandOver(run)) return;
  auto &array = core_.CheckSumInfos();
  try {
    for (const TCheckSumResult &r : batch) {
      if (r.SlotIndex < 0 || static_cast<size_t>(r.SlotIndex) >= array.size()) continue;
      TFileListViewCheckSumInfo &record = array[static_cast<size_t>(r.SlotIndex)];
      for (const auto &[id, slot] : run->Algorithms)
        record[static_cast<size_t>(slot)] = r.CheckSums[static_cast<size_t>(slot)];
    }
  } catch (const std::bad_alloc &) {
    // A text that could not be copied: it stays missing and waits for room
    // (the record keeps whole texts, old or new).
    run->ShortOfMemory = true;
  }
  FinishHandOver(run, batch.size());
}

void TFileListReaderThreads::RunEnded(const std::shared_ptr<TRun> &run) {
  if (coreGone_) return;
  JoinThread(run->Id);
  TState &s = state_[run->Category];
  // An old run's end never touches a newer run's flags.
  if (s.Run != run) return;
  s.Run.reset();
  s.Running = false;
  if (run->Generation == s.Generation) CountMemoryFailures(s, *run);
  if (run->ShortOfMemory && run->Generation == s.Generation && core_.ItemCount() > 0) {
    // What memory kept from being read is no value: those entries stay
    // unread and the reading waits for room as a refused start does (a new
    // start, from the first entry, also takes what a rerun would). No other
    // waiting start is tried now, since none of this run's room came back.
    s.Restart = false;
    s.ShortOfMemory = true;
    StartRefused(run->Category);
    return;
  }
  s.ShortOfMemory = false;
  NoneWaits();
  if (s.Rerun || s.Restart) {
    // Cleared here, so entries that stay unread (a vanished file's checksum)
    // are read once more and then wait for the next start.
    s.Rerun = false;
    s.Restart = false;
    StartReader(run->Category, true);
  } else {
    CheckReadingOutDone();
  }
  // The ended thread's stack is free again.
  RetryWaitingStarts();
}

void TFileListReaderThreads::CountMemoryFailures(TState &s, const TRun &run) {
  for (int32_t slot : run.ReadAfterAll) s.MemoryFailures.erase(slot);
  try {
    for (int32_t slot : run.MemoryFailed) {
      uint8_t &count = s.MemoryFailures[slot];
      if (count < kMemoryTries) ++count;
    }
  } catch (const std::bad_alloc &) {
    // Not counted: those files get one more try than otherwise.
  }
}

void TFileListReaderThreads::Invalidate() {
  TFileListModelNotifier *notifier = core_.Services().Notifier;
  if (notifier && core_.ItemCount() > 0) notifier->RowsChanged(0, core_.ItemCount() - 1);
}

void TFileListReaderThreads::CheckReadingOutDone() {
  if (coreGone_ || !IsReadingOutDone()) return;
  // The next reading may be told again.
  limitTold_ = false;
  Invalidate();
  if (TNotifyEvent handler = core_.OnReadingOutDone) handler(core_);
}

void TFileListReaderThreads::DoReadingOutStatus() {
  if (coreGone_ || !core_.OnReadingOutStatus) return;
  TFileListViewReadingOutStatusInfoArray status;
  int64_t current = 0, count = 0;
  for (int32_t c = 0; c < kFileListReaderCategoryCount; ++c) {
    const TState &s = state_[c];
    if (!s.Running) continue;
    status.push_back({StatusName(static_cast<TFileListReaderCategory>(c)), s.Delivered, s.WorkCount});
    current += s.Delivered;
    count += s.WorkCount;
  }
  if (status.empty() || count <= 0) return;
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max())); };
  TFileListViewReadingOutStatusProc handler = core_.OnReadingOutStatus;
  handler(core_, clamp(current), clamp(count), status);
}

} // namespace ombrix
