#pragma once
// Inflating a whole zlib stream held in memory, for formats that keep parts
// of their metadata deflated (ID3v2 frames, PDF object streams).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// The stream of size bytes at data, inflated into out. False, with out
// empty, when the stream is damaged, its input ends before the stream does,
// or it inflates to more than cap bytes. inflated, where given, is set to
// the bytes inflated, also those of a stream given up (a caller's budget
// over many streams counts them). Memory that zlib cannot get throws
// std::bad_alloc, as memory that the output cannot get does.
bool InflateWhole(const void *data, size_t size, size_t cap, std::string &out, size_t *inflated = nullptr);
bool InflateWhole(const void *data, size_t size, size_t cap, std::vector<uint8_t> &out, size_t *inflated = nullptr);

} // namespace ombrix
