#pragma once
// Where and how an output file is stored: overwrite the original or save a
// new file whose folder, name and format are templates picked from preset
// lists or typed in, plus delete-original, open-after-creating and
// save-only-on-change. The templates are kept as texts; nothing here expands
// them. Children are stacked from the top and placed by hand, because the
// rows indent under the radio buttons by a text width and mirror in
// right-to-left order.
#include "base/OBLDocINI.h"
#include "output/OBLFileNameCreator.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QPushButton;

namespace ombrix {

class TCheckBoxML;
class TRadioButtonML;
class TRawPanel;

enum TSaveSettingsContainerStorageProfile : uint8_t {
  spCustom = 0,
  spImgDefFromFile = 1,
  spImgDefNew = 2,
  spImgAllFromFile = 3,
  spImgAllNew = 4,
  spTextDefFromFile = 5,
  spTextDefNew = 6,
  spTextAndImgDefFromFile = 7,
  spTextAndImgDefNew = 8,
};

inline constexpr std::string_view kSaveSettingsKeep = "<keep>";
inline constexpr int32_t kSaveSettingsLabelGap = 8;

class TSaveSettingsContainer : public QWidget {
  Q_OBJECT
public:
  explicit TSaveSettingsContainer(QWidget *parent = nullptr);
  ~TSaveSettingsContainer() override;

  const std::string &ValFolder() const { return valFolder_; }
  void SetValFolder(std::string_view value);
  const std::string &ValName() const { return valName_; }
  void SetValName(std::string_view value);
  const std::string &ValFormat() const { return valFormat_; }
  void SetValFormat(std::string_view value);

  bool OptOverwriteFile() const { return optOverwriteFile_; }
  void SetOptOverwriteFile(bool value);
  bool OptDeleteOriginalFile() const { return optDeleteOriginalFile_; }
  void SetOptDeleteOriginalFile(bool value);
  bool OptOpenFileAfterCreating() const { return optOpenFileAfterCreating_; }
  void SetOptOpenFileAfterCreating(bool value);
  bool OptSaveOnlyInCaseOfChange() const { return optSaveOnlyInCaseOfChange_; }
  void SetOptSaveOnlyInCaseOfChange(bool value);

  bool AllowCustomFormat() const { return allowCustomFormat_; }
  void SetAllowCustomFormat(bool value);
  bool ShowOverwriteFile() const { return showOverwriteFile_; }
  void SetShowOverwriteFile(bool value);
  bool ShowOpenFileAfterCreating() const { return showOpenFileAfterCreating_; }
  void SetShowOpenFileAfterCreating(bool value);
  bool ShowDeleteOriginalFile() const { return showDeleteOriginalFile_; }
  void SetShowDeleteOriginalFile(bool value);
  bool ShowSaveOnlyInCaseOfChange() const { return showSaveOnlyInCaseOfChange_; }
  void SetShowSaveOnlyInCaseOfChange(bool value);

  const std::string &CaptionFolder() const { return captionFolder_; }
  void SetCaptionFolder(std::string_view value);
  const std::string &CaptionName() const { return captionName_; }
  void SetCaptionName(std::string_view value);
  const std::string &CaptionFormat() const { return captionFormat_; }
  void SetCaptionFormat(std::string_view value);

  TSaveSettingsContainerStorageProfile StorageProfile() const { return storageProfile_; }
  void SetStorageProfile(TSaveSettingsContainerStorageProfile value);

  // Held only: for the code that will expand the templates.
  bool OptKeepSubDirs = false;
  std::string FileInfoBaseDir;
  bool ShowOldFileNamePlaceholders = true;
  bool CreateFolderIfNotExists = true;
  int32_t FileInfoFileNumber = 1;
  int32_t FileInfoFileCount = 1;

  int32_t VerticalControlDistanceLarge = 8;
  int32_t VerticalControlDistanceSmall = 3;

  bool DefaultOptOverwriteFile = false;
  bool DefaultOptDeleteOriginalFile = false;
  bool DefaultOptOpenFileAfterCreating = false;
  bool DefaultOptSaveOnlyInCaseOfChange = false;

  // Raised after every change a child reports.
  std::function<void(TSaveSettingsContainer *sender)> OnChange;

  // "/out/list.txt" sets folder, name and format; "list" only the name and
  // format. False for an empty path, or when neither name nor extension is found.
  bool SetFromFileName(std::string_view path);
  // Every shown option back to its default.
  virtual void ResetOptions();
  void LoadFromINI(const TDocINI &ini, std::string_view section, bool useDefaults);
  void SaveToINI(TDocINI &ini, std::string_view section, bool onlyChanges) const;

  // Rebuild the placement (also run on resizes and direction changes).
  void ArrangeHorizontal();
  void ArrangeVertical();

  TFileNameCreatorObj &FileNameCreator() { return *fileNameCreator_; }

  // The children, for the language layer and tests.
  TRadioButtonML *RadioOverwrite() const { return rbOverwrite_; }
  TRadioButtonML *RadioSaveAsNew() const { return rbSaveAsNew_; }
  TRawPanel *RowFolder() const { return rows_[0]; }
  TRawPanel *RowName() const { return rows_[1]; }
  TRawPanel *RowFormat() const { return rows_[2]; }
  QLabel *LabelFolder() const { return labels_[0]; }
  QLabel *LabelName() const { return labels_[1]; }
  QLabel *LabelFormat() const { return labels_[2]; }
  QComboBox *ComboFolder() const { return combos_[0]; }
  QComboBox *ComboName() const { return combos_[1]; }
  QComboBox *ComboFormat() const { return combos_[2]; }
  QPushButton *FolderButton() const { return folderButton_; }
  TCheckBoxML *CheckSaveOnlyInCaseOfChange() const { return cbSaveOnlyOnChange_; }
  TCheckBoxML *CheckDeleteOriginalFile() const { return cbDeleteOriginal_; }
  TCheckBoxML *CheckOpenFileAfterCreating() const { return cbOpenAfter_; }
  // The leading indent of the rows (width of "wo"), 0 without the radio buttons.
  int32_t RowIndent() const { return rowIndent_; }
  int32_t LabelWidth() const { return labelWidth_; }

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  // Puts a text into a combo box without reporting it as a user change.
  void SetComboText(QComboBox *combo, std::string_view text);
  // Child changes between these two are not reported as user changes.
  void BeginUpdate() { ++updating_; }
  void EndUpdate() { --updating_; }

private:
  void FolderChanged();
  void NameChanged();
  void FormatChanged();
  void RadioChanged();
  void Changed();
  void PlaceRow(int index);
  int32_t StackedHeight(int32_t width) const;
  void PlaceChildren();

  std::unique_ptr<TFileNameCreatorObj> fileNameCreator_;
  std::string valFolder_ = std::string(kSaveSettingsKeep);
  std::string valName_ = "%name%-1";
  std::string valFormat_ = std::string(kSaveSettingsKeep);
  bool optOverwriteFile_ = false;
  bool optDeleteOriginalFile_ = false;
  bool optOpenFileAfterCreating_ = false;
  bool optSaveOnlyInCaseOfChange_ = false;
  bool allowCustomFormat_ = true;
  bool showOverwriteFile_ = true;
  bool showOpenFileAfterCreating_ = true;
  bool showDeleteOriginalFile_ = true;
  bool showSaveOnlyInCaseOfChange_ = true;
  std::string captionFolder_ = "Folder:";
  std::string captionName_ = "Name:";
  std::string captionFormat_ = "Format:";
  TSaveSettingsContainerStorageProfile storageProfile_ = spCustom;

  TRadioButtonML *rbOverwrite_ = nullptr;
  TRadioButtonML *rbSaveAsNew_ = nullptr;
  TRawPanel *rows_[3] = {};
  QLabel *labels_[3] = {};
  QComboBox *combos_[3] = {};
  QPushButton *folderButton_ = nullptr;
  TCheckBoxML *cbSaveOnlyOnChange_ = nullptr;
  TCheckBoxML *cbDeleteOriginal_ = nullptr;
  TCheckBoxML *cbOpenAfter_ = nullptr;

  // Gaps above and below each stacked child, in stacking order.
  struct TGap {
    int32_t top = 0;
    int32_t bottom = 0;
  };
  TGap gaps_[8];
  int32_t rowIndent_ = 0;
  int32_t labelWidth_ = 0;
  int updating_ = 0;
};

} // namespace ombrix
