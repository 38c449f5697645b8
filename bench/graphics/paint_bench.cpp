// paint_bench.cpp: cost of painting a layout of 5000 objects, once the whole layout
// and once a 100 x 100 exposed region; the second should cost about the share of
// objects in the region plus the walk over the list.
#include "bench/benchscreen.h"
#include "graphics/testgobj.h"

#include "core/basedata.h"
#include "graphics/glayout.h"
#include "net/records/kcgclasses.h"
#include "net/wire/kcg.h"
#include "program/r4prog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>

namespace {

constexpr int objectCount = 5000;
constexpr int columns = 100;     // 100 x 50 objects of 20 x 20 pixels: 2000 x 1000
constexpr int side = 20;

struct Scene {
    Scene() : prog(1, benchScreen())
    {
        kcglayoutTyp rec;
        std::memset(&rec, 0, sizeof rec);
        rec.hdr.len = sizeof rec;
        rec.hdr.grp = 'g';
        rec.hdr.cmd = 9;
        rec.laytyp = 8;          // FREI: objects where they are put
        rec.flags11 = 0x01 | 0x02;
        record = std::make_unique<KcglayoutClass>(&rec);
        layout = std::make_unique<Glayout>(record.get(), nullptr, &prog, nullptr, nullptr);
        Glayout &l = *layout;
        l.needsInit = 0;
        l.needsLayout = 0;
        l.backgroundBrush = QBrush(QColor(240, 240, 240));
        l.frameColour = Qt::black;
        l.frameWidth = 1;
        l.extentWidth = columns * side;
        l.extentHeight = objectCount / columns * side;
        for (int k = 0; k < objectCount; ++k) {
            const QColor c = QColor::fromHsv(k % 360, 200, 200);
            l.objects.append(TestGobj::px(k, (k % columns) * side, (k / columns) * side, side - 2,
                                          side - 2, c));
        }
        img = QImage(int(l.extentWidth), int(l.extentHeight), QImage::Format_ARGB32_Premultiplied);
    }

    // How many objects the last paints reached, per paint.
    double painted(int paints) const
    {
        long n = 0;
        for (Gobj *o : layout->objects)
            n += static_cast<TestGobj *>(o)->paintCount;
        return double(n) / paints;
    }

    R4prog prog;
    std::unique_ptr<KcglayoutClass> record;
    std::unique_ptr<Glayout> layout;
    QImage img;
};

void paintRegion(benchmark::State &state, const QRect &region)
{
    Scene s;
    int paints = 0;
    for (auto _ : state) {
        QPainter p(&s.img);
        p.setClipRect(region);   // as a paint event clips to its region
        QRect r = region;
        s.layout->paint(p, nullptr, &r);
        ++paints;
    }
    state.counters["objects"] = s.painted(paints);
}

void BM_PaintLayoutWhole(benchmark::State &state)
{
    paintRegion(state, QRect(0, 0, columns * side, objectCount / columns * side));
}
BENCHMARK(BM_PaintLayoutWhole)->Unit(benchmark::kMicrosecond);

void BM_PaintLayoutRegion100(benchmark::State &state)
{
    paintRegion(state, QRect(500, 300, 100, 100));
}
BENCHMARK(BM_PaintLayoutRegion100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
