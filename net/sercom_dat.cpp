// sercom_dat.cpp: handler of command group d (file data): the chunks of the current
// transfer (kcdfile) and of the icon download (kcddata).
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/netlog.h"
#include "net/recordio.h"
#include "net/wire/kcd.h"
#include "net/wire/kce.h"

#include <QCoreApplication>
#include <cstring>

namespace {
// Without an open file there is no error string to read, so the text is a single blank.
QString fileText(const FileList &fl)
{
    return fl.file ? fl.localName() + QLatin1Char(' ') + fl.file->errorString() : QStringLiteral(" ");
}
} // namespace

void Sercom::processDat(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 1: datData(hcmd); break;
    case 2: datFile(hcmd); break;
    default: wrongPacket('w', hcmd); break;
    }
}

// Takes one chunk for the transfer at the front of the queue. hcmd points at the start of recBuf,
// so header and data are read from the same bytes.
void Sercom::datFile(kchcmdTyp *hcmd)
{
    if (fileList.empty())
        return;
    FileList *fl = fileList.front().get();
    const quint32 len = hcmd->len;
    // These fields are read before the length is checked: handleRecord has zeroed what an earlier,
    // longer record left behind this one, so a short record yields zeros here, not old data.
    const quint32 nr1 = getU32le(recBuf + offsetof(kcdfileTyp, nr1));
    const quint32 nr3 = getU32le(recBuf + offsetof(kcdfileTyp, nr3));
    // chunks of another transfer (one abandoned earlier) or before the file is open
    if (nr1 != fl->record.evnr || nr3 != fl->record.evsub || !fl->file || !fl->isDownload())
        return;
    const quint16 dataLen = getU16le(recBuf + offsetof(kcdfileTyp, dataLen));
    const quint8 flags = recBuf[offsetof(kcdfileTyp, flags)];
    // The head length is tested first because the subtraction is unsigned and would wrap to a huge
    // value for a shorter record.
    if (len < kcdfileHead || dataLen > kcdfileMaxData || dataLen > len - kcdfileHead) {
        netLog('F', QStringLiteral("kcdfile: data length %1 does not fit the record of %2 bytes").arg(dataLen).arg(len));
        return;
    }
    const char *data = reinterpret_cast<const char *>(recBuf + kcdfileHead);
    bool failed = false;
    // With the error flag set, the data area holds the server's message text instead of file
    // bytes.
    if (flags & kcdError) {
        const QString said = Conv::getKkString(recBuf + kcdfileHead, dataLen);
        transferFailed(*fl, 34, fl->localName() + QLatin1Char(' ') + said, said);
        failed = true;
    } else if (dataLen > 0) {
        if (fl->file->write(data, dataLen) != dataLen) {
            transferFailed(*fl, 103, fileText(*fl), fl->file->errorString());
            failed = true;
        } else {
            // The reply area keeps the running total: after 4000 bytes, a chunk of 1000 stores and
            // posts 5000.
            const qint64 done = fl->replyI64(ReplyArea::ClientSize) + dataLen;
            fl->setReplyI64(ReplyArea::ClientSize, done);
            postProgress(R4Ev::TransferBytes, done);
        }
    }
    if (!failed) {
        // An empty chunk gets here too, so a last chunk without data still completes the file.
        if (!(flags & kcdLast)) {
            watchTransfer();
            return;
        }
        QString why;
        if (!fl->completeDownload(&why)) {
            transferFailed(*fl, 103, fl->localName() + QLatin1Char(' ') + why, why);
            failed = true;
        }
    }
    if (!failed) {
        if (fl->record.evfkt == 13)
            sendOwnEevent(fl->record.evtyp, 13, fl->record.evnr, qint32(fl->record.evsub), kceeventNoText);
        else
            fl->postArrival();
        speedLine(271, fl->replyI64(ReplyArea::ServerSize), *fl);
    }
    // a failed download ends here: its partial file goes with it, and its later chunks
    // no longer match the current transfer
    endProgress();
    finishTransfer();
}

// Here the flags sit in the header's reserved byte and the data follows the 8-byte header
// directly, so a record of 9 bytes carries one.
void Sercom::datData(kchcmdTyp *hcmd)
{
    if (!icoDownload)
        return;
    FileList &fl = *icoDownload;
    const quint8 flags = hcmd->reserved;
    if (flags & kcdError) {
        showMsg(34, fileText(fl));
        icoDownload.reset();
        return;
    }
    if (hcmd->len >= 9 && fl.file) {
        const qint64 n = qint64(hcmd->len) - 8;
        if (fl.file->write(reinterpret_cast<const char *>(recBuf + 8), n) != n) {
            showMsg(103, fileText(fl));
            icoDownload.reset();
            return;
        }
        fl.setReplyI64(ReplyArea::ClientSize, fl.replyI64(ReplyArea::ClientSize) + n);
    }
    // Unlike in datFile, where a flag marks the last chunk, here zero flags end the download and
    // other values mean more follows.
    if (flags != 0)
        return;
    QString why;
    if (!fl.completeDownload(&why)) {
        showMsg(103, fl.localName() + QLatin1Char(' ') + why);
        icoDownload.reset();
        return;
    }
    fl.postArrival();
    speedLine(278, fl.replyI64(ReplyArea::ClientSize), fl);
    // fl refers to the object destroyed here, so this has to stay behind its last use.
    icoDownload.reset();
}
