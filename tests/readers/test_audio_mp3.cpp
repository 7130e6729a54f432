/*
 * Unit tests for the MP3-side readers: ID3v1 and ID3v2 tag parsing, the MPEG frame-header decoder
 * and stream scanner, and the combined audio-info loader. Small helpers build tag and frame bytes
 * by hand. The bytes are written to temporary files and read back through TFileReader, so each
 * test goes through the same stream path as a real file. Fixture files are checked against a table
 * of expected values and, when installed, against ffprobe, exiftool and mutagen; a missing tool is
 * reported through OMBRIX_ORACLE_MISSING instead of being compared. MPEG scans are started by
 * seeking to the ID3v2 tag's Size, or to 0 when there is no tag.
 */
#include "readers/OBLAudioInfoMP3.h"
#include "readers/OBLAudioInfo.h"

#include "base/OBLUnicode.h"

#include "audio_test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace ombrix;
using namespace audiotest;

namespace {

// ID3v1 tag: "TAG", title 30, artist 30, album 30, year 4, comment 30, genre 1.
std::string ID3v1(const std::string &title, const std::string &comment30, uint8_t genre,
                  const std::string &year = "2001") {
  // Pads with NULs or truncates to exactly n bytes, so every field lands at its fixed offset and
  // the whole tag is always 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes.
  auto pad = [](std::string s, size_t n) {
    s.resize(n, '\0');
    return s;
  };
  // The comment starts at tag byte 3 + 30 + 30 + 30 + 4 = 97, so comment bytes 28 and 29 are tag
  // bytes 125 and 126. These two bytes decide between v1.0 and v1.1 in the Table rows below.
  return "TAG" + pad(title, 30) + pad("Artist", 30) + pad("Album", 30) + pad(year, 4) + pad(comment30, 30) +
         std::string(1, char(genre));
}

// ID3v2 header: "ID3", major, revision, flags, synchsafe size of what follows.
std::string ID3v2Header(uint8_t major, uint8_t flags, uint32_t size) {
  // The revision byte is always 0. The size counts only what follows these 10 bytes, so a 2.4
  // footer appended after the body is not in it.
  return std::string("ID3") + char(major) + '\0' + char(flags) + SynchSafe(size);
}
// Frame headers: 2.2 id(3) size(24 BE); 2.3 id(4) size(32 BE) flags(2); 2.4 the size synchsafe.
std::string Frame22(const std::string &id, const std::string &data) { return id + U24BE(uint32_t(data.size())) + data; }
// The second flag byte is the format byte: the tests set 0x80 for a compressed frame and 0x40 for
// an encrypted one. The size is the stored byte count as a plain 32-bit big-endian number.
std::string Frame23(const std::string &id, const std::string &data, uint8_t fmtFlags = 0) {
  return id + U32BE(uint32_t(data.size())) + '\0' + char(fmtFlags) + data;
}
// Same layout as 2.3 but with a synchsafe size. The format flags used below are 0x02
// (unsynchronised), 0x01 (data-length indicator) and 0x08 (compressed).
std::string Frame24(const std::string &id, const std::string &data, uint8_t fmtFlags = 0) {
  return id + SynchSafe(uint32_t(data.size())) + '\0' + char(fmtFlags) + data;
}
// The header size equals the body length exactly, so the tag has no padding unless the body
// carries its own NULs.
std::string Tag(uint8_t major, const std::string &body, uint8_t flags = 0) {
  return ID3v2Header(major, flags, uint32_t(body.size())) + body;
}

// Keeps the return code next to the tag, because several tests expect an error code while frames
// read before the error stay readable.
struct V2Result {
  int32_t code;
  TID3v2Tag tag;
};
// The reader is local and is gone on return, so the returned tag is checked apart from its stream.
V2Result ReadV2(const std::string &bytes, const char *name = "v2.bin") {
  V2Result r;
  TFileReader f(WriteTemp(name, bytes));
  r.code = r.tag.ReadFromStream(f);
  return r;
}

// One MPEG frame of the given header bytes, zero-filled to its length.
std::string MpegFrame(uint8_t b1, uint8_t b2, uint8_t b3) {
  uint8_t h[4] = {0xFF, b1, b2, b3};
  // DecodeHeader gives the frame length. For FB 90 00 (MPEG-1 Layer III, 128 kbit/s, 44.1 kHz)
  // that is 144 * 128000 / 44100 = 417.96, truncated to 417 bytes.
  TMpegHeader d = TMpegInfo::DecodeHeader(h);
  // An invalid header yields only its 4 bytes, so the helper can still plant lone headers in junk.
  std::string f(d.Valid ? d.FrameLength : 4, '\0');
  f[0] = char(0xFF), f[1] = char(b1), f[2] = char(b2), f[3] = char(b3);
  return f;
}
std::string Repeat(const std::string &s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// start lets a caller begin the scan at an offset. The info is returned either way, and the code
// is stored only when a pointer is given.
TMpegInfo Scan(const std::string &bytes, int64_t start = 0, int32_t *code = nullptr) {
  TFileReader f(WriteTemp("mpeg.bin", bytes));
  f.Seek(start);
  TMpegInfo m;
  int32_t c = m.ReadFromStream(f);
  if (code) *code = c;
  return m;
}

} // namespace

// ---------------------------------------------------------------- genres

TEST(AudioGenres, DeliberateEntriesAndBounds) {
  EXPECT_EQ(ID3v1GenreName(0), "Blues");
  // Index 12 is one of the deliberate entries and yields an empty name, like indices past 125 and
  // negative ones.
  EXPECT_EQ(ID3v1GenreName(12), "");
  EXPECT_EQ(ID3v1GenreName(17), "Rock");
  EXPECT_EQ(ID3v1GenreName(92), "Progessive Rock");
  EXPECT_EQ(ID3v1GenreName(125), "Dance Hall");
  EXPECT_EQ(ID3v1GenreName(126), "");
  EXPECT_EQ(ID3v1GenreName(-1), "");
}

TEST(AudioGenres, MatchesMutagenList) {
  const std::string py = "/usr/bin/python3";
  // Prints mutagen's first 126 genres, one per line, which matches the reader's indices 0..125.
  // stderr is discarded, so a missing module leaves out empty.
  std::string out = RunCommand(py + " -c \"from mutagen._constants import GENRES\nfor g in GENRES[:126]: print(g)\" 2>/dev/null");
  if (out.empty()) OMBRIX_ORACLE_MISSING("python3-mutagen not installed; genre list not compared");
  std::istringstream in(out);
  std::string line;
  // Spellings where mutagen modernised the original list (and our two deliberate entries).
  const std::map<int, std::string> ours = {{12, ""}, {40, "AlternRock"}, {59, "Gangsta"}, {67, "Psychadelic"},
                                          {84, "Fast Fusion"}, {85, "Bebob"}, {92, "Progessive Rock"},
                                          {123, "A capella"}};
  for (int i = 0; std::getline(in, line); ++i) {
    auto it = ours.find(i);
    // i counts lines from 0, as genre indices do. Listed indices expect the reader's own spelling;
    // every other index must equal mutagen's line exactly.
    EXPECT_EQ(ID3v1GenreName(i), it != ours.end() ? it->second : line) << "genre " << i;
  }
}

// ---------------------------------------------------------------- ID3v1

TEST(AudioID3v1, Table) {
  // Each row is a whole file image with the expected return code, whether a tag was found, the
  // trimmed text fields, the v1.1 track and the genre name.
  struct Row {
    const char *what;
    std::string file;
    int32_t code;
    bool exists;
    std::string title, comment, year;
    bool hasTrack;
    int track;
    std::string genre;
  };
  // 200 filler bytes come before the tag, so the 128-byte tag sits at the end of a file that is
  // longer than the tag.
  const std::string audio(200, 'x');
  // 28 bytes, so the NUL and track byte appended in the v1.1 row fill comment bytes 28 and 29 (tag
  // bytes 125 and 126).
  const std::string c28 = std::string("Comment") + std::string(21, '\0');
  // Codes seen: 6 for a file shorter than 128 bytes, 9 for no "TAG" signature, 0 otherwise. A
  // failed read still leaves a genre that names Blues. A track is reported only when byte 125 is 0
  // and byte 126 is not; E9 and 80 read as Windows-1252.
  const Row rows[] = {
      {"short file", std::string(127, 'T'), 6, false, "", "", "", false, 0, "Blues"},
      {"no signature", std::string(300, 'A'), 9, false, "", "", "", false, 0, "Blues"},
      {"v1.0: byte 125 not 0", audio + ID3v1("Song", std::string(29, 'c') + "d", 17), 0, true, "Song",
       std::string(29, 'c') + "d", "2001", false, 0, "Rock"},
      {"v1.1 track 9", audio + ID3v1("Song", c28 + std::string(1, '\0') + "\x09", 92), 0, true, "Song", "Comment",
       "2001", true, 9, "Progessive Rock"},
      {"bytes 125 and 126 both 0", audio + ID3v1("Song", "Comment", 12), 0, true, "Song", "Comment", "2001", false,
       0, ""},
      {"genre 126", audio + ID3v1("Song", "", 126), 0, true, "Song", "", "2001", false, 0, ""},
      {"genre 255", audio + ID3v1("Song", "", 255), 0, true, "Song", "", "2001", false, 0, ""},
      {"full 30-byte title", audio + ID3v1(std::string(30, 'T'), "", 0), 0, true, std::string(30, 'T'), "", "2001",
       false, 0, "Blues"},
      {"Windows-1252 bytes", audio + ID3v1("Caf\xE9 \x80", "", 0, "99 "), 0, true, "Café €", "", "99", false, 0,
       "Blues"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    TFileReader f(WriteTemp("v1.bin", r.file));
    TID3v1Tag t;
    EXPECT_EQ(t.ReadFromStream(f), r.code);
    EXPECT_EQ(t.Exists, r.exists);
    // Drops trailing bytes below 33 (NUL padding and spaces), because the reader keeps fixed-width
    // fields padded, as ClearedStateTrimsToEmpty shows.
    auto trim = [](std::string s) {
      while (!s.empty() && (unsigned char)s.back() < 33) s.pop_back();
      return s;
    };
    EXPECT_EQ(trim(t.Title), r.title);
    EXPECT_EQ(trim(t.Comment), r.comment);
    EXPECT_EQ(trim(t.Year), r.year);
    EXPECT_EQ(t.HasTrackNo, r.hasTrack);
    EXPECT_EQ(t.TrackNo, r.track);
    EXPECT_EQ(t.GetGenre(), r.genre);
    EXPECT_TRUE(IsValidUTF8(t.Title));
  }
}

TEST(AudioID3v1, ClearedStateTrimsToEmpty) {
  // A tag that was never read holds NUL-filled fields and track 0, which GetTrack renders as "0".
  TID3v1Tag t;
  EXPECT_EQ(t.Title, std::string(30, '\0'));
  EXPECT_EQ(t.GetTrack(), "0");
}

// ---------------------------------------------------------------- ID3v2

TEST(AudioID3v2, HeaderCodes) {
  // Codes: 9 for no "ID3" signature, 10 for the unsupported major version 5, and 6 when the file
  // ends inside the 10-byte header.
  auto r = ReadV2("no tag here, just bytes");
  EXPECT_EQ(r.code, 9);
  EXPECT_FALSE(r.tag.Exists);
  EXPECT_EQ(r.tag.Size, 0u);
  EXPECT_EQ(ReadV2(ID3v2Header(5, 0, 0) + std::string(20, '\0')).code, 10);
  EXPECT_EQ(ReadV2("ID3\x03").code, 6);
  // Footer flag in 2.4: header, body and a 10-byte footer.
  auto f = ReadV2(Tag(4, Frame24("TIT2", std::string("\x03Hi", 3)), 0x10) + "3DI" + std::string(7, '\0'));
  EXPECT_EQ(f.code, 0);
  EXPECT_TRUE(f.tag.FooterPresent);
  // Size counts the 10-byte header, the 13-byte body (4 ID + 4 size + 2 flags + 3 data) and the
  // 10-byte footer, although the header's size field carries only the 13.
  EXPECT_EQ(f.tag.Size, 13u + 20u);
  EXPECT_EQ(f.tag.GetText(id3fTitle), "Hi");
}

TEST(AudioID3v2, ExtendedHeaders) {
  const std::string title = Frame23("TIT2", std::string("\0Ext", 4));
  // 2.3: size field 6 does not count itself: flags(2) + padding size(4) follow.
  std::string ext23 = U32BE(6) + std::string(6, '\0');
  auto r3 = ReadV2(Tag(3, ext23 + title, 0x40));
  EXPECT_EQ(r3.code, 0);
  EXPECT_TRUE(r3.tag.ExtendedHeader);
  EXPECT_EQ(r3.tag.GetText(id3fTitle), "Ext");
  // 2.4: synchsafe size 6 counts the whole extended header: size(4) + count(1) + flags(1).
  std::string ext24 = SynchSafe(6) + "\x01" + std::string(1, '\0');
  // The 2.4 header's flag 0x40 says an extended header follows. Its self-inclusive size of 6 must
  // be skipped exactly, or TIT2 would be missed.
  auto r4 = ReadV2(Tag(4, ext24 + Frame24("TIT2", std::string("\0Ext", 4)), 0x40));
  EXPECT_EQ(r4.code, 0);
  EXPECT_EQ(r4.tag.GetText(id3fTitle), "Ext");
  // An extended header larger than the tag is an error, not a skip into the audio.
  EXPECT_EQ(ReadV2(Tag(3, U32BE(0x7FFFFFF0) + std::string(6, '\0'), 0x40)).code, 11);
}

TEST(AudioID3v2, FramesPaddingAndSelection) {
  std::string body = Frame23("TIT2", std::string("\0First", 6)) + Frame23("TIT2", std::string("\0Second", 7)) +
                     Frame23("COMM", std::string("\0engABCDEFGH\0Described", 22)) +
                     Frame23("COMM", std::string("\0eng\0Plain", 10)) + std::string(40, '\0');
  // The 500 bytes of 0x55 lie outside the tag's declared size, so the walk must end at the 40 NUL
  // bytes of padding, which it reports as PaddingSize.
  auto r = ReadV2(Tag(3, body) + std::string(500, '\x55'));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.tag.Frames.size(), 4u);
  EXPECT_EQ(r.tag.PaddingSize, 40u);
  EXPECT_EQ(r.tag.Size, 10u + body.size());
  // Of two title frames, the later one is the one read.
  EXPECT_EQ(r.tag.GetText(id3fTitle), "Second");
  // GetTextEx takes a language and a description, and "*" matches any. So ("*", "") picks the
  // comment with an empty description, and "deu" matches no frame here.
  EXPECT_EQ(r.tag.GetTextEx(id3fComment, "*", ""), "Plain");
  EXPECT_EQ(r.tag.GetTextEx(id3fComment, "eng", "ABCDEFGH"), "Described");
  EXPECT_EQ(r.tag.GetTextEx(id3fComment, "deu", "*"), "");
  // Description bytes run from after the 3-byte language up to the NUL that ends them.
  EXPECT_EQ(r.tag.GetDescription(r.tag.Frames[2]), "ABCDEFGH");
}

// A frame of 200 bytes: in 2.4 its size is synchsafe (00 00 01 48), in 2.3 a
// plain number (00 00 00 C8); either read the other way loses the frame and
// the one after it.
TEST(AudioID3v2, FrameSizesAbove127InBothVersions) {
  const std::string title(199, 'T');
  const std::string data = std::string(1, '\0') + title;
  ASSERT_EQ(data.size(), 200u);
  const std::string v24 = Frame24("TIT2", data) + Frame24("TPE1", std::string("\0Artist", 7));
  const std::string v23 = Frame23("TIT2", data) + Frame23("TPE1", std::string("\0Artist", 7));
  // 200 = 1 * 128 + 72, so the synchsafe bytes are 01 48 (72 = 0x48). As a plain number, 200 is
  // C8.
  ASSERT_EQ(v24.substr(4, 4), std::string("\0\0\x01\x48", 4));
  ASSERT_EQ(v23.substr(4, 4), std::string("\0\0\0\xC8", 4));
  for (const auto &[major, body] : {std::pair{uint8_t(4), v24}, std::pair{uint8_t(3), v23}}) {
    SCOPED_TRACE(testing::Message() << "ID3v2." << int(major));
    // 20 NUL bytes of padding follow the two frames.
    auto r = ReadV2(Tag(major, body + std::string(20, '\0')));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.tag.GetText(id3fTitle), title);
    EXPECT_EQ(r.tag.GetText(id3fArtist), "Artist");
    EXPECT_EQ(r.tag.Frames.size(), 2u);
  }
}

TEST(AudioID3v2, TextEncodings) {
  struct Row {
    const char *what;
    std::string data;
    std::string text;
  };
  // The first data byte is the encoding: 0 Latin-1 (80 read as Windows-1252), 1 UTF-16 with a
  // byte-order mark, 2 UTF-16 big-endian, 3 UTF-8. All output is UTF-8; UTF-8 text is trimmed of
  // spaces, and bytes that are not UTF-8 fall back to Latin-1. The surrogate pair D83D DE00
  // becomes U+1F600, four UTF-8 bytes. Encoding 7 yields an empty text.
  const Row rows[] = {
      {"Latin-1 E9", std::string("\0Caf\xE9", 5), "Café"},
      {"byte 80 read as Windows-1252", std::string("\0\x80 5", 4), "€ 5"},
      {"UTF-16 LE mark, no terminator", "\x01\xFF\xFE" + Wide("Ab"), "Ab"},
      {"UTF-16 LE with terminator", "\x01\xFF\xFE" + Wide("Ab") + std::string(2, '\0'), "Ab"},
      {"UTF-16 BE mark", std::string("\x01\xFE\xFF\0A\0b", 7), "Ab"},
      {"UTF-16 surrogate pair", std::string("\x01\xFF\xFE\x3D\xD8\x00\xDE", 7), "\xF0\x9F\x98\x80"},
      {"UTF-16 mark only", "\x01\xFF\xFE", ""},
      {"encoding 2 big-endian", std::string("\x02\0X\0y", 5), "Xy"},
      {"UTF-8", "\x03 Gr\xC3\xBC\xC3\x9F ", "Grüß"},
      {"UTF-8 flag on Latin-1 bytes", "\x03Gr\xFC\xDF", "Grüß"},
      {"unknown encoding", "\x07text", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    auto t = ReadV2(Tag(3, Frame23("TIT2", r.data)));
    EXPECT_EQ(t.tag.GetText(id3fTitle), r.text);
  }
}

TEST(AudioID3v2, Genres) {
  // A number in parentheses becomes its genre name, and any text after it is dropped, so
  // "(4)Eurodisco" reads as genre 4. A bare number stays as written, and non-numeric parentheses
  // stay literal.
  const std::pair<const char *, const char *> rows[] = {
      {"(17)", "Rock"},           {"(17)Rock", "Rock"},         {"(4)Eurodisco", "Disco"},
      {"Rock (live)", "Rock (live)"}, {"17", "17"},             {"17)", "Rock"},
      {"(12)", ""},               {"(300)", "Space"},           {"(RX)", "(RX)"},
      {"()", "()"},
  };
  for (auto &[in, out] : rows) {
    auto t = ReadV2(Tag(3, Frame23("TCON", std::string("\0", 1) + in)));
    EXPECT_EQ(t.tag.GetGenre(), out) << in;
  }
}

TEST(AudioID3v2, Version22Frames) {
  // 2.2: 3-letter identifiers, 24-bit sizes, no frame flags.
  std::string body = Frame22("TT2", std::string("\0Old Title", 10)) + Frame22("TP1", std::string("\0Old Artist", 11)) +
                     Frame22("TYE", std::string("\0" "1998", 5)) + Frame22("COM", std::string("\0eng\0Note", 9)) +
                     Frame22("TPA", std::string("\0" "1/2", 4));
  auto r = ReadV2(Tag(2, body));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.tag.VersionMajor, 2);
  EXPECT_EQ(r.tag.GetText(id3fTitle), "Old Title");
  EXPECT_EQ(r.tag.GetText(id3fArtist), "Old Artist");
  EXPECT_EQ(r.tag.GetText(id3fYear), "1998");
  EXPECT_EQ(r.tag.GetTextEx(id3fComment, "*", ""), "Note");
  EXPECT_EQ(r.tag.GetText(id3fPartOfSet), "1/2");
  // With VersionMajor 2, field ids map to the 3-letter IDs.
  EXPECT_EQ(r.tag.FrameID(id3fSourceYear), "TOR");
}

TEST(AudioID3v2, FrameIDTable) {
  TID3v2Tag t;
  t.VersionMajor = 4;
  EXPECT_EQ(t.FrameID(id3fYear), "TDRC");
  EXPECT_EQ(t.FrameID(id3fSourceYear), "TDOR");
  EXPECT_EQ(t.FrameID(id3fPartOfSet), "TPOS");
  t.VersionMajor = 3;
  EXPECT_EQ(t.FrameID(id3fYear), "TYER");
  EXPECT_EQ(t.FrameID(id3fSourceYear), "TORY");
  // For major version 5, the title maps to no ID at all.
  t.VersionMajor = 5;
  EXPECT_EQ(t.FrameID(id3fTitle), "");
}

// A tag written with unsynchronisation carries FF 00 where FF stood; a UTF-16
// byte-order mark FF FE is the usual victim.
TEST(AudioID3v2, Unsynchronisation) {
  const std::string title = "\x01\xFF\xFE" + Wide("Sync");
  // Unsynchronisation stores a NUL after the FF of the byte-order mark; the reader must drop it to
  // get FF FE back.
  const std::string stored = "\x01\xFF" + std::string(1, '\0') + "\xFE" + Wide("Sync");
  // 2.3: the whole tag is unsynchronised; the frame size counts the restored bytes.
  auto r3 = ReadV2(ID3v2Header(3, 0x80, uint32_t(10 + stored.size())) + "TIT2" + U32BE(uint32_t(title.size())) +
                   std::string(2, '\0') + stored);
  // The header size is 10 frame-header bytes plus the stored bytes, while the frame's own size is
  // title.size(), one byte less.
  ASSERT_EQ(r3.code, 0);
  EXPECT_TRUE(r3.tag.Unsynchronisation);
  EXPECT_EQ(r3.tag.GetText(id3fTitle), "Sync");
  // 2.4: per frame, the size counts the stored bytes.
  auto r4 = ReadV2(Tag(4, Frame24("TIT2", stored, 0x02) + Frame24("TPE1", std::string("\0Next", 5))));
  ASSERT_EQ(r4.code, 0);
  EXPECT_EQ(r4.tag.GetText(id3fTitle), "Sync");
  // TPE1 after the unsynchronised 2.4 frame still reads, so the walk advanced by the stored size
  // and not by the restored one.
  EXPECT_EQ(r4.tag.GetText(id3fArtist), "Next");
  // A trailing FF at the very end of the data stays.
  auto r5 = ReadV2(Tag(4, Frame24("TIT2", std::string("\0A\xFF", 3), 0x02)));
  // The content keeps all 3 bytes: encoding, 'A' and the final FF, which has no NUL after it to
  // drop.
  EXPECT_EQ(r5.tag.Content(r5.tag.Frames.at(0)).size(), 3u);
}

TEST(AudioID3v2, CompressedAndLengthIndicatedFrames) {
  const std::string text = std::string("\0", 1) + std::string(200, 'z');
  // compressBound gives zlib's worst-case output size for the buffer; it is shrunk to the real
  // length n after compress.
  uLongf n = compressBound(text.size());
  std::string packed(n, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef *>(packed.data()), &n, reinterpret_cast<const Bytef *>(text.data()),
                     text.size()),
            Z_OK);
  packed.resize(n);
  // 2.3: 4-byte decompressed size, then the zlib stream.
  auto r3 = ReadV2(Tag(3, Frame23("TIT2", U32BE(uint32_t(text.size())) + packed, 0x80)));
  EXPECT_EQ(r3.tag.GetText(id3fTitle), std::string(200, 'z'));
  // 2.4: data length indicator (synchsafe) in front of the zlib stream.
  auto r4 = ReadV2(Tag(4, Frame24("TIT2", SynchSafe(uint32_t(text.size())) + packed, 0x09)));
  // Flags 0x09 are compression (0x08) plus the data-length indicator (0x01), whose synchsafe
  // length comes before the zlib stream.
  EXPECT_EQ(r4.tag.GetText(id3fTitle), std::string(200, 'z'));
  // Length indicator without compression.
  auto r5 = ReadV2(Tag(4, Frame24("TIT2", SynchSafe(3) + std::string("\0Abc", 4), 0x01)));
  // With only 0x01 set, the 4-byte synchsafe 3 is skipped and the rest reads as plain text.
  EXPECT_EQ(r5.tag.GetText(id3fTitle), "Abc");
  // Broken zlib data and encrypted frames give empty texts, not garbage.
  EXPECT_EQ(ReadV2(Tag(3, Frame23("TIT2", U32BE(9) + "notzlib!", 0x80))).tag.GetText(id3fTitle), "");
  // A 2.3 frame with flag 0x80 whose data is not zlib, or one with the encryption flag 0x40, gives
  // an empty title.
  EXPECT_EQ(ReadV2(Tag(3, Frame23("TIT2", std::string("\x80\0Secret", 8), 0x40))).tag.GetText(id3fTitle), "");
}

TEST(AudioID3v2, SizesAreCheckedAgainstTagAndFile) {
  // A frame that claims more than the tag holds ends the walk; earlier frames stay.
  std::string body = Frame23("TIT2", std::string("\0Kept", 5)) + "TPE1" + U32BE(0x7FFFFFFF) + std::string(2, '\0') +
                     std::string(20, 'a');
  auto r = ReadV2(Tag(3, body) + std::string(100, '\x55'));
  // Code 11 marks a size beyond the tag, the same code an oversized extended header gets above.
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.tag.GetText(id3fTitle), "Kept");
  // A tag that claims 256 MiB in a tiny file: the frames that are there are read.
  const std::string tiny = ID3v2Header(3, 0, 0x0FFFFFFF) + Frame23("TIT2", std::string("\0Tiny", 5));
  // The header claims 0x0FFFFFFF bytes, the largest synchsafe value, but the file holds one frame.
  // Reaching end of file where the next frame header would start still gives code 0.
  auto big = ReadV2(tiny);
  EXPECT_EQ(big.code, 0);
  EXPECT_EQ(big.tag.GetText(id3fTitle), "Tiny");
  // Size reports the claimed length plus the 10-byte header, not what the file holds.
  EXPECT_EQ(big.tag.Size, 0x0FFFFFFFu + 10u);
  // The file ending inside a frame header or inside a frame's data is a short read.
  EXPECT_EQ(ReadV2(tiny + "TPE").code, 6);
  // substr(0, 14) keeps TPE1's 10-byte header and 4 of its 8 data bytes, so the file ends inside
  // the data.
  EXPECT_EQ(ReadV2(tiny + Frame23("TPE1", std::string("\0Cut off", 8)).substr(0, 14)).code, 6);
}

// ---------------------------------------------------------------- MPEG

TEST(AudioMpeg, DecodeHeaderTable) {
  struct Row {
    const char *what;
    uint8_t b1, b2, b3;
    bool valid;
    uint32_t version, layer, bitRate, sampleRate, length;
  };
  const Row rows[] = {
      {"MPEG-1 L3 128k 44.1k", 0xFB, 0x90, 0x00, true, 1, 3, 128, 44100, 417},
      {"MPEG-1 L3 padded", 0xFB, 0x92, 0x00, true, 1, 3, 128, 44100, 418},
      {"MPEG-1 L1 384k 48k", 0xFF, 0xC4, 0x00, true, 1, 1, 384, 48000, 384},
      {"MPEG-2 L3 32k 22.05k", 0xF3, 0x40, 0xC0, true, 2, 3, 32, 22050, 104},
      {"MPEG-2.5 L3 8k 8k", 0xE3, 0x18, 0xC0, true, 3, 3, 8, 8000, 72},
      {"MPEG-1 L2 384k mono", 0xFD, 0xE4, 0xC0, false, 0, 0, 0, 0, 0},
      {"MPEG-1 L2 384k stereo", 0xFD, 0xE4, 0x00, true, 1, 2, 384, 48000, 1152},
      {"MPEG-1 L2 32k stereo", 0xFD, 0x14, 0x00, false, 0, 0, 0, 0, 0},
      {"MPEG-1 L2 32k mono", 0xFD, 0x14, 0xC0, true, 1, 2, 32, 48000, 96},
      {"MPEG-2 L2 48k stereo", 0xF5, 0x64, 0x00, true, 2, 2, 48, 24000, 288},
      {"bit-rate index 15", 0xFB, 0xF0, 0x00, false, 0, 0, 0, 0, 0},
      {"reserved sample rate", 0xFB, 0x9C, 0x00, false, 0, 0, 0, 0, 0},
      {"reserved version", 0xEB, 0x90, 0x00, false, 0, 0, 0, 0, 0},
      {"reserved layer", 0xF9, 0x90, 0x00, false, 0, 0, 0, 0, 0},
      {"free format", 0xFB, 0x00, 0x00, false, 0, 0, 0, 0, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    uint8_t h[4] = {0xFF, r.b1, r.b2, r.b3};
    TMpegHeader d = TMpegInfo::DecodeHeader(h);
    EXPECT_EQ(d.Valid, r.valid);
    if (!r.valid) continue;
    EXPECT_EQ(d.Version, r.version);
    EXPECT_EQ(d.Layer, r.layer);
    EXPECT_EQ(d.BitRate, r.bitRate);
    EXPECT_EQ(d.SampleRate, r.sampleRate);
    EXPECT_EQ(d.FrameLength, r.length);
  }
  uint8_t noSync[4] = {0xFE, 0xFB, 0x90, 0x00};
  // A first byte of FE breaks the 11-bit sync, so the otherwise valid bytes are rejected.
  EXPECT_FALSE(TMpegInfo::DecodeHeader(noSync).Valid);
}

TEST(AudioMpeg, ConstantBitRateArithmetic) {
  const std::string frame = MpegFrame(0xFB, 0x90, 0x00);
  // 4000000 / 417 + 1 = 9593 frames are built, then trimmed to exactly 4,000,000 bytes, so the
  // last frame is cut.
  std::string bytes = Repeat(frame, 4000000 / 417 + 1);
  bytes.resize(4000000);
  int32_t code = -1;
  TMpegInfo m = Scan(bytes, 0, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(m.Valid);
  EXPECT_EQ(m.FirstFramePos, 0);
  EXPECT_EQ(m.BitRate, 128u);
  // CBR duration comes from the size: 4,000,000 * 8 / 128,000 = 250 s.
  EXPECT_DOUBLE_EQ(m.Duration, 250.0);
  // The frame count is size over frame length: 4,000,000 / 417 = 9592.
  EXPECT_EQ(m.FrameCount, 9592u);
  EXPECT_FALSE(m.VBR);
  // Mode bits 00 in the third header byte mean stereo.
  EXPECT_EQ(m.GetChannels(), aicStereo);
}

TEST(AudioMpeg, NoFramesAndIsolatedHeaders) {
  int32_t code = 0;
  TMpegInfo m = Scan(std::string(5000, 'a'), 0, &code);
  // Code 12 means no frame stream was found, and FirstFramePos is then -1.
  EXPECT_EQ(code, 12);
  EXPECT_FALSE(m.Valid);
  EXPECT_EQ(m.FirstFramePos, -1);
  // A lone valid-looking header in junk is skipped; the real stream after it wins.
  const std::string frame = MpegFrame(0xFB, 0x90, 0xC0);
  // 100 junk bytes, a lone 4-byte header, 700 more junk bytes, then three frames, so the stream
  // starts at 100 + 4 + 700 = 804.
  std::string bytes = std::string(100, 'j') + frame.substr(0, 4) + std::string(700, 'j') + Repeat(frame, 3);
  m = Scan(bytes);
  EXPECT_EQ(m.FirstFramePos, 804);
  // Third byte C0 sets mode bits 11, mono.
  EXPECT_EQ(m.GetChannels(), aicMono);
  // Two frames are not enough: a third sync must follow.
  EXPECT_FALSE(Scan(Repeat(frame, 2)).Valid);
}

TEST(AudioMpeg, XingHeader) {
  // MPEG-1 stereo: the Xing header starts 36 bytes into the frame.
  std::string xing = MpegFrame(0xFB, 0x90, 0x00);
  auto put = [&](std::string &f, uint32_t flags, uint32_t frames) {
    // Overwrites 12 bytes: "Xing", a flags word whose bit 0 says a frame count follows, and that
    // count.
    f.replace(36, 12, "Xing" + U32BE(flags) + U32BE(frames));
  };
  const std::string plain = MpegFrame(0xFB, 0x90, 0x00);
  put(xing, 1, 100);
  std::string bytes = xing + Repeat(plain, 100);
  TMpegInfo m = Scan(bytes);
  ASSERT_TRUE(m.Valid);
  EXPECT_TRUE(m.VBR);
  EXPECT_EQ(m.FrameCount, 100u);
  // The rate comes from the bytes after the Xing frame over the counted frames: 41700 * 44.1 /
  // (100 * 144) = 127.7, truncated to 127 kbit/s.
  const double expectRate = double(bytes.size() - 417) * 44.1 / (100 * 144.0);
  EXPECT_EQ(m.BitRate, uint32_t(expectRate));
  // The duration then uses the truncated rate: 41700 * 8 / 127000 = 2.627 s.
  EXPECT_NEAR(m.Duration, double(bytes.size() - 417) * 8 / (m.BitRate * 1000.0), 1e-9);
  // Frames flag clear: that frame is not the first; the next one is, by file size.
  std::string noCount = MpegFrame(0xFB, 0x90, 0x00);
  put(noCount, 0, 100);
  m = Scan(noCount + Repeat(plain, 10));
  EXPECT_EQ(m.FirstFramePos, 417);
  EXPECT_FALSE(m.VBR);
  // A frame count that no file could hold gives a zero rate: rejected the same way.
  std::string huge = MpegFrame(0xFB, 0x90, 0x00);
  put(huge, 1, 0xFFFFFFFF);
  m = Scan(huge + Repeat(plain, 10));
  EXPECT_EQ(m.FirstFramePos, 417);
}

// ---------------------------------------------------------------- real files

namespace {
// One row per fixture: the expected stream parameters and the tag texts that Pick gives.
// ffprobeDuration is compared within Tolerance.
struct Mp3Fixture {
  const char *file;
  uint32_t version, layer, sampleRate;
  TAudioInfoChannels channels;
  uint32_t bitRate; // kbit/s; CBR from ffprobe, VBR as the Xing arithmetic gives it
  bool vbr;
  double ffprobeDuration;
  const char *title, *artist, *album, *year, *genre, *track, *disc, *comment; // ID3v2, else ID3v1
};
// Empty strings mean no tag supplies that field.
const Mp3Fixture kMp3[] = {
    {"mp3_cbr32_mono_id3v1.mp3", 1, 3, 44100, aicMono, 32, false, 0.5805, "Caf Title", "Artist One", "Album", "2001",
     "Rock", "7", "", "Note"},
    {"mp3_cbr40_32k_stereo_noTag.mp3", 1, 3, 32000, aicStereo, 40, false, 0.54, "", "", "", "", "", "", "", ""},
    {"mp3_cbr64_js_id3v2utf16.mp3", 1, 3, 48000, aicStereo, 64, false, 0.528, "Τίτλος ünï", "Artíst", "Albüm",
     "2010", "Jazz", "3/12", "", "Cömment"},
    {"mp3_vbr_xing_latin1.mp3", 1, 3, 44100, aicStereo, 39, true, 0.548571, "Latin Tïtle", "Latin Artist", "", "",
     "Rock", "5", "", ""},
    {"mp3_mpeg2_22k_mono.mp3", 2, 3, 22050, aicMono, 32, false, 0.57475, "", "", "", "", "", "", "", ""},
    {"mp3_mpeg25_8k_mono.mp3", 3, 3, 8000, aicMono, 8, false, 0.648, "", "", "", "", "", "", "", ""},
    {"mp3_ffmpeg_v23.mp3", 2, 3, 24000, aicStereo, 48, false, 0.552, "Tïtle v23", "ASCII Artist", "Älbum", "1999",
     "Rock", "4/9", "1/2", ""},
    {"mp3_ffmpeg_v24.mp3", 1, 3, 44100, aicStereo, 39, true, 0.548571, "Tïtle v24 €", "Ártist", "Album 4", "2024",
     "Electronic", "11", "2", ""},
    {"mp2_layer2_48k_mono.mp2", 1, 2, 48000, aicMono, 64, false, 0.504, "", "", "", "", "", "", "", ""},
    {"mp2_mpeg2_24k_stereo.mp2", 2, 2, 24000, aicStereo, 48, false, 0.528, "", "", "", "", "", "", "", ""},
};

struct Mp3Read {
  TID3v1Tag v1;
  TID3v2Tag v2;
  TMpegInfo mpeg;
};
// All three readers share one TFileReader. The MPEG scan starts at the ID3v2 Size when a tag
// exists, else at 0, so it begins after the tag.
void ReadMp3(const std::string &path, Mp3Read &r) {
  TFileReader f(path);
  r.v1.ReadFromStream(f);
  r.v2.ReadFromStream(f);
  f.Seek(r.v2.Exists ? r.v2.Size : 0);
  r.mpeg.ReadFromStream(f);
}
// Trims bytes below 33 from both ends (v1 NUL padding and spaces) and takes the v2 text when
// anything is left, else the v1 text.
std::string Pick(const std::string &v2, const std::string &v1) {
  auto trim = [](std::string s) {
    size_t b = 0;
    while (b < s.size() && (unsigned char)s[b] < 33) ++b;
    while (s.size() > b && (unsigned char)s.back() < 33) s.pop_back();
    return s.substr(b);
  };
  return !trim(v2).empty() ? trim(v2) : trim(v1);
}
// The duration comes from the file size (or the Xing count with a whole-number
// rate), so it may differ from a decoder's count by the tag frame, padding and
// trailing tags: allow two frames plus the rate's rounding.
double Tolerance(const Mp3Fixture &fx, const TMpegInfo &m) {
  // Samples per frame are 384 for Layer I, 576 for Layer III in MPEG-2 and 2.5, and 1152
  // otherwise.
  double samples = m.Layer == 1 ? 384 : (m.Layer == 3 && m.Version != 1) ? 576 : 1152;
  // duration / rate covers a rate truncated by up to 1 kbit/s. For the 32 kbit/s mono fixture: 2 *
  // 1152 / 44100 = 0.0522, plus 0.5805 / 32 = 0.0181, plus 0.005, about 0.075 s.
  return 2 * samples / fx.sampleRate + fx.ffprobeDuration / fx.bitRate + 0.005;
}
} // namespace

TEST(AudioMp3Files, ExpectedValues) {
  for (const auto &fx : kMp3) {
    SCOPED_TRACE(fx.file);
    Mp3Read r;
    ReadMp3(Fixture(fx.file), r);
    ASSERT_TRUE(r.mpeg.Valid);
    EXPECT_EQ(r.mpeg.Version, fx.version);
    EXPECT_EQ(r.mpeg.Layer, fx.layer);
    EXPECT_EQ(r.mpeg.SampleRate, fx.sampleRate);
    EXPECT_EQ(r.mpeg.GetChannels(), fx.channels);
    EXPECT_EQ(r.mpeg.BitRate, fx.bitRate);
    EXPECT_EQ(r.mpeg.VBR, fx.vbr);
    EXPECT_NEAR(r.mpeg.Duration, fx.ffprobeDuration, Tolerance(fx, r.mpeg));
    EXPECT_EQ(Pick(r.v2.GetText(id3fTitle), r.v1.Title), fx.title);
    EXPECT_EQ(Pick(r.v2.GetText(id3fArtist), r.v1.Artist), fx.artist);
    EXPECT_EQ(Pick(r.v2.GetText(id3fAlbum), r.v1.Album), fx.album);
    EXPECT_EQ(Pick(r.v2.GetText(id3fYear), r.v1.Year), fx.year);
    // The v1 genre counts only when a v1 tag exists, because a tag that was not found still names
    // genre 0.
    EXPECT_EQ(Pick(r.v2.GetGenre(), r.v1.Exists ? r.v1.GetGenre() : ""), fx.genre);
    // The v1 track counts only when v1.1 set one, since GetTrack otherwise gives "0".
    EXPECT_EQ(Pick(r.v2.GetText(id3fTrack), r.v1.HasTrackNo ? r.v1.GetTrack() : ""), fx.track);
    // The disc is compared with ID3v2 alone, as ID3v1 has no such field.
    EXPECT_EQ(r.v2.GetText(id3fPartOfSet), fx.disc);
    EXPECT_EQ(Pick(r.v2.GetTextEx(id3fComment, "*", ""), r.v1.Comment), fx.comment);
  }
}

TEST(AudioMp3Files, AgreeWithFfprobe) {
  if (!HaveTool("ffprobe")) OMBRIX_ORACLE_MISSING("ffprobe (Debian package ffmpeg) not installed");
  for (const auto &fx : kMp3) {
    SCOPED_TRACE(fx.file);
    // -of flat prints key=value lines, which FlatField looks up by key.
    std::string out = RunCommand("ffprobe -v error -of flat -show_entries stream=sample_rate,channels,bit_rate:format=duration '" +
                              Fixture(fx.file) + "'");
    Mp3Read r;
    ReadMp3(Fixture(fx.file), r);
    EXPECT_EQ(std::to_string(r.mpeg.SampleRate), FlatField(out, "streams.stream.0.sample_rate"));
    // Channels are compared as counts: 1 for mono, 2 for any other mode.
    EXPECT_EQ(r.mpeg.GetChannels() == aicMono ? "1" : "2", FlatField(out, "streams.stream.0.channels"));
    // ffprobe's stream rate is compared only for CBR; for VBR the reader gives the Xing average.
    if (!r.mpeg.VBR) {
      EXPECT_EQ(std::to_string(r.mpeg.BitRate * 1000), FlatField(out, "streams.stream.0.bit_rate"));
    }
    EXPECT_NEAR(r.mpeg.Duration, testutil::ToolNumber(FlatField(out, "format.duration")), Tolerance(fx, r.mpeg));
  }
}

TEST(AudioMp3Files, TagsAgreeWithExiftool) {
  if (!HaveTool("exiftool")) OMBRIX_ORACLE_MISSING("exiftool (Debian package libimage-exiftool-perl) not installed");
  for (const auto &fx : kMp3) {
    SCOPED_TRACE(fx.file);
    // -s -s -s prints bare values, and -f prints "-" for a missing tag, so three lines always come
    // in Title, Artist, Album order.
    std::string out = RunCommand("exiftool -s -s -s -f -charset UTF8 -Title -Artist -Album '" + Fixture(fx.file) + "'");
    Mp3Read r;
    ReadMp3(Fixture(fx.file), r);
    std::string want = Pick(r.v2.GetText(id3fTitle), r.v1.Title) + "\n" +
                       Pick(r.v2.GetText(id3fArtist), r.v1.Artist) + "\n" +
                       Pick(r.v2.GetText(id3fAlbum), r.v1.Album) + "\n";
    // exiftool prints "-" for a missing tag.
    std::string got;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) got += (line == "-" ? "" : line) + "\n";
    EXPECT_EQ(got, want);
  }
}

TEST(AudioMpeg, FilesBeyondTwoGiB) {
  const std::string path = WriteTemp("big.mp3", Repeat(MpegFrame(0xFB, 0x90, 0x00), 3));
  const uint64_t size = 3ull << 30;
  std::error_code ec;
  // resize_file extends the file past 2^31 bytes, beyond what a signed 32-bit offset holds.
  std::filesystem::resize_file(path, size, ec);
  if (ec) GTEST_SKIP() << "cannot make a sparse 3 GiB file here: " << ec.message();
  TFileReader f(path);
  TMpegInfo m;
  ASSERT_EQ(m.ReadFromStream(f), 0);
  EXPECT_EQ(m.FileSize, int64_t(size));
  // Three real frames fix the CBR rate, and the rest is counted by size: 3,221,225,472 * 8 /
  // 128000 = 201,326.6 s.
  EXPECT_DOUBLE_EQ(m.Duration, double(size) * 8 / 128000);
  // 3,221,225,472 / 417 = 7,724,761 frames, which fits uint32_t.
  EXPECT_EQ(m.FrameCount, uint32_t(size / 417));
  // Removed because the file, though sparse, reports 3 GiB.
  std::filesystem::remove(path, ec);
}

// mutagen writes every text encoding on request, in versions 2.3 and 2.4.
TEST(AudioID3v2, ReadsWhatMutagenWrites) {
  const std::string base = ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3"));
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    const std::string path = WriteTemp("mutagen_v2" + std::to_string(version) + ".mp3", base);
    // Version 4 writes the title as UTF-16 big-endian (2) and the album as UTF-8 (3), encodings
    // that 2.3 lacks. Version 3 writes them as UTF-16 with a mark (1) and Latin-1 (0).
    const std::string script =
        "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, COMM, TRCK, TPOS\n"
        "t = ID3()\n"
        "t.add(TIT2(encoding=" + std::string(version == 4 ? "2" : "1") + ", text='Tïtle €'))\n"
        "t.add(TPE1(encoding=1, text='Ärtist'))\n"
        "t.add(TALB(encoding=" + std::string(version == 4 ? "3" : "0") + ", text='Albüm'))\n"
        "t.add(TCON(encoding=0, text='(8)'))\n"
        "t.add(TRCK(encoding=0, text='2/10'))\n"
        "t.add(TPOS(encoding=0, text='1/1'))\n"
        "t.add(COMM(encoding=1, lang='eng', desc='', text='Cömment'))\n"
        "t.add(COMM(encoding=1, lang='eng', desc='other', text='Not this'))\n"
        "t.save('" + path + "', v2_version=" + std::to_string(version) + ")\n"
        "print('ok')\n";
    std::string out = RunCommand("/usr/bin/python3 -c \"" + script + "\" 2>/dev/null");
    // print('ok') tells an absent mutagen apart from a script that ran.
    if (out.find("ok") == std::string::npos) OMBRIX_ORACLE_MISSING("python3-mutagen not installed; ID3v2 writer not compared");
    TFileReader f(path);
    TID3v2Tag t;
    ASSERT_EQ(t.ReadFromStream(f), 0);
    EXPECT_EQ(t.VersionMajor, version);
    EXPECT_EQ(t.GetText(id3fTitle), "Tïtle €");
    EXPECT_EQ(t.GetText(id3fArtist), "Ärtist");
    EXPECT_EQ(t.GetText(id3fAlbum), "Albüm");
    EXPECT_EQ(t.GetGenre(), "Jazz");
    EXPECT_EQ(t.GetText(id3fTrack), "2/10");
    EXPECT_EQ(t.GetText(id3fPartOfSet), "1/1");
    // The described comment "other" also has language eng, so ("*", "") must select the one with
    // no description.
    EXPECT_EQ(t.GetTextEx(id3fComment, "*", ""), "Cömment");
    f.Seek(t.Size);
    TMpegInfo m;
    EXPECT_EQ(m.ReadFromStream(f), 0);
    // The fixture's frames follow mutagen's tag directly, so the first frame sits at the tag's
    // end.
    EXPECT_EQ(m.FirstFramePos, int64_t(t.Size));
  }
}

// Taggers write many described comments (iTunNORM, iTunSMPB, ...) before the
// user's comment, whose description is empty; that one is the comment
// however many come before it, in both versions, as mutagen reads it too.
TEST(AudioID3v2, TheCommentAfterManyDescribedOnesReads) {
  const char *descriptions[] = {"iTunNORM",         "iTunSMPB",         "iTunes_CDDB_IDs",  "iTunPGAP",
                                "iTunes_CDDB_1",    "iTunMOVI",         "iTunEXTC",         "iTunSMPB2",
                                "MusicMatch_Mood",  "MusicMatch_Tempo", "MusicMatch_Theme", "Songs-DB_Custom1",
                                "Songs-DB_Custom2", "Songs-DB_Custom3", "Songs-DB_Custom4", "Songs-DB_Custom5",
                                "Songs-DB_Custom6"};
  const std::string base = ReadBytes(Fixture("mp3_cbr40_32k_stereo_noTag.mp3"));
  const struct Row {
    const char *what;
    int described; // before the user's comment
    int describedAfter;
    bool laterPlain; // one more without description at the end
    // Right before the user's comment, one whose description has no ASCII
    // letter, so that telling it empty or not decodes it.
    bool decodedBefore = false;
    // The user's comment's description, which the lookup trims.
    const char *userDescription = "";
  } rows[] = {{"17 described first", 17, 0, false},
              {"17 described first, 3 after", 17, 3, false},
              {"40 described first, then one of each", 40, 1, true},
              {"17 described first, one of them told by decoding it", 17, 0, false, true},
              {"17 described first, the user's described by a blank, 3 after", 17, 3, false, false, " "}};
  for (uint8_t major : {uint8_t(3), uint8_t(4)}) {
    for (const Row &r : rows) {
      SCOPED_TRACE(testing::Message() << "ID3v2." << int(major) << ", " << r.what);
      auto comm = [&](const std::string &description, const std::string &text) {
        // 2.4 comments use encoding 3 (UTF-8) and 2.3 comments encoding 0 (Latin-1), followed by
        // the language "eng", the description, a NUL and the text.
        const std::string data = std::string(1, major == 4 ? '\3' : '\0') + "eng" + description + '\0' + text;
        return major == 4 ? Frame24("COMM", data) : Frame23("COMM", data);
      };
      std::string body =
          major == 4 ? Frame24("TIT2", std::string("\3Song", 5)) : Frame23("TIT2", std::string("\0Song", 5));
      for (int i = 0; i < r.described; ++i) {
        const size_t k = size_t(i) % std::size(descriptions);
        // Past the 17 names the list repeats with the index appended, so every description is
        // distinct: i = 17 gives "iTunNORM17".
        body += comm(descriptions[k] + (size_t(i) == k ? std::string() : std::to_string(i)),
                     " 00000A2B 00000A2B 00003C1F 00003C1F");
      }
      // The é is written in each version's encoding: C3 A9 in UTF-8 for 2.4, E9 in Latin-1 for
      // 2.3.
      if (r.decodedBefore) body += comm(major == 4 ? "\xC3\xA9" : "\xE9", "accent");
      body += comm(r.userDescription, "The user comment");
      for (int i = 0; i < r.describedAfter; ++i) body += comm(descriptions[i], " 0000");
      if (r.laterPlain) body += comm("", "A later comment");
      const std::string path = WriteTemp("comments" + std::to_string(major) + ".mp3", Tag(major, body) + base);
      TAudioInfo info;
      ASSERT_TRUE(info.LoadFromFile(path));
      EXPECT_EQ(info.Title, "Song");
      EXPECT_EQ(info.Comment, "The user comment");
      // mutagen's own choice: the first COMM whose stripped description is empty, printed with a
      // trailing newline.
      const std::string out = RunCommand(
          "/usr/bin/python3 -c \"import sys\nfrom mutagen.id3 import ID3\n"
          "print([f.text[0] for f in ID3(sys.argv[1]).getall('COMM') if f.desc.strip() == ''][0])\" " +
          testutil::ShellQuote(path) + " 2>/dev/null");
      if (out.empty()) OMBRIX_ORACLE_MISSING("python3-mutagen not installed; comments not compared");
      EXPECT_EQ(out, "The user comment\n");
    }
  }
}
