// listen.h: the project lists `WyragListen` of an editor check: the sources of the check, the
// shared declaration positions of included files and the hooks for includes and comments.
#pragma once

#include "wyra/checker/hosthooks.h"

#include <cstdint>

struct ANTLR3_VECTOR_struct;

// Provided by the host for one editor check; the source pipeline stores it in every record.
struct WyragListen {
    void (*free)(WyragListen *lists);               // frees the five vectors, not the record
    ANTLR3_VECTOR_struct *quellen;                  // hostName addresses; index = source index
    WyragIncludeFoundHook includeFound;             // called for every included file compiled
    int32_t includeArt;                             // source index of the file with the include
    int32_t includeZeile;                           // line of the include being compiled
    ANTLR3_VECTOR_struct *gemeinsamDef;
    ANTLR3_VECTOR_struct *gemeinsamVar;
    ANTLR3_VECTOR_struct *gemeinsamConst;
    ANTLR3_VECTOR_struct *gemeinsamVarparam;
    void *benutzer;                                 // first argument of both hooks
    WyragCommentFoundHook commentFound;
};

enum { LISTEN_ANFANG = 50 };    // initial capacity of the five vectors

// Zeroes `lists`, stores the three values and makes the vectors. Returns 0, or -1 when
// memory is short or `lists` is null (nothing is left allocated then).
int32_t wyragListenAnlegen(WyragListen *lists, void *benutzer, WyragIncludeFoundHook includeFound,
                           WyragCommentFoundHook commentFound);

// The source handle (a hostName address) of source index `index`, or null.
void *getSourceFile(WyragListen *lists, uint32_t index);
