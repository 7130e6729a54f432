#pragma once
// Link targets for files: the HTML, XLSX and ODS writers point at a listed
// file with the URL made here.
#include <string>
#include <string_view>

namespace ombrix {

// "file://" followed by the bytes of an absolute path, each byte percent-
// encoded (upper-case hex) except the unreserved characters of RFC 3986
// (A-Z a-z 0-9 - . _ ~) and "/". A blank, "#", "%", '"', "&", a line break
// or a byte that is not valid UTF-8 thus cannot end, cut or change the link.
std::string FileURLFromPath(std::string_view path);

} // namespace ombrix
