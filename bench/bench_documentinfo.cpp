#include "base/OBLZIPObjects.h"
#include "readers/OBLCharacterReferences.h"
#include "readers/OBLDocumentInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
const std::string kDocs = std::string(OMBRIX_FIXTURES_DIR) + "/documents/";
const char *const kFiles[] = {"lo-known.docx", "lo-known.odt", "lo-known.epub", "lo-known.rtf", "lo-known.html",
                              "bomb.docx"};
} // namespace

// One whole read per file as a reader thread does it: open, pick, parse.
static void BM_DocumentInfoLoad(benchmark::State &state) {
  const std::string path = kDocs + kFiles[state.range(0)];
  for (auto _ : state) {
    ombrix::TDocumentInfo info(path);
    benchmark::DoNotOptimize(info.PageCount());
  }
  state.SetLabel(kFiles[state.range(0)]);
}
BENCHMARK(BM_DocumentInfoLoad)->DenseRange(0, 5);

// An entry that inflates to 40 MiB: refused by its declared size, stopped by
// counting the inflated bytes when the size lies, or read whole under a
// larger cap.
static void BM_ZipExtractCapped(benchmark::State &state) {
  const bool lying = state.range(1) != 0;
  const std::string path = kDocs + (lying ? "bomb-lying.odt" : "bomb.docx");
  const std::string entry = lying ? "meta.xml" : "docProps/core.xml";
  for (auto _ : state) {
    ombrix::TZipFileExtractor zip(path, uint64_t(state.range(0)) << 20);
    benchmark::DoNotOptimize(zip.ExtractToString(entry).size());
  }
}
BENCHMARK(BM_ZipExtractCapped)->Args({16, 0})->Args({16, 1})->Args({64, 0});

namespace {

// A book of 10,000 contributors, each name with references, before its
// title and author, which hold references too: written once per process,
// removed at its end.
class TContributorsEpub {
public:
  TContributorsEpub() {
    namespace fs = std::filesystem;
    dir_ = (fs::temp_directory_path() / ("ombrix_bench_refs_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir_);
    std::string opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
                      "version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    for (int i = 0; i < 10'000; ++i) {
      const std::string id = "c" + std::to_string(i);
      opf += "<dc:contributor id=\"" + id + "\">Helper &amp; Son &#" + std::to_string(1000 + i) +
             ";</dc:contributor>\n<meta refines=\"#" + id +
             "\" property=\"role\" scheme=\"marc:relators\">edt</meta>\n";
    }
    opf += "<dc:title>Mosses &amp; Lichens &#8211; &quot;North&quot;</dc:title><dc:creator>Ida Marsh &lt;ed.&gt;"
           "</dc:creator><dc:language>en-GB</dc:language></metadata><manifest/><spine/></package>\n";
    const std::pair<const char *, std::string> entries[] = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", "<?xml version=\"1.0\"?>\n<container version=\"1.0\"><rootfiles><rootfile "
                                   "full-path=\"OEBPS/content.opf\"/></rootfiles></container>"},
        {"OEBPS/content.opf", opf}};
    ombrix::TStrArray files;
    for (const auto &[name, content] : entries) {
      const std::string file = dir_ + "/parts/" + name;
      fs::create_directories(fs::path(file).parent_path());
      std::ofstream(file, std::ios::binary) << content;
      files.push_back(file);
    }
    path_ = dir_ + "/book.epub";
    ombrix::TZipperFilelist zip(files, path_);
    zip.SetBaseFolder(dir_ + "/parts/");
    zip.Zip();
  }
  ~TContributorsEpub() { std::filesystem::remove_all(dir_); }
  const std::string &Path() const { return path_; }

private:
  std::string dir_, path_;
};

} // namespace

// The whole read of that book, its values decoded as they are taken.
static void BM_DocumentInfoEpubContributorsWithReferences(benchmark::State &state) {
  static const TContributorsEpub book;
  for (auto _ : state) {
    ombrix::TDocumentInfo info(book.Path());
    benchmark::DoNotOptimize(info.MetaTitle().size());
  }
  state.SetLabel(ombrix::TDocumentInfo(book.Path()).MetaTitle());
}
BENCHMARK(BM_DocumentInfoEpubContributorsWithReferences)->Unit(benchmark::kMillisecond);

// One value of 200 characters as a reader takes it: without "&" (passed on
// in its own room), and with a reference in every tenth character.
static void BM_DecodeCharacterReferences(benchmark::State &state) {
  std::string value;
  while (value.size() < 200) value += state.range(0) ? "Fish &amp; " : "Fish and C";
  for (auto _ : state) {
    std::string copy = value;
    benchmark::DoNotOptimize(ombrix::DecodeElementText(std::move(copy), ombrix::TReferenceNames::html).size());
  }
}
BENCHMARK(BM_DecodeCharacterReferences)->Arg(0)->Arg(1);
