// The value rows of the column types: one row for every type, and each
// accessor reads exactly the records its column is registered to need.
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListColumnValues.h"

#include <gtest/gtest.h>

using namespace ombrix;

namespace {

// An entry with a record of every category and two custom values.
struct Entry {
  TFileListStringPool pool;
  TFileListViewItem item;
  TFileListViewFolderInfo folder;
  TFileListViewVolumeInfo volume;
  TFileListViewTextInfo text;
  TFileListViewAudioInfo audio;
  TFileListViewVideoInfo video;
  TFileListViewImageInfo image;
  TFileListViewDocumentInfo document;
  TFileListViewAttributeInfo attribute;
  TFileListViewCheckSumInfo checkSum;
  TStrArray customStr{"a", "b"};
  TInt64Array customInt{1, 2};

  Entry() {
    item.SetFullPath("/data/music/track.mp3");
    item.SetExt(pool.Intern("MP3"));
  }
  TFileListCellRecords All() const {
    return TFileListCellRecords{&folder, &volume,    &text,      &audio,     &video, &image,
                                &document, &attribute, &checkSum, &customStr, &customInt};
  }
};

std::string TypeName(TFileListViewColumnType type) { return ColumnTypeToKey(type, 1) + " (" + std::to_string(type) + ")"; }

} // namespace

TEST(FileListColumnValues, EveryColumnTypeHasItsOwnRow) {
  for (int32_t t = flvColNone; t <= flvColMax; ++t) {
    const auto type = static_cast<TFileListViewColumnType>(t);
    const TFileListColumnValueRec *row = ColumnValueRec(type);
    if (type == flvColNone || type == flvColMax) {
      EXPECT_EQ(row, nullptr) << TypeName(type);
      continue;
    }
    ASSERT_NE(row, nullptr) << TypeName(type) << " has no value row";
    EXPECT_EQ(row->ColumnType, type) << TypeName(type);
    EXPECT_NE(row->Value, nullptr) << TypeName(type);
  }
  EXPECT_EQ(FileListColumnValues().size(), size_t(kFileListColumnTypeCount - 2));
  EXPECT_EQ(ColumnValueRec(static_cast<TFileListViewColumnType>(-1)), nullptr);
  EXPECT_EQ(ColumnValueRec(static_cast<TFileListViewColumnType>(kFileListColumnTypeCount)), nullptr);
}

// A value is missing exactly when the column needs information the entry has
// none of: a row that read the wrong record would show or sort by nothing.
TEST(FileListColumnValues, ValuesAreMissingExactlyWithoutTheRecordsTheColumnNeeds) {
  const Entry entry;
  for (const TFileListColumnValueRec &row : FileListColumnValues()) {
    const TFileListViewColumnType type = row.ColumnType;
    const bool custom = type >= flvColCustomStr;
    const bool needsRecords = ColumnTypeNeeds(type) != flnNone || custom;
    const TFileListValueContext context{1, -1};
    const TFileListRawValue bare = row.Value(entry.item, TFileListCellRecords{}, context);
    EXPECT_EQ(bare.Present, !needsRecords) << TypeName(type);
    const TFileListRawValue full = row.Value(entry.item, entry.All(), context);
    EXPECT_EQ(full.Present, row.Show != flvsDynamic) << TypeName(type);
    // Each single needed record is enough (combined columns take either).
    for (uint32_t need = flnFolderInfo; need <= flnCheckSums; need <<= 1) {
      if ((ColumnTypeNeeds(type) & need) == 0) continue;
      TFileListCellRecords one;
      const TFileListCellRecords all = entry.All();
      if (need == flnFolderInfo) one.Folder = all.Folder;
      if (need == flnVolume) one.Volume = all.Volume;
      if (need == flnText) one.Text = all.Text;
      if (need == flnImage) one.Image = all.Image;
      if (need == flnAudio) one.Audio = all.Audio;
      if (need == flnVideo) one.Video = all.Video;
      if (need == flnDocument) one.Document = all.Document;
      if (need == flnAttributes) one.Attribute = all.Attribute;
      if (need == flnCheckSums) one.CheckSum = all.CheckSum;
      EXPECT_TRUE(row.Value(entry.item, one, context).Present) << TypeName(type) << " need " << need;
    }
  }
}

// Texts are views into the entry and its records: nothing is copied per cell.
TEST(FileListColumnValues, TextValuesPointIntoTheEntryAndItsRecords) {
  Entry entry;
  entry.audio.Artist = "An artist whose name is longer than any short string";
  entry.checkSum[2] = "a checksum of more than sixteen characters";
  entry.customStr[1] = "a custom text of more than sixteen characters";
  const TFileListCellRecords records = entry.All();
  auto inside = [](std::string_view view, const std::string &owner) {
    return view.data() >= owner.data() && view.data() + view.size() <= owner.data() + owner.size();
  };
  const TFileListValueContext context{1, 2};
  auto text = [&](TFileListViewColumnType type) { return ColumnValueRec(type)->Value(entry.item, records, context).Text; };
  EXPECT_TRUE(inside(text(flvColName), entry.item.FullPath()));
  EXPECT_TRUE(inside(text(flvColPath), entry.item.FullPath()));
  EXPECT_TRUE(inside(text(flvColFolder), entry.item.FullPath()));
  EXPECT_EQ(text(flvColFolder), "music");
  EXPECT_TRUE(inside(text(flvColAudioArtist), entry.audio.Artist));
  EXPECT_TRUE(inside(text(flvColCheckSumCRC32B), entry.checkSum[2]));
  EXPECT_TRUE(inside(text(flvColCustomStr), entry.customStr[1]));
}
