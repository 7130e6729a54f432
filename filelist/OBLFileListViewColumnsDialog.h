#pragma once
// The column chooser: a modal window with one row per column (caption and
// category) and a check box per row. Rows can be dragged into a new order,
// removed with the Delete key and sorted by a header click; OK hands the
// rows as they then stand back as a column order. Only column infos with
// DefaultColumn set take part, and the program's registry sets it for none,
// so in this program the chooser opens empty.
//
// Main thread only. One object per use: the file list creates it, runs it
// and frees it.
#include "filelist/core/FileListCore.h"

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QPushButton;

namespace ombrix {

class TFileListView;
class TVirtualListView;

struct TFileListViewColumnsDialogColInfoRec {
  int32_t ColumnInfoIndex = 0;
  TFileListViewColumnType ColumnType = flvColNone;
  std::string Caption;
  std::string Category;
  bool Visible = false;
};
using TFileListViewColumnsDialogColInfoArr = std::vector<TFileListViewColumnsDialogColInfoRec>;

class TFileListViewColumnsDialog {
public:
  explicit TFileListViewColumnsDialog(TFileListCore &fileList);
  virtual ~TFileListViewColumnsDialog();
  TFileListViewColumnsDialog(const TFileListViewColumnsDialog &) = delete;
  TFileListViewColumnsDialog &operator=(const TFileListViewColumnsDialog &) = delete;

  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrColumns = "Columns";
  std::string StrColumn = "Column";
  std::string StrCategory = "Category";
  std::string StrReset = "Reset";
  std::string StrResetToDefault = "Reset to Default";
  Qt::LayoutDirection BidiMode = Qt::LeftToRight;

  // Replaces the rows: one per pair, caption and type from the list's
  // column infos, category from the list's column-group caption.
  void SetColumns(const TFileListViewColumnVisInfoArray &columns);
  int32_t AddColInfo(int32_t columnInfoIndex, TFileListViewColumnType columnType, bool visible,
                     const std::string &caption, const std::string &category);
  // Fills the list view from the rows, when the window exists.
  void RefreshList();
  // Builds the window at the first call and shows it modally: 1 for OK,
  // 2 for Cancel, 0 when closed otherwise.
  int Execute();
  // One pair per list-view row in its current order: (ID, checked).
  TFileListViewColumnVisInfoArray GetColumns() const;
  // Reset: the rows of the list's default order.
  void ButtonResetClick();

  const TFileListViewColumnsDialogColInfoArr &Rows() const { return rows_; }
  // The window and its list view once built (for tests), else null.
  QDialog *Window() const { return window_; }
  TVirtualListView *ListView() const { return listView_; }

  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

private:
  void BuildWindow();

  TFileListCore &fileList_;
  TFileListViewColumnsDialogColInfoArr rows_;
  QPointer<QDialog> window_;
  TVirtualListView *listView_ = nullptr;
  QPushButton *buttonOk_ = nullptr;
};

// Runs the chooser for the list and, on OK, stores the view's column widths
// (storeColumnWidths, may be empty) and applies the order with a rebuild of
// the columns and a start of the needed read-outs. Returns the window's result.
int ShowColumnsDialog(TFileListCore &fileList, Qt::LayoutDirection bidiMode,
                      const std::function<void()> &storeColumnWidths);
// The same for the list widget: its direction and its dragged column widths.
int ShowColumnsDialog(TFileListView &view);

} // namespace ombrix
