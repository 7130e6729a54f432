#pragma once
// A set of options shown as check boxes in one column, in a grid of a given
// number of columns, or in one row; the ticked ones are read back as a list of
// their ids. The dialogs use it to choose file extensions from a general list.
#include "base/OBLBasicTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;

namespace ombrix {

struct TOptionsPanelOption {
  // 0: a check box; any other kind gets no control but keeps its grid place.
  int32_t Kind = 0;
  std::string Caption;
  std::string Id;
  int32_t Value = 0;
  bool Checked = false;
  // The panel's check box (owned by the panel), null until built.
  QCheckBox *Control = nullptr;
};
using TOptionsPanelOptions = std::vector<TOptionsPanelOption>;

class TOptionsPanel : public QWidget {
  Q_OBJECT
public:
  explicit TOptionsPanel(QWidget *parent = nullptr);

  // 1: one column; 2 or more: a grid; 0: one row. Takes effect at the next
  // SetOptions or SetOptionsArray, not on the check boxes already built.
  int32_t Columns() const { return columns_; }
  void SetColumns(int32_t columns) { columns_ = columns; }
  // Minimum width of every check box; 0 lets a grid share out its width.
  int32_t FixedControlWidth() const { return fixedControlWidth_; }
  void SetFixedControlWidth(int32_t width) { fixedControlWidth_ = width; }

  // Both lists split at "," and ";", trimmed, empty pieces dropped; an option
  // is ticked when its text occurs in the ticked list (case-sensitive).
  void SetOptions(std::string_view checkedList, std::string_view allList);
  // Replaces the options and their check boxes as a whole.
  void SetOptionsArray(const TOptionsPanelOptions &options);
  const TOptionsPanelOptions &Options() const { return options_; }

  // Ids of the ticked check boxes, in option order.
  TStrArray GetCheckedIds() const;
  // Empty when nothing is ticked.
  std::string GetCheckedOptions(std::string_view separator) const;

  // Any check box changed; the panel is the sender.
  std::function<void(TOptionsPanel *sender)> OnChange;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void BuildControls();
  void ShareOutWidth();

  int32_t columns_ = 1;
  int32_t fixedControlWidth_ = 0;
  TOptionsPanelOptions options_;
  // Row panels and check boxes of the last build.
  std::vector<QWidget *> built_;
  // Empty cells of options without a control, inside the row panels.
  std::vector<QWidget *> gaps_;
};

} // namespace ombrix
