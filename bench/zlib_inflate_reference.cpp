// The PDF reader's peer for timing its cross-reference streams: zlib alone
// inflating every stream of a file, each into one room of at most 64 MiB
// kept from stream to stream, as the reader inflates them; a stream with no
// zlib header is copied as it is. Prints the bytes it made.
// Usage: zlib_inflate_reference <file>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t cap = size_t{64} << 20;
  // Not cleared: a page is first touched when zlib writes it, as in the reader.
  std::unique_ptr<unsigned char[]> room(new unsigned char[cap]);
  size_t made = 0;
  for (size_t at = file.find("stream"); at != std::string::npos; at = file.find("stream", at + 6)) {
    if (at >= 3 && file.compare(at - 3, 3, "end") == 0) continue;
    size_t start = at + 6;
    start += file.compare(start, 2, "\r\n") == 0 ? 2 : 1;
    if (start + 2 > file.size()) break;
    const auto *data = reinterpret_cast<const unsigned char *>(file.data() + start);
    if ((data[0] & 0x0F) != 8 || (data[0] * 256 + data[1]) % 31 != 0) {
      const size_t end = file.find("endstream", start);
      const size_t n = std::min(cap, (end == std::string::npos ? file.size() : end) - start);
      std::memcpy(room.get(), data, n);
      made += n;
      continue;
    }
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = const_cast<unsigned char *>(data);
    zs.avail_in = static_cast<uInt>(file.size() - start);
    zs.next_out = room.get();
    zs.avail_out = static_cast<uInt>(cap);
    inflate(&zs, Z_FINISH);
    made += cap - zs.avail_out;
    inflateEnd(&zs);
  }
  std::printf("made %zu\n", made);
  return 0;
}
