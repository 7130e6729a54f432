#pragma once
// A splitter panel whose two sides carry a header (caption and arrow) and
// collapse to it. Closing a side hides the bar, docks the closed header at
// its own end, may open the other side, may turn side-by-side into stacked,
// and remembers the proportion to restore when both sides are open again.
// The rules live in TCollapsibleSplitterState; the widgets apply them.
#include "controls/CollapsibleSplitterState.h"
#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"
#include "controls/SplitterFrame.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QHBoxLayout;
class QLabel;

namespace ombrix {

class TCollapsibleSplitterPanel;
class TCollapsibleSplitterPanelSide;

// The content page of a side: place your controls on it.
class TCollapsibleSplitterPanelSideTab : public QWidget {
  Q_OBJECT
public:
  explicit TCollapsibleSplitterPanelSideTab(QWidget *parent = nullptr);
  TCollapsibleSplitterPanelSide *Side() const;
  // Forwarded to the side that holds the page.
  void SetSideAutoSized(bool value);
  void SetOtherSideOpen(bool value);
};

class TCollapsibleSplitterPanelSide : public QWidget {
  Q_OBJECT
public:
  explicit TCollapsibleSplitterPanelSide(QWidget *parent = nullptr);
  ~TCollapsibleSplitterPanelSide() override;

  bool Open() const;
  // Goes through the panel's rules; ignored on a side without a panel.
  void SetOpen(bool value);
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  bool CaptionBold() const { return captionBold_; }
  void SetCaptionBold(bool value);
  int32_t CaptionBorderSpacingTop() const { return spacingTop_; }
  void SetCaptionBorderSpacingTop(int32_t value);
  int32_t CaptionBorderSpacingBottom() const { return spacingBottom_; }
  void SetCaptionBorderSpacingBottom(int32_t value);
  int32_t CaptionBorderSpacingLeft() const { return spacingLeft_; }
  void SetCaptionBorderSpacingLeft(int32_t value);
  int32_t CaptionBorderSpacingRight() const { return spacingRight_; }
  void SetCaptionBorderSpacingRight(int32_t value);
  bool ShowTopBar() const { return showTopBar_; }
  void SetShowTopBar(bool value);
  // A checkable action whose check mark follows the side; triggering it
  // toggles the side.
  QAction *MenuItem() const { return menuItem_; }
  void SetMenuItem(QAction *value);

  TCollapsibleSplitterPanelSideTab *GetTab() const { return page_; }
  TRawPanel *Header() const { return header_; }
  QLabel *CaptionLabel() const { return label_; }
  TImageCheckBox *Arrow() const { return arrow_; }
  // 0 for side A, 1 for side B, -1 before the panel set the side up.
  int32_t SideIndex() const { return index_; }
  TCollapsibleSplitterPanel *GetSplitterPanel() const;
  TCollapsibleSplitterPanelSide *GetOtherSide() const;
  void SetOtherSideOpen(bool value);
  void SetAutoSized(bool value);

  std::function<void(TCollapsibleSplitterPanelSide *sender)> OnChange;

protected:
  bool event(QEvent *event) override;

private:
  friend class TCollapsibleSplitterPanel;
  friend class TCollapsibleSplitterPanelSideTab;
  void Toggle() { SetOpen(!Open()); }
  void ApplyHeaderSpacing(int32_t top, int32_t bottom);
  void SetTab(TCollapsibleSplitterPanelSideTab *page);
  TCollapsibleSplitterState *State() const;

  std::string caption_ = "Caption";
  bool captionBold_ = true;
  bool showTopBar_ = true;
  bool ownOpen_ = true; // while no panel holds the side
  int32_t spacingTop_ = 0;
  int32_t spacingBottom_ = 0;
  int32_t spacingLeft_ = 0;
  int32_t spacingRight_ = 0;
  int32_t index_ = -1;
  TRawPanel *header_ = nullptr;
  QHBoxLayout *headerLayout_ = nullptr;
  QLabel *label_ = nullptr;
  TImageCheckBox *arrow_ = nullptr;
  QPointer<TCollapsibleSplitterPanelSideTab> page_;
  QPointer<QAction> menuItem_;
  QWidget *joined_ = nullptr;
};

class TCollapsibleSplitterPanel : public TSplitterFrame {
  Q_OBJECT
public:
  explicit TCollapsibleSplitterPanel(QWidget *parent = nullptr);

  TCollapsibleSplitterPanelSide *GetSide(int32_t index) const;
  TCollapsibleSplitterState &State() const { return static_cast<TCollapsibleSplitterState &>(Model()); }

  TSplitterPanelOrientation SplitterOrientation() const { return Model().Orientation(); }
  void SetSplitterOrientation(TSplitterPanelOrientation value);
  int32_t SplitterPosition();
  void SetSplitterPosition(int32_t value);
  bool SetSplitterProportion(double value);
  bool SetSplitterProportionAsInt(int32_t value);
  double GetSplitterProportion();
  // The remembered proportion while a side is collapsed.
  int32_t GetSplitterProportionAsInt();
  TSplitterPanelResizeBehavior ResizeBehavior() const { return Model().ResizeBehavior(); }
  void SetResizeBehavior(TSplitterPanelResizeBehavior value);

  TCollapsibleSplitterPanelCollapseBehaviorHorizontal CollapseBehaviorHorizontal() const {
    return State().CollapseBehaviorHorizontal();
  }
  void SetCollapseBehaviorHorizontal(TCollapsibleSplitterPanelCollapseBehaviorHorizontal value);
  TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing CollapseBehaviorCaptionBorderSpacing() const {
    return State().CaptionSpacingBehavior();
  }
  void SetCollapseBehaviorCaptionBorderSpacing(TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing value);
  bool OpenSideOnCollapsingOtherSide() const { return State().OpenSideOnCollapsingOtherSide(); }
  void SetOpenSideOnCollapsingOtherSide(bool value);
  TCollapsibleSplitterPanelSideSelector AutoSizeSide() const { return State().AutoSizeSide(); }
  void SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector value);

  void ChangeOpen(int32_t sideIndex, bool open);
  // 1 both open, 2 only A, 3 only B, 0 neither, -1 a side missing.
  int32_t GetOpenState();
  void SetOpenState(int32_t code);

  // Return false to keep the side as it is.
  std::function<bool(TCollapsibleSplitterPanel *sender, int32_t sideIndex, bool open)> OnCanCollapse;
  std::function<void(TCollapsibleSplitterPanel *sender)> OnChange;

  QSize sizeHint() const override;

protected:
  void SyncFromWidgets() override;

private:
  friend class TCollapsibleSplitterPanelSide;
  bool AddSide(TCollapsibleSplitterPanelSide *side);
  void RemoveSide(TCollapsibleSplitterPanelSide *side);
  void CreateSides();
  // Shows the state on the widgets.
  void ApplyState();
};

} // namespace ombrix
