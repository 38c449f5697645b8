// glayout_feld.cpp: what the passes do for fields and sliders: saved geometry, label
// columns, attached fields, and the widgets that stand for them.
#include "graphics/glayout.h"

#include "graphics/gfeld.h"
#include "graphics/glayoutgeom.h"
#include "graphics/gregler.h"
#include "net/records/kcgknopf.h"
#include "graphics/reglerwidget.h"
#include "net/records/kcgclasses.h"
#include "program/feldedit.h"
#include "program/r4prog.h"

#include <algorithm>

namespace {
constexpr qint8 kindRegler = 5;
}

// The kind is compared before the cast, so null and objects of another kind both give null, and
// callers can use the result as their test for a field.
Gfeld *Glayout::feldOf(Gobj *obj)
{
    return obj && obj->kind == GobjKind::Feld ? dynamic_cast<Gfeld *>(obj) : nullptr;
}

bool Glayout::isUserHidden(Gobj *obj)
{
    const Gfeld *f = feldOf(obj);
    return f && f->excluded;
}

void Glayout::positionSave(Gfeld *field)
{
    if (field)
        field->savedGeo = field->geometry();
}

void Glayout::positionRestore(Gfeld *field)
{
    if (field)
        field->setGeometry(field->savedGeo);
}

// The field must not be null, since its flags are read right after the restore. The result tells
// whether KCG_FELD_NEWLINE is set, whether or not the label was widened.
bool Glayout::feldRestore(Gfeld *field)
{
    positionRestore(field);
    // A bracket field with a label narrower than fieldLabelMin is widened, and its value moves
    // right by the same amount. With a minimum of 80 and a labelW of 60, d is 20: valueX 65
    // becomes 85 and width 200 becomes 220.
    if ((field->flags11 & KCG_FELD_BRACKET) && fieldLabelMin > field->labelW) {
        const double d = fieldLabelMin - field->labelW;
        field->labelW = fieldLabelMin;
        field->valueX += d;
        field->width += d;
        // The saved geometry takes the wider values too, or the next positionRestore would bring
        // back the narrow label.
        field->savedGeo.labelWidth = field->labelW;
        field->savedGeo.valueX = field->valueX;
        field->savedGeo.width = field->width;
    }
    return field->flags11 & KCG_FELD_NEWLINE;
}

void Glayout::layoutFeldPosMax(Gobj *child, int)
{
    Gfeld *f = feldOf(child);
    if (!f || !record || !(record->labelAlign & 0x02))
        return;
    f->row = rowCount;
    f->col = colCount;
    // An attached field stands beside another object, so its label does not widen the column.
    // Columns from 15 on share the last slot.
    if (!(f->flags10 & KCG_FELD_ATTACHED)) {
        double &cw = columnWidths[std::min(colCount, 15)];
        cw = std::max(cw, f->valueX - f->labelExt);
    }
    if (passState != 2)
        return;
    const double w = f->initPhase2(this);
    const int t = layoutType();
    // Side by side the widths add up; in the other layout types the widest field decides.
    if (t == Laytyp::HOR || t == Laytyp::HOZ)
        contentWidth += w;
    else
        contentWidth = std::max(contentWidth, f->width);
}

void Glayout::placeAttached(Gfeld *field, int index)
{
    const Gobj *prev = nullptr;
    // The search runs backwards from the entry before index, clamped to the list's end, and stops
    // at the nearest field that is not hidden.
    for (int i = std::min(index, int(passObjects.size())) - 1; i >= 0 && !prev; --i) {
        const Gobj *o = passObjects.value(i);
        if (o && o->kind == GobjKind::Feld && !o->hidden)
            prev = o;
    }
    // With no visible field before it, the first object of the pass serves as the neighbour,
    // whatever its kind.
    if (!prev)
        prev = passObjects.value(0);
    if (prev && prev != field) {
        field->x = prev->x + prev->width + spacingH;
        field->y = prev->y;
    }
    contentWidth = std::max(contentWidth, field->x + field->width);
    // The field shares its neighbour's y, so both running positions go back by one vertical gap.
    originY -= spacingV;
    cursorY -= spacingV;
    setFeldKnopfPos(field);
}

void Glayout::setFeldKnopfPos(Gfeld *field)
{
    if (!field)
        return;
    if (program && program->aktEdit && program->aktEdit->getGfeld() == field)
        program->aktEdit = nullptr;   // the editor is laid over the field anew
    // most fields have no widget: their guarded pointers need not be looked at
    if (!field->infoRecord && field->style != 3)
        return;
    if (QWidget *k = field->infoKnopf()) {
        const QPoint to(int(field->x + field->valueX + field->frameRight),
                        int(field->y + field->frameTop));
        if (field->style == 5 && field->infoRecord)
            k->move(int(field->x + field->infoRecord->posBlock.x), to.y());
        else
            k->move(to);
        // A field hidden by the user still shows its widgets in customize mode, where the hiding
        // can be undone.
        k->setVisible(!field->hidden && !(isUserHidden(field) && !customizeMode));
        if (k->isVisible())
            k->raise();
    }
    if (ReglerWidget *r = field->regler()) {
        r->move(int(field->x + field->valueX + field->extraOff), int(field->y + field->frameTop));
        r->setVisible(!field->hidden && !(isUserHidden(field) && !customizeMode));
    }
}

void Glayout::setReglerPos(Gobj *slider)
{
    if (!slider || slider->kind != kindRegler)
        return;
    auto *g = dynamic_cast<Gregler *>(slider);
    if (!g || !g->widget)
        return;
    g->widget->init();
    g->widget->setGeometry(widgetPx(slider->x), widgetPx(slider->y), widgetPx(slider->width), widgetPx(slider->height));
    g->widget->setVisible(!slider->hidden);
}

void Glayout::feldVisible(Gobj *obj, bool show)
{
    if (Gfeld *f = feldOf(obj)) {
        const bool visible = show && !(isUserHidden(f) && !customizeMode);
        if (QWidget *k = f->infoKnopf())
            k->setVisible(visible);
        if (ReglerWidget *r = f->regler())
            r->setVisible(visible);
    } else if (obj && obj->kind == kindRegler) {
        // The user's hiding applies to fields, so a slider follows show alone.
        if (auto *g = dynamic_cast<Gregler *>(obj); g && g->widget)
            g->widget->setVisible(show);
    }
}
