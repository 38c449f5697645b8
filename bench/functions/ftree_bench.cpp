// ftree_bench.cpp: one listing of a local folder of 10,000 files into a shown tree of
// four columns with icons: the rows added (details, icons, the level's item) and the
// walk that the listing's end starts, which finds and selects the current path's file
// among them.
#include "bench/benchscreen.h"

#include "functions/ftree.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "program/r4prog.h"
#include "support/testrecords_tree.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace {

constexpr int entries = 10000;

struct TreeScene {
    TreeScene() : prog(1, benchScreen())
    {
        registerFtreeCreator();
        for (int i = 0; i < entries; ++i) {
            QFile f(dir.filePath(QStringLiteral("f%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(i % 4096, 'x'));
        }
        TestRec::TreeDef def;
        def.win = {90, 1, 0, QStringLiteral("Ablage")};
        def.flags = 0x08 | 0x02;   // the local file system, with icons
        def.kind = 1;
        def.byte11 = 0x02;         // four columns
        def.root = dir.filePath(QStringLiteral("f%1.txt").arg(entries / 2, 5, 10, QLatin1Char('0')));
        const QByteArray bytes = TestRec::kcftreeOf(def);
        tree = new R4Ftree(new KcftreeClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size())));
        prog.appendFtree(tree);   // the controller's
        view = new TreeView(tree, &prog, &host);
        const QStringList parts = R4Ftree::pathParts(dir.path(), '/');
        tree->startLevel = parts.size() - 1;
        top = new QStandardItem(parts.last());
        top->setData(1, TreeView::RoleLevel);
        top->setData(dir.path(), TreeView::RolePath);
        tree->model()->appendRow(top);
        host.resize(800, 600);
        host.show();
    }

    // Returns whether the walk selected a row.
    bool list()
    {
        QModelIndex at = top->index();
        view->getLocalDir(&at, top);
        return view->selectionModel()->hasSelection();
    }

    void clear()
    {
        top->removeRows(0, top->rowCount());
        view->selectionModel()->clearSelection();
    }

    QTemporaryDir dir;
    R4prog prog;
    QWidget host;
    R4Ftree *tree = nullptr;   // owned by prog
    TreeView *view = nullptr;  // owned by host
    QStandardItem *top = nullptr;
};

void BM_FtreeLocalListing(benchmark::State &state)
{
    ensureBenchApplication();
    static TreeScene scene;
    int selected = 0;
    for (auto _ : state) {
        selected += scene.list() ? 1 : 0;
        state.PauseTiming();
        scene.clear();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
    state.counters["selected"] = double(selected) / double(state.iterations());
}
BENCHMARK(BM_FtreeLocalListing)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
