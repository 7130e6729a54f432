#pragma once
// A label whose caption is a small table: lines at CR LF, cells at tabs,
// columns as wide as their widest cell plus 20 (or a fixed width). A cell
// that begins with "#CLS#" is drawn at its column but does not widen it, so
// a title can run across the columns. With FormattingEnabled a cell like
// "\b\cFF0000 word" draws "word" bold in red.
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

// The caption as cells and the skip flag of each cell (marker removed).
struct TColumnLabelCells {
  TStrArray2D Cells;
  TBooleanArray2D Skip;
};
TColumnLabelCells ParseColumnLabelCaption(std::string_view caption);
// Start x of every column; widths from the cells whose skip flag is clear.
TIntArray ColumnLabelStarts(const TColumnLabelCells &cells, int32_t fixedColumnWidth,
                            const TTextMeasurer &measurer);

// A cell's format codes: the text drawn, bold or not, and its colour.
struct TColumnLabelCellFormat {
  std::string Text;
  bool Bold = false;
  TColor Color = 0;
};
TColumnLabelCellFormat ParseColumnLabelCell(std::string_view cell);

class TColumnLabel : public QWidget {
  Q_OBJECT
public:
  explicit TColumnLabel(QWidget *parent = nullptr);

  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  int32_t FixedColumnWidth() const { return fixedColumnWidth_; }
  void SetFixedColumnWidth(int32_t value);
  bool FormattingEnabled() const { return formattingEnabled_; }
  void SetFormattingEnabled(bool value);
  const TColumnLabelCells &Cells() const { return cells_; }
  // Column starts as painted with the current font.
  TIntArray ColumnStarts() const;

  // Width 0 (the table may be wider); height 21 when empty, else the lines
  // times the height of "Wg".
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::string caption_;
  TColumnLabelCells cells_;
  int32_t fixedColumnWidth_ = 0;
  bool formattingEnabled_ = false;
};

} // namespace ombrix
