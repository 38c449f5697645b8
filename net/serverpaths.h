// serverpaths.h: local paths that a server program names (transfers it starts,
// folders to make, listings), checked before use, and the answers to a refusal.
// Connection thread.
#pragma once

#include "core/localpathguard.h"

#include <QString>

class KcsfileClass;
class Sercom;
struct FileList;
struct basedataTyp;

// The verdict on path for what (named in the log); a refusal is logged with its reason.
LocalPathGuard::Verdict checkServerPath(const basedataTyp *base, const QString &path, const char *what);
// The log line of a refused server-named path: also for a refusal found when the
// checked path is opened (CheckedOpen's, "refused: ...").
void logServerPathRefusal(const char *what, const QString &path, const QString &reason);

// A listing the server asked for (kcstree flag 16): a refused path lists as one that
// cannot be read; the entries are bounded and refused ones left out.
void sendServerListing(Sercom &com, const basedataTyp *base, const QString &path, int treeNumber);

// The listing the server started that this thread is sending, or null.
struct ServerListing {
    const LocalPathGuard *guard = nullptr;
    int left = 0;       // records it may still send
    int skipped = 0;    // entries left out
};
ServerListing *currentServerListing();
// One more record of the current listing may go out (always, outside a listing).
bool takeListingRecord();
// Whether the current listing leaves path out (never outside a listing).
bool listingRefuses(const QString &path);
