// modelrecords.cpp: conversion of the six model records into their classes.
#include "core/modelrecords.h"

#include "core/conv.h"

#include <QtEndian>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// The record as if zero-filled from its length field to the structure's size.
template <class T>
T fitModel(const T *wire)
{
    static_assert(std::is_trivially_copyable<T>::value, "model records are plain bytes");
    T out;
    std::memset(static_cast<void *>(&out), 0, sizeof(T));
    // A null pointer gives an all-zero record, so the constructors run their normal conversion on
    // it and need no null check of their own.
    if (!wire)
        return out;
    const auto *raw = reinterpret_cast<const uchar *>(wire);
    const quint32 len = qFromLittleEndian<quint32>(raw);
    // The length field decides how much is taken, within the structure's size. For the 144-byte
    // icon record a length of 112 copies up to icoSet and leaves that field zero, while 5000
    // copies 144 bytes. A length of 0 copies nothing, so the whole record reads as zero.
    const quint32 n = len < sizeof(T) ? len : quint32(sizeof(T));
    std::memcpy(static_cast<void *>(&out), raw, n);
    return out;
}

QString text(const char *field, uint width)
{
    return Conv::getUtf8String(reinterpret_cast<const uchar *>(field), width);
}

// Numbers of a packed record are read by value at their byte offset, never through
// a pointer to the packed member.
template <class N, class T>
N readAt(const T &rec, size_t offset)
{
    static_assert(std::is_arithmetic<N>::value, "numbers only");
    N v;
    // Packing to 1 also gives the record itself alignment 1, so even a double at offset 144 may
    // lie at an address that is no multiple of 8. Copying the bytes works at any address.
    std::memcpy(&v, reinterpret_cast<const uchar *>(&rec) + offset, sizeof v);
    return v;
}

} // namespace

void KcsmodHead::convertHead(const kcsmodheadTyp &wire)
{
    // Takes the 8 bytes before name. The length in them stays as received, even when fitModel cut
    // the record to a smaller size.
    std::memcpy(head, &wire, sizeof head);
    name = text(wire.name, sizeof wire.name);
    bezeichnung = text(wire.bezeichnung, sizeof wire.bezeichnung);
    kz1 = text(wire.kz1, sizeof wire.kz1);
    kz2 = text(wire.kz2, sizeof wire.kz2);
    wert1 = wire.wert1;
    wert2 = wire.wert2;
}

KcsmoddesClass::KcsmoddesClass(const kcsmoddesTyp *wire)
{
    const kcsmoddesTyp w = fitModel(wire);
    convertHead(w.head);
    std::memcpy(schalter, w.schalter, sizeof schalter);
    // The last value, i = 51, sits at 144 + 408 = 552 and ends at 560, where mass2 begins.
    for (int i = 0; i < 52; ++i)
        mass[i] = readAt<double>(w, offsetof(kcsmoddesTyp, mass) + 8 * size_t(i));
    mass2 = readAt<double>(w, offsetof(kcsmoddesTyp, mass2));
    std::memcpy(scroll, w.scroll, sizeof scroll);
}

KcsmodfabClass::KcsmodfabClass(const kcsmodfabTyp *wire)
{
    const kcsmodfabTyp w = fitModel(wire);
    convertHead(w.head);
    for (int i = 0; i < modFarbeCount; ++i) {
        // Three floats of 4 bytes make one colour. Colour 126 starts at 104 + 1512 = 1616, and its
        // last float ends at 1628, the record's size.
        const size_t at = offsetof(kcsmodfabTyp, farbe) + 12 * size_t(i);
        farbe[i] = Conv::float2QColor(readAt<float>(w, at), readAt<float>(w, at + 4),
                                      readAt<float>(w, at + 8), 1.0f);
    }
}

KcsmodfonClass::KcsmodfonClass(const kcsmodfonTyp *wire)
{
    const kcsmodfonTyp w = fitModel(wire);
    convertHead(w.head);
    std::memcpy(stil, w.stil, sizeof stil);
    for (int i = 0; i < modFontCount; ++i) {
        hoehe[i] = readAt<double>(w, offsetof(kcsmodfonTyp, hoehe) + 8 * size_t(i));
        familie[i] = text(w.familie[i], sizeof w.familie[i]);
    }
}

KcsmodicoClass::KcsmodicoClass(const kcsmodicoTyp *wire)
{
    const kcsmodicoTyp w = fitModel(wire);
    convertHead(w.head);
    std::memcpy(icoFlag, w.icoFlag, sizeof icoFlag);
    icoSet = text(w.icoSet, sizeof w.icoSet);
}

KcsmodkeyClass::KcsmodkeyClass(const kcsmodkeyTyp *wire)
{
    const kcsmodkeyTyp w = fitModel(wire);
    convertHead(w.head);
    keyFlag = w.keyFlag;
    // The wire count is a byte and can say 255, which would run past both tables; it becomes 200
    // here. It is not checked against the record's length: with length 144 only one entry arrived,
    // and a count of 3 adds two entries with key 0.
    anzahl = quint8(qMin<int>(w.anzahl, modKeyMax));
    for (int i = 0; i < anzahl; ++i) {
        const kcsmodkeyEntryTyp e = w.taste[i];
        taste[i].key = e.key;
        taste[i].modifier = e.modifier;
        taste[i].name = text(e.name, sizeof e.name);
    }
}

KcsmodknoClass::KcsmodknoClass(const kcsmodknoTyp *wire)
{
    const kcsmodknoTyp w = fitModel(wire);
    convertHead(w.head);
    knoArt = w.knoArt;
    std::memcpy(knoSchalter, w.knoSchalter, sizeof knoSchalter);
    for (int i = 0; i < 4; ++i) {
        knoMass[i] = readAt<double>(w, offsetof(kcsmodknoTyp, knoMass) + 8 * size_t(i));
        knoBild[i] = text(w.knoBild[i], sizeof w.knoBild[i]);
    }
    knoMass2 = readAt<double>(w, offsetof(kcsmodknoTyp, knoMass2));
}
