// Memory running out in the commands on the whole list: each takes its room
// before it changes anything, so that a refused allocation ends the command
// with a message naming it and leaves the list as it was. In this process
// through the array check (the sanitizers' allocator cannot fail as the real
// one does); for real in a child under an address-space limit.
#include "filelist_cells_host.h"
#include "filelist/core/FileListReserve.h"
#include "refuse_room.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace ombrix;
using namespace testutil;

namespace {

// Everything of the list a failed command must leave as it was.
struct TListState {
  TStrArray Paths;
  int32_t Rows = 0;
  TIntArray FilteredRows;
  bool FilterOn = false;
  size_t RemovedPaths = 0;
  friend bool operator==(const TListState &, const TListState &) = default;
};

TListState StateOf(const TFileListCore &core) {
  TListState state;
  for (const TFileListViewItem &e : core.Items()) state.Paths.push_back(e.FullPath());
  state.Rows = core.RowCount();
  state.FilteredRows = core.FilteredRows();
  state.FilterOn = core.FilterOn();
  state.RemovedPaths = core.RemovedPaths().size();
  return state;
}

TFileListViewFilterRec PathContains(const std::string &text) {
  TFileListViewFilterRec rule;
  rule.ColumnType = flvColPath;
  rule.Text = text;
  rule.MatchMode = 1;
  return rule;
}

} // namespace

// Sort, rearrange, the view filter and removal, refused at each room they
// take in turn (the first, the second, ...): while a refusal hits, the
// command ends with one message naming it, no event says it was done, and the
// list is as before (entries, order, rows shown, duplicate index); once the
// command asks for no more than it was given, it runs through.
TEST(FileListMemory, ACommandRefusedItsRoomLeavesTheListAsItWas) {
  const std::string dir = TestFolder("commands");
  struct Case {
    const char *name;
    std::function<bool(TFileListCore &)> work;
    bool filterFirst = false;
  } const cases[] = {
      {"Sort by: Name", [](TFileListCore &c) { return c.Sort(flvColName, 0, false); }},
      {"Sort by: Size", [](TFileListCore &c) { return c.Sort(flvColSize, 0, false); }},
      // Paths longer than the keys' first room: their buffer grows once.
      {"Sort by: Path", [](TFileListCore &c) { return c.Sort(flvColPath, 0, false); }},
      {"Sort by: Name (filtered)", [](TFileListCore &c) { return c.Sort(flvColName, 0, false); }, true},
      {"Rearrange List",
       [](TFileListCore &c) {
         TIntArray order;
         for (int32_t i = c.ItemCount() - 1; i >= 0; --i) order.push_back(i);
         return c.ApplyEntryOrder(order);
       }},
      {"Filter", [](TFileListCore &c) { c.SetFilterOn(true); return c.FilterOn(); }},
      {"Remove nonexistent Files", [](TFileListCore &c) { return c.RemoveNonexistent(); }},
      {"Remove Selected Files", [](TFileListCore &c) { return c.RemoveSelected({1, 4, 7}, false); }},
      {"Remove All Files", [](TFileListCore &c) { return c.RemoveAll(); }},
  };
  for (const Case &c : cases) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(std::string(c.name) + ", room " + std::to_string(k) + " refused");
      ListHost host(dir);
      TFileListCore &core = *host.core;
      core.CollectFilesRemoved = true;
      // Names and sizes in no order, one file gone.
      for (int i = 0; i < 12; ++i) {
        const std::string path = dir + "f" + std::to_string((i * 7) % 12) + (i % 2 ? ".txt" : ".mp3");
        Touch(path, std::string(static_cast<size_t>((i * 5) % 12), 'x'));
        core.AddFile(path, false);
        if (i == 2) ::unlink(path.c_str());
      }
      core.AddingDone();
      core.ViewFilterRules() = {PathContains(".mp3")};
      if (c.filterFirst) core.SetFilterOn(true);
      std::vector<std::string> told;
      core.OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) { told.push_back(command); };
      int events = 0;
      core.OnSortingDone = core.OnDeletionDone = [&](TFileListCore &) { ++events; };
      const TListState before = StateOf(core);
      bool ran = false;
      bool done = false;
      {
        const TRefuseRoom refusal(k);
        done = core.RunCommand(c.name, [&] { ran = c.work(core); });
        if (!TRefuseRoom::refused) {
          EXPECT_TRUE(done);
          EXPECT_TRUE(ran);
          EXPECT_TRUE(told.empty());
          EXPECT_NE(StateOf(core), before);
          EXPECT_TRUE(core.IsConsistent());
          EXPECT_GT(k, 1) << "the command took no room it could be refused";
          break;
        }
      }
      EXPECT_FALSE(done);
      EXPECT_EQ(told, std::vector<std::string>{c.name});
      EXPECT_EQ(events, 0);
      EXPECT_TRUE(StateOf(core) == before);
      std::string why;
      EXPECT_TRUE(core.IsConsistent(&why)) << why;
      // The same command runs once memory is there.
      EXPECT_TRUE(core.RunCommand(c.name, [&] { ran = c.work(core); }));
      EXPECT_TRUE(ran);
      EXPECT_TRUE(core.IsConsistent(&why)) << why;
    }
  }
}

// Bounds the user set for glibc are left as they are, whichever way they
// were set: those of mapping and giving back, and the count of heaps, each
// on its own; other tunables of glibc's are no such bounds.
TEST(FileListMemory, HeapBoundsTheUserSetAreFoundInEitherForm) {
  const struct {
    const char *variable, *value;
    bool bounds, heaps;
  } kCases[] = {
      {"GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=4194304", true, false},
      {"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.trim_threshold=0", true, false},
      {"GLIBC_TUNABLES", "glibc.malloc.top_pad=0", true, false},
      {"GLIBC_TUNABLES", "glibc.malloc.mmap_max=0", true, false},
      {"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", false, false},
      {"GLIBC_TUNABLES", "glibc.malloc.arena_max=2", false, true},
      {"GLIBC_TUNABLES", "glibc.malloc.arena_test=2", false, false},
      {"GLIBC_TUNABLES", "glibc.malloc.arena_max=4:glibc.malloc.mmap_threshold=0", true, true},
      {"MALLOC_MMAP_THRESHOLD_", "4194304", true, false},
      {"MALLOC_TRIM_THRESHOLD_", "0", true, false},
      {"MALLOC_TOP_PAD_", "0", true, false},
      {"MALLOC_MMAP_MAX_", "0", true, false},
      {"MALLOC_ARENA_MAX", "2", false, true},
      {"MALLOC_ARENA_TEST", "2", false, false},
  };
  for (const char *variable : {"GLIBC_TUNABLES", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_",
                               "MALLOC_MMAP_MAX_", "MALLOC_ARENA_MAX", "MALLOC_ARENA_TEST"})
    ASSERT_EQ(std::getenv(variable), nullptr) << variable << " is set for the tests";
  EXPECT_FALSE(HeapBoundsSetByUser());
  EXPECT_FALSE(HeapCountSetByUser());
  for (const auto &c : kCases) {
    ::setenv(c.variable, c.value, 1);
    EXPECT_EQ(HeapBoundsSetByUser(), c.bounds) << c.variable << "=" << c.value;
    EXPECT_EQ(HeapCountSetByUser(), c.heaps) << c.variable << "=" << c.value;
    ::unsetenv(c.variable);
  }
}

#ifdef OMBRIX_MEMORY_LIMIT_HOST
namespace {

// The host's lines by their first word: the rest of each, in order.
// megabytes beyond the least room an adding holds back, or with the mode
// "start" or "outputs" beyond the host's address space at its start.
std::multimap<std::string, std::string> RunHost(const std::string &tree, const std::string &work, int megabytes,
                                                int &status, const std::string &mode = "") {
  std::multimap<std::string, std::string> lines;
  const std::string command = std::string("'") + OMBRIX_MEMORY_LIMIT_HOST + "' '" + tree + "' '" + work + "' " +
                              std::to_string(megabytes) + (mode.empty() ? "" : " " + mode);
  FILE *out = ::popen(command.c_str(), "r");
  if (!out) return lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, out)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const size_t space = line.find(' ');
    lines.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  status = ::pclose(out);
  return lines;
}

// "key value key value ..." to its values by key.
std::map<std::string, std::string> Fields(const std::string &line) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line);
  for (std::string key, value; in >> key >> value;) fields[key] = value;
  return fields;
}

} // namespace

// Under an address-space limit, as `ulimit -v` sets one, adding stops for
// memory while the room it held back is free: the notice counts the entries,
// every entry names a file of the tree once, and the room left is at least
// what such a list holds back. With that room taken away every command ends
// with its message and leaves the list and the old files as they were; with
// a few MiB left a print to a PDF file and a JPEG save do too (Qt's drawing
// does not start); with the room given back, a sort by another column, a
// grouped save, a copy's text and the print all run (the JPEG of so long a
// list is refused as too tall, not for memory). The child lives through all
// of it.
TEST(FileListMemory, UnderAnAddressSpaceLimitAddingStopsWithRoomForTheCommands) {
  const std::string dir = TestFolder("limit");
  const std::string tree = dir + "tree";
  constexpr int kFolders = 1000, kPerFolder = 40;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = tree + "/folder " + std::to_string(f) + "/";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kPerFolder; ++i) Touch(folder + "a file with a longer name " + std::to_string(i) + ".txt");
  }
  int status = -1;
  const auto lines = RunHost(tree, dir.substr(0, dir.size() - 1), 24, status);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);

  ASSERT_EQ(lines.count("added"), 1u);
  const auto added = Fields("added " + lines.find("added")->second);
  const int entries = std::stoi(added.at("added"));
  EXPECT_GT(entries, 1000);
  EXPECT_LT(entries, kFolders * kPerFolder) << "memory did not run out";
  EXPECT_EQ(added.at("told"), added.at("added"));
  EXPECT_GE(std::stoll(added.at("room")), std::stoll(added.at("reserve")));

  // The phases: the room taken away but for 128 KiB, but for 4 MiB, given back.
  auto phases = lines.equal_range("phase");
  ASSERT_EQ(std::distance(phases.first, phases.second), 3);
  EXPECT_LE(std::stoll(phases.first->second), 128);
  EXPECT_LE(std::stoll(std::next(phases.first)->second), 4096);

  // The list after adding, and after every command: whole, and each failed
  // command left the order as it was.
  auto list = lines.equal_range("list");
  ASSERT_EQ(std::distance(list.first, list.second), 13);
  const auto first = Fields("list " + list.first->second);
  for (auto it = list.first; it != list.second; ++it) {
    const auto state = Fields("list " + it->second);
    EXPECT_EQ(state.at("list"), std::to_string(entries));
    EXPECT_EQ(state.at("files"), std::to_string(entries));
    EXPECT_EQ(state.at("consistent"), "1");
  }
  auto commands = lines.equal_range("command");
  auto kept = lines.equal_range("kept");
  ASSERT_EQ(std::distance(commands.first, commands.second), 12);
  ASSERT_EQ(std::distance(kept.first, kept.second), 12);
  auto state = std::next(list.first);
  auto files = kept.first;
  int n = 0;
  for (auto it = commands.first; it != commands.second; ++it, ++state, ++files, ++n) {
    SCOPED_TRACE(it->second);
    std::istringstream in(it->second);
    std::string name, outcome, toldWord, toldNames;
    in >> name >> outcome >> toldWord >> toldNames;
    if (n < 7) {
      // The free room taken away (the last two: but for a few MiB).
      EXPECT_EQ(name, std::string(n < 5 ? std::array{"sort", "save", "copy", "print", "jpeg"}[n]
                                        : std::array{"print", "jpeg"}[n - 5]));
      EXPECT_EQ(outcome, "memory");
      EXPECT_EQ(toldNames, name);
      EXPECT_EQ(Fields("list " + state->second).at("order"), first.at("order"));
      // The old PDF and JPEG byte for byte.
      EXPECT_EQ(files->second, "1 1");
    } else if (name == "jpeg") {
      EXPECT_EQ(outcome, "failed");
      EXPECT_EQ(toldNames, "");
    } else {
      EXPECT_EQ(outcome, "done");
      EXPECT_EQ(toldNames, "");
    }
  }
  EXPECT_EQ(std::prev(kept.second)->second, "0 1");
  ASSERT_EQ(lines.count("saved"), 1u);
  // Grouped by name: a caption, a row for each entry and a blank row between groups.
  EXPECT_GE(std::stoi(lines.find("saved")->second), entries);
  ASSERT_EQ(lines.count("printed"), 1u);
  const auto printed = Fields("printed " + lines.find("printed")->second);
  EXPECT_GT(std::stoll(printed.at("printed")), 100000);
  EXPECT_EQ(printed.at("whole"), "1");
  // The commands that ran out left no temporary file behind.
  std::set<std::string> left;
  for (const auto &item : std::filesystem::directory_iterator(dir)) left.insert(item.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"saved.csv", "printed.pdf", "list.jpg", "tree"}));
}

// A small folder under a limit just above the host's start-up: the room its
// commands need is small, so every entry is listed without a notice. With the
// free room taken away a sort, a save and a copy run in what the heap holds
// or end with their message, and a print and a picture end with theirs (their
// drawing does not start); with the room given back every command runs.
TEST(FileListMemory, UnderALimitJustAboveTheStartASmallFolderIsListedWhole) {
  for (const int files : {10, 40}) {
    SCOPED_TRACE(files);
    const std::string dir = TestFolder("small" + std::to_string(files));
    const std::string tree = dir + "tree";
    std::filesystem::create_directories(tree);
    for (int i = 0; i < files; ++i) Touch(tree + "/a file with a longer name " + std::to_string(i) + ".txt");
    int status = -1;
    const auto lines = RunHost(tree, dir.substr(0, dir.size() - 1), 64, status, "start");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(lines.count("added"), 1u);
    const auto added = Fields("added " + lines.find("added")->second);
    EXPECT_EQ(added.at("added"), std::to_string(files));
    EXPECT_EQ(added.at("told"), "-1");
    EXPECT_GE(std::stoll(added.at("room")), std::stoll(added.at("reserve")));
    // Threads that name no stack size (Qt's painting pool among them) get a
    // small one: at the full stack limit each would take 8 MiB of the room.
    ASSERT_EQ(lines.count("stack"), 1u);
    EXPECT_GT(std::stoll(lines.find("stack")->second), 0);
    EXPECT_LE(std::stoll(lines.find("stack")->second), 2048);
    auto list = lines.equal_range("list");
    ASSERT_EQ(std::distance(list.first, list.second), 13);
    for (auto it = list.first; it != list.second; ++it) {
      const auto state = Fields("list " + it->second);
      EXPECT_EQ(state.at("files"), std::to_string(files));
      EXPECT_EQ(state.at("consistent"), "1");
    }
    std::vector<std::string> outcomes;
    auto commands = lines.equal_range("command");
    for (auto it = commands.first; it != commands.second; ++it) {
      std::istringstream in(it->second);
      std::string name, outcome, toldWord, toldNames;
      in >> name >> outcome >> toldWord >> toldNames;
      if (outcomes.size() < 3 && outcome == "memory") {
        EXPECT_EQ(toldNames, name);
        outcome = "done";
      }
      outcomes.push_back(name + " " + outcome);
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"sort done", "save done", "copy done", "print memory",
                                                  "jpeg memory", "print memory", "jpeg memory", "sort done",
                                                  "save done", "copy done", "print done", "jpeg done"}));
    const auto printed = Fields("printed " + lines.find("printed")->second);
    EXPECT_EQ(printed.at("whole"), "1");
    ASSERT_EQ(lines.count("saved"), 1u);
    EXPECT_GE(std::stoi(lines.find("saved")->second), files);
  }
}

// Under a limit that holds a small folder's outputs, they follow one another
// as a user asks for them: a print, a JPEG save, the print's preview (its
// picture kept on show) and a print again all run, whatever the earlier ones
// left in the heap. A command that ran out of memory in small pieces leaves
// their room to the print after it.
TEST(FileListMemory, UnderALimitEachOutputFindsTheRoomTheEarlierOnesFreed) {
  // Beyond the host's start: room for the preview's picture kept and a
  // print beside it, far less than the pieces take.
  constexpr int kOutputsMiB = 160;
  const std::string dir = TestFolder("outputs");
  const std::string tree = dir + "tree";
  std::filesystem::create_directories(tree);
  for (int i = 0; i < 1000; ++i) Touch(tree + "/a file with a longer name " + std::to_string(i) + ".txt");
  int status = -1;
  const auto lines = RunHost(tree, dir.substr(0, dir.size() - 1), kOutputsMiB, status, "outputs");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> outcomes;
  auto commands = lines.equal_range("command");
  for (auto it = commands.first; it != commands.second; ++it) {
    std::istringstream in(it->second);
    std::string name, outcome;
    in >> name >> outcome;
    outcomes.push_back(name + " " + outcome);
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"print done", "jpeg done", "preview done", "print done",
                                                "pieces memory", "print done"}));
  ASSERT_EQ(lines.count("printed"), 1u);
  EXPECT_EQ(Fields("printed " + lines.find("printed")->second).at("whole"), "1");
}
#endif

#ifdef OMBRIX_READING_HOST
namespace {

// The reading host's line when it has read the folder out (its documents,
// its checksums or text values, or only walked it), with variables set
// before it; empty when it failed or did not finish.
std::map<std::string, std::string> ReadingHost(const std::string &folder, const std::string &mode,
                                               const std::string &columns, const std::string &variables = "") {
  const std::string command =
      variables + " '" + OMBRIX_READING_HOST + "' '" + folder + "' " + mode + " " + columns;
  FILE *out = ::popen(command.c_str(), "r");
  if (!out) return {};
  char buffer[256] = {};
  const bool got = std::fgets(buffer, sizeof buffer, out) != nullptr;
  const int status = ::pclose(out);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  auto fields = Fields(buffer);
  if (fields.count("done") == 0 || fields.at("done") != "1") return {};
  return fields;
}

// The reading host's page faults while it reads the folder out, or -1.
long ReadingFaults(const std::string &folder, const std::string &mode, const std::string &columns = "documents") {
  const auto fields = ReadingHost(folder, mode, columns);
  return fields.count("faults") ? std::stol(fields.at("faults")) : -1;
}

} // namespace

// Under an address-space limit every block from 1 MiB on is mapped on its
// own and unmapped when freed. The readers' large pieces are kept by their
// threads from file to file there, so reading costs the page faults it
// costs with glibc's own bounds (the same limit, set after the list was
// made), which keep such blocks in the heap, instead of a mapping faulted in
// anew for every file.
TEST(FileListMemory, UnderALimitReadingFaultsInNoMoreThanWithGlibcsOwnBounds) {
  const std::string folder = TestFolder("reading");
  const std::string fixtures = OMBRIX_FIXTURES_DIR;
  std::string lines;
  while (lines.size() < (size_t{3} << 19)) lines += "a line of words to count, and another one\r\n";
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    std::filesystem::copy_file(fixtures + "/pdf/gs.pdf", folder + "paper " + n + ".pdf");
    std::filesystem::copy_file(fixtures + "/documents/pandoc.docx", folder + "letter " + n + ".docx");
    std::filesystem::copy_file(fixtures + "/documents/pandoc.odt", folder + "letter " + n + ".odt");
    WriteFile(folder + "notes " + n + ".txt", lines);
  }
  const long own = ReadingFaults(folder, "own");
  const long limited = ReadingFaults(folder, "limited");
  ASSERT_GT(own, 0);
  ASSERT_GT(limited, 0);
  EXPECT_LE(limited, own + own / 4) << "own bounds " << own << " faults, under a limit " << limited;
}

// Many small files read under a limit, their checksums or their text
// values. The checksum run (handed over every 4,500 files or so: the host's
// paced clock) takes the room of its work list and slot array at once, and
// its batches keep theirs from one hand-over to the next, instead of growing
// anew by doublings that are each mapped and faulted in again. The text
// reader's block of some hundred KiB, freed at the heap's top after every
// file, stays there for the next one instead of being given back and faulted
// in again.
TEST(FileListMemory, UnderALimitSmallFilesAreReadWithNoMoreFaultsThanWithGlibcsOwnBounds) {
  const std::string folder = TestFolder("small");
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    WriteBytes(folder + "file " + n + ".txt", n + std::string(static_cast<size_t>(i % 200), 'x'));
  }
  for (const char *columns : {"checksums", "text"}) {
    const long own = ReadingFaults(folder, "own", columns);
    const long limited = ReadingFaults(folder, "limited", columns);
    ASSERT_GT(own, 0) << columns;
    ASSERT_GT(limited, 0) << columns;
    EXPECT_LE(limited, own + own / 10) << columns << ": own bounds " << own << " faults, under a limit " << limited;
  }
}

// The walk of a large folder under a limit: the records of every entry that
// copy as bytes grow where they lie, where glibc's own bounds copy them in
// the heap; a doubling mapped anew would fault them in again. 140,000
// entries: just past those records' doubling at 131,072, where one costs
// most.
TEST(FileListMemory, UnderALimitTheWalkFaultsInNoMoreThanWithGlibcsOwnBounds) {
  const std::string folder = TestFolder("walk");
  for (int f = 0; f < 140; ++f) {
    const std::string sub = folder + "folder " + std::to_string(f) + "/";
    std::filesystem::create_directory(sub);
    for (int i = 0; i < 1000; ++i) WriteBytes(sub + std::to_string(i), "");
  }
  const long own = ReadingFaults(folder, "own", "walk");
  const long limited = ReadingFaults(folder, "limited", "walk");
  ASSERT_GT(own, 0);
  ASSERT_GT(limited, 0);
  EXPECT_LE(limited, own) << "own bounds " << own << " faults, under a limit " << limited;
}

// Under a limit the threads share one heap, unless the user set how many
// heaps glibc may make, in either form: then the reader and walk threads
// get theirs.
TEST(FileListMemory, UnderALimitTheHeapCountTheUserSetIsKept) {
  const std::string folder = TestFolder("heaps");
  for (int i = 0; i < 20; ++i) WriteBytes(folder + "file " + std::to_string(i), std::to_string(i));
  const struct {
    const char *variables;
    bool shared;
  } kCases[] = {
      {"", true},
      {"MALLOC_ARENA_MAX=4", false},
      {"GLIBC_TUNABLES=glibc.malloc.arena_max=4", false},
      {"MALLOC_MMAP_THRESHOLD_=1048576", true},
  };
  for (const auto &c : kCases) {
    const auto fields = ReadingHost(folder, "limited", "checksums", c.variables);
    ASSERT_EQ(fields.count("heaps"), 1u) << c.variables;
    const int heaps = std::stoi(fields.at("heaps"));
    if (c.shared)
      EXPECT_EQ(heaps, 1) << c.variables;
    else
      EXPECT_GT(heaps, 1) << c.variables;
  }
}
#endif

#ifdef OMBRIX_THREAD_START_HOST
namespace {

struct TThreadStartRun {
  int Status = -1;
  std::map<std::string, std::string> Head;
  std::vector<std::string> Rows;
};

TThreadStartRun RunThreadStartHost(const std::string &folder, const std::string &mode) {
  TThreadStartRun run;
  const std::string command = std::string("'") + OMBRIX_THREAD_START_HOST + "' '" + folder + "' " + mode;
  FILE *out = ::popen(command.c_str(), "r");
  if (!out) return run;
  char buffer[4096];
  for (bool first = true; std::fgets(buffer, sizeof buffer, out); first = false) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (first)
      run.Head = Fields(line);
    else
      run.Rows.push_back(line);
  }
  run.Status = ::pclose(out);
  return run;
}

// An empty cell shows as a blank.
bool Blank(const std::string &cell) { return cell.find_first_not_of(' ') == std::string::npos; }

std::vector<std::string> Cells(const std::string &row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
  return cells;
}

} // namespace

// A reader thread that starts while the heap has no room for it waits for
// room as a read does, and nothing it does at its start ends the program:
// with every allocation off the main thread refused, or only the first of
// each thread, when audio, document, image, text and checksum reading are
// switched on, the program lives on, says once that memory ran out, and
// once room is back reads every value a reading with room reads (real
// files). The checksums' helper threads, which a large file gets, need no
// room at all, and no thread off the main one has the C library register a
// thread_local's destructor (which glibc cannot report as failed).
TEST(FileListMemory, ReaderThreadsStartedWithoutRoomWaitForItAndThenReadEveryValue) {
  const std::string folder = TestFolder("thread-start");
  const std::string fixtures = OMBRIX_FIXTURES_DIR;
  for (const char *file : {"audio/mp3_ffmpeg_v24.mp3", "audio/flac_native_tags.flac", "documents/pandoc.docx",
                           "documents/pandoc.odt", "pdf/gs.pdf", "images/png_rgb8.png"})
    std::filesystem::copy_file(fixtures + "/" + file, folder + std::filesystem::path(file).filename().string());
  WriteFile(folder + "notes.txt", "one\ntwo\nthree\n");
  std::string large(size_t{5} << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
  WriteFile(folder + "large.bin", large);

  // Columns: name; artist, title, duration; author, title, pages; image
  // width; text lines; MD5, SHA-256.
  const TThreadStartRun roomy = RunThreadStartHost(folder, "none");
  ASSERT_TRUE(WIFEXITED(roomy.Status) && WEXITSTATUS(roomy.Status) == 0) << roomy.Status;
  EXPECT_EQ(roomy.Head.at("told"), "0");
  EXPECT_EQ(roomy.Head.at("done"), "1");
  // Such a registration ends the program when it finds no memory.
  EXPECT_EQ(roomy.Head.at("registered"), "0") << "a thread_local with a destructor was used off the main thread";
  ASSERT_EQ(roomy.Rows.size(), 8u);
  for (const std::string &row : roomy.Rows) {
    SCOPED_TRACE(row);
    const std::vector<std::string> cells = Cells(row);
    ASSERT_EQ(cells.size(), 11u);
    const std::string &name = cells[0];
    if (name.ends_with(".mp3") || name.ends_with(".flac")) {
      EXPECT_FALSE(Blank(cells[1]) || Blank(cells[2]) || Blank(cells[3]));
    } else if (name.ends_with(".png")) {
      EXPECT_FALSE(Blank(cells[7]));
    } else if (!name.ends_with(".bin") && !name.ends_with(".txt")) {
      EXPECT_FALSE(Blank(cells[4]) || Blank(cells[5]) || Blank(cells[6]));
    }
    EXPECT_FALSE(Blank(cells[8]));
    EXPECT_EQ(cells[9].size(), 32u);
    EXPECT_EQ(cells[10].size(), 64u);
  }

  const struct {
    const char *Mode;
    const char *Told;
    bool Refused;
  } cases[] = {
      {"offmain", "1", true},
      {"first", "1", true},
      // Refused throughout, yet the checksums are all there.
      {"helpers", "0", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Mode);
    const TThreadStartRun run = RunThreadStartHost(folder, c.Mode);
    if (!WIFEXITED(run.Status) || WEXITSTATUS(run.Status) != 0) {
      // The shell reports a child that a signal ended as 128 + the signal.
      ADD_FAILURE() << "the program did not live on: exit status " << WEXITSTATUS(run.Status);
      continue;
    }
    if (c.Refused)
      EXPECT_NE(run.Head.at("refused"), "0") << "no allocation was refused";
    else
      EXPECT_NE(run.Head.at("helpers"), "0") << "no helper thread was started";
    EXPECT_EQ(run.Head.at("told"), c.Told);
    EXPECT_EQ(run.Head.at("done"), "1");
    EXPECT_EQ(run.Rows, roomy.Rows);
  }
}

// The one line of a mode of the thread-start program that lives on; false,
// said, when it ended otherwise.
testing::AssertionResult RunThreadStartHostLine(const std::string &folder, const char *mode,
                                                std::map<std::string, std::string> &fields) {
  const std::string command = std::string("'") + OMBRIX_THREAD_START_HOST + "' '" + folder + "' " + mode;
  FILE *out = ::popen(command.c_str(), "r");
  if (!out) return testing::AssertionFailure() << "not started";
  char buffer[256] = {};
  const bool got = std::fgets(buffer, sizeof buffer, out) != nullptr;
  const int status = ::pclose(out);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return testing::AssertionFailure() << "the program did not live on: status " << status;
  fields = Fields(buffer);
  return testing::AssertionSuccess();
}

// A spreadsheet's rows file closes on a thread of its own; let go where no
// memory is left for that thread (as on the way out of a save that ran out),
// it is closed at once instead of ending the program.
TEST(FileListMemory, ASheetsRowsFileWithoutRoomForItsClosingThreadIsClosedAtOnce) {
  std::map<std::string, std::string> fields;
  ASSERT_TRUE(RunThreadStartHostLine("-", "sheetclose", fields));
  EXPECT_EQ(fields.at("closed"), "1");
  EXPECT_NE(fields.at("refused"), "0");
}

// A commit's sync runs on a thread of its own while a Cancel may be given;
// whichever allocation of the commit memory refuses, the copy of the file's
// descriptor that thread would have synced is not left open.
TEST(FileListMemory, ACommitWhoseSyncThreadFindsNoRoomLeavesNoDescriptorOpen) {
  const std::string folder = TestFolder("sync-sweep");
  std::map<std::string, std::string> fields;
  ASSERT_TRUE(RunThreadStartHostLine(folder, "syncsweep", fields));
  EXPECT_GT(std::stol(fields.at("commits")), 1);
  EXPECT_EQ(fields.at("leaked"), "0");
}

// A print into a file whose pipe's thread the process limit refuses (EAGAIN
// with room for its stack) says so by its cause, not as a temporary file
// that could not be made, and leaves the old file; without room for the
// stack it is the pipe's failure, as before.
TEST(FileListMemory, APrintWhosePipesThreadTheProcessLimitRefusesSaysItsCause) {
  for (const char *mode : {"printlimit", "printnoroom"}) {
    SCOPED_TRACE(mode);
    const bool limit = std::string(mode) == "printlimit";
    const std::string folder = TestFolder(std::string("print-") + mode);
    std::map<std::string, std::string> fields;
    ASSERT_TRUE(RunThreadStartHostLine(folder, mode, fields));
    EXPECT_EQ(fields.at("printed"), "0");
    EXPECT_EQ(fields.at("cause"), limit ? "1" : "0");
    EXPECT_EQ(fields.at("tempfile"), limit ? "0" : "1");
    EXPECT_EQ(fields.at("kept"), "1");
  }
}
#endif
