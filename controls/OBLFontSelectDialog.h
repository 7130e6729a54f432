#pragma once
// A modal chooser of a font family: a list that shows every family in its
// own face, an example text, and (when offered) a column of filters on the
// font manager's classification. The form is built anew for each Execute;
// the font manager, and with it the classification of the installed
// families, lives as long as the dialog object.
#include "controls/OBLFontManager.h"

#include <QPointer>

#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ombrix {

class TFontListBox;

class TFontSelectDialog {
public:
  // With advanced, the button that opens the filter column is offered.
  explicit TFontSelectDialog(bool advanced);
  virtual ~TFontSelectDialog();
  TFontSelectDialog(const TFontSelectDialog &) = delete;
  TFontSelectDialog &operator=(const TFontSelectDialog &) = delete;

  // Shown at start; after Execute (OK or not) the text of the name edit.
  std::string InitialFont = "Arial";
  // Shown in the filter edit at start; it filters once the edit changes.
  std::string FilterNameStr;
  // Kept for callers; the dialog does not use them.
  bool FilterNameMatchCase = true;
  bool FilterNameIsRegEx = false;
  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;

  std::string StrCaption = "Select Font";
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrFilter = "Filter";
  std::string StrAdvanced = "Advanced";
  std::string StrExampleText = "Example Text";
  std::string StrCharacterWidth = "Character Width";
  std::string StrFixedWidth = "Fixed Width";
  std::string StrVariableWidth = "Variable Width";
  std::string StrLineWeight = "Line Weight";
  std::string StrThin = "Thin";
  std::string StrAverage = "Average";
  std::string StrThick = "Thick";
  std::string StrType = "Type";
  std::string StrSerif = "Serif";
  std::string StrSansSerif = "Sans Serif";
  std::string StrOthers = "Others";
  std::string StrFilterDesMultiCommaSemicolon;
  // Translated but shown nowhere in this dialog.
  std::string StrName = "Name";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrOptionen = "Options";
  std::string StrFormat = "Format";

  // True when the form closed with OK.
  bool Execute();

  TFontManager &FontManager() { return *fontManager_; }
  // The open form, or null.
  QDialog *Form() const;

private:
  void BuildForm();
  void FormShow();
  void FormClose();
  void ListData(std::string &fontName, std::string &textFont, std::string &textSubTitle, int32_t &fontStyles,
                int32_t index);
  void ListSelectFont(const std::string &fontName);
  void CheckBoxChange();
  void FilterChange();
  void AdvancedClick();

  bool advanced_;
  std::unique_ptr<TFontManager> fontManager_;
  QPointer<QDialog> form_;
  QLineEdit *fontNameEdit_ = nullptr;
  QLineEdit *exampleEdit_ = nullptr;
  QLineEdit *filterEdit_ = nullptr;
  TFontListBox *list_ = nullptr;
  QWidget *filterColumn_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;
  QPushButton *advancedButton_ = nullptr;
  QCheckBox *serif_ = nullptr, *sansSerif_ = nullptr, *others_ = nullptr;
  QCheckBox *fixedWidth_ = nullptr, *variableWidth_ = nullptr;
  QCheckBox *thin_ = nullptr, *average_ = nullptr, *thick_ = nullptr;
};

// Takes its captions from the text table.
class TFontSelectDialogSpr : public TFontSelectDialog {
public:
  explicit TFontSelectDialogSpr(bool advanced);
  // Serif and Sans Serif keep their values; nothing happens while the text
  // table is empty.
  void SetLanguage();
};

} // namespace ombrix
