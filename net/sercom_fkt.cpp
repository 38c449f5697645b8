// sercom_fkt.cpp: handler of command group f (function-window commands).
#include "net/sercom.h"

#include "net/events/events.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/wire/kcf.h"

namespace {
constexpr int blockEndType = 1030;   // EventObject: 0; the 16-byte kcfcmd copy (owned); hand-off
} // namespace

void Sercom::processFkt(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 10: fktCmd(hcmd); break;
    default: wrongPacket('n', hcmd); break;   // the other function windows are not built yet
    }
}

// The end of a block of commands: the controller lays out and shows its windows
// before the next record is read.
void Sercom::fktCmd(kchcmdTyp *hcmd)
{
    auto *rec = new kcfcmdTyp;
    copyRecord(*rec, reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    if (!r4prog || !r4prog->linkObject()) {
        delete rec;
        return;
    }
    auto *ev = EventObject::carrying(blockEndType, 0, rec);
    postAndWait(r4prog->linkObject(), ev, ev->handOff);
}
