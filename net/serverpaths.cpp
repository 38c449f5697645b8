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
} // namespace

LocalPathGuard::Verdict checkServerPath(const basedataTyp *base, const QString &path, const char *what)
{
    const LocalPathGuard guard(base);
    LocalPathGuard::Verdict v = guard.check(path);
    if (!v.allowed)
        logServerPathRefusal(what, path, v.reason);
    return v;
}

void logServerPathRefusal(const char *what, const QString &path, const QString &reason)
{
    netLog('F', QLatin1String(what) + QStringLiteral(": local path ") + path + QLatin1Char(' ') + reason);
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
    // an allowed path is walked as resolved (the folder walked is the one checked) and
    // answered as the server named it: the server matches the answer to its own path
    com.sendStrees(path, treeNumber, true, v.allowed ? v.path : QString());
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
