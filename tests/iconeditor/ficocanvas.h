// ficocanvas.h: an icon editor window offscreen with a vector icon of known elements,
// and the input a person gives its canvas: presses, moves with held buttons and
// modifiers, keys, wheel turns and answers to the popup menus it opens.
#pragma once

#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/builtinmodel.h"
#include "functions/flist.h"
#include "iconeditor/ficoedit.h"
#include "iconeditor/ficowidget.h"
#include "kvgbuilder.h"
#include "net/records/kcfwin.h"
#include "ficowindow.h"
#include "program/progfixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

class FicoCanvas : public FicoWindowTest {
protected:
    void TearDown() override
    {
        delete picker;
        picker = nullptr;
        FicoWindowTest::TearDown();
    }

    // Opens the editor on a 256 x 256 vector icon of the records, every layer shown,
    // zoom 1, the marking tool, shown offscreen; made in parent as the program makes it
    // in its window (the caller takes it out of parent before parent goes).
    void open(const QList<QByteArray> &records, int side = 256, QWidget *parent = nullptr)
    {
        auto *rec = new KcficoeditClass;
        rec->wwin.evnr = 77;
        rec->name = QStringLiteral("t.kvg");
        rec->path = QStringLiteral("/a/ico/kvg/t.kvg");
        rec->int16 = side;
        rec->int20 = side;
        editor = std::make_unique<FicoEdit>(rec, nullptr, prog.get(), parent);
        for (quint8 &s : editor->akt.shown)
            s = 1;
        editor->akt.zoom = 1;
        editor->akt.tool = 0;
        QByteArray file = KvgBuild::header(side, side);
        for (const QByteArray &r : records)
            file += r;
        const QString path = work.path() + QStringLiteral("/t.kvg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        editor->resize(1300, 900);
        editor->show();
        editor->loadFile(path);
        QCoreApplication::processEvents();
        canvas = editor->canvas();
        ASSERT_NE(canvas, nullptr);
        canvas->repaint();
    }
    // Opened as open does, without the grid alignment, so points land where they are given.
    void openWith(const QList<QByteArray> &records)
    {
        open(records);
        editor->akt.f[17] = 0;
        editor->akt.f[18] = 0;
    }
    // A rectangle drawn with the rectangle tool from a to b in colour, in the fill pattern
    // the tool has; the marking tool afterwards.
    void drawRect(QPoint a, QPoint b, const QColor &colour)
    {
        editor->akt.tool = 6;
        editor->akt.c[0] = colour;
        press(a);
        release(a);
        move(b);
        click(b);
        editor->akt.tool = 0;
    }
    // A pixel of the canvas's drawing.
    QColor at(int x, int y) const { return canvas->image()->pixelColor(x, y); }
    void setZoom(int z)
    {
        editor->akt.zoom = z;
        editor->setZoom();
        QCoreApplication::processEvents();
    }

    // --- input
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        held = b;
        QTest::mousePress(canvas, b, m, p);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        held = Qt::NoButton;
        QTest::mouseRelease(canvas, b, {}, p);
    }
    // A pointer move with the button of the last press held (none after a release).
    void move(QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent ev(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, held, m);
        QApplication::sendEvent(canvas, &ev);
    }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        press(p, b);
        release(p, b);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        move(to);
        release(to);
    }
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(canvas, Qt::Key(k), m); }
    void wheel(int delta, Qt::KeyboardModifiers m)
    {
        const QPoint p(10, 10);
        QWheelEvent ev(QPointF(p), QPointF(canvas->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &ev);
    }

    // Answers the next popup menu of the program with its entry n (from 1), from inside
    // the menu's own loop.
    void pick(int n)
    {
        delete picker;
        picker = new QTimer;
        picker->setInterval(20);
        QObject::connect(picker, &QTimer::timeout, [this, n] {
            auto *m = qobject_cast<QMenu *>(prog->getOpenMenu());
            if (!m || !m->isVisible())
                return;
            picker->stop();
            QList<QAction *> items;
            for (QAction *a : m->actions())
                if (!a->isSeparator())
                    items.append(a);
            menuSize = items.size();
            if (n >= 1 && n <= items.size())
                QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(items.at(n - 1)).center());
            else
                m->close();
        });
        picker->start();
    }

    // --- reading
    elemintTyp *entry(int i) const { return canvas->elements().at(size_t(i)).get(); }
    elemTyp *elem(int i) const { return entry(i)->e.get(); }
    elemintTyp *byNr(int nr) const
    {
        for (const auto &e : canvas->elements())
            if (e->nr == nr)
                return e.get();
        return nullptr;
    }
    QList<int> markedNrs() const
    {
        QList<int> out;
        for (const markedTyp &m : canvas->marked)
            out.append(m.entry->nr);
        return out;
    }
    QList<int> listedNrs() const
    {
        QList<int> out;
        for (const auto &e : canvas->elements())
            out.append(e->nr);
        return out;
    }
    int rowCount() const
    {
        Flist *l = editor->elementList();
        QMutexLocker lock(&l->rowMutex);
        return l->rows.size();
    }
    // The centre of handle h of the single marked element (painted first).
    QPoint handle(int h)
    {
        canvas->repaint();
        if (h >= canvas->handles.size())
            return QPoint(-1, -1);
        return canvas->handles.at(h).center().toPoint();
    }

    FicoWidget *canvas = nullptr;
    Qt::MouseButtons held = Qt::NoButton;
    QTimer *picker = nullptr;
    int menuSize = -1;
};
