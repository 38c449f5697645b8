// flist_rows_test.cpp: a list fed by another thread while the GUI thread lays it out
// and paints it, the rows' measuring, and a picture of a tree list to look at.
#include "flistfixture.h"

#include "core/modelload.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

// The mixed records: appends, replaces, marks, now and then all rows anew.
QList<QByteArray> mixedRecords(int n)
{
    QList<QByteArray> out;
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    qint32 ids = 0;
    for (int i = 0; i < n; ++i) {
        const quint32 r = next();
        RowDef row{0, QByteArray("c") + QByteArray::number(i).leftJustified(9, ' ') + "  " +
                          QByteArray::number(r % 1000).rightJustified(4, ' ')};
        quint8 fkt = 1;
        if (r % 10 < 6) {
            row.id = ids++;
        } else if (r % 10 < 8) {
            fkt = 2;   // replace an id that may or may not be there
            row.id = ids ? qint32(next() % quint32(ids + 5)) : 0;
        } else if (r % 10 < 9) {
            fkt = quint8(12 + next() % 2);
            row.id = ids ? qint32(next() % quint32(ids)) : 0;
        } else if (r % 1000 < 990) {
            fkt = 9;
        } else {
            fkt = 4;
            ids = 0;
            row.id = ids++;
        }
        out.append(rowRecord(row, fkt));
    }
    return out;
}

struct RowState {
    qint32 id;
    QByteArray cells;
    int marked;
    bool operator==(const RowState &o) const { return id == o.id && cells == o.cells && marked == o.marked; }
};

std::vector<RowState> snapshot(FlistData &list)
{
    QMutexLocker lock(&list.rowMutex);
    std::vector<RowState> out;
    for (const ListRow *r : list.rows)
        out.push_back({r->rowId(), QByteArray(reinterpret_cast<const char *>(r->cells.get()), r->cellLen),
                       r->header->marked});
    return out;
}

TEST_F(FlistTest, RowsAppliedByAnotherThreadWhileTheListPaintsEqualASequentialRun)
{
    ListDef d;
    d.cols = {{QStringLiteral("Text"), 10, 'X'}, {QStringLiteral("Nr"), 6, 'F'}};
    d.sortCol = 1;
    Flist *list = makeList(d, {});
    list->resize(300, int(list->titleHeight + 8 * list->rowHeight));
    const QList<QByteArray> recs = mixedRecords(100000);

    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (const QByteArray &rec : recs)
            applyRow(*list, rec);
        done = true;
    });
    QImage img(list->size(), QImage::Format_ARGB32);
    const QDeadlineTimer deadline(120000);
    do {   // at least one round, however fast the feeder is
        list->initShow(true);
        {
            QMutexLocker lock(&list->rowMutex);
            list->makeVisible(list->rows.size() / 2, false, 1);
        }
        QPainter p(&img);
        list->paint(p);
        p.end();
        QThread::msleep(1);   // let the feeder have the lock
    } while (!done && !deadline.hasExpired());
    feeder.join();

    FlistData sequential;
    sequential.def = new KcflistClass(*list->def);
    for (const QByteArray &rec : recs)
        applyRow(sequential, rec);
    EXPECT_EQ(snapshot(*list), snapshot(sequential));

    // and the layout after the last record sees every row
    list->initShow(true);
    QMutexLocker lock(&list->rowMutex);
    EXPECT_EQ(list->visibleCount(), list->rows.size());
    EXPECT_EQ(list->contentHeight, list->titleHeight + list->rowHeight * list->rows.size());
}

TEST_F(FlistTest, MeasuringTakesTheRequestedBandAndReplacedRows)
{
    ListDef d;
    d.cols = {{QStringLiteral("T"), 20, 'X'}};
    QList<RowDef> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({i, "x"});
    rows[250].cells = "a much longer text!!";
    Flist *list = makeList(d, rows);
    QMutexLocker lock(&list->rowMutex);
    // the layout measured the first 100 rows only
    EXPECT_EQ(list->rows.at(99)->measured, 1);
    EXPECT_EQ(list->rows.at(100)->measured, 0);
    const double narrow = list->contentW[0];
    list->measureRows(245, 10);
    EXPECT_EQ(list->rows.at(250)->measured, 1);
    EXPECT_EQ(list->rows.at(250)->y, list->titleHeight + 250 * list->rowHeight);
    EXPECT_GT(list->contentW[0], narrow);
    EXPECT_EQ(list->rows.at(200)->measured, 0);   // above the band: measured when it comes into view
    EXPECT_EQ(list->rows.at(255)->measured, 0);
    lock.unlock();

    // a replaced row outside the band is measured again at the next measuring
    const double wide = list->contentW[0];
    applyRow(*list, rowRecord({10, "WWWWWWWWWWWWWWWWWWWW"}, 2));
    lock.relock();
    EXPECT_EQ(list->rows.at(10)->measured, 0);
    list->measureRows(200, 5);
    EXPECT_EQ(list->rows.at(10)->measured, 1);
    EXPECT_GT(list->contentW[0], wide);
}

// A list whose cursor lies far down: the layout measured every row above it, so a list
// announced with millions of rows kept the GUI thread for as long as they took. It
// measures the top rows and the cursor's page; the widths fit the page shown.
TEST_F(FlistTest, TheLayoutMeasuresTheTopAndTheCursorsPageOnly)
{
    ListDef d;
    d.cols = {{QStringLiteral("T"), 20, 'X'}};
    d.selRowId = 19990;
    QList<RowDef> rows;
    for (int i = 0; i < 20000; ++i)
        rows.append({i, "x"});
    rows[10000].cells = "WWWWWWWWWWWWWWWWWWWW";   // between top and cursor: not yet seen
    rows[19995].cells = "Ωμέγα 12,50 €";          // on the cursor's page, beyond Latin-1
    Flist *list = makeList(d, rows);
    QMutexLocker lock(&list->rowMutex);
    EXPECT_EQ(list->curRow, 19990);
    int measured = 0;
    for (const ListRow *r : qAsConst(list->rows))
        measured += r->measured;
    EXPECT_LE(measured, 100 + 2 * 100 + list->rowsToMeasure);
    EXPECT_EQ(list->rows.at(0)->measured, 1);
    EXPECT_EQ(list->rows.at(10000)->measured, 0);
    EXPECT_EQ(list->rows.at(19995)->measured, 1);
    const double page = QFontMetricsF(list->font).horizontalAdvance(QStringLiteral("Ωμέγα 12,50 €")) + 2 * list->blankW;
    EXPECT_GE(list->colW[0], page);
    EXPECT_LT(list->colW[0], list->cellWidths.width(QStringLiteral("WWWWWWWWWWWWWWWWWWWW")) + 2 * list->blankW);
    lock.unlock();
    // a picture of the cursor's page to look at
    const QImage img = painted(*list);
    EXPECT_TRUE(img.scaled(img.size() * 2).save(QStringLiteral(R4_BINARY_DIR "/flist_lastrow.png")));
}

TEST_F(FlistTest, IconsOutsideTheTableDrawNoIconAndEmptyNamesAreReplaced)
{
    ListDef d;
    d.cols = {{QStringLiteral("I"), 3, 'X', 0, 0x04}, {QStringLiteral("T"), 4, 'X'}};
    d.icons = QStringList{QStringLiteral("ok"), QString()};
    const qint64 mark = ProgLog::instance().mark();
    // column 0 holds icon numbers: 1 is an icon, 7 is beyond the table and shows as text
    Flist *list = makeList(d, {{0, "1  abcd"}, {1, "7  abcd", 0, 0, 0, 0, 0, 9}});
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral(" evnr:17 ico:2")), 1);
    ASSERT_EQ(list->iconTable.size(), 2);
    const QImage img = painted(*list);
    const auto cell = [&](int k) {
        return img.copy(int(list->colX[0]), int(list->titleHeight + k * list->rowHeight), int(list->colW[0]),
                        int(list->rowHeight - list->lineH));
    };
    const QImage iconCell = cell(0);
    const QImage textCell = cell(1);
    // the text cell has the text colour, the icon cell the icon's own colours
    EXPECT_GT(count(textCell, textCell.rect(), code(-93)), 0);
    EXPECT_EQ(count(iconCell, iconCell.rect(), code(-93)), 0);
    EXPECT_LT(count(iconCell, iconCell.rect(), code(-76)), iconCell.width() * iconCell.height());
}

TEST_F(FlistTest, TreeListPicture)
{
    // the built-in model, so that the picture looks as a user would see it
    basedataTyp model;
    loadModDefaults(nullptr, &model);
    const auto restore = qScopeGuard([&] {
        host.reset();
        prog.reset();
        baseData.moddes = &des;
        baseData.modfab = &fab;
        baseData.modfon = &fon;
        delete model.moddes;
        delete model.modfab;
        delete model.modfon;
        delete model.modico;
        delete model.modkey;
        delete model.modkno;
    });
    baseData.moddes = model.moddes;
    baseData.modfab = model.modfab;
    baseData.modfon = model.modfon;
    kcrbhwinfoTyp square = quarterMillimetre();
    square.mmPerPxY = 0.25;   // square pixels, as on a screen
    prog = std::make_unique<R4prog>(1, square);
    prog->getGdraw()->init();
    host = std::make_unique<QWidget>();
    host->setGeometry(0, 0, 600, 400);
    ListDef d;
    d.cols = {{QStringLiteral("Baum"), 8, 'X'}, {QStringLiteral("Wert"), 10, 'X'}, {QStringLiteral("Nr"), 5, 'F'}};
    d.listFlags2 = 0x04;
    d.icons = QStringList{QStringLiteral("ok"), QStringLiteral("info")};
    d.sortCol = -1;
    d.searchFlags = 0x04;
    d.searchCol = 1;
    d.searchText = QStringLiteral("ert");
    const QList<RowDef> rows = {
        {0, "Wurzel  Anfang       1", 0, 0, 0, 0, 0, 1},
        {1, "Ast     Wert eins    2", 0, 0, 1, 1, 0, 2},
        {2, "Blatt   Zweiter     33", 0, 0, 0, 2, 0, 0},
        {3, "Blatt   dritter    444", -60, -20, 0, 2, 0, 0},
        {4, "Ast     Ende      5555", 0, 0, 0, 1, 0x02, 1},
        {5, "Zweig   versteckt    6", 0, 0, 0, 2, 0, 0},
        {6, "Wurzel  Vierter      7", 0, 0, 0, 0, 0, 2},
    };
    Flist *list = makeList(d, rows);
    list->curRow = 2;
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(list, &in);
    const QImage img = painted(*list);
    // the folded row hides its child: six rows laid out
    EXPECT_EQ(list->contentHeight, list->titleHeight + 6 * list->rowHeight);
    EXPECT_GT(count(img, img.rect(), prog->getModCol(-79)), 0);   // the marked row
    EXPECT_GT(count(img, img.rect(), prog->getModCol(-42)), 0);   // search hits
    EXPECT_GT(count(img, img.rect(), prog->getModCol(-60)), 0);   // a row's own background
    const QString path = QStringLiteral(R4_BINARY_DIR "/flist_tree.png");
    EXPECT_TRUE(img.scaled(img.size() * 2).save(path));
}

} // namespace
