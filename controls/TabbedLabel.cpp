/*
 * Lays out and paints a clickable strip of text tabs and builds a page container on top of it.
 * TabbedLabelGeometry works out every x position from the options and two text measurers.
 * Painting, hit-testing and the hover cursor each compute it afresh, so layout is decided in that
 * one place. TTabPanel owns the strip and a vertical layout of pages; pages register with it,
 * their captions become tab texts by index, and a click on the strip selects a page and shows only
 * that one.
 */
#include "controls/TabbedLabel.h"

#include "controls/OBLTextMeasurerQt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ombrix {

// Example with TabStartPosition 0, a caption 50 wide, TabSpacing 15 and tabs 30 and 20 wide: x
// becomes 65 and TabsStartX 50; tab 0 starts at 65 with its text at 65 and ends at 110; tab 1 has
// its text at 125 and ends at 160, which becomes TabsEndX.
TTabbedLabelGeometry TabbedLabelGeometry(const TTabbedLabelOptions &o, const TTextMeasurer &normal,
                                         const TTextMeasurer &bold) {
  TTabbedLabelGeometry g;
  int32_t x = o.TabStartPosition;
  g.TabsStartX = x;
  g.CaptionX = x;
  if (!o.Caption.empty()) {
    x += bold.TextWidth(o.Caption) + o.TabSpacing;
    // The gap after the caption counts as part of the tabs' area, so a click there already hits
    // the first tab.
    g.TabsStartX = x - o.TabSpacing;
  }
  g.TabsEndX = x;
  const int32_t f = o.FixedTabWidth;
  for (size_t i = 0; i < o.Tabs.size(); ++i) {
    const int32_t k = static_cast<int32_t>(i);
    const int32_t w = normal.TextWidth(o.Tabs[i]);
    int32_t textX = 0;
    // With a fixed width each text is centred in the cell from k*f to (k+1)*f; e.g. f=80 and a
    // text 30 wide give 25 for tab 0 and 105 for tab 1.
    if (f > 0)
      textX = k * f + (f - w) / 2;
    else
      textX = k > 0 || o.TabSpacingSidewards ? x + o.TabSpacing : x;
    const int32_t end = f > 0 ? (k + 1) * f : textX + w + o.TabSpacing;
    // Bold text is wider, so the selected tab's text moves left by half the extra width to stay
    // centred on the normal position, but never left of 0.
    if (k == o.TabIndex && o.TabSelectedBold)
      g.TextX.push_back(std::max(0, textX - (bold.TextWidth(o.Tabs[i]) - w) / 2));
    else
      g.TextX.push_back(textX);
    g.Starts.push_back(x);
    g.Edges.push_back(end);
    g.TabsEndX = end;
    x = end;
  }
  return g;
}

// --- strip ---

TTabbedLabel::TTabbedLabel(QWidget *parent) : QWidget(parent) {
  resize(250, 25);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  tabBorderColor_ = palette().color(QPalette::Dark);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont TTabbedLabel::BoldFont() const {
  QFont bold = font();
  bold.setBold(true);
  return bold;
}

// Both a relayout, since the size hint may change, and a repaint; SetTabIndex only repaints
// because sizeHint does not read the selection.
void TTabbedLabel::Changed() {
  updateGeometry();
  update();
}

void TTabbedLabel::SetTabs(const TStrArray &value) {
  options_.Tabs = value;
  // An empty list keeps the previous TabIndex.
  if (!value.empty()) options_.TabIndex = 0;
  Changed();
}

void TTabbedLabel::SetTabText(int32_t index, std::string_view text) {
  if (index < 0) return;
  // Gaps are filled with empty texts; e.g. index 3 with two tabs adds two tabs.
  if (static_cast<size_t>(index) >= options_.Tabs.size()) options_.Tabs.resize(index + 1);
  options_.Tabs[index] = std::string(text);
  Changed();
}

void TTabbedLabel::SetTabIndex(int32_t value) {
  if (value == options_.TabIndex) return;
  options_.TabIndex = value;
  update();
}

// Each setter made by this macro ignores an unchanged value and otherwise relays out and repaints.
#define OMBRIX_STRIP_SETTER(Name, field, Type)                                                                    \
  void TTabbedLabel::Set##Name(Type value) {                                                                      \
    if (value == field) return;                                                                                   \
    field = value;                                                                                                \
    Changed();                                                                                                    \
  }
OMBRIX_STRIP_SETTER(FixedTabWidth, options_.FixedTabWidth, int32_t)
OMBRIX_STRIP_SETTER(TabSpacing, options_.TabSpacing, int32_t)
OMBRIX_STRIP_SETTER(TabSpacingSidewards, options_.TabSpacingSidewards, bool)
OMBRIX_STRIP_SETTER(TabSelectedBold, options_.TabSelectedBold, bool)
OMBRIX_STRIP_SETTER(TabStartPosition, options_.TabStartPosition, int32_t)
OMBRIX_STRIP_SETTER(DrawTabBorders, drawTabBorders_, bool)
OMBRIX_STRIP_SETTER(DrawTabRects, drawTabRects_, bool)
OMBRIX_STRIP_SETTER(TabBorderColor, tabBorderColor_, const QColor &)
OMBRIX_STRIP_SETTER(TabAlignment, tabAlignment_, TAlignment)
#undef OMBRIX_STRIP_SETTER

void TTabbedLabel::SetCaption(std::string_view value) {
  if (value == options_.Caption) return;
  options_.Caption = std::string(value);
  Changed();
}

TTabbedLabelGeometry TTabbedLabel::Geometry() const {
  return TabbedLabelGeometry(options_, TQtTextMeasurer(font()), TQtTextMeasurer(BoldFont()));
}

int32_t TTabbedLabel::TabAtX(int32_t x) const {
  const TTabbedLabelGeometry g = Geometry();
  // Over the caption nothing is hit; otherwise the first tab whose edge lies right of x is the one
  // hit.
  if (x < g.TabsStartX) return -1;
  for (size_t k = 0; k < g.Edges.size(); ++k)
    if (g.Edges[k] > x) return static_cast<int32_t>(k);
  return -1;
}

// An estimate from the normal font: with a fixed width, the count times that width plus the start;
// otherwise the text widths plus two spacings per tab, less one spacing when TabSpacingSidewards
// is set. The caption and bold text are not counted; the height is one and a half lines.
QSize TTabbedLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  const int32_t count = TabCount();
  int32_t width = 0;
  if (options_.FixedTabWidth > 0) {
    width = count * options_.FixedTabWidth + options_.TabStartPosition;
  } else {
    width = options_.TabStartPosition + count * 2 * options_.TabSpacing;
    for (const std::string &tab : options_.Tabs) width += metrics.horizontalAdvance(QString::fromStdString(tab));
    if (options_.TabSpacingSidewards) width -= options_.TabSpacing;
  }
  return QSize(width, metrics.height() * 3 / 2);
}

void TTabbedLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const TTabbedLabelGeometry g = Geometry();
  const int h = height();
  const QFontMetrics metrics(font());
  // The baseline that centres one line of the normal font vertically.
  const int y = (h - metrics.height()) / 2 + metrics.ascent();
  const QPen border(tabBorderColor_);
  const QPen text(palette().color(QPalette::WindowText));
  // The platform's lines leave out their end point.
  auto line = [&](int x1, int y1, int x2, int y2) {
    painter.setPen(border);
    painter.drawLine(x1, y1, x2 == x1 ? x2 : x2 - 1, y2 == y1 ? y2 : y2 - 1);
  };
  if (!options_.Caption.empty()) {
    painter.setFont(BoldFont());
    painter.setPen(text);
    painter.drawText(g.CaptionX, y, QString::fromStdString(options_.Caption));
  }
  // Without tabs, the bottom line runs up to the end of the caption area.
  const int32_t firstX = g.Starts.empty() ? g.TabsEndX : g.Starts.front();
  // With frames, a bottom line runs under everything except the selected tab, which stays open
  // toward the content.
  if (drawTabRects_ && firstX > 0) line(0, h - 1, firstX, h - 1);
  const int32_t count = TabCount();
  for (int32_t k = 0; k < count; ++k) {
    const bool selected = k == options_.TabIndex;
    painter.setFont(selected && options_.TabSelectedBold ? BoldFont() : font());
    painter.setPen(text);
    painter.drawText(g.TextX[k], y, QString::fromStdString(options_.Tabs[k]));
    const int32_t a = g.Starts[k];
    const int32_t end = g.Edges[k];
    // A separator follows each tab except the last, which gets one only when frames are drawn;
    // frames also add the first tab's left edge.
    if (drawTabBorders_ && (drawTabRects_ || k != count - 1)) {
      line(end, 0, end, h);
      if (drawTabRects_ && k == 0) line(a, 0, a, h);
    }
    if (drawTabRects_) {
      line(a, 0, end, 0);
      if (!selected) line(a, h - 1, end, h - 1);
    }
  }
  // The bottom line from the end of the last tab to the widget's right edge.
  if (drawTabRects_) line(g.TabsEndX, h - 1, width(), h - 1);
}

void TTabbedLabel::mousePressEvent(QMouseEvent *event) {
  QWidget::mousePressEvent(event);
  const int32_t tab = TabAtX(event->position().toPoint().x());
  if (tab < 0) return;
  // The handler runs before the index changes, so TabIndex still returns the old selection inside
  // it; the index is then set directly, without SetTabIndex's equality check.
  if (OnTabClick) OnTabClick(this, tab);
  options_.TabIndex = tab;
  update();
}

void TTabbedLabel::mouseMoveEvent(QMouseEvent *event) {
  QWidget::mouseMoveEvent(event);
  const TTabbedLabelGeometry g = Geometry();
  const int x = event->position().toPoint().x();
  // The comparisons are strict: exactly at TabsStartX the cursor reverts even though a click there
  // hits tab 0.
  if (g.TabsStartX < x && x < g.TabsEndX)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

// --- pages ---

TTabPanelTab::TTabPanelTab(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // A page stays hidden until its panel selects it; it registers only when the panel is the
  // constructor's parent, otherwise RegisterPage must be called.
  setVisible(false);
  if (auto *panel = qobject_cast<TTabPanel *>(parent)) panel->RegisterPage(this);
}

TTabPanel *TTabPanelTab::Panel() const { return qobject_cast<TTabPanel *>(parentWidget()); }

int32_t TTabPanelTab::Index() const {
  const TTabPanel *panel = Panel();
  return panel != nullptr ? panel->IndexOfPage(this) : -1;
}

void TTabPanelTab::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = std::string(value);
  if (TTabPanel *panel = Panel()) {
    // A page parented to a panel but not registered has Index -1, which SetTabText ignores.
    panel->Strip()->SetTabText(Index(), caption_);
    panel->update();
  }
}

// --- panel ---

TTabPanel::TTabPanel(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  strip_ = new TTabbedLabel(this);
  // Clicks on the strip go through the panel's SetTabIndex, which hides the old page, shows the
  // new one and fires OnTabChange; it calls the strip's SetTabIndex, which does not call
  // OnTabClick again.
  strip_->OnTabClick = [this](TTabbedLabel *, int32_t tab) { SetTabIndex(tab); };
  PlaceStrip();
  setGeometry(0, 0, 300, 150);
}

void TTabPanel::PlaceStrip() {
  // Removing it first lets the strip be put back at the start or the end without appearing twice.
  column_->removeWidget(strip_);
  if (tabsPosition_ == tpBottom)
    column_->addWidget(strip_);
  else
    column_->insertWidget(0, strip_);
}

void TTabPanel::SetTabsPosition(TTabPosition value) {
  if (value == tabsPosition_) return;
  tabsPosition_ = value;
  // Only top and bottom move the strip.
  if (value == tpTop || value == tpBottom) PlaceStrip();
  update();
}

TTabPanelTab *TTabPanel::AddTab(std::string_view caption) {
  const std::string name = caption.empty() ? "Tab" + std::to_string(TabCount() + 1) : std::string(caption);
  // Made without a parent, so SetCaption does not reach the strip yet; RegisterPage sets the tab
  // text once the page is a child.
  auto *page = new TTabPanelTab;
  page->SetCaption(name);
  page->setParent(this);
  RegisterPage(page);
  update();
  return page;
}

void TTabPanel::RegisterPage(TTabPanelTab *page) {
  if (page == nullptr || IndexOfPage(page) >= 0) return;
  page->setVisible(false);
  pages_.push_back(page);
  // With tabs at the bottom the strip is the layout's last item, so pages go just before it; each
  // page gets stretch 1 to take the remaining height.
  if (tabsPosition_ == tpBottom)
    column_->insertWidget(column_->count() - 1, page, 1);
  else
    column_->addWidget(page, 1);
  strip_->SetTabText(TabCount() - 1, page->Caption());
  // The first registered page becomes selected automatically.
  if (tabIndex_ == -1) SetTabIndex(TabCount() - 1);
}

void TTabPanel::SetTabIndex(int32_t value) {
  // -1 hides the current page but leaves the strip's selection as it is and fires no event.
  if (value == tabIndex_ || value < -1 || value >= TabCount()) return;
  if (TTabPanelTab *current = GetTab(tabIndex_)) current->setVisible(false);
  tabIndex_ = value;
  if (value == -1) return;
  if (TTabPanelTab *page = GetTab(value)) page->setVisible(true);
  strip_->SetTabIndex(value);
  if (OnTabChange) OnTabChange(this, value);
}

TTabPanelTab *TTabPanel::GetTab(int32_t index) const {
  if (index < 0 || index >= TabCount()) return nullptr;
  // QPointer yields null for a page that has been destroyed.
  return pages_[index].data();
}

int32_t TTabPanel::IndexOfPage(const TTabPanelTab *page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) return static_cast<int32_t>(i);
  return -1;
}

void TTabPanel::ShowControl(QWidget *control) {
  // Walks up from the control to a direct page of this panel; pages of nested panels are passed
  // over, since their parent is another widget.
  for (QWidget *w = control; w != nullptr && w != this; w = w->parentWidget()) {
    auto *page = qobject_cast<TTabPanelTab *>(w);
    if (page != nullptr && w->parentWidget() == this) {
      const int32_t index = IndexOfPage(page);
      if (index >= 0 && index != tabIndex_) SetTabIndex(index);
      return;
    }
  }
}

} // namespace ombrix
