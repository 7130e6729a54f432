#pragma once
// The program's start as main() runs it, and the room that start needs where
// the address space is limited (`ulimit -v`).
//
// Below that room Qt does not survive its own start: its platform plugin
// aborts, a widget's constructor throws out of the window's building, an
// image it cannot have is painted all the same, and a thread it cannot start
// leaves it waiting for ever (the painting's helpers, the session bus). So
// under a limit the start first makes sure of the room: once before the
// application object (for it, its platform and the fonts), once after it
// (for the window, its buffer on this screen and the painting's threads).
// Without the room the program says so on standard error, in a message box
// too where there is room for one, and ends with status 1; so does memory
// that runs out while the window is built all the same.
#include <functional>

class QThreadPool;

namespace ombrix {

// Starts threads of the pool's threads now, makes them its most and keeps
// them for good. Qt's painting hands parts of its work to its pool and waits
// for them: for a thread it could not start, for ever. So where the address
// space is limited the painting's threads start while the room is known to
// be there, and none of them ends idle, to start again when the room may be
// taken. False when they did not all start.
bool KeepThreadsStarted(QThreadPool &pool, int threads);

// For the tests only: BeforeWindow runs after the start checks, as the
// window's building begins.
struct TProgramStartSeams {
  std::function<void()> BeforeWindow;
};

// main(): returns the program's exit status.
int RunProgram(int argc, char **argv, const TProgramStartSeams &seams = {});

} // namespace ombrix
