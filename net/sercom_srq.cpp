// sercom_srq.cpp: handler of command group b (server requests).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processSrq(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
