// Every storage format saved from a list of 1,000,000 entries (name, size,
// date, path), each save in a child process, against a peer in the same run:
// TXT, CSV, HTML and DIF against `find -printf` writing the same fields of
// the same 1,000,000 files into a file, XLSX against libxlsxwriter in
// constant-memory mode (1,000,000 x 4 strings), ODS against LibreOffice's
// conversion of the CSV the save wrote. beyond_list_MiB is the memory a save
// added to what the child started with (the list); the printed line gives
// the pair's ratio. The grouped saves write the same entries grouped by their
// 1,000 folders (a list in memory only) and print the memory they add.
#include "../tests/output/fake_file_list.h"
#include "base/OBLCodePages.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLFileListExportText.h"

#include "bench_child_util.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace ombrix;

extern char **environ;

namespace {

constexpr int kEntries = 1000000;
constexpr int kFolders = 1000;

std::string Folder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "ombrix_bench_saves_XXXXXX").string();
    return std::string(::mkdtemp(path.data()) ? path : std::string());
  }();
  return folder;
}

// The files the peers walk and the list holds: empty files in 1,000 folders.
class TSaveTree {
public:
  TSaveTree() {
    root_ = Folder() + "/tree";
    list_.items.reserve(kEntries);
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = root_ + "/folder " + std::to_string(f);
      std::filesystem::create_directories(folder);
      for (int i = f; i < kEntries; i += kFolders) {
        const std::string path = folder + "/file number " + std::to_string(i) + ".txt";
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        list_.Add(path, i).FileDate = 45000.0 + i * 0.0001;
      }
    }
    list_.SetColumns({flvColName, flvColSize, flvColDate, flvColPath});
  }
  ~TSaveTree() { std::filesystem::remove_all(Folder()); }
  const outtest::TFakeFileList &List() const { return list_; }
  const std::string &Root() const { return root_; }

private:
  std::string root_;
  outtest::TFakeFileList list_;
};

const TSaveTree &Tree() {
  static const TSaveTree tree;
  return tree;
}

// The entries of the tree, grouped by folder; no files behind them.
const outtest::TFakeFileList &GroupedList() {
  static outtest::TFakeFileList list;
  static const bool filled = [] {
    list.items.reserve(kEntries);
    for (int f = 0; f < kFolders; ++f)
      for (int i = f; i < kEntries; i += kFolders)
        list.Add("/bench/tree/folder " + std::to_string(f) + "/file number " + std::to_string(i) + ".txt", i)
            .FileDate = 45000.0 + i * 0.0001;
    list.SetColumns({flvColName, flvColSize, flvColDate, flvColPath});
    list.groupOn = true;
    list.groupColumns = {flvColFolder};
    return true;
  }();
  (void)filled;
  return list;
}

using benchchild::BeyondStartMiB;
using benchchild::RunInChild;

using benchchild::ExecShell;

// Seconds of the last run of each benchmark, for the ratios.
std::map<std::string, double> &Times() {
  static std::map<std::string, double> times;
  return times;
}

void Record(benchmark::State &state, const std::string &name, double seconds, const char *peer) {
  state.SetIterationTime(seconds);
  state.counters["rows_per_s"] = benchmark::Counter(kEntries / seconds);
  if (*BeyondStartMiB() >= 0) state.counters["beyond_list_MiB"] = *BeyondStartMiB();
  Times()[name] = seconds;
  if (peer && Times().count(peer))
    std::printf("  %s %.2f s against %s %.2f s: ratio %.2f, %.1f MiB beyond the list\n", name.c_str(), seconds, peer,
                Times()[peer], seconds / Times()[peer], *BeyondStartMiB());
}

using TSave = bool (*)(const TFileListExportSource &, const std::string &);

void BM_SaveOurs(benchmark::State &state, const std::string &name, TSave save, const char *peer) {
  const TSaveTree &tree = Tree();
  const std::string file = Folder() + "/list." + name;
  for (auto _ : state) {
    double seconds = 0;
    if (!RunInChild([&] { return save(tree.List(), file); }, seconds)) state.SkipWithError("the save failed");
    Record(state, name, seconds, peer);
  }
}

void BM_SaveGrouped(benchmark::State &state, const std::string &name, TSave save) {
  const outtest::TFakeFileList &list = GroupedList();
  const std::string file = Folder() + "/grouped." + name;
  for (auto _ : state) {
    double seconds = 0;
    if (!RunInChild([&] { return save(list, file); }, seconds)) state.SkipWithError("the save failed");
    Record(state, "grouped_" + name, seconds, nullptr);
    std::printf("  grouped %s %.2f s, %.1f MiB beyond the list\n", name.c_str(), seconds, *BeyondStartMiB());
  }
}

// The same fields of every file as the list's columns: name, size, date, path.
void BM_FindPrintf(benchmark::State &state) {
  const TSaveTree &tree = Tree();
  const std::string command = "find '" + tree.Root() + "' -type f -printf '%f;%s;%TY-%Tm-%Td %TH:%TM:%TS;%p\\n' > '" +
                              Folder() + "/find.txt'";
  for (auto _ : state) {
    double seconds = 0;
    if (!RunInChild([&] { return ExecShell(command); }, seconds)) state.SkipWithError("find failed");
    Record(state, "find", seconds, nullptr);
  }
}

void BM_XlsxLibxlsxwriterMillion(benchmark::State &state) {
#ifdef OMBRIX_XLSXWRITER_REFERENCE
  const std::string program = OMBRIX_XLSXWRITER_REFERENCE;
  const std::string out = Folder() + "/libxlsxwriter.xlsx";
  const std::string rows = std::to_string(kEntries), columns = "4";
  for (auto _ : state) {
    double seconds = 0;
    const bool ok = RunInChild(
        [&] { return benchchild::ExecProgram({program, out, rows, columns}); }, seconds);
    if (!ok) state.SkipWithError("the reference program failed");
    Record(state, "libxlsxwriter", seconds, nullptr);
  }
#else
  for (auto _ : state) state.SkipWithError("libxlsxwriter-dev not installed");
#endif
}

// LibreOffice converts the CSV our save wrote (start-up included; a first
// run makes its profile).
void BM_OdsLibreOfficeMillion(benchmark::State &state) {
  const TSaveTree &tree = Tree();
  const std::string folder = Folder() + "/office";
  std::filesystem::create_directories(folder);
  if (!SaveAsCSV(tree.List(), folder + "/table.csv", cpUTF8, false)) {
    for (auto _ : state) state.SkipWithError("the CSV could not be written");
    return;
  }
  const std::string command = "cd '" + folder + "' && HOME='" + folder + "' soffice -env:UserInstallation=file://" +
                              folder + "/profile --headless --norestore --infilter=CSV:59,34,76,1 --convert-to ods "
                              "--outdir '" + folder + "' table.csv >/dev/null 2>&1 && test -s table.ods";
  if (std::system("command -v soffice >/dev/null") != 0) {
    for (auto _ : state) state.SkipWithError("soffice not installed");
    return;
  }
  // The profile is made before the timed run.
  (void)std::system(("cd '" + folder + "' && HOME='" + folder + "' timeout 300 soffice -env:UserInstallation=file://" +
                     folder + "/profile --headless --terminate_after_init >/dev/null 2>&1")
                        .c_str());
  for (auto _ : state) {
    double seconds = 0;
    std::filesystem::remove(folder + "/table.ods");
    if (!RunInChild([&] { return ExecShell(command); }, seconds)) state.SkipWithError("the conversion failed");
    Record(state, "LibreOffice", seconds, nullptr);
  }
}

bool SaveTXT(const TFileListExportSource &l, const std::string &f) { return SaveAsTXT(l, f, cpUTF8, false); }
bool SaveCSV(const TFileListExportSource &l, const std::string &f) { return SaveAsCSV(l, f, cpUTF8, false); }
bool SaveHTML(const TFileListExportSource &l, const std::string &f) { return SaveAsHTML(l, f); }
bool SaveDIF(const TFileListExportSource &l, const std::string &f) { return SaveAsDIF(l, f); }
bool SaveXLSX(const TFileListExportSource &l, const std::string &f) { return SaveAsXLSX(l, f); }
bool SaveODS(const TFileListExportSource &l, const std::string &f) { return SaveAsODS(l, f); }

// Peers first, so that each of ours prints its ratio; two runs of each
// (LibreOffice once: it takes minutes).
BENCHMARK(BM_FindPrintf)->Name("Saves/find_printf")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK_CAPTURE(BM_SaveOurs, txt, std::string("txt"), SaveTXT, "find")
    ->Name("Saves/ours_txt")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK_CAPTURE(BM_SaveOurs, csv, std::string("csv"), SaveCSV, "find")
    ->Name("Saves/ours_csv")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK_CAPTURE(BM_SaveOurs, html, std::string("html"), SaveHTML, "find")
    ->Name("Saves/ours_html")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK_CAPTURE(BM_SaveOurs, dif, std::string("dif"), SaveDIF, "find")
    ->Name("Saves/ours_dif")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_XlsxLibxlsxwriterMillion)->Name("Saves/libxlsxwriter_constant_memory")->UseManualTime()
    ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK_CAPTURE(BM_SaveOurs, xlsx, std::string("xlsx"), SaveXLSX, "libxlsxwriter")
    ->Name("Saves/ours_xlsx")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_OdsLibreOfficeMillion)->Name("Saves/libreoffice_csv_to_ods")->UseManualTime()->Unit(benchmark::kSecond)
    ->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SaveOurs, ods, std::string("ods"), SaveODS, "LibreOffice")
    ->Name("Saves/ours_ods")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);

// Grouped: the memory each format adds (no peer writes groups).
BENCHMARK_CAPTURE(BM_SaveGrouped, txt, std::string("txt"), SaveTXT)
    ->Name("Saves/ours_grouped_txt")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SaveGrouped, csv, std::string("csv"), SaveCSV)
    ->Name("Saves/ours_grouped_csv")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SaveGrouped, html, std::string("html"), SaveHTML)
    ->Name("Saves/ours_grouped_html")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SaveGrouped, dif, std::string("dif"), SaveDIF)
    ->Name("Saves/ours_grouped_dif")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SaveGrouped, xlsx, std::string("xlsx"), SaveXLSX)
    ->Name("Saves/ours_grouped_xlsx")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SaveGrouped, ods, std::string("ods"), SaveODS)
    ->Name("Saves/ours_grouped_ods")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

} // namespace
