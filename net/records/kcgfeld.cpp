// kcgfeld.cpp: conversion of the field and slider records.
#include "net/records/kcgfeld.h"

#include "net/recordio.h"
#include "net/wire/kcgfeld.h"

#include <cstring>

namespace {

// Reads a descriptor by literal offsets: with off 100, position comes from byte 100, length from
// 104, type from 108 and decimals from 109. These numbers must follow kkccfeldTyp if its layout
// changes. d starts zeroed, so a member not read here would be 0.
kkccfeldTyp readDesc(const RecordBytes &r, quint32 off)
{
    kkccfeldTyp d = {};
    d.position = r.u32(off);
    d.length = r.u32(off + 4);
    d.type = char(r.u8(off + 8));
    d.decimals = qint8(r.u8(off + 9));
    return d;
}

// Fixes the text flag at true, so the field's texts are decoded as UTF-8 without a look at
// hdr.utf8. n is the size of the wire array, not the length of the text.
QString utf8(const RecordBytes &r, quint32 off, quint32 n) { return r.text(off, n, true); }

} // namespace

KcgfeldClass::KcgfeldClass(const uchar *rec, quint32 len) : GfeldData(&posBlock)
{
    setObjectName(QStringLiteral("KcgfeldClass"));
    const RecordBytes r(rec, len, sizeof(kcgfeldTyp));
    hdr = readCmdHeader(r);
    // The small members are addressed by literal position from the start of the record, header
    // included, while the larger parts use offsetof. A change in kcgfeldTyp moves the latter by
    // itself but not these numbers.
    update = r.u8(8);
    style = r.u8(9);
    flags10 = r.u8(10);
    flags11 = r.u8(11);
    access = r.u8(12);
    editFlags = r.u8(13);
    infoButton = r.u8(14);
    byte15 = r.u8(15);
    // Stored as signed: a sent 0xFF becomes -1.
    fontNr = qint8(r.u8(16));
    byte18 = r.u8(18);
    byte19 = r.u8(19);
    lines = r.u8(20);
    byte21 = r.u8(21);
    visibleWidth = r.u8(22);
    visibility = r.u8(23);
    r.bytes(24, byte24, 3);
    byte42 = r.u8(42);
    extraWidth = r.u8(43);
    infoButton44 = r.u8(44);
    u32at180 = r.u32(180);
    store = readDesc(r, offsetof(kcgfeldTyp, store));
    value = readDesc(r, offsetof(kcgfeldTyp, value));
    setGpos(Kc_gposClass(r, offsetof(kcgfeldTyp, gpos)));
    low = r.f64(offsetof(kcgfeldTyp, low));
    high = r.f64(offsetof(kcgfeldTyp, high));
    byte280 = r.u8(280);
    shortName = utf8(r, offsetof(kcgfeldTyp, shortName), sizeof(kcgfeldTyp::shortName));
    text45 = utf8(r, offsetof(kcgfeldTyp, text45), sizeof(kcgfeldTyp::text45));
    text48 = utf8(r, offsetof(kcgfeldTyp, text48), sizeof(kcgfeldTyp::text48));
    structName = utf8(r, offsetof(kcgfeldTyp, structName), sizeof(kcgfeldTyp::structName));
    fieldName = utf8(r, offsetof(kcgfeldTyp, fieldName), sizeof(kcgfeldTyp::fieldName));
    label = utf8(r, offsetof(kcgfeldTyp, label), sizeof(kcgfeldTyp::label));
    description = utf8(r, offsetof(kcgfeldTyp, description), sizeof(kcgfeldTyp::description));
}

void KcgfeldClass::setParlayout(GlayoutData *) {}

// flags10 is merged, not copied: bit 0x40 comes from this object and the other bits from the
// record. An old 0x41 and a sent 0x02 give 0x42; an old 0x01 and a sent 0x42 give 0x02, so a
// record can neither set nor clear that bit. If from is of another class, only the base part is
// taken.
void KcgfeldClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgfeldClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    update = o->update;
    style = o->style;
    // the client's own picker flag stays with the field that set it
    flags10 = quint8((o->flags10 & ~0x40) | (flags10 & 0x40));
    flags11 = o->flags11;
    access = o->access;
    editFlags = o->editFlags;
    infoButton = o->infoButton;
    byte15 = o->byte15;
    fontNr = o->fontNr;
    byte18 = o->byte18;
    byte19 = o->byte19;
    lines = o->lines;
    byte21 = o->byte21;
    visibleWidth = o->visibleWidth;
    visibility = o->visibility;
    std::memcpy(byte24, o->byte24, sizeof byte24);
    byte42 = o->byte42;
    extraWidth = o->extraWidth;
    infoButton44 = o->infoButton44;
    u32at180 = o->u32at180;
    store = o->store;
    value = o->value;
    low = o->low;
    high = o->high;
    byte280 = o->byte280;
    shortName = o->shortName;
    text45 = o->text45;
    text48 = o->text48;
    structName = o->structName;
    fieldName = o->fieldName;
    label = o->label;
    description = o->description;
}

KcgreglerClass::KcgreglerClass(const uchar *rec, quint32 len) : Gobj(5, &posBlock)
{
    setObjectName(QStringLiteral("KcgreglerClass"));
    const RecordBytes r(rec, len, sizeof(kcgreglerTyp));
    hdr = readCmdHeader(r);
    flags = r.u8(8);
    byte9 = r.u8(9);
    textLen = r.u8(10);
    textType = char(r.u8(11));
    textDecimals = qint8(r.u8(12));
    update = r.u8(13);
    low = r.f64(offsetof(kcgreglerTyp, low));
    value = r.f64(offsetof(kcgreglerTyp, value));
    high = r.f64(offsetof(kcgreglerTyp, high));
    setGpos(Kc_gposClass(r, offsetof(kcgreglerTyp, gpos)));
    // Read as UTF-8 in any case, unlike the icon's tool text, which follows hdr.utf8.
    toolText = r.text(offsetof(kcgreglerTyp, toolText), sizeof(kcgreglerTyp::toolText), true);
}

void KcgreglerClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgreglerClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    flags = o->flags;
    byte9 = o->byte9;
    textLen = o->textLen;
    textType = o->textType;
    textDecimals = o->textDecimals;
    update = o->update;
    low = o->low;
    // The present value is replaced together with its limits, so a value put into this member
    // since the last record is lost.
    value = o->value;
    high = o->high;
    toolText = o->toolText;
}
