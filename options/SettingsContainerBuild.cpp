// BuildControls: one control (or group of controls) per record, chosen from
// a table by kind, stacked in the content panel of the record's tab.
#include "options/SettingsContainer.h"

#include "controls/AdvancedEdit.h"
#include "controls/AdvancedMemo.h"
#include "controls/CollapsiblePanel.h"
#include "controls/ColumnLabel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/HTMLPanel.h"
#include "controls/MultiLabel.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/SprComboBoxesCSV.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesEncoding.h"
#include "controls/SprComboBoxesID.h"
#include "controls/VirtualListView.h"
#include "options/SettingsContainerDialogs.h"
#include "options/SettingsContainerLayout.h"
#include "controls/VirtualListBox.h"

#include <QAction>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace ombrix {

namespace {
// Dynamic property name under which each placed widget stores the index of the record it was built
// for; BuildListButtons reuses it on its inner buttons to hold their position 1 to 4 instead.
constexpr const char *kTag = "scTag";
} // namespace

// Cursor state that BuildControls carries through every record of every tab, so each kind builder
// knows where to put its widget and what the previous record produced.
struct TSettingsContainer::TPlacer {
  // Widget whose border stack receives new controls; BuildControls switches it between a tab's
  // content panel and the inner page of a check or collapsible panel.
  QWidget *parent = nullptr;
  // Left margin of each placed control; BuildControls overwrites this default with the
  // font-derived indent_ before building anything.
  int32_t indent = 17;
  QWidget *last = nullptr;      // the control placed last, for the spacing at the tab's end
  // Set by BuildMemo after its placement so the tab-end bottom spacing becomes 4 instead of 6 when
  // a memo ends the tab; every later Place clears it.
  bool lastIsMemo = false;
  int32_t previousKind = -1;    // kind of the previous record of this tab
  // Lets consecutive button records share one horizontal row; BuildButton appends into it only
  // while previousKind is still sckButton.
  QWidget *buttonRow = nullptr; // row of the previous button record

  // Stacks a control in the current parent with the panel's border spacing.
  void Place(TSettingsContainer *owner, QWidget *widget, int32_t id, bool spaceAbove) {
    // Reparents the widget, tags it with the record index, adds it to the parent's stack, hooks
    // wheel handling on it and its descendants, and records it as the last control.
    widget->setParent(parent);
    widget->setProperty(kTag, id);
    // Margins are left indent, top 11 with spaceAbove or 3 without, right 8, bottom 3; e.g. indent
    // 17 and spaceAbove false gives (17, 3, 8, 3).
    StackOf(parent)->AddWidget(widget, QMargins(indent, spaceAbove ? 11 : 3, 8, 3));
    owner->InstallWheel(widget);
    // Only children that exist at this moment are covered, so builders create their inner widgets
    // before calling Place.
    for (QWidget *child : widget->findChildren<QWidget *>()) owner->InstallWheel(child);
    last = widget;
    // Cleared on every placement; BuildMemo sets it again right after its own Place.
    lastIsMemo = false;
  }
};

// Dispatch table indexed by record Kind; the entry order must match the sck enumeration one for
// one, since BuildControls calls KindBuilders[rec.Kind] directly. Plain and captioned variants
// share one builder, which tests Kind itself to decide on a caption label.
const TSettingsContainer::TKindBuilder TSettingsContainer::KindBuilders[kSettingsContainerControlKindCount] = {
    &TSettingsContainer::BuildLabel,                     // sckPlainLabel
    &TSettingsContainer::BuildLabel,                     // sckLabel
    &TSettingsContainer::BuildColumnLabel,               // sckColumnLabel
    &TSettingsContainer::BuildHTMLPanel,                 // sckHTMLPanel
    &TSettingsContainer::BuildCheckPanel,                // sckCheckPanel
    &TSettingsContainer::BuildCollapsiblePanel,          // sckCollapsiblePanel
    &TSettingsContainer::BuildEdit,                      // sckEdit
    &TSettingsContainer::BuildEdit,                      // sckEditCaptioned
    &TSettingsContainer::BuildEditInRow,                 // sckEditInRow
    &TSettingsContainer::BuildEditMultiLabel,            // sckEditMultiLabel
    &TSettingsContainer::BuildButton,                    // sckButton
    &TSettingsContainer::BuildMemo,                      // sckMemo
    &TSettingsContainer::BuildMemo,                      // sckMemoCaptioned
    &TSettingsContainer::BuildCheckBox,                  // sckCheckBox
    &TSettingsContainer::BuildRadioButton,               // sckRadioButton
    &TSettingsContainer::BuildNothing,                   // sckRadioGroup
    &TSettingsContainer::BuildRadioButton,               // sckRadioGroupButton
    &TSettingsContainer::BuildIDComboBox,                // sckComboBox
    &TSettingsContainer::BuildIDComboBox,                // sckComboBoxCaptioned
    &TSettingsContainer::BuildFreeComboBox,              // sckFreeComboBox
    &TSettingsContainer::BuildNumberComboBox,            // sckNumberComboBox
    &TSettingsContainer::BuildNumberComboBox,            // sckNumberComboBoxCaptioned
    &TSettingsContainer::BuildFileFormatComboBox,        // sckFileFormatComboBox
    &TSettingsContainer::BuildFileFormatComboBox,        // sckFileFormatComboBoxCaptioned
    &TSettingsContainer::BuildAlignmentComboBox,         // sckAlignmentComboBox
    &TSettingsContainer::BuildSizeTypeComboBox,          // sckSizeTypeComboBox
    &TSettingsContainer::BuildCodePageComboBox,          // sckCodePageComboBox
    &TSettingsContainer::BuildLineBreakComboBox,         // sckLineBreakComboBox
    &TSettingsContainer::BuildAdvancedLineBreakComboBox, // sckFreeLineBreakComboBox
    &TSettingsContainer::BuildCSVComboBox,               // sckCSVParamComboBox
    &TSettingsContainer::BuildDateTimeEdit,              // sckDateTimeEdit
    &TSettingsContainer::BuildDateTimeEdit,              // sckDateTimeEditCaptioned
    &TSettingsContainer::BuildFolderEdit,                // sckFolderEdit
    &TSettingsContainer::BuildListView,                  // sckListView
    &TSettingsContainer::BuildNothing,                   // sckNothing
    &TSettingsContainer::BuildListButtons,               // sckListButtons
    &TSettingsContainer::BuildItemList,                  // sckItemList
    &TSettingsContainer::BuildItemList,                  // sckTabOrderList
    &TSettingsContainer::BuildNothing,                   // sckListEntry
    &TSettingsContainer::BuildActionList,                // sckActionList
};

void TSettingsContainer::BuildControls() {
  // Repeat calls return at once, so widgets are never created twice.
  if (built_) return;
  // Indent is the width of "ww" minus 2 in the container's font, so it grows with the font size.
  indent_ = QFontMetrics(font()).horizontalAdvance("ww") - 2;
  TPlacer place;
  place.indent = indent_;
  for (auto *tab : tabs_) {
    // Before the next tab starts, the bottom spacing of the previous tab's last control is set to
    // 6, or to 4 after a memo, closing that tab's stack.
    if (place.last != nullptr) {
      if (auto *stack = StackOf(place.last->parentWidget())) {
        QMargins spacing = stack->SpacingOf(place.last);
        spacing.setBottom(place.lastIsMemo ? 4 : 6);
        stack->SetSpacingOf(place.last, spacing);
      }
    }
    place.parent = tab->ContentPanel;
    // Reset per tab so a button in a new tab never joins the previous tab's button row.
    place.previousKind = -1;
    place.buttonRow = nullptr;
    // Mode 0 is the tab's content panel, 1 the inner page of a check panel, 2 that of a
    // collapsible panel; starting at 0 sends a tab's first mode-0 records straight into the
    // content panel.
    int32_t previousMode = 0;
    int32_t previousId = -1;
    // Records are scanned in index order once per tab, so record order sets control order within
    // the tab.
    for (int32_t id = 0; id < ControlCount(); ++id) {
      const auto &rec = records_[size_t(id)];
      if (!rec.Used || rec.TabIndex != tab->TabIndex()) continue;
      // Only on a change of mode; the record built just before must be the panel whose page is
      // wanted, e.g. a check panel record followed by records with SubPanelMode 1.
      if (rec.SubPanelMode != previousMode) {
        QWidget *previous = previousId >= 0 ? records_[size_t(previousId)].Control.data() : nullptr;
        QWidget *page = nullptr;
        if (rec.SubPanelMode == 0) {
          page = tab->ContentPanel;
        } else if (rec.SubPanelMode == 1) {
          if (auto *panel = qobject_cast<TCheckPanel *>(previous)) page = panel->GetTab();
        } else if (rec.SubPanelMode == 2) {
          if (auto *panel = qobject_cast<TCollapsiblePanel *>(previous)) page = panel->GetTab();
        }
        // If the previous record is not the expected panel type, page stays null and place.parent
        // is left as it was, so the record lands where the previous one did.
        if (page != nullptr) {
          // A page gets its border stack lazily, the first time a record enters it, with a 3 pixel
          // top margin.
          if (StackOf(page) == nullptr) {
            auto *stack = new TBorderStackLayout(page);
            stack->setContentsMargins(0, 3, 0, 0);
          }
          place.parent = page;
        }
      }
      // Kinds outside the table build nothing, but still update previousKind and the sub-panel
      // tracking below.
      if (rec.Kind >= 0 && rec.Kind < kSettingsContainerControlKindCount)
        (this->*KindBuilders[rec.Kind])(place, id);
      // Stored after building so that BuildButton, on the next record, sees the kind of the record
      // before it.
      place.previousKind = rec.Kind;
      previousMode = rec.SubPanelMode;
      previousId = id;
    }
  }
  // Set before ActionListsBuilt and ApplyValues run, so code they reach sees the container as
  // built.
  built_ = true;
  if (!actionLists_.empty()) ActionListsBuilt();
  ApplyValues();
}

// Adds a word-wrapped caption label above the record's main control and stores it as
// CaptionControl; the label takes the record's SpaceAbove, so captioned builders then place the
// control with no extra space.
QWidget *TSettingsContainer::AddCaptionLabel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *label = new QLabel(QString::fromStdString(rec.Caption));
  // Plain text keeps captions from being interpreted as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  place.Place(this, label, id, rec.SpaceAbove);
  rec.CaptionControl = label;
  return label;
}

// Kinds mapped here produce no widget, but their records still count as the previous record in
// BuildControls.
void TSettingsContainer::BuildNothing(TPlacer &, int32_t) {}

void TSettingsContainer::BuildLabel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *label = new QLabel(QString::fromStdString(rec.Caption));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  place.Place(this, label, id, rec.SpaceAbove);
  // For label kinds the label is the record's Control, not its CaptionControl.
  rec.Control = label;
}

void TSettingsContainer::BuildColumnLabel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *label = new TColumnLabel;
  label->SetCaption(rec.Caption);
  place.Place(this, label, id, rec.SpaceAbove);
  rec.Control = label;
}

void TSettingsContainer::BuildHTMLPanel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *panel = new THTMLPanel;
  panel->Settings().LinkColor = ColorLinks;
  panel->AutoCreateLineBreaks = true;
  panel->AutoCreateLinks = true;
  panel->URLAppendix = URLAppendix;
  panel->URLAppendixForURLPart = URLAppendixForURLPart;
  // The caption is passed as HTML, unlike label captions, which are shown as plain text.
  panel->SetHTML(rec.Caption);
  place.Place(this, panel, id, rec.SpaceAbove);
  rec.Control = panel;
}

void TSettingsContainer::BuildCheckPanel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *panel = new TCheckPanel;
  // Starts closed; its inner page is filled by the following records with SubPanelMode 1.
  panel->SetOpen(false);
  panel->SetAutoSize(true);
  panel->SetCaption(rec.Caption);
  // A toggle of the check box reports a value change with the panel itself as sender, not the
  // check box.
  connect(panel->CheckBox(), &QAbstractButton::toggled, this, [this, panel] { ControlValueChange(panel); });
  place.Place(this, panel, id, rec.SpaceAbove);
  rec.Control = panel;
}

void TSettingsContainer::BuildCollapsiblePanel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *panel = new TCollapsiblePanel;
  // Starts closed; filled by the following records with SubPanelMode 2, and has no change
  // connection since it carries no value.
  panel->SetOpen(false);
  panel->SetCaptionBold(false);
  panel->SetAutoSize(true);
  panel->SetCaption(rec.Caption);
  place.Place(this, panel, id, rec.SpaceAbove);
  rec.Control = panel;
}

void TSettingsContainer::BuildEdit(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  // With a caption, the label takes the spacing above and the edit follows tight below it.
  const bool captioned = rec.Kind == sckEditCaptioned;
  if (captioned) AddCaptionLabel(place, id);
  auto *edit = new TAdvancedEdit;
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { ControlValueChange(edit); });
  place.Place(this, edit, id, !captioned && rec.SpaceAbove);
  rec.Control = edit;
}

void TSettingsContainer::BuildEditInRow(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *row = new TRawPanel;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Fixed 50 pixel edit on the left, caption to its right taking the remaining width.
  auto *edit = new TAdvancedEdit(row);
  edit->setFixedWidth(50);
  auto *label = new QLabel(QString::fromStdString(rec.Caption), row);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(edit, 0, Qt::AlignVCenter);
  layout->addWidget(label, 1, Qt::AlignVCenter);
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { ControlValueChange(edit); });
  place.Place(this, row, id, rec.SpaceAbove);
  // Place tagged only the row; the edit is tagged too because it is the record's Control and the
  // value change sender.
  edit->setProperty(kTag, id);
  rec.Control = edit;
  rec.CaptionControl = label;
}

void TSettingsContainer::BuildEditMultiLabel(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  // The caption sits in the left part of a multi-label with empty centre and right parts; overlong
  // text is cut with dots on the right.
  auto *caption = new TMultiLabel;
  caption->SetCaptionLeft(rec.Caption);
  caption->SetCaptionCenter("");
  caption->SetCaptionRight("");
  caption->SetWordWrapLeft(mwtDotsRight);
  place.Place(this, caption, id, rec.SpaceAbove);
  rec.CaptionControl = caption;
  auto *edit = new TAdvancedEdit;
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { ControlValueChange(edit); });
  // The edit goes directly below its caption with no extra space.
  place.Place(this, edit, id, false);
  rec.Control = edit;
}

void TSettingsContainer::BuildButton(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *button = new TPaddingButton(QString::fromStdString(rec.Caption));
  // Tagged here because the button may join an existing row without going through Place.
  button->setProperty(kTag, id);
  // A click forwards the record index to OnButtonClick if one is set; buttons report no value
  // change.
  connect(button, &QPushButton::clicked, this, [this, id] {
    if (OnButtonClick) OnButtonClick(this, id);
  });
  // Needed explicitly for the same reason: Place is not called when the button joins an existing
  // row.
  InstallWheel(button);
  // Consecutive button records of one tab share a row; e.g. records 5 and 6 both of kind sckButton
  // put button 6 beside button 5.
  if (place.previousKind == sckButton && place.buttonRow != nullptr) {
    auto *layout = static_cast<QHBoxLayout *>(place.buttonRow->layout());
    // Inserted before the trailing stretch, which is the last layout item, so the buttons stay
    // left-aligned.
    layout->insertWidget(layout->count() - 1, button);
    if (auto *stack = StackOf(place.buttonRow->parentWidget())) {
      QMargins spacing = stack->SpacingOf(place.buttonRow);
      // Each button that joins the row resets the row's top spacing to 4.
      spacing.setTop(4);
      stack->SetSpacingOf(place.buttonRow, spacing);
    }
  } else {
    // First button of a run: a new row, ending in a stretch that later buttons are inserted
    // before.
    auto *row = new TRawPanel;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(4);
    layout->addWidget(button);
    layout->addStretch(1);
    place.Place(this, row, id, rec.SpaceAbove);
    place.buttonRow = row;
  }
  // Every button is its own record's Control, even when it sits in another record's row.
  rec.Control = button;
}

void TSettingsContainer::BuildMemo(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  if (rec.Kind == sckMemoCaptioned) AddCaptionLabel(place, id);
  // An optional first integer gives the panel height in pixels, default 100; the stored minimum is
  // half of it but at least 35, e.g. 100 gives 50 and 60 gives 35.
  const int32_t height = rec.IntValues.empty() ? 100 : rec.IntValues[0];
  auto *panel = new TExpandablePanel;
  panel->setFixedHeight(height);
  panel->setProperty("scMinimumHeight", std::max(35, height / 2));
  panel->SetShowButtonPlus(true);
  panel->SetResizeAreaBottom(11);
  auto *layout = new QVBoxLayout(panel);
  // The 11 pixel bottom margin matches the resize area set above, so the memo does not cover the
  // drag strip.
  layout->setContentsMargins(0, 0, 0, 11);
  auto *memo = new TAdvancedMemo(panel);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(memo);
  // Monospace font only when enabled and a family name is set; the size stays as is when
  // FontMonospaceSize is 0 or less.
  if (FontMemoMonospace && !FontMonospaceName.empty()) {
    QFont font = memo->font();
    font.setFamily(QString::fromStdString(FontMonospaceName));
    if (FontMonospaceSize > 0) font.setPointSize(FontMonospaceSize);
    memo->setFont(font);
  }
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { ControlValueChange(memo); });
  panel->OnButtonPlusClick = [this, memo](TExpandablePanel *) { ExpandMemoClick(memo); };
  // A captioned memo gets no space above, since its label already took it.
  place.Place(this, panel, id, rec.Kind == sckMemo && rec.SpaceAbove);
  if (auto *stack = StackOf(place.parent)) {
    QMargins spacing = stack->SpacingOf(panel);
    // Bottom spacing removed under the memo panel; the panel's own 11 pixel bottom margin stands
    // in for it.
    spacing.setBottom(0);
    stack->SetSpacingOf(panel, spacing);
  }
  // The memo is tagged because Place only tagged the outer panel, while the memo is the record's
  // Control.
  memo->setProperty(kTag, id);
  // Set after Place, which clears it, so the tab-end spacing uses 4 when this memo ends the tab.
  place.lastIsMemo = true;
  rec.Control = memo;
}

void TSettingsContainer::BuildCheckBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *box = new TCheckBoxML(rec.Caption);
  connect(box, &QAbstractButton::toggled, this, [this, box] { ControlValueChange(box); });
  place.Place(this, box, id, rec.SpaceAbove);
  rec.Control = box;
}

void TSettingsContainer::BuildRadioButton(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *button = new TRadioButtonML(rec.Caption);
  // Only group buttons get a QButtonGroup; a plain sckRadioButton keeps Qt's auto-exclusivity
  // among siblings in the same parent.
  if (rec.Kind == sckRadioGroupButton) {
    // Buttons of one group exclude each other, whatever else shares the panel.
    button->setAutoExclusive(false);
    // Groups are keyed by ParentID and created on first use with the container as Qt parent, so
    // all buttons with one ParentID share a group.
    auto &group = radioGroups_[rec.ParentID];
    if (!group) group = new QButtonGroup(this);
    group->addButton(button);
  }
  connect(button, &QAbstractButton::toggled, this, [this, button] { ControlValueChange(button); });
  place.Place(this, button, id, rec.SpaceAbove);
  rec.Control = button;
}

void TSettingsContainer::BuildIDComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  if (rec.Kind == sckComboBoxCaptioned) AddCaptionLabel(place, id);
  auto *combo = new TIDComboBox;
  combo->SetAllowEditing(rec.AllowEditing);
  combo->setMaxVisibleItems(26);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, rec.Kind == sckComboBox && rec.SpaceAbove);
  rec.Control = combo;
  // Called last because it fills the items of the combo that was just stored as the record's
  // Control.
  RefreshComboBoxItems(id);
}

void TSettingsContainer::BuildFreeComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  AddCaptionLabel(place, id);
  auto *combo = new TComboBoxBase;
  combo->SetEditableStyle(true);
  combo->setMaxVisibleItems(15);
  connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { ControlValueChange(combo); });
  place.Place(this, combo, id, false);
  rec.Control = combo;
  RefreshComboBoxItems(id);
}

void TSettingsContainer::BuildNumberComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  if (rec.Kind == sckNumberComboBoxCaptioned) AddCaptionLabel(place, id);
  auto *combo = new TNumberComboBox;
  // Range and step are set only when at least three integers are given, as minimum, maximum and
  // interval; otherwise the combo keeps its defaults.
  if (rec.IntValues.size() >= 3) {
    combo->SetRange(rec.IntValues[0], rec.IntValues[1]);
    combo->SetValueInterval(rec.IntValues[2]);
  }
  combo->SetAllowEditing(rec.AllowEditing);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, rec.Kind == sckNumberComboBox && rec.SpaceAbove);
  rec.Control = combo;
}

void TSettingsContainer::BuildFileFormatComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  if (rec.Kind == sckFileFormatComboBoxCaptioned) AddCaptionLabel(place, id);
  auto *combo = new TFileFormatComboBox;
  combo->SetProfileAsInt(rec.ComboMode);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, rec.Kind == sckFileFormatComboBox && rec.SpaceAbove);
  rec.Control = combo;
}

void TSettingsContainer::BuildAlignmentComboBox(TPlacer &place, int32_t id) {
  AddCaptionLabel(place, id);
  auto *combo = new TAlignmentComboBox;
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, false);
  records_[size_t(id)].Control = combo;
}

void TSettingsContainer::BuildSizeTypeComboBox(TPlacer &place, int32_t id) {
  AddCaptionLabel(place, id);
  auto *combo = new TSizeTypeComboBox;
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, false);
  records_[size_t(id)].Control = combo;
}

namespace {
// True only for an index inside the array whose value is exactly 1; missing entries and any other
// value hide the item, so an empty IntValues hides them all.
bool Shows(const TIntArray &values, size_t index) { return index < values.size() && values[index] == 1; }
} // namespace

void TSettingsContainer::BuildCodePageComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  AddCaptionLabel(place, id);
  auto *combo = new TCodePageComboBox;
  combo->SetShowItems(Shows(rec.IntValues, 0), Shows(rec.IntValues, 1));
  // The initial code page is set before OnChange is attached, so setting it reports no change.
  combo->SetCodePage(rec.ValueInt);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, false);
  rec.Control = combo;
}

void TSettingsContainer::BuildLineBreakComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  AddCaptionLabel(place, id);
  auto *combo = new TLineBreakComboBox;
  const auto &v = rec.IntValues;
  combo->SetShowItems(Shows(v, 0), Shows(v, 1), Shows(v, 2), Shows(v, 3));
  combo->SetLineBreak(rec.ValueInt);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, false);
  rec.Control = combo;
}

void TSettingsContainer::BuildAdvancedLineBreakComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  AddCaptionLabel(place, id);
  auto *combo = new TAdvancedLineBreakComboBox;
  const auto &v = rec.IntValues;
  TAdvancedLineBreakComboBox::TShowItems show;
  // The flag order gives each IntValues position its meaning, from index 0 AutoDetect to 11
  // NoChar; e.g. IntValues {1,0,1} shows AutoDetect and System only.
  bool *flags[] = {&show.AutoDetect, &show.Keep,    &show.System,     &show.Standard,
                   &show.Extended,   &show.Tab,     &show.CustomStr,  &show.CustomStrs,
                   &show.CustomCP,   &show.CustomCPs, &show.FixedLineLength, &show.NoChar};
  // The bound 12 must match the number of pointers in flags.
  for (size_t i = 0; i < 12; ++i) *flags[i] = Shows(v, i);
  combo->SetShowItems(show);
  // Selection comes from ValueStr as a string id, again before OnChange is set.
  combo->SetSelectedStrId(rec.ValueStr);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, false);
  rec.Control = combo;
}

void TSettingsContainer::BuildCSVComboBox(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  AddCaptionLabel(place, id);
  auto *combo = new TCSVParamComboBox;
  const auto &v = rec.IntValues;
  TCSVParamComboBox::TShowItems show;
  // The CSV order differs from the line-break combo: index 2 is FieldSeparatorSystem and index 10
  // is NoChar.
  bool *flags[] = {&show.AutoDetect, &show.Keep,     &show.FieldSeparatorSystem, &show.FieldSeparators,
                   &show.Quotes,     &show.CustomStr, &show.CustomStrs,          &show.CustomCP,
                   &show.CustomCPs,  &show.FixedLength, &show.NoChar};
  // The bound 11 must match the number of pointers in flags.
  for (size_t i = 0; i < 11; ++i) *flags[i] = Shows(v, i);
  combo->SetShowItems(show);
  combo->SetSelectedStrId(rec.ValueStr);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  place.Place(this, combo, id, false);
  rec.Control = combo;
}

void TSettingsContainer::BuildDateTimeEdit(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  if (rec.Kind == sckDateTimeEditCaptioned) AddCaptionLabel(place, id);
  auto *edit = new TDateTimeEdit;
  edit->OnChange = [this](TDateTimeEdit *sender) { ControlValueChange(sender); };
  place.Place(this, edit, id, rec.Kind == sckDateTimeEdit && rec.SpaceAbove);
  rec.Control = edit;
}

void TSettingsContainer::BuildFolderEdit(TPlacer &place, int32_t id) {
  AddCaptionLabel(place, id);
  // Always captioned: a caption label, then an edit with a button beside it.
  auto *edit = new TEditWithButton;
  edit->OnChange = [this](TEditWithButton *sender) { ControlValueChange(sender); };
  place.Place(this, edit, id, false);
  records_[size_t(id)].Control = edit;
}

void TSettingsContainer::BuildListView(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *view = new TVirtualListView;
  // One custom-string column per member, each captioned "Col" and 100 wide; only the number of
  // Members is used here.
  for (size_t i = 0; i < rec.Members.size(); ++i) view->AddColumn(vlvColCustomStr, int32_t(i), "Col", 100);
  view->setMinimumHeight(120);
  place.Place(this, view, id, rec.SpaceAbove);
  rec.Control = view;
}

void TSettingsContainer::BuildListButtons(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *row = new TRawPanel;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 5);
  layout->setSpacing(4);
  // Four buttons named Button1 to Button4 and tagged 1 to 4, with no caption set here.
  for (int tag = 1; tag <= 4; ++tag) {
    auto *button = new TPaddingButton(row);
    button->setObjectName(QString("Button%1").arg(tag));
    button->setProperty(kTag, tag);
    layout->addWidget(button);
    // The list view is looked up at click time from the record just before this one, so that
    // record must be the list view.
    connect(button, &QPushButton::clicked, this, [this, id, tag] {
      // Acts on the list view of the record before.
      if (id == 0) return;
      // If the record before is not a list view, clicks do nothing.
      auto *view = qobject_cast<TVirtualListView *>(records_[size_t(id - 1)].Control.data());
      if (view == nullptr) return;
      if (tag == 1) {
        // Tag 1 builds an entry dialog with one entry per column of the list view, in Members
        // order.
        TSettingsContainerVirtualListViewDialog dialog;
        for (int col = 0; col < int(records_[size_t(id - 1)].Members.size()); ++col) {
          const int32_t column = col < int(records_[size_t(id - 1)].Members.size())
                                     ? records_[size_t(id - 1)].Members[size_t(col)]
                                     : -1;
          int32_t type = 0, textId = -1;
          // Member values outside ListViewColumns give type 0 with text id -1.
          if (column >= 0 && column < int32_t(ListViewColumns.size())) {
            type = ListViewColumns[size_t(column)].ColumnType;
            textId = ListViewColumns[size_t(column)].CaptionTextID;
          }
          // Column types map to dialog entry types by swapping 0 and 1: type 0 becomes a
          // single-line edit (1), type 1 a multi-line text (0), 2 stays a check box, and others
          // pass through unchanged.
          const int32_t entryType = type == 0 ? 1 : type == 1 ? 0 : type == 2 ? 2 : type;
          // Every entry starts with an empty value.
          dialog.AddControl(entryType, TextByID(textId), {});
        }
        dialog.Execute();
      } else if (tag == 3) {
        // Tag 3 deletes the selected items; tag 4 empties the whole model.
        view->DeleteSelectedItems();
      } else if (tag == 4) {
        view->Model().DeleteAllItems();
      }
    });
  }
  layout->addStretch(1);
  // The row goes directly under the list view with no extra space, and the row itself is the
  // record's Control.
  place.Place(this, row, id, false);
  rec.Control = row;
}

// Fills a list box with one item per member record, in Members order, skipping indexes that fail
// ValidId; each item carries the member's caption, index, string id and text id.
void TSettingsContainer::BuildItemList(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  auto *list = new TVirtualListBox;
  for (int32_t member : rec.Members) {
    if (!ValidId(member)) continue;
    const auto &entry = records_[size_t(member)];
    list->AddItem(entry.Caption, member, entry.MemberStrID, true, entry.CaptionTextID);
  }
  // Only a finished rearrangement is reported, through ItemListChange.
  list->OnRearrangingDone = [this](TVirtualListBox *sender) { ItemListChange(sender); };
  place.Place(this, list, id, rec.SpaceAbove);
  rec.Control = list;
}

// Returns the wrapper of an action-list record, creating it on first request; ParentID holds the
// index into actionLists_, and an out-of-range value means none exists yet. Invalid ids and other
// kinds give null.
TSettingsContainerActionListWrapper *TSettingsContainer::ActionListWrapper(int32_t controlId) {
  if (!ValidId(controlId)) return nullptr;
  auto &rec = records_[size_t(controlId)];
  if (rec.Kind != sckActionList) return nullptr;
  if (rec.ParentID < 0 || rec.ParentID >= int32_t(actionLists_.size())) {
    // A new wrapper is appended and ParentID rewritten to point at it; e.g. with two wrappers
    // present the new one gets index 2.
    actionLists_.emplace_back();
    actionLists_.back().ControlID = controlId;
    rec.ParentID = int32_t(actionLists_.size()) - 1;
  }
  return &actionLists_[size_t(rec.ParentID)];
}

// Action lists are not declared by this program; the parts are built so
// that a declaration shows the control, and the language-aware container
// wires them.
void TSettingsContainer::BuildActionList(TPlacer &place, int32_t id) {
  auto &rec = records_[size_t(id)];
  TSettingsContainerActionListWrapper &wrapper = *ActionListWrapper(id);
  auto *combo = new TIDComboBox;
  combo->SetAllowEditing(false);
  combo->setMaxVisibleItems(20);
  place.Place(this, combo, id, rec.SpaceAbove);
  if (auto *stack = StackOf(place.parent)) {
    QMargins spacing = stack->SpacingOf(combo);
    // Top spacing 11 with SpaceAbove, otherwise 9, replacing the 11 or 3 that Place gave.
    spacing.setTop(rec.SpaceAbove ? 11 : 9);
    stack->SetSpacingOf(combo, spacing);
  }
  auto *panel = new TExpandablePanel;
  // Starts 140 high with a minimum of 75, also stored in scMinimumHeight; the 7 pixel resize strip
  // is kept clear by the layout's 7 pixel bottom margin.
  panel->setFixedHeight(140);
  panel->setMinimumHeight(75);
  panel->setProperty("scMinimumHeight", 75);
  panel->SetResizeAreaBottom(7);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 7);
  auto *view = new TVirtualListView(panel);
  view->SetCheckboxes(true);
  view->SetMultiSelect(true);
  // Five string cells per row back the five columns below.
  view->Model().EnsureStrCellCount(5);
  const char *const captions[] = {"Action", "Scope", "Parameter 1", "Parameter 2", "Options"};
  const int32_t widths[] = {130, 140, 165, 165, 100};
  for (int32_t i = 0; i < 5; ++i)
    view->AddColumn(vlvColCustomStr, i, captions[i], widths[i], 0, Qt::AlignLeft, i == 0 ? vlvEditNone : vlvEditText);
  panelLayout->addWidget(view);
  auto *memo = new TAdvancedMemo(panel);
  // Hidden at build time, it shares the panel with the table.
  memo->hide();
  panelLayout->addWidget(memo);
  place.Place(this, panel, id, false);
  // The panel's spacing is replaced outright: indent on the left, 8 above, 8 on the right, none
  // below.
  if (auto *stack = StackOf(place.parent)) stack->SetSpacingOf(panel, QMargins(indent_, 8, 8, 0));
  auto *row = new TRawPanel;
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  const char *const buttonCaptions[] = {"New Action List", "Edit", "Delete"};
  // Cleared first so the wrapper holds exactly these three buttons.
  wrapper.Buttons.clear();
  for (int i = 0; i < 3; ++i) {
    auto *button = new TPaddingButton(buttonCaptions[i], row);
    // These buttons carry 1 to 3 under scActionTag, while kTag on the record parts holds the
    // record index.
    button->setProperty("scActionTag", i + 1);
    rowLayout->addWidget(button);
    wrapper.Buttons.push_back(button);
  }
  rowLayout->addStretch(1);
  place.Place(this, row, id, false);
  // One popup menu serves all action lists and is created by the first one built.
  if (actionListPopup_ == nullptr) {
    actionListPopup_ = new QMenu(this);
    // Tags as the commands know them; 0 marks a separator.
    const std::pair<int32_t, const char *> items[] = {
        {9, "New Action"}, {0, nullptr}, {10, "Copy"}, {11, "Paste"}, {0, nullptr}, {12, "Swap Parameters"},
        {14, "Add Option -c (case)"}, {15, "Add Option -r (regex)"}, {16, "Add Option -a (match all)"},
        {17, "Remove Option -c (case)"}, {18, "Remove Option -r (regex)"}, {19, "Remove Option -a (match all)"},
        {0, nullptr}, {4, "Remove Selected"}, {5, "Remove not Selected"}, {6, "Remove All"}, {0, nullptr},
        {7, "Show as List"}, {8, "Show as Text"}, {0, nullptr}, {13, "Discard Changes"}};
    for (const auto &[tag, caption] : items) {
      // Each action stores its tag as data; separators get 0.
      QAction *action = tag == 0 ? actionListPopup_->addSeparator() : actionListPopup_->addAction(caption);
      action->setData(tag);
    }
  }
  // With a custom policy the view emits a context menu request instead of showing a default menu.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  wrapper.ListCombo = combo;
  wrapper.ListPanel = panel;
  wrapper.ListTable = view;
  wrapper.ListMemo = memo;
  wrapper.ButtonRow = row;
  // All parts carry the record index, so any of them can be traced back to the record.
  for (QWidget *part : {static_cast<QWidget *>(panel), static_cast<QWidget *>(view), static_cast<QWidget *>(memo),
                        static_cast<QWidget *>(row)})
    part->setProperty(kTag, id);
  combo->setProperty(kTag, id);
  combo->OnChange = [this](QWidget *sender) { ControlValueChange(sender); };
  // The combo, not the panel, is the record's Control and value sender; its items come from
  // RefreshComboBoxItems once it is stored.
  rec.Control = combo;
  RefreshComboBoxItems(id);
}

} // namespace ombrix
