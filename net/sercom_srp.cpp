// sercom_srp.cpp: handler of command group s (server replies and data): the model
// records and the program colour record; the answers to the client's requests are in
// sercom_srpfile.cpp.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "net/events/events.h"
#include "net/proglink.h"
#include "net/records/kcsprofab.h"
#include "net/wire/kch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <memory>

namespace {

// The model records are read by the GUI thread without a lock, so a new record is
// installed there: the old one is freed when no GUI reader can be inside it, and
// copies are published for the connection threads, which keep the copies they took
// (basedataTyp::modelsHere). The installation is queued before the announcing
// event, so its handler sees the new one.
template <class T>
void installModel(basedataTyp *base, T *basedataTyp::*member, std::unique_ptr<T> rec,
                  bool alsoServerCopy = false)
{
    std::shared_ptr<T> carried(std::move(rec));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [base, member, carried, alsoServerCopy]() {
            if constexpr (std::is_same<T, KcsmodfabClass>::value) {
                if (alsoServerCopy) {
                    delete base->modfabServer;
                    base->modfabServer = new KcsmodfabClass(*carried);
                }
            }
            delete (base->*member);
            base->*member = new T(*carried);
            base->publishModels();
        },
        Qt::QueuedConnection);
}

template <class T, class W>
std::unique_ptr<T> convertModel(kchcmdTyp *hcmd)
{
    // the dispatcher's buffer holds the record zero-filled far past any model's size
    static_assert(sizeof(W) <= 16384, "model record fits the receive buffer");
    return std::make_unique<T>(reinterpret_cast<const W *>(hcmd));
}

} // namespace

void Sercom::processSrp(kchcmdTyp *hcmd)
{
    if (!base || !QCoreApplication::instance()) {
        wrongPacket('n', hcmd);
        return;
    }
    int announce = 0;
    switch (hcmd->cmd) {
    case 1:
        srpReply(hcmd);
        return;
    case 6:
        srpIcon(hcmd);
        return;
    case 10:
        srpFile(hcmd);
        return;
    case 11:
        srpEdit(hcmd);
        return;
    case 2:
        installModel(base, &basedataTyp::moddes, convertModel<KcsmoddesClass, kcsmoddesTyp>(hcmd));
        announce = 1060;
        break;
    case 3:
        installModel(base, &basedataTyp::modfab, convertModel<KcsmodfabClass, kcsmodfabTyp>(hcmd), true);
        announce = 1061;
        break;
    case 4:
        installModel(base, &basedataTyp::modfon, convertModel<KcsmodfonClass, kcsmodfonTyp>(hcmd));
        announce = 1062;
        break;
    case 5:
        installModel(base, &basedataTyp::modkno, convertModel<KcsmodknoClass, kcsmodknoTyp>(hcmd));
        announce = 1063;
        break;
    case 9: {
        auto rec = std::make_unique<KcsprofabClass>(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
        if (r4prog)
            r4prog->setProgfab(rec.release());   // rounds and installs it
        break;
    }
    case 12:
        installModel(base, &basedataTyp::modkey, convertModel<KcsmodkeyClass, kcsmodkeyTyp>(hcmd));
        break;
    case 13: {
        auto rec = convertModel<KcsmodicoClass, kcsmodicoTyp>(hcmd);
        const QString setName = rec->icoSet;
        installModel(base, &basedataTyp::modico, std::move(rec));
        srpModico(setName);
        break;
    }
    case 7:
        srpTree(hcmd);
        return;
    case 8:
        srpData(hcmd);
        return;
    default:
        wrongPacket('w', hcmd);
        return;
    }
    if (announce && r4prog && r4prog->linkObject())
        QCoreApplication::postEvent(r4prog->linkObject(), new EventType(announce, 0));
}
