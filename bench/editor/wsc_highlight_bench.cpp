// wsc_highlight_bench.cpp: the highlighting of a checked program at 10,000 and 100,000
// lines (bodies of 20 to 200 lines; the larger one ends in a body of 20,000 lines): one
// keystroke at the end with its update request, highlighting and the frame painted
// offscreen; and one highlighting pass over the last screen alone.
#include "bench/benchapp.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "editor/feditbase.h"
#include "editor/wsc.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "program/wsclink.h"
#include "support/testrecords.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One body of `lines` statement lines: declarations, assignments, comments over two
// lines, literals, conditions, line comments.
void body(QByteArray &t, int number, int lines)
{
    t += "/* Rumpf " + QByteArray::number(number) + "\n   mit Kommentar */\n";
    t += "r" + QByteArray::number(number) + "(a (N, 4)) {\n";
    t += "    var x (X, 40), y (N, 4), z (N, 4);\n";
    for (int k = 0; k < lines; ++k) {
        switch (k % 5) {
        case 0: t += "    x = 'ein Text' /& \"noch einer\";\n"; break;
        case 1: t += "    y = a + " + QByteArray::number(k) + "; // Rest\n"; break;
        case 2: t += "    if (y > g) { g = y; }\n"; break;
        case 3: t += "    /* kurz */ z = y * 2;\n"; break;
        default: t += "    z = vgl(y, z);\n"; break;
        }
    }
    t += "    return;\n}\n";
}

// A program of about n lines; with `tail` the last body has that many lines.
QByteArray programm(int n, int tail)
{
    QByteArray t = "header() {}\nvar g (N, 4);\n";
    int lines = 2;
    int number = 0;
    const int upTo = n - tail;
    while (lines < upTo - 210) {
        const int len = 20 + (number * 37) % 181;
        body(t, number++, len);
        lines += len + 6;
    }
    body(t, number, tail > 0 ? tail : std::max(20, upTo - lines - 6));
    t += "main() {\n    return;\n}\n";
    return t;
}

struct HighlightBench {
    HighlightBench(int n, int tail)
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
        QByteArray rec = TestRec::kcfedit({7, 1, 0, QStringLiteral("lang.wrs")}, QStringLiteral("lang.wrs"),
                                          QStringLiteral("KK/lang.wrs"));
        rec[8] = 1;   // a program: checked
        auto d = std::make_shared<FeditData>(7);
        d->record = std::make_unique<KcfeditClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                   quint32(rec.size()));
        d->localPath = work.path() + QStringLiteral("/file/KK~lang.wrs");
        text = programm(n, tail);
        QFile f(d->localPath);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        window.resize(900, 700);
        win.evnr = 7;
        editor = new Fedit(d, &win, prog.get(), &window);
        editor->frame()->resize(window.size());
        window.show();   // offscreen: the frame counts its visible lines
        QCoreApplication::processEvents();
        data = d;
    }
    ~HighlightBench()
    {
        delete editor->frame();
        win.widget = nullptr;
        prog.reset();
    }
    // Loads the file and hands the editor the result of a check of it, made here.
    bool loadAndCheck()
    {
        if (!editor->loadFile(editor->localFilePath()))
            return false;
        Wsc checker(prog.get());
        WscRequest request;
        request.evnr = 7;
        request.kind = 1;
        request.fileName = QStringLiteral("lang.wrs");
        request.serverPath = QStringLiteral("KK/lang.wrs");
        request.shared = std::make_shared<WscShared>();
        request.data = std::make_unique<WscData>();
        request.data->text = text;
        checker.check(request);
        restarts = request.data->restarts.size();
        QCoreApplication::sendEvent(editor, new EventWscResult(7, 0, request.data.release()));
        QTextCursor c(editor->document());
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
        QCoreApplication::processEvents();
        return editor->checkResult() && !editor->checkResult()->text.isEmpty();
    }
    void keystroke(QImage &img)
    {
        QTextCursor c = editor->textCursor();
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
    QByteArray text;
    int restarts = 0;
    std::unique_ptr<R4prog> prog;
    QWidget window;
    R4winClass win;
    std::shared_ptr<FeditData> data;
    Fedit *editor = nullptr;
};
QTemporaryDir HighlightBench::logDir;

int tailOf(int n) { return n >= 100000 ? 20000 : 0; }

void BM_WscKeystrokeAtEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    HighlightBench b(n, tailOf(n));
    if (!b.loadAndCheck()) {
        state.SkipWithError("file not loaded or not checked");
        return;
    }
    QImage img(b.editor->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    b.keystroke(img);
    const int passes = b.editor->highlighter()->passCount();
    for (auto _ : state)
        b.keystroke(img);
    state.counters["passesPerKey"] =
        double(b.editor->highlighter()->passCount() - passes) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["restarts"] = double(b.restarts);
    state.counters["lexedFromLine"] = double(b.editor->highlighter()->passStartLine());
}
BENCHMARK(BM_WscKeystrokeAtEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_WscHighlightLastScreen(benchmark::State &state)
{
    const int n = int(state.range(0));
    HighlightBench b(n, tailOf(n));
    if (!b.loadAndCheck()) {
        state.SkipWithError("file not loaded or not checked");
        return;
    }
    Fedit *e = b.editor;
    const int last = e->document()->blockCount() - 1;
    const int first = std::max(0, last - e->visLines);
    const QTextBlock block = e->document()->findBlockByNumber(first);
    Wsc hl(b.prog.get());
    for (auto _ : state)
        hl.buildHighlightRanges(first, last, block, e->checkResult(), e);
    state.counters["tokens"] = double(hl.passTokens());
    state.counters["lexedFromLine"] = double(hl.passStartLine());
    state.counters["firstLine"] = double(first);
}
BENCHMARK(BM_WscHighlightLastScreen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same pass as the body rule alone makes it (no restart points): the cost the
// restart points save in a long last body.
void BM_WscHighlightLastScreenBodyRule(benchmark::State &state)
{
    const int n = int(state.range(0));
    HighlightBench b(n, tailOf(n));
    if (!b.loadAndCheck()) {
        state.SkipWithError("file not loaded or not checked");
        return;
    }
    Fedit *e = b.editor;
    const int last = e->document()->blockCount() - 1;
    const int first = std::max(0, last - e->visLines);
    const QTextBlock block = e->document()->findBlockByNumber(first);
    Wsc hl(b.prog.get());
    hl.setRestartsUsed(false);
    for (auto _ : state)
        hl.buildHighlightRanges(first, last, block, e->checkResult(), e);
    state.counters["tokens"] = double(hl.passTokens());
    state.counters["lexedFromLine"] = double(hl.passStartLine());
}
BENCHMARK(BM_WscHighlightLastScreenBodyRule)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Finding the restart points: once per check, on the worker.
void BM_WscFindRestarts(benchmark::State &state)
{
    const int n = int(state.range(0));
    WscData d;
    d.text = programm(n, tailOf(n));
    for (auto _ : state)
        Wsc::findRestarts(&d);
    state.counters["restarts"] = double(d.restarts.size());
}
BENCHMARK(BM_WscFindRestarts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
