#pragma once
// Answers every message box without a person and remembers what it showed:
// the captions and texts of the notices and of the questions, in order, and
// the captions and choices of the input dialogs.
#include "base/OBLBasicTypes.h"
#include "controls/OBLDialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace testutil {

// A path or name as a message shows it: shown in line, between the marks that
// paint it in its own direction (first strong isolate ... pop isolate).
inline std::string InMessage(const std::string &shown) { return "\xE2\x81\xA8" + shown + "\xE2\x81\xA9"; }

class TRecordingDialogs : public ombrix::TDialogProvider {
public:
  struct TShown {
    std::string Caption, Text;
    std::string Buttons; // a question's "yes/no", a notice's OK caption
    bool Own;            // asked in the program's own question window, not the platform's
    int32_t Default = ombrix::mrYes; // what Return answers
  };
  std::vector<TShown> Messages, Questions;
  // What every question is answered with.
  int32_t Answer = ombrix::mrNo;
  std::vector<std::string> InputCaptions;
  std::vector<ombrix::TStrArray> InputItems;
  // What the input dialogs answer, in turn; kNotGiven once used up.
  std::deque<std::string> InputAnswers;

  void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &ok) override {
    Messages.push_back({caption, text, ok, false});
  }
  int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &yes,
                           const std::string &no, const std::string &, const std::string &, bool) override {
    Questions.push_back({caption, text, yes + "/" + no, true});
    return Answer;
  }
  int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &yes,
                            const std::string &no, const std::string &) override {
    Questions.push_back({caption, text, yes + "/" + no, false});
    return Answer;
  }
  int32_t SafeQuestionDialog(const std::string &caption, const std::string &text, const std::string &yes,
                             const std::string &no) override {
    Questions.push_back({caption, text, yes + "/" + no, false, ombrix::mrNo});
    return Answer;
  }
  std::string InputDialog(const std::string &caption, const std::string &, const std::string &,
                          const std::string &, const std::string &, const ombrix::TStrArray &items, int32_t, bool,
                          const ombrix::TStrArray &) override {
    InputCaptions.push_back(caption);
    InputItems.push_back(items);
    if (InputAnswers.empty()) return ombrix::kNotGiven;
    std::string answer = InputAnswers.front();
    InputAnswers.pop_front();
    return answer;
  }
  std::string LastText() const { return Messages.empty() ? std::string() : Messages.back().Text; }
};

} // namespace testutil
