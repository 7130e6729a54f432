/*
 * Presents a content table to Qt item views without copying it. SetTable replaces the table and
 * the alignments between beginResetModel and endResetModel, so attached views drop their old
 * indexes; rowCount, columnCount and data then read the stored table directly. The display role
 * gives a cell's shown part on one line, while WholeTextRole gives the full UTF-8 cell for
 * copying. The alignment role maps each column's code onto a horizontal Qt flag, always vertically
 * centred.
 */
#include "app/ContentTableModel.h"

#include "controls/CellTexts.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLUnicodeShown.h"

#include <algorithm>

namespace ombrix {

TContentTableModel::TContentTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TContentTableModel::SetTable(TContentTable table, std::vector<int32_t> alignments) {
  beginResetModel();
  table_ = std::move(table);
  alignments_ = std::move(alignments);
  // The column count is taken once here and capped at 1 << 20 (1048576) columns. An empty table
  // has no columns, whatever its column count says.
  columns_ = table_.empty() ? 0 : static_cast<int>(std::min<size_t>(table_.ColumnCount(), 1u << 20));
  endResetModel();
}

int TContentTableModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid()) return 0;
  // Qt counts rows in int, so a larger table shows only its first INT32_MAX rows. A valid parent
  // would mean a child level, which this flat table does not have.
  return static_cast<int>(std::min<size_t>(table_.size(), INT32_MAX));
}

int TContentTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

namespace {
// The grid lays out what it is handed: a long value as its shown part, on one
// line, in the order its characters really have. A copy takes the whole cell
// as it is.
QString Cell(const TContentTable &table, size_t row, int column, bool whole) {
  if (column < 0) return {};
  const std::string_view cell = table.Cell(row, static_cast<size_t>(column));
  if (whole) return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
  return CellTextInLine(UTF8ShownPart(cell));
}
} // namespace

QVariant TContentTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) {
    const size_t column = static_cast<size_t>(index.column());
    // A column without an entry in alignments_ is left-aligned.
    const int32_t alignment = column < alignments_.size() ? alignments_[column] : 0;
    const Qt::Alignment horizontal =
        alignment == 1 ? Qt::AlignRight : (alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != WholeTextRole) return {};
  return Cell(table_, static_cast<size_t>(index.row()), index.column(), role == WholeTextRole);
}

QVariant TContentTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return QString::fromStdString(ColumnIndexToLetters(section + 1, true));
}

Qt::ItemFlags TContentTableModel::flags(const QModelIndex &index) const {
  return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

} // namespace ombrix
