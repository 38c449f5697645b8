// ficowidget_resize.cpp: scaling elements and the whole icon to a new size, and the
// corners of a rectangle.
#include "iconeditor/ficowidget.h"

#include "iconeditor/ficoedit.h"

#include <QPainter>
#include <algorithm>

namespace {
// Scales element records, and from them the whole icon, to a new size. resizeAll runs resizeElem
// over the element list, then takes on the new width and height and, on the main canvas, replaces
// the image and redraws the elements into it. The elements must be scaled before that redraw,
// since it is made from their records. rectToPunkte stands apart and only computes corners.
constexpr int imageSize = 160;   // two int32: an image element's pixel size after a resize
constexpr int maxResizedSide = 16384;
} // namespace

void FicoWidget::resizeElem(elemTyp *e, double sx, double sy)
{
    if (!e)
        return;
    auto scaleBox = [e, sx, sy](bool size) {
        e->setD(Kvg::eX, e->d(Kvg::eX) * sx);
        e->setD(Kvg::eY, e->d(Kvg::eY) * sy);
        if (size) {
            e->setD(Kvg::eW, e->d(Kvg::eW) * sx);
            e->setD(Kvg::eH, e->d(Kvg::eH) * sy);
        }
    };
    switch (e->kind()) {
    case Kvg::Rect:
    case Kvg::Frame:
    case Kvg::Ellipse:
    case Kvg::Symbol:
        scaleBox(true);
        break;
    case Kvg::Text:
        scaleBox(true);
        e->setD(Kvg::tHeight, e->d(Kvg::tHeight) * sy);
        break;
    case Kvg::Points:
    case Kvg::Polyline:
    case Kvg::Path: {
        // their x, y is the first point's copy and stays: the drawing reads the points
        const int n = e->count();
        for (int i = 0; i < n; ++i) {
            const QPointF q = e->point(i);
            e->setPoint(i, QPointF(q.x() * sx, q.y() * sy));
        }
        break;
    }
    case Kvg::Image: {
        // Only the position is scaled here: the size must become a whole number of pixels, so it
        // is worked out below from the old width and height.
        scaleBox(false);
        const int ow = int(Kvg::toWhole(e->d(Kvg::eW), 0, maxResizedSide));
        const int oh = int(Kvg::toWhole(e->d(Kvg::eH), 0, maxResizedSide));
        // Truncated, not rounded: a width of 33 scaled by 0.5 gives 16.5 and is stored as 16.
        const int nw = int(Kvg::toWhole(sx * ow, 0, maxResizedSide));
        const int nh = int(Kvg::toWhole(sy * oh, 0, maxResizedSide));
        e->setI32(imageSize, nw);
        e->setI32(imageSize + 4, nh);
        e->setD(Kvg::eW, nw);
        e->setD(Kvg::eH, nh);
        // At least 1 by 1, because a QImage with a zero side is null and could not be filled or
        // painted on. With no source image the result stays transparent.
        QImage scaled(std::max(1, nw), std::max(1, nh), QImage::Format_ARGB32);
        scaled.fill(0);
        if (!e->image.isNull() && nw > 0 && nh > 0) {
            QPainter p(&scaled);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRect(0, 0, nw, nh), e->image, QRect(0, 0, ow, oh));
        }
        e->image = scaled;
        break;
    }
    default:
        break;
    }
}

void FicoWidget::resizeAll(double sx, double sy, int w, int h)
{
    for (const std::unique_ptr<elemintTyp> &entry : elems) {
        resizeElem(entry->e.get(), sx, sy);
        entry->pathValid = false;
        setListRow(entry->row, entry.get());
    }
    if (editor && !editor->changed)
        editor->setIcoChanged(true);
    iconW = w;
    iconH = h;
    source = QRectF(0, 0, w, h);
    if (mainCanvas) {
        // The painter has to go before the image it paints on is replaced; a QPainter must not
        // outlive its device.
        imagePainter.reset();
        ownImage = std::make_unique<QImage>(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
        ownImage->fill(0);
        iconImage = ownImage.get();
        imagePainter = std::make_unique<QPainter>(iconImage);
        drawAllElements();
    }
    update();
}

void FicoWidget::rectToPunkte(double x, double y, double w, double h, punktTyp *p)
{
    if (!p)
        return;
    // The corners are the last pixels inside the rectangle, hence the minus 1: x 10 and width 5
    // give a right edge of 14. The caller provides room for four points.
    p[0] = {x, y};
    p[1] = {x + w - 1, y};
    p[2] = {x + w - 1, y + h - 1};
    p[3] = {x, y + h - 1};
}
