// testrecords_random.cpp: the random record stream.
#include "support/testrecords_random.h"

#include "support/testrecords.h"
#include "support/testrecords_chart.h"
#include "support/testrecords_nest.h"
#include "support/testrecords_tree.h"

namespace TestRec {

namespace {
constexpr int winEvnrAt = 48;    // kcwwin: window number
constexpr int winFktAt = 53;     //   function (1 open, 7 close and remove, 8 close and re-create)
constexpr int layEvnrAt = 32;    // kcglayout: own number
constexpr int parevnrIn = 12;    // position block: window
constexpr int parlayIn = 16;     //   layout
constexpr qint32 firstDeepWindow = 800;   // windows of nested layouts: 800 ..
constexpr int deepWindowNrs = 48;          //   .. 847
constexpr int mostOpenDeep = 40;           // open at once: many windows on every show-all
constexpr qint32 firstBesideWindow = 850;  // windows of one layout beside the deep ones: 850 ..
constexpr int besideWindowNrs = 300;       //   .. 1149
} // namespace

int gposOffset(quint8 cmd)
{
    switch (cmd) {
    case 2: case 4: case 5: case 9: return 40;      // button, rectangle, slider, layout
    case 6: case 22: return 56;                      // frame, line
    case 13: case 16: case 23: case 27: case 29: case 30: return 16;   // list, ..., icon, graphic, texts, space
    case 8: case 19: return 48;                      // symbol, clock
    case 14: return 24;                              // state field
    case 11: return 208;                             // field
    case 10: case 15: return 32;                     // text, picture
    default: return -1;
    }
}

RandomStream::RandomStream(quint32 seed, const QList<QByteArray> &templates) : seedValue(seed), rng(seed)
{
    for (const QByteArray &r : templates) {
        if (r.size() < 8)
            continue;
        if (grp(r) == 'w' && cmd(r) == 1) {
            windows.append(r);
            if (r.size() >= winEvnrAt + 4)
                windowNrs.append(qint32(getU32(r, winEvnrAt)));
        } else if (grp(r) == 'g') {
            graphics.append(r);
            if (cmd(r) == 9 && r.size() >= layEvnrAt + 4)
                layoutNrs.append(qint32(getU32(r, layEvnrAt)));
        } else {
            others.append(r);
        }
    }
    if (windowNrs.isEmpty())
        windowNrs.append(1);
    if (layoutNrs.isEmpty())
        layoutNrs.append(1);
}

QList<QByteArray> RandomStream::next(int count)
{
    QList<QByteArray> out;
    out.reserve(count);
    while (out.size() < count) {
        // what a window of nested layouts still has to send comes first
        if (!pending.isEmpty()) {
            out.append(pending.takeFirst());
            continue;
        }
        // a run of the same record now and then: counts as a server sends them in bursts
        const QByteArray rec = one();
        if (rec.isEmpty())
            continue;   // a window of nested layouts began: its records are pending
        const int repeat = rng.bounded(20) == 0 ? 1 + rng.bounded(30) : 1;
        for (int i = 0; i < repeat && out.size() < count; ++i)
            out.append(rec);
    }
    return out;
}

qint32 RandomStream::anyWindow()
{
    // mostly the program's windows; some that were never opened or are closed
    if (rng.bounded(4) != 0)
        return windowNrs.at(int(rng.bounded(windowNrs.size())));
    return windowNrs.first() + 1 + qint32(rng.bounded(4));
}

qint32 RandomStream::anyLayout()
{
    if (rng.bounded(5) != 0)
        return layoutNrs.at(int(rng.bounded(layoutNrs.size())));
    return qint32(rng.bounded(200));
}

QByteArray RandomStream::windowRecord()
{
    QByteArray rec = windows.isEmpty() ? record('w', 1, 3128, 1) : windows.at(int(rng.bounded(windows.size())));
    static const quint8 fkts[] = {1, 1, 2, 3, 4, 5, 6, 7, 7, 8, 8};
    putU32(rec, winEvnrAt, quint32(anyWindow()));
    quint8 fkt = fkts[rng.bounded(int(sizeof fkts))];
    if ((left & WindowClose) && (fkt == 7 || fkt == 8))
        fkt = 1;
    putU8(rec, winFktAt, fkt);
    return rec;
}

void RandomStream::deepWindow()
{
    // Mostly a new window (up to 40 open: each block end shows them all), now and then
    // one of them closed; the nesting from a few layouts to a thousand.
    if (!deepOpen.isEmpty() && (deepOpen.size() >= mostOpenDeep || rng.bounded(4) == 0)) {
        const qint32 win = deepOpen.takeAt(int(rng.bounded(deepOpen.size())));
        pending.append(closeWindow(win));
        pending.append(kcfcmd(1));
        return;
    }
    qint32 win = firstDeepWindow + qint32(rng.bounded(deepWindowNrs));
    for (int i = 0; i < deepWindowNrs && deepOpen.contains(win); ++i)
        win = firstDeepWindow + (win - firstDeepWindow + 1) % deepWindowNrs;
    if (deepOpen.contains(win))
        return;
    static const int depths[] = {3, 20, 60, 200, 200, 400, 1000};
    deepOpen.append(win);
    pending.append(nestedWindow(win, depths[rng.bounded(int(sizeof depths / sizeof depths[0]))]));
}

void RandomStream::closesBesideDeep()
{
    // Windows of one layout that share the arrangement's container with the deep ones,
    // closed back to back in one batch, now and then a run of them opened first. Each
    // close used to lay out every deep window that stayed.
    if (deepOpen.isEmpty()) {
        deepWindow();
        return;
    }
    if (besideOpen.isEmpty() || rng.bounded(3) == 0) {
        const int open = 20 + int(rng.bounded(280));
        for (int i = 0; i < open && besideOpen.size() < besideWindowNrs; ++i) {
            qint32 win = firstBesideWindow + qint32(rng.bounded(besideWindowNrs));
            while (besideOpen.contains(win))
                win = firstBesideWindow + (win - firstBesideWindow + 1) % besideWindowNrs;
            besideOpen.append(win);
            pending.append(nestedWindow(win, 1));
        }
        return;
    }
    // some or all of them, in a random order, and one block end behind them
    int closing = 1 + int(rng.bounded(besideOpen.size()));
    while (closing-- > 0)
        pending.append(closeWindow(besideOpen.takeAt(int(rng.bounded(besideOpen.size())))));
    pending.append(kcfcmd(1));
}

QByteArray RandomStream::one()
{
    QByteArray rec;
    const int kind = int(rng.bounded(100));
    if (kind == 99 && rng.bounded(20) == 0 && !(left & DeepWindows)) {
        deepWindow();
        return QByteArray();
    }
    if (kind == 98 && rng.bounded(40) == 0 && !(left & BadFloods)) {
        badFlood();
        return QByteArray();
    }
    if (kind == 98 && rng.bounded(20) == 0 && !(left & DeepWindows)) {
        closesBesideDeep();
        return QByteArray();
    }
    if (kind < 4) {
        rec = windowRecord();
    } else if (kind < 10) {
        // the end of a command block; show-all, the arrangement editor and other flags
        static const qint32 flags[] = {0, 1, 1, 1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80};
        qint32 f = flags[rng.bounded(int(sizeof flags / sizeof flags[0]))];
        if (left & ArrangeEditor)
            f &= ~0x10;
        rec = kcfcmd(f);
    } else if (kind < 12) {
        rec = (left & Hwinfo) ? kcbwsize() : kcbhwinfo();
    } else if (kind < 14) {
        rec = kcbwsize();
    } else if (kind < 20) {
        rec = kcgcmd(quint64(1) << rng.bounded(16), anyLayout(), anyWindow());
    } else if (kind < 25 && !others.isEmpty()) {
        rec = others.at(int(rng.bounded(others.size())));
        if ((left & Models) && grp(rec) == 's')
            rec = kcfcmd(1);
    } else if (!graphics.isEmpty()) {
        rec = graphics.at(int(rng.bounded(graphics.size())));
        if (cmd(rec) == 9 && rng.bounded(3) == 0)
            putU32(rec, layEvnrAt, quint32(anyLayout()));
    } else {
        rec = kcfcmd(1);
    }
    mutateReferences(rec);
    mutateSize(rec);
    return rec;
}

QByteArray badRecord(quint32 i)
{
    const qint32 n = missingList + qint32(i / badRecordKinds % 8);
    switch (i % badRecordKinds) {
    case 0:
        return kcsdata(n, 0, 1, 2, 0, QByteArray("Zeile", 5));
    case 1:
        return kcsdataMl(n, quint16(n), n, QByteArray("Text"));
    case 2:
        return kcgchartw(quint32(n), quint32(n), 0x80000000u, 0, 1, {ChartValueDef{}});
    default:
        return record('x', quint8(1 + i % 7), 16);
    }
}

void RandomStream::badFlood()
{
    // a flood of one bad record or of several kinds, from a hundred to a thousand
    const int count = 100 + int(rng.bounded(1000));
    const quint32 kinds = rng.bounded(2) == 0 ? 1 : badRecordKinds;
    const quint32 first = rng.bounded(badRecordKinds * 8);
    for (int i = 0; i < count; ++i)
        pending.append(badRecord(kinds == 1 ? first : first + quint32(i)));
}

void RandomStream::mutateReferences(QByteArray &rec)
{
    if (grp(rec) != 'g' || rng.bounded(3) != 0)
        return;
    const int at = gposOffset(cmd(rec));
    if (at < 0 || rec.size() < at + 56)
        return;
    if (rng.bounded(2) == 0)
        putU32(rec, at + parevnrIn, quint32(anyWindow()));
    else
        putU32(rec, at + parlayIn, quint32(anyLayout()));
    // an update of an object that may not be there
    if (rng.bounded(4) == 0)
        putU32(rec, at + 8, rng.bounded(40));
}

void RandomStream::mutateSize(QByteArray &rec)
{
    const int roll = int(rng.bounded(20));
    if (roll == 0) {
        rec = cut(rec, 8 + rng.bounded(quint32(rec.size() - 7)));       // short: from the header on
    } else if (roll == 1) {
        const int more = 1 + int(rng.bounded(256));
        rec.append(QByteArray(more, char(rng.bounded(256))));
        putU32(rec, 0, quint32(rec.size()));                           // longer than its structure
    }
}

} // namespace TestRec
