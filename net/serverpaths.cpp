// serverpaths.cpp: the checks of server-named local paths and the answers to a refusal.
#include "net/serverpaths.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "net/filelist.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/records/kcsclasses.h"
#include "net/sercom.h"
#include "net/wire/kcd.h"
#include "net/wire/kce.h"

#include <cstdlib>

namespace {
// each connection lists in its own thread
thread_local ServerListing *listing = nullptr;

void sendErrorRecord(Sercom &com, quint32 detail, const QString &text)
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
    com.sendCmd(&rec->hdr, true, true);
}
} // namespace

LocalPathGuard::Verdict checkServerPath(const basedataTyp *base, const QString &path, const char *what)
{
    const LocalPathGuard guard(base);
    LocalPathGuard::Verdict v = guard.check(path);
    if (!v.allowed)
        netLog('F', QLatin1String(what) + QStringLiteral(": local path ") + path + QLatin1Char(' ') + v.reason);
    return v;
}

void refuseServerFile(Sercom &com, const basedataTyp *base, const FileList &fl, const KcsfileClass &ans,
                      const QString &path, const QString &reason)
{
    const Ptx *ptx = base ? base->ptxDwo : nullptr;
    if (fl.isDownload() || ans.answer != 0) {
        sendErrorRecord(com, 8, numberedText(ptx, 102) + path + QLatin1Char(' ') + reason);
        return;
    }
    // an upload ends with an error chunk, as when the file cannot be read
    const QString text = numberedText(ptx, 223) + QLatin1Char(' ') + path + QLatin1Char(' ') + reason;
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
    com.sendCmd(&chunk->hdr, true, true);
}

void sendServerListing(Sercom &com, const basedataTyp *base, const QString &path, int treeNumber)
{
    const LocalPathGuard guard(base);
    const LocalPathGuard::Verdict v = guard.check(path);
    // a refused path is answered as one that cannot be read: its own record and the end
    if (!v.allowed)
        netLog('F', QStringLiteral("kcstree: listing of ") + path + QLatin1Char(' ') + v.reason);
    ServerListing state;
    state.guard = &guard;
    state.left = LocalPathGuard::listingBound;
    listing = &state;
    com.sendStrees(path, treeNumber, true);
    listing = nullptr;
    if (state.left == 0)
        netLog('W', QStringLiteral("kcstree: listing of ") + path + QStringLiteral(" stopped after ")
                        + QString::number(LocalPathGuard::listingBound) + QStringLiteral(" entries"));
    if (state.skipped > 0)
        netLog('W', QStringLiteral("kcstree: listing of ") + path + QStringLiteral(": ")
                        + QString::number(state.skipped) + QStringLiteral(" entries left out (protected places)"));
}

ServerListing *currentServerListing()
{
    return listing;
}

bool takeListingRecord()
{
    if (!listing)
        return true;
    if (listing->left == 0)
        return false;
    --listing->left;
    return true;
}

bool listingRefuses(const QString &path)
{
    if (!listing || !listing->guard)
        return false;
    if (listing->guard->check(path).allowed)
        return false;
    ++listing->skipped;
    return true;
}
