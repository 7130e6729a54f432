#pragma once
// One row per format a metadata reader knows: the extensions whose files go to
// the format's read function, the test of the file's first bytes that picks it
// when the extension does not, and which extensions a file list hands to the
// reader at all (the extensions the row claims). The audio, image and video front ends walk their rows for
// both steps, and the file list asks the same rows, so a format is added in
// one place. RowsAreWhole is checked at compile time next to every table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

// A signature test sees the file's first bytes: at least kSignatureMinBytes
// (a shorter file matches no signature) and at most kSignatureHeadBytes, which
// hold an Ogg page header with a full segment table and the start of its
// first packet.
inline constexpr size_t kSignatureMinBytes = 12;
inline constexpr size_t kSignatureHeadBytes = 27 + 255 + 5;

using TSignatureTest = bool (*)(std::span<const uint8_t> head);

// Whether the head holds the magic bytes at the offset.
inline bool HeadStartsWith(std::span<const uint8_t> head, std::string_view magic, size_t at = 0) {
  return head.size() >= at + magic.size() && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

// A row's read function, a member function of the front end. It has no
// default and takes no null, so a row without one does not build.
template <class TInfo> struct TReadFunction {
  using TMember = bool (TInfo::*)(const std::string &path);
  constexpr TReadFunction(TMember member) : Member(member) {}
  TReadFunction(std::nullptr_t) = delete;
  bool operator()(TInfo &info, const std::string &path) const { return (info.*Member)(path); }
  TMember Member;
};

// Extension lists are upper case and separated by single blanks.
template <class TInfo, class TFormat> struct TReaderRow {
  TFormat Format{};
  // Tested by name: a file with one of them goes to Read first. A file list
  // hands such files to the reader.
  std::string_view Extensions{};
  // Tested by name like Extensions, but a file list does not hand such files
  // to the reader.
  std::string_view UnclaimedExtensions{};
  // Not tested by name (the signature picks the read function), yet a file
  // list hands such files to the reader.
  std::string_view SignatureExtensions{};
  TSignatureTest Signature = nullptr;
  TReadFunction<TInfo> Read;
};

namespace readerrows {

constexpr bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Calls fn for every word of a list; false when the list is not upper-case
// words between single blanks.
template <class TFn> constexpr bool ForEachWord(std::string_view list, TFn fn) {
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ' ') {
      if (!IsWordChar(list[i])) return false;
      continue;
    }
    if (i == start) return list.empty();
    fn(list.substr(start, i - start));
    start = i + 1;
  }
  return true;
}

constexpr bool ListHas(std::string_view list, std::string_view word) {
  bool found = false;
  ForEachWord(list, [&](std::string_view w) { found = found || w == word; });
  return found && !word.empty();
}

} // namespace readerrows

template <class TRow> constexpr bool TestsByName(const TRow &row, std::string_view upperExt) {
  return readerrows::ListHas(row.Extensions, upperExt) || readerrows::ListHas(row.UnclaimedExtensions, upperExt);
}

template <class TRow> constexpr bool Claims(const TRow &row, std::string_view upperExt) {
  return readerrows::ListHas(row.Extensions, upperExt) || readerrows::ListHas(row.SignatureExtensions, upperExt);
}

// Every list is well formed and no extension is in two rows. (A row without
// a read function does not build; one that neither an extension nor a
// signature reaches is left to the tests, since a null test of a function
// pointer is no constant expression in sanitized builds.)
template <class TRow> constexpr bool RowsAreWhole(std::span<const TRow> rows) {
  for (const TRow &row : rows) {
    for (std::string_view list : {row.Extensions, row.UnclaimedExtensions, row.SignatureExtensions}) {
      bool unique = true;
      const bool wellFormed = readerrows::ForEachWord(list, [&](std::string_view ext) {
        int owners = 0;
        for (const TRow &other : rows)
          for (std::string_view otherList : {other.Extensions, other.UnclaimedExtensions, other.SignatureExtensions})
            owners += readerrows::ListHas(otherList, ext) ? 1 : 0;
        unique = unique && owners == 1;
      });
      if (!wellFormed || !unique) return false;
    }
  }
  return true;
}

// The row whose read function the extension selects, or null.
template <class TRow> const TRow *RowOfExtension(std::span<const TRow> rows, std::string_view upperExt) {
  for (const TRow &row : rows)
    if (TestsByName(row, upperExt)) return &row;
  return nullptr;
}

// Reads the first bytes of a file for the signature tests; an empty span for
// a file that cannot be opened or is shorter than kSignatureMinBytes.
std::span<const uint8_t> ReadSignatureHead(const std::string &path, std::array<uint8_t, kSignatureHeadBytes> &buffer);

// The first row whose signature test accepts the file, or null.
template <class TRow> const TRow *RowOfSignature(std::span<const TRow> rows, const std::string &path) {
  std::array<uint8_t, kSignatureHeadBytes> buffer;
  const std::span<const uint8_t> head = ReadSignatureHead(path, buffer);
  if (head.empty()) return nullptr;
  for (const TRow &row : rows)
    if (row.Signature != nullptr && row.Signature(head)) return &row;
  return nullptr;
}

// Whether any row claims the extension for a file list.
template <class TRow> bool RowsClaim(std::span<const TRow> rows, std::string_view upperExt) {
  for (const TRow &row : rows)
    if (Claims(row, upperExt)) return true;
  return false;
}

} // namespace ombrix
