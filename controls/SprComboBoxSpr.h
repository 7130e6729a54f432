#pragma once
// A combo box whose captions are program texts: each item keeps its text id,
// so SetLanguage re-reads the captions after a language switch without
// rebuilding the list. The main window offers the storage formats with it.
#include "controls/SprComboBoxesBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace ombrix {

struct TComboBoxSprItem {
  int32_t TextId = -1; // below 0: the item shows its literal Caption
  std::string StrId;
  int32_t IntId = 0;
  std::string Caption;
};
using TComboBoxSprItems = std::vector<TComboBoxSprItem>;

// The caption argument of AddItemSpr: a number is the ordinal of a program
// text; anything else is refused.
using TSprCaption = std::variant<std::monostate, int64_t, double, std::string>;

using TComboBoxSprChangeNotification =
    std::function<void(QWidget *Sender, const std::string &AElementStrID, int32_t AElementIntID)>;

class TComboBoxSpr : public TComboBoxBase {
public:
  explicit TComboBoxSpr(QWidget *parent = nullptr);

  // A number n adds the program text n (text id 897 + n; a fraction is
  // rounded half to even) and returns the new index; any other caption adds
  // nothing and returns -1.
  int32_t AddItemSpr(const TSprCaption &caption, const std::string &strId, int32_t intId);
  // A text id of 0 or more shows that text of the table (empty before the
  // first load), a negative one the literal caption.
  int32_t AddItemInternal(int32_t textId, const std::string &caption, const std::string &strId, int32_t intId);
  int32_t Count() const { return int32_t(items_.size()); }
  const TComboBoxSprItems &Items() const { return items_; }

  int32_t SelectedIntId() const { return selectedIntId_; }
  const std::string &SelectedStrId() const { return selectedStrId_; }
  void SetSelectedIntId(int32_t value);
  void SetSelectedStrId(const std::string &value);
  int32_t IndexOfIntId(int32_t intId) const;
  int32_t IndexOfStrId(const std::string &strId) const;

  // Re-reads every caption; keeps the selection and the ids, fires nothing.
  // Does nothing while the text table is empty.
  void SetLanguage();

  TComboBoxSprChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  TComboBoxSprItems items_;
  int32_t selectedIntId_ = -1;
  std::string selectedStrId_;
};

} // namespace ombrix
