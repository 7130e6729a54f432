/*
 * Provides a stand-alone window for editing a whole action list. On the left it has a name field
 * and an action composer, made of a type list, a config panel and Add/Update buttons. On the right
 * the list is shown either as a five-column table or as plain text, and `dialogMode_` (0 = table,
 * 1 = text) decides which view `CurrentText`, Add and the loaders use. `Setup` must run after
 * construction: it loads the list by `actionListType_` (1 = new, 2 = default text, 3 = file path)
 * and then shows the window. `loading_` is raised around every programmatic load so that change
 * signals don't set `modified_`, and `closeEvent` uses `modified_` to ask about saving. `Save`
 * writes a file under the user config folder (or hands the default list's text to
 * `OnDefaultActionListChange`), refreshes the list combo and asks `Container` to reload.
 */
#include "options/SettingsContainerActionListEditor.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLConfig.h"
#include "base/OBLFileAndDirFuncs.h"
#include "base/OBLTextFiles.h"
#include "base/OBLUnicodeShown.h"
#include "controls/AdvancedEdit.h"
#include "controls/AdvancedMemo.h"
#include "controls/CollapsiblePanel.h"
#include "controls/EscapeOrder.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/PaddingButton.h"
#include "controls/SplitterPanel.h"
#include "controls/TabbedLabel.h"
#include "controls/VirtualListView.h"
#include "options/OBLActionListObjetcs.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "options/SettingsContainerSpr.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace ombrix {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }
// Looks up a localized text by its id in `TextTable`.
const std::string &T(int32_t id) { return TextTable[id]; }
const std::string kCRLF = "\r\n";

// Shows a message with only an OK button, using a localized caption.
void Note(int32_t captionId, const std::string &text) { ShowOKDialog(T(captionId), text, T(txOK)); }

// True only when a clipboard exists and holds non-empty text. This decides whether Paste is
// offered.
bool ClipboardHasText() {
  const QClipboard *clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr && !clipboard->text().isEmpty();
}

} // namespace

// Puts the option name in place of "<X>" in a localized template. `ordinal` must be 0 to 2, for
// example 1 gives "-r (regex)".
std::string ActionListOptionText(int32_t textId, int32_t ordinal) {
  // The option names of the menus, by option letter ordinal.
  static const char *const kOptionNames[3] = {"-c (case)", "-r (regex)", "-a (match all)"};
  return StrReplaceAll(T(textId), "<X>", kOptionNames[ordinal]);
}

// Returns an empty string when there is no user config folder; `Save` reports that as a write
// error. Otherwise it appends the folder name and a slash, for example a base of "/cfg/" and
// "lists" give "/cfg/lists/".
std::string ActionListFolderPath(const std::string &folderName) {
  const std::string base = GetUserConfigFolder(kActionListProgramName);
  if (base.empty()) return {};
  return base + folderName + "/";
}

// A top-level window that stays on top. Because of `WA_DeleteOnClose` the object is deleted once a
// close is accepted.
TSettingsContainerActionListEditorSpr::TSettingsContainerActionListEditorSpr(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1100, 670);
  setMinimumSize(550, 350);
  auto *main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  menuBar_ = new QMenuBar(this);
  main->setMenuBar(menuBar_);
  fileMenu_ = menuBar_->addMenu("File");
  viewMenu_ = menuBar_->addMenu("View");
  // Each action stores its command tag as data so that `MenuAction` can find it again. Shortcuts
  // are scoped to this window.
  auto addItem = [this](QMenu *menu, const char *caption, int32_t tag, const QKeySequence &shortcut) {
    QAction *action = menu->addAction(caption);
    action->setData(tag);
    if (!shortcut.isEmpty()) {
      action->setShortcut(shortcut);
      action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, [this, tag]() { Command(tag); });
    return action;
  };
  addItem(fileMenu_, "Save", cmdSave, QKeySequence(Qt::CTRL | Qt::Key_S));
  // Stays hidden unless `Setup` loads the default list (type 2).
  addItem(fileMenu_, "Save as new Action List", cmdSaveAsNew, {})->setVisible(false);
  fileMenu_->addSeparator();
  // Escape closes only when no drop-down list or menu is open to take it.
  addItem(fileMenu_, "Close", cmdClose, QKeySequence(Qt::Key_Escape));
  LetOpenPopupsTakeEscapeFirst();
  addItem(viewMenu_, "List", cmdViewList, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
  addItem(viewMenu_, "Text", cmdViewText, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));

  splitter_ = new TSplitterPanel(this);
  main->addWidget(splitter_, 1);
  QWidget *left = splitter_->GetSide(0);
  QWidget *right = splitter_->GetSide(1);
  left->setMinimumWidth(200);
  right->setMinimumWidth(300);

  // Left: the name, then the composition of one action.
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(0);
  nameSection_ = new TCollapsiblePanel(left);
  nameSection_->SetCaption("Name of the Action List");
  nameSection_->SetAutoSize(true);
  nameSection_->SetOpen(true);
  auto *namePage = new QVBoxLayout(nameSection_->GetTab());
  namePage->setContentsMargins(8, 4, 8, 8);
  nameEdit_ = new TAdvancedEdit(nameSection_->GetTab());
  namePage->addWidget(nameEdit_);
  leftLayout->addWidget(nameSection_);

  actionSection_ = new TCollapsiblePanel(left);
  actionSection_->SetCaption("New Action");
  actionSection_->SetOpen(true);
  auto *actionPage = new QVBoxLayout(actionSection_->GetTab());
  actionPage->setContentsMargins(0, 0, 0, 0);
  scrollBox_ = new QScrollArea(actionSection_->GetTab());
  scrollBox_->setWidgetResizable(true);
  scrollBox_->setFrameShape(QFrame::NoFrame);
  auto *scrollContent = new QWidget;
  auto *scrollLayout = new QVBoxLayout(scrollContent);
  scrollLayout->setContentsMargins(0, 4, 0, 4);
  // Choosing another type resets the panel and forgets the edited row, so Update can't overwrite a
  // row of a different action. It also hides the Update button.
  typeList_ = new TSettingsContainerActionListDialogActionTypeContainer(scrollContent, 8, 8,
                                                                      [this](QWidget *, int32_t value) {
                                                                        config_->SetActionType(value);
                                                                        editedRow_ = -1;
                                                                        ShowUpdate(false);
                                                                      });
  scrollLayout->addWidget(typeList_);
  config_ = new TSettingsContainerActionListDialogActionConfigContainer(scrollContent, 8, 8);
  scrollLayout->addWidget(config_);
  auto *buttonRow = new QWidget(scrollContent);
  auto *buttonLayout = new QHBoxLayout(buttonRow);
  buttonLayout->setContentsMargins(8, 8, 8, 8);
  buttonLayout->setSpacing(20);
  addButton_ = new QPushButton("Add", buttonRow);
  updateButton_ = new QPushButton("Update", buttonRow);
  // The tag property lets one connection route both buttons through `Command`.
  addButton_->setProperty("tag", cmdAdd);
  updateButton_->setProperty("tag", cmdUpdate);
  for (QPushButton *button : {addButton_, updateButton_}) {
    button->setAutoDefault(false);
    buttonLayout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button]() { Command(button->property("tag").toInt()); });
  }
  buttonLayout->addStretch(1);
  // Shown only once a table row has been loaded into the composer.
  updateButton_->hide();
  scrollLayout->addWidget(buttonRow);
  scrollLayout->addStretch(1);
  scrollBox_->setWidget(scrollContent);
  actionPage->addWidget(scrollBox_);
  leftLayout->addWidget(actionSection_, 1);

  // Right: the list as a table or as text.
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(4, 4, 4, 0);
  tabs_ = new TTabPanel(right);
  tabs_->SetCaption("Actions as");
  TTabPanelTab *listTab = tabs_->AddTab("List");
  TTabPanelTab *textTab = tabs_->AddTab("Text");
  rightLayout->addWidget(tabs_);
  auto *listLayout = new QVBoxLayout(listTab);
  listLayout->setContentsMargins(0, 0, 0, 0);
  table_ = new TVirtualListView(listTab);
  table_->SetMultiSelect(true);
  // Each row holds five strings: action name, scope, parameter 1, parameter 2 and options.
  table_->Model().EnsureStrCellCount(5);
  const char *const captions[] = {"Action", "Scope", "Parameter 1", "Parameter 2", "Options"};
  const int32_t widths[] = {130, 140, 175, 175, 80};
  for (int32_t i = 0; i < 5; ++i)
    table_->AddColumn(vlvColCustomStr, i, captions[i], widths[i], 0, Qt::AlignLeft, i == 0 ? vlvEditNone : vlvEditText);
  table_->SetColumnAutoSize(true);
  listLayout->addWidget(table_);
  auto *textLayout = new QVBoxLayout(textTab);
  textLayout->setContentsMargins(0, 0, 0, 0);
  memo_ = new TAdvancedMemo(textTab);
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  textLayout->addWidget(memo_);
  tabs_->SetTabIndex(0);
  // Tab clicks go through `SwitchView`, which refuses the list view when there are no definitions
  // and puts the tab back.
  tabs_->OnTabChange = [this](TTabPanel *, int32_t index) { SwitchView(index); };

  // Bottom bar: both buttons at the right edge.
  auto *bottom = new QWidget(this);
  auto *bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(8, 7, 8, 10);
  bottomLayout->addStretch(1);
  saveButton_ = new TPaddingButton("Save", bottom);
  discardButton_ = new TPaddingButton("Discard Changes", bottom);
  saveButton_->setProperty("tag", cmdSave);
  discardButton_->setProperty("tag", cmdDiscard);
  for (TPaddingButton *button : {saveButton_, discardButton_}) {
    button->setMinimumWidth(100);
    button->setAutoDefault(false);
    bottomLayout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button]() { Command(button->property("tag").toInt()); });
  }
  main->addWidget(bottom);

  // The table's context menu.
  popup_ = new QMenu(this);
  // A tag of 0 marks a separator. The option tags run in sequence, so `cmdAddOptionC + i` and
  // `cmdRemoveOptionC + i` match ordinal i of `ActionListOptionText`.
  const std::pair<int32_t, const char *> items[] = {
      {cmdCopy, "Copy"}, {cmdPaste, "Paste"}, {0, nullptr}, {cmdSwap, "Swap Parameters"},
      {cmdAddOptionC, "Add Option -c (case)"}, {cmdAddOptionC + 1, "Add Option -r (regex)"},
      {cmdAddOptionC + 2, "Add Option -a (match all)"}, {cmdRemoveOptionC, "Remove Option -c (case)"},
      {cmdRemoveOptionC + 1, "Remove Option -r (regex)"}, {cmdRemoveOptionC + 2, "Remove Option -a (match all)"},
      {0, nullptr}, {cmdRemoveSelected, "Remove Selected"}, {cmdRemoveNotSelected, "Remove not Selected"},
      {cmdRemoveAll, "Remove All"}};
  for (const auto &[tag, caption] : items) {
    QAction *action = tag == 0 ? popup_->addSeparator() : popup_->addAction(caption);
    action->setData(tag);
    // C++17 can't capture a structured binding, so the tag is copied into a named capture.
    // Separators get no handler.
    if (tag != 0) connect(action, &QAction::triggered, this, [this, tag = tag]() { Command(tag); });
  }
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    // The position arrives in viewport coordinates, as for any scroll area. The menu opens only
    // when `PreparePopup` leaves a visible command.
    if (PreparePopup()) popup_->popup(table_->viewport()->mapToGlobal(pos));
  });

  // Edits.
  table_->Model().OnChange = [this](TVirtualListViewModel &) {
    if (!loading_) SetModified();
  };
  table_->OnCopy = [this](TVirtualListView &) { Command(cmdCopy); };
  table_->OnPaste = [this](TVirtualListView &) { Command(cmdPaste); };
  table_->OnSelectVirtualListItem = [this](TVirtualListView &, int32_t, bool selected, int32_t index, int32_t) {
    TableRowSelected(index, selected);
  };
  // The row's `Data` holds the definition index, and rows without a definition are never edited.
  // The scope cell is editable only for kinds 1 to 3, a parameter cell only when its type is
  // non-zero, and the options cell only when the action accepts letters.
  table_->OnCellChangeInit = [this](TVirtualListView &, const TVirtualListViewCellInfo &cell, int32_t, int32_t,
                                    std::string &, bool &, bool &showEditInput) {
    const int32_t index = table_->Model().RowIndexOfPosition(cell.ItemIndex);
    const TActionListActionDefinition *def =
        actionList_ != nullptr && index >= 0 ? actionList_->Definition(table_->Model().Item(index).Data) : nullptr;
    if (def == nullptr) {
      showEditInput = false;
      return;
    }
    switch (cell.ColumnIndex) {
    case 1: showEditInput = def->Kind >= 1 && def->Kind <= 3; break;
    case 2: showEditInput = def->Param1Type != 0; break;
    case 3: showEditInput = def->Param2Type != 0; break;
    case 4: showEditInput = ActionAcceptsLetters(*def); break;
    default: showEditInput = false; break;
    }
  };
  connect(memo_, &QPlainTextEdit::textChanged, this, [this]() {
    if (!loading_) SetModified();
  });
  connect(nameEdit_, &QLineEdit::textChanged, this, [this]() {
    if (!loading_) SetModified();
  });
  // Before `Setup`, `newList_` is false and there is no file, so the generic title is shown.
  RefreshCaption();
}

TSettingsContainerActionListEditorSpr::~TSettingsContainerActionListEditorSpr() = default;

// Searches both menus by tag and returns null when no action has it.
QAction *TSettingsContainerActionListEditorSpr::MenuAction(int32_t tag) const {
  for (QMenu *menu : {fileMenu_, viewMenu_})
    for (QAction *action : menu->actions())
      if (!action->isSeparator() && action->data().toInt() == tag) return action;
  return nullptr;
}

QAction *TSettingsContainerActionListEditorSpr::PopupAction(int32_t tag) const {
  for (QAction *action : popup_->actions())
    if (!action->isSeparator() && action->data().toInt() == tag) return action;
  return nullptr;
}

// `data` is the list text for type 2 and the file path for type 3, and it is unused for type 1.
void TSettingsContainerActionListEditorSpr::Setup(int32_t editorIndex, int32_t controlIndex,
                                                  TActionListObj *actionList, const std::string &folderName,
                                                  const std::string &fileExtension, int32_t listType,
                                                  const std::string &data, int32_t groupFilter, int32_t viewMode,
                                                  int32_t language) {
  editorIndex_ = editorIndex;
  controlIndex_ = controlIndex;
  actionList_ = actionList;
  groupFilter_ = groupFilter;
  folderName_ = folderName;
  fileExtension_ = fileExtension;
  actionListType_ = listType;
  actionListFile_.clear();
  // Out-of-range modes fall back to the table, for example a `viewMode` of 5 gives 0.
  dialogMode_ = viewMode > 1 || viewMode < 0 ? 0 : viewMode;
  // Without definitions the table cannot hold the list; the text keeps it.
  if (actionList_ == nullptr) dialogMode_ = 1;
  loading_ = true;
  // `dialogMode_` already equals this index, so a tab-change callback fired here returns early in
  // `SwitchView`.
  tabs_->SetTabIndex(dialogMode_);
  loading_ = false;
  SetLanguage(language);
  loading_ = true;
  // A new list starts empty with a placeholder name. The default list has a fixed name and a
  // hidden name field, and it offers "Save as new".
  if (listType == 1) {
    newList_ = true;
    nameEdit_->setText(Q(T(txNewActionList)));
  } else if (listType == 2) {
    newList_ = false;
    nameEdit_->setText("default");
    LoadIntoCurrentView(data);
    nameSection_->hide();
    if (QAction *saveAsNew = MenuAction(cmdSaveAsNew)) saveAsNew->setVisible(true);
  } else if (listType == 3) {
    newList_ = false;
    actionListFile_ = data;
    nameEdit_->setText(Q(ExtractFileNameBeforeFirstDot(data)));
    memo_->SetText("");
    table_->Model().DeleteAllItems();
    // Both views are cleared first. A missing file loads as empty text.
    LoadIntoCurrentView(IsRegularFile(data) ? ReadTextFileAutoDetect(data) : std::string());
  }
  loading_ = false;
  // Loading must not count as a change, so the flag is cleared after all content is in.
  modified_ = false;
  RefreshCaption();
  typeList_->Fill(actionList_, groupFilter_);
  typeList_->SetLanguage(language_);
  // The selection may still be -1 here if the type list chose nothing.
  config_->Init(actionList_, groupFilter_, typeList_->SelectedAction());
  config_->SetCaptions(language_);
  // Centres on the active window, or on the primary screen when this window is the active one or
  // none is.
  const QWidget *anchor = QApplication::activeWindow();
  if (anchor != nullptr && anchor != this)
    move(anchor->geometry().center() - rect().center());
  else if (const QScreen *screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
}

void TSettingsContainerActionListEditorSpr::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only `show()` calls produce non-spontaneous events, so the splitter position is set on those.
  // A restore from the window system keeps the user's position.
  if (!event->spontaneous()) splitter_->SetSplitterPosition(375);
}

// Saves and restores `loading_` so this works whether or not a caller has already raised it. It
// always leaves `modified_` false.
void TSettingsContainerActionListEditorSpr::LoadIntoCurrentView(const std::string &text) {
  const bool wasLoading = loading_;
  loading_ = true;
  if (dialogMode_ == 0) {
    if (actionList_ != nullptr) LoadActionListIntoListView(*table_, *actionList_, text, true);
  } else {
    memo_->SetText(text);
  }
  loading_ = wasLoading;
  modified_ = false;
}

std::string TSettingsContainerActionListEditorSpr::CurrentText() const {
  if (dialogMode_ == 1) return memo_->Text();
  return actionList_ != nullptr ? ActionListTextFromListView(*table_, *actionList_, false) : std::string();
}

void TSettingsContainerActionListEditorSpr::SwitchView(int32_t mode) {
  // Ignores the current mode and anything outside 0 and 1.
  if (mode == dialogMode_ || mode < 0 || mode > 1) return;
  if (mode == 0 && actionList_ == nullptr) {
    tabs_->SetTabIndex(dialogMode_);
    return;
  }
  const bool wasModified = modified_;
  // The text is taken in the old mode, before the mode changes.
  const std::string text = CurrentText();
  dialogMode_ = mode;
  loading_ = true;
  tabs_->SetTabIndex(mode);
  if (mode == 0) {
    // When coming from text mode, the memo still holds exactly the text just taken.
    if (actionList_ != nullptr) LoadActionListIntoListView(*table_, *actionList_, memo_->Text(), true);
  } else {
    memo_->SetText(text);
    // The edited row belongs to the table, so Update is hidden in text mode.
    ShowUpdate(false);
  }
  loading_ = false;
  // Switching the view alone is not an edit, so the earlier state is put back.
  modified_ = wasModified;
  if (OnSettingsChange) OnSettingsChange(this, controlIndex_);
}

void TSettingsContainerActionListEditorSpr::RefreshCaption() {
  if (newList_)
    setWindowTitle(Q(T(txNewActionList)));
  else if (!actionListFile_.empty())
    setWindowTitle(Q(T(txEditActionList) + ": " + ExtractFileNameBeforeFirstDot(actionListFile_)));
  else
    setWindowTitle(Q(T(txActionList)));
}

void TSettingsContainerActionListEditorSpr::ShowUpdate(bool visible) { updateButton_->setVisible(visible); }

// Reacts only to selections in list mode. The row's first cell is looked up as an action name, and
// rows with unknown names are ignored.
void TSettingsContainerActionListEditorSpr::TableRowSelected(int32_t index, bool selected) {
  if (!selected || actionList_ == nullptr || dialogMode_ != 0) return;
  const int32_t row = table_->Model().RowIndexOfPosition(index);
  if (row < 0) return;
  const TVirtualListViewItem &item = table_->Model().Item(row);
  auto cell = [&item](size_t i) { return i < item.StrCells.size() ? item.StrCells[i] : std::string(); };
  const int32_t definition = actionList_->FindAction(cell(0));
  if (definition < 0) return;
  // Stores the item's ID, not its position, as the target for Update.
  editedRow_ = item.ID;
  typeList_->SetSelectedAction(definition);
  config_->LoadAction(definition, cell(1), cell(2), cell(3), cell(4));
  ShowUpdate(true);
}

// Sets which context commands are visible and returns whether the menu is worth opening.
bool TSettingsContainerActionListEditorSpr::PreparePopup() {
  const TVirtualListViewModel &model = table_->Model();
  const int32_t rows = model.GetItemCount();
  const TBooleanArray flags = table_->SelectedFlags();
  const int32_t selected = int32_t(std::count(flags.begin(), flags.end(), true));
  const bool clipboardText = ClipboardHasText();
  uint32_t addMask = 0;
  uint32_t removeMask = 0;
  bool canSwap = false;
  if (actionList_ != nullptr) {
    ActionRowsGetOptionMasks(*table_, *actionList_, true, addMask, removeMask);
    canSwap = ActionRowsCanSwapParameters(*table_, *actionList_);
  }
  auto show = [this](int32_t tag, bool visible) {
    if (QAction *action = PopupAction(tag)) action->setVisible(visible);
  };
  show(cmdCopy, selected > 0);
  show(cmdPaste, clipboardText);
  show(cmdSwap, canSwap);
  for (int32_t i = 0; i < 3; ++i) {
    // Bit i of each mask stands for option ordinal i.
    show(cmdAddOptionC + i, (addMask & (1u << i)) != 0);
    show(cmdRemoveOptionC + i, (removeMask & (1u << i)) != 0);
  }
  // Both partial removes need some but not all rows selected. For example, with 3 rows and 3
  // selected both are hidden and only Remove All stays.
  show(cmdRemoveSelected, selected > 0 && selected < rows);
  show(cmdRemoveNotSelected, selected > 0 && selected < rows);
  show(cmdRemoveAll, rows > 0);
  HideRedundantMenuSeparators(popup_);
  // An empty table with nothing selected and nothing to paste shows no menu at all.
  if (rows == 0 && selected == 0 && !clipboardText) return false;
  for (QAction *action : popup_->actions())
    if (!action->isSeparator() && action->isVisible()) return true;
  return false;
}

void TSettingsContainerActionListEditorSpr::Command(int32_t tag) {
  switch (tag) {
  case cmdSave: Save(); break;
  // Turns the default list into a new file-backed list. The name field is shown and cleared, and
  // the list is marked modified so that closing asks to save.
  case cmdSaveAsNew:
    nameSection_->show();
    nameEdit_->clear();
    actionListType_ = 3;
    actionListFile_.clear();
    newList_ = true;
    RefreshCaption();
    modified_ = true;
    if (QAction *action = MenuAction(cmdSaveAsNew)) action->setVisible(false);
    break;
  case cmdDiscard:
    // Clearing the flag lets `closeEvent` close without asking.
    modified_ = false;
    close();
    break;
  case cmdClose: close(); break;
  case cmdAdd:
  case cmdUpdate:
    if (actionList_ == nullptr) break;
    // Update targets `editedRow_`, and Add passes -1. In text mode the action is appended to the
    // text instead.
    if (dialogMode_ == 0)
      config_->AddOrUpdateRow(*table_, tag == cmdUpdate ? editedRow_ : -1);
    else
      config_->AddToTextField(*memo_);
    modified_ = true;
    break;
  case cmdViewList: SwitchView(0); break;
  case cmdViewText: SwitchView(1); break;
  case cmdCopy: {
    if (actionList_ == nullptr) break;
    const std::string text = ActionListTextFromListView(*table_, *actionList_, true);
    // Leaves the clipboard untouched when the copied text is only whitespace.
    if (!Trim(text).empty()) QGuiApplication::clipboard()->setText(Q(text));
    break;
  }
  case cmdPaste: {
    if (actionList_ == nullptr) break;
    const int32_t before = table_->Model().GetItemCount();
    const bool wasModified = modified_;
    loading_ = true;
    LoadActionListIntoListView(*table_, *actionList_, QGuiApplication::clipboard()->text().toStdString(), false);
    loading_ = false;
    // Pasting marks the list modified only if rows were added, for example 4 rows before and 6
    // after. Text with no usable actions leaves the flag as it was.
    modified_ = wasModified || table_->Model().GetItemCount() != before;
    break;
  }
  case cmdRemoveSelected: table_->DeleteSelectedItems(); break;
  case cmdRemoveNotSelected: table_->DeleteUnselectedItems(); break;
  case cmdRemoveAll: table_->Model().DeleteAllItems(); break;
  case cmdSwap:
    if (actionList_ == nullptr) break;
    ActionRowsSwapParameters(*table_, *actionList_);
    modified_ = true;
    break;
  case cmdAddOptionC:
  case cmdAddOptionC + 1:
  case cmdAddOptionC + 2:
    if (actionList_ == nullptr) break;
    // Subtracting the base tag gives the option ordinal, 0 to 2.
    ActionRowsAddOption(*table_, *actionList_, tag - cmdAddOptionC);
    modified_ = true;
    break;
  case cmdRemoveOptionC:
  case cmdRemoveOptionC + 1:
  case cmdRemoveOptionC + 2:
    if (actionList_ == nullptr) break;
    ActionRowsRemoveOption(*table_, *actionList_, tag - cmdRemoveOptionC);
    modified_ = true;
    break;
  default: break;
  }
}

// Returns true only after the list was stored and the container was asked to reload. Validation
// errors, a cancelled dialog or a failed write return false, which `closeEvent` treats as "stay
// open".
bool TSettingsContainerActionListEditorSpr::Save() {
  if (Container == nullptr) return false;
  std::string path;
  std::string name;
  bool rename = false;
  const std::string folder = ActionListFolderPath(folderName_);
  // The default list (type 2) skips all name and file checks.
  if (actionListType_ != 2) {
    name = nameEdit_->text().toStdString();
    // For example, folder "/cfg/lists/", name "Mine" and extension "acl" give
    // "/cfg/lists/Mine.acl".
    path = folder + name + "." + fileExtension_;
    if (name.empty()) {
      Note(txNote, T(txPleaseSpecifyANameForThe));
      return false;
    }
    if (!IsValidFileName(name)) {
      Note(txNote, T(txTheNameMayNotContainAny) + kCRLF + IllegalFileNameCharsText(" "));
      return false;
    }
    if (!actionListFile_.empty() && actionListFile_ != path) {
      const int32_t answer = QuestionDialogStd(
          T(txConfirmation), T(txYouHaveChangedTheNameOf) + kCRLF + kCRLF + T(txWouldYouLikeToRenameThe), T(txRename),
          T(txSaveAsNewActionList), T(txCancel));
      // Rename removes the old file later, and "Save as new" keeps it. Any other answer cancels
      // the save.
      if (answer != mrYes && answer != mrNo) return false;
      rename = answer == mrYes;
    }
    // Only asks when the target is a different file that already exists. Saving back to the same
    // file never asks.
    if (path != actionListFile_ && PathExists(path)) {
      if (QuestionDialogStd(T(txConfirmation),
                            T(txAnActionListWithYourChosen) + kCRLF + kCRLF + T(txWouldYouLikeToOverwriteThis),
                            T(txYes), T(txCancel), kNotGiven) != mrYes)
        return false;
    }
  }
  const std::string text = CurrentText();
  std::string strId;
  bool nameChanged = false;
  if (actionListType_ == 1 || actionListType_ == 3) {
    // Creates the whole folder chain. An empty folder path or a failed write ends the save with an
    // error message.
    QDir().mkpath(Q(folder));
    if (folder.empty() || !WriteTextFile(text, path, cpUTF8, false, false)) {
      Note(txError, T(txThisFileCouldNotBeCreated) + kCRLF + kCRLF + UTF8ShownInMessage(path) + kCRLF + kCRLF +
                        (PathExists(path) ? T(txPossiblyTheFileIsBlockedBy) : T(txPossiblyTheProgramDoesNotHave)));
      return false;
    }
    // The old ID is the file path relative to the folder, or else just its file name. For example
    // "/cfg/lists/A.acl" in "/cfg/lists/" gives "A.acl". With no file, `rfind` gives npos, npos +
    // 1 wraps to 0, and the ID is empty.
    const std::string oldId = actionListFile_.size() > folder.size() && actionListFile_.compare(0, folder.size(), folder) == 0
                                  ? actionListFile_.substr(folder.size())
                                  : actionListFile_.substr(actionListFile_.rfind('/') + 1);
    strId = name + "." + fileExtension_;
    TSettingsContainerActionListWrapper *wrapper = Container->ActionListWrapper(controlIndex_);
    // The old file is removed only after the new one has been written.
    if (rename && !actionListFile_.empty()) QFile::remove(Q(actionListFile_));
    if (wrapper != nullptr && wrapper->ListCombo) {
      TIDComboBox &combo = *wrapper->ListCombo;
      // The handler is moved out and put back afterwards, so these combo edits don't fire it.
      const auto handler = std::move(combo.OnChange);
      combo.OnChange = nullptr;
      if (rename) combo.DeleteItem(oldId, 3);
      // The new ID is added only when absent, and the items are re-sorted afterwards.
      if ((rename || path != actionListFile_) && combo.IndexOfIds(strId, 3) < 0) {
        combo.AddItem(name, strId, 3);
        combo.SortItems();
      }
      combo.SetSelectedStrId(strId);
      combo.OnChange = handler;
    }
    // For example, renaming "A.acl" to "B.acl" sets this to true.
    nameChanged = oldId != strId;
    actionListFile_ = path;
    // From now on the list is file-backed, so later saves go to this path.
    actionListType_ = 3;
  } else {
    if (OnDefaultActionListChange) OnDefaultActionListChange(this, controlIndex_, text);
    strId = "default";
  }
  modified_ = false;
  RefreshCaption();
  // Keep a pointer check: the container may close this window while reloading.
  QPointer<TSettingsContainerActionListEditorSpr> self(this);
  Container->LoadActionList(controlIndex_, actionListType_, strId);
  if (self && OnActionListChange) OnActionListChange(this, controlIndex_, nameChanged);
  return true;
}

// Asks only when the list is modified. A failed save or any answer other than Save or Discard
// keeps the window open.
void TSettingsContainerActionListEditorSpr::closeEvent(QCloseEvent *event) {
  if (modified_) {
    const int32_t answer =
        QuestionDialogStd(T(txConfirmation), newList_ ? T(txSaveActionList) : T(txSaveActionListChanges),
                          T(txSaveChanges), T(txDiscardChanges), kNotGiven);
    if (answer == mrYes) {
      if (!Save()) {
        event->ignore();
        return;
      }
    } else if (answer != mrNo) {
      event->ignore();
      return;
    }
  }
  QWidget::closeEvent(event);
  // The flag makes sure `OnUnregister` fires at most once, even if close events repeat.
  if (event->isAccepted() && !unregistered_) {
    unregistered_ = true;
    if (OnUnregister) OnUnregister(this, editorIndex_);
  }
}

// Re-captions every menu item, button, panel and column for the language. The option menu entries
// are rebuilt from their templates.
void TSettingsContainerActionListEditorSpr::SetLanguage(int32_t language) {
  language_ = language;
  RefreshCaption();
  fileMenu_->setTitle(Q(T(txFile)));
  viewMenu_->setTitle(Q(T(txView)));
  const std::pair<int32_t, int32_t> menuTexts[] = {{cmdSave, txSave},
                                                   {cmdSaveAsNew, txSaveAsNewActionList},
                                                   {cmdClose, txClose},
                                                   {cmdViewList, txList},
                                                   {cmdViewText, txText}};
  for (const auto &[tag, textId] : menuTexts)
    if (QAction *action = MenuAction(tag)) action->setText(Q(T(textId)));
  tabs_->SetCaption(T(txActionsAs));
  tabs_->GetTab(0)->SetCaption(T(txList));
  tabs_->GetTab(1)->SetCaption(T(txText));
  saveButton_->setText(Q(T(txSave)));
  discardButton_->setText(Q(T(txDiscardChanges)));
  addButton_->setText(Q(T(txAdd)));
  updateButton_->setText(Q(T(txUpdateVerb)));
  nameSection_->SetCaption(T(txNameOfTheActionList));
  actionSection_->SetCaption(T(txNewAction));
  TVirtualListViewModel &model = table_->Model();
  const std::string columns[] = {T(txAction), T(txScope), T(txParameter) + " 1", T(txParameter) + " 2", T(txOptions)};
  for (int32_t i = 0; i < 5; ++i) model.SetColumnCaption(vlvColCustomStr, i, columns[i]);
  table_->UpdateColumns(true, false);
  const std::pair<int32_t, int32_t> popupTexts[] = {{cmdCopy, txCopy},
                                                    {cmdPaste, txPaste},
                                                    {cmdSwap, txSwapParameters},
                                                    {cmdRemoveSelected, txRemoveSelected},
                                                    {cmdRemoveNotSelected, txRemoveNotSelected},
                                                    {cmdRemoveAll, txRemoveAll}};
  for (const auto &[tag, textId] : popupTexts)
    if (QAction *action = PopupAction(tag)) action->setText(Q(T(textId)));
  for (int32_t i = 0; i < 3; ++i) {
    if (QAction *action = PopupAction(cmdAddOptionC + i)) action->setText(Q(ActionListOptionText(txAddOptionX, i)));
    if (QAction *action = PopupAction(cmdRemoveOptionC + i))
      action->setText(Q(ActionListOptionText(txRemoveOptionX, i)));
  }
  // Without definitions it stops here, so the type list and config panel keep their old captions.
  if (actionList_ == nullptr) return;
  if (dialogMode_ == 0) {
    for (int32_t row = 0; row < model.GetItemCount(); ++row) {
      TVirtualListViewItem &item = model.ItemRef(row);
      const TActionListActionDefinition *def = actionList_->Definition(item.Data);
      // Rows of kind 0 or 4 show a fixed scope text that depends on the language, so only those
      // cells are rewritten.
      if (def == nullptr || (def->Kind != 0 && def->Kind != 4) || item.StrCells.size() < 2) continue;
      item.StrCells[1] = FixedScopeText(*def);
    }
    model.Repaint();
  }
  typeList_->SetLanguage(language);
  config_->SetCaptions(language);
}

} // namespace ombrix
