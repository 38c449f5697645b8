// glayoutdata.cpp: the type queries and cell look-up of a layout's data side.
#include "net/records/glayoutdata.h"

#include "net/records/kcgclasses.h"

quint8 GlayoutData::layoutType() const
{
    return record ? record->laytyp : quint8(Laytyp::Count);
}

bool GlayoutData::isGrid() const
{
    const quint8 t = layoutType();
    return t == Laytyp::GRI || t == Laytyp::GRA;
}

GlayoutCell *GlayoutData::cellOf(const Gobj *obj) const
{
    if (!obj)
        return nullptr;
    Gobj *wanted = const_cast<Gobj *>(obj);
    for (GlayoutCell *cell : cells)
        if (cell && cell->objects.contains(wanted))
            return cell;
    return nullptr;
}
