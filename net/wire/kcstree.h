// kcstree.h: kcstree (group s, 7), one directory-tree entry in either direction, and
// the details of a local directory entry that ride in its text field.
#pragma once

#include "net/wire/kch.h"

#include <cstddef>

#pragma pack(push, 1)
struct kcstreeTyp {
    kchcmdTyp hdr;          // utf8 byte: the text flag of the texts
    qint32  evnr;           // the tree's number (its window's event number)
    quint8  flags;          // KCSTREE_* (server to client); KCSTREE_END in a listing's end record
    quint8  byte13;         // not interpreted
    quint8  level;          // 1 top level; 0 is taken as 1
    quint8  isDir;          // listing records: 1 directory, 0 file
    char    icon[32];
    char    path[256];      // components split by the tree's separator
    char    text[512];      // description; local entries: kc_dirinfoTyp at its start
};

// One local entry's details, at the start of kcstreeTyp::text. 8-bit texts.
struct kc_dirinfoTyp {
    char    perms[10];      // rwx of owner, group, others; '-' where missing; a blank
    char    modified[17];   // "dd.MM.yyyy hh.mm", blank-padded
    char    size[20];       // bytes as a right-aligned number text
};
#pragma pack(pop)

static_assert(sizeof(kcstreeTyp) == 816, "kcstreeTyp size");
static_assert(offsetof(kcstreeTyp, flags) == 12, "kcstreeTyp layout");
static_assert(offsetof(kcstreeTyp, level) == 14, "kcstreeTyp layout");
static_assert(offsetof(kcstreeTyp, icon) == 16, "kcstreeTyp layout");
static_assert(offsetof(kcstreeTyp, path) == 48, "kcstreeTyp layout");
static_assert(offsetof(kcstreeTyp, text) == 304, "kcstreeTyp layout");
static_assert(sizeof(kc_dirinfoTyp) == 47, "kc_dirinfoTyp size");
static_assert(offsetof(kc_dirinfoTyp, modified) == 10, "kc_dirinfoTyp layout");
static_assert(offsetof(kc_dirinfoTyp, size) == 27, "kc_dirinfoTyp layout");

constexpr quint16 KCSTREE_CODE = 0x0773;
constexpr quint8 KCSTREE_SECOND_COLUMN = 0x01;   // kind-2 trees: the description is column 2
constexpr quint8 KCSTREE_MERGE = 0x02;           // the view merges the entry itself
constexpr quint8 KCSTREE_PATH = 0x04;            // a path entry
constexpr quint8 KCSTREE_CLEAR = 0x08;           // empty the tree only
constexpr quint8 KCSTREE_LISTING = 0x10;         // list a local directory to the server
constexpr quint8 KCSTREE_END = 0x02;             // client to server: the listing's end record

