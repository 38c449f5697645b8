// r4prog_icon.cpp: the icon cache shared by all programs: icons by name from the client's
// resources, the work directory or the server's icon set, fetched when missing, and the
// requesters that wait for an icon file.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "program/r4icon.h"
#include "program/r4image.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int composedSide = 256;

// The cache is read and filled by the GUI thread and by connection threads (an icon
// object asks for its icon when it is built); every access to its entries holds this.
QMutex &icoLock()
{
    static QMutex lock;
    return lock;
}

// Compositions with a part still missing are made again on every request; each name
// keeps one icon here, so that a pointer handed out stays valid. Under icoLock.
QHash<QString, QIcon *> &scratchIcons()
{
    static QHash<QString, QIcon *> icons;   // freed with the cache
    return icons;
}

QHash<qint32, IconRefresher *> &refreshers()
{
    static QHash<qint32, IconRefresher *> table;
    return table;
}

bool nonEmptyFile(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0;
}

const QImage &placeholderImage()
{
    static const QImage img(QStringLiteral(":/ico/icon_fehlt.png"));
    return img;
}

QString iconSetName()
{
    return baseData.modico ? baseData.modico->icoSet : QString();
}

QString num(qint64 n) { return QString::number(n); }

} // namespace

namespace IconRefreshers {
void set(qint32 kind, IconRefresher *r)
{
    if (r)
        refreshers().insert(kind, r);
    else
        refreshers().remove(kind);
}
IconRefresher *get(qint32 kind) { return refreshers().value(kind); }
} // namespace IconRefreshers

QIcon *R4prog::iconPlaceholder()
{
    if (baseData.icoFehlt)
        return baseData.icoFehlt;
    static QIcon fallback(QStringLiteral(":/ico/icon_fehlt.png"));   // lives as long as the process
    return &fallback;
}

QIcon *R4prog::getIcon(R4IconParms *parms)
{
    if (!parms)
        return iconPlaceholder();
    QMutexLocker lock(&icoLock());
    IcoCacheEntry *e = iconEntry(*parms);
    if (e)
        return &e->icon;
    QIcon *scratch = scratchIcons().value(parms->name);
    return scratch ? scratch : iconPlaceholder();
}

IcoCacheEntry *R4prog::iconEntry(const R4IconParms &req)
{
    const QString &name = req.name;
    if (name.contains(QLatin1Char('+')))
        return composedIcon(req);
    if (!isPlainFileName(name)) {
        DwoPrt::write(QStringLiteral("R4prog: icon name refused: ") + name, 'F');
        return nullptr;
    }
    const auto found = base->icoMap.constFind(name);
    if (found != base->icoMap.constEnd()) {
        IcoCacheEntry *e = base->icoList.value(*found);
        if (!e)
            return nullptr;
        if (e->pending) {
            addIconWaiter(e, req);
            return e;
        }
        // the controller that fetched it ended before the file came: fetched anew
        if (e->refetch)
            fetchIcon(e, *found, req);
        return e;
    }
    auto *e = new IcoCacheEntry;   // owned by the cache until the last controller ends
    e->name = name;
    base->icoList.append(e);
    const int index = base->icoList.size() - 1;
    base->icoMap.insert(name, index);
    fetchIcon(e, index, req);
    return e;
}

void R4prog::addIconWaiter(IcoCacheEntry *e, const R4IconParms &req)
{
    // nobody else would be told: such requests only start the fetch
    if (!IconRequester::isServed(req.kind))
        return;
    // an object asks again at every size pass: it waits once
    for (const IcoWaiter &w : qAsConst(e->requesters)) {
        const R4IconParms &p = w.parms;
        if (w.prog == this && p.kind == req.kind && p.winEvnr == req.winEvnr && p.layEvnr == req.layEvnr
            && p.objEvnr == req.objEvnr && p.column == req.column && p.name == req.name)
            return;
    }
    IcoWaiter w;
    w.parms = req;
    w.prog = this;
    e->requesters.append(w);
}

bool R4prog::loadIconEntry(IcoCacheEntry *e, const QString &path)
{
    QImage img;
    QString why;
    if (!R4image::read(path, &img, &why)) {
        DwoPrt::write(QStringLiteral("R4prog: icon ") + e->name + QStringLiteral(" not loaded from ") + path
                          + QStringLiteral(": ") + why,
                      'F');
        e->icon = *iconPlaceholder();
        e->image = QImage();
        return false;
    }
    e->image = img;
    e->icon = R4image::iconOf(img);
    return true;
}

void R4prog::fetchIcon(IcoCacheEntry *e, int index, const R4IconParms &req)
{
    const QString &name = e->name;
    e->refetch = false;
    e->fetcher = nullptr;
    // the client's own icons need no server
    const QString own = QStringLiteral(":/ico/") + name + QStringLiteral(".png");
    if (nonEmptyFile(own)) {
        e->pending = false;
        e->localPath = own;
        loadIconEntry(e, own);
        return;
    }
    const QString set = iconSetName();
    const bool setOk = isPlainFileName(set);
    const QString tail = QStringLiteral(".dir/256/") + name + QStringLiteral(".png");
    const QString work = base->basePfad + QStringLiteral("/ico/") + name + QStringLiteral(".png");
    // on the server's host the icon set is read where it lies; a file missing there
    // is fetched into the work directory, never into the server's folders
    QString local = work;
    if (base->aufServerHost && !base->kwPfad.isEmpty() && setOk) {
        const QString onHost = base->kwPfad + QStringLiteral("/mod/ico/") + set + tail;
        if (nonEmptyFile(onHost))
            local = onHost;
    }
    e->localPath = local;
    e->serverPath = setOk ? QStringLiteral("KW/mod/ico/") + set + tail : QString();
    e->icon = *iconPlaceholder();
    e->image = QImage();
    e->pending = true;
    addIconWaiter(e, req);
    if (nonEmptyFile(local)) {
        loadIconEntry(e, local);
        e->pending = false;
        e->requesters.clear();   // answered at once
        return;
    }
    if (!setOk) {
        DwoPrt::write(QStringLiteral("R4prog: icon set name refused: ") + set + QStringLiteral(" icon:") + name, 'F');
        e->pending = false;
        e->refetch = true;
        e->requesters.clear();
        return;
    }
    kccfileTyp rec = fileRequest('e', e->serverPath, local);
    rec.evtyp = req.request;
    rec.evnr = quint32(req.winEvnr);
    const quint32 lay = quint32(req.layEvnr);
    std::memcpy(rec.gap16, &lay, sizeof(lay));
    rec.evsub = quint32(index);
    if (postFileRequest(rec)) {
        e->fetcher = this;
    } else {
        // nobody fetches it: the next request tries again
        e->pending = false;
        e->refetch = true;
    }
}

IcoCacheEntry *R4prog::composedIcon(const R4IconParms &req)
{
    const QString &whole = req.name;
    const auto found = base->icoMap.constFind(whole);
    if (found != base->icoMap.constEnd()) {
        IcoCacheEntry *e = base->icoList.value(*found);
        if (e && e->pending)
            addIconWaiter(e, req);
        return e;
    }
    if (whole.contains(QLatin1Char('/')) || whole.contains(QLatin1Char('\\')) || whole.contains(QChar(0))) {
        DwoPrt::write(QStringLiteral("R4prog: icon name refused: ") + whole, 'F');
        return nullptr;
    }
    const QStringList parts = whole.split(QLatin1Char('+'));
    R4IconParms first = req;
    first.name = parts.value(0);
    R4IconParms second = req;
    second.name = parts.value(1);
    const IcoCacheEntry *a = iconEntry(first);
    const IcoCacheEntry *b = iconEntry(second);
    // an entry still awaited, or one whose file could not be read, shows the placeholder
    const bool aReal = a && !a->image.isNull();
    const bool bReal = b && !b->image.isNull();
    QImage canvas(composedSide, composedSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect all(0, 0, composedSide, composedSide);
        p.drawImage(all, aReal ? a->image : placeholderImage());
        p.drawImage(all, bReal ? b->image : placeholderImage());
    }
    if (!aReal || !bReal) {
        QIcon *&scratch = scratchIcons()[whole];
        if (!scratch)
            scratch = new QIcon;   // freed with the cache
        *scratch = R4image::iconOf(canvas);
        return nullptr;
    }
    auto *e = new IcoCacheEntry;   // owned by the cache until the last controller ends
    e->name = whole;
    e->image = canvas;
    e->icon = R4image::iconOf(canvas);
    base->icoList.append(e);
    base->icoMap.insert(whole, base->icoList.size() - 1);
    // whoever was handed the makeshift keeps its pointer: it shows the whole icon now
    if (QIcon *scratch = scratchIcons().value(whole))
        *scratch = e->icon;
    return e;
}

void R4prog::updateIcon(EventFile *ev)
{
    if (!ev)
        return;
    QList<IcoWaiter> waiters;
    QIcon *icon = nullptr;
    QString name;
    {
        QMutexLocker lock(&icoLock());
        const qint32 index = qint32(ev->record.evsub);
        IcoCacheEntry *e = nullptr;
        if (index < 0) {
            // fetched for the icon check, not for an entry: found by its base name
            const QString local = Conv::getKkString(reinterpret_cast<const uchar *>(ev->record.localPath),
                                                    sizeof(ev->record.localPath));
            const QString base0 = QFileInfo(local).fileName().section(QLatin1Char('.'), 0, 0);
            const auto found = base->icoMap.constFind(base0);
            if (found == base->icoMap.constEnd())
                return;   // nobody has asked for it yet: the next request finds the file
            e = base->icoList.value(*found);
            if (e && e->localPath.isEmpty())
                e->localPath = local;
        } else {
            e = base->icoList.value(index);
        }
        if (!e)
            return;
        loadIconEntry(e, e->localPath);
        e->pending = false;
        e->refetch = false;
        e->fetcher = nullptr;
        waiters = e->requesters;
        e->requesters.clear();
        icon = &e->icon;
        name = e->name;
    }
    // each requester lies in the windows of its own controller, whichever connection
    // fetched the file
    QSet<R4prog *> touched;
    touched.insert(this);
    for (const IcoWaiter &w : qAsConst(waiters)) {
        if (!w.prog || !IconRequester::isServed(w.parms.kind))
            continue;
        w.prog->serveIconWaiter(w.parms, icon);
        touched.insert(w.prog);
    }
    for (R4prog *p : qAsConst(touched))
        if (QWidget *w = p->getMainWidget())
            w->update();
}

void R4prog::serveIconWaiter(const R4IconParms &req, QIcon *icon)
{
    IconRefresher *r = IconRefreshers::get(req.kind);
    // a kind whose widgets nobody registered has nobody to look for
    if (!r || r->refreshIcon(this, req, icon))
        return;
    // the log text of each kind, and how its requester is named after it
    struct Row {
        qint32 kind;
        int text;
        const char *lead;
        bool withLayout;
    };
    static const Row rows[] = {
        {IconRequester::List, 122, " parevnr:", false},       {IconRequester::TreeItem, 123, "parevnr:", false},
        {IconRequester::TitleButton, 121, "parevnr:", false}, {IconRequester::Button, 136, " parevnr:", true},
        {IconRequester::EditorButton, 329, "parevnr:", false}, {IconRequester::IconObject, 156, "parevnr:", true},
    };
    const Row *row = std::find_if(std::begin(rows), std::end(rows), [&](const Row &x) { return x.kind == req.kind; });
    if (row == std::end(rows))
        return;
    const int text = row->text;
    QString where = QLatin1String(row->lead) + num(req.winEvnr);
    if (row->withLayout)
        where += QStringLiteral(" parlayevnr:") + num(req.layEvnr);
    where += QStringLiteral(" evsub:") + num(req.objEvnr) + QStringLiteral(" Icon:") + req.name;
    const Ptx *ptx = base->ptxDwo;
    DwoPrt::write((ptx ? ptx->getLtx(text, 1) : QString::number(text)) + where, 'F');
}

void R4prog::forgetIconWaiters()
{
    QMutexLocker lock(&icoLock());
    for (IcoCacheEntry *e : qAsConst(base->icoList)) {
        if (!e)
            continue;
        for (int i = e->requesters.size() - 1; i >= 0; --i)
            if (e->requesters.at(i).prog == this)
                e->requesters.removeAt(i);
        // its connection ends with it: whoever asks next fetches the file
        if (e->fetcher == this) {
            e->fetcher = nullptr;
            if (e->pending) {
                e->pending = false;
                e->refetch = true;
            }
        }
    }
}

void R4prog::clearIconCache()
{
    QMutexLocker lock(&icoLock());
    qDeleteAll(baseData.icoList);
    baseData.icoList.clear();
    baseData.icoMap.clear();
    qDeleteAll(scratchIcons());
    scratchIcons().clear();
}
