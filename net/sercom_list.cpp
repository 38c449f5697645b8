// sercom_list.cpp: the server-list commands of group f: list definitions (f 8) handed
// to the controller, row records (f 9) applied here to the list's row store.
#include "net/sercom.h"

#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/wire/kcflist.h"

#include <QMutexLocker>

namespace {
constexpr int listType = 1027;      // EventObject: -1 or the list's index; definition (owned); the list
constexpr int listRowsType = 1028;  // EventObject: the list's index; a copy of the row header (owned)

bool isClose(quint8 fkt) { return fkt == 2 || fkt == 7; }
} // namespace

void Sercom::fktList(kchcmdTyp *hcmd)
{
    auto rec = std::make_unique<KcflistClass>(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    QObject *target = r4prog ? r4prog->linkObject() : nullptr;
    if (rec->windowFkt() == 1 || rec->windowFkt() == 6) {
        auto *ev = EventObject::carrying(listType, -1, rec.release());
        postAndWait(target, ev, ev->handOff);
        return;
    }
    FlistData *list = findFlist(rec->listNumber());
    if (!list)
        return;
    if (rec->windowFkt() == 5) {
        // the controller repaints an update only where it changes what the list shows;
        // other columns need the list laid out anew, not only updated; the definition
        // is replaced only while this thread waits, so it is read without a lock
        const KcflistClass *cur = list->def;
        bool differs = !cur || cur->colCount() != rec->colCount();
        for (int c = 0; !differs && c < rec->colCount(); ++c)
            differs = cur->colTitle[c] != rec->colTitle[c];
        if (differs)
            rec->setWindowFkt(8);
    }
    // a closed list may be deleted in the hand-off: it must not stay found
    if (isClose(rec->windowFkt()))
        clearFlistCache();
    auto *ev = EventObject::carrying(listType, list->index, rec.release(), list);
    postAndWait(target, ev, ev->handOff);
}

void Sercom::fktListRow(kchcmdTyp *hcmd)
{
    const quint32 len = hcmd->len;
    if (len < KCF_LISTFKT_HDR) {
        netLog('F', QStringLiteral("kcflistfkt of %1 bytes carries no row header, dropped").arg(len));
        return;
    }
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    std::unique_ptr<kcflistfktTyp> hdr = FlistData::headerCopy(rec);
    const kcflistfktTyp head = *hdr;   // the values after the row may have taken hdr
    FlistData *list = findFlist(head.evnr);
    if (!list)
        return;
    list->repaintPending = 1;
    list->rowFkt(hdr, rec + KCF_LISTFKT_HDR, qint32(len - KCF_LISTFKT_HDR));
    hdr.reset();   // a header no row took
    if (head.showFkt == 0)
        return;
    {
        QMutexLocker lock(&list->rowMutex);
        if (list->def)
            list->def->rowCount = list->rows.size();
    }
    if (isClose(head.showFkt))
        clearFlistCache();
    // the event carries its own copy: a connection that stops waiting leaves the
    // controller nothing that is gone
    auto *ev = EventObject::carrying(listRowsType, list->index, new kcflistfktTyp(head));
    postAndWait(r4prog ? r4prog->linkObject() : nullptr, ev, ev->handOff);
}
