#pragma once
// The column registry: the registered column types in registration order
// (the order of the list's column infos and of the columns dialog), read
// through the column rows, and the settings-key maps.
#include "filelist/core/FileListColumnValues.h"
#include "filelist/core/FileListTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ombrix {

using TFileListColumnRegistryRec = TFileListColumnRec;

// The rows of the registered types in registration order.
class TFileListColumnRegistryView {
public:
  class Iterator {
  public:
    using value_type = TFileListColumnRec;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const TFileListViewColumnType *at) : at_(at) {}
    const TFileListColumnRec &operator*() const { return *ColumnValueRec(*at_); }
    const TFileListColumnRec *operator->() const { return ColumnValueRec(*at_); }
    Iterator &operator++() { return ++at_, *this; }
    Iterator operator++(int) { Iterator old = *this; ++at_; return old; }
    bool operator==(const Iterator &) const = default;

  private:
    const TFileListViewColumnType *at_ = nullptr;
  };

  explicit TFileListColumnRegistryView(std::span<const TFileListViewColumnType> order) : order_(order) {}
  size_t size() const { return order_.size(); }
  const TFileListColumnRec &operator[](size_t i) const { return *ColumnValueRec(order_[i]); }
  Iterator begin() const { return Iterator(order_.data()); }
  Iterator end() const { return Iterator(order_.data() + order_.size()); }

private:
  std::span<const TFileListViewColumnType> order_;
};

// The registered column types, flvColName to flvColStatus, in registration order.
std::span<const TFileListViewColumnType> FileListRegistrationOrder();
// The 71 registered columns' rows in registration order.
TFileListColumnRegistryView FileListColumnRegistry();
// The row of a type; nullptr for the custom types, flvColNone and flvColMax.
const TFileListColumnRegistryRec *FindColumnRegistryRec(TFileListViewColumnType type);
// The needs of a type (flnNone for unregistered types).
uint32_t ColumnTypeNeeds(TFileListViewColumnType type);

// The settings key: "str3" style for custom types, "unknown" for others.
std::string ColumnTypeToKey(TFileListViewColumnType type, int32_t subIndex);
// Inverse of ColumnTypeToKey; case-sensitive. See the definition for the rules
// on custom keys ("str12" is true, "strx" and "str" are false).
bool KeyToColumnType(std::string_view key, TFileListViewColumnType &type, int32_t &subIndex);

// Which checksum slot (0..7) a checksum column fills; -1 for other types.
int32_t CheckSumSlotOfColumnType(TFileListViewColumnType type);

} // namespace ombrix
