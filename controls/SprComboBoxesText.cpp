/*
 * Converts between the combo box's shown text, where invisible characters appear as placeholder
 * words in angle brackets, and the text those words stand for. ReplacePlaceholders accepts the
 * words of all four languages in any letter case. InsertPlaceholders writes only the words of the
 * language set by SetLanguage. LocalizeText chains the two, after an optional decimal-separator
 * swap, so a language switch rewrites the edit text and every entry. Change passes both forms to
 * OnSelectionChange before the base change notification.
 */
#include "controls/SprComboBoxesText.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"

#include <QLineEdit>

namespace ombrix {

namespace {

// One language's words for the line break, the blank and the empty text; the tab word is the same
// in every language.
struct TPlaceholderWords {
  const char *lineBreak;
  const char *space;
  const char *empty;
};

constexpr TPlaceholderWords kEnglish = {"<linebreak>", "<space>", "<empty>"};
constexpr TPlaceholderWords kGerman = {"<zeilenumbruch>", "<leerzeichen>", "<leer>"};
constexpr TPlaceholderWords kSpanish = {"<salto-de-linea>", "<espacio>", "<vacio>"};
constexpr TPlaceholderWords kFrench = {"<saut-de-ligne>", "<espace>", "<vide>"};
constexpr const char *kTabWord = "<tab>";

constexpr int32_t kLanguageEnglish = 0;
constexpr int32_t kLanguageGerman = 1;
constexpr int32_t kLanguageSpanish = 4;
constexpr int32_t kLanguageFrench = 6;

// Only the ids named by the constants above choose a language; any other id, e.g. 3, falls back to
// the English words.
const TPlaceholderWords &WordsOf(int32_t languageId) {
  switch (languageId) {
  case kLanguageGerman: return kGerman;
  case kLanguageSpanish: return kSpanish;
  case kLanguageFrench: return kFrench;
  default: return kEnglish;
  }
}

std::string ReplaceIgnoringCase(std::string_view text, std::string_view word, std::string_view by) {
  return StringReplaceUTF8(text, word, by, rfReplaceAll | rfIgnoreCase);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

} // namespace

TTextComboBox::TTextComboBox(QWidget *parent) : TComboBoxBase(parent) { SetEditableStyle(true); }

void TTextComboBox::SetTextRaw(const std::string &text) { setEditText(QString::fromStdString(text)); }

std::string TTextComboBox::ReplacePlaceholders(std::string_view text) const {
  std::string result(text);
  // Without a '<' no placeholder word can be present, so the text comes back unchanged and no
  // replacement pass runs.
  if (!Contains(result, "<")) return result;
  if (ReplaceLinebreak)
    for (const char *word : {"<linebreak>", "<zeilenumbruch>", "<salto-de-linea>", "<saut-de-ligne>"})
      result = ReplaceIgnoringCase(result, word, "\r\n");
  if (ReplaceSpace)
    for (const char *word : {"<space>", "<leerzeichen>", "<espace>", "<espacio>"})
      result = ReplaceIgnoringCase(result, word, " ");
  // Line breaks and blanks never add a '<', but they may have used up the last word, so the check
  // is repeated before the remaining passes.
  if (!Contains(result, "<")) return result;
  if (ReplaceTab) result = ReplaceIgnoringCase(result, kTabWord, "\t");
  // Empty words are removed last, so "a<empty>" becomes "a" and "<EMPTY>" on its own becomes the
  // empty text.
  if (ReplaceEmpty)
    for (const char *word : {"<empty>", "<leer>", "<vacio>", "<vide>"}) result = ReplaceIgnoringCase(result, word, "");
  return result;
}

std::string TTextComboBox::InsertPlaceholders(std::string_view text) const {
  const TPlaceholderWords &words = WordsOf(language_);
  std::string result(text);
  // Only a wholly empty text becomes the empty word; that word holds no blank, line break or tab,
  // so the passes below leave it alone.
  if (ReplaceEmpty && result.empty()) result = words.empty;
  if (ReplaceSpace) result = StrReplaceAll(result, " ", words.space);
  // Only the pair \r\n becomes a word; a lone \n or \r stays as it is.
  if (ReplaceLinebreak) result = StrReplaceAll(result, "\r\n", words.lineBreak);
  if (ReplaceTab) result = StrReplaceAll(result, "\t", kTabWord);
  return result;
}

std::string TTextComboBox::LocalizeText(std::string_view text) const {
  std::string result(text);
  // A text with a dot is taken as using the English separator, one with only commas as using the
  // German one. German always gets ',' and English '.', other languages the system's separator.
  // Every dot or comma is replaced, not only those inside numbers.
  if (ReplaceDecimalSeparatorForLanguage) {
    const std::string &systemSeparator = GetNumberFormat().decimalSeparator;
    if (Contains(result, ".")) {
      if (language_ == kLanguageGerman)
        result = StrReplaceAll(result, ".", ",");
      else if (language_ != kLanguageEnglish)
        result = StrReplaceAll(result, ".", systemSeparator);
    } else if (Contains(result, ",")) {
      if (language_ == kLanguageEnglish)
        result = StrReplaceAll(result, ",", ".");
      else if (language_ != kLanguageGerman)
        result = StrReplaceAll(result, ",", systemSeparator);
    }
  }
  // Words of any language go back to characters and are then written in the current language, so
  // "<leerzeichen>" becomes "<space>" after a switch to English; plain blanks already in the text
  // become words as well.
  if (Contains(result, "<")) result = InsertPlaceholders(ReplacePlaceholders(result));
  return result;
}

void TTextComboBox::SetLanguage(int32_t languageId) {
  // Set first, because LocalizeText reads it for the text and for every entry.
  language_ = languageId;
  const std::string text = LocalizeText(GetText());
  // The entries first: rewriting the selected entry would overwrite the text.
  for (int32_t i = 0; i < count(); ++i) SetDisplayedText(i, LocalizeText(GetDisplayedText(i)));
  SetTextRaw(text);
}

// The handler gets the text with placeholder words and the text with the characters they stand
// for; FireOnChange follows whether or not a handler is set.
void TTextComboBox::Change() {
  if (OnSelectionChange) {
    const std::string raw = GetText();
    OnSelectionChange(this, raw, ReplacePlaceholders(raw));
  }
  FireOnChange();
}

// Typing in the edit field reports through the same path as a selection.
void TTextComboBox::TextEdited(const QString &) { Change(); }

void TTextComboBox::changeEvent(QEvent *event) {
  TComboBoxBase::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) {
    // A mirrored box must not show the whole text as selected.
    if (QLineEdit *edit = lineEdit()) edit->deselect();
    update();
  }
}

} // namespace ombrix
