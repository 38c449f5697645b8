// Layout widget: tab pages, tearing down, and the command element of the server.
#include "layoutfixture.h"
#include "testgobj.h"

#include "net/events/events.h"

#include <QPointer>
#include <QSemaphore>
#include <QTimer>
#include <cstring>

namespace {

// Tests run on one container with three pages. The events a layout sends are gathered through
// settled() and compared field by field, while the page flags and the object lists are read
// directly from the widgets.
class GlayoutTabs : public LayoutNetTest {
protected:
    // A TBH container (number 30) with three TBN pages 31, 32, 33 of window 5, each
    // also an entry of the container's objects; page `active` is shown.
    void buildTabs(int active)
    {
        container = layout(Laytyp::TBH, 30);
        // The pixel sizes imply 4 pixels per mm across (200 / 4 = 50) and 2 per mm down (60 / 2 =
        // 30). A report carries the mm values, so changing these extents changes the expected
        // breite and hoehe.
        container->extentWidth = 200;   // 50 mm across
        container->extentHeight = 60;   // 30 mm down
        for (int i = 0; i < 3; ++i) {
            // release() gives up the smart pointer's ownership, so from here the record is a raw
            // pointer shared by the page and the container's objects. Page i gets number 31 + i,
            // and parevnr 5 is what a report later shows as evnr.
            auto *rec = makeLayoutRecord(Laytyp::TBN, 31 + i, [](kcglayoutTyp &r) { r.gpos.parevnr = 5; }).release();
            auto *page = new Glayout(rec, container, prog.get(), nullptr, container);
            rec->element = page;
            container->objects << rec;
            container->tabs << page;
            // The flag and the visibility are set together by hand rather than through
            // setTabAktiv, so building the tabs queues no report that a test would then count.
            page->activeTab = i == active ? 1 : 0;
            page->setVisible(i == active);
            pages << page;
            all << page;
        }
        // The container goes to the front, ahead of its pages, so all.first() is the container.
        // The teardown test relies on that.
        all.prepend(container);
    }

    // A nested layout inside parent, as the controller builds one: a child widget and
    // an entry (its record) in the parent's objects.
    Glayout *nest(Glayout *parent, quint8 type, quint32 number)
    {
        // The record is entered in the parent's objects but not in its tabs, so a nested layout is
        // torn down with the parent's objects and is never a page itself.
        auto *rec = makeLayoutRecord(type, number).release();
        auto *lay = new Glayout(rec, parent, prog.get(), nullptr, parent);
        rec->element = lay;
        parent->objects << rec;
        all << lay;
        return lay;
    }

    // A page removed as the controller's delete command removes it: the container lets
    // go of its record, which goes with the page (the tests had left it behind).
    void removePage(Glayout *gone)
    {
        // The record pointer has to be fetched before the page is deleted, since it is read
        // through the page. The record itself goes last, after deleteAll and the destructor have
        // finished with it.
        KcglayoutClass *rec = gone->record;
        gone->deleteAll(true, &all, true);
        delete gone;
        delete rec;
    }

    QList<Glayout *> pages;
    QList<Glayout *> all;   // the window's layouts
    Glayout *container = nullptr;
};

TEST_F(GlayoutTabs, ShowingAPageReportsItOnce)
{
    buildTabs(0);
    container->setTabAktiv(pages[2]);
    container->setTabAktiv(pages[2]);   // shown already: nothing more
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    const kceeventTyp &ev = sent.first();
    EXPECT_EQ(ev.evtyp, EvTyp::Layout);
    EXPECT_EQ(ev.evfkt, 40);
    EXPECT_EQ(ev.evnr, 5u);
    // evsub holds the number of the page now shown: index 2 gives 31 + 2 = 33.
    EXPECT_EQ(ev.evsub, 33);
    EXPECT_EQ(ev.objart, Laytyp::TBN);
    EXPECT_EQ(ev.laynr, 33u);
    EXPECT_DOUBLE_EQ(ev.breite, 50.0);
    EXPECT_DOUBLE_EQ(ev.hoehe, 30.0);
    EXPECT_EQ(pages[0]->activeTab, 0);
    // isHidden() reads the widget's own hidden state, so the check doesn't depend on whether the
    // container is on screen, as isVisible() would.
    EXPECT_TRUE(pages[0]->isHidden());
    EXPECT_EQ(pages[2]->activeTab, 1);
    EXPECT_FALSE(pages[2]->isHidden());
}

TEST_F(GlayoutTabs, NestedLayoutShowsItsPageAndNoPageNoReport)
{
    buildTabs(0);
    // The layout sits inside page 32, so activating it must find the page among its parents. The
    // lonely one has no page above it and must send nothing, which leaves one report in total.
    Glayout *inner = layout(Laytyp::HOR, 40, pages[1]);
    Glayout *lonely = layout(Laytyp::HOR, 41);
    lonely->setTabAktiv(lonely);
    container->setTabAktiv(inner);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().evsub, 32);
    EXPECT_EQ(pages[1]->activeTab, 1);
}

TEST_F(GlayoutTabs, RemovingTheActiveLastPageActivatesTheNewLast)
{
    buildTabs(2);
    removePage(release(pages[2]));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().evsub, 32);
    EXPECT_EQ(pages[1]->activeTab, 1);
    EXPECT_EQ(container->tabs, (QList<Glayout *>{pages[0], pages[1]}));
    EXPECT_EQ(container->objects.size(), 2);
    // The page is already deleted here. The pointer left in pages serves only for comparison and
    // must not be dereferenced.
    EXPECT_FALSE(all.contains(pages[2]));
}

TEST_F(GlayoutTabs, RemovingAnInactivePageOnlyRepaints)
{
    buildTabs(2);
    removePage(pages[0]);
    EXPECT_TRUE(settled().isEmpty());
    EXPECT_EQ(pages[2]->activeTab, 1);
    EXPECT_EQ(container->tabs.size(), 2);
    EXPECT_EQ(container->objects.size(), 2);
}

TEST_F(GlayoutTabs, RemovingTheActiveMiddlePageActivatesItsSuccessor)
{
    buildTabs(1);
    removePage(pages[1]);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    // With 32 gone from the middle, 33 moves up to index 1 and becomes the active page. Only when
    // the last page goes does the choice fall back to the one before.
    EXPECT_EQ(sent.first().evsub, 33);
}

TEST_F(GlayoutTabs, TearingDownDeletesObjectsCellsAndNestedLayouts)
{
    buildTabs(0);
    Glayout *grid = nest(pages[0], Laytyp::GRI, 50);
    // QPointer turns null when its object is destroyed, so the checks after the teardown can ask
    // about deleted objects without touching freed memory.
    QPointer<TestGobj> inCell = TestGobj::px(1, 0, 0, 5, 5);
    grid->cells << new GlayoutCell;
    grid->cells[0]->objects << inCell.data();
    QPointer<TestGobj> plain = TestGobj::px(2, 0, 0, 5, 5);
    pages[0]->objects << plain.data();
    QPointer<QWidget> button = new QWidget(pages[0]);
    Gobj *knopf = TestGobj::px(3, 0, 0, 5, 5, Qt::red, true, QString(), GobjKind::Knopf);
    // The button is reachable both as a child of the page and through the object's element.
    knopf->element = button.data();
    pages[0]->objects << knopf;
    QPointer<Glayout> nested = nest(pages[0], Laytyp::HOR, 51);
    // A non-zero value is planted in the container so that the later check for 0 proves a reset.
    all.first()->passState = 3;

    // Unlike in removePage, the first argument is false and the container survives: it is emptied,
    // marked for a new layout and left as the only entry of the list.
    container->deleteAll(false, &all, false);
    EXPECT_TRUE(plain.isNull());
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(nested.isNull());
    EXPECT_FALSE(all.contains(nested.data()));
    EXPECT_TRUE(container->objects.isEmpty());
    EXPECT_TRUE(container->tabs.isEmpty());
    EXPECT_EQ(container->needsLayout, 1);
    EXPECT_EQ(all.first()->passState, 0);
    EXPECT_EQ(all, QList<Glayout *>{container});
    // the grid was a nested layout of a page: torn down with it
    EXPECT_TRUE(inCell.isNull());
}

// --- the command element

class GlayoutCmd : public LayoutNetTest {
protected:
    static QByteArray cmdElem(quint8 function, qint64 value, const char *text = "")
    {
        kcgcmdelemTyp rec;
        // Zeroing first clears unset fields and padding. It also keeps text terminated, because
        // strncpy copies at most one byte less than the field holds.
        std::memset(&rec, 0, sizeof rec);
        rec.hdr.len = sizeof rec;
        rec.hdr.grp = 'g';
        rec.hdr.cmd = 25;
        rec.fkt = function;
        rec.value = value;
        std::strncpy(rec.text, text, sizeof rec.text - 1);
        return QByteArray(reinterpret_cast<const char *>(&rec), sizeof rec);
    }
    // Posts the command to the layout as the connection does, with its hand-off.
    std::shared_ptr<QSemaphore> post(Glayout *lay, const QByteArray &rec)
    {
        auto sem = std::make_shared<QSemaphore>(0);
        // The event gets a raw pointer into the caller's byte array, so that array must live until
        // the event is delivered or dropped.
        auto *ev = new EventObject(GlayoutEv::CmdElem, 0, const_cast<char *>(rec.constData()));
        ev->handOff = HandOff(sem);
        QCoreApplication::postEvent(lay, ev);
        return sem;
    }
    std::shared_ptr<QSemaphore> run(Glayout *lay, const QByteArray &rec)
    {
        auto sem = post(lay, rec);
        // Delivery happens synchronously and for this layout only, so the permit must be back when
        // the call returns. Exactly 1 also rules out a double release.
        QCoreApplication::sendPostedEvents(lay);
        EXPECT_EQ(sem->available(), 1);
        return sem;
    }
    static int count(const QList<kceeventTyp> &evs, quint8 action)
    {
        int n = 0;
        for (const kceeventTyp &e : evs)
            n += e.evfkt == action ? 1 : 0;
        return n;
    }
};

TEST_F(GlayoutCmd, EventTimerReportsUntilStopped)
{
    Glayout *lay = layout(Laytyp::VER, 60, nullptr, [](kcglayoutTyp &r) { r.gpos.parevnr = 8; });
    const QByteArray start = cmdElem(7, 250);
    const QByteArray stop = cmdElem(7, 0);
    run(lay, start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(events(), 44) >= 3; }, 30000));
    run(lay, stop);
    // The wait below spans more than two intervals of 250 ms, so a timer still running would raise
    // the count above this one.
    const int atStop = count(settled(), 44);
    QTest::qWait(700);
    const QList<kceeventTyp> sent = settled();
    EXPECT_EQ(count(sent, 44), atStop);
    EXPECT_FALSE(lay->eventTimer->isActive());
    const kceeventTyp &ev = sent.first();
    EXPECT_EQ(ev.evtyp, EvTyp::Layout);
    EXPECT_EQ(ev.evnr, 8u);
    EXPECT_EQ(ev.evsub, 60);
    EXPECT_EQ(ev.objart, Laytyp::VER);
    EXPECT_EQ(ev.laynr, 60u);
    // Stopping with value 0 leaves the earlier interval in place.
    EXPECT_EQ(lay->eventTimer->interval(), 250);
}

TEST_F(GlayoutCmd, VisibleLinesOnlyForATextFirst)
{
    Glayout *top = layout(Laytyp::VER, 61);
    Glayout *other = layout(Laytyp::HOR, 62, top, [](kcglayoutTyp &r) { r.gpos.parevnr = 9; });
    Glayout *texts = layout(Laytyp::HOR, 63, top, [](kcglayoutTyp &r) { r.gpos.parevnr = 9; });
    Glayout *empty = layout(Laytyp::HOR, 64, top);
    other->objects << TestGobj::px(1, 0, 0, 50, 20);
    texts->objects << TestGobj::px(1, 0, 0, 50, 20, Qt::red, true, QString(), GobjKind::Text);
    // Lines are 20 high, so 130 / 20 = 6.5 and the partly visible seventh line isn't counted.
    texts->availHeight = 130;
    const QByteArray rec = cmdElem(8, 0);
    run(other, rec);
    run(empty, rec);
    run(texts, rec);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().evfkt, 42);
    EXPECT_EQ(sent.first().evsub, 63);
    // laynr names the outer layout 61, while evsub names the layout that got the command.
    EXPECT_EQ(sent.first().laynr, 61u);
    EXPECT_EQ(sent.first().evnr, 9u);
    EXPECT_DOUBLE_EQ(sent.first().hoehe, 6.0);   // 130 / 20 whole lines
}

TEST_F(GlayoutCmd, UnknownFunctionOnlyReleases)
{
    Glayout *lay = layout(Laytyp::VER, 65);
    lay->objects << TestGobj::px(1, 0, 0, 50, 20, Qt::red, true, QString(), GobjKind::Text);
    // The value 250 and the leading text would give a timer or a line report if one of these
    // numbers were taken for function 7 or 8.
    for (quint8 f : {quint8(0), quint8(14), quint8(200)})
        run(lay, cmdElem(f, 250));
    EXPECT_FALSE(lay->eventTimer->isActive());
    EXPECT_TRUE(settled().isEmpty());
}

TEST_F(GlayoutCmd, PermitComesBackWhenTheLayoutIsDeletedWithTheCommandQueued)
{
    Glayout *lay = release(layout(Laytyp::VER, 66));
    const QByteArray rec = cmdElem(7, 100);
    auto sem = post(lay, rec);
    EXPECT_EQ(sem->available(), 0);
    // Qt discards events still queued for a destroyed object. Deleting the event destroys its
    // hand-off, which gives the permit back without the command having run.
    delete lay;
    EXPECT_EQ(sem->available(), 1);
    // Running the loop afterwards shows that nothing is delivered late and the permit isn't
    // released twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(sem->available(), 1);
}

TEST_F(GlayoutCmd, ScrollFunctionsWithoutScrollAreaDoNothing)
{
    Glayout *lay = layout(Laytyp::VER, 67);
    for (quint8 f = 1; f <= 4; ++f)
        run(lay, cmdElem(f, 3));
    EXPECT_TRUE(settled().isEmpty());
}

} // namespace
