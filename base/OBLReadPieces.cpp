#include "base/OBLReadPieces.h"

#include <type_traits>

namespace ombrix {

namespace {

// Plain data, freed by hand: a thread_local with a destructor has the C
// library register that destructor on its thread's first use, and glibc
// ends the program when it finds no memory for that.
struct TThreadPiece {
  uint8_t *Data = nullptr;
  size_t Size = 0;
  int Keepers = 0;
  bool InUse = false;
};
static_assert(std::is_trivially_destructible_v<TThreadPiece>);

thread_local TThreadPiece threadPiece;

void FreePiece(TThreadPiece &t) {
  delete[] t.Data;
  t.Data = nullptr;
  t.Size = 0;
}

} // namespace

TKeptReadPieces::TKeptReadPieces() { ++threadPiece.Keepers; }

TKeptReadPieces::~TKeptReadPieces() {
  if (--threadPiece.Keepers > 0 || threadPiece.InUse) return;
  FreePiece(threadPiece);
}

TReadPiece::TReadPiece(size_t bytes) : size_(bytes) {
  TThreadPiece &t = threadPiece;
  if (t.Keepers == 0 || t.InUse) {
    own_.reset(new uint8_t[bytes]);
    data_ = own_.get();
    return;
  }
  if (t.Size < bytes) {
    // The smaller one goes first: both at once might not fit.
    FreePiece(t);
    t.Data = new uint8_t[bytes];
    t.Size = bytes;
  }
  t.InUse = true;
  kept_ = true;
  data_ = t.Data;
}

TReadPiece::~TReadPiece() {
  if (!kept_) return;
  TThreadPiece &t = threadPiece;
  t.InUse = false;
  if (t.Keepers == 0) FreePiece(t);
}

} // namespace ombrix
