// kcgfeldtx.h: KcgfeldtxClass, the value the server gives an input field, and
// GfeldData, the part of a field (kind 11) that such records change.
#pragma once

#include "net/records/gobj.h"
#include "net/wire/kch.h"

#include <QString>
#include <memory>

class KcgfeldtxClass {
public:
    // A received record of len bytes, zero-filled up to its 2328 bytes; both texts
    // by the header's text flag.
    KcgfeldtxClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    quint8 mode = 0;         // KCG_FELDTX_*
    quint32 parevnr = 0;
    quint32 parlayevnr = 0;
    quint32 evsub = 0;
    QString text;            // extra text, or the message about the value
    QString langtext;        // the value
};

// A field keeps the last field-text record it was given (its value). The field
// object derives from this. The record is shared between the threads: the pointer is
// read and set only under the field's layout mutex; a reader that takes a copy of it
// there reads the record after letting go of the mutex, so a record someone holds is
// never changed, only replaced (valueToChange).
class GfeldData : public Gobj {
public:
    explicit GfeldData(Kc_gposClass *gpos) : Gobj(gobjKindFeld, gpos) {}
    ~GfeldData() override;

    // The value record to write into, under the layout's mutex: the current one while
    // nobody else holds it, else a copy that takes its place; null without a value.
    KcgfeldtxClass *valueToChange();

    std::shared_ptr<KcgfeldtxClass> feldtx;   // the current value; null until the first
};
