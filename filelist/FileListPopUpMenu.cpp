// The standard popup menu, the bound menu items and buttons, and the
// forwarding of the dialog flows.
#include "filelist/FileListView.h"
#include <QDialog>

#include "filelist/OBLFileListViewColumnsDialog.h"
#include "base/OBLConfig.h"
#include "texts/SprResGlobal.h"

#include <QContextMenuEvent>

namespace ombrix {

namespace {

// Separators are stored with tag 17, standard items with 1 to 16 and custom items from 100 upward,
// so the three ranges never meet; the entries of the two status submenus carry their status index
// as the tag instead.
constexpr int kTagSeparator = 17;
// Custom item k of PopUpCustomItems gets tag 100 + k; every lookup checks that tag - 100 is below
// the item count before indexing.
constexpr int kTagCustom = 100;
// Standard items in menu order; 17 stands for a separator.
constexpr int kStandardOrder[] = {1, 17, 11, 12, 17, 4, 5, 6, 7, 8, 3, 17, 14, 13, 17, 9, 2, 17, 10, 15, 16};

// Reads the int that setData stored; an action without data reads 0, which matches no case below.
int TagOf(const QAction *action) { return action->data().toInt(); }

// A command's name as a message names it: its caption without the dots of
// an item that opens a dialog and without the mnemonic mark.
std::string CommandName(QString caption) {
  // "Add files..." gives "Add files" and "&Open" gives "Open", so RunCommand gets the same name
  // whether the caption marks a dialog or a mnemonic.
  if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
  caption.remove(QLatin1Char('&'));
  return caption.toStdString();
}

} // namespace

// Hides separators that would lead the menu, follow another separator or end it. Separator must be
// at least as long as wanted, and wanted is ignored at separator positions. Example, hidden X,
// sep, shown Y, sep, hidden Z, sep: the first separator has no item before it, the third none
// since the second, and the second is dropped at the end, leaving only Y.
std::vector<bool> PopUpVisibility(const std::vector<bool> &wanted, const std::vector<bool> &separator) {
  std::vector<bool> shown(wanted.size(), false);
  bool itemSinceSeparator = false;
  int lastSeparator = -1;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (separator[i]) {
      shown[i] = itemSinceSeparator;
      if (shown[i]) {
        lastSeparator = static_cast<int>(i);
        itemSinceSeparator = false;
      }
    } else {
      shown[i] = wanted[i];
      if (shown[i]) itemSinceSeparator = true;
    }
  }
  // No shown item followed the last kept separator, so it would end the menu.
  if (!itemSinceSeparator && lastSeparator >= 0) shown[static_cast<size_t>(lastSeparator)] = false;
  return shown;
}

// --- Dialogs ---------------------------------------------------------------------

void TFileListView::SetDialogFactory(TFileListDialogFactory *factory) {
  // The new dialogs object starts with no icon cache and default BiDiMode; each Show forwarder
  // below sets BiDiMode anew.
  dialogs_ = std::make_unique<TFileListDialogs>(*core_, factory);
  dialogs_->TreeIcons = &icons_;
}

void TFileListView::ShowAddFilesDialog() {
  // The direction is copied at every call, since the view's layout direction can change between
  // dialogs.
  dialogs_->BiDiMode = layoutDirection();
  dialogs_->ShowAddFilesDialog();
}

void TFileListView::ShowSearchFolderDialog() {
  dialogs_->BiDiMode = layoutDirection();
  dialogs_->ShowSearchFolderDialog();
}

void TFileListView::ShowExportListDialog() {
  dialogs_->BiDiMode = layoutDirection();
  dialogs_->ShowExportListDialog();
}

void TFileListView::ShowImportListDialog() {
  dialogs_->BiDiMode = layoutDirection();
  dialogs_->ShowImportListDialog();
}

void TFileListView::ShowFilterOptionsDialog() {
  dialogs_->BiDiMode = layoutDirection();
  dialogs_->ShowFilterOptionsDialog();
}

void TFileListView::ShowColumnsDialog() {
  // A set ColumnsDialogRunner replaces the real dialog, so tests can answer it.
  if (ColumnsDialogRunner)
    ColumnsDialogRunner(*this);
  else
    ombrix::ShowColumnsDialog(*this);
}

bool TFileListView::RemoveNonexistent() { return core_->RemoveNonexistent(); }

bool TFileListView::RemoveByStatus(int32_t status, bool equal) { return core_->RemoveByStatus(status, equal); }

// --- Settings ---------------------------------------------------------------------

void TFileListView::SaveSettings(TConfigSaver &ini, bool saveWidths, const std::string &section, bool onlyChanged) {
  // Widths are stored before the core writes its settings, so whatever StoreColumnWidths puts in
  // the core is included in this save.
  if (saveWidths) StoreColumnWidths();
  core_->SaveSettings(ini, saveWidths, section, onlyChanged);
}

void TFileListView::LoadSettings(const TConfigSaver &ini, const std::string &section, bool builtInDefaults) {
  core_->LoadSettings(ini, section, builtInDefaults);
}

void TFileListView::ResetSettings() { core_->ResetAllSettings(); }

// --- Popup menu -------------------------------------------------------------------

void TFileListView::SetShowStandardPopUpMenu(bool value) {
  // Nothing to do when the state is unchanged, so an existing menu is not rebuilt.
  if (value == ShowStandardPopUpMenu()) return;
  if (value) {
    BuildPopUpMenu();
  } else {
    // The submenus made by addMenu belong to popUp_ and go with it, so their pointers are cleared
    // too.
    delete popUp_;
    popUp_ = statusMenu_ = otherStatusMenu_ = nullptr;
  }
}

void TFileListView::BuildPopUpMenu() {
  // Custom items at position 0 come first, then the standard order, then those at position 1 below
  // their own separator.
  delete popUp_;
  popUp_ = new QMenu(this);
  connect(popUp_, &QMenu::aboutToShow, this, [this] { PopUpMenuPopup(); });
  auto addCustom = [this](int32_t position) {
    for (size_t k = 0; k < PopUpCustomItems.size(); ++k) {
      if (PopUpCustomItems[k].Position != position) continue;
      QAction *a = popUp_->addAction(QString());
      a->setData(kTagCustom + static_cast<int>(k));
      connect(a, &QAction::triggered, this, [this, a] { PopUpMenuClick(a); });
    }
  };
  addCustom(0);
  for (int tag : kStandardOrder) {
    QAction *a = nullptr;
    if (tag == kTagSeparator) {
      a = popUp_->addSeparator();
    } else if (tag == 6 || tag == 7) {
      QMenu *sub = popUp_->addMenu(QString());
      (tag == 6 ? statusMenu_ : otherStatusMenu_) = sub;
      a = sub->menuAction();
    } else {
      a = popUp_->addAction(QString());
      connect(a, &QAction::triggered, this, [this, a] { PopUpMenuClick(a); });
    }
    // Every action, separators included, gets its tag here, since captions and visibility are
    // later chosen by tag alone.
    a->setData(tag);
  }
  bool anyBottom = false;
  for (const TFileListViewPopUpCustomItemRec &item : PopUpCustomItems) anyBottom |= item.Position == 1;
  if (anyBottom) {
    popUp_->addSeparator()->setData(kTagSeparator);
    addCustom(1);
  }
  // Status entry i removes by status i (equal for the first submenu, not equal for the second)
  // through RunCommand, named after the submenu's caption.
  const int32_t statusCount = static_cast<int32_t>(core_->StatusTexts().size());
  for (int32_t i = 0; i < statusCount; ++i) {
    QAction *same = statusMenu_->addAction(QString());
    same->setData(i);
    connect(same, &QAction::triggered, this, [this, i] {
      core_->RunCommand(core_->Texts().RemoveByStatus, [this, i] { RemoveByStatus(i, true); });
    });
    QAction *other = otherStatusMenu_->addAction(QString());
    other->setData(i);
    connect(other, &QAction::triggered, this, [this, i] {
      core_->RunCommand(core_->Texts().RemoveByOtherStatus, [this, i] { RemoveByStatus(i, false); });
    });
  }
  RefreshPopUpMenuCaptions();
}

void TFileListView::RefreshPopUpMenuCaptions() {
  // Items that open a dialog get "..." after their caption; CommandName strips it again for
  // RunCommand.
  if (!popUp_) return;
  const TFileListViewStrRes &t = core_->Texts();
  auto q = [](const std::string &s) { return QString::fromStdString(s); };
  for (QAction *a : popUp_->actions()) {
    const int tag = TagOf(a);
    QString caption;
    switch (tag) {
    case 1: caption = q(t.Open + "..."); break;
    case 2: caption = q(t.OpenContainingFolder); break;
    case 3: caption = q(t.RemoveAll); break;
    case 4: caption = q(t.RemoveSelected); break;
    case 5: caption = q(t.RemoveNotSelected); break;
    case 6: caption = q(t.RemoveByStatus); break;
    case 7: caption = q(t.RemoveByOtherStatus); break;
    case 8: caption = q(t.RemoveNonexistent); break;
    case 9: caption = q(t.CopyToClipboard); break;
    case 10: caption = q(t.Properties + "..."); break;
    case 11: caption = q(t.AddFiles + "..."); break;
    case 12: caption = q(t.SearchFolder + "..."); break;
    case 13: caption = q(t.ExportFileList + "..."); break;
    case 14: caption = q(t.ImportFileList + "..."); break;
    case 15: caption = q(t.Filter + "..."); break;
    case 16: caption = q(t.Columns + "..."); break;
    // Separators keep their empty text; a custom tag past the item count gets an empty caption.
    case kTagSeparator: continue;
    default:
      if (tag >= kTagCustom && tag - kTagCustom < static_cast<int>(PopUpCustomItems.size()))
        caption = q(PopUpCustomItems[static_cast<size_t>(tag - kTagCustom)].Caption);
      break;
    }
    a->setText(caption);
  }
  // Each status entry is captioned from the core's status text for its tag.
  for (QMenu *sub : {statusMenu_, otherStatusMenu_})
    for (QAction *a : sub->actions()) a->setText(q(core_->GetStatusText(TagOf(a))));
}

void TFileListView::PopUpMenuPopup() {
  if (!popUp_) return;
  const bool sel = !SelectedIndices().empty();
  // When every row is selected, Remove selected and Remove not selected (4, 5) are hidden; Remove
  // all (3) stays.
  const bool allSelected = sel && static_cast<int32_t>(SelectedIndices().size()) >= model_->rowCount();
  const int32_t n = core_->ItemCount();
  const bool statusVisible = core_->IsColumnVisible(flvColStatus);
  // Marks which statuses 0 to 10 occur among the entries; statuses outside that range are never
  // marked. Filled only when the status column is visible and entries exist.
  std::array<bool, 11> occurs{};
  if (n > 0 && statusVisible)
    for (const TFileListViewItem &item : core_->Items())
      if (item.Status >= 0 && item.Status <= 10) occurs[static_cast<size_t>(item.Status)] = true;
  popUp_->setLayoutDirection(layoutDirection());

  const QList<QAction *> actions = popUp_->actions();
  std::vector<bool> wanted(static_cast<size_t>(actions.size())), separator(wanted.size());
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const int tag = TagOf(actions[i]);
    bool show = false;
    switch (tag) {
    case 1: show = core_->ShowPopUpMenuOpenFile && sel; break;
    case 2: case 9: case 10: show = sel; break;
    case 3: case 8: show = n > 0; break;
    case 4: case 5: show = sel && !allSelected; break;
    case 6: case 7: show = n > 0 && statusVisible; break;
    case 11: case 12: case 15: show = core_->ShowPopUpMenuFileAddingOptions; break;
    case 13: show = core_->AllowFileListExport && n > 0; break;
    case 14: show = core_->AllowFileListImport; break;
    case 16: show = core_->AllowColumnCustomization; break;
    case kTagSeparator: separator[static_cast<size_t>(i)] = true; break;
    default:
      if (tag >= kTagCustom && tag - kTagCustom < static_cast<int>(PopUpCustomItems.size())) {
        const TFileListViewPopUpCustomItemRec &c = PopUpCustomItems[static_cast<size_t>(tag - kTagCustom)];
        // NeedsSelection takes precedence over NeedsEntries; an item needing neither is always
        // shown.
        show = c.NeedsSelection ? sel : (c.NeedsEntries ? n > 0 : true);
      }
      break;
    }
    wanted[static_cast<size_t>(i)] = show;
  }
  // Separators are settled only after every item's wish is known.
  const std::vector<bool> shown = PopUpVisibility(wanted, separator);
  for (qsizetype i = 0; i < actions.size(); ++i) actions[i]->setVisible(shown[static_cast<size_t>(i)]);

  // Only statuses that some entry has are offered. A submenu whose entry count no longer matches
  // the status texts is left as it is, and a status above 10 is always hidden.
  if (n > 0 && statusVisible)
    for (QMenu *sub : {statusMenu_, otherStatusMenu_}) {
      if (sub->actions().size() != static_cast<qsizetype>(core_->StatusTexts().size())) continue;
      for (QAction *a : sub->actions()) {
        const int s = TagOf(a);
        a->setVisible(s >= 0 && s <= 10 && occurs[static_cast<size_t>(s)]);
      }
    }
}

void TFileListView::PopUpMenuClick(QAction *item) {
  // The command is named from the item's caption at click time; RunCommand runs the work in
  // RunPopUpItem.
  if (item) core_->RunCommand(CommandName(item->text()), [this, item] { RunPopUpItem(item); });
}

void TFileListView::RunPopUpItem(QAction *item) {
  const int tag = TagOf(item);
  switch (tag) {
  case 1: OpenSelectedFiles(); break;
  case 2: OpenSelectedFolders(); break;
  case 3: RemoveAll(); break;
  case 4: RemoveSelectedItems(); break;
  case 5: RemoveNotSelectedItems(); break;
  case 8: RemoveNonexistent(); break;
  case 9: CopySelectedToClipboard(); break;
  case 10: ShowSelectedProperties(); break;
  case 11: ShowAddFilesDialog(); break;
  case 12: ShowSearchFolderDialog(); break;
  case 13: ShowExportListDialog(); break;
  case 14: ShowImportListDialog(); break;
  case 15: ShowFilterOptionsDialog(); break;
  case 16: ShowColumnsDialog(); break;
  default:
    // A custom click reports the selected item when GetSelectedItemInfo finds one, otherwise an
    // invalid index, -1, 0 and an empty path. Nothing happens without OnPopUpClick.
    if (tag >= kTagCustom && tag - kTagCustom < static_cast<int>(PopUpCustomItems.size()) && OnPopUpClick) {
      const int32_t popUpId = PopUpCustomItems[static_cast<size_t>(tag - kTagCustom)].ID;
      std::string path;
      int32_t id = 0, index = -1;
      QModelIndex row;
      if (GetSelectedItemInfo(path, id, index, row))
        OnPopUpClick(item, popUpId, row, index, id, path);
      else
        OnPopUpClick(item, popUpId, QModelIndex(), -1, 0, std::string());
    }
    break;
  }
}

void TFileListView::contextMenuEvent(QContextMenuEvent *event) {
  // With the standard menu off, the base view handles the event.
  if (!popUp_) {
    TFlatRowView::contextMenuEvent(event);
    return;
  }
  // popup does not block; aboutToShow runs PopUpMenuPopup first, which sets what is visible.
  popUp_->popup(event->globalPos());
  event->accept();
}

// --- Bound components ---------------------------------------------------------------

void TFileListView::Bind(TBoundComponent which, QObject *component) {
  TBinding &b = bound_[static_cast<size_t>(which)];
  // Binding the same component again would connect it twice, so it is skipped.
  if (b.Object == component) return;
  // The old component must stop running the list's operation.
  QObject::disconnect(b.Wire);
  b.Wire = {};
  b.Object = component;
  if (!component) return;
  // Actions are wired by triggered and buttons by clicked; any other object is stored but never
  // runs the operation.
  if (auto *action = qobject_cast<QAction *>(component))
    b.Wire = connect(action, &QAction::triggered, this, [this, which] { RunBound(which); });
  else if (auto *button = qobject_cast<QAbstractButton *>(component))
    b.Wire = connect(button, &QAbstractButton::clicked, this, [this, which] { RunBound(which); });
}

void TFileListView::RunBound(TBoundComponent which) {
  // The caption is read at click time, so a renamed action or button names the command by its
  // current text.
  QObject *component = bound_[static_cast<size_t>(which)].Object;
  QString caption;
  if (auto *action = qobject_cast<QAction *>(component))
    caption = action->text();
  else if (auto *button = qobject_cast<QAbstractButton *>(component))
    caption = button->text();
  core_->RunCommand(CommandName(caption), [this, which] { RunBoundCommand(which); });
}

void TFileListView::RunBoundCommand(TBoundComponent which) {
  switch (which) {
  case bcMenuAddFiles: case bcButtonAddFiles: ShowAddFilesDialog(); break;
  case bcMenuSearchFolder: case bcButtonSearchFolder: ShowSearchFolderDialog(); break;
  case bcMenuRemoveAll: case bcButtonRemoveAll: RemoveAll(); break;
  case bcMenuRemoveSelected: RemoveSelectedItems(); break;
  case bcMenuRemoveNotSelected: RemoveNotSelectedItems(); break;
  case bcMenuImport: ShowImportListDialog(); break;
  case bcMenuExport: ShowExportListDialog(); break;
  case bcButtonFilter: ShowFilterOptionsDialog(); break;
  // bcCount only counts the bindings and runs nothing.
  case bcCount: break;
  }
}

} // namespace ombrix
