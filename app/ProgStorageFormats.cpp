// Storage formats, output commands and preview. The combo, the switch of the
// preview control and the grid preview are in place; the text, image and
// print outputs are a stand-in (the memo shows the content table as
// tab-separated lines, the image box stays empty, the commands do nothing)
// until the writers are wired in.
#include "app/Prog.h"

#include "controls/AdvancedMemo.h"
#include "controls/ImageScrollBox.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListView.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"
#include "texts/SprResGlobal.h"

#include <QFont>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>

namespace ombrix {

namespace {

constexpr int32_t tSave = 194;
constexpr int32_t tPrint = 222;
constexpr int32_t kPrint = 9;

struct TStorageFormat {
  int32_t Id;
  const char *StrId;
  int64_t CaptionOrdinal; // text id 897 + n
};

// In the combo's display order.
constexpr TStorageFormat kStorageFormats[] = {
    {0, "txt", 975 - 897}, {2, "html", 980 - 897}, {1, "csv", 979 - 897}, {6, "xlsx", 981 - 897},
    {7, "ods", 982 - 897}, {8, "dif", 983 - 897},  {4, "png", 977 - 897}, {5, "jpg", 978 - 897},
    {3, "bmp", 976 - 897}, {9, "print", 984 - 897},
};

void ShowOnly(QWidget *control) {
  if (auto *stack = qobject_cast<QStackedLayout *>(control->parentWidget()->layout())) stack->setCurrentWidget(control);
}

} // namespace

void Tprog::FillStorageFormats() {
  for (const TStorageFormat &format : kStorageFormats)
    cb_storageformat->AddItemSpr(TSprCaption(format.CaptionOrdinal), format.StrId, format.Id);
  cb_storageformat->SetSelectedIntId(0);
}

void Tprog::ApplyStorageFormat(int32_t format) {
  if (format == kPrint && CurrentStorageFormat != kPrint)
    bt_save->setText(QString::fromStdString(TextTable[tPrint] + "..."));
  else if (CurrentStorageFormat == kPrint && format != kPrint)
    bt_save->setText(QString::fromStdString(TextTable[tSave] + "..."));
  CurrentStorageFormat = format;
  switch (format) {
  case 0: case 1: case 2: case 8:
    // One preview font for all text formats until their own font options exist.
    memo_preview->setFont(QFont(QString::fromStdString(PreviewFontName), PreviewFontSize > 0 ? PreviewFontSize : -1));
    ShowOnly(memo_preview);
    break;
  case 3: case 4: case 5: case 9: ShowOnly(imagescrollbox_preview); break;
  case 6: case 7: ShowOnly(grid_preview); break;
  default: break;
  }
}

void Tprog::cb_storageformatSelectionChange() {
  ApplyStorageFormat(cb_storageformat->SelectedIntId());
  CreatePreview();
}

void Tprog::CreatePreview() {
  if (!ProgramReady || !ShowPreview) return;
  ++PreviewBuildCount;
  const TFileListCore &core = lv_files->Core();
  const TFileListCoreExportSource source(core);
  switch (CurrentStorageFormat) {
  case 3: case 4: case 5: case 9:
    imagescrollbox_preview->ClearImage();
    return;
  case 6: case 7: {
    TStrArray2D table;
    if (core.ItemCount() > 0) GetExportTable(source, table, true, false, true, false);
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(source, formats);
    std::vector<int32_t> alignments;
    for (const TFileListViewExportColumnFormatInfo &info : formats) alignments.push_back(info.Alignment);
    grid_model->SetTable(std::move(table), std::move(alignments));
    return;
  }
  default: break;
  }
  TStrArray2D table;
  GetExportTable(source, table, true, true, true, false);
  std::string text;
  for (const TStrArray &row : table) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) text += '\t';
      text += row[c];
    }
    text += '\n';
  }
  memo_preview->setPlainText(QString::fromStdString(text));
}

void Tprog::bt_saveClick() {}

void Tprog::bt_clipbrdClick() {}

void Tprog::m_printClick() {}

} // namespace ombrix
