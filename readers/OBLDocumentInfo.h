#pragma once
// Metadata of one document file: RTF, HTML, PDF, DOCX, ODT, EPUB (and legacy
// DOC, which yields empty fields). The reader is chosen by extension; when it
// fails, the first bytes ("%PDF", "{\rtf") may choose another. Dates are kept
// as the text the file holds.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrix {

enum TDocumentInfoFormat : int32_t {
  difUnknow = 0,
  difPDF = 1,
  difRTF = 2,
  difDOCX = 3,
  difODT = 4,
  difDOC = 5,
  difHTML = 6,
  difEPUB = 7,
};

// Format by the first bytes: "%PDF" or "{\rtf" in a file of at least 10 bytes.
TDocumentInfoFormat DetectDocumentFormat(const std::string &fileName);

class TDocumentInfo {
public:
  explicit TDocumentInfo(const std::string &fileName = {});

  // Everything but Tag back to empty.
  void Clear();
  // False for a missing file, an unknown format and a file its reader cannot
  // use (for example a ".docx" that is no zip archive), and for a read that
  // stop cut short (the PDF reader looks at it between its sections and
  // streams). Bad input never throws; memory that runs out throws
  // std::bad_alloc.
  bool LoadFromFile(const std::string &fileName, const std::atomic<bool> *stop = nullptr);

  bool ReadRTF(const std::string &fileName);
  bool ReadPDF(const std::string &fileName, const std::atomic<bool> *stop = nullptr);
  bool ReadHTML(const std::string &fileName);
  bool ReadDOC(const std::string &fileName);
  bool ReadDOCX(const std::string &fileName);
  bool ReadODT(const std::string &fileName);
  bool ReadEPUB(const std::string &fileName);

  const std::string &FileName() const { return fileName_; }
  TDocumentInfoFormat Format() const { return format_; }
  const std::string &MetaApplication() const { return metaApplication_; }
  const std::string &MetaAuthor() const { return metaAuthor_; }
  const std::string &MetaCreated() const { return metaCreated_; }
  const std::string &MetaCreatedWith() const { return metaCreatedWith_; }
  const std::string &MetaKeywords() const { return metaKeywords_; }
  const std::string &MetaModified() const { return metaModified_; }
  const std::string &MetaPrinted() const { return metaPrinted_; }
  const std::string &MetaTitle() const { return metaTitle_; }
  const std::string &MetaSubject() const { return metaSubject_; }
  const std::string &MetaDescription() const { return metaDescription_; }
  const std::string &Language() const { return language_; }
  int32_t PageCount() const { return pageCount_; }
  int32_t ParagraphCount() const { return paragraphCount_; }
  int32_t WordCount() const { return wordCount_; }
  int32_t CharCountWithSpaces() const { return charCountWithSpaces_; }
  int32_t CharCountWithoutSpaces() const { return charCountWithoutSpaces_; }
  // Seconds.
  int32_t EditingTime() const { return editingTime_; }
  int32_t Revision() const { return revision_; }
  const std::string &PDFVersion() const { return pdfVersion_; }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t value) { tag_ = value; }

  // Largest zip entry the DOCX, ODT and EPUB readers take into memory.
  static constexpr uint64_t kMaxPackagePartBytes = 16ull * 1024 * 1024;
  // What the tree of one such part, or of a PDF's XMP packet, may hold
  // (TDocDOM::SetNodeBudget): a real part's metadata takes a few dozen nodes
  // and comes first, where a package document lists a book's files after it.
  static constexpr size_t kMaxPackagePartNodes = 32768;

private:
  bool ReadByFormat(TDocumentInfoFormat format, const std::string &fileName, const std::atomic<bool> *stop);

  std::string fileName_;
  TDocumentInfoFormat format_ = difUnknow;
  std::string metaApplication_, metaAuthor_, metaCreated_, metaCreatedWith_, metaKeywords_, metaModified_,
      metaPrinted_, metaTitle_, metaSubject_, metaDescription_, language_;
  int32_t pageCount_ = 0, paragraphCount_ = 0, wordCount_ = 0, charCountWithSpaces_ = 0,
          charCountWithoutSpaces_ = 0, editingTime_ = 0, revision_ = 0;
  std::string pdfVersion_;
  int32_t tag_ = 0;
};

} // namespace ombrix
