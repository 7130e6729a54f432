#pragma once
// Chooser of a CSV field separator or quote character, or of a custom rule
// whose parameter is typed into the edit (a string, a list of strings, a code
// point, a list of code points, a fixed field length). The value is
// SelectedStrId ("semicolon", or "customstr-" with the typed text).
#include "controls/SprComboBoxesID.h"

#include <cstdint>
#include <string>

namespace ombrix {

// Caption of a CSV parameter id; an empty text means "use the English name".
using TCSVCaptionFunc = std::string (*)(int32_t id);

// Captions from the text table in the present language; empty for other ids.
std::string CSVParamToCaptionSpr(int32_t id);

// The entries a CSV parameter box offers.
struct TCSVParamShowItems {
  bool AutoDetect = false;
  bool Keep = false;
  bool FieldSeparatorSystem = false;
  bool FieldSeparators = true;
  bool Quotes = false;
  bool CustomStr = false;
  bool CustomStrs = false;
  bool CustomCP = false;
  bool CustomCPs = false;
  bool FixedLength = false;
  bool NoChar = false;
  bool operator==(const TCSVParamShowItems &) const = default;
};

class TCSVParamComboBox : public TIDComboBoxWithSwitches<TCSVParamComboBox, TCSVParamShowItems> {
public:
  explicit TCSVParamComboBox(QWidget *parent = nullptr);

  void SetShowItemAutoDetect(bool value) { SetSwitch(&TShowItems::AutoDetect, value); }
  void SetShowItemKeep(bool value) { SetSwitch(&TShowItems::Keep, value); }
  void SetShowItemFieldSeparatorSystem(bool value) { SetSwitch(&TShowItems::FieldSeparatorSystem, value); }
  void SetShowItemsFieldSeparators(bool value) { SetSwitch(&TShowItems::FieldSeparators, value); }
  void SetShowItemsQuotes(bool value) { SetSwitch(&TShowItems::Quotes, value); }
  void SetShowItemCustomStr(bool value) { SetSwitch(&TShowItems::CustomStr, value); }
  void SetShowItemCustomStrs(bool value) { SetSwitch(&TShowItems::CustomStrs, value); }
  void SetShowItemCustomCP(bool value) { SetSwitch(&TShowItems::CustomCP, value); }
  void SetShowItemCustomCPs(bool value) { SetSwitch(&TShowItems::CustomCPs, value); }
  void SetShowItemFixedLength(bool value) { SetSwitch(&TShowItems::FixedLength, value); }
  void SetShowItemNoChar(bool value) { SetSwitch(&TShowItems::NoChar, value); }

  void RebuildItems();

  // Unset: the base library's English names ("Pipe", "Custom String").
  TCSVCaptionFunc CaptionFunc = nullptr;
};

} // namespace ombrix
