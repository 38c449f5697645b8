// textfixture.h: a controller with a known model for the text objects: every model
// font is DejaVu Sans of 6 mm (12 pixels at 0.5 mm per pixel down), model colour entry
// e is RGB(e, 255 - e, 7), and objects paint into white images at pixel ratio 1.
#pragma once

#include "paintfixture.h"
#include "program/progfixture.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

// Pixel helpers of the painting tests: exact counts, counts within a tolerance (text
// ink, which antialiasing blends into its background at the glyphs' edges), probes.
using painttest::at;
using painttest::count;
using painttest::countNear;

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedFab = baseData.modfab;
        savedDes = baseData.moddes;
        savedFon = baseData.modfon;
        for (int e = 0; e < modFarbeCount; ++e)
            fab.farbe[e] = modelColour(e);
        for (int r = 0; r < modFontCount; ++r) {
            fon.familie[r] = QStringLiteral("DejaVu Sans");
            fon.hoehe[r] = 6;
        }
        des.mass[17] = 0.5;     // frame width of objects: 2 pixels across
        des.schalter[36] = 2;   // its style
        des.mass[23] = 5;       // icon size
        des.mass[28] = 1;       // list line width: 2 pixels down
        baseData.modfab = &fab;
        baseData.moddes = &des;
        baseData.modfon = &fon;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
    }

    void TearDown() override
    {
        prog.reset();
        baseData.modfab = savedFab;
        baseData.moddes = savedDes;
        baseData.modfon = savedFon;
    }

    static QColor modelColour(int entry) { return QColor(entry % 256, 255 - entry % 256, 7); }
    // The model colour of a code as the records write it (unsigned 203 is -53).
    static QColor code(int c) { return modelColour(-int(qint8(c)) - 1); }

    static QImage white(int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::white);
        return img;
    }

    // Columns of img (within rows top..bottom) that hold colour c: runs of them, as
    // [first, last] pairs.
    static QVector<QPair<int, int>> runs(const QImage &img, int top, int bottom, const QColor &c)
    {
        QVector<QPair<int, int>> out;
        int start = -1;
        for (int x = 0; x <= img.width(); ++x) {
            bool has = false;
            for (int y = top; x < img.width() && y <= bottom && !has; ++y)
                has = QColor::fromRgb(img.pixel(x, y)) == c;
            if (has && start < 0)
                start = x;
            if (!has && start >= 0) {
                out.append({start, x - 1});
                start = -1;
            }
        }
        return out;
    }


    // A position block in millimetres.
    static TestRec::Gpos mmBlock(qint32 sub, double w, double h) { return TestRec::mmBlock(sub, w, h); }

    static const uchar *bytes(const QByteArray &b) { return reinterpret_cast<const uchar *>(b.constData()); }
    static quint32 size(const QByteArray &b) { return quint32(b.size()); }

    std::unique_ptr<R4prog> prog;
    KcsmodfabClass fab;
    KcsmoddesClass des;
    KcsmodfonClass fon;
    KcsmodfabClass *savedFab = nullptr;
    KcsmoddesClass *savedDes = nullptr;
    KcsmodfonClass *savedFon = nullptr;
};
