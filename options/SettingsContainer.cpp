#include "options/SettingsContainer.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "controls/ImageCheckBox.h"
#include "controls/OBLControlArranger.h"
#include "controls/MultiLineButtons.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "options/SettingsContainerLayout.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace ombrix {

namespace {

constexpr const char *kTag = "scTag";
constexpr const char *kPressToggles = "scPressToggles";
constexpr const char *kSectionPopup = "scSectionPopup";

// The width the control arranger gives a button with its caption.
void FitOptionsButton(TPaddingButton *button) {
  TControlArranger arranger;
  arranger.AutoWidth(button);
  button->setFixedWidth(button->width());
}

QColor ToQColor(TColor color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

} // namespace

// ------------------------------------------------------------------ the tab

TSettingsContainerTab::TSettingsContainerTab(TSettingsContainer *container, int32_t index,
                                             const std::string &caption, const std::string &iniSection,
                                             TSettingsContainerTabType tabType,
                                             TSettingsContainerTabContentType contentType, bool defaultActive,
                                             bool defaultOpen)
    : QObject(container), INISection(iniSection), DefaultValueActive(defaultActive),
      DefaultValueOpen(defaultOpen), container_(container), index_(index), caption_(caption), tabType_(tabType),
      contentType_(contentType) {}

void TSettingsContainerTab::SetCaption(const std::string &value) {
  caption_ = value;
  ShowCaption();
}

void TSettingsContainerTab::ShowCaption() {
  if (auto *box = qobject_cast<TCheckBoxML *>(HeaderControl))
    box->SetCaption(caption_);
  else if (auto *label = qobject_cast<QLabel *>(HeaderControl))
    label->setText(QString::fromStdString(caption_));
}

void TSettingsContainerTab::SetTabOpen(bool value) {
  open_ = value;
  if (ContentPanel != nullptr) {
    ContentPanel->setVisible(value);
    ContentPanel->updateGeometry();
  }
  if (auto *arrow = qobject_cast<TImageCheckBox *>(OptionsControl)) {
    if (arrow->Checked() != value) arrow->SetChecked(value);
  }
  container_->TabOpenChanged();
}

void TSettingsContainerTab::SetTabActive(bool value) {
  if (auto *box = qobject_cast<TCheckBoxML *>(HeaderControl); box && tabType_ == scTabTypeCheckBox) {
    if (box->isChecked() != value)
      box->setChecked(value); // runs TabCheckBoxClick
    else
      active_ = value;
    return;
  }
  active_ = value;
}

void TSettingsContainerTab::SetTabVisible(bool value) {
  visible_ = value;
  if (TabOuterPanel != nullptr) TabOuterPanel->setVisible(value);
}

// ----------------------------------------------------------- the container

TSettingsContainer::TSettingsContainer(QWidget *parent) : QWidget(parent) {
  resize(150, 300);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scrollBox_ = new QScrollArea(this);
  scrollBox_->setFrameShape(QFrame::NoFrame);
  scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollBox_->setWidgetResizable(true);
  scrollBox_->verticalScrollBar()->setTracking(true);
  layout->addWidget(scrollBox_);
  scrollContent_ = new QWidget;
  auto *stack = new TBorderStackLayout(scrollContent_);
  (void)stack;
  scrollBox_->setWidget(scrollContent_);
  InstallWheel(scrollContent_);
  InstallWheel(scrollBox_->viewport());
}

TSettingsContainer::~TSettingsContainer() = default;

TBorderStackLayout *TSettingsContainer::StackOf(QWidget *panel) {
  return panel ? dynamic_cast<TBorderStackLayout *>(panel->layout()) : nullptr;
}

int32_t TSettingsContainer::TagOf(const QObject *object) {
  if (object == nullptr) return -1;
  const QVariant tag = object->property(kTag);
  return tag.isValid() ? tag.toInt() : -1;
}

TSettingsContainerTab *TSettingsContainer::Tab(int32_t index) const {
  return ValidTab(index) ? tabs_[size_t(index)] : nullptr;
}

int32_t TSettingsContainer::TabActiveCount() const {
  return int32_t(std::count_if(tabs_.begin(), tabs_.end(), [](const TSettingsContainerTab *tab) {
    return tab->TabType() == scTabTypeCheckBox && tab->TabActive();
  }));
}

void TSettingsContainer::SetShowNumberOfCheckedTabs(bool value) {
  showNumberOfCheckedTabs_ = value;
  UpdateSectionCaptions();
}

void TSettingsContainer::SetStrCaptionOptionButtons(const std::string &value) {
  strCaptionOptionButtons_ = value;
  for (auto *tab : tabs_) {
    if (auto *button = qobject_cast<TPaddingButton *>(tab->OptionsControl)) {
      button->setText(QString::fromStdString(value));
      FitOptionsButton(button);
    }
  }
}

void TSettingsContainer::InstallWheel(QWidget *widget) {
  if (widget != nullptr) widget->installEventFilter(this);
}

bool TSettingsContainer::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel) {
    // One notch (120) moves 12 pixels; the division rounds towards zero.
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    QScrollBar *bar = scrollBox_->verticalScrollBar();
    bar->setValue(bar->value() - delta / 10);
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const int32_t index = TagOf(watched);
    if (mouse->button() == Qt::RightButton && watched->property(kSectionPopup).toBool() && ValidTab(index)) {
      OpenSectionPopup(index, mouse->globalPosition().toPoint());
      return true;
    }
    if (mouse->button() == Qt::LeftButton && watched->property(kPressToggles).toBool() && ValidTab(index)) {
      auto *tab = tabs_[size_t(index)];
      tab->SetTabOpen(!tab->TabOpen());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TSettingsContainer::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LayoutDirectionChange) return;
  // Qt hands the direction down to every child; tabs whose outer panel took
  // another direction are mirrored again so headers follow the container.
  for (auto *tab : tabs_) {
    if (tab->TabOuterPanel && tab->TabOuterPanel->layoutDirection() != layoutDirection()) {
      tab->TabOuterPanel->setLayoutDirection(layoutDirection());
    }
  }
}

// --------------------------------------------------------------- declaring

int32_t TSettingsContainer::AddTab(const std::string &caption, const std::string &iniSection,
                                   int32_t requestedIndex, bool defaultActive, bool defaultOpen,
                                   TSettingsContainerTabType tabType, TSettingsContainerTabContentType contentType,
                                   int32_t openMode, bool boldCaption, bool spaceAbove,
                                   bool changeAlsoWhenInactive) {
  const int32_t index = TabCount();
  // Checked before the array grows, so that no empty slot is left behind.
  if (requestedIndex != -1 && requestedIndex != index)
    throw ESettingsContainerError("SC-TAB-ID " + std::to_string(requestedIndex) +
                                  " INCORRECT - REQUIRED=" + std::to_string(index));
  if (tabType == scTabTypeDefault) tabType = DefaultTabType;
  auto *tab = new TSettingsContainerTab(this, index, caption, iniSection, tabType, contentType, defaultActive,
                                        defaultOpen);
  tab->ParentTabIndex = nestingTabIndex_;
  tab->ExecuteValueChangeAlsoIfThisTabIsNotActive = changeAlsoWhenInactive;
  tabs_.push_back(tab);
  BuildTabParts(tab, boldCaption, spaceAbove);
  tab->SetTabOpen(openMode == 1 ? true : openMode == 2 ? false : DefaultTabOpen);
  if (contentType == scTabContentSection) nestingTabIndex_ = index;
  if (tabType == scTabTypeLabel) tab->SetTabActive(true);
  return index;
}

bool TSettingsContainer::EndTabNesting() {
  nestingTabIndex_ = -1;
  return true;
}

void TSettingsContainer::SetTabActiveByIndex(int32_t index, bool state) {
  if (auto *tab = Tab(index)) tab->SetTabActive(state);
}

int32_t TSettingsContainer::RegisterControlID(int32_t requestedId, const std::string &iniKey) {
  if (requestedId == -1) {
    records_.emplace_back();
    return ControlCount() - 1;
  }
  if (requestedId < -1) throw ESettingsContainerError("SC-CONTROL-ID " + std::to_string(requestedId) +
                                                      " INCORRECT - INIKEY=" + iniKey);
  const int32_t length = ControlCount();
  if (requestedId < length && records_[size_t(requestedId)].Used)
    throw ESettingsContainerError("SC-CONTROL-ID " + std::to_string(requestedId) + " ALREADY IN USE - LEN=" +
                                  std::to_string(length) + " - INIKEY=" + iniKey);
  if (requestedId >= length) records_.resize(size_t(requestedId) + 1);
  return requestedId;
}

int32_t TSettingsContainer::AddControl(TSettingsContainerControlKind kind, int32_t tab, int32_t captionTextId,
                                       const std::string &caption, bool stored, const std::string &iniKey,
                                       int32_t requestedId, int32_t defaultInt, const std::string &defaultStr,
                                       bool spaceAbove) {
  const int32_t id = RegisterControlID(requestedId, iniKey);
  TSettingsContainerControl rec;
  rec.TabIndex = tab;
  rec.Used = true;
  rec.Kind = kind;
  rec.INIKey = iniKey;
  rec.ValueInt = rec.DefaultInt = defaultInt;
  rec.ValueStr = rec.DefaultStr = defaultStr;
  rec.Stored = stored;
  rec.Caption = caption;
  rec.CaptionTextID = captionTextId;
  rec.SpaceAbove = spaceAbove;
  rec.SubPanelMode = subPanelMode_;
  records_[size_t(id)] = std::move(rec);
  return id;
}

int32_t TSettingsContainer::AddLabel(int32_t tab, int32_t captionTextId, bool spaceAbove) {
  return AddControl(sckLabel, tab, captionTextId, {}, false, {}, -1, 0, {}, spaceAbove);
}

namespace {
int32_t WholeNumberOr(const std::string &text, int32_t fallback) {
  int32_t value = 0;
  return TryStrToInt(Trim(text), value) ? value : fallback;
}
} // namespace

int32_t TSettingsContainer::AddEdit(int32_t tab, const std::string &iniKey, const std::string &defaultText,
                                    int32_t requestedId, bool spaceAbove, int32_t defaultTextId) {
  const int32_t id = AddControl(sckEdit, tab, -1, {}, true, iniKey, requestedId, WholeNumberOr(defaultText, 0),
                                defaultText, spaceAbove);
  records_[size_t(id)].DefaultTextID = defaultTextId;
  return id;
}

int32_t TSettingsContainer::AddCaptionedEdit(int32_t tab, const std::string &iniKey, const std::string &defaultText,
                                             int32_t captionTextId, int32_t requestedId, int32_t defaultTextId,
                                             bool spaceAbove) {
  const int32_t id = AddControl(sckEditCaptioned, tab, captionTextId, {}, true, iniKey, requestedId,
                                WholeNumberOr(defaultText, 0), defaultText, spaceAbove);
  records_[size_t(id)].DefaultTextID = defaultTextId;
  return id;
}

int32_t TSettingsContainer::AddCheckBox(int32_t tab, const std::string &iniKey, bool defaultValue,
                                        int32_t captionTextId, int32_t requestedId, bool spaceAbove) {
  return AddControl(sckCheckBox, tab, captionTextId, {}, true, iniKey, requestedId, defaultValue ? 1 : 0,
                    defaultValue ? "1" : "0", spaceAbove);
}

int32_t TSettingsContainer::AddRadioGroup(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                          int32_t requestedId) {
  return AddControl(sckRadioGroup, tab, -1, {}, true, iniKey, requestedId, defaultValue,
                    std::to_string(defaultValue), false);
}

int32_t TSettingsContainer::AddRadioButton(int32_t tab, int32_t groupId, int32_t value, const std::string &strId,
                                           int32_t captionTextId, const std::string &caption) {
  const bool isDefault = ValidId(groupId) && records_[size_t(groupId)].DefaultInt == value;
  const int32_t id = AddControl(sckRadioGroupButton, tab, captionTextId, caption, false, {}, -1, isDefault ? 1 : 0,
                                isDefault ? "1" : "0", false);
  auto &rec = records_[size_t(id)];
  rec.ParentID = groupId;
  rec.MemberInt = value;
  rec.MemberStrID = strId;
  if (ValidId(groupId)) records_[size_t(groupId)].Members.push_back(id);
  return id;
}

int32_t TSettingsContainer::AddRadioOption(int32_t tab, int32_t groupId, int32_t value, const std::string &strId,
                                           int32_t captionTextId) {
  return AddRadioButton(tab, groupId, value, strId, captionTextId, {});
}

int32_t TSettingsContainer::AddItemList(int32_t tab, const std::string &iniKey, bool kindFlag, int32_t requestedId,
                                        bool spaceAbove) {
  return AddControl(kindFlag ? sckTabOrderList : sckItemList, tab, -1, {}, true, iniKey, requestedId, 0, {},
                    spaceAbove);
}

int32_t TSettingsContainer::AddListEntryEx(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                                           int32_t captionTextId, const std::string &caption) {
  const int32_t id = AddControl(sckListEntry, tab, captionTextId, caption, false, {}, -1, 0, {}, false);
  auto &rec = records_[size_t(id)];
  rec.ParentID = listId;
  rec.MemberInt = value;
  rec.MemberStrID = strId;
  if (ValidId(listId)) {
    auto &list = records_[size_t(listId)];
    list.Members.push_back(id);
    list.IntDefaults.push_back(id);
    list.IntValues.push_back(id);
  }
  return id;
}

int32_t TSettingsContainer::AddListEntry(int32_t tab, int32_t listId, int32_t value, const std::string &strId,
                                         int32_t captionTextId) {
  return AddListEntryEx(tab, listId, value, strId, captionTextId, {});
}

int32_t TSettingsContainer::AddComboBox(int32_t tab, const std::string &iniKey, int32_t defaultInt,
                                        const std::string &defaultStr, int32_t requestedId, bool allowEditing,
                                        bool spaceAbove, bool sorted) {
  return AddComboBoxEx(tab, iniKey, defaultInt, defaultStr, true, {}, -1, requestedId, allowEditing, spaceAbove,
                       sorted);
}

int32_t TSettingsContainer::AddCaptionedComboBox(int32_t tab, const std::string &iniKey, int32_t defaultInt,
                                                 const std::string &defaultStr, int32_t captionTextId,
                                                 int32_t requestedId, bool allowEditing, bool spaceAbove,
                                                 bool sorted) {
  return AddComboBoxEx(tab, iniKey, defaultInt, defaultStr, true, {}, captionTextId, requestedId, allowEditing,
                       spaceAbove, sorted);
}

int32_t TSettingsContainer::AddComboBoxEx(int32_t tab, const std::string &iniKey, int32_t defaultInt,
                                          const std::string &defaultStr, bool withCaptionLabel,
                                          const std::string &caption, int32_t captionTextId, int32_t requestedId,
                                          bool allowEditing, bool spaceAbove, bool sorted) {
  const int32_t id = AddControl(withCaptionLabel ? sckComboBoxCaptioned : sckComboBox, tab, captionTextId, caption,
                                true, iniKey, requestedId, defaultInt, defaultStr, spaceAbove);
  auto &rec = records_[size_t(id)];
  rec.AllowEditing = allowEditing;
  rec.ComboMode = sorted ? 2 : 1;
  comboLists_.emplace_back();
  rec.ComboListIndex = int32_t(comboLists_.size()) - 1;
  return id;
}

int32_t TSettingsContainer::AddComboBoxItemEx(int32_t comboId, int32_t itemInt, const std::string &itemStrId,
                                              int32_t itemTextId, const std::string &itemCaption, bool refresh) {
  if (!ValidId(comboId)) return -1;
  const int32_t list = records_[size_t(comboId)].ComboListIndex;
  if (list < 0 || list >= int32_t(comboLists_.size())) return -1;
  auto &items = comboLists_[size_t(list)];
  items.push_back({itemInt, itemStrId, itemTextId, itemCaption});
  if (refresh && built_) RefreshComboBoxItems(comboId);
  return int32_t(items.size()) - 1;
}

int32_t TSettingsContainer::AddComboBoxItem(int32_t comboId, int32_t itemInt, const std::string &itemStrId,
                                            int32_t itemTextId, bool refresh) {
  return AddComboBoxItemEx(comboId, itemInt, itemStrId, itemTextId, {}, refresh);
}

int32_t TSettingsContainer::AddAlignmentComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                                 int32_t captionTextId, int32_t requestedId, bool spaceAbove) {
  static const char *const names[] = {"left", "right", "center"};
  const std::string text = defaultValue >= 0 && defaultValue <= 2 ? names[defaultValue] : "";
  return AddControl(sckAlignmentComboBox, tab, captionTextId, {}, true, iniKey, requestedId, defaultValue, text,
                    spaceAbove);
}

int32_t TSettingsContainer::AddSizeTypeComboBox(int32_t tab, const std::string &iniKey, TSizeType defaultValue,
                                                int32_t captionTextId, int32_t requestedId, bool spaceAbove) {
  return AddControl(sckSizeTypeComboBox, tab, captionTextId, {}, true, iniKey, requestedId, int32_t(defaultValue),
                    SizeTypeToStr(defaultValue), spaceAbove);
}

int32_t TSettingsContainer::AddNumberComboBoxEx(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                                int32_t minimum, int32_t maximum, int32_t step,
                                                bool withCaptionLabel, int32_t captionTextId,
                                                const std::string & /*caption: not kept*/, int32_t requestedId,
                                                bool allowEditing, bool spaceAbove) {
  const int32_t id =
      AddControl(withCaptionLabel ? sckNumberComboBoxCaptioned : sckNumberComboBox, tab, captionTextId, {}, true,
                 iniKey, requestedId, defaultValue, std::to_string(defaultValue), spaceAbove);
  auto &rec = records_[size_t(id)];
  rec.IntValues = {minimum, maximum, step};
  rec.AllowEditing = allowEditing;
  return id;
}

int32_t TSettingsContainer::AddNumberComboBox(int32_t tab, const std::string &iniKey, int32_t defaultValue,
                                              int32_t minimum, int32_t maximum, int32_t step, int32_t requestedId,
                                              bool allowEditing, bool spaceAbove) {
  return AddNumberComboBoxEx(tab, iniKey, defaultValue, minimum, maximum, step, false, -1, {}, requestedId,
                             allowEditing, spaceAbove);
}

int32_t TSettingsContainer::AddCaptionedNumberComboBox(int32_t tab, const std::string &iniKey,
                                                       int32_t defaultValue, int32_t minimum, int32_t maximum,
                                                       int32_t step, int32_t captionTextId, int32_t requestedId,
                                                       bool allowEditing, bool spaceAbove) {
  return AddNumberComboBoxEx(tab, iniKey, defaultValue, minimum, maximum, step, true, captionTextId, {},
                             requestedId, allowEditing, spaceAbove);
}

int32_t TSettingsContainer::AddAdvancedComboBox(int32_t tab, const std::string &iniKey, const TStrArray &items,
                                                const std::string &defaultText, int32_t captionTextId,
                                                int32_t requestedId, bool spaceAbove) {
  const int32_t id =
      AddControl(sckFreeComboBox, tab, captionTextId, {}, true, iniKey, requestedId, 0, defaultText, spaceAbove);
  TSettingsContainerListInitializationData list;
  for (const auto &text : items) list.push_back({-1, {}, -1, text});
  comboLists_.push_back(std::move(list));
  records_[size_t(id)].ComboListIndex = int32_t(comboLists_.size()) - 1;
  return id;
}

// ---------------------------------------------------------------- tab parts

void TSettingsContainer::BuildTabParts(TSettingsContainerTab *tab, bool boldCaption, bool spaceAbove) {
  const int32_t index = tab->TabIndex();
  QWidget *parent = scrollContent_;
  if (ValidTab(tab->ParentTabIndex)) parent = tabs_[size_t(tab->ParentTabIndex)]->ContentPanel;
  const bool section = tab->TabContentType() == scTabContentSection;
  const bool heading = tab->TabType() == scTabTypeHeader;

  auto *outer = new TRawPanel(parent);
  outer->setProperty(kTag, index);
  new TBorderStackLayout(outer);
  StackOf(parent)->AddWidget(outer, QMargins(0, spaceAbove ? 10 : 0, 0, 0));
  tab->TabOuterPanel = outer;

  auto *bar = new TRawPanel(outer);
  bar->setProperty(kTag, index);
  auto *barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, heading && index != 0 ? 15 : 0, 0, 0);
  barLayout->setSpacing(0);
  tab->HeaderBar = bar;

  auto *content = new TRawPanel(outer);
  content->setProperty(kTag, index);
  new TBorderStackLayout(content);
  if (!section) {
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, ToQColor(ColorTabContentBackground));
    content->setPalette(palette);
  }
  tab->ContentPanel = content;

  if (tab->TabType() == scTabTypeCheckBox) {
    auto *box = new TCheckBoxML(tab->Caption(), bar);
    box->SetWordWrap(false);
    box->setObjectName(QString("cb_tab%1").arg(index));
    box->setProperty(kTag, index);
    connect(box, &QAbstractButton::toggled, this, [this, tab] { TabCheckBoxClick(tab); });
    tab->HeaderControl = box;
  } else {
    auto *label = new QLabel(QString::fromStdString(tab->Caption()), bar);
    label->setTextFormat(Qt::PlainText);
    if (boldCaption) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    label->setProperty(kTag, index);
    label->setProperty(kPressToggles, true);
    tab->HeaderControl = label;
  }
  barLayout->addWidget(tab->HeaderControl, 0, Qt::AlignLeft | Qt::AlignVCenter);
  barLayout->addStretch(1);

  if (ShowOptionButtons && !heading) {
    if (section) {
      auto *arrow = new TImageCheckBox(bar);
      arrow->SetIconSize(10);
      arrow->setObjectName(QString("bt_tab%1").arg(index));
      arrow->setProperty(kTag, index);
      arrow->OnChange = [tab](TImageCheckBox *sender) {
        if (sender->Checked() != tab->TabOpen()) tab->SetTabOpen(sender->Checked());
      };
      barLayout->addWidget(arrow, 0, Qt::AlignRight | Qt::AlignVCenter);
      tab->OptionsControl = arrow;
      if (index != 0) StackOf(outer)->AddWidget(bar, QMargins(0, 10, 0, 0));
      bar->setProperty(kPressToggles, true);
      if (sectionPopup_ == nullptr) {
        sectionPopup_ = new QMenu(this);
        for (int tag = 1; tag <= 2; ++tag) {
          QAction *item = sectionPopup_->addAction(tag == 1 ? "Activate All" : "Deactivate All");
          item->setData(tag);
          connect(item, &QAction::triggered, this, [this, tag] { SectionPopupClick(tag); });
          sectionItems_[tag - 1] = item;
        }
      }
      bar->setProperty(kSectionPopup, true);
      arrow->setProperty(kSectionPopup, true);
      if (tab->TabType() == scTabTypeCheckBox)
        outer->setProperty(kSectionPopup, true);
      else
        tab->HeaderControl->setProperty(kSectionPopup, true);
    } else {
      auto *holder = new TRawPanel(bar);
      auto *holderLayout = new QHBoxLayout(holder);
      holderLayout->setContentsMargins(0, 2, 3, 2);
      auto *button = new TPaddingButton(QString::fromStdString(strCaptionOptionButtons_), holder);
      button->SetPaddingVertical(2);
      button->setObjectName(QString("bt_tab%1").arg(index));
      button->setProperty(kTag, index);
      FitOptionsButton(button);
      connect(button, &QPushButton::clicked, this, [tab] { tab->SetTabOpen(!tab->TabOpen()); });
      holderLayout->addWidget(button);
      barLayout->addWidget(holder, 0, Qt::AlignRight | Qt::AlignVCenter);
      tab->OptionsControl = button;
      InstallWheel(holder);
    }
  }
  if (StackOf(outer)->count() == 0) StackOf(outer)->AddWidget(bar, QMargins());
  StackOf(outer)->AddWidget(content, QMargins(0, 5, 0, 5));

  for (QWidget *part : {static_cast<QWidget *>(outer), static_cast<QWidget *>(bar),
                        static_cast<QWidget *>(content), tab->HeaderControl, tab->OptionsControl})
    InstallWheel(part);
  if (layoutDirection() == Qt::RightToLeft) outer->setLayoutDirection(Qt::RightToLeft);
}

void TSettingsContainer::TabCheckBoxClick(TSettingsContainerTab *tab) {
  auto *box = qobject_cast<TCheckBoxML *>(tab->HeaderControl);
  if (box == nullptr) return;
  tab->active_ = box->isChecked();
  if (OpenWithCheckBox) tab->SetTabOpen(tab->active_);
  if (built_ && !updating_) {
    UpdateSectionCaptions();
    if (OnTabActivationChange) OnTabActivationChange(this, tab->TabIndex(), tab->active_);
  }
}

void TSettingsContainer::TabOpenChanged() {
  if (!menuItem_) return;
  const bool anyOpen = std::any_of(tabs_.begin(), tabs_.end(), [](auto *tab) { return tab->TabOpen(); });
  menuItem_->setChecked(anyOpen);
}

void TSettingsContainer::SetMenuItem(QAction *value) {
  if (menuItem_) disconnect(menuItem_, nullptr, this, nullptr);
  menuItem_ = value;
  if (value == nullptr) return;
  value->setCheckable(true);
  connect(value, &QAction::triggered, this, [this] { MenuItemClick(); });
  TabOpenChanged();
}

void TSettingsContainer::MenuItemClick() {
  const bool anyOpen = std::any_of(tabs_.begin(), tabs_.end(), [](auto *tab) { return tab->TabOpen(); });
  if (anyOpen) {
    for (auto *tab : tabs_) tab->SetTabOpen(false);
  } else {
    for (auto *section : tabs_) {
      if (section->TabContentType() != scTabContentSection) continue;
      const bool hasActive = std::any_of(tabs_.begin(), tabs_.end(), [section](auto *tab) {
        return tab->ParentTabIndex == section->TabIndex() && tab->TabType() == scTabTypeCheckBox &&
               tab->TabActive();
      });
      if (hasActive) section->SetTabOpen(true);
    }
  }
  TabOpenChanged();
}

void TSettingsContainer::PrepareSectionPopup(int32_t sectionIndex) {
  popupSection_ = sectionIndex;
  if (sectionPopup_ == nullptr) return;
  int32_t n = 0, a = 0;
  for (auto *tab : tabs_) {
    if (tab->ParentTabIndex != sectionIndex || tab->TabType() != scTabTypeCheckBox) continue;
    ++n;
    if (tab->TabActive()) ++a;
  }
  sectionItems_[0]->setVisible(a < n);
  sectionItems_[1]->setVisible(a > 0);
}

void TSettingsContainer::OpenSectionPopup(int32_t sectionIndex, QPoint globalPos) {
  if (sectionPopup_ == nullptr) return;
  PrepareSectionPopup(sectionIndex);
  sectionPopup_->popup(globalPos);
}

void TSettingsContainer::SectionPopupClick(int32_t tag) {
  if (ValidTab(popupSection_)) SetGroupTabsActive(popupSection_, tag == 1);
}

void TSettingsContainer::SetGroupTabsActive(int32_t sectionIndex, bool state) {
  const bool openWithCheckBox = OpenWithCheckBox;
  OpenWithCheckBox = false;
  updating_ = true;
  for (auto *tab : tabs_) {
    if (tab->ParentTabIndex == sectionIndex && tab->TabType() == scTabTypeCheckBox) tab->SetTabActive(state);
  }
  OpenWithCheckBox = openWithCheckBox;
  updating_ = false;
  UpdateSectionCaptions();
  if (OnTabActivationChange) OnTabActivationChange(this, sectionIndex, state);
}

void TSettingsContainer::UpdateSectionCaptions() {
  if (!built_ || updating_) return;
  std::vector<int32_t> counts(tabs_.size(), 0);
  int32_t current = -1;
  for (auto *tab : tabs_) {
    if (tab->TabContentType() == scTabContentSection)
      current = tab->TabIndex();
    else if (current >= 0 && tab->TabType() == scTabTypeCheckBox && tab->TabActive())
      ++counts[size_t(current)];
  }
  for (auto *tab : tabs_) {
    if (tab->TabContentType() != scTabContentSection) continue;
    std::string caption = tab->Caption();
    const size_t bracket = caption.find('(');
    // Drops the character before the bracket too, normally the blank.
    if (bracket != std::string::npos) caption = caption.substr(0, bracket == 0 ? 0 : bracket - 1);
    const int32_t count = counts[size_t(tab->TabIndex())];
    if (count > 0 && showNumberOfCheckedTabs_) caption += " (" + std::to_string(count) + ")";
    if (caption != tab->Caption()) tab->SetCaption(caption);
  }
}

} // namespace ombrix
