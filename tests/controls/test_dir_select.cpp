// The check-box option grid, the folder tree and the folder selection dialog.
#include "controls/DirTreeView.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLDirSelectDialog.h"
#include "controls/OptionsPanel.h"
#include "modal_answer.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

// Collects the check boxes in option order, skipping options that got no control, so an index into
// this list can differ from the option's index in the panel.
QList<QCheckBox *> Boxes(const TOptionsPanel &panel) {
  QList<QCheckBox *> boxes;
  for (const TOptionsPanelOption &option : panel.Options())
    if (option.Control) boxes.push_back(option.Control);
  return boxes;
}

// HOME and the configuration folder point into a scratch tree for the
// lifetime of the object, so the tree's top nodes are known.
class ScopedHome {
public:
  // Creates home/tester with Desktop/inside and projects below the given root, so the folder
  // tree's first top nodes are "Desktop" and "tester" whatever the real home holds.
  explicit ScopedHome(const std::string &root) : home_(root + "/home/tester") {
    fs::create_directories(home_ + "/Desktop/inside");
    fs::create_directories(home_ + "/projects");
    // Fontconfig reads its configuration below HOME once; let it do so from
    // the real one (another HOME makes it leak a few bytes).
    (void)QFontDatabase::families();
    // Both variables are saved before setenv overwrites them; saving afterwards would record the
    // scratch values and the destructor could not restore the real ones.
    Save("HOME");
    Save("XDG_CONFIG_HOME");
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  }
  // Restores each saved variable, and unsets any that was absent before, so an unset HOME does not
  // come back as an empty one.
  ~ScopedHome() {
    for (auto &[name, value] : saved_)
      if (value.first) ::setenv(name.c_str(), value.second.c_str(), 1);
      else ::unsetenv(name.c_str());
  }
  const std::string &Home() const { return home_; }

private:
  // The presence flag is kept apart from the value because an unset variable and one set to ""
  // must be restored differently.
  void Save(const std::string &name) {
    const char *value = std::getenv(name.c_str());
    saved_.push_back({name, {value != nullptr, value ? value : ""}});
  }
  std::string home_;
  // Each entry is the variable name, then whether it was set and its former value.
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// Looks only at direct children and returns the first whose column-0 text equals the caption, or
// null when none matches; it does not expand the node, so an unread node yields null.
QTreeWidgetItem *Child(QTreeWidgetItem *node, const QString &caption) {
  for (int i = 0; i < node->childCount(); ++i)
    if (node->child(i)->text(0) == caption) return node->child(i);
  return nullptr;
}

// Sorted so the checks do not depend on the order in which the tree lists a folder's entries.
QStringList Captions(QTreeWidgetItem *node) {
  QStringList captions;
  for (int i = 0; i < node->childCount(); ++i) captions << node->child(i)->text(0);
  captions.sort();
  return captions;
}

// A scratch folder without the trailing "/".
std::string Folder(const std::string &name) {
  // Trailing slashes are stripped, but a lone "/" is kept by the size check: "/tmp/x//" becomes
  // "/tmp/x". Tests build paths as root + "/a" and compare them with Path(), which has no trailing
  // slash.
  std::string path = testutil::TestFolder(name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}


} // namespace

using testutil::RunAsNobody;

// --- Check-box option grid ---------------------------------------------------

TEST(OptionsPanel, ListsAreTrimmedAndTickedCaseSensitively) {
  // checked and all go to SetOptions; boxes is the expected captions joined by '|', and result is
  // GetCheckedOptions(",") for that input.
  struct Case {
    const char *checked, *all, *boxes, *result;
  } cases[] = {
      {"txt;csv", "txt, csv ,xml,,", "txt|csv|xml", "txt,csv"},
      {"TXT", "txt,csv", "txt|csv", ""},
      {"pdf,csv", "txt;csv", "txt|csv", "csv"},
      {"", "a", "a", ""},
      {"a", "", "", ""},
  };
  // Case 1: spaces are trimmed, empty items are dropped, and ';' also separates the checked list.
  // Case 2: "TXT" does not tick "txt". Case 3: "pdf" is not offered and is ignored. Cases 4 and 5:
  // empty input gives no ticks or no boxes.
  for (const Case &c : cases) {
    // A fresh panel per case, so options from the previous case cannot leak into this one.
    TOptionsPanel panel;
    panel.SetOptions(c.checked, c.all);
    QStringList captions;
    for (QCheckBox *box : Boxes(panel)) captions << box->text();
    // The streamed text names the failing case.
    EXPECT_EQ(captions.join('|').toStdString(), c.boxes) << c.checked << " / " << c.all;
    EXPECT_EQ(panel.GetCheckedOptions(","), c.result) << c.checked << " / " << c.all;
  }
}

// Seven options in three columns give rows of 3, 3 and 1, each box getting 300 / 3 - 3 = 97 as its
// minimum width.
TEST(OptionsPanel, GridOfThreeColumnsSharesOutTheWidth) {
  TOptionsPanel panel;
  panel.SetColumns(3);
  panel.SetOptions("", "a,b,c,d,e,f,g");
  panel.resize(300, 100);
  // The panel is shown and events are processed so the layout has placed the widgets before x()
  // and y() are read.
  panel.show();
  QApplication::processEvents();
  // Row panels in order, holding 3, 3 and 1 check boxes.
  std::vector<int> perRow;
  QWidget *lastRow = nullptr;
  for (QCheckBox *box : Boxes(panel)) {
    // A new row starts whenever the parent widget changes; this works because Boxes returns the
    // controls in option order.
    if (box->parentWidget() != lastRow) perRow.push_back(0);
    lastRow = box->parentWidget();
    ++perRow.back();
    // Grid boxes sit inside row panels, never directly on the panel itself.
    EXPECT_NE(box->parentWidget(), &panel);
    EXPECT_EQ(box->minimumWidth(), 97); // 300 div 3 - 3
  }
  EXPECT_EQ(perRow, (std::vector<int>{3, 3, 1}));
  EXPECT_LT(Boxes(panel)[0]->x(), Boxes(panel)[1]->x());
  EXPECT_LT(Boxes(panel)[0]->parentWidget()->y(), Boxes(panel)[3]->parentWidget()->y());
  // A fixed width wins over the shared width.
  TOptionsPanel fixed;
  fixed.SetColumns(3);
  // A fixed control width of 40 overrides the 97 a 300-wide grid would share out, and it holds
  // without showing the panel.
  fixed.SetFixedControlWidth(40);
  fixed.SetOptions("", "a,b,c");
  fixed.resize(300, 100);
  EXPECT_EQ(Boxes(fixed)[0]->minimumWidth(), 40);
}

// With the default columns, the three boxes are stacked, the first above the second.
TEST(OptionsPanel, ColumnsChangeOnlyTheNextBuildAndChangesAreReported) {
  TOptionsPanel panel;
  panel.SetOptions("b", "a,b,c");
  panel.resize(300, 100);
  panel.show();
  QApplication::processEvents();
  const QList<QCheckBox *> stacked = Boxes(panel);
  EXPECT_LT(stacked[0]->y(), stacked[1]->y());
  // Setting the columns does not rebuild: the same box pointers remain and stay stacked until the
  // next SetOptions.
  panel.SetColumns(0);
  QApplication::processEvents();
  EXPECT_EQ(Boxes(panel), stacked);
  EXPECT_LT(stacked[0]->y(), stacked[1]->y());

  int changes = 0;
  TOptionsPanel *sender = nullptr;
  // OnChange receives the panel that changed; the test counts calls and keeps the sender.
  panel.OnChange = [&](TOptionsPanel *s) {
    ++changes;
    sender = s;
  };
  // Clicking the unticked "a" while "b" is ticked yields {"a", "b"} and exactly one change report.
  stacked[0]->click();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sender, &panel);
  EXPECT_EQ(panel.GetCheckedIds(), (TStrArray{"a", "b"}));

  // One row: the next build places them side by side.
  panel.SetOptions("", "x,y");
  // This build uses the zero columns set earlier, which places the two boxes side by side in one
  // row.
  QApplication::processEvents();
  const QList<QCheckBox *> row = Boxes(panel);
  ASSERT_EQ(row.size(), 2);
  // mapTo compares positions in panel coordinates, because the boxes may have different parent
  // widgets.
  EXPECT_EQ(row[0]->mapTo(&panel, QPoint()).y(), row[1]->mapTo(&panel, QPoint()).y());
  EXPECT_LT(row[0]->mapTo(&panel, QPoint()).x(), row[1]->mapTo(&panel, QPoint()).x());
}

// An option whose Kind is 5 gets no control, while the other two get check boxes.
TEST(OptionsPanel, OtherKindsGetNoControl) {
  TOptionsPanel panel;
  TOptionsPanelOptions options(3);
  options[0].Caption = options[0].Id = "one";
  options[1].Kind = 5;
  options[1].Id = "skip";
  options[2].Caption = options[2].Id = "three";
  options[2].Checked = true;
  panel.SetOptionsArray(options);
  EXPECT_EQ(panel.Options()[1].Control, nullptr);
  EXPECT_EQ(Boxes(panel).size(), 2);
  // The "Tag" property holds the option's index in the array (2), not the box's index in Boxes
  // (1).
  EXPECT_EQ(Boxes(panel)[1]->property("Tag").toInt(), 2);
  // Only the ticked option with a control is reported, by its Id.
  EXPECT_EQ(panel.GetCheckedOptions(";"), "three");
  // In a grid the place of such an option stays empty.
  panel.SetColumns(2);
  // In a two-column grid: option 0 is in row 1, column 1; the control-less option leaves row 1,
  // column 2 empty; option 2 starts row 2 in column 1. So the two boxes have different parents but
  // the same x.
  panel.SetOptionsArray(options);
  panel.resize(200, 60);
  panel.show();
  QApplication::processEvents();
  EXPECT_NE(Boxes(panel)[1]->parentWidget(), Boxes(panel)[0]->parentWidget());
  EXPECT_EQ(Boxes(panel)[1]->x(), Boxes(panel)[0]->x());
}

// --- Folder tree --------------------------------------------------------------

TEST(DirTreeView, TopNodesAndTheirPaths) {
  // ScopedHome makes the first three top nodes "Desktop", the home folder's name and "/". Any
  // further top node has a caption starting with '/', and its path is that caption plus "/".
  const std::string root = Folder("dirtree_top");
  ScopedHome home(root);
  TDirTreeView tree;
  tree.FillRoot();
  ASSERT_GE(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "Desktop");
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "tester");
  EXPECT_EQ(tree.topLevelItem(2)->text(0), "/");
  // Top-node paths end with "/", unlike Path(), which returns the selected folder without it.
  EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(0)), home.Home() + "/Desktop/");
  EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(1)), home.Home() + "/");
  EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(2)), "/");
  for (int i = 3; i < tree.topLevelItemCount(); ++i) {
    const std::string caption = tree.topLevelItem(i)->text(0).toStdString();
    EXPECT_EQ(caption.front(), '/');
    EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(i)), caption + "/");
  }
  // Nothing was read below the top; every top node shows an expand mark.
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    // FillRoot reads nothing below the top level, but each top node still shows an expand mark so
    // it can be opened and read later.
    EXPECT_EQ(tree.topLevelItem(i)->childCount(), 0);
    EXPECT_EQ(tree.topLevelItem(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  }
  // Nothing selected: no path.
  EXPECT_EQ(tree.Path(), "");
  EXPECT_TRUE(tree.Paths().empty());
  // A folder inside the desktop opens below "/", not below "Desktop".
  tree.SetPath(home.Home() + "/Desktop/inside");
  ASSERT_NE(tree.currentItem(), nullptr);
  QTreeWidgetItem *top = tree.currentItem();
  while (top->parent()) top = top->parent();
  EXPECT_EQ(top->text(0), "/");
  EXPECT_EQ(tree.Path(), home.Home() + "/Desktop/inside");
  EXPECT_EQ(tree.Paths(), (TStrArray{home.Home() + "/Desktop/inside"}));
  // The desktop node's children name their paths under the desktop.
  tree.topLevelItem(0)->setExpanded(true);
  ASSERT_NE(Child(tree.topLevelItem(0), "inside"), nullptr);
  EXPECT_EQ(tree.GetNodePath(Child(tree.topLevelItem(0), "inside")), home.Home() + "/Desktop/inside");
}

// Both "Foo" and "foo" exist, so each must select its own node. A trailing "/" or a "./" step
// leads to the same node as the plain path.
TEST(DirTreeView, SetPathWalksFromTheRootAndPrefersTheExactCase) {
  const std::string root = Folder("dirtree_case");
  fs::create_directories(root + "/Foo/deep");
  fs::create_directories(root + "/foo");
  fs::create_directories(root + "/Bar");
  TDirTreeView tree;
  tree.FillRoot();
  struct Case {
    std::string given, selected;
  } cases[] = {
      {root + "/foo", root + "/foo"},
      {root + "/Foo", root + "/Foo"},
      {root + "/Foo/deep/", root + "/Foo/deep"},
      {root + "/Foo/./deep", root + "/Foo/deep"},
      {"/", "/"},
  };
  for (const Case &c : cases) {
    // Clearing the selection first ensures Path() reflects only this SetPath.
    tree.clearSelection();
    tree.SetPath(c.given);
    EXPECT_EQ(tree.Path(), c.selected) << c.given;
    ASSERT_NE(tree.currentItem(), nullptr);
    // The selected node is left expanded, unless it has no children to show.
    EXPECT_TRUE(tree.currentItem()->isExpanded() || tree.currentItem()->childCount() == 0) << c.given;
  }
  // No folder of that name: nothing changes.
  tree.SetPath(root + "/Foo");
  // Only "Bar" exists, so "BAR" finds no node; as with "missing", the selection stays on "Foo".
  tree.SetPath(root + "/BAR");
  tree.SetPath(root + "/missing");
  EXPECT_EQ(tree.Path(), root + "/Foo");
}

TEST(DirTreeView, ExpandingRereadsTheDisk) {
  const std::string root = Folder("dirtree_expand");
  fs::create_directories(root + "/a/one");
  fs::create_directories(root + "/empty");
  TDirTreeView tree;
  tree.FillRoot();
  // SetPath expands "a", so its child "one" has already been read here.
  tree.SetPath(root + "/a");
  QTreeWidgetItem *a = tree.currentItem();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Captions(a), QStringList({"one"}));
  fs::create_directories(root + "/a/two");
  fs::remove(root + "/a/one");
  a->setExpanded(false);
  // Collapsing and expanding again re-lists the folder from disk: "one" is gone and "two" appears.
  a->setExpanded(true);
  EXPECT_EQ(Captions(a), QStringList({"two"}));
  // A folder without subfolders does not open.
  QTreeWidgetItem *empty = Child(a->parent(), "empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // A folder with no subfolders shows no expand mark, refuses to expand, and CanExpand reports
  // false.
  empty->setExpanded(true);
  EXPECT_FALSE(empty->isExpanded());
  EXPECT_FALSE(tree.CanExpand(empty));
}

TEST(DirTreeView, UnreadableFolderHasNoChildren) {
  // The scratch folder and RunAsNobody let the lambda run as a user who is not the owner of
  // "locked".
  const testutil::TNobodyFolder scratch("dirtree");
  const std::string root = scratch.Path();
  fs::create_directories(root + "/locked/inner");
  ::chmod((root + "/locked").c_str(), 0700);
  // The lambda reports through its return code, giving each failed check its own number; 0 means
  // every check passed.
  const int code = RunAsNobody(scratch, [&] {
    TDirTreeView tree;
    tree.SetRoot(root);
    tree.topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem *locked = Child(tree.topLevelItem(0), "locked");
    if (!locked) return 1;
    // The parent cannot look inside, so no expand mark; opening finds nothing.
    if (locked->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) return 2;
    if (tree.CanExpand(locked) || locked->childCount() != 0) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

TEST(DirTreeView, RootModeThroughATestHost) {
  // In root mode there is one top node, captioned with the root path without a slash, while its
  // node path has one.
  const std::string root = Folder("dirtree_rootmode");
  fs::create_directories(root + "/x/y");
  fs::create_directories(root + "/z");
  TDirTreeView tree;
  tree.SetRoot(root);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), root);
  EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(0)), root + "/");
  tree.SetPath(root + "/x/y");
  EXPECT_EQ(tree.Path(), root + "/x/y");
  // Relative to the root folder when that exists.
  tree.SetPath("z");
  EXPECT_EQ(tree.Path(), root + "/z");
  // The root itself selects the top node; outside it nothing changes.
  tree.SetPath(root);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
  // "/" is outside the root, so the selection stays on the top node.
  tree.SetPath("/");
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
  // Back to the computer view.
  tree.SetRoot("");
  EXPECT_GE(tree.topLevelItemCount(), 1);
  EXPECT_TRUE(tree.Root().empty());
}

TEST(DirTreeView, IconsComeFromTheSourceAndCanBeSwitchedOff) {
  const std::string root = Folder("dirtree_icons");
  fs::create_directories(root + "/a/b");
  TStrArray asked;
  TDirTreeView tree;
  // The source records each path it is asked about and returns a solid red icon.
  tree.SetIconSource([&](const std::string &path) {
    asked.push_back(path);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
  });
  tree.SetRoot(root);
  tree.topLevelItem(0)->setExpanded(true);
  // Expanding the root asks for exactly two icons, first the root and then "a"; "b" is not asked
  // for, since "a" has not been opened yet.
  EXPECT_EQ(asked, (TStrArray{root, root + "/a"}));
  EXPECT_FALSE(Child(tree.topLevelItem(0), "a")->icon(0).isNull());
  // With icons switched off, expanding "a" makes no call to the source, so the count stays at 2,
  // and the new node "b" has no icon.
  tree.SetShowFileIcons(false);
  Child(tree.topLevelItem(0), "a")->setExpanded(true);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(Child(Child(tree.topLevelItem(0), "a"), "b")->icon(0).isNull());
}

TEST(DirTreeView, SwitchingIconsOffClearsTheShownNodesAndOnBringsThemBack) {
  const std::string root = Folder("dirtree_icons_off");
  fs::create_directories(root + "/a/b");
  fs::create_directories(root + "/c");
  int asked = 0;
  TDirTreeView tree;
  tree.SetIconSource([&](const std::string &) {
    ++asked;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
  });
  tree.SetRoot(root);
  QTreeWidgetItem *top = tree.topLevelItem(0);
  top->setExpanded(true);
  // Expanding the root asks for three icons: the root, "a" and "c".
  ASSERT_EQ(asked, 3);
  // Switching off clears the icons of nodes already shown, not only of nodes added later.
  tree.SetShowFileIcons(false);
  // Every node already shown loses its icon, and an expansion asks for none.
  for (QTreeWidgetItem *node : {top, Child(top, "a"), Child(top, "c")}) EXPECT_TRUE(node->icon(0).isNull());
  Child(top, "a")->setExpanded(true);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(Child(Child(top, "a"), "b")->icon(0).isNull());
  // Switching back on restores the icons of the three nodes that had them; "b", added while icons
  // were off, stays without one.
  tree.SetShowFileIcons(true);
  for (QTreeWidgetItem *node : {top, Child(top, "a"), Child(top, "c")}) EXPECT_FALSE(node->icon(0).isNull());
  // A node added while icons were off has none to show.
  EXPECT_TRUE(Child(Child(top, "a"), "b")->icon(0).isNull());
}

TEST(DirTreeView, SubfoldersTakeTheFolderSourceAndTopNodesTheirOwn) {
  const std::string root = Folder("dirtree_folder_source");
  fs::create_directories(root + "/x");
  fs::create_directories(root + "/y");
  TStrArray top, folders;
  TDirTreeView tree;
  // A source that returns a null icon is accepted; the test only records which paths are asked
  // for.
  tree.SetIconSource([&](const std::string &path) {
    top.push_back(path);
    return QIcon();
  });
  tree.SetFolderIconSource([&](const std::string &path) {
    folders.push_back(path);
    return QIcon();
  });
  tree.SetRoot(root);
  tree.topLevelItem(0)->setExpanded(true);
  // Once a folder source is set, only the top node goes to the general source, and the subfolders
  // "x" and "y" go to the folder source, in that order.
  EXPECT_EQ(top, (TStrArray{root}));
  EXPECT_EQ(folders, (TStrArray{root + "/x", root + "/y"}));
}

TEST(DirTreeView, MultiSelectGivesEverySelectedPath) {
  const std::string root = Folder("dirtree_multi");
  fs::create_directories(root + "/p");
  fs::create_directories(root + "/q");
  TDirTreeView tree;
  // Multi-select is switched on before SetRoot builds the nodes.
  tree.SetMultiSelect(true);
  tree.SetRoot(root);
  tree.topLevelItem(0)->setExpanded(true);
  Child(tree.topLevelItem(0), "q")->setSelected(true);
  Child(tree.topLevelItem(0), "p")->setSelected(true);
  TStrArray paths = tree.Paths();
  // Sorted, since the paths need not come back in the order in which they were selected (q, then
  // p).
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (TStrArray{root + "/p", root + "/q"}));
}

namespace {

// Counts every node at every depth, to measure how much of the disk the tree has read.
int NodeCount(const QTreeWidget &tree) {
  int count = 0;
  std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *node) {
    ++count;
    for (int i = 0; i < node->childCount(); ++i) visit(node->child(i));
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) visit(tree.topLevelItem(i));
  return count;
}

} // namespace

TEST(DirTreeView, LinksBackToAnOpenFolderDoNotOpenAndStarOpensOneLevel) {
  // root/a/up -> root, root/a/self -> root/a, root/a/b/back -> root/a: loops;
  // root/a/side -> root/c (c holds d): a link that loops nowhere.
  const std::string root = Folder("dirtree_loop");
  // The symlinks "up", "self" and "back" point at a folder that is already open above them; "side"
  // points at c, which is not an ancestor.
  fs::create_directories(root + "/a/b");
  fs::create_directories(root + "/c/d");
  fs::create_directory_symlink("..", root + "/a/up");
  fs::create_directory_symlink(".", root + "/a/self");
  fs::create_directory_symlink("..", root + "/a/b/back");
  fs::create_directory_symlink("../c", root + "/a/side");
  TDirTreeView tree;
  tree.SetRoot(root);
  QTreeWidgetItem *top = tree.topLevelItem(0);
  top->setExpanded(true);
  QTreeWidgetItem *a = Child(top, "a");
  ASSERT_NE(a, nullptr);
  tree.setCurrentItem(a);
  tree.setFocus();
  // Two keypad "*" presses on the current node "a" expand it one level.
  for (const auto key : {Qt::Key_Asterisk, Qt::Key_Asterisk}) QTest::keyClick(&tree, key, Qt::KeypadModifier);
  EXPECT_TRUE(a->isExpanded());
  EXPECT_EQ(Captions(a), QStringList({"b", "self", "side", "up"}));
  // One level only: nothing below a's children was read.
  for (int i = 0; i < a->childCount(); ++i) EXPECT_FALSE(a->child(i)->isExpanded()) << i;
  // 7 nodes: the root, its children "a" and "c", and a's four entries; "c" and a's children have
  // not been read.
  EXPECT_EQ(NodeCount(tree), 7);

  struct Case {
    QTreeWidgetItem *node;
    bool opens;
  };
  // Expanding "b" makes its link "back" visible to the cases below.
  Child(a, "b")->setExpanded(true);
  const Case cases[] = {
      {Child(a, "up"), false},
      {Child(a, "self"), false},
      {Child(Child(a, "b"), "back"), false},
      {Child(a, "side"), true},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.node, nullptr);
    const std::string path = tree.GetNodePath(c.node);
    // For each link, the expand mark, the actual expansion, the child count and CanExpand all
    // agree: only "side" opens.
    EXPECT_EQ(c.node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, c.opens) << path;
    c.node->setExpanded(true);
    EXPECT_EQ(c.node->isExpanded(), c.opens) << path;
    EXPECT_EQ(c.node->childCount() > 0, c.opens) << path;
    EXPECT_EQ(tree.CanExpand(c.node), c.opens) << path;
    // "*" on it opens no more than that one level either.
    tree.setCurrentItem(c.node);
    const int before = NodeCount(tree);
    // "*" on the current node may add at most one node, and none for a link that does not open.
    QTest::keyClick(&tree, Qt::Key_Asterisk);
    EXPECT_LE(NodeCount(tree), before + (c.opens ? 1 : 0)) << path;
  }
  // "side" lists the contents of c, which is "d".
  EXPECT_EQ(Captions(Child(a, "side")), QStringList({"d"}));
}

// --- Folder selection dialog ----------------------------------------------------

namespace {

// Runs the dialog, hands its window to the action, and returns Execute's result.
bool RunDialog(TDirSelectDialog &dialog, const std::function<void(QDialog *)> &action) {
  // The answer is registered before Execute, because Execute shows the modal form and returns only
  // after it closes; each action in these tests ends by closing the form.
  testutil::AnswerNextModal([&](QWidget *modal) { action(static_cast<QDialog *>(modal)); });
  return dialog.Execute();
}

} // namespace

TEST(DirSelectDialog, ConstructionValues) {
  // The bool picks the kind: true sets the "Add Files from Folder" caption and collapsible filter
  // options, false sets the "Select Directory" caption and none.
  TDirSelectDialog search(true), pick(false);
  EXPECT_EQ(search.StrCaption, "Add Files from Folder");
  EXPECT_EQ(pick.StrCaption, "Select Directory");
  EXPECT_EQ(search.FilterOptions, dsfoCollapsible);
  EXPECT_EQ(pick.FilterOptions, dsfoNone);
  EXPECT_TRUE(search.SearchSubDirs);
  EXPECT_TRUE(search.FilterNameMatchCase);
  EXPECT_EQ(search.MultiSelectSeparator, '|');
  EXPECT_EQ(search.StrFilterDesMultiCommaSemicolon, "");
}

TEST(DirSelectDialog, FilterButtonWidensTheFormAndShowsTheOptions) {
  const std::string root = Folder("dirsel_filter");
  TDirSelectDialog dialog(true);
  dialog.InitialDir() = root;
  bool checked = false;
  const bool ok = RunDialog(dialog, [&](QDialog *form) {
    // Checks inside the action run while the modal form is shown; the form is 400 wide before the
    // options are opened and 600 after.
    EXPECT_EQ(form->width(), 400);
    EXPECT_FALSE(dialog.OptionsColumn()->isVisible());
    EXPECT_TRUE(dialog.SearchSubDirsTop()->isVisible());
    dialog.FilterButton()->click();
    EXPECT_EQ(form->width(), 600);
    EXPECT_TRUE(dialog.OptionsColumn()->isVisible());
    // Opening the options column hides the top "Search Subfolders" box and the filter button
    // itself.
    EXPECT_FALSE(dialog.SearchSubDirsTop()->isVisible());
    EXPECT_FALSE(dialog.FilterButton()->isVisible());
    // The two "Search Subfolders" boxes stay equal.
    dialog.SearchSubDirsOption()->click();
    EXPECT_FALSE(dialog.SearchSubDirsTop()->isChecked());
    EXPECT_FALSE(dialog.SearchSubDirs);
    dialog.SearchSubDirsTop()->click();
    EXPECT_TRUE(dialog.SearchSubDirsOption()->isChecked());
    dialog.SearchSubDirsOption()->click();
    checked = true;
    testutil::ClickButton(form, "OK");
  });
  EXPECT_TRUE(checked);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(dialog.SearchSubDirs);
  EXPECT_EQ(dialog.SelectedDir(), root);
  // No form remains once Execute has returned.
  EXPECT_EQ(dialog.Form(), nullptr);
}

// A pick dialog shows none of the three controls. A search dialog with dsfoNone shows the top box
// and the filter button. With dsfoVisible, the options column shows from the start instead of the
// top box, and the filter button stays visible.
TEST(DirSelectDialog, KindsShowTheirControls) {
  struct Case {
    bool search;
    TDirSelectDialogFilterOptions options;
    bool topBox, column, filter;
  } cases[] = {
      {false, dsfoNone, false, false, false},
      {true, dsfoNone, true, false, true},
      {true, dsfoVisible, false, true, true},
  };
  for (const Case &c : cases) {
    TDirSelectDialog dialog(c.search);
    dialog.FilterOptions = c.options;
    RunDialog(dialog, [&](QDialog *form) {
      EXPECT_EQ(dialog.SearchSubDirsTop()->isVisible(), c.topBox);
      EXPECT_EQ(dialog.OptionsColumn()->isVisible(), c.column);
      EXPECT_EQ(dialog.FilterButton()->isVisible(), c.filter);
      // Rejecting closes the form; the result of Execute is not checked here.
      form->reject();
    });
  }
}

TEST(DirSelectDialog, ExtensionGridWritesTheCurrentList) {
  TDirSelectDialog dialog(true);
  dialog.FilterOptions = dsfoVisible;
  // The general list supplies the grid's boxes, and the current list decides which are ticked.
  dialog.FilterExtensionGeneral = "txt,csv,xml";
  dialog.FilterExtensionCurrent = "csv";
  const bool ok = RunDialog(dialog, [&](QDialog *form) {
    TOptionsPanel *grid = dialog.ExtensionGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(Boxes(*grid).size(), 3);
    EXPECT_EQ(grid->GetCheckedOptions(","), "csv");
    // Ticking "txt" writes FilterExtensionCurrent at once, in grid order: "txt,csv".
    Boxes(*grid)[0]->click();
    EXPECT_EQ(dialog.FilterExtensionCurrent, "txt,csv");
    testutil::ClickButton(form, "OK");
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(dialog.FilterExtensionCurrent, "txt,csv");
}

TEST(DirSelectDialog, EditsWriteThroughAlsoWhenCancelled) {
  TDirSelectDialog dialog(true);
  dialog.FilterOptions = dsfoVisible;
  const bool ok = RunDialog(dialog, [&](QDialog *form) {
    // The hidden-files option is found by its caption among the multi-line check boxes.
    for (auto *box : form->findChildren<TCheckBoxML *>())
      if (box->Caption() == "Include Hidden Files and Folders") box->click();
    auto edits = dialog.OptionsColumn()->findChildren<QLineEdit *>();
    // The test relies on the name edit coming first and the extension edit second among the
    // column's line edits.
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText("name ");
    edits[1]->setText("jpg;png");
    // With StrFilterDesMultiCommaSemicolon left at its empty default, the extension edit has no
    // tooltip.
    EXPECT_EQ(edits[1]->toolTip(), "");
    testutil::ClickButton(form, "Cancel");
  });
  // The form is cancelled, yet the flag and both texts were written as they were edited, including
  // the trailing space in "name ".
  EXPECT_FALSE(ok);
  EXPECT_TRUE(dialog.AddHiddenFiles);
  EXPECT_EQ(dialog.FilterNameStr, "name ");
  EXPECT_EQ(dialog.FilterExtensionCurrent, "jpg;png");
}

TEST(DirSelectDialog, PathEditTable) {
  const std::string root = Folder("dirsel_edit");
  fs::create_directories(root + "/one");
  fs::create_directories(root + "/two");
  struct Case {
    bool multi;
    std::string text, selected;
    TStrArray all;
  } cases[] = {
      {false, root + "/missing", root + "/missing", {root + "/missing"}},
      {false, "a|b", "a|b", {"a|b"}},
      {true, root + "/one|" + root + "/two", root + "/one", {root + "/one", root + "/two"}},
      {true, " a | |b", " a ", {" a ", "b"}},
      {true, " | ", "", {}},
  };
  for (const Case &c : cases) {
    TDirSelectDialog dialog(false);
    dialog.MultiSelect = c.multi;
    dialog.InitialDir() = root;
    const bool ok = RunDialog(dialog, [&](QDialog *form) {
      // The user types into the focused edit.
      form->activateWindow();
      dialog.PathEdit()->setFocus();
      // Processing events lets the activation and the focus change take effect before hasFocus is
      // checked.
      QApplication::processEvents();
      ASSERT_TRUE(dialog.PathEdit()->hasFocus());
      dialog.PathEdit()->setText(QString::fromStdString(c.text));
      testutil::ClickButton(form, "OK");
    });
    EXPECT_TRUE(ok) << c.text;
    EXPECT_EQ(dialog.SelectedDir(), c.selected) << c.text;
    EXPECT_EQ(dialog.SelectedDirs(), c.all) << c.text;
  }
}

TEST(DirSelectDialog, EnterInThePathEditMovesTheTreeAndNotToOk) {
  const std::string root = Folder("dirsel_enter");
  fs::create_directories(root + "/inner");
  TDirSelectDialog dialog(false);
  dialog.InitialDir() = root;
  bool stillOpen = false;
  const bool ok = RunDialog(dialog, [&](QDialog *form) {
    form->activateWindow();
    dialog.PathEdit()->setFocus();
    QApplication::processEvents();
    // Clearing the selection empties Path(), so the root found afterwards can only come from the
    // Return key.
    dialog.Tree()->clearSelection();
    EXPECT_EQ(dialog.Tree()->Path(), "");
    // Return in the path edit moves the tree to the edit's text, here the initial folder, and does
    // not trigger OK: the form is still visible.
    QTest::keyClick(dialog.PathEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.Tree()->Path(), root);
    stillOpen = form->isVisible();
    form->reject();
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(ok);
}

TEST(DirSelectDialog, TreeSelectionFillsTheEdit) {
  const std::string root = Folder("dirsel_tree");
  fs::create_directories(root + "/one");
  fs::create_directories(root + "/two");
  TDirSelectDialog dialog(true);
  dialog.MultiSelect = true;
  dialog.InitialDir() = root;
  RunDialog(dialog, [&](QDialog *form) {
    TDirTreeView *tree = dialog.Tree();
    // The initial folder is selected as the current node, with its children "one" and "two"
    // already read.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->Path(), root);
    // The edit loses focus, so the tree selection, not the edit, supplies the paths.
    dialog.PathEdit()->clearFocus();
    QTreeWidgetItem *parent = tree->currentItem();
    tree->clearSelection();
    Child(parent, "one")->setSelected(true);
    Child(parent, "two")->setSelected(true);
    TStrArray paths = dialog.SelectedDirs();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (TStrArray{root + "/one", root + "/two"}));
    // Two selected folders are written into the edit joined by '|', the default
    // MultiSelectSeparator.
    EXPECT_NE(dialog.PathEdit()->text().indexOf('|'), -1);
    form->accept();
  });
}

TEST(DirSelectDialog, LanguageVariantKeepsTheTextFilesCaption) {
  // Language 1 fills TextTable; the language variant takes its OK text and caption from the table
  // entries, while the "Only Text Files" caption stays in English.
  LoadLanguage(1);
  TDirSelectDialogSpr dialog(true);
  EXPECT_EQ(dialog.StrOk, TextTable[182]);
  EXPECT_EQ(dialog.StrCaption, TextTable[504]);
  EXPECT_NE(dialog.StrSearchSubDirs, "Search Subfolders");
  EXPECT_EQ(dialog.StrOnlyTextFiles, "Only Text Files");
  // Switching back to language 0 restores the English caption, so later tests see the default
  // texts.
  LoadLanguage(0);
  TDirSelectDialogSpr english(false);
  EXPECT_EQ(english.StrCaption, "Select Directory");
}

TEST(DirSelectDialog, ScreenshotFileSearchAfterFilter) {
  const std::string root = Folder("dirsel_shot");
  // ScopedHome fixes the top nodes, which makes top node 2 the "/" node expanded for the
  // screenshot.
  ScopedHome home(root);
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    TDirSelectDialog dialog(true);
    dialog.MultiSelect = true;
    dialog.ShowOptionOnlyTextFiles = true;
    dialog.InitialDir() = "/";
    dialog.BiDiMode = direction;
    dialog.StrFilterDesMultiCommaSemicolon = "Multiple terms can be separated by a comma or a semicolon";
    RunDialog(dialog, [&](QDialog *form) {
      dialog.FilterButton()->click();
      dialog.Tree()->topLevelItem(2)->setExpanded(true);
      testutil::SaveScreenshot(*form, direction == Qt::LeftToRight ? "dir_select_dialog_filter"
                                                                    : "dir_select_dialog_filter_rtl");
      // Right to left, the options column is left of the tree's container and OK is right of
      // Cancel; left to right, the column is on the right.
      if (direction == Qt::RightToLeft) {
        EXPECT_LT(dialog.OptionsColumn()->x(), dialog.Tree()->parentWidget()->x());
        QWidget *ok = testutil::ButtonWithText(form, "OK");
        QWidget *cancel = testutil::ButtonWithText(form, "Cancel");
        EXPECT_GT(ok->x(), cancel->x());
      } else {
        EXPECT_GT(dialog.OptionsColumn()->x(), dialog.Tree()->parentWidget()->x());
      }
      form->reject();
    });
  }
}
