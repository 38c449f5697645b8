// kcfclasses.cpp: conversion of the group-f records into their classes.
#include "net/records/kcfclasses.h"

#include "core/conv.h"
#include "net/recordio.h"

#include <cstring>

namespace {
QString utf8Field(const char *f, uint n) { return Conv::getUtf8String(reinterpret_cast<const uchar *>(f), n); }
} // namespace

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
    return qBound(1, int(count), maxChoices);
}
