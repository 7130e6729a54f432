// Column specification and the spreadsheet base shared by XLSX and ODS.
#include "output/OBLColumnSpecificationObj.h"
#include "output/OBLDocBaseSpreadsheetMinimal.h"

#include <gtest/gtest.h>

using namespace ombrix;

// AddColumn returns the new entry's index, counting from 0, so the second entry here gets 1.
TEST(ColumnSpecification, EntriesDefaultsAndQueries) {
  TColumnSpecificationObj spec;
  EXPECT_FALSE(spec.HasCustomWidths());
  EXPECT_FALSE(spec.NeedsStyles());
  EXPECT_EQ(spec.AddColumn(csDataStr, csWidthFixed, 2.5, csAlignDefault), 0);
  EXPECT_EQ(spec.AddColumn(csDataDate, csWidthDefault, 0, csAlignDefault), 1);
  EXPECT_TRUE(spec.HasCustomWidths());
  EXPECT_FALSE(spec.HasCustomAlignments());
  EXPECT_TRUE(spec.NeedsStyles()); // the date column
  TCSWidthType type = csWidthDynamic;
  double width = 9;
  // GetColumnWidth copies the entry's width type and width into its out-parameters and returns
  // true.
  EXPECT_TRUE(spec.GetColumnWidth(0, type, width));
  EXPECT_EQ(type, csWidthFixed);
  EXPECT_EQ(width, 2.5);
  // Index 2 is past the last entry, so the call returns false and resets the out-parameters to
  // csWidthDefault and 0; the csWidthFixed and 2.5 left by the previous call do not survive.
  EXPECT_FALSE(spec.GetColumnWidth(2, type, width));
  EXPECT_EQ(type, csWidthDefault);
  EXPECT_EQ(width, 0);
  EXPECT_FALSE(spec.GetColumnWidth(-1, type, width));
  // With no entry at the index, GetColumnAlignment returns the fallback passed as its second
  // argument.
  EXPECT_EQ(spec.GetColumnAlignment(5, csAlignRight), csAlignRight);

  TColumnSpecificationObj copy;
  copy.AddColumn(csDataNumber, csWidthDynamic, 0, csAlignCenter);
  // Assign replaces the entries rather than appending: the earlier number column is gone, so Count
  // is 2, not 3.
  copy.Assign(spec);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Columns()[1].DataType, csDataDate);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);

  // A justify alignment on its own counts as a custom alignment and needs styles; a percentage
  // column also needs styles without any custom width or alignment.
  TColumnSpecificationObj aligned;
  aligned.AddColumn(csDataStr, csWidthDefault, 0, csAlignJustify);
  EXPECT_TRUE(aligned.HasCustomAlignments());
  EXPECT_TRUE(aligned.NeedsStyles());
  TColumnSpecificationObj percent;
  percent.AddColumn(csDataPercentage, csWidthDefault, 0, csAlignDefault);
  EXPECT_TRUE(percent.NeedsStyles());
}

TEST(ColumnSpecification, AlignmentOfListColumns) {
  // Only 0, 1 and 2 map to left, right and center; any other value, negative ones included, gives
  // csAlignDefault.
  EXPECT_EQ(CSAlignmentFromAlignment(0), csAlignLeft);
  EXPECT_EQ(CSAlignmentFromAlignment(1), csAlignRight);
  EXPECT_EQ(CSAlignmentFromAlignment(2), csAlignCenter);
  EXPECT_EQ(CSAlignmentFromAlignment(3), csAlignDefault);
  EXPECT_EQ(CSAlignmentFromAlignment(-1), csAlignDefault);
}

TEST(SpreadsheetBase, ShortRowsAreWidenedWithEmptyCells) {
  TDocBaseSpreadsheetMinimal doc;
  // SetData pads every shorter row with empty strings up to the longest row, so {"d"} becomes
  // {"d", "", ""} at width 3.
  doc.SetData({{"a", "b", "c"}, {"d"}, {"e", "f"}});
  const TStrArray2D want = {{"a", "b", "c"}, {"d", "", ""}, {"e", "f", ""}};
  EXPECT_EQ(doc.Data(), want);
  // A four-cell row widens the whole table, so every earlier row also grows to 4 cells.
  doc.AddRows({{"1", "2", "3", "4"}});
  for (const TStrArray &row : doc.Data()) EXPECT_EQ(row.size(), 4u);
  doc.SetData({});
  EXPECT_TRUE(doc.Data().empty());
}

TEST(SpreadsheetBase, TypesAndAlignmentsFollowTheSpecificationAsFarAsTheTableGoes) {
  TDocBaseSpreadsheetMinimal doc;
  TCSDataTypeArr types;
  TCSAlignmentArr alignments;
  doc.GetColumnDataTypes(types);
  doc.GetColumnAlignments(alignments);
  EXPECT_TRUE(types.empty());
  EXPECT_TRUE(alignments.empty());

  doc.SetData({{"a", "b", "c"}});
  doc.DynamicCellFormat = true;
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDefault, 0, csAlignRight);
  doc.ColumnSpecifications.AddColumn(csDataDefault, csWidthDefault, 0, csAlignDefault);
  // The result has one entry per table column, 3 here, not one per specification entry; with
  // DynamicCellFormat set, a csDataDefault entry and a column without an entry both become
  // csDataDynamic, while uncovered alignments stay csAlignDefault.
  doc.GetColumnDataTypes(types);
  EXPECT_EQ(types, (TCSDataTypeArr{csDataStr, csDataDynamic, csDataDynamic}));
  doc.GetColumnAlignments(alignments);
  EXPECT_EQ(alignments, (TCSAlignmentArr{csAlignRight, csAlignDefault, csAlignDefault}));

  doc.DynamicCellFormat = false;
  // Now 7 entries exist for 3 columns, and only the first three are used; with DynamicCellFormat
  // off, csDataDefault stays as it is.
  for (int i = 0; i < 5; ++i) doc.ColumnSpecifications.AddColumn(csDataNumber, csWidthDefault, 0, csAlignCenter);
  doc.GetColumnDataTypes(types);
  EXPECT_EQ(types, (TCSDataTypeArr{csDataStr, csDataDefault, csDataNumber}));
}

TEST(SpreadsheetBase, WidthOfAnEntryStaysEvenWhenItIsTheDefault) {
  TDocBaseSpreadsheetMinimal doc;
  doc.SetData({{"a", "b", "c"}});
  doc.DynamicColumnWidth = true;
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthDefault, 0, csAlignDefault);
  doc.ColumnSpecifications.AddColumn(csDataStr, csWidthFixed, 3, csAlignDefault);
  TCSWidthType type;
  double width;
  // An entry with csWidthDefault keeps that type even though DynamicColumnWidth is on.
  doc.ResolveColumnWidth(0, type, width);
  EXPECT_EQ(type, csWidthDefault);
  doc.ResolveColumnWidth(1, type, width);
  EXPECT_EQ(type, csWidthFixed);
  EXPECT_EQ(width, 3);
  // Column 2 has no entry, so DynamicColumnWidth alone decides: dynamic when on, default when off.
  doc.ResolveColumnWidth(2, type, width);
  EXPECT_EQ(type, csWidthDynamic);
  doc.DynamicColumnWidth = false;
  doc.ResolveColumnWidth(2, type, width);
  EXPECT_EQ(type, csWidthDefault);
}

TEST(SpreadsheetBase, LongestTextCountsCharactersAndStripsTags) {
  const TStrArray2D links = {{"<a href=\"file:///x\">ab</a>"}, {"abc"}};
  // Length is counted in characters after the link markup is removed: the link cell gives "ab", 2,
  // so "abc" wins with 3; a lone "<" in "a < b" counts as text, all 5 characters.
  EXPECT_EQ(TDocBaseSpreadsheetMinimal::GetMaxColumnTextLength(links, 0), 3);
  EXPECT_EQ(TDocBaseSpreadsheetMinimal::GetMaxColumnTextLength({{"a < b"}}, 0), 5);
  // Two two-byte UTF-8 characters count as 2, not 4; a column past the row or an empty table gives
  // 0.
  EXPECT_EQ(TDocBaseSpreadsheetMinimal::GetMaxColumnTextLength({{"\xC3\xBC\xC3\xBC"}, {"x"}}, 0), 2);
  EXPECT_EQ(TDocBaseSpreadsheetMinimal::GetMaxColumnTextLength({{"a"}}, 1), 0);
  EXPECT_EQ(TDocBaseSpreadsheetMinimal::GetMaxColumnTextLength({}, 0), 0);

  TDocBaseSpreadsheetMinimal doc;
  doc.SetData({{"<b>xy</b>"}, {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"}});
  // Without CreateLinks the tags count too: "<b>xy</b>" is 9 characters; with it, "xy" is only 2,
  // so the three-character row decides and gives 3.
  EXPECT_EQ(doc.DynamicWidthBase(0), 9); // raw characters without links
  doc.CreateLinks = true;
  EXPECT_EQ(doc.DynamicWidthBase(0), 3);
}

// Each "<" drops everything up to the next ">"; an unclosed "<" drops the rest of the text, and a
// lone ">" stays.
TEST(SpreadsheetBase, StripTagsWorksByteByByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"x<b>y", "xy"}, {"a>b", "a>b"}, {"a<b", "a"}, {"<a href=\"u\">lab</a>!", "lab!"}, {"", ""}, {"<>", ""}};
  for (const auto &[in, out] : cases) EXPECT_EQ(StripTags(in), out) << in;
}

// Surrounding whitespace is trimmed, a comma is read as the decimal point, and a trailing "%" (a
// space before it allowed) divides by 100, e.g. "1e3%" is 1000 / 100 = "10"; mixing comma and dot
// fails, and results keep 15 significant digits.
TEST(SpreadsheetBase, PercentAndNumberTexts) {
  struct TCase {
    std::string text;
    bool ok;
    std::string number;
  };
  const TCase cases[] = {
      {"12.5%", true, "0.125"}, {"50 %", true, "0.5"},   {"0,5", true, "0.5"},     {" 7 ", true, "7"},
      {"abc%", false, ""},      {"", false, ""},         {"%", false, ""},         {"\t-3,25%\r\n", true, "-0.0325"},
      {"1e3%", true, "10"},     {"1,5.5", false, ""},    {"1234567.891", true, "1234567.891"},
      {"0.1234567890123456789", true, "0.123456789012346"}, {"1,000.5", false, ""},
  };
  for (const TCase &c : cases) {
    // Starting from "junk" shows that the out-parameter is overwritten on failure too, where it
    // becomes empty.
    std::string number = "junk";
    EXPECT_EQ(TDocBaseSpreadsheetMinimal::CellTextToNumber(c.text, number), c.ok) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

TEST(SpreadsheetBase, LinkCellsAreOnlyTheMarkedOnes) {
  TLinkCellParts parts;
  // The URL is returned as written, with percent escapes kept.
  ASSERT_TRUE(TDocBaseSpreadsheetMinimal::SplitLinkCell("see <a href=\"file:///a%20b\">x.txt</a>!", parts));
  EXPECT_EQ(parts.Before, "see ");
  EXPECT_EQ(parts.URL, "file:///a%20b");
  EXPECT_EQ(parts.Label, "x.txt");
  EXPECT_EQ(parts.Rest, "!");
  // A name holding "</a>" stays whole: the label runs to the last one.
  ASSERT_TRUE(TDocBaseSpreadsheetMinimal::SplitLinkCell("<a href=\"file:///u\">a</a>b.txt</a>", parts));
  EXPECT_EQ(parts.Label, "a</a>b.txt");
  EXPECT_EQ(parts.Rest, "");
  // Splitting fails with no link tag, with no closing "</a>", with an href whose quote never
  // closes, and when "</a>" comes before the opening tag.
  for (const char *bad : {"no link", "<a href=\"u\">no end", "<a href=\"u no close</a>", "</a><a href=\"u\">x"})
    EXPECT_FALSE(TDocBaseSpreadsheetMinimal::SplitLinkCell(bad, parts)) << bad;

  TDocBaseSpreadsheetMinimal doc;
  doc.SetData({{"<a href=\"file:///n\">n</a>", "<a href=\"javascript:x\">tag</a>"}});
  // The mask marks cell (0,0) only; GetLinkCell needs CreateLinks, a marked cell and a cell inside
  // the table, so the unmarked link-like cell (0,1) and the missing row 1 both give false.
  doc.SetLinkMask({{1, 0}});
  EXPECT_FALSE(doc.GetLinkCell(0, 0, parts)); // CreateLinks is off
  doc.CreateLinks = true;
  EXPECT_TRUE(doc.GetLinkCell(0, 0, parts));
  EXPECT_FALSE(doc.GetLinkCell(0, 1, parts));
  EXPECT_FALSE(doc.GetLinkCell(1, 0, parts));
  // SetData drops the mask even when it is given the same data, and it leaves the cell text itself
  // unchanged.
  doc.SetData(doc.Data()); // new data, no mask
  EXPECT_FALSE(doc.GetLinkCell(0, 0, parts));
  ASSERT_EQ(doc.Data().size(), 1u);
  EXPECT_EQ(doc.Data()[0][1], "<a href=\"javascript:x\">tag</a>");
}
