// The list core under an address-space limit, as `ulimit -v` or a container
// sets one, for the tests of memory running out (built without the
// sanitizers: tests/CMakeLists.txt). It walks a tree until adding stops for
// memory, then gives the list the commands a user gives it, each through
// RunCommand: a sort by another column, a grouped save, a copy's text, a
// print to a PDF file and a JPEG save, first with the free room taken away
// (every command must fail with its message and leave the list and the old
// files as they were), then with a few MiB left (the print and the picture,
// whose drawing through Qt must not start), then with the room given back
// (the room the adding held back must be enough for each; the JPEG of so
// long a list is refused as too tall). One line per step:
//   added <entries> told <entries the notice named> room <KiB free> reserve <KiB held back for such a list>
//   stack <KiB of the stack a thread gets that names no size of its own>
//   phase <KiB left free>
//   command <name> done|failed|memory told <names the messages named, comma-separated>
//   list <entries> order <hash of the paths in order> consistent <0|1> files <entries naming a file of the tree>
//   kept <1 when the PDF is the old one> <1 when the JPEG is the old one>
//   saved <lines of the saved file>
//   printed <bytes of the PDF> whole <1 when it ends as a PDF ends>
// Usage: memory_limit_host <tree> <work folder> <MiB beyond the least room an adding holds back> [start|outputs]
// With "start" the MiB are beyond the address space at its start instead.
// With "outputs", too, and then only outputs, one after the other as a user
// asks for them, each through RunCommand: a print to a PDF file, a JPEG
// save, the print's preview (its picture kept, as the window shows it), a
// print again, a command that takes the room in small pieces until memory
// runs out, and a print again.
#include "address_space.h"
#include "base/OBLCodePages.h"
#include "filelist/core/FileListCore.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QString>

#include <pthread.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ombrix;

namespace {

// The paths in list order, as one number: a command that failed must leave it.
uint64_t OrderHash(const TFileListCore &core) {
  uint64_t hash = 1469598103934665603u;
  for (const TFileListViewItem &e : core.Items()) {
    for (const char c : e.FullPath()) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    hash = (hash ^ 0xFFu) * 1099511628211u;
  }
  return hash;
}

void PrintList(const TFileListCore &core, const std::string &tree) {
  int64_t files = 0;
  struct stat st {};
  for (const TFileListViewItem &e : core.Items())
    files += e.FullPath().rfind(tree + "/", 0) == 0 && ::lstat(e.FullPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
  std::printf("list %d order %llu consistent %d files %lld\n", core.ItemCount(),
              static_cast<unsigned long long>(OrderHash(core)), core.IsConsistent() ? 1 : 0,
              static_cast<long long>(files));
}

std::string Bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char **argv) {
  const std::string mode = argc == 5 ? argv[4] : "";
  if (argc != 4 && !(argc == 5 && (mode == "start" || mode == "outputs"))) return 2;
  // Printing lays text out with the fonts of a GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string tree = argv[1], work = argv[2];
  const size_t limit = AddressSpaceBytes() + (argc == 5 ? 0 : TFileListCore::ReserveBytesFor(0, 0)) +
                       (static_cast<size_t>(std::atoll(argv[3])) << 20);
  const rlimit as{limit, limit};
  if (::setrlimit(RLIMIT_AS, &as) != 0) return 3;

  TFileListCore core;
  core.AllowDublicates = false;
  core.ReadOutDates = true;
  core.ShowFileSearchProgressDialog = false;
  core.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColPath, 0}};
  // Grouped by name: a group per file, the most the groups can take.
  core.ExportGroupOn = true;
  core.ExportGroupColumns() = {flvColName};
  int64_t told = -1;
  core.OnMemoryRanOut = [&](TFileListCore &, int64_t added) { told = added; };
  std::string names;
  core.OnCommandMemoryRanOut = [&](TFileListCore &, const std::string &command) {
    names += names.empty() ? command : "," + command;
  };
  core.SearchFolder(tree, true, true);
  size_t pathBytes = 0;
  for (const TFileListViewItem &e : core.Items()) pathBytes += e.FullPath().size();
  std::printf("added %d told %lld room %zu reserve %zu\n", core.ItemCount(), static_cast<long long>(told),
              (limit - AddressSpaceBytes()) >> 10,
              TFileListCore::ReserveBytesFor(static_cast<size_t>(core.ItemCount()), pathBytes) >> 10);
  size_t stack = 0;
  pthread_attr_t attr;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &stack);
    ::pthread_attr_destroy(&attr);
  }
  std::printf("stack %zu\n", stack >> 10);
  PrintList(core, tree);
  std::fflush(stdout);

  const std::string saved = work + "/saved.csv";
  const std::string printed = work + "/printed.pdf", picture = work + "/list.jpg";
  // The printers are set up beforehand, as the print dialog sets one up
  // before the print starts.
  std::vector<std::unique_ptr<QPrinter>> printers;
  for (int i = 0; i < 3; ++i) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(printed));
    printers.push_back(std::move(printer));
  }
  std::ofstream(printed) << "the old print";
  std::ofstream(picture) << "the old picture";
  if (mode == "outputs") {
    // A row for each entry: the JPEG stays within its sides.
    core.ExportGroupOn = false;
    QImage shown;
    const std::pair<const char *, std::function<bool()>> outputs[] = {
        {"print",
         [&] { return Print(TFileListCoreExportSource(core), std::move(printers[0]), "File List"); }},
        {"jpeg", [&] { return SaveAsJPG(TFileListCoreExportSource(core), picture); }},
        {"preview",
         [&] {
           // As the window builds it: the first thousand entries in the
           // print's layout, the picture copied for showing.
           const TFileListCoreExportSource list(core);
           const TFileListExportSourceHead head(list, 1000);
           TListPictureLimits limits;
           limits.MaxRows = 1000;
           const auto engine = CreateListImage(head, limPrintLayout, limits);
           if (engine) shown = engine->GetBitmap();
           return !shown.isNull();
         }},
        {"print",
         [&] { return Print(TFileListCoreExportSource(core), std::move(printers[1]), "File List"); }},
        {"pieces",
         [&] {
           // Small blocks the heap keeps apart when they are freed, until
           // no more can be had; all are freed on the way out, the first
           // first, as a list of them is.
           struct TPiece {
             TPiece *next = nullptr;
             char bytes[48] = {};
           };
           struct TPieces {
             TPiece *first = nullptr, *last = nullptr;
             ~TPieces() {
               while (first) delete std::exchange(first, first->next);
             }
           } pieces;
           pieces.first = pieces.last = new TPiece;
           for (;;) pieces.last = pieces.last->next = new TPiece;
           return true;
         }},
        {"print",
         [&] { return Print(TFileListCoreExportSource(core), std::move(printers[2]), "File List"); }},
    };
    for (const auto &[name, step] : outputs) {
      names.clear();
      bool ran = false;
      const bool done = core.RunCommand(name, [&] { ran = step(); });
      std::printf("command %s %s told %s\n", name, !done ? "memory" : ran ? "done" : "failed", names.c_str());
      std::fflush(stdout);
    }
    const std::string bytes = Bytes(printed);
    const size_t eof = bytes.rfind("%%EOF");
    std::printf("printed %zu whole %d\n", bytes.size(),
                bytes.rfind("%PDF-", 0) == 0 && eof != std::string::npos && eof + 8 >= bytes.size() ? 1 : 0);
    return 0;
  }

  // Each step: false when it ran and failed otherwise (a file not written).
  const std::pair<const char *, std::function<bool()>> steps[] = {
      {"sort", [&] { return core.Sort(flvColName, 0, false); }},
      {"save", [&] { return SaveAsCSV(TFileListCoreExportSource(core), saved, cpUTF8, false); }},
      {"copy",
       [&] {
         // As the clipboard command: the text, at most a third of what the
         // list takes, then its UTF-16 copy.
         const size_t most = std::max<size_t>(size_t{32} << 20, (pathBytes + core.Items().size() * 152) / 3);
         std::string text;
         const bool whole = WriteExportText(TFileListCoreExportSource(core), etsTXT, [&](std::string_view piece) {
           if (text.size() + piece.size() > most) return false;
           text += piece;
           return true;
         });
         const QString copy = QString::fromStdString(text);
         return whole && !copy.isEmpty();
       }},
      {"print",
       [&] {
         std::unique_ptr<QPrinter> printer = std::move(printers.back());
         printers.pop_back();
         return Print(TFileListCoreExportSource(core), std::move(printer), "File List");
       }},
      {"jpeg", [&] { return SaveAsJPG(TFileListCoreExportSource(core), picture); }},
  };
  auto commands = [&](bool all) {
    for (const auto &[name, step] : steps) {
      const std::string command = name;
      if (!all && command != "print" && command != "jpeg") continue;
      names.clear();
      bool ran = false;
      const bool done = core.RunCommand(name, [&] { ran = step(); });
      std::printf("command %s %s told %s\n", name, !done ? "memory" : ran ? "done" : "failed", names.c_str());
      PrintList(core, tree);
      std::printf("kept %d %d\n", Bytes(printed) == "the old print" ? 1 : 0, Bytes(picture) == "the old picture" ? 1 : 0);
      std::fflush(stdout);
    }
  };

  // The free room taken away, untouched, as other programs' needs would,
  // but for left bytes.
  auto phase = [&](size_t left, bool all) {
    const size_t free = limit - AddressSpaceBytes();
    const size_t take = free > left ? free - left : 0;
    void *taken = take ? ::mmap(nullptr, take, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : nullptr;
    if (taken == MAP_FAILED) std::exit(6);
    std::printf("phase %zu\n", (free - take) >> 10);
    commands(all);
    if (taken) ::munmap(taken, take);
  };
  phase(size_t{128} << 10, true);
  phase(size_t{4} << 20, false);
  phase(~size_t{0} >> 1, true);

  int64_t lines = 0;
  std::ifstream file(saved);
  for (std::string line; std::getline(file, line);) ++lines;
  std::printf("saved %lld\n", static_cast<long long>(lines));
  const std::string bytes = Bytes(printed);
  const size_t eof = bytes.rfind("%%EOF");
  std::printf("printed %zu whole %d\n", bytes.size(),
              bytes.rfind("%PDF-", 0) == 0 && eof != std::string::npos && eof + 8 >= bytes.size() ? 1 : 0);
  return 0;
}
