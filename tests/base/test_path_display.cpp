#include "base/OBLPathDisplay.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace ombrix;
namespace fs = std::filesystem;

TEST(ShortenPathForDisplay, Table) {
  struct Row {
    const char *path;
    int32_t max;
    const char *expected;
  };
  const Row rows[] = {
      {"/a/b/c/file.txt", 13, "/.../file.txt"},
      {"/a/b/c/file.txt", 15, "/a/b/c/file.txt"}, // fits as it is
      {"/aa/b/c/file.txt", 15, "/.../c/file.txt"},
      {"/a/b/c/file.txt", 50, "/a/b/c/file.txt"},
      // No folder to drop: the name alone.
      {"/file-with-a-long-name.txt", 10, "file-with-a-long-name.txt"},
      // Root, dots and name are too long: the middle is cut, 3 + 3 + 4.
      {"/a/b/file-with-a-long-name.txt", 10, "/......txt"},
      {"/a/b/file-with-a-long-name.txt", 11, "/......txt"},
      {"/a/b/file-with-a-long-name.txt", 5, "file-with-a-long-name.txt"},
      {"docs/2024/reports/summary.txt", 20, ".../summary.txt"},
      {"docs/2024/reports/summary.txt", 26, ".../reports/summary.txt"},
      {"a-very-long-file-name-without-folder.txt", 5, "a-very-long-file-name-without-folder.txt"},
      {"//server/share/dir/file.txt", 15, "//.../file.txt"},
      {"/a/b/c/", 5, "/.../"},
      // Lengths are code points, not bytes.
      {"/äää/ööö/ü.txt", 14, "/äää/ööö/ü.txt"},
      {"/äää/ööö/ü.txt", 13, "/.../ü.txt"},
      {"/x/ääääääääää", 10, "/.....ääää"},
  };
  for (const Row &r : rows) EXPECT_EQ(ShortenPathForDisplay(r.path, r.max), r.expected) << r.path << " " << r.max;
}

TEST(GetShortPath83Computed, Table) {
  struct Row {
    const char *path;
    const char *expected;
  };
  const Row rows[] = {
      {"/Program Files/My Document.docx", "/PROGRA~1/MYDOCU~1.DOC"},
      {"C:/Program Files/My Document.docx", "C:/PROGRA~1/MYDOCU~1.DOC"},
      {"/a+b;c/x[1].txt", "/a_b_c/x_1_.txt"}, // short components keep their case
      {"Ärger 1", "rger1"},
      {"/a,b=c/d", "/a_b_c/d"},
      {"/a:b/c", "/ab/c"}, // ":" stays in the first component only
      {"/exactly8/12345678.123", "/exactly8/12345678.123"},
      {"/verylongname", "/VERYLO~1"},
      {"/archive.tar.gz.backup", "/ARCHIV~1.BAC"},
      {"/name.longext", "/name.longext"}, // 12 bytes with a dot still fit
      {"/name.longerext", "/NAME~1.LON"},
      {"/(x)-y_z!@#$%&'", "/(x)-y_z"},
      {"", ""},
  };
  for (const Row &r : rows) EXPECT_EQ(GetShortPath83Computed(r.path), r.expected) << r.path;
}

TEST(GetShortPath83, ExistingPathIsItsOwnShortForm) {
  const std::string dir = testutil::ScratchRoot() + "/short83 " + std::to_string(::getpid());
  fs::create_directories(dir);
  EXPECT_EQ(GetShortPath83(dir), dir);
  EXPECT_EQ(GetShortPath83("/no/such/Program Files/My Document.docx"), "/no/such/PROGRA~1/MYDOCU~1.DOC");
  fs::remove_all(dir);
}

namespace {

std::string RunCommand(const std::string &command) {
  std::string out;
  if (FILE *p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A block device node whose device number is that of the file system holding path.
std::string BlockDeviceOf(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  const std::string wanted = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devno;
    fields >> id >> parent >> devno;
    if (devno != wanted) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source;
    tail >> type >> source;
    struct stat dev {};
    if (::stat(source.c_str(), &dev) == 0 && S_ISBLK(dev.st_mode)) return source;
  }
  return {};
}

// Unmounts (which frees the loop device) and removes the scratch folder on every path.
struct TMountGuard {
  std::string mountPoint, folder;
  bool mounted = false;
  ~TMountGuard() {
    if (mounted && std::system(("umount '" + mountPoint + "' 2>/dev/null").c_str()) != 0 &&
        std::system(("mountpoint -q '" + mountPoint + "'").c_str()) == 0)
      return; // still mounted: removing the folder would reach into the mounted volume
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

} // namespace

TEST(GetVolumeLabel, MissingPathGivesEmpty) {
  EXPECT_EQ(GetVolumeLabel("/no/such/path/here"), "");
  EXPECT_EQ(GetVolumeLabel(""), "");
  EXPECT_EQ(VolumeLabelFromFolder("/", "/no/such/by-label", "/proc/self/mountinfo"), "");
}

TEST(GetVolumeLabel, LinkFolderIsMatchedByDevice) {
  const std::string tmp = testutil::ScratchRoot() + "/bylabel" + std::to_string(::getpid());
  fs::create_directories(tmp);
  TMountGuard guard{"", tmp};
  const std::string device = BlockDeviceOf(testutil::ScratchRoot());
  if (device.empty()) GTEST_SKIP() << "the test folder's file system has no block device node to link to";
  // udev escapes blanks in the names; an unrelated link must not match.
  fs::create_symlink(device, tmp + "/Work\\x20Disk");
  fs::create_symlink("/dev/null", tmp + "/Other");
  EXPECT_EQ(VolumeLabelFromFolder(testutil::ScratchRoot(), tmp, "/proc/self/mountinfo"), "Work Disk");
  EXPECT_EQ(VolumeLabelFromFolder("/proc", tmp, "/proc/self/mountinfo"), "");
}

TEST(GetVolumeLabel, LabelledLoopMount) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a labelled image needs root";
  if (RunCommand("command -v mkfs.ext4").empty()) OMBRIX_ORACLE_MISSING("mkfs.ext4 (e2fsprogs) not installed");
  const std::string folder = testutil::ScratchRoot() + "/loop" + std::to_string(::getpid());
  TMountGuard guard{folder + "/mnt", folder};
  fs::create_directories(guard.mountPoint);
  const std::string image = folder + "/disk.img";
  if (std::system(("truncate -s 4M '" + image + "' && mkfs.ext4 -q -F -L 'Ombrix Vol' '" + image +
                   "' >/dev/null 2>&1")
                      .c_str()) != 0)
    GTEST_SKIP() << "could not make a labelled ext4 image";
  guard.mounted = true; // unmount on every path, even after a mount that reported failure
  if (std::system(("mount -o loop '" + image + "' '" + guard.mountPoint + "' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "loop mounts are not allowed here";

  const std::string device = BlockDeviceOf(guard.mountPoint);
  ASSERT_FALSE(device.empty());
  // Without udev the by-label links are missing; a folder of our own stands in.
  const std::string links = folder + "/by-label";
  fs::create_directories(links);
  fs::create_symlink(device, links + "/Ombrix\\x20Vol");
  EXPECT_EQ(VolumeLabelFromFolder(guard.mountPoint, links, "/proc/self/mountinfo"), "Ombrix Vol");
  EXPECT_EQ(VolumeLabelFromFolder(guard.mountPoint + "/lost+found", links, "/proc/self/mountinfo"), "Ombrix Vol");
  if (fs::exists("/dev/disk/by-label/Ombrix\\x20Vol"))
    EXPECT_EQ(GetVolumeLabel(guard.mountPoint), "Ombrix Vol");
  else
    EXPECT_EQ(GetVolumeLabel(guard.mountPoint), ""); // no link, no label
}

TEST(GetVolumeLabel, TmpfsHasNoLabel) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string folder = testutil::ScratchRoot() + "/tmpfs" + std::to_string(::getpid());
  TMountGuard guard{folder + "/mnt", folder};
  fs::create_directories(guard.mountPoint);
  guard.mounted = true;
  if (std::system(("mount -t tmpfs -o size=1M ombrixtmp '" + guard.mountPoint + "' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "tmpfs mounts are not allowed here";
  EXPECT_EQ(GetVolumeLabel(guard.mountPoint), "");
}
