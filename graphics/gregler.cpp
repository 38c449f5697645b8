// gregler.cpp: the slider object.
#include "graphics/gregler.h"

#include "core/conv.h"
#include "program/r4prog.h"

#include <cmath>

namespace {
double roundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
}

Gregler::Gregler(const uchar *rec, quint32 len, R4prog *program) : KcgreglerClass(rec, len), prog(program)
{
    init();
}

Gregler::~Gregler()
{
    delete widget.data();
}

void Gregler::init()
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    if (!conv)
        return;
    width = roundAway(conv->mm2pixH(posBlock.width));
    height = roundAway(conv->mm2pixV(posBlock.height));
    x = roundAway(conv->mm2pixH(posBlock.x));
    // the server's y is measured with the across factor as well
    y = roundAway(conv->mm2pixH(posBlock.y));
}

void Gregler::paint(QPainter *, QPaintEvent *, QRect *, bool)
{
    // the widget draws the slider
}
