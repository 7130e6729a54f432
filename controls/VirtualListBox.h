#pragma once
// A list box whose entries (caption, integer and string IDs, enabled flag)
// live in the control; the view's model only mirrors their number and the
// control paints every entry itself. Entries can be rearranged by dragging
// and deleted with the Delete key.
#include <QColor>
#include <QListView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/OBLBasicTypes.h"

namespace ombrix {

struct TVirtualListBoxItem {
  int32_t TextID = -1;
  std::string StrID;
  int32_t IntID = 0;
  std::string Caption;
  bool Enabled = true;
};
using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

class TVirtualListBoxModel;

class TVirtualListBox : public QListView {
  Q_OBJECT
public:
  using TVirtualListBoxDeleteItemProc = std::function<void(TVirtualListBox *Sender, int32_t AItemIndex,
                                                           int32_t AIntID, const std::string &AStrID,
                                                           bool &ACanDelete)>;
  using TVirtualListBoxRearrangingInitProc =
      std::function<void(TVirtualListBox *Sender, const TIntArray &ANewOrder, bool &ACanRearrange)>;
  using TVirtualListBoxNotifyEvent = std::function<void(TVirtualListBox *Sender)>;

  explicit TVirtualListBox(QWidget *parent = nullptr);
  ~TVirtualListBox() override;

  int32_t AddItem(const std::string &caption, int32_t intId, const std::string &strId, bool enabled,
                  int32_t textId);
  TIntArray GetOrderAsIntIDs() const;
  // The list may be adjusted (unknown IDs dropped, missing ones appended).
  bool SetOrderAsIntIDs(TIntArray &ids);
  int32_t IndexOfIntID(int32_t id) const;
  bool ApplyOrder(const TIntArray &order);
  void DeleteSelectedItems();
  void DeleteAllItems();
  // What a drop of the selected entries onto the entry at the target (-1:
  // below the last entry) does.
  void DropSelectedAt(int32_t target);

  int32_t Count() const { return int32_t(items_.size()); }
  const TVirtualListBoxItem &Item(int32_t index) const { return items_[size_t(index)]; }
  void SetItemCaption(int32_t index, const std::string &caption);
  bool IsSelected(int32_t index) const;
  void SetSelected(int32_t index, bool selected);

  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  bool AllowItemRearranging() const { return allowItemRearranging_; }
  void SetAllowItemRearranging(bool value);
  int32_t ItemHeight() const;
  void SetItemHeight(int32_t value) { itemHeight_ = value; doItemsLayout(); updateGeometry(); }

  bool AllowDelKey = true;
  QColor ColorHighlight;
  QColor ColorFontEnabled{0, 0, 0};
  QColor ColorFontDisabled{0x80, 0x80, 0x80};
  QColor ColorFontHighlightEnabled;
  QColor ColorFontHighlightDisabled;

  TVirtualListBoxDeleteItemProc OnDeleteItem;
  TVirtualListBoxNotifyEvent OnDeletionDone;
  TVirtualListBoxRearrangingInitProc OnRearrangingInit;
  TVirtualListBoxNotifyEvent OnRearrangingDone;

  QSize sizeHint() const override;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  friend class TVirtualListBoxDelegate;
  void SyncItemCount();

  TVirtualListBoxItems items_;
  TVirtualListBoxModel *model_ = nullptr;
  bool allowItemRearranging_ = true;
  int32_t itemHeight_ = 0;
};

} // namespace ombrix
