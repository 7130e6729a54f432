// The reader threads over a folder, as a list reads it out when its columns
// ask for text and document values (measured from the walk to the reading's
// end), or for SHA-256 checksums or text values alone (from their start
// after the walk to their end), or the walk alone; under an address-space
// limit set before the list is made, with the heap's bounds the list fixes
// there ("limited"), or set after it, with glibc's own bounds and the one
// heap the list would have set ("own"). Built without the sanitizers, whose
// allocator would take glibc's place (tests/CMakeLists.txt). One line:
//   read <entries> done <0|1> faults <minor page faults while measured> heaps <glibc's heaps at the end>
// Usage: reading_host <folder> limited|own [documents|checksums|text|walk]
#include "address_space.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListReaderThreads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace ombrix;

namespace {

// The readers' clock as a disk that reads some 3,000 small files a second
// shows it: a checksum run hands over every 4,500 files or so, as every
// 1.5 s, where this folder is read in well under that.
class TPacedClock : public TFileListClock {
public:
  uint64_t TickCountMs() override { return looks_.fetch_add(1) / 3; }

private:
  std::atomic<uint64_t> looks_{0};
};

// The heaps glibc made for this process's threads, from its own report.
int HeapCount() {
  char *text = nullptr;
  size_t size = 0;
  FILE *report = ::open_memstream(&text, &size);
  if (!report) return -1;
  ::malloc_info(0, report);
  std::fclose(report);
  int heaps = 0;
  for (const char *at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++heaps;
  std::free(text);
  return heaps;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) return 2;
  const std::string folder = argv[1], mode = argv[2], columns = argc == 4 ? argv[3] : "documents";
  if (columns != "documents" && columns != "checksums" && columns != "text" && columns != "walk") return 2;
  if (mode != "limited" && mode != "own") return 2;
  const size_t limit = AddressSpaceBytes() + (size_t{1} << 30);
  const rlimit as{limit, limit};
  if (mode == "limited" && ::setrlimit(RLIMIT_AS, &as) != 0) return 3;
  if (mode == "own") ::mallopt(M_ARENA_MAX, 1);
  QCoreApplication app(argc, argv);
  TPacedClock clock;
  TFileListServices services;
  if (columns == "checksums") services.Clock = &clock;
  TFileListCore core(services);
  // As the list's view attaches them.
  TFileListReaderThreads::Attach(core);
  if (mode == "own" && ::setrlimit(RLIMIT_AS, &as) != 0) return 3;
  core.ShowFileSearchProgressDialog = false;
  bool done = false;
  core.OnReadingOutDone = [&](TFileListCore &) { done = true; };
  rusage before{}, after{};
  if (columns == "checksums" || columns == "text") {
    // Switched on after the walk, as a user adds the column to a list: only
    // the reading is measured.
    const bool text = columns == "text";
    core.SetVisibleColumnTypes({flvColName, text ? flvColTextLineCount : flvColCheckSumSHA2_256});
    core.SearchFolder(folder, true, true);
    ::getrusage(RUSAGE_SELF, &before);
    if (text)
      core.SetReadOutTextInfo(true);
    else
      core.SetReadOutCheckSums(true);
  } else {
    ::getrusage(RUSAGE_SELF, &before);
    if (columns == "walk") {
      core.SetVisibleColumnTypes({flvColName});
      done = true;
    } else {
      core.SetVisibleColumnTypes({flvColName, flvColTextLineCount, flvColDocumentPageCount});
      core.SetReadOutTextInfo(true);
      core.SetReadOutDocumentInfo(true);
    }
    core.SearchFolder(folder, true, true);
  }
  QDeadlineTimer deadline(120000);
  while (!(done && core.IsReadingOutDone()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  ::getrusage(RUSAGE_SELF, &after);
  std::printf("read %d done %d faults %ld heaps %d\n", core.ItemCount(), done && core.IsReadingOutDone() ? 1 : 0,
              after.ru_minflt - before.ru_minflt, HeapCount());
  return 0;
}
