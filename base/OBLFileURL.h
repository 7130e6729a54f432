#pragma once
// The file URL of a path: the link target of the list writers and what the
// desktop gets for dragged or opened files.
#include <string>
#include <string_view>

namespace ombrix {

// "file://" followed by the bytes of an absolute path, each byte percent-
// encoded (upper-case hex) except the unreserved characters of RFC 3986
// (A-Z a-z 0-9 - . _ ~) and "/". A blank, "#", "%", '"', "&", a line break
// or a byte that is not valid UTF-8 thus cannot end, cut or change the link.
std::string FileURLFromPath(std::string_view path);

} // namespace ombrix
