// windowfit.cpp: a function window's widget filling its program window.
#include "functions/windowfit.h"

#include <QEvent>
#include <QWidget>

// Picks out the events that call for a new fit and puts the widget into its parent's area.
bool changesPlace(const QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        return true;
    default:
        return false;
    }
}

void fitBelowTitle(QWidget *w, const QWidget *titel)
{
    QWidget *p = w ? w->parentWidget() : nullptr;
    if (!p)
        return;
    QRect area = p->rect();
    // isHidden, unlike isVisible, still counts a title bar whose window is not on screen yet.
    if (titel && !titel->isHidden())
        area.setTop(titel->geometry().bottom() + 1);
    w->setGeometry(area);
}
