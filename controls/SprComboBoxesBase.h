#pragma once
// The common ground of the program's drop-down boxes: only the user's actions
// (picking an entry, typing) reach Change(); code that sets the selection
// never fires an event, and adding entries never selects one.
#include <QComboBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace ombrix {

// An event that reports only the control it came from.
using TComboNotifyEvent = std::function<void(QWidget *Sender)>;

class TComboBoxBase : public QComboBox {
public:
  explicit TComboBoxBase(QWidget *parent = nullptr);

  // Editable drop-down (True) or drop-down list (False); keeps the typing hook.
  void SetEditableStyle(bool editable);

  // The displayed text of an entry; empty outside the list.
  std::string GetDisplayedText(int32_t index) const;
  void SetDisplayedText(int32_t index, const std::string &text);
  // The control's text (the edit's text in an editable box, else the entry's).
  std::string GetText() const;

  // Appends an entry; an empty selection stays empty (Qt would select the
  // first entry of an empty list) and an editable box keeps its text.
  int32_t AppendEntry(const std::string &text);
  // Selects an entry (-1 for none) without any event; an editable box shows
  // the entry's text, or keeps its own text for -1.
  void SelectQuietly(int32_t index);

  // Fires after every change made by the user.
  TComboNotifyEvent OnChange;

protected:
  // The user picked an entry (mouse, keyboard or wheel).
  virtual void Change();
  // The user typed into the edit of an editable box. By default a text that
  // equals an entry exactly selects it and counts as a pick; any other text
  // fires nothing.
  virtual void TextEdited(const QString &text);
  void FireOnChange();

private:
  void HookEdit();
};

} // namespace ombrix
