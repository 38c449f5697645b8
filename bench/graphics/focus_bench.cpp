// focus_bench.cpp: cost of building a window's tab order (setFocusElemente) over a
// form of 200 and 2000 fields in ten rows of fields per column block: walking the
// layouts, placing each entry on screen and sorting. Ten times the entries may cost
// about thirteen times the time (the sort), not more.
#include "bench/benchscreen.h"
#include "graphics/gfeld.h"
#include "graphics/glayout.h"
#include "graphics/layoutcreator.h"
#include "graphics/layoutfixture.h"
#include "program/creators.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The editors are the field folder's; the order needs none of them here.
class NoEditors : public FieldCreator {
public:
    OpaquePtr<LineEdit> newLineEdit(R4prog *, QWidget *) override { return {}; }
    OpaquePtr<TextEdit> newTextEdit(R4prog *, QWidget *) override { return {}; }
    OpaquePtr<CheckEdit> newCheckEdit(R4prog *, QWidget *) override { return {}; }
    FeldEdit *feldEdit(LineEdit *) override { return nullptr; }
    FeldEdit *feldEdit(TextEdit *) override { return nullptr; }
    FeldEdit *feldEdit(CheckEdit *) override { return nullptr; }
    void showVlist(LineEdit *, KcfvlistClass *) override {}
};

struct Form {
    explicit Form(int fields) : prog(1, benchScreen())
    {
        win.widget = new QWidget;   // the window deletes it with the layouts
        win.widget->resize(1200, 900);
        topRecord = makeLayoutRecord(Laytyp::FREI, 1);
        top = new Glayout(topRecord.get(), nullptr, &prog, &win, win.widget);
        win.layouts.append(top);
        win.topLayout = top;
        // placed by hand, in an order unlike the reading order: the sort has work
        for (int i = 0; i < fields; ++i) {
            TestRec::Feld f;
            f.g.evsub = i + 1;
            f.valueLen = 8;
            const QByteArray rec = TestRec::kcgfeld(f);
            auto *field = new Gfeld(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), &prog);
            field->setParlayout(top);
            field->x = double((i * 7919) % 10) * 100;
            field->y = double((i * 104729) % (fields / 10 + 1)) * 20;
            top->objects.append(field);   // the layout owns it
        }
        win.widget->show();
    }

    R4prog prog;
    std::unique_ptr<KcglayoutClass> topRecord;
    R4winClass win;
    Glayout *top = nullptr;
};

void BM_SetFocusElemente(benchmark::State &state)
{
    ensureBenchApplication();
    static NoEditors noEditors;
    Creators::setFields(&noEditors);
    registerFocusLink();
    Form form(int(state.range(0)));
    for (auto _ : state) {
        form.win.tabOrderDirty = true;
        form.prog.setFocusElemente(&form.win);
        benchmark::DoNotOptimize(form.win.tabOrder.data());
    }
    if (form.win.tabOrder.size() != size_t(state.range(0)))
        state.SkipWithError("not every field is in the tab order");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetFocusElemente)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
