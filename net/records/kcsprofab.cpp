// kcsprofab.cpp: conversion of the program colour record.
#include "net/records/kcsprofab.h"

#include "core/conv.h"
#include "net/recordio.h"

#include <cstring>

namespace {
// Decodes the program colour record by fixed byte offsets through one reader that knows both the
// received and the full length. A colour is three consecutive floats and is made opaque; tables
// are read with a fixed stride, so a changed count or width shifts everything after it.
QColor colourAt(const RecordBytes &r, quint32 off)
{
    return Conv::float2QColor(r.f32(off), r.f32(off + 4), r.f32(off + 8), 1.0f);
}
} // namespace

KcsprofabClass::KcsprofabClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, size);
    // texts of this record are UTF-8 whatever the text flag says
    auto text = [&r](quint32 off, quint32 n) { return r.text(off, n, true); };
    r.bytes(0, head, sizeof head);
    text1 = text(8, 16);
    text2 = text(24, 64);
    text3 = text(88, 4);
    text4 = text(92, 4);
    wert1 = r.i32(96);
    wert2 = r.i32(100);
    // Twelve bytes each: colour code 100 is farbe[99] at 1292 and ends at 1304, where the font
    // heights begin.
    for (int i = 0; i < farbCount; ++i)
        farbe[i] = colourAt(r, 104 + 12 * quint32(i));
    for (int i = 0; i < fontCount; ++i)
        fontHoehe[i] = r.f64(1304 + 8 * quint32(i));
    rahmBreite = r.f64(1392);
    mass = r.f64(1400);
    farbeA = colourAt(r, 1408);
    rahmFarbe = colourAt(r, 1420);
    farbeC = colourAt(r, 1432);
    r.bytes(1444, flags, sizeof flags);
    // Bytes 1448 to 1453 and 1455 to 1463 are not taken over.
    flag = r.u8(1454);
    mass2 = r.f64(1464);
    r.bytes(1472, block, sizeof block);
    text5 = text(1480, 32);
    for (int i = 0; i < farbCount; ++i)
        farbName[i] = text(1512 + 40 * quint32(i), 40);
    // The lists lie one after the other, not interleaved: ten texts of 40 bytes put listB at 5512
    // + 400 = 5912.
    for (int i = 0; i < listCount; ++i) {
        listA[i] = text(5512 + 40 * quint32(i), 40);
        listB[i] = text(5912 + 40 * quint32(i), 40);
    }
    text6 = text(6312, 32);
    fontFamilie = text(6344, 32);
    text8 = text(6376, 32);
    text9 = text(6408, 32);
    text10 = text(6440, 32);
    r.bytes(6472, raw1, sizeof raw1);
    r.bytes(6488, raw2, sizeof raw2);
}
