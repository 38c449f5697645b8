// sercom_ini.cpp: handler of command group i (login settings).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processIni(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
