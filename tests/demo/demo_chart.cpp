// demo_chart.cpp: the demo program's column chart.
#include "demo_chart.h"

#include "support/testrecords.h"
#include "support/testrecords_chart.h"

namespace {

// A record sent only as far as it is used: the client zero-fills the rest, and the
// demo's records must share one packet.
QByteArray used(QByteArray rec, int len)
{
    rec.truncate(len);
    TestRec::putU32(rec, 0, quint32(len));
    return rec;
}

} // namespace

QList<QByteArray> demoChart(qint32 winNr, qint32 parentLayout, quint32 layoutNr)
{
    TestRec::Gpos lg;
    lg.parevnr = winNr;
    lg.parlayevnr = parentLayout;
    lg.gro = 19;   // millimetres
    lg.height = 45;
    QByteArray layout = TestRec::kcglayout(1, layoutNr, lg, QStringLiteral("Umsatz"));
    TestRec::putU8(layout, 10, 1);                    // frame kind
    TestRec::putU8(layout, 11, 0x01 | 0x02 | 0x04);   // filled, framed, titled
    TestRec::putU8(layout, 12, 1);                    // fill across
    TestRec::putU8(layout, 24, 0xF6);                 // background brush

    TestRec::ChartDef c;
    c.art = 0;                          // columns
    c.flags = 0x01;                     // legend
    c.colA = -41;                       // texts and scale labels: the model's dark text colour
    c.colB = -41;
    c.colC = -17;                       // grid and column edges: a frame blue
    c.brushPlot = -1;                   // the lightest window colour
    c.skal[0] = {0x40, 0, 0, 0, 0, 6};  // grid between the months
    c.skal[1] = {0x01, 'H', 0, 4, 0, 100};
    c.g.evsub = 1;
    c.g.parevnr = winNr;
    c.g.parlayevnr = qint32(layoutNr);
    c.g.pos = 13;
    c.g.gro = 19;                       // no width of its own: the layout's
    c.g.height = 38;                    // not 0, which would take the layout's room
    const float colours[3][3] = {{0.20f, 0.45f, 0.80f}, {0.95f, 0.60f, 0.15f}, {0.35f, 0.70f, 0.35f}};
    const char *names[3] = {"Inland", "Export", "Service"};
    for (int s = 0; s < 3; ++s) {
        TestRec::ChartSeriesDef d;
        for (int k = 0; k < 3; ++k)
            d.rgb[k] = colours[s][k];
        d.name = QString::fromLatin1(names[s]);
        c.series.append(d);
    }
    QList<QByteArray> recs{layout, TestRec::kcgchart(c)};

    const char *months[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    const double shares[12][3] = {{30, 15, 10}, {35, 20, 8},  {28, 25, 12}, {40, 22, 15}, {45, 30, 10}, {38, 35, 18},
                                  {32, 28, 14}, {25, 20, 9},  {42, 26, 16}, {48, 31, 12}, {50, 29, 17}, {55, 33, 9}};
    for (int m = 0; m < 12; ++m) {
        // each series stacked on the one before
        QList<TestRec::ChartValueDef> values;
        double base = 0;
        for (int s = 0; s < 3; ++s) {
            values.append({quint8(s + 1), 0, base, base + shares[m][s]});
            base += shares[m][s];
        }
        const QString month = QString::fromUtf8(months[m]);
        recs.append(used(TestRec::kcgchartw(quint32(winNr), layoutNr, 1, 0x02, quint8(m), values), 32 + 3 * 32));
        recs.append(used(TestRec::kcgchartt(quint32(winNr), layoutNr, 1, 0x02, quint8(m),
                                            {{month, month + QStringLiteral(" 2026")}}),
                         24 + 288));
    }
    return recs;
}
