#pragma once
// Horizontal text alignment in the order of the widget toolkit the settings
// files were first written with: 0 left, 1 right, 2 centred.
#include <cstdint>

namespace ombrix {

enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

} // namespace ombrix
