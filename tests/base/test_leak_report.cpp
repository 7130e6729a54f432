// The leak checker still reports a leak in our own code with the repository's
// suppressions in force (they drop only leaks inside system libraries).
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define OMBRIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_ASAN 1
#endif
#endif

namespace {

// An odd size that nothing else allocates, to find in the report.
constexpr int kLostBytes = 4093;

char *volatile gLastBlock = nullptr;

[[gnu::noinline]] void LoseBlocksOnPurpose() {
  // Several blocks: a stale copy of one pointer in a register cannot hide all.
  for (int i = 0; i < 8; ++i) gLastBlock = new char[kLostBytes];
  gLastBlock = nullptr;
}

} // namespace

TEST(LeakReportChild, LosesBlocks) {
  if (std::getenv("OMBRIX_LEAK_CHILD") == nullptr) GTEST_SKIP() << "runs only as a child of OurOwnLeakIsReported";
  LoseBlocksOnPurpose();
}

TEST(LeakReport, OurOwnLeakIsReported) {
#ifndef OMBRIX_ASAN
  GTEST_SKIP() << "built without AddressSanitizer";
#else
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const std::string command =
      "env OMBRIX_LEAK_CHILD=1 ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=" +
      testutil::ShellQuote("suppressions='" + std::string(OMBRIX_LSAN_SUPPRESSIONS) + "':print_suppressions=1") +
      " " + testutil::ShellQuote(self) + " --gtest_filter=LeakReportChild.LosesBlocks 2>&1; echo \"exit $?\"";
  const std::string out = testutil::RunCommand(command);
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << out;
  // The blocks of one place come as one report: "Direct leak of N byte(s) in
  // K object(s)", then the stack of that place.
  const std::regex report(R"(Direct leak of (\d+) byte\(s\) in (\d+) object\(s\) allocated from:\n(.*\n){1,4}.*LoseBlocksOnPurpose)");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(out, found, report)) << out;
  EXPECT_EQ(std::stol(found[1]), std::stol(found[2]) * kLostBytes) << out;
  EXPECT_EQ(out.find("exit 0\n"), std::string::npos) << out;
#endif
}
