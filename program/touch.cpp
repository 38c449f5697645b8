// touch.cpp: the touch indicator: placement, painting and touch events passed on.
#include "program/touch.h"

#include "core/basedata.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QTouchEvent>

// Shows a red cross of fixed physical size over a touch point while the touched widget goes on
// getting the touch. A call of setPos stores that widget as the target and brings the indicator to
// the point. The indicator then covers the spot itself, so touch events that arrive at it are
// copied and posted to the target. Placement and painting share the pixel sizes that the
// constructor derives from millimetres.
Touch::Touch(const kcrbhwinfoTyp &hw, QWidget *parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Touch"));
    // At 0.25 mm per pixel the side is 80 pixels, its half 40 and the pen 1. A width of zero
    // cannot be divided by, hence the fallback.
    const double mmPerPx = hw.mmPerPxX > 0 ? hw.mmPerPxX : 25.4 / hwFallbackDpi;
    sidePx = sideMm / mmPerPx;
    halfSide = sidePx / 2;
    fixedSize = QSize(int(sidePx), int(sidePx));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    setFixedSize(fixedSize);
    hide();
    // all but invisible, yet not fully transparent
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(1, 1, 1, 1)));
    setPalette(pal);
    crossPen = QPen(QColor(255, 0, 0), int(penMm / mmPerPx));
}

Touch::~Touch()
{
    // Another indicator may be registered by now, and its pointer has to stay.
    if (baseData.touch == this)
        baseData.touch = nullptr;
}

void Touch::setPos(QTouchEvent *ev, QWidget *widget)
{
    touchTarget = widget;
    if (!ev || ev->touchPoints().isEmpty())
        return;
    if (widget && widget->window() != parentWidget() && widget->window() != this) {
        // the touch landed on another top-level window: the indicator goes along
        const bool wasVisible = isVisible();
        setParent(widget->window());
        setVisible(wasVisible);
    }
    const QPointF p = ev->touchPoints().first().screenPos();
    const QPoint corner(int(p.x() - halfSide), int(p.y() - halfSide));
    move(parentWidget() ? parentWidget()->mapFromGlobal(corner) : corner);
    raise();
    show();
    update();
}

bool Touch::event(QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if (touchTarget) {
            auto *te = static_cast<QTouchEvent *>(ev);
            // The event queue deletes what is posted to it, and this event belongs to its sender,
            // so the target gets a copy.
            QCoreApplication::postEvent(touchTarget, new QTouchEvent(te->type(), te->device(), te->modifiers(),
                                                                     te->touchPointStates(), te->touchPoints()));
        }
        ev->ignore();
        return false;
    default:
        break;
    }
    return QWidget::event(ev);
}

void Touch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(crossPen);
    p.drawLine(QPointF(0, halfSide), QPointF(sidePx, halfSide));
    p.drawLine(QPointF(halfSide, 0), QPointF(halfSide, sidePx));
}
