// kcgpos.h: Kc_gposClass, the position block that every graphic record carries.
#pragma once

#include "net/wire/kcg.h"

#include <QtGlobal>

class RecordBytes;

// Where and how large an object is, in the units its pos and gro bytes name; a
// plain copy of the 56-byte block (offsets and units as in kc_gposTyp).
class Kc_gposClass {
public:
    Kc_gposClass() = default;
    // The block at offset off of a fitted record.
    Kc_gposClass(const RecordBytes &rec, quint32 off);

    // The grid cell the object lies in: a negative parevsub counts as cell 0.
    qint32 cell() const { return parevsub < 0 ? 0 : parevsub; }

    quint8 pos = 0;
    quint8 gro = 0;
    quint8 kind = 0;
    quint8 layind = 0;
    quint8 alignH = 0;
    quint8 alignV = 0;
    quint8 cellMode = 0;
    quint8 posFlags = 0;
    qint32 evsub = 0;
    qint32 parevnr = 0;
    qint32 parlayevnr = 0;
    qint32 parevsub = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

constexpr quint8 KCG_POS_POS_IND = 2;   // pos: attach to the previous field
