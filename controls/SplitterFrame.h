#pragma once
// What both splitter panels share: two side widgets and a bar placed from a
// position model, and the dragging of the bar.
//
// The bar is the style splitter's handle. Its own splitter stays hidden and
// never lays it out: the panel places the bar and handles its drag itself,
// so that the bar can be hidden and the sides keep exact pixel sizes.
#include "controls/SplitterPanelModel.h"
#include "controls/StyleSplitter.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace ombrix {

class TSplitterFrame : public QWidget {
  Q_OBJECT
public:
  TStyleSplitter *Bar() const { return bar_; }
  TStyleSplitterStyle SplitterStyle() const { return bar_->Style(); }
  void SetSplitterStyle(TStyleSplitterStyle value);

protected:
  TSplitterFrame(std::unique_ptr<TSplitterPositionModel> model, QWidget *parent);
  TSplitterPositionModel &Model() const { return *model_; }
  ~TSplitterFrame() override;

  // Registers a side in the first empty slot; false (and the side stays
  // hidden and unplaced) when both slots are taken.
  bool AddSideWidget(QWidget *side);
  void RemoveSideWidget(QWidget *side);
  QWidget *SideWidget(int32_t index) const;
  // Places sides and bar from the model.
  void LayoutSides();
  // The model learns the sides that are still there.
  void SyncPresence();
  // Before a rule runs: minimums and the like from the widgets.
  virtual void SyncFromWidgets();
  void ApplyOrientationToBar();

  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  std::unique_ptr<TSplitterPositionModel> model_;
  QWidget *anchor_ = nullptr;
  TStyleSplitter *bar_ = nullptr;
  QPointer<QWidget> sides_[2];
  int32_t grabOffset_ = 0;
  bool dragging_ = false;
};

} // namespace ombrix
