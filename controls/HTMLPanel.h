#pragma once
// A panel that shows a short text in the mark-up language of TMarkupLayout,
// word-wrapped to its width. It takes the height of its content (height for
// width), reports clicks on "link:N" links through OnLinkClick and opens
// other links with the desktop's handler; hint regions show as tooltips.
#include "controls/MarkupLayout.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrix {

class THTMLPanel : public QWidget {
  Q_OBJECT
public:
  explicit THTMLPanel(QWidget *parent = nullptr);

  const std::string &HTML() const { return html_; }
  // Passes through the link and line-break creation when switched on;
  // always repaints.
  void SetHTML(std::string_view value);
  std::string CreateLinks(std::string_view text) const;

  // Layout numbers (padding, paragraph heights, link colour …); take effect
  // at the next painting or measuring.
  TMarkupSettings &Settings() { return layout_.Settings; }
  bool AutoCreateLinks = false;
  bool AutoCreateLineBreaks = false;
  std::string URLAppendix;
  std::string URLAppendixForURLPart;
  // Pictures for <img=name> by name or index; names not found here are
  // looked up as Qt resources: first the picture ":/name", drawn as it is,
  // then the bitmap ":/bitmaps/name", whose pixels of
  // TransparentColorBitmapRes are left out.
  std::vector<std::pair<std::string, QPixmap>> Pictures;
  // 0x00BBGGRR; kMarkupNoColor (or any value beyond 24 bits) for none.
  TColor TransparentColorBitmapRes = kMarkupNoColor;

  int32_t ContentHeight() const { return layout_.ContentHeight(); }
  const TMarkupLayout &Layout() const { return layout_; }

  std::function<void(THTMLPanel *sender, int32_t linkId)> OnLinkClick;
  // Opens an address; by default the desktop's handler (never a shell).
  std::function<void(const std::string &address)> OpenUrl;

  // Lays the content out at the given width; returns its height.
  int32_t MeasureHeight(int32_t width);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  // What a click at the point does (also used by the mouse handler).
  void ClickAt(QPoint point);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  std::string html_;
  mutable TMarkupLayout layout_;
  int32_t measuredWidth_ = 0;
};

} // namespace ombrix
