#pragma once
// The old and new folder, name and extension of one output file, with its
// number among the files. Nothing in this program turns the name templates
// into names yet; the holder keeps the parts tidy for the code that will.
#include <cstdint>
#include <string>
#include <string_view>

namespace ombrix {

class TFileNameCreatorObj {
public:
  const std::string &FileNameOld() const { return fileNameOld_; }
  // Splits at the last "/" and the name's last ".": folder without the
  // separator, extension without the dot.
  void SetFileNameOld(std::string_view value);
  const std::string &FolderOld() const { return folderOld_; }
  const std::string &NameOld() const { return nameOld_; }
  const std::string &ExtensionOld() const { return extensionOld_; }

  // The setters drop blanks and control characters at both ends.
  const std::string &FolderNew() const { return folderNew_; }
  void SetFolderNew(std::string_view value);
  const std::string &NameNew() const { return nameNew_; }
  void SetNameNew(std::string_view value);
  const std::string &ExtensionNew() const { return extensionNew_; }
  void SetExtensionNew(std::string_view value);

  // A different value is stored with a trailing "/" (an empty one stays empty).
  const std::string &KeepSubDirsBaseDir() const { return keepSubDirsBaseDir_; }
  void SetKeepSubDirsBaseDir(std::string_view value);

  int32_t FileNumber = 1;
  int32_t FileCount = 1;
  bool ExtensionAlwaysLowerCase = true;
  bool KeepSubDirs = false;

private:
  std::string fileNameOld_, folderOld_, nameOld_, extensionOld_;
  std::string folderNew_, nameNew_, extensionNew_;
  std::string keepSubDirsBaseDir_;
};

} // namespace ombrix
