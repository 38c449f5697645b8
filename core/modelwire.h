// modelwire.h: the six model records (window design, colours, fonts, icons, keys,
// buttons) as the server sends them and as the model files hold them.
#pragma once

#include <QtGlobal>
#include <cstddef>

// Describes the byte layout shared by the server's records and the model files, so that a record
// can be copied whole and its fields found at fixed offsets. Each record starts with the same
// head, and its code, split over two head bytes, tells which of the six it is. The loader fills
// the first 8 bytes itself and reads a file into the rest; the record classes then convert the
// fields. Byte order, packing, sizes and offsets are all part of the format, so the assertions
// stop a build in which one of them has moved.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "model records are copied as little-endian");

#pragma pack(push, 1)
// The 104 bytes every model record starts with.
struct kcsmodheadTyp {
    quint32 len;             // whole record, header included
    quint8  grp;             // 's'
    // The high byte of the record code, with grp as the low byte: 0x0273 gives cmd 2 and grp 0x73.
    quint8  cmd;
    quint8  utf8;            // ignored: model texts are always UTF-8
    quint8  reserved;
    // Offset 8, where the content of a model file begins; the loader supplies the fields before
    // it.
    char    name[16];        // model name
    char    bezeichnung[64]; // description
    char    kz1[4];
    char    kz2[4];
    quint32 wert1;
    quint32 wert2;
};

struct kcsmoddesTyp {
    kcsmodheadTyp head;
    quint8  schalter[40];
    double  mass[52];        // millimetres
    double  mass2;
    // The number in a reserved field's name is its offset in the record: mass2 starts at 560 and
    // takes 8 bytes, so this gap starts at 568. These bytes are not converted but must stay, as
    // they hold the later fields in place.
    quint8  reserved568[40];
    quint8  scroll[3];
    quint8  reserved611[37];
};

struct kcsmodfabTyp {
    kcsmodheadTyp head;
    // 127 colours of 12 bytes are 1524 bytes, which with the head make 1628.
    float   farbe[127][3];   // red, green, blue, 0..1
};

struct kcsmodfonTyp {
    kcsmodheadTyp head;
    quint8  reserved104[32];
    quint8  stil[20][4];
    double  hoehe[20];       // millimetres
    char    familie[20][32];
};

struct kcsmodicoTyp {
    kcsmodheadTyp head;
    quint8  icoFlag[2];
    // Fills 106 to 111, so that icoSet starts at 112.
    quint8  reserved106[6];
    char    icoSet[32];
};

struct kcsmodkeyEntryTyp {
    quint32 key;             // Qt key code
    quint8  modifier;        // 1 Control, 2 Shift, 4 Alt, 0x10 Meta
    // With the 5 bytes before it this makes an entry of 32 bytes, the step from one key to the
    // next in taste.
    char    name[27];
};

struct kcsmodkeyTyp {
    kcsmodheadTyp head;
    quint8  keyFlag;
    quint8  reserved105[6];
    // Can hold up to 255 although the table has 200 entries, so a reader has to limit it before
    // walking taste.
    quint8  anzahl;          // entries in use
    // The table has its full size whatever anzahl says: 112 + 200 * 32 = 6512 bytes.
    kcsmodkeyEntryTyp taste[200];
};

struct kcsmodknoTyp {
    kcsmodheadTyp head;
    quint8  knoArt;
    quint8  reserved105;
    quint8  knoSchalter[26];
    quint8  reserved132[4];
    double  knoMass[4];      // millimetres
    double  knoMass2;
    // One name of 32 bytes for each of the four states, under the same index as knoMass in the
    // conversion.
    char    knoBild[4][32];
};
#pragma pack(pop)

static_assert(sizeof(kcsmodheadTyp) == 104, "kcsmodheadTyp size");
// The loader's header length of 8 and the 8-byte copy in convertHead both rely on this offset.
static_assert(offsetof(kcsmodheadTyp, name) == 8, "kcsmodheadTyp layout");
static_assert(offsetof(kcsmodheadTyp, bezeichnung) == 24, "kcsmodheadTyp layout");
static_assert(offsetof(kcsmodheadTyp, kz1) == 88, "kcsmodheadTyp layout");
static_assert(offsetof(kcsmodheadTyp, kz2) == 92, "kcsmodheadTyp layout");
static_assert(offsetof(kcsmodheadTyp, wert1) == 96, "kcsmodheadTyp layout");
static_assert(offsetof(kcsmodheadTyp, wert2) == 100, "kcsmodheadTyp layout");

static_assert(sizeof(kcsmoddesTyp) == 648, "kcsmoddesTyp size");
static_assert(offsetof(kcsmoddesTyp, schalter) == 104, "kcsmoddesTyp layout");
static_assert(offsetof(kcsmoddesTyp, mass) == 144, "kcsmoddesTyp layout");
static_assert(offsetof(kcsmoddesTyp, mass2) == 560, "kcsmoddesTyp layout");
static_assert(offsetof(kcsmoddesTyp, scroll) == 608, "kcsmoddesTyp layout");

static_assert(sizeof(kcsmodfabTyp) == 1628, "kcsmodfabTyp size");
static_assert(offsetof(kcsmodfabTyp, farbe) == 104, "kcsmodfabTyp layout");

static_assert(sizeof(kcsmodfonTyp) == 1016, "kcsmodfonTyp size");
static_assert(offsetof(kcsmodfonTyp, stil) == 136, "kcsmodfonTyp layout");
static_assert(offsetof(kcsmodfonTyp, hoehe) == 216, "kcsmodfonTyp layout");
static_assert(offsetof(kcsmodfonTyp, familie) == 376, "kcsmodfonTyp layout");

static_assert(sizeof(kcsmodicoTyp) == 144, "kcsmodicoTyp size");
static_assert(offsetof(kcsmodicoTyp, icoFlag) == 104, "kcsmodicoTyp layout");
static_assert(offsetof(kcsmodicoTyp, icoSet) == 112, "kcsmodicoTyp layout");

static_assert(sizeof(kcsmodkeyEntryTyp) == 32, "kcsmodkeyEntryTyp size");
static_assert(sizeof(kcsmodkeyTyp) == 6512, "kcsmodkeyTyp size");
static_assert(offsetof(kcsmodkeyTyp, keyFlag) == 104, "kcsmodkeyTyp layout");
static_assert(offsetof(kcsmodkeyTyp, anzahl) == 111, "kcsmodkeyTyp layout");
static_assert(offsetof(kcsmodkeyTyp, taste) == 112, "kcsmodkeyTyp layout");

static_assert(sizeof(kcsmodknoTyp) == 304, "kcsmodknoTyp size");
static_assert(offsetof(kcsmodknoTyp, knoArt) == 104, "kcsmodknoTyp layout");
static_assert(offsetof(kcsmodknoTyp, knoSchalter) == 106, "kcsmodknoTyp layout");
static_assert(offsetof(kcsmodknoTyp, knoMass) == 136, "kcsmodknoTyp layout");
static_assert(offsetof(kcsmodknoTyp, knoMass2) == 168, "kcsmodknoTyp layout");
static_assert(offsetof(kcsmodknoTyp, knoBild) == 176, "kcsmodknoTyp layout");

// Record codes: number * 256 + 's'.
constexpr quint16 kcsmoddesCode = 0x0273;
constexpr quint16 kcsmodfabCode = 0x0373;
constexpr quint16 kcsmodfonCode = 0x0473;
constexpr quint16 kcsmodknoCode = 0x0573;
constexpr quint16 kcsmodkeyCode = 0x0C73;
constexpr quint16 kcsmodicoCode = 0x0D73;

// These counts bound the conversion loops over the wire arrays, whose sizes are written as plain
// numbers above. A count changed without its array would make a loop read past the record or leave
// entries out.
constexpr int modKeyMax = 200;      // entries of the key table
constexpr int modFarbeCount = 127;  // colours of the colour record
constexpr int modFontCount = 20;    // fonts of the font record
