// kciclasses.cpp: conversion of the login settings record.
#include "net/records/kciclasses.h"

#include "net/recordio.h"

#include <cstring>

// Builds the login settings from a local wire copy of the record; without a record only hdr needs
// clearing, since it alone lacks an initialiser.
KcidwoconClass::KcidwoconClass() { std::memset(&hdr, 0, sizeof hdr); }

KcidwoconClass::KcidwoconClass(const uchar *rec, quint32 len)
{
    kcidwoconTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    // Replaces the length the header carried with the byte count passed in.
    hdr.len = len;
    byte8 = w.byte8;
    byte9 = w.byte9;
    byte10 = w.byte10;
    datLetter = quint8(w.datLetter);
    zahlForm = w.zahlForm;
    skalf = w.skalf;
    skali = w.skali;
    for (int i = 0; i < 7; ++i)
        texte[i] = Conv::getUtf8String(reinterpret_cast<const uchar *>(w.texte[i]), sizeof w.texte[i]);
    text144 = Conv::getUtf8String(reinterpret_cast<const uchar *>(w.text144), sizeof w.text144);
}
