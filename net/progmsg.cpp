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
#include <QThread>
#include <QTimer>

namespace {

struct Waiting {
    QObject *target = nullptr;
    QPair<QString, QString> key;   // title and text
    bool last = false;             // the last one that could wait: different ones count into it
    quint64 repeats = 1;
    quint64 others = 0;
    bool resting = false;          // shown, its repeats counted for a while without an event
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

namespace {

// Caller holds the mutex.
void forget(Gate &g, QHash<quint64, Waiting>::iterator it)
{
    const Waiting &w = *it;
    const auto t = g.byTarget.find(w.target);
    if (t != g.byTarget.end()) {
        if (w.last)
            t->last = 0;
        else
            t->byText.remove(w.key);
        if (t->byText.isEmpty() && !t->last)
            g.byTarget.erase(t);
    }
    g.byId.erase(it);
}

// Ends the rest of message id: what came meanwhile is posted as one event (post), or
// forgotten with the receiver.
void endRest(quint64 id, bool post)
{
    Gate &g = gate();
    QObject *target = nullptr;
    QPair<QString, QString> key;
    {
        QMutexLocker lock(&g.mutex);
        const auto it = g.byId.find(id);
        if (it == g.byId.end() || !it->resting)
            return;
        if (!post || it->repeats == 0) {
            forget(g, it);
            return;
        }
        it->resting = false;
        target = it->target;
        key = it->key;
    }
    QCoreApplication::postEvent(target, new EventShowMsg(key.first, key.second, id));
}

// Lives as long as a rest, a child of the receiver: a receiver deleted meanwhile takes the
// rest with it.
class Rest : public QObject {
public:
    Rest(quint64 id, QObject *receiver) : QObject(receiver), id(id)
    {
        QTimer::singleShot(MsgGate::restMs, this, [this] {
            endRest(this->id, true);
            this->id = 0;
            deleteLater();
        });
    }
    ~Rest() override
    {
        if (id)
            endRest(id, false);
    }

private:
    quint64 id;
};

} // namespace

quint64 MsgGate::take(quint64 id, quint64 *others, bool shown)
{
    if (others)
        *others = 0;
    Gate &g = gate();
    QObject *rests = nullptr;
    quint64 repeats = 1;
    {
        QMutexLocker lock(&g.mutex);
        const auto it = g.byId.find(id);
        if (it == g.byId.end())
            return 1;
        if (others)
            *others = it->others;
        repeats = it->repeats;
        // A message that came again while it waited keeps its place a while once shown: its
        // next repeats are counted, not posted one by one, so a flood does not keep the
        // receiver busy taking and the sender posting.
        if (shown && !it->last && repeats > 1 && it->target->thread() == QThread::currentThread()) {
            it->repeats = 0;
            it->others = 0;
            it->resting = true;
            rests = it->target;
        } else {
            forget(g, it);
        }
    }
    if (rests)
        new Rest(id, rests);
    return repeats;
}

int MsgGate::held()
{
    Gate &g = gate();
    QMutexLocker lock(&g.mutex);
    return g.byId.size();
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
