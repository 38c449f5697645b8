// sercom_rep.cpp: handler of command group r (requests answered by the client).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processRep(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
