#pragma once
// The two system-integration dialogs of the settings window: whether and how
// the program starts with the desktop session (for this user or all users),
// and which file extensions open with it. Both are built in code, take their
// words from the text table and do their work through the functions of
// platform/OBLSystemIntegration.h. Questions and messages go through the
// dialog provider (controls/OBLDialogs.h), so tests answer them.
//
// Main thread only; both dialogs are modal and read the current state anew
// every time they are shown.
#include "base/OBLArrayObjects.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ombrix {

enum TSystemIntegrationAutoStartOption : int32_t {
  siAutoStartOff = 0,
  siAutoStartNormal = 1,
  siAutoStartTray = 2,
};

// Bits of the offered options.
constexpr int32_t siOfferOff = 1;
constexpr int32_t siOfferNormal = 2;
constexpr int32_t siOfferTray = 4;
// Methods: an autostart entry, or launchers in the startup folders.
constexpr int32_t siMethodValue = 0;
constexpr int32_t siMethodShortcut = 1;

constexpr std::string_view kTrayParameter = "-tray";
constexpr std::string_view kElevatedRestartParameter = "-wait750";

struct TSystemIntegrationAutostartState {
  TSystemIntegrationAutoStartOption Option = siAutoStartOff;
  bool AllUsers = false;
};

// The program name without blanks, trimmed.
std::string GetAutostartName(std::string_view programName);
TSystemIntegrationAutostartState GetAutostartState(std::string_view programName, std::string_view programPath,
                                                   int32_t method);
// What Save does: removes every earlier registration (stopping at the first
// failure), then writes the chosen one; true when the step that decides
// succeeded (the new registration, or the removals for off).
bool ApplyAutostartChoice(std::string_view programName, std::string_view programPath, int32_t method,
                          TSystemIntegrationAutoStartOption option, bool allUsers);

class TSystemIntegrationAutostartDialog : public QDialog {
  Q_OBJECT
public:
  TSystemIntegrationAutostartDialog(std::string_view programName, std::string_view programPath,
                                    int32_t offeredOptions, int32_t method, QWidget *parent = nullptr);

  TSystemIntegrationAutoStartOption SelectedAutoStartOption() const;
  bool ForAllUsers() const;

  // Controls by role, for the tests; an option that is not offered is null.
  QRadioButton *OptionRadio(TSystemIntegrationAutoStartOption option) const;
  QRadioButton *ScopeRadio(bool allUsers) const;
  QPushButton *SaveButton() const { return saveButton_; }
  QPushButton *CancelButton() const { return cancelButton_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShowProc();

  QRadioButton *optionRadios_[3] = {nullptr, nullptr, nullptr};
  QRadioButton *currentUserRadio_ = nullptr;
  QRadioButton *allUsersRadio_ = nullptr;
  QPushButton *saveButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;
};

struct TSystemIntegrationFileAssociationsRec {
  std::string Extension;
  std::string Description;
  QPushButton *AssociateButton = nullptr;
  QPushButton *RemoveButton = nullptr;
  QLabel *StateLabel = nullptr;
};
using TSystemIntegrationFileAssociationsRecArray = std::vector<TSystemIntegrationFileAssociationsRec>;

// The two-line state of a row (the state label's caption: lines at CR LF,
// cells at TAB, "\b\cRRGGBB " making a cell bold and coloured) for the
// program that opens the extension (the NUL text for none); ours tells
// whether that program is this one, by an exact comparison of paths.
std::string FileAssociationStateText(std::string_view extension, std::string_view associatedProgram,
                                     std::string_view programPath, bool &ours);

class TSystemIntegrationFileAssociationsDialog : public QDialog {
  Q_OBJECT
public:
  // pairs: (extension without dot, description) in display order.
  TSystemIntegrationFileAssociationsDialog(std::string_view programName, std::string_view programPath,
                                           const TKeyValueArrayObj &pairs, QWidget *parent = nullptr);
  ~TSystemIntegrationFileAssociationsDialog() override;

  const TSystemIntegrationFileAssociationsRecArray &Records() const { return records_; }
  QPushButton *CloseButton() const { return closeButton_; }
  // The click of every associate (tag row + 1) and remove (tag -row - 1) button.
  void AssociateButtonClick(QPushButton *sender);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShowProc();
  void FormDestroyProc();
  void RefreshRow(size_t row);

  std::string programName_;
  std::string programPath_;
  TSystemIntegrationFileAssociationsRecArray records_;
  QPushButton *closeButton_ = nullptr;
};

// The entry routines of the settings window. No result: they report through
// messages.
void ShowSystemIntegrationAutostartDialog(std::string_view programName, std::string_view programPath,
                                          int32_t offeredOptions, int32_t method);
void ShowSystemIntegrationFileAssociationsDialog(std::string_view programName, std::string_view programPath,
                                                 const TKeyValueArrayObj &pairs);

} // namespace ombrix
