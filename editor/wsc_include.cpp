// wsc_include.cpp: an include file that a check needs: its local copy, when that is fresh
// enough, else a download request to the program's connection.
#include "editor/wsc.h"

#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kcfile.h"
#include "core/localfile.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "net/wire/kcc.h"
#include "program/r4prog.h"

#include <QCoreApplication>

#include <cstring>

int32_t Wsc::requestIncludefile(char *path, size_t pathSize, const char *name)
{
    if (!path || pathSize == 0)
        return 1;
    path[0] = '\0';
    const size_t len = name ? strlen(name) : 0;
    if (len == 0 || name[len - 1] == '/')
        return 2;
    const QString serverName = QString::fromUtf8(name, int(len));
    // the same place where every file of the server is kept; a name that would leave
    // that folder cannot be checked
    const QString local = localFilePath(serverName);
    const QByteArray localBytes = local.toLocal8Bit();
    if (local.isEmpty() || size_t(localBytes.size()) >= pathSize) {
        DwoPrt::write(QStringLiteral("Wsc: include file %1 has no local place").arg(serverName), 'I');
        return 3;
    }

    kccfileTyp rec;
    memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = quint8(kccfileCode & 0xFF);
    rec.hdr.cmd = quint8(kccfileCode >> 8);
    Conv::copyKKString(serverName, reinterpret_cast<uchar *>(rec.serverPath), sizeof rec.serverPath);
    Conv::copyKKString(local, reinterpret_cast<uchar *>(rec.localPath), sizeof rec.localPath);

    kc_fileTyp copy;
    memset(&copy, 0, sizeof copy);
    strncpy(copy.path, localBytes.constData(), sizeof copy.path - 1);
    const bool exists = Conv::getModTime(&copy) == 0;
    const uzeit now = clock ? clock() : kkzeit_get_u(nullptr);
    if (exists && now >= copy.modTime && now - copy.modTime < includeFreshMinutes) {
        memcpy(path, localBytes.constData(), size_t(localBytes.size()) + 1);
        return 0;
    }

    // fetched anew; its arrival at the controller goes to the editor with this number
    rec.direction = kccfileDownload;
    rec.options = 1;
    rec.evtyp = 0;
    rec.evfkt = 'm';
    rec.evnr = quint32(req ? req->evnr : 0);
    QObject *target = fileTarget ? fileTarget.data() : (prog ? static_cast<QObject *>(prog->sercom) : nullptr);
    if (target)
        QCoreApplication::postEvent(target, new EventFile(&rec, prog));
    else
        DwoPrt::write(QStringLiteral("Wsc: no connection for include file %1").arg(serverName), 'I');
    if (exists) {
        // this check reads the old copy; the new one's arrival checks again
        memcpy(path, localBytes.constData(), size_t(localBytes.size()) + 1);
        return 0;
    }
    if (req && req->shared)
        req->shared->pendingIncludes.fetch_add(1);
    return 2;
}
