// colselfixture.h: what the colour chooser and colour button tests share: the built-in
// model, the client's texts, a controller of known millimetres per pixel, and a screen
// whose every pixel has the colour the test sets (offscreen there is none to grab).
#pragma once

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "fields/colsel.h"
#include "fields/feldeingabe.h"
#include "fields/screenpick.h"
#include "graphics/gknopf.h"
#include "program/gdraw.h"
#include "program/progfixture.h"
#include "program/r4prog.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace colseltest {

inline QColor &screenColour()
{
    static QColor c;
    return c;
}

inline QColor fakeScreen(const QPoint &) { return screenColour(); }

// Colours equal within one step per channel (the HSL arithmetic rounds).
inline bool near(const QColor &a, const QColor &b, int tol = 1)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol
        && qAbs(a.alpha() - b.alpha()) <= tol;
}

inline QColor pixel(const QImage &img, const QPoint &p) { return img.pixelColor(p); }

} // namespace colseltest

class ColSelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        if (!baseData.ptxDwo)
            baseData.ptxDwo = new Ptx(QStringLiteral(":/pts/r4dwo.pts"), 1);   // lives for the process
        savedDes = baseData.moddes;
        savedFab = baseData.modfab;
        savedFon = baseData.modfon;
        savedLogin = baseData.login;
        loadModDefaults(nullptr, &models);
        baseData.moddes = models.moddes;
        baseData.modfab = models.modfab;
        baseData.modfon = models.modfon;
        baseData.login.changed = false;
        for (QColor &c : baseData.login.customColors)
            c = QColor();
        Conv::moved = 0;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
        readerBefore = ScreenPick::setPixelReader(&colseltest::fakeScreen);
        colseltest::screenColour() = QColor(0, 128, 0);
    }

    void TearDown() override
    {
        ScreenPick::setPixelReader(readerBefore);
        prog.reset();
        baseData.moddes = savedDes;
        baseData.modfab = savedFab;
        baseData.modfon = savedFon;
        baseData.login = savedLogin;
        delete models.moddes;
        delete models.modfab;
        delete models.modfon;
        delete models.modico;
        delete models.modkey;
        delete models.modkno;
    }

    // A shown chooser on start.
    std::unique_ptr<ColSel> chooser(const QColor &start)
    {
        auto dlg = std::make_unique<ColSel>(start, QStringLiteral("Hintergrund [farbe.hg]"), prog.get(), nullptr);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    static ColSelArea *area(ColSel &dlg, int type)
    {
        return dlg.findChild<ColSelArea *>(QStringLiteral("ColSelArea") + QString::number(type));
    }
    static FeldEingabe *field(ColSel &dlg, const char *name)
    {
        return dlg.findChild<FeldEingabe *>(QStringLiteral("ColSel_") + QLatin1String(name));
    }
    // The chooser's button 1 save, 2 eyedropper, 3 cancel.
    static Gknopf *knopf(ColSel &dlg, int sub)
    {
        return dlg.findChild<Gknopf *>(QStringLiteral("GKNOPF_0_") + QString::number(sub));
    }

    // The centre of a grid cell (row x 16 + column) in the area's coordinates.
    static QPoint cellCentre(const ColSelArea &a, int cell)
    {
        const int c = cell % ColSelArea::columns;
        const int r = cell / ColSelArea::columns;
        return QPoint(int((c + 0.5) * a.width() / ColSelArea::columns), int((r + 0.5) * a.height() / ColSelArea::rows));
    }

    // Runs act once on the chooser that find gives as soon as it is shown: a chooser
    // run by exec() is driven from inside its own loop. poll must live until then.
    static void actWhenShown(QTimer &poll, std::function<ColSel *()> find, std::function<void(ColSel &)> act)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(&poll, &QTimer::timeout, [find, act, done] {
            ColSel *sel = find();
            if (*done || !sel || !sel->isVisible())
                return;
            *done = true;
            act(*sel);
        });
        poll.start(10);
    }

    static QImage image(QWidget &w)
    {
        return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    basedataTyp models;
    KcsmoddesClass *savedDes = nullptr;
    KcsmodfabClass *savedFab = nullptr;
    KcsmodfonClass *savedFon = nullptr;
    loginProfilTyp savedLogin;
    ScreenPick::PixelReader readerBefore = nullptr;
    std::unique_ptr<R4prog> prog;
};
