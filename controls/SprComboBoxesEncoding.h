#pragma once
// Choosers for the text-file vocabulary of the base library: a code page, a
// line-break code, and a line-break code or custom line-break rule whose
// parameter is typed into an edit. Their captions come from a caption
// function; the options panel installs the language-aware ones below and
// calls RefreshCaptions after a language switch.
#include "base/OBLBasicTypes.h"
#include "controls/SprComboBoxesBase.h"
#include "controls/SprComboBoxesID.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ombrix {

// Caption of a code page or line-break code, in its long or short form.
using TIdCaptionFunc = std::string (*)(int32_t id, bool longForm);

// Captions from the text table in the present language.
std::string CodePageToCaptionSpr(int32_t codePage, bool longForm);
std::string LineBreakToCaptionSpr(int32_t lineBreak, bool longForm);

using TCodePageComboBoxChangeNotification = std::function<void(QWidget *Sender, int32_t ACodePage)>;
using TLineBreakComboBoxChangeNotification = std::function<void(QWidget *Sender, int32_t ALineBreak)>;

// A drop-down list of the standard code pages, with "auto detect" (2) and
// "keep" (3) in front when switched on. "WINDOWS" in a caption is shown as
// "WIN"; the list drops down with all entries visible.
class TCodePageComboBox : public TComboBoxBase {
public:
  explicit TCodePageComboBox(QWidget *parent = nullptr);

  int32_t CodePage() const { return codePage_; }
  // Selects the first entry with that id; an id the list lacks changes nothing.
  void SetCodePage(int32_t value);
  std::string CodePageAsStrId() const;     // "utf8", "win1252", "auto"
  std::string CodePageAsIsoString() const; // "UTF-8", "WIN-1252"
  std::string CodePageAsString() const;    // the short display name
  // All three parse any code-page name (65001 for an unknown text).
  void SetCodePageAsStrId(const std::string &text) { SetCodePageAsString(text); }
  void SetCodePageAsIsoString(const std::string &text) { SetCodePageAsString(text); }
  void SetCodePageAsString(const std::string &text);

  bool ShowItemAutoDetect() const { return showAutoDetect_; }
  bool ShowItemKeep() const { return showKeep_; }
  void SetShowItemAutoDetect(bool value);
  void SetShowItemKeep(bool value);
  void SetShowItems(bool autoDetect, bool keep);

  void RebuildItems();
  // Rebuilds with the present captions and keeps the selected entry.
  void RefreshCaptions();
  const TIntArray &EntryIds() const { return ids_; }

  TIdCaptionFunc CaptionFunc;
  TCodePageComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  int32_t codePage_ = 65001;
  TIntArray ids_;
  bool showAutoDetect_ = false;
  bool showKeep_ = false;
};

// A drop-down list of line-break codes: auto detect (1), keep (2) and system
// (3) when switched on, then CRLF, LF, CR and, when extended, NL, FF, NEL, LS,
// PS and VT.
class TLineBreakComboBox : public TComboBoxBase {
public:
  explicit TLineBreakComboBox(QWidget *parent = nullptr);

  int32_t LineBreak() const { return lineBreak_; }
  void SetLineBreak(int32_t value);
  // "crlf", "lf", ... "unknown".
  std::string LineBreakAsIsoString() const { return IsoStringOf(lineBreak_); }
  // "AUTO", "KEEP", ... the long English names of real breaks, "UNKOWN".
  std::string LineBreakAsString() const { return StringOf(lineBreak_); }
  static std::string IsoStringOf(int32_t lineBreak);
  static std::string StringOf(int32_t lineBreak);
  // Both parse a settings id (an unknown text gives 3, the system's break).
  void SetLineBreakAsIsoString(const std::string &text);
  void SetLineBreakAsString(const std::string &text);

  bool ShowItemAutoDetect() const { return showAutoDetect_; }
  bool ShowItemKeep() const { return showKeep_; }
  bool ShowItemSystem() const { return showSystem_; }
  bool ShowExtendedItems() const { return showExtended_; }
  void SetShowItemAutoDetect(bool value);
  void SetShowItemKeep(bool value);
  void SetShowItemSystem(bool value);
  void SetShowExtendedItems(bool value);
  void SetShowItems(bool autoDetect, bool keep, bool system, bool extended);

  void RebuildItems();
  void RefreshCaptions();
  const TIntArray &EntryIds() const { return ids_; }

  TIdCaptionFunc CaptionFunc;
  TLineBreakComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  int32_t lineBreak_ = 1310;
  TIntArray ids_;
  bool showAutoDetect_ = false;
  bool showKeep_ = false;
  bool showSystem_ = false;
  bool showExtended_ = true;
};

// The entries a line-break box offers.
struct TLineBreakShowItems {
  bool AutoDetect = false;
  bool Keep = false;
  bool System = false;
  bool Standard = true;
  bool Extended = true;
  bool Tab = false;
  bool CustomStr = false;
  bool CustomStrs = false;
  bool CustomCP = false;
  bool CustomCPs = false;
  bool FixedLineLength = false;
  bool NoChar = false;
  bool operator==(const TLineBreakShowItems &) const = default;
};

// Line-break codes and custom rules ("customstr-", "customcp-", "customstrs-",
// "customcps-", "fixedlength-") whose parameter goes into the edit. The value
// is SelectedStrId (with the parameter appended) and SelectedIntId (the code).
class TAdvancedLineBreakComboBox
    : public TIDComboBoxWithSwitches<TAdvancedLineBreakComboBox, TLineBreakShowItems> {
public:
  explicit TAdvancedLineBreakComboBox(QWidget *parent = nullptr);

  void SetShowItemAutoDetect(bool value) { SetSwitch(&TShowItems::AutoDetect, value); }
  void SetShowItemKeep(bool value) { SetSwitch(&TShowItems::Keep, value); }
  void SetShowItemSystem(bool value) { SetSwitch(&TShowItems::System, value); }
  void SetShowItemsStandard(bool value) { SetSwitch(&TShowItems::Standard, value); }
  void SetShowItemsExtended(bool value) { SetSwitch(&TShowItems::Extended, value); }
  void SetShowItemTab(bool value) { SetSwitch(&TShowItems::Tab, value); }
  void SetShowItemCustomStr(bool value) { SetSwitch(&TShowItems::CustomStr, value); }
  void SetShowItemCustomStrs(bool value) { SetSwitch(&TShowItems::CustomStrs, value); }
  void SetShowItemCustomCP(bool value) { SetSwitch(&TShowItems::CustomCP, value); }
  void SetShowItemCustomCPs(bool value) { SetSwitch(&TShowItems::CustomCPs, value); }
  void SetShowItemFixedLineLength(bool value) { SetSwitch(&TShowItems::FixedLineLength, value); }
  void SetShowItemNoChar(bool value) { SetSwitch(&TShowItems::NoChar, value); }

  void RebuildItems();

  // Unset: the base library's English captions.
  TIdCaptionFunc CaptionFunc = nullptr;
};

} // namespace ombrix
