#pragma once
// A GUI application for the benchmarks that draw text (they have no main of
// their own); offscreen unless a platform is set.
#include <QGuiApplication>

inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "ombrix_bench";
  static char *argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}
