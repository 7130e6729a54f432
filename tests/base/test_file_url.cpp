// File URLs and back: the paths that another program's "text/uri-list" names.
#include "base/OBLFileURL.h"
#include "refuse_room.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using namespace ombrix;

namespace {

std::string Nul() { return std::string(1, '\0'); }

} // namespace

// A file manager writes each byte of a name that is no UTF-8 as %XX: those
// bytes are the path's. Lines, comments and hosts as RFC 2483 and RFC 8089
// have them; what names no local file is left out, what is malformed is kept
// as written.
TEST(FileURL, URIListGivesThePathsBytesOfLocalFileURIs) {
  const struct {
    const char *what;
    std::string list;
    TStrArray paths;
  } rows[] = {
      {"empty", "", {}},
      {"one line without an end", "file:///tmp/a.txt", {"/tmp/a.txt"}},
      {"CRLF lines", "file:///a\r\nfile:///b\r\n", {"/a", "/b"}},
      {"LF lines", "file:///a\nfile:///b\n", {"/a", "/b"}},
      {"empty lines and blanks around a line", "\r\n  file:///a \t\r\n\r\n", {"/a"}},
      {"comments", "# dropped by a file manager\r\nfile:///a\r\n#file:///b\r\n", {"/a"}},
      {"bytes that are no UTF-8", "file:///home/u/caf%E9.txt\r\n", {"/home/u/caf\xE9.txt"}},
      {"hex digits in either case", "file:///%c3%A9%2f%25", {"/\xC3\xA9/%"}},
      {"escaped blank, hash and question mark", "file:///a%20b%23c%3Fd", {"/a b#c?d"}},
      {"localhost", "file://localhost/srv/x\r\nfile://LocalHost/y", {"/srv/x", "/y"}},
      {"no authority", "file:/srv/x", {"/srv/x"}},
      {"scheme in capitals", "FILE:///srv/x", {"/srv/x"}},
      {"%00 comes back as a NUL", "file:///a/normal1.txt%00b.txt", {"/a/normal1.txt" + Nul() + "b.txt"}},
      {"a raw NUL stays in its line",
       "file:///a/normal1.txt" + Nul() + "file:///a/b.txt\r\n",
       {"/a/normal1.txt" + Nul() + "file:///a/b.txt"}},
      {"a % without two hex digits is kept", "file:///a%G1%4%", {"/a%G1%4%"}},
      {"a % at the end is kept", "file:///a%", {"/a%"}},
      {"query and fragment are no part of the path", "file:///a?x=1\r\nfile:///b#top", {"/a", "/b"}},
      {"another host names no local file", "file://server/share/x\r\nfile:///a", {"/a"}},
      {"other schemes are left out", "https://example.org/x.txt\r\nsmb://h/s\r\nfile:///a", {"/a"}},
      {"no absolute path", "file:a.txt\r\nfile://localhost\r\nfile:\r\nfile:///a", {"/a"}},
      {"the root", "file:///", {"/"}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(PathsFromURIList(r.list), r.paths);
  }
}

// Every byte comes back as FileURLFromPath wrote it.
TEST(FileURL, URIListReadsBackWhatFileURLFromPathWrote) {
  std::string path = "/";
  for (int b = 0; b < 256; ++b) path.push_back(static_cast<char>(b));
  const std::string list = FileURLFromPath(path) + "\r\n" + FileURLFromPath("/b c") + "\r\n";
  EXPECT_EQ(PathsFromURIList(list), (TStrArray{path, "/b c"}));
}

// A dropped list's paths are all held at once: a path written as %XX byte
// by byte takes the room of its bytes, not of the three times as many of
// its URI.
TEST(FileURL, URIListPathsTakeTheRoomOfTheirBytes) {
  const std::string path = "/" + std::string(3000, '\xE9');
  const TStrArray paths = PathsFromURIList(FileURLFromPath(path) + "\r\nfile:///plain/" + std::string(500, 'a'));
  ASSERT_EQ(paths, (TStrArray{path, "/plain/" + std::string(500, 'a')}));
  EXPECT_EQ(paths[0].capacity(), paths[0].size());
  EXPECT_EQ(paths[1].capacity(), paths[1].size());
}

// Memory that runs out at any path is thrown, never a list without the
// paths after it.
TEST(FileURL, URIListThatMemoryCannotHoldThrows) {
  const std::string list = "file:///a\r\n# comment\r\nhttp://host/x\r\nfile:///b%20c\r\nfile:///d\r\n";
  for (int refuse = 1; refuse <= 3; ++refuse) {
    SCOPED_TRACE(refuse);
    TRefuseRoom room(refuse);
    EXPECT_THROW((void)PathsFromURIList(list), std::bad_alloc);
    EXPECT_TRUE(TRefuseRoom::refused);
  }
  TRefuseRoom room(4);
  EXPECT_EQ(PathsFromURIList(list), (TStrArray{"/a", "/b c", "/d"}));
  EXPECT_FALSE(TRefuseRoom::refused);
}
