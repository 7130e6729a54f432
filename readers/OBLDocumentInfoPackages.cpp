// The zip-packaged formats of TDocumentInfo: DOCX, ODT and EPUB.
#include "readers/OBLDocumentInfo.h"

#include "base/OBLBasic.h"
#include "base/OBLZIPObjects.h"
#include "readers/OBLCharacterReferences.h"
#include "readers/OBLDocDOM.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ombrix {

namespace {

// Package parts are XML, where names are case-sensitive. The tree keeps the
// elements of the tags that the part's fields read.
void LoadPart(TDocDOM &dom, std::string_view text, TStrArray tags) {
  dom.SetCaseSensitive(true);
  dom.SetNodeBudget(TDocumentInfo::kMaxPackagePartNodes);
  dom.SetKeptTags(std::move(tags));
  dom.LoadFromString(text);
}

// The tree keeps references as written; a value is decoded as it is taken.
std::string TagText(const TDocDOM &dom, std::string_view tag) {
  return DecodeElementText(dom.GetTagText(tag, true, ""), TReferenceNames::xml);
}

int32_t Attribute(const TDOMNode *node, std::string_view name) { return node->GetAttributeAsInt(name, 0); }

} // namespace

bool TDocumentInfo::ReadDOCX(const std::string &fileName) {
  TZipFileExtractor zip(fileName, kMaxPackagePartBytes);
  bool result = false;
  std::string core = zip.ExtractToString("docProps/core.xml");
  if (!core.empty()) {
    TDocDOM dom;
    LoadPart(dom, core,
             {"dc:title", "dc:creator", "dc:subject", "dc:description", "dcterms:created", "dcterms:modified",
              "cp:lastPrinted", "cp:keywords", "cp:revision"});
    metaTitle_ = TagText(dom, "dc:title");
    metaAuthor_ = TagText(dom, "dc:creator");
    metaSubject_ = TagText(dom, "dc:subject");
    metaDescription_ = TagText(dom, "dc:description");
    metaCreated_ = TagText(dom, "dcterms:created");
    metaModified_ = TagText(dom, "dcterms:modified");
    metaPrinted_ = TagText(dom, "cp:lastPrinted");
    metaKeywords_ = TagText(dom, "cp:keywords");
    revision_ = dom.GetTagTextAsInt("cp:revision", 0);
    result = true;
  }
  std::string app = zip.ExtractToString("docProps/app.xml");
  if (!app.empty()) {
    TDocDOM dom;
    LoadPart(dom, app, {"Application", "Pages", "Paragraphs", "Words", "CharactersWithSpaces", "Characters", "TotalTime"});
    metaCreatedWith_ = TagText(dom, "Application");
    metaApplication_ = metaCreatedWith_;
    pageCount_ = dom.GetTagTextAsInt("Pages", 0);
    paragraphCount_ = dom.GetTagTextAsInt("Paragraphs", 0);
    wordCount_ = dom.GetTagTextAsInt("Words", 0);
    charCountWithSpaces_ = dom.GetTagTextAsInt("CharactersWithSpaces", 0);
    charCountWithoutSpaces_ = dom.GetTagTextAsInt("Characters", 0);
    const int64_t minutes = dom.GetTagTextAsInt("TotalTime", 0);
    editingTime_ = static_cast<int32_t>(std::clamp<int64_t>(minutes * 60, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
    result = true;
  }
  if (result) format_ = difDOCX;
  return result;
}

bool TDocumentInfo::ReadODT(const std::string &fileName) {
  TZipFileExtractor zip(fileName, kMaxPackagePartBytes);
  std::string meta = zip.ExtractToString("meta.xml");
  if (meta.empty()) return false;
  TDocDOM dom;
  LoadPart(dom, meta,
           {"dc:title", "meta:keyword", "meta:creation-date", "dc:date", "meta:print-date", "dc:subject",
            "dc:description", "dc:creator", "meta:generator", "meta:editing-cycles", "dc:language",
            "meta:document-statistic"});
  metaTitle_ = TagText(dom, "dc:title");
  metaKeywords_ = TagText(dom, "meta:keyword");
  metaCreated_ = TagText(dom, "meta:creation-date");
  metaModified_ = TagText(dom, "dc:date");
  metaPrinted_ = TagText(dom, "meta:print-date");
  metaSubject_ = TagText(dom, "dc:subject");
  metaDescription_ = TagText(dom, "dc:description");
  metaAuthor_ = TagText(dom, "dc:creator");
  metaCreatedWith_ = TagText(dom, "meta:generator");
  metaApplication_ = metaCreatedWith_;
  revision_ = dom.GetTagTextAsInt("meta:editing-cycles", 0);
  language_ = TagText(dom, "dc:language");
  if (const TDOMNode *stats = dom.GetElementByTag("meta:document-statistic")) {
    pageCount_ = Attribute(stats, "meta:page-count");
    paragraphCount_ = Attribute(stats, "meta:paragraph-count");
    wordCount_ = Attribute(stats, "meta:word-count");
    charCountWithSpaces_ = Attribute(stats, "meta:character-count");
    charCountWithoutSpaces_ = Attribute(stats, "meta:non-whitespace-character-count");
  }
  format_ = difODT;
  return true;
}

bool TDocumentInfo::ReadEPUB(const std::string &fileName) {
  TZipFileExtractor zip(fileName, kMaxPackagePartBytes);
  std::string container = zip.ExtractToString("META-INF/container.xml");
  if (container.empty()) return false;
  std::string packagePath;
  {
    TDocDOM dom;
    LoadPart(dom, container, {"rootfile"});
    packagePath =
        DecodeCharacterReferences(dom.GetSelectorAttribute("rootfile", "full-path", false, ""), TReferenceNames::xml);
  }
  if (packagePath.empty()) return false;
  std::replace(packagePath.begin(), packagePath.end(), '\\', '/');
  std::string package = zip.ExtractToString(packagePath);
  if (package.empty()) return false;
  // The metadata itself tells an EPUB; what it holds beside the values read
  // (contributors, their roles, identifiers, by the thousand) costs nothing.
  TDocDOM dom;
  LoadPart(dom, package,
           {"metadata/", "dc:title", "dc:creator", "dc:subject", "dc:description", "dc:language",
            "meta[property=schema:numberOfPages]", "description"});
  if (!dom.GetElementByTag("metadata")) return false;
  metaTitle_ = TagText(dom, "dc:title");
  metaAuthor_ = TagText(dom, "dc:creator");
  metaSubject_ = TagText(dom, "dc:subject");
  metaDescription_ = TagText(dom, "dc:description");
  language_ = TagText(dom, "dc:language");
  pageCount_ = StrToIntDef(dom.GetSelectorText("meta[property=schema:numberOfPages]", true, ""), 0);
  if (metaDescription_.empty()) metaDescription_ = TagText(dom, "description");
  format_ = difEPUB;
  return true;
}

} // namespace ombrix
