// ficowidget_fill.cpp: the fill tool's flood fill. The region is found on a work copy of
// the icon image (what the user sees); the pixels change in the fill element's own image.
// A scan-line fill with an explicit stack of points and direct row access: a region of a
// million pixels must neither recurse nor go through QImage::pixel per pixel.
#include "iconeditor/ficowidget.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "program/r4prog.h"

#include <QPoint>
#include <algorithm>
#include <vector>

namespace {
inline bool withinBounds(QRgb v, const FicoWidget::imgfillTyp &fill)
{
    const int r = qRed(v), g = qGreen(v), b = qBlue(v);
    return r >= fill.redLow && r <= fill.redHigh && g >= fill.greenLow && g <= fill.greenHigh && b >= fill.blueLow
           && b <= fill.blueHigh;
}
} // namespace

bool FicoWidget::fillImageElem(elemTyp *e, int ix, int iy)
{
    if (!e || !iconImage || iconImage->isNull() || ix < 0 || iy < 0 || ix >= iconImage->width()
        || iy >= iconImage->height())
        return false;
    FicoSettings &a = settings();
    const QColor fillColour = a.c[0].isValid() ? a.c[0] : QColor(0, 0, 0, 0);
    imgfillTyp fill;
    fill.colour = fillColour.rgba();
    if (fillColour.alpha() == 0)
        e->setU8(Kvg::eMode, quint8(e->mode() | 1));
    const int t = int(Kvg::toWhole(a.d[18], -1000, 1000));
    const QRgb v = iconImage->convertToFormat(QImage::Format_ARGB32).pixel(ix, iy);
    fill.redLow = qRed(v) - t;
    fill.greenLow = qGreen(v) - t;
    fill.blueLow = qBlue(v) - t;
    fill.redHigh = qRed(v) + t;
    fill.greenHigh = qGreen(v) + t;
    fill.blueHigh = qBlue(v) + t;
    if (v == fill.colour) {
        if (prog)
            prog->showMsg(409, QString(), 0, 1, 0, QString());
        else
            DwoPrt::write(QStringLiteral("FicoWidget: 409 fill colour equals the clicked colour"), 'I');
        return false;
    }
    if (e->image.format() != QImage::Format_ARGB32)
        e->image = e->image.convertToFormat(QImage::Format_ARGB32);
    fill.image = &e->image;
    imgFill(ix, iy, fill);
    return true;
}

void FicoWidget::setImagePixel(int x, int y, imgfillTyp &fill)
{
    if (!iconImage || !fill.image || x < 0 || y < 0 || x >= iconImage->width() || y >= iconImage->height()
        || x >= fill.image->width() || y >= fill.image->height())
        return;
    if (withinBounds(iconImage->pixel(x, y), fill))
        fill.image->setPixel(x, y, fill.colour);
}

void FicoWidget::imgFill(int x, int y, imgfillTyp &fill)
{
    if (!iconImage || iconImage->isNull() || !fill.image || x < 0 || y < 0 || x >= iconImage->width()
        || y >= iconImage->height())
        return;
    // the icon as it is (shared, never written); what is done is marked in a bit per
    // pixel beside it, which a fresh copy of the whole image would cost far more
    const QImage icon = iconImage->convertToFormat(QImage::Format_ARGB32);
    QImage &target = *fill.image;
    if (target.format() != QImage::Format_ARGB32)
        target = target.convertToFormat(QImage::Format_ARGB32);
    const int w = icon.width();
    const int h = icon.height();
    const bool targetCovers = target.width() >= w && target.height() >= h;
    const QRgb seed = reinterpret_cast<const QRgb *>(icon.constScanLine(y))[x];
    const QRgb colour = fill.colour;
    if (seed == colour)
        return;   // a fill in the clicked colour has nothing to do
    std::vector<quint64> done((size_t(w) * size_t(h) + 63) / 64, 0);
    auto open = [&done, seed](const QRgb *row, size_t base, int cx) {
        const size_t i = base + size_t(cx);
        return row[cx] == seed && !((done[i >> 6] >> (i & 63)) & 1u);
    };
    std::vector<QPoint> stack;
    stack.reserve(1024);
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        const size_t base = size_t(p.y()) * size_t(w);
        const auto *row = reinterpret_cast<const QRgb *>(icon.constScanLine(p.y()));
        QRgb *targetRow = targetCovers ? reinterpret_cast<QRgb *>(target.scanLine(p.y())) : nullptr;
        const QRgb *above = p.y() > 0 ? reinterpret_cast<const QRgb *>(icon.constScanLine(p.y() - 1)) : nullptr;
        const QRgb *below = p.y() < h - 1 ? reinterpret_cast<const QRgb *>(icon.constScanLine(p.y() + 1)) : nullptr;
        const size_t baseAbove = base - size_t(w);
        const size_t baseBelow = base + size_t(w);
        int cx = p.x();
        while (cx > 0 && open(row, base, cx - 1))
            --cx;
        bool runAbove = false;
        bool runBelow = false;
        for (; cx < w && open(row, base, cx); ++cx) {
            const size_t i = base + size_t(cx);
            done[i >> 6] |= quint64(1) << (i & 63);
            if (withinBounds(row[cx], fill)) {
                if (targetRow)
                    targetRow[cx] = colour;
                else if (cx < target.width() && p.y() < target.height())
                    target.setPixel(cx, p.y(), colour);
            }
            if (above) {
                if (open(above, baseAbove, cx)) {
                    if (!runAbove) {
                        stack.emplace_back(cx, p.y() - 1);
                        runAbove = true;
                    }
                } else {
                    runAbove = false;
                }
            }
            if (below) {
                if (open(below, baseBelow, cx)) {
                    if (!runBelow) {
                        stack.emplace_back(cx, p.y() + 1);
                        runBelow = true;
                    }
                } else {
                    runBelow = false;
                }
            }
        }
    }
}
