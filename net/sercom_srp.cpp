// sercom_srp.cpp: handler of command group s (server replies and data).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processSrp(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
