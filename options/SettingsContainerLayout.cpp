/*
 * Stacks widgets from top to bottom. Each widget spans the full width less its own left and right
 * spacing, with its own top and bottom gaps. Arrange is the one routine that both measures and
 * places: heightForWidth runs it without applying and caches the total for one width, and
 * setGeometry runs it and moves the items. Each entry pairs a layout item with its spacing.
 * AddWidget and SetSpacingOf call invalidate so the cached height is computed again.
 */
#include "options/SettingsContainerLayout.h"

#include <QWidget>

#include <algorithm>

namespace ombrix {

TBorderStackLayout::TBorderStackLayout(QWidget *parent) : QLayout(parent) {
  // Outer margins and inter-item spacing start at zero, so only each entry's own spacing separates
  // the widgets.
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

TBorderStackLayout::~TBorderStackLayout() {
  // Items still held here are owned and deleted here; an item handed out by takeAt belongs to its
  // caller.
  for (auto &entry : items_) delete entry.item;
}

void TBorderStackLayout::AddWidget(QWidget *widget, QMargins spacing) {
  // Reparents the widget to the layout's parent widget before it is wrapped in an item.
  addChildWidget(widget);
  items_.push_back({new QWidgetItemV2(widget), spacing});
  invalidate();
}

bool TBorderStackLayout::SetSpacingOf(QWidget *widget, QMargins spacing) {
  for (auto &entry : items_) {
    // The widget pointer is matched, and only the first matching entry is changed.
    if (entry.item->widget() == widget) {
      entry.spacing = spacing;
      invalidate();
      return true;
    }
  }
  return false;
}

QMargins TBorderStackLayout::SpacingOf(QWidget *widget) const {
  for (const auto &entry : items_)
    if (entry.item->widget() == widget) return entry.spacing;
  // An unknown widget reports zero margins, the same as a widget added with no spacing.
  return {};
}

// Items that Qt adds directly get zero spacing, and the cached height is not reset here.
void TBorderStackLayout::addItem(QLayoutItem *item) { items_.push_back({item, {}}); }

QLayoutItem *TBorderStackLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[size_t(index)].item : nullptr;
}

QLayoutItem *TBorderStackLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem *item = items_[size_t(index)].item;
  // The item is only detached; the caller now owns it and must delete it.
  items_.erase(items_.begin() + index);
  return item;
}

int TBorderStackLayout::ItemHeight(const TEntry &entry, int width) const {
  QLayoutItem *item = entry.item;
  // The item is asked for its height at the width it will really get: a 300-pixel row with spacing
  // 8 left and 8 right gives 284.
  const int inner = std::max(0, width - entry.spacing.left() - entry.spacing.right());
  int height = item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
  height = std::max(height, item->minimumSize().height());
  // The maximum is applied last, so it wins when an item's minimum exceeds its maximum.
  return std::min(height, item->maximumSize().height());
}

int TBorderStackLayout::Arrange(const QRect &rect, bool apply) const {
  const QMargins m = contentsMargins();
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  int y = rect.top() + m.top();
  for (const auto &entry : items_) {
    // Hidden items add neither their height nor their top and bottom spacing.
    if (entry.item->isEmpty()) continue;
    const QMargins &s = entry.spacing;
    const int width = std::max(0, rect.width() - m.left() - m.right());
    const int height = ItemHeight(entry, width);
    y += s.top();
    if (apply) {
      // With right-to-left reading the right spacing becomes the left offset: at rect left 0 with
      // spacing 10 left and 2 right, x is 2 instead of 10, and the width is the same.
      const int left = rect.left() + m.left() + (rtl ? s.right() : s.left());
      entry.item->setGeometry(QRect(left, y, std::max(0, width - s.left() - s.right()), height));
    }
    y += height + s.bottom();
  }
  // Returns the height relative to the rect's top: two items of 20 and 30 with top spacing 4 each
  // give 4+20+4+30 = 58.
  return y + m.bottom() - rect.top();
}

int TBorderStackLayout::heightForWidth(int width) const {
  // Only the last width is remembered; asking for another width recomputes and replaces it.
  if (width != cachedWidth_) {
    cachedHeight_ = Arrange(QRect(0, 0, width, 0), false);
    cachedWidth_ = width;
  }
  return cachedHeight_;
}

void TBorderStackLayout::invalidate() {
  // -1 forces the next heightForWidth call to run Arrange again.
  cachedWidth_ = -1;
  QLayout::invalidate();
}

QSize TBorderStackLayout::sizeHint() const {
  int width = 0;
  for (const auto &entry : items_) {
    if (entry.item->isEmpty()) continue;
    width = std::max(width, entry.item->sizeHint().width() + entry.spacing.left() + entry.spacing.right());
  }
  const QMargins m = contentsMargins();
  width += m.left() + m.right();
  // The height is measured at the hinted width, and at least 1 when no item is visible.
  return {width, heightForWidth(std::max(width, 1))};
}

QSize TBorderStackLayout::minimumSize() const {
  int width = 0;
  for (const auto &entry : items_) {
    if (entry.item->isEmpty()) continue;
    width = std::max(width, entry.item->minimumSize().width() + entry.spacing.left() + entry.spacing.right());
  }
  // The minimum height is 0 because the real height comes from heightForWidth.
  return {width, 0};
}

void TBorderStackLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  // The stored geometry is updated first; then every visible item is placed within the rect.
  Arrange(rect, true);
}

} // namespace ombrix
