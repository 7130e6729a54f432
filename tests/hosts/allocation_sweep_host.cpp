// The readers with their allocations failing one after the other, for the
// tests of memory that runs out inside zlib, libzip, ICU and the readers
// themselves (built without the sanitizers, whose allocator ends the program
// where an allocation fails: tests/CMakeLists.txt). malloc, calloc and
// realloc are this program's own: once armed, the k-th allocation from then
// on fails ("once": only that one; "from": that one and every later one). For
// each file and k = 1, 2, ... until a read meets no failure, the read ends as
//   memory  it says that memory ran out (std::bad_alloc, or the checksums' flag)
//   right   with the values of a read that met no failure
//   fault   with other values and no word about memory
// One line per file (the first 20 faults' k at its end):
//   <reader> <file> reads <k of the read without failure> memory <n> right <n> faults <n> [k=<k> ...]
// "room" fails nothing but reads each file once with 256 MiB of address
// space beyond what the program has (hostile files must read in bounded
// memory); one line per file, its values joined by "|":
//   <reader> <file> memory <0|1> values <values>
// Usage: allocation_sweep_host once|from|room <reader>:<file> ...
// (readers: checksums, audio, document, text, video)
#include "checksums/OBLChecksums.h"
#include "checksums/OBLMultiChecksum.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLDocumentInfo.h"
#include "readers/OBLTextInfo.h"
#include "readers/OBLVideoInfo.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> armed{false};
std::atomic<bool> failFrom{false};
std::atomic<long> counted{0};
std::atomic<long> failAt{0};
std::atomic<bool> failed{false};

// The reader threads' checksums run helper threads: the count is shared.
bool NextAllocationFails() {
  if (!armed.load(std::memory_order_relaxed)) return false;
  const long n = ++counted;
  const long at = failAt.load(std::memory_order_relaxed);
  if (n != at && !(failFrom.load(std::memory_order_relaxed) && n > at)) return false;
  failed = true;
  return true;
}

} // namespace

#include "refusing_allocator.h"

namespace {

using namespace ombrix;

enum class TEnd { Memory, Values };

struct TRead {
  TEnd End = TEnd::Values;
  std::string Values;
};

void Add(std::string &values, const std::string &value) { values += value + '\x1f'; }

TRead ReadChecksums(const std::string &file) {
  static const std::vector<int32_t> ids = {ChecksumAlgorithmId::MD5, ChecksumAlgorithmId::SHA1,
                                           ChecksumAlgorithmId::SHA2_256, ChecksumAlgorithmId::CRC32_PKZIP};
  bool memoryRanOut = false;
  std::vector<std::string> texts = GetFileChecksums(file, ids, 16, nullptr, &memoryRanOut);
  TRead read;
  if (memoryRanOut) read.End = TEnd::Memory;
  for (const std::string &text : texts) Add(read.Values, text);
  return read;
}

TRead ReadAudio(const std::string &file) {
  TAudioInfo info;
  TRead read;
  const bool ok = info.LoadFromFile(file);
  for (const std::string *s : {&info.FileName, &info.Artist, &info.Title, &info.Album, &info.Year, &info.Genre,
                               &info.Track, &info.DiscNumber, &info.Comment, &info.Codec})
    Add(read.Values, *s);
  for (double n : {double(ok), double(info.Format), double(info.Duration), info.DurationExact,
                   double(info.BitRate), double(info.Channels), double(info.SampleRate)})
    Add(read.Values, std::to_string(n));
  return read;
}

TRead ReadDocument(const std::string &file) {
  TDocumentInfo info;
  TRead read;
  const bool ok = info.LoadFromFile(file);
  for (const std::string &s :
       {info.FileName(), info.MetaApplication(), info.MetaAuthor(), info.MetaCreated(), info.MetaCreatedWith(),
        info.MetaKeywords(), info.MetaModified(), info.MetaPrinted(), info.MetaTitle(), info.MetaSubject(),
        info.MetaDescription(), info.Language(), info.PDFVersion()})
    Add(read.Values, s);
  for (int64_t n : {int64_t(ok), int64_t(info.Format()), int64_t(info.PageCount()), int64_t(info.ParagraphCount()),
                    int64_t(info.WordCount()), int64_t(info.CharCountWithSpaces()),
                    int64_t(info.CharCountWithoutSpaces()), int64_t(info.EditingTime()), int64_t(info.Revision())})
    Add(read.Values, std::to_string(n));
  return read;
}

TRead ReadText(const std::string &file) {
  TTextInfo info;
  TRead read;
  const bool ok = info.LoadFromFile(file);
  for (int64_t n : {int64_t(ok), int64_t(info.Encoding()), int64_t(info.LineBreak()), int64_t(info.Lines()),
                    int64_t(info.Chars()), int64_t(info.Words()), int64_t(info.BOM())})
    Add(read.Values, std::to_string(n));
  return read;
}

TRead ReadVideo(const std::string &file) {
  TVideoInfo info;
  TRead read;
  const bool ok = info.LoadFromFile(file);
  Add(read.Values, info.AspectRatioStr());
  for (double n : {double(ok), double(info.Format()), double(info.Width()), double(info.Height()),
                   info.DurationExact(), info.FramesPerSecond(), double(info.Bitrate())})
    Add(read.Values, std::to_string(n));
  return read;
}

// One read with the k-th allocation failing (0: none).
TRead ReadFailingAt(TRead (*reader)(const std::string &), const std::string &file, long k) {
  counted = 0;
  failAt = k;
  failed = false;
  armed = k > 0;
  TRead read;
  try {
    read = reader(file);
  } catch (const std::bad_alloc &) {
    read.End = TEnd::Memory;
  }
  armed = false;
  return read;
}

// The program's address space in bytes, as a limit counts it.
size_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return size_t(std::atoll(line.c_str() + 7)) << 10;
  return 0;
}

// One read with room bytes of address space beyond what the program has.
TRead ReadWithRoom(TRead (*reader)(const std::string &), const std::string &file, size_t room) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  const rlim_t was = limit.rlim_cur;
  limit.rlim_cur = AddressSpaceBytes() + room;
  TRead read;
  if (::setrlimit(RLIMIT_AS, &limit) != 0) {
    read.Values = "no limit";
    return read;
  }
  try {
    read = reader(file);
  } catch (const std::bad_alloc &) {
    read.End = TEnd::Memory;
  }
  limit.rlim_cur = was;
  ::setrlimit(RLIMIT_AS, &limit);
  return read;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  failFrom = std::strcmp(argv[1], "from") == 0;
  const bool room = std::strcmp(argv[1], "room") == 0;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    const size_t colon = arg.find(':');
    if (colon == std::string::npos) return 2;
    const std::string name = arg.substr(0, colon), file = arg.substr(colon + 1);
    TRead (*reader)(const std::string &) = name == "checksums" ? ReadChecksums
                                           : name == "audio"   ? ReadAudio
                                           : name == "document" ? ReadDocument
                                           : name == "text"     ? ReadText
                                           : name == "video"    ? ReadVideo
                                                                : nullptr;
    if (!reader) return 2;
    if (room) {
      TRead read = ReadWithRoom(reader, file, size_t{256} << 20);
      std::replace(read.Values.begin(), read.Values.end(), '\x1f', '|');
      std::printf("%s %s memory %d values %s\n", name.c_str(), file.c_str(), read.End == TEnd::Memory ? 1 : 0,
                  read.Values.c_str());
      std::fflush(stdout);
      continue;
    }
    // Also makes what the readers build on first use.
    const TRead whole = ReadFailingAt(reader, file, 0);
    long memory = 0, right = 0, faults = 0, k = 1;
    std::string faultsSeen;
    for (;; ++k) {
      const TRead read = ReadFailingAt(reader, file, k);
      const bool metFailure = failed;
      if (read.End == TEnd::Memory && metFailure)
        ++memory;
      else if (read.End == TEnd::Values && read.Values == whole.Values)
        ++right;
      else if (++faults <= 20)
        faultsSeen += " k=" + std::to_string(k);
      if (!metFailure || k >= 1000000) break;
    }
    std::printf("%s %s reads %ld memory %ld right %ld faults %ld%s\n", name.c_str(), file.c_str(), k, memory, right,
                faults, faultsSeen.c_str());
    std::fflush(stdout);
  }
  return 0;
}
