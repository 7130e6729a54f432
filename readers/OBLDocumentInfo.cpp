#include "readers/OBLDocumentInfo.h"

#include "base/OBLBasic.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"
#include "readers/OBLCharacterReferences.h"
#include "readers/OBLDocDOM.h"
#include "readers/OBLDocumentInfoPDF.h"
#include "readers/OBLFileReader.h"

#include <algorithm>
#include <limits>
#include <new>

namespace ombrix {

namespace {

// A file that exists but cannot be read gives false, so that sniffing may
// still try, instead of an empty result that claims the format.
bool CanOpen(const std::string &path) {
  TFileReader reader;
  return reader.Open(path);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// HTML pages are read only so far, the cap of the other document parts.
constexpr uint64_t kMaxHTMLRead = 16u << 20;

// A page without a head end is cut after this many tags: each costs a tree
// node of a few hundred bytes, so a page dense with tags would otherwise need
// fifty times its size.
constexpr size_t kMaxHTMLTags = 250000;

// Where the head ends: the first "</head" or "<body" tag (any case), or npos.
size_t FindHeadEnd(std::string_view text) {
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    for (std::string_view tag : {std::string_view("</head"), std::string_view("<body")}) {
      if (text.size() - at <= tag.size()) continue;
      bool same = true;
      for (size_t i = 1; i < tag.size() && same; ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        same = c == tag[i];
      }
      const char next = text[at + tag.size()];
      if (same && (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r' ||
                   next == '\f'))
        return at;
    }
  }
  return std::string_view::npos;
}

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The number of an RTF control word such as "nofpages3": the rest from the
// first digit when it is an integer text, else its leading digit run; 0 when
// that run does not fit 32 bits.
int32_t RTFNumber(std::string_view rest) {
  int32_t value = 0;
  if (TryStrToInt(rest, value)) return value;
  size_t end = 0;
  while (end < rest.size() && IsDigit(rest[end])) ++end;
  return StrToIntDef(rest.substr(0, end), 0);
}

} // namespace

TDocumentInfoFormat DetectDocumentFormat(const std::string &fileName) {
  TFileReader reader;
  if (!reader.Open(fileName) || reader.Size() < 10) return difUnknow;
  std::string head;
  if (!reader.ReadString(head, 5)) return difUnknow;
  if (head.compare(0, 4, "%PDF") == 0) return difPDF;
  if (head == "{\\rtf") return difRTF;
  return difUnknow;
}

TDocumentInfo::TDocumentInfo(const std::string &fileName) {
  Clear();
  if (!fileName.empty()) LoadFromFile(fileName);
}

void TDocumentInfo::Clear() {
  fileName_.clear();
  format_ = difUnknow;
  for (std::string *s : {&metaApplication_, &metaAuthor_, &metaCreated_, &metaCreatedWith_, &metaKeywords_,
                         &metaModified_, &metaPrinted_, &metaTitle_, &metaSubject_, &metaDescription_, &language_,
                         &pdfVersion_})
    s->clear();
  pageCount_ = paragraphCount_ = wordCount_ = charCountWithSpaces_ = charCountWithoutSpaces_ = editingTime_ =
      revision_ = 0;
}

bool TDocumentInfo::ReadByFormat(TDocumentInfoFormat format, const std::string &fileName,
                                 const std::atomic<bool> *stop) {
  switch (format) {
  case difPDF: return ReadPDF(fileName, stop);
  case difRTF: return ReadRTF(fileName);
  case difDOCX: return ReadDOCX(fileName);
  case difODT: return ReadODT(fileName);
  case difDOC: return ReadDOC(fileName);
  case difHTML: return ReadHTML(fileName);
  case difEPUB: return ReadEPUB(fileName);
  default: return false;
  }
}

bool TDocumentInfo::LoadFromFile(const std::string &fileName, const std::atomic<bool> *stop) {
  Clear();
  try {
    const std::string ext = UTF8UpperCase(ExtractFileExtNoDot(fileName));
    if (!IsRegularFile(fileName)) return false;
    fileName_ = fileName;
    TDocumentInfoFormat byExtension = difUnknow;
    if (ext == "RTF")
      byExtension = difRTF;
    else if (ext == "PDF")
      byExtension = difPDF;
    else if (ext == "ODT")
      byExtension = difODT;
    else if (ext == "HTML" || ext == "HTM")
      byExtension = difHTML;
    else if (ext == "EPUB")
      byExtension = difEPUB;
    else if (ext == "DOCX")
      byExtension = difDOCX;
    else if (ext == "DOC")
      byExtension = difDOC;
    bool result = ReadByFormat(byExtension, fileName, stop);
    if (!result && !(stop && stop->load())) result = ReadByFormat(DetectDocumentFormat(fileName), fileName, stop);
    return result;
  } catch (const std::bad_alloc &) {
    // The caller tells memory that ran out from a file it cannot read.
    throw;
  } catch (...) {
    // Nothing else that goes wrong in a hostile file ends a reader thread.
    std::string keep = fileName_;
    Clear();
    fileName_ = keep;
    return false;
  }
}

bool TDocumentInfo::ReadPDF(const std::string &fileName, const std::atomic<bool> *stop) {
  if (!IsRegularFile(fileName)) return false;
  Clear();
  fileName_ = fileName;
  TDocumentInfoPDF pdf("", true);
  if (!pdf.LoadFromFile(fileName, stop)) return false;
  pageCount_ = pdf.PageCount();
  metaApplication_ = pdf.MetaApplication();
  metaAuthor_ = pdf.MetaAuthor();
  metaCreated_ = pdf.MetaCreated();
  metaKeywords_ = pdf.MetaKeywords();
  metaModified_ = pdf.MetaModified();
  metaTitle_ = pdf.MetaTitle();
  metaSubject_ = pdf.MetaSubject();
  metaCreatedWith_ = pdf.MetaCreatedWith();
  pdfVersion_ = pdf.PDFVersion();
  language_.clear();
  format_ = difPDF;
  return true;
}

bool TDocumentInfo::ReadRTF(const std::string &fileName) {
  if (!CanOpen(fileName)) return false;
  std::string text = ReadTextFileAutoDetect(fileName);
  size_t info = text.find("{\\info");
  if (info != std::string::npos) text.erase(0, info);
  size_t end = text.find("}}");
  text.resize(end != std::string::npos ? end + 2 : std::min<size_t>(text.size(), 1));

  TStrArray pieces;
  Explode(pieces, "{", text);
  const TByteSet edges(" \\}");
  for (const std::string &raw : pieces) {
    const std::string piece = TrimCharSet(raw, edges);
    size_t blank = piece.find(' ');
    size_t backslash = piece.find('\\');
    if (blank != std::string::npos) {
      const std::string key = Trim(std::string_view(piece).substr(0, blank));
      std::string value = Trim(std::string_view(piece).substr(blank + 1));
      if (key == "title")
        metaTitle_ = std::move(value);
      else if (key == "subject")
        metaSubject_ = std::move(value);
      else if (key == "keywords")
        metaKeywords_ = std::move(value);
      else if (key == "doccomm")
        metaDescription_ = std::move(value);
      else if (key == "author")
        metaAuthor_ = std::move(value);
    } else if (backslash != std::string::npos) {
      const std::string key = Trim(std::string_view(piece).substr(0, backslash));
      std::string value = Trim(std::string_view(piece).substr(backslash + 1));
      if (key == "revtim")
        metaModified_ = std::move(value);
      else if (key == "printim")
        metaPrinted_ = std::move(value);
      else if (key == "creatim")
        metaCreated_ = std::move(value);
    } else {
      size_t digit = 1;
      while (digit < piece.size() && !IsDigit(piece[digit])) ++digit;
      if (digit >= piece.size()) continue;
      const std::string key = Trim(std::string_view(piece).substr(0, digit));
      const int32_t number = RTFNumber(std::string_view(piece).substr(digit));
      if (key == "version")
        revision_ = number;
      else if (key == "nofwords")
        wordCount_ = number;
      else if (key == "nofpages")
        pageCount_ = number;
      else if (key == "nofcharsws")
        charCountWithSpaces_ = number;
      else if (key == "nofchars")
        charCountWithoutSpaces_ = number;
      else if (key == "edmins")
        editingTime_ = ClampToInt32(int64_t(number) * 60);
    }
  }
  format_ = difRTF;
  return true;
}

bool TDocumentInfo::ReadHTML(const std::string &fileName) {
  if (!CanOpen(fileName)) return false;
  // Title and meta live in the head: the tree is built of the file's start
  // only, up to the end of the head, and never of the whole page.
  std::string text = ReadTextFileStartAutoDetect(fileName, kMaxHTMLRead);
  size_t headEnd = FindHeadEnd(text);
  if (headEnd == std::string::npos) {
    size_t tags = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
      if (++tags > kMaxHTMLTags) {
        headEnd = at;
        break;
      }
    }
  }
  if (headEnd != std::string::npos) text.resize(headEnd);
  TDocDOM dom;
  dom.LoadFromString(text);
  text.clear();
  text.shrink_to_fit();
  pageCount_ = 1;
  // The tree keeps references as written; each value is decoded as it is taken.
  constexpr TReferenceNames html = TReferenceNames::html;
  metaTitle_ = DecodeElementText(dom.GetTagText("title", true, ""), html);
  language_ = DecodeCharacterReferences(dom.GetSelectorAttribute("html", "lang", true, ""), html);
  TDOMNodeArray metas;
  dom.GetElementsByTag(metas, "meta", true);
  for (const TDOMNode *meta : metas) {
    const std::string name = DecodeCharacterReferences(meta->GetAttribute("name"), html);
    std::string content = DecodeCharacterReferences(meta->GetAttribute("content"), html);
    if (name.empty() || content.empty()) continue;
    if (name == "last-modified")
      metaModified_ = std::move(content);
    else if (name == "keywords")
      metaKeywords_ = std::move(content);
    else if (name == "description")
      metaDescription_ = std::move(content);
    else if (name == "dc.creator") {
      if (metaAuthor_.empty()) metaAuthor_ = std::move(content);
    } else if (name == "author")
      metaAuthor_ = std::move(content);
    else if (name == "application-name")
      metaApplication_ = std::move(content);
  }
  format_ = difHTML;
  return true;
}

bool TDocumentInfo::ReadDOC(const std::string &) {
  format_ = difDOC;
  return true;
}

} // namespace ombrix
