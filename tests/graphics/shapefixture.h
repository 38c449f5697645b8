// shapefixture.h: a window of the controller filled with shapes by the scripted
// server: blocks in millimetres, solid looks, and the colours their pixels show.
#pragma once

#include "layoutfixture.h"

#include "net/records/gobj.h"
#include "support/testrecords.h"

#include <QColor>
#include <QPointF>

class ShapeNetTest : public WindowNetTest {
protected:
    explicit ShapeNetTest(qint32 windowNumber = 200) : WindowNetTest(windowNumber) {}

    // A block of w x h mm, sub-number sub, in cell (grid layouts).
    static TestRec::Gpos block(qint32 sub, double w, double h, qint32 cell = 0)
    {
        TestRec::Gpos g = TestRec::mmBlock(sub, w, h);
        g.parevsub = cell;
        return g;
    }

    static TestRec::RectLook solid(float r, float g, float b) { return TestRec::solidLook(r, g, b); }

    // A solid rectangle of 10 x 10 mm in layout 1 of the window.
    static QByteArray rect(qint32 sub, const TestRec::RectLook &look)
    {
        return TestRec::kcgrect(TestRec::mmBlock(sub, 10, 10), false, look);
    }

    static QPointF centre(const Gobj *o) { return QPointF(o->x + o->width / 2, o->y + o->height / 2); }
};

// The colours of the solid looks.
namespace ShapeColour {
inline const QColor red(255, 0, 0);
inline const QColor green(0, 255, 0);
inline const QColor blue(0, 0, 255);
inline const QColor yellow(255, 255, 0);
} // namespace ShapeColour
