// glayoutdata.cpp: the type queries of a layout's data side.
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
