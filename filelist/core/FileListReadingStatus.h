#pragma once
// What the list reports while its readers run: one record per running
// reader, in the order audio, video, image, text, document, attributes,
// volume, checksums.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrix {

class TFileListCore;

struct TFileListViewReadingOutStatusInfoRec {
  std::string Name;
  // Position of the file handed over last, counted from 1.
  int32_t FileCurrent = 0;
  int32_t FileCount = 0;
  friend bool operator==(const TFileListViewReadingOutStatusInfoRec &,
                         const TFileListViewReadingOutStatusInfoRec &) = default;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;

// fileCurrent and fileCount are the sums over the records.
using TFileListViewReadingOutStatusProc =
    std::function<void(TFileListCore &sender, int32_t fileCurrent, int32_t fileCount,
                       const TFileListViewReadingOutStatusInfoArray &statusInfo)>;

} // namespace ombrix
