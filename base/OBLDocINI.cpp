#include "base/OBLDocINI.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLLineBreaks.h"
#include "base/OBLTextFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace ombrix {

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

size_t CountBars(std::string_view key) { return static_cast<size_t>(std::count(key.begin(), key.end(), '|')); }

// Turns the escape "\<letter>" of work back into lineBreak. A doubled
// backslash before the letter in stored protects the pair: split it off first
// so the pieces in between get their escapes turned back.
void UnescapeOne(std::string &work, std::string_view stored, char letter, char lineBreak) {
  const std::string escape{'\\', letter};
  const std::string protectedPair = "\\" + escape;
  const std::string replacement(1, lineBreak);
  if (Contains(stored, protectedPair)) {
    TStrArray pieces;
    Explode(pieces, protectedPair, work);
    StrArrayReplaceAll(pieces, escape, replacement);
    work = Implode(pieces, escape);
  } else {
    work = StrReplaceAll(work, escape, replacement);
  }
}

} // namespace

std::string UnescapeLineBreaks(std::string_view stored) {
  if (!Contains(stored, "\\r") && !Contains(stored, "\\n")) return std::string(stored);
  std::string work(stored);
  UnescapeOne(work, stored, 'r', '\r');
  UnescapeOne(work, stored, 'n', '\n');
  return work;
}

TDocINI::TDocINI() {
  // Rows of the comment table grow one by one: padding every row to the widest
  // one would let a crafted file with many sections and one long section ask
  // for rows x columns cells.
  Comments.ExpandLinesToSameLength = false;
}

TDocINI::TDocINI(const std::string &fileName) : TDocINI() { LoadFromFile(fileName); }

int32_t TDocINI::IndexOfSection(std::string_view name) const {
  for (size_t i = 0; i < Sections.size(); ++i)
    if (Sections[i].Name == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t TDocINI::IndexOfKey(std::string_view sectionName, std::string_view key) const {
  for (const auto &section : Sections) {
    if (section.Name != sectionName) continue;
    for (size_t j = 0; j < section.Pairs.size(); ++j)
      if (section.Pairs[j].Key == key) return static_cast<int32_t>(j);
  }
  return -1;
}

int32_t TDocINI::IndexOfGroup(std::string_view name) const {
  for (size_t i = 0; i < Groups.size(); ++i)
    if (Groups[i].Name == name) return static_cast<int32_t>(i);
  return -1;
}

void TDocINI::AddSection(std::string_view name, bool force) {
  if (!force && SectionExists(name)) return;
  Sections.push_back({std::string(name), {}});
  const size_t bar = name.find('|');
  if (bar != std::string_view::npos) AddSectionToGroup(name.substr(0, bar), name.substr(bar + 1));
}

void TDocINI::AddSectionToGroup(std::string_view groupName, std::string_view childName) {
  int32_t g = IndexOfGroup(groupName);
  if (g < 0) {
    Groups.push_back({});
    g = static_cast<int32_t>(Groups.size()) - 1;
  }
  Groups[g].Name = groupName;
  std::string full(groupName);
  full += '|';
  full += childName;
  const int32_t s = IndexOfSection(full);
  if (s < 0) return;
  auto &list = Groups[g].Sections;
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

int32_t TDocINI::SetSectionPairs(std::string_view name, const TKeyValueArrayObj &pairs, bool force) {
  int32_t index = force ? -1 : IndexOfSection(name);
  if (index < 0) {
    AddSection(name, true);
    index = static_cast<int32_t>(Sections.size()) - 1;
  }
  Sections[index].Pairs = pairs.Items;
  return index;
}

void TDocINI::RenumberList(int32_t sectionIndex, std::string_view stem) {
  int32_t counter = 0;
  for (auto &pair : Sections[sectionIndex].Pairs) {
    const std::string_view key = pair.Key;
    if (CountBars(key) != 1 || key.substr(0, key.find('|')) != stem) continue;
    pair.Key = std::string(stem) + "|" + std::to_string(counter++);
  }
}

void TDocINI::RenumberListKeys(int32_t sectionIndex) {
  if (sectionIndex < 0 || static_cast<size_t>(sectionIndex) >= Sections.size()) return;
  std::unordered_map<std::string, int32_t> counters;
  for (auto &pair : Sections[sectionIndex].Pairs) {
    if (CountBars(pair.Key) != 1) continue;
    std::string stem = pair.Key.substr(0, pair.Key.find('|'));
    const int32_t n = counters[stem]++;
    pair.Key = stem + "|" + std::to_string(n);
  }
}

bool TDocINI::DeleteKey(std::string_view sectionName, std::string_view keyView) {
  // The caller may pass a key held by this document; the erase below would
  // leave such a view dangling.
  const std::string key(keyView);
  const int32_t s = IndexOfSection(sectionName);
  if (s < 0) return false;
  auto &pairs = Sections[s].Pairs;
  const auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.Key == key; });
  if (it == pairs.end()) return false;
  pairs.erase(it);
  // Only the list the key belonged to closes its gap; tables (prefix|row|column)
  // and other lists in the section keep their names.
  if (CountBars(key) == 1) RenumberList(s, key.substr(0, key.find('|')));
  return true;
}

bool TDocINI::DeleteKeysWithPrefix(std::string_view sectionName, std::string_view prefix) {
  const int32_t s = IndexOfSection(sectionName);
  if (s < 0) return false;
  for (size_t j = Sections[s].Pairs.size(); j-- > 0;) {
    if (j >= Sections[s].Pairs.size()) continue;
    const std::string key = Sections[s].Pairs[j].Key;
    if (key.compare(0, prefix.size(), prefix) == 0) DeleteKey(sectionName, key);
  }
  return true;
}

void TDocINI::WriteString(std::string_view sectionName, std::string_view key, std::string_view value) {
  int32_t s = IndexOfSection(sectionName);
  if (s < 0) {
    AddSection(sectionName, true);
    s = static_cast<int32_t>(Sections.size()) - 1;
  }
  std::string stored = EscapeLineBreaks(value);
  for (auto &pair : Sections[s].Pairs) {
    if (pair.Key == key) {
      pair.Value = std::move(stored);
      return;
    }
  }
  Sections[s].Pairs.push_back({std::string(key), std::move(stored)});
}

void TDocINI::WriteBool(std::string_view sectionName, std::string_view key, bool value) {
  WriteString(sectionName, key, value ? "1" : "0");
}

void TDocINI::WriteInteger(std::string_view sectionName, std::string_view key, int32_t value) {
  WriteString(sectionName, key, std::to_string(value));
}

void TDocINI::WriteStrArray2D(std::string_view sectionName, std::string_view prefix, const TStrArray2D &table) {
  const std::string stem = std::string(prefix) + "|";
  DeleteKeysWithPrefix(sectionName, stem);
  for (size_t r = 0; r < table.size(); ++r)
    for (size_t c = 0; c < table[r].size(); ++c)
      WriteString(sectionName, stem + std::to_string(r) + "|" + std::to_string(c), table[r][c]);
}

const TKeyValueArrayObjItem *TDocINI::FindPair(std::string_view sectionName, std::string_view key) const {
  for (const auto &section : Sections) {
    if (section.Name != sectionName) continue;
    for (const auto &pair : section.Pairs)
      if (pair.Key == key) return &pair;
  }
  return nullptr;
}

std::string TDocINI::ReadString(std::string_view sectionName, std::string_view key,
                                std::string_view defaultValue) const {
  const TKeyValueArrayObjItem *pair = FindPair(sectionName, key);
  return pair ? UnescapeLineBreaks(pair->Value) : std::string(defaultValue);
}

bool TDocINI::TryReadString(std::string_view sectionName, std::string_view key, std::string &value) const {
  const TKeyValueArrayObjItem *pair = FindPair(sectionName, key);
  value = pair ? UnescapeLineBreaks(pair->Value) : std::string();
  return pair != nullptr;
}

bool TDocINI::ReadBool(std::string_view sectionName, std::string_view key, bool defaultValue) const {
  for (auto section = Sections.rbegin(); section != Sections.rend(); ++section) {
    if (section->Name != sectionName) continue;
    for (const auto &pair : section->Pairs) {
      if (pair.Key != key) continue;
      if (pair.Value == "1") return true;
      if (pair.Value == "0") return false;
      return defaultValue;
    }
  }
  return defaultValue;
}

bool TDocINI::TryReadBool(std::string_view sectionName, std::string_view key, bool &value) const {
  std::string text;
  const bool found = TryReadString(sectionName, key, text);
  value = found && text == "1";
  return found;
}

bool TDocINI::TryReadInteger(std::string_view sectionName, std::string_view key, int32_t &value) const {
  std::string text;
  value = 0;
  if (!TryReadString(sectionName, key, text)) return false;
  int32_t number = 0;
  if (!TryStrToInt(text, number)) return false;
  value = number;
  return true;
}

void TDocINI::ReadStrArray2D(std::string_view sectionName, std::string_view prefix, TStrArray2D &table) const {
  table.clear();
  const std::string stem = std::string(prefix) + "|";
  // The first value of every key under the prefix, as ReadString would find it,
  // gathered once instead of one scan of the document per cell.
  std::unordered_map<std::string_view, std::string_view> cells;
  for (const auto &section : Sections) {
    if (section.Name != sectionName) continue;
    for (const auto &pair : section.Pairs)
      if (pair.Key.compare(0, stem.size(), stem) == 0) cells.emplace(pair.Key, pair.Value);
  }
  for (size_t r = 0;; ++r) {
    TStrArray row;
    const std::string rowStem = stem + std::to_string(r) + "|";
    for (size_t c = 0;; ++c) {
      const auto it = cells.find(rowStem + std::to_string(c));
      if (it == cells.end()) break;
      row.push_back(UnescapeLineBreaks(it->second));
    }
    if (row.empty()) break;
    table.push_back(std::move(row));
  }
}

bool TDocINI::TryReadStrArray2D(std::string_view sectionName, std::string_view prefix, TStrArray2D &table) const {
  ReadStrArray2D(sectionName, prefix, table);
  return !table.empty();
}

std::string TDocINI::SaveToString() const {
  const bool withComments = KeepComments && Comments.NonEmptyCount() > 0;
  const auto comment = [&](size_t row, size_t column) -> const std::string * {
    if (!withComments || row >= Comments.Items.size() || column >= Comments.Items[row].size()) return nullptr;
    const std::string &cell = Comments.Items[row][column];
    return cell.empty() ? nullptr : &cell;
  };
  std::string out;
  const auto line = [&](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  if (const std::string *c = comment(0, 0)) line(*c);
  for (size_t i = 0; i < Sections.size(); ++i) {
    out += '[';
    out += Sections[i].Name;
    line("]");
    if (const std::string *c = comment(i + 1, 0)) line(*c);
    const auto &pairs = Sections[i].Pairs;
    for (size_t j = 0; j < pairs.size(); ++j) {
      out += pairs[j].Key;
      out += '=';
      line(pairs[j].Value);
      if (const std::string *c = comment(i + 1, j + 1)) line(*c);
    }
  }
  return out;
}

bool TDocINI::LoadFromString(std::string_view text) {
  if (text.empty()) return false;
  const bool force = Sections.empty();
  TStrArray lines;
  ExplodeLinesDetected(lines, text);

  // Name lookups of this load, kept in maps so that a file with very many
  // sections loads in linear time. They hold the first index of each name.
  std::unordered_map<std::string, int32_t> firstSection;
  for (size_t i = 0; i < Sections.size(); ++i) firstSection.emplace(Sections[i].Name, static_cast<int32_t>(i));
  std::unordered_map<std::string, int32_t> groupIndex;
  for (size_t i = 0; i < Groups.size(); ++i) groupIndex.emplace(Groups[i].Name, static_cast<int32_t>(i));

  const auto appendSection = [&](const std::string &name) {
    const int32_t index = static_cast<int32_t>(Sections.size());
    Sections.push_back({name, {}});
    if (!firstSection.emplace(name, index).second) return index;
    // A new name: its first index cannot be in a group list yet.
    const size_t bar = name.find('|');
    if (bar == std::string::npos) return index;
    const std::string group = name.substr(0, bar);
    auto [it, added] = groupIndex.emplace(group, static_cast<int32_t>(Groups.size()));
    if (added) Groups.push_back({group, {}});
    Groups[it->second].Sections.push_back(index);
    return index;
  };

  const auto addComment = [&](int32_t row, int32_t column, const std::string &raw) {
    Comments.EnsureCell(row, column);
    std::string &cell = Comments.Items[row][column];
    if (!cell.empty()) cell += "\r\n";
    cell += raw;
  };

  struct TPendingComment {
    int32_t column;
    std::string text;
  };
  TKeyValueArrayObj pending;
  std::vector<TPendingComment> pendingComments;
  std::string current;
  int32_t lastPair = -1;
  int32_t lastBuilt = -1;

  // Comments wait with the pairs until their section exists; those of a
  // section line without key lines go to the next section that is built.
  const auto flush = [&]() {
    if (pending.Items.empty()) return;
    int32_t index = -1;
    if (!force) {
      const auto it = firstSection.find(current);
      if (it != firstSection.end()) index = it->second;
    }
    if (index < 0) index = appendSection(current);
    Sections[index].Pairs = std::move(pending.Items);
    pending.Items.clear();
    for (const auto &c : pendingComments) addComment(index + 1, c.column, c.text);
    pendingComments.clear();
    lastPair = -1;
    lastBuilt = index;
  };

  for (const std::string &raw : lines) {
    if (raw.size() < 2) continue;
    const std::string t = Trim(raw);
    if (t.empty()) continue;
    if (t.size() > 2 && t.front() == '[' && t.find(']') == t.size() - 1) {
      flush();
      current = t.substr(1, t.size() - 2);
      continue;
    }
    const size_t eq = raw.find('=');
    if (eq != std::string::npos && eq >= 1 && !current.empty() && raw[0] != CommentChar) {
      lastPair = pending.Add(std::string_view(raw).substr(0, eq), std::string_view(raw).substr(eq + 1));
      continue;
    }
    if (!KeepComments) continue;
    if (current.empty())
      addComment(0, 0, raw);
    else
      pendingComments.push_back({lastPair + 1, raw});
  }
  flush();
  // Comments after a last section line that got no keys would have no place:
  // keep them after the last pair this load built rather than drop them.
  if (!pendingComments.empty()) {
    for (const auto &c : pendingComments) {
      if (lastBuilt >= 0)
        addComment(lastBuilt + 1, static_cast<int32_t>(Sections[lastBuilt].Pairs.size()), c.text);
      else
        addComment(0, 0, c.text);
    }
  }
  return true;
}

bool TDocINI::SaveToFile(const std::string &fileName) const {
  namespace fs = std::filesystem;
  if (fileName.empty()) return false;
  std::error_code ec;
  const fs::path folder = fs::path(fileName).parent_path();
  if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
  if (!folder.empty() && !fs::is_directory(folder, ec)) return false;
  // The temporary-file writer keeps the previous file when anything fails, and
  // a failed write is reported even though the old file is still there.
  const bool written = WriteTextFile(SaveToString(), fileName, cpUTF8, false, false);
  return written && fs::exists(fileName, ec);
}

bool TDocINI::LoadFromFile(const std::string &fileName) {
  std::error_code ec;
  if (fileName.empty() || !std::filesystem::exists(fileName, ec)) return false;
  return LoadFromString(ReadTextFileAsUTF8(fileName, cpUTF8));
}

} // namespace ombrix
