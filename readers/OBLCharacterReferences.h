#pragma once
// Character references in values taken from XML or HTML text: "&amp;",
// "&#233;", "&#xE9;", and in HTML "&eacute;" and HTML 4's other names. The
// document readers' tree keeps text as written; a reader decodes a value
// where it takes it (a title, an author), once.
#include <cstdint>
#include <string>

namespace ombrix {

// The names a reference may give besides numbers.
enum class TReferenceNames : uint8_t {
  xml,  // XML's five: amp, lt, gt, quot, apos
  html, // those and HTML 4's 252 (nbsp, eacute, raquo, mdash, ...)
};

// Every reference of the text decoded, once, left to right: "&#38;amp;"
// gives "&amp;". Names compare exactly ("&AMP;" names nothing), while a
// hexadecimal number may begin "&#x" or "&#X"; a reference ends in ";".
// One that names nothing ("&unknown;", "&amp" without its ";", "&;", "&#;")
// stays as written; one whose number is no character (0, a surrogate D800
// to DFFF, above 10FFFF, however many digits) gives U+FFFD. Decoding is done
// in the text's own room, and a text without "&" comes back as it is, its
// room untouched.
std::string DecodeCharacterReferences(std::string text, TReferenceNames names);

// The same for the text of an element as the tree gives it, with any markup
// inside: a CDATA section ("<![CDATA[" up to "]]>", or to the end when it
// does not end) is literal and stays as written, markers included.
std::string DecodeElementText(std::string text, TReferenceNames names);

} // namespace ombrix
