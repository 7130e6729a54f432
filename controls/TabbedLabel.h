#pragma once
// A one-line strip: an optional bold caption, then a row of clickable text
// tabs, the selected one bold, with optional separators and tab frames; and
// TTabPanel, a stack of pages under (or over) such a strip.
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"
#include "controls/SprAlignment.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QVBoxLayout;

namespace ombrix {

// Where the strip's parts go, as painting places them.
struct TTabbedLabelGeometry {
  int32_t CaptionX = 0;
  int32_t TabsStartX = 0;
  int32_t TabsEndX = 0;
  TIntArray TextX;  // where each tab's text is drawn
  TIntArray Starts; // where each tab begins
  TIntArray Edges;  // where each tab ends
};

struct TTabbedLabelOptions {
  std::string Caption;
  TStrArray Tabs;
  int32_t TabIndex = -1;
  int32_t FixedTabWidth = 0;
  int32_t TabSpacing = 15;
  bool TabSpacingSidewards = false;
  bool TabSelectedBold = true;
  int32_t TabStartPosition = 0;
};

// `normal` measures the tabs' font, `bold` the caption's and the selected tab's.
TTabbedLabelGeometry TabbedLabelGeometry(const TTabbedLabelOptions &options, const TTextMeasurer &normal,
                                         const TTextMeasurer &bold);

class TTabbedLabel : public QWidget {
  Q_OBJECT
public:
  explicit TTabbedLabel(QWidget *parent = nullptr);

  const TStrArray &Tabs() const { return options_.Tabs; }
  // Copies the texts; the first tab becomes selected (without an event).
  void SetTabs(const TStrArray &value);
  int32_t TabCount() const { return static_cast<int32_t>(options_.Tabs.size()); }
  // Appends empty tabs as needed; nothing for a negative index.
  void SetTabText(int32_t index, std::string_view text);
  int32_t TabIndex() const { return options_.TabIndex; }
  void SetTabIndex(int32_t value);
  const std::string &Caption() const { return options_.Caption; }
  void SetCaption(std::string_view value);
  int32_t FixedTabWidth() const { return options_.FixedTabWidth; }
  void SetFixedTabWidth(int32_t value);
  int32_t TabSpacing() const { return options_.TabSpacing; }
  void SetTabSpacing(int32_t value);
  bool TabSpacingSidewards() const { return options_.TabSpacingSidewards; }
  void SetTabSpacingSidewards(bool value);
  bool TabSelectedBold() const { return options_.TabSelectedBold; }
  void SetTabSelectedBold(bool value);
  int32_t TabStartPosition() const { return options_.TabStartPosition; }
  void SetTabStartPosition(int32_t value);
  bool DrawTabBorders() const { return drawTabBorders_; }
  void SetDrawTabBorders(bool value);
  bool DrawTabRects() const { return drawTabRects_; }
  void SetDrawTabRects(bool value);
  const QColor &TabBorderColor() const { return tabBorderColor_; }
  void SetTabBorderColor(const QColor &value);
  // Stored only; the layout does not use it.
  TAlignment TabAlignment() const { return tabAlignment_; }
  void SetTabAlignment(TAlignment value);

  TTabbedLabelGeometry Geometry() const;
  // The tab under x; -1 left of the tabs or right of the last one.
  int32_t TabAtX(int32_t x) const;

  // Any mouse button; called also for the selected tab.
  std::function<void(TTabbedLabel *sender, int32_t tab)> OnTabClick;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  QFont BoldFont() const;
  void Changed();

  TTabbedLabelOptions options_;
  bool drawTabBorders_ = true;
  bool drawTabRects_ = false;
  QColor tabBorderColor_;
  TAlignment tabAlignment_ = taLeftJustify;
};

enum TTabPosition : int32_t { tpTop = 0, tpBottom = 1, tpLeft = 2, tpRight = 3 };

class TTabPanel;

// A page of a tab panel: place your controls on it. Made with a tab panel as
// parent it registers with it (hidden until selected).
class TTabPanelTab : public QWidget {
  Q_OBJECT
public:
  explicit TTabPanelTab(QWidget *parent = nullptr);
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  std::string StrID;
  // Position in the panel; -1 outside one.
  int32_t Index() const;
  TTabPanel *Panel() const;

private:
  std::string caption_;
};

class TTabPanel : public QWidget {
  Q_OBJECT
public:
  explicit TTabPanel(QWidget *parent = nullptr);

  // A new page; an empty caption becomes "Tab" and the page's number.
  TTabPanelTab *AddTab(std::string_view caption = {});
  void RegisterPage(TTabPanelTab *page);
  int32_t TabIndex() const { return tabIndex_; }
  // Nothing for the current index, below -1 or not below TabCount; -1
  // hides the page without an event.
  void SetTabIndex(int32_t value);
  int32_t TabCount() const { return static_cast<int32_t>(pages_.size()); }
  TTabPanelTab *GetTab(int32_t index) const;
  int32_t IndexOfPage(const TTabPanelTab *page) const;
  // Selects the page that holds the control (when a control on a hidden
  // page is to be shown, e.g. to take the focus).
  void ShowControl(QWidget *control);
  TTabbedLabel *Strip() const { return strip_; }

  TTabPosition TabsPosition() const { return tabsPosition_; }
  void SetTabsPosition(TTabPosition value);
  void SetTabsSpacing(int32_t value) { strip_->SetTabSpacing(value); }
  void SetTabsSpacingSidewards(bool value) { strip_->SetTabSpacingSidewards(value); }
  void SetTabsStartPosition(int32_t value) { strip_->SetTabStartPosition(value); }
  void SetTabsDrawBorders(bool value) { strip_->SetDrawTabBorders(value); }
  void SetTabsDrawRects(bool value) { strip_->SetDrawTabRects(value); }
  void SetTabsBorderColor(const QColor &value) { strip_->SetTabBorderColor(value); }
  void SetTabsAlignment(TAlignment value) { strip_->SetTabAlignment(value); }
  void SetCaption(std::string_view value) { strip_->SetCaption(value); }

  std::function<void(TTabPanel *sender, int32_t newOpenTabIndex)> OnTabChange;

private:
  friend class TTabPanelTab;
  void PlaceStrip();

  int32_t tabIndex_ = -1;
  TTabbedLabel *strip_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  std::vector<QPointer<TTabPanelTab>> pages_;
  TTabPosition tabsPosition_ = tpTop;
};

} // namespace ombrix
