/*
 * Tests TAPEv2Tag::ReadFromStream on APE tags written by a small local writer and placed after 300
 * filler bytes. The cases cover where the footer may sit (at the end, or directly before an ID3v1
 * block), the return codes, item decoding, binary items, damaged sizes and counts, frame helpers,
 * and round trips against mutagen and exiftool. Read() writes the bytes to a temporary file and
 * starts the reader at offset 5. It then checks that the stream position is restored, so every
 * case also tests that the reader leaves the caller's position alone.
 */
#include "readers/OBLAudioInfoAPE.h"

#include "audio_test_util.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace audiotest;

namespace {

struct Item {
  std::string key;
  uint32_t flags; // bits 1-2: 0 text, 1 binary, 2 external locator
  std::string value;
};

// Our own APE tag writer: items, then the 32-byte footer ("APETAGEX",
// version, size of items + footer, item count, flags, 8 reserved bytes).
std::string ApeTag(uint32_t version, const std::vector<Item> &items, int64_t countOverride = -1,
                   int64_t sizeOverride = -1) {
  std::string body;
  // Each item is its value size and flags as little-endian 32-bit numbers, the key, a NUL byte,
  // then the raw value.
  for (const Item &i : items) body += U32LE(uint32_t(i.value.size())) + U32LE(i.flags) + i.key + '\0' + i.value;
  // The size counts the items plus the 32-byte footer. The overrides let the damage tests state
  // sizes or counts that do not match the body.
  uint32_t size = sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(body.size() + 32);
  uint32_t count = countOverride >= 0 ? uint32_t(countOverride) : uint32_t(items.size());
  // The fourth number is the flags word, left at 0, so the tag has a footer only and no header.
  return body + "APETAGEX" + U32LE(version) + U32LE(size) + U32LE(count) + U32LE(0) + std::string(8, '\0');
}

// An ID3v1 block is 128 bytes: "TAG" followed by 125 zero bytes.
std::string ID3v1Block() { return "TAG" + std::string(125, '\0'); }

struct ApeRead {
  int32_t code;
  // The tag sits on the heap so that its address survives when ApeRead is returned by value.
  // Frames[i]->Parent is compared with tag.get() later on.
  std::unique_ptr<TAPEv2Tag> tag = std::make_unique<TAPEv2Tag>();
};
ApeRead Read(const std::string &bytes) {
  ApeRead r;
  TFileReader f(WriteTemp("ape.bin", bytes));
  // Starting at 5 rather than 0 or the end would catch a reader that rewinds to either place
  // instead of restoring. Files shorter than 5 bytes start at their end.
  const int64_t at = std::min<int64_t>(5, int64_t(bytes.size()));
  f.Seek(at);
  r.code = r.tag->ReadFromStream(f);
  EXPECT_EQ(f.Position(), at) << "position restored";
  return r;
}

// 300 filler bytes ahead of each tag, so the footer never sits at the very start of the file.
const std::string kAudio(300, '\x11');

} // namespace

TEST(AudioAPE, FooterPlacesAndCodes) {
  const std::vector<Item> items = {{"Title", 0, "Song"}, {"Artist", 0, "Band"}};
  auto r = Read(kAudio + ApeTag(2000, items));
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.tag->Exists);
  EXPECT_EQ(r.tag->Title, "Song");
  EXPECT_EQ(r.tag->Artist, "Band");
  EXPECT_EQ(r.tag->TagVersion, 2000);
  // FileSize is the length of the whole file, not of the tag.
  EXPECT_EQ(r.tag->FileSize, int64_t(kAudio.size() + ApeTag(2000, items).size()));
  // Directly before an ID3v1 tag.
  EXPECT_EQ(Read(kAudio + ApeTag(2000, items) + ID3v1Block()).tag->Title, "Song");
  // A Lyrics3 block between the two is not looked through.
  EXPECT_EQ(Read(kAudio + ApeTag(2000, items) + "LYRICSBEGIN..." + ID3v1Block()).code, 1);
  // A file without an APETAGEX footer gives 1, and so does a 4-byte file that is shorter than a
  // footer.
  EXPECT_EQ(Read(kAudio).code, 1);
  EXPECT_EQ(Read("tiny").code, 1);
  auto v3 = Read(kAudio + ApeTag(3000, items));
  // Version 3000 is refused with code 8 before any item is read, so no frames or fields are set.
  EXPECT_EQ(v3.code, 8);
  EXPECT_EQ(v3.tag->FrameCount(), 0);
  EXPECT_EQ(v3.tag->Title, "");
  auto none = Read(kAudio + ApeTag(2000, {}));
  EXPECT_EQ(none.code, 0);
  // A tag with zero items is found and returns 0, but it is not reported as existing.
  EXPECT_FALSE(none.tag->Exists);
}

TEST(AudioAPE, ItemsTable) {
  struct Row {
    const char *what;
    std::vector<Item> items;
    uint32_t version;
    std::string artist, title, comment;
  };
  // Flags 4 means kind 2, an external locator. Flags 0x100 sets bits outside the kind field, and
  // the item is still read as text.
  const Row rows[] = {
      {"later duplicate key wins", {{"Artist", 0, "First"}, {"ARTIST", 0, "Second"}}, 2000, "Second", "", ""},
      {"external locator between text items",
       {{"Title", 0, "T"}, {"Link", 4, "http://example.com/x"}, {"Artist", 0, "A"}}, 2000, "A", "T", ""},
      {"APEv1 values in the ANSI code page", {{"Title", 0, "\xE9t\xE9"}}, 1000, "", "été", ""},
      {"APEv2 UTF-8", {{"Title", 0, "\xC3\xA9t\xC3\xA9"}}, 2000, "", "été", ""},
      {"APEv2 invalid UTF-8 falls back", {{"Title", 0, "\xE9t\xE9"}}, 2000, "", "été", ""},
      {"trailing blanks, CR and LF removed, leading kept", {{"Comment", 0, "  note \r\n"}}, 2000, "", "", "  note"},
      {"unknown flag bits tolerated", {{"Title", 0x100, "Odd"}}, 2000, "", "Odd", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    auto a = Read(kAudio + ApeTag(r.version, r.items));
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.tag->Artist, r.artist);
    EXPECT_EQ(a.tag->Title, r.title);
    EXPECT_EQ(a.tag->Comment, r.comment);
  }
}

TEST(AudioAPE, BinaryItems) {
  // Flags 2 means kind 1, binary.
  auto a = Read(kAudio + ApeTag(2000, {{"Cover Art (Front)", 2, std::string(1536, '\xFF')}, {"Genre", 2, "xy"}}));
  ASSERT_EQ(a.code, 0);
  ASSERT_EQ(a.tag->FrameCount(), 2);
  EXPECT_EQ(a.tag->Frames[0]->FrameType, 2);
  // 1536 bytes is 1536 / 1024 = 1.5 KB, shown with three decimals. Values under 1 KB are given in
  // bytes, as the "BINARY 2 Byte" genre below shows.
  EXPECT_EQ(a.tag->Frames[0]->GetText(), "BINARY 1.500 KB");
  EXPECT_EQ(a.tag->Frames[0]->Name, "Cover Art (Front)");
  // Index is each frame's position in Frames, and Parent points back at the owning tag.
  EXPECT_EQ(a.tag->Frames[1]->Index, 1);
  EXPECT_EQ(a.tag->Frames[1]->Parent, a.tag.get());
  EXPECT_EQ(a.tag->Genre, "BINARY 2 Byte");
}

TEST(AudioAPE, DamagedTags) {
  const std::vector<Item> items = {{"Title", 0, "Kept"}, {"Artist", 0, "Lost"}};
  std::string good = ApeTag(2000, items);
  // Second item's value size larger than the whole tag: code 7, first frame kept, no fields.
  std::string bad = good;
  // This is the offset of the second item's value-size field. The first item takes 4 bytes of
  // size, 4 of flags, 6 for "Title\0" and 4 for "Kept", which makes 18.
  size_t second = 4 + 4 + 6 + 4;
  bad.replace(second, 4, U32LE(0x7FFFFFFF));
  auto a = Read(kAudio + bad);
  EXPECT_EQ(a.code, 7);
  // The frame parsed before the error is kept, but no field is filled on a failed read, so Title
  // stays empty.
  EXPECT_EQ(a.tag->FrameCount(), 1);
  EXPECT_EQ(a.tag->Title, "");
  // A value that runs past the footer (but fits the stated tag size) is a bad item too.
  std::string past = good;
  past.replace(second, 4, U32LE(40));
  EXPECT_EQ(Read(kAudio + past).code, 7);
  // Huge item count: the walk ends at the tag's end.
  EXPECT_EQ(Read(kAudio + ApeTag(2000, items, 0xFFFFFFFF)).code, 65535);
  // Tag size beyond the start of the file.
  EXPECT_EQ(Read(kAudio + ApeTag(2000, items, -1, 0xFFFFFFF0)).code, 65535);
  // A reserved item kind before the read error turns 65535 into 7.
  EXPECT_EQ(Read(kAudio + ApeTag(2000, {{"X", 6, "r"}}, 5)).code, 7);
  // A key without its terminating 0 byte inside the tag.
  std::string noZero = U32LE(1) + U32LE(0) + "KEYKEYKEY";
  // The footer is built by hand. The size is 17 + 32 = 49, the count is 1, and 12 zero bytes stand
  // for flags and the reserved field. No NUL ends the key before the footer.
  EXPECT_EQ(Read(kAudio + noZero + "APETAGEX" + U32LE(2000) + U32LE(uint32_t(noZero.size() + 32)) + U32LE(1) +
                 std::string(12, '\0'))
                .code,
            65535);
}

TEST(AudioAPE, FrameTextAndHelpers) {
  TAPEv2Tag tag;
  // AddFrame sets Index to the new frame's position. A fresh frame has empty text.
  TAPEv2Frame *f = tag.AddFrame("Title");
  EXPECT_EQ(f->Index, 0);
  EXPECT_EQ(f->GetText(), "");
  // SetText marks the frame as FrameType 1.
  f->SetText("Grüß");
  EXPECT_EQ(f->FrameType, 1);
  EXPECT_EQ(f->GetText(), "Grüß");
  EXPECT_EQ(tag.FrameCount(), 1);
  tag.Reset();
  EXPECT_EQ(tag.FrameCount(), 0);

  // 0x7F and the range 0x80–0x9F are rejected, while tab, 0xA0 and 0xE9 pass. The empty string
  // counts as printable.
  const std::pair<std::string, bool> printable[] = {
      {"", true}, {"a\x85", false}, {"tab\there", true}, {"\xA0", true}, {"\xE9", true}, {"\x7F", false}, {"\x9F", false}};
  for (auto &[text, want] : printable) EXPECT_EQ(IsPrintableText(text), want) << text;
}

TEST(AudioAPE, ReadsWhatMutagenWrites) {
  const std::string path = WriteTemp("mutagen_ape.bin", std::string(1000, '\x11'));
  // mutagen appends an APEv2 tag to a 1000-byte file and prints "ok" only after saving. A missing
  // interpreter or module therefore shows up as no "ok".
  std::string out = RunCommand("/usr/bin/python3 -c \"import mutagen.apev2 as a\nt=a.APEv2()\nt['Title']='Tïtle'\n"
                            "t['Artist']='Àrtist'\nt['Track']='3/9'\nt.save('" + path + "')\nprint('ok')\" 2>/dev/null");
  if (out.find("ok") == std::string::npos) OMBRIX_ORACLE_MISSING("python3-mutagen not installed; APEv2 writer not compared");
  TFileReader f(path);
  TAPEv2Tag tag;
  EXPECT_EQ(tag.ReadFromStream(f), 0);
  EXPECT_EQ(tag.Title, "Tïtle");
  EXPECT_EQ(tag.Artist, "Àrtist");
  EXPECT_EQ(tag.Track, "3/9");
}

TEST(AudioAPE, ExiftoolReadsOurWriter) {
  if (!HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool (Debian package libimage-exiftool-perl) not installed");
  // exiftool wants a known file type: put the tag behind a few MPEG frames.
  std::string frame(417, '\0');
  // These are the same three header bytes as the 417-byte MPEG frames in test_audio_front.cpp.
  // Four such frames come ahead of the tag.
  frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90);
  std::string audio;
  for (int i = 0; i < 4; ++i) audio += frame;
  const std::string path =
      WriteTemp("ours.mp3", audio + ApeTag(2000, {{"Title", 0, "Ünï"}, {"Album", 0, "Record"}}));
  // "-s -s -s" prints bare values one per line, in the order the tags are requested.
  std::string out = RunCommand("exiftool -s -s -s -charset UTF8 -APE:Title -APE:Album '" + path + "'");
  EXPECT_EQ(out, "Ünï\nRecord\n");
  TFileReader f(path);
  TAPEv2Tag tag;
  EXPECT_EQ(tag.ReadFromStream(f), 0);
  EXPECT_EQ(tag.Title, "Ünï");
}
