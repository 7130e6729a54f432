// Extension and name filters as tables of cases, with the regular-expression
// filter both with and without match case.
#include "base/OBLFileFilterObjects.h"

#include <gtest/gtest.h>

using namespace ombrix;

namespace {

TEST(FileExtensionFilter, ParsesListTexts) {
  struct Row {
    const char *current, *general;
    TStrArray currentList, generalList;
    bool allowAll;
  };
  const Row rows[] = {
      {"  .JPG ; png,,Tx.t ", "", {"JPG", "PNG", "TXT"}, {}, false},
      {"jpg,gif", "jpg,png", {"JPG"}, {"JPG", "PNG"}, false},
      {"", "", {}, {}, true},
      {" \t ", ";;,", {}, {}, true},
      {"j*", "", {"J*"}, {}, false},
      {"jpg,jpg", "", {"JPG", "JPG"}, {}, false},
      {"ä", "", {"Ä"}, {}, false},
  };
  for (const Row &row : rows) {
    TFileExtensionFilterObj filter(row.current, row.general);
    EXPECT_EQ(filter.CurrentExtensions(), row.currentList) << row.current;
    EXPECT_EQ(filter.GeneralExtensions(), row.generalList) << row.general;
    EXPECT_EQ(filter.AllowAllExtensions, row.allowAll) << row.current;
    EXPECT_EQ(filter.ContainsGeneralAllowedExtensions(), !row.generalList.empty());
  }
}

TEST(FileExtensionFilter, Matches) {
  struct Row {
    const char *current, *general, *extension;
    bool useGeneral, expected;
  };
  const Row rows[] = {
      {"", "", "ANYTHING", false, true},
      {"", "", "", true, true},
      {"jpg", "", "JPG", false, true},
      {"jpg", "", "jpg", false, true}, // the filter folds case itself
      {"jpg", "", ".JPG", false, false},
      {"jpg", "", "PNG", false, false},
      {"j*", "", "JPG", false, true},
      {"j*", "", "JPEG", false, true},
      {"j*", "", "PNG", false, false},
      {"t?t", "", "TXT", false, true},
      {"t?t", "", "TEXT", false, false},
      {"*", "", "", false, true},
      {"jpg", "", "", false, false},
      // Without a current list the general list is looked up...
      {"", "jpg,png", "PNG", false, true},
      {"", "jpg,png", "GIF", false, false},
      // ...but its wildcards only count when the general list is asked for.
      {"", "j*", "JPG", false, false},
      {"", "j*", "JPG", true, true},
      {"jpg", "jpg,png", "PNG", false, false},
      {"jpg", "jpg,png", "PNG", true, true},
      {"jpg", "", "PNG", true, true}, // no general list: everything is allowed
  };
  for (const Row &row : rows) {
    TFileExtensionFilterObj filter(row.current, row.general);
    EXPECT_EQ(filter.Matches(row.extension, row.useGeneral), row.expected)
        << row.current << " / " << row.general << " / " << row.extension << " / " << row.useGeneral;
  }
}

TEST(FileExtensionFilter, DialogFilter) {
  struct Row {
    const char *current, *general, *expected;
  };
  const Row rows[] = {
      {"", "", "All Files|*.*"},
      {"jpg", "", ""},
      {"", "txt,jpg,png,ttf,pdf",
       "Text Files (*.txt)|*.txt|Images (*.jpg;*.png)|*.jpg;*.png|Fonts (*.ttf)|*.ttf|Files (*.pdf)|*.pdf"},
      {"", "rtf,mp3", "Documents (*.rtf)|*.rtf|Files (*.mp3)|*.mp3"},
  };
  for (const Row &row : rows) {
    TFileExtensionFilterObj filter(row.current, row.general);
    EXPECT_EQ(filter.GetDialogFilter(), row.expected) << row.general;
  }
  TFileExtensionFilterObj filter;
  filter.StrAllFiles = "Alle Dateien";
  EXPECT_EQ(filter.GetDialogFilter(), "Alle Dateien|*.*");
}

TEST(FileExtensionFilter, ListOperations) {
  TFileExtensionFilterObj filter("", "jpg,png,gif");
  filter.SetCurrentExtensions("png, bmp ,gif");
  EXPECT_EQ(filter.GetCurrentExtensionsText(","), "PNG,GIF");
  EXPECT_EQ(filter.GetIncludeListText(";"), "JPG;PNG;GIF");

  TFileExtensionFilterObj copy;
  copy.Assign(filter);
  EXPECT_EQ(copy.CurrentExtensions(), filter.CurrentExtensions());
  EXPECT_EQ(copy.GeneralExtensions(), filter.GeneralExtensions());
  EXPECT_TRUE(copy.Matches("GIF", false));
  EXPECT_FALSE(copy.Matches("JPG", false));

  copy.Clear();
  EXPECT_TRUE(copy.AllowAllExtensions);
  EXPECT_TRUE(copy.CurrentExtensions().empty());
  EXPECT_EQ(copy.GetIncludeListText(","), "");

  // Raw pieces, and the lookup sets stay as they were.
  TFileExtensionFilterObj raw("txt");
  raw.AddExtensionsFromText("doc, .Pdf,", ",", true);
  EXPECT_EQ(raw.CurrentExtensions(), (TStrArray{"doc", " .Pdf", ""}));
  EXPECT_FALSE(raw.AllowAllExtensions);
  EXPECT_TRUE(raw.Matches("TXT", false));
  EXPECT_FALSE(raw.Matches("doc", false));
  raw.SetCurrentExtensions("doc");
  EXPECT_TRUE(raw.Matches("DOC", false));
}

TEST(FileNameFilter, Matches) {
  struct Row {
    const char *filter;
    bool isRegex, matchCase;
    const char *name;
    bool expected;
  };
  const Row rows[] = {
      // substring
      {"rep", false, false, "Report.txt", true},
      {"rep", false, true, "Report.txt", false},
      {"txt", false, true, "notes.txt", false}, // the extension is not part of the name
      {"ÄRG", false, false, "/a/b/ärger.doc", true},
      {"\xff", false, true, "x\xff.bin", true},
      // wildcard mask, whole name
      {"*.txt", false, true, "notes.txt", false},
      {"n*s", false, true, "notes.txt", true},
      {"N*S", false, false, "notes.txt", true},
      {"N*S", false, true, "notes.txt", false},
      {"a?c", false, true, "abc", true},
      {"a?c", false, true, "abcd", false},
      // regular expression, whole name
      {"re.*", true, true, "report.doc", true},
      {"re", true, true, "report.doc", false},
      {"a|ab", true, true, "ab", false},
      {"RE.*", true, true, "report.doc", false},
      {"RE.*", true, false, "report.doc", true},
      // without match case the pattern keeps its meaning
      {"\\d+", true, false, "123.txt", true},
      {"\\d+", true, false, "abc.txt", false},
      {"\\w+", true, false, "Report.txt", true},
      {"\\w+", true, false, "a-b.txt", false},
      {"report\\s\\d", true, false, "Report 7.txt", true},
      {"report\\s\\d", true, false, "ReportX7.txt", false},
      {"\\bfoo\\b.*", true, false, "FOO bar.txt", true},
      {"[a-z]+\\d", true, false, "ABC1.txt", true},
      {"[A-Z]+", true, false, "abc.txt", true},
      {"x\\ty", true, false, "x\ty.txt", true},
      {"x\\ty", true, false, "xty.txt", false},
      {"ärger", true, false, "ÄRGER.doc", true},
      {"ärger", true, true, "ÄRGER.doc", false},
      {".*", true, false, "\xff\xfe.bin", true},
      {".+", true, true, ".hidden", false}, // the whole name is the extension
      // an invalid expression works as a substring
      {"(abc", true, true, "x(abcx", true},
      {"(abc", true, true, "abc", false},
      // an empty filter lets everything through
      {"", true, false, "anything", true},
      {"", false, true, "", true},
  };
  for (const Row &row : rows) {
    TFileNameFilterObj filter(row.filter, row.isRegex, row.matchCase);
    EXPECT_EQ(filter.Matches(row.name), row.expected)
        << "filter " << row.filter << " regex " << row.isRegex << " case " << row.matchCase << " name "
        << row.name;
  }
}

TEST(FileNameFilter, InvalidRegexTurnsRegexModeOff) {
  TFileNameFilterObj filter("(abc", true, true);
  EXPECT_FALSE(filter.FilterStrIsRegex);
  EXPECT_FALSE(filter.HasCompiledRegex());
  EXPECT_FALSE(filter.AllowAllNames);
  filter.SetFilter("ab+", true, false);
  EXPECT_TRUE(filter.FilterStrIsRegex);
  EXPECT_TRUE(filter.HasCompiledRegex());
  EXPECT_EQ(filter.FilterStr, "ab+");
}

TEST(FileNameFilter, AssignAndClear) {
  TFileNameFilterObj original("x.*", true, false);
  TFileNameFilterObj copy;
  copy.Assign(original);
  EXPECT_EQ(copy.FilterStr, "x.*");
  EXPECT_TRUE(copy.FilterStrIsRegex);
  EXPECT_FALSE(copy.FilterStrMatchCase);
  EXPECT_TRUE(copy.Matches("XYZ.txt"));

  // Clear goes back to the text and mode of creation, keeping the case setting.
  copy.Clear();
  EXPECT_TRUE(copy.AllowAllNames);
  EXPECT_FALSE(copy.FilterStrIsRegex);
  EXPECT_FALSE(copy.FilterStrMatchCase);
  EXPECT_FALSE(copy.HasCompiledRegex());

  TFileNameFilterObj withDefault("abc", true, true);
  withDefault.SetFilter("zzz", false, true);
  withDefault.Clear();
  EXPECT_EQ(withDefault.FilterStr, "abc");
  EXPECT_TRUE(withDefault.FilterStrIsRegex);
  EXPECT_TRUE(withDefault.Matches("abc.txt"));
}

} // namespace
