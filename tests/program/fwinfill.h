// fwinfill.h: what the tests of the function windows share: the program's first window,
// the end of a command block, and whether a function window's window was shown inside
// the program's window with the function window covering the window's content
// rectangle, after the first show and after the program's window was resized.
#pragma once

#include "net/records/kcwclasses.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace fwinfill {

// The program's first window (a server window of layouts, none yet), shown; 600 × 400
// pixels at a quarter millimetre across and half a millimetre down a pixel.
inline QWidget *mainWindow(R4prog &p)
{
    TestRec::Win w;
    w.evnr = 1;
    w.fkt = 1;
    w.x = 10;
    w.y = 20;
    w.width = 150;
    w.height = 200;
    w.title = QStringLiteral("Programm");
    const QByteArray rec = TestRec::kcwwin(w);
    p.appendWin(new KcwwinClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())));
    p.wwin(0, 0, 0);
    return p.getMainWidget();
}

// The rectangle of win's widget below its title bar (all of it without one).
inline QRect contentRect(const R4winClass &win)
{
    const QWidget *w = win.widget.data();
    const QWidget *t = win.titelWidget.data();
    const int top = t && t->parentWidget() == w && !t->isHidden() ? t->height() : 0;
    return QRect(0, top, w->width(), w->height() - top);
}

// The window of the function window with number evnr.
inline R4winClass *windowOf(R4prog &p, qint32 evnr)
{
    for (R4winClass *w : p.windows())
        if (w->evnr == evnr)
            return w;
    return nullptr;
}

// After the block's show-all: win's widget is a shown part of the program's window
// (not a window of its own), and placed() (the function window's rectangle in win's
// widget) is the content rectangle; the same after the program's window grew.
inline void expectShownAndFilling(R4prog &p, R4winClass *win, const std::function<QRect()> &placed)
{
    QWidget *mw = p.getMainWidget();
    ASSERT_TRUE(mw && win && win->widget);
    p.doShowAll(2);   // the end of the command block
    QCoreApplication::processEvents();
    QWidget *w = win->widget.data();
    EXPECT_TRUE(win->arranged);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isWindow());
    EXPECT_EQ(w->window(), mw);
    EXPECT_GT(w->width(), 100);
    EXPECT_GT(w->height(), 100);
    EXPECT_EQ(placed(), contentRect(*win));

    // the program's window grows: the window and its function window follow
    const QSize before = w->size();
    mw->resize(mw->width() + 160, mw->height() + 120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->width() > before.width() && w->height() > before.height(); }, 5000))
        << w->width() << "x" << w->height();
    QCoreApplication::processEvents();
    EXPECT_EQ(placed(), contentRect(*win));
    // and shrinks again
    mw->resize(mw->width() - 240, mw->height() - 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->width() < before.width() && w->height() < before.height(); }, 5000))
        << w->width() << "x" << w->height();
    QCoreApplication::processEvents();
    EXPECT_EQ(placed(), contentRect(*win));
}

// With R4_SCREENSHOT_DIR set, under an X server: the whole screen as a person sees it,
// into that folder as name (ImageMagick's import).
inline void screenshot(const QString &name)
{
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (dir.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    QTest::qWait(300);   // what the window system still has to paint
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(dir) + '/' + name});
}

} // namespace fwinfill
