// demo_tree.cpp: the demo program's directory tree: a server tree of four columns
// (name, size, time of change, rights) in a window of its own or shown as a dialog,
// filled with three levels and walked to a file.
#include "demo/demo_tree.h"

#include "support/testrecords.h"
#include "support/testrecords_tree.h"

namespace {
using namespace TestRec;

struct Entry {
    quint8 level;
    const char *path;
    bool file;
    const char *modified;
    const char *size;
};

const Entry entries[] = {
    {1, "Projekte", false, "02.12.2026 08.15", "4.096"},
    {2, "Projekte/r4dwo", false, "14.12.2026 17.02", "4.096"},
    {3, "Projekte/r4dwo/docs", false, "11.12.2026 10.30", "4.096"},
    {3, "Projekte/r4dwo/README.md", true, "15.12.2026 06.31", "18.734"},
    {3, "Projekte/r4dwo/main.cpp", true, "09.12.2026 14.47", "2.310"},
    {2, "Projekte/Wyra", false, "01.10.2026 09.00", "4.096"},
    {3, "Projekte/Wyra/beispiel.wy", true, "30.09.2026 16.20", "731"},
    {1, "Archiv", false, "31.12.2025 23.59", "4.096"},
    {2, "Archiv/2025.zip", true, "31.12.2025 23.59", "104.857.600"},
};

// The tree's window and its entries; as a dialog, with a title bar.
QList<QByteArray> treeRecords(bool asDialog)
{
    TreeDef def;
    def.win = {Demo::treeNr, 1, 0, QStringLiteral("Ablage")};
    def.kind = 1;
    def.byte11 = 0x02;   // four columns
    def.root = QStringLiteral("Projekte/r4dwo/README.md");
    QByteArray window = kcftreeOf(def);
    if (asDialog) {
        putU8(window, 344 + 7, 1);      // the window part's title-bar flag
        putU8(window, 344 + 8, 0x20);   // window flag: shown as a dialog
    }
    QList<QByteArray> recs{window};
    for (const Entry &e : entries) {
        QByteArray rec = kcstree(Demo::treeNr, e.file ? 0x01 : 0x00, e.level, QString::fromLatin1(e.path));
        putDirinfo(rec, e.file ? QStringLiteral("rw-r--r--") : QStringLiteral("rwxr-xr-x"),
                   QString::fromLatin1(e.modified), QString::fromLatin1(e.size).rightJustified(19, QLatin1Char(' ')));
        recs << rec;
    }
    recs << kcstree(Demo::treeNr, 0x02, 1, QString());   // the listing's end: the tree walks to its path
    return recs;
}
} // namespace

QList<QByteArray> demoTree(qint32 win, qint32 parentLayout)
{
    Gpos g;
    g.parevnr = win;
    g.parlayevnr = parentLayout;
    g.evsub = 1;
    g.pos = 13;
    g.gro = 19;
    g.posFlags = 0x01;
    QList<QByteArray> recs = {kcgtext(g, TextLook(), QStringLiteral("Der Verzeichnisbaum steht im Fenster \"Ablage\"."))};

    recs << treeRecords(false);
    return recs;
}

QList<QByteArray> demoTreeDialog()
{
    QList<QByteArray> recs = treeRecords(true);
    recs << kcfcmd(0x01);   // the end of the block: show-all
    return recs;
}
