// flist_bench.cpp: a server list in a viewport a few rows high with the cursor in the
// middle: one full paint (10 and 1,000,000 rows), and one page step down and back
// (makeVisible by a page, measuring, painting; 1,000 and 1,000,000 rows, where the page
// step is whole in both). Both should cost the same for either size: painting and
// stepping go straight to the rows in view. The first show of lists of 1,000 to
// 1,000,000 rows with the cursor on the last row. And one keystroke in the
// search field of a filtered list of 10,000 and 100,000 rows (the text-changed event,
// the search pass over every row, the layout).
#include "bench/benchscreen.h"

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "functions/flist.h"
#include "net/events/events.h"
#include "net/records/kcflist.h"
#include "net/wire/kcflist.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QtEndian>
#include <cstring>
#include <map>
#include <memory>

namespace {

QByteArray definition()
{
    QByteArray rec(int(sizeof(kcflistTyp)), '\0');
    qToLittleEndian<quint32>(quint32(rec.size()), rec.data());
    rec[4] = 'f';
    rec[5] = 8;
    rec[6] = 1;
    rec[13] = 2;         // two columns
    rec[15] = char(-1);  // not sorted
    const quint16 lens[] = {12, 8};
    const char types[] = {'X', 'F'};
    const char *titles[] = {"Name", "Wert"};
    for (int c = 0; c < 2; ++c) {
        qToLittleEndian<quint16>(lens[c], rec.data() + 2192 + 2 * c);
        rec[2288 + c] = types[c];
        std::memcpy(rec.data() + 2480 + 32 * c, titles[c], std::strlen(titles[c]));
    }
    const qint32 nr = qToLittleEndian<qint32>(17);
    rec.replace(10160, 4, QByteArray(reinterpret_cast<const char *>(&nr), 4));
    rec[10165] = 1;
    rec.replace(28, 4, QByteArray(4, char(0xff)));   // no row to preselect: the bench places the cursor
    return rec;
}

// A list of n rows as the connection fills it, not yet shown.
struct ListScene {
    explicit ListScene(int n, bool show = true) : prog(1, benchScreen())
    {
        des.mass[28] = 0.25;
        des.mass[21] = 4;
        baseData.moddes = &des;
        prog.getGdraw()->init();
        const QByteArray def = definition();
        list = new Flist(new KcflistClass(reinterpret_cast<const uchar *>(def.constData()), quint32(def.size())),
                         &prog, &host);
        fill(n);
        if (show) {
            showAt(n / 2);
            // warm-up: one step each way (the rows near the cursor are laid out once)
            stepDownAndBack();
        }
    }

    void fill(int n)
    {
        QByteArray rec(28 + 20, ' ');
        std::memset(rec.data(), 0, 28);
        qToLittleEndian<quint32>(quint32(rec.size()), rec.data());
        rec[4] = 'f';
        rec[5] = 9;
        rec[6] = 1;
        rec[13] = 1;
        for (int i = 0; i < n; ++i) {
            qToLittleEndian<qint32>(i, rec.data() + 16);
            // the same number of glyphs in every row, so that both lists draw the same text
            const QByteArray cells = QByteArray("Zeile ") + QByteArray::number(i).rightJustified(6, '0') +
                                     QByteArray::number(i % 9973).rightJustified(8, '0');
            std::memcpy(rec.data() + 28, cells.constData(), 20);
            auto hdr = FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
            list->rowFkt(hdr, reinterpret_cast<const uchar *>(rec.constData()) + 28, 20);
        }
    }

    // The first show with the cursor on row: every row up to it measured, the list
    // sized, the cursor's page painted.
    void showAt(int row)
    {
        list->curRow = row;
        list->initShow(true);
        host.resize(int(list->totalWidth), int(list->titleHeight + 5 * list->rowHeight));
        img = QImage(host.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QMutexLocker lock(&list->rowMutex);
            list->makeVisible(row, false, 1);
        }
        paint();
    }

    void paint()
    {
        QPainter p(&img);
        list->paint(p);
    }

    void step(int by)
    {
        QMutexLocker lock(&list->rowMutex);
        list->curRow = list->makeVisible(list->curRow + by, false, by < 0 ? -1 : 1);
        list->measureRows(int(list->vScroll / list->rowHeight), list->rowsToMeasure);
    }

    void stepDownAndBack()
    {
        step(list->pageRows);
        paint();
        step(-list->pageRows);
        paint();
    }

    KcsmoddesClass des;
    R4prog prog;
    QWidget host;
    Flist *list;   // owned by host
    QImage img;
};

ListScene &scene(int n)
{
    ensureBenchApplication();
    static std::map<int, std::unique_ptr<ListScene>> scenes;
    auto &s = scenes[n];
    if (!s)
        s = std::make_unique<ListScene>(n);
    return *s;
}

void BM_FlistPaint(benchmark::State &state)
{
    ListScene &s = scene(int(state.range(0)));
    for (auto _ : state)
        s.paint();
    state.counters["curRow"] = s.list->curRow;
}
BENCHMARK(BM_FlistPaint)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A list the server has just filled, shown for the first time with the cursor on its
// last row: every row above it is measured for the column widths.
void BM_FlistFirstShowCursorOnLastRow(benchmark::State &state)
{
    ensureBenchApplication();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<ListScene>(n, false);
        state.ResumeTiming();
        s->showAt(n - 1);
        state.PauseTiming();
        state.counters["curRow"] = s->list->curRow;
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlistFirstShowCursorOnLastRow)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The cursor sits in the middle of 1,000 or 1,000,000 rows, far from both ends, so a
// page step moves it by a whole page in either list: the steps compared are equal
// (the counters show the rows moved down).
void BM_FlistPageStep(benchmark::State &state)
{
    ListScene &s = scene(int(state.range(0)));
    const int from = s.list->curRow;
    int moved = 0;
    for (auto _ : state) {
        s.step(s.list->pageRows);
        moved = s.list->curRow - from;
        s.paint();
        s.step(-s.list->pageRows);
        s.paint();
    }
    state.counters["rowsMoved"] = moved;
    state.counters["pageRows"] = s.list->pageRows;
    if (s.list->curRow != from)
        state.SkipWithError("the step back did not return to the row it started from");
}
BENCHMARK(BM_FlistPageStep)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The filter keeps the rows whose name holds the text, "1" and "01" alternately, so
// each keystroke changes which rows are shown.
void BM_FlistFilterKeystroke(benchmark::State &state)
{
    ListScene &s = scene(int(state.range(0)));
    Flist &list = *s.list;
    list.def->setSearchCol(0);
    list.def->setSearchFlags(0x05);   // on, filtering
    list.def->searchText = QStringLiteral("1");
    list.initShow(true);              // the search cells are made once
    const QString texts[] = {QStringLiteral("01"), QStringLiteral("1")};
    int i = 0;
    for (auto _ : state) {
        list.def->searchText = texts[i++ % 2];
        EventObject changed(1067, 0);
        QCoreApplication::sendEvent(&list, &changed);
    }
    state.counters["matches"] = list.matchCount;
    list.def->setSearchFlags(0);
    {
        QMutexLocker lock(&list.rowMutex);
        list.clearSearch();
    }
    list.curRow = list.rows.size() / 2;
    list.initShow(true);
}
BENCHMARK(BM_FlistFilterKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
