#pragma once
// A GUI application for the benchmarks that draw text or build widgets (they
// have no main of their own); offscreen unless a platform is set. One
// QApplication serves both, as only one application object may exist.
//
// Widgets that a benchmark keeps for the whole run are handed to
// KeepUntilExit; main frees them, and the application after them, before
// static destruction begins: by then Qt's own globals may be gone, and a
// widget freed with them crashes the run at its very end.
#include <QApplication>

#include <functional>
#include <utility>
#include <vector>

inline std::vector<std::function<void()>> &GuiObjectsToFree() {
  static std::vector<std::function<void()>> objects;
  return objects;
}

inline void KeepUntilExit(std::function<void()> free) { GuiObjectsToFree().push_back(std::move(free)); }

// Last kept, first freed.
inline void FreeGuiObjects() {
  std::vector<std::function<void()>> &objects = GuiObjectsToFree();
  while (!objects.empty()) {
    const std::function<void()> free = std::move(objects.back());
    objects.pop_back();
    free();
  }
}

inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "ombrix_bench";
  static char *argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto *app = new QApplication(argc, argv);
  KeepUntilExit([app] { delete app; });
}
