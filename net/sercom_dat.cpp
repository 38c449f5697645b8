// sercom_dat.cpp: handler of command group d (file data).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processDat(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
