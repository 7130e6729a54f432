/*
 * Implements two combo boxes whose entries carry a string id and an integer id. TIDComboBox is
 * itself the list and keeps items_ in step with its displayed entries; TIDComboBoxWithEdit is a
 * widget that stacks an inner list above a hidden line edit. Each box keeps the selected ids in
 * selectedIntId_ and selectedStrId_: setters change them and the shown entry without events, while
 * a user's pick goes through Change or ControlChange, which store them and then notify. Sorting is
 * shared: it reorders the items and writes the captions back, so entry i keeps showing item i.
 * BeginUpdate and EndUpdate nest through a counter.
 */
#include "controls/SprComboBoxesID.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLCharSets.h"
#include "base/OBLUnicode.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace ombrix {

// Upper case first, then diacritics removed; keys compare with std::string's bytewise operators.
std::string IDComboBoxSortKey(const std::string &caption) { return RemoveDiacritics(UTF8UpperCase(caption)); }

namespace {

// Row count that both constructors give the drop-down.
constexpr int kDropDownRows = 16;

// Partition sort with the middle key as pivot. Its order of equal keys is
// what users see, so it must stay this exact algorithm (no std::sort). The
// key is made anew at each comparison, as the items move.
template <typename TItems> void QuickSortItems(TItems &items, int lo, int hi) {
  // Declared outside the loop because the outer while condition reads it. Recursion covers the
  // left part and the loop covers the right part. Example: keys B,A,C take pivot A; one swap gives
  // A,B,C, then the pass over [1,2] swaps B with itself and stops.
  int i = lo;
  do {
    i = lo;
    int j = hi;
    // A copy of the middle item's key, so swaps that move that item leave the pivot unchanged for
    // this pass.
    const std::string pivot = IDComboBoxSortKey(items[size_t(lo + (hi - lo) / 2)].SortKey);
    do {
      while (IDComboBoxSortKey(items[size_t(i)].SortKey) < pivot) ++i;
      while (IDComboBoxSortKey(items[size_t(j)].SortKey) > pivot) --j;
      // Equal keys are swapped too, which is why the final order of equal captions depends on this
      // exact algorithm.
      if (i <= j) {
        std::swap(items[size_t(i)], items[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Only the left part recurses; lo moves to i and the loop goes on over [i, hi].
    if (lo < j) QuickSortItems(items, lo, j);
    lo = i;
  } while (i < hi);
}

// Steps 1 to 4 of sorting, shared by both boxes: keys from the displayed
// captions, the sort, the captions written back. False when nothing moved.
template <typename TItems> bool SortItemsOf(TItems &items, TComboBoxBase &list) {
  // Fewer than two items, or items that no longer match the displayed entries one for one, leave
  // everything untouched.
  if (items.size() < 2 || int(items.size()) != list.count()) return false;
  // Keys come from the displayed text because items added with AddItemSpr have an empty Caption.
  for (size_t i = 0; i < items.size(); ++i) items[i].SortKey = list.GetDisplayedText(int32_t(i));
  QuickSortItems(items, 0, int(items.size()) - 1);
  // Each key travels with its item, so writing it back moves every caption to its item's new
  // index.
  for (size_t i = 0; i < items.size(); ++i) list.SetDisplayedText(int32_t(i), items[i].SortKey);
  return true;
}

} // namespace

// ---------------------------------------------------------------- TIDComboBox

TIDComboBox::TIDComboBox(QWidget *parent) : TComboBoxBase(parent) {
  // Editable unless SetAllowEditing turns it off.
  SetEditableStyle(true);
  setMaxVisibleItems(kDropDownRows);
}

int32_t TIDComboBox::AddItemInternal(int32_t textId, const std::string &caption, const std::string &strId,
                                     int32_t intId) {
  items_.push_back({textId, strId, intId, caption, {}});
  AppendEntry(caption);
  // The item and its entry were appended together, so the new index is the last one.
  return Count() - 1;
}

int32_t TIDComboBox::AddItem(const std::string &caption, const std::string &strId, int32_t intId) {
  return AddItemInternal(-1, caption, strId, intId);
}

int32_t TIDComboBox::AddItemSpr(int32_t textId, const std::string &strId, int32_t intId) {
  return AddItemInternal(textId, std::string(), strId, intId);
}

int32_t TIDComboBox::GetTextIdOfIndex(int32_t index) const {
  return index >= 0 && index < Count() ? items_[size_t(index)].TextId : -1;
}

std::string TIDComboBox::GetCaptionOfIndex(int32_t index) const {
  return index >= 0 && index < Count() ? items_[size_t(index)].Caption : std::string();
}

bool TIDComboBox::DeleteItem(const std::string &strId, int32_t intId) {
  bool deleted = false;
  // Walks backwards so erasing an item never shifts indices still to be checked.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (i >= Count()) continue; // an event handler may have shrunk the list
    const auto &item = items_[size_t(i)];
    // DeleteItemAt is written first so it still runs once deleted is already true.
    if (item.StrId == strId && item.IntId == intId) deleted = DeleteItemAt(i) || deleted;
  }
  return deleted;
}

bool TIDComboBox::DeleteItemAt(int32_t index) {
  if (index < 0 || index >= Count()) return false;
  // The item is erased before the entry so both stay aligned; with signals blocked, the combo's
  // own index change cannot reach Change while they disagree.
  items_.erase(items_.begin() + index);
  {
    QSignalBlocker block(this);
    removeItem(index);
  }
  // With 3 items, deleting index 2 selects 1. Deleting the only item leaves -1, so nothing is
  // selected and no event fires.
  const int32_t position = index < Count() ? index : index - 1;
  if (position >= 0) {
    SelectQuietly(position);
    Change();
  } else {
    SelectQuietly(-1);
  }
  return true;
}

void TIDComboBox::BeginUpdate() {
  // Only the outermost call turns painting off.
  if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TIDComboBox::EndUpdate() {
  // An EndUpdate with no matching BeginUpdate is ignored.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0) {
    setUpdatesEnabled(true);
    update();
  }
}

void TIDComboBox::Clear() {
  items_.clear();
  {
    QSignalBlocker block(this);
    clear();
  }
  selectedIntId_ = -1;
  selectedStrId_.clear();
}

int32_t TIDComboBox::SelectFirstItem() {
  if (items_.empty()) return -1;
  // If the first id is already selected, SetSelectedIntId does nothing, but the id is still
  // returned.
  SetSelectedIntId(items_.front().IntId);
  return items_.front().IntId;
}

void TIDComboBox::SetSelectedIntId(int32_t value) {
  // The looked-up index, -1 for an unknown id, goes to SelectItemQuietly along with both stored
  // ids.
  if (value != selectedIntId_) SelectItemQuietly(items_, IndexOfIntId(value), selectedIntId_, selectedStrId_);
}

void TIDComboBox::SetSelectedStrId(const std::string &value) {
  if (value != selectedStrId_) SelectItemQuietly(items_, IndexOfStrId(value), selectedIntId_, selectedStrId_);
}

void TIDComboBox::SetSorted(bool value) {
  // Sorts each time true is written, before the flag is stored.
  if (value) SortItems();
  sorted_ = value;
}

void TIDComboBox::SortItems() {
  if (!SortItemsOf(items_, *this)) return;
  // The selected item may have moved, so it is found again by both ids and reselected without an
  // event.
  SelectQuietly(IndexOfIds(selectedStrId_, selectedIntId_));
}

int32_t TIDComboBox::IndexOfIntId(int32_t intId) const { return IndexOfIntIdIn(items_, intId); }

int32_t TIDComboBox::IndexOfStrId(const std::string &strId) const { return IndexOfStrIdIn(items_, strId); }

int32_t TIDComboBox::IndexOfIds(const std::string &strId, int32_t intId) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].StrId == strId && items_[i].IntId == intId) return int32_t(i);
  return -1;
}

void TIDComboBox::Change() {
  const int index = currentIndex();
  // An index of -1 (for example after Clear) reports nothing.
  if (index < 0 || index >= Count()) return;
  selectedIntId_ = items_[size_t(index)].IntId;
  selectedStrId_ = items_[size_t(index)].StrId;
  if (OnSelectionChange) OnSelectionChange(this, selectedStrId_, selectedIntId_);
  FireOnChange();
}

// --------------------------------------------------------- TIDComboBoxWithEdit

TIDComboBoxWithEdit::TIDComboBoxWithEdit(QWidget *parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(controlSpacing_);
  combo_ = new TComboBoxBase(this);
  combo_->setMaxVisibleItems(kDropDownRows);
  edit_ = new QLineEdit(this);
  // Stays hidden until an entry that takes a custom value is picked or set.
  edit_->setHidden(true);
  layout_->addWidget(combo_);
  layout_->addWidget(edit_);
  layout_->addStretch(0);
  // A pick in the list reaches ControlChange with the combo as sender.
  combo_->OnChange = [this](QWidget *) { ControlChange(combo_); };
  // textEdited comes from typing only, so setting the text by code needs no unhooking.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString &) { ControlChange(edit_); });
  setFocusPolicy(Qt::NoFocus);
  // Focus given to the widget goes to the inner list.
  setFocusProxy(combo_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(100, sizeHint().height());
}

int32_t TIDComboBoxWithEdit::AddItem(const std::string &caption, const std::string &strId, int32_t intId,
                                     bool hasEdit) {
  items_.push_back({-1, strId, intId, caption, {}, hasEdit, {}});
  combo_->AppendEntry(caption);
  return Count() - 1;
}

void TIDComboBoxWithEdit::BeginUpdate() {
  // Only the inner list's painting is held back; the edit keeps painting.
  if (updateDepth_++ == 0) combo_->setUpdatesEnabled(false);
}

void TIDComboBoxWithEdit::EndUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0) {
    combo_->setUpdatesEnabled(true);
    combo_->update();
  }
}

void TIDComboBoxWithEdit::Clear() {
  items_.clear();
  {
    QSignalBlocker block(combo_);
    combo_->clear();
  }
  selectedIntId_ = -1;
  selectedStrId_.clear();
  ShowEdit(false); // no entry is selected, so none takes a custom value
}

int32_t TIDComboBoxWithEdit::SelectFirstItem() {
  if (items_.empty()) return -1;
  SetSelectedIntId(items_.front().IntId);
  return items_.front().IntId;
}

void TIDComboBoxWithEdit::SetSelectedIntId(int32_t value) {
  if (value == selectedIntId_) return;
  const int32_t index = IndexOfIntId(value);
  if (index < 0) return;
  combo_->SelectQuietly(index);
  // For an entry with an edit, the stored string id becomes the bare prefix, and the edit is left
  // as it was.
  selectedIntId_ = value;
  selectedStrId_ = items_[size_t(index)].StrId;
}

void TIDComboBoxWithEdit::SetSelectedStrId(const std::string &value) {
  if (value == selectedStrId_) return;
  const int32_t index = IndexOfStrId(value);
  if (index < 0) return;
  const auto &item = items_[size_t(index)];
  combo_->SelectQuietly(index);
  selectedIntId_ = item.IntId;
  selectedStrId_ = value;
  ShowEdit(item.HasEdit);
  // Removes the item's StrId, ignoring case, so "customstr-abc" on item "customstr-" shows "abc".
  if (item.HasEdit) SetEditTextQuietly(StringReplaceUTF8(value, item.StrId, "", rfIgnoreCase));
}

void TIDComboBoxWithEdit::SetSorted(bool value) {
  if (value) SortItems();
  sorted_ = value;
}

void TIDComboBoxWithEdit::SortItems() {
  if (!SortItemsOf(items_, *combo_)) return;
  combo_->SelectQuietly(IndexOfIds(selectedStrId_, selectedIntId_));
}

int32_t TIDComboBoxWithEdit::IndexOfIntId(int32_t intId) const { return TComboBoxBase::IndexOfIntIdIn(items_, intId); }

int32_t TIDComboBoxWithEdit::IndexOfStrId(const std::string &strId) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto &item = items_[i];
    // "customstr-abc" matches the item "customstr-". Items are tested in order, so an earlier
    // matching item wins.
    if (item.HasEdit ? strId.starts_with(item.StrId) : strId == item.StrId) return int32_t(i);
  }
  return -1;
}

int32_t TIDComboBoxWithEdit::IndexOfIds(const std::string &strId, int32_t intId) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto &item = items_[i];
    // The integer id must match exactly; the string id is then tested as in IndexOfStrId.
    if (item.IntId != intId) continue;
    if (item.HasEdit ? strId.starts_with(item.StrId) : strId == item.StrId) return int32_t(i);
  }
  return -1;
}

void TIDComboBoxWithEdit::SetControlSpacing(int32_t value) {
  if (value == controlSpacing_) return;
  controlSpacing_ = value;
  layout_->setSpacing(value);
}

void TIDComboBoxWithEdit::SetDropDownCount(int32_t rows) { combo_->setMaxVisibleItems(rows); }

void TIDComboBoxWithEdit::ControlChange(QObject *sender) {
  const int index = combo_->currentIndex();
  if (index < 0 || index >= Count()) return;
  auto &item = items_[size_t(index)];
  selectedIntId_ = item.IntId;
  if (!item.HasEdit) {
    selectedStrId_ = item.StrId;
  } else {
    // Text typed in the edit is stored as this item's own value. A list pick instead refills the
    // edit from the picked item's remembered value, so each custom entry keeps its own text.
    if (sender == edit_)
      item.EditValue = edit_->text().toStdString();
    else
      SetEditTextQuietly(item.EditValue);
    // For example "fixedlength-" plus "80" gives "fixedlength-80".
    selectedStrId_ = item.StrId + item.EditValue;
  }
  ShowEdit(item.HasEdit);
  if (OnChange) OnChange(this);
}

void TIDComboBoxWithEdit::ShowEdit(bool visible) {
  // Nothing to do when the edit is already in the wanted state, for example hidden while visible
  // is false.
  if (edit_->isHidden() != visible) return;
  edit_->setHidden(!visible);
  // The layout is recomputed first so that sizeHint includes or leaves out the edit.
  layout_->activate();
  updateGeometry();
  // Placed without a layout of the parent, the box follows its own height.
  if (!parentWidget() || !parentWidget()->layout()) resize(width(), sizeHint().height());
}

void TIDComboBoxWithEdit::SetEditTextQuietly(const std::string &text) {
  edit_->setText(QString::fromStdString(text));
}

TIDComboBoxWithEdit::TSelectionState TIDComboBoxWithEdit::SaveSelection() const {
  // Copies all items, including each typed EditValue.
  return {combo_->currentIndex(), selectedIntId_, selectedStrId_, edit_->text().toStdString(), items_};
}

void TIDComboBoxWithEdit::RestoreSelection(const TSelectionState &state) {
  // Restores only when the rebuilt entries have the same string and integer ids in the same order;
  // otherwise the rebuild's state remains.
  if (state.items.size() != items_.size()) return;
  for (size_t i = 0; i < items_.size(); ++i)
    if (state.items[i].StrId != items_[i].StrId || state.items[i].IntId != items_[i].IntId) return;
  for (size_t i = 0; i < items_.size(); ++i) items_[i].EditValue = state.items[i].EditValue;
  combo_->SelectQuietly(state.index);
  selectedIntId_ = state.intId;
  selectedStrId_ = state.strId;
  // An index of -1 means nothing is selected, so the edit stays hidden.
  const bool hasEdit = state.index >= 0 && items_[size_t(state.index)].HasEdit;
  ShowEdit(hasEdit);
  if (hasEdit) SetEditTextQuietly(state.editText);
}

} // namespace ombrix
