/*
 * Builds a modeless dialog where the user picks an action from an action list, sets it up, and
 * appends it either as a row of a list-view table or as a text line in a memo. The type list shows
 * one radio button for each action definition that the group filter lets through, and it reports
 * clicks through its callback. The dialog passes the chosen index to the configuration panel,
 * which shows only the scope, parameter and option controls that definition declares. The panel
 * can load stored action strings back into its controls and read them out again, either as table
 * cells or as a single text line. Setup must run after construction: it fills the type list,
 * initialises the panel with the list's selection, sets captions, then sizes, centres and shows
 * the window.
 */
#include "options/SettingsContainerActionListDialogsSpr.h"

#include "base/OBLBasicStrings.h"
#include "controls/AdvancedEdit.h"
#include "controls/AdvancedMemo.h"
#include "controls/MultiLineButtons.h"
#include "controls/SprComboBoxesID.h"
#include "controls/VirtualListView.h"
#include "options/OBLActionListObjetcs.h"
#include "options/SettingsContainerSpr.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace ombrix {

namespace {

// Button tags are stored as the "tag" property and read back in ButtonClick to tell the two
// buttons apart.
constexpr int32_t kTagAddAction = 20;
constexpr int32_t kTagCancel = 13;
// The bottom button panel carries this width, and with the fixed-size layout it is the narrowest
// the dialog can get.
constexpr int kMinimumWidth = 400;

QString Q(const std::string &text) { return QString::fromStdString(text); }

QLabel *BoldLabel(const char *caption, QWidget *parent) {
  auto *label = new QLabel(caption, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Stacks the controls of a hidden row of a section, one below the other.
void PlaceRow(QWidget *section, QWidget *row, std::initializer_list<QWidget *> controls) {
  auto *layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 4);
  for (QWidget *control : controls) layout->addWidget(control);
  // The section must already own a layout when this runs, and the constructors create that layout
  // before making any rows.
  section->layout()->addWidget(row);
  // Rows start hidden, and ShowParam and SetActionType show the ones the chosen action uses.
  row->hide();
}

// Splits at the escaped escape, turns the plain escape into the break in
// each part and joins with the plain escape again.
std::string UnescapeOne(const std::string &value, const std::string &escape, const char *lineBreak) {
  // Returns the value unchanged when the escape does not occur in it.
  if (value.find(escape) == std::string::npos) return value;
  const std::string escaped = "\\" + escape;
  // When no escaped escape is present, every occurrence becomes a break in one pass.
  if (value.find(escaped) == std::string::npos) return StrReplaceAll(value, escape, lineBreak);
  std::string result;
  size_t start = 0;
  // With escape "\r", the characters a, backslash, backslash, r, b, backslash, r, c split at the
  // escaped form into "a" and "b\rc". The second piece becomes b, CR, c, and the pieces are joined
  // with a literal backslash-r, so the escaped sequence survives as those two plain characters.
  while (true) {
    const size_t at = value.find(escaped, start);
    result += StrReplaceAll(value.substr(start, at == std::string::npos ? std::string::npos : at - start), escape,
                            lineBreak);
    if (at == std::string::npos) break;
    // The plain escape goes back in, not the escaped one, so the extra backslash is dropped.
    result += escape;
    start = at + escaped.size();
  }
  return result;
}

bool Ticked(const TCheckBoxML *box) { return box->isChecked(); }

} // namespace

std::string UnescapeActionLineBreaks(const std::string &value) {
  // Carriage returns are handled before newlines, and each pass leaves a doubled backslash before
  // its letter as the literal two-character escape.
  if (value.find("\\r") == std::string::npos && value.find("\\n") == std::string::npos) return value;
  return UnescapeOne(UnescapeOne(value, "\\r", "\r"), "\\n", "\n");
}

// --- Type list ----------------------------------------------------------------

TSettingsContainerActionListDialogActionTypeContainer::TSettingsContainerActionListDialogActionTypeContainer(
    QWidget *parent, int32_t spacingLeft, int32_t spacingRight,
    TSettingsContainerActionListDialogsSprIntChangeNotification onChange)
    : QWidget(parent), OnChange(std::move(onChange)), spacingLeft_(spacingLeft), spacingRight_(spacingRight),
      layout_(new QVBoxLayout(this)), group_(new QButtonGroup(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

std::string TSettingsContainerActionListDialogActionTypeContainer::CaptionOf(int32_t index) const {
  // The caption is empty when no list is attached or the index has no definition.
  const TActionListActionDefinition *def = actionList_ != nullptr ? actionList_->Definition(index) : nullptr;
  if (def == nullptr) return {};
  // The caption is the localized description followed by the definition name in parentheses.
  return TextTable[def->DescriptionTextId] + " (" + def->Name + ")";
}

void TSettingsContainerActionListDialogActionTypeContainer::Fill(TActionListObj *actionList, int32_t groupFilter) {
  actionList_ = actionList;
  groupFilter_ = groupFilter;
  // Reset so that the first button added below becomes the selection.
  selectedAction_ = -1;
  if (actionList_ == nullptr) return;
  for (int32_t i = 0; i < actionList_->ActionDefinitionCount(); ++i) {
    const TActionListActionDefinition &def = *actionList_->Definition(i);
    // A definition with group 0 shows under any filter, and a filter of 0 or less shows every
    // definition. For example, filter 2 keeps groups 0 and 2 and skips group 3.
    if (def.Group != 0 && groupFilter_ > 0 && def.Group != groupFilter_) continue;
    auto *button = new TRadioButtonML(CaptionOf(i), this);
    // The tag holds the definition index, not the button position, so skipped definitions leave
    // gaps. SetSelectedAction and SetLanguage look buttons up by this value.
    button->setProperty("tag", i);
    button->SetWordWrap(true);
    auto *holder = new QWidget(this);
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(spacingLeft_, 0, spacingRight_, 3);
    button->setParent(holder);
    hl->addWidget(button);
    layout_->addWidget(holder);
    group_->addButton(button);
    buttons_.push_back(button);
    // The first shown definition is checked. setChecked does not emit clicked, so OnChange is not
    // called for this default.
    if (selectedAction_ < 0) {
      button->setChecked(true);
      selectedAction_ = i;
    }
    // Only user clicks reach here. The selection is stored before the callback runs, so the
    // callback can read it.
    connect(button, &QAbstractButton::clicked, this, [this, i]() {
      selectedAction_ = i;
      if (OnChange) OnChange(this, i);
    });
  }
}

void TSettingsContainerActionListDialogActionTypeContainer::SetSelectedAction(int32_t value) {
  if (value == selectedAction_) return;
  selectedAction_ = value;
  for (TRadioButtonML *button : buttons_) {
    // If no button carries the value, for example a definition that was filtered out, the stored
    // selection still changes but no button does.
    if (button->property("tag").toInt() != value) continue;
    // Signals are blocked so this programmatic change emits nothing from the button.
    const QSignalBlocker blocker(button);
    button->setChecked(true);
  }
}

void TSettingsContainerActionListDialogActionTypeContainer::SetLanguage(int32_t language) {
  language_ = language;
  // Captions are rebuilt from TextTable, and the language argument is only stored.
  for (TRadioButtonML *button : buttons_) button->SetCaption(CaptionOf(button->property("tag").toInt()));
}

// --- Configuration panel ----------------------------------------------------------

TSettingsContainerActionListDialogActionConfigContainer::TSettingsContainerActionListDialogActionConfigContainer(
    QWidget *parent, int32_t spacingLeft, int32_t spacingRight)
    : QWidget(parent), spacingLeft_(spacingLeft), spacingRight_(spacingRight), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(6);

  ScopeSection = new QWidget(this);
  auto *sl = new QVBoxLayout(ScopeSection);
  sl->setContentsMargins(spacingLeft_, 0, spacingRight_, 0);
  Scope[0] = MakeScopeRow(ScopeSection, "Scope 1", "cb_scope_all1", "cb_scope_selected1");
  Scope[1] = MakeScopeRow(ScopeSection, "Scope 2", "cb_scope_all2", "cb_scope_selected2");

  ParamSection = new QWidget(this);
  auto *pl = new QVBoxLayout(ParamSection);
  pl->setContentsMargins(spacingLeft_, 0, spacingRight_, 0);
  Param[0] = MakeParamRow(ParamSection, "Param 1");
  Param[1] = MakeParamRow(ParamSection, "Param 2");

  OptionsSection = new QWidget(this);
  auto *ol = new QVBoxLayout(OptionsSection);
  ol->setContentsMargins(spacingLeft_, 0, spacingRight_, 0);
  OptionsCaption = BoldLabel("Options", OptionsSection);
  CaseBox = new TCheckBoxML("cb_case", OptionsSection);
  RegexBox = new TCheckBoxML("cb_regex", OptionsSection);
  MatchAllBox = new TCheckBoxML("cb_matchall", OptionsSection);
  for (QWidget *w : {static_cast<QWidget *>(OptionsCaption), static_cast<QWidget *>(CaseBox),
                     static_cast<QWidget *>(RegexBox), static_cast<QWidget *>(MatchAllBox)})
    ol->addWidget(w);

  // The starting order is params, options, scope, and SetActionType rebuilds it for each
  // definition.
  for (QWidget *w : {ParamSection, OptionsSection, ScopeSection}) layout_->addWidget(w);
  for (auto &row : Scope) {
    // The all and selected boxes of a row exclude each other. Only turning one on clears the
    // other, so unchecking either one never cascades. The lambdas capture the array element by
    // reference, and that element lives as long as the panel.
    connect(row.all, &QAbstractButton::toggled, this, [&row](bool on) {
      if (on) row.selected->setChecked(false);
    });
    connect(row.selected, &QAbstractButton::toggled, this, [&row](bool on) {
      if (on) row.all->setChecked(false);
    });
  }
  // Every section starts hidden, and so does the panel itself, until SetActionType shows what a
  // definition needs.
  ScopeSection->hide();
  ParamSection->hide();
  OptionsSection->hide();
  hide();
}

TSettingsContainerActionListDialogActionConfigContainer::TScopeRow
TSettingsContainerActionListDialogActionConfigContainer::MakeScopeRow(QWidget *section, const char *caption,
                                                                       const char *all, const char *selected) {
  TScopeRow row;
  row.row = new QWidget(section);
  row.caption = BoldLabel(caption, row.row);
  row.edit = new TAdvancedEdit(row.row);
  row.all = new TCheckBoxML(all, row.row);
  row.selected = new TCheckBoxML(selected, row.row);
  PlaceRow(section, row.row, {row.caption, row.edit, row.all, row.selected});
  return row;
}

TSettingsContainerActionListDialogActionConfigContainer::TParamRow
TSettingsContainerActionListDialogActionConfigContainer::MakeParamRow(QWidget *section, const char *caption) {
  TParamRow row;
  row.row = new QWidget(section);
  row.caption = BoldLabel(caption, row.row);
  row.memo = new TAdvancedMemo(row.row);
  row.memo->setMinimumHeight(80);
  row.memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  row.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row.memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row.edit = new TAdvancedEdit(row.row);
  row.choices = new TIDComboBox(row.row);
  row.choices->SetEditableStyle(false);
  PlaceRow(section, row.row, {row.caption, row.memo, row.edit, row.choices});
  return row;
}

void TSettingsContainerActionListDialogActionConfigContainer::Init(TActionListObj *actionList, int32_t groupFilter,
                                                                   int32_t actionType) {
  actionList_ = actionList;
  groupFilter_ = groupFilter;
  SetActionType(actionType);
}

void TSettingsContainerActionListDialogActionConfigContainer::ShowParam(TParamRow &row, int32_t type,
                                                                        int32_t actionIndex) {
  // Type 0 means the definition has no such parameter, so the whole row is hidden.
  if (type == 0) {
    row.row->hide();
    return;
  }
  row.row->show();
  // All three controls are hidden first, and exactly one is shown again for a known type. An
  // unknown type leaves the row visible with no control in it.
  row.memo->hide();
  row.edit->hide();
  row.choices->hide();
  switch (type) {
  case 1:
  case 4:
    // Types 1 and 4 both take free text. Type 3 uses the same edit restricted to digits.
    row.edit->SetAllowedCharacters(acAllowAll);
    row.edit->show();
    break;
  case 2: row.memo->show(); break;
  case 3:
    row.edit->SetAllowedCharacters(acOnlyDigits);
    row.edit->show();
    break;
  case 5:
    // The list holds only the choices that belong to this action index with selector 1, and the
    // first one is preselected. If none match, the box stays empty.
    row.choices->BeginUpdate();
    row.choices->Clear();
    for (const TActionListChoice &choice : actionList_->Choices)
      if (choice.ActionIndex == actionIndex && choice.Selector == 1) row.choices->AddItem(choice.Caption, choice.Id, 0);
    row.choices->EndUpdate();
    row.choices->SelectFirstItem();
    row.choices->show();
    break;
  default: break;
  }
}

void TSettingsContainerActionListDialogActionConfigContainer::SetActionType(int32_t value) {
  // A call with the same type, no list, or an out-of-range index leaves everything as it is. In
  // that case Init and LoadAction reset nothing.
  if (value == actionType_ || actionList_ == nullptr || value < 0 || value >= actionList_->ActionDefinitionCount())
    return;
  actionType_ = value;
  const TActionListActionDefinition &def = *actionList_->Definition(value);
  // Updates are suspended while many controls change visibility, then re-enabled at the end so the
  // panel repaints once.
  setUpdatesEnabled(false);
  // Old values are cleared so nothing from the previous action leaks into GetAction.
  for (auto &row : Param) {
    row.memo->SetText("");
    row.edit->clear();
    row.choices->SelectFirstItem();
  }
  for (auto &row : Scope) {
    row.edit->clear();
    row.all->setChecked(false);
    // Clearing both boxes fires the toggled handlers with false, and those handlers then do
    // nothing.
    row.selected->setChecked(false);
    row.row->hide();
  }
  const uint32_t allowed = def.AllowedOptions;
  // Kind 1 or 2 uses one scope row, kind 3 uses two, and any other kind uses none. GetAction and
  // LoadAction follow the same mapping.
  const int32_t scopeRows = (def.Kind == 1 || def.Kind == 2) ? 1 : def.Kind == 3 ? 2 : 0;
  const TActionListOptionType allBits[2] = {alOptTypeScopeAll1, alOptTypeScopeAll2};
  const TActionListOptionType selectedBits[2] = {alOptTypeScopeSelected1, alOptTypeScopeSelected2};
  for (int32_t i = 0; i < scopeRows; ++i) {
    Scope[i].row->show();
    // Inside a shown row, each checkbox appears only if its bit is set in AllowedOptions.
    Scope[i].all->setVisible((allowed & ActionOptionBit(allBits[i])) != 0);
    Scope[i].selected->setVisible((allowed & ActionOptionBit(selectedBits[i])) != 0);
  }
  ScopeSection->setVisible(scopeRows > 0);

  ShowParam(Param[0], def.Param1Type, value);
  ShowParam(Param[1], def.Param2Type, value);
  ParamSection->setVisible(def.Param1Type != 0 || def.Param2Type != 0);

  const bool letters = ActionAcceptsLetters(def);
  OptionsSection->setVisible(letters);
  // Each option checkbox follows its bit, but the section holding them appears only when
  // ActionAcceptsLetters holds. A set bit alone does not make a box visible.
  CaseBox->setVisible((allowed & ActionOptionBit(alOptTypeCase)) != 0);
  RegexBox->setVisible((allowed & ActionOptionBit(alOptTypeRegex)) != 0);
  MatchAllBox->setVisible((allowed & ActionOptionBit(alOptTypeWholeMatch)) != 0);
  // The options go back to unchecked on every type change.
  CaseBox->setChecked(false);
  RegexBox->setChecked(false);
  MatchAllBox->setChecked(false);

  // isHidden is used here because isVisible would read false while this panel itself is still
  // hidden. The panel shows when at least one section has something to show.
  setVisible(scopeRows > 0 || !ParamSection->isHidden() || letters);

  // The sections are removed and re-added so the order matches the definition: Layout 1 puts scope
  // first, and any other value puts it last.
  for (QWidget *w : {ScopeSection, ParamSection, OptionsSection}) layout_->removeWidget(w);
  if (def.Layout == 1)
    for (QWidget *w : {ScopeSection, ParamSection, OptionsSection}) layout_->addWidget(w);
  else
    for (QWidget *w : {ParamSection, OptionsSection, ScopeSection}) layout_->addWidget(w);

  // Captions depend on the new definition, so they are applied again here.
  SetCaptions(language_);
  setUpdatesEnabled(true);
}

void TSettingsContainerActionListDialogActionConfigContainer::SetCaptions(int32_t language) {
  language_ = language;
  const auto colon = [](int32_t id) { return Q(TextTable[id] + ":"); };
  const TActionListActionDefinition *def = actionList_ != nullptr ? actionList_->Definition(actionType_) : nullptr;
  if (def != nullptr) {
    // A negative text id keeps whatever caption the control already shows.
    if (def->Param1CaptionTextId >= 0) Param[0].caption->setText(colon(def->Param1CaptionTextId));
    if (def->Param2CaptionTextId >= 0) Param[1].caption->setText(colon(def->Param2CaptionTextId));
    if (def->Scope1CaptionTextId >= 0) Scope[0].caption->setText(colon(def->Scope1CaptionTextId));
    if (def->Scope2CaptionTextId >= 0) Scope[1].caption->setText(colon(def->Scope2CaptionTextId));
    if (def->Scope1AllTextId >= 0) Scope[0].all->SetCaption(TextTable[def->Scope1AllTextId]);
    if (def->Scope2AllTextId >= 0) Scope[1].all->SetCaption(TextTable[def->Scope2AllTextId]);
    if (def->Scope1SelectedTextId >= 0) Scope[0].selected->SetCaption(TextTable[def->Scope1SelectedTextId]);
    if (def->Scope2SelectedTextId >= 0) Scope[1].selected->SetCaption(TextTable[def->Scope2SelectedTextId]);
  }
  OptionsCaption->setText(Q(TextTable[txOptions]));
  // The flag letters in these captions match the option letters that GetAction writes.
  CaseBox->SetCaption(TextTable[txMatchCase] + " (-c)");
  RegexBox->SetCaption(TextTable[txInterpretAsRegularExpression] + " (-r)");
  MatchAllBox->SetCaption("-a (match all)");
}

void TSettingsContainerActionListDialogActionConfigContainer::LoadScope(TScopeRow &row, const std::string &text) {
  // The keywords are exact and case-sensitive. Any other text, including empty text, goes into the
  // edit with both boxes cleared.
  if (text == "SELECTED") {
    // Checking one box also clears the other through the toggled handlers, and the explicit call
    // keeps the result independent of them.
    row.selected->setChecked(true);
    row.all->setChecked(false);
    row.edit->clear();
  } else if (text == "ALL") {
    row.all->setChecked(true);
    row.selected->setChecked(false);
    row.edit->clear();
  } else {
    row.all->setChecked(false);
    row.selected->setChecked(false);
    row.edit->setText(Q(text));
  }
}

void TSettingsContainerActionListDialogActionConfigContainer::LoadParam(TParamRow &row, int32_t type,
                                                                        const std::string &value) {
  // Each case mirrors ParamText, so a value read out and loaded back lands in the same control.
  // Type 0 clears both text controls.
  switch (type) {
  case 0:
    row.edit->clear();
    row.memo->SetText("");
    break;
  case 1:
  case 3:
  case 4: row.edit->setText(Q(value)); break;
  // Stored memo text carries escaped line breaks, and they are turned back into real ones here.
  case 2: row.memo->SetText(UnescapeActionLineBreaks(value)); break;
  // Selects the choice whose string id equals the value.
  case 5: row.choices->SetSelectedStrId(value); break;
  default: break;
  }
}

void TSettingsContainerActionListDialogActionConfigContainer::LoadAction(int32_t actionIndex, const std::string &scope,
                                                                         const std::string &param1,
                                                                         const std::string &param2,
                                                                         const std::string &options) {
  // Called first so the shown and reset controls match the action before any values are written.
  SetActionType(actionIndex);
  const TActionListActionDefinition *def = actionList_ != nullptr ? actionList_->Definition(actionIndex) : nullptr;
  if (def == nullptr) return;
  if (def->Kind == 1 || def->Kind == 2) {
    LoadScope(Scope[0], scope);
  } else if (def->Kind == 3) {
    // Kind 3 stores both scopes as "first:second", split at the first colon. For example,
    // "ALL:foo" checks all in row one and writes foo into row two. Without a colon, neither row is
    // loaded.
    const size_t colon = scope.find(':');
    if (colon != std::string::npos) {
      LoadScope(Scope[0], scope.substr(0, colon));
      LoadScope(Scope[1], scope.substr(colon + 1));
    }
  }
  LoadParam(Param[0], def->Param1Type, param1);
  LoadParam(Param[1], def->Param2Type, param2);
  // The letters are searched anywhere in the string, so "-cr" and "rc" both tick case and regex,
  // and the dash is ignored.
  CaseBox->setChecked(options.find('c') != std::string::npos);
  RegexBox->setChecked(options.find('r') != std::string::npos);
  MatchAllBox->setChecked(options.find('a') != std::string::npos);
}

std::string TSettingsContainerActionListDialogActionConfigContainer::ScopeText(const TScopeRow &row) const {
  // All takes precedence over selected. With neither ticked, the raw edit text is returned
  // untrimmed.
  if (Ticked(row.all)) return "ALL";
  if (Ticked(row.selected)) return "SELECTED";
  return row.edit->text().toStdString();
}

std::string TSettingsContainerActionListDialogActionConfigContainer::ParamText(const TParamRow &row,
                                                                               int32_t type) const {
  switch (type) {
  case 1:
  case 3:
  case 4: return row.edit->text().toStdString();
  case 2: return row.memo->Text();
  case 5: return row.choices->SelectedStrId();
  default: return {};
  }
}

bool TSettingsContainerActionListDialogActionConfigContainer::GetAction(int32_t &actionIndex, std::string &scope,
                                                                        std::string &param1, std::string &param2,
                                                                        std::string &options) const {
  // The outputs are set before any check, so on failure they hold the current type and empty
  // strings.
  actionIndex = actionType_;
  scope.clear();
  param1.clear();
  param2.clear();
  options.clear();
  const TActionListActionDefinition *def = actionList_ != nullptr ? actionList_->Definition(actionType_) : nullptr;
  // Returns false when no list is attached or the current type has no definition.
  if (def == nullptr) return false;
  switch (def->Kind) {
  case 0:
  // Kinds 0 and 4 have no scope controls, so their scope comes from the definition.
  case 4: scope = FixedScopeText(*def); break;
  case 1:
  case 2: scope = ScopeText(Scope[0]); break;
  // The two scopes are joined with a colon to match the split in LoadAction.
  case 3: scope = ScopeText(Scope[0]) + ":" + ScopeText(Scope[1]); break;
  default: break;
  }
  param1 = ParamText(Param[0], def->Param1Type);
  param2 = ParamText(Param[1], def->Param2Type);
  const uint32_t allowed = def->AllowedOptions;
  // A box counts only if its bit is allowed, so a ticked but hidden box is dropped. The letters go
  // in the fixed order c, r, a; for example, case and match all ticked gives "-ca".
  if ((allowed & ActionOptionBit(alOptTypeCase)) && Ticked(CaseBox)) options += 'c';
  if ((allowed & ActionOptionBit(alOptTypeRegex)) && Ticked(RegexBox)) options += 'r';
  if ((allowed & ActionOptionBit(alOptTypeWholeMatch)) && Ticked(MatchAllBox)) options += 'a';
  // The dash is added only when at least one letter exists, so no options gives an empty string.
  if (!options.empty()) options.insert(options.begin(), '-');
  return true;
}

bool TSettingsContainerActionListDialogActionConfigContainer::GetActionRowCells(int32_t &actionIndex,
                                                                                TStrArray &cells) const {
  std::string scope, p1, p2, options;
  cells.clear();
  if (!GetAction(actionIndex, scope, p1, p2, options)) return false;
  // GetAction returned true, so actionList_ is set and this definition exists.
  const TActionListActionDefinition &def = *actionList_->Definition(actionIndex);
  // Only memo parameters are escaped, so every cell stays on one line. The cell order is name,
  // scope, param 1, param 2, options.
  if (def.Param1Type == 2) p1 = EscapeLineBreaks(p1);
  if (def.Param2Type == 2) p2 = EscapeLineBreaks(p2);
  cells = {def.Name, scope, p1, p2, options};
  return true;
}

std::string TSettingsContainerActionListDialogActionConfigContainer::GetActionTextLine() const {
  int32_t index = -1;
  std::string scope, p1, p2, options;
  if (!GetAction(index, scope, p1, p2, options)) return {};
  const TActionListActionDefinition &def = *actionList_->Definition(index);
  TStrArray words{def.Name};
  // Kinds 0 and 4 write no scope word here, unlike the table cells, which carry the fixed scope.
  if (def.Kind != 0 && def.Kind != 4) words.push_back(Trim(scope));
  // In the text line, every present parameter is escaped, not only memo ones.
  if (def.Param1Type != 0) words.push_back(EscapeLineBreaks(p1));
  if (def.Param2Type != 0) words.push_back(EscapeLineBreaks(p2));
  const std::string trimmed = Trim(options);
  // Options are written only for actions that accept letters.
  if (!trimmed.empty() && ActionAcceptsLetters(def)) words.push_back(trimmed);
  return ActionWordsToLine(words);
}

void TSettingsContainerActionListDialogActionConfigContainer::AddToTable(TVirtualListView &table) const {
  AddOrUpdateRow(table, -1);
}

void TSettingsContainerActionListDialogActionConfigContainer::AddOrUpdateRow(TVirtualListView &table,
                                                                             int32_t rowId) const {
  int32_t index = -1;
  TStrArray cells;
  // Nothing is added when the panel has no valid action.
  if (!GetActionRowCells(index, cells)) return;
  TVirtualListViewModel &model = table.Model();
  // Five string cells match the layout produced by GetActionRowCells.
  model.EnsureStrCellCount(5);
  // A row id of -1, or an id not found in the model, adds a new row. An unknown id is reused as
  // the new row's id, while -1 takes the next free id, and that id is at least 1.
  if (rowId == -1 || model.IndexOfID(rowId) < 0) {
    const int32_t id = rowId == -1 ? std::max(1, model.GetNextFreeID(1)) : rowId;
    model.AddItem(id, index, cells, {}, false);
    return;
  }
  const int32_t row = model.IndexOfID(rowId);
  // The item data keeps the definition index, so the row can be mapped back to its action.
  model.ItemRef(row).Data = index;
  model.SetItemByIndex(row, cells, {});
}

void TSettingsContainerActionListDialogActionConfigContainer::AddToTextField(TAdvancedMemo &textField) const {
  const std::string line = GetActionTextLine();
  // An empty line means GetAction failed, so nothing is appended.
  if (line.empty()) return;
  textField.appendPlainText(Q(line));
}

// --- New-action dialog ----------------------------------------------------------

TSettingsContainerActionListNewActionDialogSpr::TSettingsContainerActionListNewActionDialogSpr(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  // Qt deletes the dialog after it closes, so no pointer to it may be used after OnUnregister.
  setAttribute(Qt::WA_DeleteOnClose);
  // The dialog is modeless, so the user can keep working in the owner while adding actions.
  setModal(false);
  auto *main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto *top = new QWidget(this);
  auto *tl = new QVBoxLayout(top);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(0);
  label_ = BoldLabel("Action", top);
  label_->setWordWrap(true);
  label_->setContentsMargins(10, 10, 10, 5);
  tl->addWidget(label_);
  typeList_ = new TSettingsContainerActionListDialogActionTypeContainer(
      top, 10, 10, [this](QWidget *, int32_t value) {
        config_->SetActionType(value);
        FitToContent();
      });
  tl->addWidget(typeList_);
  main->addWidget(top);

  config_ = new TSettingsContainerActionListDialogActionConfigContainer(this, 10, 10);
  main->addWidget(config_);
  main->addStretch(1);

  auto *bottom = new QWidget(this);
  auto *bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(10, 10, 10, 10);
  bl->addStretch(1);
  addButton_ = new QPushButton("Add Action", bottom);
  cancelButton_ = new QPushButton("Cancel", bottom);
  addButton_->setProperty("tag", kTagAddAction);
  cancelButton_->setProperty("tag", kTagCancel);
  for (QPushButton *b : {addButton_, cancelButton_}) {
    b->setMinimumWidth(100);
    // With autoDefault off, neither button becomes the default button when it takes focus.
    b->setAutoDefault(false);
    bl->addWidget(b);
    // Both buttons route through ButtonClick by their tag.
    connect(b, &QPushButton::clicked, this, [this, b]() { ButtonClick(b->property("tag").toInt()); });
  }
  bottom->setMinimumWidth(kMinimumWidth);
  main->addWidget(bottom);
  // The window is held at the layout's size hint, so it grows and shrinks with the shown sections.
  main->setSizeConstraint(QLayout::SetFixedSize);
  resize(kMinimumWidth, 500);
}

// Not resizable: the layout holds the window at the size of what the chosen
// action shows; the bottom panel carries the minimum width.
void TSettingsContainerActionListNewActionDialogSpr::FitToContent() {
  // Invalidating and then activating recomputes the size now instead of at a later event.
  layout()->invalidate();
  layout()->activate();
}

TSettingsContainerActionListNewActionDialogSpr::~TSettingsContainerActionListNewActionDialogSpr() = default;

void TSettingsContainerActionListNewActionDialogSpr::Setup(int32_t dialogIndex, int32_t controlIndex,
                                                           TActionListObj *actionList, int32_t groupFilter,
                                                           int32_t language) {
  dialogIndex_ = dialogIndex;
  controlIndex_ = controlIndex;
  actionList_ = actionList;
  groupFilter_ = groupFilter;
  // The type list must be filled first, because Init takes its first selection as the starting
  // type.
  typeList_->Fill(actionList, groupFilter);
  config_->Init(actionList, groupFilter, typeList_->SelectedAction());
  // Runs after Init so the panel captions come from the chosen definition.
  SetLanguage(language);
  // The dialog is sized before centering so that rect() gives the final size.
  FitToContent();
  // The dialog is centred over the owner's top-level window, or else over the active window. The
  // check against this skips the case where the dialog itself is active. With no anchor, the
  // primary screen is used.
  const QWidget *anchor = parentWidget() != nullptr ? parentWidget()->window() : QApplication::activeWindow();
  if (anchor != nullptr && anchor != this) {
    move(anchor->geometry().center() - rect().center());
  } else if (const QScreen *screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
}

void TSettingsContainerActionListNewActionDialogSpr::SetLanguage(int32_t language) {
  // Every text is read from TextTable at call time.
  setWindowTitle(Q(TextTable[txNewAction]));
  label_->setText(Q(TextTable[txAction]));
  addButton_->setText(Q(TextTable[txAddAction]));
  cancelButton_->setText(Q(TextTable[txCancel]));
  typeList_->SetLanguage(language);
  config_->SetCaptions(language);
}

void TSettingsContainerActionListNewActionDialogSpr::ButtonClick(int32_t tag) {
  if (tag == kTagCancel) {
    close();
    return;
  }
  // Add does nothing without a container and a target callback.
  if (tag != kTagAddAction || Container == nullptr || !OnGetTarget) return;
  TVirtualListView *table = nullptr;
  TAdvancedMemo *textField = nullptr;
  // The callback fills in the table and/or text field that belong to controlIndex_.
  OnGetTarget(controlIndex_, table, textField);
  // A visible table wins, and the text field is used only when no visible table is returned. The
  // dialog stays open so more actions can be added.
  if (table != nullptr && !table->isHidden())
    config_->AddToTable(*table);
  else if (textField != nullptr && !textField->isHidden())
    config_->AddToTextField(*textField);
}

void TSettingsContainerActionListNewActionDialogSpr::closeEvent(QCloseEvent *event) {
  QDialog::closeEvent(event);
  // Unregistering happens only when the close is accepted, and only once even if close runs again.
  if (event->isAccepted() && !unregistered_) {
    unregistered_ = true;
    if (OnUnregister) OnUnregister(this, dialogIndex_);
  }
}

} // namespace ombrix
