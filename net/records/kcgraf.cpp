// kcgraf.cpp: conversion of the vector graphic record into its class.
#include "net/records/kcgraf.h"

#include "net/recordio.h"

// Converts the fixed part of a vector graphic record and applies updates to it. The constructor
// fills the header, two bytes and the position; takeRecord later replaces the header and the bytes
// only, after the base has taken its share.
KcgrafClass::KcgrafClass(const uchar *rec, quint32 len) : Gobj(gobjKindGraf, &posBlock)
{
    setObjectName(QStringLiteral("KcgrafClass"));
    const RecordBytes r(rec, len, sizeof(kcgrafTyp));
    hdr = readCmdHeader(r);
    fkt = r.u8(offsetof(kcgrafTyp, fkt));
    flags = r.u8(offsetof(kcgrafTyp, flags));
    setGpos(Kc_gposClass(r, offsetof(kcgrafTyp, gpos)));
}

void KcgrafClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgrafClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    fkt = o->fkt;
    flags = o->flags;
}

QString KcgrafClass::idString() const
{
    // The casts print the numbers as unsigned: a parevsub of -1 appears as 4294967295.
    return QStringLiteral("graf(evsub:") + QString::number(quint32(posBlock.evsub)) + QStringLiteral(", parevnr:")
           + QString::number(quint32(posBlock.parevnr)) + QStringLiteral(", parevsub:")
           + QString::number(quint32(posBlock.parevsub)) + QStringLiteral(").");
}
