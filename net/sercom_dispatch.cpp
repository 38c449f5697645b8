// sercom_dispatch.cpp: sendCmd, comandReceived with the dispatch by group letter,
// the debug trace of both directions, wrongPacket and the hand-off with the controller.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "net/cmdnames.h"
#include "net/events/events.h"
#include "net/events/handoff.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/progmsg.h"
#include "net/records/kceevent.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <cstring>

namespace {

// The length field of the record at rec; fewer than its 4 bytes left are read as far
// as they go, so zero padding there reads as length 0.
quint32 recordLength(const uchar *rec, quint32 left)
{
    if (left >= 4)
        return getU32le(rec);
    quint32 len = 0;
    for (quint32 i = 0; i < left; ++i)
        len |= quint32(rec[i]) << (8 * i);
    return len;
}

// Records whose handling is a hand-off to the controller (layouts, graphic commands)
// and that post nothing else unless they fail: the controller's thread can handle a
// run of them itself.
bool runsInGui(quint8 grp, quint8 cmd) { return grp == 'g' && (cmd == 1 || cmd == 9); }
// The most records of one run: between runs the GUI thread gets to its other events.
constexpr int runMax = 64;
} // namespace

int Sercom::sendCmd(kchcmdTyp *hcmd, bool flush, bool dofree)
{
    if (!hcmd) {
        netLog('F', QStringLiteral("Error trying to call sendCmd with nullptr"));
        return -1;
    }
    if (state.load() == 4) {
        if (dofree)
            std::free(hcmd);
        return -1;
    }
    const quint32 len = hcmd->len;
    // a record that could never fit the buffer, or has no room for its own header
    if (len < sizeof(kchcmdTyp) || len >= sendCap) {
        netLog('F', QStringLiteral("sendCmd: record length %1 refused: ").arg(len) + cmdName(hcmd->grp, hcmd->cmd));
        if (dofree)
            std::free(hcmd);
        return -1;
    }
    if (len >= sendFree)
        sendPack();
    if (isDebug())
        traceSend(hcmd->grp, hcmd->cmd, len);
    std::memcpy(sendBuf + sendLen, hcmd, len);
    sendLen += len;
    sendFree -= len;
    if (flush)
        sendPack();
    if (dofree)
        std::free(hcmd);
    return 0;
}

int Sercom::sendOwnEevent(quint8 evtyp, quint8 evfkt, quint32 evnr, qint32 evsub, quint32 len)
{
    kceeventTyp *rec = newEevent();
    if (!rec)
        return -1;
    rec->evtyp = evtyp;
    rec->evfkt = evfkt;
    rec->evnr = evnr;
    rec->evsub = evsub;
    // only the two lengths the protocol knows: the whole record or the part before the text
    rec->hdr.len = len == kceeventNoText ? kceeventNoText : quint32(sizeof(kceeventTyp));
    return sendCmd(&rec->hdr, true, true);
}

void Sercom::comandReceived()
{
    if (r4prog && r4prog->takeReconnectQuestion() && r4prog->linkObject())
        QCoreApplication::postEvent(r4prog->linkObject(), new QEvent(r4EventType(R4Ev::QuestionDone)));

    const quint32 end = plainLen > 0 ? quint32(plainLen) : 0;
    quint32 off = 0;
    // Each record that a hand-off ends costs two thread wake-ups; a run of them goes
    // over whole, and the records before ownUntil are handled here one by one (their
    // run was not taken).
    QObject *link = r4prog ? r4prog->linkObject() : nullptr;
    const bool runs = link && link->thread() != QThread::currentThread();
    quint32 ownUntil = 0;
    const bool debug = isDebug();
    const quint32 lastPause = lastPausingRecord(end);
    while (off < end) {
        if (runs && off >= ownUntil) {
            const quint32 runEnd = guiRunAt(off, end);
            if (runEnd > off) {
                const quint32 reached = handRunOver(off, runEnd);
                if (reached == off)
                    ownUntil = runEnd;
                off = reached;
                continue;
            }
        }
        const quint32 left = end - off;
        const uchar *rec = plainBuf + off;
        const quint32 len = recordLength(rec, left);
        // a length of 0 ends the packet's records: zero padding behind the last one
        if (len == 0)
            break;
        const quint8 grp = left > 4 ? rec[4] : 0;
        const quint8 cmd = left > 5 ? rec[5] : 0;
        if (debug)
            traceRecv(grp, cmd, len);
        if (len > recordMaxLen) {
            if (r4prog && r4prog->linkObject())
                QMetaObject::invokeMethod(r4prog->linkObject(), "progEnde", Qt::QueuedConnection);
            showMsg(0, QStringLiteral(" Die erhaltenen Daten überschreiten die max. Datenstrukur "
                                      "(Erlaubt:%1 <-> Tatsächlich:%2) -> ABBRUCH")
                           .arg(recordMaxLen).arg(len));
            break;
        }
        if (len < sizeof(kchcmdTyp) || len > left) {
            // no record can be found behind this one: the connection is unusable
            showMsg(0, QStringLiteral(" Ungültige Datensatzlänge (Länge:%1 <-> Verfügbar:%2) -> ABBRUCH")
                           .arg(len).arg(left));
            dropConnection();
            break;
        }
        // the batch goes on: the controller may leave painting paused for what follows
        moreWaiting.store(off < lastPause, std::memory_order_release);
        handleRecord(rec, len);
        moreWaiting.store(false, std::memory_order_release);
        off += len;
    }
    plainLen = 0;
}

bool Sercom::pausesPainting(quint8 grp, quint8 cmd)
{
    return (grp == 'f' && cmd == 8) || (grp == 'g' && cmd == 1) || (grp == 'w' && cmd == 1);
}

quint32 Sercom::lastPausingRecord(quint32 end) const
{
    quint32 last = 0;
    for (quint32 at = 0; end - at >= sizeof(kchcmdTyp);) {
        const uchar *rec = plainBuf + at;
        const quint32 len = getU32le(rec);
        if (len < sizeof(kchcmdTyp) || len > end - at)
            break;   // padding or a broken record: the dispatch loop deals with it
        if (pausesPainting(rec[4], rec[5]))
            last = at;
        at += len;
    }
    return last;
}

void Sercom::handleRecord(const uchar *rec, quint32 len)
{
    const quint8 grp = rec[4];
    const quint8 cmd = rec[5];
    // the server's filler: skipped without a copy
    if (grp == 'h')
        return;
    std::memcpy(recBuf, rec, len);
    if (recDirty > len)
        std::memset(recBuf + len, 0, recDirty - len);
    recDirty = len;
    auto *hcmd = reinterpret_cast<kchcmdTyp *>(recBuf);
    if (pausesPainting(grp, cmd))
        freezePainting();
    dispatch(hcmd);
}

quint32 Sercom::guiRunAt(quint32 off, quint32 end) const
{
    int records = 0;
    quint32 at = off;
    while (at < end && records < runMax) {
        const quint32 left = end - at;
        if (left < sizeof(kchcmdTyp))
            break;
        const uchar *rec = plainBuf + at;
        const quint32 len = getU32le(rec);
        // what the dispatcher refuses or reports is left to it
        if (len < sizeof(kchcmdTyp) || len > left || len > recordMaxLen)
            break;
        if (rec[4] != 'h') {
            if (!runsInGui(rec[4], rec[5]))
                break;
            ++records;
        } else if (records == 0) {
            break;
        }
        at += len;
    }
    return records >= 2 ? at : off;
}

quint32 Sercom::handRunOver(quint32 from, quint32 to)
{
    // The controller's thread handles the records as this thread would, while this one
    // sleeps: their own hand-offs are then calls in that thread, and what they change
    // of this connection (the target, the receive buffer) is handed back with the
    // release. The work never outlives this call: it is given up or ends first.
    quint32 reached = from;
    auto work = std::make_shared<HandedWork>([this, from, to, &reached] { reached = runRecords(from, to); });
    auto *ev = EventObject::carrying(R4Ev::GraphicRun, 0, new std::shared_ptr<HandedWork>(work));
    if (postHandOff(r4prog ? r4prog->linkObject() : nullptr, ev, ev->handOff)) {
        while (!handOffSem->tryAcquire(1, 100)) {
            // a run not begun is given up when the thread is to end; one begun ends first
            if (QThread::currentThread()->isInterruptionRequested() && work->giveUp()) {
                handOffSem = std::make_shared<QSemaphore>(0);
                return from;
            }
        }
    }
    // released without the work done (the event was dropped): it is never done now
    if (!work->isDone())
        work->giveUp();
    return work->isDone() ? reached : from;
}

quint32 Sercom::runRecords(quint32 from, quint32 to)
{
    const bool debug = isDebug();
    const quint32 posted = postedLater.load(std::memory_order_relaxed);
    QThread *own = thread();
    quint32 off = from;
    while (off < to && !(own && own->isInterruptionRequested())) {
        const uchar *rec = plainBuf + off;
        const quint32 len = getU32le(rec);
        if (debug)
            traceRecv(rec[4], rec[5], len);
        handleRecord(rec, len);
        off += len;
        // a message is handled before what the next record hands over, as it is when
        // this connection handles the records one by one
        if (postedLater.load(std::memory_order_relaxed) != posted)
            break;
    }
    return off;
}

void Sercom::dispatch(kchcmdTyp *hcmd)
{
    switch (hcmd->grp) {
    case 'a': processAnm(hcmd); break;
    case 'b': processSrq(hcmd); break;
    case 'c': processCrq(hcmd); break;
    case 'd': processDat(hcmd); break;
    case 'f': processFkt(hcmd); break;
    case 'g': processGra(hcmd); break;
    case 'h': break;   // the server's keep-alive filler: nothing to do
    case 'i': processIni(hcmd); break;
    case 'r': processRep(hcmd); break;
    case 's': processSrp(hcmd); break;
    case 'w': processWin(hcmd); break;
    default: {
        if (!r4prog || !r4prog->linkObject())
            break;
        const Ptx *ptx = base ? base->ptxDwo : nullptr;
        const QChar letter = (hcmd->grp >= 0x20 && hcmd->grp < 0x7f) ? QChar(hcmd->grp) : QChar('?');
        const QString text = (ptx ? ptx->getLtx(32, 0) : QStringLiteral("(32)"))
                             + QStringLiteral("cmgr:") + letter + QStringLiteral(" cmd:") + QString::number(hcmd->cmd);
        postShowMsg(r4prog->linkObject(), ptx ? ptx->getTx(32) : QStringLiteral("32"), text);
        break;
    }
    }
}

// Before a bulk update the controller stops painting for a moment; the connection
// waits until it has done so.
void Sercom::freezePainting()
{
    if (!r4prog || !r4prog->linkObject() || !r4prog->isPaintingOn() || !r4prog->hasMainWidget())
        return;
    if (base && base->psPort != 0)
        return;
    auto *ev = new EventObject(R4Ev::Freeze, 0, &traceText);
    postAndWait(r4prog->linkObject(), ev, ev->handOff);
}

bool Sercom::postAndWait(QObject *target, QEvent *ev, HandOff &handOff)
{
    if (!postHandOff(target, ev, handOff))
        return target != nullptr;
    return waitHandOff();
}

bool Sercom::postHandOff(QObject *target, QEvent *ev, HandOff &handOff)
{
    if (!target) {
        delete ev;
        return false;
    }
    if (target->thread() == QThread::currentThread()) {
        // same thread (a tool without a GUI thread): deliver at once instead of waiting on ourselves
        QCoreApplication::sendEvent(target, ev);
        delete ev;
        return false;
    }
    // One semaphore serves every hand-over of this connection: at most one is pending,
    // and the event holds a share of it, so a release after this connection is gone
    // touches nothing freed.
    handOff = HandOff(handOffSem);
    QCoreApplication::postEvent(target, ev);
    return true;
}

bool Sercom::waitHandOff()
{
    while (!handOffSem->tryAcquire(1, 100)) {
        if (QThread::currentThread()->isInterruptionRequested()) {
            // The event may still be handled and release later: that permit must not
            // answer a later hand-over, so later ones wait on a fresh semaphore.
            handOffSem = std::make_shared<QSemaphore>(0);
            return false;
        }
    }
    return true;
}

void Sercom::wrongPacket(char kind, kchcmdTyp *hcmd)
{
    const QString name = hcmd ? cmdName(hcmd->grp, hcmd->cmd) : QStringLiteral("unknown");
    netLog('F', name + (kind == 'n' ? QStringLiteral(" not implemented Packet") : QStringLiteral(" wrong Packet")));
}

bool Sercom::isDebug() const { return DwoPrt::getPrtTyp() == 'D'; }

void Sercom::traceLine(const QString &line)
{
    traceText = line;
    netLog('D', line);
}

void Sercom::traceRecv(quint8 grp, quint8 cmd, quint32 len)
{
    if (sentRepeat > 1) {
        traceLine(QStringLiteral("seeq%1:%2").arg(slot).arg(sentRepeat));
        sentRepeat = 0;
        sentGrp = 0;
    }
    if (recvRepeat > 0 && grp == recvGrp && cmd == recvCmd) {
        ++recvRepeat;
        return;
    }
    if (recvRepeat > 1)
        traceLine(QStringLiteral("reeq%1:%2").arg(slot).arg(recvRepeat));
    traceLine(QStringLiteral("recv%1:").arg(slot) + cmdName(grp, cmd) + QStringLiteral(" lenc ") + QString::number(len));
    recvRepeat = 1;
    recvGrp = grp;
    recvCmd = cmd;
}

void Sercom::traceSend(quint8 grp, quint8 cmd, quint32 len)
{
    if (recvRepeat > 1) {
        traceLine(QStringLiteral("reeq%1:%2").arg(slot).arg(recvRepeat));
        recvRepeat = 0;
        recvGrp = 0;
    }
    if (grp == 'e' || (sentRepeat > 0 && grp == sentGrp && cmd == sentCmd)) {
        ++sentRepeat;
        return;
    }
    if (sentRepeat > 1)
        traceLine(QStringLiteral("seeq%1:%2").arg(slot).arg(sentRepeat));
    traceLine(QStringLiteral("send%1:").arg(slot) + cmdName(grp, cmd) + QStringLiteral(" lenc ") + QString::number(len));
    sentRepeat = 1;
    sentGrp = grp;
    sentCmd = cmd;
}
