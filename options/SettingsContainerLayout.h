#pragma once
// A top-down stack in which every widget has its own border spacing (left,
// top, right, bottom), the way the options panel places its parts. Hidden
// widgets take no room; with right-to-left reading the left and right
// spacings trade places.
#include <QLayout>
#include <QMargins>

#include <vector>

namespace ombrix {

class TBorderStackLayout : public QLayout {
public:
  explicit TBorderStackLayout(QWidget *parent = nullptr);
  ~TBorderStackLayout() override;

  void AddWidget(QWidget *widget, QMargins spacing);
  // The spacing of a widget already in the stack; false when it is not.
  bool SetSpacingOf(QWidget *widget, QMargins spacing);
  QMargins SpacingOf(QWidget *widget) const;

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect &rect) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  void invalidate() override;

private:
  struct TEntry {
    QLayoutItem *item;
    QMargins spacing;
  };
  int ItemHeight(const TEntry &entry, int width) const;
  int Arrange(const QRect &rect, bool apply) const;

  std::vector<TEntry> items_;
  // Nested stacks ask each other for heights many times in one pass.
  mutable int cachedWidth_ = -1;
  mutable int cachedHeight_ = 0;
};

} // namespace ombrix
