// Font manager: filters and flags on a made-up family list, the "@" rule,
// the sort, classification of real families, program font files.
#include "controls/OBLFontLookup.h"
#include "controls/OBLFontManager.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace ombrix;

namespace {

// A made-up family with the classification that the test classifier returns for it, so these tests
// need no real fonts.
struct TFakeFont {
  const char *Name;
  TFontClassification Class;
};

// The names differ in case, blanks and a hyphen, so the sort and filter cases can tell apart
// upper-case comparison, term trimming and a lone "-".
const TFakeFont kFakeFonts[] = {
    {"Arial", {false, fcSansSerif, fwAverage, 20}},
    {"Arial Black", {false, fcSansSerif, fwThick, 40}},
    {"arial narrow", {false, fcSansSerif, fwThin, 12}},
    {"Courier New", {true, fcSerif, fwThin, 10}},
    {"Times New Roman", {false, fcSerif, fwAverage, 18}},
    {"Segoe UI Light", {false, fcSansSerif, fwThin, 11}},
    {"Franklin Gothic Bold", {false, fcSansSerif, fwThick, 30}},
    {"Wingdings", {false, fcOther, fwThick, 50}},
    {"Noto Sans-Mono", {true, fcSansSerif, fwAverage, 16}},
};

QStringList FakeFamilies() {
  QStringList families;
  for (const auto &f : kFakeFonts) families << QString::fromUtf8(f.Name);
  return families;
}

// The classifier is set before loading, because the loaded records carry its results (Courier New
// comes out fixed width). Names not in the table get a default-built classification.
void LoadFake(TFontManager &manager, const QStringList &families = FakeFamilies()) {
  manager.Classifier = [](const std::string &name) {
    for (const auto &f : kFakeFonts)
      if (name == f.Name) return f.Class;
    return TFontClassification{};
  };
  manager.LoadFontFamilies(families);
}

// Collects the visible names in visible order, the form in which every expectation is written.
std::vector<std::string> VisibleNames(const TFontManager &manager) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < manager.FontCountVisible(); ++i) names.push_back(manager.GetVisibleFont(i).Name);
  return names;
}

using Names = std::vector<std::string>;

} // namespace

// Sorting goes by UpperName, so "arial narrow" sits between "Arial Black" and "Courier New"
// instead of after all capitals. Every family starts visible, and with no style variants the style
// count equals the 9 families.
TEST(FontManager, LoadSortsByUpperNameAndStartsAllVisible) {
  TFontManager manager;
  LoadFake(manager);
  EXPECT_EQ(manager.FontCountAll(), 9);
  EXPECT_EQ(manager.StyleFontCountVisible(), 9);
  EXPECT_EQ(VisibleNames(manager),
            (Names{"Arial", "Arial Black", "arial narrow", "Courier New", "Franklin Gothic Bold", "Noto Sans-Mono",
                   "Segoe UI Light", "Times New Roman", "Wingdings"}));
  // A family from LoadFontFamilies is an installed font with source "System" and type "?", because
  // it has no file.
  const TFMFontRec rec = manager.GetVisibleFont(3);
  EXPECT_EQ(rec.Source, "System");
  EXPECT_EQ(rec.Type, "?");
  EXPECT_EQ(rec.UpperName, "COURIER NEW");
  EXPECT_TRUE(rec.FixedWidth);
  EXPECT_EQ(rec.Registration, frInstalled);
  // Indices out of range on either side give an empty record instead of failing.
  EXPECT_EQ(manager.GetVisibleFont(-1).Name, "");
  EXPECT_EQ(manager.GetVisibleFont(9).Name, "");
}

TEST(FontManager, FilterTermsTable) {
  // Terms are compared as substrings of the upper-cased name. A leading "-" excludes names that
  // contain the rest of the term. A name must match at least one positive term, if there are any,
  // and no negative term. A lone "-" is a plain term that matches the hyphen.
  const struct {
    const char *Filter;
    Names Visible;
  } cases[] = {
      {"arial", {"Arial", "Arial Black", "arial narrow"}},
      {"-arial",
       {"Courier New", "Franklin Gothic Bold", "Noto Sans-Mono", "Segoe UI Light", "Times New Roman", "Wingdings"}},
      {"arial,-black", {"Arial", "arial narrow"}},
      {"-bold,-light",
       {"Arial", "Arial Black", "arial narrow", "Courier New", "Noto Sans-Mono", "Times New Roman", "Wingdings"}},
      {"-", {"Noto Sans-Mono"}},
      // One term is not trimmed: the blank is part of it.
      {" new", {"Courier New", "Times New Roman"}},
      {"roman ", {}},
      // Several terms are trimmed and empty ones dropped.
      {" wing ; ; times ", {"Times New Roman", "Wingdings"}},
      {"arial;narrow", {"Arial", "Arial Black", "arial narrow"}},
      {",", {"Arial", "Arial Black", "arial narrow", "Courier New", "Franklin Gothic Bold", "Noto Sans-Mono",
             "Segoe UI Light", "Times New Roman", "Wingdings"}},
  };
  TFontManager manager;
  LoadFake(manager);
  for (const auto &c : cases) {
    // Whatever the filter was before does not matter.
    manager.SetFilter("courier");
    manager.SetFilter(c.Filter);
    EXPECT_EQ(VisibleNames(manager), c.Visible) << "filter '" << c.Filter << "'";
  }
  // An empty filter shows all nine again, and the stored filter is kept in upper case.
  manager.SetFilter("");
  EXPECT_EQ(manager.FontCountVisible(), 9);
  manager.SetFilter("Arial");
  EXPECT_EQ(manager.Filter(), "ARIAL");
}

TEST(FontManager, ShowFlagsHideClassesWeightsAndWidths) {
  TFontManager manager;
  LoadFake(manager);
  // Turning off fixed width hides Courier New and Noto Sans-Mono, the two families classed fixed.
  manager.SetShowWidthFixedFonts(false);
  EXPECT_EQ(VisibleNames(manager), (Names{"Arial", "Arial Black", "arial narrow", "Franklin Gothic Bold",
                                          "Segoe UI Light", "Times New Roman", "Wingdings"}));
  manager.SetShowWidthFixedFonts(true);
  EXPECT_EQ(manager.FontCountVisible(), 9);

  // With the first three flags off no family shows; turning serif back on shows the two fcSerif
  // families.
  manager.SetShowFlags(false, false, false, true, true, true, true, true);
  EXPECT_EQ(manager.FontCountVisible(), 0);
  manager.SetShowFontClassSerifFonts(true);
  EXPECT_EQ(VisibleNames(manager), (Names{"Courier New", "Times New Roman"}));
  // This call keeps only the families classed fwAverage, so its two false flags hide both fwThin
  // and fwThick.
  manager.SetShowFlags(true, true, true, false, true, false, true, true);
  EXPECT_EQ(VisibleNames(manager), (Names{"Arial", "Noto Sans-Mono", "Times New Roman"}));
  // Flags and the name filter work together.
  manager.SetFilter("-arial");
  EXPECT_EQ(VisibleNames(manager), (Names{"Noto Sans-Mono", "Times New Roman"}));
}

// An "@" name is dropped when its plain twin is present, whichever of the two is listed first.
// "@Only Vertical" has no twin and stays, sorted ahead of the letters.
TEST(FontManager, AtNamesCollapseOntoTheirPlainTwin) {
  TFontManager manager;
  LoadFake(manager, {"@MS Mincho", "MS Mincho", "@Only Vertical", "Batang", "@Batang"});
  std::vector<std::string> names;
  for (const auto &f : manager.Fonts()) names.push_back(f.Name);
  EXPECT_EQ(names, (Names{"@Only Vertical", "Batang", "MS Mincho"}));
}

TEST(FontManager, StyleVariantsMultiplyTheCounts) {
  TFontManager manager;
  LoadFake(manager);
  // Three of the four variant flags give three variants, the third being bold italic with Number1
  // 3. Each style count is families times variants, 9 × 3 = 27.
  manager.SetStyleVariants(true, true, false, true);
  ASSERT_EQ(manager.StyleVariants().size(), 3u);
  EXPECT_EQ(manager.StyleVariants()[2].Number1, 3);
  EXPECT_TRUE(manager.StyleVariants()[2].Bold && manager.StyleVariants()[2].Italic);
  EXPECT_EQ(manager.StyleFontCountAll(), 27);
  EXPECT_EQ(manager.StyleFontCountVisible(), 27);
}

TEST(FontManager, SourceVisibilitySeparatesInstalledAndFileFonts) {
  TFontManager manager;
  LoadFake(manager, {"Arial"});
  // A program font added for the same family becomes a second record, with type "TTF" and the path
  // as its source.
  manager.AddFont("Arial", frProgram, "/fonts/arial.ttf");
  EXPECT_EQ(manager.Fonts()[1].Type, "TTF");
  EXPECT_EQ(manager.Fonts()[1].Source, "/fonts/arial.ttf");
  // System and file visibility are separate switches: with system fonts off only the file record
  // shows, and with both off none does.
  manager.SetVisibleSystemFonts(false);
  ASSERT_EQ(manager.FontCountVisible(), 1);
  EXPECT_EQ(manager.GetVisibleFont(0).Source, "/fonts/arial.ttf");
  manager.SetVisibleFileFonts(false);
  EXPECT_EQ(manager.FontCountVisible(), 0);
  // A Type 1 font is found by its metrics file.
  manager.AddFont("Old", frProgram, "/fonts/old.pfm|/fonts/old.pfb");
  // The record whose source joins two paths with "|" is found by its first path. The "System"
  // source of the installed record is not treated as a file.
  EXPECT_EQ(manager.IndexOfFontFile("/fonts/old.pfm"), 2);
  EXPECT_EQ(manager.IndexOfFontFile("/fonts/arial.ttf"), 1);
  EXPECT_EQ(manager.IndexOfFontFile("System"), -1);
  // Never registered: removal fails, the record goes.
  EXPECT_FALSE(manager.RemoveFont("/fonts/arial.ttf", frProgram));
  EXPECT_EQ(manager.IndexOfFontFile("/fonts/arial.ttf"), -1);
  // An index out of range is ignored. Deleting record 1 removes "Old", because the arial.ttf
  // record is already gone, and only the installed Arial is left.
  manager.DeleteFont(99, true);
  manager.DeleteFont(1, false);
  EXPECT_EQ(manager.FontCountAll(), 1);
}

TEST(FontManager, ProgramFontFileIsRegisteredAndRemovedAgain) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // The file is registered with the process outside any manager, so that a manager which adds it
  // as frProgram can remove it.
  const QStringList families = RegisterProgramFontFile(path);
  ASSERT_EQ(families, QStringList{"DejaVu Sans Mono"});
  {
    TFontManager manager;
    manager.AddFont("DejaVu Sans Mono", frProgram, path);
    manager.AddFont("Elsewhere", frSystem, "/nowhere/x.ttf");
    // System-wide registration has no Linux twin: its removal fails.
    EXPECT_FALSE(manager.RemoveFont("/nowhere/x.ttf", frSystem));
    // Given one registered path and one unknown path, RemoveFonts returns true and leaves the
    // manager empty.
    EXPECT_TRUE(manager.RemoveFonts({path, "/nowhere/y.ttf"}, frSystem));
    EXPECT_EQ(manager.FontCountAll(), 0);
    EXPECT_FALSE(manager.RemoveFont(path, frProgram)); // already gone
  }
  // The destructor takes away what is still registered.
  ASSERT_FALSE(RegisterProgramFontFile(path).isEmpty());
  {
    TFontManager manager;
    manager.AddFont("DejaVu Sans Mono", frProgram, path);
  }
  // A fresh manager's removal fails, which shows that the earlier manager's destructor already
  // took the file away.
  TFontManager probe;
  probe.AddFont("DejaVu Sans Mono", frProgram, path);
  EXPECT_FALSE(probe.RemoveFont(path, frProgram));
  // A path that does not exist registers nothing and gives an empty family list.
  EXPECT_TRUE(RegisterProgramFontFile("/nowhere/nothing.ttf").isEmpty());
}

TEST(FontManager, ClassifiesTheDejaVuFamilies) {
  const QStringList installed = QFontDatabase::families();
  const struct {
    const char *Family;
    bool Fixed;
    int32_t Class;
  } cases[] = {
      {"DejaVu Serif", false, fcSerif},
      {"DejaVu Sans", false, fcSansSerif},
      {"DejaVu Sans Mono", true, fcSansSerif},
  };
  for (const auto &c : cases) {
    // GTEST_SKIP leaves the test, so one missing family skips the remaining cases too.
    if (!installed.contains(c.Family)) GTEST_SKIP() << c.Family << " missing: install fonts-dejavu-core";
    // DejaVu Sans Mono must come out as sans serif and fixed width together, and every family
    // needs a positive Ink.
    const TFontClassification result = ClassifyFont(c.Family);
    EXPECT_EQ(result.FixedWidth, c.Fixed) << c.Family;
    EXPECT_EQ(result.FontClass, c.Class) << c.Family << " ink " << result.Ink;
    EXPECT_GT(result.Ink, 0) << c.Family;
  }
}

TEST(FontManager, ASecondLoadInTheProcessDrawsNothing) {
  TFontManager first;
  first.LoadSystemFonts();
  // The second manager must add nothing to FontClassificationCount, and its class and ink values
  // must still match the first manager's record by record.
  const int64_t drawn = FontClassificationCount();
  TFontManager second;
  second.LoadSystemFonts();
  EXPECT_EQ(FontClassificationCount(), drawn);
  ASSERT_EQ(first.FontCountAll(), second.FontCountAll());
  for (int32_t i = 0; i < first.FontCountAll(); ++i) {
    EXPECT_EQ(first.Fonts()[size_t(i)].FontClass, second.Fonts()[size_t(i)].FontClass);
    EXPECT_EQ(first.Fonts()[size_t(i)].Ink, second.Fonts()[size_t(i)].Ink);
  }
}

TEST(FontLookup, MonospaceLookUpOrderOnAGivenList) {
  // Matching is case-sensitive: "courier new" is not taken, and the given default "x" comes back.
  EXPECT_EQ(GetMonospaceFontName("x", {"Courier New", "Arial"}), "Courier New");
  EXPECT_EQ(GetMonospaceFontName("x", {"Courier", "Liberation Mono", "Lucida Console"}), "Lucida Console");
  EXPECT_EQ(GetMonospaceFontName("x", {"courier new"}), "x");
  // A text height of 0 still gives size 1.
  EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans", 0), 1);
}
