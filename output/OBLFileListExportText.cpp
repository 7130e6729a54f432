#include "output/OBLFileListExportText.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLColors.h"
#include "base/OBLFileReplace.h"
#include "base/OBLUnicode.h"
#include "base/OBLUnicodeShown.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportGroups.h"
#include "output/OBLFileListExportSpreadsheet.h"
#include "output/OBLMarkupEscape.h"
#include "texts/SprFailureTexts.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <optional>

namespace ombrix {

namespace {

constexpr std::string_view kCRLF = "\r\n";

// A writer hands its text on in pieces of about this size.
constexpr size_t kPieceBytes = size_t{1} << 20;
// Rows between two progress reports.
constexpr int64_t kRowsPerReport = 64;

// What Trim removes.
bool IsTrimByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Where a writer's text goes. Kept whole, it stays in the writer's text; in
// pieces, each row end hands on what lies before the text's last line feed
// once that is a full piece, so the text is never held whole. Trimming (the
// grouped TXT) holds back what could still turn out to be the text's end.
class TTextPace {
public:
  TTextPace() = default;
  TTextPace(const TTextPieceSink *sink, const TOutputProgress *progress, int64_t total, bool trim)
      : sink_(sink), progress_(progress), total_(total), trim_(trim) {}

  void SetTrim(bool trim) { trim_ = trim; }
  // After each row; false when the output is to stop.
  bool Row(std::string &out) {
    ++done_;
    if (progress_ && *progress_ && done_ % kRowsPerReport == 0 && !(*progress_)(done_, total_)) return false;
    if (!sink_ || out.size() < kPieceBytes) return true;
    if (trim_ && !handed_) {
      size_t lead = 0;
      while (lead < out.size() && IsTrimByte(out[lead])) ++lead;
      out.erase(0, lead);
    }
    size_t end = out.size();
    if (trim_)
      while (end > 0 && IsTrimByte(out[end - 1])) --end;
    const size_t lineFeed = end == 0 ? std::string::npos : out.rfind('\n', end - 1);
    if (lineFeed == std::string::npos) return true;
    return HandOn(out, lineFeed + 1);
  }
  // The end of the text: trimmed when asked, the rest handed on.
  bool Finish(std::string &out) {
    if (trim_) {
      size_t end = out.size();
      while (end > 0 && IsTrimByte(out[end - 1])) --end;
      out.resize(end);
      if (!handed_) {
        size_t lead = 0;
        while (lead < out.size() && IsTrimByte(out[lead])) ++lead;
        out.erase(0, lead);
      }
    }
    return !sink_ || out.empty() || HandOn(out, out.size());
  }

private:
  bool HandOn(std::string &out, size_t size) {
    handed_ = true;
    const bool ok = (*sink_)(std::string_view(out).substr(0, size));
    out.erase(0, size);
    return ok;
  }

  const TTextPieceSink *sink_ = nullptr;
  const TOutputProgress *progress_ = nullptr;
  int64_t total_ = 0, done_ = 0;
  bool trim_ = false, handed_ = false;
};

// The rows of the plain table: a held table, or made one at a time from the
// list (GetExportTableRows), so that no table is held.
class TPlainRows {
public:
  explicit TPlainRows(const TContentTable &table) : table_(&table), count_(table.size()) {}
  explicit TPlainRows(const TFileListExportSource &list) {
    size_t columns = 0;
    GetExportTableRows(list, false, false, false, count_, columns, fill_);
  }
  size_t Count() const { return count_; }
  // Valid until the next call.
  const TStrArray &Row(size_t r) {
    if (table_)
      table_->GetRow(r, cells_);
    else
      fill_(r, cells_, links_);
    return cells_;
  }

private:
  const TContentTable *table_ = nullptr;
  size_t count_ = 0;
  TExportRowFiller fill_;
  TStrArray cells_;
  TBooleanArray links_;
};

int32_t Length(std::string_view text) { return static_cast<int32_t>(UTF8Length(text)); }

// A cell of the aligned text as it is shown: one line, valid UTF-8, no
// character that reverses text (UTF8ShownInLine); a painted one is its shown
// part (UTF8ShownPart). The usual cell needs no copy.
class TShownCell {
public:
  explicit TShownCell(std::string_view cell, bool painted = false) : text_(cell) {
    if (painted) {
      cell = UTF8ShownPart(cell);
      text_ = cell;
    }
    if (!UTF8ShownInLineAsIs(cell)) {
      shown_ = UTF8ShownInLine(cell);
      text_ = shown_;
    }
  }
  std::string_view Text() const { return text_; }
  int32_t Length() const { return static_cast<int32_t>(UTF8ShownLength(text_)); }

private:
  std::string_view text_;
  std::string shown_;
};

// A text shown on one line, TAB characters kept.
std::string ShownKeepingTabs(std::string_view text) {
  if (UTF8ShownInLineAsIs(text)) return std::string(text);
  std::string out;
  for (size_t start = 0;;) {
    const size_t tab = text.find('\t', start);
    out += UTF8ShownInLine(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return out;
    out += '\t';
    start = tab + 1;
  }
}

// Byte offsets of the first 0..n code points of a text, so that a fill of any
// gap is one substring.
std::vector<size_t> PrefixOffsets(std::string_view text) {
  std::vector<size_t> offsets = UTF8CodePointStarts(text);
  offsets.push_back(text.size());
  return offsets;
}

// The column widths and the total width W shared by TXT and HTML.
struct TColumnWidths {
  std::vector<int32_t> Widths;
  int32_t Total = 0;
};

void WidenBy(TColumnWidths &widths, const TStrArray &row, bool painted) {
  for (size_t c = 0; c < row.size() && c < widths.Widths.size(); ++c)
    widths.Widths[c] = std::max(widths.Widths[c], TShownCell(row[c], painted).Length());
}

TColumnWidths StartWidths(const TFileListViewExportFormatInfo &info,
                          const TFileListViewExportColumnFormatInfoArray &formats, bool painted) {
  TColumnWidths widths;
  widths.Widths.assign(formats.size(), 0);
  if (info.ShowColumnHeaders)
    for (size_t c = 0; c < formats.size(); ++c) widths.Widths[c] = TShownCell(formats[c].Caption, painted).Length();
  return widths;
}

void FinishWidths(TColumnWidths &widths, const TFileListViewExportFormatInfo &info) {
  int64_t total = 0;
  for (int32_t w : widths.Widths) total += w;
  if (!widths.Widths.empty())
    total += static_cast<int64_t>(widths.Widths.size() - 1) * Length(info.TXTVerticalSeparator);
  widths.Total = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// What the grouped writers start from: the column formats, the groups (entry
// positions, captions and totals, no cells) and the cell texts that make each
// entry's row when it is written; the TXT and HTML writers measure the widths
// over all rows first (MeasureWidths), keeping no row.
class TGroupedExport {
public:
  explicit TGroupedExport(const TFileListExportSource &list) : list_(list), texts_(list) {
    GetExportColumnFormatInfo(list, Formats);
    GetExportGroups(list, Groups, false);
    Groups.ReleaseWork();
  }

  // The row of an entry, valid until the next call.
  const TStrArray &Row(int32_t entry) {
    GetExportGroupRow(texts_, Groups, entry, row_);
    return row_;
  }

  // A first pass over the rows of all groups; false when pace says stop.
  bool MeasureWidths(std::string &out, TTextPace &pace, bool painted = false) {
    const TFileListViewExportFormatInfo &info = list_.ExportFormatInfo();
    Widths = StartWidths(info, Formats, painted);
    for (const TFileListViewExportGroup &group : Groups)
      for (int32_t entry : group.EntryIndices) {
        WidenBy(Widths, Row(entry), painted);
        if (!pace.Row(out)) return false;
      }
    FinishWidths(Widths, info);
    return true;
  }

  TFileListViewExportColumnFormatInfoArray Formats;
  TFileListViewExportGroupArray Groups;
  TColumnWidths Widths;

private:
  const TFileListExportSource &list_;
  const TFileListExportCellTexts texts_;
  TStrArray row_;
};

// A shown text as written: a file gets it as it is; a painted text gets it
// isolated, so that a cell keeps its own direction beside the others.
void AppendShown(std::string &out, std::string_view shown, bool painted) {
  if (painted && !shown.empty())
    out += UTF8IsolatedForPainting(shown);
  else
    out += shown;
}

// Aligned text lines: the fill text of each column is prepared once.
class TTXTLineWriter {
public:
  TTXTLineWriter(const TFileListViewExportFormatInfo &info, const TFileListViewExportColumnFormatInfoArray &formats,
                 const TColumnWidths &widths, bool painted = false)
      : separator_(info.TXTVerticalSeparator), formats_(formats), widths_(widths), painted_(painted) {
    for (size_t c = 0; c < formats.size(); ++c) {
      // The padding repeated until it covers the widest possible gap.
      std::string fill;
      const int32_t w = widths.Widths[c];
      const int32_t paddingLength = Length(info.TXTPaddingChar);
      if (paddingLength > 0) {
        for (int32_t n = 0; n < w + paddingLength; n += paddingLength) fill += info.TXTPaddingChar;
        fill = std::string(FirstCodePoints(fill, static_cast<size_t>(w)));
      }
      offsets_.push_back(PrefixOffsets(fill));
      fills_.push_back(std::move(fill));
    }
  }

  void AppendLine(std::string &out, const TStrArray &cells) const {
    for (size_t c = 0; c < formats_.size(); ++c) {
      if (c > 0) out += separator_;
      AppendFilled(out, c < cells.size() ? std::string_view(cells[c]) : std::string_view(), c);
    }
  }

private:
  std::string_view Fill(size_t column, int32_t count) const {
    const std::vector<size_t> &offsets = offsets_[column];
    const size_t n = std::min(static_cast<size_t>(count), offsets.size() - 1);
    return std::string_view(fills_[column]).substr(0, offsets[n]);
  }

  void AppendFilled(std::string &out, std::string_view cell, size_t column) const {
    const TShownCell shown(cell, painted_);
    const std::string_view text = shown.Text();
    const int32_t gap = widths_.Widths[column] - shown.Length();
    if (gap <= 0) {
      AppendShown(out, text, painted_);
      return;
    }
    switch (formats_[column].Alignment) {
    case taLeftJustify:
      AppendShown(out, text, painted_);
      out += Fill(column, gap);
      break;
    case taRightJustify:
      out += Fill(column, gap);
      AppendShown(out, text, painted_);
      break;
    case taCenter:
      out += Fill(column, gap / 2);
      AppendShown(out, text, painted_);
      out += Fill(column, gap / 2 + gap % 2);
      break;
    default: break;
    }
  }

  const std::string &separator_;
  const TFileListViewExportColumnFormatInfoArray &formats_;
  const TColumnWidths &widths_;
  bool painted_;
  std::vector<std::string> fills_;
  std::vector<std::vector<size_t>> offsets_;
};

TStrArray CaptionCells(const TFileListViewExportColumnFormatInfoArray &formats) {
  TStrArray cells;
  for (const auto &format : formats) cells.push_back(format.Caption);
  return cells;
}

void AppendHeading(std::string &out, const TFileListViewExportFormatInfo &info, bool painted) {
  if (info.ShowHeading && !info.Heading.empty()) {
    AppendShown(out, TShownCell(info.Heading, painted).Text(), painted);
    out += kCRLF;
    out += kCRLF;
  }
}

// Two passes over the rows: the widths, then the lines.
bool WriteTXTPlain(const TFileListExportSource &list, TPlainRows &rows, std::string &out, TTextPace &pace,
                   bool painted = false) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  TColumnWidths widths = StartWidths(info, formats, painted);
  for (size_t r = 0; r < rows.Count(); ++r) {
    WidenBy(widths, rows.Row(r), painted);
    if (!pace.Row(out)) return false;
  }
  FinishWidths(widths, info);
  const TTXTLineWriter lines(info, formats, widths, painted);

  AppendHeading(out, info, painted);
  if (info.ShowColumnHeaders) {
    lines.AppendLine(out, CaptionCells(formats));
    out += kCRLF;
    if (info.TXTSeparatorLines) out += TXTSeparatorLine(info.TXTHorizontalSeparator, widths.Total);
  }
  for (size_t r = 0; r < rows.Count(); ++r) {
    if (r > 0) out += kCRLF;
    lines.AppendLine(out, rows.Row(r));
    if (!pace.Row(out)) return false;
  }
  if (HasExportSummary(list)) {
    out += kCRLF;
    if (info.TXTSeparatorLines) out += TXTSeparatorLine(info.TXTHorizontalSeparator, widths.Total);
    out += GetExportSummary(list);
  }
  return pace.Finish(out);
}

// The whole text is trimmed.
bool WriteTXTGrouped(const TFileListExportSource &list, std::string &out, TTextPace &pace, bool painted = false) {
  pace.SetTrim(true);
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  TGroupedExport grouped(list);
  if (!grouped.MeasureWidths(out, pace, painted)) return false;
  const auto &formats = grouped.Formats;
  const auto &groups = grouped.Groups;
  const auto &widths = grouped.Widths;
  const TTXTLineWriter lines(info, formats, widths, painted);
  const std::string separatorLine =
      info.TXTSeparatorLines ? TXTSeparatorLine(info.TXTHorizontalSeparator, widths.Total) : std::string();
  const TStrArray captions = CaptionCells(formats);
  const bool summary = HasExportSummary(list);

  AppendHeading(out, info, painted);
  if (info.ShowColumnHeaders && !info.GroupColumnHeaders) {
    lines.AppendLine(out, captions);
    out += kCRLF;
    out += separatorLine;
    if (info.GroupCaptionRows) out += kCRLF;
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    const TFileListViewExportGroup &group = groups[g];
    if (g > 0) out += kCRLF;
    if (info.GroupCaptionRows) {
      AppendShown(out, TShownCell(group.Caption, painted).Text(), painted);
      out += kCRLF;
      out += separatorLine;
    }
    if (info.GroupColumnHeaders) {
      lines.AppendLine(out, captions);
      out += kCRLF;
      out += separatorLine;
    }
    for (int32_t entry : group.EntryIndices) {
      lines.AppendLine(out, grouped.Row(entry));
      out += kCRLF;
      if (!pace.Row(out)) return false;
    }
    if (summary && info.GroupSummary) {
      out += separatorLine;
      const std::string groupSummary = GetExportGroupSummary(list, group);
      if (!groupSummary.empty()) {
        out += groupSummary;
        out += kCRLF;
      }
    }
  }
  if (summary) {
    out += kCRLF;
    out += separatorLine;
    out += GetExportSummary(list);
  }
  return pace.Finish(out);
}

// Decides quoting in one pass over a cell: with a one-byte separator and
// quote (the usual case) a byte table marks every byte that forces quotes.
class TCSVCellWriter {
public:
  TCSVCellWriter(std::string_view separator, std::string_view quote, bool alwaysQuote, bool painted = false)
      : separator_(separator), quote_(quote), alwaysQuote_(alwaysQuote),
        singleBytes_(separator.size() <= 1 && quote.size() <= 1), painted_(painted) {
    special_['\r'] = special_['\n'] = true;
    if (separator.size() == 1) special_[static_cast<unsigned char>(separator[0])] = true;
    if (quote.size() == 1) special_[static_cast<unsigned char>(quote[0])] = true;
  }

  void Append(std::string &out, std::string_view cell) const {
    if (painted_) {
      // The cell as the file has it, then shown on one line and isolated.
      std::string written;
      AppendWritten(written, cell, true);
      out += UTF8IsolatedForPainting(UTF8ShownInLine(written));
      return;
    }
    AppendWritten(out, cell, false);
  }

private:
  // shownPart: quoted as the whole value is, with its shown part inside.
  void AppendWritten(std::string &out, std::string_view cell, bool shownPart) const {
    std::string changed;
    if (!IsValidUTF8(cell)) {
      changed = UTF8OrReplaced(cell);
      cell = changed;
    }
    const bool formula = CSVCellReadAsFormula(cell);
    if (formula) {
      // The apostrophe makes a spreadsheet take the cell for text; it is
      // doubled like any other quote when it is the quote.
      changed = "'" + std::string(cell);
      cell = changed;
    }
    const bool quoted = formula || NeedsQuotes(cell);
    if (shownPart) cell = UTF8ShownPart(cell);
    if (!quoted) {
      out += cell;
      return;
    }
    out += quote_;
    if (quote_.empty()) {
      out += cell;
    } else {
      size_t pos = 0;
      for (size_t hit; (hit = cell.find(quote_, pos)) != std::string_view::npos; pos = hit + quote_.size()) {
        out += cell.substr(pos, hit + quote_.size() - pos);
        out += quote_;
      }
      out += cell.substr(pos);
    }
    out += quote_;
  }

  bool NeedsQuotes(std::string_view cell) const {
    if (alwaysQuote_) return true;
    if (singleBytes_) {
      for (char c : cell)
        if (special_[static_cast<unsigned char>(c)]) return true;
      return false;
    }
    return (!quote_.empty() && cell.find(quote_) != std::string_view::npos) ||
           (!separator_.empty() && cell.find(separator_) != std::string_view::npos) ||
           cell.find_first_of("\r\n") != std::string_view::npos;
  }

  std::string_view separator_, quote_;
  bool alwaysQuote_;
  bool singleBytes_;
  bool painted_;
  std::array<bool, 256> special_{};
};

// The CSV writer reads separator and quote as given, so that the
// tab-separated form needs no change to the list's settings.
bool WriteCSV(const TFileListExportSource &list, TPlainRows *plainRows, std::string &out, std::string separator,
              std::string quote, bool quoteOnlyIfNecessary, TTextPace &pace, bool painted = false) {
  bool alwaysQuote = !quoteOnlyIfNecessary;
  if (separator.find('%') != std::string::npos)
    separator = StringReplaceUTF8(separator, "%tab%", "\t", rfReplaceAll | rfIgnoreCase);
  if (quote.find('%') != std::string::npos)
    quote = StringReplaceUTF8(quote, "%tab%", "\t", rfReplaceAll | rfIgnoreCase);
  if (quote.empty()) {
    quote = "\"";
    alwaysQuote = false;
  }
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  const TCSVCellWriter cells(separator, quote, alwaysQuote, painted);
  // A painted separator keeps its TAB, which breaks no line.
  const std::string shownSeparator = painted ? ShownKeepingTabs(separator) : separator;
  auto appendLine = [&](const TStrArray &row) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += shownSeparator;
      cells.Append(out, row[c]);
    }
    out += kCRLF;
  };
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  if (info.ShowColumnHeaders) appendLine(CaptionCells(formats));

  if (plainRows) {
    for (size_t r = 0; r < plainRows->Count(); ++r) {
      appendLine(plainRows->Row(r));
      if (!pace.Row(out)) return false;
    }
    return pace.Finish(out);
  }
  TGroupedExport grouped(list);
  for (const TFileListViewExportGroup &group : grouped.Groups) {
    out += kCRLF;
    // A one-cell line under the same quoting, so a separator in a key
    // cannot shift the columns.
    cells.Append(out, group.Caption);
    out += kCRLF;
    for (int32_t entry : group.EntryIndices) {
      appendLine(grouped.Row(entry));
      if (!pace.Row(out)) return false;
    }
  }
  return pace.Finish(out);
}

// HTML ------------------------------------------------------------------

bool HTMLStyled(const TFileListViewExportFormatInfo &info) {
  return info.HTMLStyle == hsMinimal || info.HTMLStyle == hsStyleSheet;
}

bool HoldsRightToLeft(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t length = 1;
    const int32_t cp = static_cast<unsigned char>(text[pos]) < 0x80 ? -1 : UTF8DecodeAt(text, pos, length);
    if (cp >= 0) {
      const UCharDirection d = u_charDirection(cp);
      if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
    }
    pos += length;
  }
  return false;
}

// A text of the page as the list shows it: one line, bidirectional controls
// as the visible mark. The usual text comes back as it is, without a copy.
// The isolate marks of the shown form are left out: a file holds no marks,
// and the page isolates with markup instead.
std::string_view HTMLShownText(std::string_view text, std::string &storage) {
  if (UTF8ShownInLineAsIs(text)) return text;
  storage = UTF8ShownInLine(text);
  return storage;
}

// A shown text, escaped; one that holds right-to-left letters isolated in its
// own direction, so that it cannot reorder the text around it. A span with
// dir="auto" isolates as <bdi> does, and older HTML parsers know it.
void AppendHTMLShownText(std::string &out, std::string_view shown) {
  const bool isolate = HoldsRightToLeft(shown);
  if (isolate) out += "<span dir=\"auto\">";
  AppendMarkupText(out, shown);
  if (isolate) out += "</span>";
}

void AppendHTMLShown(std::string &out, std::string_view text) {
  std::string storage;
  AppendHTMLShownText(out, HTMLShownText(text, storage));
}

// Spreadsheet programs open HTML tables too, and LibreOffice's import skips
// leading blanks before it looks for a formula.
bool HTMLCellReadAsFormula(std::string_view shown) {
  const size_t start = shown.find_first_not_of(" \t\r\n\f");
  return start != std::string_view::npos && CSVCellReadAsFormula(shown.substr(start));
}

void AppendHTMLHead(const TFileListExportSource &list, std::string &out) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  out += "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>";
  std::string title;
  AppendMarkupText(out, HTMLShownText(list.Texts().FileList, title));
  out += "</title>\r\n";
  if (info.HTMLStyle == hsStyleSheet) {
    out += "<style type=\"text/css\">\r\n<!--\r\n";
    // Values from the settings go through the CSS forms, which no value can leave.
    const std::string fontName = CSSFontFamilyValue(info.HTMLFontName);
    const std::string fontSize = CSSSizeValue(info.HTMLFontSize);
    const std::string lineHeight = CSSSizeValue(info.HTMLLineHeight);
    out += "body{";
    if (!fontName.empty()) out += "font-family:\"" + fontName + "\";";
    if (!fontSize.empty()) out += "font-size:" + fontSize + ";";
    out += "color:#" + ColorToHexText(info.HTMLFontColor) + ";";
    if (!lineHeight.empty()) out += "line-height:" + lineHeight + ";";
    out += "background-color:#" + ColorToHexText(info.HTMLBackgroundColor) + "}\r\n";
    out += "-->\r\n</style> \r\n";
  }
  out += "</head><body>\r\n";
  if (info.ShowHeading && !info.Heading.empty()) {
    out += "<h1>";
    AppendHTMLShown(out, info.Heading);
    out += "</h1>\r\n";
  }
}

const char *HTMLTableStart(const TFileListViewExportFormatInfo &info) {
  return HTMLStyled(info) ? "<table style=\"width:100%\">\r\n" : "<table>\r\n";
}

// sdnum: LibreOffice's HTML import reads the cell as the text it shows, where
// it would otherwise take it for a formula; browsers ignore the attribute.
void AppendHTMLDataCellStart(std::string &out, const TFileListViewExportFormatInfo &info, int32_t alignment,
                             bool asText) {
  out += "<td";
  if (HTMLStyled(info)) {
    if (alignment == taRightJustify) out += " style=\"text-align:right\"";
    if (alignment == taCenter) out += " style=\"text-align:center\"";
  }
  if (asText) out += " sdnum=\"1033;0;@\"";
  out += '>';
}

const char *HTMLCaptionCellStart(int32_t alignment) {
  if (alignment == taRightJustify) return "<td style=\"text-align:right;font-weight:bold\">";
  if (alignment == taCenter) return "<td style=\"text-align:center;font-weight:bold\">";
  return "<td style=\"font-weight:bold\">";
}

const char *HTMLCaptionCellWithWidthStart(int32_t alignment) {
  if (alignment == taRightJustify) return "<td style=\"text-align:right;font-weight:bold;width:";
  if (alignment == taCenter) return "<td style=\"text-align:center;font-weight:bold;width:";
  return "<td style=\"font-weight:bold;width:";
}

void AppendSummaryParagraph(std::string &out, const TFileListViewExportFormatInfo &info, std::string_view text) {
  out += HTMLStyled(info) ? "<p style=\"font-style:italic\">" : "<p>";
  AppendHTMLShown(out, text);
  out += "</p>\r\n";
}

// Name columns get file links with LinkHTML: the label escaped, the URL
// percent-encoded by the one link form.
class THTMLRowWriter {
public:
  THTMLRowWriter(const TFileListExportSource &list, const TFileListViewExportColumnFormatInfoArray &formats)
      : list_(list), info_(list.ExportFormatInfo()), formats_(formats) {
    for (const auto &column : list.ExportColumns())
      linked_.push_back(info_.LinkHTML && column.ColumnType == flvColName);
  }

  void AppendRow(std::string &out, const TStrArray &cells, int32_t entry) const {
    out += "<tr>";
    for (size_t c = 0; c < formats_.size(); ++c) {
      const std::string_view cell = c < cells.size() ? std::string_view(cells[c]) : std::string_view();
      std::string storage;
      const std::string_view shown = HTMLShownText(cell, storage);
      AppendHTMLDataCellStart(out, info_, formats_[c].Alignment, HTMLCellReadAsFormula(shown));
      if (c < linked_.size() && linked_[c] && entry >= 0 && entry < list_.ItemCount()) {
        std::string label;
        AppendHTMLShownText(label, shown);
        out += MakeFileLinkCell(list_.Item(entry).FullPath(), label);
      } else {
        AppendHTMLShownText(out, shown);
      }
      out += "</td>";
    }
    out += "</tr>\r\n";
  }

private:
  const TFileListExportSource &list_;
  const TFileListViewExportFormatInfo &info_;
  const TFileListViewExportColumnFormatInfoArray &formats_;
  std::vector<bool> linked_;
};

bool WriteHTMLPlain(const TFileListExportSource &list, TPlainRows &table, std::string &out, TTextPace &pace) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormatInfo(list, formats);
  const THTMLRowWriter rows(list, formats);

  AppendHTMLHead(list, out);
  out += HTMLTableStart(info);
  if (info.ShowColumnHeaders) {
    out += "<tr>";
    for (const auto &format : formats) {
      out += HTMLStyled(info) ? HTMLCaptionCellStart(format.Alignment) : "<td>";
      AppendHTMLShown(out, format.Caption);
      out += "</td>";
    }
    out += "</tr>\r\n";
  }
  for (size_t r = 0; r < table.Count(); ++r) {
    rows.AppendRow(out, table.Row(r), static_cast<int32_t>(r));
    if (!pace.Row(out)) return false;
  }
  out += "</table>\r\n";
  if (HasExportSummary(list)) AppendSummaryParagraph(out, info, GetExportSummary(list));
  out += "</body></html>";
  return pace.Finish(out);
}

bool WriteHTMLGrouped(const TFileListExportSource &list, std::string &out, TTextPace &pace) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  TGroupedExport grouped(list);
  if (!grouped.MeasureWidths(out, pace)) return false;
  const auto &formats = grouped.Formats;
  const auto &groups = grouped.Groups;
  const auto &widths = grouped.Widths;
  const THTMLRowWriter rows(list, formats);

  std::string captionRow = "<tr>";
  for (size_t c = 0; c < formats.size(); ++c) {
    if (!HTMLStyled(info)) {
      captionRow += "<td>";
    } else if (widths.Total > 0) {
      captionRow += HTMLCaptionCellWithWidthStart(formats[c].Alignment);
      captionRow += HTMLWidthPercentage(widths.Widths[c], widths.Total);
      captionRow += "%\">";
    } else {
      // No share of nothing: the cell without a width.
      captionRow += HTMLCaptionCellStart(formats[c].Alignment);
    }
    AppendHTMLShown(captionRow, formats[c].Caption);
    captionRow += "</td>";
  }
  captionRow += "</tr>\r\n";

  const bool summary = HasExportSummary(list);
  AppendHTMLHead(list, out);
  for (const TFileListViewExportGroup &group : groups) {
    if (info.GroupCaptionRows) {
      out += "<h2>";
      AppendHTMLShown(out, group.Caption);
      out += "</h2>\r\n";
    }
    out += HTMLTableStart(info);
    if (info.GroupColumnHeaders) out += captionRow;
    for (int32_t entry : group.EntryIndices) {
      rows.AppendRow(out, grouped.Row(entry), entry);
      if (!pace.Row(out)) return false;
    }
    out += "</table>\r\n";
    if (summary && info.GroupSummary) {
      const std::string groupSummary = GetExportGroupSummary(list, group);
      if (!groupSummary.empty()) AppendSummaryParagraph(out, info, groupSummary);
    }
  }
  if (summary) AppendSummaryParagraph(out, info, GetExportSummary(list));
  out += "</body></html>";
  return pace.Finish(out);
}

// The TXT, CSV or HTML text of a list with entries, each row's cells made
// as it is written.
bool WriteListText(const TFileListExportSource &list, int32_t syntax, std::string &out, TTextPace &pace,
                   bool painted = false) {
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  if (!list.GroupingInForce()) {
    TPlainRows rows(list);
    switch (syntax) {
    case etsTXT: return WriteTXTPlain(list, rows, out, pace, painted);
    case etsCSV:
      return WriteCSV(list, &rows, out, info.CSVSeparator, info.CSVQuote, info.CSVQuoteOnlyIfNecessary, pace,
                      painted);
    case etsHTML: return WriteHTMLPlain(list, rows, out, pace);
    default: return true;
    }
  }
  switch (syntax) {
  case etsTXT: return WriteTXTGrouped(list, out, pace, painted);
  case etsCSV:
    return WriteCSV(list, nullptr, out, info.CSVSeparator, info.CSVQuote, info.CSVQuoteOnlyIfNecessary, pace, painted);
  case etsHTML: return WriteHTMLGrouped(list, out, pace);
  default: return true;
  }
}

// Rows a writer goes through: TXT measures the rows first, and grouped HTML
// too (its column shares).
int64_t ProgressSteps(const TFileListExportSource &list, int32_t syntax) {
  const int64_t rows = list.ItemCount();
  return syntax == etsTXT || (syntax == etsHTML && list.GroupingInForce()) ? 2 * rows : rows;
}

} // namespace

std::string_view FirstCodePoints(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t n = 0; n < count && pos < text.size(); ++n) {
    size_t length = 1;
    UTF8DecodeAt(text, pos, length);
    pos += std::max<size_t>(length, 1);
  }
  return text.substr(0, std::min(pos, text.size()));
}

std::string FillTextToWidth(std::string_view text, int32_t width, int32_t alignment, std::string_view padding) {
  TFileListViewExportFormatInfo info;
  info.TXTPaddingChar = std::string(padding);
  info.TXTVerticalSeparator.clear();
  TFileListViewExportColumnFormatInfoArray formats{{"", alignment}};
  TColumnWidths widths;
  widths.Widths = {width};
  const TTXTLineWriter writer(info, formats, widths);
  std::string out;
  writer.AppendLine(out, {std::string(text)});
  return out;
}

std::string TXTSeparatorLine(std::string_view separator, int32_t width) {
  std::string line(separator);
  const int32_t length = Length(separator);
  if (length > 0 && length < width) {
    std::string repeated;
    for (int32_t n = 0; n < width - length; n += length) repeated += separator;
    line += FirstCodePoints(repeated, static_cast<size_t>(width - length));
  }
  line += kCRLF;
  return line;
}

void AppendCSVCell(std::string &out, std::string_view cell, std::string_view separator, std::string_view quote,
                   bool alwaysQuote) {
  TCSVCellWriter(separator, quote, alwaysQuote).Append(out, cell);
}

bool CSVCellReadAsFormula(std::string_view cell) {
  if (cell.empty()) return false;
  const char first = cell[0];
  if (first == '=' || first == '@' || first == '\t' || first == '\r') return true;
  if (first != '+' && first != '-') return false;
  // A signed number ("-5", "-1,234.5") is read as that number, never as a formula.
  bool digit = false;
  for (char c : cell.substr(1)) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != ',' && c != ' ') return true;
  }
  return !digit;
}

std::string HTMLWidthPercentage(int32_t width, int32_t total) {
  static const TNumberFormat point{".", ""};
  if (total <= 0) return "0.00";
  return FormatFloatFixed(static_cast<double>(width) / total * 100.0, 2, false, point);
}

namespace {

void WritePlainText(const TFileListExportSource &list, const TContentTable &table, std::string &text, int32_t syntax,
                    bool painted) {
  text.clear();
  if (list.ItemCount() == 0) return;
  const TFileListViewExportFormatInfo &info = list.ExportFormatInfo();
  // One allocation for the usual text: cells plus room for fill and markup.
  text.reserve(4096 + table.TextBytes() +
               table.size() * (16 + table.ColumnCount() * (syntax == etsHTML ? size_t{40} : size_t{4})));
  TPlainRows rows(table);
  TTextPace whole;
  switch (syntax) {
  case etsTXT: WriteTXTPlain(list, rows, text, whole, painted); break;
  case etsCSV:
    WriteCSV(list, &rows, text, info.CSVSeparator, info.CSVQuote, info.CSVQuoteOnlyIfNecessary, whole, painted);
    break;
  case etsHTML: WriteHTMLPlain(list, rows, text, whole); break;
  default: break;
  }
}

// The whole text at once: the file's, or with painted the one a preview shows.
void WriteWholeText(const TFileListExportSource &list, std::string &text, int32_t syntax, bool painted) {
  text.clear();
  if (list.ItemCount() == 0) return;
  if (syntax == etsDIF) {
    GetListAsDIF(list, text); // with the spreadsheet hand-off
    return;
  }
  if (syntax != etsTXT && syntax != etsCSV && syntax != etsHTML) return;
  if (!list.GroupingInForce()) {
    TContentTable table;
    GetExportTable(list, table, false, false, false, false);
    WritePlainText(list, table, text, syntax, painted);
    return;
  }
  TTextPace whole;
  WriteListText(list, syntax, text, whole, painted);
}

bool SaveText(const TFileListExportSource &list, int32_t syntax, const std::string &fileName, int32_t codePage,
              bool withBOM, std::string *error, const TOutputProgress &progress) {
  TFileWriteFailure failure;
  if (WriteTextFileInPieces(
          fileName, codePage, withBOM,
          [&](const TTextPieceSink &put) { return WriteExportText(list, syntax, put, progress); }, &failure))
    return true;
  SetFailureText(error, failure);
  return false;
}

} // namespace

bool WriteExportText(const TFileListExportSource &list, int32_t syntax, const TTextPieceSink &put,
                     const TOutputProgress &progress) {
  if (list.ItemCount() == 0) return true;
  if (syntax == etsDIF) return WriteListAsDIF(list, false, put, progress);
  if (syntax != etsTXT && syntax != etsCSV && syntax != etsHTML) return true;
  std::string out;
  TTextPace pace(&put, &progress, ProgressSteps(list, syntax), false);
  return WriteListText(list, syntax, out, pace);
}

bool SaveAsTXT(const TFileListExportSource &list, const std::string &fileName, int32_t codePage, bool withBOM,
               std::string *error, const TOutputProgress &progress) {
  return SaveText(list, etsTXT, fileName, codePage, withBOM, error, progress);
}

bool SaveAsCSV(const TFileListExportSource &list, const std::string &fileName, int32_t codePage, bool withBOM,
               std::string *error, const TOutputProgress &progress) {
  return SaveText(list, etsCSV, fileName, codePage, withBOM, error, progress);
}

bool SaveAsHTML(const TFileListExportSource &list, const std::string &fileName, std::string *error,
                const TOutputProgress &progress) {
  return SaveText(list, etsHTML, fileName, cpUTF8, false, error, progress);
}

namespace {


// A markup line with each run of text between tags isolated, so that
// right-to-left cells cannot swap places across the tags between them.
void AppendMarkupLineIsolated(std::string &out, std::string_view line) {
  for (size_t pos = 0; pos < line.size();) {
    if (line[pos] == '<') {
      const size_t end = line.find('>', pos);
      const size_t next = end == std::string_view::npos ? line.size() : end + 1;
      out += line.substr(pos, next - pos);
      pos = next;
      continue;
    }
    const size_t next = std::min(line.find('<', pos), line.size());
    const std::string_view run = line.substr(pos, next - pos);
    if (run.find_first_not_of(' ') == std::string_view::npos)
      out += run;
    else
      out += UTF8IsolatedForPainting(UTF8ShownPart(run));
    pos = next;
  }
}

// The file's text with every line shown on one line (lines end with CR LF),
// and each value as its shown part: a text run between tags, or a line that
// holds one value (DIF).
std::string ShownLines(std::string_view text, bool markup) {
  std::string out;
  for (size_t start = 0;;) {
    const size_t end = text.find(kCRLF, start);
    const std::string_view whole =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const std::string line = ShownKeepingTabs(markup ? whole : UTF8ShownPart(whole));
    if (markup)
      AppendMarkupLineIsolated(out, line);
    else
      out += line;
    if (end == std::string_view::npos) return out;
    out += kCRLF;
    start = end + 2;
  }
}

} // namespace

void GetPlainExportTextFromTable(const TFileListExportSource &list, const TContentTable &table, std::string &text,
                                 int32_t syntax) {
  WritePlainText(list, table, text, syntax, false);
}

void GetExportText(const TFileListExportSource &list, std::string &text, int32_t syntax) {
  WriteWholeText(list, text, syntax, false);
}

void GetExportTextForPainting(const TFileListExportSource &list, std::string &text, int32_t syntax) {
  if (syntax == etsTXT || syntax == etsCSV) {
    WriteWholeText(list, text, syntax, true);
    return;
  }
  std::string file;
  if (syntax == etsDIF && list.ItemCount() > 0) {
    // What the DIF file holds: its caption row too, counted in its tuples.
    WriteListAsDIF(list, true, [&file](std::string_view piece) {
      file += piece;
      return true;
    });
  } else {
    WriteWholeText(list, file, syntax, false);
  }
  text = ShownLines(file, syntax == etsHTML);
}

bool GetExportTextForPainting(const TFileListExportSource &list, std::string &text, int32_t syntax,
                              const TOutputProgress &progress) {
  text.clear();
  if (syntax != etsTXT && syntax != etsCSV) {
    GetExportTextForPainting(list, text, syntax);
    return true;
  }
  if (list.ItemCount() == 0) return true;
  TTextPace pace(nullptr, &progress, ProgressSteps(list, syntax), false);
  return WriteListText(list, syntax, text, pace, true);
}

void GetListAsTXT(const TFileListExportSource &list, std::string &text) { GetExportText(list, text, etsTXT); }
void GetListAsCSV(const TFileListExportSource &list, std::string &text) { GetExportText(list, text, etsCSV); }
void GetListAsHTML(const TFileListExportSource &list, std::string &text) { GetExportText(list, text, etsHTML); }

bool WriteTabSeparatedText(const TFileListExportSource &list, const TTextPieceSink &put,
                           const TOutputProgress &progress) {
  if (list.ItemCount() == 0) return true;
  std::string out;
  TTextPace pace(&put, &progress, list.ItemCount(), false);
  std::optional<TPlainRows> rows;
  if (!list.GroupingInForce()) rows.emplace(list);
  return WriteCSV(list, rows ? &*rows : nullptr, out, "\t", list.ExportFormatInfo().CSVQuote, true, pace);
}

void GetListAsTabSeparatedText(const TFileListExportSource &list, std::string &text) {
  text.clear();
  if (list.ItemCount() == 0) return;
  // Rows one at a time: the copy holds the text, not a table besides.
  TTextPace whole;
  std::optional<TPlainRows> rows;
  if (!list.GroupingInForce()) rows.emplace(list);
  WriteCSV(list, rows ? &*rows : nullptr, text, "\t", list.ExportFormatInfo().CSVQuote, true, whole);
}

} // namespace ombrix
