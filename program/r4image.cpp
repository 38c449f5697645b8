// r4image.cpp: limited image reading and the image icon engine.
#include "program/r4image.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// Draws its image scaled down to the asked size, never up, as Qt's own pixmap icons do.
class ImageIconEngine : public QIconEngine {
public:
    explicit ImageIconEngine(const QImage &img) : image(img) {}

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize s = image.size();
        // A 64 x 32 image asked for at 16 x 16 gives 16 x 8, while a 16 x 16 image asked for at 32
        // x 32 stays 16 x 16.
        if (s.width() > size.width() || s.height() > size.height())
            s.scale(size, Qt::KeepAspectRatio);
        return s;
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize s = actualSize(size, mode, state);
        // Scaling can round a side to zero: 1000 x 1 fitted into 16 x 16 becomes 16 x 0, which
        // ends here as a null pixmap.
        if (image.isNull() || s.isEmpty())
            return QPixmap();
        QPixmap pm = QPixmap::fromImage(
            s == image.size() ? image : image.scaled(s, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The disabled, active and selected looks come from the widget style, which needs a
        // QApplication; under any other application object the plain pixmap serves all modes.
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption opt(0);
            opt.palette = QApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
            if (!generated.isNull())
                pm = generated;
        }
        return pm;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap pm = pixmap(rect.size(), mode, state);
        if (!pm.isNull())
            painter->drawPixmap(rect, pm);
    }
    // QImage shares its pixels implicitly, so a clone copies no picture data.
    QIconEngine *clone() const override { return new ImageIconEngine(image); }

private:
    QImage image;
};

} // namespace

namespace R4image {

bool read(const QString &path, QImage *out, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QFileInfo fi(path);
    if (!fi.isFile())
        return fail(QStringLiteral("no file"));
    if (fi.size() > maxFileBytes)
        return fail(QStringLiteral("file too large"));
    QImageReader reader(path);
    // Asks the format handler for the size without decoding the pixels; a format that cannot tell
    // its size is refused below.
    const QSize announced = reader.size();
    if (!announced.isValid())
        return fail(reader.errorString());
    // Both limits matter: 16384 x 4096 is exactly maxPixels and passes, 16384 x 16384 keeps to
    // maxSide but is refused.
    if (announced.width() > maxSide || announced.height() > maxSide
        || qint64(announced.width()) * announced.height() > maxPixels)
        return fail(QStringLiteral("image too large: %1 x %2").arg(announced.width()).arg(announced.height()));
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return fail(reader.errorString());
    // Written only on success, so a failed read leaves the caller's image as it was.
    if (out)
        *out = img;
    return true;
}

QIcon iconOf(const QImage &img)
{
    // The QIcon owns the engine and deletes it.
    return img.isNull() ? QIcon() : QIcon(new ImageIconEngine(img));
}

} // namespace R4image
