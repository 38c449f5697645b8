// gspace.cpp: the spacer.
#include "graphics/shapes/gspace.h"

#include "graphics/glayout.h"
#include "graphics/glayoutgeom.h"

#include "core/conv.h"

Gspace::Gspace(const uchar *rec, quint32 len, R4prog *prog) : KcgspaceClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Gspace"));
    init();
}

void Gspace::init()
{
    // a spacer without weight (or with none readable) takes an equal share
    if (!(weight >= 0.0001f))
        weight = 1;
}

void Gspace::initSize(Glayout *layout)
{
    if (!layout)
        return;
    GposUnits u;
    u.conv = layout->conv;
    u.charWidth = layout->charWidth;
    u.lineHeight = layout->lineHeight;
    u.symbolSize = layout->symbolSize;
    double w = 0;
    double h = 0;
    if (!gposSize(posBlock, layout->extentWidth, layout->extentHeight, u, w, h) && u.conv) {
        // any unit but the layout's own is millimetres
        w = ceilPx(u.conv->mm2pixH(posBlock.width));
        h = ceilPx(u.conv->mm2pixV(posBlock.height));
    }
    width = w;
    height = h;
}
