// flist_scroll.cpp: what a point of Flist hits for scrolling (the scroll symbols, the
// thumbs, the vertical strip) and scrolling to offsets; the thumbs are hit where Gdraw
// draws them. The gestures that use them are in flist_input_mouse.cpp.
#include "functions/flist.h"

#include "core/conv.h"
#include "program/gdraw.h"
#include "program/gdrawgeom.h"
#include "program/r4prog.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <cmath>

namespace {
constexpr double grip = 10;   // pixels around a thumb that still take it
} // namespace

double Flist::hitIndicator() const
{
    const Gdraw *gd = prog ? prog->getGdraw() : nullptr;
    if (gd && gd->getScrollIndicatorWidth() > 0)
        return gd->getScrollIndicatorWidth();
    const Conv *conv = prog ? prog->getConv() : nullptr;
    return conv ? conv->mm2pixH(1) : 1;
}

Flist::Hit Flist::hitTest(const QPointF &pos) const
{
    for (const Hit h : {Hit::Up, Hit::Down, Hit::Left, Hit::Right}) {
        if (!symShown(h))
            continue;
        const QPointF c = symCentre(h);
        if (GdrawGeom::scrollSymBackground(c.x(), c.y(), symSize).contains(pos.toPoint()))
            return h;
    }
    const double s = hitIndicator();
    if (maxVScroll > 0 && pos.x() >= visWidth - s / 2 - grip && pos.y() >= titleHeight) {
        const GdrawGeom::ScrollThumb t = GdrawGeom::scrollThumbV(visHeight - titleHeight, contentHeight - titleHeight,
                                                                 vScroll, maxVScroll, s);
        if (!t.isNull()) {
            const double top = s / 2 + t.start + titleHeight;
            if (pos.y() >= top - grip && pos.y() <= top + t.length - s + grip)
                return Hit::VThumb;
        }
        return Hit::VStrip;
    }
    if (maxHScroll > 0 && pos.y() >= visHeight - s / 2 - grip) {
        const GdrawGeom::ScrollThumb t = GdrawGeom::scrollThumbH(visWidth, totalWidth, hScroll, maxHScroll, s);
        // in content coordinates
        const double x = pos.x() + hScroll;
        const double left = t.start + hScroll;
        if (!t.isNull() && x >= left - grip && x <= left + t.length + grip)
            return Hit::HThumb;
    }
    return Hit::Rows;
}

void Flist::scrollTo(double h, double v)
{
    hScroll = qBound(0.0, h, maxHScroll);
    vScroll = qBound(0.0, v, maxVScroll);
    {
        QMutexLocker lock(&rowMutex);
        measureRows(rowHeight > 0 ? int(vScroll / rowHeight) : 0, rowsToMeasure);
    }
    scrollShown = 1;
    update();
}
