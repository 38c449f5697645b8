// kcgknopf.cpp: conversion of the button record into its class.
#include "net/records/kcgknopf.h"

#include "net/recordio.h"

#include <algorithm>
#include <iterator>

// Turns a wire button record into a KcgknopfClass and lets a later record update it. Both
// constructors hand over to read, which fits the bytes to the size of kcgknopfTyp and fills the
// fields by offset, so a short record leaves zeros in fields it does not reach. For an update,
// takeRecord copies from a second, already converted button, field by field. A field added to the
// class therefore needs a line in read and one in takeRecord.
KcgknopfClass::KcgknopfClass(const uchar *rec, quint32 len) : Gobj(gobjKindKnopf, &posBlock)
{
    read(rec, len);
}

KcgknopfClass::KcgknopfClass(const kcgknopfTyp *rec) : Gobj(gobjKindKnopf, &posBlock)
{
    // A null rec goes in with length 0, so the fields come from the zero fill alone.
    read(reinterpret_cast<const uchar *>(rec), rec ? quint32(sizeof *rec) : 0);
}

KcgknopfClass::~KcgknopfClass() = default;

void KcgknopfClass::read(const uchar *rec, quint32 len)
{
    setObjectName(QStringLiteral("KcgknopfClass"));
    using T = kcgknopfTyp;
    const RecordBytes r(rec, len, sizeof(T));
    hdr = readCmdHeader(r);
    mode = r.u8(offsetof(T, mode));
    byte9 = r.u8(offsetof(T, byte9));
    status = r.u8(offsetof(T, status));
    r.bytes(offsetof(T, byte11), byte11, sizeof byte11);
    anordnung = r.u8(offsetof(T, anordnung));
    style = r.u8(offsetof(T, style));
    pattern = r.u8(offsetof(T, pattern));
    symbol = r.u8(offsetof(T, symbol));
    byte18 = r.u8(offsetof(T, byte18));
    large = r.u8(offsetof(T, large));
    keyNr = r.u8(offsetof(T, keyNr));
    r.bytes(offsetof(T, colours), colours, sizeof colours);
    typ = r.u8(offsetof(T, typ));
    rotation = r.f32(offsetof(T, rotation));
    setGpos(Kc_gposClass(r, offsetof(T, gpos)));
    r.bytes(offsetof(T, kept96), kept96, sizeof kept96);
    iconSizeMm = r.f64(offsetof(T, iconSizeMm));
    // The names lie 32 bytes apart: the one for state 2 starts 64 bytes behind the first.
    for (int i = 0; i < 4; ++i)
        iconName[i] = r.text(quint32(offsetof(T, iconName) + 32 * i), 32, true);
    caption = r.text(offsetof(T, caption), sizeof(T::caption), true);
    toolText = r.text(offsetof(T, toolText), sizeof(T::toolText), true);
}

void KcgknopfClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *k = dynamic_cast<const KcgknopfClass *>(&from);
    // The base part has been taken by now even if from is no button; only the button's own fields
    // are then left as they were.
    if (!k || k == this)
        return;
    hdr = k->hdr;
    mode = k->mode;
    byte9 = k->byte9;
    status = k->status;
    std::copy(std::begin(k->byte11), std::end(k->byte11), byte11);
    anordnung = k->anordnung;
    style = k->style;
    pattern = k->pattern;
    symbol = k->symbol;
    byte18 = k->byte18;
    large = k->large;
    keyNr = k->keyNr;
    std::copy(std::begin(k->colours), std::end(k->colours), colours);
    typ = k->typ;
    rotation = k->rotation;
    std::copy(std::begin(k->kept96), std::end(k->kept96), kept96);
    iconSizeMm = k->iconSizeMm;
    for (int i = 0; i < 4; ++i)
        iconName[i] = k->iconName[i];
    caption = k->caption;
    toolText = k->toolText;
}
