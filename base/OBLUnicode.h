#pragma once
// The one place where Unicode case mapping and UTF-8 code points are handled.
// Case mapping is ICU's full mapping with the root locale: the byte length may
// change ("ß" -> "SS"). Safe to call from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

std::string UTF8UpperCase(std::string_view text);
std::string UTF8LowerCase(std::string_view text);
// Appends UTF8LowerCase(text) to out, without a string of its own.
void AppendUTF8LowerCase(std::string &out, std::string_view text);

// Decodes one UTF-8 sequence at text[pos]. Returns the code point and sets
// length to the bytes used; an invalid or truncated sequence gives -1 with
// length 1, so that callers can treat the byte on its own.
int32_t UTF8DecodeAt(std::string_view text, size_t pos, size_t &length);
// Appends the UTF-8 form of a code point (0 to 0x10FFFF; others are ignored).
void UTF8Append(std::string &out, uint32_t codePoint);
// Number of code points; every byte that does not start a valid sequence counts once.
size_t UTF8Length(std::string_view text);
bool IsValidUTF8(std::string_view text);

// Byte offset of the start of each code point (a byte that starts no valid
// sequence counts as one).
std::vector<size_t> UTF8CodePointStarts(std::string_view text);

// Text that should be UTF-8: valid text comes back as it is, otherwise every
// byte that starts no valid sequence becomes U+FFFD.
std::string UTF8OrReplaced(std::string_view bytes);

// UTF-8 to UTF-16 units; a byte that starts no valid sequence becomes U+FFFD.
std::u16string UTF8ToUTF16(std::string_view text);
// UTF-16 units to UTF-8; a lone surrogate becomes U+FFFD.
std::string UTF16ToUTF8(std::u16string_view units);

} // namespace ombrix
