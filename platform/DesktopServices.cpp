#include "platform/DesktopServices.h"

#include "base/OBLFileURL.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace ombrix {

namespace {

bool DBusShowItemProperties(const QString &url) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
  call << QStringList{url} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

QByteArray FileUrlFromPath(std::string_view path) { return QByteArray::fromStdString(FileURLFromPath(path)); }

std::unique_ptr<QMimeData> FilesToMimeData(const TStrArray &paths, int32_t dropEffect) {
  QByteArray uriList, gnome(dropEffect == 2 ? "cut" : "copy"), plain;
  for (size_t i = 0; i < paths.size(); ++i) {
    const QByteArray url = FileUrlFromPath(paths[i]);
    uriList += url + "\r\n";
    gnome += "\n" + url;
    if (i > 0) plain += '\n';
    plain += QByteArray(paths[i].data(), static_cast<qsizetype>(paths[i].size()));
  }
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QStringLiteral("text/uri-list"), uriList);
  mime->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
  mime->setData(QStringLiteral("text/plain"), plain);
  return mime;
}

TDesktopServices::TDesktopServices()
    : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      CallShowItemProperties(DBusShowItemProperties) {}

bool TDesktopServices::OpenFileWithDefaultApp(const std::string &path) {
  if (path.empty() || !OpenUrl) return false;
  return OpenUrl(QUrl::fromEncoded(FileUrlFromPath(path), QUrl::StrictMode));
}

void TDesktopServices::CopyFilesToClipboard(const TStrArray &paths, int32_t dropEffect) {
  if (paths.empty() || QGuiApplication::clipboard() == nullptr) return;
  QGuiApplication::clipboard()->setMimeData(FilesToMimeData(paths, dropEffect).release());
}

void TDesktopServices::ShowFileProperties(const std::string &path) {
  const QString url = QString::fromLatin1(FileUrlFromPath(path));
  if (CallShowItemProperties && CallShowItemProperties(url)) return;
  if (PropertiesFallback) PropertiesFallback(path);
}

} // namespace ombrix
