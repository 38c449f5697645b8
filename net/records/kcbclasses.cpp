// kcbclasses.cpp: conversion of the group-b records into their classes.
#include "net/records/kcbclasses.h"

#include "core/conv.h"
#include "net/recordio.h"

#include <cstring>

namespace {
// Texts follow the record's text flag: 1 UTF-8, else the server's 8-bit set.
QString fieldText(const char *f, uint n, bool utf8)
{
    const auto *p = reinterpret_cast<const uchar *>(f);
    return utf8 ? Conv::getUtf8String(p, n) : Conv::getKkString(p, n);
}
} // namespace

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
