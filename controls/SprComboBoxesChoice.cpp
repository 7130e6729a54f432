/*
 * Each box keeps its value in a member, next to the Qt list. Setters check the value and select
 * the matching entry with SelectQuietly. Change runs for a user's pick: it reads currentIndex back
 * into the member and fires OnSelectionChange (where there is one), then FireOnChange. For most
 * boxes the entry index equals the enum value. The vertical box maps between entry order and value
 * order through two tables. The number box builds its entries from a range, and the file-format
 * box from fixed name tables chosen by profile.
 */
#include "controls/SprComboBoxesChoice.h"

#include "base/OBLBasicArrays.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QSignalBlocker>

#include <string_view>

namespace ombrix {

namespace {

// A whole number: what integer parsing accepts.
bool WholeNumber(const std::string &text, int32_t &value) { return !text.empty() && TryStrToInt(text, value); }

} // namespace

// ---------------------------------------------------------- alignment helpers

TAlignmentVertical TextToAlignmentVertical(const std::string &text, TAlignmentVertical defaultValue) {
  // The match is exact, so TextToAlignmentVertical("Center", tavBottom) gives tavBottom.
  if (text == "top") return tavTop;
  if (text == "center") return tavCenter;
  if (text == "bottom") return tavBottom;
  return defaultValue;
}

TAlignmentVertical IntToAlignmentVertical(int32_t value) {
  switch (value) {
  case 1: return tavCenter;
  case 2: return tavBottom;
  default: return tavTop;
  }
}

// ---------------------------------------------------------- TAlignmentComboBox

namespace {

// Indexed by the TAlignment value, which equals the entry index because Change turns the index
// straight into the value.
constexpr const char *kAlignmentTexts[] = {"left", "right", "center"}; // by value

} // namespace

TAlignmentComboBox::TAlignmentComboBox(QWidget *parent) : TComboBoxBase(parent) {
  SetEditableStyle(false);
  // The entries are appended in captions_ order Left, Right, Center, so entry 2 is taCenter.
  for (const auto &caption : captions_) AppendEntry(caption);
  setMaxVisibleItems(3);
  SelectQuietly(int32_t(alignment_));
}

void TAlignmentComboBox::SetAlignment(TAlignment value) {
  // An unchanged value returns before selecting, so the shown entry is left as it is.
  if (value == alignment_ || value < taLeftJustify || value > taCenter) return;
  alignment_ = value;
  SelectQuietly(int32_t(value));
}

// alignment_ only ever holds 0 to 2, because SetAlignment and Change reject anything else, so it
// stays inside the table.
std::string TAlignmentComboBox::AlignmentAsText() const { return kAlignmentTexts[alignment_]; }

void TAlignmentComboBox::SetAlignmentAsText(const std::string &text) {
  for (int32_t v = taLeftJustify; v <= taCenter; ++v)
    if (text == kAlignmentTexts[v]) SetAlignment(TAlignment(v));
}

void TAlignmentComboBox::SetCaption(int32_t index, const std::string &caption) {
  // index is 0, 1 or 2, passed by the SetStrAlign wrappers.
  if (captions_[size_t(index)] == caption) return;
  captions_[size_t(index)] = caption;
  SetDisplayedText(index, caption);
}

void TAlignmentComboBox::SetItemCaptions(const std::string &left, const std::string &right,
                                         const std::string &center) {
  // Only the shown text changes, not captions_. With captions_[0] "Left" and "Links" shown,
  // SetStrAlignLeft("Left") returns early and "Links" stays.
  SetDisplayedText(0, left);
  SetDisplayedText(1, right);
  SetDisplayedText(2, center);
}

void TAlignmentComboBox::Change() {
  const int index = currentIndex();
  // currentIndex is -1 with no entry selected; that case changes nothing.
  if (index < 0 || index > 2) return;
  alignment_ = TAlignment(index);
  // OnSelectionChange gets the new value before the general OnChange fires.
  if (OnSelectionChange) OnSelectionChange(this, alignment_);
  FireOnChange();
}

// -------------------------------------------------- TAlignmentVerticalComboBox

namespace {

// The entries are Top, Bottom, Center while the values run top, center, bottom.
constexpr TAlignmentVertical kVerticalByEntry[] = {tavTop, tavBottom, tavCenter};
// Value to entry: top 0 to entry 0, center 1 to entry 2, bottom 2 to entry 1. kVerticalByEntry is
// the inverse.
constexpr int32_t kEntryOfVertical[] = {0, 2, 1};
constexpr const char *kVerticalTexts[] = {"top", "center", "bottom"}; // by value

} // namespace

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget *parent) : TComboBoxBase(parent) {
  SetEditableStyle(false);
  for (const auto &caption : captions_) AppendEntry(caption);
  setMaxVisibleItems(3);
  // The default tavTop selects entry 0.
  SelectQuietly(kEntryOfVertical[alignment_]);
}

void TAlignmentVerticalComboBox::SetAlignment(TAlignmentVertical value) {
  if (value == alignment_ || value < tavTop || value > tavBottom) return;
  alignment_ = value;
  // For example, tavCenter (1) selects entry 2, the Center entry.
  SelectQuietly(kEntryOfVertical[value]);
}

std::string TAlignmentVerticalComboBox::AlignmentAsText() const { return kVerticalTexts[alignment_]; }

void TAlignmentVerticalComboBox::SetAlignmentAsText(const std::string &text) {
  for (int32_t v = tavTop; v <= tavBottom; ++v)
    if (text == kVerticalTexts[v]) SetAlignment(TAlignmentVertical(v));
}

void TAlignmentVerticalComboBox::SetCaption(int32_t index, const std::string &caption) {
  if (captions_[size_t(index)] == caption) return;
  captions_[size_t(index)] = caption;
  SetDisplayedText(index, caption);
}

void TAlignmentVerticalComboBox::SetItemCaptions(const std::string &top, const std::string &bottom,
                                                 const std::string &center) {
  SetDisplayedText(0, top);
  SetDisplayedText(1, bottom);
  SetDisplayedText(2, center);
}

void TAlignmentVerticalComboBox::Change() {
  const int index = currentIndex();
  if (index < 0 || index > 2) return;
  // Entry 1, shown as Bottom, gives tavBottom.
  alignment_ = kVerticalByEntry[index];
  if (OnSelectionChange) OnSelectionChange(this, alignment_);
  FireOnChange();
}

// ----------------------------------------------------------- TSizeTypeComboBox

TSizeTypeComboBox::TSizeTypeComboBox(QWidget *parent) : TComboBoxBase(parent) {
  SetEditableStyle(false);
  // Entry 0 shows the best-unit caption, and entries 1 to 5 follow the TSizeType order, so Change
  // can cast the index.
  for (const char *caption : {strBestUnit_.c_str(), "Byte", "KB", "MB", "GB", "TB"}) AppendEntry(caption);
  SelectQuietly(int32_t(sizeType_));
}

void TSizeTypeComboBox::SetSizeType(TSizeType value) {
  // There is no equality check, so an unchanged value still reselects its entry.
  if (value < sizeTypeBestUnit || value > sizeTypeTB) return;
  sizeType_ = value;
  SelectQuietly(int32_t(value));
}

std::string TSizeTypeComboBox::SizeTypeAsString() const { return SizeTypeToStr(sizeType_); }

void TSizeTypeComboBox::SetSizeTypeAsString(const std::string &text) {
  SetSizeType(StrToSizeType(text, sizeTypeBestUnit));
}

void TSizeTypeComboBox::SetStrBestUnit(const std::string &caption) {
  if (caption == strBestUnit_) return;
  strBestUnit_ = caption;
  // Only entry 0 carries the best-unit caption.
  SetDisplayedText(0, caption);
}

void TSizeTypeComboBox::Change() {
  const int index = currentIndex();
  if (index < 0 || index > int(sizeTypeTB)) return;
  sizeType_ = TSizeType(index);
  if (OnSelectionChange) OnSelectionChange(this, sizeType_);
  FireOnChange();
}

// ------------------------------------------------------------- TNumberComboBox

TNumberComboBox::TNumberComboBox(QWidget *parent) : TComboBoxBase(parent) {
  SetEditableStyle(false);
  setMaxVisibleItems(15);
  RebuildItems();
  // findText gives -1 when no entry has the text of value_, which leaves nothing selected.
  SelectQuietly(findText(QString::number(value_), Qt::MatchExactly));
}

void TNumberComboBox::RebuildItems() {
  // A step below 1 would never reach the end, and a wide range would make
  // millions of entries: both are bounded here.
  const int64_t step = interval_ < 1 ? 1 : interval_;
  setUpdatesEnabled(false);
  {
    // Blocking signals keeps clear() from emitting an index change while the list is emptied.
    QSignalBlocker block(this);
    clear();
  }
  int64_t v = min_;
  int32_t entries = 0;
  // The body runs once before the test, so a reversed range such as min 5, max 2 still shows the
  // single entry "5".
  do {
    AppendEntry(std::to_string(v));
    v += step;
  } while (v <= max_ && ++entries < MaxEntries);
  // value_ is not touched here. A later SetValue with the same number returns early and leaves
  // nothing selected.
  SelectQuietly(-1);
  setUpdatesEnabled(true);
}

void TNumberComboBox::SetValue(int32_t value) {
  // A number between steps, such as 4 with interval 3, passes the range check but has no entry, so
  // findText fails and it is ignored.
  if (value == value_ || value < min_ || value > max_) return;
  const int index = findText(QString::number(value), Qt::MatchExactly);
  if (index < 0) return;
  SelectQuietly(index);
  value_ = value;
}

std::string TNumberComboBox::ValueAsString() const { return std::to_string(value_); }

void TNumberComboBox::SetValueAsString(const std::string &text) {
  int32_t value = 0;
  // WholeNumber rejects empty text before it reaches TryStrToInt.
  if (WholeNumber(text, value)) SetValue(value);
}

void TNumberComboBox::SetValueMin(int32_t value) { SetRange(value, max_); }

void TNumberComboBox::SetValueMax(int32_t value) { SetRange(min_, value); }

void TNumberComboBox::SetRange(int32_t minimum, int32_t maximum) {
  // Equal bounds skip the rebuild and so keep the current selection.
  if (minimum == min_ && maximum == max_) return;
  min_ = minimum;
  max_ = maximum;
  RebuildItems();
}

void TNumberComboBox::SetValueInterval(int32_t value) {
  if (value == interval_) return;
  interval_ = value;
  RebuildItems();
}

void TNumberComboBox::SetAllowEditing(bool value) {
  if (value == allowEditing_) return;
  allowEditing_ = value;
  SetEditableStyle(value);
}

void TNumberComboBox::Change() {
  int32_t value = 0;
  // A typed number is taken as it is, even outside the range or between steps.
  if (WholeNumber(GetText(), value)) value_ = value;
  FireOnChange();
}

// Each keystroke in the edit field goes through Change, so value_ follows the typed text.
void TNumberComboBox::TextEdited(const QString &) { Change(); }

// ---------------------------------------------------------- TFontStyleComboBox

TFontStyleComboBox::TFontStyleComboBox(QWidget *parent) : TComboBoxBase(parent) {
  SetEditableStyle(false);
  for (const char *caption : {"Regular", "Bold", "Italic", "Bold Italic"}) AppendEntry(caption);
  setMaxVisibleItems(4);
  // The four entries follow the TFontStyleType order, so the value is the entry index.
  SelectQuietly(int32_t(style_));
}

void TFontStyleComboBox::SetFontStyleType(TFontStyleType value) {
  if (value == style_ || value < fstRegular || value > fstBoldItalic) return;
  style_ = value;
  SelectQuietly(int32_t(value));
}

void TFontStyleComboBox::SetFontStyleTypeAsInt(int32_t value) {
  const int32_t style = IntToFontStyleType(value);
  // A negative result from IntToFontStyleType marks an unknown number and becomes regular.
  SetFontStyleType(style < 0 ? fstRegular : TFontStyleType(style));
}

std::string TFontStyleComboBox::FontStyleTypeAsString() const { return FontStyleTypeToStr(style_); }

void TFontStyleComboBox::SetFontStyleTypeAsString(const std::string &text) {
  SetFontStyleType(StrToFontStyleType(text));
}

void TFontStyleComboBox::Change() {
  const int index = currentIndex();
  if (index < 0 || index > int(fstBoldItalic)) return;
  style_ = TFontStyleType(index);
  // This box has no OnSelectionChange; only the general OnChange fires.
  FireOnChange();
}

void TFontStyleComboBoxSpr::SetLanguage() {
  // The count check makes sure entries 0 to 3 exist before they are renamed.
  if (TextTable.IsEmpty() || count() < 4) return;
  SetDisplayedText(0, TextTable[txRegular]);
  SetDisplayedText(1, TextTable[txBold]);
  SetDisplayedText(2, TextTable[txItalic]);
  // The fourth caption is built from the two translated words, since there is no single text for
  // it.
  SetDisplayedText(3, TextTable[txBold] + " " + TextTable[txItalic]);
}

// --------------------------------------------------------- TFileFormatComboBox

namespace {

// Each name is "EXT - description"; Extension returns the part before " - ".
constexpr const char *kImageDefaultFormats[] = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
};

constexpr const char *kImageAllFormats[] = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
    "DIP - Bitmap",
    "GIF - Graphics Interchange Format",
    "TIF - Tagged Image File Format",
    "TIFF - Tagged Image File Format",
    "ICO - Windows Icon",
    "ICNS - MacOS Icon",
    "CUR - Windows Cursor",
    "PSD - Photoshop Document",
    "PDD - Photoshop Document",
    "JFIF - JPEG-Image",
    "JPEG - JPEG-Image",
    "JPE - JPEG-Image",
    "JIF - JPEG-Image",
    "MNG - Multiple Image Network Graphics",
    "JNG - JPEG Network Graphics",
    "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map",
    "PAM - Portable Arbitrary Map",
    "PFM - Portable Float Map",
    "JP2 - JPEG2000",
    "J2K - JPEG2000",
    "J2C - JPEG2000",
    "JPX - JPEG2000",
    "JPC - JPEG2000",
    "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image",
};

constexpr const char *kTextFormats[] = {"TXT", "LOG", "DAT"};

// Each rebuild resets to this, so the 25 rows of the full image list do not carry over to another
// profile.
constexpr int kQtDefaultDropDownRows = 10;
constexpr int kFullImageListRows = 25;

} // namespace

TFileFormatComboBox::TFileFormatComboBox(QWidget *parent) : TComboBoxBase(parent) {
  SetEditableStyle(true);
  RebuildItems();
}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile value) {
  if (value == profile_) return;
  profile_ = value;
  RebuildItems();
}

void TFileFormatComboBox::SetProfileAsInt(int32_t value) {
  // Unlike SetProfile, this rebuilds even when the profile is unchanged.
  if (value < ffpCustom || value > ffpTextDefNew) return;
  profile_ = TFileFormatComboBoxProfile(value);
  RebuildItems();
}

void TFileFormatComboBox::RebuildItems() {
  setUpdatesEnabled(false);
  {
    QSignalBlocker block(this);
    clear();
  }
  setMaxVisibleItems(kQtDefaultDropDownRows);
  auto fill = [this](const auto &names) {
    for (const char *name : names) AppendEntry(name);
  };
  switch (profile_) {
  // The custom profile leaves the list empty and editability as it was.
  case ffpCustom: break;
  case ffpImgDefFromFile:
  case ffpImgDefNew:
    SetEditableStyle(false);
    fill(kImageDefaultFormats);
    break;
  case ffpImgAllFromFile:
  case ffpImgAllNew:
    SetEditableStyle(false);
    fill(kImageAllFormats);
    setMaxVisibleItems(kFullImageListRows);
    break;
  case ffpTextDefFromFile:
  case ffpTextDefNew:
    SetEditableStyle(true);
    fill(kTextFormats);
    break;
  }
  // Filled profiles start on their first entry; the custom profile selects nothing.
  if (count() > 0) SelectQuietly(0);
  setUpdatesEnabled(true);
}

std::string TFileFormatComboBox::Extension() const {
  const std::string text = GetText();
  const size_t dash = text.find(" - ");
  // "PNG - Portable Network Graphics" gives "PNG"; a typed " txt " without the separator gives
  // "txt".
  return Trim(dash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, dash));
}

void TFileFormatComboBox::SetExtension(const std::string &text) {
  const std::string wanted = AsciiUpperCase(text);
  for (int32_t i = 0; i < count(); ++i) {
    const std::string entry = AsciiUpperCase(GetDisplayedText(i));
    // The extension must be the whole entry or be followed by a space. "TIF" matches "TIF - ..."
    // but not "TIFF - ...", and "jpg" matches "JPG - JPEG-Image" after upper-casing.
    if (entry == wanted || entry.starts_with(wanted + " ")) {
      SelectQuietly(i);
      return;
    }
  }
  if (!isEditable()) return;
  SelectQuietly(-1);
  // The edit shows the text as passed, not upper-cased.
  setEditText(QString::fromStdString(text));
}

void TFileFormatComboBox::SetLanguage(int32_t languageId) {
  // The extension is read first because RebuildItems resets the selection to the first entry.
  const std::string extension = Extension();
  RebuildItems();
  switch (languageId) {
  // German replaces "-Image" in every name, for example "JPEG-Image" becomes "JPEG-Bild". Spanish
  // and French replace only the whole "JPEG-Image".
  case 1: ReplaceInNames("-Image", "-Bild"); break;
  case 4: ReplaceInNames("JPEG-Image", "Imagen JPEG"); break;
  case 6: ReplaceInNames("JPEG-Image", "Image JPEG"); break;
  default: break;
  }
  // The selection is restored by extension, which works because only the description part of the
  // names was changed.
  SetExtension(extension);
}

void TFileFormatComboBox::ReplaceInNames(const std::string &search, const std::string &replacement) {
  const int32_t selected = currentIndex();
  for (int32_t i = 0; i < count(); ++i) {
    const std::string name = GetDisplayedText(i);
    if (name.find(search) != std::string::npos) SetDisplayedText(i, StrReplaceAll(name, search, replacement));
  }
  // In an editable box the typed text gets the same replacement as the entries.
  if (isEditable()) setEditText(QString::fromStdString(StrReplaceAll(GetText(), search, replacement)));
  SelectQuietly(selected);
}

// Typed text fires OnChange directly; Extension reads it when asked.
void TFileFormatComboBox::TextEdited(const QString &) { FireOnChange(); }

} // namespace ombrix
