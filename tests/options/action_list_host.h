#pragma once
// An options panel that declares action-list controls, with the definitions
// of action_host.h, a per-user settings folder in the scratch folder and
// message boxes answered from a queue.
#include "action_host.h"
#include "recording_dialogs.h"
#include "controls/OBLDialogs.h"
#include "options/SettingsContainerActionListDialogsSpr.h"
#include "options/SettingsContainerActionListEditor.h"
#include "options/SettingsContainerSpr.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"

#include <QFontDatabase>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace testhost {

// Records every message and question; questions take the next queued answer
// (Cancel when the queue is empty).
struct TScriptedDialogs : testutil::TRecordingDialogs {
  std::deque<int32_t> Answers;

  int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &,
                           const std::string &, const std::string &, const std::string &, bool) override {
    return Next(caption, text);
  }
  int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &,
                            const std::string &, const std::string &) override {
    return Next(caption, text);
  }
  int32_t Next(const std::string &caption, const std::string &text) {
    Questions.push_back({caption, text, "", false});
    if (Answers.empty()) return mrCancel;
    const int32_t answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

// Lines of the text format, CR LF ended, for the definitions of action_host.h.
inline std::string Lines(const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &line : lines) text += line + "\r\n";
  return text;
}

// The user selects exactly these rows of an action table.
inline void SelectRows(TVirtualListView &table, const std::vector<int> &rows) {
  table.clearSelection();
  for (int row : rows)
    table.selectionModel()->select(table.model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Cells of every row of an action table, in order.
inline std::vector<TStrArray> TableRows(TVirtualListView &table) {
  std::vector<TStrArray> rows;
  for (const auto &item : table.Model().Items()) rows.push_back(item.StrCells);
  return rows;
}

class TActionListHost {
public:
  // controls: how many action-list controls; folders: their list folders
  // (missing entries keep the default "actionlists").
  explicit TActionListHost(const std::string &root, int32_t controls = 1, const std::vector<std::string> &folders = {})
      : scope_(Dialogs) {
    LoadLanguage(0);
    // fontconfig reads below $XDG_CONFIG_HOME on first use; let it do so
    // before the scratch folder takes that place.
    (void)QFontDatabase::families();
    if (const char *old = std::getenv("XDG_CONFIG_HOME")) {
      hadOld_ = true;
      old_ = old;
    }
    Config = root + "config";
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    Folder = Config + "/Velmora Works/Ombrix/actionlists/";
    FillActionList(List);
    Tab = Panel.AddTabByTextID(246, "action_lists", -1, true, true, scTabTypeCheckBox, scTabContentDefault, 1, false,
                               false, false);
    Panel.SetTabActiveByIndex(Tab, true);
    for (int32_t i = 0; i < controls; ++i) {
      Ids.push_back(
          Panel.AddControl(sckActionList, Tab, -1, {}, true, "list" + std::to_string(i), -1, 0, {}, false));
      if (size_t(i) < folders.size()) Panel.ActionListWrapper(Ids.back())->ListFolder = folders[size_t(i)];
    }
    Panel.ActionList = &List;
    Panel.OnCustomTabValueChange = [this](TSettingsContainer *, int32_t id, const std::string &value, int32_t,
                                          double) { Reports.push_back({id, value}); };
  }
  ~TActionListHost() {
    for (const auto &editor : Panel.ActionListEditors())
      if (editor) delete editor.data();
    for (const auto &dialog : Panel.NewActionDialogs())
      if (dialog) delete dialog.data();
    if (hadOld_)
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  void Build() {
    Panel.BuildControls();
    Panel.SetLanguage(0);
  }
  TSettingsContainerActionListWrapper &W(int32_t control = 0) { return *Panel.ActionListWrapper(Ids[size_t(control)]); }
  TVirtualListView &Table(int32_t control = 0) { return *W(control).ListTable; }
  TIDComboBox &Combo(int32_t control = 0) { return *W(control).ListCombo; }
  // Cells of every row, in order.
  std::vector<TStrArray> Rows(int32_t control = 0) { return TableRows(Table(control)); }
  // The user picks a list in the control's choice.
  void Pick(const std::string &strId, int32_t control = 0) {
    TIDComboBox &combo = Combo(control);
    const int index = combo.IndexOfStrId(strId);
    ASSERT_GE(index, 0) << strId;
    combo.setCurrentIndex(index);
    emit combo.activated(index);
  }
  void WriteList(const std::string &name, const std::string &text) { testutil::WriteFile(Folder + name, text); }
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(Folder)) return names;
    for (const auto &entry : std::filesystem::directory_iterator(Folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  struct TReport {
    int32_t Id;
    std::string Value;
  };
  TScriptedDialogs Dialogs;
  TActionListObj List;
  TSettingsContainerSpr Panel;
  std::string Config;
  std::string Folder;
  int32_t Tab = -1;
  std::vector<int32_t> Ids;
  std::vector<TReport> Reports;

private:
  TScopedDialogProvider scope_;
  bool hadOld_ = false;
  std::string old_;
};

} // namespace testhost
