// gmltext_bench.cpp: a multi-line text: painting one viewport costs the same for a
// thousand lines and for a million (only the visible lines are decoded and drawn), and
// how fast data blocks of 16 KB are taken in.
#include "bench/benchscreen.h"

#include "graphics/gmltext.h"
#include "net/wire/kcgtexts.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

namespace {

constexpr int blockBytes = 16384 - 21;   // text of a data block of at most 16 KB

// Data blocks holding lines "line n, some words to make it a line of a report"
// for n from 0 to count - 1, cut wherever a block is full.
QList<QByteArray> lineBlocks(int count)
{
    QList<QByteArray> blocks;
    QByteArray pending;
    for (int i = 0; i < count; ++i) {
        pending += "line " + QByteArray::number(i) + ", some words to make it a line of a report\n";
        while (pending.size() >= blockBytes) {
            blocks << TestRec::kcsdataMl(1, 1, 1, pending.left(blockBytes));
            pending.remove(0, blockBytes);
        }
    }
    if (!pending.isEmpty())
        blocks << TestRec::kcsdataMl(1, 1, 1, pending);
    return blocks;
}

std::unique_ptr<Gmltext> newText(R4prog &prog)
{
    TestRec::Gpos g;
    g.evsub = 1;
    const QByteArray rec = TestRec::kcgmltext(g);
    auto t = std::make_unique<Gmltext>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), &prog);
    t->init();
    return t;
}

void add(Gmltext &t, const QByteArray &block)
{
    t.addBlock(reinterpret_cast<const kcsdataTyp *>(block.constData()));
}

// One 800 x 600 viewport in the middle of a text of state.range(0) lines.
void BM_MltextPaintViewport(benchmark::State &state)
{
    R4prog prog(1, benchScreen());
    auto t = newText(prog);
    for (const QByteArray &b : lineBlocks(int(state.range(0))))
        add(*t, b);
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    // the text's middle in view: lines drawn near the device's origin, as a scrolled
    // layout draws them, not at millions of pixels
    t->y = -int(t->height / 2);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        QRect area(0, 0, 800, 600);
        t->paint(&p, nullptr, &area, false);
    }
    int ink = 0;   // that both sizes really draw: pixels that are not white
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += img.pixel(x, y) != qRgb(255, 255, 255);
    state.counters["lines"] = t->lineCount();
    state.counters["ink"] = ink;
}
BENCHMARK(BM_MltextPaintViewport)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// 64 blocks of 16 KB into an empty text per iteration.
void BM_MltextAddBlock(benchmark::State &state)
{
    R4prog prog(1, benchScreen());
    const QList<QByteArray> blocks = lineBlocks(20000).mid(0, 64);
    qint64 bytes = 0;
    for (const QByteArray &b : blocks)
        bytes += b.size();
    for (auto _ : state) {
        state.PauseTiming();
        auto t = newText(prog);
        state.ResumeTiming();
        for (const QByteArray &b : blocks)
            add(*t, b);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_MltextAddBlock)->Unit(benchmark::kMillisecond);

} // namespace
