#pragma once
// A small, tolerant tree of XML or HTML text with CSS-style selector queries.
// It does not validate, decode entities or know namespaces ("dc:" is part of
// the tag name); unclosed elements are repaired by an ancestor's end tag.
// Texts and attribute values stay as written: a reader decodes a value's
// character references where it takes it (OBLCharacterReferences.h).
// Every walk over the tree uses an explicit stack, so any nesting depth that
// fits in memory is safe.
#include "base/OBLBasicTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrix {

enum TDOMNodeType : int32_t {
  dntRoot = 0, // the document node
  dntNode = 1, // an element
  dntText = 2, // a run of text
};

enum TDOMNodeClosingType : int32_t {
  dncDefault = 0,     // ended by its end tag, or still open
  dncSelfClosing = 1, // written as a tag ending in "/>"
  dncNone = 2,        // never ended; an ancestor's end tag closed it
};

class TDOMNode;
using TDOMNodeArray = std::vector<TDOMNode *>;

class TDOMNode {
public:
  // A text node keeps name as its text; any other node takes it as tag name.
  TDOMNode(TDOMNode *parent, std::string_view name, TDOMNodeType nodeType,
           std::string_view attributeText);
  ~TDOMNode();
  TDOMNode(const TDOMNode &) = delete;
  TDOMNode &operator=(const TDOMNode &) = delete;

  TDOMNode *AddChild(std::string_view name, TDOMNodeType nodeType, std::string_view attributeText);
  // Frees the last child and everything under it.
  void DeleteLastChild();
  // Frees all children.
  void Clear();

  // First attribute with that name: exact with CaseSensitive, else compared in lower case.
  std::string GetAttribute(std::string_view name) const;
  int32_t GetAttributeAsInt(std::string_view name, int32_t defaultValue) const;
  bool HasClass(std::string_view name) const;
  bool IsEmpty() const { return children_.empty(); }
  TDOMNode *FindParentByTag(std::string_view name) const;
  TDOMNode *PreviousSibling(bool skipText) const;
  bool MatchesSelector(std::string_view selector) const;
  // A condition as a selector writes it inside brackets: "name", "name=value"
  // or "name*=value" (the value holds it); names and values compared exactly.
  bool MatchesAttributeCondition(std::string_view condition) const;

  std::string OuterHTML() const;
  std::string InnerHTML() const;
  std::string GetText(std::string_view separator) const;

  int32_t Count() const { return static_cast<int32_t>(children_.size()); }
  TDOMNode *Child(int32_t index) const;
  const TDOMNodeArray &Children() const { return children_; }
  const std::string &Text() const { return text_; }
  const TStrStrArray &Attributes() const { return attributes_; }
  const TStrArray &Classes() const { return classes_; }

  const std::string &TagName() const { return tagName_; }
  void SetTagName(std::string_view value) { tagName_ = value; }
  TDOMNodeType NodeType() const { return nodeType_; }
  void SetNodeType(TDOMNodeType value) { nodeType_ = value; }
  TDOMNode *Parent() const { return parent_; }
  void SetParent(TDOMNode *value) { parent_ = value; }
  TDOMNodeClosingType ClosingType() const { return closingType_; }
  void SetClosingType(TDOMNodeClosingType value) { closingType_ = value; }
  const std::string &ID() const { return id_; }
  // A different value also sets the attribute "id" (the first one, found
  // case-insensitively, or a new one at the end).
  void SetID(std::string_view value);
  bool CaseSensitive() const { return caseSensitive_; }
  // Passes a changed value down to every descendant that does not hold it yet.
  void SetCaseSensitive(bool value);
  // Index among the parent's children, -1 without a parent.
  int32_t Position() const;

private:
  // Frees the nodes and all their descendants without recursion.
  static void FreeNodes(TDOMNodeArray &nodes);
  bool MatchesTag(std::string_view tag) const;

  bool caseSensitive_ = false;
  TDOMNodeClosingType closingType_ = dncDefault;
  std::string text_;
  TDOMNode *parent_ = nullptr;
  TStrStrArray attributes_;
  std::string id_;
  TStrArray classes_;
  TDOMNodeArray children_;
  std::string tagName_;
  TDOMNodeType nodeType_ = dntNode;
  int32_t indexHint_ = -1; // where AddChild put it; checked before use
};

class TDocDOM {
public:
  TDocDOM();
  ~TDocDOM();
  TDocDOM(const TDocDOM &) = delete;
  TDocDOM &operator=(const TDocDOM &) = delete;

  // Reads the file as text in its detected encoding (empty when missing).
  bool LoadFromFile(const std::string &fileName);
  // Replaces the tree; always true. With a node budget the load stops where
  // the next node would pass it: what came before stays.
  bool LoadFromString(std::string_view text);

  TDOMNode *GetElementByTag(std::string_view tag) const;
  void GetElementsByTag(TDOMNodeArray &result, std::string_view tag, bool deep) const;
  // The last match in document order among matches that do not lie inside an earlier one.
  TDOMNode *QuerySelector(std::string_view selector) const;
  std::string GetTagText(std::string_view tag, bool trim, std::string_view defaultValue) const;
  int32_t GetTagTextAsInt(std::string_view tag, int32_t defaultValue) const;
  std::string GetSelectorText(std::string_view selector, bool trim, std::string_view defaultValue) const;
  std::string GetSelectorAttribute(std::string_view selector, std::string_view attribute, bool trim,
                                   std::string_view defaultValue) const;

  int32_t CodePage() const { return codePage_; }
  void SetCodePage(int32_t value) { codePage_ = value; }
  TDOMNode *Document() const { return document_; }
  const std::string &Prolog() const { return prolog_; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);
  // What one load may make: nodes, attributes and class names together, each
  // node counted with as many attributes and classes as its attribute text
  // could give. 0, the default, sets no bound.
  size_t NodeBudget() const { return nodeBudget_; }
  void SetNodeBudget(size_t value) { nodeBudget_ = value; }
  // The elements a load keeps, with the elements around them. An entry is a
  // tag name ("dc:title"), whose elements are kept with all that lies inside
  // them, or one with an attribute condition in brackets as a selector writes
  // it ("meta[property=schema:numberOfPages]", see MatchesAttributeCondition),
  // kept only when their attributes match. An entry ending in "/" ("metadata/")
  // keeps the element itself, and what lies inside it only as other entries
  // keep that: a reader that asks whether the element is there. Tags are
  // compared exactly. An element with nothing kept inside is dropped when it
  // ends and gives its cost back to the node budget, and text outside
  // elements kept with their insides makes no node. A list that no reader
  // looks at (the history of a drawing saved ten thousand times, thousands of
  // contributors of a book) then costs nothing however long it is. Empty, the
  // default, keeps every element.
  const TStrArray &KeptTags() const { return keptTags_; }
  void SetKeptTags(TStrArray value) { keptTags_ = std::move(value); }

private:
  int32_t codePage_ = 65001;
  size_t nodeBudget_ = 0;
  TStrArray keptTags_;
  TDOMNode *document_ = nullptr;
  std::string prolog_;
  bool caseSensitive_ = false;
};

} // namespace ombrix
