// Test entry point of the Qt folders: one application object for all tests.
#include "test_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef OMBRIX_CORE_APPLICATION
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char **argv) {
  // Before the application object reads the locale.
  testutil::UseTheTestsLanguage();
  // Offscreen where no platform is named, as the tests run: ctest lists a
  // program's tests by running it, also without a display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
