#pragma once
// Text that goes to the clipboard whole, however long.
//
// Another program's paste (and a clipboard manager, at once) is served inside
// the window system's event handling, where nothing catches a failed
// allocation: were the clipboard to hold a QString (QClipboard::setText), Qt
// would make its UTF-8 there, and memory running out would end the program
// and empty the clipboard. So a copy makes the UTF-8 bytes itself, where its
// own command catches memory running out, and the serving only hands them
// out: QMimeData::data() returns bytes as they are stored. Under X, a request
// for Latin-1 (STRING, TEXT), which Qt still converts, is refused where that
// conversion has no room, and a MULTIPLE request that Qt would mishandle is
// refused before Qt reads it.
#include <QByteArray>
#include <QStringView>

#include <memory>

class QMimeData;

namespace ombrix {

// Mime data that holds utf8 as it is served, under "text/plain" and
// "text/plain;charset=utf-8" (a paste inside this program reads it through
// QMimeData::text() as before). Its room beyond the bytes goes back.
std::unique_ptr<QMimeData> TextMimeData(QByteArray utf8);
// The same of a text, whose UTF-8 is made here.
std::unique_ptr<QMimeData> TextMimeData(QStringView text);

// Stands before the window system's serving of this program's selections
// (see above), from now on: called once the application object is there.
void GuardSelectionServing();

// Put the text on the clipboard. Both throw std::bad_alloc, with the
// clipboard as it was, where memory cannot hold the copy.
void PutTextOnClipboard(QStringView text);
void PutUTF8OnClipboard(QByteArray utf8);

} // namespace ombrix
