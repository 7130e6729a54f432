/*
 * Loads the program icon from the Qt resources, one PNG per size in kProgramIconSizes. The images
 * go either into a QIcon for windows or, as raw bytes, to InstallIconFiles for the user's icon
 * theme.
 */
#include "app/ProgIcon.h"

#include "platform/OBLSystemIntegration.h"

#include <QFile>
#include <QString>

#include <utility>
#include <vector>

namespace ombrix {

namespace {

// Size 48 gives ":/app/icon_48.png".
QString IconResource(int size) { return QStringLiteral(":/app/icon_%1.png").arg(size); }

} // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kProgramIconSizes) icon.addFile(IconResource(size), QSize(size, size));
  return icon;
}

std::string InstallProgramIcon() {
  std::vector<std::pair<int32_t, std::string>> pngs;
  for (int size : kProgramIconSizes) {
    QFile file(IconResource(size));
    // One missing size aborts the install with an empty path, before anything is written.
    if (!file.open(QIODevice::ReadOnly)) return {};
    pngs.emplace_back(size, file.readAll().toStdString());
  }
  return InstallIconFiles(kProgramIconName, pngs);
}

} // namespace ombrix
