// kcfclasses.cpp: conversion of the group-f records into their classes.
#include "net/records/kcfclasses.h"

#include "core/conv.h"
#include "net/recordio.h"

#include <cstring>

namespace {
// Unpacks dialog, menu, editor and call records into numbers and QStrings. The choice dialog
// copies its whole record into a wire struct, while the other classes read single fields through
// RecordBytes at offsets taken from the wire structs. These first fill hdr with receivedHeader,
// and where the encoding varies flagUtf8 then reads it from hdr, so the header has to come first.
// Texts that are UTF-8 in any case are read with a fixed true instead.
QString utf8Field(const char *f, uint n) { return Conv::getUtf8String(reinterpret_cast<const uchar *>(f), n); }
} // namespace

// Gives a question made by the client the same header as a received choice record: full wire
// length, group f, command 1. The memset comes first because hdr has no initialiser and its
// remaining fields would stay undefined.
KcfauswClass::KcfauswClass()
{
    std::memset(&hdr, 0, sizeof(hdr));
    hdr.len = sizeof(kcfauswTyp);
    hdr.grp = 'f';
    hdr.cmd = 1;
}

KcfauswClass::KcfauswClass(const uchar *rec, quint32 len)
{
    kcfauswTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    hdr.len = len;
    number = w.number;
    kind = w.kind;
    count = w.count;
    title = utf8Field(w.title, sizeof(w.title));
    text2 = utf8Field(w.text2, sizeof(w.text2));
    // Converts all ten slots whatever count says. The count itself is kept as received, so loops
    // over the choices should take their limit from shownChoices().
    for (int i = 0; i < maxChoices; ++i) {
        choice[i] = utf8Field(w.choice[i], sizeof(w.choice[i]));
        choiceByte[i] = w.choiceByte[i];
        choiceLong[i] = utf8Field(w.choiceLong[i], sizeof(w.choiceLong[i]));
    }
    message = utf8Field(w.message, sizeof(w.message));
}

KcfauswClass::~KcfauswClass() = default;

int KcfauswClass::shownChoices() const
{
    // A count of 0 gives 1, 4 stays 4 and 200 gives 10, so an index below the result always fits
    // the choice arrays.
    return qBound(1, int(count), maxChoices);
}

namespace {
// The header as received (the length before any zero-fill) and whether the record's
// texts are UTF-8 by its text flag.
kchcmdTyp receivedHeader(const RecordBytes &r, quint32 len)
{
    // Takes the header fields from the record, then sets the length to what really arrived, so a
    // short record can still be told from a full one.
    kchcmdTyp h = readCmdHeader(r);
    h.len = len;
    return h;
}
// Only the value 1 means UTF-8; 0 and every other value select the server's 8-bit set.
bool flagUtf8(const kchcmdTyp &h) { return h.utf8 == 1; }
} // namespace

KcfmeldeClass::KcfmeldeClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcfmeldeTyp));
    hdr = receivedHeader(r, len);
    byte8 = r.u8(offsetof(kcfmeldeTyp, byte8));
    byte9 = r.u8(offsetof(kcfmeldeTyp, byte9));
    byte10 = r.u8(offsetof(kcfmeldeTyp, byte10));
    byte11 = r.u8(offsetof(kcfmeldeTyp, byte11));
    title = r.text(offsetof(kcfmeldeTyp, title), sizeof(kcfmeldeTyp::title), true);
    text = r.text(offsetof(kcfmeldeTyp, text), sizeof(kcfmeldeTyp::text), true);
}

KcfmenuClass::KcfmenuClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcfmenuTyp));
    hdr = receivedHeader(r, len);
    fkt = r.u8(offsetof(kcfmenuTyp, fkt));
    kind = r.u8(offsetof(kcfmenuTyp, kind));
    flags = r.u8(offsetof(kcfmenuTyp, flags));
    state = r.u8(offsetof(kcfmenuTyp, state));
    // The size comes from the member array, so the array in the class determines how many bytes
    // are taken from the record.
    r.bytes(offsetof(kcfmenuTyp, bytes12), bytes12, sizeof bytes12);
    winEvnr = r.i32(offsetof(kcfmenuTyp, winEvnr));
    entry = r.i32(offsetof(kcfmenuTyp, entry));
    word28 = r.u16(offsetof(kcfmenuTyp, word28));
    word30 = r.u16(offsetof(kcfmenuTyp, word30));
    r.bytes(offsetof(kcfmenuTyp, bytes32), bytes32, sizeof bytes32);
    icon = r.text(offsetof(kcfmenuTyp, icon), sizeof(kcfmenuTyp::icon), true);
    label = r.text(offsetof(kcfmenuTyp, label), sizeof(kcfmenuTyp::label), true);
    tip = r.text(offsetof(kcfmenuTyp, tip), sizeof(kcfmenuTyp::tip), true);
}

KcfdialogClass::KcfdialogClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcfdialogTyp));
    hdr = receivedHeader(r, len);
    const bool utf8 = flagUtf8(hdr);
    number = r.i32(offsetof(kcfdialogTyp, number));
    int12 = r.i32(offsetof(kcfdialogTyp, int12));
    // Has to run before the loops below: buttonCount() and fieldCount() read bytes16[2] and
    // bytes16[3], which are still zero until then, and no button or field would be converted.
    r.bytes(offsetof(kcfdialogTyp, bytes16), bytes16, sizeof bytes16);
    title = r.text(offsetof(kcfdialogTyp, title), sizeof(kcfdialogTyp::title), utf8);
    // Button texts lie 32 bytes apart, so the third one starts 64 bytes into its array. A count
    // byte of 7 is cut to 3; slots beyond the count stay empty.
    for (int b = 0; b < buttonCount(); ++b) {
        button[b] = r.text(offsetof(kcfdialogTyp, button) + quint32(b) * 32, 32, utf8);
        button2[b] = r.text(offsetof(kcfdialogTyp, button2) + quint32(b) * 32, 32, utf8);
    }
    // The three byte rows of sixteen lie one after the other, row 2 starting at byte 32. They are
    // copied in full, so the entries beyond fieldCount() hold whatever the record had there.
    for (int a = 0; a < 3; ++a)
        r.bytes(offsetof(kcfdialogTyp, fieldBytes) + quint32(a) * maxFields, fieldBytes[a], maxFields);
    // Labels are 64 bytes apart and values 256: field 3 has its label at 192 and its value at 768
    // within their arrays. The cap at sixteen keeps both reads and writes inside the arrays.
    for (int f = 0; f < fieldCount(); ++f) {
        label[f] = r.text(offsetof(kcfdialogTyp, label) + quint32(f) * 64, 64, utf8);
        value[f] = r.text(offsetof(kcfdialogTyp, value) + quint32(f) * 256, 256, utf8);
    }
}

KcfvlistClass::KcfvlistClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcfvlistTyp));
    hdr = receivedHeader(r, len);
    byte8 = r.u8(offsetof(kcfvlistTyp, byte8));
    byte9 = r.u8(offsetof(kcfvlistTyp, byte9));
    word10 = r.u16(offsetof(kcfvlistTyp, word10));
    int12 = r.i32(offsetof(kcfvlistTyp, int12));
    int16 = r.i32(offsetof(kcfvlistTyp, int16));
    int20 = r.i32(offsetof(kcfvlistTyp, int20));
    // Uses the flag from hdr, which must already be assigned at this point.
    text = r.text(offsetof(kcfvlistTyp, text), sizeof(kcfvlistTyp::text), flagUtf8(hdr));
}

KcfeditfktClass::KcfeditfktClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcfeditfktTyp));
    hdr = receivedHeader(r, len);
    number = r.i32(offsetof(kcfeditfktTyp, number));
    code = r.u8(offsetof(kcfeditfktTyp, code));
    byte13 = r.u8(offsetof(kcfeditfktTyp, byte13));
    line = r.i32(offsetof(kcfeditfktTyp, line));
    text = r.text(offsetof(kcfeditfktTyp, text), sizeof(kcfeditfktTyp::text), true);
}

KcficoeditfktClass::KcficoeditfktClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcficoeditfktTyp));
    hdr = receivedHeader(r, len);
    number = r.i32(offsetof(kcficoeditfktTyp, number));
    fkt = r.u8(offsetof(kcficoeditfktTyp, fkt));
    byte13 = r.u8(offsetof(kcficoeditfktTyp, byte13));
    text = r.text(offsetof(kcficoeditfktTyp, text), sizeof(kcficoeditfktTyp::text), true);
}

KcfcallClass::KcfcallClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcfcallTyp));
    hdr = receivedHeader(r, len);
    // Decided once for both texts, after hdr is filled.
    const bool utf8 = flagUtf8(hdr);
    int8 = r.i32(offsetof(kcfcallTyp, int8));
    code = r.u8(offsetof(kcfcallTyp, code));
    byte13 = r.u8(offsetof(kcfcallTyp, byte13));
    text1 = r.text(offsetof(kcfcallTyp, text1), sizeof(kcfcallTyp::text1), utf8);
    text2 = r.text(offsetof(kcfcallTyp, text2), sizeof(kcfcallTyp::text2), utf8);
}
