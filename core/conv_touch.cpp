// conv_touch.cpp: touch gestures to mouse and tooltip events, pinch zoom, and the
// touch and drag state that the widgets share.
#include "core/conv.h"

#include <QHelpEvent>
#include <QMouseEvent>

#include <cmath>

double Conv::touchStartSkalf = 1.0;
QElapsedTimer Conv::touchTimer;
QElapsedTimer Conv::mousePressTimer;
QElapsedTimer Conv::zoomTimer;
QList<QTouchEvent::TouchPoint> Conv::touchPoints;
int Conv::touchArt = 0;
int Conv::touchDone = 0;
double Conv::moveTol = 0;
int Conv::moved = 0;
int Conv::moveArt = 0;
QCursor Conv::moveCursor;
QPointF Conv::moveStartPos;
QPointF Conv::mousePressStartPos;

namespace {

constexpr qint64 rightButtonAfterMs = 250;   // a longer touch means the right button
constexpr qint64 longPressAfterMs = 749;     // beyond this a touch is a long press

QPoint truncated(const QPointF &p)
{
    return QPoint(int(p.x()), int(p.y()));
}

} // namespace

void Conv::touch2Mouse(QTouchEvent *ev, QMouseEvent **mouse, QHelpEvent **help)
{
    // a timer nobody started counts as a touch that has just begun
    touch2Mouse(ev, mouse, help, touchTimer.isValid() ? touchTimer.elapsed() : 0);
}

void Conv::touch2Mouse(QTouchEvent *ev, QMouseEvent **mouse, QHelpEvent **help,
                       qint64 t)
{
    if (mouse)
        *mouse = nullptr;
    if (help)
        *help = nullptr;
    if (!ev)
        return;

    const QList<QTouchEvent::TouchPoint> points = ev->touchPoints();
    if (!points.isSharedWith(touchPoints))
        touchPoints = points;
    QPoint local;
    QPoint screen;
    int dx = 0;
    int dy = 0;
    if (!points.isEmpty()) {
        const QTouchEvent::TouchPoint &p = points.first();
        local = truncated(p.pos());
        screen = truncated(p.screenPos());
        const QPointF move = p.screenPos() - p.startScreenPos();
        dx = int(move.x());
        dy = int(move.y());
    }
    const int count = points.size();

    const Qt::MouseButton button =
        (t < rightButtonAfterMs || touchArt == 4) ? Qt::LeftButton : Qt::RightButton;
    const Qt::KeyboardModifiers mods = count > 1 ? Qt::ControlModifier : Qt::NoModifier;

    auto make = [&](QEvent::Type type, Qt::MouseButton b) {
        if (mouse)
            *mouse = new QMouseEvent(type, local, screen, b, b, mods);
    };

    if (t <= longPressAfterMs) {
        switch (ev->type()) {
        case QEvent::TouchEnd:
            make(QEvent::MouseButtonRelease, button);
            break;
        case QEvent::TouchUpdate: {
            if (dx == 0 && dy == 0)
                break;
            const bool withinTol = std::abs(dx) <= moveTol && std::abs(dy) <= moveTol;
            if (touchArt != 4 && withinTol)
                break;   // a resting finger trembles; that is no move
            make(QEvent::MouseMove, button);
            break;
        }
        default:
            make(QEvent::MouseButtonPress, button);
            break;
        }
        return;
    }

    // a long press is the right button and, with one finger, asks for the tooltip
    if (touchArt == 3 || touchArt == 4)
        return;
    make(QEvent::MouseButtonRelease, Qt::RightButton);
    if (count == 1 && help)
        *help = new QHelpEvent(QEvent::ToolTip, local, screen);
}

bool Conv::touchCheckZoom(QTouchEvent *ev, double &scale)
{
    if (!ev)
        return false;
    const QList<QTouchEvent::TouchPoint> points = ev->touchPoints();
    if (points.size() < 2)
        return false;
    const QTouchEvent::TouchPoint &p0 = points.at(0);
    const QTouchEvent::TouchPoint &p1 = points.at(1);
    const QPointF start = p1.startScreenPos() - p0.startScreenPos();
    const double a = start.x();
    const double c = start.y();
    const double startLen = std::sqrt(a * a + c * c);
    if (c == 0 || startLen == 0)
        return false;   // fingers on one line: no pinch, and no length to divide by
    const double ratio = (a * a) / (c * c);
    if (ratio < 0.5 || ratio > 2)
        return false;
    if (touchArt == 1)
        touchStartSkalf = scale;
    const QPointF now = p1.lastScreenPos() - p0.lastScreenPos();
    const double dist = std::sqrt(now.x() * now.x() + now.y() * now.y());
    const double newScale = qBound(0.5, dist * touchStartSkalf / startLen, 2.0);
    if (newScale == scale)
        return false;
    scale = newScale;
    return true;
}

bool Conv::touchCheckRand(QTouchEvent *, QSize)
{
    return false;
}
