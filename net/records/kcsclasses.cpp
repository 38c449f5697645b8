// kcsclasses.cpp: conversion of the group-s answers into their classes.
#include "net/records/kcsclasses.h"

#include "net/recordio.h"
#include "net/records/feditdata.h"
#include "net/wire/kcs.h"

#include <cstring>

namespace {
// Converts the group-s answers: each constructor fills a local wire struct from the received bytes
// and takes the fields from there. The line marks are the exception, as they stay raw bytes until
// line() decodes a single one, within the limit that lineCount() sets.
QString utf8Text(const char *f, uint n) { return Conv::getUtf8String(reinterpret_cast<const uchar *>(f), n); }

KcsfileClass::Block readBlock(const kcsfileBlockTyp &w, bool utf8)
{
    KcsfileClass::Block b;
    b.wert = w.wert;
    b.size = w.size;
    b.wert16 = w.wert16;
    b.wert20 = w.wert20;
    const auto *p = reinterpret_cast<const uchar *>(w.path);
    b.path = utf8 ? Conv::getUtf8String(p, sizeof(w.path)) : Conv::getKkString(p, sizeof(w.path));
    return b;
}
} // namespace

KcsiconClass::KcsiconClass(const uchar *rec, quint32 len)
{
    kcsiconTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    art = w.art;
    size = w.size;
    wert12 = w.wert12;
    wert16 = w.wert16;
    wert20 = w.wert20;
    name = utf8Text(w.name, sizeof(w.name));
    text = utf8Text(w.text, sizeof(w.text));
}

KcsfileClass::KcsfileClass(const uchar *rec, quint32 len)
{
    kcsfileTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    answer = w.answer;
    evtyp = w.evtyp;
    evfkt = w.evfkt;
    parevnr = w.parevnr;
    nr3 = w.nr3;
    evsub = w.evsub;
    server = readBlock(w.server, true);
    client = readBlock(w.client, false);
    text = utf8Text(w.text, sizeof(w.text));
}

KcseditClass::KcseditClass(const uchar *rec, quint32 len)
{
    kcseditTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    art = w.art;
    evnr = w.evnr;
    count = w.count;
    // Copies the whole array whatever count says, so entries beyond the count may hold leftover
    // values; readers go through line().
    std::memcpy(lines, reinterpret_cast<const uchar *>(&w) + offsetof(kcseditTyp, line), sizeof(lines));
}

int KcseditClass::lineCount() const
{
    // count stays as received, so the cap is applied here: -3 gives 0 and 1500 gives 1000.
    if (count <= 0)
        return 0;
    return count < lineMax ? count : lineMax;
}

qint32 KcseditClass::line(int i) const
{
    // 0 marks a bad index, as real line numbers start at 1.
    if (i < 0 || i >= lineCount())
        return 0;
    // Entry 2, for example, is read from bytes 8 to 11.
    return getI32le(lines + 4 * i);
}
