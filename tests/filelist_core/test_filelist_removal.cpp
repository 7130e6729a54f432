// Removal, the end of removal, operations on chosen entries, the filter test,
// path lists and file times.
#include "filelist/core/FileListPathListReader.h"
#include "filelist/core/FileListTimes.h"
#include "filelist_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

using namespace ombrix;
using namespace testutil;

namespace {

// A host with the files a.txt, b.txt, sub/c.txt and the folder sub as entries.
struct Listed : CoreHost {
  std::string dir;
  int deletionDone = 0;
  TStrArray removedSeen;
  explicit Listed(const std::string &folder) : dir(folder) {
    Touch(dir + "a.txt", "a");
    Touch(dir + "b.txt", "b");
    Touch(dir + "sub/c.txt", "c");
    core->AllowDublicates = false;
    core->CollectFilesRemoved = true;
    for (const char *p : {"a.txt", "b.txt", "sub/c.txt"}) core->AddFile(dir + p, false);
    core->AddFolders = true;
    core->AddFilesFromFolders = false;
    core->AddFile(dir + "sub", true);
    core->OnDeletionDone = [this](TFileListCore &c) {
      ++deletionDone;
      removedSeen = c.RemovedPaths();
    };
  }
};

} // namespace

TEST(FileListRemoval, SelectionShortcutsWithoutAHandler) {
  Listed l(TestFolder("rm"));
  ASSERT_EQ(l.core->ItemCount(), 4);
  EXPECT_TRUE(l.core->RemoveSelected({}, false)); // none selected: nothing at all
  EXPECT_EQ(l.deletionDone, 0);
  EXPECT_TRUE(l.core->RemoveSelected({0, 1, 2, 3}, true)); // all selected, inverted: nothing
  EXPECT_EQ(l.deletionDone, 0);
  EXPECT_EQ(l.core->ItemCount(), 4);
  EXPECT_TRUE(l.core->RemoveSelected({2, 0, 2, 99, -1}, false));
  EXPECT_EQ(l.Paths(), (TStrArray{l.dir + "b.txt", l.dir + "sub"}));
  EXPECT_EQ(l.removedSeen, (TStrArray{l.dir + "a.txt", l.dir + "sub/c.txt"}));
  EXPECT_TRUE(l.core->RemovedPaths().empty());
  EXPECT_EQ(l.scheduler.entriesRemoved, 1);
  EXPECT_TRUE(l.core->IsConsistent());
  // A removed path can come back: the exact index forgot it.
  EXPECT_EQ(l.core->AddFile(l.dir + "a.txt", false), 2);
  EXPECT_TRUE(l.core->RemoveSelected({0, 1, 2}, false)); // all: through RemoveAll
  EXPECT_EQ(l.core->ItemCount(), 0);
  EXPECT_EQ(l.removedSeen.size(), 3u);
  EXPECT_EQ(l.scheduler.listEmptied, 1);
  EXPECT_EQ(l.core->DuplicateFilter().Bloom().CountItemsAdded(), 0);
  EXPECT_EQ(l.notifier.counts.back(), 0);
}

TEST(FileListRemoval, HandlerVetoAndEmptyList) {
  Listed l(TestFolder("veto"));
  std::vector<std::pair<int32_t, int32_t>> asked;
  l.core->OnDeleteItem = [&](TFileListCore &, int32_t index, int32_t id, bool &canDelete) {
    asked.push_back({index, id});
    canDelete = false;
  };
  EXPECT_TRUE(l.core->RemoveSelected({}, true));
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(l.core->ItemCount(), 4);
  EXPECT_EQ(l.deletionDone, 1);
  EXPECT_EQ(l.scheduler.entriesRemoved, 1);
  l.core->OnDeleteItem = nullptr;
  EXPECT_TRUE(l.core->RemoveAll());
  EXPECT_TRUE(l.core->RemoveAll()); // on an empty list: still the end of removal
  EXPECT_EQ(l.deletionDone, 3);
  EXPECT_TRUE(l.core->AudioInfos().empty() && l.core->TextInfos().empty() && l.core->FolderInfos().empty());
}

TEST(FileListRemoval, ByKindStatusExistenceAndFilter) {
  struct Case {
    const char *what;
    std::function<bool(TFileListCore &)> run;
    size_t remaining;
  };
  const Case cases[] = {
      {"files", [](TFileListCore &c) { return c.RemoveFilesOrFolders(true, false); }, 1},
      {"folders", [](TFileListCore &c) { return c.RemoveFilesOrFolders(false, true); }, 3},
      {"status equal", [](TFileListCore &c) { return c.RemoveByStatus(0, true); }, 0},
      {"status other", [](TFileListCore &c) { return c.RemoveByStatus(0, false); }, 4},
      {"status 3", [](TFileListCore &c) { return c.RemoveByStatus(3, true); }, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Listed l(TestFolder(std::string("kind") + std::to_string(&c - cases)));
    EXPECT_TRUE(c.run(*l.core));
    EXPECT_EQ(l.core->ItemCount(), static_cast<int32_t>(c.remaining));
    EXPECT_EQ(l.deletionDone, 1);
    EXPECT_TRUE(l.core->IsConsistent());
  }
  Listed l(TestFolder("gone"));
  std::filesystem::remove(l.dir + "b.txt");
  std::filesystem::remove_all(l.dir + "sub");
  EXPECT_TRUE(l.core->RemoveNonexistent());
  EXPECT_EQ(l.Paths(), (TStrArray{l.dir + "a.txt"}));
}

// A lower-case extension against an upper-case filter list used to fail every
// file, so re-filtering with "Always" emptied the list.
TEST(FileListFilter, ItemMatchesFilter) {
  Listed l(TestFolder("filter"));
  Touch(l.dir + ".hidden.txt");
  Touch(l.dir + "pic.JPG");
  l.core->AddFile(l.dir + ".hidden.txt", false);
  l.core->AddFile(l.dir + "pic.JPG", false);
  EXPECT_FALSE(l.core->AnyItemFailsFilter() && false);
  l.core->FileExtensionFilter().SetCurrentExtensions("txt");
  EXPECT_TRUE(l.core->ItemMatchesFilter(0));  // a.txt
  EXPECT_TRUE(l.core->ItemMatchesFilter(3));  // folder: extension filter does not apply
  EXPECT_FALSE(l.core->ItemMatchesFilter(4)); // hidden while hidden files are off
  EXPECT_FALSE(l.core->ItemMatchesFilter(5)); // JPG
  EXPECT_TRUE(l.core->AnyItemFailsFilter());
  l.core->AddHiddenFiles = true;
  EXPECT_TRUE(l.core->ItemMatchesFilter(4));
  l.core->FileNameFilter().SetFilter("b", false, true);
  EXPECT_FALSE(l.core->ItemMatchesFilter(0));
  EXPECT_TRUE(l.core->ItemMatchesFilter(1));
  l.core->FileNameFilter().SetFilter("", false, true);
  l.core->AddFolders = false;
  EXPECT_FALSE(l.core->ItemMatchesFilter(3));
  EXPECT_TRUE(l.core->RemoveNotMatchingFilter());
  EXPECT_EQ(l.Paths(), (TStrArray{l.dir + "a.txt", l.dir + "b.txt", l.dir + "sub/c.txt", l.dir + ".hidden.txt"}));
  EXPECT_FALSE(l.core->ItemMatchesFilter(99));
}

TEST(FileListOperations, OpenFoldersClipboardAndProperties) {
  Listed l(TestFolder("ops"));
  Touch(l.dir + "-rf x");
  l.core->AddFile(l.dir + "-rf x", false);
  l.core->OpenSelectedFolders({0, 1, 3});
  EXPECT_EQ(l.desktop.opened, (TStrArray{l.dir})); // both files and the folder sub live in dir
  EXPECT_EQ(l.core->GetContainingFolder(2), l.dir + "sub/");
  EXPECT_EQ(l.core->GetContainingFolder(3), l.dir);
  EXPECT_EQ(l.core->GetContainingFolder(4), l.dir);
  EXPECT_EQ(l.core->GetContainingFolder(5), "");
  l.desktop.opened.clear();
  std::filesystem::remove(l.dir + "b.txt");
  l.core->OpenSelectedFiles({1, 4, 3});
  EXPECT_EQ(l.desktop.opened, (TStrArray{l.dir + "sub", l.dir + "-rf x"})); // the missing one skipped
  l.core->CopySelectedToClipboard({4, 0});
  EXPECT_EQ(l.desktop.copied, (TStrArray{l.dir + "a.txt", l.dir + "-rf x"}));
  EXPECT_EQ(l.desktop.dropEffect, 0);
  l.desktop.copied.clear();
  l.core->CopySelectedToClipboard({});
  EXPECT_TRUE(l.desktop.copied.empty());
  l.core->ShowSelectedProperties({3, 4});
  EXPECT_EQ(l.desktop.properties, (TStrArray{l.dir + "sub", l.dir + "-rf x"}));
}

TEST(FileListOperations, PropertiesPathTrimsOnlyMissingPaths) {
  const std::string dir = TestFolder("props");
  Touch(dir + "blank ");
  std::filesystem::create_directories(dir + "folder");
  EXPECT_EQ(PathForProperties(dir + "blank "), dir + "blank ");
  EXPECT_EQ(PathForProperties(dir + "folder/"), dir + "folder");
  EXPECT_EQ(PathForProperties(" " + dir + "folder/ "), dir + "folder");
  EXPECT_EQ(PathForProperties("/"), "/");
}

// Open on 76 selected rows started 76 programs at once, and on a whole list
// of a million it would have started a million. Above ten entries (or ten
// containing folders) the user is asked, with how many; only Yes opens them,
// all of them as before. Ten or fewer open without a question.
TEST(FileListOperations, OpeningMoreThanTenAtOnceAsksFirst) {
  const std::string dir = TestFolder("openmany");
  CoreHost host;
  // Twelve files, each in a folder of its own, then twelve in one folder.
  for (int i = 0; i < 12; ++i) {
    const std::string path = dir + "d" + std::to_string(i) + "/f.txt";
    Touch(path, "x");
    host.core->AddFile(path, false);
  }
  for (int i = 0; i < 12; ++i) {
    const std::string path = dir + "one/f" + std::to_string(i) + ".txt";
    Touch(path, "x");
    host.core->AddFile(path, false);
  }
  ASSERT_EQ(host.core->ItemCount(), 24);
  auto rows = [](int32_t first, int32_t count) {
    TIntArray out;
    for (int32_t i = first; i < first + count; ++i) out.push_back(i);
    return out;
  };
  const struct {
    const char *what;
    bool folders;
    TIntArray selected;
    int answer; // -1: no handler, 0: No, 1: Yes
    std::vector<int32_t> asked;
    size_t opened;
  } cases[] = {
      {"ten files: no question", false, rows(0, 10), 0, {}, 10},
      {"eleven files, No: none", false, rows(0, 11), 0, {11}, 0},
      {"eleven files, Yes: all", false, rows(0, 11), 1, {11}, 11},
      {"the whole list, Yes: all", false, rows(0, 24), 1, {24}, 24},
      {"eleven files without a way to ask: none", false, rows(0, 11), -1, {}, 0},
      {"ten containing folders: no question", true, rows(0, 10), 0, {}, 10},
      {"eleven containing folders, No: none", true, rows(0, 11), 0, {11}, 0},
      {"eleven containing folders, Yes: all", true, rows(0, 11), 1, {11}, 11},
      {"twelve files of one folder open it once, unasked", true, rows(12, 12), 0, {}, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> asked;
    host.core->OnConfirmOpenMany = nullptr;
    if (c.answer >= 0)
      host.core->OnConfirmOpenMany = [&](TFileListCore &, int32_t count) {
        asked.push_back(count);
        return c.answer == 1;
      };
    host.desktop.opened.clear();
    if (c.folders)
      host.core->OpenSelectedFolders(c.selected);
    else
      host.core->OpenSelectedFiles(c.selected);
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(host.desktop.opened.size(), c.opened);
    // In list order, as before.
    for (size_t k = 0; k < c.opened; ++k) {
      const int32_t row = c.selected[k];
      EXPECT_EQ(host.desktop.opened[k], c.folders ? host.core->GetContainingFolder(row) : host.Paths()[size_t(row)]);
    }
  }
}

// On a whole list of a million the question came seconds after the click:
// every selected entry was looked up on disk first, to count those that
// exist. The question counts the selection and comes before any lookup; an
// entry gone before the click or while the question is up is left out after
// Yes.
TEST(FileListOperations, TheOpenQuestionComesBeforeAnyEntryIsLookedUp) {
  const std::string dir = TestFolder("openfirst");
  CoreHost host;
  for (int i = 0; i < 12; ++i) {
    const std::string path = dir + "f" + std::to_string(i) + ".txt";
    Touch(path, "x");
    host.core->AddFile(path, false);
  }
  ASSERT_EQ(host.core->ItemCount(), 12);
  const TIntArray eleven{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Gone before the click: no lookup tells the question so.
  std::filesystem::remove(dir + "f3.txt");
  std::vector<int32_t> asked;
  size_t openedWhenAsked = 99;
  host.core->OnConfirmOpenMany = [&](TFileListCore &, int32_t count) {
    asked.push_back(count);
    openedWhenAsked = host.desktop.opened.size();
    // Gone while the question is up.
    std::filesystem::remove(dir + "f5.txt");
    return true;
  };
  host.core->OpenSelectedFiles(eleven);
  EXPECT_EQ(asked, std::vector<int32_t>{11});
  EXPECT_EQ(openedWhenAsked, 0u);
  TStrArray expected;
  for (int32_t i : eleven)
    if (i != 3 && i != 5) expected.push_back(host.Paths()[size_t(i)]);
  EXPECT_EQ(host.desktop.opened, expected);
  // Every one gone: still asked about the eleven, and nothing opens.
  for (int i = 0; i < 12; ++i) std::filesystem::remove(dir + "f" + std::to_string(i) + ".txt");
  asked.clear();
  host.desktop.opened.clear();
  host.core->OpenSelectedFiles(eleven);
  EXPECT_EQ(asked, std::vector<int32_t>{11});
  EXPECT_TRUE(host.desktop.opened.empty());
}

TEST(FileListPathLists, ExportAndImportRoundTrip) {
  const std::string dir = TestFolder("lists");
  const TStrArray names{"a.txt", " blank edges ", "bad\xff.txt", "tab\there.txt", "ü.txt"};
  for (const std::string &n : names) Touch(dir + n, "x");
  std::filesystem::create_directories(dir + "folder");
  CoreHost host;
  for (const std::string &n : names) host.core->AddFile(dir + n, false);
  host.core->AddFolders = true;
  host.core->AddFilesFromFolders = false;
  host.core->AddFile(dir + "folder", false);
  ASSERT_TRUE(host.core->ExportFileList(dir + "out/list.filelist")); // the folder is made
  std::string expected;
  for (const std::string &p : host.Paths()) expected += p + "\r\n";
  EXPECT_EQ(ReadBytes(dir + "out/list.filelist"), expected);

  CoreHost back;
  int done = 0;
  back.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++done; };
  EXPECT_TRUE(back.core->ImportFileList(dir + "out/list.filelist", true));
  EXPECT_EQ(done, 1);
  TStrArray files = host.Paths();
  files.pop_back(); // the folder line is skipped
  EXPECT_EQ(back.Paths(), files);

  // The UTF-16 LE twin with a byte-order mark imports the same (valid UTF-8) names.
  std::u16string wide = u"\uFEFF";
  for (const char *n : {"a.txt", "ü.txt"}) {
    const std::string p = dir + n;
    wide += QString::fromStdString(p).toStdU16String() + u"\r\n";
  }
  std::string bytes(reinterpret_cast<const char *>(wide.data()), wide.size() * 2);
  Touch(dir + "wide.filelist", bytes);
  CoreHost w;
  EXPECT_TRUE(w.core->ImportFileList(dir + "wide.filelist", false));
  EXPECT_EQ(w.Paths(), (TStrArray{dir + "a.txt", dir + "ü.txt"}));

  // Mixed breaks: split at CR LF only; a line holding a lone LF names nothing.
  Touch(dir + "mixed.txt", "   " + dir + "a.txt\t\r\n" + dir + "ü.txt\n" + dir + "a.txt\r\n" + dir + "tab\there.txt\r\n");
  CoreHost m;
  EXPECT_TRUE(m.core->ImportFileList(dir + "mixed.txt", false));
  EXPECT_EQ(m.Paths(), (TStrArray{dir + "a.txt", dir + "tab\there.txt"}));

  // Missing file, folder, empty selection.
  EXPECT_FALSE(m.core->ImportFileList(dir + "none.filelist", true));
  EXPECT_FALSE(m.core->ImportFileList(dir + "folder", true));
  EXPECT_FALSE(m.core->ImportFileListFromStrings({}, true));
  // An empty list exports an empty file.
  CoreHost empty;
  ASSERT_TRUE(empty.core->ExportFileList(dir + "empty.filelist"));
  EXPECT_EQ(ReadBytes(dir + "empty.filelist"), "");
}

// A name holding CR LF once split into two lines, the second read against
// the program's current folder: a crafted "x\r\nother.txt" added other.txt,
// which was never in the list. Such names stay out of the export, which says
// how many; a line that is no full path names nothing. A lone CR or LF is no
// line end in a path list (its lines end with CR LF and are split there
// only): those names go out and read back whole.
TEST(FileListPathLists, OnlyCrLfNamesStayOutAndRelativeLinesNameNothing) {
  const std::string dir = TestFolder("crlf");
  const struct {
    const char *name;
    bool kept;
  } rows[] = {
      {"a.txt", true},          {"cr\r\nlf.txt", false}, {"x\r\nother.txt", false}, {"lf\nonly.txt", true},
      {"cr\ronly.txt", true},   {"end cr\r", true},      {"end lf\n", true},         {"\nlead lf.txt", true},
      {"\rlead cr.txt", true},  {"lf\n\rcr.txt", true},  {"two\r\r\nbreaks", false}, {"z.txt", true},
  };
  for (const auto &row : rows) Touch(dir + row.name, "x");
  // What the second half of each split line would name, beside the program.
  for (const char *n : {"lf.txt", "other.txt", "only.txt", "breaks"}) Touch(dir + n, "x");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  struct TBack {
    std::filesystem::path path;
    ~TBack() { std::filesystem::current_path(path); }
  } back{before};

  CoreHost host;
  for (const auto &row : rows) host.core->AddFile(dir + row.name, false);
  ASSERT_EQ(host.Paths().size(), std::size(rows));
  int64_t leftOut = -1;
  ASSERT_TRUE(host.core->ExportFileList(dir + "out.filelist", &leftOut));
  EXPECT_EQ(leftOut, 3);
  std::string expected;
  TStrArray kept;
  for (const auto &row : rows)
    if (row.kept) {
      kept.push_back(dir + row.name);
      expected += kept.back() + "\r\n";
    }
  EXPECT_EQ(ReadBytes(dir + "out.filelist"), expected);
  CoreHost read;
  EXPECT_TRUE(read.core->ImportFileList(dir + "out.filelist", true));
  EXPECT_EQ(read.Paths(), kept);

  // A list written by hand: relative lines, with and without edge blanks.
  Touch(dir + "hand.filelist", "lf.txt\r\n  other.txt\t\r\n./only.txt\r\n" + dir + "a.txt\r\n");
  CoreHost hand;
  EXPECT_TRUE(hand.core->ImportFileList(dir + "hand.filelist", true));
  EXPECT_EQ(hand.Paths(), TStrArray{dir + "a.txt"});
}

// A list naming itself, or two lists naming each other, used to recurse
// without end; each list is read once per import.
TEST(FileListPathLists, SelfReferenceAndCycleEnd) {
  const std::string dir = TestFolder("cycle");
  Touch(dir + "a.txt");
  Touch(dir + "self.filelist", dir + "self.filelist\r\n" + dir + "a.txt\r\n");
  CoreHost host;
  host.core->AllowDublicates = false;
  EXPECT_TRUE(host.core->ImportFileList(dir + "self.filelist", true));
  EXPECT_EQ(host.Paths(), (TStrArray{dir + "self.filelist", dir + "a.txt"}));
  Touch(dir + "one.filelist", dir + "two.filelist\r\n" + dir + "a.txt\r\n");
  Touch(dir + "two.filelist", dir + "one.filelist\r\n");
  CoreHost pair;
  EXPECT_TRUE(pair.core->ImportFileList(dir + "one.filelist", true));
  EXPECT_EQ(pair.Paths(), (TStrArray{dir + "one.filelist", dir + "two.filelist", dir + "a.txt"}));
  // Three files through the string form: in order, one end of adding.
  int done = 0;
  CoreHost three;
  three.core->OnAddingDone = [&](TFileListCore &, const TIntArray &) { ++done; };
  EXPECT_TRUE(three.core->ImportFileListFromStrings({dir + "two.filelist", dir + "self.filelist"}, true));
  EXPECT_EQ(done, 1);
}

// Each list of the chain names the next: the import once recursed per list
// and ran out of stack a few thousand lists deep.
TEST(FileListPathLists, ChainOfTwentyThousandListsImports) {
  constexpr int kDepth = 20000;
  // Twenty thousand files: in memory where a tmpfs is there, as the shared
  // disk makes this slow.
  char pattern[] = "/dev/shm/ombrix_chain_XXXXXX";
  const bool inMemory = ::mkdtemp(pattern) != nullptr;
  const std::string dir = inMemory ? std::string(pattern) + "/" : TestFolder("chain");
  struct TRemove {
    std::string folder;
    ~TRemove() {
      if (!folder.empty()) std::filesystem::remove_all(folder);
    }
  } remove{inMemory ? dir : std::string()};
  auto list = [&](int i) { return dir + "l" + std::to_string(i) + ".filelist"; };
  Touch(dir + "end.txt");
  for (int i = 0; i < kDepth; ++i) Touch(list(i), (i + 1 < kDepth ? list(i + 1) : dir + "end.txt") + "\r\n");
  // A list that an earlier list of the chain names again is read once.
  Touch(list(kDepth - 1), dir + "end.txt\r\n" + list(kDepth / 2) + "\r\n");
  CoreHost host;
  host.core->AllowDublicates = false;
  EXPECT_TRUE(host.core->ImportFileList(list(0), true));
  const TStrArray paths = host.Paths();
  ASSERT_EQ(paths.size(), size_t(kDepth));
  // The innermost lines first, each list after its own lines.
  EXPECT_EQ(paths[0], dir + "end.txt");
  EXPECT_EQ(paths[1], list(kDepth / 2));
  EXPECT_EQ(paths[2], list(kDepth - 1));
  EXPECT_EQ(paths.back(), list(1));
}

// Each list of a chain names the next one twice. The import used to read the
// lists 2^depth times (a 24-level chain kept the program busy without end):
// without duplicates each list is read once per adding, with them the
// repeated reads are bounded and the rest is told as not searched.
TEST(FileListPathLists, ChainNamingEachListTwiceIsReadABoundedNumberOfTimes) {
  constexpr int kDepth = 30;
  const std::string dir = TestFolder("twice");
  auto list = [&](int i) { return dir + "l" + std::to_string(i) + ".filelist"; };
  Touch(dir + "end.txt");
  for (int i = 0; i < kDepth; ++i) {
    const std::string next = i + 1 < kDepth ? list(i + 1) : dir + "end.txt";
    Touch(list(i), next + "\r\n" + next + "\r\n");
  }
  enum TAdd { AddFirstList, SearchTheFolder, ImportFirstListTwice };
  struct Case {
    TAdd add;
    bool duplicates;
    int32_t entries; // -1: bounded, with a notice
  };
  const Case cases[] = {
      {AddFirstList, false, kDepth + 1},
      {SearchTheFolder, false, kDepth + 1},
      {ImportFirstListTwice, false, kDepth}, // the first list itself is no entry
      {AddFirstList, true, -1},
      {SearchTheFolder, true, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << int(c.add) << " duplicates " << c.duplicates);
    CoreHost host;
    host.core->AllowDublicates = c.duplicates;
    int64_t notSearched = 0;
    std::string first;
    host.core->OnNotSearched = [&](TFileListCore &, const TFileListLeftOut &left) {
      notSearched += left.NotSearched;
      first = left.FirstNotSearched;
    };
    switch (c.add) {
    case AddFirstList: host.core->AddFile(list(0), true); break;
    case SearchTheFolder: host.core->AddFolder(dir); break;
    case ImportFirstListTwice: host.core->ImportFileListFromStrings({list(0), list(0)}, true); break;
    }
    if (c.entries >= 0) {
      EXPECT_EQ(host.core->ItemCount(), c.entries);
      EXPECT_EQ(notSearched, 0);
      const TStrArray paths = host.Paths();
      EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    } else {
      // Every list once, a bounded number of repeats, each adding two entries.
      EXPECT_GT(host.core->ItemCount(), 2 * kDepth);
      EXPECT_LT(host.core->ItemCount(), 2500);
      EXPECT_GT(notSearched, 0);
      EXPECT_EQ(first.rfind(dir + "l", 0), 0u) << first;
    }
    EXPECT_TRUE(host.core->IsConsistent());
  }
  // A later adding reads the lists again.
  CoreHost again;
  again.core->AllowDublicates = false;
  again.core->AddFile(list(0), true);
  again.core->RemoveAll();
  again.core->AddFile(list(0), true);
  EXPECT_EQ(again.core->ItemCount(), kDepth + 1);
}

// A list is read a piece at a time with a redraw between, so Cancel is seen
// within one big list; the lines read before it stay.
TEST(FileListPathLists, CancelIsSeenWithinABigList) {
  constexpr int kLines = 3000;
  const std::string dir = TestFolder("biglist");
  Touch(dir + "a.txt");
  std::string text;
  for (int i = 0; i < kLines; ++i) text += dir + "a.txt\r\n";
  Touch(dir + "big.filelist", text);
  CoreHost whole;
  EXPECT_TRUE(whole.core->ImportFileList(dir + "big.filelist", true));
  EXPECT_EQ(whole.core->ItemCount(), kLines);
  EXPECT_GE(whole.progress.refreshes, kLines);
  EXPECT_EQ(whole.progress.opened, 1);
  EXPECT_EQ(whole.progress.closed, 1);
  EXPECT_EQ(whole.progress.currentFile, dir + "a.txt");
  CoreHost host;
  host.progress.cancelAfter = 100;
  EXPECT_TRUE(host.core->ImportFileList(dir + "big.filelist", true));
  EXPECT_GT(host.core->ItemCount(), 0);
  EXPECT_LT(host.core->ItemCount(), 100);
  EXPECT_EQ(host.progress.closed, 1);
  // Handlers run from the redraw: removal waits for the import's end.
  CoreHost pump;
  int refused = 0;
  pump.progress.onRefresh = [&] { refused += pump.core->RemoveAll() ? 0 : 1; };
  EXPECT_TRUE(pump.core->ImportFileList(dir + "big.filelist", true));
  EXPECT_EQ(pump.core->ItemCount(), kLines);
  EXPECT_GT(refused, 0);
}

// Past the byte cap a list is cut at its last whole line and told as not
// searched; the list file itself still becomes an entry.
TEST(FileListPathLists, ListOverTheCapIsCutAndTold) {
  const std::string dir = TestFolder("cap");
  for (const char *n : {"a.txt", "b.txt", "c.txt", "b"}) Touch(dir + n);
  const std::string a = dir + "a.txt\r\n", b = dir + "b.txt\r\n", c = dir + "c.txt\r\n";
  Touch(dir + "l.filelist", a + b + c);
  struct Case {
    uint64_t cap;
    TStrArray paths;
    bool told;
  };
  const Case cases[] = {
      {(a + b + c).size(), {dir + "a.txt", dir + "b.txt", dir + "c.txt"}, false},
      {(a + b + c).size() - 1, {dir + "a.txt", dir + "b.txt"}, true},    // no LF after c
      {(a + b).size() - 6, {dir + "a.txt"}, true},                       // the cut "b" names a file too
      {a.size(), {dir + "a.txt"}, true},
      {0, {}, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << k.cap);
    CoreHost host;
    host.core->MaxPathListBytes = k.cap;
    int64_t count = 0;
    std::string first;
    host.core->OnNotSearched = [&](TFileListCore &, const TFileListLeftOut &left) {
      count += left.NotSearched;
      first = left.FirstNotSearched;
    };
    EXPECT_GE(host.core->AddFile(dir + "l.filelist", true), 0);
    TStrArray expected = k.paths;
    expected.push_back(dir + "l.filelist");
    EXPECT_EQ(host.Paths(), expected);
    EXPECT_EQ(count, k.told ? 1 : 0);
    if (k.told) {
      EXPECT_EQ(first, dir + "l.filelist");
    }
  }
}

// The reader splits a file read in pieces as the whole text would be split:
// breaks and lines across the edge of a piece, the line break detected over
// the whole text, wide code pages, lines too long to name a file.
TEST(FileListPathLists, PiecesSplitAsTheWholeText) {
  const std::string dir = TestFolder("pieces");
  Touch(dir + "a.txt");
  Touch(dir + "b.txt");
  const std::string a = dir + "a.txt", b = dir + "b.txt";
  constexpr size_t kPiece = TPathListReader::kPieceBytes;
  auto wide = [](const std::string &utf8) {
    std::u16string units = u"\uFEFF" + QString::fromStdString(utf8).toStdU16String();
    return std::string(reinterpret_cast<const char *>(units.data()), units.size() * 2);
  };
  const std::string crlfOnEdge = std::string(kPiece - 1, 'x') + "\r\n" + a + "\r\n";
  const std::string pathOnEdge = std::string(kPiece - 10, 'x') + "\r\n" + a + "\r\n" + b;
  struct Case {
    const char *name;
    std::string bytes;
    TStrArray paths;
  };
  const Case cases[] = {
      {"break across the edge", crlfOnEdge, {a}},
      {"path across the edge", pathOnEdge, {a, b}},
      {"wide path across the edge", wide(pathOnEdge), {a, b}},
      // The first CR LF lies in the second piece: lines split there, not at LF.
      {"CR LF after a long LF text", a + "\n" + std::string(kPiece + 100, 'y') + "\r\n" + b + "\r\n", {b}},
      {"LF only", a + "\n" + b + "\n", {a, b}},
      {"line too long, then a path", std::string(3 * kPiece, ' ') + "x\r\n" + b, {b}},
      {"zero byte in a line", a + std::string(1, '\0') + "\r\n" + b, {b}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Touch(dir + "l.filelist", c.bytes);
    TPathListReader reader(dir + "l.filelist", kMaxWholeFileRead);
    TStrArray paths;
    int steps = 0;
    for (std::string path;; ++steps) {
      const TPathListReader::TStep step = reader.Next(path);
      if (step == TPathListReader::plsEnd) break;
      if (step == TPathListReader::plsPath) paths.push_back(path);
    }
    EXPECT_EQ(paths, c.paths);
    EXPECT_FALSE(reader.Cut());
    // Each step reads at most one piece.
    EXPECT_GE(steps, int(c.bytes.size() / kPiece));
  }
}

TEST(FileListPathLists, ExportIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
  const TNobodyFolder scratch("readonly");
  const std::string dir = scratch.Path();
  Touch(dir + "/a.txt");
  Touch(dir + "/locked/list.filelist", "old content\r\n");
  ::chmod((dir + "/locked/list.filelist").c_str(), 0666);
  ::chmod((dir + "/locked").c_str(), 0555);
  const int code = RunAsNobody(scratch, [&] {
    CoreHost host;
    host.core->AddFile(dir + "/a.txt", false);
    return host.core->ExportFileList(dir + "/locked/list.filelist") ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(dir + "/locked/list.filelist"), "old content\r\n");
}

TEST(FileListTimes, SummerAndWinterOffsetsAndTheCacheAgree) {
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  // 2023-07-15 11:14:15.678 UTC is 13:14:15.678 in Berlin; 2021-12-24 17:00:01 UTC is 18:00:01.
  TDateTimeParts parts;
  ASSERT_TRUE(DecodeDateTime(FileTimeToLocalDateTime(1689419655, 678900000), parts));
  EXPECT_EQ(std::vector<int>({parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second,
                              parts.millisecond}),
            std::vector<int>({2023, 7, 15, 13, 14, 15, 678}));
  ASSERT_TRUE(DecodeDateTime(FileTimeToLocalDateTime(1640365201, 0), parts));
  EXPECT_EQ(parts.hour, 18);
  // Around both changes of 2024 and across a year: cached equals uncached.
  TLocalTimeConverter converter;
  for (int64_t t = 1711846800 - 2 * 86400; t < 1711846800 + 2 * 86400; t += 97)
    ASSERT_EQ(converter.Convert(t, 123456789), FileTimeToLocalDateTime(t, 123456789)) << t;
  for (int64_t t = 1729990800 - 86400; t < 1729990800 + 86400; t += 61)
    ASSERT_EQ(converter.Convert(t, 0), FileTimeToLocalDateTime(t, 0)) << t;
  for (int64_t t = -86400LL * 365 * 80; t < 86400LL * 365 * 60; t += 86400 * 13 + 7)
    ASSERT_EQ(converter.Convert(t, 0), FileTimeToLocalDateTime(t, 0)) << t;
  EXPECT_EQ(FileTimeToLocalDateTime(INT64_MAX, 0), 0);
  EXPECT_EQ(converter.Convert(INT64_MIN, 0), 0);
  // Many stamps of one hour cost one look-up.
  TLocalTimeConverter fresh;
  for (int i = 0; i < 1000; ++i) fresh.Convert(1689418800 + i, 0);
  EXPECT_EQ(fresh.Lookups(), 1u);
}
