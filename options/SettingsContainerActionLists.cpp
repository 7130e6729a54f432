// The action-list controls (sckActionList) of the language-aware options panel:
// the choice of lists, loading a list into the table or the text field,
// writing edits back, the buttons, the shared context menu and the editor
// and new-action windows.
#include "options/SettingsContainerSpr.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicSplit.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLFileFinderObjects.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicodeShown.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "options/OBLActionListObjetcs.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "options/SettingsContainerActionListEditor.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace ombrix {

namespace {

// Connects the action-list controls of the settings container to their list files and their
// in-memory default text, and shows each list either as a table or as plain text. ActionListsBuilt
// wires each control's buttons, table, text field and the shared popup menu. Loading goes through
// LoadActionList, and edits go through ActionListEdited into the wrapper's PendingText and
// ListChanged flag. WriteBackActionList then stores PendingText as the default text or in a file
// below the list folder. The flag actionListLoading_ must be set around any programmatic fill of a
// view, so that the fill is not taken as a user edit. Editor and new-action windows are created
// without a parent and tracked by index in editors_ and newActionDialogs_, and each clears its own
// slot through OnUnregister.
QString Q(const std::string &text) { return QString::fromStdString(text); }
const std::string &T(int32_t id) { return TextTable[id]; }
const std::string kCRLF = "\r\n";

// A list id names a file below the list folder: no absolute path, no step
// out of the folder, so that a settings file cannot point reads or writes
// elsewhere.
bool IsSafeListId(const std::string &id) {
  // Examples: "work.al" and "sub/work.al" pass. "/x.al", "a//b.al" (empty part), "a/./b.al",
  // "../x.al" and "a/" (empty last part) are rejected.
  if (id.empty() || id.front() == '/') return false;
  TStrArray parts;
  size_t start = 0;
  while (true) {
    const size_t slash = id.find('/', start);
    // Takes the text up to the next slash, or the rest of the id when no slash follows.
    const std::string part = id.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Strips only a trailing "." plus extension. For example, "sub/work.al" with "al" gives
// "sub/work", while "work.txt" and "al" come back unchanged.
std::string WithoutExtension(const std::string &id, const std::string &extension) {
  const std::string suffix = "." + extension;
  if (id.size() >= suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
    return id.substr(0, id.size() - suffix.size());
  return id;
}

} // namespace

// Returns an empty string when controlId has no action-list wrapper; callers take that to mean
// there is no folder to search or write.
std::string TSettingsContainerSpr::ActionListFolderOf(int32_t controlId) {
  const TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  return wrapper != nullptr ? ActionListFolderPath(wrapper->ListFolder) : std::string();
}

void TSettingsContainerSpr::ActionListsBuilt() {
  for (int32_t id = 0; id < ControlCount(); ++id)
    if (Control(id).Used && Control(id).Kind == sckActionList && Control(id).Control) WireActionList(id);
  // The "scWired" property makes the popup's actions get connected only once, even when this runs
  // again after a rebuild.
  if (QMenu *popup = ActionListPopupMenu(); popup != nullptr && popup->property("scWired").isNull()) {
    popup->setProperty("scWired", true);
    for (QAction *action : popup->actions()) {
      if (action->isSeparator()) continue;
      const int32_t tag = action->data().toInt();
      // popupControl_ is read when the item is clicked, not when it is connected, so the one popup
      // acts on whichever table last opened it.
      connect(action, &QAction::triggered, this, [this, tag]() { ActionListMenuClick(popupControl_, tag); });
    }
  }
  FillActionListChoices();
}

void TSettingsContainerSpr::WireActionList(int32_t controlId) {
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  // Needs both views to exist; a control without its table or text field is left unwired.
  if (wrapper == nullptr || !wrapper->ListTable || !wrapper->ListMemo) return;
  for (const auto &button : wrapper->Buttons) {
    if (!button) continue;
    const int32_t tag = button->property("scActionTag").toInt();
    connect(button.data(), &QPushButton::clicked, this, [this, controlId, tag]() {
      ActionListButtonClick(controlId, tag);
    });
  }
  TVirtualListView *table = wrapper->ListTable.data();
  // Every model change counts as a user edit, unless actionListLoading_ is set; ActionListEdited
  // checks that flag.
  table->Model().OnChange = [this, controlId](TVirtualListViewModel &) { ActionListEdited(controlId); };
  // Ctrl-style copy and paste on the table take the same paths as the popup items 10 and 11.
  table->OnCopy = [this, controlId](TVirtualListView &) { ActionListMenuClick(controlId, 10); };
  table->OnPaste = [this, controlId](TVirtualListView &) { ActionListMenuClick(controlId, 11); };
  // Decides per cell whether an in-place editor opens. The scope column (1) opens only for action
  // kinds 1 to 3. The parameter columns (2, 3) open only when that parameter has a type. The
  // options column (4) opens only when the action accepts letters.
  table->OnCellChangeInit = [this, table](TVirtualListView &, const TVirtualListViewCellInfo &cell, int32_t, int32_t,
                                          std::string &, bool &, bool &showEditInput) {
    const int32_t index = table->Model().RowIndexOfPosition(cell.ItemIndex);
    const TActionListActionDefinition *def =
        ActionList != nullptr && index >= 0 ? ActionList->Definition(table->Model().Item(index).Data) : nullptr;
    showEditInput = def != nullptr && ((cell.ColumnIndex == 1 && def->Kind >= 1 && def->Kind <= 3) ||
                                       (cell.ColumnIndex == 2 && def->Param1Type != 0) ||
                                       (cell.ColumnIndex == 3 && def->Param2Type != 0) ||
                                       (cell.ColumnIndex == 4 && ActionAcceptsLetters(*def)));
  };
  connect(table, &QWidget::customContextMenuRequested, this, [this, controlId, table](const QPoint &pos) {
    // Set before the popup is prepared, so that both the visibility pass and the later click
    // handler see the same control.
    popupControl_ = controlId;
    if (PrepareActionListPopup(controlId))
      ActionListPopupMenu()->popup(table->viewport()->mapToGlobal(pos));
  });
  connect(wrapper->ListMemo.data(), &QPlainTextEdit::textChanged, this,
          [this, controlId]() { ActionListEdited(controlId); });
}

int32_t TSettingsContainerSpr::FillActionListChoices() {
  const auto &wrappers = ActionListWrappers();
  if (wrappers.empty()) return 0;
  TStrArray folders;
  for (const auto &wrapper : wrappers) {
    // Several controls may share a folder; each distinct folder is searched once.
    const std::string folder = ActionListFolderOf(wrapper.ControlID);
    if (!folder.empty() && FindInStrArray(folders, folder, true, false, false) < 0) folders.push_back(folder);
  }
  // One finder searches all folders. Each combo below then takes only the paths that start with
  // its own folder and end with its own extension.
  TFileFinderObj finder;
  for (const std::string &folder : folders) {
    finder.StartFolder = folder;
    finder.Find();
  }
  for (const auto &wrapper : wrappers) {
    if (!wrapper.ListCombo) continue;
    const std::string folder = ActionListFolderOf(wrapper.ControlID);
    TIDComboBox &combo = *wrapper.ListCombo;
    // The selection is remembered by string id so that it survives the Clear and refill.
    const std::string selected = combo.SelectedStrId();
    combo.BeginUpdate();
    combo.Clear();
    // Type 2 marks the in-memory default list and type 3 marks a file. These match the sourceType
    // values that LoadActionList accepts.
    combo.AddItem("Default List", "default", 2);
    if (!folder.empty()) {
      for (const std::string &path : finder.GetFilesWithPrefixAndExt(folder, wrapper.ListExtension)) {
        // The id is the path relative to the list folder. For example, folder ".../actionlists/"
        // and file ".../actionlists/sub/work.al" give id "sub/work.al", shown as "sub/work".
        const std::string id = path.substr(folder.size());
        combo.AddItem(WithoutExtension(id, wrapper.ListExtension), id, 3);
      }
    }
    combo.SetSorted(true);
    if (!selected.empty()) combo.SetSelectedStrId(selected);
    combo.EndUpdate();
  }
  // Returns the number of distinct list folders, or 0 when there are no action-list controls.
  return int32_t(folders.size());
}

bool TSettingsContainerSpr::LoadActionList(int32_t controlId, int32_t sourceType, const std::string &listId) {
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (wrapper == nullptr || !wrapper->ListTable || !wrapper->ListMemo) return false;
  // The control's ParentID serves as the wrapper index that WriteBackActionList expects.
  const int32_t wrapperIndex = Control(controlId).ParentID;
  auto &rec = ControlRecord(controlId);
  // Undoes a rejected choice. The stored setting and the combo go back to the list whose content
  // is still in the view.
  auto showCurrent = [&]() {
    // The choice goes back to the list still shown.
    rec.ValueStr = wrapper->CurrentListID;
    rec.ValueInt = wrapper->CurrentListType;
    if (wrapper->ListCombo) wrapper->ListCombo->SetSelectedStrId(wrapper->CurrentListID);
  };
  // Only sources 2 and 3 change which list is current. Sources 6 and 7 just re-render the same
  // list after the view has switched.
  const bool listSource = sourceType == 2 || sourceType == 3;
  // A rejected file id resets the combo only when some list is already shown (CurrentListType 0
  // means none yet).
  if (listSource && sourceType == 3 && !IsSafeListId(listId)) {
    if (wrapper->CurrentListType != 0) showCurrent();
    return false;
  }
  // Edits are written back only when the user picks a different list. Reloading the same list does
  // not trigger a write.
  if (listSource && wrapper->ListChanged &&
      (listId != wrapper->CurrentListID || sourceType != wrapper->CurrentListType)) {
    // Unwritten edits keep their list on screen until they are written or discarded.
    if (!WriteBackActionList(wrapperIndex)) {
      showCurrent();
      return false;
    }
  }
  std::string text;
  std::string path;
  switch (sourceType) {
  case 2: text = wrapper->DefaultListText; break;
  case 3:
    path = ActionListFolderOf(controlId) + listId;
    // A missing file leaves text empty, so the view shows an empty list rather than failing.
    if (IsRegularFile(path)) text = ReadTextFileAutoDetect(path);
    break;
  // Source 6 converts the text field's content into the table when switching to table view.
  case 6: text = wrapper->ListMemo->Text(); break;
  case 7:
    // Source 7 turns the table's rows into text when switching to text view. Without an ActionList
    // it falls back to the text field's own content.
    text = ActionList != nullptr ? ActionListTextFromListView(*wrapper->ListTable, *ActionList, false)
                                 : wrapper->ListMemo->Text();
    break;
  default: return false;
  }
  // Suppresses ActionListEdited for the change signals the fill below fires, so loading does not
  // mark the list as changed.
  actionListLoading_ = true;
  if (wrapper->ViewMode == 0) {
    if (ActionList != nullptr)
      LoadActionListIntoListView(*wrapper->ListTable, *ActionList, text, true);
    else
      wrapper->ListTable->Model().DeleteAllItems();
  } else if (wrapper->ViewMode == 1) {
    wrapper->ListMemo->SetText(text);
  } else {
    // The flag is reset before this early return so that later edits are still reported.
    actionListLoading_ = false;
    return false;
  }
  if (listSource) {
    wrapper->CurrentListID = listId;
    wrapper->CurrentListType = sourceType;
    wrapper->CurrentListFile = sourceType == 3 ? path : std::string();
    // A freshly loaded list has no unwritten edits.
    wrapper->ListChanged = false;
    wrapper->SelectedStrID = listId;
    rec.ValueStr = listId;
    rec.ValueInt = sourceType;
    if (wrapper->ListCombo) wrapper->ListCombo->SetSelectedStrId(listId);
  }
  actionListLoading_ = false;
  return true;
}

void TSettingsContainerSpr::ActionListEdited(int32_t controlId) {
  // Ignores changes caused by loading or pasting, which set actionListLoading_.
  if (actionListLoading_) return;
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (wrapper == nullptr || !wrapper->ListTable || !wrapper->ListMemo) return;
  // PendingText always holds the list as text, whichever view the user edited.
  if (wrapper->ViewMode == 0)
    wrapper->PendingText = ActionList != nullptr ? ActionListTextFromListView(*wrapper->ListTable, *ActionList, false)
                                                 : std::string();
  else
    wrapper->PendingText = wrapper->ListMemo->Text();
  wrapper->ListChanged = true;
  ReportActionListChange(controlId);
}

void TSettingsContainerSpr::ReportActionListChange(int32_t controlId) {
  // Only the control id is passed on; the text and numbers are left empty or zero.
  if (OnCustomTabValueChange) OnCustomTabValueChange(this, controlId, std::string(), 0, 0.0);
}

bool TSettingsContainerSpr::WriteBackActionList(int32_t wrapperIndex) {
  if (wrapperIndex < 0 || wrapperIndex >= int32_t(ActionListWrappers().size())) return false;
  TSettingsContainerActionListWrapper &wrapper = *ActionListWrapper(ActionListWrappers()[size_t(wrapperIndex)].ControlID);
  bool ok = false;
  // The default list lives only in memory, in DefaultListText, so writing it back cannot fail.
  if (wrapper.CurrentListType == 2) {
    wrapper.DefaultListText = wrapper.PendingText;
    ok = true;
  } else if (wrapper.CurrentListType == 3) {
    const std::string &path = wrapper.CurrentListFile;
    const size_t slash = path.rfind('/');
    // Creates the list folder and any subfolders of the id first, because a new list or a
    // subfolder id may point into a folder that does not exist yet.
    if (slash != std::string::npos) QDir().mkpath(Q(path.substr(0, slash)));
    ok = !path.empty() && WriteTextFile(wrapper.PendingText, path, cpUTF8, false, false);
    if (!ok) {
      // The edits stay pending: the user may fix the folder and save again,
      // or discard them.
      ShowOKDialog(T(txError),
                   T(txThisFileCouldNotBeCreated) + kCRLF + kCRLF + UTF8ShownInMessage(path) + kCRLF + kCRLF +
                       (PathExists(path) ? T(txPossiblyTheFileIsBlockedBy) : T(txPossiblyTheProgramDoesNotHave)),
                   T(txOK));
      return false;
    }
  }
  // Any other CurrentListType, such as 0 when no list was loaded, returns false and keeps the
  // edits pending.
  if (!ok) return false;
  wrapper.PendingText.clear();
  wrapper.ListChanged = false;
  return true;
}

void TSettingsContainerSpr::SaveActionLists() {
  for (int32_t i = 0; i < int32_t(ActionListWrappers().size()); ++i)
    if (ActionListWrappers()[size_t(i)].ListChanged) WriteBackActionList(i);
}

void TSettingsContainerSpr::ActionListButtonClick(int32_t controlId, int32_t tag) {
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (wrapper == nullptr) return;
  switch (tag) {
  // Tag 1 opens an editor for a new list with no data.
  case 1: OpenActionListEditor(controlId, 1, std::string()); break;
  case 2:
    // Edits are written back before the editor opens, so the editor reads the current content. If
    // the write fails, the editor does not open.
    if (wrapper->ListChanged && !WriteBackActionList(Control(controlId).ParentID)) return;
    // The default list is passed to the editor as text and a file list as its full path;
    // OpenActionListEditor compares that path to find an editor already open.
    if (wrapper->CurrentListType == 2)
      OpenActionListEditor(controlId, 2, wrapper->DefaultListText);
    else if (wrapper->CurrentListType == 3)
      OpenActionListEditor(controlId, 3, wrapper->CurrentListFile);
    break;
  case 3: {
    if (wrapper->CurrentListType != 2 && wrapper->CurrentListType != 3) return;
    const bool isDefault = wrapper->CurrentListType == 2;
    const std::string shown =
        isDefault ? T(txDefault) : UTF8ShownInMessage(WithoutExtension(wrapper->CurrentListID, wrapper->ListExtension));
    if (QuestionDialogStd(T(txConfirmation), StrReplaceAll(T(txDoYouReallyWantToDelete), "<X>", shown), T(txYes),
                          T(txCancel), kNotGiven) != mrYes)
      return;
    if (isDefault) {
      // Deleting the default list only empties the in-memory text; there is no file to remove.
      wrapper->DefaultListText.clear();
      ReportActionListChange(controlId);
      ShowOKDialog(T(txInformation), T(txDeletedSuccessfully), T(txOK));
      return;
    }
    const std::string path = wrapper->CurrentListFile;
    // The entry goes quietly: the view keeps the deleted list until the
    // user chooses another one.
    auto removeEntry = [wrapper]() {
      if (!wrapper->ListCombo) return;
      TIDComboBox &combo = *wrapper->ListCombo;
      const auto handler = std::move(combo.OnChange);
      combo.OnChange = nullptr;
      combo.DeleteItem(wrapper->CurrentListID, 3);
      combo.OnChange = handler;
    };
    // A file already gone still loses its entry, but the user is told it was not found.
    if (!PathExists(path)) {
      removeEntry();
      ShowOKDialog(T(txError),
                   T(txThisFileCouldNotBeDeleted) + kCRLF + kCRLF + UTF8ShownInMessage(path) + kCRLF + kCRLF +
                       T(txTheFileWasNotFound),
                   T(txOK));
    } else if (QFile::remove(Q(path))) {
      removeEntry();
      ShowOKDialog(T(txInformation), T(txDeletedSuccessfully), T(txOK));
    } else {
      ShowOKDialog(T(txError),
                   T(txThisFileCouldNotBeDeleted) + kCRLF + kCRLF + UTF8ShownInMessage(path) + kCRLF + kCRLF +
                       T(txPossiblyTheFileIsBlockedBy),
                   T(txOK));
    }
    break;
  }
  default: break;
  }
}

bool TSettingsContainerSpr::PrepareActionListPopup(int32_t controlId) {
  QMenu *popup = ActionListPopupMenu();
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (popup == nullptr || wrapper == nullptr || !wrapper->ListTable) return false;
  popupControl_ = controlId;
  // In text view, the row counts, masks and swap flag stay zero, which hides every item that acts
  // on rows.
  const bool tableShown = wrapper->ViewMode == 0;
  const TVirtualListView &table = *wrapper->ListTable;
  int32_t rows = 0;
  int32_t selected = 0;
  uint32_t addMask = 0;
  uint32_t removeMask = 0;
  bool canSwap = false;
  if (tableShown) {
    rows = table.Model().GetItemCount();
    const TBooleanArray flags = table.SelectedFlags();
    selected = int32_t(std::count(flags.begin(), flags.end(), true));
    if (ActionList != nullptr) {
      // The masks hold one bit per option ordinal 0 to 2. For example, addMask 0b101 shows tags 14
      // and 16 but hides 15.
      ActionRowsGetOptionMasks(table, *ActionList, true, addMask, removeMask);
      canSwap = ActionRowsCanSwapParameters(table, *ActionList);
    }
  }
  const QClipboard *clipboard = QGuiApplication::clipboard();
  // Paste is offered only when the clipboard holds non-empty text.
  const bool clipboardText = clipboard != nullptr && !clipboard->text().isEmpty();
  for (QAction *action : popup->actions()) {
    if (action->isSeparator()) continue;
    const int32_t tag = action->data().toInt();
    bool visible = false;
    switch (tag) {
    case 9: visible = true; break;
    case 10: visible = selected > 0; break;
    case 11: visible = tableShown && clipboardText; break;
    case 12: visible = canSwap; break;
    case 14:
    case 15:
    case 16: visible = (addMask & (1u << (tag - 14))) != 0; break;
    case 17:
    case 18:
    case 19: visible = (removeMask & (1u << (tag - 17))) != 0; break;
    case 4:
    // Shown only when some but not all rows are selected. For example, 3 of 5 selected shows both
    // items, while 5 of 5 hides them.
    case 5: visible = tableShown && selected > 0 && selected < rows; break;
    case 6: visible = tableShown && rows > 0; break;
    case 7: visible = !tableShown; break;
    case 8: visible = tableShown; break;
    case 13: visible = wrapper->ListChanged; break;
    default: break;
    }
    action->setVisible(visible);
  }
  // Separators are tidied only after the items are hidden, so that they can follow the new
  // visibility.
  HideRedundantMenuSeparators(popup);
  // Returns false when only separators would be visible, so the caller does not open an empty
  // menu.
  for (QAction *action : popup->actions())
    if (!action->isSeparator() && action->isVisible()) return true;
  return false;
}

void TSettingsContainerSpr::ActionListMenuClick(int32_t controlId, int32_t tag) {
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (wrapper == nullptr || !wrapper->ListTable || !wrapper->ListMemo) return;
  TVirtualListView &table = *wrapper->ListTable;
  switch (tag) {
  case 4: table.DeleteSelectedItems(); break;
  case 5: table.DeleteUnselectedItems(); break;
  case 6: table.Model().DeleteAllItems(); break;
  case 7:
    // Tag 7 switches to the table. ViewMode is set before LoadActionList because that method picks
    // its target view from ViewMode.
    if (wrapper->ViewMode == 0) break;
    wrapper->ListMemo->hide();
    table.show();
    wrapper->ViewMode = 0;
    // Source 6 carries the text field's content, including unwritten edits, into the table instead
    // of rereading the list.
    LoadActionList(controlId, 6, wrapper->CurrentListID);
    break;
  case 8:
    if (wrapper->ViewMode == 1) break;
    table.hide();
    wrapper->ListMemo->show();
    wrapper->ViewMode = 1;
    // Source 7 renders the table's current rows as text, so unwritten table edits are kept.
    LoadActionList(controlId, 7, wrapper->CurrentListID);
    break;
  case 9: OpenNewActionDialog(controlId); break;
  case 10: {
    if (ActionList == nullptr) break;
    const std::string text = ActionListTextFromListView(table, *ActionList, true);
    // Nothing is copied when the text is empty or only whitespace, so the clipboard keeps its old
    // content.
    if (!Trim(text).empty()) QGuiApplication::clipboard()->setText(Q(text));
    break;
  }
  case 11: {
    if (ActionList == nullptr || wrapper->ViewMode != 0) break;
    const int32_t before = table.Model().GetItemCount();
    // The loading flag hides the row-by-row model changes; afterwards, one ActionListEdited is
    // issued only if the paste added rows.
    actionListLoading_ = true;
    LoadActionListIntoListView(table, *ActionList, QGuiApplication::clipboard()->text().toStdString(), false);
    actionListLoading_ = false;
    if (table.Model().GetItemCount() != before) ActionListEdited(controlId);
    break;
  }
  case 12:
    if (ActionList == nullptr) break;
    ActionRowsSwapParameters(table, *ActionList);
    // The swap and the option changes call ActionListEdited themselves to record the new text and
    // report the change.
    ActionListEdited(controlId);
    break;
  case 13:
    // Clearing the flag and PendingText first means the reload cannot try to write the discarded
    // edits back. The list is then read fresh from its default text or file.
    wrapper->ListChanged = false;
    wrapper->PendingText.clear();
    LoadActionList(controlId, wrapper->CurrentListType, wrapper->CurrentListID);
    ReportActionListChange(controlId);
    break;
  case 14:
  case 15:
  case 16:
    if (ActionList == nullptr) break;
    ActionRowsAddOption(table, *ActionList, tag - 14);
    ActionListEdited(controlId);
    break;
  case 17:
  case 18:
  case 19:
    if (ActionList == nullptr) break;
    ActionRowsRemoveOption(table, *ActionList, tag - 17);
    ActionListEdited(controlId);
    break;
  default: break;
  }
}

int32_t TSettingsContainerSpr::OpenActionListEditor(int32_t controlId, int32_t listType, const std::string &data) {
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (wrapper == nullptr) return -1;
  // Only default and file lists are matched to an open editor. A new list (type 1) always gets a
  // new window.
  if (listType == 2 || listType == 3) {
    const std::string file = listType == 3 ? data : std::string();
    for (size_t i = 0; i < editors_.size(); ++i) {
      TSettingsContainerActionListEditorSpr *open = editors_[i].data();
      // Closed editors appear as null entries and are skipped. For the default list, file is empty
      // and matches the editor's empty file name.
      if (open == nullptr || open->ActionListType() != listType || open->ActionListFile() != file) continue;
      open->show();
      open->raise();
      open->activateWindow();
      return int32_t(i);
    }
  }
  auto *editor = new TSettingsContainerActionListEditorSpr(nullptr);
  // The index is the editor's slot in editors_. It is handed to Setup so that OnUnregister can
  // clear exactly that slot.
  const int32_t index = int32_t(editors_.size());
  editors_.emplace_back(editor);
  editor->Container = this;
  editor->OnActionListChange = [this](QWidget *, int32_t control, bool nameChanged) {
    TSettingsContainerActionListWrapper *target = ActionListWrapper(control);
    // A renamed or new list needs the combo refreshed through ControlValueChange; other edits are
    // only reported.
    if (nameChanged && target != nullptr && target->ListCombo)
      ControlValueChange(target->ListCombo.data());
    else
      ReportActionListChange(control);
  };
  editor->OnSettingsChange = [this](QWidget *sender, int32_t) {
    if (auto *source = qobject_cast<TSettingsContainerActionListEditorSpr *>(sender))
      lastViewMode_ = source->DialogMode();
  };
  editor->OnDefaultActionListChange = [this](QWidget *, int32_t control, const std::string &text) {
    if (TSettingsContainerActionListWrapper *target = ActionListWrapper(control)) target->DefaultListText = text;
  };
  editor->OnUnregister = [this](QWidget *, int32_t editorIndex) {
    if (editorIndex >= 0 && editorIndex < int32_t(editors_.size())) editors_[size_t(editorIndex)] = nullptr;
    // Once every slot is empty the vector is cleared, so indices start at 0 again; while any
    // window is open, slots keep their positions.
    if (std::all_of(editors_.begin(), editors_.end(), [](const auto &e) { return e.isNull(); })) editors_.clear();
  };
  editor->Setup(index, controlId, ActionList, wrapper->ListFolder, wrapper->ListExtension, listType, data,
                wrapper->GroupFilter, lastViewMode_, Language());
  return index;
}

int32_t TSettingsContainerSpr::OpenNewActionDialog(int32_t controlId) {
  TSettingsContainerActionListWrapper *wrapper = ActionListWrapper(controlId);
  if (wrapper == nullptr) return -1;
  // New-action windows are never reused: every call opens another one.
  auto *dialog = new TSettingsContainerActionListNewActionDialogSpr(nullptr);
  const int32_t index = int32_t(newActionDialogs_.size());
  newActionDialogs_.emplace_back(dialog);
  dialog->Container = this;
  dialog->OnGetTarget = [this](int32_t control, TVirtualListView *&table, TAdvancedMemo *&textField) {
    TSettingsContainerActionListWrapper *target = ActionListWrapper(control);
    // Gives the dialog only the view that is shown. Exactly one of table and textField is non-null
    // when the control exists, and both are null when it does not.
    table = target != nullptr && target->ViewMode == 0 ? target->ListTable.data() : nullptr;
    textField = target != nullptr && target->ViewMode == 1 ? target->ListMemo.data() : nullptr;
  };
  dialog->OnUnregister = [this](QWidget *, int32_t dialogIndex) {
    if (dialogIndex >= 0 && dialogIndex < int32_t(newActionDialogs_.size()))
      newActionDialogs_[size_t(dialogIndex)] = nullptr;
    if (std::all_of(newActionDialogs_.begin(), newActionDialogs_.end(), [](const auto &d) { return d.isNull(); }))
      newActionDialogs_.clear();
  };
  dialog->Setup(index, controlId, ActionList, wrapper->GroupFilter, Language());
  return index;
}

void TSettingsContainerSpr::ActionListSetLanguage() {
  const std::string columns[] = {T(txAction), T(txScope), T(txParameter) + " 1", T(txParameter) + " 2", T(txOptions)};
  const std::string buttons[] = {T(txNewActionList), T(txEdit), T(txDelete)};
  for (const auto &wrapper : ActionListWrappers()) {
    if (wrapper.ListTable) {
      TVirtualListViewModel &model = wrapper.ListTable->Model();
      // Sets the five column captions in order: action, scope, parameter 1, parameter 2 and
      // options.
      for (int32_t i = 0; i < 5; ++i) model.SetColumnCaption(vlvColCustomStr, i, columns[i]);
      wrapper.ListTable->UpdateColumns(true, false);
      if (ActionList != nullptr) {
        for (int32_t row = 0; row < model.GetItemCount(); ++row) {
          TVirtualListViewItem &item = model.ItemRef(row);
          const TActionListActionDefinition *def = ActionList->Definition(item.Data);
          // Only kinds 0 and 4 have a fixed scope text, so their second cell is rebuilt in the new
          // language; rows of other kinds keep the scope the user entered.
          if (def == nullptr || (def->Kind != 0 && def->Kind != 4) || item.StrCells.size() < 2) continue;
          item.StrCells[1] = FixedScopeText(*def);
        }
        model.Repaint();
      }
    }
    for (size_t i = 0; i < wrapper.Buttons.size() && i < 3; ++i)
      if (wrapper.Buttons[i]) wrapper.Buttons[i]->setText(Q(buttons[i]));
    if (wrapper.ListCombo) {
      const int32_t index = wrapper.ListCombo->IndexOfIds("default", 2);
      // The default entry keeps the same fixed caption in every language.
      if (index >= 0) wrapper.ListCombo->SetDisplayedText(index, "Default List");
    }
  }
  for (const auto &editor : editors_)
    if (editor) editor->SetLanguage(Language());
  for (const auto &dialog : newActionDialogs_)
    if (dialog) dialog->SetLanguage(Language());
  if (QMenu *popup = ActionListPopupMenu()) {
    for (QAction *action : popup->actions()) {
      if (action->isSeparator()) continue;
      const int32_t tag = action->data().toInt();
      std::string caption;
      switch (tag) {
      case 9: caption = T(txNewAction); break;
      case 10: caption = T(txCopy); break;
      case 11: caption = T(txPaste); break;
      case 12: caption = T(txSwapParameters); break;
      case 14:
      case 15:
      // Each option item gets the same text with the option name for its ordinal 0 to 2 put in,
      // the same ordinals PrepareActionListPopup uses for its mask bits.
      case 16: caption = ActionListOptionText(689, tag - 14); break;
      case 17:
      case 18:
      case 19: caption = ActionListOptionText(690, tag - 17); break;
      case 4: caption = T(txRemoveSelected); break;
      case 5: caption = T(txRemoveNotSelected); break;
      case 6: caption = T(txRemoveAll); break;
      case 7: caption = StrReplaceAll(T(txShowAsX), "<X>", T(txList)); break;
      case 8: caption = StrReplaceAll(T(txShowAsX), "<X>", T(txText)); break;
      case 13: caption = T(txDiscardChanges); break;
      default: break;
      }
      action->setText(Q(caption));
    }
  }
}

} // namespace ombrix
