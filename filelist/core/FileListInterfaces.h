#pragma once
// What the file-list core cannot do itself reaches it through these small
// interfaces. The widget layer and the platform folder implement them; tests
// give fakes. Every one is optional: a core without it does the least that is
// sound (no icons, no progress window, no readers, no desktop calls).
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <string>

namespace ombrix {

// Row images: indices into the view's icon list, cached per type by the
// implementation (icons come from the MIME database and the icon theme).
class TFileListIconIndex {
public:
  virtual ~TFileListIconIndex() = default;
  virtual int32_t FolderIconIndex() = 0;
  // The path's own icon; ext is the upper-case extension without dot.
  virtual int32_t FileIconIndex(const std::string &path, const std::string &ext) = 0;
};

// Texts of the folder-search progress window, each label ending in ":".
struct TFileListProgressTexts {
  std::string Caption;
  std::string Status;         // "Found:"
  std::string CurrentFile;    // "Last Found:"
  std::string CurrentFolder;  // "Current Folder:"
  std::string SearchedFiles;  // "Searched Files:"
  std::string SearchedFolders;
  std::string Cancel;
};

// The folder-search progress window. The core opens it when a search (or a
// batch of searches) begins and closes it when that ends; between the two it
// sets values and asks for a redraw per reported item. Refresh may let
// pending events run: the core refuses removal, sorting and clearing while a
// search is running, so handlers called from there cannot cut the entries.
class TFileListProgressSink {
public:
  virtual ~TFileListProgressSink() = default;
  // A new window: Canceled is false again.
  virtual void Open(const TFileListProgressTexts &texts) = 0;
  virtual void SetCurrentFile(const std::string &path) = 0;
  virtual void SetCurrentFolder(const std::string &folder) = 0;
  virtual void SetCounts(int64_t searchedFiles, int64_t searchedFolders) = 0;
  // Redraw (throttled by the window) and let pending events run.
  virtual void Refresh() = 0;
  virtual bool Canceled() const = 0;
  virtual void Close() = 0;
};

// Starts the background reader of a category over the entries not read yet
// (fromStart: over all entries). The reader-thread machinery implements it;
// it also learns of removals and of the list becoming empty.
class TFileListReaderScheduler {
public:
  virtual ~TFileListReaderScheduler() = default;
  virtual void StartReader(TFileListReaderCategory category, bool fromStart) = 0;
  // True while the category's reading is not done: its reader runs, or a
  // start that memory refused waits to be tried again.
  virtual bool IsReaderRunning(TFileListReaderCategory category) const = 0;
  // Entries were removed and some remain: running readers restart.
  virtual void EntriesRemoved() = 0;
  // The list became empty: results of running readers are dropped.
  virtual void ListEmptied() = 0;
  // The core is going away: stop every reader and wait for it.
  virtual void StopAndJoinAll() = 0;
  // While held, results and ends of runs wait, in order, and reach the list
  // when released; readers go on reading meanwhile.
  virtual void HoldHandOvers(bool hold) = 0;
};

// Desktop services for entries. Paths leave only as URLs or D-Bus arguments,
// never through a shell.
class TFileListDesktopServices {
public:
  virtual ~TFileListDesktopServices() = default;
  // Returns at once; std::bad_alloc where memory refuses the start,
  // TThreadRefused where the process limit refuses its thread.
  virtual bool OpenFileWithDefaultApp(const std::string &path) = 0;
  // dropEffect: 0 none, 1 copy, 2 move (cut), 3 link.
  virtual void CopyFilesToClipboard(const TStrArray &paths, int32_t dropEffect) = 0;
  virtual void ShowFileProperties(const std::string &path) = 0;
};

// Milliseconds of a monotonic clock: hand-over intervals of the readers.
class TFileListClock {
public:
  virtual ~TFileListClock() = default;
  virtual uint64_t TickCountMs() = 0;
};

// The first installed monospace font of the font manager's list, or the default.
class TFileListMonospaceFont {
public:
  virtual ~TFileListMonospaceFont() = default;
  virtual std::string GetMonospaceFontName(const std::string &defaultName) = 0;
};

// The view's model adapter. The core is an owner-data list: the view knows
// only the row count, which the core sets at the end of adding and after
// removals, and asks the core for each cell.
class TFileListModelNotifier {
public:
  virtual ~TFileListModelNotifier() = default;
  // The number of rows the view shows changed (or the rows were replaced).
  virtual void ItemCountChanged(int32_t rowCount) = 0;
  // Cell values of rows first..last changed (reader hand-over, folder counts).
  virtual void RowsChanged(int32_t first, int32_t last) = 0;
  // Entries changed places (sorting, rearranging); the count stays.
  virtual void RowsReordered() = 0;
  // The view's columns: apply captions, widths and alignments as given.
  virtual void HeaderChanged(const TFileListViewHeader &header) = 0;
};

// All services at once, as the core takes them.
struct TFileListServices {
  TFileListIconIndex *Icons = nullptr;
  TFileListProgressSink *Progress = nullptr;
  TFileListReaderScheduler *Readers = nullptr;
  TFileListDesktopServices *Desktop = nullptr;
  TFileListClock *Clock = nullptr;
  TFileListMonospaceFont *MonospaceFont = nullptr;
  TFileListModelNotifier *Notifier = nullptr;
};

} // namespace ombrix
