/*
 * Each added item is stored in items_ in the same order as the box's entries, with its text id and
 * both ids. A numeric caption becomes a program text id. SetLanguage rewrites the shown captions
 * from the text table. The selected ids change only through the quiet setters or through Change,
 * which runs on a user pick and fires both events.
 */
#include "controls/SprComboBoxSpr.h"

#include "base/OBLBasicNumbers.h"
#include "texts/SprResGlobal.h"

#include <cmath>
#include <limits>

namespace ombrix {

namespace {

std::string CaptionOf(const TComboBoxSprItem &item) { return item.TextId >= 0 ? TextTable[item.TextId] : item.Caption; }

// A text id from a program text ordinal, kept inside the 32-bit range; ids
// outside the table show the empty text.
int32_t ProgramTextId(int64_t ordinal) {
  // Working in 64 bits keeps adding the base from overflowing; the sum is capped at the 32-bit
  // maximum again.
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  const int64_t clamped = ordinal < lo ? lo : ordinal > hi ? hi : ordinal;
  const int64_t id = clamped + ProgramTextBase;
  return int32_t(id > hi ? hi : id);
}

} // namespace

TComboBoxSpr::TComboBoxSpr(QWidget *parent) : TComboBoxBase(parent) { SetEditableStyle(true); }

int32_t TComboBoxSpr::AddItemSpr(const TSprCaption &caption, const std::string &strId, int32_t intId) {
  if (const auto *n = std::get_if<int64_t>(&caption)) return AddItemInternal(ProgramTextId(*n), {}, strId, intId);
  if (const auto *d = std::get_if<double>(&caption)) {
    // NaN and infinities are refused. Otherwise 2.5 rounds to 2 and 3.5 to 4.
    if (!std::isfinite(*d)) return -1;
    return AddItemInternal(ProgramTextId(RoundHalfEven(*d)), {}, strId, intId);
  }
  return -1;
}

int32_t TComboBoxSpr::AddItemInternal(int32_t textId, const std::string &caption, const std::string &strId,
                                      int32_t intId) {
  items_.push_back({textId, strId, intId, caption});
  AppendEntry(CaptionOf(items_.back()));
  // The returned index is valid in the box as long as items_ and the entries stay parallel.
  return Count() - 1;
}

void TComboBoxSpr::SetSelectedIntId(int32_t value) {
  // An id that no item has gives index -1, and the current selection and ids stay as they are.
  if (value != selectedIntId_) SelectItemQuietly(items_, IndexOfIntId(value), selectedIntId_, selectedStrId_);
}

void TComboBoxSpr::SetSelectedStrId(const std::string &value) {
  if (value != selectedStrId_) SelectItemQuietly(items_, IndexOfStrId(value), selectedIntId_, selectedStrId_);
}

int32_t TComboBoxSpr::IndexOfIntId(int32_t intId) const { return IndexOfIntIdIn(items_, intId); }

int32_t TComboBoxSpr::IndexOfStrId(const std::string &strId) const { return IndexOfStrIdIn(items_, strId); }

void TComboBoxSpr::SetLanguage() {
  // Nothing happens unless items_ and the box's entries are the same length, so index i always
  // names the same item.
  if (TextTable.IsEmpty() || Count() != count()) return;
  const int32_t selected = currentIndex();
  for (size_t i = 0; i < items_.size(); ++i) SetDisplayedText(int32_t(i), CaptionOf(items_[i]));
  SelectQuietly(selected);
}

void TComboBoxSpr::Change() {
  const int index = currentIndex();
  // With no entry selected there are no ids to take.
  if (index < 0 || index >= Count()) return;
  // The ids are stored before the handlers run, so both handlers see the new selection.
  selectedIntId_ = items_[size_t(index)].IntId;
  selectedStrId_ = items_[size_t(index)].StrId;
  if (OnSelectionChange) OnSelectionChange(this, selectedStrId_, selectedIntId_);
  FireOnChange();
}

} // namespace ombrix
