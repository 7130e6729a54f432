#pragma once
// Escape goes first to what is open or running: an open popup (a drop-down
// list, a menu) closes on it, work that shows a progress window is cancelled
// by it, and a window's own command on the bare Escape (the main window's
// Exit, an editor's Close) runs only when nothing open or running takes the
// key.
//
// Qt alone does not keep that order under a window manager: the popup's
// window has the keyboard focus there, the open list closes itself while Qt
// asks whether the key overrides a shortcut, and Qt then matches the shortcut
// against the window below, active again, so Exit ran on the same key press.
// And a progress window is no popup: its work lets events run, so a click
// into the main window and Escape ran Exit in the middle of the work.
//
// Main thread only.

namespace ombrix {

// While a popup is open no shortcut takes Escape, and while a progress
// window is shown (TRunningWork) no shortcut of the window whose work it is;
// the key press then goes where the focus is: to the popup, to the progress
// window (its Cancel), to a dialog (its Cancel), or to the main window, whose
// own key handling cancels the running work. Another window's Escape command
// (a non-modal editor's Close) runs as ever. Installs one application-wide
// filter; later calls do nothing.
void LetOpenPopupsTakeEscapeFirst();

} // namespace ombrix
