#pragma once
// A GUI application for the benchmarks that draw text or build widgets (they
// have no main of their own); offscreen unless a platform is set. One
// QApplication serves both, as only one application object may exist.
#include <QApplication>

inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "ombrix_bench";
  static char *argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
}
