// iconwidget.cpp: IconWidget.
#include "fields/iconwidget.h"

#include <QIcon>
#include <QPainter>

// Has the icon draw itself at each paint event, so a changed icon shows at the next repaint; null
// draws nothing.
IconWidget::IconWidget(QIcon *i, int side, QWidget *parent) : QWidget(parent), icon(i), size(side) {}

void IconWidget::paintEvent(QPaintEvent *)
{
    if (!icon)
        return;
    QPainter p(this);
    icon->paint(&p, QRect(0, 0, size, size), Qt::AlignLeft | Qt::AlignVCenter, QIcon::Normal, QIcon::Off);
}
