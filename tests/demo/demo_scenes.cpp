// demo_scenes.cpp: the demo's list, form, grid of fields and icon editor.
#include "demo/demo_scenes.h"

#include "net/records/glayoutdata.h"
#include "support/testrecords.h"

#include <QString>
#include <QStringList>

using namespace TestRec;

namespace Demo {

// Each function returns the records for one window and keeps no state between calls. Most fields
// are set through the record builders; a few bytes, such as the title-bar flags, are patched into
// the finished record at fixed offsets. Apart from the form, which is a single dialog record, each
// scene ends with kcfcmd(0x01), so that record has to stay last.
QList<QByteArray> listScene()
{
    const QList<ListCol> cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 10, 'X'}};
    static const char *const names[] = {"Anna", "Bernd", "Clara", "Moritz", "Dora", "Emil",
                                        "Frieda", "Gustav", "Moritzen", "Hanna", "Ida", "Jakob"};
    // Taken from the array, so a new name reaches both the count in the header record and the
    // rows.
    constexpr int count = int(sizeof names / sizeof *names);
    QByteArray def = kcflist(listNr, 1, cols, QStringLiteral("Kunden"));
    putU32(def, 24, count);
    def[10160 + 7] = 1;   // the window part's title-bar flag
    // Four 0xff bytes read as -1 in a signed 32-bit field; 0 would not do, since the rows below
    // are numbered from 0.
    def[28] = def[29] = def[30] = def[31] = char(0xff);   // no row preselected
    QList<QByteArray> out{def};
    for (int i = 0; i < count; ++i) {
        // A row is one run of bytes cut by the column widths 4 and 10: the first is "0001" and
        // "Anna" with six blanks. leftJustified pads but does not shorten, so a name over 10 bytes
        // would make the row too long.
        const QByteArray cells =
            QByteArray::number(i + 1).rightJustified(4, '0') + QByteArray(names[i]).leftJustified(10, ' ');
        out.append(kcflistfkt(listNr, 0, 1, i, cells));
    }
    out.append(kcfcmd(0x01));
    return out;
}

QList<QByteArray> formScene()
{
    return {kcfdialog(formNr, 1, QStringLiteral("Bestellung"), {QStringLiteral("OK"), QStringLiteral("Abbrechen")},
                      {QStringLiteral("Menge"), QStringLiteral("Artikel"), QStringLiteral("Bemerkung")},
                      {QStringLiteral("3"), QStringLiteral("Schraube M4"), QString()})};
}

QList<QByteArray> gridScene()
{
    Win w;
    w.evnr = gridNr;
    w.fkt = 1;
    w.title = QStringLiteral("Adresse");
    w.x = 20;
    w.y = 20;
    w.width = 160;
    w.height = 70;
    QByteArray top = kcglayoutIn(Laytyp::VER, 1, gridNr, 0, 0x02, QString());
    // Bytes 12 and 13 let the top layout fill the window across and down.
    putU8(top, 12, 1);
    putU8(top, 13, 1);
    QList<QByteArray> recs = {kcwwin(w), top, kcglayoutIn(Laytyp::GRI, 2, gridNr, 1, 0x02, QString())};
    // The cell counts from 0, and the lower-case label becomes the field name, so "Plz" is stored
    // as "plz".
    const auto feld = [](qint32 sub, qint32 cell, const QString &label) {
        Feld f;
        f.g.evsub = sub;
        f.g.parevnr = gridNr;
        f.g.parlayevnr = 2;
        f.g.parevsub = cell;
        f.g.posFlags = 0x01;
        f.label = label;
        f.valueLen = 12;
        f.structName = QStringLiteral("adresse");
        f.fieldName = label.toLower();
        f.shortName = f.fieldName;
        return f;
    };
    // Cells 1 and 2 are taken; cell 0 stays empty.
    recs << kcgfeld(feld(1, 1, QStringLiteral("Plz"))) << kcgfeld(feld(2, 2, QStringLiteral("Land")));
    recs << kcfcmd(0x01);
    return recs;
}

QList<QByteArray> iconScene()
{
    QByteArray rec = kcficoedit({iconNr, 1, 0, QStringLiteral("Icon")}, QStringLiteral(".png"),
                                QStringLiteral("/a/ico/256/.png"));
    rec[320 + 7] = 1;   // with a title bar
    return {rec, kcfcmd(0x01)};
}

QList<QByteArray> webScene(const QString &url)
{
    // as the server does it: the view opens empty, and the address follows in an update
    QByteArray open = kcfwebv({webNr, 1, 0, QStringLiteral("Web")});
    open[1048 + 7] = 0;   // no title bar: the page is the window's whole content
    // The same window number with function 5 instead of 1 addresses the view just opened, so it
    // must follow the opening record.
    QByteArray update = kcfwebv({webNr, 5, 0, QStringLiteral("Web")}, url);
    // The update is built afresh and carries its own title-bar flag, which therefore has to be
    // cleared again.
    update[1048 + 7] = 0;
    return {open, update, kcfcmd(0x01)};
}

} // namespace Demo
