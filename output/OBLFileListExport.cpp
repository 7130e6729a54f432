#include "output/OBLFileListExport.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLCodePages.h"
#include "base/OBLPathDisplay.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "output/OBLFileListExportGroups.h"
#include "base/OBLFileURL.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLTextInfo.h"

#include <cmath>
#include <memory>

namespace ombrix {

namespace {

std::string Decimal(int64_t value) { return std::to_string(value); }

std::string AsciiUpper(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

} // namespace

std::string MakeFileLinkCell(std::string_view fullPath, std::string_view text) {
  std::string out = "<a href=\"";
  out += FileURLFromPath(fullPath);
  out += "\">";
  out += text;
  out += "</a>";
  return out;
}

std::string FormatFloatUpToTwoDecimals(double value, const TNumberFormat &format) {
  const std::string fixed = FormatFloatFixed(value, 2, false, format);
  // fixed is [-]digits + separator + two digits.
  const size_t sepSize = format.decimalSeparator.size();
  if (fixed.size() < sepSize + 3) return {};
  std::string decimals = fixed.substr(fixed.size() - 2);
  std::string whole = fixed.substr(0, fixed.size() - 2 - sepSize);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  const bool negative = !whole.empty() && whole[0] == '-';
  if (whole == "0" || whole == "-0") whole = negative ? "-" : "";
  if (decimals.empty()) return whole == "-" ? std::string() : whole;
  return whole + format.decimalSeparator + decimals;
}

std::string ExportResolutionText(int32_t r, int32_t unit, int32_t pixels, int32_t mode, bool showUnit,
                                 const TNumberFormat &format) {
  if (r == 0) return " ";
  constexpr double kCmPerInch = 2.54;
  std::string text;
  const char *unitText = "";
  auto printSize = [&](double perInchFactor) {
    // perInchFactor turns p / r into the asked length.
    if (pixels < 1 || r < 1) return std::string("0");
    return FormatFloatFixed(static_cast<double>(pixels) / r * perInchFactor, 2, false, format);
  };
  switch (mode) {
  case 1:
    text = Decimal(unit == 2 ? RoundHalfEven(r * kCmPerInch) : r);
    unitText = " dpi";
    break;
  case 2:
    text = Decimal(unit == 1 ? RoundHalfEven(r / kCmPerInch) : r);
    unitText = " dpc";
    break;
  case 3:
    text = printSize(unit == 2 ? 1 / kCmPerInch : 1);
    unitText = " in";
    break;
  case 4:
    text = printSize(unit == 1 ? kCmPerInch : 1);
    unitText = " cm";
    break;
  default:
    text = Decimal(r);
    unitText = unit == 1 ? " dpi" : unit == 2 ? " dpc" : "";
    break;
  }
  if (showUnit) text += unitText;
  return text;
}

std::string ExportColorDepthText(int32_t bits, int32_t mode, bool showUnit, const std::string &colorsWord) {
  if (mode == 1) {
    std::string text;
    if (bits < 0)
      text = Decimal(RoundHalfEven(std::ldexp(1.0, bits)));
    else if (bits <= 62)
      text = Decimal(int64_t{1} << bits);
    else // exact digits of the power; empty beyond the double range
      text = FormatFloatFixed(std::ldexp(1.0, bits), 0, false, TNumberFormat{});
    if (showUnit) text += " " + colorsWord;
    return text;
  }
  if (mode == 2) {
    switch (bits) {
    case 1: return "Monochrom";
    case 15:
    case 16: return "High Color";
    case 24: return "True Color";
    case 30:
    case 32:
    case 36:
    case 42:
    case 48: return "Deep Color";
    default: return Decimal(bits) + " bit";
    }
  }
  return showUnit ? Decimal(bits) + " bit" : Decimal(bits);
}

// --- Cell texts -------------------------------------------------------------

TFileListExportCellTexts::TFileListExportCellTexts(const TFileListExportSource &list)
    : list_(list), info_(list.ExportFormatInfo()), settings_(FormatSettings()), numbers_(GetNumberFormat()),
      items_(list.Items()), dateDate_(PrepareDate(info_.DateFormatDate)),
      dateModified_(PrepareDate(info_.DateFormatModified)), dateCreated_(PrepareDate(info_.DateFormatCreated)),
      dateAccessed_(PrepareDate(info_.DateFormatAccessed)) {
  for (size_t i = 0; i < typeCaptions_.size(); ++i)
    typeCaptions_[i] = list.GetFileCategoryCaption(static_cast<int32_t>(i), false);
}

TFileListExportCellTexts::TDatePattern TFileListExportCellTexts::PrepareDate(const std::string &pattern) {
  TDatePattern p;
  p.Pattern = pattern;
  std::string key;
  for (char c : pattern)
    if (c != ' ') key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  p.Special = key == "UNIXTIMESTAMP" || key == "UNIX" || key == "MACTIMESTAMP" || key == "MAC" ||
              key == "JULIANDATE" || key == "JD";
  if (!p.Special) p.Prepared = PrepareDateFormatPattern(pattern);
  return p;
}

std::string TFileListExportCellTexts::DateText(const TDatePattern &pattern, TDateTime value) const {
  if (pattern.Special) return FormatDateTimeCustom(pattern.Pattern, value, settings_);
  return FormatDateTimeByPattern(pattern.Prepared, value, settings_);
}

std::string TFileListExportCellTexts::NameWithoutExtension(const TFileListViewItem &item) {
  return ExtractFileNameOnly(item.FileName());
}

std::string TFileListExportCellTexts::NameText(const TFileListViewItem &item) const {
  if (info_.NameWithExtension) return info_.NameWithPath ? item.FullPath() : std::string(item.FileName());
  std::string name = NameWithoutExtension(item);
  if (!info_.NameWithPath) return name;
  const std::string &path = item.FullPath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

std::string TFileListExportCellTexts::PathText(const std::string &fullPath) const {
  if (info_.PathMode == 0 && info_.PathWithFileName && info_.PathWithExtension) return fullPath;
  std::string text;
  std::string folder, name;
  if (!SplitPathAtLastBackslash(fullPath, folder, name)) {
    text = fullPath;
  } else {
    text = info_.PathMode == 1 ? GetFolderNameAtLevel(fullPath, -1) : folder;
    const bool endsInSlash = !text.empty() && text.back() == '/';
    if (info_.PathWithFileName) {
      if (!endsInSlash) text += '/';
      text += info_.PathWithExtension ? name : ExtractFileNameOnly(name);
    } else if (info_.PathTrailingDelimiter && !endsInSlash) {
      text += '/';
    }
  }
  // Mode 2 (the short 8.3 form) is the path itself on Linux.
  if (info_.PathMode == 3) {
    if (info_.PathFromLevel != 0) text = GetPathFromLevel(text, info_.PathFromLevel);
  } else if (info_.PathMode == 4) {
    text = ShortenPathForDisplay(text, info_.PathMaxLength < 1 ? 65 : info_.PathMaxLength);
  }
  return text;
}

std::string TFileListExportCellTexts::SizeText(int64_t size) const {
  return FormatFileSizeAs(size, info_.SizeType, info_.SizeDecimalPlaces, info_.SizeIncludeUnit,
                          info_.SizeThousandSeparator, numbers_);
}

// Width, height and aspect ratio of the combined columns: the image value
// when the entry has image information, else the video value.
std::string TFileListExportCellTexts::ImageVideoValue(const TFileListViewItem &item,
                                                      TFileListViewColumnType type) const {
  int32_t width = 0, height = 0;
  if (const TFileListViewImageInfo *image = list_.ImageInfo(item.ImageInfoIndex)) {
    width = image->Width;
    height = image->Height;
  } else if (const TFileListViewVideoInfo *video = list_.VideoInfo(item.VideoInfoIndex)) {
    width = video->Width;
    height = video->Height;
  } else {
    return {};
  }
  if (type == flvColCombinedWidth) return Decimal(width);
  if (type == flvColCombinedHeight) return Decimal(height);
  return FormatRatio(width, height, info_.CombinedAspectRatioMode, false, ":", numbers_);
}

std::string TFileListExportCellTexts::CellText(int32_t entry, TFileListViewColumnType type, bool link) const {
  std::string text = CellText(entry, type);
  if (link && type == flvColName) return MakeFileLinkCell(items_[static_cast<size_t>(entry)].FullPath(), text);
  return text;
}

std::string TFileListExportCellTexts::CellText(int32_t entry, TFileListViewColumnType type) const {
  const TFileListViewItem &item = items_[static_cast<size_t>(entry)];
  const TFileListViewExportFormatInfo &f = info_;
  switch (type) {
  case flvColName: return NameText(item);
  case flvColExt: return item.Ext();
  case flvColType:
    return item.FileCategory >= 0 && static_cast<size_t>(item.FileCategory) < typeCaptions_.size()
               ? typeCaptions_[static_cast<size_t>(item.FileCategory)]
               : std::string();
  case flvColSize: return SizeText(item.Size);
  case flvColDate: return DateText(dateDate_, item.FileDate);
  case flvColPath: return PathText(item.FullPath());
  case flvColFolder: return GetFolderNameAtLevel(item.FullPath(), f.FolderLevel);
  case flvColNumbering: return Decimal(int64_t{entry} + 1);
  case flvColFileCountDirect:
  case flvColFolderCountDirect:
  case flvColFileCountAll:
  case flvColFolderCountAll:
  case flvColFolderDeepness: {
    const TFileListViewFolderInfo *folder = list_.FolderInfo(item.FolderInfoIndex);
    if (!folder) return {};
    switch (type) {
    case flvColFileCountDirect: return Decimal(folder->FileCountDirect);
    case flvColFolderCountDirect: return Decimal(folder->FolderCountDirect);
    case flvColFileCountAll: return Decimal(folder->FileCountAll);
    case flvColFolderCountAll: return Decimal(folder->FolderCountAll);
    default: return Decimal(folder->FolderDeepness);
    }
  }
  case flvColPathLength: return Decimal(item.PathLength());
  case flvColFolderLevel: return Decimal(item.FolderLevel());
  case flvColVolumeName: {
    const TFileListViewVolumeInfo *volume = list_.VolumeInfo(item.VolumeInfoIndex);
    return volume ? volume->VolumeName.str() : std::string();
  }
  case flvColDateModified: return DateText(dateModified_, item.DateModified);
  case flvColDateAccessed: return DateText(dateAccessed_, item.DateAccessed);
  case flvColDateCreated: return DateText(dateCreated_, item.DateCreated);
  case flvColTextEncoding:
  case flvColTextBOM:
  case flvColTextEncodingWithBOM:
  case flvColTextLineBreakType:
  case flvColTextLineCount:
  case flvColTextCharCount:
  case flvColTextWordCount: {
    const TFileListViewTextInfo *t = list_.TextInfo(item.TextInfoIndex);
    if (!t) return {};
    const auto codePage = static_cast<int32_t>(t->Encoding);
    switch (type) {
    case flvColTextEncoding:
      return f.EncodingWithBOM ? CodePageToStdNameBOM(codePage, t->BOM) : CodePageToStdName(codePage);
    case flvColTextBOM: return t->BOM ? f.BOMYes : f.BOMNo;
    case flvColTextEncodingWithBOM: return CodePageToStdNameBOM(codePage, t->BOM);
    case flvColTextLineBreakType: return AsciiUpper(LineBreakToISOStr(t->LineBreak));
    case flvColTextLineCount: return Decimal(t->Lines);
    case flvColTextCharCount: return Decimal(t->Chars);
    default: return Decimal(t->Words);
    }
  }
  case flvColImageWidth:
  case flvColImageHeight:
  case flvColImageImgCount:
  case flvColImageAspectRatio:
  case flvColImageColorDepth:
  case flvColImageResHoriz:
  case flvColImageResVert: {
    const TFileListViewImageInfo *im = list_.ImageInfo(item.ImageInfoIndex);
    if (!im) return {};
    switch (type) {
    case flvColImageWidth: return Decimal(im->Width);
    case flvColImageHeight: return Decimal(im->Height);
    case flvColImageImgCount: return Decimal(im->FrameCount);
    case flvColImageAspectRatio: return FormatRatio(im->Width, im->Height, f.ImageAspectRatioMode, false, ":", numbers_);
    case flvColImageColorDepth:
      return ExportColorDepthText(im->BitsPerPixel, f.ColorDepthMode, f.ColorDepthShowUnit, list_.Texts().Colors);
    case flvColImageResHoriz:
      return ExportResolutionText(im->ResolutionX, im->ResolutionUnit, im->Width, f.ResolutionHorizMode,
                                  f.ResolutionHorizShowUnit, numbers_);
    default:
      return ExportResolutionText(im->ResolutionY, im->ResolutionUnit, im->Height, f.ResolutionVertMode,
                                  f.ResolutionVertShowUnit, numbers_);
    }
  }
  case flvColAudioArtist:
  case flvColAudioTitle:
  case flvColAudioAlbum:
  case flvColAudioTrack:
  case flvColAudioDiscNumber:
  case flvColAudioDuration:
  case flvColAudioYear:
  case flvColAudioGenre:
  case flvColAudioComment:
  case flvColAudioSampleRate:
  case flvColAudioBitRate:
  case flvColAudioChannels: {
    const TFileListViewAudioInfo *a = list_.AudioInfo(item.AudioInfoIndex);
    if (!a) return {};
    switch (type) {
    case flvColAudioArtist: return a->Artist;
    case flvColAudioTitle: return a->Title;
    case flvColAudioAlbum: return a->Album;
    case flvColAudioTrack: return AudioTrackToStr(a->Track, f.TrackNumberOnly);
    case flvColAudioDiscNumber: return a->DiscNumber;
    case flvColAudioDuration: return SecondsToTimeText(a->Duration, f.AudioDurationWithMS, ":");
    case flvColAudioYear: return a->Year;
    case flvColAudioGenre: return a->Genre;
    case flvColAudioComment: return a->Comment;
    case flvColAudioSampleRate: return AudioSampleRateToStr(a->SampleRate, f.SampleRateShowUnit);
    case flvColAudioBitRate: return AudioBitRateToStr(a->BitRate, f.AudioBitRateShowUnit);
    default: return AudioChannelsToStr(static_cast<TAudioInfoChannels>(a->Channels));
    }
  }
  case flvColVideoWidth:
  case flvColVideoHeight:
  case flvColVideoAspectRatio:
  case flvColVideoDuration:
  case flvColVideoFPS:
  case flvColVideoBitrate: {
    const TFileListViewVideoInfo *v = list_.VideoInfo(item.VideoInfoIndex);
    if (!v) return {};
    switch (type) {
    case flvColVideoWidth: return Decimal(v->Width);
    case flvColVideoHeight: return Decimal(v->Height);
    case flvColVideoAspectRatio: return FormatRatio(v->Width, v->Height, f.VideoAspectRatioMode, false, ":", numbers_);
    case flvColVideoDuration: return SecondsToTimeText(v->Duration, f.VideoDurationWithMS, ":");
    case flvColVideoFPS: return FormatFloatUpToTwoDecimals(v->FramesPerSecond, numbers_);
    default: return AudioBitRateToStr(v->Bitrate, f.VideoBitRateShowUnit);
    }
  }
  case flvColDocumentAuthor:
  case flvColDocumentTitle:
  case flvColDocumentPageCount: {
    const TFileListViewDocumentInfo *d = list_.DocumentInfo(item.DocumentInfoIndex);
    if (!d) return {};
    if (type == flvColDocumentAuthor) return d->Author;
    if (type == flvColDocumentTitle) return d->Title;
    return Decimal(d->PageCount);
  }
  case flvColAttributeHidden: return item.Hidden ? f.HiddenYes : f.HiddenNo;
  case flvColAttributeReadOnly: return item.ReadOnly ? f.ReadOnlyYes : f.ReadOnlyNo;
  case flvColAttributeRating:
  case flvColAttributeLink: {
    const TFileListViewAttributeInfo *at = list_.AttributeInfo(item.AttributeInfoIndex);
    if (!at) return {};
    return type == flvColAttributeRating ? Decimal(at->Rating) : at->Link.str();
  }
  case flvColCheckSumMD5:
  case flvColCheckSumCRC32:
  case flvColCheckSumCRC32B:
  case flvColCheckSumSHA1:
  case flvColCheckSumSHA2_224:
  case flvColCheckSumSHA2_256:
  case flvColCheckSumSHA2_384:
  case flvColCheckSumSHA2_512: {
    const TFileListViewCheckSumInfo *c = list_.CheckSumInfo(item.CheckSumInfoIndex);
    const int32_t slot = CheckSumSlotOfColumnType(type);
    if (!c || slot < 0 || slot >= kCheckSumSlotCount) return {};
    return (*c)[static_cast<size_t>(slot)];
  }
  case flvColCombinedWidth:
  case flvColCombinedHeight:
  case flvColCombinedAspectRatio: return ImageVideoValue(item, type);
  case flvColCombinedDuration: {
    if (const TFileListViewAudioInfo *a = list_.AudioInfo(item.AudioInfoIndex))
      return SecondsToTimeText(a->Duration, f.CombinedDurationWithMS, ":");
    if (const TFileListViewVideoInfo *v = list_.VideoInfo(item.VideoInfoIndex))
      return SecondsToTimeText(v->Duration, f.CombinedDurationWithMS, ":");
    return {};
  }
  case flvColStatus: return list_.GetStatusText(item.Status);
  default: return {};
  }
}

// --- Tables --------------------------------------------------------------------

void GetExportColumnFormatInfo(const TFileListExportSource &list, TFileListViewExportColumnFormatInfoArray &info) {
  const TFileListViewExportFormatInfo &f = list.ExportFormatInfo();
  info.clear();
  info.reserve(list.ExportColumns().size());
  for (const TFileListViewColumnTypeIndexRec &column : list.ExportColumns())
    info.push_back(f.ColumnFormat(column.ColumnType));
}

bool ExportLinksMade(const TFileListExportSource &list, bool withLinks) {
  return withLinks && list.ExportFormatInfo().LinkSpreadsheet;
}

namespace {

// The cells of the plain table, each made when asked for.
struct TPlainTableCells {
  std::shared_ptr<const TFileListExportCellTexts> Texts;
  TStrArray Captions;  // empty without a caption row
  std::string Summary; // empty without a summary row
  std::vector<TFileListViewColumnType> Types;
  TBooleanArray LinkColumns;
  size_t First = 0, Entries = 0;

  size_t RowCount() const { return First + Entries + (Summary.empty() ? 0 : 1); }
  std::string Cell(size_t row, size_t column) const {
    if (row < First) return Captions[column];
    if (row - First >= Entries) return column == 0 ? Summary : std::string();
    return Texts->CellText(static_cast<int32_t>(row - First), Types[column], LinkColumns[column] != 0);
  }
  uint8_t Mark(size_t row, size_t column) const {
    return row >= First && row - First < Entries ? LinkColumns[column] : 0;
  }
};

TPlainTableCells PlainTableCells(const TFileListExportSource &list, bool withHeader, bool withSummary,
                                 bool withLinks) {
  TPlainTableCells cells;
  const TFileListViewColumnTypeIndexRecArr &columns = list.ExportColumns();
  const bool links = ExportLinksMade(list, withLinks);
  if (withSummary) cells.Summary = GetExportSummary(list);
  if (withHeader && list.ExportFormatInfo().ShowColumnHeaders) {
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormatInfo(list, formats);
    for (size_t c = 0; c < columns.size(); ++c) cells.Captions.push_back(formats[c].Caption);
    cells.First = 1;
  }
  for (const TFileListViewColumnTypeIndexRec &column : columns) {
    cells.Types.push_back(column.ColumnType);
    cells.LinkColumns.push_back(links && column.ColumnType == flvColName ? 1 : 0);
  }
  cells.Entries = static_cast<size_t>(list.ItemCount());
  cells.Texts = std::make_shared<const TFileListExportCellTexts>(list);
  return cells;
}

} // namespace

bool GetExportTableRows(const TFileListExportSource &list, bool withHeader, bool withSummary, bool withLinks,
                        size_t &rowCount, size_t &columnCount, TExportRowFiller &fill) {
  if (list.GroupingInForce()) return false;
  auto cells = std::make_shared<const TPlainTableCells>(PlainTableCells(list, withHeader, withSummary, withLinks));
  rowCount = cells->RowCount();
  columnCount = cells->Types.size();
  // One row at a time, all its columns: the entry's data is read while it is
  // at hand.
  fill = [cells](size_t row, TStrArray &texts, TBooleanArray &marks) {
    const size_t n = cells->Types.size();
    texts.resize(n);
    marks.resize(n);
    for (size_t c = 0; c < n; ++c) {
      texts[c] = cells->Cell(row, c);
      marks[c] = cells->Mark(row, c);
    }
  };
  return true;
}

void GetExportTable(const TFileListExportSource &list, TStrArray2D &table, bool withHeader, bool withSummary,
                    bool withGroupColumnHeaders, bool withLinks, TBooleanArray2D *linkMask) {
  table.clear();
  if (linkMask) linkMask->clear();
  if (list.GroupingInForce()) {
    TFileListViewExportGroupArray groups;
    GetExportGroups(list, groups, withLinks);
    FlattenExportGroups(list, table, groups, withGroupColumnHeaders, linkMask, withLinks);
    return;
  }
  const TPlainTableCells cells = PlainTableCells(list, withHeader, withSummary, withLinks);
  const size_t rows = cells.RowCount(), columns = cells.Types.size();
  // A whole table is filled one column at a time: cells of one kind made in
  // a run keep the allocator's and the formatter's work alike (measured
  // faster than row by row for a held table).
  table.assign(rows, TStrArray(columns));
  for (size_t c = 0; c < columns; ++c)
    for (size_t r = 0; r < rows; ++r) table[r][c] = cells.Cell(r, c);
  if (linkMask) {
    linkMask->assign(rows, TBooleanArray(columns, 0));
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < columns; ++c) (*linkMask)[r][c] = cells.Mark(r, c);
  }
}

} // namespace ombrix
