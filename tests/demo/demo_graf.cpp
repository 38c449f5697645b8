// demo_graf.cpp: the demo program's vector graphic, record by record.
#include "demo_graf.h"

#include "support/testrecords.h"

using namespace TestRec;

namespace {

// Structures of the element records: which of their floats are millimetres.
constexpr quint8 pixels = 2;
constexpr quint8 boxMm = 5;     // x, y, width, height
constexpr quint8 pointsMm = 6;  // x1, y1, x2, y2 of a path element

QByteArray colourEl(quint16 typ, quint32 id, float r, float g, float b, float width = 0)
{
    return kcgrafel(0, pixels, typ, id, {0, r, g, b, 1, width});
}

QByteArray drawPathEl(quint32 id, qint32 path, bool shadow)
{
    // shadow 6 pixels right and down, grey 0.25 at 50 %
    QByteArray rec = kcgrafel(0, pixels, 262, id, {0, 0, 0, 0, 6, 6, 0.5f, 0.25f});
    putU8(rec, 17, shadow ? 0x01 : 0x00);
    putU32(rec, 20, quint32(path));
    return rec;
}

} // namespace

QList<QByteArray> demoGraf(qint32 winevnr, qint32 layevnr)
{
    // a graphic paints in its layout's own coordinates: the layout of its own keeps
    // it clear of the parent's title bar
    constexpr quint32 ownLayout = 64;
    Gpos at;
    at.parevnr = winevnr;
    at.parlayevnr = layevnr;
    at.gro = 19;
    at.width = 100;
    at.height = 18;
    QByteArray layout = kcglayout(5, ownLayout, at, QString());
    putU8(layout, 8, 0x02);   // the current layout from now on
    Gpos g;
    g.evsub = 1;
    g.parevnr = winevnr;
    g.parlayevnr = qint32(ownLayout);
    g.pos = 13;
    g.gro = 19;
    g.width = 100;
    g.height = 18;
    QList<QByteArray> recs{layout, kcgraf(g, 0, 0x01)};
    // background: a pale rounded box
    recs << colourEl(1, 1, 0.96f, 0.95f, 0.85f) << kcgrafel(0, pixels, 4, 2)
         << kcgrafel(0, boxMm, 257, 3, {0, 0, 100, 18, 12, 12});
    // path 0: mountains
    recs << kcgrafPath(0, 0, 1, {3, 16}, pointsMm) << kcgrafPath(2, 0, 10, {12, 5}, pointsMm)
         << kcgrafPath(2, 0, 10, {18, 11}, pointsMm) << kcgrafPath(2, 0, 10, {26, 2.5f}, pointsMm)
         << kcgrafPath(2, 0, 10, {36, 16}, pointsMm) << kcgrafPath(2, 0, 100);
    // path 1: the sun
    recs << kcgrafPath(0, 1, 20, {39, 2, 7, 7}, pointsMm);
    recs << colourEl(1, 4, 0.2f, 0.45f, 0.8f) << colourEl(3, 5, 0.1f, 0.2f, 0.4f, 2) << drawPathEl(6, 0, true);
    recs << colourEl(1, 7, 1, 0.7f, 0.1f) << kcgrafel(0, pixels, 4, 8) << drawPathEl(9, 1, false);
    // the caption, anchored by its left edge and its middle
    QByteArray font = kcgrafel(0, pixels, 5, 10, {0, 0.15f, 0.15f, 0.2f, 1, 0, 18});
    putU8(font, 19, quint8(qint8(-1)));
    QByteArray caption = kcgrafel(0, boxMm, 259, 11, {50, 9, 0, 0});
    putU8(caption, 32, 0x20);
    putU8(caption, 33, 0x01);   // bold
    putUtf8(caption, 36, 36, QStringLiteral("Vektorgrafik"));
    recs << font << caption;
    return recs;
}
