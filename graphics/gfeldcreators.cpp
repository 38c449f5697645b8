// gfeldcreators.cpp: fields and sliders from received records, and their widgets.
#include "graphics/gfeldcreators.h"

#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"
#include "graphics/gknopf.h"
#include "graphics/glayout.h"
#include "graphics/gregler.h"
#include "graphics/reglerwidget.h"
#include "graphics/titelwidget.h"
#include "net/gobjcreators.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgknopf.h"
#include "net/wire/kcg.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QMutexLocker>

#include <cstring>

namespace {

constexpr int colourPick = 1064;
constexpr int datePick = 1065;

Gobj *makeFeld(const uchar *rec, quint32 len, ProgLink *link)
{
    return new Gfeld(rec, len, dynamic_cast<R4prog *>(link));
}

Gobj *makeRegler(const uchar *rec, quint32 len, ProgLink *link)
{
    return new Gregler(rec, len, dynamic_cast<R4prog *>(link));
}

} // namespace

void GfeldMaker::fieldWidgets(Gobj *obj, R4prog *prog)
{
    auto *field = dynamic_cast<Gfeld *>(obj);
    if (!field)
        return;
    Glayout *lay = field->parLayout();
    if (field->style == 3 && !field->regler()) {
        auto *r = new ReglerWidget(field, prog, lay);   // owned by the layout widget
        field->setRegler(r);
    }
    if (field->infoRecord && !field->infoKnopf()) {
        auto *k = new Gknopf(field->infoRecord, prog, lay, 0);   // owned by the layout widget
        k->setFocusPolicy(Qt::NoFocus);
        if (field->style == 22)
            k->setLocal(colourPick, field);
        else if (field->value.type == 'D')
            k->setLocal(datePick, field);
        field->infoRecord->element = k;
        field->setInfoKnopf(k);
    }
    const bool hide = field->visibility != 0;
    field->hidden = hide ? 1 : 0;
    if (QWidget *k = field->infoKnopf())
        k->setVisible(!hide);
    if (ReglerWidget *r = field->regler())
        r->setVisible(!hide);
    if (lay) {
        QMutexLocker lock(&lay->mutex);
        lay->needsLayout = 1;
    }
}

void GfeldMaker::reglerWidget(Gobj *obj, R4prog *prog, GlayoutData *layout)
{
    auto *slider = dynamic_cast<Gregler *>(obj);
    auto *lay = static_cast<Glayout *>(layout);
    if (!slider || slider->widget)
        return;
    slider->setParglayout(lay);
    slider->widget = new ReglerWidget(slider, prog, lay);   // owned by the layout widget
    slider->element = slider->widget;
    if (lay) {
        QMutexLocker lock(&lay->mutex);
        lay->needsLayout = 1;
    }
}

QRect GfeldMaker::boxRect(Gobj *field)
{
    auto *f = qobject_cast<Gfeld *>(field);
    return feldBoxInLayout(f);
}

void GfeldMaker::pick(QObject *target, int type)
{
    auto *field = qobject_cast<Gfeld *>(target);
    if (!field)
        return;
    if (type == colourPick)
        field->colorDialog(nullptr);
    else if (type == datePick)
        field->calenderDialog(nullptr);
}

GlayoutData *GfeldMaker::titleField(Gobj *obj, R4prog *prog, R4winClass *win)
{
    auto *field = dynamic_cast<Gfeld *>(obj);
    if (!field || !win)
        return nullptr;
    // Only the window's own title bar takes the field. The connection asked whether any
    // window of that number has one; the window it works on may have none, nor even a
    // widget, and a layout made there would belong to nobody.
    auto *bar = qobject_cast<TitelWidget *>(win->titelWidget.data());
    if (!bar)
        return nullptr;
    // a HOR layout of its own, built as if the server had sent it
    kcglayoutTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 9;
    rec.byte8 = 2;
    rec.laytyp = Laytyp::HOR;
    rec.fillH = 2;
    rec.fillV = 2;
    rec.flags37 = 1;
    rec.evnr = quint32(field->posBlock.parlayevnr);
    rec.gpos.parevnr = field->posBlock.parevnr;
    rec.gpos.alignV = 2;
    auto *record = new KcglayoutClass(&rec);   // kept by the window's records
    record->rahmArt = 1;
    record->flags11 = 0x20;
    record->flags27 |= 0x40;
    record->marginLeft = 0.01;
    record->marginTop = 1.0;
    record->marginRight = 0;
    record->marginBottom = 0;
    win->records.append(record);
    auto *lay = new Glayout(record, nullptr, prog, win, bar);   // owned by the title bar
    record->element = lay;
    lay->init();
    lay->setLayabstand(true);
    field->setParlayout(lay);
    if (win->layouts.isEmpty())
        win->searchLayout = lay;
    else
        win->layouts.append(lay);
    {
        QMutexLocker lock(&lay->mutex);
        lay->objects.append(field);
        lay->needsLayout = 1;
        lay->fieldIndexStale = true;
    }
    bar->addGfeld(field, lay);
    return lay;
}

void registerGfeldCreators()
{
    GobjCreators::registerCreator(11, makeFeld);
    GobjCreators::registerCreator(5, makeRegler);
    static GfeldMaker maker;   // lives as long as the process
    Creators::setGfelder(&maker);
}
