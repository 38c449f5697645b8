// lookup_test.cpp: field texts from the scripted server reach the fields the test put
// into a window's layout, and the lookups of lists, trees and editors find what the
// controller lists or report their misses.
#include "netfixture.h"

#include "net/records/glayoutdata.h"
#include "net/records/kcgfeldtx.h"
#include "net/records/kcgpos.h"
#include "support/testrecords.h"

#include <QMutexLocker>

using namespace TestRec;

namespace {

// A field as the layout holds it: the value holder with its own position block.
class TestFeld : public GfeldData {
public:
    TestFeld(qint32 win, qint32 lay, qint32 sub, qint8 kind = gobjKindFeld) : GfeldData(&block)
    {
        Kc_gposClass b;
        b.parevnr = win;
        b.parlayevnr = lay;
        b.evsub = sub;
        setGpos(b);
        this->kind = kind;
    }
    Kc_gposClass block;
};

// Any other object of the layout.
class TestRect : public Gobj {
public:
    explicit TestRect(qint32 sub) : Gobj(4, &block)
    {
        Kc_gposClass b;
        b.evsub = sub;
        setGpos(b);
    }
    Kc_gposClass block;
};

constexpr qint32 winNr = 7;
constexpr qint32 layNr = 3;
constexpr qint32 sentinelWin = 999;   // a window the controller never has

class LookupTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        win.evnr = winNr;
        layout.layoutNumber = layNr;
        win.layouts.append(&layout);
        QMutexLocker lock(&prog.mutex);
        prog.wins.append(&win);
    }

    void TearDown() override
    {
        NetTest::TearDown();
        qDeleteAll(layout.objects);
        qDeleteAll(titleLayout.objects);
        for (GlayoutCell *cell : qAsConst(layout.cells)) {
            qDeleteAll(cell->objects);
            delete cell;
        }
    }

    // Object o into grid cell c of the layout, the cells up to it made as the connection
    // makes them.
    template<class T> T *addToCell(int c, T *o)
    {
        QMutexLocker lock(&layout.mutex);
        while (layout.cells.size() <= c)
            layout.cells.append(new GlayoutCell);
        layout.cells.at(c)->objects.append(o);
        layout.fieldIndexStale = true;
        return o;
    }

    // Field f of the layout (also a test of who got the record).
    TestFeld *add(GlayoutData &lay, TestFeld *f)
    {
        QMutexLocker lock(&lay.mutex);
        lay.objects.append(f);
        lay.fieldIndexStale = true;
        return f;
    }

    // Sends the records and then one the connection must refuse, and waits for that
    // refusal: everything before it has been handled.
    void sendAndSettle(const QList<QByteArray> &records)
    {
        const int before = prog.texts.size();
        QList<QByteArray> all = records;
        all.append(kcgfeldtx(0, sentinelWin, 1, 1, QString()));
        server.sendRecords(all);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (int i = before; i < prog.texts.size(); ++i)
                if (prog.texts.at(i).contains(QStringLiteral("parevnr:999 gfeldtx")))
                    return true;
            return false;
        }, 30000));
    }

    // Messages other than the sentinel's since index from.
    QStringList messagesSince(int from) const
    {
        QStringList out;
        for (int i = from; i < prog.texts.size(); ++i)
            if (!prog.texts.at(i).contains(QStringLiteral("parevnr:999 gfeldtx")))
                out.append(prog.texts.at(i));
        return out;
    }

    QString valueOf(TestFeld *f)
    {
        QMutexLocker lock(&layout.mutex);
        return f->feldtx ? f->feldtx->langtext : QStringLiteral("<none>");
    }

    TestProg::Focus focus()
    {
        QMutexLocker lock(&prog.mutex);
        return prog.focus;
    }

    WinData win;
    GlayoutData layout;
    GlayoutData titleLayout;
};

// One field text against a layout of: field 5, rectangle 6, field 5 again (the later
// one wins), field 9 that already shows "abc".
struct FeldtxCase {
    const char *name;
    quint8 mode;
    qint32 sub;
    bool edited;            // the active field editor is over field 9
    const char *first5;     // expected values afterwards
    const char *second5;
    const char *nine;
    TestProg::Focus focus;  // expected focus request (window -1: none set)
    const char *miss;       // the miss text, or null
};

const FeldtxCase feldtxCases[] = {
    {"laterFieldOfTwoTakesIt", 0, 5, false, "<none>", "new", "abc", {}, nullptr},
    {"replacesCurrentValue", 0, 9, false, "<none>", "<none>", "new", {}, nullptr},
    {"continuationAppends", 1, 9, false, "<none>", "<none>", "abcnew", {}, nullptr},
    {"continuationWithoutValueIsTheValue", 1, 5, false, "<none>", "new", "abc", {}, nullptr},
    {"focusBitMovesFocusWithFlag", 0x02 | 0x08, 9, false, "<none>", "<none>", "new", {winNr, layNr, 9, true},
     nullptr},
    {"focusBitWithoutFlag", 0x02, 5, false, "<none>", "new", "abc", {winNr, layNr, 5, false}, nullptr},
    {"editedFieldMovesFocus", 0, 9, true, "<none>", "<none>", "new", {winNr, layNr, 9, false}, nullptr},
    {"editedOtherFieldDoesNot", 0, 5, true, "<none>", "new", "abc", {}, nullptr},
    {"noSuchField", 0, 77, false, "<none>", "<none>", "abc", {},
     "(131)L131: gfeldtx parevnr:7 parleyevnr:3 evsub:77 len:3"},
    {"rectangleIsNoField", 0x02, 6, false, "<none>", "<none>", "abc", {},
     "(131)L131: gfeldtx parevnr:7 parleyevnr:3 evsub:6 len:3"},
};

class FeldtxTest : public LookupTest, public ::testing::WithParamInterface<FeldtxCase> {};

TEST_P(FeldtxTest, FieldTextGoesToTheFieldOfItsSubNumber)
{
    const FeldtxCase &c = GetParam();
    TestFeld *first5 = add(layout, new TestFeld(winNr, layNr, 5));
    {
        QMutexLocker lock(&layout.mutex);
        layout.objects.append(new TestRect(6));
    }
    TestFeld *second5 = add(layout, new TestFeld(winNr, layNr, 5));
    TestFeld *nine = add(layout, new TestFeld(winNr, layNr, 9));
    const int from = prog.texts.size();
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 9, QStringLiteral("abc"))});
    if (c.edited) {
        QMutexLocker lock(&prog.mutex);
        prog.edited = nine;
        prog.focus = {};
    }
    sendAndSettle({kcgfeldtx(c.mode, winNr, layNr, quint32(c.sub), QStringLiteral("new"), QStringLiteral("extra"))});

    EXPECT_EQ(valueOf(first5), QLatin1String(c.first5));
    EXPECT_EQ(valueOf(second5), QLatin1String(c.second5));
    EXPECT_EQ(valueOf(nine), QLatin1String(c.nine));
    EXPECT_TRUE(focus() == c.focus) << focus().win << " " << focus().lay << " " << focus().sub << " "
                                    << focus().flag;
    const QStringList msgs = messagesSince(from);
    if (c.miss) {
        ASSERT_EQ(msgs.size(), 1);
        EXPECT_EQ(msgs.first(), QLatin1String(c.miss));
    } else {
        EXPECT_TRUE(msgs.isEmpty()) << msgs.join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Lookup, FeldtxTest, ::testing::ValuesIn(feldtxCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LookupTest, FieldIndexIsRebuiltWhenMarkedStaleAndNeverReadBeyondTheObjects)
{
    TestFeld *a = add(layout, new TestFeld(winNr, layNr, 5));
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("one"))});
    EXPECT_EQ(valueOf(a), QStringLiteral("one"));

    // a newer field of the same number, its layout marked: the newer one gets the value
    TestFeld *b = add(layout, new TestFeld(winNr, layNr, 5));
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("two"))});
    EXPECT_EQ(valueOf(a), QStringLiteral("one"));
    EXPECT_EQ(valueOf(b), QStringLiteral("two"));

    // the list shrinks without the mark: the index points past the end and changes nothing
    {
        QMutexLocker lock(&layout.mutex);
        layout.objects.removeOne(b);
    }
    delete b;
    const int from = prog.texts.size();
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("three"))});
    EXPECT_EQ(valueOf(a), QStringLiteral("one"));
    EXPECT_TRUE(messagesSince(from).isEmpty());
}

// A grid keeps its fields in its cells: the field index takes them in as well, and follows
// the cells as their contents change.
TEST_F(LookupTest, CellFieldsAreFoundAfterCellsChange)
{
    addToCell(0, new TestRect(6));
    TestFeld *x = addToCell(1, new TestFeld(winNr, layNr, 5));
    TestFeld *eight = addToCell(0, new TestFeld(winNr, layNr, 8));
    const int from = prog.texts.size();
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("one")),
                   kcgfeldtx(0, winNr, layNr, 8, QStringLiteral("eight"))});
    EXPECT_EQ(valueOf(x), QStringLiteral("one"));
    EXPECT_EQ(valueOf(eight), QStringLiteral("eight"));
    {
        QMutexLocker lock(&layout.mutex);
        EXPECT_EQ(layout.cellOf(x), layout.cells.at(1));
        EXPECT_EQ(layout.cellOf(eight), layout.cells.at(0));
    }

    // the cell's content is replaced and the field comes again in a new cell further on
    TestFeld *y = nullptr;
    {
        QMutexLocker lock(&layout.mutex);
        layout.cells.at(1)->objects.removeOne(x);
        layout.fieldIndexStale = true;
        EXPECT_EQ(layout.cellOf(x), nullptr);
    }
    delete x;
    y = addToCell(3, new TestFeld(winNr, layNr, 5));
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("two"))});
    EXPECT_EQ(valueOf(y), QStringLiteral("two"));

    // a later cell's field of the same number wins; one of the layout's own objects wins over both
    TestFeld *z = addToCell(4, new TestFeld(winNr, layNr, 5));
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("three"))});
    EXPECT_EQ(valueOf(y), QStringLiteral("two"));
    EXPECT_EQ(valueOf(z), QStringLiteral("three"));
    TestFeld *own = add(layout, new TestFeld(winNr, layNr, 5));
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("four"))});
    EXPECT_EQ(valueOf(z), QStringLiteral("three"));
    EXPECT_EQ(valueOf(own), QStringLiteral("four"));
    {
        QMutexLocker lock(&layout.mutex);
        EXPECT_EQ(layout.cellOf(own), nullptr);
    }

    // the cells go: a field of a cell is missed and reported, not looked for where it stood
    {
        QMutexLocker lock(&layout.mutex);
        for (GlayoutCell *cell : qAsConst(layout.cells)) {
            qDeleteAll(cell->objects);
            delete cell;
        }
        layout.cells.clear();
        layout.fieldIndexStale = true;
    }
    sendAndSettle({kcgfeldtx(0, winNr, layNr, 8, QStringLiteral("gone"))});
    const QStringList msgs = messagesSince(from);
    ASSERT_EQ(msgs.size(), 1) << msgs.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(msgs.first(), QStringLiteral("(131)L131: gfeldtx parevnr:7 parleyevnr:3 evsub:8 len:4"));
}

TEST_F(LookupTest, WindowAndLayoutMissesNameTheFieldText)
{
    const int from = prog.texts.size();
    sendAndSettle({kcgfeldtx(0, 55, layNr, 5, QStringLiteral("v")), kcgfeldtx(0, winNr, 66, 5, QStringLiteral("w"))});
    const QStringList msgs = messagesSince(from);
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_EQ(msgs.at(0), QStringLiteral("(125)L125:parevnr:55 gfeldtx parevnr:55 parleyevnr:3 evsub:5 len:1"));
    EXPECT_EQ(msgs.at(1),
              QStringLiteral("(127)L127:parlayevnr:66 parevnr:7 gfeldtx parevnr:7 parleyevnr:66 evsub:5 len:1"));
}

// A value may be a password field's text: no miss puts it into a message or the log.
struct SecretMissCase {
    const char *name;
    quint32 win, lay, sub;
    const char *message;   // the whole message, the value's length in place of the value
};

class SecretMissTest : public LookupTest, public ::testing::WithParamInterface<SecretMissCase> {};

TEST_P(SecretMissTest, NamesTheLengthNotTheValue)
{
    const SecretMissCase &c = GetParam();
    add(layout, new TestFeld(winNr, layNr, 5));
    const QString secret = QStringLiteral("Geheim-4711");
    const int from = prog.texts.size();
    sendAndSettle({kcgfeldtx(0, c.win, c.lay, c.sub, secret)});
    const QStringList msgs = messagesSince(from);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs.first(), QLatin1String(c.message));
    EXPECT_TRUE(logged(QStringLiteral(" len:11")));
    const QStringList lines = logLines();
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("Geheim"))) << line.toStdString();
}

const SecretMissCase secretMissCases[] = {
    {"noSuchWindow", 55, layNr, 5, "(125)L125:parevnr:55 gfeldtx parevnr:55 parleyevnr:3 evsub:5 len:11"},
    {"noSuchLayout", winNr, 66, 5,
     "(127)L127:parlayevnr:66 parevnr:7 gfeldtx parevnr:7 parleyevnr:66 evsub:5 len:11"},
    {"noSuchField", winNr, layNr, 8, "(131)L131: gfeldtx parevnr:7 parleyevnr:3 evsub:8 len:11"},
};

INSTANTIATE_TEST_SUITE_P(Lookup, SecretMissTest, ::testing::ValuesIn(secretMissCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LookupTest, WindowWithoutLayoutsTakesTheTextInItsTitleFieldLayout)
{
    WinData bare;
    bare.evnr = 8;
    bare.searchLayout = &titleLayout;
    {
        QMutexLocker lock(&prog.mutex);
        prog.wins.append(&bare);
    }
    TestFeld *f = add(titleLayout, new TestFeld(8, 40, 2));
    const int from = prog.texts.size();
    // twice: the second finds the title layout as the current one
    sendAndSettle({kcgfeldtx(0, 8, 40, 2, QStringLiteral("x")), kcgfeldtx(1, 8, 40, 2, QStringLiteral("y"))});
    {
        QMutexLocker lock(&titleLayout.mutex);
        ASSERT_TRUE(f->feldtx);
        EXPECT_EQ(f->feldtx->langtext, QStringLiteral("xy"));
    }
    EXPECT_TRUE(messagesSince(from).isEmpty());
    EXPECT_EQ(com->target().aktLayEvnr, -1);   // the sentinel's miss cleared the target

    // without a title layout the miss is reported
    bare.searchLayout = nullptr;
    sendAndSettle({kcgfeldtx(0, 8, 40, 2, QStringLiteral("z"))});
    const QStringList msgs = messagesSince(from);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs.first().startsWith(QStringLiteral("(127)"))) << msgs.first().toStdString();
    QMutexLocker lock(&prog.mutex);
    prog.wins.removeOne(&bare);
}

TEST_F(LookupTest, ShortFieldTextIsZeroFilled)
{
    TestFeld *f = add(layout, new TestFeld(winNr, layNr, 5));
    QByteArray rec = kcgfeldtx(0, winNr, layNr, 5, QStringLiteral("abcdef"));
    rec.truncate(283);   // the value cut after three bytes
    putU32(rec, 0, 283);
    sendAndSettle({rec});
    EXPECT_EQ(valueOf(f), QStringLiteral("abc"));
}

// --- lists, trees and editors ------------------------------------------------------

TEST_F(LookupTest, ListIsFoundByNumberWithItsPlaceAndCachedWhileListed)
{
    FlistData a, b, c;
    a.evnr = 10;
    b.evnr = 11;
    c.evnr = 12;
    {
        QMutexLocker lock(&prog.mutex);
        prog.lists = {&a, &b, &c};
    }
    FlistData *found = nullptr;
    inThread([&] { found = com->findFlist(12); });
    EXPECT_EQ(found, &c);
    EXPECT_EQ(c.index, 2);

    // the controller drops the first list: the cached one is found at its new place
    {
        QMutexLocker lock(&prog.mutex);
        prog.lists.removeFirst();
    }
    inThread([&] { found = com->findFlist(12); });
    EXPECT_EQ(found, &c);
    EXPECT_EQ(c.index, 1);

    // a cached list the controller no longer has is not used, even with the same number
    FlistData again;
    again.evnr = 12;
    {
        QMutexLocker lock(&prog.mutex);
        prog.lists = {&b, &again};
    }
    inThread([&] { found = com->findFlist(12); });
    EXPECT_EQ(found, &again);
    EXPECT_EQ(again.index, 1);

    const int from = prog.texts.size();
    inThread([&] { found = com->findFlist(13); });
    EXPECT_EQ(found, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() > from; }, 30000));
    EXPECT_EQ(prog.texts.last(), QStringLiteral("(105)L105:evnr:13"));
}

TEST_F(LookupTest, ClosingTreeIsSkippedAndTheLaterOneOfItsNumberFound)
{
    FtreeData closing, open, other;
    closing.evnr = 20;
    closing.closing = 1;
    other.evnr = 21;
    open.evnr = 20;
    {
        QMutexLocker lock(&prog.mutex);
        prog.trees = {&closing, &other, &open};
    }
    FtreeData *found = nullptr;
    inThread([&] { found = com->findFtree(20); });
    EXPECT_EQ(found, &open);
    EXPECT_EQ(open.index, 2);
    EXPECT_EQ(prog.lastFtree(), &open);

    // the controller's cache answers first; once its tree closes, the search goes on
    open.closing = 1;
    const int from = prog.texts.size();
    inThread([&] { found = com->findFtree(20); });
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(prog.lastFtree(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() > from; }, 30000));
    EXPECT_EQ(prog.texts.last(), QStringLiteral("(110)L110:evnr:20"));

    inThread([&] { found = com->findFtree(21); });
    EXPECT_EQ(found, &other);
    EXPECT_EQ(other.index, 1);
}

TEST_F(LookupTest, EditorsAreFoundByNumberAndMissesReported)
{
    auto ed = std::make_shared<FeditData>(30);
    auto ico = std::make_shared<FicoEditData>(31);
    {
        QMutexLocker lock(&prog.mutex);
        prog.editors.insert(30, ed);
        prog.icoEditors.insert(31, ico);
    }
    std::shared_ptr<FeditData> e;
    std::shared_ptr<FicoEditData> i;
    inThread([&] {
        e = com->getFedit(30);
        i = com->getFicoEdit(31);
    });
    EXPECT_EQ(e, ed);
    EXPECT_EQ(i, ico);

    // closed by the user between two records: not found any more
    {
        QMutexLocker lock(&prog.mutex);
        prog.editors.remove(30);
    }
    const int from = prog.texts.size();
    inThread([&] {
        e = com->getFedit(30);
        i = com->getFicoEdit(30);
    });
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(i, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() >= from + 2; }, 30000));
    EXPECT_EQ(prog.texts.at(from), QStringLiteral("(284)L284:evnr:30"));
    EXPECT_EQ(prog.texts.at(from + 1), QStringLiteral("(400)L400:evnr:30"));
}

} // namespace
