#pragma once
// File categories of extensions (13 categories, 108 extensions) and the
// extensions the audio and video readers claim, which decide whether an entry
// of those categories gets a slot at all.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

struct TFileCategoryExtRec {
  const char *Ext;
  int32_t Category;
};

// The 108 listed extensions (upper case, without dot) with their category.
std::span<const TFileCategoryExtRec> FileCategoryExtensions();

// The category of an extension given without its dot, compared after ASCII
// upper-casing; unlisted and empty extensions give 12 (other).
int32_t GetFileCategory(std::string_view extension);
// English singular or plural name; empty outside 0..12.
std::string GetFileCategoryName(int32_t category, bool plural);

// The extensions (upper case) the audio and video readers' format rows claim.
// They differ from the categories: "AAC" is audio but not read, "3GV" is
// claimed but of category 12.
bool IsAudioReaderExtension(std::string_view upperExt);
bool IsVideoReaderExtension(std::string_view upperExt);

} // namespace ombrix
