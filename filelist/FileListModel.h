#pragma once
// TFileListModel: the Qt model over the file-list core. It stores nothing of
// its own but the header the core last gave it and the row count it last
// announced: every cell is asked of the core when the view paints it. The
// core sorts and filters itself, so there is no proxy in between.
#include "filelist/core/FileListCore.h"
#include "filelist/core/FileListInterfaces.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>

namespace ombrix {

class TSysIconsImageList;

class TFileListModel : public QAbstractTableModel, public TFileListModelNotifier {
  Q_OBJECT
public:
  // The entry index of a row (rows are entries here).
  static constexpr int EntryIndexRole = Qt::UserRole + 1;
  // The MIME type of a drag of our own rows; it carries no data, the drop
  // reads the view's selection.
  static constexpr const char *kRowsMimeType = "application/x-ombrix-filelist-rows";

  // Registers itself as the core's notifier and takes the core's header.
  TFileListModel(TFileListCore &core, TSysIconsImageList *icons, QObject *parent = nullptr);
  ~TFileListModel() override;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &indexes) const override;
  Qt::DropActions supportedDropActions() const override;

  // The text of a cell as the list shows it: a long value's shown part.
  QString CellText(int32_t row, int32_t column) const;
  // The whole text of that cell with its characters as they are (WholeTextRole):
  // a copy is data, not display.
  QString WholeCellText(int32_t row, int32_t column) const;

  const TFileListViewHeader &Header() const { return header_; }
  TFileListCore &Core() const { return core_; }

  // Calls of data() so far, for tests that count what a repaint asks.
  int64_t DataCalls() const { return dataCalls_; }
  void ResetDataCalls() { dataCalls_ = 0; }
  // Sees every data() call (tests record which cells a repaint asks for).
  std::function<void(const QModelIndex &index, int role)> DataProbe;

  // TFileListModelNotifier.
  void ItemCountChanged(int32_t rowCount) override;
  void RowsChanged(int32_t first, int32_t last) override;
  void RowsReordered() override;
  void HeaderChanged(const TFileListViewHeader &header) override;

signals:
  // The header was replaced: the view applies the widths.
  void HeaderApplied();
  // The row count changed (the view clears its selection when rows went).
  void RowCountApplied(int32_t oldCount, int32_t newCount);

private:
  TFileListCore &core_;
  TSysIconsImageList *icons_;
  TFileListViewHeader header_;
  int32_t rows_ = 0;
  mutable int64_t dataCalls_ = 0;
};

} // namespace ombrix
