// progmain.cpp: translucent white cover over a program's top widget.
#include "fields/progmain.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>

// Lays a 40 percent white veil over the parent: the constructor takes the parent's size once,
// raises and shows the widget, and each paint blends white over what lies below.
ProgMain::ProgMain(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    raise();
    show();
}

void ProgMain::paintEvent(QPaintEvent *event)
{
    qDebug() << "ProgMain Paint:" << event->rect();
    QPainter p(this);
    QColor white(Qt::white);
    white.setAlphaF(0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRect(p.viewport());
}
