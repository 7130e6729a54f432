#pragma once
// A splitter bar with four looks, and the splitter that uses it as its bars.
#include <QSplitter>
#include <QSplitterHandle>

#include <cstdint>

namespace ombrix {

enum TStyleSplitterStyle : int32_t {
  ssStyleNone = 0,     // nothing of its own: the background only
  ssStyleDots = 1,     // five dots centred along the bar
  ssStyleOrthLine = 2, // one line across the bar, 45 pixels from its start
  ssStyleDefault = 3,  // the style's own splitter handle
};

class TStyleSplitter : public QSplitterHandle {
  Q_OBJECT
public:
  TStyleSplitter(Qt::Orientation orientation, QSplitter *parent);

  TStyleSplitterStyle Style() const { return style_; }
  // Only stored; the next painting uses it.
  void SetStyle(TStyleSplitterStyle style) { style_ = style; }
  // True for a bar between side-by-side widgets (a tall, thin bar).
  bool IsVerticalBar() const { return orientation() == Qt::Horizontal; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  TStyleSplitterStyle style_ = ssStyleNone;
};

// A QSplitter whose bars are TStyleSplitter handles of one style.
class TStyleSplitterHost : public QSplitter {
  Q_OBJECT
public:
  explicit TStyleSplitterHost(Qt::Orientation orientation, QWidget *parent = nullptr);

  TStyleSplitterStyle HandleStyle() const { return handleStyle_; }
  // Applies to the bars that exist and to those made later.
  void SetHandleStyle(TStyleSplitterStyle style);

protected:
  QSplitterHandle *createHandle() override;

private:
  TStyleSplitterStyle handleStyle_ = ssStyleNone;
};

} // namespace ombrix
