#pragma once
// A minimal OpenDocument spreadsheet (ODF 1.2) with one table: typed cells,
// column widths in centimetres, column alignment styles, text links for the
// cells of the link mask and, in settings.xml, the frozen part and the zoom.
#include "output/OBLDocBaseSpreadsheetMinimal.h"

#include <string>

namespace ombrix {

class TDocODSMinimal : public TDocBaseSpreadsheetMinimal {
public:
  // settings.xml (and its manifest entry) is written when something is
  // frozen or a zoom is set.
  bool NeedsSettings() const { return FreezePositionVertical > 0 || FreezePositionHorizontal > 0 || Zoom > 0; }

  // Writes the package: "mimetype" first and stored (no extra field, so its
  // text starts at byte 38), then content.xml, META-INF/manifest.xml and
  // settings.xml (NeedsSettings), deflated. False, with LastError, when the
  // package cannot be written; the old file then stays.
  bool SaveToFile(const std::string &fileName);
  const std::string &LastError() const { return lastError_; }

  void GetContentXML(std::string &text) const;
  void GetManifestXML(std::string &text) const;
  void GetSettingsXML(std::string &text) const;

  // A column width in the general number form with "." ("2.5", "4").
  static std::string WidthText(double centimetres);

private:
  // The rows into rows, handed to spill whenever they pass a MiB (when spill
  // is given; false from it stops); then the text before and after them,
  // which needs the longest cells. False when spill failed.
  bool WriteContent(std::string &head, std::string &rows, std::string &tail,
                    const std::function<bool(std::string &)> &spill) const;
  void AppendCell(std::string &out, const std::string &cell, bool marked, TCSDataType dataType) const;

  std::string lastError_;
};

} // namespace ombrix
