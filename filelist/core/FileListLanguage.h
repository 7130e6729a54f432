#pragma once
// The file list's texts in the loaded language: the copy that the
// language-aware list makes at every language change, and the look-ups that
// read the text table directly.
#include "filelist/core/FileListTypes.h"

#include <string>

namespace ombrix {

class TFileListCore;

// Category names 0..12 from the current text table; empty outside 0..12.
std::string GetFileCategoryNameSpr(int32_t category);
std::string GetFileCategoryNamePluralSpr(int32_t category);
// A registered column type's caption in the loaded language; empty for the
// types outside the registry.
std::string GetColumnTypeCaptionSpr(TFileListViewColumnType type);
// The group caption of a column type, read from the text table at every call.
std::string GetColumnGroupCaptionSpr(TFileListViewColumnType type);

// Copies every text of the loaded language into the list (column captions,
// output header captions, texts, filter group captions, category names,
// status texts). Column rebuilds are suppressed during the copy and one
// caption rebuild follows. False, with nothing changed, while the text table
// is empty.
bool ApplyFileListLanguage(TFileListCore &core);

} // namespace ombrix
