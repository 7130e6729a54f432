/*
 * Builds the widget side of a two-sided collapsible splitter, whose rules live in a shared
 * TCollapsibleSplitterState. Each side is a header row (caption label and arrow check box) above a
 * content tab, and registers itself with the panel it is parented to, receiving index 0 or 1. A
 * click on the header, label, arrow or menu item ends in the panel's ChangeOpen. ChangeOpen first
 * copies widget measurements into the state (SyncFromWidgets), then lets the state decide, then
 * pushes the results back onto the widgets (ApplyState). A panel that is the only child of a
 * side's tab is linked to the outer panel's state, so opening and closing can travel between
 * nesting levels.
 */
#include "controls/CollapsibleSplitterPanel.h"

#include "controls/PanelHeader.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace ombrix {

namespace {

// Given to the arrow's SetIconSize before the arrow's size hint is read for its fixed width.
constexpr int32_t kArrowIconSize = 10;

} // namespace

// --- page ---

TCollapsibleSplitterPanelSideTab::TCollapsibleSplitterPanelSideTab(QWidget *parent) : QWidget(parent) {
  // Matches the state's default PageMinWidth and PageMinHeight of 50, which SyncFromWidgets later
  // reads back from the tab.
  setMinimumSize(50, 50);
  // Only the first tab a side gets is kept, because SetTab ignores later ones.
  if (auto *side = qobject_cast<TCollapsibleSplitterPanelSide *>(parent)) side->SetTab(this);
}

// Resolved from the parent every time, so it is null once the tab sits under anything other than a
// side.
TCollapsibleSplitterPanelSide *TCollapsibleSplitterPanelSideTab::Side() const {
  return qobject_cast<TCollapsibleSplitterPanelSide *>(parentWidget());
}

void TCollapsibleSplitterPanelSideTab::SetSideAutoSized(bool value) {
  if (TCollapsibleSplitterPanelSide *side = Side()) side->SetAutoSized(value);
}

void TCollapsibleSplitterPanelSideTab::SetOtherSideOpen(bool value) {
  if (TCollapsibleSplitterPanelSide *side = Side()) side->SetOtherSideOpen(value);
}

// --- side ---

TCollapsibleSplitterPanelSide::TCollapsibleSplitterPanelSide(QWidget *parent) : QWidget(parent) {
  // The tab is created after the header, and its constructor calls SetTab on this side, so page_
  // is already set when the column adds it.
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new TRawPanel(this);
  // Clicks on the header and presses on the label both toggle the side.
  header_->OnClick = [this](TRawPanel *) { Toggle(); };
  headerLayout_ = new QHBoxLayout(header_);
  headerLayout_->setContentsMargins(0, 0, 0, 0);
  headerLayout_->setSpacing(0);
  auto *label = new TPanelCaptionLabel(QString::fromStdString(caption_), header_);
  label->OnPress = [this] { Toggle(); };
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label_ = label;
  arrow_ = new TImageCheckBox(header_);
  arrow_->SetIconSize(kArrowIconSize);
  arrow_->setFixedWidth(arrow_->sizeHint().width());
  arrow_->setMinimumHeight(arrow_->sizeHint().height());
  arrow_->SetChecked(true);
  // Opening goes by the arrow's new check state. When ApplyState sets the arrow to match the
  // state, Open() already equals the value, so SetOpen stops early.
  arrow_->OnChange = [this](TImageCheckBox *sender) { SetOpen(sender->Checked()); };
  // Left and right spacing are still 0 here, so caption and arrow are laid out with no margins at
  // all.
  ApplyHeaderSpacing(0, 0);
  // A fixed vertical policy keeps the header at its own height while the page takes the rest.
  header_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(header_);

  new TCollapsibleSplitterPanelSideTab(this);
  // The page gets stretch 1. The zero-stretch spacer after it only takes up space while the page
  // is hidden, which keeps the header at the top.
  if (page_) column->addWidget(page_, 1);
  column->addStretch(0);

  // joined_ records which panel registered the side, so the destructor and reparenting can
  // unregister from that same panel.
  if (auto *panel = qobject_cast<TCollapsibleSplitterPanel *>(parent)) {
    joined_ = panel;
    panel->AddSide(this);
  }
}

TCollapsibleSplitterPanelSide::~TCollapsibleSplitterPanelSide() {
  // Clears the side's slot in the panel it registered with.
  if (auto *panel = qobject_cast<TCollapsibleSplitterPanel *>(joined_)) panel->RemoveSide(this);
}

bool TCollapsibleSplitterPanelSide::event(QEvent *event) {
  // Comparing with joined_ means a parent change to the already registered parent does nothing.
  // Otherwise the side leaves the old panel and joins the new one, if that is a collapsible panel.
  if (event->type() == QEvent::ParentChange && parentWidget() != joined_) {
    if (auto *old = qobject_cast<TCollapsibleSplitterPanel *>(joined_)) old->RemoveSide(this);
    joined_ = parentWidget();
    if (auto *panel = qobject_cast<TCollapsibleSplitterPanel *>(joined_)) panel->AddSide(this);
  }
  return QWidget::event(event);
}

void TCollapsibleSplitterPanelSide::SetTab(TCollapsibleSplitterPanelSideTab *page) {
  // The first tab wins. page_ is a QPointer, so it becomes null if that tab is deleted.
  if (!page_) page_ = page;
}

TCollapsibleSplitterPanel *TCollapsibleSplitterPanelSide::GetSplitterPanel() const {
  return qobject_cast<TCollapsibleSplitterPanel *>(parentWidget());
}

// Null while no panel holds the side or the panel refused it (index_ -1). Callers then fall back
// on the side's own fields.
TCollapsibleSplitterState *TCollapsibleSplitterPanelSide::State() const {
  TCollapsibleSplitterPanel *panel = GetSplitterPanel();
  if (panel == nullptr || index_ < 0) return nullptr;
  return &panel->State();
}

bool TCollapsibleSplitterPanelSide::Open() const {
  if (const TCollapsibleSplitterState *state = State()) return state->Side(index_).Open;
  // ownOpen_ answers only while the side is not registered.
  return ownOpen_;
}

// Does nothing without a panel or when already in that state. The panel's rules or OnCanCollapse
// may leave Open() unchanged after the call.
void TCollapsibleSplitterPanelSide::SetOpen(bool value) {
  TCollapsibleSplitterPanel *panel = GetSplitterPanel();
  if (panel == nullptr || index_ < 0 || Open() == value) return;
  panel->ChangeOpen(index_, value);
}

void TCollapsibleSplitterPanelSide::SetCaption(std::string_view value) { SetPanelCaption(label_, caption_, value); }

void TCollapsibleSplitterPanelSide::SetCaptionBold(bool value) { SetPanelCaptionBold(label_, captionBold_, value); }

// Left and right always come from the side's own fields. Top and bottom come from the state's
// HeaderTop and HeaderBottom when registered, which can differ from the caption spacing under
// cbcbsShrink.
void TCollapsibleSplitterPanelSide::ApplyHeaderSpacing(int32_t top, int32_t bottom) {
  LayOutPanelHeader(headerLayout_, label_, arrow_, spacingLeft_, spacingRight_, top, bottom);
}

void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingTop(int32_t value) {
  if (value == spacingTop_) return;
  spacingTop_ = value;
  // When registered, the state stores the value as both CaptionTop and HeaderTop and recomputes
  // the minimum height. ApplyState then redraws both sides.
  if (TCollapsibleSplitterState *state = State()) {
    state->SetCaptionBorderSpacingTop(index_, value);
    GetSplitterPanel()->ApplyState();
  } else {
    ApplyHeaderSpacing(spacingTop_, spacingBottom_);
  }
}

void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingBottom(int32_t value) {
  if (value == spacingBottom_) return;
  spacingBottom_ = value;
  if (TCollapsibleSplitterState *state = State()) {
    state->SetCaptionBorderSpacingBottom(index_, value);
    GetSplitterPanel()->ApplyState();
  } else {
    ApplyHeaderSpacing(spacingTop_, spacingBottom_);
  }
}

void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingLeft(int32_t value) {
  if (value == spacingLeft_) return;
  spacingLeft_ = value;
  // Left and right spacing are not kept in the state. The layout's current top and bottom margins
  // are passed back, so the vertical spacing stays as last applied.
  const QMargins m = headerLayout_->contentsMargins();
  ApplyHeaderSpacing(m.top(), m.bottom());
}

void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingRight(int32_t value) {
  if (value == spacingRight_) return;
  spacingRight_ = value;
  const QMargins m = headerLayout_->contentsMargins();
  ApplyHeaderSpacing(m.top(), m.bottom());
}

void TCollapsibleSplitterPanelSide::SetShowTopBar(bool value) {
  if (value == showTopBar_) return;
  showTopBar_ = value;
  // The state learns ShowTopBar at the panel's next SyncFromWidgets, and from then on HeaderHeight
  // counts 0 for this side.
  header_->setVisible(value);
  if (TCollapsibleSplitterPanel *panel = GetSplitterPanel()) panel->ApplyState();
}

void TCollapsibleSplitterPanelSide::SetMenuItem(QAction *value) {
  if (value == menuItem_) return;
  menuItem_ = value;
  if (value == nullptr) return;
  // Made checkable and set from the current state, so the check mark is right before the first
  // trigger.
  value->setCheckable(true);
  value->setChecked(Open());
  connect(value, &QAction::triggered, this, [this] {
    Toggle();
    // A vetoed change leaves the check mark as the side is.
    if (menuItem_) menuItem_->setChecked(Open());
  });
}

TCollapsibleSplitterPanelSide *TCollapsibleSplitterPanelSide::GetOtherSide() const {
  TCollapsibleSplitterPanel *panel = GetSplitterPanel();
  if (panel == nullptr || index_ < 0) return nullptr;
  // 1 - index_ maps side 0 to 1 and side 1 to 0.
  return panel->GetSide(1 - index_);
}

void TCollapsibleSplitterPanelSide::SetOtherSideOpen(bool value) {
  if (TCollapsibleSplitterPanelSide *other = GetOtherSide()) other->SetOpen(value);
}

void TCollapsibleSplitterPanelSide::SetAutoSized(bool value) {
  TCollapsibleSplitterPanel *panel = GetSplitterPanel();
  if (panel == nullptr || index_ < 0) return;
  // False clears auto-size for the whole panel, not just this side. True selects this side, for
  // example index_ 1 gives cspSideB.
  panel->SetAutoSizeSide(!value ? cspNoSide : index_ == 0 ? cspSideA : cspSideB);
}

// --- panel ---

TCollapsibleSplitterPanel::TCollapsibleSplitterPanel(QWidget *parent)
    : TSplitterFrame(std::make_unique<TCollapsibleSplitterState>(), parent) {
  TCollapsibleSplitterState &state = State();
  // Whenever the state changes, it redraws the widgets first. The side's and the panel's OnChange
  // handlers run after that.
  state.OnApply = [this] { ApplyState(); };
  state.OnSideChange = [this](int32_t index) {
    TCollapsibleSplitterPanelSide *side = GetSide(index);
    if (side != nullptr && side->OnChange) side->OnChange(side);
  };
  state.OnChange = [this] {
    if (OnChange) OnChange(this);
  };
  state.OnCanCollapse = [this](int32_t index, bool open) {
    // Without a handler, every change is allowed.
    return !OnCanCollapse || OnCanCollapse(this, index, open);
  };
  CreateSides();
}

void TCollapsibleSplitterPanel::CreateSides() {
  // Each new side registers itself through AddSide in its constructor, so only empty slots get a
  // new side.
  for (int32_t i = 0; i < 2; ++i)
    if (SideWidget(i) == nullptr) new TCollapsibleSplitterPanelSide(this);
}

bool TCollapsibleSplitterPanel::AddSide(TCollapsibleSplitterPanelSide *side) {
  // When AddSideWidget refuses the side, index_ stays -1.
  if (!AddSideWidget(side)) return false;
  for (int32_t i = 0; i < 2; ++i)
    if (SideWidget(i) == side) side->index_ = i;
  SyncFromWidgets();
  ApplyState();
  return true;
}

void TCollapsibleSplitterPanel::RemoveSide(TCollapsibleSplitterPanelSide *side) {
  // index_ -1 makes the side fall back on its own fields again.
  RemoveSideWidget(side);
  side->index_ = -1;
}

TCollapsibleSplitterPanelSide *TCollapsibleSplitterPanel::GetSide(int32_t index) const {
  return static_cast<TCollapsibleSplitterPanelSide *>(SideWidget(index));
}

// Runs before every state change, so the state works with the widgets' current measurements. For
// example, a label hint of 16 and an arrow hint of 12 give a header base height of 16.
void TCollapsibleSplitterPanel::SyncFromWidgets() {
  SyncPresence();
  TCollapsibleSplitterState &state = State();
  for (int32_t i = 0; i < 2; ++i) {
    TCollapsibleSplitterPanelSide *side = GetSide(i);
    if (side == nullptr) continue;
    const int32_t base = std::max(side->label_->sizeHint().height(), side->arrow_->sizeHint().height());
    state.SetHeaderBaseHeight(i, base);
    state.SetShowTopBar(i, side->showTopBar_);
    TCollapsibleSplitterPanelSideTab *page = side->GetTab();
    TCollapsibleSplitterPanel *nested = nullptr;
    if (page != nullptr) {
      state.SetPageMinimum(i, page->minimumWidth(), page->minimumHeight());
      const QList<QWidget *> children = page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
      // A nested panel is recognised only when it is the tab's single direct child widget.
      if (children.size() == 1) nested = qobject_cast<TCollapsibleSplitterPanel *>(children.front());
    }
    state.SetNested(i, nested != nullptr ? &nested->State() : nullptr);
    // The nested panel's size hint is two header heights while it is stacked with both sides
    // closed, for example 20 + 20 = 40. The max turns an invalid hint of -1 into 0.
    state.Side(i).PageAutoExtent = nested != nullptr ? std::max(nested->sizeHint().height(), 0) : 0;
  }
  // This panel has an outer state only when its parent is a tab whose side is registered in
  // another collapsible panel.
  auto *page = qobject_cast<TCollapsibleSplitterPanelSideTab *>(parentWidget());
  TCollapsibleSplitterPanelSide *outerSide = page != nullptr ? page->Side() : nullptr;
  TCollapsibleSplitterPanel *outer = outerSide != nullptr ? outerSide->GetSplitterPanel() : nullptr;
  if (outer != nullptr && outerSide->SideIndex() >= 0)
    state.SetOuter(&outer->State(), outerSide->SideIndex());
  else
    state.SetOuter(nullptr, -1);
}

// Copies each side's results (arrow, page visibility, header spacing, menu check) onto its widgets
// and lays out the sides. updateGeometry makes parent layouts ask for sizeHint again, since
// ClosedHeight may have changed.
void TCollapsibleSplitterPanel::ApplyState() {
  const TCollapsibleSplitterState &state = State();
  for (int32_t i = 0; i < 2; ++i) {
    TCollapsibleSplitterPanelSide *side = GetSide(i);
    if (side == nullptr) continue;
    const TCollapsibleSideState &s = state.Side(i);
    side->arrow_->SetChecked(s.ArrowChecked);
    if (side->page_) side->page_->setVisible(s.PageVisible);
    side->ApplyHeaderSpacing(s.HeaderTop, s.HeaderBottom);
    if (side->menuItem_) side->menuItem_->setChecked(s.MenuChecked);
  }
  ApplyOrientationToBar();
  LayoutSides();
  updateGeometry();
}

QSize TCollapsibleSplitterPanel::sizeHint() const {
  const int32_t closed = State().ClosedHeight();
  // Holds the current width and asks only for the two header heights while stacked with both sides
  // closed.
  return closed >= 0 ? QSize(width(), closed) : QWidget::sizeHint();
}

void TCollapsibleSplitterPanel::ChangeOpen(int32_t sideIndex, bool open) {
  SyncFromWidgets();
  State().ChangeOpen(sideIndex, open);
  // The state fires OnApply only when a change went through. This extra ApplyState also resets the
  // widgets after a veto, for example an arrow the user had already unchecked.
  ApplyState();
}

void TCollapsibleSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation value) {
  if (value == State().Orientation()) return;
  SyncFromWidgets();
  State().SetOrientation(value);
  ApplyState();
}

int32_t TCollapsibleSplitterPanel::SplitterPosition() {
  SyncFromWidgets();
  return State().GetSplitterPosition();
}

void TCollapsibleSplitterPanel::SetSplitterPosition(int32_t value) {
  SyncFromWidgets();
  State().SetSplitterPosition(value);
  // Only repositions the sides; header and arrow state are not touched.
  LayoutSides();
}

bool TCollapsibleSplitterPanel::SetSplitterProportion(double value) {
  SyncFromWidgets();
  const bool result = State().SetSplitterProportion(value);
  LayoutSides();
  return result;
}

bool TCollapsibleSplitterPanel::SetSplitterProportionAsInt(int32_t value) {
  // Ten-thousandths, so 5000 becomes 0.5.
  return SetSplitterProportion(value / 10000.0);
}

double TCollapsibleSplitterPanel::GetSplitterProportion() {
  SyncFromWidgets();
  return State().GetSplitterProportion();
}

int32_t TCollapsibleSplitterPanel::GetSplitterProportionAsInt() {
  SyncFromWidgets();
  return State().GetSplitterProportionAsInt();
}

void TCollapsibleSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior value) {
  SyncFromWidgets();
  State().SetResizeBehavior(value);
  LayoutSides();
}

void TCollapsibleSplitterPanel::SetCollapseBehaviorHorizontal(
    TCollapsibleSplitterPanelCollapseBehaviorHorizontal value) {
  // These settings are only stored; they take effect at the next ChangeOpen.
  State().SetCollapseBehaviorHorizontal(value);
}

void TCollapsibleSplitterPanel::SetCollapseBehaviorCaptionBorderSpacing(
    TCollapsibleSplitterPanelCollapseBehaviorCaptionBorderSpacing value) {
  State().SetCaptionSpacingBehavior(value);
}

void TCollapsibleSplitterPanel::SetOpenSideOnCollapsingOtherSide(bool value) {
  State().SetOpenSideOnCollapsingOtherSide(value);
}

void TCollapsibleSplitterPanel::SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector value) {
  SyncFromWidgets();
  State().SetAutoSizeSide(value);
  ApplyState();
}

int32_t TCollapsibleSplitterPanel::GetOpenState() {
  // Only side presence is synced, since the open code needs nothing else.
  SyncPresence();
  return State().GetOpenState();
}

void TCollapsibleSplitterPanel::SetOpenState(int32_t code) {
  SyncFromWidgets();
  State().SetOpenState(code);
  ApplyState();
}

} // namespace ombrix
