#pragma once
// The options panel that takes its captions from the text table by text id,
// so that SetLanguage switches the whole panel.
#include "options/SettingsContainer.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ombrix {

class TActionListObj;
class TSettingsContainerActionListEditorSpr;
class TSettingsContainerActionListNewActionDialogSpr;

// A date given as a caption: never a text id.
struct TSettingsCaptionDate {
  double Value = 0;
};
// A caption as the declaring code gives it: a number n stands for the program
// text 897 + n; Booleans, texts and dates stand for no text.
using TSettingsCaption =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, TSettingsCaptionDate>;

int32_t CaptionFromVariant(const TSettingsCaption &caption);

class TSettingsContainerSpr : public TSettingsContainer {
  Q_OBJECT
public:
  explicit TSettingsContainerSpr(QWidget *parent = nullptr);
  ~TSettingsContainerSpr() override;

  int32_t Language() const { return language_; }

  static std::string GetTextByID(int32_t textId);

  int32_t AddTabByTextID(uint16_t textId, const std::string &iniSection, int32_t requestedIndex, bool defaultActive,
                         bool defaultOpen, TSettingsContainerTabType tabType,
                         TSettingsContainerTabContentType contentType, int32_t openMode, bool boldCaption,
                         bool spaceAbove, bool changeAlsoWhenInactive);
  int32_t AddTab(const TSettingsCaption &caption, const std::string &iniSection, int32_t requestedIndex,
                 bool defaultActive, bool defaultOpen, TSettingsContainerTabType tabType,
                 TSettingsContainerTabContentType contentType, int32_t openMode, bool boldCaption, bool spaceAbove,
                 bool changeAlsoWhenInactive);
  int32_t AddLabelByTextID(int32_t tab, uint16_t textId, bool spaceAbove);
  int32_t AddLabel(int32_t tab, const TSettingsCaption &caption, bool spaceAbove);
  int32_t AddCaptionedEdit(int32_t tab, const std::string &iniKey, const std::string &defaultText,
                           const TSettingsCaption &caption, int32_t requestedId, int32_t defaultTextId,
                           bool spaceAbove);
  int32_t AddCheckBoxByTextID(int32_t tab, const std::string &iniKey, bool defaultValue, uint16_t textId,
                              int32_t requestedId, bool spaceAbove);
  int32_t AddCheckBox(int32_t tab, const std::string &iniKey, bool defaultValue, const TSettingsCaption &caption,
                      int32_t requestedId, bool spaceAbove);
  int32_t AddRadioOption(int32_t tab, int32_t groupId, int32_t value, const std::string &strId,
                         const TSettingsCaption &caption);
  int32_t AddListEntryByTextID(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                               uint16_t textId);
  int32_t AddListEntry(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                       const TSettingsCaption &caption);
  int32_t AddCaptionedComboBox(int32_t tab, const std::string &iniKey, int32_t defaultInt,
                               const std::string &defaultStr, uint16_t textId, int32_t requestedId,
                               bool allowEditing, bool spaceAbove, bool sorted);
  int32_t AddComboBoxItemByTextID(int32_t comboId, int32_t itemInt, const std::string &itemStrId, uint16_t textId,
                                  bool refresh);
  int32_t AddComboBoxItem(int32_t comboId, int32_t itemInt, const std::string &itemStrId,
                          const TSettingsCaption &caption, bool refresh);
  int32_t AddAlignmentComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue, uint16_t textId,
                               int32_t requestedId, bool spaceAbove);
  int32_t AddSizeTypeComboBox(int32_t tab, const std::string &iniKey, TSizeType defaultValue, uint16_t textId,
                              int32_t requestedId, bool spaceAbove);
  int32_t AddCaptionedNumberComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                     int32_t minimum, int32_t maximum, int32_t step, uint16_t textId,
                                     int32_t requestedId, bool allowEditing, bool spaceAbove);
  int32_t AddAdvancedComboBox(int32_t tab, const std::string &iniKey, const TStrArray &items,
                              const std::string &defaultText, uint16_t textId, int32_t requestedId,
                              bool spaceAbove);
  // The base operations that take no caption stay reachable.
  using TSettingsContainer::AddComboBox;
  using TSettingsContainer::AddEdit;
  using TSettingsContainer::AddItemList;
  using TSettingsContainer::AddNumberComboBox;
  using TSettingsContainer::AddRadioGroup;

  void BuildControls() override;
  void ResetToDefaults() override;
  void SetLanguage(int32_t languageId);
  void RefreshComboCaptions(int32_t controlId);
  void ShowMemoDialog(int32_t controlId, const std::string &title, const std::string &text,
                      const std::string &fontName, int32_t fontSize);
  void FolderButtonClick(QObject *sender);

  // Asks for a folder, starting at the given one; false when the user
  // cancels. Unset: the folder selection dialog.
  std::function<bool(std::string &folder)> SelectFolder;

  // --- Action-list controls (sckActionList) -------------------------------------
  // The definitions shared by all action-list controls; not owned. Without
  // it the controls show their lists only as text.
  TActionListObj *ActionList = nullptr;
  // Fills every action-list control's choice of lists from its folder;
  // returns the number of folders walked.
  int32_t FillActionListChoices();
  // Source type 2 the default list, 3 a list file, 6 the text field (into
  // the table), 7 the table (into the text field).
  bool LoadActionList(int32_t controlId, int32_t sourceType, const std::string &listId);
  bool WriteBackActionList(int32_t wrapperIndex);
  void ActionListButtonClick(int32_t controlId, int32_t tag);
  // Shows the shared menu's items for a control; false when none is left.
  bool PrepareActionListPopup(int32_t controlId);
  int32_t ActionListPopupControl() const { return popupControl_; }
  void ActionListMenuClick(int32_t controlId, int32_t tag);
  int32_t OpenActionListEditor(int32_t controlId, int32_t listType, const std::string &data);
  int32_t OpenNewActionDialog(int32_t controlId);
  // Full path of the folder of a control's list files, with a trailing "/".
  std::string ActionListFolderOf(int32_t controlId);
  int32_t LastActionListViewMode() const { return lastViewMode_; }
  const std::vector<QPointer<TSettingsContainerActionListEditorSpr>> &ActionListEditors() const { return editors_; }
  const std::vector<QPointer<TSettingsContainerActionListNewActionDialogSpr>> &NewActionDialogs() const {
    return newActionDialogs_;
  }

protected:
  void ActionListsBuilt() override;
  void SaveActionLists() override;

private:
  void RefreshRecordCaption(int32_t id);
  void WireActionList(int32_t controlId);
  void ActionListEdited(int32_t controlId);
  void ActionListSetLanguage();
  void ReportActionListChange(int32_t controlId);

  std::vector<QPointer<TSettingsContainerActionListEditorSpr>> editors_;
  std::vector<QPointer<TSettingsContainerActionListNewActionDialogSpr>> newActionDialogs_;
  int32_t lastViewMode_ = 0;
  bool actionListLoading_ = false;
  int32_t popupControl_ = -1;

  int32_t language_ = 0;
};

} // namespace ombrix
