// screenpick.cpp: the eyedropper's screen pixel, cursor and mouse grab.
#include "fields/screenpick.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

// Gives a picking widget the colour under the pointer and holds the mouse for it meanwhile.
// pixelAt goes through a replaceable reader, or the primary screen's grab when none is set. begin
// must come before end, which puts back the cursor that begin stored.
constexpr int cursorSize = 23;

QColor grabPixel(const QPoint &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QColor();
    const QImage img = screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    if (img.isNull())
        return QColor();
    return img.pixelColor(0, 0);
}

ScreenPick::PixelReader reader = nullptr;   // GUI thread only

} // namespace

namespace ScreenPick {

QColor pixelAt(const QPoint &global)
{
    QColor c = reader ? reader(global) : grabPixel(global);
    // An invalid colour passes through untouched, so callers can still tell that no pixel was
    // read.
    if (c.isValid())
        c.setAlpha(255);   // the screen shows what is behind: what is seen is opaque
    return c;
}

PixelReader setPixelReader(PixelReader r)
{
    PixelReader before = reader;
    reader = r;
    return before;
}

QCursor pickerCursor(const QIcon *icon)
{
    if (!icon || icon->isNull())
        return QCursor(Qt::CrossCursor);
    // Rows count from 0, so the lowest of 23 is 22: the hot spot is (0, 22).
    return QCursor(icon->pixmap(cursorSize, cursorSize), 0, cursorSize - 1);
}

void begin(QWidget *w, const QCursor &cursor, QCursor &saved)
{
    w->setMouseTracking(true);
    w->setAttribute(Qt::WA_Hover, true);
    saved = w->cursor();
    w->grabMouse(cursor);
}

void end(QWidget *w, const QCursor &saved)
{
    w->setMouseTracking(false);
    w->setAttribute(Qt::WA_Hover, false);
    w->setCursor(saved);
    w->releaseMouse();
}

} // namespace ScreenPick
