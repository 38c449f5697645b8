// splitterfixture.h: what the splitter and title-bar tests share: the client's built-in
// window-design model (copied, so a test may switch the fold symbol on), a model colour
// table whose entry e is RGB(e, 255 - e, 7), the English text table, a work directory
// of its own and programs of 0.25 mm per pixel across, 0.5 mm down.
#pragma once

#include "program/progfixture.h"

#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "graphics/splitter.h"
#include "net/records/kcbclasses.h"
#include "program/gdraw.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class SplitterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        // the records built into the client, read from an empty work directory
        basedataTyp built;
        built.basePfad = emptyDir.path();
        loadModDefaults(nullptr, &built);
        ASSERT_NE(built.moddes, nullptr);
        des = *built.moddes;
        if (built.modfab)
            builtInFab = *built.modfab;
        delete built.moddes;
        delete built.modfab;
        delete built.modfon;
        delete built.modico;
        delete built.modkey;
        delete built.modkno;

        saved.moddes = baseData.moddes;
        saved.modfab = baseData.modfab;
        saved.ptx = baseData.ptxDwo;
        saved.basePfad = baseData.basePfad;
        saved.skalf = baseData.skalf;
        saved.skali = baseData.skali;
        saved.layoutSettings = baseData.layoutSettings;
        baseData.moddes = &des;
        for (int e = 0; e < modFarbeCount; ++e)
            fab.farbe[e] = entry(e);
        baseData.modfab = &fab;
        baseData.ptxDwo = &texts;
        baseData.basePfad = work.path();
        baseData.skalf = 1.0;
        baseData.skali = 1.0;
        baseData.layoutSettings.symbolUnit = 5.0;
        baseData.layoutSettings.knopfIconSize = 0;
        baseData.layoutSettings.knopfFrameWidth = 0;
    }

    void TearDown() override
    {
        while (!progs.empty())
            progs.pop_back();
        baseData.moddes = saved.moddes;
        baseData.modfab = saved.modfab;
        baseData.ptxDwo = saved.ptx;
        baseData.basePfad = saved.basePfad;
        baseData.skalf = saved.skalf;
        baseData.skali = saved.skali;
        baseData.layoutSettings = saved.layoutSettings;
    }

    static QColor entry(int e) { return QColor(e % 256, 255 - e % 256, 7); }
    // The model colour of a negative code c: entry -c - 1.
    static QColor modelColour(int code) { return entry(-code - 1); }

    // The colours of the client's built-in model instead of the test's table.
    void withBuiltInColours() { baseData.modfab = &builtInFab; }

    // The built-in model's fold-symbol switch (bit 0 of the design byte at 610) on.
    void withFoldSymbol() { des.scroll[2] |= 0x01; }

    // A program named name (empty: no program record).
    R4prog *program(const QString &name)
    {
        progs.push_back(std::make_unique<R4prog>(1, quarterMillimetre()));
        R4prog *p = progs.back().get();
        p->getGdraw()->init();
        if (!name.isEmpty()) {
            const QByteArray wire = TestRec::kcbprog(2, name, 1, 1);
            p->setProgram(new KcbprogClass(reinterpret_cast<const uchar *>(wire.constData()), quint32(wire.size())));
        }
        return p;
    }

    // A shown splitter of the given extent along its axis (150 across) holding plain
    // widgets named "w0", "w1", ... with these sizes; the handle before widget i is
    // handle(i).
    std::unique_ptr<Splitter> splitter(R4prog *prog, Qt::Orientation o, int extent, const QList<int> &sizes,
                                       const QString &name = QStringLiteral("LV1"))
    {
        auto s = std::make_unique<Splitter>(prog, o, name, nullptr);
        for (int i = 0; i < sizes.size(); ++i) {
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("w%1").arg(i));
            s->addWidget(w);
        }
        if (o == Qt::Vertical)
            s->resize(150, extent);
        else
            s->resize(extent, 150);
        s->show();
        QCoreApplication::processEvents();
        s->setSizes(sizes);
        QCoreApplication::processEvents();
        return s;
    }

    static SplitterHandle *handleOf(Splitter &s, int i) { return qobject_cast<SplitterHandle *>(s.handle(i)); }

    // A mouse event sent as the window system would, at pos of w.
    static void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      ulong stamp = 0)
    {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        e.setTimestamp(stamp);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget *w, QPoint press, QPoint release, Qt::MouseButton button)
    {
        mouse(w, QEvent::MouseButtonPress, press, button, button);
        mouse(w, QEvent::MouseButtonRelease, release, button, Qt::NoButton);
    }

    QString statePath(const QString &prog) const { return work.path() + QLatin1Char('/') + prog + QStringLiteral(".ini"); }

    QTemporaryDir emptyDir;
    QTemporaryDir work;
    KcsmoddesClass des;
    KcsmodfabClass fab;
    KcsmodfabClass builtInFab;
    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(4)};   // English
    std::vector<std::unique_ptr<R4prog>> progs;
    struct {
        KcsmoddesClass *moddes = nullptr;
        KcsmodfabClass *modfab = nullptr;
        Ptx *ptx = nullptr;
        QString basePfad;
        double skalf = 1;
        double skali = 1;
        layoutSettingsTyp layoutSettings;
    } saved;
};
