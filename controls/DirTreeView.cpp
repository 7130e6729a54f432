/*
 * Fills a QTreeWidget with folders on demand. The top nodes come from FillRoot or SetRoot.
 * Expanding a node runs NodeExpanded, which throws away the node's children and rereads the
 * folder's subfolders from disk through CanExpand and ExpandNode. Paths are never stored on nodes:
 * GetNodePath rebuilds them from captions, mapping a top caption back through the desktop path,
 * the profile path or Root. Loops through links are caught by comparing a folder's device and
 * inode with those of the node and its ancestors, and refilling_ keeps expansions made during a
 * refill from starting another one.
 */
#include "controls/DirTreeView.h"

#include "base/OBLFileAndDirFuncs.h"
#include "controls/OBLControlHelpers.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QStorageInfo>

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ombrix {

namespace {

std::string S(const QString &text) { return text.toStdString(); }

// Adds one '/' unless the path already ends in one: "" gives "/", and "/home/u" gives "/home/u/".
std::string WithDelimiter(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

// An empty path is never a folder, and the file system is not asked.
bool IsFolder(const std::string &path) { return !path.empty() && QFileInfo(ToQ(path)).isDir(); }

// Full path without resolving links, so the walk follows the names as typed.
std::string FullPath(const std::string &path) {
  // cleanPath folds "." and ".." as text: "a/../b" seen from "/x" becomes "/x/b".
  return S(QDir::cleanPath(QFileInfo(ToQ(path)).absoluteFilePath()));
}

// Kernel and memory file systems that hold no user folders.
bool IsPseudoFileSystem(const QByteArray &type) {
  // Built on the first call and shared by every later one.
  static const QSet<QByteArray> pseudo = {
      "proc",     "sysfs",   "devtmpfs", "devpts",     "tmpfs",    "cgroup",     "cgroup2",
      "securityfs", "pstore", "debugfs", "tracefs",    "configfs", "fusectl",    "mqueue",
      "hugetlbfs", "bpf",     "autofs",   "binfmt_misc", "nsfs",    "ramfs",      "efivarfs",
      "rpc_pipefs", "selinuxfs", "overlay", "squashfs", "fuse.portal", "fuse.gvfsd-fuse"};
  return pseudo.contains(type);
}

// A node's own icon, kept while the tree shows none.
constexpr int kNodeIconRole = Qt::UserRole + 1;

// Device and inode of the folder a path leads to, links followed.
using TFolderId = std::pair<dev_t, ino_t>;

bool FolderIdOf(const std::string &path, TFolderId &id) {
  struct stat st {};
  // stat follows links; a failed call or a non-folder leaves id untouched and returns false.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

bool Holds(const std::vector<TFolderId> &ids, const TFolderId &id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

QIcon DefaultDirTreeIcon(const std::string &path) {
  // One provider, created on the first call, serves every lookup.
  static QFileIconProvider provider;
  return provider.icon(QFileInfo(ToQ(path)));
}

TDirTreeView::TDirTreeView(QWidget *parent) : QTreeWidget(parent), iconSource_(DefaultDirTreeIcon) {
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  // The single column grows to the widest caption rather than being squeezed to the view's width.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  desktopPath_ = GetSpecialFolderPath(sfDesktop);
  profilePath_ = GetSpecialFolderPath(sfProfile);
  if (!profilePath_.empty()) {
    std::string trimmed = profilePath_;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    profileName_ = S(QFileInfo(ToQ(trimmed)).fileName());
  }
  connect(this, &QTreeWidget::itemExpanded, this, &TDirTreeView::NodeExpanded);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (OnSelectionChanged) OnSelectionChanged();
  });
}

void TDirTreeView::SetMultiSelect(bool value) {
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TDirTreeView::SetShowFileIcons(bool value) {
  if (value == showFileIcons_) return;
  showFileIcons_ = value;
  // A std::function lets the lambda call itself. Turning icons on restores the icon kept under
  // kNodeIconRole, and a node without one gets an empty icon.
  std::function<void(QTreeWidgetItem *)> apply = [&](QTreeWidgetItem *node) {
    node->setIcon(0, value ? node->data(0, kNodeIconRole).value<QIcon>() : QIcon());
    for (int i = 0; i < node->childCount(); ++i) apply(node->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) apply(topLevelItem(i));
}

QTreeWidgetItem *TDirTreeView::AddNode(QTreeWidgetItem *parent, const std::string &caption, bool hasChildren,
                                       const std::string &iconPath, const TDirTreeIconSource &source) {
  auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  node->setText(0, ToQ(caption));
  // The expand mark shows before any child exists, so the user can open the node and start the
  // read.
  node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  if (showFileIcons_ && source) {
    const QIcon icon = source(iconPath);
    // The icon is kept in the item's data so SetShowFileIcons can bring it back.
    node->setData(0, kNodeIconRole, icon);
    node->setIcon(0, icon);
  }
  return node;
}

TStrArray TDirTreeView::OtherMountRoots() {
  TStrArray roots;
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady() || IsPseudoFileSystem(volume.fileSystemType())) continue;
    const std::string root = S(volume.rootPath());
    // Bind mounts of single files show up as volumes too.
    if (root == "/" || !IsFolder(root)) continue;
    // Of duplicate roots only the first is kept, in the order Qt lists the volumes.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  return roots;
}

void TDirTreeView::FillRoot() {
  clear();
  if (!desktopPath_.empty()) AddNode(nullptr, "Desktop", true, desktopPath_, iconSource_);
  if (!profilePath_.empty()) AddNode(nullptr, profileName_, true, profilePath_, iconSource_);
  AddNode(nullptr, "/", true, "/", iconSource_);
  for (const std::string &root : OtherMountRoots()) AddNode(nullptr, root, true, root, iconSource_);
}

void TDirTreeView::SetRoot(const std::string &folder) {
  // The argument is compared with root_ as stored, which after a first call is the full path, so a
  // relative argument rebuilds the tree each time.
  if (folder == root_) return;
  root_ = folder;
  clear();
  if (root_.empty()) {
    FillRoot();
    return;
  }
  root_ = FullPath(folder);
  // The top node shows the folder as given, while root_ holds the full path that GetNodePath
  // builds on.
  AddNode(nullptr, folder, true, root_, iconSource_);
}

std::string TDirTreeView::TopPath(const QTreeWidgetItem *node) const {
  const std::string caption = S(node->text(0));
  // "Desktop" and the profile name stand for their paths; any other top caption, such as "/" or a
  // mount root, is used as the path itself.
  if (caption == "Desktop" && !desktopPath_.empty()) return WithDelimiter(desktopPath_);
  if (!profileName_.empty() && caption == profileName_) return WithDelimiter(profilePath_);
  return WithDelimiter(caption);
}

std::string TDirTreeView::GetNodePath(const QTreeWidgetItem *node) const {
  if (!node) return {};
  std::string result;
  // Traced for a child "docs" of the profile node, with profilePath_ "/home/u": result starts as
  // "docs", and the loop prepends TopPath "/home/u/" to give "/home/u/docs". With Root "/srv", the
  // top node yields "" here and becomes "/srv/" below.
  if (!node->parent())
    result = root_.empty() ? TopPath(node) : std::string();
  else
    result = S(node->text(0));
  for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent()) {
    if (!up->parent())
      result = (root_.empty() ? TopPath(up) : WithDelimiter(root_)) + result;
    else
      result = S(up->text(0)) + "/" + result;
  }
  // With Root set, a result that is still relative gets the root in front; in the computer view
  // the prefix is empty.
  if (result.empty() || result.front() != '/') result = (root_.empty() ? std::string() : WithDelimiter(root_)) + result;
  return result;
}

std::string TDirTreeView::Path() const {
  QTreeWidgetItem *node = currentItem();
  // A current item that is not selected gives way to the first selected node; with none, the path
  // is empty.
  if (!node || !node->isSelected()) {
    const QList<QTreeWidgetItem *> selected = selectedItems();
    node = selected.isEmpty() ? nullptr : selected.front();
  }
  return GetNodePath(node);
}

TStrArray TDirTreeView::Paths() const {
  TStrArray paths;
  // Tree order: walk the open nodes from the top.
  std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *node) {
    // Only existing nodes are visited, so the children of a collapsed node count only if it was
    // opened before.
    if (node->isSelected()) paths.push_back(GetNodePath(node));
    for (int i = 0; i < node->childCount(); ++i) visit(node->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) visit(topLevelItem(i));
  return paths;
}

std::vector<TFolderId> TDirTreeView::OpenFolderIds(const QTreeWidgetItem *node) const {
  std::vector<TFolderId> ids;
  for (const QTreeWidgetItem *up = node; up; up = up->parent()) {
    TFolderId id;
    // Paths that stat cannot read as folders are left out rather than ending the walk.
    if (FolderIdOf(GetNodePath(up), id)) ids.push_back(id);
  }
  return ids;
}

bool TDirTreeView::RepeatsAnAncestor(const QTreeWidgetItem *node) const {
  TFolderId id;
  // Top nodes, and nodes whose path is not a folder, never count as repeats.
  if (!node || !node->parent() || !FolderIdOf(GetNodePath(node), id)) return false;
  return Holds(OpenFolderIds(node->parent()), id);
}

bool TDirTreeView::ExpandNode(QTreeWidgetItem *node, const std::string &path) {
  TDirInfoRecArr folders = GetSubFolders(path);
  // Linux lists a folder in hash order; people look for names alphabetically,
  // as NTFS would give them.
  std::stable_sort(folders.begin(), folders.end(), [](const TDirInfoRec &a, const TDirInfoRec &b) {
    return QString::fromStdString(a.Name).compare(QString::fromStdString(b.Name), Qt::CaseInsensitive) < 0;
  });
  const TDirTreeIconSource &source = folderIconSource_ ? folderIconSource_ : iconSource_;
  // Collected once for the node and its ancestors, then checked against each subfolder.
  const std::vector<TFolderId> open = OpenFolderIds(node);
  for (const TDirInfoRec &folder : folders) {
    // A folder that is already open above shows, but gets no expand mark.
    TFolderId id;
    const bool repeat = FolderIdOf(folder.Path, id) && Holds(open, id);
    AddNode(node, folder.Name, folder.HasSubFolders && !repeat, folder.Path, source);
  }
  return !folders.empty();
}

bool TDirTreeView::CanExpand(QTreeWidgetItem *node) {
  refilling_ = true;
  // takeChildren detaches the old children and qDeleteAll frees them, so every expansion rereads
  // the disk.
  qDeleteAll(node->takeChildren());
  // A node that repeats an ancestor is rejected before its folder is read.
  const bool any = !RepeatsAnAncestor(node) && ExpandNode(node, GetNodePath(node));
  // Without the indicator, the node no longer looks openable.
  if (!any) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  refilling_ = false;
  return any;
}

void TDirTreeView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Asterisk) {
    if (QTreeWidgetItem *node = currentItem()) node->setExpanded(true);
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TDirTreeView::NodeExpanded(QTreeWidgetItem *node) {
  if (refilling_) return;
  if (!CanExpand(node)) {
    // The flag is raised around the collapse as around a refill, so NodeExpanded ignores any
    // signal this sets off.
    refilling_ = true;
    node->setExpanded(false);
    refilling_ = false;
  }
}

void TDirTreeView::SetPath(const std::string &givenPath) {
  std::string path = givenPath;
  if (!path.empty() && path.front() != '/') {
    const std::string underRoot = WithDelimiter(root_) + path;
    // A relative path is tried under Root first, and otherwise against the process's current
    // folder.
    path = !root_.empty() && IsFolder(underRoot) ? underRoot : S(QDir::currentPath()) + "/" + path;
  }
  if (!IsFolder(path)) return;
  path = FullPath(path);

  QStringList parts;
  QTreeWidgetItem *first = nullptr;
  if (root_.empty()) {
    // The computer-view walk always goes through the "/" node: "/home/u/" splits into "", "home",
    // "u", "" and becomes "/", "home", "u", while a lone "/" becomes just "/".
    parts = ToQ(path).split('/');
    if (parts.front().isEmpty()) parts.front() = "/";
    if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
    first = topLevelItem(0);
  } else {
    const QString relative = QDir(ToQ(root_)).relativeFilePath(ToQ(path));
    // A folder outside Root changes nothing.
    if (relative == ".." || relative.startsWith("../")) return;
    QTreeWidgetItem *top = topLevelItem(0);
    if (!top) return;
    if (relative.isEmpty() || relative == ".") {
      top->setExpanded(true);
      setCurrentItem(top);
      return;
    }
    parts = relative.split('/', Qt::SkipEmptyParts);
    // Expanding fires NodeExpanded, which reads the top node's children before child(0) is taken;
    // for an empty folder first stays null and the walk never starts.
    top->setExpanded(true);
    first = top->child(0);
  }

  // Repaints are held back until every level is open.
  setUpdatesEnabled(false);
  QTreeWidgetItem *parent = first ? first->parent() : nullptr;
  int start = first ? (parent ? parent->indexOfChild(first) : indexOfTopLevelItem(first)) : -1;
  for (int p = 0; p < parts.size() && start >= 0; ++p) {
    const int count = parent ? parent->childCount() : topLevelItemCount();
    auto at = [&](int i) { return parent ? parent->child(i) : topLevelItem(i); };
    // An exact match first: "Foo" and "foo" can be siblings here.
    QTreeWidgetItem *match = nullptr;
    // Captions are matched with case first, then without it.
    for (int i = start; i < count && !match; ++i)
      if (at(i)->text(0) == parts[p]) match = at(i);
    for (int i = start; i < count && !match; ++i)
      if (at(i)->text(0).compare(parts[p], Qt::CaseInsensitive) == 0) match = at(i);
    // A part with no matching node ends the walk with nothing selected.
    if (!match) break;
    // Expanding each match reads its children for the next part.
    match->setExpanded(true);
    if (p == parts.size() - 1) {
      // Several SetPath calls build up a multiple selection.
      setCurrentItem(match, 0, MultiSelect() ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
      scrollToItem(match);
    }
    parent = match;
    // A childless match ends the walk, and if parts remain nothing is selected.
    start = match->childCount() > 0 ? 0 : -1;
  }
  setUpdatesEnabled(true);
}

} // namespace ombrix
