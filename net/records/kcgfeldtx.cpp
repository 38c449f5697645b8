// kcgfeldtx.cpp: conversion of the field-text record; the field's value holder.
#include "net/records/kcgfeldtx.h"

#include "net/recordio.h"
#include "net/wire/kcgfeldtx.h"

KcgfeldtxClass::KcgfeldtxClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcgfeldtxTyp));
    hdr = readCmdHeader(r);
    mode = r.u8(offsetof(kcgfeldtxTyp, mode));
    parevnr = r.u32(offsetof(kcgfeldtxTyp, parevnr));
    parlayevnr = r.u32(offsetof(kcgfeldtxTyp, parlayevnr));
    evsub = r.u32(offsetof(kcgfeldtxTyp, evsub));
    const bool utf8 = hdr.utf8 == 1;
    text = r.text(offsetof(kcgfeldtxTyp, text), sizeof(kcgfeldtxTyp::text), utf8);
    langtext = r.text(offsetof(kcgfeldtxTyp, langtext), sizeof(kcgfeldtxTyp::langtext), utf8);
}

GfeldData::~GfeldData() = default;

KcgfeldtxClass *GfeldData::valueToChange()
{
    // under the mutex no new holder can appear: a count of one means nobody reads it
    if (feldtx && feldtx.use_count() > 1)
        feldtx = std::make_shared<KcgfeldtxClass>(*feldtx);
    return feldtx.get();
}
