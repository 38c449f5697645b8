// flist_net_test.cpp: server lists from the scripted server: definitions kept by the
// controller, rows applied by the connection, updates, display and close.
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "progfixture.h"
#include "support/testrecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace {
using namespace TestRec;

// Counts the posted events of one type that reach the controller.
class TypeCounter : public QObject {
public:
    explicit TypeCounter(int type) : type(type) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) == type)
            ++count;
        return false;
    }
    int type;
    int count = 0;
};

constexpr qint32 sentinelList = 9999;   // a list the program never has

const QList<ListCol> twoCols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}};

QByteArray row(const char *cells) { return QByteArray(cells); }

class FlistNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        prog->installEventFilter(&defs);
        prog->installEventFilter(&shown);
        mark = ProgLog::instance().mark();
    }

    // Sends the records and a row for a list the program does not have, and waits
    // until its refusal is logged: everything before it has been handled.
    void sendAndSettle(const QList<QByteArray> &records)
    {
        const QString sentinel = QStringLiteral("evnr:%1").arg(sentinelList);
        const int before = ProgLog::instance().count(mark, sentinel);
        QList<QByteArray> all = records;
        all.append(kcflistfkt(sentinelList, 0, 1, 0));
        server.sendRecords(all);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ProgLog::instance().count(mark, sentinel) > before; }, 30000));
        QCoreApplication::processEvents();
    }

    FlistData *list(qint32 evnr) const
    {
        for (FlistData *l : prog->flists())
            if (l->evnr == evnr)
                return l;
        return nullptr;
    }

    int rowsOf(FlistData *l)
    {
        QMutexLocker lock(&l->rowMutex);
        return l->rows.size();
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    TypeCounter defs{1027};
    TypeCounter shown{1028};
    qint64 mark = 0;
};

TEST_F(FlistNetTest, CreateFillShowUpdateAndClose)
{
    sendAndSettle({kcflist(10, 1, twoCols, QStringLiteral("Kunden")), kcflistfkt(10, 0, 1, 0, row("0001Anna  ")),
                   kcflistfkt(10, 0, 1, 1, row("0002Bernd ")), kcflistfkt(10, 0, 1, 2, row("0003Clara "))});
    FlistData *l = list(10);
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->def);
    EXPECT_EQ(l->def->title(), QStringLiteral("Kunden"));
    EXPECT_EQ(rowsOf(l), 3);
    EXPECT_EQ(defs.count, 1);
    EXPECT_EQ(shown.count, 0);   // display function 0 posts nothing
    EXPECT_EQ(l->rowsChanged, 1);
    EXPECT_EQ(l->def->rowCount, 0);

    // a displayed record: one 1028, the row count set first, both flags taken
    sendAndSettle({kcflistfkt(10, 5, 2, 1, row("0002Berta "))});
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(l->def->rowCount, 3);
    EXPECT_EQ(l->rowsChanged, 0);
    EXPECT_EQ(l->repaintPending, 0);
    {
        QMutexLocker lock(&l->rowMutex);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(l->rows.at(1)->cells.get()), l->rows.at(1)->cellLen),
                  QByteArray("0002Berta "));
    }

    // updates: equal titles stay an update, another title or count re-initialises
    sendAndSettle({kcflist(10, 5, twoCols)});
    ASSERT_EQ(list(10), l);
    EXPECT_EQ(l->def->windowFkt(), 5);
    sendAndSettle({kcflist(10, 5, {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Vorname"), 6, 'X'}})});
    EXPECT_EQ(l->def->windowFkt(), 8);
    sendAndSettle({kcflist(10, 5, {{QStringLiteral("Nr"), 4, 'X'}})});
    EXPECT_EQ(l->def->windowFkt(), 8);
    EXPECT_EQ(l->def->colCount(), 1);
    EXPECT_EQ(defs.count, 4);
    EXPECT_EQ(rowsOf(l), 3);   // a new definition keeps the rows

    // close: the list goes, and a later row record for it searches and misses
    sendAndSettle({kcflist(10, 2, twoCols)});
    EXPECT_EQ(list(10), nullptr);
    EXPECT_EQ(logged(QStringLiteral("evnr:10")), 0);
    sendAndSettle({kcflistfkt(10, 5, 1, 7, row("0007Dora  "))});
    EXPECT_GE(logged(QStringLiteral("(105)")), 1);
    EXPECT_GE(logged(QStringLiteral("evnr:10")), 1);
    EXPECT_EQ(shown.count, 1);
}

TEST_F(FlistNetTest, RecordsForUnknownListsAreReportedAndDropped)
{
    sendAndSettle({kcflist(20, 6, twoCols)});
    sendAndSettle({kcflistfkt(77, 5, 1, 0, row("x")), kcflist(78, 5, twoCols), kcflist(79, 2, twoCols)});
    // each reported (the controller logs what it shows once more)
    for (const char *n : {"evnr:77", "evnr:78", "evnr:79"})
        EXPECT_GE(logged(QLatin1String(n)), 1) << n;
    EXPECT_EQ(defs.count, 1);   // only the create went to the controller
    EXPECT_EQ(shown.count, 0);
    ASSERT_TRUE(list(20));
    EXPECT_EQ(rowsOf(list(20)), 0);
}

TEST_F(FlistNetTest, RowRecordShorterThanItsHeaderIsDroppedAndTheConnectionReadsOn)
{
    sendAndSettle({kcflist(30, 1, twoCols)});
    QByteArray shortRec = kcflistfkt(30, 5, 1, 0);
    shortRec.truncate(20);
    putU32(shortRec, 0, 20);
    sendAndSettle({shortRec, kcflistfkt(30, 0, 1, 4, row("0004Emil  "))});
    EXPECT_GE(logged(QStringLiteral("kcflistfkt of 20 bytes")), 1);
    EXPECT_EQ(shown.count, 0);
    EXPECT_EQ(rowsOf(list(30)), 1);
}

TEST_F(FlistNetTest, TwoListsKeepTheirRowsApartAndCreateAgainTakesTheNewDefinition)
{
    sendAndSettle({kcflist(40, 1, twoCols, QStringLiteral("A")), kcflist(41, 6, twoCols, QStringLiteral("B")),
                   kcflistfkt(40, 0, 1, 0, row("a")), kcflistfkt(41, 0, 1, 0, row("b")),
                   kcflistfkt(41, 0, 1, 1, row("c")), kcflistfkt(40, 0, 6, 0, row("Titel A  "))});
    ASSERT_TRUE(list(40) && list(41));
    EXPECT_EQ(rowsOf(list(40)), 1);
    EXPECT_EQ(rowsOf(list(41)), 2);
    EXPECT_EQ(list(40)->def->title(), QStringLiteral("Titel A"));
    FlistData *b = list(41);
    sendAndSettle({kcflist(41, 1, {{QStringLiteral("X"), 2, 'X'}}, QStringLiteral("B2"))});
    EXPECT_EQ(list(41), b);
    EXPECT_EQ(b->def->title(), QStringLiteral("B2"));
    EXPECT_EQ(prog->flists().size(), 2);
}

// The GUI thread reads the rows under the list's mutex while the connection appends
// them: every row it sees is whole, and in the end all arrived.
TEST_F(FlistNetTest, GuiReaderWalksRowsWhileTenThousandArrive)
{
    sendAndSettle({kcflist(50, 1, twoCols)});
    FlistData *l = list(50);
    ASSERT_TRUE(l);
    constexpr int total = 10000;
    bool whole = true;
    int seen = 0;
    // one walk of what has arrived so far: every row complete and in its place
    const auto walk = [&] {
        QMutexLocker lock(&l->rowMutex);
        seen = l->rows.size();
        for (int p = 0; p < seen; ++p) {
            const ListRow *r = l->rows.at(p);
            const QByteArray cells(reinterpret_cast<const char *>(r->cells.get()), r->cellLen);
            whole = whole && r->rowId() == p && cells == QByteArray::number(p).rightJustified(10, '0');
        }
    };
    // a batch goes out, and the reader walks while the connection takes it in
    for (int from = 0; from < total; from += 1000) {
        QList<QByteArray> batch;
        for (int id = from; id < from + 1000; ++id)
            batch.append(kcflistfkt(50, 0, 1, id, QByteArray::number(id).rightJustified(10, '0')));
        server.sendRecords(batch);
        walk();
    }
    // A reader that walks without pause holds the mutex nearly all the time and, on a
    // loaded machine, starves the connection: a real list reads on paint, then lets go.
    QElapsedTimer timer;
    timer.start();
    while (seen < total && timer.elapsed() < 60000) {
        QThread::msleep(2);
        walk();
    }
    EXPECT_EQ(seen, total);
    EXPECT_TRUE(whole);
}

} // namespace
