#pragma once
// Base of the tests that build the real main window: the program's English
// texts, the font list read once, and per test a settings folder of its own
// (ctest runs the tests of one program in parallel).
#include "base/OBLBasicTypes.h"
#include "base/OBLDateTime.h"
#include "platform/LocaleFormatSettings.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testutil {

class TMainWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ombrix::RegisterProgramTexts();
    ombrix::LoadLanguage(0);
    // Fontconfig reads its configuration once, under the real configuration
    // folder: parsed again under an empty one it leaks.
    (void)QFontDatabase::families();
  }
  void TearDown() override {
    ombrix::SetFormatSettings(ombrix::TFormatSettings());
    ombrix::LoadLanguage(0);
  }
  // Points XDG_CONFIG_HOME at a fresh folder "<prefix><test name>" and
  // returns it without the trailing "/".
  static std::string UseFreshConfigFolder(const std::string &prefix) {
    std::string folder = TestFolder(prefix);
    folder.pop_back();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
  }
  // count text files "<folder><stem><i>.txt", file i holding (i + 1) * unit bytes.
  static ombrix::TStrArray MakeTextFiles(const std::string &folder, const std::string &stem, int count, size_t unit) {
    ombrix::TStrArray paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back(folder + stem + std::to_string(i) + ".txt");
      WriteFile(paths.back(), std::string(size_t(i + 1) * unit, 'x'));
    }
    return paths;
  }
};

} // namespace testutil
