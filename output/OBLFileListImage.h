#pragma once
// The list as a picture, a printed page and a clipboard picture, laid out by
// the layout engine: either the TXT text in a monospace font (the text style)
// or a bold heading, the table and an italic summary (the table layout).
//
// Every picture is measured before anything is drawn. A picture beyond the
// engine's bitmap limits (or, for JPEG, beyond 65,500 pixels a side) is
// refused: nothing is drawn or written, an existing file stays as it was, and
// the error text says why. The caller reports it.
//
// GUI thread only: drawing, printing and the clipboard are synchronous. A
// progress function hears of the rows as they are made, measured, drawn and
// written, and can stop the work; the result is then false with the error
// empty, nothing is printed where the printer allows it, and no file changes.
#include "controls/OBLImageAndPrintObj.h"
#include "filelist/core/FileListExportSettings.h"
#include "filelist/core/FileListInterfaces.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

class QPrinter;

namespace ombrix {

// Layout modes of CreateListImage.
enum TListImageMode : int32_t {
  limImage = 0,        // a bitmap that grows with the list, image settings
  limPrinter = 1,      // the current printer's pages, print settings
  limPrintLayout = 2,  // the printed page layout on a bitmap, print settings
};

// JPEG stores each side in 16 bits, and encoders stop at 65,500.
inline constexpr int32_t kJPEGMaxSide = 65500;

// What a picture may measure, and how much of the list a preview shows.
struct TListPictureLimits {
  // Rows of the table (caption, group and blank rows included) or lines of
  // the text style drawn at most; 0 or less draws all. Saved, copied and
  // printed lists always hold every row.
  int32_t MaxRows = 0;
  int32_t MaxSide = TImageAndPrintObj::kMaxSurfaceSide;
  int64_t MaxPixels = TImageAndPrintObj::kMaxSurfacePixels;
};

// Creates the engine for the mode and renders the list on it (image settings
// for mode 0, print settings for 1 and 2). Mode 1 starts a print job on the
// current printer. Gives nullptr, with the reason in error, for a mode outside
// 0..2 and for a picture beyond the limits.
std::unique_ptr<TImageAndPrintObj> CreateListImage(const TFileListExportSource &list, int32_t mode,
                                                   const TListPictureLimits &limits = {},
                                                   std::string *error = nullptr, const TOutputProgress &progress = {});

// Hands the image or print settings over to the engine and draws the list
// from its top-left corner inside the margins. On a bitmap that grows
// (AutoSize), a picture beyond the limits is refused before anything is
// drawn: False, error set, the engine keeps the settings only.
bool RenderToImageAndPrintObj(const TFileListExportSource &list, TImageAndPrintObj &engine, bool withPrintSettings,
                              const TListPictureLimits &limits = {}, std::string *error = nullptr);

// The size in pixels a fresh engine with AutoSize ends at after
// RenderToImageAndPrintObj, measured without drawing (settings handed over on
// the way); false for an engine that does not grow.
bool MeasureListPicture(const TFileListExportSource &list, TImageAndPrintObj &engine, bool withPrintSettings,
                        int32_t maxRows, int64_t &width, int64_t &height);

// Prints the list with the print settings on the printer the caller set up
// (the print dialog's printer, or a PDF file) and ends the job. False when the
// job cannot start (no printer), fails, or the PDF cannot be written (with
// the system's reason). A PDF file is written as every save writes, through
// a file beside it that takes its place once the print is complete, so a
// stopped or failed print leaves the old file as it was, and a killed one
// leaves nothing that the next save there does not remove.
bool Print(const TFileListExportSource &list, std::unique_ptr<QPrinter> printer, const std::string &title,
           std::string *error = nullptr, const TOutputProgress &progress = {});

// The picture (mode 2 with printLayout, else mode 0) as the clipboard's image.
// False when there is no picture or no clipboard.
bool CopyImageToClipboard(const TFileListExportSource &list, bool printLayout, std::string *error = nullptr,
                          const TOutputProgress &progress = {});

// The picture of mode 0 written through a temporary file beside the target
// and renamed over it (JPEG at quality 100). False, with the target left as
// it was, for a picture beyond the limits, a failed write or a failed rename.
bool SaveAsBMP(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr,
               const TOutputProgress &progress = {});
bool SaveAsPNG(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr,
               const TOutputProgress &progress = {});
bool SaveAsJPG(const TFileListExportSource &list, const std::string &fileName, std::string *error = nullptr,
               const TOutputProgress &progress = {});
// The save of the three above in a picture format, drawn and written in
// strips of about stripBytes (TImageAndPrintObj::kStripBytes for them).
bool SaveListPicture(const TFileListExportSource &list, const std::string &fileName, TPictureFileFormat format,
                     int64_t stripBytes, std::string *error = nullptr, const TOutputProgress &progress = {});
// There is no GIF writer: writes nothing and gives False.
bool SaveAsGIF(const TFileListExportSource &list, const std::string &fileName);

// The monospace family for the text style: the first installed family of the
// lookup list, else the system's fixed-pitch font. Never the not-given marker.
std::string DefaultMonospaceFontName();
std::string DefaultMonospaceFontName(const QStringList &families);
// The family the text style draws with: MonospaceFontName, or the default
// above when it is empty or the not-given marker.
std::string ListMonospaceFontName(const TFileListViewExportFormatInfo &info);

// The list's monospace-font service: answers with DefaultMonospaceFontName,
// so the list's MonospaceFontName starts as a real family.
class TListMonospaceFont : public TFileListMonospaceFont {
public:
  std::string GetMonospaceFontName(const std::string &defaultName) override;
};

} // namespace ombrix
