#pragma once
// An item delegate that paints each cell's text in its own direction: the
// painted string is isolated (first strong isolate ... pop), so "-rf.txt" and
// "/home/a/b.txt" read as typed in a right-to-left view and a right-to-left
// name cannot move the text beside it. The model's text stays as it is; the
// marks exist only in the string handed to the style for painting.
#include <QStyledItemDelegate>

namespace ombrix {

class TIsolatedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text between the two marks; an empty text stays empty.
  static QString Isolated(const QString &text);

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace ombrix
