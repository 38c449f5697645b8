// servertextsfixture.h: the base of the field tests against the scripted server: the
// server's character set and the kkcc text table as a logged-in program has them, and
// for tests of a whole window the window the server sent, laid out, shown and active,
// with its layouts, fields and buttons found by their numbers.
#pragma once

#include "core/ptx.h"
#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/layoutfixture.h"
#include "program/feldedit.h"
#include "program/r4win.h"

#include <QMutexLocker>
#include <QTest>
#include <QTextCodec>
#include <memory>

class ServerTextsTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        savedCodec = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
        kkccTexts = std::make_unique<Ptx>(QStringLiteral(":/pts/kkcc.pts"), char(4));
        savedKkcc = baseData.ptxKkcc;
        baseData.ptxKkcc = kkccTexts.get();
    }

    void TearDown() override
    {
        baseData.ptxKkcc = savedKkcc;
        QTextCodec::setCodecForLocale(savedCodec);
        LayoutNetTest::TearDown();
    }

    std::unique_ptr<Ptx> kkccTexts;
    Ptx *savedKkcc = nullptr;
    QTextCodec *savedCodec = nullptr;
};

class ServerWindowTest : public ServerTextsTest {
protected:
    void TearDown() override
    {
        prog->aktEdit = nullptr;
        ServerTextsTest::TearDown();
    }

    // The window's records sent with painting on; the test goes on once the window is
    // active and painted (the tab titles find their places when painted).
    void showWindow(const QList<QByteArray> &recs)
    {
        prog->onCheckEnabled();   // painting on
        sendBlock(recs);
        mw = prog->getMainWidget();
        ASSERT_NE(mw, nullptr);
        mw->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mw, 10000));
        mw->grab();
    }

    R4winClass *win(int i) const { return prog->winList.value(i); }

    Glayout *lay(qint32 nr, int window = 0) const
    {
        const R4winClass *w = win(window);
        if (!w)
            return nullptr;
        for (GlayoutData *d : w->layouts)
            if (d && d->layoutNumber == nr)
                return static_cast<Glayout *>(d);
        return nullptr;
    }

    // The field of this sub-number among the layout's own objects or in its grid cells;
    // cell receives the cell it stands in (nullptr: the layout's own).
    Gfeld *field(qint32 layNr, qint32 sub, int window = 0, GlayoutCell **cell = nullptr) const
    {
        Glayout *l = lay(layNr, window);
        if (!l)
            return nullptr;
        QMutexLocker lock(&l->mutex);
        const auto find = [sub](const QList<Gobj *> &objects) -> Gfeld * {
            for (Gobj *o : objects)
                if (Gfeld *f = Glayout::feldOf(o))
                    if (f->posBlock.evsub == sub)
                        return f;
            return nullptr;
        };
        if (Gfeld *f = find(l->objects)) {
            if (cell)
                *cell = nullptr;
            return f;
        }
        for (GlayoutCell *c : l->cells)
            if (Gfeld *f = find(c->objects)) {
                if (cell)
                    *cell = c;
                return f;
            }
        return nullptr;
    }

    // The first button among the layout's own objects.
    Gknopf *knopfIn(qint32 layNr) const
    {
        Glayout *l = lay(layNr);
        if (!l)
            return nullptr;
        QMutexLocker lock(&l->mutex);
        for (Gobj *o : l->objects)
            if (o->kind == gobjKindKnopf)
                return qobject_cast<Gknopf *>(o->element);
        return nullptr;
    }

    QWidget *mw = nullptr;
};
