/*
 * Wraps a file list view in a host that writes real files to a scratch folder, adds them to the
 * view's core and finishes adding, while the desktop open and properties calls are replaced by
 * lambdas that record paths into the host's vectors. Call Show before RowPoint so the rectangles
 * come from a laid-out window; Select and Order then read or drive the view through its model and
 * core.
 */
#pragma once
// A file list view over real files in a scratch folder, with the desktop
// calls recorded instead of made.
#include "filelist/FileListView.h"
#include "test_util.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace testutil {

using namespace ombrix;

// The view with the editing hook recorded.
class RecordingView : public TFileListView {
public:
  // Each cell the view asks to edit is kept here instead of opening an editor.
  std::vector<TFileListViewCellInfo> editsBegun;
  void BeginCellEdit(const TFileListViewCellInfo &cell) override { editsBegun.push_back(cell); }
};

struct ViewHost {
  std::unique_ptr<RecordingView> view;
  std::string dir;
  std::vector<std::string> opened;
  std::vector<std::string> properties;

  // files named f0.txt .. f<n-1>.txt, added in that order.
  explicit ViewHost(int files = 6, const std::string &folder = "") {
    // A given folder is used as a prefix, so it must end with a separator; file names are appended
    // to it directly.
    dir = folder.empty() ? TestFolder("view_") : folder;
    view = std::make_unique<RecordingView>();
    view->resize(725, 255);
    TDesktopServices &desktop = view->DesktopServices().Desktop;
    // The lambdas capture this, so the host must stay where it was built while the view can call
    // them.
    desktop.OpenUrl = [this](const QUrl &url) {
      opened.push_back(url.toLocalFile().toStdString());
      return true;
    };
    desktop.CallShowItemProperties = [](const QString &) { return false; };
    desktop.PropertiesFallback = [this](const std::string &path) { properties.push_back(path); };
    for (int i = 0; i < files; ++i) {
      const std::string path = dir + "f" + std::to_string(i) + ".txt";
      // File i holds i*10 bytes, so sizes differ by row: f0.txt is empty and f3.txt holds 30
      // bytes.
      WriteFile(path, std::string(static_cast<size_t>(i) * 10, 'x'));
      view->Core().AddFile(path, false);
    }
    // AddingDone follows the last AddFile, so the list is complete before any test reads it.
    view->Core().AddingDone();
  }

  void Show() {
    view->show();
    (void)QTest::qWaitForWindowExposed(view.get(), 2000);
    QApplication::processEvents();
  }

  // A negative x means the row's horizontal centre; the point is always at the row's vertical
  // centre.
  QPoint RowPoint(int row, int x = -1) const {
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    return QPoint(x < 0 ? rect.center().x() : x, rect.center().y());
  }

  // Multi-select is switched on first so that every listed row stays selected, not just the last.
  void Select(std::initializer_list<int> rows) {
    view->SetMultiSelect(true);
    view->clearSelection();
    for (int row : rows)
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // File names in list order, as digits: "012345".
  std::string Order() const {
    std::string out;
    // Only the character after "f" is taken, so with ten or more files f10.txt reads as "1", the
    // same as f1.txt.
    for (const auto &e : view->Core().Items()) out += std::string(e.FileName()).substr(1, 1);
    return out;
  }
};

} // namespace testutil
