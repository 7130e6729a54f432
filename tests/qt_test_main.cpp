// Test entry point of the Qt folders: one application object for all tests.
#include "test_language.h"

#include <gtest/gtest.h>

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
  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
