#pragma once
// The window in which the user creates, edits and saves one action list of
// an action-list control: the list's name and the composition of one action
// on the left, the list as a table or as text on the right.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;

namespace ombrix {

class TActionListObj;
class TAdvancedEdit;
class TAdvancedMemo;
class TCollapsiblePanel;
class TPaddingButton;
class TSettingsContainerActionListDialogActionConfigContainer;
class TSettingsContainerActionListDialogActionTypeContainer;
class TSettingsContainerSpr;
class TSplitterPanel;
class TTabPanel;
class TVirtualListView;

// The program name below the per-user settings folder.
constexpr const char *kActionListProgramName = "Ombrix";
// The folder of the list files: below the per-user settings folder (the
// program's own folder is read-only once installed), with a trailing "/".
std::string ActionListFolderPath(const std::string &folderName);
// Text textId of the current language with its "<X>" replaced by the name of
// the option with letter ordinal 0..2 (-c, -r, -a), for the option menu items.
std::string ActionListOptionText(int32_t textId, int32_t ordinal);

using TSettingsContainerActionListDialogsSprActionListChangeNotification =
    std::function<void(QWidget *sender, int32_t controlIndex, bool nameChanged)>;
using TSettingsContainerActionListDialogsSprStringTransfer =
    std::function<void(QWidget *sender, int32_t controlIndex, const std::string &text)>;
using TSettingsContainerActionListEditorNotification = std::function<void(QWidget *sender, int32_t index)>;

class TSettingsContainerActionListEditorSpr : public QWidget {
  Q_OBJECT
public:
  // Command tags, shared by menu items and buttons.
  enum : int32_t {
    cmdSave = 10,
    cmdSaveAsNew = 11,
    cmdDiscard = 12,
    cmdClose = 14,
    cmdAdd = 20,
    cmdUpdate = 21,
    cmdViewList = 30,
    cmdViewText = 31,
    cmdCopy = 40,
    cmdPaste = 41,
    cmdRemoveSelected = 50,
    cmdRemoveNotSelected = 51,
    cmdRemoveAll = 52,
    cmdSwap = 60,
    cmdAddOptionC = 70,
    cmdRemoveOptionC = 80,
  };

  explicit TSettingsContainerActionListEditorSpr(QWidget *owner = nullptr);
  ~TSettingsContainerActionListEditorSpr() override;

  void Setup(int32_t editorIndex, int32_t controlIndex, TActionListObj *actionList, const std::string &folderName,
             const std::string &fileExtension, int32_t listType, const std::string &data, int32_t groupFilter,
             int32_t viewMode, int32_t language);
  void SetLanguage(int32_t language);
  void Command(int32_t tag);
  // True when the list was written (or handed over).
  bool Save();

  const std::string &ActionListFile() const { return actionListFile_; }
  int32_t ActionListType() const { return actionListType_; }
  int32_t DialogMode() const { return dialogMode_; }
  int32_t EditorIndex() const { return editorIndex_; }
  int32_t ControlIndex() const { return controlIndex_; }
  bool Modified() const { return modified_; }
  bool NewList() const { return newList_; }
  int32_t EditedRow() const { return editedRow_; }

  TSettingsContainerSpr *Container = nullptr;
  TSettingsContainerActionListDialogsSprActionListChangeNotification OnActionListChange;
  TSettingsContainerActionListEditorNotification OnSettingsChange;
  TSettingsContainerActionListEditorNotification OnUnregister;
  TSettingsContainerActionListDialogsSprStringTransfer OnDefaultActionListChange;

  // Parts, for the container and for tests.
  QMenuBar *MenuBar() const { return menuBar_; }
  QAction *MenuAction(int32_t tag) const;
  QMenu *TablePopup() const { return popup_; }
  QAction *PopupAction(int32_t tag) const;
  // Shows the popup's items as its opening does; false when it would not open.
  bool PreparePopup();
  TAdvancedEdit *NameEdit() const { return nameEdit_; }
  TCollapsiblePanel *NameSection() const { return nameSection_; }
  TCollapsiblePanel *ActionSection() const { return actionSection_; }
  TSettingsContainerActionListDialogActionTypeContainer *TypeList() const { return typeList_; }
  TSettingsContainerActionListDialogActionConfigContainer *ConfigPanel() const { return config_; }
  QPushButton *AddButton() const { return addButton_; }
  QPushButton *UpdateButton() const { return updateButton_; }
  TPaddingButton *SaveButton() const { return saveButton_; }
  TPaddingButton *DiscardButton() const { return discardButton_; }
  TSplitterPanel *Splitter() const { return splitter_; }
  TTabPanel *Tabs() const { return tabs_; }
  TVirtualListView *Table() const { return table_; }
  TAdvancedMemo *TextField() const { return memo_; }

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void SwitchView(int32_t mode);
  void LoadIntoCurrentView(const std::string &text);
  std::string CurrentText() const;
  void RefreshCaption();
  void TableRowSelected(int32_t index, bool selected);
  void ShowUpdate(bool visible);
  void SetModified() { modified_ = true; }

  int32_t editorIndex_ = -1;
  int32_t controlIndex_ = -1;
  TActionListObj *actionList_ = nullptr;
  int32_t groupFilter_ = 0;
  std::string folderName_ = "actionlists";
  std::string fileExtension_ = "al";
  std::string actionListFile_;
  int32_t actionListType_ = 2;
  int32_t dialogMode_ = 0;
  bool modified_ = false;
  bool newList_ = true;
  int32_t editedRow_ = -1;
  int32_t language_ = 0;
  bool loading_ = false;
  bool unregistered_ = false;

  QMenuBar *menuBar_ = nullptr;
  QMenu *fileMenu_ = nullptr;
  QMenu *viewMenu_ = nullptr;
  QMenu *popup_ = nullptr;
  TCollapsiblePanel *nameSection_ = nullptr;
  TAdvancedEdit *nameEdit_ = nullptr;
  TCollapsiblePanel *actionSection_ = nullptr;
  QScrollArea *scrollBox_ = nullptr;
  TSettingsContainerActionListDialogActionTypeContainer *typeList_ = nullptr;
  TSettingsContainerActionListDialogActionConfigContainer *config_ = nullptr;
  QPushButton *addButton_ = nullptr;
  QPushButton *updateButton_ = nullptr;
  TPaddingButton *saveButton_ = nullptr;
  TPaddingButton *discardButton_ = nullptr;
  TSplitterPanel *splitter_ = nullptr;
  TTabPanel *tabs_ = nullptr;
  TVirtualListView *table_ = nullptr;
  TAdvancedMemo *memo_ = nullptr;
};

} // namespace ombrix
