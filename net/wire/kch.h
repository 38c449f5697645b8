// kch.h: the packet header and the command-record header that every record starts with.
#pragma once

#include <QtEndian>
#include <QtGlobal>
#include <cstddef>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "wire records are copied as little-endian");

#pragma pack(push, 1)
// In front of every packet body; little-endian.
struct packHeaderTyp {
    quint32 bodyLen;      // body bytes on the wire (padded to 16 when enciphered)
    quint32 plainLen;     // command bytes before compression and padding
    quint8  flags;        // packFlagZip | packFlagCrypt
    quint8  reserved[3];
};

// The first 8 bytes of every command record.
struct kchcmdTyp {
    quint32 len;          // whole record, header included
    quint8  grp;          // group letter 'a'..'z'
    quint8  cmd;          // command number within the group, from 1
    quint8  utf8;         // 1: the record's texts are UTF-8, else the server's 8-bit set
    quint8  reserved;     // chunk flags of kcddata, else 0
};
#pragma pack(pop)

static_assert(sizeof(packHeaderTyp) == 12, "packHeaderTyp size");
static_assert(offsetof(packHeaderTyp, plainLen) == 4, "packHeaderTyp layout");
static_assert(offsetof(packHeaderTyp, flags) == 8, "packHeaderTyp layout");
static_assert(sizeof(kchcmdTyp) == 8, "kchcmdTyp size");
static_assert(offsetof(kchcmdTyp, grp) == 4, "kchcmdTyp layout");
static_assert(offsetof(kchcmdTyp, utf8) == 6, "kchcmdTyp layout");

constexpr quint8 packFlagZip = 1;
constexpr quint8 packFlagCrypt = 2;
constexpr quint32 packMaxBody = 0x20000;     // largest body, and the size of each packet buffer
constexpr quint32 recordMaxLen = 0x4000;     // largest command record accepted on receipt

// The command code: the 16 bits at offset 4, number * 256 + group letter.
constexpr quint16 cmdCode(char grp, quint8 cmd) { return quint16(cmd * 256 + quint8(grp)); }

// Little-endian access to raw record bytes; never cast a byte pointer to a wider type.
inline quint32 getU32le(const uchar *p) { return qFromLittleEndian<quint32>(p); }
inline quint16 getU16le(const uchar *p) { return qFromLittleEndian<quint16>(p); }
inline void putU32le(uchar *p, quint32 v) { qToLittleEndian<quint32>(v, p); }
inline void putU16le(uchar *p, quint16 v) { qToLittleEndian<quint16>(v, p); }
