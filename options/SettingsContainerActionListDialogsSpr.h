/*
 * Declares the three pieces used to compose one action of an action list, all hooked up through
 * callbacks and plain pointers rather than through one another. A column of radio buttons, filled
 * from a `TActionListObj` and a group filter, reports the chosen action index through `OnChange`.
 * A panel rebuilds its scope, parameter and option inputs for that action type, turns them into
 * and out of the five string fields of one action, and writes the result into a `TVirtualListView`
 * table or a `TAdvancedMemo`. The small dialog puts both in one window, and the owner supplies the
 * target control through `OnGetTarget`.
 */
#pragma once
// Composing one action of an action list: the column of action types, the
// inputs of the chosen action and the small window that adds one action to
// an action-list control without opening the editor.
#include "base/OBLBasicTypes.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>

// Forward declarations are enough here because the classes below hold these Qt types only as
// pointers.
class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ombrix {

// These project types are only held or passed by pointer or reference in this header, so declaring
// them is enough.
class TActionListObj;
class TAdvancedEdit;
class TAdvancedMemo;
class TCheckBoxML;
class TIDComboBox;
class TRadioButtonML;
class TSettingsContainerSpr;
class TVirtualListView;

using TSettingsContainerActionListDialogsSprIntChangeNotification =
    std::function<void(QWidget *sender, int32_t newValue)>;
using TSettingsContainerActionListDialogsSprChangeNotification =
    std::function<void(QWidget *sender, int32_t dialogIndex)>;

// Turns the escapes of a stored multi-line parameter back into line breaks.
std::string UnescapeActionLineBreaks(const std::string &value);

// A column of radio buttons, one per action type of the list that passes the group filter.
// `SelectedAction` holds the index of the ticked one.
class TSettingsContainerActionListDialogActionTypeContainer : public QWidget {
  Q_OBJECT
public:
  // Both spacing values are stored for laying out the buttons. The `onChange` callback has the
  // same signature as the public `OnChange` member.
  TSettingsContainerActionListDialogActionTypeContainer(QWidget *parent, int32_t spacingLeft, int32_t spacingRight,
                                                        TSettingsContainerActionListDialogsSprIntChangeNotification onChange);

  // Keeps the list and the filter in `actionList_` and `groupFilter_` so that later captions and
  // selections refer to the same source.
  void Fill(TActionListObj *actionList, int32_t groupFilter);
  int32_t SelectedAction() const { return selectedAction_; }
  // Ticks the matching button without firing its events.
  void SetSelectedAction(int32_t value);
  void SetLanguage(int32_t language);

  // Receives the sender and the new action index. The editor uses it to switch its config panel to
  // that type.
  TSettingsContainerActionListDialogsSprIntChangeNotification OnChange;

  const std::vector<TRadioButtonML *> &Buttons() const { return buttons_; }

private:
  std::string CaptionOf(int32_t index) const;

  TActionListObj *actionList_ = nullptr;
  int32_t groupFilter_ = 0;
  // -1 until an action is chosen, so callers must handle a negative index.
  int32_t selectedAction_ = -1;
  int32_t language_ = 0;
  int32_t spacingLeft_;
  int32_t spacingRight_;
  QVBoxLayout *layout_;
  QButtonGroup *group_;
  std::vector<TRadioButtonML *> buttons_;
};

// The inputs of one action: up to two scope rows, two parameter rows and three option boxes, shown
// to suit `ActionType`.
class TSettingsContainerActionListDialogActionConfigContainer : public QWidget {
  Q_OBJECT
public:
  TSettingsContainerActionListDialogActionConfigContainer(QWidget *parent, int32_t spacingLeft, int32_t spacingRight);

  // Callers may pass the type list's current selection, which can be -1.
  void Init(TActionListObj *actionList, int32_t groupFilter, int32_t actionType);
  int32_t ActionType() const { return actionType_; }
  void SetActionType(int32_t value);
  // The editor passes the five string cells of a table row here: definition index, scope,
  // parameter 1, parameter 2 and options.
  void LoadAction(int32_t actionIndex, const std::string &scope, const std::string &param1,
                  const std::string &param2, const std::string &options);
  bool GetAction(int32_t &actionIndex, std::string &scope, std::string &param1, std::string &param2,
                 std::string &options) const;
  bool GetActionRowCells(int32_t &actionIndex, TStrArray &cells) const;
  std::string GetActionTextLine() const;
  void AddToTable(TVirtualListView &table) const;
  // The editor passes -1 to append a new row, or the stored ID of the row being edited to replace
  // it.
  void AddOrUpdateRow(TVirtualListView &table, int32_t rowId) const;
  void AddToTextField(TAdvancedMemo &textField) const;
  void SetCaptions(int32_t language);

  // One scope input: a caption, a free-text edit and two check boxes. Every pointer stays null
  // until the row is built.
  struct TScopeRow {
    QWidget *row = nullptr;
    QLabel *caption = nullptr;
    TAdvancedEdit *edit = nullptr;
    TCheckBoxML *all = nullptr;
    TCheckBoxML *selected = nullptr;
  };
  // One parameter input with three possible widgets: multi-line memo, single-line edit or choice
  // list. `ShowParam`, `LoadParam` and `ParamText` take a type to work with it.
  struct TParamRow {
    QWidget *row = nullptr;
    QLabel *caption = nullptr;
    TAdvancedMemo *memo = nullptr;
    TAdvancedEdit *edit = nullptr;
    TIDComboBox *choices = nullptr;
  };
  // The inner controls, for the windows that hold the panel and for tests.
  TScopeRow Scope[2];
  // Two parameter rows, matching the editor's "Parameter 1" and "Parameter 2" columns.
  TParamRow Param[2];
  QWidget *ScopeSection = nullptr;
  QWidget *ParamSection = nullptr;
  QWidget *OptionsSection = nullptr;
  QLabel *OptionsCaption = nullptr;
  // These three boxes line up with the options -c (case), -r (regex) and -a (match all) named in
  // the editor's menus.
  TCheckBoxML *CaseBox = nullptr;
  TCheckBoxML *RegexBox = nullptr;
  TCheckBoxML *MatchAllBox = nullptr;

private:
  TScopeRow MakeScopeRow(QWidget *section, const char *caption, const char *all, const char *selected);
  TParamRow MakeParamRow(QWidget *section, const char *caption);
  void ShowParam(TParamRow &row, int32_t type, int32_t actionIndex);
  void LoadScope(TScopeRow &row, const std::string &text);
  std::string ScopeText(const TScopeRow &row) const;
  void LoadParam(TParamRow &row, int32_t type, const std::string &value);
  std::string ParamText(const TParamRow &row, int32_t type) const;

  TActionListObj *actionList_ = nullptr;
  int32_t groupFilter_ = 0;
  // -1 means that no action type is chosen.
  int32_t actionType_ = -1;
  int32_t language_ = 0;
  int32_t spacingLeft_;
  int32_t spacingRight_;
  QVBoxLayout *layout_;
};

// A small window with a type list, the config panel and Add/Cancel buttons. It adds one action to
// an existing action-list control.
class TSettingsContainerActionListNewActionDialogSpr : public QDialog {
  Q_OBJECT
public:
  explicit TSettingsContainerActionListNewActionDialogSpr(QWidget *owner);
  ~TSettingsContainerActionListNewActionDialogSpr() override;

  // `dialogIndex` is what `DialogIndex` and `OnUnregister` report back. `controlIndex` is passed
  // to `OnGetTarget` to find the table or text field to write into.
  void Setup(int32_t dialogIndex, int32_t controlIndex, TActionListObj *actionList, int32_t groupFilter,
             int32_t language);
  void SetLanguage(int32_t language);

  int32_t ControlIndex() const { return controlIndex_; }
  int32_t DialogIndex() const { return dialogIndex_; }
  TSettingsContainerSpr *Container = nullptr;
  // Supplied by the container's action-list control: the table or the text
  // field it shows at the moment for a control index (the other one null).
  std::function<void(int32_t controlIndex, TVirtualListView *&table, TAdvancedMemo *&textField)> OnGetTarget;
  // Called with the sender and the dialog index.
  TSettingsContainerActionListDialogsSprChangeNotification OnUnregister;

  TSettingsContainerActionListDialogActionTypeContainer *TypeList() const { return typeList_; }
  TSettingsContainerActionListDialogActionConfigContainer *ConfigPanel() const { return config_; }
  QPushButton *AddButton() const { return addButton_; }
  QPushButton *CancelButton() const { return cancelButton_; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  // One handler for the buttons, chosen by tag.
  void ButtonClick(int32_t tag);
  void FitToContent();

  // Both indexes stay -1 until `Setup` is called.
  int32_t controlIndex_ = -1;
  int32_t dialogIndex_ = -1;
  TActionListObj *actionList_ = nullptr;
  int32_t groupFilter_ = 0;
  QLabel *label_;
  TSettingsContainerActionListDialogActionTypeContainer *typeList_;
  TSettingsContainerActionListDialogActionConfigContainer *config_;
  QPushButton *addButton_;
  QPushButton *cancelButton_;
  bool unregistered_ = false;
};

} // namespace ombrix
