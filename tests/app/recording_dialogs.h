#pragma once
// Answers every message box without a person and remembers what it showed:
// the captions and texts of the notices and of the questions, in order.
#include "base/OBLBasicTypes.h"
#include "controls/OBLDialogs.h"

#include <string>
#include <vector>

namespace testutil {

class TRecordingDialogs : public ombrix::TDialogProvider {
public:
  struct TShown {
    std::string Caption, Text;
  };
  std::vector<TShown> Messages, Questions;
  // What every question is answered with.
  int32_t Answer = ombrix::mrNo;

  void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &) override {
    Messages.push_back({caption, text});
  }
  int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &,
                           const std::string &, const std::string &, const std::string &, bool) override {
    Questions.push_back({caption, text});
    return Answer;
  }
  int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &,
                            const std::string &, const std::string &) override {
    Questions.push_back({caption, text});
    return Answer;
  }
  std::string InputDialog(const std::string &, const std::string &, const std::string &, const std::string &,
                          const std::string &, const ombrix::TStrArray &, int32_t, bool,
                          const ombrix::TStrArray &) override {
    return ombrix::kNotGiven;
  }
};

} // namespace testutil
