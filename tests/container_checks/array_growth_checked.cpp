// The list's array growth built with libstdc++'s container checks
// (_GLIBCXX_SANITIZE_VECTOR under AddressSanitizer) and AddressSanitizer's
// own: records with heap text grow from the heap into reserved space, are
// reordered, shortened and emptied; a bad access ends the program, and a
// record's text reachable only from the reserved space must not be reported
// as leaked. A program of its own, without GoogleTest: every part of a
// program has to be built with the same checks. Exit code 0 when the records
// read back whole.
#include "filelist/core/FileListArray.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct TRecord {
  std::string Text;
  char Bytes[120];
};

// Never freed on purpose: the leak check at exit finds it holding records.
ombrix::TListArray<TRecord> &kept = *new ombrix::TListArray<TRecord>;

} // namespace

int main() {
  ombrix::TListArray<TRecord> array;
  constexpr size_t kCount = 300000; // 45 MB, most of it in reserved space
  for (size_t i = 0; i < kCount; ++i)
    array.push_back(TRecord{"a record long enough for the heap, number " + std::to_string(i), {}});
  size_t wrong = 0;
  for (size_t i = 0; i < array.size(); ++i)
    wrong += array[i].Text != "a record long enough for the heap, number " + std::to_string(i);
  std::reverse(array.begin(), array.end());
  wrong += array.front().Text != "a record long enough for the heap, number " + std::to_string(kCount - 1);
  const size_t count = array.size();
  array.resize(1000);
  wrong += array.back().Text != "a record long enough for the heap, number " + std::to_string(kCount - 1000);
  kept = std::move(array);
  for (size_t i = 0; i < 20000; ++i) kept.push_back(TRecord{"another record long enough for the heap " + std::to_string(i), {}});
  std::printf("%zu records, %zu wrong, %zu kept\n", count, wrong, kept.size());
  return count == kCount && wrong == 0 && kept.size() == 21000 ? 0 : 1;
}
