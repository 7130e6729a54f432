/*
 * Shows mark-up text by running the shared TMarkupLayout through a Qt canvas: TQtMarkupCanvas
 * always measures with the panel's font and draws only when it is given a painter. heightForWidth
 * runs the layout without a painter at a trial width and puts the width back, so measuring and
 * painting share one layout object. Painting lays out again at the real width. Clicks and mouse
 * moves are tested against the link and hint regions the layout holds. A change of width calls
 * updateGeometry so the parent layout asks for the new height.
 */
#include "controls/HTMLPanel.h"

#include "base/OBLBasicNumbers.h"
#include "controls/OBLControlHelpers.h"

#include <QBitmap>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace ombrix {

namespace {

// Each ms* style bit sets or clears its style on the given font.
QFont StyledFont(QFont font, uint32_t style) {
  font.setBold(style & msBold);
  font.setItalic(style & msItalic);
  font.setUnderline(style & msUnderline);
  font.setStrikeOut(style & msStrikeOut);
  return font;
}

// Measures with the panel's font; draws when a painter is given.
class TQtMarkupCanvas final : public TMarkupCanvas {
public:
  TQtMarkupCanvas(const THTMLPanel &panel, QPainter *painter)
      : panel_(panel), painter_(painter), base_(panel.font()), metrics_(base_) {}

  // Metrics follow every style change even when only measuring, since bold or italic changes
  // widths. kMarkupDefaultColor takes the palette's text colour; any other value is read with red
  // in the low byte, then green, then blue.
  void SetFont(uint32_t style, TColor color) override {
    const QFont font = StyledFont(base_, style);
    metrics_ = QFontMetrics(font);
    if (painter_ == nullptr) return;
    painter_->setFont(font);
    painter_->setPen(color == kMarkupDefaultColor
                         ? panel_.palette().color(QPalette::WindowText)
                         : QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  }
  int32_t TextWidth(std::string_view text) override {
    return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  int32_t TextHeight() override { return metrics_.height(); }
  // y is the line's top; adding the ascent gives the baseline that drawText expects.
  void DrawText(int32_t x, int32_t y, std::string_view text) override {
    if (painter_ == nullptr) return;
    painter_->drawText(x, y + metrics_.ascent(),
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  // The size is reported even without a painter so the layout can reserve room; false means no
  // picture was found.
  bool DrawPicture(std::string_view name, int32_t x, int32_t y, int32_t &width, int32_t &height) override {
    const QPixmap picture = Find(name);
    if (picture.isNull()) return false;
    width = picture.width();
    height = picture.height();
    if (painter_ != nullptr) painter_->drawPixmap(x, y, picture);
    return true;
  }

private:
  // A name that parses as a number is an index into Pictures, otherwise the first entry with that
  // exact name is used. A missing or null entry falls through to resources: the name itself when
  // it starts with ':', else ":/name", and last ":/bitmaps/name" with its transparent colour
  // masked out.
  QPixmap Find(std::string_view name) const {
    const auto &pictures = panel_.Pictures;
    int32_t index = -1;
    if (!TryStrToIntPrefixed(name, index)) {
      index = -1;
      for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].first == name) {
          index = static_cast<int32_t>(i);
          break;
        }
    }
    if (index >= 0 && static_cast<size_t>(index) < pictures.size() && !pictures[index].second.isNull())
      return pictures[index].second;
    const QString resource = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QPixmap picture(resource.startsWith(':') ? resource : QStringLiteral(":/") + resource);
    if (!picture.isNull()) return picture;
    return TransparentBitmap(QPixmap(QStringLiteral(":/bitmaps/") + resource), panel_.TransparentColorBitmapRes);
  }

  static QPixmap TransparentBitmap(QPixmap bitmap, TColor transparent) {
    // A value beyond 24 bits means no transparent colour, and the bitmap comes back unmasked.
    if (bitmap.isNull() || transparent > 0xFFFFFFu) return bitmap;
    bitmap.setMask(bitmap.createMaskFromColor(TColorToQColor(transparent), Qt::MaskInColor));
    return bitmap;
  }

  const THTMLPanel &panel_;
  QPainter *painter_;
  QFont base_;
  QFontMetrics metrics_;
};

} // namespace

THTMLPanel::THTMLPanel(QWidget *parent) : QWidget(parent) {
  resize(250, 50);
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  OpenUrl = [](const std::string &address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  };
}

std::string THTMLPanel::CreateLinks(std::string_view text) const {
  return MarkupCreateLinks(text, AutoCreateLineBreaks, AutoCreateLinks);
}

void THTMLPanel::SetHTML(std::string_view value) {
  // updateGeometry lets the parent layout ask heightForWidth again for the new content.
  html_ = AutoCreateLinks || AutoCreateLineBreaks ? CreateLinks(value) : std::string(value);
  updateGeometry();
  update();
}

int32_t THTMLPanel::MeasureHeight(int32_t width) {
  return heightForWidth(width);
}

int THTMLPanel::heightForWidth(int width) const {
  TQtMarkupCanvas canvas(*this, nullptr);
  // The layout is mutable so this const method can run it; the saved width is put back, so
  // Settings().Width reads the same after measuring.
  const int32_t saved = layout_.Settings.Width;
  layout_.Settings.Width = width;
  layout_.Render(html_, canvas, false);
  layout_.Settings.Width = saved;
  return layout_.ContentHeight();
}

QSize THTMLPanel::sizeHint() const {
  // Before the panel has a width, 250, its initial width, is used.
  const int w = width() > 0 ? width() : 250;
  return QSize(w, heightForWidth(w));
}

void THTMLPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Only a change of width changes the content height, so a resize of height alone asks the parent
  // for nothing.
  if (width() != measuredWidth_) {
    measuredWidth_ = width();
    updateGeometry();
  }
}

void THTMLPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  TQtMarkupCanvas canvas(*this, &painter);
  layout_.Settings.Width = width();
  layout_.Render(html_, canvas, true);
}

// The first link region that holds the point decides. A "link:N" address goes to OnLinkClick with
// N, or to nothing when N does not parse; any other non-empty address gets the appendices and goes
// to OpenUrl.
void THTMLPanel::ClickAt(QPoint point) {
  for (const TMarkupRegion &link : layout_.Links()) {
    if (!link.Contains(point.x(), point.y())) continue;
    const std::string address = MarkupLinkAddress(link.Text);
    if (address.rfind("link:", 0) == 0) {
      int32_t number = 0;
      if (MarkupLinkNumber(address, number) && OnLinkClick) OnLinkClick(this, number);
      return;
    }
    if (address.empty()) return; // a scheme we do not open
    if (OpenUrl) OpenUrl(MarkupAddressWithAppendix(address, URLAppendix, URLAppendixForURLPart));
    return;
  }
}

void THTMLPanel::mouseReleaseEvent(QMouseEvent *event) {
  QWidget::mouseReleaseEvent(event);
  // Only a release that is still inside the panel counts as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    ClickAt(event->position().toPoint());
}

void THTMLPanel::mouseMoveEvent(QMouseEvent *event) {
  QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  QString hint;
  // Where hint regions overlap, the last one that holds the point wins; an empty hint clears the
  // tooltip.
  for (const TMarkupRegion &region : layout_.Hints())
    if (region.Contains(at.x(), at.y())) hint = QString::fromStdString(region.Text);
  setToolTip(hint);
  for (const TMarkupRegion &link : layout_.Links())
    if (link.Contains(at.x(), at.y())) {
      setCursor(Qt::PointingHandCursor);
      return;
    }
  // The cursor is unset only when one is set on this widget itself.
  if (testAttribute(Qt::WA_SetCursor)) unsetCursor();
}

} // namespace ombrix
