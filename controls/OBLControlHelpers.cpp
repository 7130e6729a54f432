/*
 * Stateless helpers for ordinary Qt widgets, each taking one widget or a TControlArray and
 * skipping null pointers. The width and height helpers are the ones TControlArranger builds on.
 * Check boxes are recognised both as QCheckBox and as TCheckBoxML, and checkable buttons also
 * include TMultiLineButton.
 */
#include "controls/OBLControlHelpers.h"

#include "controls/MultiLineButtons.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLFontLookup.h"
#include "texts/SprConsts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace ombrix {

namespace {

constexpr int32_t kCheckBoxTextRoom = 25;
constexpr int32_t kFallbackFontSize = 12;

// Buttons, TMultiLineButton included, and labels give their text; any other widget is measured
// with an empty caption.
std::string CaptionOf(const QWidget *control) {
  if (const auto *button = qobject_cast<const QAbstractButton *>(control)) return button->text().toStdString();
  if (const auto *label = qobject_cast<const QLabel *>(control)) return label->text().toStdString();
  return {};
}

bool IsCheckBox(const QWidget *control) {
  return qobject_cast<const QCheckBox *>(control) || qobject_cast<const TCheckBoxML *>(control);
}

} // namespace

bool FlipChildrenForLanguage(QWidget *container, int32_t languageId) {
  if (!container) return false;
  const Qt::LayoutDirection wanted = IsRightToLeftLanguage(languageId) ? Qt::RightToLeft : Qt::LeftToRight;
  // Nothing changes, and false is returned, when the direction already matches or there are no
  // direct children; setLayoutDirection then passes the direction to children that have not set
  // their own.
  if (container->layoutDirection() == wanted) return false;
  if (container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) return false;
  container->setLayoutDirection(wanted);
  return true;
}

void HideRedundantMenuSeparators(QMenu *menu) {
  if (!menu) return;
  bool itemSeen = false;
  QAction *lastShown = nullptr;
  // itemSeen records whether a visible action came since the last separator, and a separator is
  // shown only then. For A, sep1, sep2, B, sep3: sep1 is shown, sep2 is hidden, and sep3 is shown
  // here but hidden after the loop, because nothing visible follows it.
  for (QAction *action : menu->actions()) {
    if (action->isSeparator()) {
      action->setVisible(itemSeen);
      if (itemSeen) lastShown = action;
      itemSeen = false;
    } else if (action->isVisible()) {
      itemSeen = true;
    }
  }
  // Only the last separator shown can be a trailing one, so hiding that one is enough.
  if (!itemSeen && lastShown) lastShown->setVisible(false);
}

void GetMonospaceFont(const QWidget *reference, std::string &fontName, int32_t &fontSize,
                      const QStringList &families) {
  fontName = GetMonospaceFontName(kNotGiven, families);
  fontSize = kFallbackFontSize;
  // The name is returned even without a reference widget; only the size then stays at the fallback
  // of 12.
  if (IsNotGiven(fontName) || !reference) return;
  fontSize = GetFontSizeForTextHeight(fontName, QFontMetrics(reference->font()).height());
}

void GetMonospaceFont(const QWidget *reference, std::string &fontName, int32_t &fontSize) {
  GetMonospaceFont(reference, fontName, fontSize, QFontDatabase::families());
}

void ApplyMonospaceFont(const QWidget *reference, const TControlArray &controls) {
  std::string name;
  int32_t size = 0;
  GetMonospaceFont(reference, name, size);
  // Without a reference, the size would only be the fallback, so nothing is applied.
  if (IsNotGiven(name) || !reference) return;
  for (QWidget *control : controls) {
    if (!control) continue;
    QFont font = control->font();
    // Only the family and point size change; the weight, style and other attributes of each
    // control's own font stay.
    font.setFamily(QString::fromStdString(name));
    font.setPointSize(size);
    control->setFont(font);
  }
}

void ApplyMonospaceFontName(QWidget *control) {
  if (!control) return;
  const std::string name = GetMonospaceFontName(kNotGiven);
  if (IsNotGiven(name)) return;
  QFont font = control->font();
  font.setFamily(QString::fromStdString(name));
  control->setFont(font);
}

int32_t SetAutoWidth(QWidget *control, const TTextMeasurer &measurer, int32_t minWidth, int32_t padding) {
  if (!control) return minWidth;
  const int32_t textWidth = measurer.TextWidth(CaptionOf(control));
  // A check box returns before any resize: caption width 60 and minimum 75 report max(75, 85) =
  // 85. Other widgets with padding 13 are resized to max(75, 60 + 26) = 86.
  if (IsCheckBox(control)) return std::max(minWidth, textWidth + kCheckBoxTextRoom);
  const int32_t width = std::max(minWidth, textWidth + 2 * padding);
  control->resize(width, control->height());
  if (qobject_cast<QPushButton *>(control)) return width;
  // resize keeps to the widget's minimum and maximum size, so the width it took can differ from
  // the computed one; push buttons return the computed width instead.
  return control->width();
}

int32_t GetMaxHeight(const TControlArray &controls) {
  int32_t height = 0;
  for (const QWidget *control : controls)
    if (control) height = std::max(height, int32_t(control->height()));
  return height;
}

int32_t GetMinTop(const TControlArray &controls) {
  int32_t top = std::numeric_limits<int32_t>::max();
  for (const QWidget *control : controls)
    if (control) top = std::min(top, int32_t(control->y()));
  return top;
}

void CenterControlsVertically(const TControlArray &controls) {
  const int32_t height = GetMaxHeight(controls);
  // Heights 20 and 30 with tops 104 and 100 give top 100: the 30-high control stays at 100 and the
  // 20-high one moves to 105. With no non-null control, the loop does nothing.
  const int32_t top = GetMinTop(controls);
  for (QWidget *control : controls)
    if (control) control->move(control->x(), top + (height - control->height()) / 2);
}

void SetCheckedWithoutEvents(QWidget *control, bool checked) {
  // All three types derive from QAbstractButton, which makes the static_cast below valid; a
  // TMultiLineButton counts whether it is a check box or a radio button.
  const bool checkable = qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control) ||
                         qobject_cast<TMultiLineButton *>(control);
  if (!checkable) return;
  auto *button = static_cast<QAbstractButton *>(control);
  // The blocker silences the button's own signals, toggled among them, until the function returns,
  // and then restores the earlier blocking state.
  const QSignalBlocker blocker(button);
  button->setChecked(checked);
}

TColor QColorToTColor(const QColor &color) {
  // Red goes to bits 0 to 7, green to 8 to 15 and blue to 16 to 23, and alpha is dropped:
  // QColor(255, 128, 0) gives 0x0080FF. TColorToQColor reverses this and ignores the top byte.
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
         (static_cast<TColor>(color.blue()) << 16);
}

QColor TColorToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QLabel *NewHeadingLabel(const std::string &text, QWidget *parent) {
  // As usual in Qt, the parent takes ownership of the label; with a null parent the caller owns
  // it.
  auto *label = new QLabel(ToQ(text), parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setWordWrap(true);
  return label;
}

} // namespace ombrix
