// sercom_srpfile.cpp: the group-s answers to the client's requests: the reply text,
// icons, file answers and editor line marks, and the icon check after a model icon record.
#include "net/sercom.h"

#include "base/kkzeit.h"
#include "core/basedata.h"
#include "core/checkedopen.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/feditdata.h"
#include "net/records/kcsclasses.h"
#include "net/serverpaths.h"
#include "net/wire/kcd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <cstring>
#include <fcntl.h>

namespace {
QString numbered(const basedataTyp *base, int n) { return numberedText(base ? base->ptxDwo : nullptr, n); }

// The settings belong to the GUI thread: the connection changes them there.
template <class F>
void inGuiThread(F f)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    else
        f();
}
} // namespace

void Sercom::srpReply(kchcmdTyp *hcmd)
{
    kcsreplyTyp rec;
    copyRecord(rec, recBuf, hcmd->len);
    if (rec.show)
        showMsg(42, Conv::getUtf8String(reinterpret_cast<const uchar *>(rec.text), sizeof(rec.text)));
}

void Sercom::srpIcon(kchcmdTyp *hcmd)
{
    const KcsiconClass rec(recBuf, hcmd->len);
    if (rec.size != 256)
        return;
    switch (rec.art) {
    case 0:
        break;
    case 1:
        showMsg(279, rec.text);
        return;
    case 3:
        showMsg(280, QString());
        return;
    case 4: {
        const qint32 now = qint32(kkzeit_get_u(nullptr)) - 1;
        basedataTyp *b = base;
        if (b)
            inGuiThread([b, now] {
                b->login.icoCheckTim = now;
                b->login.changed = true;
            });
        netLog(229, rec.name, 'I');
        break;
    }
    default:
        return;
    }
    if (!base)
        return;
    if (!isPlainFileName(rec.name)) {
        netLog('F', QStringLiteral("kcsicon: icon name refused: ") + rec.name);
        return;
    }
    const QString local = LocalPathGuard::inResolvedFolder(base->basePfad + QStringLiteral("/ico/") + rec.name);
    const QString server = QStringLiteral("KW/mod/ico/") + icoSet + QStringLiteral(".dir/256/") + rec.name;
    kccfileTyp req = downloadRequest(101, server, local);
    req.evsub = 0xffffffffu;
    // the download before, cut short, goes first: it may be writing the same file
    icoDownload.reset();
    auto fl = std::make_unique<FileList>(req, r4prog ? r4prog->linkObject() : nullptr);
    if (!fl->openDownload(local)) {
        showMsg(281, local + QLatin1Char(' ') + fl->openError);
        return;
    }
    fl->timer.start();
    icoDownload = std::move(fl);
}

bool Sercom::dropLateAnswer(const KcsfileClass &ans)
{
    if (givenUp.empty())
        return false;
    const QString server = ans.server.path.trimmed();
    auto same = [&](quint8 evtyp, quint8 evfkt, quint32 evnr, quint32 evsub, const QString &path) {
        return ans.evtyp == evtyp && ans.evfkt == evfkt && ans.parevnr == evnr && ans.evsub == evsub
               && server == path;
    };
    if (!fileList.empty()) {
        const FileList &front = *fileList.front();
        const kccfileTyp &cur = front.record;
        // the current request's answer while it waits for one (a request asked anew
        // looks the same as the one given up: it is taken)
        if (!front.file && same(cur.evtyp, cur.evfkt, cur.evnr, cur.evsub, front.serverPath()))
            return false;
    }
    for (auto it = givenUp.begin(); it != givenUp.end(); ++it) {
        if (!same(it->evtyp, it->evfkt, it->evnr, it->evsub, it->serverPath))
            continue;
        const bool upload = it->direction != kccfileDownload;
        givenUp.erase(it);
        netLog('W', QStringLiteral("kcsfile: late answer %1 to the request given up for ").arg(ans.answer)
                        + server + QStringLiteral(", dropped"));
        // the server waits for the data of an upload it accepted
        if (upload && ans.answer == 0)
            sendUploadError(ans, numbered(base, 223) + QLatin1Char(' ') + server
                                     + QStringLiteral(" (given up: no answer in time)"));
        return true;
    }
    return false;
}

void Sercom::srpFile(kchcmdTyp *hcmd)
{
    const KcsfileClass ans(recBuf, hcmd->len);
    if (dropLateAnswer(ans))
        return;
    if (fileList.empty())
        return;
    FileList *fl = fileList.front().get();
    // the client's own request keeps its own local path; a server's request names it
    const QString answerPath = expandHome(ans.client.path);
    QString path = fl->fromClient ? fl->requestPath() : answerPath;
    if (fl->fromClient && answerPath != path)
        netLog('W', QStringLiteral("kcsfile: the answer names the local file ") + answerPath
                        + QStringLiteral(", the request ") + path + QStringLiteral("; the request's is used"));
    if (!fl->fromClient && (ans.answer == 0 || ans.answer == 2)) {
        const LocalPathGuard::Verdict v = checkServerPath(base, path, "kcsfile");
        if (!v.allowed) {
            refuseServerFile(*fl, ans, path, v.reason);
            finishTransfer();
            return;
        }
        path = v.path;
    } else {
        path = LocalPathGuard::inResolvedFolder(path);
    }

    if (ans.answer == 0) {
        std::memcpy(fl->reply, recBuf, ReplyArea::Size);
        if (fl->isDownload()) {
            // the bytes written so far start from nothing, whatever the answer held there
            fl->setReplyI64(ReplyArea::ClientSize, 0);
            // written beside its final name, which it takes only once whole
            if (!fl->openDownload(path)) {
                sendError(8, numbered(base, 102) + path + QLatin1Char(' ') + fl->openError);
                finishTransfer();
                return;
            }
            startProgress(fl);
            fl->timer.start();
            watchTransfer();
            return;   // the data follows in kcdfile records
        }
        if (!fl->openUpload(path)) {
            // refused on the open file (a hard link where another user may have made it):
            // said as the path check says its refusals
            if (!fl->fromClient && fl->openError.startsWith(QLatin1String("refused:"))) {
                logServerPathRefusal("kcsfile", path, fl->openError);
                refuseServerFile(*fl, ans, path, fl->openError);
                finishTransfer();
                return;
            }
            const QString text = numbered(base, 223) + QLatin1Char(' ') + path + QLatin1Char(' ') + fl->openError;
            netLog('F', text);
            sendUploadError(ans, text);
            finishTransfer();
            return;
        }
        fl->setReplyI64(ReplyArea::ClientSize, fl->file->size());
        startProgress(fl);
        sendFile(fl);
        return;
    }
    if (ans.answer == 2) {
        // created when missing, its contents untouched
        QFile f;
        QString why;
        if (CheckedOpen::openFile(f, path, O_WRONLY | O_CREAT | O_APPEND, QIODevice::Append, &why))
            f.close();
        else
            netLog('F', QStringLiteral("kcsfile: cannot create ") + path + QLatin1Char(' ') + why);
        finishTransfer();
        return;
    }
    if (ans.evfkt != 109)
        transferFailed(*fl, 101,
                       ans.text + QStringLiteral(" Server:") + ans.server.path + QStringLiteral(" Client:")
                           + ans.client.path + QStringLiteral(" parevnr:") + QString::number(ans.parevnr)
                           + QStringLiteral(" evfkt:") + QString::number(ans.evfkt) + QStringLiteral(" evtyp:")
                           + QString::number(ans.evtyp) + QStringLiteral(" evsub:") + QString::number(ans.evsub),
                       ans.text.trimmed());
    finishTransfer();
}

void Sercom::srpEdit(kchcmdTyp *hcmd)
{
    auto rec = std::make_unique<KcseditClass>(recBuf, hcmd->len);
    std::shared_ptr<FeditData> editor = getFedit(rec->evnr);
    if (!editor || !r4prog || !r4prog->linkObject())
        return;
    FeditData *target = editor.get();
    rec->editor = std::move(editor);
    QCoreApplication::postEvent(r4prog->linkObject(), EventObject::carrying(R4Ev::EditList, 0, rec.release(), target));
}

void Sercom::srpModico(const QString &setName)
{
    icoSet = setName;
    if (!base)
        return;
    // the settings are the GUI thread's: it decides, and starts the check here
    basedataTyp *b = base;
    QPointer<Sercom> self(this);
    inGuiThread([b, self] {
        if (b->updNeu)
            return;
        if (b->login.icoCheckTim == 0) {
            // the first run after a fresh settings file checks nothing
            b->login.icoCheckTim = 1;
            b->login.changed = true;
            return;
        }
        if (Sercom *com = self.data())
            QMetaObject::invokeMethod(com, [com] { com->startIconCheck(); }, Qt::QueuedConnection);
    });
}

void Sercom::startIconCheck()
{
    // one single-shot timer per icon record; each goes when it has fired
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(icoCheckMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        icoCheckTimers.removeOne(timer);
        timer->deleteLater();
        onIconCheckTimer();
    });
    icoCheckTimers.append(timer);
    timer->start();
}

void Sercom::stopIconChecks()
{
    for (QTimer *t : qAsConst(icoCheckTimers)) {
        t->stop();
        t->deleteLater();
    }
    icoCheckTimers.clear();
}

void Sercom::sendUploadError(const KcsfileClass &ans, const QString &text)
{
    auto *chunk = static_cast<kcdfileTyp *>(std::calloc(1, sizeof(kcdfileTyp)));   // freed by sendCmd
    if (!chunk)
        return;
    chunk->hdr.grp = 'd';
    chunk->hdr.cmd = 2;
    chunk->nr1 = ans.parevnr;
    chunk->nr2 = quint32(ans.nr3);
    chunk->nr3 = ans.evsub;
    chunk->flags = kcdError;
    const int used = Conv::copyKKString(text, reinterpret_cast<uchar *>(chunk->data), kcdfileMaxData);
    chunk->dataLen = quint16(used);
    chunk->hdr.len = kcdfileHead + quint32(used);
    sendCmd(&chunk->hdr, true, true);
}

void Sercom::refuseServerFile(const FileList &fl, const KcsfileClass &ans, const QString &path,
                              const QString &reason)
{
    if (fl.isDownload() || ans.answer != 0)
        sendError(8, numbered(base, 102) + path + QLatin1Char(' ') + reason);
    else
        sendUploadError(ans, numbered(base, 223) + QLatin1Char(' ') + path + QLatin1Char(' ') + reason);
}
