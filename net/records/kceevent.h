// kceevent.h: making the event record with which user actions and the connection's
// own events travel to the server.
#pragma once

#include "net/wire/kce.h"

// A new event record from malloc: 368 bytes, all zero but the length (368) and the
// command code (0x0265). It is sent with dofree, so the connection frees it.
kceeventTyp *newEevent();
