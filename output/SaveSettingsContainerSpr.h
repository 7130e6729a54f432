#pragma once
// The output-file settings panel with captions from the text table, template
// placeholders in the user-interface language (English, German, Spanish,
// French; every other language uses the English forms) and a folder dialog
// behind the "..." button.
#include "output/SaveSettingsContainer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QComboBox;

namespace ombrix {

class TDirSelectDialogSpr;

enum TCaptionFormatSpr : uint8_t { capFormat = 0, capFileExtension = 1, capFormatAndFileExt = 2 };

// The template in the given language: keep entries and placeholders of any of
// the four languages are first brought to English, then to the target.
std::string TranslatePlaceholders(std::string_view text, int32_t languageId);

class TSaveSettingsContainerSpr : public TSaveSettingsContainer {
  Q_OBJECT
public:
  explicit TSaveSettingsContainerSpr(QWidget *parent = nullptr);

  // Only stored; read by the next SetLanguage.
  TCaptionFormatSpr CaptionFormatSpr = capFormat;
  int32_t Language() const { return language_; }

  // Captions from the loaded text table, combo boxes translated.
  void SetLanguage(int32_t languageId);
  void ResetOptions() override;
  // The combo box's text and every entry; the selected index stays.
  void TranslateComboPlaceholders(QComboBox *combo, int32_t languageId);
  static std::string TranslatePlaceholders(std::string_view text, int32_t languageId) {
    return ombrix::TranslatePlaceholders(text, languageId);
  }

  // Opens the folder dialog ("..."): an existing ValFolder is its start, a
  // confirmed choice the new ValFolder.
  void ChooseFolder();
  // Runs the dialog; true when the user confirmed. Tests answer it here.
  std::function<bool(TDirSelectDialogSpr &dialog)> RunFolderDialog;

private:
  // The three boxes and the held templates into the stored language.
  void TranslateCombos();

  int32_t language_ = 0;
};

} // namespace ombrix
