/*
 * Gathers the details of one path into a TFilePropertiesInfo and shows them in a read-only dialog.
 * GetFilePropertiesInfo splits the path into name and folder, reads its status through
 * GetFileSearchRec and stat, and guesses the MIME type from the name and the file's first bytes.
 * It then formats the size, the three dates, the permission bits and the owner. The constructor
 * computes this once into info_ before any widget exists, then lays it out as rows of selectable
 * plain-text labels. The name and folder rows are fitted to the screen's width and to a third of
 * its height.
 */
#include "filelist/FilePropertiesDialog.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLColors.h"
#include "base/OBLDateTime.h"
#include "base/OBLFileFinderObjects.h"
#include "base/OBLUnicodeShown.h"
#include "controls/OBLTextMeasurerQt.h"
#include "filelist/core/FileListTimes.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace ombrix {

namespace {

QString FromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Pixels of a screen's width beside a path row's text: the window's frame and
// margins, the gap after the row's caption, and some screen around it.
constexpr int kPathRoom = 120;

// Uses a fixed 16384-byte buffer; if the lookup fails, finds no entry or the buffer is too small,
// the numeric uid is shown instead.
std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd *found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

// Same fallback as UserName: the numeric gid when the group cannot be looked up.
std::string GroupName(gid_t gid) {
  std::vector<char> buffer(16384);
  group entry{};
  group *found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->gr_name;
  return std::to_string(gid);
}

std::string PermissionText(mode_t mode) {
  static const char letters[] = "rwxrwxrwx";
  std::string text;
  // Each bit is tested from 0400 downwards, so 0644 gives "rw-r--r--".
  for (int bit = 0; bit < 9; ++bit) text += (mode & (0400 >> bit)) ? letters[bit] : '-';
  char octal[8];
  // The mask keeps the setuid, setgid and sticky bits, so 04755 prints "4755"; %03o pads 0644 to
  // "644" and 0 to "000". Eight bytes hold the four digits and the terminator.
  std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(mode & 07777));
  return text + " (" + octal + ")";
}

// The first bytes of a regular file, for the content half of the type guess;
// a FIFO or device is never opened.
QByteArray FileHead(const std::string &path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  QByteArray head;
  struct stat st {};
  // fstat checks the descriptor actually opened, so only a regular file is read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    head.resize(4096);
    const ssize_t got = ::read(fd, head.data(), size_t(head.size()));
    // A failed read (-1) or an empty file leaves an empty head; one read may return fewer than
    // 4096 bytes.
    head.resize(got > 0 ? got : 0);
  }
  ::close(fd);
  return head;
}

std::string DateText(const TFileTimeStamp &stamp, const std::string &pattern) {
  if (!stamp.Valid) return {};
  const TDateTime value = FileTimeToLocalDateTime(stamp.Seconds, stamp.Nanoseconds);
  // An empty pattern falls back to the code "c".
  return FormatDateTimeByPattern(pattern.empty() ? std::string("c") : pattern, value);
}

} // namespace

TFilePropertiesInfo GetFilePropertiesInfo(const std::string &path, const std::string &dateFormat) {
  TFilePropertiesInfo info;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  info.Name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  // A slash at position 0 keeps "/" as the folder: "/etc" gives folder "/", and "/" itself gives
  // an empty name with folder "/". A path without any slash has an empty folder.
  info.Folder = slash == std::string::npos ? std::string() : trimmed.substr(0, slash == 0 ? 1 : slash);
  TFileSearchRec rec;
  bool isFolder = false;
  struct stat st {};
  // stat runs only when GetFileSearchRec succeeded. errno is read right after whichever call
  // failed; any error other than EACCES or EPERM is shown as not existing.
  if (!GetFileSearchRec(trimmed, true, rec, isFolder) || ::stat(trimmed.c_str(), &st) != 0) {
    info.AccessDenied = errno == EACCES || errno == EPERM;
    return info;
  }
  info.Exists = true;
  // Built once and shared by every call.
  static const QMimeDatabase database;
  // Folders get the directory type without being opened; files are judged by name and content
  // together.
  const QMimeType type = isFolder ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : database.mimeTypeForFileNameAndData(FromUtf8(info.Name), FileHead(trimmed));
  info.Type = type.comment().toStdString();
  // Size stays empty for folders, which the dialog uses to leave out the Size row.
  if (!isFolder)
    info.Size = FormatFileSize(rec.Size) + " (" + FormatFileSizeAs(rec.Size, sizeTypeByte, 0, false, true) + " bytes)";
  info.Modified = DateText(rec.Modified, dateFormat);
  info.Accessed = DateText(rec.Accessed, dateFormat);
  info.Created = DateText(rec.Created, dateFormat);
  info.Permissions = PermissionText(st.st_mode);
  info.Owner = UserName(st.st_uid) + ":" + GroupName(st.st_gid);
  return info;
}

TFilePropertiesDialog::TFilePropertiesDialog(const std::string &path, const std::string &dateFormat, QWidget *parent)
    : QDialog(parent), info_(GetFilePropertiesInfo(path, dateFormat)) {
  setObjectName(QStringLiteral("FilePropertiesDialog"));
  // A title is one line: the name as the list shows it.
  setWindowTitle(tr("Properties of %1").arg(FromUtf8(UTF8ShownInLine(info_.Name))));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignLeft);
  // Plain text keeps names containing '<' or '&' from being read as rich text; selectable lets
  // values be copied.
  auto addRow = [&](const QString &label, const std::string &value) {
    auto *text = new QLabel(FromUtf8(value));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setTextFormat(Qt::PlainText);
    form->addRow(label, text);
  };
  // A deep folder's path wraps to the screen instead of widening the window
  // beyond it; the middle of one taller than a third of the screen gives way.
  const QScreen *screen = QGuiApplication::primaryScreen();
  // 1024x768 stands in when there is no primary screen.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QFontMetrics metrics(font());
  int captionWidth = 0;
  for (const QString &caption : {tr("Name:"), tr("Folder:"), tr("Type:"), tr("Size:"), tr("Modified:"),
                                 tr("Accessed:"), tr("Created:"), tr("Permissions:"), tr("Owner:")})
    captionWidth = std::max(captionWidth, metrics.horizontalAdvance(caption));
  // With a 1920-pixel-wide screen and a widest caption of 90 pixels, values get 1920 - 120 - 90 =
  // 1710 pixels.
  const int valueWidth = area.width() - kPathRoom - captionWidth;
  // A 1080-pixel-high screen with an 18-pixel line spacing gives 360 / 18 = 20 lines; both max
  // calls keep the count at least 1 and avoid a division by zero.
  const int valueLines = std::max(1, area.height() / 3 / std::max(1, metrics.lineSpacing()));
  // Each on its own lines only where it is wrapped: a name shows as the list
  // shows it, so that none breaks or reverses its row.
  auto addPathRow = [&](const QString &label, const std::string &value) {
    std::string shown;
    for (const std::string &line :
         FitLinesToBox({UTF8ShownInLine(value)}, valueWidth, valueLines, TQtTextMeasurer(metrics)))
      shown += (shown.empty() ? "" : "\n") + line;
    addRow(label, shown);
  };
  addPathRow(tr("Name:"), info_.Name);
  addPathRow(tr("Folder:"), info_.Folder);
  // Without status, only Name, Folder and Type are shown, and Type holds the reason.
  if (!info_.Exists) {
    addRow(tr("Type:"), info_.AccessDenied ? TextTable[txItsDetailsCannotBeReadAccess]
                                           : tr("The file or folder does not exist.").toStdString());
  } else {
    addRow(tr("Type:"), info_.Type);
    if (!info_.Size.empty()) addRow(tr("Size:"), info_.Size);
    addRow(tr("Modified:"), info_.Modified);
    addRow(tr("Accessed:"), info_.Accessed);
    // Modified and Accessed stay blank when unknown; only Created gets a "not known" text.
    addRow(tr("Created:"), info_.Created.empty() ? tr("not known").toStdString() : info_.Created);
    addRow(tr("Permissions:"), info_.Permissions);
    addRow(tr("Owner:"), info_.Owner);
  }
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setMinimumWidth(75);
  // The Close button emits rejected, so the dialog ends through reject.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

} // namespace ombrix
