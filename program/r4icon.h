// r4icon.h: icon and picture requests, the entries of the process-wide icon cache and
// of a program's picture cache, and the seams through which an awaited icon or picture
// reaches the widget that asked for it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <vector>

class R4prog;
class QWidget;

// Who asks for an icon and where the answer goes when the file comes later.
struct R4IconParms {
    QString name;           // icon name without extension; "a+b" draws b over a
    qint32 kind = 0;        // requester kind, see IconRequester; others: nobody waits
    quint8 request = 0;     // passed on to a file request
    qint32 unused = 0;
    qint32 winEvnr = 0;     // window number of the requester
    qint32 layEvnr = 0;     // layout number of the requester
    qint32 objEvnr = 0;     // the requesting object's number, or the row of a tree item
    qint32 column = 0;      // column of a tree item
};

// Requester kinds of R4IconParms::kind that are told when the icon file has come.
namespace IconRequester {
enum : qint32 { List = 2, TreeItem = 3, TitleButton = 4, Button = 5, EditorButton = 6, IconObject = 7 };
inline bool isServed(qint32 kind) { return kind >= List && kind <= IconObject; }
} // namespace IconRequester

// One waiting requester: the request and the controller whose windows it lies in.
// The controller takes its requesters out of every entry when it ends.
struct IcoWaiter {
    R4IconParms parms;
    R4prog *prog = nullptr;
};

// One icon of the cache; entries live until the last controller ends and are never
// removed before, so a pointer to icon stays valid. Guarded by the cache's lock.
struct IcoCacheEntry {
    QIcon icon;               // the placeholder until the file is there
    QImage image;             // what icon was made of; null while it is the placeholder
    bool pending = false;     // the file is awaited
    bool refetch = false;     // its fetch was given up: the next request fetches it again
    QString name;
    QString localPath;
    QString serverPath;
    QList<IcoWaiter> requesters;
    R4prog *fetcher = nullptr;   // whose connection fetches the file (identity only)
};

// What a picture request names besides the path: the object that shows the picture
// and the widget to repaint when it comes.
class BildTarget {
public:
    virtual ~BildTarget() = default;
    // The picture has come (null: none); the cache keeps owning it.
    virtual void setPixmap(QPixmap *picture) = 0;
};

struct R4BildParms {
    QString path;                 // server path
    BildTarget *target = nullptr; // the requesting picture object
    QObject *object = nullptr;    // the same object, watched for its end
    QWidget *widget = nullptr;    // repainted when the picture arrives
    qint32 unused1 = 0;
    qint32 unused2 = 0;
};

// One picture of a program; owned by the program's picture cache. The entry stays for
// the program's life (file requests name it by its index); its picture only while an
// object shows it, so that the pictures of a closed window go with it.
struct BildCacheEntry {
    QPixmap pixmap;               // null until loaded, and again once nothing shows it
    QString localPath;
    QString serverPath;
    QString fileName;             // the key: the server path after its last '/'
    QPointer<QObject> object;     // the requester of the request that made the entry
    BildTarget *target = nullptr; //   as the picture interface; used only while object lives
    QPointer<QWidget> widget;
    std::vector<QPointer<QObject>> shownBy;   // the objects given the picture
    bool released = false;        // the picture was read and let go: read again when asked
};

// The layers above the controller register how a waiting requester of a kind gets its
// icon: true when it was found and given the icon. GUI thread.
class IconRefresher {
public:
    virtual ~IconRefresher() = default;
    virtual bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *icon) = 0;
};

namespace IconRefreshers {
// Registers r for a requester kind (null removes); once, at start-up.
void set(qint32 kind, IconRefresher *r);
IconRefresher *get(qint32 kind);
} // namespace IconRefreshers
