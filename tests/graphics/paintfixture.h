// paintfixture.h: layouts with a look set by hand (no model pass needed) on a program
// with known model colours, painted into images whose pixels the tests probe.
#pragma once

#include "layoutfixture.h"
#include "program/progfixture.h"
#include "testgobj.h"

#include "core/conv.h"
#include "core/modelrecords.h"
#include "graphics/glayout.h"
#include "program/gdraw.h"

#include <QImage>
#include <QPainter>
#include <vector>

namespace painttest {

inline QColor background() { return QColor(30, 60, 200); }
inline QColor titleColour() { return QColor(240, 220, 40); }
inline QColor frame() { return QColor(0, 0, 0); }
inline QColor modelGrey() { return QColor(128, 128, 128); }
inline QColor markFill() { return QColor(0, 140, 60); }     // model colour 186
inline QColor markLine() { return QColor(190, 20, 20); }    // model colour 187

inline QColor at(const QImage &img, int x, int y)
{
    return QColor::fromRgb(img.pixel(x, y));
}

// Pixels of colour c inside r.
inline int count(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += QColor::fromRgb(img.pixel(x, y)) == c;
    return n;
}

// Pixels inside r within tol of colour c in each channel (antialiased edges, blends).
inline int countNear(const QImage &img, const QRect &r, const QColor &c, int tol = 60)
{
    int n = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y) {
        for (int x = in.left(); x <= in.right(); ++x) {
            const QColor p = QColor::fromRgb(img.pixel(x, y));
            n += qAbs(p.red() - c.red()) <= tol && qAbs(p.green() - c.green()) <= tol
                && qAbs(p.blue() - c.blue()) <= tol;
        }
    }
    return n;
}

// Pixels inside r where two images of the same size differ.
inline int differing(const QImage &a, const QImage &b, const QRect &r)
{
    int n = 0;
    const QRect in = r.intersected(a.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace painttest

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedFab = baseData.modfab;
        savedDes = baseData.moddes;
        savedMoveArt = Conv::moveArt;
        for (QColor &c : fab.farbe)
            c = painttest::modelGrey();
        fab.farbe[69] = painttest::markFill();   // code 186
        fab.farbe[68] = painttest::markLine();   // code 187
        des.mass[21] = 3;                         // scroll indicator width, pixels
        baseData.modfab = &fab;
        baseData.moddes = &des;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
        prog->onCheckEnabled();   // painting on
    }

    void TearDown() override
    {
        while (!layouts.empty())   // pages before their containers
            layouts.pop_back();
        prog.reset();
        baseData.modfab = savedFab;
        baseData.moddes = savedDes;
        Conv::moveArt = savedMoveArt;
    }

    // A laid-out layout of w x h with a plain look: filled background, no title, no frame.
    template <class Adjust>
    Glayout &layout(quint8 type, double w, double h, Adjust adjust, Glayout *parent = nullptr)
    {
        records.push_back(makeLayoutRecord(type, quint32(records.size() + 1), [&](kcglayoutTyp &r) {
            r.flags11 = 0x01;
            adjust(r);
        }));
        layouts.push_back(std::make_unique<Glayout>(records.back().get(), parent, prog.get(),
                                                    nullptr, nullptr));
        Glayout &l = *layouts.back();
        l.needsInit = 0;
        l.needsLayout = 0;
        l.backgroundBrush = QBrush(painttest::background());
        l.titleBrush = QBrush(painttest::titleColour());
        l.frameColour = painttest::frame();
        l.layoutColour = Qt::black;
        l.cellGap = 2;
        l.iWidth = 3;
        l.symbolSize = 12;
        l.extentWidth = w;
        l.extentHeight = h;
        l.availWidth = w;
        l.availHeight = h;
        l.resize(int(w), int(h));
        return l;
    }
    Glayout &layout(quint8 type, double w, double h)
    {
        return layout(type, w, h, [](kcglayoutTyp &) {});
    }

    // Gives the layout a title bar of height h over its whole width.
    static void titleBar(Glayout &l, double h)
    {
        l.titleHeight = h;
        l.titleRect = QRectF(0, 0, l.extentWidth, h);
        l.titleTextRect = QRectF(0, 0, 0, h);
    }

    // The layout painted onto a white image of w x h for the region r (whole image by default).
    static QImage paint(Glayout &l, int w, int h, QRect r = QRect())
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        if (r.isNull())
            r = img.rect();
        l.paint(p, nullptr, &r);
        p.end();
        return img;
    }

    // An object handed to the layout (which owns it from then on).
    TestGobj *add(Glayout &l, TestGobj *o)
    {
        l.objects.append(o);
        return o;
    }

    KcsmodfabClass fab;
    KcsmoddesClass des;
    KcsmodfabClass *savedFab = nullptr;
    KcsmoddesClass *savedDes = nullptr;
    int savedMoveArt = 0;
    std::unique_ptr<R4prog> prog;
    std::vector<std::unique_ptr<KcglayoutClass>> records;
    std::vector<std::unique_ptr<Glayout>> layouts;
};
