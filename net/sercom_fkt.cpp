// sercom_fkt.cpp: handler of command group f (function-window commands).
#include "net/sercom.h"

void Sercom::processFkt(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 8:
        fktList(hcmd);
        return;
    case 9:
        fktListRow(hcmd);
        return;
    default:
        // the other records of this group are not handled yet: logged and skipped
        wrongPacket('n', hcmd);
        return;
    }
}
