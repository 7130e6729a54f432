#include "texts/SprLanguageChange.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"
#include "test_util.h"
#include "translation_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace ombrix;
using translationtest::Snapshot;

namespace {

std::vector<std::string> EnglishSnapshot() {
  RegisterProgramTexts();
  TextTable.Clear();
  LoadLanguage(0);
  return Snapshot();
}

} // namespace

TEST(TextTable, CheckedAccessor) {
  TextTable.Clear();
  EXPECT_EQ(TextTable.Length(), 0);
  EXPECT_TRUE(TextTable.IsEmpty());
  EXPECT_EQ(TextTable[0], ""); // before the first load every id reads empty
  EXPECT_EQ(TextTable[897], "");

  RegisterProgramTexts();
  LoadLanguage(0);
  struct Row {
    int32_t id;
    const char *text;
  };
  const Row rows[] = {
      {-1, ""}, {INT32_MIN, ""}, {0, ""}, {1, "Information"},
      {896, "Characters from <X> to <Y>"}, {897, "Save List"},
      {1115, ""}, {INT32_MAX, ""},
  };
  for (const Row &r : rows) EXPECT_EQ(TextTable[r.id], r.text) << r.id;
  EXPECT_FALSE(TextTable[1114].empty());
}

TEST(TextTable, WritersStayInsideTheTable) {
  TextTable.Clear();
  TextTable.SetLength(3);
  TextTable.Set(2, "two");
  TextTable.Set(3, "three"); // beyond the length: ignored, no growth
  TextTable.Set(-1, "minus");
  EXPECT_EQ(TextTable.Length(), 3);
  EXPECT_EQ(TextTable[2], "two");
  TextTable.SetLength(5); // keeps what is below the new length
  EXPECT_EQ(TextTable[2], "two");
  EXPECT_EQ(TextTable[4], "");
  TextTable.SetLength(-3);
  EXPECT_EQ(TextTable.Length(), 0);
}

TEST(LanguageLoading, EnglishHasEveryEntry) {
  const auto english = EnglishSnapshot();
  ASSERT_EQ(english.size(), 1115u);
  EXPECT_EQ(english[0], "");
  EXPECT_EQ(english[1], "Information");
  EXPECT_EQ(english[897], "Save List");
}

TEST(LanguageLoading, LanguagesWithoutOwnTextsGiveEnglish) {
  const auto english = EnglishSnapshot();
  // Serbian has no tables; the others are no language at all.
  for (int32_t id : {11, 14, -1, 99, INT32_MIN, INT32_MAX}) {
    LoadLanguage(id);
    EXPECT_EQ(Snapshot(), english) << "language " << id;
  }
}

TEST(LanguageLoading, EveryLanguageStandsOnEnglish) {
  // A language's table may only overlay English texts: every entry that
  // English fills stays filled, and the fixed texts never change.
  const auto english = EnglishSnapshot();
  for (int32_t id = 0; id < 14; ++id) {
    LoadLanguage(id);
    ASSERT_EQ(TextTable.Length(), 1115) << "language " << id;
    for (int32_t t = 0; t < 1115; ++t) {
      EXPECT_EQ(TextTable[t].empty(), english[size_t(t)].empty()) << "language " << id << " text " << t;
    }
    for (int32_t t : {0, 873, 874, 875, 876, 877, 878, 885, 886, 979, 983, 1043, 1054}) {
      EXPECT_EQ(TextTable[t], english[size_t(t)]) << "language " << id << " text " << t;
    }
  }
}

TEST(LanguageLoading, ReloadLeavesNothingOfThePreviousState) {
  const auto english = EnglishSnapshot();
  // Stand-ins for another language's texts, common and program, derived
  // included, and entries beyond the table's length.
  TextTable.SetLength(1200);
  TextTable.Set(13, "Sprachen");
  TextTable.Set(507, "Spalten konfigurieren...");
  TextTable.Set(911, "Nur Titelnummer");
  TextTable.Set(1190, "beyond");
  LoadLanguage(0);
  EXPECT_EQ(Snapshot(), english);
  LoadLanguage(0);
  EXPECT_EQ(Snapshot(), english); // loading twice: derived texts do not grow
}

TEST(LanguageLoading, WithoutTheHookOnlyCommonTexts) {
  EnglishSnapshot();
  const TLanguageLoadedProc saved = LanguageLoadedProc;
  LanguageLoadedProc = nullptr;
  LoadLanguage(0);
  EXPECT_EQ(TextTable.Length(), 897);
  EXPECT_EQ(TextTable[897], "");
  EXPECT_EQ(TextTable[881], "English");
  LanguageLoadedProc = saved;
}

TEST(LanguageLoading, HookGetsTheSameId) {
  static std::vector<int32_t> seen;
  seen.clear();
  const TLanguageLoadedProc saved = LanguageLoadedProc;
  LanguageLoadedProc = [](int32_t id) { seen.push_back(id); };
  for (int32_t id : {0, 11, -5, 13}) LoadLanguage(id);
  LanguageLoadedProc = saved;
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 11, -5, 13}));
}

TEST(LanguageChange, SwitchNotifiesAfterTheLoad) {
  const auto english = EnglishSnapshot();
  TLanguageChangeNotifier notifier;
  std::vector<std::string> log;
  notifier.Add([&](int32_t id) {
    log.push_back("a" + std::to_string(id) + ":" + TextTable[897] + ":" + std::to_string(TextTable.Length()));
  });
  const auto b = notifier.Add([&](int32_t id) { log.push_back("b" + std::to_string(id)); });
  EXPECT_EQ(notifier.Count(), 2u);
  TextTable.Clear();
  SwitchLanguage(1, notifier); // callbacks see the complete table
  SwitchLanguage(0, notifier);
  EXPECT_EQ(Snapshot(), english);
  notifier.Remove(b);
  notifier.Remove(b);    // twice: ignored
  notifier.Remove(4711); // unknown: ignored
  notifier.Notify(13);
  EXPECT_EQ(log, (std::vector<std::string>{"a1:Liste speichern:1115", "b1", "a0:Save List:1115", "b0", "a13:Save List:1115"}));
  EXPECT_EQ(notifier.Add(nullptr), 0);
}

TEST(LanguageChange, CallbacksMayChangeTheListWhileNotified) {
  TLanguageChangeNotifier notifier;
  std::vector<std::string> log;
  TLanguageChangeNotifier::THandle second = 0;
  notifier.Add([&](int32_t) {
    log.push_back("first");
    notifier.Remove(second); // not called in this round any more
    notifier.Add([&](int32_t) { log.push_back("added"); }); // first called next round
  });
  second = notifier.Add([&](int32_t) { log.push_back("second"); });
  TLanguageChangeNotifier::THandle self = 0;
  self = notifier.Add([&](int32_t) {
    log.push_back("self");
    notifier.Remove(self);
  });
  notifier.Notify(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
  EXPECT_EQ(notifier.Count(), 2u);
  log.clear();
  notifier.Notify(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

// The compiled-in tables are generated from texts/data; a stale generated
// source would ship texts that differ from the data files.
TEST(TextData, GeneratedSourcesMatchTheDataFiles) {
  if (!testutil::HaveTool(testutil::kPython)) {
    OMBRIX_ORACLE_MISSING("python3 is not installed");
  }
  std::string root = OMBRIX_FIXTURES_DIR;
  root.erase(root.rfind("/tests/fixtures"));
  const std::string command = testutil::kPython + " '" + root + "/tools/gen_texts.py' --check";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/gen_texts.py";
}

#ifndef NDEBUG
// Neither the table nor the callbacks have a lock: another thread that
// touches them stops a debug build at once instead of racing.
TEST(ThreadConfinementDeathTest, WorkerThreadsMayNotTouchTextsOrCallbacks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EnglishSnapshot();
  EXPECT_DEATH(std::thread([] { (void)TextTable[1].size(); }).join(), "");
  EXPECT_DEATH(std::thread([] { LoadLanguage(0); }).join(), "");
  TLanguageChangeNotifier notifier;
  EXPECT_DEATH(std::thread([&] { notifier.Notify(0); }).join(), "");
}
#endif
