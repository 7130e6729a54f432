#pragma once
// The preview grid's model: reads the content table in place, so a list of a
// million rows costs no widget item per cell.
#include "output/OBLContentTable.h"

#include <QAbstractTableModel>

#include <vector>

namespace ombrix {

class TContentTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TContentTableModel(QObject *parent = nullptr);

  // Takes the table over. Columns are titled A, B, ... and rows numbered
  // from 1; alignments per column: 0 left, 1 right, 2 centre.
  void SetTable(TContentTable table, std::vector<int32_t> alignments = {});
  const TContentTable &Table() const { return table_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  TContentTable table_;
  std::vector<int32_t> alignments_;
  int columns_ = 0;
};

} // namespace ombrix
