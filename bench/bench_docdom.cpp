#include "readers/OBLDocDOM.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
std::string MakePage(int items) {
  std::string s = "<!DOCTYPE html><html lang='en'><head><title>Page</title>"
                  "<meta property='schema:numberOfPages' content='12'/></head><body><ul>";
  for (int i = 0; i < items; ++i)
    s += "<li class='item odd'><a href='#" + std::to_string(i) + "'>entry " + std::to_string(i) + "</a><br></li>";
  return s + "</ul></body></html>";
}
} // namespace

static void BM_DocDOMParse(benchmark::State &state) {
  const std::string page = MakePage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ombrix::TDocDOM dom;
    dom.LoadFromString(page);
    benchmark::DoNotOptimize(dom.Document()->Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_DocDOMParse)->Arg(100)->Arg(10000);

static void BM_DocDOMQuerySelector(benchmark::State &state) {
  ombrix::TDocDOM dom;
  dom.LoadFromString(MakePage(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(dom.QuerySelector("meta[property=schema:numberOfPages]"));
}
BENCHMARK(BM_DocDOMQuerySelector)->Arg(10000);

static void BM_DocDOMDeepNesting(benchmark::State &state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += "<div>";
  for (auto _ : state) {
    ombrix::TDocDOM dom;
    dom.LoadFromString(text);
    benchmark::DoNotOptimize(dom.Document()->GetText(" "));
  }
}
BENCHMARK(BM_DocDOMDeepNesting)->Arg(100000);

// Metadata parts as the document reader loads them, keeping only the
// elements its fields read: 4,000,000 tiny elements after the values of a
// DOCX core part, and a book's 10,000 contributors, each with a role.
static void BM_DocDOMKeptAmongTinyElements(benchmark::State &state) {
  std::string text = "<cp:coreProperties><dc:title>Quarterly Report</dc:title><dc:creator>Anna Berg</dc:creator>";
  text.reserve(text.size() + 4 * 4'000'000 + 64);
  for (int i = 0; i < 4'000'000; ++i) text += "<x/>";
  text += "</cp:coreProperties>";
  for (auto _ : state) {
    ombrix::TDocDOM dom;
    dom.SetCaseSensitive(true);
    dom.SetKeptTags({"dc:title", "dc:creator", "dc:subject", "dc:description", "dcterms:created", "dcterms:modified",
                     "cp:lastPrinted", "cp:keywords", "cp:revision"});
    dom.LoadFromString(text);
    benchmark::DoNotOptimize(dom.GetTagText("dc:title", true, ""));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DocDOMKeptAmongTinyElements)->Unit(benchmark::kMillisecond);

static void BM_DocDOMKeptAmongRefinedContributors(benchmark::State &state) {
  std::string text = "<package><metadata>";
  for (int i = 0; i < 10'000; ++i) {
    const std::string id = "c" + std::to_string(i);
    text += "<dc:contributor id=\"" + id + "\">Helper " + std::to_string(i) + "</dc:contributor>\n<meta refines=\"#" +
            id + "\" property=\"role\" scheme=\"marc:relators\">edt</meta>\n";
  }
  text += "<dc:title>A Field Guide to Mosses</dc:title><meta property=\"schema:numberOfPages\">212</meta>"
          "</metadata></package>";
  for (auto _ : state) {
    ombrix::TDocDOM dom;
    dom.SetCaseSensitive(true);
    dom.SetKeptTags({"metadata/", "dc:title", "dc:creator", "dc:subject", "dc:description", "dc:language",
                     "meta[property=schema:numberOfPages]", "description"});
    dom.LoadFromString(text);
    benchmark::DoNotOptimize(dom.GetSelectorText("meta[property=schema:numberOfPages]", true, ""));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DocDOMKeptAmongRefinedContributors);
