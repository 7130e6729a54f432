#pragma once
// Real input for the tests that run under a window manager
// (run_under_window_manager.sh): key presses and clicks sent through the X
// server (XTEST), so that they take the way a user's do, through the
// server's focus and grabs and the window manager, which events a test sends
// to a widget skip.
#include <QPoint>

#include <string>
#include <vector>

namespace testutil {

// Empty when the test runs under the window manager with XTEST at hand; else
// why it cannot (the test skips then, or fails under CI when it should run).
std::string WindowManagerUnavailable();
// True once the window manager has announced itself on the root window.
bool WaitForWindowManager(int milliseconds);
// Escape pressed and released.
void PressEscape();
// Return pressed and released.
void PressReturn();
// A click of the left (1) or right (3) mouse button at a screen point.
void ClickAt(QPoint global, int button = 1);
// Asks the window manager to close a window (WId), as its close button
// does: it passes the request on to the window's program.
void CloseThroughWindowManager(unsigned long window);
// The windows the window manager manages, bottom to top, by their ids
// (WId); empty when it does not say.
std::vector<unsigned long> StackingOrder();
// The window the window manager has made active; 0 when none.
unsigned long ActiveWindow();
// Asks the owner of a selection ("PRIMARY", "CLIPBOARD") for the target
// MULTIPLE with a list of that many atoms (pairs of TARGETS and a property),
// as another program: "served", "refused" or "no answer" (none within 10 s).
std::string AskMultiple(const char *selection, int atoms);

} // namespace testutil

// Skips a test that needs the window manager when it is not at hand; under
// the window manager's run with CI=true that fails instead.
#define OMBRIX_REQUIRE_WINDOW_MANAGER()                                                                          \
  do {                                                                                                           \
    if (const std::string why_ = testutil::WindowManagerUnavailable(); !why_.empty()) {                         \
      if (!qEnvironmentVariableIsEmpty("OMBRIX_WINDOW_MANAGER") && qgetenv("CI") == "true") FAIL() << why_;     \
      GTEST_SKIP() << why_;                                                                                      \
    }                                                                                                            \
    if (!testutil::WaitForWindowManager(10000)) FAIL() << "the window manager did not start";                  \
  } while (false)
