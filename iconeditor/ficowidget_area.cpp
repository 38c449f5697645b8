// ficowidget_area.cpp: the image area of the marking tools 1 (rectangle) and 2
// (ellipse): a part of the icon image taken out as a picture of its own (copy, cut,
// delete, paste), worked on (mirror, rotate, fill, to the clipboard) and put back as a
// new image element; its painting with its eight handles.
#include "iconeditor/ficowidget.h"

#include "iconeditor/ficoedit.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainterPath>
#include <algorithm>

// Carries an image area through its states. While markMode is 1, markRect is being marked;
// markedImgClick turns a click into a choice for takeArea, which fills takenImage and moves to
// mode 2, or back to 0 after a delete. In mode 2 the clicks go to doMarkedImg, whose operation 1
// makes the picture an element and ends in mode 0. markRect is kept in zoomed pixels, and
// updateMarkRect, called after these changes, orders it, holds it inside zoomRect and places the
// handles that paintArea draws.
void FicoWidget::updateMarkRect(const QRect &old)
{
    const int s = handleSize;
    const int hs = s / 2;
    const int x1 = markRect.left(), y1 = markRect.top(), x2 = markRect.right(), y2 = markRect.bottom();
    // right and bottom are exclusive from here on, one past QRect's own right() and bottom(). An
    // area dragged leftwards with left 40 and right 19 compares 40 > 20, becomes 20 to 40 and is
    // stored as 20..39.
    int left = x1, right = x2 + 1;
    if (markMode <= 2 && x1 > x2 + 1) {
        // drawn from right to left; element marking keeps the direction it reads
        left = x2 + 1;
        right = x1;
    }
    int top = std::min(y1, y2 + 1);
    int bottom = std::max(y1, y2 + 1);
    const int edgeR = int(zoomRect.x() + zoomRect.width());
    const int edgeB = int(zoomRect.y() + zoomRect.height());
    // Past the right edge the area is moved, not cut: with the edge at 320, 300 to 330 becomes 290
    // to 320. Only what then lies left of 0 is cut off. Height works alike.
    if (right > edgeR) {
        left -= right - edgeR;
        right = edgeR;
    }
    left = std::max(left, 0);
    if (bottom > edgeB) {
        top -= bottom - edgeB;
        bottom = edgeB;
    }
    top = std::max(top, 0);
    markRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const int L = left - hs, M = L + (right - left) / 2, R = right - hs + 1;
    const int T = top - hs, Y = T + (bottom - top) / 2, B = bottom - hs + 1;
    // The order counts: 0, 2, 5 and 7 are the corners, and paintArea picks them by these indexes.
    const QPoint corners[8] = {{L, T}, {M, T}, {R, T}, {L, Y}, {R, Y}, {L, B}, {M, B}, {R, B}};
    for (int i = 0; i < 8; ++i)
        areaHandles[i] = QRectF(corners[i], QSizeF(s, s));
    // The repaint covers the old and the new place, widened because the handles reach over the
    // outline, and is shifted by the scroll offset since update() takes widget coordinates.
    const int grow = hs + 2;
    const QRect dirty = old.normalized().united(markRect.normalized()).adjusted(-grow, -grow, grow, grow);
    update(dirty.translated(-scrollX, -scrollY));
}

// A click other than the right one stands for entry 1: copy while marking, put back once taken. In
// mode 1 a menu left without a choice returns false and changes nothing; in mode 2 the click
// counts as handled either way, and an unknown number only refreshes the area.
bool FicoWidget::markedImgClick(Qt::MouseButton button)
{
    if (markMode == 1) {
        int choice = 1;
        if (button == Qt::RightButton)
            choice = prog ? prog->showMenuIntern(460, 461, 4, this) : 0;
        if (choice < 1 || choice > 4)
            return false;
        takeArea(choice);
        return true;
    }
    if (markMode == 2) {
        int op = 1;
        if (button == Qt::RightButton)
            op = prog ? prog->showMenuIntern(470, 471, 6, this) : 0;
        doMarkedImg(op);
        return true;
    }
    return false;
}

void FicoWidget::takeArea(int choice)
{
    const QRect old = markRect;
    const int z = std::max(1, zoom);
    // Zoomed pixels become whole icon pixels: at zoom 8, 16..47 gives ix = 2 and w = 32 / 8 = 4.
    // An area under one icon pixel yields 0 and is refused below, before takenImage is replaced.
    const int ix = markRect.left() / z;
    const int iy = markRect.top() / z;
    const int w = (markRect.right() - markRect.left() + 1) / z;
    const int h = (markRect.bottom() - markRect.top() + 1) / z;
    if (w <= 0 || h <= 0 || !iconImage)
        return;
    takenImage = std::make_unique<QImage>(w, h, QImage::Format_ARGB32);
    takenImage->fill(0);
    takenArea = QRect(ix, iy, w, h);
    {
        // The block ends this painter before the picture is used elsewhere; a QPainter must not
        // outlive work on its image.
        QPainter p(takenImage.get());
        if (action == 2) {
            QPainterPath clip;
            clip.addEllipse(QRectF(0, 0, w, h));
            p.setClipPath(clip);
        }
        auto clear = [this] {
            if (!imagePainter)
                return;
            imagePainter->save();
            // Source mode is needed to erase: transparent painted with SourceOver would leave the
            // pixels as they are. save and restore keep the mode from leaking into the shared
            // painter.
            imagePainter->setCompositionMode(QPainter::CompositionMode_Source);
            imagePainter->fillRect(takenArea, Qt::transparent);
            imagePainter->restore();
        };
        switch (choice) {
        case 1:
        case 2:
            // The copy has to come before clear(), or a cut would pick up the emptied pixels.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(0, 0), *iconImage, takenArea);
            if (choice == 2) {
                clear();
                if (editor)
                    for (int i = 0; i < 2; ++i)
                        if (FicoWidget *pv = editor->preview(i))
                            pv->update();
            }
            markMode = 2;
            break;
        case 3:
            clear();
            markMode = 0;
            break;
        case 4: {
            const QMimeData *mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
            const QImage img = mime && mime->hasImage() ? qvariant_cast<QImage>(mime->imageData()) : QImage();
            // Without an image on the clipboard the area stays in marking mode, so another choice
            // can follow.
            if (img.isNull()) {
                markMode = 1;
            } else {
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(QRect(0, 0, w, h), img);
                markMode = 2;
            }
            break;
        }
        default:
            break;
        }
    }
    showStatus();
    updateMarkRect(old);
}

// Works on takenImage in place through a reference, so operations can follow one another before
// operation 1 puts the result into the icon. Without a taken picture only the area is refreshed.
void FicoWidget::doMarkedImg(int op)
{
    const QRect old = markRect;
    const int z = std::max(1, zoom);
    const int ix = markRect.left() / z;
    const int iy = markRect.top() / z;
    if (imagePainter)
        imagePainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!takenImage) {
        updateMarkRect(old);
        return;
    }
    QImage &img = *takenImage;
    switch (op) {
    case 1: {
        const int aw = (markRect.right() - markRect.left() + 1) / z;
        const int ah = (markRect.bottom() - markRect.top() + 1) / z;
        // measured against the picture itself: a turned picture has its sides swapped
        // while the area kept its size, and is scaled back into the area
        if (aw > 0 && ah > 0 && QSize(aw, ah) != img.size()) {
            QImage scaled(aw, ah, QImage::Format_ARGB32);
            scaled.fill(0);
            QPainter p(&scaled);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRect(0, 0, aw, ah), img);
            p.end();
            img = scaled;
        }
        if (elemintTyp *entry = elemNewImg(&img, ix, iy))
            elemUdin(entry, 1);
        markMode = 0;
        showStatus();
        showAll();
        break;
    }
    case 2:
        img = img.mirrored(true, false);
        break;
    case 3:
        img = img.mirrored(false, true);
        break;
    case 4:
        // A quarter turn needs no blending, so the fast mode keeps the pixels exact; the
        // conversion holds the format the other steps use.
        img = img.transformed(QTransform().rotate(90), Qt::FastTransformation).convertToFormat(QImage::Format_ARGB32);
        break;
    case 5: {
        QPainter p(&img);
        const FicoSettings &a = settings();
        const QRectF all(0, 0, img.width(), img.height());
        if (gdraw)
            gdraw->drawRectInt(all, char(a.pattern), a.c[0], 0, p);
        else
            p.fillRect(all, a.c[0]);
        break;
    }
    case 6:
        if (QGuiApplication::clipboard())
            QGuiApplication::clipboard()->setImage(img);
        break;
    default:
        break;
    }
    updateMarkRect(old);
}

// Expects a painter already shifted by the scroll offset, as paintEvent provides, since markRect
// and areaHandles are in zoomed image coordinates.
void FicoWidget::paintArea(QPainter &p)
{
    if ((markMode != 1 && markMode != 2) || (action != 1 && action != 2))
        return;
    const QRect r = markRect.normalized();
    if (markMode == 2 && takenImage)
        p.drawImage(r, *takenImage);
    // the outline in the mark colour while marking, in the marked colour once taken
    const QColor outline = markMode == 2 ? markedColour : markColour;
    p.setPen(QPen(outline.isValid() ? outline : QColor(Qt::blue), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    if (action == 2)
        p.drawEllipse(r);
    p.drawRect(r);
    if (r.width() <= 2)
        return;   // too narrow for handles
    p.setPen(Qt::NoPen);
    p.setBrush(markBrush.style() != Qt::NoBrush ? markBrush : QBrush(Qt::blue));
    // all eight while a rectangle is being marked; a taken area or an ellipse is
    // resized by its corners alone
    const bool allEight = markMode == 1 && action == 1;
    for (int i = 0; i < 8; ++i)
        if (allEight || i == 0 || i == 2 || i == 5 || i == 7)
            p.drawRect(areaHandles[i]);
}
