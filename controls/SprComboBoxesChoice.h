#pragma once
// Six drop-down boxes that each edit one small typed value and convert it to
// and from the text that settings files store: horizontal and vertical
// alignment, size unit, a number from a range, font style, and a file
// extension from a profile. Setters fire no event; a user's pick stores the
// value, fires OnSelectionChange (where there is one), then OnChange.
#include "base/OBLBasicTypes.h"
#include "base/OBLByteArrays.h"
#include "controls/SprAlignment.h"
#include "controls/SprComboBoxesBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ombrix {

using TAlignmentComboBoxChangeNotification = std::function<void(QWidget *Sender, TAlignment AAlignment)>;
using TAlignmentVerticalComboBoxChangeNotification =
    std::function<void(QWidget *Sender, TAlignmentVertical AVerticalAlignment)>;
using TSizeTypeComboBoxChangeNotification = std::function<void(QWidget *Sender, TSizeType ASizeType)>;

// "top", "center", "bottom" (case-sensitive); anything else the default.
TAlignmentVertical TextToAlignmentVertical(const std::string &text, TAlignmentVertical defaultValue);
// 0 top, 1 center, 2 bottom; any other number top, the first entry.
TAlignmentVertical IntToAlignmentVertical(int32_t value);

// Entries Left, Right, Center; text forms "left", "right", "center".
class TAlignmentComboBox : public TComboBoxBase {
public:
  explicit TAlignmentComboBox(QWidget *parent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  std::string AlignmentAsText() const;
  // Only the exact text forms change the value.
  void SetAlignmentAsText(const std::string &text);

  const std::string &StrAlignLeft() const { return captions_[0]; }
  const std::string &StrAlignRight() const { return captions_[1]; }
  const std::string &StrAlignCenter() const { return captions_[2]; }
  void SetStrAlignLeft(const std::string &caption) { SetCaption(0, caption); }
  void SetStrAlignRight(const std::string &caption) { SetCaption(1, caption); }
  void SetStrAlignCenter(const std::string &caption) { SetCaption(2, caption); }
  // Translated words for the three entries; the StrAlign captions stay.
  void SetItemCaptions(const std::string &left, const std::string &right, const std::string &center);

  TAlignmentComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  void SetCaption(int32_t index, const std::string &caption);

  TAlignment alignment_ = taLeftJustify;
  std::array<std::string, 3> captions_{"Left", "Right", "Center"};
};

// Entries Top, Bottom, Center (in this order); values top 0, center 1,
// bottom 2; text forms "top", "center", "bottom".
class TAlignmentVerticalComboBox : public TComboBoxBase {
public:
  explicit TAlignmentVerticalComboBox(QWidget *parent = nullptr);

  TAlignmentVertical Alignment() const { return alignment_; }
  void SetAlignment(TAlignmentVertical value);
  std::string AlignmentAsText() const;
  void SetAlignmentAsText(const std::string &text);

  const std::string &StrAlignTop() const { return captions_[0]; }
  const std::string &StrAlignBottom() const { return captions_[1]; }
  const std::string &StrAlignCenter() const { return captions_[2]; }
  void SetStrAlignTop(const std::string &caption) { SetCaption(0, caption); }
  void SetStrAlignBottom(const std::string &caption) { SetCaption(1, caption); }
  void SetStrAlignCenter(const std::string &caption) { SetCaption(2, caption); }
  void SetItemCaptions(const std::string &top, const std::string &bottom, const std::string &center);

  TAlignmentVerticalComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  void SetCaption(int32_t index, const std::string &caption);

  TAlignmentVertical alignment_ = tavTop;
  std::array<std::string, 3> captions_{"Top", "Bottom", "Center"};
};

// Entries Best Unit, Byte, KB, MB, GB, TB; text forms those of SizeTypeToStr.
class TSizeTypeComboBox : public TComboBoxBase {
public:
  explicit TSizeTypeComboBox(QWidget *parent = nullptr);

  TSizeType SizeType() const { return sizeType_; }
  // Stores and selects, also when the value is unchanged.
  void SetSizeType(TSizeType value);
  std::string SizeTypeAsString() const;
  // An unrecognised text gives the best unit.
  void SetSizeTypeAsString(const std::string &text);
  const std::string &StrBestUnit() const { return strBestUnit_; }
  void SetStrBestUnit(const std::string &caption);

  TSizeTypeComboBoxChangeNotification OnSelectionChange;

protected:
  void Change() override;

private:
  TSizeType sizeType_ = sizeTypeBestUnit;
  std::string strBestUnit_ = "Best Unit";
};

// The numbers ValueMin, ValueMin + ValueInterval, ... up to ValueMax.
class TNumberComboBox : public TComboBoxBase {
public:
  // A list never holds more entries than this, whatever the range.
  static constexpr int32_t MaxEntries = 10000;

  explicit TNumberComboBox(QWidget *parent = nullptr);

  int32_t Value() const { return value_; }
  // Only numbers inside the range that have an entry are taken.
  void SetValue(int32_t value);
  std::string ValueAsString() const;
  // Only whole numbers are passed on to SetValue.
  void SetValueAsString(const std::string &text);

  int32_t ValueMin() const { return min_; }
  int32_t ValueMax() const { return max_; }
  int32_t ValueInterval() const { return interval_; }
  // A rebuild leaves no entry selected and keeps Value. A bound is taken even
  // while the range is reversed, so a later bound can mend it.
  void SetValueMin(int32_t value);
  void SetValueMax(int32_t value);
  // Both ends at once, with one rebuild.
  void SetRange(int32_t minimum, int32_t maximum);
  // An interval below 1 counts as 1 when the entries are made.
  void SetValueInterval(int32_t value);

  bool AllowEditing() const { return allowEditing_; }
  void SetAllowEditing(bool value);

protected:
  void Change() override;
  void TextEdited(const QString &text) override;

private:
  void RebuildItems();

  int32_t value_ = 0;
  int32_t min_ = 0;
  int32_t max_ = 10;
  int32_t interval_ = 1;
  bool allowEditing_ = false;
};

// Entries Regular, Bold, Italic, Bold Italic; text forms "regular", "bold",
// "italic", "bold-italic"; integer forms 0 to 3.
class TFontStyleComboBox : public TComboBoxBase {
public:
  explicit TFontStyleComboBox(QWidget *parent = nullptr);

  TFontStyleType FontStyleType() const { return style_; }
  void SetFontStyleType(TFontStyleType value);
  int32_t FontStyleTypeAsInt() const { return int32_t(style_); }
  // Any integer other than 0 to 3 gives regular.
  void SetFontStyleTypeAsInt(int32_t value);
  std::string FontStyleTypeAsString() const;
  // Any unrecognised text gives regular.
  void SetFontStyleTypeAsString(const std::string &text);

protected:
  void Change() override;

private:
  TFontStyleType style_ = fstRegular;
};

// The font-style box with captions from the text table.
class TFontStyleComboBoxSpr : public TFontStyleComboBox {
public:
  using TFontStyleComboBox::TFontStyleComboBox;
  // Re-reads the four captions; nothing while the text table is empty.
  void SetLanguage();
};

enum TFileFormatComboBoxProfile : int32_t {
  ffpCustom = 0,
  ffpImgDefFromFile = 1,
  ffpImgDefNew = 2,
  ffpImgAllFromFile = 3,
  ffpImgAllNew = 4,
  ffpTextDefFromFile = 5,
  ffpTextDefNew = 6,
};

// A file extension chosen from the entries of a profile ("JPG - JPEG-Image");
// text profiles also take any typed extension.
class TFileFormatComboBox : public TComboBoxBase {
public:
  explicit TFileFormatComboBox(QWidget *parent = nullptr);

  TFileFormatComboBoxProfile Profile() const { return profile_; }
  void SetProfile(TFileFormatComboBoxProfile value);
  // 0 to 6 set the profile and always rebuild; other numbers are ignored.
  void SetProfileAsInt(int32_t value);

  // The text before " - ", trimmed ("JPG - JPEG-Image" gives "JPG").
  std::string Extension() const;
  // Selects the first entry of that extension (any letter case); with no such
  // entry an editable box shows the text as passed, a list changes nothing.
  void SetExtension(const std::string &text);

  // Rebuilds with the format names of a language (1 German, 4 Spanish,
  // 6 French; others English) and keeps the extension.
  void SetLanguage(int32_t languageId);

protected:
  void TextEdited(const QString &text) override;

private:
  void RebuildItems();
  void ReplaceInNames(const std::string &search, const std::string &replacement);

  TFileFormatComboBoxProfile profile_ = ffpCustom;
};

} // namespace ombrix
