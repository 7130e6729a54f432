/*
 * Builds the sections as a column holding a clickable header and a page. The header holds a
 * caption control and an arrow. Header clicks, arrow changes and menu actions all go through the
 * virtual SetOpen. Each subclass's SetOpen stores open_, calls ShowOpen to re-lay the header, set
 * the arrow, show or hide the page and resize, and then raises OnChange. A subclass constructor
 * makes its caption control and page, then calls Build. TExpandablePanel stands apart: it drags
 * its own height and paints its plus box.
 */
#include "controls/CollapsiblePanel.h"

#include "controls/PanelHeader.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace ombrix {

namespace {
constexpr int32_t kArrowIconSize = 10;
constexpr int32_t kPlusHitZone = 12;
} // namespace

TCollapsiblePanelTab::TCollapsiblePanelTab(QWidget *parent) : QWidget(parent) {}
TCheckPanelTab::TCheckPanelTab(QWidget *parent) : QWidget(parent) {}

// --- shared section ---

TSectionPanel::TSectionPanel(QWidget *parent) : QWidget(parent) {
  resize(150, 100);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  header_ = new TRawPanel(this);
  header_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The lambda runs only after construction, so it reaches the subclass's SetOpen.
  header_->OnClick = [this](TRawPanel *) { SetOpen(!open_); };
  headerLayout_ = new QHBoxLayout(header_);
  arrow_ = new TImageCheckBox(header_);
  arrow_->SetIconSize(kArrowIconSize);
  arrow_->setFixedWidth(arrow_->sizeHint().width());
  arrow_->setMinimumHeight(arrow_->sizeHint().height());
  // Checked matches open_'s starting value, true.
  arrow_->SetChecked(true);
  // If ShowOpen's SetChecked raises this again, SetOpen returns at once because open_ already
  // matches.
  arrow_->OnChange = [this](TImageCheckBox *sender) { SetOpen(sender->Checked()); };
}

void TSectionPanel::Build(QWidget *caption, QWidget *page) {
  caption_ = caption;
  page_ = page;
  column_->addWidget(header_);
  // Stretch 1 gives the page all height beyond the header's fixed height.
  column_->addWidget(page, 1);
  // LayOutPanelHeader needs caption_, so this comes after it is set.
  LayOutHeader();
}

void TSectionPanel::LayOutHeader() {
  LayOutPanelHeader(headerLayout_, caption_, arrow_, spacingLeft_, spacingRight_, spacingTop_, headerBottom_);
}

void TSectionPanel::ShowOpen() {
  // Recomputed on each open change, so a subclass's HeaderBottomSpacing takes effect here.
  headerBottom_ = HeaderBottomSpacing();
  LayOutHeader();
  arrow_->SetChecked(open_);
  // page_ is a QPointer, null once the page is deleted.
  if (page_) page_->setVisible(open_);
  // With the page hidden, adjustSize shrinks the section to its header.
  if (autoSize_) adjustSize();
}

void TSectionPanel::SetCaptionBorderSpacingTop(int32_t value) {
  if (value == spacingTop_) return;
  spacingTop_ = value;
  LayOutHeader();
}

void TSectionPanel::SetCaptionBorderSpacingBottom(int32_t value) {
  if (value == spacingBottom_) return;
  spacingBottom_ = value;
  headerBottom_ = value; // at once, open or closed
  LayOutHeader();
}

void TSectionPanel::SetCaptionBorderSpacingLeft(int32_t value) {
  if (value == spacingLeft_) return;
  spacingLeft_ = value;
  LayOutHeader();
}

void TSectionPanel::SetCaptionBorderSpacingRight(int32_t value) {
  if (value == spacingRight_) return;
  spacingRight_ = value;
  LayOutHeader();
}

void TSectionPanel::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  // A fixed vertical policy keeps a layout from stretching the section past its adjusted size.
  setSizePolicy(QSizePolicy::Preferred, value ? QSizePolicy::Fixed : QSizePolicy::Preferred);
  if (value) adjustSize();
}

void TSectionPanel::mousePressEvent(QMouseEvent *event) {
  QWidget::mousePressEvent(event);
  if (OnClick) OnClick(this);
}

// --- collapsible panel ---

TCollapsiblePanel::TCollapsiblePanel(QWidget *parent) : TSectionPanel(parent) {
  // caption_ here is this class's string, "CollapsiblePanel" by default, not the base's caption
  // control.
  auto *label = new TPanelCaptionLabel(QString::fromStdString(caption_), header_);
  label->OnPress = [this] { SetOpen(!open_); };
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label_ = label;
  Build(label, new TCollapsiblePanelTab(this));
}

int32_t TCollapsiblePanel::HeaderBottomSpacing() const {
  // For example, with spacingBottom_ 6, a closed section under cbcbsShrink shows 0; an open one,
  // or any other behaviour, shows 6.
  return !open_ && collapseBehavior_ == cbcbsShrink ? 0 : spacingBottom_;
}

void TCollapsiblePanel::SetOpen(bool value) {
  if (value == open_) return;
  open_ = value;
  ShowOpen();
  if (OnChange) OnChange(this);
  if (menuItem_) menuItem_->setChecked(value);
}

void TCollapsiblePanel::SetCaption(std::string_view value) { SetPanelCaption(label_, caption_, value); }

void TCollapsiblePanel::SetCaptionBold(bool value) { SetPanelCaptionBold(label_, captionBold_, value); }

void TCollapsiblePanel::SetMenuItem(QAction *value) {
  if (value == menuItem_) return;
  menuItem_ = value;
  if (value == nullptr) return;
  value->setCheckable(true);
  value->setChecked(open_);
  connect(value, &QAction::triggered, this, [this] {
    SetOpen(!open_);
    if (menuItem_) menuItem_->setChecked(open_);
  });
}

TCollapsiblePanelTab *TCollapsiblePanel::GetTab() const { return static_cast<TCollapsiblePanelTab *>(page_.data()); }

// --- check panel ---

TCheckPanel::TCheckPanel(QWidget *parent) : TSectionPanel(parent) {
  // caption_ is this class's string, "CheckPanel" by default.
  box_ = new TCheckBoxML(caption_, header_);
  box_->setChecked(false);
  // toggled fires for user clicks and for SetChecked alike, so both paths run BoxChanged.
  connect(box_, &QAbstractButton::toggled, this, [this] { BoxChanged(); });
  Build(box_, new TCheckPanelTab(this));
}

void TCheckPanel::BoxChanged() {
  checked_ = box_->isChecked();
  // Ticking opens the page and clearing closes it.
  SetOpen(checked_);
  if (OnChange) OnChange(this);
}

void TCheckPanel::SetOpen(bool value) {
  if (value == open_) return;
  open_ = value;
  ShowOpen();
  if (OnChange) OnChange(this);
}

void TCheckPanel::SetChecked(bool value) {
  // The guard matters because setChecked on an unchanged state emits no toggled.
  if (value == checked_) return;
  checked_ = value;
  box_->setChecked(value);
}

void TCheckPanel::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = std::string(value);
  box_->SetCaption(caption_);
}

TCheckPanelTab *TCheckPanel::GetTab() const { return static_cast<TCheckPanelTab *>(page_.data()); }

// --- expandable panel ---

TExpandablePanel::TExpandablePanel(QWidget *parent) : QWidget(parent) {
  resize(150, 150);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

void TExpandablePanel::SetShowButtonPlus(bool value) {
  if (value == showButtonPlus_) return;
  showButtonPlus_ = value;
  update();
}

bool TExpandablePanel::InButtonPlus(QPoint point) const {
  // Both bounds are strict: for a width of 150, x must be 139 to 149.
  return showButtonPlus_ && point.y() > height() - kPlusHitZone && point.x() > width() - kPlusHitZone;
}

bool TExpandablePanel::InGripZone(QPoint point) const {
  // With the default 10 and a height of 150, the zone is y 141 to 149.
  return resizeAreaBottom_ > 0 && point.y() > height() - resizeAreaBottom_;
}

void TExpandablePanel::mousePressEvent(QMouseEvent *event) {
  QWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  // The plus test comes first, so in the corner where the two zones overlap, a press clicks the
  // button and starts no drag.
  if (InButtonPlus(at)) {
    if (OnButtonPlusClick) OnButtonPlusClick(this);
    return;
  }
  if (InGripZone(at)) {
    pressY_ = at.y();
    heightAtPress_ = height();
    resizing_ = true;
  }
}

void TExpandablePanel::mouseMoveEvent(QMouseEvent *event) {
  QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  if (InButtonPlus(at)) {
    setCursor(Qt::PointingHandCursor);
    if (!hintButtonPlus_.isEmpty()) setToolTip(hintButtonPlus_);
  } else {
    if (InGripZone(at))
      setCursor(Qt::SizeVerCursor);
    else
      unsetCursor();
    if (!hintButtonPlus_.isEmpty()) setToolTip(QString());
  }
  if (resizing_) {
    // For example, pressed at y 145 with height 150 and now at y 175, the new height is 180; it is
    // clamped at 0.
    const int newHeight = heightAtPress_ + (at.y() - pressY_);
    // Inside a layout the height is a fixed height the layout keeps.
    if (parentWidget() != nullptr && parentWidget()->layout() != nullptr)
      setFixedHeight(std::max(newHeight, 0));
    else
      resize(width(), std::max(newHeight, 0));
  }
}

void TExpandablePanel::mouseReleaseEvent(QMouseEvent *event) {
  QWidget::mouseReleaseEvent(event);
  resizing_ = false;
}

void TExpandablePanel::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  // Leaving the widget ends any drag and drops the grip cursor.
  resizing_ = false;
  unsetCursor();
}

void TExpandablePanel::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  if (!showButtonPlus_) return;
  QPainter painter(this);
  painter.setPen(QColor(112, 112, 112));
  const int w = width();
  const int h = height();
  // The platform's lines leave out their end point.
  auto line = [&painter](int x1, int y1, int x2, int y2) {
    if (x1 == x2)
      painter.drawLine(x1, y1, x2, y2 - 1);
    else
      painter.drawLine(x1, y1, x2 - 1, y2);
  };
  // These four lines draw the 10 x 10 box outline; the four after them draw a plus two pixels
  // thick inside it.
  line(w - 10, h - 10, w - 1, h - 10);
  line(w - 10, h - 10, w - 10, h - 1);
  // The end is given as w so that the shortened line still reaches w - 1.
  line(w - 10, h - 1, w, h - 1);
  line(w - 1, h - 10, w - 1, h - 1);
  line(w - 6, h - 8, w - 6, h - 2);
  line(w - 5, h - 8, w - 5, h - 2);
  line(w - 8, h - 6, w - 2, h - 6);
  line(w - 8, h - 5, w - 2, h - 5);
}

} // namespace ombrix
