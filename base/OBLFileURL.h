#pragma once
// The file URL of a path: the link target of the list writers and what the
// desktop gets for dragged or opened files; and back, the paths that another
// program's file URLs name.
#include "base/OBLBasicTypes.h"

#include <string>
#include <string_view>

namespace ombrix {

// "file://" followed by the bytes of an absolute path, each byte percent-
// encoded (upper-case hex) except the unreserved characters of RFC 3986
// (A-Z a-z 0-9 - . _ ~) and "/". A blank, "#", "%", '"', "&", a line break
// or a byte that is not valid UTF-8 thus cannot end, cut or change the link.
std::string FileURLFromPath(std::string_view path);

// The local paths of a "text/uri-list" (RFC 2483) as another program hands
// it over in a drop, in order, as bytes:
// - lines end with CRLF or LF; blanks and tabs around a line are no part of
//   it; empty lines and lines that begin with "#" (comments) are skipped;
// - a line counts when it is a "file:" URI (scheme in any case) whose host is
//   empty or "localhost": file:///p, file://localhost/p, file:/p; any other
//   host or scheme, and a URI without an absolute path, names no local file
//   and is skipped;
// - the path ends before "?" or "#" (a query or fragment names no part of a
//   file); each "%" with two hex digits becomes the byte they give, so a
//   name that is no UTF-8 (caf%E9.txt) keeps its bytes; a "%" that two hex
//   digits do not follow (%G1, a "%" at the end) is kept as written;
// - nothing is refused here: a path that holds a NUL byte (raw or from %00)
//   comes back as it is, and the file list tells it as a path it could not
//   search.
// The list is read where it lies; each path takes the room of its own bytes.
// Memory that runs out throws std::bad_alloc: never a part of the list.
TStrArray PathsFromURIList(std::string_view uriList);

} // namespace ombrix
