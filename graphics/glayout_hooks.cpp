// glayout_hooks.cpp: what the layout asks of parts that are not in the build yet: the
// program's key handling and field editors, the size pass, and the object kinds that
// carry fields and charts (the text kinds: glayout_texthooks.cpp). Each answered "not
// handled" until its part arrived; the part then filled in its hook here.
#include "graphics/glayout.h"

#include "graphics/gfeld.h"
#include "graphics/gchart.h"

void Glayout::dropFieldEditor(Gobj *)
{
}

void Glayout::runSizePass()
{
    laySize(parentLayout, window);
}

bool Glayout::kindToggleFieldHidden(Gobj *field, bool *hiddenNow)
{
    Gfeld *f = feldOf(field);
    if (!f)
        return false;
    const bool h = f->toggleUserHidden();
    if (hiddenNow)
        *hiddenNow = h;
    return true;
}

QString Glayout::kindChartToolText(Gobj *chart, double x, double y)
{
    auto *c = dynamic_cast<Gchart *>(chart);
    return c ? c->getTooltext(x, y) : QString();
}

void Glayout::kindChartReportPending(Gobj *chart)
{
    if (auto *c = dynamic_cast<Gchart *>(chart))
        c->setReportPending();
}
