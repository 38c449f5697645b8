// feditdiff_bench.cpp: the compare view's whole load: reading the comparison file, filling
// both panes, comparing and marking the rows, for a 10,000-line source against a version
// with 1 % of its lines changed, and against an unrelated text of as many lines.
#include "bench/benchapp.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "editor/feditbase.h"
#include "editor/feditdiff.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

const char *const words[] = {"int", "var", "count", "result", "buffer", "index", "return",
                             "if", "while", "for", "name", "value", "list", "table", "record",
                             "open", "close", "read", "write", "field"};

QString sourceLine(std::mt19937 &rng, int n)
{
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> indent(0, 3);
    return QString(indent(rng) * 4, QLatin1Char(' ')) + QString::fromLatin1(words[word(rng)])
           + QLatin1Char(' ') + QString::fromLatin1(words[word(rng)]) + QString::number(n) + QStringLiteral(" = ")
           + QString::fromLatin1(words[word(rng)]) + QLatin1Char('(') + QString::number(n * 7 % 1000)
           + QStringLiteral(", ") + QString::fromLatin1(words[word(rng)]) + QStringLiteral(");\n");
}

QStringList sourceLines(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(sourceLine(rng, i));
    return lines;
}

// One program with one text editor holding current and its compare view.
struct DiffBench {
    explicit DiffBench(const QString &current)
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
        baseData.login.posDiff = winposTyp{0, 20, 20, 1000, 700};
        QDir(work.path()).mkpath(QStringLiteral("file"));
        kcrbhwinfoTyp hw{};
        hw.len = 160;
        hw.mmPerPxX = 0.25;
        hw.mmPerPxY = 0.25;
        prog = std::make_unique<R4prog>(1, hw);
        prog->getGdraw()->init();
        QByteArray rec = TestRec::kcfedit({7, 1, 0, QStringLiteral("lang.wrs")}, QStringLiteral("lang.wrs"),
                                          QStringLiteral("KK/lang.wrs"));
        rec[8] = 0;   // no check: the comparison alone is measured
        auto d = std::make_shared<FeditData>(7);
        d->record = std::make_unique<KcfeditClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                   quint32(rec.size()));
        window.resize(900, 700);
        win.evnr = 7;
        editor = new Fedit(d, &win, prog.get(), &window);
        // as the editor loads a file: without the trailing line ends the reading cuts
        QString text = current;
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        editor->setPlainText(text);
        data = d;
        view = new FeditDiff(editor, nullptr);
        view->hide();
        otherPath = work.path() + QStringLiteral("/file/KK~alt~lang.wrs");
    }
    ~DiffBench()
    {
        delete view;
        delete editor->frame();
        win.widget = nullptr;
        prog.reset();
    }
    void writeOther(const QString &other)
    {
        QFile f(otherPath);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(other.toLatin1());
    }
    int markedRows() const
    {
        int n = 0;
        for (QTextBlock b = view->orgDocument()->begin(); b.isValid(); b = b.next())
            if (auto *d = static_cast<const BlockData *>(b.userData()); d && d->kind != 0)
                ++n;
        return n;
    }

    static QTemporaryDir logDir;
    bool appMade = (ensureWidgetApp(), true);   // before the first widget member
    QTemporaryDir work;
    std::unique_ptr<R4prog> prog;
    QWidget window;
    R4winClass win;
    std::shared_ptr<FeditData> data;
    Fedit *editor = nullptr;
    FeditDiff *view = nullptr;   // owned here: made without its editor's command
    QString otherPath;
};
QTemporaryDir DiffBench::logDir;

void loadAndCompare(benchmark::State &state, const QString &current, const QString &other)
{
    DiffBench b(current);
    b.writeOther(other);
    for (auto _ : state) {
        b.view->loadDiffFile(b.otherPath);
        b.view->hide();
    }
    state.counters["rows"] = double(b.view->orgDocument()->blockCount());
    state.counters["marked"] = double(b.markedRows());
}

void BM_CompareViewOnePercentChanged(benchmark::State &state)
{
    QStringList lines = sourceLines(1, 10000);
    const QString current = lines.join(QString());
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pick(0, lines.size() - 1);
    for (int k = 0; k < 100; ++k) {
        const int i = pick(rng);
        lines[i] = sourceLine(rng, i + 20000);
    }
    loadAndCompare(state, current, lines.join(QString()));
}
BENCHMARK(BM_CompareViewOnePercentChanged)->Unit(benchmark::kMillisecond);

// For scale: the load without any difference (both panes filled, every row recorded).
void BM_CompareViewEqual(benchmark::State &state)
{
    const QString text = sourceLines(1, 10000).join(QString());
    loadAndCompare(state, text, text);
}
BENCHMARK(BM_CompareViewEqual)->Unit(benchmark::kMillisecond);

// The engine's one-second processor-time budget bounds the comparison of such texts.
void BM_CompareViewUnrelatedTexts(benchmark::State &state)
{
    loadAndCompare(state, sourceLines(11, 10000).join(QString()), sourceLines(12, 10000).join(QString()));
}
BENCHMARK(BM_CompareViewUnrelatedTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
