#include "base/OBLFileURL.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLRoomCheck.h"

namespace ombrix {

namespace {

bool KeptInURL(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

bool SameAsciiNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Whether a "%" with two hex digits begins at text[i].
bool IsPercentEscape(std::string_view text, size_t i) {
  return text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
         HexDigitValue(text[i + 2]) >= 0;
}

// Room for the decoded bytes and no more: a dropped list's paths are held
// all at once, and each "%XX" takes three bytes of the list for one of the
// path. The tests' room check is asked first (OBLRoomCheck.h).
std::string PercentDecoded(std::string_view text) {
  size_t escapes = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (IsPercentEscape(text, i)) {
      ++escapes;
      i += 2;
    }
  const size_t bytes = text.size() - 2 * escapes;
  CheckArrayRoom(bytes);
  std::string out;
  out.reserve(bytes);
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsPercentEscape(text, i)) {
      out.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
      i += 2;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// The path of one line, or false when the line names no local file.
bool LocalPathOfURI(std::string_view uri, std::string &path) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size() || !SameAsciiNoCase(uri.substr(0, kScheme.size()), kScheme)) return false;
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !SameAsciiNoCase(host, "localhost")) return false;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return false;
  rest = rest.substr(0, rest.find_first_of("?#"));
  path = PercentDecoded(rest);
  return true;
}

} // namespace

std::string FileURLFromPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  url.reserve(url.size() + path.size() + path.size() / 4);
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptInURL(c)) {
      url.push_back(ch);
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 0x0F]);
    }
  }
  return url;
}

TStrArray PathsFromURIList(std::string_view uriList) {
  TStrArray paths;
  while (!uriList.empty()) {
    const size_t end = uriList.find('\n');
    const std::string_view line = Trimmed(uriList.substr(0, end));
    uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::string path;
    if (LocalPathOfURI(line, path)) paths.push_back(std::move(path));
  }
  return paths;
}

} // namespace ombrix
