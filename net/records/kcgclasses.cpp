// kcgclasses.cpp: conversion of the layout and symbol records into their classes.
#include "net/records/kcgclasses.h"

#include "core/conv.h"
#include "net/recordio.h"

namespace {

// The kind is the class's own (the dispatcher chose the class by the command number).
// Fields are read one by one from a copy fitted to the full size, never by casting
// the received bytes.
const uchar *bytesOf(const void *rec) { return static_cast<const uchar *>(rec); }

} // namespace

// --- KcglayoutClass

KcglayoutClass::KcglayoutClass(const uchar *rec, quint32 len)
    : Gobj(gobjKindLayout, &posBlock)
{
    setObjectName(QStringLiteral("KcglayoutClass"));
    const RecordBytes r(rec, len, sizeof(kcglayoutTyp));
    hdr = readCmdHeader(r);
    byte8 = r.u8(offsetof(kcglayoutTyp, byte8));
    laytyp = r.u8(offsetof(kcglayoutTyp, laytyp));
    rahmArt = r.u8(offsetof(kcglayoutTyp, rahmArt));
    flags11 = r.u8(offsetof(kcglayoutTyp, flags11));
    fillH = r.u8(offsetof(kcglayoutTyp, fillH));
    fillV = r.u8(offsetof(kcglayoutTyp, fillV));
    rows = r.u16(offsetof(kcglayoutTyp, rows));
    labelAlign = r.u8(offsetof(kcglayoutTyp, labelAlign));
    titleState = r.u8(offsetof(kcglayoutTyp, titleState));
    r.bytes(offsetof(kcglayoutTyp, kept18), kept18, sizeof kept18);
    titleFlags = r.u8(offsetof(kcglayoutTyp, titleFlags));
    byte23 = r.u8(offsetof(kcglayoutTyp, byte23));
    brush = r.u8(offsetof(kcglayoutTyp, brush));
    byte25 = r.u8(offsetof(kcglayoutTyp, byte25));
    rahmSkip = r.u8(offsetof(kcglayoutTyp, rahmSkip));
    flags27 = r.u8(offsetof(kcglayoutTyp, flags27));
    flags28 = r.u8(offsetof(kcglayoutTyp, flags28));
    font = r.u8(offsetof(kcglayoutTyp, font));
    cols = r.u16(offsetof(kcglayoutTyp, cols));
    evnr = r.u32(offsetof(kcglayoutTyp, evnr));
    mouseFlags = r.u8(offsetof(kcglayoutTyp, mouseFlags));
    flags37 = r.u8(offsetof(kcglayoutTyp, flags37));
    r.bytes(offsetof(kcglayoutTyp, reserved38), reserved38, sizeof reserved38);
    // This belongs in the body: Gobj already got the address of posBlock in the initializer list,
    // but the member itself is constructed only after the base.
    setGpos(Kc_gposClass(r, offsetof(kcglayoutTyp, gpos)));
    // Spacings and margins are copied whatever flags27 says. Its bits for spacing and margins as
    // sent are not tested here, so code that uses these values has to look at flags27 itself.
    spacingH = r.f64(offsetof(kcglayoutTyp, spacingH));
    spacingV = r.f64(offsetof(kcglayoutTyp, spacingV));
    kept112[0] = r.f64(offsetof(kcglayoutTyp, kept112));
    // The second double lies 8 bytes, the size of one double, after the first.
    kept112[1] = r.f64(offsetof(kcglayoutTyp, kept112) + 8);
    marginLeft = r.f64(offsetof(kcglayoutTyp, marginLeft));
    marginTop = r.f64(offsetof(kcglayoutTyp, marginTop));
    marginRight = r.f64(offsetof(kcglayoutTyp, marginRight));
    marginBottom = r.f64(offsetof(kcglayoutTyp, marginBottom));
    // the server writes layout titles in UTF-8 whatever the record's text flag says
    title = r.text(offsetof(kcglayoutTyp, title), sizeof(kcglayoutTyp::title), true);
}

// Delegates to the byte constructor with the length taken from the type, so a non-null rec must
// point to a complete kcglayoutTyp. A null rec is passed on with length 0 and gives the same
// object as an empty record, with its numeric fields at 0.
KcglayoutClass::KcglayoutClass(const kcglayoutTyp *rec)
    : KcglayoutClass(bytesOf(rec), rec ? quint32(sizeof(kcglayoutTyp)) : 0)
{
}

KcglayoutClass::~KcglayoutClass() = default;

// --- KcgsymClass

KcgsymClass::KcgsymClass() : KcgsymClass(nullptr, 0)
{
    // The delegated constructor has just read an empty record, header included, so hdr is all zero
    // at this point and gets its length, group and command only now. Fields such as code and mode
    // stay 0 until the symbol's owner sets them.
    hdr.len = quint32(sizeof(kcgsymTyp));
    hdr.grp = 'g';
    hdr.cmd = quint8(gobjKindSym);
}

KcgsymClass::KcgsymClass(const uchar *rec, quint32 len) : Gobj(gobjKindSym, &posBlock)
{
    setObjectName(QStringLiteral("KcgsymClass"));
    const RecordBytes r(rec, len, sizeof(kcgsymTyp));
    hdr = readCmdHeader(r);
    code = r.u8(offsetof(kcgsymTyp, code));
    mode = r.u8(offsetof(kcgsymTyp, mode));
    byte10 = r.u8(offsetof(kcgsymTyp, byte10));
    opacity = r.f32(offsetof(kcgsymTyp, opacity));
    rotation = r.f32(offsetof(kcgsymTyp, rotation));
    lineColor = readRgb(r, offsetof(kcgsymTyp, lineColor));
    fillColor = readRgb(r, offsetof(kcgsymTyp, fillColor));
    setGpos(Kc_gposClass(r, offsetof(kcgsymTyp, gpos)));
}

// The same rule as for the layout record holds: a null rec counts as length 0, otherwise a whole
// kcgsymTyp is read.
KcgsymClass::KcgsymClass(const kcgsymTyp *rec)
    : KcgsymClass(bytesOf(rec), rec ? quint32(sizeof(kcgsymTyp)) : 0)
{
}

KcgsymClass::~KcgsymClass() = default;
