/*
 * Keeps a list of registered UI controls, each tagged with a type code and an INI section and key,
 * plus a table of custom tabs and custom controls whose values are held both as text and as an
 * integer. SaveSettings walks the registered list, then the custom tabs, the code page and the
 * save-settings values, writes them all into one TConfigSaver, and stores it in the program
 * folder, the user folder or a given path. LoadSettings reads a file back in the same order and
 * pushes the values into the controls. Splitter ratios and collapsible splitter states are only
 * queued during a load, and ApplyPendingWindowValues applies them later when window sizes are
 * saved. Controls must be registered and custom controls declared before a load, because a load
 * only touches records that already exist.
 */
#include "app/OBLSettingsObject.h"
#include "app/OBLSettingsWindow.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLCodePages.h"
#include "base/OBLColors.h"
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/SplitterPanel.h"
#include "controls/SprComboBoxesText.h"
#include "controls/VirtualListView.h"
#include "filelist/FileListView.h"
#include "options/SettingsContainerSpr.h"
#include "output/SaveSettingsContainerSpr.h"
#include "texts/SprConsts.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace ombrix {

namespace {

// Strips spaces, tabs, CR and LF from both ends. Text made only of these gives an empty string,
// for example " 42\n" gives "42" and "\t " gives "".
std::string Trim(const std::string &text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A whole 32-bit integer with an optional sign, nothing else.
bool ParseInt(const std::string &text, int32_t &value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // A lone "+" or "-" has no digits and is rejected.
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // The cap of INT32_MAX + 1 lets "-2147483648" through, since its magnitude is one above
    // INT32_MAX. It also stops the int64 from overflowing on a long run of digits.
    if (v > int64_t(INT32_MAX) + 1) return false;
  }
  if (text[0] == '-') v = -v;
  // After the sign is applied, "+2147483648" fails here while "-2147483648" passes.
  if (v > INT32_MAX || v < INT32_MIN) return false;
  // The value is written only on success, so the caller's variable is left untouched on any
  // failure.
  value = int32_t(v);
  return true;
}

std::string WithSlash(std::string folder) {
  // Appends '/' only when it is missing, for example "cfg" gives "cfg/". An empty folder stays
  // empty, so callers can still tell that no folder was set.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string BaseNameWithoutExt(const std::string &path) {
  // completeBaseName drops only the last suffix, for example "a.b.ini" gives "a.b".
  return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

std::string FileNameOf(const std::string &path) {
  return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

bool FileExists(const std::string &path) {
  const QFileInfo info(QString::fromStdString(path));
  // Returns false both for a missing path and for a directory.
  return info.exists() && info.isFile();
}

// Custom control kinds come in caption-on-top and caption-on-right pairs; this checks both members
// of a pair.
bool IsKind(int32_t kind, int32_t a, int32_t b) { return kind == a || kind == b; }

// Registration type 1 for the real file list. The list may go before the
// settings object does; then every call does nothing.
class TRegisteredFileList final : public QObject, public ISettingsFileList {
public:
  // Parenting the adapter to owner makes Qt delete it along with the owner. list_ is a QPointer,
  // so it turns null once the list is destroyed.
  TRegisteredFileList(TFileListView *list, QObject *owner) : QObject(owner), list_(list) {}

  void SaveSettingsToINI(TDocINI &ini, const std::string &section, bool saveColumnWidths,
                         bool onlyChanges) override {
    // The list writes only through a TConfigSaver. Any other TDocINI, or a list that is already
    // gone, makes the call do nothing.
    if (auto *saver = dynamic_cast<TConfigSaver *>(&ini); saver && list_)
      list_->SaveSettings(*saver, saveColumnWidths, section, onlyChanges);
  }
  void LoadSettingsFromINI(const TDocINI &ini, const std::string &section, bool useDefaults) override {
    if (auto *saver = dynamic_cast<const TConfigSaver *>(&ini); saver && list_)
      list_->LoadSettings(*saver, section, useDefaults);
  }
  void ResetSettings() override {
    if (list_) list_->ResetSettings();
  }
  // The list copies the texts of the language already loaded.
  void SetLanguage(int32_t) override {
    // Only the TFileListViewSpr variant receives the call; the language id passed in is not used.
    if (auto *spr = qobject_cast<TFileListViewSpr *>(list_.data())) spr->SetLanguage();
  }

private:
  QPointer<TFileListView> list_;
};

} // namespace

TSettingsObj::TSettingsObj(QObject *owner) : QObject(owner) {}

// Also derives the start file name, for example "ini" gives "start.ini". LoadStartSettings,
// SaveOnExit, ListProfiles and LoadSettings' result message all use that name, so this must be set
// first.
void TSettingsObj::SetProgFileExtSettings(const std::string &ext) {
  progFileExtSettings_ = ext;
  startFileName_ = "start." + ext;
}

void TSettingsObj::SetAutoSaveOnExit(bool value) {
  // The callback fires only on a real change. LoadSettings and the other two bool fields are
  // assigned directly there, so a load does not fire it.
  if (autoSaveOnExit_ == value) return;
  autoSaveOnExit_ = value;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetSaveToAppDir(bool value) {
  if (saveToAppDir_ == value) return;
  saveToAppDir_ = value;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetSaveWindowSize(bool value) {
  if (saveWindowSize_ == value) return;
  saveWindowSize_ = value;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

std::string TSettingsObj::ProgramFolder() const {
  // An empty override falls back to GetProgramFolder. An override gets a trailing slash so that
  // callers can append a file name directly.
  return programFolder_.empty() ? GetProgramFolder() : WithSlash(programFolder_);
}

std::string TSettingsObj::UserFolder() const {
  // Same rule as ProgramFolder, falling back to the configuration folder for ProgName.
  return userFolder_.empty() ? GetUserConfigFolder(ProgName) : WithSlash(userFolder_);
}

// --- Registration -----------------------------------------------------------

int32_t TSettingsObj::RegisterControl(QObject *control, int32_t typeCode, const std::string &section,
                                      const std::string &key, int32_t defaultInt, const std::string &defaultStr) {
  // Records are only ever appended in this code, so the returned index stays valid. Control is a
  // plain QObject pointer. Save, load and reset identify the control with dynamic_cast, so a
  // control of the wrong class is skipped rather than used.
  TSORegisteredControlRec rec;
  rec.Control = control;
  rec.TypeCode = typeCode;
  rec.Section = section;
  rec.Key = key;
  rec.DefaultInt = defaultInt;
  rec.DefaultStr = defaultStr;
  registered_.push_back(std::move(rec));
  return int32_t(registered_.size()) - 1;
}

int32_t TSettingsObj::RegisterSettingsContainer(TSettingsContainerSpr *container) {
  return RegisterControl(container, soSettingsContainer, "", "", 0, "");
}

int32_t TSettingsObj::RegisterFileListView(ISettingsFileList *list, const std::string &section) {
  // If the interface object is not a QObject, Control becomes null. Save, load, reset and language
  // changes go through FileList alone, so they still work.
  const int32_t index = RegisterControl(dynamic_cast<QObject *>(list), soFileListView, section, "", 0, "");
  registered_[size_t(index)].FileList = list;
  return index;
}

int32_t TSettingsObj::RegisterFileListView(TFileListView *list, const std::string &section) {
  // The adapter is parented to this settings object and keeps only a guarded pointer to the list.
  // The record's Control is the list itself.
  auto *adapter = new TRegisteredFileList(list, this);
  const int32_t index = RegisterControl(list, soFileListView, section, "", 0, "");
  registered_[size_t(index)].FileList = adapter;
  return index;
}

int32_t TSettingsObj::RegisterSaveSettingsContainer(TSaveSettingsContainerSpr *panel, const std::string &section) {
  return RegisterControl(panel, soSaveSettingsContainer, section, "", 0, "");
}

int32_t TSettingsObj::RegisterCheckBox(QObject *box, const std::string &section, const std::string &key,
                                       bool defaultState) {
  // The default is kept both as an int and as the text that would be written, so either form can
  // be compared against the current value.
  return RegisterControl(box, soCheckBox, section, key, defaultState ? 1 : 0, defaultState ? "1" : "0");
}

int32_t TSettingsObj::RegisterRadioButton(QObject *button, const std::string &section, const std::string &key,
                                          bool defaultState) {
  return RegisterControl(button, soRadioButton, section, key, defaultState ? 1 : 0, defaultState ? "1" : "0");
}

int32_t TSettingsObj::RegisterComboBox(QObject *box, const std::string &section, const std::string &key,
                                       const std::string &defaultText) {
  return RegisterControl(box, soComboBox, section, key, 0, defaultText);
}

int32_t TSettingsObj::RegisterTextComboBox(QObject *box, const std::string &section, const std::string &key,
                                           const std::string &defaultText) {
  return RegisterControl(box, soTextComboBox, section, key, 0, defaultText);
}

int32_t TSettingsObj::RegisterSplitterRatio(QObject *panel, const std::string &section, const std::string &key) {
  return RegisterControl(panel, soSplitterRatio, section, key, 0, "");
}

int32_t TSettingsObj::RegisterPanelState(QObject *panel, const std::string &section, const std::string &key,
                                         bool defaultOpen) {
  return RegisterControl(panel, soPanelState, section, key, defaultOpen ? 1 : 0, defaultOpen ? "1" : "0");
}

int32_t TSettingsObj::RegisterCollapsibleSplitter(QObject *panel, const std::string &section,
                                                  const std::string &ratioKey, const std::string &stateKey) {
  // Registers up to two records for one panel: the ratio record, then the state record with
  // default 1. Returns the index of the last record registered, or 0 when both keys are empty.
  int32_t result = 0;
  if (!ratioKey.empty()) result = RegisterControl(panel, soCollapsibleSplitterRatio, section, ratioKey, 0, "");
  if (!stateKey.empty()) result = RegisterControl(panel, soCollapsibleSplitterState, section, stateKey, 1, "1");
  return result;
}

int32_t TSettingsObj::RegisterFlipPanel(QWidget *panel, bool flip) {
  const int32_t index = RegisterControl(panel, soFlipPanel, "", "", 0, "");
  // Flag1 decides whether a language change flips this panel's children.
  registered_[size_t(index)].Flag1 = flip;
  return index;
}

int32_t TSettingsObj::RegisterVirtualListView(QObject *list, const std::string &key) {
  return RegisterControl(list, soVirtualListView, "", key, 0, "");
}

// --- Saving ---------------------------------------------------------------------

void TSettingsObj::WriteCustomControl(TConfigSaver &ini, const std::string &section,
                                      const TSOCustomControlRec &rec) const {
  // Non-stored entries such as labels and group buttons are never written. When
  // SaveNoDefaultValues is on, a value whose text equals the default text is skipped; the
  // comparison is on the raw text, so " 1" and "1" count as different.
  if (!rec.Stored) return;
  if (SaveNoDefaultValues && rec.ValueStr == rec.DefaultStr) return;
  ini.WriteString(section, rec.INIKey, rec.ValueStr);
}

bool TSettingsObj::SaveSettings(int32_t location, const std::string &fileName, bool showResult) {
  TConfigSaver ini;
  // The same flag is handed to the containers and file lists, so they skip their own default
  // values as well.
  const bool onlyChanges = SaveNoDefaultValues;
  for (auto &rec : registered_) {
    switch (rec.TypeCode) {
    case soSettingsContainer:
      if (auto *c = dynamic_cast<TSettingsContainerSpr *>(rec.Control)) c->SaveToINI(ini, onlyChanges);
      break;
    case soFileListView:
      // saveWindowSize_ doubles as the column-width switch, so column widths are saved only when
      // window sizes are.
      if (rec.FileList) rec.FileList->SaveSettingsToINI(ini, rec.Section, saveWindowSize_, onlyChanges);
      break;
    case soSaveSettingsContainer:
      if (auto *c = dynamic_cast<TSaveSettingsContainerSpr *>(rec.Control)) c->SaveToINI(ini, rec.Section, onlyChanges);
      break;
    case soCheckBox:
    case soRadioButton:
      if (auto *b = dynamic_cast<QAbstractButton *>(rec.Control)) {
        const int32_t state = b->isChecked() ? 1 : 0;
        if (!(onlyChanges && state == rec.DefaultInt)) ini.WriteString(rec.Section, rec.Key, state ? "1" : "0");
      }
      break;
    case soComboBox:
    case soTextComboBox: {
      std::string text;
      // TextRaw is used only when the record was registered as a text combo box. Otherwise the
      // shown text of a plain QComboBox is used, and if neither cast matches nothing is written.
      if (auto *t = dynamic_cast<TTextComboBox *>(rec.Control); t && rec.TypeCode == soTextComboBox)
        text = t->TextRaw();
      else if (auto *c = dynamic_cast<QComboBox *>(rec.Control))
        text = c->currentText().toStdString();
      else
        break;
      if (!(onlyChanges && text == rec.DefaultStr)) ini.WriteString(rec.Section, rec.Key, text);
      break;
    }
    case soVirtualListView:
      if (auto *l = dynamic_cast<TVirtualListView *>(rec.Control)) {
        TStrArray2D table;
        // The table is always written, whatever SaveNoDefaultValues says.
        l->Model().SaveToStrArray2D(table, rec.Flag1, rec.Flag2, false);
        ini.WriteStrArray2D(rec.Section, rec.Key, table);
      }
      break;
    default:
      break;
    }
  }
  // Tabs form the outer loop, so each control is written under its own tab's Name as the section,
  // in tab order. Controls with any other TabIndex are not written by this loop.
  for (size_t tab = 0; tab < customTabs_.size(); ++tab)
    for (const auto &rec : customControls_)
      if (rec.TabIndex == int32_t(tab)) WriteCustomControl(ini, customTabs_[tab].Name, rec);
  if (TabCodePage) {
    std::string name = CodePageToStrId(CodePage);
    // The code page id is written in upper case; on load StrToCodePage turns it back into a
    // number.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    ini.WriteString("textfiles", "codepage", name);
    ini.WriteBool("textfiles", "bom", CodePageWriteBOM);
  }
  if (TabSaveSettings) {
    // With onlyChanges, each flag is written only when it differs from the value LoadSettings
    // assumes for a missing key: false for autosave and location, true for windowsize.
    if (!onlyChanges || autoSaveOnExit_) ini.WriteBool("settings", "autosave", autoSaveOnExit_);
    if (!onlyChanges || saveToAppDir_) ini.WriteBool("settings", "location", saveToAppDir_);
    if (!onlyChanges || !saveWindowSize_) ini.WriteBool("settings", "windowsize", saveWindowSize_);
    for (const auto &rec : customControls_)
      if (rec.TabIndex == kSaveSettingsTab) WriteCustomControl(ini, "settings", rec);
  }
  // The owner's keys are added last, just before the file is written, so they can overwrite
  // built-in keys.
  if (OnSaveSettings) OnSaveSettings(ini);
  // The writer's own result: a failed write over an old file must not count
  // as saved just because the old file is still there.
  bool ok = false;
  // Location 0 is the program folder, 1 is the user folder and 2 means fileName is a full path.
  // Any other value writes nothing and reports failure.
  switch (location) {
  case 0:
    ok = ini.SaveToFile(ProgramFolder() + fileName);
    break;
  case 1:
    if (userFolder_.empty()) {
      // With no custom user folder, the writer picks the folder from ProgName on its own.
      ok = ini.SaveToUserFolder(fileName, ProgName);
    } else {
      // Creates the custom folder and any missing parents, since SaveToFile is given a full path
      // inside it.
      QDir().mkpath(QString::fromStdString(userFolder_));
      ok = ini.SaveToFile(UserFolder() + fileName);
    }
    break;
  case 2:
    ok = ini.SaveToFile(fileName);
    break;
  default:
    break;
  }
  if (showResult) ShowResult(ok, txTheSettingsHaveBeenSavedSuccessfully, txFileCouldNotBeCreated);
  return ok;
}

void TSettingsObj::ShowResult(bool ok, int32_t okText, int32_t failText) {
  // TextTable is indexed by text id. Only the id for the outcome that happened is used, so callers
  // pass 0 for the other one.
  if (ok)
    ShowOKDialog(TextTable[txInformation], TextTable[okText], TextTable[txOK]);
  else
    ShowOKDialog(TextTable[txError], TextTable[failText], TextTable[txOK]);
}

bool TSettingsObj::SaveWindowValues(TConfigSaver &ini) {
  // Nothing is written when window sizes are not saved. The method always returns true.
  if (!saveWindowSize_) return true;
  for (const auto &rec : registered_) {
    switch (rec.TypeCode) {
    case soSplitterRatio:
      if (auto *p = dynamic_cast<TSplitterPanel *>(rec.Control)) {
        const int32_t v = p->GetSplitterProportionAsInt();
        // A ratio below 1 is not written. Ratios have no default, so SaveNoDefaultValues does not
        // apply to them.
        if (v >= 1) ini.WriteInteger(rec.Section, rec.Key, v);
      }
      break;
    case soCollapsibleSplitterRatio:
      if (auto *p = dynamic_cast<TCollapsibleSplitterPanel *>(rec.Control)) {
        const int32_t v = p->GetSplitterProportionAsInt();
        if (v >= 1) ini.WriteInteger(rec.Section, rec.Key, v);
      }
      break;
    case soPanelState:
      if (auto *p = dynamic_cast<TSectionPanel *>(rec.Control)) {
        const int32_t v = p->GetOpen();
        // The open state is compared with DefaultInt, so a panel in its default state is skipped
        // when SaveNoDefaultValues is on.
        if (!(SaveNoDefaultValues && v == rec.DefaultInt)) ini.WriteInteger(rec.Section, rec.Key, v);
      }
      break;
    case soCollapsibleSplitterState:
      if (auto *p = dynamic_cast<TCollapsibleSplitterPanel *>(rec.Control)) {
        const int32_t v = p->GetOpenState();
        if (!(SaveNoDefaultValues && v == rec.DefaultInt)) ini.WriteInteger(rec.Section, rec.Key, v);
      }
      break;
    default:
      break;
    }
  }
  return true;
}

// --- Loading --------------------------------------------------------------------

bool TSettingsObj::ReadCustomControl(const TConfigSaver &ini, const std::string &section, TSOCustomControlRec &rec,
                                     bool onlyIntegers) {
  // Returns false, leaving both values unchanged, for a non-stored entry, or when the key is
  // missing and LoadDefaultValueIfNoKey is off.
  if (!rec.Stored) return false;
  std::string text;
  if (!ini.TryReadString(section, rec.INIKey, text)) {
    if (!LoadDefaultValueIfNoKey) return false;
    text = rec.DefaultStr;
  }
  // ValueStr keeps the raw text, while the integer is parsed from the trimmed text, for example "
  // 12 " gives ValueStr " 12 " and ValueInt 12.
  rec.ValueStr = text;
  const std::string trimmed = Trim(text);
  int32_t number = 0;
  if (ParseInt(trimmed, number)) {
    rec.ValueInt = number;
    return true;
  }
  // With onlyIntegers, non-numeric text still updates ValueStr but leaves ValueInt as it was.
  if (onlyIntegers) return true;
  const int32_t kind = rec.Kind;
  // A radio group stores the chosen member's StringID. A matching member yields that member's ID,
  // which holds its member value. Without a match the group's default is used, and member indices
  // outside the table are skipped.
  if (kind == ctRadioGroup) {
    number = rec.DefaultInt;
    for (int32_t member : rec.Members)
      if (member >= 0 && size_t(member) < customControls_.size() && customControls_[size_t(member)].StringID == trimmed) {
        number = customControls_[size_t(member)].ID;
        break;
      }
  } else if (IsKind(kind, ctCodePageComboBoxTextTop, ctCodePageComboBoxTextRight)) {
    number = StrToCodePage(text);
  } else if (IsKind(kind, ctAlignmentComboBoxTextTop, ctAlignmentComboBoxTextRight)) {
    // Matches are exact and case-sensitive on the trimmed text: "right" gives 1, "center" gives 2
    // and anything else gives 0. The vertical and font-style branches below work the same way.
    number = trimmed == "right" ? 1 : trimmed == "center" ? 2 : 0;
  } else if (IsKind(kind, ctAlignmentVerticalComboBoxTextTop, ctAlignmentVerticalComboBoxTextRight)) {
    number = trimmed == "center" ? 1 : trimmed == "bottom" ? 2 : 0;
  } else if (IsKind(kind, ctFontStyleComboBoxTextTop, ctFontStyleComboBoxTextRight)) {
    number = trimmed == "bold" ? 1 : trimmed == "italic" ? 2 : trimmed == "bold-italic" ? 3 : 0;
  } else {
    // Any other kind with non-numeric text gets 0, for example an edit holding "abc" keeps
    // ValueStr "abc" but has ValueInt 0.
    number = 0;
  }
  rec.ValueInt = number;
  return true;
}

std::string CommandLineSettingsPath(const std::string &parameter) {
  const QFileInfo file(QString::fromStdString(parameter));
  // A parameter that is not an existing file is returned unchanged. An existing file gets its
  // absolute path, which Qt writes with '/', so LoadSettings treats it as a direct path.
  if (parameter.empty() || !file.isFile()) return parameter;
  return file.absoluteFilePath().toStdString();
}

bool TSettingsObj::LoadSettings(const std::string &fileName, bool showResult) {
  TConfigSaver ini;
  bool found = false;
  // Looks in the program folder first, then in the default or custom user folder; the first file
  // that loads wins.
  const auto tryPlaces = [&](const std::string &name) {
    if (ini.LoadFromFile(ProgramFolder() + name)) return true;
    if (userFolder_.empty()) return ini.LoadFromUserFolder(name, ProgName);
    return ini.LoadFromFile(UserFolder() + name);
  };
  // A name containing '/' is loaded only from that exact path. A bare name is tried as given and
  // then with the settings extension, for example "work" and then "work.ini". An empty name loads
  // nothing and reports not found.
  if (fileName.find('/') != std::string::npos)
    found = FileExists(fileName) && ini.LoadFromFile(fileName);
  else if (!fileName.empty())
    found = tryPlaces(fileName) || tryPlaces(fileName + "." + progFileExtSettings_);
  if (found) {
    const bool useDefaults = LoadDefaultValueIfNoKey;
    for (auto &rec : registered_) {
      std::string text;
      // Containers and file lists have no key, so present stays false for them; they read their
      // own keys from the whole ini.
      const bool present = !rec.Key.empty() && ini.TryReadString(rec.Section, rec.Key, text);
      switch (rec.TypeCode) {
      case soSettingsContainer:
        if (auto *c = dynamic_cast<TSettingsContainerSpr *>(rec.Control)) c->LoadFromINI(ini, useDefaults);
        break;
      case soFileListView:
        if (rec.FileList) rec.FileList->LoadSettingsFromINI(ini, rec.Section, useDefaults);
        break;
      case soSaveSettingsContainer:
        if (auto *c = dynamic_cast<TSaveSettingsContainerSpr *>(rec.Control)) c->LoadFromINI(ini, rec.Section, useDefaults);
        break;
      case soCheckBox:
      case soRadioButton:
        if (auto *b = dynamic_cast<QAbstractButton *>(rec.Control)) {
          if (present)
            b->setChecked(text == "1");
          else if (useDefaults)
            b->setChecked(rec.DefaultInt == 1);
        }
        break;
      case soComboBox:
        if (auto *c = dynamic_cast<QComboBox *>(rec.Control)) {
          // With the key missing and defaults off, the combo box keeps its current text.
          if (present || useDefaults) c->setCurrentText(QString::fromStdString(present ? text : rec.DefaultStr));
        }
        break;
      case soTextComboBox:
        if (auto *c = dynamic_cast<TTextComboBox *>(rec.Control)) {
          if (present || useDefaults) {
            c->SetTextRaw(present ? text : rec.DefaultStr);
            // The language is applied after the raw text is set, so the displayed text follows the
            // current Language.
            c->SetLanguage(Language);
          }
        }
        break;
      case soSplitterRatio:
      case soCollapsibleSplitterRatio: {
        int32_t v = 0;
        // Ratios are only queued, not applied now. Non-integer text is ignored, and a missing key
        // queues nothing because ratios have no default. Each load appends to the queue, so after
        // two loads the later value is applied last.
        if (present && ParseInt(text, v)) AddPendingWindowValue(rec.Control, rec.TypeCode, v, "");
        break;
      }
      case soCollapsibleSplitterState: {
        int32_t v = 0;
        if (present && ParseInt(text, v))
          AddPendingWindowValue(rec.Control, rec.TypeCode, v, "");
        else if (!present && useDefaults)
          AddPendingWindowValue(rec.Control, rec.TypeCode, rec.DefaultInt, "");
        break;
      }
      case soVirtualListView:
        if (auto *l = dynamic_cast<TVirtualListView *>(rec.Control)) {
          TStrArray2D table;
          // A missing or empty table leaves the list's current items in place.
          if (ini.TryReadStrArray2D(rec.Section, rec.Key, table) && !table.empty())
            l->Model().LoadFromStrArray2D(table, rec.Flag1, rec.Flag2, true);
        }
        break;
      default:
        break;
      }
    }
    // Custom controls are read after the registered controls, using the same tab-name sections as
    // SaveSettings.
    for (size_t tab = 0; tab < customTabs_.size(); ++tab)
      for (auto &rec : customControls_)
        if (rec.TabIndex == int32_t(tab)) ReadCustomControl(ini, customTabs_[tab].Name, rec, false);
    if (TabCodePage) {
      // The current values serve as fallbacks, so missing keys leave the code page and BOM flag
      // unchanged.
      CodePage = StrToCodePage(ini.ReadString("textfiles", "codepage", CodePageToStrId(CodePage)));
      CodePageWriteBOM = ini.ReadBool("textfiles", "bom", CodePageWriteBOM);
    }
    if (TabSaveSettings) {
      // With useDefaults, missing keys reset these to false, false and true; without it they keep
      // their current values.
      autoSaveOnExit_ = ini.ReadBool("settings", "autosave", useDefaults ? false : autoSaveOnExit_);
      saveToAppDir_ = ini.ReadBool("settings", "location", useDefaults ? false : saveToAppDir_);
      saveWindowSize_ = ini.ReadBool("settings", "windowsize", useDefaults ? true : saveWindowSize_);
      for (auto &rec : customControls_)
        if (rec.TabIndex == kSaveSettingsTab) ReadCustomControl(ini, "settings", rec, true);
    }
    // The order matters: the window gets the built-in values first, then OnLoadSettings reads its
    // own keys, and only then are the custom values pushed into their controls.
    if (window_) window_->PutValuesIntoControls();
    if (OnLoadSettings) OnLoadSettings(ini);
    PutCustomValuesIntoControls();
  }
  if (showResult) {
    if (found)
      ShowResult(true, txTheSettingsHaveBeenLoadedSuccessfully, 0);
    else
      ShowResult(false, 0, fileName == startFileName_ ? txAtTheMomentYouDoNot : txFileNotFound);
  }
  return found;
}

bool TSettingsObj::LoadPanelStates(TConfigSaver &ini) {
  // Panel states are not handled by LoadSettings; the caller passes its own ini here. Only the
  // value 1 opens a panel.
  if (!saveWindowSize_) return true;
  for (const auto &rec : registered_) {
    if (rec.TypeCode != soPanelState) continue;
    auto *p = dynamic_cast<TSectionPanel *>(rec.Control);
    if (!p) continue;
    int32_t v = 0;
    if (ini.TryReadInteger(rec.Section, rec.Key, v))
      p->SetOpen(v == 1);
    else if (LoadDefaultValueIfNoKey)
      p->SetOpen(rec.DefaultInt == 1);
  }
  return true;
}

int32_t TSettingsObj::AddPendingWindowValue(QObject *control, int32_t typeCode, int32_t value,
                                            const std::string &text) {
  // Returns the new entry's position in the queue.
  pending_.push_back({control, typeCode, value, text});
  return int32_t(pending_.size()) - 1;
}

bool TSettingsObj::ApplyPendingWindowValues() {
  // When window sizes are not saved, the queue is kept rather than cleared. The method always
  // returns true.
  if (!saveWindowSize_ || pending_.empty()) return true;
  for (const auto &p : pending_) {
    if (p.TypeCode == soSplitterRatio) {
      if (auto *s = dynamic_cast<TSplitterPanel *>(p.Control)) s->SetSplitterProportionAsInt(p.Value);
    } else if (auto *s = dynamic_cast<TCollapsibleSplitterPanel *>(p.Control)) {
      if (p.TypeCode == soCollapsibleSplitterRatio) s->SetSplitterProportionAsInt(p.Value);
      if (p.TypeCode == soCollapsibleSplitterState) s->SetOpenState(p.Value);
    }
  }
  // Clearing the queue stops a later show from applying the same values again.
  pending_.clear();
  return true;
}

void TSettingsObj::OwnerFormShow() {
  if (saveWindowSize_) ApplyPendingWindowValues();
}

bool TSettingsObj::LoadStartSettings() {
  bool result = true;
  // In batch mode the start file is loaded only when BatchLoadStartSettingsInBatchMode is set.
  // Then each command-line parameter whose suffix matches the settings extension, ignoring case,
  // is loaded in order, so later files override earlier ones. The result is that of the last load,
  // or true if none ran.
  if (!BatchMode || BatchLoadStartSettingsInBatchMode) result = LoadSettings(startFileName_, false);
  const QString ext = QString::fromStdString(progFileExtSettings_);
  for (const auto &param : CommandLineParams) {
    if (QFileInfo(QString::fromStdString(param)).suffix().compare(ext, Qt::CaseInsensitive) == 0)
      result = LoadSettings(CommandLineSettingsPath(param), false);
  }
  return result;
}

void TSettingsObj::SaveOnExit() {
  // Saves to the program folder when saveToAppDir_ is set, otherwise to the user folder. Nothing
  // is saved in batch mode, and the result is neither shown nor returned.
  if (autoSaveOnExit_ && !BatchMode) SaveSettings(saveToAppDir_ ? 0 : 1, startFileName_, false);
}

// --- Profiles -------------------------------------------------------------------

TStrArray TSettingsObj::ListProfiles(bool programFolder, bool userFolder) const {
  // Collects full paths from the user folder and then the program folder, drops any file named
  // like the start file, and sorts the result by full path.
  TStrArray list;
  const auto addFrom = [&](const std::string &folder) {
    if (folder.empty()) return;
    const QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) return;
    const auto names = dir.entryList({"*." + QString::fromStdString(progFileExtSettings_)}, QDir::Files);
    for (const auto &name : names) list.push_back(folder + name.toStdString());
  };
  if (userFolder) addFrom(UserFolder());
  if (programFolder) addFrom(ProgramFolder());
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::string &path) { return FileNameOf(path) == startFileName_; }),
             list.end());
  std::sort(list.begin(), list.end());
  return list;
}

TStrArray TSettingsObj::ListProfileNames(bool programFolder, bool userFolder) const {
  std::set<std::string> names;
  // The set merges names found in both folders and sorts them, for example "a.ini" in both folders
  // gives a single "a".
  for (const auto &path : ListProfiles(programFolder, userFolder)) names.insert(BaseNameWithoutExt(path));
  return TStrArray(names.begin(), names.end());
}

// --- Reset and language ---------------------------------------------------------

void TSettingsObj::ResetSettings() {
  // The code page and BOM are reset before PutValuesIntoControls so that the window shows the
  // reset values.
  CodePage = 65001;
  CodePageWriteBOM = false;
  if (window_) window_->PutValuesIntoControls();
  for (auto &rec : customControls_) {
    rec.ValueStr = rec.DefaultStr;
    rec.ValueInt = rec.DefaultInt;
  }
  for (auto &rec : registered_) {
    switch (rec.TypeCode) {
    case soSettingsContainer:
      if (auto *c = dynamic_cast<TSettingsContainerSpr *>(rec.Control)) c->ResetToDefaults();
      break;
    case soFileListView:
      if (rec.FileList) rec.FileList->ResetSettings();
      break;
    case soSaveSettingsContainer:
      if (auto *c = dynamic_cast<TSaveSettingsContainerSpr *>(rec.Control)) c->ResetOptions();
      break;
    case soCheckBox:
    case soRadioButton:
      if (auto *b = dynamic_cast<QAbstractButton *>(rec.Control)) b->setChecked(rec.DefaultInt == 1);
      break;
    case soComboBox:
      if (auto *c = dynamic_cast<QComboBox *>(rec.Control)) c->setCurrentText(QString::fromStdString(rec.DefaultStr));
      break;
    case soTextComboBox:
      if (auto *c = dynamic_cast<TTextComboBox *>(rec.Control)) {
        c->SetTextRaw(rec.DefaultStr);
        c->SetLanguage(Language);
      }
      break;
    case soPanelState:
      if (auto *p = dynamic_cast<TSectionPanel *>(rec.Control)) p->SetOpen(rec.DefaultInt == 1);
      break;
    case soCollapsibleSplitterState:
      if (auto *p = dynamic_cast<TCollapsibleSplitterPanel *>(rec.Control)) p->SetOpenState(rec.DefaultInt);
      break;
    case soVirtualListView:
      // Resetting a virtual list empties it.
      if (auto *l = dynamic_cast<TVirtualListView *>(rec.Control)) l->Model().DeleteAllItems();
      break;
    default:
      break;
    }
  }
  PutCustomValuesIntoControls();
  if (OnResetSettings) OnResetSettings(this);
}

// Has each registered settings container rebuild its controls.
void TSettingsObj::RefreshSettingsContainers() {
  for (auto &rec : registered_)
    if (rec.TypeCode == soSettingsContainer)
      if (auto *c = dynamic_cast<TSettingsContainerSpr *>(rec.Control)) c->BuildControls();
}

void TSettingsObj::ApplyLanguageToRegisteredControls(int32_t languageId) {
  for (auto &rec : registered_) {
    switch (rec.TypeCode) {
    case soSettingsContainer:
      if (auto *c = dynamic_cast<TSettingsContainerSpr *>(rec.Control)) c->SetLanguage(languageId);
      break;
    case soFileListView:
      if (rec.FileList) rec.FileList->SetLanguage(languageId);
      break;
    case soSaveSettingsContainer:
      if (auto *c = dynamic_cast<TSaveSettingsContainerSpr *>(rec.Control)) c->SetLanguage(languageId);
      break;
    case soTextComboBox:
      if (auto *c = dynamic_cast<TTextComboBox *>(rec.Control)) c->SetLanguage(languageId);
      break;
    case soFlipPanel:
      // Only panels registered with flip set are flipped.
      if (auto *w = dynamic_cast<QWidget *>(rec.Control); w && rec.Flag1) FlipChildrenForLanguage(w, languageId);
      break;
    default:
      break;
    }
  }
}

// Sets the same appendix and URL part on every registered settings container.
void TSettingsObj::SetContainersURLAppendix(const std::string &appendix, const std::string &urlPart) {
  for (auto &rec : registered_)
    if (rec.TypeCode == soSettingsContainer)
      if (auto *c = dynamic_cast<TSettingsContainerSpr *>(rec.Control)) {
        c->URLAppendix = appendix;
        c->URLAppendixForURLPart = urlPart;
      }
}

// --- Custom tabs and controls ---------------------------------------------------

int32_t TSettingsObj::AddCustomTab(int32_t captionID, const std::string &name) {
  // The menu caption starts equal to the tab caption; SetCustomTabMenuCaptionID changes it
  // separately.
  TSOCustomTabRec rec;
  rec.CaptionID = captionID;
  rec.MenuCaptionID = captionID;
  rec.Name = name;
  customTabs_.push_back(std::move(rec));
  return int32_t(customTabs_.size()) - 1;
}

int32_t TSettingsObj::AddCustomControl(int32_t tab, int32_t captionID, bool stored, const std::string &iniKey,
                                       int32_t valueInt, const std::string &valueStr, int32_t id, bool addBeside,
                                       int32_t indent, int32_t width) {
  const int32_t count = int32_t(customControls_.size());
  // An id of -1 means the next slot at the end. Ids below -1 are rejected, and an explicit id
  // whose slot is already used throws with the INI key in the message.
  if (id < -1) throw std::invalid_argument("SO-CONTROL-ID " + std::to_string(id));
  if (id >= 0 && id < count && customControls_[size_t(id)].Used)
    throw std::runtime_error("SO-CONTROL-ID " + std::to_string(id) + " ALREADY IN USE - LEN=" +
                             std::to_string(count) + " - INIKEY=" + iniKey);
  const int32_t index = id == -1 ? count : id;
  // Slots skipped by an explicit id stay unused until declared.
  if (index >= count) {
    // Example: with 3 controls and id 6, the table grows to 7, slots 3 to 5 are marked unused and
    // slot 6 gets the new record. A later id of -1 gets 7, and an explicit id of 4 fills the gap.
    customControls_.resize(size_t(index) + 1);
    for (size_t i = size_t(count); i < customControls_.size(); ++i) customControls_[i].Used = false;
  }
  TSOCustomControlRec rec;
  rec.TabIndex = tab;
  rec.CaptionID = captionID;
  rec.Stored = stored;
  rec.INIKey = iniKey;
  // Value and default start equal; reset, saving and GetCustomValue* compare against or fall back
  // to these.
  rec.ValueInt = rec.DefaultInt = valueInt;
  rec.ValueStr = rec.DefaultStr = valueStr;
  rec.ID = index;
  rec.AddBeside = addBeside;
  rec.Indent = indent;
  rec.Width = width;
  customControls_[size_t(index)] = std::move(rec);
  return index;
}

int32_t TSettingsObj::AddCustomCheckBox(int32_t tab, int32_t captionID, bool radio, const std::string &iniKey,
                                        bool checked, int32_t id, bool addBeside, int32_t indent) {
  const int32_t i =
      AddCustomControl(tab, captionID, true, iniKey, checked ? 1 : 0, checked ? "1" : "0", id, addBeside, indent, 0);
  customControls_[size_t(i)].Kind = radio ? ctRadioButton : ctCheckBox;
  return i;
}

int32_t TSettingsObj::AddCustomEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                    const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                    int32_t width) {
  int32_t number = 0;
  // An integer default text also sets the integer default, for example "12" gives 12, while "1.5"
  // or "abc" give 0.
  if (!ParseInt(Trim(defaultText), number)) number = 0;
  const int32_t i = AddCustomControl(tab, captionID, true, iniKey, number, defaultText, id, addBeside, indent, width);
  customControls_[size_t(i)].Kind = captionRight ? ctEditTextRight : ctEditTextTop;
  return i;
}

int32_t TSettingsObj::AddCustomRadioGroup(int32_t tab, const std::string &iniKey, int32_t defaultValue, int32_t id) {
  // The group's default text is the decimal form of the default value, for example 2 gives "2".
  // The group itself is stored under iniKey.
  const int32_t i =
      AddCustomControl(tab, -1, true, iniKey, defaultValue, std::to_string(defaultValue), id, false, 0, 0);
  customControls_[size_t(i)].Kind = ctRadioGroup;
  return i;
}

int32_t TSettingsObj::AddCustomGroupRadioButton(int32_t tab, int32_t groupIndex, int32_t memberValue,
                                                const std::string &memberStringID, int32_t captionID,
                                                bool addBeside, int32_t indent, int32_t width, int32_t id) {
  // The group must already be declared as a radio group. Each button is not stored itself: its ID
  // is overwritten with the member value, and its slot index is added to the group's Members,
  // which ReadCustomControl searches.
  if (groupIndex < 0 || size_t(groupIndex) >= customControls_.size() ||
      customControls_[size_t(groupIndex)].Kind != ctRadioGroup || !customControls_[size_t(groupIndex)].Used)
    throw std::invalid_argument("SO-CONTROL-ID " + std::to_string(groupIndex) + " IS NO RADIO GROUP");
  const bool checked = customControls_[size_t(groupIndex)].DefaultInt == memberValue;
  const int32_t i =
      AddCustomControl(tab, captionID, false, "", checked ? 1 : 0, checked ? "1" : "0", id, addBeside, indent, width);
  auto &rec = customControls_[size_t(i)];
  rec.Kind = ctRadioGroupButton;
  rec.ID = memberValue;
  rec.StringID = memberStringID;
  rec.GroupIndex = groupIndex;
  customControls_[size_t(groupIndex)].Members.push_back(i);
  return i;
}

const TSOCustomControlRec *TSettingsObj::DeclaredControl(int32_t index) const {
  // Returns null for out-of-range indices and unused gap slots; the getters then return the
  // caller's default.
  if (index < 0 || size_t(index) >= customControls_.size() || !customControls_[size_t(index)].Used) return nullptr;
  return &customControls_[size_t(index)];
}

std::string TSettingsObj::GetCustomValueString(int32_t index, const std::string &defaultValue) const {
  const TSOCustomControlRec *rec = DeclaredControl(index);
  return rec ? rec->ValueStr : defaultValue;
}

bool TSettingsObj::GetCustomValueBool(int32_t index, bool defaultValue) const {
  const TSOCustomControlRec *rec = DeclaredControl(index);
  // Only ValueInt exactly 1 counts as true.
  return rec ? rec->ValueInt == 1 : defaultValue;
}

int32_t TSettingsObj::GetCustomValueInt(int32_t index, int32_t defaultValue) const {
  const TSOCustomControlRec *rec = DeclaredControl(index);
  if (!rec) return defaultValue;
  const std::string trimmed = Trim(rec->ValueStr);
  int32_t number = 0;
  if (ParseInt(trimmed, number)) return number;
  // Non-integer text is parsed as a float, for example "2.5" gives 2 and "3.5" gives 4. Text that
  // cannot be parsed falls back to ValueInt, and so does any non-finite or out-of-range result.
  const double value = StrToFloatAnySep(trimmed, double(rec->ValueInt));
  // nearbyint rounds halves to the even neighbour in the default mode.
  if (!std::isfinite(value) || value < double(INT32_MIN) || value > double(INT32_MAX)) return rec->ValueInt;
  return int32_t(std::nearbyint(value));
}

int32_t TSettingsObj::AddCustomLabel(int32_t tab, int32_t captionID, bool header, bool addBeside, int32_t indent,
                                     int32_t width, int32_t id) {
  // Labels are neither stored nor given a key, so they never reach the file.
  const int32_t i = AddCustomControl(tab, captionID, false, "", 0, "", id, addBeside, indent, width);
  customControls_[size_t(i)].Kind = header ? ctLabelHeader : ctLabel;
  return i;
}

int32_t TSettingsObj::AddCustomColorEdit(int32_t tab, int32_t captionID, bool captionRight, const std::string &iniKey,
                                         const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                         int32_t width) {
  // Color edits keep DefaultInt 0; GetCustomValueColor reads their value from the text.
  const int32_t i = AddCustomControl(tab, captionID, true, iniKey, 0, defaultText, id, addBeside, indent, width);
  customControls_[size_t(i)].Kind = captionRight ? ctColorEditTextRight : ctColorEditTextTop;
  return i;
}

int32_t TSettingsObj::AddCustomFontNameEdit(int32_t tab, int32_t captionID, bool captionRight,
                                            const std::string &iniKey, const std::string &defaultText, int32_t id,
                                            bool addBeside, int32_t indent, int32_t width) {
  const int32_t i = AddCustomControl(tab, captionID, true, iniKey, 0, defaultText, id, addBeside, indent, width);
  customControls_[size_t(i)].Kind = captionRight ? ctFontNameEditTextRight : ctFontNameEditTextTop;
  return i;
}

int32_t TSettingsObj::AddCustomCodePageComboBox(int32_t tab, int32_t captionID, bool captionRight,
                                                const std::string &iniKey, int32_t codePage, int32_t id,
                                                bool addBeside, int32_t indent, int32_t width) {
  // The code page is kept both as a number and as its id text; ReadCustomControl turns loaded text
  // back into a number with StrToCodePage.
  const int32_t i = AddCustomControl(tab, captionID, true, iniKey, codePage, CodePageToStrId(codePage), id, addBeside,
                                     indent, width);
  customControls_[size_t(i)].Kind = captionRight ? ctCodePageComboBoxTextRight : ctCodePageComboBoxTextTop;
  return i;
}

double TSettingsObj::GetCustomValueFloat(int32_t index, double defaultValue) const {
  const TSOCustomControlRec *rec = DeclaredControl(index);
  return rec ? StrToFloatAnySep(Trim(rec->ValueStr), defaultValue) : defaultValue;
}

uint32_t TSettingsObj::GetCustomValueColor(int32_t index, uint32_t defaultColor) const {
  const TSOCustomControlRec *rec = DeclaredControl(index);
  if (!rec) return defaultColor;
  const std::string trimmed = Trim(rec->ValueStr);
  // Text that is not a hex color gives the caller's default.
  return IsHexColorText(trimmed) ? HexTextToColor(trimmed) : defaultColor;
}

bool TSettingsObj::GetCustomTabSeparator(int32_t tab) const {
  // An out-of-range tab gives false.
  return tab >= 0 && size_t(tab) < customTabs_.size() && customTabs_[size_t(tab)].SeparatorAfter;
}

std::string TSettingsObj::GetCustomTabMenuCaption(int32_t tab) const {
  if (tab < 0 || size_t(tab) >= customTabs_.size()) return {};
  // An out-of-range tab gives an empty caption.
  return TextTable[customTabs_[size_t(tab)].MenuCaptionID];
}

void TSettingsObj::SetCustomTabMenuCaptionID(int32_t tab, int32_t textID) {
  // Out-of-range tabs are ignored without any error.
  if (tab >= 0 && size_t(tab) < customTabs_.size()) customTabs_[size_t(tab)].MenuCaptionID = textID;
}

} // namespace ombrix
