// screenpick.h: the eyedropper that the colour button and the colour chooser share:
// the screen's pixel under the pointer, the picker cursor and the mouse grab.
#pragma once

#include <QColor>
#include <QCursor>
#include <QPoint>

class QIcon;
class QWidget;

namespace ScreenPick {

// Reads the colour of the screen pixel at a global position.
using PixelReader = QColor (*)(const QPoint &global);

// The opaque colour of the pixel at global; invalid when the screen gives none.
// The primary screen's 1 x 1 grab unless another reader was set.
QColor pixelAt(const QPoint &global);
// Replaces the reader (null: the screen grab again) and returns the one before. An
// offscreen platform has no pixels to grab, so tests read from a reader of their own.
PixelReader setPixelReader(PixelReader reader);

// The picker cursor: the icon as a 23 x 23 pixmap whose lower-left corner is the hot
// spot; without an icon a cross.
QCursor pickerCursor(const QIcon *icon);

// Picking on for w: mouse tracking and hover events on, w's cursor kept in saved, the
// mouse grabbed with cursor.
void begin(QWidget *w, const QCursor &cursor, QCursor &saved);
// Picking off: tracking and hover off, the saved cursor back, the mouse released.
void end(QWidget *w, const QCursor &saved);

} // namespace ScreenPick
