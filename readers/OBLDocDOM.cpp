#include "readers/OBLDocDOM.h"

#include "base/OBLArrayObjects.h"
#include "base/OBLBasic.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicode.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace ombrix {

namespace {

// No shared case-insensitive equality exists; these compare the UTF-8
// lower-case (or upper-case) forms, with an ASCII fast path that gives the
// same result without calling ICU.
bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Equality after UTF-8 lower-casing; ASCII takes a fast path with the same result.
bool EqualsLowerCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
  }
  return UTF8LowerCase(a) == UTF8LowerCase(b);
}

bool EqualsUpperCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return EqualsLowerCase(a, b);
  return UTF8UpperCase(a) == UTF8UpperCase(b);
}

void AppendAttributes(std::string &out, const TStrStrArray &pairs) {
  bool first = true;
  for (const auto &p : pairs) {
    if (!first) out += ' ';
    first = false;
    out += p.first;
    out += "=\"";
    out += p.second;
    out += '"';
  }
}

// Pre-order walk with an explicit stack; visit returns false to skip the children.
template <typename Visit> void WalkPreOrder(TDOMNode *start, Visit visit) {
  std::vector<TDOMNode *> stack{start};
  while (!stack.empty()) {
    TDOMNode *n = stack.back();
    stack.pop_back();
    if (!visit(n)) continue;
    const auto &kids = n->Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

// Outer HTML of each node in order, written without recursion.
void WriteOuterHTML(std::string &out, const TDOMNodeArray &nodes) {
  struct Step {
    const TDOMNode *node;
    bool closing;
  };
  std::vector<Step> stack;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) stack.push_back({*it, false});
  while (!stack.empty()) {
    Step s = stack.back();
    stack.pop_back();
    const TDOMNode *n = s.node;
    bool isRoot = n->NodeType() == dntRoot;
    if (s.closing) {
      out += "</";
      out += n->TagName();
      out += '>';
      continue;
    }
    if (n->NodeType() == dntText) {
      out += n->Text();
      continue;
    }
    if (n->ClosingType() != dncDefault && n->IsEmpty()) {
      out += '<';
      out += n->TagName();
      if (!n->Attributes().empty()) {
        out += ' ';
        AppendAttributes(out, n->Attributes());
      }
      out += n->ClosingType() == dncSelfClosing ? "/>" : ">";
      continue;
    }
    if (!isRoot) {
      out += '<';
      out += n->TagName();
      if (!n->Attributes().empty()) {
        out += ' ';
        AppendAttributes(out, n->Attributes());
      }
      out += '>';
      if (n->ClosingType() != dncNone) stack.push_back({n, true});
    }
    const auto &kids = n->Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, false});
  }
}

bool IsCombinator(char c) { return c == ' ' || c == '>' || c == '~' || c == '+'; }

// At most what a node with this attribute text keeps: itself, a pair for
// every two quotes and one more for an open quote, a class for every blank
// and one more.
size_t NodeCost(std::string_view attributeText) {
  if (attributeText.empty()) return 1;
  size_t quotes = 0, blanks = 0;
  for (char c : attributeText) {
    if (c == '"' || c == '\'') ++quotes;
    else if (c == ' ') ++blanks;
  }
  return 1 + quotes / 2 + 1 + blanks + 1;
}

// A condition as MatchesAttributeCondition takes it, read once: a load
// tries its kept entries' conditions on many elements.
// Its name and value point into the condition's text.
struct TAttributeCondition {
  enum TKind : uint8_t { has, equals, contains };
  TKind kind = has;
  std::string_view name, value;
};

// The name before "=" or "*=" without the blanks and controls around it, as
// Trim takes them.
std::string_view TrimmedName(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= 32) name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.remove_suffix(1);
  return name;
}

TAttributeCondition ReadAttributeCondition(std::string_view condition) {
  const size_t star = condition.find("*=");
  if (star != std::string_view::npos)
    return {TAttributeCondition::contains, TrimmedName(condition.substr(0, star)), condition.substr(star + 2)};
  const size_t eq = condition.find('=');
  if (eq != std::string_view::npos)
    return {TAttributeCondition::equals, TrimmedName(condition.substr(0, eq)), condition.substr(eq + 1)};
  return {TAttributeCondition::has, condition, {}};
}

// The condition over attributes as a node keeps them.
bool MeetsAttributeCondition(const TStrStrArray &attributes, const TAttributeCondition &condition) {
  switch (condition.kind) {
  case TAttributeCondition::contains:
    if (condition.value.empty()) return false;
    for (const auto &p : attributes)
      if (p.first == condition.name) return p.second.find(condition.value) != std::string::npos;
    return false;
  case TAttributeCondition::equals:
    for (const auto &p : attributes)
      if (p.first == condition.name && p.second == condition.value) return true;
    return false;
  case TAttributeCondition::has:
    break;
  }
  for (const auto &p : attributes)
    if (p.first == condition.name) return true;
  return false;
}

} // namespace

// ---------------------------------------------------------------- TDOMNode

TDOMNode::TDOMNode(TDOMNode *parent, std::string_view name, TDOMNodeType nodeType,
                   std::string_view attributeText)
    : parent_(parent), nodeType_(nodeType) {
  if (nodeType == dntText)
    text_ = name;
  else
    tagName_ = name;
  if (attributeText.empty()) return;
  AppendAttributePairs(attributes_, attributeText);
  bool haveId = false, haveClass = false;
  for (const auto &p : attributes_) {
    if (!haveId && EqualsLowerCase(p.first, "id")) {
      id_ = p.second;
      haveId = true;
    } else if (!haveClass && EqualsLowerCase(p.first, "class")) {
      haveClass = true;
      std::string_view v = p.second;
      size_t pos = 0;
      while (pos <= v.size()) {
        size_t blank = v.find(' ', pos);
        if (blank == std::string_view::npos) blank = v.size();
        const std::string piece = Trim(v.substr(pos, blank - pos));
        if (!piece.empty()) classes_.emplace_back(piece);
        pos = blank + 1;
      }
    }
  }
}

TDOMNode::~TDOMNode() { FreeNodes(children_); }

// Without recursion and without asking for memory: it runs in destructors,
// also while memory runs out. The way back up is each node's parent, set on
// the way down.
void TDOMNode::FreeNodes(TDOMNodeArray &nodes) {
  for (TDOMNode *top : nodes) {
    top->parent_ = nullptr;
    for (TDOMNode *n = top; n;) {
      if (!n->children_.empty()) {
        TDOMNode *child = n->children_.back();
        n->children_.pop_back();
        child->parent_ = n;
        n = child;
        continue;
      }
      TDOMNode *up = n->parent_;
      delete n;
      n = up;
    }
  }
  nodes.clear();
}

TDOMNode *TDOMNode::AddChild(std::string_view name, TDOMNodeType nodeType, std::string_view attributeText) {
  auto *child = new TDOMNode(this, name, nodeType, attributeText);
  child->indexHint_ = static_cast<int32_t>(children_.size());
  children_.push_back(child);
  return child;
}

void TDOMNode::DeleteLastChild() {
  if (children_.empty()) return;
  TDOMNode *last = children_.back();
  children_.pop_back();
  delete last;
}

void TDOMNode::Clear() { FreeNodes(children_); }

TDOMNode *TDOMNode::Child(int32_t index) const {
  return index >= 0 && index < Count() ? children_[static_cast<size_t>(index)] : nullptr;
}

std::string TDOMNode::GetAttribute(std::string_view name) const {
  for (const auto &p : attributes_)
    if (caseSensitive_ ? p.first == name : EqualsLowerCase(p.first, name)) return p.second;
  return {};
}

int32_t TDOMNode::GetAttributeAsInt(std::string_view name, int32_t defaultValue) const {
  int32_t v = 0;
  return TryStrToInt(Trim(GetAttribute(name)), v) ? v : defaultValue;
}

bool TDOMNode::HasClass(std::string_view name) const {
  if (name.empty()) return false;
  if (name.front() == '.') name.remove_prefix(1);
  for (const auto &c : classes_)
    if (caseSensitive_ ? c == name : EqualsUpperCase(c, name)) return true;
  return false;
}

TDOMNode *TDOMNode::FindParentByTag(std::string_view name) const {
  for (TDOMNode *p = parent_; p; p = p->parent_)
    if (p->tagName_ == name) return p;
  return nullptr;
}

int32_t TDOMNode::Position() const {
  if (!parent_) return -1;
  const auto &kids = parent_->children_;
  if (indexHint_ >= 0 && size_t(indexHint_) < kids.size() && kids[size_t(indexHint_)] == this)
    return indexHint_;
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == this) return static_cast<int32_t>(i);
  return -1;
}

TDOMNode *TDOMNode::PreviousSibling(bool skipText) const {
  int32_t pos = Position();
  if (pos <= 0) return nullptr;
  const auto &kids = parent_->children_;
  for (int32_t i = pos - 1; i >= 0; --i) {
    TDOMNode *s = kids[size_t(i)];
    if (!skipText || s->nodeType_ != dntText) return s;
  }
  return nullptr;
}

void TDOMNode::SetID(std::string_view value) {
  if (value == id_) return;
  id_ = value;
  for (auto &p : attributes_)
    if (EqualsLowerCase(p.first, "id")) {
      p.second = value;
      return;
    }
  attributes_.push_back({"id", std::string(value)});
}

void TDOMNode::SetCaseSensitive(bool value) {
  if (caseSensitive_ == value) return;
  caseSensitive_ = value;
  TDOMNodeArray stack(children_.begin(), children_.end());
  while (!stack.empty()) {
    TDOMNode *n = stack.back();
    stack.pop_back();
    if (n->caseSensitive_ == value) continue;
    n->caseSensitive_ = value;
    stack.insert(stack.end(), n->children_.begin(), n->children_.end());
  }
}

bool TDOMNode::MatchesTag(std::string_view tag) const {
  return caseSensitive_ ? tagName_ == tag : EqualsLowerCase(tagName_, tag);
}

bool TDOMNode::MatchesAttributeCondition(std::string_view condition) const {
  return MeetsAttributeCondition(attributes_, ReadAttributeCondition(condition));
}

bool TDOMNode::MatchesSelector(std::string_view selector) const {
  constexpr auto npos = std::string_view::npos;
  if (selector.empty()) return false;
  if (selector == "*") return true;

  if (selector.find(',') != npos) {
    size_t pos = 0;
    while (pos <= selector.size()) {
      size_t comma = selector.find(',', pos);
      if (comma == npos) comma = selector.size();
      if (MatchesSelector(Trim(selector.substr(pos, comma - pos)))) return true;
      pos = comma + 1;
    }
    return false;
  }

  if (selector.find_first_of(" >~+") != npos) {
    size_t runEnd = selector.find_last_of(" >~+"); // last combinator character
    size_t runStart = runEnd;
    while (runStart > 0 && IsCombinator(selector[runStart - 1])) --runStart;
    if (runStart == 0) return false;
    std::string_view left = selector.substr(0, runStart);
    std::string_view run = selector.substr(runStart, runEnd - runStart + 1);
    std::string_view right = selector.substr(runEnd + 1);
    if (!MatchesSelector(right)) return false;
    while (!run.empty() && run.front() == ' ') run.remove_prefix(1);
    while (!run.empty() && run.back() == ' ') run.remove_suffix(1);
    if (run.empty()) {
      for (TDOMNode *p = parent_; p; p = p->parent_)
        if (p->MatchesSelector(left)) return true;
      return false;
    }
    if (run == ">") return parent_ && parent_->MatchesSelector(left);
    if (run == "+") {
      TDOMNode *prev = PreviousSibling(true);
      return prev && prev->MatchesSelector(left);
    }
    if (run == "~") {
      int32_t pos = Position();
      for (int32_t i = 0; i < pos; ++i)
        if (parent_->children_[size_t(i)]->MatchesSelector(left)) return true;
      return false;
    }
    return false;
  }

  size_t bracket = selector.find('[');
  if (bracket != npos && selector.back() == ']') {
    if (bracket == 0) return MatchesAttributeCondition(selector.substr(1, selector.size() - 2));
    if (!MatchesSelector(selector.substr(0, bracket))) return false;
    return MatchesAttributeCondition(selector.substr(bracket + 1, selector.size() - bracket - 2));
  }

  size_t dot = selector.find('.');
  if (dot != npos && dot >= 1)
    return MatchesTag(Trim(selector.substr(0, dot))) && HasClass(Trim(selector.substr(dot + 1)));

  size_t colon = selector.find(':');
  if (colon != npos && colon >= 2) return MatchesSelector(Trim(selector.substr(0, colon)));

  switch (selector.front()) {
  case '#': {
    std::string wanted = "#" + id_;
    return caseSensitive_ ? selector == wanted : EqualsLowerCase(selector, wanted);
  }
  case '.':
    return HasClass(selector);
  case ':':
    return selector == ":empty" && children_.empty();
  default:
    return MatchesTag(selector);
  }
}

std::string TDOMNode::OuterHTML() const {
  if (nodeType_ == dntText) return text_;
  std::string out;
  TDOMNodeArray self{const_cast<TDOMNode *>(this)};
  WriteOuterHTML(out, self);
  return out;
}

std::string TDOMNode::InnerHTML() const {
  if (nodeType_ == dntText) return text_;
  std::string out;
  WriteOuterHTML(out, children_);
  return out;
}

// Joining the children's joined texts equals joining every non-empty text of
// the subtree in document order, so one flat walk gives the same result.
std::string TDOMNode::GetText(std::string_view separator) const {
  std::string out;
  WalkPreOrder(const_cast<TDOMNode *>(this), [&](TDOMNode *n) {
    if (!n->text_.empty()) {
      if (!out.empty()) out += separator;
      out += n->text_;
    }
    return true;
  });
  return out;
}

// ---------------------------------------------------------------- TDocDOM

TDocDOM::TDocDOM() : document_(new TDOMNode(nullptr, "", dntRoot, "")) {}

TDocDOM::~TDocDOM() { delete document_; }

void TDocDOM::SetCaseSensitive(bool value) {
  if (value == caseSensitive_) return;
  caseSensitive_ = value;
  document_->SetCaseSensitive(value);
}

bool TDocDOM::LoadFromFile(const std::string &fileName) {
  return LoadFromString(ReadTextFileAutoDetect(fileName));
}

bool TDocDOM::LoadFromString(std::string_view text) {
  constexpr size_t none = std::string_view::npos;
  document_->Clear();
  TDOMNode *current = document_;

  size_t start = 0;
  if (text.find("<!") != none || text.find("<?") != none) {
    size_t first = none;
    for (size_t i = text.find('<'); i != none && i + 1 < text.size(); i = text.find('<', i + 1))
      if (text[i + 1] != '!' && text[i + 1] != '?') {
        first = i;
        break;
      }
    // Only declarations and comments: no tree, all of it is prolog.
    start = first == none ? text.size() : first;
    prolog_ = text.substr(0, start);
  }

  // How many elements on the path from the current node up carry each tag
  // name: an end tag that matches none of them is dropped without walking
  // the ancestors, which keeps stray end tags in deep trees linear.
  std::unordered_map<std::string, size_t> openNames;

  // A part of a document that is tiny elements by the million would cost a
  // node for every few bytes.
  size_t budget = nodeBudget_ > 0 ? nodeBudget_ : std::numeric_limits<size_t>::max();
  auto afford = [&](size_t cost) {
    if (cost > budget) return false;
    budget -= cost;
    return true;
  };

  // With kept entries: how many elements kept with their insides lie on the
  // path from the current node up, and what each open element cost and how
  // it is kept, innermost last, to give back the cost of one that ends with
  // nothing kept inside.
  const bool filtering = !keptTags_.empty();
  enum class TKeep : uint8_t { none, itself, whole };
  struct TKeptEntry {
    std::string_view tag;
    bool conditional;
    TAttributeCondition condition;
    TKeep keep;
  };
  std::vector<TKeptEntry> entries;
  for (std::string_view e : keptTags_) {
    TKeep keep = TKeep::whole;
    if (!e.empty() && e.back() == '/') {
      e.remove_suffix(1);
      keep = TKeep::itself;
    }
    std::string_view condition;
    const size_t bracket = e.find('[');
    if (bracket != none && e.back() == ']') {
      condition = e.substr(bracket + 1, e.size() - bracket - 2);
      e = e.substr(0, bracket);
    }
    entries.push_back({e, !condition.empty(), ReadAttributeCondition(condition), keep});
  }
  // The strongest keep first, and of those the entries without a condition:
  // the first entry that matches an element tells how it is kept.
  std::stable_sort(entries.begin(), entries.end(), [](const TKeptEntry &a, const TKeptEntry &b) {
    if (a.keep != b.keep) return a.keep > b.keep;
    return !a.conditional && b.conditional;
  });
  // The tag lengths that entries name: most elements of a long list are
  // turned away by their length alone.
  constexpr size_t longTag = 63;
  uint64_t lengths = 0;
  for (const TKeptEntry &e : entries) lengths |= uint64_t{1} << std::min(e.tag.size(), longTag);
  // An element's attributes are read, as the tree's node reads them, only for
  // an entry with a condition that names its tag, into room kept for the load.
  TStrStrArray probe;
  auto keepOf = [&](std::string_view tag, const std::string &attrs) {
    if (((lengths >> std::min(tag.size(), longTag)) & 1) == 0) return TKeep::none;
    bool probed = false;
    for (const TKeptEntry &e : entries) {
      if (e.tag != tag) continue;
      if (e.conditional) {
        if (!probed) {
          probe.clear();
          AppendAttributePairs(probe, attrs);
          probed = true;
        }
        if (!MeetsAttributeCondition(probe, e.condition)) continue;
      }
      return e.keep;
    }
    return TKeep::none;
  };
  size_t keptOpen = 0;
  std::vector<std::pair<size_t, TKeep>> openCosts;

  // Ends n, the innermost open element, and gives its parent.
  auto leave = [&](TDOMNode *n) {
    TDOMNode *parent = n->Parent();
    auto it = openNames.find(n->TagName());
    if (it != openNames.end() && it->second > 0) --it->second;
    if (filtering && n != document_ && !openCosts.empty()) {
      const auto [cost, keep] = openCosts.back();
      openCosts.pop_back();
      if (keep == TKeep::whole) {
        --keptOpen;
      } else if (keep == TKeep::none && keptOpen == 0 && n->IsEmpty() && parent->Children().back() == n) {
        // Nothing was added to the parent while n was open: n is its last child.
        parent->DeleteLastChild();
        if (nodeBudget_ > 0) budget += cost;
      }
    }
    return parent;
  };

  bool inTag = false;
  size_t tagStart = none, nameEnd = none, textStart = none;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<') {
      if (textStart != none && (!filtering || keptOpen > 0)) {
        if (!afford(NodeCost({}))) return true;
        current->AddChild(text.substr(textStart, i - textStart), dntText, "");
      }
      textStart = none;
      inTag = true;
      tagStart = i + 1;
    } else if (c == '>' && inTag && tagStart != none) {
      if (nameEnd == none) nameEnd = i;
      std::string_view tag = nameEnd > tagStart ? text.substr(tagStart, nameEnd - tagStart) : std::string_view();
      std::string attrs;
      if (nameEnd < i) {
        std::string_view raw = text.substr(nameEnd, i - nameEnd);
        while (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
        attrs = Trim(raw);
      }
      if (tag.empty()) {
        // nothing to create
      } else if (tag.front() == '/') {
        std::string_view name = tag.substr(1);
        if (current->TagName() == name) {
          current = leave(current);
        } else {
          auto it = openNames.find(std::string(name));
          if (it != openNames.end() && it->second > 0) {
            // The nearest open ancestor of that name closes every element inside it.
            TDOMNode *n = current;
            while (n && n->TagName() != name) {
              n->SetClosingType(dncNone);
              n = leave(n);
            }
            if (n) current = leave(n);
          }
        }
        if (!current) current = document_;
      } else {
        const bool selfClosing = text[i - 1] == '/';
        std::string name;
        if (selfClosing)
          for (char ch : tag)
            if (ch != '/') name += ch;
        const TKeep keep = filtering ? keepOf(selfClosing ? std::string_view(name) : tag, attrs) : TKeep::none;
        const size_t cost = NodeCost(attrs);
        if (filtering && selfClosing && keep == TKeep::none && keptOpen == 0) {
          // ends where it begins, with nothing kept inside
        } else if (!afford(cost)) {
          return true;
        } else if (selfClosing) {
          current->AddChild(name, dntNode, attrs)->SetClosingType(dncSelfClosing);
        } else {
          current = current->AddChild(tag, dntNode, attrs);
          ++openNames[std::string(tag)];
          if (filtering) {
            openCosts.emplace_back(cost, keep);
            if (keep == TKeep::whole) ++keptOpen;
          }
        }
      }
      inTag = false;
      tagStart = nameEnd = none;
    } else if (c == '>') {
      inTag = false;
      tagStart = nameEnd = none;
    } else if (inTag) {
      if (c == ' ' && nameEnd == none) nameEnd = i;
    } else if (textStart == none) {
      textStart = i;
    }
  }
  return true;
}

TDOMNode *TDocDOM::GetElementByTag(std::string_view tag) const {
  TDOMNode *found = nullptr;
  WalkPreOrder(document_, [&](TDOMNode *n) {
    if (found) return false;
    if (n->TagName() == tag) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

void TDocDOM::GetElementsByTag(TDOMNodeArray &result, std::string_view tag, bool deep) const {
  result.clear();
  WalkPreOrder(document_, [&](TDOMNode *n) {
    if (n->TagName() != tag) return true;
    result.push_back(n);
    return deep;
  });
}

TDOMNode *TDocDOM::QuerySelector(std::string_view selector) const {
  TDOMNode *found = nullptr;
  WalkPreOrder(document_, [&](TDOMNode *n) {
    if (!n->MatchesSelector(selector)) return true;
    found = n;
    return false;
  });
  return found;
}

std::string TDocDOM::GetTagText(std::string_view tag, bool trim, std::string_view defaultValue) const {
  TDOMNode *n = GetElementByTag(tag);
  if (!n) return std::string(defaultValue);
  std::string s = n->InnerHTML();
  return trim ? Trim(s) : s;
}

int32_t TDocDOM::GetTagTextAsInt(std::string_view tag, int32_t defaultValue) const {
  int32_t v = 0;
  return TryStrToInt(GetTagText(tag, true, " "), v) ? v : defaultValue;
}

std::string TDocDOM::GetSelectorText(std::string_view selector, bool trim, std::string_view defaultValue) const {
  TDOMNode *n = QuerySelector(selector);
  if (!n) return std::string(defaultValue);
  std::string s = n->InnerHTML();
  return trim ? Trim(s) : s;
}

std::string TDocDOM::GetSelectorAttribute(std::string_view selector, std::string_view attribute, bool trim,
                                          std::string_view defaultValue) const {
  TDOMNode *n = QuerySelector(selector);
  if (!n) return std::string(defaultValue);
  for (const auto &p : n->Attributes())
    if (p.first == attribute) return trim ? Trim(p.second) : p.second;
  return std::string(defaultValue);
}

} // namespace ombrix
