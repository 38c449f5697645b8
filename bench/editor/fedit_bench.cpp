// fedit_bench.cpp: the source editor on a long unchecked document: one keystroke at its
// end with the update request it causes and the frame painted offscreen (gutter, text
// and overview strip), at 10,000 and 100,000 lines; the load of such a file; the next
// search hit with its marking of the visible lines against a scan of every hit; and
// replace all.
#include "bench/benchapp.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "editor/feditbase.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One program with one editor of a text file (kind 0: no check) of n lines.
struct EditorBench {
    explicit EditorBench(int n)
    {
        static bool once = false;
        if (!once) {
            once = true;
            static basedataTyp models;
            loadModDefaults(nullptr, &models);
            baseData.moddes = models.moddes;
            baseData.modfab = models.modfab;
            baseData.modfon = models.modfon;
            baseData.modkno = models.modkno;
            static Ptx texts(QStringLiteral(":/pts/r4dwo.pts"), char(4));
            baseData.ptxDwo = &texts;
            DwoPrt::open(&baseData, logDir.path(), false);
        }
        baseData.basePfad = work.path();
        QDir(work.path()).mkpath(QStringLiteral("file"));
        kcrbhwinfoTyp hw{};
        hw.len = 160;
        hw.mmPerPxX = 0.25;
        hw.mmPerPxY = 0.25;
        prog = std::make_unique<R4prog>(1, hw);
        prog->getGdraw()->init();
        QByteArray rec = TestRec::kcfedit({7, 1, 0, QStringLiteral("lang.txt")}, QStringLiteral("lang.txt"),
                                          QStringLiteral("KK/lang.txt"));
        rec[8] = 0;   // a text file: no check
        auto d = std::make_shared<FeditData>(7);
        d->record = std::make_unique<KcfeditClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                   quint32(rec.size()));
        d->localPath = work.path() + QStringLiteral("/file/KK~lang.txt");
        QFile f(d->localPath);
        f.open(QIODevice::WriteOnly);
        for (int i = 1; i <= n; ++i)
            f.write("line " + QByteArray::number(i) + " of the long document, some text to lay out\n");
        f.close();
        window.resize(900, 700);
        win.evnr = 7;
        editor = new Fedit(d, &win, prog.get(), &window);
        editor->frame()->resize(window.size());
        data = d;
    }
    ~EditorBench()
    {
        delete editor->frame();
        win.widget = nullptr;
        prog.reset();
    }
    bool load() { return editor->loadFile(editor->localFilePath()); }
    // One keystroke at the end, its update request and the whole frame painted.
    void keystroke(QImage &img)
    {
        QTextCursor c(editor->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("x"));
        editor->setTextCursor(c);
        QCoreApplication::processEvents();
        QPainter p(&img);
        editor->frame()->render(&p);
    }

    static QTemporaryDir logDir;
    bool appMade = (ensureWidgetApp(), true);   // before the first widget member
    QTemporaryDir work;
    std::unique_ptr<R4prog> prog;
    QWidget window;
    R4winClass win;
    std::shared_ptr<FeditData> data;
    Fedit *editor = nullptr;
};
QTemporaryDir EditorBench::logDir;

void BM_FeditKeystrokeAtEnd(benchmark::State &state)
{
    EditorBench b(int(state.range(0)));
    if (!b.load()) {
        state.SkipWithError("file not loaded");
        return;
    }
    QImage img(b.editor->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    b.keystroke(img);   // the first paint lays the visible part out
    for (auto _ : state)
        b.keystroke(img);
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditKeystrokeAtEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FeditLoad(benchmark::State &state)
{
    EditorBench b(int(state.range(0)));
    for (auto _ : state)
        if (!b.load())
            state.SkipWithError("file not loaded");
}
BENCHMARK(BM_FeditLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The next hit of a text that every line holds, with the marking of the hits in the
// visible lines that follows each search.
void BM_FeditSearchNext(benchmark::State &state)
{
    EditorBench b(int(state.range(0)));
    if (!b.load()) {
        state.SkipWithError("file not loaded");
        return;
    }
    b.editor->frame()->searchField()->setText(QStringLiteral("document"));
    b.editor->suchenOnOf(false);
    for (auto _ : state)
        b.editor->suchenNeu(true);
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditSearchNext)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What marking every hit of the document would cost: the scan the visible-lines rule
// avoids (the reference for BM_FeditSearchNext).
void BM_FeditFindAllHits(benchmark::State &state)
{
    EditorBench b(int(state.range(0)));
    if (!b.load()) {
        state.SkipWithError("file not loaded");
        return;
    }
    QTextDocument *doc = b.editor->document();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (QTextCursor c = doc->find(QStringLiteral("document"), 0); !c.isNull();
             c = doc->find(QStringLiteral("document"), c.selectionEnd()))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_FeditFindAllHits)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Replace all: one hit per line replaced by a longer text, in one edit block.
void BM_FeditReplaceAll(benchmark::State &state)
{
    EditorBench b(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!b.load()) {
            state.SkipWithError("file not loaded");
            return;
        }
        b.editor->frame()->searchField()->setText(QStringLiteral("long"));
        b.editor->frame()->replaceField()->setText(QStringLiteral("longer"));
        b.editor->suchenOnOf(false);
        b.editor->searchText = QStringLiteral("long");
        b.editor->replaceText = QStringLiteral("longer");
        state.ResumeTiming();
        b.editor->tauschAll();
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditReplaceAll)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
