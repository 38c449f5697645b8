// overlayfixture.h: what the tests of the overlays on a program's top-level window
// share: the built-in model with the frame measures and colours a test probes set to
// known values, a controller on a screen of 0.25 mm per pixel both ways, a shown
// top-level window, and where the pictures for a person to look at go.
#pragma once

#include "progfixture.h"

#include "core/modelload.h"
#include "core/modelrecords.h"
#include "program/touch.h"
#include "net/records/kcwclasses.h"
#include "support/testrecords.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <memory>

namespace overlaytest {

// 0.25 mm per pixel across and down.
inline kcrbhwinfoTyp quarterBoth()
{
    kcrbhwinfoTyp hw = quarterMillimetre();
    hw.dotsPerInchY = 101.6;
    hw.mmPerPxY = 0.25;
    return hw;
}

inline QColor at(const QImage &img, int x, int y) { return QColor::fromRgba(img.pixel(x, y)); }

inline bool near(const QColor &a, const QColor &b, int tol = 3)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

// Pixels inside r within tol of c in every channel.
inline int countNear(const QImage &img, const QRect &r, const QColor &c, int tol = 3)
{
    int n = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += near(at(img, x, y), c, tol) && qAlpha(img.pixel(x, y)) > 0;
    return n;
}

// The folder in the build tree where the tests leave pictures of the overlays.
inline QString pictureDir()
{
    const QString dir = QStringLiteral(R4_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    return dir;
}

// Makes the controller's first window from its record as the connection leaves it:
// the record in the window list, then the window command.
inline void makeFirstWindow(R4prog &p, const TestRec::Win &w)
{
    const QByteArray rec = TestRec::kcwwin(w);
    p.appendWin(new KcwwinClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())));
    p.wwin(0, 0, 0);
}

} // namespace overlaytest

class OverlayTest : public ::testing::Test {
protected:
    // Frame kind 6 (the popups' frame width) at offset 272, the second measure of kind 7
    // (the zoom popup's corner radius) at offset 216 of the design record.
    static constexpr int rahm6Width = (272 - 144) / 8;
    static constexpr int rahm7Radius = (216 - 144) / 8;
    static constexpr double rahmMm = 1.0;      // 4 pixels
    static constexpr double radiusMm = 2.0;    // 8 pixels

    void SetUp() override
    {
        ProgLog::instance();
        loadModDefaults(nullptr, &model);   // no cache folder: the built-in records
        saved = {baseData.moddes, baseData.modfab, baseData.modfon, baseData.touch};
        savedSkalf = baseData.skalf;
        baseData.moddes = model.moddes;
        baseData.modfab = model.modfab;
        baseData.modfon = model.modfon;
        baseData.touch = nullptr;
        model.moddes->mass[rahm6Width] = rahmMm;
        model.moddes->mass[rahm7Radius] = radiusMm;
        top = std::make_unique<QWidget>();
        top->setObjectName(QStringLiteral("top"));
        top->setGeometry(100, 80, 480, 320);
    }

    void TearDown() override
    {
        top.reset();
        if (prog)
            QCoreApplication::removePostedEvents(prog.get());
        prog.reset();
        delete baseData.touch;
        baseData.moddes = saved.moddes;
        baseData.modfab = saved.modfab;
        baseData.modfon = saved.modfon;
        baseData.touch = saved.touch;
        baseData.skalf = savedSkalf;
        delete model.moddes;
        delete model.modfab;
        delete model.modfon;
        delete model.modico;
        delete model.modkey;
        delete model.modkno;
    }

    // Model colour of a code, set before the widget that reads it is made.
    void pin(int code, const QColor &c) { model.modfab->farbe[-code - 1] = c; }

    // The controller, made after the colours are pinned.
    R4prog &makeProg(const kcrbhwinfoTyp &hw = overlaytest::quarterBoth())
    {
        prog = std::make_unique<R4prog>(1, hw);
        return *prog;
    }

    // The top-level window, shown, its background one colour.
    void showTop(const QColor &background)
    {
        QPalette pal = top->palette();
        pal.setColor(QPalette::Window, background);
        top->setPalette(pal);
        top->setAutoFillBackground(true);
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    }

    struct Saved {
        KcsmoddesClass *moddes;
        KcsmodfabClass *modfab;
        KcsmodfonClass *modfon;
        Touch *touch;
    } saved{};
    double savedSkalf = 1;
    basedataTyp model;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<QWidget> top;
};
