#pragma once
// Page count, version and document information of a PDF file, read without
// rendering and without a general object parser: page objects are counted in
// the raw bytes, the cross-reference chain (classic tables and compressed
// cross-reference streams) is followed from "startxref", and the Info
// dictionary and the catalog's XMP packet are read with a few text rules.
#include "base/OBLBasicTypes.h"
#include "base/OBLDateTime.h"
#include "base/OBLInflate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

class TFileReader;

// One object the cross-reference table defines: a plain one at an offset in
// the file, a free one (it blocks older definitions and holds no object), or
// one packed in an object stream (the stream's object number and the index
// there). Twelve bytes: a table may hold millions.
class TXRefEntry {
public:
  static TXRefEntry Plain(int32_t number, int64_t offset, bool isFree);
  static TXRefEntry Packed(int32_t number, int32_t stream, int32_t index);

  int32_t Number() const { return static_cast<int32_t>(number_); }
  bool Free() const { return kind_ == kFree; }
  bool InStream() const { return kind_ == kPacked; }
  int64_t Offset() const { return InStream() ? 0 : static_cast<int64_t>(uint64_t(high_) << 32 | low_); }
  int32_t Stream() const { return InStream() ? static_cast<int32_t>(low_) : 0; }
  int32_t StreamIndex() const { return InStream() ? static_cast<int32_t>(high_) : 0; }

private:
  enum : uint32_t { kPlain, kFree, kPacked };
  uint32_t number_ : 24 = 0; // object numbers end at TXRefTable::kLastNumber
  uint32_t kind_ : 8 = kPlain;
  uint32_t low_ = 0, high_ = 0;
};

// The table of one file, newest definition of each number first come: while
// the sections are read, Defines and Add; once they are, Finish puts the
// entries in the order of their numbers for Find.
class TXRefTable {
public:
  // The last object number ISO 32000 allows. Numbers outside 0 to it count
  // as defined and take no bit: no row numbered there keeps or hides
  // anything, whichever operation it comes to.
  static constexpr int32_t kLastNumber = 8388607;

  bool Defines(int32_t number) const {
    if (uint32_t(number) > uint32_t(kLastNumber)) return true;
    const size_t word = size_t(number) / 64;
    return word < defined_.size() && (defined_[word] >> (size_t(number) % 64) & 1) != 0;
  }
  // Whether the 64 numbers from number on are defined, bit k for number + k.
  uint64_t DefinedBits(int64_t number) const {
    if (uint64_t(number) > uint64_t(kLastNumber - 63)) return DefinedBitsAtTheEnds(number);
    const size_t word = size_t(number) / 64, shift = size_t(number) % 64;
    const uint64_t low = word < defined_.size() ? defined_[word] : 0;
    if (shift == 0) return low;
    const uint64_t high = word + 1 < defined_.size() ? defined_[word + 1] : 0;
    return low >> shift | high << (64 - shift);
  }
  // An entry whose number no entry has yet.
  void Add(const TXRefEntry &entry);
  // A number a newer section marks free: older definitions of it count no
  // more, and it takes no entry.
  void Hide(int32_t number) { Define(number); }
  // The same for the numbers number + k of the bits k.
  void Hide(int64_t number, uint64_t bits);
  // Room for more entries, geometrically and never past most in all.
  void Reserve(size_t more, size_t most);
  void Finish();
  const TXRefEntry *Find(int32_t number) const;
  void Clear();

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<TXRefEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<TXRefEntry>::const_iterator end() const { return entries_.end(); }
  const TXRefEntry &operator[](size_t k) const { return entries_[k]; }

private:
  void Define(int32_t number) {
    if (uint32_t(number) > uint32_t(kLastNumber)) return;
    const size_t word = size_t(number) / 64;
    if (word >= defined_.size()) GrowTo(word);
    defined_[word] |= uint64_t{1} << (size_t(number) % 64);
  }
  // DefinedBits where the 64 numbers reach below 0 or past the last number.
  uint64_t DefinedBitsAtTheEnds(int64_t number) const;
  // Room for the bit words up to word.
  void GrowTo(size_t word);

  std::vector<TXRefEntry> entries_;
  std::vector<uint64_t> defined_; // a bit for each object number, while the sections are read
};

// The numbers of a cross-reference stream's Index, one to five bytes each
// (zigzag, seven bits a byte): an Index of millions of one-digit numbers
// takes half the room of its text, where 32-bit numbers took twice.
class TXRefIndex {
public:
  void push_back(int32_t value) {
    uint32_t v = (uint32_t(value) << 1) ^ uint32_t(value >> 31);
    for (; v >= 0x80; v >>= 7) bytes_.push_back(uint8_t(v | 0x80));
    bytes_.push_back(uint8_t(v));
    ++size_;
  }
  size_t size() const { return size_; }
  TIntArray Values() const;

  // The numbers one after the other, from the first; no more than size().
  class TReader {
  public:
    explicit TReader(const TXRefIndex &index) : at_(index.bytes_.data()) {}
    int32_t Next() {
      uint32_t v = 0;
      for (unsigned shift = 0;; shift += 7) {
        const uint8_t b = *at_++;
        v |= uint32_t(b & 0x7F) << shift;
        if (b < 0x80) break;
      }
      return int32_t(v >> 1) ^ -int32_t(v & 1);
    }

  private:
    const uint8_t *at_;
  };

private:
  std::vector<uint8_t> bytes_;
  size_t size_ = 0;
};

struct TXRefTrailer {
  int64_t prev = 0;
  int32_t info = 0, size = 0, length = 0, root = 0, columns = 0, predictor = 0;
  TIntArray w; // its first four numbers at most: widths other than three are refused
  TXRefIndex index;
};

// Tests: called after a step of the read, with the stop flag the read was
// given (null for none): after each cross-reference section, and after each
// piece of the page count's scan of the raw bytes.
using TPDFStepHook = void (*)(const std::atomic<bool> *stop);
inline TPDFStepHook &PDFSectionHook() {
  static TPDFStepHook hook = nullptr;
  return hook;
}
inline TPDFStepHook &PDFPageScanHook() {
  static TPDFStepHook hook = nullptr;
  return hook;
}

class TDocumentInfoPDF {
public:
  // Everything one file may make us inflate, cross-reference and object
  // streams together, streams given up included: kInflatePerFileByte times
  // the file's size, and never less than kLeastInflateBudget. A sound file
  // inflates its object streams to six to fourteen times its size; a hostile
  // one costs in proportion to what it holds. One stream inflates to
  // kMaxStreamBytes at most, into room kept from one stream to the next, and
  // one object stream is kept at a time.
  static constexpr size_t kLeastInflateBudget = size_t{64} << 20;
  static constexpr size_t kInflatePerFileByte = 32;
  static constexpr size_t kMaxStreamBytes = size_t{64} << 20;
  static size_t InflateBudget(int64_t fileSize);

  explicit TDocumentInfoPDF(const std::string &fileName = "", bool readMetaInfo = true);
  ~TDocumentInfoPDF();
  TDocumentInfoPDF(const TDocumentInfoPDF &) = delete;
  TDocumentInfoPDF &operator=(const TDocumentInfoPDF &) = delete;

  // Empties the table, the object numbers, the page count and every text;
  // Tag and ReadOutMetaInfo stay.
  void Clear();
  // False only when the file does not exist (or is no regular file), or
  // when stop turned true: the read ends at the next section or stream then,
  // with every field empty. True otherwise, however much could be read.
  bool LoadFromFile(const std::string &fileName, const std::atomic<bool> *stop = nullptr);

  int32_t PageCount() const { return pageCount_; }
  const std::string &MetaTitle() const { return metaTitle_; }
  const std::string &MetaAuthor() const { return metaAuthor_; }
  const std::string &MetaSubject() const { return metaSubject_; }
  const std::string &MetaKeywords() const { return metaKeywords_; }
  // "yyyy-mm-dd hh:nn:ss" (time zone dropped), or empty when the file has none.
  const std::string &MetaCreated() const { return metaCreated_; }
  const std::string &MetaModified() const { return metaModified_; }
  TDateTime MetaCreatedAsDateTime() const { return ParseDateTimeISO(metaCreated_); }
  TDateTime MetaModifiedAsDateTime() const { return ParseDateTimeISO(metaModified_); }
  const std::string &MetaApplication() const { return metaApplication_; }
  const std::string &MetaCreatedWith() const { return metaCreatedWith_; }
  const std::string &PDFVersion() const { return pdfVersion_; }
  bool ReadOutMetaInfo() const { return readOutMetaInfo_; }
  void SetReadOutMetaInfo(bool value) { readOutMetaInfo_ = value; }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t value) { tag_ = value; }

  // Exposed for tests of the text rules.
  static TXRefTrailer ParseTrailer(std::string_view text);
  static std::string DecodePDFString(std::string_view value);
  static std::string PDFDateToReadable(std::string_view text);
  const TXRefTable &XRefTable() const { return table_; }
  // Bytes the last read inflated, also those of streams given up.
  size_t InflatedBytes() const { return inflatedBytes_; }
  // Bytes the last read took from the file for object streams' objects.
  size_t ObjectStreamBytesRead() const { return objectStreamBytesRead_; }
  // Rows the last read took from cross-reference streams.
  size_t XRefStreamRowsRead() const { return xrefStreamRowsRead_; }

private:
  // What one object's text may hold.
  static constexpr size_t kMaxObjectText = size_t{16} << 20;

  bool Load(const std::string &fileName);
  // Gives back the room of inflated streams and the object stream.
  void ReleaseRoom();
  void CountPages(TFileReader &reader);
  void ReadHeader(TFileReader &reader);
  bool ReadStartXRef(TFileReader &reader, int64_t &offset);
  std::string ReadSectionText(TFileReader &reader, int64_t offset);
  void ReadXRef(TFileReader &reader, int64_t offset);
  int64_t ReadXRefSection(TFileReader &reader, int64_t offset);
  int64_t ReadXRefTable(std::string_view text);
  int64_t ReadXRefStream(int64_t offset, std::string_view text);
  void ReadXRefRows(const TXRefTrailer &trailer, uint8_t *bytes, size_t rows, size_t rowLength, bool png);
  static size_t StreamDataStart(std::string_view text, size_t streamKeyword);
  // The stream's data into room_: inflated where it names a filter, or names
  // none and inflates whole; else as written (asWritten tells). False, with
  // size 0, when it is not whole.
  bool ReadStreamData(std::string_view text, size_t streamKeyword, int64_t length, bool filtered, size_t &size,
                      bool *asWritten = nullptr);
  void AddXRefEntry(int64_t objectNumber, int64_t offset, bool isFree = false);
  void AddStreamEntry(int64_t objectNumber, int64_t streamNumber, int64_t index);
  void TakeInfoAndRoot(const TXRefTrailer &trailer);
  int32_t TableLength() const;
  size_t MaxPlainEntries() const;
  size_t MaxPackedEntries() const;
  // Entries the table's bounds still let in.
  size_t KeepableEntries() const;
  bool Stopping() const { return stop_ && stop_->load(std::memory_order_relaxed); }
  std::string ReadObject(TFileReader &reader, int32_t objectNumber);
  // The text between "obj" and "endobj" of the object at offset, read as
  // far as limit; used tells the bytes the object took (all that was read
  // when no "endobj" came).
  std::string ReadPlainObject(TFileReader &reader, int64_t offset, size_t limit = kMaxObjectText,
                              size_t *used = nullptr);
  struct TObjectStream;
  const TObjectStream *LoadObjectStream(TFileReader &reader, int32_t streamNumber);
  std::string ReadStreamObject(TFileReader &reader, int32_t objectNumber, const TXRefEntry &entry);
  void CountPagesInObjectStreams(TFileReader &reader);
  TStrStrArray ParseStringDictionary(TFileReader &reader, int32_t objectNumber);
  void ReadInfo(TFileReader &reader, int32_t objectNumber);
  void ReadCatalog(TFileReader &reader, int32_t objectNumber);
  void ReadXMP(TFileReader &reader, int32_t objectNumber);

  int32_t pageCount_ = 0;
  std::string metaTitle_, metaAuthor_, metaSubject_, metaKeywords_, metaCreated_, metaModified_;
  std::string metaApplication_, metaCreatedWith_, pdfVersion_;
  bool readOutMetaInfo_ = true;
  int32_t tag_ = 0;

  TXRefTable table_;
  int32_t infoObject_ = 0, rootObject_ = 0, metadataObject_ = 0;
  int64_t fileSize_ = 0;
  size_t sectionBudget_ = 0;
  size_t plainEntries_ = 0, packedEntries_ = 0; // of the table
  size_t xrefStreamRowsRead_ = 0;
  // Inflated cross-reference streams, then object streams, one at a time.
  TInflateRoom room_;
  // The object stream read last, in room_ (not valid when it could not be read).
  int32_t streamNumber_ = 0;
  bool streamValid_ = false;
  std::unique_ptr<TObjectStream> stream_;
  size_t inflateBudget_ = 0;
  size_t inflatedBytes_ = 0;
  size_t objectStreamTextBudget_ = 0; // bytes read for object stream objects
  size_t objectStreamBytesRead_ = 0;
  const std::atomic<bool> *stop_ = nullptr;
};

} // namespace ombrix
