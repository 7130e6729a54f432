// The reader threads over a folder, as a list reads it out when its columns
// ask for text and document values, under an address-space limit with the
// heap's bounds the program fixes there ("limited") or with no limit and
// glibc's own bounds ("own"), from its walk to the reading's end; built without the sanitizers, whose allocator
// would take glibc's place (tests/CMakeLists.txt). One line:
//   read <entries> done <0|1> faults <minor page faults while reading>
// Usage: reading_host <folder> limited|own
#include "address_space.h"
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListReaderThreads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <string>

using namespace ombrix;

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  const std::string folder = argv[1], mode = argv[2];
  if (mode == "limited") {
    const size_t limit = AddressSpaceBytes() + (size_t{1} << 30);
    const rlimit as{limit, limit};
    if (::setrlimit(RLIMIT_AS, &as) != 0) return 3;
  } else if (mode != "own") {
    return 2;
  }
  QCoreApplication app(argc, argv);
  TFileListCore core;
  // As the list's view attaches them.
  TFileListReaderThreads::Attach(core);
  core.ShowFileSearchProgressDialog = false;
  bool done = false;
  core.OnReadingOutDone = [&](TFileListCore &) { done = true; };
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  core.SetVisibleColumnTypes({flvColName, flvColTextLineCount, flvColDocumentPageCount});
  core.SetReadOutTextInfo(true);
  core.SetReadOutDocumentInfo(true);
  core.SearchFolder(folder, true, true);
  QDeadlineTimer deadline(120000);
  while (!(done && core.IsReadingOutDone()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  ::getrusage(RUSAGE_SELF, &after);
  std::printf("read %d done %d faults %ld\n", core.ItemCount(), done && core.IsReadingOutDone() ? 1 : 0,
              after.ru_minflt - before.ru_minflt);
  return 0;
}
