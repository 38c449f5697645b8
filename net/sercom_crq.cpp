// sercom_crq.cpp: handler of command group c (client requests of the server): the
// server's file-transfer requests.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/checkedopen.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "net/filelist.h"
#include "net/progmsg.h"
#include "net/recordio.h"
#include "net/serverpaths.h"

#include <cerrno>
#include <unistd.h>

void Sercom::processCrq(kchcmdTyp *hcmd)
{
    if (hcmd->cmd != 5) {
        wrongPacket('w', hcmd);
        return;
    }
    kccfileTyp rec;
    copyRecord(rec, recBuf, hcmd->len);
    if (rec.direction == kccfileDownload && (rec.options & kccfileMkdir)) {
        // a full local path named by a server program is the feature
        const QString path = expandHome(kccfileText(rec, rec.localPath));
        const LocalPathGuard::Verdict v = checkServerPath(base, path, "kccfile mkdir");
        // made folder by folder under the checked one, no link followed
        const int fd = !path.isEmpty() && v.allowed ? CheckedOpen::openFolder(v.path, true) : -1;
        if (fd >= 0) {
            ::close(fd);
            sendOwnEevent(rec.evtyp, rec.evfkt, rec.evnr, qint32(rec.evsub));
        } else {
            sendError(0, numberedText(base ? base->ptxDwo : nullptr, 263) + path
                             + (v.allowed ? QString() : QLatin1Char(' ') + v.reason));
        }
        return;
    }
    // the server's own transfer waits in the queue, but the server hears at once
    auto fl = std::make_unique<FileList>(rec);
    sendCmd(&fl->record.hdr, true, false);
    fileList.push_back(std::move(fl));
    if (fileList.size() == 1)
        watchTransfer();
}
