// grahm.cpp: the frame.
#include "graphics/shapes/grahm.h"

#include "core/conv.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QPainter>

namespace {
// Turns a frame record's millimetre measures into pixels when the record arrives, so that painting
// only hands stored values to the program's drawing object.
constexpr int frameObjectKind = 1;   // the design model's frame kind of frame objects
constexpr qint8 defaultStyle = 2;
} // namespace

Grahm::Grahm(const uchar *rec, quint32 len, R4prog *prog)
    : KcgrahmClass(rec, len), prog(prog), gdraw(prog ? prog->getGdraw() : nullptr)
{
    setObjectName(QStringLiteral("Grahm"));
    init();
}

void Grahm::init()
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    if (frameWidth == 0) {
        char modelStyle = 0;
        double modelRadius = 0;
        // Only the width is taken from the model: its style and radius land in locals and are
        // dropped.
        frameWidthPx = 0;
        if (prog)
            prog->getModRahm(frameObjectKind, frameWidthPx, modelStyle, modelRadius);
    } else {
        frameWidthPx = conv ? conv->mm2pixH(frameWidth) : 0;
    }
    if (style == 0)
        style = defaultStyle;
    radiusPx = conv ? conv->mm2pixH(radius) : 0;
}

void Grahm::takeRecord(const Gobj &from)
{
    // The pixel measures derive from the record's fields, so init has to follow, or the frame
    // would paint with those of the old record.
    KcgrahmClass::takeRecord(from);
    init();
}

void Grahm::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter || !gdraw)
        return;
    gdraw->drawRahm(QRectF(x, y, width, height), frameWidthPx, char(style), first, second, radiusPx, *painter);
}
