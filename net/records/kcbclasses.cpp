// kcbclasses.cpp: conversion of the group-b records into their classes.
#include "net/records/kcbclasses.h"

#include "core/conv.h"
#include "net/recordio.h"

#include <algorithm>

#include <cstring>

namespace {
// Texts follow the record's text flag: 1 UTF-8, else the server's 8-bit set.
QString fieldText(const char *f, uint n, bool utf8)
{
    const auto *p = reinterpret_cast<const uchar *>(f);
    return utf8 ? Conv::getUtf8String(p, n) : Conv::getKkString(p, n);
}
} // namespace

// hdr has no initialiser in the class, so without this a default-built object would carry random
// header bytes; the other members start empty or zero by themselves.
KcbprogClass::KcbprogClass() { std::memset(&hdr, 0, sizeof(hdr)); }

KcbprogClass::KcbprogClass(const uchar *rec, quint32 len)
{
    kcbprogTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    hdr.len = len;
    const bool utf8 = w.hdr.utf8 == 1;
    text8 = fieldText(w.text8, sizeof(w.text8), utf8);
    serverSlot = w.serverSlot;
    byte60 = w.byte60;
    progSlot = w.progSlot;
    progArt = w.progArt;
    byte63 = w.byte63;
    progName = fieldText(w.progName, sizeof(w.progName), utf8);
    text96 = fieldText(w.text96, sizeof(w.text96), utf8);
    text224 = fieldText(w.text224, sizeof(w.text224), utf8);
}

KcbprogClass::~KcbprogClass() = default;

KcbendeClass::KcbendeClass(const uchar *rec, quint32 len)
{
    kcbendeTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    hdr.len = len;
    showMsg = w.showMsg;
    text1 = fieldText(w.text1, sizeof(w.text1), true);
    text2 = fieldText(w.text2, sizeof(w.text2), true);
}

KcbendeClass::~KcbendeClass() = default;

namespace {
// The variant area covers record bytes 744 to 1143: it begins right behind argText (232 + 512 =
// 744) and ends before text1152.
constexpr quint32 variantAt = 744;
constexpr quint32 variantLen = 400;
constexpr quint32 eventAt = 8;       // of view 4, within the variant area
} // namespace

KcbkkmsgClass::KcbkkmsgClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcbkkmsgTyp));
    hdr = readCmdHeader(r);
    hdr.len = len;
    const bool utf8 = hdr.utf8 == 1;
    // Joins two 32-bit words with the low one first: 1 at byte 8 and 2 at byte 12 give
    // 0x0000000200000001. The cast before the shift is needed, as a 32-bit value cannot be shifted
    // by 32.
    raw8 = quint64(r.u32(8)) | (quint64(r.u32(12)) << 32);
    r.bytes(16, bytes16, sizeof bytes16);
    text22 = r.text(22, 30, true);
    nr52 = r.u32(52);
    r.bytes(56, bytes56, sizeof bytes56);
    nr60 = r.u32(60);
    nr64 = r.u32(64);
    text74 = r.text(74, 30, true);
    progText = r.text(104, 128, true);
    argText = r.text(232, 512, true);

    // Offsets given to vt count from the start of the variant area, so vt(200, 200) reads record
    // bytes 944 to 1143, the last ones of the area.
    auto vt = [&](quint32 off, quint32 n) { return r.text(variantAt + off, n, utf8); };
    // The views overlap, so the same bytes are decoded several times. Only the view that fits the
    // message holds meaningful values; the others are just other readings of those bytes.
    view1 = {vt(0, 8), vt(8, 20), vt(28, 20), vt(48, 20), vt(68, 8), vt(200, 200)};
    view2 = {vt(0, 10), vt(10, 6), vt(16, 20), vt(36, 20), vt(56, 4), vt(60, 80), vt(140, 12), vt(152, 40)};
    view3.b0 = r.u8(variantAt);
    view3.t1 = vt(1, 19);
    view3.t20 = vt(20, 20);
    view3.t40 = vt(40, 128);
    view3.t168 = vt(168, 232);

    view4.t0 = vt(0, 8);
    // the embedded record counts its own length: capped at its size and at what the
    // variant area holds behind its first 8 bytes
    std::memset(&view4.event, 0, sizeof view4.event);
    const quint32 ownLen = r.u32(variantAt + eventAt);
    // With an event record of 368 bytes and 392 bytes left in the area, a stated length of 100
    // copies 100 bytes and one of 5000 copies 368.
    const quint32 take = std::min({ownLen, quint32(sizeof(kceeventTyp)), variantLen - eventAt});
    if (const uchar *p = r.span(variantAt + eventAt, take))
        std::memcpy(&view4.event, p, take);
    // Decodes from the copied event, not from the record, so that bytes beyond the event's own
    // length count as zero and cannot leak into the text.
    view4.eventText = utf8 ? Conv::getUtf8String(reinterpret_cast<const uchar *>(view4.event.text), 256)
                           : Conv::getKkString(reinterpret_cast<const uchar *>(view4.event.text), 256);

    view5.b0 = r.u8(variantAt);
    view5.b1 = r.u8(variantAt + 1);
    view5.n4 = r.u32(variantAt + 4);
    // 8 + 392 is exactly the 400 bytes of the area. QByteArray makes its own copy, so the view
    // does not depend on the record buffer.
    view5.raw = QByteArray(reinterpret_cast<const char *>(r.span(variantAt + 8, 392)), 392);

    view6.t0 = vt(0, 12);
    view6.t12 = vt(12, 40);
    view6.t52 = vt(52, 8);
    view6.t60 = vt(60, 12);
    view6.n72 = r.u32(variantAt + 72);
    view6.t76 = vt(76, 4);
    view6.t80 = vt(80, 23);
    view6.t200 = vt(200, 200);

    view7 = vt(0, 400);

    // Same layout as view 6 up to byte 59; from there the fields differ, the next text starting at
    // 62 instead of 60.
    view8.t0 = vt(0, 12);
    view8.t12 = vt(12, 40);
    view8.t52 = vt(52, 8);
    view8.t62 = vt(62, 12);
    view8.t74 = vt(74, 2);
    view8.b76 = r.u8(variantAt + 76);
    view8.t200 = vt(200, 200);

    text1152 = r.text(1152, 4, true);
    text1156 = r.text(1156, 4, true);
    nr1160 = r.u32(1160);
    nr1164 = r.u32(1164);
}

KcbkkmsgClass::~KcbkkmsgClass() = default;

KcbicalClass::KcbicalClass(const uchar *rec, quint32 len)
{
    kcbicalTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    hdr.len = len;
}
