// glayout_hooks.cpp: what the layout asks of parts that are not in the build yet: the
// program's key handling and field editors, the size pass, and the object kinds that
// carry fields and charts. Each answers "not handled" until its part arrives; the
// part then fills in its hook here (the text kinds: glayout_texthooks.cpp).
#include "graphics/glayout.h"

bool Glayout::programKeyEvent(QKeyEvent *)
{
    return false;
}

void Glayout::dropFieldEditor(Gobj *)
{
}

void Glayout::runSizePass()
{
    laySize(parentLayout, window);
}

bool Glayout::kindToggleFieldHidden(Gobj *, bool *)
{
    return false;
}

QString Glayout::kindChartToolText(Gobj *, double, double)
{
    return QString();
}

void Glayout::kindChartReportPending(Gobj *)
{
}
