// flist_bench.cpp: a server list in a viewport a few rows high with the cursor in the
// middle: one full paint (10 and 1,000,000 rows), and one page step down and back
// (makeVisible by a page, measuring, painting; 1,000 and 1,000,000 rows, where the page
// step is whole in both). Both should cost the same for either size: painting and
// stepping go straight to the rows in view. The first show of lists of 1,000 to
// 1,000,000 rows with the cursor on the last row. And one keystroke in the
// search field of a filtered list of 10,000 and 100,000 rows (the text-changed event,
// the search pass over every row, the layout).
//
// The rows hold texts as users' lists have them, in UTF-8: names of Latin-1, Polish,
// Czech, Greek and Cyrillic letters, amounts in euros ("€" lies beyond Latin-1), a
// number; the list lies in a shown window of the client's own look (its style sheet
// and application font), as the running client has it.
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

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The client's application set-up as far as a list sees it: its style sheet, as the
// platform object loads it at start, and an application font of whole pixels.
void clientLook()
{
    ensureBenchApplication();
    static bool done = false;
    if (done)
        return;
    done = true;
    QFile qss(QStringLiteral(":/qss/default.qss"));
    if (qss.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromLatin1(qss.readAll()));
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
}

// Cell texts of mixed European names and amounts, each in one script as a cell has it.
const char *const names[] = {
    "Müller, Jürgen",      "Größe & Söhne GmbH", "François Lefèvre",   "Søren Kierkegaard",
    "Ñandú Peña",          "Łukasz Wądołowski",  "Żaneta Kościelna",   "Dvořák, Antonín",
    "Παπαδόπουλος Γιώργος", "Ελληνική Εταιρεία",  "Иванов Сергей",      "ООО «Ромашка»",
    "Smith & Partners",    "Ørsted A/S",         "Ågren, Åsa",         "Wojciechowski S.A.",
};
const char *const amounts[] = {"12,50 €", "1.234,00 €", "€ 99,99", "0,75 €", "45.000,00 €", "7,00 €"};

constexpr int nameLen = 48, valueLen = 8, amountLen = 16;
constexpr int rowLen = nameLen + valueLen + amountLen;

// The n-th row's cells: the name with a running number, a number, an amount.
QByteArray rowCells(int i)
{
    QByteArray cells(rowLen, ' ');
    const QByteArray name = QByteArray(names[i % 16]) + ' ' + QByteArray::number(i);
    const QByteArray value = QByteArray::number(i % 9973).rightJustified(valueLen, '0');
    const QByteArray amount = amounts[i % 6];
    const QByteArray nameCell = name.left(nameLen), amountCell = amount.left(amountLen);
    cells.replace(0, nameCell.size(), nameCell);
    cells.replace(nameLen, valueLen, value.left(valueLen));
    cells.replace(nameLen + valueLen, amountCell.size(), amountCell);
    return cells;
}

QByteArray definition()
{
    QByteArray rec(int(sizeof(kcflistTyp)), '\0');
    qToLittleEndian<quint32>(quint32(rec.size()), rec.data());
    rec[4] = 'f';
    rec[5] = 8;
    rec[6] = 1;
    rec[13] = 3;         // three columns
    rec[15] = char(-1);  // not sorted
    const quint16 lens[] = {nameLen, valueLen, amountLen};
    const char types[] = {'X', 'F', 'X'};
    const char *titles[] = {"Name", "Wert", "Betrag"};
    for (int c = 0; c < 3; ++c) {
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
        clientLook();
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
        QByteArray rec(28 + rowLen, ' ');
        std::memset(rec.data(), 0, 28);
        qToLittleEndian<quint32>(quint32(rec.size()), rec.data());
        rec[4] = 'f';
        rec[5] = 9;
        rec[6] = 1;   // UTF-8
        rec[13] = 1;
        for (int i = 0; i < n; ++i) {
            qToLittleEndian<qint32>(i, rec.data() + 16);
            const QByteArray cells = rowCells(i);
            std::memcpy(rec.data() + 28, cells.constData(), rowLen);
            auto hdr = FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
            list->rowFkt(hdr, reinterpret_cast<const uchar *>(rec.constData()) + 28, rowLen);
        }
    }

    // The first show with the cursor on row: every row up to it measured, the list
    // sized, the cursor's page painted.
    void showAt(int row)
    {
        list->curRow = row;
        list->initShow(true);
        host.resize(int(list->totalWidth), int(list->titleHeight + 5 * list->rowHeight));
        host.show();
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
// last row: the layout (sorting none, the visible rows, the measuring, the column
// widths, the geometry) and the first paint of the cursor's page, in a shown window.
// Measured: the time from the list filled to its first page painted.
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

// Every row of a list the server has just filled measured in one pass, as a layout did
// for the rows above the cursor and as scrolling through the whole list does: the cells'
// texts read and their widths summed (or shaped) for the column widths. Measured: the
// pass over 1,000,000 fresh rows of mixed European texts.
void BM_FlistMeasureRows(benchmark::State &state)
{
    ensureBenchApplication();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<ListScene>(n, false);
        QMutexLocker lock(&s->list->rowMutex);
        s->list->setRowGeometry(s->list->titleHeight, s->list->rowHeight);
        state.ResumeTiming();
        s->list->measureRows(0, n);
        state.PauseTiming();
        state.counters["width"] = s->list->contentW.value(0);
        lock.unlock();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlistMeasureRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
