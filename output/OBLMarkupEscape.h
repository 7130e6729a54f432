#pragma once
// The one escaper for every markup document the list is written to: HTML
// pages and the XML parts of XLSX and ODS packages, for element text,
// attribute values and link targets alike.
//
// "&", "<", ">", "'" and '"' become references ("'" as "&#39;"). A character
// XML 1.0 does not allow (C0 controls other than TAB, LF and CR, U+FFFE,
// U+FFFF) becomes a blank and every byte that is not part of a valid,
// shortest-form UTF-8 sequence becomes U+FFFD (as UTF8OrReplaced does for the
// other outputs), so tags and titles read from files can never make a
// document unreadable.
#include <string>
#include <string_view>

namespace ombrix {

// For element text: TAB, LF and CR stay as they are.
std::string EscapeMarkupText(std::string_view text);
void AppendMarkupText(std::string &out, std::string_view text);

// For attribute values: as above, and TAB, LF and CR are written as "&#9;",
// "&#10;" and "&#13;", since an XML parser turns literal ones into blanks
// inside an attribute (and a literal CR into LF everywhere).
std::string EscapeMarkupAttribute(std::string_view text);
void AppendMarkupAttribute(std::string &out, std::string_view text);

// Values from the settings for a style sheet, written so that none can leave
// its CSS declaration (nor the style element):
// a font family keeps letters, digits, blanks, "-", "_", "," and quotes (a
// quote kind that does not pair up is dropped), and every character from
// U+0080 on; every other character is dropped. Invalid UTF-8 is dropped too.
std::string CSSFontFamilyValue(std::string_view text);
// A size or line height: a number with an optional unit ("12px", "1.5",
// "120%", ".8em") or a keyword of letters ("normal"), at most 32 characters
// after trimming blanks; anything else gives the empty text, and the
// declaration is left out.
std::string CSSSizeValue(std::string_view text);

} // namespace ombrix
