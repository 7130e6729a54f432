#pragma once
// Fakes for the reader threads: a clock the readers advance, a queue of
// hand-overs the test drains on its own thread, and readers that wait at a
// gate until the test lets them read.
#include "filelist/core/FileListArray.h"
#include "filelist/core/FileListReaderThreads.h"
#include "filelist_test_util.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>

namespace testutil {

class FakeClock : public TFileListClock {
public:
  uint64_t TickCountMs() override { return now.load(); }
  std::atomic<uint64_t> now{1000};
};

// Hand-overs wait here until the test runs them.
class PostQueue : public TFileListPostTarget {
public:
  void Post(std::function<void()> call) override {
    std::lock_guard lock(m_);
    if (pass_ > 0) {
      --pass_;
    } else if (refuse_ > 0) {
      --refuse_;
      ++refused_;
      throw std::bad_alloc();
    }
    calls_.push_back(std::move(call));
    cv_.notify_all();
  }
  // After pass more posts, the next refuse posts find no memory.
  void RefuseAfter(int pass, int refuse) {
    std::lock_guard lock(m_);
    pass_ = pass;
    refuse_ = refuse;
  }
  int Refused() {
    std::lock_guard lock(m_);
    return refused_;
  }
  // Runs queued calls (and those they cause) until pred holds; false when
  // nothing arrived for a long while (a hung reader, reported by the test).
  bool RunUntil(const std::function<bool()> &pred) {
    while (!pred()) {
      std::function<void()> call;
      {
        std::unique_lock lock(m_);
        if (!cv_.wait_for(lock, std::chrono::seconds(20), [&] { return !calls_.empty(); })) return false;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
    return true;
  }
  // Runs what is queued now.
  void DrainQueued() {
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard lock(m_);
        if (calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
  }
  size_t Size() {
    std::lock_guard lock(m_);
    return calls_.size();
  }

private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> calls_;
  int pass_ = 0, refuse_ = 0, refused_ = 0;
};

// Lets a category's reader read a given number of files; each read moves the
// clock on by StepMs.
class Gate {
public:
  void Enter(const std::string &path, const std::atomic<bool> &stop) {
    std::unique_lock lock(m_);
    const int mine = started_++;
    paths_.push_back(path);
    cv_.notify_all();
    while (mine >= allowed_ && !stop.load()) cv_.wait_for(lock, std::chrono::milliseconds(2));
    if (clock) clock->now += StepMs;
    ++finished_;
    cv_.notify_all();
  }
  void Allow(int n) {
    std::lock_guard lock(m_);
    allowed_ = n;
    cv_.notify_all();
  }
  // Waits until n reads have begun (guarded against a hang).
  bool WaitStarted(int n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return started_ >= n; });
  }
  bool WaitFinished(int n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return finished_ >= n; });
  }
  std::vector<std::string> Paths() {
    std::lock_guard lock(m_);
    return paths_;
  }
  FakeClock *clock = nullptr;
  uint64_t StepMs = 0;
  // Called with the path after the gate, before the read; set it before the
  // reader starts. It may throw as a reader does.
  std::function<void(const std::string &)> Fault;

private:
  std::mutex m_;
  std::condition_variable cv_;
  int allowed_ = INT_MAX;
  int started_ = 0;
  int finished_ = 0;
  std::vector<std::string> paths_;
};

// Values that name the file read, so a test sees which result went where;
// a path containing "throw" makes the reader throw.
class FakeReader : public TFileListCategoryReader {
public:
  FakeReader(TFileListReaderCategory category, Gate &gate) : category_(category), gate_(gate) {}
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &stop) override {
    gate_.Enter(path, stop);
    if (gate_.Fault) gate_.Fault(path);
    if (path.find("throw") != std::string::npos) throw std::runtime_error("broken file");
    TFileListReadValue v = ClearedReadValue(category_);
    if (auto *a = std::get_if<TFileListViewAudioInfo>(&v)) {
      a->Title = path;
      a->SampleRate = 44100;
    } else if (auto *d = std::get_if<TFileListViewDocumentInfo>(&v)) {
      d->Title = path;
    } else if (auto *t = std::get_if<TFileListViewTextInfo>(&v)) {
      t->Lines = static_cast<int32_t>(path.size());
    } else if (auto *vol = std::get_if<TFileListVolumeValue>(&v)) {
      vol->VolumeName = path;
    } else if (auto *at = std::get_if<TFileListAttributeValue>(&v)) {
      at->Link = path;
    } else if (auto *img = std::get_if<TFileListViewImageInfo>(&v)) {
      img->Width = static_cast<int32_t>(path.size());
    } else if (auto *vid = std::get_if<TFileListViewVideoInfo>(&v)) {
      vid->Width = static_cast<int32_t>(path.size());
    }
    return v;
  }

private:
  TFileListReaderCategory category_;
  Gate &gate_;
};

// A core with real reader threads over fake readers, clock and queue.
struct ReaderHost {
  FakeNotifier notifier;
  FakeClock clock;
  PostQueue queue;
  Gate gates[kFileListReaderCategoryCount];
  std::unique_ptr<TFileListCore> core;
  TFileListReaderThreads *threads = nullptr;
  int doneCount = 0;
  std::vector<TFileListViewReadingOutStatusInfoArray> statuses;
  std::vector<std::pair<int32_t, int32_t>> statusSums;
  // Checksum calls: (path, ids).
  std::mutex checksumMutex;
  std::vector<std::pair<std::string, std::vector<int32_t>>> checksumCalls;
  std::function<std::vector<std::string>(const std::string &, const std::vector<int32_t> &)> checksumOverride;

  // more: changes the hooks before the readers get them.
  explicit ReaderHost(bool fakeReaders = true, bool fakeQueue = true, int32_t retryStartMs = 5000,
                      const std::function<void(TFileListReaderHooks &)> &more = {}) {
    TFileListServices services;
    services.Notifier = &notifier;
    services.Clock = &clock;
    core = std::make_unique<TFileListCore>(services);
    for (Gate &g : gates) g.clock = &clock;
    TFileListReaderHooks hooks;
    if (fakeReaders) {
      hooks.CreateReader = [this](TFileListReaderCategory c) -> std::unique_ptr<TFileListCategoryReader> {
        return std::make_unique<FakeReader>(c, gates[c]);
      };
      hooks.Checksums = [this](const std::string &path, const std::vector<int32_t> &ids,
                               const std::atomic<bool> &stop) {
        gates[flrcCheckSums].Enter(path, stop);
        if (gates[flrcCheckSums].Fault) gates[flrcCheckSums].Fault(path);
        {
          std::lock_guard lock(checksumMutex);
          checksumCalls.push_back({path, ids});
        }
        if (checksumOverride) return checksumOverride(path, ids);
        std::vector<std::string> out;
        for (int32_t id : ids) out.push_back(std::to_string(id) + ":" + path);
        return out;
      };
    }
    if (fakeQueue) hooks.Post = &queue;
    hooks.RetryStartMs = retryStartMs;
    if (more) more(hooks);
    threads = TFileListReaderThreads::Attach(*core, hooks);
    core->OnReadingOutDone = [this](TFileListCore &) { ++doneCount; };
    core->OnReadingOutStatus = [this](TFileListCore &, int32_t current, int32_t count,
                                      const TFileListViewReadingOutStatusInfoArray &status) {
      statuses.push_back(status);
      statusSums.push_back({current, count});
    };
  }
  // Runs hand-overs until no reader runs.
  bool RunToEnd() {
    return queue.RunUntil([this] { return core->IsReadingOutDone(); });
  }
  std::vector<int32_t> StatusPositions(const std::string &name) const {
    std::vector<int32_t> out;
    for (const auto &s : statuses)
      for (const auto &r : s)
        if (r.Name == name) out.push_back(r.FileCurrent);
    return out;
  }
};

// While Short holds, the room checks made off the test's thread (a reader
// thread looking for room to spare after a file found none) are refused
// beyond Free bytes: memory is short for everyone, not only for that file.
struct TNoRoomToSpare {
  static inline std::atomic<bool> Short{false};
  static inline std::atomic<size_t> Free{0};
  static inline std::thread::id Main;
  TNoRoomToSpare() {
    Short = true;
    Free = 0;
    Main = std::this_thread::get_id();
    ombrix::ArrayRoomCheck() = [](size_t bytes) {
      if (Short && bytes > Free && std::this_thread::get_id() != Main) throw std::bad_alloc();
    };
  }
  ~TNoRoomToSpare() {
    ombrix::ArrayRoomCheck() = nullptr;
    Short = false;
    Free = 0;
  }
  TNoRoomToSpare(const TNoRoomToSpare &) = delete;
  TNoRoomToSpare &operator=(const TNoRoomToSpare &) = delete;
};

} // namespace testutil
