#pragma once
// The settings window: one page per custom tab the program declared, then
// the built-in pages (storage code page, system integration, language,
// saving and loading of settings). It is built in code by the settings
// object when first shown, is not modal, and frees itself when closed; the
// settings object then forgets it. Captions are set again on every language
// switch, and the visible page is laid out each time it becomes visible.
//
// Messages and input dialogs go through the dialog provider of
// controls/OBLDialogs.h; the settings file dialog through the provider below.
#include "base/OBLArrayObjects.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QTabWidget;
class QRadioButton;

namespace ombrix {

class TSettingsObj;
class TControlArranger;

constexpr int32_t kCodePageTab = 7000;
constexpr int32_t kLanguageTab = 7001;
constexpr int32_t kSystemIntegrationTab = 7003;

// What the settings file dialog is asked: a save dialog (else an open
// dialog) with a title, one filter ("Ombrix Settings (*.oxs)"), a default
// file name and the extension added to a name typed without one.
struct TSettingsFileDialogRequest {
  bool Save = true;
  std::string Title;
  std::string Filter;
  std::string DefaultName;
  std::string DefaultSuffix;
};
// Returns the chosen path, or "" when cancelled.
using TSettingsFileDialogProvider = std::function<std::string(const TSettingsFileDialogRequest &)>;
// Empty puts the real file dialog back.
void SetSettingsFileDialogProvider(TSettingsFileDialogProvider provider);

// Topics of the help links of the built-in pages.
enum TSettingsHelpTopic : int32_t { shUnicodeFiles, shSystemIntegration, shTranslations, shSettings };
// The publisher's page on a topic for the language: German, Spanish and
// French have their own, every other language gets the English one.
std::string SettingsHelpAddress(TSettingsHelpTopic topic, int32_t languageId);

class TSOWindow : public QWidget {
public:
  explicit TSOWindow(TSettingsObj &so);
  ~TSOWindow() override;

  QTabWidget *PageControl() const { return pc_; }
  // The page of a tag (a custom tab number or 7000..7003), null when the
  // window has none.
  QWidget *Page(int32_t tag) const;
  // Makes the page active; an unknown or switched-off page changes nothing.
  void TurnToPage(int32_t tag);
  // Direction, captions of the pages and of the visible page's controls,
  // layout of the visible page, and growing to fit it.
  void ApplyLanguage();
  // The built-in controls take the settings object's values again (after a
  // load or a reset), without reporting changes.
  void PutValuesIntoControls();

  // Handlers of the built-in controls.
  void LanguageRadioChange(QRadioButton *button, bool checked);
  void CodePageControlChange(QWidget *control);
  void SaveLanguageChoice();
  void SaveButtonClick(const std::string &name);
  void LoadButtonClick(const std::string &name);
  void LocationRadioChange(const std::string &name, bool checked);
  void DeleteButtonClick();
  void ShowFileAssociationsDialog();
  void ShowAutostartDialog();
  // The (extension, description) pairs the associations dialog is given.
  TKeyValueArrayObj FileAssociationPairs() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  // One placing step of a built-in page, in layout order.
  struct TStep {
    enum TKind { Below, Row, Paragraph, CustomCheckBoxes } Kind = Below;
    std::vector<QWidget *> Widgets;
  };
  struct TBuiltInPage {
    int32_t Tag = 0;
    QWidget *Sheet = nullptr;
    int32_t CaptionID = 0;
    std::vector<TStep> Steps;
  };

  QWidget *AddSheet(int32_t tag, const QString &name);
  QWidget *MakeHeader(QWidget *sheet, const char *name, int32_t textID);
  QWidget *MakeLabel(QWidget *sheet, const char *name, int32_t textID);
  QWidget *MakeButton(QWidget *sheet, const char *name, int32_t textID, bool ellipsis);
  QWidget *MakeCheckBox(QWidget *sheet, const char *name, int32_t textID, bool checked);
  QWidget *MakeRadio(QWidget *sheet, const std::string &name, std::function<std::string()> caption, bool checked);
  QWidget *MakeHelpPanel(QWidget *sheet, const char *name, int32_t leadTextID, TSettingsHelpTopic topic);
  void BuildCodePageTab();
  void BuildSystemIntegrationTab();
  void BuildLanguageTab();
  void BuildSaveTab();
  // Captions and places the controls of a built-in page; returns the
  // bottom of the lowest one.
  int32_t ArrangeBuiltInPage(TBuiltInPage &page, TControlArranger &arranger);
  void FitToCaption(QWidget *control, int32_t available);
  void ConfigureArranger(TControlArranger &arranger) const;
  int32_t ActiveTag() const;
  void PageChanged();

  void Forget();

  // Cleared when the settings object goes first: a closed window is freed
  // later by the event loop.
  QPointer<TSettingsObj> so_;
  QTabWidget *pc_ = nullptr;
  std::vector<TBuiltInPage> builtIn_;
  std::unordered_map<QWidget *, std::function<std::string()>> captions_;
  bool building_ = true;
  bool arranging_ = false;
};

} // namespace ombrix
