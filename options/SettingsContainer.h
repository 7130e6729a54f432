/*
 * Declares the option schema and the widget that shows it. Declaring code calls AddTab and the
 * Add... methods, which return ids. Control and ControlRecord then index records_ by those ids
 * with at(), so an id is a record's position in that vector. Each record keeps its value beside
 * its default and holds QPointer links to the widgets made for it. TSettingsContainerTab and
 * TSettingsContainer are friends of each other, so each can reach the other's private state.
 * Values reach the declaring code through the std::function callbacks and the GetValue... readers.
 */
#pragma once
// The options panel: tabs of options declared in code by control id and
// kind, built into controls once, stored in one INI section per tab.
// Declaration only fills records; BuildControls creates the controls.
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"
#include "base/OBLDocINI.h"
#include "controls/AdvancedMemo.h"
#include "controls/CollapsiblePanel.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/SprComboBoxesID.h"
#include "controls/VirtualListView.h"
#include "options/SettingsContainerKinds.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QScrollArea;

namespace ombrix {

class TBorderStackLayout;
class TImageCheckBox;
class TRawPanel;
class TSettingsContainer;

// Fixed integer values 0 to 3. The container's DefaultTabType starts at scTabTypeCheckBox, and
// AddTab takes a tab type of its own.
enum TSettingsContainerTabType : int32_t {
  scTabTypeDefault = 0,
  scTabTypeLabel = 1,
  scTabTypeCheckBox = 2,
  scTabTypeHeader = 3,
};

enum TSettingsContainerTabContentType : int32_t {
  scTabContentDefault = 0,
  scTabContentSection = 1,
};

// Only scStandardTabNone is given a value (0). The rest count on from it, 1 to 5, so inserting an
// entry shifts the numbers of those after it. OnStandardTabValueChange passes one of these values.
enum TSettingsContainerStandardTabType : int32_t {
  scStandardTabNone = 0,
  scStandardTabReplacement,
  scStandardTabMultiReplacements,
  scStandardTabTextEncoding,
  scStandardTabLineBreaks,
  scStandardTabWriting,
};

// Declaration errors of the program's own option schema.
class ESettingsContainerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One record per control id. Numeric fields that name another record or a text default to -1,
// which these defaults use as "none".
struct TSettingsContainerControl {
  int32_t TabIndex = -1;
  bool Used = false;
  int32_t ParentID = -1;
  // The value a radio option or list entry stands for, with MemberStrID as its string form; the
  // Add... calls for options and entries take both.
  int32_t MemberInt = -1;
  std::string MemberStrID;
  TSettingsContainerControlKind Kind = sckPlainLabel;
  std::string INIKey;
  int32_t ValueInt = 0;
  int32_t DefaultInt = 0;
  std::string ValueStr;
  std::string DefaultStr;
  int32_t DefaultTextID = -1;
  // Values and defaults of kinds that keep several integers rather than one ValueInt/DefaultInt
  // pair.
  TIntArray IntValues;
  TIntArray IntDefaults;
  int32_t ComboListIndex = -1;
  bool Stored = false;
  bool AllowEditing = false;
  std::string Caption;
  int32_t CaptionTextID = -1;
  int32_t ComboMode = -1;
  // Integer ids gathered under this record, for example the entries of a list or group.
  TIntArray Members;
  // QPointer turns null by itself when the widget is destroyed, so code must test both pointers
  // before use rather than trust they outlive the build.
  QPointer<QWidget> Control;
  QPointer<QWidget> CaptionControl;
  // Set apart from the value so that SaveToINI can write only changed records when its onlyChanged
  // argument is true.
  bool Changed = false;
  bool SpaceAbove = false;
  int32_t SubPanelMode = 0;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

// One item of a combo or list before it is built. ComboLists holds one vector of these per list.
struct TSettingsContainerListInitializationDataRec {
  int32_t ItemInt = 0;
  std::string ItemStrID;
  // Text id for a translated caption; ItemCaption carries a literal one. AddComboBoxItemEx takes
  // both while AddComboBoxItem takes only the id.
  int32_t ItemTextID = -1;
  std::string ItemCaption;
};
using TSettingsContainerListInitializationData = std::vector<TSettingsContainerListInitializationDataRec>;
using TSettingsContainerListInitializationDataArr = std::vector<TSettingsContainerListInitializationData>;

// Column of a list-view control (sckListView): its type and caption text id.
struct TSettingsContainerVirtualListViewColumnDefinition {
  int32_t ColumnType = 0;
  int32_t CaptionTextID = -1;
};
using TSettingsContainerVirtualListViewColumnDefinitions =
    std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

// Parts and state of an action-list control (sckActionList), dormant in this
// program. The record's ParentID names its wrapper.
struct TSettingsContainerActionListWrapper {
  // Id of the record this wrapper serves; -1 until it is bound to one.
  int32_t ControlID = -1;
  // Folder of the list files below the per-user settings folder, and their extension.
  std::string ListFolder = "actionlists";
  std::string ListExtension = "al";
  // The parts are QPointers and start null; each turns null again if its widget is destroyed.
  QPointer<TIDComboBox> ListCombo;
  QPointer<TAdvancedMemo> ListMemo;
  QPointer<TVirtualListView> ListTable;
  QPointer<TExpandablePanel> ListPanel;
  QPointer<TRawPanel> ButtonRow;
  std::vector<QPointer<TPaddingButton>> Buttons;
  int32_t GroupFilter = 0;
  // 0 the table is shown, 1 the text.
  int32_t ViewMode = 0;
  std::string CurrentListID;
  // 2 the default list, 3 a list file; 0 before a list was loaded.
  int32_t CurrentListType = 0;
  std::string CurrentListFile;
  bool ListChanged = false;
  std::string PendingText;
  std::string DefaultListText;
  // The chosen list as the "default" key stores it.
  std::string SelectedStrID;
  // Defaults to -1, the same "none" marker the other id fields use.
  int32_t PendingHeight = -1;
};
using TSettingsContainerActionListWrappers = std::vector<TSettingsContainerActionListWrapper>;

using TSettingsContainerCustomTabValueChangeNotification =
    std::function<void(TSettingsContainer *Sender, int32_t AControlID, const std::string &ANewValue,
                       int32_t ANewValueInt, double ANewValueDouble)>;
using TSettingsContainerStandardTabValueChangeNotification =
    std::function<void(TSettingsContainer *Sender, int32_t ATabID, TSettingsContainerStandardTabType ATabType)>;
using TSettingsContainerTabActivationChangeNotification =
    std::function<void(TSettingsContainer *Sender, int32_t ATabID, bool ANewState)>;
using TSettingsContainerButtonClick = std::function<void(TSettingsContainer *Sender, int32_t AControlID)>;

// State of one tab plus the panels built for it. Its setters are declared out of line, while the
// container, as a friend, may also set the private fields and call ShowCaption directly.
class TSettingsContainerTab : public QObject {
  Q_OBJECT
public:
  // The index is fixed here; TabIndex has no setter.
  TSettingsContainerTab(TSettingsContainer *container, int32_t index, const std::string &caption,
                        const std::string &iniSection, TSettingsContainerTabType tabType,
                        TSettingsContainerTabContentType contentType, bool defaultActive, bool defaultOpen);

  const std::string &Caption() const { return caption_; }
  void SetCaption(const std::string &value);
  int32_t CaptionSprId = -1;
  std::string INISection;
  TSettingsContainerTabType TabType() const { return tabType_; }
  TSettingsContainerTabContentType TabContentType() const { return contentType_; }
  bool TabOpen() const { return open_; }
  void SetTabOpen(bool value);
  bool TabActive() const { return active_; }
  void SetTabActive(bool value);
  bool TabVisible() const { return visible_; }
  void SetTabVisible(bool value);
  // Per-tab exception to the container's ExecuteValueChangeOnlyIfTabActive. AddTab takes it as
  // changeAlsoWhenInactive.
  bool ExecuteValueChangeAlsoIfThisTabIsNotActive = false;
  bool DefaultValueActive = false;
  bool DefaultValueOpen = false;

  TSettingsContainer *Container() const { return container_; }
  int32_t TabIndex() const { return index_; }
  // -1 by default, like the other index fields.
  int32_t ParentTabIndex = -1;
  TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;

  // Plain pointers, unlike the records' QPointers: they start null and are not reset if the
  // widgets are destroyed.
  TRawPanel *TabOuterPanel = nullptr;
  TRawPanel *HeaderBar = nullptr;
  TRawPanel *ContentPanel = nullptr;
  QWidget *HeaderControl = nullptr;  // check box or label
  // The inline comment says this stays empty without option buttons, so callers must allow for
  // null.
  QWidget *OptionsControl = nullptr; // options button or arrow; none without option buttons

private:
  friend class TSettingsContainer;
  void ShowCaption();

  TSettingsContainer *container_;
  int32_t index_;
  std::string caption_;
  TSettingsContainerTabType tabType_;
  TSettingsContainerTabContentType contentType_;
  // A tab starts closed and inactive but visible.
  bool open_ = false;
  bool active_ = false;
  bool visible_ = true;
};

// The widget that owns tabs_, records_ and the build. Its public fields act as properties and may
// be set before BuildControls.
class TSettingsContainer : public QWidget {
  Q_OBJECT
public:
  explicit TSettingsContainer(QWidget *parent = nullptr);
  ~TSettingsContainer() override;

  // Published properties.
  TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
  bool DefaultTabOpen = false;
  // TColor values given as plain integers.
  TColor ColorTabContentBackground = 16777215;
  TColor ColorLinks = 11891284;
  bool ShowOptionButtons = true;
  // Reads the backing field, which starts true. Changes should go through
  // SetShowNumberOfCheckedTabs rather than the field.
  bool ShowNumberOfCheckedTabs() const { return showNumberOfCheckedTabs_; }
  void SetShowNumberOfCheckedTabs(bool value);
  bool OpenWithCheckBox = true;
  bool ExecuteValueChangeOnlyIfTabActive = true;
  const std::string &StrCaptionOptionButtons() const { return strCaptionOptionButtons_; }
  void SetStrCaptionOptionButtons(const std::string &value);
  bool FontMemoMonospace = false;
  std::string FontMonospaceName;
  int32_t FontMonospaceSize = 0;
  std::string URLAppendix;
  std::string URLAppendixForURLPart;
  QAction *MenuItem() const { return menuItem_; }
  void SetMenuItem(QAction *value);
  // Narrows the vector size to int32_t. ValidTab compares against this value.
  int32_t TabCount() const { return int32_t(tabs_.size()); }
  int32_t TabActiveCount() const;

  // An empty std::function throws std::bad_function_call when invoked, so each callback must be
  // tested before a call, as TextByID does for OnGetTextByID.
  TSettingsContainerCustomTabValueChangeNotification OnCustomTabValueChange;
  TSettingsContainerStandardTabValueChangeNotification OnStandardTabValueChange;
  TSettingsContainerTabActivationChangeNotification OnTabActivationChange;
  TSettingsContainerButtonClick OnButtonClick;

  // Hooks, filled by the language-aware container.
  std::function<std::string(int32_t textId)> OnGetTextByID;
  // Takes the control id of the combo whose captions are to be refreshed.
  std::function<void(int32_t controlId)> OnRefreshComboCaptions;
  std::function<void(int32_t controlId, const std::string &title, const std::string &text,
                     const std::string &fontName, int32_t fontSize)>
      OnShowMemoDialog;
  std::function<void(int32_t controlId, int32_t selectedIntId, const std::string &selectedStrId)>
      OnActionListSelect;

  // Declaration: tabs.
  int32_t AddTab(const std::string &caption, const std::string &iniSection, int32_t requestedIndex,
                 bool defaultActive, bool defaultOpen, TSettingsContainerTabType tabType,
                 TSettingsContainerTabContentType contentType, int32_t openMode, bool boldCaption,
                 bool spaceAbove, bool changeAlsoWhenInactive);
  // Returns bool, so a call can report that there was no nesting to end.
  bool EndTabNesting();
  void SetTabActiveByIndex(int32_t index, bool state);
  // Takes a tab index, the same number TabIndex reports and AddTab returns.
  TSettingsContainerTab *Tab(int32_t index) const;

  // Declaration: controls. Each returns the control id.
  int32_t RegisterControlID(int32_t requestedId, const std::string &iniKey);
  // The widest of the control declarations. The narrower Add... methods take subsets of these
  // arguments.
  int32_t AddControl(TSettingsContainerControlKind kind, int32_t tab, int32_t captionTextId,
                     const std::string &caption, bool stored, const std::string &iniKey, int32_t requestedId,
                     int32_t defaultInt, const std::string &defaultStr, bool spaceAbove);
  int32_t AddLabel(int32_t tab, int32_t captionTextId, bool spaceAbove);
  int32_t AddEdit(int32_t tab, const std::string &iniKey, const std::string &defaultText, int32_t requestedId,
                  bool spaceAbove, int32_t defaultTextId);
  int32_t AddCaptionedEdit(int32_t tab, const std::string &iniKey, const std::string &defaultText,
                           int32_t captionTextId, int32_t requestedId, int32_t defaultTextId, bool spaceAbove);
  int32_t AddCheckBox(int32_t tab, const std::string &iniKey, bool defaultValue, int32_t captionTextId,
                      int32_t requestedId, bool spaceAbove);
  int32_t AddRadioGroup(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t requestedId);
  int32_t AddRadioButton(int32_t tab, int32_t groupId, int32_t value, const std::string &strId,
                         int32_t captionTextId, const std::string &caption);
  int32_t AddRadioOption(int32_t tab, int32_t groupId, int32_t value, const std::string &strId,
                         int32_t captionTextId);
  int32_t AddItemList(int32_t tab, const std::string &iniKey, bool kindFlag, int32_t requestedId, bool spaceAbove);
  int32_t AddListEntryEx(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                         int32_t captionTextId, const std::string &caption);
  int32_t AddListEntry(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                       int32_t captionTextId);
  int32_t AddComboBox(int32_t tab, const std::string &iniKey, int32_t defaultInt, const std::string &defaultStr,
                      int32_t requestedId, bool allowEditing, bool spaceAbove, bool sorted);
  int32_t AddCaptionedComboBox(int32_t tab, const std::string &iniKey, int32_t defaultInt,
                               const std::string &defaultStr, int32_t captionTextId, int32_t requestedId,
                               bool allowEditing, bool spaceAbove, bool sorted);
  int32_t AddComboBoxEx(int32_t tab, const std::string &iniKey, int32_t defaultInt, const std::string &defaultStr,
                        bool withCaptionLabel, const std::string &caption, int32_t captionTextId,
                        int32_t requestedId, bool allowEditing, bool spaceAbove, bool sorted);
  // The refresh flag allows several items to be added before one refresh. RefreshComboBoxItems is
  // the public way to refresh later.
  int32_t AddComboBoxItemEx(int32_t comboId, int32_t itemInt, const std::string &itemStrId, int32_t itemTextId,
                            const std::string &itemCaption, bool refresh);
  int32_t AddComboBoxItem(int32_t comboId, int32_t itemInt, const std::string &itemStrId, int32_t itemTextId,
                          bool refresh);
  int32_t AddAlignmentComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                               int32_t captionTextId, int32_t requestedId, bool spaceAbove);
  int32_t AddSizeTypeComboBox(int32_t tab, const std::string &iniKey, TSizeType defaultValue,
                              int32_t captionTextId, int32_t requestedId, bool spaceAbove);
  int32_t AddNumberComboBoxEx(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t minimum,
                              int32_t maximum, int32_t step, bool withCaptionLabel, int32_t captionTextId,
                              const std::string &caption, int32_t requestedId, bool allowEditing, bool spaceAbove);
  int32_t AddNumberComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t minimum,
                            int32_t maximum, int32_t step, int32_t requestedId, bool allowEditing,
                            bool spaceAbove);
  int32_t AddCaptionedNumberComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                     int32_t minimum, int32_t maximum, int32_t step, int32_t captionTextId,
                                     int32_t requestedId, bool allowEditing, bool spaceAbove);
  int32_t AddAdvancedComboBox(int32_t tab, const std::string &iniKey, const TStrArray &items,
                              const std::string &defaultText, int32_t captionTextId, int32_t requestedId,
                              bool spaceAbove);

  // Records, combo lists and column definitions, for readers and for the
  // declaring code of kinds that have no operation of their own.
  int32_t ControlCount() const { return int32_t(records_.size()); }
  // vector::at throws std::out_of_range for any id outside 0 to ControlCount()-1. An id of -1
  // becomes a huge size_t, so it throws too, rather than reading memory.
  const TSettingsContainerControl &Control(int32_t id) const { return records_.at(size_t(id)); }
  // A mutable reference into records_. It dangles once the vector reallocates, so it must not be
  // kept across anything that adds records.
  TSettingsContainerControl &ControlRecord(int32_t id) { return records_.at(size_t(id)); }
  const TSettingsContainerListInitializationDataArr &ComboLists() const { return comboLists_; }
  // Public, so declaring code fills it directly; no Add... method takes columns.
  TSettingsContainerVirtualListViewColumnDefinitions ListViewColumns;
  // Read-only view. The mutable one is ActionListsRef, for subclasses.
  const TSettingsContainerActionListWrappers &ActionListWrappers() const { return actionLists_; }
  // The wrapper of a kind-39 record, made on first use so that the declaring
  // code can set its folder, filter and default list before the build; null
  // for any other record.
  TSettingsContainerActionListWrapper *ActionListWrapper(int32_t controlId);
  // The context menu shared by all action-list tables (null before the build).
  QMenu *ActionListPopupMenu() const { return actionListPopup_; }

  // Building.
  virtual void BuildControls();
  // False until the build has run; built_ backs it.
  bool Built() const { return built_; }
  // A single flag, not a counter. A nested BeginUpdating/EndUpdating pair clears it at the inner
  // EndUpdating.
  bool Updating() const { return updating_; }
  int32_t Indent() const { return indent_; }
  void SetGroupTabsActive(int32_t sectionIndex, bool state);
  void UpdateSectionCaptions();
  // Null until the build sets scrollBox_, as are SectionPopupMenu and ActionListPopupMenu.
  QScrollArea *ScrollBox() const { return scrollBox_; }
  QMenu *SectionPopupMenu() const { return sectionPopup_; }
  // Shows the popup's items for a section as its opening does.
  void PrepareSectionPopup(int32_t sectionIndex);
  // Returns popupSection_, which starts at -1.
  int32_t SectionPopupTab() const { return popupSection_; }
  // The stacking layout of a panel built here (content panels, outer panels).
  static TBorderStackLayout *StackOf(QWidget *panel);

  // Values and storage.
  void ControlValueChange(QObject *sender);
  void ItemListChange(QObject *sender);
  void ExpandMemoClick(QObject *sender);
  // Takes the same control id that the OnShowMemoDialog hook receives, plus the edited text.
  void MemoDialogResult(int32_t controlId, const std::string &text);
  void ApplyValues();
  // With resetMissing, keys absent from the document are meant to go back to defaults rather than
  // keep current values.
  void LoadFromINI(const TDocINI &document, bool resetMissing);
  void SaveToINI(TDocINI &document, bool onlyChanged);
  // Virtual, so a subclass can extend the reset, as with BuildControls.
  virtual void ResetToDefaults();
  void RefreshComboBoxItems(int32_t id);

  // Each reader takes its own fallback, returned when the id gives no usable value.
  std::string GetValueStr(int32_t id, const std::string &defaultValue) const;
  bool GetValueBool(int32_t id, bool defaultValue) const;
  int32_t GetValueInt(int32_t id, int32_t defaultValue) const;
  int32_t GetValueAlignment(int32_t id, int32_t defaultValue) const;
  int32_t GetValueEnumA(int32_t id, int32_t defaultValue) const;
  int32_t GetValueEnumB(int32_t id, int32_t defaultValue) const;
  int32_t GetValueEnumC(int32_t id, int32_t defaultValue) const;
  TSizeType GetValueSizeType(int32_t id, TSizeType defaultValue) const;
  // Writes into result instead of returning. onlyActive narrows which ids are written.
  void ReadOrderAsIntIDs(TIntArray &result, int32_t id, bool onlyActive) const;
  int32_t RadioGroupValueFromStringID(int32_t groupId, const std::string &strId, int32_t defaultValue) const;
  // Pairs with ListOrderFromText; both work from a list's id and use OrderText to turn an order
  // into text.
  std::string GetListOrderAsText(int32_t id) const;
  TIntArray ListOrderFromText(int32_t id, const std::string &text) const;

  // Tag (control id or tab index) of a part built here; -1 for others.
  static int32_t TagOf(const QObject *object);

protected:
  // Works with InstallWheel, which hands widgets to this filter.
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;
  // Returns an empty string when no OnGetTextByID hook is set. A caption text id thus gives no
  // text until the hook exists.
  std::string TextByID(int32_t textId) const { return OnGetTextByID ? OnGetTextByID(textId) : std::string(); }
  // Protected: only the container and subclasses may set the flag that Updating reports.
  void BeginUpdating() { updating_ = true; }
  void EndUpdating() { updating_ = false; }
  // Mutable access for subclasses. Growing these vectors invalidates references and pointers
  // already taken into them, including ActionListWrapper results.
  TSettingsContainerListInitializationDataArr &ComboListsRef() { return comboLists_; }
  TSettingsContainerActionListWrappers &ActionListsRef() { return actionLists_; }
  std::vector<TSettingsContainerTab *> &TabsRef() { return tabs_; }
  // sckActionList: after the build, before the values are applied; and before the
  // values are written to an INI document.
  virtual void ActionListsBuilt() {}
  virtual void SaveActionLists() {}

private:
  friend class TSettingsContainerTab;
  // Passed by reference to every builder, so state kept in it carries from one built control to
  // the next.
  struct TPlacer;
  using TKindBuilder = void (TSettingsContainer::*)(TPlacer &place, int32_t id);

  // With three records, ids 0, 1 and 2 pass, while 3 and -1 fail. ValidTab applies the same range
  // to tabs_.
  bool ValidId(int32_t id) const { return id >= 0 && id < ControlCount(); }
  bool ValidTab(int32_t index) const { return index >= 0 && index < TabCount(); }
  void BuildTabParts(TSettingsContainerTab *tab, bool boldCaption, bool spaceAbove);
  void TabCheckBoxClick(TSettingsContainerTab *tab);
  void TabOpenChanged();
  void MenuItemClick();
  void InstallWheel(QWidget *widget);
  void OpenSectionPopup(int32_t sectionIndex, QPoint globalPos);
  void SectionPopupClick(int32_t tag);
  // Fills all three outputs at once, matching the custom callback's arguments. The bool reports
  // whether the record gave a value.
  bool ReadControl(const TSettingsContainerControl &rec, std::string &text, int32_t &number, double &dbl) const;
  void PushValue(TSettingsContainerControl &rec);
  std::string OrderText(const TIntArray &order) const;

  // Builders by kind, called from the factory table.
  static const TKindBuilder KindBuilders[kSettingsContainerControlKindCount];
  // Each has the TKindBuilder signature, so it can sit in the KindBuilders table, whose size is
  // the kind count.
  void BuildLabel(TPlacer &place, int32_t id);
  void BuildColumnLabel(TPlacer &place, int32_t id);
  void BuildHTMLPanel(TPlacer &place, int32_t id);
  void BuildCheckPanel(TPlacer &place, int32_t id);
  void BuildCollapsiblePanel(TPlacer &place, int32_t id);
  void BuildEdit(TPlacer &place, int32_t id);
  void BuildEditInRow(TPlacer &place, int32_t id);
  void BuildEditMultiLabel(TPlacer &place, int32_t id);
  void BuildButton(TPlacer &place, int32_t id);
  void BuildMemo(TPlacer &place, int32_t id);
  void BuildCheckBox(TPlacer &place, int32_t id);
  void BuildRadioButton(TPlacer &place, int32_t id);
  void BuildNothing(TPlacer &place, int32_t id);
  void BuildIDComboBox(TPlacer &place, int32_t id);
  void BuildFreeComboBox(TPlacer &place, int32_t id);
  void BuildNumberComboBox(TPlacer &place, int32_t id);
  void BuildFileFormatComboBox(TPlacer &place, int32_t id);
  void BuildAlignmentComboBox(TPlacer &place, int32_t id);
  void BuildSizeTypeComboBox(TPlacer &place, int32_t id);
  void BuildCodePageComboBox(TPlacer &place, int32_t id);
  void BuildLineBreakComboBox(TPlacer &place, int32_t id);
  void BuildAdvancedLineBreakComboBox(TPlacer &place, int32_t id);
  void BuildCSVComboBox(TPlacer &place, int32_t id);
  void BuildDateTimeEdit(TPlacer &place, int32_t id);
  void BuildFolderEdit(TPlacer &place, int32_t id);
  void BuildListView(TPlacer &place, int32_t id);
  void BuildListButtons(TPlacer &place, int32_t id);
  void BuildItemList(TPlacer &place, int32_t id);
  void BuildActionList(TPlacer &place, int32_t id);
  // Returns the label it made, so a builder can keep it, for example as a record's CaptionControl.
  QWidget *AddCaptionLabel(TPlacer &place, int32_t id);

  bool built_ = false;
  // -1 while no tab is open for nesting.
  int32_t nestingTabIndex_ = -1;
  int32_t subPanelMode_ = 0;
  bool updating_ = false;
  // Tabs are kept in index order, so Tab(index) and TabIndex agree.
  std::vector<TSettingsContainerTab *> tabs_;
  TSettingsContainerControls records_;
  TSettingsContainerListInitializationDataArr comboLists_;
  TSettingsContainerActionListWrappers actionLists_;
  QMenu *sectionPopup_ = nullptr;
  // Exactly two items; PrepareSectionPopup is the public entry that readies them for a section.
  QAction *sectionItems_[2] = {nullptr, nullptr};
  int32_t popupSection_ = -1;
  QMenu *actionListPopup_ = nullptr;
  // A QPointer, so MenuItem returns null if the action is deleted elsewhere.
  QPointer<QAction> menuItem_;
  QScrollArea *scrollBox_ = nullptr;
  QWidget *scrollContent_ = nullptr;
  bool showNumberOfCheckedTabs_ = true;
  // The default text StrCaptionOptionButtons returns until SetStrCaptionOptionButtons is called.
  std::string strCaptionOptionButtons_ = "Options";
  int32_t indent_ = 17;
  // Keyed by integer id; the QPointer values turn null if a group is deleted.
  std::map<int32_t, QPointer<QButtonGroup>> radioGroups_;
};

} // namespace ombrix
