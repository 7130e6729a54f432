// Values of the options panel: the change handlers, pushing values into the
// built controls, the INI storage, the reset and the getters.
#include "options/SettingsContainer.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLLineBreaks.h"
#include "controls/AdvancedMemo.h"
#include "controls/CollapsiblePanel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLDialogs.h"
#include "controls/SprComboBoxesCSV.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesEncoding.h"
#include "controls/SprComboBoxesID.h"
#include "controls/VirtualListBox.h"

#include <QLineEdit>

#include <algorithm>

namespace ombrix {

namespace {

// Spaces are trimmed before parsing, so " 12 " reads as 12; when the text is not accepted, the
// caller chooses the fallback.
bool TryWholeNumber(const std::string &text, int32_t &value) { return TryStrToInt(Trim(text), value); }

// Both kinds keep an order of member record ids in IntValues instead of a text value. They are
// stored as the members' string ids joined by '|'.
bool IsItemList(TSettingsContainerControlKind kind) { return kind == sckItemList || kind == sckTabOrderList; }

} // namespace

// Reads the widget's current state into text, number and dbl, chosen by the record's kind. The
// casts are static, so the widget must be of the class its kind implies. The result is false for a
// missing widget, for an unlisted kind and for an unchecked radio button.
bool TSettingsContainer::ReadControl(const TSettingsContainerControl &rec, std::string &text, int32_t &number,
                                     double &dbl) const {
  QWidget *control = rec.Control.data();
  if (control == nullptr) return false;
  // Zeroed first, so kinds that set only text (free combos, file formats, folder edits) report 0
  // and 0.0.
  number = 0;
  dbl = 0;
  switch (rec.Kind) {
  case sckCheckPanel:
    number = static_cast<TCheckPanel *>(control)->CheckBox()->isChecked() ? 1 : 0;
    text = number ? "1" : "0";
    return true;
  case sckCheckBox:
  case sckRadioButton:
  case sckRadioGroupButton:
    number = static_cast<QAbstractButton *>(control)->isChecked() ? 1 : 0;
    text = number ? "1" : "0";
    // An unchecked radio button returns false, so ControlValueChange ignores the button being
    // switched off and only the newly checked one stores and reports a value. A check box reports
    // both states.
    return number == 1 || rec.Kind == sckCheckBox;
  case sckEdit:
  case sckEditCaptioned:
  case sckEditInRow:
  case sckEditMultiLabel:
    text = static_cast<QLineEdit *>(control)->text().toStdString();
    // Text that is not a whole number keeps the declared default as its number: "abc" leaves text
    // "abc" and number DefaultInt.
    if (!TryWholeNumber(text, number)) number = rec.DefaultInt;
    return true;
  case sckMemo:
  case sckMemoCaptioned:
    text = static_cast<TAdvancedMemo *>(control)->Text();
    if (!TryWholeNumber(text, number)) number = rec.DefaultInt;
    return true;
  case sckComboBox:
  case sckComboBoxCaptioned:
  case sckActionList: {
    auto *combo = static_cast<TIDComboBox *>(control);
    number = combo->SelectedIntId();
    text = combo->SelectedStrId();
    return true;
  }
  case sckFreeComboBox:
    text = static_cast<TComboBoxBase *>(control)->currentText().toStdString();
    return true;
  case sckNumberComboBox:
  case sckNumberComboBoxCaptioned: {
    auto *combo = static_cast<TNumberComboBox *>(control);
    number = combo->Value();
    text = std::to_string(number);
    return true;
  }
  case sckFileFormatComboBox:
  case sckFileFormatComboBoxCaptioned:
    text = static_cast<TFileFormatComboBox *>(control)->Extension();
    return true;
  case sckAlignmentComboBox: {
    auto *combo = static_cast<TAlignmentComboBox *>(control);
    number = int32_t(combo->Alignment());
    text = combo->AlignmentAsText();
    return true;
  }
  case sckSizeTypeComboBox: {
    auto *combo = static_cast<TSizeTypeComboBox *>(control);
    number = int32_t(combo->SizeType());
    text = combo->SizeTypeAsString();
    return true;
  }
  case sckCodePageComboBox:
    number = static_cast<TCodePageComboBox *>(control)->CodePage();
    text = CodePageToStrId(number);
    return true;
  case sckLineBreakComboBox:
    number = static_cast<TLineBreakComboBox *>(control)->LineBreak();
    text = LineBreakToStr(number);
    return true;
  case sckFreeLineBreakComboBox:
  case sckCSVParamComboBox:
    text = static_cast<TIDComboBoxWithEdit *>(control)->SelectedStrId();
    return true;
  case sckDateTimeEdit:
  case sckDateTimeEditCaptioned: {
    auto *edit = static_cast<TDateTimeEdit *>(control);
    text = edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
    // Only date/time edits fill dbl.
    dbl = edit->DateTime();
    return true;
  }
  case sckFolderEdit:
    text = static_cast<TEditWithButton *>(control)->Value();
    return true;
  default:
    return false;
  }
}

// Slot for the value signals of the built controls; the sender's tag is its record index. Signals
// are dropped while updating_ is set by ApplyValues, LoadFromINI and ResetToDefaults. Otherwise
// the steps run in order: store the read value, mirror it into the radio group, load a chosen
// action list, then report the change unless its tab suppresses it.
void TSettingsContainer::ControlValueChange(QObject *sender) {
  if (updating_) return;
  const int32_t id = TagOf(sender);
  if (!ValidId(id)) return;
  auto &rec = records_[size_t(id)];
  // Changed is set even when ReadControl then fails, as for a radio button being unchecked.
  rec.Changed = true;
  std::string text;
  int32_t number = 0;
  double dbl = 0;
  if (!ReadControl(rec, text, number, dbl)) return;
  rec.ValueStr = text;
  rec.ValueInt = number;
  int32_t reportId = id;
  // A group button hands its member value to the group record. The report then names the group id
  // with the member's MemberInt and MemberStrID, not the button's 1/0.
  if (rec.Kind == sckRadioGroupButton && ValidId(rec.ParentID)) {
    auto &group = records_[size_t(rec.ParentID)];
    number = rec.MemberInt;
    text = rec.MemberStrID;
    group.ValueInt = number;
    group.ValueStr = text;
    group.Changed = true;
    reportId = rec.ParentID;
  }
  // The chosen action list is loaded whatever the tab's state.
  if (rec.Kind == sckActionList && OnActionListSelect) {
    OnActionListSelect(id, number, text);
    // A list that could not be left keeps its choice; report what is shown.
    text = records_[size_t(id)].ValueStr;
    number = records_[size_t(id)].ValueInt;
  }
  const TSettingsContainerTab *tab = Tab(rec.TabIndex);
  // Reports are suppressed only when the flag is on, the tab exists and is inactive, and the tab
  // has not opted in. The values above are stored either way.
  const bool suppressed = ExecuteValueChangeOnlyIfTabActive && tab != nullptr && !tab->TabActive() &&
                          !tab->ExecuteValueChangeAlsoIfThisTabIsNotActive;
  if (suppressed) return;
  // Standard tabs are reported by tab index and type, without the value. Custom tabs get the
  // reported id and the read values.
  if (tab != nullptr && tab->StandardTabType != scStandardTabNone) {
    if (OnStandardTabValueChange) OnStandardTabValueChange(this, tab->TabIndex(), tab->StandardTabType);
  } else if (OnCustomTabValueChange) {
    OnCustomTabValueChange(this, reportId, text, number, dbl);
  }
}

// Copies the list's order of int ids into IntValues and reports it with empty text and zeros.
// Unlike ControlValueChange, it has no updating_ check and no tab suppression. A sender that is
// not a TVirtualListBox is ignored.
void TSettingsContainer::ItemListChange(QObject *sender) {
  const int32_t id = TagOf(sender);
  if (!ValidId(id)) return;
  auto *list = qobject_cast<TVirtualListBox *>(sender);
  if (list == nullptr) return;
  records_[size_t(id)].IntValues = list->GetOrderAsIntIDs();
  if (OnCustomTabValueChange) OnCustomTabValueChange(this, id, std::string(), 0, 0.0);
}

// Writes the record's stored value into its widget; the caller must make sure Control is set.
// Radio-group buttons fall to the default case, because ApplyValues checks them through their
// group.
void TSettingsContainer::PushValue(TSettingsContainerControl &rec) {
  QWidget *control = rec.Control.data();
  switch (rec.Kind) {
  case sckCheckPanel:
    static_cast<TCheckPanel *>(control)->CheckBox()->setChecked(rec.ValueInt == 1);
    break;
  case sckEdit:
  case sckEditCaptioned:
  case sckEditInRow:
  case sckEditMultiLabel:
    static_cast<QLineEdit *>(control)->setText(QString::fromStdString(rec.ValueStr));
    break;
  case sckMemo:
  case sckMemoCaptioned:
    static_cast<TAdvancedMemo *>(control)->SetText(rec.ValueStr);
    break;
  case sckFreeComboBox:
    static_cast<TComboBoxBase *>(control)->setEditText(QString::fromStdString(rec.ValueStr));
    break;
  case sckCheckBox:
  case sckRadioButton:
    static_cast<QAbstractButton *>(control)->setChecked(rec.ValueInt == 1);
    break;
  case sckComboBox:
  case sckComboBoxCaptioned:
  case sckActionList: {
    auto *combo = static_cast<TIDComboBox *>(control);
    // For ID combos, ValueInt is re-read from the selection, so the number always follows the
    // string id.
    combo->SetSelectedStrId(rec.ValueStr);
    if (rec.Kind == sckActionList) {
      // The record index is taken from its address, so rec must be an element of records_.
      const int32_t id = int32_t(&rec - records_.data());
      TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(id);
      // A stored list that is gone falls back to the default list, which
      // always exists, so that edits have somewhere to go.
      if (combo->SelectedStrId() != rec.ValueStr || rec.ValueStr.empty()) {
        if (wrapper != nullptr && !wrapper->SelectedStrID.empty()) combo->SetSelectedStrId(wrapper->SelectedStrID);
        if (combo->SelectedStrId().empty()) combo->SetSelectedStrId("default");
        rec.ValueStr = combo->SelectedStrId();
      }
      rec.ValueInt = combo->SelectedIntId();
      // A height read from the INI is applied once, with at least 75: 40 becomes 75. -1 means none
      // is pending.
      if (wrapper != nullptr && wrapper->PendingHeight >= 0) {
        if (wrapper->ListPanel) wrapper->ListPanel->setFixedHeight(std::max(wrapper->PendingHeight, 75));
        wrapper->PendingHeight = -1;
      }
      // The selected list is loaded on every push, while updating_ is still set.
      if (OnActionListSelect) OnActionListSelect(id, rec.ValueInt, rec.ValueStr);
      break;
    }
    rec.ValueInt = combo->SelectedIntId();
    break;
  }
  case sckNumberComboBox:
  case sckNumberComboBoxCaptioned:
    static_cast<TNumberComboBox *>(control)->SetValue(rec.ValueInt);
    break;
  case sckFileFormatComboBox:
  case sckFileFormatComboBoxCaptioned:
    static_cast<TFileFormatComboBox *>(control)->SetExtension(rec.ValueStr);
    break;
  case sckAlignmentComboBox:
    static_cast<TAlignmentComboBox *>(control)->SetAlignmentAsText(rec.ValueStr);
    break;
  case sckSizeTypeComboBox:
    static_cast<TSizeTypeComboBox *>(control)->SetSizeTypeAsString(rec.ValueStr);
    break;
  case sckCodePageComboBox:
    static_cast<TCodePageComboBox *>(control)->SetCodePage(rec.ValueInt);
    break;
  case sckLineBreakComboBox:
    static_cast<TLineBreakComboBox *>(control)->SetLineBreak(rec.ValueInt);
    break;
  case sckFreeLineBreakComboBox:
  case sckCSVParamComboBox:
    static_cast<TIDComboBoxWithEdit *>(control)->SetSelectedStrId(rec.ValueStr);
    break;
  case sckDateTimeEdit:
  case sckDateTimeEditCaptioned:
    static_cast<TDateTimeEdit *>(control)->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(rec.ValueStr);
    break;
  case sckFolderEdit:
    static_cast<TEditWithButton *>(control)->SetValue(rec.ValueStr);
    break;
  case sckItemList:
  case sckTabOrderList: {
    TIntArray order = rec.IntValues; // the box may adjust its copy
    static_cast<TVirtualListBox *>(control)->SetOrderAsIntIDs(order);
    break;
  }
  default:
    break;
  }
}

// Does nothing until the controls are built. updating_ is raised so the widgets' own change
// signals are ignored. For a radio group, only the member whose MemberInt equals the group's
// ValueInt is checked; the others are not unchecked here. Section captions are refreshed last,
// after all values are in place.
void TSettingsContainer::ApplyValues() {
  if (!built_) return;
  updating_ = true;
  for (auto &rec : records_) {
    if (!rec.Used) continue;
    if (rec.Kind == sckRadioGroup) {
      for (int32_t member : rec.Members) {
        if (!ValidId(member)) continue;
        const auto &button = records_[size_t(member)];
        if (button.MemberInt == rec.ValueInt) {
          if (auto *radio = qobject_cast<QAbstractButton *>(button.Control.data())) radio->setChecked(true);
        }
      }
      continue;
    }
    if (rec.Control) PushValue(rec);
  }
  updating_ = false;
  UpdateSectionCaptions();
}

// Reads every tab that has an INI section: label tabs are always active. With resetMissing, a
// missing key takes its declared default; without it, a missing key keeps the current state.
// Whole-number text sets ValueInt for any kind; other text is mapped per kind. ApplyValues then
// pushes everything into the widgets.
void TSettingsContainer::LoadFromINI(const TDocINI &document, bool resetMissing) {
  updating_ = true;
  for (auto *tab : tabs_) {
    if (tab->INISection.empty()) continue;
    const std::string &section = tab->INISection;
    if (tab->TabType() == scTabTypeLabel)
      tab->SetTabActive(true);
    else
      tab->SetTabActive(document.ReadBool(section, "active", resetMissing ? tab->DefaultValueActive : tab->TabActive()));
    tab->SetTabOpen(document.ReadBool(section, "open", resetMissing ? tab->DefaultValueOpen : tab->TabOpen()));
    for (int32_t id = 0; id < ControlCount(); ++id) {
      auto &rec = records_[size_t(id)];
      if (!rec.Used || !rec.Stored || rec.INIKey.empty() || rec.TabIndex != tab->TabIndex()) continue;
      if (rec.Kind == sckActionList) {
        // Each stored action-list record is expected to have a wrapper; the pointer is
        // dereferenced unchecked.
        auto &wrapper = *ActionListWrapper(id);
        std::string chosen;
        if (document.TryReadString(section, "default", chosen))
          wrapper.SelectedStrID = chosen;
        else if (resetMissing)
          wrapper.SelectedStrID.clear();
        int32_t height = 0;
        if (document.TryReadInteger(section, "height", height))
          wrapper.PendingHeight = height;
        else if (resetMissing)
          wrapper.PendingHeight = 140;
      }
      std::string text;
      if (!document.TryReadString(section, rec.INIKey, text)) {
        if (!resetMissing) continue;
        text = rec.DefaultStr;
      }
      rec.ValueStr = text;
      // Every key read or reset marks the record changed, even when its value is the same.
      rec.Changed = true;
      int32_t number = 0;
      // Numeric text wins for every kind: an alignment of "2" gives 2 directly. An item list whose
      // text is a single number sets ValueInt and keeps its IntValues.
      if (TryWholeNumber(text, number)) {
        rec.ValueInt = number;
        continue;
      }
      const std::string trimmed = Trim(text);
      switch (rec.Kind) {
      case sckRadioGroup:
        rec.ValueInt = RadioGroupValueFromStringID(id, trimmed, rec.DefaultInt);
        break;
      case sckAlignmentComboBox:
        // "right" gives 1, "center" 2, and anything else 0.
        rec.ValueInt = trimmed == "right" ? 1 : trimmed == "center" ? 2 : 0;
        break;
      case sckSizeTypeComboBox:
        rec.ValueInt = int32_t(StrToSizeType(trimmed, sizeTypeBestUnit));
        break;
      case sckCodePageComboBox:
        rec.ValueInt = StrToCodePage(trimmed);
        break;
      case sckLineBreakComboBox:
        rec.ValueInt = StrToLineBreak(trimmed);
        break;
      case sckItemList:
      case sckTabOrderList:
        rec.IntValues = ListOrderFromText(id, text);
        break;
      default:
        // Non-numeric text for the remaining kinds gives 0; a check box stored as "yes" reads as
        // unchecked.
        rec.ValueInt = 0;
        break;
      }
    }
  }
  updating_ = false;
  // ApplyValues raises updating_ again itself.
  ApplyValues();
}

// Action lists are saved first. With onlyChanged, only values that differ from their defaults are
// written; keys already in the document are never removed.
void TSettingsContainer::SaveToINI(TDocINI &document, bool onlyChanged) {
  if (!actionLists_.empty()) SaveActionLists();
  for (auto *tab : tabs_) {
    if (tab->INISection.empty()) continue;
    const std::string &section = tab->INISection;
    // A missing key reads as the declared default, so only a change from it is written.
    if (tab->TabType() != scTabTypeLabel && (!onlyChanged || tab->TabActive() != tab->DefaultValueActive))
      document.WriteBool(section, "active", tab->TabActive());
    if (!onlyChanged || tab->TabOpen() != tab->DefaultValueOpen) document.WriteBool(section, "open", tab->TabOpen());
    for (int32_t id = 0; id < ControlCount(); ++id) {
      const auto &rec = records_[size_t(id)];
      if (!rec.Used || !rec.Stored || rec.INIKey.empty() || rec.TabIndex != tab->TabIndex()) continue;
      // Item lists are saved as their current order text, not as ValueStr.
      const std::string text = IsItemList(rec.Kind) ? GetListOrderAsText(id) : rec.ValueStr;
      // An item list's default is its declaration order, not its empty text.
      const std::string defaultText = IsItemList(rec.Kind) ? OrderText(rec.IntDefaults) : rec.DefaultStr;
      if (!onlyChanged || text != defaultText) document.WriteString(section, rec.INIKey, text);
      // For an action-list record, ParentID indexes actionLists_.
      if (rec.Kind == sckActionList && rec.ParentID >= 0 && rec.ParentID < int32_t(actionLists_.size())) {
        const auto &wrapper = actionLists_[size_t(rec.ParentID)];
        // "default" is written whenever a list is selected, regardless of onlyChanged.
        if (!wrapper.SelectedStrID.empty()) document.WriteString(section, "default", wrapper.SelectedStrID);
        // The live panel height is used first, then a pending one, then 140. 140 is never written,
        // because loading falls back to it.
        const int32_t height = wrapper.ListPanel  ? wrapper.ListPanel->height()
                               : wrapper.PendingHeight >= 0 ? wrapper.PendingHeight
                                                            : 140;
        if (height != 140) document.WriteInteger(section, "height", height);
      }
    }
  }
}

// Restores defaults for every tab and used record and clears Changed. Item lists return to their
// declaration order. A radio group's DefaultInt is then checked through ApplyValues.
void TSettingsContainer::ResetToDefaults() {
  updating_ = true;
  for (auto *tab : tabs_) {
    tab->SetTabActive(tab->DefaultValueActive);
    tab->SetTabOpen(tab->DefaultValueOpen);
  }
  for (auto &rec : records_) {
    if (!rec.Used) continue;
    rec.ValueStr = rec.DefaultStr;
    rec.ValueInt = rec.DefaultInt;
    rec.Changed = false;
    if (IsItemList(rec.Kind)) rec.IntValues = rec.IntDefaults;
  }
  updating_ = false;
  ApplyValues();
}

// Rebuilds a combo from its item list in comboLists_. Items with a text id of 0 or more go through
// AddItemSpr; the others use their literal caption. Once the controls are built, an
// OnRefreshComboCaptions handler takes over; without one, an even ComboMode sorts the items. The
// record's value is then selected again.
void TSettingsContainer::RefreshComboBoxItems(int32_t id) {
  if (!ValidId(id)) return;
  const auto &rec = records_[size_t(id)];
  if (!rec.Control || rec.ComboListIndex < 0 || rec.ComboListIndex >= int32_t(comboLists_.size())) return;
  const auto &items = comboLists_[size_t(rec.ComboListIndex)];
  // BeginUpdate/EndUpdate bracket the rebuild of ID combos.
  if (rec.Kind == sckComboBox || rec.Kind == sckComboBoxCaptioned || rec.Kind == sckActionList) {
    auto *combo = static_cast<TIDComboBox *>(rec.Control.data());
    combo->BeginUpdate();
    combo->Clear();
    for (const auto &item : items) {
      if (item.ItemTextID >= 0)
        combo->AddItemSpr(item.ItemTextID, item.ItemStrID, item.ItemInt);
      else
        combo->AddItem(item.ItemCaption, item.ItemStrID, item.ItemInt);
    }
    if (built_) {
      if (OnRefreshComboCaptions)
        OnRefreshComboCaptions(id);
      else if (rec.ComboMode % 2 == 0)
        combo->SortItems();
      // The rebuilt list shows the record's value again, quietly.
      combo->SetSelectedStrId(rec.ValueStr);
    }
    combo->EndUpdate();
  } else if (rec.Kind == sckFreeComboBox) {
    auto *combo = static_cast<TComboBoxBase *>(rec.Control.data());
    const QString text = combo->currentText();
    // Blocks the combo's signals, so clearing and refilling fire no change. The typed text
    // survives the refill because it is saved before and restored after.
    QSignalBlocker block(combo);
    combo->clear();
    for (const auto &item : items) combo->addItem(QString::fromStdString(item.ItemCaption));
    combo->setEditText(text);
  }
}

// ------------------------------------------------------------------ memos

void TSettingsContainer::ExpandMemoClick(QObject *sender) {
  // Does nothing without an OnShowMemoDialog handler. With OnGetTextByID, the title is "tab
  // caption - control caption", using their text ids. Without it, the title is the literal Caption
  // with no tab part.
  const int32_t id = TagOf(sender);
  if (!ValidId(id) || !OnShowMemoDialog) return;
  const auto &rec = records_[size_t(id)];
  std::string title;
  if (OnGetTextByID) {
    title = OnGetTextByID(rec.CaptionTextID);
    if (const auto *tab = Tab(rec.TabIndex)) title = OnGetTextByID(tab->CaptionSprId) + " - " + title;
  } else {
    title = rec.Caption;
  }
  std::string fontName;
  int32_t fontSize = 0;
  // The font is passed on; it stays empty with size 0 when the widget is not a TAdvancedMemo.
  if (auto *memo = qobject_cast<TAdvancedMemo *>(rec.Control.data())) {
    fontName = memo->font().family().toStdString();
    fontSize = memo->font().pointSize();
  }
  OnShowMemoDialog(id, title, rec.ValueStr, fontName, fontSize);
}

// ValueStr is stored before the memo is set. When the text is unchanged, no change handler runs,
// so Changed and ValueInt stay as they were.
void TSettingsContainer::MemoDialogResult(int32_t controlId, const std::string &text) {
  if (!ValidId(controlId)) return;
  auto &rec = records_[size_t(controlId)];
  rec.ValueStr = text;
  if (auto *memo = qobject_cast<TAdvancedMemo *>(rec.Control.data())) {
    if (memo->Text() != text) memo->SetText(text); // its change runs ControlValueChange
  }
}

// ---------------------------------------------------------------- getters

std::string TSettingsContainer::GetValueStr(int32_t id, const std::string &defaultValue) const {
  // Each getter returns its default only for an id outside the records.
  return ValidId(id) ? records_[size_t(id)].ValueStr : defaultValue;
}

bool TSettingsContainer::GetValueBool(int32_t id, bool defaultValue) const {
  // Only exactly 1 counts as true; 2 gives false.
  return ValidId(id) ? records_[size_t(id)].ValueInt == 1 : defaultValue;
}

int32_t TSettingsContainer::GetValueInt(int32_t id, int32_t defaultValue) const {
  return ValidId(id) ? records_[size_t(id)].ValueInt : defaultValue;
}

int32_t TSettingsContainer::GetValueAlignment(int32_t id, int32_t defaultValue) const {
  return GetValueInt(id, defaultValue);
}

int32_t TSettingsContainer::GetValueEnumA(int32_t id, int32_t defaultValue) const {
  if (!ValidId(id)) return defaultValue;
  const int32_t v = records_[size_t(id)].ValueInt;
  // Only 0 to 2 pass; 3 gives the default.
  return v >= 0 && v <= 2 ? v : defaultValue;
}

int32_t TSettingsContainer::GetValueEnumB(int32_t id, int32_t defaultValue) const {
  return GetValueEnumA(id, defaultValue);
}

int32_t TSettingsContainer::GetValueEnumC(int32_t id, int32_t defaultValue) const {
  if (!ValidId(id)) return defaultValue;
  const int32_t v = records_[size_t(id)].ValueInt;
  // Only 0 to 4 pass; 5 gives the default.
  return v >= 0 && v <= 4 ? v : defaultValue;
}

TSizeType TSettingsContainer::GetValueSizeType(int32_t id, TSizeType defaultValue) const {
  if (!ValidId(id)) return defaultValue;
  // The default is used only for a bad id. An unknown stored number is converted with
  // sizeTypeBestUnit as its fallback.
  return IntToSizeType(records_[size_t(id)].ValueInt, sizeTypeBestUnit);
}

// Scans the group's members in declaration order; the first one with that string id wins.
int32_t TSettingsContainer::RadioGroupValueFromStringID(int32_t groupId, const std::string &strId,
                                                        int32_t defaultValue) const {
  if (!ValidId(groupId)) return defaultValue;
  for (int32_t member : records_[size_t(groupId)].Members) {
    if (ValidId(member) && records_[size_t(member)].MemberStrID == strId) return records_[size_t(member)].MemberInt;
  }
  return defaultValue;
}

// result is always cleared first. It returns each entry's MemberInt. For tab-order lists with
// onlyActive, it keeps only values naming active tabs.
void TSettingsContainer::ReadOrderAsIntIDs(TIntArray &result, int32_t id, bool onlyActive) const {
  result.clear();
  if (!ValidId(id) || !IsItemList(records_[size_t(id)].Kind)) return;
  const auto &rec = records_[size_t(id)];
  if (onlyActive && rec.Kind == sckItemList) {
    ShowOKDialog("", "ReadOrderAsIntIDs - General - not implemented", "OK");
    return;
  }
  for (int32_t entry : rec.IntValues) {
    if (!ValidId(entry)) continue;
    const int32_t v = records_[size_t(entry)].MemberInt;
    // Only 1 to TabCount()-1 pass: with five tabs, 0 and 5 are dropped, even if active.
    if (onlyActive && !(v > 0 && v < TabCount() && tabs_[size_t(v)]->TabActive())) continue;
    result.push_back(v);
  }
}

std::string TSettingsContainer::GetListOrderAsText(int32_t id) const {
  return ValidId(id) ? OrderText(records_[size_t(id)].IntValues) : std::string();
}

// Joins the members' string ids with '|'. An invalid entry leaves an empty piece, so [a, invalid,
// b] gives "a||b".
std::string TSettingsContainer::OrderText(const TIntArray &order) const {
  std::string text;
  bool first = true;
  for (int32_t entry : order) {
    if (!first) text += '|';
    first = false;
    if (ValidId(entry)) text += records_[size_t(entry)].MemberStrID;
  }
  return text;
}

// Turns stored text back into member record ids. The text is wrapped in '|', and the first
// "|strid|" of each member becomes "|recordindex|". The pieces are then split, and only member
// indices not yet taken are kept.
TIntArray TSettingsContainer::ListOrderFromText(int32_t id, const std::string &text) const {
  if (!ValidId(id)) return {};
  const auto &rec = records_[size_t(id)];
  std::string t = "|" + text + "|";
  for (int32_t member : rec.Members) {
    if (!ValidId(member)) continue;
    const std::string from = "|" + records_[size_t(member)].MemberStrID + "|";
    const size_t at = t.find(from);
    if (at != std::string::npos) t.replace(at, from.size(), "|" + std::to_string(member) + "|");
  }
  TIntArray result;
  size_t start = 0;
  // The <= also takes the last piece; empty pieces are skipped.
  while (start <= t.size()) {
    size_t end = t.find('|', start);
    if (end == std::string::npos) end = t.size();
    int32_t number = 0;
    const std::string piece = t.substr(start, end - start);
    if (!piece.empty() && TryStrToInt(piece, number) &&
        std::find(rec.Members.begin(), rec.Members.end(), number) != rec.Members.end() &&
        std::find(result.begin(), result.end(), number) == result.end())
      result.push_back(number);
    start = end + 1;
  }
  // Members left out are appended in declaration order. With members 5, 6, 7 named a, b, c, the
  // text "c|a" becomes [7, 5], then [7, 5, 6].
  if (result.size() < rec.IntDefaults.size()) {
    for (int32_t member : rec.Members)
      if (std::find(result.begin(), result.end(), member) == result.end()) result.push_back(member);
  }
  // Any other count, such as from extra pieces, falls back to the whole default order.
  if (result.size() != rec.IntDefaults.size()) result = rec.IntDefaults;
  return result;
}

} // namespace ombrix
