// eevent_bench.cpp: the cost of an event record per user action: a mouse press, and a
// key press that scans the whole 200-entry key table without a match.
#include "core/basedata.h"
#include "core/modelrecords.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

kcrbhwinfoTyp hw()
{
    kcrbhwinfoTyp h{};
    h.mmPerPxX = 0.25;
    h.mmPerPxY = 0.25;
    return h;
}

void BM_EeventMousePress(benchmark::State &state)
{
    baseData.psPort = 1;   // no timers: there is no event loop here
    R4prog prog(0, hw());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(120.4, 33.6), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    for (auto _ : state) {
        kceeventTyp *rec = prog.getEevent(&press);
        benchmark::DoNotOptimize(rec);
        std::free(rec);
    }
    baseData.psPort = 0;
}
BENCHMARK(BM_EeventMousePress);

void BM_EeventKeyFullTableMiss(benchmark::State &state)
{
    baseData.psPort = 1;
    KcsmodkeyClass keys;
    keys.anzahl = modKeyMax;
    for (int i = 0; i < modKeyMax; ++i)
        keys.taste[i].key = quint32(Qt::Key_A + (i % 26));
    baseData.modkey = &keys;
    R4prog prog(0, hw());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier);
    for (auto _ : state) {
        kceeventTyp *rec = prog.getEevent(&key);
        benchmark::DoNotOptimize(rec);
        std::free(rec);
    }
    baseData.modkey = nullptr;
    baseData.psPort = 0;
}
BENCHMARK(BM_EeventKeyFullTableMiss);

} // namespace
