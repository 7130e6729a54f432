#include "filelist/FileListModel.h"

#include "filelist/OBLSysIcons.h"

#include "controls/CellTexts.h"

#include "base/OBLUnicodeShown.h"

#include <QMimeData>

namespace ombrix {

namespace {

// Cells and their header share the column's alignment.
QVariant AlignmentOf(const TFileListViewHeaderColumn &column) {
  switch (column.Alignment) {
  case taRightJustify: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  case taCenter: return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
  default: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

} // namespace

TFileListModel::TFileListModel(TFileListCore &core, TSysIconsImageList *icons, QObject *parent)
    : QAbstractTableModel(parent), core_(core), icons_(icons), header_(core.ViewColumns()), rows_(core.RowCount()) {
  core_.SetNotifier(this);
}

TFileListModel::~TFileListModel() {
  if (core_.Services().Notifier == this) core_.SetNotifier(nullptr);
}

int TFileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int TFileListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QString TFileListModel::CellText(int32_t row, int32_t column) const {
  // One buffer for every cell: painting asks for thousands of them. Only the
  // main thread asks a model, so no per-thread copy (whose destructor the C
  // library would register on first use, and abort for want of memory).
  static std::string text;
  if (!core_.GetCellText(row, column, text)) return {};
  // The view lays out what it is handed, at every paint: a title of millions
  // of characters is handed over as its shown part.
  return CellTextInLine(UTF8ShownPart(text));
}

QString TFileListModel::WholeCellText(int32_t row, int32_t column) const {
  std::string text;
  if (!core_.GetCellText(row, column, text)) return {};
  return QString::fromStdString(text);
}

QVariant TFileListModel::data(const QModelIndex &index, int role) const {
  ++dataCalls_;
  if (DataProbe) DataProbe(index, role);
  const int row = index.row();
  const int column = index.column();
  if (!index.isValid() || column >= static_cast<int>(header_.size())) return {};
  // The row count the view knows may run ahead of a core that was just cut.
  const int32_t entry = core_.RowToEntryIndex(row);
  if (entry < 0 || entry >= core_.ItemCount()) return {};
  switch (role) {
  case Qt::DisplayRole:
    return CellText(row, column);
  case WholeTextRole:
    return WholeCellText(row, column);
  case Qt::DecorationRole:
    if (column == 0 && core_.ShowFileIcons && icons_) return icons_->Icon(core_.Item(entry).IconIndex);
    return {};
  case Qt::CheckStateRole:
    if (column == 0 && core_.Checkboxes) return core_.Item(entry).Checked ? Qt::Checked : Qt::Unchecked;
    return {};
  case Qt::TextAlignmentRole:
    return AlignmentOf(header_[static_cast<size_t>(column)]);
  case EntryIndexRole:
    return entry;
  default:
    return {};
  }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(header_.size())) return {};
  const TFileListViewHeaderColumn &column = header_[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) return QString::fromStdString(column.Caption);
  if (role == Qt::TextAlignmentRole) return AlignmentOf(column);
  return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Not user-checkable: the list toggles check marks itself (any button, left edge).
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TFileListModel::mimeTypes() const { return {QString::fromLatin1(kRowsMimeType)}; }

QMimeData *TFileListModel::mimeData(const QModelIndexList &) const {
  // No per-row payload: a drag of a million selected rows must stay cheap.
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(kRowsMimeType), QByteArray());
  return data;
}

Qt::DropActions TFileListModel::supportedDropActions() const { return Qt::MoveAction; }

void TFileListModel::ItemCountChanged(int32_t rowCount) {
  const int32_t old = rows_;
  if (rowCount > old) {
    beginInsertRows(QModelIndex(), old, rowCount - 1);
    rows_ = rowCount;
    endInsertRows();
  } else if (rowCount < old) {
    beginRemoveRows(QModelIndex(), rowCount, old - 1);
    rows_ = rowCount;
    endRemoveRows();
  }
  // Rows that stayed may now show other entries (removal in the middle).
  const int32_t kept = std::min(old, rowCount);
  if (kept > 0 && !header_.empty())
    emit dataChanged(index(0, 0), index(kept - 1, static_cast<int>(header_.size()) - 1));
  emit RowCountApplied(old, rowCount);
}

void TFileListModel::RowsChanged(int32_t first, int32_t last) {
  if (header_.empty() || rows_ == 0) return;
  first = std::max(first, 0);
  last = std::min(last, rows_ - 1);
  if (first > last) return;
  emit dataChanged(index(first, 0), index(last, static_cast<int>(header_.size()) - 1));
}

void TFileListModel::RowsReordered() { RowsChanged(0, rows_ - 1); }

void TFileListModel::HeaderChanged(const TFileListViewHeader &header) {
  const int old = static_cast<int>(header_.size());
  const int now = static_cast<int>(header.size());
  if (now > old) {
    beginInsertColumns(QModelIndex(), old, now - 1);
    header_ = header;
    endInsertColumns();
  } else if (now < old) {
    beginRemoveColumns(QModelIndex(), now, old - 1);
    header_ = header;
    endRemoveColumns();
  } else {
    header_ = header;
  }
  if (now > 0) {
    emit headerDataChanged(Qt::Horizontal, 0, now - 1);
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, now - 1));
  }
  emit HeaderApplied();
}

} // namespace ombrix
