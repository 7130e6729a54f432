#pragma once
// Small modal dialogs built in code: an OK message, a question (our own with
// optional glyphs, a third button and an "for all" check box, or the
// platform's message box) and an input dialog with one input control.
//
// Every dialog goes through the current TDialogProvider: the program uses
// the Qt dialogs; a test installs a provider of its own and answers without
// a person. The helpers below the provider only pick arguments and map
// results, so they behave the same with either.
//
// Main thread only; each call blocks until its dialog is closed and keeps
// nothing afterwards.
#include "base/OBLBasicTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

// Stands for "no value" where the empty text is a value: an input dialog
// that was not confirmed returns it; an optional caption equal to it is absent.
inline bool IsNotGiven(std::string_view text) { return text == kNotGiven; }

// Modal results.
constexpr int32_t mrNone = 0;
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrYes = 6;
constexpr int32_t mrNo = 7;
constexpr int32_t mrNoToAll = 9;
constexpr int32_t mrYesToAll = 10;

// Input controls of InputDialog.
enum TInputKind : int32_t {
  ikEdit = 1,         // one-line edit, the default value as its text
  ikDropDownList = 2, // fixed choice of the items, the first one selected
  ikComboBox = 3,     // editable choice of the items, the first one selected
  ikMemo = 4,         // multi-line edit; the result's lines joined by CR LF
  ikRadioButtons = 5, // one radio button per item, "heading||caption" groups
  ikDropDownListNoChoice = 6, // fixed choice of the items, none selected at first
};

class TDialogProvider {
public:
  virtual ~TDialogProvider() = default;
  virtual void ShowOKDialog(const std::string &caption, const std::string &text,
                            const std::string &okCaption) = 0;
  // 6 Yes, 7 No, 2 Cancel; 10 and 9 for Yes and No with the check box ticked.
  // A dialog closed by the window manager answers 2, with or without a Cancel
  // button and whatever the check box says.
  virtual int32_t QuestionDialogEx(const std::string &caption, const std::string &text,
                                   const std::string &yesCaption, const std::string &noCaption,
                                   const std::string &cancelCaption, const std::string &checkBoxCaption,
                                   bool showIcons) = 0;
  // 6 Yes, 7 No, 2 Cancel; every other way of closing gives 2 as well.
  virtual int32_t QuestionDialogStd(const std::string &caption, const std::string &text,
                                    const std::string &yesCaption, const std::string &noCaption,
                                    const std::string &cancelCaption) = 0;
  // A question that guards against harm (opening many entries at once): the
  // platform's box with No as its default button, so that Return answers No
  // as Escape does. 6 Yes, 7 No, 2 for every other close. A provider that
  // answers without a person may leave it to QuestionDialogStd.
  virtual int32_t SafeQuestionDialog(const std::string &caption, const std::string &text,
                                     const std::string &yesCaption, const std::string &noCaption) {
    return QuestionDialogStd(caption, text, yesCaption, noCaption, kNotGiven);
  }
  // The value entered or chosen, or kNotGiven.
  virtual std::string InputDialog(const std::string &caption, const std::string &text,
                                  const std::string &okCaption, const std::string &cancelCaption,
                                  const std::string &defaultValue, const TStrArray &items, int32_t kind,
                                  bool password, const TStrArray &descriptions) = 0;
};

// The Qt dialogs, laid out by fixed metrics (margin 14, spacing 8, buttons
// 27 pixels high), stay-on-top and without a close box.
class TQtDialogProvider final : public TDialogProvider {
public:
  void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &okCaption) override;
  int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &yesCaption,
                           const std::string &noCaption, const std::string &cancelCaption,
                           const std::string &checkBoxCaption, bool showIcons) override;
  int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &yesCaption,
                            const std::string &noCaption, const std::string &cancelCaption) override;
  int32_t SafeQuestionDialog(const std::string &caption, const std::string &text, const std::string &yesCaption,
                             const std::string &noCaption) override;
  std::string InputDialog(const std::string &caption, const std::string &text, const std::string &okCaption,
                          const std::string &cancelCaption, const std::string &defaultValue,
                          const TStrArray &items, int32_t kind, bool password,
                          const TStrArray &descriptions) override;
};

TDialogProvider &CurrentDialogProvider();
// Installs a provider (not owned) and returns the previous one; null puts
// the Qt dialogs back.
TDialogProvider *SetDialogProvider(TDialogProvider *provider);

// Installs a provider for the lifetime of the object.
class TScopedDialogProvider {
public:
  explicit TScopedDialogProvider(TDialogProvider &provider) : previous_(SetDialogProvider(&provider)) {}
  ~TScopedDialogProvider() { SetDialogProvider(previous_); }
  TScopedDialogProvider(const TScopedDialogProvider &) = delete;
  TScopedDialogProvider &operator=(const TScopedDialogProvider &) = delete;

private:
  TDialogProvider *previous_;
};

void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &okCaption);
// Texts shorter than the limit (in bytes) in an OK dialog, quoted; longer
// ones unquoted in a memo dialog with a caption-less OK button.
void ShowTextDialog(const std::string &caption, const std::string &text, int32_t limit);
// Developer notices: ShowTextDialog with the caption "String" and limit 400.
void ShowString(const std::string &text);

std::string InputDialog(const std::string &caption, const std::string &text, const std::string &okCaption,
                        const std::string &cancelCaption, const std::string &defaultValue, const TStrArray &items,
                        int32_t kind, bool password = false, const TStrArray &descriptions = {});
std::string InputDialogEdit(const std::string &caption, const std::string &text, const std::string &okCaption,
                            const std::string &cancelCaption, const std::string &defaultValue, bool password);
// The default value is not used: the first item starts selected.
std::string InputDialogComboBox(const std::string &caption, const std::string &text, const std::string &okCaption,
                                const std::string &cancelCaption, const std::string &defaultValue,
                                const TStrArray &items);
std::string InputDialogMemo(const std::string &caption, const std::string &text, const std::string &okCaption,
                            const std::string &cancelCaption, const std::string &defaultValue);

int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &yesCaption,
                         const std::string &noCaption, const std::string &cancelCaption,
                         const std::string &checkBoxCaption, bool showIcons);
int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &yesCaption,
                          const std::string &noCaption, const std::string &cancelCaption);
// True exactly when Yes was chosen.
bool AskYesNo(const std::string &caption, const std::string &text, const std::string &yesCaption,
              const std::string &noCaption, bool ownDialog);
// True exactly when Yes was chosen; No is the default (SafeQuestionDialog).
bool AskYesNoSafely(const std::string &caption, const std::string &text, const std::string &yesCaption,
                    const std::string &noCaption);
int32_t QuestionDialog(const std::string &caption, const std::string &text, const std::string &yesCaption,
                       const std::string &noCaption, const std::string &cancelCaption, bool ownDialog);

} // namespace ombrix
