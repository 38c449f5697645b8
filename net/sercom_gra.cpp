// sercom_gra.cpp: handler of command group g (graphic-object commands).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processGra(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
