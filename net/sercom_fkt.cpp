// sercom_fkt.cpp: handler of command group f (function-window commands).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processFkt(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
