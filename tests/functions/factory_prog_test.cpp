// factory_prog_test.cpp: the controller's function-window factory with the real list,
// tree and media windows: lists from the scripted server created, retitled, re-sorted
// only when asked, hidden and closed with or without their arrangement record; trees
// created and closed releasing the waiting connection once; a media player placed in
// a layout; the information popups.
#include "builtinmodel.h"
#include "flistfixture.h"
#include "fmedvfixture.h"
#include "core/ptx.h"
#include "functions/flist.h"
#include "functions/ftree.h"
#include "graphics/titelwidget.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "net/wire/kcw.h"
#include "program/creators.h"
#include "program/progfixture.h"
#include "program/r4win.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTest>
#include <cstring>

namespace {
using namespace TestRec;

const QList<ListCol> listCols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}};

// A definition with a title bar, sort column and order, for a list of rows rows (an
// update names the rows the list has; 0 empties it).
QByteArray listDef(qint32 evnr, quint8 fkt, const QString &title, qint8 sortCol = -1, quint8 desc = 0, quint32 rows = 3)
{
    QByteArray def = kcflist(evnr, fkt, listCols, title);
    def[15] = char(sortCol);
    def[16] = char(desc);
    putU32(def, 24, rows);
    def[10160 + 7] = 1;    // the window part's title-bar flag
    def[10160 + 13] = 1;   // one title button: the program's first window gets its bar only so
    putKnopfSlot(def, 10840, 0, 0, QStringLiteral("X"));
    def[28] = def[29] = def[30] = def[31] = char(0xff);   // no row preselected
    return def;
}

class FactoryListTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        registerFlistCreator();
        ProgNetTest::SetUp();
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        Creators::setFlists(nullptr);
    }

    // Sends the records and waits until the row function of a marker row for list
    // 9999 (never made) is refused: everything before it has been handled.
    void sendAndSettle(const QList<QByteArray> &records)
    {
        const QString sentinel = QStringLiteral("evnr:9999");
        const int before = ProgLog::instance().count(mark, sentinel);
        QList<QByteArray> all = records;
        all.append(kcflistfkt(9999, 0, 1, 0));
        server.sendRecords(all);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ProgLog::instance().count(mark, sentinel) > before; }, 30000));
        QCoreApplication::processEvents();
    }
    R4winClass *windowOf(qint32 evnr) const
    {
        for (R4winClass *w : prog->windows())
            if (w->evnr == evnr)
                return w;
        return nullptr;
    }
    QString label(R4winClass *win) const
    {
        auto *t = qobject_cast<TitelWidget *>(win->titelWidget.data());
        return t ? t->titel() : QString();
    }
    QStringList names(Flist *list)
    {
        QMutexLocker lock(&list->rowMutex);
        QStringList out;
        for (const ListRow *r : qAsConst(list->rows))
            out.append(list->cellText(*r, 1));
        return out;
    }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    qint64 mark = 0;
};

TEST_F(FactoryListTest, TitleIsCutBeforeItsLastColonUnlessThatIsTheFirst)
{
    sendAndSettle({listDef(10, 1, QStringLiteral("Kunden")), kcflistfkt(10, 5, 1, 0, "0001Anna  ")});
    R4winClass *win = windowOf(10);
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->record);

    sendAndSettle({listDef(10, 5, QStringLiteral("word:12"))});
    EXPECT_EQ(win->record->part.title, QStringLiteral("word"));
    EXPECT_EQ(label(win), QStringLiteral("word:12"));

    sendAndSettle({listDef(10, 5, QStringLiteral(":x"))});
    EXPECT_EQ(win->record->part.title, QStringLiteral(":x"));

    sendAndSettle({listDef(10, 5, QStringLiteral("a:b:c"))});
    EXPECT_EQ(win->record->part.title, QStringLiteral("a:b"));
}

TEST_F(FactoryListTest, ShownListLiesBelowItsRetitledBar)
{
    BuiltInModel model;
    prog->setColor();
    sendAndSettle({listDef(10, 1, QStringLiteral("Kunden"), 1), kcflistfkt(10, 0, 1, 0, "0001Clara "),
                   kcflistfkt(10, 0, 1, 1, "0002Anna  "), kcflistfkt(10, 5, 1, 2, "0003Bernd "), kcfcmd(1)});
    sendAndSettle({listDef(10, 5, QStringLiteral("Kunden:3"), 1)});
    R4winClass *win = windowOf(10);
    Flist *list = findFlist(10);
    ASSERT_TRUE(win && win->widget && win->titelWidget && list);
    win->widget->resize(480, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(label(win), QStringLiteral("Kunden:3"));
    EXPECT_GE(list->geometry().top(), win->titelWidget->geometry().bottom());
    // with R4_SCREENSHOT_DIR set, the window as a person sees it
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        win->widget->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/factory-list.png"));
}

TEST_F(FactoryListTest, ListIsSortedAgainOnlyWhenSortColumnOrOrderChange)
{
    sendAndSettle({listDef(10, 1, QStringLiteral("Kunden"), 1), kcflistfkt(10, 0, 1, 0, "0001Clara "),
                   kcflistfkt(10, 0, 1, 1, "0002Anna  "), kcflistfkt(10, 5, 1, 2, "0003Bernd ")});
    Flist *list = findFlist(10);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Clara")}));

    // rows put out of order behind the list's back: an update that changes nothing
    // leaves them so
    {
        QMutexLocker lock(&list->rowMutex);
        list->rows.swapItemsAt(0, 2);
    }
    sendAndSettle({listDef(10, 5, QStringLiteral("Kunden"), 1)});
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Clara"), QStringLiteral("Bernd"), QStringLiteral("Anna")}));
    EXPECT_EQ(list->repaintPending, 0);

    // another order sorts anew
    sendAndSettle({listDef(10, 5, QStringLiteral("Kunden"), 1, 1)});
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Clara"), QStringLiteral("Bernd"), QStringLiteral("Anna")}));
    {
        QMutexLocker lock(&list->rowMutex);
        list->rows.swapItemsAt(0, 2);
    }
    // another column too: by the numbers, descending
    sendAndSettle({listDef(10, 5, QStringLiteral("Kunden"), 0, 1)});
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Bernd"), QStringLiteral("Anna"), QStringLiteral("Clara")}));

    // the re-sort function takes column and order from its record
    sendAndSettle({listDef(10, 22, QStringLiteral("Kunden"), 1, 0)});
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Clara")}));
    EXPECT_EQ(list->def->sortCol(), 1);
}

TEST_F(FactoryListTest, HiddenAndUnknownFunctionsAndMissingWindow)
{
    sendAndSettle({listDef(10, 1, QStringLiteral("Kunden")), kcflistfkt(10, 5, 1, 0, "0001Anna  ")});
    Flist *list = findFlist(10);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisibleTo(list->window()));
    sendAndSettle({listDef(10, 4, QStringLiteral("Kunden"))});
    EXPECT_FALSE(list->isVisibleTo(list->window()));
    sendAndSettle({listDef(10, 5, QStringLiteral("Kunden"))});
    EXPECT_TRUE(list->isVisibleTo(list->window()));

    sendAndSettle({listDef(10, 3, QStringLiteral("Kunden"))});
    EXPECT_EQ(logged(QStringLiteral("fkt:3 titel:Kunden")), 1);

    // the list's window gone without the list: the window is reported missing
    R4winClass *win = windowOf(10);
    ASSERT_NE(win, nullptr);
    {
        QMutexLocker lock(&prog->winMutex);
        win->evnr = 11;
    }
    sendAndSettle({listDef(10, 5, QStringLiteral("Kunden"))});
    EXPECT_EQ(logged(QStringLiteral("Evnr:10 titel:Kunden")), 1);
    {
        QMutexLocker lock(&prog->winMutex);
        win->evnr = 10;
    }
}

TEST_F(FactoryListTest, DialogListIsADialogPlacedAtTheFieldItNames)
{
    QByteArray def = listDef(12, 1, QStringLiteral("Auswahl"));
    def[8] = 1;   // shown as a dialog under a field
    putU32(def, 1624, 77);   // the field's window, layout and number
    putU32(def, 1628, 3);
    putU32(def, 1632, 9);
    // the program's main window first: a dialog list opens over it
    sendAndSettle({listDef(10, 1, QStringLiteral("Kunden")), kcflistfkt(10, 5, 1, 0, "0001Anna  ")});
    sendAndSettle({def, kcflistfkt(12, 5, 1, 0, "0001Anna  ")});
    R4winClass *win = windowOf(12);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->winFlags & 0x20);
    EXPECT_FALSE(win->dialog.isNull());
    // the program has no window 77: the dialog could not be placed at that field
    EXPECT_EQ(logged(QStringLiteral("parevnr:77 evsub:9 paylayevnr:3")), 1);
    QPointer<QWidget> dialog = win->dialog;
    def[10160 + 5] = 7;   // closed
    sendAndSettle({def});
    EXPECT_EQ(windowOf(12), nullptr);
    EXPECT_TRUE(dialog.isNull());
}

struct CloseCase {
    const char *name;
    quint8 fkt;
    bool arrangementKept;
};
const CloseCase closeCases[] = {{"closeKeepsItsPlace", 2, true}, {"closeRemovesItsPlace", 7, false}};

class ListCloseTest : public FactoryListTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ListCloseTest, ListGoesWithItsWindow)
{
    // shown once: the focus order had moved the search field's layout into the window's
    // layouts, and the close deleted it twice
    sendAndSettle({listDef(10, 1, QStringLiteral("Kunden")), kcflistfkt(10, 5, 1, 0, "0001Anna  "), kcfcmd(1)});
    QPointer<Flist> list = findFlist(10);
    ASSERT_TRUE(list);
    QPointer<QWidget> window = list->parentWidget();
    {
        // the window's place in the arrangement, as the server sent it
        kcwlayoutTyp part;
        std::memset(&part, 0, sizeof part);
        part.winfkt = 1;
        part.winevnr = 10;
        QMutexLocker lock(&prog->winMutex);
        prog->kwlayoutList.append(part);
    }
    sendAndSettle({listDef(10, GetParam().fkt, QStringLiteral("Kunden"))});
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(windowOf(10), nullptr);
    EXPECT_TRUE(prog->flists().isEmpty());
    QMutexLocker lock(&prog->winMutex);
    EXPECT_EQ(prog->kwlayoutList.size(), GetParam().arrangementKept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Factory, ListCloseTest, ::testing::ValuesIn(closeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- trees, handed to the controller as the connection hands them

class FactoryTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        mark = ProgLog::instance().mark();
        savedTrees = Creators::ftrees();
        registerFtreeCreator();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        prog.reset();
        Creators::setFtrees(savedTrees);
    }
    R4Ftree *listTree(qint32 evnr, quint8 fkt, quint8 winFlags = 0)
    {
        TreeDef def;
        def.win = {evnr, fkt, 0, QStringLiteral("Baum")};
        def.kind = 1;
        def.root = QStringLiteral("/srv");
        QByteArray bytes = kcftreeOf(def);
        auto *rec = new KcftreeClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size()));
        rec->wwin.winFlags = winFlags;
        auto *tree = new R4Ftree(rec);
        prog->appendFtree(tree);
        return tree;
    }
    // Delivers a tree event with a hand-off on sem, as the connection posts it.
    void deliver(EventObject *ev, const std::shared_ptr<QSemaphore> &sem)
    {
        std::unique_ptr<EventObject> owned(ev);
        if (sem)
            ev->handOff = HandOff(sem);
        QCoreApplication::sendEvent(prog.get(), ev);
    }
    KcftreeClass *update(qint32 evnr, quint8 fkt)
    {
        TreeDef def;
        def.win = {evnr, fkt, 0, QStringLiteral("Baum")};
        def.kind = 1;
        QByteArray bytes = kcftreeOf(def);
        return new KcftreeClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size()));
    }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    std::unique_ptr<R4prog> prog;
    FtreeCreator *savedTrees = nullptr;
    qint64 mark = 0;
};

TEST_F(FactoryTreeTest, CreateAndCloseReleaseTheConnectionOnce)
{
    R4Ftree *tree = listTree(30, 1);
    auto created = std::make_shared<QSemaphore>(0);
    deliver(new EventObject(1024, tree->index, tree->record(), static_cast<FtreeData *>(tree)), created);
    EXPECT_EQ(created->available(), 1);
    ASSERT_NE(tree->view, nullptr);
    QPointer<QWidget> window = tree->view->parentWidget();
    ASSERT_TRUE(window);

    // an update arrives without a lock and changes what the view shows
    deliver(EventObject::carrying(1024, tree->index, update(30, 4), static_cast<FtreeData *>(tree)), nullptr);
    EXPECT_FALSE(tree->view->isVisibleTo(window));

    auto closed = std::make_shared<QSemaphore>(0);
    tree->closing = 1;
    deliver(EventObject::carrying(1024, tree->index, update(30, 2), static_cast<FtreeData *>(tree)), closed);
    EXPECT_EQ(closed->available(), 1);
    EXPECT_TRUE(prog->ftrees().isEmpty());
    EXPECT_TRUE(window.isNull());
}

TEST_F(FactoryTreeTest, FunctionThreeIsReportedAndAClosedTreeRenumbersTheOthers)
{
    R4Ftree *first = listTree(31, 1);
    R4Ftree *second = listTree(32, 1);
    R4Ftree *third = listTree(33, 1);
    for (R4Ftree *t : {first, second, third})
        deliver(new EventObject(1024, t->index, t->record(), static_cast<FtreeData *>(t)), nullptr);
    deliver(EventObject::carrying(1024, second->index, update(32, 3), static_cast<FtreeData *>(second)), nullptr);
    EXPECT_EQ(logged(QStringLiteral("fkt:3 titel:Baum")), 1);

    deliver(EventObject::carrying(1024, first->index, update(31, 7), static_cast<FtreeData *>(first)), nullptr);
    ASSERT_EQ(prog->ftrees().size(), 2);
    EXPECT_EQ(second->index, 0);
    EXPECT_EQ(third->index, 1);

    // an index that names another tree is refused
    deliver(EventObject::carrying(1024, 5, update(33, 5), static_cast<FtreeData *>(third)), nullptr);
    EXPECT_EQ(logged(QStringLiteral("Index:5 titel:Baum")), 1);
}

// ---- a media player inside a layout

class FactoryMedvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        mark = ProgLog::instance().mark();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override { prog.reset(); }
    void post(KcfmedvClass *rec, quint8 fkt)
    {
        rec->wwin.fkt = fkt;
        std::unique_ptr<EventObject> ev(EventObject::carrying(1046, 0, rec));
        QCoreApplication::sendEvent(prog.get(), ev.get());
    }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }
    std::unique_ptr<R4prog> prog;
    qint64 mark = 0;
};

TEST_F(FactoryMedvTest, PlayerInsideALayoutGetsItsRectangle)
{
    // a window 5 with a layout 6, as the server builds them
    LayoutCreator *lc = Creators::layouts();
    ASSERT_NE(lc, nullptr);
    const int at = prog->wwinNew(5, 1, 0, nullptr, nullptr);
    R4winClass *win = prog->windows().value(at);
    ASSERT_NE(win, nullptr);
    QByteArray lay = kcglayout(1, 6, Gpos{}, QString());
    KcglayoutClass layRec(reinterpret_cast<const uchar *>(lay.constData()), quint32(lay.size()));
    GlayoutData *layout = lc->newLayout(&layRec, nullptr, prog.get(), win, win->widget.data());
    ASSERT_NE(layout, nullptr);
    {
        QMutexLocker lock(&prog->winMutex);
        win->layouts.append(layout);
        win->topLayout = layout;
    }

    KcfmedvClass *rec = medvRecord(83, 0x00);
    rec->wwin.sizeFlags = 0x01;
    rec->int24 = 5;
    rec->int28 = 6;
    rec->rect[0] = 10;   // mm; 0.25 mm a pixel across, 0.5 down
    rec->rect[1] = 20;
    rec->rect[2] = 40;
    rec->rect[3] = 30;
    post(rec, 1);
    ASSERT_EQ(prog->fmedvList.size(), 1);
    Fmedv *player = prog->fmedvList.first();
    ASSERT_NE(player->getView(), nullptr);
    EXPECT_EQ(player->getView()->parentWidget(), lc->widgetOf(layout));
    EXPECT_EQ(player->getView()->geometry(), QRect(40, 40, 160, 60));
    EXPECT_EQ(logged(QStringLiteral("parevnr:5 parlayevnr:6")), 0);

    // millimetres no widget can take place nothing
    KcfmedvClass *huge = medvRecord(84, 0x00);
    huge->wwin.sizeFlags = 0x01;
    huge->int24 = 5;
    huge->int28 = 6;
    huge->rect[2] = 1e12;
    huge->rect[3] = 30;
    post(huge, 1);
    EXPECT_EQ(logged(QStringLiteral("parevnr:5 parlayevnr:6")), 1);
}

// ---- information popups

TEST(FactoryPopupTest, ServerMessageWithoutTextNamesItsProgram)
{
    ProgLog::instance();
    static Ptx germanTexts(QStringLiteral(":/pts/r4dwo.pts"), 1);
    Ptx *saved = baseData.ptxDwo;
    baseData.ptxDwo = &germanTexts;
    auto prog = std::make_unique<R4prog>(1, quarterMillimetre());
    auto top = std::make_unique<QWidget>();
    top->resize(400, 300);
    prog->setMainWidget(top.get());

    QByteArray raw = kcbkkmsg(1, QStringLiteral("kalender"));
    std::unique_ptr<QEvent> ev(EventObject::carrying(
        1076, 0, new KcbkkmsgClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()))));
    QCoreApplication::sendEvent(prog.get(), ev.get());
    ASSERT_NE(prog->getPopupMsg(), nullptr);
    const QString wanted = germanTexts.getLtx(779, 1) + QStringLiteral(" :kalender");
    bool found = false;
    for (QLabel *l : prog->getPopupMsg()->findChildren<QLabel *>())
        found = found || l->text() == wanted;
    EXPECT_TRUE(found) << qPrintable(wanted);

    // 1016: a text of its own under the title "R4dwo"
    std::unique_ptr<QEvent> text(EventObject::carrying(1016, 0, new QString(QStringLiteral("Gespeichert"))));
    QCoreApplication::sendEvent(prog.get(), text.get());
    found = false;
    for (QLabel *l : prog->getPopupMsg()->findChildren<QLabel *>())
        found = found || l->text() == QStringLiteral("Gespeichert");
    EXPECT_TRUE(found);

    prog->setMainWidget(nullptr);
    prog.reset();
    top.reset();
    baseData.ptxDwo = saved;
}

} // namespace
