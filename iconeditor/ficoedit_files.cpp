// ficoedit_files.cpp: the icon editor's files: loading the shipped icon, writing and
// uploading the PNG and the vector file, the server's functions, the changed state and
// the tool settings file.
#include "iconeditor/ficoedit.h"

#include "base/plainname.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/localfile.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "iconeditor/ficowidget.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/sercom.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QFile>
#include <QLabel>
#include <QMutexLocker>
#include <cstring>

namespace {
constexpr int fileCode = 0x0563;   // kccfile
} // namespace

// Copies the name under the data side's mutex, so the caller holds no lock while using it; without
// a record the result is empty.
QString FicoEdit::iconName() const
{
    QMutexLocker lock(&dataSide->mutex);
    return dataSide->record ? dataSide->record->name : QString();
}

QString FicoEdit::serverPath() const
{
    QMutexLocker lock(&dataSide->mutex);
    return dataSide->record ? dataSide->record->path : QString();
}

// Without a record this is the invalid QSize (-1 x -1), not 0 x 0.
QSize FicoEdit::recordSize() const
{
    QMutexLocker lock(&dataSide->mutex);
    return dataSide->record ? QSize(dataSide->record->int16, dataSide->record->int20) : QSize();
}

QString FicoEdit::localPath() const
{
    QMutexLocker lock(&dataSide->mutex);
    return dataSide->cliPfad;
}

// The window's event number keeps the settings of different editors apart: number 12 gives
// ficoedit_12.ini. aktRead and aktSave both build the name here, so they meet on the same file.
QString FicoEdit::settingsPath() const
{
    return baseData.basePfad + QStringLiteral("/ficoedit_") + QString::number(winEvnr) + QStringLiteral(".ini");
}

QString FicoEdit::setCliPfad(const QString &serverPath)
{
    // the data side keeps it under its own lock: the connection sets it too
    return dataSide->setCliPfad(serverPath);
}

// Derives all four names from the local path, the server path, the icon's name and the record's
// width. With local file srv~icons~32~disk.png, server path /icons/32/disk.png, name disk.png and
// width 32 the result is srv~icons~kvg~disk.kvg and srv~icons~32~disk.png in the local folder,
// then /icons/kvg/disk.kvg and /icons/32/disk.png.
QStringList FicoEdit::saveNames() const
{
    const QString local = localPath();
    const QString server = serverPath();
    const QString name = iconName();
    if (local.isEmpty())
        return {};
    // Only the last suffix goes: a.b.png becomes a.b, and a name without a dot is used whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    // The base goes into the local and the server names alike, so it is checked before any of them
    // is built.
    if (!isPlainFileName(base))
        return {};
    const QString size = QString::number(quint32(recordSize().width()));
    // the local name is one file of the "file" folder; its base is the part before
    // the second-last '~' of that file name (none: the folder itself)
    const QString folder = baseData.basePfad + QStringLiteral("/file");
    const QString fileName = local.mid(local.lastIndexOf(QLatin1Char('/')) + 1);
    const int last = fileName.lastIndexOf(QLatin1Char('~'));
    // The test for last > 0 matters: with last at 0 the start position would be -1, which Qt takes
    // as the end of the string, and the same '~' would be found again. The slash search below has
    // the same guard.
    const int second = last > 0 ? fileName.lastIndexOf(QLatin1Char('~'), last - 1) : -1;
    const QString localBase = second >= 0 ? fileName.left(second) : QString();
    const QString localKvg = localFileIn(folder, localBase + QStringLiteral("~kvg~") + base + QStringLiteral(".kvg"));
    const QString localPng =
        localFileIn(folder, localBase + QLatin1Char('~') + size + QLatin1Char('~') + base + QStringLiteral(".png"));
    const int sl = server.lastIndexOf(QLatin1Char('/'));
    const int sl2 = sl > 0 ? server.lastIndexOf(QLatin1Char('/'), sl - 1) : -1;
    const QString serverBase = sl2 >= 0 ? server.left(sl2) : QString();
    if (localKvg.isEmpty() || localPng.isEmpty())
        return {};
    // The order is a contract with saveFiles, which pairs entry i with entry i + 2 as local and
    // server name.
    return {localKvg, localPng, serverBase + QStringLiteral("/kvg/") + base + QStringLiteral(".kvg"),
            serverBase + QLatin1Char('/') + size + QLatin1Char('/') + base + QStringLiteral(".png")};
}

// A file that can't be opened or is empty is refused before any state changes, so the former icon
// stays. A picture that can't be decoded still replaces it, by a blank one.
void FicoEdit::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (prog)
            prog->showMsg(385, path + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
        return;
    }
    if (file.size() <= 0) {
        if (prog)
            prog->showMsg(404, path + QLatin1Char(':') + file.errorString(), 0, 1, 0, QString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QImage raster;
    bool hasRaster = false;
    // The content decides between vector and raster, not the file's suffix.
    if (Kvg::isKvg(data, size_t(bytes.size()))) {
        const QRectF r = canvasWidget->builtElems(data, bytes.size(), path);
        iconW = r.width();
        iconH = r.height();
        imageRect = r;
    } else {
        // the size first: a picture too large for an icon is not decoded at all
        QImage decoded;
        {
            QByteArray copy = bytes;
            QBuffer buf(&copy);
            buf.open(QIODevice::ReadOnly);
            QImageReader reader(&buf);
            const QSize size = reader.size();
            // A reader that can't tell the size beforehand returns an invalid one; such a picture
            // counts as not decodable too.
            if (size.isValid() && size.width() <= Kvg::maxSide && size.height() <= Kvg::maxSide)
                decoded = reader.read();
        }
        if (decoded.isNull()) {
            if (prog)
                prog->showMsg(404, path, 0, 1, 0, QString());
            raster = QImage(Kvg::defaultSide, Kvg::defaultSide, QImage::Format_ARGB32);
            // QImage leaves new pixels uninitialised; 0 makes them fully transparent.
            raster.fill(0);
        } else {
            raster = decoded.convertToFormat(QImage::Format_ARGB32);
        }
        hasRaster = true;
        iconW = raster.width();
        iconH = raster.height();
        imageRect = QRectF(0, 0, iconW, iconH);
    }
    {
        // saveNames takes the size part of the PNG names from this width, so a picture 48 wide is
        // saved under 48.
        QMutexLocker lock(&dataSide->mutex);
        dataSide->record->int16 = qint32(iconW);
        dataSide->record->int20 = qint32(iconH);
    }
    // Setting the flag first gets setIcoChanged past its test for an equal state, so the title
    // shows the new size and the unchanged event is sent even if nothing had been edited. iconW
    // and iconH must be set by now.
    changed = 1;
    setIcoChanged(false);
    canvasWidget->setSizeHint(QSize(int(iconW), int(iconH)));
    canvasWidget->resize(canvasWidget->sizeHint());
    canvasWidget->setImage(hasRaster ? &raster : nullptr, imageRect, imageRect, bgColour);
    canvasWidget->setEbene(akt.layer);
    applyZoom();
    loaded = 1;
    // The previews take the canvas's image, so this has to follow the canvas's own setImage.
    previews[0]->setImage(canvasWidget->image(), imageRect, iconRect, black);
    previews[1]->setImage(canvasWidget->image(), imageRect, iconRect, white);
    setVisible(true);
}

// Builds an upload event with both path fields still zeroed; the caller fills them and owns the
// event until it is posted.
EventFile *FicoEdit::getNewFev() const
{
    kccfileTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    auto *raw = reinterpret_cast<uchar *>(&rec);
    // The code goes in low byte first, 0x63 then 0x05, whatever the host's byte order.
    raw[4] = uchar(fileCode & 0xff);
    raw[5] = uchar(fileCode >> 8);
    rec.direction = 1;
    rec.options = 1;
    rec.evtyp = 14;
    rec.evfkt = 5;
    rec.evnr = quint32(winEvnr);
    return new EventFile(&rec, nullptr);
}

// Writes the vector file, then the PNG, and queues the uploads only when both succeeded. True
// means written locally and queued, not that the server has the files. A failed PNG leaves the new
// vector file in place. The changed mark is left to the caller.
bool FicoEdit::saveFiles()
{
    const QStringList names = saveNames();
    if (names.size() != 4) {
        // before any file arrived there is no place for the files
        const QString why = QStringLiteral("no local icon file yet: ") + iconName();
        DwoPrt::write(QStringLiteral("FicoEdit %1: 481 ").arg(winEvnr) + why, 'F');
        if (prog)
            prog->showMsg(481, why, 0, 1, 0, QString());
        return false;
    }
    const QString &localKvg = names.at(0);
    const QString &localPng = names.at(1);
    QFile file(localKvg);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (prog)
            prog->showMsg(481, localKvg + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
        return false;
    }
    bool failed = false;
    auto report = [&] {
        failed = true;
        if (prog)
            prog->showMsg(482, localKvg + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
    };
    canvasWidget->elemKvgHead(false);
    if (file.write(canvasWidget->header()) != canvasWidget->header().size())
        report();
    for (const std::unique_ptr<elemintTyp> &entry : canvasWidget->elements()) {
        const QByteArray rec = FicoWidget::recordBytes(*entry->e);
        if (file.write(rec) != rec.size()) {
            // A failed header has already been reported but does not stop the loop; this keeps the
            // user to one message per save.
            if (!failed)
                report();
            failed = true;
            break;
        }
    }
    file.close();
    if (failed)
        return false;
    QImage *img = canvasWidget->image();
    // PNG is lossless, so quality 0 only asks for the strongest compression.
    if (!img || !img->save(localPng, "PNG", 0)) {
        if (prog)
            prog->showMsg(483, localPng, 0, 1, 0, QString());
        return false;
    }
    if (prog && prog->sercom) {
        // The PNG goes first (names 3 and 1), then the vector file (names 2 and 0).
        for (int i : {1, 0}) {
            EventFile *ev = getNewFev();
            Conv::cpyKKString(names.at(i + 2), reinterpret_cast<uchar *>(ev->record.serverPath),
                              sizeof ev->record.serverPath);
            Conv::cpyKKString(names.at(i), reinterpret_cast<uchar *>(ev->record.localPath),
                              sizeof ev->record.localPath);
            // postEvent takes ownership, so each upload needs its own heap event, and ev must not
            // be touched afterwards.
            QCoreApplication::postEvent(prog->sercom, ev);
        }
    }
    return true;
}

void FicoEdit::icoEditFkt(const KcficoeditfktClass *rec)
{
    if (!rec)
        return;
    if (refRunning) {
        // the reference-icon run owns the icon's names and elements until it ends
        auto copy = std::make_shared<KcficoeditfktClass>(*rec);
        // The caller's record may be gone when the run ends, so the queued call keeps its own
        // copy.
        afterRun.emplace_back(this, [this, copy] { icoEditFkt(copy.get()); });
        return;
    }
    switch (rec->fkt) {
    case 16:
        saveFiles();
        return;
    case 17:
        // Ends only because each elemUndo lowers the undo depth.
        while (canvasWidget && canvasWidget->undoDepth() > 0)
            canvasWidget->elemUndo();
        setIcoChanged(false);
        return;
    case 18:
        setIcoChanged(false);
        return;
    case 19: {
        const QString path = rec->text;
        setCliPfad(path);
        {
            // The inner block releases the mutex before saveFiles, whose name getters lock it
            // again. The new path must be in the record by then, as the server names come from it.
            QMutexLocker lock(&dataSide->mutex);
            dataSide->record->path = path;
            const int slash = path.lastIndexOf(QLatin1Char('/'));
            // A path with no slash, or only a leading one, keeps the former name;
            // /icons/32/disk.png gives disk.png.
            if (slash > 0)
                dataSide->record->name = path.mid(slash + 1);
        }
        saveFiles();
        setIcoChanged(false);
        return;
    }
    default:
        return;
    }
}

// Acts only on a change of state, so a series of edits sends one event: function 1 when the icon
// becomes changed, 4 when it is unchanged again. A changed 32 by 32 icon is titled
// disk.png(32x32)*.
void FicoEdit::setIcoChanged(bool now)
{
    if (quint8(now) == changed)
        return;
    changed = quint8(now);
    if (titel) {
        const QString size = QLatin1Char('(') + QString::number(iconW, 'g', 6) + QLatin1Char('x')
                             + QString::number(iconH, 'g', 6) + QLatin1Char(')');
        titel->titelLabel()->setText(iconName() + size + (now ? QStringLiteral("*") : QString()));
        if (changedKnopf)
            changedKnopf->setStatus(now ? 2 : 0);
        titel->update();
    }
    if (!prog)
        return;
    if (kceeventTyp *ev = prog->getEevent(nullptr)) {
        ev->evnr = quint32(winEvnr);
        ev->evtyp = 14;
        ev->evfkt = now ? 1 : 4;
        prog->sendCmd(&ev->hdr, true, true);
    }
}

// Starts from an empty settings block and ends with applyDefaults on every path. A missing or
// empty file is therefore no error and gives no message.
void FicoEdit::aktRead()
{
    akt.fromBytes(QByteArray());
    QFile file(settingsPath());
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > 0) {
            // Reads at most the size of the settings block; anything behind it in a longer file is
            // ignored.
            const QByteArray bytes = file.read(FicoSettings::size);
            if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
                if (prog)
                    prog->showMsg(405, file.fileName() + QStringLiteral(" : ") + file.errorString(), 0, 1, 0,
                                  QString());
            } else {
                akt.fromBytes(bytes);
            }
        }
        file.close();
    }
    akt.applyDefaults();
}

void FicoEdit::aktSave()
{
    QFile file(settingsPath());
    const QByteArray bytes = akt.toBytes();
    // The write is tried only after a successful open, and a short write counts as a failure as
    // well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        DwoPrt::write(QStringLiteral("FicoEdit %1: 406 ").arg(winEvnr) + file.fileName() + QStringLiteral(" : ")
                          + file.errorString(),
                      'F');
        // The log line above is written in any case; the message appears only while the program is
        // not ending.
        if (prog && !prog->isEnding())
            prog->showMsg(406, file.fileName() + QStringLiteral(" : ") + file.errorString(), 0, 1, 0, QString());
    }
}
