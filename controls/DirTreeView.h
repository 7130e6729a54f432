#pragma once
// The folders of the computer as a tree filled lazily: at the top the desktop
// folder ("Desktop"), the home folder, "/" and the roots of the other mounted
// file systems; below each node its subfolders, read from disk every time the
// node is expanded. A node keeps only its caption: its path is rebuilt from the
// captions up to its top node. With Root set, the tree shows that one folder
// and what lies below it instead.
// Links to folders show as nodes, but a node whose folder is one of its open
// ancestors (same device and inode) does not open: a link such as "up -> .."
// would otherwise nest the tree without end.
#include "base/OBLBasicTypes.h"

#include <QIcon>
#include <QTreeWidget>

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ombrix {

// The icon of a folder or of a file system root. Tests and the system icon
// list can replace it.
using TDirTreeIconSource = std::function<QIcon(const std::string &path)>;
QIcon DefaultDirTreeIcon(const std::string &path);

// A top-level root of the computer view.
struct TDirTreeTopNode {
  std::string Caption;
  std::string Path;
};

class TDirTreeView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TDirTreeView(QWidget *parent = nullptr);

  // The folder shown as the single top node; empty for the computer view.
  const std::string &Root() const { return root_; }
  void SetRoot(const std::string &folder);
  bool ShowFileIcons() const { return showFileIcons_; }
  // Off: every node shows no icon, and nodes added meanwhile get none; on
  // again: the nodes that had an icon show it again.
  void SetShowFileIcons(bool value);
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool value);
  // The icon of the top nodes and, without a folder source, of every node.
  void SetIconSource(TDirTreeIconSource source) { iconSource_ = std::move(source); }
  // The icon of the subfolder nodes: one folder icon serves them all.
  void SetFolderIconSource(TDirTreeIconSource source) { folderIconSource_ = std::move(source); }

  const std::string &DesktopPath() const { return desktopPath_; }
  const std::string &ProfilePath() const { return profilePath_; }
  const std::string &ProfileName() const { return profileName_; }

  // The computer view: Desktop, home, "/", then the other mounted roots.
  void FillRoot();
  std::string GetNodePath(const QTreeWidgetItem *node) const;
  std::string Path() const;
  // The paths of all selected nodes in tree order.
  TStrArray Paths() const;
  // Opens and selects the node of an existing folder; anything else changes
  // nothing.
  void SetPath(const std::string &path);

  // Rereads the node's children from disk; false when the folder has no
  // subfolders or repeats an ancestor's folder (the node then does not open).
  bool CanExpand(QTreeWidgetItem *node);
  // One child per subfolder; true when at least one was found.
  bool ExpandNode(QTreeWidgetItem *node, const std::string &path);

  // Selection changed (the dialog's handler).
  std::function<void()> OnSelectionChanged;

  // The roots of the real mounted file systems other than "/", each once.
  static TStrArray OtherMountRoots();

protected:
  // "*" opens the current node one level, as "+" does: the tree view's own
  // "*" opens every level below, which has no end where links loop.
  void keyPressEvent(QKeyEvent *event) override;

private:
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const std::string &caption, bool hasChildren,
                           const std::string &iconPath, const TDirTreeIconSource &source);
  std::string TopPath(const QTreeWidgetItem *node) const;
  // Device and inode of the folders of the node and its ancestors.
  std::vector<std::pair<dev_t, ino_t>> OpenFolderIds(const QTreeWidgetItem *node) const;
  bool RepeatsAnAncestor(const QTreeWidgetItem *node) const;
  void NodeExpanded(QTreeWidgetItem *node);

  std::string root_;
  bool showFileIcons_ = true;
  std::string desktopPath_;
  std::string profilePath_;
  std::string profileName_;
  TDirTreeIconSource iconSource_;
  TDirTreeIconSource folderIconSource_;
  bool refilling_ = false;
};

} // namespace ombrix
