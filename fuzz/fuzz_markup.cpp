// Random mark-up laid out with a fixed-width measurer: the layout ends, never
// crashes, and makes no more regions than closing tags.
#include "controls/MarkupLayout.h"
#include "fuzz/fuzz_check.h"

#include <cstdint>
#include <string_view>

using namespace ombrix;

namespace {

class TFixedCanvas final : public TMarkupCanvas {
public:
  uint32_t style = 0;
  void SetFont(uint32_t s, TColor) override { style = s; }
  int32_t TextWidth(std::string_view text) override {
    return static_cast<int32_t>(text.size()) * ((style & msBold) ? 7 : 6);
  }
  int32_t TextHeight() override { return 13; }
  bool DrawPicture(std::string_view name, int32_t, int32_t, int32_t &w, int32_t &h) override {
    if (name.empty() || name[0] != 'p') return false;
    w = 20;
    h = 20;
    return true;
  }
};

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view markup(reinterpret_cast<const char *>(data), size);
  for (int32_t width : {0, 1, 37, 400}) {
    TMarkupLayout layout;
    layout.Settings.Width = width;
    TFixedCanvas canvas;
    layout.Render(markup, canvas, true);
    layout.Render(markup, canvas, false);
    Check(layout.Links().size() <= Count(markup, "</a>"));
    Check(layout.Hints().size() <= Count(markup, "</hint>"));
  }
  return 0;
}
