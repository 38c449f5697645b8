// fpasswordedit.cpp: password line with the show/hide eye icon.
#include "fields/fpasswordedit.h"

#include <QMouseEvent>
#include <QPainter>

FPasswordEdit::FPasswordEdit(QWidget *parent) : QLineEdit(parent)
{
    init();
}

FPasswordEdit::FPasswordEdit(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    init();
}

void FPasswordEdit::init()
{
    setEchoMode(QLineEdit::Password);
    icon = QIcon(QStringLiteral(":ico/private.png"));
    // until the first paint the icon sits where the paint will put it
    iconLeft = width() - height();
    connect(this, &FPasswordEdit::iconClick, this, &FPasswordEdit::onIconClick);
}

void FPasswordEdit::setIcon(const QIcon &newIcon)
{
    icon = newIcon;
    updateTextMargins();
    update();
}

void FPasswordEdit::onIconClick()
{
    setEchoMode(plainShown ? QLineEdit::Password : QLineEdit::Normal);
    plainShown = !plainShown;
    update();
}

// the text never runs under the icon
void FPasswordEdit::updateTextMargins()
{
    setTextMargins(1, 0, icon.isNull() ? 1 : height(), 0);
    iconLeft = icon.isNull() ? width() : width() - height();
}

void FPasswordEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateTextMargins();
}

void FPasswordEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (icon.isNull()) {
        iconLeft = width();
        return;
    }
    const int side = height() - 8;
    if (side > 0) {
        QPainter p(this);
        p.drawPixmap(width() - height(), 4, icon.pixmap(side, side, QIcon::Normal, QIcon::Off));
    }
    iconLeft = width() - height();
}

void FPasswordEdit::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(event->pos().x() < iconLeft ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QLineEdit::mouseMoveEvent(event);
}

void FPasswordEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    pressPos = event->localPos().toPoint();
}

void FPasswordEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    const QPoint pos = event->localPos().toPoint();
    // a drag that started on the icon selects text, it is no click
    if (!icon.isNull() && pos.x() > iconLeft
        && (pos - pressPos).manhattanLength() < height() / 2)
        emit iconClick();
}
