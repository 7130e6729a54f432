#pragma once
// The two tests a folder search applies to each file: its extension against
// lists of extensions, and its name against a substring, a wildcard mask or a
// regular expression.
#include "base/OBLBasicTypes.h"
#include "base/OBLHashTables.h"

#include <memory>
#include <string>
#include <string_view>

namespace ombrix {

class TRegExprW;

class TFileExtensionFilterObj {
public:
  // Both texts are lists such as "jpg, png;txt"; the program passes two empty texts.
  explicit TFileExtensionFilterObj(std::string_view currentListText = "", std::string_view generalListText = "");

  void SetExtensionLists(std::string_view currentListText, std::string_view generalListText);
  // The current list only takes members of the general list while that is not empty.
  void SetCurrentExtensions(std::string_view text);
  // Appends the raw pieces (not trimmed, not upper-cased) and leaves the lookup
  // sets as they were until the next rebuild.
  void AddExtensionsFromText(std::string_view text, std::string_view separator, bool clearFirst);
  void Assign(const TFileExtensionFilterObj &other);
  // Back to the two texts given at creation.
  void Clear();

  // The extension without its dot, in any case.
  bool Matches(std::string_view extension, bool useGeneralList) const;
  // Open-dialog filter text: "Caption (*.a;*.b)|*.a;*.b|..."; "All Files|*.*" while all pass.
  std::string GetDialogFilter() const;
  std::string GetIncludeListText(std::string_view separator) const;
  std::string GetCurrentExtensionsText(std::string_view separator) const;

  bool ContainsGeneralAllowedExtensions() const { return containsGeneral_; }
  const TStrArray &CurrentExtensions() const { return current_; }
  const TStrArray &GeneralExtensions() const { return general_; }

  bool AllowAllExtensions = true;
  std::string StrAllFiles = "All Files";
  std::string StrDocuments = "Documents";
  std::string StrFiles = "Files";
  std::string StrFonts = "Fonts";
  std::string StrImages = "Images";
  std::string StrTextFiles = "Text Files";

private:
  void ParseExtensionList(std::string_view text, bool intoGeneral);
  void RebuildLookup();

  bool containsGeneral_ = false;
  bool generalHasWildcards_ = false;
  bool currentHasWildcards_ = false;
  TStrArray current_;
  TStrArray general_;
  TStrIntHashTable currentSet_{117};
  TStrIntHashTable generalSet_{117};
  std::string defaultCurrentText_;
  std::string defaultGeneralText_;
};

class TFileNameFilterObj {
public:
  // The program passes an empty text, false and true.
  explicit TFileNameFilterObj(std::string_view filterText = "", bool isRegex = false, bool matchCase = true);
  ~TFileNameFilterObj();
  TFileNameFilterObj(const TFileNameFilterObj &) = delete;
  TFileNameFilterObj &operator=(const TFileNameFilterObj &) = delete;

  // A regular expression that does not compile turns regular-expression mode
  // off: the text then works as a wildcard mask or a substring.
  void SetFilter(std::string_view text, bool isRegex, bool matchCase);
  void Assign(const TFileNameFilterObj &other);
  // Back to the text and mode given at creation; the case setting stays.
  void Clear();

  // Tests the name without folder and without its last extension. A regular
  // expression must match that whole name.
  bool Matches(std::string_view fileName) const;
  bool HasCompiledRegex() const { return regex_ != nullptr; }

  bool AllowAllNames = true;
  std::string FilterStr;
  bool FilterStrIsRegex = false;
  bool FilterStrMatchCase = true;

private:
  bool CompileRegex(const std::string &pattern);

  std::string upperFilter_;
  std::string defaultText_;
  bool defaultIsRegex_ = false;
  std::unique_ptr<TRegExprW> regex_;
};

} // namespace ombrix
