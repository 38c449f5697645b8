// demo_colsel.cpp: the demo program's colour field: the three component fields of one
// colour; the picker button beside them opens the colour chooser.
#include "demo/demo_colsel.h"

#include "support/testrecords.h"

QList<QByteArray> demoColours(qint32 win, qint32 parentLayout)
{
    constexpr qint32 lay = 68;
    QByteArray form = TestRec::kcglayoutIn(3, lay, win, parentLayout, 0, QString());   // VER
    TestRec::putU8(form, 16, 0x02);   // labels in columns
    QList<QByteArray> recs = {form};
    const char *names[3] = {"rot", "gruen", "blau"};
    const char *values[3] = {"0,20", "0,45", "0,75"};
    for (int i = 0; i < 3; ++i) {
        TestRec::Feld f;
        f.g.evsub = 1 + i;
        f.g.parevnr = win;
        f.g.parlayevnr = lay;
        f.g.posFlags = 0x01;
        f.style = quint8(20 + i);   // red, green, blue of one colour
        f.valueLen = 5;
        f.decimals = 2;
        f.label = QStringLiteral("Hintergrund");
        f.structName = QStringLiteral("farbe");
        f.fieldName = QString::fromLatin1(names[i]);
        f.shortName = f.fieldName;
        recs.append(TestRec::kcgfeld(f));
        recs.append(TestRec::kcgfeldtx(0, quint32(win), lay, quint32(1 + i), QString::fromLatin1(values[i])));
    }
    return recs;
}
