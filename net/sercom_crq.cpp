// sercom_crq.cpp: handler of command group c (client requests of the server).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processCrq(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
