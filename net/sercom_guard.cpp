// sercom_guard.cpp: the local paths a server program names (transfers it starts,
// folders to make, listings), checked before use, and the answers to a refusal.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "net/filelist.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/records/kcsclasses.h"
#include "net/wire/kcd.h"

#include <cstdlib>

LocalPathGuard::Verdict Sercom::checkServerPath(const QString &path, const char *what) const
{
    const LocalPathGuard guard(base);
    LocalPathGuard::Verdict v = guard.check(path);
    if (!v.allowed)
        netLog('F', QLatin1String(what) + QStringLiteral(": local path ") + path + QLatin1Char(' ') + v.reason);
    return v;
}

void Sercom::refuseServerFile(const FileList &fl, const KcsfileClass &ans, const QString &path,
                              const QString &reason)
{
    if (fl.isDownload() || ans.answer != 0) {
        sendError(8, numberedText(base ? base->ptxDwo : nullptr, 102) + path + QLatin1Char(' ') + reason);
        return;
    }
    // an upload ends with an error chunk, as when the file cannot be read
    const QString text =
        numberedText(base ? base->ptxDwo : nullptr, 223) + QLatin1Char(' ') + path + QLatin1Char(' ') + reason;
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

void Sercom::sendServerListing(const QString &path, int treeNumber)
{
    const LocalPathGuard guard(base);
    const LocalPathGuard::Verdict v = guard.check(path);
    // a refused path is answered as one that cannot be read: its own record and the end
    if (!v.allowed)
        netLog('F', QStringLiteral("kcstree: listing of ") + path + QLatin1Char(' ') + v.reason);
    listingGuard = &guard;
    listingLeft = LocalPathGuard::listingBound;
    listingSkipped = 0;
    sendStrees(path, treeNumber, true);
    if (listingLeft == 0)
        netLog('W', QStringLiteral("kcstree: listing of ") + path + QStringLiteral(" stopped after ")
                        + QString::number(LocalPathGuard::listingBound) + QStringLiteral(" entries"));
    if (listingSkipped > 0)
        netLog('W', QStringLiteral("kcstree: listing of ") + path + QStringLiteral(": ")
                        + QString::number(listingSkipped) + QStringLiteral(" entries left out (protected places)"));
    listingGuard = nullptr;
    listingLeft = -1;
}

bool Sercom::takeListingRecord()
{
    if (listingLeft == 0)
        return false;
    if (listingLeft > 0)
        --listingLeft;
    return true;
}
