// kcgknopfsta.cpp: conversion of the button-state record.
#include "net/records/kcgknopfsta.h"

#include "net/recordio.h"
#include "net/wire/kcgcmd.h"

// Reads the state record field by field into plain members. Bytes missing from a short record read
// as 0, so a record cut off before status means state 0, which counts as enabled.
KcgknopfstaClass::KcgknopfstaClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcgknopfstaTyp));
    hdr.len = r.u32(0);
    hdr.grp = r.u8(4);
    hdr.cmd = r.u8(5);
    hdr.utf8 = r.u8(6);
    hdr.reserved = r.u8(7);
    status = r.u8(offsetof(kcgknopfstaTyp, status));
    target = r.u8(offsetof(kcgknopfstaTyp, target));
    parevnr = r.u32(offsetof(kcgknopfstaTyp, parevnr));
    parlayevnr = r.u32(offsetof(kcgknopfstaTyp, parlayevnr));
    evsub = r.u32(offsetof(kcgknopfstaTyp, evsub));
}
