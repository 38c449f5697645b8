// wstables.h: the row types of the language help tables and of the record-designator
// tables, and the built-in tables themselves (generated from resources/wshelp/).
#pragma once

#include <QtGlobal>

// A row's handler. The library rows carry wsfkt_dummy; the editor never calls it.
using wsfktHandler = int (*)(void *context);
int wsfkt_dummy(void *context);

// The rows name their handler and help text by number in these lists (0: none), so
// the big tables hold no address: they need no relocation when the client starts
// and stay shared, read-only pages of the executable.
extern const wsfktHandler wsfktHandlers[];   // [0] none, [1] wsfkt_dummy
extern const char *const wsfktHelps[];       // [0] none, then the help texts

// One parameter (or, with kind 3, the result) of a help-table row.
struct wsparmTyp {
    qint32 kind;          // 0 value, 1 target written by the function, 2 structure by reference, 3 result
    qint32 len;           // bytes; 0 a variable of any size, -1 any length
    char typ;             // field type letter, ' ' any type, '*' a dynamic variable
    qint8 dec;            // decimals
    quint8 varFlag;       // 1: must name a variable
    quint8 reserved;
    char name[24];        // NUL-terminated
    char text[128];       // NUL-terminated, Latin-1 (German)
};

// Row masks: the group bits of the library rows and the two keyword tables.
enum : qint32 {
    wsMaskGeneral = 0x1,
    wsMaskProgram = 0x2,
    wsMaskScreen = 0x4,
    wsMaskModuleZs = 0x10,
    wsMaskModuleMc = 0x20,
    wsMaskModuleMw = 0x40,
    wsMaskModuleLa = 0x100,
    wsMaskBuiltin = 0x10000000,
    wsMaskOperator = 0x20000000,
    wsMaskEnd = -1,
};

// One row of a help table; every table ends with a row of mask -1.
struct wsfktTyp {
    quint8 handlerNr;     // in wsfktHandlers; 0 on free rows without handler, keywords and operators
    qint32 mask;          // group bits; 0 a free row, -1 the end row
    quint8 minParm;       // parameters from this index on are optional
    quint8 anzParm;       // parameter records in use (at most 19)
    char cat;             // 'B', or 'X' on three library rows; not read by the editor
    char name[32];        // NUL-terminated, Latin-1
    char kurz[128];       // short text, NUL-terminated, Latin-1 (German)
    wsparmTyp parm[20];   // the parameters; the record after the last one is the result when its kind is 3
    quint16 helpNr;       // in wsfktHelps; 0 none

    wsfktHandler fkt() const { return wsfktHandlers[handlerNr]; }
    // NUL-terminated Latin-1 help text, or none
    const char *help() const { return wsfktHelps[helpNr]; }
};

// Row flags of a record-designator table.
enum : qint32 {
    wsbadrSkip = 0x1,
    wsbadrEnd = 0x2,
    wsbadrUsed = 0x4,     // on every ordinary row; not read
};

// One row of a record-designator table: a short name of a file kind for a designator.
struct wsbadrTyp {
    char kurz[20];        // the name files of the kind use, NUL-terminated
    char name[20];        // the designator's name in the directory, NUL-terminated
    qint32 flags;
    quint8 reserved[20];
};

extern const wsfktTyp ws_fkt[];           // 253 library rows and the end row
extern const int wsfktAnz;                // 254: the rows with the end row
extern const wsfktTyp ws_fkt_builtin[];   // 60 keywords and built-in functions, end row
extern const wsfktTyp ws_fkt_operator[];  // 37 operators, end row

extern const wsbadrTyp ws_badr_kind1[];   // file kinds 1 and 10
extern const wsbadrTyp ws_badr_vpo[];     // file kind 2
extern const wsbadrTyp ws_badr_kind3[];
extern const wsbadrTyp ws_badr_kind4[];
extern const wsbadrTyp ws_badr_kind5[];
extern const wsbadrTyp ws_badr_kind6[];
