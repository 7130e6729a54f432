// How long the main thread is held as a save ends with "Open file after
// creating", in a process that holds a list of 1,000,000 entries: the time
// the opening call takes, the rest of the save's end being the same with the
// option on or off. Three ways: off (no opening), the earlier start (on X11
// QDesktopServices::openUrl runs xdg-open through QProcess::startDetached,
// which forks twice) and the program's start (OpenUrlWithDesktop: the one
// starting thread runs posix_spawn, which shares the memory until xdg-open
// runs).
// xdg-open is a stand-in in PATH that ends at once, so nothing is opened.
#include "filelist/core/FileListCore.h"
#include "platform/DesktopServices.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace ombrix;

namespace {

constexpr int32_t kEntries = 1000000;
constexpr int32_t kSeedFiles = 10000;

// Resident and reserved memory of this process in MiB (VmRSS, VmSize).
double StatusMiB(const char *key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
  return 0;
}

// The list as a search of a big tree leaves it: 1,000,000 entries with
// paths of their own (made from 10,000 real files, each added many times, so
// that the run need not make a million files), and a stand-in xdg-open first
// in PATH.
struct TOpenSetting {
  std::string folder;
  std::unique_ptr<TFileListCore> core;
  std::string url;
  TOpenSetting() {
    folder = (std::filesystem::temp_directory_path() / ("ombrix_bench_open_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder + "/bin");
    const std::string opener = folder + "/bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    ::chmod(opener.c_str(), 0755);
    ::setenv("PATH", (folder + "/bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")).c_str(), 1);
    for (int32_t f = 0; f < kSeedFiles; ++f) {
      const int fd = ::open((folder + "/" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
    core = std::make_unique<TFileListCore>();
    core->DateFormat = "dd.mm.yyyy hh:nn:ss";
    for (int32_t i = 0; i < kEntries; ++i) core->AddFile(folder + "/" + std::to_string(i % kSeedFiles), false);
    core->AddingDone();
    for (int32_t i = 0; i < core->ItemCount(); ++i)
      core->ItemRef(i).SetFullPath("/home/user/Files/Folder " + std::to_string(i % 1000) + "/file number " +
                                   std::to_string(i) + ".txt");
    core->EntriesReordered();
    url = "file://" + folder + "/list.txt";
  }
  ~TOpenSetting() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

TOpenSetting &Setting() {
  static TOpenSetting setting;
  return setting;
}

enum TOpenWay { owOff, owForkTwice, owSpawn };

void BM_OpenAfterSave(benchmark::State &state) {
  TOpenSetting &setting = Setting();
  const auto way = static_cast<TOpenWay>(state.range(0));
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(setting.url), QUrl::StrictMode);
  for (auto _ : state) {
    bool ok = true;
    switch (way) {
    case owOff: break;
    case owForkTwice: ok = QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())}); break;
    case owSpawn: ok = OpenUrlWithDesktop(url); break;
    }
    if (!ok) state.SkipWithError("xdg-open did not start");
    // One save, one opening: the stand-in of the last one has ended.
    state.PauseTiming();
    ::usleep(50000);
    state.ResumeTiming();
  }
  state.SetLabel(way == owOff ? "off" : way == owForkTwice ? "QProcess::startDetached (fork)" : "posix_spawn on its own thread");
  state.counters["entries"] = double(setting.core->ItemCount());
  state.counters["rss_MiB"] = StatusMiB("VmRSS:");
  state.counters["reserved_MiB"] = StatusMiB("VmSize:");
}
BENCHMARK(BM_OpenAfterSave)
    ->Arg(owOff)
    ->Arg(owForkTwice)
    ->Arg(owSpawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

} // namespace
