#pragma once
// The two small windows of the options panel: a roomy editor for the text of
// a memo option, and the entry window of a list option's "Add" button.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPushButton;

namespace ombrix {

class TAdvancedMemo;
class TRawPanel;

using TSettingsContainerMemoDialogSprChange =
    std::function<void(QObject *Sender, int32_t AControlIndex, const std::string &AText)>;

class TSettingsContainerMemoDialogSpr : public QWidget {
  Q_OBJECT
public:
  // The window's layout; the caption is text 28 until Execute replaces it.
  explicit TSettingsContainerMemoDialogSpr(QWidget *parent = nullptr);

  // Makes a new window, shows it modeless and returns it at once. The window
  // frees itself when closed.
  static TSettingsContainerMemoDialogSpr *Execute(int32_t AControlIndex, const std::string &ACaption,
                                                  const std::string &AText, const std::string &AFontName,
                                                  int32_t AFontSize, TSettingsContainerMemoDialogSprChange AOnChange);

  TAdvancedMemo *Memo() const { return memo_; }
  QPushButton *ButtonOK() const { return ok_; }
  QPushButton *ButtonDiscard() const { return discard_; }
  int32_t ControlIndex() const { return controlIndex_; }
  const std::string &StartingText() const { return startingText_; }

  TSettingsContainerMemoDialogSprChange OnChange;

private:
  void Report(const std::string &text);

  TAdvancedMemo *memo_ = nullptr;
  QPushButton *ok_ = nullptr;
  QPushButton *discard_ = nullptr;
  int32_t controlIndex_ = -1;
  std::string startingText_;
};

struct TSettingsContainerVirtualListViewDialogControl {
  int32_t ControlType = 0; // 0 multi-line text, 1 one-line text, 2 check box
  std::string Caption;
  std::string Value;
};
using TSettingsContainerVirtualListViewDialogControls = std::vector<TSettingsContainerVirtualListViewDialogControl>;

// A plain object that builds its window once; the window belongs to the
// application and lives on when the object is freed.
class TSettingsContainerVirtualListViewDialog {
public:
  TSettingsContainerVirtualListViewDialog() = default;
  ~TSettingsContainerVirtualListViewDialog() { entries_.clear(); }

  int32_t AddControl(int32_t AControlType, const std::string &ACaption, const std::string &AValue);
  bool Execute();

  std::string StrCaption;
  std::string StrOk;
  std::string StrCancel;

  QWidget *Window() const { return window_; }
  const TSettingsContainerVirtualListViewDialogControls &Entries() const { return entries_; }

private:
  QPointer<QWidget> window_;
  TSettingsContainerVirtualListViewDialogControls entries_;
};

} // namespace ombrix
