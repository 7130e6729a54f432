#pragma once
// The item list of the options panel (kinds 36 and 37): entries in an order
// the user changes by dragging. A plain list widget carries it until the
// program's virtual list box is available to this library.
#include <QListWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "base/OBLBasicTypes.h"

namespace ombrix {

class TSettingsItemList : public QListWidget {
  Q_OBJECT
public:
  explicit TSettingsItemList(QWidget *parent = nullptr);

  void AddItem(const std::string &caption, int32_t intId, const std::string &strId, bool enabled,
               int32_t captionTextId);
  TIntArray GetOrderAsIntIDs() const;
  void SetOrderAsIntIDs(const TIntArray &ids);
  int32_t CaptionTextIdOf(int32_t row) const;
  void SetCaptionOf(int32_t row, const std::string &caption);

  std::function<void(TSettingsItemList *sender)> OnOrderChange;

  QSize sizeHint() const override;
};

} // namespace ombrix
