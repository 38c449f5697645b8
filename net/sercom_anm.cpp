// sercom_anm.cpp: handler of command group a (login).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processAnm(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
