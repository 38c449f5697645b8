// layoutfixture.h: layout records for the layout tests.
#pragma once

#include "net/records/kcgclasses.h"
#include "net/wire/kcg.h"

#include <cstring>
#include <memory>

// A zero-filled layout record of this type and number; adjust sets further bytes.
template <class Adjust>
std::unique_ptr<KcglayoutClass> makeLayoutRecord(quint8 type, quint32 number, Adjust adjust)
{
    kcglayoutTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 9;
    rec.laytyp = type;
    rec.evnr = number;
    adjust(rec);
    return std::make_unique<KcglayoutClass>(&rec);
}

inline std::unique_ptr<KcglayoutClass> makeLayoutRecord(quint8 type, quint32 number)
{
    return makeLayoutRecord(type, number, [](kcglayoutTyp &) {});
}
