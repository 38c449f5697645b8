// ftree_local.cpp: the local file-system tree: the volumes at the top, one folder
// level at a time below them, and the details of each entry (permissions, time of
// the last change, size).
#include "functions/ftree.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/localpathguard.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <cstring>

namespace {
constexpr int treeDataType = 1008;    // EventObject: 1 (the view itself); the end marker; the tree
constexpr quint8 folderEntry = 0x00;
constexpr quint8 fileEntry = 0x01;
constexpr quint8 listingHadEntries = 0x02;
constexpr quint8 volumeEntry = 0x04;   // also: the listing had no entries
constexpr int sizeLen = 19;

// A byte count as the 19-character text of the tree's size field.
void sizeField(qint64 bytes, char *out)
{
    unsigned char raw[8];
    std::memcpy(raw, &bytes, sizeof raw);
    std::memset(out, ' ', sizeLen);
    // a count always fits 19 digits: the result needs no check
    kkcc(&TreeView::kkccB8, &TreeView::kkccF19, raw, reinterpret_cast<unsigned char *>(out));
}

QString sizeText(qint64 bytes)
{
    char field[sizeLen];
    sizeField(bytes, field);
    QString text = QString::fromLatin1(field, sizeLen);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool isNetFs(const QByteArray &type)
{
    return type.contains("nfs") || type.contains("autofs");
}

// The mount points of the machine with their file-system types, read once per
// listing: a folder that is none of them lies on the file system of the folder
// listed, unless it is a link.
class FsTypes {
public:
    explicit FsTypes(const QString &folder) : here(QStorageInfo(folder).fileSystemType()) {}
    QByteArray of(const QFileInfo &entry)
    {
        if (entry.isSymLink())
            return QStorageInfo(entry.filePath()).fileSystemType();
        if (!mountsRead) {
            for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
                mounts.insert(v.rootPath(), v.fileSystemType());
            mountsRead = true;
        }
        return mounts.value(entry.absoluteFilePath(), here);
    }

private:
    QByteArray here;
    QHash<QString, QByteArray> mounts;
    bool mountsRead = false;
};
} // namespace

void TreeView::localTemplate(kcstreeTyp &raw, KcstreeClass &rec) const
{
    std::memset(&raw, 0, sizeof raw);
    raw.hdr.len = sizeof raw;
    raw.hdr.grp = 's';
    raw.hdr.cmd = 7;
    const KcftreeClass *def = record();
    raw.evnr = def ? def->winEvnr() : 0;
    raw.flags = volumeEntry;
    std::memcpy(raw.icon, "dir_folder", 10);
    rec = KcstreeClass(raw);
}

void TreeView::addLocal(KcstreeClass &rec, const kcstreeTyp &raw)
{
    Sercom::addStree(prog, holder.data(), rec, &raw);
}

void TreeView::makeZinf(kc_dirinfoTyp *info, const QFileInfo &file) const
{
    if (!info)
        return;
    const QFile::Permissions p = file.permissions();
    const struct {
        QFile::Permission bit;
        char letter;
    } letters[9] = {
        {QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
        {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
        {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'},
    };
    for (int i = 0; i < 9; ++i)
        info->perms[i] = (p & letters[i].bit) ? letters[i].letter : '-';
    info->perms[9] = ' ';
    Conv::cpyKKString(file.lastModified().toString(QStringLiteral("dd.MM.yyyy hh.mm")),
                      reinterpret_cast<uchar *>(info->modified), int(sizeof info->modified));
    sizeField(file.size(), info->size);
}

void TreeView::getLocalBase(R4Ftree *tree)
{
    if (!tree || tree != holder)
        return;
    const auto tx = [this](int n) { return base && base->ptxDwo ? base->ptxDwo->getTx(n) : QString(); };
    const QString br = QStringLiteral("<br>");
    kcstreeTyp raw;
    KcstreeClass rec;
    localTemplate(raw, rec);
    for (const QFileInfo &drive : QDir::drives()) {
        const QString path = drive.absoluteFilePath();
        const QStorageInfo storage(path);
        const QByteArray fs = storage.fileSystemType();
        rec.text = tx(264) + storage.displayName() + br + tx(265) + QString::fromLatin1(fs) + br + tx(266)
                   + sizeText(storage.bytesTotal()) + br + tx(267) + sizeText(storage.bytesFree());
        rec.icon = isNetFs(fs) ? QStringLiteral("dir_net") : QStringLiteral("dir_dev");
        rec.path = path;
        rec.level = 1;
        rec.flags = volumeEntry;
        kc_dirinfoTyp info{};
        makeZinf(&info, QFileInfo(path));
        // a volume's size is its capacity
        sizeField(storage.bytesTotal(), info.size);
        std::memcpy(raw.text, &info, sizeof info);
        addLocal(rec, raw);
    }
}

void TreeView::getLocalDir(QModelIndex *index, QStandardItem *item)
{
    if (!item || !holder || !prog)
        return;
    const QModelIndex at = index && index->isValid() ? *index : item->index();
    const QString path = at.data(RolePath).toString();
    const int level = at.data(RoleLevel).toInt();
    if (!takeLevel(item, level, "listing"))
        return;
    kcstreeTyp raw;
    KcstreeClass rec;
    localTemplate(raw, rec);
    QFileInfoList entries;
    // an unreadable folder (or none) lists as empty
    if (!path.isEmpty())
        entries = QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::Hidden
                                               | QDir::NoDotAndDotDot,
                                           QDir::Name | QDir::IgnoreCase);
    // the server may walk the view into any folder: a huge one shows its first part
    if (entries.size() > LocalPathGuard::listingBound) {
        DwoPrt::write(QStringLiteral("TreeView: listing of ") + path + QStringLiteral(" stopped after ")
                          + QString::number(LocalPathGuard::listingBound) + QStringLiteral(" entries"),
                      'W');
        entries.erase(entries.begin() + LocalPathGuard::listingBound, entries.end());
    }
    FsTypes fsTypes(path);
    for (const QFileInfo &e : qAsConst(entries)) {
        rec.path = e.filePath();
        rec.level = quint8(level + 1);
        if (e.isDir()) {
            rec.flags = folderEntry;
            rec.icon = isNetFs(fsTypes.of(e)) ? QStringLiteral("dir_net") : QStringLiteral("dir_folder");
        } else {
            rec.flags = fileEntry;
            rec.icon = e.suffix() == QLatin1String("kki") ? QStringLiteral("dir_kki") : QStringLiteral("dir_file");
        }
        kc_dirinfoTyp info{};
        makeZinf(&info, e);
        std::memcpy(raw.text, &info, sizeof info);
        addLocal(rec, raw);
    }
    if (!entries.isEmpty()) {
        if (at.isValid())
            expand(at);
        rec.flags = listingHadEntries;
        emptyListed.clear();
    } else {
        rec.flags = volumeEntry;
        emptyListed = path;
    }
    // the walk runs before this listing returns, with the listing's end as marker
    EventObject ev(treeDataType, 1, &rec, static_cast<FtreeData *>(holder.data()));
    QCoreApplication::sendEvent(prog, &ev);
}
