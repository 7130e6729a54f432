#include "filelist/core/FileListPathListReader.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLFileDescriptor.h"
#include "base/OBLLineBreaks.h"
#include "base/OBLTextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ombrix {

namespace {

bool IsWideCodePage(int32_t codePage) {
  return codePage == cpUTF16LE || codePage == cpUTF16BE || codePage == cpUTF32LE || codePage == cpUTF32BE;
}

bool IsUTF8(int32_t codePage) { return codePage == cpUTF8 || codePage == cpUTF8BOM; }

bool IsFullPath(const std::string &line) { return !line.empty() && line.front() == '/'; }

} // namespace

TPathListReader::TPathListReader(std::string fileName, uint64_t maxBytes)
    : fileName_(std::move(fileName)), maxBytes_(maxBytes) {}

TPathListReader::~TPathListReader() = default;
TPathListReader::TPathListReader(TPathListReader &&) noexcept = default;
TPathListReader &TPathListReader::operator=(TPathListReader &&) noexcept = default;

bool TPathListReader::ReadPiece(std::string &piece) {
  piece.clear();
  TFd fd(::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The same file as at the first piece: one replaced meanwhile ends the list.
  const std::pair<uint64_t, uint64_t> id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  if (!haveId_) {
    id_ = id;
    haveId_ = true;
  } else if (id != id_) {
    return false;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (offset_ >= maxBytes_) {
    cut_ = cut_ || size > maxBytes_;
    return false;
  }
  // No more than the file holds (a byte over, to see one that grew): lists
  // are mostly small, and a chain of them reads each several times.
  const uint64_t left = size > offset_ ? size - offset_ : 0;
  const uint64_t want = std::clamp<uint64_t>(left + 1, 4096, kPieceBytes);
  piece.resize(static_cast<size_t>(std::min<uint64_t>(want, maxBytes_ - offset_)));
  ssize_t n;
  do {
    n = ::pread(fd.get(), piece.data(), piece.size(), static_cast<off_t>(offset_));
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    piece.clear();
    return false;
  }
  piece.resize(static_cast<size_t>(n));
  offset_ += static_cast<uint64_t>(n);
  if (offset_ >= maxBytes_) cut_ = cut_ || size > maxBytes_;
  return true;
}

void TPathListReader::StartPhase(TPhase phase) {
  phase_ = phase;
  offset_ = 0;
  tail_.clear();
  text_.clear();
  pos_ = 0;
  skipping_ = false;
  decoder_ = std::make_unique<TTextDecoder>(codePage_);
}

bool TPathListReader::TakeLine(std::string &line, bool &tooLong) {
  const size_t hit = text_.find(lineBreak_, pos_);
  if (hit != std::string::npos) {
    line.assign(text_, pos_, hit - pos_);
    tooLong = skipping_;
    skipping_ = false;
    pos_ = hit + lineBreak_.size();
    return true;
  }
  if (atEnd_) {
    // The last line has no break after it; a cut one is incomplete.
    if (pos_ >= text_.size() || cut_) {
      text_.clear();
      pos_ = 0;
      return false;
    }
    line.assign(text_, pos_);
    tooLong = skipping_;
    text_.clear();
    pos_ = 0;
    return true;
  }
  text_.erase(0, pos_);
  pos_ = 0;
  if (text_.size() > kMaxLineBytes) {
    // Keep what could be the start of a break split over two pieces.
    text_.erase(0, text_.size() - (lineBreak_.size() - 1));
    skipping_ = true;
  }
  return false;
}

bool TPathListReader::Usable(std::string &line) const {
  // No file name holds a zero byte; the system would see a shorter path.
  if (line.find('\0') != std::string::npos) return false;
  // A list holds full paths: a relative line would be taken against the
  // program's current folder, which has nothing to do with the list.
  if (rawLines_) {
    if (IsFullPath(line) && IsRegularFile(line)) return true;
    if (!IsUTF8(codePage_)) line = DecodeText(line, codePage_);
  }
  static const TByteSet blanks = TByteSet().IncludeRange(0, 32);
  line = TrimCharSet(line, blanks);
  return IsFullPath(line) && IsRegularFile(line);
}

TPathListReader::TStep TPathListReader::Next(std::string &path) {
  std::string piece;
  switch (phase_) {
  case TPhase::CodePage:
    if (ReadPiece(piece)) {
      detector_.Feed(reinterpret_cast<const uint8_t *>(piece.data()), piece.size());
      if (!detector_.Done()) return plsBusy;
    }
    {
      bool bySignature = false;
      codePage_ = detector_.Result(bySignature);
    }
    atEnd_ = false;
    StartPhase(TPhase::LineBreak);
    return plsBusy;

  case TPhase::LineBreak: {
    const std::vector<int32_t> &order = LineBreakDetectOrder();
    std::string text = tail_;
    const bool more = ReadPiece(piece);
    if (more)
      decoder_->Feed(reinterpret_cast<const uint8_t *>(piece.data()), piece.size(), text);
    else
      decoder_->Finish(text);
    for (size_t rank = 0; rank < order.size(); ++rank)
      if (text.find(LineBreakToStr(order[rank])) != std::string::npos) breaksSeen_ |= 1u << rank;
    // A break of up to three bytes may straddle two pieces.
    tail_ = text.substr(text.size() - std::min<size_t>(text.size(), 2));
    if (more && (breaksSeen_ & 1u) == 0) return plsBusy;
    int32_t code = lbCRLF;
    for (size_t rank = 0; rank < order.size(); ++rank)
      if (breaksSeen_ & (1u << rank)) {
        code = order[rank];
        break;
      }
    lineBreak_ = LineBreakToStr(code);
    // In a byte-wise code page an ASCII break splits the bytes where it
    // splits the text, so each line pairs with its bytes as they stand.
    rawLines_ = !IsWideCodePage(codePage_) && codePage_ != cpUTF7 && codePage_ != cpUTF7ANSI &&
                static_cast<unsigned char>(lineBreak_[0]) < 0x80;
    atEnd_ = false;
    StartPhase(TPhase::Lines);
    return plsBusy;
  }

  case TPhase::Lines: {
    std::string line;
    bool tooLong = false;
    if (TakeLine(line, tooLong)) {
      if (tooLong || !Usable(line)) return plsBusy;
      path = std::move(line);
      return plsPath;
    }
    if (atEnd_) {
      phase_ = TPhase::Done;
      return plsEnd;
    }
    const bool first = offset_ == 0;
    if (ReadPiece(piece)) {
      if (rawLines_) {
        if (first && piece.compare(0, 3, "\xEF\xBB\xBF") == 0) piece.erase(0, 3);
        text_ += piece;
      } else {
        decoder_->Feed(reinterpret_cast<const uint8_t *>(piece.data()), piece.size(), text_);
      }
    } else {
      atEnd_ = true;
      if (!rawLines_ && !cut_) decoder_->Finish(text_);
    }
    return plsBusy;
  }

  case TPhase::Done: break;
  }
  return plsEnd;
}

} // namespace ombrix
