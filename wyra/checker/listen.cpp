// listen.cpp: the project lists of an editor check.
#include "wyra/checker/listen.h"

#include <antlr3.h>

#include <cstring>
#include <initializer_list>

namespace {

// Also cleans up a half-finished wyragListenAnlegen: vectors not made yet are null and skipped,
// and nulling each pointer leaves a second call nothing to free.
void listenFreigeben(WyragListen *l)
{
    if (!l)
        return;
    for (ANTLR3_VECTOR **v : {&l->gemeinsamDef, &l->gemeinsamVar, &l->gemeinsamVarparam,
                              &l->gemeinsamConst, &l->quellen}) {
        if (*v)
            (*v)->free(*v);
        *v = nullptr;
    }
}

} // namespace

int32_t wyragListenAnlegen(WyragListen *l, void *benutzer, WyragIncludeFoundHook includeFound,
                           WyragCommentFoundHook commentFound)
{
    if (!l)
        return -1;
    // Must come before the loop, since listenFreigeben tells made vectors from missing ones by
    // null.
    memset(l, 0, sizeof *l);
    l->free = listenFreigeben;
    l->benutzer = benutzer;
    l->includeFound = includeFound;
    l->commentFound = commentFound;
    for (ANTLR3_VECTOR **v : {&l->gemeinsamDef, &l->gemeinsamVar, &l->gemeinsamVarparam,
                              &l->gemeinsamConst, &l->quellen}) {
        *v = antlr3VectorNew(LISTEN_ANFANG);
        if (!*v) {
            listenFreigeben(l);
            return -1;
        }
    }
    return 0;
}

void *getSourceFile(WyragListen *l, uint32_t index)
{
    // With three sources, 2 is the last valid index; a negative number converted to uint32_t is
    // rejected as too large.
    if (!l || !l->quellen || index >= l->quellen->count)
        return nullptr;
    return l->quellen->get(l->quellen, index);
}
