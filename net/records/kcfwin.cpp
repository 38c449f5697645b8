// kcfwin.cpp: conversion of the window-opening records of group f.
#include "net/records/kcfwin.h"

#include "net/recordio.h"

// Unpacks the records that open windows of group f. Each constructor wraps its record in
// RecordBytes and calls readWinPart, which fills the shared header, window part and title-bar
// buttons from the offsets it is given, as these differ between records. The constructor then
// reads the fields of its own kind. Texts are taken as UTF-8 without asking the header's text
// flag.
void KcfwinPart::readWinPart(const RecordBytes &r, quint32 len, quint32 wwinAt, quint32 wknoAt, bool allKnopfe)
{
    hdr = readCmdHeader(r);
    hdr.len = len;   // as received
    kc_wwinTyp part;
    // The bytes go into a local struct, so the part needs no particular alignment within the
    // record.
    r.bytes(wwinAt, reinterpret_cast<quint8 *>(&part), sizeof part);
    wwin = Kc_wwinClass(part);   // the count capped at twelve
    // Needs wwin from the step before. With a count of 3, three buttons are converted and the rest
    // stay at their defaults; with allKnopfe set, every slot is converted whatever the count says.
    const int n = allKnopfe ? knoSlots : int(wwin.knoCount);
    for (int k = 0; k < n; ++k) {
        kc_wknoTyp kno;
        // The button records lie back to back, so button 2 starts two record sizes behind wknoAt.
        r.bytes(wknoAt + quint32(k) * sizeof kno, reinterpret_cast<quint8 *>(&kno), sizeof kno);
        wkno[k] = Kc_wknoClass(kno);
    }
}

KcftreeClass::KcftreeClass(const uchar *rec, quint32 len)
{
    using W = kcftreeTyp;
    // The third argument is the full wire size. A shorter record reads as zeros up to there, so
    // the fixed offsets below stay valid.
    const RecordBytes r(rec, len, sizeof(W));
    readWinPart(r, len, offsetof(W, wwin), offsetof(W, wkno), false);
    flags = r.u8(offsetof(W, flags));
    separator = r.u8(offsetof(W, separator));
    kind = r.u8(offsetof(W, kind));
    byte11 = r.u8(offsetof(W, byte11));
    byte12 = r.u8(offsetof(W, byte12));
    double16 = r.f64(offsetof(W, double16));
    text1 = r.text(offsetof(W, text1), sizeof(W::text1), true);
    text2 = r.text(offsetof(W, text2), sizeof(W::text2), true);
    root = r.text(offsetof(W, root), sizeof(W::root), true);
}

KcfwebvClass::KcfwebvClass(const uchar *rec, quint32 len)
{
    using W = kcfwebvTyp;
    const RecordBytes r(rec, len, sizeof(W));
    // Passes true, so wkno may hold buttons beyond wwin.knoCount; code that goes through them must
    // look at the count itself.
    readWinPart(r, len, offsetof(W, wwin), offsetof(W, wkno), true);
    r.bytes(offsetof(W, bytes8), bytes8, sizeof bytes8);
    float12 = r.f32(offsetof(W, float12));
    r.bytes(offsetof(W, bytes16), bytes16, sizeof bytes16);
    url = r.text(offsetof(W, url), sizeof(W::url), true);
}

KcfeditClass::KcfeditClass(const uchar *rec, quint32 len)
{
    using W = kcfeditTyp;
    const RecordBytes r(rec, len, sizeof(W));
    // Converts only the counted buttons, unlike the web and icon editor windows.
    readWinPart(r, len, offsetof(W, wwin), offsetof(W, wkno), false);
    r.bytes(offsetof(W, bytes8), bytes8, sizeof bytes8);
    r.bytes(offsetof(W, bytes20), bytes20, sizeof bytes20);
    r.bytes(offsetof(W, bytes52), bytes52, sizeof bytes52);
    r.bytes(offsetof(W, bytes56), bytes56, sizeof bytes56);
    double64 = r.f64(offsetof(W, double64));
    // sizeof on the wire member gives the width of the field, so a changed wire struct carries
    // over to the read; the loop below has its 32 bytes written out and would need changing by
    // hand.
    text1 = r.text(offsetof(W, text1), sizeof(W::text1), true);
    for (int i = 0; i < 7; ++i)
        texts[i] = r.text(offsetof(W, texts) + quint32(i) * 32, 32, true);
    name = r.text(offsetof(W, name), sizeof(W::name), true);
    path = r.text(offsetof(W, path), sizeof(W::path), true);
    upPath = r.text(offsetof(W, upPath), sizeof(W::upPath), true);
}

KcficoeditClass::KcficoeditClass(const uchar *rec, quint32 len)
{
    using W = kcficoeditTyp;
    const RecordBytes r(rec, len, sizeof(W));
    // As for the web window, all button slots are filled regardless of the count.
    readWinPart(r, len, offsetof(W, wwin), offsetof(W, wkno), true);
    r.bytes(offsetof(W, bytes8), bytes8, sizeof bytes8);
    int16 = r.i32(offsetof(W, int16));
    int20 = r.i32(offsetof(W, int20));
    r.bytes(offsetof(W, bytes24), bytes24, sizeof bytes24);
    name = r.text(offsetof(W, name), sizeof(W::name), true);
    path = r.text(offsetof(W, path), sizeof(W::path), true);
}

KcfshowClass::KcfshowClass(const uchar *rec, quint32 len)
{
    using W = kcfshowTyp;
    const RecordBytes r(rec, len, sizeof(W));
    // Only the counted buttons here; the remaining slots keep their default values.
    readWinPart(r, len, offsetof(W, wwin), offsetof(W, wkno), false);
    byte8 = r.u8(offsetof(W, byte8));
    flags = r.u8(offsetof(W, flags));
    byte10 = r.u8(offsetof(W, byte10));
    int12 = r.i32(offsetof(W, int12));
    // Copies as many bytes as the class member holds, so this array and the wire field have to
    // keep the same size.
    r.bytes(offsetof(W, bytes16), bytes16, sizeof bytes16);
    path = r.text(offsetof(W, path), sizeof(W::path), true);
    text2 = r.text(offsetof(W, text2), sizeof(W::text2), true);
}

KcfmedvClass::KcfmedvClass(const uchar *rec, quint32 len)
{
    using W = kcfmedvTyp;
    const RecordBytes r(rec, len, sizeof(W));
    // All button slots are converted here too, not just the counted ones.
    readWinPart(r, len, offsetof(W, wwin), offsetof(W, wkno), true);
    r.bytes(offsetof(W, bytes8), bytes8, sizeof bytes8);
    for (int i = 0; i < 3; ++i)
        words18[i] = r.u16(offsetof(W, words18) + quint32(i) * 2);
    int24 = r.i32(offsetof(W, int24));
    int28 = r.i32(offsetof(W, int28));
    // whole millimetres as unsigned 64-bit numbers
    for (int i = 0; i < 4; ++i)
        rect[i] = double(r.u64(offsetof(W, rect) + quint32(i) * 8));
    // The three texts come straight from the record at their full field widths and, like the other
    // texts here, are decoded as UTF-8.
    url = r.text(offsetof(W, url), sizeof(W::url), true);
    info1 = r.text(offsetof(W, info1), sizeof(W::info1), true);
    info2 = r.text(offsetof(W, info2), sizeof(W::info2), true);
}
