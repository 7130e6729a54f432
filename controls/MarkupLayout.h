#pragma once
// Layout of the mark-up panel's small language: plain text with exact,
// case-sensitive tags for font styles and colours, line and paragraph
// breaks, pen moves, columns, remembered positions, links, hint regions and
// pictures. Text is measured and drawn through TMarkupCanvas, so the layout,
// the link and hint regions and the content height are testable with a fake
// canvas; the panel supplies a QPainter canvas.
//
// This is not HTML: no nesting, no entities; text outside tags is drawn as
// it stands and an unknown tag is drawn as literal text.
#include "base/OBLColors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

enum TMarkupFontStyle : uint32_t {
  msBold = 1,
  msItalic = 2,
  msUnderline = 4,
  msStrikeOut = 8,
};

// The canvas's own text colour ("no colour set").
constexpr TColor kMarkupDefaultColor = 0xFF000000u;
// No colour at all (a transparent colour that is not set).
constexpr TColor kMarkupNoColor = 0x1FFFFFFFu;
// Pure blue (red in the lowest byte).
constexpr TColor kMarkupDefaultLinkColor = 0xFF0000u;

// Measuring and drawing for one rendering. Widths and heights are those of
// the font state last given to SetFont.
class TMarkupCanvas {
public:
  virtual ~TMarkupCanvas() = default;
  virtual void SetFont(uint32_t style, TColor color) = 0;
  virtual int32_t TextWidth(std::string_view text) = 0;
  // Height of a line ("Wg").
  virtual int32_t TextHeight() = 0;
  // Measuring canvases draw nothing.
  virtual void DrawText(int32_t /*x*/, int32_t /*y*/, std::string_view /*text*/) {}
  // A picture of that name: its size, drawn at (x, y) when painting.
  virtual bool DrawPicture(std::string_view /*name*/, int32_t /*x*/, int32_t /*y*/, int32_t & /*width*/,
                           int32_t & /*height*/) {
    return false;
  }
};

struct TMarkupRegion {
  std::string Text; // link target or hint text
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool Contains(int32_t x, int32_t y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
};

struct TMarkupSettings {
  int32_t Width = 250;
  int32_t LineHeight = 0; // added to every line
  int32_t ParagraphHeight = 10;
  int32_t ParagraphHeight2 = 10;
  TColor LinkColor = kMarkupDefaultLinkColor;
  int32_t Padding = 0; // on all four sides, besides each side's own
  int32_t PaddingTop = 0;
  int32_t PaddingRight = 0;
  int32_t PaddingBottom = 0;
  int32_t PaddingLeft = 0;
  int32_t StartX = 0;
  int32_t StartY = 0;
  int32_t EndX = 0; // kept free at the right
};

class TMarkupLayout {
public:
  TMarkupSettings Settings;

  // Lays out (and, on a painting canvas, draws) the mark-up. A measuring
  // rendering starts with no font style; a painting one goes on with the
  // style the previous painting left, as the panel's own canvas does.
  void Render(std::string_view markup, TMarkupCanvas &canvas, bool painting);

  // Height the content needs; set by every rendering.
  int32_t ContentHeight() const { return contentHeight_; }
  const std::vector<TMarkupRegion> &Links() const { return links_; }
  const std::vector<TMarkupRegion> &Hints() const { return hints_; }
  // True once a hint region was completed (the panel then shows hints).
  bool ShowHint() const { return showHint_; }

private:
  struct TState;
  void Flow(TState &state, std::string_view segment);
  void DrawLiteral(TState &state, std::string_view text);
  void Interpret(TState &state, std::string_view tag);
  // Bytes of the longest prefix of `segment` that still fits before the
  // limit, found by a binary search over prefix widths (they grow with the
  // prefix); stops at invalid UTF-8. Sets `cut` to the line's length.
  size_t FittingCut(TState &state, std::string_view segment);

  int32_t contentHeight_ = 0;
  std::vector<TMarkupRegion> links_;
  std::vector<TMarkupRegion> hints_;
  bool showHint_ = false;
  int32_t rememberedX_ = 0;
  int32_t rememberedY_ = 0;
  TColor savedColor_ = kMarkupDefaultColor;
  uint32_t paintStyle_ = 0;
};

// The address a click on a link opens: "link:..." and http, https and mailto
// addresses stay as they are, any other scheme gives "" (nothing is opened),
// "www.", "es." and "fr." get "http://", anything else gets "http://www.".
std::string MarkupLinkAddress(std::string_view target);
// The link number of a "link:N" address, N in the integer forms of the tags
// ("7", "$1F", "0x1F", "&17", "%101"); false when it is none.
bool MarkupLinkNumber(std::string_view address, int32_t &number);
// The address with the appendix when it holds the part (case-insensitive).
std::string MarkupAddressWithAppendix(std::string_view address, std::string_view appendix,
                                      std::string_view forPart);
// Line breaks to paragraphs and bare addresses to links, as switched on.
std::string MarkupCreateLinks(std::string_view text, bool lineBreaks, bool links);

} // namespace ombrix
