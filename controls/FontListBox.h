#pragma once
// A self-painted list of fonts: each item is a text drawn in the item's own
// font, optionally followed by a subtitle in one fixed font. The list keeps
// no texts of its own; it asks OnData for an item whenever it draws it
// (and once for its name where it needs that before drawing) and reports the
// chosen font through OnSelectFont. Items have their own heights, measured
// as they are drawn.
#include "base/OBLColors.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrix {

class TFontListBox : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TFontListBox(QWidget *parent = nullptr);
  ~TFontListBox() override;

  struct TFontListBoxItemInfoRec {
    bool Selected = false;
    int32_t Height = 0; // 0: not measured
    std::string FontName; // empty: not fetched yet
  };
  using TFontListBoxItemInfoRecArr = std::vector<TFontListBoxItemInfoRec>;

  // Font name, text drawn in the font, subtitle and font styles (fs* bits of
  // OBLFontManager.h) of the item at the index.
  using TFontListBoxOnDataProc = std::function<void(TFontListBox *sender, std::string &fontName,
                                                    std::string &textFont, std::string &textSubTitle,
                                                    int32_t &fontStyles, int32_t index)>;
  using TFontListBoxSelectItemProc = std::function<void(TFontListBox *sender, const std::string &fontName)>;

  // The name of the item last made current by a click or a key; a caller
  // may preset it so that choosing that font reports nothing.
  std::string InitialFontName;
  bool OwnerData = false;
  bool MultiSelect = false;
  TFontListBoxOnDataProc OnData;
  TFontListBoxSelectItemProc OnSelectFont;

  int32_t Count() const { return count_; }
  void SetCount(int32_t value);
  int32_t ItemIndex() const { return itemIndex_; }
  int32_t TopItem() const { return topItem_; }

  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  // 0: the platform's default size.
  int32_t FontSize() const { return fontSize_; }
  void SetFontSize(int32_t value);
  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor value);
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor value);
  TColor SelectionColor() const { return selectionColor_; }
  int32_t SpacingBetweenItems() const { return spacingBetweenItems_; }
  void SetSpacingBetweenItems(int32_t value);
  int32_t SpacingInItems() const { return spacingInItems_; }
  void SetSpacingInItems(int32_t value);
  bool ShowFont() const { return showFont_; }
  void SetShowFont(bool value);
  bool ShowSubTitle() const { return showSubTitle_; }
  void SetShowSubTitle(bool value);
  const std::string &SubTitleFont() const { return subTitleFont_; }
  void SetSubTitleFont(const std::string &value);
  TColor SubTitleFontColor() const { return subTitleFontColor_; }
  void SetSubTitleFontColor(TColor value);
  int32_t SubTitleFontSize() const { return subTitleFontSize_; }
  void SetSubTitleFontSize(int32_t value);

  const TFontListBoxItemInfoRecArr &Items() const { return items_; }
  bool Selected(int32_t index) const;
  // Items, counted back from the last, that fit into the view (0: not measured).
  int32_t LastPageCount() const { return lastPageCount_; }
  // The page step of Page Up and Page Down, as painting last set it.
  int32_t PageStep() const;

  void ResetItemHeights();
  void DeselectAll();
  void SelectAll();
  int32_t ItemAtY(int32_t y) const;
  void MakeItemVisible(int32_t index);
  void SelectIndex(int32_t index, bool clear);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void ResetItems();
  void UpdateScrollRange();
  void UpdateSelectionColor();
  void MoveSelection(bool clear, bool up);
  void NotifySelectFont();
  void ScrollBarChange(int value);
  void EstimateLastPage(int32_t height);
  void Repaint();

  int32_t count_ = 0;
  TColor fontColor_ = 0;
  int32_t fontSize_ = 0;
  TColor highlightColor_ = 16772055;
  TColor backgroundColor_ = 16777215;
  TColor selectionColor_ = 16772055;
  int32_t itemIndex_ = -1;
  int32_t spacingBetweenItems_ = 8;
  int32_t spacingInItems_ = 4;
  bool showFont_ = true;
  bool showSubTitle_ = false;
  std::string subTitleFont_;
  TColor subTitleFontColor_ = 8421504;
  int32_t subTitleFontSize_ = 0;
  int32_t topItem_ = 0;
  TFontListBoxItemInfoRecArr items_;
  int32_t subTitleHeight_ = 0;
  int32_t lastPageCount_ = 0;
};

} // namespace ombrix
