#pragma once
// Text files in every supported code page: detection on a file, reading into
// UTF-8, writing from UTF-8 (with or without signature), and the UTF-7 codec.
// Safe on any thread: code-page converters are opened per call.
#include "base/OBLCodePages.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>

namespace ombrix {

struct TFileWriteFailure; // base/OBLFileReplace.h

// Whole-file reads stop here; a larger file reads as the empty text.
constexpr uint64_t kMaxWholeFileRead = 256ull * 1024 * 1024;

// The code page of a file's content. A missing file, anything that is not a
// regular file, one that cannot be read, and files of 0 or 1 bytes give 0.
// With withSignatureOffset, 100000 is added when a signature decided.
int32_t DetectCodePage(const std::string &fileName, bool withSignatureOffset);
// Always true; splits the signature offset off again.
bool DetectCodePageAndBOM(const std::string &fileName, int32_t &codePage, bool &hasSignature);

// The file's content in UTF-8; the code page's own signature is skipped.
// Missing, unreadable, non-regular and oversized files give the empty text.
std::string ReadTextFileAsUTF8(const std::string &fileName, int32_t codePage);
// The first maxBytes bytes (at most) of the file, code page detected on them
// and decoded; for readers that need only the start of a large file.
std::string ReadTextFileStartAutoDetect(const std::string &fileName, uint64_t maxBytes);
// Reads the file once, detects its code page and decodes it.
std::string ReadTextFileAutoDetect(const std::string &fileName);
// True when the decoded content holds a control character other than tab,
// LF, VT, FF, CR, 21 and 26. Streams the file; stops at the first such byte.
bool FileHasBinaryChars(const std::string &fileName);

// Writes the text in the code page. The new content goes to a temporary file
// beside the target, which then replaces the target, so a failed write leaves
// the old file intact; append extends the existing file and cuts it back to
// its old length when writing fails. Returns false on any failure, and for an
// existing file this user may not write (read-only), with failure saying why.
// The new file keeps the old one's mode, and its owner and extended
// attributes where permitted (ReplaceFileContent); a hard link to the old
// file keeps the old content.
bool WriteTextFile(std::string_view text, const std::string &fileName, int32_t codePage, bool withSignature,
                   bool append, TFileWriteFailure *failure = nullptr);

// The same for a text made in pieces, so that it is never held whole:
// produce hands each piece to put, in order, and gives false to stop (the
// old file then stays; failure is set only when writing failed). Every piece
// but the last must end with a line feed, where no code page carries a state
// over; the bytes are then those of WriteTextFile for the joined text.
using TTextPieceSink = std::function<bool(std::string_view piece)>;
bool WriteTextFileInPieces(const std::string &fileName, int32_t codePage, bool withSignature,
                           const std::function<bool(const TTextPieceSink &put)> &produce,
                           TFileWriteFailure *failure = nullptr);

// The bytes WriteTextFile writes (signature first when asked for).
std::string EncodeText(std::string_view text, int32_t codePage, bool withSignature);
// Decodes a whole content as ReadTextFileAsUTF8 does with a file's bytes.
std::string DecodeText(std::string_view bytes, int32_t codePage);

std::string UTF16ToUTF7(std::u16string_view units);
std::u16string UTF7ToUTF16(std::string_view bytes);
void SwapUTF16ByteOrder(std::u16string &units);
std::u16string CodePointToUTF16(uint32_t codePoint);

// Decodes a byte stream fed in pieces of any size into UTF-8; the output is
// the same as DecodeText of the whole content.
class TTextDecoder {
public:
  explicit TTextDecoder(int32_t codePage);
  ~TTextDecoder();
  TTextDecoder(const TTextDecoder &) = delete;
  TTextDecoder &operator=(const TTextDecoder &) = delete;

  // Appends the UTF-8 of the bytes that can be decoded so far to out.
  void Feed(const uint8_t *data, size_t size, std::string &out);
  // Ends the content: appends what was held back.
  void Finish(std::string &out);

private:
  struct TState;
  std::unique_ptr<TState> state_;
};

} // namespace ombrix
