// Desktop services: URLs of hostile names, the three clipboard formats, and
// open/properties through recording hooks (no process is started).
#include "platform/DesktopServices.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>

using namespace ombrix;

namespace {

const TStrArray kHostile{"/tmp/-rf x", "/tmp/new\nline", "/tmp/quo'te\"s", "/tmp/bad\xff.txt", "/tmp/ü %.txt"};

} // namespace

TEST(DesktopServices, FileUrlsEncodeEveryByteOutsideTheUnreservedSet) {
  struct Case {
    std::string path;
    const char *url;
  };
  const Case cases[] = {
      {"/tmp/-rf x", "file:///tmp/-rf%20x"},
      {"/tmp/new\nline", "file:///tmp/new%0Aline"},
      {"/tmp/quo'te\"s", "file:///tmp/quo%27te%22s"},
      {"/tmp/bad\xff.txt", "file:///tmp/bad%FF.txt"},
      {"/tmp/ü %.txt", "file:///tmp/%C3%BC%20%25.txt"},
      {"/a/b?c#d", "file:///a/b%3Fc%23d"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FileUrlFromPath(c.path).toStdString(), c.url);
    // Qt reads the URL back to the same bytes.
    const QUrl url = QUrl::fromEncoded(FileUrlFromPath(c.path), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(),
              QString::fromUtf8(c.path.data(), static_cast<qsizetype>(c.path.size())).toStdString());
  }
}

TEST(DesktopServices, ClipboardHoldsTheThreeFormats) {
  TDesktopServices services;
  services.CopyFilesToClipboard(kHostile, 2);
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  QByteArray uriList, gnome = "cut", plain;
  for (size_t i = 0; i < kHostile.size(); ++i) {
    uriList += FileUrlFromPath(kHostile[i]) + "\r\n";
    gnome += "\n" + FileUrlFromPath(kHostile[i]);
    plain += (i ? "\n" : "") + QByteArray::fromStdString(kHostile[i]);
  }
  EXPECT_EQ(mime->data("text/uri-list"), uriList);
  EXPECT_EQ(mime->data("x-special/gnome-copied-files"), gnome);
  EXPECT_EQ(mime->data("text/plain"), plain);
  EXPECT_EQ(mime->urls().size(), static_cast<qsizetype>(kHostile.size()));
  EXPECT_EQ(FilesToMimeData({"/a"}, 0)->data("x-special/gnome-copied-files"), "copy\nfile:///a");
  EXPECT_EQ(FilesToMimeData({"/a"}, 1)->data("x-special/gnome-copied-files"), "copy\nfile:///a");
}

TEST(DesktopServices, OpenAndPropertiesPassOnlyUrls) {
  TDesktopServices services;
  std::vector<QByteArray> opened;
  std::vector<QString> asked;
  std::vector<std::string> fallback;
  services.OpenUrl = [&](const QUrl &url) {
    opened.push_back(url.toEncoded());
    return true;
  };
  services.CallShowItemProperties = [&](const QString &url) {
    asked.push_back(url);
    return asked.size() == 1; // the second call fails
  };
  services.PropertiesFallback = [&](const std::string &path) { fallback.push_back(path); };
  EXPECT_TRUE(services.OpenFileWithDefaultApp("/tmp/-rf x"));
  EXPECT_FALSE(services.OpenFileWithDefaultApp(""));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "file:///tmp/-rf%20x");
  services.ShowFileProperties("/tmp/-rf x");
  services.ShowFileProperties("/tmp/new\nline");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "file:///tmp/-rf%20x");
  EXPECT_EQ(fallback, (std::vector<std::string>{"/tmp/new\nline"}));
}

// Only inside dbus-run-session: no file manager answers there, so the call
// fails and the fallback shows the path.
TEST(DesktopServices, LiveSessionBusWithoutFileManagerFallsBack) {
  if (std::getenv("OMBRIX_DBUS_SESSION") == nullptr) GTEST_SKIP() << "runs only under dbus-run-session";
  TDesktopServices services;
  std::string shown;
  services.PropertiesFallback = [&](const std::string &path) { shown = path; };
  services.ShowFileProperties("/tmp/-rf x");
  EXPECT_EQ(shown, "/tmp/-rf x");
}
