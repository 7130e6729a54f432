#pragma once
// One row per storage format of the main window, in id order: its settings
// key, caption, file extension, how its preview shows and with which font,
// what the save command writes (or that it prints), what the copy command
// puts on the clipboard and whether a save asks before replacing a file. The
// format switch, the commands and the preview read the rows; a new format is
// one id, one row and its place in the combo.
#include "base/OBLTextFiles.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"

#include <cstdint>
#include <span>
#include <string>

namespace ombrix {

// The numbers are stored (the combo's ids and the settings keep them).
enum class TStorageFormatId : int32_t {
  TXT = 0,
  CSV = 1,
  HTML = 2,
  BMP = 3,
  PNG = 4,
  JPG = 5,
  XLSX = 6,
  ODS = 7,
  DIF = 8,
  Print = 9,
};
inline constexpr int32_t kStorageFormatCount = 10;

// Zero is unset in the enums below, so a row that forgets one fails the
// table's test.
enum class TStorageFormatPreview : uint8_t { Unset, Text, Picture, PrintedPage, Grid };
enum class TStorageFormatClipboard : uint8_t { Unset, Text, Picture, PrintedPage };
enum class TStorageFormatOverwrite : uint8_t { Unset, Ask, Replace };

// How a text file is encoded; the other writers ignore it.
struct TStorageFileEncoding {
  int32_t CodePage = 65001;
  bool BOM = false;
};

using TStorageFileWriter = bool (*)(const TFileListExportSource &list, const std::string &fileName,
                                    const TStorageFileEncoding &encoding, std::string *error,
                                    const TOutputProgress &progress);
using TStorageTextWriter = bool (*)(const TFileListExportSource &list, const TTextPieceSink &put,
                                    const TOutputProgress &progress);

struct TStorageFormatRec {
  TStorageFormatId Id{};
  // Stored in the settings as the chosen format.
  const char *Key = nullptr;
  // The combo's caption: a program text id.
  int32_t CaptionTextId = -1;
  // The save dialog's suffix, upper-case; null for print.
  const char *Extension = nullptr;
  // The default file name is "File List" rather than "filelist".
  bool SpacedDefaultName = false;
  TStorageFormatPreview Preview = TStorageFormatPreview::Unset;
  // A text preview's syntax (TExportTextSyntax) and the settings window's
  // options of its font's name and size.
  int32_t PreviewSyntax = -1;
  int32_t PreviewFontOption = -1;
  int32_t PreviewFontSizeOption = -1;
  // The options of a text file's code page and byte-order mark; -1 for none.
  int32_t CodePageOption = -1;
  int32_t BOMOption = -1;
  // The file the save command writes; null for print.
  TStorageFileWriter Writer = nullptr;
  TStorageFormatOverwrite Overwrite = TStorageFormatOverwrite::Unset;
  // The save button prints instead.
  bool Prints = false;
  TStorageFormatClipboard Clipboard = TStorageFormatClipboard::Unset;
  TStorageTextWriter ClipboardText = nullptr;
};

// Every format in id order.
std::span<const TStorageFormatRec> StorageFormatRows();
// The row of an id; null outside the ids.
const TStorageFormatRec *StorageFormatRec(int32_t id);
// The combo's order of the formats.
std::span<const TStorageFormatId> StorageFormatComboOrder();
// The save button of the format prints.
bool StorageFormatPrints(int32_t id);

} // namespace ombrix
