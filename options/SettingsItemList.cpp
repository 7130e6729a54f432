/*
 * A list whose rows the user reorders by dragging, each row holding an int id, a string id and a
 * caption text id beside its text. The order is read and set as int ids, and a drag move reports
 * through OnOrderChange.
 */
#include "options/SettingsItemList.h"

#include <QAbstractItemModel>

namespace ombrix {

namespace {
// Custom roles keep the ids apart from the display text.
constexpr int kIntIdRole = Qt::UserRole;
constexpr int kStrIdRole = Qt::UserRole + 1;
constexpr int kTextIdRole = Qt::UserRole + 2;
} // namespace

TSettingsItemList::TSettingsItemList(QWidget *parent) : QListWidget(parent) {
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(model(), &QAbstractItemModel::rowsMoved, this, [this] {
    if (OnOrderChange) OnOrderChange(this);
  });
}

void TSettingsItemList::AddItem(const std::string &caption, int32_t intId, const std::string &strId, bool enabled,
                                int32_t captionTextId) {
  auto *item = new QListWidgetItem(QString::fromStdString(caption), this);
  item->setData(kIntIdRole, intId);
  item->setData(kStrIdRole, QString::fromStdString(strId));
  item->setData(kTextIdRole, captionTextId);
  if (!enabled) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

TIntArray TSettingsItemList::GetOrderAsIntIDs() const {
  TIntArray ids;
  for (int row = 0; row < count(); ++row) ids.push_back(item(row)->data(kIntIdRole).toInt());
  return ids;
}

// Moves each listed id to the next front slot. Unknown ids are skipped, and unlisted rows keep
// their order behind: rows [1, 2, 3] with ids [3, 1] become [3, 1, 2].
void TSettingsItemList::SetOrderAsIntIDs(const TIntArray &ids) {
  int target = 0;
  for (int32_t id : ids) {
    for (int row = target; row < count(); ++row) {
      if (item(row)->data(kIntIdRole).toInt() != id) continue;
      if (row != target) insertItem(target, takeItem(row));
      ++target;
      break;
    }
  }
}

int32_t TSettingsItemList::CaptionTextIdOf(int32_t row) const {
  // A row out of range gives -1.
  return row >= 0 && row < count() ? item(row)->data(kTextIdRole).toInt() : -1;
}

void TSettingsItemList::SetCaptionOf(int32_t row, const std::string &caption) {
  if (row >= 0 && row < count()) item(row)->setText(QString::fromStdString(caption));
}

QSize TSettingsItemList::sizeHint() const {
  const int rows = std::max(1, count());
  // Tall enough for every row at the first row's height, and at least one row.
  return {QListWidget::sizeHint().width(), sizeHintForRow(0) * rows + 2 * frameWidth() + 2};
}

} // namespace ombrix
