// focusfixture.h: a program window from the scripted server for the focus order and
// the program's keys: a title-bar button, a row of a line and a check-box field, a row
// of a multi-line field beside an output-only and an excluded field, a button, a tab
// bar with a field on its first page and a date field; the model's key table of the
// test. Everything the server sent has been laid out and shown when a test begins.
#pragma once

#include "core/modelrecords.h"
#include "servertextsfixture.h"
#include "fields/checkedit.h"
#include "fields/lineedit.h"
#include "fields/textedit.h"
#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/layoutfixture.h"
#include "net/wire/kce.h"
#include "net/wire/kcgcmd.h"
#include "program/feldedit.h"
#include "program/r4feld.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QMutexLocker>
#include <QTest>
#include <QTextCodec>
#include <memory>

class FocusNetTest : public ServerWindowTest {
protected:
    static constexpr qint32 winNr = 10;
    static constexpr qint32 win2Nr = 11;
    static constexpr int knopfKey = 40;      // key-table entry of the button (F5)
    static constexpr int titelKey = 41;      // of the title-bar button (F6)
    static constexpr qint32 knopfSub = 6;

    void SetUp() override
    {
        ServerWindowTest::SetUp();
        keys.anzahl = 50;
        keys.taste[knopfKey].key = Qt::Key_F5;
        keys.taste[titelKey].key = Qt::Key_F6;
        savedKeys = baseData.modkey;
        baseData.modkey = &keys;
        savedZoom = baseData.skalf;
        showWindow(windowRecords());
    }

    void TearDown() override
    {
        baseData.modkey = savedKeys;
        baseData.skalf = savedZoom;
        ServerWindowTest::TearDown();
    }

    static TestRec::Feld feld(qint32 lay, qint32 evsub, const QString &label)
    {
        TestRec::Feld f;
        f.g.evsub = evsub;
        f.g.parevnr = winNr;
        f.g.parlayevnr = lay;
        f.label = label;
        f.valueLen = 12;
        f.structName = QStringLiteral("auftrag");
        f.fieldName = label.toLower();
        f.shortName = f.fieldName;
        return f;
    }

    static QByteArray layoutIn(quint8 type, qint32 nr, qint32 parent, const QString &title = QString())
    {
        // 0x02: the layout the records after it go to
        return TestRec::kcglayoutIn(type, quint32(nr), winNr, parent, 0x02, title);
    }

    static QList<QByteArray> windowRecords()
    {
        using namespace TestRec;
        Win w;
        w.evnr = winNr;
        w.fkt = 1;
        w.titelFlag = 1;
        w.knoCount = 1;
        w.title = QStringLiteral("Auftrag");
        w.x = 20;
        w.y = 50;
        w.width = 120;
        w.height = 150;
        QByteArray win = kcwwin(w);
        putKnopfSlot(win, 728, 0, 0x08, QStringLiteral("Hilfe"));   // a caption
        putU8(win, 728 + 199, titelKey);

        QByteArray top = kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QString());
        putU8(top, 12, 1);
        putU8(top, 13, 1);
        QList<QByteArray> recs = {win, top};

        recs << layoutIn(Laytyp::HOR, 2, 1);
        Feld name = feld(2, 1, QStringLiteral("Name"));
        Feld eilig = feld(2, 2, QStringLiteral("Eilig"));
        eilig.style = 2;   // a check box
        eilig.valueLen = 1;
        recs << kcgfeld(name) << kcgfeld(eilig);
        recs << kcgfeldtx(0, winNr, 2, 1, QStringLiteral("Meier"));

        recs << layoutIn(Laytyp::HOR, 3, 1);
        Feld notiz = feld(3, 3, QStringLiteral("Notiz"));
        notiz.lines = 3;
        notiz.valueLen = 40;
        Feld summe = feld(3, 4, QStringLiteral("Summe"));
        summe.access = 0x01;   // output only
        Feld intern = feld(3, 5, QStringLiteral("Intern"));
        intern.visibility = 0x04;   // excluded
        recs << kcgfeld(notiz) << kcgfeld(summe) << kcgfeld(intern);

        recs << layoutIn(Laytyp::HOR, 4, 1);
        QByteArray ok = kcgknopfIn(knopfSub, winNr, 4, QStringLiteral("OK"));
        putU8(ok, 20, knopfKey);
        recs << ok;

        recs << layoutIn(Laytyp::TBH, 5, 1);
        recs << layoutIn(Laytyp::TBN, 6, 5, QStringLiteral("Kopf"));
        recs << kcgfeld(feld(6, 7, QStringLiteral("Ort")));
        recs << layoutIn(Laytyp::TBN, 7, 5, QStringLiteral("Fuss"));

        recs << layoutIn(Laytyp::HOR, 8, 1);
        Feld datum = feld(8, 8, QStringLiteral("Datum"));
        datum.valueType = 'D';
        datum.storeType = 'D';
        datum.valueLen = 10;
        recs << kcgfeld(datum);
        return recs;
    }

    // A second window whose one layout holds one field, in the arrangement beside the first.
    void secondWindow()
    {
        using namespace TestRec;
        Win w;
        w.evnr = win2Nr;
        w.fkt = 1;
        w.width = 60;
        w.height = 60;
        QByteArray top = kcglayoutIn(Laytyp::VER, 20, win2Nr, 0, 0x02, QString());
        Feld f = feld(20, 1, QStringLiteral("Suche"));
        f.g.parevnr = win2Nr;
        sendBlock({kcwwin(w), top, kcgfeld(f)});
        mw->grab();
    }

    Gknopf *knopf() const { return knopfIn(4); }

    // What has the keyboard focus now, as the test names it: "line:1" (the line editor
    // over field 1), "check:2", "text:3", "knopf:6", "titel:0", "tab:1"; empty: none of these.
    QString focused() const
    {
        QWidget *f = QApplication::focusWidget();
        if (!f)
            return QString();
        const FeldEdit *e = prog->aktEdit;
        const QString sub = e && e->gfeld ? QString::number(e->gfeld->posBlock.evsub) : QStringLiteral("?");
        if (auto *l = qobject_cast<LineEdit *>(f))
            return (static_cast<FeldEdit *>(l) == e ? QStringLiteral("line:") : QStringLiteral("stale-line:")) + sub;
        if (auto *c = qobject_cast<CheckEdit *>(f))
            return (static_cast<FeldEdit *>(c) == e ? QStringLiteral("check:") : QStringLiteral("stale-check:")) + sub;
        if (auto *t = qobject_cast<TextEdit *>(f))
            return (static_cast<FeldEdit *>(t) == e ? QStringLiteral("text:") : QStringLiteral("stale-text:")) + sub;
        if (auto *k = qobject_cast<Gknopf *>(f))
            return (k == knopf() ? QStringLiteral("knopf:") : QStringLiteral("titel:")) + QString::number(k->getEvsub());
        if (auto *g = qobject_cast<Glayout *>(f))
            return QStringLiteral("tab:") + QString::number(g->focusTab);
        return QStringLiteral("other:") + f->metaObject()->className();
    }

    // With R4_SCREENSHOT_DIR set, the main widget as a person sees it, for looking at.
    void saveShot(const QString &name) const
    {
        const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            mw->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // A key pressed where the focus is.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key(key), mods);
    }

    // The key reports (kind 28) and field reports (kind 12) received since the last call.
    QList<kceeventTyp> reports()
    {
        const QList<kceeventTyp> all = settled();
        const QList<kceeventTyp> out = all.mid(seen);
        seen = all.size();
        return out;
    }
    int seen = 0;

    KcsmodkeyClass keys;
    KcsmodkeyClass *savedKeys = nullptr;
    double savedZoom = 1.0;
};
