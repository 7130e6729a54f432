/*
 * Keeps the entries in the control's own array and shows them in a QListView through a model that
 * holds only their number and a delegate that paints each row from the array. Every change to the
 * array's size goes through SyncItemCount, which moves the model's count to the array's size and
 * repaints. Reordering keeps the count, so ApplyOrder only repaints. Deleting and dropping gather
 * their result first and apply it in one step, and the On... handlers can keep an entry or veto a
 * rearrangement. Drags are accepted only from the control itself, and dropEvent does the move
 * through DropSelectedAt rather than through the view's own row moving.
 */
#include "controls/VirtualListBox.h"

#include <QAbstractListModel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace ombrix {

// Holds only the number of entries: the control paints them from its array.
class TVirtualListBoxModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;
  // Only the root has children, so the view sees a flat list of count_ rows.
  int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex &, int) const override { return {}; }
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    // The root (an invalid index) accepts drops, so a drop below the last entry is allowed;
    // dropEvent turns it into target -1.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  // A shrink cannot say which rows went, so it resets to zero and then inserts the new count:
  // going from 5 to 3 resets, then inserts rows 0 to 2, while going from 3 to 5 only inserts rows
  // 3 and 4. An equal count does nothing.
  void SetCount(int count) {
    if (count_ > count) {
      beginResetModel();
      count_ = 0;
      endResetModel();
    }
    if (count_ < count) {
      beginInsertRows(QModelIndex(), count_, count - 1);
      count_ = count;
      endInsertRows();
    }
  }
  int count_ = 0;
};

class TVirtualListBoxDelegate : public QStyledItemDelegate {
public:
  explicit TVirtualListBoxDelegate(TVirtualListBox *box) : QStyledItemDelegate(box), box_(box) {}

  // Paints from the control's entry array, since the model holds no data. The background is filled
  // before the row check, so a row past the array's end is still cleared.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const QRect rect = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(rect, selected ? box_->ColorHighlight : option.palette.base().color());
    const int row = index.row();
    if (row < 0 || row >= box_->Count()) return;
    const auto &item = box_->Item(row);
    const int h = rect.height();
    // The text inset is a quarter of the row height: an 18-pixel row gives 4 pixels.
    const int indent = h / 4;
    const QFontMetrics fm(option.font);
    const QString text = QString::fromStdString(item.Caption);
    // Centres the single text line vertically: a row of 18 with a font height of 14 starts the
    // text 2 pixels down.
    const int top = rect.top() + (h - fm.height()) / 2;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(item.Enabled ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
    if (box_->layoutDirection() == Qt::RightToLeft) {
      const QRect textRect(rect.left(), top, rect.width() - indent, fm.height());
      painter->drawText(textRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
    } else {
      // Measured from the control's left edge, not the scrolled item's.
      const QRect textRect(indent, top, std::max(0, rect.right() - indent), fm.height());
      painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    // Every row takes the control's ItemHeight, which setUniformItemSizes lets the view apply to
    // all rows.
    return {option.rect.width(), box_->ItemHeight()};
  }

private:
  TVirtualListBox *box_;
};

TVirtualListBox::TVirtualListBox(QWidget *parent) : QListView(parent) {
  model_ = new TVirtualListBoxModel(this);
  setModel(model_);
  setItemDelegate(new TVirtualListBoxDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  ColorHighlight = palette().color(QPalette::Highlight);
  ColorFontHighlightEnabled = palette().color(QPalette::HighlightedText);
  ColorFontHighlightDisabled = ColorFontHighlightEnabled;
  SetAllowItemRearranging(true);
}

TVirtualListBox::~TVirtualListBox() = default;

int32_t TVirtualListBox::AddItem(const std::string &caption, int32_t intId, const std::string &strId,
                                 bool enabled, int32_t textId) {
  items_.push_back({textId, strId, intId, caption, enabled});
  SyncItemCount();
  // Returns the new entry's index, which is the last one.
  return int32_t(items_.size()) - 1;
}

void TVirtualListBox::SyncItemCount() {
  // The model is touched only when the sizes differ. The repaint and the geometry update always
  // run, because sizeHint follows Count.
  if (model_->count_ != int(items_.size())) model_->SetCount(int(items_.size()));
  viewport()->update();
  updateGeometry();
}

TIntArray TVirtualListBox::GetOrderAsIntIDs() const {
  TIntArray ids;
  ids.reserve(items_.size());
  for (const auto &item : items_) ids.push_back(item.IntID);
  return ids;
}

int32_t TVirtualListBox::IndexOfIntID(int32_t id) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].IntID == id) return int32_t(i);
  return -1;
}

bool TVirtualListBox::SetOrderAsIntIDs(TIntArray &ids) {
  if (ids.size() > items_.size()) {
    // More IDs than entries: unknown IDs are erased from the caller's list, walking back from the
    // end so that each erase leaves the indices still to visit in place.
    for (size_t i = ids.size(); i-- > 0;)
      if (IndexOfIntID(ids[i]) < 0) ids.erase(ids.begin() + std::ptrdiff_t(i));
  } else if (ids.size() < items_.size()) {
    // Fewer IDs: the entries' missing IDs are appended in the entries' order. For example, entries
    // 1, 2, 3 with ids {3, 1} become {3, 1, 2}, giving order {2, 0, 1}.
    for (const auto &item : items_)
      if (std::find(ids.begin(), ids.end(), item.IntID) == ids.end()) ids.push_back(item.IntID);
  }
  // A size that still differs fails before anything is moved.
  if (ids.size() != items_.size()) return false;
  TIntArray order;
  std::vector<bool> taken(items_.size(), false);
  for (int32_t id : ids) {
    const int32_t index = IndexOfIntID(id);
    // An unknown ID, or a second use of the same entry, fails. IndexOfIntID finds only the first
    // entry with a given ID, so entries that share one cannot all be placed.
    if (index < 0 || taken[size_t(index)]) return false;
    taken[size_t(index)] = true;
    order.push_back(index);
  }
  return ApplyOrder(order);
}

// order[i] is the old index of the entry that goes to position i. The array is replaced only after
// every index has passed the range check, so a failure leaves it unchanged.
bool TVirtualListBox::ApplyOrder(const TIntArray &order) {
  if (order.size() != items_.size()) return false;
  TVirtualListBoxItems reordered;
  reordered.reserve(items_.size());
  for (int32_t index : order) {
    if (index < 0 || size_t(index) >= items_.size()) return false;
    reordered.push_back(items_[size_t(index)]);
  }
  items_ = std::move(reordered);
  // The row count is unchanged, so only a repaint is needed; the selection stays on the same
  // positions.
  viewport()->update();
  return true;
}

bool TVirtualListBox::IsSelected(int32_t index) const {
  return selectionModel()->isSelected(model_->index(index, 0));
}

void TVirtualListBox::SetSelected(int32_t index, bool selected) {
  selectionModel()->select(model_->index(index, 0),
                           selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TVirtualListBox::DeleteSelectedItems() {
  if (!selectionModel()->hasSelection()) return;
  TVirtualListBoxItems kept;
  for (int32_t i = 0; i < Count(); ++i) {
    bool goes = IsSelected(i);
    // The handler gets the index from before deletion, because the array does not change until the
    // loop ends. It can set goes to false to keep the entry.
    if (goes && OnDeleteItem) OnDeleteItem(this, i, items_[size_t(i)].IntID, items_[size_t(i)].StrID, goes);
    if (!goes) kept.push_back(items_[size_t(i)]);
  }
  // Cleared before the array shrinks, so no selection points past the new end.
  selectionModel()->clearSelection();
  items_ = std::move(kept);
  SyncItemCount();
  // Runs even when the handlers kept every entry.
  if (OnDeletionDone) OnDeletionDone(this);
}

void TVirtualListBox::DeleteAllItems() {
  items_.clear();
  SyncItemCount();
  if (OnDeletionDone) OnDeletionDone(this);
}

void TVirtualListBox::DropSelectedAt(int32_t target) {
  // A target past the end means below the last entry.
  if (target >= Count()) target = -1;
  TIntArray selected, before, after;
  // Splits the positions into unselected entries before the target, the selected entries, and the
  // rest; a selected target moves with the selection. With five entries, 1 and 3 selected and
  // target 2, the order is {0, 1, 3, 2, 4}.
  for (int32_t i = 0; i < Count(); ++i) {
    if (IsSelected(i))
      selected.push_back(i);
    else if (target < 0 || i < target)
      before.push_back(i);
    else
      after.push_back(i);
  }
  TIntArray order = before;
  order.insert(order.end(), selected.begin(), selected.end());
  order.insert(order.end(), after.begin(), after.end());
  bool canRearrange = true;
  // The handler sees the new order and can veto it by clearing canRearrange.
  if (OnRearrangingInit) OnRearrangingInit(this, order, canRearrange);
  if (!canRearrange) return;
  ApplyOrder(order);
  if (OnRearrangingDone) OnRearrangingDone(this);
}

void TVirtualListBox::SetItemCaption(int32_t index, const std::string &caption) {
  // Out-of-range indices are ignored.
  if (index < 0 || index >= Count()) return;
  items_[size_t(index)].Caption = caption;
  viewport()->update();
}

// Any mode other than single selection counts as multiple.
bool TVirtualListBox::MultiSelect() const { return selectionMode() != QAbstractItemView::SingleSelection; }

void TVirtualListBox::SetMultiSelect(bool value) {
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualListBox::SetAllowItemRearranging(bool value) {
  allowItemRearranging_ = value;
  setDragEnabled(value);
  setAcceptDrops(value);
  viewport()->setAcceptDrops(value);
  // InternalMove keeps drags inside this view; the drag handlers below also check the same flag.
  setDragDropMode(value ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
  setDropIndicatorShown(value);
}

int32_t TVirtualListBox::ItemHeight() const {
  // A height below 1 means automatic: the font's height plus 2.
  if (itemHeight_ >= 1) return itemHeight_;
  return fontMetrics().height() + 2;
}

QSize TVirtualListBox::sizeHint() const {
  const QSize base = QListView::sizeHint();
  // Tall enough for every entry plus one more row: three entries at 18 pixels ask for 72.
  return {base.width(), ItemHeight() * (Count() + 1)};
}

void TVirtualListBox::keyPressEvent(QKeyEvent *event) {
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  // In single selection, Ctrl+A falls through to the base class.
  if (MultiSelect() && mods == Qt::ControlModifier && event->key() == Qt::Key_A) {
    selectAll();
    event->accept();
    return;
  }
  // Delete removes the selection and still passes the key on to the base class.
  if (event->key() == Qt::Key_Delete && AllowDelKey) DeleteSelectedItems();
  QListView::keyPressEvent(event);
}

void TVirtualListBox::changeEvent(QEvent *event) {
  QListView::changeEvent(event);
  // The delegate chooses its text alignment from the layout direction, so a change of direction
  // needs a repaint.
  if (event->type() == QEvent::LayoutDirectionChange) viewport()->update();
}

void TVirtualListBox::dragEnterEvent(QDragEnterEvent *event) {
  // Accepts only drags that started in this control, and only while rearranging is on.
  if (event->source() == this && allowItemRearranging_) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListBox::dragMoveEvent(QDragMoveEvent *event) {
  if (event->source() == this && allowItemRearranging_) {
    // The base class runs first for auto-scrolling and the drop indicator; the action is then
    // forced back to a move.
    QListView::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TVirtualListBox::dropEvent(QDropEvent *event) {
  if (event->source() != this || !allowItemRearranging_) {
    event->ignore();
    return;
  }
  // A drop on empty space gives an invalid index, so the selection goes to the end.
  const QModelIndex index = indexAt(event->position().toPoint());
  DropSelectedAt(index.isValid() ? index.row() : -1);
  // The move is done here; the view must not remove rows afterwards.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The base drop handler is not called, so the auto-scroll and drag state it would have ended are
  // ended here.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}

} // namespace ombrix
