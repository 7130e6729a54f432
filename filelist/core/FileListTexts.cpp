/*
 * Builds the list's default texts; the thirteen category names, singular and plural, come from
 * GetFileCategoryName for indices 0 to 12, matching the arrays' size, and the status texts keep
 * their fixed order.
 */
#include "filelist/core/FileListTexts.h"

#include "filelist/core/FileListCategories.h"

namespace ombrix {

TFileListViewStrRes DefaultFileListTexts() {
  TFileListViewStrRes texts;
  for (int32_t i = 0; i < 13; ++i) {
    texts.CategorySingular[static_cast<size_t>(i)] = GetFileCategoryName(i, false);
    texts.CategoryPlural[static_cast<size_t>(i)] = GetFileCategoryName(i, true);
  }
  return texts;
}

TStrArray DefaultStatusTexts() {
  return {"New",
          "Changed",
          "Not Changed",
          "",
          "Error",
          "Error - File not found",
          "Error - Invalid Filename",
          "Error - File already exists",
          "Error - Saving Failed",
          "Error - Processing Failed",
          "Error - Saving Failed"};
}

} // namespace ombrix
