// Adding paths and folders: the walk against find(1), the admission tests,
// the entry fill, the progress sink, hostile names and unreadable input.
#include "base/find_test_util.h"
#include "filelist/core/FileListArray.h"
#include "filelist/core/FileListCategories.h"
#include "filelist/core/FileListVolumeInfo.h"
#include "base/OBLPathDisplay.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLFileFinderObjects.h"
#include "filelist_test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

using namespace ombrix;
using namespace testutil;

namespace {

std::set<std::string> AsSet(const TStrArray &paths) { return {paths.begin(), paths.end()}; }
std::set<std::string> AsSet(const std::vector<std::string> &paths, bool) { return {paths.begin(), paths.end()}; }

} // namespace

TEST(FileListAdding, SearchFindsWhatFindFinds) {
  REQUIRE_FIND();
  const std::string root = TestFolderNoSlash("adding");
  GenerateTree(root, 40, 400, 7);
  CoreHost host;
  host.core->AllowDublicates = false;
  host.core->AddFolder(root);
  EXPECT_EQ(AsSet(host.Paths()),
            AsSet(RunFind(root, "-mindepth 1 \\( -name '.*' -prune \\) -o -type f -print0"), true));
  EXPECT_EQ(host.progress.opened, 1);
  EXPECT_EQ(host.progress.closed, 1);
  EXPECT_EQ(host.progress.texts.Caption, "Add Files");
  EXPECT_EQ(host.progress.texts.CurrentFile, "Last Found:");
  EXPECT_EQ(host.notifier.counts.back(), host.core->ItemCount());
  // Sizes and modification times as find prints them.
  const auto lines = RunFind(root, "-mindepth 1 \\( -name '.*' -prune \\) -o -type f -printf '%p|%s|%T@\\0'");
  std::map<std::string, std::pair<int64_t, double>> expected;
  for (const std::string &line : lines) {
    const size_t a = line.find('|'), b = line.rfind('|');
    expected[line.substr(0, a)] = {std::stoll(line.substr(a + 1, b - a - 1)), testutil::ToolNumber(line.substr(b + 1))};
  }
  for (const TFileListViewItem &e : host.core->Items()) {
    ASSERT_TRUE(expected.count(e.FullPath()));
    EXPECT_EQ(e.Size, expected[e.FullPath()].first);
    struct tm parts {};
    const time_t t = static_cast<time_t>(expected[e.FullPath()].second);
    localtime_r(&t, &parts);
    const double local = (static_cast<double>(t) + static_cast<double>(parts.tm_gmtoff)) / 86400.0 + 25569.0;
    EXPECT_NEAR(e.FileDate, local, 1.0 / 86400.0);
    EXPECT_FALSE(e.IsFolder);
    EXPECT_EQ(e.FolderInfoIndex, kSlotNone);
  }
  std::string why;
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;

  // Folders too: the folder set of find.
  CoreHost folders;
  folders.core->AddFiles = false;
  folders.core->AddFolders = true;
  folders.core->AddFolder(root);
  EXPECT_EQ(AsSet(folders.Paths()),
            AsSet(RunFind(root, "-mindepth 1 \\( -name '.*' -prune \\) -o -type d -print0"), true));
  EXPECT_EQ(folders.progress.texts.Caption, "Search Folder");
  for (const TFileListViewItem &e : folders.core->Items()) {
    EXPECT_EQ(e.Ext(), "DIR");
    EXPECT_EQ(e.FileCategory, fcFolder);
    EXPECT_GE(e.FolderInfoIndex, 0); // counted at once
    EXPECT_EQ(e.AudioInfoIndex, kSlotNone);
    EXPECT_EQ(e.IconIndex, 1);
  }
  EXPECT_TRUE(folders.core->IsConsistent(&why)) << why;
}

// Dates of entries against stat(1) and date(1) in one zone, summer and winter.
TEST(FileListAdding, DatesAgreeWithStatAndDate) {
  if (!HaveTool("stat") || !HaveTool("date") || !HaveTool("touch")) GTEST_SKIP() << "coreutils missing";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  const std::string dir = TestFolder("dates");
  Touch(dir + "summer.txt", "s");
  Touch(dir + "winter.txt", "w");
  RunCommand("touch -m -d '2023-07-15 13:14:15.678' '" + dir + "summer.txt'");
  RunCommand("touch -a -d '2022-01-03 04:05:06' '" + dir + "summer.txt'");
  RunCommand("touch -m -d '2021-12-24 18:00:01' '" + dir + "winter.txt'");
  RunCommand("touch -a -d '2024-08-01 00:30:00' '" + dir + "winter.txt'");
  CoreHost host;
  host.core->ReadOutDates = true;
  host.core->AddFolder(dir);
  ASSERT_EQ(host.core->ItemCount(), 2);
  for (const TFileListViewItem &e : host.core->Items()) {
    const std::string stamps = RunCommand("stat -c '%X %Y %W' '" + e.FullPath() + "'");
    long long x = 0, y = 0, w = 0;
    ASSERT_EQ(std::sscanf(stamps.c_str(), "%lld %lld %lld", &x, &y, &w), 3);
    auto viaDate = [](long long t) {
      return RunCommand("TZ=Europe/Berlin date -d @" + std::to_string(t) + " +%Y%m%d%H%M%S");
    };
    auto ours = [](TDateTime v) { return DateTimeToYYYYMMDDHHNNSS(v) + "\n"; };
    EXPECT_EQ(ours(e.DateAccessed), viaDate(x)) << e.FullPath();
    EXPECT_EQ(ours(e.DateModified), viaDate(y)) << e.FullPath();
    if (w > 0)
      EXPECT_EQ(ours(e.DateCreated), viaDate(w));
    else
      EXPECT_EQ(e.DateCreated, 0);
  }
  // Without ReadOutDates the three stay 0.
  CoreHost plain;
  plain.core->AddFolder(dir);
  for (const TFileListViewItem &e : plain.core->Items()) EXPECT_EQ(e.DateModified + e.DateAccessed + e.DateCreated, 0);
}

TEST(FileListAdding, HostileNamesKeepTheirBytes) {
  const std::string dir = TestFolder("hostile");
  const std::string names[] = {"new\nline.txt", "back\\slash.txt", "bad\xff\xfe.txt", "-rf x", "'quote\".txt",
                               std::string(251, 'n') + ".txt", " lead and trail "};
  for (const std::string &n : names) Touch(dir + n, "x");
  CoreHost host;
  host.core->AllowDublicates = false;
  host.core->AddFolder(dir);
  EXPECT_EQ(AsSet(host.Paths()), ([&] {
              std::set<std::string> s;
              for (const std::string &n : names) s.insert(dir + n);
              return s;
            })());
  for (const TFileListViewItem &e : host.core->Items()) {
    EXPECT_EQ(std::string(e.FileName()), e.FullPath().substr(dir.size()));
    if (e.FullPath().find('\xff') != std::string::npos) {
      // Invalid bytes count one each; the rest of the path is ASCII.
      EXPECT_EQ(e.PathLength(), static_cast<int32_t>(e.FullPath().size()));
    }
  }
  // The same names as single paths are duplicates now.
  for (const std::string &n : names) EXPECT_EQ(host.core->AddFile(dir + n, false), -1);
  EXPECT_EQ(host.core->RejectedAsDuplicate(), static_cast<int32_t>(std::size(names)));
}

TEST(FileListAdding, UnreadableFolderIsSkippedAsNobody) {
  const TNobodyFolder scratch("unreadable");
  const std::string root = scratch.Path();
  Touch(root + "/open/a.txt", "a");
  Touch(root + "/locked/b.txt", "b");
  Touch(root + "/c.txt", "c");
  RunCommand("chmod -R a+rwX '" + root + "'");
  ::chmod((root + "/locked").c_str(), 0);
  const int code = RunAsNobody(scratch, [&] {
    CoreHost host;
    host.core->AddFolder(root);
    const std::set<std::string> expected{root + "/open/a.txt", root + "/c.txt"};
    return AsSet(host.Paths()) == expected && host.core->IsConsistent() ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST(FileListAdding, VanishedFifoAndUnreadableFilesGiveClearResults) {
  const std::string dir = TestFolder("odd");
  for (int i = 0; i < 20; ++i) Touch(dir + "f" + std::to_string(i) + ".txt", "text\n");
  Touch(dir + "bin.dat", std::string("\x01\x02", 2));
  ASSERT_EQ(::mkfifo((dir + "pipe.txt").c_str(), 0644), 0);
  // Files that vanish while the folder is added: the walk runs ahead on its
  // own thread, so those it examined before are listed (the walker's own
  // test drops the ones it had not); the binary file and the FIFO never are.
  CoreHost host;
  host.core->AddOnlyTextFiles = true;
  bool removed = false;
  host.core->OnCanAdd = [&](TFileListCore &, const std::string &, int32_t, bool, bool &) {
    if (removed) return;
    removed = true;
    for (int i = 0; i < 20; i += 2) std::filesystem::remove(dir + "f" + std::to_string(i) + ".txt");
  };
  host.core->AddFolder(dir);
  std::set<std::string> listed;
  for (const TFileListViewItem &e : host.core->Items()) {
    EXPECT_TRUE(e.FullPath().rfind(dir + "f", 0) == 0 && e.FullPath().ends_with(".txt")) << e.FullPath();
    listed.insert(e.FullPath());
  }
  EXPECT_EQ(listed.size(), static_cast<size_t>(host.core->ItemCount()));
  EXPECT_GE(host.core->ItemCount(), 10);
  EXPECT_LE(host.core->ItemCount(), 20);
  EXPECT_TRUE(host.core->IsConsistent());
  // Single paths with the filters applied: the FIFO is neither read nor waited for.
  CoreHost single;
  single.core->ApplyFilterForSingleFiles = true;
  single.core->AddOnlyTextFiles = true;
  EXPECT_EQ(single.core->AddFile(dir + "bin.dat", false), -1);
  EXPECT_EQ(single.core->AddFile(dir + "pipe.txt", false), 0); // holds no binary byte: it is not read
  EXPECT_EQ(single.core->AddFile(dir + "missing.txt", true), -1);
  EXPECT_TRUE(single.core->IsConsistent());
}

TEST(FileListAdding, SinglePathEdgeCases) {
  const std::string dir = TestFolder("single");
  Touch(dir + "a.txt", "a");
  Touch(dir + "A.txt", "A");
  Touch(dir + "sub/b.txt", "b");
  Touch(dir + "sub/deeper/c.txt", "c");
  Touch(dir + ".hidden.txt", "h");

  CoreHost host;
  host.core->AllowDublicates = false;
  TIntArray done;
  int doneCalls = 0;
  host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &added) {
    done = added;
    ++doneCalls;
  };
  // A missing path: -1, no counter, and finishing still reports an empty array.
  EXPECT_EQ(host.core->AddFile(dir + "missing", true), -1);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(host.core->RejectedAsDuplicate() + host.core->RejectedByFileLimit(), 0);

  // Folder with AddFolders off: its content at all levels, result -1.
  EXPECT_EQ(host.core->AddFile(dir + "sub", true), -1);
  EXPECT_EQ(AsSet(host.Paths()), (std::set<std::string>{dir + "sub/b.txt", dir + "sub/deeper/c.txt"}));
  EXPECT_EQ(done.size(), 2u);
  // Twice the same file; other letter case is another path.
  EXPECT_EQ(host.core->AddFile(dir + "a.txt", false), 2);
  EXPECT_EQ(host.core->AddFile(dir + "a.txt", false), -1);
  EXPECT_EQ(host.core->RejectedAsDuplicate(), 1);
  EXPECT_EQ(host.core->AddFile(dir + "A.txt", false), 3);
  // Hidden single path: added unless the filters apply to single paths.
  EXPECT_EQ(host.core->AddFile(dir + ".hidden.txt", false), 4);
  EXPECT_TRUE(host.core->Item(4).Hidden);
  CoreHost strict;
  strict.core->ApplyFilterForSingleFiles = true;
  EXPECT_EQ(strict.core->AddFile(dir + ".hidden.txt", false), -1);

  // With AddFolders on the folder itself is an entry and its subfolders too.
  CoreHost withFolders;
  withFolders.core->AddFolders = true;
  withFolders.core->SetReadOutFolderInfo(false);
  EXPECT_EQ(withFolders.core->AddFile(dir + "sub", false), 0);
  EXPECT_EQ(AsSet(withFolders.Paths()), (std::set<std::string>{dir + "sub", dir + "sub/b.txt", dir + "sub/deeper",
                                                               dir + "sub/deeper/c.txt"}));
  EXPECT_EQ(withFolders.core->Item(0).FolderInfoIndex, kSlotPending);
  EXPECT_EQ(withFolders.core->Item(0).TextInfoIndex, 0); // created while the switch is off
  withFolders.core->SetReadOutFolderInfo(true);
  EXPECT_EQ(withFolders.notifier.changed.back(), (std::pair<int32_t, int32_t>{0, 2}));
  const TFileListViewItem &folder = withFolders.core->Item(0);
  ASSERT_GE(folder.FolderInfoIndex, 0);
  const TFileListViewFolderInfo &info = withFolders.core->FolderInfos()[static_cast<size_t>(folder.FolderInfoIndex)];
  EXPECT_EQ(info.FileCountAll, 2);
  EXPECT_EQ(info.FileCountDirect, 1);
  EXPECT_EQ(info.FolderCountAll, 1);
  EXPECT_EQ(info.FolderDeepness, 1);
  EXPECT_EQ(folder.Size, 2);

  // File limit 3: the fourth is refused and counted.
  CoreHost limited;
  limited.core->FileLimit = 3;
  limited.core->AddFolder(dir);
  EXPECT_EQ(limited.core->ItemCount(), 3);
  EXPECT_EQ(limited.core->RejectedByFileLimit(), 1);

  // Both switches off: a search does nothing and does not finish.
  CoreHost none;
  none.core->AddFiles = false;
  int noneDone = 0;
  none.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++noneDone; };
  none.core->SearchFolder(dir, true, true);
  EXPECT_EQ(noneDone, 0);
  EXPECT_EQ(none.progress.opened, 0);
}

TEST(FileListAdding, SlotCodesOfRealEntries) {
  const std::string dir = TestFolder("slots");
  for (const char *n : {"a.aac", "b.mp3", "c.jpg", "d.m2ts", "e.txt"}) Touch(dir + n, "x");
  struct Case {
    const char *name;
    bool on;
    int32_t TFileListViewItem::*field;
    int32_t expected; // -3: a record
  };
  const Case cases[] = {
      {"a.aac", true, &TFileListViewItem::AudioInfoIndex, kSlotNone},
      {"a.aac", false, &TFileListViewItem::AudioInfoIndex, kSlotPending},
      {"b.mp3", true, &TFileListViewItem::AudioInfoIndex, kSlotCreate},
      {"c.jpg", false, &TFileListViewItem::ImageInfoIndex, kSlotPending},
      {"c.jpg", true, &TFileListViewItem::ImageInfoIndex, kSlotCreate},
      {"d.m2ts", true, &TFileListViewItem::VideoInfoIndex, kSlotNone},
      {"e.txt", false, &TFileListViewItem::TextInfoIndex, kSlotCreate},
      {"e.txt", true, &TFileListViewItem::TextInfoIndex, kSlotNone},
      {"e.txt", true, &TFileListViewItem::CheckSumInfoIndex, kSlotNone},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.on ? " on" : " off"));
    CoreHost host;
    for (auto setter : {&TFileListCore::SetReadOutAudioInfo, &TFileListCore::SetReadOutVideoInfo,
                        &TFileListCore::SetReadOutImageInfo, &TFileListCore::SetReadOutTextInfo,
                        &TFileListCore::SetReadOutCheckSums})
      (host.core.get()->*setter)(c.on);
    ASSERT_EQ(host.core->AddFile(dir + c.name, false), 0);
    const int32_t got = host.core->Item(0).*c.field;
    if (c.expected == kSlotCreate)
      EXPECT_GE(got, 0);
    else
      EXPECT_EQ(got, c.expected);
  }
  CoreHost host;
  host.core->SetReadOutAudioInfo(true);
  Touch(dir + "Artist - Song Title.mp3");
  Touch(dir + "01 - Song.mp3");
  host.core->AddFile(dir + "Artist - Song Title.mp3", false);
  host.core->AddFile(dir + "01 - Song.mp3", false);
  const auto &audio = host.core->AudioInfos();
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[0].Artist, "Artist");
  EXPECT_EQ(audio[0].Title, "Song Title");
  EXPECT_EQ(audio[1].Artist, "");
  EXPECT_EQ(audio[1].Title, "01 - Song");
  EXPECT_EQ(audio[1].Channels, 3);
}

TEST(FileListAdding, BloomFilterGrowsAndStillFindsDuplicates) {
  const std::string dir = TestFolder("bloom");
  for (int i = 0; i < 3502; ++i) Touch(dir + std::to_string(i));
  CoreHost host;
  host.core->AllowDublicates = false;
  host.core->AddFolder(dir);
  ASSERT_EQ(host.core->ItemCount(), 3502);
  EXPECT_EQ(host.core->DuplicateFilter().Bloom().FilterSize(), 64937u);
  EXPECT_EQ(host.core->DuplicateFilter().GrowthThreshold(), static_cast<int32_t>(64937 * 0.8));
  const uint64_t before = host.core->DuplicateFilter().Comparisons();
  host.core->AddFolder(dir);
  EXPECT_EQ(host.core->ItemCount(), 3502);
  EXPECT_EQ(host.core->RejectedAsDuplicate(), 3502);
  // One exact comparison per duplicate, not a scan of the list.
  EXPECT_EQ(host.core->DuplicateFilter().Comparisons() - before, 3502u);
  std::string why;
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
}

namespace {

// Adds count entries with the paths pathOf(i) gives, each to the filter as it comes.
template <class TPathOf>
void AddEntries(TListArray<TFileListViewItem> &entries, TFileListDuplicateFilter &filter, int count, TPathOf pathOf) {
  entries.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    entries.emplace_back();
    entries.back().SetFullPath(pathOf(i));
    filter.Add(i, entries);
  }
}

} // namespace

// 300,000 re-added paths: the comparisons stay one per path.
TEST(FileListDuplicates, ThreeHundredThousandDuplicatesCostOneComparisonEach) {
  TListArray<TFileListViewItem> entries;
  TFileListDuplicateFilter filter;
  constexpr int kCount = 300000;
  AddEntries(entries, filter, kCount,
             [](int i) { return "/data/folder" + std::to_string(i % 997) + "/file" + std::to_string(i); });
  // Adding compares only where two paths share a 32-bit hash.
  const uint64_t added = filter.Comparisons();
  EXPECT_LE(added, static_cast<uint64_t>(kCount / 1000));
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(filter.Contains(entries[static_cast<size_t>(i)].FullPath(), entries));
  // One per path, and a handful more for shared hashes.
  EXPECT_GE(filter.Comparisons() - added, static_cast<uint64_t>(kCount));
  EXPECT_LE(filter.Comparisons() - added, static_cast<uint64_t>(kCount) + kCount / 1000);
  EXPECT_TRUE(filter.IsConsistent(entries));
  EXPECT_LE(filter.IndexBytes() / kCount, 16u);
}

// Many copies of one path (duplicates allowed): each add visits a bounded
// number of index slots and compares at most one path, and the duplicate test
// still answers for every copy once duplicates are refused.
TEST(FileListAdding, CopiesOfOnePathCostTheSameEach) {
  const std::string dir = TestFolder("copies");
  Touch(dir + "same.txt");
  Touch(dir + "other.txt");
  CoreHost host;
  ASSERT_TRUE(host.core->AllowDublicates);
  constexpr int kCopies = 5000;
  for (int i = 0; i < kCopies; ++i) ASSERT_EQ(host.core->AddFile(dir + "same.txt", false), i);
  host.core->AddFile(dir + "other.txt", true);
  ASSERT_EQ(host.core->ItemCount(), kCopies + 1);
  const TFileListDuplicateFilter &filter = host.core->DuplicateFilter();
  EXPECT_LE(filter.Comparisons(), static_cast<uint64_t>(kCopies));
  EXPECT_LE(filter.Probes(), static_cast<uint64_t>(kCopies) * 4);
  std::string why;
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
  host.core->AllowDublicates = false;
  EXPECT_EQ(host.core->AddFile(dir + "same.txt", true), -1);
  EXPECT_EQ(host.core->AddFile(dir + "other.txt", true), -1);
  EXPECT_EQ(host.core->RejectedAsDuplicate(), 2);
  // Removing the copy that stands for the path in the index keeps the others found.
  ASSERT_TRUE(host.core->RemoveSelected({0}, false));
  ASSERT_EQ(host.core->ItemCount(), kCopies);
  EXPECT_EQ(host.core->AddFile(dir + "same.txt", true), -1);
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
}

// The index alone: 40,000 copies of one path among distinct ones.
TEST(FileListDuplicates, ManyCopiesOfOnePathStayLinear) {
  TListArray<TFileListViewItem> entries;
  TFileListDuplicateFilter filter;
  constexpr int kCount = 40000;
  AddEntries(entries, filter, kCount,
             [](int i) { return i % 4 == 0 ? "/data/distinct" + std::to_string(i) : std::string("/data/same"); });
  // One comparison per add, and at most as many again for the index's regrowth.
  EXPECT_LE(filter.Comparisons(), static_cast<uint64_t>(kCount) * 2);
  EXPECT_LE(filter.Probes(), static_cast<uint64_t>(kCount) * 4);
  EXPECT_TRUE(filter.IsConsistent(entries));
  EXPECT_TRUE(filter.Contains("/data/same", entries));
  EXPECT_TRUE(filter.Contains("/data/distinct39996", entries));
  EXPECT_FALSE(filter.Contains("/data/distinct1", entries));
}

// A large array never moves: it doubles on the heap while small (where the
// heap may grow a block in place), moves once into its reserved space, and
// from then on keeps its place while it grows to 200,000 records of 152
// bytes. Its room stays within a step of what it holds, and no add faults in
// many pages (the kernel maps them ahead).
TEST(FileListArrays, LargeArrayKeepsItsPlaceAndHoldsAboutWhatItNeeds) {
  struct TRecord {
    char Bytes[152];
  };
  auto minorFaults = [] {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
  };
  TListArray<TRecord> array;
  const TRecord *last = nullptr;
  int moves = 0;
  size_t movedLastAt = 0, mappedAt = 0, tooRoomy = 0;
  long worstStep = 0;
  size_t worstStepAt = 0;
  for (size_t i = 0; i < 200000; ++i) {
    const long before = minorFaults();
    const bool wasMapped = array.IsMapped();
    array.emplace_back().Bytes[0] = static_cast<char>(i);
    const long faults = minorFaults() - before;
    if (!wasMapped && array.IsMapped()) mappedAt = i;
    if (array.data() != last) {
      ++moves;
      movedLastAt = i;
      last = array.data();
    } else if (array.IsMapped() && faults > worstStep) {
      worstStep = faults;
      worstStepAt = i;
    }
    const size_t needed = array.size() * sizeof(TRecord);
    if (array.IsMapped() && array.RoomBytes() > needed + std::max(needed / 8, size_t{256} << 10) + 4096) ++tooRoomy;
  }
  // 64, 128, ... 4,096 records on the heap, each step a move unless the heap
  // grows the block in place, then the reserved space from 4,097 on: the
  // last move.
  EXPECT_TRUE(array.IsMapped());
  EXPECT_EQ(mappedAt, 4096u);
  EXPECT_EQ(movedLastAt, mappedAt);
  EXPECT_GE(moves, 2);
  EXPECT_LE(moves, 8);
  EXPECT_EQ(tooRoomy, 0u);
  // A 64 KiB step is 16 pages; the sanitizers' shadow memory adds some.
  EXPECT_LT(worstStep, 40) << "at element " << worstStepAt;
  size_t wrong = 0;
  for (size_t i = 0; i < array.size(); ++i) wrong += array[i].Bytes[0] != static_cast<char>(i);
  EXPECT_EQ(wrong, 0u);
  array.clear();
  EXPECT_FALSE(array.IsMapped());
  EXPECT_EQ(array.RoomBytes(), 0u);
}

// Room that cannot be had leaves the array as it was: at a heap move of a
// small array, at the move into reserved space, and at a step made writable
// there. The array grows again once memory is there.
TEST(FileListArrays, RefusedRoomLeavesTheArrayWhole) {
  struct TRecord {
    std::string Text;
  };
  static bool refuse = false;
  ArrayRoomCheck() = [](size_t) {
    if (refuse) throw std::bad_alloc();
  };
  TListArray<TRecord> array;
  std::vector<size_t> added;
  size_t refused[3] = {};
  for (size_t i = 0; i < 150000; ++i) {
    // Windows: the heap move at 1,024 records, the move into reserved space
    // at 16,384 (32-byte records: 1 MiB), a writable step of the grown array.
    const int window = i >= 1000 && i < 1100 ? 0 : i >= 16300 && i < 16500 ? 1 : i >= 100000 && i < 110000 ? 2 : -1;
    refuse = window >= 0;
    const TRecord *before = array.data();
    try {
      array.push_back(TRecord{"record " + std::to_string(i)});
    } catch (const std::bad_alloc &) {
      ++refused[window];
      EXPECT_EQ(array.data(), before);
      continue;
    }
    added.push_back(i);
  }
  ArrayRoomCheck() = nullptr;
  // Refused from the add that found the array full to the window's end.
  EXPECT_EQ(refused[0], 1100u - 1024u);
  EXPECT_EQ(refused[1], 16500u - (16384u + refused[0]));
  EXPECT_GT(refused[2], 0u);
  EXPECT_TRUE(array.IsMapped());
  ASSERT_EQ(array.size(), added.size());
  size_t wrong = 0;
  for (size_t k = 0; k < array.size(); ++k) wrong += array[k].Text != "record " + std::to_string(added[k]);
  EXPECT_EQ(wrong, 0u);
}

// Where a doubling does not fit, the array grows by a half, a quarter or an
// eighth of its size, and only when none fits is the add refused.
TEST(FileListArrays, WhereADoublingDoesNotFitSmallerStepsDo) {
  static size_t most = 0;
  ArrayRoomCheck() = [](size_t bytes) {
    if (bytes > most) throw std::bad_alloc();
  };
  struct Case {
    size_t most;  // the largest room given, in elements of 8 bytes
    size_t grown; // the capacity after the add that found 1,024 full
  } const cases[] = {{2048, 2048}, {2047, 1536}, {1300, 1280}, {1152, 1152}, {1151, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.most);
    most = SIZE_MAX;
    TListArray<uint64_t> array;
    for (uint64_t i = 0; i < 1024; ++i) array.push_back(i);
    ASSERT_EQ(array.capacity(), 1024u);
    most = c.most * sizeof(uint64_t);
    bool added = true;
    try {
      array.push_back(1024);
    } catch (const std::bad_alloc &) {
      added = false;
    }
    EXPECT_EQ(added, c.grown > 0);
    EXPECT_EQ(array.capacity(), c.grown > 0 ? c.grown : 1024u);
    ASSERT_EQ(array.size(), added ? 1025u : 1024u);
    for (uint64_t i = 0; i < array.size(); ++i) ASSERT_EQ(array[i], i);
  }
  ArrayRoomCheck() = nullptr;
}

// A realloc that fails, as realloc does, leaves the array as it was, with
// its block and values, and the add is refused; once realloc gives room
// again the array grows.
TEST(FileListArrays, AFailedReallocLeavesTheArrayAsItWas) {
  static int refusals = 0;
  struct TFailingRealloc {
    TArrayRealloc grow = ArrayRealloc();
    TFailingRealloc() {
      ArrayRealloc() = [](void *, size_t) -> void * {
        ++refusals;
        return nullptr;
      };
    }
    ~TFailingRealloc() { ArrayRealloc() = grow; }
  };
  TListArray<uint64_t> array;
  for (uint64_t i = 0; i < 1024; ++i) array.push_back(i);
  ASSERT_EQ(array.capacity(), 1024u);
  const uint64_t *block = array.data();
  {
    TFailingRealloc failing;
    for (bool add : {false, true}) {
      SCOPED_TRACE(add ? "add" : "reserve");
      EXPECT_THROW(add ? array.push_back(1024) : array.reserve(1025), std::bad_alloc);
      ASSERT_EQ(array.data(), block);
      ASSERT_EQ(array.capacity(), 1024u);
      ASSERT_EQ(array.size(), 1024u);
    }
    EXPECT_GT(refusals, 0);
  }
  array.push_back(1024);
  ASSERT_EQ(array.size(), 1025u);
  for (uint64_t i = 0; i < array.size(); ++i) ASSERT_EQ(array[i], i);
}

// A large index grows a few slots per add and a large Bloom filter is refilled
// a few paths per add. Meanwhile every path is found, a new order and a
// removal keep both whole, and the grown sizes are those of the growth rule.
TEST(FileListDuplicates, LargeIndexAndBloomFilterGrowInSteps) {
  constexpr int kCount = 200000;
  TListArray<TFileListViewItem> entries;
  entries.reserve(kCount);
  TFileListDuplicateFilter filter;
  auto pathOf = [](int i) { return "/data/f" + std::to_string(i % 991) + "/n" + std::to_string(i); };
  auto findsAll = [&](int step) {
    for (size_t k = 0; k < entries.size(); k += static_cast<size_t>(step))
      if (!filter.Contains(entries[k].FullPath(), entries)) return false;
    return !filter.Contains("/data/none", entries);
  };
  auto reverse = [&] {
    std::vector<int32_t> order(entries.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(order.size() - 1 - k);
    std::reverse(entries.begin(), entries.end());
    filter.Reorder(order);
  };
  int growthsSeen = 0;
  bool wasGrowing = false;
  for (int i = 0; i < kCount; ++i) {
    entries.emplace_back();
    entries.back().SetFullPath(pathOf(i));
    filter.Add(i, entries);
    const bool growing = filter.IsGrowing();
    if (growing && !wasGrowing) ++growthsSeen;
    wasGrowing = growing;
    // Half-way through a growth: the index (131,072 to 262,144 slots), then
    // the Bloom filter (refilled from 155,860 paths on).
    if (i == 100000 || i == 160000) {
      ASSERT_TRUE(growing) << i;
      ASSERT_TRUE(filter.IsConsistent(entries)) << i;
      ASSERT_TRUE(findsAll(7)) << i;
      reverse();
      ASSERT_TRUE(filter.IsConsistent(entries)) << i;
      ASSERT_TRUE(findsAll(7)) << i;
    }
  }
  // Index growths to 131,072, 262,144 and 524,288 slots, the Bloom growth to 584,485 bits.
  EXPECT_EQ(growthsSeen, 4);
  EXPECT_EQ(filter.Bloom().FilterSize(), 584485u);
  EXPECT_EQ(filter.GrowthThreshold(), 467588);
  ASSERT_TRUE(filter.IsConsistent(entries));
  ASSERT_TRUE(findsAll(1));
  // A removal while the index grows rebuilds it whole.
  ASSERT_TRUE(filter.IsGrowing());
  entries.erase(entries.begin(), entries.begin() + kCount / 2);
  filter.Reindex(entries);
  EXPECT_FALSE(filter.IsGrowing());
  EXPECT_TRUE(filter.IsConsistent(entries));
  EXPECT_TRUE(findsAll(1));
}

TEST(FileListAdding, PathListIsImportedBeforeItBecomesAnEntry) {
  const std::string dir = TestFolder("listadd");
  Touch(dir + "x.txt", "x");
  Touch(dir + "y.txt", "y");
  Touch(dir + "my.filelist", dir + "y.txt\r\n" + dir + "x.txt\r\n");
  CoreHost host;
  EXPECT_EQ(host.core->AddFile(dir + "my.filelist", true), 2);
  EXPECT_EQ(host.Paths(), (TStrArray{dir + "y.txt", dir + "x.txt", dir + "my.filelist"}));
  CoreHost off;
  off.core->AllowFileListImport = false;
  EXPECT_EQ(off.core->AddFile(dir + "my.filelist", true), 0);
  EXPECT_EQ(off.core->ItemCount(), 1);
}

// Folders beyond the walker's depth bound and paths that name nothing used
// to vanish in silence: each adding that left something out says so once,
// with how much and the first of it.
TEST(FileListAdding, LeftOutFoldersAndPathsAreToldOnceAtTheEndOfAdding) {
  const std::string dir = TestFolder("leftout");
  std::string path = dir + "tree";
  std::string tooDeep;
  for (int level = 1; level <= 600; ++level) {
    path += "/d";
    if (level == TFileFinderObj::kMaxDepth + 1) tooDeep = path;
    Touch(path + "/f.txt", "f");
  }
  CoreHost host;
  struct Notice {
    int64_t count;
    std::string first;
  };
  std::vector<Notice> notices;
  host.core->OnNotSearched = [&](TFileListCore &, const TFileListLeftOut &left) {
    notices.push_back({left.NotSearched, left.FirstNotSearched});
  };
  host.core->AddFolder(dir + "tree");
  EXPECT_EQ(host.core->ItemCount(), TFileFinderObj::kMaxDepth);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].count, 1);
  EXPECT_EQ(notices[0].first, tooDeep);

  // One drop, two paths that are gone and one that is there: one notice.
  Touch(dir + "here.txt");
  host.core->AddFileList({dir + "gone.txt", dir + "here.txt", dir + "gone/"}, true);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].count, 2);
  EXPECT_EQ(notices[1].first, dir + "gone.txt");
  // Nothing left out: nothing to tell.
  Touch(dir + "more.txt");
  host.core->AddFileList({dir + "more.txt"}, true);
  EXPECT_EQ(notices.size(), 2u);
}

// A folder that can be listed but not entered (read without search
// permission): its files keep their names, but size, dates and the read-only
// bit are unknown. They were listed as 0 bytes of 30.12.1899; now they are
// empty cells, sort together below every real value, and the notice counts
// them and says why.
TEST(FileListAdding, FilesOfAFolderThatCannotBeEnteredHaveUnknownDetails) {
  const TNobodyFolder scratch("unknown");
  const std::string dir = scratch.Path() + "/";
  Touch(dir + "open.txt", "123456");
  // A real 0 beside the unknown sizes: a key of 0 for unknown would tie with it.
  Touch(dir + "empty.txt", "");
  Touch(dir + "locked/a.txt", "abcdef");
  Touch(dir + "locked/b.txt", "abcdef");
  Touch(dir + "locked/sub/c.txt", "c");
  ASSERT_EQ(::chmod((dir + "locked").c_str(), 0644), 0);
  CoreHost host;
  host.core->ReadOutDates = true;
  std::vector<TFileListLeftOut> notices;
  host.core->OnNotSearched = [&](TFileListCore &, const TFileListLeftOut &left) { notices.push_back(left); };
  {
    const TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    host.core->AddFolder(scratch.Path());
  }
  TFileListCore &core = *host.core;
  ASSERT_EQ(core.ItemCount(), 4);
  const TFileListViewColumnType columns[] = {flvColSize,         flvColDate,        flvColDateModified,
                                             flvColDateAccessed, flvColDateCreated, flvColAttributeReadOnly};
  TFileListViewColumnTypeIndexRecArr visible{{flvColName, 0}, {flvColAttributeHidden, 0}};
  for (TFileListViewColumnType type : columns) visible.push_back({type, 0});
  core.SetVisibleColumns(visible);
  auto cell = [&](int32_t row, int32_t column) {
    std::string out;
    EXPECT_TRUE(core.GetCellText(row, column, out));
    return out;
  };
  auto rowOf = [&](const std::string &name) {
    for (int32_t i = 0; i < core.ItemCount(); ++i)
      if (core.Item(i).FileName() == name) return i;
    return -1;
  };
  const int32_t open = rowOf("open.txt");
  ASSERT_GE(open, 0);
  for (const char *name : {"a.txt", "b.txt"}) {
    SCOPED_TRACE(name);
    const int32_t row = rowOf(name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(row, 0), name);
    EXPECT_EQ(cell(row, 1), "No"); // hidden comes from the name
    for (int32_t c = 2; c < static_cast<int32_t>(visible.size()); ++c) {
      EXPECT_EQ(cell(row, c), "") << "column " << c;
      EXPECT_NE(cell(open, c), "") << "column " << c;
    }
    EXPECT_EQ(core.GetCellEditingText(row, flvColSize, 0), "");
    EXPECT_EQ(core.GetCellEditingText(row, flvColDate, 0), "");
  }
  EXPECT_EQ(cell(open, 2).rfind("6 ", 0), 0u) << cell(open, 2);
  EXPECT_EQ(cell(open, 3).find("1899"), std::string::npos);
  EXPECT_EQ(cell(rowOf("empty.txt"), 2).rfind("0 ", 0), 0u) << cell(rowOf("empty.txt"), 2);

  // Unknown values sort together below every real value, 0 bytes included:
  // first going up, last going down.
  auto known = [&](int32_t row) {
    const std::string_view name = core.Item(row).FileName();
    return name == "open.txt" || name == "empty.txt";
  };
  // From either order by name ("empty.txt" before or after "a.txt" and
  // "b.txt"), so that no tie of equal keys can keep a wrong order by chance.
  for (const bool byNameUp : {true, false})
    for (TFileListViewColumnType type : {flvColSize, flvColDate})
      for (const bool ascending : {true, false}) {
        SCOPED_TRACE(type);
        SCOPED_TRACE(byNameUp);
        SCOPED_TRACE(ascending);
        ASSERT_TRUE(core.Sort(flvColName, 0, byNameUp));
        ASSERT_TRUE(core.Sort(type, 0, ascending));
        for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(known(row), ascending ? row >= 2 : row < 2) << row;
        if (type == flvColSize) {
          EXPECT_EQ(core.Item(ascending ? 2 : 1).FileName(), "empty.txt");
          EXPECT_EQ(core.Item(ascending ? 3 : 0).FileName(), "open.txt");
        }
      }

  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].NotSearched, 1);
  EXPECT_EQ(notices[0].FirstNotSearched, dir + "locked/sub");
  EXPECT_EQ(notices[0].WithoutStatus, 2);
  EXPECT_TRUE(notices[0].FirstWithoutStatus == dir + "locked/a.txt" ||
              notices[0].FirstWithoutStatus == dir + "locked/b.txt")
      << notices[0].FirstWithoutStatus;
  EXPECT_EQ(notices[0].StatusError, EACCES);
  // Refused is not gone: removing the files that no longer exist keeps them.
  {
    const TFileAccessAsNobody nobody;
    core.RemoveNonexistent();
  }
  EXPECT_EQ(core.ItemCount(), 4);
  std::string why;
  EXPECT_TRUE(core.IsConsistent(&why)) << why;
}

// Memory runs out in the middle of a walk: at the entries' move (no entry
// half made) and at an audio record's room (the entry is made, then taken
// back). Adding stops, the list keeps every entry made before and reads back
// whole, the end of adding tells once how many were added, the reader
// starts over those, and the next adding goes on.
TEST(FileListAdding, MemoryRunningOutStopsAddingAndKeepsTheList) {
  const std::string dir = TestFolder("outofmemory");
  for (int f = 0; f < 3; ++f)
    for (int i = 0; i < 700; ++i) Touch(dir + "d" + std::to_string(f) + "/" + std::to_string(i) + ".mp3");
  static size_t refused = 0;
  struct Case {
    const char *what;
    size_t element; // the array's growth from kept elements is refused
    int32_t kept;
  } cases[] = {
      {"entries", sizeof(TFileListViewItem), 1024},
      {"audio records", sizeof(TFileListViewAudioInfo), 512},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CoreHost host;
    host.core->SetReadOutAudioInfo(true);
    host.core->AllowDublicates = false;
    std::vector<int64_t> told;
    std::vector<size_t> doneWith;
    host.core->OnMemoryRanOut = [&](TFileListCore &, int64_t added) { told.push_back(added); };
    host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &added) { doneWith.push_back(added.size()); };
    // A doubling, and a half, a quarter and an eighth more.
    static std::set<size_t> refuse;
    refuse.clear();
    for (const size_t more : {c.kept, c.kept / 2, c.kept / 4, c.kept / 8})
      refuse.insert((static_cast<size_t>(c.kept) + more) * c.element);
    refused = 0;
    ArrayRoomCheck() = [](size_t bytes) {
      if (!refuse.count(bytes)) return;
      ++refused;
      throw std::bad_alloc();
    };
    host.core->AddFileList({dir + "d0", dir + "d1", dir + "d2", dir + "d0/1.mp3"}, true);
    ArrayRoomCheck() = nullptr;
    EXPECT_EQ(refused, 4u); // nothing more was tried
    ASSERT_EQ(host.core->ItemCount(), c.kept);
    EXPECT_EQ(told, (std::vector<int64_t>{c.kept}));
    EXPECT_EQ(doneWith, (std::vector<size_t>{static_cast<size_t>(c.kept)}));
    std::string why;
    EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
    std::set<std::string> paths;
    for (const TFileListViewItem &e : host.core->Items()) {
      EXPECT_TRUE(PathExists(e.FullPath())) << e.FullPath();
      EXPECT_EQ(e.Ext(), "MP3");
      ASSERT_GE(e.AudioInfoIndex, 0);
      EXPECT_LT(e.AudioInfoIndex, static_cast<int32_t>(host.core->AudioInfos().size()));
      paths.insert(e.FullPath());
    }
    EXPECT_EQ(paths.size(), static_cast<size_t>(c.kept));
    EXPECT_EQ(host.core->AudioInfos().size(), static_cast<size_t>(c.kept));
    // The next adding goes on, and the duplicate test still knows every entry.
    host.core->AddFileList({dir + "d0", dir + "d1", dir + "d2"}, true);
    EXPECT_EQ(host.core->ItemCount(), 2100);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
  }
}

// While an adding runs it holds back room in proportion to the list (its
// entries and their paths) above a floor, and gives it up before the end of
// adding tells anyone: the handlers, the readers and the commands that
// follow have it.
TEST(FileListAdding, AddingHoldsBackRoomForTheListAndGivesItUpAtItsEnd) {
  const std::string dir = TestFolder("reserve");
  for (int i = 0; i < 300; ++i) Touch(dir + "d/" + std::string(static_cast<size_t>(i % 40), 'n') + std::to_string(i));
  const size_t floor = TFileListCore::ReserveBytesFor(0, 0);
  // A small list holds back little beyond what its commands need (a print
  // among them: the room its drawing starts with and the room it holds to
  // end its job); a large one also the room of the window, its dialogs and
  // its painting threads.
  EXPECT_GE(floor, kDrawingRoomBytes + kPrintEndRoomBytes);
  EXPECT_LE(floor, size_t{48} << 20);
  EXPECT_LT(TFileListCore::ReserveBytesFor(40, 4000), floor + (size_t{1} << 20));
  EXPECT_GE(TFileListCore::ReserveBytesFor(1000000, 60000000),
            (size_t{96} << 20) + size_t{1000000} * sizeof(TFileListViewItem) + size_t{60000000});
  const size_t one = TFileListCore::ReserveBytesFor(1000, 50000) - floor;
  EXPECT_GT(one, 1000u * sizeof(TFileListViewItem));
  EXPECT_EQ(TFileListCore::ReserveBytesFor(2000, 100000) - floor, 2 * one);
  CoreHost host;
  size_t shortOf = 0, asked = 0;
  // Asked before each path: the room held back covers the entries made so far.
  host.core->OnCanAdd = [&](TFileListCore &core, const std::string &, int32_t, bool, bool &) {
    ++asked;
    size_t pathBytes = 0;
    for (const TFileListViewItem &e : core.Items()) pathBytes += e.FullPath().size();
    if (core.ItemCount() > 0 && core.ReserveBytes() < TFileListCore::ReserveBytesFor(core.Items().size(), pathBytes))
      ++shortOf;
  };
  size_t heldAtTheEnd = 1;
  host.core->OnAddingDone = [&](TFileListCore &core, const TIntArray &) { heldAtTheEnd = core.ReserveBytes(); };
  host.core->SearchFolder(dir + "d", true, true);
  EXPECT_EQ(host.core->ItemCount(), 300);
  EXPECT_EQ(asked, 300u);
  EXPECT_EQ(shortOf, 0u);
  EXPECT_EQ(heldAtTheEnd, 0u);
  EXPECT_EQ(host.core->ReserveBytes(), 0u);
}

// Room that cannot be held back stops the adding before its next entry, as a
// failed allocation does: the list keeps what it had, the notice says how
// many were added, and once the room is there the next adding goes on.
TEST(FileListAdding, RoomThatCannotBeHeldBackStopsTheAdding) {
  const std::string dir = TestFolder("noreserve");
  for (int i = 0; i < 50; ++i) Touch(dir + "a/" + std::to_string(i) + ".txt");
  for (int i = 0; i < 50; ++i) Touch(dir + "b/" + std::to_string(i) + ".txt");
  CoreHost host;
  host.core->AllowDublicates = false;
  std::vector<int64_t> told;
  host.core->OnMemoryRanOut = [&](TFileListCore &, int64_t added) { told.push_back(added); };
  host.core->SearchFolder(dir + "a", true, true);
  ASSERT_EQ(host.core->ItemCount(), 50);
  // The arrays of this list are far smaller than the room an adding holds back.
  ArrayRoomCheck() = [](size_t bytes) {
    if (bytes >= (size_t{16} << 20)) throw std::bad_alloc();
  };
  host.core->SearchFolder(dir + "b", true, true);
  ArrayRoomCheck() = nullptr;
  EXPECT_EQ(told, std::vector<int64_t>{0});
  EXPECT_EQ(host.core->ItemCount(), 50);
  EXPECT_EQ(host.core->ReserveBytes(), 0u);
  std::string why;
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
  host.core->SearchFolder(dir + "b", true, true);
  EXPECT_EQ(host.core->ItemCount(), 100);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
}

TEST(FileListAdding, CancelInTheFirstOfThreeDroppedFoldersEndsTheBatch) {
  const std::string dir = TestFolder("cancel");
  for (const char *f : {"one", "two", "three"})
    for (int i = 0; i < 10; ++i) Touch(dir + f + "/" + std::to_string(i) + ".txt");
  CoreHost host;
  host.progress.cancelAfter = 4;
  int doneCalls = 0;
  host.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++doneCalls; };
  host.core->AddFileList({dir + "one", dir + "two", dir + "three"}, true);
  EXPECT_GE(host.core->ItemCount(), 1);
  EXPECT_LE(host.core->ItemCount(), 4);
  for (const std::string &p : host.Paths()) EXPECT_EQ(p.rfind(dir + "one/", 0), 0u) << p;
  EXPECT_EQ(doneCalls, 1);
  EXPECT_EQ(host.progress.opened, 1);
  EXPECT_EQ(host.progress.closed, 1);
  // The next drop opens a new window and searches again.
  host.progress.cancelAfter = 0;
  host.core->AddFileList({dir + "two"}, true);
  EXPECT_EQ(host.progress.opened, 2);
  EXPECT_EQ(doneCalls, 2);
}

// Handlers run from the progress window's redraw: removal and clearing are
// refused there, drops wait, and no entry is cut.
TEST(FileListAdding, RemovalFromTheProgressRedrawKeepsEveryEntry) {
  const std::string dir = TestFolder("pump");
  for (int i = 0; i < 30; ++i) Touch(dir + "d/" + std::to_string(i) + ".txt");
  Touch(dir + "late.txt");
  CoreHost host;
  int refused = 0;
  bool dropped = false;
  host.progress.onRefresh = [&] {
    refused += host.core->RemoveAll() ? 0 : 1;
    refused += host.core->RemoveSelected({0}, false) ? 0 : 1;
    refused += host.core->ClearAll() ? 0 : 1;
    refused += host.core->ImportFileListFromStrings({dir + "x.filelist"}, true) ? 0 : 1;
    if (!dropped) {
      dropped = true;
      host.core->AddFileList({dir + "late.txt"}, true);
    }
  };
  host.core->AddFolder(dir + "d");
  EXPECT_EQ(host.core->ItemCount(), 30);
  EXPECT_EQ(host.core->RowCount(), 30);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(host.core->VisibleColumns().size(), 4u);
  // The drop is added once the search has ended and events run.
  host.progress.onRefresh = nullptr;
  QCoreApplication::processEvents();
  EXPECT_EQ(host.core->ItemCount(), 31);
  EXPECT_EQ(host.core->Item(30).FullPath(), dir + "late.txt");
  EXPECT_TRUE(host.core->IsConsistent());
}

// A drop that waited for a search is added from the event loop, outside any
// command of the user's: memory that ran out in a handler of that adding
// ended the program there. It ends that adding as a command, and the user
// hears it.
TEST(FileListAdding, MemoryThatRunsOutAddingADropThatWaitedEndsThatCommand) {
  const std::string dir = TestFolder("waited");
  for (int i = 0; i < 3; ++i) Touch(dir + "d/" + std::to_string(i) + ".txt");
  Touch(dir + "late.txt");
  CoreHost host;
  std::vector<std::string> told;
  host.core->OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) { told.push_back(command); };
  bool dropped = false;
  host.progress.onRefresh = [&] {
    if (dropped) return;
    dropped = true;
    host.core->AddFileList({dir + "late.txt"}, true);
  };
  host.core->AddFolder(dir + "d");
  ASSERT_TRUE(dropped);
  ASSERT_EQ(host.core->ItemCount(), 3);
  host.core->OnAddingDone = [](TFileListCore &, const TIntArray &) { throw std::bad_alloc(); };
  QCoreApplication::processEvents();
  EXPECT_EQ(told, std::vector<std::string>{"Add Files"});
  EXPECT_EQ(host.core->ItemCount(), 4);
  EXPECT_TRUE(host.core->IsConsistent());
}

TEST(FileListAdding, CustomColumnsAreFetchedPerEntry) {
  const std::string dir = TestFolder("custom");
  Touch(dir + "a.txt");
  Touch(dir + "b.txt");
  CoreHost host;
  host.core->SetCustomColumnCounts(2, 1);
  host.core->OnFetchCustomColumnContent = [](TFileListCore &, int32_t index, const std::string &fileName,
                                             int32_t &id, TStrArray &str, TInt64Array &ints) {
    ASSERT_EQ(str.size(), 2u);
    ASSERT_EQ(ints.size(), 1u);
    id = 100 + index;
    str[0] = fileName.substr(fileName.rfind('/') + 1);
    ints[0] = index * 10;
  };
  host.core->AddFile(dir + "a.txt", false);
  host.core->AddFile(dir + "b.txt", false);
  EXPECT_EQ(host.core->Item(1).ID, 101);
  EXPECT_EQ(host.core->CustomStrColumns(1), (TStrArray{"b.txt", ""}));
  EXPECT_EQ(host.core->CustomIntColumns(1), (TInt64Array{10}));
  // Without custom columns no table row exists.
  CoreHost plain;
  plain.core->AddFile(dir + "a.txt", false);
  EXPECT_EQ(plain.core->Item(0).CustomIndex, -1);
  EXPECT_TRUE(plain.core->CustomStrColumns(0).empty());
}

TEST(FileListAdding, EndOfAddingStartsReadersInOrder) {
  const std::string dir = TestFolder("order");
  Touch(dir + "a.txt");
  CoreHost host;
  for (auto setter : {&TFileListCore::SetReadOutVolumeInfo, &TFileListCore::SetReadOutAttributes,
                      &TFileListCore::SetReadOutDocumentInfo, &TFileListCore::SetReadOutImageInfo,
                      &TFileListCore::SetReadOutCheckSums, &TFileListCore::SetReadOutTextInfo,
                      &TFileListCore::SetReadOutVideoInfo, &TFileListCore::SetReadOutAudioInfo})
    (host.core.get()->*setter)(true);
  host.scheduler.starts.clear();
  host.core->AddFile(dir + "a.txt", true);
  const std::vector<std::pair<TFileListReaderCategory, bool>> expected{
      {flrcAudio, false}, {flrcVideo, false}, {flrcText, false}, {flrcCheckSums, false},
      {flrcImage, false}, {flrcDocument, false}, {flrcAttributes, false}, {flrcVolume, false}};
  EXPECT_EQ(host.scheduler.starts, expected);
}

TEST(FileListAdding, ConsistencyCheckCatchesFaults) {
  const std::string dir = TestFolder("faults");
  Touch(dir + "a.txt");
  Touch(dir + "b.txt");
  CoreHost host;
  host.core->AddFolder(dir);
  std::string why;
  ASSERT_TRUE(host.core->IsConsistent(&why)) << why;
  host.core->ItemRef(1).AudioInfoIndex = 99;
  EXPECT_FALSE(host.core->IsConsistent(&why));
  EXPECT_NE(why.find("entry 1"), std::string::npos);
  EXPECT_NE(why.find("audio"), std::string::npos);
  host.core->ItemRef(1).AudioInfoIndex = kSlotNone;
  host.core->ItemRef(0).FolderInfoIndex = 0;
  EXPECT_FALSE(host.core->IsConsistent(&why));
}

// A link the user names is followed into its folder; links met in a walk are
// never entered: a link to a folder is a folder entry (not added as a file), a
// link to a file is a file entry.
TEST(FileListAdding, NamedLinkIsSearchedWalkedLinksStayEntries) {
  const std::string dir = TestFolder("links");
  Touch(dir + "real/x.txt");
  ASSERT_EQ(::symlink((dir + "real").c_str(), (dir + "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "real").c_str(), (dir + "real/loop").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "real/x.txt").c_str(), (dir + "real/to-x").c_str()), 0);
  CoreHost host;
  EXPECT_EQ(host.core->AddFile(dir + "link", true), -1);
  EXPECT_EQ(AsSet(host.Paths()), (std::set<std::string>{dir + "link/x.txt", dir + "link/to-x"}));
  EXPECT_TRUE(host.core->IsConsistent());
}

TEST(FileListVolumeInfo, LabelOfTheMountHoldingThePath) {
  TVolumeInfo none("");
  EXPECT_EQ(none.VolumeName(), "");
  EXPECT_EQ(none.Tag, 0);
  const std::string dir = TestFolder("volume");
  Touch(dir + "a.txt");
  TVolumeInfo info(dir + "a.txt");
  EXPECT_EQ(info.VolumeName(), GetVolumeLabel(dir + "a.txt"));
  EXPECT_FALSE(TVolumeInfo().LoadFromFile(""));
}

TEST(FileListAdding, ClearAllThenAddAgain) {
  const std::string dir = TestFolder("clear");
  Touch(dir + "a.txt");
  CoreHost host;
  host.core->AllowDublicates = false;
  host.core->AddFile(dir + "a.txt", true);
  ASSERT_TRUE(host.core->ClearAll());
  std::string why;
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
  EXPECT_EQ(host.core->AddFile(dir + "a.txt", true), 0);
  EXPECT_EQ(host.core->AddFile(dir + "a.txt", true), -1);
  EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
}

// The system reads a path up to its first NUL byte: "normal1.txt\0b.txt"
// was listed as an entry "b.txt" with normal1.txt's size, date and sums.
// From every way into the list, such a path names no file: it makes no
// entry and is told among the paths not searched, the files beside it added.
TEST(FileListAdding, APathWithANulByteMakesNoEntryAndIsTold) {
  const std::string dir = TestFolder("nulpath");
  Touch(dir + "normal1.txt", "one");
  Touch(dir + "here.txt", "here");
  Touch(dir + "sub/inner.txt", "inner");
  const std::string withNul = dir + "normal1.txt" + std::string(1, '\0') + "file://" + dir + "b.txt";
  const std::string folderWithNul = dir + "sub" + std::string(1, '\0') + "x";
  const struct {
    const char *way;
    std::function<void(TFileListCore &)> add;
    int64_t told;
    std::string first;
  } rows[] = {
      {"a drop", [&](TFileListCore &c) { c.AddFileList({withNul, dir + "here.txt"}, true); }, 1, withNul},
      {"the command line, folders first",
       [&](TFileListCore &c) { c.AddFilesAndFolders({withNul, dir + "here.txt"}, {folderWithNul}, true); }, 2,
       folderWithNul},
      {"one file",
       [&](TFileListCore &c) {
         c.AddFile(withNul, false);
         c.AddFile(dir + "here.txt", true);
       },
       1, withNul},
      {"lines", [&](TFileListCore &c) { c.AddFilesFromStrings({withNul, dir + "here.txt"}, true); }, 1, withNul},
      {"a folder search",
       [&](TFileListCore &c) {
         c.AddFile(dir + "here.txt", false);
         c.SearchFolder(folderWithNul, true, true);
       },
       1, folderWithNul},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.way);
    CoreHost host;
    std::vector<TFileListLeftOut> notices;
    host.core->OnNotSearched = [&](TFileListCore &, const TFileListLeftOut &left) { notices.push_back(left); };
    r.add(*host.core);
    EXPECT_EQ(host.Paths(), TStrArray{dir + "here.txt"});
    EXPECT_EQ(notices.size(), 1u);
    if (notices.size() != 1u) continue;
    EXPECT_EQ(notices[0].NotSearched, r.told);
    EXPECT_EQ(notices[0].FirstNotSearched, r.first);
    std::string why;
    EXPECT_TRUE(host.core->IsConsistent(&why)) << why;
  }
}

// A path list opened by a name with a NUL is not the list its first part
// names: nothing of that list is added.
TEST(FileListAdding, APathListNamedWithANulByteIsNotRead) {
  const std::string dir = TestFolder("nullist");
  Touch(dir + "here.txt", "here");
  Touch(dir + "list.txt", dir + "here.txt\n");
  CoreHost plain;
  EXPECT_TRUE(plain.core->ImportFileList(dir + "list.txt", true));
  EXPECT_EQ(plain.Paths(), TStrArray{dir + "here.txt"});
  CoreHost host;
  EXPECT_FALSE(host.core->ImportFileList(dir + "list.txt" + std::string(1, '\0') + "x", true));
  EXPECT_EQ(host.core->ItemCount(), 0);
}
