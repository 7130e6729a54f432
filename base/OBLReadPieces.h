#pragma once
// A reading's large scratch piece (a megabyte and more), which a reader
// thread keeps from one file to the next. Where the address space is limited
// the program has glibc map every block from 1 MiB on by itself and give it
// back when freed: a piece taken and freed for every file would then be
// mapped, its pages faulted in and unmapped again every time, which costs far
// more than reading a small file. Safe on any thread; each keeps its own.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ombrix {

// While one lives on a thread, that thread keeps its piece between uses;
// the piece goes back when the last one on the thread ends. A thread that
// holds none takes a piece for each use and frees it after, as before.
class TKeptReadPieces {
public:
  TKeptReadPieces();
  ~TKeptReadPieces();
  TKeptReadPieces(const TKeptReadPieces &) = delete;
  TKeptReadPieces &operator=(const TKeptReadPieces &) = delete;
};

// At least bytes of scratch room, not initialised: the thread's kept piece
// where it is kept and not in use (one in use stays so: a second piece on the
// same thread gets room of its own). Throws std::bad_alloc.
class TReadPiece {
public:
  explicit TReadPiece(size_t bytes);
  ~TReadPiece();
  TReadPiece(const TReadPiece &) = delete;
  TReadPiece &operator=(const TReadPiece &) = delete;

  uint8_t *data() const { return data_; }
  char *chars() const { return reinterpret_cast<char *>(data_); }
  size_t size() const { return size_; }

private:
  std::unique_ptr<uint8_t[]> own_;
  uint8_t *data_ = nullptr;
  size_t size_ = 0;
  bool kept_ = false;
};

} // namespace ombrix
