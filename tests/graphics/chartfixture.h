// chartfixture.h: charts built from byte-built records on a program whose colours,
// fonts and line width are fixed, painted onto images whose pixels the tests probe.
#pragma once

#include "paintfixture.h"

#include "graphics/gchart.h"
#include "net/records/kcsprofab.h"
#include "support/testrecords_chart.h"

#include <QFontDatabase>

namespace charttest {

// Program colour codes the chart falls back to, and a few of its own.
inline QColor textA() { return QColor(10, 20, 30); }      // code 42
inline QColor labelB() { return QColor(40, 50, 60); }     // code 40
inline QColor gridC() { return QColor(70, 80, 90); }      // code 41
inline QColor fringeD() { return QColor(250, 140, 0); }   // code 13
inline QColor plot() { return QColor(235, 235, 200); }    // code 39
inline QColor paper() { return QColor(200, 235, 235); }   // code 5, a chart background
inline QColor frame1() { return QColor(120, 0, 120); }    // model colour -17
inline QColor frame2() { return QColor(0, 120, 120); }    // model colour -18

inline QColor red() { return QColor(255, 0, 0); }
inline QColor green() { return QColor(0, 255, 0); }
inline QColor blue() { return QColor(0, 0, 255); }

inline TestRec::ChartSeriesDef series(float r, float g, float b, const QString &name)
{
    TestRec::ChartSeriesDef s;
    s.rgb[0] = r;
    s.rgb[1] = g;
    s.rgb[2] = b;
    s.name = name;
    return s;
}

// Red "Umsatz", green "Kosten", blue "Gewinn".
inline QList<TestRec::ChartSeriesDef> threeSeries()
{
    return {series(1, 0, 0, QStringLiteral("Umsatz")), series(0, 1, 0, QStringLiteral("Kosten")),
            series(0, 0, 1, QStringLiteral("Gewinn"))};
}

} // namespace charttest

class ChartTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        using namespace charttest;
        auto *pf = new KcsprofabClass();
        for (int i = 0; i < KcsprofabClass::farbCount; ++i)
            pf->farbe[i] = QColor(i, 100, 200);
        pf->farbe[41] = textA();
        pf->farbe[39] = labelB();
        pf->farbe[40] = gridC();
        pf->farbe[12] = fringeD();
        pf->farbe[38] = plot();
        pf->farbe[4] = paper();
        prog->setProgfab(pf);
        fab.farbe[16] = frame1();
        fab.farbe[17] = frame2();
        des.mass[desLineWidth] = 0.25;   // one pixel across
        savedFon = baseData.modfon;
        for (int row = 0; row < modFontCount; ++row) {
            fon.familie[row] = QStringLiteral("DejaVu Sans");
            fon.hoehe[row] = 5;          // 10 pixels down
        }
        baseData.modfon = &fon;
    }

    void TearDown() override
    {
        charts.clear();
        baseData.modfon = savedFon;
        PaintTest::TearDown();
    }

    // A chart of the program from the record's bytes; the test keeps it.
    Gchart *chart(const TestRec::ChartDef &def, quint32 len = 1760)
    {
        const QByteArray rec = TestRec::kcgchart(def, len);
        charts.push_back(std::make_unique<Gchart>(reinterpret_cast<const uchar *>(rec.constData()),
                                                  quint32(rec.size()), prog.get()));
        return charts.back().get();
    }

    static void values(Gchart *c, quint8 flags, quint8 row, const QList<TestRec::ChartValueDef> &v,
                       const QString &name = QString(), qint32 count = -1)
    {
        const QByteArray rec = TestRec::kcgchartw(0, 0, 1, flags, row, v, name, count);
        c->addWert(new KcgchartwClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())));
    }

    static void labels(Gchart *c, quint8 flags, quint8 row, const QList<QPair<QString, QString>> &t,
                       qint32 count = -1)
    {
        const QByteArray rec = TestRec::kcgchartt(0, 0, 1, flags, row, t, count);
        c->addText(new KcgcharttClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())));
    }

    // The chart painted at the origin of a white image of w x h, with width and
    // height of w x h (a layout's paint, flag false).
    static QImage paintChart(Gchart *c, int w, int h)
    {
        c->x = 0;
        c->y = 0;
        c->width = w;
        c->height = h;
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QRect r = img.rect();
        c->paint(&p, nullptr, &r, false);
        p.end();
        return img;
    }

    // the design model's default line width of lines and charts (mm), wire offset 320
    static constexpr int desLineWidth = (320 - 144) / 8;

    KcsmodfonClass fon;
    KcsmodfonClass *savedFon = nullptr;
    std::vector<std::unique_ptr<Gchart>> charts;
};
