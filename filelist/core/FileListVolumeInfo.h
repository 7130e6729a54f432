#pragma once
// The volume name of an entry, as the volume reader keeps it: the label of
// the mounted file system that holds the path (empty where it has none).
#include <cstdint>
#include <string>

namespace ombrix {

class TVolumeInfo {
public:
  // An empty name leaves the volume name empty.
  explicit TVolumeInfo(const std::string &fileName = "");
  // Reads the label of the volume holding the path; false when it has none.
  bool LoadFromFile(const std::string &fileName);
  const std::string &VolumeName() const { return volumeName_; }
  // The caller's slot number.
  int32_t Tag = 0;

private:
  std::string volumeName_;
};

} // namespace ombrix
