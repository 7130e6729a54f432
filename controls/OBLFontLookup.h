#pragma once
// Finding an installed monospace font and the font size for a pixel height.
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>

namespace ombrix {

// The monospace families looked for, best first; names compared exactly.
extern const std::array<const char *, 11> kMonospaceFontNames;

// The first of kMonospaceFontNames that the installed families hold, else
// the default name.
std::string GetMonospaceFontName(const std::string &defaultName);
// The same against a given list of families.
std::string GetMonospaceFontName(const std::string &defaultName, const QStringList &families);

// The smallest point size, counting from 1, at which a line of the font is
// at least the pixel height high; 1 for a height of 1 or less.
int32_t GetFontSizeForTextHeight(const std::string &fontName, int32_t pixelHeight);

} // namespace ombrix
