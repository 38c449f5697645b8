// sercom_icolist.cpp: the list of cached icons (kccicolist) that lets the server send
// the icons that changed since the client fetched them.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "net/filelist.h"
#include "net/wire/kcc.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <memory>

namespace {
// Microseconds from uzeit 0 to 1970-01-01 00:00 UTC: 1,036,141,920 minutes.
constexpr qint64 uzeitEpochUsec = 62168515200000000LL;

constexpr quint32 listHead = offsetof(kccicolistTyp, entry);
constexpr quint32 entrySize = sizeof(kccicoentryTyp);
} // namespace

void Sercom::onIconCheckTimer()
{
    // a connection that is not up lets this check go; none is made later
    if (state.load() != 3 || !base)
        return;
    auto rec = std::make_unique<kccicolistTyp>();
    std::memset(static_cast<void *>(rec.get()), 0, sizeof(kccicolistTyp));
    rec->hdr.len = sizeof(kccicolistTyp);
    rec->hdr.grp = 'c';
    rec->hdr.cmd = 8;
    Conv::copyKKString(icoSet, reinterpret_cast<uchar *>(rec->icoSet), sizeof(rec->icoSet));

    const QFileInfoList files = QDir(base->basePfad + QStringLiteral("/ico"))
                                    .entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
    int count = 0;
    for (const QFileInfo &fi : files) {
        // a download still being written is no icon the client has
        if (fi.fileName().endsWith(QLatin1String(downloadTempSuffix)))
            continue;
        if (count == kccicolistMax) {
            sendCmd(&rec->hdr, false, false);
            count = 0;
            std::memset(static_cast<void *>(rec->entry), 0, sizeof(rec->entry));
        }
        kccicoentryTyp &e = rec->entry[count];
        // the name up to its first '.', so a.png and a.old.png both read "a"
        Conv::copyKKString(fi.fileName().section(QLatin1Char('.'), 0, 0), reinterpret_cast<uchar *>(e.name),
                           sizeof(e.name));
        e.mtime = fi.lastModified().toMSecsSinceEpoch() * 1000 + uzeitEpochUsec;
        ++count;
        rec->count = count;
    }
    if (count > 0) {
        rec->hdr.len = listHead + entrySize * quint32(count);
        sendCmd(&rec->hdr, true, false);
    } else if (sendLen > 0) {
        sendPack();
    }
}
