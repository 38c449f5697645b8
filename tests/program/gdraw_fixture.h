// gdraw_fixture.h: a drawing object on a fixed screen (0.25 mm per pixel) with a design
// model of our own, the English client texts and the log open; images to paint into.
#pragma once

#include "core/logcapture.h"

#include "core/conv.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "program/gdraw.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace gdrawtest {

// Model colours of the marks as the fixture sets them: 186 (fill, indicator) and 187 (outline).
inline QColor markFill() { return QColor(0, 140, 60); }
inline QColor markLine() { return QColor(190, 20, 20); }

inline QImage blank(int w, int h, const QColor &bg = Qt::white)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(bg);
    return img;
}

template <class F>
QImage painted(int w, int h, F draw, const QColor &bg = Qt::white)
{
    QImage img = blank(w, h, bg);
    QPainter p(&img);
    draw(p);
    p.end();
    return img;
}

inline QColor at(const QImage &img, int x, int y)
{
    return QColor::fromRgba(img.pixel(x, y));
}

// Everything of a painter a drawing operation could leave changed.
struct PainterState {
    explicit PainterState(const QPainter &p)
        : pen(p.pen()), brush(p.brush()), transform(p.worldTransform()),
          mode(p.compositionMode()), hints(p.renderHints()), clipping(p.hasClipping()),
          opacity(p.opacity())
    {
    }
    bool operator==(const PainterState &o) const
    {
        return pen == o.pen && brush == o.brush && transform == o.transform && mode == o.mode
            && hints == o.hints && clipping == o.clipping && opacity == o.opacity;
    }
    QPen pen;
    QBrush brush;
    QTransform transform;
    QPainter::CompositionMode mode;
    QPainter::RenderHints hints;
    bool clipping;
    qreal opacity;
};

// A painter in a state no drawing operation would choose.
inline void oddState(QPainter &p)
{
    p.setPen(QPen(Qt::magenta, 7, Qt::DashLine));
    p.setBrush(QBrush(Qt::cyan, Qt::Dense4Pattern));
    p.translate(1, 2);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(0, 0, 500, 500);
    p.setOpacity(0.9);
}

// Paints with draw on a white w x h image through a painter in an odd state (without
// its clip and shift when plain); keeps tells whether draw left the painter as it was.
template <class F>
QImage paintedKeeping(int w, int h, F draw, bool &keeps, bool plain = false)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    oddState(p);
    if (plain) {
        p.setClipping(false);
        p.resetTransform();
    }
    const PainterState before(p);
    draw(p);
    keeps = PainterState(p) == before;
    p.end();
    return img;
}

class GdrawTest : public LoggedTest {
protected:
    void setUpLogged() override
    {
        texts = std::make_unique<Ptx>(QStringLiteral(":/pts/r4dwo.pts"), char(4));
        bd.ptxDwo = texts.get();
        des.mass[26] = 0.1;   // shading step and bevel
        des.mass[21] = 9;     // scroll indicator width, pixels
        bd.moddes = &des;
        for (QColor &c : fab.farbe)
            c = QColor(128, 128, 128);
        fab.farbe[69] = markFill();   // code 186 = -70
        fab.farbe[68] = markLine();   // code 187 = -69
        bd.modfab = &fab;
        conv = std::make_unique<Conv>(screen(0.25));
        gdraw = std::make_unique<Gdraw>(nullptr, conv.get(), &bd);
    }

    void TearDown() override
    {
        bd.ptxDwo = nullptr;
        bd.moddes = nullptr;
        bd.modfab = nullptr;
        LoggedTest::TearDown();
    }

    static kcrbhwinfoTyp screen(double mmPerPx)
    {
        kcrbhwinfoTyp hw = {};
        hw.len = hwinfoLen;
        hw.mmPerPxX = hw.mmPerPxY = mmPerPx;
        hw.dotsPerInchX = hw.dotsPerInchY = 25.4 / mmPerPx;
        return hw;
    }

    // A new design step: the drawing object takes it with init.
    void setDesignStep(double step)
    {
        des.mass[26] = step;
        gdraw->init();
    }

    std::unique_ptr<Ptx> texts;
    KcsmoddesClass des;
    KcsmodfabClass fab;
    std::unique_ptr<Conv> conv;
    std::unique_ptr<Gdraw> gdraw;
};

} // namespace gdrawtest
