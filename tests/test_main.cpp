// Test entry point of the folders without Qt.
#include "test_language.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testutil::UseTheTestsLanguage();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
