// Construction, destruction, entry storage, texts and the consistency check.
#include "filelist/core/FileListCore.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLDateTime.h"
#include "base/OBLThreadLimit.h"
#include "base/OBLUnicode.h"
#include "filelist/core/FileListColumnRegistry.h"
#include "filelist/core/FileListReserve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace ombrix {

// --- Entry and pool ------------------------------------------------------------

TPooledString TFileListStringPool::Intern(std::string_view text) {
  // Empty text gives a default TPooledString without touching the set. Otherwise the text is found
  // or inserted, so equal texts share one stored element.
  if (text.empty()) return TPooledString();
  auto it = texts_.find(text);
  if (it == texts_.end()) it = texts_.emplace(text).first;
  return TPooledString(&*it);
}

// The file name starts after the last '/', or at 0 without one. For example, "/a/b.txt" has its
// slash at 2, giving offset 3 and the name "b.txt".
void TFileListViewItem::SetFullPath(std::string path) {
  fullPath_ = std::move(path);
  const size_t slash = fullPath_.rfind('/');
  fileNameOffset_ = slash == std::string::npos ? 0 : static_cast<uint32_t>(slash + 1);
}

// Counted with UTF8Length, not by fullPath_'s byte size.
int32_t TFileListViewItem::PathLength() const { return static_cast<int32_t>(UTF8Length(fullPath_)); }

int32_t TFileListViewItem::FolderLevel() const { return PathDepth(fullPath_); }

// --- Pure helpers ----------------------------------------------------------------

namespace {

// Replaces the first occurrence only.
void ReplaceFirst(std::string &text, std::string_view part, std::string_view by) {
  const size_t pos = text.find(part);
  if (pos != std::string::npos) text.replace(pos, part.size(), by);
}

} // namespace

// Every check scans the whole lower-cased string, time part included. For example, "d/m/yy" and
// "h:nn:ss" become "dd/mm/yyyy h:nn:ss".
std::string DefaultDateFormat(const std::string &shortDateFormat, const std::string &longTimeFormat) {
  std::string format = UTF8LowerCase(shortDateFormat + " " + longTimeFormat);
  if (format.find("dd") == std::string::npos) ReplaceFirst(format, "d", "dd");
  if (format.find("mm") == std::string::npos) ReplaceFirst(format, "m", "mm");
  if (format.find("yyyy") == std::string::npos) ReplaceFirst(format, "yy", "yyyy");
  // Reached only when no "yy" existed: a single "y" is then widened to four.
  if (format.find("yyyy") == std::string::npos) ReplaceFirst(format, "y", "yyyy");
  return format;
}

// Widths 100 and 200 with clientWidth 175 give room 150, factor 300/150 = 2, and so 50 and 100.
// Flooring can leave the total a little below the room.
TIntArray AutoSizeColumnWidths(const TIntArray &widths, int32_t clientWidth) {
  int64_t sum = 0;
  for (int32_t w : widths) sum += w;
  // 64-bit arithmetic keeps both the sum and the subtraction from overflowing.
  const int64_t room = int64_t{clientWidth} - 25;
  if (sum <= 0 || room <= 0) return widths;
  const double factor = static_cast<double>(sum) / static_cast<double>(room);
  TIntArray result;
  result.reserve(widths.size());
  for (int32_t w : widths) result.push_back(static_cast<int32_t>(std::floor(static_cast<double>(w) / factor)));
  return result;
}

// --- Construction --------------------------------------------------------------

TFileListCore::TFileListCore(const TFileListServices &services, QObject *parent)
    : QObject(parent), services_(services) {
  // Before the list starts its threads: the room its addings hold back
  // counts on it. The program does it first thing, before Qt's threads; a
  // second call changes nothing.
  ShareHeapWhereAddressSpaceIsLimited();
  // Steps 1 to 3 belong to the view (list-view settings, icon lists); the
  // plain defaults of step 4 are the member initialisers.
  switches_.FolderInfo = true;
  // Output grouping starts keyed by the type column.
  exportGroupColumns_ = {flvColType};
  // Step 5.
  DateFormat = DefaultDateFormat(FormatSettings().shortDateFormat, FormatSettings().longTimeFormat);
  // The outputs drop every "a" of a pattern: theirs keeps no day half.
  exportFormat_.DateFormatModified = exportFormat_.DateFormatCreated = exportFormat_.DateFormatAccessed =
      exportFormat_.DateFormatDate = WithoutDayHalf(DateFormat);
  // Steps 6 and 7: the registry.
  columnInfos_.reserve(FileListColumnRegistry().size());
  // One hidden, non-editable info with subIndex 0 per registry row, so info indices follow
  // registry order.
  for (const TFileListColumnRegistryRec &rec : FileListColumnRegistry())
    AddColumn(rec.ColumnType, 0, rec.Caption, rec.Width, 0, rec.RightAligned ? taRightJustify : taLeftJustify,
              flvEditNone, flvFormatDefault, {}, false, false);
  // Every type gets the same fixed caption until SetColumnGroupCaptionFunction replaces the
  // function.
  groupCaption_ = [](TFileListViewColumnType) { return std::string("NOT IMPLEMENTED"); };
  // Step 11, with the texts of step 12 first so that nothing reads them unset.
  texts_ = DefaultFileListTexts();
  // Finds the registry's infos for these four types and rebuilds the view's columns with them.
  SetVisibleColumnTypeList(flvColName, flvColDate, flvColSize, flvColPath);
  ColumnRebuildSuppressed = false;
  // Step 13.
  ResetSettings();
  // Step 14.
  ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};
  // Without the service, the export format keeps its own default font name.
  if (services_.MonospaceFont) exportFormat_.MonospaceFontName = services_.MonospaceFont->GetMonospaceFontName(kNotGiven);
  // Step 15.
  statusTexts_ = DefaultStatusTexts();
}

TFileListCore::~TFileListCore() {
  // Readers hand their results to this object: they stop and are joined
  // before any array goes away.
  if (services_.Readers) services_.Readers->StopAndJoinAll();
  // Every use of the notifier in the shown code checks for null, so nothing later in destruction
  // reaches the adapter.
  services_.Notifier = nullptr;
}

void TFileListCore::ResetSettings() {
  SearchSubDirectories = true;
  AddHiddenFiles = false;
  ApplyFilterForSingleFiles = false;
  AddOnlyTextFiles = AddOnlyTextFilesDefault;
  SaveBaseDir = false;
  searchBaseDir_.clear();
  extFilter_.Clear();
  nameFilter_.Clear();
  // Widths go back to their defaults, but visibility is untouched and no rebuild runs here.
  for (TFileListViewColumnInfo &info : columnInfos_) info.Width = info.DefaultWidth;
}

// --- Entries ---------------------------------------------------------------------

const TStrArray &TFileListCore::CustomStrColumns(int32_t index) const {
  // A static empty array lets the reference outlive the call for entries without custom values.
  static const TStrArray empty;
  // Item indexes unchecked, so index must be a valid entry.
  const int32_t row = Item(index).CustomIndex;
  // A negative CustomIndex means the entry has no custom row.
  return row < 0 ? empty : customValues_[static_cast<size_t>(row)].Str;
}

const TInt64Array &TFileListCore::CustomIntColumns(int32_t index) const {
  static const TInt64Array empty;
  const int32_t row = Item(index).CustomIndex;
  return row < 0 ? empty : customValues_[static_cast<size_t>(row)].Int;
}

void TFileListCore::SetCustomColumnCounts(int32_t strColumns, int32_t intColumns) {
  // Negative counts are clamped to 0.
  customStrColumnCount_ = std::max(0, strColumns);
  customIntColumnCount_ = std::max(0, intColumns);
}

void TFileListCore::RefreshItemCount() {
  NoteChange();
  // With the view filter on the rows stay the filtered ones, as long as the
  // filtered list was last built (adding and removal do not rebuild it).
  rowCount_ = filterOn_ ? static_cast<int32_t>(filteredRows_.size()) : ItemCount();
  // With no entries, no slot code can refer to a record, so the arrays are emptied.
  if (entries_.empty()) {
    folderInfos_.clear();
    volumeInfos_.clear();
    textInfos_.clear();
    audioInfos_.clear();
    videoInfos_.clear();
    imageInfos_.clear();
    documentInfos_.clear();
    attributeInfos_.clear();
    checkSumInfos_.clear();
    customValues_.clear();
  }
  if (services_.Notifier) services_.Notifier->ItemCountChanged(rowCount_);
}

void TFileListCore::EntriesReordered() {
  NoteChange();
  // The duplicate index holds entry positions, so it is rebuilt after every reordering.
  duplicates_.Reindex(entries_);
  if (services_.Notifier) services_.Notifier->RowsReordered();
}

void TFileListCore::HoldReaderResults(bool hold) {
  if (services_.Readers) services_.Readers->HoldHandOvers(hold);
}

void TFileListCore::NotifyRowsChanged(int32_t first, int32_t last) {
  NoteChange();
  // An empty range (first > last) still counts as a change but is not reported.
  if (services_.Notifier && first <= last) services_.Notifier->RowsChanged(first, last);
}

// --- Texts -----------------------------------------------------------------------

std::string TFileListCore::GetFileCategoryCaption(int32_t category, bool plural) const {
  // A category outside 0..kFileCategoryCount-1 gives an empty text.
  if (category < 0 || category >= kFileCategoryCount) return {};
  const size_t i = static_cast<size_t>(category);
  return plural ? texts_.CategoryPlural[i] : texts_.CategorySingular[i];
}

std::string TFileListCore::GetStatusText(int32_t status) const {
  // Both the fixed 0..10 range and the loaded texts bound the status; 11, or a status without a
  // loaded text, gives "?".
  if (status < 0 || status > 10 || static_cast<size_t>(status) >= statusTexts_.size()) return "?";
  return statusTexts_[static_cast<size_t>(status)];
}

std::string TFileListCore::GetColumnGroupCaption(TFileListViewColumnType type) const {
  // Empty when no caption function is set.
  return groupCaption_ ? groupCaption_(type) : std::string();
}

// --- Consistency -------------------------------------------------------------------

bool TFileListCore::IsConsistent(std::string *why) const {
  auto fail = [&](const std::string &text) {
    if (why) *why = text;
    return false;
  };
  // A slot code is valid when it is kSlotNone, kSlotPending, or an index inside its array.
  auto slotOk = [](int32_t code, size_t size) { return code == kSlotNone || code == kSlotPending || (code >= 0 && static_cast<size_t>(code) < size); };
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TFileListViewItem &e = entries_[i];
    const std::string at = "entry " + std::to_string(i) + " (" + e.FullPath() + "): ";
    // Without any '/', rfind gives npos and npos + 1 wraps to 0, so the name must then be the
    // whole path.
    if (e.FileName() != std::string_view(e.FullPath()).substr(e.FullPath().rfind('/') + 1))
      return fail(at + "name is not the part after the last /");
    if (e.IsFolder && (e.Ext() != "DIR" || e.FileCategory != fcFolder)) return fail(at + "folder without DIR");
    if (!slotOk(e.FolderInfoIndex, folderInfos_.size())) return fail(at + "folder slot out of range");
    if (!slotOk(e.VolumeInfoIndex, volumeInfos_.size())) return fail(at + "volume slot out of range");
    if (!slotOk(e.TextInfoIndex, textInfos_.size())) return fail(at + "text slot out of range");
    if (!slotOk(e.AudioInfoIndex, audioInfos_.size())) return fail(at + "audio slot out of range");
    if (!slotOk(e.VideoInfoIndex, videoInfos_.size())) return fail(at + "video slot out of range");
    if (!slotOk(e.ImageInfoIndex, imageInfos_.size())) return fail(at + "image slot out of range");
    if (!slotOk(e.DocumentInfoIndex, documentInfos_.size())) return fail(at + "document slot out of range");
    if (!slotOk(e.AttributeInfoIndex, attributeInfos_.size())) return fail(at + "attribute slot out of range");
    if (!slotOk(e.CheckSumInfoIndex, checkSumInfos_.size())) return fail(at + "checksum slot out of range");
    // Only the upper bound is checked, because negative CustomIndex values mean the entry has no
    // custom row.
    if (e.CustomIndex >= static_cast<int32_t>(customValues_.size())) return fail(at + "custom row out of range");
    // Even kSlotPending fails here: only folders may have any folder slot code other than
    // kSlotNone.
    if (!e.IsFolder && e.FolderInfoIndex != kSlotNone) return fail(at + "file with folder information");
  }
  // Without the filter, fewer rows than entries pass; only more rows fail.
  if (!filterOn_ && rowCount_ > ItemCount()) return fail("row count above the number of entries");
  if (filterOn_ && rowCount_ != static_cast<int32_t>(filteredRows_.size()))
    return fail("row count is not the number of filtered rows");
  for (int32_t v : visibleColumns_)
    if (v < 0 || v >= static_cast<int32_t>(columnInfos_.size())) return fail("visible column out of range");
  for (int32_t v : columnOrder_)
    if (v < 0 || v >= static_cast<int32_t>(columnInfos_.size())) return fail("ordered column out of range");
  // Fewer view columns are allowed, because a rebuild without structure can leave the view short.
  if (viewColumns_.size() > visibleColumns_.size()) return fail("more view columns than visible columns");
  if (!duplicates_.IsConsistent(entries_)) return fail("duplicate index does not match the entries");
  return true;
}

// --- Commands ----------------------------------------------------------------------

bool TFileListCore::RunCommand(const std::string &command, const std::function<void()> &work) {
  try {
    // Exceptions other than the two caught below pass on to the caller.
    work();
    // A large output's pieces are free now: back to the system with them.
    GiveBackFreedMemoryWhereAddressSpaceIsLimited();
    // Memory freed by a successful command is given back here, before returning true.
    return true;
  } catch (const std::bad_alloc &) {
    // The command's own memory is free again here, for the message.
  } catch (const TThreadRefused &) {
    // A thread refusal is reported with waits false, and no memory is given back on this path.
    ThreadRefused(command, false);
    return false;
  }
  // Reached only after std::bad_alloc. The catch block has ended, so the exception object and the
  // command's stack are freed before the report.
  GiveBackFreedMemoryWhereAddressSpaceIsLimited();
  CommandMemoryRanOut(command);
  return false;
}

void TFileListCore::CommandMemoryRanOut(const std::string &command) {
  try {
    // The handler itself may run out of memory; only std::bad_alloc is caught, and the report
    // falls back to standard error.
    if (OnCommandMemoryRanOut) OnCommandMemoryRanOut(*this, command);
  } catch (const std::bad_alloc &) {
    // Not even the message could be shown: the list and the program go on.
    std::fputs("ombrix: memory ran out\n", stderr);
  }
}

void TFileListCore::ThreadRefused(const std::string &command, bool waits) {
  try {
    // The same fallback as CommandMemoryRanOut: only std::bad_alloc from the handler is caught,
    // and the text goes to standard error.
    if (OnThreadRefused) OnThreadRefused(*this, command, waits);
  } catch (const std::bad_alloc &) {
    std::fputs("ombrix: the system refused a new thread\n", stderr);
  }
}

} // namespace ombrix
