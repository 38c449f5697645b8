// gfeld_bench.cpp: cost of the size pass of a form: a top VER layout with label
// columns holding 200 and 2000 labelled fields with values. Ten times the fields
// must cost about ten times the time, not more.
#include "bench/benchscreen.h"
#include "core/basedata.h"
#include "graphics/gfeld.h"
#include "graphics/glayout.h"
#include "graphics/layoutfixture.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

struct Form {
    explicit Form(int fields) : prog(1, benchScreen())
    {
        win.widget = new QWidget;   // the window deletes it with the layouts
        win.widget->resize(800, 600);
        topRecord = makeLayoutRecord(Laytyp::VER, 1, [](kcglayoutTyp &r) {
            r.flags27 = 0x01;
            r.spacingV = 1;
            r.labelAlign = 0x02;
        });
        top = new Glayout(topRecord.get(), nullptr, &prog, &win, win.widget);
        for (int i = 0; i < fields; ++i) {
            TestRec::Feld f;
            f.g.evsub = i + 1;
            f.label = QStringLiteral("Etikett %1").arg(QString(i % 17, QLatin1Char('x')));
            f.valueLen = 12;
            const QByteArray rec = TestRec::kcgfeld(f);
            auto *field = new Gfeld(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), &prog);
            field->setParlayout(top);
            field->setValueText(QStringLiteral("Wert %1").arg(i));
            top->objects.append(field);   // the layout owns it
        }
        top->layBase(nullptr, &win);
        top->laySize(nullptr, &win);
    }

    R4prog prog;
    std::unique_ptr<KcglayoutClass> topRecord;
    R4winClass win;
    Glayout *top = nullptr;
};

void BM_FormLaySize(benchmark::State &state)
{
    ensureBenchApplication();
    Form form(int(state.range(0)));
    for (auto _ : state) {
        form.top->laySize(nullptr, &form.win);
        benchmark::DoNotOptimize(form.top->extentHeight);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormLaySize)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
