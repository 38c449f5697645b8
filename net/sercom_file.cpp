// sercom_file.cpp: the file transfers of a connection: the queue, the transfer window
// events, the upload, the end of a transfer and its speed line.
#include "net/sercom.h"

#include "base/kkcc.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/events/progressinfo.h"
#include "net/filelist.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/proglink.h"
#include "net/wire/kcd.h"
#include "net/wire/kce.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>
#include <climits>
#include <cstring>

namespace {
constexpr qint64 progressMinSize = 0x19000;   // smaller transfers show no window
constexpr int socketWaitMs = 30000;
constexpr std::size_t maxGivenUp = 16;   // unanswered given-up requests remembered


// A byte count as the log shows it: the 19-character number field of the base library.
QString byteText(qint64 bytes)
{
    kkccfeldTyp field = {1, 19, 'F', 0, {0, 0}};
    char text[19];
    int64_t value = bytes;
    if (kkcc(&kkccB8, &field, reinterpret_cast<unsigned char *>(&value), reinterpret_cast<unsigned char *>(text)) != 0)
        return QString::number(bytes);
    return QString::fromLatin1(text, sizeof(text)).trimmed();
}

// A file the client fetches on its own: an icon, a picture or a sound (the start sound
// among them), and what the source editor fetches for itself: its code templates, the
// record-designator directory and include files. Nobody asked for it and nobody waits
// for it in a box.
bool fetchedOnItsOwn(const FileList &fl)
{
    if (!fl.fromClient)
        return false;
    switch (fl.record.evfkt) {
    case 'e':   // icon
    case 'g':   // picture
    case 'h':   // sound
    case 'k':   // the editor's code templates
    case 'l':   // the editor's record-designator directory
    case 'm':   // an include file of the editor's check
        return true;
    default:
        return false;
    }
}
// A transfer as the indicator shows it once the server answered: the names and the size
// of the answer. Carried by the start event, then the indicator's.
ProgressInfo *answeredInfo(const FileList &fl)
{
    auto *info = new ProgressInfo;
    info->first = fl.replyText(ReplyArea::ServerPath);
    info->second = fl.replyText(ReplyArea::ClientPath);
    info->total = double(fl.replyI64(fl.isDownload() ? ReplyArea::ServerSize : ReplyArea::ClientSize));
    return info;
}
} // namespace

void Sercom::queueFile(EventFile *ev)
{
    auto fl = std::make_unique<FileList>(ev->record, ev->receiver);
    fl->fromClient = true;
    fileList.push_back(std::move(fl));
    // one request at a time: the others wait until the transfers before them end
    if (fileList.size() == 1)
        sendFirstRequest();
}

void Sercom::sendFirstRequest()
{
    if (fileList.empty()) {
        if (transferWatch)
            transferWatch->stop();
        if (stallWatch)
            stallWatch->stop();
        return;
    }
    sendCmd(&fileList.front()->record.hdr, true, false);
    watchTransfer();
}

void Sercom::finishTransfer()
{
    if (fileList.empty())
        return;
    endProgress();
    fileList.pop_front();
    sendFirstRequest();
}

void Sercom::watchTransfer()
{
    if (!transferWatch) {
        transferWatch = new QTimer(this);
        transferWatch->setSingleShot(true);
        connect(transferWatch, &QTimer::timeout, this, &Sercom::onTransferStalled);
        stallWatch = new QTimer(this);
        stallWatch->setSingleShot(true);
        connect(stallWatch, &QTimer::timeout, this, &Sercom::noticeStall);
    }
    const int secs = base && base->login.fileTimeout > 0 ? base->login.fileTimeout : defaultFileTimeout;
    transferWatch->start(secs * 1000);
    stallWatch->start(stallNoticeMs);
}

void Sercom::noticeStall()
{
    if (fileList.empty() || progressOn || !r4prog || !r4prog->linkObject())
        return;
    const FileList &fl = *fileList.front();
    // not answered yet: the request's names
    ProgressInfo *info = fl.file ? answeredInfo(fl) : new ProgressInfo;
    if (info->first.isEmpty())
        info->first = fl.serverPath();
    if (info->second.isEmpty())
        info->second = fl.localName();
    announceTransfer(info, fl);
    // what arrived before the notice is on the bar at once
    if (fl.file && fl.isDownload())
        postProgress(R4Ev::TransferBytes, fl.replyI64(ReplyArea::ClientSize));
}

void Sercom::onTransferStalled()
{
    if (fileList.empty())
        return;
    const FileList &fl = *fileList.front();
    const int secs = transferWatch ? transferWatch->interval() / 1000 : defaultFileTimeout;
    const QString server = fl.serverPath();
    const QString reason = QStringLiteral("nothing received for %1 s").arg(secs);
    transferFailed(fl, 34,
                   fl.localName() + QStringLiteral(" server:") + server + QStringLiteral(" (") + reason
                       + QLatin1Char(')'),
                   reason);
    // not answered yet: the answer may still come, after the next request has gone out
    if (!fl.file) {
        givenUp.push_back({fl.record.direction, fl.record.evtyp, fl.record.evfkt, fl.record.evnr,
                           fl.record.evsub, server});
        if (givenUp.size() > maxGivenUp)
            givenUp.pop_front();
    }
    // the partial file goes with the transfer; a late chunk no longer matches
    finishTransfer();
}

void Sercom::transferFailed(const FileList &fl, int n, const QString &extra, const QString &reason)
{
    if (!fetchedOnItsOwn(fl)) {
        // told as when the server reports an error; the message's extra text is logged too
        showMsg(n, extra);
        return;
    }
    // no box for what nobody waits for: the log and the transfer indicator tell
    netLog(n, extra, 'F');
    if (!r4prog || !r4prog->linkObject())
        return;
    auto *info = new ProgressInfo;   // carried by the event, then the indicator's
    info->first = fl.serverPath();
    info->second = fl.localName();
    info->failure = reason.isEmpty() ? QStringLiteral("failed") : reason;
    // it takes the indicator's place, whether the transfer was on it or not; the end
    // that follows leaves it there a while
    announceTransfer(info, fl);
}

void Sercom::announceTransfer(ProgressInfo *info, const FileList &fl)
{
    info->download = fl.isDownload() ? 1 : 0;
    info->option = base && base->login.progressDetail ? 1 : 0;
    EventObject *ev = EventObject::carrying(R4Ev::TransferStart, 0, info);
    postAndWait(r4prog->linkObject(), ev, ev->handOff);
    progressOn = true;
}

void Sercom::endProgress()
{
    postProgress(R4Ev::TransferEnd, 0);
    progressOn = false;
}

void Sercom::sendError(quint32 detail, const QString &text)
{
    auto *rec = static_cast<kceerrorTyp *>(std::calloc(1, sizeof(kceerrorTyp)));   // freed by sendCmd
    if (!rec)
        return;
    rec->hdr.len = sizeof(kceerrorTyp);
    rec->hdr.grp = 'e';
    rec->hdr.cmd = 1;
    rec->errnr = 1;
    rec->detail = detail;
    Conv::cpyKKString(text, reinterpret_cast<uchar *>(rec->text), sizeof(rec->text));
    sendCmd(&rec->hdr, true, true);
}

void Sercom::startProgress(FileList *fl)
{
    // a transfer that stalled before its answer is on the indicator already: it stays
    const bool shown = progressOn;
    progressOn = false;
    const qint64 size = fl->replyI64(fl->isDownload() ? ReplyArea::ServerSize : ReplyArea::ClientSize);
    if (!shown && !(fl->record.options & kccfileShowAlways) && size < progressMinSize)
        return;
    if (!r4prog || !r4prog->linkObject())
        return;
    // the window must exist before the first bytes are reported
    announceTransfer(answeredInfo(*fl), *fl);
}

void Sercom::postProgress(int type, qint64 bytes)
{
    if (!progressOn || !r4prog || !r4prog->linkObject())
        return;
    const int number = bytes > INT_MAX ? INT_MAX : int(bytes);
    QCoreApplication::postEvent(r4prog->linkObject(), new EventObject(type, number));
}

void Sercom::speedLine(int n, qint64 bytes, const FileList &fl)
{
    const double secs = fl.timer.isValid() ? double(fl.timer.nsecsElapsed()) / 1e9 : 0.0;
    // a transfer inside the clock's resolution has no speed worth a division by zero
    const double speed = secs > 0 ? double(bytes) / secs / 1024.0 / 1024.0 : 0.0;
    const QString server = fl.serverPath();
    const QString local = fl.localName();
    netLog(n,
           QStringLiteral(" Bytes:") + byteText(bytes) + QStringLiteral(" sec:") + QString::number(secs, 'g', 6)
               + QStringLiteral(" speed:") + QString::number(speed, 'g', 6) + QStringLiteral("MB/s lokal:") + local
               + QStringLiteral(" server:") + server,
           'I');
}

void Sercom::sendFile(FileList *fl)
{
    fl->timer.start();
    auto chunk = std::make_unique<kcdfileTyp>();
    std::memset(static_cast<void *>(chunk.get()), 0, sizeof(kcdfileTyp));
    chunk->hdr.grp = 'd';
    chunk->hdr.cmd = 2;
    chunk->nr1 = fl->replyU32(ReplyArea::Nr1);
    chunk->nr2 = fl->replyU32(ReplyArea::Nr2);
    chunk->nr3 = fl->replyU32(ReplyArea::Nr3);

    QFile &file = *fl->file;
    qint64 total = 0;
    qint64 posted = 0;
    bool last = false;
    QString errText;
    for (;;) {
        const qint64 n = file.read(chunk->data, kcdfileMaxData);
        if (n < 0) {
            errText = numberedText(base ? base->ptxDwo : nullptr, 224) + QLatin1Char(' ') + file.fileName() + QLatin1Char(' ') + file.errorString();
            showMsg(0, errText);
            chunk->flags = kcdError;
            const int used = Conv::copyKKString(errText, reinterpret_cast<uchar *>(chunk->data), kcdfileMaxData);
            chunk->dataLen = quint16(used);
            chunk->hdr.len = kcdfileHead + quint32(used);
            sendCmd(&chunk->hdr, true, false);
            break;
        }
        total += n;
        chunk->dataLen = quint16(n);
        // an empty file goes out as one empty last chunk, so the server learns it ended
        last = n == 0 || file.atEnd();
        chunk->flags = last ? kcdLast : 0;
        chunk->hdr.len = kcdfileHead + quint32(n);
        sendCmd(&chunk->hdr, last, false);
        if (progressOn && socket) {
            if (socket->bytesToWrite() > qint64(packMaxBody))
                socket->waitForBytesWritten(socketWaitMs);
            const qint64 done = total - socket->bytesToWrite() - qint64(sendLen);
            if (done > posted) {
                posted = done;
                postProgress(R4Ev::TransferBytes, done);
            }
        }
        if (last)
            break;
    }
    file.close();

    if (last) {
        speedLine(225, total, *fl);
        fl->postArrival();
        if (progressOn) {
            if (socket && socket->bytesToWrite() > 0)
                socket->waitForBytesWritten(socketWaitMs);
            const qint64 done = total - (socket ? socket->bytesToWrite() : 0);
            if (done > posted)
                postProgress(R4Ev::TransferBytes, done);
            postProgress(R4Ev::TransferEnd, 0);
        }
    } else {
        netLog(270, errText, 'F');
        postProgress(R4Ev::TransferEnd, 0);
    }
    progressOn = false;
    finishTransfer();
}
