#pragma once
// A reference tool that a test compares against: missing, the test skips
// with a message, except under CI, where the install script must have
// provided it and the test fails.
#include "test_util.h"

#define OMBRIX_REQUIRE_TOOL(tool, package)                                                                 \
  do {                                                                                                      \
    if (!testutil::HaveTool(tool))                                                                          \
      OMBRIX_ORACLE_MISSING(tool << " (Debian package " << package << ") not installed");                  \
  } while (0)
