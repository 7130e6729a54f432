/*
 * QComboBox's activated signal and exact typed matches both lead to the virtual Change, which
 * fires OnChange. Every programmatic change is wrapped in a QSignalBlocker, so none of them emit
 * signals. AppendEntry undoes the first entry being selected automatically.
 */
#include "controls/SprComboBoxesBase.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace ombrix {

TComboBoxBase::TComboBoxBase(QWidget *parent) : QComboBox(parent) {
  // Typed text must never turn into a new entry: the entries have ids.
  setInsertPolicy(QComboBox::NoInsert);
  // activated is emitted for user interaction only, so selecting from code never reaches Change.
  connect(this, &QComboBox::activated, this, [this](int) { Change(); });
}

void TComboBoxBase::SetEditableStyle(bool editable) {
  if (editable == isEditable()) return;
  setEditable(editable);
  if (editable) HookEdit();
}

void TComboBoxBase::HookEdit() {
  // Without a completer, typed text is never completed to an entry, so only an exact match selects
  // one.
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { TextEdited(text); });
}

std::string TComboBoxBase::GetDisplayedText(int32_t index) const {
  if (index < 0 || index >= count()) return {};
  return itemText(index).toStdString();
}

void TComboBoxBase::SetDisplayedText(int32_t index, const std::string &text) {
  if (index < 0 || index >= count()) return;
  QSignalBlocker block(this);
  setItemText(index, QString::fromStdString(text));
}

std::string TComboBoxBase::GetText() const { return currentText().toStdString(); }

void TComboBoxBase::Change() { FireOnChange(); }

void TComboBoxBase::TextEdited(const QString &text) {
  // The match is exact and case sensitive, so typing "zip" does not select an entry "Zip".
  const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  SelectQuietly(index);
  Change();
}

void TComboBoxBase::FireOnChange() {
  if (OnChange) OnChange(this);
}

int32_t TComboBoxBase::AppendEntry(const std::string &text) {
  const bool noneSelected = currentIndex() < 0;
  const QString editText = isEditable() ? currentText() : QString();
  QSignalBlocker block(this);
  addItem(QString::fromStdString(text));
  // When an empty, unselected box gets its first entry, that entry becomes current; it is reset to
  // none and the typed text is restored.
  if (noneSelected && currentIndex() >= 0) {
    setCurrentIndex(-1);
    if (isEditable()) setEditText(editText);
  }
  return int32_t(count() - 1);
}

void TComboBoxBase::SelectQuietly(int32_t index) {
  if (index < -1 || index >= count()) return;
  QSignalBlocker block(this);
  // Clearing the index also clears the edit, so the typed text is saved and put back.
  if (index < 0 && isEditable()) {
    const QString editText = currentText();
    setCurrentIndex(-1);
    setEditText(editText);
    return;
  }
  setCurrentIndex(index);
}

} // namespace ombrix
