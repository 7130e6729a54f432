#pragma once
// What the adding benchmarks give the file list in place of the widget layer.
#include "filelist/core/FileListCore.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace benchfilelist {

// The icon cache per type as the widget layer keeps it: one hash look-up.
class THashIcons : public ombrix::TFileListIconIndex {
public:
  int32_t FolderIconIndex() override { return 0; }
  int32_t FileIconIndex(const std::string &, const std::string &ext) override {
    auto it = cache_.find(ext);
    if (it == cache_.end()) it = cache_.emplace(ext, static_cast<int32_t>(cache_.size()) + 1).first;
    return it->second;
  }

private:
  std::unordered_map<std::string, int32_t> cache_;
};

} // namespace benchfilelist
