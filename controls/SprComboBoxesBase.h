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

  // Index of the first item with the id; -1 when there is none.
  template <class TItems> static int32_t IndexOfIntIdIn(const TItems &items, int32_t intId) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].IntId == intId) return int32_t(i);
    return -1;
  }
  template <class TItems> static int32_t IndexOfStrIdIn(const TItems &items, const std::string &strId) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].StrId == strId) return int32_t(i);
    return -1;
  }

protected:
  // Selects the item at the index quietly and takes both of its ids; an index
  // of -1 (no such item) changes nothing.
  template <class TItems>
  void SelectItemQuietly(const TItems &items, int32_t index, int32_t &intId, std::string &strId) {
    if (index < 0) return;
    SelectQuietly(index);
    intId = items[size_t(index)].IntId;
    strId = items[size_t(index)].StrId;
  }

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
