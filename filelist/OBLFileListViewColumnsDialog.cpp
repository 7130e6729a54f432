/*
 * Lets the user choose which file-list columns are shown and in what order. SetColumns turns pairs
 * of a column info index and a visibility flag into rows_, taking each caption and category from
 * the file list core. RefreshList copies rows_ into a checkable list view, and GetColumns reads
 * the pairs back from the view's items in their order. The window is built on the first Execute,
 * and Reset reloads the default order without closing it. ShowColumnsDialog fills in translated
 * captions, loads the current order and, on OK, stores the widths and then applies the chosen
 * order.
 */
#include "filelist/OBLFileListViewColumnsDialog.h"

#include "controls/RawPanel.h"
#include "controls/VirtualListView.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListColumnOrder.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ombrix {

namespace {

constexpr int kEdge = 10;
constexpr int kButtonGap = 6;
constexpr int kMinButtonWidth = 75;
// Pixel width of each of the two list columns.
constexpr int kColumnWidth = 190;

QPushButton *MakeButton(QWidget *parent, const std::string &caption) {
  auto *button = new QPushButton(QString::fromStdString(caption), parent);
  button->setMinimumWidth(kMinButtonWidth);
  // With auto-default off, a focused button does not take Enter from OK, the only default button.
  button->setAutoDefault(false);
  return button;
}

} // namespace

// Only a reference is kept, so the file list core must outlive the dialog.
TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListCore &fileList) : fileList_(fileList) {}

TFileListViewColumnsDialog::~TFileListViewColumnsDialog() {
  // window_ is a guarded pointer: if the window is already gone, data() is null and the delete
  // does nothing.
  delete window_.data();
}

void TFileListViewColumnsDialog::SetColumns(const TFileListViewColumnVisInfoArray &columns) {
  rows_.clear();
  const TFileListViewColumnInfos &infos = fileList_.ColumnInfos();
  for (const TFileListViewColumnVisInfoRec &pair : columns) {
    // Pairs whose index falls outside the column infos are dropped, so there may be fewer rows
    // than pairs.
    if (pair.ColumnInfoIndex < 0 || pair.ColumnInfoIndex >= static_cast<int32_t>(infos.size())) continue;
    const TFileListViewColumnInfo &info = infos[static_cast<size_t>(pair.ColumnInfoIndex)];
    AddColInfo(pair.ColumnInfoIndex, info.ColumnType, pair.Visible, info.Caption,
               fileList_.GetColumnGroupCaption(info.ColumnType));
  }
  // Does nothing before the window exists; BuildWindow fills the view itself.
  RefreshList();
}

int32_t TFileListViewColumnsDialog::AddColInfo(int32_t columnInfoIndex, TFileListViewColumnType columnType,
                                               bool visible, const std::string &caption,
                                               const std::string &category) {
  rows_.push_back({columnInfoIndex, columnType, caption, category, visible});
  // Returns the new row's index.
  return static_cast<int32_t>(rows_.size()) - 1;
}

void TFileListViewColumnsDialog::RefreshList() {
  if (!listView_) return;
  TVirtualListViewModel &model = listView_->Model();
  listView_->BeginUpdate();
  model.ClearItems();
  for (const TFileListViewColumnsDialogColInfoRec &row : rows_)
    model.AddItemStrings(row.Visible, row.ColumnInfoIndex, row.Caption, row.Category);
  listView_->EndUpdate();
}

void TFileListViewColumnsDialog::BuildWindow() {
  auto *window = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint);
  window_ = window;
  window->setWindowTitle(QString::fromStdString(StrColumns));
  window->resize(430, 480);
  window->setMinimumSize(350, 350);
  window->setLayoutDirection(BidiMode);

  auto *outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto *clientPanel = new TRawPanel(window);
  auto *clientLayout = new QVBoxLayout(clientPanel);
  clientLayout->setContentsMargins(kEdge, kEdge, kEdge, 0);
  listView_ = new TVirtualListView(clientPanel);
  listView_->setObjectName("lv_columns");
  listView_->SetCheckboxes(true);
  listView_->CheckboxViaRow = false;
  // Column 0 shows the caption and column 1 the category, in the order AddItemStrings receives
  // them.
  listView_->AddColumn(vlvColCustomStr, 0, StrColumn, kColumnWidth);
  listView_->AddColumn(vlvColCustomStr, 1, StrCategory, kColumnWidth);
  clientLayout->addWidget(listView_);
  outer->addWidget(clientPanel, 1);

  // Fills the new view from the rows that SetColumns stored before the window existed.
  RefreshList();

  // OK left of Cancel at the left edge, Reset at the right edge; the gaps are
  // the sums of the neighbours' spacings.
  auto *bottomPanel = new TRawPanel(window);
  auto *bottomLayout = new QHBoxLayout(bottomPanel);
  bottomLayout->setContentsMargins(kEdge, kEdge, kEdge, kEdge);
  bottomLayout->setSpacing(0);
  QPushButton *cancel = MakeButton(bottomPanel, StrCancel);
  cancel->setObjectName("bt_cancel");
  buttonOk_ = MakeButton(bottomPanel, StrOk);
  buttonOk_->setObjectName("bt_ok");
  buttonOk_->setDefault(true);
  QPushButton *reset = MakeButton(bottomPanel, StrReset);
  reset->setObjectName("bt_reset");
  reset->setToolTip(QString::fromStdString(StrResetToDefault));
  bottomLayout->addWidget(buttonOk_);
  // OK and Cancel are 12 pixels apart; Reset sits 6 pixels beyond the stretch.
  bottomLayout->addSpacing(kButtonGap + kButtonGap);
  bottomLayout->addWidget(cancel);
  bottomLayout->addStretch(1);
  bottomLayout->addSpacing(kButtonGap);
  bottomLayout->addWidget(reset);
  outer->addWidget(bottomPanel);
  QWidget::setTabOrder(listView_, buttonOk_);
  QWidget::setTabOrder(buttonOk_, cancel);
  QWidget::setTabOrder(cancel, reset);

  QObject::connect(buttonOk_, &QPushButton::clicked, window, [window] { window->done(kResultOk); });
  QObject::connect(cancel, &QPushButton::clicked, window, [window] { window->done(kResultCancel); });
  // Reset does not close the window; the defaults take effect only if OK is then pressed.
  QObject::connect(reset, &QPushButton::clicked, window, [this] { ButtonResetClick(); });
}

int TFileListViewColumnsDialog::Execute() {
  if (!window_) BuildWindow();
  // The OK button takes the focus once the window is shown.
  QPointer<QPushButton> ok = buttonOk_;
  QTimer::singleShot(0, window_, [ok] {
    if (ok) ok->setFocus(Qt::OtherFocusReason);
  });
  // Returns kResultOk or kResultCancel from the buttons, or QDialog's rejected value after Escape
  // or the close box.
  return window_->exec();
}

TFileListViewColumnVisInfoArray TFileListViewColumnsDialog::GetColumns() const {
  TFileListViewColumnVisInfoArray columns;
  if (!listView_) return columns;
  // An empty list before the window exists; otherwise one pair per item, in the view's order.
  for (const TVirtualListViewItem &item : listView_->Model().Items()) columns.push_back({item.ID, item.Checked});
  return columns;
}

void TFileListViewColumnsDialog::ButtonResetClick() {
  SetColumns(GetDefaultColumnOrder(fileList_));
}

// --- Running it for a file list ----------------------------------------------------------

int ShowColumnsDialog(TFileListCore &fileList, Qt::LayoutDirection bidiMode,
                      const std::function<void()> &storeColumnWidths) {
  // A local dialog: its window is deleted when this function returns.
  TFileListViewColumnsDialog dialog(fileList);
  // Before the first language load the table is empty; the English defaults stay.
  if (!TextTable.IsEmpty()) {
    dialog.StrColumns = TextTable[txColumns];
    dialog.StrColumn = TextTable[txColumn];
    dialog.StrCategory = TextTable[txCategory];
    dialog.StrOk = TextTable[txOK];
    dialog.StrCancel = TextTable[txCancel];
    dialog.StrReset = TextTable[txReset];
    dialog.StrResetToDefault = TextTable[txResetToDefault];
  }
  dialog.BidiMode = bidiMode;
  // Synced before the order is read, so the pairs carry the current visibility flags.
  fileList.SyncColumnVisibleFlags();
  dialog.SetColumns(GetColumnOrder(fileList));
  const int result = dialog.Execute();
  if (result == TFileListViewColumnsDialog::kResultOk) {
    // The widths are stored while the old columns are still in place, before SetColumnOrder
    // changes them.
    if (storeColumnWidths) storeColumnWidths();
    fileList.SetColumnOrder(dialog.GetColumns(), true, true);
  }
  return result;
}

int ShowColumnsDialog(TFileListView &view) {
  // Runs the dialog with the view's own layout direction, and with its StoreColumnWidths as the
  // width callback.
  return ShowColumnsDialog(view.Core(), view.layoutDirection(), [&view] { view.StoreColumnWidths(); });
}

} // namespace ombrix
