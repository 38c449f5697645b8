// demo_texts.cpp: the demo window's texts, static fields, table, multi-line text and clocks.
#include "demo_texts.h"

#include "support/testrecords.h"

namespace {

using namespace TestRec;

// Gives each element its place, while demoTexts appends the records layout by layout: labels and
// the static field to customer, the clocks and the multi-line text to order, the table to
// positions. A size left at 0 means none is prescribed here. Element numbers 101 to 106 run on
// across the first two layouts, and the table's rows count from 1 in a layout of their own.
Gpos in(qint32 win, qint32 lay, qint32 sub, double wMm = 0, double hMm = 0)
{
    Gpos g;
    g.parevnr = win;
    g.parlayevnr = lay;
    g.evsub = sub;
    g.pos = 13;
    g.gro = 19;
    g.width = wMm;
    g.height = hMm;
    g.posFlags = 0x01;
    return g;
}

} // namespace

QList<QByteArray> demoTexts(qint32 win, qint32 customer, qint32 order, qint32 positions)
{
    QList<QByteArray> recs;
    TextLook bold;
    bold.style = 2;
    TextLook plain;
    recs << kcgtext(in(win, customer, 101), bold, QStringLiteral("Kunde:"), QStringLiteral("Name des Kunden"))
         << kcgtext(in(win, customer, 102), plain, QStringLiteral("Muster AG, Hauptstrasse 1, Musterstadt"));
    StfeldLook state;
    state.state = 1;
    recs << kcgstfeld(in(win, customer, 103), state, QStringLiteral("Status"), QStringLiteral("aktiv"),
                      QStringLiteral("Zustand des Kunden"));

    // Left at its default form, this look gives the analogue clock; only the digital one sets form
    // to 1.
    UhrLook analogue;
    UhrLook digital;
    digital.form = 1;
    recs << kcguhr(in(win, order, 104, 16, 16), analogue, QStringLiteral("Uhr"))
         << kcguhr(in(win, order, 105), digital, QStringLiteral("Jetzt"));
    recs << kcgmltext(in(win, order, 106, 0, 0));
    // The content follows its element and finds it by window, layout and number 106, so these must
    // match the record before. The cast keeps 16 bits, so a layout number above 65535 would no
    // longer match.
    recs << kcsdataMl(win, quint16(order), 106,
                      "Bestellung 4711 vom Montag\nLieferung frei Haus\nZahlbar in 30 Tagen ohne Abzug\n");

    // The rows name layout 120 as their parent, so its record goes out before them.
    recs << kcglayoutIn(6, 120, win, positions, 0, QString());   // a list layout for the table
    const auto cell = [](const QString &t, quint8 align, qint8 background) {
        TlistCell c;
        c.text = t;
        c.align = align;
        c.background = background;
        c.flags = 0x01;   // a separator after the cell
        return c;
    };
    TlistLook head;
    head.flags = 0x01 | 0x04;   // cells inset by a blank, a line under the head
    TlistLook body;
    body.flags = 0x01;
    // The head and both body rows list their cells in the same order, with align 0 for the article
    // and 2 for quantity and price; a new column needs a cell in all three.
    recs << kcgtlist(in(win, 120, 1), head,
                     {cell(QStringLiteral("Artikel"), 0, -30), cell(QStringLiteral("Menge"), 2, -30),
                      cell(QStringLiteral("Preis"), 2, -30)});
    recs << kcgtlist(in(win, 120, 2), body,
                     {cell(QStringLiteral("Schrauben M4"), 0, 0), cell(QStringLiteral("200"), 2, 0),
                      cell(QStringLiteral("12,40"), 2, 0)});
    recs << kcgtlist(in(win, 120, 3), body,
                     {cell(QStringLiteral("Muttern M4"), 0, 0), cell(QStringLiteral("200"), 2, 0),
                      cell(QStringLiteral("8,10"), 2, 0)});
    return recs;
}
