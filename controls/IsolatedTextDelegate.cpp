/*
 * Wraps each cell's display text in U+2068 and U+2069 while the style option is filled in. Sizing
 * and painting both use that option, so both see the isolated string, and the model keeps the
 * original.
 */
#include "controls/IsolatedTextDelegate.h"

#include <QStyleOptionViewItem>

namespace ombrix {

QString TIsolatedTextDelegate::Isolated(const QString &text) {
  if (text.isEmpty()) return text;
  QString out;
  out.reserve(text.size() + 2);
  out += QChar(0x2068);
  out += text;
  out += QChar(0x2069);
  return out;
}

void TIsolatedTextDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->features & QStyleOptionViewItem::HasDisplay) option->text = Isolated(option->text);
}

} // namespace ombrix
