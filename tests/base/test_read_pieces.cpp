// The reading's scratch pieces: kept by a thread while it reads, never
// shared by two uses at once, and gone when the thread stops keeping them.
#include "base/OBLReadPieces.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <thread>

using namespace ombrix;

TEST(ReadPieces, AKeepingThreadUsesOnePieceFromFileToFileAndANestedUseGetsItsOwn) {
  const TKeptReadPieces keep;
  uint8_t *first = nullptr;
  {
    const TReadPiece piece(1 << 20);
    first = piece.data();
    std::memset(piece.data(), 0xA5, piece.size());
    // A use inside another (one reader calling another) must not get the same room.
    const TReadPiece inner(1 << 20);
    EXPECT_NE(inner.data(), piece.data());
    std::memset(inner.data(), 0, inner.size());
    EXPECT_EQ(piece.data()[piece.size() - 1], 0xA5);
  }
  {
    const TReadPiece smaller(4096);
    EXPECT_EQ(smaller.data(), first) << "the kept piece was not used again";
    EXPECT_EQ(smaller.size(), 4096u);
  }
  {
    // A larger one takes the place of the kept one.
    const TReadPiece larger(size_t{3} << 20);
    std::memset(larger.data(), 1, larger.size());
    EXPECT_EQ(larger.size(), size_t{3} << 20);
  }
  // Another thread keeps its own.
  uint8_t *other = nullptr;
  std::thread([&] {
    const TKeptReadPieces keepThere;
    const TReadPiece piece(1 << 20);
    other = piece.data();
    std::memset(piece.data(), 2, piece.size());
  }).join();
  const TReadPiece again(1 << 20);
  EXPECT_NE(again.data(), other);
}

// A use larger than the kept piece, by a byte or by twice its size, gets room
// of its own size; the allocator says how much room a piece has.
TEST(ReadPieces, AUseLargerThanTheKeptPieceGetsRoomOfItsSize) {
  constexpr size_t kMiB = size_t{1} << 20;
  for (const size_t larger : {kMiB + 1, 2 * kMiB, 3 * kMiB}) {
    SCOPED_TRACE(larger);
    const TKeptReadPieces keep;
    { const TReadPiece kept(kMiB); }
    const TReadPiece piece(larger);
    EXPECT_EQ(piece.size(), larger);
    EXPECT_GE(malloc_usable_size(piece.data()), larger);
    std::memset(piece.data(), 4, piece.size());
  }
}

TEST(ReadPieces, WithoutAKeeperEachUseHasRoomOfItsOwnForItsTime) {
  for (int i = 0; i < 3; ++i) {
    const TReadPiece piece(1 << 20);
    std::memset(piece.data(), i, piece.size());
    EXPECT_EQ(piece.size(), size_t{1} << 20);
  }
  // A piece in use when its thread stops keeping it lives on until it ends.
  auto keep = std::make_unique<TKeptReadPieces>();
  const TReadPiece piece(1 << 20);
  keep.reset();
  std::memset(piece.data(), 3, piece.size());
}
