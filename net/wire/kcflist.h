// kcflist.h: wire records of the server lists: the list definition (f 8) and the row
// record (f 9) with its 28-byte header.
#pragma once

#include "net/wire/kch.h"
#include "net/wire/kcw.h"

#pragma pack(push, 1)
// kcflist (f 8): a list's definition, 13,240 bytes.
struct kcflistTyp {
    kchcmdTyp hdr;
    quint8  bytes8[12];            // byte 13 column count, 14 icon count, 15 sort column, 19 search column
    quint8  reserved20[4];
    qint32  rowCount;              // rows of the list
    qint32  int28;
    quint8  bytes32[16];
    char    icon[48][32];          // icon names
    char    searchText[40];
    qint32  int1624[3];
    quint8  reserved1636[172];
    double  colWidth[48];          // mm; below 8 automatic
    quint16 colLen[48];            // bytes of each column's cell in a row
    quint8  colType[48];           // field type letters
    quint8  colByte2336[48];
    quint8  colByte2384[48];
    quint8  colByte2432[48];
    char    colTitle[48][32];
    char    colText[48][128];
    kc_wwinTyp wwin;               // the window part: the list number, window function, title
    kc_wknoTyp wkno[12];           // title-bar buttons
};

// kcflistfkt (f 9): one row or row function; the row's cells follow the header.
struct kcflistfktTyp {
    kchcmdTyp hdr;                 // len: 28 + the cell bytes
    qint32  evnr;                  // the list's number
    quint8  showFkt;               // window function run on the list afterwards; 0 none
    quint8  rowFkt;                // row function 1..13
    quint8  reserved14[2];         // not carried into rows
    qint32  rowId;
    qint8   bgCol;                 // colour codes; 0 the list's default
    qint8   fgCol;
    quint8  marked;                // 0 not marked
    quint8  level;                 // tree level, 0 top
    quint8  fold;                  // 0x02 the deeper rows below are hidden
    quint8  icon;                  // list icon from 1; 0 none
    quint8  reserved26[2];
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the row headers are copied straight from the wire");
static_assert(sizeof(kcflistTyp) == 13240, "kcflistTyp size");
static_assert(offsetof(kcflistTyp, rowCount) == 24, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, icon) == 48, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, searchText) == 1584, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, int1624) == 1624, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, colWidth) == 1808, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, colLen) == 2192, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, colType) == 2288, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, colByte2336) == 2336, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, colTitle) == 2480, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, colText) == 4016, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, wwin) == 10160, "kcflistTyp layout");
static_assert(offsetof(kcflistTyp, wkno) == 10840, "kcflistTyp layout");
static_assert(sizeof(kcflistfktTyp) == 28, "kcflistfktTyp size");
static_assert(offsetof(kcflistfktTyp, evnr) == 8, "kcflistfktTyp layout");
static_assert(offsetof(kcflistfktTyp, showFkt) == 12, "kcflistfktTyp layout");
static_assert(offsetof(kcflistfktTyp, rowId) == 16, "kcflistfktTyp layout");
static_assert(offsetof(kcflistfktTyp, marked) == 22, "kcflistfktTyp layout");
static_assert(offsetof(kcflistfktTyp, level) == 23, "kcflistfktTyp layout");
static_assert(offsetof(kcflistfktTyp, icon) == 25, "kcflistfktTyp layout");

constexpr int KCF_LIST_COLS = 48;          // column and icon slots
constexpr int KCF_LIST_KNOPFE = 12;        // title-bar button slots
constexpr quint32 KCF_LISTFKT_HDR = 28;    // the row header before the cells
