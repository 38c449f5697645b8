// gbild.cpp: the picture object: its box, its size by the size mode and its painting.
#include "graphics/gbild.h"

#include "core/conv.h"
#include "graphics/glayout.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <cmath>

namespace {

// Turns the record's box into pixels, asks the program for the picture and paints it in the chosen
// size mode. initSize converts the box and, in the GUI thread, requests the pixmap with this
// object as target; setPixmap then derives the object's size from box and picture. init repeats
// the sizing with the layout remembered from the last call. paint works out the destination afresh
// and reuses the scaled copy while that size stays the same.
constexpr quint8 groFraction = 16;
constexpr quint8 groCharacters = 17;
constexpr quint8 groSymbols = 18;

bool inGuiThread()
{
    // Without an application object the answer is false, so the caller takes the restricted path.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

Gbild::Gbild(const uchar *rec, quint32 len, R4prog *prog) : KcgbildClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Gbild"));
}

void Gbild::initSize(GlayoutData *data)
{
    // every layout the connection fills is a layout widget
    initSize(static_cast<Glayout *>(data));
}

void Gbild::initSize(Glayout *lay)
{
    layout = lay;
    const bool gui = inGuiThread();
    const Conv *conv = prog ? prog->getConv() : nullptr;
    // a connection thread must not read the layout's measures, which the GUI thread
    // changes in its passes: boxes in layout units wait for the size pass
    auto side = [&](double block, double symbol, double chars, double extent) {
        // Written this way round so that a NaN size gives 0 as well.
        if (!(block > 0))
            return 0.0;
        const quint8 unit = posBlock.gro;
        if (unit == groSymbols || unit == groCharacters || unit == groFraction) {
            if (!gui || !lay)
                return 0.0;
            // Rounded up to whole pixels: 2.5 characters of 7 pixels are 17.5 and become 18.
            return std::ceil(block * (unit == groSymbols ? symbol : unit == groCharacters ? chars : extent));
        }
        return conv ? std::ceil(conv->mm2pixH(block)) : 0.0;
    };
    boxWidth = side(posBlock.width, lay && gui ? lay->symbolSize : 0, lay && gui ? lay->charWidth : 0,
                    lay && gui ? lay->extentWidth : 0);
    boxHeight = side(posBlock.height, lay && gui ? lay->symbolSize : 0, lay && gui ? lay->lineHeight : 0,
                     lay && gui ? lay->extentHeight : 0);
    // The box serves as the object's size until setPixmap replaces it by the mode.
    width = boxWidth;
    height = boxHeight;
    if (!gui || !prog)
        return;
    R4BildParms parms;
    parms.path = path;
    parms.target = this;
    parms.object = this;
    parms.widget = lay;
    if (QPixmap *pm = prog->getBild(&parms))
        setPixmap(pm);
}

void Gbild::init()
{
    // The QPointer is null once the layout has been destroyed, and the sizing is then skipped.
    if (layout)
        initSize(layout.data());
}

void Gbild::setPixmap(QPixmap *pm)
{
    // Stored even when null, which makes paint draw nothing. The return below also keeps a zero
    // side out of the divisions.
    picture = pm;
    if (!pm || pm->isNull())
        return;
    const double pw = pm->width();
    const double ph = pm->height();
    pictureWidth = pw;
    pictureHeight = ph;
    pictureRect = QRectF(0, 0, pw, ph);
    const double w = boxWidth;
    const double h = boxHeight;
    // A 200 x 100 picture in a 100 x 100 box becomes 100 x 50 in mode 1, 200 x 100 in mode 2 and
    // 100 x 50 in mode 3, where the width is the tighter limit.
    switch (sizeMode) {
    case 1:
        width = w;
        height = ph * w / pw;
        break;
    case 2:
        width = pw * h / ph;
        height = h;
        break;
    case 3:
        if (w >= pw * h / ph) {
            width = pw * h / ph;
            height = h;
        } else {
            width = w;
            height = ph * w / pw;
        }
        break;
    default:
        width = pw;
        height = ph;
        break;
    }
}

QSize Gbild::destSize(int mode, double w, double h, double pw, double ph)
{
    // The derived side is rounded up, so a very flat picture keeps at least one pixel: 300 x 100
    // in mode 1 with width 100 gives 33.3, hence 34.
    switch (mode) {
    case 1: return QSize(int(w), int(std::ceil(ph * w / pw)));
    case 2: return QSize(int(std::ceil(pw * h / ph)), int(h));
    case 3: {
        const int l = int(std::ceil(pw * h / ph));
        if (w >= l)
            return QSize(l, int(h));
        return QSize(int(w), int(std::ceil(ph * w / pw)));
    }
    default: return QSize(int(pw), int(ph));
    }
}

void Gbild::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    // nothing in its place while the picture loads
    if (!painter || !picture || picture->isNull())
        return;
    // A size of 0 in the record means the layout's whole extent, read again at each paint.
    if (posBlock.width == 0 && layout)
        boxWidth = layout->extentWidth;
    if (posBlock.height == 0 && layout)
        boxHeight = layout->extentHeight;
    const double pw = picture->width();
    const double ph = picture->height();
    const QSize dest = destSize(sizeMode, boxWidth, boxHeight, pw, ph);
    destRect = QRect(int(x), int(y), dest.width(), dest.height());
    if (sizeMode >= 1 && sizeMode <= 3) {
        if (dest.isEmpty())
            return;
        // Compared with the size asked for: scaled.size() can differ from it by a pixel, which
        // would cause a new smooth scaling at each paint.
        if (scaledFor != dest) {
            scaled = picture->scaled(dest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaledFor = dest;
            ++scaleCount;
        }
        painter->drawPixmap(destRect, scaled, scaled.rect());
        return;
    }
    painter->drawPixmap(destRect, *picture, picture->rect());
}
