// The first entries of a list as the preview reads it: every writer sees
// only them, and a summary that would count only them is left out.
#include "fake_file_list.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportGroups.h"
#include "output/OBLFileListExportText.h"

#include <gtest/gtest.h>

using namespace ombrix;
using outtest::TFakeFileList;

namespace {

void AddFiles(TFakeFileList &list, int count) {
  for (int i = 0; i < count; ++i) list.Add("/d/f" + std::to_string(i) + ".txt", 10 * i);
}

void SummaryOff(TFileListViewExportFormatInfo &format) {
  format.SummaryFileCount = format.SummaryTotalSize = format.SummaryDuration = false;
  format.SummaryLines = format.SummaryCharacters = format.SummaryWords = false;
}

} // namespace

TEST(ExportSourceHead, WritersSeeTheFirstEntriesAndNoSummaryWhenEntriesAreLeftOut) {
  for (const bool grouped : {false, true}) {
    TFakeFileList list;
    list.groupOn = grouped;
    AddFiles(list, 5);
    const TFileListExportSourceHead head(list, 3);
    EXPECT_TRUE(head.Cut());
    ASSERT_EQ(head.ItemCount(), 3);
    EXPECT_EQ(head.Item(2).FullPath(), "/d/f2.txt");
    // The same text as a list that holds just those entries without a summary.
    TFakeFileList three;
    three.groupOn = grouped;
    AddFiles(three, 3);
    SummaryOff(three.format);
    for (int32_t syntax : {etsTXT, etsCSV, etsHTML, etsDIF}) {
      std::string expected, shown;
      GetExportText(three, expected, syntax);
      GetExportText(head, shown, syntax);
      EXPECT_EQ(shown, expected) << "syntax " << syntax << " grouped " << grouped;
    }
    // The list's own settings are untouched.
    EXPECT_TRUE(list.format.SummaryFileCount);
  }
}

TEST(ExportSourceHead, AListWithinTheLimitGivesTheWholeText) {
  for (const int32_t limit : {4, 1000}) {
    TFakeFileList list;
    AddFiles(list, 4);
    const TFileListExportSourceHead head(list, limit);
    EXPECT_FALSE(head.Cut());
    std::string whole, shown;
    GetListAsTXT(list, whole);
    GetListAsTXT(head, shown);
    EXPECT_EQ(shown, whole);
    EXPECT_NE(shown.find(GetExportSummary(list)), std::string::npos);
  }
  TFakeFileList list;
  AddFiles(list, 2);
  EXPECT_EQ(TFileListExportSourceHead(list, 0).ItemCount(), 0);
  EXPECT_EQ(TFileListExportSourceHead(list, -5).ItemCount(), 0);
}
