#pragma once
// The view filter: with it on, the view's rows are the entries that match at
// least one rule, in list order. The program never switches it on and never
// adds a rule; tests reach it through the list's rule array.
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

struct TFileListViewFilterRec {
  // Only the path and the six audio text columns can match.
  TFileListViewColumnType ColumnType = flvColNone;
  std::string Text;
  // Carried, never read.
  int32_t Reserved = 0;
  // 0 equal, 1 contains, 2 starts with, 3 regular expression matching the
  // whole value; other modes never match.
  int32_t MatchMode = 0;
  // Text and value compared lower-cased.
  bool LowerCase = false;
  // 0: the rule is tested; any other value: it never matches.
  int32_t RuleKind = 0;
};
using TFileListViewFilterArray = std::vector<TFileListViewFilterRec>;

// One rule against one entry. text is the rule's Text as the test uses it
// (lower-cased already when the rule says so); audio is the entry's audio
// record or null.
bool ViewFilterRuleMatches(const TFileListViewFilterRec &rule, const std::string &text,
                           const TFileListViewItem &entry, const TFileListViewAudioInfo *audio);

} // namespace ombrix
