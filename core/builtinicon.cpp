// builtinicon.cpp: PNG pictures read without the image-format plugins.
#include "core/builtinicon.h"

#include <QImageReader>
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

} // namespace

QImage builtInImage(const QString &path)
{
    const QImage png = readAsPng(path);
    return png.isNull() ? QImage(path) : png;
}

QIcon builtInIcon(const QString &path)
{
    const QImage png = readAsPng(path);
    return png.isNull() ? QIcon(path) : QIcon(QPixmap::fromImage(png));
}
