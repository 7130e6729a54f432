#pragma once
// The one place where tests refuse the room a command asks for, at any layer:
// the list's arrays, the room it holds back, the room checks of outputs, a
// copy's bytes for the clipboard and a drop's paths all ask it before they
// allocate.
#include <cstddef>

namespace ombrix {

// Tests put a failing allocation here: called with the size in bytes before
// the room is allocated; it throws std::bad_alloc to refuse.
using TArrayRoomCheck = void (*)(size_t bytes);
inline TArrayRoomCheck &ArrayRoomCheck() {
  static TArrayRoomCheck check = nullptr;
  return check;
}

// Asks the tests' check, when one is set, before bytes are allocated.
inline void CheckArrayRoom(size_t bytes) {
  if (TArrayRoomCheck check = ArrayRoomCheck()) check(bytes);
}

} // namespace ombrix
