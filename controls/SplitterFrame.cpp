/*
 * Places two side widgets and a bar inside a frame. Every size and position comes from the owned
 * TSplitterPositionModel. The bar is a hidden QSplitter's handle that the frame moves into itself
 * and drives through an event filter. Before laying out, the frame pushes the sides' presence and
 * minimums into the model. The model's window is created at the first polish, and a press, move
 * and release on the bar drive its drag.
 */
#include "controls/SplitterFrame.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace ombrix {

TSplitterFrame::TSplitterFrame(std::unique_ptr<TSplitterPositionModel> model, QWidget *parent)
    : QWidget(parent), model_(std::move(model)) {
  // Two children make the splitter create handle 1 between them, and that handle becomes the bar.
  auto *anchor = new TStyleSplitterHost(Qt::Horizontal, this);
  anchor->addWidget(new QWidget);
  anchor->addWidget(new QWidget);
  anchor->setVisible(false);
  anchor_ = anchor;
  bar_ = static_cast<TStyleSplitter *>(anchor->handle(1));
  // Reparented to the frame so that it is placed in frame coordinates and can show while the
  // splitter stays hidden.
  bar_->setParent(this);
  bar_->setVisible(false);
  // The filter takes the bar's mouse events, so eventFilter replaces the handle's own dragging.
  bar_->installEventFilter(this);
  ApplyOrientationToBar();
  setGeometry(0, 0, 200, 200);
}

TSplitterFrame::~TSplitterFrame() {
  bar_->removeEventFilter(this);
  // The hidden splitter may still refer to the bar: it goes first.
  delete anchor_;
}

void TSplitterFrame::SetSplitterStyle(TStyleSplitterStyle value) {
  if (value == bar_->Style()) return;
  bar_->SetStyle(value);
  bar_->update();
}

bool TSplitterFrame::AddSideWidget(QWidget *side) {
  if (side == nullptr || side == sides_[0] || side == sides_[1]) return true;
  for (QPointer<QWidget> &slot : sides_) {
    if (slot.isNull()) {
      slot = side;
      SyncPresence();
      LayoutSides();
      return true;
    }
  }
  // A panel has two sides; a third never takes the bar's place.
  side->setVisible(false);
  return false;
}

void TSplitterFrame::RemoveSideWidget(QWidget *side) {
  for (QPointer<QWidget> &slot : sides_)
    if (slot == side) slot = nullptr;
  SyncPresence();
}

QWidget *TSplitterFrame::SideWidget(int32_t index) const {
  if (index != 0 && index != 1) return nullptr;
  return sides_[index].data();
}

void TSplitterFrame::SyncPresence() {
  for (int32_t i = 0; i < 2; ++i) model_->SetSidePresent(i, !sides_[i].isNull());
}

void TSplitterFrame::SyncFromWidgets() {
  SyncPresence();
  for (int32_t i = 0; i < 2; ++i)
    if (sides_[i]) model_->SetSideMinimum(i, sides_[i]->minimumWidth(), sides_[i]->minimumHeight());
}

void TSplitterFrame::ApplyOrientationToBar() {
  // A splitter that lays out side by side has a tall bar.
  bar_->setOrientation(model_->Orientation() == soHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TSplitterFrame::LayoutSides() {
  const bool horizontal = model_->Orientation() == soHorizontal;
  const int32_t extent = model_->Extent();
  const int32_t cross = horizontal ? height() : width();
  const int32_t a = model_->SizeA();
  const int32_t b = model_->SizeB();
  auto place = [horizontal, cross](QWidget *widget, int32_t start, int32_t size) {
    if (widget == nullptr) return;
    if (horizontal)
      widget->setGeometry(start, 0, size, cross);
    else
      widget->setGeometry(0, start, cross, size);
  };
  place(sides_[0], 0, a);
  // Side B sits at the far end: with an extent of 300 and a SizeB of 100, it starts at
  // 300-100=200.
  place(sides_[1], extent - b, b);
  // The bar shows only when the model allows it and both sides are present; raise keeps it above
  // any side it overlaps.
  const bool barShown = model_->BarVisible() && sides_[0] && sides_[1];
  if (barShown) place(bar_, model_->BarStart(), kSplitterBarThickness);
  bar_->setVisible(barShown);
  if (barShown) bar_->raise();
}

bool TSplitterFrame::event(QEvent *event) {
  // Polishing comes right before the first show: the moment the window, and
  // with it the bar, comes to exist.
  if (event->type() == QEvent::Polish && !model_->HasWindow()) {
    SyncFromWidgets();
    model_->Resize(width(), height());
    model_->CreateWindow();
    LayoutSides();
  }
  return QWidget::event(event);
}

void TSplitterFrame::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  SyncFromWidgets();
  model_->Resize(width(), height());
  LayoutSides();
}

bool TSplitterFrame::eventFilter(QObject *watched, QEvent *event) {
  if (watched != bar_) return QWidget::eventFilter(watched, event);
  const bool horizontal = model_->Orientation() == soHorizontal;
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Other buttons are swallowed, so only the left button starts a drag.
    if (mouse->button() != Qt::LeftButton) return true;
    const QPoint at = mouse->position().toPoint();
    // The offset of the press inside the bar, so that the same point of the bar stays under the
    // cursor while dragging.
    grabOffset_ = horizontal ? at.x() : at.y();
    dragging_ = true;
    SyncFromWidgets();
    model_->BeginBarDrag();
    return true;
  }
  case QEvent::MouseMove: {
    if (!dragging_) return true;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // In frame coordinates: with the press 2 pixels into the bar and the cursor at 150, DragBarTo
    // gets 148 as the bar's start.
    const QPoint at = bar_->mapToParent(mouse->position().toPoint());
    model_->DragBarTo((horizontal ? at.x() : at.y()) - grabOffset_);
    LayoutSides();
    return true;
  }
  case QEvent::MouseButtonRelease:
    if (dragging_) {
      dragging_ = false;
      model_->EndBarDrag();
    }
    return true;
  case QEvent::MouseButtonDblClick:
    return true;
  default:
    return false;
  }
}

} // namespace ombrix
