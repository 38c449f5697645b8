// builtinicon.cpp: PNG pictures read without the image-format plugins.
#include "core/builtinicon.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>

namespace {

// The picture when path names a PNG file the PNG reader reads; null otherwise.
QImage readAsPng(const QString &path)
{
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QImage();
    QImageReader reader(path, QByteArrayLiteral("png"));
    // with the format named and no detection, no plugin is asked (nor loaded)
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

// The client's own pictures are read once: the same icon serves the main window, the
// program list's rows (made anew whenever the list changes), the login and the program
// windows. Only resources are kept, which cannot change while the client runs; a file
// is read each time.
QImage cachedPng(const QString &path)
{
    if (!path.startsWith(QLatin1Char(':')))
        return readAsPng(path);
    static QMutex lock;
    static QHash<QString, QImage> read;
    {
        QMutexLocker locker(&lock);
        const auto it = read.constFind(path);
        if (it != read.constEnd())
            return it.value();
    }
    const QImage png = readAsPng(path);
    if (!png.isNull()) {
        QMutexLocker locker(&lock);
        read.insert(path, png);
    }
    return png;
}

} // namespace

QImage builtInImage(const QString &path)
{
    const QImage png = cachedPng(path);
    return png.isNull() ? QImage(path) : png;
}

QIcon builtInIcon(const QString &path)
{
    const QImage png = cachedPng(path);
    return png.isNull() ? QIcon(path) : QIcon(QPixmap::fromImage(png));
}

