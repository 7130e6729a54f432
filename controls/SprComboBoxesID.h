#pragma once
// Combo boxes whose entries carry a string id and an integer id besides the
// caption, so that owners store and compare ids, never captions.
//
// TIDComboBox: an editable drop-down box (by default). TIDComboBoxWithEdit: a
// drop-down list with an edit below it that appears for entries taking a
// custom value; such an entry's string id is a prefix ("customstr-") and the
// value it reports is the prefix followed by the typed text.
//
// Setters select by id and fire nothing; ids that no entry has and indexes
// outside the list change nothing (-1, empty text or false as results). A
// user's pick fires OnSelectionChange (where there is one), then OnChange.
#include "controls/SprComboBoxesBase.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace ombrix {

struct TIDComboBoxItem {
  int32_t TextId = -1; // -1: the item shows its literal Caption
  std::string StrId;
  int32_t IntId = 0;
  std::string Caption;
  std::string SortKey; // the displayed caption, filled while sorting
};
using TIDComboBoxItems = std::vector<TIDComboBoxItem>;

struct TIDComboBoxWithEditItem {
  int32_t TextId = -1;
  std::string StrId; // a prefix for an item with an edit
  int32_t IntId = 0;
  std::string Caption;
  std::string SortKey;
  bool HasEdit = false;
  std::string EditValue; // what the user typed for this item
};
using TIDComboBoxWithEditItems = std::vector<TIDComboBoxWithEditItem>;

using TIDComboBoxChangeNotification =
    std::function<void(QWidget *Sender, const std::string &AElementStrID, int32_t AElementIntID)>;

// The sort key of a caption: upper case, accents folded, compared bytewise.
std::string IDComboBoxSortKey(const std::string &caption);

class TIDComboBox : public TComboBoxBase {
public:
  explicit TIDComboBox(QWidget *parent = nullptr);

  // Append an item and its displayed entry; return its index. No selection, no event.
  int32_t AddItem(const std::string &caption, const std::string &strId, int32_t intId);
  // The displayed caption stays empty: the owner writes it from the text table.
  int32_t AddItemSpr(int32_t textId, const std::string &strId, int32_t intId);
  int32_t GetTextIdOfIndex(int32_t index) const;
  std::string GetCaptionOfIndex(int32_t index) const;
  int32_t Count() const { return int32_t(items_.size()); }
  const TIDComboBoxItems &Items() const { return items_; }

  // Deletes every item with both ids (from the last one); true when any was.
  bool DeleteItem(const std::string &strId, int32_t intId);
  // Removes one item, then selects the item now at that position (or the one
  // before it at the end) as a pick would, events included.
  bool DeleteItemAt(int32_t index);

  void BeginUpdate();
  void EndUpdate();
  // Empties the list; the ids return to -1 and the empty text. No event.
  void Clear();
  // The first item's IntId through SetSelectedIntId; -1 for an empty list.
  int32_t SelectFirstItem();

  int32_t SelectedIntId() const { return selectedIntId_; }
  const std::string &SelectedStrId() const { return selectedStrId_; }
  void SetSelectedIntId(int32_t value);
  void SetSelectedStrId(const std::string &value);

  bool AllowEditing() const { return isEditable(); }
  void SetAllowEditing(bool value) { SetEditableStyle(value); }

  bool Sorted() const { return sorted_; }
  // True sorts at every write, also when already sorted; False keeps the order.
  void SetSorted(bool value);
  void SortItems();

  int32_t IndexOfIntId(int32_t intId) const;
  int32_t IndexOfStrId(const std::string &strId) const;
  int32_t IndexOfIds(const std::string &strId, int32_t intId) const;

  TIDComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  int32_t AddItemInternal(int32_t textId, const std::string &caption, const std::string &strId, int32_t intId);

  TIDComboBoxItems items_;
  int32_t selectedIntId_ = -1;
  std::string selectedStrId_;
  bool sorted_ = false;
  int updateDepth_ = 0;
};

class TIDComboBoxWithEdit : public QWidget {
public:
  explicit TIDComboBoxWithEdit(QWidget *parent = nullptr);

  int32_t AddItem(const std::string &caption, const std::string &strId, int32_t intId, bool hasEdit);
  int32_t Count() const { return int32_t(items_.size()); }
  const TIDComboBoxWithEditItems &Items() const { return items_; }

  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int32_t SelectFirstItem();

  int32_t SelectedIntId() const { return selectedIntId_; }
  const std::string &SelectedStrId() const { return selectedStrId_; }
  // Leaves the edit as it is.
  void SetSelectedIntId(int32_t value);
  // A custom item matches by its prefix (case-sensitive); its edit then shows
  // the rest of the value. The item's remembered EditValue stays unchanged.
  void SetSelectedStrId(const std::string &value);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  void SortItems();

  int32_t IndexOfIntId(int32_t intId) const;
  // Plain items match exactly, items with an edit by prefix; the first wins.
  int32_t IndexOfStrId(const std::string &strId) const;
  int32_t IndexOfIds(const std::string &strId, int32_t intId) const;

  int32_t ControlSpacing() const { return controlSpacing_; }
  void SetControlSpacing(int32_t value);

  TComboBoxBase *ComboBox() const { return combo_; }
  QLineEdit *Edit() const { return edit_; }

  // Fires after every change of the selection or the custom text by the user.
  TComboNotifyEvent OnChange;

protected:
  // What a rebuild with the same entries must carry over: the selection, the
  // typed values and the edit's text.
  struct TSelectionState {
    int32_t index = -1;
    int32_t intId = -1;
    std::string strId;
    std::string editText;
    TIDComboBoxWithEditItems items;
  };
  TSelectionState SaveSelection() const;
  // Restores it when the entries have the same string ids as before.
  void RestoreSelection(const TSelectionState &state);
  // Sets the inner list's number of visible rows.
  void SetDropDownCount(int32_t rows);

private:
  void ControlChange(QObject *sender);
  void ShowEdit(bool visible);
  void SetEditTextQuietly(const std::string &text);

  QVBoxLayout *layout_ = nullptr;
  TComboBoxBase *combo_ = nullptr;
  QLineEdit *edit_ = nullptr;
  TIDComboBoxWithEditItems items_;
  int32_t selectedIntId_ = -1;
  std::string selectedStrId_;
  bool sorted_ = false;
  int32_t controlSpacing_ = 5;
  int updateDepth_ = 0;
};

// An id box with edit whose entries follow a set of show switches (a struct
// of bools): storing the switches or changing one rebuilds the entries with
// the box's own RebuildItems.
template <class TBox, class TSwitches>
class TIDComboBoxWithSwitches : public TIDComboBoxWithEdit {
public:
  using TIDComboBoxWithEdit::TIDComboBoxWithEdit;
  using TShowItems = TSwitches;

  const TShowItems &ShowItems() const { return show_; }
  // Stores all switches and rebuilds; no entry is selected afterwards.
  void SetShowItems(const TShowItems &items) {
    show_ = items;
    Rebuild();
  }
  // Rebuilds with the present captions; the entry, both ids and the typed
  // parameter stay.
  void RefreshCaptions() {
    const TSelectionState state = SaveSelection();
    Rebuild();
    RestoreSelection(state);
  }

protected:
  void SetSwitch(bool TShowItems::*which, bool value) {
    if (show_.*which == value) return;
    show_.*which = value;
    Rebuild();
  }

  TShowItems show_;

private:
  void Rebuild() { static_cast<TBox *>(this)->RebuildItems(); }
};

} // namespace ombrix
