/*
 * Splits the old full name into folder, bare name and extension, trims each new part, and gives
 * the kept-subfolders base a trailing slash.
 */
#include "output/OBLFileNameCreator.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"

namespace ombrix {

void TFileNameCreatorObj::SetFileNameOld(std::string_view value) {
  fileNameOld_ = value;
  std::string name;
  // With no split the whole value counts as the name.
  if (!SplitPathAtLastBackslash(value, folderOld_, name)) name = value;
  nameOld_ = ExtractFileNameOnly(name);
  extensionOld_ = ExtractFileExtNoDot(name);
}

void TFileNameCreatorObj::SetFolderNew(std::string_view value) { folderNew_ = Trim(value); }
void TFileNameCreatorObj::SetNameNew(std::string_view value) { nameNew_ = Trim(value); }
void TFileNameCreatorObj::SetExtensionNew(std::string_view value) { extensionNew_ = Trim(value); }

void TFileNameCreatorObj::SetKeepSubDirsBaseDir(std::string_view value) {
  // An unchanged value returns at once; "a" set after "a" compares with the stored "a/" and is
  // stored again as "a/".
  if (value == keepSubDirsBaseDir_) return;
  keepSubDirsBaseDir_ = value;
  // An empty folder stays empty: a lone "/" would name the root.
  if (!keepSubDirsBaseDir_.empty() && keepSubDirsBaseDir_.back() != '/') keepSubDirsBaseDir_ += '/';
}

} // namespace ombrix
