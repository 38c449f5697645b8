// sercom_win.cpp: handler of command group w: program windows, the window
// arrangement and window cursors.
#include "net/sercom.h"

#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcwclasses.h"
#include "net/records/windata.h"

#include <QCoreApplication>
#include <memory>

namespace {
QString num(qint64 n) { return QString::number(n); }

constexpr int winType = 1004;      // EventType: window index; hand-off
constexpr int cursorType = 1005;   // EventObject: window index; cursor record (owned), which names window and layout

// The lay values are compared with a record's kind and the part values with its winfkt. The two
// fields are independent, so one record can be a header (kind 1) and a window part (winfkt 1) at
// once.
constexpr quint8 layBegin = 2;
constexpr quint8 layHeader = 1;
constexpr quint8 partWindow = 1;
constexpr quint8 partRemove = 3;
} // namespace

// Takes ownership of rec and frees it. The -1 makes winWin stop before it posts an event, and for
// a creating fkt it does so without a message.
int ProgLink::appendWin(KcwwinClass *rec)
{
    delete rec;
    return -1;
}

void Sercom::processWin(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 1: winWin(hcmd); break;
    case 2: winLayout(hcmd); break;
    case 3: winCur(hcmd); break;
    default: wrongPacket('w', hcmd); break;
    }
}

void Sercom::winWin(kchcmdTyp *hcmd)
{
    auto rec = std::make_unique<KcwwinClass>(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    if (!r4prog)
        return;
    // Both values are read now because a creating fkt gives the record away below, yet they are
    // still needed after that.
    const qint32 evnr = rec->part.evnr;
    const quint8 fkt = rec->part.fkt;
    int index;
    {
        // The lock ends with this block, before the wait below. Held across the wait, it would
        // deadlock as soon as the GUI thread asked for it.
        WinListLock lock(r4prog);
        if (KcwwinClass::isCreate(fkt))
            index = r4prog->appendWin(rec.release());
        else
            index = r4prog->mergeWin(*rec);
    }
    if (index < 0) {
        if (!KcwwinClass::isCreate(fkt))
            showMsg(113, QStringLiteral("evnr:") + num(evnr) + QStringLiteral(" fkt:") + num(fkt));
        return;
    }
    // the controller builds, retitles or closes the window while this thread waits
    auto *ev = new EventType(winType, index);
    postAndWait(r4prog->linkObject(), ev, ev->handOff);
    // a window closed or built anew by command leaves no current window, as one the
    // user closed leaves none once the number is looked up
    if (fkt == KcwwinClass::fktClose || fkt == KcwwinClass::fktCloseRemove || fkt == KcwwinClass::fktRebuild)
        akt.clearWin();
}

void Sercom::winLayout(kchcmdTyp *hcmd)
{
    kcwlayoutTyp rec;
    copyRecord(rec, reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    if (!r4prog)
        return;
    // Held until return, so the duplicate checks and the change to the list are one step for other
    // users of the lock.
    WinListLock lock(r4prog);
    QList<kcwlayoutTyp> *list = r4prog->arrangementList();
    if (!list)
        return;
    // Clearing comes before the checks, so the record is compared only with its own arrangement.
    // It then runs on through the checks and may itself be stored.
    if (rec.kind == layBegin) {
        list->clear();
        r4prog->arrangementBegin();
    }
    const quint32 part = rec.winevnr;
    auto has = [list](auto match) {
        for (const kcwlayoutTyp &r : qAsConst(*list))
            if (match(r))
                return true;
        return false;
    };
    // 0 means accepted; otherwise this is the number to log.
    int rejected = 0;
    if (rec.winfkt == partWindow) {
        if (part == 0)
            rejected = 721;
        else if (has([part](const kcwlayoutTyp &r) { return r.winfkt == partWindow && r.winevnr == part; }))
            rejected = 722;
    }
    // Skipped once a code is set, so the first fault is the one logged: kind 1, winfkt 1, winevnr
    // 0 and laynr 0 gives 721, not 723.
    if (!rejected && rec.kind == layHeader) {
        const quint8 laynr = rec.laynr;
        if (laynr == 0)
            rejected = 723;
        else if (has([laynr](const kcwlayoutTyp &r) { return r.kind == layHeader && r.laynr == laynr; }))
            rejected = 724;
    }
    if (rejected) {
        netLog(rejected,
               QStringLiteral("layfkt:") + num(rec.kind) + QStringLiteral(" laynr:") + num(rec.laynr)
                   + QStringLiteral(" laytyp:") + num(rec.laytyp) + QStringLiteral(" winfkt:") + num(rec.winfkt)
                   + QStringLiteral(" winevnr:") + num(part) + QStringLiteral(" fak:")
                   + QString::number(double(rec.fak), 'g', 6),
               'F');
        r4prog->arrangementRejected();
        return;
    }
    // The remove record itself is never stored, and an unknown number changes nothing. With
    // windows 5 and 7 listed, removing 5 leaves 7, and a later window part 5 is accepted again.
    if (rec.winfkt == partRemove) {
        for (int i = 0; i < list->size(); ++i) {
            if (list->at(i).winfkt == partWindow && list->at(i).winevnr == part) {
                list->removeAt(i);
                // Window numbers are unique in the list, so one hit is enough.
                break;
            }
        }
        return;
    }
    list->append(rec);
}

void Sercom::winCur(kchcmdTyp *hcmd)
{
    auto rec = std::make_unique<KcwcurClass>(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    if (!r4prog)
        return;
    const QString text = QStringLiteral("evnr:") + num(rec->winEvnr) + QStringLiteral(" layevnr:") + num(rec->layEvnr);
    int index = -1;
    // 182 stands while no window matches, 183 when the window lacks the named layout, and 0 when
    // all is found.
    int missing = 182;
    {
        WinListLock lock(r4prog);
        const int n = r4prog->winCount();
        for (int i = 0; i < n; ++i) {
            WinData *w = r4prog->winAt(i);
            if (w && quint32(w->evnr) == rec->winEvnr) {
                index = i;
                missing = 0;
                // Layout number 0 asks for no layout, so the window alone is enough.
                if (rec->layEvnr != 0) {
                    missing = 183;
                    for (GlayoutData *l : qAsConst(w->layouts)) {
                        if (l && quint32(l->layoutNumber) == rec->layEvnr) {
                            missing = 0;
                            break;
                        }
                    }
                }
                break;
            }
        }
    }
    // Reported after the lock is released; rec still owns the record here and frees it on this
    // return.
    if (missing) {
        showMsg(missing, text);
        return;
    }
    // the controller finds window and layout again by the record's numbers
    QCoreApplication::postEvent(r4prog->linkObject(), EventObject::carrying(cursorType, index, rec.release()));
}
