// sercom_ini.cpp: handler of command group i (login settings).
#include "net/sercom.h"

#include "base/kkcc.h"
#include "core/basedata.h"
#include "net/events/events.h"
#include "net/proglink.h"
#include "net/records/kciclasses.h"

#include <QCoreApplication>
#include <memory>

void Sercom::processIni(kchcmdTyp *hcmd)
{
    if (hcmd->cmd == 1)
        processKcidwocon(hcmd);
    else
        wrongPacket('w', hcmd);
}

// The settings are process-wide: a record on any connection changes them for every
// program.
void Sercom::processKcidwocon(kchcmdTyp *hcmd)
{
    auto rec = std::make_shared<const KcidwoconClass>(recBuf, hcmd->len);
    if (base) {
        // readers on any thread see the old record or the new one, whole
        base->setLoginSettings(rec);
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // the zoom values are plain members read by the GUI thread: set there,
            // before the controller's re-initialisation below is handled
            basedataTyp *bd = base;
            const double skalf = rec->skalf;
            const double skali = rec->skali;
            QMetaObject::invokeMethod(
                app,
                [bd, skalf, skali] {
                    bd->login.sessionWert = skalf;
                    // a record too short to carry them leaves the factors in force
                    if (skalf > 0)
                        bd->skalf = skalf;
                    if (skali > 0)
                        bd->skali = skali;
                },
                Qt::QueuedConnection);
        }
    }
    kkccSetZahlForm(rec->zahlForm == 1);
    if (rec->datLetter > 32)
        kkccSetDatForm(char(rec->datLetter));
    if (r4prog && r4prog->linkObject() && r4prog->windowsShown())
        QCoreApplication::postEvent(r4prog->linkObject(), new EventObject(R4Ev::InitAll, 1));
}
