#pragma once
// TFileListCore: the file list without its widget. It owns the entries, the
// per-category information arrays, the column registry with the visible
// columns, the read-out switches, the duplicate filter and the name and
// extension filters, and runs adding, removal and path lists. The view
// (TFileListView) reaches it through a QAbstractItemModel adapter that
// implements TFileListModelNotifier; the view itself stores no rows.
//
// Main thread only. Reader threads (started through TFileListReaderScheduler)
// hand their results to the main thread, which alone writes the arrays.
//
// The implementation is split by concern: FileListCore.cpp (construction,
// properties, texts, consistency), FileListColumns.cpp (registry, visible
// columns, rebuild), FileListReadOuts.cpp (switches, slots, folder counts),
// FileListAdding.cpp, FileListRemoval.cpp, FileListPathLists.cpp,
// FileListFilter.cpp, FileListCellTexts.cpp, FileListSort.cpp,
// FileListViewFilter.cpp; helpers of their own in FileListDuplicates,
// FileListTimes and FileListVolumeInfo.
#include "base/OBLDateTime.h"
#include "base/OBLFileFilterObjects.h"
#include "base/OBLTextFiles.h"
#include "base/OBLThreadLimit.h"
#include "filelist/core/FileListArray.h"
#include "filelist/core/FileListCellTexts.h"
#include "filelist/core/FileListDuplicates.h"
#include "filelist/core/FileListExportSettings.h"
#include "filelist/core/FileListInterfaces.h"
#include "filelist/core/FileListItem.h"
#include "filelist/core/FileListReadingStatus.h"
#include "filelist/core/FileListReserve.h"
#include "filelist/core/FileListSort.h"
#include "filelist/core/FileListTexts.h"
#include "filelist/core/FileListTimes.h"
#include "filelist/core/FileListTypes.h"
#include "filelist/core/FileListViewFilter.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

class TFileListCore;
class TFileFinderObj;
struct TFileSearchRec;

// Events. AIndex is the entry's position, AID its ID.
using TNotifyEvent = std::function<void(TFileListCore &sender)>;
using TFileListViewCanAddProc = std::function<void(TFileListCore &sender, const std::string &fileName,
                                                   int32_t expectedIndex, bool isFolder, bool &canAdd)>;
using TFileListViewAddingDoneProc = std::function<void(TFileListCore &sender, const TIntArray &recentlyAdded)>;
using TFileListViewFetchCustomColumnContentProc =
    std::function<void(TFileListCore &sender, int32_t index, const std::string &fileName, int32_t &id,
                       TStrArray &customStrColumns, TInt64Array &customIntColumns)>;
using TFileListViewFetchDynamicColumnContentProc =
    std::function<void(TFileListCore &sender, int32_t index, int32_t fetchId, const std::string &fileName,
                       int32_t &id, std::string &content)>;
using TFileListViewDeleteItemProc =
    std::function<void(TFileListCore &sender, int32_t index, int32_t id, bool &canDelete)>;
// What an adding left out or could not fully read, told once at its end.
struct TFileListLeftOut {
  // Folders a search could not enter (unreadable, vanished, nested too deep)
  // and paths to add that were not found, with the first of them.
  int64_t NotSearched = 0;
  std::string FirstNotSearched;
  // Entries listed whose status could not be read, so that their size, dates
  // and read-only bit are unknown; the first of them and its errno.
  int64_t WithoutStatus = 0;
  std::string FirstWithoutStatus;
  int32_t StatusError = 0;
};
using TFileListNotSearchedProc = std::function<void(TFileListCore &sender, const TFileListLeftOut &leftOut)>;
// added: the entries this adding added before memory ran out.
using TFileListMemoryRanOutProc = std::function<void(TFileListCore &sender, int64_t added)>;
// command: the name of a command that memory running out ended (RunCommand).
using TFileListCommandMemoryRanOutProc = std::function<void(TFileListCore &sender, const std::string &command)>;
// command: the name of a command that ended because the system refused it a
// thread (RunCommand), or (waits) of a reading that has waited for one for
// kProcessLimitPatience and goes on waiting.
using TFileListThreadRefusedProc =
    std::function<void(TFileListCore &sender, const std::string &command, bool waits)>;
// Whether count entries may be opened at once; true opens them.
using TFileListConfirmOpenProc = std::function<bool(TFileListCore &sender, int32_t count)>;
// Opening starts a program or window per entry: up to this many open at
// once without a question (desktop file managers ask above about ten).
inline constexpr int32_t kOpenWithoutAsking = 10;
// Column type to the caption of its group in the columns dialog.
using TFileListColumnGroupCaptionFunc = std::function<std::string(TFileListViewColumnType type)>;

// Pure helpers, exposed for tests and for the view.
// Construction step 5: short date, a blank and long time, lower case, with
// day, month and year widened to two, two and four letters.
std::string DefaultDateFormat(const std::string &shortDateFormat, const std::string &longTimeFormat);
// Auto-size: every width scaled by (sum of widths) / (clientWidth - 25), cut
// to an integer. When the sum or clientWidth - 25 is 0 or less the widths
// come back unchanged.
TIntArray AutoSizeColumnWidths(const TIntArray &widths, int32_t clientWidth);

// What the entry fill gives the slot fields of a new entry: kSlotNone,
// kSlotPending, or kSlotCreate for a fresh record (folder information: the
// folder is counted, and stays pending when that fails).
constexpr int32_t kSlotCreate = -3;
struct TFileListSlotPlan {
  int32_t Audio, Video, Image, Document, Text, Attributes, Volume, CheckSums, FolderInfo;
  friend bool operator==(const TFileListSlotPlan &, const TFileListSlotPlan &) = default;
};
TFileListSlotPlan PlanSlotCodes(bool isFolder, int32_t fileCategory, std::string_view upperExt,
                                const TFileListReadOutSwitches &switches);

class TConfigSaver;

class TFileListCore : public QObject {
public:
  explicit TFileListCore(const TFileListServices &services = {}, QObject *parent = nullptr);
  ~TFileListCore() override;
  TFileListCore(const TFileListCore &) = delete;
  TFileListCore &operator=(const TFileListCore &) = delete;

  // --- Services ------------------------------------------------------------
  const TFileListServices &Services() const { return services_; }
  void SetNotifier(TFileListModelNotifier *notifier) { services_.Notifier = notifier; }
  void SetIcons(TFileListIconIndex *icons) { services_.Icons = icons; }
  void SetProgressSink(TFileListProgressSink *progress) { services_.Progress = progress; }
  void SetReaderScheduler(TFileListReaderScheduler *readers) { services_.Readers = readers; }
  void SetDesktopServices(TFileListDesktopServices *desktop) { services_.Desktop = desktop; }

  // --- Published properties (plain values) ------------------------------------
  bool AllowDublicates = true;
  bool AllowItemRearranging = true;
  bool AllowSortingColumnHeaders = true;
  bool AllowDelKey = true;
  bool AllowColumnCustomization = false;
  bool AllowFileListExport = true;
  bool AllowFileListImport = true;
  bool ApplyFilterForSingleFiles = false;
  bool AddFiles = true;
  bool AddFolders = false;
  bool AddFilesFromFolders = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool AddOnlyTextFilesDefault = false;
  bool SearchSubDirectories = true;
  bool SaveBaseDir = false;
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
  bool OpenFileOnDoubleClick = true;
  bool ShowFileIcons = true;
  bool ShowFileSearchProgressDialog = true;
  bool ShowStandardPopUpMenu = false;
  bool ShowPopUpMenuFileAddingOptions = true;
  bool ShowPopUpMenuOpenFile = true;
  bool ShowFilterOptOnlyTextFiles = false;
  bool SortStable = true;
  TSizeType FileSizeType = sizeTypeBestUnit;
  int32_t FileSizeDecimalPlaces = 3;
  bool FileSizeIncludeUnit = true;
  std::string DateFormat;
  int32_t FileLimit = 0;
  bool CollectFilesRemoved = false;
  TFileListViewColumnTypeIndexRecArr ExportColumns;
  // Grouping of the output is in force only when on and with group columns.
  bool ExportGroupOn = false;
  // 0 ascending, 1 descending, 2 as first met in the list.
  int32_t ExportGroupSortOrder = 0;
  std::string FileListExportExt = "filelist";
  // Bytes read of one path list; the rest of a longer one is told as not searched.
  uint64_t MaxPathListBytes = kMaxWholeFileRead;
  bool ReadOutDates = false;
  bool Checkboxes = false;
  // The add dialogs' start folder; empty until one is remembered (the
  // dialogs then start in the home folder, not among the program's files).
  std::string InitialDir;

  // Events.
  TFileListViewCanAddProc OnCanAdd;
  TFileListViewAddingDoneProc OnAddingDone;
  TFileListViewFetchCustomColumnContentProc OnFetchCustomColumnContent;
  TFileListViewFetchDynamicColumnContentProc OnFetchDynamicColumnContent;
  TFileListViewDeleteItemProc OnDeleteItem;
  TNotifyEvent OnDeletionDone;
  TNotifyEvent OnSortingDone;
  TNotifyEvent OnRearrangingDone;
  TNotifyEvent OnReadingOutDone;
  // After each reader hand-over (TFileListReaderThreads), when any reader runs.
  TFileListViewReadingOutStatusProc OnReadingOutStatus;
  // At the end of adding, once, when something was left out since the last
  // end of adding, so that an incomplete list does not look complete.
  TFileListNotSearchedProc OnNotSearched;
  // At the end of an adding that stopped because memory ran out: the list
  // keeps every entry made before.
  TFileListMemoryRanOutProc OnMemoryRanOut;
  // A command that memory running out ended (RunCommand), by its name.
  TFileListCommandMemoryRanOutProc OnCommandMemoryRanOut;
  // A command that the system refused a thread (RunCommand), or a reading
  // that waits for one, by its name. A reading's refusals (here and in
  // OnCommandMemoryRanOut) come from the event loop, and the reading goes
  // on while a message box of the handler's is open.
  TFileListThreadRefusedProc OnThreadRefused;
  // Asked before more than kOpenWithoutAsking entries (or folders) are
  // opened at once; without it no more than that many are opened.
  TFileListConfirmOpenProc OnConfirmOpenMany;

  TFileExtensionFilterObj &FileExtensionFilter() { return extFilter_; }
  TFileNameFilterObj &FileNameFilter() { return nameFilter_; }
  const TFileExtensionFilterObj &FileExtensionFilter() const { return extFilter_; }
  const TFileNameFilterObj &FileNameFilter() const { return nameFilter_; }

  // --- Entries -------------------------------------------------------------
  int32_t ItemCount() const { return static_cast<int32_t>(entries_.size()); }
  const TListArray<TFileListViewItem> &Items() const { return entries_; }
  const TFileListViewItem &Item(int32_t index) const { return entries_[static_cast<size_t>(index)]; }
  TFileListViewItem &ItemRef(int32_t index) { return entries_[static_cast<size_t>(index)]; }
  // The custom values of an entry; empty arrays when it has none.
  const TStrArray &CustomStrColumns(int32_t index) const;
  const TInt64Array &CustomIntColumns(int32_t index) const;
  int32_t CustomStrColumnCount() const { return customStrColumnCount_; }
  int32_t CustomIntColumnCount() const { return customIntColumnCount_; }
  // The view's row count; the adapter is told through ItemCountChanged.
  int32_t RowCount() const { return rowCount_; }
  // Sets the view's row count to the number of entries; an empty list also
  // empties the per-category arrays.
  void RefreshItemCount();
  // For sorting and rearranging: the entries changed places.
  void EntriesReordered();
  // Counts every change of the entries, their order, their cells and the
  // per-category records (adding, removal, sorting, edits, read results):
  // an output that lets events run compares it to learn whether what it
  // reads stayed the same.
  uint64_t ChangeCount() const { return changeCount_; }
  void NoteChange() { ++changeCount_; }
  // While an output reads the list, reader results wait and reach the list,
  // in order, once it ends (no-op without a scheduler).
  void HoldReaderResults(bool hold);

  // --- Per-category arrays ---------------------------------------------------
  TListArray<TFileListViewFolderInfo> &FolderInfos() { return folderInfos_; }
  TListArray<TFileListViewVolumeInfo> &VolumeInfos() { return volumeInfos_; }
  TListArray<TFileListViewTextInfo> &TextInfos() { return textInfos_; }
  TListArray<TFileListViewAudioInfo> &AudioInfos() { return audioInfos_; }
  TListArray<TFileListViewVideoInfo> &VideoInfos() { return videoInfos_; }
  TListArray<TFileListViewImageInfo> &ImageInfos() { return imageInfos_; }
  TListArray<TFileListViewDocumentInfo> &DocumentInfos() { return documentInfos_; }
  TListArray<TFileListViewAttributeInfo> &AttributeInfos() { return attributeInfos_; }
  TListArray<TFileListViewCheckSumInfo> &CheckSumInfos() { return checkSumInfos_; }
  const TListArray<TFileListViewFolderInfo> &FolderInfos() const { return folderInfos_; }
  const TListArray<TFileListViewVolumeInfo> &VolumeInfos() const { return volumeInfos_; }
  const TListArray<TFileListViewTextInfo> &TextInfos() const { return textInfos_; }
  const TListArray<TFileListViewAudioInfo> &AudioInfos() const { return audioInfos_; }
  const TListArray<TFileListViewVideoInfo> &VideoInfos() const { return videoInfos_; }
  const TListArray<TFileListViewImageInfo> &ImageInfos() const { return imageInfos_; }
  const TListArray<TFileListViewDocumentInfo> &DocumentInfos() const { return documentInfos_; }
  const TListArray<TFileListViewAttributeInfo> &AttributeInfos() const { return attributeInfos_; }
  const TListArray<TFileListViewCheckSumInfo> &CheckSumInfos() const { return checkSumInfos_; }
  // Shared texts for records and entries (volume names, links, extensions).
  TFileListStringPool &StringPool() { return pool_; }

  // Slot creators: each appends one unread record and returns its index. The
  // audio record starts with an artist and title guessed from the file name.
  int32_t CreateAudioSlot(const std::string &path);
  int32_t CreateVideoSlot(const std::string &path);
  int32_t CreateImageSlot(const std::string &path);
  int32_t CreateDocumentSlot(const std::string &path);
  int32_t CreateAttributeSlot(const std::string &path);
  int32_t CreateTextSlot(const std::string &path);
  int32_t CreateVolumeSlot(const std::string &path);
  int32_t CreateCheckSumSlot();
  int32_t CreateFolderSlot(int32_t fileCountAll, int32_t fileCountDirect, int32_t folderCountAll,
                           int32_t folderCountDirect, int32_t folderDeepness);
  // Room for count more slots of a reader's category at once, before a start
  // creates them one by one; throws std::bad_alloc, the slots as they were.
  void ReserveReaderSlots(TFileListReaderCategory category, size_t count);

  // --- Columns ---------------------------------------------------------------
  const TFileListViewColumnInfos &ColumnInfos() const { return columnInfos_; }
  // Empties entries, visible columns and column order and removes the view's
  // columns; fires no event and leaves the registry, the duplicate filter and
  // readers alone. Refused (false) while a folder search runs.
  bool ClearAll();
  int32_t AddColumn(TFileListViewColumnType type, int32_t subIndex, const std::string &caption, int32_t width,
                    int32_t columnId, TAlignment alignment, TFileListViewEditType editType,
                    TFileListViewFormatType formatType, const TStrArray &dropDownValues, bool defaultColumn,
                    bool visible);
  int32_t FindColumnInfo(TFileListViewColumnType type, int32_t subIndex, bool create);
  bool SetColumnInfo(int32_t index, const std::string &caption, int32_t width, int32_t columnId,
                     TAlignment alignment, TFileListViewEditType editType, TFileListViewFormatType formatType,
                     const TStrArray &dropDownValues, bool defaultColumn, bool visible);
  // A column's place in the default order (the columns dialog's Reset);
  // false for an index outside ColumnInfos.
  bool SetColumnListIndex(int32_t index, int32_t listIndex);

  // Indices into ColumnInfos, in display order / chooser order.
  const TIntArray &VisibleColumns() const { return visibleColumns_; }
  const TIntArray &ColumnOrder() const { return columnOrder_; }
  void SetVisibleColumns(const TFileListViewColumnTypeIndexRecArr &pairs);
  void SetVisibleColumnTypes(const TFileListViewColumnTypeArr &types);
  void SetVisibleColumnTypeList(TFileListViewColumnType t1, TFileListViewColumnType t2 = flvColNone,
                                TFileListViewColumnType t3 = flvColNone, TFileListViewColumnType t4 = flvColNone,
                                TFileListViewColumnType t5 = flvColNone, TFileListViewColumnType t6 = flvColNone,
                                TFileListViewColumnType t7 = flvColNone, TFileListViewColumnType t8 = flvColNone,
                                TFileListViewColumnType t9 = flvColNone);
  void SetColumnOrder(const TFileListViewColumnVisInfoArray &order, bool rebuild, bool startReadOuts);
  bool GetColumnTypeAt(int32_t viewColumn, TFileListViewColumnType &type, int32_t &subIndex) const;
  bool IsColumnVisible(TFileListViewColumnType type) const;
  // Brings the view's columns in line with the visible-column list and tells
  // the adapter (HeaderChanged). Does nothing while suppressed.
  void RebuildColumns(bool captions, bool widths, bool structure);
  // The view's columns as the last rebuild left them.
  const TFileListViewHeader &ViewColumns() const { return viewColumns_; }
  bool ColumnAutoSize() const { return columnAutoSize_; }
  void SetColumnAutoSize(bool value);
  // The view's client width, for auto-size; the widget sets it on resize.
  int32_t ClientWidth() const { return clientWidth_; }
  void SetClientWidth(int32_t width);
  // The caption of an existing column info, then a caption rebuild.
  void SetColumnCaption(TFileListViewColumnType type, int32_t subIndex, const std::string &caption);
  void SetColumnTypeCaption(TFileListViewColumnType type, const std::string &caption) {
    SetColumnCaption(type, 0, caption);
  }
  // Set while a language is being applied: rebuilds then do nothing.
  bool ColumnRebuildSuppressed = false;
  // Resets the settings of construction step 13.
  void ResetSettings();
  // The list's section of a settings document: filters, the remembered
  // search folder, column order (only while AllowColumnCustomization) and,
  // with saveWidths, widths that differ from their defaults.
  void SaveSettings(TConfigSaver &ini, bool saveWidths, const std::string &section, bool onlyChanged);
  void LoadSettings(const TConfigSaver &ini, const std::string &section, bool builtInDefaults);
  // ResetSettings with the default column order (while customizable) and a
  // rebuild when something changed.
  void ResetAllSettings();

  // --- Read-out switches -----------------------------------------------------
  bool ReadOutAudioInfo() const { return switches_.Audio; }
  bool ReadOutVideoInfo() const { return switches_.Video; }
  bool ReadOutImageInfo() const { return switches_.Image; }
  bool ReadOutDocumentInfo() const { return switches_.Document; }
  bool ReadOutTextInfo() const { return switches_.Text; }
  bool ReadOutAttributes() const { return switches_.Attributes; }
  bool ReadOutVolumeInfo() const { return switches_.Volume; }
  bool ReadOutCheckSums() const { return switches_.CheckSums; }
  bool ReadOutFolderInfo() const { return switches_.FolderInfo; }
  void SetReadOutAudioInfo(bool value);
  void SetReadOutVideoInfo(bool value);
  void SetReadOutImageInfo(bool value);
  void SetReadOutDocumentInfo(bool value);
  void SetReadOutTextInfo(bool value);
  void SetReadOutAttributes(bool value);
  void SetReadOutCheckSums(bool value);
  // These two act on every write of True.
  void SetReadOutVolumeInfo(bool value);
  void SetReadOutFolderInfo(bool value);
  const TFileListReadOutSwitches &ReadOutSwitches() const { return switches_; }
  // Remembers the switches as the stored layout left them.
  void Loaded();
  const TFileListReadOutSwitches &LoadedReadOuts() const { return loadedSwitches_; }
  // The switches the visible columns need, with those on at load time.
  TFileListReadOutSwitches NeededReadOuts() const;
  void StartNeededReadOuts();
  // Counts every folder entry whose folder information is pending.
  void ReadFolderInfos();
  // Asks the scheduler to start a category's reader (no-op without one).
  void StartReader(TFileListReaderCategory category, bool fromStart);

  // --- Texts -------------------------------------------------------------
  TFileListViewStrRes &Texts() { return texts_; }
  const TFileListViewStrRes &Texts() const { return texts_; }
  TStrArray &StatusTexts() { return statusTexts_; }
  const TStrArray &StatusTexts() const { return statusTexts_; }
  std::string GetFileCategoryCaption(int32_t category, bool plural) const;
  // "?" outside 0..10.
  std::string GetStatusText(int32_t status) const;
  std::string GetColumnGroupCaption(TFileListViewColumnType type) const;
  void SetColumnGroupCaptionFunction(TFileListColumnGroupCaptionFunc func) { groupCaption_ = std::move(func); }
  TFileListViewExportFormatInfo &ExportFormatInfo() { return exportFormat_; }
  const TFileListViewExportFormatInfo &ExportFormatInfo() const { return exportFormat_; }
  const TFileListViewColumnTypeArr &ExportGroupColumns() const { return exportGroupColumns_; }
  TFileListViewColumnTypeArr &ExportGroupColumns() { return exportGroupColumns_; }

  // --- Counters and state ------------------------------------------------------
  int32_t RejectedByExtension() const { return rejectedExt_; }
  int32_t RejectedByName() const { return rejectedName_; }
  int32_t RejectedByFileLimit() const { return rejectedLimit_; }
  int32_t RejectedAsDuplicate() const { return rejectedDuplicate_; }
  const TIntArray &RecentlyAddedItems() const { return recentlyAdded_; }
  const TStrArray &RemovedPaths() const { return removedPaths_; }
  const TFileListDuplicateFilter &DuplicateFilter() const { return duplicates_; }
  // A folder search or a path-list import runs: both let events run.
  bool IsSearching() const { return searching_ || !importing_.empty(); }
  // What an output of the list asks before it writes while IsSearching: the
  // list is not complete yet, and how many entries it holds so far.
  std::string StillAddingQuestion() const;
  bool IsBatchAdding() const { return batch_; }
  // The header click's direction: true sorts the next click descending.
  bool SortDescendingOnNextClick = true;

  // Checks entries, slot codes, column lists and the duplicate index against
  // each other; on failure names the first fault in why.
  bool IsConsistent(std::string *why = nullptr) const;

  // Runs one command the user gave (a header click, a menu item, a key, a
  // save): the one place where each command of the list's widget and the
  // main window catches memory running out. A failed allocation
  // (std::bad_alloc) ends the command, not the program: every operation on
  // the list takes its room before it changes anything, so the list stays as
  // it was, and OnCommandMemoryRanOut hears the command's name. A thread
  // that the system refused (TThreadRefused: the process limit) ends it too,
  // and OnThreadRefused hears it. False when the command was ended so.
  // Where the address space is limited, the heap's free pages go back to the
  // system after each command.
  bool RunCommand(const std::string &command, const std::function<void()> &work);
  // Tells OnCommandMemoryRanOut that memory ran out for command; a message
  // that cannot be shown either is written to standard error.
  void CommandMemoryRanOut(const std::string &command);
  // Tells OnThreadRefused that the system refused command a thread, or
  // (waits) that the reading command has waited for one; standard error
  // has it where no message can be shown.
  void ThreadRefused(const std::string &command, bool waits);

  // --- Adding (FileListAdding.cpp) -------------------------------------------
  // The room an adding holds back (FileListReserve.h) for a list of entries
  // whose paths take pathBytes: what the commands on the whole list need
  // beyond the list itself (a sort's keys and order, the groups, an output's
  // rows and text, a copy's text), what those of a small list need besides,
  // and, as far as the list takes it, the room of the window, its dialogs
  // and painting with Qt's pool threads and the readers that start when the
  // adding ends.
  static size_t ReserveBytesFor(size_t entries, size_t pathBytes);
  // The room the running adding holds back; 0 between addings.
  size_t ReserveBytes() const { return reserve_.Bytes(); }
  int32_t AddFile(const std::string &path, bool finish);
  void AddFolder(const std::string &path);
  void SearchFolder(const std::string &path, bool subFolders, bool finish);
  void AddFilesAndFolders(const TStrArray &files, const TStrArray &folders, bool finish);
  // Dropped paths; while a search runs they wait until it has ended.
  void AddFileList(const TStrArray &paths, bool finish);
  void AddFilesFromStrings(const TStrArray &lines, bool finish);
  void AddingDone();
  void BeginBatchAdding();
  void EndBatchAdding();
  // Registers custom column counts (no column is registered in this program).
  void SetCustomColumnCounts(int32_t strColumns, int32_t intColumns);

  // --- Removal and entry operations (FileListRemoval.cpp) ---------------------
  // Every removal is refused (false) while a folder search runs.
  bool RemoveAll();
  // selected: entry indices (any order, duplicates ignored).
  bool RemoveSelected(const TIntArray &selected, bool inverted);
  bool RemoveFilesOrFolders(bool removeFiles, bool removeFolders);
  bool RemoveNotMatchingFilter();
  bool RemoveNonexistent();
  bool RemoveByStatus(int32_t status, bool equal);
  void DeletionDone();
  // Open in list order; an open that memory refuses ends the command with
  // std::bad_alloc (the ones before it were started).
  void OpenSelectedFiles(const TIntArray &selected);
  void OpenSelectedFolders(const TIntArray &selected);
  void CopySelectedToClipboard(const TIntArray &selected);
  void ShowItemProperties(int32_t index);
  void ShowSelectedProperties(const TIntArray &selected);
  std::string GetContainingFolder(int32_t index) const;
  // False while a reader runs or a start that memory refused waits to be tried again.
  bool IsReadingOutDone() const;

  // --- View support (FileListViewSupport.cpp) --------------------------------
  // Cuts the entries to the first value ones when value is positive and below
  // the count, then refreshes the row count; 0 means no limit.
  void SetFileLimit(int32_t value);
  // Puts the entries in a new order: order[newPosition] = oldPosition, a
  // permutation of all entries (anything else is refused with false).
  bool ApplyEntryOrder(const TIntArray &order);
  // Widths of the view's columns, as the user dragged them, into the column
  // infos of the visible columns (as many as both lists hold).
  void StoreColumnWidths(const TIntArray &viewWidths);
  // Visible of every column info from the visible-column list.
  void SyncColumnVisibleFlags();

  // --- Filters (FileListFilter.cpp) -----------------------------------------
  bool ItemMatchesFilter(int32_t index) const;
  bool AnyItemFailsFilter() const;

  // --- Cell texts (FileListCellTexts.cpp) ---------------------------------------
  // The view's row to its entry index (through the filtered rows while the
  // view filter is on); -1 when the row shows no entry.
  int32_t RowToEntryIndex(int32_t row) const;
  // The text of the cell at a view row and view column (0 is the caption,
  // later columns are sub-items) into out. False, with out empty, when the
  // row shows no entry or the column does not exist: the view then leaves
  // the cell as it is.
  bool GetCellText(int32_t row, int32_t viewColumn, std::string &out);
  // The same by entry index and column info index, in the given form.
  bool GetEntryCellText(int32_t index, int32_t columnInfoIndex, TFileListCellForm form, std::string &out);
  // The settings a cell reads, prepared again when one of them changed.
  const TFileListCellFormat &CellFormat();
  // The entry's records; null where it has no slot (or a code out of range).
  TFileListCellRecords CellRecords(int32_t index) const;
  // The per-category arrays the records are found in.
  TFileListRecordArrays RecordArrays() const;

  // --- In-place editing (FileListCellEditing.cpp) ------------------------------
  // The text an editor starts with for an entry's value in a column type:
  // mostly the caption-form cell text; a folder's size a blank, the date in
  // the locale's short date and long time, volume and audio texts as stored,
  // custom numbers raw, other information "?". Empty for an index outside the
  // entries.
  std::string GetCellEditingText(int32_t index, TFileListViewColumnType type, int32_t subIndex);
  // Writes an edited value into a custom string or custom number column of
  // an entry. Numbers: trimmed (bytes up to 32 at both ends), then a whole
  // 32-bit decimal number. False, nothing changed, for any other type, a
  // value that is no such number, or a value the entry has no place for.
  bool SetCustomCellValue(int32_t index, TFileListViewColumnType type, int32_t subIndex, const std::string &value);

  // --- Sorting (FileListSort.cpp) ---------------------------------------------
  // Sorts every entry by the column; false (nothing moved, no refresh, no
  // event) with fewer than two entries, for a type without a key, or while a
  // folder search runs. The header click is the only caller in the program.
  bool Sort(TFileListViewColumnType type, int32_t subIndex, bool ascending);
  bool SortAscending(TFileListViewColumnType type, int32_t subIndex) { return Sort(type, subIndex, true); }
  bool SortDescending(TFileListViewColumnType type, int32_t subIndex) { return Sort(type, subIndex, false); }
  // The header click after the view cleared its selection: sorts by the view
  // column when header sorting is allowed, alternating the direction (the
  // first click sorts descending) even when nothing is sorted.
  void ColumnHeaderClicked(int32_t viewColumn);
  // The keys a sort by the column uses, one per entry in list order. Asks the
  // dynamic-content handler once per entry.
  TFileListSortKeys BuildSortKeys(TFileListViewColumnType type, int32_t subIndex);
  // Moves the entries into order: order[k] is the current position of the
  // entry that goes to position k. False, with nothing moved, when order is
  // not a permutation of all positions. The filtered rows follow their
  // entries; given newRows (rows of the list before the move), those follow
  // them and become the filtered rows.
  bool MoveEntriesToOrder(const std::vector<int32_t> &order, TIntArray *newRows = nullptr);

  // --- View filter (FileListViewFilter.cpp) -------------------------------------
  bool FilterOn() const { return filterOn_; }
  // True rebuilds the filtered rows; false shows every entry again.
  void SetFilterOn(bool value);
  // The rules; nothing in the program adds any.
  TFileListViewFilterArray &ViewFilterRules() { return filterRules_; }
  const TIntArray &FilteredRows() const { return filteredRows_; }
  // Rebuilds the filtered rows and, while the filter is on, the row count.
  void ApplyViewFilter();
  // While set, ApplyViewFilter does nothing.
  bool ViewFilterSuspended = false;

  // --- Path lists (FileListPathLists.cpp) ------------------------------------
  // One path per CR LF-ended line: a path holding that pair cannot be stored
  // and is left out (a lone CR or LF reads back as part of its name);
  // leftOut (when given) receives how many were. False,
  // with failure (when given) saying why, when the file cannot be written.
  bool ExportFileList(const std::string &fileName, int64_t *leftOut = nullptr,
                      TFileWriteFailure *failure = nullptr) const;
  bool ImportFileList(const std::string &fileName, bool finish);
  bool ImportFileListFromStrings(const TStrArray &fileNames, bool finish);

private:
  // Opening: count entries at once, after OnConfirmOpenMany above the limit.
  bool MayOpenAtOnce(size_t count);
  // Adding.
  bool AskCanAdd(const std::string &path, bool isFolder);
  void NoteNotSearched(int64_t count, const std::string &first);
  // The next adding reads every path list again (after the end of adding,
  // and after a removal, which a second read could undo).
  void ForgetListsRead();
  bool PassesAdmission(const std::string &path, bool isFolder, bool hidden);
  // Path lists.
  bool IsPathListName(const std::string &path) const;
  void AddImportedList(const std::string &path);
  int32_t FillEntry(const std::string &path, const TFileSearchRec &found, bool isFolder);
  // FillEntry, or -1 with the list as before when memory ran out.
  int32_t AddEntry(const std::string &path, const TFileSearchRec &found, bool isFolder);
  void MemoryRanOut();
  // The entries the view filter's rules show, in list order; built aside, so
  // memory that runs out (std::bad_alloc) changes nothing.
  TIntArray BuildFilteredRows() const;
  // Grows the room held back for the list with one more entry of this path;
  // throws std::bad_alloc when it cannot be had.
  void HoldReserveFor(const std::string &path);
  void FoundItem(const std::string &path, const TFileSearchRec &rec, int64_t searchedFiles,
                 int64_t searchedFolders, bool isFolder);
  void ProgressReport(const std::string &folder, int64_t searchedFiles, int64_t searchedFolders);
  void OpenProgress();
  void CloseProgress();
  void PostQueuedDrops();
  bool RemoveByTest(const std::function<bool(int32_t)> &goes);
  void CutEntries(const std::vector<uint8_t> &keep);
  void SetReadOut(bool TFileListReadOutSwitches::*field, TFileListReaderCategory category, bool value);
  void NotifyRowsChanged(int32_t first, int32_t last);
  uint32_t VisibleCheckSumColumnsMask() const;
  std::string FetchDynamicContent(int32_t index, int32_t fetchId);

  TFileListServices services_;
  TListArray<TFileListViewItem> entries_;
  std::vector<TFileListViewCustomValues> customValues_;
  int32_t customStrColumnCount_ = 0;
  int32_t customIntColumnCount_ = 0;
  int32_t rowCount_ = 0;
  uint64_t changeCount_ = 0;
  TFileListStringPool pool_;

  TListArray<TFileListViewFolderInfo> folderInfos_;
  TListArray<TFileListViewVolumeInfo> volumeInfos_;
  TListArray<TFileListViewTextInfo> textInfos_;
  TListArray<TFileListViewAudioInfo> audioInfos_;
  TListArray<TFileListViewVideoInfo> videoInfos_;
  TListArray<TFileListViewImageInfo> imageInfos_;
  TListArray<TFileListViewDocumentInfo> documentInfos_;
  TListArray<TFileListViewAttributeInfo> attributeInfos_;
  TListArray<TFileListViewCheckSumInfo> checkSumInfos_;

  TFileListViewColumnInfos columnInfos_;
  TIntArray visibleColumns_;
  TIntArray columnOrder_;
  TFileListViewHeader viewColumns_;
  bool columnAutoSize_ = false;
  int32_t clientWidth_ = 0;
  // Checksum columns (slot bits) visible at the last checksum start.
  uint32_t checkSumColumnsAtLastStart_ = 0;

  TFileListReadOutSwitches switches_;
  TFileListReadOutSwitches loadedSwitches_;

  TFileListViewStrRes texts_;
  TStrArray statusTexts_;
  TFileListColumnGroupCaptionFunc groupCaption_;
  TFileListViewExportFormatInfo exportFormat_;
  TFileListViewColumnTypeArr exportGroupColumns_;
  TFileListCellFormat cellFormat_;
  bool cellFormatReady_ = false;

  bool filterOn_ = false;
  TFileListViewFilterArray filterRules_;
  TIntArray filteredRows_;

  TFileExtensionFilterObj extFilter_;
  TFileNameFilterObj nameFilter_;
  TFileListDuplicateFilter duplicates_;
  int32_t rejectedExt_ = 0;
  int32_t rejectedName_ = 0;
  int32_t rejectedLimit_ = 0;
  int32_t rejectedDuplicate_ = 0;
  TIntArray recentlyAdded_;
  TStrArray removedPaths_;

  // Search state.
  bool searching_ = false;
  bool batch_ = false;
  bool progressOpen_ = false;
  bool progressCanceled_ = false;
  std::string searchBaseDir_;
  TFileFinderObj *walker_ = nullptr;
  // Paths dropped while a search ran; added once it has ended.
  TStrArray queuedDrops_;
  TLocalTimeConverter timeConverter_;
  // (device, inode) of the path lists being imported, against lists that
  // name themselves or each other.
  std::set<std::pair<uint64_t, uint64_t>> importing_;
  // (device, inode) of the path lists this adding has read, and how many of
  // them were read again; both start afresh at the end of adding.
  std::set<std::pair<uint64_t, uint64_t>> listsRead_;
  int32_t repeatedListReads_ = 0;
  bool listAdmitted_ = false;
  // What was left out since the last end of adding.
  TFileListLeftOut leftOut_;
  // An allocation failed during this adding: adding has stopped.
  bool memoryFull_ = false;
  // Held from the first entry an adding makes to its end. The entries and
  // path bytes it was last sized for; counted from the list once per adding.
  TMemoryReserve reserve_;
  size_t reserveEntries_ = 0, reservePathBytes_ = 0;
  bool reserveCounted_ = false;
};

} // namespace ombrix
