// kcaclasses.cpp: conversion of the login reply into its class.
#include "net/records/kcaclasses.h"

#include "core/conv.h"
#include "net/recordio.h"

#include <cstring>

namespace {
// Turns a login reply from its wire layout into Qt types. The constructor copies the record into a
// local wire struct, picks the text encoding once from the header, takes numbers and byte arrays
// over unchanged and passes each text field through fieldText with its full field width.
QString fieldText(const char *f, uint n, bool utf8)
{
    const auto *p = reinterpret_cast<const uchar *>(f);
    return utf8 ? Conv::getUtf8String(p, n) : Conv::getKkString(p, n);
}
} // namespace

KcasloginClass::KcasloginClass() { std::memset(&hdr, 0, sizeof(hdr)); }

KcasloginClass::KcasloginClass(const uchar *rec, quint32 len)
{
    kcasloginTyp w;
    copyRecord(w, rec, len);
    hdr = w.hdr;
    // Replaces the length field with the length received, which the zero-fill would otherwise
    // hide.
    hdr.len = len;
    const bool utf8 = w.hdr.utf8 == 1;
    result = w.result;
    byte9 = w.byte9;
    message = fieldText(w.message, sizeof(w.message), utf8);
    user = fieldText(w.user, sizeof(w.user), utf8);
    text4 = fieldText(w.text4, sizeof(w.text4), utf8);
    host = fieldText(w.host, sizeof(w.host), utf8);
    std::memcpy(serverVersion, w.serverVersion, sizeof(serverVersion));
    std::memcpy(kept233, w.kept233, sizeof(kept233));
    newMainVersion = w.newMainVersion;
    kept238 = w.kept238;
    std::memcpy(kept240, w.kept240, sizeof(kept240));
    kept256 = w.kept256;
    installSize = w.installSize;
    // The explicit size keeps zero bytes inside the token, where a C-string conversion would stop.
    token = QByteArray(reinterpret_cast<const char *>(w.token), int(sizeof(w.token)));
    tokenText = fieldText(reinterpret_cast<const char *>(w.token), sizeof(w.token), utf8);
    installTime = w.installTime;
}

KcasloginClass::~KcasloginClass() = default;
