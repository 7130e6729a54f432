#pragma once
// A masked edit for a date and time in the system's order and separators.
// The pattern (in the program's date codes) always has two digits for month,
// day, hour, minute and second and four for the year, 24-hour: the mask has
// one place per digit, so a one-digit field could not hold December or ten
// o'clock. Every change of the text takes the value when the text fits.
#include "base/OBLDateTime.h"

#include <QLineEdit>

#include <functional>
#include <string>

namespace ombrix {

enum TDateTimeEditFormat { defDefault };

// The pattern and the Qt input mask (without the blank part) built from the
// locale's short date and long time formats.
void BuildDateTimeEditPattern(const TFormatSettings &settings, std::string &pattern, std::string &mask);

class TDateTimeEdit : public QLineEdit {
  Q_OBJECT
public:
  // Pattern and mask from the format settings in force, value the moment of
  // creation.
  explicit TDateTimeEdit(QWidget *parent = nullptr);

  TDateTimeEditFormat Format() const { return format_; }
  void SetFormat(TDateTimeEditFormat value);
  const std::string &Pattern() const { return pattern_; }

  TDateTime DateTime() const { return dateTime_; }
  // Shows the value; fires no event.
  void SetDateTime(TDateTime value);
  // Fourteen digits, the form the settings files store.
  std::string DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const;
  // A text that is not fourteen digits of a valid moment changes nothing.
  void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string &text);

  std::function<void(TDateTimeEdit *sender, TDateTime dateTime)> OnDateTimeChange;
  std::function<void(TDateTimeEdit *sender)> OnChange;
  std::function<void(TDateTimeEdit *sender)> OnEditingDone;

private:
  void Change();
  void EditingDone();
  // True when the text gave another value.
  bool ReadText();

  TDateTimeEditFormat format_ = defDefault;
  std::string pattern_;
  TDateTime dateTime_ = 0;
  bool hasDateTime_ = false;
};

} // namespace ombrix
