// kcstree.cpp: conversion of a directory-tree entry.
#include "net/records/kcstree.h"

#include "net/recordio.h"

// Reads the entry by the field offsets of its wire struct; the header comes first because its text
// flag decides how the three texts are decoded.
KcstreeClass::KcstreeClass(const kcstreeTyp &rec)
{
    // Both lengths are the full struct, so the caller must have zero-filled a short entry.
    const RecordBytes r(reinterpret_cast<const uchar *>(&rec), sizeof rec, sizeof rec);
    hdr = readCmdHeader(r);
    const bool utf8 = hdr.utf8 == 1;
    evnr = r.i32(offsetof(kcstreeTyp, evnr));
    flags = r.u8(offsetof(kcstreeTyp, flags));
    byte13 = r.u8(offsetof(kcstreeTyp, byte13));
    level = r.u8(offsetof(kcstreeTyp, level));
    isDir = r.u8(offsetof(kcstreeTyp, isDir));
    icon = r.text(offsetof(kcstreeTyp, icon), sizeof rec.icon, utf8);
    path = r.text(offsetof(kcstreeTyp, path), sizeof rec.path, utf8);
    text = r.text(offsetof(kcstreeTyp, text), sizeof rec.text, utf8);
}
