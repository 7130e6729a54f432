#pragma once
// Helpers of the combo-box tests: user actions and the text table.
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

namespace combotest {

// What the drop-down list does when the user clicks an entry.
inline void PickEntry(QComboBox &box, int index) {
  box.setCurrentIndex(index);
  emit box.activated(index);
}

inline void TypeInto(QLineEdit *edit, const std::string &text) {
  QTest::keyClicks(edit, QString::fromStdString(text));
}

inline void LoadTexts(int32_t languageId) {
  ombrix::RegisterProgramTexts();
  ombrix::LoadLanguage(languageId);
}

inline std::vector<std::string> Entries(const QComboBox &box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i).toStdString());
  return out;
}

// Counts the events of a box and remembers the last reported ids.
struct EventLog {
  int selectionChanges = 0;
  int changes = 0;
  std::string strId;
  int32_t intId = -1;
  std::vector<std::string> order;
};

} // namespace combotest
