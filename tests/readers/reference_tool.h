#pragma once
// A reference tool that a test compares against: missing, the test skips
// with a message, except under CI, where the install script must have
// provided it and the test fails.
#include "test_util.h"

#include <cstdlib>
#include <cstring>

#define OMBRIX_REQUIRE_TOOL(tool, package)                                                                 \
  do {                                                                                                      \
    if (!testutil::HaveTool(tool)) {                                                                        \
      const char *ci = std::getenv("CI");                                                                   \
      if (ci && std::strcmp(ci, "true") == 0) FAIL() << tool << " (Debian package " << package << ") missing"; \
      GTEST_SKIP() << tool << " (Debian package " << package << ") not installed";                          \
    }                                                                                                       \
  } while (0)
