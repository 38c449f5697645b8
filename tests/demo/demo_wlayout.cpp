// demo_wlayout.cpp: the frame window of the demo program and the notes window that
// the arrangement records put beside the demo window.
#include "demo_wlayout.h"

#include "demo/demo_menus.h"

#include "support/testrecords.h"

namespace {

using namespace TestRec;

constexpr qint32 notesLayout = 90;   // the notes' top layout
constexpr qint32 swatches = 91;      // a row of colour swatches in it

Gpos in(qint32 lay, qint32 sub, double wMm = 0, double hMm = 0)
{
    Gpos g;
    g.parevnr = Demo::notesNr;
    g.parlayevnr = lay;
    g.evsub = sub;
    g.pos = 13;   // millimetres
    g.gro = 19;
    g.width = wMm;
    g.height = hMm;
    g.posFlags = 0x01;
    return g;
}

QByteArray swatch(qint32 sub, qint8 colour)
{
    RectLook look;
    look.pattern = 1;
    look.modCol = colour;
    look.radius = 1.5;
    return kcgrect(in(swatches, sub, 9, 9), false, look);
}

QList<QByteArray> notes()
{
    Win w;
    w.evnr = Demo::notesNr;
    w.fkt = 1;
    w.title = QStringLiteral("Notizen");
    w.tip = QStringLiteral("Notizen zum Auftrag");
    QList<QByteArray> recs{kcwwin(w)};

    QByteArray top = kcglayoutIn(3, notesLayout, Demo::notesNr, 0, 0, QStringLiteral("Notizen"));
    putU8(top, 10, 1);                   // frame kind 1
    putU8(top, 11, 0x01 | 0x02 | 0x04);  // filled, framed, with its title
    putU8(top, 12, 1);                   // fills the window across
    putU8(top, 13, 1);                   //   and down
    putU8(top, 24, quint8(qint8(-2)));   // the demo's cream
    recs << top;

    TextLook bold;
    bold.style = 2;
    TextLook plain;
    recs << kcgtext(in(notesLayout, 1), bold, QStringLiteral("Rückruf:"), QStringLiteral("Wer zurückrufen soll"))
         << kcgtext(in(notesLayout, 2), plain, QStringLiteral("Frau Beispiel, Einkauf"))
         << kcgtext(in(notesLayout, 3), plain, QStringLiteral("Liefertermin bestätigen"));
    QByteArray row = kcglayoutIn(1, swatches, Demo::notesNr, notesLayout, 0, QString());
    putU8(row, 12, 1);
    recs << row << swatch(1, 3) << swatch(2, 4) << swatch(3, 6) << swatch(4, -113);
    return recs;
}

} // namespace

QList<QByteArray> demoWlayout(const QByteArray &demoWindow, qint32 demoNr)
{
    // the frame takes the demo window's place, size and title
    QByteArray frame = demoWindow;
    putU32(frame, 48, quint32(Demo::frameNr));
    // the demo window fills its pane: no size of its own, no title bar over its layouts
    QByteArray pane = demoWindow;
    for (int at = 16; at < 48; at += 8)
        putDouble(pane, at, 0);
    putU8(pane, 55, 0);
    QList<QByteArray> recs{frame, pane};
    recs << notes();
    // the tool bar on top; below it the demo window on the left and the notes on the
    // right, as the server stored it
    recs << kcwlayout(2, 0, 0, 0, 0, 0) << kcwlayout(1, 1, 2, 1, quint32(Demo::toolNr), Demo::toolShare)
         << kcwlayout(1, 2, 1, 1, quint32(demoNr), Demo::demoShare)
         << kcwlayout(0, 2, 0, 1, quint32(Demo::notesNr), 1.0 - Demo::demoShare)
         << kcwlayout(0, 1, 0, 2, 2, 1.0 - Demo::toolShare) << kcwlayout(3, 0, 0, 0, 0, 0);
    return recs;
}
