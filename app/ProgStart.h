#pragma once
// The program's start as main() runs it, and the room that start needs where
// the address space is limited (`ulimit -v`).
//
// Below that room Qt does not survive its own start: its platform plugin
// aborts, a widget's constructor throws out of the window's building, an
// image it cannot have is painted all the same, and a thread it cannot start
// leaves it waiting for ever (the painting's helpers, the buses'). So
// under a limit the start first makes sure of the room: once before the
// application object (for it, its platform and the fonts), once after it
// (for the window, its buffer on this screen and the painting's threads).
// Without the room the program says so on standard error, in a message box
// too where there is room for one, and ends with status 1; so does memory
// that runs out while the window is built all the same.
//
// Those threads are started before the window and kept, limit or not: a
// limit of the user's processes (`ulimit -u`), which the user's other
// programs may reach at any time, refuses them as surely as memory does. A
// start that cannot have them says so and ends with status 1 too.
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QThreadPool;

namespace ombrix {

// Starts threads of the pool's threads now, makes them its most and keeps
// them for good. Qt's painting hands parts of its work to its pool and waits
// for them: for a thread it could not start, for ever. So the painting's
// threads start while there is room for them, and none of them ends idle, to
// start again when a limit may refuse it. False when they did not all start.
bool KeepThreadsStarted(QThreadPool &pool, int threads);

// The room the start asks for beyond what the process takes, in bytes.
// Before the application object it checks for the room of that object only,
// but names the room of the whole start: that object's and the window's, on
// a screen as large as the largest one assumed (the screens are not known
// yet), so that the start succeeds under the limit it names.
size_t ApplicationRoomBytes();
size_t StartRoomBeforeApplicationBytes();
// What the window needs once the application object is there, on screens of
// these sizes in device pixels: its own room, its buffer and the painting's
// threads while they are not started.
size_t WindowRoomBytes(const std::vector<QSize> &screenPixels);

// What a start that could not have the threads its window waits for (the
// painting's, the buses') says, with the limit of the user's processes where
// one holds for the user (0: none).
std::string ThreadsRefusedMessage(uint64_t processLimit);

// For the tests only: AfterApplication runs once the application object is
// there, BeforeWindow after the start checks, as the window's building begins.
struct TProgramStartSeams {
  std::function<void()> AfterApplication;
  std::function<void()> BeforeWindow;
};

// main(): returns the program's exit status.
int RunProgram(int argc, char **argv, const TProgramStartSeams &seams = {});

} // namespace ombrix
