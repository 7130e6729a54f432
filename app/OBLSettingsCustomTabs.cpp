// The pages of the custom tabs in the settings window: one control (and a
// caption label) per declared record, laid out with the control arranger,
// and the change handling that writes a control's value back to its record
// and reports it. The records outlive the controls: the window frees them
// when it closes, and the next window builds them anew from the records.
#include "app/OBLSettingsObject.h"

#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCharSets.h"
#include "base/OBLCodePages.h"
#include "base/OBLColors.h"
#include "controls/AdvancedEdit.h"
#include "controls/EditWithButton.h"
#include "controls/OBLControlArranger.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/PaddingButton.h"
#include "controls/SprComboBoxesChoice.h"
#include "controls/SprComboBoxesEncoding.h"
#include "filelist/FileListView.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace ombrix {

namespace {

// Dynamic property holding each built control's record index, labels included; TagOf reads it back
// to find the record when a signal arrives.
constexpr const char *kTag = "tag";
constexpr const char *kFollowerName = "soStretchFollower";
// Gap in pixels between a control and its caption on the right, and between controls placed side
// by side.
constexpr int32_t kSpaceHorizontal = 7;
// Starting width of every edit and combo box; a record's positive Width, or stretching with Width
// -1, replaces it at layout time.
constexpr int32_t kValueControlWidth = 100;

// Indexed by the kind value when an unsupported placement is reported, so the entries follow the
// kind numbering, 29 in all.
constexpr std::array<const char *, 29> kKindNames = {
    "ctLabelHeader", "ctLabel", "ctCheckBox", "ctRadioButton", "ctEdit", "ctEditTextTop", "ctEditTextRight",
    "ctComboBox", "ctComboBoxTextTop", "ctComboBoxTextRight", "ctButtonEditText", "ctButton", "ctRadioGroup",
    "ctRadioGroupButton", "ctColorEditTextTop", "ctColorEditTextRight", "ctFontNameEditTextTop",
    "ctFontNameEditTextRight", "ctCodePageComboBoxTextTop", "ctCodePageComboBoxTextRight",
    "ctFontStyleComboBoxTextRight", "ctFontStyleComboBoxTextTop", "ctAlignmentComboBoxTextTop",
    "ctAlignmentComboBoxTextRight", "ctAlignmentVerticalComboBoxTextTop", "ctAlignmentVerticalComboBoxTextRight",
    "ctButtonResetControls", "ctButtonColumns", "ctCheckBoxCharSet",
};

enum class TCaptionPlace { None, Above, Right };

// Decides which kinds get a separate QLabel for their caption and where it goes. Kinds that return
// None show the caption in the control itself (label, checkbox, radio button, button) or nowhere.
TCaptionPlace CaptionPlaceOf(int32_t kind) {
  switch (kind) {
  case ctEditTextTop:
  case ctComboBoxTextTop:
  case ctColorEditTextTop:
  case ctFontNameEditTextTop:
  case ctCodePageComboBoxTextTop:
  case ctFontStyleComboBoxTextTop:
  case ctAlignmentComboBoxTextTop:
  case ctAlignmentVerticalComboBoxTextTop:
    return TCaptionPlace::Above;
  case ctEditTextRight:
  case ctComboBoxTextRight:
  case ctColorEditTextRight:
  case ctFontNameEditTextRight:
  case ctCodePageComboBoxTextRight:
  case ctFontStyleComboBoxTextRight:
  case ctAlignmentComboBoxTextRight:
  case ctAlignmentVerticalComboBoxTextRight:
    return TCaptionPlace::Right;
  default:
    return TCaptionPlace::None;
  }
}

// Edits and combo boxes of every sort.
bool IsValueBoxKind(int32_t kind) {
  // Relies on the kind numbering and covers two ranges: ctEdit to ctComboBoxTextRight, and
  // ctColorEditTextTop to ctAlignmentVerticalComboBoxTextRight. The button and radio-group kinds
  // between the ranges are excluded. Value boxes get a fixed starting width instead of adjustSize.
  return (kind >= ctEdit && kind <= ctComboBoxTextRight) ||
         (kind >= ctColorEditTextTop && kind <= ctAlignmentVerticalComboBoxTextRight);
}

// The arranger sets the width of these buttons from their caption at layout time.
bool IsAutoWidthButtonKind(int32_t kind) {
  return kind == ctButtonEditText || kind == ctButtonResetControls || kind == ctButtonColumns;
}

// Gives the object-name prefix of a control; with the record index it forms names such as ed7. Any
// kind not listed, including the vertical alignment combos, gets av.
const char *PrefixOf(int32_t kind) {
  switch (kind) {
  case ctLabelHeader:
  case ctLabel:
    return "la";
  case ctCheckBox:
  case ctCheckBoxCharSet:
    return "cb";
  case ctRadioButton:
  case ctRadioGroupButton:
    return "rb";
  case ctEdit:
  case ctEditTextTop:
  case ctEditTextRight:
    return "ed";
  case ctComboBox:
  case ctComboBoxTextTop:
  case ctComboBoxTextRight:
    return "co";
  case ctButtonEditText:
  case ctButton:
  case ctButtonResetControls:
  case ctButtonColumns:
    return "bt";
  case ctColorEditTextTop:
  case ctColorEditTextRight:
    return "ce";
  case ctFontNameEditTextTop:
  case ctFontNameEditTextRight:
    return "fe";
  case ctCodePageComboBoxTextTop:
  case ctCodePageComboBoxTextRight:
    return "cp";
  case ctFontStyleComboBoxTextRight:
  case ctFontStyleComboBoxTextTop:
    return "fs";
  case ctAlignmentComboBoxTextTop:
  case ctAlignmentComboBoxTextRight:
    return "ac";
  default:
    return "av";
  }
}

int32_t TagOf(const QObject *object) {
  bool ok = false;
  // Gives -1 for a null object or for a missing or non-integer property, so a widget without a tag
  // never maps to record 0.
  const int32_t tag = object ? object->property(kTag).toInt(&ok) : -1;
  return ok ? tag : -1;
}

QString Caption(int32_t textID) { return QString::fromStdString(TextTable[textID]); }

// The integer of the trimmed text, else the fallback.
int32_t IntOfText(const std::string &text, int32_t fallback) {
  int32_t value = 0;
  // For example, " 42 " gives 42, while "4x" or an empty text gives the fallback.
  return TryStrToInt(Trim(text), value) ? value : fallback;
}

void SetCaption(QWidget *widget, const QString &caption) {
  // Only labels and buttons take a caption; edits and combo boxes are left untouched.
  if (auto *label = qobject_cast<QLabel *>(widget))
    label->setText(caption);
  else if (auto *button = qobject_cast<QAbstractButton *>(widget))
    button->setText(caption);
}

TAlignment AlignmentOfInt(int32_t value) {
  // Uses the same codes as the stored ValueInt: 1 right, 2 centre, anything else left.
  return value == 1 ? taRightJustify : value == 2 ? taCenter : taLeftJustify;
}

QWidget *DirectChild(QWidget *page, const QString &name) {
  // Searches direct children only, so a widget of the same name nested deeper in the page is not
  // matched.
  return page->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

// Keeps the stretched controls of a page as wide as the page, less the
// margins, whenever the page is resized. A page turned over for right-to-left
// reading stays turned over: its controls keep their distance from the right
// edge and the stretched ones are stretched from the right.
class TStretchFollower final : public QObject {
public:
  // Parented to the page, so it is deleted with the page and page_ stays valid for the follower's
  // whole life.
  explicit TStretchFollower(QWidget *page) : QObject(page), page_(page) {
    setObjectName(kFollowerName);
    page->installEventFilter(this);
  }

  // Forgets every stretched control and the turned state; a layout pass calls this before adding
  // its stretched controls again.
  void Clear() {
    items_.clear();
    turned_ = false;
  }
  void Add(QWidget *control, int32_t left, int32_t margin) {
    items_.push_back({control, left, margin});
    // Sizes the control at once instead of waiting for the next resize.
    Apply();
  }
  // Mirrors the page now and remembers its width, so that Apply can later shift the unstretched
  // controls by the change in width.
  void TurnOver() {
    TurnPageOver(page_);
    turned_ = true;
    turnedWidth_ = page_->width();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == page_ && event->type() == QEvent::Resize) Apply();
    // Returns false, so the page still handles its own resize.
    return false;
  }

private:
  struct TItem {
    QPointer<QWidget> Control;
    int32_t Left;
    int32_t Margin;
  };

  bool IsStretched(const QWidget *widget) const {
    // Compares each QPointer with the raw widget; entries whose control was deleted are null and
    // never match.
    return std::any_of(items_.begin(), items_.end(), [widget](const TItem &item) { return item.Control == widget; });
  }

  void Apply() {
    // Example: turned at width 400 and now 500 wide, every unstretched child moves 100 to the
    // right. A stretched item with Left 20 and Margin 10 gets width 470 at x 10, leaving 20 pixels
    // free at the right and 10 at the left.
    const int32_t pageWidth = page_->width();
    if (turned_ && pageWidth != turnedWidth_) {
      for (QObject *child : page_->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && !IsStretched(w)) w->move(w->x() + pageWidth - turnedWidth_, w->y());
      }
      turnedWidth_ = pageWidth;
    }
    for (const auto &item : items_) {
      if (!item.Control) continue;
      const int32_t width = std::max(0, pageWidth - item.Left - item.Margin);
      // Turned over, the indent is kept at the right.
      const int32_t x = turned_ ? pageWidth - item.Left - width : item.Left;
      // Only x and width change; y and height stay as the arranger set them.
      item.Control->setGeometry(x, item.Control->y(), width, item.Control->height());
    }
  }

  QWidget *page_;
  std::vector<TItem> items_;
  bool turned_ = false;
  int32_t turnedWidth_ = 0;
};

TStretchFollower *StretchFollowerOf(QWidget *page) {
  // A page has at most one follower: the first call creates it and later calls find it among the
  // page's children.
  for (QObject *child : page->children())
    if (auto *follower = dynamic_cast<TStretchFollower *>(child)) return follower;
  return new TStretchFollower(page);
}

// Every character of the set occurs in the text (base's function takes the
// text first).
bool CharsOccurIn(const std::string &characters, const std::string &text) {
  return AllCharsInSetUTF8(text, characters);
}

int32_t BottomOf(const QWidget *widget) { return widget->y() + widget->height(); }

} // namespace

// --- Building ---------------------------------------------------------------------

void TSettingsObj::BuildCustomTab(int32_t tab, QWidget *page) {
  // The save tab already holds other controls, so its custom checkboxes (only ctCheckBox records
  // there) go below the lowest of them. On every other tab, each used record of the tab is stacked
  // from the start position, and ArrangeCustomTab lays them out properly later.
  if (!page) return;
  const int32_t left = ControlArrangementStartPositionLeft;
  if (tab == kSaveSettingsTab) {
    int32_t top = ControlArrangementStartPositionTop;
    const auto children = page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (!children.isEmpty()) {
      int32_t bottom = 0;
      for (const QWidget *child : children) bottom = std::max(bottom, BottomOf(child));
      top = bottom + ControlArrangementSpaceVerticalBetweenControls;
    }
    for (size_t i = 0; i < customControls_.size(); ++i) {
      auto &rec = customControls_[i];
      if (!rec.Used || rec.TabIndex != kSaveSettingsTab || rec.Kind != ctCheckBox) continue;
      const QString name = "cb" + QString::number(i);
      // A box already built under this name is kept, so a second call adds no duplicate.
      if (DirectChild(page, name)) continue;
      auto *box = new QCheckBox(Caption(rec.CaptionID), page);
      box->setObjectName(name);
      box->setProperty(kTag, int(i));
      box->setChecked(rec.ValueInt == 1);
      box->adjustSize();
      box->move(left + rec.Indent, top);
      box->show();
      top += box->height() + ControlArrangementSpaceVerticalBetweenControls;
      rec.Control = box;
      // The checkbox carries its own caption, so any label pointer left from an earlier window is
      // cleared.
      rec.LabelControl = nullptr;
      ConnectCustomControl(int32_t(i));
    }
    return;
  }
  int32_t top = ControlArrangementStartPositionTop;
  for (size_t i = 0; i < customControls_.size(); ++i) {
    const auto &rec = customControls_[i];
    if (rec.Used && rec.TabIndex == tab) BuildCustomControl(int32_t(i), page, top);
  }
}

void TSettingsObj::BuildCustomControl(int32_t index, QWidget *page, int32_t &top) {
  // Creates the control for one record, names and tags it, and stacks it and any caption label at
  // top, advancing top. It then stores both widgets in the record and wires the change signal.
  auto &rec = customControls_[size_t(index)];
  const int32_t kind = rec.Kind;
  QWidget *control = nullptr;
  switch (kind) {
  case ctLabelHeader:
  case ctLabel: {
    auto *label = new QLabel(page);
    label->setTextFormat(Qt::PlainText);
    if (kind == ctLabelHeader) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    control = label;
    break;
  }
  case ctCheckBox:
  case ctCheckBoxCharSet: {
    auto *box = new QCheckBox(page);
    const TSOCustomControlRec *linked = DeclaredControl(rec.LinkedIndex);
    // A character-set box is checked when every character of its own ValueStr occurs in the linked
    // record's text; without a linked record it starts unchecked.
    box->setChecked(kind == ctCheckBox ? rec.ValueInt == 1
                                       : linked && CharsOccurIn(rec.ValueStr, linked->ValueStr));
    control = box;
    break;
  }
  case ctRadioButton:
  case ctRadioGroupButton: {
    auto *button = new QRadioButton(page);
    if (kind == ctRadioButton) {
      button->setChecked(rec.ValueInt == 1);
    } else if (const TSOCustomControlRec *group = DeclaredControl(rec.GroupIndex)) {
      // One exclusive group per radio group: the members of two groups on a
      // page, and the stand-alone radio buttons, do not clear each other.
      const QString groupName = "rg" + QString::number(rec.GroupIndex);
      // The group is looked up by name among the page's direct children and created with its first
      // member. QButtonGroup is exclusive by default, so checking one member clears the others.
      auto *buttons = page->findChild<QButtonGroup *>(groupName, Qt::FindDirectChildrenOnly);
      if (!buttons) {
        buttons = new QButtonGroup(page);
        buttons->setObjectName(groupName);
      }
      // The button is checked when the group record's value equals this button's ID.
      button->setChecked(group->ValueInt == rec.ID);
      buttons->addButton(button);
    }
    control = button;
    break;
  }
  case ctEdit:
  case ctEditTextTop:
  case ctEditTextRight: {
    auto *edit = new TAdvancedEdit(page);
    edit->setText(QString::fromStdString(rec.ValueStr));
    control = edit;
    break;
  }
  case ctComboBox:
  case ctComboBoxTextTop:
  case ctComboBoxTextRight: {
    auto *combo = new QComboBox(page);
    combo->setEditable(true);
    // Typed text stays as the edit text and is not added to the item list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &item : rec.Items) combo->addItem(QString::fromStdString(item));
    combo->setEditText(QString::fromStdString(rec.ValueStr));
    control = combo;
    break;
  }
  case ctButtonEditText:
  case ctButton:
  case ctButtonResetControls:
  case ctButtonColumns: {
    auto *button = new TPaddingButton(page);
    button->SetPaddingHorizontal(12);
    button->SetPaddingVertical(4);
    control = button;
    break;
  }
  case ctColorEditTextTop:
  case ctColorEditTextRight: {
    auto *edit = new TColorEdit(page);
    edit->SetColorAsHexColor(rec.ValueStr);
    control = edit;
    break;
  }
  case ctFontNameEditTextTop:
  case ctFontNameEditTextRight: {
    auto *edit = new TFontNameEditSpr(page);
    edit->SetFontName(rec.ValueStr);
    control = edit;
    break;
  }
  case ctCodePageComboBoxTextTop:
  case ctCodePageComboBoxTextRight: {
    auto *combo = new TCodePageComboBox(page);
    combo->CaptionFunc = CodePageToCaptionSpr;
    combo->RebuildItems();
    combo->SetCodePage(StrToCodePage(rec.ValueStr));
    control = combo;
    break;
  }
  case ctFontStyleComboBoxTextRight:
  case ctFontStyleComboBoxTextTop: {
    auto *combo = new TFontStyleComboBoxSpr(page);
    combo->SetLanguage();
    combo->SetFontStyleTypeAsInt(rec.ValueInt);
    control = combo;
    break;
  }
  case ctAlignmentComboBoxTextTop:
  case ctAlignmentComboBoxTextRight: {
    auto *combo = new TAlignmentComboBox(page);
    combo->SetAlignment(AlignmentOfInt(rec.ValueInt));
    control = combo;
    break;
  }
  case ctAlignmentVerticalComboBoxTextTop:
  case ctAlignmentVerticalComboBoxTextRight: {
    auto *combo = new TAlignmentVerticalComboBox(page);
    combo->SetAlignment(IntToAlignmentVertical(rec.ValueInt));
    control = combo;
    break;
  }
  // ctRadioGroup and any unknown kind build nothing and leave top unchanged, so such a record
  // keeps no control.
  default: // the radio group holds a value only
    return;
  }
  // Example: record 7 of kind ctEditTextTop is named ed7 and its label la7.
  control->setObjectName(PrefixOf(kind) + QString::number(index));
  control->setProperty(kTag, index);
  const TCaptionPlace place = CaptionPlaceOf(kind);
  QLabel *label = nullptr;
  if (place != TCaptionPlace::None) {
    label = new QLabel(Caption(rec.CaptionID), page);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName("la" + QString::number(index));
    label->setProperty(kTag, index);
    label->adjustSize();
  } else {
    SetCaption(control, Caption(rec.CaptionID));
  }
  // Value boxes start 100 pixels wide at their natural height; other controls take their content
  // size.
  if (IsValueBoxKind(kind))
    control->resize(kValueControlWidth, control->sizeHint().height());
  else
    control->adjustSize();

  // Placed one below the other until the tab is laid out.
  const int32_t left = ControlArrangementStartPositionLeft;
  const int32_t spacing = ControlArrangementSpaceVerticalBetweenControls;
  if (place == TCaptionPlace::Above) {
    label->move(left, top);
    top += label->height() + spacing;
  }
  control->move(left, top);
  if (place == TCaptionPlace::Right) label->move(left + control->width() + kSpaceHorizontal, top);
  // The next control starts below the taller of this control and its right-hand caption.
  top += std::max(control->height(), place == TCaptionPlace::Right ? label->height() : 0) + spacing;
  control->show();
  if (label) label->show();

  rec.Control = control;
  rec.LabelControl = label;
  // A window closed without ReleaseCustomControls must not leave dangling
  // controls in the records.
  const QPointer<TSettingsObj> self(this);
  // Clears whichever record pointer still refers to the destroyed widget, so later passes see null
  // instead of a freed object. The QPointer check skips the work when the settings object itself
  // is gone.
  const auto forget = [self, index](QObject *gone) {
    if (!self) return;
    auto &r = self->customControls_[size_t(index)];
    if (r.Control == gone) r.Control = nullptr;
    if (r.LabelControl == gone) r.LabelControl = nullptr;
  };
  connect(control, &QObject::destroyed, this, forget);
  if (label) connect(label, &QObject::destroyed, this, forget);
  ConnectCustomControl(index);
}

void TSettingsObj::ConnectCustomControl(int32_t index) {
  auto &rec = customControls_[size_t(index)];
  QWidget *control = rec.Control;
  // Needs rec.Control to be set; the build functions call this only after storing it.
  if (!control) return;
  const QPointer<TSettingsObj> self(this);
  const auto change = [self](QWidget *sender) {
    if (self) self->CustomControlChange(sender);
  };
  switch (rec.Kind) {
  case ctCheckBox:
  case ctRadioButton:
  case ctRadioGroupButton:
    if (auto *button = qobject_cast<QAbstractButton *>(control))
      connect(button, &QAbstractButton::toggled, this, [this, button] { CustomControlChange(button); });
    break;
  case ctCheckBoxCharSet:
    if (auto *button = qobject_cast<QAbstractButton *>(control))
      connect(button, &QAbstractButton::clicked, this, [this, button] { CharSetClick(button); });
    break;
  case ctEdit:
  case ctEditTextTop:
  case ctEditTextRight:
    if (auto *edit = qobject_cast<QLineEdit *>(control))
      connect(edit, &QLineEdit::textChanged, this, [this, edit] { CustomControlChange(edit); });
    break;
  case ctComboBox:
  case ctComboBoxTextTop:
  case ctComboBoxTextRight:
    if (auto *combo = qobject_cast<QComboBox *>(control))
      connect(combo, &QComboBox::editTextChanged, this, [this, combo] { CustomControlChange(combo); });
    break;
  case ctButtonEditText:
  case ctButton:
  case ctButtonResetControls:
  case ctButtonColumns:
    if (auto *button = qobject_cast<QAbstractButton *>(control))
      connect(button, &QAbstractButton::clicked, this, [this, button] { CustomButtonClick(button); });
    break;
  case ctColorEditTextTop:
  case ctColorEditTextRight:
    if (auto *edit = dynamic_cast<TColorEdit *>(control)) edit->OnChange = change;
    break;
  case ctFontNameEditTextTop:
  case ctFontNameEditTextRight:
    if (auto *edit = dynamic_cast<TFontNameEditSpr *>(control)) edit->OnChange = change;
    break;
  default:
    // The remaining kinds are the code-page, font-style and alignment combos, which report through
    // OnChange. Labels are not TComboBoxBase and get no handler.
    if (auto *combo = dynamic_cast<TComboBoxBase *>(control)) combo->OnChange = change;
    break;
  }
}

void TurnPageOver(QWidget *page) {
  for (QObject *child : page->children()) {
    auto *w = qobject_cast<QWidget *>(child);
    if (!w || w->isWindow()) continue;
    // Mirrors each child horizontally: on a page 400 wide, a control at x 20 that is 100 wide
    // moves to x 280. Top-level windows among the children are skipped.
    w->move(page->width() - w->x() - w->width(), w->y());
  }
}

void TSettingsObj::TurnCustomTabOver(QWidget *page) {
  // Goes through the follower, so the mirrored layout is kept on later resizes.
  if (page) StretchFollowerOf(page)->TurnOver();
}

void TSettingsObj::ReleaseCustomControls() {
  // Only forgets the widgets; deleting them is left to the window that owns them.
  for (auto &rec : customControls_) rec.Control = rec.LabelControl = nullptr;
}

// --- Layout -----------------------------------------------------------------------

int32_t TSettingsObj::ArrangeCustomTab(int32_t tab, QWidget *page) {
  if (!page) return 0;
  const int32_t left = ControlArrangementStartPositionLeft;
  const int32_t spacing = ControlArrangementSpaceVerticalBetweenControls;

  // On the save tab the custom checkboxes go below the window-size checkbox, at its x. Without
  // that checkbox they go below the lowest other child, at the left start. Captions and sizes are
  // refreshed for the current language. The bottom of the last box is returned, or the bottom
  // found before placing when there is no box.
  if (tab == kSaveSettingsTab) {
    std::vector<QWidget *> boxes;
    for (auto &rec : customControls_)
      if (rec.Used && rec.TabIndex == kSaveSettingsTab && rec.Control && rec.Control->parentWidget() == page)
        boxes.push_back(rec.Control);
    int32_t bottom = 0;
    int32_t x = left;
    if (QWidget *anchor = DirectChild(page, "cb_save_windowsize")) {
      bottom = BottomOf(anchor);
      x = anchor->x();
    } else {
      for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (std::find(boxes.begin(), boxes.end(), child) == boxes.end()) bottom = std::max(bottom, BottomOf(child));
    }
    int32_t top = bottom > 0 ? bottom + spacing : ControlArrangementStartPositionTop;
    for (auto &rec : customControls_) {
      if (!rec.Used || rec.TabIndex != kSaveSettingsTab || !rec.Control || rec.Control->parentWidget() != page)
        continue;
      SetCaption(rec.Control, Caption(rec.CaptionID));
      rec.Control->adjustSize();
      if (rec.Width > 0) rec.Control->resize(rec.Width, rec.Control->height());
      rec.Control->move(x + rec.Indent, top);
      bottom = BottomOf(rec.Control);
      top = bottom + spacing;
    }
    return bottom;
  }

  // On other tabs the arranger is the layout cursor. After each block the loop resets its
  // CurrentLeft, LastWidth and LastHeight, so side-by-side placement follows what was really
  // placed.
  TControlArranger arranger;
  arranger.SpaceVerticalBetweenControls = spacing;
  arranger.SpaceVertical = ControlArrangementSpaceVertical;
  arranger.SpaceHorizontalBetweenControls = kSpaceHorizontal;
  arranger.SetStartPosition(left, ControlArrangementStartPositionTop);
  arranger.Reset();
  TStretchFollower *follower = StretchFollowerOf(page);
  // Stretched controls are registered again below, at this pass's positions.
  follower->Clear();

  TControlArray row;      // the controls of the current row
  TControlArray placed;   // everything placed, for the bottom
  int32_t count = 0;
  for (size_t i = 0; i < customControls_.size(); ++i) {
    auto &rec = customControls_[i];
    // Radio-group records hold only a value and own no control.
    if (!rec.Used || rec.TabIndex != tab || rec.Kind == ctRadioGroup) continue;
    QWidget *control = rec.Control;
    if (!control || control->parentWidget() != page) continue;
    const int32_t kind = rec.Kind;
    const TCaptionPlace place = CaptionPlaceOf(kind);
    QWidget *label = place == TCaptionPlace::None ? nullptr : rec.LabelControl;
    // A control whose caption label is missing is not placed at all.
    if (place != TCaptionPlace::None && !label) continue;

    // Captions, item captions and sizes in the current language.
    if (label) {
      SetCaption(label, Caption(rec.CaptionID));
      label->adjustSize();
    } else {
      SetCaption(control, Caption(rec.CaptionID));
      if (!IsValueBoxKind(kind)) control->adjustSize();
    }
    if (auto *combo = dynamic_cast<TFontStyleComboBoxSpr *>(control)) combo->SetLanguage();
    if (auto *combo = dynamic_cast<TAlignmentComboBox *>(control))
      combo->SetItemCaptions(TextTable[txLeft], TextTable[txRight], TextTable[txCenter]);
    if (auto *combo = dynamic_cast<TAlignmentVerticalComboBox *>(control))
      combo->SetItemCaptions(TextTable[txTop], TextTable[txBottom], TextTable[txCenter]);
    if (auto *combo = dynamic_cast<TCodePageComboBox *>(control)) combo->RefreshCaptions();
    if (IsAutoWidthButtonKind(kind)) arranger.AutoWidth(control);
    // A positive Width overrides the size; -1 asks for stretching further down.
    if (rec.Width > 0) control->resize(rec.Width, control->height());

    // Placing a control beside another with its caption above is not supported. A message is
    // shown, the control stays where it was built, and it still counts toward the header spacing.
    if (rec.AddBeside && place == TCaptionPlace::Above) {
      ShowString(std::string(kKindNames[size_t(kind)]) + " AddBeside Not Implemented");
      ++count;
      continue;
    }
    if (!rec.AddBeside) {
      // A new row closes the previous one: a row of two or more widgets is centred vertically.
      if (row.size() >= 2) CenterControlsVertically(row);
      row.clear();
      // An unindented header that is not the first control placed gets paragraph space above it.
      if (kind == ctLabelHeader && count > 0 && rec.Indent == 0) arranger.AddParagraphSpace();
    }
    TControlArray block{control};
    if (place == TCaptionPlace::Right) block.push_back(label);
    if (rec.AddBeside) {
      if (place == TCaptionPlace::Right)
        arranger.AddRowBeside(block);
      else
        arranger.AddBeside(control);
    } else {
      arranger.ResetLeft();
      if (place == TCaptionPlace::Above) {
        arranger.AddBelow(label);
        arranger.AddBelow(control);
      } else if (place == TCaptionPlace::Right) {
        arranger.AddRowBelow(block);
      } else {
        arranger.AddBelow(control);
      }
    }
    // Indent moves only x, after the arranger has placed the control. A caption above moves with
    // it; a caption on the right is placed again on the next line.
    if (rec.Indent != 0) {
      control->move(left + rec.Indent, control->y());
      if (place == TCaptionPlace::Above) label->move(left + rec.Indent, label->y());
    }
    if (place == TCaptionPlace::Right) label->move(control->x() + control->width() + kSpaceHorizontal, label->y());
    // Width -1 marks a value box that stretches from its indent to the page width minus left on
    // the right. Boxes with a right caption are excluded, because the caption sits where the
    // stretch would go.
    if (rec.Width == -1 && IsValueBoxKind(kind) && place != TCaptionPlace::Right)
      follower->Add(control, left + rec.Indent, left);
    if (kind == ctCheckBoxCharSet) {
      const TSOCustomControlRec *linked = DeclaredControl(rec.LinkedIndex);
      // The checked state is recomputed from the linked text without emitting signals.
      SetCheckedWithoutEvents(control, linked && CharsOccurIn(rec.ValueStr, linked->ValueStr));
    }

    // The cursor treats the block as one control, and the row's height as
    // the height last placed, so that what follows goes beside or below it.
    for (QWidget *w : block) row.push_back(w);
    // Example: a control at x 20 and 100 wide, with a caption at x 127 and 60 wide, gives
    // CurrentLeft 20 and LastWidth 167. LastHeight runs from the cursor top to the lowest widget
    // of the row.
    int32_t blockLeft = control->x(), blockRight = 0, rowBottom = 0;
    for (QWidget *w : block) {
      blockLeft = std::min(blockLeft, w->x());
      blockRight = std::max(blockRight, w->x() + w->width());
    }
    for (QWidget *w : row) rowBottom = std::max(rowBottom, BottomOf(w));
    arranger.CurrentLeft = blockLeft;
    arranger.LastWidth = blockRight - blockLeft;
    arranger.LastHeight = rowBottom - arranger.CurrentTop;
    placed.push_back(control);
    if (label) placed.push_back(label);
    ++count;
  }
  // The last row is centred too, since no later control closes it.
  if (row.size() >= 2) CenterControlsVertically(row);
  int32_t bottom = 0;
  for (QWidget *w : placed) bottom = std::max(bottom, BottomOf(w));
  return bottom;
}

// --- Values into the controls -----------------------------------------------------

void TSettingsObj::PutCustomValueIntoControl(int32_t index) {
  // Shows the record's stored value in its control with change handling silenced. The previous
  // quiet state is restored, so nested calls during a reset do not end the silence early.
  auto &rec = customControls_[size_t(index)];
  QWidget *control = rec.Control;
  const bool wasQuiet = quietCustomControls_;
  // Setting texts or checks emits signals, but CustomControlChange ignores them while quiet, so
  // values put in from records are neither written back nor reported.
  quietCustomControls_ = true;
  const QString text = QString::fromStdString(rec.ValueStr);
  switch (rec.Kind) {
  case ctCheckBox:
  case ctRadioButton:
    if (control) SetCheckedWithoutEvents(control, rec.ValueInt == 1);
    break;
  case ctRadioGroup:
    // Checks the member whose ID equals the group's value, and the exclusive button group clears
    // the others. A value matching no member changes nothing.
    for (int32_t member : rec.Members) {
      const TSOCustomControlRec *m = DeclaredControl(member);
      if (m && m->ID == rec.ValueInt) {
        if (m->Control) SetCheckedWithoutEvents(m->Control, true);
        break;
      }
    }
    break;
  case ctEdit:
  case ctEditTextTop:
  case ctEditTextRight:
    if (auto *edit = qobject_cast<QLineEdit *>(control)) edit->setText(text);
    break;
  case ctComboBox:
  case ctComboBoxTextTop:
  case ctComboBoxTextRight:
    if (auto *combo = qobject_cast<QComboBox *>(control)) combo->setEditText(text);
    break;
  case ctColorEditTextTop:
  case ctColorEditTextRight:
    if (auto *edit = dynamic_cast<TColorEdit *>(control)) edit->SetColorAsHexColor(rec.ValueStr);
    break;
  case ctFontNameEditTextTop:
  case ctFontNameEditTextRight:
    if (auto *edit = dynamic_cast<TFontNameEditSpr *>(control)) edit->SetFontName(rec.ValueStr);
    break;
  case ctCodePageComboBoxTextTop:
  case ctCodePageComboBoxTextRight:
    if (auto *combo = dynamic_cast<TCodePageComboBox *>(control)) combo->SetCodePageAsString(rec.ValueStr);
    break;
  case ctFontStyleComboBoxTextRight:
  case ctFontStyleComboBoxTextTop:
    if (auto *combo = dynamic_cast<TFontStyleComboBox *>(control)) combo->SetFontStyleTypeAsString(rec.ValueStr);
    break;
  case ctAlignmentComboBoxTextTop:
  case ctAlignmentComboBoxTextRight:
    if (auto *combo = dynamic_cast<TAlignmentComboBox *>(control)) combo->SetAlignmentAsText(rec.ValueStr);
    break;
  case ctAlignmentVerticalComboBoxTextTop:
  case ctAlignmentVerticalComboBoxTextRight:
    if (auto *combo = dynamic_cast<TAlignmentVerticalComboBox *>(control)) combo->SetAlignmentAsText(rec.ValueStr);
    break;
  case ctCheckBoxCharSet:
    if (control) {
      const TSOCustomControlRec *linked = DeclaredControl(rec.LinkedIndex);
      SetCheckedWithoutEvents(control, linked && CharsOccurIn(rec.ValueStr, linked->ValueStr));
    }
    break;
  default:
    break;
  }
  quietCustomControls_ = wasQuiet;
  // After the value of any other record is put in, the character-set boxes linked to it are
  // checked again.
  if (rec.Kind != ctCheckBoxCharSet) SyncCharSetBoxes(index);
}

void TSettingsObj::PutCustomValuesIntoControls() {
  for (size_t i = 0; i < customControls_.size(); ++i) {
    const auto &rec = customControls_[i];
    // Radio groups own no control, but they must still check their member.
    if (rec.Used && (rec.Control || rec.Kind == ctRadioGroup)) PutCustomValueIntoControl(int32_t(i));
  }
}

// A character-set box is checked exactly while all its characters occur in
// the text it edits, whoever changed that text.
void TSettingsObj::SyncCharSetBoxes(int32_t linkedIndex) {
  const TSOCustomControlRec *linked = DeclaredControl(linkedIndex);
  if (!linked) return;
  // Only boxes built on a page are touched; their records stay as they are.
  for (auto &rec : customControls_)
    if (rec.Used && rec.Kind == ctCheckBoxCharSet && rec.LinkedIndex == linkedIndex && rec.Control)
      SetCheckedWithoutEvents(rec.Control, CharsOccurIn(rec.ValueStr, linked->ValueStr));
}

// --- Changes and clicks -----------------------------------------------------------

void TSettingsObj::CustomControlChange(QWidget *sender) {
  // Reads the sender's value into a text and a number, stores them in the record and reports them
  // through OnCustomControlChange. If text is still kNotGiven afterwards, there is nothing to
  // record.
  if (quietCustomControls_) return;
  const int32_t index = TagOf(sender);
  if (!DeclaredControl(index)) return;
  auto &rec = customControls_[size_t(index)];
  std::string text = kNotGiven;
  int32_t number = 0;
  switch (rec.Kind) {
  case ctCheckBox:
    if (auto *box = qobject_cast<QAbstractButton *>(sender)) {
      number = box->isChecked() ? 1 : 0;
      // A checkbox is stored as 1 or 0, both as text and as number.
      text = number ? "1" : "0";
    }
    break;
  case ctRadioButton:
  case ctRadioGroupButton:
    if (auto *button = qobject_cast<QAbstractButton *>(sender)) {
      if (button->isChecked()) {
        text = "1";
        number = 1;
      } else if (rec.Kind == ctRadioButton) {
        // Not reported, but recorded: another radio button of the page took
        // the check, and a stored "1" here would win it back at the next load.
        rec.ValueStr = "0";
        rec.ValueInt = 0;
      }
    }
    break;
  case ctEdit:
  case ctEditTextTop:
  case ctEditTextRight:
    if (auto *edit = qobject_cast<QLineEdit *>(sender)) {
      text = edit->text().toStdString();
      number = IntOfText(text, rec.DefaultInt);
    }
    break;
  case ctComboBox:
  case ctComboBoxTextTop:
  case ctComboBoxTextRight:
    if (auto *combo = qobject_cast<QComboBox *>(sender)) {
      text = combo->currentText().toStdString();
      number = IntOfText(text, rec.DefaultInt);
    }
    break;
  case ctButtonEditText:
    // CustomButtonClick has already set the value from the input dialog; here it is only parsed
    // and reported.
    text = rec.ValueStr;
    number = IntOfText(text, rec.DefaultInt);
    break;
  case ctColorEditTextTop:
  case ctColorEditTextRight:
    // A half-typed colour that is not yet valid hex leaves the record unchanged and reports
    // nothing.
    if (auto *edit = dynamic_cast<TColorEdit *>(sender); edit && IsHexColorText(Trim(edit->Edit()->text().toStdString()))) {
      text = edit->ColorAsHexColor();
      number = int32_t(edit->ColorAsTColor());
    }
    break;
  case ctFontNameEditTextTop:
  case ctFontNameEditTextRight:
    // Font names keep the number 0.
    if (auto *edit = dynamic_cast<TFontNameEditSpr *>(sender)) text = edit->FontName();
    break;
  case ctCodePageComboBoxTextTop:
  case ctCodePageComboBoxTextRight:
    if (auto *combo = dynamic_cast<TCodePageComboBox *>(sender)) {
      text = combo->CodePageAsString();
      number = combo->CodePage();
    }
    break;
  case ctFontStyleComboBoxTextRight:
  case ctFontStyleComboBoxTextTop:
    if (auto *combo = dynamic_cast<TFontStyleComboBox *>(sender)) {
      text = combo->FontStyleTypeAsString();
      number = combo->FontStyleTypeAsInt();
    }
    break;
  case ctAlignmentComboBoxTextTop:
  case ctAlignmentComboBoxTextRight:
    if (auto *combo = dynamic_cast<TAlignmentComboBox *>(sender)) {
      text = combo->AlignmentAsText();
      number = int32_t(combo->Alignment());
    }
    break;
  case ctAlignmentVerticalComboBoxTextTop:
  case ctAlignmentVerticalComboBoxTextRight:
    if (auto *combo = dynamic_cast<TAlignmentVerticalComboBox *>(sender)) {
      text = combo->AlignmentAsText();
      number = int32_t(combo->Alignment());
    }
    break;
  default: // labels and the other buttons hold no value of their own
    break;
  }
  if (text == kNotGiven) return;
  int32_t reported = index;
  // A group member writes to its group record instead. For a button record with ID 3 in group 10,
  // record 10 gets ValueInt 3 and the member's StringID, and index 10 is reported.
  if (rec.Kind == ctRadioGroupButton) {
    if (!DeclaredControl(rec.GroupIndex)) return;
    auto &group = customControls_[size_t(rec.GroupIndex)];
    group.ValueStr = rec.StringID;
    group.ValueInt = rec.ID;
    reported = rec.GroupIndex;
    text = rec.StringID;
    number = rec.ID;
  } else {
    rec.ValueStr = text;
    rec.ValueInt = number;
  }
  // Character-set boxes linked to the changed record are brought into line before the report.
  SyncCharSetBoxes(reported);
  if (OnCustomControlChange) OnCustomControlChange(reported, text, number);
}

void TSettingsObj::CustomButtonClick(QWidget *sender) {
  const int32_t index = TagOf(sender);
  if (!DeclaredControl(index)) return;
  auto &rec = customControls_[size_t(index)];
  switch (rec.Kind) {
  case ctButtonEditText: {
    const std::string result =
        InputDialogMemo(TextTable[rec.CaptionID], rec.DescriptionID > 0 ? TextTable[rec.DescriptionID] : "",
                        TextTable[txOK], TextTable[txCancel], rec.ValueStr);
    if (IsNotGiven(result)) return;
    rec.ValueStr = result;
    CustomControlChange(sender);
    break;
  }
  case ctButton:
    if (OnButtonClick) OnButtonClick(index);
    break;
  case ctButtonResetControls: {
    // ValueStr is a comma-separated list of record indices to reset. Example: "3,5" reads 3 (comma
    // at 1), then 5 (no further comma, so the end at 3 is used), and then start 4 ends the loop. A
    // piece that is not an integer, or not a declared record, is skipped.
    const std::string list = rec.ValueStr;
    size_t start = 0;
    while (start <= list.size()) {
      const size_t comma = std::min(list.find(',', start), list.size());
      int32_t target = -1;
      if (TryStrToInt(Trim(list.substr(start, comma - start)), target) && DeclaredControl(target)) {
        auto &r = customControls_[size_t(target)];
        r.ValueStr = r.DefaultStr;
        r.ValueInt = r.DefaultInt;
        // The default is put in quietly, so resets are not reported through OnCustomControlChange.
        PutCustomValueIntoControl(target);
      }
      start = comma + 1;
    }
    break;
  }
  case ctButtonColumns:
    // Only a linked file list view opens its columns dialog; any other linked object is ignored.
    if (auto *list = qobject_cast<TFileListView *>(rec.LinkedObject)) list->ShowColumnsDialog();
    break;
  default:
    break;
  }
}

void TSettingsObj::CharSetClick(QWidget *sender) {
  const int32_t index = TagOf(sender);
  // Adds or removes the box's characters in the linked record's text, puts that text into the
  // linked control, and then records and reports it.
  const TSOCustomControlRec *rec = DeclaredControl(index);
  auto *box = qobject_cast<QAbstractButton *>(sender);
  if (!rec || !box || !DeclaredControl(rec->LinkedIndex)) return;
  const int32_t linkedIndex = rec->LinkedIndex;
  auto &linked = customControls_[size_t(linkedIndex)];
  linked.ValueStr = box->isChecked() ? MergeCharsUTF8(linked.ValueStr, rec->ValueStr)
                                     : RemoveCharsUTF8(linked.ValueStr, rec->ValueStr);
  PutCustomValueIntoControl(linkedIndex);
  if (linked.Control) {
    // The change is read back from the control, so what gets recorded is what the control shows.
    CustomControlChange(linked.Control);
    return;
  }
  // The linked text has no control on a page: record and report it as an edit would.
  linked.ValueInt = IntOfText(linked.ValueStr, linked.DefaultInt);
  if (OnCustomControlChange) OnCustomControlChange(linkedIndex, linked.ValueStr, linked.ValueInt);
}

} // namespace ombrix
