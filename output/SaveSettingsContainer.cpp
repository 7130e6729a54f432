/*
 * A Qt widget for where and how to save: two radio buttons choose overwriting or a new file, three
 * label-and-combo rows give folder, name and format, and three check boxes give further options.
 * The val and opt fields hold the values. Setters write a field and then its widget with updating_
 * raised, so the signal handlers, which copy user input into the fields and call OnChange, ignore
 * changes made by code. SetStorageProfile fills the combos with preset entries, and kOptionKeys
 * drives INI loading, saving and resetting of the options. Layout is done by hand:
 * ArrangeHorizontal measures indent and label width, ArrangeVertical sets the gaps, and
 * PlaceChildren stacks the shown children.
 */
#include "output/SaveSettingsContainer.h"

#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "controls/MultiLineButtons.h"
#include "controls/OBLTextMeasurerQt.h"
#include "controls/RawPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace ombrix {

namespace {

// Visible rows of an open drop-down; the image format list uses the larger count.
constexpr int kComboDropDownCount = 16;
constexpr int kImageFormatsDropDownCount = 25;

// Stacking order from top to bottom; gaps_ and the children arrays of StackedHeight and
// PlaceChildren are indexed by it, and siFolder..siFormat are rows_[0..2].
enum TStackIndex { siOverwrite, siSaveAsNew, siFolder, siName, siFormat, siSaveOnlyOnChange, siDelete, siOpen };

// Each entry is "EXT - description"; FormatChanged keeps only the part before " - ".
constexpr const char *kImageFormats[] = {
    "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap", "DIP - Bitmap",
    "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format", "TIFF - Tagged Image File Format",
    "ICO - Windows Icon", "ICNS - MacOS Icon", "CUR - Windows Cursor", "PSD - Photoshop Document",
    "PDD - Photoshop Document", "JFIF - JPEG-Image", "JPEG - JPEG-Image", "JPE - JPEG-Image", "JIF - JPEG-Image",
    "MNG - Multiple-Image Network Graphics", "JNG - JPEG Network Graphics", "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map", "PFM - Portable Float Map", "JP2 - JPEG2000",
    "J2K - JPEG2000", "J2C - JPEG2000", "JPX - JPEG2000", "JPC - JPEG2000", "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image"};

// The length is passed, so a view need not end in a null.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string S(const QString &text) { return text.toStdString(); }

void AddItems(QComboBox *combo, std::initializer_list<const char *> items) {
  for (const char *item : items) combo->addItem(QString::fromUtf8(item));
}

// The INI keys and the option each stands for, in writing order.
struct TOptionKey {
  const char *key;
  // get, set and shown are member function pointers and defaultValue a member data pointer, all
  // applied to the container with ->*.
  bool (TSaveSettingsContainer::*get)() const;
  void (TSaveSettingsContainer::*set)(bool);
  bool (TSaveSettingsContainer::*shown)() const;
  bool TSaveSettingsContainer::*defaultValue;
};

// Drives ResetOptions, LoadFromINI and SaveToINI, so an option listed here is read, written and
// reset alike.
constexpr TOptionKey kOptionKeys[] = {
    {"overwrite_file", &TSaveSettingsContainer::OptOverwriteFile, &TSaveSettingsContainer::SetOptOverwriteFile,
     &TSaveSettingsContainer::ShowOverwriteFile, &TSaveSettingsContainer::DefaultOptOverwriteFile},
    {"delete_original_file", &TSaveSettingsContainer::OptDeleteOriginalFile,
     &TSaveSettingsContainer::SetOptDeleteOriginalFile, &TSaveSettingsContainer::ShowDeleteOriginalFile,
     &TSaveSettingsContainer::DefaultOptDeleteOriginalFile},
    {"open_file_after_creating", &TSaveSettingsContainer::OptOpenFileAfterCreating,
     &TSaveSettingsContainer::SetOptOpenFileAfterCreating, &TSaveSettingsContainer::ShowOpenFileAfterCreating,
     &TSaveSettingsContainer::DefaultOptOpenFileAfterCreating},
    {"save_only_in_case_of_change", &TSaveSettingsContainer::OptSaveOnlyInCaseOfChange,
     &TSaveSettingsContainer::SetOptSaveOnlyInCaseOfChange, &TSaveSettingsContainer::ShowSaveOnlyInCaseOfChange,
     &TSaveSettingsContainer::DefaultOptSaveOnlyInCaseOfChange},
};

} // namespace

TSaveSettingsContainer::TSaveSettingsContainer(QWidget *parent)
    : QWidget(parent), fileNameCreator_(std::make_unique<TFileNameCreatorObj>()) {
  // updating_ stays raised for the whole construction and is back at its earlier value before the
  // first arrangement.
  ++updating_;
  rbOverwrite_ = new TRadioButtonML("Overwrite File", this);
  rbSaveAsNew_ = new TRadioButtonML("Save as new File", this);
  rbSaveAsNew_->setChecked(true);
  // The labels start with the initial values of the caption fields.
  const std::string *captions[3] = {&captionFolder_, &captionName_, &captionFormat_};
  for (int i = 0; i < 3; ++i) {
    rows_[i] = new TRawPanel(this);
    labels_[i] = new QLabel(Q(*captions[i]), rows_[i]);
    labels_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    combos_[i] = new QComboBox(rows_[i]);
    combos_[i]->setEditable(true);
    // Text typed into a combo becomes the value but is never added to its list.
    combos_[i]->setInsertPolicy(QComboBox::NoInsert);
    combos_[i]->setMaxVisibleItems(kComboDropDownCount);
    combos_[i]->addItem(Q(kSaveSettingsKeep));
    combos_[i]->setCurrentIndex(0);
  }
  folderButton_ = new QPushButton("...", rows_[0]);
  cbSaveOnlyOnChange_ = new TCheckBoxML("Save only in case of a Change", this);
  cbDeleteOriginal_ = new TCheckBoxML("Delete original File", this);
  cbOpenAfter_ = new TCheckBoxML("Open File after creating", this);

  // Each combo reports through its own handler, which reads the text back unless updating_ is
  // raised.
  connect(combos_[0], &QComboBox::currentTextChanged, this, [this] { FolderChanged(); });
  connect(combos_[1], &QComboBox::currentTextChanged, this, [this] { NameChanged(); });
  connect(combos_[2], &QComboBox::currentTextChanged, this, [this] { FormatChanged(); });
  // The two buttons are exclusive: the first one toggles whenever either does.
  connect(rbOverwrite_, &QAbstractButton::toggled, this, [this] { RadioChanged(); });
  // The check boxes write their option field directly and then report a change.
  connect(cbSaveOnlyOnChange_, &QAbstractButton::toggled, this, [this](bool on) {
    if (updating_) return;
    optSaveOnlyInCaseOfChange_ = on;
    Changed();
  });
  connect(cbDeleteOriginal_, &QAbstractButton::toggled, this, [this](bool on) {
    if (updating_) return;
    optDeleteOriginalFile_ = on;
    Changed();
  });
  connect(cbOpenAfter_, &QAbstractButton::toggled, this, [this](bool on) {
    if (updating_) return;
    optOpenFileAfterCreating_ = on;
    Changed();
  });

  // Gaps of 1 for the radio buttons and check boxes; the three rows get theirs in ArrangeVertical.
  gaps_[siOverwrite].bottom = 1;
  gaps_[siSaveAsNew].bottom = 1;
  for (int i = siSaveOnlyOnChange; i <= siOpen; ++i) gaps_[i].top = 1;
  resize(150, 250);
  --updating_;
  ArrangeHorizontal();
  ArrangeVertical();
}

TSaveSettingsContainer::~TSaveSettingsContainer() = default;

void TSaveSettingsContainer::SetComboText(QComboBox *combo, std::string_view text) {
  ++updating_;
  // updating_ keeps the currentTextChanged handler from copying the text back. A non-editable
  // combo selects the item matching exactly and case-sensitively; with no match findText gives -1
  // and no item is selected.
  if (combo->isEditable())
    combo->setEditText(Q(text));
  else
    combo->setCurrentIndex(combo->findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
  --updating_;
}

void TSaveSettingsContainer::SetValFolder(std::string_view value) {
  // An equal value returns before the combo is touched; the other setters return early the same
  // way.
  if (value == valFolder_) return;
  valFolder_ = value;
  SetComboText(combos_[0], valFolder_);
}

void TSaveSettingsContainer::SetValName(std::string_view value) {
  if (value == valName_) return;
  valName_ = value;
  SetComboText(combos_[1], valName_);
}

void TSaveSettingsContainer::SetValFormat(std::string_view value) {
  if (value == valFormat_) return;
  valFormat_ = value;
  SetComboText(combos_[2], valFormat_);
}

void TSaveSettingsContainer::SetOptOverwriteFile(bool value) {
  if (value == optOverwriteFile_) return;
  optOverwriteFile_ = value;
  ++updating_;
  (value ? static_cast<QAbstractButton *>(rbOverwrite_) : rbSaveAsNew_)->setChecked(true);
  --updating_;
}

void TSaveSettingsContainer::SetOptDeleteOriginalFile(bool value) {
  if (value == optDeleteOriginalFile_) return;
  optDeleteOriginalFile_ = value;
  ++updating_;
  cbDeleteOriginal_->setChecked(value);
  --updating_;
}

void TSaveSettingsContainer::SetOptOpenFileAfterCreating(bool value) {
  if (value == optOpenFileAfterCreating_) return;
  optOpenFileAfterCreating_ = value;
  ++updating_;
  cbOpenAfter_->setChecked(value);
  --updating_;
}

void TSaveSettingsContainer::SetOptSaveOnlyInCaseOfChange(bool value) {
  if (value == optSaveOnlyInCaseOfChange_) return;
  optSaveOnlyInCaseOfChange_ = value;
  ++updating_;
  cbSaveOnlyOnChange_->setChecked(value);
  --updating_;
}

void TSaveSettingsContainer::SetAllowCustomFormat(bool value) {
  allowCustomFormat_ = value;
  ++updating_;
  // With editing off, SetComboText selects an item instead of setting free text.
  combos_[2]->setEditable(value);
  if (value) combos_[2]->setInsertPolicy(QComboBox::NoInsert);
  --updating_;
}

void TSaveSettingsContainer::SetShowOverwriteFile(bool value) {
  showOverwriteFile_ = value;
  rbOverwrite_->setVisible(value);
  rbSaveAsNew_->setVisible(value);
  // The radio buttons decide the row indent, so the horizontal arrangement is redone as well as
  // the vertical one.
  ArrangeHorizontal();
  ArrangeVertical();
}

void TSaveSettingsContainer::SetShowOpenFileAfterCreating(bool value) {
  showOpenFileAfterCreating_ = value;
  cbOpenAfter_->setVisible(value);
  ArrangeVertical();
}

void TSaveSettingsContainer::SetShowDeleteOriginalFile(bool value) {
  showDeleteOriginalFile_ = value;
  cbDeleteOriginal_->setVisible(value);
  ArrangeVertical();
}

void TSaveSettingsContainer::SetShowSaveOnlyInCaseOfChange(bool value) {
  showSaveOnlyInCaseOfChange_ = value;
  cbSaveOnlyOnChange_->setVisible(value);
  ArrangeVertical();
}

void TSaveSettingsContainer::SetCaptionFolder(std::string_view value) {
  if (value == captionFolder_) return;
  captionFolder_ = value;
  labels_[0]->setText(Q(value));
}

void TSaveSettingsContainer::SetCaptionName(std::string_view value) {
  if (value == captionName_) return;
  captionName_ = value;
  labels_[1]->setText(Q(value));
}

void TSaveSettingsContainer::SetCaptionFormat(std::string_view value) {
  if (value == captionFormat_) return;
  captionFormat_ = value;
  labels_[2]->setText(Q(value));
}

void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile value) {
  if (value == storageProfile_) return;
  storageProfile_ = value;
  // spCustom is stored but leaves the combos as they are.
  if (value == spCustom) return;
  // Odd profile values are the ones treated as coming from a file: they get the "<keep>" entries
  // and the %folder% and %name% patterns.
  const bool fromFile = value % 2 == 1;
  // Profiles from spTextDefFromFile on let the user type a format.
  SetAllowCustomFormat(value >= spTextDefFromFile);
  ++updating_;
  QComboBox *folder = combos_[0], *name = combos_[1], *format = combos_[2];
  // The folder list stays empty for the profiles that are not from a file.
  folder->clear();
  if (fromFile) {
    AddItems(folder, {"<keep>", "%folder%\\new", "%folder%\\%yyyy%-%mm%-%tt%"});
    folder->setCurrentIndex(0);
  }
  name->clear();
  if (fromFile) {
    AddItems(name, {"<keep>", "%name%-1", "%name%", "%num%", "%abs0num%", "%abs0num%-%abs%", "%folder1%-%num%",
                    "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%", "%name%_%date%_%time%"});
    // From a file, "%name%-1" is preselected; the other profiles start with no name selected.
    name->setCurrentIndex(1);
  } else {
    AddItems(name, {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%"});
    name->setCurrentIndex(-1);
  }
  format->clear();
  // Reset to the smaller count first, since only the full image list raises it.
  format->setMaxVisibleItems(kComboDropDownCount);
  if (fromFile) format->addItem(Q(kSaveSettingsKeep));
  switch (value) {
  case spImgDefFromFile:
  case spImgDefNew:
    AddItems(format, {"JPG", "PNG", "BMP"});
    break;
  case spImgAllFromFile:
  case spImgAllNew:
    for (const char *entry : kImageFormats) format->addItem(QString::fromUtf8(entry));
    format->setMaxVisibleItems(kImageFormatsDropDownCount);
    break;
  case spTextDefFromFile:
  case spTextDefNew:
    AddItems(format, {"TXT", "DAT"});
    break;
  case spTextAndImgDefFromFile:
  case spTextAndImgDefNew:
    AddItems(format, {"TXT", "DAT", "JPG", "PNG", "BMP"});
    break;
  case spCustom:
    break;
  }
  // Selects "<keep>" where present, else the first format; the raised updating_ keeps
  // FolderChanged, NameChanged and FormatChanged from running for any change in this method.
  if (format->count() > 0) format->setCurrentIndex(0);
  --updating_;
}

bool TSaveSettingsContainer::SetFromFileName(std::string_view path) {
  if (path.empty()) return false;
  // The dot must stand in the last part: "/a.b/list" has a dotted folder
  // and a name without extension, not the format "b/list".
  const size_t dot = path.rfind('.');
  const size_t sep = path.rfind('/');
  // Example "/home/u/list.csv": sep is 7 and dot is 12, giving folder "/home/u", name "list" and
  // format "csv".
  if (dot != std::string_view::npos && sep != std::string_view::npos && sep < dot) {
    SetValFolder(path.substr(0, sep));
    SetValName(path.substr(sep + 1, dot - sep - 1));
    SetValFormat(path.substr(dot + 1));
    return true;
  }
  // Without a "/" before the last dot the folder keeps its value and SplitFileNameAndExt gives the
  // name and extension.
  std::string withoutExtension, extension;
  SplitFileNameAndExt(path, withoutExtension, extension);
  // Nothing usable leaves all three values as they were.
  if (withoutExtension.empty() && extension.empty()) return false;
  SetValName(withoutExtension);
  SetValFormat(extension);
  return true;
}

void TSaveSettingsContainer::ResetOptions() {
  // Hidden options keep their values.
  for (const TOptionKey &option : kOptionKeys)
    if ((this->*option.shown)()) (this->*option.set)(this->*option.defaultValue);
}

void TSaveSettingsContainer::LoadFromINI(const TDocINI &ini, std::string_view section, bool useDefaults) {
  // text is reused for each key; only keys that are found change a value.
  std::string text;
  if (ini.TryReadString(section, "folder", text)) SetValFolder(text);
  if (ini.TryReadString(section, "name", text)) SetValName(text);
  if (ini.TryReadString(section, "format", text)) SetValFormat(text);
  for (const TOptionKey &option : kOptionKeys) {
    if (!(this->*option.shown)()) continue;
    const bool found = ini.TryReadString(section, option.key, text);
    // With useDefaults, "1" and "0" set the option and any other text or a missing key sets its
    // default, so "yes" gives the default; without it, only keys found apply and any text but "1"
    // means false.
    if (useDefaults)
      (this->*option.set)(found && text == "1" ? true : found && text == "0" ? false : this->*option.defaultValue);
    else if (found)
      (this->*option.set)(text == "1");
  }
}

void TSaveSettingsContainer::SaveToINI(TDocINI &ini, std::string_view section, bool onlyChanges) const {
  // Folder, name and format are written every time, even when empty.
  ini.WriteString(section, "folder", valFolder_);
  ini.WriteString(section, "name", valName_);
  ini.WriteString(section, "format", valFormat_);
  for (const TOptionKey &option : kOptionKeys) {
    if (!(this->*option.shown)()) continue;
    const bool value = (this->*option.get)();
    // With onlyChanges an option equal to its default is not written; no key is removed here.
    if (!onlyChanges || value != this->*option.defaultValue) ini.WriteBool(section, option.key, value);
  }
}

void TSaveSettingsContainer::FolderChanged() {
  if (updating_) return;
  valFolder_ = S(combos_[0]->currentText());
  Changed();
}

void TSaveSettingsContainer::NameChanged() {
  if (updating_) return;
  valName_ = S(combos_[1]->currentText());
  Changed();
}

void TSaveSettingsContainer::FormatChanged() {
  if (updating_) return;
  const std::string text = S(combos_[2]->currentText());
  // "PNG - Portable Network Graphics" becomes "PNG"; text without " - ", as typed by the user, is
  // only trimmed.
  const size_t dash = text.find(" - ");
  valFormat_ = Trim(dash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, dash));
  Changed();
}

void TSaveSettingsContainer::RadioChanged() {
  if (updating_) return;
  optOverwriteFile_ = rbOverwrite_->isChecked();
  Changed();
}

void TSaveSettingsContainer::Changed() {
  // OnChange receives the container; when it is unset, changes go unreported.
  if (OnChange) OnChange(this);
}

void TSaveSettingsContainer::ArrangeHorizontal() {
  const TQtTextMeasurer measurer(font());
  // With the radio buttons shown the rows are indented by the width of "wo"; the label width is
  // that of the widest caption, so the three combos start at the same x.
  rowIndent_ = showOverwriteFile_ ? measurer.TextWidth("wo") : 0;
  labelWidth_ = 0;
  for (const std::string *caption : {&captionFolder_, &captionName_, &captionFormat_})
    labelWidth_ = std::max(labelWidth_, measurer.TextWidth(*caption));
  PlaceChildren();
}

void TSaveSettingsContainer::ArrangeVertical() {
  const int32_t large = VerticalControlDistanceLarge, small = VerticalControlDistanceSmall;
  // With the radio buttons shown, the folder row gets large gaps on both sides; otherwise only its
  // bottom gap is set, to the small distance.
  if (showOverwriteFile_)
    gaps_[siFolder] = {large, large};
  else
    gaps_[siFolder].bottom = small;
  gaps_[siName] = {large, small};
  const bool anyCheckBox = showSaveOnlyInCaseOfChange_ || showDeleteOriginalFile_ || showOpenFileAfterCreating_;
  // The format row gets a large bottom gap only when at least one check box follows it.
  gaps_[siFormat] = {large, anyCheckBox ? large : small};
  PlaceChildren();
  // Tells the parent layout that sizeHint may have changed.
  updateGeometry();
}

void TSaveSettingsContainer::PlaceRow(int index) {
  TRawPanel *row = rows_[index];
  const int w = row->width();
  const int h = row->height();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Positions in left-to-right terms, mirrored at the end for right-to-left.
  auto place = [&](QWidget *child, int x, int width) {
    // Mirroring: with w 200, x 10 and width 50 the child goes to x 140 in right-to-left; a
    // negative width becomes 0.
    child->setGeometry(rtl ? w - x - width : x, 0, std::max(0, width), h);
  };
  int x = rowIndent_;
  place(labels_[index], x, labelWidth_);
  x += labelWidth_ + kSaveSettingsLabelGap;
  int right = w;
  if (index == 0) {
    // The "..." button is its text width plus 12, at least 24 pixels, and sits at the right edge;
    // the combo stops one pixel before it.
    const int buttonWidth = std::max(24, folderButton_->fontMetrics().horizontalAdvance("...") + 12);
    place(folderButton_, w - buttonWidth, buttonWidth);
    right = w - buttonWidth - 1;
  }
  place(combos_[index], x, right - x);
}

// Walks the shown children as PlaceChildren does, without moving them, and returns the height they
// need at width.
int32_t TSaveSettingsContainer::StackedHeight(int32_t width) const {
  QWidget *children[8] = {rbOverwrite_, rbSaveAsNew_, rows_[0], rows_[1], rows_[2],
                          cbSaveOnlyOnChange_, cbDeleteOriginal_, cbOpenAfter_};
  const bool shown[8] = {showOverwriteFile_, showOverwriteFile_, true, true, true,
                         showSaveOnlyInCaseOfChange_, showDeleteOriginalFile_, showOpenFileAfterCreating_};
  int32_t y = 0, previousBottom = 0;
  for (int i = 0; i < 8; ++i) {
    if (!shown[i]) continue;
    // Adjacent gaps collapse to the larger one: a bottom gap of 1 above a large top gap gives just
    // the large distance.
    y += std::max(previousBottom, gaps_[i].top);
    // Rows take their combo's hinted height, the other children their height for the given width.
    y += i >= siFolder && i <= siFormat ? combos_[i - siFolder]->sizeHint().height()
                                        : children[i]->heightForWidth(width);
    previousBottom = gaps_[i].bottom;
  }
  // The bottom gap of the last shown child closes the stack.
  return y + previousBottom;
}

void TSaveSettingsContainer::PlaceChildren() {
  QWidget *children[8] = {rbOverwrite_, rbSaveAsNew_, rows_[0], rows_[1], rows_[2],
                          cbSaveOnlyOnChange_, cbDeleteOriginal_, cbOpenAfter_};
  const bool shown[8] = {showOverwriteFile_, showOverwriteFile_, true, true, true,
                         showSaveOnlyInCaseOfChange_, showDeleteOriginalFile_, showOpenFileAfterCreating_};
  const int w = width();
  int y = 0, previousBottom = 0;
  for (int i = 0; i < 8; ++i) {
    if (!shown[i]) continue;
    y += std::max(previousBottom, gaps_[i].top);
    const bool row = i >= siFolder && i <= siFormat;
    const int h = row ? combos_[i - siFolder]->sizeHint().height() : children[i]->heightForWidth(w);
    // Each child spans the full width; a row's label, combo and button are then placed inside that
    // geometry.
    children[i]->setGeometry(0, y, w, h);
    if (row) PlaceRow(i - siFolder);
    y += h;
    previousBottom = gaps_[i].bottom;
  }
}

// At least 150 wide; the height is computed for the current width.
QSize TSaveSettingsContainer::sizeHint() const { return {std::max(width(), 150), StackedHeight(width())}; }

void TSaveSettingsContainer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Every resize places all children again, since their widths follow the container's.
  PlaceChildren();
}

void TSaveSettingsContainer::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // A new font changes caption widths and the indent, a new direction the mirroring;
  // ArrangeHorizontal measures again and places the children.
  if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) ArrangeHorizontal();
}

} // namespace ombrix
