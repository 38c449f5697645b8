// testrecords_nest.cpp: windows of nested layouts.
#include "support/testrecords_nest.h"

#include "support/testrecords.h"

namespace TestRec {

namespace {
constexpr quint8 hor = 1;
constexpr quint8 ver = 3;
constexpr int fillHAt = 12;     // kcglayout: fill the parent's width
constexpr int fillVAt = 13;     //   and its height
constexpr int marginsAt = 128;  //   left, top, right, bottom margin in mm (doubles)
} // namespace

QList<QByteArray> nestedWindow(qint32 win, int depth)
{
    QList<QByteArray> recs;
    Win w;
    w.evnr = win;
    w.fkt = 1;
    w.title = QStringLiteral("Verschachtelt %1").arg(win);
    recs.append(kcwwin(w));
    for (int i = 1; i <= depth; ++i) {
        // 0x02: the layout becomes the current one, as for every new layout
        QByteArray lay = kcglayoutIn(i % 2 ? ver : hor, quint32(i), win, i - 1, 0x02,
                                     QStringLiteral("Ebene %1").arg(i));
        putU8(lay, fillHAt, 1);
        putU8(lay, fillVAt, 1);
        for (int m = 0; m < 4; ++m)
            putDouble(lay, marginsAt + 8 * m, 1.0);
        recs.append(lay);
    }
    Gpos g = mmBlock(1, 6, 4);
    g.parevnr = win;
    g.parlayevnr = depth;
    recs.append(kcgrect(g, false, solidLook(0.2f, 0.5f, 0.8f)));
    recs.append(kcfcmd(0x01));
    return recs;
}

QByteArray closeWindow(qint32 win)
{
    Win w;
    w.evnr = win;
    w.fkt = 2;
    return kcwwin(w);
}

} // namespace TestRec
