#pragma once
// Small helpers for ordinary widgets: menu separators, monospace fonts,
// widths from captions, lining up a row, checking without signals.
#include "base/OBLColors.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QColor;
class QLabel;
class QMenu;
class QWidget;

namespace ombrix {

// UTF-8 text as a QString.
inline QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A TColor (red in the low byte) and the same colour as a QColor.
TColor QColorToTColor(const QColor &color);
QColor TColorToQColor(TColor color);

// Widgets, not owned; null entries are skipped everywhere.
using TControlArray = std::vector<QWidget *>;

// Brings the container's reading direction (and with it every level of its
// children) in line with the language; true when it was turned over. The
// container's own direction is its flag, so a panel inside a window already
// turned over is left as it is, and one without children is never turned.
bool FlipChildrenForLanguage(QWidget *container, int32_t languageId);

// Among the menu's top-level actions, hides separators at the start, after
// another separator with no visible action between them, and at the end;
// every other separator is shown. Submenus are not visited.
void HideRedundantMenuSeparators(QMenu *menu);

// Each control gets the first installed monospace font at the size whose
// line is as high as a line of the reference widget's font. Nothing happens
// when no listed monospace font is installed.
void ApplyMonospaceFont(const QWidget *reference, const TControlArray &controls);
// Name and size as ApplyMonospaceFont would apply them; kNotGiven and 12
// when no listed font is installed.
void GetMonospaceFont(const QWidget *reference, std::string &fontName, int32_t &fontSize);
void GetMonospaceFont(const QWidget *reference, std::string &fontName, int32_t &fontSize,
                      const QStringList &families);
// Only the family, when a listed monospace font is installed.
void ApplyMonospaceFontName(QWidget *control);

// The width the caption asks for: the larger of the minimum and the caption
// width plus padding on both sides. Push buttons and other widgets are set to
// it (the returned value is then the width they took); a check box only
// reports the larger of the minimum and caption width + 25.
int32_t SetAutoWidth(QWidget *control, const TTextMeasurer &measurer, int32_t minWidth, int32_t padding);

// Largest height, 0 for none.
int32_t GetMaxHeight(const TControlArray &controls);
// Smallest top, 2147483647 for none.
int32_t GetMinTop(const TControlArray &controls);
// Tops such that all are centred on the tallest, from the smallest top.
void CenterControlsVertically(const TControlArray &controls);

// A bold, word-wrapped caption over a group of controls on a dialog.
QLabel *NewHeadingLabel(const std::string &text, QWidget *parent);

// Checks or unchecks a check box or radio button with its signals blocked;
// any other widget is left alone.
void SetCheckedWithoutEvents(QWidget *control, bool checked);

} // namespace ombrix
