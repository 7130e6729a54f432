/*
 * Builds on the base settings panel: captions come from the text table, template placeholders are
 * rewritten into the chosen language, and the "..." button opens a folder dialog.
 * TranslatePlaceholders first brings German, Spanish and French keep entries and placeholders to
 * English, then renders the English forms in the target language. SetLanguage stores the language,
 * and TranslateCombos and ResetOptions then use it for the three combo boxes and the held
 * templates. Combo texts are rewritten between BeginUpdate and EndUpdate, so the rewriting is not
 * reported as a user change.
 */
#include "output/SaveSettingsContainerSpr.h"

#include "controls/MultiLineButtons.h"
#include "controls/OBLDirSelectDialog.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QComboBox>
#include <QDialog> // OBLDirSelectDialog.h holds a QPointer<QDialog>
#include <QFileInfo>
#include <QPushButton>

#include <initializer_list>
#include <utility>

namespace ombrix {

namespace {

constexpr int32_t kLanguageGerman = 1;
constexpr int32_t kLanguageSpanish = 4;
constexpr int32_t kLanguageFrench = 6;

// Every occurrence, case-sensitive.
void ReplaceAll(std::string &text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Skipping past the inserted text keeps it from being searched again, so a replacement that
    // contains the searched text cannot loop.
    at += to.size();
  }
}

void ReplaceAll(std::string &text, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  // Pairs run in list order, so each pair sees the output of the pairs before it.
  for (const auto &[from, to] : pairs) ReplaceAll(text, from, to);
}

} // namespace

std::string TranslatePlaceholders(std::string_view source, int32_t languageId) {
  std::string text(source);
  // An empty template stays empty; the two character checks below skip the work when no keep entry
  // or placeholder can be present.
  if (text.empty()) return text;
  if (text.find('<') != std::string::npos) {
    ReplaceAll(text, {{"<beibehalten>", "<keep>"}, {"<preservar>", "<keep>"}, {"<conserver>", "<keep>"}});
    if (languageId == kLanguageGerman) ReplaceAll(text, "<keep>", "<beibehalten>");
    if (languageId == kLanguageSpanish) ReplaceAll(text, "<keep>", "<preservar>");
    if (languageId == kLanguageFrench) ReplaceAll(text, "<keep>", "<conserver>");
  }
  if (text.find('%') != std::string::npos) {
    // Compound forms come before their prefixes. For example, "%ordner%\neu" becomes
    // "%folder%\new" as a whole, and for Spanish it then becomes "%carpeta%\nuevo". Without that
    // order the result would be "%carpeta%\new".
    ReplaceAll(text, {{"%ordner%\\neu", "%folder%\\new"},
                      {"%carpeta%\\nuevo", "%folder%\\new"},
                      {"%dossier%\\nouveau", "%folder%\\new"},
                      {"%ordner", "%folder"},
                      {"%dossier", "%folder"},
                      {"%carpeta", "%folder"},
                      {"%jjjj%", "%yyyy%"},
                      {"%jj%", "%yy%"},
                      {"%tt%", "%dd%"},
                      {"%t%", "%d%"}});
    // Any language without a branch here keeps the English forms.
    if (languageId == kLanguageGerman)
      ReplaceAll(text, {{"%folder%\\new", "%ordner%\\neu"},
                        {"%folder", "%ordner"},
                        {"%yyyy%", "%jjjj%"},
                        {"%yy%", "%jj%"},
                        {"%dd%", "%tt%"},
                        {"%d%", "%t%"}});
    else if (languageId == kLanguageSpanish)
      ReplaceAll(text, {{"%folder%\\new", "%carpeta%\\nuevo"}, {"%folder", "%carpeta"}});
    else if (languageId == kLanguageFrench)
      ReplaceAll(text, {{"%folder%\\new", "%dossier%\\nouveau"}, {"%folder", "%dossier"}});
  }
  return text;
}

TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget *parent) : TSaveSettingsContainer(parent) {
  connect(FolderButton(), &QPushButton::clicked, this, [this] { ChooseFolder(); });
}

void TSaveSettingsContainerSpr::SetLanguage(int32_t languageId) {
  language_ = languageId;
  RadioOverwrite()->SetCaption(TextTable[txOverwriteOriginalFile]);
  RadioSaveAsNew()->SetCaption(TextTable[txSaveAsNewFile] + ":");
  SetCaptionFolder(TextTable[txFolder] + ":");
  SetCaptionName(TextTable[txName] + ":");
  // A long "File Extension" would crowd the row: the short word then.
  const std::string &longExtension = TextTable[txFileExtension];
  const std::string extension =
      QString::fromStdString(longExtension).size() > 17 ? TextTable[txExtension] : longExtension;
  switch (CaptionFormatSpr) {
  case capFormat:
    SetCaptionFormat(TextTable[txFormat] + ":");
    break;
  case capFileExtension:
    SetCaptionFormat(extension + ":");
    break;
  case capFormatAndFileExt:
    SetCaptionFormat(TextTable[txFormat] + "/" + extension + ":");
    break;
  }
  CheckOpenFileAfterCreating()->SetCaption(TextTable[txOpenFileAfterCreating]);
  CheckDeleteOriginalFile()->SetCaption(TextTable[txDeleteOriginalFile]);
  CheckSaveOnlyInCaseOfChange()->SetCaption(TextTable[txSaveOnlyInCaseOfA]);
  // The captions change width, so both arrangements are rebuilt after the combos are translated.
  TranslateCombos();
  ArrangeHorizontal();
  ArrangeVertical();
}

void TSaveSettingsContainerSpr::ResetOptions() {
  TSaveSettingsContainer::ResetOptions();
  // Whatever language form the reset values have, they are brought into the stored language again.
  TranslateCombos();
}

void TSaveSettingsContainerSpr::TranslateComboPlaceholders(QComboBox *combo, int32_t languageId) {
  BeginUpdate();
  // The index and the translated edit text are taken before the entries change and are put back
  // afterwards, because rewriting the entries can change what the box shows.
  const int selected = combo->currentIndex();
  const QString text = QString::fromStdString(TranslatePlaceholders(combo->currentText().toStdString(), languageId));
  for (int i = 0; i < combo->count(); ++i)
    combo->setItemText(i, QString::fromStdString(TranslatePlaceholders(combo->itemText(i).toStdString(), languageId)));
  combo->setCurrentIndex(selected);
  // A box that is not editable shows the text of its index, so only an editable box needs the edit
  // text restored.
  if (combo->isEditable()) combo->setEditText(text);
  EndUpdate();
}

void TSaveSettingsContainerSpr::TranslateCombos() {
  TranslateComboPlaceholders(ComboFolder(), language_);
  TranslateComboPlaceholders(ComboName(), language_);
  TranslateComboPlaceholders(ComboFormat(), language_);
  // The held templates read as the boxes show them.
  SetValFolder(TranslatePlaceholders(ValFolder(), language_));
  SetValName(TranslatePlaceholders(ValName(), language_));
  SetValFormat(TranslatePlaceholders(ValFormat(), language_));
}

void TSaveSettingsContainerSpr::ChooseFolder() {
  TDirSelectDialogSpr dialog(false);
  dialog.SetLanguage();
  dialog.BiDiMode = layoutDirection();
  // Only an existing directory becomes the start; an empty folder is not looked up.
  if (!ValFolder().empty() && QFileInfo(QString::fromStdString(ValFolder())).isDir())
    dialog.InitialDir() = ValFolder();
  // When RunFolderDialog is set, it answers instead of the modal dialog; if the choice is
  // cancelled, ValFolder stays as it was.
  const bool confirmed = RunFolderDialog ? RunFolderDialog(dialog) : dialog.Execute();
  if (confirmed) SetValFolder(dialog.SelectedDir());
}

} // namespace ombrix
