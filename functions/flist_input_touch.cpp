// flist_input_touch.cpp: touch on Flist: the touch indicator follows the finger, a tap
// or a drag becomes the mouse gestures, two fingers pinch the program's zoom.
#include "functions/flist.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "program/r4prog.h"
#include "program/touch.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <memory>

namespace {
constexpr qint64 touchStepMs = 21;    // touch moves closer together than this are dropped
constexpr qint64 pinchEveryMs = 200;  // a running pinch zooms at most this often
} // namespace

void Flist::touchInput(QTouchEvent *e, qint64 touchMs, qint64 zoomMs)
{
    e->accept();
    QMouseEvent *mouse = nullptr;
    QHelpEvent *help = nullptr;
    // the synthetic events are delivered and deleted here
    auto deliver = [&] {
        std::unique_ptr<QMouseEvent> m(mouse);
        std::unique_ptr<QHelpEvent> h(help);
        if (m) {
            if (m->type() == QEvent::MouseButtonPress) {
                mousePressEvent(m.get());
            } else if (m->type() == QEvent::MouseButtonRelease) {
                mouseReleaseEvent(m.get());
                Conv::touchDone = 1;
            } else {
                mouseMoveEvent(m.get());
                Conv::touchTimer.start();
            }
        }
        if (h)
            showToolTip(h.get());
    };
    Touch *indicator = baseData.touch;
    switch (e->type()) {
    case QEvent::TouchBegin:
        if (indicator)
            indicator->setPos(e, this);
        if (Conv::touchCheckRand(e, size()))
            return;   // a touch at the edge belongs to the window
        Conv::touchArt = 1;
        Conv::touchDone = 0;
        Conv::touchTimer.start();
        Conv::zoomTimer.invalidate();
        Conv::touch2Mouse(e, &mouse, &help, 0);
        deliver();
        return;
    case QEvent::TouchUpdate: {
        if (Conv::touchDone || (touchMs >= 0 && touchMs < touchStepMs))
            return;
        if (indicator)
            indicator->setPos(e, this);
        if (e->touchPoints().size() >= 2) {
            bool look = true;
            if (Conv::touchArt != 3)
                Conv::zoomTimer.start();
            else
                look = zoomMs < 0 || zoomMs >= pinchEveryMs;
            if (look && Conv::touchCheckZoom(e, baseData.skalf)) {
                Conv::touchArt = 3;
                Conv::zoomTimer.start();
                if (prog)
                    prog->initAll(1);
            }
        }
        if (Conv::touchArt == 3)
            return;   // no mouse while the fingers pinch
        Conv::touch2Mouse(e, &mouse, &help, touchMs);
        deliver();
        Conv::touchArt = 2;
        return;
    }
    case QEvent::TouchEnd:
        if (indicator)
            indicator->hide();
        if (!Conv::touchDone && Conv::touchArt != 3) {
            Conv::touch2Mouse(e, &mouse, &help, touchMs);
            deliver();
        }
        Conv::touchDone = 0;
        Conv::touchArt = 0;
        return;
    case QEvent::TouchCancel:
        if (indicator)
            indicator->hide();
        Conv::touchDone = 0;
        Conv::touchArt = 0;
        return;
    default:
        return;
    }
}
