/*
 * Builds a display pattern and a Qt input mask from the locale's short date and long time formats,
 * and keeps an edit's text and value in step. BuildDateTimeEditPattern makes both strings in one
 * pass. The edit applies them in SetFormat and writes every value through the pattern. Each
 * textChanged reparses the text into dateTime_ and then calls OnChange. On editingFinished the
 * text is parsed again, OnDateTimeChange is called only if that parse changed the value, and
 * OnEditingDone follows when the edit is writable.
 */
#include "controls/DateTimeEdit.h"

#include <QDateTime>

#include <cctype>
#include <cmath>

namespace ombrix {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Characters with a meaning in Qt's mask syntax.
bool IsMaskMeta(char c) { return std::string_view("AaNnXx90Dd#HhBb><![]{}\\;").find(c) != std::string_view::npos; }

TDateTime CurrentDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  TDateTime date = 0, time = 0;
  TryEncodeDate(now.date().year(), now.date().month(), now.date().day(), date);
  // Milliseconds are passed as 0, so the value holds whole seconds.
  TryEncodeTime(now.time().hour(), now.time().minute(), now.time().second(), 0, time);
  return date + time;
}

} // namespace

// Traced with "d/m/yyyy hh:nn:ss", date separator '.' and time separator ':': the pattern becomes
// "dd/mm/yyyy hh:nn:ss" and the mask "99.99.9999 99:99:99". Every run of a code letter becomes two
// places, or four for y, and each place is a required digit.
void BuildDateTimeEditPattern(const TFormatSettings &settings, std::string &pattern, std::string &mask) {
  // The edit is always 24-hour.
  const std::string source = WithoutDayHalf(settings.shortDateFormat + " " + settings.longTimeFormat);
  pattern.clear();
  mask.clear();
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    const char lower = Lower(c);
    if (c == '\'' || c == '"') {
      const size_t end = source.find(c, i + 1);
      const size_t stop = end == std::string::npos ? source.size() : end;
      const std::string literal = source.substr(i + 1, stop - i - 1);
      // The quotes stay in the pattern, and an unclosed quote runs to the end of the source; the
      // mask gets only the quoted characters, with mask symbols escaped so they show literally.
      pattern += source.substr(i, std::min(stop + 1, source.size()) - i);
      for (char l : literal) {
        if (IsMaskMeta(l)) mask += '\\';
        mask += l;
      }
      i = std::min(stop + 1, source.size());
      continue;
    }
    if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 'n' || lower == 's' ||
        lower == 'z') {
      size_t j = i;
      while (j < source.size() && Lower(source[j]) == lower) ++j;
      i = j;
      if (lower == 'z') {
        // Milliseconds are not edited; their separator goes with them.
        if (!pattern.empty() && !std::isalpha(static_cast<unsigned char>(pattern.back()))) {
          pattern.pop_back();
          mask.pop_back();
        }
        continue;
      }
      const std::string field = lower == 'y' ? "yyyy" : std::string(2, lower);
      pattern += field;
      mask += std::string(field.size(), '9');
      continue;
    }
    pattern += c;
    if (c == '/')
      mask += settings.dateSeparator;
    else if (c == ':')
      mask += settings.timeSeparator;
    else {
      if (IsMaskMeta(c)) mask += '\\';
      mask += c;
    }
    ++i;
  }
  // Trailing blanks, such as one left when the time format is empty, are cut from both strings.
  while (!pattern.empty() && pattern.back() == ' ') {
    pattern.pop_back();
    mask.pop_back();
  }
}

TDateTimeEdit::TDateTimeEdit(QWidget *parent) : QLineEdit(parent) {
  // This first mask holds only until SetFormat replaces it with the locale's.
  setInputMask("99.99.9999 99:99:99;_");
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
  connect(this, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
  SetFormat(defDefault);
  // hasDateTime_ is still false here, so the text is always written.
  SetDateTime(CurrentDateTime());
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat value) {
  format_ = value;
  std::string mask;
  BuildDateTimeEditPattern(FormatSettings(), pattern_, mask);
  // The ";_" suffix makes '_' the mask's blank character.
  setInputMask(QString::fromStdString(mask + ";_"));
  // Rewrites the current value in the new pattern; before any value is set, the text is left
  // alone.
  if (hasDateTime_) setText(QString::fromStdString(FormatDateTimeByPattern(pattern_, dateTime_)));
}

void TDateTimeEdit::SetDateTime(TDateTime value) {
  if (hasDateTime_ && value == dateTime_ && !std::isnan(value)) return;
  dateTime_ = value;
  hasDateTime_ = true;
  setText(QString::fromStdString(FormatDateTimeByPattern(pattern_, value)));
}

std::string TDateTimeEdit::DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const {
  return DateTimeToYYYYMMDDHHNNSS(dateTime_);
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string &text) {
  SetDateTime(YYYYMMDDHHNNSSToDateTime(text, dateTime_));
}

bool TDateTimeEdit::ReadText() {
  if (format_ != defDefault) return false;
  const TDateTime value = ParseDateTimeByPattern(text().toStdString(), pattern_, dateTime_);
  // The comparison is against the value held before, and dateTime_ takes the parsed value either
  // way.
  const bool changed = value != dateTime_;
  dateTime_ = value;
  return changed;
}

void TDateTimeEdit::Change() {
  ReadText();
  if (OnChange) OnChange(this);
}

void TDateTimeEdit::EditingDone() {
  if (ReadText() && OnDateTimeChange) OnDateTimeChange(this, dateTime_);
  // OnEditingDone is held back while the edit is read-only.
  if (OnEditingDone && !isReadOnly()) OnEditingDone(this);
}

} // namespace ombrix
