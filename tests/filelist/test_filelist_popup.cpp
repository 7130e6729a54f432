// The popup menu, the bound menu items and buttons, and the list's language.
#include "filelist/OBLFileFilterOptionsDialog.h"
#include "filelist_view_test_util.h"
#include "qt_test_util.h"
#include "texts/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace ombrix;
using namespace testutil;

namespace {

// Clears the global TextTable when the guard leaves scope, so a language loaded by one test cannot
// change the captions that a later test compares with built-in text.
struct TextTableGuard {
  ~TextTableGuard() { TextTable.Clear(); }
};

// Visible captions of a menu in order; separators as "-".
std::vector<std::string> Shown(QMenu *menu) {
  std::vector<std::string> out;
  // Hidden actions are skipped, hidden separators included, so the result holds only what
  // PopUpVisibility and the view left visible.
  for (QAction *a : menu->actions())
    if (a->isVisible()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return out;
}

// Host view with three files by default, multi-select and the standard menu switched on, so the
// entries that depend on selection can appear.
struct PopUpHost : ViewHost {
  explicit PopUpHost(int files = 3) : ViewHost(files) {
    view->SetMultiSelect(true);
    view->SetShowStandardPopUpMenu(true);
  }
  void SelectRows(std::initializer_list<int> rows) {
    // Clearing first makes each call set the selection exactly, rather than add to the one before.
    view->clearSelection();
    for (int r : rows)
      view->selectionModel()->select(view->model()->index(r, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::vector<std::string> Open() {
    // The popup preparation recomputes which entries are visible for the current selection and
    // switches, so each Open reads fresh state.
    view->PopUpMenuPopup();
    return Shown(view->PopUpMenu());
  }
};

// Stub dialog factory: the file dialogs return nothing, and each filter-options run is counted and
// answers 2. A test can then see whether a bound button reached the list.
struct TFilterFactory : TFileListDialogFactory {
  TStrArray GetOpenFileNames(const TFileDialogRequest &) override { return {}; }
  std::string GetSaveFileName(const TFileDialogRequest &) override { return {}; }
  int32_t RunFilterOptionsDialog(TFileFilterOptionsDialog &) override {
    ++filterDialogs;
    return 2;
  }
  int filterDialogs = 0;
};

} // namespace

TEST(FileListPopUp, SeparatorRuleHoldsForEveryCombinationOfGroups) {
  // Groups of the standard menu: sizes of the runs between separators.
  const std::vector<int> groups = {1, 2, 6, 2, 2, 3};
  std::vector<bool> separator;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) separator.push_back(true);
    for (int i = 0; i < groups[g]; ++i) separator.push_back(false);
  }
  const size_t n = separator.size();
  size_t items = 0;
  for (bool s : separator) items += s ? 0 : 1;
  // Each of the 65536 masks picks one subset of the 16 items; bit k says whether the k-th item is
  // wanted.
  for (uint32_t mask = 0; mask < (1u << items); ++mask) {
    std::vector<bool> wanted(n);
    size_t bit = 0;
    for (size_t i = 0; i < n; ++i) {
      // bit advances only on items, so bit k lands on the k-th item whatever separators lie before
      // it.
      if (!separator[i]) wanted[i] = (mask >> bit++) & 1u;
    }
    const std::vector<bool> shown = PopUpVisibility(wanted, separator);
    std::vector<bool> seq;
    for (size_t i = 0; i < n; ++i) {
      if (!separator[i]) {
        // Items keep exactly their wanted state; only the separators are PopUpVisibility's to
        // decide.
        ASSERT_EQ(shown[i], wanted[i]);
      }
      if (shown[i]) seq.push_back(separator[i]);
    }
    // With every item hidden there is nothing left to check.
    if (seq.empty()) continue;
    ASSERT_FALSE(seq.front()) << mask;
    ASSERT_FALSE(seq.back()) << mask;
    // No shown separator may lead, end, or follow another shown separator.
    for (size_t i = 1; i < seq.size(); ++i) ASSERT_FALSE(seq[i] && seq[i - 1]) << mask;
    // A separator stands wherever two groups with shown items meet.
    size_t groupsShown = 0, pos = 0;
    for (int size : groups) {
      bool any = false;
      for (int i = 0; i < size; ++i, ++pos) any |= static_cast<bool>(wanted[pos]);
      // Skips the separator slot after each group; after the last group pos runs past the end but
      // is never read again.
      ++pos;
      groupsShown += any ? 1 : 0;
    }
    size_t separators = 0;
    for (bool s : seq) separators += s ? 1 : 0;
    // Mask 1 shows only the first group's single item: one group, no separator. Adding the last
    // group's three items gives two groups and exactly one separator.
    ASSERT_EQ(separators, groupsShown - 1) << mask;
  }
}

TEST(FileListPopUp, VisibilityFollowsSelectionEntriesAndSwitches) {
  {
    // With no files, only the entries that need no item remain, split into three groups.
    PopUpHost empty(0);
    EXPECT_EQ(empty.Open(), (std::vector<std::string>{"Add Files...", "Search Folder...", "-", "Import File List...",
                                                      "-", "Filter..."}));
    // Column customization adds "Columns..." as the last entry once the menu is recomputed.
    empty.view->Core().AllowColumnCustomization = true;
    EXPECT_EQ(empty.Open().back(), "Columns...");
  }
  PopUpHost host;
  const auto has = [](const std::vector<std::string> &v, const std::string &s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  // One of three rows selected leaves both selected and unselected rows, so both remove entries
  // apply.
  host.SelectRows({1});
  auto shown = host.Open();
  EXPECT_TRUE(has(shown, "Remove Selected Files"));
  EXPECT_TRUE(has(shown, "Remove not Selected Files"));
  EXPECT_TRUE(has(shown, "Open..."));
  EXPECT_FALSE(has(shown, "Remove Files with this Status"));
  // With every row selected, neither remove entry is shown.
  host.SelectRows({0, 1, 2});
  shown = host.Open();
  EXPECT_FALSE(has(shown, "Remove Selected Files"));
  EXPECT_FALSE(has(shown, "Remove not Selected Files"));
  // This switch hides "Open..." whatever the selection is.
  host.view->Core().ShowPopUpMenuOpenFile = false;
  EXPECT_FALSE(has(host.Open(), "Open..."));

  // Status submenus: only the statuses that occur.
  host.view->Core().SetVisibleColumnTypeList(flvColName, flvColStatus);
  // Changing one row's status makes two statuses occur, and both submenus list exactly those two.
  host.view->Core().ItemRef(0).Status = 4;
  shown = host.Open();
  EXPECT_TRUE(has(shown, "Remove Files with this Status"));
  EXPECT_EQ(Shown(host.view->StatusSubMenu(true)), (std::vector<std::string>{"New", "Error"}));
  EXPECT_EQ(Shown(host.view->StatusSubMenu(false)), (std::vector<std::string>{"New", "Error"}));
  // Triggering this entry of the first submenu removes the matching file, so three items become
  // two.
  host.view->StatusSubMenu(true)->actions()[4]->trigger();
  EXPECT_EQ(host.view->Core().ItemCount(), 2);

  // Off and on: a fresh menu.
  QPointer<QMenu> old = host.view->PopUpMenu();
  host.view->SetShowStandardPopUpMenu(false);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(host.view->PopUpMenu(), nullptr);
  host.view->SetShowStandardPopUpMenu(true);
  EXPECT_NE(host.view->PopUpMenu(), nullptr);
}

TEST(FileListPopUp, CallerItemClickedWithoutSelection) {
  PopUpHost host;
  // Two caller entries that differ in their fifth field. "Top" leads the menu only while a row is
  // selected.
  host.view->PopUpCustomItems = {{7, "Mine", 0, 1, false, false}, {8, "Top", 0, 0, true, false}};
  host.view->BuildPopUpMenu();
  struct Call { int32_t id, index, entryId; bool item; std::string name; };
  std::vector<Call> calls;
  host.view->OnPopUpClick = [&](QAction *, int32_t popUpId, const QModelIndex &item, int32_t index, int32_t id,
                                const std::string &name) { calls.push_back({popUpId, index, id, item.isValid(), name}); };
  auto shown = host.Open();
  EXPECT_EQ(shown.back(), "Mine");
  EXPECT_NE(shown.front(), "Top");
  // The last action is "Mine", as the check above confirms.
  host.view->PopUpMenu()->actions().back()->trigger();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, 7);
  // With no row selected, the click reports index -1, an invalid model index, id 0 and an empty
  // name.
  EXPECT_EQ(calls[0].index, -1);
  EXPECT_EQ(calls[0].entryId, 0);
  EXPECT_FALSE(calls[0].item);
  EXPECT_EQ(calls[0].name, "");
  host.SelectRows({2});
  EXPECT_EQ(host.Open().front(), "Top");
}

TEST(FileListPopUp, BoundButtonsRunTheListAndRebindingUnwiresTheOld) {
  PopUpHost host;
  TFilterFactory factory;
  // With the stub factory injected, the filter button runs the counted dialog instead of a real
  // one.
  host.view->SetDialogFactory(&factory);
  QPushButton first, second;
  host.view->SetButtonFilter(&first);
  first.click();
  EXPECT_EQ(factory.filterDialogs, 1);
  // Binding a second button disconnects the first, so clicking the first no longer counts.
  host.view->SetButtonFilter(&second);
  first.click();
  EXPECT_EQ(factory.filterDialogs, 1);
  second.click();
  EXPECT_EQ(factory.filterDialogs, 2);
  // Binding nullptr disconnects the current button without attaching another.
  host.view->SetButtonFilter(nullptr);
  second.click();
  EXPECT_EQ(factory.filterDialogs, 2);

  QAction removeAll;
  // A bound QAction runs the list's remove-all, so all three files go.
  host.view->SetMenuItemRemoveAll(&removeAll);
  removeAll.trigger();
  EXPECT_EQ(host.view->Core().ItemCount(), 0);
}

TEST(FileListPopUp, LanguageChangesMenuHeadersAndDirection) {
  TextTableGuard guard;
  auto view = std::make_unique<TFileListViewSpr>();
  view->SetShowStandardPopUpMenu(true);
  // Custom item 1 carries 0 and keeps its caption; item 2 carries 52 and takes TextTable[52] once
  // a language is set.
  view->PopUpCustomItems = {{1, "Fixed", 0, 1, false, false}, {2, "x", 52, 1, false, false}};
  view->BuildPopUpMenu();
  // With no language loaded, SetLanguage changes no caption.
  view->SetLanguage(); // no language yet: nothing
  EXPECT_EQ(view->PopUpMenu()->actions()[0]->text().toStdString(), "Open...");
  LoadLanguage(1);
  // After LoadLanguage(1), SetLanguage renames the menu, the submenus, the custom items and the
  // column group caption from TextTable.
  view->SetLanguage();
  EXPECT_EQ(view->StatusSubMenu(true)->actions()[0]->text().toStdString(), TextTable[226]);
  // The view appends "..." to the table text itself.
  EXPECT_EQ(view->PopUpMenu()->actions()[0]->text().toStdString(), TextTable[214] + "...");
  EXPECT_EQ(view->PopUpCustomItems[0].Caption, "Fixed");
  EXPECT_EQ(view->PopUpCustomItems[1].Caption, TextTable[52]);
  EXPECT_EQ(view->Core().GetColumnGroupCaption(flvColStatus), TextTable[233]);
  view->setLayoutDirection(Qt::RightToLeft);
  // The menu takes the view's layout direction when it pops up.
  view->PopUpMenuPopup();
  EXPECT_EQ(view->PopUpMenu()->layoutDirection(), Qt::RightToLeft);
}

namespace {

void PopUpScreenshot(int language, const std::string &name) {
  TextTableGuard guard;
  const std::string dir = TestFolder("popup_shot_");
  QWidget host;
  host.resize(760, 420);
  // The host owns the view through its parent, so the view is destroyed with it.
  auto *view = new TFileListViewSpr(&host);
  view->setGeometry(0, 0, 760, 420);
  for (int i = 0; i < 3; ++i) {
    const std::string path = dir + "file" + std::to_string(i) + ".txt";
    WriteFile(path, "abc");
    view->Core().AddFile(path, false);
  }
  view->Core().AddingDone();
  view->Core().SetVisibleColumnTypeList(flvColName, flvColSize, flvColStatus);
  // As in the visibility test, a changed status on one row gives the status submenu more than one
  // entry.
  view->Core().ItemRef(2).Status = 4;
  LoadLanguage(language);
  view->SetLanguage();
  // Language 13 is the one laid out right to left here, on both the host and the view.
  if (language == 13) {
    host.setLayoutDirection(Qt::RightToLeft);
    view->setLayoutDirection(Qt::RightToLeft);
  }
  view->SetShowStandardPopUpMenu(true);
  // Row 1 is selected, so the entries that need a selection appear.
  view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  host.show();
  (void)QTest::qWaitForWindowExposed(&host, 2000);
  QMenu *menu = view->PopUpMenu();
  // Both popups are shown and given time to paint before being grabbed.
  menu->popup(host.mapToGlobal(QPoint(40, 60)));
  QTest::qWait(50);
  QMenu *sub = view->StatusSubMenu(true);
  sub->popup(host.mapToGlobal(QPoint(40, 60)));
  QTest::qWait(50);
  const QPixmap menuShot = menu->grab();
  const QPixmap subShot = sub->grab();
  // The real popups are hidden and their pixmaps are placed as labels on the host, so one grab of
  // the host shows both.
  sub->hide();
  menu->hide();
  auto *menuLabel = new QLabel(&host);
  menuLabel->setPixmap(menuShot);
  menuLabel->resize(menuShot.size());
  auto *subLabel = new QLabel(&host);
  subLabel->setPixmap(subShot);
  subLabel->resize(subShot.size());
  // The submenu opens beside its parent item (mirrored right-to-left).
  QAction *parentItem = sub->menuAction();
  const QRect itemRect = menu->actionGeometry(parentItem);
  if (language == 13) {
    // Right to left: with a 200 px menu, x = 760 - 60 - 200 = 500. The submenu ends where the menu
    // starts, level with its parent item at 60 + itemRect.top().
    menuLabel->move(host.width() - 60 - menuShot.width(), 60);
    subLabel->move(menuLabel->x() - subShot.width(), 60 + itemRect.top());
  } else {
    // Left to right: the menu sits 60 px in, and the submenu starts at its right edge.
    menuLabel->move(60, 60);
    subLabel->move(60 + menuShot.width(), 60 + itemRect.top());
  }
  menuLabel->show();
  subLabel->show();
  EXPECT_EQ(menu->layoutDirection(), language == 13 ? Qt::RightToLeft : Qt::LeftToRight);
  SaveScreenshot(host, name);
}

} // namespace

// Language numbers 0, 1 and 13; the names become the screenshot file names.
TEST(FileListPopUpScreenshot, English) { PopUpScreenshot(0, "filelist_popup_en"); }
TEST(FileListPopUpScreenshot, German) { PopUpScreenshot(1, "filelist_popup_de"); }
TEST(FileListPopUpScreenshot, Arabic) { PopUpScreenshot(13, "filelist_popup_ar"); }
