// kcwclasses.cpp: conversion of the window cursor record into its class.
#include "net/records/kcwclasses.h"

#include "net/recordio.h"

#include <cstddef>

namespace {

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
    cursorStart = readArea(r, offsetof(kcwcurTyp, cursorStart));
    cursorEnd = readArea(r, offsetof(kcwcurTyp, cursorEnd));
    selStart = readArea(r, offsetof(kcwcurTyp, selStart));
    selEnd = readArea(r, offsetof(kcwcurTyp, selEnd));
}

KcwcurClass::KcwcurClass(const kcwcurTyp *rec)
    : KcwcurClass(reinterpret_cast<const uchar *>(rec), rec ? quint32(sizeof(kcwcurTyp)) : 0)
{
}
