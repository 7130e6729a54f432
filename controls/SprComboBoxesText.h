#pragma once
// An editable box for short texts that may hold characters one cannot see or
// type in one line (line breaks, blanks, tabs, the empty text). It shows them
// as placeholder words in angle brackets ("<linebreak>", "<space>", "<tab>",
// "<empty>") in English, German, Spanish or French, and gives its owner both
// the raw text with the words and the replaced text with the characters.
#include "controls/SprComboBoxesBase.h"

#include <QEvent>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ombrix {

using TTextComboBoxChangeNotification =
    std::function<void(QWidget *Sender, const std::string &ATextRaw, const std::string &ATextReplaced)>;

class TTextComboBox : public TComboBoxBase {
public:
  explicit TTextComboBox(QWidget *parent = nullptr);

  // The control's text as it stands, placeholder words included.
  std::string TextRaw() const { return GetText(); }
  void SetTextRaw(const std::string &text);
  std::string GetTextReplaced() const { return ReplacePlaceholders(GetText()); }

  // Placeholder words of every language to their characters, any letter case.
  std::string ReplacePlaceholders(std::string_view text) const;
  // Characters to the words of the placeholder language.
  std::string InsertPlaceholders(std::string_view text) const;
  // What a language switch makes of one text (the placeholder language set).
  std::string LocalizeText(std::string_view text) const;
  // 1 German, 4 Spanish, 6 French, anything else English: rewrites the text
  // and every entry in that language's words.
  void SetLanguage(int32_t languageId);
  int32_t PlaceholderLanguage() const { return language_; }

  // Appends an entry and leaves the text as it is.
  int32_t AddEntry(const std::string &text) { return AppendEntry(text); }

  bool ReplaceEmpty = true;
  bool ReplaceLinebreak = true;
  bool ReplaceSpace = true;
  bool ReplaceTab = true;
  bool ReplaceDecimalSeparatorForLanguage = false;

  TTextComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;
  void TextEdited(const QString &text) override;
  void changeEvent(QEvent *event) override;

private:
  int32_t language_ = 0;
};

} // namespace ombrix
