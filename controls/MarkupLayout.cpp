/*
 * Lays out a small tag language line by line on an abstract canvas, breaking text at blanks or
 * before code points above 10000 so that it stays left of a right limit. Render walks the markup,
 * hands the text between tags to Flow, which wraps it with FittingCut, and hands each tag to
 * Interpret, which changes the pen, style, colour or limits held in a TState that lives only for
 * that call. Completed link and hint regions and the content height stay in the layout for the
 * panel. Remembered positions, the saved link colour and the painting style outlast one rendering.
 * Free functions turn link targets into addresses and plain text into markup.
 */
#include "controls/MarkupLayout.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLRegExprFront.h"
#include "base/OBLUnicode.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ombrix {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Every byte below 33 counts as a blank, so control characters are skipped along with spaces.
std::string_view TrimLeftBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 33) ++i;
  return text.substr(i);
}

bool AllBlanks(std::string_view text) { return TrimLeftBlanks(text).empty(); }

// Accepts digits in either case. Returns false on empty input or on any non-hex character, and
// value then holds only the digits read before it.
bool ParseHex(std::string_view digits, uint32_t &value) {
  if (digits.empty()) return false;
  value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  return true;
}

// Red goes in the lowest byte, green in the next and blue in the third.
TColor Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Pen positions are kept in 64 bits: tags may move the pen by any 32-bit
// number, again and again.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// Pen, limits and open link or hint regions of one rendering, created fresh by each Render call.
struct TMarkupLayout::TState {
  TMarkupCanvas *canvas = nullptr;
  uint32_t style = 0;
  TColor color = kMarkupDefaultColor;
  // Distance between lines: the canvas text height plus Settings.LineHeight.
  int64_t lineStep = 0;
  // The x every new line begins at; <setstartx=> moves it.
  int64_t startX = 0;
  int64_t x = 0;
  int64_t y = 0;
  int64_t maxY = 0;
  // Right edge before EndX is taken off; </column> restores rightLimit to this value.
  int64_t availWidth = 0;
  int64_t rightLimit = 0;
  // While a region is open, its start position is updated each time Flow wraps to a new line.
  bool linkOpen = false;
  std::string linkTarget;
  int64_t linkX = 0, linkY = 0;
  bool hintOpen = false;
  std::string hintText;
  int64_t hintX = 0, hintY = 0;

  int64_t Width(std::string_view text) const { return canvas->TextWidth(text); }
  void Draw(std::string_view text) const { canvas->DrawText(Clamp32(x), Clamp32(y), text); }
  void ApplyFont() const { canvas->SetFont(style, color); }
  void NewLine() {
    x = startX;
    y += lineStep;
  }
};

void TMarkupLayout::Render(std::string_view markup, TMarkupCanvas &canvas, bool painting) {
  const TMarkupSettings &s = Settings;
  TState state;
  state.canvas = &canvas;
  state.style = painting ? paintStyle_ : 0;
  state.ApplyFont();
  // Measured after ApplyFont, so the line height is that of the starting style.
  state.lineStep = int64_t{canvas.TextHeight()} + s.LineHeight;
  state.startX = int64_t{s.Padding} + s.PaddingLeft + s.StartX;
  state.x = state.startX;
  state.y = int64_t{s.Padding} + s.PaddingTop + s.StartY;
  state.maxY = state.y;
  state.availWidth = int64_t{s.Width} - s.Padding - s.PaddingRight;
  state.rightLimit = state.availWidth - s.EndX;
  // Regions are rebuilt from scratch by every rendering.
  links_.clear();
  hints_.clear();

  size_t pos = 0;
  while (true) {
    const size_t tagStart = markup.find('<', pos);
    if (tagStart == std::string_view::npos) {
      Flow(state, markup.substr(pos));
      break;
    }
    // Searches for the ">" from the "<", so a ">" that appears earlier in plain text stays as
    // text.
    const size_t tagEnd = markup.find('>', tagStart);
    Flow(state, markup.substr(pos, tagStart - pos));
    if (tagEnd == std::string_view::npos) {
      // A "<" that no ">" closes: the rest is text, and the rendering ends.
      DrawLiteral(state, markup.substr(tagStart));
      break;
    }
    pos = tagEnd + 1;
    Interpret(state, markup.substr(tagStart, tagEnd - tagStart + 1));
    // maxY keeps the lowest point reached, so a later <sety=> or <movey=> that moves the pen back
    // up does not shrink the content height.
    state.maxY = std::max(state.maxY, state.y);
  }
  state.y = std::max(state.y, state.maxY);
  // With no padding, lineStep 16 and a final y of 32, the content height is 48: the last line's
  // own height is added below its top.
  contentHeight_ = Clamp32(state.y + state.lineStep + s.Padding + s.PaddingBottom);
  // Only a painting rendering hands its final style on to the next painting one.
  if (painting) paintStyle_ = state.style;
}

// Prefix widths are assumed to grow with length, which is what makes the binary search valid.
size_t TMarkupLayout::FittingCut(TState &state, std::string_view segment) {
  // Code point starts up to the first invalid sequence.
  std::vector<size_t> starts;
  std::vector<int32_t> codePoints;
  size_t validEnd = 0;
  while (validEnd < segment.size()) {
    size_t length = 1;
    const int32_t cp = UTF8DecodeAt(segment, validEnd, length);
    // Everything from the first invalid sequence on is never split, and prefixBytes of the full
    // count reaches only validEnd.
    if (cp < 0) break;
    starts.push_back(validEnd);
    codePoints.push_back(cp);
    validEnd += length;
  }
  auto prefixBytes = [&](size_t count) { return count < starts.size() ? starts[count] : validEnd; };
  // Largest count of code points whose prefix still fits.
  size_t lo = 0, hi = starts.size();
  while (lo < hi) {
    // Rounding mid up makes lo grow on each fitting probe, so the loop ends. Example: "ab cd" at
    // 10 pixels per character, with x 0 and limit 45, gives lo 4, because "ab c" is 40 wide and
    // "ab cd" is 50.
    const size_t mid = (lo + hi + 1) / 2;
    if (state.Width(segment.substr(0, prefixBytes(mid))) + state.x < state.rightLimit)
      lo = mid;
    else
      hi = mid - 1;
  }
  // The last break before a fitting blank or wide character.
  for (size_t k = lo; k-- > 0;)
    if (codePoints[k] == ' ' || codePoints[k] > 10000) return starts[k];
  return prefixBytes(lo);
}

// Text of one run between tags, drawn from the pen and wrapped at rightLimit; the pen ends after
// the last drawn piece.
void TMarkupLayout::Flow(TState &state, std::string_view segment) {
  if (segment.empty()) return;
  // Mid-line, the first word (with its trailing blank) must fit on this line, or the text starts a
  // new line with its leading blanks dropped.
  if (state.x > state.startX) {
    const std::string_view trimmed = TrimLeftBlanks(segment);
    const size_t blank = trimmed.find(' ');
    const std::string_view word = blank == std::string_view::npos ? trimmed : trimmed.substr(0, blank + 1);
    if (!word.empty() && state.Width(word) + state.x >= state.rightLimit) {
      state.NewLine();
      segment = trimmed;
    }
  }
  // A run made only of blanks draws nothing and does not move the pen.
  if (AllBlanks(segment)) return;
  const int64_t width = state.Width(segment);
  if (width + state.x < state.rightLimit) {
    state.Draw(segment);
    state.x += width;
    return;
  }
  std::string_view rest = segment;
  while (!rest.empty()) {
    const size_t cut = FittingCut(state, rest);
    std::string_view line = rest;
    // No break point: the whole remainder goes on this line, even past the limit.
    if (cut == 0) {
      rest = {};
    } else {
      line = rest.substr(0, cut);
      rest = rest.substr(cut);
    }
    state.Draw(line);
    state.NewLine();
    // Blanks at the break are not carried to the start of the next line.
    rest = TrimLeftBlanks(rest);
    // A region that wraps covers its last line only.
    if (state.linkOpen) state.linkX = state.x, state.linkY = state.y;
    if (state.hintOpen) state.hintX = state.x, state.hintY = state.y;
    // Once the remainder fits it is drawn and the loop ends; otherwise the next pass cuts it again
    // at the new line's start.
    if (!rest.empty()) {
      const int64_t restWidth = state.Width(rest);
      if (restWidth + state.x < state.rightLimit) {
        state.Draw(rest);
        state.x += restWidth;
        rest = {};
      }
    }
  }
}

// Drawn at the pen without wrapping or any width check.
void TMarkupLayout::DrawLiteral(TState &state, std::string_view text) {
  state.Draw(text);
  state.x += state.Width(text);
}

// Tags are compared exactly and case-sensitively. A tag of the right shape whose value does not
// parse is still consumed without drawing.
void TMarkupLayout::Interpret(TState &state, std::string_view tag) {
  const TMarkupSettings &s = Settings;
  const size_t size = tag.size();
  // The number between "=" and ">" of a tag with that prefix, decimal or
  // with a base prefix ("$1F").
  auto number = [&](std::string_view prefix, int32_t &value) {
    // Example: for "<setx=40>" with prefix "<setx=", the text read is "40".
    return TryStrToIntPrefixed(tag.substr(prefix.size(), size - prefix.size() - 1), value);
  };
  auto setStyle = [&](uint32_t flag, bool on) {
    state.style = on ? state.style | flag : state.style & ~flag;
    state.ApplyFont();
  };
  auto region = [&](const std::string &text, int64_t startX, int64_t startY) {
    TMarkupRegion r;
    r.Text = text;
    // When the pen now lies left of the region's start, the region spans from the line start,
    // which covers a wrap or a move back.
    r.Left = Clamp32(startX > state.x ? state.startX : startX);
    r.Top = Clamp32(startY);
    r.Right = Clamp32(state.x);
    // Each region is one line tall, measured from its start line down to the bottom of the current
    // line.
    r.Bottom = Clamp32(state.y + state.lineStep);
    return r;
  };
  int32_t n = 0;
  if (tag == "<b>") return setStyle(msBold, true);
  if (tag == "</b>") return setStyle(msBold, false);
  if (tag == "<i>") return setStyle(msItalic, true);
  if (tag == "</i>") return setStyle(msItalic, false);
  if (tag == "<u>") return setStyle(msUnderline, true);
  if (tag == "</u>") return setStyle(msUnderline, false);
  if (tag == "<s>") return setStyle(msStrikeOut, true);
  if (tag == "</s>") return setStyle(msStrikeOut, false);
  if (tag == "<p>") {
    state.NewLine();
    state.y += s.ParagraphHeight;
    return;
  }
  if (tag == "<p2>") {
    state.NewLine();
    state.y += s.ParagraphHeight2;
    return;
  }
  if (tag == "<br>") return state.NewLine();
  // Sizes 12 and 9 allow exactly six or three digits. "<col=FF8000>" gives red 255, green 128 and
  // blue 0.
  if (StartsWith(tag, "<col=") && (size == 12 || size == 9)) {
    uint32_t value = 0;
    const std::string_view digits = tag.substr(5, size - 6);
    if (!ParseHex(digits, value)) return;
    if (size == 12) {
      state.color = Rgb(value >> 16, (value >> 8) & 0xFF, value & 0xFF);
    } else {
      // Each short digit is scaled by 17, so "<col=F80>" gives 255, 136 and 0.
      const uint32_t r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
      state.color = Rgb(r * 17, g * 17, b * 17);
    }
    return state.ApplyFont();
  }
  if (tag == "</col>") {
    state.color = kMarkupDefaultColor;
    return state.ApplyFont();
  }
  // Size of at least 6 requires a target of at least two characters.
  if (StartsWith(tag, "<a=") && size >= 6) {
    // The colour before the link is restored by the matching </a>.
    savedColor_ = state.color;
    state.color = s.LinkColor;
    state.ApplyFont();
    state.linkTarget = std::string(tag.substr(3, size - 4));
    state.linkX = state.x;
    state.linkY = state.y;
    state.linkOpen = true;
    return;
  }
  // A </a> with no open link fails this test and is drawn as literal text by the last line; the
  // same holds for </hint>.
  if (tag == "</a>" && state.linkOpen) {
    state.color = savedColor_;
    state.ApplyFont();
    links_.push_back(region(state.linkTarget, state.linkX, state.linkY));
    state.linkOpen = false;
    return;
  }
  if (StartsWith(tag, "<hint=") && size >= 8) {
    state.hintText = std::string(tag.substr(6, size - 7));
    state.hintX = state.x;
    state.hintY = state.y;
    state.hintOpen = true;
    return;
  }
  if (tag == "</hint>" && state.hintOpen) {
    hints_.push_back(region(state.hintText, state.hintX, state.hintY));
    state.hintOpen = false;
    // Stays true for later renderings, since nothing here resets it.
    showHint_ = true;
    return;
  }
  if (StartsWith(tag, "<setx=") && size >= 8) {
    if (number("<setx=", n)) state.x = n;
    return;
  }
  if (StartsWith(tag, "<sety=") && size >= 8) {
    if (number("<sety=", n)) state.y = n;
    return;
  }
  if (StartsWith(tag, "<movex=") && size >= 9) {
    if (number("<movex=", n)) state.x += n;
    return;
  }
  if (StartsWith(tag, "<movey=") && size >= 9) {
    if (number("<movey=", n)) state.y += n;
    return;
  }
  if (StartsWith(tag, "<column=") && size >= 10) {
    // Counts from the line start, not from the left edge of the panel.
    if (number("<column=", n)) state.rightLimit = state.startX + n;
    return;
  }
  if (tag == "</column>") {
    state.rightLimit = state.availWidth;
    return;
  }
  // These positions belong to the layout and so carry over into later renderings.
  if (tag == "<remx>") {
    rememberedX_ = Clamp32(state.x);
    return;
  }
  if (tag == "<remy>") {
    rememberedY_ = Clamp32(state.y);
    return;
  }
  if (tag == "<setremx>") {
    state.x = rememberedX_;
    return;
  }
  if (tag == "<setremy>") {
    state.y = rememberedY_;
    return;
  }
  // The pen returns to the line start even when the number does not parse.
  if (StartsWith(tag, "<setstartx=") && size >= 13) {
    if (number("<setstartx=", n)) state.startX = int64_t{s.Padding} + s.PaddingLeft + n;
    state.x = state.startX;
    return;
  }
  // Counts in from availWidth, so it replaces the EndX of the settings.
  if (StartsWith(tag, "<setendx=") && size >= 11) {
    if (number("<setendx=", n)) state.rightLimit = state.availWidth - n;
    return;
  }
  if (StartsWith(tag, "<img=") && size >= 7) {
    int32_t width = 0, height = 0;
    if (state.canvas->DrawPicture(tag.substr(5, size - 6), Clamp32(state.x), Clamp32(state.y), width, height)) {
      // y moves down by the picture height less one line step, so the next line break leaves the
      // pen just below the picture; if the canvas reports no picture, the pen stays where it is.
      state.y += height - state.lineStep;
      state.x += width;
    }
    return;
  }
  // Anything unrecognised, including a tag whose size check fails, is drawn as it stands.
  DrawLiteral(state, tag);
}

std::string MarkupLinkAddress(std::string_view target) {
  if (StartsWith(target, "link:") || StartsWith(target, "http://www.") || StartsWith(target, "https://www."))
    return std::string(target);
  // A scheme the target names itself is kept only when it is a web or mail
  // address: file:, smb: and the like would hand a local file or program to
  // the desktop's handler. "host:8080" is a port, not a scheme.
  size_t letters = 0;
  while (letters < target.size() && std::isalpha(static_cast<unsigned char>(target[letters]))) ++letters;
  if (letters > 0 && letters < target.size() && target[letters] == ':' &&
      !(letters + 1 < target.size() && std::isdigit(static_cast<unsigned char>(target[letters + 1])))) {
    const std::string scheme = UTF8LowerCase(target.substr(0, letters));
    // The scheme is lowered, but the "://" test is on the original text.
    const bool web = (scheme == "http" || scheme == "https") && target.substr(letters, 3) == "://";
    return web || scheme == "mailto" ? std::string(target) : std::string();
  }
  if (StartsWith(target, "es.") || StartsWith(target, "fr.") || StartsWith(target, "www."))
    return "http://" + std::string(target);
  return "http://www." + std::string(target);
}

bool MarkupLinkNumber(std::string_view address, int32_t &number) {
  // The colon searched for is the one in "link:", and blanks around the number are trimmed away.
  if (!StartsWith(address, "link:")) return false;
  // The integer forms the tags read: "link:$1F" and "link:0x1F" are 31.
  return TryStrToIntPrefixed(Trim(address.substr(address.find(':') + 1)), number);
}

std::string MarkupAddressWithAppendix(std::string_view address, std::string_view appendix,
                                      std::string_view forPart) {
  std::string result(address);
  // An empty part never adds the appendix.
  if (!forPart.empty() && UTF8LowerCase(address).find(UTF8LowerCase(forPart)) != std::string::npos)
    result += appendix;
  return result;
}

// Line breaks are only "\r\n" pairs, so a lone "\n" stays as it is.
std::string MarkupCreateLinks(std::string_view text, bool lineBreaks, bool links) {
  std::string result(text);
  if (lineBreaks) result = RegExReplace(result, "\r\n", "<p>");
  if (links) {
    // An address must follow a blank, have a dot and a 2 to 4 letter ending, and have a path after
    // a slash, all lower case. The forms ending in a dot run first, since the path characters
    // include "." and the plain form would take a sentence's final dot into the link.
    result = RegExReplace(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)\\. ", " <a=$1>$1</a>\\. ");
    result = RegExReplace(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)\\.$", " <a=$1>$1</a>\\.");
    result = RegExReplace(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+) ", " <a=$1>$1</a> ");
    result = RegExReplace(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)$", " <a=$1>$1</a>");
  }
  return result;
}

} // namespace ombrix
