#pragma once
// Captioned sections whose content page hides when the header is clicked:
// TCollapsiblePanel (caption and arrow) and TCheckPanel (a multi-line check
// box in the header; ticking opens, clearing closes). With AutoSize the
// section shrinks to its header while closed.
#include "controls/CollapsibleSplitterState.h"
#include "controls/ImageCheckBox.h"
#include "controls/MultiLineButtons.h"
#include "controls/RawPanel.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace ombrix {

using TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing =
    TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing;

// The content page: place your controls on it.
class TCollapsiblePanelTab : public QWidget {
  Q_OBJECT
public:
  explicit TCollapsiblePanelTab(QWidget *parent = nullptr);
};

class TCheckPanelTab : public QWidget {
  Q_OBJECT
public:
  explicit TCheckPanelTab(QWidget *parent = nullptr);
};

// What both sections share: header, arrow, page, spacings, AutoSize.
class TSectionPanel : public QWidget {
  Q_OBJECT
public:
  bool Open() const { return open_; }
  // The page's number form for settings: 1 open, 0 closed.
  int32_t GetOpen() const { return open_ ? 1 : 0; }
  void SetOpenAsInt(int32_t value) { SetOpen(value == 1); }
  virtual void SetOpen(bool value) = 0;
  int32_t CaptionBorderSpacingTop() const { return spacingTop_; }
  void SetCaptionBorderSpacingTop(int32_t value);
  int32_t CaptionBorderSpacingBottom() const { return spacingBottom_; }
  void SetCaptionBorderSpacingBottom(int32_t value);
  int32_t CaptionBorderSpacingLeft() const { return spacingLeft_; }
  void SetCaptionBorderSpacingLeft(int32_t value);
  int32_t CaptionBorderSpacingRight() const { return spacingRight_; }
  void SetCaptionBorderSpacingRight(int32_t value);
  // True: the section takes the height of its header and visible page.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TRawPanel *Header() const { return header_; }
  TImageCheckBox *Arrow() const { return arrow_; }

  // A press of any button on the panel itself.
  std::function<void(QWidget *sender)> OnClick;
  std::function<void(QWidget *sender)> OnChange;

protected:
  explicit TSectionPanel(QWidget *parent);
  // Builds the header around the caption control and adds the page.
  void Build(QWidget *caption, QWidget *page);
  // The bottom spacing the header shows now.
  virtual int32_t HeaderBottomSpacing() const { return spacingBottom_; }
  void LayOutHeader();
  void ShowOpen();
  void mousePressEvent(QMouseEvent *event) override;

  bool open_ = true;
  bool autoSize_ = false;
  int32_t spacingTop_ = 0;
  int32_t spacingBottom_ = 0;
  // The bottom spacing the header shows now.
  int32_t headerBottom_ = 0;
  int32_t spacingLeft_ = 0;
  int32_t spacingRight_ = 0;
  TRawPanel *header_ = nullptr;
  QHBoxLayout *headerLayout_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  QWidget *caption_ = nullptr;
  TImageCheckBox *arrow_ = nullptr;
  QPointer<QWidget> page_;
};

class TCollapsiblePanel : public TSectionPanel {
  Q_OBJECT
public:
  explicit TCollapsiblePanel(QWidget *parent = nullptr);

  void SetOpen(bool value) override;
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  bool CaptionBold() const { return captionBold_; }
  void SetCaptionBold(bool value);
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing CollapseBehaviorCaptionBorderSpacing() const {
    return collapseBehavior_;
  }
  // Acts at the next open change.
  void SetCollapseBehaviorCaptionBorderSpacing(TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing v) {
    collapseBehavior_ = v;
  }
  // A checkable action that follows the section and toggles it.
  QAction *MenuItem() const { return menuItem_; }
  void SetMenuItem(QAction *value);
  TCollapsiblePanelTab *GetTab() const;
  QLabel *CaptionLabel() const { return label_; }

protected:
  int32_t HeaderBottomSpacing() const override;

private:
  std::string caption_ = "CollapsiblePanel";
  bool captionBold_ = true;
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing collapseBehavior_ = cbcbsNoChange;
  QLabel *label_ = nullptr;
  QPointer<QAction> menuItem_;
};

class TCheckPanel : public TSectionPanel {
  Q_OBJECT
public:
  explicit TCheckPanel(QWidget *parent = nullptr);

  void SetOpen(bool value) override;
  bool Checked() const { return checked_; }
  // Sets the header's box, whose change handler then runs.
  void SetChecked(bool value);
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  TCheckPanelTab *GetTab() const;
  TCheckBoxML *CheckBox() const { return box_; }

private:
  void BoxChanged();

  std::string caption_ = "CheckPanel";
  bool checked_ = false;
  TCheckBoxML *box_ = nullptr;
};

// A container whose height the user drags at its bottom edge, with an
// optional plus button in the bottom-right corner.
class TExpandablePanel : public QWidget {
  Q_OBJECT
public:
  explicit TExpandablePanel(QWidget *parent = nullptr);

  // Height of the grip zone at the bottom edge (10); 0 for none.
  int32_t ResizeAreaBottom() const { return resizeAreaBottom_; }
  void SetResizeAreaBottom(int32_t value) { resizeAreaBottom_ = value; }
  bool ShowButtonPlus() const { return showButtonPlus_; }
  void SetShowButtonPlus(bool value);
  const QString &HintButtonPlus() const { return hintButtonPlus_; }
  void SetHintButtonPlus(const QString &value) { hintButtonPlus_ = value; }
  std::function<void(TExpandablePanel *sender)> OnButtonPlusClick;

  // The 12 x 12 corner zone, larger than the 10 x 10 box drawn.
  bool InButtonPlus(QPoint point) const;
  bool InGripZone(QPoint point) const;
  bool Resizing() const { return resizing_; }

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  bool resizing_ = false;
  int32_t pressY_ = 0;
  int32_t heightAtPress_ = 150;
  int32_t resizeAreaBottom_ = 10;
  bool showButtonPlus_ = false;
  QString hintButtonPlus_;
};

} // namespace ombrix
