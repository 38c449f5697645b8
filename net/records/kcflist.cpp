// kcflist.cpp: conversion of a list definition.
#include "net/records/kcflist.h"

#include "net/recordio.h"

#include <cstring>

// Unpacks a list definition. The counts are read and capped first, since they limit the icon and
// column loops; then come the window part and its title-bar buttons, whose number is known only
// once wwin is set. Slots beyond a count keep their defaults.
KcflistClass::KcflistClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcflistTyp));
    hdr = readCmdHeader(r);
    hdr.len = len;   // as received
    r.bytes(offsetof(kcflistTyp, bytes8), bytes8, sizeof bytes8);
    // bytes8 starts at record byte 8, hence the subtraction. A count of 200 becomes 48, the size
    // of the column arrays.
    cols = qMin(int(bytes8[13 - 8]), KCF_LIST_COLS);
    icons = qMin(int(bytes8[14 - 8]), KCF_LIST_COLS);
    rowCount = r.i32(offsetof(kcflistTyp, rowCount));
    int28 = r.i32(offsetof(kcflistTyp, int28));
    r.bytes(offsetof(kcflistTyp, bytes32), bytes32, sizeof bytes32);
    for (int i = 0; i < icons; ++i)
        icon[i] = r.text(offsetof(kcflistTyp, icon) + quint32(i) * 32, 32, true);
    searchText = r.text(offsetof(kcflistTyp, searchText), 40, true);
    for (int i = 0; i < 3; ++i)
        int1624[i] = r.i32(offsetof(kcflistTyp, int1624) + quint32(i) * 4);
    for (int c = 0; c < cols; ++c) {
        const quint32 i = quint32(c);
        colWidth[c] = r.f64(offsetof(kcflistTyp, colWidth) + i * 8);
        colLen[c] = r.u16(offsetof(kcflistTyp, colLen) + i * 2);
        const quint8 t = r.u8(offsetof(kcflistTyp, colType) + i);
        // A zero byte, as in a zero-filled short record, also becomes 'X'.
        colType[c] = t < '0' ? quint8('X') : t;
        colByte2336[c] = r.u8(offsetof(kcflistTyp, colByte2336) + i);
        colByte2384[c] = r.u8(offsetof(kcflistTyp, colByte2384) + i);
        colByte2432[c] = r.u8(offsetof(kcflistTyp, colByte2432) + i);
        colTitle[c] = r.text(offsetof(kcflistTyp, colTitle) + i * 32, 32, true);
        colText[c] = r.text(offsetof(kcflistTyp, colText) + i * 128, 128, true);
    }
    kc_wwinTyp part;
    r.bytes(offsetof(kcflistTyp, wwin), reinterpret_cast<quint8 *>(&part), sizeof part);
    wwin = Kc_wwinClass(part);
    for (int k = 0; k < knopfCount(); ++k) {
        kc_wknoTyp kno;
        r.bytes(offsetof(kcflistTyp, wkno) + quint32(k) * sizeof kno, reinterpret_cast<quint8 *>(&kno), sizeof kno);
        wkno[k] = Kc_wknoClass(kno);
    }
}

double KcflistClass::rowPadMm() const
{
    double mm;
    // The first eight of the sixteen bytes hold a double; memcpy avoids a misaligned or wrongly
    // typed access to the byte array.
    std::memcpy(&mm, bytes32, sizeof mm);
    return mm;
}
