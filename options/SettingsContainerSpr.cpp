/*
 * Adapts the generic options panel to the program's text table. Captions given as text ids or as
 * numbers are turned into text ids and passed to TSettingsContainer, and every caption string is
 * fetched through GetTextByID. After the base class builds the controls, BuildControls gives the
 * encoding and CSV combo boxes the program's caption functions and wires the folder buttons.
 * SetLanguage walks every record again to reload captions, untouched default texts, list columns,
 * list buttons and combo items. Memo windows, action-list editors and new-action windows can
 * outlive the panel, so they reach it through a guarded pointer or are cut loose in the
 * destructor.
 */
#include "options/SettingsContainerSpr.h"

#include "controls/CollapsiblePanel.h"
#include "controls/ColumnLabel.h"
#include "controls/EditWithButton.h"
#include "controls/HTMLPanel.h"
#include "controls/MultiLabel.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLDirSelectDialog.h"
#include <QDialog>
#include "controls/PaddingButton.h"
#include "controls/SprComboBoxesCSV.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesEncoding.h"
#include "controls/SprComboBoxesID.h"
#include "controls/VirtualListView.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "options/SettingsContainerActionListEditor.h"
#include "options/SettingsContainerDialogs.h"
#include "controls/VirtualListBox.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPointer>

#include <cmath>

namespace ombrix {

// Numeric captions are relative to ProgramTextBase: 5 becomes ProgramTextBase + 5, and 2.6 is
// rounded to ProgramTextBase + 3. A non-finite double or one beyond ±1e9 gives -1 before any int32
// conversion, and so does any other alternative of the variant.
int32_t CaptionFromVariant(const TSettingsCaption &caption) {
  if (const auto *n = std::get_if<int32_t>(&caption)) return ProgramTextBase + *n;
  if (const auto *n = std::get_if<int64_t>(&caption)) return ProgramTextBase + int32_t(*n);
  if (const auto *d = std::get_if<double>(&caption)) {
    if (!std::isfinite(*d) || std::fabs(*d) > 1e9) return -1;
    return ProgramTextBase + int32_t(std::lround(*d));
  }
  return -1;
}

TSettingsContainerSpr::TSettingsContainerSpr(QWidget *parent) : TSettingsContainer(parent) {
  // The base class resolves every text id through this class's table, and its memo, combo-refresh
  // and action-list requests are routed to the handlers below.
  OnGetTextByID = &TSettingsContainerSpr::GetTextByID;
  OnRefreshComboCaptions = [this](int32_t id) { RefreshComboCaptions(id); };
  OnShowMemoDialog = [this](int32_t id, const std::string &title, const std::string &text,
                            const std::string &fontName, int32_t fontSize) {
    ShowMemoDialog(id, title, text, fontName, fontSize);
  };
  OnActionListSelect = [this](int32_t id, int32_t selectedIntId, const std::string &selectedStrId) {
    LoadActionList(id, selectedIntId, selectedStrId);
  };
}

TSettingsContainerSpr::~TSettingsContainerSpr() {
  // Open editors and new-action windows outlive the panel; they forget it.
  for (const auto &editor : editors_) {
    if (!editor) continue;
    // Every callback is cleared along with Container, so a later change or close in an outliving
    // window calls nothing on the freed panel; null entries are windows already gone.
    editor->Container = nullptr;
    editor->OnActionListChange = nullptr;
    editor->OnSettingsChange = nullptr;
    editor->OnDefaultActionListChange = nullptr;
    editor->OnUnregister = nullptr;
  }
  for (const auto &dialog : newActionDialogs_) {
    if (!dialog) continue;
    dialog->Container = nullptr;
    dialog->OnGetTarget = nullptr;
    dialog->OnUnregister = nullptr;
  }
}

// Every caption, default text and button text in this class is looked up here by absolute id.
std::string TSettingsContainerSpr::GetTextByID(int32_t textId) { return TextTable[textId]; }

int32_t TSettingsContainerSpr::AddTabByTextID(uint16_t textId, const std::string &iniSection, int32_t requestedIndex,
                                              bool defaultActive, bool defaultOpen, TSettingsContainerTabType tabType,
                                              TSettingsContainerTabContentType contentType, int32_t openMode,
                                              bool boldCaption, bool spaceAbove, bool changeAlsoWhenInactive) {
  const int32_t index =
      TSettingsContainer::AddTab(GetTextByID(textId), iniSection, requestedIndex, defaultActive, defaultOpen,
                                 tabType, contentType, openMode, boldCaption, spaceAbove, changeAlsoWhenInactive);
  // The id is kept on the tab so SetLanguage can fetch the caption again in another language.
  Tab(index)->CaptionSprId = textId;
  return index;
}

int32_t TSettingsContainerSpr::AddTab(const TSettingsCaption &caption, const std::string &iniSection,
                                      int32_t requestedIndex, bool defaultActive, bool defaultOpen,
                                      TSettingsContainerTabType tabType, TSettingsContainerTabContentType contentType,
                                      int32_t openMode, bool boldCaption, bool spaceAbove,
                                      bool changeAlsoWhenInactive) {
  const int32_t textId = CaptionFromVariant(caption);
  // Out-of-range results, including -1 from a rejected caption, refuse the tab before the id is
  // narrowed to uint16_t.
  if (textId < 0 || textId > 0xFFFF) return -1;
  return AddTabByTextID(uint16_t(textId), iniSection, requestedIndex, defaultActive, defaultOpen, tabType,
                        contentType, openMode, boldCaption, spaceAbove, changeAlsoWhenInactive);
}

int32_t TSettingsContainerSpr::AddLabelByTextID(int32_t tab, uint16_t textId, bool spaceAbove) {
  // The ByTextID overloads pass the id unchanged, with no ProgramTextBase offset, unlike the
  // TSettingsCaption overloads.
  return TSettingsContainer::AddLabel(tab, textId, spaceAbove);
}

int32_t TSettingsContainerSpr::AddLabel(int32_t tab, const TSettingsCaption &caption, bool spaceAbove) {
  // There is no range check here, unlike AddTab: a caption that converts to -1 reaches the base
  // class as -1.
  return TSettingsContainer::AddLabel(tab, CaptionFromVariant(caption), spaceAbove);
}

int32_t TSettingsContainerSpr::AddCaptionedEdit(int32_t tab, const std::string &iniKey,
                                                const std::string &defaultText, const TSettingsCaption &caption,
                                                int32_t requestedId, int32_t defaultTextId, bool spaceAbove) {
  // Only the caption is offset; defaultTextId is passed on as an absolute id.
  return TSettingsContainer::AddCaptionedEdit(tab, iniKey, defaultText, CaptionFromVariant(caption), requestedId,
                                              defaultTextId, spaceAbove);
}

int32_t TSettingsContainerSpr::AddCheckBoxByTextID(int32_t tab, const std::string &iniKey, bool defaultValue,
                                                   uint16_t textId, int32_t requestedId, bool spaceAbove) {
  return TSettingsContainer::AddCheckBox(tab, iniKey, defaultValue, textId, requestedId, spaceAbove);
}

int32_t TSettingsContainerSpr::AddCheckBox(int32_t tab, const std::string &iniKey, bool defaultValue,
                                           const TSettingsCaption &caption, int32_t requestedId, bool spaceAbove) {
  return TSettingsContainer::AddCheckBox(tab, iniKey, defaultValue, CaptionFromVariant(caption), requestedId,
                                         spaceAbove);
}

int32_t TSettingsContainerSpr::AddRadioOption(int32_t tab, int32_t groupId, int32_t value, const std::string &strId,
                                              const TSettingsCaption &caption) {
  return TSettingsContainer::AddRadioOption(tab, groupId, value, strId, CaptionFromVariant(caption));
}

int32_t TSettingsContainerSpr::AddListEntryByTextID(int32_t tab, int32_t listId, int32_t value,
                                                    const std::string &strId, uint16_t textId) {
  return TSettingsContainer::AddListEntry(tab, listId, value, strId, textId);
}

int32_t TSettingsContainerSpr::AddListEntry(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                                            const TSettingsCaption &caption) {
  return TSettingsContainer::AddListEntry(tab, listId, value, strId, CaptionFromVariant(caption));
}

// Like the other uint16_t textId overloads below, this forwards unchanged, so textId must already
// be an absolute table id.
int32_t TSettingsContainerSpr::AddCaptionedComboBox(int32_t tab, const std::string &iniKey, int32_t defaultInt,
                                                    const std::string &defaultStr, uint16_t textId,
                                                    int32_t requestedId, bool allowEditing, bool spaceAbove,
                                                    bool sorted) {
  return TSettingsContainer::AddCaptionedComboBox(tab, iniKey, defaultInt, defaultStr, textId, requestedId,
                                                  allowEditing, spaceAbove, sorted);
}

int32_t TSettingsContainerSpr::AddComboBoxItemByTextID(int32_t comboId, int32_t itemInt, const std::string &itemStrId,
                                                       uint16_t textId, bool refresh) {
  return TSettingsContainer::AddComboBoxItem(comboId, itemInt, itemStrId, textId, refresh);
}

int32_t TSettingsContainerSpr::AddComboBoxItem(int32_t comboId, int32_t itemInt, const std::string &itemStrId,
                                               const TSettingsCaption &caption, bool refresh) {
  return TSettingsContainer::AddComboBoxItem(comboId, itemInt, itemStrId, CaptionFromVariant(caption), refresh);
}

int32_t TSettingsContainerSpr::AddAlignmentComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                                    uint16_t textId, int32_t requestedId, bool spaceAbove) {
  return TSettingsContainer::AddAlignmentComboBox(tab, iniKey, defaultValue, textId, requestedId, spaceAbove);
}

int32_t TSettingsContainerSpr::AddSizeTypeComboBox(int32_t tab, const std::string &iniKey, TSizeType defaultValue,
                                                   uint16_t textId, int32_t requestedId, bool spaceAbove) {
  return TSettingsContainer::AddSizeTypeComboBox(tab, iniKey, defaultValue, textId, requestedId, spaceAbove);
}

int32_t TSettingsContainerSpr::AddCaptionedNumberComboBox(int32_t tab, const std::string &iniKey,
                                                          int32_t defaultValue, int32_t minimum, int32_t maximum,
                                                          int32_t step, uint16_t textId, int32_t requestedId,
                                                          bool allowEditing, bool spaceAbove) {
  return TSettingsContainer::AddCaptionedNumberComboBox(tab, iniKey, defaultValue, minimum, maximum, step, textId,
                                                        requestedId, allowEditing, spaceAbove);
}

int32_t TSettingsContainerSpr::AddAdvancedComboBox(int32_t tab, const std::string &iniKey, const TStrArray &items,
                                                   const std::string &defaultText, uint16_t textId,
                                                   int32_t requestedId, bool spaceAbove) {
  return TSettingsContainer::AddAdvancedComboBox(tab, iniKey, items, defaultText, textId, requestedId, spaceAbove);
}

void TSettingsContainerSpr::BuildControls() {
  // The base class must build first, so the records hold live widgets that the loop below can
  // adjust.
  TSettingsContainer::BuildControls();
  for (int32_t id = 0; id < ControlCount(); ++id) {
    const auto &rec = Control(id);
    QWidget *control = rec.Control.data();
    // Free slots and records with no widget of their own, such as radio groups and list entries,
    // are skipped.
    if (!rec.Used || control == nullptr) continue;
    switch (rec.Kind) {
    case sckCodePageComboBox:
      // The static_cast relies on the record's kind matching the widget built for it; nothing
      // checks this at run time. RefreshCaptions runs straight away so the listed items take the
      // program's wording.
      static_cast<TCodePageComboBox *>(control)->CaptionFunc = &CodePageToCaptionSpr;
      static_cast<TCodePageComboBox *>(control)->RefreshCaptions();
      break;
    case sckLineBreakComboBox:
      static_cast<TLineBreakComboBox *>(control)->CaptionFunc = &LineBreakToCaptionSpr;
      static_cast<TLineBreakComboBox *>(control)->RefreshCaptions();
      break;
    case sckFreeLineBreakComboBox:
      static_cast<TAdvancedLineBreakComboBox *>(control)->CaptionFunc = &LineBreakToCaptionSpr;
      static_cast<TAdvancedLineBreakComboBox *>(control)->RefreshCaptions();
      break;
    case sckCSVParamComboBox:
      static_cast<TCSVParamComboBox *>(control)->CaptionFunc = &CSVParamToCaptionSpr;
      static_cast<TCSVParamComboBox *>(control)->RefreshCaptions();
      break;
    case sckFolderEdit: {
      auto *edit = static_cast<TEditWithButton *>(control);
      // FolderButtonClick later finds the record through the tag of the sender.
      edit->OnButtonClick = [this](TEditWithButton *sender) { FolderButtonClick(sender); };
      break;
    }
    default:
      break;
    }
  }
}

void TSettingsContainerSpr::ResetToDefaults() {
  for (int32_t id = 0; id < ControlCount(); ++id) {
    auto &rec = ControlRecord(id);
    // Defaults that come from text ids are refreshed from the table first, so the base reset,
    // which runs afterwards, uses the current language.
    if (rec.Used && rec.DefaultTextID >= 0) rec.DefaultStr = GetTextByID(rec.DefaultTextID);
  }
  TSettingsContainer::ResetToDefaults();
}

void TSettingsContainerSpr::RefreshComboCaptions(int32_t controlId) {
  if (controlId < 0 || controlId >= ControlCount()) return;
  const auto &rec = Control(controlId);
  // Only id combo boxes are handled; ids of any other kind, or outside the record range, do
  // nothing.
  if (rec.Kind != sckComboBox && rec.Kind != sckComboBoxCaptioned) return;
  auto *combo = dynamic_cast<TIDComboBox *>(rec.Control.data());
  if (combo == nullptr) return;
  const auto &items = combo->Items();
  for (int32_t i = 0; i < combo->Count(); ++i) {
    const auto &item = items[size_t(i)];
    // Items with a text id take the table's text; items added as plain text keep their own
    // caption.
    combo->SetDisplayedText(i, item.TextId >= 0 ? GetTextByID(item.TextId) : item.Caption);
  }
  // Even ComboMode values re-sort because the captions' order changes with the language: 0 and 2
  // sort, 1 and 3 keep their order, and a negative odd value gives -1 in C++ and does not sort.
  if (rec.ComboMode % 2 == 0) combo->SortItems();
}

void TSettingsContainerSpr::ShowMemoDialog(int32_t controlId, const std::string &title, const std::string &text,
                                           const std::string &fontName, int32_t fontSize) {
  // A window whose panel is gone reports nothing.
  QPointer<TSettingsContainerSpr> self(this);
  // Execute returns at once and the window frees itself, so nothing is kept; the result comes
  // later through the callback, whose index is the controlId given here.
  TSettingsContainerMemoDialogSpr::Execute(controlId, title, text, fontName, fontSize,
                                           [self](QObject *, int32_t index, const std::string &value) {
                                             if (self) self->MemoDialogResult(index, value);
                                           });
}

void TSettingsContainerSpr::FolderButtonClick(QObject *sender) {
  // The control id is read from the sender's tag; an id outside the records is ignored.
  const int32_t id = TagOf(sender);
  if (id < 0 || id >= ControlCount()) return;
  // qobject_cast checks that the record really holds an edit with a button.
  auto *edit = qobject_cast<TEditWithButton *>(Control(id).Control.data());
  if (edit == nullptr) return;
  std::string folder = edit->Value();
  if (SelectFolder) {
    // When set, the SelectFolder hook replaces the built-in dialog; it starts from the current
    // value, edits it in place and cancels by returning false.
    if (!SelectFolder(folder)) return;
  } else {
    TDirSelectDialogSpr dialog(false);
    dialog.SetLanguage();
    // The built-in dialog starts at the current folder and follows the panel's reading direction.
    dialog.BiDiMode = layoutDirection();
    dialog.InitialDir() = folder;
    if (!dialog.Execute()) return;
    folder = dialog.SelectedDir();
  }
  // Both the record and the visible edit take the chosen folder.
  ControlRecord(id).ValueStr = folder;
  edit->SetValue(folder);
}

void TSettingsContainerSpr::RefreshRecordCaption(int32_t id) {
  auto &rec = ControlRecord(id);
  QWidget *control = rec.Control.data();
  const TSettingsContainerControlKind kind = rec.Kind;
  auto setLabel = [&rec](const std::string &text) {
    if (auto *label = qobject_cast<QLabel *>(rec.CaptionControl.data())) label->setText(QString::fromStdString(text));
  };
  // Nothing happens unless the record has a caption id and a live control.
  if (rec.CaptionTextID >= 0 && control != nullptr) {
    const std::string t = GetTextByID(rec.CaptionTextID);
    // Captions are drawn without accelerator handling, so an "&" shows as typed.
    switch (kind) {
    // Controls that draw their own caption get the text directly.
    case sckPlainLabel:
    case sckLabel:
      static_cast<QLabel *>(control)->setText(QString::fromStdString(t));
      break;
    case sckColumnLabel:
      static_cast<TColumnLabel *>(control)->SetCaption(t);
      break;
    case sckHTMLPanel: {
      auto *panel = static_cast<THTMLPanel *>(control);
      panel->URLAppendix = URLAppendix;
      panel->URLAppendixForURLPart = URLAppendixForURLPart;
      panel->SetHTML(t);
      break;
    }
    case sckCheckPanel:
      static_cast<TCheckPanel *>(control)->SetCaption(t);
      break;
    case sckCollapsiblePanel:
      static_cast<TCollapsiblePanel *>(control)->SetCaption(t);
      break;
    case sckCheckBox:
    case sckRadioButton:
    case sckRadioGroupButton:
      static_cast<TMultiLineButton *>(control)->SetCaption(t);
      break;
    // These kinds show their caption in a separate label in CaptionControl, with a colon added:
    // "Folder" becomes "Folder:". A missing or non-label caption control is skipped.
    case sckEditCaptioned:
    case sckMemoCaptioned:
    case sckComboBoxCaptioned:
    case sckFreeComboBox:
    case sckNumberComboBoxCaptioned:
    case sckFileFormatComboBoxCaptioned:
    case sckAlignmentComboBox:
    case sckSizeTypeComboBox:
    case sckCodePageComboBox:
    case sckLineBreakComboBox:
    case sckFreeLineBreakComboBox:
    case sckCSVParamComboBox:
    case sckDateTimeEditCaptioned:
    case sckFolderEdit:
      setLabel(t + ":");
      break;
    // The in-row caption sits beside a narrow edit box and gets no colon.
    case sckEditInRow:
      setLabel(t);
      break;
    case sckEditMultiLabel:
      if (auto *label = qobject_cast<TMultiLabel *>(rec.CaptionControl.data())) {
        // The text comes from IntValues, used as absolute ids, not from CaptionTextID, which only
        // has to be set. The left part gets a colon, the center is cleared, and a missing entry
        // leaves its part empty.
        label->SetCaptionLeft(rec.IntValues.size() > 0 ? GetTextByID(rec.IntValues[0]) + ":" : std::string());
        label->SetCaptionCenter("");
        label->SetCaptionRight(rec.IntValues.size() > 1 ? GetTextByID(rec.IntValues[1]) : std::string());
      }
      break;
    case sckButton:
      // ComboMode 1 adds an ellipsis: "Browse" becomes "Browse...".
      static_cast<QPushButton *>(control)->setText(QString::fromStdString(rec.ComboMode == 1 ? t + "..." : t));
      break;
    default:
      break;
    }
    // Some kinds need extra language work after the caption. The memo's enlarge hint is set only
    // when its parent really is an expandable panel.
    if (kind == sckMemoCaptioned) {
      if (auto *panel = qobject_cast<TExpandablePanel *>(control->parentWidget()))
        panel->SetHintButtonPlus(QString::fromStdString(GetTextByID(txEnlargeInputField)));
    }
    // language_ is set by SetLanguage before it calls here, so the file format combo gets the new
    // language.
    if (kind == sckFileFormatComboBoxCaptioned) static_cast<TFileFormatComboBox *>(control)->SetLanguage(language_);
    if (kind == sckAlignmentComboBox)
      static_cast<TAlignmentComboBox *>(control)->SetItemCaptions(GetTextByID(txLeft), GetTextByID(txRight),
                                                                  GetTextByID(txCenter));
    if (kind == sckSizeTypeComboBox) static_cast<TSizeTypeComboBox *>(control)->SetStrBestUnit(GetTextByID(txBestUnit));
    // Encoding and CSV combos rebuild their item captions through the caption functions set in
    // BuildControls.
    if (kind == sckCodePageComboBox) static_cast<TCodePageComboBox *>(control)->RefreshCaptions();
    if (kind == sckLineBreakComboBox) static_cast<TLineBreakComboBox *>(control)->RefreshCaptions();
    if (kind == sckFreeLineBreakComboBox) static_cast<TAdvancedLineBreakComboBox *>(control)->RefreshCaptions();
    if (kind == sckCSVParamComboBox) static_cast<TCSVParamComboBox *>(control)->RefreshCaptions();
  }
}

void TSettingsContainerSpr::SetLanguage(int32_t languageId) {
  // The language is stored even when no text table is loaded; then nothing is re-captioned.
  language_ = languageId;
  if (TextTable.IsEmpty()) return;
  SetStrCaptionOptionButtons(GetTextByID(txOptions));
  for (int32_t i = 0; i < TabCount(); ++i) {
    auto *tab = Tab(i);
    // Tabs added with plain text have CaptionSprId -1 and keep their caption.
    if (tab->CaptionSprId != -1) tab->SetCaption(GetTextByID(tab->CaptionSprId));
  }
  BeginUpdating();
  for (int32_t id = 0; id < ControlCount(); ++id) {
    auto &rec = ControlRecord(id);
    if (!rec.Used) continue;
    QWidget *control = rec.Control.data();
    // Records with neither a caption id nor a default id are re-captioned only if they are list
    // views, list buttons or item lists.
    if (rec.CaptionTextID == -1 && rec.DefaultTextID == -1) {
      if (control == nullptr) continue;
      if (rec.Kind == sckListView) {
        if (auto *view = qobject_cast<TVirtualListView *>(control)) {
          for (int col = 0; col < int(rec.Members.size()); ++col) {
            // Members holds, for each column, an index into ListViewColumns; an index outside it
            // leaves that column's caption as it is.
            const int32_t def = rec.Members[size_t(col)];
            if (def >= 0 && def < int32_t(ListViewColumns.size()))
              view->Model().SetColumnCaption(vlvColCustomStr, col,
                                             GetTextByID(ListViewColumns[size_t(def)].CaptionTextID));
          }
          view->UpdateColumns(true, false);
        }
      } else if (rec.Kind == sckListButtons) {
        const std::string captions[] = {GetTextByID(txAdd) + "...", GetTextByID(txEdit) + "...",
                                        GetTextByID(txRemoveSelected), GetTextByID(txRemoveAll)};
        // The buttons are found by object name, Button1 to Button4 in the order of captions:
        // Add..., Edit..., remove selected, remove all. For tag 2 the button named Button2 gets
        // the Edit text; a button that is not found is skipped.
        for (int tag = 1; tag <= 4; ++tag) {
          if (auto *button = control->findChild<QPushButton *>(QString("Button%1").arg(tag)))
            button->setText(QString::fromStdString(captions[tag - 1]));
        }
      } else if (rec.Kind == sckItemList || rec.Kind == sckTabOrderList) {
        // The static_cast relies on both list kinds being built as TVirtualListBox.
        auto *list = static_cast<TVirtualListBox *>(control);
        for (int32_t row = 0; row < list->Count(); ++row) {
          const int32_t textId = list->Item(row).TextID;
          // Rows without a text id keep their caption.
          if (textId >= 0) list->SetItemCaption(row, GetTextByID(textId));
        }
      }
      continue;
    }
    RefreshRecordCaption(id);
    // The edit kinds run from sckEdit to sckEditMultiLabel (6 to 9), plus the two memo kinds (11
    // and 12).
    const bool editKind = (rec.Kind >= sckEdit && rec.Kind <= sckEditMultiLabel) || rec.Kind == sckMemo ||
                          rec.Kind == sckMemoCaptioned;
    // A default that came from a text id follows the new language only while the user has not
    // changed the value; then the record's default, its value and the widget all take the new
    // text.
    if (editKind && rec.DefaultTextID >= 0 && !rec.Changed) {
      rec.DefaultStr = GetTextByID(rec.DefaultTextID);
      rec.ValueStr = rec.DefaultStr;
      // Only line edits and plain-text memos have their text replaced; other widgets keep theirs.
      if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(QString::fromStdString(rec.ValueStr));
      else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(QString::fromStdString(rec.ValueStr));
    }
  }
  // A second pass refreshes the items of every id combo box, including combos without caption or
  // default ids that the first loop skipped. Each refresh sits inside that combo's BeginUpdate and
  // EndUpdate.
  for (int32_t id = 0; id < ControlCount(); ++id) {
    const auto &rec = Control(id);
    if (!rec.Used || (rec.Kind != sckComboBox && rec.Kind != sckComboBoxCaptioned) || !rec.Control) continue;
    auto *combo = static_cast<TIDComboBox *>(rec.Control.data());
    combo->BeginUpdate();
    RefreshComboCaptions(id);
    combo->EndUpdate();
  }
  EndUpdating();
  // Section captions and action lists are re-captioned after all controls.
  UpdateSectionCaptions();
  ActionListSetLanguage();
  if (QMenu *popup = SectionPopupMenu()) {
    const auto actions = popup->actions();
    // The popup's actions are matched by position, the first two being activate all and deactivate
    // all; a popup with fewer than two is left alone.
    if (actions.size() >= 2) {
      actions[0]->setText(QString::fromStdString(GetTextByID(txActivateAll)));
      actions[1]->setText(QString::fromStdString(GetTextByID(txDeactivateAll)));
    }
  }
}

} // namespace ombrix
