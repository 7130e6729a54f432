#pragma once
// Memory that runs out at a chosen place: the list arrays, the room held
// back, the room checks of outputs, a copy's bytes for the clipboard and a
// drop's paths all ask ArrayRoomCheck first.
#include "base/OBLRoomCheck.h"

#include <new>

// Refuses the room asked for at the refuse-th check from now on (counted
// from 1; 0 refuses nothing), while it lives.
struct TRefuseRoom {
  static inline int asked = 0, refuse = 0;
  static inline bool refused = false;
  explicit TRefuseRoom(int k) {
    asked = 0;
    refuse = k;
    refused = false;
    ombrix::ArrayRoomCheck() = [](size_t) {
      if (++asked != refuse) return;
      refused = true;
      throw std::bad_alloc();
    };
  }
  ~TRefuseRoom() { ombrix::ArrayRoomCheck() = nullptr; }
  TRefuseRoom(const TRefuseRoom &) = delete;
  TRefuseRoom &operator=(const TRefuseRoom &) = delete;
};
