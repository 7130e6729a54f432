// One PDF read as the document reader threads read it, in a program of its
// own so that what the read costs the process can be measured (built without
// the sanitizers, whose allocator would take glibc's place:
// tests/CMakeLists.txt). Lines:
//   pages <n>
//   title <text>
//   author <text>
//   producer <text>
//   inflated <bytes>
//   rss <KiB before the read> peak <KiB, the process's peak resident size after it>
//   faults <minor page faults during the read>
//   stopped <ms from the stop to the read's end>   (with a stop only)
// Usage: pdf_read_host <file> [ms after which a stop is raised]
#include "readers/OBLDocumentInfoPDF.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

using namespace ombrix;

namespace {

long StatusKiB(const char *key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = key;
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return -1;
}

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2 && argc != 3) return 2;
  const long rss = StatusKiB("VmRSS:");
  const long faults = MinorFaults();
  TDocumentInfoPDF pdf;
  std::atomic<bool> stop{false};
  if (argc == 3) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point raised;
    std::thread reader([&] { pdf.LoadFromFile(argv[1], &stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    raised = Clock::now();
    stop = true;
    reader.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - raised).count();
    std::printf("stopped %lld\n", static_cast<long long>(ms));
  } else {
    pdf.LoadFromFile(argv[1]);
  }
  const long readFaults = MinorFaults() - faults;
  std::printf("pages %d\ntitle %s\nauthor %s\nproducer %s\ninflated %zu\n", pdf.PageCount(), pdf.MetaTitle().c_str(),
              pdf.MetaAuthor().c_str(), pdf.MetaCreatedWith().c_str(), pdf.InflatedBytes());
  std::printf("rss %ld peak %ld\nfaults %ld\n", rss, StatusKiB("VmHWM:"), readFaults);
  return 0;
}
