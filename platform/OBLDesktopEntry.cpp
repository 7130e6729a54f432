/*
 * Handles desktop-entry and MIME data the XDG way: base directories, key-file parsing in TKeyFile,
 * escaping and splitting of stored strings and Exec lines, MIME type lookup from globs2 files,
 * text edits of mimeapps.list, and the choice of a MIME type's default application id. Edits of
 * mimeapps.list work on lines that keep their own endings, so lines that are not changed come back
 * byte for byte. DefaultDesktopIdForMimeType reads every mimeapps.list in precedence order and
 * falls back to added associations and then mimeinfo.cache, checking each candidate through
 * FindDesktopFile. Every file is read through ReadSmallFile, which caps the size.
 */
#include "platform/OBLDesktopEntry.h"

#include "base/OBLBasicStrings.h"
#include "base/OBLConfig.h"
#include "base/OBLUnicode.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace ombrix {

namespace {

// A lone "/" is kept; "/a//" becomes "/a".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A HOME that is unset or relative gives an empty string, which callers take as no folder.
std::string HomeBased(const char *relative) {
  const char *home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  return WithoutTrailingSlashes(home) + relative;
}

// An unset or empty variable uses the fallback; relative and empty items are dropped and trailing
// slashes removed, so "/a/::rel:/b" gives "/a" and "/b".
TStrArray AbsoluteListFromEnv(const char *name, std::string_view fallback) {
  const char *value = std::getenv(name);
  std::string_view list = (value && *value) ? std::string_view(value) : fallback;
  TStrArray out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    std::string item(list.substr(start, end - start));
    if (!item.empty() && item[0] == '/') out.push_back(WithoutTrailingSlashes(item));
    start = end + 1;
  }
  return out;
}

// Characters that force an Exec argument into double quotes.
bool IsReservedInExec(char c) {
  switch (c) {
  case ' ': case '\t': case '\n': case '"': case '\'': case '\\': case '>': case '<': case '~':
  case '|': case '&': case ';': case '$': case '*': case '?': case '#': case '(': case ')': case '`':
    return true;
  default:
    return false;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "%%" -> "%"; other field codes are left for the caller to see.
std::string UndoPercentEscape(const std::string &arg) {
  std::string out;
  out.reserve(arg.size());
  for (size_t i = 0; i < arg.size(); ++i) {
    out += arg[i];
    if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') ++i;
  }
  return out;
}

struct TLine {
  std::string_view Text;   // without its line end
  std::string_view Ending; // "\n", "\r\n" or empty for a last line without one
};

// A CR before the LF goes into Ending; "a\n" gives one line with no empty line after it, and empty
// text gives none.
std::vector<TLine> SplitLinesKeepingEnds(std::string_view text) {
  std::vector<TLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    size_t end = nl;
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(start, end - start), text.substr(end, nl + 1 - end)});
    start = nl + 1;
  }
  return lines;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsGroupHeader(std::string_view line, std::string_view &name) {
  line = TrimView(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  name = line.substr(1, line.size() - 2);
  return true;
}

// Comment lines and lines without "=" are not keys; the key is trimmed, the value loses only
// leading blanks and tabs and any trailing CR or LF.
bool SplitKeyLine(std::string_view line, std::string_view &key, std::string_view &value) {
  std::string_view trimmed = TrimView(line);
  if (trimmed.empty() || trimmed.front() == '#') return false;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimView(line.substr(0, eq));
  value = line.substr(eq + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
  return !key.empty();
}

// The ids of a ";" list, as they stand (mimeapps.list ids never hold ";").
TStrArray SplitIdList(std::string_view value) {
  TStrArray out;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    std::string_view item = TrimView(value.substr(start, end - start));
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

constexpr std::string_view kDefaultGroup = "Default Applications";

// The first group of that name: its header line and the index after its
// last non-blank line (where a new key goes). Header -1 when missing.
struct TGroupSpan {
  int Header = -1;
  size_t EndOfKeys = 0;
};

// Only the first group of the name counts; comment lines count as non-blank, so blank lines after
// the last key stay after an inserted key.
TGroupSpan FindGroup(const std::vector<TLine> &lines, std::string_view group) {
  TGroupSpan span;
  std::string_view name;
  for (size_t i = 0; i < lines.size() && span.Header < 0; ++i) {
    if (IsGroupHeader(lines[i].Text, name) && name == group) {
      span.Header = int(i);
      span.EndOfKeys = i + 1;
    }
  }
  if (span.Header < 0) return span;
  for (size_t i = size_t(span.Header) + 1; i < lines.size(); ++i) {
    if (IsGroupHeader(lines[i].Text, name)) break;
    if (!TrimView(lines[i].Text).empty()) span.EndOfKeys = i + 1;
  }
  return span;
}

// Looks only between the header and EndOfKeys, returning the first line with that key.
int FindKeyLine(const std::vector<TLine> &lines, const TGroupSpan &span, std::string_view wantedKey) {
  if (span.Header < 0) return -1;
  for (size_t i = size_t(span.Header) + 1; i < span.EndOfKeys; ++i) {
    std::string_view key, value;
    if (SplitKeyLine(lines[i].Text, key, value) && key == wantedKey) return int(i);
  }
  return -1;
}

// The value part of a key line with the id taken out (its ";" too).
std::string ValueWithoutId(std::string_view value, std::string_view id, bool &found) {
  std::string out;
  found = false;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(';', start);
    const bool last = end == std::string_view::npos;
    if (last) end = value.size();
    std::string_view item = value.substr(start, end - start);
    if (TrimView(item) == id) {
      found = true;
    } else {
      out.append(item);
      if (!last) out += ';';
    }
    start = end + 1;
  }
  return out;
}

std::string JoinLines(const std::vector<std::string> &lines) {
  std::string out;
  for (const auto &l : lines) out += l;
  return out;
}

std::vector<std::string> OwnedLines(const std::vector<TLine> &lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto &l : lines) out.push_back(std::string(l.Text) + std::string(l.Ending));
  return out;
}

// Rejects ids that could step into other folders: any "/", a leading dot or a NUL byte.
bool IsPlainDesktopId(std::string_view id) {
  return !id.empty() && id.find('/') == std::string_view::npos && id.front() != '.' &&
         id.find('\0') == std::string_view::npos;
}

// "a-b-c.desktop" may live as a-b-c.desktop, a/b-c.desktop, a/b/c.desktop ...
std::string FindIdBelow(const std::string &folder, std::string_view id, int depth) {
  struct stat st {};
  const std::string direct = folder + "/" + std::string(id);
  if (::stat(direct.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return direct;
  if (depth > 8) return {};
  for (size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
    const std::string sub = folder + "/" + std::string(id.substr(0, dash));
    if (::stat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string found = FindIdBelow(sub, id.substr(dash + 1), depth + 1);
      if (!found.empty()) return found;
    }
  }
  return {};
}

// The data home comes first, so a user's entry is found before a system one.
TStrArray ApplicationFolders() {
  TStrArray folders;
  const std::string home = XDGDataHome();
  if (!home.empty()) folders.push_back(home + "/applications");
  for (const auto &dir : XDGDataDirs()) folders.push_back(dir + "/applications");
  return folders;
}

// The mimeapps.list files in the order the rules consult them.
TStrArray MimeAppsListFiles() {
  TStrArray desktops;
  if (const char *current = std::getenv("XDG_CURRENT_DESKTOP")) {
    std::string_view list(current);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string_view::npos) end = list.size();
      std::string name = UTF8LowerCase(list.substr(start, end - start));
      if (!name.empty() && name.find('/') == std::string::npos) desktops.push_back(name);
      start = end + 1;
    }
  }
  TStrArray folders;
  std::string configHome;
  if (XDGConfigHome(configHome)) folders.push_back(configHome);
  for (const auto &dir : XDGConfigDirs()) folders.push_back(dir);
  for (const auto &dir : ApplicationFolders()) folders.push_back(dir);
  TStrArray files;
  for (const auto &folder : folders) {
    for (const auto &desktop : desktops) files.push_back(folder + "/" + desktop + "-mimeapps.list");
    files.push_back(folder + "/mimeapps.list");
  }
  return files;
}

} // namespace

std::string XDGDataHome() {
  const char *value = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored in favour of the HOME-based default.
  if (value && value[0] == '/') return WithoutTrailingSlashes(value);
  return HomeBased("/.local/share");
}

TStrArray XDGConfigDirs() { return AbsoluteListFromEnv("XDG_CONFIG_DIRS", "/etc/xdg"); }

TStrArray XDGDataDirs() { return AbsoluteListFromEnv("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/"); }

// Only leading blanks become "\s": "  a b" gives "\s\sa b"; backslashes are doubled.
std::string DesktopEscapeString(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 8);
  bool leading = true;
  for (char c : value) {
    if (leading && c == ' ') {
      out += "\\s";
      continue;
    }
    leading = false;
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    default: out += c;
    }
  }
  return out;
}

// Unknown escapes keep their backslash, so "\;" survives for GetList to turn into ";"; a trailing
// lone backslash is kept too.
std::string DesktopUnescapeString(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 >= value.size()) {
      out += value[i];
      continue;
    }
    switch (value[i + 1]) {
    case 's': out += ' '; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 'r': out += '\r'; break;
    case '\\': out += '\\'; break;
    default:
      out += '\\';
      out += value[i + 1];
    }
    ++i;
  }
  return out;
}

// "%" is always doubled; an argument that is empty or holds a reserved character is quoted, and
// inside quotes ", `, $ and backslash get a backslash: a b$ becomes "a b\$" in double quotes.
std::string DesktopExecQuoteArg(std::string_view arg) {
  bool quote = arg.empty();
  for (char c : arg) quote = quote || IsReservedInExec(c);
  std::string out;
  if (quote) out += '"';
  for (char c : arg) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

// The field code is appended unquoted, then the whole line is escaped for storage, so a backslash
// escaped inside quotes is stored as four backslashes.
std::string DesktopExecValue(const TStrArray &args, std::string_view fieldCode) {
  std::string line;
  for (const auto &arg : args) {
    if (!line.empty()) line += ' ';
    line += DesktopExecQuoteArg(arg);
  }
  if (!fieldCode.empty()) {
    if (!line.empty()) line += ' ';
    line += fieldCode;
  }
  return DesktopEscapeString(line);
}

// Reverses DesktopExecValue: undoes the key-file escapes first, then splits. Adjacent pieces join
// into one argument, single quotes are taken literally, and an unclosed quote or trailing
// backslash returns false with args empty.
bool DesktopExecSplit(std::string_view storedValue, TStrArray &args) {
  args.clear();
  const std::string line = DesktopUnescapeString(storedValue);
  std::string current;
  bool inArg = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (IsBlank(c)) {
      if (inArg) args.push_back(UndoPercentEscape(current));
      current.clear();
      inArg = false;
      continue;
    }
    inArg = true;
    if (c == '"') {
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        if (line[i] == '"') {
          closed = true;
          break;
        }
        if (line[i] == '\\' && i + 1 < line.size() &&
            (line[i + 1] == '"' || line[i + 1] == '`' || line[i + 1] == '$' || line[i + 1] == '\\'))
          ++i;
        current += line[i];
      }
      if (!closed) {
        args.clear();
        return false;
      }
    } else if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) {
        args.clear();
        return false;
      }
      current.append(line, i + 1, close - i - 1);
      i = close;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) {
        args.clear();
        return false;
      }
      current += line[++i];
    } else {
      current += c;
    }
  }
  if (inArg) args.push_back(UndoPercentEscape(current));
  return true;
}

// Double quotes only group and are removed, with no escapes; a "" alone yields an empty argument
// because it marks inArg.
TStrArray SplitExecParams(std::string_view params) {
  TStrArray out;
  std::string current;
  bool inArg = false, inQuote = false;
  for (char c : params) {
    if (c == '"') {
      inQuote = !inQuote;
      inArg = true;
    } else if (!inQuote && IsBlank(c)) {
      if (inArg) out.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(current);
  return out;
}

// Joins from index first; empty arguments and those with blanks or quotes are written in double
// quotes so SplitExecParams rebuilds them.
std::string JoinExecParams(const TStrArray &args, size_t first) {
  std::string out;
  for (size_t i = first; i < args.size(); ++i) {
    if (!out.empty()) out += ' ';
    const std::string &a = args[i];
    bool quote = a.empty();
    for (char c : a) quote = quote || IsBlank(c) || c == '"';
    if (quote) {
      out += '"';
      // A double quote cannot be grouped by SplitExecParams; it is left out.
      for (char c : a)
        if (c != '"') out += c;
      out += '"';
    } else {
      out += a;
    }
  }
  return out;
}

// Non-regular files and files above maxSize fail with bytes empty; a short read shrinks bytes to
// what was read and still returns true.
bool ReadSmallFile(const std::string &path, std::string &bytes, size_t maxSize) {
  bytes.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (uint64_t(st.st_size) > maxSize) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(size_t(st.st_size));
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  return true;
}

// Groups are cleared first, so a failed load leaves an empty file.
bool TKeyFile::LoadFromFile(const std::string &path) {
  Groups.clear();
  std::string bytes;
  if (!ReadSmallFile(path, bytes, kMaxKeyFileSize)) return false;
  LoadFromText(bytes);
  return true;
}

// Keys before the first header are ignored; repeated group names and keys are kept in order.
void TKeyFile::LoadFromText(std::string_view text) {
  Groups.clear();
  for (const auto &line : SplitLinesKeepingEnds(text)) {
    std::string_view name;
    if (IsGroupHeader(line.Text, name)) {
      Groups.push_back({std::string(name), {}});
      continue;
    }
    std::string_view key, value;
    if (Groups.empty() || !SplitKeyLine(line.Text, key, value)) continue;
    Groups.back().Entries.emplace_back(std::string(key), std::string(value));
  }
}

bool TKeyFile::HasGroup(std::string_view group) const {
  for (const auto &g : Groups)
    if (g.Name == group) return true;
  return false;
}

// Only the first group of that name and its first matching key are consulted; the value is
// returned still escaped.
bool TKeyFile::TryGetRaw(std::string_view group, std::string_view key, std::string &value) const {
  for (const auto &g : Groups) {
    if (g.Name != group) continue;
    for (const auto &[k, v] : g.Entries) {
      if (k == key) {
        value = v;
        return true;
      }
    }
    return false;
  }
  return false;
}

std::string TKeyFile::GetString(std::string_view group, std::string_view key, std::string_view defaultValue) const {
  std::string raw;
  if (!TryGetRaw(group, key, raw)) return std::string(defaultValue);
  return DesktopUnescapeString(raw);
}

// Anything but "true", "1", "false" or "0" after trimming gives the default.
bool TKeyFile::GetBool(std::string_view group, std::string_view key, bool defaultValue) const {
  std::string raw;
  if (!TryGetRaw(group, key, raw)) return defaultValue;
  raw = Trim(raw);
  if (raw == "true" || raw == "1") return true;
  if (raw == "false" || raw == "0") return false;
  return defaultValue;
}

// Splits on ";" not preceded by a backslash, drops empty items, then unescapes each; "a\;b;c;"
// gives "a;b" and "c".
TStrArray TKeyFile::GetList(std::string_view group, std::string_view key) const {
  TStrArray out;
  std::string raw;
  if (!TryGetRaw(group, key, raw)) return out;
  std::string item;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == ';') {
      item += "\\;";
      ++i;
    } else if (raw[i] == ';') {
      if (!item.empty()) out.push_back(StrReplaceAll(DesktopUnescapeString(item), "\\;", ";"));
      item.clear();
    } else {
      item += raw[i];
    }
  }
  if (!item.empty()) out.push_back(StrReplaceAll(DesktopUnescapeString(item), "\\;", ";"));
  return out;
}

// The extension is prefixed with "*" and compared to each glob as a string, so ".txt" matches only
// a glob written "*.txt"; the highest weight wins and ties keep the type found first.
std::string MimeTypeForExtension(std::string_view extension) {
  if (extension.empty()) return {};
  const std::string wanted = "*" + std::string(extension);
  const std::string wantedLower = UTF8LowerCase(wanted);
  TStrArray folders;
  const std::string home = XDGDataHome();
  if (!home.empty()) folders.push_back(home + "/mime");
  for (const auto &dir : XDGDataDirs()) folders.push_back(dir + "/mime");

  std::string best;
  int bestWeight = -1;
  std::set<std::string> noGlobs; // types whose globs earlier folders replaced
  for (const auto &folder : folders) {
    std::string bytes;
    if (!ReadSmallFile(folder + "/globs2", bytes, TKeyFile::kMaxKeyFileSize)) continue;
    std::set<std::string> noGlobsHere;
    for (const auto &line : SplitLinesKeepingEnds(bytes)) {
      std::string_view text = line.Text;
      if (text.empty() || text.front() == '#') continue;
      // weight:type:glob[:flags[:...]]
      size_t c1 = text.find(':');
      if (c1 == std::string_view::npos) continue;
      size_t c2 = text.find(':', c1 + 1);
      if (c2 == std::string_view::npos) continue;
      size_t c3 = text.find(':', c2 + 1);
      const std::string type(text.substr(c1 + 1, c2 - c1 - 1));
      const std::string glob(text.substr(c2 + 1, c3 == std::string_view::npos ? std::string_view::npos : c3 - c2 - 1));
      const std::string_view flags = c3 == std::string_view::npos ? std::string_view() : text.substr(c3 + 1);
      // __NOGLOBS__ hides the type's globs in later folders only, since noGlobsHere joins noGlobs
      // after this folder is read.
      if (glob == "__NOGLOBS__") {
        noGlobsHere.insert(type);
        continue;
      }
      if (noGlobs.count(type)) continue;
      // "cs" is looked for only in the first flags field.
      const bool caseSensitive = flags.substr(0, flags.find(':')).find("cs") != std::string_view::npos;
      const bool match = caseSensitive ? glob == wanted : UTF8LowerCase(glob) == wantedLower;
      if (!match) continue;
      int weight = 0;
      for (char c : text.substr(0, c1)) {
        // A non-digit or overlong weight becomes -1, which never beats the starting bestWeight.
        if (c < '0' || c > '9' || weight > 100000) {
          weight = -1;
          break;
        }
        weight = weight * 10 + (c - '0');
      }
      if (weight > bestWeight) {
        bestWeight = weight;
        best = type;
      }
    }
    noGlobs.insert(noGlobsHere.begin(), noGlobsHere.end());
  }
  return best;
}

// Three cases: an existing key line is rewritten with the id first and its other occurrences
// removed; a group without the key gets a new line after its last non-blank line; without the
// group, one is appended at the end. "b.desktop;a.desktop;" set to a.desktop gives
// "a.desktop;b.desktop;".
std::string MimeAppsSetDefault(std::string_view text, std::string_view mimeType, std::string_view desktopId) {
  const auto lines = SplitLinesKeepingEnds(text);
  auto out = OwnedLines(lines);
  const TGroupSpan span = FindGroup(lines, kDefaultGroup);
  const int keyLine = FindKeyLine(lines, span, mimeType);
  const std::string newLineEnd = "\n";
  if (keyLine >= 0) {
    std::string_view key, value;
    SplitKeyLine(lines[size_t(keyLine)].Text, key, value);
    bool found = false;
    std::string rest = ValueWithoutId(value, desktopId, found);
    std::string_view restView = TrimView(rest);
    while (!restView.empty() && restView.front() == ';') restView = TrimView(restView.substr(1));
    std::string newValue = std::string(desktopId) + ";" + std::string(restView);
    const std::string_view raw = lines[size_t(keyLine)].Text;
    // The text up to and including "=" is kept verbatim, so spacing around the key is preserved.
    out[size_t(keyLine)] = std::string(raw.substr(0, raw.find('=') + 1)) + newValue +
                           std::string(lines[size_t(keyLine)].Ending.empty() ? newLineEnd
                                                                              : lines[size_t(keyLine)].Ending);
    return JoinLines(out);
  }
  const std::string entry = std::string(mimeType) + "=" + std::string(desktopId) + ";" + newLineEnd;
  if (span.Header >= 0) {
    const size_t at = span.EndOfKeys;
    // When the group ends on the file's last line without a line end, one is added before the new
    // entry.
    if (at > 0 && lines[at - 1].Ending.empty()) out[at - 1] += newLineEnd;
    out.insert(out.begin() + long(at), entry);
    return JoinLines(out);
  }
  std::string result(text);
  if (!result.empty() && result.back() != '\n') result += newLineEnd;
  result += "[" + std::string(kDefaultGroup) + "]" + newLineEnd + entry;
  return result;
}

// The text comes back unchanged when the key or the id is absent; a key left with no ids is
// deleted.
std::string MimeAppsRemoveDefault(std::string_view text, std::string_view mimeType, std::string_view desktopId) {
  const auto lines = SplitLinesKeepingEnds(text);
  const TGroupSpan span = FindGroup(lines, kDefaultGroup);
  const int keyLine = FindKeyLine(lines, span, mimeType);
  if (keyLine < 0) return std::string(text);
  std::string_view key, value;
  SplitKeyLine(lines[size_t(keyLine)].Text, key, value);
  bool found = false;
  std::string rest = ValueWithoutId(value, desktopId, found);
  if (!found) return std::string(text);
  auto out = OwnedLines(lines);
  if (SplitIdList(rest).empty()) {
    out.erase(out.begin() + keyLine);
  } else {
    const std::string_view raw = lines[size_t(keyLine)].Text;
    out[size_t(keyLine)] =
        std::string(raw.substr(0, raw.find('=') + 1)) + rest + std::string(lines[size_t(keyLine)].Ending);
  }
  return JoinLines(out);
}

// Only the first folder that holds the id counts: if that entry cannot be read or is Hidden, no
// later folder is tried.
std::string FindDesktopFile(std::string_view desktopId) {
  if (!IsPlainDesktopId(desktopId)) return {};
  for (const auto &folder : ApplicationFolders()) {
    const std::string path = FindIdBelow(folder, desktopId, 0);
    if (path.empty()) continue;
    TKeyFile entry;
    if (!entry.LoadFromFile(path)) return {};
    // A hidden entry also hides the same id in the folders after it.
    if (entry.GetBool("Desktop Entry", "Hidden", false)) return {};
    return path;
  }
  return {};
}

std::string DefaultDesktopIdForMimeType(std::string_view mimeType) {
  if (mimeType.empty()) return {};
  // Files that do not exist or cannot be read are skipped, keeping the precedence order of the
  // rest.
  const TStrArray listFiles = MimeAppsListFiles();
  std::vector<TKeyFile> lists;
  for (const auto &file : listFiles) {
    TKeyFile list;
    if (list.LoadFromFile(file)) lists.push_back(std::move(list));
  }
  for (const auto &list : lists) {
    std::string raw;
    if (!list.TryGetRaw(kDefaultGroup, mimeType, raw)) continue;
    for (const auto &id : SplitIdList(raw))
      if (!FindDesktopFile(id).empty()) return id;
  }
  // No usable default: the preferred application among those that claim the type.
  std::set<std::string> removed;
  for (const auto &list : lists) {
    std::string raw;
    if (list.TryGetRaw("Removed Associations", mimeType, raw))
      for (const auto &id : SplitIdList(raw)) removed.insert(id);
  }
  for (const auto &list : lists) {
    std::string raw;
    if (!list.TryGetRaw("Added Associations", mimeType, raw)) continue;
    for (const auto &id : SplitIdList(raw))
      if (!removed.count(id) && !FindDesktopFile(id).empty()) return id;
  }
  // Each cache entry is accepted only when its desktop file still lists the type in MimeType.
  for (const auto &folder : ApplicationFolders()) {
    TKeyFile cache;
    std::string raw;
    if (!cache.LoadFromFile(folder + "/mimeinfo.cache") || !cache.TryGetRaw("MIME Cache", mimeType, raw)) continue;
    for (const auto &id : SplitIdList(raw)) {
      if (removed.count(id)) continue;
      // A cache left over from before an entry changed may name it still.
      TKeyFile entry;
      const std::string path = FindDesktopFile(id);
      if (path.empty() || !entry.LoadFromFile(path)) continue;
      const TStrArray types = entry.GetList("Desktop Entry", "MimeType");
      if (std::find(types.begin(), types.end(), mimeType) != types.end()) return id;
    }
  }
  return {};
}

} // namespace ombrix
