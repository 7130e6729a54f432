/*
 * Tests an icon list that caches file icons by extension and folder icons by the first folder
 * asked, and hands out indices into a list of 16×16 pixmaps. Executables and missing paths are
 * looked up by path instead. A child process run with empty data folders checks that every request
 * still gets a picture without an icon theme. Lookup counters show when the cache answered and
 * when a provider was asked.
 */
#include "filelist/OBLSysIcons.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>

#include <sys/stat.h>

using namespace ombrix;
using namespace testutil;

TEST(SysIcons, FilesOfOneExtensionShareOneIconAndOneLookup) {
  TSysIconsImageList icons;
  const int32_t a = icons.GetFileIconIndex("/nowhere/a.txt");
  const int32_t b = icons.GetFileIconIndex("/elsewhere/B.TXT");
  EXPECT_GE(a, 0);
  EXPECT_EQ(a, b);
  // The extension is the cache key whatever its letter case, so B.TXT reuses the entry made for
  // a.txt and costs no second lookup.
  EXPECT_EQ(icons.MimeLookups(), 1);
  EXPECT_EQ(icons.PathLookups(), 0);
  EXPECT_EQ(icons.Count(), 1);
  // The core's entry fill asks the same way.
  EXPECT_EQ(icons.FileIconIndex("/x/c.Txt", "TXT"), a);
  EXPECT_EQ(icons.MimeLookups(), 1);
  const QPixmap image = icons.Image(a);
  EXPECT_EQ(image.size(), QSize(16, 16));
  // Indices below 0 and from Count() on are both out of range and give a null pixmap.
  EXPECT_TRUE(icons.Image(-1).isNull());
  EXPECT_TRUE(icons.Image(icons.Count()).isNull());
}

TEST(SysIcons, FilesWithoutExtensionShareTheEmptyKey) {
  TSysIconsImageList icons;
  const int32_t readme = icons.GetFileIconIndex("/x/README");
  const int32_t makefile = icons.GetFileIconIndex("/y/Makefile");
  const int32_t txt = icons.GetFileIconIndex("/y/notes.txt");
  EXPECT_EQ(readme, makefile);
  EXPECT_NE(readme, txt);
  EXPECT_EQ(icons.MimeLookups(), 2);
  // In mode 0 the argument is an extension key, so the empty key finds the entry shared by README
  // and Makefile.
  EXPECT_EQ(icons.GetIconIndex("", 0), readme);
}

TEST(SysIcons, TheFirstFolderStandsForEveryFolder) {
  const std::string dir = TestFolder("icons_");
  std::filesystem::create_directories(dir + "one");
  std::filesystem::create_directories(dir + "two");
  TSysIconsImageList icons;
  // The index is -1 until some folder has been asked.
  EXPECT_EQ(icons.KnownFolderIconIndex(), -1);
  const int32_t first = icons.GetFolderIconIndex(dir + "one");
  EXPECT_GE(first, 0);
  EXPECT_EQ(icons.GetFolderIconIndex(dir + "two"), first);
  EXPECT_EQ(icons.PathLookups(), 1);
  EXPECT_EQ(icons.KnownFolderIconIndex(), first);
  // A folder icon differs from a file's.
  const int32_t file = icons.GetFileIconIndex(dir + "x.txt");
  // QPixmap has no equality operator, so the pictures are compared as QImages.
  EXPECT_NE(icons.Image(first).toImage(), icons.Image(file).toImage());
}

TEST(SysIcons, ExecutablesAndMissingPathsGoByPath) {
  const std::string dir = TestFolder("icons_");
  WriteFile(dir + "one.exe", "MZ");
  WriteFile(dir + "two.EXE", "MZ");
  TSysIconsImageList icons;
  const int32_t one = icons.GetFileIconIndex(dir + "one.exe");
  const int32_t two = icons.GetFileIconIndex(dir + "two.EXE");
  const int32_t again = icons.GetFileIconIndex(dir + "one.exe");
  EXPECT_GE(one, 0);
  EXPECT_NE(one, two);
  // Asked twice, appended twice: path icons are not cached.
  EXPECT_NE(again, one);
  // The three entries are one, two and again.
  EXPECT_EQ(icons.Count(), 3);
  EXPECT_EQ(icons.MimeLookups(), 0);
  // A path that is gone has no icon, and nothing is cached for it.
  EXPECT_EQ(icons.GetFileIconIndex(dir + "gone.exe"), -1);
  EXPECT_EQ(icons.GetPathIconIndex(dir + "gone"), -1);
  EXPECT_EQ(icons.Count(), 3);
  // Mode 2: the cached extension first.
  const int32_t txt = icons.GetIconIndex("TXT", 0);
  // In mode 2 a cached extension answers first, so a missing .txt file still gets the TXT icon. No
  // DOC entry is cached and the file is gone, so missing.doc gives -1.
  EXPECT_EQ(icons.GetIconIndex(dir + "missing.txt", 2), txt);
  EXPECT_EQ(icons.GetIconIndex(dir + "missing.doc", 2), -1);
}

TEST(SysIcons, IconFilesShowTheirOwnPicture) {
  // Writing the 32×32 source needs Qt's ico image plugin.
  if (!QImageWriter::supportedImageFormats().contains("ico")) GTEST_SKIP() << "no ico image plugin";
  const std::string dir = TestFolder("icons_");
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(dir + "red.ico"), "ico"));
  TSysIconsImageList icons;
  const int32_t index = icons.GetFileIconIndex(dir + "red.ico");
  ASSERT_GE(index, 0);
  const QImage image = icons.Image(index).toImage();
  EXPECT_EQ(image.size(), QSize(16, 16));
  // The 32×32 red source is scaled to 16×16, and its centre pixel stays red.
  EXPECT_EQ(QColor(image.pixel(8, 8)), QColor(255, 0, 0));
  // A broken icon file still gets an icon (the provider's), a FIFO is never read.
  WriteFile(dir + "broken.ico", "\x00\x00\x01\x00\xff\xff");
  EXPECT_GE(icons.GetFileIconIndex(dir + "broken.ico"), 0);
  // Opening a FIFO for reading blocks until a writer appears, so this case would hang if the icon
  // code read it.
  ASSERT_EQ(::mkfifo((dir + "pipe.ico").c_str(), 0600), 0);
  EXPECT_GE(icons.GetFileIconIndex(dir + "pipe.ico"), 0);
}

// Run in a child process with an empty data folder: no icon theme and no
// shared MIME data. Skipped when run directly.
TEST(SysIconsChild, EveryRequestStillGetsAnImage) {
  // IconsWithoutAnIconTheme sets this variable only in its child's environment.
  if (qEnvironmentVariableIsEmpty("OMBRIX_ICON_CHILD")) GTEST_SKIP() << "runs only as a child of IconsWithoutAnIconTheme";
  const std::string dir = TestFolder("icons_child_");
  std::filesystem::create_directories(dir + "sub");
  // Really no theme here, so the style's pictures must stand in.
  EXPECT_TRUE(QIcon::fromTheme("folder").isNull());
  EXPECT_TRUE(QIcon::fromTheme("text-x-generic").isNull());
  TSysIconsImageList icons;
  const int32_t txt = icons.GetFileIconIndex("/x/a.txt");
  const int32_t none = icons.GetFileIconIndex("/x/README");
  const int32_t folder = icons.GetFolderIconIndex(dir + "sub");
  for (int32_t index : {txt, none, folder}) {
    ASSERT_GE(index, 0);
    EXPECT_FALSE(icons.Image(index).isNull());
    EXPECT_EQ(icons.Image(index).size(), QSize(16, 16));
  }
  EXPECT_NE(icons.Image(txt).toImage(), icons.Image(folder).toImage());
}

TEST(SysIcons, IconsWithoutAnIconTheme) {
  const std::string empty = TestFolder("icons_");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("OMBRIX_ICON_CHILD", "1");
  // Pointing the data folders and HOME at an empty folder leaves no icon theme and no shared MIME
  // data to find.
  env.insert("XDG_DATA_DIRS", QString::fromStdString(empty));
  env.insert("XDG_DATA_HOME", QString::fromStdString(empty));
  env.insert("HOME", QString::fromStdString(empty));
  // The offscreen platform lets the child make pixmaps without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The same test binary is rerun, filtered to the child test alone.
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SysIconsChild.*"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // A skipped child also exits with 0, so the output must show that the one test passed.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}
