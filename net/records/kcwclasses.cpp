// kcwclasses.cpp: conversion of the window records into their classes.
#include "net/records/kcwclasses.h"

#include "net/recordio.h"

#include <algorithm>
#include <cstddef>

namespace {

// Converts the window-group records in two ways. The cursor record is read field by field at its
// wire offsets, while the window record is first copied into a local wire struct, from which the
// window part and the buttons are built. For both, the constructor taking a wire pointer delegates
// to the one taking bytes, so there is a single conversion path.
Kc_bereichClass readArea(const RecordBytes &r, quint32 off)
{
    Kc_bereichClass a;
    a.cell = r.u32(off + offsetof(kc_bereichTyp, cell));
    a.x = r.f64(off + offsetof(kc_bereichTyp, x));
    a.y = r.f64(off + offsetof(kc_bereichTyp, y));
    return a;
}

} // namespace

KcwcurClass::KcwcurClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcwcurTyp));
    hdr = readCmdHeader(r);
    winEvnr = r.u32(offsetof(kcwcurTyp, winEvnr));
    layEvnr = r.u32(offsetof(kcwcurTyp, layEvnr));
    cursorFkt = r.u8(offsetof(kcwcurTyp, cursorFkt));
    cursorTyp = r.u8(offsetof(kcwcurTyp, cursorTyp));
    byte18 = r.u8(offsetof(kcwcurTyp, byte18));
    selFkt = r.u8(offsetof(kcwcurTyp, selFkt));
    areaFlags = r.u8(offsetof(kcwcurTyp, areaFlags));
    handles = r.u8(offsetof(kcwcurTyp, handles));
    corners = r.u8(offsetof(kcwcurTyp, corners));
    labelType = r.u8(offsetof(kcwcurTyp, labelType));
    labelDecimals = r.u8(offsetof(kcwcurTyp, labelDecimals));
    labelFlags = r.u8(offsetof(kcwcurTyp, labelFlags));
    scaleMin = r.f64(offsetof(kcwcurTyp, scaleMin));
    scaleMax = r.f64(offsetof(kcwcurTyp, scaleMax));
    value48 = r.f64(offsetof(kcwcurTyp, value48));
    // Passes the area's offset within the record; readArea adds the offsets of cell, x and y to
    // it.
    cursorStart = readArea(r, offsetof(kcwcurTyp, cursorStart));
    cursorEnd = readArea(r, offsetof(kcwcurTyp, cursorEnd));
    selStart = readArea(r, offsetof(kcwcurTyp, selStart));
    selEnd = readArea(r, offsetof(kcwcurTyp, selEnd));
}

// Expects a whole struct behind rec; null is passed on with length 0, which reads as an all-zero
// record.
KcwcurClass::KcwcurClass(const kcwcurTyp *rec)
    : KcwcurClass(reinterpret_cast<const uchar *>(rec), rec ? quint32(sizeof(kcwcurTyp)) : 0)
{
}

namespace {
QString utf8Field(const char *f, size_t n) { return Conv::getUtf8String(reinterpret_cast<const uchar *>(f), uint(n)); }
} // namespace

Kc_wknoClass::Kc_wknoClass(const kc_wknoTyp &rec)
    : flags(rec.flags), kind(rec.kind), rotation(rec.rotation), text1(utf8Field(rec.text1, sizeof rec.text1)),
      text2(utf8Field(rec.text2, sizeof rec.text2)), text3(utf8Field(rec.text3, sizeof rec.text3)), key(rec.key)
{
}

// The button count is compared as int and capped before it is narrowed, so a record that says 20
// gives 12.
Kc_wwinClass::Kc_wwinClass(const kc_wwinTyp &rec)
    : evnr(rec.evnr), titelKind(rec.titelKind), fkt(rec.fkt), frame(rec.frame), titelFlag(rec.titelFlag),
      winFlags(rec.winFlags), tabColour(rec.tabColour),
      knoCount(quint8(std::min<int>(rec.knoCount, knoMax))),   // the class holds twelve
      sizeFlags(rec.sizeFlags), progFlags(rec.progFlags), double64(rec.double64),
      title(utf8Field(rec.title, sizeof rec.title)), tip(utf8Field(rec.tip, sizeof rec.tip)),
      icon(utf8Field(rec.icon, sizeof rec.icon)), text4(utf8Field(rec.text4, sizeof rec.text4))
{
    // Arrays cannot be copied in the initialiser list. The wire array sets the number of bytes, so
    // the member must be at least as long.
    std::copy(std::begin(rec.bytes9), std::end(rec.bytes9), bytes9);
    std::copy(std::begin(rec.bytes32), std::end(rec.bytes32), bytes32);
    const float rgb[3] = {rec.colour[0], rec.colour[1], rec.colour[2]};
    colour = Conv::float2QColor(rgb, 1.0f);
}

KcwwinClass::KcwwinClass(const uchar *rec, quint32 len)
{
    kcwwinTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;   // the length as received
    number8 = w.number8;
    x = w.x;
    y = w.y;
    width = w.width;
    height = w.height;
    part = Kc_wwinClass(w.part);
    // Converts all twelve buttons whatever the count says; code that walks them must stop at
    // part.knoCount, as later entries hold whatever the record carried there.
    for (int i = 0; i < Kc_wwinClass::knoMax; ++i)
        kno[i] = Kc_wknoClass(w.kno[i]);
}

// As with the cursor record, null gives length 0 and so zero values and empty texts.
KcwwinClass::KcwwinClass(const kcwwinTyp *rec)
    : KcwwinClass(reinterpret_cast<const uchar *>(rec), rec ? quint32(sizeof(kcwwinTyp)) : 0)
{
}
