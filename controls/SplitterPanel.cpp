/*
 * Side widgets join a splitter panel by being created with it as parent or moved onto it, and
 * leave it when reparented or destroyed; each side remembers the panel it joined in joined_. The
 * panel creates its two sides on construction. Every public getter and setter first copies the
 * widgets' minimums into the model with SyncFromWidgets, then lets the model apply its rule.
 * Setters then place the sides again with LayoutSides.
 */
#include "controls/SplitterPanel.h"

#include <QEvent>

namespace ombrix {

// The 50 by 50 minimum equals the model's default side minimums; a parent that is not a splitter
// panel leaves joined_ null.
TSplitterPanelSide::TSplitterPanelSide(QWidget *parent) : QWidget(parent) {
  setMinimumSize(50, 50);
  if (auto *panel = qobject_cast<TSplitterPanel *>(parent)) {
    joined_ = panel;
    panel->AddSide(this);
  }
}

TSplitterPanelSide::~TSplitterPanelSide() {
  // While the panel itself is being destroyed and deletes its children, its dynamic type is no
  // longer TSplitterPanel, so the cast yields null and no removal is attempted on it.
  if (auto *panel = qobject_cast<TSplitterPanel *>(joined_)) panel->RemoveSide(this);
}

TSplitterPanel *TSplitterPanelSide::GetSplitterPanel() const {
  return qobject_cast<TSplitterPanel *>(parentWidget());
}

bool TSplitterPanelSide::event(QEvent *event) {
  // Comparing with joined_ skips a ParentChange that does not really move the side; leaving the
  // old panel first frees its slot before the side joins the new one.
  if (event->type() == QEvent::ParentChange && parentWidget() != joined_) {
    if (auto *old = qobject_cast<TSplitterPanel *>(joined_)) old->RemoveSide(this);
    joined_ = parentWidget();
    if (auto *panel = qobject_cast<TSplitterPanel *>(joined_)) panel->AddSide(this);
  }
  return QWidget::event(event);
}

TSplitterPanel::TSplitterPanel(QWidget *parent)
    : TSplitterFrame(std::make_unique<TSplitterPositionModel>(), parent) {
  CreateSides();
}

// Only empty slots get a new side; the side's constructor registers itself through AddSide.
void TSplitterPanel::CreateSides() {
  for (int32_t i = 0; i < 2; ++i)
    if (SideWidget(i) == nullptr) new TSplitterPanelSide(this);
}

TSplitterPanelSide *TSplitterPanel::GetSide(int32_t index) const {
  return static_cast<TSplitterPanelSide *>(SideWidget(index));
}

void TSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation value) {
  // Minimums are synced before the switch so the model realigns the sides against the current
  // constraints of the new axis.
  if (value == Model().Orientation()) return;
  SyncFromWidgets();
  Model().SetOrientation(value);
  ApplyOrientationToBar();
  LayoutSides();
}

int32_t TSplitterPanel::SplitterPosition() {
  SyncFromWidgets();
  return Model().GetSplitterPosition();
}

void TSplitterPanel::SetSplitterPosition(int32_t value) {
  SyncFromWidgets();
  Model().SetSplitterPosition(value);
  LayoutSides();
}

bool TSplitterPanel::SetSplitterProportion(double value) {
  SyncFromWidgets();
  const bool result = Model().SetSplitterProportion(value);
  LayoutSides();
  return result;
}

// 2500 becomes 0.25.
bool TSplitterPanel::SetSplitterProportionAsInt(int32_t value) {
  return SetSplitterProportion(value / 10000.0);
}

double TSplitterPanel::GetSplitterProportion() {
  SyncFromWidgets();
  return Model().GetSplitterProportion();
}

// For example 0.3333 is reported as 3333.
int32_t TSplitterPanel::GetSplitterProportionAsInt() {
  SyncFromWidgets();
  return Model().GetSplitterProportionAsInt();
}

void TSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior value) {
  SyncFromWidgets();
  Model().SetResizeBehavior(value);
  LayoutSides();
}

} // namespace ombrix
