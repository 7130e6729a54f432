#pragma once
// The two state images of list views with check boxes: image 0 unchecked,
// image 1 checked, drawn by the current style so they match its own boxes.
#include <QList>
#include <QPixmap>

class QStyle;
class QWidget;

namespace ombrix {

// Appends the unchecked and the checked image, each of the style's check-box
// indicator size on white. The list is expected to be empty. widget (may be
// null) gives the style and palette; without it the application style draws.
void FillCheckBoxStateImages(QList<QPixmap> &images, const QWidget *widget = nullptr);

} // namespace ombrix
