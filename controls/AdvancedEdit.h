#pragma once
// A one-line edit that can be held to digits while typing.
#include <QLineEdit>

namespace ombrix {

enum TAllowedChars { acAllowAll, acOnlyDigits };

class TAdvancedEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TAdvancedEdit(QWidget *parent = nullptr);

  // Only typed characters are checked; pasted text and text set by code
  // pass unchanged.
  TAllowedChars AllowedCharacters() const { return allowedCharacters_; }
  void SetAllowedCharacters(TAllowedChars value) { allowedCharacters_ = value; }

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  TAllowedChars allowedCharacters_ = acAllowAll;
};

} // namespace ombrix
