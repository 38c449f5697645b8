// kcd.h: file data of group d (chunks of a queued transfer, data of the icon download).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcdfile (d 2, 0x0264): one chunk of a queued transfer, in either direction.
struct kcdfileTyp {
    kchcmdTyp hdr;          // len = data length + 24
    quint32 nr1;            // download: the transfer's evnr; upload: reply area +20
    quint32 nr2;            // upload: reply area +24
    quint32 nr3;            // download: the transfer's evsub; upload: reply area +28
    quint16 dataLen;        // bytes of data
    quint8  flags;          // kcdLast | kcdError
    quint8  reserved23;
    char    data[16360];
};
#pragma pack(pop)

static_assert(sizeof(kcdfileTyp) == 0x4000, "kcdfileTyp size");
static_assert(offsetof(kcdfileTyp, nr1) == 8, "kcdfileTyp layout");
static_assert(offsetof(kcdfileTyp, nr3) == 16, "kcdfileTyp layout");
static_assert(offsetof(kcdfileTyp, dataLen) == 20, "kcdfileTyp layout");
static_assert(offsetof(kcdfileTyp, flags) == 22, "kcdfileTyp layout");
static_assert(offsetof(kcdfileTyp, data) == 24, "kcdfileTyp layout");

constexpr quint32 kcdfileHead = 24;           // bytes in front of the data
constexpr quint32 kcdfileMaxData = 16360;     // a chunk never passes the receive limit
constexpr quint8 kcdLast = 1;                 // kcdfile: the last chunk
constexpr quint8 kcdError = 2;                // kcdfile: the data is an error text; kcddata: the server failed
constexpr quint16 kcdfileCode = 0x0264;
