// r4prog_icon.cpp: icons by name from the client's resources or the work directory,
// cached once for all programs.
#include "program/r4prog.h"

#include "base/plainname.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "program/r4icon.h"

#include <QFileInfo>
#include <QWidget>

namespace {

QString existingFile(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0 ? path : QString();
}
} // namespace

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
    const QString &name = parms->name;
    if (!isPlainFileName(name)) {
        DwoPrt::write(QStringLiteral("R4prog: icon name refused: ") + name, 'F');
        return iconPlaceholder();
    }
    const auto found = base->icoMap.constFind(name);
    if (found != base->icoMap.constEnd() && base->icoList.value(*found))
        return &base->icoList.at(*found)->icon;
    // the client's own icons first, then what an earlier run left in the work directory;
    // an icon of neither place stays the placeholder and is looked for again next time
    QString path = existingFile(QStringLiteral(":/ico/") + name + QStringLiteral(".png"));
    if (path.isEmpty() && !base->basePfad.isEmpty())
        path = existingFile(base->basePfad + QStringLiteral("/ico/") + name + QStringLiteral(".png"));
    if (path.isEmpty())
        return iconPlaceholder();
    auto *entry = new IcoCacheEntry;   // owned by the cache for the rest of the process
    entry->icon = QIcon(path);
    entry->name = name;
    entry->localPath = path;
    base->icoList.append(entry);
    base->icoMap.insert(name, base->icoList.size() - 1);
    return &entry->icon;
}

void R4prog::updateIcon(EventFile *ev)
{
    if (!ev)
        return;
    const QString local = Conv::getKkString(reinterpret_cast<const uchar *>(ev->record.localPath),
                                            sizeof(ev->record.localPath));
    const QString name = QFileInfo(local).fileName().section(QLatin1Char('.'), 0, 0);
    const auto found = base->icoMap.constFind(name);
    if (found == base->icoMap.constEnd())
        return;   // nobody has asked for it yet: the next request finds the file
    IcoCacheEntry *entry = base->icoList.value(*found);
    if (!entry || existingFile(local).isEmpty())
        return;
    entry->icon = QIcon(local);
    entry->localPath = local;
    if (QWidget *w = mainWidget.load())
        w->update();
}
