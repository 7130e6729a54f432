#pragma once
// Text as the user sees it where one line stands among other text.
#include "base/OBLBasicTypes.h"

#include <string>
#include <string_view>

namespace ombrix {

// Text for a place that shows one line among other text (the aligned text
// list, the list view, pictures, printed pages, previews):
// - every byte that starts no valid sequence becomes U+FFFD;
// - every control character (U+0000 to U+001F, U+007F, U+0080 to U+009F) and
//   the line and paragraph separators (U+2028, U+2029) become a blank, so a
//   name with a line break or a tab keeps to its row and column;
// - every bidirectional control (U+202A to U+202E, U+2066 to U+2069) becomes
//   U+FFFD, so no text can reverse its own display ("\u202ETXT.exe" would
//   read "exe.TXT").
// Other text comes back as it is; the result is its own result. No mark is
// added: a file gets the name's own characters.
std::string UTF8ShownInLine(std::string_view text);
// True when UTF8ShownInLine would return the text unchanged (a quick test
// for the usual case).
bool UTF8ShownInLineAsIs(std::string_view text);
// A shown text between U+2068 (first strong isolate) and U+2069 (pop
// directional isolate): painted in its own direction whatever surrounds it.
// Only for a string that is painted, never for one that is written or copied.
std::string UTF8IsolatedForPainting(std::string_view shown);
// A shown text between U+2066 (left-to-right isolate) and U+2069: painted
// left to right whatever surrounds it, for numbers that stand in an order
// of their own (a size "W x H" in a right-to-left sentence). Only for a
// string that is painted.
std::string UTF8IsolatedLeftToRight(std::string_view shown);
// A path or name inside a message (a notice, a question): its shown part
// (UTF8ShownPart; a longer one ends with "…"), shown in line and isolated for
// painting, so that it keeps to its line, cannot reverse the text around it,
// reads in its own direction also in a right-to-left message, and costs the
// message no more than its shown part whatever its length. Message texts are
// painted, never written or copied.
std::string UTF8ShownInMessage(std::string_view pathOrName);
// The lines of a text broken to a width (one line may now be several): an
// isolate opened on one line and closed on a later one is closed at the end
// of each line and opened again at the start of the next, so that every
// painted line holds its own, whole isolates. Lines without isolate marks
// stay as they are.
void UTF8IsolatesClosedPerLine(TStrArray &lines);
// The most code points of one text that a place showing it lays out.
inline constexpr size_t kShownPartCodePoints = 4096;
// The part of a text that a screen, a picture or a printed page lays out:
// the text itself up to kShownPartCodePoints code points; a longer one is
// cut there, or before the grapheme cluster that the cut would split (a
// letter keeps its marks, a flag its pair), so that a value of millions of
// characters costs what its shown part costs. A single cluster longer than
// the bound is cut between code points. Never for a file or a copy, which
// take the whole text.
std::string_view UTF8ShownPart(std::string_view text);
// Code points as seen: the isolate marks U+2066 to U+2069 take no room and
// are not counted; everything else counts as UTF8Length does.
size_t UTF8ShownLength(std::string_view text);

} // namespace ombrix
