#pragma once
// The named character references of HTML 4, for OBLCharacterReferences.
#include <cstddef>

namespace ombrix {

struct THTMLEntity {
  const char *name; // without "&" and ";", case as HTML writes it
  char32_t codePoint;
};
// Sorted by name as bytes (strcmp order), each name once.
extern const THTMLEntity kHTMLEntities[];
extern const size_t kHTMLEntityCount;

} // namespace ombrix
