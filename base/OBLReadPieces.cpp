#include "base/OBLReadPieces.h"

namespace ombrix {

namespace {

struct TThreadPiece {
  std::unique_ptr<uint8_t[]> Data;
  size_t Size = 0;
  int Keepers = 0;
  bool InUse = false;
};

thread_local TThreadPiece threadPiece;

} // namespace

TKeptReadPieces::TKeptReadPieces() { ++threadPiece.Keepers; }

TKeptReadPieces::~TKeptReadPieces() {
  if (--threadPiece.Keepers > 0 || threadPiece.InUse) return;
  threadPiece.Data.reset();
  threadPiece.Size = 0;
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
    t.Data.reset();
    t.Size = 0;
    t.Data.reset(new uint8_t[bytes]);
    t.Size = bytes;
  }
  t.InUse = true;
  kept_ = true;
  data_ = t.Data.get();
}

TReadPiece::~TReadPiece() {
  if (!kept_) return;
  TThreadPiece &t = threadPiece;
  t.InUse = false;
  if (t.Keepers == 0) {
    t.Data.reset();
    t.Size = 0;
  }
}

} // namespace ombrix
