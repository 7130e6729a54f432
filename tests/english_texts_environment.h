#pragma once
// The program loads its texts before any window or output exists, and the
// reasons its writers give come from them. A test program of such a folder
// loads them once in English before its first test, with one source file
// holding ENGLISH_TEXTS_FOR_ALL_TESTS(); a test that loads another language
// goes back to English at its end.
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <gtest/gtest.h>

namespace testutil {

class TEnglishTexts : public ::testing::Environment {
public:
  void SetUp() override {
    ombrix::RegisterProgramTexts();
    ombrix::LoadLanguage(0);
  }
};

} // namespace testutil

#define ENGLISH_TEXTS_FOR_ALL_TESTS()                                                                          \
  [[maybe_unused]] static ::testing::Environment *const englishTextsForAllTests =                             \
      ::testing::AddGlobalTestEnvironment(new ::testutil::TEnglishTexts)
