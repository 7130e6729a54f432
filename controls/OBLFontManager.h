#pragma once
// The installed font families with a classification read from one drawn
// letter (fixed width, serif / sans serif / other, stroke weight), and the
// filters that decide which of them a font chooser shows.
//
// Classifying draws "D" at size 50 and scans two lines of pixels; that costs
// milliseconds per family with fontconfig, so results are kept per family for
// the life of the process.
#include "base/OBLBasicTypes.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrix {

// Font class and weight values.
constexpr int32_t fcSerif = 0, fcSansSerif = 1, fcOther = 2;
constexpr int32_t fwThin = 0, fwAverage = 1, fwThick = 2;

// Registration of a font: installed, for this program only, system-wide.
constexpr int32_t frInstalled = 0, frProgram = 1, frSystem = 2;

struct TFontClassification {
  bool FixedWidth = false;
  int32_t FontClass = fcOther;
  int32_t Weight = fwAverage;
  int32_t Ink = 0;
};

// Draws and scans; the result for a family is cached for the process.
TFontClassification ClassifyFont(const std::string &fontName);
// Number of families really drawn so far (cache misses).
int64_t FontClassificationCount();

// Font styles as a set of bits.
constexpr int32_t fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

struct TFMFontRec {
  std::string Name;
  // "System", or the file path (a Type 1 font as "x.pfm|x.pfb").
  std::string Source;
  bool SourceVisible = true;
  bool Visible = true;
  std::string UpperName;
  // "?" for an installed font, else the upper-case file extension.
  std::string Type;
  int32_t Registration = frInstalled;
  bool Flag1 = false;
  bool Flag2 = false;
  int32_t FontStyles = 0;
  int32_t Spare = 0;
  bool FixedWidth = false;
  int32_t FontClass = fcOther;
  int32_t Weight = fwAverage;
  int32_t Ink = 0;
};
using TFMFonts = std::vector<TFMFontRec>;

struct TFMFontStyleRec {
  bool Bold = false;
  bool Italic = false;
  int32_t Number1 = 0;
  int32_t Number2 = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

// Registers a font file for this program (QFontDatabase application font)
// and remembers it by path, so that RemoveFont can take it away again.
// Returns the families of the file; empty when the file is no usable font.
QStringList RegisterProgramFontFile(const std::string &path);

class TFontManager {
public:
  TFontManager();
  ~TFontManager();
  TFontManager(const TFontManager &) = delete;
  TFontManager &operator=(const TFontManager &) = delete;

  // Classifies a family; ClassifyFont unless a test puts its own here.
  std::function<TFontClassification(const std::string &)> Classifier;

  // QFontDatabase::families().
  void LoadSystemFonts();
  // The same over a given list of families, in the list's order.
  void LoadFontFamilies(const QStringList &families);

  int32_t AddFont(const std::string &name, int32_t registration, const std::string &filePath);
  void SetFilter(const std::string &text);
  const std::string &Filter() const { return filter_; }
  void SetShowFlags(bool serif, bool sansSerif, bool other, bool thin, bool average, bool thick, bool fixed,
                    bool variable);
  void SetStyleVariants(bool regular, bool bold, bool italic, bool boldItalic);

  bool ShowFontClassSerifFonts() const { return showSerif_; }
  bool ShowFontClassSansSerifFonts() const { return showSansSerif_; }
  bool ShowFontClassOtherFonts() const { return showOther_; }
  bool ShowFontWidthThinFonts() const { return showThin_; }
  bool ShowFontWidthAverageFonts() const { return showAverage_; }
  bool ShowFontWidthThickFonts() const { return showThick_; }
  bool ShowWidthFixedFonts() const { return showFixed_; }
  bool ShowWidthVariableFonts() const { return showVariable_; }
  void SetShowFontClassSerifFonts(bool value) { SetFlag(showSerif_, value); }
  void SetShowFontClassSansSerifFonts(bool value) { SetFlag(showSansSerif_, value); }
  void SetShowFontClassOtherFonts(bool value) { SetFlag(showOther_, value); }
  void SetShowFontWidthThinFonts(bool value) { SetFlag(showThin_, value); }
  void SetShowFontWidthAverageFonts(bool value) { SetFlag(showAverage_, value); }
  void SetShowFontWidthThickFonts(bool value) { SetFlag(showThick_, value); }
  void SetShowWidthFixedFonts(bool value) { SetFlag(showFixed_, value); }
  void SetShowWidthVariableFonts(bool value) { SetFlag(showVariable_, value); }

  // Kept for callers; Linux has no system-wide registration of our own.
  bool SystemWideRegistration = false;

  bool VisibleSystemFonts() const { return visibleSystemFonts_; }
  bool VisibleFileFonts() const { return visibleFileFonts_; }
  void SetVisibleSystemFonts(bool value);
  void SetVisibleFileFonts(bool value);

  int32_t FontCountAll() const { return int32_t(fonts_.size()); }
  int32_t FontCountVisible() const { return int32_t(visible_.size()); }
  int32_t StyleFontCountAll() const { return FontCountAll() * styleVariantCount_; }
  int32_t StyleFontCountVisible() const { return FontCountVisible() * styleVariantCount_; }
  const TFMFontStyles &StyleVariants() const { return styles_; }
  const TFMFonts &Fonts() const { return fonts_; }
  const TIntArray &VisibleList() const { return visible_; }

  // A copy of the record at that place of the visible list; an empty record
  // for a place outside it.
  TFMFontRec GetVisibleFont(int32_t visibleIndex) const;

  int32_t IndexOfFontFile(const std::string &filePath) const;
  void DeleteFont(int32_t index, bool unregister);
  bool RemoveFont(const std::string &filePath, int32_t defaultRegistration);
  bool RemoveFonts(const TStrArray &filePaths, int32_t defaultRegistration);
  void RemoveAllFileFonts();

private:
  void SetFlag(bool &flag, bool value);
  void ApplyFilter();
  void RebuildSourceVisibility();
  void RebuildVisibleList();
  void SortFonts(int32_t left, int32_t right);
  bool RemoveFontFile(const std::string &filePath, int32_t registration);

  TFMFonts fonts_;
  TIntArray visible_;
  bool showSerif_ = true, showSansSerif_ = true, showOther_ = true;
  bool showThin_ = true, showAverage_ = true, showThick_ = true;
  bool showFixed_ = true, showVariable_ = true;
  bool visibleSystemFonts_ = true, visibleFileFonts_ = true;
  std::string filter_;
  int32_t styleVariantCount_ = 1;
  TFMFontStyles styles_;
};

} // namespace ombrix
