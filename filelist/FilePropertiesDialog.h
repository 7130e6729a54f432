#pragma once
// Our own properties window of a file or folder, shown when no file manager
// answers the desktop's properties call: name, folder, type, size, the three
// dates, permissions and owner. It only reads; nothing can be changed here.
#include <QDialog>

#include <string>

namespace ombrix {

// What the window shows, gathered without it (tests read this directly).
struct TFilePropertiesInfo {
  bool Exists = false;
  // Not Exists because its status was refused (a folder without search
  // permission): it may well exist, its details are only unknown.
  bool AccessDenied = false;
  std::string Name;
  std::string Folder;
  std::string Type;        // MIME description, e.g. "plain text document"
  std::string Size;        // "1.2 KB (1,234 bytes)"; empty for folders
  std::string Modified;    // in the date pattern; empty where unknown
  std::string Accessed;
  std::string Created;
  std::string Permissions; // "rw-r--r-- (644)"
  std::string Owner;       // "user:group"
};

// dateFormat: a date pattern of our own letter codes; empty: the locale's
// short date and long time.
TFilePropertiesInfo GetFilePropertiesInfo(const std::string &path, const std::string &dateFormat);

class TFilePropertiesDialog : public QDialog {
  Q_OBJECT
public:
  TFilePropertiesDialog(const std::string &path, const std::string &dateFormat, QWidget *parent = nullptr);
  const TFilePropertiesInfo &Info() const { return info_; }

private:
  TFilePropertiesInfo info_;
};

} // namespace ombrix
