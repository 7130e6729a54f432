#pragma once
// A cell's text in an item view: what the view lays out and what a copy takes.
// A model hands its view a long value's shown part (Qt::DisplayRole), so a
// paint costs what that part costs; Qt's own copy key would take that part
// too. A copy takes the whole text, under WholeTextRole.
#include <QString>

#include <functional>
#include <string_view>

class QAbstractItemView;

namespace ombrix {

// The whole text of a cell whose DisplayRole is its shown part, with its
// characters as they are: a copy is data.
inline constexpr int WholeTextRole = Qt::UserRole + 0x100;

// A cell's text on one line as a view shows it (UTF8ShownInLine): a name with
// a line break, invalid bytes or a right-to-left override keeps to its row,
// with its end where it really is.
QString CellTextInLine(std::string_view text);

// From now on the copy key on the view puts the current cell's WholeTextRole
// on the clipboard, or its DisplayRole where the model gives no whole text
// (PutTextOnClipboard). A copy that memory cannot hold leaves the clipboard
// as it was and tells memoryRanOut, whose owner tells the user.
void CopyWholeCellTexts(QAbstractItemView &view, std::function<void()> memoryRanOut = {});

} // namespace ombrix
