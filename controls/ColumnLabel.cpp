/*
 * Turns a caption of tab- and line-separated text into a grid of cells and paints it as a label
 * with a see-through background. SetCaption parses the caption once into cells_ and keeps a skip
 * flag for each cell. Each paint recomputes the column starts from the current font and the fixed
 * width. When formatting is on, each paint also reads every cell's leading codes for weight and
 * colour. The size hints depend only on the number of lines.
 */
#include "controls/ColumnLabel.h"

#include "base/OBLBasicSplit.h"
#include "controls/OBLTextMeasurerQt.h"

#include <QPainter>

#include <algorithm>

namespace ombrix {

namespace {
constexpr std::string_view kSkipMarker = "#CLS#";
constexpr int32_t kColumnGap = 20;
} // namespace

TColumnLabelCells ParseColumnLabelCaption(std::string_view caption) {
  TColumnLabelCells result;
  if (caption.empty()) return result;
  Explode2D(result.Cells, caption, "\r\n", "\t");
  // Skip gets one row per line and is filled in step with the cells, so Skip[row][k] always pairs
  // with Cells[row][k].
  result.Skip.resize(result.Cells.size());
  for (size_t row = 0; row < result.Cells.size(); ++row) {
    for (std::string &cell : result.Cells[row]) {
      // A cell shorter than the marker compares unequal and is never flagged; "#CLS#Title" becomes
      // "Title" with its flag set.
      const bool skip = cell.compare(0, kSkipMarker.size(), kSkipMarker) == 0;
      if (skip) cell.erase(0, kSkipMarker.size());
      result.Skip[row].push_back(skip);
    }
  }
  return result;
}

TIntArray ColumnLabelStarts(const TColumnLabelCells &cells, int32_t fixedColumnWidth,
                            const TTextMeasurer &measurer) {
  size_t columns = 0;
  // The longest line sets the column count; shorter lines just leave their later columns empty.
  for (const TStrArray &row : cells.Cells) columns = std::max(columns, row.size());
  TIntArray starts(columns, 0);
  if (fixedColumnWidth > 0) {
    // With a fixed width of 50, three columns start at 0, 50 and 100, whatever the cells hold.
    for (size_t k = 0; k < columns; ++k) starts[k] = static_cast<int32_t>(k) * fixedColumnWidth;
    return starts;
  }
  TIntArray widths(columns, 0);
  // A column whose every cell is skipped keeps width 0, so the next column starts at the same x.
  for (size_t row = 0; row < cells.Cells.size(); ++row)
    for (size_t k = 0; k < cells.Cells[row].size(); ++k)
      if (!cells.Skip[row][k])
        widths[k] = std::max(widths[k], measurer.TextWidth(cells.Cells[row][k]) + kColumnGap);
  // Widths 60 and 40 give starts 0, 60 and 100; the last column's width is never used.
  for (size_t k = 1; k < columns; ++k) starts[k] = starts[k - 1] + widths[k - 1];
  return starts;
}

TColumnLabelCellFormat ParseColumnLabelCell(std::string_view cell) {
  TColumnLabelCellFormat format;
  const size_t blank = cell.find(' ');
  // Without a leading backslash or without a blank, nothing is read as a code and the whole cell
  // is drawn as is.
  if (cell.empty() || cell[0] != '\\' || blank == std::string_view::npos) {
    format.Text = std::string(cell);
    return format;
  }
  TStrArray codes;
  Explode(codes, "\\", cell.substr(0, blank));
  // Codes other than b, or c followed by six characters, are ignored; with several colour codes
  // the last one wins.
  for (const std::string &code : codes) {
    if (code == "b") format.Bold = true;
    if (code.size() == 7 && code[0] == 'c') format.Color = HexTextToColorDef(code.substr(1), 0);
  }
  format.Text = std::string(cell.substr(blank + 1));
  return format;
}

TColumnLabel::TColumnLabel(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  SetCaption("");
}

void TColumnLabel::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  cells_ = ParseColumnLabelCaption(caption_);
  // The line count sets the height hint, so the layout is told before the repaint.
  updateGeometry();
  update();
}

void TColumnLabel::SetFixedColumnWidth(int32_t value) {
  if (value == fixedColumnWidth_) return;
  fixedColumnWidth_ = value;
  // Only the x positions of the columns move, so a repaint is enough and the height hint stays.
  update();
}

void TColumnLabel::SetFormattingEnabled(bool value) {
  if (value == formattingEnabled_) return;
  formattingEnabled_ = value;
  update();
}

TIntArray TColumnLabel::ColumnStarts() const {
  return ColumnLabelStarts(cells_, fixedColumnWidth_, TQtTextMeasurer(font()));
}

QSize TColumnLabel::sizeHint() const {
  if (cells_.Cells.empty()) return QSize(0, 21);
  const int lineHeight = QFontMetrics(font()).height();
  return QSize(0, static_cast<int>(cells_.Cells.size()) * lineHeight);
}

void TColumnLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const int lineHeight = QFontMetrics(font()).height();
  const TIntArray starts = ColumnStarts();
  for (size_t row = 0; row < cells_.Cells.size(); ++row) {
    for (size_t k = 0; k < cells_.Cells[row].size(); ++k) {
      TColumnLabelCellFormat format;
      // With formatting off, codes such as \b are drawn literally.
      if (formattingEnabled_)
        format = ParseColumnLabelCell(cells_.Cells[row][k]);
      else
        format.Text = cells_.Cells[row][k];
      QFont cellFont = font();
      cellFont.setBold(format.Bold);
      painter.setFont(cellFont);
      // The low byte is red, then green, then blue, so the default colour 0 draws black.
      painter.setPen(QColor(format.Color & 0xFF, (format.Color >> 8) & 0xFF, (format.Color >> 16) & 0xFF));
      // The rect starts at the cell's column and reaches four widget widths to the right, giving a
      // long cell, such as a skipped title, room to run across later columns.
      const QRect cellRect(starts[k], static_cast<int>(row) * lineHeight, width() * 4, lineHeight);
      painter.drawText(cellRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       QString::fromStdString(format.Text));
    }
  }
}

} // namespace ombrix
