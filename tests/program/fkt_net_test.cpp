// fkt_net_test.cpp: function-window commands from the scripted server reaching the
// controller: the command table, menus, trees and the editors' data sides.
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/fmenulists.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "progfixture.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <functional>

namespace {
using namespace TestRec;

// sendAndSettle ends each batch with a row for this list. The complaint logged about the unknown
// list marks the end of the batch, so no test may create a list with this number.
constexpr qint32 sentinelList = 9999;   // a list the program never has

// What reached the controller: per event its type, number, pointers and whether the
// connection waits for it. A hook may look at an event while it is being delivered.
class FktRecorder : public QObject {
public:
    // A copy of the event's fields, since the event is gone once it has been handled. The pointers
    // are copied raw: follow them only inside the hook or while something else surely keeps the
    // object alive. Afterwards they serve for comparing addresses.
    struct Seen {
        int type = 0;
        int number = 0;
        void *first = nullptr;
        void *second = nullptr;
        bool waits = false;
        bool owned = false;
    };
    // Runs before the controller handles the event, so a hook sees the state the connection left,
    // for instance a tree that is marked closing but still in the list. Returning false passes the
    // event on; true keeps it from the controller.
    bool eventFilter(QObject *, QEvent *e) override
    {
        const int t = int(e->type());
        // Events outside 1020 to 1046 pass unrecorded, so the tests may count what is in seen
        // without timers, paints and the like getting in.
        if (t < 1020 || t > 1046)
            return false;
        Seen s;
        s.type = t;
        if (auto *o = dynamic_cast<EventObject *>(e)) {
            s.number = o->number;
            s.first = o->first;
            s.second = o->second;
            // A set hand-off means that the connection stands still until this event is done;
            // without one the event was just posted.
            s.waits = o->handOff.isSet();
            // Tells whether the event or somebody else answers for the record in first. The tree
            // test relies on it: a create leaves the record with the tree, an update carries its
            // own.
            s.owned = o->ownsFirst();
        } else if (auto *ty = dynamic_cast<EventType *>(e)) {
            s.number = ty->number;
            s.waits = ty->handOff.isSet();
        } else if (auto *m = dynamic_cast<EventFmelde *>(e)) {
            // These events bring only a record, so number stays 0 and waits stays false, which is
            // what the "melde" row of the table expects.
            s.first = m->record;
        }
        // Recorded before the hook runs, so a hook that looks at seen finds the current event as
        // its last entry.
        seen.append(s);
        if (hook)
            hook(s);
        // a shown menu would wait for the user in a loop of its own: what the connection
        // posts is checked here, the menus themselves in test_fields
        return t == 1022 || t == 1023;
    }
    // The recorded events of one type in the order they arrived; empty if there were none, so
    // check the size before using first() or at().
    QList<Seen> of(int type) const
    {
        QList<Seen> out;
        for (const Seen &s : seen)
            if (s.type == type)
                out.append(s);
        return out;
    }
    QList<Seen> seen;
    // Called in the thread that delivers the controller's events. It usually captures locals of
    // the test by reference, so it must not outlive the test body.
    std::function<void(const Seen &)> hook;
};

class FktNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        // Needs the controller that the base SetUp makes, hence the order. The log mark comes
        // last, so that lines from setting up are not counted by logged().
        prog->installEventFilter(&rec);
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        // The test body has returned and the locals its hook refers to are gone; an event
        // delivered during the base TearDown would otherwise write through dangling references.
        rec.hook = nullptr;
        ProgNetTest::TearDown();
    }

    // Sends the records and a row for a list the program does not have, and waits
    // until its refusal is logged: everything before it has been handled.
    void sendAndSettle(const QList<QByteArray> &records)
    {
        const QString sentinel = QStringLiteral("evnr:%1").arg(sentinelList);
        // The sentinel is already in the log after an earlier call in the same test. The tree test
        // calls this four times, so from the second call on a plain "is it there" would return at
        // once; only a rise above this count shows that the new batch is through.
        const int before = logged(sentinel);
        QList<QByteArray> all = records;
        all.append(kcflistfkt(sentinelList, 0, 1, 0));
        server.sendRecords(all);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(sentinel) > before; }, 20000));
        // The wait ends with the log line, which can come before the last posted events have been
        // delivered; this hands them to the controller, so that the caller finds them in rec.
        QCoreApplication::processEvents();
    }

    // Counts only lines since SetUp, but over the whole test and not per batch. The text is a part
    // of the line, so "evnr:70" would also match a number such as 701.
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // Null both when no tree has this number and when the entry is not an R4Ftree, so a test for
    // null alone does not tell the two apart.
    R4Ftree *tree(qint32 evnr) const
    {
        for (FtreeData *t : prog->ftrees())
            if (t->evnr == evnr)
                return dynamic_cast<R4Ftree *>(t);
        return nullptr;
    }

    FktRecorder rec;
    qint64 mark = 0;
};

// --- the command table ---------------------------------------------------------------

struct TableCase {
    const char *name;
    std::function<QByteArray()> build;
    int type;
    int number;
    // Whether the connection must wait for the controller with this command.
    bool waits;
    // a value of the record the event carries, to see it is this command's record
    std::function<QString(void *)> key;
    QString expected;
};

// Builds a reader for one text member of record class T. The pointer arrives as void*, so the cast
// is unchecked: T has to be the class the command's event really carries, or the read is
// undefined.
template <class T>
std::function<QString(void *)> textOf(QString T::*member)
{
    return [member](void *p) { return p ? static_cast<T *>(p)->*member : QStringLiteral("<none>"); };
}

// Each row is one command that reaches the controller as exactly one event. The two editor creates
// expect number -1, the others 0. Waiting is expected for webv, medv, both editor creates and the
// block end.
const TableCase tableCases[] = {
    {"ausw", [] { return kcfausw(3, 2, QStringLiteral("Frage"), {QStringLiteral("Ja"), QStringLiteral("Nein")}); },
     1020, 0, false, textOf(&KcfauswClass::title), QStringLiteral("Frage")},
    {"melde", [] { return kcfmelde(1, QStringLiteral("Hinweis"), QStringLiteral("Text")); }, 1021, 0, false,
     textOf(&KcfmeldeClass::title), QStringLiteral("Hinweis")},
    {"webv", [] { return kcfwebv({81, 1, 0, {}}, QStringLiteral("https://example.org")); }, 1025, 0, true,
     textOf(&KcfwebvClass::url), QStringLiteral("https://example.org")},
    {"dialog", [] { return kcfdialog(4, 1, QStringLiteral("Form"), {QStringLiteral("OK")}); }, 1026, 0, false,
     textOf(&KcfdialogClass::title), QStringLiteral("Form")},
    {"vlist", [] { return kcfvlist(1, QStringLiteral("a;b;c")); }, 1032, 0, false, textOf(&KcfvlistClass::text),
     QStringLiteral("a;b;c")},
    {"show", [] { return kcfshow({82, 1, 0, {}}, QStringLiteral("doc/a.pdf")); }, 1036, 0, false,
     textOf(&KcfshowClass::path), QStringLiteral("doc/a.pdf")},
    {"sound", [] { return kcfsound(QStringLiteral("gong.wav")); }, 1038, 0, false, textOf(&KcfsoundClass::text),
     QStringLiteral("gong.wav")},
    {"call", [] { return kcfcall(1, 1, QStringLiteral("+49 30 1234")); }, 1044, 0, false,
     textOf(&KcfcallClass::text1), QStringLiteral("+49 30 1234")},
    {"medv", [] { return kcfmedv({83, 1, 0, {}}, QStringLiteral("file:///v.mp4")); }, 1046, 0, true,
     textOf(&KcfmedvClass::url), QStringLiteral("file:///v.mp4")},
    {"editCreate", [] { return kcfedit({84, 1, 0, {}}, QStringLiteral("a.wy")); }, 1031, -1, true,
     textOf(&KcfeditClass::name), QStringLiteral("a.wy")},
    {"icoeditCreate", [] { return kcficoedit({85, 6, 0, {}}, QStringLiteral("bild")); }, 1034, -1, true,
     textOf(&KcficoeditClass::name), QStringLiteral("bild")},
    {"blockEnd", [] { return kcfcmd(0); }, 1030, 0, true, [](void *p) { return p ? QStringLiteral("rec") : QString(); },
     QStringLiteral("rec")},
};

class FktTableTest : public FktNetTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(FktTableTest, ArrivesWithTheTablesTypeNumberRecordAndDelivery)
{
    const TableCase &c = GetParam();
    QString key;
    bool waitedOnce = false;
    // The key has to be read here, because a posted record may be deleted with its event before
    // sendAndSettle returns. For the "ausw" row this reads "Frage" from the live record.
    rec.hook = [&](const FktRecorder::Seen &s) {
        if (s.type == c.type) {
            key = c.key(s.first);   // read while the event is delivered: the record is alive
            waitedOnce = s.waits;
        }
    };
    sendAndSettle({c.build()});
    const auto got = rec.of(c.type);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().number, c.number);
    EXPECT_EQ(waitedOnce, c.waits);
    EXPECT_EQ(key, c.expected);
    // nothing else of the group reached the controller
    int others = 0;
    // Also shows that the sentinel row itself puts no event of this range before the controller;
    // if it did, every case would fail here.
    for (const auto &s : rec.seen)
        others += s.type != c.type;
    EXPECT_EQ(others, 0);
}

INSTANTIATE_TEST_SUITE_P(Fkt, FktTableTest, ::testing::ValuesIn(tableCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FktNetTest, WrongNumbersAreLoggedAndSeventeenIsDroppedSilently)
{
    // Four records but three complaints: 0, 2 and 21 are logged as wrong, while 17 must leave
    // neither a log line nor an event.
    const QByteArray k0 = record('f', 0, 16), k2 = record('f', 2, 16), k21 = record('f', 21, 16),
                     k17 = record('f', 17, 16);
    sendAndSettle({k0, k2, k21, k17});
    EXPECT_EQ(logged(QStringLiteral(" wrong Packet")), 3);
    EXPECT_EQ(logged(QStringLiteral("not implemented Packet")), 0);
    EXPECT_TRUE(rec.seen.isEmpty());
}

TEST_F(FktNetTest, ShortBlockEndHasFlagsZero)
{
    // Starts at a value the test does not expect, so a final 0 proves that the event came with a
    // record and the hook read it.
    qint32 flags = -1;
    rec.hook = [&](const FktRecorder::Seen &s) {
        if (s.type == 1030 && s.first)
            flags = static_cast<kcfcmdTyp *>(s.first)->flags;
    };
    // The complete record carries 0x11, so the 0 expected below cannot be its own flags but must
    // be what a shortened record is given.
    QByteArray full = kcfcmd(0x11);
    sendAndSettle({cut(full, 8)});
    EXPECT_EQ(flags, 0);
}

// --- menus ----------------------------------------------------------------------------

TEST_F(FktNetTest, MenusAreKeptPerWindowAndTheToolMenuStartsAnew)
{
    // The second argument picks the menu: 2 the tool menu, 0 a window's. Function 1 starts a menu
    // anew, so only "Neu" is left of three tool entries. Function 3 appends to window 50, function
    // 8 gives window 51 its first entry, and function 4 replaces the entry with the same number in
    // place: entry 2 turns from "Einfügen" into "Ersetzt" and stays second.
    sendAndSettle({kcfmenu(8, 2, 10, 1, QStringLiteral("Alt")), kcfmenu(3, 2, 10, 2, QStringLiteral("Alt2")),
                   kcfmenu(1, 2, 10, 3, QStringLiteral("Neu")),
                   kcfmenu(1, 0, 50, 1, QStringLiteral("Kopieren")), kcfmenu(3, 0, 50, 2, QStringLiteral("Einfügen")),
                   kcfmenu(8, 0, 51, 1, QStringLiteral("Drucken")),
                   kcfmenu(4, 0, 50, 2, QStringLiteral("Ersetzt"), QStringLiteral("neu"))});
    {
        // Held while the lists are read, because the connection changes them. The braces release
        // it before the next batch, whose records need the same lists.
        WinListLock lock(prog.get());
        const FmenuLists &m = *prog->menuLists();
        ASSERT_EQ(m.tool.size(), 1);
        EXPECT_EQ(m.tool.first().label, QStringLiteral("Neu"));
        ASSERT_EQ(m.win.size(), 2);
        EXPECT_EQ(m.win.at(0).evnr, 50);
        ASSERT_EQ(m.win.at(0).recs.size(), 2);
        EXPECT_EQ(m.win.at(0).recs.at(0).label, QStringLiteral("Kopieren"));
        EXPECT_EQ(m.win.at(0).recs.at(1).label, QStringLiteral("Ersetzt"));
        EXPECT_EQ(m.win.at(0).recs.at(1).tip, QStringLiteral("neu"));
        EXPECT_EQ(m.win.at(1).evnr, 51);
        EXPECT_EQ(m.win.at(1).recs.size(), 1);
    }
    // function 1 again empties the window's menu
    sendAndSettle({kcfmenu(1, 0, 50, 7, QStringLiteral("Allein"))});
    {
        WinListLock lock(prog.get());
        // Window 50 keeps its place at index 0; only its entries are replaced, two old ones by
        // entry 7.
        ASSERT_EQ(prog->menuLists()->win.at(0).recs.size(), 1);
        EXPECT_EQ(prog->menuLists()->win.at(0).recs.first().entry, 7);
    }
    EXPECT_TRUE(rec.seen.isEmpty());
}

TEST_F(FktNetTest, MenuMissesAreReportedAndShowWaitsForTheController)
{
    // Three misses: entry 99 is not in window 50's menu, and windows 77 and 78 have no menu to
    // show or to append to. None of them may leave an empty list behind, as the index checked
    // further down shows.
    sendAndSettle({kcfmenu(1, 0, 50, 1, QStringLiteral("Kopieren")), kcfmenu(4, 0, 50, 99, QStringLiteral("Fehlt")),
                   kcfmenu(5, 0, 77, 0, QStringLiteral("Nirgends")), kcfmenu(3, 0, 78, 1, QStringLiteral("Auch"))});
    EXPECT_GE(logged(QStringLiteral("evnr:50evsub:99Fehlt")), 1);
    EXPECT_GE(logged(QStringLiteral("evnr:77Nirgends")), 1);
    EXPECT_GE(logged(QStringLiteral("evnr:78Auch")), 1);
    EXPECT_TRUE(rec.seen.isEmpty());   // no show posted without its menu

    // Function 5 shows a menu. The sentinel follows both shows, so settling also proves that the
    // connection got past its waits although the filter kept the events from the controller.
    sendAndSettle({kcfmenu(1, 0, 60, 1, QStringLiteral("Zweites")), kcfmenu(5, 0, 60, 0),
                   kcfmenu(1, 2, 0, 1, QStringLiteral("Werkzeug")), kcfmenu(5, 2, 0, 0)});
    const auto kontext = rec.of(1022);
    ASSERT_EQ(kontext.size(), 1);
    // The number is the menu's index in the window list, not the window's number: 50 is at 0, 60
    // at 1. Had the refused 77 or 78 added a list, it would be higher.
    EXPECT_EQ(kontext.first().number, 1);   // the second window menu
    EXPECT_TRUE(kontext.first().waits);
    const auto tool = rec.of(1023);
    ASSERT_EQ(tool.size(), 1);
    EXPECT_EQ(tool.first().number, 0);
    EXPECT_TRUE(tool.first().waits);
}

// --- trees ----------------------------------------------------------------------------

TEST_F(FktNetTest, TreeCreateUpdateAndClose)
{
    bool modelInGui = false;
    rec.hook = [&](const FktRecorder::Seen &s) {
        if (s.type == 1024 && !s.owned) {
            // The void pointer was made from an FtreeData, so it is cast back to that first; going
            // straight to R4Ftree could give a wrong address. Both the tree and its model must
            // already belong to this thread when the controller first gets them.
            auto *t = dynamic_cast<R4Ftree *>(static_cast<FtreeData *>(s.second));
            modelInGui = t && t->model()->thread() == QThread::currentThread()
                         && t->thread() == QThread::currentThread();
        }
    };
    sendAndSettle({kcftree({60, 1, 0, QStringLiteral("Baum")}, QStringLiteral("/srv"))});
    R4Ftree *t = tree(60);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->index, 0);
    EXPECT_EQ(t->model()->rowCount(), 0);
    EXPECT_EQ(t->model()->columnCount(), 1);
    EXPECT_EQ(t->model()->thread(), QThread::currentThread());
    EXPECT_TRUE(modelInGui);
    ASSERT_TRUE(t->record());
    EXPECT_EQ(t->record()->root, QStringLiteral("/srv"));
    auto created = rec.of(1024);
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created.first().waits);
    EXPECT_FALSE(created.first().owned);   // the tree owns its record
    EXPECT_EQ(created.first().first, t->record());

    // an update is posted; the controller swaps the record
    sendAndSettle({kcftree({60, 5, 0, QStringLiteral("Neu")})});
    auto all = rec.of(1024);
    ASSERT_EQ(all.size(), 2);
    EXPECT_FALSE(all.last().waits);
    EXPECT_TRUE(all.last().owned);
    EXPECT_EQ(tree(60), t);
    EXPECT_EQ(t->record()->wwin.title, QStringLiteral("Neu"));

    // close waits: the tree is marked closing and the cache cleared before the controller removes it
    prog->setLastFtree(t);
    // The cache is filled just before, as otherwise finding it null in the hook would prove
    // nothing. The hook may still use t, because the controller removes the tree only after the
    // filter has let the event through.
    bool closingSeen = false, cacheCleared = false;
    rec.hook = [&](const FktRecorder::Seen &s) {
        if (s.type == 1024 && s.waits) {
            closingSeen = t->closing.load() == 1;
            cacheCleared = prog->lastFtree() == nullptr;
        }
    };
    // From here on t must not be used: the controller has removed the tree. The hook still refers
    // to it, which holds only as long as no further waiting tree event arrives.
    sendAndSettle({kcftree({60, 2, 0, {}})});
    EXPECT_TRUE(closingSeen);
    EXPECT_TRUE(cacheCleared);
    EXPECT_EQ(tree(60), nullptr);
    EXPECT_TRUE(prog->ftrees().isEmpty());

    // gone: an update reports the tree as not made
    sendAndSettle({kcftree({60, 5, 0, QStringLiteral("Spät")})});
    EXPECT_GE(logged(QStringLiteral("evnr:60 Spät")), 1);
    EXPECT_GE(logged(QStringLiteral("(108)")), 1);
    // Create, update and close make three; the late update is only logged.
    EXPECT_EQ(rec.of(1024).size(), 3);
}

// --- editors ----------------------------------------------------------------------------

TEST_F(FktNetTest, EditorsGoToTheControllerWithTheirDataSides)
{
    // Data sides registered without any editor window. The test keeps its own shares, so the
    // addresses compared below stay valid.
    auto ed = std::make_shared<FeditData>(71);
    auto ico = std::make_shared<FicoEditData>(72);
    prog->setFedit(71, ed);
    prog->setFicoEdit(72, ico);
    // Nine records give seven events: three for 1031, one for 1034, two for 1033 and one for 1035.
    // The functions for the unknown editors 73 and 74 are dropped.
    sendAndSettle({kcfedit({70, 5, 0, {}}), kcfedit({71, 5, 0, {}}), kcfedit({71, 6, 0, {}}), kcficoedit({72, 5, 0, {}}),
                   kcfeditfkt(71, 37), kcfeditfkt(71, 20), kcfeditfkt(73, 37), kcficoeditfk(72, 16),
                   kcficoeditfk(74, 16)});
    const auto edits = rec.of(1031);
    ASSERT_EQ(edits.size(), 3);
    for (const auto &e : edits) {
        EXPECT_EQ(e.number, -1);
        EXPECT_TRUE(e.waits);
    }
    EXPECT_EQ(edits.at(0).second, nullptr);   // unknown editor: reported, still sent on
    EXPECT_EQ(edits.at(1).second, ed.get());
    EXPECT_EQ(edits.at(2).second, nullptr);   // a create looks no editor up, though 71 exists
    EXPECT_GE(logged(QStringLiteral("(284)")), 1);
    EXPECT_GE(logged(QStringLiteral("evnr:70")), 1);
    const auto icos = rec.of(1034);
    ASSERT_EQ(icos.size(), 1);
    EXPECT_EQ(icos.first().second, ico.get());

    const auto fkts = rec.of(1033);
    ASSERT_EQ(fkts.size(), 2);   // the unknown editor's function posts nothing
    // Delivery depends on the function: 37 makes the connection wait, 20 is only posted.
    EXPECT_TRUE(fkts.at(0).waits);
    EXPECT_EQ(fkts.at(0).second, ed.get());
    EXPECT_FALSE(fkts.at(1).waits);
    EXPECT_GE(logged(QStringLiteral("evnr:73")), 1);
    const auto icoFkts = rec.of(1035);
    ASSERT_EQ(icoFkts.size(), 1);
    EXPECT_FALSE(icoFkts.first().waits);
    EXPECT_GE(logged(QStringLiteral("(400)")), 1);
}

// The editor closes while the connection waits with its data side: the connection's
// share keeps it whole until it lets go.
TEST_F(FktNetTest, DataSideHeldByTheConnectionOutlivesItsClosedEditor)
{
    auto ed = std::make_shared<FeditData>(90);
    // Watches the data side without owning it, so that it does not itself keep alive what the test
    // wants to see released.
    std::weak_ptr<FeditData> watch = ed;
    prog->setFedit(90, ed);
    ed.reset();   // the controller's map is the editor's only owner now
    qint32 numberAfterClose = 0;
    rec.hook = [&](const FktRecorder::Seen &s) {
        if (s.type == 1033 && s.waits) {
            // Drops the map's share. From this line the object lives only through the connection's
            // share, and the lock, write and read that follow would hit freed memory if the
            // connection had passed on a bare pointer.
            prog->setFedit(90, nullptr);   // the user closed the editor
            auto *held = static_cast<FeditData *>(s.second);
            QMutexLocker lock(&held->mutex);
            held->localPath = QStringLiteral("/tmp/after-close");
            numberAfterClose = held->evnr;
        }
    };
    sendAndSettle({kcfeditfkt(90, 37)});
    EXPECT_EQ(numberAfterClose, 90);
    // The connection has moved on to the sentinel, so it must have let go of its share; a leaked
    // one would keep the object alive.
    EXPECT_TRUE(watch.expired());   // released by the connection, once
}

TEST(FeditDataTest, HelpDataIsOnePerKindAndBecomesTheEditorsCurrent)
{
    FeditData a(1), b(2);
    EditTypData *k3 = a.getEditTypData(3);
    EXPECT_EQ(k3->kind, 3);
    // Two editors asking for kind 3 get the same object, so a change made through one is seen by
    // the other. Only the current pointer is per editor: b moves on to 4 while a stays at 3.
    EXPECT_EQ(b.getEditTypData(3), k3);
    EXPECT_NE(b.getEditTypData(4), k3);
    EXPECT_EQ(a.currentTyp, k3);
    EXPECT_EQ(b.currentTyp->kind, 4);
}

struct CliCase {
    const char *name;
    QString server;
    QString file;   // the name under "file/", empty: refused
};

// Slashes become "~", so a server path turns into one flat file name. "../x" is refused as a whole
// rather than turned into "..~x".
const CliCase cliCases[] = {
    {"slashes", QStringLiteral("ico/prog/a.kvg"), QStringLiteral("ico~prog~a.kvg")},
    {"backslashRefused", QStringLiteral("a\\b.kvg"), QString()},
    {"dotDot", QStringLiteral(".."), QString()},
    {"dot", QStringLiteral("."), QString()},
    {"empty", QString(), QString()},
    {"parentPathRefused", QStringLiteral("../x"), QString()},
    {"leadingSlash", QStringLiteral("/home/u/a.kvg"), QStringLiteral("~home~u~a.kvg")},
};

class CliPfadTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliPfadTest, DownloadPathStaysInTheFileFolder)
{
    FicoEditData d(5);
    const QString got = d.setCliPfad(GetParam().server);
    if (GetParam().file.isEmpty())
        EXPECT_TRUE(got.isEmpty());
    else
        EXPECT_EQ(got, baseData.basePfad + QStringLiteral("/file/") + GetParam().file);
    // Holds for refusals too: the stored path is then empty like the result.
    EXPECT_EQ(d.cliPfad, got);
}

INSTANTIATE_TEST_SUITE_P(Fico, CliPfadTest, ::testing::ValuesIn(cliCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
