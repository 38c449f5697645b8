// r4twain_wire.h: the messages between the client and the scanner program on the
// local socket "r4twain" (structs and size checks only).
#pragma once

#include <QtGlobal>
#include <cstddef>

// The scanner program runs on the same machine: integers go in the machine's order.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "r4twain messages are copied in little-endian order");

namespace R4Twain {
enum : qint32 {
    CmdVersion = 1,      // scanner program -> client: three int32
    CmdScanners = 2,     // scanner program -> client: 64-byte name slots
    CmdScan = 3,         // client -> scanner program: r4twainScanTyp
    CmdInfo = 4,         // scanner program -> client: int32 code, text
};
constexpr int headerSize = 8;
constexpr int nameSlotSize = 64;
constexpr int maxNameSlots = 64;
constexpr int versionBody = 12;
constexpr int scannersBody = nameSlotSize * maxNameSlots;   // 4096
constexpr int infoBody = 4088;
constexpr int folderSize = 256;
// Longer bodies are not a scanner program talking: the connection is closed
// before anything is allocated for them.
constexpr qint32 maxBody = 64 * 1024;
}

#pragma pack(push, 1)
struct r4twainHeaderTyp {
    qint32 command;
    qint32 length;          // body bytes, header not counted
};

// Body of command 3.
struct r4twainScanTyp {
    qint32  scanner;        // index in the last scanner list
    qint32  action;         // 0 start, 1 stop
    quint32 winId;          // low 32 bits of the panel's native window id
    char    folder[R4Twain::folderSize];   // NUL-ended, zero-filled
};
#pragma pack(pop)

static_assert(sizeof(r4twainHeaderTyp) == R4Twain::headerSize, "r4twainHeaderTyp size");
static_assert(offsetof(r4twainHeaderTyp, length) == 4, "r4twainHeaderTyp layout");
static_assert(sizeof(r4twainScanTyp) == 268, "r4twainScanTyp size");
static_assert(offsetof(r4twainScanTyp, action) == 4, "r4twainScanTyp layout");
static_assert(offsetof(r4twainScanTyp, winId) == 8, "r4twainScanTyp layout");
static_assert(offsetof(r4twainScanTyp, folder) == 12, "r4twainScanTyp layout");
