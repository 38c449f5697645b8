// kcrclasses.cpp: conversion of the received calendar header and event records.
#include "net/records/kcrclasses.h"

#include "net/recordio.h"

namespace {
// Copies a calendar record into a full-size local struct, so that a short one reads as zeros, and
// builds the calendar's class from that copy.
QString utf8Field(const char *f, uint width)
{
    return Conv::getUtf8String(reinterpret_cast<const uchar *>(f), width);
}
} // namespace

KcricalvcClass readKcricalvc(const uchar *rec, quint32 len)
{
    kcricalvcTyp w;
    copyRecord(w, rec, len);
    KcricalvcClass out;
    out.flag = w.byte8;
    // The width is the sizeof of the wire array, so a text is bounded by its own field.
    out.text1 = utf8Field(w.text16, sizeof w.text16);
    out.text2 = utf8Field(w.text24, sizeof w.text24);
    out.calName = utf8Field(w.calName, sizeof w.calName);
    out.text3 = utf8Field(w.text232, sizeof w.text232);
    return out;
}

KcricalveClass readKcricalve(const uchar *rec, quint32 len)
{
    kcricalveTyp w;
    copyRecord(w, rec, len);
    return KcricalveClass(w.status, w.entry);
}
