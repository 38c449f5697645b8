// progmsg.cpp: posting a numbered message to the program controller, and the gate that
// keeps one waiting event per message and counts its repeats.
#include "net/progmsg.h"

#include "core/ptx.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPair>

namespace {

struct Waiting {
    QObject *target = nullptr;
    QPair<QString, QString> key;   // title and text
    bool last = false;             // the last one that could wait: different ones count into it
    quint64 repeats = 1;
    quint64 others = 0;
};

struct TargetWaits {
    QHash<QPair<QString, QString>, quint64> byText;   // message -> id
    quint64 last = 0;                                 // id of the last one that could wait
};

struct Gate {
    QMutex mutex;
    quint64 nextId = 1;
    QHash<quint64, Waiting> byId;
    QHash<QObject *, TargetWaits> byTarget;
};

Gate &gate()
{
    static Gate g;
    return g;
}

} // namespace

void postShowMsg(QObject *target, const QString &title, const QString &text)
{
    if (!target)
        return;
    Gate &g = gate();
    quint64 id = 0;
    {
        QMutexLocker lock(&g.mutex);
        TargetWaits &t = g.byTarget[target];
        const QPair<QString, QString> key(title, text);
        const auto it = t.byText.constFind(key);
        if (it != t.byText.constEnd()) {
            ++g.byId[*it].repeats;
            return;
        }
        if (t.last) {
            Waiting &w = g.byId[t.last];
            if (w.key == key)
                ++w.repeats;
            else
                ++w.others;
            return;
        }
        id = g.nextId++;
        Waiting w;
        w.target = target;
        w.key = key;
        if (t.byText.size() >= msgsWaitingMost - 1) {
            w.last = true;
            t.last = id;
        } else {
            t.byText.insert(key, id);
        }
        g.byId.insert(id, w);
    }
    // posted outside the lock: an event Qt deletes at once takes the lock in its destructor
    QCoreApplication::postEvent(target, new EventShowMsg(title, text, id));
}

quint64 MsgGate::take(quint64 id, quint64 *others)
{
    if (others)
        *others = 0;
    Gate &g = gate();
    QMutexLocker lock(&g.mutex);
    const auto it = g.byId.find(id);
    if (it == g.byId.end())
        return 1;
    const Waiting w = *it;
    g.byId.erase(it);
    const auto t = g.byTarget.find(w.target);
    if (t != g.byTarget.end()) {
        if (w.last)
            t->last = 0;
        else
            t->byText.remove(w.key);
        if (t->byText.isEmpty() && !t->last)
            g.byTarget.erase(t);
    }
    if (others)
        *others = w.others;
    return w.repeats;
}

QString repeatNote(quint64 n)
{
    return n < 2 ? QString() : QStringLiteral(" (%1 mal gemeldet)").arg(n);
}

QString othersNote(quint64 others)
{
    return others == 0 ? QString()
                       : QStringLiteral(" (dahinter %1 weitere Meldungen, siehe Protokoll)").arg(others);
}

void postProgMsg(ProgLink *link, const Ptx *ptx, int n, const QString &extra)
{
    netLog(n, extra, 'F');
    if (!link || !link->linkObject())
        return;
    const QString title = ptx ? ptx->getTx(n) : QString::number(n);
    QString text = numberedText(ptx, n);
    text += extra;
    if (link->hasProgram())
        text = link->programName() + QStringLiteral(": ") + text;
    postShowMsg(link->linkObject(), title, text);
}

QString numberedText(const Ptx *ptx, int n) { return ptx ? ptx->getLtx(n, 0) : QStringLiteral("(%1)").arg(n); }
