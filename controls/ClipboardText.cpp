#include "controls/ClipboardText.h"

#include "base/OBLRoomCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <utility>

namespace ombrix {

std::unique_ptr<QMimeData> TextMimeData(QByteArray utf8) {
  utf8.squeeze();
  auto data = std::make_unique<QMimeData>();
  // Shared, not copied: both formats hold the same bytes.
  data->setData(QStringLiteral("text/plain"), utf8);
  data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
  return data;
}

std::unique_ptr<QMimeData> TextMimeData(QStringView text) {
  // Qt's encoder takes the worst case first, three bytes a UTF-16 unit.
  CheckArrayRoom(static_cast<size_t>(text.size()) * 3);
  return TextMimeData(text.toUtf8());
}

namespace {

void PutOnClipboard(std::unique_ptr<QMimeData> data) {
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data.release());
}

} // namespace

void PutTextOnClipboard(QStringView text) { PutOnClipboard(TextMimeData(text)); }

void PutUTF8OnClipboard(QByteArray utf8) { PutOnClipboard(TextMimeData(std::move(utf8))); }

} // namespace ombrix
