// fedit_check_bench.cpp: a real source editor applies a check result on the GUI thread
// (the steps of its arrival: line records, error marks and their messages, comments,
// the method list of the current editor, the overview strip's error lines) for
// generated programs of 10,000 and 100,000 lines. The checks run untimed before each
// application, on a worker thread as in the client.
#include "bench/benchapp.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "editor/feditbase.h"
#include "editor/wsc.h"
#include "editor/wsccheck.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/wire/kcflist.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr qint32 methodNr = 5;

// Ten lines per body: a documentation block, a trailing comment, a local section, a
// bracket block and a blank line; every 50th body holds an error.
QByteArray program(int lines)
{
    QByteArray t = "header() {}\n";
    int n = 1;
    for (int body = 0; n + 10 <= lines; ++body, n += 10) {
        const QByteArray b = QByteArray::number(body);
        t += "/**\n * @brief f" + b + " counts\n */\n";
        t += "f" + b + "(x (N, 4)) { // body " + b + "\n";
        t += "    var a (N, 4);\n";
        t += body % 50 == 7 ? "    a = ;\n" : "    a = x + 1;\n";
        t += "    if (a > 2) { a = 0; }\n";
        t += "    return;\n}\n\n";
    }
    t += "main() { return; }\n";
    return t;
}

// One program with one checking editor of the generated program, current, with its
// method list.
struct CheckBench {
    explicit CheckBench(int n)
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
        // the method list: line, name, description, file
        std::vector<uchar> rec(sizeof(kcflistTyp), 0);
        const quint32 len = quint32(rec.size());
        memcpy(rec.data(), &len, 4);
        rec[13] = 4;
        const quint16 widths[4] = {6, 60, 120, 128};
        memcpy(rec.data() + offsetof(kcflistTyp, colLen), widths, sizeof widths);
        list.evnr = methodNr;
        list.def = new KcflistClass(rec.data(), len);
        prog->addFlist(&list);

        QByteArray er = TestRec::kcfedit({7, 1, 0, QStringLiteral("bench.wyr")}, QStringLiteral("bench.wyr"),
                                         QStringLiteral("prog/bench.wyr"));
        er[8] = 1;   // a program: checked
        qToLittleEndian<qint32>(methodNr, er.data() + 28);
        auto d = std::make_shared<FeditData>(7);
        d->record = std::make_unique<KcfeditClass>(reinterpret_cast<const uchar *>(er.constData()),
                                                   quint32(er.size()));
        d->localPath = work.path() + QStringLiteral("/file/prog~bench.wyr");
        QFile f(d->localPath);
        f.open(QIODevice::WriteOnly);
        f.write(program(n));
        f.close();
        window.resize(900, 700);
        win.evnr = 7;
        editor = new Fedit(d, &win, prog.get(), &window);
        editor->frame()->resize(window.size());
        data = d;
        loaded = editor->loadFile(d->localPath);
        prog->aktFedit = editor;
        worker.moveToThread(&thread);
        thread.start();
    }
    ~CheckBench()
    {
        thread.quit();
        thread.wait();
        delete editor->frame();
        win.widget = nullptr;
        prog->removeFlist(&list);
        prog.reset();
    }
    // The editor's text checked on the worker, as its request would be.
    std::unique_ptr<WscData> checked()
    {
        WscRequest r;
        r.evnr = 7;
        r.kind = 1;
        r.fileName = QStringLiteral("prog/bench.wyr");
        r.serverPath = QStringLiteral("prog/bench.wyr");
        r.shared = std::make_shared<WscShared>();
        r.data = std::make_unique<WscData>();
        r.data->text = editor->toPlainText().toUtf8();
        QMetaObject::invokeMethod(&worker, [&] { worker.check(r); }, Qt::BlockingQueuedConnection);
        return std::move(r.data);
    }

    static QTemporaryDir logDir;
    bool appMade = (ensureWidgetApp(), true);   // before the first widget member
    QTemporaryDir work;
    std::unique_ptr<R4prog> prog;
    FlistData list;
    QWidget window;
    R4winClass win;
    std::shared_ptr<FeditData> data;
    Fedit *editor = nullptr;
    bool loaded = false;
    Wsc worker{nullptr};
    QThread thread;
};
QTemporaryDir CheckBench::logDir;

void BM_FeditApplyCheckResult(benchmark::State &state)
{
    CheckBench b(int(state.range(0)));
    WscCheck *check = b.editor->wscCheck();
    if (!b.loaded || !check) {
        state.SkipWithError("no checking editor");
        return;
    }
    qint64 messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<WscData> result = b.checked();
        state.ResumeTiming();
        check->resultArrived(std::move(result));
        messages = check->current()->meldungen.size();
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["messages"] = double(messages);
    state.counters["errorLines"] = double(b.editor->errorLines().size());
    state.counters["rows"] = double(b.list.rows.size());
}
BENCHMARK(BM_FeditApplyCheckResult)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
