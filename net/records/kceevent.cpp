// kceevent.cpp: allocation of a zero-filled event record.
#include "net/records/kceevent.h"

#include <cstdlib>

kceeventTyp *newEevent()
{
    auto *rec = static_cast<kceeventTyp *>(std::calloc(1, sizeof(kceeventTyp)));
    if (!rec)
        return nullptr;
    rec->hdr.len = sizeof(kceeventTyp);
    rec->hdr.grp = 'e';
    rec->hdr.cmd = 2;
    return rec;
}
