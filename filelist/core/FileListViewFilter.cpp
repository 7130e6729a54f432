// The view filter: rules, the filtered rows and the switch.
#include "filelist/core/FileListViewFilter.h"

#include "base/OBLRegExprFront.h"
#include "base/OBLUnicode.h"
#include "filelist/core/FileListColumnValues.h"
#include "filelist/core/FileListCore.h"

namespace ombrix {

bool ViewFilterRuleMatches(const TFileListViewFilterRec &rule, const std::string &text,
                           const TFileListViewItem &entry, const TFileListViewAudioInfo *audio) {
  if (rule.RuleKind != 0) return false;
  const TFileListColumnRec *row = ColumnValueRec(rule.ColumnType);
  if (!row || !row->ViewFilter) return false;
  TFileListCellRecords records;
  records.Audio = audio;
  const TFileListRawValue raw = row->Value(entry, records, TFileListValueContext{});
  if (!raw.Present) return false;
  std::string_view value = raw.Text;
  std::string lowered;
  if (rule.LowerCase) {
    lowered = UTF8LowerCase(value);
    value = lowered;
  }
  switch (rule.MatchMode) {
  case 0: return value == text;
  case 1: return value.find(text) != std::string_view::npos;
  case 2: return value.starts_with(text);
  case 3: return RegExMatchesWhole(std::string(value), text);
  default: return false;
  }
}

TIntArray TFileListCore::BuildFilteredRows() const {
  CheckArrayRoom(static_cast<size_t>(ItemCount()) * sizeof(int32_t));
  TIntArray rows;
  rows.reserve(static_cast<size_t>(ItemCount()));
  // Each rule's text is lower-cased once, not once per entry.
  TStrArray texts;
  texts.reserve(filterRules_.size());
  for (const TFileListViewFilterRec &rule : filterRules_)
    texts.push_back(rule.LowerCase ? UTF8LowerCase(rule.Text) : rule.Text);
  for (int32_t i = 0; i < ItemCount(); ++i) {
    const TFileListViewItem &e = Item(i);
    const TFileListViewAudioInfo *audio =
        e.AudioInfoIndex >= 0 && static_cast<size_t>(e.AudioInfoIndex) < audioInfos_.size()
            ? &audioInfos_[static_cast<size_t>(e.AudioInfoIndex)]
            : nullptr;
    for (size_t r = 0; r < filterRules_.size(); ++r) {
      if (ViewFilterRuleMatches(filterRules_[r], texts[r], e, audio)) {
        rows.push_back(i);
        break;
      }
    }
  }
  return rows;
}

void TFileListCore::ApplyViewFilter() {
  if (ViewFilterSuspended) return;
  // Built aside: memory that runs out leaves the rows shown.
  TIntArray rows = BuildFilteredRows();
  filteredRows_.swap(rows);
  if (filterOn_) RefreshItemCount();
}

void TFileListCore::SetFilterOn(bool value) {
  if (value == filterOn_) return;
  if (value) {
    // The rows first: memory that runs out leaves the filter off.
    ApplyViewFilter();
    filterOn_ = true;
    if (!ViewFilterSuspended) RefreshItemCount();
  } else {
    filterOn_ = false;
    RefreshItemCount();
  }
}

} // namespace ombrix
