// gobjkinds.h: the table of graphic object kinds, one row per command number of group g.
#pragma once

#include <QtGlobal>

// What the connection does with a received record of a kind.
enum class GobjBuild : quint8 {
    Unsupported,  // logged as a wrong packet and skipped
    ClientOnly,   // built only by the client itself; from the server like Unsupported
    Posted,       // the record is posted as received; no object
    GuiThread,    // the GUI thread builds record and widget from the posted record
    RecordOnly,   // the connection builds the record class, no painted object
    Object,       // the connection builds the painted object at once
};

struct GobjKindInfo {
    quint8 kind;           // = command number
    const char *command;
    quint32 fullSize;      // bytes of the wire record; 0 when it has no fixed size
    GobjBuild build;
    qint16 updateByte;     // the byte that asks to replace an existing object, -1 none
    quint8 updateValue;    // ... when it holds this value
    qint16 event;          // event posted after building, 0 none
    bool handOff;          // the connection waits until the GUI has handled the event
};

constexpr int gobjKindMax = 30;

// The row of a kind, null for 0 and numbers above 30.
const GobjKindInfo *gobjKindInfo(int kind);

// A server record of this kind is handled (false: a wrong packet, skipped).
bool gobjKindAccepted(int kind);

// The connection (not the GUI thread) builds a record class for this kind.
bool gobjKindBuiltByConnection(int kind);
