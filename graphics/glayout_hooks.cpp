// glayout_hooks.cpp: what the layout asks of parts that are not in the build yet: the
// program's key handling and field editors, the size pass, and the object kinds that
// carry fields, text lists, texts, multi-line texts and charts. Each answers "not
// handled" until its part arrives; the part then fills in its hook here.
#include "graphics/glayout.h"

#include "graphics/gfeld.h"
#include "graphics/gchart.h"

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

bool Glayout::kindTextListHit(Gobj *, double, kceeventTyp *, bool *)
{
    return false;
}

bool Glayout::kindMltextMark(Gobj *, double, double, kceeventTyp *, bool *)
{
    return false;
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

bool Glayout::kindTextContains(Gobj *, const QString &, Qt::CaseSensitivity)
{
    return false;
}

void Glayout::kindTextSetSearch(Gobj *, const QString *, int)
{
}

void Glayout::kindTextSetFound(Gobj *, bool)
{
}

double Glayout::kindMltextLineHeight(Gobj *)
{
    return 0;
}

void Glayout::kindMltextSetSearch(Gobj *, const QString *, int)
{
}

int Glayout::kindMltextFind(Gobj *, int, int)
{
    return -1;
}

int Glayout::kindMltextMatchCount(Gobj *)
{
    return 0;
}
