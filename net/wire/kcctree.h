// kcctree.h: kcctree (group c, 4), the client's request for the children of one
// node of a server tree.
#pragma once

#include "net/wire/kch.h"

#include <cstddef>

#pragma pack(push, 1)
struct kcctreeTyp {
    kchcmdTyp hdr;          // len 524, 'c', 4, text flag 0: the paths are in the server character set
    qint32  evnr;           // the tree's number
    char    path[256];      // the node's full path, NUL after the text when it fits
    char    path2[256];     // the same 256 bytes again
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "kcctreeTyp is sent as it lies in memory");
static_assert(sizeof(kcctreeTyp) == 524, "kcctreeTyp size");
static_assert(offsetof(kcctreeTyp, evnr) == 8, "kcctreeTyp layout");
static_assert(offsetof(kcctreeTyp, path) == 12, "kcctreeTyp layout");
static_assert(offsetof(kcctreeTyp, path2) == 268, "kcctreeTyp layout");

constexpr quint16 KCCTREE_CODE = 0x0463;
