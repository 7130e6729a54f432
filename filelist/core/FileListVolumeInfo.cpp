#include "filelist/core/FileListVolumeInfo.h"

#include "base/OBLPathDisplay.h"

namespace ombrix {

TVolumeInfo::TVolumeInfo(const std::string &fileName) {
  if (!fileName.empty()) LoadFromFile(fileName);
}

bool TVolumeInfo::LoadFromFile(const std::string &fileName) {
  volumeName_ = fileName.empty() ? std::string() : GetVolumeLabel(fileName);
  return !volumeName_.empty();
}

} // namespace ombrix
