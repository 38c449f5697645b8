// demo_fields.cpp: the demo program's small form: a nested layout with label columns
// holding a text field, a date field with its calendar button, a check mark and a
// slider field, with their values.
#include "support/testrecords.h"

#include <QList>

namespace {

TestRec::Feld demoFeld(qint32 win, qint32 lay, qint32 evsub, const QString &label, const QString &name)
{
    TestRec::Feld f;
    f.g.evsub = evsub;
    f.g.parevnr = win;
    f.g.parlayevnr = lay;
    f.g.posFlags = 0x01;
    f.label = label;
    f.structName = QStringLiteral("auftrag");
    f.fieldName = name;
    f.shortName = name;
    return f;
}

} // namespace

// The records of the form in window win, as a layout nested in parentLayout.
QList<QByteArray> demoFields(qint32 win, qint32 parentLayout)
{
    constexpr qint32 lay = 20;
    QByteArray form = TestRec::kcglayoutIn(3, lay, win, parentLayout, 0, QString());   // VER
    TestRec::putU8(form, 16, 0x02);   // labels in columns
    QList<QByteArray> recs = {form};

    TestRec::Feld kunde = demoFeld(win, lay, 1, QStringLiteral("Kunde"), QStringLiteral("kunde"));
    kunde.valueLen = 20;
    TestRec::Feld datum = demoFeld(win, lay, 2, QStringLiteral("Lieferdatum"), QStringLiteral("datum"));
    datum.valueType = 'D';
    datum.valueLen = 10;
    TestRec::Feld express = demoFeld(win, lay, 3, QStringLiteral("Express"), QStringLiteral("express"));
    express.style = 1;
    express.valueLen = 1;
    TestRec::Feld rabatt = demoFeld(win, lay, 4, QStringLiteral("Rabatt %"), QStringLiteral("rabatt"));
    rabatt.style = 3;
    rabatt.valueType = 'H';
    rabatt.valueLen = 5;
    rabatt.decimals = 1;
    rabatt.storeType = 'r';
    rabatt.low = 0;
    rabatt.high = 30;
    rabatt.extraWidth = 16;
    for (const TestRec::Feld &f : {kunde, datum, express, rabatt})
        recs.append(TestRec::kcgfeld(f));
    recs.append(TestRec::kcgfeldtx(0, quint32(win), lay, 1, QStringLiteral("Meier & Söhne AG")));
    recs.append(TestRec::kcgfeldtx(0, quint32(win), lay, 2, QStringLiteral("24.12.2026")));
    recs.append(TestRec::kcgfeldtx(0, quint32(win), lay, 3, QStringLiteral("j")));
    recs.append(TestRec::kcgfeldtx(0, quint32(win), lay, 4, QStringLiteral("12,5")));
    return recs;
}
