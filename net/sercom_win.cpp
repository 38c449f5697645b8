// sercom_win.cpp: handler of command group w (window commands).
#include "net/sercom.h"

// The records of this group are not handled yet: each is logged and skipped.
void Sercom::processWin(kchcmdTyp *hcmd)
{
    wrongPacket('n', hcmd);
}
