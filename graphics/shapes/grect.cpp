// grect.cpp: the filled rectangle.
#include "graphics/shapes/grect.h"

#include "core/conv.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QPainter>

#include <algorithm>

// Settles a rectangle's colour, pattern and pixel radius whenever a record arrives, so that paint
// only passes finished values on.
Grect::Grect(const uchar *rec, quint32 len, R4prog *prog)
    : KcgrectClass(rec, len), prog(prog), gdraw(prog ? prog->getGdraw() : nullptr)
{
    setObjectName(QStringLiteral("Grect"));
    init();
}

void Grect::init()
{
    if (modCol != 0 && prog)
        colour = prog->getModCol(char(modCol));
    // Comes after the model colour, which replaces the whole colour, alpha included. An opacity of
    // 0 leaves the alpha as it is; 1.5 is capped to 1.0.
    if (opacity > 0)
        colour.setAlphaF(std::min(1.0, double(opacity)));
    if (pattern == 0)
        pattern = 1;
    const Conv *conv = prog ? prog->getConv() : nullptr;
    radiusPx = conv ? conv->mm2pixH(radius) : 0;
}

void Grect::takeRecord(const Gobj &from)
{
    KcgrectClass::takeRecord(from);
    init();
}

void Grect::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter || !gdraw)
        return;
    gdraw->drawRectInt(QRectF(x, y, width, height), char(pattern), colour, radiusPx, *painter);
}
