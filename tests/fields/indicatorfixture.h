// indicatorfixture.h: what the tests of a transfer seen on the transfer indicator
// share: the indicator's creator registered as main registers it, the settings'
// transfer time-out for the test, and a top-level window on the screen for the
// controller to show the indicator over.
#pragma once

#include "core/basedata.h"
#include "fields/progress.h"
#include "program/creators.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class IndicatorWindow {
public:
    explicit IndicatorWindow(int fileTimeout)
        : savedTimeout(baseData.login.fileTimeout), savedProgress(Creators::progress())
    {
        baseData.login.fileTimeout = fileTimeout;
        registerProgressCreator();
        top.setGeometry(60, 60, 700, 400);
    }
    ~IndicatorWindow()
    {
        Creators::setProgress(savedProgress);
        baseData.login.fileTimeout = savedTimeout;
    }
    IndicatorWindow(const IndicatorWindow &) = delete;
    IndicatorWindow &operator=(const IndicatorWindow &) = delete;

    // Shows the window as prog's top-level window; false when it is not exposed.
    bool showFor(R4prog &prog)
    {
        top.show();
        if (!QTest::qWaitForWindowExposed(&top))
            return false;
        prog.setMainWidget(&top);
        return true;
    }
    // The controller's indicator, over whichever window is its top-level one by now
    // (a program window it opened may have taken that place).
    static Progress *indicator()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<Progress *>(w))
                return p;
        return nullptr;
    }

    QWidget top;

private:
    int savedTimeout;
    ProgressCreator *savedProgress;
};
