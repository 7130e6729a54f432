/*
 * Keeps a list of font records, each classified once by drawing a letter, and works out which of
 * them a font chooser shows. Loading or AddFont fills fonts_. ApplyFilter sets each record's
 * Visible from the name filter and the show flags, and RebuildSourceVisibility sets SourceVisible
 * from the system and file switches. RebuildVisibleList then collects the indices where both hold.
 * Program font files are registered with QFontDatabase, with their ids kept by path in a
 * process-wide map for later removal.
 */
#include "controls/OBLFontManager.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLUnicode.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <map>
#include <unordered_map>
#include <utility>

namespace ombrix {

namespace {

// The thresholds below were chosen for 96 dots per inch: a point size of 50
// must give the same pixel size on every paint device.
constexpr int kDotsPerMeter96Dpi = 3780;
// The point size the probe letter is drawn at; the ink thresholds in DrawAndClassify (15 and 26
// pixels) are counted at this size.
constexpr int kMeasureSize = 50;
// Compared with the pixel after its alpha byte is masked off, so only pure white counts as paper.
constexpr QRgb kWhite = 0xFFFFFF;

// Process-wide cache keyed by the exact family name; ClassifyFont fills it and nothing removes
// entries.
std::unordered_map<std::string, TFontClassification> &ClassificationCache() {
  static std::unordered_map<std::string, TFontClassification> cache;
  return cache;
}
// Counts cache misses only, that is fonts actually drawn.
int64_t classificationCount = 0;

// Paths registered by RegisterProgramFontFile and their database ids.
std::map<std::string, int> &ProgramFontIds() {
  // Maps a registered path to the id addApplicationFont returned; a new registration of the same
  // path replaces it, and RemoveFontFile erases it.
  static std::map<std::string, int> ids;
  return ids;
}

// 3780 dots per meter is about 96 / 0.0254, so metrics and painting on this picture turn point
// sizes into the same pixel sizes on any screen.
QImage MakeImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(kDotsPerMeter96Dpi);
  image.setDotsPerMeterY(kDotsPerMeter96Dpi);
  image.fill(Qt::black);
  return image;
}

// Pixels outside the picture count as ink, as the band beyond them would.
bool IsInk(const QImage &image, int x, int y) {
  // The scans below run one pixel past the picture (x up to w+10, y up to h+10), so their last
  // step always lands here.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return true;
  return (image.pixel(x, y) & 0xFFFFFF) != kWhite;
}

TFontClassification DrawAndClassify(const std::string &fontName) {
  QFont font(QString::fromStdString(fontName));
  font.setPointSize(kMeasureSize);
  // Rough edges: "not exactly white" has to mean the letter, not its halo.
  font.setStyleStrategy(QFont::NoAntialias);
  // Metrics are taken on a 1x1 picture of the same resolution, so they match the picture drawn
  // into below.
  QImage probe = MakeImage(1, 1);
  const QFontMetrics metrics(font, &probe);
  const int w = metrics.horizontalAdvance(QStringLiteral("D"));
  const int h = metrics.height();

  // The two white rectangles cover x 0..w+4 and y 0..h+4 except two corners, so black is left only
  // in the right and bottom bands. Every scan line therefore ends in one black run, which the
  // thresholds below count in.
  QImage image = MakeImage(w + 10, h + 10);
  {
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, QColor(Qt::white));
    painter.fillRect(5, 5, w, h, QColor(Qt::white));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(5, 5 + metrics.ascent(), QStringLiteral("D"));
  }

  TFontClassification result;
  // runs counts separate ink stretches along the middle row, ink counts its ink pixels, and
  // firstInk is the leftmost one.
  int runs = 0, ink = 0, firstInk = -1;
  bool afterInk = false;
  const int row = h / 2;
  // For a plain "D" the middle row meets the stem, the right side of the bowl and the band from
  // w+5 to w+10. That is 3 runs, and ink includes the band's 6 pixels.
  for (int x = 0; x <= w + 10; ++x) {
    const bool isInk = IsInk(image, x, row);
    if (isInk) {
      ++ink;
      if (!afterInk) ++runs;
      if (firstInk < 0) firstInk = x;
    }
    afterInk = isInk;
  }
  // This is the column just left of the stem. A sans serif "D" meets only the bottom band there (1
  // run), while serifs jutting left at the top and bottom add one run each, giving 3.
  const int column = firstInk < 0 ? 0 : firstInk - 1;
  int columnRuns = 0;
  afterInk = false;
  for (int y = 0; y <= h + 10; ++y) {
    const bool isInk = IsInk(image, column, y);
    if (isInk && !afterInk) ++columnRuns;
    afterInk = isInk;
  }

  const int wi = metrics.horizontalAdvance(QStringLiteral("i"));
  // Fixed width means "i", "W" and "g" share one advance at this size.
  result.FixedWidth = wi == metrics.horizontalAdvance(QStringLiteral("W")) &&
                      wi == metrics.horizontalAdvance(QStringLiteral("g"));
  result.FontClass = columnRuns < 3 ? fcSansSerif : columnRuns == 3 ? fcSerif : fcOther;
  // More than three runs across the middle row overrides the column's verdict.
  if (runs > 3) result.FontClass = fcOther;
  // The band's 6 pixels count too. For example, a stem and bowl of 4 pixels each give ink 14
  // (thin); 10 pixels each give 26 (average).
  result.Weight = ink < 15 ? fwThin : ink > 26 ? fwThick : fwAverage;
  result.Ink = ink;
  return result;
}

// A lone "-" is not a negation but a term searched for literally.
bool StartsWithMinus(const std::string &term) { return term.size() > 1 && term[0] == '-'; }

} // namespace

// A cached result returns without drawing. The name is used as given, so names differing only in
// case are drawn separately.
TFontClassification ClassifyFont(const std::string &fontName) {
  auto &cache = ClassificationCache();
  auto found = cache.find(fontName);
  if (found != cache.end()) return found->second;
  ++classificationCount;
  TFontClassification result = DrawAndClassify(fontName);
  cache.emplace(fontName, result);
  return result;
}

int64_t FontClassificationCount() { return classificationCount; }

// The file is added before any older id for the path is dropped. So a failed re-registration (id <
// 0) keeps the old one and returns an empty list, and a successful one replaces it.
QStringList RegisterProgramFontFile(const std::string &path) {
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
  if (id < 0) return {};
  auto &ids = ProgramFontIds();
  auto old = ids.find(path);
  if (old != ids.end()) QFontDatabase::removeApplicationFont(old->second);
  ids[path] = id;
  return QFontDatabase::applicationFontFamilies(id);
}

// Starts with every show flag on and only the regular style, so StyleFontCountVisible equals
// FontCountVisible.
TFontManager::TFontManager() : Classifier(ClassifyFont) {
  SetShowFlags(true, true, true, true, true, true, true, true);
  SetStyleVariants(true, false, false, false);
}

TFontManager::~TFontManager() {
  // Unregisters this program's font files before the records go; RemoveAllFileFonts already
  // empties fonts_.
  RemoveAllFileFonts();
  fonts_.clear();
  styles_.clear();
}

void TFontManager::LoadSystemFonts() { LoadFontFamilies(QFontDatabase::families()); }

void TFontManager::LoadFontFamilies(const QStringList &families) {
  for (const QString &family : families) {
    // Drops a family named "@X" when "X" is also listed; a lone "@X" is kept.
    if (family.startsWith(u'@') && families.contains(family.mid(1))) continue;
    AddFont(family.toStdString(), frInstalled, std::string());
  }
  // Sorts every record, including earlier ones, so indices AddFont returned no longer hold. New
  // records keep Visible true; the filter is not run again here.
  if (fonts_.size() > 1) SortFonts(0, int32_t(fonts_.size()) - 1);
  RebuildSourceVisibility();
  RebuildVisibleList();
}

// Appends without sorting, filtering or rebuilding the visible list. Without a Classifier the
// record keeps the default classification: variable width, other, average.
int32_t TFontManager::AddFont(const std::string &name, int32_t registration, const std::string &filePath) {
  TFMFontRec rec;
  rec.Name = name;
  rec.UpperName = UTF8UpperCase(name);
  if (registration == frInstalled) {
    rec.Source = "System";
    rec.SourceVisible = visibleSystemFonts_;
    rec.Type.assign(1, '?');
  } else {
    rec.Source = filePath;
    rec.SourceVisible = visibleFileFonts_;
    rec.Type = AsciiUpperCase(ExtractFileExtNoDot(filePath));
  }
  rec.Registration = registration;
  const TFontClassification c = Classifier ? Classifier(name) : TFontClassification{};
  rec.FixedWidth = c.FixedWidth;
  rec.FontClass = c.FontClass;
  rec.Weight = c.Weight;
  rec.Ink = c.Ink;
  fonts_.push_back(std::move(rec));
  return int32_t(fonts_.size()) - 1;
}

// Compared after upper-casing, so a change of letter case alone does not filter again.
void TFontManager::SetFilter(const std::string &text) {
  std::string upper = UTF8UpperCase(text);
  if (upper == filter_) return;
  filter_ = std::move(upper);
  ApplyFilter();
}

void TFontManager::SetShowFlags(bool serif, bool sansSerif, bool other, bool thin, bool average, bool thick,
                                bool fixed, bool variable) {
  showSerif_ = serif;
  showSansSerif_ = sansSerif;
  showOther_ = other;
  showThin_ = thin;
  showAverage_ = average;
  showThick_ = thick;
  showFixed_ = fixed;
  showVariable_ = variable;
  ApplyFilter();
}

void TFontManager::SetFlag(bool &flag, bool value) {
  if (flag == value) return;
  flag = value;
  ApplyFilter();
}

// Only sets the variant list: Number1 and Number2 both get 0 to 3 for regular, bold, italic and
// bold italic. With all four false the count is 0, and so are both style font counts.
void TFontManager::SetStyleVariants(bool regular, bool bold, bool italic, bool boldItalic) {
  styles_.clear();
  auto add = [this](bool b, bool i, int32_t number) { styles_.push_back({b, i, number, number}); };
  if (regular) add(false, false, 0);
  if (bold) add(true, false, 1);
  if (italic) add(false, true, 2);
  if (boldItalic) add(true, true, 3);
  styleVariantCount_ = int32_t(styles_.size());
}

// Two passes: the name filter sets Visible for every record, then, unless every show flag is on,
// the class, weight and width flags can only clear it. Terms are split at every ',' or ';'.
void TFontManager::ApplyFilter() {
  if (filter_.empty()) {
    for (auto &font : fonts_) font.Visible = true;
  } else {
    TStrArray terms;
    std::string current;
    for (char c : filter_) {
      if (c == ',' || c == ';') {
        terms.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    terms.push_back(current);
    // For example, "ARIAL" shows names containing ARIAL, and "-ARIAL" shows all others.
    if (terms.size() == 1) {
      // One term is taken as stored: not trimmed.
      const std::string &t = filter_;
      const bool negative = StartsWithMinus(t);
      const std::string needle = negative ? t.substr(1) : t;
      for (auto &font : fonts_) {
        const bool contains = font.UpperName.find(needle) != std::string::npos;
        font.Visible = negative ? !contains : contains;
      }
    } else {
      // Empty terms are dropped and the rest trimmed. A font shows when it contains any positive
      // term (or there is none) and no negative one. So "ARIAL; -BOLD" keeps ARIAL NARROW and
      // hides ARIAL BOLD, and ",;" shows all.
      TStrArray positive, negative;
      for (const std::string &raw : terms) {
        std::string term = Trim(raw);
        if (term.empty()) continue;
        if (StartsWithMinus(term))
          negative.push_back(term.substr(1));
        else
          positive.push_back(term);
      }
      for (auto &font : fonts_) {
        bool visible = positive.empty();
        for (const auto &p : positive)
          if (font.UpperName.find(p) != std::string::npos) visible = true;
        for (const auto &n : negative)
          if (font.UpperName.find(n) != std::string::npos) visible = false;
        font.Visible = visible;
      }
    }
  }
  const bool allShown =
      showSerif_ && showSansSerif_ && showOther_ && showThin_ && showAverage_ && showThick_ && showFixed_ && showVariable_;
  if (!allShown) {
    for (auto &font : fonts_) {
      if (!font.Visible) continue;
      // Any class but serif or sans serif, and any weight but thin or thick, falls to the "other"
      // and "average" flags.
      const bool classShown = font.FontClass == fcSerif       ? showSerif_
                              : font.FontClass == fcSansSerif ? showSansSerif_
                                                              : showOther_;
      const bool weightShown = font.Weight == fwThin ? showThin_ : font.Weight == fwThick ? showThick_ : showAverage_;
      const bool widthShown = font.FixedWidth ? showFixed_ : showVariable_;
      font.Visible = classShown && weightShown && widthShown;
    }
  }
  // Uses SourceVisible as it stands; only the source switches recompute it.
  RebuildVisibleList();
}

void TFontManager::RebuildSourceVisibility() {
  for (auto &font : fonts_)
    font.SourceVisible = font.Registration == frInstalled ? visibleSystemFonts_ : visibleFileFonts_;
}

// Holds indices into fonts_, so it only matches the records as they stood when it was built.
void TFontManager::RebuildVisibleList() {
  visible_.clear();
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].SourceVisible && fonts_[i].Visible) visible_.push_back(int32_t(i));
}

void TFontManager::SetVisibleSystemFonts(bool value) {
  if (visibleSystemFonts_ == value) return;
  visibleSystemFonts_ = value;
  RebuildSourceVisibility();
  RebuildVisibleList();
}

void TFontManager::SetVisibleFileFonts(bool value) {
  if (visibleFileFonts_ == value) return;
  visibleFileFonts_ = value;
  RebuildSourceVisibility();
  RebuildVisibleList();
}

// Precondition: left < right, both inside fonts_. i and j move toward the pivot name and cross,
// then each side sorts itself; whole records are swapped.
void TFontManager::SortFonts(int32_t left, int32_t right) {
  // Quicksort by upper name, byte-wise; the middle record is the pivot.
  int32_t i = left, j = right;
  const std::string pivot = fonts_[size_t((left + right) / 2)].UpperName;
  while (i <= j) {
    while (fonts_[size_t(i)].UpperName < pivot) ++i;
    while (pivot < fonts_[size_t(j)].UpperName) --j;
    if (i <= j) {
      std::swap(fonts_[size_t(i)], fonts_[size_t(j)]);
      ++i;
      --j;
    }
  }
  if (left < j) SortFonts(left, j);
  if (i < right) SortFonts(i, right);
}

TFMFontRec TFontManager::GetVisibleFont(int32_t visibleIndex) const {
  if (visibleIndex < 0 || visibleIndex >= FontCountVisible()) return {};
  return fonts_[size_t(visible_[size_t(visibleIndex)])];
}

// A ".pfm" path, in any case, is looked for as the combined Type 1 source: "a.PFM" becomes
// "a.PFM|a.pfb". Installed fonts never match, the first match wins, and -1 means none.
int32_t TFontManager::IndexOfFontFile(const std::string &filePath) const {
  std::string path = filePath;
  if (AsciiUpperCase(ExtractFileExtNoDot(path)) == "PFM")
    path = filePath + "|" + filePath.substr(0, filePath.size() - 3) + "pfb";
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].Registration != frInstalled && fonts_[i].Source == path) return int32_t(i);
  return -1;
}

// Out-of-range indices are ignored. With unregister, RemoveFont finds the record again by its
// source, unregisters a program font and deletes the record.
void TFontManager::DeleteFont(int32_t index, bool unregister) {
  if (index < 0 || index >= FontCountAll()) return;
  if (unregister) {
    RemoveFont(fonts_[size_t(index)].Source, fonts_[size_t(index)].Registration);
    return;
  }
  fonts_.erase(fonts_.begin() + index);
}

bool TFontManager::RemoveFontFile(const std::string &filePath, int32_t registration) {
  // Only fonts of this program can be taken away; Linux has no system-wide
  // registration that we made, so that removal reports failure.
  if (registration != frProgram) return false;
  auto &ids = ProgramFontIds();
  auto found = ids.find(filePath);
  // Paths not registered through RegisterProgramFontFile report failure; the id is forgotten even
  // when Qt refuses the removal.
  if (found == ids.end()) return false;
  const bool removed = QFontDatabase::removeApplicationFont(found->second);
  ids.erase(found);
  return removed;
}

bool TFontManager::RemoveFont(const std::string &filePath, int32_t defaultRegistration) {
  const int32_t index = IndexOfFontFile(filePath);
  // The record's own registration wins; the default only applies to paths with no record.
  const int32_t registration = index >= 0 ? fonts_[size_t(index)].Registration : defaultRegistration;
  const bool removed = RemoveFontFile(filePath, registration);
  // The record goes even when unregistering failed, as for a system-registered file.
  if (index >= 0) DeleteFont(index, false);
  return removed;
}

bool TFontManager::RemoveFonts(const TStrArray &filePaths, int32_t defaultRegistration) {
  bool any = false;
  // Keeps going after a failure; the result is true when at least one file was unregistered.
  for (const std::string &path : filePaths)
    if (RemoveFont(path, defaultRegistration)) any = true;
  return any;
}

// Unregisters every program and system file font, then empties the whole list, installed families
// included, so LoadSystemFonts is needed to fill it again.
void TFontManager::RemoveAllFileFonts() {
  TStrArray sources;
  for (const auto &font : fonts_)
    if (font.Registration == frProgram || font.Registration == frSystem) sources.push_back(font.Source);
  if (!sources.empty()) RemoveFonts(sources, frSystem);
  fonts_.clear();
  visible_.clear();
}

} // namespace ombrix
