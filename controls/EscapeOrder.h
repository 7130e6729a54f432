#pragma once
// Escape goes first to what is open: an open popup (a drop-down list, a menu)
// closes on it, and a window's own command on the bare Escape (the main
// window's Exit, an editor's Close) runs only when nothing open takes the key.
//
// Qt alone does not keep that order under a window manager: the popup's
// window has the keyboard focus there, the open list closes itself while Qt
// asks whether the key overrides a shortcut, and Qt then matches the shortcut
// against the window below, active again, so Exit ran on the same key press.
//
// Main thread only.

namespace ombrix {

// While a popup is open no shortcut takes Escape; the key press then goes to
// the popup. Installs one application-wide filter; later calls do nothing.
void LetOpenPopupsTakeEscapeFirst();

} // namespace ombrix
