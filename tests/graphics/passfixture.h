// passfixture.h: a program with 0.25 mm per pixel on both axes, a window of known
// size, and layout trees of test objects for the size and position passes.
#pragma once

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "graphics/glayout.h"
#include "graphics/gspaceitem.h"
#include "layoutfixture.h"
#include "program/progfixture.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "testgobj.h"

#include <QApplication>
#include <QMutexLocker>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// 0.25 mm per pixel on both axes: 1 mm is 4 pixels either way.
inline kcrbhwinfoTyp quarterMmBoth()
{
    kcrbhwinfoTyp hw = quarterMillimetre();
    hw.dotsPerInchY = hw.dotsPerInchX;
    hw.mmPerPxY = hw.mmPerPxX;
    return hw;
}

// A spacer for the passes: stretches with a weight (mode 0) or has a fixed size.
class TestSpacer : public Gobj, public GspaceItem {
public:
    static constexpr qint8 spaceKind = 30;

    static TestSpacer *stretch(double weight) { return new TestSpacer(0, weight, 0, 0); }
    static TestSpacer *fixed(double w, double h) { return new TestSpacer(1, 1, w, h); }

    quint8 spaceMode() const override { return mode; }
    double spaceWeight() const override { return weight; }
    void initSize(Glayout *) override
    {
        ++sized;
        width = fixedW;
        height = fixedH;
    }

    Kc_gposClass block;
    quint8 mode;
    double weight;
    double fixedW;
    double fixedH;
    int sized = 0;

private:
    TestSpacer(quint8 m, double wt, double w, double h)
        : Gobj(spaceKind, &block), mode(m), weight(wt), fixedW(w), fixedH(h)
    {
        setGpos(Kc_gposClass());
    }
};

// A title bar whose size hint is fixed, standing for the window's title widget.
class FixedHintWidget : public QWidget {
public:
    explicit FixedHintWidget(QSize hint) : hint(hint) {}
    QSize sizeHint() const override { return hint; }

private:
    QSize hint;
};

class PassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        prog = std::make_unique<R4prog>(1, quarterMmBoth());
        win = std::make_unique<R4winClass>();
        win->evnr = 1;
        win->widget = new QWidget;   // the window deletes it, and the layouts with it
        win->widget->resize(windowWidth, windowHeight);
    }

    void TearDown() override
    {
        win.reset();
        prog.reset();
    }

    using Adjust = std::function<void(kcglayoutTyp &)>;

    // A window's top layout of this type; its record stays with the test.
    Glayout *top(quint8 type, const Adjust &adjust = {})
    {
        topRecords.push_back(makeLayoutRecord(type, 0, [&](kcglayoutTyp &r) {
            r.flags27 = 0x01;   // spacing as given: none unless a test sets it
            if (adjust)
                adjust(r);
        }));
        auto *lay = new Glayout(topRecords.back().get(), nullptr, prog.get(), win.get(), win->widget);
        return lay;
    }

    // A layout nested in parent: its record becomes the parent's kind-9 object.
    Glayout *nested(Glayout *parent, quint8 type, quint32 number, const Adjust &adjust = {})
    {
        auto rec = makeLayoutRecord(type, number, [&](kcglayoutTyp &r) {
            r.flags27 = 0x01;
            if (adjust)
                adjust(r);
        });
        KcglayoutClass *raw = rec.release();   // the parent's object list owns it now
        auto *lay = new Glayout(raw, parent, prog.get(), win.get(), parent);
        raw->element = lay;
        QMutexLocker lock(&parent->mutex);
        parent->objects.append(raw);
        return lay;
    }

    template <class T>
    T *add(Glayout *lay, T *obj)
    {
        QMutexLocker lock(&lay->mutex);
        lay->objects.append(obj);
        return obj;
    }

    // A grid cell holding these objects; skip further columns.
    GlayoutCell *cell(Glayout *lay, std::vector<Gobj *> objs, int skip = 0)
    {
        auto *c = new GlayoutCell;
        c->skip = skip;
        for (Gobj *o : objs)
            c->objects.append(o);
        QMutexLocker lock(&lay->mutex);
        c->number = lay->cells.size();
        lay->cells.append(c);
        return c;
    }

    // Both passes as the program runs them after a command block.
    void layout(Glayout *lay)
    {
        if (lay->passState < 1)
            lay->layBase(nullptr, win.get());
        lay->laySize(nullptr, win.get());
    }

    int windowWidth = 400;
    int windowHeight = 300;
    std::vector<std::unique_ptr<KcglayoutClass>> topRecords;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<R4winClass> win;
};
