// graphic_burst_test.cpp: a burst of layout, object and command records in one packet
// builds the same windows, and reaches the controller in the same order, as the same
// records arriving one packet each.
#include "layoutfixture.h"

#include "net/events/events.h"
#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgcmd.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QMutexLocker>
#include <QStringList>

namespace {

using namespace TestRec;

// The controller's own events as they reach it, posted or sent: their types, a
// message by its title. Runs of records handed over whole are counted apart.
class EventTrail : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        const int t = int(ev->type());
        if (t == R4Ev::GraphicRun)
            ++runs;
        else if (t == R4Ev::Freeze)
            return false;   // how often painting freezes depends on when it came back on
        else if (t == R4Ev::ShowMsg)
            seen.append(QStringLiteral("msg ") + static_cast<EventShowMsg *>(ev)->title);
        else if (t >= 1004 && t <= 1350)
            seen.append(QString::number(t));
        return false;
    }
    void clear()
    {
        seen.clear();
        runs = 0;
    }
    QStringList seen;
    int runs = 0;
};

class GraphicBurstTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        mark = ProgLog::instance().mark();
        // painting on and a main widget: a command freezes painting first, through a
        // hand-off of its own
        prog->setMainWidget(&mainWidget);
        prog->onCheckEnabled();
        single = giveWindow(singleNr);
        burst = giveWindow(burstNr);
        prog->installEventFilter(&trail);
    }
    void TearDown() override
    {
        prog->removeEventFilter(&trail);
        prog->setMainWidget(nullptr);
        LayoutNetTest::TearDown();
    }

    void settle() { ASSERT_TRUE(serverSettled(mark)) << serverSentinels; }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // Every record in a packet of its own: none goes in a run.
    void sendOneByOne(const QList<QByteArray> &recs)
    {
        for (const QByteArray &r : recs)
            server.sendRecords({r}, 0);
    }

    // The window's layouts in their order: number, parent, type, hidden by a command,
    // and their objects by kind and sub-number.
    static QStringList tree(const R4winClass *win)
    {
        QStringList out;
        for (GlayoutData *d : win->layouts) {
            auto *l = static_cast<Glayout *>(d);
            QString line = QStringLiteral("%1 in %2 type %3 hidden %4/%5 top %6:")
                               .arg(l->layoutNumber)
                               .arg(l->parentLayout ? l->parentLayout->layoutNumber : 0)
                               .arg(l->record ? int(l->record->laytyp) : -1)
                               .arg(l->isHidden())
                               .arg(int(l->excluded))
                               .arg(win->topLayout == d);
            QMutexLocker lock(&l->mutex);
            for (Gobj *o : qAsConst(l->objects))
                line += QStringLiteral(" %1.%2").arg(int(o->kind)).arg(o->gpos ? o->gpos->evsub : -1);
            out.append(line);
        }
        return out;
    }

    // The same records for windows single and burst; then the windows and the
    // controller's events of both are compared.
    void expectSameAsOneByOne(const std::function<QList<QByteArray>(qint32)> &records, int runsAtLeast)
    {
        trail.clear();
        sendOneByOne(records(singleNr));
        settle();
        const std::string oneByOne = trail.seen.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(trail.runs, 0);
        trail.clear();
        server.sendRecords(records(burstNr), 0);
        settle();
        EXPECT_GE(trail.runs, runsAtLeast);
        EXPECT_EQ(trail.seen.join(QStringLiteral(", ")).toStdString(), oneByOne);
        EXPECT_FALSE(tree(single).isEmpty());
        EXPECT_EQ(tree(burst).join(QLatin1Char('\n')).toStdString(), tree(single).join(QLatin1Char('\n')).toStdString());
    }

    static constexpr qint32 singleNr = 100;
    static constexpr qint32 burstNr = 200;
    QWidget mainWidget;
    R4winClass *single = nullptr;
    R4winClass *burst = nullptr;
    EventTrail trail;
    qint64 mark = 0;
};

Gpos in(qint32 win, qint32 lay, qint32 sub)
{
    Gpos g;
    g.evsub = sub;
    g.parevnr = win;
    g.parlayevnr = lay;
    g.width = 10;
    g.height = 5;
    return g;
}

constexpr quint64 hide = KCG_CMD_LAY_SEL | KCG_CMD_LAY_HIDE;
constexpr quint64 show = KCG_CMD_LAY_SEL | KCG_CMD_LAY_SHOW;
constexpr quint64 remove = KCG_CMD_LAY_SEL | KCG_CMD_LAY_DEL;

// Layouts that name layouts made before them in the packet, objects between them, a
// layout whose parent does not exist and one whose parent a command deleted.
QList<QByteArray> mixed(qint32 w)
{
    return {
        kcglayoutIn(Laytyp::VER, 1, w, 0, 0x02, QStringLiteral("top")),
        kcglayoutIn(Laytyp::HOR, 2, w, 1, 0, QStringLiteral("row")),
        kcglayoutIn(Laytyp::VER, 3, w, 1, 0x02, QStringLiteral("column")),
        kcglayoutIn(Laytyp::HOR, 4, w, 3, 0, QStringLiteral("inner")),   // its parent came two records ago
        kcgcmd(hide, 2, w),                                              // the row made above
        kcgrect(in(w, 4, 7)),
        kcgrect(in(w, 3, 8)),
        kcglayoutIn(Laytyp::VER, 5, w, 4, 0, QStringLiteral("deep")),
        kcglayoutIn(Laytyp::VER, 6, w, 99, 0, QStringLiteral("orphan")),   // no layout 99: a message
        kcgcmd(hide, 5, w),
        kcglayoutIn(Laytyp::HOR, 7, w, 1, 0, QStringLiteral("after")),
        kcgcmd(remove, 4, w),
        kcglayoutIn(Laytyp::VER, 8, w, 4, 0, QStringLiteral("late")),   // its parent has just gone
        kcgcmd(show, 2, w),
        kcgcmd(hide, 7, w),
        kcgrect(in(w, 7, 9)),
        kcglayoutIn(Laytyp::VER, 9, w, 7, 0, QStringLiteral("last")),
    };
}

// A burst of mixed records builds what the same records build one packet each, with
// the controller's events (messages included) in the same order; a failing record
// ends its run, and the records behind it go on in a run of their own.
TEST_F(GraphicBurstTest, MixedBurstBuildsTheSameWindows)
{
    expectSameAsOneByOne(mixed, 3);
    // the failures reached the controller once per window
    EXPECT_EQ(logged(QStringLiteral("parlayevnr:99 parevnr:%1").arg(singleNr)), 2);
    EXPECT_EQ(logged(QStringLiteral("parlayevnr:99 parevnr:%1").arg(burstNr)), 2);
    EXPECT_EQ(logged(QStringLiteral("parlayevnr:4 parevnr:%1").arg(burstNr)), 2);
    QStringList numbers;
    for (GlayoutData *d : burst->layouts)
        numbers.append(QString::number(d->layoutNumber));
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "7", "9"}));
}

// Many layouts and commands: more than one run goes over, each built in order.
TEST_F(GraphicBurstTest, LongBurstGoesInSeveralRuns)
{
    auto records = [](qint32 w) {
        QList<QByteArray> recs{kcglayoutIn(Laytyp::VER, 1, w, 0, 0x02, QStringLiteral("top"))};
        for (qint32 i = 2; i <= 150; ++i) {
            recs.append(kcglayoutIn(Laytyp::HOR, quint32(i), w, 1, 0, QStringLiteral("row %1").arg(i)));
            recs.append(kcgcmd(i % 3 ? hide : show, i, w));
        }
        return recs;
    };
    expectSameAsOneByOne(records, 2);
    EXPECT_EQ(burst->layouts.size(), 150);
}

// Layouts whose window is unknown fail one after another: each message reaches the
// controller before the next record is handled.
TEST_F(GraphicBurstTest, FailuresOneAfterAnotherKeepTheirOrder)
{
    auto records = [](qint32 w) {
        QList<QByteArray> recs{kcglayoutIn(Laytyp::VER, 1, w, 0, 0x02, QStringLiteral("top"))};
        for (qint32 i = 2; i <= 5; ++i) {
            recs.append(kcglayoutIn(Laytyp::VER, quint32(i), w + 1, 1, 0, QStringLiteral("elsewhere")));
            recs.append(kcglayoutIn(Laytyp::HOR, quint32(10 + i), w, 1, 0, QStringLiteral("here")));
        }
        return recs;
    };
    expectSameAsOneByOne(records, 1);
    EXPECT_EQ(burst->layouts.size(), 5);
}

} // namespace
