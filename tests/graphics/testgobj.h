// testgobj.h: a painted object for layout tests: a solid rectangle of fixed size,
// clickable or not, with an optional tool text, posing as any object kind.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

class TestGobj : public Gobj {
public:
    // Answers to any other kind: reported with event kind 1.
    static constexpr qint8 testKind = 3;

    // A rectangle of w x h pixels at (x, y); the size passes leave a pixel size alone
    // (gro 0), so it stays w x h.
    static TestGobj *px(qint32 evsub, double x, double y, double w, double h,
                        QColor colour = Qt::red, bool clickable = true,
                        const QString &tip = QString(), qint8 kind = testKind)
    {
        auto *o = new TestGobj(evsub, colour, clickable, tip, kind);
        o->x = x;
        o->y = y;
        o->width = w;
        o->height = h;
        o->block.x = x;
        o->block.y = y;
        o->block.width = w;
        o->block.height = h;
        return o;
    }

    // A rectangle of w x h millimetres (units 13 and 19 of the position block),
    // sized and placed by the layout's passes.
    static TestGobj *mm(qint32 evsub, double w, double h, QColor colour = Qt::red,
                        bool clickable = true, const QString &tip = QString(),
                        qint8 kind = testKind)
    {
        auto *o = new TestGobj(evsub, colour, clickable, tip, kind);
        o->block.pos = 13;
        o->block.gro = 19;
        o->block.width = w;
        o->block.height = h;
        return o;
    }

    // In a grid: the cell this object belongs to.
    TestGobj *inCell(qint32 cell)
    {
        block.parevsub = cell;
        return this;
    }

    void paint(QPainter *painter, QPaintEvent *, QRect *rect, bool) override
    {
        ++paintCount;
        const QPointF at = rect ? QPointF(rect->topLeft()) : QPointF();
        painter->fillRect(QRectF(at.x() + x, at.y() + y, width, height), colour);
    }
    QString getToolText() override { return tip; }
    bool hasToolText() override { return !tip.isEmpty(); }

    Kc_gposClass block;
    QColor colour;
    QString tip;
    int paintCount = 0;

private:
    TestGobj(qint32 evsub, QColor c, bool clickable, const QString &t, qint8 k)
        : Gobj(k, &block), colour(c), tip(t)
    {
        Kc_gposClass b;
        b.evsub = evsub;
        b.posFlags = clickable ? 0x01 : 0x00;
        setGpos(b);
    }
};
