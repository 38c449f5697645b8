// sercom_srq.cpp: handler of command group b (server requests): program start and end,
// the hardware record, font metrics, server messages and the companion program, and
// the calendar export's request.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/localprogramgate.h"
#include "net/companion.h"
#include "net/events/events.h"
#include "net/fontmeasure.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/proglink.h"
#include "net/records/kcbclasses.h"
#include "net/recordio.h"
#include "net/records/kciclasses.h"
#include "net/wire/kcb.h"

#include <QCoreApplication>
#include <QFont>
#include <QMutex>
#include <QPointer>
#include <QTextCodec>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// baseData.hwinfo is read here for a reply while another connection's queued call
// may be writing it in the GUI thread.
QMutex hwinfoMutex;

constexpr quint32 fsizeCharsAt = 24;

// A byte code as a character of the server's 8-bit set (the locale's codec once the
// server named it); codes above a byte are taken as they are.
QChar byteChar(int code)
{
    if (code < 0 || code > 255)
        return QChar(ushort(code));
    const char b = char(code);
    if (QTextCodec *codec = QTextCodec::codecForLocale()) {
        const QString s = codec->toUnicode(&b, 1);
        if (s.size() == 1)
            return s.at(0);
    }
    return QChar(ushort(code));
}
} // namespace

void Sercom::processSrq(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 1: processKcbprog(hcmd); break;
    case 2: processKcbhwinfo(); break;
    case 3: processKcbende(hcmd); break;
    case 4: sendFsize(reinterpret_cast<kcbfsizeTyp *>(hcmd)); break;
    case 5: break;   // kcbwsize: accepted, nothing to do
    case 6: handleKkmsg(new KcbkkmsgClass(recBuf, hcmd->len)); break;
    case 7: {
        // zero-filled to its 24 bytes; the export reads nothing of it
        KcbicalClass rec(recBuf, hcmd->len);
        handleIcal(&rec);
        break;
    }
    default: wrongPacket('w', hcmd); break;
    }
}

void Sercom::processKcbprog(kchcmdTyp *hcmd)
{
    auto *rec = new KcbprogClass(recBuf, hcmd->len);   // handed on below
    if (rec->progArt == 2) {
        // a program of its own: the main window opens a slot with a new connection
        postToMainwin(new EventNewProg(rec));
        return;
    }
    const quint8 progSlot = rec->progSlot;
    const QString name = rec->progName;
    const QString text96 = rec->text96;
    if (r4prog)
        r4prog->setProgram(rec);
    else
        delete rec;

    constexpr quint32 replyLen = 268;
    auto *reply = static_cast<uchar *>(std::calloc(1, replyLen));   // freed by sendCmd
    if (reply) {
        putU32le(reply, replyLen);
        putU16le(reply + 4, cmdCode('r', 2));
        reply[9] = quint8(slot);
        reply[10] = progSlot;
        sendCmd(reinterpret_cast<kchcmdTyp *>(reply), true, true);
    }
    if (base && base->psPort != 0)
        netLog(920, QStringLiteral(" clislot:") + QString::number(slot) + QLatin1Char(' ') + name + QLatin1Char(' ')
                        + text96, 'I');
    else
        postToMainwin(new EventType(R4Ev::ProgStarted, 0));
}

void Sercom::processKcbende(kchcmdTyp *hcmd)
{
    const KcbendeClass rec(recBuf, hcmd->len);
    stopIconChecks();
    if (rec.showMsg != 0 && r4prog && r4prog->linkObject())
        postShowMsg(r4prog->linkObject(), rec.text1, rec.text2);
    closing = true;
    if (slot == 0 && base)
        base->progEndeAngefordert = true;
    postToMainwin(new EventPende(slot));
}

void Sercom::processKcbhwinfo()
{
    if (!base)
        return;
    kcrbhwinfoTyp hw;
    {
        QMutexLocker lock(&hwinfoMutex);
        hw = base->hwinfo;
    }
    // the two scale factors of the login settings travel in the record; without
    // settings from the server they are zero
    const auto settings = base->loginSettings();
    hw.dwoconWerte[0] = settings ? settings->skalf : 0.0;
    hw.dwoconWerte[1] = settings ? settings->skali : 0.0;

    auto *reply = static_cast<kcrbhwinfoTyp *>(std::malloc(sizeof(kcrbhwinfoTyp)));   // freed by sendCmd
    if (reply) {
        *reply = hw;
        reply->len = hwinfoLen;
        putU16le(reinterpret_cast<uchar *>(reply) + 4, cmdCode('r', 3));
        sendCmd(reinterpret_cast<kchcmdTyp *>(reply), true, true);
    }

    // the global record and the controller's copy change in the GUI thread, where
    // they are read
    if (QCoreApplication *app = QCoreApplication::instance()) {
        basedataTyp *bd = base;
        QMetaObject::invokeMethod(
            app,
            [bd, hw] {
                QMutexLocker lock(&hwinfoMutex);
                std::memcpy(bd->hwinfo.dwoconWerte, hw.dwoconWerte, sizeof hw.dwoconWerte);
            },
            Qt::QueuedConnection);
    }
    if (r4prog && r4prog->linkObject()) {
        ProgLink *link = r4prog;
        QMetaObject::invokeMethod(
            r4prog->linkObject(), [link, hw] { link->setHwinfo(hw); }, Qt::QueuedConnection);
    }
}

void Sercom::sendFsize(kcbfsizeTyp *req)
{
    const quint32 len = req->hdr.len;
    kcbfsizeTyp head;
    copyRecord(head, recBuf, len);   // the fixed part; the characters are read below

    auto job = std::make_unique<FsizeJob>();
    job->mode = head.mode;
    job->fontNr = head.fontNr;
    job->vertical = head.vertical != 0;
    job->sizeMm = head.sizeMm;
    // never more widths than the reply holds, never a byte past the request
    quint32 count = std::min(head.count, kcrfsizeMaxWidths);
    if (head.mode == 1) {
        const quint32 carried = len > fsizeCharsAt ? len - fsizeCharsAt : 0;
        count = std::min(count, carried);
        for (quint32 i = 0; i < count; ++i)
            job->chars.append(byteChar(recBuf[fsizeCharsAt + i]));
    } else if (head.mode == 2) {
        const quint32 first = len >= fsizeCharsAt + 2 ? getU16le(recBuf + fsizeCharsAt) : 0;
        count = std::min(count, 0x10000 - first);
        for (quint32 i = 0; i < count; ++i)
            job->chars.append(QChar(ushort(first + i)));
    } else {
        for (quint32 i = 0; i < count; ++i)
            job->chars.append(byteChar(int(i)));
    }

    job->reply = std::make_shared<QByteArray>(int(kcrfsizeLen), '\0');
    const std::shared_ptr<QByteArray> reply = job->reply;
    auto *r = reinterpret_cast<uchar *>(reply->data());
    putU32le(r, kcrfsizeLen);
    putU16le(r + 4, cmdCode('r', 5));
    r[8] = head.mode;
    r[9] = quint8(head.fontNr);
    // the number of widths the reply really holds
    putU32le(r + 12, count);
    const auto settings = base ? base->loginSettings() : nullptr;
    const double zoom = settings ? settings->skalf : 0.0;
    std::memcpy(r + 16, &zoom, sizeof zoom);

    if (r4prog && r4prog->linkObject()) {
        // the program's fonts live in the GUI thread: measured there, on a copy
        auto *ev = EventObject::carrying(R4Ev::MeasureFont, 0, job.release());
        if (!postAndWait(r4prog->linkObject(), ev, ev->handOff))
            return;   // the thread is ending: no reply
    } else {
        // no controller: the default font, measured here on an object of this thread only
        kcrbhwinfoTyp hw;
        {
            QMutexLocker lock(&hwinfoMutex);
            hw = base ? base->hwinfo : kcrbhwinfoTyp{};
        }
        if (hw.mmPerPxX > 0 && hw.mmPerPxY > 0)
            measureFsize(*job, QFont(), Conv(hw));
    }

    auto *out = static_cast<kchcmdTyp *>(std::malloc(kcrfsizeLen));   // freed by sendCmd
    if (!out)
        return;
    std::memcpy(out, reply->constData(), kcrfsizeLen);
    sendCmd(out, true, true);
}

void Sercom::handleKkmsg(KcbkkmsgClass *rec)
{
    std::unique_ptr<KcbkkmsgClass> owned(rec);
    const quint8 typ = rec->msgTyp();
    if (typ != 2 && typ != 3) {
        if (r4prog && r4prog->linkObject())
            QCoreApplication::postEvent(r4prog->linkObject(),
                                        EventObject::carrying(R4Ev::ServerMsg, 0, owned.release()));
        return;
    }
    const QString path = companionPath(base ? base->login.companionProgram : QString());
    const QStringList args = companionArgs(base ? base->login.user : QString(), base ? base->login.host : QString(),
                                           rec->progText, rec->argText);
    const QString extra = path + QStringLiteral(" Args:") + args.join(QLatin1Char(','));
    if (base && base->psPort != 0) {
        // a print server has no desktop, and any local process may talk to it
        netLog(694, extra, 'F');
        return;
    }
    // the user decides in the GUI thread; the connection reads on meanwhile
    basedataTyp *b = base;
    ProgLink *link = r4prog;   // used only while its object lives
    QPointer<QObject> target = link ? link->linkObject() : nullptr;
    const QString logPath = base ? base->prtPfad : QString();
    const auto start = [b, link, target, path, args, logPath, extra] {
        if (LocalProgramGate::allow(b, path, args) && startCompanion(path, args, logPath))
            return;
        postProgMsg(target ? link : nullptr, b ? b->ptxDwo : nullptr, 694, extra);
    };
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, start, Qt::QueuedConnection);
}
