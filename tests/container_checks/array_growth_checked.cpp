// The list's array growth built with libstdc++'s container checks
// (_GLIBCXX_SANITIZE_VECTOR under AddressSanitizer): a write into a vector's
// spare capacity is reported as a container overflow and ends the program.
// A program of its own, without GoogleTest: every part of a program has to
// be built with the same checks. Exit code 0 when the records grew through
// several prepared moves and read back whole.
#include "filelist/core/FileListArrayGrowth.h"

#include <cstdio>
#include <string>

namespace {

struct TRecord {
  std::string Text;
  char Bytes[120];
};

} // namespace

int main() {
  std::vector<TRecord> array;
  ombrix::TRoomAhead<TRecord> room;
  constexpr size_t kCount = 300000; // 45 MB: the moves at 16 Ki to 128 Ki records are prepared
  for (size_t i = 0; i < kCount; ++i) {
    room.ReserveForOneMore(array);
    array.push_back(TRecord{"record " + std::to_string(i), {}});
  }
  size_t wrong = 0;
  for (size_t i = 0; i < array.size(); ++i) wrong += array[i].Text != "record " + std::to_string(i);
  std::printf("%zu records, %zu wrong\n", array.size(), wrong);
  return array.size() == kCount && wrong == 0 ? 0 : 1;
}
