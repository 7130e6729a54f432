#pragma once
// The one escaper for every markup document the list is written to: HTML
// pages and the XML parts of XLSX and ODS packages, for element text,
// attribute values and link targets alike.
//
// "&", "<", ">", "'" and '"' become entity references. A character XML 1.0
// does not allow (C0 controls other than TAB, LF and CR, U+FFFE, U+FFFF) and
// every byte that is not part of a valid, shortest-form UTF-8 sequence
// becomes a blank, so tags and titles read from files can never make a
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

} // namespace ombrix
