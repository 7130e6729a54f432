#pragma once
// Text as the user sees it where one line stands among other text.
#include <string>
#include <string_view>

namespace ombrix {

// Text for a place that shows one line among other text (the aligned text
// list, the list view, pictures, printed pages, previews):
// - every byte that starts no valid sequence becomes U+FFFD;
// - every control character (U+0000 to U+001F, U+007F) becomes a blank, so a
//   name with a line break or a tab keeps to its row and column;
// - every bidirectional control (U+202A to U+202E, U+2066 to U+2069) becomes
//   U+FFFD, so no text can reverse its own display ("\u202ETXT.exe" would
//   read "exe.TXT");
// - a text holding right-to-left characters is enclosed in U+2068 (first
//   strong isolate) and U+2069 (pop directional isolate), so that it cannot
//   reorder the text around it.
// Other text comes back as it is.
std::string UTF8ShownInLine(std::string_view text);
// True when UTF8ShownInLine would return the text unchanged (a quick test
// for the usual case).
bool UTF8ShownInLineAsIs(std::string_view text);
// Code points as seen: the isolate marks U+2066 to U+2069 take no room and
// are not counted; everything else counts as UTF8Length does.
size_t UTF8ShownLength(std::string_view text);

} // namespace ombrix
