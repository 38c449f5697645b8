// layoutfixture.h: layout records for the layout tests.
#pragma once

#include "net/records/kcgclasses.h"
#include "net/wire/kcg.h"

#include <cstring>
#include <memory>

// A zero-filled layout record of this type and number; adjust sets further bytes.
template <class Adjust>
std::unique_ptr<KcglayoutClass> makeLayoutRecord(quint8 type, quint32 number, Adjust adjust)
{
    kcglayoutTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 9;
    rec.laytyp = type;
    rec.evnr = number;
    adjust(rec);
    return std::make_unique<KcglayoutClass>(&rec);
}

inline std::unique_ptr<KcglayoutClass> makeLayoutRecord(quint8 type, quint32 number)
{
    return makeLayoutRecord(type, number, [](kcglayoutTyp &) {});
}

// Layouts of a controller whose connection runs against the scripted server, with
// the real text table, a model colour table whose entry e is RGB(e, 255 - e, 7) and
// 0.25 mm per pixel across, 0.5 mm down.
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "graphics/glayout.h"
#include "net/records/kcwclasses.h"
#include "net/recordio.h"
#include "net/wire/kce.h"
#include "program/progfixture.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMutexLocker>
#include <vector>

// The first object of lay that is a T, looked at under the layout's mutex; null for none.
template <class T>
T *firstOf(Glayout *lay)
{
    QMutexLocker lock(&lay->mutex);
    for (Gobj *o : lay->objects)
        if (auto *t = dynamic_cast<T *>(o))
            return t;
    return nullptr;
}

class LayoutNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        texts = std::make_unique<Ptx>(QStringLiteral(":/pts/r4dwo.pts"), char(4));
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = texts.get();
        for (int e = 0; e < modFarbeCount; ++e)
            fab.farbe[e] = modelColour(e);
        savedFab = baseData.modfab;
        baseData.modfab = &fab;
        // a window's palette change loads the platform's style sheet for the application
        savedStyleSheet = qApp->styleSheet();
        savedDarkMode = baseData.darkMode;
    }

    void TearDown() override
    {
        while (!layouts.empty())   // children first: they were made after their parents
            layouts.pop_back();
        records.clear();
        baseData.ptxDwo = savedTexts;
        baseData.modfab = savedFab;
        ProgNetTest::TearDown();
        if (qApp->styleSheet() != savedStyleSheet)
            qApp->setStyleSheet(savedStyleSheet);
        baseData.darkMode = savedDarkMode;
    }
    QString savedStyleSheet;
    bool savedDarkMode = false;

    static QColor modelColour(int entry) { return QColor(entry % 256, 255 - entry % 256, 7); }

    // A program window of 400 x 300 the test gives the controller (which owns it), for
    // tests of what arrives in windows rather than of the window commands.
    R4winClass *giveWindow(qint32 number)
    {
        auto *w = new R4winClass;
        w->evnr = number;
        w->widget = new QWidget;
        w->widget->resize(400, 300);
        prog->winList.append(w);
        return w;
    }

    // Everything the server sent before has been handled by connection and controller:
    // a button state of an unknown kind comes back as a message naming its number,
    // which the log after since shows.
    bool serverSettled(qint64 since)
    {
        const quint32 n = ++serverSentinels;
        server.sendRecords({TestRec::kcgknopfsta(0, 9, 9000 + n, 0, 0)}, 0);
        const QString seen = QStringLiteral("parevnr:%1evnr:0typ:9").arg(9000 + n);
        return QTest::qWaitFor([&] { return ProgLog::instance().count(since, seen) > 0; }, 30000);
    }
    quint32 serverSentinels = 0;

    // A block ending in kcfcmd with show-all: waits until the controller has shown.
    void sendBlock(QList<QByteArray> recs)
    {
        prog->resizeGate = false;
        recs.append(TestRec::kcfcmd(0x01));
        server.sendRecords(recs, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return prog->resizeGate.load(); }, 30000));
    }

    // A layout of the controller; parent null makes a top layout. The test keeps the
    // record; adjust sets its bytes.
    template <class Adjust>
    Glayout *layout(quint8 type, quint32 number, Glayout *parent, Adjust adjust)
    {
        records.push_back(makeLayoutRecord(type, number, adjust));
        auto lay = std::make_unique<Glayout>(records.back().get(), parent, prog.get(), nullptr, parent);
        Glayout *raw = lay.get();
        layouts.push_back(std::move(lay));
        return raw;
    }
    Glayout *layout(quint8 type, quint32 number, Glayout *parent = nullptr)
    {
        return layout(type, number, parent, [](kcglayoutTyp &) {});
    }

    // The test deletes this layout itself from now on.
    Glayout *release(Glayout *lay)
    {
        for (auto &p : layouts)
            if (p.get() == lay)
                return p.release();
        return lay;
    }

    // The event records the server received, decoded.
    QList<kceeventTyp> events() const
    {
        QList<kceeventTyp> out;
        for (const QByteArray &r : received(kceeventCode)) {
            kceeventTyp ev;
            copyRecord(ev, reinterpret_cast<const uchar *>(r.constData()), quint32(r.size()));
            out.append(ev);
        }
        return out;
    }

    // Everything posted to the connection before now has reached the server: a marker
    // event record goes after it and is waited for. Returns the reports before it.
    QList<kceeventTyp> settled()
    {
        auto markers = [&] {
            int n = 0;
            for (const kceeventTyp &e : events())
                if (e.evtyp == markerKind)
                    ++n;
            return n;
        };
        // a marker of an earlier call must not count for this one
        const int before = markers();
        kceeventTyp *mark = prog->getEevent(nullptr);
        mark->evtyp = markerKind;
        prog->sendCmd(&mark->hdr, true, true);
        bool seen = QTest::qWaitFor([&] { return markers() > before; }, 30000);
        EXPECT_TRUE(seen);
        QList<kceeventTyp> out;
        for (const kceeventTyp &e : events())
            if (e.evtyp != markerKind)
                out.append(e);
        return out;
    }

    static constexpr quint8 markerKind = 250;

    // The records of this code the server received since the last call, raw; a
    // marker event record is waited for first.
    QList<QByteArray> newRecords(quint16 code)
    {
        settled();
        QList<QByteArray> out;
        const QList<QByteArray> all = server.records;
        for (int i = seenRecords; i < all.size(); ++i) {
            const QByteArray &r = all.at(i);
            if (r.size() < 19 || getU16le(reinterpret_cast<const uchar *>(r.constData()) + 4) != code)
                continue;
            if (code == kceeventCode && quint8(r.at(16)) == markerKind)
                continue;
            out.append(r);
        }
        seenRecords = all.size();
        return out;
    }
    int seenRecords = 0;   // records newRecords has looked at

    std::unique_ptr<Ptx> texts;
    Ptx *savedTexts = nullptr;
    KcsmodfabClass fab;
    KcsmodfabClass *savedFab = nullptr;
    std::vector<std::unique_ptr<KcglayoutClass>> records;
    std::vector<std::unique_ptr<Glayout>> layouts;
};

// One window of the controller, numbered by the test, that the server's records fill;
// painting is on. Tests send records, wait until they are handled, lay the window out
// and look at its pixels.
class WindowNetTest : public LayoutNetTest {
protected:
    explicit WindowNetTest(qint32 windowNumber) : windowNumber(windowNumber) {}

    void SetUp() override
    {
        LayoutNetTest::SetUp();
        mark = ProgLog::instance().mark();
        prog->onCheckEnabled();   // painting on
        win = giveWindow(windowNumber);
    }

    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }
    // Everything sent before has been handled.
    void settle() { ASSERT_TRUE(serverSettled(mark)) << serverSentinels; }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The window's layout with this number; null when it has none.
    Glayout *lay(qint32 evnr) const
    {
        for (GlayoutData *d : win->layouts)
            if (d && d->layoutNumber == evnr)
                return static_cast<Glayout *>(d);
        return nullptr;
    }

    QList<Gobj *> objectsOf(Glayout *l) const
    {
        QMutexLocker lock(&l->mutex);
        return l->objects;
    }

    // Both passes over the window's tree from its layout 1, as the controller runs
    // them after a block.
    void layOut()
    {
        Glayout *top = lay(1);
        ASSERT_NE(top, nullptr);
        top->layBase(nullptr, win);
        top->laySize(nullptr, win);
    }

    QImage grab() const { return win->widget->grab().toImage(); }

    // The colour of the window's grab at a point of layout l.
    QColor probe(const QImage &img, Glayout *l, QPointF p) const
    {
        const QPoint at = l->mapTo(win->widget, p.toPoint());
        return QColor::fromRgb(img.pixel(at));
    }

    const qint32 windowNumber;
    R4winClass *win = nullptr;
    qint64 mark = 0;
};
