// sercom_srq.cpp: handler of command group b (server requests): program start and end.
#include "net/sercom.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/records/kcbclasses.h"

#include <QCoreApplication>
#include <cstdlib>

void Sercom::processSrq(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 1: processKcbprog(hcmd); break;
    case 3: processKcbende(hcmd); break;
    case 2: case 4: case 5: case 6: case 7:
        // hardware record, font metrics, messages and calendar: not handled yet
        wrongPacket('n', hcmd);
        break;
    default: wrongPacket('w', hcmd); break;
    }
}

void Sercom::processKcbprog(kchcmdTyp *hcmd)
{
    auto *rec = new KcbprogClass(recBuf, hcmd->len);   // handed on below
    if (rec->progArt == 2) {
        // a program of its own: the main window opens a slot with a new connection
        postToMainwin(new EventNewProg(rec));
        return;
    }
    const quint8 progSlot = rec->progSlot;
    const QString name = rec->progName;
    const QString text96 = rec->text96;
    if (r4prog)
        r4prog->setProgram(rec);
    else
        delete rec;

    constexpr quint32 replyLen = 268;
    auto *reply = static_cast<uchar *>(std::calloc(1, replyLen));   // freed by sendCmd
    if (reply) {
        putU32le(reply, replyLen);
        putU16le(reply + 4, cmdCode('r', 2));
        reply[9] = quint8(slot);
        reply[10] = progSlot;
        sendCmd(reinterpret_cast<kchcmdTyp *>(reply), true, true);
    }
    if (base && base->psPort != 0)
        netLog(920, QStringLiteral(" clislot:") + QString::number(slot) + QLatin1Char(' ') + name + QLatin1Char(' ')
                        + text96, 'I');
    else
        postToMainwin(new EventType(R4Ev::ProgStarted, 0));
}

void Sercom::processKcbende(kchcmdTyp *hcmd)
{
    const KcbendeClass rec(recBuf, hcmd->len);
    if (rec.showMsg != 0 && r4prog && r4prog->linkObject())
        QCoreApplication::postEvent(r4prog->linkObject(), new EventShowMsg(rec.text1, rec.text2));
    closing = true;
    if (slot == 0 && base)
        base->progEndeAngefordert = true;
    postToMainwin(new EventPende(slot));
}
