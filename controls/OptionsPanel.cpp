/*
 * Builds an options panel's check boxes and lays them out in one column, in a grid of row panels,
 * or in a single row panel. SetOptions parses text lists into options. SetOptionsArray stores the
 * options and calls BuildControls, which discards the last build's widgets and creates new ones.
 * Ticked state is read back from the check boxes, so it reflects the user's clicks. In a grid
 * without a fixed width, ShareOutWidth gives every cell the same minimum width on each resize.
 */
#include "controls/OptionsPanel.h"

#include "base/OBLBasicSplit.h"
#include "controls/RawPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace ombrix {

namespace {

TStrArray SplitList(std::string_view text) {
  TStrArray parts;
  ExplodeCharSetEx(parts, text, true, true, true, TByteSet(",;"));
  return parts;
}

} // namespace

TOptionsPanel::TOptionsPanel(QWidget *parent) : QWidget(parent) {
  resize(300, 50);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Auto-sized: the panel takes the height its check boxes need.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void TOptionsPanel::SetOptions(std::string_view checkedList, std::string_view allList) {
  const TStrArray checked = SplitList(checkedList);
  TOptionsPanelOptions options;
  for (const std::string &item : SplitList(allList)) {
    TOptionsPanelOption option;
    option.Caption = item;
    option.Id = item;
    // Duplicates in the full list are kept, so a repeated item gives two check boxes with the same
    // id.
    option.Checked = std::find(checked.begin(), checked.end(), item) != checked.end();
    options.push_back(std::move(option));
  }
  SetOptionsArray(options);
}

void TOptionsPanel::SetOptionsArray(const TOptionsPanelOptions &options) {
  options_ = options;
  // Pointers copied in with the options would refer to widgets of another build, so they are
  // cleared and only BuildControls sets them.
  for (TOptionsPanelOption &option : options_) option.Control = nullptr;
  BuildControls();
}

void TOptionsPanel::BuildControls() {
  // Check boxes inside row panels are children of those panels and are deleted with them; the
  // Control pointers into them were already cleared by SetOptionsArray.
  for (QWidget *widget : built_) delete widget;
  built_.clear();
  gaps_.clear();
  auto *outer = static_cast<QVBoxLayout *>(layout());
  // Drop the stretch items of an earlier build.
  while (QLayoutItem *item = outer->takeAt(0)) delete item;

  QBoxLayout *target = outer;
  QHBoxLayout *singleRow = nullptr;
  if (columns_ == 0) {
    auto *rowPanel = new TRawPanel(this);
    singleRow = new QHBoxLayout(rowPanel);
    singleRow->setContentsMargins(0, 0, 0, 0);
    singleRow->setSpacing(0);
    outer->addWidget(rowPanel);
    built_.push_back(rowPanel);
    target = singleRow;
  }
  QHBoxLayout *row = nullptr;
  int32_t c = 0;
  // c is the column of the next cell: with 3 columns it runs 0,1,2,0,... and a new row panel
  // starts each time it is 0.
  for (size_t i = 0; i < options_.size(); ++i) {
    QWidget *parent = this;
    if (columns_ > 1) {
      if (c == 0) {
        auto *rowPanel = new TRawPanel(this);
        // Rows pass on no minimum width, so the panel can narrow again after
        // its check boxes were widened.
        rowPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row = new QHBoxLayout(rowPanel);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The stretch stays last, because cells are inserted before it at count()-1, which keeps
        // them packed at the start of the row.
        row->addStretch(100);
        outer->addWidget(rowPanel);
        built_.push_back(rowPanel);
      }
      parent = row->parentWidget();
      target = row;
      c = c + 1 >= columns_ ? 0 : c + 1;
    } else if (singleRow) {
      parent = singleRow->parentWidget();
    }
    TOptionsPanelOption &option = options_[i];
    if (option.Kind != 0) {
      // The place counts: an empty cell of the same width keeps the grid.
      if (columns_ > 1) {
        auto *gap = new QWidget(parent);
        gap->setFixedSize(std::max(fixedControlWidth_, 0), 0);
        gaps_.push_back(gap);
        row->insertWidget(row->count() - 1, gap);
      }
      continue;
    }
    auto *box = new QCheckBox(QString::fromStdString(option.Caption), parent);
    box->setChecked(option.Checked);
    box->setContentsMargins(0, 2, 0, 2);
    box->setProperty("Tag", int(i));
    box->setMinimumWidth(fixedControlWidth_);
    // Connected after setChecked, so building the panel does not call OnChange.
    connect(box, &QCheckBox::toggled, this, [this] {
      if (OnChange) OnChange(this);
    });
    option.Control = box;
    // As wide as the larger of caption and minimum width, so the columns of
    // a grid line up also in a last row that is not full.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (columns_ > 1)
      row->insertWidget(row->count() - 1, box);
    else
      target->addWidget(box);
    if (parent == this) built_.push_back(box);
  }
  if (singleRow) singleRow->addStretch(100);
  ShareOutWidth();
  updateGeometry();
}

void TOptionsPanel::ShareOutWidth() {
  if (fixedControlWidth_ != 0 || columns_ <= 1) return;
  // Example: a width of 400 with 3 columns gives 400/3-3 = 130 pixels per cell; a narrower panel
  // is clamped at 0.
  const int minimum = std::max(0, width() / columns_ - columns_);
  for (const TOptionsPanelOption &option : options_)
    if (option.Kind == 0 && option.Control) option.Control->setMinimumWidth(minimum);
  for (QWidget *gap : gaps_) gap->setFixedWidth(minimum);
}

void TOptionsPanel::resizeEvent(QResizeEvent *event) {
  ShareOutWidth();
  QWidget::resizeEvent(event);
}

TStrArray TOptionsPanel::GetCheckedIds() const {
  TStrArray ids;
  for (const TOptionsPanelOption &option : options_)
    if (option.Kind == 0 && option.Control && option.Control->isChecked()) ids.push_back(option.Id);
  return ids;
}

std::string TOptionsPanel::GetCheckedOptions(std::string_view separator) const {
  return Implode(GetCheckedIds(), separator);
}

} // namespace ombrix
