#pragma once
// A container of exactly two sides with a movable bar between them. The
// position is side A's size; it can be read and written in pixels or as a
// proportion in ten-thousandths (what the settings store), and follows a
// resize of the panel by the resize behaviour.
#include "controls/SplitterFrame.h"
#include "controls/SplitterPanelModel.h"

#include <QWidget>

#include <cstdint>

namespace ombrix {

class TSplitterPanel;

// A side: place your controls on it. Made with a splitter panel as parent it
// joins the panel (a third side is refused and stays hidden).
class TSplitterPanelSide : public QWidget {
  Q_OBJECT
public:
  explicit TSplitterPanelSide(QWidget *parent = nullptr);
  ~TSplitterPanelSide() override;
  TSplitterPanel *GetSplitterPanel() const;

protected:
  bool event(QEvent *event) override;

private:
  QWidget *joined_ = nullptr;
};

class TSplitterPanel : public TSplitterFrame {
  Q_OBJECT
public:
  explicit TSplitterPanel(QWidget *parent = nullptr);

  // Side A for 0, side B for 1, nullptr otherwise.
  TSplitterPanelSide *GetSide(int32_t index) const;

  TSplitterPanelOrientation SplitterOrientation() const { return Model().Orientation(); }
  void SetSplitterOrientation(TSplitterPanelOrientation value);
  int32_t SplitterPosition();
  void SetSplitterPosition(int32_t value);
  // 0 <= value < 1; false when refused or when it could not be applied.
  bool SetSplitterProportion(double value);
  bool SetSplitterProportionAsInt(int32_t value);
  double GetSplitterProportion();
  int32_t GetSplitterProportionAsInt();
  TSplitterPanelResizeBehavior ResizeBehavior() const { return Model().ResizeBehavior(); }
  void SetResizeBehavior(TSplitterPanelResizeBehavior value);

private:
  friend class TSplitterPanelSide;
  bool AddSide(TSplitterPanelSide *side) { return AddSideWidget(side); }
  void RemoveSide(TSplitterPanelSide *side) { RemoveSideWidget(side); }
  void CreateSides();
};

} // namespace ombrix
