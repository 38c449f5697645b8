// kcgbild.cpp: conversion of the picture and icon records into their classes.
#include "net/records/kcgbild.h"

#include "net/recordio.h"
#include "net/wire/kcgbild.h"

#include <cstring>

// Received picture and icon records become objects with plain members. The constructors read each
// field at its wire offset through a RecordBytes fitted to the full record size, and takeRecord
// later copies a newer record's fields into an object that already exists. Gobj gets the address
// of posBlock before that member is constructed, so setGpos may run only in the constructor body.
KcgbildClass::KcgbildClass(const uchar *rec, quint32 len) : Gobj(gobjKindBild, &posBlock)
{
    setObjectName(QStringLiteral("KcgbildClass"));
    const RecordBytes r(rec, len, sizeof(kcgbildTyp));
    hdr = readCmdHeader(r);
    update = r.u8(offsetof(kcgbildTyp, update));
    byte9 = r.u8(offsetof(kcgbildTyp, byte9));
    byte10 = r.u8(offsetof(kcgbildTyp, byte10));
    sizeMode = r.u8(offsetof(kcgbildTyp, sizeMode));
    r.bytes(offsetof(kcgbildTyp, kept16), kept16, sizeof(kept16));
    setGpos(Kc_gposClass(r, offsetof(kcgbildTyp, gpos)));
    // the path is UTF-8 whatever the header's text flag says
    path = r.text(offsetof(kcgbildTyp, path), sizeof(kcgbildTyp::path), true);
}

// The base part is taken over first, for any Gobj. If from is not a KcgbildClass, the method stops
// there and the picture's own fields keep their old values. posBlock is not copied here, so a
// position change can only come through the base call.
void KcgbildClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgbildClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    update = o->update;
    byte9 = o->byte9;
    byte10 = o->byte10;
    sizeMode = o->sizeMode;
    std::memcpy(kept16, o->kept16, sizeof(kept16));
    path = o->path;
}

void KcgbildClass::initSize(GlayoutData *) {}

KcgiconClass::KcgiconClass(const uchar *rec, quint32 len) : Gobj(gobjKindIcon, &posBlock)
{
    setObjectName(QStringLiteral("KcgiconClass"));
    const RecordBytes r(rec, len, sizeof(kcgiconTyp));
    hdr = readCmdHeader(r);
    update = r.u8(offsetof(kcgiconTyp, update));
    font = qint8(r.u8(offsetof(kcgiconTyp, font)));
    flags = r.u8(offsetof(kcgiconTyp, flags));
    float12 = r.f32(offsetof(kcgiconTyp, float12));
    setGpos(Kc_gposClass(r, offsetof(kcgiconTyp, gpos)));
    // Only the exact value 1 selects UTF-8 for the two texts below.
    const bool utf8 = hdr.utf8 == 1;
    name = r.text(offsetof(kcgiconTyp, name), sizeof(kcgiconTyp::name), utf8);
    toolText = r.text(offsetof(kcgiconTyp, toolText), sizeof(kcgiconTyp::toolText), utf8);
}

void KcgiconClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgiconClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    update = o->update;
    font = o->font;
    flags = o->flags;
    float12 = o->float12;
    name = o->name;
    toolText = o->toolText;
}
