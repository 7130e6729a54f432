#pragma once
// Reads a path list in pieces, one usable line per step, so that the caller
// can let the window handle input between two steps and memory holds one
// piece of the file, not the whole of it.
//
// Phases: the code page is detected on the bytes (as the text-file reader
// does), then the line break on the decoded text (the first kind present in
// the order CR LF, LF, CR, NL, FF, NEL, LS, PS, VT; CR LF when none), then the
// lines are split and tried one by one. Each phase reads at most one piece
// per step. A line is usable when it names an existing regular file by a full
// path (one that begins with "/"; a relative line is skipped): first as its
// bytes stand (names with edge blanks or bytes that are no valid UTF-8),
// where the code page is byte-wise, then decoded and trimmed of every
// character below 33.
//
// No more than maxBytes bytes of the file are read; a longer file is cut
// there (its last, incomplete line is dropped) and Cut() tells so. The file
// is opened per piece, so a chain of lists holds no descriptors open.
#include "base/OBLCodePages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace ombrix {

class TTextDecoder;

class TPathListReader {
public:
  enum TStep {
    plsPath, // path holds the next usable line
    plsBusy, // a piece was read or a line skipped; call again
    plsEnd,  // nothing more (also when the file cannot be read)
  };
  // Bytes read per step.
  static constexpr size_t kPieceBytes = size_t{1} << 18;
  // A longer line cannot name a file (a path has at most PATH_MAX bytes);
  // what it holds beyond this is dropped, not kept in memory.
  static constexpr size_t kMaxLineBytes = size_t{1} << 16;

  TPathListReader(std::string fileName, uint64_t maxBytes);
  ~TPathListReader();
  TPathListReader(TPathListReader &&) noexcept;
  TPathListReader &operator=(TPathListReader &&) noexcept;

  TStep Next(std::string &path);
  // The file was longer than maxBytes: its end was not read.
  bool Cut() const { return cut_; }
  const std::string &FileName() const { return fileName_; }

private:
  enum class TPhase { CodePage, LineBreak, Lines, Done };
  // Reads the next piece from offset_ into piece; false at the end of the
  // data (or the cap) and on a read error.
  bool ReadPiece(std::string &piece);
  void StartPhase(TPhase phase);
  bool TakeLine(std::string &line, bool &tooLong);
  bool Usable(std::string &line) const;

  std::string fileName_;
  uint64_t maxBytes_;
  uint64_t offset_ = 0;
  // The file's (device, inode) at the first piece.
  std::pair<uint64_t, uint64_t> id_{0, 0};
  bool haveId_ = false;
  bool cut_ = false;
  bool atEnd_ = false;
  TPhase phase_ = TPhase::CodePage;
  int32_t codePage_ = 0;
  // Split the bytes as they stand (byte-wise code page, ASCII line break).
  bool rawLines_ = false;
  std::string lineBreak_;
  // Line-break phase: the kinds met so far, as a bit per detection rank.
  uint32_t breaksSeen_ = 0;
  std::string tail_;
  // Lines phase: text not yet split, the start of the next line in it, and
  // whether the line being read was already too long.
  std::string text_;
  size_t pos_ = 0;
  bool skipping_ = false;
  TCodePageDetector detector_;
  std::unique_ptr<TTextDecoder> decoder_;
};

} // namespace ombrix
